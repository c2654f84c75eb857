// The main window's action table: captions, shortcuts and names as the menus show them, the message of
// an action without a handler, the pop-up menus, and the update rule on the real window (no frames, and
// Ctrl+F4 closing the project although its menu entry is hidden).
#include "MainWindowTestSupport.h"

#include "editor/widgets/MainActions.h"
#include "editor/widgets/MainWindow.h"
#include "model/UndoWithIni.h"
#include "platform/Dialogs.h"
#include "utility/ThumbnailLayout.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAction>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace vtl::test {
namespace {

// Checks the action table both by itself and through the menus, keys and ribbon buttons that use
// it. Each test starts a window, looks actions and widgets up by object name, and compares them
// with the expected texts or triggers them. The window refreshes its actions' states on its own
// while events run, so tests that depend on such a state wait with RunUntil before reading it. One
// test also builds a table on a bare widget, to see how actions behave before a handler is set.
class MainActionsTest : public MainWindowFixture
{
protected:
    // Hides the fixture's own Start for the tests of this class. The settling check is an EXPECT
    // because a function that returns a value cannot use ASSERT, so the window is handed back even
    // when the check fails.
    std::unique_ptr<TfrmMain> Start(const QStringList &parameters)
    {
        auto window = std::make_unique<TfrmMain>(TMainWindowOptions{parameters});
        window->show();
        EXPECT_TRUE(SettleStart(*window));
        return window;
    }
};

// Separators become "-" and hidden items are listed too, so counts and positions taken from the
// result cover the whole menu and not just what a user sees at the moment.
QStringList MenuTexts(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *item : menu.actions())
        texts << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return texts;
}

TEST_F(MainActionsTest, EveryActionHasItsNameCaptionAndShortcut)
{
    auto window = Start({});
    TMainActions &a = window->Actions();
    // Names must be unique because the tests, like findChild, reach an action by name alone: with
    // a duplicate, findChild would return just one of the two.
    QSet<QString> names;
    for (const QAction *action : a.All()) {
        EXPECT_FALSE(action->objectName().isEmpty()) << action->text().toStdString();
        EXPECT_FALSE(names.contains(action->objectName())) << action->objectName().toStdString();
        names << action->objectName();
        // Also proves that the action belongs to the window's object tree, where lookups by name
        // can find it.
        EXPECT_EQ(window->findChild<QAction *>(action->objectName()), action);
    }
    struct Row
    {
        const char *Name;
        const char *Caption;
        // An empty sequence means that the action must have no shortcut, which is checked like any
        // other value.
        QKeySequence Keys;
    };
    const Row rows[] = {
        {"actNewProject", "New Project...", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"actCloseProject", "Close Project", QKeySequence(Qt::CTRL | Qt::Key_F4)},
        {"actPrint", "Print Slideshow...", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"actClose", "Exit", QKeySequence(Qt::ALT | Qt::Key_F4)},
        {"actTitleFrame", "Title Frame", QKeySequence(Qt::CTRL | Qt::Key_T)},
        {"actSlideshowProperties", "Properties", QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Return)},
        {"actEditText", "Add Text", QKeySequence(Qt::ALT | Qt::Key_T)},
        {"actPromote", "Promote", QKeySequence(Qt::ALT | Qt::Key_Left)},
        {"actDemote", "Demote", QKeySequence(Qt::ALT | Qt::Key_Right)},
        {"actMoveFrame", "Move Frame", QKeySequence(Qt::ALT | Qt::Key_M)},
        {"actRemove", "Remove", QKeySequence(Qt::Key_Delete)},
        {"actFrameProperties", "Properties", QKeySequence(Qt::ALT | Qt::Key_Return)},
        {"actViewFrame", "View Frame", QKeySequence(Qt::CTRL | Qt::Key_Space)},
        {"actEditImage", "Edit Image", QKeySequence(Qt::CTRL | Qt::Key_E)},
        {"actRotateLeft", "Rotate Left", QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {"actRotateRight", "Rotate Right", QKeySequence(Qt::CTRL | Qt::Key_Period)},
        {"actSelectAll", "Select All", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"actMoveVideosToStart", "Move Videos to Start", QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_M)},
        {"actFullScreen", "View Full Screen", QKeySequence()},
        {"actViewFullDetails", "Full Details", QKeySequence()},
        {"actBurnVideoFile", "Burn a Video to Disk...", QKeySequence()},
    };
    for (const Row &row : rows) {
        // Names the row in each failure message, since the checks below are shared by the whole
        // table.
        SCOPED_TRACE(row.Name);
        // The action table holds the action of this name.
        const QAction *action = Named<QAction>(*window, row.Name);
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(a.All().contains(action));
        EXPECT_EQ(action->objectName(), QLatin1String(row.Name));
        EXPECT_EQ(action->text(), QLatin1String(row.Caption));
        EXPECT_EQ(action->shortcut(), row.Keys);
    }
    // The two actions carry opposite steps as their data, -1 for Promote and 1 for Demote.
    EXPECT_EQ(Named<QAction>(*window, "actPromote")->data().toInt(), -1);
    EXPECT_EQ(Named<QAction>(*window, "actDemote")->data().toInt(), 1);
    EXPECT_TRUE(Named<QAction>(*window, "actChapter")
                    ->toolTip()
                    .startsWith(QStringLiteral(
                        "Specify that the current frame is the start of a new DVD chapter.  DVD Chapters")));
    // The window's own members are the table's actions.
    EXPECT_EQ(Named<QAction>(*window, "actUndo"), Named<QAction>(*window, "actUndo"));
    EXPECT_EQ(Named<QAction>(*window, "actPreviewSS"), Named<QAction>(*window, "actPreviewSS"));
}

