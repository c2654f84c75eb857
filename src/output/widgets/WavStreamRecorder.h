// Recording 16-bit PCM from a sound source straight into a WAV file: the header is written first and
// its RIFF and data sizes are put right when the recording stops, so the file always says how much
// sound it holds. The computer's default input (QAudioSource) is the usual source; tests give their own.
#pragma once

#include "output/widgets/SoundRecorder.h"
#include "utility/CreateWav.h"

#include <QFile>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>

class QIODevice;

namespace vtl {

// A source of PCM sound: started for a format, it hands a device that signals readyRead.
class TPcmSource
{
public:
    virtual ~TPcmSource() = default;
    // The device to read sound of that format from, or null with the reason.
    virtual QIODevice *Start(const TWavFormat &format, QString &error) = 0;
    virtual void Stop() = 0;
};

// The computer's default sound input, or the source the factory below gives.
[[nodiscard]] std::unique_ptr<TPcmSource> MakeDefaultPcmSource();
// Every recorder made from now on records from the factory's sources (tests); null: the input again.
void SetPcmSourceFactory(std::function<std::unique_ptr<TPcmSource>()> factory);

class TWavStreamRecorder : public TSoundRecorderDevice
{
public:
    explicit TWavStreamRecorder(std::unique_ptr<TPcmSource> source = MakeDefaultPcmSource());
    ~TWavStreamRecorder() override;

    bool StartRecording(const QString &FileName, bool Stereo, bool HighQuality, QString &Error) override;
    bool StopRecording(QString &Error) override;
    bool Recording() const override { return FFile.isOpen(); }
    // The sound bytes written so far.
    [[nodiscard]] std::int64_t RecordedBytes() const override { return FDataBytes; }
    [[nodiscard]] int ByteRate() const override { return FFormat.BytesPerSecond(); }

private:
    void ReadAvailable();

    std::unique_ptr<TPcmSource> FSource;
    QPointer<QIODevice> FInput;
    QFile FFile;
    std::int64_t FDataBytes = 0;
    TWavFormat FFormat;
};

} // namespace vtl
