#include "editor/AddFiles.h"

#include "editor/CurrentFrame.h"
#include "editor/MainSession.h"
#include "editor/ProjectOptions.h"
#include "model/Globals.h"
#include "model/ProjectTypes.h"
#include "output/ConvertVideo.h"
#include "output/MediaFacts.h"
#include "pages/PageServices.h"
#include "platform/Dialogs.h"
#include "platform/Graphics.h"
#include "platform/ImageCodecs.h"
#include "platform/ImageIO.h"
#include "platform/IniFiles.h"
#include "platform/MclStreams.h"
#include "render/IEFunctions.h"
#include "utility/FileProblems.h"
#include "utility/FileRoutine.h"
#include "utility/ImageRoutine.h"
#include "utility/Routine.h"
#include "utility/ThumbnailLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <vector>

namespace vtl {

namespace {

// Video types that may need a conversion before they are added: those the renderer cannot read.
const QString ConvertedVideoExtList = QStringLiteral("*.flv;*.mov;*.qt;*.mp4;*.rm;*.m2ts;*.mts;*.mod;*.3gp;");
const QString PageStyleSection = QStringLiteral("Page_Style");
const QString PageSourceKey = QStringLiteral("SourceFile");
const QString CopyErrorText = QStringLiteral("Copy Error");

QString CopyQuestion(const QString &file)
{
    return QStringLiteral("An error was encountered copying ") + file +
           QStringLiteral(
               " to your Project folder.  You may be low on disk space.  Do you want to link to this "
               "image in its current location instead?");
}

// A video that could not be converted is left out, and named so that the user knows which. Where the
// conversion itself is missing the user was told what to install; that box stands alone.
void WarnNotConverted(TQuestionHost &questions, const QString &file)
{
    if (!IsConversionPlugInInstalled())
        return;
    questions.Ask(QStringLiteral("The video file, ") + file +
                      QStringLiteral(", could not be converted.  It will not be added."),
                  TMsgDlgType::mtWarning, mbOK);
}

QString FileNameOf(const QString &file)
{
    return QFileInfo(file).fileName();
}

bool HasImageExtension(const QString &file)
{
    return FileMatchesExtList(file, GetImageFileExtensions(true, true));
}

// Reads a comma text: items separated by commas or blanks, an item in double quotes may hold both
// ("" inside stands for one quote).
QStringList ReadCommaText(const QString &text)
{
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && text.at(i) <= QLatin1Char(' '))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
        } else {
            while (i < n && text.at(i) > QLatin1Char(' ') && text.at(i) != QLatin1Char(','))
                item += text.at(i++);
        }
        items << item;
        skipBlanks();
        if (i < n && text.at(i) == QLatin1Char(',')) {
            ++i;
            skipBlanks();
        }
    }
    return items;
}

// The description the companion image viewer keeps for a file in its "descrip.dat".
QString ReadViewerDescription(const QString &file)
{
    const QString store = GetLocalAppDataFolder() + QStringLiteral("Morvik/Korbello/descrip.dat");
    if (!SafeFileExists(store))
        return QString();
    const TMemIniFile ini(store);
    QString value = ini.ReadString(QStringLiteral("Descriptions"), file, QString());
    if (value.startsWith(QLatin1Char('>')))
        value.remove(0, 1);
    if (value.endsWith(QLatin1Char('<')))
        value.chop(1);
    return ReadCommaText(value).join(QLatin1Char(' ')).trimmed();
}

} // namespace

int GetDownsizeLimit(int megapixels)
{
    return static_cast<int>(std::sqrt(static_cast<double>(megapixels) * 1.5 * 1048576.0));
}

// ---- Downsizing ----

// What downsizing is asked to do with one photo: the limit, and the name its smaller copy wants (the
// photo's own, or a JPEG for formats that are read but never written).
struct TDownsizeRequest
{
    QString Source;
    QString TargetName;
    int Limit = 0;
    int Filter = 1;
    int Quality = 0;
};

// What downsizing made of one photo.
struct TDownsizedPhoto
{
    bool Needed = false;  // the photo is larger than the limit
    bool Encoded = false; // Data holds the smaller copy's file
    QString TargetName;
    QByteArray Data;
};

