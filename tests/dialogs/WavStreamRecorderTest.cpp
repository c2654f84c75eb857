// Recording into a WAV file from a fake sound source: the header's sizes, the length shown, a source
// that fails, and Cancel with a file the caller had before.
#include "output/widgets/WavStreamRecorder.h"
#include "TestSupport.h"
#include "dialogs/RecSoundDialog.h"
#include "platform/Dialogs.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace vtl;
using namespace vtl::test;

namespace {

// Sound that arrives in pieces, as from a microphone.
class TFakePcmDevice : public QIODevice
{
public:
    // A QIODevice refuses reads until it is open, so the device opens itself.
    TFakePcmDevice() { open(QIODevice::ReadOnly); }
    void Push(const QByteArray &data)
    {
        // The data is stored before the signal, because a connected slot may read at once, inside
        // the emit.
        FPending += data;
        emit readyRead();
    }
    // The base class adds the bytes it has already moved into its own read buffer; without them a
    // reader would see too few.
    qint64 bytesAvailable() const override { return FPending.size() + QIODevice::bytesAvailable(); }
    bool isSequential() const override { return true; }

protected:
    // Hands out at most what is pending and removes it, so no byte is delivered twice. With
    // nothing pending it returns 0, which for a sequential device means no data yet, whereas -1
    // would mean the end.
    qint64 readData(char *data, qint64 max) override
    {
        const qint64 n = std::min<qint64>(max, FPending.size());
        std::copy_n(FPending.constData(), n, data);
        FPending.remove(0, n);
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray FPending;
};

class TFakePcmSource : public TPcmSource
{
public:
    // Any text here makes Start fail with it as the error and return no device.
    QString FailWith;
    int Seconds = 2;
    // The source keeps ownership of the device it returns; the pointer is good until Stop or the
    // next successful Start.
    QIODevice *Start(const TWavFormat &format, QString &error) override
    {
        if (!FailWith.isEmpty()) {
            error = FailWith;
            return nullptr;
        }
        Device = std::make_unique<TFakePcmDevice>();
        // Widened before multiplying, so the product is computed in 64 bits. Two seconds of 16-bit
        // stereo at 44100 are 2 * 176400 = 352800 bytes.
        const qint64 total = static_cast<qint64>(Seconds) * format.BytesPerSecond();
        // In ten pieces, one per event loop turn.
        for (int i = 0; i < 10; ++i)
            QTimer::singleShot(0, Device.get(), [device = Device.get(), total] {
                // For 352800 bytes each piece is 35280. The division drops a remainder, so the
                // total must be a multiple of ten, as it is for the four formats tested. The
                // device is also the timer's context object, so destroying it in Stop cancels the
                // pieces still due and the raw pointer is not used afterwards.
                device->Push(QByteArray(total / 10, '\x11'));
            });
        return Device.get();
    }
    void Stop() override { Device.reset(); }
    std::unique_ptr<TFakePcmDevice> Device;
};

// Reads four bytes from offset at without a bounds check, so callers assert the size of the file
// first.
quint32 Le32(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

class WavStreamRecorderTest : public TempDirTest
{
protected:
    // The recorder owns the source and the dialog owns the recorder. The pointer handed back
    // through source is only borrowed and ends with the dialog.
    std::unique_ptr<TdlgRecSound> MakeDialog(TFakePcmSource *&source)
    {
        auto fake = std::make_unique<TFakePcmSource>();
        // Taken before the move below, which leaves fake empty.
        source = fake.get();
        auto dialog =
            std::make_unique<TdlgRecSound>(nullptr, std::make_unique<TWavStreamRecorder>(std::move(fake)));
        // Set before any recording starts, so that the file lands in the test's temporary folder.
        dialog->FRecordFileName = path(QStringLiteral("Narration.wav"));
        return dialog;
    }
    QStringList Messages;
    TScopedMessageHandler Boxes{[this](const TMessageRequest &r) {
        Messages << r.Text;
        return mrOk;
    }};
};

TEST_F(WavStreamRecorderTest, TwoSecondsMakeAValidWavAndTheirLength)
{
    TFakePcmSource *source = nullptr;
    auto dialog = MakeDialog(source);
    dialog->btnRecord->click();
    ASSERT_TRUE(dialog->btnStop->isEnabled());
    const QString file = dialog->FRecordFileName;
    // 44 bytes of header and two seconds of sound: 2 * 44100 samples * 2 channels * 2 bytes =
    // 352800.
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(file).size() >= 44 + 352800; }));
    // One tick of the timer: the length is the sound's, two seconds, not one tick.
    dialog->Timer1Timer();
    EXPECT_EQ(dialog->lblTime->text(), QStringLiteral("Length: 2 seconds"));
    EXPECT_EQ(dialog->FElapsedSeconds, 2);
    dialog->btnStop->click();
    const QByteArray wav = readAll(file);
    ASSERT_EQ(wav.size(), 44 + 352800);
    EXPECT_EQ(wav.left(4), "RIFF");
    // The size in the RIFF header leaves out its own first 8 bytes: 44 - 8 = 36, plus the sound.
    EXPECT_EQ(Le32(wav, 4), 36u + 352800u);
    EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 22), 2);
    EXPECT_EQ(Le32(wav, 24), 44100u);
    // Bytes per second: 44100 * 2 channels * 2 bytes.
    EXPECT_EQ(Le32(wav, 28), 176400u);
    EXPECT_EQ(wav.mid(36, 4), "data");
    EXPECT_EQ(Le32(wav, 40), 352800u);
    EXPECT_TRUE(Messages.isEmpty());
}

