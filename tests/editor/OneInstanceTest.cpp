// One authoring window per user: a second start in another process hands its command line to the
// running instance, which appends the files, opens the project or closes through the save question;
// malformed messages are dropped and the instance keeps running; a socket left by a dead owner is
// replaced.
#include "SessionTestSupport.h"

#include "editor/InstanceHandOver.h"
#include "editor/OneInstance.h"

#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtEndian>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace vtl::test {
namespace {

// Checks TOneInstance over real local sockets and then the routing of a received command line into
// a session. In the socket tests the receiving end usually lives in this process, inside
// RunningInstance, while RunChild starts the sender as a separate program and keeps this process's
// event loop turning so that the receiver can answer. Misbehaving peers are played with raw
// sockets, because the child program sends well-formed messages. Hand-overs and log lines pile up
// in Received and Log, so a test either clears them per case or counts on from the earlier total.
// The HandOverTest cases call OneInstance2InstanceStarted directly with a recording host, and the
// last test joins both halves.
const QString ChildProgram = QStringLiteral(VTL_HANDOVER_CHILD);
// The socket file takes this name inside the chosen folder, and the lock file is the same path
// with ".lock" added. One fixed name is enough because each test that starts an instance uses a
// temporary folder of its own.
const QString ServerName = QStringLiteral("vantelo-test");

// Runs the child program while this process's event loop keeps serving; its exit code, -1 when it
// did not finish.
int RunChild(const QStringList &arguments)
{
    QProcess child;
    // The child's error output goes straight to the test's own, so its complaints show up in the
    // test log. Standard output stays captured.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(ChildProgram, arguments);
    if (!child.waitForStarted(ConditionWaitMs))
        return -1;
    // A plain waitForFinished would block this thread, and the instance that has to read and
    // confirm the message runs on it. The child would then wait for an answer that cannot come.
    if (!WaitFor([&child] { return child.state() == QProcess::NotRunning; })) {
        // The child is reaped after the kill, so the QProcess is not destroyed while its process
        // still runs.
        child.kill();
        child.waitForFinished();
        return -1;
    }
    // A crash gives -1 rather than the raw exit code, so it cannot pass for the 0 of a confirmed
    // hand-over.
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

// A running instance in this process, with a socket folder of its own (short enough for a socket
// path) and every hand-over and log line kept.
class RunningInstance
{
public:
    // The wait granted to a silent or slow peer. Tests that sit through it pass a smaller value,
    // and tests that pause on purpose need one longer than their pause.
    explicit RunningInstance(int timeoutMs = 5000)
    {
        TOneInstanceOptions options;
        options.Folder = Folder.path();
        options.Name = ServerName;
        options.TimeoutMs = timeoutMs;
        options.Log = [this](const QString &line) { Log << line; };
        Instance = std::make_unique<TOneInstance>(options);
        QObject::connect(Instance.get(), &TOneInstance::InstanceStarted,
                         [this](const QStringList &params) { Received << params; });
    }
    // A second start handing params over; its exit code.
    int SecondStart(const QStringList &params)
    {
        // The child expects the mode word first, then folder and server name; whatever follows is
        // the command line to hand over and may be empty.
        return RunChild(QStringList{QStringLiteral("send"), Folder.path(), ServerName} + params);
    }
    // Waits until count hand-overs have arrived; false when they did not.
    [[nodiscard]] bool WaitForHandOvers(int count)
    {
        // Counts since Received was last cleared and accepts more than count, so callers that must
        // rule out a duplicate check the exact size afterwards.
        return WaitFor([this, count] { return Received.size() >= count; });
    }

    // Declared before Instance and therefore destroyed after it: the folder still exists while the
    // instance that has its socket there is torn down.
    QTemporaryDir Folder;
    std::unique_ptr<TOneInstance> Instance;
    QList<QStringList> Received;
    QStringList Log;
};

TEST(OneInstanceTest, ParametersTravelWholeToTheRunningInstance)
{
    RunningInstance running;
    ASSERT_TRUE(running.Folder.isValid());
    ASSERT_EQ(running.Instance->Start({}), TOneInstance::TStartResult::Primary);
    EXPECT_TRUE(running.Instance->IsListening());
    // Only the owner may reach the socket.
    EXPECT_EQ(QFileInfo(running.Instance->ServerPath()).permissions() &
                  (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
              QFile::Permissions());

    // A thousand photos with long names: far more than 64 KB.
    QStringList thousand;
    // Each path has 114 fixed characters plus one to three digits. For 0 to 999 that makes 114,000
    // + 2,890 = 116,890 bytes of ASCII before any separators, so the message cannot arrive in a
    // single small read.
    for (int i = 0; i < 1000; ++i)
        thousand << QStringLiteral("/photos/a folder with a rather long name/holiday %1 ").arg(i) +
                        QString(60, u'x') + QStringLiteral(".jpg");
    // Besides size, the cases cover what an encoding may lose: an empty parameter between two
    // others, letters outside ASCII, and a start without parameters, which must arrive as one
    // hand-over holding an empty list and not as no hand-over.
    const QList<QStringList> cases = {
        thousand,
        {QStringLiteral("/photos/a.jpg"), QStringLiteral("/photos/b.jpg")},
        {QStringLiteral("/KILL")},
        {QStringLiteral("/Fotos/Grüße aus Köln.jpg"), QString(), QStringLiteral("日本.png")},
        {},
    };
    for (const QStringList &params : cases) {
        SCOPED_TRACE(params.join(QLatin1Char('|')).toStdString());
        running.Received.clear();
        EXPECT_EQ(running.SecondStart(params), 0);
        ASSERT_TRUE(running.WaitForHandOvers(1));
        ASSERT_EQ(running.Received.size(), 1);
        EXPECT_EQ(running.Received.first(), params);
    }
    // Successful hand-overs write no log line, so any line here means that one of the cases met
    // trouble.
    EXPECT_TRUE(running.Log.isEmpty()) << running.Log.join(QLatin1Char('\n')).toStdString();
}

TEST(OneInstanceTest, MalformedMessagesAreDroppedAndTheInstanceRuns)
{
    // Several cases below keep their connection open and send too little, so they end only when
    // the instance stops waiting. Half a second keeps their sum short.
    RunningInstance running(500);
    ASSERT_EQ(running.Instance->Start({}), TOneInstance::TStartResult::Primary);

    // Builds the eight leading bytes of a message: a four-byte mark and the length in big-endian
    // order. header(3) is "VTLH" followed by 00 00 00 03, and the length counts only the bytes
    // after these eight.
    auto header = [](quint32 length) {
        char bytes[4];
        qToBigEndian<quint32>(length, bytes);
        return QByteArrayLiteral("VTLH") + QByteArray(bytes, 4);
    };
    const QByteArray valid = TOneInstance::EncodeParameters({QStringLiteral("/x/a.jpg")});
    // Each row breaks one rule and names the log text that must result. 1u << 30 announces
    // 1,073,741,824 bytes and sends none, so the header alone has to be enough for refusal; the
    // next row pins the limit to the byte. The row with FF FE 00 ends in a zero byte, so only its
    // encoding is wrong, while "abc" fills its announced three bytes without that ending.
    // header(40) is followed by just 4 of its 40 bytes.
    const struct
    {
        const char *Name;
        QByteArray Bytes;
        const char *Reason;
    } cases[] = {
        {"plain text", QByteArrayLiteral("hello, instance\n"), "not a hand-over message"},
        {"too large", header(1u << 30), "too large"},
        {"one byte over the limit", header(DefaultMaxHandOverBytes + 1), "too large"},
        {"not UTF-8", header(3) + QByteArray("\xff\xfe\0", 3), "not UTF-8"},
        {"unterminated", header(3) + QByteArrayLiteral("abc"), "unterminated"},
        {"bytes after the message", valid + QByteArrayLiteral("more"), "after the message"},
        {"a message whose sender never ends", valid, "no end after the message"},
        {"cut short", header(40) + QByteArrayLiteral("/x/a"), "incomplete"},
        {"header alone", header(10), "incomplete"},
        {"nothing", QByteArray(), "incomplete"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Cleared before connecting, so that the one line expected below belongs to this case.
        running.Log.clear();
        QLocalSocket socket;
        socket.connectToServer(running.Instance->ServerPath());
        ASSERT_TRUE(socket.waitForConnected(ConditionWaitMs));
        socket.write(c.Bytes);
        socket.flush();
        // The instance ends the connection by itself, at the latest when its wait runs out.
        EXPECT_TRUE(WaitFor([&socket] { return socket.state() == QLocalSocket::UnconnectedState; }));
        EXPECT_EQ(socket.state(), QLocalSocket::UnconnectedState);
        EXPECT_EQ(socket.readAll(), QByteArray()); // no confirmation
        // The client may see the connection end before the log line is written, hence a wait of
        // its own.
        ASSERT_TRUE(WaitFor([&running] { return !running.Log.isEmpty(); }));
        ASSERT_EQ(running.Log.size(), 1);
        EXPECT_TRUE(running.Log.first().contains(QLatin1String(c.Reason)))
            << running.Log.first().toStdString();
    }
    // A peer that leaves half-way is dropped too.
    {
        running.Log.clear();
        QLocalSocket socket;
        socket.connectToServer(running.Instance->ServerPath());
        ASSERT_TRUE(socket.waitForConnected(ConditionWaitMs));
        // The header still announces the full length, but the last two bytes are missing. The
        // sender then leaves before the wait runs out, which must be logged differently from a
        // sender that stays and falls silent.
        socket.write(valid.left(valid.size() - 2));
        socket.flush();
        socket.disconnectFromServer();
        ASSERT_TRUE(WaitFor([&running] { return !running.Log.isEmpty(); }));
        ASSERT_EQ(running.Log.size(), 1);
        EXPECT_TRUE(running.Log.first().contains(QLatin1String("before the message was complete")));
    }
    // Received was not cleared in between, so this covers all the malformed messages above at
    // once.
    EXPECT_TRUE(running.Received.isEmpty());

    // Still serving.
    EXPECT_TRUE(running.Instance->IsListening());
    EXPECT_EQ(running.SecondStart({QStringLiteral("/x/after.jpg")}), 0);
    ASSERT_TRUE(running.WaitForHandOvers(1));
    ASSERT_EQ(running.Received.size(), 1);
    EXPECT_EQ(running.Received.first(), QStringList{QStringLiteral("/x/after.jpg")});
}

// The sender wrote a whole message, and more after the instance had read it: the message is dropped.
TEST(OneInstanceTest, BytesAfterACompleteMessageDropIt)
{
    // The wait must be well above the 300 ms pause below; otherwise the instance would drop the
    // message for having no end, and the late bytes would never be what it objects to.
    RunningInstance running(5000);
    ASSERT_EQ(running.Instance->Start({}), TOneInstance::TStartResult::Primary);
    QLocalSocket socket;
    socket.connectToServer(running.Instance->ServerPath());
    ASSERT_TRUE(socket.waitForConnected(ConditionWaitMs));
    socket.write(TOneInstance::EncodeParameters({QStringLiteral("/x/a.jpg")}));
    ASSERT_TRUE(socket.waitForBytesWritten(ConditionWaitMs));
    // Time for the instance to read the message by itself.
    RunFor(300);
    socket.write("more");
    ASSERT_TRUE(socket.waitForBytesWritten(ConditionWaitMs));
    ::shutdown(static_cast<int>(socket.socketDescriptor()), SHUT_WR);
    // Only the sending direction was shut down, so the socket could still receive a confirmation.
    // That makes the empty read below a real proof that none was sent.
    EXPECT_TRUE(WaitFor([&socket] { return socket.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(socket.readAll(), QByteArray()); // no confirmation
    ASSERT_TRUE(WaitFor([&running] { return !running.Log.isEmpty(); }));
    EXPECT_TRUE(running.Received.isEmpty());
    ASSERT_EQ(running.Log.size(), 1);
    EXPECT_TRUE(running.Log.first().contains(QLatin1String("bytes after the message")))
        << running.Log.first().toStdString();
}

// Idle connections by the hundred, until the process has no descriptor left: the instance keeps
// listening, says what happened, and the next start after the flood reaches it.
TEST(OneInstanceTest, AFloodOfIdleConnectionsLeavesTheInstanceServing)
{
    // The pause of 1500 ms near the end relies on this second: by then the idle connections have
    // been given up.
    RunningInstance running(1000);
    ASSERT_EQ(running.Instance->Start({}), TOneInstance::TStartResult::Primary);
    const QByteArray path = QFile::encodeName(running.Instance->ServerPath());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, because the path needs room for a closing zero byte; the zero-initialised
    // address supplies it.
    ASSERT_LT(path.size(), static_cast<qsizetype>(sizeof(address.sun_path)));
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));

    // Few descriptors left for this process, so that the flood exhausts them.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // open returns the lowest free descriptor number, which tells how many are in use at the
    // moment.
    const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    ::close(probe);
    rlimit low = saved;
    // The limit is one above the highest number allowed. With a probe of 20 it becomes 220,
    // leaving 20 to 219 for both ends of the connections, since client and instance share this
    // process. The minimum keeps the value from rising above the current limit.
    low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, static_cast<rlim_t>(probe) + 200);
    // Up to the matching call that restores the limit there must be no ASSERT: it would return
    // early and leave later tests in this process short of descriptors.
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);

    std::vector<int> flood;
    for (int i = 0; i < 400; ++i) {
        // Non-blocking, because a blocking connect on a full queue would stop the very thread that
        // has to accept the connections.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        // The expected way out: the descriptors have run out before 400 sockets were made.
        if (fd < 0)
            break;
        // Kept before connecting, so that a socket whose connect fails still uses up a descriptor
        // and is closed with the rest.
        flood.push_back(fd);
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
            // The queue is full: let the instance take connections.
            RunFor(20);
        }
        // Every 25th round, first at i = 24, the instance gets a turn to accept, so that its own
        // ends use up descriptors too.
        if (i % 25 == 24)
            QCoreApplication::processEvents();
    }
    RunFor(300); // time for the flood to stop the instance, which it must not
    // The state is noted while the flood still stands and checked only after the sockets are
    // closed and the limit is back.
    const bool listening = running.Instance->IsListening();
    const bool socketThere = QFileInfo::exists(running.Instance->ServerPath());
    for (const int fd : flood)
        ::close(fd);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    // Guards against a hollow pass: a flood that ended early would prove nothing about the
    // instance.
    EXPECT_GT(flood.size(), 100u);
    EXPECT_TRUE(listening);
    EXPECT_TRUE(socketThere);

    // The idle connections are let go once their wait (1 s) runs out; then a second start is served at
    // once.
    RunFor(1500);
    EXPECT_EQ(running.SecondStart({QStringLiteral("/x/after.jpg")}), 0);
    ASSERT_TRUE(running.WaitForHandOvers(1));
    ASSERT_EQ(running.Received.size(), 1);
    EXPECT_EQ(running.Received.first(), QStringList{QStringLiteral("/x/after.jpg")});
    const QString log = running.Log.join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QLatin1String("refusing more"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QLatin1String("were refused"))) << log.toStdString();
}

TEST(OneInstanceTest, PeersOfAnotherUserAreRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to start a process under another user";
    RunningInstance running;
    ASSERT_EQ(running.Instance->Start({}), TOneInstance::TStartResult::Primary);
    // Opened up on purpose, so that only the peer check stands in the way.
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                     QFile::WriteOther | QFile::ExeOther;
    QFile::setPermissions(running.Folder.path(), all);
    QFile::setPermissions(running.Instance->ServerPath(), all);
    // The child takes the user id to run under ahead of the usual arguments, and the same number
    // must turn up in the instance's log.
    const int code = RunChild({QStringLiteral("send-as"), QStringLiteral("65534"), running.Folder.path(),
                               ServerName, QStringLiteral("/x/a.jpg")});
    EXPECT_NE(code, 0);
    ASSERT_TRUE(WaitFor([&running] { return !running.Log.isEmpty(); }));
    ASSERT_FALSE(running.Log.isEmpty());
    EXPECT_TRUE(running.Log.first().contains(QLatin1String("peer of user 65534")));
    EXPECT_TRUE(running.Received.isEmpty());
}

TEST(OneInstanceTest, SocketOfADeadOwnerIsReplaced)
{
    QTemporaryDir folder;
    QProcess owner;
    owner.start(ChildProgram, {QStringLiteral("serve"), folder.path(), ServerName});
    ASSERT_TRUE(owner.waitForStarted(ConditionWaitMs));
    // The child prints "ready" once it serves. Killing it earlier could leave no socket behind,
    // and there would be nothing to replace.
    ASSERT_TRUE(owner.waitForReadyRead(ConditionWaitMs));
    EXPECT_EQ(owner.readLine().trimmed(), QByteArray("ready"));
    ::kill(static_cast<pid_t>(owner.processId()), SIGKILL);
    // Collects the killed process. Until then its process id still exists, and a check by id could
    // take the lock's owner for alive.
    owner.waitForFinished(ConditionWaitMs);

    const QString socketPath = QDir(folder.path()).filePath(ServerName);
    // These two check the setting rather than the result: SIGKILL gives the owner no chance to
    // tidy up, so both files must still be there.
    ASSERT_TRUE(QFileInfo::exists(socketPath)) << "the dead owner left its socket";
    ASSERT_TRUE(QFileInfo::exists(socketPath + QStringLiteral(".lock")));

    TOneInstanceOptions options;
    options.Folder = folder.path();
    options.Name = ServerName;
    TOneInstance instance(options);
    QList<QStringList> received;
    QObject::connect(&instance, &TOneInstance::InstanceStarted,
                     [&received](const QStringList &params) { received << params; });
    ASSERT_EQ(instance.Start({}), TOneInstance::TStartResult::Primary);
    EXPECT_EQ(RunChild({QStringLiteral("send"), folder.path(), ServerName, QStringLiteral("/x/a.jpg")}), 0);
    ASSERT_TRUE(WaitFor([&received] { return !received.isEmpty(); }));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first(), QStringList{QStringLiteral("/x/a.jpg")});
}

