// The sound recorder "Record Narration" with a scripted recording layer and player: its time label,
// record, stop and play, the narration question, cancel and save, and what it says when nothing can
// be recorded, also with the real recording layer on a computer without sound input.
#include "../output/FakeMediaDevice.h"
#include "TestSupport.h"
#include "dialogs/RecSoundDialog.h"
#include "output/widgets/SoundRecorder.h"
#include "platform/Dialogs.h"
#include "utility/CreateWav.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vtl;
using namespace vtl::test;

namespace {

// Records by writing a WAV header and a little sound; fails when told to.
class ScriptedRecorder : public TSoundRecorderDevice
{
public:
    // The list belongs to the test and is held by reference, so it must outlive the recorder. The
    // calls stay readable there even though the recorder itself is handed over to the dialog.
    explicit ScriptedRecorder(QStringList &calls)
        : FCalls(calls)
    {}
    // The call is logged before FailWith is looked at, so a refused start leaves an entry too.
    // Channels and rate come from RecordingWavFormat: "a.wav", mono and low quality gives "start
    // a.wav 1 11025".
    bool StartRecording(const QString &fileName, bool stereo, bool highQuality, QString &error) override
    {
        const TWavFormat format = RecordingWavFormat(stereo, highQuality);
        FCalls << QStringLiteral("start %1 %2 %3")
                      .arg(QFileInfo(fileName).fileName())
                      .arg(format.Channels)
                      .arg(format.SamplesPerSecond);
        // A scripted failure returns before a file is created or FRecording changes, so
        // Recording() keeps its earlier answer.
        if (!FailWith.isEmpty()) {
            error = FailWith;
            return false;
        }
        FFile = fileName;
        // This puts a real file on disk, which the save and cancel tests look for. If the file
        // cannot be created the start fails as well, but error stays as the caller passed it.
        FRecording = CreateRecordingWavFile(fileName, stereo, highQuality);
        return FRecording;
    }
    // Succeeds even when nothing was started, so a failed stop in the dialog never stems from this
    // layer.
    bool StopRecording(QString &) override
    {
        FCalls << QStringLiteral("stop");
        FRecording = false;
        return true;
    }
    bool Recording() const override { return FRecording; }

    QString FailWith;

private:
    QStringList &FCalls;
    QString FFile;
    bool FRecording = false;
};

class RecSoundTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        auto recorder = std::make_unique<ScriptedRecorder>(Calls);
        // The pointer has to be taken before the move, which leaves the local unique_ptr empty. It
        // is not an owner and is valid only while the dialog keeps the recorder.
        Recorder = recorder.get();
        Dialog = std::make_unique<TdlgRecSound>(nullptr, std::move(recorder));
        // Must be set before a button is clicked, because the Record button records to this name.
        Dialog->FRecordFileName = path(QStringLiteral("Sound.wav"));
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, so without this reset Script, Factory and
        // MessageScope would be gone before the dialog that works with them.
        Dialog.reset();
        TempDirTest::TearDown();
    }

    QStringList Calls;
    ScriptedRecorder *Recorder = nullptr;
    std::unique_ptr<TdlgRecSound> Dialog;
    // The test's window on the fake player: its calls are read from here, and Last reaches the
    // device to change its mode.
    TFakeMediaDevice::TScript Script;
    TScopedMediaDeviceFactory Factory{[this] { return std::make_unique<TFakeMediaDevice>(Script); }};
    QStringList Messages;
    // Answers is declared further down and is touched only when a message arrives, so no message
    // may be raised while the fixture is still being constructed.
    TScopedMessageHandler MessageScope{[this](const TMessageRequest &request) {
        Messages << request.Text;
        // Each message takes one answer from the front; once the list is empty, the answer is
        // mrOk.
        return Answers.isEmpty() ? mrOk : Answers.takeFirst();
    }};
    QList<int> Answers;
};

