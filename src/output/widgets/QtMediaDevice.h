// The playback panel's player on Qt Multimedia: a QMediaPlayer whose video goes into a QVideoSink
// (the panel paints the frames) and whose sound goes to a QAudioOutput where that is safe.
#pragma once

#include "output/MediaDevice.h"

#include <QString>
#include <memory>

namespace vtl {

// Whether a player gets a QAudioOutput: always when the machine lists an audio output. Without one,
// only on the GStreamer backend (the default; Backend is QT_MEDIA_BACKEND): its audio sink falls back
// to a silent one that keeps the clock, while without any output the sound stream stays unlinked and
// sound files fail to play. The FFmpeg backend crashes with an output and no device, so it gets none.
bool WantAudioOutput(bool OutputListed, const QString &Backend);

// A player from the installed factory, else one on Qt Multimedia.
std::unique_ptr<TMediaDevice> MakeMediaDevice();

class TQtMediaDevice : public TMediaDevice
{
public:
    TQtMediaDevice();
    ~TQtMediaDevice() override;

    // Raises EError when the file does not exist; the player's own failures arrive through OnError.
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

    // True when sound goes to an audio output.
    bool HasAudioOutput() const;

private:
    struct TParts;
    std::unique_ptr<TParts> P;
};

} // namespace vtl