TEST(OneInstanceTest, OnlyTheLockOwnerRemovesTheSocket)
{
    QTemporaryDir folder;
    const QString socketPath = QDir(folder.path()).filePath(ServerName);
    // A live owner that holds the lock but does not (yet) answer.
    QLockFile held(socketPath + QStringLiteral(".lock"));
    // Held by this process, which is alive, so the lock cannot count as left over.
    ASSERT_TRUE(held.tryLock(0));
    writeAll(socketPath, "not a socket");

    TOneInstanceOptions options;
    options.Folder = folder.path();
    options.Name = ServerName;
    // Bounds how long Start tries to reach the silent owner before it gives up.
    options.TimeoutMs = 300;
    QStringList log;
    options.Log = [&log](const QString &line) { log << line; };
    TOneInstance instance(options);
    // Alone means neither handed over nor listening: the program runs, but without the lock it
    // must not touch the file at the socket's path, as the unchanged content below shows.
    EXPECT_EQ(instance.Start({QStringLiteral("/x/a.jpg")}), TOneInstance::TStartResult::Alone);
    EXPECT_FALSE(instance.IsListening());
    EXPECT_EQ(readAll(socketPath), QByteArray("not a socket"));
    EXPECT_TRUE(log.join(QLatin1Char('\n')).contains(QLatin1String("did not answer")));

    // Once the owner is gone, the next start takes over.
    held.unlock();
    // The same object may be started again after Alone. With the lock free it now replaces the
    // plain file by its own socket.
    EXPECT_EQ(instance.Start({}), TOneInstance::TStartResult::Primary);
    EXPECT_TRUE(instance.IsListening());
}

