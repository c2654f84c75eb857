#include "platform/Mcl.h"
#include "MediaTestSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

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
    std::function<void(MclHandle, int, int, float)> OnProgress;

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
            MclSourceSetDIB(source, makeTestPicture(index++));
            MclSourceSetFrameRate(source, 1.0 / HoldSeconds);
        });
        MclAssignVideoFunc(h, [&](QImage &image, int frameNumber) {
            ++FrameCalls;
            LastFrameNumber = frameNumber;
            FrameSize = image.size();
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
        EXPECT_EQ(MclSetFormatPreset(h, Preset, Ntsc), MCL_OK);
        if (Width > 0)
            MclVideoSetFormat(h, Width, Height, 2147483647);
        if (AudioCodec)
            MclAudioSetCodec(h, AudioCodec);
        MclVideoSetFileName(h, output);
        MclAudioSetFileName(h, Audio.isEmpty() ? QString() : output);
        MclVideoSetKeepDuration(h, true);
        MclVideoSetQuality(h, 0.0);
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
    ASSERT_TRUE(lsdvd.waitForFinished(30000));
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

// "Silence~N" stands for N seconds of silence; without truncation the video holds its last picture
// until the audio ends.
TEST_F(MclTest, SilenceEntriesAndVideoUntilAudioEnds)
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
TEST_F(MclTest, AbortFromProgressStops)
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

// AVI files take the codec of a four-character code; one this system's FFmpeg cannot write fails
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
        bool given = false;
        MclAssignVideoSource(h, [&](TMclSource *s) {
            if (given)
                return MclSourceFinished(s);
            given = true;
            MclSourceSetDIB(s, makeTestPicture(1, 160, 120));
            MclSourceSetFrameRate(s, 5.0);
        });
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
    } cases[] = {{MCL_PRESET_MPEG1, 0, 0, 352, 288, 25, 224},
                 {MCL_PRESET_MPEG1, 1, 0, 352, 240, 29.97, 224},
                 {MCL_PRESET_SVCD, 0, 0, 480, 576, 25, 224},
                 {MCL_PRESET_DVD, 0, 0, 720, 576, 25, 224},
                 {MCL_PRESET_DVD, 0, MCL_ACODEC_AC3, 720, 576, 25, 192},
                 {MCL_PRESET_DVD_BEST, 1, 0, 720, 480, 29.97, 192},
                 {MCL_PRESET_WMV, 0, 0, 640, 480, 25, 128}};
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
TEST_F(MclTest, VideoFilesAsSources)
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
    bool given = false;
    int frames = 0;
    MclAssignVideoSource(h, [&](TMclSource *s) {
        if (given)
            MclSourceFinished(s);
        else
            MclSourceSetFile(s, clip);
        given = true;
    });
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
TEST_F(MclTest, UnreadableSourceAsksErrorCallback)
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

} // namespace
