// Bounds on the times that project files, frame lists and imported presentations carry. Every reader
// puts a stored time through these before the project holds it, so that no file can make a frame last
// for years or a frame count run past what an int holds.
#pragma once

#include <QString>
#include <functional>

#include "model/ProjectTypes.h"

namespace vtl {

// The longest a frame (or the project's default delay) shows: ten hours. The renderer and the
// estimates refuse anything longer.
inline constexpr int MaxFrameDisplaySeconds = 36000;
// The longest transition and fade, as long as the settings' own fields allow.
inline constexpr int MaxTransitionSeconds = 300;
// The longest video or music a stored length may name (a thousand hours, the longest show the renderer
// makes); a longer one is measured again.
inline constexpr double MaxStoredMediaSeconds = 3600000;

// A stored time in seconds put into 0..max; -1 (the project's setting) stays, and any other value
// below 0 becomes -1.
[[nodiscard]] int BoundStoredSeconds(int seconds, int max);
// Seconds of a stored count of milliseconds, rounded, within 0..max; what is no number (NaN) is 0.
[[nodiscard]] int SecondsOfStoredMs(double milliseconds, int max);

// Puts a frame record's display and transition times within their bounds. A changed value is logged
// with where (the file and the entry it came from); true when anything changed.
bool BoundFrameTimes(TVtlFileRecord &record, const QString &where);

// The display or transition time used: value when above 0, else fallback (a negative fallback is
// returned as it is); a result of 0 is logged through log ("Error: Null Display Time  (value/fallback)")
// and becomes 5.
[[nodiscard]] int
CheckTimeValue(int value, int fallback,
               const std::function<void(const QString &routine, const QString &line)> &log = {});

} // namespace vtl
