/*
 * Carries frames into and out of a slideshow by drag and drop and the clipboard. Dropped and
 * pasted files both end in AddFilesAtPosition, which hands them to TAddFiles; the overloads that
 * take a session create a TAddFiles for that one call. A pasted picture has no file yet, so it is
 * first written to the work folder and then added like a file. Outgoing lists are built by
 * MakeFileListMimeData both as URLs and in the GNOME format, and GetMimeFileNames reads either
 * form back.
 */
#include "editor/FrameTransfer.h"

#include "editor/AddFiles.h"
#include "editor/CurrentFrame.h"
#include "editor/FrameSelection.h"
#include "editor/MainSession.h"
#include "model/Globals.h"
#include "platform/Dialogs.h"
#include "utility/ImageRoutine.h"
#include "utility/ThumbnailLayout.h"

#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <algorithm>

namespace vtl {

namespace {

// The GNOME file managers' clipboard format: a first line "copy" or "cut", then one URL on each
// line.
const QString GnomeCopiedFiles = QStringLiteral("x-special/gnome-copied-files");
// Marks a drag of frames out of a grid; its data names the grid.
const QString FrameDragFormat = QStringLiteral("application/x-vantelo-frame-drag");

// Saves a pasted picture as a JPEG in the work folder; gives its name, or "" when it could not.
QString SavePastedImage(TAddFiles &add, const QImage &image)
{
    if (image.isNull())
        return QString();
    const QString target = add.GetUniqueWorkFilename(QStringLiteral("Image.jpg"));
    if (target.isEmpty())
        return QString();
    // A JPEG keeps no transparency: the picture is laid on white.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        // The inner block ends the painter before the picture is saved.
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    if (!SaveBitmapToImageFile(flat, target, 95)) {
        // A failed save can leave a partial file behind, so the name is cleared again.
        QFile::remove(target);
        return QString();
    }
    return target;
}

} // namespace

int AddFilesAtPosition(TAddFiles &add, const QStringList &files, int position,
                       const TAddFilesOptions &options)
{
    return add.AddFilesAtPosition(files, position, options.After, options.Reposition, options.MoveExisting);
}

int AddFilesAtPosition(TMainSession &session, const QStringList &files, int position,
                       const TAddFilesOptions &options)
{
    TAddFiles add(session);
    return AddFilesAtPosition(add, files, position, options);
}

int DropFiles(TAddFiles &add, QStringList files, int position, bool internalDrag)
{
    if (files.isEmpty())
        return 0;
    // Frames dragged within the program are never questioned; files from outside are, if the
    // setting asks for it. Any answer but OK adds nothing.
    if (AppSettings().ConfirmDragDrop && !internalDrag &&
        add.Session().View().Ask(GetDropQuestion(files), TMsgDlgType::mtConfirmation, mbOK | mbCancel) !=
            mrOk)
        return 0;
    const int count = add.Session().GetFrameCount();
    // A position outside the list means the end: with 5 frames, both -1 and 9 become 5.
    if (position < 0 || position > count)
        position = count;
    // Files from outside are put in order by full path, ignoring case. An internal drag keeps the
    // order it was given, since that is the order of the frames.
    if (!internalDrag) {
        std::stable_sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
    }
    TAddFilesOptions options;
    options.Reposition = internalDrag;
    options.MoveExisting = true;
    return AddFilesAtPosition(add, files, position, options);
}

std::unique_ptr<QMimeData> MakeFrameDragMimeData(const QStringList &files, const QByteArray &token)
{
    // The drag also carries the ordinary file list, so targets that do not know the frame format
    // can still take the files.
    auto data = MakeFileListMimeData(files, false);
    data->setData(FrameDragFormat, token);
    return data;
}

bool IsFrameDragFrom(const QMimeData &data, const QByteArray &token)
{
    // An empty token matches nothing, not even a drag whose own token is empty.
    return !token.isEmpty() && data.hasFormat(FrameDragFormat) && data.data(FrameDragFormat) == token;
}

QStringList GetMimeFileNames(const QMimeData &data)
{
    QStringList names;
    if (data.hasFormat(GnomeCopiedFiles)) {
        const QStringList lines = QString::fromUtf8(data.data(GnomeCopiedFiles)).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            const QString line = lines.at(i).trimmed();
            // Only the first line can be the verb. Later lines are read as URLs, and those that
            // are not local files are dropped.
            if (line.isEmpty() || (i == 0 && (line == QLatin1String("copy") || line == QLatin1String("cut"))))
                continue;
            const QUrl url(line);
            if (url.isLocalFile())
                names << url.toLocalFile();
        }
        // If the GNOME data names no local file, the plain URL list below is tried.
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
    QByteArray gnome = cut ? "cut" : "copy";
    for (const QString &file : files) {
        urls << QUrl::fromLocalFile(file);
        // Two files give "copy", a line break, the first URL, a line break and the second URL. The
        // encoded form turns a line break inside a file name into %0A, so it cannot split an
        // entry.
        gnome += '\n' + urls.last().toEncoded();
    }
    data->setUrls(urls);
    data->setData(GnomeCopiedFiles, gnome);
    return data;
}

bool CanPasteMimeData(const QMimeData &data)
{
    return data.hasImage() || !GetMimeFileNames(data).isEmpty();
}

std::unique_ptr<QMimeData> FramesClipboardData(TMainSession &session)
{
    // Checked before GetSelectedFiles, which would show a message for an empty selection. In full
    // screen no data is made, although GetSelectedFiles could name the frame shown.
    if (session.State().FFullScreen || session.FrameList().SelectedCount() == 0)
        return nullptr;
    const QStringList files = GetSelectedFiles(session);
    if (files.isEmpty())
        return nullptr;
    return MakeFileListMimeData(files, false);
}

TPasteResult PasteFromMimeData(TAddFiles &add, const QMimeData &data, int position)
{
    TMainSession &session = add.Session();
    // File names win over a picture: data that holds both is pasted as files. Empty means there
    // was neither, while Nothing means there was something but no frame came of it.
    const QStringList files = GetMimeFileNames(data);
    if (!files.isEmpty()) {
        // Pasted files are new frames: a frame of the show pasted again is added once more.
        TAddFilesOptions options;
        options.MoveExisting = false;
        if (AddFilesAtPosition(add, files, position, options) == 0)
            return TPasteResult::Nothing;
        return TPasteResult::Added;
    }
    if (!data.hasImage())
        return TPasteResult::Empty;

    session.View().ClearCurrentFile();
    const QString pasted = SavePastedImage(add, qvariant_cast<QImage>(data.imageData()));
    if (pasted.isEmpty()) {
        add.Session().View().Ask(
            QStringLiteral("An error was encountered pasting the image from the clipboard"),
            TMsgDlgType::mtError, mbOK);
        return TPasteResult::Nothing;
    }
    // The frame count tells whether the picture was accepted, as the result of the add is
    // discarded.
    const int before = session.GetFrameCount();
    // A position at or past the end becomes -1, and the new frame is then looked for in last
    // place. With 5 frames, position 5 gives -1 and frame 5 is selected after the add; position 2
    // stays 2.
    const int at = position < 0 || position >= before ? -1 : position;
    (void)add.AddFileToProject(pasted, QStringLiteral("Paste Image"), at);
    if (session.GetFrameCount() == before) {
        // The picture was refused: its file would lie unused in the work folder.
        QFile::remove(pasted);
        return TPasteResult::Nothing;
    }
    session.Files().SetSlideshowTimesHaveChanged();
    session.SelectFrame(at < 0 ? session.GetFrameCount() - 1 : at);
    session.View().UpdateThumbGrid();
    CurrentFrameChanged(session, TFrameChange::Selection);
    return TPasteResult::Added;
}

TPasteResult PasteFromMimeData(TMainSession &session, const QMimeData &data, int position)
{
    TAddFiles add(session);
    return PasteFromMimeData(add, data, position);
}

} // namespace vtl
