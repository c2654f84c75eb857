// The playback panel's logic with a scripted player and a manual clock: silence names and timing,
// status reports, looping and stopping, the stalled-position stop, track ends, load failures, texts
// and the video's place and zoom.
#include "output/MMDisplayCore.h"
#include "ClipFiles.h"
#include "FakeMediaDevice.h"
#include "SizedClips.h"
#include "TestSupport.h"
#include "utility/Routine.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vtl;
using namespace vtl::test;

namespace {

class MMDisplayCoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panel.SetClock([this] { return clock; });
        panel.SetPanelSize({400, 300});
        panel.OnStatusChanged = [this] { statuses.push_back(panel.GetStatus()); };
        panel.OnTrackEnded = [this] { ++trackEnds; };
        panel.OnLoadError = [this](const QString &text) { loadErrors << text; };
        panel.OnZoomChanged = [this](int zoom) { zooms.push_back(zoom); };
        panel.OnPositionChanged = [this](const QString &text) { positions << text; };
    }

    TFakeMediaDevice &device() { return *script.Last; }

    // With the position standing still, `ticks` ticks leave the track playing and one more stops it.
    void ExpectStopAfterTicks(int ticks)
    {
        for (int tick = 1; tick <= ticks; ++tick)
            panel.TimerTick();
        EXPECT_FALSE(script.Calls.contains("Stop"));
        EXPECT_EQ(panel.GetStatus(), 2);
        panel.TimerTick();
        EXPECT_TRUE(script.Calls.contains("Stop"));
    }

    TFakeMediaDevice::TScript script;
    TScopedMediaDeviceFactory factory{[this] { return std::make_unique<TFakeMediaDevice>(script); }};
    std::int64_t clock = 100000;
    TMMDisplayCore panel;
    std::vector<int> statuses;
    std::vector<int> zooms;
    QStringList loadErrors;
    QStringList positions;
    int trackEnds = 0;
};

} // namespace

// Silence names in any case with a whole number above 0 play by the timer alone; anything else is a
// file handed to the player.
TEST_F(MMDisplayCoreTest, SilenceNamesPlayByTimerOthersOpenAsFiles)
{
    struct Case
    {
        const char *name;
        int seconds; // 0: not a silence name
    };
    const Case cases[] = {
        {"SILENCE~12", 12}, {"Silence~3", 3}, {"silence~1", 1},
        {"Silence~0", 0},   {"Silence~", 0},  {"Silence~abc", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TMMDisplayCore p;
        p.SetPanelSize({400, 300});
        script.Calls.clear();
        p.PlayFile(c.name);
        if (c.seconds > 0) {
            EXPECT_TRUE(script.Calls.filter("Open").isEmpty());
            EXPECT_EQ(p.GetStatus(), 2);
            EXPECT_TRUE(p.IsPlaying());
            EXPECT_EQ(p.GetLength(), c.seconds * 1000);
            EXPECT_EQ(p.TimerInterval(), c.seconds * 1000);
            EXPECT_EQ(p.CaptionText(), "Silence");
            EXPECT_THROW(p.SetPosition(10), EError);
        } else {
            EXPECT_EQ(script.Calls.value(0), QString("Open ") + c.name);
            EXPECT_EQ(p.GetLength(), 10000);
        }
    }
}

// The silence timer runs length minus start, at least 1 ms; StartSeconds is used once.
TEST_F(MMDisplayCoreTest, SilenceStartPositionShortensItsTimer)
{
    struct Case
    {
        int startMs;
        float startSeconds;
        int interval;
    };
    const Case cases[] = {{0, 0, 5000}, {2000, 0, 3000}, {5000, 0, 1}, {7000, 0, 1}, {0, 1.5f, 3500}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.startMs);
        panel.StartSeconds = c.startSeconds;
        panel.PlayEx("Silence~5", true, c.startMs);
        EXPECT_TRUE(panel.TimerEnabled());
        EXPECT_EQ(panel.TimerInterval(), c.interval);
        EXPECT_EQ(panel.StartSeconds, 0.0f);
    }
}

