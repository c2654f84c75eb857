// The subpictures of a DVD menu: the spumux XML naming the highlight and select pictures and the
// button rectangles, and the spumux run that multiplexes them into the menu MPEG.
#pragma once

#include "utility/StoredCodes.h"

#include <QString>

#include <functional>

namespace vtl {

// The spumux program: SpumuxProgram when set (tests point it at a stand-in), else "spumux" from the
// search path.
extern QString SpumuxProgram;
QString GetSpumuxPath();

// Writes the spumux XML (one line; the button elements bring their own line breaks). Empty times are
// "00:00:00.0". False when the file cannot be written.
[[nodiscard]] bool SaveDVDMenuXMLFile(const QString &xmlFile, const QString &buttons,
                                      const QString &highlightFile, const QString &selectFile,
                                      const QString &startTime = QString(),
                                      const QString &endTime = QString());

// Runs spumux on the XML with the menu MPEG as its input and outputFile as its output, VIDEO_FORMAT
// set for the TV format. True only when it ended with status 0 and wrote a non-empty output in this
// run (an old output file goes first). log gets the routine's lines.
[[nodiscard]] bool MultiplexDVDMenu(const QString &menuFile, const QString &xmlFile,
                                    const QString &outputFile, TTVFormat tvFormat,
                                    const std::function<void(const QString &)> &log = {},
                                    const std::function<bool()> &cancel = {});

} // namespace vtl
