#include "output/widgets/QtMediaDevice.h"

#include "model/ProjectTypes.h"
#include "output/widgets/ClipPicturesDevice.h"
#include "output/widgets/MediaPipelineTuning.h"
#include "output/widgets/PcmAudioDevice.h"
#include "output/widgets/VideoFramePicture.h"
#include "platform/MclColourProbe.h"
#include "platform/MclStreams.h"
#include "platform/OutsideFile.h"
#include "utility/Routine.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <utility>

namespace vtl {

bool WantAudioOutput(bool OutputListed, const QString &Backend, bool Video)
{
    if (OutputListed)
        return true;
    if (Video)
        return false;
    // GStreamer is the default backend here.
    return Backend.isEmpty() || Backend.compare(QLatin1String("gstreamer"), Qt::CaseInsensitive) == 0;
}

std::unique_ptr<TMediaDevice> MakeMediaDevice()
{
    if (MediaDeviceFactory())
        return MediaDeviceFactory()();
    return std::make_unique<TQtMediaDevice>();
}

// One file's player: its own pipeline, so that nothing the player of an earlier file still reports
// (an error of its teardown, a late frame) can reach the current file.
struct TQtMediaDevice::TSource
{
    // Made before the player and gone after it: the player never outlives its outputs.
    QVideoSink Sink;
    std::unique_ptr<QAudioOutput> Audio;
    QMediaPlayer Player;

    explicit TSource(bool withAudio)
    {
        Player.setVideoOutput(&Sink);
        if (withAudio) {
            Audio = std::make_unique<QAudioOutput>();
            Player.setAudioOutput(Audio.get());
        }
    }
    ~TSource() { Player.stop(); }
    TSource(const TSource &) = delete;
    TSource &operator=(const TSource &) = delete;
};

struct TQtMediaDevice::TParts
{
    // Receives the player's signals; handlers that call back into the panel run queued, so the panel
    // may close or reopen the player from them.
    QObject Context;
    // The current file's player; none while closed.
    std::unique_ptr<TSource> Source;
    QString File;
    QSize VideoSize;
    // The player's last frame, and its pictures once they were asked for: of its own size, and of the
    // size it is drawn at.
    QVideoFrame VideoFrame;
    QImage Frame;
    QImage ShownFrame;
    bool Failed = false;
    // Counts opens and closes; queued calls of an earlier file are dropped.
    quint64 Generation = 0;
    // Sound files play through our own decoder where the machine has an audio output.
    std::unique_ptr<TPcmAudioDevice> Pcm;
    bool UsePcm = false;
    // The current clip's colours, read from its file: its frames are shown only once they are known,
    // so that no picture shows in other colours than the renders give.
    std::unique_ptr<TMclColourProbe> Colours;
    // The media player's failure on a clip whose probe has not answered yet: the probe tells whether
    // our own decoder takes the clip over or the failure is told.
    std::optional<QString> HeldError;
    // A clip the media framework cannot decode but our own library can plays through our decoder.
    std::unique_ptr<TClipPicturesDevice> Own;
    bool UseOwn = false;
    // Once the player takes the clip's own stream, frames it still held of the other stream come on
    // in time; the own stream's begin again at or before the last of those. The wait for them is
    // bounded, in case the player does not start over. Times in microseconds.
    bool Switching = false;
    std::optional<qint64> LastStart; // of the last frame since the switch
    qint64 SwitchedAt = 0;
    static constexpr qint64 SwitchWindow = 1'000'000;

