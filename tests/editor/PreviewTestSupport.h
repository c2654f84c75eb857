// Shared by the preview tests: the window's part that hands frame requests, idle ticks and private
// messages to the preview.
#pragma once

#include "editor/aMainSession.h"
#include "editor/aPreview.h"

namespace vtl::test {

class PreviewForwardingView : public TMainSessionView
{
public:
    void ShowCurrentFrame(bool load, bool autoplay) override { preview->ShowCurrentFrame(load, autoplay); }
    void PreviewIdle() override { preview->PreviewIdle(); }
    void HandleMessage(int message, int word) override { (void)preview->HandleMessage(message, word); }
    TMainPreview *preview = nullptr;
};

} // namespace vtl::test
