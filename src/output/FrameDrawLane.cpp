/*
 * Runs drawing tasks in the order they were posted, on a worker thread or, when no worker runs, at
 * once on the posting thread. Post queues a task, Run takes it off and Execute runs it; PostFinish
 * queues a closing task that settles a frame, and Wait blocks until then. FMutex guards the queue,
 * the stop flag, the pending failure and the settling of frames; the picture pool has a mutex of
 * its own.
 */
#include "output/FrameDrawLane.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <utility>

namespace vtl {

namespace {

// Pictures kept for reuse: those in flight between the lane and the encoder, with room to spare.
constexpr std::size_t PoolLimit = 24;

} // namespace

TFrameDrawLane::~TFrameDrawLane()
{
    Stop();
}

void TFrameDrawLane::Start(TLaneThreading threading)
{
    Stop();
    const std::lock_guard lock(FMutex);
    // Stop left the flag set, and a worker that saw it would return at once. Run needs FMutex
    // before it looks, so the new thread finds the flag cleared.
    FStop = false;
    FFailure.clear();
    if (threading == TLaneThreading::OwnThread)
        FThread = std::thread([this] {
            // Frames are drawn ahead of the encoder, which sets the pace.
            LowerCurrentThreadPriority();
            Run();
        });
}

void TFrameDrawLane::Stop()
{
    {
        const std::lock_guard lock(FMutex);
        FStop = true;
        FTasks.clear();
    }
    FTaskPosted.notify_all();
    FFrameDone.notify_all();
    if (FThread.joinable())
        FThread.join();
}

void TFrameDrawLane::Execute(TTask &task)
{
    try {
        task();
    } catch (const std::exception &e) {
        // The first failure is kept until a finish takes it; later ones before that finish are
        // dropped.
        const std::lock_guard lock(FMutex);
        if (FFailure.isEmpty())
            FFailure = QString::fromUtf8(e.what());
    }
}

void TFrameDrawLane::Post(TTask task)
{
    std::unique_lock lock(FMutex);
    if (!FThread.joinable()) {
        // Unlocked first, because a finishing task locks FMutex itself and the mutex is not
        // recursive.
        lock.unlock();
        Execute(task);
        return;
    }
    FTasks.push_back(std::move(task));
    lock.unlock();
    FTaskPosted.notify_one();
}

void TFrameDrawLane::PostFinish(const std::shared_ptr<TDrawnFrame> &frame,
                                std::function<void(TDrawnFrame &)> finish)
{
    Post([this, frame, finish = std::move(finish)] {
        QString failure;
        {
            const std::lock_guard lock(FMutex);
            // Taking the failure also clears it, so it marks one frame and not the next.
            failure = std::exchange(FFailure, {});
        }
        if (failure.isEmpty() && frame->Error.isEmpty()) {
            try {
                finish(*frame);
            } catch (const std::exception &e) {
                failure = QString::fromUtf8(e.what());
            }
        }
        {
            const std::lock_guard lock(FMutex);
            if (!failure.isEmpty() && frame->Error.isEmpty())
                frame->Error = failure;
            if (!frame->Error.isEmpty())
                frame->Picture = QImage();
            // Set last and under the mutex Wait tests it with, so a waiter neither misses the
            // wake-up nor sees a frame without its final picture and error.
            frame->Done = true;
        }
        FFrameDone.notify_all();
    });
}

void TFrameDrawLane::Wait(const TDrawnFrame &frame)
{
    std::unique_lock lock(FMutex);
    // A stopped lane finishes nothing more (Stop runs on the thread that waits).
    FFrameDone.wait(lock, [&] { return frame.Done || FStop; });
}

void TFrameDrawLane::Run()
{
    for (;;) {
        TTask task;
        {
            std::unique_lock lock(FMutex);
            FTaskPosted.wait(lock, [&] { return FStop || !FTasks.empty(); });
            if (FStop)
                return;
            task = std::move(FTasks.front());
            FTasks.pop_front();
        }
        // Run without the lock, so the caller can go on posting while a frame is drawn.
        Execute(task);
    }
}

QImage TFrameDrawLane::Buffer(QSize size)
{
    {
        const std::lock_guard lock(FPoolMutex);
        for (auto it = FPool.begin(); it != FPool.end(); ++it) {
            // Only a picture the pool alone holds: the encoder may still read the others.
            if (it->size() == size && it->isDetached()) {
                QImage picture = std::move(*it);
                FPool.erase(it);
                return picture;
            }
        }
    }
    return QImage(size, QImage::Format_RGB32);
}

void TFrameDrawLane::Recycle(const QImage &picture)
{
    if (picture.isNull() || picture.format() != QImage::Format_RGB32)
        return;
    const std::lock_guard lock(FPoolMutex);
    // Twice in the pool, a picture would never be free.
    if (std::any_of(FPool.begin(), FPool.end(),
                    [&](const QImage &held) { return held.constBits() == picture.constBits(); }))
        return;
    // This copy shares its pixels with the caller's picture, so Buffer passes over it until the
    // other holders let go.
    FPool.push_back(picture);
    while (FPool.size() > PoolLimit)
        FPool.pop_front();
}

} // namespace vtl
