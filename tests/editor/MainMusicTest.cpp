// The background music of the main window: the track at a frame, playing through the background
// player, the music field's text, dropping missing music files and narration.
#include "SessionTestSupport.h"

#include "../output/FakeMediaDevice.h"
#include "editor/MainMusic.h"
#include "output/MMDisplayCore.h"

#include <QFontMetrics>
#include <QGuiApplication>

namespace vtl::test {
namespace {

// Gives each test a fresh session with plain timing and an empty log. Tests read the log to see
// which way the music code went.
class MainMusicTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        session = MakeSession({QStringLiteral("/DEBUG")});
        TVtlProject &p = session->Project();
        // With 10 s for each frame and no transitions or fades, frame n starts at n times 10 s, so
        // frame 7 starts at 70 s. The tests below count on this simple sum.
        p.DefaultDelay = 10;
        p.Transitions.clear();
        p.SlideshowFadeInOut = 0;
        p.FadeInOutDuration = 0;
        p.MusicPlayback = TMusicPlaybackMode::PlayOnce;
        p.UseVideoSoundTrack = false;
        // The log must start empty, or a search in Log() could find a line left by an earlier
        // test.
        QFile::remove(LogFile());
    }
    void TearDown() override
    {
        // The session goes first, so it can't write to the log after the file has been removed or
        // use anything the base class takes down.
        session.reset();
        QFile::remove(LogFile());
        SessionTest::TearDown();
    }
    static QString LogFile() { return GetLogFileName(AppSettings().LoggingSettings, 5); }
    // Reads the whole file at each call, so a line stays findable until the test removes the file
    // itself.
    QString Log() const { return QString::fromUtf8(readAll(LogFile())); }

    // Appends to the frames already there. Tests that set frames more than once reset the lists
    // first, or the frame numbers would shift.
    void SetFrames(const QStringList &frames)
    {
        for (const QString &frame : frames)
            session->Files().AppendFrame(frame);
        session->Files().SetSlideshowTimesHaveChanged();
    }
    // n images named so that test mode reads 10 s from each.
    static QStringList TenSecondImages(int n)
    {
        QStringList frames;
        // For n = 2 this gives /shows/pic0_10.jpg and /shows/pic1_10.jpg. The index keeps the
        // names distinct, and the digits before the extension are the seconds.
        for (int i = 0; i < n; ++i)
            frames << QStringLiteral("/shows/pic%1_10.jpg").arg(i);
        return frames;
    }

    std::unique_ptr<TMainSession> session;
};

// ---- The track at a frame ----

