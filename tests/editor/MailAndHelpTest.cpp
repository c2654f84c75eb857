// Mail and help: the viewer's mail link with a hostile address, the support mail's attachments and
// arguments, and the help topics.
#include "RecordingLauncher.h"
#include "SessionTestSupport.h"

#include "editor/MailAndHelp.h"
#include "utility/FileRoutine.h"
#include "utility/WebBrowser.h"

#include <QDir>
#include <QFile>
#include <QUrlQuery>

namespace vtl::test {
namespace {

// Some tests change MailClientProgram and the log file name, which live outside the session.
// TearDown clears both, so no test starts with the mail program or log folder of the one before.
class MailAndHelpTest : public OneSessionTest
{
protected:
    void TearDown() override
    {
        MailClientProgram.clear();
        AppSettings().LoggingSettings.LogFileName.clear();
        OneSessionTest::TearDown();
    }
};

// Feeds addresses that are more than one plain address to both the check and the URL builder, then
// shows how a plain address and an awkward subject are encoded.
TEST_F(MailAndHelpTest, HostileAddressesNeverReachAMailtoUrl)
{
    // The rows cover added query parts, line breaks both raw and percent-encoded, second
    // recipients, display names and schemes, leading dashes, and malformed names or domains. The
    // last two are the null string and an address of 262 characters, 250 for the name and 12 for
    // the rest.
    const QString hostile[] = {
        QStringLiteral("fan@example.org?cc=other@example.net"),
        QStringLiteral("fan@example.org&attach=/home/user/.ssh/id_rsa"),
        QStringLiteral("fan@example.org?body=hello"),
        QStringLiteral("fan@example.org\r\nBcc: spy@example.net"),
        QStringLiteral("fan@example.org%0ABcc:spy@example.net"),
        QStringLiteral("fan@example.org,spy@example.net"),
        QStringLiteral("fan@example.org;spy@example.net"),
        QStringLiteral("Fan <fan@example.org>"),
        QStringLiteral("mailto:fan@example.org"),
        QStringLiteral("--attach=/etc/passwd@example.org"),
        QStringLiteral("-fan@example.org"),
        QStringLiteral("fan @example.org"),
        QStringLiteral("fan@example"),
        QStringLiteral("fan@@example.org"),
        QStringLiteral("fan..x@example.org"),
        QStringLiteral("\"fan\"@example.org"),
        QStringLiteral("fan@exa_mple.org"),
        QStringLiteral("file:///etc/passwd"),
        QString(),
        QString(250, u'a') + QStringLiteral("@example.org"),
    };
    for (const QString &address : hostile) {
        EXPECT_FALSE(IsPlainMailAddress(address)) << address.toStdString();
        // The builder must refuse by itself and return an empty URL, so a caller that doesn't ask
        // IsPlainMailAddress first still gets nothing to open.
        EXPECT_TRUE(MakeMailtoUrl(address, QStringLiteral("Trip")).isEmpty()) << address.toStdString();
    }

    // A plain address goes into the URL's path alone; the subject is one encoded query value.
    const QUrl url = MakeMailtoUrl(QStringLiteral("viewer.fan+1@example.org"),
                                   QStringLiteral("Trip & Tour?cc=spy@example.net\r\nBcc: x"));
    // Stops the test here on failure, since the checks below all read parts of this URL.
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("viewer.fan+1@example.org"));
    const QUrlQuery query(url);
    // One item proves that the & and the ?cc= inside the subject started no parameter of their
    // own.
    ASSERT_EQ(query.queryItems().size(), 1);
    // FullyDecoded is needed to compare with the original text: the default decoding of QUrlQuery
    // leaves some characters, such as the line break, in their percent form.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Trip & Tour?cc=spy@example.net\r\nBcc: x"));
    const QByteArray encoded = url.toEncoded();
    // The line break has to travel percent-encoded; a raw one in the URL could begin a new mail
    // header.
    EXPECT_FALSE(encoded.contains('\n'));
    EXPECT_FALSE(encoded.contains("&cc"));
    // With an empty subject the query is left off altogether, so there is no trailing ?subject=.
    EXPECT_EQ(MakeMailtoUrl(QStringLiteral("a@example.org"), QString()).toEncoded(),
              QByteArray("mailto:a@example.org"));
    // The third argument becomes the body. Its & is written as %26, which keeps B&C one value and
    // stops C from becoming a parameter.
    EXPECT_EQ(MakeMailtoUrl(QStringLiteral("a@example.org"), QStringLiteral("S"), QStringLiteral("B&C"))
                  .toEncoded(),
              QByteArray("mailto:a@example.org?subject=S&body=B%26C"));
}

// Clicks the viewer's link three times, with a refused, an empty and a padded address, and counts
// what reached the launcher after each.
TEST_F(MailAndHelpTest, TheViewerMailLinkOpensACheckedAddressOnly)
{
    RecordingLauncher launcher;
    // The project title becomes the mail's subject, with its space written as %20 in the URL
    // checked at the end.
    session->Project().Title = QStringLiteral("Our Summer");

    AppSettings().ViewerDefaults.ButtonSendEmailTo = QStringLiteral("fan@example.org?attach=/etc/passwd");
    {
        // Lives only for this click, the one expected to show a message, so the count can't pick
        // up anything from the later clicks.
        ScriptedMessages messages;
        imgEmailLinkClick(*session);
        EXPECT_EQ(messages.Count(QStringLiteral("is not valid")), 1);
    }
    EXPECT_TRUE(launcher.Opened.isEmpty());
    EXPECT_TRUE(launcher.Runs.isEmpty());

    // An empty address means there is no one to write to: nothing is opened.
    AppSettings().ViewerDefaults.ButtonSendEmailTo.clear();
    imgEmailLinkClick(*session);
    EXPECT_TRUE(launcher.Opened.isEmpty());

    // Blanks around the address are trimmed before it is checked. A blank inside it is still
    // refused, as the list in the test above shows.
    AppSettings().ViewerDefaults.ButtonSendEmailTo = QStringLiteral(" fan@example.org ");
    imgEmailLinkClick(*session);
    // A size of one also shows that the two earlier clicks added nothing, and it must hold before
    // first() may be called.
    ASSERT_EQ(launcher.Opened.size(), 1);
    EXPECT_EQ(launcher.Opened.first().toEncoded(), QByteArray("mailto:fan@example.org?subject=Our%20Summer"));
}

// First checks which files GetDebugAttachments picks and in what order, then that EmailDebugFiles
// passes the same files on to the mail program, and last what happens when that program fails.
TEST_F(MailAndHelpTest, SupportMailAttachesTheLogsInOrderAsArguments)
{
    RecordingLauncher launcher;
    // Set to a fixed path so that the expected command line doesn't depend on which mail program
    // the machine has.
    MailClientProgram = QStringLiteral("/usr/bin/xdg-email");
    AppSettings().LoggingSettings.LogFileName = path(QStringLiteral("logs/VanteloLog.txt"));
    // The semicolon, blanks and tilde would change the meaning of a shell command. The name has to
    // come through whole, as a single argument.
    const QString project = Touch(QStringLiteral("shows/Trip; rm -rf ~.vtl"));
    session->Files().SetProjectFileName(project);

    // Everything present; the burn log differs from the main log.
    const QString main = Touch(QStringLiteral("logs/VanteloLog.txt"), "main log");
    // The path isn't kept because the first list must not contain it: the burn log has 4 bytes and
    // the main log 8, so the burn log is the one attached.
    Touch(QStringLiteral("logs/VanteloLog_Old.txt"), "old");
    const QString burn = Touch(QStringLiteral("logs/VanteloLog_Burn.txt"), "burn");
    const QString mcl = Touch(QStringLiteral("logs/MclLog.txt"));
    const QString sb = Touch(QStringLiteral("logs/SBDebugLog.txt"));
    const QString missing = Touch(QStringLiteral("logs/MissingFiles.txt"));
    const QString slideshow = Touch(QStringLiteral("logs/SlideshowLog.txt"));
    const QString convert = Touch(QStringLiteral("logs/VideoConvert.txt"));
    EXPECT_EQ(GetDebugAttachments(AppSettings().LoggingSettings, project),
              (QStringList{main, burn, mcl, sb, project, missing, slideshow, convert}));

    // A burn log of the main log's size gives way to the old log; absent files and no project are left out.
    writeAll(burn, "main-log");
    // Both logs now have 8 bytes but differ in their fifth character. The old log still replaces
    // the burn log, which shows that sizes are compared and not contents.
    writeAll(main, "main log");
    QFile::remove(mcl);
    QFile::remove(convert);
    const QString old = path(QStringLiteral("logs/VanteloLog_Old.txt"));
    EXPECT_EQ(GetDebugAttachments(AppSettings().LoggingSettings, QString()),
              (QStringList{main, old, sb, missing, slideshow}));
    // A project name whose file doesn't exist gives the same list as no project at all.
    EXPECT_EQ(GetDebugAttachments(AppSettings().LoggingSettings, path(QStringLiteral("gone.vtl"))),
              (QStringList{main, old, sb, missing, slideshow}));

    // The mail: every part an argument of its own, the recipient a checked mailto: URL.
    EmailDebugFiles(*session);
    // All attachments go out in one mail, so there is exactly one run however many files there
    // are.
    ASSERT_EQ(launcher.Runs.size(), 1);
    // Each file follows its own --attach, in the order of the list above, with the project between
    // the SBDebugLog and MissingFiles entries. The recipient comes last.
    const QStringList expected{QStringLiteral("/usr/bin/xdg-email"),
                               QStringLiteral("--utf8"),
                               QStringLiteral("--subject"),
                               QStringLiteral("DVD Vantelo Technical Support"),
                               QStringLiteral("--attach"),
                               main,
                               QStringLiteral("--attach"),
                               old,
                               QStringLiteral("--attach"),
                               sb,
                               QStringLiteral("--attach"),
                               project,
                               QStringLiteral("--attach"),
                               missing,
                               QStringLiteral("--attach"),
                               slideshow,
                               QStringLiteral("mailto:") + DefaultSupportMailAddress};
    EXPECT_EQ(launcher.Runs.first(), expected);

    // A failing mail program is told.
    launcher.Succeed = false;
    // Created after the successful mail, so it counts only what the failing one says.
    ScriptedMessages messages;
    EmailDebugFiles(*session);
    EXPECT_EQ(messages.Count(QStringLiteral("Error Sending Mail!")), 1);
    // The box says why.
    EXPECT_EQ(messages.Count(QStringLiteral("mail program failed")), 1);
}

// Reads the address three times: without a setting, with a plain one, and with one that is no
// plain address.
TEST_F(MailAndHelpTest, SupportAddressIsASetting)
{
    EXPECT_EQ(GetSupportMailAddress(), DefaultSupportMailAddress);
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(VtlRegistryKey, true));
        reg.WriteString(QStringLiteral("SupportEmailAddress"), QStringLiteral("help@example.net"));
    }
    // The new value counts at the next call, so the address is read again each time and not kept
    // from the first call.
    EXPECT_EQ(GetSupportMailAddress(), QStringLiteral("help@example.net"));
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(VtlRegistryKey, true));
        reg.WriteString(QStringLiteral("SupportEmailAddress"), QStringLiteral("help@example.net?cc=x@y.z"));
    }
    // A stored address with a query is dropped whole in favour of the default; it is not cut down
    // to the part before the question mark.
    EXPECT_EQ(GetSupportMailAddress(), DefaultSupportMailAddress);
}