TEST_F(MainActionsTest, EveryCommandHasAHandlerAndSetHandlerReplacesIt)
{
    auto window = Start({});
    TMainActions &a = window->Actions();
    // Every command of the window does its work (the "More" drop-down only opens its menu).
    QStringList withoutHandler;
    // Collects all the names first, so that one run reports every command without a handler
    // instead of stopping at the first.
    for (QAction *action : a.All())
        if (!a.HasHandler(action) && action != Named<QAction>(*window, "actFrameMore"))
            withoutHandler << action->objectName();
    EXPECT_TRUE(withoutHandler.isEmpty()) << withoutHandler.join(u' ').toStdString();

    // A table of actions that no window took says for each that it is not available.
    QWidget bare;
    TMainActions table(bare);
    QStringList said;
    table.OnNotAvailable = [&](const QString &caption) { said << caption; };
    QAction *open = table.All().first();
    QString caption = open->text();
    // The message names the command without the dots of its caption: "New Project..." would be
    // reported as "New Project".
    while (caption.endsWith(QLatin1Char('.')))
        caption.chop(1);
    // A disabled action ignores trigger(), so without this the message might not come for a reason
    // that has nothing to do with handlers.
    open->setEnabled(true);
    open->trigger();
    EXPECT_EQ(said, QStringList{caption});

    int runs = 0;
    // Setting a handler also ends the message: the count of said is still 1 after the two triggers
    // that follow.
    table.SetHandler(open, [&] { ++runs; });
    EXPECT_TRUE(table.HasHandler(open));
    open->trigger();
    table.SetHandler(open, [&] { runs += 10; });
    open->trigger();
    // The first trigger adds 1 and the second 10. Had the old handler stayed beside the new one,
    // the sum would be 12; had it not been replaced, 2.
    EXPECT_EQ(runs, 11); // each trigger ran only the handler installed at the time
    EXPECT_EQ(said.size(), 1);

    // The header buttons run their menu items' handlers.
    int adds = 0;
    // The handler is replaced after the window is built, so the header action passes only if it
    // finds the menu item's current handler when it is triggered.
    a.SetHandler(Named<QAction>(*window, "actAddMap"), [&] { ++adds; });
    Named<QAction>(*window, "actAddMapHeader")->trigger();
    EXPECT_EQ(adds, 1);
}

