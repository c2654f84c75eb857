// Clips in the player as a user sees them: VanteloViewer started on a clip, full screen on a display of
// its own. Colour bars show the colours the renderer's frame of the same clip has, in every layout and
// tagging; a clip of a few pixels shows its picture; a palette clip, which the media framework cannot
// decode, shows its pictures.
#include "JourneySupport.h"
#include "TwoStreamClips.h"
#include "platform/MclFileInfo.h"

#include <QImage>
#include <QStringList>
#include <algorithm>
#include <iostream>

namespace vtl::journey {
namespace {

const QString PlayerTitle = QStringLiteral("^VTL Viewer");

// The bars of the clip, left to right, each a third of its width.
const QColor Bars[] = {QColor(0xFD, 0x00, 0x00), QColor(0x00, 0xFE, 0x00), QColor(0x00, 0xFF, 0xFF)};
constexpr QSize BarsClipSize{1280, 720};
// The row of the screen on which the bars are measured: the middle, clear of the caption at the bottom.
constexpr int MeasureRow = 500;
// The half side of the square of pixels averaged in each bar's middle.
constexpr int SampleHalf = 25;
// How far the player's colour may stand from the renderer's in a channel (rounding of the scaling).
constexpr int SameColourLevels = 4;
// How far either stands from the colour the bars were made of (a YUV round trip).
constexpr int MadeColourLevels = 8;

// How a clip's YUV is written and tagged.
struct TTagging
{
    const char *Name;
    const char *Scale; // the scaler's output matrix and range
    QStringList Tags;  // the tags written into the stream
};
const TTagging Taggings[] = {
    {"untagged", "out_color_matrix=bt601:out_range=tv", {}},
    {"BT.709",
     "out_color_matrix=bt709:out_range=tv",
     {"-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709", "-color_range", "tv"}},
    {"full range", "out_color_matrix=bt601:out_range=pc", {"-colorspace", "smpte170m", "-color_range", "pc"}},
};

class ClipColourJourney : public JourneyTest
{
protected:
    // An H.264 clip of the bars, eight seconds long, in pixelFormat with the tagging's colours.
    void MakeBars(const QString &clip, const char *pixelFormat, const TTagging &tagging)
    {
        QStringList arguments = {"-v", "error", "-y"};
        // Even widths (the colour source's own layout halves them) that fill the clip's width.
        const int widths[] = {428, 426, 426};
        for (int index = 0; index < 3; ++index)
            arguments << "-f"
                      << "lavfi"
                      << "-i"
                      << QString("color=c=0x%1:s=%2x%3:r=25")
                             .arg(Bars[index].name().mid(1))
                             .arg(widths[index])
                             .arg(BarsClipSize.height());
        arguments
            << "-filter_complex"
            << QString("[0][1][2]hstack=3,format=rgb24,scale=%1,format=%2[v]").arg(tagging.Scale, pixelFormat)
            << "-map"
            << "[v]"
            << "-t"
            << "8"
            << "-c:v"
            << "libx264"
            << "-preset"
            << "ultrafast"
            << "-crf"
            << "4" << tagging.Tags << clip;
        QString made;
        ASSERT_EQ(RunTool(QStringLiteral("ffmpeg"), arguments, &made, 120000), 0) << made.toStdString();
    }

    // The left and right edges of the lit picture on the measuring row; empty when nothing is lit.
    static std::pair<int, int> LitSpan(const QImage &grab)
    {
        int left = -1;
        int right = -1;
        for (int x = 0; x < grab.width(); ++x) {
            if (!NearColour(grab.pixel(x, MeasureRow), Qt::black, 40)) {
                if (left < 0)
                    left = x;
                right = x;
            }
        }
        return {left, right};
    }

    // The mean colour in the middle of bar index of a picture whose bars span left to right.
    static QColor BarMean(const QImage &picture, int left, int right, int row, int index)
    {
        const int middle = left + (right - left + 1) * (2 * index + 1) / 6;
        return MeanColour(picture,
                          QRect(middle - SampleHalf, row - SampleHalf, 2 * SampleHalf, 2 * SampleHalf));
    }