// Starts without a help file, then adds the index and one topic, and last takes the web browser
// away.
TEST_F(MailAndHelpTest, HelpTopicsOpenInTheDefaultViewer)
{
    RecordingLauncher launcher;
    {
        ScriptedMessages messages;
        ShowHelpTopic(QStringLiteral("index4.htm"), MessageBoxHost());
        // Comparing the whole list also proves that just one message was shown.
        EXPECT_EQ(messages.Texts,
                  QStringList{QStringLiteral("The help file, ") + GetHelpFile() +
                              QStringLiteral(", cannot be found.  Please reinstall DVD Vantelo.")});
    }
    EXPECT_TRUE(launcher.Opened.isEmpty());

    const QString index = Touch(QStringLiteral("program/Help/index.htm"));
    const QString topic = Touch(QStringLiteral("program/Help/index4.htm"));
    // This file sits two folders above Help, exactly where ../../secret.htm leads. As it exists,
    // opening the index in its place must be due to where it lies and not to a missing file.
    Touch(QStringLiteral("secret.htm"));
    ShowHelpTopic(QStringLiteral("index4.htm"), MessageBoxHost());
    ShowHelpTopic(QString(), MessageBoxHost());
    ShowHelpTopic(QStringLiteral("missing.htm"), MessageBoxHost());
    ShowHelpTopic(QStringLiteral("../../secret.htm"), MessageBoxHost());
    ShowHelpTopic(QStringLiteral("index4.htm#Keyboard_Shortcuts"), MessageBoxHost());
    // Each of the five calls opens one page, so the positions below follow the order of the calls.
    // No topic, an unknown topic and a topic outside the help folder all end at the index.
    ASSERT_EQ(launcher.Opened.size(), 5);
    EXPECT_EQ(launcher.Opened[0], QUrl::fromLocalFile(topic));
    EXPECT_EQ(launcher.Opened[1], QUrl::fromLocalFile(index));
    EXPECT_EQ(launcher.Opened[2], QUrl::fromLocalFile(index));
    EXPECT_EQ(launcher.Opened[3], QUrl::fromLocalFile(index));
    QUrl anchored = QUrl::fromLocalFile(topic);
    // Set separately because fromLocalFile would take a # as part of the file name and not as the
    // start of an anchor.
    anchored.setFragment(QStringLiteral("Keyboard_Shortcuts"));
    EXPECT_EQ(launcher.Opened[4], anchored);

    // Without a web browser the user is told which page could not be shown, and nothing is started.
    launcher.Browser = false;
    ScriptedMessages messages;
    ShowHelpTopic(QStringLiteral("index4.htm"), MessageBoxHost());
    EXPECT_EQ(launcher.Opened.size(), 5);
    ASSERT_EQ(messages.Texts.size(), 1);
    EXPECT_TRUE(messages.Texts[0].startsWith(
        QStringLiteral("No web browser could be found to show the help page ") + topic));
}

