// The update check against an HTTP server on 127.0.0.1 with canned replies: the schedule on a fixed
// day, errors, offline, cancel, and a reply page whose script and remote picture stay inert.
#include "DialogTestSupport.h"

#include "dialogs/UpdateCheckDialog.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"

#include <QComboBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

namespace vtl::test {
namespace {

// Registry key that the tests here read and write. The fixture deletes it before each test. The
// plain UpdateSchedule tests have no such cleanup, so the one that uses the key writes both of its
// values for each case.
const QString Key = QStringLiteral("SOFTWARE\\Morvik\\UpdateCheckTest");
// The fixed day makes the stored dates predictable: 7 days on is 2026-03-17 and 30 days on is
// 2026-04-09.
const QDate Today(2026, 3, 10);

// Answers every GET with the canned body (or a server error, or nothing at all).
class TCannedServer : public QObject
{
public:
    QByteArray Body = "Thanks";
    int Status = 200;
    // When set, a request is recorded but gets no reply and its connection stays open, so a check
    // stays pending until it is cancelled.
    bool Silent = false;
    // Request targets with their query strings, in order of arrival. A target is added before
    // Silent is looked at, so a test can wait for a request that is never answered.
    QStringList Paths;

    TCannedServer()
    {
        // Without a port argument the system picks a free one, so the URL is known only at run
        // time and comes from Address().
        EXPECT_TRUE(FServer.listen(QHostAddress::LocalHost));
        connect(&FServer, &QTcpServer::newConnection, this, [this] {
            // Several connections may be waiting by the time the slot runs, so the loop takes them
            // until none is left.
            while (QTcpSocket *socket = FServer.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Answer(socket); });
            }
        });
    }
    QString Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(FServer.serverPort()); }

private:
    void Answer(QTcpSocket *socket)
    {
        const QByteArray request = socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        // The second word of the request line is the target: "GET /a?b=1 HTTP/1.1" gives "/a?b=1".
        // value(1) gives an empty entry instead of failing when there is no second word.
        Paths << QString::fromLatin1(request.split(' ').value(1));
        if (Silent)
            return;
        const QByteArray reason = Status == 200 ? "OK" : "Internal Server Error";
        socket->write(
            "HTTP/1.1 " + QByteArray::number(Status) + " " + reason + "\r\nContent-Type: text/html\r\n" +
            "Content-Length: " + QByteArray::number(Body.size()) + "\r\nConnection: close\r\n\r\n" + Body);
        // Qt sends the bytes still waiting to be written before it closes the connection, so the
        // reply is not cut short.
        socket->disconnectFromHost();
    }
    QTcpServer FServer;
};

// Gives an empty string when the key cannot be opened, so a test can compare with QString() for
// "nothing stored".
QString Stored(const QString &name)
{
    TRegistry reg(KEY_READ);
    return reg.OpenKeyReadOnly(Key) ? reg.ReadString(name) : QString();
}

void Store(const QString &name, const QString &value)
{
    TRegistry reg;
    // A failed ASSERT leaves only Store, not the calling test, and it needs a function that
    // returns void.
    ASSERT_TRUE(reg.OpenKey(Key, true));
    reg.WriteString(name, value);
}

class UpdateCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        {
            // The block ends this registry object before Store opens the key again with its own.
            TRegistry reg;
            reg.DeleteKey(Key);
        }
        // Points the check at the canned server. Run hands the checker only the key, so the
        // address has to be stored there before a run.
        Store(QStringLiteral("UpdateCheckAddress"), Server.Address());
        // The hooks replace the clock, the connection test and the update window. Online and
        // ChosenFrequency are read when a hook is called, so a test may set them after SetUp.
        Hooks.Today = [] { return Today; };
        Hooks.IsOnline = [this] { return Online; };
        Hooks.ShowUpdate = [this](const QString &reply, int frequency) {
            Shown << reply;
            // A negative ChosenFrequency stands for a user who leaves the offered frequency as it
            // is.
            return ChosenFrequency < 0 ? frequency : ChosenFrequency;
        };
    }
    // Runs one check to its end; false when it did not start.
    bool Run(bool manual, TUpdateOutcome *outcome = nullptr)
    {
        TUpdateChecker checker(nullptr, Hooks);
        bool done = false;
        // Connected before the check starts, so a Done sent during CheckForUpdates is not missed.
        QObject::connect(&checker, &TUpdateChecker::Done, [&](TUpdateOutcome o) {
            done = true;
            if (outcome)
                *outcome = o;
        });
        if (!checker.CheckForUpdates(QStringLiteral("KVX"), Key, manual))
            return false;
        // The server lives in this same thread and can answer only while events are processed.
        // After a timeout Run still returns true, with a recorded failure and the caller's outcome
        // unchanged.
        EXPECT_TRUE(WaitFor([&] { return done; })) << "the check does not end";
        return true;
    }

    TCannedServer Server;
    TUpdateCheckHooks Hooks;
    bool Online = true;
    int ChosenFrequency = -1;
    QStringList Shown;
    QStringList Messages;
    // Declared after Messages, so it is destroyed first and never writes to a list that is gone.
    // Answering mrOk keeps a message from waiting for a user.
    TScopedMessageHandler Boxes{[this](const TMessageRequest &r) {
        Messages << r.Text;
        return mrOk;
    }};
};

