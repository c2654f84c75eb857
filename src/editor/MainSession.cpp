#include "editor/MainSession.h"

#include "editor/FrameLists.h"
#include "editor/MainMusic.h"
#include "editor/MainServices.h"
#include "editor/StartTimes.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "model/ProjectCaches.h"
#include "model/UndoWithIni.h"
#include "model/VanteloIO.h"
#include "output/MediaFacts.h"
#include "output/OutputFormats.h"
#include "output/OutputServices.h"
#include "platform/Dialogs.h"
#include "platform/IniFiles.h"
#include "platform/OutsideFile.h"
#include "platform/Registry.h"
#include "platform/TextEncoding.h"
#include "utility/FileRoutine.h"
#include "utility/Rounding.h"
#include "utility/Routine.h"
#include "utility/ThumbnailLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>

namespace vtl {

namespace {

const QString LoadFilter =
    QStringLiteral("Projects and Presentations (*.vtl, *.pptx, *.ppt, "
                   "*.pps)|*.vtl;*.vantelo;*.pptx;*.ppt;*.pps|Vantelo Project "
                   "(*.vtl, *.vantelo)|*.vtl;*.vantelo|PowerPoint Presentation (*.pptx, *.ppt, "
                   "*.pps)|*.pptx;*.ppt;*.pps|Multiple "
                   "Slideshow Project (*.zvt)|*.zvt|Export File (*.csv)|*.csv|Favorites List (*.fvt, "
                   "*.bkmk)|*.fvt;*.bkmk;*.bkm|File "
                   "List (*.txt)|*.txt|All Files|*.*");
const QString SaveFilter = QStringLiteral("Vantelo Project (*.vtl)|*.vtl|Export File (*.csv)|*.csv|Favorites "
                                          "List (*.fvt)|*.fvt|File List (*.txt)|*.txt");
const QString UnknownExt = QStringLiteral("Unknown Ext");
const QString FileNotFound = QStringLiteral("File Not Found");
const QString NotAProject = QStringLiteral("The file holds no slideshow project.");
const QString NotAList = QStringLiteral("The file is not a text list.");
const QString LineBreak2 = QStringLiteral("\r\n\r\n");

// Paths compare exactly, after making them absolute and clean.
QString CleanPath(const QString &file)
{
    if (file.isEmpty())
        return file;
    return QDir::cleanPath(QFileInfo(file).absoluteFilePath());
}

// The text of a list file; a file holding NUL bytes is no text list.
QString ReadFileText(const QString &fileName)
{
    QByteArray bytes;
    QString error;
    if (!ReadOutsideFile(fileName, MaxTextFileBytes, bytes, error))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, error));
    if (bytes.contains('\0'))
        throw Exception(NotAList);
    return DecodeText(bytes).Text;
}

// The lines of a list file, without their line ends.
QStringList LoadListFile(const QString &fileName)
{
    QString text = ReadFileText(fileName);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void SaveTextOrRaise(const QString &fileName, const QString &text)
{
    if (!SaveStringToFile(fileName, text))
        throw Exception(QStringLiteral("Unable to write to %1").arg(fileName));
}

// The name with ext in place of its own extension; trailing dots go first ("a..." gives "a" + ext).
QString ApplySaveExtension(QString name, const QString &ext)
{
    const QFileInfo info(name);
    QString base = info.fileName();
    while (base.endsWith(QLatin1Char('.')))
        base.chop(1);
    if (base.isEmpty())
        return name;
    const QString folder = name.left(name.size() - info.fileName().size());
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        base = base.left(dot);
    return folder + base + ext;
}

// The projects folder: the documents folder's "Vantelo" when it exists, else its "DVD Vantelo Projects"
// (made when missing), else the documents folder itself.
QString ProjectsFolder()
{
    QString docs = GetMyDocumentsFolder();
    docs = docs.isEmpty() ? IncludeTrailingSlash(QDir::homePath()) + QStringLiteral("Vantelo_Files/")
                          : IncludeTrailingSlash(docs);
    if (SafeDirectoryExists(docs + QStringLiteral("Vantelo")))
        return docs + QStringLiteral("Vantelo/");
    const QString projects = docs + QStringLiteral("DVD Vantelo") + QStringLiteral(" Projects/");
    if (SafeDirectoryExists(projects) || ForceFolderExists(projects, false, false))
        return projects;
    return docs;
}

QString &ProgramFolderOverride()
{
    static QString folder;
    return folder;
}

class TBusy
{
public:
    explicit TBusy(TMainSessionView &view)
        : FView(view)
    {
        FView.SetBusy(true);
    }
    ~TBusy() { FView.SetBusy(false); }
    TBusy(const TBusy &) = delete;
    TBusy &operator=(const TBusy &) = delete;

private:
    TMainSessionView &FView;
};

// What the output code asks of the program, answered by the open session: media lengths from the
// multimedia length cache that project files fill, logs and the main caption through the session.
class TSessionOutputServices : public TOutputServices
{
public:
    explicit TSessionOutputServices(TMainSession &session)
        : FSession(session)
    {}
    float GetVideoLength(const QString &fileName) override
    {
        return MultimediaLengthCache().GetVideoLength(CleanPath(fileName));
    }
    int GetVideoFrameCount(const QString &fileName) override
    {
        return MultimediaLengthCache().GetVideoFrameCount(CleanPath(fileName));
    }
    float GetAudioLength(const QString &fileName) override
    {
        return MultimediaLengthCache().GetAudioLength(CleanPath(fileName));
    }
    void SetLengths(const QString &fileName, int frameCount, float videoLength, float audioLength) override
    {
        MultimediaLengthCache().SetLengths(CleanPath(fileName), frameCount, videoLength, audioLength);
    }
    void ClearLengths() override { MultimediaLengthCache().Clear(); }
    void Log(const QString &routine, const QString &text) override
    {
        FSession.AddToSlideshowLog(routine, text);
    }
    void UpdateMainCaption(const QString &text) override { FSession.UpdateMainCaption(text); }

private:
    TMainSession &FSession;
};

// Hides the progress display when the work that showed it ends, also on errors.
class THideProgress
{
public:
    explicit THideProgress(TMainSession &session)
        : FSession(session)
    {}
    ~THideProgress() { FSession.HideProgress(); }
    THideProgress(const THideProgress &) = delete;
    THideProgress &operator=(const THideProgress &) = delete;

private:
    TMainSession &FSession;
};

} // namespace

// ---- Stand-ins ----

bool TMainSessionDialogs::ExecuteOpenDialog(TFileDialogRequest &request, QString &file)
{
    (void)request;
    file.clear();
    return false;
}

bool TMainSessionDialogs::ExecuteSaveDialog(TFileDialogRequest &request, QString &file)
{
    (void)request;
    file.clear();
    return false;
}

int TMainSessionDialogs::ShowNewProjectWizard(TMainSession &session)
{
    // Without the wizard a new project is a blank one.
    session.ResetProjectToBlank(QString(), false, QString());
    return mrCancel;
}

void TMainSessionDialogs::ImportPresentation(TMainSession &session, const QString &file, bool merge)
{
    (void)session, (void)file, (void)merge;
    throw Exception(QStringLiteral("Presentations cannot be imported in this version."));
}

void TBurnActionStandIn::Execute(TMainSession &session)
{
    session.AddToSlideshowLog(QStringLiteral("actBurnDiskExecute"), BurnWizardMissingText);
    MessageDlg(BurnWizardMissingText, TMsgDlgType::mtInformation, mbOK);
}

std::uint64_t TSessionClock::TickCount()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return static_cast<std::uint64_t>(timer.elapsed());
}

// ---- The session ----

struct TMainSession::TPrivate
{
    TMainSessionParts Parts;
    TCommandLine CommandLine;
    TMainSessionView NoView;
    TMainSessionDialogs DefaultDialogs;
    TBurnActionStandIn DefaultBurn;
    TSessionClock DefaultClock;

    TMainSessionState State;
    TThumbnailItemList FrameList;
    TVtlFrameRecords FrameRecords;
    TVtlProject Project;
    QStringList MusicList;
    QStringList ChapterList;
    QStringList RecentProjects;
    QStringList StretchedTimes;
    QStringList StretchedMusic;
    std::unique_ptr<TUndoWithIni> Undo;
    std::unique_ptr<TMainSettings> Settings;
    QString ProjectFileName;
    bool ProjectChanged = false;
    QString AppDataFolder;
    QString SilenceFile;
    QString VideosFolder;
    QString ThumbnailCacheFolder;
    TSlideshowDetails Details;
    QString MainCaption;
    std::unique_ptr<TSessionOutputServices> OutputServices;
    std::unique_ptr<TMainMusic> Music;
};