// The one tick ends the silence; with Loop it starts again, a Stop ends it for good.
TEST_F(MMDisplayCoreTest, SilenceEndsOnItsTickLoopsAndStopsOnStop)
{
    panel.PlayFile("Silence~2");
    EXPECT_EQ(panel.GetPositionText(true), "0m:00s / 0m:02s");
    panel.TimerTick();
    EXPECT_EQ(trackEnds, 1);
    EXPECT_EQ(panel.GetStatus(), 0);
    EXPECT_FALSE(panel.TimerEnabled());

    panel.Loop = true;
    panel.PlayFile("Silence~2");
    panel.TimerTick();
    EXPECT_EQ(trackEnds, 1) << "a looping silence starts again";
    EXPECT_TRUE(panel.IsPlaying());
    EXPECT_EQ(panel.TimerInterval(), 2000);

    panel.Stop();
    EXPECT_EQ(trackEnds, 2);
    EXPECT_FALSE(panel.IsPlaying());
    EXPECT_FALSE(panel.TimerEnabled());
    EXPECT_EQ(panel.GetStatus(), 0);
}

// A paused silence keeps what was left of it; the pause counts for nothing.
TEST_F(MMDisplayCoreTest, PausedSilenceKeepsItsRemainingTime)
{
    panel.PlayFile("Silence~5");
    clock += 2000;
    panel.Pause();
    EXPECT_TRUE(panel.IsPaused());
    EXPECT_EQ(panel.GetStatus(), 3);
    EXPECT_FALSE(panel.TimerEnabled());
    clock += 60000;
    panel.Pause();
    EXPECT_EQ(panel.GetStatus(), 2);
    EXPECT_EQ(panel.TimerInterval(), 3000);
    clock += 2500;
    panel.Pause();
    panel.Pause();
    EXPECT_EQ(panel.TimerInterval(), 500);
    EXPECT_EQ((std::vector<int>{2, 3, 2, 3, 2}), statuses);
}

// A repeated "playing" is reported once; other repeated states each time.
TEST_F(MMDisplayCoreTest, RepeatedPlayingIsReportedOnce)
{
    panel.PlayFile("/media/song.wav");
    EXPECT_EQ((std::vector<int>{4, 2}), statuses);
    device().SetMode(TMPModes::mpPlaying);
    device().SetMode(TMPModes::mpPlaying);
    EXPECT_EQ((std::vector<int>{4, 2}), statuses);
    device().SetMode(TMPModes::mpPaused);
    device().SetMode(TMPModes::mpPaused);
    EXPECT_EQ((std::vector<int>{4, 2, 3, 3}), statuses);
    device().SetMode(TMPModes::mpPlaying);
    EXPECT_EQ((std::vector<int>{4, 2, 3, 3, 2}), statuses);
}

// A looping file plays again from its start when it ends, by position or by the player stopping;
// Stop ends it without looping and closes it.
TEST_F(MMDisplayCoreTest, LoopReplaysUntilStop)
{
    panel.Loop = true;
    panel.PlayFile("/media/clip.mp4");
    device().SetPosition(10000); // the end, seen by the position timer
    script.Calls.clear();
    panel.TimerTick();
    EXPECT_EQ((QStringList{"Seek 0", "Play"}), script.Calls);
    EXPECT_EQ(trackEnds, 0);

    script.Calls.clear();
    device().SetMode(TMPModes::mpStopped); // the player's own end
    EXPECT_EQ((QStringList{"Seek 0", "Play"}), script.Calls);
    EXPECT_EQ(trackEnds, 0);

    script.Calls.clear();
    panel.Stop();
    EXPECT_EQ((QStringList{"Stop", "Close"}), script.Calls);
    EXPECT_EQ(trackEnds, 1);
    EXPECT_EQ(panel.GetStatus(), 0);
    EXPECT_FALSE(panel.TimerEnabled());
}

// A player that loops by itself is asked to; its position passing the length then is no end to act on,
// while a Stop still ends the file. Without Loop it is asked not to loop and its end closes the file.
TEST_F(MMDisplayCoreTest, APlayerThatLoopsItselfIsLeftToIt)
{
    script.CanLoop = true;
    panel.Loop = true;
    panel.PlayFile("/media/song.wav");
    EXPECT_EQ((QStringList{"Open /media/song.wav", "Loop on", "Seek 0", "Play"}), script.Calls);
    device().SetPosition(10000);
    script.Calls.clear();
    panel.TimerTick();
    device().SetPosition(200); // round two
    panel.TimerTick();
    EXPECT_TRUE(script.Calls.isEmpty()) << script.Calls.join(", ").toStdString();
    EXPECT_EQ(trackEnds, 0);
    EXPECT_EQ(panel.GetStatus(), 2);
    panel.Stop();
    EXPECT_EQ((QStringList{"Stop", "Close"}), script.Calls);
    EXPECT_EQ(trackEnds, 1);

    panel.Loop = false;
    script.Calls.clear();
    panel.PlayFile("/media/song.wav");
    EXPECT_EQ((QStringList{"Open /media/song.wav", "Loop off", "Seek 0", "Play"}), script.Calls);
    device().SetPosition(10000);
    panel.TimerTick();
    EXPECT_EQ(trackEnds, 2);
}

