/*
 * Answers the burn wizard by passing its questions to the session or to static helpers, and gives
 * the caller a new render host to own.
 */
#include "editor/SessionBurnHost.h"

#include "editor/MainSession.h"

namespace vtl {

TSessionBurnHost::TSessionBurnHost(TMainSession &session)
    : FSession(session)
{}

bool TSessionBurnHost::FrameFileExists(const QString &file)
{
    return TMainSession::FrameFileExists(file);
}

bool TSessionBurnHost::MusicFileExists(const QString &file)
{
    return TMainMusic::MusicFileExists(file);
}

QString TSessionBurnHost::ProjectFileName()
{
    return FSession.Files().ProjectFileName();
}

// The wizard writes its progress into the window's caption; the project's caption comes back.
void TSessionBurnHost::RestoreApplicationTitle()
{
    FSession.Details().RestoreApplicationTitle();
    // Sent straight to the view: UpdateMainCaption would skip a caption equal to the last one it
    // set.
    FSession.View().SetMainCaption(FSession.Details().MainCaption());
}

QString TSessionBurnHost::GetProgramFolder()
{
    return TSessionFolders::GetProgramFolder();
}

std::unique_ptr<TVideoRenderHost> TSessionBurnHost::CreateRenderHost()
{
    return std::make_unique<TPageRenderHost>();
}

} // namespace vtl
