// The authoring program's main window: the menus and ribbon, the command units and the window's keys.
// Its panels (the frame grid on the left, the slideshow details and settings and the preview on the
// right) are built and arranged by TMainWindowLayout; the dialogs it opens for the session come from
// TMainWindowDialogs. The window owns the headless session (TMainSession) and forwards to it; it holds
// widgets, reads them and calls. The session reaches the window through TMainSessionHost.
#pragma once

#include "editor/KeyMap.h"
#include "editor/MainSession.h"
#include "editor/PreviewKeepAwake.h"
#include "editor/UISkin.h"
#include "editor/widgets/CameraWizardWindow.h"
#include "render/widgets/ImageView.h"

#include <QDate>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;

namespace vtl {

class TAddFiles;
class TAddFilesWindowHost;
class TQThumbnailGrid;
class TMainPreview;
class TPreviewImageView;
class TPreviewActionHooks;
class TIETransitionClock;
class TIdleHandler;
class TMainMediaPanel;
class TFullScreenWindow;
class TMainVideoPreview;
class TMainFrameTransfer;
class TMainActions;
class TActionUpdater;
class TMainPreviewCommands;
class TMainFrameCommands;
class TMainToolCommands;
class TMainFramePanel;
class TMainWizardCommands;
class TMainWindowDialogs;
class TMainWindowLayout;

// The width a recent project's entry takes in its sub-menu, and the room kept free beside its note.
inline constexpr int RecentProjectsMenuWidth = 420;
inline constexpr int RecentProjectsNoteMargin = 10;

// What the window is made with. Null parts get the built-in ones: file dialogs of the program, the
// burn wizard, the system clock.
struct TMainWindowOptions
{
    QStringList Parameters; // the command line without the program
    TMainSessionDialogsHost *Dialogs = nullptr;
    TBurnAction *BurnAction = nullptr;
    TSessionClock *Clock = nullptr;
    // The automatic update check at the first idle moment, when its date has come (tests switch it off).
    bool AutomaticUpdateCheck = true;
    // The date the update schedule is compared with (default: today).
    std::function<QDate()> UpdateCheckDate = {};
};

class TfrmMain : public QMainWindow, public TMainSessionHost
{
    Q_OBJECT
public:
    explicit TfrmMain(const TMainWindowOptions &options, QWidget *parent = nullptr);
    ~TfrmMain() override;

    TMainSession &Session() { return *FSession; }
    TQThumbnailGrid &ThumbGrid();
    // The media panel in the preview and the hidden background music player.
    TMainMediaPanel &MediaPanel() { return *FMediaPanel; }
    // The add path (photos, videos and pages into the frame list).
    TAddFiles &AddFiles();
    // What the camera wizard works on.
    [[nodiscard]] TCameraWizardWindow CameraWizardWindow();
    TMainPreview &Preview() { return *FPreview; }
    // The preview's picture view, and the video frames in the media panel.
    TPreviewImageView &PreviewView() { return *FPreviewView; }
    TMainVideoPreview &VideoPreview() { return *FVideoPreview; }
    // The preview, view-frame and go-to-frame commands with the preview's menu and gestures.
    TMainPreviewCommands &PreviewCommands() { return *FPreviewCommands; }
    // Every command of the window; command units install their handlers here.
    TMainActions &Actions() { return *FActions; }
    // Brings every action's enabled state up to date now, as a shortcut does before it runs one.
    void RefreshActions();
    // The frame commands (removal, rotation, pages, chapters, the outside editor ...).
    TMainFrameCommands &FrameCommands() { return *FFrameCommands; }
    // The tool commands (printing, web pages, help, views, video information ...).
    TMainToolCommands &ToolCommands() { return *FToolCommands; }
    TPreviewActionHooks &PreviewHooks() { return *FPreviewHooks; }
    // The frame panel under the preview and the overlay drawn on the preview.
    TMainFramePanel &FramePanel() { return *FFramePanel; }
    // The program's title ("DVD Vantelo, Photo Slideshow Disk Creation Software").
    const QString &ApplicationTitle() const { return FApplicationTitle; }

    // The window's skin (a kind of the setting "UISkin"; one that names no skin is the default look):
    // the frame grid's cells follow it, and the settings keep it.
    void SetUISkin(int kind);
    [[nodiscard]] int GetUISkin() const { return int(FUISkin); }

    // The panels: the grid side, the slideshow settings, the preview and the frame panels below it.
    TMainWindowLayout &Layout() { return *FLayout; }
    void RebuildRecentProjectsMenu(bool dropMissing);
    void MRUClick(const QString &file);
    // Full screen, hide-all, zoom and the window's keys.
    TFullScreenWindow &FullScreen() { return *FFullScreen; }
    // Drags, drops and the clipboard of the frame list.
    TMainFrameTransfer &FrameTransfer() { return *FFrameTransfer; }
    // The paths into the wizards and dialogs.
    TMainWizardCommands &WizardCommands() { return *FWizardCommands; }

