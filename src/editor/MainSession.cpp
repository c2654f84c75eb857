#include "editor/MainSession.h"

#include "editor/CleanUp.h"
#include "editor/DetailsColumns.h"
#include "editor/MailAndHelp.h"
#include "editor/MainMusic.h"
#include "editor/MainServices.h"
#include "editor/MainTools.h"
#include "editor/PresentationImport.h"
#include "editor/SessionFolders.h"
#include "editor/SessionRoutines.h"
#include "editor/StartTimes.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "model/ProjectCaches.h"
#include "model/UndoWithIni.h"
#include "output/MediaFacts.h"
#include "output/OutputFormats.h"
#include "output/OutputServicesHost.h"
#include "platform/Contract.h"
#include "platform/Dialogs.h"
#include "platform/ScreenFacts.h"
#include "render/IEFunctions.h"
#include "render/MotionEffectGlobals.h"
#include "utility/FileRoutine.h"
#include "utility/ImageRoutine.h"
#include "utility/Rounding.h"
#include "utility/Routine.h"
#include "utility/ThumbnailLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <ctime>

namespace vtl {

// Types the private part holds: a named namespace, not the anonymous one, since a member of a class
// with external linkage must not use a type of the anonymous namespace where sources are compiled
// together (unity build); inline, so the code names them unqualified.
inline namespace main_session {

// What the output code asks of the program, answered by the open session: media lengths from the
// multimedia length cache that project files fill, logs and the main caption through the session.
class TSessionOutputServices : public TOutputServicesHost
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
    void UpdateMainCaption(const QString &text) override { FSession.Details().UpdateMainCaption(text); }
    bool AdjustDVDResolutionForTVPixels() const override
    {
        return AppSettings().AdvancedOptions.AdjustDVDResolutionForTVPixels;
    }
    bool TruncateMusicListWhenStretching() const override
    {
        return AppSettings().VideoOutputOptions.TruncateMusicListWhenStretching;
    }

private:
    TMainSession &FSession;
};

// The answers the model asks of the layers above it: the projects folder, the effect tables' default
// transitions (the user's stored selection when it is whole) and the image types the image layer reads.
// What a program or a test installed before stays.
void InstallModelServices()
{
    TVtlModelServices services = ModelServices();
    if (!services.DefaultSlideshowFolder)
        services.DefaultSlideshowFolder = [] { return TSessionFolders::GetProjectsFolder(); };
    if (!services.DefaultTransitions)
        services.DefaultTransitions = [] {
            return GetAllowedTransitions(AppSettings().CurrentTransitionSelection);
        };
    if (!services.ImageFileExtensions)
        services.ImageFileExtensions = [] { return GetImageFileExtensions(true, true); };
    SetModelServices(services);
}

} // namespace main_session

// ---- Stand-ins ----

bool TMainSessionDialogsHost::ExecuteOpenDialog(TFileDialogRequest &request, QString &file)
{
    (void)request;
    file.clear();
    return false;
}

bool TMainSessionDialogsHost::ExecuteSaveDialog(TFileDialogRequest &request, QString &file)
{
    (void)request;
    file.clear();
    return false;
}

int TMainSessionDialogsHost::ShowNewProjectWizard(TMainSession &session)
{
    // Without the wizard a new project is a blank one.
    session.Files().ResetProjectToBlank(QString(), false, QString());
    return mrCancel;
}

void TMainSessionDialogsHost::ImportPresentation(TMainSession &session, const QString &file, bool merge)
{
    const auto hourglass = CreateImageHourglass();
    QSize box = session.Folders().GetPowerPointFrameSize(CurrentScreenFacts());
    if (box.width() < 100 || box.height() < 100)
        box = QSize(1024, 768); // no screen: the presentation program's own default box
    ImportPresentationFile(
        session, file, merge,
        PresentationPictureBox(box, AppSettings().AdvancedOptions.PowerPointFrameCreateAsEMF
                                        ? TPresentationQuality::Highest
                                        : TPresentationQuality::Standard));
}

