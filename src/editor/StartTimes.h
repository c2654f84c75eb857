// When each frame of the open project starts, worked out from the frames' display and transition times
// and the project's fades, and kept in the frame start-time cache; and retiming a range of frames so
// that it ends at a given time. Times are seconds, summed in single precision as the cache keeps them.
#pragma once

#include <QString>

namespace vtl {

class TMainSession;

// The frame's display time: its own, else the project default (a video its length); the stretched
// time while the preview runs stretched to the music. index -1: the file's frame, else the current one.
double GetFrameDisplayTime(TMainSession &session, const QString &fileName, bool withTransition, int index,
                           bool useVideoLength);
// The incoming transition's seconds (GetTransitionInto): 0 for frame 0, for no transition, into and
// after a video.
double GetTransitionTimeInto(TMainSession &session, int index);
double GetFadeInDuration(TMainSession &session);
double GetFadeOutDuration(TMainSession &session);

// Kind 0: the incoming transition starts; 1: half-way (max(T / 2, 1) before fully shown); 2: fully
// shown. The frame count as index gives the end of the show (kind 0: before the final fade-out).
double GetFrameStartTime(TMainSession &session, int index, int kind, bool useCache);
// Caches the fully-shown times of frames 0 .. n-1 (and the length when n reaches the count); gives the
// time at which frame n's transition starts (the length when n reaches the count).
double ComputeFrameStartTimes(TMainSession &session, int n);
void RebuildFrameStartTimes(TMainSession &session);
// Changes the display times of the frames from .. to so that the range ends at target seconds, under
// the undo step "Retime Frames".
void SetTotalDisplayTimeToFrameNo(TMainSession &session, int fromIndex, int toIndex, double target);

} // namespace vtl
