/*
 * Finds out whether a web page or a folder can be opened on this desktop, and builds the messages
 * for when it cannot. Both checks look for known programs on the search path first and start the
 * xdg-mime process only when none is there. Results are not kept, so a program installed meanwhile
 * is noticed at the next call.
 */
#include "utility/WebBrowser.h"

#include "utility/FileRoutine.h"

#include <QDir>
#include <QStandardPaths>

namespace vtl {

namespace {

bool Found(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// The desktop's default program for a kind of file ("text/html", "inode/directory").
bool HasDefaultFor(const QString &mimeType)
{
    // Success of the query is not enough: it can end with code 0 and print nothing when no default
    // is set, so some output is required too.
    const TProcessResult query =
        RunProcess(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType},
                   CaptureOptions(5000, {}));
    return query.ExitCode == 0 && !query.StdOut.trimmed().isEmpty();
}

} // namespace

bool WebBrowserAvailable()
{
    // BROWSER may hold a colon-separated list of commands with arguments. Only the program of the
    // first entry counts: "firefox --new-window:chromium" gives "firefox". A hit here is enough
    // even without xdg-open.
    const QString browser = qEnvironmentVariable("BROWSER").section(u':', 0, 0).section(u' ', 0, 0);
    if (!browser.isEmpty() && Found(browser))
        return true;
    if (!Found(QStringLiteral("xdg-open")))
        return false;
    for (const char *program : {"x-www-browser", "firefox", "firefox-esr", "chromium", "google-chrome",
                                "epiphany-browser", "konqueror", "falkon", "midori", "www-browser"})
        if (Found(QString::fromLatin1(program)))
            return true;
    return HasDefaultFor(QStringLiteral("text/html"));
}

bool FileManagerAvailable()
{
    // The opener is a precondition: without it an installed file manager does not count.
    if (!Found(QStringLiteral("xdg-open")))
        return false;
    for (const char *program :
         {"nautilus", "thunar", "pcmanfm", "pcmanfm-qt", "dolphin", "nemo", "caja", "spacefm", "xfe"})
        if (Found(QString::fromLatin1(program)))
            return true;
    return HasDefaultFor(QStringLiteral("inode/directory"));
}

QString NoFileManagerText(const QString &folder)
{
    return QStringLiteral("No file manager could be found to show the folder\n\n%1\n\nPlease install a file "
                          "manager (for example the package thunar) and the desktop's opener (xdg-utils).")
        .arg(QDir::toNativeSeparators(folder));
}

QString NoWebBrowserText(const QString &page)
{
    return QStringLiteral("No web browser could be found to show %1.\n\nPlease install a web browser (for "
                          "example the package firefox-esr) and the desktop's opener (xdg-utils).")
        .arg(page);
}

} // namespace vtl
