// The welcome window through the real main window: its open menu from the recent projects, a missing
// recent project, the chosen project opened, and "Always show on startup" stored however it closes.
#include "MainWindowTestSupport.h"

#include "dialogs/StartUpDialog.h"
#include "editor/OutputWizards.h"
#include "editor/SessionStartUp.h"
#include "editor/StartUpChoice.h"
#include "editor/widgets/MainWindow.h"
#include "editor/widgets/MainWizardCommands.h"
#include "platform/Dialogs.h"
#include "utility/widgets/MenuRoutine.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

namespace vtl::test {
namespace {

// Drives the modal welcome window from inside its own event loop. ShowStartUpDialog returns only
// once the dialog has closed, so a test first hands its steps to WhenShown, then opens the window,
// and afterwards checks what the steps collected in its local variables. The steps must therefore
// end by closing the dialog. Each of these tests waits for the start-up to be handled before it
// clears CloseWelcomeWindow and opens the window itself. The last test needs no main window and
// checks the menu helpers on plain objects.
class StartUpDialogWindowTest : public MainWindowFixture
{
protected:
    // Polls every 20 ms until the active modal window is a visible TdlgStartUp, then runs the
    // action once. The action is copied into the timer's lambda, but what it captures by reference
    // must live until the dialog has closed.
    static void WhenShown(const std::function<void(TdlgStartUp &)> &action)
    {
        auto *timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer, action] {
            auto *dialog = qobject_cast<TdlgStartUp *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped before the action runs: the action may process events itself, and another
            // tick would then run it a second time. The timer is deleted later because its own
            // lambda is still running.
            timer->stop();
            timer->deleteLater();
            action(*dialog);
        });
        timer->start();
    }
    // Separators become "-", so comparing one list checks the texts, their order and the place of
    // the line.
    static QStringList Captions(const QMenu &menu)
    {
        QStringList captions;
        for (const QAction *a : menu.actions())
            captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return captions;
    }
};

TEST_F(StartUpDialogWindowTest, OpenMenuMissingProjectAndTheChosenOne)
{
    const QString first = MakeProject(QStringLiteral("Trip"), 1);
    // Same file name as the first project but in another folder, and only a path: the test creates
    // nothing there.
    const QString gone = path(QStringLiteral("other/Trip.vtl"));
    auto window = Start({});
    // The welcome window of the start itself has come and gone.
    ASSERT_TRUE(RunUntil([&] { return window->Session().StartUp().IsStartupFileHandled(); }));
    CloseWelcomeWindow = false;
    QStringList asked;
    TScopedMessageHandler handler([&](const TMessageRequest &request) {
        asked << request.Text;
        return mrOk;
    });
    QStringList empty;
    QStringList full;
    QStringList hints;
    // With no recent projects the menu holds just the separator and the browse item.
    window->Session().Files().RecentProjects().clear();
    WhenShown([&](TdlgStartUp &dialog) {
        empty = Captions(*dialog.popOpen);
        // The separator shows no text beside its line; the browse item has its picture.
        const QList<QAction *> items = dialog.popOpen->actions();
        EXPECT_EQ(items.size(), 2);
        // EXPECT_EQ does not stop the test, so the size is asked again before items are taken by
        // index.
        if (items.size() == 2) {
            EXPECT_TRUE(items.at(0)->isSeparator());
            EXPECT_EQ(items.at(0)->text(), QString());
            EXPECT_FALSE(items.at(1)->icon().isNull());
        }
        window->Session().Files().RecentProjects() = {first, gone};
        // The list changed while the dialog was open, so the menu is built again. It replaces the
        // old entries: two projects, the separator and the browse item make four.
        dialog.BuildOpenMenu();
        full = Captions(*dialog.popOpen);
        for (const QAction *a : dialog.popOpen->actions())
            hints << a->toolTip();
        // A recent project that is gone keeps the window open.
        dialog.popOpen->actions().at(1)->trigger();
        EXPECT_TRUE(dialog.isVisible());
        // Opening the project that exists closes the dialog, so this has to come after the missing
        // one was tried.
        dialog.popOpen->actions().at(0)->trigger();
    });
    window->WizardCommands().ProjectDialogs().ShowStartUpDialog();
    EXPECT_EQ(empty, (QStringList{QStringLiteral("-"), BrowseForProjectCaption}));
    EXPECT_EQ(full, (QStringList{QStringLiteral("Trip"), QStringLiteral("Trip"), QStringLiteral("-"),
                                 BrowseForProjectCaption}));
    // Both entries read "Trip"; their hints alone show which project each one stands for.
    EXPECT_EQ(hints.mid(0, 2), (QStringList{first, gone}));
    // Exactly one message: the missing project is reported once, and opening the other asks
    // nothing.
    EXPECT_EQ(asked, QStringList{QStringLiteral("The slideshow project, %1, cannot be located.").arg(gone)});
    EXPECT_EQ(window->Session().Files().ProjectFileName(), first);
}

