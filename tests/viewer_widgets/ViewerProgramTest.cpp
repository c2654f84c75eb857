// The player as a program: a second start while a saver runs ends without a window, and under Xvfb
// "-window-id" of a window made here draws the show into it, the saver's preview ("/p") draws its
// picture into a host window, and the saver ("/s") plays a project of its list full screen until the
// pointer moves; each run ends once its window is gone.
#include "ViewerProjects.h"

#include "MediaTestSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <cstdlib>
#include <xcb/xcb.h>

namespace vtl::test {
namespace {

class ViewerProgramTest : public TempDirTest
{
protected:
    QProcessEnvironment Environment()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        QDir().mkpath(path(QStringLiteral("runtime")));
        QFile::setPermissions(path(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Leak reports of the platform libraries are not this test's subject.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        return env;
    }
    QString Project(int frames = 3)
    {
        TViewerProjectOptions options;
        options.Frames = frames;
        options.Viewer = {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False")}};
        return WriteViewerProject(path(QStringLiteral("show")), QStringLiteral("Saver.vtl"), options);
    }
    // Starts the player on an X display with arguments.
    void StartOnDisplay(QProcess &viewer, const QString &display, const QStringList &arguments)
    {
        QProcessEnvironment env = Environment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        viewer.setProcessEnvironment(env);
        viewer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        viewer.start(QStringLiteral(VANTELO_VIEWER_PROGRAM), arguments);
    }
    static void Stop(QProcess &process)
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(ConditionWaitMs);
        }
    }
};

TEST_F(ViewerProgramTest, SecondSaverInstanceEndsWithoutAWindow)
{
    const QString project = Project();
    QProcess first;
    first.setProcessEnvironment(Environment());
    first.start(QStringLiteral(VANTELO_VIEWER_PROGRAM), {QStringLiteral("/s"), project});
    ASSERT_TRUE(first.waitForStarted(ConditionWaitMs));
    // The first holds the lock once its lock file is there.
    ASSERT_TRUE(
        WaitFor([&] { return QFile::exists(path(QStringLiteral("runtime/Morvik Screen Saver.lock"))); }));

    QProcess second;
    second.setProcessEnvironment(Environment());
    QElapsedTimer clock;
    clock.start();
    second.start(QStringLiteral(VANTELO_VIEWER_PROGRAM), {QStringLiteral("/s"), project});
    ASSERT_TRUE(second.waitForFinished(ConditionWaitMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    Stop(first);
}

// The pixel at (x, y) of an X window, as 0xRRGGBB; -1 when it cannot be read.
long WindowPixel(xcb_connection_t *c, xcb_window_t window, int x, int y)
{
    xcb_get_image_cookie_t cookie = xcb_get_image(
        c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<int16_t>(x), static_cast<int16_t>(y), 1, 1, ~0u);
    xcb_get_image_reply_t *reply = xcb_get_image_reply(c, cookie, nullptr);
    if (!reply)
        return -1;
    long pixel = -1;
    if (xcb_get_image_data_length(reply) >= 4) {
        const uint8_t *data = xcb_get_image_data(reply);
        pixel = (long(data[2]) << 16) | (long(data[1]) << 8) | long(data[0]);
    }
    std::free(reply);
    return pixel;
}

// A private Xvfb display with one connection to it, and the windows made there.
class TPrivateDisplay
{
public:
    TPrivateDisplay() = default;
    ~TPrivateDisplay()
    {
        if (FConnection)
            xcb_disconnect(FConnection);
        if (FServer.state() != QProcess::NotRunning) {
            FServer.terminate();
            if (!FServer.waitForFinished(ConditionWaitMs)) {
                FServer.kill();
                FServer.waitForFinished(ConditionWaitMs);
            }
        }
    }
    TPrivateDisplay(const TPrivateDisplay &) = delete;
    TPrivateDisplay &operator=(const TPrivateDisplay &) = delete;

    // False (with the reason in Error) when the display cannot be had.
    bool Start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            Error = QStringLiteral("Xvfb is not installed");
            return false;
        }
        // Xvfb writes the display number it took.
        FServer.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                             QStringLiteral("0"), QStringLiteral("640x480x24"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp")});
        if (!FServer.waitForStarted(ConditionWaitMs)) {
            Error = QStringLiteral("Xvfb did not start");
            return false;
        }
        QByteArray number;
        if (!WaitFor([&] {
                number += FServer.readAllStandardOutput();
                return number.contains('\n');
            })) {
            Error = QStringLiteral("Xvfb gave no display number");
            return false;
        }
        Name = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        FConnection = xcb_connect(Name.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(FConnection) != 0) {
            Error = QStringLiteral("cannot connect to ") + Name;
            return false;
        }
        return true;
    }
    xcb_connection_t *Connection() const { return FConnection; }
    // A mapped top-level window of width x height filled with the background pixel (0xRRGGBB).
    xcb_window_t MakeWindow(int width, int height, uint32_t background)
    {
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data;
        const xcb_window_t window = xcb_generate_id(FConnection);
        const uint32_t values[] = {background};
        xcb_create_window(FConnection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0,
                          static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
        xcb_map_window(FConnection, window);
        xcb_flush(FConnection);
        return window;
    }
    void DestroyWindow(xcb_window_t window)
    {
        xcb_destroy_window(FConnection, window);
        xcb_flush(FConnection);
    }
    // The window's pixels as 0xRRGGBB (a 24-bit display); empty when they cannot be read.
    QImage Grab(xcb_window_t window, int width, int height) const
    {
        xcb_get_image_reply_t *reply = xcb_get_image_reply(
            FConnection,
            xcb_get_image(FConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<uint16_t>(width),
                          static_cast<uint16_t>(height), ~0u),
            nullptr);
        if (!reply)
            return {};
        QImage image;
        if (xcb_get_image_data_length(reply) >= width * height * 4)
            image = QImage(xcb_get_image_data(reply), width, height, width * 4, QImage::Format_RGB32).copy();
        std::free(reply);
        return image;
    }

    QString Name;
    QString Error;

private:
    QProcess FServer;
    xcb_connection_t *FConnection = nullptr;
};

TEST_F(ViewerProgramTest, WindowIdOfAnXWindowIsDrawnInto)
{
    TPrivateDisplay display;
    if (!display.Start())
        GTEST_SKIP() << display.Error.toStdString();
    xcb_connection_t *c = display.Connection();
    const xcb_window_t window = display.MakeWindow(320, 240, 0x000000);

    const QString project = Project(1);
    QProcess viewer;
    StartOnDisplay(viewer, display.Name,
                   {QStringLiteral("-window-id"), QStringLiteral("0x%1").arg(window, 0, 16), project});
    ASSERT_TRUE(viewer.waitForStarted(ConditionWaitMs));
    // The single red frame fills the middle of the window once the show runs.
    long pixel = -1;
    EXPECT_TRUE(WaitFor(
        [&] {
            pixel = WindowPixel(c, window, 160, 120);
            const int r = int((pixel >> 16) & 0xFF), g = int((pixel >> 8) & 0xFF), b = int(pixel & 0xFF);
            return pixel >= 0 && r > 200 && g < 60 && b < 60;
        },
        60000))
        << "the window does not turn red";
    EXPECT_GT((pixel >> 16) & 0xFF, 200) << std::hex << pixel;
    EXPECT_LT((pixel >> 8) & 0xFF, 60) << std::hex << pixel;
    EXPECT_EQ(viewer.state(), QProcess::Running);

    // The run ends with the window it draws into.
    display.DestroyWindow(window);
    EXPECT_TRUE(viewer.waitForFinished(ConditionWaitMs));
    Stop(viewer);
}

// The saver's preview ("/p <window>") in the host window of a settings panel: it paints its picture
// (black with the title in white) over the host's own background until the host window is destroyed.
TEST_F(ViewerProgramTest, PreviewDrawsIntoItsHostWindowUntilItIsGone)
{
    TPrivateDisplay display;
    if (!display.Start())
        GTEST_SKIP() << display.Error.toStdString();
    const QSize size(200, 150);
    const xcb_window_t window = display.MakeWindow(size.width(), size.height(), 0x2060C0);

    QProcess viewer;
    StartOnDisplay(viewer, display.Name, {QStringLiteral("/p"), QString::number(window)});
    ASSERT_TRUE(viewer.waitForStarted(ConditionWaitMs));
    const auto isBlack = [](QRgb p) { return qRed(p) < 30 && qGreen(p) < 30 && qBlue(p) < 30; };
    const auto isLight = [](QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200; };
    QImage shot;
    EXPECT_TRUE(WaitFor(
        [&] {
            shot = display.Grab(window, size.width(), size.height());
            return !shot.isNull() && isBlack(shot.pixel(2, 2)) &&
                   isBlack(shot.pixel(size.width() - 3, size.height() - 3)) &&
                   PixelBounds(shot, isLight).isValid();
        },
        60000))
        << "the preview does not draw its picture";
    ASSERT_FALSE(shot.isNull());
    shot.save(path(QStringLiteral("preview.png")));
    if (!qEnvironmentVariableIsEmpty("VTL_TEST_SHOTS"))
        shot.save(qEnvironmentVariable("VTL_TEST_SHOTS") + QStringLiteral("/viewer-preview.png"));
    // The host's blue is painted over everywhere; the title sits in the middle.
    EXPECT_FALSE(PixelBounds(shot, [](QRgb p) { return qBlue(p) > 150 && qRed(p) < 80; }).isValid());
    const QRect title = PixelBounds(shot, isLight);
    ASSERT_TRUE(title.isValid());
    EXPECT_TRUE(title.contains(QPoint(size.width() / 2, title.center().y())));
    EXPECT_NEAR(title.center().y(), size.height() / 2, 10);
    EXPECT_EQ(viewer.state(), QProcess::Running);

    // The preview loop ends with its host window.
    display.DestroyWindow(window);
    EXPECT_TRUE(viewer.waitForFinished(ConditionWaitMs));
    EXPECT_EQ(viewer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(viewer.exitCode(), 0);
    Stop(viewer);
}

// The saver ("/s") on a display of its own: it draws a project of its list full screen, keeps its
// windows while it plays (no window made and dropped for each frame), and a move of the pointer ends it.
TEST_F(ViewerProgramTest, SaverDrawsItsShowAndEndsWhenThePointerMoves)
{
    TPrivateDisplay display;
    if (!display.Start())
        GTEST_SKIP() << display.Error.toStdString();
    xcb_connection_t *c = display.Connection();
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t root = screen->root;

    const QString project = Project(3);
    const QString config = path(QStringLiteral("config"));
    QDir().mkpath(config + QStringLiteral("/vantelo/viewer"));
    writeAll(config + QStringLiteral("/vantelo/viewer/ScreensaverProjects.qdl"), (project + u'\n').toUtf8());

    QProcess viewer;
    QProcessEnvironment env = Environment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("DISPLAY"), display.Name);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    viewer.setProcessEnvironment(env);
    viewer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    viewer.start(QStringLiteral(VANTELO_VIEWER_PROGRAM), {QStringLiteral("/s")});
    ASSERT_TRUE(viewer.waitForStarted(ConditionWaitMs));

    // The show's frames fill the screen: its middle turns from the black of the start to a picture.
    const QSize size(screen->width_in_pixels, screen->height_in_pixels);
    const auto isPicture = [](QRgb p) { return qRed(p) > 120 || qGreen(p) > 120 || qBlue(p) > 120; };
    QImage shot;
    EXPECT_TRUE(WaitFor(
        [&] {
            shot = display.Grab(root, size.width(), size.height());
            return !shot.isNull() && isPicture(shot.pixel(size.width() / 2, size.height() / 2)) &&
                   isPicture(shot.pixel(size.width() / 8, size.height() / 2));
        },
        60000))
        << "the show does not fill the screen";
    ASSERT_FALSE(shot.isNull());
    if (!qEnvironmentVariableIsEmpty("VTL_TEST_SHOTS"))
        shot.save(qEnvironmentVariable("VTL_TEST_SHOTS") + QStringLiteral("/viewer-saver.png"));
    EXPECT_TRUE(isPicture(shot.pixel(size.width() / 2, size.height() / 2)));
    EXPECT_TRUE(isPicture(shot.pixel(size.width() / 8, size.height() / 2)));

    // While the one-second frames go by, the saver makes no windows.
    const uint32_t events[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, events);
    xcb_flush(c);
    int created = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 6000 && viewer.state() == QProcess::Running) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            if ((event->response_type & 0x7F) == XCB_CREATE_NOTIFY)
                ++created;
            std::free(event);
        }
        QThread::msleep(50);
    }
    EXPECT_LE(created, 2);
    ASSERT_EQ(viewer.state(), QProcess::Running);

