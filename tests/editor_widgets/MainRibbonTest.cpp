// The main window's ribbon at every window width: each shown command stays within reach, on its own
// button or in the drop-down of the collapsed group that holds it, and groups come back whole when the
// window grows.
#include "MainWindowTestSupport.h"

#include "editor/widgets/MainWindow.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace vtl::test {
namespace {

class MainRibbonTest : public MainWindowFixture
{};

// Whether a button is shown, wholly inside the ribbon's visible part (its tabs' page area).
bool ShownInRibbon(const QToolButton &button, const QWidget &pageArea)
{
    if (!button.isVisible())
        return false;
    const QRect area(pageArea.mapToGlobal(QPoint(0, 0)), pageArea.size());
    const QRect shown(button.mapToGlobal(QPoint(0, 0)), button.size());
    const QWidget &window = *button.window();
    return area.contains(shown) && QRect(window.mapToGlobal(QPoint(0, 0)), window.size()).contains(shown);
}

// Whether a menu holds the item, at once or in one of its sub-menus, every menu on the way shown.
bool MenuReaches(const QMenu &menu, const QAction *item)
{
    for (const QAction *entry : menu.actions()) {
        if (!entry->isVisible())
            continue;
        if (entry == item)
            return true;
        if (const QMenu *sub = entry->menu(); sub && MenuReaches(*sub, item))
            return true;
    }
    return false;
}

// The commands of one ribbon button: its action (unless the button only opens its drop-down) and the
// shown items of its drop-down (but for an item that stands for the button's own command under its
// caption).
QList<const QAction *> Commands(const QToolButton &button)
{
    QList<const QAction *> commands;
    const bool onlyOpens = button.menu() && button.popupMode() == QToolButton::InstantPopup;
    if (!onlyOpens)
        commands << button.defaultAction();
    if (const QMenu *dropDown = button.menu())
        for (const QAction *item : dropDown->actions())
            if (!item->isSeparator() && item->isVisible() && item->text() != button.defaultAction()->text())
                commands << item;
    return commands;
}

// The captions of the shown ribbon commands that no shown button and no shown collapsed group reaches,
// on every page of the ribbon.
QStringList Unreachable(QTabWidget &tabs)
{
    QStringList unreachable;
    for (int page = 0; page < tabs.count(); ++page) {
        tabs.setCurrentIndex(page);
        QWidget &shownPage = *tabs.widget(page);
        QWidget &pageArea = *shownPage.parentWidget();
        const QList<QToolButton *> buttons = shownPage.findChildren<QToolButton *>();
        QList<const QMenu *> collapsed;
        for (const QToolButton *button : buttons)
            if (!button->defaultAction() && button->menu() && ShownInRibbon(*button, pageArea))
                collapsed << button->menu();
        for (const QToolButton *button : buttons) {
            if (!button->defaultAction() || !button->defaultAction()->isVisible())
                continue;
            const bool shown = ShownInRibbon(*button, pageArea);
            for (const QAction *command : Commands(*button)) {
                const bool inCollapsed =
                    std::any_of(collapsed.begin(), collapsed.end(),
                                [command](const QMenu *menu) { return MenuReaches(*menu, command); });
                if (!shown && !inCollapsed)
                    unreachable << tabs.tabText(page) + QStringLiteral(": ") + command->text();
            }
        }
    }
    tabs.setCurrentIndex(0);
    return unreachable;
}

// The shown collapsed groups of the current page.
QStringList CollapsedGroups(QTabWidget &tabs)
{
    QStringList names;
    for (const QToolButton *button : tabs.currentWidget()->findChildren<QToolButton *>())
        if (!button->defaultAction() && button->isVisible())
            names << button->text();
    return names;
}

TEST_F(MainRibbonTest, EveryShownCommandIsWithinReachAtEveryWidth)
{
    const QString project = MakeProject(QStringLiteral("Reach"), 3);
    auto window = Start({project});
    auto *tabs = Named<QTabWidget>(*window, "tabRibbon");
    ASSERT_NE(tabs, nullptr);
    window->resize(1, 800);
    const int smallest = window->width();
    ASSERT_LT(smallest, 1200);
    // From the default width down to the smallest and back up, then wide enough for every group.
    for (const int width : {1200, smallest, 700, 1200, 2400}) {
        SCOPED_TRACE(width);
        window->resize(width, 800);
        QStringList missing;
        const bool reached = RunUntil([&] {
            missing = Unreachable(*tabs);
            return missing.isEmpty();
        });
        EXPECT_TRUE(reached) << missing.join(u", ").toStdString();
    }
    // With room for all of them, every group is whole again.
    EXPECT_TRUE(RunUntil([&] { return CollapsedGroups(*tabs).isEmpty(); }))
        << CollapsedGroups(*tabs).join(u", ").toStdString();
}

// A collapsed group's drop-down: its commands in order, a command with a drop-down as a sub-menu of that
// command and its drop-down's items, following its action's state.
TEST_F(MainRibbonTest, ACollapsedGroupDropsDownItsCommands)
{
    auto window = Start({MakeProject(QStringLiteral("Collapsed"), 3)});
    window->resize(1200, 800);
    QToolButton *edit = Named<QToolButton>(*window, "tbngrpEdit");
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(RunUntil([&] { return edit->isVisible(); })) << "the Edit group did not collapse at 1200";
    EXPECT_EQ(edit->text(), QStringLiteral("Edit"));
    EXPECT_FALSE(edit->icon().isNull());
    EXPECT_FALSE(Named<QWidget>(*window, "grpEdit")->isVisible());
    QMenu *menu = edit->menu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    QMenu *editImage = nullptr;
    for (QAction *entry : menu->actions()) {
        texts << entry->text();
        if (entry->menu())
            editImage = entry->menu();
    }
    EXPECT_EQ(texts, (QStringList{"Paste", "Cut", "Copy", "Undo", "Edit Image", "Rotate Left", "Rotate Right",
                                  "Auto-Rotate"}));
    ASSERT_NE(editImage, nullptr);
    QStringList subTexts;
    for (const QAction *entry : editImage->actions())
        subTexts << entry->text();
    EXPECT_EQ(subTexts, (QStringList{"Edit Image", "Open in External Editor..."}));

    // The sub-menu's entry follows its action's enabled state and visibility.
    QAction *action = Named<QAction>(*window, "actEditImage");
    for (const bool state : {false, true}) {
        SCOPED_TRACE(state);
        action->setVisible(state);
        EXPECT_EQ(editImage->menuAction()->isVisible(), state);
        action->setEnabled(state);
        EXPECT_EQ(editImage->menuAction()->isEnabled(), state);
    }
}

} // namespace
} // namespace vtl::test
