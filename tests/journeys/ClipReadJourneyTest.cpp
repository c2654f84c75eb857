// Clips as the programs read them: Vantelo's preview on a clip whose file stops answering from its first
// read (a mount that stalled, made here by a library preloaded into the program) keeps the window
// answering and its end at Alt+F4 without waiting for the read; a palette clip, which the media framework
// cannot show, plays in VanteloViewer in the renderer's colours.
#include "JourneyProjects.h"
#include "JourneySupport.h"
#include "platform/MclFileInfo.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <array>
#include <chrono>
#include <iostream>
#include <optional>

namespace vtl::journey {
namespace {

// How long the process may take from Alt+F4 to its end: nothing waits for the disk, whose reads of the
// clip never end.
constexpr int CloseMs = CloseBoundMs;

class ClipReadJourney : public JourneyTest
{
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        // The usage tips would otherwise stand in front of the window at its start.
        WriteUsageTipsOff();
    }
};

// The project's first frame is a clip whose every read, on any thread, never ends: the preview shows
// it as the project opens. The window answers (its File menu opens and closes) and Alt+F4 ends the
// process although the read never ends.
TEST_F(ClipReadJourney, AStalledClipInThePreviewKeepsTheWindowAnswering)
{
    const QString clip = Path(QStringLiteral("show/Stalled clip.mp4"));
    ASSERT_TRUE(MakeMovingClip(clip, "640x360", 5));
    TJourneyProject project;
    project.Frames = CaptionedFrames(Path(QStringLiteral("show")), 1, 5);
    project.Frames.prepend(TJourneyFrame{clip, QStringLiteral("Clip"), 5});
    project.Captions = false;
    const QString file = Path(QStringLiteral("show/Stalled.vtl"));
    ASSERT_TRUE(WriteProject(file, project));
    const QString report = Path(QStringLiteral("read-waits"));
    TJourneyProcess &editor =
        StartProgramBehindMount(TJourneyProgram::Vantelo, {file}, {.File = clip, .Report = report});
    ASSERT_TRUE(editor.Started()) << ProgramOutputs();
    const QString window = WaitForWindow(QStringLiteral("^DVD Vantelo - Stalled"), 60000);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(report); }, 30000))
        << "no read of the clip waited: " << ProgramOutputs();
    const QRect geometry = WindowGeometry(window);
    const QImage settled = WaitForStillScreen(geometry, 1000, 30000);
    ASSERT_FALSE(settled.isNull()) << "the window kept changing";
    KeepGrab(settled, QStringLiteral("reads-wait"));

    // The File menu opens over the window and Escape closes it: the window's thread answers.
    const QRect menuArea(geometry.left(), geometry.top() + 20, 400, 400);
    ASSERT_TRUE(Key(QStringLiteral("alt+f"), window));
    const QImage open =
        WaitForGrab([&](const QImage &grab) { return ChangedShare(settled, grab, menuArea) > 0.01; }, 30000);
    ASSERT_FALSE(open.isNull()) << "the File menu did not open: the window does not answer "
                                << KeepGrab(GrabScreen(), QStringLiteral("no-menu")).toStdString();
    KeepGrab(open, QStringLiteral("menu-open"));
    // Where the menu stands; what lies under it may have changed meanwhile (thumbnails that came).
    const QRect menu = ChangedBounds(settled, open, menuArea);
    ASSERT_TRUE(Key(QStringLiteral("Escape")));
    ASSERT_FALSE(
        WaitForGrab([&](const QImage &grab) { return ChangedShare(open, grab, menu) > 0.2; }, 30000).isNull())
        << "the File menu did not close";

    const qint64 took = CloseWithAltF4(editor, window, CloseMs);
    EXPECT_GE(took, 0) << "Vantelo lived on for over " << CloseMs << " ms after Alt+F4 "
                       << KeepGrab(GrabScreen(), QStringLiteral("after-alt-f4")).toStdString();
    std::cout << "Vantelo ended " << took << " ms after Alt+F4 (-1: not within " << CloseMs << " ms)"
              << std::endl;
}

