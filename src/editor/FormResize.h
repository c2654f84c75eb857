// The main window's resize rule: the preview side never takes more than 85 % of the window, a window
// in the normal state that has grown exactly to the screen's size goes back to its stored bounds, a
// zoom chosen by the user is applied again, and a change of the window state registers the file drop
// target again.
#pragma once

#include <QRect>
#include <QSize>

namespace vtl {

class TMainSession;

// The widest the preview side may be in a window this wide.
[[nodiscard]] int MaxPreviewSideWidth(int windowWidth);

// What the resize rule reads and sets of the window.
class TFormResizeHost
{
public:
    virtual ~TFormResizeHost() = default;
    // Off while a layout switch runs.
    virtual bool ResizeEnabled() { return true; }
    virtual int WindowWidth() = 0;
    virtual int PreviewSideWidth() = 0;
    virtual void SetPreviewSideWidth(int width) = 0;
    // Neither maximized, minimized nor full screen.
    virtual bool IsWindowNormal() = 0;
    virtual QSize WindowSize() = 0;
    virtual QSize ScreenSize() = 0;
    virtual void SetWindowBounds(const QRect &bounds) = 0;
    // The window state as a number that changes with it.
    virtual int WindowState() = 0;
    // The zoom chosen by the user (percent) applied to the preview again.
    virtual void ApplyZoom() {}
};

class TMainFormResize
{
public:
    TMainFormResize(TMainSession &session, TFormResizeHost &view);
    TMainFormResize(const TMainFormResize &) = delete;
    TMainFormResize &operator=(const TMainFormResize &) = delete;

    // The window's size or state changed.
    void FormResize();

private:
    TMainSession &FSession;
    TFormResizeHost &FView;
    int FLastWindowState = -1;
    // Held while the rule itself moves the window.
    bool FInside = false;
};

} // namespace vtl