TEST(OneInstanceTest, AnEndingInstanceLeavesTheHandOversToTheNextStart)
{
    RunningInstance ending;
    ASSERT_EQ(ending.Instance->Start({}), TOneInstance::TStartResult::Primary);
    const QString socketPath = ending.Instance->ServerPath();
    // Stop has to give up the lock as well as the socket, because the next instance becomes
    // primary below while this object still exists.
    ending.Instance->Stop();
    EXPECT_FALSE(ending.Instance->IsListening());
    EXPECT_FALSE(QFileInfo::exists(socketPath));

    // The ending instance object still lives; a start meanwhile becomes the running instance at once
    // and gets the next hand-over.
    TOneInstanceOptions options;
    options.Folder = ending.Folder.path();
    options.Name = ServerName;
    options.TimeoutMs = 300;
    TOneInstance next(options);
    QList<QStringList> received;
    QObject::connect(&next, &TOneInstance::InstanceStarted,
                     [&received](const QStringList &params) { received << params; });
    ASSERT_EQ(next.Start({}), TOneInstance::TStartResult::Primary);
    // SecondStart is borrowed here just for its folder and name; the instance that answers is
    // next.
    EXPECT_EQ(ending.SecondStart({QStringLiteral("/x/a.jpg")}), 0);
    EXPECT_TRUE(WaitFor([&received] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QList<QStringList>{{QStringLiteral("/x/a.jpg")}});
    EXPECT_TRUE(ending.Received.isEmpty());
}

TEST(OneInstanceTest, AutomaticBurnRunsAsItsOwnInstance)
{
    // A start is its own instance when a project file comes with the switch /AUTO, in either case
    // and with other switches allowed. The switch alone is not enough, and neither is a longer
    // word that begins the same way, such as /AUTOMATIC.
    const struct
    {
        QStringList Params;
        bool Own;
    } cases[] = {
        {{QStringLiteral("/p/show.vtl"), QStringLiteral("/AUTO")}, true},
        {{QStringLiteral("/p/show.vtl"), QStringLiteral("/auto"), QStringLiteral("/DELAY:4")}, true},
        {{QStringLiteral("/AUTO")}, false},
        {{QStringLiteral("/p/show.vtl"), QStringLiteral("/AUTOMATIC")}, false},
        {{}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TOneInstance::OneInstance2CheckInstances(c.Params), c.Own)
            << c.Params.join(' ').toStdString();
}

TEST(OneInstanceTest, DefaultSocketLiesInTheUsersRuntimeFolder)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Without this variable the test fails rather than skips.
    ASSERT_FALSE(runtime.isEmpty());
    // Built with default options but not started, so just the computed paths are compared.
    TOneInstance instance;
    EXPECT_EQ(instance.ServerPath(),
              QDir(runtime).filePath(TOneInstance::NameForDisplay(QProcessEnvironment::systemEnvironment())));
    EXPECT_EQ(instance.LockPath(), instance.ServerPath() + QStringLiteral(".lock"));
}

// One running instance per display: the socket's name carries the display the windows show on.
TEST(OneInstanceTest, TheSocketIsNamedAfterTheDisplay)
{
    // nullptr stands for a variable that is not set. ":0.0" first loses its screen number, giving
    // ":0", and the colon then becomes an underscore: "_0". When both are set the X11 display
    // wins, so ":2" with "wayland-0" gives "_2". In "../../x:3" the six dots and slashes each turn
    // into an underscore.
    const struct
    {
        const char *X11;
        const char *Wayland;
        const char *Name;
    } cases[] = {
        {nullptr, nullptr, "vantelo-editor"},
        {":0", nullptr, "vantelo-editor-_0"},
        {":0.0", nullptr, "vantelo-editor-_0"}, // a screen of the same display
        {":1", nullptr, "vantelo-editor-_1"},
        {"localhost:10.0", nullptr, "vantelo-editor-localhost_10"},
        {nullptr, "wayland-1", "vantelo-editor-wayland-1"},
        {":2", "wayland-0", "vantelo-editor-_2"},
        {"../../x:3", nullptr, "vantelo-editor-______x_3"}, // never a path
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Starts out empty, so the display the tests themselves run on has no influence.
        QProcessEnvironment environment;
        if (c.X11)
            environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.X11));
        if (c.Wayland)
            environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QString::fromLatin1(c.Wayland));
        EXPECT_EQ(TOneInstance::NameForDisplay(environment), QLatin1String(c.Name));
    }
}

