/*
 * Builds menus behind plain QObject targets. The functions that take a menu pass it through one
 * cast, which shows the message and makes the call do nothing when the object is no QMenu. The
 * simple and separator forms fill a spec and end in AddMenuItem, which creates the action as a
 * child of the menu, sets its state and adds it last.
 */
#include "utility/widgets/MenuRoutine.h"

#include "platform/Dialogs.h"
#include "utility/widgets/MessageBoxes.h"

#include <QAction>
#include <QMenu>

namespace vtl {

namespace {

QMenu *AsMenu(QObject *menu)
{
    auto *result = qobject_cast<QMenu *>(menu);
    if (!result)
        ShowMessage(MenuNotSupportedText);
    return result;
}

} // namespace

bool AddItemToMenu(QObject *menu, QAction *item)
{
    QMenu *target = AsMenu(menu);
    if (!target)
        return false;
    target->addAction(item);
    return true;
}

QObject *GetMenuOwner(QObject *menu)
{
    QMenu *target = AsMenu(menu);
    return target ? static_cast<QObject *>(target) : nullptr;
}

QAction *AddMenuItem(QObject *menu, const TMenuItemSpec &spec)
{
    QObject *owner = GetMenuOwner(menu);
    if (!owner)
        return nullptr;
    // The caption "-" makes a separator, which shows no text: a styled menu would draw it beside the line.
    const bool separator = spec.Caption == QStringLiteral("-");
    auto *item = new QAction(separator ? QString() : spec.Caption, owner);
    item->setSeparator(separator);
    // A separator gets no hint, as the fallback to the caption would otherwise show "-" for it.
    const QString hint = separator ? QString() : spec.Hint.isEmpty() ? spec.Caption : spec.Hint;
    item->setToolTip(hint);
    item->setStatusTip(hint);
    item->setEnabled(spec.Enabled);
    // Only an item that starts ticked is checkable; clicking any other item puts no tick on it.
    item->setCheckable(spec.Checked);
    item->setChecked(spec.Checked);
    if (spec.ImageIndex >= 0)
        item->setProperty("ImageIndex", spec.ImageIndex);
    item->setProperty("Tag", spec.Tag);
    item->setVisible(spec.Visible);
    if (spec.OnClick) {
        // The handler is copied because spec may be gone by the first click; with the item as
        // context the connection ends with the action.
        auto click = spec.OnClick;
        QObject::connect(item, &QAction::triggered, item, [item, click] { click(*item); });
    }
    AddItemToMenu(menu, item);
    return item;
}

QAction *AddMenuItemSimple(QObject *menu, const QString &caption, int imageIndex,
                           std::function<void(QAction &)> onClick, const QString &hint, int tag)
{
    TMenuItemSpec spec;
    spec.Caption = caption;
    spec.Hint = hint;
    spec.ImageIndex = imageIndex;
    spec.Tag = tag;
    spec.OnClick = std::move(onClick);
    return AddMenuItem(menu, spec);
}

QAction *AddMenuSeparator(QObject *menu)
{
    return AddMenuItemSimple(menu, QStringLiteral("-"), -1, {}, QString(), 0);
}

void ClearMenu(QObject *menu)
{
    if (QMenu *target = AsMenu(menu)) {
        // The items stay owned by the menu until it goes.
        for (QAction *action : target->actions())
            target->removeAction(action);
    }
}

QString LiteralMenuText(const QString &text)
{
    QString literal = text;
    return literal.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace vtl
