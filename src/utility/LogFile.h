// A plain-text log that stays open between lines: optional stamps of the date and of the seconds since
// it was made, a flush every so many lines, and a dated name for a log that has grown too large.
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace vtl {

class TQLogFile;

// Called for every line before it is written; the handler may change the text, or clear keep to drop
// the line.
using TLogEvent = std::function<void(TQLogFile *sender, QString &text, bool &keep)>;

class TQLogFile : public QObject
{
public:
    explicit TQLogFile(QObject *owner = nullptr);
    ~TQLogFile() override;

    // A name without folder is a file of the Logs folder ($XDG_DATA_HOME/vantelo/Logs).
    const QString &GetFilename() const { return FFilename; }
    void SetFilename(const QString &value);
    // The full path the log writes to ("" without a file name).
    QString GetFullFileName() const;
    bool GetActive() const { return FFile != nullptr; }
    void SetActive(bool value);
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool value);
    bool GetAppendDate() const { return FAppendDate; }
    void SetAppendDate(bool value) { FAppendDate = value; }
    bool GetAppendSeconds() const { return FAppendSeconds; }
    void SetAppendSeconds(bool value) { FAppendSeconds = value; }
    bool GetExceptionOnError() const { return FExceptionOnError; }
    void SetExceptionOnError(bool value) { FExceptionOnError = value; }
    int GetFlushFrequency() const { return FFlushFrequency; }
    void SetFlushFrequency(int value) { FFlushFrequency = value; }
    // Kilobytes; 0 = no limit.
    int GetMaxLogSize() const { return FMaxLogSize; }
    void SetMaxLogSize(int value) { FMaxLogSize = value; }
    const TLogEvent &GetOnLog() const { return FOnLog; }
    void SetOnLog(TLogEvent value) { FOnLog = std::move(value); }

    // Never raises: a log that cannot be written loses its lines.
    void Log(const QString &text);
    void LogBlankLine();
    void LogSeparator();
    void LogHeader(const QString &title, bool withSystem);
    // Raise EError only as asked ("Log filename is not specified", "Error creating log file").
    void Open(bool raiseOnError, bool overwrite);
    void Close();
    void Flush();
    void Clear();
    // Lines written since the last flush.
    int LineCount() const { return FLineCount; }

private:
    void CloseFile(bool raise);
    void MoveAside();

    QString FFilename;
    bool FEnabled = true;
    bool FAppendDate = false;
    bool FAppendSeconds = false;
    bool FExceptionOnError = false;
    int FFlushFrequency = 30;
    int FMaxLogSize = 0;
    TLogEvent FOnLog;
    std::unique_ptr<QFile> FFile;
    int FLineCount = 0;
    QElapsedTimer FClock;
};

} // namespace vtl