TEST(UpdateSchedule, DueOnAFixedDay)
{
    // A check is due on its date and after it, not before. Frequency 0 switches it off even with a
    // past date, while an unreadable frequency or a date in another notation counts as due.
    const struct
    {
        QString Next;
        QString Frequency;
        bool Due;
    } cases[] = {
        {"2026-03-10", "7", true},  {"2026-03-09", "30", true}, {"2026-03-11", "7", false},
        {"2026-03-01", "0", false}, {"2026-03-01", "x", true},  {"10/03/2026", "7", true},
    };
    for (const auto &c : cases) {
        {
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey(Key, true));
            reg.WriteString(QStringLiteral("NextUpdateCheckDate"), c.Next);
            reg.WriteString(QStringLiteral("UpdateCheckFrequency"), c.Frequency);
        }
        EXPECT_EQ(AutomaticCheckDue(ReadUpdateSchedule(Key, Today), Today), c.Due) << c.Next.toStdString();
    }
}

TEST(UpdateSchedule, ReplyNumbers)
{
    // Digits are read right after the marker, with a blank allowed between, and end at the first
    // other character: "12a34" gives 12. A 9 behind letters is not picked up, and no digits give
    // 0.
    const struct
    {
        QString Reply;
        int Number;
    } cases[] = {{"DESIGN_WIDTH:640", 640},
                 {"x DESIGN_WIDTH: 640 y", 640},
                 {"DESIGN_WIDTH:abcdefghijk9", 0},
                 {"DESIGN_WIDTH:12a34", 12},
                 {"nothing", 0},
                 {"DESIGN_WIDTH:", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(ReadReplyNumber(c.Reply, QStringLiteral("DESIGN_WIDTH:")), c.Number)
            << c.Reply.toStdString();
}

// The page size a reply asks for sizes the window, up to a bound: the largest number a reply can carry
// neither overflows the window's size nor makes it larger than the bound.
TEST(UpdateSchedule, ReplyPageSizeSizesTheWindowWithinBounds)
{
    const struct
    {
        QString Reply;
        // The window is 16 wider and 55 higher than the page: 640 by 480 gives 656 by 535. An
        // expected height of 0 means the window keeps the height it had, as for 9999999999, which
        // does not fit an int.
        QSize Window;
    } cases[] = {
        {"DESIGN_WIDTH:640 DESIGN_HEIGHT:480", {656, 535}},
        {"DESIGN_WIDTH:2147483647 DESIGN_HEIGHT:2147483647", {4096 + 16, 4096 + 8 + 47}},
        {"DESIGN_WIDTH:4097 DESIGN_HEIGHT:9999999999", {4096 + 16, 0}},
    };
    for (const auto &c : cases) {
        // A new dialog for each case, so that its size before the call is the initial one and not
        // what the last case left.
        TdlgQCheckForUpdates dialog;
        const QSize before = dialog.size();
        dialog.SetContentSize(ReadReplyNumber(c.Reply, QStringLiteral("DESIGN_WIDTH:")),
                              ReadReplyNumber(c.Reply, QStringLiteral("DESIGN_HEIGHT:")));
        const QSize expected(c.Window.width(), c.Window.height() > 0 ? c.Window.height() : before.height());
        EXPECT_EQ(dialog.size(), expected) << c.Reply.toStdString();
    }
}

TEST(UpdateSchedule, QueryValuesEncodedAndIdentityOnlyWhenAllowed)
{
    // The values hold characters with a meaning of their own in a URL (&, =, +, #, a blank), so an
    // unencoded one would split or cut the query.
    TUpdateIdentity identity{QStringLiteral("a&b=c d+e@x.org"), QStringLiteral("id#1"), false};
    QUrl url = UpdateCheckUrl(QStringLiteral("https://example.org"), QStringLiteral("KVX"), true, identity);
    EXPECT_EQ(url.path(), QStringLiteral("/cgi-bin/checkforupdates.asp"));
    QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("email"), QString());
    EXPECT_EQ(query.queryItemValue("usr"), QString());
    // queryItemValue gives an empty string for a missing item as well as for an empty one. This
    // line shows that email stays in the query, without a value.
    EXPECT_TRUE(url.toString(QUrl::FullyEncoded).endsWith("&email="));
    identity.SendIdentity = true;
    url = UpdateCheckUrl(QStringLiteral("https://example.org"), QStringLiteral("KVX"), false, identity);
    query = QUrlQuery(url);
    EXPECT_EQ(query.queryItemValue("email", QUrl::FullyDecoded), identity.Email);
    EXPECT_EQ(query.queryItemValue("usr", QUrl::FullyDecoded), identity.UserId);
    // The third argument of UpdateCheckUrl is true for an automatic check, the opposite sense of
    // the manual flag of CheckForUpdates: false gives auto=0.
    EXPECT_EQ(query.queryItemValue("auto"), QStringLiteral("0"));
    EXPECT_EQ(query.queryItems().size(), 7);
    EXPECT_FALSE(IsAllowedUpdateAddress(QUrl("http://example.org/x")));
    EXPECT_TRUE(IsAllowedUpdateAddress(QUrl("http://127.0.0.1:8080/x")));
    EXPECT_TRUE(IsAllowedUpdateAddress(QUrl("https://example.org/x")));
}

TEST_F(UpdateCheckTest, FirstRunStoresADateAndAsksNothing)
{
    // With no date stored, the automatic check only sets one a week ahead, 2026-03-10 plus 7 days,
    // and does not start.
    EXPECT_FALSE(Run(false));
    EXPECT_EQ(Stored("NextUpdateCheckDate"), QStringLiteral("2026-03-17"));
    EXPECT_TRUE(Server.Paths.isEmpty());
}

TEST_F(UpdateCheckTest, ManualCheckWithoutUpdate)
{
    // Frequency 0 stops automatic checks only; the manual one below still runs.
    Store("UpdateCheckFrequency", "0");
    TUpdateOutcome outcome{};
    ASSERT_TRUE(Run(true, &outcome));
    EXPECT_EQ(outcome, TUpdateOutcome::NoUpdate);
    EXPECT_EQ(Messages, QStringList{"There are no updates available.  You are using the latest version."});
    ASSERT_EQ(Server.Paths.size(), 1);
    EXPECT_TRUE(Server.Paths.first().startsWith("/cgi-bin/checkforupdates.asp?vmajor="));
    EXPECT_TRUE(Server.Paths.first().contains("&auto=0&"));
    // The next date is today plus the frequency, here plus 0 days. It is therefore already
    // reached, and only the frequency holds back the automatic check that follows.
    EXPECT_EQ(Stored("NextUpdateCheckDate"), QStringLiteral("2026-03-10"));
    EXPECT_EQ(Stored("UpdateCheckFrequency"), QStringLiteral("0"));
    // Checks switched off: the automatic one does not run.
    EXPECT_FALSE(Run(false));
    EXPECT_EQ(Server.Paths.size(), 1);
}

TEST_F(UpdateCheckTest, ErrorLeavesTheSchedule)
{
    // A past date makes the automatic check further down due. It must survive both failures, so
    // that the check is due again next time.
    Store("NextUpdateCheckDate", "2026-03-01");
    Store("UpdateCheckFrequency", "7");
    Server.Status = 500;
    TUpdateOutcome outcome{};
    ASSERT_TRUE(Run(true, &outcome));
    EXPECT_EQ(outcome, TUpdateOutcome::Failed);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages.first().startsWith("An error was encountered checking for updates: \r\n\r\n"));
    EXPECT_EQ(Stored("NextUpdateCheckDate"), QStringLiteral("2026-03-01"));
    // The automatic check stays silent.
    Messages.clear();
    ASSERT_TRUE(Run(false, &outcome));
    EXPECT_EQ(outcome, TUpdateOutcome::Failed);
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_EQ(Stored("NextUpdateCheckDate"), QStringLiteral("2026-03-01"));
}

