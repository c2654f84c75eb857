#include "output/widgets/CropRatioMenu.h"

#include "model/Globals.h"
#include "output/OutputFormats.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace vtl {

namespace {

constexpr int OutputFormatCount = 5;

} // namespace

void AddCropRatioMenuItems(QMenu *menu, QAction *separator, QAction *noneItem,
                           const std::function<void(QAction *)> &onClick)
{
    if (!menu || !noneItem)
        return;
    QActionGroup *group = noneItem->actionGroup();
    if (!group) {
        group = new QActionGroup(menu);
        group->setExclusive(true);
        group->addAction(noneItem);
    }
    noneItem->setCheckable(true);
    noneItem->setData(-1);
    noneItem->setChecked(true);
    // Each new item goes before the item that follows the separator, so the array order is kept.
    const QList<QAction *> actions = menu->actions();
    const qsizetype at = actions.indexOf(separator);
    QAction *before = at >= 0 && at + 1 < actions.size() ? actions.at(at + 1) : nullptr;
    for (int format = 0; format < OutputFormatCount; ++format) {
        auto *item = new QAction(GetOutputFormatCaption(format), menu);
        item->setCheckable(true);
        item->setData(format);
        group->addAction(item);
        menu->insertAction(before, item);
        if (format == OptimizeOutputForFormat)
            item->setChecked(true);
        if (onClick)
            QObject::connect(item, &QAction::triggered, menu, [onClick, item] { onClick(item); });
    }
    if (onClick)
        QObject::connect(noneItem, &QAction::triggered, menu, [onClick, noneItem] { onClick(noneItem); });
}

} // namespace vtl