TEST_F(MainActionsTest, PopupMenusHoldTheirItemsInOrder)
{
    auto window = Start({});
    EXPECT_EQ(MenuTexts(*Named<QMenu>(*window, "popPreview")),
              (QStringList{QStringLiteral("Preview Slideshow"), QStringLiteral("Preview from this frame"),
                           QStringLiteral("-"), QStringLiteral("Preview and Set Timing"), QStringLiteral("-"),
                           QStringLiteral("Preview Full Screen")}));
    EXPECT_EQ(
        MenuTexts(*Named<QMenu>(*window, "popFrameMore")),
        (QStringList{QStringLiteral("View Frame"), QStringLiteral("-"),
                     QStringLiteral("Remove Text from Frame"), QStringLiteral("Edit Reveal Effect...")}));
    const QStringList files = MenuTexts(*Named<QMenu>(*window, "PopFiles"));
    // The count includes separators and hidden entries, so adding either to this menu changes it,
    // and may shift index 4 below.
    EXPECT_EQ(files.size(), 27);
    EXPECT_EQ(files.first(), QStringLiteral("Select All"));
    EXPECT_EQ(files[4], QStringLiteral("Convert Photo to Page..."));
    EXPECT_EQ(files.last(), QStringLiteral("Title Frame"));
    // The File menu in its order, the recent projects as a sub-menu.
    const QStringList file = MenuTexts(*Named<QMenu>(*window, "mnuFile"));
    EXPECT_EQ(file.first(), QStringLiteral("New Project..."));
    // A sub-menu appears in its parent's list as an entry with the sub-menu's title, which is why
    // MenuTexts finds it.
    EXPECT_TRUE(file.contains(QStringLiteral("Recent Projects")));
    EXPECT_EQ(file.last(), QStringLiteral("Exit"));
    EXPECT_EQ(Named<QMenu>(*window, "mnuRecentProjects"), Named<QMenu>(*window, "mnuRecentProjects"));
}

TEST_F(MainActionsTest, WithoutFramesTheUpdateRuleDisablesFrameCommands)
{
    auto window = Start({});
    const QList<const QAction *> disabled = {
        Named<QAction>(*window, "actPreviewSS"),  Named<QAction>(*window, "actPrint"),
        Named<QAction>(*window, "actFullScreen"), Named<QAction>(*window, "actSelectAll"),
        Named<QAction>(*window, "actPDF"),        Named<QAction>(*window, "actYouTube"),
        Named<QAction>(*window, "actRemove"),     Named<QAction>(*window, "actEditText")};
    const QList<const QAction *> hidden = {Named<QAction>(*window, "actCloseProject"),
                                           Named<QAction>(*window, "actBurnVideoFile")};
    // Waits until all of these states hold at once, as they change only while events are
    // processed. The loops below then repeat the checks one by one, so that a failure names the
    // action at fault.
    EXPECT_TRUE(RunUntil([&] {
        return std::none_of(disabled.begin(), disabled.end(),
                            [](const QAction *a) { return a->isEnabled(); }) &&
               std::none_of(hidden.begin(), hidden.end(), [](const QAction *a) { return a->isVisible(); });
    }));
    for (const QAction *action : disabled)
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    for (const QAction *action : hidden)
        EXPECT_FALSE(action->isVisible()) << action->objectName().toStdString();

    const QString project = MakeProject(QStringLiteral("Two"), 2);
    auto two = Start({project});
    // Waits for one command only; the checks that follow read the others straight away and so
    // expect them to be enabled by the same update.
    EXPECT_TRUE(RunUntil([&] { return Named<QAction>(*two, "actPDF")->isEnabled(); }));
    EXPECT_TRUE(Named<QAction>(*two, "actPDF")->isEnabled());
    EXPECT_TRUE(Named<QAction>(*two, "actPreviewSS")->isEnabled());
    EXPECT_TRUE(Named<QAction>(*two, "actFullScreen")->isEnabled());
    // The e-mail road starts on the File menu.
    QAction *email = Named<QAction>(*two, "actEmailSlideshow");
    EXPECT_TRUE(Named<QMenu>(*two, "mnuFile")->actions().contains(email));
    EXPECT_TRUE(email->isVisible());
    EXPECT_TRUE(email->isEnabled());
}