TEST_F(RecSoundTest, TimeLabelCountsTheSeconds)
{
    ASSERT_TRUE(Dialog->StartRecording(Dialog->FRecordFileName, 3));
    EXPECT_TRUE(Dialog->Timer1->isActive());
    struct Case
    {
        int ticks;
        const char *label;
    };
    const Case cases[] = {
        {1, "Length: 1 second"}, {12, "Length: 12 seconds"}, {65, "Length: 1 minute, 5 seconds"}};
    for (const Case &c : cases) {
        // Starting each case from zero makes the tick count equal the seconds shown. Ticks are
        // made by calling the handler directly, so 65 of them give 1 minute, 5 seconds without
        // waiting.
        Dialog->FElapsedSeconds = 0;
        for (int i = 0; i < c.ticks; ++i)
            Dialog->Timer1Timer();
        EXPECT_EQ(Dialog->FElapsedSeconds, c.ticks);
        EXPECT_EQ(Dialog->lblTime->text(), QString::fromLatin1(c.label));
    }
}

TEST_F(RecSoundTest, QualityGivesChannelsAndRate)
{
    // The index is the quality: odd values record in stereo, and 2 and above use 44100. Quality 2
    // is therefore mono at 44100.
    const char *expected[] = {"start a.wav 1 11025", "start a.wav 2 11025", "start a.wav 1 44100",
                              "start a.wav 2 44100"};
    for (int quality = 0; quality < 4; ++quality) {
        // Without this, first() would keep returning the start of quality 0.
        Calls.clear();
        ASSERT_TRUE(Dialog->StartRecording(path(QStringLiteral("a.wav")), quality));
        EXPECT_EQ(Calls.first(), QString::fromLatin1(expected[quality]));
        ASSERT_TRUE(Dialog->StopRecording(true));
    }
}

TEST_F(RecSoundTest, RecordStopAndPlayToTheEnd)
{
    Dialog->btnRecord->click();
    // With no setting touched, the button records as quality 3 does: stereo at 44100.
    EXPECT_EQ(Calls, QStringList({"start Sound.wav 2 44100"}));
    EXPECT_FALSE(Dialog->btnRecord->isEnabled());
    EXPECT_TRUE(Dialog->btnStop->isEnabled());
    EXPECT_FALSE(Dialog->chkNarrateSlideshow->isEnabled());
    EXPECT_TRUE(Dialog->lblTime->isEnabled());

    Dialog->btnStop->click();
    EXPECT_EQ(Calls.last(), "stop");
    EXPECT_TRUE(Dialog->btnSave->isEnabled());
    EXPECT_TRUE(Dialog->btnPlay->isEnabled());

    Dialog->btnPlay->click();
    // Only the first three calls are compared: they fix the order of opening, rewinding and
    // playing, and leave later calls to the player open.
    EXPECT_EQ(Script.Calls.mid(0, 3), QStringList({"Open " + Dialog->FRecordFileName, "Seek 0", "Play"}));
    EXPECT_FALSE(Dialog->btnRecord->isEnabled());
    EXPECT_FALSE(Dialog->btnPlay->isEnabled());
    EXPECT_TRUE(Dialog->btnStop->isEnabled());
    Dialog->Timer1Timer();
    EXPECT_EQ(Dialog->FElapsedSeconds, 1);
    // The playback reaches its end: the next tick acts as Stop.
    Script.Last->SetMode(TMPModes::mpStopped);
    // The tick finds the player stopped and takes the Stop path instead of counting, so the
    // elapsed time below is still 1, not 2.
    Dialog->Timer1Timer();
    EXPECT_FALSE(Dialog->btnStop->isEnabled());
    EXPECT_TRUE(Dialog->btnSave->isEnabled());
    EXPECT_EQ(Dialog->FElapsedSeconds, 1);

    Dialog->btnSave->click();
    EXPECT_EQ(Dialog->result(), 1);
    EXPECT_TRUE(QFileInfo::exists(Dialog->FRecordFileName));
}

