/*
 * Hands mail, web pages and help pages to the desktop's own programs. Everything that starts a
 * program or opens a URL goes through DesktopLauncher(), so one replaced launcher redirects it
 * all. Mail takes two routes: SendMail runs a mail command with attachments, while the slideshow's
 * mail link opens a mailto: URL; both check the address first. SendMail reports failure through
 * its error text, and the functions called from the window show a message themselves.
 */
#include "editor/MailAndHelp.h"
#include "utility/WebBrowser.h"

#include "editor/MainSession.h"
#include "model/Globals.h"
#include "platform/Dialogs.h"
#include "platform/ProgramTexts.h"
#include "platform/Registry.h"
#include "utility/FileRoutine.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace vtl {

namespace {

TDesktopLauncher PlainLauncher;
// Not owned: while it is set, the object must stay alive. Setting it to null brings PlainLauncher
// back.
TDesktopLauncher *InstalledLauncher = nullptr;

constexpr int MaxMailAddressLength = 254;

} // namespace

// When set, it replaces the search for xdg-email and is given the same options, so the program
// must understand them.
QString MailClientProgram;

bool TDesktopLauncher::Run(const QString &program, const QStringList &arguments, QString &error)
{
    // Two failures are told apart: a program that never started, and one that ended with a nonzero
    // status, for example "xdg-email ended with exit status 3". On success the error text is left
    // as it was.
    const TProcessResult run = RunProcess(program, arguments);
    if (!run.Started) {
        error = run.Error.isEmpty() ? program + QStringLiteral(" could not be started") : run.Error;
        return false;
    }
    if (run.ExitCode != 0) {
        error = QStringLiteral("%1 ended with exit status %2").arg(program).arg(run.ExitCode);
        return false;
    }
    return true;
}

bool TDesktopLauncher::StartDetached(const QString &program, const QStringList &arguments)
{
    // True says only that the program was started; how it ends is not known here.
    return QProcess::startDetached(program, arguments);
}

bool TDesktopLauncher::OpenUrl(const QUrl &url)
{
    // Other schemes, and a URL with none, are turned down before the desktop sees them.
    static const QStringList allowed{QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https"),
                                     QStringLiteral("mailto")};
    if (!url.isValid() || !allowed.contains(url.scheme().toLower()))
        return false;
    return QDesktopServices::openUrl(url);
}

bool TDesktopLauncher::HasWebBrowser()
{
    return WebBrowserAvailable();
}

TDesktopLauncher &DesktopLauncher()
{
    return InstalledLauncher ? *InstalledLauncher : PlainLauncher;
}

void SetDesktopLauncher(TDesktopLauncher *launcher)
{
    InstalledLauncher = launcher;
}

// ---- Addresses ----

bool IsPlainMailAddress(const QString &address)
{
    // The first character cannot be "-" or ".", so an address never looks like an option. The
    // domain needs at least two parts, and no part may begin or end with a hyphen. The pattern
    // would let two dots in a row pass before the "@", which is why they are tested separately
    // below.
    static const QRegularExpression plain(
        QStringLiteral("^[A-Za-z0-9_+][A-Za-z0-9._+-]*@[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?"
                       "(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)+$"));
    return address.size() <= MaxMailAddressLength && plain.match(address).hasMatch() &&
           !address.contains(QStringLiteral(".."));
}

