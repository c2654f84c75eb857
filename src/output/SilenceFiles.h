// Silence pseudo-files of music lists: "Silence~" followed by a whole number of seconds above 0.
#pragma once

#include <QString>

namespace vtl {

// The seconds of a silence name ("Silence~" in any case, then a number above 0), else 0.
int ParseSilenceFileName(const QString &FileName);
bool IsSilenceFileName(const QString &FileName);
QString MakeSilenceFileName(int Seconds);

} // namespace vtl