// Without Loop the end closes the file and fires OnTrackEnded once.
TEST_F(MMDisplayCoreTest, TrackEndClosesOnce)
{
    panel.PlayFile("/media/song.wav");
    device().SetPosition(10000);
    panel.TimerTick();
    EXPECT_EQ(trackEnds, 1);
    EXPECT_EQ(panel.GetStatus(), 0);
    EXPECT_TRUE(device().FileName().isEmpty());
    panel.TimerTick();
    EXPECT_EQ(trackEnds, 1);
}

// A length not known yet (still loading) is no end.
TEST_F(MMDisplayCoreTest, UnknownLengthIsNoTrackEnd)
{
    script.Length = 0;
    panel.PlayFile("/media/song.wav");
    panel.TimerTick();
    EXPECT_EQ(trackEnds, 0);
    EXPECT_EQ(panel.GetStatus(), 2);
}

// A background MP3 whose position reached its length while still playing waits for the player.
TEST_F(MMDisplayCoreTest, WaitForMP3StopWaitsForThePlayer)
{
    panel.WaitForMP3Stop = true;
    panel.PlayFile("/media/song.MP3");
    device().SetPosition(10000);
    panel.TimerTick();
    EXPECT_EQ(trackEnds, 0);
    device().SetMode(TMPModes::mpStopped);
    EXPECT_EQ(trackEnds, 1);

    panel.PlayFile("/media/song.wav"); // not an MP3: ends by position
    device().SetPosition(10000);
    panel.TimerTick();
    EXPECT_EQ(trackEnds, 2);
}

// A position that stops moving for TimeOut seconds stops playback on the 16th tick (defaults).
TEST_F(MMDisplayCoreTest, SixteenthUnmovedTickStops)
{
    panel.PlayFile("/media/song.wav");
    ExpectStopAfterTicks(15);
    EXPECT_EQ(trackEnds, 1);

    // A paused player does not count, a moving one starts the count again.
    panel.PlayFile("/media/song.wav");
    script.Calls.clear();
    for (int tick = 1; tick <= 10; ++tick)
        panel.TimerTick();
    device().SetMode(TMPModes::mpPaused);
    for (int tick = 1; tick <= 20; ++tick)
        panel.TimerTick();
    device().SetMode(TMPModes::mpPlaying);
    device().SetPosition(500);
    for (int tick = 1; tick <= 15; ++tick)
        panel.TimerTick();
    EXPECT_FALSE(script.Calls.contains("Stop"));
    EXPECT_EQ(positions.last(), "0:00 / 0:10");
}

// While the player is still loading (no length yet) the position stands still for up to BusyTimeOut
// seconds before playback is stopped; once the length is known, TimeOut counts again.
TEST_F(MMDisplayCoreTest, LoadingPlayerGetsBusyTimeOut)
{
    script.Length = 0;
    panel.PlayFile("/media/clip.mp4");
    ExpectStopAfterTicks(int(panel.BusyTimeOut * 1000 / unsigned(panel.TimerInterval())));
    EXPECT_EQ(trackEnds, 1);

    // Loaded, but stuck: the usual TimeOut.
    script.Length = 10000;
    panel.PlayFile("/media/clip.mp4");
    script.Calls.clear();
    ExpectStopAfterTicks(int(panel.TimeOut * 1000 / unsigned(panel.TimerInterval())));
}

