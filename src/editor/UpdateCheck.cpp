/*
 * Decides when an update check is due, builds its request and turns the server's page into an
 * outcome. The schedule lives as two string values under a registry key the caller names:
 * ReadUpdateSchedule loads it, AutomaticCheckDue tests it and WriteUpdateSchedule moves it
 * forward. TUpdateRequest sends a URL only after IsAllowedUpdateAddress has passed it. A request
 * that was sent ends in ReplyFinished whether it succeeds, fails or is cancelled, and the result
 * leaves through the Finished signal.
 */
#include "editor/UpdateCheck.h"

#include "editor/ReplyLimits.h"

#include "platform/Registry.h"
#include "platform/SysUtils.h"
#include "utility/Routine.h"
#include "utility/SystemRoutine.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

namespace vtl {

namespace {

const QString NextDateValue = QStringLiteral("NextUpdateCheckDate");
const QString FrequencyValue = QStringLiteral("UpdateCheckFrequency");
const QString DefaultUpdateServer = QStringLiteral("https://www.morvik.com");

// Tries ISO form on the first ten characters, so a time part after the date is ignored, then the
// looser date parser. Empty or unreadable text gives an invalid date, which ReadUpdateSchedule
// takes as "no date stored".
QDate ParseStoredDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    QDate date = QDate::fromString(t.left(10), Qt::ISODate);
    if (date.isValid())
        return date;
    TDateTime value = 0;
    if (TryStrToDateTimeAnyForm(t, value) && value > 0)
        date = DateTimeToQDateTime(value).date();
    return date;
}

} // namespace

// Day counts other than 0 and 30 map to Weekly, so 14 does too. AutomaticCheckDue works on the raw
// number instead.
TCheckFrequency CheckFrequencyOfDays(int days)
{
    return days == 30  ? TCheckFrequency::Monthly
           : days == 0 ? TCheckFrequency::Never
                       : TCheckFrequency::Weekly;
}

TUpdateSchedule ReadUpdateSchedule(const QString &key, const QDate &today)
{
    TUpdateSchedule schedule;
    TRegistry reg(KEY_READ);
    if (!reg.OpenKeyReadOnly(key)) {
        // Nothing is stored here. Tomorrow is later than today, so AutomaticCheckDue says no for
        // this run.
        schedule.Next = today.addDays(1);
        return schedule;
    }
    schedule.Next = ParseStoredDate(reg.ReadString(NextDateValue));
    bool ok = false;
    const int frequency = reg.ReadString(FrequencyValue).trimmed().toInt(&ok);
    // Text that is not a number counts as weekly, but a stored "0" parses and keeps checks off.
    schedule.FrequencyDays = ok ? frequency : 7;
    reg.CloseKey();
    if (!schedule.Next.isValid()) {
        // Seven days are used whatever the stored frequency is. A second TRegistry does the
        // writing because reg was opened for reading only.
        schedule.Next = today.addDays(7);
        try {
            TRegistry writer;
            if (writer.OpenKey(key, true))
                writer.WriteString(NextDateValue, schedule.Next.toString(Qt::ISODate));
        } catch (const std::exception &) {
            // The first-use date is a convenience; the next run tries again.
        }
    }
    return schedule;
}

void WriteUpdateSchedule(const QString &key, const QDate &today, int frequencyDays, bool doubleInterval)
{
    TRegistry reg;
    if (!reg.OpenKey(key, true))
        return;
    // Widened before the multiplication so that doubling a large int cannot overflow. A frequency
    // of 30 with doubleInterval gives today + 60 days.
    const QDate next = today.addDays(static_cast<qint64>(frequencyDays) * (doubleInterval ? 2 : 1));
    reg.WriteString(NextDateValue, next.toString(Qt::ISODate));
    // The plain frequency is stored, so doubling delays one check and not those after it.
    reg.WriteString(FrequencyValue, QString::number(frequencyDays));
}

bool AutomaticCheckDue(const TUpdateSchedule &schedule, const QDate &today)
{
    return schedule.FrequencyDays != 0 && schedule.Next <= today;
}

QUrl UpdateCheckUrl(const QString &base, const QString &edition, bool automatic,
                    const TUpdateIdentity &identity)
{
    QString major;
    QString minor;
    GetAppVersionParts(major, minor);
    QUrl url(base + QStringLiteral("/cgi-bin/checkforupdates.asp"));
    QUrlQuery query;
    const auto add = [&query](const char *key, const QString &value) {
        // An empty value still goes out as "key=".
        query.addQueryItem(QString::fromLatin1(key), URLEncode(value) + QLatin1String(""));
    };
    add("vmajor", major);
    add("vminor", minor);
    add("win", GetWindowsVersionName());
    add("sw", edition);
    // Without consent the "usr" and "email" keys stay in the query and only their values are
    // blank.
    add("usr", identity.SendIdentity ? identity.UserId : QString());
    add("auto", automatic ? QStringLiteral("1") : QStringLiteral("0"));
    add("email", identity.SendIdentity ? identity.Email : QString());
    url.setQuery(query);
    return url;
}

