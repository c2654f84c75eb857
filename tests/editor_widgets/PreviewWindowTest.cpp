// The preview in the main window on the real clock: the Preview action plays a small project through
// the image view's transitions and motion effects to its end and stops on the frame it started from; a
// picture slow to read leaves the window answering.
#include "HostileFiles.h"
#include "MainWindowTestSupport.h"

#include "editor/MainSession.h"
#include "editor/Preview.h"
#include "editor/widgets/MainWindow.h"
#include "render/widgets/ImageView.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <set>

namespace vtl::test {
namespace {

class PreviewWindowTest : public MainWindowFixture
{};

TEST_F(PreviewWindowTest, PreviewActionPlaysTheProjectToItsEnd)
{
    const QString project = MakeProject(QStringLiteral("Trip"), 3);
    TMainWindowOptions options;
    options.Parameters = {project};
    auto window = std::make_unique<TfrmMain>(options);
    window->show();
    ASSERT_TRUE(SettleStart(*window));
    TVtlProject &settings = window->Session().Project();
    settings.DefaultDelay = 1;
    settings.TransitionDuration = 1;
    settings.SlideshowFadeInOut = 3;
    settings.FadeInOutDuration = 1;
    settings.LoopSlideshow = false;

    Named<QAction>(*window, "actPreviewSS")->trigger();
    ASSERT_TRUE(RunUntil([&] { return window->Session().State().FPreviewRunning; }));
    EXPECT_TRUE(Named<QAction>(*window, "actPreviewSS")->isChecked());
    std::set<QString> labels;
    bool pictureShown = false;
    bool transitionSeen = false;
    const bool ended = RunUntil(
        [&] {
            labels.insert(Named<QLabel>(*window, "lblCurrentFrame")->text());
            pictureShown = pictureShown || !Named<TImageView>(*window, "ieImage")->Image().isNull();
            transitionSeen = transitionSeen || Named<TImageView>(*window, "ieImage")->TransitionRunning();
            return !window->Session().State().FPreviewRunning;
        },
        60000);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(pictureShown);
    EXPECT_TRUE(transitionSeen);
    for (const char *name : {"Frame 1: ", "Frame 2: ", "Frame 3: "}) {
        const QString prefix = QString::fromLatin1(name);
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const QString &l) {
            return l.startsWith(prefix);
        })) << name;
    }
    EXPECT_EQ(window->Session().GetCurrentFrameIndex(), 0);
    EXPECT_FALSE(Named<QAction>(*window, "actPreviewSS")->isChecked());
    EXPECT_FALSE(Named<TImageView>(*window, "ieImage")->TransitionRunning());
}

// While the preview runs the pointer is hidden over the picture and the media panel; a move of more than
// 20 pixels from where it first moved brings it back, so that a right click or a gesture can be aimed.
TEST_F(PreviewWindowTest, PointerHiddenWhileThePreviewRunsShowsAgainAfterAMove)
{
    auto window = Start({MakeProject(QStringLiteral("Pointer"), 3)});
    TVtlProject &settings = window->Session().Project();
    settings.DefaultDelay = 30;
    settings.LoopSlideshow = true;
    TImageView &view = *Named<TImageView>(*window, "ieImage");
    QWidget &viewport = *view.viewport();
    QWidget &mediaPanel = *Named<QWidget>(view, "MMPanel");
    const auto hidden = [&] { return viewport.cursor().shape() == Qt::BlankCursor; };
    const auto hiddenOverPanel = [&] { return mediaPanel.cursor().shape() == Qt::BlankCursor; };
    EXPECT_FALSE(hiddenOverPanel());
    Named<QAction>(*window, "actPreviewSS")->trigger();
    ASSERT_TRUE(RunUntil([&] {
        return window->Session().State().FPreviewRunning && !window->Session().State().FLoadingFrame &&
               hidden();
    }));
    EXPECT_TRUE(hiddenOverPanel());
    const auto move = [&](QPoint at) {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), viewport.mapToGlobal(QPointF(at)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&viewport, &event);
    };
    move(QPoint(40, 40));
    move(QPoint(60, 20)); // 20 pixels on each axis: a hand resting on the mouse
    EXPECT_TRUE(hidden());
    move(QPoint(40, 61));
    EXPECT_FALSE(hidden());
    EXPECT_FALSE(hiddenOverPanel());
    EXPECT_TRUE(window->Session().State().FPreviewRunning);
    Named<QAction>(*window, "actPreviewSS")->trigger();
}

// A progressive JPEG of many scans takes seconds to read. While it is read the window handles the
// events queued meanwhile; the picture shows once read; and a window closed during a read goes at once.
TEST_F(PreviewWindowTest, ASlowPictureIsReadWhileTheWindowAnswersAndClosingDoesNotWaitForIt)
{
    const QString folder = path(QStringLiteral("pictures"));
    QDir().mkpath(folder);
    const QString slow = QDir(folder).filePath(QStringLiteral("slow.jpg"));
    writeAll(slow, JpegWithEmptyScans(6000, 480));
    const QString project =
        SaveProject(QStringLiteral("Slow"), {MakeJpeg(folder, 1, QSize(320, 240), Qt::red), slow});
    auto window = Start({project});
    TImageView &view = *Named<TImageView>(*window, "ieImage");
    TMainSessionState &state = window->Session().State();
    ASSERT_TRUE(RunUntil([&] { return !view.Image().isNull() && !state.FLoadingFrame; }));
    // The slow picture is grey; the first frame red.
    auto slowShown = [&] {
        const QImage &picture = view.Image();
        return !picture.isNull() && picture.pixelColor(picture.rect().center()).red() < 150;
    };
    ASSERT_FALSE(slowShown());

    window->Session().SelectFrame(1);
    QElapsedTimer clock;
    clock.start();
    window->Preview().ShowCurrentFrame(true, false);
    bool handled = false;
    bool shownWhenHandled = true;
    QMetaObject::invokeMethod(
        window.get(),
        [&] {
            handled = true;
            shownWhenHandled = slowShown();
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(RunUntil([&] { return handled; }, 120000));
    EXPECT_FALSE(shownWhenHandled);
    ASSERT_TRUE(RunUntil([&] { return slowShown() && !state.FLoadingFrame; }, 120000));
    const qint64 readMs = clock.elapsed();
    EXPECT_TRUE(Named<QLabel>(*window, "lblCurrentFrame")->text().startsWith(QStringLiteral("Frame 2: ")));

    // The same read again, and the window closed while it runs.
    window->Preview().ShowCurrentFrame(true, false);
    ASSERT_TRUE(state.FLoadingFrame);
    clock.restart();
    EXPECT_TRUE(window->close());
    window.reset();
    EXPECT_LT(clock.elapsed(), readMs / 2) << "the read took " << readMs << " ms";
}

} // namespace
} // namespace vtl::test
