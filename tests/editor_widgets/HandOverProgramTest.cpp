// The program as two processes: a second start hands its files to the running window and ends; "/KILL"
// closes the running window through its save question.
#include "MainWindowTestSupport.h"

#include "editor/OneInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <sys/prctl.h>

namespace vtl::test {
namespace {

class HandOverProgramTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // A runtime folder of this test's own: its instances never meet those of another test, of a
        // run still ending or of an earlier run that left a socket behind.
        const QString runtime = path(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("VANTELO_TEST_LOG"), path(QStringLiteral("running.log")));
        // The display the windows would stand on (the offscreen platform uses none).
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":71"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        socket = QDir(runtime).filePath(TOneInstance::NameForDisplay(env));
    }
    void TearDown() override
    {
        if (running.state() != QProcess::NotRunning) {
            running.kill();
            running.waitForFinished(ConditionWaitMs);
        }
        MainWindowFixture::TearDown();
    }
    // A child program that ends with this test program, however that ends.
    static void StartChild(QProcess &process, const QProcessEnvironment &environment, const QString &folder,
                           const QStringList &params)
    {
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder);
        process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        process.start(QStringLiteral(VANTELO_PROGRAM), params);
    }
    // The first start, listening once it holds the lock.
    bool StartRunning() { return StartListening(running, env, socket); }
    // Starts the program as process with environment; whether it became the running instance that
    // listens on socket.
    bool StartListening(QProcess &process, const QProcessEnvironment &environment, const QString &at)
    {
        StartChild(process, environment, tempDir.path(), {QStringLiteral("/NOSPLASH")});
        if (!process.waitForStarted(ConditionWaitMs))
            return false;
        const QByteArray pid = QByteArray::number(process.processId());
        auto listening = [&at, pid] {
            QFile lock(at + QStringLiteral(".lock"));
            return QFileInfo::exists(at) && lock.open(QIODevice::ReadOnly) &&
                   lock.readLine().trimmed() == pid;
        };
        return WaitFor([&] { return listening() || process.state() == QProcess::NotRunning; }, 60000) &&
               listening() && process.state() == QProcess::Running;
    }
    // A second start with params, from the scratch folder; its exit code (-1 when it did not end).
    int SecondStart(const QStringList &params)
    {
        QProcess second;
        QProcessEnvironment own = env;
        own.insert(QStringLiteral("VANTELO_TEST_LOG"), path(QStringLiteral("second.log")));
        StartChild(second, own, tempDir.path(), params);
        if (!second.waitForStarted(ConditionWaitMs) || !second.waitForFinished(60000)) {
            second.kill();
            second.waitForFinished(ConditionWaitMs);
            return -1;
        }
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    }
    // A log file's text; empty while it does not exist.
    QByteArray Log(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QByteArray RunningLog() const { return Log(QStringLiteral("running.log")); }

    QProcessEnvironment env;
    QString socket;
    QProcess running;
};

TEST_F(HandOverProgramTest, FilesAreAppendedAndKillAsksToSave)
{
    ASSERT_TRUE(StartRunning()) << running.readAllStandardError().toStdString();
    MakeProject(QStringLiteral("demo"), 2);
    const QStringList pictures = QDir(path(QStringLiteral("demo_pictures")))
                                     .entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    ASSERT_EQ(pictures.size(), 2);
    // Named relative to the second start's folder.
    EXPECT_EQ(SecondStart({QStringLiteral("demo_pictures/") + pictures.at(0),
                           QStringLiteral("demo_pictures/") + pictures.at(1)}),
              0);

    // The frames made the project a changed one: "/KILL" asks, the unshown box cancels, the window stays.
    EXPECT_EQ(SecondStart({QStringLiteral("/KILL")}), 0);
    EXPECT_TRUE(WaitFor([this] { return RunningLog().contains("has changed"); }))
        << RunningLog().toStdString();
    EXPECT_FALSE(running.waitForFinished(1000));
    EXPECT_EQ(running.state(), QProcess::Running);
    EXPECT_TRUE(Log(QStringLiteral("second.log")).isEmpty());
}

TEST_F(HandOverProgramTest, KillClosesAnUnchangedWindowAndItsSocketGoes)
{
    ASSERT_TRUE(StartRunning()) << running.readAllStandardError().toStdString();
    EXPECT_EQ(SecondStart({QStringLiteral("/kill")}), 0);
    ASSERT_TRUE(running.waitForFinished(60000));
    EXPECT_EQ(running.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(running.exitCode(), 0);
    EXPECT_FALSE(RunningLog().contains("has changed"));
    EXPECT_FALSE(QFileInfo::exists(socket));
}

// A start on another display runs a window of its own there: it does not hand its files to the window
// on this display.
TEST_F(HandOverProgramTest, AStartOnAnotherDisplayRunsItsOwnWindow)
{
    ASSERT_TRUE(StartRunning()) << running.readAllStandardError().toStdString();
    QProcessEnvironment elsewhere = env;
    elsewhere.insert(QStringLiteral("DISPLAY"), QStringLiteral(":72"));
    elsewhere.insert(QStringLiteral("VANTELO_TEST_LOG"), path(QStringLiteral("second.log")));
    const QString otherSocket = QFileInfo(socket).dir().filePath(TOneInstance::NameForDisplay(elsewhere));
    ASSERT_NE(otherSocket, socket);
    QProcess second;
    EXPECT_TRUE(StartListening(second, elsewhere, otherSocket))
        << "exit code " << second.exitCode() << ": " << second.readAllStandardError().toStdString();
    if (second.state() != QProcess::NotRunning) {
        second.kill();
        second.waitForFinished(ConditionWaitMs);
    }
    EXPECT_EQ(running.state(), QProcess::Running);
}

} // namespace
} // namespace vtl::test
