#include "output/widgets/PcmAudioDevice.h"

#include "platform/MclAudioReader.h"
#include "platform/OutsideFile.h"
#include "utility/Routine.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIODevice>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace vtl {

namespace {

constexpr int Channels = TMclAudioReader::Channels;
// How often the end of a file that does not loop is looked for while it plays.
constexpr int EndCheckInterval = 50;
// The sound the output holds ahead: the decoder runs on the main thread, which draws the show's
// transitions at the same time, and the music must not break off while a frame takes long.
constexpr int OutputBufferMs = 1000;

// The output's own rate where it names one, so that the sound server need not resample.
QAudioFormat OutputFormat(const QAudioDevice &output)
{
    QAudioFormat format;
    const int preferred = output.preferredFormat().sampleRate();
    format.setSampleRate(preferred >= 8000 && preferred <= 192000 ? preferred : 44100);
    format.setChannelCount(Channels);
    format.setSampleFormat(QAudioFormat::Float);
    if (!output.isNull() && !output.isFormatSupported(format))
        format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

} // namespace

// Types the private part holds: a named namespace, not the anonymous one, since a member of a class
// with external linkage must not use a type of the anonymous namespace where sources are compiled
// together (unity build); inline, so the code names them unqualified.
inline namespace pcm_audio_device {

// The decoded sound as the audio output pulls it: from the reader's position on, from the start
// again after the end while looping.
class TPcmStream : public QIODevice
{
public:
    TPcmStream(TMclAudioReader &reader, QAudioFormat::SampleFormat format)
        : FReader(reader)
        , FFormat(format)
    {}

    bool Looping = false;

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return FEnded ? qint64(FBuffer.size() - FRead) * BytesPerSample() + QIODevice::bytesAvailable()
                      : std::numeric_limits<int>::max();
    }
    // The file's end was decoded (never while looping).
    bool Ended() const { return FEnded && FRead >= FBuffer.size(); }
    // Forgets what was decoded ahead (after the reader was moved).
    void Reset()
    {
        FBuffer.clear();
        FRead = 0;
        FEnded = false;
        FDecodedThisRound = false;
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 wanted = maxSize / (BytesPerSample() * Channels) * Channels;
        while (qint64(FBuffer.size() - FRead) < wanted && !FEnded)
            Decode();
        const qint64 n = std::min<qint64>(wanted, qint64(FBuffer.size() - FRead));
        const float *from = FBuffer.data() + FRead;
        if (FFormat == QAudioFormat::Float) {
            std::memcpy(data, from, std::size_t(n) * sizeof(float));
        } else {
            auto *to = reinterpret_cast<qint16 *>(data);
            for (qint64 i = 0; i < n; ++i)
                to[i] = qint16(std::clamp(from[i], -1.0F, 1.0F) * 32767.0F);
        }
        FRead += std::size_t(n);
        if (FRead > FBuffer.size() / 2) {
            FBuffer.erase(FBuffer.begin(), FBuffer.begin() + std::ptrdiff_t(FRead));
            FRead = 0;
        }
        return n * BytesPerSample();
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    void Decode()
    {
        if (FReader.Read(FBuffer)) {
            FDecodedThisRound = true;
            return;
        }
        // The end: back to the start while looping, unless the whole round gave nothing.
        if (Looping && FDecodedThisRound && FReader.SeekFrame(0)) {
            FDecodedThisRound = false;
            return;
        }
        FEnded = true;
    }
    qint64 BytesPerSample() const { return FFormat == QAudioFormat::Float ? 4 : 2; }

    TMclAudioReader &FReader;
    QAudioFormat::SampleFormat FFormat;
    std::vector<float> FBuffer;
    std::size_t FRead = 0;
    bool FEnded = false;
    bool FDecodedThisRound = false;
};

} // namespace pcm_audio_device

struct TPcmAudioDevice::TParts
{
    QAudioDevice Output;
    QAudioFormat Format;
    // Receives the output's signals and the deferred notifications.
    QObject Context;
    QTimer EndCheck;
    TMclAudioReader Reader;
    std::unique_ptr<TPcmStream> Stream;
    std::unique_ptr<QAudioSink> Sink;
    QString File;
    std::int64_t LengthMs = 0;
    TMPModes Mode = TMPModes::mpNotReady;
    bool Looping = false;
    // The position where the output last started, and how long it has played since.
    std::int64_t BaseMs = 0;
    QElapsedTimer Clock;
    std::int64_t PlayedMs = 0; // before the last pause
    // Counts opens and closes; notifications of an earlier file are dropped.
    quint64 Generation = 0;

