/*
 * Streams PCM sound from a source into a WAV file. StartRecording starts the source, creates the
 * file and moves behind its header; each readyRead then lets ReadAvailable append what has arrived
 * and count it. StopRecording takes the rest, cuts it to whole sample frames and writes the header
 * again with the final size. The open file is itself the mark of a running recording, so each way
 * out has to close it.
 */
#include "output/widgets/WavStreamRecorder.h"

#include "utility/CreateWav.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>

namespace vtl {

namespace {

// The device Start returns belongs to the QAudioSource and dies with it in Stop, so a caller must
// read what it still wants before stopping.
class TAudioInputSource : public TPcmSource
{
public:
    QIODevice *Start(const TWavFormat &wav, QString &error) override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull()) {
            error = NoSoundInputText;
            return nullptr;
        }
        QAudioFormat format;
        format.setChannelCount(wav.Channels);
        format.setSampleRate(wav.SamplesPerSecond);
        // 8-bit WAV samples are unsigned, 16-bit ones signed.
        format.setSampleFormat(wav.BitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
        if (!device.isFormatSupported(format)) {
            error = QStringLiteral("The sound input does not record %1 Hz sound.").arg(wav.SamplesPerSecond);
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

// Handed out by reference, so that the setter and MakeDefaultPcmSource share one factory; empty
// until one is set.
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
    // The first pair of brackets fetches the factory, the second calls it.
    if (PcmSourceFactory())
        return PcmSourceFactory()();
    return std::make_unique<TAudioInputSource>();
}

TWavStreamRecorder::TWavStreamRecorder(std::unique_ptr<TPcmSource> source)
    : FSource(std::move(source))
{}

TWavStreamRecorder::~TWavStreamRecorder()
{
    // A recorder destroyed while recording still gets its final header; the error has nobody left
    // to go to.
    if (Recording()) {
        QString error;
        (void)StopRecording(error);
    }
}

bool TWavStreamRecorder::StartRecording(const QString &FileName, bool Stereo, bool HighQuality,
                                        QString &Error)
{
    if (Recording() || !FSource) {
        Error = QStringLiteral("The recorder is busy.");
        return false;
    }
    FDataBytes = 0;
    FFormat = RecordingWavFormat(Stereo, HighQuality);
    // The source starts before the file is touched: when there is no input, a file already at
    // FileName keeps its contents.
    FInput = FSource->Start(FFormat, Error);
    if (!FInput)
        return false;
    // The file starts as an empty recording; the data follows its header.
    FFile.setFileName(FileName);
    const bool created = CreateRecordingWavFile(FileName, Stereo, HighQuality);
    // ReadWrite, because WriteOnly alone would truncate the file and lose the header just written.
    if (!created || !FFile.open(QIODevice::ReadWrite) || !FFile.seek(WavHeaderSize)) {
        Error =
            created ? FFile.errorString() : QStringLiteral("The file %1 cannot be written.").arg(FileName);
        FFile.close();
        FSource->Stop();
        FInput = nullptr;
        return false;
    }
    // With FInput as context the connection ends with the device. The direct call after it takes
    // sound that came before the connection was made.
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
    // Read before FSource->Stop(), which may destroy the device along with its unread sound.
    ReadAvailable();
    if (FInput)
        QObject::disconnect(FInput, nullptr, FInput, nullptr);
    FSource->Stop();
    FInput = nullptr;
    // Whole sample frames only, so the data size matches the format.
    const int blockAlign = FFormat.BlockAlign();
    // With a block of 4 bytes (16-bit stereo), 1003 bytes become 1000 and the file loses its last
    // 3.
    if (blockAlign > 0 && FDataBytes % blockAlign != 0) {
        FDataBytes -= FDataBytes % blockAlign;
        FFile.resize(WavHeaderSize + FDataBytes);
    }
    const QByteArray header =
        MakeWavHeader(FFormat.Channels, FFormat.BitsPerSample, FFormat.SamplesPerSecond, FDataBytes);
    const bool ok = FFile.seek(0) && FFile.write(header) == WavHeaderSize && FFile.flush();
    // Read before close(), which resets the error string.
    if (!ok)
        Error = FFile.errorString();
    FFile.close();
    return ok;
}

} // namespace vtl
