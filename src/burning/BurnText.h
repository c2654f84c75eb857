// Text helpers of the burning layer: sizes, times, yes/no, and the renames of clashing disc names.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace vtl {

[[nodiscard]] bool SameTextNoCase(const QString &a, const QString &b);
[[nodiscard]] QString BoolToYesNo(bool value);
// "1023 b", "1 KB", "5 MB", "1.00 GB"; without the unit when noUnit is set.
[[nodiscard]] QString BytesToSizeText(bool noUnit, std::int64_t bytes);
// Every occurrence replaced, left to right, never rescanning replaced text.
[[nodiscard]] QString ReplaceEveryText(const QString &text, const QString &find, const QString &replace);
// "h:nn:ss" from one hour on, else "nn:ss".
[[nodiscard]] QString GetTimeFormatFor(double seconds);
// Play time in seconds of CD audio bytes (176,400 bytes a second).
[[nodiscard]] double AudioBytesToTime(std::uint32_t bytes);

// The new name of an ISO 9660 name that clashes, with the running counter (which then grows). The
// name stays 8.3: the base is shortened so base and counter together take at most 8 characters.
[[nodiscard]] QString RenameISO9660Collision(const QString &name, int &counter);
// The new name of a Joliet name that clashes: the base, "_", the time in the fixed form
// "yyyyMMdd_HHmmss", "_" and the running counter (which then grows), then the extension. Characters
// Joliet does not allow become "_".
[[nodiscard]] QString RenameJolietCollision(const QString &name, const QDateTime &when, int &counter);
// The name with every character Joliet does not allow (control characters, * / : ; ? \) as "_".
[[nodiscard]] QString JolietSafeName(const QString &name);

} // namespace vtl
