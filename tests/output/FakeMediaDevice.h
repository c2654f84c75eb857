// A scripted player for the playback panel's tests: it records the calls it gets, opens any name
// except those told to fail, and moves only when the test moves it. Mode changes notify at once.
#pragma once

#include "output/MediaDevice.h"
#include "platform/Exception.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace vtl::test {

class TFakeMediaDevice : public TMediaDevice
{
public:
    // What the test sees of every player made; the player keeps a pointer to it.
    struct TScript
    {
        QStringList Calls;        // "Open <name>", "Play", "Pause", "Resume", "Stop", "Seek <ms>", "Close"
        QStringList FailingFiles; // Open raises for these names
        QString OpenError = QStringLiteral("The specified file cannot be played");
        std::int64_t Length = 10000; // of every file opened
        QSize VideoSize;             // of every file opened
        QImage Frame;                // the frame shown while a file is open
        TFakeMediaDevice *Last = nullptr;
        bool CanLoop = false;     // the player loops by itself when asked ("Loop on"/"Loop off" calls)
        bool SoundOutput = true;  // the computer has a sound output
        bool BackendReady = true; // the media backend has started
    };

    explicit TFakeMediaDevice(TScript &script)
        : FScript(script)
    {
        FScript.Last = this;
    }
    ~TFakeMediaDevice() override
    {
        if (FScript.Last == this)
            FScript.Last = nullptr;
    }

    void Open(const QString &name) override
    {
        FScript.Calls << QStringLiteral("Open ") + name;
        if (FScript.FailingFiles.contains(name))
            throw Exception(FScript.OpenError);
        FFile = name;
        FPosition = 0;
        FMode = TMPModes::mpStopped;
    }
    void Close() override
    {
        FScript.Calls << QStringLiteral("Close");
        FFile.clear();
        FMode = TMPModes::mpNotReady;
    }
    QString FileName() const override { return FFile; }
    bool HasSoundOutput() const override { return FScript.SoundOutput; }
    bool BackendReady() override { return FScript.BackendReady; }
    TMPModes Mode() const override { return FMode; }
    void Play() override
    {
        FScript.Calls << QStringLiteral("Play");
        SetMode(TMPModes::mpPlaying);
    }
    void Pause() override
    {
        FScript.Calls << QStringLiteral("Pause");
        SetMode(TMPModes::mpPaused);
    }
    void Resume() override
    {
        FScript.Calls << QStringLiteral("Resume");
        SetMode(TMPModes::mpPlaying);
    }
    void Stop() override
    {
        FScript.Calls << QStringLiteral("Stop");
        SetMode(TMPModes::mpStopped);
    }
    void Seek(std::int64_t ms) override
    {
        FScript.Calls << QStringLiteral("Seek %1").arg(ms);
        FPosition = ms;
    }
    std::int64_t Position() const override { return FPosition; }
    std::int64_t Length() const override { return FFile.isEmpty() ? 0 : FScript.Length; }
    QSize VideoSize() const override { return FFile.isEmpty() ? QSize() : FScript.VideoSize; }
    QImage CurrentFrame() const override { return FFile.isEmpty() ? QImage() : FScript.Frame; }
    bool SetLooping(bool on) override
    {
        if (!FScript.CanLoop)
            return false;
        FScript.Calls << (on ? QStringLiteral("Loop on") : QStringLiteral("Loop off"));
        return on;
    }

    // ---- Moved by the test ----
    void SetPosition(std::int64_t ms) { FPosition = ms; }
    // Changes the mode and notifies, as a player does when its state changes.
    void SetMode(TMPModes mode)
    {
        FMode = mode;
        if (OnNotify)
            OnNotify();
    }
    // A failure found while loading.
    void Fail(const QString &message)
    {
        if (OnError)
            OnError(message);
    }

private:
    TScript &FScript;
    QString FFile;
    TMPModes FMode = TMPModes::mpNotReady;
    std::int64_t FPosition = 0;
};

} // namespace vtl::test
