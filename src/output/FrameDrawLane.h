// The thread a render draws its frames on, ahead of the encoder: transition and motion steps, stills,
// the logo and the captions. Its tasks run one after another in the order they were posted, so that
// the effect engines they share see the same calls as on the calling thread, and every frame is the
// one the calling thread would draw. Output pictures come from a small pool of recycled buffers: a
// buffer is used again once nobody else holds it, so that no step touches fresh memory.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace vtl {

// One output picture drawn on the lane: the step as its effect drew it (the composition size, with
// the logo), then the picture handed to the encoder (scaled to the video size, with its caption).
struct TDrawnFrame
{
    QImage Drawn;
    QImage Picture;
    QString Error;    // the drawing failed: why (Picture stays empty)
    QString Question; // and what the user is asked, when it says
    bool Done = false;
};

enum class TLaneThreading
{
    OwnThread,    // tasks run on the lane's worker, ahead of the caller
    CallingThread // tasks run at once, on the thread that posts them
};

class TFrameDrawLane
{
public:
    using TTask = std::function<void()>;

    TFrameDrawLane() = default;
    ~TFrameDrawLane();
    TFrameDrawLane(const TFrameDrawLane &) = delete;
    TFrameDrawLane &operator=(const TFrameDrawLane &) = delete;

    // Stops what runs and starts again, empty; a lane never started runs its tasks at once.
    void Start(TLaneThreading threading);
    // Drops the tasks not yet started and joins the worker after the one under way.
    void Stop();

    // Runs task after every task posted before. A failure that escapes a task is kept and becomes
    // the error of the next frame that finishes (PostFinish).
    void Post(TTask task);
    // Runs finish after every task posted before, then marks frame done; the failure of a task
    // before it (or of finish itself) becomes frame's error.
    void PostFinish(const std::shared_ptr<TDrawnFrame> &frame, std::function<void(TDrawnFrame &)> finish);
    // Waits until frame is done.
    void Wait(const TDrawnFrame &frame);

    // On the lane: a picture of size in RGB32 that nobody else holds, recycled when one is free (its
    // pixels are those of an earlier frame), else new.
    QImage Buffer(QSize size);
    // Gives a picture back to the pool; it is used again once every other holder has let go.
    void Recycle(const QImage &picture);

private:
    void Run();
    void Execute(TTask &task);

    std::mutex FMutex;
    // The worker waits for tasks, the caller for finished frames: each on its own condition, so that
    // a change wakes only the thread it concerns.
    std::condition_variable FTaskPosted;
    std::condition_variable FFrameDone;
    std::deque<TTask> FTasks;
    std::thread FThread;
    bool FStop = false;
    QString FFailure; // of a task, for the next frame finished
    std::mutex FPoolMutex;
    std::deque<QImage> FPool;
};

} // namespace vtl
