// A video made through the burn wizard, and the player's saver preview and its show's overlay, as
// users meet them: the wizard walked to a saved video whose log is read; VanteloViewer started by a
// desktop's saver settings to paint into their window while another player runs; shows played with
// the frame-timing option on and through the drawing workaround modes, watched through screen grabs.
#include "JourneyProjects.h"
#include "JourneySupport.h"
#include "JourneyWizard.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRect>
#include <QString>
#include <algorithm>
#include <functional>

namespace vtl::journey {
namespace {

// The player's window.
const QString PlayerTitle = QStringLiteral("^VTL Viewer");
// The middle of the screen, where a 4:3 photo of a show stands (clear of captions and buttons).
const QRect MiddleArea(560, 300, 480, 360);
// The bottom left corner of the screen: the black band beside a 4:3 photo, where the authoring
// program's frame-timing line ("Frame #n starts at") begins.
const QRect TimingLineArea(0, 960, 130, 40);
// The bottom of the screen, where the captions stand (bottom centre).
const QRect CaptionArea(150, 700, 1300, 300);

class OutputAndPlayerJourney : public WizardJourney
{
protected:
    void SetUp() override
    {
        WizardJourney::SetUp();
        // No burner is searched for (a search finds none here and takes long).
        WriteSetting(QStringLiteral("DisableBurnerSupport"), QStringLiteral("True"));
    }