TEST_F(StartUpDialogWindowTest, MainButtonsCarryTheirPicturesAndCaptions)
{
    auto window = Start({});
    ASSERT_TRUE(RunUntil([&] { return window->Session().StartUp().IsStartupFileHandled(); }));
    CloseWelcomeWindow = false;
    QStringList captions;
    QList<int> colours;
    WhenShown([&](TdlgStartUp &dialog) {
        const QImage grab = dialog.grab().toImage();
        (void)grab.save(QStringLiteral(VANTELO_GRAB_FOLDER "/StartUpDialog.png"));
        for (const char *name : {"btnNew", "btnOpen", "btnHelp"}) {
            auto *button = Named<QToolButton>(dialog, name);
            captions << button->text();
            EXPECT_FALSE(button->icon().isNull()) << name;
            // The picture shows: many colours inside the button, not a plain grey square.
            QSet<QRgb> seen;
            // The geometry is relative to the button's parent, so it fits the dialog's picture for
            // buttons lying directly in the dialog. QRect's right and bottom are still inside it
            // (left 10 and width 50 give right 59), hence the <= below.
            const QRect r = button->geometry();
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    seen.insert(grab.pixel(x, y));
            colours << seen.size();
        }
        dialog.reject();
    });
    window->WizardCommands().ProjectDialogs().ShowStartUpDialog();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("New"), QStringLiteral("Open"), QStringLiteral("Help")}));
    // Checked per button: a flat square with a plain caption could pass on one colour only if the
    // limit were lower.
    for (int count : colours)
        EXPECT_GT(count, 8);
}

TEST_F(StartUpDialogWindowTest, UntickedAndEscapeStillStoresOff)
{
    auto window = Start({});
    // The welcome window of the start itself has come and gone.
    ASSERT_TRUE(RunUntil([&] { return window->Session().StartUp().IsStartupFileHandled(); }));
    CloseWelcomeWindow = false;
    // Starts from on, so that the off read at the end can only come from the dialog.
    SetShowStartUpDialogSetting(true);
    WhenShown([](TdlgStartUp &dialog) {
        dialog.chkDisplayStartUpDialog->setChecked(false);
        // QDialog answers Escape with reject(), so this closes the window the same way without a
        // key press.
        dialog.reject();
    });
    window->WizardCommands().ProjectDialogs().ShowStartUpDialog();
    EXPECT_FALSE(ShowStartUpDialogSetting());
    // Turned on again so that the off value does not outlast the test.
    SetShowStartUpDialogSetting(true);
}

// A recent project named with "&" shows its name as it stands; resting the pointer on an entry shows
// its full path, which tells projects of the same name apart.
TEST_F(StartUpDialogWindowTest, RecentProjectsShowTheirNamesAsTheyStandAndTheirPathsAsHints)
{
    const QString fish = MakeProject(QStringLiteral("Fish & Chips"), 1);
    const QString other = path(QStringLiteral("other/Fish & Chips.vtl"));
    auto window = Start({});
    ASSERT_TRUE(RunUntil([&] { return window->Session().StartUp().IsStartupFileHandled(); }));
    CloseWelcomeWindow = false;
    // Filled before the window opens, so the menu is built from it without a call to
    // BuildOpenMenu. The second path is only listed, never opened.
    window->Session().Files().RecentProjects() = {fish, other};
    QStringList shown;
    QStringList hints;
    WhenShown([&](TdlgStartUp &dialog) {
        QMenu &menu = *dialog.popOpen;
        // The menu must really be open: the positions of its entries are needed for the hints
        // below.
        QTest::mouseClick(dialog.btnOpen, Qt::LeftButton);
        EXPECT_TRUE(menu.isVisible());
        for (QAction *item : menu.actions().mid(0, 2)) {
            // The text as the menu draws it: shortcut marks taken out.
            shown << item->iconText();
            const QPoint at = menu.actionGeometry(item).center();
            // Stands for the resting pointer without waiting for the hint delay. The event carries
            // the spot both within the menu and on the screen.
            QHelpEvent rest(QEvent::ToolTip, at, menu.mapToGlobal(at));
            QApplication::sendEvent(&menu, &rest);
            hints << QToolTip::text();
            // Hidden after each entry, so that a hint left from the first cannot be taken for the
            // second's.
            QToolTip::hideText();
        }
        menu.hide();
        dialog.reject();
    });
    window->WizardCommands().ProjectDialogs().ShowStartUpDialog();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Fish & Chips"), QStringLiteral("Fish & Chips")}));
    EXPECT_EQ(hints, (QStringList{fish, other}));
}

TEST(MenuRoutineTest, OnlyMenusTakeItems)
{
    QStringList asked;
    TScopedMessageHandler handler([&](const TMessageRequest &request) {
        asked << request.Text;
        return mrOk;
    });
    // Neither a menu nor an action, so both helpers refuse it: one returns false, the other null,
    // and each shows the message, which is why it is expected twice.
    QObject notAMenu;
    QAction item(QStringLiteral("x"));
    EXPECT_FALSE(AddItemToMenu(&notAMenu, &item));
    EXPECT_EQ(GetMenuOwner(&notAMenu), nullptr);
    EXPECT_EQ(asked, (QStringList{MenuNotSupportedText, MenuNotSupportedText}));
    QMenu menu;
    // The 3 and the 7 come back below as the "ImageIndex" and "Tag" properties of the action.
    QAction *added = AddMenuItemSimple(&menu, QStringLiteral("Open"), 3, {}, QString(), 7);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->toolTip(), QStringLiteral("Open"));
    EXPECT_EQ(added->property("Tag").toInt(), 7);
    EXPECT_EQ(added->property("ImageIndex").toInt(), 3);
    ClearMenu(&menu);
    EXPECT_TRUE(menu.actions().isEmpty());
}

} // namespace
} // namespace vtl::test
