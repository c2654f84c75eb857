// The main window's session without the window: the open project (frame list, frame table, project
// record, music and chapter lists, undo), change tracking, the folder map, progress, frame start times
// and retiming, the slideshow details, open and save, new project, the CSV and text lists, the start-up
// road from the command line and the idle chain.
//
// The window (TfrmMain) owns one session and forwards to it. The session reaches the window only
// through TMainSessionView, and the later dialogs, the burn action and the clock through their own
// interfaces, so that tests run it headless with fakes. The private window messages are posted to the
// session as QEvents of the same numbers; those the session does not handle itself go to the view.
#pragma once

#include <QEvent>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "editor/CommandLine.h"
#include "editor/MainMessage.h"
#include "editor/SlideshowDetails.h"
#include "model/ProjectTypes.h"

namespace vtl {

class TMainMusic;
class TMainSession;
class TMainSettings;
class TMemIniFile;
class TCustomIniFile;
class TThumbnailItemList;
class TUndoWithIni;

// ---- Progress ----

struct TProgressRequest
{
    bool Cancellable = false;
    int Animation = 0;
    QString Message;
    QString Caption;
    int Maximum = 0;
    int Position = 0;
};

// ---- What the session asks of its window ----
// Every operation has a default that does nothing (or answers the headless way), so a window or a
// test overrides only what it shows.
class TMainSessionView
{
public:
    virtual ~TMainSessionView() = default;

    // Window and ribbon caption; the task bar's title.
    virtual void SetMainCaption(const QString &caption) { (void)caption; }
    virtual void SetApplicationTitle(const QString &title) { (void)title; }
    // The load gauge under the preview: visible with a percentage, or hidden at 0.
    virtual void SetLoadGauge(bool visible, int percent) { (void)visible, (void)percent; }
    // The non-modal progress dialog ("Progress"): shown or updated, and freed.
    virtual void ShowProgressDialog(const TProgressRequest &request) { (void)request; }
    virtual void HideProgressDialog() {}
    // Lets pending events run (during cancellable progress).
    virtual void ProcessMessages() {}
    // The hourglass cursor on or off (calls nest).
    virtual void SetBusy(bool busy) { (void)busy; }

    // The thumbnail grid: released after start-up, refilled from the frame list, repainted.
    virtual void ReleaseThumbGrid() {}
    virtual void UpdateThumbGrid() {}
    virtual void RepaintThumbGrid() {}
    // The details panel and the no-frames hint.
    virtual void ShowSlideshowDetails(const TSlideshowDetails &details) { (void)details; }
    virtual void ShowNoFramesHint(bool show) { (void)show; }
    // Displays the session refreshes through UpdateAllDisplay.
    virtual void DoSelectStatus() {}
    virtual void UpdateBGMusicDisplay() {}
    virtual void UpdateDisplayToMatchCurrentProjectSettings() {}
    virtual void RebuildRecentProjectsMenu() {}
    // The Undo action's enabled state and caption.
    virtual void UpdateUndoAction(bool canUndo, const QString &caption) { (void)canUndo, (void)caption; }

    // Commits pending edits of the per-frame controls.
    virtual void CheckImageChanges() {}
    // The preview: cleared, the current frame shown, the view reset, the preview stopped.
    virtual void ClearCurrentFile() {}
    virtual void ShowCurrentFrame(bool load, bool autoplay) { (void)load, (void)autoplay; }
    virtual void ResetView() {}
    virtual void StopPreview() {}
    // The media panel's status is read again (after its play or stop button).
    virtual void MediaStatusChanged() {}
    // The preview's steps of the idle chain (timer, final fade).
    virtual void PreviewIdle() {}
    // The settings were read: placement, panel widths and the captions box are applied.
    virtual void ApplySettings() {}

    virtual bool IsMainFormActive() { return true; }
    virtual bool IsFullScreen() { return false; }
    virtual bool IsNewProjectWizardShowing() { return false; }
    // Window placement into the settings before they are written.
    virtual void StoreWindowPlacement() {}
    // Closes the window without the save question (after the automatic burn).
    virtual void CloseWindow() {}
    // A private message the session does not handle itself (hide-all, activate slideshow, register
    // drop target, pan-zoom, load next image, frame changed, locked to centre).
    virtual void HandleMessage(TMainMessage message, int word) { (void)message, (void)word; }
};

// A file dialog's question and answer.
struct TFileDialogRequest
{
    QString Title;
    QString InitialFolder;
    QString FileName;    // proposed name
    QString Filter;      // "Name|*.ext;*.ext2|Name2|*.ext3"
    int FilterIndex = 1; // 1-based; the chosen one on return
};

// The dialogs that later pieces bring. The defaults are what a run without them does.
class TMainSessionDialogs
{
public:
    virtual ~TMainSessionDialogs() = default;