TEST(OneInstanceTest, RelativeFilesAreMadeAbsoluteForTheRunningInstance)
{
    // The running instance has another working folder, so the sender resolves relative names
    // against its own: "../up/b.jpg" from /home/u/pics becomes /home/u/up/b.jpg. Switches,
    // absolute paths and empty parameters pass unchanged, and so does "x/cam:Sony", which looks
    // like a relative path but names a camera.
    const QStringList params = {QStringLiteral("a.jpg"),      QStringLiteral("../up/b.jpg"),
                                QStringLiteral("/KILL"),      QStringLiteral("/abs/c.jpg"),
                                QStringLiteral("x/cam:Sony"), QString()};
    EXPECT_EQ(ParametersForHandOver(params, QStringLiteral("/home/u/pics")),
              (QStringList{QStringLiteral("/home/u/pics/a.jpg"), QStringLiteral("/home/u/up/b.jpg"),
                           QStringLiteral("/KILL"), QStringLiteral("/abs/c.jpg"),
                           QStringLiteral("x/cam:Sony"), QString()}));
}

// ---- The running window's side ----

class RecordingHost : public TInstanceHandOverHost
{
public:
    // Counted without showing anything, as there is no real window here.
    void showmainwindow() override { ++Shown; }
    void AddFiles(TMainSession &session, const QStringList &files, int position) override
    {
        // Noted before the call goes on to the base class, so the real adding still takes place
        // and its effects can be checked in the session.
        Added << files;
        Positions << position;
        TInstanceHandOverHost::AddFiles(session, files, position);
    }
    int Shown = 0;
    QList<QStringList> Added;
    QList<int> Positions;
};

