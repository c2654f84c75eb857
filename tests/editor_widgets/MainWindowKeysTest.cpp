// The main window's keys as a user presses them: Ctrl+C, Ctrl+X and Ctrl+V in the grid with the menu
// items showing them, Ctrl+Space showing the selected frame however the keys are let go, Ctrl+G
// opening Go to Frame with frame numbers as the grid counts them, no key bound to two commands, and
// the preview following a paste.
#include "MainWindowTestSupport.h"

#include "dialogs/GotoFrameDialog.h"
#include "editor/MainSession.h"
#include "editor/Preview.h"
#include "editor/widgets/MainWindow.h"
#include "platform/Dialogs.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QShortcut>
#include <QTest>
#include <QTimer>

namespace vtl::test {
namespace {

class MainWindowKeysTest : public MainWindowFixture
{
protected:
    // Questions (the removal of a cut frame among them) are answered Yes.
    QStringList Asked;
    TScopedMessageHandler Answers{[this](const TMessageRequest &request) {
        Asked << request.Text;
        return mrYes;
    }};

    std::unique_ptr<TfrmMain> StartOnGrid(int frames)
    {
        auto window = Start({MakeProject(QStringLiteral("Keys"), frames)});
        EXPECT_TRUE(RunUntil([&] { return window->Session().GetCurrentFrameIndex() == 0; }));
        QApplication::setActiveWindow(window.get());
        window->ThumbGrid().setFocus();
        QApplication::processEvents();
        return window;
    }
    // Selects the frame and lets the window go idle, so that the actions follow the selection (each test
    // then waits for the state of the action it uses).
    static void Select(TfrmMain &window, int index)
    {
        window.Session().SelectFrame(index);
        RunFor(300);
    }
};

TEST_F(MainWindowKeysTest, CtrlCXAndVWorkInTheGridAndTheMenuShowsThem)
{
    auto window = StartOnGrid(3);
    TMainSession &session = window->Session();
    QAction *copy = Named<QAction>(*window, "actCopy");
    QAction *cut = Named<QAction>(*window, "actCut");
    QAction *paste = Named<QAction>(*window, "actPaste");
    EXPECT_EQ(copy->shortcut(), QKeySequence(QKeySequence::Copy));
    EXPECT_EQ(cut->shortcut(), QKeySequence(QKeySequence::Cut));
    EXPECT_EQ(paste->shortcut(), QKeySequence(QKeySequence::Paste));

    Select(*window, 1);
    ASSERT_TRUE(RunUntil([&] { return copy->isEnabled(); }));
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&window->ThumbGrid(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_NE(QGuiApplication::clipboard()->mimeData(), nullptr);
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->formats().isEmpty());
    EXPECT_EQ(session.GetFrameCount(), 3);

    // One paste per key press, before the first frame; the preview shows the frame that is current
    // afterwards.
    Select(*window, 0);
    ASSERT_TRUE(RunUntil([&] { return session.State().FCurrentFile == session.GetFrameFilename(0); }));
    ASSERT_TRUE(RunUntil([&] { return paste->isEnabled(); }));
    QTest::keyClick(&window->ThumbGrid(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(session.GetFrameCount(), 4);
    EXPECT_TRUE(RunUntil([&] {
        return session.State().FCurrentFile == session.GetFrameFilename(session.GetCurrentFrameIndex());
    })) << session.State().FCurrentFile.toStdString()
        << " / " << session.GetCurrentFrameIndex();

    Select(*window, 0);
    ASSERT_TRUE(RunUntil([&] { return cut->isEnabled(); }));
    QTest::keyClick(&window->ThumbGrid(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(session.GetFrameCount(), 3);
}

TEST_F(MainWindowKeysTest, CtrlSpaceShowsTheSelectedFrameWhicheverKeyIsLetGoFirst)
{
    for (const bool ctrlFirst : {false, true}) {
        auto window = StartOnGrid(4);
        TMainSession &session = window->Session();
        Select(*window, 2);
        QTest::keyPress(&window->ThumbGrid(), Qt::Key_Space, Qt::ControlModifier);
        ASSERT_TRUE(RunUntil([&] { return session.State().FFullScreen; })) << ctrlFirst;
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyRelease(focus, Qt::Key_Space, ctrlFirst ? Qt::NoModifier : Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(session.State().FFullScreenIndex, 2) << ctrlFirst;
        EXPECT_EQ(session.GetCurrentFrameIndex(), 2) << ctrlFirst;
    }
}

TEST_F(MainWindowKeysTest, CtrlGOpensGoToFrameCountingFramesFromOne)
{
    auto window = StartOnGrid(3);
    Select(*window, 1);
    QString shown;
    QStringList items;
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        auto *goTo = dialog ? dialog->findChild<QComboBox *>(QStringLiteral("cmbGotoFrame")) : nullptr;
        if (!goTo) {
            if (dialog)
                dialog->reject();
            return;
        }
        opened = true;
        shown = goTo->currentText();
        for (int i = 0; i < goTo->count(); ++i)
            items << goTo->itemText(i);
        goTo->setCurrentIndex(2);
        static_cast<TdlgFrameGoto *>(dialog)->btnOKClick();
    });
    QTest::keyClick(&window->ThumbGrid(), Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(opened);
    // The menu item shows its key.
    EXPECT_EQ(Named<QAction>(*window, "actGotoFrame")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Frame 2: "))) << shown.toStdString();
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items[0].startsWith(QStringLiteral("Frame 1: "))) << items[0].toStdString();
    EXPECT_EQ(window->Session().GetCurrentFrameIndex(), 2);
}

TEST_F(MainWindowKeysTest, SpacePausesThePlayingShowAndResumesIt)
{
    auto window = StartOnGrid(3);
    TMainSession &session = window->Session();
    session.Project().DefaultDelay = 30;
    Named<QAction>(*window, "actPreviewSS")->trigger();
    ASSERT_TRUE(RunUntil([&] { return session.State().FPreviewRunning; }));
    const auto space = [&] {
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(focus, Qt::Key_Space);
        QApplication::processEvents();
    };
    space();
    EXPECT_TRUE(window->Preview().State().FPaused);
    EXPECT_TRUE(session.State().FPreviewRunning);
    space();
    EXPECT_FALSE(window->Preview().State().FPaused);
    EXPECT_TRUE(session.State().FPreviewRunning);
    Named<QAction>(*window, "actPreviewSS")->trigger();
    EXPECT_TRUE(RunUntil([&] { return !session.State().FPreviewRunning; }));
}

TEST_F(MainWindowKeysTest, ThePreviewPlaysInTheMainWindowWhenAskedTo)
{
    auto window = StartOnGrid(3);
    TMainSession &session = window->Session();
    session.Project().DefaultDelay = 30;
    QAction *fullScreen = Named<QAction>(*window, "actPreviewFullScreen");
    ASSERT_TRUE(fullScreen->isChecked());
    fullScreen->trigger();
    ASSERT_FALSE(fullScreen->isChecked());
    Named<QAction>(*window, "actPreviewSS")->trigger();
    ASSERT_TRUE(RunUntil([&] { return session.State().FPreviewRunning; }));
    RunFor(300); // time to go to full screen, which it must not
    EXPECT_FALSE(session.State().FFullScreen);
    EXPECT_FALSE(window->isFullScreen());
    EXPECT_TRUE(Named<QWidget>(*window, "LeftPanel")->isVisible());
    Named<QAction>(*window, "actPreviewSS")->trigger();
    EXPECT_TRUE(RunUntil([&] { return !session.State().FPreviewRunning; }));
    EXPECT_FALSE(session.State().FFullScreen);
}

TEST_F(MainWindowKeysTest, NoTwoCommandsShareAKey)
{
    auto window = StartOnGrid(2);
    // Every key the window answers: the actions' shortcuts, its own shortcuts and the menu bar's
    // Alt letters.
    QMultiHash<QKeySequence, QString> owners;
    for (const QAction *action : window->findChildren<QAction *>()) {
        if (!action->isVisible() || action->menu())
            continue;
        for (const QKeySequence &keys : action->shortcuts())
            owners.insert(keys, action->objectName());
    }
    for (const QShortcut *shortcut : window->findChildren<QShortcut *>()) {
        if (shortcut->isEnabled())
            owners.insert(shortcut->key(), QStringLiteral("shortcut ") + shortcut->key().toString());
    }
    for (const QAction *menu : window->menuBar()->actions()) {
        const QKeySequence alt = QKeySequence::mnemonic(menu->text());
        if (!alt.isEmpty())
            owners.insert(alt, QStringLiteral("menu ") + menu->text());
    }
    ASSERT_FALSE(owners.isEmpty());
    for (const QKeySequence &keys : owners.uniqueKeys()) {
        const QStringList names = owners.values(keys);
        // Ctrl+F4 is Close Project's while the action is hidden from the menus.
        EXPECT_EQ(names.size(), 1) << keys.toString().toStdString() << ": " << names.join(", ").toStdString();
    }
    EXPECT_EQ(owners.values(QKeySequence(Qt::ALT | Qt::Key_T)), QStringList{"actEditText"});
}

} // namespace
} // namespace vtl::test
