#include "editor/OneInstance.h"

#include "platform/FileDescriptor.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QList>
#include <QLocalSocket>
#include <QLockFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vtl {

namespace {

const QByteArray Magic = QByteArrayLiteral("VTLH");
constexpr int HeaderBytes = 8;
constexpr char Ack = 0x06;
// Connections the system queues for the listener before it takes them.
constexpr int ListenBacklog = 16;
// Connections taken in one go, so that a flood does not hold up the event loop.
constexpr int AcceptBatch = 64;
// How long the listener rests when the process has no descriptor left for a connection.
constexpr int StarvedRetryMs = 200;

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A listening socket at path, for this user alone; empty with the reason in error when none can be made.
TFileDescriptor ListenAt(const QString &path, QString &error)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (native.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) {
        error = QStringLiteral("the path is too long for a socket");
        return {};
    }
    std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
    TFileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.IsOpen() ||
        ::bind(socket.Get(), reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
        error = SystemError(errno);
        return {};
    }
    // The folder is the user's own already; the socket is made so as well.
    if (::chmod(native.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(socket.Get(), ListenBacklog) != 0) {
        error = SystemError(errno);
        ::unlink(native.constData());
        return {};
    }
    return socket;
}

// The user id of the process at the other end of a connected local socket; -1 when unknown.
long long PeerUid(qintptr descriptor)
{
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (descriptor < 0 ||
        getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof(credentials))
        return -1;
    return credentials.uid;
}

} // namespace

// One connection from its acceptance until its message is taken or dropped.
class TOneInstance::TConnection : public QObject
{
public:
    TConnection(TFileDescriptor descriptor, QObject *parent)
        : QObject(parent)
        , Descriptor(std::move(descriptor))
        , Notifier(Descriptor.Get(), QSocketNotifier::Read, this)
        , Timer(this)
    {
        Timer.setSingleShot(true);
    }

    // Ends the connection now; the object goes once its signals are done.
    void Close()
    {
        Notifier.setEnabled(false);
        Timer.stop();
        Descriptor.Reset();
        deleteLater();
    }

    TFileDescriptor Descriptor;
    QSocketNotifier Notifier;
    QTimer Timer;
    QByteArray Received;
};

struct TOneInstance::TPrivate
{
    TOneInstanceOptions Options;
    std::unique_ptr<QLockFile> Lock;
    TFileDescriptor Listener;
    std::unique_ptr<QSocketNotifier> ListenerNotifier;
    QString ListeningPath;
    QList<TConnection *> Connections; // owned as children of the instance
    // Connections refused while MaxConnections were waiting, since the last report.
    int Refused = 0;
    // The process ran out of descriptors; reported once until a connection is taken again.
    bool Starved = false;

    void Log(const QString &text) const
    {
        if (Options.Log)
            Options.Log(text);
        else
            qWarning("%s", qUtf8Printable(text));
    }
};

TOneInstance::TOneInstance(TOneInstanceOptions options, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<TPrivate>())
{
    d->Options = std::move(options);
    if (d->Options.Folder.isEmpty())
        d->Options.Folder = DefaultFolder();
    if (d->Options.Name.isEmpty())
        d->Options.Name = NameForDisplay(QProcessEnvironment::systemEnvironment());
}

TOneInstance::~TOneInstance()
{
    Stop();
}

void TOneInstance::Stop()
{
    // The socket goes first so that its file is gone before the lock is given up. Connections taken but
    // not yet confirmed are closed with it: their senders see no confirmation.
    for (TConnection *connection : std::as_const(d->Connections))
        connection->Close();
    d->Connections.clear();
    d->ListenerNotifier.reset();
    if (d->Listener.IsOpen()) {
        d->Listener.Reset();
        ::unlink(QFile::encodeName(d->ListeningPath).constData());
    }
    d->Lock.reset();
}

bool TOneInstance::OneInstance2CheckInstances(const QStringList &parameters)
{
    return parameters.size() >= 2 &&
           parameters.at(1).compare(QStringLiteral("/AUTO"), Qt::CaseInsensitive) == 0;
}

QString TOneInstance::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString TOneInstance::NameForDisplay(const QProcessEnvironment &environment)
{
    QString display = environment.value(QStringLiteral("DISPLAY"));
    if (!display.isEmpty()) {
        // "host:display.screen": the screens of one display share its instance.
        const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
        const qsizetype dot = display.indexOf(QLatin1Char('.'), colon + 1);
        if (colon >= 0 && dot > colon)
            display.truncate(dot);
    } else {
        display = environment.value(QStringLiteral("WAYLAND_DISPLAY"));
    }
    QString name = QStringLiteral("vantelo-editor");
    if (display.isEmpty())
        return name;
    for (QChar &c : display)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    return name + QLatin1Char('-') + display;
}

