// The preview commands in the main window: media keys in and out of full screen, the preview's context
// menu, a gesture and a right click drawn on the preview, set timing by the space bar, and the
// go-to-frame dialog.
#include "MainWindowTestSupport.h"

#include "dialogs/GotoFrameDialog.h"
#include "editor/FrameOrderSettings.h"
#include "editor/Preview.h"
#include "editor/widgets/MainActions.h"
#include "editor/widgets/MainPreviewCommands.h"
#include "editor/widgets/MainWindow.h"
#include "platform/Dialogs.h"
#include "render/widgets/ImageView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <deque>

namespace vtl::test {
namespace {

// Message boxes answered in turn (OK once the answers run out); every text is kept.
class Answers
{
public:
    // Answers are used from the front, one for each box; with the default empty list every box
    // gets OK.
    explicit Answers(std::deque<int> answers = {})
        : FAnswers(std::move(answers))
    {}
    QStringList Texts;

private:
    std::deque<int> FAnswers;
    // Declared after the members its lambda uses: members are destroyed in reverse order, so this
    // one goes while the texts and answers still exist. The lambda holds this, so a copied or
    // moved object would still report to the first one.
    TScopedMessageHandler FScope{[this](const TMessageRequest &request) {
        Texts << request.Text;
        // Calling front() on an empty deque is undefined, so this check has to come first.
        if (FAnswers.empty())
            return mrOk;
        const int answer = FAnswers.front();
        FAnswers.pop_front();
        return answer;
    }};
};

// Window is null until a test calls Open, so Open comes before Key, Session and Current, which all
// use it.
class PreviewCommandsWindowTest : public MainWindowFixture
{
protected:
    // Builds a project of the given number of frames, shows a window on it and waits until
    // start-up has released the grid. It returns void because the ASSERT macros need that.
    void Open(int frames, TMainSessionDialogsHost *dialogs = nullptr)
    {
        TMainWindowOptions options;
        options.Parameters = {MakeProject(QStringLiteral("Commands"), frames)};
        options.Dialogs = dialogs;
        Window = std::make_unique<TfrmMain>(options);
        Window->show();
        ASSERT_TRUE(RunUntil([&] { return !Window->Session().StartUp().IsGridSuspended(); }));
        ASSERT_EQ(Window->Session().GetFrameCount(), frames);
    }
    void TearDown() override
    {
        // The window is destroyed before the base fixture tears down, so it does not outlive what
        // that takes away.
        Window.reset();
        MainWindowFixture::TearDown();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Keys go where a user's would, to the focused widget. That can be null or belong to
        // another window, and then the main window itself gets the key.
        QWidget *target = QApplication::focusWidget();
        if (!target || target->window() != Window.get())
            target = Window.get();
        QTest::keyClick(target, key, modifiers);
    }
    TMainSession &Session() { return Window->Session(); }
    int Current() { return Session().GetCurrentFrameIndex(); }