TMainSession::TMainSession(const TMainSessionParts &parts, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<TPrivate>())
{
    d->Parts = parts;
    d->CommandLine = ParseCommandLine(parts.Parameters);
    TMainSessionState &s = d->State;
    s.FSettingUp = true;
    s.FGridSuspended = true;
    s.FFirstShow = true;
    s.ProgressCancelled = false;
    // The start-time cache is keyed by position and file: times of an earlier project must not count.
    FrameStartTimesCache().Clear();

    TMainSettingsHooks hooks;
    hooks.IsSafeMode = [this] { return IsSafeMode(); };
    hooks.IsFullScreen = [this] { return d->State.FFullScreen; };
    hooks.HideSplash = [this] { Dialogs().HideSplash(); };
    hooks.LoadRecentProjects = [this](const QString &key, const QString &section) {
        LoadRecentProjects(key, section);
    };
    hooks.SaveRecentProjects = [this](const QString &key, const QString &section) {
        SaveRecentProjects(key, section);
    };
    d->Settings = std::make_unique<TMainSettings>(d->Project, hooks);

    try {
        SetDefaultProjectSettings(d->Project);
        if (d->MusicList.isEmpty()) {
            const QString music = GetDefaultBackgroundMusicFile();
            if (!music.isEmpty())
                d->MusicList << music;
        }
        d->AppDataFolder = GetDefaultDataFolder(true);
    } catch (const std::exception &e) {
        MessageDlg(QStringLiteral("Start up error: ") + QString::fromUtf8(e.what()), TMsgDlgType::mtError,
                   mbOK);
    }

    // The model's default slideshow folder is the projects folder unless the program set another.
    if (!ModelServices().DefaultSlideshowFolder) {
        TVtlModelServices services = ModelServices();
        services.DefaultSlideshowFolder = [] { return ProjectsFolder(); };
        SetModelServices(services);
    }
    d->OutputServices = std::make_unique<TSessionOutputServices>(*this);
    SetOutputServices(d->OutputServices.get());

    d->Undo = std::make_unique<TUndoWithIni>([this](TUndoWithIni &) { SaveUndoState(); },
                                             [this](TUndoWithIni &) { RestoreUndoState(); },
                                             [this](TUndoWithIni &) { UpdateUndoAction(); });
}

TMainSession::~TMainSession()
{
    if (&OutputServices() == d->OutputServices.get())
        SetOutputServices(nullptr);
}

TMainSessionView &TMainSession::View()
{
    return d->Parts.View ? *d->Parts.View : d->NoView;
}

TMainSessionDialogs &TMainSession::Dialogs()
{
    return d->Parts.Dialogs ? *d->Parts.Dialogs : d->DefaultDialogs;
}

void TMainSession::SetView(TMainSessionView *view)
{
    d->Parts.View = view;
}

void TMainSession::SetDialogs(TMainSessionDialogs *dialogs)
{
    d->Parts.Dialogs = dialogs;
}

void TMainSession::SetBurnAction(TBurnAction *action)
{
    d->Parts.BurnAction = action;
}

void TMainSession::SetClock(TSessionClock *clock)
{
    d->Parts.Clock = clock;
}

TSessionClock &TMainSession::Clock()
{
    return d->Parts.Clock ? *d->Parts.Clock : d->DefaultClock;
}

TMainSessionState &TMainSession::State()
{
    return d->State;
}

const TMainSessionState &TMainSession::State() const
{
    return d->State;
}

TMainSettings &TMainSession::Settings()
{
    return *d->Settings;
}

const QStringList &TMainSession::Parameters() const
{
    return d->Parts.Parameters;
}

const TCommandLine &TMainSession::CommandLine() const
{
    return d->CommandLine;
}

TThumbnailItemList &TMainSession::FrameList()
{
    return d->FrameList;
}

TVtlFrameRecords &TMainSession::FrameRecords()
{
    return d->FrameRecords;
}

TVtlProject &TMainSession::Project()
{
    return d->Project;
}

QStringList &TMainSession::MusicList()
{
    return d->MusicList;
}

QStringList &TMainSession::ChapterList()
{
    return d->ChapterList;
}

QStringList &TMainSession::RecentProjects()
{
    return d->RecentProjects;
}

QStringList &TMainSession::StretchedTimes()
{
    return d->StretchedTimes;
}

QStringList &TMainSession::StretchedMusic()
{
    return d->StretchedMusic;
}

TUndoWithIni &TMainSession::Undo()
{
    return *d->Undo;
}

TMainMusic &TMainSession::Music()
{
    if (!d->Music)
        d->Music = std::make_unique<TMainMusic>(*this);
    return *d->Music;
}

const QString &TMainSession::ProjectFileName() const
{
    return d->ProjectFileName;
}

void TMainSession::SetProjectFileName(const QString &file)
{
    d->ProjectFileName = file;
}

bool TMainSession::ProjectChanged() const
{
    return d->ProjectChanged;
}

// ---- Start-up and shut-down ----

bool TMainSession::IsAutoMode() const
{
    return IsAutoModeParams(d->Parts.Parameters);
}

bool TMainSession::IsSafeMode() const
{
    return IsSafeModeParams(d->Parts.Parameters);
}

bool TMainSession::MainFormIsActive()
{
    return View().IsMainFormActive();
}

void TMainSession::Setup()
{
    TMainSessionState &s = d->State;
    const TCommandLine &cl = d->CommandLine;
    try {
        s.FShowFramePending = true;
        s.FPreviewEmpty = true;
        s.FSkipFrameInfo = false;
        s.FHideAll = false;
        s.FLoadingFrame = false;
        s.FCancelLoad = false;
        d->ThumbnailCacheFolder = GetFolder(3);
        if (!ForceFolderExists(d->ThumbnailCacheFolder, false, false))
            d->ThumbnailCacheFolder = GetFolder(9);

        const QString lastProject = d->Settings->readreg();
        d->OutputServices->AdjustDVDResolutionForTVPixels = AdvancedOptions.AdjustDVDResolutionForTVPixels;
        d->OutputServices->TruncateMusicListWhenStretching =
            VideoOutputOptions.TruncateMusicListWhenStretching;
        try {
            View().ApplySettings();
            Dialogs().HideSplash();

            QString file = cl.File;
            if (cl.TitlePageRefused)
                MessageDlg(TitlePageStartMessage, TMsgDlgType::mtInformation, mbOK);
            if (file.isEmpty() && !cl.HasCamera && !DisplayStartUpDialog && !lastProject.isEmpty() &&
                SafeFileExists(lastProject))
                file = lastProject;

            if ((file.isEmpty() && !cl.HasCamera) || cl.Debug || cl.SafeMode) {
                View().ResetView();
                s.FShowStartupDialog = true;
            } else {
                try {
                    if (cl.HasCamera)
                        s.FPendingCameraSource = cl.CameraSource;
                    else if (SafeFileExists(file))
                        LoadProjectFile(file, false, false);
                    if (cl.AutoMode)
                        s.FAutoBurn = true;
                    if (cl.HasDelay)
                        d->Project.DefaultDelay = cl.Delay;
                    s.FStartupFileHandled = true;
                } catch (const std::exception &) {
                    MessageDlg(QStringLiteral("Error encountered on start up"), TMsgDlgType::mtError, mbOK);
                }
            }
        } catch (const std::exception &) {
            MessageDlg(QStringLiteral("Error encountered setting options!"), TMsgDlgType::mtWarning, mbOK);
        }
    } catch (const std::exception &e) {
        MessageDlg(
            QStringLiteral("DVD Vantelo encountered an error loading your preferences from the registry:") +
                LineBreak2 + QString::fromUtf8(e.what()),
            TMsgDlgType::mtError, mbOK);
    }
    s.FSettingUp = false;
    s.FFirstShow = false;
    if (!s.FShowStartupDialog && ShowTipOfTheDay)
        s.FShowTipOfDay = true;
}

bool TMainSession::FormCloseQuery()
{
    if (!PromptToSaveProject(false))
        return false;
    FormClose();
    return true;
}

void TMainSession::FormClose()
{
    TMainSessionState &s = d->State;
    if (s.FSettingUp || s.FClosing)
        return;
    s.FClosing = true;
    View().StopPreview();
    TBusy busy(View());
    if (!s.FFullScreen)
        View().StoreWindowPlacement();
    if (!d->ProjectFileName.isEmpty())
        d->Settings->LastProject = d->ProjectFileName;
    d->Settings->writereg();
}

void TMainSession::PostMessage(TMainMessage message, int word)
{
    QCoreApplication::postEvent(this, new TSessionMessage(message, word));
}

bool TMainSession::event(QEvent *event)
{
    const std::optional<TMainMessage> type = MainMessageOf(event->type());
    if (!type)
        return QObject::event(event);
    const auto *message = dynamic_cast<const TSessionMessage *>(event);
    const int word = message ? message->Word : 0;
    TMainSessionState &s = d->State;
    switch (*type) {
    case TMainMessage::UpdateDetails:
        UpdateSlideshowDetails();
        break;
    case TMainMessage::ShowStartupDialog:
        if (!IsAutoMode())
            Dialogs().ShowStartUpDialog(*this);
        s.FStartupFileHandled = true;
        if (ShowTipOfTheDay)
            s.FShowTipOfDay = true;
        break;
    case TMainMessage::CameraSource: {
        const QString source = s.FPendingCameraSource;
        s.FPendingCameraSource.clear();
        CameraDialogSettings.CameraSource = source;
        Dialogs().RunCameraImport(*this, source);
        break;
    }
    case TMainMessage::Empty:
        break;
    case TMainMessage::ShowMissingFiles:
        Dialogs().ShowMissingFiles(*this);
        break;
    case TMainMessage::TipOfTheDay:
        Dialogs().ShowTipOfTheDay(*this);
        break;
    default:
        View().HandleMessage(*type, word);
        break;
    }
    return true;
}

