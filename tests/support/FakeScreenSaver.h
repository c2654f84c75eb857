// The desktop's screen saver service (org.freedesktop.ScreenSaver) on a private session bus of its own:
// a dbus-daemon started for the test and a fake service that counts keep-awake requests. The service
// answers on a thread of its own, since the code under test waits for its answers. For test programs
// that link QtDBus.
#pragma once

#include "utility/QWinRoutine.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QThread>
#include <atomic>

namespace vtl::test {

// A keep-awake request that only counts what it is asked and answers as told.
class CountingCritical : public TSystemCritical
{
public:
    bool ApplyExecutionState(bool value) override
    {
        Calls << value;
        return Succeed;
    }
    QList<bool> Calls;
    bool Succeed = true;
};

class FakeScreenSaver : public QDBusVirtualObject
{
public:
    std::atomic<int> Inhibits{0};
    std::atomic<int> Releases{0};
    std::atomic<uint> LastReleased{0};

    // Cookies handed out: 1001, 1002, ...
    QString introspect(const QString &) const override
    {
        return QStringLiteral("<interface name=\"org.freedesktop.ScreenSaver\">"
                              "<method name=\"Inhibit\"><arg type=\"s\" direction=\"in\"/>"
                              "<arg type=\"s\" direction=\"in\"/><arg type=\"u\" direction=\"out\"/></method>"
                              "<method name=\"UnInhibit\"><arg type=\"u\" direction=\"in\"/></method>"
                              "</interface>");
    }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() != QLatin1String("org.freedesktop.ScreenSaver"))
            return false;
        if (message.member() == QLatin1String("Inhibit")) {
            const uint cookie = 1000u + uint(++Inhibits);
            return connection.send(message.createReply(QVariant::fromValue(cookie)));
        }
        if (message.member() == QLatin1String("UnInhibit")) {
            LastReleased = message.arguments().value(0).toUInt();
            ++Releases;
            return connection.send(message.createReply());
        }
        return false;
    }
};

class PrivateScreenSaverBus
{
public:
    PrivateScreenSaverBus()
    {
        FDaemon.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--config-file=/usr/share/dbus-1/session.conf"),
                       QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (FDaemon.waitForStarted(5000) && FDaemon.waitForReadyRead(5000))
            Address = QString::fromUtf8(FDaemon.readLine()).trimmed();
        if (Address.isEmpty())
            return;
        FThread.start();
        Saver = new FakeScreenSaver;
        Saver->moveToThread(&FThread);
        QDBusConnection service = QDBusConnection::connectToBus(Address, Connection());
        Registered = service.isConnected() &&
                     service.registerService(QStringLiteral("org.freedesktop.ScreenSaver")) &&
                     service.registerVirtualObject(QStringLiteral("/org/freedesktop/ScreenSaver"), Saver);
    }
    ~PrivateScreenSaverBus()
    {
        if (Saver) {
            QDBusConnection::connectToBus(Address, Connection())
                .unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
            QDBusConnection::disconnectFromBus(Connection());
            FThread.quit();
            FThread.wait();
            delete Saver;
        }
        FDaemon.terminate();
        FDaemon.waitForFinished(5000);
    }
    PrivateScreenSaverBus(const PrivateScreenSaverBus &) = delete;
    PrivateScreenSaverBus &operator=(const PrivateScreenSaverBus &) = delete;

    // Empty when no dbus-daemon could be started.
    QString Address;
    FakeScreenSaver *Saver = nullptr;
    bool Registered = false;

private:
    static QString Connection() { return QStringLiteral("fake-screensaver"); }
    QProcess FDaemon;
    QThread FThread;
};

} // namespace vtl::test