// A clip added through Add Photos and Videos from a mount that stops answering once the window's own
// look at it is done: the add gives the clip up with a word when its read has sat for the stall limit,
// instead of holding the window's input for as long as the read sits (for ever here); then the window
// answers and ends at Alt+F4 at once.
TEST_F(ClipReadJourney, AClipThatStopsAnsweringIsGivenUpWhenAdded)
{
    const QString folder = Path(QStringLiteral("camera"));
    const QString clip = folder + QStringLiteral("/Stalled clip.mp4");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(MakeMovingClip(clip, "320x240", 3));
    WriteSetting(QStringLiteral("DefaultImagesFolder"), folder);
    TJourneyProject project;
    project.Frames = CaptionedFrames(Path(QStringLiteral("show")), 1, 5);
    project.Captions = false;
    const QString file = Path(QStringLiteral("show/Adding.vtl"));
    ASSERT_TRUE(WriteProject(file, project));
    const QString report = Path(QStringLiteral("read-waits"));
    TJourneyProcess &editor = StartProgramBehindMount(TJourneyProgram::Vantelo, {file},
                                                      {.File = clip, .Report = report, .WorkersOnly = true});
    ASSERT_TRUE(editor.Started()) << ProgramOutputs();
    const QString window = WaitForWindow(QStringLiteral("^DVD Vantelo - Adding"), ProgramWindowMs);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(window), 1000, ProgramWindowMs).isNull())
        << "the main window kept changing";

    // Add Photos and Videos (Ctrl+I) opens on the clip's folder; Add All adds what it shows.
    ASSERT_TRUE(Key(QStringLiteral("ctrl+i"), window));
    const QString dialog = WaitForWindow(QStringLiteral("^Select Photos and Videos$"), ProgramWindowMs);
    ASSERT_FALSE(dialog.isEmpty()) << "Add Photos and Videos did not open\n" << ProgramOutputs();
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(dialog), 1000, 30000).isNull());
    KeepGrab(GrabScreen(), QStringLiteral("add-photos"));
    ASSERT_TRUE(ClickInWindow(dialog, QPoint(-136, -50)));

    // The read of the clip's facts sits; after the stall limit the add says why the clip is left out.
    const QString box =
        WaitForWindow(QStringLiteral("^DVD Vantelo$"),
                      int(std::chrono::milliseconds(MclReadStallLimit).count()) + ProgramWindowMs);
    ASSERT_FALSE(box.isEmpty()) << "no word came: the add still waits for the read "
                                << KeepGrab(GrabScreen(), QStringLiteral("no-word")).toStdString();
    EXPECT_TRUE(QFile::exists(report)) << "the clip's read never waited";
    KeepGrab(GrabScreen(), QStringLiteral("given-up"));
    ASSERT_TRUE(Key(QStringLiteral("Return"), box));
    ASSERT_TRUE(WaitUntil([&] { return FindWindows(QStringLiteral("^DVD Vantelo$")).isEmpty(); }, 30000))
        << "the message did not close";

    const qint64 took = CloseWithAltF4(editor, window, CloseMs);
    EXPECT_GE(took, 0) << "Vantelo lived on for over " << CloseMs << " ms after Alt+F4 "
                       << KeepGrab(GrabScreen(), QStringLiteral("after-alt-f4")).toStdString();
}

// The bars of the palette clip, left to right, each a third of its width.
const QColor PaletteBars[] = {QColor(0xFF, 0x00, 0x00), QColor(0x00, 0xFF, 0x00), QColor(0x00, 0x00, 0xFF)};
// How far a bar on the screen may stand from the renderer's colour of it (rounding of the scaling).
constexpr int BarLevels = 12;

