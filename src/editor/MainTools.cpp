/*
 * Carries out the main window's menu commands, from web pages, help, printing and the update check
 * to video information, video conversion, saving a frame and the volume. TMainTools keeps
 * references to the session, the preview and a TMainToolsHost, so all three must outlive it. The
 * session supplies settings, file dialogs and message boxes, while the desktop, the print dialog
 * and the converters are reached through the host, whose virtual methods a window can override.
 * Free functions build addresses, texts and display mode lookups without needing those objects.
 * Failures end here as message boxes, log entries or both.
 */
#include "editor/MainTools.h"
#include "editor/MailAndHelp.h"

#include "editor/MainSession.h"
#include "editor/Preview.h"
#include "editor/StartTimes.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "model/ProjectCaches.h"
#include "model/ProjectTypes.h"
#include "output/ConvertVideo.h"
#include "output/MediaFacts.h"
#include "pages/PageServices.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "platform/Registry.h"
#include "render/IEFunctions.h"
#include "utility/FileRoutine.h"
#include "utility/Mixer.h"
#include "utility/Routine.h"
#include "utility/SystemRoutine.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace vtl {

namespace {

// Kept without a trailing slash, because WebPageAddress appends paths that begin with one.
const QString DefaultMakerWebSite = QStringLiteral("https://www.morvik.com");
const QString UpdateEdition = QStringLiteral("KVX");

struct TViewAction
{
    const char *Name;
    TThumbnailDisplayMode Mode;
};
// Read in both directions, by action name and by mode. A name or a mode must therefore occur only
// once, or the lookups would no longer be each other's inverse.
constexpr TViewAction ViewActions[] = {
    {"actViewSmallThumbnails", _stlSmallThumbs}, {"actViewThumbnails", _stlThumbnails},
    {"actViewLargeThumbnails", _stlBigThumbs},   {"actViewFilmStrip", _stlFilmStrip},
    {"actViewFullDetails", _stlDetails},
};

// A class outside the four DVD formats gives "Unknown", so the information box has text for
// whatever value the reader leaves.
QString CompatibilityText(int compatibilityClass)
{
    switch (compatibilityClass) {
    case dfcNTSC:
        return QStringLiteral("NTSC DVD");
    case dfcPAL:
        return QStringLiteral("PAL DVD");
    case dfcNTSCWide:
        return QStringLiteral("Widescreen NTSC DVD");
    case dfcPALWide:
        return QStringLiteral("Widescreen PAL DVD");
    default:
        return QStringLiteral("Unknown");
    }
}

// An Exception carries its text as a QString and is returned without a conversion. The pointer
// form of dynamic_cast gives null for other types instead of throwing, and their what() bytes are
// then read as UTF-8.
QString ExceptionMessage(const std::exception &e)
{
    if (const auto *own = dynamic_cast<const Exception *>(&e))
        return own->Message();
    return QString::fromUtf8(e.what());
}

void ShowError(TQuestionHost &questions, const QString &text)
{
    questions.Ask(text, TMsgDlgType::mtError, mbOK);
}

} // namespace

// ---- The host's defaults ----

bool TMainToolsHost::OpenDocument(const QString &fileOrAddress)
{
    return ShellOpen(fileOrAddress);
}

// The vtl:: prefix is required: inside the class the member name hides the free function of the
// same name. Passing the host itself lets that function work through this host's overrides.
void TMainToolsHost::ShowHelpTopic(const QString &topic)
{
    vtl::ShowHelpTopic(topic, *this);
}

void TMainToolsHost::RunPrintDialog(const QImage &picture)
{
    (void)picture;
    Ask(NeedsWindowText(QStringLiteral("Printing")), TMsgDlgType::mtInformation, mbOK);
}

void TMainToolsHost::CheckForUpdates(const QString &edition, const QString &registryKey, bool manual)
{
    (void)edition, (void)registryKey;
    // The automatic check stays silent; only a check the user asked for answers.
    if (manual)
        Ask(NeedsWindowText(QStringLiteral("The update check")), TMsgDlgType::mtInformation, mbOK);
}

// Returning false reports the selection as not confirmed, so a caller keeps the columns it has.
bool TMainToolsHost::SelectDetailsColumns()
{
    Ask(NeedsWindowText(QStringLiteral("The column selection")), TMsgDlgType::mtInformation, mbOK);
    return false;
}

void TMainToolsHost::ShowOptionsDialog()
{
    Ask(NeedsWindowText(QStringLiteral("The options dialog")), TMsgDlgType::mtInformation, mbOK);
}

