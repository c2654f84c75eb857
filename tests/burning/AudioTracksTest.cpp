/*
 * Reads the track list of CD images, grabs single tracks to WAV or MP3, and turns typed names into
 * file names. The image tests start alike: WriteAudioCDImage puts a CUE sheet and its BIN into the
 * temporary folder, ReadDiscTracks lists the tracks, and GrabAudioTrack gets one of the listed
 * tracks together with the sheet it came from. Lengths are given in sectors of 2352 bytes, 75 to
 * the second. The burn logger and the GrabWithConversion flag belong to no single grab, so the
 * tests also check that the flag is down again after a grab. Two tests measure the result with
 * ffprobe and fail where that program cannot be run.
 */
#include "burning/AudioTracks.h"
#include "AudioCDImage.h"
#include "TestSupport.h"
#include "burning/BurnEvents.h"
#include "utility/FileRoutine.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vtl {
namespace {

class AudioTracksTest : public test::TempDirTest
{
protected:
    // The sound written into the image, one entry for each audio track and none for a data track.
    // On the enhanced disc the entry at index 1 therefore belongs to the third track.
    std::vector<QByteArray> samples;
};

TEST_F(AudioTracksTest, TheTracksOfAnImageAreListed)
{
    // Two seconds and one second.
    const QString cue =
        test::WriteAudioCDImage(tempDir.path(), QStringLiteral("disc"), {150, 75}, 0, samples);
    // Declared before the context object, so it is destroyed after it: the connection is gone
    // before the list that its lambda writes to.
    QStringList log;
    QObject context;
    // The burn logger outlives the test, so the connection is tied to the local context. Being
    // direct, it runs the lambda at the moment of logging, and the list is complete when
    // ReadDiscTracks returns.
    QObject::connect(
        &BurnLogger(), &TsbLogger::OnLog, &context, [&](const QString &text) { log << text; },
        Qt::DirectConnection);
    const TResult<std::vector<TsbTrack>> read = ReadDiscTracks(cue);
    ASSERT_TRUE(read) << read.Error().toStdString();
    // Each entry of the table is described in the burn log.
    EXPECT_EQ(log.count(QStringLiteral("StarBurn_CdvdBurnerGrabber_GetTrackInformation")), 2);
    // MSF is minutes, seconds and frames, and runs two seconds (150 frames) ahead of the LBA: LBA
    // 150 is 150 + 150 = 300 frames, or 0:4:0, and LBA 225 is 375 frames, or 0:5:0. The ending LBA
    // is the first sector after the track, equal to the start of the next one.
    for (const char *line : {"Starting LBA 0, Starting MSF 0:2:0, Ending LBA 150, Ending MSF 0:4:0",
                             "Starting LBA 150, Starting MSF 0:4:0, Ending LBA 225, Ending MSF 0:5:0",
                             "Data: No, Audio: Yes, Digital Copy Prohibited: Yes",
                             "Track Mode: 0x00, MODE2 Form: 0x00 (if Track Mode = 0x02), LB (logical block) "
                             "Size In UCHARs: 2352"})
        EXPECT_TRUE(log.contains(QString::fromLatin1(line))) << line << "\n" << log.join('\n').toStdString();
    const std::vector<TsbTrack> &tracks = read.Value();
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0].Number, 1);
    EXPECT_TRUE(tracks[0].Audio);
    EXPECT_EQ(tracks[0].TrackSizeInLB, 150);
    // The size in bytes counts whole raw sectors of 2352 bytes, not the 2048 of a data sector.
    EXPECT_EQ(tracks[1].TrackSizeInBytes, 75 * 2352);
    // The time shown comes from the sectors: 150 / 75 gives 00:02, and 75 / 75 gives 00:01.
    EXPECT_EQ(TrackItemText(tracks[0]), QStringLiteral("Track 1 (00:02)"));
    EXPECT_EQ(TrackItemText(tracks[1]), QStringLiteral("Track 2 (00:01)"));
    // A missing image cannot be read.
    const TResult<std::vector<TsbTrack>> none = ReadDiscTracks(path(QStringLiteral("none.cue")));
    EXPECT_FALSE(none);
    // A failed read must carry a text, since the caller has nothing else to show the user.
    EXPECT_FALSE(none.Error().isEmpty());
    // A sheet whose file name never ends (found by fuzzing), beside a real image, is read without a
    // fault; what it lists stays inside the image.
    const QString broken = path(QStringLiteral("broken.cue"));
    test::writeAll(broken, QByteArray("FILE \"dFIiLFILEsc.b "));
    // The sheet needs a BIN of its own name beside it; without one the read could fail for the
    // missing data before the odd FILE line matters.
    QFile::copy(path(QStringLiteral("disc.bin")), path(QStringLiteral("broken.bin")));
    // Both outcomes are accepted, an error or a list. If there is a list, no track may be longer
    // than the 150 + 75 = 225 sectors of the copied BIN.
    if (const TResult<std::vector<TsbTrack>> sheet = ReadDiscTracks(broken)) {
        for (const TsbTrack &track : sheet.Value()) {
            EXPECT_LE(track.TrackSizeInLB, 225);
        }
    }
}

