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

// The box of an output that could not be written: the fixed advice, with the system's reason under it
// when there is one.
[[nodiscard]] inline QString ConversionErrorText(const QString &reason = QString())
{
    const QString text = QStringLiteral("Unexpected error encountered while converting slideshow. Try "
                                        "disabling your anti-virus software or contact Morvik Support!");
    return reason.isEmpty() ? text : text + QStringLiteral("\r\n\r\n") + reason;
}

} // namespace vtl