TEST_F(UpdateCheckTest, ServerErrorReplyOnAManualCheck)
{
    // The HTTP status stays 200 here; the text of the body alone makes this an error.
    Server.Body = "ERROR_ENCOUNTERED";
    ASSERT_TRUE(Run(true));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages.first().endsWith("Unexpected result"));
}

TEST_F(UpdateCheckTest, OfflineWritesNothing)
{
    // The date is past, so being offline is the only thing that keeps this check from starting.
    Store("NextUpdateCheckDate", "2026-03-01");
    Online = false;
    EXPECT_FALSE(Run(false));
    EXPECT_TRUE(Server.Paths.isEmpty());
    EXPECT_EQ(Stored("NextUpdateCheckDate"), QStringLiteral("2026-03-01"));
    EXPECT_EQ(Stored("UpdateCheckFrequency"), QString());
}

TEST_F(UpdateCheckTest, CancelWritesNothing)
{
    Store("NextUpdateCheckDate", "2026-03-01");
    Server.Silent = true;
    // Run would block until the end of the check, and the test has to reach the progress window
    // while it is under way, so it drives the checker itself.
    TUpdateChecker checker(nullptr, Hooks);
    // Starts with a value other than the expected one, so Cancelled can only have come from Done.
    TUpdateOutcome outcome = TUpdateOutcome::NoUpdate;
    bool done = false;
    QObject::connect(&checker, &TUpdateChecker::Done, [&](TUpdateOutcome o) {
        outcome = o;
        done = true;
    });
    ASSERT_TRUE(checker.CheckForUpdates(QStringLiteral("KVX"), Key, true));
    ASSERT_NE(checker.Progress(), nullptr);
    // Waits until the request has reached the server, so the click interrupts a running request
    // and not one still to be sent.
    ASSERT_TRUE(WaitFor([&] { return !Server.Paths.isEmpty(); }));
    auto *cancel = checker.Progress()->findChild<QPushButton *>();
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return done; })) << "the check does not end";
    EXPECT_EQ(outcome, TUpdateOutcome::Cancelled);
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_EQ(Stored("NextUpdateCheckDate"), QStringLiteral("2026-03-01"));
}