// The second track is grabbed because it starts at sector 150, which is byte 352800 of the BIN. A
// grab that ignored the start of the track would pass with the first one.
TEST_F(AudioTracksTest, GrabbingGivesEverySampleOfTheTrack)
{
    const QString cue =
        test::WriteAudioCDImage(tempDir.path(), QStringLiteral("disc"), {150, 75}, 0, samples);
    QString error;
    const TResult<std::vector<TsbTrack>> read = ReadDiscTracks(cue);
    ASSERT_TRUE(read) << read.Error().toStdString();
    const std::vector<TsbTrack> &tracks = read.Value();
    std::vector<int> percents;
    ASSERT_TRUE(GrabAudioTrack(
        cue, tracks.at(1), path(QStringLiteral("two.wav")), [&](int p) { percents.push_back(p); },
        tempDir.path(), error))
        << error.toStdString();
    const QByteArray wav = test::readAll(path(QStringLiteral("two.wav")));
    // A plain WAV header of 44 bytes comes before the sound, so one second gives 44 + 176400 =
    // 176444 bytes.
    ASSERT_EQ(wav.size(), 44 + 75 * 2352);
    EXPECT_EQ(wav.mid(44), samples.at(1));
    // The length of the data chunk stands at offset 40 and counts the sound alone.
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 40), quint32(75 * 2352));
    // The RIFF length at offset 4 leaves out its own 8 bytes at the start of the file: 44 - 8 = 36
    // header bytes are added to the sound.
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 4), quint32(75 * 2352 + 36));
    ASSERT_FALSE(percents.empty());
    // Progress does not end at 100: the last value reported is 999, and a progress bar has to be
    // scaled for that.
    EXPECT_EQ(percents.back(), 999);
    // A WAV needs no second step, so the conversion flag is down after the grab.
    EXPECT_FALSE(GrabWithConversion());
    // The WAV is read as 44.1 kHz stereo of exactly the track's samples.
    const TProcessResult probe = RunProcess(
        QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_packets"),
         QStringLiteral("-show_entries"), QStringLiteral("stream=sample_rate,channels,duration_ts"),
         QStringLiteral("-of"), QStringLiteral("csv=p=0"), path(QStringLiteral("two.wav"))},
        CaptureOptions(60000));
    // A stereo sample of 16 bits takes 4 bytes, so a sector holds 2352 / 4 = 588 of them, and 75
    // sectors give 44100, exactly one second.
    EXPECT_EQ(QString::fromLatin1(probe.StdOut).trimmed(), QStringLiteral("44100,2,%1").arg(75 * 588));
}

// With a data track on the disc, the place in the list, the track number and the index of the
// sound no longer agree, so a grab that mixes them up takes the wrong track.
TEST_F(AudioTracksTest, AnEnhancedCDGrabsTheTrackChosen)
{
    const QString cue =
        test::WriteAudioCDImage(tempDir.path(), QStringLiteral("disc"), {100, 80}, 300, samples);
    QString error;
    const TResult<std::vector<TsbTrack>> read = ReadDiscTracks(cue);
    ASSERT_TRUE(read) << read.Error().toStdString();
    const std::vector<TsbTrack> &tracks = read.Value();
    ASSERT_EQ(tracks.size(), 3u);
    // The data track is listed first and keeps number 1, which moves the two audio tracks to
    // numbers 2 and 3.
    EXPECT_FALSE(tracks[0].Audio);
    EXPECT_EQ(tracks[2].Number, 3);
    // No progress callback is given here; an empty function is allowed.
    ASSERT_TRUE(GrabAudioTrack(cue, tracks[2], path(QStringLiteral("three.wav")), {}, tempDir.path(), error));
    EXPECT_EQ(test::readAll(path(QStringLiteral("three.wav"))).mid(44), samples.at(1));
    // The data track is no music.
    EXPECT_FALSE(GrabAudioTrack(cue, tracks[0], path(QStringLiteral("data.wav")), {}, tempDir.path(), error));
    // The refusal must come without leaving a target file behind.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("data.wav"))));
}

