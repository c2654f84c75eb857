/*
 * Fills a menu with a checkable item for each entry of OutputFormats and turns an item back into
 * its format. The number stored in the item's data links the two: one function writes it, the
 * other reads it.
 */
#include "output/widgets/CropRatioMenu.h"

#include "model/Globals.h"
#include "output/OutputFormats.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace vtl {

void AddCropRatioMenuItems(QMenu *menu, QAction *separator, QAction *noneItem,
                           const std::function<void(QAction *)> &onClick)
{
    if (!menu || !noneItem)
        return;
    // A group the caller already made is reused, so its items and the new ones share one choice.
    QActionGroup *group = noneItem->actionGroup();
    if (!group) {
        group = new QActionGroup(menu);
        group->setExclusive(true);
        group->addAction(noneItem);
    }
    noneItem->setCheckable(true);
    noneItem->setData(OutputFormatCode(TOutputFormat::None));
    // Checked first as the fallback; an exclusive group unchecks it when the loop checks the
    // configured format.
    noneItem->setChecked(true);
    // Each new item goes before the item that follows the separator, so the array order is kept.
    const QList<QAction *> actions = menu->actions();
    const qsizetype at = actions.indexOf(separator);
    // Null when the separator is last or not in the menu; insertAction then appends.
    QAction *before = at >= 0 && at + 1 < actions.size() ? actions.at(at + 1) : nullptr;
    for (const TOutputFormat format : OutputFormats) {
        auto *item = new QAction(GetOutputFormatCaption(format), menu);
        item->setCheckable(true);
        item->setData(OutputFormatCode(format));
        group->addAction(item);
        menu->insertAction(before, item);
        if (format == AppSettings().OptimizeOutputForFormat)
            item->setChecked(true);
        if (onClick)
            QObject::connect(item, &QAction::triggered, menu, [onClick, item] { onClick(item); });
    }
    if (onClick)
        QObject::connect(noneItem, &QAction::triggered, menu, [onClick, noneItem] { onClick(noneItem); });
}

TOutputFormat CropRatioItemFormat(const QAction *item)
{
    bool ok = false;
    // A null item, or one whose data is no number, ends with ok false.
    const int code = item ? item->data().toInt(&ok) : 0;
    return ok ? OutputFormatFromCode(code, TOutputFormat::None) : TOutputFormat::None;
}

} // namespace vtl