QString TOneInstance::ServerPath() const
{
    return QDir(d->Options.Folder).filePath(d->Options.Name);
}

QString TOneInstance::LockPath() const
{
    return ServerPath() + QStringLiteral(".lock");
}

bool TOneInstance::IsListening() const
{
    return d->Listener.IsOpen();
}

QByteArray TOneInstance::EncodeParameters(const QStringList &parameters)
{
    QByteArray body;
    for (const QString &p : parameters) {
        body += p.toUtf8();
        body += '\0';
    }
    QByteArray message = Magic;
    char length[4];
    qToBigEndian<quint32>(static_cast<quint32>(body.size()), length);
    message.append(length, sizeof(length));
    return message + body;
}

TOneInstance::TMessageParse TOneInstance::ParseMessage(const QByteArray &data, int maxBytes,
                                                       QStringList &parameters, QString &reason)
{
    if (!Magic.startsWith(data.left(Magic.size()))) {
        reason = QStringLiteral("not a hand-over message");
        return TMessageParse::Invalid;
    }
    if (data.size() < HeaderBytes)
        return TMessageParse::Incomplete;
    const quint32 length = qFromBigEndian<quint32>(data.constData() + Magic.size());
    if (length > static_cast<quint32>(maxBytes)) {
        reason = QStringLiteral("message of %1 bytes is too large").arg(length);
        return TMessageParse::Invalid;
    }
    const qsizetype total = HeaderBytes + static_cast<qsizetype>(length);
    if (data.size() < total)
        return TMessageParse::Incomplete;
    if (data.size() > total) {
        reason = QStringLiteral("bytes after the message");
        return TMessageParse::Invalid;
    }
    const QByteArray body = data.mid(HeaderBytes);
    // Every parameter ends with a NUL character.
    if (!body.isEmpty() && !body.endsWith('\0')) {
        reason = QStringLiteral("unterminated parameter");
        return TMessageParse::Invalid;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(body);
    if (decoder.hasError()) {
        reason = QStringLiteral("parameters are not UTF-8");
        return TMessageParse::Invalid;
    }
    parameters = text.split(QChar(0));
    parameters.removeLast(); // after the last terminator
    return TMessageParse::Complete;
}

bool TOneInstance::HandOver(const QStringList &parameters)
{
    const QByteArray message = EncodeParameters(parameters);
    if (message.size() - HeaderBytes > d->Options.MaxMessageBytes) {
        d->Log(QStringLiteral("Single instance: the command line is too long to hand over"));
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(ServerPath());
    const QDeadlineTimer deadline(d->Options.TimeoutMs);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
        return false;
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return false;
    }
    // The end of the message: nothing more comes from this side.
    if (::shutdown(static_cast<int>(socket.socketDescriptor()), SHUT_WR) != 0)
        return false;
    // The running instance confirms a message it accepted.
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return false;
    }
    char answer = 0;
    return socket.read(&answer, 1) == 1 && answer == Ack;
}

TOneInstance::TStartResult TOneInstance::Start(const QStringList &parameters)
{
    if (IsListening())
        return TStartResult::Primary;
    const QString path = ServerPath();
    d->Lock = std::make_unique<QLockFile>(LockPath());
    // A lock counts as stale only when its owner no longer runs, however old it is.
    d->Lock->setStaleLockTime(0);

    const QDeadlineTimer deadline(d->Options.TimeoutMs);
    for (;;) {
        if (d->Lock->tryLock(0)) {
            // Ours alone now: a socket file still there was left by an owner that died.
            ::unlink(QFile::encodeName(path).constData());
            QString error;
            d->Listener = ListenAt(path, error);
            if (d->Listener.IsOpen()) {
                d->ListeningPath = path;
                d->ListenerNotifier =
                    std::make_unique<QSocketNotifier>(d->Listener.Get(), QSocketNotifier::Read);
                connect(d->ListenerNotifier.get(), &QSocketNotifier::activated, this,
                        [this] { TakeConnections(); });
                return TStartResult::Primary;
            }
            d->Log(QStringLiteral("Single instance: cannot listen on %1: %2").arg(path, error));
            d->Lock->unlock();
            return TStartResult::Alone;
        }
        if (d->Lock->error() != QLockFile::LockFailedError) {
            d->Log(QStringLiteral("Single instance: cannot make the lock file %1").arg(LockPath()));
            return TStartResult::Alone;
        }
        // Another instance holds the lock; it may still be on its way to listening.
        if (HandOver(parameters))
            return TStartResult::HandedOver;
        if (EncodeParameters(parameters).size() - HeaderBytes > d->Options.MaxMessageBytes)
            return TStartResult::Alone;
        if (deadline.hasExpired()) {
            d->Log(QStringLiteral("Single instance: the running instance did not answer"));
            return TStartResult::Alone;
        }
        QThread::msleep(50);
    }
}

