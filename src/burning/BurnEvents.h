// The two relays of the burning layer: burn events (progress, buffer level, image writing, drives
// found) and the log line written before every library call. Workers emit from their own threads;
// receivers in the main thread get the signals queued.
#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <cstdint>

namespace vtl {

class TsbCallBackEventer : public QObject
{
    Q_OBJECT
public:
    // Reports the write progress as a percent of done in total; a percent equal to the last one
    // reported is dropped. Thread-safe.
    void ReportWriteProgress(std::int64_t done, std::int64_t total);
    // Reports a percent under the same rule.
    void ReportProgress(int percent);
    // Forgets the last percent, so the next report (0 % too) is always shown.
    void ResetProgress();
    // Reports the buffer level from its size and free part; a size of 0 reports nothing.
    void ReportBuffer(std::int64_t size, std::int64_t free);
    [[nodiscard]] int LastProgressPercent() const;

signals:
    void OnProgress(int percent);
    void OnBuffer(int percentFull);
    void OnCanCancel(bool allowed);
    void OnImageFileWriting();
    void OnDeviceFound(const QString &product);

private:
    mutable QMutex FLock;
    int FLastProgressPercent = -1;
};

class TsbLogger : public QObject
{
    Q_OBJECT
public:
    void Log(const QString &text) { emit OnLog(text); }

signals:
    void OnLog(const QString &text);
};

// The process-wide relays.
TsbCallBackEventer &CallBackEventer();
TsbLogger &BurnLogger();

} // namespace vtl
