/*
 * Refreshes the view after a frame change; a running preview holds back the picture, not the
 * status.
 */
#include "editor/CurrentFrame.h"

#include "editor/MainSession.h"

namespace vtl {

void CurrentFrameChanged(TMainSession &session, TFrameChange change)
{
    const TMainSessionState &state = session.State();
    if (!state.FPreviewRunning) {
        const QString file = session.GetFrameFilename(session.GetCurrentFrameIndex());
        // An empty file name never counts as shown.
        const bool shown = !file.isEmpty() && !state.FPreviewEmpty && state.FCurrentFile == file;
        session.View().ShowCurrentFrame(change == TFrameChange::Settings || !shown, false);
    }
    session.View().DoSelectStatus();
}

} // namespace vtl
