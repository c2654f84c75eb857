// The reveal effect of a page: which objects show at the start and at the end (every object stays
// visible in at least one of the two pictures), and the timing of the reveal preview.
#pragma once

#include "utility/StoredCodes.h"

#include <functional>

namespace vtl {

bool ShownAtStart(TRevealMode mode);
bool ShownAtEnd(TRevealMode mode);
// An object checked or unchecked in the "Show at start:" or "Show at end:" list.
TRevealMode ToggleShownAtStart(TRevealMode mode, bool checked);
TRevealMode ToggleShownAtEnd(TRevealMode mode, bool checked);

// The preview of a reveal: the transition runs for the display time less its still share, and the
// preview repeats after the display time and one second more.
struct TRevealPreviewTiming
{
    int TransitionMs = 0;
    int RepeatMs = 0;
};
TRevealPreviewTiming RevealPreviewTiming(double displaySeconds, double staticShare);

// The reveal preview's schedule on a clock the caller gives: a request arms the first run 125 ms
// later; each run starts the transition and arms the next one.
class TRevealPreviewSchedule
{
public:
    static constexpr int RequestDelayMs = 125;
    // Called when a run is due: the transition time to play.
    std::function<void(int transitionMs)> OnRun;

    void Request(long long nowMs);
    // Runs when due; returns true when it ran.
    bool Advance(long long nowMs, double displaySeconds, double staticShare);
    [[nodiscard]] long long DueAt() const { return FDueAt; }
    void Stop() { FDueAt = -1; }

private:
    long long FDueAt = -1;
};

} // namespace vtl
