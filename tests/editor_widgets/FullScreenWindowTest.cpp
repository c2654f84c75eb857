// Full screen on a small main window: the keys as the window receives them, the Esc order, leaving
// full screen, the custom zoom and the preview's backgrounds as the image view paints them.
#include "TestSupport.h"

#include "editor/MainSession.h"
#include "editor/widgets/FullScreenWindow.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "platform/Graphics.h"
#include "platform/Registry.h"
#include "render/widgets/ImageView.h"
#include "utility/ThumbnailLayout.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace vtl::test {
namespace {

// Stands in for the main window behind the session. It counts the calls instead of acting on them,
// so a stop request leaves FPreviewRunning as it was and the test has to clear that flag itself.
class CountingView : public TMainSessionHost
{
public:
    int AskUser(const TMessageRequest &request) override { return ShowMessageRequest(request); }
    void StopPreview() override { ++Stops; }
    void ShowCurrentFrame(bool, bool) override { ++FramesShown; }
    int Stops = 0;
    int FramesShown = 0;
};

// Records the key releases that reach a widget past the window's key preview.
class ReleaseCounter : public QObject
{
public:
    // Returning false lets every event go on to its widget, so the counter only watches. A release
    // the window takes for itself never reaches a filter on the grid.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease)
            Released << static_cast<QKeyEvent *>(event)->key();
        return false;
    }
    QList<int> Released;
};

// Builds a real session and a small window by hand, then puts a TFullScreenWindow over both. The
// zoom question, the beep and the key commands come back through hooks into members that the tests
// set or read. The grid shows the session's own frame list, so selection and current frame are the
// same state on both sides.
class FullScreenWindowTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The settings store is a file in the test's folder, so no stored settings of the user's
        // take part. It is set before the defaults are made.
        TRegistry::SetStoreFileName(path(QStringLiteral("registry.ini")));
        SetDefaultGlobalSettings();
        QDir().mkpath(path(QStringLiteral("program")));
        TSessionFolders::SetProgramFolder(path(QStringLiteral("program")));

        TMainSessionParts parts;
        // The session keeps only a pointer. SessionView is declared before Session, so it is
        // destroyed after it.
        parts.View = &SessionView;
        Session = std::make_unique<TMainSession>(parts);

        Window = std::make_unique<QMainWindow>();
        Window->menuBar()->addMenu(QStringLiteral("&File"));
        auto *splitter = new QSplitter(Window.get());
        auto *left = new QWidget(splitter);
        auto *leftLayout = new QVBoxLayout(left);
        Grid = new TQThumbnailGrid(left);
        Grid->SetAttachedFileControl(&Session->FrameList());
        leftLayout->addWidget(Grid);
        auto *right = new QWidget(splitter);
        auto *rightLayout = new QVBoxLayout(right);
        auto *label = new QLabel(QStringLiteral("Frame"), right);
        rightLayout->addWidget(label);
        View = new TImageView(right);
        rightLayout->addWidget(View);
        Caption = new QLineEdit(right);
        rightLayout->addWidget(Caption);
        Window->setCentralWidget(splitter);
        Window->resize(800, 600);

        TFullScreenWidgets widgets;
        widgets.Window = Window.get();
        widgets.View = View;
        widgets.LeftSide = left;
        widgets.PreviewSide = right;
        widgets.Splitter = splitter;
        widgets.FrameLabel = label;
        // The menu bar plays the ribbon here, so its visibility is what the hide-all checks read.
        widgets.Ribbon = Window->menuBar();
        widgets.Grid = Grid;
        TFullScreenWindowOptions options;
        // ZoomAnswer is read when the question is asked, so a test can change it between two uses
        // of the menu. Returning true means the input was confirmed.
        options.InputQuery = [this](const QString &, const QString &, QString &value) {
            value = ZoomAnswer;
            return true;
        };
        options.Beep = [this] { ++Beeps; };
        // Every command is recorded in order of arrival, but only NextFrame has an effect. It
        // steps by one and stops at the last frame: with three frames, index 2 stays 2.
        options.KeyCommand = [this](const TKeyAction &action) {
            Commands << action.Command;
            // Frame steps as the preview's navigation makes them.
            if (action.Command == TKeyCommand::NextFrame)
                Session->SelectFrame(
                    std::min(Session->GetCurrentFrameIndex() + 1, Session->GetFrameCount() - 1));
        };
        // Needs the finished widgets and the session, both of which it goes on using, so it is
        // made last.
        Screen = std::make_unique<TFullScreenWindow>(*Session, widgets, options);
        Window->show();
        // Focus and window state mean little before the window is on the screen, so the tests
        // start only once it is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get(), ConditionWaitMs));
    }
    void TearDown() override
    {
        // Torn down from the user to the used: the full-screen object works on the window and the
        // session, and the grid in the window is attached to the session's list.
        Screen.reset();
        Window.reset();
        Session.reset();
        // These globals point into this test's folder and must not carry over into the next test.
        TSessionFolders::SetProgramFolder(QString());
        TRegistry::SetStoreFileName(QString());
        SetDefaultGlobalSettings();
    }

    // Each file holds a single letter and is no picture; the list only needs files with names. The
    // grid is brought up to date once, after the last frame.
    void AddFrames(int count)
    {
        for (int i = 0; i < count; ++i) {
            const QString file = path(QStringLiteral("f%1.jpg").arg(i));
            writeAll(file, "x");
            Session->Files().AppendFrame(file);
        }
        Grid->UpdateGrid({.Repaint = true});
    }
    // A key pressed and released where the window's keys arrive.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Keys go to the focused widget, as they do from the keyboard. Without a focus inside this
        // window, for instance when it is not the active one, the window itself gets them.
        QWidget *target = QApplication::focusWidget();
        if (!target || target->window() != Window.get())
            target = Window.get();
        // keyClick sends the press and the release, and the tests look at both.
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    }

    CountingView SessionView;
    std::unique_ptr<TMainSession> Session;
    std::unique_ptr<QMainWindow> Window;
    TQThumbnailGrid *Grid = nullptr;
    TImageView *View = nullptr;
    QLineEdit *Caption = nullptr;
    std::unique_ptr<TFullScreenWindow> Screen;
    QString ZoomAnswer;
    int Beeps = 0;
    QList<TKeyCommand> Commands;
};

