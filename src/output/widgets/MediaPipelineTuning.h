// Settings of the media player's GStreamer pipelines that Qt Multimedia keeps to itself.
#pragma once

namespace vtl {

// From now on, every media player of this process shows a picture larger than full HD that had to be
// converted on its way to the window (a 4:4:4 clip's) when it comes late, instead of dropping it. A
// 4096x2160 4:4:4 clip's pictures, converted slower than they are due, were otherwise dropped nearly all,
// and the player's position stood still for seconds. Such a clip then plays slower than it was recorded
// on such a machine, but plays through; other clips drop late pictures to stay with their sound. Call
// before a player is made; later calls do nothing.
void TuneMediaPipelines();
// Whether TuneMediaPipelines is done. The first call starts it on a worker thread of its own: its first
// run in a process reads every plugin of the media backend when their list is not cached (seconds, on
// a busy machine more), which the window's thread must not wait for.
[[nodiscard]] bool MediaPipelinesTunedAhead();

} // namespace vtl
