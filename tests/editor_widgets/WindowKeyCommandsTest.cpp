// The main window's diagnostic and editing keys as a user presses them: Alt+Down and Alt+Up move the
// selected frames a row of the grid, Shift+Ctrl+D reports the start times, Shift+Ctrl+L opens the log,
// F5 empties the media caches, E writes to the slideshow's address, and Space holds a running show at
// once.
#include "MainWindowTestSupport.h"
#include "SettingsScope.h"

#include "editor/MailAndHelp.h"
#include "editor/MainSession.h"
#include "editor/MainTools.h"
#include "editor/Preview.h"
#include "editor/widgets/MainToolCommands.h"
#include "editor/widgets/MainWindow.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "model/ProjectCaches.h"
#include "platform/Dialogs.h"
#include "render/widgets/ImageView.h"
#include "utility/ThumbnailLayout.h"
#include "utility/widgets/ThumbnailGrid.h"
#include "utility/widgets/VtlApplication.h"

#include <QAction>
#include <QApplication>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <optional>
#include <stdexcept>

namespace vtl::test {
namespace {

// Stands in for the desktop when the window's tools open something: it keeps the name and opens
// nothing, so a test can compare what was asked for. Questions still go to ShowMessageRequest,
// where the fixture's handler answers them and keeps their text.
class LoggedHost : public TMainToolsHost
{
public:
    int AskUser(const TMessageRequest &request) override { return ShowMessageRequest(request); }
    bool OpenDocument(const QString &fileOrAddress) override
    {
        // True tells the caller that the document opened, so it goes on as it would after a
        // success.
        Opened << fileOrAddress;
        return true;
    }
    QStringList Opened;
};

// The same for addresses: the URL is kept whole, so that its scheme and path can be checked apart,
// and no mail program or browser starts.
class RecordingLauncher : public TDesktopLauncher
{
public:
    bool OpenUrl(const QUrl &url) override
    {
        Urls << url;
        return true;
    }
    QList<QUrl> Urls;
};

class WindowKeyCommandsTest : public MainWindowFixture
{
protected:
    // Grows through a whole test; a test looks at the last entry, or clears the list first when it
    // wants to compare all of it.
    QStringList Told;
    // Read when a message comes, not when the handler is set up, so a test can change it just
    // before a key and put it back after.
    int Answer = mrOk;
    // Declared after Told and Answer, which it uses, so it is destroyed before them.
    TScopedMessageHandler Answers{[this](const TMessageRequest &request) {
        Told << request.Text;
        return Answer;
    }};
    std::unique_ptr<TfrmMain> window;