    // ---- TMainSessionHost ----
    void SetMainCaption(const QString &caption) override;
    void SetApplicationTitle(const QString &title) override;
    void SetLoadGauge(bool visible, int percent) override;
    void ShowProgressDialog(const TProgressRequest &request) override;
    void HideProgressDialog() override;
    void ProcessMessages() override;
    void SetBusy(bool busy) override;
    void ReleaseThumbGrid() override;
    void UpdateThumbGrid() override;
    void RepaintThumbGrid() override;
    void DoSelectStatus() override;
    void ShowSlideshowDetails(const TSlideshowDetails &details) override;
    void ShowNoFramesHint(bool show) override;
    void UpdateBGMusicDisplay() override;
    void UpdateDisplayToMatchCurrentProjectSettings() override;
    void ShowDefaultDisplayTime(int seconds) override;
    void RebuildRecentProjectsMenu() override;
    void UpdateUndoAction(bool canUndo, const QString &caption) override;
    void ClearCurrentFile() override;
    void ShowCurrentFrame(bool load, bool autoplay) override;
    bool IsMainFormActive() override;
    void ApplySettings() override;
    // The session's questions and errors: the program's message boxes.
    int AskUser(const TMessageRequest &request) override;
    void StoreWindowPlacement() override;
    void CloseWindow() override;
    void StopPreview() override;
    void PreviewIdle() override;
    void HandleMessage(TMainMessage message, int word) override;
    void CheckImageChanges() override;

signals:
    // The first idle tick released the thumbnail grid.
    void GridReleased();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The window's own dialogs, and the "Progress" window of long operations.
    std::unique_ptr<TMainWindowDialogs> FOwnDialogs;
    TMainActions *FActions = nullptr;         // owned by the window (Qt parent)
    TActionUpdater *FActionUpdater = nullptr; // owned by the window (Qt parent)
    TBurnAction *FBurnAction = nullptr;
    std::unique_ptr<TMainSession> FSession;
    // Gone before the session its panels read.
    std::unique_ptr<TMainWindowLayout> FLayout;
    std::unique_ptr<TIdleHandler> FIdle;
    std::unique_ptr<TMainMediaPanel> FMediaPanel;
    // The computer stays awake while the preview runs or the view is full screen.
    TPreviewKeepAwake FKeepAwake;
    std::unique_ptr<TIETransitionClock> FPreviewClock;
    std::unique_ptr<TPreviewImageView> FPreviewView;
    std::unique_ptr<TPreviewActionHooks> FPreviewHooks;
    std::unique_ptr<TMainPreview> FPreview;
    QString FApplicationTitle;
    TUISkin FUISkin = TUISkin::OfficeXP;
    int FBusyCount = 0;
    bool FCloseWithoutQuestion = false;
    bool FClosed = false;
    std::function<QDate()> FUpdateCheckDate;
    // Declared last: gone before the session it works on.
    std::unique_ptr<TAddFilesWindowHost> FAddFilesTools;
    std::unique_ptr<TAddFiles> FAddFiles;
    std::unique_ptr<TFullScreenWindow> FFullScreen;
    std::unique_ptr<TMainPreviewCommands> FPreviewCommands;
    std::unique_ptr<TMainFrameCommands> FFrameCommands;
    std::unique_ptr<TMainToolCommands> FToolCommands;
    std::unique_ptr<TMainFramePanel> FFramePanel;
    std::unique_ptr<TMainVideoPreview> FVideoPreview;
    std::unique_ptr<TMainFrameTransfer> FFrameTransfer;
    std::unique_ptr<TMainWizardCommands> FWizardCommands;

    void CreateActions();
    // The command units, each with the widgets and actions it works on.
    void CreateCommandUnits();
    void CreatePreviewCommands();
    void CreateFrameCommands();
    void CreateToolCommands();
    void CreateFramePanel();
    void CreateVideoPreview();
    void CreateFrameTransfer();
    void CreateWizardCommands();
    void CreateMenus();
    void CreatePanels();
    void FormShow();
    void NewProject();
    void OpenProject();
    void ImportProject();
    void CloseProjectClick();
    void SaveProjectClick();
    void SaveProjectAsClick();
    void BurnDisk();
    void ExitClick();
    void PreviewClick(bool checked);
    void AddPhotosClick();
    void CreateFullScreen();
    void FullScreenClick();
    void RunKeyCommand(const TKeyAction &action);
};

} // namespace vtl
