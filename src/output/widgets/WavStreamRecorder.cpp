#include "output/widgets/WavStreamRecorder.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>
#include <QtEndian>
#include <array>

namespace vtl {

namespace {

constexpr int WavHeaderSize = 44;
constexpr int BitsPerSample = 16;

std::array<char, WavHeaderSize> WavHeader(int channels, int sampleRate, std::int64_t dataBytes)
{
    std::array<char, WavHeaderSize> h{};
    const auto put32 = [&h](int at, std::uint32_t v) { qToLittleEndian<quint32>(v, h.data() + at); };
    const auto put16 = [&h](int at, std::uint16_t v) { qToLittleEndian<quint16>(v, h.data() + at); };
    const auto data = static_cast<std::uint32_t>(std::min<std::int64_t>(dataBytes, 0xFFFFFFFFLL - 36));
    std::copy_n("RIFF", 4, h.data());
    put32(4, 36 + data);
    std::copy_n("WAVEfmt ", 8, h.data() + 8);
    put32(16, 16);
    put16(20, 1); // PCM
    put16(22, static_cast<std::uint16_t>(channels));
    put32(24, static_cast<std::uint32_t>(sampleRate));
    put32(28, static_cast<std::uint32_t>(sampleRate * channels * BitsPerSample / 8));
    put16(32, static_cast<std::uint16_t>(channels * BitsPerSample / 8));
    put16(34, BitsPerSample);
    std::copy_n("data", 4, h.data() + 36);
    put32(40, data);
    return h;
}

class TAudioInputSource : public TPcmSource
{
public:
    QIODevice *Start(int channels, int sampleRate, QString &error) override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull()) {
            error = NoSoundInputText;
            return nullptr;
        }
        QAudioFormat format;
        format.setChannelCount(channels);
        format.setSampleRate(sampleRate);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format)) {
            error = QStringLiteral("The sound input does not record %1 Hz sound.").arg(sampleRate);
            return nullptr;
        }
        FAudio = std::make_unique<QAudioSource>(device, format);
        QIODevice *input = FAudio->start();
        if (!input || FAudio->error() != QAudio::NoError) {
            error = QStringLiteral("The sound input could not be opened.");
            FAudio.reset();
            return nullptr;
        }
        return input;
    }
    void Stop() override
    {
        if (FAudio)
            FAudio->stop();
        FAudio.reset();
    }

private:
    std::unique_ptr<QAudioSource> FAudio;
};

} // namespace

namespace {

std::function<std::unique_ptr<TPcmSource>()> &PcmSourceFactory()
{
    static std::function<std::unique_ptr<TPcmSource>()> factory;
    return factory;
}

} // namespace

void SetPcmSourceFactory(std::function<std::unique_ptr<TPcmSource>()> factory)
{
    PcmSourceFactory() = std::move(factory);
}

std::unique_ptr<TPcmSource> MakeDefaultPcmSource()
{
    if (PcmSourceFactory())
        return PcmSourceFactory()();
    return std::make_unique<TAudioInputSource>();
}

TWavStreamRecorder::TWavStreamRecorder(std::unique_ptr<TPcmSource> source)
    : FSource(std::move(source))
{}

TWavStreamRecorder::~TWavStreamRecorder()
{
    if (Recording()) {
        QString error;
        (void)StopRecording(error);
    }
}

bool TWavStreamRecorder::StartRecording(const QString &FileName, int Channels, int SampleRate, QString &Error)
{
    if (Recording() || !FSource) {
        Error = QStringLiteral("The recorder is busy.");
        return false;
    }
    FDataBytes = 0;
    FBlockAlign = Channels * BitsPerSample / 8;
    FByteRate = SampleRate * FBlockAlign;
    FInput = FSource->Start(Channels, SampleRate, Error);
    if (!FInput)
        return false;
    FFile.setFileName(FileName);
    if (!FFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Error = FFile.errorString();
        FSource->Stop();
        FInput = nullptr;
        return false;
    }
    const auto header = WavHeader(Channels, SampleRate, 0);
    FFile.write(header.data(), header.size());
    QObject::connect(FInput, &QIODevice::readyRead, FInput, [this] { ReadAvailable(); });
    ReadAvailable();
    return true;
}

void TWavStreamRecorder::ReadAvailable()
{
    if (!FInput || !FFile.isOpen())
        return;
    const QByteArray data = FInput->readAll();
    if (!data.isEmpty() && FFile.write(data) == data.size())
        FDataBytes += data.size();
}

bool TWavStreamRecorder::StopRecording(QString &Error)
{
    if (!Recording())
        return true;
    ReadAvailable();
    if (FInput)
        QObject::disconnect(FInput, nullptr, FInput, nullptr);
    FSource->Stop();
    FInput = nullptr;
    // Whole sample frames only, so the data size matches the format.
    if (FBlockAlign > 0 && FDataBytes % FBlockAlign != 0) {
        FDataBytes -= FDataBytes % FBlockAlign;
        FFile.resize(WavHeaderSize + FDataBytes);
    }
    const int channels = FBlockAlign / (BitsPerSample / 8);
    const auto header = WavHeader(channels, channels > 0 ? FByteRate / FBlockAlign : 0, FDataBytes);
    const bool ok =
        FFile.seek(0) && FFile.write(header.data(), header.size()) == WavHeaderSize && FFile.flush();
    if (!ok)
        Error = FFile.errorString();
    FFile.close();
    return ok;
}

} // namespace vtl
