// Shared by the preview tests: a picture view that loads at once, the window's part that hands frame
// requests, idle ticks and private messages to the preview, and the session they run on.
#pragma once

#include "editor/MainSession.h"
#include "editor/Preview.h"
#include "model/MainSettings.h"

#include <memory>

namespace vtl::test {

// Pictures load at once; nothing transitions.
class InstantPreviewView : public TPreviewHost
{
public:
    bool LoadPicture(const QString &, const TCurrentMotionEffectRecord &, double, QString &) override
    {
        return true;
    }
    bool StartTransition(const TPreviewTransition &) override { return false; }
    bool StartMotion(const TCurrentMotionEffectRecord &, const TRect &, int, int) override { return false; }
    bool StartReveal(int, const QString &, const QString &, int) override { return false; }
};

class PreviewForwardingView : public TMainSessionHost
{
public:
    int AskUser(const TMessageRequest &request) override { return ShowMessageRequest(request); }
    void ShowCurrentFrame(bool load, bool autoplay) override { preview->ShowCurrentFrame(load, autoplay); }
    void PreviewIdle() override { preview->PreviewIdle(); }
    void HandleMessage(TMainMessage message, int word) override
    {
        (void)preview->HandleMessage(message, word);
    }
    TMainPreview *preview = nullptr;
};

// A session past its start-up, its grid released, whose runs start at the current frame, with frames of
// defaultDelay seconds and no fade at the start and end.
inline std::unique_ptr<TMainSession> MakePreviewSession(TMainSessionHost &view,
                                                        TMainSessionDialogsHost &dialogs, int defaultDelay)
{
    TMainSessionParts parts;
    parts.View = &view;
    parts.Dialogs = &dialogs;
    auto session = std::make_unique<TMainSession>(parts);
    session->StartUp().EndSetUp();
    session->StartUp().ReleaseGrid();
    session->Settings().FSlideshowAlwaysFromStart = false;
    session->Project().DefaultDelay = defaultDelay;
    session->Project().SlideshowFadeInOut = 0;
    return session;
}

} // namespace vtl::test
