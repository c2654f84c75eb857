/*
 * Lets one instance per folder and name run as the primary and passes later command lines to it.
 * Start tries a lock file: the process that gets it listens on a local socket, and the others send
 * their parameters with HandOver and wait for a confirming byte. On the primary's side Accept
 * checks the sender's user, gathers the bytes, lets ParseMessage judge them, confirms and emits
 * InstanceStarted. The lock is taken before the socket path is touched and given up after the
 * server is gone. A start that can neither listen nor hand over goes on as Alone.
 */
#include "editor/aOneInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

namespace vtl {

namespace {

const QByteArray Magic = QByteArrayLiteral("VTLH");
// Four magic bytes, then the body length as four big-endian bytes. EncodeParameters and
// ParseMessage must agree on this layout.
constexpr int HeaderBytes = 8;
constexpr char Ack = 0x06;

// The user id of the process at the other end of a connected local socket; -1 when unknown.
long long PeerUid(qintptr descriptor)
{
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    // The kernel supplies these credentials, so they do not depend on what the peer sends. A real
    // user id is never negative in a long long, so -1 matches none.
    if (descriptor < 0 ||
        getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof(credentials))
        return -1;
    return credentials.uid;
}

enum class TParse
{
    Incomplete,
    Complete,
    Invalid,
};

// Reads one message from the bytes received so far; why it is invalid goes to reason.
TParse ParseMessage(const QByteArray &data, int maxBytes, QStringList &parameters, QString &reason)
{
    // Compares only what has arrived: "VT" may still become a message, while "VX" is refused at
    // once.
    if (!Magic.startsWith(data.left(Magic.size()))) {
        reason = QStringLiteral("not a hand-over message");
        return TParse::Invalid;
    }
    if (data.size() < HeaderBytes)
        return TParse::Incomplete;
    const quint32 length = qFromBigEndian<quint32>(data.constData() + Magic.size());
    // Checked before the body is waited for, so an oversized announcement ends the hand-over
    // early.
    if (length > static_cast<quint32>(maxBytes)) {
        reason = QStringLiteral("message of %1 bytes is too large").arg(length);
        return TParse::Invalid;
    }
    const qsizetype total = HeaderBytes + static_cast<qsizetype>(length);
    if (data.size() < total)
        return TParse::Incomplete;
    if (data.size() > total) {
        reason = QStringLiteral("bytes after the message");
        return TParse::Invalid;
    }
    const QByteArray body = data.mid(HeaderBytes);
    // Every parameter ends with a NUL character.
    if (!body.isEmpty() && !body.endsWith('\0')) {
        reason = QStringLiteral("unterminated parameter");
        return TParse::Invalid;
    }
    // Stateless makes an incomplete sequence an error instead of keeping it for a next call. The
    // decoding happens when the result becomes a QString, so hasError() is asked only after that.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(body);
    if (decoder.hasError()) {
        reason = QStringLiteral("parameters are not UTF-8");
        return TParse::Invalid;
    }
    // The body "a", NUL, "b", NUL splits into "a", "b" and an empty tail, which is removed. An
    // empty body splits into the tail alone and gives an empty list.
    parameters = text.split(QChar(0));
    parameters.removeLast(); // after the last terminator
    return TParse::Complete;
}

} // namespace

struct TOneInstance::TPrivate
{
    TOneInstanceOptions Options;
    // Also set after a start that did not get the lock, so IsListening goes by Server instead.
    std::unique_ptr<QLockFile> Lock;
    std::unique_ptr<QLocalServer> Server;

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
}

TOneInstance::~TOneInstance()
{
    Stop();
}

void TOneInstance::Stop()
{
    // The server goes first so that its socket file is gone before the lock is given up. Connections
    // taken but not yet confirmed are closed with it: their senders see no confirmation.
    d->Server.reset();
    d->Lock.reset();
}

// Looks at the second entry only: a list with one entry gives false, and "/auto" matches in any
// case.
bool TOneInstance::OneInstance2CheckInstances(const QStringList &parameters)
{
    return parameters.size() >= 2 &&
           parameters.at(1).compare(QStringLiteral("/AUTO"), Qt::CaseInsensitive) == 0;
}

QString TOneInstance::DefaultFolder()
{
    // The runtime folder belongs to one user, so different users get separate locks and sockets.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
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
    return d->Server && d->Server->isListening();
}

// Each parameter ends with its own NUL, so an empty one survives: "a" and "" give a body of three
// bytes.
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

bool TOneInstance::HandOver(const QStringList &parameters)
{
    const QByteArray message = EncodeParameters(parameters);
    // The receiver applies its MaxMessageBytes to the body as well, so the header is left out of
    // the count.
    if (message.size() - HeaderBytes > d->Options.MaxMessageBytes) {
        d->Log(QStringLiteral("Single instance: the command line is too long to hand over"));
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(ServerPath());
    // One deadline covers connecting, writing and the confirmation; each wait gets only the time
    // left.
    const QDeadlineTimer deadline(d->Options.TimeoutMs);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
        return false;
    socket.write(message);
    // One wait may send only part of a long message.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return false;
    }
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
        // Does not wait: between attempts the loop tries to hand over instead, and takes the lock
        // itself if its owner has ended.
        if (d->Lock->tryLock(0)) {
            // Ours alone now: a socket file still there was left by an owner that died.
            QLocalServer::removeServer(path);
            d->Server = std::make_unique<QLocalServer>();
            // Limits the socket to this user and has to be set before listen().
            d->Server->setSocketOptions(QLocalServer::UserAccessOption);
            QLocalServer *server = d->Server.get();
            connect(server, &QLocalServer::newConnection, this, [this, server] {
                while (QLocalSocket *socket = server->nextPendingConnection())
                    Accept(socket);
            });
            if (d->Server->listen(path))
                return TStartResult::Primary;
            d->Log(QStringLiteral("Single instance: cannot listen on %1: %2")
                       .arg(path, d->Server->errorString()));
            d->Server.reset();
            // Given back so that a later start can try to become the primary.
            d->Lock->unlock();
            return TStartResult::Alone;
        }
        // Any error but "held by another", such as a folder that cannot be written, would not pass
        // by trying again.
        if (d->Lock->error() != QLockFile::LockFailedError) {
            d->Log(QStringLiteral("Single instance: cannot make the lock file %1").arg(LockPath()));
            return TStartResult::Alone;
        }
        // Another instance holds the lock; it may still be on its way to listening.
        if (HandOver(parameters))
            return TStartResult::HandedOver;
        // Tested after a hand-over attempt, so at least one is made. An attempt begun just before
        // the end still has its own full timeout, so Start may take about twice TimeoutMs.
        if (deadline.hasExpired()) {
            d->Log(QStringLiteral("Single instance: the running instance did not answer"));
            return TStartResult::Alone;
        }
        // Gives the lock's owner time to start listening; without the pause, connections refused
        // at once would make the loop spin.
        QThread::msleep(50);
    }
}

