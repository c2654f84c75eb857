#include "utility/WebBrowser.h"

#include "utility/FileRoutine.h"

#include <QStandardPaths>

namespace vtl {

bool WebBrowserAvailable()
{
    const auto found = [](const QString &program) {
        return !QStandardPaths::findExecutable(program).isEmpty();
    };
    const QString browser = qEnvironmentVariable("BROWSER").section(u':', 0, 0).section(u' ', 0, 0);
    if (!browser.isEmpty() && found(browser))
        return true;
    if (!found(QStringLiteral("xdg-open")))
        return false;
    for (const char *program : {"x-www-browser", "firefox", "firefox-esr", "chromium", "google-chrome",
                                "epiphany-browser", "konqueror", "falkon", "midori", "www-browser"})
        if (found(QString::fromLatin1(program)))
            return true;
    const TProcessResult query =
        RunProcess(QStringLiteral("xdg-mime"),
                   {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")},
                   CaptureOptions(5000, {}));
    return query.ExitCode == 0 && !query.StdOut.trimmed().isEmpty();
}

QString NoWebBrowserText(const QString &page)
{
    return QStringLiteral("No web browser could be found to show %1.\n\nPlease install a web browser (for "
                          "example the package firefox-esr) and the desktop's opener (xdg-utils).")
        .arg(page);
}

} // namespace vtl