TEST_F(FullScreenWindowTest, KeysReachTheMapThroughTheWindow)
{
    AddFrames(3);
    Session->SelectFrame(0);
    ReleaseCounter counter;
    // The filter sits on the grid, behind the window's own look at the keys, so it shows which
    // releases the window let through.
    Grid->installEventFilter(&counter);

    struct WindowKeyCase
    {
        int Key;
        Qt::KeyboardModifiers Mods;
        bool FullScreen;
        bool Preview;
        TKeyCommand Command; // None: the focused grid sees the release
    };
    // The same key can mean different things by mode: M is left to the grid in the normal window
    // and toggles mute while a preview runs in full screen. Consumed, as for Alt+End, differs from
    // None: no command comes, but the grid does not see the release either.
    const WindowKeyCase cases[] = {
        {Qt::Key_C, Qt::ControlModifier, false, false, TKeyCommand::CopyFrames},
        {Qt::Key_X, Qt::ControlModifier, false, false, TKeyCommand::CutFrames},
        {Qt::Key_V, Qt::ControlModifier, false, false, TKeyCommand::Paste},
        {Qt::Key_Up, Qt::AltModifier, false, false, TKeyCommand::MoveFramesTowardsStart},
        {Qt::Key_End, Qt::AltModifier, false, false, TKeyCommand::Consumed},
        {Qt::Key_Home, Qt::AltModifier, false, false, TKeyCommand::Consumed},
        {Qt::Key_D, Qt::ShiftModifier | Qt::ControlModifier, false, false, TKeyCommand::ShowFrameStartTimes},
        {Qt::Key_F3, Qt::NoModifier, false, false, TKeyCommand::GoToFrame},
        {Qt::Key_F5, Qt::NoModifier, false, false, TKeyCommand::EmptyMediaCaches},
        {Qt::Key_F11, Qt::ShiftModifier, false, false, TKeyCommand::LoopPreview},
        {Qt::Key_Q, Qt::NoModifier, false, false, TKeyCommand::None},
        {Qt::Key_M, Qt::NoModifier, false, false, TKeyCommand::None},
        {Qt::Key_Right, Qt::NoModifier, true, false, TKeyCommand::NextFrame},
        {Qt::Key_N, Qt::NoModifier, true, false, TKeyCommand::NextFrame},
        {Qt::Key_PageDown, Qt::NoModifier, true, false, TKeyCommand::NextChapter},
        {Qt::Key_Home, Qt::NoModifier, true, false, TKeyCommand::FirstFrame},
        {Qt::Key_M, Qt::NoModifier, true, true, TKeyCommand::ToggleMute},
        {Qt::Key_P, Qt::NoModifier, true, true, TKeyCommand::PauseWithMusic},
        {Qt::Key_Space, Qt::NoModifier, true, false, TKeyCommand::NextFrame},
    };
    for (const WindowKeyCase &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "key " << QKeySequence(c.Key | c.Mods.toInt()).toString().toStdString()
                     << (c.FullScreen ? " full screen" : "") << (c.Preview ? " preview" : ""));
        // The mode is set as plain state without switching the window, which is quick and keeps
        // the grid visible and able to take the focus.
        Session->State().FFullScreen = c.FullScreen;
        // Back to the first frame, because the NextFrame rows move the index forward.
        Session->State().FFullScreenIndex = 0;
        Session->State().FPreviewRunning = c.Preview;
        Grid->setFocus();
        Commands.clear();
        counter.Released.clear();
        Key(c.Key, c.Mods);
        if (c.Command == TKeyCommand::None || c.Command == TKeyCommand::Consumed) {
            EXPECT_TRUE(Commands.isEmpty());
        } else {
            EXPECT_EQ(Commands, QList<TKeyCommand>{c.Command});
        }
        // Exactly the keys without a meaning reach the grid. For a command or a consumed key the
        // release is kept from it too.
        EXPECT_EQ(counter.Released.contains(c.Key), c.Command == TKeyCommand::None);
    }
    Grid->removeEventFilter(&counter);
}