void TOneInstance::Accept(QLocalSocket *socket)
{
    // The socket is a child of the server and can be destroyed with it before a handler runs, so
    // the handlers test this pointer first.
    QPointer<QLocalSocket> guard(socket);
    auto drop = [this, guard](const QString &reason) {
        d->Log(QStringLiteral("Single instance: hand-over dropped: ") + reason);
        if (guard) {
            // Disconnected first, because abort() can emit disconnected, whose handler would drop
            // the socket a second time.
            guard->disconnect(this);
            guard->abort();
            guard->deleteLater();
        }
    };
    const long long uid = PeerUid(socket->socketDescriptor());
    if (uid != static_cast<long long>(geteuid())) {
        drop(QStringLiteral("peer of user %1").arg(uid));
        return;
    }

    // Not restarted when bytes arrive, so the limit covers the whole message and a slow sender
    // cannot stretch it.
    auto *timer = new QTimer(socket);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [drop] { drop(QStringLiteral("incomplete message")); });
    timer->start(d->Options.TimeoutMs);

    // Shared because the handlers outlive this call. With MaxMessageBytes at 100 the buffer holds
    // at most 109 bytes: header, body and one more that reveals an excess.
    auto received = std::make_shared<QByteArray>();
    auto done = std::make_shared<bool>(false);
    connect(socket, &QLocalSocket::readyRead, this, [this, guard, timer, received, done, drop] {
        if (!guard || *done)
            return;
        // Never more than one message's worth is kept.
        received->append(guard->read(HeaderBytes + static_cast<qint64>(d->Options.MaxMessageBytes) + 1 -
                                     received->size()));
        QStringList parameters;
        QString reason;
        switch (ParseMessage(*received, d->Options.MaxMessageBytes, parameters, reason)) {
        case TParse::Incomplete:
            if (guard->bytesAvailable() > 0)
                drop(QStringLiteral("message too large"));
            return;
        case TParse::Invalid:
            drop(reason);
            return;
        case TParse::Complete:
            if (guard->bytesAvailable() > 0) {
                drop(QStringLiteral("bytes after the message"));
                return;
            }
            break;
        }
        *done = true;
        // With *done set, the disconnected handler below stays silent when this socket closes.
        timer->stop();
        guard->write(&Ack, 1);
        guard->flush();
        guard->disconnectFromServer();
        guard->deleteLater();
        // Handled from the event loop, once this socket's work is over.
        QMetaObject::invokeMethod(
            this, [this, parameters] { emit InstanceStarted(parameters); }, Qt::QueuedConnection);
    });
    // A sender that hangs up early is dropped here without waiting for the timer.
    connect(socket, &QLocalSocket::disconnected, this, [guard, done, drop, received] {
        if (*done || !guard)
            return;
        drop(received->isEmpty() ? QStringLiteral("closed without a message")
                                 : QStringLiteral("closed before the message was complete"));
    });
}

} // namespace vtl
