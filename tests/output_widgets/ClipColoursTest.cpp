// A clip's colours as the players show them: colour bars made by ffmpeg, played through the real
// player, come out as the colours they were made of and as the renderer's frame of the same clip,
// whatever colour matrix and range the clip is tagged with and whatever layout its pictures have.
// Frame grabs and the renderer read them through the same conversion.
#include "MediaTestSupport.h"
#include "TestSupport.h"
#include "TwoStreamClips.h"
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

// The bars, left to right.
const QColor Bars[] = {QColor(0xFD, 0x00, 0x00), QColor(0x00, 0xFE, 0x00), QColor(0x00, 0xFF, 0xFF)};

// The bars' size: small, and an HD picture, for which the media framework guesses other colours than
// for a small one when the clip does not tag its own.
struct TBarSize
{
    int Width;
    int Height;
};
constexpr TBarSize SmallBars{64, 96};
constexpr TBarSize HdBars{400, 720};

// The layout the clip's pictures are stored in.
struct TLayout
{
    const char *Name;
    const char *PixelFormat;
    bool Colour; // false: grey, the bars' colours are gone
};
const TLayout Layouts[] = {{"4:2:0", "yuv420p", true},
                           {"4:2:2", "yuv422p", true},
                           {"4:4:4", "yuv444p", true},
                           {"10-bit 4:2:0", "yuv420p10le", true},
                           {"10-bit 4:2:2", "yuv422p10le", true},
                           {"10-bit 4:4:4", "yuv444p10le", true},
                           {"grey", "gray", false}};

// How the clip's YUV is written and tagged: the RGB bars through the scaler's matrix and range.
struct TTagging
{
    const char *Name;
    QStringList Convert; // the filter after the bars are stacked
    QStringList Tags;    // the tags written into the stream
};

// An H.264 clip of the three bars, one second long; true when ffmpeg made it.
bool MakeBars(const QString &file, const TTagging &tagging, const TBarSize &size = SmallBars,
              const char *pixelFormat = "yuv420p")
{
    QStringList arguments = {"-v", "error", "-y"};
    for (const QColor &bar : Bars)
        arguments
            << "-f"
            << "lavfi"
            << "-i"
            << QString("color=c=0x%1:s=%2x%3:r=25").arg(bar.name().mid(1)).arg(size.Width).arg(size.Height);
    arguments << "-filter_complex"
              << "[0][1][2]hstack=3,format=rgb24," + tagging.Convert.join(',') + ",format=" + pixelFormat +
                     "[v]"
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
    {"untagged BT.601 studio range", {"scale=out_color_matrix=bt601:out_range=tv"}, {}},
    {"BT.709 studio range",
     {"scale=out_color_matrix=bt709:out_range=tv"},
     {"-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709", "-color_range", "tv"}},
    {"BT.601 full range",
     {"scale=out_color_matrix=bt601:out_range=pc"},
     {"-colorspace", "smpte170m", "-color_range", "pc"}},
};

// The colour in the middle of bar Index.
QColor BarColour(const QImage &picture, int index, const TBarSize &size)
{
    return picture.pixelColor(size.Width * index + size.Width / 2, size.Height / 2);
}

// Each bar's middle in the picture is its colour, within the rounding of a YUV round trip.
void ExpectBars(const QImage &picture, const TBarSize &size = SmallBars)
{
    ASSERT_EQ(picture.size(), QSize(size.Width * 3, size.Height));
    for (int i = 0; i < 3; ++i) {
        const QColor shown = BarColour(picture, i, size);
        const QColor &made = Bars[i];
        SCOPED_TRACE(QString("bar %1 made %2 shown %3").arg(i).arg(made.name(), shown.name()).toStdString());
        EXPECT_NEAR(shown.red(), made.red(), 6);
        EXPECT_NEAR(shown.green(), made.green(), 6);
        EXPECT_NEAR(shown.blue(), made.blue(), 6);
    }
}

