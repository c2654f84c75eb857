// The frame grid of the main window as a user meets it: a right-click on a frame opens the grid's menu
// with its items named after the frame, Clone among them, and the drop-downs of Promote and Demote
// saying "Frame".
#include "MainWindowTestSupport.h"

#include "editor/MainSession.h"
#include "editor/widgets/MainWindow.h"
#include "platform/Dialogs.h"
#include "utility/ThumbnailLayout.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QTest>

namespace vtl::test {
namespace {

class GridMenuWindowTest : public MainWindowFixture
{
protected:
    std::unique_ptr<TfrmMain> window;

    void TearDown() override
    {
        for (QMenu *menu : window ? window->findChildren<QMenu *>() : QList<QMenu *>())
            menu->hide();
        window.reset();
        MainWindowFixture::TearDown();
    }
    void StartWith(int frames)
    {
        window = Start({MakeProject(QStringLiteral("Grid"), frames)});
        ASSERT_TRUE(RunUntil([&] { return window->Session().GetCurrentFrameIndex() == 0; }, 5000));
    }
    QPoint CellCentre(int item)
    {
        int col = 0;
        int row = 0;
        window->ThumbGrid().Layout().CellOfItem(item, col, row);
        return window->ThumbGrid().Layout().CellRect(col, row).center();
    }
    // A right-click as the window system gives it: the press, then the context-menu request.
    void RightClick(int item)
    {
        QWidget *viewport = window->ThumbGrid().viewport();
        const QPoint at = CellCentre(item);
        QTest::mousePress(viewport, Qt::RightButton, {}, at);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &request);
        QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
    }
    static QStringList VisibleTexts(const QMenu &menu)
    {
        QStringList texts;
        for (const QAction *item : menu.actions())
            if (item->isVisible())
                texts << (item->isSeparator() ? QStringLiteral("-") : item->text());
        return texts;
    }
    static QAction *Item(const QMenu &menu, const QString &text)
    {
        for (QAction *item : menu.actions())
            if (item->text() == text)
                return item;
        ADD_FAILURE() << "no item " << text.toStdString();
        return nullptr;
    }
};

TEST_F(GridMenuWindowTest, ARightClickOnAFrameOpensTheGridMenuNamedAfterIt)
{
    StartWith(3);
    QMenu *menu = Named<QMenu>(*window, "PopFiles");
    ASSERT_NE(menu, nullptr);
    RightClick(1);
    ASSERT_TRUE(RunUntil([&] { return menu->isVisible(); }, 5000));
    EXPECT_EQ(window->Session().GetCurrentFrameIndex(), 1);
    EXPECT_EQ(window->Session().State().FCurrentFile, window->Session().GetFrameFilename(1));
    const QStringList texts = VisibleTexts(*menu);
    for (const char *text :
         {"Select All", "Add Text to Frame...", "Convert Photo to Page...", "Promote Frame", "Demote Frame",
          "Move Frame", "Remove Frame", "Frame Properties", "View Frame", "Clone Frame", "Set as DVD Chapter",
          "Rotate Left", "Insert Title Frame"})
        EXPECT_TRUE(texts.contains(QLatin1String(text))) << text << " in " << texts.join(u'|').toStdString();
    // No photo of the project holds a position.
    EXPECT_FALSE(texts.contains(QStringLiteral("Insert Map of Selection...")));
    // The menu's names stay its own: the ribbon's actions keep theirs.
    EXPECT_EQ(Named<QAction>(*window, "actPromote")->text(), QStringLiteral("Promote"));
    EXPECT_EQ(Named<QAction>(*window, "actRemove")->text(), QStringLiteral("Remove"));
    QDir().mkpath(QStringLiteral(VANTELO_GRAB_FOLDER));
    menu->grab().save(QStringLiteral(VANTELO_GRAB_FOLDER "/grid-menu.png"));

    // Clone Frame from the menu puts a copy of the frame after it.
    QAction *clone = Item(*menu, QStringLiteral("Clone Frame"));
    ASSERT_NE(clone, nullptr);
    ASSERT_TRUE(RunUntil([&] { return clone->isEnabled(); }, 5000));
    menu->hide();
    clone->trigger();
    ASSERT_TRUE(RunUntil([&] { return window->Session().GetFrameCount() == 4; }, 5000));

    // Promote Frame from the menu moves the current frame one place up.
    const QString second = window->Session().GetFrameFilename(1);
    RightClick(1);
    ASSERT_TRUE(RunUntil([&] { return menu->isVisible(); }, 5000));
    QAction *promote = Item(*menu, QStringLiteral("Promote Frame"));
    ASSERT_NE(promote, nullptr);
    ASSERT_TRUE(promote->isEnabled());
    menu->hide();
    promote->trigger();
    EXPECT_EQ(window->Session().GetFrameFilename(0), second);
}

TEST_F(GridMenuWindowTest, WithoutFramesNoMenuOpens)
{
    window = Start({});
    QWidget *viewport = window->ThumbGrid().viewport();
    const QPoint after(viewport->width() - 4, viewport->height() - 4);
    QContextMenuEvent request(QContextMenuEvent::Mouse, after, viewport->mapToGlobal(after));
    QApplication::sendEvent(viewport, &request);
    RunFor(200);
    EXPECT_FALSE(Named<QMenu>(*window, "PopFiles")->isVisible());
}

TEST_F(GridMenuWindowTest, PromoteAndDemoteDropDownsSayFrame)
{
    StartWith(2);
    for (const auto &[name, text] :
         {std::pair{"popPromote", "Promote Frame"}, std::pair{"popDemote", "Demote Frame"}}) {
        QMenu *menu = Named<QMenu>(*window, name);
        ASSERT_NE(menu, nullptr);
        menu->popup(window->mapToGlobal(QPoint(10, 10)));
        ASSERT_TRUE(RunUntil([&] { return menu->isVisible(); }, 5000));
        EXPECT_EQ(menu->actions().first()->text(), QLatin1String(text));
        menu->hide();
    }
    EXPECT_EQ(Named<QAction>(*window, "actDemote")->text(), QStringLiteral("Demote"));
}

} // namespace
} // namespace vtl::test
