/*
 * Turns byte counts into percentages and relays them as signals from one process-wide object. The
 * last reported percent is the state behind dropping repeats, so it is read and written under a
 * mutex.
 */
#include "burning/BurnEvents.h"

namespace vtl {

void TsbCallBackEventer::ReportWriteProgress(std::int64_t done, std::int64_t total)
{
    if (total <= 0)
        return;
    // Clamping first keeps the result within 0 to 100; 50 of 200 gives 25.
    ReportProgress(int(std::clamp<std::int64_t>(done, 0, total) * 100 / total));
}

void TsbCallBackEventer::ReportProgress(int percent)
{
    {
        const QMutexLocker lock(&FLock);
        if (percent == FLastProgressPercent)
            return;
        FLastProgressPercent = percent;
    }
    // Emitted after the lock is released, so a directly connected slot can call
    // LastProgressPercent without deadlocking.
    emit OnProgress(percent);
}

void TsbCallBackEventer::ResetProgress()
{
    const QMutexLocker lock(&FLock);
    FLastProgressPercent = -1;
}

void TsbCallBackEventer::ReportBuffer(std::int64_t size, std::int64_t free)
{
    if (size <= 0)
        return;
    // Size 200 with 50 free gives 75.
    emit OnBuffer(int(100 - std::clamp<std::int64_t>(free, 0, size) * 100 / size));
}

int TsbCallBackEventer::LastProgressPercent() const
{
    const QMutexLocker lock(&FLock);
    return FLastProgressPercent;
}

TsbCallBackEventer &CallBackEventer()
{
    static TsbCallBackEventer eventer;
    return eventer;
}

TsbLogger &BurnLogger()
{
    static TsbLogger logger;
    return logger;
}

} // namespace vtl
