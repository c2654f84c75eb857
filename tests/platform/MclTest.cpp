#include "platform/Mcl.h"
#include "ClipFiles.h"
#include "FileSizeLimit.h"
#include "MediaTestSupport.h"
#include "TestSupport.h"
#include "platform/MclConversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

extern "C" {
#include <libavutil/frame.h>
}

using namespace vtl;
using namespace vtl::test;

namespace {

// One conversion of still pictures (each held HoldSeconds) with an audio list.
struct TStillRun
{
    int Preset = MCL_PRESET_DVD;
    int Ntsc = 0;
    int Width = 0; // 0: the preset's size
    int Height = 0;
    int AudioCodec = 0;
    int Pictures = 2;
    double HoldSeconds = 1.0;
    QStringList Audio; // empty: no audio track
    bool Truncate = true;
    int ExpectedFrames = 0; // 0: not told
    TMclEncoding Encoding = TMclEncoding::OwnThread;
    std::function<void(MclHandle, int, int, float)> OnProgress;
    // The picture of each index (default: makeTestPicture); a null picture stands for an unreadable still.
    std::function<QImage(int)> PictureAt;
    std::function<void(QImage &, int)> OnFrame; // may draw on the frame
    QList<int> KeyPictures;                     // pictures whose first frame must be a key frame
    // Answer of the error callback; its calls and the error texts they saw are counted.
    int ErrorAnswer = MCL_ACTION_STOP;
    QStringList ErrorsSeen;

    int FrameCalls = 0;
    int LastFrameNumber = 0;
    QSize FrameSize;
    QString Error;

