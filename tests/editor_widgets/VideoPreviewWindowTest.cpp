// Video frames in the main window's preview on the real clock and the real player: a generated clip in
// the middle of a project plays in the media panel to its end and the run goes on; a broken clip shows
// its error in the frame label and the run goes on; a double click switches hide-all or stops a run;
// the preview side keeps to 85 % of a resized window.
#include "MainWindowTestSupport.h"

#include "MediaTestSupport.h"
#include "dialogs/RecSoundDialog.h"
#include "editor/MainMusic.h"
#include "editor/MainSession.h"
#include "editor/Preview.h"
#include "editor/SessionStartUp.h"
#include "editor/widgets/MainMediaPanel.h"
#include "editor/widgets/MainWindow.h"
#include "model/Globals.h"
#include "output/widgets/MMDisplay2.h"
#include "output/widgets/SoundRecorder.h"
#include "platform/Dialogs.h"
#include "platform/Graphics.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSlider>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

namespace vtl::test {
namespace {

class VideoPreviewWindowTest : public MainWindowFixture
{
protected:
    // "<title>.vtl" with a picture, the given clip and a picture.
    QString MakeVideoProject(const QString &title, const QString &clip)
    {
        const QString folder = path(title + QStringLiteral("_pictures"));
        QDir().mkpath(folder);
        return SaveProject(
            title, {MakeJpeg(folder, 1, QSize(320, 240)), clip, MakeJpeg(folder, 3, QSize(320, 240))});
    }

    // The window with the project open and its grid released; runs of one second per picture.
    std::unique_ptr<TfrmMain> OpenWindow(const QString &project)
    {
        TMainWindowOptions options;
        options.Parameters = {project};
        auto window = std::make_unique<TfrmMain>(options);
        window->show();
        EXPECT_TRUE(SettleStart(*window));
        TVtlProject &settings = window->Session().Project();
        settings.DefaultDelay = 1;
        settings.TransitionDuration = 1;
        settings.SlideshowFadeInOut = 0;
        settings.LoopSlideshow = false;
        return window;
    }

    // Message boxes are answered and kept, so that none waits for a user.
    QStringList Messages;
    TScopedMessageHandler MessageScope{[this](const TMessageRequest &request) {
        Messages << request.Text;
        return mrOk;
    }};
};

// What a run showed, watched from the event loop.
struct RunWatch
{
    QStringList Labels;
    bool PanelPlayed = false;
    bool FramePainted = false;
    qint64 PanelPlayedAt = -1;
    qint64 ThirdFrameAt = -1;
    QElapsedTimer Clock;