    // Ends the current file's player; nothing it still reports reaches the hooks.
    void DropSource()
    {
        if (!Source)
            return;
        QObject::disconnect(&Source->Player, nullptr, &Context, nullptr);
        QObject::disconnect(&Source->Sink, nullptr, &Context, nullptr);
        Source.reset();
    }
};

TQtMediaDevice::TQtMediaDevice()
    : P(std::make_unique<TParts>())
{}

TQtMediaDevice::~TQtMediaDevice()
{
    OnNotify = nullptr;
    OnError = nullptr;
    OnVideoSizeChanged = nullptr;
    OnFrame = nullptr;
    ++P->Generation;
    P->DropSource();
    P->Colours.reset();
    P->Own.reset();
}

void TQtMediaDevice::Connect(TSource &source)
{
    auto queued = [this](auto &&call) {
        const quint64 generation = P->Generation;
        QMetaObject::invokeMethod(
            &P->Context,
            [this, generation, call = std::forward<decltype(call)>(call)] {
                if (generation == P->Generation)
                    call();
            },
            Qt::QueuedConnection);
    };

    QObject::connect(&source.Player, &QMediaPlayer::playbackStateChanged, &P->Context, [this, queued] {
        if (P->File.isEmpty() || P->Failed)
            return;
        queued([this] {
            if (OnNotify)
                OnNotify();
        });
    });
    QObject::connect(&source.Player, &QMediaPlayer::errorOccurred, &P->Context,
                     [this, queued](QMediaPlayer::Error error, const QString &text) {
                         if (error == QMediaPlayer::NoError || P->File.isEmpty() || P->Failed)
                             return;
                         P->Failed = true;
                         const QString told =
                             text.isEmpty() ? QStringLiteral("The file cannot be played") : text;
                         queued([this, told] { PlayerFailed(told); });
                     });
    auto noteSize = [this](QSize size) {
        if (!size.isValid() || size.isEmpty() || size == P->VideoSize)
            return;
        P->VideoSize = size;
        if (OnVideoSizeChanged)
            OnVideoSizeChanged();
    };
    QObject::connect(&source.Player, &QMediaPlayer::mediaStatusChanged, &P->Context,
                     [this, noteSize, player = &source.Player](QMediaPlayer::MediaStatus status) {
                         if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia)
                             noteSize(player->metaData().value(QMediaMetaData::Resolution).toSize());
                     });
    QObject::connect(&source.Player, &QMediaPlayer::tracksChanged, &P->Context,
                     [this] { ChooseVideoTrack(); });
    QObject::connect(&source.Sink, &QVideoSink::videoFrameChanged, &P->Context,
                     [this, noteSize](const QVideoFrame &frame) {
                         if (P->File.isEmpty() || !frame.isValid())
                             return;
                         // A picture of another stream of the clip is never shown.
                         if (P->Switching) {
                             P->Switching = StaleFrame(frame.startTime());
                             P->LastStart = frame.startTime();
                         }
                         if (P->Switching || !OnChosenTrack() || RefusedFrame(frame))
                             return;
                         // Converted when it is drawn: the player waits for this call before it
                         // hands over the next frame, and a large picture's conversion outlasts its wait.
                         P->VideoFrame = frame;
                         P->Frame = QImage();
                         P->ShownFrame = QImage();
                         noteSize(frame.size());
                         if (OnFrame && P->Colours && P->Colours->Known())
                             OnFrame();
                     });
}

bool TQtMediaDevice::RefusedFrame(const QVideoFrame &frame)
{
    const std::optional<QString> refusal =
        MclVideoSizeRefusal(frame.width(), frame.height(), TMclPictureBound::Played);
    if (!refusal)
        return false;
    if (!P->Failed) {
        P->Failed = true;
        const quint64 generation = P->Generation;
        QMetaObject::invokeMethod(
            &P->Context,
            [this, generation, text = *refusal] {
                if (generation == P->Generation && OnError)
                    OnError(UnplayableVideoText(text));
            },
            Qt::QueuedConnection);
    }
    return true;
}

void TQtMediaDevice::Open(const QString &FileName)
{
    Close();
    if (const QString refusal = PlayedFileRefusal(FileName); !refusal.isEmpty())
        throw EError(refusal);
    if (OpenSound(FileName))
        return;
    ++P->Generation;
    P->File = FileName;
    P->Failed = false;
    TuneMediaPipelines();
    P->Source = std::make_unique<TSource>(WantAudioOutput(!QMediaDevices::audioOutputs().isEmpty(),
                                                          qEnvironmentVariable("QT_MEDIA_BACKEND"),
                                                          IsSupportedVideoFile(FileName)));
    Connect(*P->Source);
    const quint64 generation = P->Generation;
    P->Colours = std::make_unique<TMclColourProbe>(FileName, [this, generation] {
        QMetaObject::invokeMethod(
            &P->Context,
            [this, generation] {
                if (generation == P->Generation)
                    ColoursKnown();
            },
            Qt::QueuedConnection);
    });
    P->Source->Player.setSource(QUrl::fromLocalFile(FileName));
}

void TQtMediaDevice::PlayerFailed(const QString &Text)
{
    if (P->UseOwn)
        return;
    if (!P->Colours->Known()) {
        P->HeldError = Text; // the probe decides
        return;
    }
    if (P->Colours->NoPicture()) {
        NoPicture();
        return;
    }
    if (P->Colours->Readable() && IsSupportedVideoFile(P->File)) {
        PlayOwn();
        return;
    }
    if (OnError)
        OnError(Text);
}