TEST_F(AudioTracksTest, AnMP3IsMadeThroughAWorkFileThatGoes)
{
    const QString cue =
        test::WriteAudioCDImage(tempDir.path(), QStringLiteral("disc"), {75, 150}, 0, samples);
    QString error;
    const TResult<std::vector<TsbTrack>> read = ReadDiscTracks(cue);
    ASSERT_TRUE(read) << read.Error().toStdString();
    const std::vector<TsbTrack> &tracks = read.Value();
    // The work folder is separate from the folder of the image and the target, so that looking
    // whether it is empty tells if a work file was left.
    QDir().mkpath(path(QStringLiteral("work")));
    std::vector<int> percents;
    bool convertingSeen = false;
    ASSERT_TRUE(GrabAudioTrack(
        cue, tracks.at(1), path(QStringLiteral("two.mp3")),
        [&](int p) {
            percents.push_back(p);
            // The flag is up only while a grab is converting, so it has to be sampled from the
            // progress callback. Once seen it stays noted, whatever later calls find.
            convertingSeen = convertingSeen || GrabWithConversion();
        },
        path(QStringLiteral("work")), error))
        << error.toStdString();
    EXPECT_TRUE(convertingSeen);
    // After a successful grab the flag must be down again, or a later WAV grab would be taken for
    // one with a conversion.
    EXPECT_FALSE(GrabWithConversion());
    EXPECT_TRUE(QDir(path(QStringLiteral("work"))).isEmpty());
    const TProcessResult probe =
        RunProcess(QStringLiteral("ffprobe"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                    QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                    path(QStringLiteral("two.mp3"))},
                   CaptureOptions(60000));
    // The track has 150 sectors, or 2 seconds. MP3 stores sound in whole frames and adds padding,
    // so the length is compared with a margin and not exactly.
    EXPECT_NEAR(QString::fromLatin1(probe.StdOut).trimmed().toDouble(), 2.0, 0.1);
    EXPECT_EQ(percents.back(), 999);
    // A grab that fails leaves neither the work file nor a target.
    EXPECT_FALSE(GrabAudioTrack(path(QStringLiteral("gone.cue")), tracks.at(1),
                                path(QStringLiteral("gone.mp3")), {}, path(QStringLiteral("work")), error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QDir(path(QStringLiteral("work"))).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("gone.mp3"))));
    EXPECT_FALSE(GrabWithConversion());
}

// Here the sound can be read and the failure comes from the target, so the clean-up after the
// reading is what is tested.
TEST_F(AudioTracksTest, AFailedConversionDeletesItsWorkFile)
{
    const QString cue = test::WriteAudioCDImage(tempDir.path(), QStringLiteral("disc"), {75}, 0, samples);
    QString error;
    const TResult<std::vector<TsbTrack>> read = ReadDiscTracks(cue);
    ASSERT_TRUE(read) << read.Error().toStdString();
    const std::vector<TsbTrack> &tracks = read.Value();
    QDir().mkpath(path(QStringLiteral("work")));
    // The MP3 cannot be written: its folder does not exist.
    EXPECT_FALSE(GrabAudioTrack(cue, tracks.at(0), path(QStringLiteral("missing/one.mp3")), {},
                                path(QStringLiteral("work")), error));
    // The start of the text is fixed, while the reason after it is left open.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Grab track error: "))) << error.toStdString();
    EXPECT_TRUE(QDir(path(QStringLiteral("work"))).isEmpty());
    EXPECT_FALSE(GrabWithConversion());
}

// A CUE sheet, or the BIN it names, that is a FIFO is refused at once instead of blocking the worker.
TEST_F(AudioTracksTest, AFifoAsSheetOrDataIsRefused)
{
    const QString cue =
        test::WriteAudioCDImage(tempDir.path(), QStringLiteral("disc"), {150, 75}, 0, samples);
    QString error;
    // The list is read while the BIN is still a regular file, because the grabs below need a valid
    // track and could not get one afterwards.
    const TResult<std::vector<TsbTrack>> read = ReadDiscTracks(cue);
    ASSERT_TRUE(read) << read.Error().toStdString();
    const std::vector<TsbTrack> &tracks = read.Value();
    const TsbTrack track = tracks.at(0);
    const QString fifoCue = path(QStringLiteral("fifo.cue"));
    // Opening a FIFO for reading waits until somebody opens it for writing. Nobody does here, so
    // code that opens it without looking at its type would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifoCue).constData(), 0600), 0);
    const QString bin = path(QStringLiteral("disc.bin"));
    // The BIN has to go first, as mkfifo fails on a name that exists.
    ASSERT_TRUE(QFile::remove(bin));
    ASSERT_EQ(::mkfifo(QFile::encodeName(bin).constData(), 0600), 0);
    // The first source is a sheet that is itself a FIFO; the second is a good sheet whose BIN has
    // become one. Listing and grabbing must each refuse both, since a grab does not depend on a
    // list read just before it.
    for (const QString &source : {fifoCue, cue}) {
        SCOPED_TRACE(source.toStdString());
        const TResult<std::vector<TsbTrack>> fifo = ReadDiscTracks(source);
        EXPECT_FALSE(fifo);
        EXPECT_TRUE(fifo.Error().contains(QStringLiteral("not a regular file")))
            << fifo.Error().toStdString();
        const QString wav = path(QStringLiteral("one.wav"));
        EXPECT_FALSE(GrabAudioTrack(source, track, wav, {}, tempDir.path(), error));
        EXPECT_FALSE(QFileInfo::exists(wav));
    }
}

