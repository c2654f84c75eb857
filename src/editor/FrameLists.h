// The two plain formats that carry a slideshow's frames and music besides the project file: the CSV
// export (one row per frame and per music track) and text lists (one file a line, with an optional
// "#" and caption; the older ".kvt" projects are such lists).
//
// CSV fields are quoted both ways as RFC 4180 asks: a field is enclosed in double quotes, a double
// quote inside it is doubled, and a field may hold commas and line breaks. Lines end with CR LF.
#pragma once

#include <QString>
#include <QStringList>

#include "model/ProjectTypes.h"

namespace vtl {

inline const QStringList CsvHeaderFields = {
    QStringLiteral("Filename"),
    QStringLiteral("Description"),
    QStringLiteral("Display_Time"),
    QStringLiteral("Image_Effect"),
    QStringLiteral("Custom_Image_Effect_Start_Rect"),
    QStringLiteral("Custom_Image_Effect_End_Rect"),
    QStringLiteral("Transition_Effect"),
    QStringLiteral("Transition_Effect_Duration"),
    QStringLiteral("Display_Rect"),
};

// One field quoted: enclosed in double quotes, inner quotes doubled.
[[nodiscard]] QString CsvQuote(const QString &field);
// One record of quoted fields joined by commas (no line end).
[[nodiscard]] QString CsvRecord(const QStringList &fields);
// Splits a whole CSV text into records of fields. Quoted fields may hold commas, doubled quotes and
// line breaks; unquoted fields are taken as they stand; empty fields are kept. Blank lines give no
// record.
[[nodiscard]] QList<QStringList> ParseCsv(const QString &text);

// The fields of one frame's row and of one music track's row.
[[nodiscard]] QStringList FrameCsvFields(const TVtlFileRecord &record, bool isVideo, int videoSeconds);
[[nodiscard]] QStringList MusicCsvFields(const QString &file, int audioSeconds);
// A frame record from a row's fields (a cleared record where fields are missing or not numbers).
[[nodiscard]] TVtlFileRecord FrameRecordFromCsv(const QStringList &fields);
// The four-integer rectangle text of the export; empty text for the empty rectangle.
[[nodiscard]] QString CsvRectText(const TRect &rect);

// One line of a text list: the file and the caption after the first "#". A line whose first "#" is
// its first character, or that has none, is the file whole.
struct TTextListEntry
{
    QString File;
    QString Caption;
    bool HasCaption = false;
};
[[nodiscard]] TTextListEntry ParseTextListLine(const QString &line);

// A path read from a list made on Windows: "\" becomes "/" unless the path exists as written.
[[nodiscard]] QString ListPathToLocal(const QString &path);

} // namespace vtl
