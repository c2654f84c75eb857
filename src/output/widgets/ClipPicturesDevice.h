// The player of a clip that the media framework cannot decode but our own media library can (a palette
// clip): its pictures decoded on a worker (TMclClipPictures) and shown by the clip's clock in the
// renders' colours, its sound through the sound files' player where the machine has an audio output.
#pragma once

#include "output/MediaDevice.h"

#include <QAudioDevice>
#include <memory>

namespace vtl {

class TClipPicturesDevice : public TMediaDevice
{
public:
    // Sound goes to Output; a null device plays the pictures alone.
    explicit TClipPicturesDevice(const QAudioDevice &Output);
    ~TClipPicturesDevice() override;
    TClipPicturesDevice(const TClipPicturesDevice &) = delete;
    TClipPicturesDevice &operator=(const TClipPicturesDevice &) = delete;

    // Raises EError when the file is refused; what cannot be decoded arrives later through OnError.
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
    QSize VideoSize() const override;
    QImage CurrentFrame() const override;

private:
    struct TParts;
    std::unique_ptr<TParts> P;

    // Starts the pictures' worker from Ms.
    void StartPictures(std::int64_t Ms);
    // Shows the picture due now, tells a failure and ends the clip at its end.
    void Tick();
    void SetMode(TMPModes Mode);
};

} // namespace vtl
