/*
 * Keeps the fixed table of column captions and defaults, and turns column layouts into text and
 * back. A layout is a list of "id:width" strings; FormatDetailsColumn writes one entry and
 * ParseDetailsColumn reads it. For the selection list, a layout becomes rows with the absent
 * columns added, and the checked rows become a layout again. A layout read from a file is filtered
 * by id, width and duplicates on the way in.
 */
#include "editor/DetailsColumns.h"

#include "platform/OutsideFile.h"
#include "utility/FileRoutine.h"

#include <array>

namespace vtl {

namespace {

// A column's id is its position in this array, and layouts store that id. Moving or inserting a
// row would make stored layouts name other columns, so a new column belongs at the end, with
// DetailsColumnCount raised.
constexpr std::array<TDetailsColumn, DetailsColumnCount> Columns = {{
    {"Frame", true, 38},
    {"Filename", false, 90},
    {"Start Time", true, 65},
    {"Display Time", true, 75},
    {"Motion Effect", true, 140},
    {"Transition Effect", true, 140},
    {"Crop Ratio", true, 90},
    {"Caption", false, 140},
    {"Date", false, 80},
    {"Folder", false, 160},
    {"End Time", false, 65},
}};

} // namespace

const TDetailsColumn &DetailsColumn(int id)
{
    // A negative id becomes a huge index in the cast, so at() throws std::out_of_range for it as
    // it does for an id past the end.
    return Columns.at(static_cast<std::size_t>(id));
}

QString GetDetailsColumnCaption(int id)
{
    return id >= 0 && id < DetailsColumnCount ? QString::fromLatin1(DetailsColumn(id).Caption) : QString();
}

QStringList BuildDetailsColumnList()
{
    QStringList layout;
    // With this table the list is "0:38", "2:65", "3:75", "4:140", "5:140", "6:90".
    for (int id = 0; id < DetailsColumnCount; ++id)
        if (DetailsColumn(id).ShownByDefault)
            layout << FormatDetailsColumn(id, DetailsColumn(id).DefaultWidth);
    return layout;
}

QString FormatDetailsColumn(int id, int width)
{
    return QStringLiteral("%1:%2").arg(id).arg(width);
}

bool ParseDetailsColumn(const QString &entry, TDetailsColumnEntry &column)
{
    const int colon = entry.indexOf(QLatin1Char(':'));
    const QString idText = colon < 0 ? entry : entry.left(colon);
    // Only the first colon splits: "3:75:9" leaves "75:9" as the width, which is no number, so the
    // entry is refused.
    const QString widthText = colon < 0 ? entry : entry.mid(colon + 1);
    bool idOk = false;
    bool widthOk = false;
    const int id = idText.trimmed().toInt(&idOk);
    const int width = widthText.trimmed().toInt(&widthOk);
    if (!idOk || !widthOk)
        return false;
    // Written only after both numbers parsed, so a refused entry leaves the caller's column
    // untouched. Ranges are left to the callers.
    column = {id, width};
    return true;
}

QList<TDetailsColumnRow> DetailsColumnRows(const QStringList &layout)
{
    const QStringList entries = layout.isEmpty() ? BuildDetailsColumnList() : layout;
    QList<TDetailsColumnRow> rows;
    std::array<bool, DetailsColumnCount> present{};
    for (const QString &entry : entries) {
        // An entry that does not parse or names an unknown id still gets its row; it just marks no
        // column as present.
        rows.push_back({entry, true});
        TDetailsColumnEntry column;
        if (ParseDetailsColumn(entry, column) && column.Id >= 0 && column.Id < DetailsColumnCount)
            present.at(static_cast<std::size_t>(column.Id)) = true;
    }
    for (int id = 0; id < DetailsColumnCount; ++id)
        if (!present.at(static_cast<std::size_t>(id)))
            rows.push_back({FormatDetailsColumn(id, DetailsColumn(id).DefaultWidth), false});
    return rows;
}

QStringList CheckedDetailsColumns(const QList<TDetailsColumnRow> &rows)
{
    QStringList layout;
    for (const TDetailsColumnRow &row : rows)
        if (row.Checked)
            layout << row.Entry;
    return layout;
}

QStringList LoadColumnLayoutFile(const QString &fileName)
{
    constexpr qint64 MaxLayoutBytes = 64 * 1024;
    const TResult<QByteArray> read = ReadOutsideFile(fileName, MaxLayoutBytes);
    if (!read)
        return {};
    const QByteArray &bytes = read.Value();
    QStringList layout;
    std::array<bool, DetailsColumnCount> seen{};
    for (const QByteArray &line : bytes.split('\n')) {
        const QString entry = QString::fromLatin1(line).trimmed();
        TDetailsColumnEntry column;
        // The colon is asked for separately because ParseDetailsColumn would read a bare "42" as
        // id 42 with width 42.
        if (!entry.contains(QLatin1Char(':')) || !ParseDetailsColumn(entry, column) || column.Id < 0 ||
            column.Id >= DetailsColumnCount || column.Width < 1 || column.Width > 2000 ||
            seen.at(static_cast<std::size_t>(column.Id)))
            continue;
        seen.at(static_cast<std::size_t>(column.Id)) = true;
        // Rebuilt from the numbers, so "3 : 75" is returned as "3:75".
        layout << FormatDetailsColumn(column.Id, column.Width);
    }
    return layout;
}

bool SaveColumnLayoutFile(const QString &fileName, const QStringList &layout)
{
    return SaveStringToFile(fileName, layout.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

} // namespace vtl
