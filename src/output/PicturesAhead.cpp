/*
 * Composes pictures on background threads and hands them back in index order through one deque of
 * slots. Queue appends a slot, a worker in Run marks it busy, composes it without holding the lock
 * and stores the result, and Take removes it from the front. One mutex guards the slots and the
 * memory count, and one condition variable announces each change to workers and taker alike.
 */
#include "output/PicturesAhead.h"
#include "platform/Contract.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace vtl {

namespace {

thread_local TComposeWorker *ComposeWorker = nullptr;

} // namespace

TComposeWorker *CurrentComposeWorker()
{
    return ComposeWorker;
}

std::size_t TPicturesAhead::MemoryOf(const TPictureRequest &request)
{
    // A request with motion is counted at its load size. 16 is 4 bytes a pixel times 4 for doubled
    // sides, so 1920 x 1080 counts as 33,177,600 bytes. Negative sides count as 0, since the cast
    // to an unsigned type would make them huge.
    const QSize size = request.MotionKind != 0 ? request.LoadSize : request.Size;
    return 16 * std::size_t(std::max(0, size.width())) * std::size_t(std::max(0, size.height()));
}

TPicturesAhead::~TPicturesAhead()
{
    Stop();
}

void TPicturesAhead::SetBudget(std::size_t bytes)
{
    const std::lock_guard lock(FMutex);
    FBudget = bytes;
}

std::size_t TPicturesAhead::Peak() const
{
    const std::lock_guard lock(FMutex);
    return FPeak;
}

int TPicturesAhead::Pending() const
{
    const std::lock_guard lock(FMutex);
    return int(FSlots.size());
}

void TPicturesAhead::Queue(const TCompose &compose, TPictureRequest request)
{
    const std::lock_guard lock(FMutex);
    // Take finds the pictures in the order of their frames.
    VTL_CHECK(FSlots.empty() || FSlots.back().Request.Index < request.Index, return);
    if (FWorkers.empty()) {
        FStop = false;
        // Half the reported threads, within 1 to Depth: 8 gives 3, 4 gives 2, and an unknown count
        // (0) gives 1. The workers keep a copy of this first compose; one passed later is not used
        // until Stop has ended them.
        const int workers = std::clamp(int(std::thread::hardware_concurrency()) / 2, 1, Depth);
        for (int i = 0; i < workers; ++i)
            FWorkers.emplace_back([this, compose] {
                // Pictures are composed ahead: the encoder that takes the frames sets the pace.
                LowerCurrentThreadPriority();
                Run(compose);
            });
    }
    FSlots.push_back({std::move(request), {}, TState::Waiting});
    FChanged.notify_all();
}

std::optional<TComposedPicture> TPicturesAhead::Take(int index)
{
    std::unique_lock lock(FMutex);
    for (;;) {
        if (FSlots.empty() || FSlots.front().Request.Index > index)
            return std::nullopt;
        const TSlot &front = FSlots.front();
        if (front.Request.Index == index && front.State == TState::Done)
            break;
        // A skipped slot still being composed must stay, because its worker holds a pointer to it;
        // wait until it is done.
        if (front.Request.Index < index && front.State != TState::Busy)
            PopFront();
        else
            FChanged.wait(lock);
    }
    TComposedPicture picture = std::move(FSlots.front().Result);
    PopFront();
    return picture;
}

void TPicturesAhead::Stop()
{
    {
        const std::lock_guard lock(FMutex);
        FStop = true;
    }
    FChanged.notify_all();
    // Join without the lock: a worker needs it to store its result and to see FStop.
    for (std::thread &worker : FWorkers)
        worker.join();
    FWorkers.clear();
    FSlots.clear();
    FCommitted = 0;
}

void TPicturesAhead::PopFront()
{
    // A slot that never started has Memory 0, so dropping it leaves the count right.
    FCommitted -= FSlots.front().Memory;
    FSlots.pop_front();
    FChanged.notify_all();
}

void TPicturesAhead::Run(const TCompose &compose)
{
    TComposeWorker worker;
    worker.ImageFunctions.OnErrorLog = [&worker](TIEFunctions *, const QString &message) {
        worker.Log.append({TLogLine::TKind::ImageError, {}, message});
    };
    ComposeWorker = &worker;
    for (;;) {
        TSlot *slot = nullptr;
        {
            std::unique_lock lock(FMutex);
            const auto waiting = [&] {
                return std::find_if(FSlots.begin(), FSlots.end(),
                                    [](const TSlot &s) { return s.State == TState::Waiting; });
            };
            const auto startable = [&] {
                // The first waiting slot is never passed over for a smaller one behind it. With
                // nothing committed it starts even above the budget, so Take cannot wait forever.
                const auto next = waiting();
                return next != FSlots.end() &&
                       (FCommitted == 0 || FCommitted + MemoryOf(next->Request) <= FBudget);
            };
            FChanged.wait(lock, [&] { return FStop || startable(); });
            if (FStop)
                break;
            // Slots keep their place in the deque while busy: only taken or stopped ones go.
            slot = &*waiting();
            slot->State = TState::Busy;
            slot->Memory = MemoryOf(slot->Request);
            FCommitted += slot->Memory;
            FPeak = std::max(FPeak, FCommitted);
        }
        TComposedPicture picture;
        try {
            compose(slot->Request, picture);
        } catch (const std::exception &e) {
            // compose may have set Ok before it threw.
            picture.Ok = false;
            worker.Log.append(
                {TLogLine::TKind::Summary, QStringLiteral("ComposePicture"), QString::fromUtf8(e.what())});
        }
        picture.Log = std::exchange(worker.Log, {});
        {
            const std::lock_guard lock(FMutex);
            slot->Result = std::move(picture);
            slot->State = TState::Done;
        }
        FChanged.notify_all();
    }
    ComposeWorker = nullptr;
}

} // namespace vtl