QString UpdateServerAddress(const QString &key)
{
    TRegistry reg(KEY_READ);
    if (reg.OpenKeyReadOnly(key)) {
        QString address = reg.ReadString(QStringLiteral("UpdateCheckAddress")).trimmed();
        // UpdateCheckUrl appends a path that starts with a slash. An address made only of slashes
        // ends up empty and falls back to the default server.
        while (address.endsWith(QLatin1Char('/')))
            address.chop(1);
        if (!address.isEmpty())
            return address;
    }
    return DefaultUpdateServer;
}

bool IsAllowedUpdateAddress(const QUrl &url)
{
    if (!url.isValid())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && QHostAddress(url.host()).isLoopback();
}

// With the tag "size=", the reply "size= 42 KB" skips the space, collects "42" and stops at the
// next space. Ten digits can exceed an int; the conversion then fails and gives 0.
int ReadReplyNumber(const QString &reply, const QString &tag)
{
    const qsizetype at = reply.indexOf(tag);
    if (at < 0)
        return 0;
    QString digits;
    for (qsizetype i = at + tag.size(); i < reply.size() && i < at + tag.size() + 10; ++i) {
        // isDigit also accepts digits of other scripts, hence the ASCII test.
        if (reply.at(i).isDigit() && reply.at(i).unicode() < 128)
            digits += reply.at(i);
        else if (!digits.isEmpty())
            break;
    }
    bool ok = false;
    const int value = digits.toInt(&ok);
    return ok ? value : 0;
}

TUpdateRequest::TUpdateRequest(QObject *parent)
    : QObject(parent)
    , FNetwork(new QNetworkAccessManager(this))
{}

TUpdateRequest::~TUpdateRequest()
{
    if (FReply)
        FReply->abort();
}

void TUpdateRequest::Start(const QUrl &url, int timeoutMs)
{
    FCancelled = false;
    if (!IsAllowedUpdateAddress(url)) {
        const TUpdateReply reply{
            TUpdateOutcome::Failed, {}, QStringLiteral("The update address must use HTTPS")};
        // Queued so that a refused address, like a sent request, reports after Start has returned.
        QMetaObject::invokeMethod(
            this, [this, reply] { emit Finished(reply); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    // An HTTPS request is not redirected down to plain HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    FReply = FNetwork->get(request);
    LimitReply(FReply, {MaxUpdateReplyBytes, timeoutMs});
    connect(FReply, &QNetworkReply::finished, this, &TUpdateRequest::ReplyFinished);
}

void TUpdateRequest::Cancel()
{
    // Set before abort(), which can run ReplyFinished at once; that method reads the flag to tell
    // a cancel from a failure.
    FCancelled = true;
    if (FReply)
        FReply->abort();
}

void TUpdateRequest::ReplyFinished()
{
    QNetworkReply *reply = FReply;
    // Cleared before Finished is emitted, so Running() is false in the receiver and it may call
    // Start again.
    FReply = nullptr;
    if (!reply)
        return;
    // The reply is still emitting its signal here, so it cannot be deleted directly.
    reply->deleteLater();
    TUpdateReply result;
    if (FCancelled) {
        result.Outcome = TUpdateOutcome::Cancelled;
    } else if (reply->error() != QNetworkReply::NoError) {
        result.Outcome = TUpdateOutcome::Failed;
        // A limit that was hit explains more than the reply's own error text, so it is asked
        // first.
        result.Error = ReplyLimitError(reply);
        if (result.Error.isEmpty())
            result.Error = reply->errorString();
    } else {
        QByteArray body = reply->read(MaxUpdateReplyBytes);
        if (const qsizetype zero = body.indexOf('\0'); zero >= 0)
            body.truncate(zero);
        result.Text = QString::fromUtf8(body);
        // UPDATE_AVAILABLE wins when both words occur; a page with neither counts as NoUpdate.
        result.Outcome =
            result.Text.contains(QLatin1String("UPDATE_AVAILABLE"))    ? TUpdateOutcome::UpdateAvailable
            : result.Text.contains(QLatin1String("ERROR_ENCOUNTERED")) ? TUpdateOutcome::ServerError
                                                                       : TUpdateOutcome::NoUpdate;
    }
    emit Finished(result);
}

} // namespace vtl
