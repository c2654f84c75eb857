/*
 * Merges the preview-running and full-screen flags into one keep-awake request, which is made or
 * dropped only when the merged value changes. Release and the destructor go through Update too, so
 * FWanted matches the last request.
 */
#include "editor/PreviewKeepAwake.h"

#include "editor/MainSession.h"
#include "utility/SystemRoutine.h"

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
    // Leaving full screen while the preview still runs keeps this true, so the request stands.
    const bool wanted = previewRunning || fullScreen;
    if (wanted == FWanted)
        return;
    // Asked once per showing: a desktop that refused is not asked again at every idle tick.
    FWanted = wanted;
    if (wanted) {
        FCritical.SetDisplayRequired(true);
        FCritical.SetCritical(true);
    } else {
        FCritical.SetCritical(false);
    }
}

void TPreviewKeepAwake::Update(const TMainSessionState &state)
{
    Update(state.FPreviewRunning, state.FFullScreen);
}

void TPreviewKeepAwake::Release()
{
    Update(false, false);
}

bool TPreviewKeepAwake::Active() const
{
    return FWanted && FCritical.GetCritical();
}

} // namespace vtl
