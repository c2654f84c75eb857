/*
 * Orders and edits string lists in place. The file sorts compute one key per item and then compare
 * keys, while the shuffle and a caller's comparison work on the list directly. File names go
 * through the natural order, which walks two texts run by run, digits against digits and text
 * against text. Sorting a selection copies the chosen items out, sorts the copy and writes it back
 * to the same rows. The helpers for recent items and for moving rows depend on their order of
 * steps, because each removal or exchange changes the positions that follow.
 */
#include "utility/StringListUtils.h"

#include "utility/Routine.h"

#include <QCollator>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <algorithm>
#include <random>

namespace vtl {

namespace {

// ASCII digits only; digits of other scripts belong to the text runs.
bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// start must lie inside s, because the character there decides the kind of run. For "img12b" and
// start 3 the result is 5, one past the last digit.
qsizetype runEnd(const QString &s, qsizetype start)
{
    const bool digits = isDigit(s[start]);
    qsizetype i = start + 1;
    while (i < s.size() && isDigit(s[i]) == digits)
        ++i;
    return i;
}

// Reducing to -1, 0 or 1 lets sortByKey negate a result for reverse order without overflow.
int sign(int v)
{
    return (v > 0) - (v < 0);
}

// Never converts to a number, so runs of any length compare without overflow. "010" against "9":
// one zero is skipped, "10" is longer than "9" and so greater. Runs of zeros leave nothing to
// compare, and then the count of zeros decides.
int compareDigitRuns(QStringView a, QStringView b)
{
    qsizetype za = 0;
    while (za < a.size() && a[za] == u'0')
        ++za;
    qsizetype zb = 0;
    while (zb < b.size() && b[zb] == u'0')
        ++zb;
    const QStringView ra = a.mid(za);
    const QStringView rb = b.mid(zb);
    if (ra.size() != rb.size())
        return ra.size() > rb.size() ? 1 : -1;
    // At equal length without leading zeros, character order is also numeric order.
    const int r = sign(ra.compare(rb));
    if (r != 0)
        return r;
    if (za != zb)
        return za > zb ? -1 : 1; // "007" before "7"
    return 0;
}

// Without a "/" the index is -1, so the copy starts at 0 and gives the whole text.
QString fileNameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// Restores the cursor also when the sort throws.
class WaitCursor
{
public:
    // Override cursors form a stack, so FActive remembers whether this object pushed one and the
    // destructor pops exactly that one.
    WaitCursor()
        : FActive(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (FActive)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (FActive)
            QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor twice for one push.
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool FActive;
};

// Sorts by a key computed once per item (file facts are read once, not at every comparison).
template <typename Key, typename MakeKey, typename CompareKeys>
void sortByKey(QStringList &list, bool reverse, MakeKey makeKey, CompareKeys compareKeys)
{
    std::vector<std::pair<Key, QString>> keyed;
    keyed.reserve(static_cast<size_t>(list.size()));
    for (const QString &s : list)
        keyed.emplace_back(makeKey(s), s);
    // Negating the result, rather than reversing the sorted list, keeps equal items in their given
    // order in both directions. Keys 3, 1, 3 in reverse give the first 3, the second 3, then 1.
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto &x, const auto &y) {
        const int r = compareKeys(x.first, y.first);
        return (reverse ? -r : r) < 0;
    });
    for (qsizetype i = 0; i < list.size(); ++i)
        list[i] = std::move(keyed[static_cast<size_t>(i)].second);
}

// Compares instead of subtracting, since a difference of two 64-bit values can overflow or lose
// its sign when cut to int.
int compareNumbers(int64_t a, int64_t b)
{
    return (a > b) - (a < b);
}

} // namespace

int NaturalCompare(const QString &first, const QString &second)
{
    qsizetype i = 0;
    qsizetype j = 0;
    for (;;) {
        const bool endA = i >= first.size();
        const bool endB = j >= second.size();
        if (endA && endB)
            return 0;
        if (endA)
            return 1;
        if (endB)
            return -1;
        // Both texts have characters left here, which runEnd needs. The first unequal pair of runs
        // decides, so "a007z" comes before "a7b" whatever follows the digits.
        const qsizetype ei = runEnd(first, i);
        const qsizetype ej = runEnd(second, j);
        const bool digitsA = isDigit(first[i]);
        const bool digitsB = isDigit(second[j]);
        int r = 0;
        if (digitsA != digitsB)
            r = digitsA ? -1 : 1;
        else if (digitsA)
            r = compareDigitRuns(QStringView(first).mid(i, ei - i), QStringView(second).mid(j, ej - j));
        else
            r = sign(CompareText(first.mid(i, ei - i), second.mid(j, ej - j)));
        if (r != 0)
            return r;
        i = ei;
        j = ej;
    }
}
void SortStringList(QStringList &list, TSortKind kind, bool reverse, const TStringListCompare &compare)
{
    WaitCursor wait;
    QCollator collator; // the user's locale
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    switch (kind) {
    case TSortKind::Path:
        sortByKey<QString>(
            list, reverse, [](const QString &s) { return s; },
            [&](const QString &a, const QString &b) { return sign(collator.compare(a, b)); });
        break;
    case TSortKind::FileDate:
        sortByKey<QDateTime>(
            list, reverse, [](const QString &s) { return QFileInfo(s).lastModified(); },
            [](const QDateTime &a, const QDateTime &b) { return (a > b) - (a < b); });
        break;
    case TSortKind::Extension:
        // The key is the part after the last point, so "a.tar.gz" sorts under "gz"; a name without
        // a point has an empty key.
        sortByKey<QString>(
            list, reverse, [](const QString &s) { return QFileInfo(fileNameOf(s)).suffix(); },
            [&](const QString &a, const QString &b) { return sign(collator.compare(a, b)); });
        break;
    case TSortKind::FileSize:
        sortByKey<int64_t>(
            list, reverse,
            [](const QString &s) {
                // The -1 puts missing files before empty ones, whose size is 0.
                const QFileInfo info(s);
                return info.exists() ? static_cast<int64_t>(info.size()) : int64_t{-1};
            },
            compareNumbers);
        break;
    case TSortKind::Random: {
        std::random_device seed;
        std::mt19937_64 generator(seed());
        std::shuffle(list.begin(), list.end(), generator);
        break;
    }
    case TSortKind::Custom:
        // An empty std::function would throw when called, so without a comparison the kind falls
        // through to the file name order, where reverse does apply.
        if (compare) {
            std::stable_sort(list.begin(), list.end(),
                             [&](const QString &a, const QString &b) { return compare(a, b) < 0; });
            break;
        }
        [[fallthrough]];
    case TSortKind::FileName:
    default:
        sortByKey<QString>(list, reverse, fileNameOf, NaturalCompare);
        break;
    }
}