namespace {

// The request for a photo under the current settings; none (an empty Source) when the file is not
// downsized at all.
TDownsizeRequest DownsizeRequestFor(const QString &fileName)
{
    TDownsizeRequest request;
    if (AppSettings().DownsizeLargePhotos <= 0 || !HasImageExtension(fileName))
        return request;
    request.Source = fileName;
    request.TargetName = FileMatchesExtList(fileName, GetReadOnlyImageExtensions())
                             ? QFileInfo(fileName).completeBaseName() + QStringLiteral(".jpg")
                             : FileNameOf(fileName);
    request.Limit = GetDownsizeLimit(AppSettings().DownsizeLargePhotos);
    request.Filter = AppSettings().AdvancedOptions.SlideshowPreviewQuality == 2 ? 2 : 1;
    request.Quality = AppSettings().JPEGSaveQuality;
    return request;
}

// A JPEG photo with the plain filter is scaled row by row as it is decoded, straight into the smaller
// copy's file: no whole picture is held, which spares most of the time (fresh memory is slow to touch).
// False leaves the photo to the whole-picture road.
bool StreamDownsize(const TDownsizeRequest &request, const QByteArray &data, TDownsizedPhoto &result)
{
    if (request.Filter != 1 || TImageIO::FileTypeFromExtension(request.Source) != TIOFileType::ioJPEG ||
        TImageIO::FileTypeFromExtension(request.TargetName) != TIOFileType::ioJPEG)
        return false;
    TIOParams write;
    if (request.Quality > 0)
        write.JPEG_Quality = request.Quality;
    QString error;
    // The copy is turned as its EXIF orientation says on the other road: such files go there.
    return codec::DownsizeJPEG(data, request.Limit, true, write, result.Data, error) ==
           codec::TJpegDownsize::Done;
}

// The photo decoded upright and scaled to fit within limit x limit with the filter (the thumbnail
// routine's fit, with neither frame nor shadow): the picture of a downsized copy.
bool LoadPictureWithin(QImage &bitmap, const QString &source, int limit, int filter)
{
    TThumbnailStyle style;
    style.W = style.H = limit;
    style.Quality = filter;
    return LoadImageForThumbnail(bitmap, source, style);
}

// Reads the photo's size and, when it exceeds the limit, decodes, scales and encodes the smaller copy,
// which keeps the photo's EXIF and IPTC data (upright, at its new size). Touches neither the session
// nor a widget: runs on a worker thread. Cancelled before the decoding, the copy is not made.
TDownsizedPhoto DownsizePhoto(const TDownsizeRequest &request, const std::atomic<bool> *cancelled = nullptr)
{
    TDownsizedPhoto result;
    if (request.Source.isEmpty())
        return result;
    try {
        TIEFunctions ie;
        const QSize size = ie.GetImageSize(request.Source);
        if (size.width() <= request.Limit && size.height() <= request.Limit)
            return result;
        result.Needed = true;
        result.TargetName = request.TargetName;
        if (cancelled && cancelled->load())
            return result;
        QString error;
        const TResult<QByteArray> read = ReadFileBytes(request.Source);
        if (!read)
            return result;
        const QByteArray &source = read.Value();
        if (StreamDownsize(request, source, result)) {
            result.Encoded = true;
        } else {
            QImage bitmap;
            result.Encoded =
                LoadPictureWithin(bitmap, request.Source, request.Limit, request.Filter) &&
                EncodeBitmapForImageFile(bitmap, request.TargetName, request.Quality, result.Data);
        }
        // A copy whose metadata cannot follow still shows the picture; only the date and caption texts
        // are lost.
        if (result.Encoded && !CarryPictureMetadata(source, result.Data, QSize(), error))
            qWarning("Metadata not copied to the smaller copy of %s: %s", qUtf8Printable(request.Source),
                     qUtf8Printable(error));
    } catch (...) {
        return TDownsizedPhoto();
    }
    return result;
}

} // namespace