void TMainSession::AppIdle()
{
    TMainSessionState &s = d->State;
    // The first tick only releases the grid that was held since creation.
    if (s.FGridSuspended) {
        s.FGridSuspended = false;
        View().ReleaseThumbGrid();
        View().UpdateThumbGrid();
        return;
    }
    if (s.FDetailsNeedUpdate) {
        s.FDetailsNeedUpdate = false;
        PostMessage(TMainMessage::UpdateDetails);
        return;
    }
    if (!s.FSettingUp && s.FShowStartupDialog) {
        s.FShowStartupDialog = false;
        PostMessage(TMainMessage::ShowStartupDialog);
    }
    if (!s.FSettingUp && !s.FMissingFilesPending && s.FShowTipOfDay && s.FirstIdleDone &&
        MainFormIsActive()) {
        s.FShowTipOfDay = false;
        PostMessage(TMainMessage::TipOfTheDay);
    }
    if (!s.FSettingUp && !s.FMissingFilesPending && !s.FirstIdleDone && MainFormIsActive()) {
        s.FirstIdleDone = true;
        Dialogs().RunUpdateCheck(false);
    }
    if (s.FAutoBurn && !d->ProjectFileName.isEmpty()) {
        s.FAutoBurn = false;
        TBurnAction &burn = d->Parts.BurnAction ? *d->Parts.BurnAction : d->DefaultBurn;
        burn.Execute(*this);
        View().CloseWindow();
        return;
    }
    if (!s.FSettingUp) {
        if (!s.FPendingCameraSource.isEmpty()) {
            PostMessage(TMainMessage::CameraSource);
            return;
        }
        if (s.FMissingFilesPending) {
            s.FMissingFilesPending = false;
            PostMessage(TMainMessage::ShowMissingFiles);
            return;
        }
    }
    if (s.FMediaStatusPending == 1)
        View().MediaStatusChanged();
    if (s.FShowFramePending && MainFormIsActive()) {
        s.FShowFramePending = false;
        View().ShowCurrentFrame(true, false);
    }
    View().PreviewIdle();
}

// ---- Folders ----

QString TMainSession::GetProgramFolder()
{
    if (!ProgramFolderOverride().isEmpty())
        return IncludeTrailingSlash(ProgramFolderOverride());
    const QString env = qEnvironmentVariable("VANTELO_DATA_DIR");
    if (!env.isEmpty())
        return IncludeTrailingSlash(env);
    const QString appDir = QCoreApplication::applicationDirPath();
    const QStringList candidates = {appDir + QStringLiteral("/../share/vantelo"),
                                    appDir + QStringLiteral("/data"), appDir + QStringLiteral("/../data"),
                                    appDir + QStringLiteral("/../../data")};
    for (const QString &c : candidates) {
        if (QFileInfo(c).isDir())
            return IncludeTrailingSlash(QDir::cleanPath(c));
    }
    return IncludeTrailingSlash(appDir);
}

void TMainSession::SetProgramFolder(const QString &folder)
{
    ProgramFolderOverride() = folder;
}

QString TMainSession::GetFolder(int kind)
{
    switch (kind) {
    case 3:
        return IncludeTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                                    QStringLiteral("/vantelo"));
    case 4:
        if (d->AppDataFolder.isEmpty())
            d->AppDataFolder = GetDefaultDataFolder(true);
        return d->AppDataFolder;
    case 5:
        return IncludeTrailingSlash(QDir::currentPath());
    case 9:
        return GetTempFolder();
    case 10: {
        const QString docs = GetMyDocumentsFolder();
        return docs.isEmpty() ? GetFolder(5) : IncludeTrailingSlash(docs);
    }
    case 11: {
        const QString pictures = GetMyPicturesFolder();
        return pictures.isEmpty() ? GetFolder(5) : IncludeTrailingSlash(pictures);
    }
    case 15:
        return GetProgramFolder() + QStringLiteral("ClipArt/");
    case 17:
        return GetProgramFolder() + QStringLiteral("Textures/");
    case 18:
        return ProjectsFolder();
    case 19:
        return GetProgramFolder() + QStringLiteral("Templates/");
    case 20:
        return GetProgramFolder() + QStringLiteral("DVDMenus/");
    case 21: {
        if (!VideoFilesFolder.isEmpty())
            return IncludeTrailingSlash(VideoFilesFolder);
        if (d->VideosFolder.isEmpty()) {
            const QString projects = GetFolder(18);
            const QString videos = projects + QStringLiteral("Videos/");
            d->VideosFolder = ForceFolderExists(videos, false, false) ? videos : projects;
        }
        return d->VideosFolder;
    }
    case 22:
        return GetProgramFolder() + QStringLiteral("Frames/");
    default:
        return QString();
    }
}

QString TMainSession::GetDefaultDataFolder(bool withProductFolder)
{
    QString folder;
    if (withProductFolder) {
        folder = IncludeTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                      QStringLiteral("/vantelo"));
        if (!ForceFolderExists(folder, false, false))
            folder.clear();
    } else {
        folder = IncludeTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    }
    if (folder.isEmpty())
        folder = GetProgramFolder();
    // A folder we cannot write to gives way to the private temporary folder.
    if (!QFileInfo(folder).isWritable())
        folder = GetTempFolder();
    return folder;
}

QString TMainSession::GetDefaultBackgroundMusicFile()
{
    const QString file = GetProgramFolder() + QStringLiteral("Music/Background.mp3");
    return SafeFileExists(file) ? file : QString();
}

QString TMainSession::GetSilenceFile(bool raiseIfMissing)
{
    if (d->SilenceFile.isEmpty())
        d->SilenceFile = GetProgramFolder() + QStringLiteral("Music/Silence.mp3");
    if (!SafeFileExists(d->SilenceFile)) {
        if (raiseIfMissing)
            throw Exception(
                QStringLiteral("The following file could not be found.  Please reinstall DVD Vantelo:") +
                LineBreak2 + d->SilenceFile);
        return QString();
    }
    return d->SilenceFile;
}

QString TMainSession::GetDefaultImagesFolder()
{
    const QString folder = d->Settings->FDefaultImagesFolder;
    return folder.isEmpty() ? GetFolder(11) : folder;
}

const QString &TMainSession::ThumbnailCacheFolder() const
{
    return d->ThumbnailCacheFolder;
}

QStringList TMainSession::GetTitlePageTemplates()
{
    QStringList names = {QStringLiteral("None")};
    for (const QFileInfo &info :
         QDir(GetFolder(19)).entryInfoList({QStringLiteral("*.kvg")}, QDir::Files, QDir::Name))
        names << info.completeBaseName();
    return names;
}

QSize TMainSession::GetPowerPointFrameSize()
{
    const TPoint size = d->Settings->PowerPointFrameCreationSize;
    if (size.X >= 100 && size.Y >= 100)
        return QSize(size.X, size.Y);
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(1024, 768);
}

// ---- Progress ----

void TMainSession::_ShowProgress(bool show, bool allowDialog, bool cancellable, int animation,
                                 const QString &message, const QString &caption, int maximum, int position)
{
    TMainSessionState &s = d->State;
    if (!show) {
        if (s.FProgressDialogShown) {
            s.FProgressDialogShown = false;
            View().HideProgressDialog();
        }
        View().SetLoadGauge(false, 0);
        return;
    }
    // A maximum of 0 or less would divide by zero; such a call changes nothing.
    if (maximum <= 0 || maximum == 1 || maximum < position)
        return;
    View().SetLoadGauge(true, static_cast<int>(static_cast<std::int64_t>(position) * 100 / maximum));
    if (d->Settings->FShowDlgProgress && allowDialog) {
        try {
            if (!s.FProgressDialogShown) {
                s.FProgressDialogShown = true;
                s.ProgressCancelled = false;
            }
            TProgressRequest request;
            request.Cancellable = cancellable;
            request.Animation = animation;
            request.Message = message;
            request.Caption = caption;
            request.Maximum = maximum;
            request.Position = position;
            View().ShowProgressDialog(request);
            if (cancellable)
                View().ProcessMessages();
        } catch (const std::exception &) {
            // The progress display must never stop the work it reports.
        }
    }
}

void TMainSession::ShowProgress(int position, int maximum, bool allowDialog, int animation,
                                const QString &message, const QString &caption)
{
    _ShowProgress(true, allowDialog, false, animation, message, caption, maximum, position);
}

