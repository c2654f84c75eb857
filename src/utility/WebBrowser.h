// Whether pages and web addresses can be shown at all, and what the user is told when they cannot.
#pragma once

#include <QString>

namespace vtl {

// Whether a web browser can be started: one named by $BROWSER, or the desktop's opener (xdg-open)
// with a program for web pages (its default for text/html, or a browser on the search path).
[[nodiscard]] bool WebBrowserAvailable();
// What the user is told when none is: the page or address that could not be shown, and how to get one.
[[nodiscard]] QString NoWebBrowserText(const QString &page);
// Whether a folder can be shown: the desktop's opener (xdg-open) with a file manager (its default for
// folders, or a file manager on the search path).
[[nodiscard]] bool FileManagerAvailable();
// What the user is told when none is: where the folder is, and how to get one.
[[nodiscard]] QString NoFileManagerText(const QString &folder);

} // namespace vtl