    // Open and save dialogs: true with a chosen file.
    virtual bool ExecuteOpenDialog(TFileDialogRequest &request, QString &file);
    virtual bool ExecuteSaveDialog(TFileDialogRequest &request, QString &file);
    virtual void ShowSplash() {}
    virtual void HideSplash() {}
    // The start-up dialog (it may open or create a project through the session).
    virtual void ShowStartUpDialog(TMainSession &session) { (void)session; }
    virtual void ShowMissingFiles(TMainSession &session) { (void)session; }
    virtual void ShowTipOfTheDay(TMainSession &session) { (void)session; }
    // The new-project wizard; the modal result (6: burn at once).
    virtual int ShowNewProjectWizard(TMainSession &session);
    virtual void ShowMultishow(TMainSession &session, const QString &file) { (void)session, (void)file; }
    // Imports a presentation's pages as frames; raises on failure.
    virtual void ImportPresentation(TMainSession &session, const QString &file, bool merge);
    virtual void RunUpdateCheck(bool manual) { (void)manual; }
    virtual void RunCameraImport(TMainSession &session, const QString &source)
    {
        (void)session, (void)source;
    }
    // A usage tip: returns the state of its always-show box (the tip's new enabled flag).
    virtual bool ShowUsageTip(int number, const QString &heading, const QString &text)
    {
        (void)number, (void)heading, (void)text;
        return true;
    }
};

// The burn action of the main window.
class TBurnAction
{
public:
    virtual ~TBurnAction() = default;
    virtual void Execute(TMainSession &session) = 0;
};

// Stands in for the burn wizard until it is built: it says so.
class TBurnActionStandIn : public TBurnAction
{
public:
    void Execute(TMainSession &session) override;
};
inline const QString BurnWizardMissingText =
    QStringLiteral("The slideshow disc wizard is not available in this version yet.");

// Milliseconds since some fixed start (the system's tick count).
class TSessionClock
{
public:
    virtual ~TSessionClock() = default;
    virtual std::uint64_t TickCount();
};

// What the session is made with. Nothing is owned; null members get the built-in stand-ins.
struct TMainSessionParts
{
    QStringList Parameters; // the command line without the program
    TMainSessionView *View = nullptr;
    TMainSessionDialogs *Dialogs = nullptr;
    TBurnAction *BurnAction = nullptr;
    TSessionClock *Clock = nullptr;
};

// The state shared by the handlers of the main window and its session (-1: no index).
struct TMainSessionState
{
    QString FCurrentFile;
    bool FPreviewRunning = false;
    bool FPaused = false;
    bool FFullScreen = false;
    bool FHideAll = false;
    int FFullScreenIndex = -1;
    bool FLoadingFrame = false;
    bool FCancelLoad = false;
    bool FPreviewEmpty = true;
    bool FSkipFrameInfo = false;
    bool FShowFramePending = false;
    bool FDetailsNeedUpdate = false;
    bool FMissingFilesPending = false;
    QString FPendingCameraSource;
    bool FSettingUp = true;
    bool FFirstShow = true;
    bool FGridSuspended = true;
    bool FShowStartupDialog = false;
    bool FShowTipOfDay = false;
    bool FStartupFileHandled = false;
    bool FAutoBurn = false;
    bool FClosing = false;
    int FMediaStatusPending = 0;
    bool FLoadingFrameControls = false;
    int FStoredPosition = 0;
    int FZoom = 0;
    int FImageCount = 0;
    int FVideoCount = 0;
    bool FProgressDialogShown = false;
    QString FStretchedLengthText;
    bool FUsingStretchedTimes = false; // the preview runs on FStretchedTimes
    bool FRecordNarration = false;
    bool FirstIdleDone = false;
    bool ProgressCancelled = false;
};

class TMainSession : public QObject
{
public:
    explicit TMainSession(const TMainSessionParts &parts, QObject *parent = nullptr);
    ~TMainSession() override;
    TMainSession(const TMainSession &) = delete;
    TMainSession &operator=(const TMainSession &) = delete;

