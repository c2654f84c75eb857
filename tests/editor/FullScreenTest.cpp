// Full screen, hide-all, the Esc order, the preview's zoom and the keys run through the session.
#include "SessionTestSupport.h"

#include "editor/FullScreen.h"
#include "model/UndoWithIni.h"

namespace vtl::test {
namespace {

// Records what the layout switch asks of the window.
class LayoutView : public TFullScreenHost
{
public:
    // The return value is the lock depth after the call, so Locks is a running balance that goes
    // back to 0 only when every lock has been matched by an unlock.
    int LockPaint() override { return ++Locks; }
    int UnlockPaint() override
    {
        // Unlocks only grows, while Locks goes down again. Together they tell a balanced lock and
        // unlock (Locks 0, Unlocks 1) from a window that was never touched (both 0).
        ++Unlocks;
        return --Locks;
    }
    int GridTopRow() override { return TopRow; }
    void SetGridTopRow(int row) override { TopRow = row; }
    void FocusGridOnCurrent() override { ++GridFocused; }
    // Focus is derived from the counter: once the grid has been focused, this stays true for the
    // rest of the test.
    bool IsGridOrPreviewFocused() override { return GridFocused > 0; }
    bool IsWindowMaximized() override { return false; }
    QRect WindowBounds() override { return Bounds; }
    void SetWindowBounds(const QRect &bounds) override { Bounds = bounds; }
    // The comma operator stores the mode and counts the call in one statement. The count shows a
    // switch even when the mode asked for is the one already set, which the flag alone would hide.
    void SetFullScreenWindow(bool on) override { FullScreenWindow = on, ++WindowSwitches; }
    void ShowFullScreenLayout(const QRect &) override { Layout = QStringLiteral("full"); }
    int PreviewSideWidth() override { return 480; }
    void ShowEditingLayout(int width) override
    {
        Layout = QStringLiteral("editing");
        EditingWidth = width;
    }
    void ResetFrameListView() override { ++FrameListResets; }
    double ViewZoom() override { return 100; }
    // Both steps carry a fraction on purpose: 125.4 has to round down and 66.6 has to round up, so
    // a caller that merely truncates would give 66 and be noticed.
    double NextZoomStep(bool zoomIn) override { return zoomIn ? 125.4 : 66.6; }
    void ApplyZoom(int zoom) override { Applied << zoom; }
    bool InputQuery(const QString &caption, const QString &prompt, QString &value) override
    {
        // The question is recorded before the answer is looked at, so a cancelled prompt leaves
        // its entry too.
        Asked << caption + QStringLiteral("|") + prompt + QStringLiteral("|") + value;
        // A null string stands for Cancel and leaves value untouched. An empty string that is not
        // null would count as an entered answer.
        if (Answer.isNull())
            return false;
        value = Answer;
        return true;
    }
    void Beep() override { ++Beeps; }
    void RunKeyCommand(const TKeyAction &action) override { Forwarded << action.Command; }

    int Locks = 0;
    int Unlocks = 0;
    int TopRow = 0;
    int GridFocused = 0;
    QRect Bounds{10, 10, 800, 600};
    bool FullScreenWindow = false;
    int WindowSwitches = 0;
    QString Layout = QStringLiteral("editing");
    int EditingWidth = 0;
    int FrameListResets = 0;
    QList<int> Applied;
    QStringList Asked;
    QString Answer;
    int Beeps = 0;
    QList<TKeyCommand> Forwarded;
};

// Counts the requests to stop and does nothing else, so FPreviewRunning stays as the test set it
// unless the code under test clears it.
class StopRecordingView : public RecordingView
{
public:
    void StopPreview() override { ++Stops; }
    int Stops = 0;
};

class FullScreenTest : public SessionTest
{
protected:
    void SetUp() override
    {
        // The order matters: the base fixture is set up first, the session gets its view before
        // anything can report to it, and the screen comes last because it is built on the existing
        // session and layout.
        SessionTest::SetUp();
        session = MakeSession();
        session->SetView(&SessionView);
        screen = std::make_unique<TMainFullScreen>(*session, Layout);
    }
    // Numbering starts at f0.jpg on each call, so a frame's index equals the number in its name as
    // long as a test calls this once.
    void AddFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            session->Files().AppendFrame(Touch(QStringLiteral("f%1.jpg").arg(i)));
    }

