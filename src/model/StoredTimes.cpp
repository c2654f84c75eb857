/*
 * Brings stored times into range and picks the time actually used. BoundFrameTimes applies
 * BoundStoredSeconds to both times of a record, while SecondsOfStoredMs and CheckTimeValue work
 * alone on single values.
 */
#include "model/StoredTimes.h"

#include "utility/Rounding.h"

#include <QtGlobal>
#include <cmath>

namespace vtl {

int BoundStoredSeconds(int seconds, int max)
{
    if (seconds < 0)
        return -1;
    return seconds > max ? max : seconds;
}

int SecondsOfStoredMs(double milliseconds, int max)
{
    // NaN is tested explicitly because it fails every ordered comparison and would otherwise reach
    // the integer cast.
    if (std::isnan(milliseconds) || milliseconds <= 0)
        return 0;
    const double seconds = milliseconds / 1000.0;
    // Comparing before the cast keeps huge or infinite values out of int conversion; with max 300,
    // 400000 ms gives 300.
    return seconds >= max ? max : static_cast<int>(Round(seconds));
}

bool BoundFrameTimes(TVtlFileRecord &record, const QString &where)
{
    bool changed = false;
    const auto bound = [&](std::int32_t &value, int max, const char *what) {
        const int bounded = BoundStoredSeconds(value, max);
        if (bounded == value)
            return;
        qWarning("%s: %s %d read as %d", qUtf8Printable(where), what, value, bounded);
        value = bounded;
        changed = true;
    };
    bound(record.DisplayTime, MaxFrameDisplaySeconds, "display time");
    bound(record.Transition.Time, MaxTransitionSeconds, "transition time");
    return changed;
}

int CheckTimeValue(int value, int fallback,
                   const std::function<void(const QString &routine, const QString &line)> &log)
{
    int result = value > 0 ? value : fallback;
    // Only 0 is replaced: value 0 with fallback -1 returns -1.
    if (result == 0) {
        if (log)
            log(QStringLiteral("CheckTimeValue"),
                QStringLiteral("Error: Null Display Time  (%1/%2)").arg(value).arg(fallback));
        result = 5;
    }
    return result;
}

} // namespace vtl
