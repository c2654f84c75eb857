// Developer tools for style templates and DVD menu pages: every button of a menu page takes the first
// button's font, and a menu page becomes a plain title page template (its objects dropped, its text
// font kept as the page's default font). Both write the page file back.
#pragma once

#include <QString>

namespace vtl {

inline const QString TemplateToolErrorText = QStringLiteral(
    "An error was encoutered while trying to open this page.  The index file may be missing or corrupt!");

// False when the page could not be read or written.
[[nodiscard]] bool FixMenuButtonFonts(const QString &pageFile);
[[nodiscard]] bool ConvertMenuToTemplate(const QString &pageFile);

} // namespace vtl