// A video's pictures may come seconds apart on a busy machine (a 4K clip whose decoder gets little of
// it): its position moving a picture every few seconds is no stuck player and plays on; one that stands
// for BusyTimeOut seconds is stopped.
TEST_F(MMDisplayCoreTest, AVideoWhosePicturesComeSecondsApartPlaysOn)
{
    script.VideoSize = QSize(4096, 2160);
    panel.PlayFile("/media/clip.mp4");
    const int ticksPerTimeOut = int(panel.TimeOut * 1000 / unsigned(panel.TimerInterval()));
    for (int picture = 1; picture <= 4; ++picture) {
        for (int tick = 1; tick <= 2 * ticksPerTimeOut; ++tick)
            panel.TimerTick();
        device().SetPosition(picture * 33);
        panel.TimerTick();
    }
    EXPECT_FALSE(script.Calls.contains("Stop"));
    EXPECT_EQ(trackEnds, 0);
    ExpectStopAfterTicks(int(panel.BusyTimeOut * 1000 / unsigned(panel.TimerInterval())));
}

// A file that cannot be opened leaves the panel closed with its error shown and reported; nothing
// is raised, whether the player refuses at once or later while loading.
TEST_F(MMDisplayCoreTest, FailedOpenShowsErrorAndRaisesNothing)
{
    script.FailingFiles << "/media/bad.avi";
    script.OpenError = "Unsupported format";
    EXPECT_NO_THROW(panel.PlayFile("/media/bad.avi"));
    EXPECT_EQ(panel.GetStatus(), 0);
    ASSERT_EQ(loadErrors.size(), 1);
    EXPECT_EQ(loadErrors[0], "Error Loading /media/bad.avi:\r\n\r\nUnsupported format");
    EXPECT_TRUE(panel.CaptionVisible());
    EXPECT_EQ(panel.CaptionText(), loadErrors[0]);
    EXPECT_FALSE(script.Calls.contains("Play"));
    EXPECT_FALSE(panel.TimerEnabled());

    panel.PlayFile("/media/late.mp4");
    EXPECT_EQ(panel.GetStatus(), 2);
    device().Fail("Your GStreamer installation is missing a plug-in.");
    EXPECT_EQ(panel.GetStatus(), 0);
    ASSERT_EQ(loadErrors.size(), 2);
    EXPECT_EQ(loadErrors[1],
              "Error Loading /media/late.mp4:\r\n\r\nYour GStreamer installation is missing a plug-in.");
    EXPECT_TRUE(device().FileName().isEmpty());
    EXPECT_FALSE(panel.TimerEnabled());
    EXPECT_EQ(trackEnds, 0);
}

// File names of 60 characters or more are shown smaller; videos hide the name, audio shows it.
TEST_F(MMDisplayCoreTest, CaptionSizeFollowsNameLength)
{
    const QString shortName = "/media/" + QString(59, 'a') + ".wav";
    const QString longName = "/media/" + QString(56, 'b') + ".wav";
    panel.PlayFile(shortName);
    EXPECT_EQ(panel.CaptionFontSize(), 11) << "63 characters with the extension";
    panel.PlayFile("/media/" + QString(55, 'c') + ".wav");
    EXPECT_EQ(panel.CaptionFontSize(), 14);
    panel.PlayFile(longName);
    EXPECT_EQ(panel.CaptionFontSize(), 11);
    panel.TimerTick();
    EXPECT_EQ(panel.CaptionText(), QString(56, 'b') + ".wav\r\n(0m:00s / 0m:10s)");

    script.VideoSize = {320, 240};
    panel.PlayFile("/media/clip.mp4");
    panel.TimerTick();
    EXPECT_FALSE(panel.CaptionVisible());
}

// The video's place: 640x480 fitted to a low panel; zoom percent; centring.
TEST_F(MMDisplayCoreTest, VideoLayout)
{
    struct Case
    {
        QSize panel;
        bool shrink, stretch, center;
        int zoom;
        QRect rect;
        int resultZoom;
    };
    const Case cases[] = {
        {{802, 242}, true, false, false, 100, {1, 1, 320, 240}, 50},
        {{2000, 1000}, false, false, false, 50, {1, 1, 320, 240}, 50},
        {{2000, 1000}, false, false, true, 50, {839, 379, 320, 240}, 50},
        {{322, 1000}, true, false, false, 100, {1, 1, 320, 240}, 50},
        {{322, 1000}, false, true, false, 100, {1, 1, 640, 480}, 100},
        {{1282, 1000}, false, true, false, 100, {1, 1, 1280, 960}, 200},
        {{402, 202}, false, false, false, 100, {1, 1, 640, 480}, 100},
    };
    script.VideoSize = {640, 480};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.panel.width());
        TMMDisplayCore p;
        p.SetPanelSize(c.panel);
        p.SetShrinkToFit(c.shrink);
        p.SetStretchToFit(c.stretch);
        p.SetCenter(c.center);
        p.DefaultZoom = c.zoom;
        int reported = -1;
        p.OnZoomChanged = [&](int zoom) { reported = zoom; };
        p.PlayFile("/media/clip.mp4");
        EXPECT_EQ(p.VideoWidth, 640);
        EXPECT_EQ(p.VideoRect(), c.rect);
        EXPECT_EQ(p.Zoom, c.resultZoom);
        EXPECT_EQ(reported, c.resultZoom);
    }
}