// INDEX entries that go backwards or past the end of the BIN give no track without sectors and none
// beyond the data; a track without sectors is not grabbed into an empty WAV.
TEST_F(AudioTracksTest, IndexEntriesBackwardsOrPastTheEndGiveNoBrokenTracks)
{
    test::WriteAudioCDImage(tempDir.path(), QStringLiteral("disc"), {150}, 0, samples);
    // The BIN has 150 sectors. In the first sheet track 2 starts at 75 + 50 = 125 and track 3 at
    // 30, before it; in the second, track 2 starts at 70 * 60 * 75 = 315000, far past the end.
    const QStringList sheets{
        QStringLiteral("FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                       "  TRACK 02 AUDIO\n    INDEX 01 00:01:50\n  TRACK 03 AUDIO\n    INDEX 01 00:00:30\n"),
        QStringLiteral("FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                       "  TRACK 02 AUDIO\n    INDEX 01 70:00:00\n")};
    int n = 0;
    for (const QString &sheet : sheets) {
        SCOPED_TRACE(sheet.toStdString());
        // The library reads the BIN named after the sheet.
        const QString cue = path(QStringLiteral("sheet%1.cue").arg(++n));
        test::writeAll(cue, sheet.toLatin1());
        ASSERT_TRUE(
            QFile::copy(path(QStringLiteral("disc.bin")), path(QStringLiteral("sheet%1.bin").arg(n))));
        QString error;
        const TResult<std::vector<TsbTrack>> read = ReadDiscTracks(cue);
        ASSERT_TRUE(read) << read.Error().toStdString();
        const std::vector<TsbTrack> &tracks = read.Value();
        // The bad entries must not cost the whole list: at least one track remains.
        EXPECT_FALSE(tracks.empty());
        for (const TsbTrack &track : tracks) {
            EXPECT_GE(track.StartLsn, 0) << track.Number;
            // The end is the first sector after the track, so an end equal to the start would
            // already mean no sectors.
            EXPECT_GT(track.EndLsn, track.StartLsn) << track.Number;
            EXPECT_LE(track.EndLsn, 150) << track.Number;
            EXPECT_GT(track.TrackSizeInBytes, 0) << track.Number;
            EXPECT_LE(track.TrackSizeInTime, 2.0) << track.Number;
        }
        // A track made by hand, since the reader gives none like it. It runs from 100 to 40, or
        // -60 sectors, and is marked as audio so that it is not refused as data.
        TsbTrack empty;
        empty.Number = 2;
        empty.Audio = true;
        empty.StartLsn = 100;
        empty.EndLsn = 40;
        const QString wav = path(QStringLiteral("empty.wav"));
        EXPECT_FALSE(GrabAudioTrack(cue, empty, wav, {}, tempDir.path(), error));
        EXPECT_TRUE(error.contains(QStringLiteral("holds no sound"))) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(wav));
    }
}

// A typed name must stay a single file name in the chosen folder, so separators cannot survive and
// the result is never empty in these cases.
TEST(AudioTrackNamesTest, TypedNamesBecomeOneFileName)
{
    struct Case
    {
        const char *Typed, *Name;
    };
    // In "../../etc/passwd" each pair of dots and each slash becomes one underscore, four in all
    // before "etc". A single leading dot is dropped, outer spaces are trimmed, and an empty name
    // becomes "Track".
    const Case cases[] = {{"  My Song  ", "My Song"},
                          {"../../etc/passwd", "____etc_passwd"},
                          {".hidden", "hidden"},
                          {"a/b\\c", "a_b_c"},
                          {"..", "_"},
                          {"", "Track"},
                          {"Track 2: live?", "Track 2_ live_"}};
    for (const Case &c : cases)
        EXPECT_EQ(SafeTrackFileName(QString::fromUtf8(c.Typed)), QString::fromUtf8(c.Name)) << c.Typed;
}

} // namespace
} // namespace vtl
