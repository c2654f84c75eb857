#include "editor/FileListSort.h"

#include "render/CaptionText.h"
#include "utility/StringListUtils.h"
#include <QHash>
#include <memory>

namespace vtl {

namespace {

// The list sort of a sort method; the photo date is a comparison of our own.
TSortKind ListSortKind(TSortMethod method)
{
    switch (method) {
    case TSortMethod::Folder:
        return TSortKind::Path;
    case TSortMethod::EditDate:
        return TSortKind::FileDate;
    case TSortMethod::Random:
        return TSortKind::Random;
    case TSortMethod::PhotoDate:
        return TSortKind::Custom;
    case TSortMethod::FileName:
        break;
    }
    return TSortKind::FileName;
}

} // namespace

void SortFileList(QStringList &items, TSortMethod method, bool reverse, const QList<int> &selectedRows,
                  bool all, TSortDates source)
{
    // Equal dates compare equal, a later date after an earlier one; reversed, the other way round. Each
    // file's date is read once, not at every comparison the sort makes.
    auto dates = std::make_shared<QHash<QString, TDateTime>>();
    const auto dateOf = [dates, source](const QString &file) {
        auto found = dates->constFind(file);
        if (found == dates->constEnd())
            found = dates->insert(file, source == TSortDates::Cached ? GetFrameFileDate(file)
                                                                     : ReadFrameFileDate(file));
        return *found;
    };
    const TStringListCompare byPhotoDate = [reverse, dateOf](const QString &a, const QString &b) {
        const TDateTime da = dateOf(a), db = dateOf(b);
        const int result = da == db ? 0 : (da > db ? 1 : -1);
        return reverse ? -result : result;
    };
    SortListBoxItems(items, selectedRows, false, ListSortKind(method), reverse, byPhotoDate, all);
}

} // namespace vtl