bool TMainSession::ShowCancellableProgress(int position, int maximum, int animation, const QString &message,
                                           const QString &caption)
{
    _ShowProgress(true, true, true, animation, message, caption, maximum, position);
    return !d->State.ProgressCancelled;
}

void TMainSession::HideProgress()
{
    _ShowProgress(false, false, false, 0, QString(), QString(), 0, 0);
}

void TMainSession::CancelProgress()
{
    d->State.ProgressCancelled = true;
}

// ---- Usage tips ----

void TMainSession::ShowUsageTip(int tip, const QString &text, const QString &heading)
{
    if (tip < 0 || tip >= UsageTipCount)
        return;
    TMainSettings &settings = *d->Settings;
    const auto i = static_cast<size_t>(tip);
    if (!settings.TipEnabled[i] || settings.TipShown[i])
        return;
    settings.TipEnabled[i] = Dialogs().ShowUsageTip(tip, heading, text);
    settings.TipShown[i] = true;
}

void TMainSession::SetUsageTipsDisabled(bool disabled)
{
    d->Settings->TipEnabled.fill(!disabled);
    // Enabling them again lets each show once more in this run.
    d->Settings->TipShown.fill(disabled);
}

// ---- Current frame ----

bool TMainSession::checkifhasitems(bool selectedOnly) const
{
    return selectedOnly ? d->FrameList.SelectedCount() > 0 : d->FrameList.Count() > 0;
}

int TMainSession::GetCurrentFrameIndex() const
{
    return d->State.FFullScreen ? d->State.FFullScreenIndex : d->FrameList.ItemIndex();
}

void TMainSession::SelectFrame(int index)
{
    if (d->State.FFullScreen) {
        d->State.FFullScreenIndex = index;
        return;
    }
    d->FrameList.SetSelected(-1, false);
    d->FrameList.SetItemIndex(index);
    d->FrameList.SetSelected(index, true);
}

bool TMainSession::GetCurrentFrameFile(QString &file) const
{
    file = d->FrameList.Item(GetCurrentFrameIndex());
    return !file.isEmpty();
}

bool TMainSession::GoToFrame(int index)
{
    const int count = d->FrameList.Count();
    if (count == 0)
        return false;
    const int clamped = std::clamp(index, 0, count - 1);
    SelectFrame(clamped);
    return clamped != index;
}

void TMainSession::StorePosition()
{
    d->State.FStoredPosition = GetCurrentFrameIndex();
}

void TMainSession::readposition()
{
    const int count = d->FrameList.Count();
    if (count > 0)
        SelectFrame(std::clamp(d->State.FStoredPosition, 0, count - 1));
}

// ---- Services for other parts ----

void TMainSession::AddToSlideshowLog(const QString &routine, const QString &text)
{
    if (!LoggingSettings.AdvancedDebugLogging && !d->CommandLine.Debug)
        return;
    const std::uint64_t seconds = (Clock().TickCount() / 1000) % 10000;
    AppendToLogFile(GetLogFileName(LoggingSettings, 5),
                    QString::number(seconds) + QStringLiteral(" [") + routine + QStringLiteral("] ") + text,
                    false, QString(), QString(), 3);
}

QString TMainSession::GetFrameFilename(int index) const
{
    return d->FrameList.Item(index);
}

int TMainSession::GetFrameCount() const
{
    return d->FrameList.Count();
}

int TMainSession::IndexOfFrame(const QString &fileName) const
{
    if (fileName.isEmpty())
        return -1;
    const int count = d->FrameList.Count();
    for (int i = 0; i < count; ++i) {
        if (d->FrameList.Item(i) == fileName)
            return i;
    }
    const QString clean = CleanPath(fileName);
    for (int i = 0; i < count; ++i) {
        if (CleanPath(d->FrameList.Item(i)) == clean)
            return i;
    }
    return -1;
}

const QStringList &TMainSession::GetActiveMusicList() const
{
    return UsingStretchedTimes() ? d->StretchedMusic : d->MusicList;
}

bool TMainSession::IsFrameVideo(int index) const
{
    return IsSupportedVideoFile(d->FrameList.Item(index));
}

bool TMainSession::IsPreviousFrameVideo(int index) const
{
    return index > 0 && IsFrameVideo(index - 1);
}

bool TMainSession::HasImages() const
{
    return d->State.FImageCount > 0;
}

bool TMainSession::HasVideos() const
{
    return d->State.FVideoCount > 0;
}

bool TMainSession::HasOnlyVideos() const
{
    return HasVideos() && !HasImages();
}

bool TMainSession::FrameFileExists(const QString &fileName)
{
    if (!SafeFileExists(fileName))
        return false;
    if (IsTitlePageFile(fileName)) {
        const QString source = GetFrameSourceImage(fileName);
        return source == fileName || SafeFileExists(source);
    }
    return true;
}

QString TMainSession::GetFrameSourceImage(const QString &fileName)
{
    if (IsTitlePageFile(fileName) && ModelServices().GetPageSourceFile)
        return ModelServices().GetPageSourceFile(fileName, true);
    return fileName;
}

QString TMainSession::ShowFrameStartTimes()
{
    auto secondsText = [](double seconds) {
        QString t = FloatToStrFixed(seconds, 1);
        if (t.endsWith(QStringLiteral(".0")))
            t.chop(2);
        return t;
    };
    QStringList lines;
    const int count = GetFrameCount();
    for (int i = 0; i < count && i < 50; ++i)
        lines << QStringLiteral("Frame #%1: %2 s").arg(i + 1).arg(secondsText(GetFrameStartTime(i, 2, true)));
    if (count > 50)
        lines << QStringLiteral("...");
    lines << QString()
          << QStringLiteral("Total Length: ") + secondsText(GetSlideshowLength(true)) + QStringLiteral(" s");
    const QString text = lines.join(QStringLiteral("\r\n"));
    MessageDlg(text, TMsgDlgType::mtInformation, mbOK);
    return text;
}

// ---- Frame timing ----

bool TMainSession::UsingStretchedTimes() const
{
    return d->State.FPreviewRunning && !d->StretchedTimes.isEmpty() && !d->StretchedTimes.first().isEmpty() &&
           !d->State.FRecordNarration;
}

double TMainSession::GetFrameDisplayTime(const QString &fileName, bool withTransition, int index,
                                         bool useVideoLength)
{
    return vtl::GetFrameDisplayTime(*this, fileName, withTransition, index, useVideoLength);
}

double TMainSession::GetFrameDisplayTimeAt(int index, bool withTransition, bool useVideoLength)
{
    return vtl::GetFrameDisplayTime(*this, GetFrameFilename(index), withTransition, index, useVideoLength);
}

double TMainSession::GetTransitionTimeInto(int index)
{
    return vtl::GetTransitionTimeInto(*this, index);
}

double TMainSession::GetFadeInDuration()
{
    return vtl::GetFadeInDuration(*this);
}

double TMainSession::GetFadeOutDuration()
{
    return vtl::GetFadeOutDuration(*this);
}

double TMainSession::GetFrameStartTime(int index, int kind, bool useCache)
{
    return vtl::GetFrameStartTime(*this, index, kind, useCache);
}

double TMainSession::GetNextFrameStartTime(int index, int kind, bool useCache)
{
    return vtl::GetFrameStartTime(*this, index + 1, kind, useCache);
}

double TMainSession::GetSlideshowLength(bool useCache)
{
    return vtl::GetFrameStartTime(*this, GetFrameCount(), 2, useCache);
}

double TMainSession::ComputeFrameStartTimes(int n)
{
    return vtl::ComputeFrameStartTimes(*this, n);
}

void TMainSession::RebuildFrameStartTimes()
{
    vtl::RebuildFrameStartTimes(*this);
}

void TMainSession::SetTotalDisplayTimeToFrameNo(int fromIndex, int toIndex, double targetSeconds)
{
    vtl::SetTotalDisplayTimeToFrameNo(*this, fromIndex, toIndex, targetSeconds);
}

// ---- Details and caption ----

void TMainSession::UpdateSlideshowDetails()
{
    TMainSessionState &s = d->State;
    s.FDetailsNeedUpdate = false;
    FrameStartTimesCache().Clear();
    int videos = 0;
    const int count = GetFrameCount();
    for (int i = 0; i < count; ++i) {
        if (IsFrameVideo(i))
            ++videos;
    }
    s.FImageCount = count - videos;
    s.FVideoCount = videos;
    View().ShowNoFramesHint(s.FStartupFileHandled && count == 0 && !View().IsFullScreen() &&
                            !View().IsNewProjectWizardShowing());

    TSlideshowDetailsInput input;
    input.ImageCount = s.FImageCount;
    input.VideoCount = s.FVideoCount;
    input.LengthSeconds = GetSlideshowLength(true);
    input.MusicPlayback = d->Project.MusicPlayback;
    input.StretchedLengthText = s.FStretchedLengthText;
    input.ShowEstimatedVCDSize = ShowEstimatedVCDSize;
    input.VCDFormat = BurnDefaults.VCDFormat;
    d->Details = MakeSlideshowDetails(input);
    d->Project.SlideshowLength = d->Details.LengthSeconds;
    if (d->Details.LengthSeconds > 0)
        d->Project.SlideshowSizeAsDVD = d->Details.SizeAsDVD;
    View().ShowSlideshowDetails(d->Details);
}