    // The window closes before the base fixture cleans up, also when a failed ASSERT left the test
    // early.
    void TearDown() override
    {
        window.reset();
        MainWindowFixture::TearDown();
    }
    // Leaves the window with the first frame current and the keyboard on the grid, the state from
    // which the key tests set out.
    void StartOnGrid(int frames)
    {
        window = Start({MakeProject(QStringLiteral("Keys"), frames)});
        ASSERT_TRUE(RunUntil([&] { return window->Session().GetCurrentFrameIndex() == 0; }));
        // KeyTarget asks the application for its focused widget, and there is none unless the
        // window is active; the pending events are then run so that the focus has arrived before
        // the first key.
        QApplication::setActiveWindow(window.get());
        window->ThumbGrid().setFocus();
        QApplication::processEvents();
    }
    // Where a key goes: the focused control of the window, or the window.
    QWidget *KeyTarget()
    {
        // Asked anew for each stroke, since a key may move the focus. A focused widget in another
        // window, such as a dialog, is passed over in favour of the main window.
        QWidget *target = QApplication::focusWidget();
        return target && target->window() == window.get() ? target : window.get();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(KeyTarget(), key, modifiers);
    }
};

// Alt+Down and Alt+Up move the selected frame a row, also when Alt is let go before the arrow (as many
// hands and xdotool do): the arrow's release counts with the modifiers of its press.
TEST_F(WindowKeyCommandsTest, AltDownAndAltUpMoveTheSelectedFrameOneRow)
{
    for (const bool altLetGoFirst : {false, true}) {
        SCOPED_TRACE(altLetGoFirst ? "Alt let go first" : "the arrow let go first");
        StartOnGrid(9);
        // A grid wide enough for rows of several frames.
        window->resize(1600, 800);
        // The larger share goes to the first pane, which holds the grid; the wait after it lets
        // the grid lay out its columns before they are counted.
        Named<QSplitter>(*window, "splVert")->setSizes({1000, 600});
        RunFor(100);
        TMainSession &session = window->Session();
        const int columns = window->ThumbGrid().Layout().ColCount();
        // With one column a row would be the same as a single step, and with nine there would be
        // no second row to move to. With four columns, for example, frame 0 must land at index 4.
        ASSERT_GE(columns, 2);
        ASSERT_LT(columns, 9);
        // The frame is followed by its file name, because its index changes with each move.
        const QString first = session.GetFrameFilename(0);
        session.SelectFrame(0);
        RunFor(100);
        const auto altArrow = [&](Qt::Key arrow) {
            if (!altLetGoFirst) {
                Key(arrow, Qt::AltModifier);
                return;
            }
            // Alt goes down first, then the arrow; Alt comes up first.
            QTest::keyPress(KeyTarget(), arrow, Qt::AltModifier);
            // From here on no modifier is held, so the arrow's release looks like that of a plain
            // arrow; only its press carried Alt.
            QTest::keyRelease(KeyTarget(), Qt::Key_Alt, Qt::NoModifier);
            QTest::keyRelease(KeyTarget(), arrow, Qt::NoModifier);
        };
        altArrow(Qt::Key_Down);
        EXPECT_EQ(session.GetFrameFilename(columns), first);
        // Nothing is selected again before this key, so it also shows that the selection went
        // along with the moved frame.
        altArrow(Qt::Key_Up);
        EXPECT_EQ(session.GetFrameFilename(0), first);
        // Closed here because assigning the next window would build it while this one still stood.
        window.reset();
    }
}

// The usage tip on reordering comes up on the first Alt+Down, modal, inside the arrow's release. However
// the rest of the key strokes reach the window meanwhile (Alt let go while the tip is up, at the grid or
// at the tip; the tip closed by Return whose release reaches the grid), and whether a click or the
// session selected the frame, Alt+Up then moves that same frame back.
TEST_F(WindowKeyCommandsTest, AltUpAfterTheReorderingTipMovesTheSameFrameBack)
{
    // When the release of Alt arrives, and at which widget, in relation to the modal tip.
    enum class TAltRelease
    {
        AtGridDuringTip,
        AtTipDuringTip,
        AfterTip
    };
    struct TCase
    {
        const char *Name;
        bool ClickSelects;
        TAltRelease AltRelease;
        // True closes the tip by the press of Return alone and leaves the release for the grid;
        // false accepts the dialog with no key at all.
        bool ReturnCloses;
    };
    const TCase cases[] = {
        {"click, Alt at grid, Return", true, TAltRelease::AtGridDuringTip, true},
        {"click, Alt at tip, Return", true, TAltRelease::AtTipDuringTip, true},
        {"click, Alt after, accept", true, TAltRelease::AfterTip, false},
        {"select, Alt at grid, Return", false, TAltRelease::AtGridDuringTip, true},
        {"select, Alt after, accept", false, TAltRelease::AfterTip, false},
    };
    // The timer below answers the tip itself, so the tip has to stay up until then.
    CloseUsageTips = false;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        StartOnGrid(12);
        window->resize(1600, 800);
        Named<QSplitter>(*window, "splVert")->setSizes({1000, 600});
        RunFor(100);
        TMainSession &session = window->Session();
        // Set for each case, so that the tip is due on the first move whatever the case before
        // left behind.
        session.Settings().TipEnabled[9] = true;
        session.Settings().TipShown[9] = false;
        const int columns = window->ThumbGrid().Layout().ColCount();
        ASSERT_GE(columns, 2);
        QStringList opened;
        for (int i = 0; i < session.GetFrameCount(); ++i)
            opened << session.GetFrameFilename(i);
        if (c.ClickSelects) {
            // The click needs a point in the viewport: the layout turns item 1 into a column and
            // row, and these into the cell's rectangle, whose centre is clicked.
            int col = 0;
            int row = 0;
            window->ThumbGrid().Layout().CellOfItem(1, col, row);
            QTest::mouseClick(window->ThumbGrid().viewport(), Qt::LeftButton, {},
                              window->ThumbGrid().Layout().CellRect(col, row).center());
        } else {
            session.SelectFrame(1);
        }
        RunFor(100);
        ASSERT_EQ(session.GetCurrentFrameIndex(), 1);
        bool tipCame = false;
        QWidget *grid = &window->ThumbGrid();
        QTimer answer;
        // The tip is modal and holds up the arrow's release below until it closes, so only a timer
        // running in the tip's own event loop can act on it. Ticks before the tip is there do
        // nothing.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal->windowTitle() != QStringLiteral("Usage Tip #9"))
                return;
            // Stopped before any key is sent, so that the tip is answered once.
            answer.stop();
            tipCame = true;
            if (c.AltRelease == TAltRelease::AtGridDuringTip)
                QTest::keyRelease(grid, Qt::Key_Alt, Qt::AltModifier);
            else if (c.AltRelease == TAltRelease::AtTipDuringTip)
                QTest::keyRelease(modal, Qt::Key_Alt, Qt::AltModifier);
            if (c.ReturnCloses)
                QTest::keyPress(modal, Qt::Key_Return);
            else
                QMetaObject::invokeMethod(modal, "accept");
        });
        // Has to run before the keys are sent, as the release of the arrow returns only after the
        // tip has closed.
        answer.start(20);
        QTest::keyPress(KeyTarget(), Qt::Key_Alt, Qt::NoModifier);
        QTest::keyPress(KeyTarget(), Qt::Key_Down, Qt::AltModifier);
        QTest::keyRelease(KeyTarget(), Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(tipCame);
        // The rest of the Return stroke: the tip went with the press, so the release reaches
        // whatever has the focus now.
        if (c.ReturnCloses)
            QTest::keyRelease(KeyTarget(), Qt::Key_Return, Qt::NoModifier);
        if (c.AltRelease == TAltRelease::AfterTip)
            QTest::keyRelease(KeyTarget(), Qt::Key_Alt, Qt::AltModifier);
        RunFor(200);
        QStringList expected = opened;
        // With four columns, for example, the frame at 1 goes to 5 and those at 2 to 5 each close
        // up by one. The whole order is compared, so a second move or a wrong neighbour would
        // show.
        expected.move(1, 1 + columns);
        QStringList now;
        for (int i = 0; i < session.GetFrameCount(); ++i)
            now << session.GetFrameFilename(i);
        ASSERT_EQ(now, expected);
        EXPECT_EQ(session.GetCurrentFrameIndex(), 1 + columns);

        // This time Alt is pressed and released around the arrow in the usual order; a leftover
        // from the strokes around the tip would show as another frame moved or none.
        QTest::keyPress(KeyTarget(), Qt::Key_Alt, Qt::NoModifier);
        QTest::keyPress(KeyTarget(), Qt::Key_Up, Qt::AltModifier);
        QTest::keyRelease(KeyTarget(), Qt::Key_Up, Qt::AltModifier);
        QTest::keyRelease(KeyTarget(), Qt::Key_Alt, Qt::AltModifier);
        RunFor(100);
        now.clear();
        for (int i = 0; i < session.GetFrameCount(); ++i)
            now << session.GetFrameFilename(i);
        EXPECT_EQ(now, opened);
        window.reset();
    }
}

