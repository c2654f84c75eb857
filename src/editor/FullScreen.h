// The main window's layouts and keyboard without the window: the editing layout, full screen and full
// screen with the ribbon hidden (hide-all), the Esc order that leaves them, the preview's zoom and the
// key commands. The window implements TFullScreenHost and calls the routines of TMainFullScreen from
// its handlers; the state lives in the session (TMainSessionState) and in the settings.
#pragma once

#include "editor/KeyMap.h"

#include <QRect>
#include <QString>
#include <functional>

namespace vtl {

class TMainSession;

// The zoom value of the custom zoom menu item: the zoom is asked for.
constexpr int CustomZoomTag = -99;
inline const QString CustomZoomCaption = QStringLiteral("Custom Zoom");
inline const QString CustomZoomPrompt = QStringLiteral("Specify a Zoom value:");
inline const QString ResetViewQuestion =
    QStringLiteral("Are you sure you want to reset all your view settings?");
inline const QString FlashingFixText = QStringLiteral("Flashing thumbnails fix mode: ");

// What the layout switch and the keys ask of the window. The defaults do nothing (headless).
class TFullScreenHost
{
public:
    virtual ~TFullScreenHost() = default;

    // The window's updates and the preview's painting; each gives the lock count afterwards.
    virtual int LockPaint() { return 0; }
    virtual int UnlockPaint() { return 0; }
    // The grid's repainting held; released, it repaints when a repaint was asked for meanwhile.
    virtual void HoldGridRepaint(bool hold) { (void)hold; }
    // Before a switch: the motion effect and the caption overlay off, the preview cleared.
    virtual void ClearPreview() {}
    // The ribbon (and the toolbar form's caption) shown or hidden.
    virtual void UpdateToolbars(bool ribbonVisible) { (void)ribbonVisible; }
    virtual int GridTopRow() { return 0; }
    virtual void SetGridTopRow(int row) { (void)row; }
    // The grid shows its current item and takes the focus.
    virtual void FocusGridOnCurrent() {}
    virtual bool IsGridOrPreviewFocused() { return false; }
    virtual bool IsWindowMaximized() { return false; }
    virtual QRect WindowBounds() { return {}; }
    virtual void SetWindowBounds(const QRect &bounds) { (void)bounds; }
    // The screen the window is on.
    virtual QRect ScreenRect() { return {}; }
    // Caption and border off, the client area over the whole screen; or back.
    virtual void SetFullScreenWindow(bool on) { (void)on; }
    // Full screen: only the preview side, the preview filling it, or in viewRect (screen pixels) with the
    // frame label and the preview's bevel hidden when viewRect is not empty.
    virtual void ShowFullScreenLayout(const QRect &viewRect) { (void)viewRect; }
    // The preview side's width before it fills the window.
    virtual int PreviewSideWidth() { return 0; }
    // The editing layout with the preview side imagePanelWidth wide.
    virtual void ShowEditingLayout(int imagePanelWidth) { (void)imagePanelWidth; }
    // The system kept awake with the display on, or allowed to sleep.
    virtual void SetKeepAwake(bool on) { (void)on; }
    virtual bool IsMediaPanelVisible() { return false; }
    virtual void SetMediaPanelVisible(bool visible) { (void)visible; }
    virtual void StopMediaPanel() {}
    virtual void PositionOverlayButtons(bool onlyIfVisible) { (void)onlyIfVisible; }
    virtual void RefreshActions() {}
    // The frame list's view is reset (after a view reset).
    virtual void ResetFrameListView() {}

    // ---- Zoom ----
    virtual double ViewZoom() { return 100; }
    // The view's next zoom step up or down from its present zoom.
    virtual double NextZoomStep(bool zoomIn) { return zoomIn ? 200 : 50; }
    // Below 1: the picture fits, no scroll bars and no mouse interaction; else that percent with scroll
    // bars, zooming by a selected rectangle and scrolling by dragging.
    virtual void ApplyZoom(int zoom) { (void)zoom; }
    // The input box; false when cancelled.
    virtual bool InputQuery(const QString &caption, const QString &prompt, QString &value)
    {
        (void)caption, (void)prompt, (void)value;
        return false;
    }
    virtual void Beep() {}

    // A key command the logic does not carry out itself (actions, dialogs, the grid, the volume).
    virtual void RunKeyCommand(const TKeyAction &action) { (void)action; }
};

class TMainFullScreen
{
public:
    TMainFullScreen(TMainSession &session, TFullScreenHost &view);
    TMainFullScreen(const TMainFullScreen &) = delete;
    TMainFullScreen &operator=(const TMainFullScreen &) = delete;

    // Switches between the editing layout and full screen (FFullScreen says which the caller asked for).
    void DoFullScreen(bool on, bool keepPlacement);
    // Full screen with the ribbon hidden, or back.
    void EnableHideAllMode(bool on);
    // Esc: stops the preview, else leaves hide-all, else leaves full screen, else (when ask) offers the
    // view reset.
    void ResetButtonClicked(bool ask);
    // The editing layout back with sane window sizes.
    void ResetEverything();
    // The full-screen action: full screen on or off, hide-all off.
    void actFullScreenExecute();

    // The zoom menu: a percentage, 0 to fit, CustomZoomTag to ask.
    void ZoomClick(int tag);
    // Applies FZoom to the view (asking first for a custom zoom).
    void UpdateDisplaySizeOfImage();
    // The view's next zoom step becomes the zoom.
    void ZoomStep(bool zoomIn);

    bool IsPreviewOrGridFocused();
    TKeyState KeyState();
    // Completes the key state with what the preview knows (set-timing mode, random order).
    std::function<void(TKeyState &keys)> OnKeyState;
    // The form's key handlers: the command is run (or handed to the view) and returned.
    TKeyAction FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    TKeyAction FormKeyUp(int key, Qt::KeyboardModifiers modifiers);
    // Runs a command of the key map.
    void RunKeyCommand(const TKeyAction &action);

    // The grid's top row kept while full screen.
    int GridTopRow() const { return FGridTopRow; }
    bool ResizeEnabled() const { return FResizeEnabled; }

private:
    void Log(const QString &text);
    // Full screen (and hide-all) off, the editing layout back, and the current frame shown in it.
    void LeaveFullScreen();
    // A diagnostic switch: the question, and the answer as the new state.
    bool AskSwitch(const QString &question);

    TMainSession &FSession;
    TFullScreenHost &FView;
    int FGridTopRow = 0;
    bool FResizeEnabled = true;
    int FZoomBeforeCustom = 0;
    bool FLayoutFullScreen = false; // the window shows the full-screen layout
};

} // namespace vtl
