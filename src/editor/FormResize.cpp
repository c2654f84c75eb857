#include "editor/FormResize.h"

#include "editor/MainSession.h"
#include "model/MainSettings.h"

namespace vtl {

int MaxPreviewSideWidth(int windowWidth)
{
    return windowWidth * 85 / 100;
}

TMainFormResize::TMainFormResize(TMainSession &session, TFormResizeHost &view)
    : FSession(session)
    , FView(view)
{}

void TMainFormResize::FormResize()
{
    const TMainSessionState &state = FSession.State();
    if (FInside || !FView.ResizeEnabled() || state.FCurrentFile.isEmpty())
        return;
    FInside = true;
    // In full screen the preview side is the whole window.
    const int widest = MaxPreviewSideWidth(FView.WindowWidth());
    if (!state.FFullScreen && FView.PreviewSideWidth() > widest)
        FView.SetPreviewSideWidth(widest);
    // A normal window as large as the screen is one that lost its bounds: they come back.
    const QRect stored = FSession.Settings().FWindowBounds;
    if (FView.IsWindowNormal() && FView.WindowSize() == FView.ScreenSize() && stored.isValid())
        FView.SetWindowBounds(stored);
    // A fitted preview keeps what the view shows (its display rectangle); a chosen zoom is applied again.
    if (state.FZoom >= 1)
        FView.ApplyZoom();
    const int windowState = FView.WindowState();
    if (windowState != FLastWindowState) {
        FLastWindowState = windowState;
        FSession.StartUp().PostMessage(TMainMessage::RegisterDropTarget);
    }
    FInside = false;
}

} // namespace vtl
