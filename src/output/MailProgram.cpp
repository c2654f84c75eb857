/*
 * Hands a video to an outside mail program without waiting for it. KeepForMailProgram moves the
 * file into a cache folder under a free name and returns the path to hand on, clearing out old
 * videos on the way. SendMailWithFile starts the program and reports an immediate problem through
 * its return value. Later ones come through signals of the running process, which end in a message
 * box naming the file. The processes still known sit in one shared set until each is destroyed.
 */
#include "output/MailProgram.h"

#include "platform/Dialogs.h"
#include "platform/ProgramTexts.h"
#include "utility/FileRoutine.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

namespace vtl {

QString MailProgram;

namespace {

constexpr qint64 KeptVideoDays = 7;

// The mail programs handed a file, until each is deleted after its end.
QSet<QProcess *> &RunningMailPrograms()
{
    // Never destroyed: a mail program still open when this program ends keeps running.
    static auto *running = new QSet<QProcess *>;
    return *running;
}

void TellMailFailure(TQuestionHost &questions, const QString &reason, const QString &file)
{
    (void)questions.Ask(MailErrorText(reason) + QStringLiteral("\r\n\r\n") + KeptVideoText(file),
                        TMsgDlgType::mtError, mbOK);
}

} // namespace

QString MailedVideosFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/vantelo/Mailed");
}

QString KeepForMailProgram(const QString &file, QString &error)
{
    const QDir folder(MailedVideosFolder());
    // Making "." creates the folder itself with any missing parents, and succeeds too when it is
    // already there.
    if (!folder.mkpath(QStringLiteral("."))) {
        error = QStringLiteral("The folder %1 cannot be made").arg(folder.path());
        return QString();
    }
    // Only the folder's own videos of an earlier week go, never anything else.
    const QDateTime old = QDateTime::currentDateTime().addDays(-KeptVideoDays);
    // The clearing runs before the move, so the video moved in below is not looked at by this
    // pass, whatever its date.
    for (const QFileInfo &kept : folder.entryInfoList(QDir::Files))
        if (kept.lastModified() < old)
            QFile::remove(kept.absoluteFilePath());
    const QString target =
        GetUniqueFileName(folder.filePath(QFileInfo(file).fileName()), QStringLiteral(" "));
    // QFile::rename does not overwrite an existing file, and copies then removes the source where
    // a plain rename is impossible, as between two file systems.
    if (target.isEmpty() || !QFile::rename(file, target)) {
        error = QStringLiteral("The video cannot be kept in %1").arg(folder.path());
        return QString();
    }
    return target;
}

QString KeptVideoText(const QString &file)
{
    return QStringLiteral("Your slideshow video is kept in:\r\n\r\n") + QDir::toNativeSeparators(file);
}

bool SendMailWithFile(const QString &subject, const QString &file, QString &error,
                      const std::function<TQuestionHost &()> &laterFailures)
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
    const QStringList arguments{QStringLiteral("--subject"), subject, QStringLiteral("--attach"), file};
    // Without an application object there is no event loop to deliver signals, so the program is
    // started detached. Only a failed start is noticed then, and laterFailures is not used.
    if (!QCoreApplication::instance()) {
        if (!QProcess::startDetached(program, arguments)) {
            error = QStringLiteral("%1 could not be started").arg(program);
            return false;
        }
        return true;
    }
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Known until it is gone, also while its deletion waits for the event loop.
    RunningMailPrograms().insert(process);
    // By the time destroyed is raised the process is partly torn down, so the pointer serves only
    // as a key here and is not followed.
    QObject::connect(process, &QObject::destroyed, [process] { RunningMailPrograms().remove(process); });
    // The handlers below run inside the process's own signals, where deleting it directly would
    // destroy the sender.
    const auto end = [process] { process->deleteLater(); };
    QObject::connect(process, &QProcess::finished, process,
                     [program, file, end, laterFailures](int exitCode, QProcess::ExitStatus status) {
                         end();
                         if (status != QProcess::NormalExit || exitCode != 0)
                             TellMailFailure(
                                 laterFailures(),
                                 QStringLiteral("%1 ended with exit status %2").arg(program).arg(exitCode),
                                 file);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, file, end, laterFailures](QProcess::ProcessError failure) {
                         // A crash also raises finished, which tells it; a failed start raises no
                         // finished, so it must be told here.
                         if (failure != QProcess::FailedToStart)
                             return;
                         const QString reason = process->errorString();
                         end();
                         TellMailFailure(laterFailures(), reason, file);
                     });
    // Both handlers are connected before the start, so a failure raised at once is caught. The
    // true below means only that the start was asked for.
    process->start();
    return true;
}

} // namespace vtl
