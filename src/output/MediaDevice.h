// The player that a media playback panel drives: one audio or video file opened, played, paused,
// stopped and sought, positions in milliseconds. The program plays through Qt Multimedia; tests put
// a scripted player in its place through the factory.
#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace vtl {

// What a player tells of a clip it cannot play, with the reason.
[[nodiscard]] inline QString UnplayableVideoText(const QString &Reason)
{
    return QStringLiteral("This video cannot be played: ") + Reason + u'.';
}

// The player's mode, in the order of the platform's media player modes.
enum class TMPModes
{
    mpNotReady,
    mpStopped,
    mpPlaying,
    mpRecording,
    mpSeeking,
    mpPaused,
    mpOpen
};

class TMediaDevice
{
public:
    virtual ~TMediaDevice() = default;

    // Opens the file. Raises an exception of ours with the reason when the file cannot be opened at
    // once; a failure found while loading arrives later through OnError.
    virtual void Open(const QString &FileName) = 0;
    // Closes the file; no notification follows.
    virtual void Close() = 0;
    // The file open now; empty when none.
    virtual QString FileName() const = 0;
    virtual TMPModes Mode() const = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
    virtual void Seek(std::int64_t Milliseconds) = 0;
    virtual std::int64_t Position() const = 0;
    // 0 while not known.
    virtual std::int64_t Length() const = 0;
    // The video's natural size; empty for audio and while not known.
    virtual QSize VideoSize() const = 0;
    // The video frame to show now; null when there is none.
    virtual QImage CurrentFrame() const { return {}; }
    // The same for drawing at Shown: a device may hand it over at that size when that is smaller, so that
    // the window does not scale a large picture down itself. Drawn into a rectangle of Shown either way.
    virtual QImage CurrentPicture(QSize Shown) const
    {
        (void)Shown;
        return CurrentFrame();
    }
    // Plays the media over and over without a gap where the player can (true from then on); a device
    // that cannot keeps false and the caller starts the media again at its end.
    virtual bool SetLooping(bool on)
    {
        (void)on;
        return false;
    }
    // Whether the computer has a sound output that the player's sound can be heard on.
    [[nodiscard]] virtual bool HasSoundOutput() const { return true; }
    // Whether Open can make the player of a clip or a sound without the caller's thread waiting for the
    // media backend to start; a device whose backend starts slowly starts it ahead, off that thread,
    // when first asked.
    [[nodiscard]] virtual bool BackendReady() { return true; }

    // Raised on the main thread.
    std::function<void()> OnNotify;               // the mode changed
    std::function<void(const QString &)> OnError; // the file cannot be played
    std::function<void()> OnVideoSizeChanged;     // VideoSize became known
    std::function<void()> OnFrame;                // a new frame is there to show
};

// Runs Call later on Context's thread, as the media player raises its reports (the caller may close or
// reopen from the handler), unless Generation (a device's count of opens and closes, which lives as long
// as Context) has moved on by then.
void CallLater(QObject &Context, const quint64 &Generation, std::function<void()> Call);

using TMediaDeviceFactory = std::function<std::unique_ptr<TMediaDevice>()>;

// The factory that panels created from now on take their player from; an empty one lets each
// panel use its own default. Gives back the factory it replaces.
TMediaDeviceFactory SetMediaDeviceFactory(TMediaDeviceFactory Factory);
const TMediaDeviceFactory &MediaDeviceFactory();

// Installs a factory for one scope (tests) and puts the previous one back on leaving it.
class TScopedMediaDeviceFactory
{
public:
    explicit TScopedMediaDeviceFactory(TMediaDeviceFactory Factory)
        : FPrevious(SetMediaDeviceFactory(std::move(Factory)))
    {}
    ~TScopedMediaDeviceFactory() { SetMediaDeviceFactory(std::move(FPrevious)); }
    TScopedMediaDeviceFactory(const TScopedMediaDeviceFactory &) = delete;
    TScopedMediaDeviceFactory &operator=(const TScopedMediaDeviceFactory &) = delete;

private:
    TMediaDeviceFactory FPrevious;
};

} // namespace vtl