// The downsizing of one add's photos, done ahead of the loop that adds them on a pool of worker
// threads; the loop takes each photo's result in order on its own thread. Only a few photos are
// worked on ahead, so memory stays bounded; leaving cancels what has not started and waits for the rest.
class TAddFiles::TDownsizeAhead
{
public:
    explicit TDownsizeAhead(const QStringList &files)
        : FFiles(files)
    {
        FPool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, MaxThreads));
        FResults.resize(static_cast<size_t>(files.size()));
    }
    ~TDownsizeAhead()
    {
        FCancelled = true;
        FPool.clear();
        FPool.waitForDone();
    }
    TDownsizeAhead(const TDownsizeAhead &) = delete;
    TDownsizeAhead &operator=(const TDownsizeAhead &) = delete;

    // The result for file i, waited for while it is still being made.
    TDownsizedPhoto Take(int i)
    {
        const int ahead = FPool.maxThreadCount() + 1;
        while (FNext < FFiles.size() && FNext <= i + ahead)
            Start(FNext++);
        std::future<TDownsizedPhoto> &result = FResults[static_cast<size_t>(i)];
        return result.valid() ? result.get() : TDownsizedPhoto();
    }

private:
    static constexpr int MaxThreads = 8;

    void Start(int i)
    {
        TDownsizeRequest request = DownsizeRequestFor(FFiles.at(i));
        if (request.Source.isEmpty())
            return;
        auto task = std::make_shared<std::packaged_task<TDownsizedPhoto()>>(
            [request = std::move(request), this] { return DownsizePhoto(request, &FCancelled); });
        FResults[static_cast<size_t>(i)] = task->get_future();
        FPool.start([task] { (*task)(); });
    }

    const QStringList FFiles;
    std::vector<std::future<TDownsizedPhoto>> FResults;
    qsizetype FNext = 0;
    std::atomic<bool> FCancelled = false;
    QThreadPool FPool; // last: its threads end before the rest goes
};

// ---- Default tools ----

TAddImagesAnswer TAddFilesHost::ShowAddImagesDialog(bool hideInsertPosition)
{
    (void)hideInsertPosition;
    return TAddImagesAnswer();
}

bool TAddFilesHost::IsConversionPlugInInstalled(bool tellUser)
{
    return tellUser ? vtl::IsConversionPlugInInstalled(*this) : vtl::IsConversionPlugInInstalled();
}

TConversionEnd TAddFilesHost::ConvertVideoFile(const QString &source, const QString &target,
                                               const QString &formatName)
{
    return ConvertVideoToAVI(source, target, GetConversionLogFile(), formatName, *this).Succeeded
               ? TConversionEnd::Converted
               : TConversionEnd::Failed;
}

QString TAddFilesHost::GetPageSourceFile(const QString &pageFile)
{
    if (ModelServices().GetPageSourceFile)
        return ModelServices().GetPageSourceFile(pageFile, false);
    const TMemIniFile ini(pageFile);
    return ini.ReadString(PageStyleSection, PageSourceKey, QString());
}