// Adds and removes stub programs in an otherwise empty folder and asks again after each step. The
// checks are EXPECTs, so a failing one still lets the test reach the lines that restore the
// environment.
TEST_F(MailAndHelpTest, WebBrowserIsFoundThroughTheBrowserVariableOrTheOpener)
{
    // A search path of our own: nothing but the programs the case puts there.
    const QByteArray searchPath = qgetenv("PATH"), browser = qgetenv("BROWSER");
    const QString bin = path(QStringLiteral("bin"));
    QDir().mkpath(bin);
    // Writes a script that prints nothing and ends with success. The execute permission has to be
    // added, as a file just written has none by default.
    const auto program = [&](const QString &name) {
        const QString file = Touch(QStringLiteral("bin/") + name, "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    qputenv("PATH", bin.toLocal8Bit());
    qunsetenv("BROWSER");
    EXPECT_FALSE(WebBrowserAvailable()) << "an empty search path";
    program(QStringLiteral("xdg-open"));
    program(QStringLiteral("xdg-mime")); // answers nothing: no program for web pages
    EXPECT_FALSE(WebBrowserAvailable()) << "an opener without a browser";
    program(QStringLiteral("firefox-esr"));
    // A known browser on the search path together with xdg-open is enough, although xdg-mime still
    // names none.
    EXPECT_TRUE(WebBrowserAvailable());
    QFile::remove(bin + QStringLiteral("/xdg-open"));
    EXPECT_FALSE(WebBrowserAvailable()) << "a browser without the opener";
    qputenv("BROWSER", "firefox-esr");
    EXPECT_TRUE(WebBrowserAvailable()) << "the browser the user named";
    // The environment belongs to the whole process, so the tests that follow would otherwise
    // search the stub folder too.
    qputenv("PATH", searchPath);
    // qgetenv gives a null array for a variable that wasn't set. Unsetting it again differs from
    // setting it to an empty text, so the two cases are kept apart.
    if (browser.isNull())
        qunsetenv("BROWSER");
    else
        qputenv("BROWSER", browser);
}

} // namespace
} // namespace vtl::test