void TQtMediaDevice::PlayOwn()
{
    const bool playing = P->Source && P->Source->Player.playbackState() == QMediaPlayer::PlayingState;
    P->DropSource();
    P->VideoFrame = QVideoFrame();
    P->Frame = QImage();
    P->ShownFrame = QImage();
    P->HeldError.reset();
    if (!P->Own) {
        P->Own = std::make_unique<TClipPicturesDevice>(
            QMediaDevices::audioOutputs().isEmpty() ? QAudioDevice() : QMediaDevices::defaultAudioOutput());
        P->Own->OnNotify = [this] {
            if (OnNotify)
                OnNotify();
        };
        P->Own->OnError = [this](const QString &text) {
            if (OnError)
                OnError(text);
        };
        P->Own->OnVideoSizeChanged = [this] {
            P->VideoSize = P->Own->VideoSize();
            if (OnVideoSizeChanged)
                OnVideoSizeChanged();
        };
        P->Own->OnFrame = [this] {
            if (OnFrame)
                OnFrame();
        };
    }
    try {
        P->Own->Open(P->File);
    } catch (const std::exception &) {
        if (OnError)
            OnError(PalettedClipText);
        return;
    }
    P->UseOwn = true;
    P->Failed = false;
    if (playing)
        P->Own->Play();
}

void TQtMediaDevice::NoPicture()
{
    // The media framework plays such a clip black to its end, complaining of every frame: it stops.
    P->Failed = true;
    P->HeldError.reset();
    if (P->Source)
        P->Source->Player.stop();
    if (OnError)
        OnError(UnplayableVideoText(MclNoPictureReason));
}

void TQtMediaDevice::ColoursKnown()
{
    if (P->File.isEmpty() || P->UseOwn)
        return;
    if (P->Colours->NoPicture()) {
        NoPicture();
        return;
    }
    // The media framework plays a palette clip black, reporting only warnings, and fails some clips
    // our own library reads: those play through our decoder.
    if (P->Colours->Paletted() || (P->HeldError && P->Colours->Readable())) {
        PlayOwn();
        return;
    }
    if (const std::optional<QString> held = std::exchange(P->HeldError, std::nullopt)) {
        if (OnError)
            OnError(*held);
        return;
    }
    if (P->Failed)
        return;
    ChooseVideoTrack();
    // A frame that came before is shown now, unless the clip's own stream is not playing yet.
    if (!OnChosenTrack())
        P->VideoFrame = QVideoFrame();
    if (P->VideoFrame.isValid() && OnFrame)
        OnFrame();
}

void TQtMediaDevice::ChooseVideoTrack()
{
    // The clip plays the stream its renders take, not the one the media framework picks.
    if (!P->Source || P->UseOwn || !P->Colours || !P->Colours->Known() || !P->Colours->Readable())
        return;
    QMediaPlayer &player = P->Source->Player;
    const int track = P->Colours->VideoTrack();
    if (track < 0 || track >= player.videoTracks().size() || player.activeVideoTrack() == track)
        return;
    P->VideoFrame = QVideoFrame(); // a picture of the other stream
    P->Switching = true;
    P->LastStart.reset();
    P->SwitchedAt = player.position() * 1000;
    player.setActiveVideoTrack(track);
}

bool TQtMediaDevice::StaleFrame(qint64 Start) const
{
    if (Start < 0)
        return false; // untimed: nothing tells the streams apart
    if (P->LastStart && Start <= *P->LastStart)
        return false; // started over: the clip's own stream
    return Start <= P->SwitchedAt + TParts::SwitchWindow;
}

bool TQtMediaDevice::OnChosenTrack() const
{
    if (!P->Source)
        return false;
    const QMediaPlayer &player = P->Source->Player;
    const qsizetype tracks = player.videoTracks().size();
    if (tracks <= 1)
        return true;
    if (!P->Colours || !P->Colours->Known())
        return false;
    if (!P->Colours->Readable())
        return true; // no stream is chosen: the player's own is all there is
    const int track = P->Colours->VideoTrack();
    return track < 0 || track >= tracks || player.activeVideoTrack() == track;
}

bool TQtMediaDevice::HasSoundOutput() const
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

bool TQtMediaDevice::OpenSound(const QString &FileName)
{
    if (IsSupportedVideoFile(FileName) || QMediaDevices::audioOutputs().isEmpty())
        return false;
    if (!P->Pcm) {
        P->Pcm = std::make_unique<TPcmAudioDevice>(QMediaDevices::defaultAudioOutput());
        P->Pcm->OnNotify = [this] {
            if (OnNotify)
                OnNotify();
        };
        P->Pcm->OnError = [this](const QString &text) {
            if (OnError)
                OnError(text);
        };
    }
    try {
        P->Pcm->Open(FileName);
    } catch (const std::exception &) {
        return false; // a kind of sound our decoder does not read: the media player tries it
    }
    P->UsePcm = true;
    return true;
}

bool TQtMediaDevice::BackendReady()
{
    return MediaPipelinesTunedAhead();
}