void TMainToolsHost::ShowAboutBox()
{
    Ask(QStringLiteral("DVD Vantelo\r\nVersion ") + GetAppProductVersion(), TMsgDlgType::mtInformation, mbOK);
}

// The host passes itself on as the object the converter talks to, and reduces the result to its
// success flag. Callers word their own failure message.
bool TMainToolsHost::ConvertVideoFile(const QString &source, const QString &target, const QString &formatName)
{
    return ConvertVideoToAVI(source, target, GetConversionLogFile(), formatName, *this).Succeeded;
}

bool TMainToolsHost::RenderPageToImageFile(const QString &pageFile, const QString &target)
{
    TPageRenderInput input;
    input.PageFile = pageFile;
    return RenderPage(input, target, TPageRenderRequest::Page, 0, 0).Ok;
}

QString NeedsWindowText(const QString &what)
{
    return what + QStringLiteral(" needs the program's window.");
}

// ---- Free services ----

QString MakerWebSite()
{
    TRegistry reg(KEY_READ);
    if (reg.OpenKeyReadOnly(VtlRegistryKey) && reg.ValueExists(QStringLiteral("WebSiteAddress"))) {
        QString address = reg.ReadString(QStringLiteral("WebSiteAddress")).trimmed();
        // All trailing slashes go, so the paths added later don't produce a double slash. A value
        // made up of spaces and slashes ends up empty and falls through to the built-in address.
        while (address.endsWith(QLatin1Char('/')))
            address.chop(1);
        if (!address.isEmpty())
            return address;
    }
    return DefaultMakerWebSite;
}

// The registry is read again on each call through MakerWebSite, so a changed address takes effect
// without a restart. Site leaves the switch and shares the final return, which adds just the
// slash.
QString WebPageAddress(TWebPage page)
{
    switch (page) {
    case TWebPage::FAQ:
        return MakerWebSite() + QStringLiteral("/support/vantelo/");
    case TWebPage::Support:
        return MakerWebSite() + QStringLiteral("/support/");
    case TWebPage::Site:
        break;
    }
    return MakerWebSite() + QStringLiteral("/");
}

// The comparison is exact and case sensitive: "actViewFilmStrip" gives _stlFilmStrip, while a name
// that is not in the table gives an empty optional.
std::optional<TThumbnailDisplayMode> DisplayModeOfViewAction(const QString &actionName)
{
    for (const TViewAction &action : ViewActions) {
        if (actionName == QLatin1String(action.Name))
            return action.Mode;
    }
    return std::nullopt;
}

QString ViewActionOfDisplayMode(TThumbnailDisplayMode mode)
{
    for (const TViewAction &action : ViewActions) {
        if (action.Mode == mode)
            return QString::fromLatin1(action.Name);
    }
    return QString();
}

// Each line fills its own %1 before the pieces are joined, so a file name that itself contains
// "%1" cannot swallow a later value. completeBaseName drops the folder and only the last suffix:
// "trip.day1.mpg" is shown as "trip.day1".
QString VideoInformationText(const QString &fileName, const TVideoFacts &facts)
{
    return QStringLiteral("Details of %1:\r\n\r\n").arg(QFileInfo(fileName).completeBaseName()) +
           QStringLiteral("Video Frames: %1\r\n").arg(facts.FrameCount) +
           QStringLiteral("Video Length: %1\r\n")
               .arg(FormatDuration(facts.VideoLength, TDurationForm::Short)) +
           QStringLiteral("Audio Length: %1\r\n")
               .arg(FormatDuration(facts.AudioLength, TDurationForm::Short)) +
           QStringLiteral("Compatibility: %1").arg(CompatibilityText(facts.CompatibilityClass));
}

// Descriptions and patterns alternate, separated by "|", and the patterns of one entry are
// separated by ";". Keep the pairs complete, or every later description would be taken for a
// pattern.
const QString VideoFileFilter = QStringLiteral(
    "Supported Video Formats|*.avi;*.flic;*.fli;*.flc;*.mpg;*.mpeg;*.mpe;*.m1v;*.m2v;*.wmv;*.flv;*.mov;*.qt;"
    "*.mp4;*.rm;*.m2ts;*.mts;*.mod;*.3gp;|Windows Audio Video Interleaved (*.avi)|*.avi|Autodesk "
    "FLIC/FLIC-Pro "
    "(*.flic;*.flc)|*.flic;*.fli;*.flc|Moving Pictures Expert Group (*.mpg;*.mpeg)|*.mpg;*.mpeg;*.mpe;*.m1v;"
    "*.m2v;*.mod|MPEG4 Video (*.mp4)|*.mp4|QuickTime Movie (*.mov)|*.mov;*.qt|Flash Video (*.flv)|*.flv|Real "
    "Media (*.rm)|*.rm");