// Low quality is 8-bit sound at 11025 samples a second, mono or stereo; the header says so.
TEST_F(WavStreamRecorderTest, EachQualityWritesItsOwnFormat)
{
    const struct
    {
        int Quality;
        int Channels;
        int Bits;
        quint32 Rate;
    } cases[] = {{0, 1, 8, 11025}, {1, 2, 8, 11025}, {2, 1, 16, 44100}, {3, 2, 16, 44100}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Quality);
        TFakePcmSource *source = nullptr;
        auto dialog = MakeDialog(source);
        const QString file = path(QStringLiteral("q%1.wav").arg(c.Quality));
        ASSERT_TRUE(dialog->StartRecording(file, c.Quality));
        // Two seconds in bytes: quality 1 gives 2 * 11025 * 2 = 44100, quality 2 gives 2 * 44100 *
        // 2 = 176400.
        const quint32 bytes = 2 * c.Rate * quint32(c.Channels * c.Bits / 8);
        // The length shown is the sound's: two seconds once all of it arrived.
        ASSERT_TRUE(WaitFor([&] {
            // Called by hand on each try, so the length is refreshed without waiting for the
            // window's timer.
            dialog->Timer1Timer();
            return dialog->FElapsedSeconds >= 2;
        }));
        ASSERT_TRUE(dialog->StopRecording(true));
        const QByteArray wav = readAll(file);
        ASSERT_EQ(wav.size(), qsizetype(44 + bytes));
        EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 22), c.Channels);
        EXPECT_EQ(Le32(wav, 24), c.Rate);
        EXPECT_EQ(Le32(wav, 28), c.Rate * quint32(c.Channels * c.Bits / 8));
        EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 32), c.Channels * c.Bits / 8);
        EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 34), c.Bits);
        EXPECT_EQ(Le32(wav, 40), bytes);
    }
    EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(WavStreamRecorderTest, FailingSourceLeavesTheWindowReady)
{
    TFakePcmSource *source = nullptr;
    auto dialog = MakeDialog(source);
    // Set through the borrowed pointer, since the dialog already owns the source, and before the
    // click that calls Start.
    source->FailWith = NoSoundInputText;
    dialog->btnRecord->click();
    EXPECT_EQ(Messages, QStringList{RecordErrorText + "\r\n\r\n" + NoSoundInputText});
    EXPECT_TRUE(dialog->btnRecord->isEnabled());
    EXPECT_FALSE(dialog->btnStop->isEnabled());
    EXPECT_FALSE(dialog->btnPlay->isEnabled());
    EXPECT_FALSE(dialog->btnSave->isEnabled());
    EXPECT_FALSE(dialog->Timer1->isActive());
    // A recording that could not start must not leave a file behind.
    EXPECT_FALSE(QFileInfo::exists(dialog->FRecordFileName));
}

TEST_F(WavStreamRecorderTest, CancelKeepsAFileThatWasThereBefore)
{
    TFakePcmSource *source = nullptr;
    auto dialog = MakeDialog(source);
    // The file has to exist before Record is clicked; that is what sets this case apart from the
    // second one below.
    writeAll(dialog->FRecordFileName, "the caller's own file");
    dialog->btnRecord->click();
    dialog->btnCancel->click();
    EXPECT_EQ(dialog->result(), 2);
    EXPECT_TRUE(QFileInfo::exists(dialog->FRecordFileName));

    // A file this window made goes.
    auto second = MakeDialog(source);
    second->FRecordFileName = path(QStringLiteral("New.wav"));
    second->btnRecord->click();
    // Makes sure that recording created the file, as otherwise its absence after Cancel would
    // prove nothing.
    ASSERT_TRUE(QFileInfo::exists(second->FRecordFileName));
    second->btnCancel->click();
    EXPECT_FALSE(QFileInfo::exists(second->FRecordFileName));
}

} // namespace
