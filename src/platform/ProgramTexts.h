// Texts of the programs that several layers show: the program's title and the mail failure.
#pragma once

#include <QString>

namespace vtl {

// The program's own title: the caption of every message box that names no other, and the start of the
// main window's caption. Said in this one place.
[[nodiscard]] inline QString ProgramTitle()
{
    return QStringLiteral("DVD Vantelo");
}

// "Error Sending Mail!" with the reason the mail could not be handed over.
[[nodiscard]] inline QString MailErrorText(const QString &reason)
{
    return reason.isEmpty() ? QStringLiteral("Error Sending Mail!")
                            : QStringLiteral("Error Sending Mail!\r\n\r\n") + reason;
}

} // namespace vtl
