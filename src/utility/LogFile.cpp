/*
 * Writes text lines to a file that is opened by the first line needing it and then kept open. An
 * open file is the same as a set FFile: Open sets it only after success, and CloseFile clears it
 * even on failure, so the next Log can start afresh. Every line, blank ones and headers included,
 * passes through Log, which also triggers the flush and, at that moment only, the size check that
 * moves a large log aside.
 */
#include "utility/LogFile.h"

#include "platform/SysUtils.h"
#include "utility/FileRoutine.h"
#include "utility/Routine.h"
#include "utility/SystemRoutine.h"

#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace vtl {

TQLogFile::TQLogFile(QObject *owner)
    : QObject(owner)
{
    FClock.start();
}

// An exception must not leave a destructor, so a failed close ends as a warning.
TQLogFile::~TQLogFile()
{
    try {
        CloseFile(FExceptionOnError);
    } catch (const Exception &e) {
        qWarning().noquote() << e.Message() << GetFullFileName();
    }
}

// The old file is closed before the name changes; the next Log opens the new one.
void TQLogFile::SetFilename(const QString &value)
{
    if (value == FFilename)
        return;
    Close();
    FFilename = value;
}

QString TQLogFile::GetFullFileName() const
{
    if (FFilename.isEmpty())
        return {};
    if (QFileInfo(FFilename).isAbsolute())
        return FFilename;
    return GetLogsFolder() + FFilename;
}

void TQLogFile::SetActive(bool value)
{
    if (value)
        Open(FExceptionOnError, false);
    else
        Close();
}

void TQLogFile::SetEnabled(bool value)
{
    if (value == FEnabled)
        return;
    FEnabled = value;
    if (value) {
        const QString file = GetFullFileName();
        if (!file.isEmpty())
            QDir().mkpath(QFileInfo(file).path());
    } else {
        Close();
    }
}

void TQLogFile::Open(bool raiseOnError, bool overwrite)
{
    // An open file is kept as it is, even when overwrite is asked for.
    if (FFile)
        return;
    const QString path = GetFullFileName();
    if (path.isEmpty()) {
        if (raiseOnError)
            throw EError(QStringLiteral("Log filename is not specified"));
        return;
    }
    // The Logs folder is ours: make it when it is missing.
    if (path.startsWith(GetLogsFolder()))
        QDir().mkpath(QFileInfo(path).path());
    auto file = std::make_unique<QFile>(path);
    const bool rewrite = overwrite || !QFileInfo::exists(path);
    if (!file->open(rewrite ? (QIODevice::WriteOnly | QIODevice::Truncate)
                            : (QIODevice::WriteOnly | QIODevice::Append))) {
        if (raiseOnError)
            throw EError(QStringLiteral("Error creating log file"));
        return;
    }
    FFile = std::move(file);
    FLineCount = 0;
}

// FFile is released before anything is raised, so the log counts as closed in either case.
void TQLogFile::CloseFile(bool raise)
{
    if (!FFile)
        return;
    bool ok = FFile->flush();
    FFile->close();
    ok = ok && FFile->error() == QFileDevice::NoError;
    FFile.reset();
    if (!ok && raise)
        throw EError(QStringLiteral("Error closing log file"));
}

void TQLogFile::Close()
{
    CloseFile(FExceptionOnError);
}

void TQLogFile::Flush()
{
    if (!FFile)
        return;
    FLineCount = 0;
    FFile->flush();
}

// Closes with raising on, just to learn of a failure, and still tries to remove the file. A file
// that does not exist counts as cleared.
void TQLogFile::Clear()
{
    bool ok = true;
    try {
        CloseFile(true);
    } catch (const Exception &) {
        ok = false;
    }
    const QString path = GetFullFileName();
    if (!path.isEmpty() && QFileInfo::exists(path) && !QFile::remove(path))
        ok = false;
    if (!ok && FExceptionOnError)
        throw EError(QStringLiteral("Error clearing the log file"));
}

// Renames app.log to app- plus the day and .log, under a name not yet taken, since a rename could
// replace an existing file. FFile is empty afterwards and the next Log opens the log again.
void TQLogFile::MoveAside()
{
    const QString path = GetFullFileName();
    CloseFile(true);
    const QFileInfo info(path);
    const QString ext = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    const QString dated = info.path() + u'/' + ExtractFileNameNoExt(path) + u'-' +
                          QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + ext;
    const QString target = GetUniqueFileName(dated, QStringLiteral("_"));
    if (!target.isEmpty())
        std::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData());
}

void TQLogFile::Log(const QString &text)
{
    QString line = text;
    // The handler comes before the check of FEnabled, so it sees lines of a disabled log too.
    if (FOnLog) {
        bool keep = true;
        FOnLog(this, line, keep);
        if (!keep)
            return;
    }
    if (!FEnabled || FFilename.isEmpty())
        return;
    try {
        Open(true, false);
        if (FAppendSeconds)
            line = QString::number(FClock.elapsed() / 1000) + QStringLiteral(": ") + line;
        // Added after the seconds and so standing before them: date, seconds, text.
        if (FAppendDate)
            line = DateTimeToStr(Now()) + QStringLiteral(": ") + line;
        FFile->write(line.toUtf8() + '\n');
        ++FLineCount;
        // With a frequency of 30 the 31st line brings the flush. A FMaxLogSize of 512 then moves
        // the log aside once it exceeds 524288 bytes.
        if (FLineCount > FFlushFrequency) {
            Flush();
            if (FMaxLogSize > 0 && FFile && FFile->size() > qint64(FMaxLogSize) * 1024)
                MoveAside();
        }
    } catch (...) {
        // a log that cannot be written loses its lines
    }
}

void TQLogFile::LogBlankLine()
{
    Log(QString());
}

// With stamps switched on, the blank lines carry them as well.
void TQLogFile::LogSeparator()
{
    LogBlankLine();
    Log(QString(87, u'*'));
    LogBlankLine();
}

void TQLogFile::LogHeader(const QString &title, bool withSystem)
{
    LogSeparator();
    Log(title);
    if (withSystem) {
        Log(GetWindowsVersionName());
        Log(DateTimeToStr(Now()));
    }
    LogSeparator();
}

} // namespace vtl
