/*
 * Caps the size and the duration of a network reply through its signals and a timer. Whichever
 * limit is passed first goes through Stop, which writes the reason into a property of the reply
 * and aborts it; ReplyLimitError reads that property later.
 */
#include "editor/ReplyLimits.h"

#include <QNetworkReply>
#include <QTimer>

namespace vtl {

namespace {

const char *const LimitProperty = "vtlReplyLimitError";

void Stop(QNetworkReply *reply, const QString &why)
{
    if (reply->isFinished() || !reply->property(LimitProperty).toString().isEmpty())
        return;
    // The reason is stored before the abort, because abort emits finished and a handler may ask
    // for it at once.
    reply->setProperty(LimitProperty, why);
    reply->abort();
}

} // namespace

void LimitReply(QNetworkReply *reply, const TReplyLimits &limits)
{
    const QString tooLarge = QStringLiteral("The reply of %1 is larger than %2 KB")
                                 .arg(reply->url().host())
                                 .arg(limits.MaxBytes >> 10);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, limits, tooLarge](qint64 received, qint64 total) {
                         // An unknown total arrives as -1, so then only the received bytes count.
                         if (received > limits.MaxBytes || total > limits.MaxBytes)
                             Stop(reply, tooLarge);
                     });
    // The bytes waiting to be read count as well: the reply is stopped a chunk past the cap at most.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, limits, tooLarge] {
        if (reply->bytesAvailable() > limits.MaxBytes)
            Stop(reply, tooLarge);
    });
    // The reply owns the timer, and arriving data never restarts it.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, limits] {
        Stop(reply, QStringLiteral("%1 did not send its reply within %2 seconds")
                        .arg(reply->url().host())
                        .arg(limits.TotalMs / 1000.0));
    });
    timer->start(limits.TotalMs);
}

QString ReplyLimitError(const QNetworkReply *reply)
{
    return reply ? reply->property(LimitProperty).toString() : QString();
}

} // namespace vtl