bool RandomBoolean()
{
    // The upper bound is exclusive, so the draw is 0 or 1.
    return QRandomGenerator::global()->bounded(2) == 1;
}

// ---- The tools ----

TMainTools::TMainTools(TMainSession &session, TMainPreview &preview, TMainToolsHost &host)
    : FSession(session)
    , FPreview(preview)
    , FHost(host)
{}

// The browser is started through the host, but a failure is told through the session's view, as a
// warning.
void TMainTools::actMorvikWebSiteExecute(TWebPage page)
{
    const QString address = WebPageAddress(page);
    if (!FHost.OpenDocument(address))
        FSession.View().Ask(QStringLiteral("Error encountered launching your web browser"),
                            TMsgDlgType::mtWarning, mbOK);
}

void TMainTools::actQuickStartGuideExecute()
{
    FHost.ShowHelpTopic(QStringLiteral("index4.htm"));
}

void TMainTools::tmsToolbarHelpClick()
{
    ShowHelpTopic(QStringLiteral("index.htm"));
}

void TMainTools::ShowHelpTopic(const QString &topic)
{
    FHost.ShowHelpTopic(topic);
}

void TMainTools::actShowDebugFolderExecute()
{
    // The folder is derived from the main log file's path, so it follows the logging settings.
    const QString folder = QFileInfo(GetLogFileName(AppSettings().LoggingSettings, 0)).absolutePath();
    // The folder may not exist before anything has been logged, and the desktop could not open it
    // then. mkpath also succeeds when the folder is already there; if it fails, the open below
    // reports the problem.
    QDir().mkpath(folder);
    if (!FHost.OpenDocument(folder))
        ShowError(FSession.View(), QStringLiteral("Cannot open the folder ") + folder);
}

void TMainTools::actPrintExecute(const QImage &shownPicture)
{
    // The earlier state is remembered because the user may have paused the preview already;
    // resuming unconditionally would start it against their wish.
    const bool paused = FPreview.State().FPaused;
    FPreview.SetPaused(true);
    QString current;
    // Without a current frame file this is false, and the shown picture is passed on as it is.
    const bool video = FSession.GetCurrentFrameFile(current) && IsSupportedVideoFile(current);
    try {
        FHost.RunPrintDialog(video ? QImage() : shownPicture);
    } catch (...) {
        // The pause state is restored here as well as on the normal path, and the exception then
        // travels on to the caller.
        FPreview.SetPaused(paused);
        throw;
    }
    FPreview.SetPaused(paused);
}

void TMainTools::actCheckForUpdatesExecute()
{
    RunUpdateCheck(true);
}

// Shared by the menu command, which passes true, and by callers that check on their own account.
// The flag lets the host stay quiet when nobody asked.
void TMainTools::RunUpdateCheck(bool manual)
{
    FHost.CheckForUpdates(UpdateEdition, VtlRegistryKey, manual);
}

void TMainTools::ShowVideoInformation()
{
    TFileDialogRequest request;
    request.Title = QStringLiteral("Select a Video");
    request.InitialFolder = FSession.Settings().FDefaultVideoFolder;
    request.Filter = VideoFileFilter;
    QString file;
    // Cancelling the dialog ends the command without a message.
    if (!FSession.Dialogs().ExecuteOpenDialog(request, file))
        return;
    try {
        TVideoFacts facts;
        // A separate byte is needed because the reader fills a uint8_t by reference, while the
        // facts hold an int.
        uint8_t aspect = dfcNone;
        // Throwing on failure sends an unreadable file down the same path as an exception from the
        // reader, so both end in one error box.
        if (!GetMultimediaFileInfo(file, facts.VideoLength, facts.FrameCount, facts.AudioLength, true,
                                   aspect))
            throw EError(QStringLiteral("Video Read Error"));
        facts.CompatibilityClass = aspect;
        FSession.View().Ask(VideoInformationText(file, facts), TMsgDlgType::mtInformation, mbOK);
    } catch (const std::exception &e) {
        ShowError(FSession.View(), ExceptionMessage(e));
    }
}

