// The player of sound files: the sound decoded by our media library and fed to an audio output of Qt
// Multimedia. It plays a file over and over without a gap (the decoder starts again at the file's
// end), where a media pipeline brought back from its end by a seek may stay silent while its clock
// runs on.
#pragma once

#include "output/MediaDevice.h"

#include <QAudioDevice>
#include <memory>

namespace vtl {

class TPcmAudioDevice : public TMediaDevice
{
public:
    explicit TPcmAudioDevice(const QAudioDevice &Output);
    ~TPcmAudioDevice() override;
    TPcmAudioDevice(const TPcmAudioDevice &) = delete;
    TPcmAudioDevice &operator=(const TPcmAudioDevice &) = delete;

    // Raises EError when the file does not exist or holds no sound that can be decoded.
    void Open(const QString &FileName) override;
    void Close() override;
    QString FileName() const override;
    TMPModes Mode() const override;
    void Play() override;
    void Pause() override;
    void Resume() override;
    void Stop() override;
    void Seek(std::int64_t Milliseconds) override;
    std::int64_t Position() const override;
    std::int64_t Length() const override;
    QSize VideoSize() const override { return {}; }
    // Always loops when asked: the position then runs from the start again after the end.
    bool SetLooping(bool On) override;

private:
    struct TParts;
    std::unique_ptr<TParts> P;

    void StartOutput();
    void StopOutput();
    void SetMode(TMPModes Mode);
    void CheckEnd();
};

} // namespace vtl