TEST_F(FullScreenWindowTest, KeysTypedIntoATextFieldStayThere)
{
    AddFrames(2);
    Caption->setFocus();
    Key(Qt::Key_E);
    Key(Qt::Key_W);
    // On the grid F5 is a command, as the table above has it. In a text field it has to be neither
    // a command nor text.
    Key(Qt::Key_F5);
    EXPECT_TRUE(Commands.isEmpty());
    EXPECT_EQ(Caption->text(), QStringLiteral("ew"));
    // The same keys on the grid are the window's.
    Grid->setFocus();
    Key(Qt::Key_E);
    EXPECT_EQ(Commands, QList<TKeyCommand>{TKeyCommand::EmailLink});
}

TEST_F(FullScreenWindowTest, EscLeavesThePreviewThenHideAllThenFullScreen)
{
    AddFrames(2);
    Session->SelectFrame(1);
    // Hide-all brings full screen with it: the window goes full screen and both the ribbon and the
    // grid disappear.
    Screen->Logic().EnableHideAllMode(true);
    QApplication::processEvents();
    EXPECT_TRUE(Window->isFullScreen());
    EXPECT_FALSE(Window->menuBar()->isVisible());
    EXPECT_FALSE(Grid->isVisible());

    // With a preview running, Esc only asks the host to stop it. The counting view changes no
    // state, so the flag is cleared by hand before the next Esc.
    Session->State().FPreviewRunning = true;
    Key(Qt::Key_Escape);
    EXPECT_EQ(SessionView.Stops, 1);
    EXPECT_TRUE(Window->isFullScreen());

    Session->State().FPreviewRunning = false;
    Key(Qt::Key_Escape);
    QApplication::processEvents();
    // This one Esc ends hide-all and full screen together, so there is no stop in between with
    // full screen still on.
    EXPECT_FALSE(Session->State().FFullScreen);
    EXPECT_FALSE(Session->State().FHideAll);
    EXPECT_FALSE(Window->isFullScreen());
    EXPECT_TRUE(Window->menuBar()->isVisible());
    EXPECT_TRUE(Grid->isVisible());

    // Full screen without hide-all keeps the ribbon and is left by one Esc too, back to the window's
    // bounds, also after the full-screen view was refreshed.
    const QRect normal = Window->geometry();
    Screen->Logic().actFullScreenExecute();
    QApplication::processEvents();
    EXPECT_TRUE(Window->isFullScreen());
    EXPECT_TRUE(Window->menuBar()->isVisible());
    EXPECT_TRUE(Screen->imgCloseFS->isVisible());
    // The close button lies to the right of the next-frame button.
    EXPECT_GT(Screen->imgCloseFS->x(), Screen->imgNextFrame->x());
    // Called while already in full screen, this refreshes the view. The bounds remembered for
    // leaving must not be replaced by the full-screen ones.
    Screen->Logic().EnableHideAllMode(false);
    QApplication::processEvents();
    EXPECT_TRUE(Window->isFullScreen());
    Key(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(Window->isFullScreen());
    EXPECT_EQ(Window->geometry(), normal);
    EXPECT_FALSE(Screen->imgCloseFS->isVisible());
    // Updates left switched off would leave the window unpainted from here on.
    EXPECT_TRUE(Window->updatesEnabled());
}

TEST_F(FullScreenWindowTest, LeavingFullScreenRestoresTheGridsTopRowAndSelection)
{
    AddFrames(60);
    // Sixty frames in a small window make sure the grid has to scroll, which the assertion on top
    // confirms.
    Window->resize(400, 300);
    QApplication::processEvents();
    Grid->UpdateGrid({.Repaint = true});
    // The grid scrolled to where the frame shown last in full screen is visible; frame 20 current.
    QScrollBar *bar = Grid->verticalScrollBar();
    Grid->MakeItemVisible(22);
    // This position already shows frame 22, the one full screen will end on, so restoring it needs
    // no further scrolling to bring that frame into view.
    const int top = bar->value();
    ASSERT_GT(top, 0) << "the grid must scroll for this test";
    Session->SelectFrame(20);

    Screen->Logic().actFullScreenExecute();
    ASSERT_TRUE(Session->State().FFullScreen);
    // Two steps, 20 to 21 to 22, made by the KeyCommand hook in SetUp.
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    EXPECT_EQ(Session->State().FFullScreenIndex, 22);
    // Scrolls the grid away, so the old position can come back only by being restored on leaving.
    bar->setValue(0);

    Key(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(Session->State().FFullScreen);
    EXPECT_EQ(bar->value(), top);
    EXPECT_EQ(Session->FrameList().ItemIndex(), 22);
    // Frame 20 was selected on entering and must not stay selected beside 22.
    EXPECT_EQ(Session->FrameList().SelectedCount(), 1);
    EXPECT_TRUE(Session->FrameList().Selected(22));
    EXPECT_TRUE(Grid->hasFocus());
}

TEST_F(FullScreenWindowTest, CustomZoomAbcBeepsAndKeepsTheZoom)
{
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::green);
    View->SetImage(picture);
    // The menu is made without a parent, so the test owns it.
    std::unique_ptr<QMenu> menu(Screen->CreateZoomMenu(nullptr));
    // Finds an entry by its exact caption, or gives null when there is none.
    const auto item = [&menu](const QString &caption) {
        for (QAction *action : menu->actions()) {
            if (action->text() == caption)
                return action;
        }
        return static_cast<QAction *>(nullptr);
    };
    ASSERT_NE(item(QStringLiteral("150%")), nullptr);
    item(QStringLiteral("150%"))->trigger();
    EXPECT_EQ(Session->State().FZoom, 150);
    EXPECT_DOUBLE_EQ(View->Zoom(), 150);
    // Away from fit, the mouse also gets the mode for zooming by a selection; fit at the end of
    // the test has no mouse modes.
    EXPECT_TRUE(View->MouseInteraction().testFlag(TImageViewMouse::SelectZoom));

    // This is no number, so the answer beeps and both the state and the view stay at 150.
    ZoomAnswer = QStringLiteral("abc");
    item(QStringLiteral("Custom..."))->trigger();
    EXPECT_EQ(Beeps, 1);
    EXPECT_EQ(Session->State().FZoom, 150);
    EXPECT_DOUBLE_EQ(View->Zoom(), 150);
    // The menu is never opened here, so the signal that refreshes its check marks is sent by hand.
    // 150 has an entry of its own, so Custom stays unchecked.
    QMetaObject::invokeMethod(menu.get(), "aboutToShow");
    EXPECT_TRUE(item(QStringLiteral("150%"))->isChecked());
    EXPECT_FALSE(item(QStringLiteral("Custom..."))->isChecked());

    ZoomAnswer = QStringLiteral("40");
    item(QStringLiteral("Custom..."))->trigger();
    // Still the one beep from before: 40 is accepted even though it was typed.
    EXPECT_EQ(Beeps, 1);
    EXPECT_EQ(Session->State().FZoom, 40);
    EXPECT_DOUBLE_EQ(View->Zoom(), 40);

    item(QStringLiteral("Zoom to Fit"))->trigger();
    EXPECT_TRUE(View->IsFit());
    EXPECT_EQ(View->MouseInteraction(), TImageViewMouseModes());
}

// The view alone, at a fixed size, for its backgrounds.
class PreviewBackgroundTest : public FullScreenWindowTest
{
protected:
    // Pending layout and paint events are handled first, so the image is of the view's present
    // size and background.
    QImage Shown()
    {
        QApplication::processEvents();
        return View->ShownImage();
    }
    static TColor Rgb(int r, int g, int b) { return QColorToColor(QColor(r, g, b)); }
};

TEST_F(PreviewBackgroundTest, GradientRunsFromTheFirstColourToTheSecond)
{
    // Without a picture the background fills the whole view, up to the rows at both ends.
    View->Clear();
    TVtlBackground background;
    background.BGColor = Rgb(255, 0, 0);
    background.BGColor2 = Rgb(0, 0, 255);
    Screen->SetViewBackground(background);
    const QImage shown = Shown();
    // The limits below need enough rows. Over 20 rows one step is already about 255 / 19 = 13
    // levels, close to the 15 allowed at the ends.
    ASSERT_GT(shown.height(), 20);
    const QColor top = shown.pixelColor(shown.width() / 2, 0);
    const QColor middle = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    const QColor bottom = shown.pixelColor(shown.width() / 2, shown.height() - 1);
    EXPECT_GT(top.red(), 240);
    EXPECT_LT(top.blue(), 15);
    EXPECT_GT(bottom.blue(), 240);
    EXPECT_LT(bottom.red(), 15);
    // Half way between 255 and 0 is 127.5. The tolerance allows for the row that counts as the
    // middle and for rounding.
    EXPECT_NEAR(middle.red(), 128, 12);
    EXPECT_NEAR(middle.blue(), 128, 12);

    // Two equal colours give one plain colour.
    background.BGColor2 = background.BGColor;
    Screen->SetViewBackground(background);
    const QImage plain = Shown();
    // The bottom row was blue before, so it shows that nothing of the gradient is left.
    EXPECT_EQ(plain.pixelColor(3, plain.height() - 1), QColor(255, 0, 0));
}

TEST_F(PreviewBackgroundTest, TextureTilesWithItsPeriodAndIsLoadedOncePerName)
{
    View->Clear();
    // Every pixel gets its own colour, red rising by 40 a column and green by 60 a row, so a shift
    // by a single pixel shows.
    QImage texture(6, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x)
            texture.setPixelColor(x, y, QColor(x * 40, y * 60, 100));
    }
    const QString file = path(QStringLiteral("texture.png"));
    ASSERT_TRUE(texture.save(file));
    TVtlBackground background;
    background.BGTextureFile = file;
    Screen->SetViewBackground(background);
    const QImage shown = Shown();
    // The shifts are one period across, one down, and ten of each. For (17, 9) the texture pixel
    // is (17 % 6, 9 % 4) = (5, 1), which is the colour (200, 60, 100).
    for (const QPoint p : {QPoint(0, 0), QPoint(3, 1), QPoint(5, 3), QPoint(17, 9)}) {
        SCOPED_TRACE(testing::Message() << p.x() << "," << p.y());
        EXPECT_EQ(shown.pixel(p), shown.pixel(p + QPoint(6, 0)));
        EXPECT_EQ(shown.pixel(p), shown.pixel(p + QPoint(0, 4)));
        EXPECT_EQ(shown.pixel(p), shown.pixel(p + QPoint(60, 40)));
        EXPECT_EQ(shown.pixelColor(p), texture.pixelColor(p.x() % 6, p.y() % 4));
    }
    // A view painted in one colour would pass the period checks, so neighbouring pixels must
    // differ.
    EXPECT_NE(shown.pixel(0, 0), shown.pixel(1, 0));
    EXPECT_NE(shown.pixel(0, 0), shown.pixel(0, 1));

    // The same name is not read again; a file that cannot be read keeps the texture shown.
    QImage other(6, 4, QImage::Format_RGB32);
    other.fill(Qt::white);
    ASSERT_TRUE(other.save(file));
    // The file is white by now, but its name is unchanged, so the pixels loaded first are still
    // expected.
    Screen->SetViewBackground(background);
    EXPECT_EQ(Shown().pixelColor(1, 1), texture.pixelColor(1, 1));
    const QString broken = path(QStringLiteral("broken.png"));
    writeAll(broken, "not a picture");
    // A new name does cause a read. When it fails, the view goes on showing the texture it has.
    background.BGTextureFile = broken;
    Screen->SetViewBackground(background);
    EXPECT_EQ(Shown().pixelColor(1, 1), texture.pixelColor(1, 1));
}