void TBurnActionStandIn::Execute(TMainSession &session)
{
    session.AddToSlideshowLog(QStringLiteral("actBurnDiskExecute"), BurnWizardMissingText);
    session.View().Ask(BurnWizardMissingText, TMsgDlgType::mtInformation, mbOK);
}

std::uint64_t TSessionClock::TickCount()
{
    // Counted from the system's start (suspended time included), so the logs of several runs line up.
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return 0;
    return static_cast<std::uint64_t>(now.tv_sec) * 1000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000000;
}

// ---- The session ----

struct TMainSession::TPrivate
{
    TPrivate(TMainSession &session, const TMainSessionParts &parts)
        : Parts(parts)
        , CommandLine(ParseCommandLine(parts.Parameters))
        , Files(session)
        , Folders(session)
        , Progress(session)
        , StartUp(session)
        , StartTimes(session)
        , Details(session)
    {}

    TMainSessionParts Parts;
    TCommandLine CommandLine;
    TMainSessionHost NoView;
    TMainSessionDialogsHost DefaultDialogs;
    TBurnActionStandIn DefaultBurn;
    TSessionClock DefaultClock;

    TMainSessionState State;
    TThumbnailItemList FrameList;
    TVtlFrameRecords FrameRecords;
    TVtlProject Project;
    QStringList MusicList;
    QStringList ChapterList;
    QStringList StretchedTimes;
    QStringList StretchedMusic;
    int StoredPosition = 0;
    std::function<void(const QString &, const QString &)> LogSink;
    // The frame table's key of each frame, in list order, and of each item of the list by its
    // identity, as last seen.
    QStringList FrameKeys;
    QHash<quint64, QString> KeyOfItem;
    std::unique_ptr<TUndoWithIni> Undo;
    std::unique_ptr<TMainSettings> Settings;
    std::unique_ptr<TSessionOutputServices> OutputServices;
    std::unique_ptr<TMainMusic> Music;

    TProjectFiles Files;
    TSessionFolders Folders;
    TSessionProgress Progress;
    TSessionStartUp StartUp;
    TStartTimes StartTimes;
    TSessionDetails Details;

    // After a change of the frame list: the keys worked out again, and where a frame's occurrence
    // among the frames of its file changed (a frame of the same file added, removed or moved before
    // it), its settings moved to its new key; the settings of repeated frames no longer there go.
    void SyncFrameKeys()
    {
        TFrameKeyCounter counter;
        QStringList keys;
        QHash<quint64, QString> keyOfItem;
        const int count = FrameList.Count();
        keys.reserve(count);
        keyOfItem.reserve(count);
        bool repeats = false;
        for (int i = 0; i < count; ++i) {
            const QString key = counter.Next(FrameList.Item(i));
            repeats = repeats || IsRepeatedFrameKey(key);
            keys << key;
            keyOfItem.insert(FrameList.ItemId(i), key);
        }
        const bool hadRepeats = std::any_of(FrameKeys.cbegin(), FrameKeys.cend(), IsRepeatedFrameKey);
        if (repeats || hadRepeats) {
            QList<TVtlFrameRecords::TKeyMove> moves;
            for (auto it = keyOfItem.cbegin(); it != keyOfItem.cend(); ++it) {
                const QString old = KeyOfItem.value(it.key());
                // A new file for the frame (SetItem) is the caller's to carry over.
                if (!old.isEmpty() && old != it.value() && FrameKeyFile(old) == FrameKeyFile(it.value()))
                    moves << TVtlFrameRecords::TKeyMove{old, it.value()};
            }
            const QSet<QString> held(keys.cbegin(), keys.cend());
            QStringList dropped;
            for (const QString &old : std::as_const(FrameKeys))
                if (IsRepeatedFrameKey(old) && !held.contains(old))
                    dropped << old;
            FrameRecords.RekeyFrames(moves, dropped);
        }
        FrameKeys = std::move(keys);
        KeyOfItem = std::move(keyOfItem);
    }
};