// Each bar's middle is the same colour in both pictures, within 3 levels.
void ExpectSameBars(const QImage &shown, const QImage &rendered, const TBarSize &size)
{
    ASSERT_EQ(shown.size(), rendered.size());
    for (int i = 0; i < 3; ++i) {
        const QColor a = BarColour(shown, i, size);
        const QColor b = BarColour(rendered, i, size);
        SCOPED_TRACE(QString("bar %1 shown %2 rendered %3").arg(i).arg(a.name(), b.name()).toStdString());
        EXPECT_NEAR(a.red(), b.red(), 3);
        EXPECT_NEAR(a.green(), b.green(), 3);
        EXPECT_NEAR(a.blue(), b.blue(), 3);
    }
}

// The player's first picture of the clip, for drawing at shown when one is given; null (with a failure)
// when none came.
QImage PlayedPicture(const QString &clip, QSize shown = QSize())
{
    TQtMediaDevice device;
    QStringList errors;
    int frames = 0;
    device.OnError = [&](const QString &text) { errors << text; };
    device.OnFrame = [&] { ++frames; };
    device.Open(clip);
    device.Play();
    const bool came = WaitFor([&] { return frames > 0 || !errors.isEmpty(); }, 60000);
    EXPECT_TRUE(came) << "no frame came";
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    QImage picture = !came || !errors.isEmpty() ? QImage()
                     : shown.isValid()          ? device.CurrentPicture(shown)
                                                : device.CurrentFrame();
    device.Close();
    return picture;
}

} // namespace

TEST_F(ClipColoursTest, ThePlayerShowsTheColoursTheClipWasMadeOf)
{
    for (const TTagging &tagging : Taggings) {
        SCOPED_TRACE(tagging.Name);
        const QString clip = path(QString("bars-%1.mp4").arg(&tagging - Taggings));
        ASSERT_TRUE(MakeBars(clip, tagging));
        ExpectBars(PlayedPicture(clip));
    }
}

// An HD clip in every layout it can have, untagged or tagged: the player shows the colours the
// renderer's frame of it has, and for a colour layout the colours it was made of.
TEST_F(ClipColoursTest, ThePlayerShowsTheRenderersColoursInEveryLayout)
{
    int index = 0;
    for (const TLayout &layout : Layouts) {
        for (const TTagging &tagging : Taggings) {
            SCOPED_TRACE(QString("%1, %2").arg(layout.Name, tagging.Name).toStdString());
            const QString clip = path(QString("hd-%1.mp4").arg(index++));
            ASSERT_TRUE(MakeBars(clip, tagging, HdBars, layout.PixelFormat));
            QImage rendered;
            ASSERT_EQ(MclGrabFrame(clip, 0.0, 0, 0, rendered), 0);
            const QImage shown = PlayedPicture(clip);
            ASSERT_FALSE(shown.isNull());
            ExpectSameBars(shown, rendered, HdBars);
            if (layout.Colour)
                ExpectBars(shown, HdBars);
        }
    }
}