    // Plays the clip and compares the bars on the screen with the renderer's frame of the clip.
    void ExpectRenderersColours(const QString &clip, const QString &name)
    {
        QImage rendered;
        ASSERT_EQ(MclGrabFrame(clip, 1.0, 0, 0, rendered), 0)
            << "the renderer cannot read " << name.toStdString();
        ASSERT_EQ(rendered.size(), BarsClipSize);

        TJourneyProcess &player = StartProgram(TJourneyProgram::VanteloViewer, {clip});
        ASSERT_TRUE(player.Started()) << ProgramOutputs();
        const QString window = WaitForWindow(PlayerTitle, 60000);
        ASSERT_FALSE(window.isEmpty()) << ProgramOutputs();
        // The picture is there once the whole width of the bars is lit and holds still.
        const QImage grab = WaitForGrab(
            [&](const QImage &image) {
                const auto [left, right] = LitSpan(image);
                return left >= 0 && right - left > ScreenSize.width() / 2;
            },
            90000);
        ASSERT_FALSE(grab.isNull()) << "the bars never showed " << KeepGrab(GrabScreen(), name).toStdString()
                                    << "\n"
                                    << ProgramOutputs();
        const QImage still =
            WaitForStillScreen(QRect(0, MeasureRow - 100, ScreenSize.width(), 200), 300, 20000);
        const QImage shown = still.isNull() ? grab : still;
        const QString kept = KeepGrab(shown, name);
        const auto [left, right] = LitSpan(shown);
        for (int index = 0; index < 3; ++index) {
            const QColor onScreen = BarMean(shown, left, right, MeasureRow, index);
            const QColor inRender =
                BarMean(rendered, 0, BarsClipSize.width() - 1, BarsClipSize.height() / 2, index);
            SCOPED_TRACE(QString("bar %1 shown %2 rendered %3 made %4 (%5)")
                             .arg(index)
                             .arg(QString::fromStdString(ColourText(onScreen)),
                                  QString::fromStdString(ColourText(inRender)),
                                  QString::fromStdString(ColourText(Bars[index])), kept)
                             .toStdString());
            std::cout << name.toStdString() << " bar " << index << ": shown " << ColourText(onScreen)
                      << ", rendered " << ColourText(inRender) << std::endl;
            EXPECT_NEAR(onScreen.red(), inRender.red(), SameColourLevels);
            EXPECT_NEAR(onScreen.green(), inRender.green(), SameColourLevels);
            EXPECT_NEAR(onScreen.blue(), inRender.blue(), SameColourLevels);
            EXPECT_NEAR(inRender.red(), Bars[index].red(), MadeColourLevels);
            EXPECT_NEAR(inRender.green(), Bars[index].green(), MadeColourLevels);
            EXPECT_NEAR(inRender.blue(), Bars[index].blue(), MadeColourLevels);
        }
        EndPlayer(player, window);
    }