class HandOverTest : public OneSessionTest
{
protected:
    void SetUp() override
    {
        OneSessionTest::SetUp();
        // Hand-overs in these tests meet a session whose start-up is over, like that of a window
        // already in use.
        session->StartUp().EndSetUp();
    }
    // A small real picture: the drop road reads each picture's header.
    QString Photo(const QString &name)
    {
        const QString file = path(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QImage image(16, 12, QImage::Format_RGB32);
        image.fill(Qt::gray);
        EXPECT_TRUE(image.save(file, "JPEG"));
        return file;
    }
    RecordingHost host;
};

TEST_F(HandOverTest, EachKindOfCommandLineTakesItsRoad)
{
    const QString photo = Photo(QStringLiteral("p/photo.jpg"));
    const QString song = Touch(QStringLiteral("p/song.mp3"));
    const QString notes = Touch(QStringLiteral("p/notes.txt"));
    const QString page = Touch(QStringLiteral("p/title.kvg"));
    // Adds counts calls of AddFiles, not files added: a missing or unknown file still makes one
    // call, and the warning comes out of it. The camera prefix matches in any case, but the text
    // after the colon keeps its own, and the photo on the same command line is not added.
    const struct
    {
        const char *Name;
        QStringList Params;
        QString Camera;
        QStringList Frames;
        int Adds;
        QStringList Music = {};
        const char *Warning = nullptr;
    } cases[] = {
        {"nothing", {}, QString(), {}, 0},
        {"camera in any case",
         {QStringLiteral("x/cAm:Canon EOS/DCIM"), photo},
         QStringLiteral("Canon EOS/DCIM"),
         {},
         0},
        {"a title page is added too", {page}, QString(), {page}, 1},
        {"photos", {photo}, QString(), {photo}, 1},
        {"a missing file is left out",
         {path(QStringLiteral("p/gone.jpg"))},
         QString(),
         {},
         1,
         {},
         "not a supported format"},
        {"music goes to the music list", {song}, QString(), {}, 1, {song}},
        {"a file of no known kind is refused", {notes}, QString(), {}, 1, {}, "not a supported format"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        session->FrameList().Clear();
        // Takes away a camera left by the case before, which would otherwise be read as this
        // case's result.
        session->StartUp().TakePendingCameraSource();
        session->MusicList().clear();
        host.Added.clear();
        ScriptedMessages messages;
        OneInstance2InstanceStarted(*session, host, c.Params);
        EXPECT_EQ(session->StartUp().PendingCameraSource(), c.Camera);
        // Title pages are copied into the project's folder under a name of their own, as on a drop:
        // the frames are compared by their kinds.
        QStringList kinds;
        for (const QString &frame : session->FrameList().Items())
            kinds << QFileInfo(frame).suffix();
        QStringList expected;
        for (const QString &frame : c.Frames)
            expected << QFileInfo(frame).suffix();
        EXPECT_EQ(kinds, expected);
        EXPECT_EQ(session->MusicList(), c.Music);
        if (c.Warning)
            EXPECT_EQ(messages.Count(QString::fromLatin1(c.Warning)), 1)
                << messages.Texts.join(u'\n').toStdString();
        else
            EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(u'\n').toStdString();
        EXPECT_EQ(host.Added.size(), c.Adds);
        EXPECT_EQ(View.Closes, 0);
    }
    // A window that is closing takes nothing more.
    session->FrameList().Clear();
    // Has to come last, because the session stays closing and accepts neither files nor /KILL from
    // here on.
    session->StartUp().FormClose();
    ASSERT_TRUE(session->StartUp().IsClosing());
    OneInstance2InstanceStarted(*session, host, {photo});
    OneInstance2InstanceStarted(*session, host, {QStringLiteral("/KILL")});
    EXPECT_EQ(session->GetFrameCount(), 0);
    EXPECT_EQ(View.Closes, 0);
}

TEST_F(HandOverTest, FramesAlreadyInTheProjectMoveToTheEnd)
{
    const QString a = Photo(QStringLiteral("a.jpg"));
    const QString b = Photo(QStringLiteral("b.jpg"));
    const QString c = Photo(QStringLiteral("c.jpg"));
    const QString d = Photo(QStringLiteral("d.jpg"));
    for (const QString &f : {a, b, c})
        session->Files().AppendFrame(f);
    session->FrameRecords().SetCaption(a, QStringLiteral("Kept"));
    // The project holds a, b, c at this point, so the position passed on is 3, the count before a
    // is moved. The outcome is four frames, not five.
    OneInstance2InstanceStarted(*session, host, {a, d});
    // Added at the end: a moves behind b and c rather than coming twice, then d is added.
    const QStringList items = session->FrameList().Items();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items.mid(0, 2), (QStringList{b, c}));
    // Only membership is checked for the last two places, not their order.
    EXPECT_TRUE(items.contains(a) && items.contains(d));
    EXPECT_EQ(host.Positions, QList<int>{3});
    // The caption shows that a was moved and not removed and added anew, which could have lost its
    // record.
    EXPECT_EQ(session->FrameRecords().GetCaption(a), QStringLiteral("Kept"));
    EXPECT_TRUE(session->Files().ProjectChanged());
    EXPECT_TRUE(session->Undo().CanUndo());
    EXPECT_EQ(host.Shown, 1);
}

TEST_F(HandOverTest, KillAsksToSaveAChangedProject)
{
    session->Files().AppendFrame(Touch(QStringLiteral("a.jpg")));
    session->Files().SetProjectHasChanged(true);
    // Answers that keep the window come first. They leave the project marked as changed, which is
    // why the question is expected again in each later round.
    const struct
    {
        const char *Name;
        int Answer;
        int Closes;
    } cases[] = {
        {"cancel keeps the window", mrCancel, 0},
        {"no box answered keeps the window", mrNone, 0},
        {"no closes without saving", mrNo, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        View.Closes = 0;
        ScriptedMessages messages({c.Answer});
        OneInstance2InstanceStarted(*session, host, {QStringLiteral("/kill")});
        EXPECT_EQ(messages.Count(QStringLiteral("has changed")), 1);
        EXPECT_EQ(View.Closes, c.Closes);
    }
}

// Both sides for real: a child process hands over to the session of this process.
TEST_F(HandOverTest, SecondStartInAnotherProcess)
{
    RunningInstance running;
    ASSERT_EQ(running.Instance->Start({}), TOneInstance::TStartResult::Primary);
    // This slot and the one that fills Received run in the same emission, so a wait that sees the
    // new count normally finds the session already updated.
    QObject::connect(
        running.Instance.get(), &TOneInstance::InstanceStarted,
        [this](const QStringList &params) { OneInstance2InstanceStarted(*session, host, params); });

    // Two photos are appended.
    const QString a = Photo(QStringLiteral("pics/a.jpg"));
    const QString b = Photo(QStringLiteral("pics/b.jpg"));
    // Received is not cleared in this test: the waits below count on through 1, 2, 3 and 4.
    ASSERT_EQ(running.SecondStart({a, b}), 0);
    ASSERT_TRUE(running.WaitForHandOvers(1));
    EXPECT_EQ(session->FrameList().Items(), (QStringList{a, b}));

    // A project is opened (after the question about the changed one).
    auto other = MakeSession();
    // A separate session writes the project file, so the session under test can get this frame
    // only by loading it from disk.
    other->Files().AppendFrame(Photo(QStringLiteral("pics/c.jpg")));
    Dialogs.SaveAnswer = path(QStringLiteral("other.vtl"));
    ASSERT_TRUE(other->Files().SaveProject(true, false));
    {
        // The answers must be in place before the second start, because the hand-over, and with it
        // the question, can already be handled while RunChild waits for the child.
        ScriptedMessages messages({mrNo});
        ASSERT_EQ(running.SecondStart({path(QStringLiteral("other.vtl"))}), 0);
        ASSERT_TRUE(running.WaitForHandOvers(2));
        EXPECT_EQ(messages.Count(QStringLiteral("has changed")), 1);
    }
    EXPECT_EQ(session->Files().ProjectFileName(), path(QStringLiteral("other.vtl")));
    EXPECT_EQ(session->FrameList().Items(), QStringList{path(QStringLiteral("pics/c.jpg"))});

    // "/KILL" asks to save the changed project; Cancel keeps the window.
    AppSettings().AutoSaveProjects = false;
    // Set by hand, since the project has just been loaded and /KILL would otherwise have nothing
    // to ask about.
    session->Files().SetProjectHasChanged(true);
    {
        ScriptedMessages messages({mrCancel});
        ASSERT_EQ(running.SecondStart({QStringLiteral("/KILL")}), 0);
        ASSERT_TRUE(running.WaitForHandOvers(3));
        EXPECT_EQ(messages.Count(QStringLiteral("has changed")), 1);
        EXPECT_EQ(View.Closes, 0);
    }
    {
        // Cancel left the project open and changed, so the same switch asks again, and No now
        // closes the window without saving.
        ScriptedMessages messages({mrNo});
        ASSERT_EQ(running.SecondStart({QStringLiteral("/KILL")}), 0);
        ASSERT_TRUE(running.WaitForHandOvers(4));
        EXPECT_EQ(View.Closes, 1);
    }
}

} // namespace
} // namespace vtl::test