    // The pointer moved across the screen ends the saver.
    clock.restart();
    for (int i = 0; clock.elapsed() < 20000 && viewer.state() == QProcess::Running; ++i) {
        const int16_t x = i % 2 == 0 ? 20 : int16_t(size.width() - 20);
        xcb_warp_pointer(c, XCB_NONE, root, 0, 0, 0, 0, x, int16_t(size.height() / 2));
        xcb_flush(c);
        viewer.waitForFinished(250);
    }
    if (viewer.state() != QProcess::NotRunning)
        viewer.waitForFinished(ConditionWaitMs);
    EXPECT_EQ(viewer.state(), QProcess::NotRunning);
    EXPECT_EQ(viewer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(viewer.exitCode(), 0);
    Stop(viewer);
}

// "VanteloViewer clip.mp4" plays the clip in its own window and ends with it; the private temporary
// folder it wrote the clip's show into goes with the run, as a project's does.
TEST_F(ViewerProgramTest, AClipPlayedToItsEndLeavesNoTemporaryFolder)
{
    const QString clip = path(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(writeTestClip(clip, 1.0, QStringLiteral("libx264")));
    const QString temp = path(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temp));
    QProcess viewer;
    QProcessEnvironment env = Environment();
    env.insert(QStringLiteral("TMPDIR"), temp);
    viewer.setProcessEnvironment(env);
    viewer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    viewer.start(QStringLiteral(VANTELO_VIEWER_PROGRAM), {clip});
    ASSERT_TRUE(viewer.waitForStarted(10000));
    // The show file is written while the clip plays.
    EXPECT_TRUE(WaitFor(
        [&] {
            return !QDir(temp).entryList({QStringLiteral("vantelo-*")}, QDir::Dirs).isEmpty() ||
                   viewer.state() == QProcess::NotRunning;
        },
        60000));
    const bool ended = viewer.waitForFinished(120000);
    Stop(viewer);
    ASSERT_TRUE(ended) << "the player did not end with its clip";
    EXPECT_EQ(viewer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(viewer.exitCode(), 0);
    EXPECT_EQ(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList())
        << "left in the temporary folder";
}

} // namespace
} // namespace vtl::test
