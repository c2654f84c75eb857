// The main window's session without the window: the open project (frame list, frame table, project
// record, music and chapter lists, undo) and its parts: the project files (open and save, new project,
// change tracking, the CSV and text lists, the work folder), the folder map, progress, frame start
// times and retiming, the slideshow details and caption, and start-up from the command line with the
// idle chain.
//
// The window (TfrmMain) owns one session and forwards to it. The session reaches the window only
// through TMainSessionHost, and the dialogs, the burn action and the clock through their own
// interfaces, so that tests run it headless with fakes. The private window messages are posted to the
// session as QEvents of the same numbers; those the session does not handle itself go to the view.
#pragma once

#include <QEvent>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include "editor/CommandLine.h"
#include "editor/MainMessage.h"
#include "editor/MainMusic.h"
#include "editor/ProjectFiles.h"
#include "editor/SessionDetails.h"
#include "editor/SessionFolders.h"
#include "editor/SessionProgress.h"
#include "editor/SessionStartUp.h"
#include "editor/SlideshowDetails.h"
#include "editor/StartTimes.h"
#include "model/ProjectTypes.h"
#include "platform/Dialogs.h"

namespace vtl {

class TMainMusic;
class TMainSession;
class TMainSettings;
class TMemIniFile;
class TCustomIniFile;
class TThumbnailItemList;
class TUndoWithIni;

// ---- What the session asks of its window ----
// Every operation has a default that does nothing (or answers the headless way), so a window or a
// test overrides only what it shows. The session's questions and errors go to the view's AskUser: the
// window shows them in the program's message boxes, the base only logs them and answers the default.
class TMainSessionHost : public TQuestionHost
{
public:
    ~TMainSessionHost() override = default;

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
    // The project's default display time beside the slideshow details.
    virtual void ShowDefaultDisplayTime(int seconds) { (void)seconds; }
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
    // Window placement into the settings before they are written.
    virtual void StoreWindowPlacement() {}
    // Closes the window without the save question (after the automatic burn).
    virtual void CloseWindow() {}
    // A private message the session does not handle itself (2260, 2261, 2262, 2269, 2270, 2274, 2275).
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

// The dialogs of the window's side (file choosers, wizards, start-up). The defaults are what a headless
// run without them does.
class TMainSessionDialogsHost
{
public:
    virtual ~TMainSessionDialogsHost() = default;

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

// The burn action of a session without the program's window, which owns the burn wizard: it says so.
class TBurnActionStandIn : public TBurnAction
{
public:
    void Execute(TMainSession &session) override;
};
inline const QString BurnWizardMissingText =
    QStringLiteral("The slideshow disc wizard needs the program's window.");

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
    TMainSessionHost *View = nullptr;
    TMainSessionDialogsHost *Dialogs = nullptr;
    TBurnAction *BurnAction = nullptr;
    TSessionClock *Clock = nullptr;
};

// The display state shared by the main window's handlers: the current file, the preview and full
// screen, and the frame panel's loading (-1: no index). What the session's parts write lives in them.
struct TMainSessionState
{
    QString FCurrentFile;
    bool FPreviewRunning = false;
    bool FFullScreen = false;
    bool FHideAll = false;
    int FFullScreenIndex = -1;
    bool FLoadingFrame = false;
    bool FCancelLoad = false;
    bool FPreviewEmpty = true;
    bool FSkipFrameInfo = false;
    bool FLoadingFrameControls = false;
    int FZoom = 0;
    bool FRecordNarration = false;
};

// The session owns the open project and hands out its parts: the project files (open, save, change
// tracking, undo, work folder), the folder map, the progress display, start-up with the idle chain,
// the frame start times and the slideshow details with the caption.
class TMainSession : public QObject
{
public:
    explicit TMainSession(const TMainSessionParts &parts, QObject *parent = nullptr);
    ~TMainSession() override;
    TMainSession(const TMainSession &) = delete;
    TMainSession &operator=(const TMainSession &) = delete;

    // ---- Parts and state ----
    TMainSessionHost &View();
    TMainSessionDialogsHost &Dialogs();
    void SetView(TMainSessionHost *view);
    void SetDialogs(TMainSessionDialogsHost *dialogs);
    void SetBurnAction(TBurnAction *action);
    // The burn action given, else the stand-in.
    TBurnAction &BurnAction();
    void SetClock(TSessionClock *clock);
    TSessionClock &Clock();
    TMainSessionState &State();
    const TMainSessionState &State() const;
    TMainSettings &Settings();
    const QStringList &Parameters() const;
    const TCommandLine &CommandLine() const;

    TProjectFiles &Files();
    const TProjectFiles &Files() const;
    TSessionFolders &Folders();
    TSessionProgress &Progress();
    TSessionStartUp &StartUp();
    const TSessionStartUp &StartUp() const;
    TStartTimes &StartTimes();
    TSessionDetails &Details();
    const TSessionDetails &Details() const;

    // ---- The open project ----
    // The frame list (the grid attaches to it; its selection is the frame selection).
    TThumbnailItemList &FrameList();
    TVtlFrameRecords &FrameRecords();
    TVtlProject &Project();
    QStringList &MusicList();
    QStringList &ChapterList();
    QStringList &StretchedTimes();
    QStringList &StretchedMusic();
    TUndoWithIni &Undo();
    // The background music, the music list's upkeep and narration.
    TMainMusic &Music();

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
    // Where the log lines go instead of the program's log (the player keeps a debug log of its own and
    // decides itself when to write it); unset: the program's log.
    void SetSlideshowLogSink(std::function<void(const QString &routine, const QString &text)> sink);
    QString GetFrameFilename(int index) const;
    // The frame table's key of a frame (FrameRecordKey): every frame has its own settings, also where
    // frames show one file. Kept with the frame list as it changes; empty for an invalid index.
    QString GetFrameKey(int index) const;
    // The current frame's key (empty without one).
    QString GetCurrentFrameKey() const;
    // The key of the frame at index when that frame shows file; else the file's first frame's key.
    QString GetFrameKeyFor(int index, const QString &file) const;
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