// A clip of one or two pixels is a picture like any other: stretched to the panel, it shows.
TEST_F(MMDisplayCoreTest, ATinyClipIsLaidOutAndShown)
{
    const struct
    {
        QSize video;
        QRect rect;
    } cases[] = {{{1, 1}, {1, 1, 400, 400}}, {{2, 2}, {1, 1, 400, 400}}, {{2, 1}, {1, 1, 800, 400}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.video.width());
        script.VideoSize = c.video;
        TMMDisplayCore p;
        p.SetPanelSize({802, 402});
        p.SetStretchToFit(true);
        p.PlayFile("/media/tiny.mp4");
        EXPECT_EQ(p.VideoRect(), c.rect);
    }
}

// SetZoom lays out again; a size that arrives late (while loading) lays out then.
TEST_F(MMDisplayCoreTest, ZoomAndLateVideoSize)
{
    panel.SetPanelSize({2000, 1000});
    panel.PlayFile("/media/clip.mp4");
    EXPECT_TRUE(panel.VideoRect().isEmpty());
    script.VideoSize = {640, 480};
    device().OnVideoSizeChanged();
    EXPECT_EQ(panel.VideoRect(), QRect(1, 1, 640, 480));
    panel.SetZoom(50);
    EXPECT_EQ(panel.VideoRect(), QRect(1, 1, 320, 240));
    EXPECT_EQ(zooms.back(), 50);
    panel.SetZoom(200);
    EXPECT_EQ(panel.VideoRect(), QRect(1, 1, 1280, 960));
}

// Rewind jumps back a fourteenth of the length, forward a sixteenth; a paused player stays paused.
TEST_F(MMDisplayCoreTest, RewindAndFastForwardJumps)
{
    script.Length = 112000;
    panel.PlayFile("/media/song.wav");
    device().SetPosition(50000);
    panel.TimerTick();
    script.Calls.clear();
    panel.FastForward();
    EXPECT_EQ((QStringList{"Seek 57000", "Play"}), script.Calls);
    panel.TimerTick();
    script.Calls.clear();
    panel.Pause();
    panel.Rewind();
    EXPECT_EQ((QStringList{"Pause", "Seek 49000"}), script.Calls);
    EXPECT_EQ(panel.GetStatus(), 3);
    script.Calls.clear();
    panel.Play(); // a paused file resumes
    EXPECT_EQ((QStringList{"Resume"}), script.Calls);
}

// A start position plays from there; a start of 0 uses StartSeconds once.
TEST_F(MMDisplayCoreTest, StartPositions)
{
    panel.PlayEx("/media/song.wav", true, 3000);
    EXPECT_EQ((QStringList{"Open /media/song.wav", "Seek 0", "Seek 3000", "Play"}), script.Calls);
    panel.Close();
    script.Calls.clear();
    panel.StartSeconds = 2.5f;
    panel.PlayFile("/media/song.wav");
    EXPECT_EQ((QStringList{"Open /media/song.wav", "Seek 0", "Seek 2500", "Play"}), script.Calls);
    EXPECT_EQ(panel.StartSeconds, 0.0f);
}

TEST(MMDisplayTextsTest, FormatHMSAndSeconds)
{
    struct Case
    {
        int h, m, s;
        const char *withUnits;
        const char *plain;
    };
    const Case cases[] = {
        {0, 0, 0, "0m:00s", "0:00"},
        {0, 5, 7, "5m:07s", "5:07"},
        {1, 5, 7, "1h:05m:07s", "1:05:07"},
        {2, 30, 0, "2h:30m:00s", "2:30:00"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FormatHMS(PackHMS(c.h, c.m, c.s), true), c.withUnits);
        EXPECT_EQ(FormatHMS(PackHMS(c.h, c.m, c.s), false), c.plain);
    }
    EXPECT_EQ(FormatSeconds(75, true), "1m:15s");
    EXPECT_EQ(FormatSeconds(4 * 3600, false), "240:00");
    EXPECT_EQ(FormatSeconds(300 * 60 + 1, false), "300:01") << "minutes are not cut to a byte";
}

