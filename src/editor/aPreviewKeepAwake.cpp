/*
 * Asks the desktop to keep the display on while a preview runs or the window is full screen.
 * Update makes the request once and FHeld remembers that it was granted; Release takes it back, at
 * the latest on destruction.
 */
#include "editor/aPreviewKeepAwake.h"

#include "editor/aMainSession.h"
#include "utility/QWinRoutine.h"

namespace vtl {

TPreviewKeepAwake::TPreviewKeepAwake()
    : TPreviewKeepAwake(SystemCritical())
{}

TPreviewKeepAwake::TPreviewKeepAwake(TSystemCritical &critical)
    : FCritical(critical)
{}

TPreviewKeepAwake::~TPreviewKeepAwake()
{
    Release();
}

void TPreviewKeepAwake::Update(bool previewRunning, bool fullScreen)
{
    if (!previewRunning && !fullScreen) {
        Release();
        return;
    }
    if (FHeld)
        return;
    FCritical.SetDisplayRequired(true);
    FCritical.SetCritical(true);
    // Held only once the desktop took the request; the next update asks again otherwise.
    FHeld = FCritical.GetCritical();
}

void TPreviewKeepAwake::Update(const TMainSessionState &state)
{
    Update(state.FPreviewRunning, state.FFullScreen);
}

void TPreviewKeepAwake::Release()
{
    // A request that was not granted is not withdrawn, and a second Release does nothing.
    if (!FHeld)
        return;
    FHeld = false;
    FCritical.SetCritical(false);
}

bool TPreviewKeepAwake::Active() const
{
    return FHeld;
}

} // namespace vtl
