#include "output/widgets/ClipPicturesDevice.h"

#include "output/widgets/PcmAudioDevice.h"
#include "platform/MclClipPictures.h"
#include "platform/OutsideFile.h"
#include "utility/Routine.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

namespace vtl {

namespace {

// How often a playing clip looks for its next picture: well inside a frame of any clip.
constexpr int TickMs = 10;

} // namespace

struct TClipPicturesDevice::TParts
{
    QAudioDevice Output;
    // Receives the worker's news and the deferred notifications.
    QObject Context;
    QTimer Ticker;
    std::unique_ptr<TMclClipPictures> Pictures;
    // The clip's sound, where it has one and the machine an output.
    std::unique_ptr<TPcmAudioDevice> Sound;
    QString File;
    TMPModes Mode = TMPModes::mpNotReady;
    QImage Frame;
    std::int64_t FrameMs = -1;
    // The picture size last told through OnVideoSizeChanged.
    QSize ToldSize;
    // The position where the clock last started, and how long it has run since.
    std::int64_t BaseMs = 0;
    QElapsedTimer Clock;
    bool FailureTold = false;
    // Counts opens, seeks and closes; news of an earlier worker is dropped.
    quint64 Generation = 0;
};

TClipPicturesDevice::TClipPicturesDevice(const QAudioDevice &Output)
    : P(std::make_unique<TParts>())
{
    P->Output = Output;
    P->Ticker.setInterval(TickMs);
    QObject::connect(&P->Ticker, &QTimer::timeout, &P->Context, [this] { Tick(); });
}

TClipPicturesDevice::~TClipPicturesDevice()
{
    OnNotify = nullptr;
    OnError = nullptr;
    OnVideoSizeChanged = nullptr;
    OnFrame = nullptr;
    Close();
}

void TClipPicturesDevice::Open(const QString &FileName)
{
    Close();
    if (const QString refusal = PlayedFileRefusal(FileName); !refusal.isEmpty())
        throw EError(refusal);
    P->File = FileName;
    P->FailureTold = false;
    if (!P->Output.isNull()) {
        P->Sound = std::make_unique<TPcmAudioDevice>(P->Output);
        try {
            P->Sound->Open(FileName);
        } catch (const std::exception &) {
            P->Sound.reset(); // a clip without sound
        }
    }
    StartPictures(0);
    P->Mode = TMPModes::mpStopped;
}

void TClipPicturesDevice::StartPictures(std::int64_t Ms)
{
    const quint64 generation = ++P->Generation;
    P->Pictures.reset();
    P->FrameMs = -1;
    // Called on the worker, which knows the generation it was started for.
    P->Pictures = std::make_unique<TMclClipPictures>(P->File, Ms, [this, generation] {
        QMetaObject::invokeMethod(
            &P->Context,
            [this, generation] {
                if (generation == P->Generation)
                    Tick();
            },
            Qt::QueuedConnection);
    });
}

void TClipPicturesDevice::Close()
{
    ++P->Generation;
    P->Ticker.stop();
    P->Pictures.reset();
    P->Sound.reset();
    P->File.clear();
    P->Frame = QImage();
    P->FrameMs = -1;
    P->ToldSize = QSize();
    P->BaseMs = 0;
    P->Clock.invalidate();
    P->Mode = TMPModes::mpNotReady;
}

QString TClipPicturesDevice::FileName() const
{
    return P->File;
}

TMPModes TClipPicturesDevice::Mode() const
{
    return P->Mode;
}

void TClipPicturesDevice::SetMode(TMPModes Mode)
{
    if (Mode == P->Mode)
        return;
    P->Mode = Mode;
    CallLater(P->Context, P->Generation, [this] {
        if (OnNotify)
            OnNotify();
    });
}

void TClipPicturesDevice::Play()
{
    if (P->File.isEmpty() || P->Mode == TMPModes::mpPlaying)
        return;
    if (P->Pictures->Ended() && P->FrameMs >= 0)
        Seek(0); // played to its end: from the start again
    P->Clock.start();
    if (P->Sound)
        P->Sound->Play();
    P->Ticker.start();
    SetMode(TMPModes::mpPlaying);
}

void TClipPicturesDevice::Pause()
{
    if (P->Mode != TMPModes::mpPlaying)
        return;
    P->BaseMs = Position();
    P->Clock.invalidate();
    if (P->Sound)
        P->Sound->Pause();
    P->Ticker.stop();
    SetMode(TMPModes::mpPaused);
}

void TClipPicturesDevice::Resume()
{
    Play();
}

void TClipPicturesDevice::Stop()
{
    if (P->File.isEmpty())
        return;
    P->Ticker.stop();
    if (P->Sound)
        P->Sound->Stop();
    P->Clock.invalidate();
    P->BaseMs = 0;
    StartPictures(0);
    SetMode(TMPModes::mpStopped);
}

void TClipPicturesDevice::Seek(std::int64_t Milliseconds)
{
    if (P->File.isEmpty())
        return;
    const std::int64_t length = Length();
    Milliseconds = std::clamp<std::int64_t>(Milliseconds, 0, length > 0 ? length : Milliseconds);
    P->BaseMs = Milliseconds;
    if (P->Clock.isValid())
        P->Clock.start();
    if (P->Sound)
        P->Sound->Seek(Milliseconds);
    StartPictures(Milliseconds);
}

std::int64_t TClipPicturesDevice::Position() const
{
    if (P->File.isEmpty())
        return 0;
    // The sound's clock where the clip has sound, so that the pictures keep to it.
    if (P->Sound && P->Sound->Mode() == TMPModes::mpPlaying)
        return P->Sound->Position();
    return P->BaseMs + (P->Clock.isValid() ? P->Clock.elapsed() : 0);
}

std::int64_t TClipPicturesDevice::Length() const
{
    return P->Pictures ? P->Pictures->LengthMs() : 0;
}

QSize TClipPicturesDevice::VideoSize() const
{
    if (!P->Frame.isNull())
        return P->Frame.size();
    return P->Pictures ? P->Pictures->Size() : QSize();
}

QImage TClipPicturesDevice::CurrentFrame() const
{
    return P->Frame;
}

void TClipPicturesDevice::Tick()
{
    if (!P->Pictures)
        return;
    const std::int64_t now = Position();
    // The first picture shows at once, before the clip plays, as the media player shows it.
    const std::int64_t due = P->FrameMs < 0 ? std::max(now, P->Pictures->NextMs().value_or(now)) : now;
    if (std::optional<TMclClipPicture> picture = P->Pictures->TakeDue(due)) {
        P->Frame = std::move(picture->Picture);
        P->FrameMs = picture->Ms;
        if (P->Frame.size() != P->ToldSize) {
            P->ToldSize = P->Frame.size();
            if (OnVideoSizeChanged)
                OnVideoSizeChanged();
        }
        if (OnFrame)
            OnFrame();
    }
    if (const std::optional<QString> failure = P->Pictures->Failure(); failure && !P->FailureTold) {
        P->FailureTold = true;
        P->Ticker.stop();
        if (OnError)
            OnError(UnplayableVideoText(*failure));
        return;
    }
    if (P->Mode == TMPModes::mpPlaying && P->Pictures->Ended() && now >= std::max(Length(), P->FrameMs)) {
        P->Ticker.stop();
        if (P->Sound)
            P->Sound->Stop();
        P->BaseMs = std::max(Length(), P->FrameMs);
        P->Clock.invalidate();
        SetMode(TMPModes::mpStopped);
    }
}

} // namespace vtl