TEST(MMDisplayTextsTest, AudioTypeTests)
{
    EXPECT_TRUE(IsMP3File("/a/b.mp3"));
    EXPECT_TRUE(IsWMAFile("b.WMA"));
    EXPECT_TRUE(IsWAVFile("b.Wav"));
    EXPECT_TRUE(IsMP3OrWMAFile("b.wma"));
    EXPECT_FALSE(IsMP3OrWMAFile("b.wav"));
    EXPECT_FALSE(IsMP3File("mp3"));
    EXPECT_FALSE(IsMP3File("/a.mp3/b"));
}

// After a video ends its name, size and length stay over the panel; not with DisplayVideoText off.
TEST_F(MMDisplayCoreTest, EndedVideoShowsItsFacts)
{
    script.VideoSize = {320, 240};
    panel.PlayFile("/media/clip.mp4");
    device().SetPosition(10000);
    panel.TimerTick();
    EXPECT_TRUE(panel.CaptionVisible());
    EXPECT_EQ(panel.CaptionText(), "clip.mp4\r\n320 x 240\r\n0m:10s");
    EXPECT_EQ(panel.CaptionFontSize(), 14);

    panel.DisplayVideoText = false;
    panel.PlayFile("/media/clip.mp4");
    panel.TimerTick();
    device().SetPosition(10000);
    panel.TimerTick();
    EXPECT_FALSE(panel.CaptionVisible());
}

// Debug lines carry the whole seconds since the first line and the routine's name.
TEST_F(MMDisplayCoreTest, DebugLines)
{
    QStringList lines;
    panel.OnDebugInfo = [&](const QString &line) { lines << line; };
    panel.PlayFile("Silence~2");
    clock += 2500;
    panel.Stop();
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "0 [_Play] Opening Silence~2");
    EXPECT_EQ(lines[1], "2 [Stop] Start");
    EXPECT_TRUE(lines.contains("2 [DoTrackEnd] Call Close"));
    EXPECT_EQ(lines.last(), "2 [Stop] End");
}

// Two player messages that say little are replaced by plainer texts; others stand as they are.
TEST_F(MMDisplayCoreTest, LoadErrorTexts)
{
    struct Case
    {
        const char *message;
        const char *shown;
    };
    const Case cases[] = {
        {"There is a problem initializing MCI.", "This does not appear to be a valid AVI file"},
        {"Cannot determine the device type from the given filename extension.",
         "Windows is unable to locate a driver for this file type"},
        {"Resource not found.", "Resource not found."},
    };
    script.FailingFiles << "/media/clip.avi";
    for (const Case &c : cases) {
        script.OpenError = c.message;
        loadErrors.clear();
        panel.PlayFile("/media/clip.avi");
        ASSERT_EQ(loadErrors.size(), 1);
        EXPECT_EQ(loadErrors[0], QString("Error Loading /media/clip.avi:\r\n\r\n") + c.shown);
    }
}