TEST_F(PreviewBackgroundTest, BlurredBackgroundSoftensThePictureBesideIt)
{
    // A tall picture in a wide view: the sides show the picture covering the view, blurred.
    View->setFixedSize(400, 100);
    QApplication::processEvents();
    QImage picture(50, 100, QImage::Format_RGB32);
    // Red in rows 0 to 49 and blue from row 50, so there is one sharp edge to look for in the
    // blurred copy.
    picture.fill(QColor(255, 0, 0));
    for (int y = 50; y < 100; ++y) {
        for (int x = 0; x < 50; ++x)
            picture.setPixelColor(x, y, QColor(0, 0, 255));
    }
    View->SetImage(picture);
    TVtlBackground background;
    // A reserved value in the texture field, not a file to load: it asks for the blurred picture
    // as background.
    background.BGTextureFile = BlurredImageBackground;
    Screen->SetViewBackground(background);
    const QImage shown = Shown();
    ASSERT_GE(shown.width(), 390);
    // Covering a 400 pixels wide view, the picture's halves meet at the view's middle row.
    const int edge = shown.height() / 2;
    // Column 10 lies well left of the picture itself, which fits into the middle 50 columns. Row 2
    // is 48 rows from the edge, far enough to stay almost pure red.
    const QColor far = shown.pixelColor(10, 2);
    const QColor onEdge = shown.pixelColor(10, edge);
    EXPECT_GT(far.red(), 200);
    EXPECT_LT(far.blue(), 60);
    // On the edge both colours must be present; unblurred, one of the two would be near 0.
    EXPECT_GT(onEdge.red(), 60);
    EXPECT_GT(onEdge.blue(), 60);
    // Softened: neighbouring rows across the edge differ by little.
    EXPECT_LT(std::abs(shown.pixelColor(10, edge - 1).red() - shown.pixelColor(10, edge + 1).red()), 60);
}

} // namespace
} // namespace vtl::test
