// Handing a file to the desktop's mail program as the attachment of a new message.
#pragma once

#include <QString>

namespace vtl {

// The program an e-mailed video is handed to ("xdg-email" from the search path when empty; tests
// point it at a stand-in). It is started with "--subject", the subject, "--attach" and the file.
extern QString MailProgram;
// Hands the file to the mail program as the attachment of a new message; false (with the reason)
// when the program could not be started or reported a failure.
[[nodiscard]] bool SendMailWithFile(const QString &subject, const QString &file, QString &error);

} // namespace vtl
