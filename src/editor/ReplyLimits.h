// Limits on a reply from a server: the bytes of its body and the time of the whole transfer. Qt's
// transfer timeout only watches for inactivity, so an endless reply or one that drips a byte now and
// then would otherwise grow without end or never finish.
#pragma once

#include <QString>
#include <QtGlobal>

class QNetworkReply;

namespace vtl {

struct TReplyLimits
{
    qint64 MaxBytes = qint64(1) << 20;
    int TotalMs = 30000;
};

// Watches the reply: when its body passes MaxBytes (or announces more) or the transfer lasts longer
// than TotalMs, the reply is aborted and finishes with an error; ReplyLimitError then says why.
void LimitReply(QNetworkReply *reply, const TReplyLimits &limits);
// Why a watched reply was stopped; empty when no limit stopped it.
[[nodiscard]] QString ReplyLimitError(const QNetworkReply *reply);

} // namespace vtl