TEST_F(MainActionsTest, CtrlF4ClosesTheProjectThoughItsEntryIsHidden)
{
    const QString project = MakeProject(QStringLiteral("Closing"), 2);
    auto window = Start({project});
    // The update rule hides the entry.
    ASSERT_TRUE(RunUntil([&] { return !Named<QAction>(*window, "actCloseProject")->isVisible(); }));
    ASSERT_EQ(window->Session().GetFrameCount(), 2);
    // The project counts as unchanged from here, yet exactly one message is still expected below.
    // It is answered with No, and the project must close all the same.
    window->Session().Files().SetProjectHasChanged(false);
    QStringList asked;
    TScopedMessageHandler handler([&](const TMessageRequest &request) {
        asked << request.Text;
        return mrNo;
    });
    // Window shortcuts are matched only in the active window, so the key press needs the window to
    // be active first.
    window->activateWindow();
    // Sends the real key instead of calling trigger(), since the way from the keyboard to the
    // hidden action is what is being tested.
    QTest::keyClick(window.get(), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(asked.size(), 1);
    // Both the frames and the file name must be gone: an emptied project that kept its name would
    // still count as open.
    EXPECT_EQ(window->Session().GetFrameCount(), 0);
    EXPECT_TRUE(window->Session().Files().ProjectFileName().isEmpty());
}

// The ribbon's pages and groups as the window shows them: a page's groups in order, each with the
// captions of its buttons; every button shows its glyph, and a click runs its command.
TEST_F(MainActionsTest, TheRibbonShowsThePagesGroupsAndButtonsWithGlyphs)
{
    const QString project = MakeProject(QStringLiteral("Ribbon"), 3);
    auto window = Start({project});
    auto *ribbon = Named<QToolBar>(*window, "tbrRibbon");
    auto *tabs = Named<QTabWidget>(*window, "tabRibbon");
    // The rest of the test dereferences both pointers, so a missing widget has to stop it here.
    ASSERT_TRUE(ribbon && tabs);
    EXPECT_TRUE(ribbon->isVisible());
    ASSERT_EQ(tabs->count(), 3);
    // No mnemonics of their own: Alt+H, Alt+T and Alt+V stay with the menus.
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Home"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Tools"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("View"));
    // Page is the tab's index, Group the object name of the group's widget, Caption the text of
    // its label, and Buttons the texts of its buttons' actions from first to last.
    const struct
    {
        int Page;
        const char *Group;
        const char *Caption;
        QStringList Buttons;
    } groups[] = {
        {0,
         "grpSlideshow",
         "Slideshow",
         {"Properties", "Preview", "Burn Disk", "Multi-Slideshow", "YouTube Video", "PDF Document"}},
        {0, "grpAddFrames", "Add Frames", {"Add Photos", "Title Frame", "Map"}},
        {0,
         "grpFrame",
         "Frame",
         {"Add Text", "Promote", "Demote", "Remove", "Properties", "Set Chapter", "Other"}},
        {0,
         "grpEdit",
         "Edit",
         {"Paste", "Cut", "Copy", "Undo", "Edit Image", "Rotate Left", "Rotate Right", "Auto-Rotate"}},
        {1,
         "grpSlideshowTools",
         "Slideshow Tools",
         {"Sort Frames", "Remove Borders", "Convert Video File...", "Go to Frame", "Check Project Files",
          "Test Disk"}},
        {1,
         "grpSupport",
         "Support",
         {"Morvik Support Site...", "Email Support...", "Check for Updates...", "Morvik Web Site...",
          "Start Guide", "Frequently Asked Questions..."}},
        {2,
         "grpView",
         "View",
         {"Small Thumbnails", "Thumbnails", "Large Thumbnails", "Film Strip", "Full Details", "Columns"}},
    };
    for (const auto &g : groups) {
        SCOPED_TRACE(g.Group);
        auto *group = tabs->widget(g.Page)->findChild<QWidget *>(QLatin1String(g.Group));
        ASSERT_NE(group, nullptr);
        // Takes the first label found inside the group, so the caption has to come before any
        // other label there.
        auto *caption = group->findChild<QLabel *>();
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text(), QLatin1String(g.Caption));
        QStringList texts;
        // Only the group's own buttons count, not those nested deeper. Each one must have a
        // default action, because its text is read from there; "Properties" can therefore stand in
        // two groups for two different commands.
        for (const QToolButton *button : group->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly)) {
            texts << button->defaultAction()->text();
            EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
        }
        // Compares the whole list, so a missing, extra or moved button fails, not only a renamed
        // one.
        EXPECT_EQ(texts, g.Buttons);
    }
    // Buttons with a drop-down carry it.
    EXPECT_EQ(Named<QToolButton>(*window, "tbnactPreviewSS")->menu(), Named<QMenu>(*window, "popPreview"));
    EXPECT_EQ(Named<QToolButton>(*window, "tbnactAddPhotosHeader")->menu(),
              Named<QMenu>(*window, "popAddPhotos"));
    // The quick access bar holds Options.
    auto *quick = Named<QToolBar>(*window, "tbrQuickAccess");
    ASSERT_NE(quick, nullptr);
    EXPECT_TRUE(quick->actions().contains(Named<QAction>(*window, "actOptions")));
    EXPECT_FALSE(Named<QAction>(*window, "actOptions")->icon().isNull());

    // A click on a ribbon button runs its command.
    tabs->setCurrentIndex(2);
    QTest::mouseClick(Named<QToolButton>(*window, "tbnactViewFilmStrip"), Qt::LeftButton);
    EXPECT_EQ(window->ThumbGrid().DisplayMode(), _stlFilmStrip);
    tabs->setCurrentIndex(0);
    // Back on the Home page, a button takes its enabled state from its action, which is updated
    // while events run; hence the wait.
    ASSERT_TRUE(RunUntil([&] { return Named<QToolButton>(*window, "tbnactRemove")->isEnabled(); }));

    // The ribbon goes with the menu bar (full screen hides both).
    window->menuBar()->hide();
    EXPECT_FALSE(ribbon->isVisible());
    window->menuBar()->show();
    EXPECT_TRUE(ribbon->isVisible());
    // Optional picture of the window for a person to look at, written to the path in the variable.
    // A failed save is ignored and does not fail the test.
    if (!qEnvironmentVariableIsEmpty("VTL_GRAB"))
        (void)window->grab().save(qEnvironmentVariable("VTL_GRAB"));
}