    // Escape ends the player (unless the clip's end did already).
    void EndPlayer(TJourneyProcess &player, const QString &window)
    {
        if (player.Running())
            (void)Key(QStringLiteral("Escape"), window);
        EXPECT_TRUE(player.WaitForExit(30000)) << "the player did not end on Escape";
    }
};

// The layouts of the bars clip, one journey each.
class ClipLayoutJourney : public ClipColourJourney, public ::testing::WithParamInterface<const char *>
{};

// An HD clip of colour bars, untagged (the media framework guesses BT.709 for HD), tagged BT.709 and
// full range: the player's picture has the colours of the renderer's frame of it.
TEST_P(ClipLayoutJourney, BarsShowInTheRenderersColours)
{
    const char *pixelFormat = GetParam();
    for (const TTagging &tagging : Taggings) {
        const QString name = QString("%1-%2").arg(pixelFormat, QString(tagging.Name).replace(' ', '-'));
        SCOPED_TRACE(name.toStdString());
        const QString clip = Path(QStringLiteral("clips/%1.mp4").arg(name));
        MakeBars(clip, pixelFormat, tagging);
        if (HasFatalFailure())
            return;
        ExpectRenderersColours(clip, name);
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ClipLayoutJourney, ::testing::Values("yuv420p", "yuv422p", "yuv444p"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param);
                         });

// Clips of a pixel or two, which the renderer draws: the player shows their colour over the screen.
TEST_F(ClipColourJourney, ATinyClipShowsItsPicture)
{
    const struct
    {
        const char *Name;
        const char *Size;
        QStringList Codec;
    } clips[] = {
        {"ffv1-1x1.avi", "1:1", {"-c:v", "ffv1"}},
        {"ffv1-2x2.avi", "2:2", {"-c:v", "ffv1"}},
        {"h264-444-2x2.mp4", "2:2,format=yuv444p", {"-c:v", "libx264", "-preset", "ultrafast", "-crf", "4"}},
    };
    const QColor made(0xFF, 0x80, 0x20);
    const QRect middle(ScreenSize.width() / 2 - 100, ScreenSize.height() / 2 - 100, 200, 200);
    for (const auto &clip : clips) {
        SCOPED_TRACE(clip.Name);
        const QString file = Path(QStringLiteral("clips/%1").arg(clip.Name));
        QString out;
        ASSERT_EQ(RunTool(QStringLiteral("ffmpeg"),
                          QStringList{"-v", "error", "-y", "-f", "lavfi", "-i",
                                      QString("color=c=0x%1:s=16x16:r=25").arg(made.name().mid(1)), "-vf",
                                      QString("scale=%1").arg(clip.Size), "-t", "8"}
                              << clip.Codec << file,
                          &out, 60000),
                  0)
            << out.toStdString();
        QImage rendered;
        ASSERT_EQ(MclGrabFrame(file, 0.0, 0, 0, rendered), 0);
        const QColor expected = rendered.pixelColor(0, 0);
        TJourneyProcess &player = StartProgram(TJourneyProgram::VanteloViewer, {file});
        ASSERT_TRUE(player.Started()) << ProgramOutputs();
        const QString window = WaitForWindow(PlayerTitle, 60000);
        ASSERT_FALSE(window.isEmpty()) << ProgramOutputs();
        const QImage shown = WaitForGrab(
            [&](const QImage &grab) { return NearColour(MeanColour(grab, middle).rgb(), expected, 12); },
            30000);
        EXPECT_FALSE(shown.isNull()) << "the clip's colour " << ColourText(expected)
                                     << " never showed: " << KeepGrab(GrabScreen(), clip.Name).toStdString();
        if (!shown.isNull())
            KeepGrab(shown, clip.Name);
        EndPlayer(player, window);
    }
}

// A clip whose pictures index a palette: the renderer draws it, the media framework plays it black.
// The player decodes it itself: its pictures fill the width of the screen.
TEST_F(ClipColourJourney, APaletteClipShowsItsPictures)
{
    const QString file = Path(QStringLiteral("clips/palette.avi"));
    QString out;
    ASSERT_EQ(RunTool(QStringLiteral("ffmpeg"),
                      {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=s=320x240:r=25", "-t", "8",
                       "-pix_fmt", "pal8", "-c:v", "rawvideo", file},
                      &out, 60000),
              0)
        << out.toStdString();
    TJourneyProcess &player = StartProgram(TJourneyProgram::VanteloViewer, {file});
    ASSERT_TRUE(player.Started()) << ProgramOutputs();
    const QString window = WaitForWindow(PlayerTitle, 60000);
    ASSERT_FALSE(window.isEmpty()) << ProgramOutputs();
    const QImage shown = WaitForGrab(
        [&](const QImage &grab) {
            const auto [left, right] = LitSpan(grab);
            return left >= 0 && right - left > ScreenSize.width() / 2;
        },
        ProgramWindowMs);
    ASSERT_FALSE(shown.isNull()) << "the clip's pictures never showed: "
                                 << KeepGrab(GrabScreen(), "unshown").toStdString() << "\n"
                                 << ProgramOutputs();
    KeepGrab(shown, QStringLiteral("shown"));
    EndPlayer(player, window);
}

// A clip with two video streams: stream 0 red and not the file's default, stream 1 of another colour
// and the default. The player shows the stream the renders take, the default one, never the red one.
TEST_F(ClipColourJourney, AClipWithTwoVideoStreamsShowsItsDefaultStream)
{
    const QColor made(0x20, 0xC0, 0x40);
    const QColor red(0xFF, 0x00, 0x00);
    const QString file = Path(QStringLiteral("clips/two-streams.mp4"));
    QString out;
    const test::TTwoStreamClip clip{.FirstSize = {640, 360},
                                    .FirstSeconds = 8,
                                    .SecondColour = "0x" + made.name().mid(1),
                                    .SecondSeconds = 8,
                                    .SecondSize = {640, 360},
                                    .Rate = 25,
                                    .Codec = {"-c:v", "libx264", "-preset", "ultrafast", "-crf", "4"}};
    ASSERT_EQ(RunTool(QStringLiteral("ffmpeg"), test::TwoStreamClipArguments(file, clip), &out, 60000), 0)
        << out.toStdString();
    QImage rendered;
    ASSERT_EQ(MclGrabFrame(file, 1.0, 0, 0, rendered), 0);
    const QColor expected = rendered.pixelColor(rendered.width() / 2, rendered.height() / 2);
    ASSERT_TRUE(NearColour(expected.rgb(), made, MadeColourLevels)) << ColourText(expected);

    TJourneyProcess &player = StartProgram(TJourneyProgram::VanteloViewer, {file});
    ASSERT_TRUE(player.Started()) << ProgramOutputs();
    const QString window = WaitForWindow(PlayerTitle, 60000);
    ASSERT_FALSE(window.isEmpty()) << ProgramOutputs();
    const QRect middle(ScreenSize.width() / 2 - 100, ScreenSize.height() / 2 - 100, 200, 200);
    const auto showing = [&](const QColor &colour) {
        return [&, colour](const QImage &grab) {
            return NearColour(MeanColour(grab, middle).rgb(), colour, SameColourLevels * 3);
        };
    };
    // From the player's start every grab is watched: the other stream never shows, not even before
    // the default one does.
    QImage early;
    const QImage shown = WaitForGrab(
        [&](const QImage &grab) {
            if (early.isNull() && showing(red)(grab))
                early = grab;
            return showing(expected)(grab);
        },
        ProgramWindowMs);
    EXPECT_TRUE(early.isNull()) << "the other stream showed first: "
                                << KeepGrab(early, QStringLiteral("red-first")).toStdString();
    EXPECT_FALSE(shown.isNull()) << "the default stream's colour " << ColourText(expected)
                                 << " never showed: "
                                 << KeepGrab(GrabScreen(), QStringLiteral("unshown")).toStdString() << "\n"
                                 << ProgramOutputs();
    if (!shown.isNull())
        KeepGrab(shown, QStringLiteral("shown"));
    // Played on, it stays the default stream.
    const QImage other = WaitForGrab(showing(red), 3000);
    EXPECT_TRUE(other.isNull()) << "the other stream showed: "
                                << KeepGrab(other, QStringLiteral("red")).toStdString();
    EndPlayer(player, window);
}

} // namespace
} // namespace vtl::journey
