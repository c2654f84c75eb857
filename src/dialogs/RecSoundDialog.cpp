/*
 * Records a narration into one file, plays it back and ends with a result that tells the caller
 * what to do: 1 for a recording to keep, 2 for a cancel or a failed save, mrRecordWithSlideshow
 * when the recording is to run with the slideshow. Recording and playback share the Stop button,
 * the elapsed seconds and a one-second timer, and FPlaying tells the two apart. StopDevices is the
 * common way to end either of them; it throws on a recorder failure, and its callers here catch
 * that.
 */
#include "dialogs/RecSoundDialog.h"

#include "output/MediaFacts.h"
#include "output/widgets/QtMediaDevice.h"
#include "output/widgets/SoundRecorder.h"
#include "output/widgets/WavStreamRecorder.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "utility/FileRoutine.h"
#include "utility/Routine.h"
#include "utility/widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vtl {

namespace {

// The program's own exceptions carry their message as a QString; others offer only what(), which
// is read in the local 8-bit encoding.
QString ErrorText(const std::exception &e)
{
    const auto *own = dynamic_cast<const Exception *>(&e);
    return own ? own->Message() : QString::fromLocal8Bit(e.what());
}

} // namespace

// A recorder passed in is taken over and used instead of the WAV recorder, so FRecorder is never
// null once construction is done.
TdlgRecSound::TdlgRecSound(QWidget *parent, std::unique_ptr<TSoundRecorderDevice> recorder)
    : QDialog(parent)
    , FRecorder(recorder ? std::move(recorder) : std::make_unique<TWavStreamRecorder>())
{
    setObjectName(QStringLiteral("dlgRecSound"));
    setWindowTitle(QStringLiteral("Record Narration"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Record a narration for your slideshow"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    layout->addWidget(new QLabel(QStringLiteral("Note: Ensure your microphone is connected!"), this));

    auto *buttons = new QHBoxLayout;
    btnRecord = new QPushButton(QStringLiteral("Start Recording"), this);
    btnStop = new QPushButton(QStringLiteral("Stop"), this);
    btnPlay = new QPushButton(QStringLiteral("Play"), this);
    btnStop->setEnabled(false);
    btnPlay->setEnabled(false);
    for (QPushButton *button : {btnRecord, btnStop, btnPlay}) {
        // Without this, a focused button would become the default one and Enter would press it
        // instead of Save.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    chkNarrateSlideshow = new QCheckBox(QStringLiteral("Display slideshow while recording"), this);
    layout->addWidget(chkNarrateSlideshow);
    lblTime = new QLabel(QStringLiteral("Length: 0 Seconds"), this);
    lblTime->setEnabled(false);
    layout->addWidget(lblTime);

    auto *closing = new QHBoxLayout;
    closing->addStretch();
    btnSave = new QPushButton(QStringLiteral("Save"), this);
    btnSave->setDefault(true);
    btnSave->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setAutoDefault(false);
    closing->addWidget(btnSave);
    closing->addWidget(btnCancel);
    layout->addLayout(closing);
    // The window follows its layout's size, so it adapts when the length text grows and cannot be
    // resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Timer1 = new QTimer(this);
    // One tick must stay one second, since Timer1Timer counts ticks when the recorder gives no
    // length.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(btnRecord, &QPushButton::clicked, this, [this] { btnRecordClick(); });
    connect(btnStop, &QPushButton::clicked, this, [this] { btnStopClick(); });
    connect(btnPlay, &QPushButton::clicked, this, [this] { btnPlayClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

// Ends a recording still running when the window is destroyed. The error text is dropped, as
// nobody is left to show it to.
TdlgRecSound::~TdlgRecSound()
{
    Timer1->stop();
    if (FRecorder && FRecorder->Recording()) {
        QString error;
        (void)FRecorder->StopRecording(error);
    }
    if (FPlayer)
        FPlayer->Close();
}

// The quality number combines two choices: 0 is mono, 1 stereo, 2 mono in high quality and 3
// stereo in high quality. On failure the user is told here and the timer stays off, so callers
// need only look at the result.
bool TdlgRecSound::StartRecording(const QString &fileName, int quality)
{
    FElapsedSeconds = 0;
    // Remembers whether the file was there before this window wrote it, which decides if Cancel
    // deletes it. A second take finds the first take's file on disk; because the name is the same
    // and the flag already true, the test is skipped and the file still counts as made here. The
    // comparison needs the old name, so it comes before the assignment below.
    if (fileName != FRecordFileName || !FCreatedFile)
        FCreatedFile = !QFileInfo::exists(fileName);
    FRecordFileName = fileName;
    const bool stereo = quality == 1 || quality == 3;
    const bool highQuality = quality >= 2;
    try {
        // Playback opens this same file, so the player lets go of it before the recorder writes.
        if (FPlayer)
            FPlayer->Close();
        FPlaying = false;
        QString error;
        if (!FRecorder->StartRecording(fileName, stereo, highQuality, error))
            throw EError(error);
        Timer1->start();
        return true;
    } catch (const std::exception &e) {
        // The reason after the message, so that a missing microphone is named as such.
        const QString reason = ErrorText(e);
        MessageDlg(reason.isEmpty() ? RecordErrorText : RecordErrorText + QStringLiteral("\r\n\r\n") + reason,
                   TMsgDlgType::mtInformation, mbOK);
        return false;
    }
}

// Ends whichever of playback and recording is active and does nothing harmful when neither is. The
// timer and FPlaying are settled before the recorder is stopped, so they are right even when that
// step throws.
void TdlgRecSound::StopDevices()
{
    Timer1->stop();
    if (FPlayer && FPlaying)
        FPlayer->Stop();
    FPlaying = false;
    if (FRecorder->Recording()) {
        QString error;
        if (!FRecorder->StopRecording(error))
            throw EError(error);
    }
}

// Succeeds only when the devices stopped without an error and a file with content is on disk; a
// file of 0 bytes gives the message and false.
bool TdlgRecSound::StopRecording(bool save)
{
    (void)save; // the recording layer writes the whole file when it stops
    try {
        StopDevices();
        const QFileInfo file(FRecordFileName);
        if (!file.exists() || file.size() <= 0)
            throw EError(QStringLiteral("Unexpected save error"));
        return true;
    } catch (const std::exception &e) {
        MessageDlg(ProcessErrorText + ErrorText(e), TMsgDlgType::mtInformation, mbOK);
        return false;
    }
}

QString TdlgRecSound::GetElapsedTimeText() const
{
    return FormatDuration(FElapsedSeconds, TDurationForm::Long);
}

// Play is enabled in both states, because btnPlayClick first ends a running recording.
void TdlgRecSound::SetRecordingState(bool recording)
{
    btnRecord->setEnabled(!recording);
    btnStop->setEnabled(recording);
    btnPlay->setEnabled(true);
    chkNarrateSlideshow->setEnabled(!recording);
}

void TdlgRecSound::btnRecordClick()
{
    // With the slideshow shown, nothing is recorded here: the window closes and its result hands
    // the job to the caller. Declining to overwrite an existing narration keeps the window open.
    if (chkNarrateSlideshow->isChecked()) {
        if (FHasNarration &&
            MessageDlg(OverwriteNarrationQuestion, TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
            return;
        lblTime->setEnabled(true);
        done(mrRecordWithSlideshow);
        return;
    }
    // A recording that cannot start leaves the window ready; StartRecording has said why.
    if (!StartRecording(FRecordFileName, 3))
        return;
    SetRecordingState(true);
    lblTime->setEnabled(true);
}

// Serves recording and playback alike. The buttons return to the idle state even after an error,
// and btnSaveClick checks the file itself before accepting it.
void TdlgRecSound::btnStopClick()
{
    try {
        StopDevices();
    } catch (const std::exception &e) {
        MessageDlg(ProcessErrorText + ErrorText(e), TMsgDlgType::mtInformation, mbOK);
    }
    SetRecordingState(false);
    btnSave->setEnabled(true);
}

void TdlgRecSound::btnPlayClick()
{
    // Play is disabled during playback, so an enabled Stop here means a recording is running,
    // which must be finished before its file is opened.
    if (btnStop->isEnabled())
        btnStopClick();
    try {
        FElapsedSeconds = 0;
        if (!FPlayer)
            FPlayer = MakeMediaDevice();
        FPlayer->Open(FRecordFileName);
        FPlayer->Seek(0);
        FPlayer->Play();
        FPlaying = true;
        Timer1->start();
        // The buttons change only after Play has succeeded, so a player that fails to open the
        // file leaves them as they were.
        btnRecord->setEnabled(false);
        btnPlay->setEnabled(false);
        btnStop->setEnabled(true);
    } catch (const std::exception &) {
        FPlaying = false;
        MessageDlg(PlayErrorText, TMsgDlgType::mtInformation, mbOK);
    }
}

void TdlgRecSound::btnSaveClick()
{
    try {
        // Save stays enabled during playback and a further take, so either may still be running
        // and is ended before the file is checked.
        if (btnStop->isEnabled())
            StopDevices();
        if (FPlayer)
            FPlayer->Close();
        const QFileInfo file(FRecordFileName);
        if (!file.exists() || file.size() <= 0)
            throw EError(QStringLiteral("Invalid File"));
        done(1);
    } catch (const std::exception &e) {
        MessageDlg(SaveErrorText + ErrorText(e), TMsgDlgType::mtInformation, mbOK);
        done(2);
    }
}

void TdlgRecSound::btnCancelClick()
{
    // The devices are stopped and the player closed before the file is deleted, so that neither
    // still has it open.
    try {
        StopDevices();
    } catch (const std::exception &) {
        // the file goes anyway
    }
    if (FPlayer)
        FPlayer->Close();
    // Only a file this window made goes; one the caller had stays.
    if (FCreatedFile)
        (void)DeleteFileIfExists(FRecordFileName);
    done(2);
}

void TdlgRecSound::Timer1Timer()
{
    // Playback that reached its end is finished as if Stop had been pressed. FPlaying is false
    // while recording, so this never cuts a recording short.
    if (btnStop->isEnabled() && FPlaying && FPlayer && FPlayer->Mode() == TMPModes::mpStopped) {
        btnStopClick();
        return;
    }
    // While recording the length is the sound's own (bytes over byte rate), not the count of ticks.
    const std::int64_t bytes = FRecorder->Recording() ? FRecorder->RecordedBytes() : -1;
    // Whole seconds only: 441000 bytes at 176400 bytes per second give 2. During playback the -1
    // leads to counting ticks, and a byte rate of 0 does too, which avoids a division by zero.
    if (bytes >= 0 && FRecorder->ByteRate() > 0)
        FElapsedSeconds = static_cast<int>(bytes / FRecorder->ByteRate());
    else
        ++FElapsedSeconds;
    lblTime->setText(QStringLiteral("Length: ") + GetElapsedTimeText());
}

void TdlgRecSound::keyPressEvent(QKeyEvent *event)
{
    // QDialog would answer Escape by closing at once, without stopping the devices or removing the
    // file, so the key takes the same path as Cancel.
    if (event->key() == Qt::Key_Escape) {
        btnCancelClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vtl
