// The update check without its windows: the schedule kept in the registry, the request to the maker's
// update server (asynchronous, cancellable, HTTPS with Qt's certificate checks) and the reading of its
// reply.
#pragma once

#include <QDate>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;

namespace vtl {

// Days between automatic checks.
enum class TCheckFrequency
{
    Never = 0,
    Weekly = 7,
    Monthly = 30,
};
[[nodiscard]] TCheckFrequency CheckFrequencyOfDays(int days);

struct TUpdateSchedule
{
    QDate Next;
    int FrequencyDays = 7;
};
// Reads "NextUpdateCheckDate" (ISO 8601; older local forms are read too) and "UpdateCheckFrequency"
// under key. A key without a date gets today + 7 days stored, so the first run does not ask.
[[nodiscard]] TUpdateSchedule ReadUpdateSchedule(const QString &key, const QDate &today);
// Stores the next date after a completed check: today + frequency days (twice that with doubleInterval).
void WriteUpdateSchedule(const QString &key, const QDate &today, int frequencyDays,
                         bool doubleInterval = false);
// An automatic check runs when checks are on and the next date has come.
[[nodiscard]] bool AutomaticCheckDue(const TUpdateSchedule &schedule, const QDate &today);

// Who asks: the e-mail address and identifier go out only when the user agreed to send them.
struct TUpdateIdentity
{
    QString Email;
    QString UserId;
    bool SendIdentity = false;
};
// The request address: base + "/cgi-bin/checkforupdates.asp" with every query value encoded.
[[nodiscard]] QUrl UpdateCheckUrl(const QString &base, const QString &edition, bool automatic,
                                  const TUpdateIdentity &identity);
// The update server: the registry value "UpdateCheckAddress" under key, else the maker's server.
[[nodiscard]] QString UpdateServerAddress(const QString &key);
// Only HTTPS, or plain HTTP to this machine.
[[nodiscard]] bool IsAllowedUpdateAddress(const QUrl &url);

// The number after a tag in the reply: up to 10 characters looked at, non-digits before the first
// digit skipped; 0 when none.
[[nodiscard]] int ReadReplyNumber(const QString &reply, const QString &tag);

enum class TUpdateOutcome
{
    NoUpdate,
    UpdateAvailable,
    ServerError, // the reply says ERROR_ENCOUNTERED
    Failed,      // the request failed
    Cancelled,
};

struct TUpdateReply
{
    TUpdateOutcome Outcome = TUpdateOutcome::NoUpdate;
    QString Text;  // the reply body
    QString Error; // why the request failed
};

// The largest reply read: the server answers with a short page.
constexpr qint64 MaxUpdateReplyBytes = qint64(1) << 20;

// One request; Finished comes once, also after Cancel.
class TUpdateRequest : public QObject
{
    Q_OBJECT

public:
    explicit TUpdateRequest(QObject *parent = nullptr);
    ~TUpdateRequest() override;

    // Starts the request; timeoutMs bounds the whole transfer, MaxUpdateReplyBytes the reply.
    void Start(const QUrl &url, int timeoutMs);
    void Cancel();
    [[nodiscard]] bool Running() const { return FReply != nullptr; }

signals:
    void Finished(const vtl::TUpdateReply &reply);

private:
    void ReplyFinished();

    QNetworkAccessManager *FNetwork = nullptr;
    QPointer<QNetworkReply> FReply;
    bool FCancelled = false;
};

} // namespace vtl