    // ---- Parts and state ----
    TMainSessionView &View();
    TMainSessionDialogs &Dialogs();
    void SetView(TMainSessionView *view);
    void SetDialogs(TMainSessionDialogs *dialogs);
    void SetBurnAction(TBurnAction *action);
    void SetClock(TSessionClock *clock);
    TSessionClock &Clock();
    TMainSessionState &State();
    const TMainSessionState &State() const;
    TMainSettings &Settings();
    const QStringList &Parameters() const;
    const TCommandLine &CommandLine() const;

    // ---- The open project ----
    // The frame list (the grid attaches to it; its selection is the frame selection).
    TThumbnailItemList &FrameList();
    TVtlFrameRecords &FrameRecords();
    TVtlProject &Project();
    QStringList &MusicList();
    QStringList &ChapterList();
    QStringList &RecentProjects();
    QStringList &StretchedTimes();
    QStringList &StretchedMusic();
    TUndoWithIni &Undo();
    // The background music, the music list's upkeep and narration.
    TMainMusic &Music();
    const QString &ProjectFileName() const;
    void SetProjectFileName(const QString &file);
    bool ProjectChanged() const;

    // ---- Start-up and shut-down ----
    // After the window is shown the first time: settings, placement, the command-line file.
    void Setup();
    // The close question; true lets the window close (FormClose has then run).
    [[nodiscard]] bool FormCloseQuery();
    void FormClose();
    // One tick of the idle chain; the window calls it whenever the event loop is about to wait.
    void AppIdle();
    // Posts a private message to the session.
    void PostMessage(TMainMessage message, int word = 0);
    bool IsAutoMode() const;
    bool IsSafeMode() const;
    bool MainFormIsActive();

    // ---- Folders ----
    // The folder map; folders end with "/". Unknown kinds give an empty text.
    QString GetFolder(int kind);
    // The folder of the data shipped with the program: VANTELO_DATA_DIR, the installed share folder or
    // data/ of a build tree.
    static QString GetProgramFolder();
    static void SetProgramFolder(const QString &folder); // tests
    QString GetDefaultBackgroundMusicFile();
    // Raises when the silence file is missing and raiseIfMissing is set.
    QString GetSilenceFile(bool raiseIfMissing);
    QString GetDefaultImagesFolder();
    QString GetDefaultDataFolder(bool withProductFolder);
    // The grid's disk cache folder chosen by Setup (folder 3, else folder 9 when 3 cannot be made).
    const QString &ThumbnailCacheFolder() const;
    // The names (without extension) of the title page templates (folder 19), "None" first.
    QStringList GetTitlePageTemplates();
    // The frame size of imported presentation pages: the setting, else the primary screen's size.
    QSize GetPowerPointFrameSize();

    // ---- Progress ----
    void _ShowProgress(bool show, bool allowDialog, bool cancellable, int animation, const QString &message,
                       const QString &caption, int maximum, int position);
    void ShowProgress(int position, int maximum, bool allowDialog, int animation, const QString &message,
                      const QString &caption);
    // False once the user cancelled.
    [[nodiscard]] bool ShowCancellableProgress(int position, int maximum, int animation,
                                               const QString &message, const QString &caption);
    void HideProgress();
    // The progress dialog's cancel button.
    void CancelProgress();

    // ---- Usage tips ----
    void ShowUsageTip(int tip, const QString &text, const QString &heading);
    void SetUsageTipsDisabled(bool disabled);

    // ---- Current frame ----
    bool checkifhasitems(bool selectedOnly) const;
    int GetCurrentFrameIndex() const;
    void SelectFrame(int index);
    bool GetCurrentFrameFile(QString &file) const;
    // False without frames; else true when the index had to be clamped.
    bool GoToFrame(int index);
    void StorePosition();
    void readposition();

    // ---- Services for other parts ----
    void AddToSlideshowLog(const QString &routine, const QString &text);
    QString GetFrameFilename(int index) const;
    int GetFrameCount() const;
    // Exact comparison of clean absolute paths (frame keys compare exactly).
    int IndexOfFrame(const QString &fileName) const;
    const QStringList &GetActiveMusicList() const;
    bool IsPreviousFrameVideo(int index) const;
    bool IsFrameVideo(int index) const;
    bool HasImages() const;
    bool HasVideos() const;
    bool HasOnlyVideos() const;
    static bool FrameFileExists(const QString &fileName);
    static QString GetFrameSourceImage(const QString &fileName);
    QString ShowFrameStartTimes();