// A picture drawn smaller than the clip's comes at the size it is drawn, in the same colours; one drawn
// larger comes at the clip's own size (the painter enlarges it).
TEST_F(ClipColoursTest, ThePlayerHandsOverAPictureAtTheSizeItIsDrawn)
{
    const QString clip = path("hd.mp4");
    ASSERT_TRUE(MakeBars(clip, Taggings[1], HdBars));
    const struct
    {
        QSize Shown;
        TBarSize Bars; // the bars in the picture handed over
    } cases[] = {
        {{600, 360}, {200, 360}}, {{300, 180}, {100, 180}}, {{600, 720}, {200, 720}},
        {{2400, 1440}, HdBars},   {{1200, 720}, HdBars},
    };
    for (const auto &[shown, bars] : cases) {
        SCOPED_TRACE(QString("drawn at %1x%2").arg(shown.width()).arg(shown.height()).toStdString());
        ExpectBars(PlayedPicture(clip, shown), bars);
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

// A clip whose pictures index a palette, which the renderer draws and the media framework plays black
// with only warnings: the player decodes it itself and shows the renderer's picture, moving on by the
// clip's clock to its end, without an error.
TEST_F(ClipColoursTest, APaletteClipShowsTheRenderersPictures)
{
    const QString clip = path("palette.avi");
    ASSERT_EQ(makeTestSourceAvi(clip, "160x120", 2, "pal8"), QString());
    QImage rendered;
    ASSERT_EQ(MclGrabFrame(clip, 0.0, 0, 0, rendered), 0) << "the renderer reads the clip";
    TQtMediaDevice device;
    QStringList errors;
    QList<TMPModes> modes;
    QList<QImage> shown;
    QList<QSize> sizes;
    device.OnVideoSizeChanged = [&] { sizes << device.VideoSize(); };
    device.OnError = [&](const QString &text) { errors << text; };
    device.OnNotify = [&] { modes << device.Mode(); };
    device.OnFrame = [&] {
        const QImage frame = device.CurrentFrame();
        if (!frame.isNull() && (shown.isEmpty() || shown.last() != frame))
            shown << frame;
    };
    device.Open(clip);
    ASSERT_TRUE(WaitFor([&] { return !shown.isEmpty() || !errors.isEmpty(); }, 60000)) << "nothing showed";
    ASSERT_TRUE(errors.isEmpty()) << errors.join(", ").toStdString();
    EXPECT_EQ(device.VideoSize(), rendered.size());
    ASSERT_FALSE(sizes.isEmpty()) << "the panel was not told the picture's size";
    EXPECT_EQ(sizes.last(), rendered.size());
    EXPECT_EQ(shown.first().convertToFormat(QImage::Format_RGB32),
              rendered.convertToFormat(QImage::Format_RGB32))
        << "the first picture is not the renderer's";
    device.Play();
    ASSERT_TRUE(WaitFor(
        [&] { return modes.contains(TMPModes::mpPlaying) && device.Mode() == TMPModes::mpStopped; }, 60000))
        << "the clip did not play to its end";
    EXPECT_TRUE(errors.isEmpty()) << errors.join(", ").toStdString();
    EXPECT_GE(device.Position(), 1900);
    EXPECT_GE(shown.size(), 2) << "the pictures did not move on";
    QImage last;
    ASSERT_EQ(MclGrabFrame(clip, 1.96, 0, 0, last), 0);
    EXPECT_EQ(shown.last().convertToFormat(QImage::Format_RGB32), last.convertToFormat(QImage::Format_RGB32))
        << "the last picture is not the renderer's last";
}

// A clip with two video streams, the red one first and not the file's default: from the first frame
// the player hands over, every picture is of the default stream, opened and played afresh a few times
// (the streams become known in either order).
TEST_F(ClipColoursTest, AClipWithTwoVideoStreamsShowsOnlyItsDefaultStream)
{
    const QString clip = path("two-streams.mp4");
    const TTwoStreamClip made{.FirstSize = {640, 360},
                              .FirstSeconds = 6,
                              .SecondSeconds = 6,
                              .SecondSize = {640, 360},
                              .Rate = 25,
                              .Codec = {"-c:v", "libx264", "-preset", "ultrafast"}};
    QString out;
    ASSERT_EQ(runTool("ffmpeg", TwoStreamClipArguments(clip, made), out), 0) << out.toStdString();
    const auto isRed = [](const QImage &picture) {
        const QColor middle = picture.pixelColor(picture.width() / 2, picture.height() / 2);
        return middle.red() > 160 && middle.green() < 90 && middle.blue() < 90;
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        TQtMediaDevice device;
        QStringList errors;
        QImage last;
        int frames = 0;
        int red = 0;           // frames of the red stream handed over
        bool shownRed = false; // a picture of it seen between frames
        device.OnError = [&](const QString &text) { errors << text; };
        device.OnFrame = [&] {
            const QImage frame = device.CurrentFrame();
            if (frame.isNull())
                return;
            ++frames;
            red += isRed(frame) ? 1 : 0;
            last = frame;
        };
        device.Open(clip);
        device.Play();
        // Whatever the panel paints in between is of the default stream too.
        const bool played = WaitFor(
            [&] {
                if (const QImage shown = device.CurrentFrame(); !shown.isNull() && isRed(shown))
                    shownRed = true;
                return frames >= 25 || !errors.isEmpty();
            },
            60000);
        EXPECT_TRUE(played) << "frames handed over: " << frames;
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_EQ(red, 0) << "frames of the other stream handed over, of " << frames;
        EXPECT_FALSE(shownRed) << "a picture of the other stream was shown";
        ASSERT_FALSE(last.isNull());
        const QColor middle = last.pixelColor(last.width() / 2, last.height() / 2);
        EXPECT_TRUE(middle.blue() > 160 && middle.red() < 90) << "the default stream does not show";
        device.Close();
    }
}
