// The playback panel's player on Qt Multimedia: a QMediaPlayer whose video goes into a QVideoSink
// (the panel paints the frames) and whose sound goes to a QAudioOutput where that is safe. Sound files
// play through our own decoder into an audio output where the machine has one.
#pragma once

#include "output/MediaDevice.h"

#include <QString>
#include <memory>

class QVideoFrame;

namespace vtl {

// Whether a player gets a QAudioOutput: always when the machine lists an audio output. Without one, a
// video plays its picture without sound: a sound server with no output (a machine without audio
// hardware) fails the whole GStreamer pipeline ("Internal data stream error") when its sound has a
// sink. A sound file gets an output only on the GStreamer backend (the default; Backend is
// QT_MEDIA_BACKEND), whose sink keeps the clock where there is no server, while without any output
// the sound stream stays unlinked and the file fails to play. The FFmpeg backend crashes with an
// output and no device, so it gets none.
bool WantAudioOutput(bool OutputListed, const QString &Backend, bool Video);

// A player from the installed factory, else one on Qt Multimedia.
std::unique_ptr<TMediaDevice> MakeMediaDevice();

// What the player reports for a clip whose pictures are indices into a palette when our own decoder
// cannot play it either.
inline const QString PalettedClipText = QStringLiteral(
    "This video cannot be played: its pictures use a colour palette, which the player cannot show.");

class TQtMediaDevice : public TMediaDevice
{
public:
    TQtMediaDevice();
    ~TQtMediaDevice() override;

    // Raises EError when the file does not exist; the player's own failures arrive through OnError.
    void Open(const QString &FileName) override;
    [[nodiscard]] bool BackendReady() override;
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
    // A picture larger than Shown is converted straight to Shown: the window thread, which the media
    // framework waits for with every picture, never scales a large one down itself.
    QImage CurrentPicture(QSize Shown) const override;
    bool SetLooping(bool On) override;
    [[nodiscard]] bool HasSoundOutput() const override;

    // True when sound goes to an audio output.
    bool HasAudioOutput() const;

private:
    struct TSource;
    struct TParts;
    // Hands the player's reports of the source to the device's hooks.
    void Connect(TSource &source);
    bool OpenSound(const QString &FileName);
    // A picture over the players' bound is never drawn: the clip fails with its size (true then).
    bool RefusedFrame(const QVideoFrame &Frame);
    // The probe of the clip's file has answered.
    void ColoursKnown();
    // Once both the probe and the player know the tracks: the player takes the clip's own stream.
    void ChooseVideoTrack();
    // True when the player's frames are of the clip's own stream: always for a clip of one video
    // stream, else only once the probe has named the stream and the player has taken it.
    [[nodiscard]] bool OnChosenTrack() const;
    // Right after the player took the clip's own stream: whether a frame starting at Start is one it
    // still held of the other stream.
    [[nodiscard]] bool StaleFrame(qint64 Start) const;
    // The media player cannot play the file: our own decoder takes over a clip our library reads,
    // anything else is told.
    void PlayerFailed(const QString &Text);
    // The clip plays through our own decoder from now on.
    void PlayOwn();
    // The clip's video gives no picture to show: the player stops and tells so.
    void NoPicture();
    std::unique_ptr<TParts> P;
};

} // namespace vtl