TEST_F(MainMusicTest, TrackAtAFrameInTestMode)
{
    struct Case
    {
        const char *Name;
        QStringList Music;
        // Cast to TMusicPlaybackMode below. By the rows, 0 plays the list once, 1 loops it and 2
        // stretches, which doesn't start the list again.
        int Playback;
        // Seconds of fade-in. A value above 0 also turns SlideshowFadeInOut on, so a row needs
        // just this one number.
        int FadeIn;
        bool Soundtrack;
        QStringList Frames;
        int Frame;
        // -1 stands for no music at this frame, and the offset is then 0.
        int Track;
        double Offset;
    };
    // The lengths are in the names, 60 s and 40 s, 100 s in all. Frame 7 starts at 70 s and so
    // lies 10 s into the second track. Frame 10 starts at 100 s, exactly the end: no track when
    // played once, the first track from 0 when looped.
    const QStringList twoTracks{"/music/first60.mp3", "/music/second40.mp3"};
    // The video is frame 2. When it plays its own sound, frame 3 begins the second track; when it
    // doesn't, the music runs on and frame 3 is 30 s into the first track.
    const QStringList mixed{"/shows/a10.jpg", "/shows/b10.jpg", "/shows/clip10.mp4", "/shows/c10.jpg"};
    // The fade-in row gives 11 because the 1 s of fade comes on top of the 10 s of frame 0. In the
    // last row the names hold no length, so looping can never reach the frame's time and has to
    // end with no track.
    const Case cases[] = {
        {"first frame", twoTracks, 0, 0, false, TenSecondImages(12), 0, 0, 0},
        {"inside the first track", twoTracks, 0, 0, false, TenSecondImages(12), 5, 0, 50},
        {"second track from its start", twoTracks, 0, 0, false, TenSecondImages(12), 6, 1, 0},
        {"frame 7 in the second track", twoTracks, 0, 0, false, TenSecondImages(12), 7, 1, 10},
        {"exactly at the end of the music", twoTracks, 0, 0, false, TenSecondImages(12), 10, -1, 0},
        {"after the end of the music", twoTracks, 0, 0, false, TenSecondImages(12), 11, -1, 0},
        {"looped to the first track", twoTracks, 1, 0, false, TenSecondImages(12), 10, 0, 0},
        {"looped, 10 s in", twoTracks, 1, 0, false, TenSecondImages(12), 11, 0, 10},
        {"stretching does not loop", twoTracks, 2, 0, false, TenSecondImages(12), 10, -1, 0},
        {"fade-in counts before frame 1", twoTracks, 0, 1, false, TenSecondImages(3), 1, 0, 11},
        {"after a video the next track", twoTracks, 0, 0, true, mixed, 3, 1, 0},
        {"a video plays its own sound", twoTracks, 0, 0, true, mixed, 2, -1, 0},
        {"soundtrack unused without the setting", twoTracks, 0, 0, false, mixed, 3, 0, 30},
        {"no music", {}, 0, 0, false, TenSecondImages(3), 2, -1, 0},
        {"tracks without length while looping",
         {"/music/bad.mp3", "/music/worse.mp3"},
         1,
         0,
         false,
         TenSecondImages(4),
         3,
         -1,
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // All rows share one session, so the frames of the row before must go first. The project
        // values are set again for each row for the same reason.
        session->Files().ResetFileListsAndCaches(QStringLiteral("Test"));
        TVtlProject &p = session->Project();
        p.DefaultDelay = 10;
        p.Transitions.clear();
        p.MusicPlayback = static_cast<TMusicPlaybackMode>(c.Playback);
        p.SlideshowFadeInOut = c.FadeIn > 0 ? 1 : 0;
        p.FadeInOutDuration = c.FadeIn;
        p.UseVideoSoundTrack = c.Soundtrack;
        SetFrames(c.Frames);
        session->MusicList() = c.Music;
        // The true asks for test mode, in which the times come from the file names. The next test
        // passes false.
        const TMusicPosition at = session->Music().GetMusicTrackAtPosition(c.Frame, true);
        EXPECT_EQ(at.TrackIndex, c.Track);
        EXPECT_DOUBLE_EQ(at.Offset, c.Offset);
    }
    // Written for the row with frame 7, track 1 at 10 s. The log isn't cleared between rows, so it
    // can be searched after the loop.
    EXPECT_TRUE(Log().contains("[GetMusicTrackAtPosition] Result: 1,10: ")) << Log().toStdString();
}

TEST_F(MainMusicTest, TrackAtAFrameFromTheRealTimesAndLengths)
{
    // Silence entries have their length in the name; frames take the project's 10 s.
    SetFrames({"/shows/a.jpg", "/shows/b.jpg", "/shows/c.jpg", "/shows/d.jpg", "/shows/e.jpg"});
    session->MusicList() = {"Silence~25", "Silence~40"};
    // Frame 3 starts at 30 s. The first silence ends at 25 s, which leaves 5 s into the second.
    const TMusicPosition at = session->Music().GetMusicTrackAtPosition(3, false);
    EXPECT_EQ(at.TrackIndex, 1);
    EXPECT_DOUBLE_EQ(at.Offset, 5);
}

// ---- Playing through the background player ----

class MainMusicPlayTest : public MainMusicTest
{
protected:
    // Declared before the factory and so destroyed after it, as the factory's function reads it.
    // The base class has released the session in TearDown by then.
    TFakeMediaDevice::TScript script;
    // Each device the player asks for is a new fake working from the same script, so Calls gathers
    // what was done and a test can still read it after a device is closed.
    TScopedMediaDeviceFactory factory{[this] { return std::make_unique<TFakeMediaDevice>(script); }};
};

// Follows one list through its life: a start in the middle, the end of the last track without
// looping, and a new round once looping is on.
TEST_F(MainMusicPlayTest, PlaysFromTheCurrentFrameAndGoesOnToTheNextTrack)
{
    SetFrames(TenSecondImages(12));
    // Gives every frame 10 s, so frame 7 starts at 70 s: past the 60 s of the first silence and 10
    // s into the second.
    for (int i = 0; i < 12; ++i)
        session->FrameRecords().SetDisplayTime(session->GetFrameFilename(i), 10);
    session->MusicList() = {"Silence~60", "Silence~40"};
    session->SelectFrame(7);
    TMainMusic &music = session->Music();
    music.PlayBGMusic(TMusicStart::AtCurrentFrame);
    TMMDisplayCore &player = music.MMBackground();
    EXPECT_EQ(music.MusicTrack(), 1);
    EXPECT_EQ(player.FileName, "Silence~40");
    // The interval is in milliseconds: 40 s less 10 s is 30 s, or 30000.
    EXPECT_EQ(player.TimerInterval(), 30000); // 10 s of its 40 s have passed
    EXPECT_FALSE(player.Loop);

    // The silence ends: no further track without looping.
    player.TimerTick();
    // The index has moved one past the last of the two tracks, which is how the end of the list
    // shows when nothing loops.
    EXPECT_EQ(music.MusicTrack(), 2);
    EXPECT_TRUE(Log().contains("[MMBackgroundTrackEnded] Play next track"));
    EXPECT_TRUE(Log().contains("[PlayBGMusic] Looping disabled"));
    EXPECT_EQ(player.GetStatus(), 0);

    // With looping the list starts again.
    session->Project().MusicPlayback = TMusicPlaybackMode::Loop;
    // Goes on from index 2, past the end. Only the Loop mode set just before turns that into track
    // 0.
    music.PlayBGMusic(TMusicStart::NextTrack);
    EXPECT_EQ(music.MusicTrack(), 0);
    EXPECT_EQ(player.FileName, "Silence~60");
    EXPECT_TRUE(Log().contains("[PlayBGMusic] Have looped"));
}

// Each row has its own reason for not playing. The log line tells which reason was taken, and the
// list of calls proves that no file was opened.
TEST_F(MainMusicPlayTest, WhenNothingIsPlayed)
{
    struct Case
    {
        const char *Name;
        QStringList Music;
        bool Soundtrack;
        bool Narration;
        const char *Logged;
    };
    const Case cases[] = {
        {"empty list", {}, false, false, "Nothing to play"},
        {"the video's own sound", {"/music/a.mp3"}, true, false, "Using Video Soundtrack"},
        {"narration being recorded", {"/music/a.mp3"}, false, true, "Recording Narration"},
    };
    SetFrames({"/shows/a.jpg", "/shows/clip.mp4"});
    // The current frame is the video, which the soundtrack row needs: the music gives way to the
    // sound of the frame being shown.
    session->SelectFrame(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // The log and the calls are cleared for each row, since a line from an earlier row could
        // otherwise satisfy the check.
        QFile::remove(LogFile());
        script.Calls.clear();
        session->MusicList() = c.Music;
        session->Project().UseVideoSoundTrack = c.Soundtrack;
        session->State().FRecordNarration = c.Narration;
        session->Music().PlayBGMusic(TMusicStart::FirstTrack);
        EXPECT_TRUE(Log().contains(QStringLiteral("[PlayBGMusic] ") + c.Logged)) << Log().toStdString();
        EXPECT_TRUE(script.Calls.filter("Open").isEmpty());
    }
}

// Silent music (a screen saver with its music off) counts its tracks and logs each start with the
// track, and opens nothing.
TEST_F(MainMusicPlayTest, SilentMusicCountsAndLogsItsTrackAndPlaysNothing)
{
    SetFrames(TenSecondImages(2));
    session->MusicList() = {"Silence~60", "Silence~40"};
    TMainMusic &music = session->Music();
    // Must come before the start, because it decides whether PlayBGMusic loads the track or merely
    // counts it.
    music.SetSilent(true);
    music.PlayBGMusic(TMusicStart::FirstTrack);
    EXPECT_EQ(music.MusicTrack(), 0);
    music.PlayBGMusic(TMusicStart::NextTrack);
    EXPECT_EQ(music.MusicTrack(), 1);
    EXPECT_TRUE(Log().contains("[PlayBGMusic] Start, Track=0")) << Log().toStdString();
    EXPECT_TRUE(Log().contains("[PlayBGMusic] Start, Track=1")) << Log().toStdString();
    EXPECT_FALSE(Log().contains("Playing track")) << Log().toStdString();
    EXPECT_TRUE(script.Calls.filter("Open").isEmpty());

    // Once silence is off, the next start loads the track into the player, so the setting isn't
    // final.
    music.SetSilent(false);
    music.PlayBGMusic(TMusicStart::FirstTrack);
    EXPECT_EQ(music.MMBackground().FileName, "Silence~60");
}

TEST_F(MainMusicPlayTest, ASingleLoopingTrackLoopsInThePlayer)
{
    session->MusicList() = {"/music/only.mp3"};
    session->Project().MusicPlayback = TMusicPlaybackMode::Loop;
    session->Music().PlayBGMusic(TMusicStart::FirstTrack);
    EXPECT_TRUE(session->Music().MMBackground().Loop);
    // The full list is compared, so the order counts: the file is opened, set to its start and
    // then played, with nothing in between.
    EXPECT_EQ(script.Calls, QStringList({"Open /music/only.mp3", "Seek 0", "Play"}));
    session->Music().StopBackgroundMusic();
    EXPECT_EQ(script.Calls.last(), "Close");
    EXPECT_TRUE(Log().contains("[PlayBGMusic] MMBackground.close"));
}

// The first track fails to load, and the music has to go on with the second by itself.
TEST_F(MainMusicPlayTest, ABadTrackIsLoggedAndSkipped)
{
    script.FailingFiles << "/music/bad.mp3";
    session->MusicList() = {"/music/bad.mp3", "/music/good.mp3"};
    TMainMusic &music = session->Music();
    music.PlayBGMusic(TMusicStart::FirstTrack);
    // The step to the next track waits in the event queue and is not taken inside PlayBGMusic, so
    // it needs this call to happen.
    QCoreApplication::processEvents();
    EXPECT_EQ(music.MusicTrack(), 1);
    EXPECT_EQ(script.Calls.filter("Open"), QStringList({"Open /music/bad.mp3", "Open /music/good.mp3"}));
    EXPECT_EQ(script.Calls.last(), "Play");
    EXPECT_TRUE(Log().contains("[PlayBGMusic] Error: Error Loading /music/bad.mp3")) << Log().toStdString();
}

// With looping on, a list without a single playable track could go round forever. The music has to
// stop after trying each track once.
TEST_F(MainMusicPlayTest, ALoopingListOfBadTracksGivesUp)
{
    script.FailingFiles << "/music/bad1.mp3"
                        << "/music/bad2.mp3";
    session->MusicList() = {"/music/bad1.mp3", "/music/bad2.mp3"};
    session->Project().MusicPlayback = TMusicPlaybackMode::Loop;
    session->Music().PlayBGMusic(TMusicStart::FirstTrack);
    // Ten rounds are far more than two tracks need, so any further attempt would show up as a
    // third Open.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(script.Calls.filter("Open").size(), 2);
}

// Stops the music while the step to the next track is still waiting in the event queue. When the
// events run, that step must not open the second file.
TEST_F(MainMusicPlayTest, StoppedMusicIsNotRestartedByASkippedTrack)
{
    script.FailingFiles << "/music/bad.mp3";
    session->MusicList() = {"/music/bad.mp3", "/music/good.mp3"};
    session->Music().PlayBGMusic(TMusicStart::FirstTrack);
    session->Music().StopBackgroundMusic();
    QCoreApplication::processEvents();
    EXPECT_EQ(script.Calls.filter("Open"), QStringList({"Open /music/bad.mp3"}));
}

// ---- The music field ----

TEST_F(MainMusicTest, MusicFieldTexts)
{
    const QFontMetrics metrics(QGuiApplication::font());
    struct Case
    {
        const char *Name;
        QStringList Music;
        QStringList Frames;
        bool Soundtrack;
        // Seconds, shown as minutes and seconds: 65 becomes 1:05 and 125 becomes 2:05. With 0 the
        // length is unknown and left out.
        int Length;
        QString Text;
    };
    const QStringList images{"/shows/a.jpg", "/shows/b.jpg"};
    const QStringList mixed{"/shows/a.jpg", "/shows/clip.mp4"};
    // The soundtrack is named only if it is switched on and there is a video. With videos alone
    // the music track isn't mentioned, as no frame is left for it; with images alone the
    // soundtrack isn't.
    const Case cases[] = {
        {"no music", {}, images, false, 0, "None"},
        {"one track", {"/music/song.mp3"}, images, false, 0, "song.mp3"},
        {"one track with its length", {"/music/song.mp3"}, images, false, 65, "song.mp3 (1:05)"},
        {"several tracks", {"/m/a.mp3", "/m/b.mp3", "Silence~5"}, images, false, 0, "3 Tracks"},
        {"narration", {"<narration>"}, images, false, 125, "Narration (2:05)"},
        {"soundtrack alone", {}, mixed, true, 0, "Video Soundtrack"},
        {"soundtrack and a track", {"/m/a.mp3"}, mixed, true, 30, "Video Soundtrack + 1 Music Track"},
        {"soundtrack and tracks",
         {"/m/a.mp3", "/m/b.mp3"},
         mixed,
         true,
         0,
         "Video Soundtrack + 2 Music Tracks"},
        {"videos only", {"/m/a.mp3"}, {"/shows/clip.mp4"}, true, 0, "Video Soundtrack"},
        {"soundtrack set without videos", {"/m/a.mp3"}, images, true, 0, "a.mp3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        session->Files().ResetFileListsAndCaches(QStringLiteral("Test"));
        SetFrames(c.Frames);
        // Has to follow SetFrames and come before the text is read, as the text depends on whether
        // there are videos among the frames.
        session->Details().UpdateSlideshowDetails();
        session->MusicList() = c.Music;
        // The path of the narration is known only from the session, so the table holds a
        // placeholder that is exchanged here.
        session->MusicList().replaceInStrings("<narration>", session->Music().GetNarrationFilename(false));
        session->Project().UseVideoSoundTrack = c.Soundtrack;
        session->Project().BackgroundMusicLength = c.Length;
        // The width of 1000 leaves room for each of these texts, so nothing is shortened; the next
        // test covers that.
        EXPECT_EQ(session->Music().GetBGMusicDisplayText(metrics, 1000), c.Text);
    }
}

TEST_F(MainMusicTest, ALongFileNameIsShortenedToTheField)
{
    const QFontMetrics metrics(QGuiApplication::font());
    const QString name = QStringLiteral("A very long name of a piece of music for the slideshow.mp3");
    session->MusicList() = {QStringLiteral("/music/") + name};
    // Half the width of the name can't hold it, whatever font the machine uses, so the text must
    // be shortened.
    const int width = metrics.horizontalAdvance(name) / 2;
    const QString text = session->Music().GetBGMusicDisplayText(metrics, width);
    EXPECT_TRUE(text.endsWith("...")) << text.toStdString();
    // Without its three dots the text must be the beginning of the name, which shows that it is
    // cut at the end and not in the middle.
    EXPECT_TRUE(name.startsWith(text.chopped(3)));
    // The text has to stay 4 pixels narrower than the field, dots included.
    EXPECT_LE(metrics.horizontalAdvance(text), width - 4);
}

// ---- Missing music files ----

TEST_F(MainMusicTest, MissingMusicFilesAreRemovedAndSilenceIsKept)
{
    const QString present = Touch(QStringLiteral("music/present.mp3"));
    // Only the first entry is a file that exists. Silence needs no file and is known in any case
    // of letters, but with a length of 0 it is removed like a missing file.
    const QStringList list{present, "Silence~5", "/gone/a.mp3", "SILENCE~12", "Silence~0", "/gone/b.mp3"};
    for (const bool show : {false, true}) {
        SCOPED_TRACE(show);
        ScriptedMessages messages;
        session->MusicList() = list;
        // A known length that must not survive the removal: it belonged to the longer list, so it
        // goes back to 0.
        session->Project().BackgroundMusicLength = 90;
        session->Music().RemoveMissingMusicFiles(show);
        EXPECT_EQ(session->MusicList(), QStringList({present, "Silence~5", "SILENCE~12"}));
        EXPECT_EQ(session->Project().BackgroundMusicLength, 0);
        if (!show) {
            EXPECT_TRUE(messages.Texts.isEmpty());
            continue;
        }
        ASSERT_EQ(messages.Texts.size(), 1);
        // The files are named from the end of the list to its start, the reverse of their order in
        // the list.
        EXPECT_EQ(messages.Texts.first(),
                  "The following music files could not be located and have been removed from your music "
                  "list: \r\n\r\n/gone/b.mp3\r\nSilence~0\r\n/gone/a.mp3\r\n\r\nTo view your music list "
                  "select Frame > Properties from the menu and click the \"Music\" tab ");
    }
    // Nothing missing: nothing said, the known length kept.
    ScriptedMessages messages;
    session->Project().BackgroundMusicLength = 90;
    session->Music().RemoveMissingMusicFiles(true);
    EXPECT_TRUE(messages.Texts.isEmpty());
    EXPECT_EQ(session->Project().BackgroundMusicLength, 90);
}

// ---- Narration ----

class FakeRecorder : public TNarrationRecorder
{
public:
    // Shared between the test and the recorder: the test sets what fails, the recorder notes its
    // calls. It lives outside the recorder so that it can be read after the recorder is gone.
    struct TScript
    {
        QStringList Calls;
        bool StartFails = false;
        bool StopFails = false;
        // Goes up in the constructor and down in the destructor, so 0 after a recording proves
        // that the recorder was released.
        int Alive = 0;
    };
    explicit FakeRecorder(TScript &script)
        : FScript(script)
    {
        ++FScript.Alive;
    }
    ~FakeRecorder() override { --FScript.Alive; }
    bool StartRecording(const QString &fileName, int format) override
    {
        // Notes the file name without its folder, which keeps the expected text the same wherever
        // the test's folder lies.
        FScript.Calls << QStringLiteral("Start %1 %2").arg(QFileInfo(fileName).fileName()).arg(format);
        return !FScript.StartFails;
    }
    bool StopRecording() override
    {
        FScript.Calls << QStringLiteral("Stop");
        return !FScript.StopFails;
    }
    // Not a whole number on purpose: 64.6 s has to be stored in the project as 65, which agrees
    // with the text 1:05.
    double RecordedSeconds() const override { return 64.6; }
    QString RecordedTimeText() const override { return QStringLiteral("1:05"); }

private:
    // A reference, so the script must outlive every recorder made from it.
    TScript &FScript;
};

class NarrationTest : public MainMusicTest
{
protected:
    void SetUp() override
    {
        MainMusicTest::SetUp();
        session->Project().WorkFolder = path(QStringLiteral("work"));
        // The function uses the recorder member of this fixture. That holds because TearDown
        // releases the session before the fixture's members are destroyed.
        session->Music().SetNarrationRecorderFactory(
            [this] { return std::make_unique<FakeRecorder>(recorder); });
        session->MusicList() = {QStringLiteral("/music/song.mp3")};
    }
    FakeRecorder::TScript recorder;
};

// The whole path of a good recording: the old file is removed, the new one replaces the music
// list, and undo brings the old list back.
TEST_F(NarrationTest, ARecordedNarrationReplacesTheMusic)
{
    // Answers are used in order: Yes to the question before the start, OK to the message about the
    // saved narration.
    ScriptedMessages messages({mrYes, mrOk});
    TMainMusic &music = session->Music();
    const QString file = music.GetNarrationFilename(true);
    ASSERT_TRUE(file.endsWith("/Narration.wav"));
    writeAll(file, "old recording");
    // The caller sets the flag before the start. StartNarrationRecording keeps it when it succeeds
    // and clears it when it doesn't.
    session->State().FRecordNarration = true;
    ASSERT_TRUE(music.StartNarrationRecording());
    EXPECT_FALSE(QFileInfo::exists(file)); // the old recording is gone
    EXPECT_EQ(recorder.Calls, QStringList({"Start Narration.wav 3"}));
    EXPECT_EQ(messages.Texts.first(), StartNarrationQuestion);

    ASSERT_TRUE(music.StopNarrationRecording());
    EXPECT_FALSE(session->State().FRecordNarration);
    EXPECT_EQ(messages.Texts.last(), "Your narration has been saved.  It is 1:05 in length.  It will now "
                                     "replace your music list.");
    EXPECT_EQ(session->MusicList(), QStringList({file}));
    EXPECT_EQ(session->Project().BackgroundMusicLength, 65);
    EXPECT_TRUE(session->Files().ProjectChanged());
    EXPECT_EQ(recorder.Alive, 0);
    // The music list of before comes back with the undo step.
    session->Files().RestoreUndoState();
    EXPECT_EQ(session->MusicList(), QStringList({"/music/song.mp3"}));
}

// Four ways to end without a narration, all in one session. As each row must leave the music list
// as it was, the next can start from it.
TEST_F(NarrationTest, WhatEndsANarrationWithoutChange)
{
    struct Case
    {
        const char *Name;
        std::deque<int> Answers;
        bool StartFails;
        bool StopFails;
        // Expected both as the result of the start and as the state of the flag after it.
        bool Started;
    };
    const Case cases[] = {
        {"not ready to start", {mrNo}, false, false, false},
        {"recording does not start", {mrYes}, true, false, false},
        {"recording does not end", {mrYes}, false, true, true},
        {"narration not wanted", {mrYes, mrCancel}, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ScriptedMessages messages(c.Answers);
        recorder.StartFails = c.StartFails;
        recorder.StopFails = c.StopFails;
        session->State().FRecordNarration = true;
        EXPECT_EQ(session->Music().StartNarrationRecording(), c.Started);
        EXPECT_EQ(session->State().FRecordNarration, c.Started);
        // Stop is called in every row, even where nothing was started, and must then report false
        // and change nothing.
        EXPECT_FALSE(session->Music().StopNarrationRecording());
        EXPECT_FALSE(session->State().FRecordNarration);
        EXPECT_EQ(session->MusicList(), QStringList({"/music/song.mp3"}));
        EXPECT_EQ(recorder.Alive, 0);
    }
}

// This fixture sets no recorder factory, so even a Yes to the question can't start a recording,
// and the flag has to be cleared again.
TEST_F(MainMusicTest, WithoutARecorderNarrationDoesNotStart)
{
    ScriptedMessages messages({mrYes});
    session->State().FRecordNarration = true;
    EXPECT_FALSE(session->Music().StartNarrationRecording());
    EXPECT_FALSE(session->State().FRecordNarration);
}

} // namespace
} // namespace vtl::test
