// Keeps the computer and its display awake while a slideshow is shown: during the preview and in
// full screen. Going out of both, or the object going away, lets the system sleep again.
#pragma once

namespace vtl {

class TSystemCritical;
struct TMainSessionState;

class TPreviewKeepAwake
{
public:
    // critical: the desktop's keep-awake request; the program's own instance by default.
    TPreviewKeepAwake();
    explicit TPreviewKeepAwake(TSystemCritical &critical);
    ~TPreviewKeepAwake();
    TPreviewKeepAwake(const TPreviewKeepAwake &) = delete;
    TPreviewKeepAwake &operator=(const TPreviewKeepAwake &) = delete;

    // Asks to stay awake when the preview starts or the view goes full screen, and lets go when both
    // have ended.
    void Update(bool previewRunning, bool fullScreen);
    void Update(const TMainSessionState &state);
    void Release();
    // The desktop took the request and it stands.
    bool Active() const;

private:
    TSystemCritical &FCritical;
    bool FWanted = false;
};

} // namespace vtl
