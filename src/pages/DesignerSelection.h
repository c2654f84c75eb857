// Which controls of a designed form the designer's name lists take in: a list names controls by their
// own name or by a name qualified with their owners ("Page.QShape3"), and may reach the children of the
// controls it names, or be turned round to take in every control it does not name.
#pragma once

#include <QStringList>
#include <vector>

namespace vtl {

enum class TChildrenMode
{
    cmNone,   // only the controls named
    cmNormal, // and the direct children of a named control
    cmRecurse // and every control inside a named control
};

// A name list with its inverse flag and the way it applies to children.
struct TControlNameList
{
    QStringList Names;
    bool Inverse = false;
    TChildrenMode Children = TChildrenMode::cmNone;
};

// A control's object name followed by its owners' names, nearest first ({"QShape3", "Page", ""}).
using TControlNamePath = QStringList;

// Whether Names holds the control's own name or its name qualified by one or more of its owners.
[[nodiscard]] bool NamePathInList(const TControlNamePath &Path, const QStringList &Names);

// Whether the list takes in the control. Lineage holds the name path of the control first, then those
// of its parents up to (not including) the designed form, nearest first.
[[nodiscard]] bool NameListTakesIn(const TControlNameList &List,
                                   const std::vector<TControlNamePath> &Lineage);

} // namespace vtl
