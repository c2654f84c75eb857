// The player as a program: a second start while a saver runs ends without a window, and under Xvfb
// "-window-id" of a window made here draws the show into it and ends once that window is gone.
#include "ViewerProjects.h"

#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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
    static void Stop(QProcess &process)
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
};

TEST_F(ViewerProgramTest, SecondSaverInstanceEndsWithoutAWindow)
{
    const QString project = Project();
    QProcess first;
    first.setProcessEnvironment(Environment());
    first.start(QStringLiteral(VANTELO_VIEWER_PROGRAM), {QStringLiteral("/s"), project});
    ASSERT_TRUE(first.waitForStarted(10000));
    // The first holds the lock once its lock file is there.
    WaitFor([&] { return QFile::exists(path(QStringLiteral("runtime/Morvik Screen Saver.lock"))); }, 30000);
    ASSERT_TRUE(QFile::exists(path(QStringLiteral("runtime/Morvik Screen Saver.lock"))));

    QProcess second;
    second.setProcessEnvironment(Environment());
    QElapsedTimer clock;
    clock.start();
    second.start(QStringLiteral(VANTELO_VIEWER_PROGRAM), {QStringLiteral("/s"), project});
    ASSERT_TRUE(second.waitForFinished(30000));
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

TEST_F(ViewerProgramTest, WindowIdOfAnXWindowIsDrawnInto)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    // A private display: Xvfb writes the number it took.
    QProcess server;
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("640x480x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
    ASSERT_TRUE(server.waitForStarted(10000));
    QByteArray number;
    WaitFor(
        [&] {
            number += server.readAllStandardOutput();
            return number.contains('\n');
        },
        20000);
    ASSERT_TRUE(number.contains('\n')) << "Xvfb gave no display number";
    const QString display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());

    xcb_connection_t *c = xcb_connect(display.toLatin1().constData(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(c), 0);
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t values[] = {screen->black_pixel};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 320, 240, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
    xcb_map_window(c, window);
    xcb_flush(c);

    const QString project = Project(1);
    QProcess viewer;
    QProcessEnvironment env = Environment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    viewer.setProcessEnvironment(env);
    viewer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    viewer.start(QStringLiteral(VANTELO_VIEWER_PROGRAM),
                 {QStringLiteral("-window-id"), QStringLiteral("0x%1").arg(window, 0, 16), project});
    ASSERT_TRUE(viewer.waitForStarted(10000));
    // The single red frame fills the middle of the window once the show runs.
    long pixel = -1;
    WaitFor(
        [&] {
            pixel = WindowPixel(c, window, 160, 120);
            const int r = int((pixel >> 16) & 0xFF), g = int((pixel >> 8) & 0xFF), b = int(pixel & 0xFF);
            return pixel >= 0 && r > 200 && g < 60 && b < 60;
        },
        60000);
    EXPECT_GT((pixel >> 16) & 0xFF, 200) << std::hex << pixel;
    EXPECT_LT((pixel >> 8) & 0xFF, 60) << std::hex << pixel;
    EXPECT_EQ(viewer.state(), QProcess::Running);

    // The run ends with the window it draws into.
    xcb_destroy_window(c, window);
    xcb_flush(c);
    EXPECT_TRUE(viewer.waitForFinished(30000));
    Stop(viewer);
    xcb_disconnect(c);
    server.terminate();
    server.waitForFinished(10000);
    Stop(server);
}

} // namespace
} // namespace vtl::test
