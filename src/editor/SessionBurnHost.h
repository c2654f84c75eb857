// The main window's answers to the burn wizard's job: its questions about the project's files, and
// the renderer's host, which composes output frames with the code the preview uses (background, logo,
// word transitions) and draws title frames with the page renderer.
#pragma once

#include "output/BurnWizardHost.h"
#include "output/VideoRenderer.h"
#include "pages/PageRenderHost.h"

#include <memory>

namespace vtl {

class TMainSession;

class TSessionBurnHost : public TBurnWizardHost
{
public:
    // The session is not owned and outlives the host.
    explicit TSessionBurnHost(TMainSession &session);
    bool FrameFileExists(const QString &file) override;
    bool MusicFileExists(const QString &file) override;
    QString ProjectFileName() override;
    void RestoreApplicationTitle() override;
    QString GetProgramFolder() override;
    std::unique_ptr<TVideoRenderHost> CreateRenderHost() override;

private:
    TMainSession &FSession;
};

} // namespace vtl
