// The sound recorder "Record Narration": records the computer's sound input into a new WAV file,
// plays it back and saves it. As a dialog it records a sound for the music list, or closes with
// mrRecordWithSlideshow to record while the slideshow plays; the main window keeps one hidden while
// its preview plays and records the narration with StartRecording and StopRecording.
#pragma once

#include "output/widgets/SoundRecorder.h"

#include <QDialog>
#include <QString>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

namespace vtl {

class TMediaDevice;

// The dialog's result asking to record while the slideshow plays.
constexpr int mrRecordWithSlideshow = 99919;

inline const QString RecordErrorText = QStringLiteral("An error was encountered recording your sound file");
inline const QString ProcessErrorText =
    QStringLiteral("An error was encountered processing your sound file: \r\n\r\n");
inline const QString PlayErrorText = QStringLiteral("An error was encountered playing your sound file");
inline const QString SaveErrorText =
    QStringLiteral("An error was encountered saving your sound file: \r\n\r\n");
inline const QString OverwriteNarrationQuestion =
    QStringLiteral("This project already has a narration file.  Are you sure you want to overwrite it?");

class TdlgRecSound : public QDialog
{
public:
    // Without a recorder the computer's sound input records (Qt Multimedia); playback takes the
    // media panels' player.
    explicit TdlgRecSound(QWidget *parent = nullptr,
                          std::unique_ptr<TSoundRecorderDevice> recorder = nullptr);
    ~TdlgRecSound() override;

    QString FRecordFileName;
    // The project already has a narration in its music list.
    bool FHasNarration = false;
    // Seconds counted by the timer since recording or playback started.
    int FElapsedSeconds = 0;

    // Quality 0 to 3: mono or stereo (odd), 8 bits at 11025 Hz or 16 bits at 44100 Hz (2 and 3).
    // False, after telling the user why, when recording could not start.
    [[nodiscard]] bool StartRecording(const QString &fileName, int quality);
    // Ends recording or playback; true when the file holds a recording.
    [[nodiscard]] bool StopRecording(bool save);
    // FElapsedSeconds as "12 seconds", "1 minute, 5 seconds".
    QString GetElapsedTimeText() const;
    void SetRecordingState(bool recording);

    // ---- Controls and handlers ----
    QPushButton *btnRecord = nullptr;
    QPushButton *btnStop = nullptr;
    QPushButton *btnPlay = nullptr;
    QCheckBox *chkNarrateSlideshow = nullptr;
    QLabel *lblTime = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;
    QTimer *Timer1 = nullptr;
    void btnRecordClick();
    void btnStopClick();
    void btnPlayClick();
    void btnSaveClick();
    void btnCancelClick();
    // Every second: the length shown, or the end of a playback.
    void Timer1Timer();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<TSoundRecorderDevice> FRecorder;
    std::unique_ptr<TMediaDevice> FPlayer;
    bool FPlaying = false;
    // The record file did not exist before this window recorded into it.
    bool FCreatedFile = false;

    void StopDevices();
};

} // namespace vtl