    std::unique_ptr<TfrmMain> Window;
};

TEST_F(PreviewCommandsWindowTest, MediaKeysStepOnlyInFullScreen)
{
    Open(4);
    // A middle frame leaves room to move either way, so an unchanged index means the key was
    // ignored and not stopped at an end.
    Session().SelectFrame(1);
    Key(Qt::Key_MediaNext);
    EXPECT_EQ(Current(), 1);

    Named<QAction>(*Window, "actFullScreen")->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(Session().State().FFullScreen);
    Key(Qt::Key_MediaNext);
    EXPECT_EQ(Current(), 2);
    // Two steps back from frame 2 pass frame 1 and end at 0.
    Key(Qt::Key_MediaPrevious);
    Key(Qt::Key_MediaPrevious);
    EXPECT_EQ(Current(), 0);
    Key(Qt::Key_VolumeUp);
    Key(Qt::Key_HomePage);
    EXPECT_EQ(Current(), 0);
    Key(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(Session().State().FFullScreen);
}

TEST_F(PreviewCommandsWindowTest, ContextMenuShowsItsItemsAndZooms)
{
    Open(3);
    // On the first frame there is nothing before it, so the previous item must be disabled while
    // the next one is enabled.
    Session().SelectFrame(0);
    Named<QAction>(*Window, "actFullScreen")->trigger();
    QApplication::processEvents();
    TMainPreviewCommands &commands = Window->PreviewCommands();
    QMenu *menu = Named<QMenu>(*Window, "popSlideshow");
    // Emitting the signal by hand runs the slots that update the items without putting the menu on
    // screen.
    emit menu->aboutToShow();
    EXPECT_FALSE(commands.pitPreviousFrame->isEnabled());
    EXPECT_TRUE(commands.pitNextFrame->isEnabled());
    EXPECT_TRUE(commands.pitPreviousChapter->isVisible());
    // Full screen without a running slide show: the items that steer a show are hidden, and the
    // exit item names the image view instead.
    EXPECT_FALSE(commands.pitLoopSlideshow->isVisible());
    EXPECT_FALSE(commands.pitPauseSlideshow->isVisible());
    EXPECT_FALSE(commands.pitRestartSlideshow->isVisible());
    EXPECT_EQ(commands.pitExitSlideshow->text(), QStringLiteral("Exit Image View"));
    EXPECT_TRUE(commands.pitZoom->menuAction()->isVisible());
    EXPECT_TRUE(commands.pitGotoFrame->isVisible());
    EXPECT_TRUE(commands.pitPrint->isVisible());
    // Compared with the action's own state and not a fixed value, so the check holds whether or
    // not printing is enabled here.
    EXPECT_EQ(commands.pitPrint->isEnabled(), Named<QAction>(*Window, "actPrint")->isEnabled());

    // The next-frame item, then the zoom items.
    commands.pitNextFrame->trigger();
    EXPECT_EQ(Current(), 1);
    // The item is looked up by its text, so its position in the zoom menu does not matter.
    for (QAction *zoom : commands.pitZoom->actions()) {
        if (zoom->text() == QStringLiteral("100%"))
            zoom->trigger();
    }
    EXPECT_EQ(Session().State().FZoom, 100);
    commands.pitExitSlideshow->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(Session().State().FFullScreen);
}

TEST_F(PreviewCommandsWindowTest, RightButtonGestureRunsItsCommandAndAClickOpensTheMenu)
{
    Open(4);
    Session().SelectFrame(1);
    Named<QAction>(*Window, "actFullScreen")->trigger();
    QApplication::processEvents();
    // The mouse events are sent to the viewport, and the positions below are in its coordinates.
    QWidget *viewport = Named<TImageView>(*Window, "ieImage")->viewport();
    QMenu *menu = Named<QMenu>(*Window, "popSlideshow");
    // A stroke to the left: the next frame, and no menu.
    QPoint at(200, 100);
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, at);
    // Twenty moves of 3 pixels take the pointer from x = 200 to x = 140 at a constant y, a purely
    // horizontal stroke of 60 pixels.
    for (int i = 0; i < 20; ++i) {
        at.rx() -= 3;
        QTest::mouseMove(viewport, at);
    }
    QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, at);
    QApplication::processEvents();
    EXPECT_EQ(Window->PreviewCommands().MouseGesture().Gesture(), QStringLiteral("L"));
    EXPECT_EQ(Current(), 2);
    EXPECT_FALSE(menu->isVisible());
    // A right click without a stroke opens the menu.
    QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, QPoint(150, 80));
    QApplication::processEvents();
    EXPECT_TRUE(menu->isVisible());
    // Closed here so that no popup is left open when the window is destroyed.
    menu->close();
    EXPECT_EQ(Current(), 2);
}

TEST_F(PreviewCommandsWindowTest, SpaceBarSetsTheTimesOfASetTimingRun)
{
    Open(3);
    // The first box gets OK, the second Yes and later ones OK. It must exist before the action is
    // triggered, as the boxes come up during the run.
    Answers answers({mrOk, mrYes});
    Named<QAction>(*Window, "actPreviewAndSetTiming")->trigger();
    ASSERT_TRUE(RunUntil([&] { return Session().State().FPreviewRunning; }));
    EXPECT_TRUE(Named<QAction>(*Window, "actPreviewSS")->isChecked());
    // Two quick presses: one second each; Esc ends the run and the times are taken.
    Key(Qt::Key_Space);
    Key(Qt::Key_Space);
    // One entry for each press, in frame order. The third frame gets none because Esc ends the run
    // there, hence the 2 in the question checked below.
    EXPECT_EQ(Window->Preview().State().FNewDisplayTimes, QStringList({"1", "1"}));
    Key(Qt::Key_Escape);
    ASSERT_TRUE(RunUntil([&] { return !Session().State().FPreviewRunning; }));
    EXPECT_TRUE(answers.Texts.contains(RecordedTimesQuestion.arg(2)));
    EXPECT_EQ(Session().FrameRecords().GetDisplayTime(Session().GetFrameFilename(0)), 1);
    EXPECT_EQ(Session().FrameRecords().GetDisplayTime(Session().GetFrameFilename(1)), 1);
    EXPECT_FALSE(Named<QAction>(*Window, "actPreviewSS")->isChecked());
}

