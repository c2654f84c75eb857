// A private PulseAudio sound server for one test: with one null output, or with none at all (what a
// machine without audio hardware whose desktop runs a sound server offers).
#pragma once

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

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
        if (!FProcess.waitForStarted(10000))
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
            if (!FProcess.waitForFinished(5000))
                FProcess.kill();
            FProcess.waitForFinished(5000);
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