QUrl MakeMailtoUrl(const QString &address, const QString &subject, const QString &body)
{
    // Callers recognize a refused address by the empty URL.
    if (!IsPlainMailAddress(address))
        return {};
    // Everything reserved except "@" is escaped, so text cannot start a new field: the subject "A
    // & B" becomes "subject=A%20%26%20B".
    QByteArray text = "mailto:" + QUrl::toPercentEncoding(address, "@");
    QByteArrayList query;
    if (!subject.isEmpty())
        query << "subject=" + QUrl::toPercentEncoding(subject);
    if (!body.isEmpty())
        query << "body=" + QUrl::toPercentEncoding(body);
    if (!query.isEmpty())
        text += '?' + query.join('&');
    // The text is already escaped, so it is parsed as encoded; treating it as plain text could
    // escape the percent signs again.
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

// ---- Mail ----

bool SendMail(const TMailMessage &mail, QString &error)
{
    // Clears what an earlier call may have left, so that text in error after a failure belongs to
    // this message.
    error.clear();
    // Without an address the composer opens without a recipient and the user picks one there.
    if (!mail.RecipientAddress.isEmpty() && !IsPlainMailAddress(mail.RecipientAddress)) {
        error = QStringLiteral("The address, %1, is not a valid e-mail address").arg(mail.RecipientAddress);
        return false;
    }
    QString program = MailClientProgram;
    if (program.isEmpty()) {
        program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
        if (program.isEmpty()) {
            error = QStringLiteral("xdg-email was not found");
            return false;
        }
    }
    // The subject option is passed even when the subject is empty, unlike the body.
    QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"), mail.Subject};
    if (!mail.Body.isEmpty())
        arguments << QStringLiteral("--body") << mail.Body;
    // Absolute names keep the attachments independent of the folder the mail program works in.
    for (const QString &file : mail.Attachments)
        arguments << QStringLiteral("--attach") << QFileInfo(file).absoluteFilePath();
    // The recipient as a checked mailto: URL, so that it can never be read as an option; the subject
    // and body travel in the options above.
    if (!mail.RecipientAddress.isEmpty())
        arguments << MakeMailtoUrl(mail.RecipientAddress, QString()).toString(QUrl::FullyEncoded);
    return DesktopLauncher().Run(program, arguments, error);
}

QString GetSupportMailAddress()
{
    TRegistry reg(KEY_READ);
    if (reg.OpenKeyReadOnly(VtlRegistryKey)) {
        // A missing key, an empty value and a malformed address all lead to the default below.
        const QString stored = reg.ReadString(QStringLiteral("SupportEmailAddress")).trimmed();
        if (IsPlainMailAddress(stored))
            return stored;
    }
    return DefaultSupportMailAddress;
}

QStringList GetDebugAttachments(TLoggingSettings &settings, const QString &projectFile)
{
    const QString mainLog = GetLogFileName(settings, 0);
    QString burnLog = GetLogFileName(settings, 2);
    // Log 1 stands in for log 2 when log 2 has exactly the size of the main log. Only the sizes
    // are compared, not the contents; if either file is missing, log 2 stays the candidate.
    if (SafeFileExists(burnLog) && SafeFileExists(mainLog) &&
        QFileInfo(burnLog).size() == QFileInfo(mainLog).size())
        burnLog = GetLogFileName(settings, 1);
    const QStringList candidates{mainLog,
                                 burnLog,
                                 GetLogFileName(settings, 6),
                                 GetLogFileName(settings, 3),
                                 projectFile,
                                 GetLogFileName(settings, 4),
                                 GetLogFileName(settings, 5),
                                 GetLogFileName(settings, 7)};
    QStringList attachments;
    // Keeps the order of the candidates and drops those without a name or a file, such as the
    // project file of a project never saved.
    for (const QString &file : candidates)
        if (!file.isEmpty() && SafeFileExists(file))
            attachments << file;
    return attachments;
}

void imgEmailLinkClick(TMainSession &session)
{
    const QString address = AppSettings().ViewerDefaults.ButtonSendEmailTo.trimmed();
    if (address.isEmpty())
        return;
    // The slideshow's title becomes the subject of the mail.
    const QUrl url = MakeMailtoUrl(address, session.Files().GetSlideshowTitle());
    if (url.isEmpty()) {
        session.AddToSlideshowLog(QStringLiteral("imgEmailLinkClick"),
                                  QStringLiteral("Refused address: ") + address);
        session.View().Ask(
            QStringLiteral("The e-mail address of this slideshow, %1, is not valid.").arg(address),
            TMsgDlgType::mtWarning, mbOK);
        return;
    }
    if (!DesktopLauncher().OpenUrl(url))
        session.View().Ask(
            MailErrorText(QStringLiteral("No program on this computer opened the mail address %1 "
                                         "(the desktop's mail program is not set up).")
                              .arg(address)),
            TMsgDlgType::mtError, mbOK);
}

void imgWebPageLinkClick(TMainSession &session)
{
    const QString page = AppSettings().ViewerDefaults.ButtonWebPageTo.trimmed();
    if (page.isEmpty())
        return;
    // fromUserInput supplies a scheme when the setting has none, so a bare host name still opens.
    // The result must also pass the scheme list in OpenUrl.
    const QUrl url = QUrl::fromUserInput(page);
    if (!url.isValid() || !DesktopLauncher().OpenUrl(url))
        session.View().Ask(QStringLiteral("No program on this computer opened the web page %1.").arg(page),
                           TMsgDlgType::mtError, mbOK);
}

void EmailDebugFiles(TMainSession &session)
{
    TMailMessage mail;
    mail.Subject = QStringLiteral("DVD Vantelo Technical Support");
    mail.RecipientAddress = GetSupportMailAddress();
    mail.Attachments = GetDebugAttachments(AppSettings().LoggingSettings, session.Files().ProjectFileName());
    QString error;
    // Success is silent; a failure is both logged and shown.
    if (!SendMail(mail, error)) {
        session.AddToSlideshowLog(QStringLiteral("EmailDebugFiles"), error);
        session.View().Ask(MailErrorText(error), TMsgDlgType::mtError, mbOK);
    }
}

// ---- Help ----

QString GetHelpFile()
{
    return TSessionFolders::GetProgramFolder() + QStringLiteral("Help/index.htm");
}

void ShowHelpTopic(const QString &topic, TQuestionHost &questions)
{
    const QString file = GetHelpFile();
    if (!SafeFileExists(file)) {
        questions.Ask(QStringLiteral("The help file, ") + file +
                          QStringLiteral(", cannot be found.  Please reinstall ") + ProgramTitle() +
                          QStringLiteral("."),
                      TMsgDlgType::mtWarning, mbOK);
        return;
    }
    // A topic is a page of the help folder, never a path elsewhere, with an optional "#" anchor.
    QString page = file;
    // "burn.htm#speed" splits into the page "burn.htm" and the anchor "speed". fileName() drops
    // any folders, so "../x/burn.htm" also means "burn.htm" beside the index page.
    const qsizetype hash = topic.indexOf(u'#');
    const QString name = QFileInfo(hash < 0 ? topic : topic.left(hash)).fileName();
    QUrl url = QUrl::fromLocalFile(file);
    // A topic without a page name, or whose page does not exist, opens the index page without an
    // anchor. That includes "#speed" alone.
    if (!name.isEmpty()) {
        const QString topicFile = QFileInfo(file).absolutePath() + u'/' + name;
        if (SafeFileExists(topicFile)) {
            page = topicFile;
            url = QUrl::fromLocalFile(page);
            // The length test keeps a topic ending in "#" from setting an empty anchor.
            if (hash >= 0 && hash + 1 < topic.size())
                url.setFragment(topic.mid(hash + 1));
        }
    }
    // Asked only after the page is settled, so the message can name the page the user could open
    // by hand.
    if (!DesktopLauncher().HasWebBrowser()) {
        questions.Ask(NoWebBrowserText(QStringLiteral("the help page ") + page), TMsgDlgType::mtWarning,
                      mbOK);
        return;
    }
    if (!DesktopLauncher().OpenUrl(url))
        questions.Ask(QStringLiteral("The help file, ") + page + QStringLiteral(", cannot be opened."),
                      TMsgDlgType::mtWarning, mbOK);
}

} // namespace vtl
