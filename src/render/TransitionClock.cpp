/*
 * Both clocks hold one tick callback, which StartTicks replaces and StopTicks clears; the event
 * loop fires it in one, a call to Step in the other.
 */
#include "render/TransitionClock.h"

#include <QTimer>
#include <utility>

namespace vtl {

TIETimerClock::TIETimerClock()
    : FTimer(std::make_unique<QTimer>())
{
    FElapsed.start();
    QObject::connect(FTimer.get(), &QTimer::timeout, [this] {
        // A copy: the tick may replace or clear the stored one while it runs.
        if (auto tick = FTick)
            tick();
    });
}

// Defined here because the unique_ptr's deleter needs QTimer to be a complete type.
TIETimerClock::~TIETimerClock() = default;

int64_t TIETimerClock::NowMs()
{
    return FElapsed.elapsed();
}

void TIETimerClock::StartTicks(int intervalMs, std::function<void()> tick)
{
    FTick = std::move(tick);
    FTimer->start(intervalMs);
}

void TIETimerClock::StopTicks()
{
    FTimer->stop();
    FTick = nullptr;
}

void TIEManualClock::StartTicks(int intervalMs, std::function<void()> tick)
{
    FInterval = intervalMs;
    FTick = std::move(tick);
}

void TIEManualClock::StopTicks()
{
    FTick = nullptr;
}

bool TIEManualClock::Step()
{
    if (!FTick)
        return false;
    // Time moves first, so a tick armed at 100 with interval 40 reads 140.
    FNow += FInterval;
    auto tick = FTick;
    tick();
    return true;
}

} // namespace vtl