// A clip whose picture is larger than the players decode in bounded memory (its header says 15360 x
// 8640) is refused with its reason before the player opens it; a clip of a usual size plays.
TEST_F(MMDisplayCoreTest, AClipTooLargeToDecodeIsRefusedBeforeItPlays)
{
    QTemporaryDir dir;
    const QString usual = dir.filePath("usual.avi");
    ASSERT_TRUE(MakeColourClip(usual, {Qt::blue}));
    QByteArray clip = readAll(usual);
    // The stream's picture size in its format chunk (a bitmap header: size, width, height).
    const qsizetype strf = clip.indexOf("strf");
    ASSERT_GT(strf, 0);
    const auto put = [&clip](qsizetype at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            clip[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    put(strf + 12, 15360);
    put(strf + 16, 8640);
    const QString huge = dir.filePath("huge.avi");
    writeAll(huge, clip);

    panel.PlayFile(huge);
    ASSERT_TRUE(WaitFor([&] { return !loadErrors.isEmpty(); }, 120000));
    EXPECT_TRUE(script.Calls.filter("Open").isEmpty()) << script.Calls.join(", ").toStdString();
    ASSERT_EQ(loadErrors.size(), 1);
    EXPECT_TRUE(loadErrors.first().contains("This video cannot be played"))
        << loadErrors.first().toStdString();
    EXPECT_TRUE(loadErrors.first().contains("15360 x 8640")) << loadErrors.first().toStdString();
    EXPECT_FALSE(panel.IsPlaying());

    panel.PlayFile(usual);
    ASSERT_TRUE(WaitFor([&] { return !script.Calls.filter("Open").isEmpty(); }, 120000));
    EXPECT_EQ(script.Calls.filter("Open").size(), 1);
    EXPECT_EQ(loadErrors.size(), 1);
}

// A clip whose header says 320 x 240 and whose stream grows past cinema 4K after a second is refused
// with the size of its first frame over the bound, before the player opens it (the player would fill
// gigabytes with its frames); a clip whose every frame is at the bound is opened and played.
TEST_F(MMDisplayCoreTest, AClipGrowingPastThePlayersBoundIsRefusedByItsFirstFrameOverIt)
{
    QTemporaryDir dir;
    const QString grows = dir.filePath("grows.mp4");
    ASSERT_TRUE(MakeSizedClip(grows, {{{320, 240}, 25}, {{4112, 2160}, 2}}));
    const QString atBound = dir.filePath("at-bound.mp4");
    ASSERT_TRUE(MakeSizedClip(atBound, {{{320, 240}, 25}, {{4096, 2160}, 2}}));

    panel.PlayFile(grows);
    ASSERT_TRUE(WaitFor([&] { return !loadErrors.isEmpty(); }, 120000));
    EXPECT_TRUE(script.Calls.filter("Open").isEmpty()) << script.Calls.join(", ").toStdString();
    ASSERT_EQ(loadErrors.size(), 1);
    EXPECT_TRUE(loadErrors.first().contains("This video cannot be played: the video picture (4112 x 2160) is "
                                            "larger than the 8.8 megapixels the player shows."))
        << loadErrors.first().toStdString();
    EXPECT_FALSE(panel.IsPlaying());

    panel.PlayFile(atBound);
    ASSERT_TRUE(WaitFor([&] { return script.Calls.contains("Play"); }, 120000));
    EXPECT_EQ(script.Calls.filter("Open").size(), 1);
    EXPECT_EQ(loadErrors.size(), 1);
    EXPECT_TRUE(script.Calls.contains("Play")) << script.Calls.join(", ").toStdString();
}

// A clip is read on a worker ahead of its player, never on the window's thread: PlayFile returns before
// anything of the clip is decided and the window's event loop brings the verdict. A clip that grows past
// the bound, at once or after seconds of usual frames, stops with its size; a clip within it plays.
TEST_F(MMDisplayCoreTest, AClipIsCheckedOffTheWindowsThreadWhileItOpens)
{
    QTemporaryDir dir;
    struct TCase
    {
        const char *Name;
        QList<TClipPart> Parts;
        const char *Refusal; // null: it plays
    };
    const TCase cases[] = {
        {"grows-at-once.mp4",
         {{{320, 240}, 2}, {{4112, 2160}, 2}},
         "the video picture (4112 x 2160) is larger"},
        {"grows-late.mp4",
         {{{320, 240}, 250}, {{4112, 2160}, 2}},
         "the video picture (4112 x 2160) is larger"},
        // A kind of clip the players take beside the usual ones.
        {"grows-at-once.3gp",
         {{{320, 240}, 2}, {{4112, 2160}, 2}},
         "the video picture (4112 x 2160) is larger"},
        {"stays.mp4", {{{320, 240}, 250}}, nullptr},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString clip = dir.filePath(c.Name);
        ASSERT_TRUE(MakeSizedClip(clip, c.Parts));
        script.Calls.clear();
        loadErrors.clear();
        panel.PlayFile(clip);
        EXPECT_TRUE(loadErrors.isEmpty()) << loadErrors.join(", ").toStdString();
        EXPECT_TRUE(script.Calls.filter("Open").isEmpty()) << script.Calls.join(", ").toStdString();
        if (c.Refusal) {
            ASSERT_TRUE(WaitFor([&] { return !loadErrors.isEmpty(); }, 120000));
            EXPECT_TRUE(loadErrors.first().contains(c.Refusal)) << loadErrors.first().toStdString();
            EXPECT_FALSE(panel.IsPlaying());
            EXPECT_EQ(panel.GetStatus(), 0);
            EXPECT_TRUE(!script.Last || script.Last->FileName().isEmpty());
            continue;
        }
        ASSERT_TRUE(WaitFor([&] { return script.Calls.contains("Play") || !loadErrors.isEmpty(); }, 120000));
        EXPECT_TRUE(loadErrors.isEmpty()) << loadErrors.join(", ").toStdString();
        EXPECT_EQ(script.Calls.filter("Open").size(), 1) << script.Calls.join(", ").toStdString();
        // The rest of the clip is checked while it plays.
        RunFor(300);
        EXPECT_TRUE(loadErrors.isEmpty()) << loadErrors.join(", ").toStdString();
        EXPECT_EQ(panel.GetStatus(), 2);
    }
}

// A clip or a sound file opens only once the player's media backend has started, which the window
// does not wait for: PlayFile returns with the file pending, and it plays once the backend is there.
TEST_F(MMDisplayCoreTest, AFileWaitsForTheMediaBackendWithoutHoldingTheWindow)
{
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(MakeSizedClip(clip, {{{320, 240}, 25}}));
    const QString sound = dir.filePath(QStringLiteral("song.mp3"));
    for (const QString &file : {clip, sound}) {
        SCOPED_TRACE(file.toStdString());
        panel.Close();
        script.Calls.clear();
        script.BackendReady = false;
        panel.PlayFile(file);
        // A clip's check ends in a moment; the file still waits for the backend.
        RunFor(1500);
        EXPECT_TRUE(loadErrors.isEmpty()) << loadErrors.join(", ").toStdString();
        EXPECT_TRUE(script.Calls.filter("Open").isEmpty()) << script.Calls.join(", ").toStdString();
        script.BackendReady = true;
        ASSERT_TRUE(WaitFor([&] { return script.Calls.contains("Play") || !loadErrors.isEmpty(); }, 60000));
        EXPECT_TRUE(loadErrors.isEmpty()) << loadErrors.join(", ").toStdString();
        EXPECT_EQ(script.Calls.filter("Open").size(), 1) << script.Calls.join(", ").toStdString();
        EXPECT_EQ(panel.GetStatus(), 2);
    }
}

// A seek past what the size check has read waits for it: the player holds (still playing for the user)
// and seeks there and plays on once the clip is checked that far. The clip is three minutes of VP9,
// whose frames are decoded to know their sizes: its check takes seconds, the seek a moment.
TEST_F(MMDisplayCoreTest, ASeekPastTheCheckedPartWaitsForTheCheck)
{
    QTemporaryDir dir;
    const QString segment = dir.filePath("ten.mp4");
    QString out;
    ASSERT_EQ(
        runTool("ffmpeg",
                {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=s=640x360:r=25", "-t", "10", "-c:v",
                 "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-threads", "2", segment},
                out, 120000),
        0)
        << out.toStdString();
    QByteArray list;
    for (int i = 0; i < 18; ++i)
        list += "file 'ten.mp4'\n";
    writeAll(dir.filePath("list.txt"), list);
    const QString clip = dir.filePath("three-minutes.mp4");
    ASSERT_EQ(runTool("ffmpeg",
                      {"-v", "error", "-y", "-f", "concat", "-safe", "0", "-i", dir.filePath("list.txt"),
                       "-c", "copy", clip},
                      out, 120000),
              0)
        << out.toStdString();
    script.Length = 180000;

    panel.PlayFile(clip);
    ASSERT_TRUE(WaitFor([&] { return script.Calls.contains("Play") || !loadErrors.isEmpty(); }, 120000));
    ASSERT_TRUE(loadErrors.isEmpty()) << loadErrors.join(", ").toStdString();
    script.Calls.clear();
    panel.SetPosition(170000);
    EXPECT_FALSE(script.Calls.contains("Seek 170000")) << script.Calls.join(", ").toStdString();
    EXPECT_TRUE(script.Calls.contains("Pause")) << script.Calls.join(", ").toStdString();
    EXPECT_EQ(panel.GetStatus(), 2);
    ASSERT_TRUE(WaitFor([&] { return script.Calls.contains("Seek 170000"); }, 300000));
    const qsizetype seek = script.Calls.indexOf("Seek 170000");
    EXPECT_EQ(script.Calls.mid(seek, 2), (QStringList{"Seek 170000", "Play"}));
    EXPECT_TRUE(loadErrors.isEmpty()) << loadErrors.join(", ").toStdString();
}
