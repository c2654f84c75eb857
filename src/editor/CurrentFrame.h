// The one road by which the main window follows its current frame: every change of the current frame,
// of its settings or of its place ends in CurrentFrameChanged, so that the preview, the frame panel,
// the frame's header and the commands' states all speak of the frame the grid holds current.
#pragma once

namespace vtl {

class TMainSession;

// What changed about the current frame.
enum class TFrameChange
{
    Selection, // another frame may be current now: it is shown unless it is shown already
    Settings,  // the current frame's settings or picture changed: it is shown afresh
    Place,     // frames moved: the frame shown stays, its number may not
};

// The current frame is read into the preview again when it is not the frame shown or its settings
// changed; else the view keeps its picture and the header and the panel are filled again. The
// commands' states follow either way. A running preview shows its frames itself.
void CurrentFrameChanged(TMainSession &session, TFrameChange change);

} // namespace vtl
