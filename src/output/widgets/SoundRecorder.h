// The sound recorder's recording layer: records the computer's default sound input into a WAV file.
// The program records through Qt Multimedia; tests put a scripted recorder in its place.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

namespace vtl {

// Said when the computer has no sound input to record from.
inline const QString NoSoundInputText = QStringLiteral(
    "No microphone or other sound input was found on this computer, so nothing can be recorded.");

class TSoundRecorderDevice
{
public:
    virtual ~TSoundRecorderDevice() = default;
    // Starts recording PCM sound into FileName (replacing it), mono or stereo, at high quality (16 bits
    // at 44100 samples a second) or not (8 bits at 11025); false with the reason.
    [[nodiscard]] virtual bool StartRecording(const QString &FileName, bool Stereo, bool HighQuality,
                                              QString &Error) = 0;
    // Ends the recording; the file is complete once it returns true. False with the reason.
    [[nodiscard]] virtual bool StopRecording(QString &Error) = 0;
    virtual bool Recording() const = 0;
    // The sound bytes recorded so far and the bytes per second; -1 and 0 when the layer cannot tell.
    [[nodiscard]] virtual std::int64_t RecordedBytes() const { return -1; }
    [[nodiscard]] virtual int ByteRate() const { return 0; }
};

// True when the computer lists a sound input.
bool SoundInputAvailable();

// Records through a QMediaCaptureSession with a QAudioInput into a QMediaRecorder writing WAV.
class TQtSoundRecorder : public TSoundRecorderDevice
{
public:
    TQtSoundRecorder();
    ~TQtSoundRecorder() override;

    bool StartRecording(const QString &FileName, bool Stereo, bool HighQuality, QString &Error) override;
    bool StopRecording(QString &Error) override;
    bool Recording() const override;

private:
    struct TParts;
    std::unique_ptr<TParts> P;
};

} // namespace vtl
