#include "MediaTestSupport.h"
#include "TestSupport.h"
#include "TwoStreamClips.h"
#include "platform/Mcl.h"
#include "platform/MclFileInfo.h"
#include "platform/MclPicture.h"
#include "platform/MclText.h"

#include <QFontMetrics>
#include <QPainter>
#include <functional>
#include <optional>

using namespace vtl;
using namespace vtl::test;

namespace {

class MclFactsTest : public TempDirTest
{
protected:
    // A DVD file of Seconds stills, with a tone, at the aspect code.
    QString makeDvd(const QString &name, int ntsc, int aspect, int seconds)
    {
        const QString out = path(name);
        const QString wav = path(name + ".wav");
        writeToneWav(wav, seconds);
        const MclHandle h = MclCreate();
        int given = 0;
        MclAssignVideoSource(h, [&](TMclSource *s) {
            if (given++ == seconds)
                return MclSourceFinished(s);
            MclSourceSetDIB(s, makeTestPicture(given));
            MclSourceSetFrameRate(s, 1.0);
        });
        MclAssignAudioSource(h, [&](TMclSource *s, int i) {
            if (i == 0)
                MclSourceSetFile(s, wav);
            else
                MclSourceFinished(s);
        });
        MclSetFormatPreset(h, MCL_PRESET_DVD, ntsc);
        MclVideoSetAspectRatio(h, aspect);
        MclVideoSetFileName(h, out);
        MclAudioSetFileName(h, out);
        EXPECT_EQ(MclConvert(h), MCL_OK) << MclGetErrorStr().toStdString();
        MclFree(h);
        return out;
    }
};

// A DVD program stream keeps no counts: the file is read through, with progress, and the facts are exact.
TEST_F(MclFactsTest, DvdFileFacts)
{
    const QString pal = makeDvd("pal.mpg", 0, 2, 2);
    TMclFileInfo info;
    float lastPercent = -1;
    ASSERT_EQ(MclGetFileInfo(
                  pal, 0, info, [&](const QString &, float p) { lastPercent = p; }, 0),
              MCL_OK);
    EXPECT_EQ(info.VideoPresent, 1);
    EXPECT_EQ(info.VideoKind, MCL_VIDEO_MPEG);
    EXPECT_EQ(info.FrameCount, 50);
    EXPECT_EQ(info.Width, 720);
    EXPECT_EQ(info.Height, 576);
    EXPECT_DOUBLE_EQ(info.FrameRate, 25.0);
    EXPECT_NEAR(info.VideoSeconds, 2.0, 1e-6);
    EXPECT_EQ(info.AudioPresent, 1);
    EXPECT_NEAR(info.AudioSeconds, 2.0, 0.05);
    EXPECT_EQ(lastPercent, 100.0f);
    EXPECT_NEAR(MclMpegGetAspectRatio(pal), 4.0 / 3.0, 0.01);

    const QString wide = makeDvd("wide.mpg", 1, 3, 1);
    ASSERT_EQ(MclGetFileInfo(wide, 0, info, nullptr, 0), MCL_OK);
    EXPECT_EQ(info.Height, 480);
    EXPECT_NEAR(info.FrameRate, 29.97, 0.01);
    EXPECT_EQ(info.FrameCount, 30);
    EXPECT_NEAR(MclMpegGetAspectRatio(wide), 16.0 / 9.0, 0.01);
}

TEST_F(MclFactsTest, AudioOnlyAndUnreadableFiles)
{
    writeToneWav(path("a.wav"), 1.5);
    TMclFileInfo info;
    ASSERT_EQ(MclGetFileInfo(path("a.wav"), 0, info, nullptr, 0), MCL_OK);
    EXPECT_EQ(info.VideoPresent, 0);
    EXPECT_EQ(info.AudioPresent, 1);
    EXPECT_NEAR(info.AudioSeconds, 1.5, 1e-3);
    EXPECT_EQ(MclMpegGetAspectRatio(path("a.wav")), 0.0);

    writeAll(path("junk.mp3"), QByteArray(100, 'x'));
    EXPECT_EQ(MclGetFileInfo(path("junk.mp3"), 0, info, nullptr, 0), MCL_ERR_READ_SOURCE);
    EXPECT_EQ(MclGetFileInfo(path("missing.mpg"), 0, info, nullptr, 0), MCL_ERR_READ_SOURCE);
    EXPECT_EQ(info.VideoPresent, 0);
    // A name that looks like a protocol is still a local file.
    EXPECT_EQ(MclGetFileInfo("http://127.0.0.1:9/x.mp3", 0, info, nullptr, 0), MCL_ERR_READ_SOURCE);
}

// A clip with two video streams is the stream the renders take, the file's default (stream 1, blue, 3 s),
// in every fact read of it: its length and frame count, its picture, its track for the players, and the
// size check, which a larger first stream does not touch.
TEST_F(MclFactsTest, AClipWithTwoVideoStreamsIsItsDefaultStream)
{
    const struct
    {
        const char *Name;
        QSize FirstSize;
    } cases[] = {{"two.mp4", {64, 48}}, {"wide-first.mp4", {4112, 2160}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString clip = path(c.Name);
        QString made;
        ASSERT_EQ(runTool("ffmpeg",
                          TwoStreamClipArguments(clip, {.FirstSize = c.FirstSize, .FirstSeconds = 1}), made,
                          120000),
                  0)
            << made.toStdString();
        TMclFileInfo info;
        ASSERT_EQ(MclGetFileInfo(clip, 0, info, nullptr, 0), MCL_OK) << MclGetErrorStr().toStdString();
        EXPECT_EQ(info.VideoStream, 1);
        EXPECT_EQ(info.VideoTrack, 1);
        EXPECT_NEAR(info.VideoSeconds, 3.0, 1e-3);
        EXPECT_EQ(info.FrameCount, 30);
        EXPECT_EQ(QSize(info.Width, info.Height), QSize(64, 48));

        QImage picture;
        ASSERT_EQ(MclGrabFrame(clip, 0.5, 64, 48, picture), MCL_OK) << MclGetErrorStr().toStdString();
        const QRgb middle = picture.pixel(picture.width() / 2, picture.height() / 2);
        EXPECT_GT(qBlue(middle), 180) << std::hex << middle;
        EXPECT_LT(qRed(middle), 80) << std::hex << middle;

        const std::optional<TMclClipFacts> facts = MclReadClipFacts(clip);
        ASSERT_TRUE(facts.has_value());
        EXPECT_EQ(facts->VideoTrack, 1);
        EXPECT_EQ(MclVideoSizeRefusal(clip, TMclPictureBound::Played), std::nullopt);
    }
}

// The probe of a clip decodes it up to its first picture: a clip whose every packet fails to decode has
// no picture to show, one that decodes (palette pictures too) has.
TEST_F(MclFactsTest, AClipWithoutADecodablePictureIsKnown)
{
    const struct
    {
        const char *Name;
        std::function<QString(const QString &)> Make;
        bool NoPicture;
    } cases[] = {
        {"short-packets.avi", [](const QString &file) { return makeUndecodableAvi(file, 2); }, true},
        {"bgr.avi", [](const QString &file) { return makeTestSourceAvi(file, "32x24", 2, "bgr24"); }, false},
        {"palette.avi", [](const QString &file) { return makeTestSourceAvi(file, "32x24", 2, "pal8"); },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = path(c.Name);
        ASSERT_EQ(c.Make(file), QString());
        const std::optional<TMclClipFacts> facts = MclReadClipFacts(file);
        ASSERT_TRUE(facts.has_value());
        EXPECT_EQ(facts->NoPicture, c.NoPicture);
    }
}

// Text objects measure with their font and draw text, shadow and background box where asked.
TEST(MclText, MeasuresAndDraws)
{
    const MclText t = MclTextCreate();
    ASSERT_GT(t, 0);
    ASSERT_EQ(MclTextSetFont(t, "DejaVu Sans", 24, MCL_FONT_BOLD, 1), MCL_OK);
    int w = 0;
    int h = 0;
    ASSERT_EQ(MclTextGetExtents(t, "Hello", w, h), MCL_OK);
    QFont font("DejaVu Sans");
    font.setPixelSize(32); // 24 points at 96 dots per inch
    font.setBold(true);
    EXPECT_EQ(w, QFontMetrics(font).horizontalAdvance("Hello"));
    EXPECT_EQ(h, QFontMetrics(font).height());
    int w2 = 0;
    MclTextGetExtents(t, "Hello\r\nHello again", w2, h);
    EXPECT_EQ(w2, QFontMetrics(font).horizontalAdvance("Hello again"));

    QImage frame(200, 100, QImage::Format_RGB32);
    frame.fill(Qt::black);
    MclTextSetColor(t, MclRGB(255, 0, 0), MclRGB(0, 0, 255), MclRGB(0, 255, 0), false);
    MclTextShadow(t, MCL_SHADOW_DROP, 2, 2);
    ASSERT_EQ(MclImgText(frame, t, 10, 10, "Hi"), MCL_OK);
    EXPECT_EQ(frame.pixelColor(11, 11), QColor(0, 255, 0));  // the background box
    EXPECT_EQ(frame.pixelColor(150, 80), QColor(Qt::black)); // outside the text
    bool red = false;
    for (int y = 10; y < 10 + h && !red; ++y)
        for (int x = 10; x < 10 + w && !red; ++x)
            red = frame.pixelColor(x, y) == QColor(255, 0, 0);
    EXPECT_TRUE(red);

    QImage preview(100, 50, QImage::Format_RGB32);
    QPainter p(&preview);
    EXPECT_EQ(MclImgShowInRect(frame, p, 0, 0, 100, 50, 0), MCL_OK);
    p.end();
    EXPECT_EQ(preview.pixelColor(5, 5), QColor(0, 255, 0));

    EXPECT_EQ(MclTextFree(t), MCL_OK);
    EXPECT_EQ(MclTextFree(t), MCL_ERR_INVALID_HANDLE);
    EXPECT_EQ(MclImgText(frame, t, 0, 0, "x"), MCL_ERR_INVALID_HANDLE);
}

} // namespace
