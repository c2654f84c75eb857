// Handing a file to the desktop's mail program as the attachment of a new message.
#pragma once

#include <QString>
#include <functional>

namespace vtl {

class TQuestionHost;

// The program an e-mailed video is handed to ("xdg-email" from the search path when empty; tests
// point it at a stand-in). It is started with "--subject", the subject, "--attach" and the file.
extern QString MailProgram;

// The folder that keeps e-mailed videos for the mail program: "vantelo/Mailed" in the user's cache
// folder. A mail program reads its attachment whenever it likes, often after the program that handed
// it over has gone on, so a video stays there; those older than a week go when the next one comes.
[[nodiscard]] QString MailedVideosFolder();
// Moves the file into the kept folder under a free name; the kept file, or empty with the reason.
[[nodiscard]] QString KeepForMailProgram(const QString &file, QString &error);
// "Your slideshow video is kept in:" and the file, for the messages that follow a mail failure.
[[nodiscard]] QString KeptVideoText(const QString &file);

// Hands the file to the mail program as the attachment of a new message and goes on at once: the
// program runs on its own and is never waited for. False (with the reason) when there is no mail
// program; a program that cannot start or ends with a failure is told later, saying where the file is
// kept, through the host laterFailures gives at that time (the wizard has gone by then).
[[nodiscard]] bool SendMailWithFile(const QString &subject, const QString &file, QString &error,
                                    const std::function<TQuestionHost &()> &laterFailures);

} // namespace vtl