// The means of the middles of the three bars on row y of a picture whose lit part spans the bars; none
// when the row is dark.
std::optional<std::array<QColor, 3>> BarMeans(const QImage &picture, int y)
{
    int left = -1;
    int right = -1;
    for (int x = 0; x < picture.width(); ++x)
        if (!NearColour(picture.pixel(x, y), Qt::black, 40)) {
            left = left < 0 ? x : left;
            right = x;
        }
    const int width = right - left + 1;
    if (left < 0 || width < 30)
        return std::nullopt;
    std::array<QColor, 3> means;
    const int half = std::max(1, std::min(width / 12, picture.height() / 12));
    for (int bar = 0; bar < 3; ++bar) {
        const int middle = left + width * (2 * bar + 1) / 6;
        means[std::size_t(bar)] = MeanColour(picture, QRect(middle - half, y - half, 2 * half, 2 * half));
    }
    return means;
}

// A saved project whose one frame is a clip of colour bars in palette pictures (rawvideo pal8 in AVI,
// which the media framework plays black): VanteloViewer plays it, and the screen shows the bars in the
// renderer's colours.
TEST_F(ClipReadJourney, APaletteClipPlaysInTheRenderersColours)
{
    const QString clip = Path(QStringLiteral("show/Palette bars.avi"));
    QStringList arguments = {"-v", "error", "-y"};
    for (const QColor &bar : PaletteBars)
        arguments << "-f"
                  << "lavfi"
                  << "-i" << QStringLiteral("color=c=0x%1:s=160x270:r=25").arg(bar.name().mid(1));
    arguments << "-filter_complex"
              << "[0][1][2]hstack=3,format=pal8[v]"
              << "-map"
              << "[v]"
              << "-t"
              << "10"
              << "-c:v"
              << "rawvideo" << clip;
    QString made;
    ASSERT_EQ(RunTool(QStringLiteral("ffmpeg"), arguments, &made, 60000), 0) << made.toStdString();
    QImage rendered;
    ASSERT_EQ(MclGrabFrame(clip, 1.0, 0, 0, rendered), 0) << "the renderer cannot read the clip";
    const std::optional<std::array<QColor, 3>> expected = BarMeans(rendered, rendered.height() / 2);
    ASSERT_TRUE(expected.has_value());
    for (int bar = 0; bar < 3; ++bar)
        ASSERT_TRUE(NearColour((*expected)[std::size_t(bar)].rgb(), PaletteBars[bar], 40))
            << "the renderer's bar " << bar << " is " << ColourText((*expected)[std::size_t(bar)]);

    TJourneyProject project;
    project.Frames = {TJourneyFrame{clip, QString(), 10}};
    project.Captions = false;
    project.Viewer = {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False")}};
    const QString file = Path(QStringLiteral("show/Bars.vtl"));
    ASSERT_TRUE(WriteProject(file, project));
    TJourneyProcess &player = StartProgram(TJourneyProgram::VanteloViewer, {file});
    ASSERT_TRUE(player.Started()) << ProgramOutputs();
    const int row = ScreenSize.height() / 2;
    const QImage shown = WaitForGrab(
        [&](const QImage &grab) {
            const std::optional<std::array<QColor, 3>> bars = BarMeans(grab, row);
            if (!bars)
                return false;
            for (std::size_t bar = 0; bar < 3; ++bar)
                if (!NearColour((*bars)[bar].rgb(), (*expected)[bar], BarLevels))
                    return false;
            return true;
        },
        60000);
    ASSERT_FALSE(shown.isNull()) << "the bars never showed in the renderer's colours: "
                                 << KeepGrab(GrabScreen(), QStringLiteral("no-bars")).toStdString() << "\n"
                                 << ProgramOutputs();
    KeepGrab(shown, QStringLiteral("bars"));
    EXPECT_TRUE(player.Running());
}

} // namespace
} // namespace vtl::journey