TEST_F(PreviewCommandsWindowTest, GoToFrameDialogChoosesOrFinds)
{
    Open(5);
    TMainSession &session = Session();
    // Only frame 3 is given this caption, so a result of 3 shows that the search found it.
    session.FrameRecords().SetCaption(session.GetFrameFilename(3), QStringLiteral("Sunny beach"));
    {
        // Chosen from the list.
        TdlgFrameGoto dialog(session, 1);
        EXPECT_EQ(dialog.cmbGotoFrame->count(), 5);
        EXPECT_EQ(dialog.cmbGotoFrame->currentIndex(), 1);
        dialog.cmbGotoFrame->setCurrentIndex(4);
        // The handler is called directly and the dialog is never executed, so no modal loop blocks
        // the test.
        dialog.btnOKClick();
        EXPECT_EQ(dialog.ResultIndex(), 4);
    }
    {
        // Found by caption; empty and unknown texts keep the dialog open.
        Answers answers;
        TdlgFrameGoto dialog(session, 1);
        dialog.rdbFindFrame->setChecked(true);
        dialog.btnOKClick();
        dialog.cmbFindFrame->setCurrentText(QStringLiteral("no such frame"));
        dialog.btnOKClick();
        // The exact list also checks the order: the empty text is reported first, then the unknown
        // one.
        EXPECT_EQ(answers.Texts, QStringList({NoSearchText, SearchTextNotFound}));
        EXPECT_EQ(dialog.ResultIndex(), -1);
        // Matches "Sunny beach", so part of a caption is enough and case is ignored.
        dialog.cmbFindFrame->setCurrentText(QStringLiteral("BEACH"));
        dialog.btnOKClick();
        EXPECT_EQ(dialog.ResultIndex(), 3);
    }
    // The action goes there through the dialog.
    Window->PreviewCommands().OnSelectGotoFrame = [](int current) { return current + 2; };
    // The handler set above receives the current index 1 and returns 1 + 2 = 3, the frame expected
    // after the action.
    session.SelectFrame(1);
    Named<QAction>(*Window, "actGotoFrame")->trigger();
    EXPECT_EQ(Current(), 3);
}

// The texts found go to the top of the find history, which the next dialog lists: an entry equal to
// the text in any case goes first, and the history keeps eight entries.
TEST_F(PreviewCommandsWindowTest, GoToFrameKeepsTheFindHistoryMostRecentFirst)
{
    Open(5);
    TMainSession &session = Session();
    session.FrameRecords().SetCaption(session.GetFrameFilename(3), QStringLiteral("Sunny beach"));
    const QString folder = FindHistoryFolder(session.Folders().GetFolder(TFolderKind::AppData));
    // Seven entries, one below the limit, so the finds below cover a replaced entry, a full list
    // and an overflow in turn.
    const QStringList stored{"one", "two", "beach", "four", "five", "six", "seven"};
    SaveFindHistory(folder, stored);
    // Each find and each listing uses a new dialog, so the history has to pass through what is
    // stored, not through a dialog's memory.
    const auto find = [&](const QString &text) {
        TdlgFrameGoto dialog(session, 1);
        dialog.rdbFindFrame->setChecked(true);
        dialog.cmbFindFrame->setCurrentText(text);
        dialog.btnOKClick();
        EXPECT_EQ(dialog.ResultIndex(), 3) << text.toStdString();
    };
    const auto listed = [&] {
        TdlgFrameGoto dialog(session, 1);
        QStringList items;
        for (int i = 0; i < dialog.cmbFindFrame->count(); ++i)
            items << dialog.cmbFindFrame->itemText(i);
        return items;
    };
    // "beach" moves from third place to the top in its new spelling, and the count stays at seven.
    find(QStringLiteral("BEACH"));
    EXPECT_EQ(listed(), QStringList({"BEACH", "one", "two", "four", "five", "six", "seven"}));
    find(QStringLiteral("Sunny"));
    EXPECT_EQ(listed(), QStringList({"Sunny", "BEACH", "one", "two", "four", "five", "six", "seven"}));
    // A ninth entry pushes out "seven", the oldest. "Sunny" stays, because whole texts are
    // compared and not their beginnings.
    find(QStringLiteral("sunny b"));
    EXPECT_EQ(listed(), QStringList({"sunny b", "Sunny", "BEACH", "one", "two", "four", "five", "six"}));
}

// The save dialog answers with a name of the test's.
class SaveDialogs : public TMainSessionDialogsHost
{
public:
    // An empty Target returns false, as a cancelled dialog would; the request is copied first, so
    // it is kept either way.
    bool ExecuteSaveDialog(TFileDialogRequest &request, QString &file) override
    {
        Requests << request;
        file = Target;
        return !Target.isEmpty();
    }
    QString Target;
    QList<TFileDialogRequest> Requests;
};

TEST_F(PreviewCommandsWindowTest, SaveImageConvertsTheFrameShownAndKeepsThePauseState)
{
    SaveDialogs dialogs;
    dialogs.Target = path(QStringLiteral("saved.png"));
    Open(2, &dialogs);
    Session().SelectFrame(1);
    Window->ShowCurrentFrame(true, false);
    // The save is asked for only once the preview has a current file.
    ASSERT_TRUE(RunUntil([&] { return !Session().State().FCurrentFile.isEmpty(); }));
    Window->PreviewCommands().tbpSaveImageClick();
    ASSERT_EQ(dialogs.Requests.size(), 1);
    // The name offered is the frame's file name without its folder.
    EXPECT_EQ(dialogs.Requests[0].FileName, QFileInfo(Session().GetFrameFilename(1)).fileName());
    // Reading the file back shows that a picture was really written, not just that a name was
    // chosen.
    EXPECT_FALSE(QImage(dialogs.Target).isNull());
    EXPECT_FALSE(Window->Preview().State().FPaused);
}

} // namespace
} // namespace vtl::test
