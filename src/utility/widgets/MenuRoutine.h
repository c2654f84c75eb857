// Building popup menus and sub-menus item by item: an item with its caption, hint, state, image and
// handler, separators, and clearing a popup menu. The target must be a menu (a popup menu or the
// sub-menu of an item); any other object is refused with "control is not supported".
#pragma once

#include <QString>
#include <functional>

class QAction;
class QIcon;
class QObject;

namespace vtl {

inline const QString MenuNotSupportedText = QStringLiteral("control is not supported");

struct TMenuItemSpec
{
    QString Caption;
    QString Hint; // empty: the caption
    bool Enabled = true;
    bool Checked = false;
    int ImageIndex = -1; // kept on the action as its "ImageIndex" property when 0 or more
    int Tag = 0;         // kept as the "Tag" property
    std::function<void(QAction &)> OnClick;
    bool Visible = true;
};

// Adds the item to the menu; false (after the message) when menu is no menu.
bool AddItemToMenu(QObject *menu, QAction *item);
// The object that owns a menu's items; nullptr (after the message) when menu is no menu.
QObject *GetMenuOwner(QObject *menu);
QAction *AddMenuItem(QObject *menu, const TMenuItemSpec &spec);
QAction *AddMenuItemSimple(QObject *menu, const QString &caption, int imageIndex,
                           std::function<void(QAction &)> onClick, const QString &hint, int tag);
QAction *AddMenuSeparator(QObject *menu);
void ClearMenu(QObject *menu);
// Text that a menu item shows as it stands: each "&" doubled, so that none turns into a shortcut mark
// (a file name such as "Fish & Chips").
[[nodiscard]] QString LiteralMenuText(const QString &text);

} // namespace vtl