    int Run(const QString &output)
    {
        const MclHandle h = MclCreate();
        EXPECT_GT(h, 0);
        int index = 0;
        MclAssignVideoSource(h, [&](TMclSource *source) {
            if (index >= Pictures) {
                MclSourceFinished(source);
                return;
            }
            MclSourceSetDIB(source, PictureAt ? PictureAt(index) : makeTestPicture(index));
            MclSourceSetFrameRate(source, 1.0 / HoldSeconds);
            if (KeyPictures.contains(index))
                MclSourceSetKeyFrame(source);
            ++index;
        });
        MclAssignVideoFunc(h, [&](QImage &image, int frameNumber) {
            ++FrameCalls;
            LastFrameNumber = frameNumber;
            FrameSize = image.size();
            if (OnFrame)
                OnFrame(image, frameNumber);
        });
        MclAssignError(h, [&](int &action) {
            ErrorsSeen << MclGetErrorStr();
            action = ErrorAnswer;
        });
        MclAssignAudioSource(h, [&](TMclSource *source, int i) {
            if (i < Audio.size())
                MclSourceSetFile(source, Audio[i]);
            else
                MclSourceFinished(source);
        });
        if (OnProgress)
            MclAssignProgress(
                h, [&, h](int status, int frames, float percent) { OnProgress(h, status, frames, percent); });
        MclAudioSetTruncateToVideo(h, Truncate);
        EXPECT_EQ(MclSetEncoding(h, Encoding), MCL_OK);
        EXPECT_EQ(MclSetFormatPreset(h, Preset, Ntsc), MCL_OK);
        if (Width > 0)
            MclVideoSetFormat(h, Width, Height, 2147483647);
        if (AudioCodec)
            MclAudioSetCodec(h, AudioCodec);
        MclVideoSetFileName(h, output);
        MclAudioSetFileName(h, Audio.isEmpty() ? QString() : output);
        MclVideoSetKeepDuration(h, true);
        MclVideoSetQuality(h, 0.0);
        if (ExpectedFrames > 0) {
            EXPECT_EQ(MclVideoSetFrameCount(h, ExpectedFrames), MCL_OK);
        }
        const int code = MclConvert(h);
        Error = MclGetErrorStr();
        EXPECT_EQ(MclFree(h), MCL_OK);
        return code;
    }
};

class MclTest : public TempDirTest
{
protected:
    QString tone(double seconds, int rate = 44100)
    {
        const QString file = path(QString("tone%1.wav").arg(seconds));
        if (!QFile::exists(file))
            writeToneWav(file, seconds, rate);
        return file;
    }
};

// Fixtures by theme, so that the slow conversions spread over several test processes.
class MclSourceTest : public MclTest
{};
class MclRunTest : public MclTest
{};

// The presets give the frame sizes, rates and codecs of their discs; every picture is held for
// exactly its time and the audio covers the video.
TEST_F(MclTest, PresetsEncodeStillsWithAudio)
{
    struct Case
    {
        const char *name;
        int preset;
        int ntsc;
        int width, height;
        const char *rate;
        int frames;
        const char *videoCodec;
        const char *audioCodec;
        int sampleRate;
        const char *format;
    };
    const Case cases[] = {
        {"pal.mpg", MCL_PRESET_DVD, 0, 720, 576, "25/1", 30, "mpeg2video", "mp2", 48000, "mpeg"},
        {"ntsc.mpg", MCL_PRESET_DVD, 1, 720, 480, "30000/1001", 36, "mpeg2video", "ac3", 48000, "mpeg"},
        {"vcd.mpg", MCL_PRESET_MPEG1, 0, 352, 288, "25/1", 30, "mpeg1video", "mp2", 44100, "mpeg"},
        {"svcd.mpg", MCL_PRESET_SVCD, 0, 480, 576, "25/1", 30, "mpeg2video", "mp2", 44100, "mpeg"},
        {"movie.mp4", MCL_PRESET_MPEG4, 0, 640, 360, "25/1", 30, "h264", "aac", 48000,
         "mov,mp4,m4a,3gp,3g2,mj2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TStillRun run;
        run.Preset = c.preset;
        run.Ntsc = c.ntsc;
        if (c.preset == MCL_PRESET_MPEG4) {
            run.Width = c.width;
            run.Height = c.height;
        }
        run.HoldSeconds = 0.6; // 15 frames at 25, 17.98 at 29.97 frames per second
        run.Audio = {tone(3.0)};
        const QString out = path(c.name);
        ASSERT_EQ(run.Run(out), MCL_OK) << run.Error.toStdString();
        EXPECT_EQ(run.FrameCalls, c.frames);
        EXPECT_EQ(run.LastFrameNumber, c.frames);
        EXPECT_EQ(run.FrameSize, QSize(c.width, c.height));
        const TProbe p = probeMedia(out);
        ASSERT_TRUE(p.Ok);
        EXPECT_EQ(p.FormatName.toStdString(), c.format);
        EXPECT_EQ(p.VideoCodec.toStdString(), c.videoCodec);
        EXPECT_EQ(p.Width, c.width);
        EXPECT_EQ(p.Height, c.height);
        EXPECT_EQ(p.FrameRate.toStdString(), c.rate);
        EXPECT_EQ(p.FrameCount, c.frames);
        ASSERT_TRUE(p.HasAudio);
        EXPECT_EQ(p.AudioCodec.toStdString(), c.audioCodec);
        EXPECT_EQ(p.SampleRate, c.sampleRate);
        // Cut at the video's end (1.2 s), give or take one audio frame.
        EXPECT_NEAR(p.AudioSeconds, c.frames / (c.ntsc ? 30000.0 / 1001 : 25.0), 0.07);
    }
}

// The encoder on its own thread writes the very file the calling thread alone writes, with the key
// frames asked for, the audio cut or the video held until the audio ends; every callback still runs on
// the calling thread.
TEST_F(MclRunTest, EncoderThreadWritesTheFileOfTheCallingThread)
{
    struct Case
    {
        const char *name;
        int preset;
        QStringList audio;
        bool truncate;
    };
    const Case cases[] = {
        {"dvd.mpg", MCL_PRESET_DVD, {tone(3.0)}, true},
        {"held.mpg", MCL_PRESET_DVD, {tone(1.0), "Silence~2"}, false},
        {"movie.mp4", MCL_PRESET_MPEG4, {tone(3.0)}, true},
        {"silent.mpg", MCL_PRESET_MPEG1, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray files[2];
        for (const TMclEncoding encoding : {TMclEncoding::CallingThread, TMclEncoding::OwnThread}) {
            const bool own = encoding == TMclEncoding::OwnThread;
            TStillRun run;
            run.Preset = c.preset;
            if (c.preset == MCL_PRESET_MPEG4) {
                run.Width = 640;
                run.Height = 360;
            }
            run.Encoding = encoding;
            run.Pictures = 4;
            run.HoldSeconds = 0.6;
            run.KeyPictures = {2};
            run.Audio = c.audio;
            run.Truncate = c.truncate;
            std::set<std::thread::id> threads;
            const auto note = [&] { threads.insert(std::this_thread::get_id()); };
            run.OnProgress = [&](MclHandle, int, int, float) { note(); };
            // A picture drawn on differs from the one before, so that each frame is converted anew.
            run.OnFrame = [&](QImage &image, int n) {
                note();
                image.setPixel(n % image.width(), 0, qRgb(n % 256, 0, 0));
            };
            const QString out = path(QStringLiteral("%1-%2").arg(own ? "own" : "calling", c.name));
            ASSERT_EQ(run.Run(out), MCL_OK) << run.Error.toStdString();
            EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
            QFile file(out);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            files[own ? 1 : 0] = file.readAll();
        }
        EXPECT_GT(files[0].size(), 10000);
        EXPECT_TRUE(files[0] == files[1]);
    }
}

// dvdauthor makes a DVD-Video folder of the DVD file without a warning, and libdvdread reads it.
TEST_F(MclTest, DvdFileAuthorsWithDvdauthor)
{
    TStillRun run;
    run.Audio = {tone(2.0)};
    const QString mpg = path("title.mpg");
    ASSERT_EQ(run.Run(mpg), MCL_OK) << run.Error.toStdString();
    const QString xml = path("dvd.xml");
    writeAll(xml, QString("<dvdauthor dest=\"%1\">\n"
                          "  <vmgm><menus><video format=\"pal\"/></menus></vmgm>\n"
                          "  <titleset><titles>\n"
                          "    <video format=\"pal\" aspect=\"4:3\"/>\n"
                          "    <audio format=\"mp2\" lang=\"en\"/>\n"
                          "    <pgc><vob file=\"%2\"/></pgc>\n"
                          "  </titles></titleset>\n"
                          "</dvdauthor>\n")
                      .arg(path("DVD"), mpg)
                      .toUtf8());
    QString output;
    ASSERT_EQ(runTool("dvdauthor", {"-x", xml}, output), 0) << output.toStdString();
    EXPECT_FALSE(output.contains("WARN:")) << output.toStdString();
    EXPECT_FALSE(output.contains("ERR:")) << output.toStdString();
    ASSERT_TRUE(QFile::exists(path("DVD/VIDEO_TS/VIDEO_TS.IFO")));
    ASSERT_TRUE(QFile::exists(path("DVD/VIDEO_TS/VTS_01_1.VOB")));

    QProcess lsdvd;
    lsdvd.start("lsdvd", {"-Ox", "-v", "-a", path("DVD")});
    ASSERT_TRUE(lsdvd.waitForFinished(ConditionWaitMs));
    QString text = QString::fromUtf8(lsdvd.readAllStandardOutput());
    text = text.mid(text.indexOf("<?xml")); // libdvdread prints a banner first
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains("<format>PAL</format>")) << text.toStdString();
    EXPECT_TRUE(text.contains("<width>720</width>")) << text.toStdString();
    EXPECT_TRUE(text.contains("<height>576</height>")) << text.toStdString();
    EXPECT_TRUE(text.contains("<aspect>4/3</aspect>")) << text.toStdString();
    EXPECT_TRUE(text.contains("<length>2.000</length>")) << text.toStdString();
    EXPECT_TRUE(text.contains("<frequency>48000</frequency>")) << text.toStdString();
}

// The output frames at which the VOBUs of a DVD program stream start: the first video time after
// each navigation pack (a pack with a system header and private stream 2).
QList<int> VobuStartFrames(const QString &file, double frameRate)
{
    const QByteArray data = readAll(file);
    const auto at = [&](qsizetype i, const char *code) {
        return i + 4 <= data.size() && std::memcmp(data.constData() + i, code, 4) == 0;
    };
    const auto byte = [&](qsizetype i) { return i < data.size() ? quint8(data.at(i)) : 0; };
    QList<qint64> starts;
    bool navSeen = false;
    for (qsizetype pack = 0; pack + 2048 <= data.size(); pack += 2048) {
        if (!at(pack, "\x00\x00\x01\xBA"))
            continue;
        qsizetype i = pack + 14 + (byte(pack + 13) & 7);
        if (at(i, "\x00\x00\x01\xBB")) {
            const qsizetype next = i + 6 + (byte(i + 4) << 8 | byte(i + 5));
            navSeen = navSeen || at(next, "\x00\x00\x01\xBF");
            i = next;
        }
        if (!navSeen || !at(i, "\x00\x00\x01\xE0") || !(byte(i + 7) & 0x80))
            continue;
        const qsizetype p = i + 9;
        starts << ((qint64(byte(p) & 0x0E) << 29) | (qint64(byte(p + 1)) << 22) |
                   (qint64(byte(p + 2) & 0xFE) << 14) | (qint64(byte(p + 3)) << 7) | (byte(p + 4) >> 1));
        navSeen = false;
    }
    QList<int> frames;
    for (const qint64 pts : starts)
        frames << int(std::llround(double(pts - starts.value(0)) / 90000.0 * frameRate));
    return frames;
}

// A key frame asked for starts a VOBU (where dvdauthor can put a chapter) even when it comes less
// than 0.4 s after a regular key frame: the muxer opens no VOBU at so short a distance, so another
// key frame is put 0.4 s before it.
TEST_F(MclTest, KeyFramesAskedForStartVOBUs)
{
    struct Case
    {
        const char *name;
        int ntsc;
        double rate;
        QList<int> keys; // each 9 or 10 frames after a regular key frame
    };
    const Case cases[] = {{"pal.mpg", 0, 25.0, {22, 57}}, {"ntsc.mpg", 1, 30000.0 / 1001, {26, 68}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TStillRun run;
        run.Ntsc = c.ntsc;
        run.Pictures = 90;
        run.HoldSeconds = 1.0 / c.rate;
        run.KeyPictures = c.keys;
        const QString out = path(c.name);
        ASSERT_EQ(run.Run(out), MCL_OK) << run.Error.toStdString();
        const QList<int> vobus = VobuStartFrames(out, c.rate);
        ASSERT_GE(vobus.size(), 4);
        EXPECT_EQ(vobus.value(0), 0);
        for (const int key : c.keys)
            EXPECT_TRUE(vobus.contains(key)) << key << " not in " << ::testing::PrintToString(vobus);
        const TProbe p = probeMedia(out);
        EXPECT_EQ(p.FrameCount, 90);
    }
}

// "Silence~N" stands for N seconds of silence; without truncation the video holds its last picture
// until the audio ends.
TEST_F(MclSourceTest, SilenceEntriesAndVideoUntilAudioEnds)
{
    TStillRun cut;
    cut.Pictures = 3;
    cut.Audio = {"Silence~3"};
    ASSERT_EQ(cut.Run(path("cut.mpg")), MCL_OK) << cut.Error.toStdString();
    const TProbe a = probeMedia(path("cut.mpg"));
    EXPECT_EQ(a.FrameCount, 75);
    EXPECT_NEAR(a.AudioSeconds, 3.0, 0.05);

    TStillRun longer;
    longer.Pictures = 1;
    longer.Truncate = false;
    longer.Audio = {tone(1.0), "silence~2"};
    ASSERT_EQ(longer.Run(path("long.mpg")), MCL_OK) << longer.Error.toStdString();
    const TProbe b = probeMedia(path("long.mpg"));
    EXPECT_NEAR(b.FrameCount, 75, 1);
    EXPECT_NEAR(b.AudioSeconds, 3.0, 0.05);
}

// An abort from the progress callback stops the conversion before the end, with an error number
// and no file left behind.
TEST_F(MclRunTest, AbortFromProgressStops)
{
    TStillRun run;
    run.Pictures = 4;
    run.Audio = {tone(2.0)};
    int framesSeen = 0;
    run.OnProgress = [&](MclHandle h, int status, int frames, float) {
        if (status == MCL_STATUS_FRAME) {
            framesSeen = frames;
            if (frames == 10)
                MclAbort(h);
        }
    };
    const QString out = path("aborted.mpg");
    EXPECT_EQ(run.Run(out), MCL_ERR_ABORTED);
    EXPECT_EQ(framesSeen, 10);
    EXPECT_EQ(MclGetError(), MCL_ERR_ABORTED);
    EXPECT_FALSE(QFile::exists(out));
}

// AVI files take the codec of a four-character code; one this system's FFmpeg cannot write (Intel
// Indeo, RLE: the renderer never asks for them, the wizard does not offer them) fails
// with an error that names it.
TEST_F(MclTest, AviFourCCs)
{
    const struct
    {
        const char *fourcc;
        const char *codec; // what ffprobe reads back; empty: not available
    } cases[] = {{"cvid", "cinepak"}, {"msvc", "msvideo1"}, {"DIB ", "rawvideo"},
                 {"DIVX", "mpeg4"},   {"IV32", ""},         {"mrle", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fourcc);
        const MclHandle h = MclCreate();
        MclSetFormatPreset(h, MCL_PRESET_AVI_DIVX, 0);
        MclVideoSetFormat(h, 160, 120, 2147483647);
        const QByteArray tag(c.fourcc);
        MclVideoSetCodec(h, uint32_t(uchar(tag[0])) | uint32_t(uchar(tag[1])) << 8 |
                                uint32_t(uchar(tag[2])) << 16 | uint32_t(uchar(tag[3])) << 24);
        const QString out = path(QString("x%1.avi").arg(c.codec));
        MclVideoSetFileName(h, out);
        MclAssignVideoSource(h, OneItem([](TMclSource *s) {
                                 MclSourceSetDIB(s, makeTestPicture(1, 160, 120));
                                 MclSourceSetFrameRate(s, 5.0);
                             }));
        const int result = MclConvert(h);
        if (*c.codec) {
            EXPECT_EQ(MclVideoGetFileFormat(h), MCL_PRESET_AVI_DIVX);
            EXPECT_EQ(result, MCL_OK) << MclGetErrorStr().toStdString();
            const TProbe p = probeMedia(out);
            EXPECT_EQ(p.VideoCodec.toStdString(), c.codec);
            EXPECT_EQ(p.FrameCount, 5);
        } else {
            EXPECT_GT(MclVideoGetFileFormat(h), MCL_FORMAT_LOAD_FAILED);
            EXPECT_EQ(result, MCL_ERR_CODEC_NOT_AVAILABLE);
            EXPECT_TRUE(MclGetErrorStr().contains(c.fourcc)) << MclGetErrorStr().toStdString();
            EXPECT_FALSE(QFile::exists(out));
        }
        MclFree(h);
    }
}

// What the renderer reads back after choosing a preset.
TEST(MclSettings, PresetFacts)
{
    const struct
    {
        int preset, ntsc, audioCodec;
        int width, height;
        double rate;
        int audioKbps;
        const char *audioName; // as the logs name it
    } cases[] = {{MCL_PRESET_MPEG1, 0, 0, 352, 288, 25, 224, "MP2"},
                 {MCL_PRESET_MPEG1, 1, 0, 352, 240, 29.97, 224, "MP2"},
                 {MCL_PRESET_SVCD, 0, 0, 480, 576, 25, 224, "MP2"},
                 {MCL_PRESET_DVD, 0, 0, 720, 576, 25, 224, "MP2"},
                 {MCL_PRESET_DVD, 0, MCL_ACODEC_AC3, 720, 576, 25, 192, "AC3"},
                 {MCL_PRESET_DVD, 1, MCL_ACODEC_MP2, 720, 480, 29.97, 192, "AC3"},
                 {MCL_PRESET_DVD_BEST, 1, 0, 720, 480, 29.97, 192, "AC3"},
                 {MCL_PRESET_WMV, 0, 0, 640, 480, 25, 128, "WMA2"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.preset << "/" << c.ntsc);
        const MclHandle h = MclCreate();
        ASSERT_EQ(MclSetFormatPreset(h, c.preset, c.ntsc), MCL_OK);
        if (c.audioCodec)
            MclAudioSetCodec(h, c.audioCodec);
        int w = 0;
        int ht = 0;
        int third = 0;
        MclVideoGetFormat(h, w, ht, third);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(ht, c.height);
        EXPECT_EQ(third, 2147483647);
        EXPECT_NEAR(MclVideoGetFrameRate(h), c.rate, 0.01);
        EXPECT_EQ(MclAudioGetBitRate(h, 1), c.audioKbps);
        EXPECT_EQ(MclAudioGetCodecName(h), c.audioName);
        EXPECT_EQ(MclVideoGetFileFormat(h), c.preset);
        MclFree(h);
    }
    const MclHandle h = MclCreate();
    EXPECT_EQ(MclSetFormatPreset(h, 5, 0), MCL_ERR_INVALID_ARGUMENT);
    MclFree(h);
    EXPECT_EQ(MclVideoSetFileName(987654, "x"), MCL_ERR_INVALID_HANDLE);
    EXPECT_EQ(MclFree(987654), MCL_ERR_INVALID_HANDLE);
    EXPECT_EQ(MclSilenceSeconds("SILENCE~3"), 3);
    EXPECT_EQ(MclSilenceSeconds("Silence~0"), 0);
    EXPECT_EQ(MclSilenceSeconds("Silence~3s"), 0);
}

// A video file as a source is decoded, scaled and retimed to the output rate; its soundtrack is an
// audio source like any other. AVI and WMV files come out with their codecs.
TEST_F(MclSourceTest, VideoFilesAsSources)
{
    TStillRun avi;
    avi.Preset = MCL_PRESET_AVI_XVID;
    avi.Width = 320;
    avi.Height = 240;
    avi.Pictures = 1;
    avi.Audio = {tone(1.0)};
    const QString clip = path("clip.avi");
    ASSERT_EQ(avi.Run(clip), MCL_OK) << avi.Error.toStdString();
    const TProbe a = probeMedia(clip);
    EXPECT_EQ(a.VideoCodec.toStdString(), "mpeg4");
    EXPECT_EQ(a.FrameCount, 25);
    EXPECT_EQ(a.AudioCodec.toStdString(), "mp3");

    TStillRun wmv;
    wmv.Preset = MCL_PRESET_WMV;
    wmv.Width = 320;
    wmv.Height = 240;
    wmv.Pictures = 1;
    wmv.Audio = {tone(1.0)};
    ASSERT_EQ(wmv.Run(path("clip.wmv")), MCL_OK) << wmv.Error.toStdString();
    const TProbe w = probeMedia(path("clip.wmv"));
    EXPECT_EQ(w.VideoCodec.toStdString(), "wmv2");
    EXPECT_EQ(w.AudioCodec.toStdString(), "wmav2");

    // The 25 fps clip into an NTSC DVD: 1 s gives 30 frames at 29.97.
    const MclHandle h = MclCreate();
    int frames = 0;
    MclAssignVideoSource(h, OneItem([&](TMclSource *s) { MclSourceSetFile(s, clip); }));
    MclAssignVideoFunc(h, [&](QImage &, int) { ++frames; });
    MclAssignAudioSource(h, [&](TMclSource *s, int i) {
        if (i == 0)
            MclSourceSetFile(s, clip);
        else
            MclSourceFinished(s);
    });
    MclSetFormatPreset(h, MCL_PRESET_DVD, 1);
    const QString out = path("fromclip.mpg");
    MclVideoSetFileName(h, out);
    MclAudioSetFileName(h, out);
    ASSERT_EQ(MclConvert(h), MCL_OK) << MclGetErrorStr().toStdString();
    MclFree(h);
    EXPECT_EQ(frames, 30);
    const TProbe d = probeMedia(out);
    EXPECT_EQ(d.FrameCount, 30);
    EXPECT_NEAR(d.AudioSeconds, 1.0, 0.05);
}

// An unreadable source asks the error callback: "continue" skips it, "stop" ends the conversion.
TEST_F(MclSourceTest, UnreadableSourceAsksErrorCallback)
{
    writeAll(path("broken.avi"), "not a video at all");
    for (const int answer : {MCL_ACTION_CONTINUE, MCL_ACTION_STOP}) {
        const MclHandle h = MclCreate();
        int step = 0;
        QString seenError;
        MclAssignVideoSource(h, [&](TMclSource *s) {
            if (step == 0)
                MclSourceSetFile(s, path("broken.avi"));
            else if (step == 1)
                MclSourceSetDIB(s, makeTestPicture(1));
            else
                MclSourceFinished(s);
            ++step;
        });
        MclAssignError(h, [&](int &action) {
            seenError = MclGetErrorStr();
            action = answer;
        });
        MclSetFormatPreset(h, MCL_PRESET_DVD, 0);
        MclVideoSetFileName(h, path("out.mpg"));
        const int code = MclConvert(h);
        MclFree(h);
        EXPECT_TRUE(seenError.contains("Cannot read from AVI file")) << seenError.toStdString();
        if (answer == MCL_ACTION_CONTINUE) {
            EXPECT_EQ(code, MCL_OK);
            EXPECT_EQ(probeMedia(path("out.mpg")).FrameCount, 1);
        } else {
            EXPECT_EQ(code, MCL_ERR_READ_SOURCE);
            EXPECT_FALSE(QFile::exists(path("out.mpg")));
        }
    }
}

// A conversion whose output is also one of its sources (by its own name, through a link or a hard
// link) is refused, and the source file stays as it was.
TEST_F(MclRunTest, OutputThatIsASourceIsRefused)
{
    TStillRun clip;
    clip.Preset = MCL_PRESET_MPEG1;
    clip.Pictures = 1;
    clip.HoldSeconds = 0.4;
    clip.Audio = {tone(0.4)};
    const QString original = path("clip.mpg");
    ASSERT_EQ(clip.Run(original), MCL_OK) << clip.Error.toStdString();
    const QByteArray bytes = readAll(original);
    ASSERT_FALSE(bytes.isEmpty());
    ASSERT_TRUE(QFile::link(original, path("link.mpg")));
    ASSERT_TRUE(QDir().mkpath(path("folder")));
    ASSERT_TRUE(QFile::link(tempDir.path(), path("folder/up")));
    ASSERT_EQ(
        ::link(QFile::encodeName(original).constData(), QFile::encodeName(path("hard.mpg")).constData()), 0);

    const struct
    {
        const char *output;
        const char *videoFile; // empty: a picture
        const char *audioFile; // empty: no audio
    } cases[] = {
        {"clip.mpg", "clip.mpg", ""}, {"clip.mpg", "link.mpg", ""},
        {"link.mpg", "clip.mpg", ""}, {"folder/up/clip.mpg", "folder/../clip.mpg", ""},
        {"clip.mpg", "", "hard.mpg"}, {"hard.mpg", "", "clip.mpg"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.output << " <- " << c.videoFile << c.audioFile);
        const MclHandle h = MclCreate();
        MclAssignVideoSource(h, OneItem([&](TMclSource *s) {
                                 if (*c.videoFile)
                                     MclSourceSetFile(s, path(c.videoFile));
                                 else
                                     MclSourceSetDIB(s, makeTestPicture(1, 352, 288));
                             }));
        MclAssignAudioSource(h, [&](TMclSource *s, int i) {
            if (i == 0 && *c.audioFile)
                MclSourceSetFile(s, path(c.audioFile));
            else
                MclSourceFinished(s);
        });
        int errorCalls = 0;
        MclAssignError(h, [&](int &action) {
            ++errorCalls;
            action = MCL_ACTION_CONTINUE;
        });
        MclSetFormatPreset(h, MCL_PRESET_MPEG1, 0);
        MclVideoSetFileName(h, path(c.output));
        MclAudioSetFileName(h, *c.audioFile ? path(c.output) : QString());
        EXPECT_EQ(MclConvert(h), MCL_ERR_INVALID_ARGUMENT);
        EXPECT_TRUE(MclGetErrorStr().contains("is also a source")) << MclGetErrorStr().toStdString();
        EXPECT_EQ(errorCalls, 0);
        MclFree(h);
        EXPECT_EQ(readAll(original), bytes);
        // Nothing written aside is left behind either.
        EXPECT_EQ(QDir(tempDir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 4)
            << QDir(tempDir.path())
                   .entryList(QDir::Files | QDir::Hidden | QDir::System)
                   .join(' ')
                   .toStdString();
    }

    // Into a new file beside it, the same sources convert as usual.
    TStillRun copy;
    copy.Preset = MCL_PRESET_MPEG1;
    copy.Pictures = 1;
    copy.HoldSeconds = 0.4;
    copy.Audio = {path("link.mpg")};
    ASSERT_EQ(copy.Run(path("copy.mpg")), MCL_OK) << copy.Error.toStdString();
    EXPECT_EQ(probeMedia(path("copy.mpg")).FrameCount, 10);
}

// The written file replaces an older one of the same name only when the conversion succeeds; a link
// as the output name is written through, and stays a link.
TEST_F(MclRunTest, OutputReplacesOldFileThroughLinks)
{
    ASSERT_TRUE(QDir().mkpath(path("real")));
    writeAll(path("real/show.mpg"), "an older show");
    ASSERT_TRUE(QFile::link(path("real/show.mpg"), path("show.mpg")));
    TStillRun run;
    run.Preset = MCL_PRESET_MPEG1;
    run.Pictures = 1;
    run.HoldSeconds = 0.2;
    ASSERT_EQ(run.Run(path("show.mpg")), MCL_OK) << run.Error.toStdString();
    EXPECT_TRUE(QFileInfo(path("show.mpg")).isSymLink());
    EXPECT_EQ(probeMedia(path("real/show.mpg")).FrameCount, 5);
    EXPECT_EQ(QDir(path("real")).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A run that was killed left its partial file beside the output: the next run on that output removes
// it, but never a partial file a running conversion holds, nor files of other names.
TEST_F(MclRunTest, StalePartialFilesOfTheOutputAreRemoved)
{
    ASSERT_TRUE(QDir().mkpath(path("out")));
    const QStringList stale = {"show.mp4.part-0badf00d", "show.mp4.part-00000000"};
    const QStringList kept = {"show.mp4.part-1234abcd", // held by a running conversion
                              "show.mp4.part-0badf00",      "show.mp4.part-0BADF00D",
                              "show.mp4.part-0badf00dx",    "other.mp4.part-0badf00d",
                              "xshow.mp4.part-0badf00d",    "show.mp4.part-",
                              "show.mp4.part-0badf00d.keep"};
    for (const QString &name : stale + kept)
        writeAll(path("out/" + name), "partial");
    QDir().mkpath(path("out/show.mp4.part-feedbeef")); // a folder of that name is no file of ours
    ASSERT_TRUE(QFile::link(path("out/other.mp4.part-0badf00d"), path("out/show.mp4.part-abcdef01")));
    const int held = ::open(QFile::encodeName(path("out/show.mp4.part-1234abcd")).constData(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    TStillRun run;
    run.Preset = MCL_PRESET_MPEG1;
    run.Pictures = 1;
    run.HoldSeconds = 0.2;
    ASSERT_EQ(run.Run(path("out/show.mp4")), MCL_OK) << run.Error.toStdString();
    ::close(held);
    for (const QString &name : stale)
        EXPECT_FALSE(QFileInfo::exists(path("out/" + name))) << name.toStdString();
    for (const QString &name : kept)
        EXPECT_EQ(readAll(path("out/" + name)), QByteArray("partial")) << name.toStdString();
    EXPECT_TRUE(QFileInfo(path("out/show.mp4.part-feedbeef")).isDir());
    EXPECT_TRUE(QFileInfo(path("out/show.mp4.part-abcdef01")).isSymLink());
    EXPECT_EQ(probeMedia(path("out/show.mp4")).FrameCount, 5);
}

// An empty picture (a still that could not be read) goes to the error callback like a bad file;
// going on holds its time with a black frame, so what follows stays in time.
TEST_F(MclSourceTest, EmptyPictureAsksAndHoldsItsTime)
{
    for (const int answer : {MCL_ACTION_CONTINUE, MCL_ACTION_STOP}) {
        SCOPED_TRACE(answer);
        TStillRun run;
        run.Pictures = 3;
        run.HoldSeconds = 0.4; // 10 frames each
        run.Audio = {tone(1.2)};
        run.ErrorAnswer = answer;
        run.PictureAt = [](int index) { return index == 1 ? QImage() : makeTestPicture(index); };
        std::vector<QRgb> centre;
        run.OnFrame = [&](const QImage &image, int) {
            centre.push_back(image.pixel(image.width() / 2, image.height() / 4));
        };
        const QString out = path("gap.mpg");
        const int code = run.Run(out);
        ASSERT_EQ(run.ErrorsSeen.size(), 1);
        EXPECT_TRUE(run.ErrorsSeen[0].contains("picture")) << run.ErrorsSeen[0].toStdString();
        if (answer == MCL_ACTION_STOP) {
            EXPECT_EQ(code, MCL_ERR_READ_SOURCE);
            EXPECT_FALSE(QFile::exists(out));
            continue;
        }
        ASSERT_EQ(code, MCL_OK) << run.Error.toStdString();
        ASSERT_EQ(centre.size(), 30u);
        const QRgb first = makeTestPicture(0).pixel(360, 144);
        const QRgb third = makeTestPicture(2).pixel(360, 144);
        EXPECT_EQ(centre[9], first);
        for (int i = 10; i < 20; ++i)
            EXPECT_EQ(centre[size_t(i)], qRgb(0, 0, 0)) << i;
        EXPECT_EQ(centre[20], third);
        const TProbe p = probeMedia(out);
        EXPECT_EQ(p.FrameCount, 30);
        EXPECT_NEAR(p.AudioSeconds, 1.2, 0.05);
    }
}

// An error writing the output ends the conversion at once with its error; the error callback is
// not asked to go on with every frame.
TEST_F(MclRunTest, WriteErrorEndsTheConversion)
{
    TStillRun run;
    run.Pictures = 20;
    run.HoldSeconds = 0.2; // 100 frames, each picture new
    run.Audio = {tone(4.0)};
    run.ErrorAnswer = MCL_ACTION_CONTINUE;
    int lastFrame = 0;
    run.OnProgress = [&](MclHandle, int status, int frames, float) {
        if (status == MCL_STATUS_FRAME)
            lastFrame = frames;
    };
    const QString out = path("full.mpg");
    int code = MCL_OK;
    {
        const TFileSizeLimit limit(32 * 1024);
        code = run.Run(out);
    }
    EXPECT_EQ(code, MCL_ERR_WRITE);
    EXPECT_TRUE(run.Error.contains("Cannot write to movie file")) << run.Error.toStdString();
    EXPECT_TRUE(run.ErrorsSeen.isEmpty()) << run.ErrorsSeen.size();
    EXPECT_LT(lastFrame, 100);
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(QDir(tempDir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // the tone
}

// Music converted into an MP3 file is encoded at 128 kb/s, and into a WAV file as 16-bit stereo at
// 44100 samples a second; both last as long as the source.
TEST_F(MclTest, AudioFileConversionFormats)
{
    struct Case
    {
        const char *file;
        const char *codec;
        const char *bitRate;
    };
    const Case cases[] = {{"music.mp3", "mp3", "128000"}, {"music.wav", "pcm_s16le", "1411200"}};
    const QString source = tone(2.0, 22050);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString target = path(c.file);
        ASSERT_EQ(MclConvertAudioFile(source, target, {}), MCL_OK) << MclGetErrorStr().toStdString();
        const TProbe probe = probeMedia(target);
        ASSERT_TRUE(probe.Ok);
        EXPECT_EQ(probe.AudioCodec, c.codec);
        EXPECT_EQ(probe.SampleRate, 44100);
        EXPECT_NEAR(probe.FormatSeconds, 2.0, 0.1);
        const QJsonObject stream = probe.Json.value("streams").toArray().at(0).toObject();
        EXPECT_EQ(stream.value("bit_rate").toString(), c.bitRate);
        EXPECT_EQ(stream.value("channels").toInt(), 2);
    }
}

// An audio file conversion that cannot write its file ends with the write error and leaves an older
// file of the target's name as it was, with no work file beside it.
TEST_F(MclTest, AudioFileWriteErrorKeepsTheOlderFile)
{
    const QString source = tone(4.0);
    const QString target = path("music.wav");
    writeAll(target, "an older song");
    int code = MCL_OK;
    {
        const TFileSizeLimit limit(32 * 1024);
        code = MclConvertAudioFile(source, target, {});
    }
    EXPECT_EQ(code, MCL_ERR_WRITE);
    EXPECT_TRUE(MclGetErrorStr().contains("Cannot write to the audio file"))
        << MclGetErrorStr().toStdString();
    EXPECT_EQ(readAll(target), QByteArray("an older song"));
    EXPECT_EQ(QDir(tempDir.path()).entryList({QStringLiteral("*.part-*")}, QDir::Files | QDir::Hidden),
              QStringList());
}

// Told the frames to expect, the progress callback gives the share done with every frame.
TEST_F(MclRunTest, ProgressGivesTheShareDone)
{
    TStillRun run;
    run.Pictures = 4;
    run.HoldSeconds = 0.4;
    run.ExpectedFrames = 40;
    std::vector<std::pair<int, float>> frames;
    float multiplexed = -1;
    run.OnProgress = [&](MclHandle, int status, int count, float percent) {
        if (status == MCL_STATUS_FRAME)
            frames.emplace_back(count, percent);
        else if (status == MCL_STATUS_MULTIPLEXING)
            multiplexed = percent;
    };
    ASSERT_EQ(run.Run(path("share.mpg")), MCL_OK) << run.Error.toStdString();
    ASSERT_EQ(frames.size(), 40u);
    for (const auto &[count, percent] : frames)
        EXPECT_NEAR(percent, count * 2.5f, 0.01f) << count;
    EXPECT_FLOAT_EQ(multiplexed, 100.0f);
}

// File names in the library's log show control characters escaped: every entry is one line.
TEST_F(MclRunTest, LogEscapesControlCharacters)
{
    const QString log = path("mcl.log");
    ASSERT_EQ(MclLogStart(log), MCL_OK);
    MclLogExtra(true);
    const QString odd = path("bro\nken\t\x1b.avi");
    writeAll(odd, "not a video at all");
    const MclHandle h = MclCreate();
    int step = 0;
    MclAssignVideoSource(h, [&](TMclSource *s) {
        if (step == 0)
            MclSourceSetFile(s, odd);
        else if (step == 1)
            MclSourceSetDIB(s, makeTestPicture(1, 352, 288));
        else
            MclSourceFinished(s);
        ++step;
    });
    MclAssignError(h, [](int &action) { action = MCL_ACTION_CONTINUE; });
    MclSetFormatPreset(h, MCL_PRESET_MPEG1, 0);
    MclVideoSetFileName(h, path("odd\r\nname.mpg"));
    EXPECT_EQ(MclConvert(h), MCL_OK) << MclGetErrorStr().toStdString();
    MclFree(h);
    ASSERT_EQ(MclLogStart(QString()), MCL_OK); // ends the log
    const QString text = QString::fromUtf8(readAll(log));
    EXPECT_TRUE(text.contains("bro\\nken\\t\\x1b.avi")) << text.toStdString();
    EXPECT_TRUE(text.contains("odd\\r\\nname.mpg")) << text.toStdString();
    static const QRegularExpression entry("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d ");
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    EXPECT_GT(lines.size(), 3);
    for (const QString &line : lines)
        EXPECT_TRUE(entry.match(line).hasMatch()) << line.toStdString();
    EXPECT_FALSE(text.contains('\r'));
    EXPECT_FALSE(text.contains('\t'));
    // Ended: a later conversion writes nothing more.
    TStillRun later;
    later.Pictures = 1;
    later.HoldSeconds = 0.2;
    ASSERT_EQ(later.Run(path("later.mpg")), MCL_OK);
    EXPECT_EQ(QString::fromUtf8(readAll(log)), text);
}

using TYuvFrame = std::unique_ptr<AVFrame, void (*)(AVFrame *)>;

// A 4:2:0 frame of the size with its buffers; null when they could not be had.
TYuvFrame NewYuvFrame(QSize size)
{
    TYuvFrame frame(av_frame_alloc(), [](AVFrame *f) { av_frame_free(&f); });
    if (!frame)
        return frame;
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = size.width();
    frame->height = size.height();
    if (av_frame_get_buffer(frame.get(), 0) != 0)
        frame.reset();
    return frame;
}

TEST(MclPictureConversion, StudioRangeColoursAndChromaOfTwoByTwoPixels)
{
    struct TCase
    {
        QRgb Colour;
        int Y, U, V;
    };
    const TCase cases[] = {{qRgb(255, 255, 255), 235, 128, 128}, {qRgb(0, 0, 0), 16, 128, 128},
                           {qRgb(255, 0, 0), 82, 90, 240},       {qRgb(0, 255, 0), 144, 54, 34},
                           {qRgb(0, 0, 255), 41, 240, 110},      {qRgb(128, 128, 128), 126, 128, 128}};
    // Even and odd sizes: a last odd row or column has chroma of its own.
    for (const QSize size : {QSize(6, 4), QSize(5, 3)}) {
        const TYuvFrame frame = NewYuvFrame(size);
        ASSERT_TRUE(frame);
        for (const TCase &c : cases) {
            SCOPED_TRACE(QString::number(c.Colour, 16).toStdString());
            QImage picture(size, QImage::Format_RGB32);
            picture.fill(c.Colour);
            MclPictureToYuv420(picture, frame.get());
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    EXPECT_EQ(frame->data[0][y * frame->linesize[0] + x], c.Y);
            for (int y = 0; y < (size.height() + 1) / 2; ++y)
                for (int x = 0; x < (size.width() + 1) / 2; ++x) {
                    EXPECT_EQ(frame->data[1][y * frame->linesize[1] + x], c.U);
                    EXPECT_EQ(frame->data[2][y * frame->linesize[2] + x], c.V);
                }
        }
        // Red and blue pixels in one 2 x 2 block give the chroma of their mean.
        QImage mixed(size, QImage::Format_RGB32);
        mixed.fill(qRgb(255, 0, 0));
        mixed.setPixel(1, 0, qRgb(0, 0, 255));
        mixed.setPixel(0, 1, qRgb(0, 0, 255));
        MclPictureToYuv420(mixed, frame.get());
        EXPECT_EQ(frame->data[0][1], 41);
        EXPECT_EQ(frame->data[1][0], 165); // mean of 90 and 240
        EXPECT_EQ(frame->data[2][0], 175); // mean of 240 and 110
    }
}

// Every pixel of pictures of many sizes (the fast loops' whole steps, their remainders, odd rows and
// columns, rows with padding) against the formula, one pixel or 2 x 2 block at a time.
TEST(MclPictureConversion, EveryPixelOfNoisePicturesFollowsTheFormula)
{
    const auto luma = [](QRgb c) {
        return ((66 * qRed(c) + 129 * qGreen(c) + 25 * qBlue(c) + 128) >> 8) + 16;
    };
    QRandomGenerator random(7);
    for (const QSize size : {QSize(720, 576), QSize(37, 19), QSize(16, 2), QSize(1, 1), QSize(17, 3),
                             QSize(8, 1), QSize(9, 4), QSize(31, 33)}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        // Rows of the picture with 12 bytes of padding after each.
        const qsizetype stride = 4 * qsizetype(size.width()) + 12;
        std::vector<uchar> bits(std::size_t(stride) * std::size_t(size.height()));
        for (uchar &b : bits)
            b = uchar(random.bounded(256));
        const QImage picture(bits.data(), size.width(), size.height(), stride, QImage::Format_RGB32);
        const TYuvFrame frame = NewYuvFrame(size);
        ASSERT_TRUE(frame);
        MclPictureToYuv420(picture, frame.get());
        int wrong = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                wrong += frame->data[0][y * frame->linesize[0] + x] != luma(picture.pixel(x, y));
        for (int y = 0; y < (size.height() + 1) / 2; ++y)
            for (int x = 0; x < (size.width() + 1) / 2; ++x) {
                // A last odd row or column stands in for the one missing.
                int r = 0, g = 0, b = 0;
                for (const QPoint at : {QPoint(2 * x, 2 * y), QPoint(2 * x + 1, 2 * y),
                                        QPoint(2 * x, 2 * y + 1), QPoint(2 * x + 1, 2 * y + 1)}) {
                    const QRgb c = picture.pixel(std::min(at.x(), size.width() - 1),
                                                 std::min(at.y(), size.height() - 1));
                    r += qRed(c);
                    g += qGreen(c);
                    b += qBlue(c);
                }
                wrong += frame->data[1][y * frame->linesize[1] + x] !=
                         ((-38 * r - 74 * g + 112 * b + 512) >> 10) + 128;
                wrong += frame->data[2][y * frame->linesize[2] + x] !=
                         ((112 * r - 94 * g - 18 * b + 512) >> 10) + 128;
            }
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
