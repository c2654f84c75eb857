// When each frame of the open project starts, worked out from the frames' display and transition times
// and the project's fades, and kept in the frame start-time cache; and retiming a range of frames so
// that it ends at a given time. Times are seconds, summed in single precision as the cache keeps them.
#pragma once

#include <QMetaObject>
#include <QString>

namespace vtl {

class TMainSession;

// Which moment of a frame's start a time stands for.
enum class TStartTimeKind : int
{
    TransitionStart = 0, // the incoming transition starts
    HalfWay = 1,         // max(T / 2, 1) before the frame is fully shown
    FullyShown = 2,      // the frame is fully shown
};

class TStartTimes
{
public:
    explicit TStartTimes(TMainSession &session);
    ~TStartTimes();
    TStartTimes(const TStartTimes &) = delete;
    TStartTimes &operator=(const TStartTimes &) = delete;

    // The preview runs on the times stretched to the music.
    bool UsingStretchedTimes() const;
    // The frame's display time: its own, else the project default (a video its length); the stretched
    // time while the preview runs stretched to the music. index -1: the file's frame, else the current
    // one.
    double GetFrameDisplayTime(const QString &fileName, bool withTransition, int index, bool useVideoLength);
    double GetFrameDisplayTimeAt(int index, bool withTransition, bool useVideoLength);
    // The incoming transition's seconds (GetTransitionInto): 0 for frame 0, for no transition, into and
    // after a video.
    double GetTransitionTimeInto(int index);
    double GetFadeInDuration();
    double GetFadeOutDuration();

    // The frame count as index gives the end of the show (TransitionStart: before the final fade-out).
    double GetFrameStartTime(int index, TStartTimeKind kind, bool useCache);
    double GetNextFrameStartTime(int index, TStartTimeKind kind, bool useCache);
    double GetSlideshowLength(bool useCache);
    // Caches the fully-shown times of frames 0 .. n-1 (and the length when n reaches the count); gives
    // the time at which frame n's transition starts (the length when n reaches the count).
    double ComputeFrameStartTimes(int n);
    void RebuildFrameStartTimes();
    // Changes the display times of the frames from .. to so that the range ends at target seconds,
    // under the undo step "Retime Frames".
    void SetTotalDisplayTimeToFrameNo(int fromIndex, int toIndex, double target);
    // Lists the start times of the first 50 frames and the length in a message, and gives its text.
    QString ShowFrameStartTimes();

private:
    TMainSession &FSession;
    QMetaObject::Connection FFactsHeard; // the clip lengths that arrive
};

} // namespace vtl
