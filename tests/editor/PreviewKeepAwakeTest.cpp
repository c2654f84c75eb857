// The computer and its display are kept awake while the preview runs or the view is full screen; the
// desktop's screen saver service is a fake on a private bus.
#include "editor/aMainSession.h"
#include "editor/aPreviewKeepAwake.h"
#include "utility/QWinRoutine.h"

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

namespace vtl::test {
namespace {

// The desktop's screen saver service, answering on its own thread.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    std::atomic<int> Inhibits{0};
    std::atomic<int> Releases{0};
    std::atomic<uint> LastReleased{0};

public slots:
    uint Inhibit(const QString &application, const QString &reason)
    {
        Q_UNUSED(application)
        Q_UNUSED(reason)
        return 500u + uint(++Inhibits);
    }
    void UnInhibit(uint cookie)
    {
        LastReleased = cookie;
        ++Releases;
    }
};

class PrivateBus
{
public:
    PrivateBus()
    {
        FDaemon.start("dbus-daemon",
                      {"--config-file=/usr/share/dbus-1/session.conf", "--nofork", "--print-address=1"});
        if (FDaemon.waitForStarted(5000) && FDaemon.waitForReadyRead(5000))
            Address = QString::fromUtf8(FDaemon.readLine()).trimmed();
        if (Address.isEmpty())
            return;
        FThread.start();
        Saver = new FakeScreenSaver;
        Saver->moveToThread(&FThread);
        QDBusConnection service = QDBusConnection::connectToBus(Address, ServiceConnection);
        Registered = service.isConnected() && service.registerService("org.freedesktop.ScreenSaver") &&
                     service.registerObject("/org/freedesktop/ScreenSaver", Saver,
                                            QDBusConnection::ExportAllSlots);
    }
    ~PrivateBus()
    {
        if (Saver) {
            QDBusConnection::connectToBus(Address, ServiceConnection)
                .unregisterObject("/org/freedesktop/ScreenSaver");
            QDBusConnection::disconnectFromBus(ServiceConnection);
            FThread.quit();
            FThread.wait();
            delete Saver;
        }
        FDaemon.terminate();
        FDaemon.waitForFinished(5000);
    }
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    QString Address;
    FakeScreenSaver *Saver = nullptr;
    bool Registered = false;

private:
    static constexpr const char *ServiceConnection = "fake-screensaver-preview";
    QProcess FDaemon;
    QThread FThread;
};

TEST(PreviewKeepAwake, AskedWhileThePreviewRunsOrTheViewIsFullScreen)
{
    PrivateBus bus;
    if (bus.Address.isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    ASSERT_TRUE(bus.Registered);
    FakeScreenSaver &saver = *bus.Saver;
    {
        TSystemCritical critical(bus.Address);
        TPreviewKeepAwake awake(critical);
        struct Step
        {
            bool Running;
            bool FullScreen;
            bool Active;
            int Inhibits;
            int Releases;
        };
        const Step steps[] = {
            {false, false, false, 0, 0}, // nothing shown: nothing asked
            {true, false, true, 1, 0},   // the preview starts
            {true, true, true, 1, 0},    // and goes full screen: the one request stands
            {false, true, true, 1, 0},   // the preview stops in full screen
            {false, false, false, 1, 1}, // full screen ends
            {false, false, false, 1, 1},
            {false, true, true, 2, 1}, // full screen without the preview
        };
        for (const Step &s : steps) {
            SCOPED_TRACE(testing::Message() << s.Running << s.FullScreen);
            TMainSessionState state;
            state.FPreviewRunning = s.Running;
            state.FFullScreen = s.FullScreen;
            awake.Update(state);
            EXPECT_EQ(awake.Active(), s.Active);
            EXPECT_EQ(saver.Inhibits, s.Inhibits);
            EXPECT_EQ(saver.Releases, s.Releases);
        }
        EXPECT_TRUE(critical.GetDisplayRequired());
        EXPECT_EQ(saver.LastReleased, 501u);
    } // going away lets the system sleep
    EXPECT_EQ(saver.Releases, 2);
    EXPECT_EQ(saver.LastReleased, 502u);
}

TEST(PreviewKeepAwake, WithoutTheDesktopItAsksAgainLater)
{
    TSystemCritical critical(QStringLiteral("unix:path=/nonexistent/bus"));
    TPreviewKeepAwake awake(critical);
    awake.Update(true, false);
    EXPECT_FALSE(awake.Active());
    EXPECT_FALSE(critical.GetCritical());
    awake.Update(false, false);
    EXPECT_FALSE(awake.Active());
}

} // namespace
} // namespace vtl::test

#include "PreviewKeepAwakeTest.moc"