const TSlideshowDetails &TMainSession::SlideshowDetails() const
{
    return d->Details;
}

void TMainSession::UpdateMainCaption(const QString &text)
{
    const QString caption = MakeMainCaption(text, d->ProjectFileName, d->Project.Title);
    if (caption != d->MainCaption) {
        d->MainCaption = caption;
        View().SetMainCaption(caption);
    }
}

const QString &TMainSession::MainCaption() const
{
    return d->MainCaption;
}

void TMainSession::RestoreApplicationTitle()
{
    View().SetApplicationTitle(ApplicationTitle);
}

void TMainSession::ToggleEstimatedVCDSize()
{
    ShowEstimatedVCDSize = !ShowEstimatedVCDSize;
    UpdateSlideshowDetails();
}

QString TMainSession::FormatDuration(double seconds, bool longForm)
{
    return FormatDurationText(seconds, longForm);
}

QString TMainSession::FormatMinSec(int seconds)
{
    return vtl::FormatMinSec(seconds);
}

// ---- Open and save ----

bool TMainSession::PromptToSaveProject(bool alwaysAsk)
{
    if (IsAutoMode() || !d->ProjectChanged || (d->ProjectFileName.isEmpty() && GetFrameCount() == 0))
        return true;
    int answer = mrNone;
    if (AutoSaveProjects && !alwaysAsk && !d->ProjectFileName.isEmpty()) {
        answer = mrYes;
    } else {
        QString text = QStringLiteral("Your Slideshow project");
        if (!d->ProjectFileName.isEmpty())
            text += QStringLiteral(", ") + QFileInfo(d->ProjectFileName).fileName() + QStringLiteral(",");
        text += QStringLiteral(" has changed.  Do you want to save it?");
        answer = MessageDlg(text, TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel);
    }
    if (answer == mrYes)
        return SaveProject(false, false);
    // A box that was not answered counts as Cancel: nothing unsaved is given up.
    return answer == mrNo;
}

bool TMainSession::SelectProjectFile(QString &file)
{
    TFileDialogRequest request;
    request.Title = QStringLiteral("Select a Project");
    request.InitialFolder = d->Settings->FDefaultLoadProjectFolder.isEmpty()
                                ? GetFolder(18)
                                : d->Settings->FDefaultLoadProjectFolder;
    request.Filter = LoadFilter;
    if (!Dialogs().ExecuteOpenDialog(request, file) || file.isEmpty())
        return false;
    d->Settings->FDefaultLoadProjectFolder = IncludeTrailingSlash(QFileInfo(file).absolutePath());
    return true;
}

void TMainSession::LoadProjectFile(const QString &file, bool merge, bool fromSnapshot)
{
    if (!merge && !fromSnapshot && !PromptToSaveProject(false))
        return;
    AddToSlideshowLog(QStringLiteral("LoadProjectFile"), QStringLiteral("Start: ") + file);
    try {
        if (fromSnapshot) {
            LoadVTLProjectFile(QString(), false, true);
        } else {
            if (file.isEmpty() || !SafeFileExists(file))
                throw Exception(FileNotFound);
            const QString ext = QFileInfo(file).suffix();
            if (IsVtlProjectFile(file)) {
                LoadVTLProjectFile(file, merge, false);
            } else if (SameText(ext, QStringLiteral("csv"))) {
                ImportFrameListFromCSV(file, merge);
            } else if (FileMatchesExtList(file, QStringLiteral("*.ppt;*.pps;*.pptx"))) {
                Dialogs().ImportPresentation(*this, file, merge);
            } else if (SameText(ext, QStringLiteral("zvt"))) {
                Dialogs().ShowMultishow(*this, file);
                return;
            } else if (FileMatchesExtList(file, QStringLiteral("*.txt;*.fvt;*.bkmk;*.bkm;")) ||
                       SameText(ext, QStringLiteral("kvt"))) {
                ImportFrameListFromText(file, merge);
            } else {
                throw Exception(UnknownExt);
            }
        }
        if (!fromSnapshot)
            d->FrameList.SetSelected(-1, false);
        View().ClearCurrentFile();
        UpdateAllDisplay();
        if (!fromSnapshot) {
            const bool isProject = IsVtlProjectFile(file);
            if (merge) {
                if (!isProject)
                    d->ProjectFileName.clear();
                SetProjectHasChanged(true);
            } else if (!isProject) {
                SetProjectHasChanged(true);
            }
        }
        d->State.FShowFramePending = true;
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        AddToSlideshowLog(QStringLiteral("LoadProjectFile"), QStringLiteral("ERROR: ") + message);
        QString text;
        if (message == UnknownExt)
            text = QStringLiteral("The file, ") + file +
                   QStringLiteral(", could not be opened because it is an unknown file type.");
        else if (SafeFileExists(file))
            text = QStringLiteral("An error was encountered loading the file, ") + file +
                   QStringLiteral(":") + LineBreak2 + message;
        else
            text = QStringLiteral("The file, ") + file + QStringLiteral(", could not be found.");
        MessageDlg(text, TMsgDlgType::mtError, mbOK);
    }
}

void TMainSession::LoadVTLProjectFile(const QString &file, bool merge, bool fromSnapshot)
{
    const QString routine = QStringLiteral("LoadVTLProjectFile");
    AddToSlideshowLog(routine, QStringLiteral("Start: ") + file);
    bool relocated = false;
    bool asked = false;
    bool answeredNo = false;
    TBusy busy(View());

    QString altFolder;
    if (!file.isEmpty()) {
        const QFileInfo info(file);
        altFolder = IncludeTrailingSlash(info.absolutePath()) + info.completeBaseName() + QStringLiteral("/");
    }
    // Re-points a missing file to the folder named like the project, after asking once.
    auto relocate = [&](const QString &missing) {
        if (answeredNo || altFolder.isEmpty())
            return missing;
        const QString candidate = altFolder + QFileInfo(missing).fileName();
        if (!SafeFileExists(candidate))
            return missing;
        if (!asked) {
            asked = true;
            const int answer =
                MessageDlg(QStringLiteral("A file was not found: ") + LineBreak2 + missing + LineBreak2 +
                               QStringLiteral("Have you moved it to:") + LineBreak2 + altFolder,
                           TMsgDlgType::mtConfirmation, mbYes | mbNo);
            if (answer != mrYes) {
                answeredNo = true;
                return missing;
            }
        }
        relocated = true;
        AddToSlideshowLog(routine, QStringLiteral("Using alternate filename: %1").arg(candidate));
        return candidate;
    };

    std::unique_ptr<TMemIniFile> own;
    TCustomIniFile *ini = nullptr;
    if (fromSnapshot) {
        ini = &d->Undo->Store();
    } else {
        own = std::make_unique<TMemIniFile>(file);
        ini = own.get();
        // Anything without the sections every project has is refused before the open project is touched.
        if (!ini->SectionExists(SectionSettings) && !ini->SectionExists(SectionImages) &&
            !ini->SectionExists(SectionMeta))
            throw Exception(NotAProject);
    }
    const QString projectFile = fromSnapshot ? d->ProjectFileName : file;
    TVtlProjectContents contents;
    TVtlFrameRecords read;
    TVtlMultimediaLengthCache lengths;
    ReadVtlProject(*ini, projectFile, contents, read, fromSnapshot ? nullptr : &lengths);
    // The lengths the file remembers, taken over once the old project's caches are emptied.
    auto takeLengths = [&lengths](const QString &original, const QString &name) {
        const float audio = lengths.GetAudioLength(original);
        const float video = lengths.GetVideoLength(original);
        if (audio >= 0 || video >= 0)
            MultimediaLengthCache().SetLengths(CleanPath(name), lengths.GetVideoFrameCount(original), video,
                                               audio);
    };

    if (!merge)
        ResetFileListsAndCaches(QString());
    AddToSlideshowLog(routine, QStringLiteral("Image count: %1").arg(contents.Frames.size()));
    AddToSlideshowLog(routine, QStringLiteral("Music count: %1").arg(contents.Music.size()));

    bool missing = false;
    QHash<QString, QString> moved;
    QStringList frames = d->FrameList.Items();
    d->FrameRecords.DisableSorting();
    try {
        for (int i = 0; i < contents.Frames.size(); ++i) {
            const QString &original = contents.Frames.at(i);
            AddToSlideshowLog(routine, QStringLiteral("File %1: %2").arg(i).arg(original));
            QString name = original;
            if (!SafeFileExists(name)) {
                name = relocate(name);
                if (name != original)
                    moved.insert(original, name);
            }
            if (!missing && !FrameFileExists(name))
                missing = true;
            takeLengths(original, name);
            TVtlFileRecord record = read.GetFileRecord(original);
            record.FileName = name;
            d->FrameRecords.AddFileRecord(name, record);
            frames << name;
        }
    } catch (...) {
        d->FrameRecords.EnableSorting();
        throw;
    }
    d->FrameRecords.EnableSorting();
    d->FrameList.SetItems(frames);

    for (int i = 0; i < contents.Music.size(); ++i) {
        const QString &original = contents.Music.at(i);
        QString name = original;
        AddToSlideshowLog(routine, QStringLiteral("File %1: %2").arg(i).arg(name));
        if (!IsSilenceEntry(name) && !SafeFileExists(name))
            name = relocate(name);
        if (!IsSilenceEntry(name))
            takeLengths(original, name);
        if (!MusicFileExists(name))
            missing = true;
        d->MusicList << name;
        ClearMusicLength();
    }
    // Chapters follow their frames when these were found elsewhere.
    for (const QString &chapter : std::as_const(contents.Chapters))
        d->ChapterList << moved.value(chapter, chapter);

    if (!merge) {
        d->Project = contents.Project;
        if (d->Project.Title.isEmpty() && !projectFile.isEmpty())
            d->Project.Title = QFileInfo(projectFile).completeBaseName();
    }
    if (!fromSnapshot) {
        if (!merge)
            d->ProjectFileName = file;
        d->ProjectChanged = relocated;
        if (!merge)
            AddToRecentProjects(file);
        if (missing && AlwaysShowMissingFilesDlg)
            d->State.FMissingFilesPending = true;
    }
    AddToSlideshowLog(routine, QStringLiteral("End, count: %1").arg(GetFrameCount()));
}

