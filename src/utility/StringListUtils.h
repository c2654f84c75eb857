// Routines on string lists: natural order of texts with numbers, sorting file lists by name, path,
// date, extension, size, at random or by a caller's comparison, sorting a list box's items (all or
// only the selected ones in place), and small helpers (numbers, safe item access, splitting, lists of
// recent items).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vtl {

// Negative, 0 or positive. Texts are compared run by run, a run being digits or other characters:
// digit runs by value (with more leading zeros first: "007" before "7"), other runs ordinally with
// ASCII case folded, digits before other characters. A text that ends while the other goes on sorts
// last: "img2" comes before "img".
int NaturalCompare(const QString &first, const QString &second);

// What a list is sorted by.
enum class TSortKind : int
{
    FileName = 1,  // natural order of the names without folder (also any unknown kind)
    Path = 2,      // whole texts, user's locale, case ignored
    FileDate = 3,  // the files' modification dates, earlier first
    Extension = 4, // the extensions, user's locale, case ignored
    FileSize = 5,  // the file sizes (-1 for a missing file)
    Random = 6,    // a shuffle
    Custom = 7,    // the caller's comparison
};

// A comparison of two items (negative, 0, positive).
using TStringListCompare = std::function<int(const QString &, const QString &)>;

// Sorts list (stable) by kind; reverse inverts the kinds FileName to FileSize (the caller's comparison and
// the shuffle ignore it). Shows the wait cursor while sorting when there is a GUI application.
void SortStringList(QStringList &list, TSortKind kind, bool reverse, const TStringListCompare &compare = {});

// The list box sort on a list box's items: with all, every item is sorted; else only the items at
// selectedRows (two at least) are sorted among their own positions and the others stay in place.
// Raises EError "Listbox already sorted" when the list box keeps itself sorted.
void SortListBoxItems(QStringList &items, const QList<int> &selectedRows, bool listBoxSorted, TSortKind kind,
                      bool reverse, const TStringListCompare &compare, bool all);

// SplitDelimitedText without trimming and without quotes; empty items are kept so that positions hold.
void SplitToList(QStringList &list, QChar delimiter, const QString &text);
// Inserts text at position (at most at the end) unless it is empty. A copy already at or after
// position is removed first (copies beyond keepAfter are left when keepAfter >= 0); with maxCount > 0
// and keepAfter -1 the list is cut to maxCount - 1 items first. Items compare with case ignored.
void InsertMRUItem(QStringList &strings, const QString &text, int maxCount, int keepAfter, int position);

// Moves the selected rows of a list of count rows one place (step -1 up, +1 down). The rows are visited
// from the end they move towards; each moves to its neighbour's place (exchange(from, to) swaps the two)
// unless that place is at or beyond the barrier, which starts past that end; a row that cannot move
// becomes the barrier. So a block of selected rows at an end stays and the others close up to it.
// Gives where the selected rows are afterwards, in ascending order.
[[nodiscard]] QList<int> MoveRowsOnePlace(int count, QList<int> selectedRows, int step,
                                          const std::function<void(int from, int to)> &exchange);

} // namespace vtl