    bool Watch(TfrmMain &window)
    {
        const QString label = Named<QLabel>(window, "lblCurrentFrame")->text();
        if (Labels.isEmpty() || Labels.last() != label)
            Labels << label;
        TMMDisplay2 &panel = *window.MediaPanel().MMPanel;
        if (panel.isVisible() && panel.GetStatus() == 2) {
            PanelPlayed = true;
            if (PanelPlayedAt < 0)
                PanelPlayedAt = Clock.elapsed();
            FramePainted = FramePainted || (panel.Device() && !panel.Device()->CurrentFrame().isNull());
        }
        if (ThirdFrameAt < 0 && label.startsWith(QLatin1String("Frame 3: ")))
            ThirdFrameAt = Clock.elapsed();
        return !window.Session().State().FPreviewRunning;
    }
    // Starts the preview and watches it to its end; false when it did not start or end.
    bool Play(TfrmMain &window)
    {
        Clock.start();
        Named<QAction>(window, "actPreviewSS")->trigger();
        return RunUntil([&] { return window.Session().State().FPreviewRunning; }) &&
               RunUntil([&] { return Watch(window); }, 60000);
    }
    bool Saw(const QString &prefix) const
    {
        return std::any_of(Labels.begin(), Labels.end(),
                           [&](const QString &l) { return l.startsWith(prefix); });
    }
};

TEST_F(VideoPreviewWindowTest, ClipInTheMiddlePlaysToItsEndAndTheRunGoesOn)
{
    const QString clip = path(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(writeTestClip(clip, 2.0, QStringLiteral("libx264")));
    auto window = OpenWindow(MakeVideoProject(QStringLiteral("Holiday"), clip));

    RunWatch watch;
    ASSERT_TRUE(watch.Play(*window));

    for (const char *prefix : {"Frame 1: ", "Frame 2: clip.mp4", "Frame 3: "})
        EXPECT_TRUE(watch.Saw(QString::fromLatin1(prefix))) << prefix << "\n"
                                                            << watch.Labels.join('\n').toStdString();
    EXPECT_TRUE(watch.PanelPlayed);
    EXPECT_TRUE(watch.FramePainted);
    ASSERT_GE(watch.PanelPlayedAt, 0);
    ASSERT_GT(watch.ThirdFrameAt, watch.PanelPlayedAt);
    EXPECT_GE(watch.ThirdFrameAt - watch.PanelPlayedAt, 1500) << "the clip played, not skipped";
    // The preview has its place back; the run ended on the frame it started from.
    EXPECT_TRUE(window->MediaPanel().MMPanel->isHidden());
    EXPECT_FALSE(window->Preview().State().FVideoPlaying);
    EXPECT_EQ(window->Session().GetCurrentFrameIndex(), 0);
    EXPECT_FALSE(Named<QAction>(*window, "actPreviewSS")->isChecked());
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}

// A clip played to its end leaves no facts of its own over the main window's panel (it shows no video
// text); another clip frame shown after it names itself, never the clip played before.
TEST_F(VideoPreviewWindowTest, AnotherClipFrameNamesItselfNotTheClipPlayedBefore)
{
    const QString first = path(QStringLiteral("first.mp4"));
    const QString second = path(QStringLiteral("second.mp4"));
    ASSERT_TRUE(writeTestClip(first, 1.0, QStringLiteral("libx264")));
    ASSERT_TRUE(writeTestClip(second, 1.0, QStringLiteral("libx264")));
    auto window = OpenWindow(SaveProject(QStringLiteral("Clips"), {first, second}));
    TMMDisplay2 &panel = *window->MediaPanel().MMPanel;
    ASSERT_TRUE(RunUntil([&] { return panel.isVisible() && panel.FileName == first; }));
    window->MediaPanel().btnMMplay->click();
    bool played = false;
    ASSERT_TRUE(RunUntil([&] {
        played = played || panel.Device()->Position() > 0;
        return played && !panel.IsPlaying();
    })) << "the clip neither plays nor ends";
    EXPECT_FALSE(panel.CaptionVisible() && panel.CaptionText().contains(QStringLiteral("320 x 240")))
        << panel.CaptionText().toStdString();

    window->Session().SelectFrame(1);
    window->ShowCurrentFrame(true, false);
    ASSERT_TRUE(RunUntil([&] {
        return Named<QLabel>(*window, "lblCurrentFrame")->text() == QStringLiteral("Frame 2: second.mp4");
    }));
    EXPECT_EQ(panel.FileName, second);
    EXPECT_TRUE(panel.CaptionText().startsWith(QStringLiteral("second")))
        << panel.CaptionText().toStdString();
    EXPECT_FALSE(panel.CaptionText().contains(QStringLiteral("first"))) << panel.CaptionText().toStdString();
}

// A caption over a playing clip stands in front of the clip's picture, whole.
TEST_F(VideoPreviewWindowTest, TheCaptionStandsOverAPlayingClip)
{
    const QString clip = path(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(writeTestClip(clip, 2.0, QStringLiteral("libx264")));
    auto window = OpenWindow(SaveProject(QStringLiteral("Captioned"), {clip}));
    TFrameCaptions &captions = window->Session().Project().FrameCaptions;
    captions.CaptionType = 3;
    captions.CaptionCustomText = QStringLiteral("MMMMMMMM");
    captions.CaptionPosition = 4; // bottom centre, over the clip's picture
    captions.CaptionFontSize = 40;
    captions.CaptionFontColor = QColorToColor(QColor(0, 255, 0));
    captions.CaptionShadowStyle = 0;
    captions.CaptionBackgroundColor = clNone;
    captions.CaptionMargin = 5;
    window->Session().Project().DefaultDelay = 2;

    TMMDisplay2 &panel = *window->MediaPanel().MMPanel;
    int most = 0;
    QImage shot;
    Named<QAction>(*window, "actPreviewSS")->trigger();
    ASSERT_TRUE(RunUntil([&] { return window->Session().State().FPreviewRunning; }));
    EXPECT_TRUE(RunUntil([&] {
        if (!panel.isVisible() || panel.GetStatus() != 2 || !panel.Device() ||
            panel.Device()->CurrentFrame().isNull())
            return !window->Session().State().FPreviewRunning;
        const QRect video = panel.VideoRect();
        const QImage grabbed = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
        int green = 0;
        for (int y = video.top(); y <= video.bottom(); ++y)
            for (int x = video.left(); x <= video.right(); ++x) {
                const QRgb p = grabbed.pixel(x, y);
                green += qGreen(p) > 200 && qRed(p) < 80 && qBlue(p) < 80;
            }
        if (green > most) {
            most = green;
            shot = grabbed;
        }
        return most > 200;
    })) << "the run neither showed the clip nor ended";
    Named<QAction>(*window, "actPreviewSS")->trigger();
    EXPECT_TRUE(RunUntil([&] { return !window->Session().State().FPreviewRunning; }))
        << "the run does not stop";
    EXPECT_GT(most, 200) << (panel.grab().save(path(QStringLiteral("panel.png"))),
                             "no caption over the clip");
}

TEST_F(VideoPreviewWindowTest, BrokenClipShowsItsErrorAndTheRunGoesOn)
{
    const QString clip = path(QStringLiteral("broken.mp4"));
    {
        QFile file(clip);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    auto window = OpenWindow(MakeVideoProject(QStringLiteral("Broken"), clip));

    RunWatch watch;
    ASSERT_TRUE(watch.Play(*window));

    const QString error = QStringLiteral("Error Loading ") + clip + QStringLiteral(":\r\n\r\n");
    EXPECT_TRUE(watch.Saw(error)) << watch.Labels.join('\n').toStdString();
    EXPECT_TRUE(watch.Saw(QStringLiteral("Frame 3: "))) << watch.Labels.join('\n').toStdString();
    EXPECT_EQ(window->MediaPanel().MMPanel->GetStatus(), 0);
    EXPECT_EQ(window->Session().GetCurrentFrameIndex(), 0);
    // A run shows no message box for the clip.
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}

// A clip that reads but of which no picture decodes, played: it is told in the frame label and over the
// panel, in our decoder's words, not played black.
TEST_F(VideoPreviewWindowTest, AClipOfWhichNoPictureDecodesIsTold)
{
    const QString clip = path(QStringLiteral("short-packets.avi"));
    ASSERT_EQ(makeUndecodableAvi(clip, 4), QString());
    auto window = OpenWindow(SaveProject(QStringLiteral("Undecodable"), {clip}));
    TMMDisplay2 &panel = *window->MediaPanel().MMPanel;
    ASSERT_TRUE(RunUntil([&] { return panel.isVisible() && panel.FileName == clip; }));
    window->MediaPanel().btnMMplay->click();
    QLabel *label = Named<QLabel>(*window, "lblCurrentFrame");
    const QString told = QStringLiteral("Error Loading ") + clip +
                         QStringLiteral(":\r\n\r\nThis video cannot be played: no picture could be decoded.");
    EXPECT_TRUE(RunUntil([&] { return label->text() == told; }, 60000)) << label->text().toStdString();
    EXPECT_EQ(panel.CaptionText(), told);
}

// The clip's length stands whole beside the track bar, inside the preview side, at the window's first
// layout and with a narrower preview side.
TEST_F(VideoPreviewWindowTest, TheClipsLengthStandsWholeBesideTheTrackBar)
{
    const QString clip = path(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(writeTestClip(clip, 2.0, QStringLiteral("libx264")));
    auto window = OpenWindow(SaveProject(QStringLiteral("Length"), {clip}));
    TMMDisplay2 &panel = *window->MediaPanel().MMPanel;
    ASSERT_TRUE(RunUntil([&] { return panel.isVisible() && panel.FileName == clip; }));
    auto *length = Named<QLabel>(*window, "lblVideoLength");
    ASSERT_TRUE(RunUntil([&] { return !length->text().isEmpty(); }));
    EXPECT_EQ(length->text(), QStringLiteral("0:02"));
    const QWidget *side = Named<QWidget>(*window, "ImagePanel");
    const QWidget *track = window->MediaPanel().trkmm;
    const auto expectWhole = [&] {
        SCOPED_TRACE(QString("preview side %1 wide").arg(side->width()).toStdString());
        EXPECT_TRUE(length->isVisible());
        const QRect shown(length->mapTo(side, QPoint(0, 0)), length->size());
        EXPECT_TRUE(side->rect().contains(shown))
            << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
        EXPECT_GE(length->width(), length->fontMetrics().horizontalAdvance(length->text()));
        EXPECT_GE(length->width(), length->fontMetrics().horizontalAdvance(QStringLiteral("Invalid File")));
        EXPECT_LT(track->geometry().right(), length->x()) << "the track bar runs under the length";
    };
    expectWhole();
    auto *splitter = Named<QSplitter>(*window, "splVert");
    QList<int> sizes = splitter->sizes();
    const int sideIndex = splitter->indexOf(const_cast<QWidget *>(side));
    ASSERT_GE(sideIndex, 0);
    const int total = sizes[0] + sizes[1];
    sizes[sideIndex] = 300;
    sizes[1 - sideIndex] = total - 300;
    splitter->setSizes(sizes);
    ASSERT_TRUE(RunUntil([&] { return side->width() == 300; })) << side->width();
    RunFor(100); // the layout settles
    expectWhole();
}

// A clip played, paused, played on and stopped with the panel's buttons: the track bar goes back to the
// start, where the play button starts the clip again, and stays there; the clip then plays from there.
TEST_F(VideoPreviewWindowTest, StopTakesTheTrackBarBackToWherePlayStartsAgain)
{
    const QString clip = path(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(writeTestClip(clip, 6.0, QStringLiteral("libx264")));
    auto window = OpenWindow(SaveProject(QStringLiteral("Stopped"), {clip}));
    TMainMediaPanel &media = window->MediaPanel();
    TMMDisplay2 &panel = *media.MMPanel;
    QSlider &track = *media.trkmm;
    ASSERT_TRUE(RunUntil([&] { return panel.isVisible() && panel.FileName == clip; }));
    const auto playedTo = [&](int ms) {
        return RunUntil([&] { return panel.GetStatus() == 2 && track.value() >= ms; }, 60000);
    };

    media.btnMMplay->click();
    ASSERT_TRUE(playedTo(1000)) << "the clip does not play";
    panel.Pause();
    ASSERT_TRUE(RunUntil([&] { return panel.GetStatus() == 3; }));
    panel.Pause();
    ASSERT_TRUE(playedTo(2000)) << "the clip does not play on";
    const int stoppedAt = track.value();

    media.btnMMstop->click();
    ASSERT_TRUE(RunUntil([&] { return panel.GetStatus() == 0; })) << panel.GetStatus();
    RunFor(1000); // late reports of the stopped player
    EXPECT_EQ(track.value(), track.minimum()) << "stopped at " << stoppedAt << " of " << track.maximum();
    EXPECT_FALSE(track.isEnabled());
    EXPECT_TRUE(media.btnMMstop->isChecked());

    QList<int> values;
    const QMetaObject::Connection seen =
        QObject::connect(&track, &QSlider::valueChanged, [&](int value) { values << value; });
    const auto forget = qScopeGuard([&] { QObject::disconnect(seen); });
    media.btnMMplay->click();
    ASSERT_TRUE(playedTo(500)) << "the clip does not play again";
    ASSERT_FALSE(values.isEmpty());
    EXPECT_LT(values.first(), stoppedAt) << "the clip went on instead of starting again";
    media.btnMMstop->click();
    ASSERT_TRUE(RunUntil([&] { return panel.GetStatus() == 0; }));
    EXPECT_EQ(track.value(), track.minimum());
}

// Clips of a pixel or two, where the options stretch clips to the media panel: the picture fills the
// panel's width or height, not a dot at its own size.
TEST_F(VideoPreviewWindowTest, ATinyClipIsStretchedToThePanel)
{
    const auto restore =
        qScopeGuard([kept = AppSettings().VideoDisplaySize] { AppSettings().VideoDisplaySize = kept; });
    for (const QSize size : {QSize(1, 1), QSize(2, 2)}) {
        SCOPED_TRACE(QString("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        const QString clip = path(QStringLiteral("tiny-%1.avi").arg(size.width()));
        QString out;
        ASSERT_EQ(runTool(QStringLiteral("ffmpeg"),
                          {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=0xFF8020:s=16x16:r=25", "-vf",
                           QStringLiteral("scale=%1:%2,setsar=1").arg(size.width()).arg(size.height()), "-t",
                           "3", "-c:v", "ffv1", clip},
                          out),
                  0)
            << out.toStdString();
        auto window = OpenWindow(SaveProject(QStringLiteral("Tiny%1").arg(size.width()), {clip}));
        // The window read its settings as it started: the clip is shown again with the option set.
        AppSettings().VideoDisplaySize = 0;
        window->ShowCurrentFrame(true, false);
        TMMDisplay2 &panel = *window->MediaPanel().MMPanel;
        ASSERT_TRUE(RunUntil([&] { return panel.isVisible() && panel.FileName == clip; }));
        window->MediaPanel().btnMMplay->click();
        const QSize room = panel.size() - QSize(2 * panel.Border, 2 * panel.Border);
        QSize shown;
        EXPECT_TRUE(RunUntil([&] {
            if (panel.Device() && !panel.Device()->CurrentFrame().isNull())
                shown = shown.expandedTo(panel.VideoRect().size());
            return shown.width() == room.width() || shown.height() == room.height();
        })) << "shown at most "
            << shown.width() << "x" << shown.height() << " in " << room.width() << "x" << room.height();
    }
}

TEST_F(VideoPreviewWindowTest, DoubleClickSwitchesHideAllOrStopsARun)
{
    auto window = OpenWindow(MakeProject(QStringLiteral("Trip"), 3));
    window->Session().Project().DefaultDelay = 30;
    TMainSessionState &state = window->Session().State();
    QWidget *view = Named<TImageView>(*window, "ieImage")->viewport();
    auto doubleClick = [&](QWidget *target) {
        QTest::mouseDClick(target, Qt::LeftButton, {}, target->rect().center());
    };

    doubleClick(view);
    ASSERT_TRUE(RunUntil([&] { return state.FHideAll; }));
    EXPECT_TRUE(state.FFullScreen);
    EXPECT_TRUE(window->menuBar()->isHidden());
    doubleClick(view);
    ASSERT_TRUE(RunUntil([&] { return !state.FFullScreen; }));
    EXPECT_FALSE(state.FHideAll);
    EXPECT_FALSE(window->menuBar()->isHidden());

    // While a run plays, a double click on the preview or on the media panel stops it.
    for (const bool onPanel : {false, true}) {
        SCOPED_TRACE(onPanel ? "media panel" : "preview");
        Named<QAction>(*window, "actPreviewSS")->trigger();
        ASSERT_TRUE(RunUntil([&] { return state.FPreviewRunning; }));
        TMMDisplay2 &panel = *window->MediaPanel().MMPanel;
        if (onPanel) {
            panel.show();
            doubleClick(&panel);
        } else {
            doubleClick(view);
        }
        ASSERT_TRUE(RunUntil([&] { return !state.FPreviewRunning && !state.FFullScreen; }));
        EXPECT_FALSE(Named<QAction>(*window, "actPreviewSS")->isChecked());
        panel.hide();
    }
}

// Removing the only frame, a clip on show, leaves the empty preview: the media panel with its play bar
// goes with the clip, in full screen (which the removal leaves) as in the window.
TEST_F(VideoPreviewWindowTest, RemovingTheLastClipTakesTheMediaPanelAway)
{
    const QString clip = path(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(writeTestClip(clip, 2.0, QStringLiteral("libx264")));
    const auto restore = qScopeGuard([] { AppSettings().ConfirmFrameRemoval = 0; });
    for (const bool fullScreen : {true, false}) {
        SCOPED_TRACE(fullScreen ? "full screen" : "window");
        Messages.clear();
        auto window = OpenWindow(SaveProject(QStringLiteral("Gone"), {clip}));
        AppSettings().ConfirmFrameRemoval = 1; // no question before the removal
        TMMDisplay2 &panel = *window->MediaPanel().MMPanel;
        ASSERT_TRUE(RunUntil([&] { return panel.isVisible(); })) << "the clip is on show";
        if (fullScreen) {
            Named<QAction>(*window, "actFullScreen")->trigger();
            ASSERT_TRUE(RunUntil([&] { return window->Session().State().FFullScreen && panel.isVisible(); }));
        }
        Named<QAction>(*window, "actRemove")->trigger();
        ASSERT_EQ(window->Session().GetFrameCount(), 0);
        EXPECT_EQ(Messages.contains(QStringLiteral("There are no images remaining in your project!")),
                  fullScreen);
        EXPECT_FALSE(window->Session().State().FFullScreen);
        RunFor(100); // time for a panel to come back, which it must not
        EXPECT_TRUE(panel.isHidden());
        EXPECT_EQ(panel.GetStatus(), 0) << "the clip is closed";
    }
}

TEST_F(VideoPreviewWindowTest, DoubleClickOnAnEmptyProjectChangesNothing)
{
    TfrmMain window{TMainWindowOptions()};
    window.show();
    ASSERT_TRUE(RunUntil([&] { return !window.Session().StartUp().IsGridSuspended(); }));
    QWidget *view = Named<TImageView>(window, "ieImage")->viewport();
    QTest::mouseDClick(view, Qt::LeftButton, {}, view->rect().center());
    RunFor(200); // time for a change that must not come
    EXPECT_FALSE(window.Session().State().FFullScreen);
    EXPECT_FALSE(window.Session().State().FHideAll);
    EXPECT_TRUE(window.updatesEnabled());
    EXPECT_FALSE(window.menuBar()->isHidden());
}

TEST_F(VideoPreviewWindowTest, PreviewSideKeepsTo85PercentOfTheWindow)
{
    auto window = OpenWindow(MakeProject(QStringLiteral("Wide"), 2));
    ASSERT_TRUE(RunUntil([&] { return !window->Session().State().FCurrentFile.isEmpty(); }));
    window->resize(1800, 700);
    RunFor(100); // the layout settles
    Named<QSplitter>(*window, "splVert")
        ->setSizes({180, Named<QSplitter>(*window, "splVert")->width() - 180});
    RunFor(100); // time for the side to grow past its share, which it must not
    ASSERT_GT(Named<QWidget>(*window, "ImagePanel")->width(), 1800 * 85 / 100)
        << "the splitter let the side grow";
    window->resize(1700, 700);
    ASSERT_TRUE(RunUntil([&] { return Named<QWidget>(*window, "ImagePanel")->width() <= 1700 * 85 / 100; }))
        << Named<QWidget>(*window, "ImagePanel")->width();
    EXPECT_GE(Named<QWidget>(*window, "ImagePanel")->width(), 1700 * 85 / 100 - 10);
}

// A narration run on a computer without sound input: the recorder says why nothing can be recorded and
// the run does not start.
TEST_F(VideoPreviewWindowTest, NarrationWithoutSoundInputSaysSoAndDoesNotStart)
{
    if (SoundInputAvailable())
        GTEST_SKIP() << "this computer has a sound input";
    auto window = OpenWindow(MakeProject(QStringLiteral("Spoken"), 2));
    TMainSessionState &state = window->Session().State();
    state.FRecordNarration = true;
    Named<QAction>(*window, "actPreviewSS")->trigger();
    ASSERT_TRUE(RunUntil([&] { return Messages.size() >= 2; })) << Messages.join('\n').toStdString();
    RunFor(200); // time for a further message that must not come
    ASSERT_EQ(Messages.size(), 2) << Messages.join('\n').toStdString();
    EXPECT_TRUE(Messages[0].startsWith(QLatin1String("DVD Vantelo will now display your slideshow.")));
    EXPECT_EQ(Messages[1], RecordErrorText + QStringLiteral("\r\n\r\n") + NoSoundInputText);
    EXPECT_FALSE(state.FPreviewRunning);
    EXPECT_FALSE(state.FRecordNarration);
    EXPECT_FALSE(state.FFullScreen);
    EXPECT_FALSE(Named<QAction>(*window, "actPreviewSS")->isChecked());
    EXPECT_FALSE(window->Session().Music().IsRecordingNarration());
}

} // namespace
} // namespace vtl::test
