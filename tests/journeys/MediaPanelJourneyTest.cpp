// Vantelo's media panel under the preview as its user meets it: a clip played with the panel's Play
// button and stopped with its Stop button takes the track bar back to the start, where Play starts the
// clip again; a drag on the stopped track bar plays nothing.
#include "JourneyProjects.h"
#include "JourneySupport.h"

namespace vtl::journey {
namespace {

// Longer than every step of the journey takes on a busy machine before its Stop.
constexpr int ClipSeconds = 20;
// A row of the media panel: this many black pixels side by side (no label is that wide).
constexpr int PanelRowPixels = 200;
// Where the controls lie under the panel: the row of buttons and the track bar starts this far below
// the panel's last row, the Play and Stop buttons (24 pixels square) this far right of its left edge,
// and the track bar this far right of it.
constexpr int ControlsBelow = 13;
constexpr int ButtonSize = 24;
constexpr int PlayLeft = 0;
constexpr int StopLeft = 26;
constexpr int TrackLeft = 56;
// The track bar's groove and handle: the upper rows of the track bar (its ticks are drawn below), and
// less than its width at the window's first size.
constexpr int HandleRows = 16;
constexpr int TrackWidth = 200;

class MediaPanelJourney : public JourneyTest
{};

// The media panel of the main window: the rows of area with a long run of black pixels standing clear
// of its edges (the screen around the window is black too).
QRect BlackPanel(const QImage &grab, const QRect &area)
{
    QRect panel;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QRect longest;
        QRect run;
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!NearColour(grab.pixel(x, y), Qt::black, 8)) {
                run = QRect();
                continue;
            }
            run |= QRect(x, y, 1, 1);
            if (run.width() > longest.width())
                longest = run;
        }
        if (longest.width() >= PanelRowPixels && longest.left() > area.left() &&
            longest.right() < area.right())
            panel |= longest;
    }
    return panel;
}

TEST_F(MediaPanelJourney, StopTakesTheTrackBarBackToWherePlayStartsAgain)
{
    WriteUsageTipsOff();
    const QString clip = Path(QStringLiteral("show/Clip.mp4"));
    ASSERT_TRUE(MakeMovingClip(clip, "320x240", ClipSeconds));
    TJourneyProject project;
    project.Captions = false;
    project.Frames = {TJourneyFrame{clip, QString(), ClipSeconds}};
    const QString file = Path(QStringLiteral("show/Clip.vtl"));
    ASSERT_TRUE(WriteProject(file, project));
    TJourneyProcess *editor = nullptr;
    const QString window = StartEditorOn(file, QStringLiteral("Clip"), editor);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    const QRect frame = WindowGeometry(window);
    const QImage before = WaitForStillScreen(frame, 1000, 20000);
    ASSERT_FALSE(before.isNull());
    const QString beforeShot = KeepGrab(before, QStringLiteral("clip-shown"));

    // The clip's panel, black with its name, fills the preview in the window's right half.
    const QRect rightHalf(frame.left() + frame.width() / 2, frame.top(), frame.width() / 2, frame.height());
    const QRect panel = BlackPanel(before, rightHalf.intersected(before.rect()));
    ASSERT_GT(panel.height(), 100) << "no media panel: " << beforeShot.toStdString();
    const int controlsTop = panel.bottom() + ControlsBelow;
    const auto button = [&](int left) {
        return QPoint(panel.left() + left + ButtonSize / 2, controlsTop + ButtonSize / 2);
    };
    const QRect handles(panel.left() + TrackLeft, controlsTop, TrackWidth, HandleRows);
    // How far right of the track bar's start the grab differs from the one before the first play:
    // where its handle went (-1: at the start).
    const auto handleMoved = [&](const QImage &grab) {
        const QRect moved = ChangedBounds(before, grab, handles, 40);
        return moved.isEmpty() ? -1 : moved.right() - handles.left();
    };

    // The panel is black but for the clip's name: no picture of the clip shows.
    const auto black = [&](const QImage &grab) {
        return CountColour(grab, panel, Qt::black, 8) > panel.width() * panel.height() * 9 / 10;
    };
    ASSERT_TRUE(black(before)) << beforeShot.toStdString();

    ASSERT_TRUE(Click(button(PlayLeft)));
    const QImage playing = WaitForGrab([&](const QImage &grab) { return handleMoved(grab) > TrackWidth / 4; },
                                       ClipSeconds * 3000);
    ASSERT_FALSE(playing.isNull()) << "the track bar did not move: "
                                   << KeepGrab(GrabScreen(), QStringLiteral("not-playing")).toStdString()
                                   << ProgramOutputs();
    const int playedTo = handleMoved(playing);
    KeepGrab(playing, QStringLiteral("playing"));

    ASSERT_TRUE(Click(button(StopLeft)));
    // Stopped: the picture turns black again and the handle stands at the start, as before the play.
    const QImage stopped =
        WaitForGrab([&](const QImage &grab) { return handleMoved(grab) < 0 && black(grab); }, 20000);
    const QString stoppedShot =
        KeepGrab(stopped.isNull() ? GrabScreen() : stopped, QStringLiteral("stopped"));
    ASSERT_FALSE(stopped.isNull()) << "the track bar did not go back to the start: "
                                   << stoppedShot.toStdString();
    // It stays there.
    const QImage still = WaitForStillScreen(handles, 1000, 20000);
    ASSERT_FALSE(still.isNull());
    EXPECT_LT(handleMoved(still), 0) << KeepGrab(still, QStringLiteral("stopped-later")).toStdString();

    // The stopped track bar takes no drag: nothing plays.
    ASSERT_TRUE(Drag(QPoint(handles.left() + 5, handles.center().y()),
                     QPoint(handles.left() + TrackWidth / 2, handles.center().y())));
    const QImage dragged = WaitForStillScreen(panel, 1000, 20000);
    ASSERT_FALSE(dragged.isNull());
    EXPECT_LT(handleMoved(dragged), 0) << KeepGrab(dragged, QStringLiteral("dragged")).toStdString();
    EXPECT_TRUE(black(dragged)) << "the clip plays after a drag";

    // Play starts the clip again from its start: the handle comes from there, not from where it stopped.
    ASSERT_TRUE(Click(button(PlayLeft)));
    const QImage again =
        WaitForGrab([&](const QImage &grab) { return handleMoved(grab) >= 0; }, ClipSeconds * 3000);
    ASSERT_FALSE(again.isNull()) << "the clip did not play again: "
                                 << KeepGrab(GrabScreen(), QStringLiteral("not-again")).toStdString();
    EXPECT_LT(handleMoved(again), playedTo) << KeepGrab(again, QStringLiteral("again")).toStdString();
    ASSERT_TRUE(Click(button(StopLeft)));
}

} // namespace
} // namespace vtl::journey
