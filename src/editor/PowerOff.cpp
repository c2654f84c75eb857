#include "editor/PowerOff.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QUuid>

namespace vtl {

namespace {

const QString Login1Service = QStringLiteral("org.freedesktop.login1");
const QString Login1Path = QStringLiteral("/org/freedesktop/login1");
const QString Login1Manager = QStringLiteral("org.freedesktop.login1.Manager");
// The login manager may first ask the user to agree; the call waits for that answer.
constexpr int PowerOffTimeoutMs = 120000;

} // namespace

TLogindPower::TLogindPower(QString busAddress)
    : FBusAddress(std::move(busAddress))
{}

TLogindPower::~TLogindPower()
{
    if (!FConnectionName.isEmpty())
        QDBusConnection::disconnectFromBus(FConnectionName);
}

bool TLogindPower::PowerOff(QString &error)
{
    error.clear();
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!FBusAddress.isEmpty()) {
        if (FConnectionName.isEmpty())
            FConnectionName = QStringLiteral("vantelo-power-") + QUuid::createUuid().toString(QUuid::Id128);
        bus = QDBusConnection::connectToBus(FBusAddress, FConnectionName);
    }
    if (!bus.isConnected()) {
        error = QStringLiteral("The system bus cannot be reached");
        return false;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(Login1Service, Login1Path, Login1Manager, QStringLiteral("PowerOff"));
    // Interactive: the user may be asked to agree; never forced past other sessions or inhibitors.
    call << true;
    const QDBusMessage reply = bus.call(call, QDBus::Block, PowerOffTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    error = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
    if (error.isEmpty())
        error = QStringLiteral("No answer from the login manager");
    return false;
}

} // namespace vtl
