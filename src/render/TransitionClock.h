// The clock of a timed transition run: the time in milliseconds and a periodic tick. The screen uses the
// event-loop timer; tests and offline drivers step a manual clock so that a run is reproducible.
#pragma once

#include <QElapsedTimer>
#include <cstdint>
#include <functional>
#include <memory>

class QTimer;

namespace vtl {

class TIETransitionClock
{
public:
    virtual ~TIETransitionClock() = default;
    // Monotonic time in milliseconds.
    virtual int64_t NowMs() = 0;
    // Calls tick every intervalMs until StopTicks; a new call replaces the previous tick.
    virtual void StartTicks(int intervalMs, std::function<void()> tick) = 0;
    virtual void StopTicks() = 0;
};

// Ticks through the event loop of the calling thread.
class TIETimerClock : public TIETransitionClock
{
public:
    TIETimerClock();
    ~TIETimerClock() override;

    int64_t NowMs() override;
    void StartTicks(int intervalMs, std::function<void()> tick) override;
    void StopTicks() override;

private:
    QElapsedTimer FElapsed;
    std::unique_ptr<QTimer> FTimer;
    std::function<void()> FTick;
};

// Time moves only when told: Advance moves it without ticking, Step moves it to the next tick and
// fires it.
class TIEManualClock : public TIETransitionClock
{
public:
    int64_t NowMs() override { return FNow; }
    void StartTicks(int intervalMs, std::function<void()> tick) override;
    void StopTicks() override;

    bool Ticking() const { return static_cast<bool>(FTick); }
    int Interval() const { return FInterval; }
    void Advance(int64_t ms) { FNow += ms; }
    // Advances by the tick interval and fires the tick; false when no tick is armed.
    bool Step();

private:
    int64_t FNow = 0;
    int FInterval = 0;
    std::function<void()> FTick;
};

} // namespace vtl