bool TMainSession::SaveProject(bool saveAs, bool toSnapshot)
{
    // An undo snapshot leaves the changed flag alone: the edit it precedes may still be refused.
    QString current = d->ProjectFileName;
    const QString upper = UpperCase(current);
    if (upper.contains(QStringLiteral("/TEMP/EXPORT")) || upper.contains(QStringLiteral("\\TEMP\\EXPORT")) ||
        upper.startsWith(UpperCase(GetTempFolder() + QStringLiteral("EXPORT"))))
        current.clear();

    QString target = current;
    bool saveAsNew = false;
    if (!toSnapshot && (saveAs || current.isEmpty())) {
        TFileDialogRequest request;
        request.Filter = SaveFilter;
        request.FileName = current;
        if (current.isEmpty()) {
            const QString folder = IncludeTrailingSlash(GetDefaultSaveProjectFolder());
            if (SafeDirectoryExists(folder)) {
                request.InitialFolder = folder;
                request.FileName = folder + QStringLiteral("Vantelo Project") + QStringLiteral(".vtl");
            }
        }
        QString chosen;
        if (!Dialogs().ExecuteSaveDialog(request, chosen) || chosen.isEmpty())
            return false;
        static const QStringList filterExts = {QStringLiteral(".vtl"), QStringLiteral(".csv"),
                                               QStringLiteral(".fvt"), QStringLiteral(".txt")};
        const int filter = request.FilterIndex;
        const QString ext =
            filter >= 1 && filter <= filterExts.size() ? filterExts.at(filter - 1) : QStringLiteral(".vtl");
        target = ApplySaveExtension(chosen, ext);
        SetDefaultProjectFolder(IncludeTrailingSlash(QFileInfo(target).absolutePath()));
        saveAsNew = !current.isEmpty() && CleanPath(target) != CleanPath(current);
        if (QFileInfo::exists(target)) {
            // The old file is replaced by the atomic save, never deleted first.
            if (MessageDlg(QStringLiteral("The file, ") + target +
                               QStringLiteral(" already exists.  Are you sure you want to overwrite it?"),
                           TMsgDlgType::mtWarning, mbOK | mbCancel) != mrOk)
                return false;
        }
    }

    try {
        if (toSnapshot) {
            WriteProjectFile(QString(), true);
        } else if (IsVtlProjectFile(target)) {
            if (saveAsNew &&
                MessageDlg(QStringLiteral(
                               "You are saving your project to a new file.  Do you want to copy all of its "
                               "content?\r\n\r\nYes: I want another copy of my project\r\nNo: I only want "
                               "to rename the project file"),
                           TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes) {
                const QString folder = GetDefaultWorkFolder(target, true, d->Project.Title);
                if (folder.isEmpty())
                    throw Exception(QStringLiteral("Cannot create the project's folder"));
                CopyProjectFilesToFolder(folder);
            }
            WriteProjectFile(target, false);
            d->ProjectFileName = target;
            d->ProjectChanged = false;
        } else if (SameText(QFileInfo(target).suffix(), QStringLiteral("csv"))) {
            ExportFrameListToCSV(target);
        } else {
            QString text;
            for (const QString &frame : d->FrameList.Items())
                text += frame + QStringLiteral("\r\n");
            SaveTextOrRaise(target, text);
        }
    } catch (const std::exception &e) {
        if (!toSnapshot)
            MessageDlg(QStringLiteral("Error encountered saving the project file, ") + target +
                           QStringLiteral(" (") + QString::fromUtf8(e.what()) + QStringLiteral(").") +
                           LineBreak2 +
                           QStringLiteral(
                               "Please ensure that there is sufficient disk space on the selected drive."),
                       TMsgDlgType::mtWarning, mbOK);
        return false;
    }
    if (!toSnapshot)
        UpdateMainCaption();
    return true;
}

void TMainSession::WriteProjectFile(const QString &file, bool toSnapshot)
{
    const THideProgress hide(*this);
    View().CheckImageChanges();
    TVtlProjectContents contents;
    contents.Project = d->Project;
    contents.Frames = d->FrameList.Items();
    contents.Music = d->MusicList;
    contents.Chapters = d->ChapterList;
    if (toSnapshot) {
        WriteVtlProject(d->Undo->Store(), d->ProjectFileName, contents, d->FrameRecords, nullptr);
        return;
    }
    SaveVtlProjectFile(file, contents, d->FrameRecords, &MultimediaLengthCache());
    AddToRecentProjects(file);
}

void TMainSession::CopyProjectFilesToFolder(const QString &folder)
{
    const THideProgress hide(*this);
    TBusy busy(View());
    View().CheckImageChanges();
    const int frames = GetFrameCount();
    const int total = frames + static_cast<int>(d->MusicList.size());
    auto copyOne = [&](const QString &file, int position) {
        if (!SafeFileExists(file) || !ShouldCopyToWorkFolder(file, true))
            return file;
        if (!ShowCancellableProgress(position, total, 1005,
                                     QStringLiteral("Copying ") + QFileInfo(file).fileName(),
                                     QStringLiteral("Copying Project Files")))
            throw Exception(QStringLiteral("Saving aborted"));
        return CopyFileToWorkFolder(file, folder);
    };
    for (int i = 0; i < frames; ++i) {
        const QString file = GetFrameFilename(i);
        const QString copy = copyOne(file, i);
        if (copy != file)
            ReplaceFrameFile(i, copy);
    }
    for (int j = 0; j < d->MusicList.size(); ++j) {
        const QString file = d->MusicList.at(j);
        if (IsSilenceEntry(file))
            continue;
        const QString copy = copyOne(file, frames + j);
        if (copy != file)
            d->MusicList[j] = copy;
    }
}

QString TMainSession::CopyFileToWorkFolder(const QString &file, const QString &folder)
{
    const QString dir = IncludeTrailingSlash(folder);
    if (!ForceFolderExists(dir, false, false))
        throw Exception(QStringLiteral("Cannot create folder ") + dir);
    if (CleanPath(QFileInfo(file).absolutePath() + QStringLiteral("/")) == CleanPath(dir))
        return file;
    const QString target = GetUniqueFileName(dir + QFileInfo(file).fileName(), QStringLiteral(" "));
    if (!CopyFileVerified(file, target, true))
        throw Exception(QStringLiteral("Cannot copy file ") + file);
    return target;
}

void TMainSession::ReplaceFrameFile(int index, const QString &newFile)
{
    if (newFile.isEmpty())
        return;
    const QString old = GetFrameFilename(index);
    if (old.isEmpty())
        return;
    d->FrameList.SetItem(index, newFile);
    d->FrameRecords.CopyFrameValues(old, newFile);
    for (QString &chapter : d->ChapterList) {
        if (chapter == old)
            chapter = newFile;
    }
}

void TMainSession::RelocateProjectFile(const QString &oldFile, const QString &newFile)
{
    const int index = IndexOfFrame(oldFile);
    if (index >= 0)
        ReplaceFrameFile(index, newFile);
}

void TMainSession::ReplaceCurrentFrameFile(const QString &newFile)
{
    ReplaceFrameFile(GetCurrentFrameIndex(), newFile);
    d->State.FCurrentFile = newFile;
}

void TMainSession::AddToRecentDocs(const QString &file)
{
    // The desktop's recently used list is kept by the desktop itself; nothing to hand over.
    (void)file;
}

void TMainSession::AddToRecentProjects(const QString &file)
{
    if (file.isEmpty() || file.contains(QStringLiteral("/Temp/"), Qt::CaseInsensitive) ||
        CleanPath(file).startsWith(CleanPath(GetTempFolder())))
        return;
    const int at = d->RecentProjects.indexOf(file);
    if (at >= 0)
        d->RecentProjects.removeAt(at);
    // Not cut here: only the first ten are saved and read back.
    d->RecentProjects.prepend(file);
    AddToRecentDocs(file);
    View().RebuildRecentProjectsMenu();
}

void TMainSession::LoadRecentProjects(const QString &key, const QString &section)
{
    d->RecentProjects.clear();
    TRegistry reg(KEY_READ);
    if (!reg.OpenKeyReadOnly(key + QStringLiteral("\\") + section))
        return;
    for (int n = 1; n <= 10; ++n) {
        const QString name = QStringLiteral("MRU%1").arg(n);
        if (reg.ValueExists(name)) {
            const QString value = reg.ReadString(name);
            if (!value.isEmpty())
                d->RecentProjects << value;
        }
    }
    for (int i = d->RecentProjects.size() - 1; i >= 0; --i) {
        if (!SafeFileExists(d->RecentProjects.at(i)))
            d->RecentProjects.removeAt(i);
    }
    View().RebuildRecentProjectsMenu();
}

void TMainSession::SaveRecentProjects(const QString &key, const QString &section)
{
    TRegistry reg;
    if (!reg.OpenKey(key + QStringLiteral("\\") + section, true))
        return;
    for (int n = 1; n <= 10; ++n) {
        const QString name = QStringLiteral("MRU%1").arg(n);
        if (d->RecentProjects.size() >= n)
            reg.WriteString(name, d->RecentProjects.at(n - 1));
        else if (reg.ValueExists(name))
            reg.DeleteValue(name);
    }
}

void TMainSession::ResetFileListsAndCaches(const QString &title)
{
    d->FrameList.Clear();
    d->FrameRecords.Clear();
    MultimediaLengthCache().Clear();
    FileInformationCache().Clear();
    FrameStartTimesCache().Clear();
    d->MusicList.clear();
    d->ChapterList.clear();
    d->Undo->Clear(true);
    UpdateUndoAction();
    d->StretchedTimes.clear();
    d->StretchedMusic.clear();
    d->Project.Title = title;
    d->Project.WorkFolder.clear();
}

void TMainSession::AppendFrame(const QString &file, const TVtlFileRecord &record)
{
    d->FrameList.Add(file);
    FrameStartTimesCache().Clear();
    TVtlFileRecord r = record;
    r.FileName = file;
    d->FrameRecords.AddFileRecord(file, r);
}

// ---- New project and change tracking ----

void TMainSession::PromptToCreateNewProject()
{
    AddToSlideshowLog(QStringLiteral("PromptToCreateNewProject"), QStringLiteral("Start"));
    View().ShowNoFramesHint(false);
    int result = mrNone;
    try {
        result = Dialogs().ShowNewProjectWizard(*this);
    } catch (...) {
        UpdateAllDisplay();
        GoToFrame(0);
        throw;
    }
    UpdateAllDisplay();
    GoToFrame(0);
    View().ShowCurrentFrame(true, false);
    if (result == mrYes && SaveProject(false, false)) {
        TBurnAction &burn = d->Parts.BurnAction ? *d->Parts.BurnAction : d->DefaultBurn;
        burn.Execute(*this);
    }
    AddToSlideshowLog(QStringLiteral("PromptToCreateNewProject"), QStringLiteral("End"));
}

void TMainSession::CloseProject()
{
    if (!PromptToSaveProject(true))
        return;
    d->ProjectChanged = false;
    ResetProjectToBlank(QString(), false, QString());
    if (!IsAutoMode())
        Dialogs().ShowStartUpDialog(*this);
    d->State.FStartupFileHandled = true;
    if (GetFrameCount() == 0)
        UpdateSlideshowDetails();
}

void TMainSession::ResetProjectToBlank(const QString &fileName, bool makeUnique, const QString &title)
{
    const QString routine = QStringLiteral("ResetProjectToBlank");
    AddToSlideshowLog(routine, QStringLiteral("Start (") + fileName + QStringLiteral(")"));
    if (!PromptToSaveProject(false))
        return;
    SetProjectHasChanged(true);
    ResetFileListsAndCaches(QString());
    d->ProjectFileName =
        makeUnique && !fileName.isEmpty() ? GetUniqueFileName(fileName, QStringLiteral(" ")) : fileName;
    AddToSlideshowLog(routine, QStringLiteral("FProjectFilename = ") + d->ProjectFileName);
    d->Project.Title = title;

    TVtlProject &p = d->Project;
    try {
        TRegistry reg(KEY_READ);
        if (reg.OpenKeyReadOnly(VtlRegistryKey)) {
            auto read = [&reg](const QString &name) {
                return reg.ValueExists(name) ? reg.ReadString(name) : QString();
            };
            const QString motion = read(QStringLiteral("DefaultMotionEffectsSelection"));
            if (!motion.isEmpty())
                p.MotionEffects = motion;
            if (p.Transitions.isEmpty() && ModelServices().DefaultTransitions)
                p.Transitions = ModelServices().DefaultTransitions();
            const QString transitions = read(QStringLiteral("DefaultTransitionSelection"));
            if (!transitions.isEmpty()) {
                p.Transitions = transitions;
                p.TransitionDuration = StrToIntDef(read(QStringLiteral("DefaultTransitionDuration")), 1);
                p.SlideshowFadeInOut = static_cast<std::uint8_t>(
                    StrToIntDef(read(QStringLiteral("DefaultSlideshowFadeInOut")), 3));
                p.FadeInOutDuration = StrToIntDef(read(QStringLiteral("DefaultFadeInOutDuration")), 1);
                const QString wordText = read(QStringLiteral("WordTransitionText"));
                p.WordTransitionText = wordText.isEmpty() ? DefaultWordTransitionText : wordText;
                const QString wordFont = read(QStringLiteral("WordTransitionFont"));
                p.WordTransitionFont = wordFont.isEmpty() ? DefaultWordTransitionFont : wordFont;
                p.WordTransitionStyle = TextToFontStyle(read(QStringLiteral("WordTransitionStyle")), true);
                p.AllowAlternativeTransitions =
                    TextToBoolDef(read(QStringLiteral("AllowAlternativeTransitions")), false);
            }
            const QString musicList = GetFolder(4) + QStringLiteral("DefaultMusicList.kdt");
            if (SafeFileExists(musicList)) {
                d->MusicList.clear();
                for (const QString &line : LoadListFile(musicList)) {
                    if (!line.isEmpty() && MusicFileExists(line))
                        d->MusicList << line;
                }
                ClearMusicLength();
            }
            int number = 0;
            if (TryStrToInt(read(QStringLiteral("DefaultFrameCaptionType")), number))
                p.FrameCaptions.CaptionType = number;
            const QString custom = read(QStringLiteral("DefaultFrameCaptionCustomText"));
            if (!custom.isEmpty())
                p.FrameCaptions.CaptionCustomText = custom;
            if (TryStrToInt(read(QStringLiteral("DefaultFrameCaptionPosition")), number))
                p.FrameCaptions.CaptionPosition = number;
            const QString bgFile = read(QStringLiteral("DefaultBackgroundFilename"));
            TColor endColor = p.Background.BGColor2;
            TColor beginColor = p.Background.BGColor;
            TryStringToColor(read(QStringLiteral("DefaultBackgroundEndColor")), endColor);
            TryStringToColor(read(QStringLiteral("DefaultBackgroundBeginColor")), beginColor);
            if (!bgFile.isEmpty() || !read(QStringLiteral("DefaultBackgroundBeginColor")).isEmpty())
                p.Background = MakeBackground(beginColor, endColor, bgFile);
        }
    } catch (const std::exception &) {
        // Defaults that cannot be read leave the values read so far.
    }
    AddToSlideshowLog(routine, QStringLiteral("Check background music"));
    SetDefaultMusicIfNone();
    View().ClearCurrentFile();
    UpdateAllDisplay();
    AddToSlideshowLog(routine, QStringLiteral("End"));
}

void TMainSession::UpdateAllDisplay()
{
    AddToSlideshowLog(QStringLiteral("UpdateAllDisplay"), QStringLiteral("Start"));
    TBusy busy(View());
    View().UpdateThumbGrid();
    View().DoSelectStatus();
    SetSlideshowTimesHaveChanged();
    View().UpdateBGMusicDisplay();
    View().UpdateDisplayToMatchCurrentProjectSettings();
    UpdateMainCaption();
    AddToSlideshowLog(QStringLiteral("UpdateAllDisplay"), QStringLiteral("End"));
}

void TMainSession::SetProjectHasChanged(bool alsoTimes)
{
    if (d->State.FLoadingFrameControls)
        return;
    d->ProjectChanged = true;
    if (alsoTimes)
        SetSlideshowTimesHaveChanged();
}

void TMainSession::SetSlideshowTimesHaveChanged()
{
    d->State.FDetailsNeedUpdate = true;
    d->State.FStretchedLengthText.clear();
    FrameStartTimesCache().Clear();
}

QString TMainSession::GetSlideshowTitle() const
{
    if (!d->Project.Title.isEmpty())
        return d->Project.Title;
    const QString name = QFileInfo(d->ProjectFileName).completeBaseName();
    return name.isEmpty() ? DefaultProjectTitle : name;
}

void TMainSession::SetSlideshowTitle(const QString &title)
{
    d->Project.Title = title;
}

void TMainSession::SetDefaultProjectFolder(const QString &folder)
{
    d->Settings->FDefaultLoadProjectFolder = folder;
    d->Settings->FDefaultSaveProjectFolder = folder;
}

QString TMainSession::GetDefaultLoadProjectFolder()
{
    const QString &folder = d->Settings->FDefaultLoadProjectFolder;
    return folder.isEmpty() ? GetFolder(18) : folder;
}

QString TMainSession::GetDefaultSaveProjectFolder()
{
    const QString &folder = d->Settings->FDefaultSaveProjectFolder;
    return folder.isEmpty() ? GetFolder(18) : folder;
}

void TMainSession::SaveUndo(const QString &description)
{
    d->Undo->SaveUndo(description);
}

void TMainSession::SaveUndoState()
{
    if (!SaveProject(false, true))
        throw Exception(QStringLiteral("Undo Save Error"));
}

void TMainSession::RestoreUndoState()
{
    StorePosition();
    LoadProjectFile(QString(), false, true);
    readposition();
    View().RepaintThumbGrid();
}

void TMainSession::UpdateUndoAction()
{
    View().UpdateUndoAction(d->Undo->CanUndo(), d->Undo->GetUndoCaption());
}

// ---- CSV and text lists ----

void TMainSession::ExportFrameListToCSV(const QString &fileName)
{
    TBusy busy(View());
    View().CheckImageChanges();
    QString text = CsvRecord(CsvHeaderFields) + QStringLiteral("\r\n");
    const int count = GetFrameCount();
    for (int i = 0; i < count; ++i) {
        const QString file = GetFrameFilename(i);
        TVtlFileRecord record = d->FrameRecords.GetFileRecord(file);
        record.FileName = file;
        const bool video = IsSupportedVideoFile(file);
        const int seconds = video ? static_cast<int>(Round(GetMediaVideoLength(file, true))) : 0;
        text += CsvRecord(FrameCsvFields(record, video, seconds)) + QStringLiteral("\r\n");
    }
    for (const QString &music : std::as_const(d->MusicList)) {
        const int seconds = static_cast<int>(Round(std::max(0.0f, GetMediaAudioLength(music, true))));
        text += CsvRecord(MusicCsvFields(music, seconds)) + QStringLiteral("\r\n");
    }
    SaveTextOrRaise(fileName, text);
}

void TMainSession::ImportFrameListFromCSV(const QString &fileName, bool append)
{
    TBusy busy(View());
    // Read whole before the open project is emptied: a file that cannot be read changes nothing.
    const QList<QStringList> rows = ParseCsv(ReadFileText(fileName));
    if (!append)
        ResetFileListsAndCaches(QFileInfo(fileName).completeBaseName());
    bool missing = false;
    bool first = true;
    for (const QStringList &fields : rows) {
        const bool isFirst = first;
        first = false;
        if (fields.isEmpty() || fields.at(0).isEmpty())
            continue;
        const QString file = fields.at(0);
        if (isFirst && QFileInfo(file).suffix().size() < 1)
            continue;
        if (IsAudioFile(file)) {
            d->MusicList << file;
            ClearMusicLength();
            if (!MusicFileExists(file))
                missing = true;
            continue;
        }
        TVtlFileRecord record = FrameRecordFromCsv(fields);
        AppendFrame(file, record);
        if (!FrameFileExists(file))
            missing = true;
    }
    SetDefaultMusicIfNone();
    d->ProjectChanged = false;
    if (missing && AlwaysShowMissingFilesDlg)
        d->State.FMissingFilesPending = true;
}

void TMainSession::ImportFrameListFromText(const QString &fileName, bool append)
{
    const QStringList lines = LoadListFile(fileName);
    if (!append)
        ResetFileListsAndCaches(QFileInfo(fileName).completeBaseName());
    for (const QString &line : lines) {
        const TTextListEntry entry = ParseTextListLine(line);
        if (entry.File.isEmpty())
            continue;
        if (IsAudioFile(entry.File)) {
            QString file = entry.File;
            if (ConvertMusicFileIfNeeded(file, QString()))
                d->MusicList << file;
            ClearMusicLength();
            continue;
        }
        d->FrameList.Add(entry.File);
        if (entry.HasCaption)
            d->FrameRecords.SetCaption(entry.File, entry.Caption);
    }
    SetDefaultMusicIfNone();
}

// ---- Music and work folder ----

bool TMainSession::ConvertMusicFileIfNeeded(QString &file, const QString &target)
{
    if (!MusicNeedsConversion(file, ConvertWAVtoMP3))
        return true;
    QString out = target;
    if (out.isEmpty()) {
        const bool mp3 =
            AdvancedOptions.AudioConversionFormat_IsMP3 || FileHasExt(file, QStringLiteral(".wav"));
        out = GetUniqueFileName(GetWorkFolder(true) + QFileInfo(file).completeBaseName() +
                                    (mp3 ? QStringLiteral(".mp3") : QStringLiteral(".wav")),
                                QStringLiteral(" "));
    }
    const bool ok = ConvertAudioFileForOutput(file, out, [this](int percent) {
        if (percent == 999) {
            HideProgress();
            return;
        }
        ShowProgress(std::min(percent, 100), 100, true, 1000,
                     QStringLiteral("Converting your Audio file for compatibility..."),
                     QStringLiteral("Converting Audio File"));
    });
    HideProgress();
    if (ok)
        file = out;
    return ok;
}

bool TMainSession::MusicFileExists(const QString &file)
{
    return IsSilenceEntry(file) || SafeFileExists(file);
}

void TMainSession::SetDefaultMusicIfNone()
{
    if (!d->MusicList.isEmpty())
        return;
    const QString music = GetDefaultBackgroundMusicFile();
    if (music.isEmpty())
        return;
    d->MusicList << music;
    d->Project.BackgroundMusicLength = 8;
}

void TMainSession::ClearMusicLength()
{
    d->Project.BackgroundMusicLength = 0;
}

QString TMainSession::GetWorkFolder(bool create)
{
    return GetProjectWorkFolder(d->Project, d->ProjectFileName, create);
}

bool TMainSession::ShouldCopyToWorkFolder(const QString &file, bool whenInWorkFolder)
{
    if (IsInWorkFolder(file, GetWorkFolder(false)))
        return whenInWorkFolder;
    if (IsRemovableOrCDDrive(file))
        return SourceFileCopying.Removable;
    if (IsSupportedVideoFile(file))
        return SourceFileCopying.Videos;
    if (IsAudioFile(file))
        return SourceFileCopying.Music;
    if (IsTitlePageFile(file))
        return true;
    return SourceFileCopying.Images;
}

void TMainSession::DeleteWorkFile(const QString &file)
{
    if (AdvancedOptions.DeleteRemovedProjectFiles && !file.isEmpty() &&
        IsInWorkFolder(file, GetWorkFolder(false)))
        DeleteFileIfExists(file);
}

QString TMainSession::GetProjectBaseName() const
{
    return QFileInfo(d->ProjectFileName).completeBaseName();
}

bool TMainSession::ProjectContainsFile(const QString &file)
{
    if (IndexOfFrame(file) >= 0)
        return true;
    const QString base = QFileInfo(file).completeBaseName();
    const std::int64_t size = GetFileSizeBytes(file);
    if (size <= 0)
        return false;
    const int count = std::min(GetFrameCount(), 2000);
    for (int i = 0; i < count; ++i) {
        const QString frame = GetFrameFilename(i);
        if (QFileInfo(frame).fileName().startsWith(base) && GetFileSizeBytes(frame) == size)
            return true;
    }
    return false;
}

int TMainSession::FindFrameByText(const QString &text)
{
    TBusy busy(View());
    const int count = GetFrameCount();
    for (int i = 0; i < count; ++i) {
        if (QFileInfo(GetFrameFilename(i)).fileName().contains(text, Qt::CaseInsensitive))
            return i;
    }
    for (int i = 0; i < count; ++i) {
        if (d->FrameRecords.GetCaption(GetFrameFilename(i)).contains(text, Qt::CaseInsensitive))
            return i;
    }
    if (text.size() >= 7)
        return -1;
    const int number = StrToIntDef(Trim(text), -1);
    return number <= count - 1 ? number : -1;
}

bool TMainSession::IsWordTransition(int type)
{
    return vtl::IsWordTransitionType(type);
}

bool TMainSession::TransitionHasAlternative(int type)
{
    return vtl::TransitionTypeHasAlternative(type);
}

} // namespace vtl
