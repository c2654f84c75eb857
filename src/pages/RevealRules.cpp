/*
 * Maps a reveal mode to its two visibilities and back, and times the repeating preview: Request
 * arms FDueAt, and a polled Advance calls OnRun and arms the next run.
 */
#include "pages/RevealRules.h"

#include <cmath>

namespace vtl {

bool ShownAtStart(TRevealMode mode)
{
    return mode != TRevealMode::EndOnly;
}

bool ShownAtEnd(TRevealMode mode)
{
    return mode != TRevealMode::StartOnly;
}

TRevealMode ToggleShownAtStart(TRevealMode mode, bool checked)
{
    if (!checked)
        return TRevealMode::EndOnly; // a start-only object moves to the end picture
    return mode == TRevealMode::StartOnly ? mode : TRevealMode::Both;
}

TRevealMode ToggleShownAtEnd(TRevealMode mode, bool checked)
{
    if (!checked)
        return TRevealMode::StartOnly;
    return mode == TRevealMode::EndOnly ? mode : TRevealMode::Both;
}

TRevealPreviewTiming RevealPreviewTiming(double displaySeconds, double staticShare)
{
    const double total = displaySeconds * 1000.0;
    TRevealPreviewTiming t;
    // A display time of 5 s with a still share of 0.2 gives 5000 - 1000 = 4000 ms of transition
    // and a repeat after 6000 ms.
    t.TransitionMs = static_cast<int>(std::lround(total - std::nearbyint(staticShare * total)));
    t.RepeatMs = static_cast<int>(std::lround(total + 1000.0));
    return t;
}

void TRevealPreviewSchedule::Request(long long nowMs)
{
    FDueAt = nowMs + RequestDelayMs;
}

bool TRevealPreviewSchedule::Advance(long long nowMs, double displaySeconds, double staticShare)
{
    // A negative FDueAt means that nothing is armed.
    if (FDueAt < 0 || nowMs < FDueAt)
        return false;
    const TRevealPreviewTiming t = RevealPreviewTiming(displaySeconds, staticShare);
    if (OnRun)
        OnRun(t.TransitionMs);
    // Counted from this call, not from the due time, so late calls do not bunch the runs.
    FDueAt = nowMs + t.RepeatMs;
    return true;
}

} // namespace vtl
