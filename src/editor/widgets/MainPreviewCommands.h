// The window side of the preview commands: installs the handlers of the preview, view-frame and
// go-to-frame actions, fills the preview's context menu, turns mouse trails on the preview into
// gestures, takes the remote-control and media keys in full screen and carries the commands' requests
// to the window's widgets (the preview action, the media players, the mute, the action table).
#pragma once

#include "editor/MouseGestures.h"
#include "editor/PreviewCommands.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace vtl {

class TFullScreenWindow;
class TImageView;
class TMainActions;
class TMainMediaPanel;
class TMainPreview;
class TMainSession;
class TPreviewActionHooks;
class TQThumbnailGrid;

// What the preview commands work on in the main window.
struct TPreviewCommandsWidgets
{
    QWidget *Window = nullptr; // its keys, and the owner of the dialogs
    TMainSession *Session = nullptr;
    TMainPreview *Preview = nullptr;
    TPreviewActionHooks *PreviewHooks = nullptr;
    TFullScreenWindow *FullScreen = nullptr;
    TMainMediaPanel *MediaPanel = nullptr;
    TQThumbnailGrid *ThumbGrid = nullptr;
    TImageView *ieImage = nullptr;
    // Saves the shown frame's picture under another name (the tool commands).
    std::function<bool(const QString &source, const QString &target)> SaveFrameFileAs;
    // The handlers go into the action table, which also brings the key commands.
    TMainActions *Actions = nullptr;
    QAction *actPreviewSS = nullptr;
    QAction *actPreviewAll = nullptr;
    QAction *actPreviewFromHere = nullptr;
    QAction *actPreviewAndSetTiming = nullptr;
    QAction *actViewFrame = nullptr;
    QAction *actGotoFrame = nullptr;
    QAction *actPrint = nullptr;
    QAction *actAboutVantelo = nullptr;
    // The preview's context menu, filled here.
    QMenu *popSlideshow = nullptr;
};
struct TKeyAction;

inline const QString ReplaceFileQuestion = QStringLiteral("%1 already exists.\r\nDo you want to replace it?");

class TMainPreviewCommands : public QObject, public TPreviewCommandsHost
{
public:
    explicit TMainPreviewCommands(const TPreviewCommandsWidgets &widgets);
    ~TMainPreviewCommands() override;

    TPreviewCommands &Commands() { return *FCommands; }
    TMouseGesture &MouseGesture() { return FGesture; }
    // The go-to-frame dialog (set at construction; tests replace it): the chosen index or -1.
    std::function<int(int current)> OnSelectGotoFrame;

    // The preview's context menu items of this unit.
    QAction *pitPreviousFrame = nullptr;
    QAction *pitNextFrame = nullptr;
    QAction *pitPreviousChapter = nullptr;
    QAction *pitNextChapter = nullptr;
    QAction *pitRestartSlideshow = nullptr;
    QAction *pitRandomPlayOrder = nullptr;
    QAction *pitPauseSlideshow = nullptr;
    QAction *pitLoopSlideshow = nullptr;
    QAction *pitMuteAudio = nullptr;
    QAction *pitSlideshowMenu = nullptr;
    QAction *pitExitSlideshow = nullptr;
    QAction *pitSaveImage = nullptr;
    QMenu *pitZoom = nullptr;
    // The menu's stand-ins for actions of the table, which also sit in other menus: they run the
    // action and take its enabled state, and only they are hidden here.
    QAction *pitGotoFrame = nullptr;
    QAction *pitPrint = nullptr;
    QAction *pitAbout = nullptr;

    // Sets the items' states as the menu opens.
    void popSlideshowPopup();
    // "Save Image...": the frame shown saved under a chosen name (copied, converted or rendered).
    void tbpSaveImageClick();
    // The mouse on the preview (view coordinates).
    void ieImageMouseDown(QPoint pos, Qt::MouseButton button);
    void ieImageMouseMove(QPoint pos);
    void ieImageMouseUp(QPoint pos, Qt::MouseButton button);

    // ---- TPreviewCommandsHost ----
    bool PreviewActionChecked() override;
    void SetPreviewActionChecked(bool checked) override;
    bool IsVideoPlaying() override;
    bool IsVideoPaused() override;
    void PlayVideo() override;
    void PauseVideo() override;
    bool IsMusicPlaying() override;
    bool IsMusicPaused() override;
    void PlayMusic() override;
    void PauseMusic() override;
    bool GetMute() override;
    void ToggleMuteAudio() override;
    void ExecuteAction(const QString &name) override;
    int SelectGotoFrame(int current) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void InstallHandlers();
    void CreateSlideshowMenu();
    void KeyCommand(const TKeyAction &action);
    bool MediaKeyEvent(QObject *watched, QEvent *event);
    void ShowSlideshowMenu(QPoint viewPos);

    TPreviewCommandsWidgets FWidgets;
    std::unique_ptr<TPreviewCommands> FCommands;
    TMouseGesture FGesture;
    QElapsedTimer FClock;
    QPoint FMouseDownPoint{-1, -1};
    // A right press on the preview: its menu waits for the release (a gesture may follow).
    bool FRightPressed = false;
};

} // namespace vtl
