#include "platform/MclColourProbe.h"

#include <mutex>
#include <thread>

namespace vtl {

struct TMclColourProbe::TShared
{
    mutable std::mutex Lock;
    std::function<void()> Done; // cleared when the owner goes
    std::optional<TMclClipFacts> Facts;
    bool Known = false;
};

TMclColourProbe::TMclColourProbe(const QString &FileName, std::function<void()> Done)
    : FShared(std::make_shared<TShared>())
{
    FShared->Done = std::move(Done);
    // Detached: a read that hangs on a slow or dead mount keeps neither a close nor the program's exit
    // waiting; the worker holds the shared part alive until it ends.
    std::thread([shared = FShared, file = FileName] {
        std::optional<TMclClipFacts> facts = MclReadClipFacts(file);
        // Called under the lock: an owner going meanwhile waits only for this short call.
        const std::lock_guard<std::mutex> guard(shared->Lock);
        shared->Facts = std::move(facts);
        shared->Known = true;
        if (shared->Done)
            shared->Done();
        shared->Done = nullptr;
    }).detach();
}

TMclColourProbe::~TMclColourProbe()
{
    const std::lock_guard<std::mutex> guard(FShared->Lock);
    FShared->Done = nullptr;
}

bool TMclColourProbe::Known() const
{
    const std::lock_guard<std::mutex> guard(FShared->Lock);
    return FShared->Known;
}

TMclClipColours TMclColourProbe::Colours() const
{
    const std::lock_guard<std::mutex> guard(FShared->Lock);
    return FShared->Facts ? FShared->Facts->Colours : TMclClipColours{};
}

bool TMclColourProbe::Paletted() const
{
    const std::lock_guard<std::mutex> guard(FShared->Lock);
    return FShared->Facts && FShared->Facts->Paletted;
}

} // namespace vtl