void TOneInstance::TakeConnections()
{
    for (int taken = 0; taken < AcceptBatch && d->Listener.IsOpen(); ++taken) {
        TFileDescriptor connection(
            ::accept4(d->Listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!connection.IsOpen()) {
            const int error = errno;
            if (error == EINTR)
                continue;
            if (error == EAGAIN || error == EWOULDBLOCK)
                return;
            if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM) {
                // The connection waits in the queue; the listener rests a moment rather than spin.
                if (!d->Starved)
                    d->Log(QStringLiteral("Single instance: cannot take a connection: %1; trying again")
                               .arg(SystemError(error)));
                d->Starved = true;
                d->ListenerNotifier->setEnabled(false);
                QTimer::singleShot(StarvedRetryMs, this, [this] {
                    if (d->ListenerNotifier)
                        d->ListenerNotifier->setEnabled(true);
                });
                return;
            }
            // That one connection failed (its peer gave up, for instance); the listener goes on.
            d->Log(QStringLiteral("Single instance: a connection failed: %1").arg(SystemError(error)));
            continue;
        }
        d->Starved = false;
        if (d->Connections.size() >= d->Options.MaxConnections) {
            // Closed at once: a flood of connections holds no more than MaxConnections descriptors.
            if (d->Refused++ == 0)
                d->Log(QStringLiteral("Single instance: %1 connections are waiting; refusing more")
                           .arg(d->Connections.size()));
            continue;
        }
        Accept(connection.Release());
    }
}

void TOneInstance::Accept(int descriptor)
{
    auto *connection = new TConnection(TFileDescriptor(descriptor), this);
    d->Connections << connection;
    const long long uid = PeerUid(descriptor);
    if (uid != static_cast<long long>(geteuid())) {
        Drop(connection, QStringLiteral("peer of user %1").arg(uid));
        return;
    }
    connect(&connection->Timer, &QTimer::timeout, this, [this, connection] {
        if (!connection->Descriptor.IsOpen())
            return;
        QStringList parameters;
        QString reason;
        Drop(connection, ParseMessage(connection->Received, d->Options.MaxMessageBytes, parameters, reason) ==
                                 TMessageParse::Complete
                             ? QStringLiteral("no end after the message")
                             : QStringLiteral("incomplete message"));
    });
    connect(&connection->Notifier, &QSocketNotifier::activated, this,
            [this, connection] { Read(connection); });
    connection->Timer.start(d->Options.TimeoutMs);
}

void TOneInstance::Read(TConnection *connection)
{
    if (!connection->Descriptor.IsOpen())
        return;
    const int fd = connection->Descriptor.Get();
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            Drop(connection, QStringLiteral("read error: ") + SystemError(errno));
            return;
        }
        QStringList parameters;
        QString reason;
        if (n > 0) {
            // Never more than one message and a byte beyond it is kept: the parse refuses it then.
            connection->Received.append(buffer, n);
            if (ParseMessage(connection->Received, d->Options.MaxMessageBytes, parameters, reason) ==
                TMessageParse::Invalid) {
                Drop(connection, reason);
                return;
            }
            continue;
        }
        // The peer ended its sending: what it sent is all there is.
        switch (ParseMessage(connection->Received, d->Options.MaxMessageBytes, parameters, reason)) {
        case TMessageParse::Invalid:
            Drop(connection, reason);
            return;
        case TMessageParse::Incomplete:
            Drop(connection, connection->Received.isEmpty()
                                 ? QStringLiteral("closed without a message")
                                 : QStringLiteral("closed before the message was complete"));
            return;
        case TMessageParse::Complete:
            break;
        }
        // A peer that is gone misses the confirmation; the message stands all the same.
        (void)::send(fd, &Ack, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        Forget(connection);
        // Handled from the event loop, once this connection's work is over.
        QMetaObject::invokeMethod(
            this, [this, parameters] { emit InstanceStarted(parameters); }, Qt::QueuedConnection);
        return;
    }
}

void TOneInstance::Drop(TConnection *connection, const QString &reason)
{
    d->Log(QStringLiteral("Single instance: hand-over dropped: ") + reason);
    Forget(connection);
}

void TOneInstance::Forget(TConnection *connection)
{
    d->Connections.removeOne(connection);
    connection->Close();
    if (d->Refused > 0) {
        d->Log(QStringLiteral("Single instance: %1 connections were refused while others waited")
                   .arg(d->Refused));
        d->Refused = 0;
    }
}

} // namespace vtl
