// The desktop's screen saver service (org.freedesktop.ScreenSaver) on a private session bus of its own:
// a dbus-daemon started for the test and a fake service that counts keep-awake requests. The service
// answers on a thread of its own, since the code under test waits for its answers. For test programs
// that link QtDBus.
#pragma once

#include "PrivateBus.h"
#include "utility/SystemRoutine.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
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

class PrivateScreenSaverBus : public PrivateBus<FakeScreenSaver>
{
public:
    PrivateScreenSaverBus()
        : PrivateBus(QStringLiteral("org.freedesktop.ScreenSaver"),
                     QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("fake-screensaver"))
        , Saver(Service)
    {}

    FakeScreenSaver *Saver;
};

} // namespace vtl::test