    // Members are destroyed in reverse order. Both views stand before the session and the screen
    // that are connected to them, so they outlive both; moving them below would leave these with
    // dangling references during teardown.
    StopRecordingView SessionView;
    LayoutView Layout;
    std::unique_ptr<TMainSession> session;
    std::unique_ptr<TMainFullScreen> screen;
};

// Each row sets the modes directly, sends one Esc through FormKeyUp and checks how far it reached:
// a running preview takes the key first, then hide-all together with full screen, and only plain
// editing with Shift leads to the reset question.
TEST_F(FullScreenTest, EscLeavesTheInnermostModeFirst)
{
    AddFrames(3);
    struct EscCase
    {
        const char *Name;
        bool Preview, HideAll, Full, Shift;
        // The reply scripted for a message box. Rows in which no question is expected carry one as
        // well, so an unwanted question would be answered and then show up in the count below.
        int Answer;
        int Stops;
        bool FullAfter, HideAllAfter;
        int Resets;
    };
    const EscCase cases[] = {
        {"preview runs: stopped, modes kept", true, true, true, false, mrNone, 1, true, true, 0},
        {"hide-all: both modes left", false, true, true, false, mrNone, 0, false, false, 0},
        {"full screen: left", false, false, true, true, mrYes, 0, false, false, 0},
        {"editing, Shift, Yes: view reset", false, false, false, true, mrYes, 0, false, false, 1},
        {"editing, Shift, No: nothing", false, false, false, true, mrNo, 0, false, false, 0},
        {"editing, no Shift: not asked", false, false, false, false, mrYes, 0, false, false, 0},
    };
    for (const EscCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // One session serves all rows, so every flag and counter a row checks is written anew
        // here; otherwise the result of the previous row would leak into the next.
        TMainSessionState &state = session->State();
        state.FPreviewRunning = c.Preview;
        state.FHideAll = c.HideAll;
        state.FFullScreen = c.Full;
        SessionView.Stops = 0;
        Layout.FrameListResets = 0;
        // The flags above were set without going through the layout switch, so the recorded layout
        // has to be brought in line by hand. Without this the preview row, which expects "full" to
        // be kept, would start from the wrong layout.
        Layout.Layout = c.Full ? QStringLiteral("full") : QStringLiteral("editing");
        ScriptedMessages messages({c.Answer});
        const TKeyAction action =
            screen->FormKeyUp(Qt::Key_Escape, c.Shift ? Qt::ShiftModifier : Qt::NoModifier);
        // The key maps to Reset in every row, even where nothing happens; the returned action
        // names the command and not its effect.
        EXPECT_EQ(action.Command, TKeyCommand::Reset);
        EXPECT_EQ(SessionView.Stops, c.Stops);
        EXPECT_EQ(state.FFullScreen, c.FullAfter);
        EXPECT_EQ(state.FHideAll, c.HideAllAfter);
        EXPECT_EQ(Layout.Layout, c.FullAfter ? QStringLiteral("full") : QStringLiteral("editing"));
        EXPECT_EQ(Layout.FrameListResets, c.Resets);
        // The conditional applies to the whole && chain: one question for an Esc with Shift while
        // neither preview nor full screen is on, otherwise none. The "full screen: left" row has
        // Shift down and still expects 0.
        EXPECT_EQ(messages.Count(ResetViewQuestion), !c.Preview && !c.Full && c.Shift ? 1 : 0);
        EXPECT_EQ(Layout.Locks, 0) << "every paint lock released";
    }
}

TEST_F(FullScreenTest, LeavingFullScreenBringsBackTheTopRowAndSelectsTheShownFrame)
{
    AddFrames(30);
    session->SelectFrame(2);
    // A second selected frame besides frame 2. The SelectedCount of 1 at the end then proves that
    // leaving full screen replaces the old selection instead of adding to it.
    session->FrameList().SetSelected(7, true);
    Layout.TopRow = 3;

    screen->actFullScreenExecute();
    ASSERT_TRUE(session->State().FFullScreen);
    EXPECT_TRUE(Layout.FullScreenWindow);
    EXPECT_EQ(Layout.Layout, QStringLiteral("full"));
    EXPECT_EQ(session->State().FFullScreenIndex, 2);
    // The width comes from PreviewSideWidth of the layout and is kept in the settings while full
    // screen is on; the same 480 must come back through ShowEditingLayout on leaving.
    EXPECT_EQ(session->Settings().FImagePanelWidth, 480);

    // Stepping in full screen moves only the full-screen index; the grid scrolls elsewhere meanwhile.
    session->SelectFrame(12);
    // Moved away from 3, so that the value found after leaving can only come from the row
    // remembered on entering.
    Layout.TopRow = 0;
    // The list still points at frame 2 although frame 12 is shown. Leaving full screen is what
    // carries the index over to the list.
    EXPECT_EQ(session->FrameList().ItemIndex(), 2);

    screen->FormKeyUp(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(session->State().FFullScreen);
    EXPECT_FALSE(Layout.FullScreenWindow);
    EXPECT_EQ(Layout.Layout, QStringLiteral("editing"));
    EXPECT_EQ(Layout.EditingWidth, 480);
    EXPECT_EQ(Layout.TopRow, 3);
    EXPECT_EQ(session->FrameList().ItemIndex(), 12);
    EXPECT_EQ(session->FrameList().SelectedCount(), 1);
    EXPECT_TRUE(session->FrameList().Selected(12));
    EXPECT_EQ(Layout.GridFocused, 1);
    EXPECT_EQ(Layout.Locks, 0);
}

// Goes through three states in order: hide-all without frames, full screen without frames, then
// both directions with two frames. The first part relies on the project still being empty, so
// AddFrames must not move up.
TEST_F(FullScreenTest, HideAllNeedsFramesAndAlwaysReleasesTheWindow)
{
    screen->EnableHideAllMode(true);
    EXPECT_FALSE(session->State().FFullScreen);
    EXPECT_FALSE(session->State().FHideAll);
    EXPECT_EQ(Layout.WindowSwitches, 0);
    EXPECT_EQ(Layout.Locks, 0);
    // One unlock with a balance of 0 means that the paint was locked and released once, even
    // though the request was turned down for want of frames.
    EXPECT_EQ(Layout.Unlocks, 1);

    // The full-screen action on a project without frames changes nothing either.
    screen->actFullScreenExecute();
    EXPECT_FALSE(session->State().FFullScreen);
    EXPECT_EQ(Layout.WindowSwitches, 0);

    AddFrames(2);
    screen->EnableHideAllMode(true);
    EXPECT_TRUE(session->State().FFullScreen);
    EXPECT_TRUE(session->State().FHideAll);
    EXPECT_EQ(Layout.Layout, QStringLiteral("full"));
    // Entering hide-all does not have to show the frame at once: it leaves a request pending in
    // the session's start-up object.
    EXPECT_TRUE(session->StartUp().IsShowFramePending());
    screen->EnableHideAllMode(false);
    EXPECT_FALSE(session->State().FFullScreen);
    EXPECT_FALSE(session->State().FHideAll);
    EXPECT_EQ(Layout.Locks, 0);
}

TEST_F(FullScreenTest, LeavingHideAllOutsideFullScreenLeavesTheEditingLayout)
{
    // A preview that stops without having entered hide-all (a project without frames, say).
    AddFrames(2);
    screen->EnableHideAllMode(false);
    EXPECT_FALSE(session->State().FFullScreen);
    // No window switch at all is expected, which is stricter than checking that the window ended
    // up out of full screen.
    EXPECT_EQ(Layout.WindowSwitches, 0);
    EXPECT_FALSE(Layout.FullScreenWindow);
    EXPECT_EQ(Layout.Layout, QStringLiteral("editing"));

    // In plain full screen the view is refreshed and stays full screen on the frame it showed.
    screen->actFullScreenExecute();
    // The index moves from the frame shown on entering to 1, so the check below tells a refresh
    // that keeps the current frame from one that falls back to an earlier one.
    session->SelectFrame(1);
    screen->EnableHideAllMode(false);
    EXPECT_TRUE(session->State().FFullScreen);
    EXPECT_EQ(session->State().FFullScreenIndex, 1);
    EXPECT_TRUE(Layout.FullScreenWindow);
    EXPECT_EQ(Layout.Layout, QStringLiteral("full"));
    EXPECT_EQ(Layout.Locks, 0);
}

// The same action runs twice and differs only in the debug setting. Unlocks is a total, so 0 after
// the first run and 1 after the second show that the release is left out just while the setting is
// on.
TEST_F(FullScreenTest, DebugPreviewClosureKeepsThePaintUnlocked)
{
    AddFrames(1);
    session->Settings().FDebugResetSlideshow = true;
    screen->actFullScreenExecute();
    EXPECT_TRUE(session->State().FFullScreen);
    EXPECT_EQ(Layout.Unlocks, 0);
    session->Settings().FDebugResetSlideshow = false;
    screen->actFullScreenExecute();
    EXPECT_EQ(Layout.Unlocks, 1);
}

// ZoomClick with CustomZoomTag asks through InputQuery. An answer that is not a whole number beeps
// and is dropped, a cancelled one is dropped silently, and blanks around a number are accepted, so
// " 75 " gives 75.
TEST_F(FullScreenTest, CustomZoomTakesOnlyWholeNumbers)
{
    struct ZoomCase
    {
        const char *Name;
        QString Answer; // null: cancelled
        int Zoom;
        int Beeps;
        bool Applied;
    };
    const ZoomCase cases[] = {
        {"letters beep and keep the zoom", QStringLiteral("abc"), 150, 1, false},
        {"a fraction beeps", QStringLiteral("12.5"), 150, 1, false},
        {"cancel keeps the zoom", QString(), 150, 0, false},
        {"a whole number is taken", QStringLiteral(" 75 "), 75, 0, true},
        {"zero fits", QStringLiteral("0"), 0, 0, true},
    };
    for (const ZoomCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Puts each row back to a known 150. The recorder is cleared after this call, so that
        // Applied holds just what the custom entry brings about.
        screen->ZoomClick(150);
        Layout.Applied.clear();
        Layout.Beeps = 0;
        Layout.Answer = c.Answer;
        screen->ZoomClick(CustomZoomTag);
        // last() must not be called on an empty list, so this check has to end the test first. The
        // list is not cleared between rows, which is why the newest entry is the one compared.
        ASSERT_EQ(Layout.Asked.size() > 0, true);
        // The prompt is prefilled with 100, the zoom the view reports, and not with the 150 held
        // in the state.
        EXPECT_EQ(Layout.Asked.last(),
                  CustomZoomCaption + QStringLiteral("|") + CustomZoomPrompt + QStringLiteral("|100"));
        EXPECT_EQ(session->State().FZoom, c.Zoom);
        EXPECT_EQ(Layout.Beeps, c.Beeps);
        if (c.Applied) {
            EXPECT_EQ(Layout.Applied, QList<int>{c.Zoom});
        } else {
            EXPECT_TRUE(Layout.Applied.isEmpty());
        }
    }
}

TEST_F(FullScreenTest, ZoomKeysTakeTheViewsNextStep)
{
    AddFrames(1);
    session->SelectFrame(0);
    // Plus arrives with the keypad modifier and minus without it, so the two keys together cover
    // both ways of typing them.
    screen->FormKeyUp(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(session->State().FZoom, 125);
    screen->FormKeyUp(Qt::Key_Minus, Qt::NoModifier);
    EXPECT_EQ(session->State().FZoom, 67);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(Layout.Applied, (QList<int>{125, 67}));
}

TEST_F(FullScreenTest, AltEndAndAltHomeChangeNothing)
{
    AddFrames(4);
    session->SelectFrame(1);
    // With frames 1 and 2 both selected, a move to either end of the list would change the order
    // or the selection and be seen below.
    session->FrameList().SetSelected(2, true);
    const QStringList before = session->FrameList().Items();
    // The undo state is compared with what it was before the keys, so the test does not depend on
    // what adding frames leaves in the history.
    const bool couldUndo = session->Undo().CanUndo();
    const QString undoCaption = session->Undo().GetUndoCaption();
    ASSERT_FALSE(session->Files().ProjectChanged());

    for (const int key : {Qt::Key_End, Qt::Key_Home}) {
        const TKeyAction action = screen->FormKeyUp(key, Qt::AltModifier);
        // The keys count as handled although they have no effect, in contrast to an unknown key,
        // which comes back as not consumed.
        EXPECT_TRUE(action.Consumed());
    }
    EXPECT_EQ(session->FrameList().Items(), before);
    EXPECT_TRUE(session->FrameList().Selected(1));
    EXPECT_TRUE(session->FrameList().Selected(2));
    EXPECT_EQ(session->Undo().CanUndo(), couldUndo);
    EXPECT_EQ(session->Undo().GetUndoCaption(), undoCaption);
    EXPECT_FALSE(session->Files().ProjectChanged());
    EXPECT_TRUE(Layout.Forwarded.isEmpty()) << "nothing handed to the window";
}

TEST_F(FullScreenTest, DiagnosticSwitchesFollowTheAnswer)
{
    // Replies are given in this order: Yes for the first question turns the setting on, No for the
    // second turns it off.
    ScriptedMessages messages({mrYes, mrNo});
    screen->FormKeyUp(Qt::Key_4, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_TRUE(session->Settings().FDebugResetSlideshow);
    // The shifted 4 may be reported as the digit or as the dollar sign, depending on the keyboard;
    // both must lead to the same switch.
    screen->FormKeyUp(Qt::Key_Dollar, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_FALSE(session->Settings().FDebugResetSlideshow);
    EXPECT_EQ(messages.Count(QStringLiteral("Are you sure you want to enable debug preview closure?")), 2);

    // Starting at 3 covers a normal step and the wrap in two key presses: 3 becomes 4, and 4 goes
    // back to 0.
    AppSettings().FlashDebugging = 3;
    screen->FormKeyUp(Qt::Key_F, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_EQ(AppSettings().FlashDebugging, 4);
    screen->FormKeyUp(Qt::Key_F, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_EQ(AppSettings().FlashDebugging, 0);
    EXPECT_EQ(messages.Count(FlashingFixText + QStringLiteral("0")), 1);
}

TEST_F(FullScreenTest, CommandsOfTheWindowAreHandedOn)
{
    AddFrames(2);
    screen->actFullScreenExecute();
    screen->FormKeyUp(Qt::Key_Right, Qt::NoModifier);
    screen->FormKeyUp(Qt::Key_C, Qt::ControlModifier);
    // The order counts as well as the contents: each key is handed on once, at the time it is
    // pressed, and full screen does not hold the commands back.
    EXPECT_EQ(Layout.Forwarded, (QList<TKeyCommand>{TKeyCommand::NextFrame, TKeyCommand::CopyFrames}));
    // Keys the map does not know reach nobody.
    EXPECT_FALSE(screen->FormKeyUp(Qt::Key_Q, Qt::NoModifier).Consumed());
    EXPECT_EQ(Layout.Forwarded.size(), 2);
}

} // namespace
} // namespace vtl::test
