// The programs as child processes: Vantelo started with "/AUTO", the demo project tool, and Vantelo
// opened on the demo project on a virtual X display with its window grabbed to a PNG.
#include "MainWindowTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QStandardPaths>

namespace vtl::test {
namespace {

class ProgramTest : public MainWindowFixture
{
protected:
    // Runs a program to its end; false when it did not end within the time.
    bool Run(QProcess &process, const QString &program, const QStringList &arguments, int ms = 120000)
    {
        process.start(program, arguments);
        if (!process.waitForStarted(ConditionWaitMs))
            return false;
        if (!process.waitForFinished(ms)) {
            process.kill();
            process.waitForFinished(ConditionWaitMs);
            return false;
        }
        return true;
    }

    QString MakeDemo()
    {
        QProcess demo;
        EXPECT_TRUE(Run(demo, QStringLiteral(VANTELO_DEMO_PROGRAM), {path(QStringLiteral("Demo"))}));
        EXPECT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();
        return QString::fromUtf8(demo.readAllStandardOutput()).trimmed();
    }
};

TEST_F(ProgramTest, DemoToolWritesEightPicturesAToneAndTheProject)
{
    const QString project = MakeDemo();
    EXPECT_EQ(project, path(QStringLiteral("Demo/Demo.vtl")));
    const QByteArray text = readAll(project);
    for (int n = 1; n <= 8; ++n) {
        const QString picture = path(QStringLiteral("Demo/Picture%1.jpg").arg(n));
        EXPECT_EQ(QImage(picture).size(), QSize(1280, 720)) << n;
        EXPECT_TRUE(text.contains(QStringLiteral("Image_%1=%2").arg(n).arg(picture).toUtf8())) << n;
    }
    EXPECT_TRUE(text.contains("Count=8"));
    // 30 seconds of 16-bit mono at 44100 per second behind the 44-byte header.
    const QString tone = path(QStringLiteral("Demo/Tone.wav"));
    EXPECT_EQ(QFileInfo(tone).size(), 44 + 30 * 44100 * 2);
    EXPECT_TRUE(text.contains(QStringLiteral("Music_1=%1").arg(tone).toUtf8()));
    // Cross fades into every frame and a pan or zoom on each.
    EXPECT_EQ(text.count("=0/1/False"), 8);
    EXPECT_TRUE(text.contains("[MotionEffects]"));
}

// The program opens the project, the burn action runs once at the first idle, and it ends without
// a save question or any other box.
TEST_F(ProgramTest, AutoModeBurnsOnceAndExitsWithoutASaveQuestion)
{
    const QString project = MakeProject(QStringLiteral("demo"), 3);
    const QString log = path(QStringLiteral("run.log"));
    QProcess vantelo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VANTELO_TEST_LOG"), log);
    vantelo.setProcessEnvironment(env);
    vantelo.setWorkingDirectory(tempDir.path());
    ASSERT_TRUE(
        Run(vantelo, QStringLiteral(VANTELO_PROGRAM), {QStringLiteral("demo.vtl"), QStringLiteral("/AUTO")}))
        << "the program did not end";
    EXPECT_EQ(vantelo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(vantelo.exitCode(), 0) << vantelo.readAllStandardError().toStdString();
    EXPECT_EQ(readAll(log), QByteArray("Burn\n"));
}

// On a virtual X display the window opens on the demo project; its picture is kept in the test
// results for a look.
TEST_F(ProgramTest, WindowOnTheDemoProjectUnderXvfb)
{
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfbRun.isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    const QString project = MakeDemo();
    QDir().mkpath(QStringLiteral(VANTELO_GRAB_FOLDER));
    const QString png = QStringLiteral(VANTELO_GRAB_FOLDER) + QStringLiteral("/vantelo-demo-window.png");
    QFile::remove(png);
    // The D-Bus library keeps a buffer for the life of the process on X displays.
    const QString suppressions = path(QStringLiteral("lsan.supp"));
    writeAll(suppressions, "leak:libdbus-1\n");
    QProcess vantelo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("VANTELO_GRAB"), png);
    env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=") + suppressions);
    env.insert(QStringLiteral("VANTELO_TEST_LOG"), path(QStringLiteral("run.log")));
    vantelo.setProcessEnvironment(env);
    ASSERT_TRUE(Run(vantelo, xvfbRun,
                    {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
                     QStringLiteral(VANTELO_PROGRAM), project}))
        << "the program did not end";
    EXPECT_EQ(vantelo.exitCode(), 0) << vantelo.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(vantelo.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral(": DVD Vantelo - Demo"))) << out.toStdString();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("run.log"))))
        << readAll(path(QStringLiteral("run.log"))).toStdString();

    const QImage window(png);
    ASSERT_FALSE(window.isNull());
    EXPECT_GE(window.width(), 640);
    EXPECT_GE(window.height(), 480);
    // A drawn window, not an empty screen: many colours, the pictures' among them.
    QSet<QRgb> colours;
    for (int y = 0; y < window.height(); y += 7)
        for (int x = 0; x < window.width(); x += 7)
            colours.insert(window.pixel(x, y));
    EXPECT_GT(colours.size(), 50);
}

} // namespace
} // namespace vtl::test