bool TAddFilesHost::SetPageSourceFile(const QString &pageFile, const QString &sourceFile)
{
    try {
        TMemIniFile ini(pageFile);
        ini.WriteString(PageStyleSection, PageSourceKey, sourceFile);
        ini.UpdateFile();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool TAddFilesHost::AddFileToPlaylist(TMainSession &session, const QString &file)
{
    const qsizetype before = session.MusicList().size();
    (void)vtl::AddFileToPlaylist(session.MusicList(), file, session.View());
    return session.MusicList().size() > before;
}

// ---- The add path ----

struct TAddFiles::TPrivate
{
    explicit TPrivate(TMainSession &session)
        : Session(session)
    {}
    TMainSession &Session;
    TAddFilesHost DefaultTools;
    TAddFilesHost *Tools = nullptr;
    bool FAddAllDuplicates = false;
    bool FConversionCancelled = false;
};

TAddFiles::TAddFiles(TMainSession &session, TAddFilesHost *tools)
    : d(std::make_unique<TPrivate>(session))
{
    d->Tools = tools;
}

TAddFiles::~TAddFiles() = default;

TMainSession &TAddFiles::Session()
{
    return d->Session;
}

void TAddFiles::SetTools(TAddFilesHost *tools)
{
    d->Tools = tools;
}

TAddFilesHost &TAddFiles::Tools()
{
    return d->Tools ? *d->Tools : d->DefaultTools;
}

bool TAddFiles::AddAllDuplicates() const
{
    return d->FAddAllDuplicates;
}

bool TAddFiles::AddPhotosFromDialog(bool addAtEnd)
{
    TMainSession &session = d->Session;
    bool confirmed = false;
    try {
        const TAddImagesAnswer answer = Tools().ShowAddImagesDialog(addAtEnd);
        if (answer.ModalResult != mrCancel && answer.ModalResult != mrNone) {
            confirmed = true;
            session.View().SetBusy(true);
            QStringList files;
            for (qsizetype i = 0; i < answer.Files.size(); ++i) {
                if (answer.ModalResult == mrAll || (i < answer.Checked.size() && answer.Checked.at(i)))
                    files << answer.Files.at(i);
            }
            try {
                AddFilesToProject(files, !addAtEnd && answer.InsertAtCurrent, false);
            } catch (...) {
                session.View().SetBusy(false);
                throw;
            }
            session.View().SetBusy(false);
            session.View().UpdateThumbGrid();
            // A frame the add made current (the first of a show that had none) is shown by the idle chain.
            QString current;
            if (session.GetCurrentFrameFile(current) && current != session.State().FCurrentFile)
                session.StartUp().RequestShowFrame();
        }
    } catch (const std::exception &e) {
        d->Session.View().Ask(QStringLiteral("Image addition error (2): ") + QString::fromUtf8(e.what()),
                              TMsgDlgType::mtError, mbOK);
        AppSettings().AdvancedOptions.FixInvalidWindowHandleError = true;
    }
    session.View().RepaintThumbGrid();
    session.View().DoSelectStatus();
    session.Files().SetSlideshowTimesHaveChanged();
    return confirmed;
}

void TAddFiles::AddFilesToProject(const QStringList &chosenFiles, bool insertAtCurrent, bool fromCamera)
{
    // Photos turned into copies in the work folder are added in place of their originals.
    QStringList files = chosenFiles;
    TMainSession &session = d->Session;
    const auto hourglass = CreateImageHourglass();
    d->FAddAllDuplicates = false;
    int position = session.FrameList().ItemIndex();
    // One snapshot takes back the whole add, whatever part of it is done.
    session.Files().SaveUndo(QStringLiteral("Add Photos"));
    if (AppSettings().AutoRotateCameraImages)
        Tools().AutoRotateImages(files, !fromCamera, session.Files().GetWorkFolder(true));

    const TProgressRun run(session.Progress());

    const int count = static_cast<int>(files.size());
    bool linkInPlace = false;
    TDownsizeAhead downsizing(files);
    for (int i = 0; i < count; ++i) {
        const QString listed = files.at(i);
        QString file = listed;
        if (!linkInPlace) {
            const QString message = QStringLiteral("Adding ") + FileNameOf(listed);
            const QString caption = QStringLiteral("Adding Files to Slideshow");
            try {
                QString prepared = listed;
                if (PlaceDownsizedPhoto(prepared, downsizing.Take(i))) {
                    file = prepared;
                    if (!session.Progress().ShowCancellableProgress(i, count, 1005, message, caption)) {
                        DeleteFileIfExists(file);
                        break;
                    }
                } else if (session.Files().ShouldCopyToWorkFolder(listed, false)) {
                    if (!session.Progress().ShowCancellableProgress(i, count, 1005, message, caption))
                        break;
                    (void)CopyFileToWorkFolder(listed, true, prepared);
                    file = prepared;
                }
            } catch (const std::exception &) {
                if (d->Session.View().Ask(CopyQuestion(listed), TMsgDlgType::mtError, mbYes | mbNo) != mrYes)
                    break;
                // This file and every later one are added from where they lie.
                linkInPlace = true;
                file = listed;
            }
        }
        const int framesBefore = session.GetFrameCount();
        const int at = insertAtCurrent ? position + 1 : -1;
        const bool goOn = AddFileToProject(file, QString(), at, listed);
        const bool added = session.GetFrameCount() > framesBefore;
        if (added)
            position = at;
        else if (file != listed && session.IndexOfFrame(file) < 0)
            // The copy made for a file that was not added would lie unused in the work folder.
            DeleteFileIfExists(file);
        if (!goOn)
            break;
    }
}

bool TAddFiles::AddFileToProject(QString fileName, const QString &undoDescription, int insertAt,
                                 const QString &originalName)
{
    TMainSession &session = d->Session;
    const QString original = originalName.isEmpty() ? fileName : originalName;
    const QStringList frames = session.FrameList().Items();
    const bool videoBefore = CanUseVideoSoundtrack(&frames);

    if (!ConvertVideoIfNeeded(fileName, false)) {
        // The user's Cancel of the conversion ends a multi-file add.
        if (ConversionCancelled())
            return false;
        WarnNotConverted(d->Session.View(), fileName);
        return true;
    }
    if (!checksupportedformat(fileName, {.VideoCheck = true, .ShowMessages = true, .AcceptPages = true}))
        return false;
    if (!undoDescription.isEmpty())
        session.Files().SaveUndo(undoDescription);
    session.Files().SetProjectHasChanged(true);

    if (!d->FAddAllDuplicates && session.Files().ProjectContainsFile(original)) {
        const int answer = d->Session.View().Ask(
            QStringLiteral("The file, ") + original +
                QStringLiteral(", is already listed in your slideshow.  Are you sure you "
                               "want to add it again?"),
            TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel | mbAll);
        switch (answer) {
        case mrNo:
            return true;
        case mrAll:
            d->FAddAllDuplicates = true;
            break;
        case mrYes:
            break;
        default: // Cancel, or the box closed without an answer
            return false;
        }
    }

    TThumbnailItemList &list = session.FrameList();
    const bool append = insertAt < 0 || insertAt >= list.Count();
    if (append)
        list.Add(fileName);
    else
        list.Insert(insertAt, fileName);
    session.Files().SetSlideshowTimesHaveChanged();
    ApplyEmbeddedDescription(fileName, append ? list.Count() - 1 : insertAt, original);

    if (videoBefore != (videoBefore || IsSupportedVideoFile(fileName)))
        session.View().UpdateBGMusicDisplay();
    return true;
}

bool TAddFiles::DownsizeLargePhoto(QString &fileName)
{
    return PlaceDownsizedPhoto(fileName, DownsizePhoto(DownsizeRequestFor(fileName)));
}

bool TAddFiles::PlaceDownsizedPhoto(QString &fileName, const TDownsizedPhoto &photo)
{
    if (!photo.Needed)
        return false;
    try {
        if (d->Session.Files().GetWorkFolder(true).isEmpty())
            return false;
        const QString target = GetUniqueWorkFilename(photo.TargetName);
        if (target.isEmpty() || !photo.Encoded)
            return false;
        QString error;
        if (!WriteFileAtomic(target, photo.Data, error)) {
            DeleteFileIfExists(target);
            return false;
        }
        fileName = target;
        return true;
    } catch (...) {
        return false;
    }
}

bool TAddFiles::ConvertVideoIfNeeded(QString &fileName, bool force)
{
    if (!force && !FileMatchesExtList(fileName, ConvertedVideoExtList))
        return true;
    // A clip of these types that the renderer reads (an H.264 MP4, say) is used as it is.
    if (!force && IsRenderableVideo(fileName))
        return true;
    if (!Tools().IsConversionPlugInInstalled(true))
        return false;
    return ConvertVideoToWorkFolder(fileName);
}

bool TAddFiles::ConversionCancelled() const
{
    return d->FConversionCancelled;
}

bool TAddFiles::ConvertVideoToWorkFolder(QString &fileName)
{
    d->FConversionCancelled = false;
    if (d->Session.Files().GetWorkFolder(true).isEmpty())
        return false;
    const QString base = QFileInfo(fileName).completeBaseName();
    QString target;
    QString format;
    if (FileHasExt(fileName, QStringLiteral(".mod"))) {
        target = GetUniqueWorkFilename(base + QStringLiteral(".mpeg"));
        format = CopyFileOnlyFormat;
    } else {
        format = AppSettings().AdvancedOptions.VideoConversionFormat;
        target = GetUniqueWorkFilename(base + GetConversionFormatExtension(format));
    }
    if (target.isEmpty())
        return false;
    const TConversionEnd end = Tools().ConvertVideoFile(fileName, target, format);
    d->FConversionCancelled = end == TConversionEnd::Cancelled;
    if (end != TConversionEnd::Converted)
        return false;
    fileName = target;
    return true;
}

bool TAddFiles::CopyFileToWorkFolder(const QString &fileName, bool raiseOnError, QString &newName,
                                     const QString &targetFolder)
{
    const QString folder =
        targetFolder.isEmpty() ? d->Session.Files().GetWorkFolder(true) : IncludeTrailingSlash(targetFolder);
    auto fail = [&] {
        newName = fileName;
        if (raiseOnError)
            throw EError(CopyErrorText);
        return false;
    };
    if (folder.isEmpty() || !ForceFolderExists(folder))
        return fail();
    auto freeName = [&](const QString &file) {
        return targetFolder.isEmpty() ? GetUniqueWorkFilename(file)
                                      : GetUniqueFileName(folder + FileNameOf(file), QStringLiteral(" "));
    };
    const QString target = freeName(fileName);
    if (target.isEmpty())
        return fail();
    if (!CopyFileVerified(fileName, target, true)) {
        // What a failed copy left behind is ours: the name was free before.
        DeleteFileIfExists(target);
        return fail();
    }
    newName = target;

    if (HasTitlePageExt(fileName) && !CopyPageCompanions(Tools(), fileName, target, freeName)) {
        DeleteFileIfExists(target);
        return fail();
    }
    return true;
}

bool CopyPageCompanions(TAddFilesHost &tools, const QString &page, const QString &pageCopy,
                        const std::function<QString(const QString &)> &freeName)
{
    const QString source = tools.GetPageSourceFile(page);
    if (!source.isEmpty() && source != page && SafeFileExists(source)) {
        const QString sourceCopy = freeName(source);
        if (sourceCopy.isEmpty() || !CopyFileVerified(source, sourceCopy, true) ||
            !tools.SetPageSourceFile(pageCopy, sourceCopy)) {
            DeleteFileIfExists(sourceCopy);
            return false;
        }
    }
    // A preview that cannot be copied is made anew when the page is shown.
    const QString preview = GetPagePreviewFileName(page);
    if (SafeFileExists(preview))
        (void)CopyFileVerified(preview, GetPagePreviewFileName(pageCopy), true);
    return true;
}

bool TAddFiles::IsInWorkFolder(const QString &fileName)
{
    return vtl::IsInWorkFolder(fileName, d->Session.Files().GetWorkFolder(false));
}

QString TAddFiles::GetUniqueWorkFilename(const QString &fileName)
{
    TMainSession &session = d->Session;
    const QString folder = session.Files().GetWorkFolder(true);
    if (folder.isEmpty())
        return QString();
    const QFileInfo info(fileName);
    const QString base = info.completeBaseName();
    const QString ext = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    const QStringList frames = session.FrameList().Items();
    const QStringList &music = session.MusicList();
    auto used = [&](const QString &name) {
        if (QFileInfo::exists(folder + name))
            return true;
        const QString needle = QStringLiteral("/") + name;
        for (const QString &frame : frames) {
            if (frame.contains(needle, Qt::CaseInsensitive))
                return true;
        }
        for (const QString &track : music) {
            if (track.contains(needle, Qt::CaseInsensitive))
                return true;
        }
        return false;
    };
    QString name = base + ext;
    for (int n = 2; used(name); ++n) {
        if (n > MaxUniqueNameNumber)
            return QString();
        name = base + QStringLiteral(" ") + QString::number(n) + ext;
    }
    return folder + name;
}

bool TAddFiles::CanUseVideoSoundtrack(const QStringList *files)
{
    QStringList frames;
    if (!files) {
        const TSessionDetails &details = d->Session.Details();
        if (details.ImageCount() + details.VideoCount() > 0)
            return details.VideoCount() > 0;
        frames = d->Session.FrameList().Items();
        files = &frames;
    }
    for (const QString &file : *files) {
        if (IsSupportedVideoFile(file))
            return true;
    }
    return false;
}

void TAddFiles::ApplyEmbeddedDescription(const QString &fileName, int index, const QString &sourceName)
{
    const QString source = sourceName.isEmpty() ? fileName : sourceName;
    try {
        QString caption;
        TIEFunctions ie;
        if (HasImageExtension(source))
            (void)ie.GetIPTCCaption(source, caption);
        // The text some cameras write into every picture is no description.
        if (caption.startsWith(QStringLiteral("OLYMPUS DIGITAL CAMERA")) || caption.trimmed().isEmpty())
            caption.clear();
        if (caption.isEmpty())
            caption = ReadViewerDescription(source);
        if (caption.isEmpty())
            return;
        d->Session.FrameRecords().SetCaption(d->Session.GetFrameKeyFor(index, fileName), caption);
        d->Session.ShowUsageTip(
            10,
            QStringLiteral("A file being added to your project contains an embedded IPTC "
                           "description.  To display this description, select Edit > "
                           "Slideshow Properties, \"Frame Captions\" tab and choose the \"Text "
                           "for Each Image\" option."),
            QStringLiteral("Embedded IPTC Description"));
    } catch (...) {
        // A description is a bonus: the frame is added without it.
    }
}

bool TAddFiles::checksupportedformat(QString &file, const TFormatCheck &check)
{
    auto warn = [&](const QString &text) {
        if (check.ShowMessages)
            d->Session.View().Ask(text, TMsgDlgType::mtWarning, mbOK);
        return false;
    };
    const QString notFound =
        QStringLiteral("The file, ") + file + QStringLiteral(", cannot be found.  It will not be added.");
    const QString unsupported =
        QStringLiteral("The file, ") + file +
        QStringLiteral(", is not a supported image or video format.  It will not be added.");
    if (FileNameNotText(file))
        return warn(FileNameNotTextMessage(file));
    const QFileInfo info(file);
    if (!check.VideoCheck || !IsSupportedVideoFile(file)) {
        const bool image = HasImageExtension(file);
        const bool page = check.AcceptPages && IsTitlePageFile(file);
        if (!image && !page)
            return warn(unsupported);
        // A file that is not there, cannot be read or holds no picture would make a broken frame.
        if (!info.isFile())
            return warn(notFound);
        if (!info.isReadable())
            return warn(unsupported);
        if (image) {
            TIEFunctions ie;
            const QSize size = ie.GetImageSize(file);
            if (size.width() <= 0 || size.height() <= 0)
                return warn(unsupported);
        }
        return true;
    }
    if (!info.isFile())
        return warn(notFound);
    const std::optional<TMediaFileFacts> facts =
        info.isReadable() ? MediaFacts().FactsWaiting(file) : std::optional<TMediaFileFacts>();
    // A file on a mount that stopped answering is neither waited for nor converted.
    if (info.isReadable() && !facts)
        return warn(
            QStringLiteral("The file, ") + file +
            QStringLiteral(", could not be read: it did not answer for %1 seconds.  It will not be added.")
                .arg(std::chrono::seconds(MclReadStallLimit).count()));
    bool usable = facts && facts->VideoLength > 0;
    if (!usable && info.isReadable()) {
        QString converted = file;
        if (ConvertVideoIfNeeded(converted, true)) {
            file = converted;
            usable = true;
        }
    }
    if (usable)
        return true;
    return warn(
        QStringLiteral("The file, ") + file +
        QStringLiteral(", is not a compatible video format.  Video files need to be in MPEG or standard AVI "
                       "format."));
}

int TAddFiles::AddFilesAtPosition(const QStringList &files, int position, bool after, bool reposition,
                                  bool moveExisting)
{
    TMainSession &session = d->Session;
    int frames = 0;
    if (files.isEmpty())
        return frames;
    TThumbnailItemList &list = session.FrameList();
    // An edit pending in the frame panel belongs to the frame current before the new ones.
    session.View().CheckImageChanges();
    session.Files().SaveUndo(reposition ? QStringLiteral("Reposition Frame") : QStringLiteral("Add File"));
    bool framesAdded = false;
    bool musicAdded = false;
    const TProgressRun run(session.Progress());
    // The music field names a clip's own sound once the show holds a clip.
    const QStringList framesBefore = list.Items();
    struct TEnd
    {
        TAddFiles &Add;
        TMainSession &Session;
        bool &Frames;
        bool &Music;
        const bool VideoBefore;
        ~TEnd()
        {
            if (Frames || Music)
                Session.Files().SetProjectHasChanged(Frames);
            if (Frames) {
                Session.View().UpdateThumbGrid();
                Session.Files().SetSlideshowTimesHaveChanged();
            }
            const QStringList frames = Session.FrameList().Items();
            if (Music || (Frames && Add.CanUseVideoSoundtrack(&frames) != VideoBefore))
                Session.View().UpdateBGMusicDisplay();
            // The last frame added is current: it is shown, and what shows it follows it.
            if (Frames)
                CurrentFrameChanged(Session, TFrameChange::Selection);
            else
                Session.View().DoSelectStatus();
        }
    } end{*this, session, framesAdded, musicAdded, CanUseVideoSoundtrack(&framesBefore)};

    const int total = static_cast<int>(files.size());
    for (int i = 0; i < total; ++i) {
        QString file = files.at(i);
        // Frames being repositioned are in the list already: they are neither converted nor copied. A
        // clip that cannot be converted is named and left out; the files after it are still added. The
        // user's Cancel of the conversion ends the whole add.
        if (!reposition && !ConvertVideoIfNeeded(file, false)) {
            if (ConversionCancelled())
                return frames;
            WarnNotConverted(d->Session.View(), file);
            continue;
        }
        if (checksupportedformat(file, {.VideoCheck = true, .AcceptPages = true})) {
            int existing = session.IndexOfFrame(file);
            if (existing >= 0 && !moveExisting && IsTitlePageFile(file)) {
                // A page already in the show that may not move is added as a copy of its own.
                QString copy;
                if (!CopyFileToWorkFolder(file, false, copy))
                    continue;
                file = copy;
                existing = -1;
            } else if (!reposition && !(existing >= 0 && moveExisting) &&
                       session.Files().ShouldCopyToWorkFolder(file, false)) {
                if (!session.Progress().ShowCancellableProgress(i, total, 1005,
                                                                QStringLiteral("Copying ") + FileNameOf(file),
                                                                QStringLiteral("Copying Files to Project")))
                    return frames;
                QString copy;
                try {
                    (void)CopyFileToWorkFolder(file, true, copy);
                    file = copy;
                } catch (const std::exception &) {
                    if (d->Session.View().Ask(CopyQuestion(FileNameOf(file)), TMsgDlgType::mtError,
                                              mbYes | mbNo) != mrYes)
                        return frames;
                }
            }
            bool movedDown = false;
            if (existing >= 0 && moveExisting) {
                position = std::min(position, list.Count() - 1);
                if (position > 0 && after && existing >= position)
                    ++position;
                position = std::min(position, list.Count() - 1);
                if (existing != position)
                    list.Move(existing, position);
                movedDown = existing < position;
                after = false;
            } else {
                if (position < 0 || position >= list.Count()) {
                    list.Add(file);
                    position = list.Count() - 1;
                } else {
                    list.Insert(position, file);
                }
            }
            framesAdded = true;
            ++frames;
            list.SetSelected(-1, false);
            list.SetSelected(position, true);
            list.SetItemIndex(position);
            if (!movedDown)
                ++position;
            continue;
        }
        if (IsAudioFile(file)) {
            // A file the user chose not to add twice changes nothing.
            if (session.Music().ConvertMusicFileIfNeeded(file, QString()) &&
                Tools().AddFileToPlaylist(session, file)) {
                session.Music().ClearMusicLength();
                musicAdded = true;
            }
            continue;
        }
        const int answer =
            QFileInfo(file).isDir()
                ? d->Session.View().Ask(
                      QStringLiteral(
                          "Folders cannot be added to your slideshow list.  If you want to add the "
                          "images in this folder then open it and drag the files it contains to "
                          "DVD Vantelo."),
                      TMsgDlgType::mtInformation, mbOK | mbCancel)
            : FileNameNotText(file)
                ? d->Session.View().Ask(FileNameNotTextMessage(file), TMsgDlgType::mtWarning, mbOK | mbCancel)
                : d->Session.View().Ask(
                      QStringLiteral("The file you are adding (") + FileNameOf(file) +
                          QStringLiteral(") is not a supported format so it will be skipped."),
                      TMsgDlgType::mtWarning, mbOK | mbCancel);
        if (answer == mrCancel)
            return frames;
    }
    return frames;
}

} // namespace vtl