void TMainTools::ConvertVideoFileDialog()
{
    TFileDialogRequest open;
    open.Title = QStringLiteral("Select a video to convert");
    open.InitialFolder = FSession.Settings().FDefaultVideoFolder;
    open.Filter =
        QStringLiteral("Video Files|*.avi;*.flic;*.fli;*.flc;*.mpg;*.mpeg;*.mpe;*.m1v;*.m2v;*.wmv;*.flv;"
                       "*.mov;*.qt;*.mp4;*.rm;*.m2ts;*.mts;*.mod;*.3gp;|All Files|*.*");
    QString source;
    if (!FSession.Dialogs().ExecuteOpenDialog(open, source))
        return;
    // The format is read once, so that the extension offered and the conversion made belong
    // together.
    const QString format = AppSettings().AdvancedOptions.VideoConversionFormat;
    const QString ext = GetConversionFormatExtension(format);
    TFileDialogRequest save;
    save.Title = QStringLiteral("Specify your save filename");
    save.InitialFolder = QFileInfo(source).absolutePath();
    // The extension is used with its leading dot. With ".avi", "holiday.2.mp4" suggests
    // "holiday.2.avi" next to the source, and the filter below becomes ".avi File|*.avi".
    save.FileName = QFileInfo(source).completeBaseName() + ext;
    save.Filter = ext + QStringLiteral(" File|*") + ext;
    QString target;
    if (!FSession.Dialogs().ExecuteSaveDialog(save, target))
        return;
    // A name typed without a suffix gets the format's one; a suffix the user typed is kept, even
    // if it differs.
    if (QFileInfo(target).suffix().isEmpty())
        target += ext;
    if (!FHost.ConvertVideoFile(source, target, format))
        ShowError(FSession.View(), QStringLiteral("Your video could not be converted."));
}

// Chooses between a plain copy, rendering a page and converting an image. Each branch throws on
// failure, so there is one place that logs the detail and shows the user a general message.
bool TMainTools::SaveFrameFileAs(const QString &source, const QString &target)
{
    try {
        auto copy = [&] {
            if (!CopyFileVerified(source, target, true))
                throw EError(QStringLiteral("Cannot copy file"));
        };
        // The case of the suffix doesn't matter: "a.PNG" to "b.png" is a copy. The JPEG test below
        // also covers differing spellings such as .jpg and .jpeg, which avoids compressing the
        // picture a second time.
        const bool sameType =
            QFileInfo(source).suffix().compare(QFileInfo(target).suffix(), Qt::CaseInsensitive) == 0;
        if ((IsJPEGFile(source, false) && IsJPEGFile(target, false)) || sameType) {
            // This test comes before the page test, so a page saved under its own type stays a
            // page file instead of being rendered to a picture.
            copy();
        } else if (IsTitlePageFile(source)) {
            if (!FHost.RenderPageToImageFile(source, target))
                throw EError(QStringLiteral("Cannot convert file"));
        } else {
            TIEFunctions ie;
            // A target whose read-only mark cannot be cleared is told to the user before the save.
            ie.Questions = &FSession.View();
            if (!ie.ConvertImageFile(source, target, {.Quality = AppSettings().JPEGSaveQuality}))
                throw EError(QStringLiteral("Cannot convert file"));
        }
        return true;
    } catch (const std::exception &e) {
        FSession.AddToSlideshowLog(QStringLiteral("SaveFrameFileAs"), ExceptionMessage(e));
        ShowError(FSession.View(), QStringLiteral("An error was encountered saving your frame"));
        return false;
    }
}

void TMainTools::ShowFrameStartTimes()
{
    (void)FSession.StartTimes().ShowFrameStartTimes();
}

void TMainTools::OpenLogFile()
{
    (void)FHost.OpenDocument(GetLogFileName(AppSettings().LoggingSettings, 0));
}

// Both caches are cleared together, so lengths and file facts are read afresh from the same state
// of the files.
void TMainTools::EmptyMediaCaches()
{
    MultimediaLengthCache().Clear();
    FileInformationCache().Clear();
}

// Getting the mixer is inside the try too, so a computer without a usable one leaves just a log
// entry. No box appears, which suits a key that may be pressed repeatedly.
void TMainTools::ChangeVolume(bool up)
{
    try {
        Tmixer &mixer = GetAudioMixer();
        if (up)
            VolumeUp(mixer);
        else
            VolumeDown(mixer);
    } catch (const std::exception &e) {
        FSession.AddToSlideshowLog(QStringLiteral("ChangeVolume"), ExceptionMessage(e));
    }
}

void TMainTools::AppException(const std::exception &exception)
{
    AppException(ExceptionMessage(exception));
}

// The log entry is written before the box opens, so the message is on record while the box waits
// for an answer. A failed write is ignored and the user still sees the message.
void TMainTools::AppException(const QString &message)
{
    (void)AppendToLogFile(GetLogFileName(AppSettings().LoggingSettings, 0),
                          QStringLiteral("AppException: ") + message);
    ShowError(FSession.View(), message);
}

} // namespace vtl