    // The player started on a show of count captioned photos of 2 s each, saved as name; the show
    // waits for the user's steps unless viewer keys say otherwise.
    TJourneyProcess *StartPlayerOn(const QString &name, int count, const QMap<QString, QString> &viewer = {})
    {
        TJourneyProject project;
        project.Frames = CaptionedFrames(Path(QStringLiteral("show")), count, 2);
        project.Viewer = viewer;
        const QString file = Path(QStringLiteral("show/") + name);
        if (!WriteProject(file, project))
            return nullptr;
        TJourneyProcess &player = StartProgram(TJourneyProgram::VanteloViewer, {file});
        return player.Started() ? &player : nullptr;
    }
};

// "YouTube Video File" saved through the wizard: the conversion names the slideshow format in the
// program's log once, as its own line.
TEST_F(OutputAndPlayerJourney, AVideosConversionLogsItsFormatOnce)
{
    TJourneyProject project;
    project.Frames = CaptionedFrames(Path(QStringLiteral("photos")), 2, 2);
    const QString file = Path(QStringLiteral("photos/Trip.vtl"));
    ASSERT_TRUE(WriteProject(file, project));
    const QString video = Path(QStringLiteral("Trip.mpeg"));
    TJourneyProcess *vantelo = nullptr;
    QString wizard;
    ASSERT_NO_FATAL_FAILURE(OpenWizardOnTheDestination(file, QStringLiteral("YouT"), vantelo, wizard));
    ASSERT_NO_FATAL_FAILURE(SaveFromTheDestination(*vantelo, wizard, video, WizardSaveToFolder,
                                                   WizardFolderField, WizardFolderFieldEdge, 100000));
    ASSERT_GT(QFileInfo(video).size(), 0) << ProgramOutputs();
    QFile log(Path(QStringLiteral("home/data/vantelo/Logs/VanteloLog.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
    const QString text = QString::fromUtf8(log.readAll());
    // Once among the conversion's lines, and once more in the summary at the job's end.
    EXPECT_EQ(text.count(QStringLiteral("[ConvertToVideoFile] Slideshow Format: YouTube (7)")), 1)
        << text.right(6000).toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Slideshow Format: ")), 2) << text.right(6000).toStdString();
}

// A saver preview started while the player's saver settings run (holding the one-at-a-time lock)
// paints its picture into the host window and ends when the host goes; the running instance stays.
TEST_F(OutputAndPlayerJourney, SaverPreviewPaintsBesideARunningPlayer)
{
    TJourneyProcess &running = StartProgram(TJourneyProgram::VanteloViewer, {QStringLiteral("/c")});
    ASSERT_TRUE(running.Started()) << ProgramOutputs();
    ASSERT_FALSE(WaitForWindow(QStringLiteral("^Configure VTL Viewer$"), 30000).isEmpty())
        << "no settings dialog: " << ProgramOutputs();

    // The desktop's settings window that hosts the preview.
    TJourneyProcess &host =
        StartTool(QStringLiteral("xmessage"),
                  {QStringLiteral("-geometry"), QStringLiteral("480x360+900+100"), QStringLiteral("-bg"),
                   QStringLiteral("white"), QStringLiteral("preview host")});
    ASSERT_TRUE(host.Started()) << ProgramOutputs();
    const QString hostWindow = WaitForWindow(QStringLiteral("^xmessage$"), 20000);
    ASSERT_FALSE(hostWindow.isEmpty()) << "no host window: " << ProgramOutputs();
    QRect area;
    ASSERT_TRUE(WaitUntil(
        [&] {
            area = WindowGeometry(hostWindow);
            return area.width() >= 200 && area.height() >= 150;
        },
        10000));
    const QRect inner = area.adjusted(10, 10, -10, -10);
    const auto painted = [&](const QImage &grab) {
        return CountColour(grab, inner, Qt::black, 24) > inner.width() * inner.height() * 8 / 10 &&
               CountColour(grab, inner, Qt::white, 60) > 20;
    };
    EXPECT_FALSE(painted(GrabScreen())) << "the host is black before the preview starts";

    TJourneyProcess &preview =
        StartProgram(TJourneyProgram::VanteloViewer, {QStringLiteral("/p"), hostWindow});
    ASSERT_TRUE(preview.Started()) << ProgramOutputs();
    const QImage shown = WaitForGrab(painted, 30000);
    ASSERT_FALSE(shown.isNull()) << "the preview painted nothing into its host: "
                                 << KeepGrab(GrabScreen(), QStringLiteral("no-preview")).toStdString() << "\n"
                                 << ProgramOutputs();
    KeepGrab(shown, QStringLiteral("preview"));
    EXPECT_TRUE(preview.Running()) << ProgramOutputs();

    // A second settings dialog beside the running one ends at once without a window.
    TJourneyProcess &second = StartProgram(TJourneyProgram::VanteloViewer, {QStringLiteral("/c")});
    ASSERT_TRUE(second.WaitForExit(20000)) << "a second start kept running";
    EXPECT_EQ(second.ExitCode(), 0) << ProgramOutputs();
    EXPECT_EQ(FindWindows(QStringLiteral("^Configure VTL Viewer$")).size(), 1);

    // The host goes: the preview ends with it; the settings dialog of the other instance stays.
    host.Stop();
    ASSERT_TRUE(preview.WaitForExit(15000)) << "the preview outlived its host";
    EXPECT_EQ(preview.ExitCode(), 0) << ProgramOutputs();
    EXPECT_TRUE(running.Running()) << ProgramOutputs();
}

// A show played by itself with the frame-timing option on: the player never draws the authoring
// program's timing line at the bottom of the picture, while the frames' captions show.
TEST_F(OutputAndPlayerJourney, PlayerDrawsNoFrameTimingLine)
{
    WriteSetting(QStringLiteral("ShowFrameTimingAndSelectionRects"), QStringLiteral("True"));
    TJourneyProcess *started =
        StartPlayerOn(QStringLiteral("Timing.vtl"), 2,
                      {{QStringLiteral("SlideshowManualAdvanced"), QStringLiteral("False")}});
    ASSERT_NE(started, nullptr) << ProgramOutputs();
    TJourneyProcess &player = *started;
    int timingPixels = 0;
    int framesSeen = 0;
    int lastPhoto = -1;
    int captionPixels = 0;
    const QImage last = WaitForGrab(
        [&](const QImage &grab) {
            const int photo = ShownPhoto(grab, MiddleArea, 2);
            if (photo < 0)
                return false;
            const int timing = CountColour(grab, TimingLineArea, CaptionColour, 60);
            if (timing > timingPixels) {
                timingPixels = timing;
                KeepGrab(grab, QStringLiteral("timing-line"));
            }
            if (photo != lastPhoto) {
                lastPhoto = photo;
                ++framesSeen;
                KeepGrab(grab, QStringLiteral("frame-%1").arg(photo + 1));
            }
            captionPixels = std::max(captionPixels, CountColour(grab, CaptionArea, CaptionColour, 60));
            return photo == 1 && captionPixels > 150;
        },
        ProgramWindowMs);
    // The captions stand at the bottom centre meanwhile.
    ASSERT_FALSE(last.isNull()) << "the show did not reach its second frame with its caption: "
                                << KeepGrab(GrabScreen(), QStringLiteral("not-shown")).toStdString() << "\n"
                                << ProgramOutputs();
    EXPECT_GE(framesSeen, 2);
    EXPECT_EQ(timingPixels, 0) << "the timing line was drawn over the show";
    player.Stop();
}

// A show that waits for the user's steps: Ctrl+Alt+F steps the drawing workaround mode, each step told
// in a box the user answers; at modes 3 and 4 the caption is not drawn over the picture, and back at
// mode 0 it is again.
TEST_F(OutputAndPlayerJourney, CtrlAltFModesThreeAndFourDrawNoCaption)
{
    TJourneyProcess *started = StartPlayerOn(QStringLiteral("Steps.vtl"), 2);
    ASSERT_NE(started, nullptr) << ProgramOutputs();
    TJourneyProcess &player = *started;
    const auto captioned = [](const QImage &grab) {
        return ShownPhoto(grab, MiddleArea, 2) == 0 &&
               CountColour(grab, CaptionArea, CaptionColour, 60) > 150;
    };
    const auto uncaptioned = [](const QImage &grab) {
        return ShownPhoto(grab, MiddleArea, 2) == 0 && CountColour(grab, CaptionArea, CaptionColour, 60) == 0;
    };
    ASSERT_FALSE(WaitForGrab(captioned, ProgramWindowMs).isNull())
        << "the first frame with its caption never showed";
    const QString window = WaitForWindow(PlayerTitle, 10000);
    ASSERT_FALSE(window.isEmpty());

    for (int mode = 1; mode <= 5; ++mode) {
        const QStringList before = FindWindows(QStringLiteral("."));
        ASSERT_TRUE(Key(QStringLiteral("ctrl+alt+f"), window)) << mode;
        QString box;
        ASSERT_TRUE(WaitUntil(
            [&] {
                for (const QString &w : FindWindows(QStringLiteral(".")))
                    if (!before.contains(w))
                        box = w.trimmed();
                return !box.isEmpty();
            },
            10000))
            << "no box told mode " << mode % 5 << ": "
            << KeepGrab(GrabScreen(), QStringLiteral("no-box-%1").arg(mode)).toStdString();
        KeepGrab(GrabScreen(), QStringLiteral("mode-%1-box").arg(mode % 5));
        ASSERT_TRUE(Key(QStringLiteral("Return"), box));
        ASSERT_TRUE(WaitUntil([&] { return !FindWindows(QStringLiteral(".")).contains(box); }, 10000));
        const int shown = mode % 5;
        const QImage grab = WaitForGrab(shown >= 3 ? std::function<bool(const QImage &)>(uncaptioned)
                                                   : std::function<bool(const QImage &)>(captioned),
                                        10000);
        EXPECT_FALSE(grab.isNull())
            << "mode " << shown << (shown >= 3 ? " drew the caption" : " drew no caption") << ": "
            << KeepGrab(GrabScreen(), QStringLiteral("mode-%1").arg(shown)).toStdString();
        if (!grab.isNull())
            KeepGrab(grab, QStringLiteral("mode-%1").arg(shown));
    }
    EXPECT_TRUE(player.Running());
    player.Stop();
}

} // namespace
} // namespace vtl::journey