void TQtMediaDevice::Close()
{
    if (P->UsePcm) {
        P->UsePcm = false;
        P->Pcm->Close();
    }
    if (P->UseOwn) {
        P->UseOwn = false;
        P->Own->Close();
    }
    P->HeldError.reset();
    ++P->Generation;
    P->File.clear(); // no notification while closing
    P->VideoSize = QSize();
    P->Frame = QImage();
    P->ShownFrame = QImage();
    P->VideoFrame = QVideoFrame();
    P->Failed = false;
    P->LastStart.reset();
    P->Switching = false;
    P->DropSource();
    P->Colours.reset();
}

QString TQtMediaDevice::FileName() const
{
    if (P->UsePcm)
        return P->Pcm->FileName();
    return P->File;
}

TMPModes TQtMediaDevice::Mode() const
{
    if (P->UsePcm)
        return P->Pcm->Mode();
    if (P->UseOwn)
        return P->Own->Mode();
    if (P->File.isEmpty() || P->Failed)
        return TMPModes::mpNotReady;
    switch (P->Source->Player.mediaStatus()) {
    case QMediaPlayer::NoMedia:
    case QMediaPlayer::InvalidMedia:
        return TMPModes::mpNotReady;
    default:
        break;
    }
    switch (P->Source->Player.playbackState()) {
    case QMediaPlayer::PlayingState:
        return TMPModes::mpPlaying;
    case QMediaPlayer::PausedState:
        return TMPModes::mpPaused;
    default:
        return TMPModes::mpStopped;
    }
}

void TQtMediaDevice::Play()
{
    if (P->UsePcm) {
        P->Pcm->Play();
        return;
    }
    if (P->UseOwn) {
        P->Own->Play();
        return;
    }
    if (!P->File.isEmpty())
        P->Source->Player.play();
}

void TQtMediaDevice::Pause()
{
    if (P->UsePcm) {
        P->Pcm->Pause();
        return;
    }
    if (P->UseOwn) {
        P->Own->Pause();
        return;
    }
    if (!P->File.isEmpty())
        P->Source->Player.pause();
}

void TQtMediaDevice::Resume()
{
    Play();
}

void TQtMediaDevice::Stop()
{
    if (P->UsePcm) {
        P->Pcm->Stop();
        return;
    }
    if (P->UseOwn) {
        P->Own->Stop();
        return;
    }
    if (!P->File.isEmpty())
        P->Source->Player.stop();
}

void TQtMediaDevice::Seek(std::int64_t Milliseconds)
{
    if (P->UsePcm) {
        P->Pcm->Seek(Milliseconds);
        return;
    }
    if (P->UseOwn) {
        P->Own->Seek(Milliseconds);
        return;
    }
    if (!P->File.isEmpty()) {
        P->Switching = false; // the seek flushes what the player still held
        P->Source->Player.setPosition(Milliseconds);
    }
}

std::int64_t TQtMediaDevice::Position() const
{
    if (P->UsePcm)
        return P->Pcm->Position();
    if (P->UseOwn)
        return P->Own->Position();
    return P->File.isEmpty() ? 0 : P->Source->Player.position();
}

std::int64_t TQtMediaDevice::Length() const
{
    if (P->UsePcm)
        return P->Pcm->Length();
    if (P->UseOwn)
        return P->Own->Length();
    return P->File.isEmpty() ? 0 : P->Source->Player.duration();
}

QSize TQtMediaDevice::VideoSize() const
{
    if (P->UseOwn)
        return P->Own->VideoSize();
    return P->VideoSize;
}

QImage TQtMediaDevice::CurrentFrame() const
{
    if (P->UseOwn)
        return P->Own->CurrentFrame();
    if (P->Frame.isNull() && P->VideoFrame.isValid() && P->Colours && P->Colours->Known())
        P->Frame = VideoFramePicture(P->VideoFrame, P->Colours->Colours());
    return P->Frame;
}

QImage TQtMediaDevice::CurrentPicture(QSize Shown) const
{
    const QSize size = P->VideoFrame.isValid() ? P->VideoFrame.size() : QSize();
    if (Shown.isEmpty() || size.isEmpty() ||
        (Shown.width() >= size.width() && Shown.height() >= size.height()))
        return CurrentFrame();
    const QSize shown = Shown.boundedTo(size);
    if (P->ShownFrame.size() != shown && P->Colours && P->Colours->Known())
        P->ShownFrame = VideoFramePicture(P->VideoFrame, P->Colours->Colours(), shown);
    return P->ShownFrame.size() == shown ? P->ShownFrame : QImage();
}

bool TQtMediaDevice::HasAudioOutput() const
{
    return P->UsePcm || (P->Source && P->Source->Audio != nullptr);
}

bool TQtMediaDevice::SetLooping(bool On)
{
    // Only our decoder starts a file again without a gap; the media player is sought back instead.
    return P->UsePcm && P->Pcm->SetLooping(On);
}

} // namespace vtl