    std::int64_t SincePlayStart() const
    {
        std::int64_t ms = PlayedMs;
        if (Mode == TMPModes::mpPlaying && Clock.isValid())
            ms += Clock.elapsed();
        // Never ahead of what went to the output.
        if (Sink)
            ms = std::min<std::int64_t>(ms, Sink->processedUSecs() / 1000);
        return ms;
    }
};

TPcmAudioDevice::TPcmAudioDevice(const QAudioDevice &Output)
    : P(std::make_unique<TParts>())
{
    P->Output = Output;
    P->Format = OutputFormat(Output);
    P->EndCheck.setInterval(EndCheckInterval);
    QObject::connect(&P->EndCheck, &QTimer::timeout, &P->Context, [this] { CheckEnd(); });
}

TPcmAudioDevice::~TPcmAudioDevice()
{
    OnNotify = nullptr;
    OnError = nullptr;
    Close();
}

void TPcmAudioDevice::Open(const QString &FileName)
{
    Close();
    if (const QString refusal = PlayedFileRefusal(FileName); !refusal.isEmpty())
        throw EError(refusal);
    QString error;
    if (!P->Reader.Open(FileName, P->Format.sampleRate(), error))
        throw EError(QStringLiteral("The sound cannot be played: ") + error);
    ++P->Generation;
    P->File = FileName;
    P->LengthMs = P->Reader.ContainerMicroseconds() / 1000;
    P->Stream = std::make_unique<TPcmStream>(P->Reader, P->Format.sampleFormat());
    P->Stream->Looping = P->Looping;
    P->Stream->open(QIODevice::ReadOnly);
    P->BaseMs = 0;
    P->PlayedMs = 0;
    P->Mode = TMPModes::mpStopped;
}

void TPcmAudioDevice::Close()
{
    ++P->Generation;
    StopOutput();
    P->Stream.reset();
    P->File.clear();
    P->LengthMs = 0;
    P->BaseMs = 0;
    P->PlayedMs = 0;
    P->Mode = TMPModes::mpNotReady;
}

QString TPcmAudioDevice::FileName() const
{
    return P->File;
}

TMPModes TPcmAudioDevice::Mode() const
{
    return P->Mode;
}

bool TPcmAudioDevice::SetLooping(bool On)
{
    P->Looping = On;
    if (P->Stream)
        P->Stream->Looping = On;
    return On;
}

void TPcmAudioDevice::StartOutput()
{
    StopOutput();
    P->Sink = std::make_unique<QAudioSink>(P->Output, P->Format);
    P->Sink->setBufferSize(P->Format.bytesForDuration(OutputBufferMs * 1000));
    QObject::connect(P->Sink.get(), &QAudioSink::stateChanged, &P->Context, [this](QAudio::State state) {
        if (state != QAudio::StoppedState || !P->Sink || P->Sink->error() == QAudio::NoError)
            return;
        // The output went away or refused the sound: the file cannot be played here.
        const quint64 generation = P->Generation;
        QMetaObject::invokeMethod(
            &P->Context,
            [this, generation] {
                if (generation == P->Generation && OnError)
                    OnError(QStringLiteral("The sound cannot be played on this audio output"));
            },
            Qt::QueuedConnection);
    });
    P->Sink->start(P->Stream.get());
    P->Clock.start();
    P->PlayedMs = 0;
    P->EndCheck.start();
}

void TPcmAudioDevice::StopOutput()
{
    P->EndCheck.stop();
    if (!P->Sink)
        return;
    QObject::disconnect(P->Sink.get(), nullptr, &P->Context, nullptr);
    P->Sink->stop();
    P->Sink.reset();
}

void TPcmAudioDevice::SetMode(TMPModes Mode)
{
    if (Mode == P->Mode)
        return;
    P->Mode = Mode;
    CallLater(P->Context, P->Generation, [this] {
        if (OnNotify)
            OnNotify();
    });
}

void TPcmAudioDevice::Play()
{
    if (P->File.isEmpty() || P->Mode == TMPModes::mpPlaying)
        return;
    if (P->Mode == TMPModes::mpPaused && P->Sink) {
        P->Sink->resume();
        P->Clock.start();
        P->EndCheck.start();
    } else {
        if (P->Stream->Ended())
            Seek(0); // played to its end: from the start again
        const std::int64_t at = Position();
        P->BaseMs = at;
        StartOutput();
    }
    SetMode(TMPModes::mpPlaying);
}

void TPcmAudioDevice::Pause()
{
    if (P->Mode != TMPModes::mpPlaying || !P->Sink)
        return;
    P->Sink->suspend();
    P->PlayedMs += P->Clock.elapsed();
    P->Clock.invalidate();
    P->EndCheck.stop();
    SetMode(TMPModes::mpPaused);
}

void TPcmAudioDevice::Resume()
{
    Play();
}

void TPcmAudioDevice::Stop()
{
    if (P->File.isEmpty())
        return;
    StopOutput();
    Seek(0);
    SetMode(TMPModes::mpStopped);
}

void TPcmAudioDevice::Seek(std::int64_t Milliseconds)
{
    if (P->File.isEmpty())
        return;
    if (P->LengthMs > 0)
        Milliseconds = std::clamp<std::int64_t>(Milliseconds, 0, P->LengthMs);
    const std::int64_t frame = Milliseconds * P->Format.sampleRate() / 1000;
    if (!P->Reader.SeekFrame(frame)) {
        // A file that cannot seek is read again from its start up to there.
        QString error;
        if (!P->Reader.Open(P->File, P->Format.sampleRate(), error))
            return;
        std::vector<float> skipped;
        std::int64_t left = frame;
        while (left > 0 && P->Reader.Read(skipped)) {
            left -= std::int64_t(skipped.size() / Channels);
            skipped.clear();
        }
    }
    P->Stream->Reset();
    P->BaseMs = Milliseconds;
    P->PlayedMs = 0;
    const bool playing = P->Mode == TMPModes::mpPlaying;
    StopOutput();
    if (playing)
        StartOutput();
    else
        P->Clock.invalidate();
}

std::int64_t TPcmAudioDevice::Position() const
{
    if (P->File.isEmpty())
        return 0;
    const std::int64_t at = P->BaseMs + P->SincePlayStart();
    if (P->LengthMs <= 0)
        return at;
    return P->Looping ? at % P->LengthMs : std::min(at, P->LengthMs);
}

std::int64_t TPcmAudioDevice::Length() const
{
    return P->LengthMs;
}

// A file that does not loop ends once its last sound has had the time to play.
void TPcmAudioDevice::CheckEnd()
{
    if (P->Mode != TMPModes::mpPlaying || !P->Stream || !P->Stream->Ended())
        return;
    if (P->LengthMs > 0 && P->BaseMs + P->SincePlayStart() < P->LengthMs)
        return;
    StopOutput();
    P->BaseMs = P->LengthMs;
    P->PlayedMs = 0;
    P->Clock.invalidate();
    SetMode(TMPModes::mpStopped);
}

} // namespace vtl
