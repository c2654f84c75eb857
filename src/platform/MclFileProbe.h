// An answer read from a media file on a worker thread that nobody waits for, so that a window never
// waits on a slow or stalled file: its owner takes the answer once it is there, or goes without it.
#pragma once

#include "platform/MclStreams.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace vtl {

template <typename TAnswer> class TMclFileProbe
{
public:
    // Reads the answer with a control that stops the reads; it owns what it uses.
    using TRead = std::function<TAnswer(TMclReadControl &)>;

    // Starts Read; Done is called once on the worker when the answer is there, never after the probe
    // is gone nor while the program ends.
    TMclFileProbe(TRead Read, std::function<void()> Done)
        : FShared(std::make_shared<TShared>())
    {
        FShared->Done = std::move(Done);
        MclRunDetached([shared = FShared, read = std::move(Read)] {
            TAnswer answer = read(shared->Control);
            // Under the lock: an owner going meanwhile waits only for this short call.
            const std::lock_guard<std::mutex> guard(shared->Lock);
            if (shared->Control.StopRequested())
                return; // nobody listens any more, or the program ends
            shared->Answer = std::move(answer);
            if (shared->Done)
                shared->Done();
            shared->Done = nullptr;
        });
    }
    // Stops the worker's reads without waiting for it: a read it sits in ends by itself.
    ~TMclFileProbe()
    {
        const std::lock_guard<std::mutex> guard(FShared->Lock);
        FShared->Control.RequestStop();
        FShared->Done = nullptr;
    }
    TMclFileProbe(const TMclFileProbe &) = delete;
    TMclFileProbe &operator=(const TMclFileProbe &) = delete;

    // No answer yet and the worker has sat in one read for MclReadStallLimit.
    [[nodiscard]] bool Stalled() const
    {
        const std::lock_guard<std::mutex> guard(FShared->Lock);
        return !FShared->Answer && FShared->Control.SinceLastMove() > MclReadStallLimit;
    }

    // The answer once the worker has given it.
    [[nodiscard]] std::optional<TAnswer> Answer() const
    {
        const std::lock_guard<std::mutex> guard(FShared->Lock);
        return FShared->Answer;
    }

private:
    struct TShared
    {
        mutable std::mutex Lock;
        TMclReadControl Control;
        std::function<void()> Done; // cleared when the owner goes
        std::optional<TAnswer> Answer;
    };
    std::shared_ptr<TShared> FShared;
};

} // namespace vtl