void SortListBoxItems(QStringList &items, const QList<int> &selectedRows, bool listBoxSorted, TSortKind kind,
                      bool reverse, const TStringListCompare &compare, bool all)
{
    if (listBoxSorted)
        throw EError(QStringLiteral("Listbox already sorted"));
    if (all) {
        SortStringList(items, kind, reverse, compare);
        return;
    }
    // Rows outside the list are dropped, since they index items below.
    QList<int> rows;
    for (const int row : selectedRows) {
        if (row >= 0 && row < items.size())
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    // unique removes only neighbours, hence the sort before it. A row listed twice would lose an
    // item: with "b", "a" and rows 0, 0, 1 the sorted copy "a", "b", "b" would write "a" and then
    // "b" to row 0.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.size() < 2)
        return;
    QStringList selected;
    for (const int row : rows)
        selected.append(items[row]);
    SortStringList(selected, kind, reverse, compare);
    if (selected.size() != rows.size())
        throw EError(QStringLiteral("Selection does match"));
    // Ascending rows receive the sorted items in order: "d", "b", "c", "a" with rows 0 and 3
    // becomes "a", "b", "c", "d".
    for (qsizetype i = 0; i < rows.size(); ++i)
        items[rows[i]] = selected[i];
}
void SplitToList(QStringList &list, QChar delimiter, const QString &text)
{
    SplitDelimitedText(list, text, delimiter, {.KeepEmpty = true});
}

void InsertMRUItem(QStringList &strings, const QString &text, int maxCount, int keepAfter, int position)
{
    if (text.isEmpty())
        return;
    position = std::clamp(position, 0, static_cast<int>(strings.size()));
    int c = -1;
    for (qsizetype i = 0; i < strings.size(); ++i) {
        if (strings[i].compare(text, Qt::CaseInsensitive) == 0) {
            c = static_cast<int>(i);
            break;
        }
    }
    // A copy beyond keepAfter counts as not found and stays where it is.
    if (keepAfter >= 0 && c > keepAfter)
        c = -1;
    // Removing at or after position leaves the insertion index valid; removing before it would
    // shift the target by one.
    if (c >= 0 && c >= position)
        strings.removeAt(c);
    // Makes room for the new item: with maxCount 3, "a", "b", "c" loses "c" before "d" goes in.
    // The cut can leave the list shorter than position, so the index is limited again at the
    // insert.
    if (maxCount > 0 && keepAfter == -1) {
        while (strings.size() >= maxCount && !strings.isEmpty())
            strings.removeLast();
    }
    strings.insert(std::min<qsizetype>(position, strings.size()), text);
}

QList<int> MoveRowsOnePlace(int count, QList<int> selectedRows, int step,
                            const std::function<void(int from, int to)> &exchange)
{
    std::sort(selectedRows.begin(), selectedRows.end());
    selectedRows.erase(std::unique(selectedRows.begin(), selectedRows.end()), selectedRows.end());
    if (step == 0 || selectedRows.isEmpty())
        return selectedRows;
    const int direction = step > 0 ? 1 : -1;
    int barrier = direction > 0 ? count : -1;
    // Visiting from the leading end lets a row vacate its place before the row behind moves in.
    // With count 5, rows 1, 3, 4 and step 1, row 4 is stopped by barrier 5, row 3 by barrier 4,
    // and row 1 moves to 2, giving 2, 3, 4. The reference parameter updates selectedRows itself.
    const auto visit = [&](int &row) {
        const int to = row + direction;
        if (direction > 0 ? to >= barrier : to <= barrier) {
            barrier = row;
            return;
        }
        exchange(row, to);
        row = to;
    };
    if (direction > 0)
        std::for_each(selectedRows.rbegin(), selectedRows.rend(), visit);
    else
        std::for_each(selectedRows.begin(), selectedRows.end(), visit);
    return selectedRows;
}

} // namespace vtl
