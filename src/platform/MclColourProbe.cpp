/*
 * Answers questions about a clip from one read that a probe runs on a worker. Each getter takes
 * the probe's current answer and falls back to a default until the facts are there, so callers ask
 * again after Done.
 */
#include "platform/MclColourProbe.h"

namespace vtl {

TMclColourProbe::TMclColourProbe(const QString &FileName, std::function<void()> Done)
    : FProbe([file = FileName](TMclReadControl &control) { return MclReadClipFacts(file, &control); },
             std::move(Done))
{}

TMclColourProbe::~TMclColourProbe() = default;

bool TMclColourProbe::Known() const
{
    return FProbe.Answer().has_value();
}

TMclClipColours TMclColourProbe::Colours() const
{
    // The outer optional is empty until the worker answers, the inner one when the file could not
    // be read; both cases give default colours.
    const std::optional<std::optional<TMclClipFacts>> facts = FProbe.Answer();
    return facts && *facts ? (*facts)->Colours : TMclClipColours{};
}

bool TMclColourProbe::Readable() const
{
    const std::optional<std::optional<TMclClipFacts>> facts = FProbe.Answer();
    return facts && facts->has_value();
}

bool TMclColourProbe::Paletted() const
{
    const std::optional<std::optional<TMclClipFacts>> facts = FProbe.Answer();
    return facts && *facts && (*facts)->Paletted;
}

bool TMclColourProbe::NoPicture() const
{
    const std::optional<std::optional<TMclClipFacts>> facts = FProbe.Answer();
    return facts && *facts && (*facts)->NoPicture;
}

int TMclColourProbe::VideoTrack() const
{
    const std::optional<std::optional<TMclClipFacts>> facts = FProbe.Answer();
    return facts && *facts ? (*facts)->VideoTrack : 0;
}

} // namespace vtl