TEST_F(UpdateCheckTest, UpdatePageWithScriptAndRemotePicture)
{
    Store("NextUpdateCheckDate", "2026-03-01");
    Server.Body = "<html><body><script>document.write('RAN')</script><p>UPDATE_AVAILABLE DESIGN_WIDTH:640 "
                  "DESIGN_HEIGHT: 480</p><img src=\"" +
                  Server.Address().toUtf8() +
                  "/remote.png\"><a href=\"file:///etc/passwd\">x</a></body></html>";
    QString html;
    // Replaces the hook from SetUp and must be set before Run. The number it returns is the
    // frequency to be stored.
    Hooks.ShowUpdate = [&](const QString &reply, int) {
        html = reply;
        TdlgQCheckForUpdates dialog;
        QList<QUrl> opened;
        // Collects the links the dialog agrees to open instead of handing them to a browser.
        dialog.OpenLink = [&](const QUrl &url) { opened << url; };
        dialog.SetContentSize(ReadReplyNumber(reply, "DESIGN_WIDTH:"),
                              ReadReplyNumber(reply, "DESIGN_HEIGHT:"));
        dialog.SetPage(reply);
        dialog.show();
        EXPECT_EQ(dialog.size(), QSize(656, 535));
        EXPECT_FALSE(dialog.webCheckForUpdates->toPlainText().contains("RAN"));
        EXPECT_TRUE(dialog.webCheckForUpdates->toPlainText().contains("UPDATE_AVAILABLE"));
        const QUrl remote(Server.Address() + "/remote.png");
        EXPECT_TRUE(dialog.webCheckForUpdates->Refused.contains(remote));
        for (const QUrl &url : dialog.webCheckForUpdates->Refused)
            EXPECT_EQ(url, remote);
        // Emitting the signal stands in for a click on a link. Of the two, only the https address
        // may reach OpenLink.
        emit dialog.webCheckForUpdates->anchorClicked(QUrl("file:///etc/passwd"));
        emit dialog.webCheckForUpdates->anchorClicked(QUrl("https://example.org/new"));
        EXPECT_EQ(opened, QList<QUrl>{QUrl("https://example.org/new")});
        // The second entry of the box is 30 days, which leads to the stored 30 and to 2026-04-09
        // below.
        dialog.cmbCheckFrequency->setCurrentIndex(1);
        return dialog.GetCheckFrequency();
    };
    TUpdateOutcome outcome{};
    ASSERT_TRUE(Run(false, &outcome));
    EXPECT_EQ(outcome, TUpdateOutcome::UpdateAvailable);
    // Shows that the hook ran; without this, its expectations could be skipped unnoticed.
    EXPECT_FALSE(html.isEmpty());
    EXPECT_TRUE(RunUntil([&] { return !Server.Paths.isEmpty(); })) << "the picture was not fetched";
    // The one path is the check's own request. The picture has the same server's address, so
    // fetching it would add a second.
    EXPECT_EQ(Server.Paths.size(), 1);
    EXPECT_EQ(Stored("NextUpdateCheckDate"), QStringLiteral("2026-04-09"));
    EXPECT_EQ(Stored("UpdateCheckFrequency"), QStringLiteral("30"));
}

} // namespace
} // namespace vtl::test
