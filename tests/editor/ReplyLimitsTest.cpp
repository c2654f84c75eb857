// Replies of servers are bounded in bytes and in the time of the whole transfer: an endless reply and a
// reply that drips a byte now and then, from a server on 127.0.0.1, end the update check and the map's
// tile fetch with a failure instead of growing without end or never finishing.
#include "editor/SlippyMap.h"
#include "editor/UpdateCheck.h"

#include "TestSupport.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace vtl {
namespace {

enum class TReplyKind
{
    Endless, // a body without end, as fast as it goes
    Drip,    // one byte every DripMs, never finished
};

// Answers every GET with the chosen kind of endless reply.
class THostileServer : public QObject
{
public:
    explicit THostileServer(TReplyKind kind, int dripMs = 200)
        : FKind(kind)
        , FDripMs(dripMs)
    {
        EXPECT_TRUE(FServer.listen(QHostAddress::LocalHost));
        connect(&FServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = FServer.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
        });
    }
    QString Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(FServer.serverPort()); }

private:
    void Answer(QTcpSocket *socket)
    {
        if (!socket->readAll().contains("\r\n\r\n") || socket->property("answered").toBool())
            return;
        socket->setProperty("answered", true);
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n");
        auto *timer = new QTimer(socket);
        const QByteArray chunk = FKind == TReplyKind::Endless ? QByteArray(64 * 1024, 'x') : QByteArray("x");
        connect(timer, &QTimer::timeout, socket, [socket, chunk] {
            if (socket->state() != QAbstractSocket::ConnectedState)
                return;
            // Endless: keep the socket's buffer filled, but not beyond what the peer takes.
            if (socket->bytesToWrite() < 1024 * 1024)
                socket->write(chunk);
        });
        connect(socket, &QTcpSocket::disconnected, timer, &QTimer::stop);
        timer->start(FKind == TReplyKind::Endless ? 0 : FDripMs);
    }

    TReplyKind FKind;
    int FDripMs;
    QTcpServer FServer;
};

TUpdateReply RunUpdateRequest(const QString &address, int timeoutMs, qint64 &elapsedMs)
{
    TUpdateRequest request;
    TUpdateReply result;
    bool done = false;
    QObject::connect(&request, &TUpdateRequest::Finished, [&](const TUpdateReply &reply) {
        result = reply;
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    request.Start(QUrl(address + QStringLiteral("/cgi-bin/checkforupdates.asp")), timeoutMs);
    EXPECT_TRUE(test::WaitFor([&] { return done; }, 20000)) << "the request does not end";
    elapsedMs = clock.elapsed();
    return result;
}

// An endless reply stops at the byte cap; a byte every 200 ms never trips the inactivity timeout, and
// the whole transfer's time ends it.
TEST(ReplyLimitsTest, AnEndlessOrDrippingUpdateReplyEndsWithAFailure)
{
    struct Case
    {
        TReplyKind Kind;
        int TimeoutMs;
        const char *Error;
        qint64 AtLeastMs;
    };
    for (const Case &c :
         {Case{TReplyKind::Endless, 15000, "larger than", 0}, Case{TReplyKind::Drip, 1500, "within", 1400}}) {
        SCOPED_TRACE(c.Error);
        THostileServer server(c.Kind);
        qint64 elapsed = 0;
        const TUpdateReply reply = RunUpdateRequest(server.Address(), c.TimeoutMs, elapsed);
        EXPECT_EQ(reply.Outcome, TUpdateOutcome::Failed);
        EXPECT_TRUE(reply.Error.contains(QLatin1String(c.Error))) << reply.Error.toStdString();
        EXPECT_GE(elapsed, c.AtLeastMs);
        EXPECT_TRUE(reply.Text.isEmpty());
    }
}

TEST(ReplyLimitsTest, AnEndlessTileStopsAtItsByteCapAndTheTileFails)
{
    SetMapLoopbackHttpAllowed(true);
    THostileServer server(TReplyKind::Endless);
    QTemporaryDir cache;
    TSlippyMap map(server.Address() + QStringLiteral("/{z}/{x}/{y}.png"), cache.path());
    map.SetViewSize(QSize(200, 200));
    map.SetZoom(0);
    (void)map.Render({});
    EXPECT_TRUE(map.Busy());
    EXPECT_TRUE(test::WaitFor([&] { return !map.Busy(); }, 20000)) << "the map stays busy";
    // The failed tile is not asked again, and the map draws without it.
    (void)map.Render({});
    EXPECT_FALSE(map.Busy());
    SetMapLoopbackHttpAllowed(false);
}

} // namespace
} // namespace vtl