TMainSession::TMainSession(const TMainSessionParts &parts, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<TPrivate>(*this, parts))
{
    // The start-time cache is keyed by position and file: times of an earlier project must not count.
    FrameStartTimesCache().Clear();
    // First among the list's listeners, so that the others meet the keys of the list as it is.
    connect(&d->FrameList, &TThumbnailItemList::Changed, this, [this] { d->SyncFrameKeys(); });

    InstallModelServices();

    TMainSettingsHooks hooks;
    hooks.IsSafeMode = [this] { return d->StartUp.IsSafeMode(); };
    hooks.IsFullScreen = [this] { return d->State.FFullScreen; };
    hooks.HideSplash = [this] { Dialogs().HideSplash(); };
    hooks.ShowWarning = [this](const QString &text) { View().Ask(text, TMsgDlgType::mtWarning, mbOK); };
    hooks.Screens = [] { return CurrentScreenFacts(); };
    hooks.DeleteWorkFiles = [] { DeleteWorkFiles(); };
    hooks.OpenMakerWebSite = [this] {
        if (!DesktopLauncher().OpenUrl(QUrl(WebPageAddress(TWebPage::Site))))
            View().Ask(QStringLiteral("Error encountered launching your web browser"), TMsgDlgType::mtWarning,
                       mbOK);
    };
    hooks.LoadRecentProjects = [this](const QString &key, const QString &section) {
        d->Files.LoadRecentProjects(key, section);
    };
    hooks.SaveRecentProjects = [this](const QString &key, const QString &section) {
        d->Files.SaveRecentProjects(key, section);
    };
    // The column layout lives beside the program's other lists in its data folder.
    const auto columnLayoutFile = [this] {
        return d->Folders.GetFolder(TFolderKind::AppData) + QStringLiteral("ColumnLayout.kdt");
    };
    hooks.LoadColumnLayout = [this, columnLayoutFile] {
        d->Settings->ColumnLayout = LoadColumnLayoutFile(columnLayoutFile());
    };
    hooks.SaveColumnLayout = [this, columnLayoutFile] {
        if (!d->Settings->ColumnLayout.isEmpty())
            (void)SaveColumnLayoutFile(columnLayoutFile(), d->Settings->ColumnLayout);
    };
    d->Settings = std::make_unique<TMainSettings>(d->Project, hooks);

    try {
        SetDefaultProjectSettings(d->Project);
        if (d->MusicList.isEmpty()) {
            const QString music = d->Folders.GetDefaultBackgroundMusicFile();
            if (!music.isEmpty())
                d->MusicList << music;
        }
        // Made now: the data folder is where the defaults and lists are looked for.
        (void)d->Folders.GetFolder(TFolderKind::AppData);
    } catch (const std::exception &e) {
        View().Ask(QStringLiteral("Start up error: ") + QString::fromUtf8(e.what()), TMsgDlgType::mtError,
                   mbOK);
    }

    d->OutputServices = std::make_unique<TSessionOutputServices>(*this);
    SetOutputServices(d->OutputServices.get());

    d->Undo = std::make_unique<TUndoWithIni>([this](TUndoWithIni &) { d->Files.SaveUndoState(); },
                                             [this](TUndoWithIni &) { d->Files.RestoreUndoState(); },
                                             [this](TUndoWithIni &) { d->Files.UpdateUndoAction(); });
}

TMainSession::~TMainSession()
{
    if (&OutputServices() == d->OutputServices.get())
        SetOutputServices(nullptr);
}

TMainSessionHost &TMainSession::View()
{
    return d->Parts.View ? *d->Parts.View : d->NoView;
}

TMainSessionDialogsHost &TMainSession::Dialogs()
{
    return d->Parts.Dialogs ? *d->Parts.Dialogs : d->DefaultDialogs;
}

void TMainSession::SetView(TMainSessionHost *view)
{
    d->Parts.View = view;
}

void TMainSession::SetDialogs(TMainSessionDialogsHost *dialogs)
{
    d->Parts.Dialogs = dialogs;
}

void TMainSession::SetBurnAction(TBurnAction *action)
{
    d->Parts.BurnAction = action;
}