TEST_F(RecSoundTest, RecordingWithTheSlideshowAsksBeforeOverwritingANarration)
{
    Dialog->chkNarrateSlideshow->setChecked(true);
    Dialog->FHasNarration = true;
    // One answer per expected question; the No is used up by the first click, so the second click
    // needs a new one.
    Answers = {mrNo};
    Dialog->btnRecord->click();
    EXPECT_EQ(Messages, QStringList({OverwriteNarrationQuestion}));
    EXPECT_EQ(Dialog->result(), 0) << "the dialog stays";
    EXPECT_TRUE(Calls.isEmpty());
    Answers = {mrYes};
    // Yes closes the dialog with its own result code, and the recorder is never started.
    Dialog->btnRecord->click();
    EXPECT_EQ(Dialog->result(), mrRecordWithSlideshow);
    EXPECT_TRUE(Calls.isEmpty()) << "nothing is recorded here";
}

TEST_F(RecSoundTest, CancelAfterARecordingLeavesNoFile)
{
    Dialog->btnRecord->click();
    // Checked first, because the absence of the file after Cancel would otherwise prove nothing.
    ASSERT_TRUE(QFileInfo::exists(Dialog->FRecordFileName));
    Dialog->btnCancel->click();
    // Cancel gives 2, not QDialog::Rejected, whose value 0 is also the result of a dialog that has
    // not been closed.
    EXPECT_EQ(Dialog->result(), 2);
    EXPECT_FALSE(QFileInfo::exists(Dialog->FRecordFileName));
    EXPECT_EQ(Calls.last(), "stop");
}

TEST_F(RecSoundTest, FailuresAreToldAndGiveFalse)
{
    // Nothing recorded: stopping finds no sound file.
    EXPECT_FALSE(Dialog->StopRecording(true));
    EXPECT_EQ(Messages, QStringList({ProcessErrorText + "Unexpected save error"}));

    Messages.clear();
    // The reason travels through the error parameter and is shown after the general text and a
    // blank line.
    Recorder->FailWith = NoSoundInputText;
    EXPECT_FALSE(Dialog->StartRecording(Dialog->FRecordFileName, 3));
    EXPECT_EQ(Messages, QStringList({RecordErrorText + "\r\n\r\n" + NoSoundInputText}));
    EXPECT_FALSE(Dialog->Timer1->isActive());

    Messages.clear();
    // No recording has succeeded that would have enabled the button, and clicking a disabled
    // button does nothing. Saving without a file then closes with 2, the same result as Cancel.
    Dialog->btnSave->setEnabled(true);
    Dialog->btnSave->click();
    EXPECT_EQ(Messages, QStringList({SaveErrorText + "Invalid File"}));
    EXPECT_EQ(Dialog->result(), 2);
}

// The real recording layer on a computer without sound input says so instead of recording.
TEST_F(RecSoundTest, WithoutSoundInputNothingIsRecorded)
{
    // With a sound input present the start could succeed, so the expectations below hold only on a
    // computer without one.
    if (SoundInputAvailable())
        GTEST_SKIP() << "this computer has a sound input";
    // A dialog of its own, built without the scripted recorder. Its messages still reach Messages
    // through the fixture's handler.
    TdlgRecSound dialog;
    const QString file = path(QStringLiteral("Narration.wav"));
    EXPECT_FALSE(dialog.StartRecording(file, 3));
    EXPECT_EQ(Messages, QStringList({RecordErrorText + "\r\n\r\n" + NoSoundInputText}));
    EXPECT_FALSE(QFileInfo::exists(file));
    QString error;
    TQtSoundRecorder recorder;
    // The layer is also asked directly, to show that the reason comes from it and not from the
    // dialog.
    EXPECT_FALSE(recorder.StartRecording(file, 2, 44100, error));
    EXPECT_EQ(error, NoSoundInputText);
    EXPECT_FALSE(recorder.Recording());
}

} // namespace
