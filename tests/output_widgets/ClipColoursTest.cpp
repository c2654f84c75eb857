// A clip's colours as the players show them: colour bars made by ffmpeg, played through the real
// player, come out as the colours they were made of, whatever colour matrix and range the clip is
// tagged with. Frame grabs and the renderer read them through the same conversion.
#include "MediaTestSupport.h"
#include "TestSupport.h"
#include "output/widgets/QtMediaDevice.h"
#include "platform/MclFileInfo.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

using namespace vtl;
using namespace vtl::test;

namespace {

class ClipColoursTest : public TempDirTest
{};

// The bars, left to right, each 64 pixels wide.
const QColor Bars[] = {QColor(0xFD, 0x00, 0x00), QColor(0x00, 0xFE, 0x00), QColor(0x00, 0xFF, 0xFF)};
constexpr int BarWidth = 64;
constexpr int BarHeight = 96;

// How the clip's YUV is written and tagged: the RGB bars through the scaler's matrix and range.
struct TTagging
{
    const char *Name;
    QStringList Convert; // the filter after the bars are stacked
    QStringList Tags;    // the tags written into the stream
};

// An H.264 clip of the three bars, one second long; true when ffmpeg made it.
bool MakeBars(const QString &file, const TTagging &tagging)
{
    QStringList arguments = {"-v", "error", "-y"};
    for (const QColor &bar : Bars)
        arguments << "-f"
                  << "lavfi"
                  << "-i"
                  << QString("color=c=0x%1:s=%2x%3:r=25").arg(bar.name().mid(1)).arg(BarWidth).arg(BarHeight);
    arguments << "-filter_complex"
              << "[0][1][2]hstack=3,format=rgb24," + tagging.Convert.join(',') + "[v]"
              << "-map"
              << "[v]"
              << "-frames:v"
              << "25"
              << "-c:v"
              << "libx264"
              << "-preset"
              << "ultrafast"
              << "-crf"
              << "4" << tagging.Tags << file;
    QString out;
    const int rc = runTool("ffmpeg", arguments, out, 120000);
    EXPECT_EQ(rc, 0) << out.toStdString();
    return rc == 0;
}

const TTagging Taggings[] = {
    {"untagged BT.601 studio range", {"scale=out_color_matrix=bt601:out_range=tv", "format=yuv420p"}, {}},
    {"BT.709 studio range",
     {"scale=out_color_matrix=bt709:out_range=tv", "format=yuv420p"},
     {"-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709", "-color_range", "tv"}},
    {"BT.601 full range",
     {"scale=out_color_matrix=bt601:out_range=pc", "format=yuv420p"},
     {"-colorspace", "smpte170m", "-color_range", "pc"}},
};

// Each bar's middle in the picture is its colour, within the rounding of a YUV round trip.
void ExpectBars(const QImage &picture)
{
    ASSERT_EQ(picture.size(), QSize(BarWidth * 3, BarHeight));
    for (int i = 0; i < 3; ++i) {
        const QColor shown = picture.pixelColor(BarWidth * i + BarWidth / 2, BarHeight / 2);
        const QColor &made = Bars[i];
        SCOPED_TRACE(QString("bar %1 made %2 shown %3").arg(i).arg(made.name(), shown.name()).toStdString());
        EXPECT_NEAR(shown.red(), made.red(), 6);
        EXPECT_NEAR(shown.green(), made.green(), 6);
        EXPECT_NEAR(shown.blue(), made.blue(), 6);
    }
}

} // namespace

TEST_F(ClipColoursTest, ThePlayerShowsTheColoursTheClipWasMadeOf)
{
    for (const TTagging &tagging : Taggings) {
        SCOPED_TRACE(tagging.Name);
        const QString clip = path(QString("bars-%1.mp4").arg(&tagging - Taggings));
        ASSERT_TRUE(MakeBars(clip, tagging));
        TQtMediaDevice device;
        QStringList errors;
        int frames = 0;
        device.OnError = [&](const QString &text) { errors << text; };
        device.OnFrame = [&] { ++frames; };
        device.Open(clip);
        device.Play();
        ASSERT_TRUE(WaitFor([&] { return frames > 0 || !errors.isEmpty(); }, 60000)) << "no frame came";
        ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        ExpectBars(device.CurrentFrame());
        device.Close();
    }
}

// A frame grab (the thumbnails, the renderer's pictures of a clip) reads the same colours.
TEST_F(ClipColoursTest, AFrameGrabReadsTheColoursTheClipWasMadeOf)
{
    for (const TTagging &tagging : Taggings) {
        SCOPED_TRACE(tagging.Name);
        const QString clip = path(QString("grab-%1.mp4").arg(&tagging - Taggings));
        ASSERT_TRUE(MakeBars(clip, tagging));
        QImage picture;
        ASSERT_EQ(MclGrabFrame(clip, 0.0, 0, 0, picture), 0);
        ExpectBars(picture);
    }
}