TEST_F(WindowKeyCommandsTest, DiagnosticKeysReportOpenAndForget)
{
    StartOnGrid(3);
    LoggedHost host;
    window->ToolCommands().SetHost(&host);

    Key(Qt::Key_D, Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_FALSE(Told.isEmpty());
    EXPECT_TRUE(Told.last().startsWith(QStringLiteral("Frame #1: "))) << Told.last().toStdString();
    EXPECT_TRUE(Told.last().contains(QStringLiteral("Total Length: ")));

    Key(Qt::Key_L, Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_EQ(host.Opened.size(), 1);
    EXPECT_EQ(host.Opened.first(), GetLogFileName(AppSettings().LoggingSettings, 0));

    // No such clip is made: its length is put into the cache by hand, and a negative length after
    // F5 means that the entry is gone.
    const QString clip = path(QStringLiteral("clip.mp4"));
    MultimediaLengthCache().SetVideoLength(clip, 12.5F);
    Key(Qt::Key_F5);
    EXPECT_LT(MultimediaLengthCache().GetVideoLength(clip), 0.0F);
    // The host is local to this test while the window lives on until TearDown, so the window must
    // let go of it here.
    window->ToolCommands().SetHost(nullptr);
}

TEST_F(WindowKeyCommandsTest, EWritesToTheSlideshowsAddress)
{
    StartOnGrid(2);
    RecordingLauncher launcher;
    SetDesktopLauncher(&launcher);
    // Scoped because the address is written into the settings of the whole application.
    const TSettingsScope settings;
    AppSettings().ViewerDefaults.ButtonSendEmailTo = QStringLiteral("friend@example.org");
    Key(Qt::Key_E);
    // Taken back before the first assertion, so that a failure cannot leave the application
    // pointing to a local object.
    SetDesktopLauncher(nullptr);
    ASSERT_EQ(launcher.Urls.size(), 1);
    // Scheme and path are compared apart, so a subject or text in the address's query does not
    // matter.
    EXPECT_EQ(launcher.Urls.first().scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(launcher.Urls.first().path(), QStringLiteral("friend@example.org"));
}

TEST_F(WindowKeyCommandsTest, SpaceHoldsTheRunningPictureAtOnce)
{
    StartOnGrid(3);
    TImageView *view = Named<TImageView>(*window, "ieImage");
    Named<QAction>(*window, "actPreviewAll")->trigger();
    // Waits for a transition, while the picture is changing; over a still picture the comparison
    // below would pass without any pause.
    ASSERT_TRUE(
        RunUntil([&] { return window->Session().State().FPreviewRunning && view->TransitionRunning(); }));
    Key(Qt::Key_Space);
    // Checked without running the event loop in between: the key itself must pause the show.
    ASSERT_TRUE(window->Preview().State().FPaused);
    // Lets a paint already under way finish before the held picture is taken as the measure.
    RunFor(50);
    const QImage held = view->ShownImage();
    RunFor(400);
    EXPECT_EQ(view->ShownImage(), held) << "the picture moved on while the show was paused";
    Key(Qt::Key_Escape);
    ASSERT_TRUE(RunUntil([&] { return !window->Session().State().FPreviewRunning; }));
}

// An object whose events fail, as a handler with a fault does.
class FailingObject : public QObject
{
public:
    bool event(QEvent *event) override
    {
        // Only the test's own event throws; QCoreApplication::sendEvent hands it to the
        // application's notify, where errors from handlers can be caught.
        if (event->type() == QEvent::User)
            throw std::runtime_error("the handler broke");
        return QObject::event(event);
    }
};

TEST_F(WindowKeyCommandsTest, DebuggingLogsTheErrorsThatReachTheEventLoop)
{
    const struct
    {
        const char *Case;
        QStringList Parameters;
        // Without a value the key is not pressed and the parameters alone decide.
        std::optional<int> KeyAnswer; // Shift+Alt+3 pressed and answered so
        bool Logged;
    } cases[] = {
        {"a plain start", {}, std::nullopt, false},
        {"/DEBUG", {QStringLiteral("/DEBUG")}, std::nullopt, true},
        {"/debug in small letters", {QStringLiteral("/debug")}, std::nullopt, true},
        {"Shift+Alt+3 answered Yes", {}, mrYes, true},
        {"Shift+Alt+3 answered No after /DEBUG", {QStringLiteral("/DEBUG")}, mrNo, false},
    };
    // Start parameters and the key both change the logging settings, so each case ends by putting
    // this copy back.
    const TLoggingSettings oldLogging = AppSettings().LoggingSettings;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        // What the application does without the logger: the error is counted here.
        QStringList unlogged;
        // Set before the window starts, so that this is the handling which the window replaces
        // while it logs and gives back when it closes.
        auto previous =
            TVtlApplication::SetErrorReport([&unlogged](const QString &text) { unlogged << text; });
        window = Start(c.Parameters);
        ASSERT_TRUE(window);
        if (c.KeyAnswer) {
            QApplication::setActiveWindow(window.get());
            Answer = *c.KeyAnswer;
            Key(Qt::Key_3, Qt::ShiftModifier | Qt::AltModifier);
            Answer = mrOk;
            ASSERT_FALSE(Told.isEmpty());
            EXPECT_EQ(Told.last(), QStringLiteral("Are you sure you want to enable advanced debug logging?"));
        }
        // Asked for only now, after start and key have settled the logging settings. An older log
        // is removed so that a match can come only from the error sent below.
        const QString log = GetLogFileName(AppSettings().LoggingSettings, 0);
        QFile::remove(log);
        // Drops the question about debug logging, as the list is compared whole below.
        Told.clear();
        FailingObject failing;
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&failing, &event);
        QFile file(log);
        // A log that was not written cannot be opened, which counts as not logged.
        const bool logged =
            file.open(QIODevice::ReadOnly) && file.readAll().contains("AppException: the handler broke");
        EXPECT_EQ(logged, c.Logged);
        if (c.Logged) {
            // While logging, the user is told once in a message and the counting handler gets
            // nothing; otherwise it is the other way round, with the error going to that handler.
            EXPECT_EQ(Told, QStringList{QStringLiteral("the handler broke")});
            EXPECT_TRUE(unlogged.isEmpty());
        } else {
            EXPECT_EQ(unlogged, QStringList{QStringLiteral("the handler broke")});
        }
        window.reset();
        // The window gives the application's handling back when it closes.
        unlogged.clear();
        // The event was sent, not posted, so it still belongs to this test and can be used again.
        // With the window gone, the error must reach the counting handler in every case, logged
        // before or not.
        QCoreApplication::sendEvent(&failing, &event);
        EXPECT_EQ(unlogged.size(), 1);
        (void)TVtlApplication::SetErrorReport(std::move(previous));
        AppSettings().LoggingSettings = oldLogging;
    }
}

} // namespace
} // namespace vtl::test