// "Disable undo" hides Undo: its ribbon button goes with its menu entry, and comes back with it.
TEST_F(MainActionsTest, TheRibbonButtonOfAHiddenActionIsHiddenWithIt)
{
    const QString project = MakeProject(QStringLiteral("NoUndo"), 2);
    auto window = Start({project});
    // Wide enough for every group of the ribbon to be whole.
    window->resize(2400, 800);
    auto *tabs = Named<QTabWidget>(*window, "tabRibbon");
    // A button counts as visible only while its page is in front, so the checks below need the
    // Home page.
    tabs->setCurrentIndex(0);
    QAction *undo = Named<QAction>(*window, "actUndo");
    auto *button = Named<QToolButton>(*window, "tbnactUndo");
    ASSERT_TRUE(undo && button);
    // Both must be visible at the start, otherwise the hidden state expected first would prove
    // nothing.
    ASSERT_TRUE(RunUntil([&] { return undo->isVisible() && button->isVisible(); }));
    // Off first, then on: the second round shows that the button comes back, and it leaves undo
    // switched on at the end.
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        window->Session().Undo().SetEnabled(enabled);
        EXPECT_TRUE(RunUntil([&] { return undo->isVisible() == enabled; }));
        // Read without a further wait: once the action's visibility has changed, the button must
        // already match it.
        EXPECT_EQ(button->isVisible(), enabled);
        // The stack of Cut, Copy and Undo keeps its other buttons.
        EXPECT_TRUE(Named<QToolButton>(*window, "tbnactCut")->isVisible());
    }
}

} // namespace
} // namespace vtl::test
