// Mail and help from the main window: the viewer's "send e-mail" link, the technical support mail
// with the program's logs attached, and the help topics. Mail goes to the desktop's mail program
// (xdg-email with an argument list, or a checked mailto: address opened by the desktop); help pages
// open in the default viewer. Every start goes through TDesktopLauncher, which tests replace.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace vtl {

class TMainSession;
class TQuestionHost;
struct TLoggingSettings;

// Starts outside programs and opens addresses; never through a shell.
class TDesktopLauncher
{
public:
    virtual ~TDesktopLauncher() = default;
    // Runs the program with the arguments and waits for it; false with the reason when it could not
    // start or ended with a failure.
    [[nodiscard]] virtual bool Run(const QString &program, const QStringList &arguments, QString &error);
    // Starts the program with the arguments and lets it run on its own.
    [[nodiscard]] virtual bool StartDetached(const QString &program, const QStringList &arguments);
    // Opens an address (file, http, https, mailto) with the desktop's default program.
    [[nodiscard]] virtual bool OpenUrl(const QUrl &url);
    // Whether a web browser is there to show pages (WebBrowserAvailable).
    [[nodiscard]] virtual bool HasWebBrowser();
};

// The launcher the program uses; never null. Installs launcher (not owned; null: the plain one).
TDesktopLauncher &DesktopLauncher();
void SetDesktopLauncher(TDesktopLauncher *launcher);

// The mail programs take a plain address; a recipient's display name is not passed on.
struct TMailMessage
{
    QString Subject;
    QString Body;
    QString RecipientAddress;
    QStringList Attachments;
};

// A plain e-mail address "local@domain": letters, digits and ". _ + -" before the "@", a dotted
// domain of letters, digits and "-" after it, nothing else (no blanks, no second recipient, no
// "?", "&", "%" or line breaks that would add to a mailto: URL), at most 254 characters.
bool IsPlainMailAddress(const QString &address);
// "mailto:" + the address, with the subject and body (each when not empty) as percent-encoded query
// values; an empty URL when the address is not plain.
QUrl MakeMailtoUrl(const QString &address, const QString &subject, const QString &body = {});

// The program's mail program (xdg-email from the search path when empty).
extern QString MailClientProgram;
// Hands the mail to the desktop's mail program: subject, body and every attachment as arguments of
// their own; an empty address opens the composer without a recipient. True means the composer
// opened, not that the mail was sent. False with the reason when the address is not plain or the
// program failed.
[[nodiscard]] bool SendMail(const TMailMessage &mail, QString &error);

// The address of the support mailbox: the registry value "SupportEmailAddress" of the main key, else
// the built-in one.
QString GetSupportMailAddress();
inline const QString DefaultSupportMailAddress = QStringLiteral("support@morvik.com");

// The files attached to the support mail, each only when named and present, in this order: the main
// log; the burn log, or the old log instead when the burn log has the main log's size; "MclLog.txt";
// "SBDebugLog.txt"; the project file; "MissingFiles.txt"; "SlideshowLog.txt"; "VideoConvert.txt".
QStringList GetDebugAttachments(TLoggingSettings &settings, const QString &projectFile);

// The viewer's "send e-mail" link: a mail to ViewerDefaults.ButtonSendEmailTo with the slideshow's
// title as subject. An address that is not plain is refused and told.
void imgEmailLinkClick(TMainSession &session);
// The viewer's web page link: opens ViewerDefaults.ButtonWebPageTo in the browser ("http://" added to an
// address without a scheme); nothing when no page is named.
void imgWebPageLinkClick(TMainSession &session);
// The support mail with the logs and the project file; "Error Sending Mail!" on failure.
void EmailDebugFiles(TMainSession &session);

// The help: HTML pages in the folder "Help" of the program folder, "index.htm" the contents.
QString GetHelpFile();
// Opens the topic (a page name such as "index4.htm", with an optional "#" anchor; empty or unknown:
// the contents) in the default viewer; a missing help gives the reinstall message through the host.
void ShowHelpTopic(const QString &topic, TQuestionHost &questions);

} // namespace vtl