TBurnAction &TMainSession::BurnAction()
{
    return d->Parts.BurnAction ? *d->Parts.BurnAction : d->DefaultBurn;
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

TProjectFiles &TMainSession::Files()
{
    return d->Files;
}

const TProjectFiles &TMainSession::Files() const
{
    return d->Files;
}

TSessionFolders &TMainSession::Folders()
{
    return d->Folders;
}

TSessionProgress &TMainSession::Progress()
{
    return d->Progress;
}

TSessionStartUp &TMainSession::StartUp()
{
    return d->StartUp;
}

const TSessionStartUp &TMainSession::StartUp() const
{
    return d->StartUp;
}

TStartTimes &TMainSession::StartTimes()
{
    return d->StartTimes;
}

TSessionDetails &TMainSession::Details()
{
    return d->Details;
}

const TSessionDetails &TMainSession::Details() const
{
    return d->Details;
}

bool TMainSession::event(QEvent *event)
{
    const std::optional<TMainMessage> type = MainMessageOf(event->type());
    if (!type)
        return QObject::event(event);
    if (!d->StartUp.HandleMessage(*type)) {
        const auto *message = dynamic_cast<const TSessionMessage *>(event);
        View().HandleMessage(*type, message ? message->Word : 0);
    }
    return true;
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
    d->StoredPosition = GetCurrentFrameIndex();
}

void TMainSession::readposition()
{
    const int count = d->FrameList.Count();
    if (count > 0)
        SelectFrame(std::clamp(d->StoredPosition, 0, count - 1));
}

// ---- Services for other parts ----

void TMainSession::SetSlideshowLogSink(std::function<void(const QString &, const QString &)> sink)
{
    d->LogSink = std::move(sink);
}

void TMainSession::AddToSlideshowLog(const QString &routine, const QString &text)
{
    if (d->LogSink) {
        d->LogSink(routine, text);
        return;
    }
    if (!AppSettings().LoggingSettings.AdvancedDebugLogging && !d->CommandLine.Debug)
        return;
    const std::uint64_t seconds = (Clock().TickCount() / 1000) % 10000;
    AppendToLogFile(GetLogFileName(AppSettings().LoggingSettings, 5),
                    QString::number(seconds) + QStringLiteral(" [") + routine + QStringLiteral("] ") + text,
                    false, QString(), QString(), 3);
}

QString TMainSession::GetFrameFilename(int index) const
{
    return d->FrameList.Item(index);
}

QString TMainSession::GetFrameKey(int index) const
{
    if (index < 0 || index >= d->FrameList.Count())
        return QString();
    // The keys follow every change of the list; the file is the key of its first frame.
    VTL_CHECK(d->FrameKeys.size() == d->FrameList.Count(), return d->FrameList.Item(index));
    return d->FrameKeys.at(index);
}

QString TMainSession::GetCurrentFrameKey() const
{
    return GetFrameKey(GetCurrentFrameIndex());
}

QString TMainSession::GetFrameKeyFor(int index, const QString &file) const
{
    return d->FrameList.Item(index) == file && !file.isEmpty() ? GetFrameKey(index) : file;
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
    return d->StartTimes.UsingStretchedTimes() ? d->StretchedMusic : d->MusicList;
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
    return d->Details.ImageCount() > 0;
}

bool TMainSession::HasVideos() const
{
    return d->Details.VideoCount() > 0;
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

// ---- Frame timing ----

// ---- Details and caption ----

// ---- Open and save ----

// ---- New project and change tracking ----

// ---- CSV and text lists ----

// ---- Music and work folder ----

int TMainSession::FindFrameByText(const QString &text)
{
    TBusyCursor busy(View());
    const int count = GetFrameCount();
    for (int i = 0; i < count; ++i) {
        if (QFileInfo(GetFrameFilename(i)).fileName().contains(text, Qt::CaseInsensitive))
            return i;
    }
    for (int i = 0; i < count; ++i) {
        if (d->FrameRecords.GetCaption(GetFrameKey(i)).contains(text, Qt::CaseInsensitive))
            return i;
    }
    if (text.size() >= 7)
        return -1;
    // A number is the frame's 1-based number, as every frame list shows it.
    const int number = StrToIntDef(Trim(text), 0);
    return number >= 1 && number <= count ? number - 1 : -1;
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