    // ---- Frame timing ----
    bool UsingStretchedTimes() const;
    double GetFrameDisplayTime(const QString &fileName, bool withTransition, int index, bool useVideoLength);
    double GetFrameDisplayTimeAt(int index, bool withTransition, bool useVideoLength);
    double GetTransitionTimeInto(int index);
    double GetFadeInDuration();
    double GetFadeOutDuration();

    // ---- Start times and retiming ----
    // Kind 0: the incoming transition starts; 1: half-way; 2: fully shown.
    double GetFrameStartTime(int index, int kind, bool useCache);
    double GetNextFrameStartTime(int index, int kind, bool useCache);
    double GetSlideshowLength(bool useCache);
    double ComputeFrameStartTimes(int n);
    void RebuildFrameStartTimes();
    void SetTotalDisplayTimeToFrameNo(int fromIndex, int toIndex, double targetSeconds);

    // ---- Details and caption ----
    void UpdateSlideshowDetails();
    const TSlideshowDetails &SlideshowDetails() const;
    void UpdateMainCaption(const QString &text = QString());
    const QString &MainCaption() const;
    void RestoreApplicationTitle();
    // Double click on a size label.
    void ToggleEstimatedVCDSize();
    static QString FormatDuration(double seconds, bool longForm);
    static QString FormatMinSec(int seconds);

    // ---- Open and save ----
    [[nodiscard]] bool PromptToSaveProject(bool alwaysAsk);
    void LoadProjectFile(const QString &file, bool merge, bool fromSnapshot);
    [[nodiscard]] bool SelectProjectFile(QString &file);
    void LoadVTLProjectFile(const QString &file, bool merge, bool fromSnapshot);
    [[nodiscard]] bool SaveProject(bool saveAs, bool toSnapshot);
    void WriteProjectFile(const QString &file, bool toSnapshot);
    void CopyProjectFilesToFolder(const QString &folder);
    void ReplaceFrameFile(int index, const QString &newFile);
    void RelocateProjectFile(const QString &oldFile, const QString &newFile);
    void ReplaceCurrentFrameFile(const QString &newFile);
    void AddToRecentDocs(const QString &file);
    void AddToRecentProjects(const QString &file);
    void LoadRecentProjects(const QString &key, const QString &section);
    void SaveRecentProjects(const QString &key, const QString &section);
    // Empties the project: lists, frame table, caches, undo, stretch lists, title and work folder.
    void ResetFileListsAndCaches(const QString &title);
    // Adds a frame at the end of the list with its overrides (for the add-files road and tests).
    void AppendFrame(const QString &file, const TVtlFileRecord &record = TVtlFileRecord());

    // ---- New project and change tracking ----
    void PromptToCreateNewProject();
    // Close Project: asks to save (always), leaves a blank project and offers the start-up dialog.
    void CloseProject();
    void ResetProjectToBlank(const QString &fileName, bool makeUnique, const QString &title);
    void UpdateAllDisplay();
    void SetProjectHasChanged(bool alsoTimes);
    void SetSlideshowTimesHaveChanged();
    QString GetSlideshowTitle() const;
    void SetSlideshowTitle(const QString &title);
    void SetDefaultProjectFolder(const QString &folder);
    QString GetDefaultLoadProjectFolder();
    QString GetDefaultSaveProjectFolder();
    // Takes an undo snapshot under the description.
    void SaveUndo(const QString &description);
    void SaveUndoState();
    void RestoreUndoState();
    void UpdateUndoAction();

    // ---- CSV and text lists ----
    void ExportFrameListToCSV(const QString &fileName);
    void ImportFrameListFromCSV(const QString &fileName, bool append);
    void ImportFrameListFromText(const QString &fileName, bool append);

    // ---- Music and work folder ----
    // True when the file can be used as it is or was converted (file then names the result).
    [[nodiscard]] bool ConvertMusicFileIfNeeded(QString &file, const QString &target);
    static bool MusicFileExists(const QString &file);
    void SetDefaultMusicIfNone();
    void ClearMusicLength();
    QString GetWorkFolder(bool create);
    bool ShouldCopyToWorkFolder(const QString &file, bool whenInWorkFolder);
    void DeleteWorkFile(const QString &file);
    QString GetProjectBaseName() const;
    bool ProjectContainsFile(const QString &file);
    // Copies a file into the folder under a free name and gives that name.
    QString CopyFileToWorkFolder(const QString &file, const QString &folder);
    int FindFrameByText(const QString &text);
    static bool IsWordTransition(int type);
    static bool TransitionHasAlternative(int type);

protected:
    bool event(QEvent *event) override;

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> d;
};

} // namespace vtl
