// File name masks of the folder tree and the disk scan ("*" any run, "?" one character, compared
// without regard to case), the masks of a ";"-separated text, and the nearest existing folder of a path.
#pragma once

#include <QString>
#include <QStringList>

namespace vtl {

// True when name matches mask as a glob: "*" takes any run (trying every length, so "a.jpg.jpg" matches
// "*.jpg"), "?" exactly one character, anything else itself, case ignored. "*" matches every name, "*.*"
// every name with a dot; an empty mask matches nothing.
[[nodiscard]] bool MatchesMask(const QString &name, const QString &mask);
// True at the first mask that matches, and for an empty list.
[[nodiscard]] bool MatchesAnyMask(const QString &name, const QStringList &masks);
// The trimmed, non-empty pieces of a ";"-separated text; "*.*" for an empty text.
[[nodiscard]] QStringList SplitFileMasks(const QString &text);
// The path made absolute and clean, cut back to its nearest existing folder; empty for an empty or
// relative path.
[[nodiscard]] QString NearestExistingFolder(const QString &path);

} // namespace vtl
