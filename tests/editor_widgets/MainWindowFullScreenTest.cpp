// Full screen and the keys on the main window itself: the preview alone over the screen, frame steps by
// key, and Esc back to the editing layout with the grid's selection.
#include "MainWindowTestSupport.h"

#include "editor/widgets/FullScreenWindow.h"
#include "editor/widgets/MainWindow.h"
#include "utility/ThumbnailLayout.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

namespace vtl::test {
namespace {

class MainWindowFullScreenTest : public MainWindowFixture
{
protected:
    void Key(TfrmMain &window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        if (!target || target->window() != &window)
            target = &window;
        QTest::keyClick(target, key, modifiers);
    }
};

TEST_F(MainWindowFullScreenTest, FullScreenStepsByKeyAndEscReturnsToTheGrid)
{
    const QString project = MakeProject(QStringLiteral("Keys"), 4);
    TMainWindowOptions options;
    options.Parameters = {project};
    TfrmMain window(options);
    window.show();
    RunUntil([&] { return !window.Session().StartUp().IsGridSuspended(); }, 10000);
    TMainSession &session = window.Session();
    ASSERT_EQ(session.GetFrameCount(), 4);
    session.SelectFrame(1);

    Named<QAction>(window, "actFullScreen")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(session.State().FFullScreen);
    EXPECT_TRUE(window.isFullScreen());
    EXPECT_FALSE(Named<QWidget>(window, "LeftPanel")->isVisible());
    EXPECT_TRUE(Named<TImageView>(window, "ieImage")->isVisible());
    EXPECT_EQ(Named<TImageView>(window, "ieImage")->width(), Named<QWidget>(window, "ImagePanel")->width());
    EXPECT_TRUE(window.FullScreen().imgCloseFS->isVisible());

    Key(window, Qt::Key_Right);
    Key(window, Qt::Key_End);
    EXPECT_EQ(session.State().FFullScreenIndex, 3);
    Key(window, Qt::Key_Left);
    EXPECT_EQ(session.State().FFullScreenIndex, 2);
    // Alt+End and Alt+Home leave everything as it is.
    Key(window, Qt::Key_End, Qt::AltModifier);
    Key(window, Qt::Key_Home, Qt::AltModifier);
    EXPECT_EQ(session.State().FFullScreenIndex, 2);
    EXPECT_FALSE(session.Files().ProjectChanged());

    Key(window, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(session.State().FFullScreen);
    EXPECT_FALSE(window.isFullScreen());
    EXPECT_TRUE(Named<QWidget>(window, "LeftPanel")->isVisible());
    EXPECT_TRUE(window.menuBar()->isVisible());
    EXPECT_EQ(session.FrameList().ItemIndex(), 2);
    EXPECT_EQ(session.FrameList().SelectedCount(), 1);
    EXPECT_LT(Named<TImageView>(window, "ieImage")->width(), Named<QWidget>(window, "ImagePanel")->width());
}

} // namespace
} // namespace vtl::test
