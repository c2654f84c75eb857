// A private session bus for one test: a dbus-daemon started for it and one fake service registered on
// it. The service answers on a thread of its own, since the code under test waits for its answers. For
// test programs that link QtDBus.
#pragma once

#include "TestSupport.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QThread>

namespace vtl::test {

// Fake: a QDBusVirtualObject, made here and served as service at objectPath.
template <class Fake> class PrivateBus
{
public:
    PrivateBus(const QString &service, const QString &objectPath, const QString &connection)
        : FObjectPath(objectPath)
        , FConnection(connection)
    {
        FDaemon.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--config-file=/usr/share/dbus-1/session.conf"),
                       QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (FDaemon.waitForStarted(ConditionWaitMs) && FDaemon.waitForReadyRead(ConditionWaitMs))
            Address = QString::fromUtf8(FDaemon.readLine()).trimmed();
        if (Address.isEmpty())
            return;
        FThread.start();
        Service = new Fake;
        Service->moveToThread(&FThread);
        QDBusConnection bus = QDBusConnection::connectToBus(Address, FConnection);
        Registered = bus.isConnected() && bus.registerService(service) &&
                     bus.registerVirtualObject(FObjectPath, Service);
    }
    ~PrivateBus()
    {
        if (Service) {
            QDBusConnection::connectToBus(Address, FConnection).unregisterObject(FObjectPath);
            QDBusConnection::disconnectFromBus(FConnection);
            FThread.quit();
            FThread.wait();
            delete Service;
        }
        FDaemon.terminate();
        FDaemon.waitForFinished(ConditionWaitMs);
    }
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    // Empty when no dbus-daemon could be started.
    QString Address;
    Fake *Service = nullptr;
    bool Registered = false;

private:
    QString FObjectPath;
    QString FConnection;
    QProcess FDaemon;
    QThread FThread;
};

} // namespace vtl::test
