#include "output/MailProgram.h"

#include "utility/FileRoutine.h"

#include <QStandardPaths>

namespace vtl {

QString MailProgram;

bool SendMailWithFile(const QString &subject, const QString &file, QString &error)
{
    QString program = MailProgram;
    if (program.isEmpty()) {
        program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
        if (program.isEmpty()) {
            error = QStringLiteral("xdg-email was not found");
            return false;
        }
    }
    // The file goes as an argument of its own: no shell ever sees it.
    const TProcessResult run = RunProcess(
        program, {QStringLiteral("--subject"), subject, QStringLiteral("--attach"), file}, TProcessOptions());
    if (!run.Started) {
        error = run.Error;
        return false;
    }
    if (run.ExitCode != 0) {
        error = QStringLiteral("%1 ended with exit status %2").arg(program).arg(run.ExitCode);
        return false;
    }
    return true;
}

} // namespace vtl
