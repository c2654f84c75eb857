// Clips in the programs' media panels as their users meet them: VanteloViewer on a show whose clip
// decodes to no picture tells so over the screen instead of playing black; Vantelo at its first size
// shows a clip's length beside the track bar under the preview.
#include "JourneyProjects.h"
#include "JourneySupport.h"
#include "MediaTestSupport.h"

#include <QFile>

namespace vtl::journey {
namespace {

const QString PlayerTitle = QStringLiteral("^VTL Viewer");
// The player's boxes (the question at the end of a show).
const QString BoxTitle = QStringLiteral("^DVD Vantelo");
// White letters of a message over the black screen: a line of text has thousands (a box's grey field
// is no white letter).
constexpr int MessagePixels = 1000;
// Longer than the clip (4 s): a black clip played to its end shows nothing all along.
constexpr int ClipOverMs = 8000;
// The top of the screen, where a show waiting for the user's steps says so.
constexpr int StepNoteHeight = 80;

class ClipPanelJourney : public JourneyTest
{};

// The pixels that differ between two grabs within area (by more than tolerance in a channel): their
// bounds, empty when none.
QRect ChangedBounds(const QImage &a, const QImage &b, const QRect &area, int tolerance = 60)
{
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance)
                bounds |= QRect(x, y, 1, 1);
        }
    return bounds;
}

// A show of one clip that reads but of which no picture decodes (every packet too short): the player
// tells over its screen that the video cannot be played, and the message stays after the clip's time.
TEST_F(ClipPanelJourney, AShowsClipOfWhichNoPictureDecodesIsTold)
{
    const QString clip = Path(QStringLiteral("show/Short packets.avi"));
    ASSERT_EQ(test::makeUndecodableAvi(clip, 4), QString());
    TJourneyProject project;
    project.Captions = false;
    project.Frames = {TJourneyFrame{clip, QString(), 4}};
    const QString file = Path(QStringLiteral("show/Clip.vtl"));
    ASSERT_TRUE(WriteProject(file, project));

    TJourneyProcess &player = StartProgram(TJourneyProgram::VanteloViewer, {file});
    ASSERT_TRUE(player.Started()) << ProgramOutputs();
    const QString window = WaitForWindow(PlayerTitle, 60000);
    ASSERT_FALSE(window.isEmpty()) << ProgramOutputs();
    const QRect below(0, StepNoteHeight, ScreenSize.width(), ScreenSize.height() - StepNoteHeight);
    const auto message = [&](const QImage &grab) { return CountColour(grab, below, Qt::white, 5); };
    // White letters with no box up: a box's buttons are white too.
    const QImage told = WaitForGrab(
        [&](const QImage &grab) { return message(grab) > MessagePixels && FindWindows(BoxTitle).isEmpty(); },
        60000);
    ASSERT_FALSE(told.isNull()) << "no message came "
                                << KeepGrab(GrabScreen(), QStringLiteral("no-message")).toStdString()
                                << ProgramOutputs();
    KeepGrab(told, QStringLiteral("message"));

    EXPECT_FALSE(player.WaitForExit(ClipOverMs)) << "the player ended by itself" << ProgramOutputs();
    if (!player.Running())
        return;
    const QImage later = GrabScreen();
    KeepGrab(later, QStringLiteral("message-later"));
    EXPECT_GT(message(later), MessagePixels) << "the message did not stay";
    EXPECT_TRUE(FindWindows(BoxTitle).isEmpty()) << "a box stands over the show as if the clip had played";
    ASSERT_TRUE(Key(QStringLiteral("Escape"), window));
    EXPECT_TRUE(player.WaitForExit(30000)) << "Escape did not end the player";
}

// Vantelo at its first size on a show of two clips, 3 and 12 seconds long: a click on the second in the
// grid changes the length beside the track bar under the preview from one clip's to the other's, whole
// and inside the window.
TEST_F(ClipPanelJourney, TheClipsLengthShowsBesideTheTrackBar)
{
    WriteUsageTipsOff();
    const QColor colours[] = {QColor(0xE0, 0x20, 0x20), QColor(0x20, 0x40, 0xE0)};
    const int seconds[] = {3, 12};
    TJourneyProject project;
    project.Captions = false;
    for (int n = 0; n < 2; ++n) {
        const QString clip = Path(QStringLiteral("show/Clip%1.avi").arg(n + 1));
        QString output;
        ASSERT_EQ(
            RunTool(
                QStringLiteral("ffmpeg"),
                {"-v", "error", "-y", "-f", "lavfi", "-i",
                 QString("color=c=0x%1:s=160x120:r=25:d=%2").arg(colours[n].name().mid(1)).arg(seconds[n]),
                 "-c:v", "mpeg4", clip},
                &output, 60000),
            0)
            << output.toStdString();
        project.Frames << TJourneyFrame{clip, QString(), seconds[n]};
    }
    const QString file = Path(QStringLiteral("show/Clips.vtl"));
    ASSERT_TRUE(WriteProject(file, project));
    TJourneyProcess *editor = nullptr;
    const QString window = StartEditorOn(file, QStringLiteral("Clips"), editor);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    const QRect frame = WindowGeometry(window);
    const QImage before = WaitForStillScreen(frame, 1000, 20000);
    ASSERT_FALSE(before.isNull());
    KeepGrab(before, QStringLiteral("first-clip"));

    // The second clip's thumbnail in the grid, on the window's left.
    const QRect grid(frame.left(), frame.top() + 160, frame.width() / 2, frame.height() - 200);
    const QRect second = ColourBounds(before, grid, colours[1], 40);
    ASSERT_FALSE(second.isEmpty()) << "no thumbnail of the second clip";
    ASSERT_TRUE(Click(second.center()));
    // The controls under the preview: the bottom of the window's right half.
    const QRect controls(frame.left() + frame.width() / 2, frame.bottom() - 140, frame.width() / 2, 140);
    ASSERT_FALSE(
        WaitForGrab([&](const QImage &grab) { return !ChangedBounds(before, grab, controls).isEmpty(); },
                    20000)
            .isNull())
        << "nothing changed under the preview: "
        << KeepGrab(GrabScreen(), QStringLiteral("unchanged")).toStdString();
    const QImage after = WaitForStillScreen(frame, 1000, 20000);
    ASSERT_FALSE(after.isNull());
    const QString shot = KeepGrab(after, QStringLiteral("second-clip"));
    const QRect changed = ChangedBounds(before, after, controls);
    // "0:03" became "0:12": two digits of text, whole and clear of the window's right edge.
    EXPECT_GE(changed.width(), 8) << shot.toStdString();
    EXPECT_LT(changed.right(), frame.right() - 4)
        << "the length runs out of the window: " << shot.toStdString();
}

} // namespace
} // namespace vtl::journey
