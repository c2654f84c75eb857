/*
 * Brings files from drops and the clipboard into the frame list and offers files to other
 * programs. GetMimeFileNames turns clipboard data into local paths, and MakeFileListMimeData
 * writes the same two formats it reads. PasteFromMimeData takes those paths, or saves a clipboard
 * picture to get one, and passes them to AddFilesAtPosition, where a TAddFiles object does the
 * insertion. checksupportedformat judges a single file by its extension and, for a video, by its
 * length.
 */
#include "editor/aFrameDrops.h"

#include "editor/aAddFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include "editor/aFrameSelection.h"
#include "editor/aMainSession.h"
#include "model/aTypes.h"
#include "output/MediaFacts.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "render/IEFunctions.h"
#include "utility/QFileRoutine.h"
#include "utility/QThumbnailLayout.h"

namespace vtl {

namespace {

const QString GnomeCopiedFiles = QStringLiteral("x-special/gnome-copied-files");

bool HasImageExtension(const QString &file)
{
    const QString suffix = QFileInfo(file).suffix();
    if (suffix.isEmpty())
        return false;
    // The closing semicolon makes the suffix match a whole entry: "Photo.JPG" looks for "*.jpg;",
    // while a suffix "jp" looks for "*.jp;" and does not match "*.jpg;".
    const QString ext = QStringLiteral("*.") + suffix.toLower() + QLatin1Char(';');
    return GetImageFileExtensions(true, false).toLower().contains(ext);
}

// Either source is enough. A name without a suffix looks for "*.;", which DropVideoExtList does
// not hold.
bool IsDropVideo(const QString &file)
{
    return IsSupportedVideoFile(file) ||
           DropVideoExtList.contains(QStringLiteral("*.") + QFileInfo(file).suffix().toLower() +
                                     QLatin1Char(';'));
}

} // namespace

bool checksupportedformat(const QString &file, const TSupportedFormatOptions &options,
                          const std::function<double(const QString &)> &videoLength)
{
    // With VideoCheck off a video takes this branch too, and is refused unless it also passes as
    // an image or a page.
    if (!options.VideoCheck || !IsDropVideo(file)) {
        if (HasImageExtension(file) || (options.AcceptPages && HasTitlePageExt(file)))
            return true;
        if (options.ShowMessages)
            MessageDlg(
                QStringLiteral("The file, ") + file +
                    QStringLiteral(", is not a supported image or video format.  It will not be added."),
                TMsgDlgType::mtWarning, mbOK);
        return false;
    }
    // A length of zero or less means the video could not be used. A caller's videoLength replaces
    // the media lookup entirely.
    const double length = videoLength ? videoLength(file) : double(GetMediaVideoLength(file, true));
    if (length > 0)
        return true;
    if (options.ShowMessages) {
        // Whether the file exists changes only the message; the answer is false either way.
        if (QFileInfo::exists(file))
            MessageDlg(
                QStringLiteral("The file, ") + file +
                    QStringLiteral(", is not a compatible video format.  Video files need to be in MPEG "
                                   "or standard AVI format."),
                TMsgDlgType::mtWarning, mbOK);
        else
            MessageDlg(QStringLiteral("The file, ") + file +
                           QStringLiteral(", cannot be found.  It will not be added."),
                       TMsgDlgType::mtWarning, mbOK);
    }
    return false;
}

int AddFilesAtPosition(TMainSession &session, const QStringList &files, int position,
                       const TAddFilesOptions &options)
{
    // One road for adds, drops and pastes.
    TAddFiles add(session);
    return add.AddFilesAtPosition(files, position, options.After, options.Reposition, options.MoveExisting);
}

QStringList GetMimeFileNames(const QMimeData &data)
{
    QStringList names;
    if (data.hasFormat(GnomeCopiedFiles)) {
        const QStringList lines = QString::fromUtf8(data.data(GnomeCopiedFiles)).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            const QString line = lines.at(i).trimmed();
            // The verb is skipped on the first line only and may be absent, so a list that starts
            // directly with a URL keeps its first file.
            if (line.isEmpty() || (i == 0 && (line == QLatin1String("copy") || line == QLatin1String("cut"))))
                continue;
            const QUrl url(line);
            if (url.isLocalFile())
                names << url.toLocalFile();
        }
        // A GNOME list without any local file falls through to the ordinary URLs.
        if (!names.isEmpty())
            return names;
    }
    for (const QUrl &url : data.urls())
        if (url.isLocalFile())
            names << url.toLocalFile();
    return names;
}

std::unique_ptr<QMimeData> MakeFileListMimeData(const QStringList &files, bool cut)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    // Each URL brings its own leading line break, so two files give three lines and no empty last
    // one. The encoded form keeps a line break inside a file name from splitting its entry.
    QByteArray gnome = cut ? "cut" : "copy";
    for (const QString &file : files) {
        const QUrl url = QUrl::fromLocalFile(file);
        urls << url;
        gnome += '\n' + url.toEncoded();
    }
    data->setUrls(urls);
    data->setData(GnomeCopiedFiles, gnome);
    return data;
}

TPasteResult PasteFromMimeData(TMainSession &session, const QMimeData &data, int position)
{
    QStringList files = GetMimeFileNames(data);
    // A picture counts only when no file was named. A null image, a missing work folder or a
    // failed save leaves the list empty, and the paste reports Empty.
    if (files.isEmpty() && data.hasImage()) {
        const QImage image = qvariant_cast<QImage>(data.imageData());
        const QString folder = session.GetWorkFolder(true);
        if (!image.isNull() && !folder.isEmpty()) {
            const QString target = GetUniqueFileName(
                QDir(folder).filePath(QStringLiteral("Pasted Image.png")), QStringLiteral(" "));
            if (image.save(target, "PNG"))
                files << target;
        }
    }
    if (files.isEmpty())
        return TPasteResult::Empty;
    // The defaults apply, so pasting a file that is a frame already moves that frame.
    TAddFilesOptions options;
    return AddFilesAtPosition(session, files, position, options) > 0 ? TPasteResult::Added
                                                                     : TPasteResult::Nothing;
}

} // namespace vtl
