// The columns of the frame grid's "Full Details" view: the fixed column table and the layout list,
// whose entries "id:width" are the visible columns in display order.
#pragma once

#include <QString>
#include <QStringList>

namespace vtl {

constexpr int DetailsColumnCount = 11;

struct TDetailsColumn
{
    const char *Caption;
    bool ShownByDefault;
    int DefaultWidth;
};
[[nodiscard]] const TDetailsColumn &DetailsColumn(int id);

// The caption of a column; empty for an unknown id.
[[nodiscard]] QString GetDetailsColumnCaption(int id);
// The layout of the columns shown by default, in id order with their default widths.
[[nodiscard]] QStringList BuildDetailsColumnList();
[[nodiscard]] QString FormatDetailsColumn(int id, int width);

struct TDetailsColumnEntry
{
    int Id = -1;
    int Width = 0;
};
// The integers before and after the first ":" (an entry without one gives its whole text for both);
// false when either is not a number.
[[nodiscard]] bool ParseDetailsColumn(const QString &entry, TDetailsColumnEntry &column);

// The rows of the column selection: the layout's entries in order (an empty layout rebuilt first),
// all checked, then every other column unchecked with its default width, in id order.
struct TDetailsColumnRow
{
    QString Entry;
    bool Checked = false;
};
[[nodiscard]] QList<TDetailsColumnRow> DetailsColumnRows(const QStringList &layout);
// The new layout: the checked rows' entries in row order.
[[nodiscard]] QStringList CheckedDetailsColumns(const QList<TDetailsColumnRow> &rows);

// The layout kept in a list file, one entry a line. A missing, unreadable or oversized file and
// entries that are not "id:width" of a known column with a width of 1 to 2000 are skipped, as is a
// column listed twice.
[[nodiscard]] QStringList LoadColumnLayoutFile(const QString &fileName);
[[nodiscard]] bool SaveColumnLayoutFile(const QString &fileName, const QStringList &layout);

} // namespace vtl
