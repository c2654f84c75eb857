// Music the output cannot use as it is, converted for real with FFmpeg's libraries into the project's
// work folder under a free name; a file that cannot be converted changes nothing.
#include "SessionTestSupport.h"

#include "output/MediaFacts.h"
#include "platform/Mcl.h"
#include "utility/CreateWav.h"

#include <QtEndian>
#include <cmath>

namespace vtl::test {
namespace {

// A 16-bit stereo WAV file of a 440 Hz tone lasting the given seconds at 22050 samples per second.
QByteArray ToneWav(double seconds)
{
    constexpr int rate = 22050;
    const int frames = static_cast<int>(seconds * rate);
    QByteArray data;
    data.reserve(frames * 4);
    for (int i = 0; i < frames; ++i) {
        const auto value = static_cast<qint16>(std::lrint(12000.0 * std::sin(2.0 * M_PI * 440.0 * i / rate)));
        char sample[2];
        qToLittleEndian<qint16>(value, sample);
        data.append(sample, 2).append(sample, 2);
    }
    QByteArray wav = MakeWavHeader(2, 16, rate);
    qToLittleEndian<quint32>(static_cast<quint32>(36 + data.size()), wav.data() + 4);
    qToLittleEndian<quint32>(static_cast<quint32>(data.size()), wav.data() + 40);
    return wav + data;
}

class MusicConversionTest : public SessionTest
{};

TEST_F(MusicConversionTest, WavBecomesAnMp3InTheWorkFolderUnderAFreeName)
{
    auto s = MakeSession();
    AppSettings().ConvertWAVtoMP3 = true;
    s->Files().SetProjectFileName(path(QStringLiteral("show.vtl")));
    const QString song = Touch(QStringLiteral("music/My Song.wav"), ToneWav(1.5));

    QString first = song;
    ASSERT_TRUE(s->Music().ConvertMusicFileIfNeeded(first, QString()));
    EXPECT_EQ(first, path(QStringLiteral("show/My Song.mp3")));
    EXPECT_EQ(View.LastProgress.Caption, QStringLiteral("Converting Audio File"));
    EXPECT_EQ(View.LastProgress.Message, QStringLiteral("Converting your Audio file for compatibility..."));
    EXPECT_EQ(View.LastProgress.Maximum, 100);

    QString second = song;
    ASSERT_TRUE(s->Music().ConvertMusicFileIfNeeded(second, QString()));
    EXPECT_EQ(second, path(QStringLiteral("show/My Song 2.mp3")));

    // Both are real MP3 files of the tone's length, read back through FFmpeg; the source stays.
    for (const QString &file : {first, second}) {
        float videoLength = 0;
        int frames = 0;
        float audioLength = 0;
        uint8_t aspect = 0;
        ASSERT_TRUE(GetMultimediaFileInfo(file, videoLength, frames, audioLength, false, aspect))
            << file.toStdString();
        EXPECT_NEAR(audioLength, 1.5, 0.1) << file.toStdString();
        EXPECT_TRUE(readAll(file).startsWith("ID3") || static_cast<uchar>(readAll(file).at(0)) == 0xFF);
    }
    EXPECT_TRUE(QFileInfo::exists(song));
    QStringList made = QDir(path(QStringLiteral("show"))).entryList(QDir::Files);
    made.sort();
    EXPECT_EQ(made, (QStringList{QStringLiteral("My Song 2.mp3"), QStringLiteral("My Song.mp3")}));
}

TEST_F(MusicConversionTest, AFileThatCannotBeConvertedChangesNothing)
{
    auto s = MakeSession();
    AppSettings().ConvertWAVtoMP3 = true;
    s->Files().SetProjectFileName(path(QStringLiteral("show.vtl")));
    const QString broken = Touch(QStringLiteral("music/Broken.wav"), "RIFF but nothing more");
    QString file = broken;
    ScriptedMessages messages;
    EXPECT_FALSE(s->Music().ConvertMusicFileIfNeeded(file, QString()));
    EXPECT_EQ(file, broken);
    EXPECT_TRUE(QDir(path(QStringLiteral("show"))).entryList(QDir::Files).isEmpty());
    // The failure is told; a caller that asks for no errors hears nothing.
    EXPECT_EQ(messages.Count(QStringLiteral("An error was encountered converting your audio file: ")), 1)
        << messages.Texts.join(u'|').toStdString();
    EXPECT_FALSE(s->Music().ConvertMusicFileIfNeeded(file, QString(), false));
    EXPECT_EQ(messages.Texts.size(), 1);
}

TEST(MediaLibraryAudio, TargetsByExtension)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("tone.wav"));
    writeAll(source, ToneWav(0.5));
    struct Case
    {
        const char *Target;
        int Result;
        double Length; // seconds; 0: no file
    };
    const Case cases[] = {
        {"out.mp3", MCL_OK, 0.5},
        {"out.wav", MCL_OK, 0.5},
        {"out.ogg", MCL_ERR_INVALID_ARGUMENT, 0},
        {"tone.wav", MCL_ERR_INVALID_ARGUMENT, 0.5}, // onto itself: left as it was
        {"missing/out.mp3", MCL_ERR_OPEN_OUTPUT, 0},
    };
    for (const Case &c : cases) {
        const QString target = dir.filePath(QString::fromUtf8(c.Target));
        QList<int> percents;
        EXPECT_EQ(MclConvertAudioFile(source, target, [&percents](int p) { percents << p; }), c.Result)
            << c.Target;
        if (c.Length > 0) {
            EXPECT_NEAR(GetMediaAudioLength(target, false), c.Length, 0.1) << c.Target;
        } else {
            EXPECT_FALSE(QFileInfo::exists(target)) << c.Target;
        }
        if (c.Result == MCL_OK) {
            ASSERT_FALSE(percents.isEmpty());
            EXPECT_EQ(percents.last(), 100);
            EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
        }
    }
    // No work files are left beside the targets.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.part-*")}, QDir::Files), QStringList());
}

} // namespace
} // namespace vtl::test
