/*
 * Decides whether a name list covers a control by matching the control's own name path first and
 * then, where the list reaches children, those of its parents.
 */
#include "pages/DesignerSelection.h"

namespace vtl {

bool NamePathInList(const TControlNamePath &Path, const QStringList &Names)
{
    if (Path.isEmpty())
        return false;
    QString name = Path.front();
    if (Names.contains(name))
        return true;
    for (qsizetype i = 1; i < Path.size(); ++i) {
        // Path {"A", "B", "C"} is tried as A, B.A and C.B.A.
        name = Path[i] + u'.' + name;
        if (Names.contains(name))
            return true;
    }
    return false;
}

bool NameListTakesIn(const TControlNameList &List, const std::vector<TControlNamePath> &Lineage)
{
    bool hit = !Lineage.empty() && NamePathInList(Lineage.front(), List.Names);
    if (!hit && List.Children != TChildrenMode::cmNone) {
        for (std::size_t i = 1; i < Lineage.size() && !hit; ++i) {
            hit = NamePathInList(Lineage[i], List.Names);
            // The direct parent, Lineage[1], is the only one cmNormal tries.
            if (List.Children == TChildrenMode::cmNormal)
                break;
        }
    }
    return hit != List.Inverse;
}

} // namespace vtl
