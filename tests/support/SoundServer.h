// A private PulseAudio sound server for one test: with one null output, or with none at all (what a
// machine without audio hardware whose desktop runs a sound server offers).
#pragma once

#include "TestSupport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>

namespace vtl::test {

enum class TSoundOutputs
{
    NullOutput,
    None
};

class PrivateSoundServer
{
public:
    explicit PrivateSoundServer(TSoundOutputs outputs = TSoundOutputs::NullOutput)
        : FDir(QDir::tempPath() + "/vtl-pa-XXXXXX")
    {
        const QString program = QStandardPaths::findExecutable("pulseaudio");
        if (program.isEmpty() || !FDir.isValid())
            return;
        FSocket = FDir.path() + "/pa.sock";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", FDir.path());
        env.insert("HOME", FDir.path());
        FProcess.setProcessEnvironment(env);
        FProcess.setProcessChannelMode(QProcess::MergedChannels);
        QStringList arguments = {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                 "--disallow-exit"};
        if (outputs == TSoundOutputs::NullOutput)
            arguments << "-L"
                      << "module-null-sink";
        arguments << "-L"
                  << "module-native-protocol-unix socket=" + FSocket + " auth-anonymous=1";
        FProcess.start(program, arguments);
        if (!FProcess.waitForStarted(ConditionWaitMs))
            return;
        QElapsedTimer clock;
        clock.start();
        while (!QFileInfo::exists(FSocket) && clock.elapsed() < 10000 &&
               FProcess.state() != QProcess::NotRunning)
            QThread::msleep(50);
    }
    ~PrivateSoundServer()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.terminate();
            if (!FProcess.waitForFinished(ConditionWaitMs))
                FProcess.kill();
            FProcess.waitForFinished(ConditionWaitMs);
        }
    }
    PrivateSoundServer(const PrivateSoundServer &) = delete;
    PrivateSoundServer &operator=(const PrivateSoundServer &) = delete;

    bool Running() const { return QFileInfo::exists(FSocket) && FProcess.state() == QProcess::Running; }
    QString Output() { return FProcess.errorString() + " " + QString::fromLocal8Bit(FProcess.readAll()); }
    QString Address() const { return "unix:" + FSocket; }

private:
    QTemporaryDir FDir;
    QString FSocket;
    QProcess FProcess;
};

// What a server's null output plays, recorded from its monitor with parec as 16-bit mono samples.
class TNullOutputRecording
{
public:
    static constexpr int Rate = 8000;

    explicit TNullOutputRecording(const PrivateSoundServer &server)
    {
        const QString recorder = QStandardPaths::findExecutable("parec");
        if (recorder.isEmpty())
            return;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PULSE_SERVER", server.Address());
        FProcess.setProcessEnvironment(env);
        FProcess.start(recorder, {"-d", "null.monitor", "--format=s16le", "--rate=" + QString::number(Rate),
                                  "--channels=1", "--latency-msec=20"});
        FProcess.waitForStarted(ConditionWaitMs);
    }
    ~TNullOutputRecording() { Stop(); }
    TNullOutputRecording(const TNullOutputRecording &) = delete;
    TNullOutputRecording &operator=(const TNullOutputRecording &) = delete;

    bool Running() const { return FProcess.state() == QProcess::Running; }
    // Takes what was recorded so far, waiting up to waitMs for more where no event loop runs.
    void Collect(int waitMs = 0)
    {
        if (waitMs > 0)
            FProcess.waitForReadyRead(waitMs);
        FSound += FProcess.readAllStandardOutput();
    }
    void Stop()
    {
        if (FProcess.state() == QProcess::NotRunning)
            return;
        Collect();
        FProcess.kill();
        FProcess.waitForFinished(ConditionWaitMs);
    }
    // Milliseconds recorded so far.
    qint64 RecordedMs() const { return FSound.size() / 2 * 1000 / Rate; }
    // The level (root mean square) of each window of windowMs of the recording, from fromMs on.
    QList<double> Levels(int windowMs, qint64 fromMs = 0) const
    {
        QList<double> levels;
        const auto *samples = reinterpret_cast<const qint16 *>(FSound.constData());
        const qsizetype count = FSound.size() / 2;
        const qsizetype window = Rate * windowMs / 1000;
        for (qsizetype at = fromMs * Rate / 1000; window > 0 && at + window <= count; at += window) {
            double sum = 0;
            for (qsizetype i = at; i < at + window; ++i)
                sum += double(samples[i]) * samples[i];
            levels << std::sqrt(sum / double(window));
        }
        return levels;
    }
    // Where the first window of windowMs louder than level starts; -1 when none is.
    qint64 SoundStartMs(int windowMs, double level) const
    {
        const QList<double> levels = Levels(windowMs);
        for (qsizetype i = 0; i < levels.size(); ++i)
            if (levels.at(i) > level)
                return i * windowMs;
        return -1;
    }
    static QString Text(const QList<double> &levels)
    {
        QStringList shown;
        for (const double level : levels)
            shown << QString::number(qRound(level));
        return shown.join(u' ');
    }

private:
    QProcess FProcess;
    QByteArray FSound;
};

// PULSE_SERVER pointing at a server for one scope, and back to what it was after.
class TScopedSoundServer
{
public:
    explicit TScopedSoundServer(const QString &address)
        : FPrevious(qgetenv("PULSE_SERVER"))
    {
        qputenv("PULSE_SERVER", address.toUtf8());
    }
    ~TScopedSoundServer()
    {
        if (FPrevious.isNull())
            qunsetenv("PULSE_SERVER");
        else
            qputenv("PULSE_SERVER", FPrevious);
    }
    TScopedSoundServer(const TScopedSoundServer &) = delete;
    TScopedSoundServer &operator=(const TScopedSoundServer &) = delete;

private:
    QByteArray FPrevious;
};

} // namespace vtl::test
