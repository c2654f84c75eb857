// The program's file sort: a list of files ordered by one of the sort methods (name, folder, edit date,
// photo date, at random), reversed or not, all of them or only the selected rows among their own
// places. The main window's sort command and the add-images dialog both sort with it.
#pragma once

#include <QList>
#include <QStringList>

#include "utility/StoredCodes.h"

namespace vtl {

// Where the photo dates come from: the program's date cache (the window thread), or the files alone
// (a worker thread, which must leave the cache to the window).
enum class TSortDates
{
    Cached,
    FilesOnly,
};

// Sorts items by method: FileName by the names without folder (numbers by value), Folder by the whole
// path (user's locale, case ignored), EditDate by the files' modification dates, PhotoDate by the
// photos' dates (EXIF first, else the file's own; cached), Random shuffled. Reverse inverts every
// order but the shuffle. Without all, only the items at selectedRows (two at least) are sorted among
// their own positions. Raises EError when the rows do not match the list.
void SortFileList(QStringList &items, TSortMethod method, bool reverse, const QList<int> &selectedRows = {},
                  bool all = true, TSortDates source = TSortDates::Cached);

} // namespace vtl
