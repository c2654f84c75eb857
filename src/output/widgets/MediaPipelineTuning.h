// Settings of the media player's GStreamer pipelines that Qt Multimedia keeps to itself.
#pragma once

namespace vtl {

// From now on, every GStreamer pipeline of this process converts a clip's pictures on all cores and
// shows a picture that comes late instead of dropping it. A large 4:4:4 clip's pictures otherwise come
// out of one core's conversion too late, the player drops every one of them and its position stands
// still. Call before a player is made; later calls do nothing.
void TuneMediaPipelines();

} // namespace vtl
