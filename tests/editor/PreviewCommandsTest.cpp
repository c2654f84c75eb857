// The preview commands on a manual clock: the preview actions and set-timing mode, stretching to the
// music, pause, the preview's context menu, media keys in and out of full screen, gestures and the
// go-to-frame and view-frame commands.
#include "PreviewTestSupport.h"
#include "SessionTestSupport.h"

#include "editor/FullScreen.h"
#include "editor/Preview.h"
#include "editor/PreviewCommands.h"
#include "output/SilenceFiles.h"
#include "render/TransitionClock.h"
#include "utility/Routine.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace vtl::test {
namespace {

// The window's part: messages, idle and frame requests reach the preview.
class Window : public PreviewForwardingView
{
public:
    void CheckImageChanges() override { ++Commits; }
    void RepaintThumbGrid() override
    {
        // The count rises before the callback runs, and the callback sees the session as it is at
        // the moment of the repaint. A test can so check what the grid would show then, not just
        // the state after everything has settled.
        ++GridRepaints;
        if (OnGridRepaint)
            OnGridRepaint();
    }
    // Switches the run off the way the program's window is expected to: the action is unchecked
    // first, then the slideshow is deactivated. Both pointers must be set before a run can end,
    // which SetUp does.
    void StopPreview() override
    {
        hooks->SetPreviewActionChecked(false);
        preview->ActivateSlideshow(false, false);
    }
    TPreviewWindowHost *hooks = nullptr;
    int Commits = 0;
    int GridRepaints = 0;
    std::function<void()> OnGridRepaint;
};

// Stopped is a state of its own because neither the playing nor the paused query may then answer
// true. Tests rely on it to send a key to the run instead of to a video.
enum class TPlayer
{
    Stopped,
    Playing,
    Paused
};

// The preview action, the media players, the mute, the action table and the go-to-frame dialog.
class Hooks : public TPreviewWindowHost, public TPreviewCommandsHost
{
public:
    bool PreviewActionChecked() override { return Checked; }
    void SetPreviewActionChecked(bool checked) override { Checked = checked; }
    // The preview asks its host for the stretched times and the host passes the question on to the
    // commands. The commands are built from the preview, so this pointer can only be filled once
    // both exist.
    bool CalculateStretchedTimes() override { return commands->CalculateStretchedTimes(false); }
    void ApplyRecordedTimes(const QStringList &times) override { commands->ApplyRecordedTimes(times); }
    // The call goes round through the commands, which use the play and pause methods of this same
    // object. Calls therefore shows which players were really reached, not merely that a pause was
    // requested.
    void PauseMediaPlayers(bool paused, bool alsoMusic) override
    {
        commands->PauseMediaPlayers(paused, alsoMusic);
    }
    // Each request is kept in order with its value, so a test can tell on from off. The session's
    // own FHideAll is not changed here; a test that needs it set does so itself.
    void EnableHideAllMode(bool on) override { HideAll << on; }

    bool IsVideoPlaying() override { return Video == TPlayer::Playing; }
    bool IsVideoPaused() override { return Video == TPlayer::Paused; }
    // The comma joins two effects: the call is logged and the state changes. Without the new state
    // a later IsVideoPlaying or IsVideoPaused would still give the old answer, and a play/pause
    // key pressed twice could not switch back.
    void PlayVideo() override { Calls << QStringLiteral("play video"), Video = TPlayer::Playing; }
    void PauseVideo() override { Calls << QStringLiteral("pause video"), Video = TPlayer::Paused; }
    bool IsMusicPlaying() override { return Music == TPlayer::Playing; }
    bool IsMusicPaused() override { return Music == TPlayer::Paused; }
    void PlayMusic() override { Calls << QStringLiteral("play music"), Music = TPlayer::Playing; }
    void PauseMusic() override { Calls << QStringLiteral("pause music"), Music = TPlayer::Paused; }
    bool GetMute() override { return Muted; }
    void ToggleMuteAudio() override { Muted = !Muted; }
    void ExecuteAction(const QString &name) override { Calls << name; }
    // The log entry carries the frame the dialog was opened with, and the answer comes from
    // GotoAnswer. Its default of -1 names no frame, so the current one stays.
    int SelectGotoFrame(int current) override
    {
        Calls << QStringLiteral("go to from %1").arg(current);
        return GotoAnswer;
    }

    TPreviewCommands *commands = nullptr;
    bool Checked = false;
    QList<bool> HideAll;
    TPlayer Video = TPlayer::Stopped;
    TPlayer Music = TPlayer::Stopped;
    bool Muted = false;
    int GotoAnswer = -1;
    QStringList Calls;
};

class PreviewCommandsTest : public SessionTest
{
protected:
    // Builds the objects in the order of their references: session, preview, full screen,
    // commands. Win and Hook are handed over by address before their own pointers are set, so
    // those pointers are filled in as soon as the commands exist and before a test adds frames or
    // starts a run.
    void SetUp() override
    {
        SessionTest::SetUp();
        Session = MakePreviewSession(Win, Dialogs, 5);
        Session->Project().Transitions.clear();
        // New projects use the soundtracks of their videos; these have none.
        Session->Project().UseVideoSoundTrack = true;
        Preview = std::make_unique<TMainPreview>(*Session, View, Clock, &Hook);
        // A fixed seed makes the random play order the same on each run of the tests.
        Preview->SetRandomSeed(3);
        FullScreen = std::make_unique<TMainFullScreen>(*Session, LayoutView);
        Commands = std::make_unique<TPreviewCommands>(*Session, *Preview, *FullScreen, &Hook);
        Win.preview = Preview.get();
        Win.hooks = &Hook;
        Hook.commands = Commands.get();
        // The clock counts milliseconds, so each test begins 100 seconds after the clock's initial
        // value.
        Clock.Advance(100000);
    }
    // Takes the objects down in the reverse order of SetUp, because the commands refer to the
    // preview and the full screen, and all of them refer to the session. The base class cleans up
    // last, when nothing here uses its surroundings any more.
    void TearDown() override
    {
        Commands.reset();
        FullScreen.reset();
        Preview.reset();
        Session.reset();
        SessionTest::TearDown();
    }

    // Appends one frame and returns its path. With exists false no file is created, which gives
    // the missing file that a preview asks about. The slideshow details are not recalculated here;
    // a test that depends on them calls UpdateSlideshowDetails after its last frame.
    QString AddFrame(const QString &name, int displayTime = 5, bool exists = true)
    {
        const QString file = exists ? Touch(name) : path(name);
        TVtlFileRecord record;
        record.DisplayTime = displayTime;
        record.MotionEffect = MakeFrameMotionEffect(-2, TRect(), TRect(), 0);
        record.Transition = MakeFrameTransition(-2, 0, false);
        Session->Files().AppendFrame(file, record);
        return file;
    }
    // Adds images named from f0.jpg upwards, 5 seconds each, so three frames make a show of 15
    // seconds. The names start from zero on each call, so a second call in one test would use the
    // same files again.
    void AddFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            AddFrame(QStringLiteral("f%1.jpg").arg(i));
        Session->Details().UpdateSlideshowDetails();
    }
    // Delivers only the events already posted to the session and does not run an event loop.
    // Starting and ending a run are checked after this call, since part of that work is queued.
    void Pump() { QCoreApplication::sendPostedEvents(Session.get()); }
    // The first pump finishes queued work so that the idle handler sees the settled state; the
    // second delivers whatever that handler posted. In an ordinary run the frame timer is on after
    // this step.
    void Idle()
    {
        Pump();
        Session->StartUp().AppIdle();
        Pump();
    }
    int Current() const { return Session->GetCurrentFrameIndex(); }
    bool Running() const { return Session->State().FPreviewRunning; }
    // The action is a switch: during a run the same call stops it, which is why tests use Start in
    // pairs. The pump belongs to it, as Running is only meaningful once the posted events are
    // through.
    void Start(TPreviewSender sender)
    {
        Commands->actPreviewSSExecute(sender);
        Pump();
    }

    // The window, view, hooks and clock are declared before the smart pointers. Members are
    // destroyed in reverse order, so these plain objects outlive everything that holds a reference
    // or pointer to them.
    Window Win;
    InstantPreviewView View;
    Hooks Hook;
    TFullScreenHost LayoutView;
    TIEManualClock Clock;
    std::unique_ptr<TMainSession> Session;
    std::unique_ptr<TMainPreview> Preview;
    std::unique_ptr<TMainFullScreen> FullScreen;
    std::unique_ptr<TPreviewCommands> Commands;
};

// Goes through a whole timing run of four frames: the settings it forces, the times recorded at
// each key press, and the question at the end that writes them to the frames.
TEST_F(PreviewCommandsTest, SetTimingRecordsTheSpaceBarAndOffersTheTimesAtTheEnd)
{
    AddFrames(4);
    // Frame 2 is selected and random order switched on so that the checks below prove something:
    // the run must move to frame 0 by itself and turn random order off.
    Session->SelectFrame(2);
    AppSettings().ViewerDefaults.RandomPlayOrder = true;
    // The answers are used up in order: OK to the introduction, then Yes to taking the recorded
    // times.
    ScriptedMessages messages({mrOk, mrYes});
    Start(TPreviewSender::PreviewAndSetTiming);
    ASSERT_TRUE(Running());
    EXPECT_EQ(messages.Count(SetTimingIntroText), 1);
    EXPECT_TRUE(Preview->State().FSetTimingMode);
    EXPECT_TRUE(Session->Settings().FSlideshowAlwaysFromStart);
    EXPECT_FALSE(AppSettings().ViewerDefaults.RandomPlayOrder);
    EXPECT_FALSE(Preview->State().FLoopPreview);
    EXPECT_TRUE(Hook.Checked);
    EXPECT_EQ(Current(), 0);
    // Only the space bar moves a set-timing run on.
    Idle();
    // An idle pass would start the timer of an ordinary run, so it has to stay off here even after
    // one.
    EXPECT_FALSE(Preview->TimerEnabled());

    // Two quick presses: each frame gets the minimum of one second.
    Clock.Advance(300);
    Commands->RecordTimingKey();
    EXPECT_EQ(Current(), 1);
    Clock.Advance(300);
    Commands->RecordTimingKey();
    // Both presses came after 300 ms. The list now holds 2 seconds although only 0.6 have gone by,
    // and later times are worked out from what was handed out, not from the single intervals.
    EXPECT_EQ(Preview->State().FNewDisplayTimes, QStringList({"1", "1"}));
    EXPECT_EQ(Current(), 2);
    // Frame 2 skipped: at 5 s the last frame and the skipped one get the 3 s not yet handed out.
    Preview->NextFrame(false);
    Clock.Advance(4400);
    Commands->RecordTimingKey();
    // The presses add up to 300 + 300 + 4400 = 5000 ms, and 2 seconds are already given to frames
    // 0 and 1, which leaves 3. Both open entries get these 3 seconds in full, so the list has one
    // entry for each of the four frames.
    EXPECT_EQ(Preview->State().FNewDisplayTimes, QStringList({"1", "1", "3", "3"}));

    // That was the last frame: the run ends and the times are taken; the grid shows them at once.
    int repaintsWithNewTimes = 0;
    // Counts only repaints at which frame 3 already has its new 3 seconds instead of the original
    // 5. A repaint that came before the times were written would not count.
    Win.OnGridRepaint = [&] {
        if (Session->FrameRecords().GetDisplayTime(Session->GetFrameFilename(3)) == 3)
            ++repaintsWithNewTimes;
    };
    Pump();
    // The callback refers to a local variable of this test, so it must be gone before the test
    // ends and the objects are taken down.
    Win.OnGridRepaint = nullptr;
    EXPECT_GE(repaintsWithNewTimes, 1);
    EXPECT_FALSE(Running());
    EXPECT_EQ(messages.Count(RecordedTimesQuestion.arg(4)), 1);
    QList<int> times;
    for (int i = 0; i < 4; ++i)
        times << Session->FrameRecords().GetDisplayTime(Session->GetFrameFilename(i));
    EXPECT_EQ(times, QList<int>({1, 1, 3, 3}));
    EXPECT_TRUE(Session->Files().ProjectChanged());
    EXPECT_FALSE(Preview->State().FSetTimingMode);
}

// Times are written frame by frame and the first entry that cannot be used ends the update. What
// was written before it stays, so an error does not mean that nothing changed.
TEST_F(PreviewCommandsTest, RecordedTimesThatAreNoTimesStopTheUpdateWithAnError)
{
    struct Case
    {
        const char *name;
        QStringList times;
        QList<int> result; // the display times afterwards, from 5 each
        bool error;
    };
    // With "2", "x", "4" frame 0 gets 2, the "x" stops the update, and the 4 is never used, so
    // frames 1 and 2 keep 5. Four entries for three frames fill all three before the surplus one
    // raises the error. Too few entries are no error; the remaining frames keep their times.
    const Case cases[] = {
        {"all good", {"2", "3", "4"}, {2, 3, 4}, false},
        {"fewer than frames", {"7"}, {7, 5, 5}, false},
        {"not a number", {"2", "x", "4"}, {2, 5, 5}, true},
        {"more than frames", {"1", "1", "1", "1"}, {1, 1, 1}, true},
    };
    AddFrames(3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from 5 seconds again, since the one before has changed the times.
        for (int i = 0; i < 3; ++i)
            Session->FrameRecords().SetDisplayTime(Session->GetFrameFilename(i), 5);
        ScriptedMessages messages;
        Commands->ApplyRecordedTimes(c.times);
        QList<int> times;
        for (int i = 0; i < 3; ++i)
            times << Session->FrameRecords().GetDisplayTime(Session->GetFrameFilename(i));
        EXPECT_EQ(times, c.result);
        // Comparing the whole list also proves that the error is shown just once and that the good
        // cases show no message at all.
        EXPECT_EQ(messages.Texts, c.error ? QStringList({RecordedTimesErrorText}) : QStringList());
    }
}

// Two ways for a timing run not to begin. In both the action must end up unchecked and the timing
// mode off, or the next press of the action would be taken for a stop.
TEST_F(PreviewCommandsTest, SetTimingIsRefusedWithVideosAndCancelled)
{
    struct Case
    {
        const char *name;
        bool video;
        int answer;
        QString text;
    };
    const Case cases[] = {
        {"a video frame", true, mrOk, SetTimingRefusedText},
        {"the explanation cancelled", false, mrCancel, SetTimingIntroText},
    };
    AddFrames(2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.video) {
            AddFrame(QStringLiteral("clip.mp4"));
            // AddFrame leaves the details as they were, so they are brought up to date before the
            // run is tried with the clip in the list.
            Session->Details().UpdateSlideshowDetails();
        }
        ScriptedMessages messages({c.answer});
        Start(TPreviewSender::PreviewAndSetTiming);
        // Just one message may appear: with a video in the show the refusal comes instead of the
        // introduction, not after it.
        EXPECT_EQ(messages.Texts, QStringList({c.text}));
        EXPECT_FALSE(Running());
        EXPECT_FALSE(Hook.Checked);
        EXPECT_FALSE(Preview->State().FSetTimingMode);
        // The clip is the last frame and is taken out again, so that the next case has images only
        // and reaches the introduction.
        if (c.video)
            Session->FrameList().Delete(Session->GetFrameCount() - 1);
        Session->Details().UpdateSlideshowDetails();
    }
}

// Either action ends a timing run early. Pressing the timing action again must stop the run and
// not begin a new one, which is why the introduction is counted only once.
TEST_F(PreviewCommandsTest, StoppingASetTimingRunStillOffersItsTimes)
{
    AddFrames(3);
    for (const TPreviewSender stop : {TPreviewSender::PreviewAndSetTiming, TPreviewSender::PreviewSS}) {
        ScriptedMessages messages({mrOk, mrNo});
        Start(TPreviewSender::PreviewAndSetTiming);
        ASSERT_TRUE(Running());
        Clock.Advance(2000);
        Commands->RecordTimingKey();
        // The user stops the run with the preview action before its end.
        Start(stop);
        EXPECT_FALSE(Running());
        // One key press has recorded one time, so the question speaks of 1 although there are
        // three frames. The scripted No leaves the frames as they were for the second pass.
        EXPECT_EQ(messages.Count(RecordedTimesQuestion.arg(1)), 1);
        EXPECT_EQ(messages.Count(SetTimingIntroText), 1);
        EXPECT_FALSE(Preview->State().FSetTimingMode);
    }
}

TEST_F(PreviewCommandsTest, PreviewActionsChooseStartLoopAndRandomOrder)
{
    struct Case
    {
        const char *name;
        TPreviewSender sender;
        bool fromStartBefore;
        bool fromStart;
        bool projectLoops;
        bool loop;
        bool randomAfter; // random order was on before
        int firstFrame;
    };
    using S = TPreviewSender;
    // The old and new start settings differ for "preview all" and "preview from here", so those
    // rows prove that the action sets the choice. The loop label loops although the project does
    // not, and it is the one sender here that leaves random order on; the others take looping from
    // the project.
    const Case cases[] = {
        {"preview button keeps the last choice", S::PreviewSS, false, false, true, true, false, 2},
        {"preview button, from the start", S::PreviewSS, true, true, false, false, false, 0},
        {"preview all", S::PreviewAll, false, true, false, false, false, 0},
        {"preview from here", S::PreviewFromHere, true, false, false, false, false, 2},
        {"loop label", S::LoopLabel, false, false, false, true, true, 2},
    };
    AddFrames(4);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The run of the previous case may have left another frame current, and all rows count on
        // starting from frame 2.
        Session->SelectFrame(2);
        Session->Settings().FSlideshowAlwaysFromStart = c.fromStartBefore;
        Session->Project().LoopSlideshow = c.projectLoops;
        AppSettings().ViewerDefaults.RandomPlayOrder = true;
        Start(c.sender);
        ASSERT_TRUE(Running());
        EXPECT_TRUE(Hook.Checked);
        EXPECT_EQ(Session->Settings().FSlideshowAlwaysFromStart, c.fromStart);
        EXPECT_EQ(Preview->State().FLoopPreview, c.loop);
        EXPECT_EQ(AppSettings().ViewerDefaults.RandomPlayOrder, c.randomAfter);
        // The start index remembers the frame that was selected, even when the run itself begins
        // at frame 0.
        EXPECT_EQ(Preview->State().FPreviewStartIndex, 2);
        // In random order the first frame depends on the shuffle, so it is checked only for plain
        // order.
        if (!c.randomAfter) {
            EXPECT_EQ(Current(), c.firstFrame);
        }
        // The same switch stops the run.
        Start(S::PreviewSS);
        EXPECT_FALSE(Running());
        EXPECT_FALSE(Hook.Checked);
    }
    // Five cases with one start and one stop each give 10 calls of CheckImageChanges, one for each
    // switch.
    EXPECT_EQ(Win.Commits, 10);
}

// Three runs share one session, and each that starts is stopped at the end of its block, because
// the action would otherwise stop it in the next. The playback mode is set again for each block.
TEST_F(PreviewCommandsTest, StretchingToTheMusicOnAndOff)
{
    AddFrames(3);
    Session->MusicList() = QStringList{MakeSilenceFileName(30)};
    Session->Project().MusicPlayback = TMusicPlaybackMode::Stretch;
    {
        // 15 s of frames, 30 s of music: the user agrees to doubling it.
        ScriptedMessages messages({mrYes});
        Start(TPreviewSender::PreviewSS);
        ASSERT_TRUE(Running());
        EXPECT_EQ(messages.Texts.size(), 1);
        // The factor is 30 / 15 = 2, so each 5 seconds become 10, and the frame interval below
        // follows with 10000 ms. The times in the frame records are not what the run uses while
        // stretching is on.
        EXPECT_EQ(Session->StretchedTimes(), QStringList({"10", "10", "10"}));
        EXPECT_EQ(Session->Details().StretchedLengthText(), FormatDuration(30, TDurationForm::Short));
        EXPECT_TRUE(Commands->UsingStretchedTimes());
        EXPECT_EQ(Preview->GetFrameInterval(), 10000);
        Start(TPreviewSender::PreviewSS);
        EXPECT_FALSE(Running());
        EXPECT_FALSE(Commands->UsingStretchedTimes());
    }
    {
        // Played once: no stretching.
        Session->Project().MusicPlayback = TMusicPlaybackMode::PlayOnce;
        ScriptedMessages messages;
        Start(TPreviewSender::PreviewSS);
        ASSERT_TRUE(Running());
        EXPECT_TRUE(messages.Texts.isEmpty());
        EXPECT_TRUE(Session->StretchedTimes().isEmpty());
        EXPECT_FALSE(Commands->UsingStretchedTimes());
        EXPECT_EQ(Preview->GetFrameInterval(), 5000);
        Start(TPreviewSender::PreviewSS);
    }
    {
        // A missing file, and the user does not want to preview: nothing stretched, no run.
        Session->Project().MusicPlayback = TMusicPlaybackMode::Stretch;
        AddFrame(QStringLiteral("gone.jpg"), 5, false);
        ScriptedMessages messages({mrNo});
        Start(TPreviewSender::PreviewSS);
        EXPECT_FALSE(Running());
        EXPECT_FALSE(Hook.Checked);
        // The question about missing files is the only one asked: answering No ends the start
        // before any question about stretching.
        ASSERT_EQ(messages.Texts.size(), 1);
        EXPECT_TRUE(messages.Texts[0].startsWith(MissingFilesPreviewQuestion));
        EXPECT_TRUE(messages.Texts[0].endsWith(
            QStringLiteral("\r\n\r\n(Use the \"Check Project Files\" function to locate them)")));
        EXPECT_TRUE(Session->StretchedTimes().isEmpty());
        EXPECT_TRUE(Session->Details().StretchedLengthText().isEmpty());
    }
}

// Pausing has side effects on the players, accurate timing and the slideshow clock, and they may
// happen only on the change from running to paused.
TEST_F(PreviewCommandsTest, PausingTwiceChangesNothingTheSecondTime)
{
    AddFrames(3);
    Start(TPreviewSender::PreviewSS);
    Idle();
    Hook.Video = TPlayer::Playing;
    Hook.Music = TPlayer::Playing;
    // Switched on beforehand, so that the pause can be seen to switch it off.
    AppSettings().AccuratePreviewTiming = true;
    // O: the music plays on.
    Commands->SetPaused(true, false);
    EXPECT_EQ(Hook.Calls, QStringList({"pause video"}));
    EXPECT_TRUE(Preview->State().FPaused);
    EXPECT_FALSE(AppSettings().AccuratePreviewTiming);
    EXPECT_FALSE(Preview->State().FSlideshowTimeRunning);
    // The user sets accurate timing again; a second pause changes nothing.
    AppSettings().AccuratePreviewTiming = true;
    // Set by hand to a value the first pause would have cleared; if the second pause did its work
    // again, this flag and accurate timing would both be off afterwards. The music stays untouched
    // too, although this call asks for it.
    Preview->State().FSlideshowTimeRunning = true;
    Commands->SetPaused(true, true);
    EXPECT_EQ(Hook.Calls, QStringList({"pause video"}));
    EXPECT_TRUE(AppSettings().AccuratePreviewTiming);
    EXPECT_TRUE(Preview->State().FSlideshowTimeRunning);
    // Resuming resumes what was paused and shows the next frame at once.
    const int before = Current();
    Commands->SetPaused(false, true);
    // Only the video comes back. The music was never paused, so resuming must not start it, even
    // though the call includes it.
    EXPECT_EQ(Hook.Calls, QStringList({"pause video", "play video"}));
    EXPECT_EQ(Current(), before + 1);
    // P: the music pauses too.
    Hook.Calls.clear();
    Commands->Pause(true);
    EXPECT_EQ(Hook.Calls, QStringList({"pause video", "pause music"}));
    Commands->Pause(false);
    EXPECT_EQ(Hook.Calls, QStringList({"pause video", "pause music", "play video", "play music"}));
}

// Restart Slideshow during a run: the timer of the frame left behind is dropped, and the first frame
// gets its whole display time, not what the show's clock has left for it.
TEST_F(PreviewCommandsTest, RestartGivesTheFirstFrameItsWholeTime)
{
    AddFrames(4);
    // Starting at frame 2 makes the jump to frame 0 visible.
    Session->SelectFrame(2);
    Start(TPreviewSender::PreviewSS);
    ASSERT_TRUE(Running());
    Idle();
    ASSERT_TRUE(Preview->TimerEnabled());
    Clock.Advance(4000); // late in the frame
    Commands->imgFirstFrameClick();
    EXPECT_EQ(Current(), 0);
    EXPECT_FALSE(Preview->TimerEnabled()) << "the timer of the frame left behind still runs";
    Idle();
    ASSERT_TRUE(Preview->TimerEnabled());
    // Of the 5 seconds of the old frame 4 had passed. A timer that counted on from there would be
    // set to 1000 ms; the restarted frame must get the full 5000.
    EXPECT_EQ(Preview->TimerInterval(), 5000);
    // Firing the timer and delivering its events takes the show on to frame 1, so the restarted
    // run really goes on.
    ASSERT_TRUE(Clock.Step());
    Pump();
    EXPECT_EQ(Current(), 1);
}

// The states are set by hand and no run is started, so each row can combine them freely and only
// the menu's own decisions are tested.
TEST_F(PreviewCommandsTest, ContextMenuFollowsTheFrameAndTheRun)
{
    AddFrames(3);
    AddFrame(QStringLiteral("clip.mp4"));
    struct Case
    {
        const char *name;
        int current;
        bool running;
        bool checked;
        bool accurate;
        bool paused;
        bool loop;
        bool random;
        bool muted;
        // expected
        bool previous, next, chapters, randomShown, pauseShown, loopShown, image;
        QString exit;
    };
    // Previous needs a frame before the current one, and next one after it; the clip is frame 3,
    // the last. The chapter items show only while stopped, random order and loop only during a
    // run, and pause only during a run without accurate timing. Zoom, print and save are hidden
    // for a video.
    const Case cases[] = {
        {"stopped on the first frame", 0, false, false, true, false, false, false, true, //
         false, true, true, false, false, false, true, ExitImageViewCaption},
        {"running, paused, looping, random", 2, true, true, false, true, true, true, false, //
         true, true, false, true, true, true, true, ExitPreviewCaption},
        {"running with accurate timing", 1, true, true, true, false, false, false, false, //
         true, true, false, true, false, true, true, ExitPreviewCaption},
        {"a video, the last frame", 3, false, false, false, false, false, false, false, //
         true, false, true, false, false, false, false, ExitImageViewCaption},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Session->SelectFrame(c.current);
        Session->State().FPreviewRunning = c.running;
        Hook.Checked = c.checked;
        AppSettings().AccuratePreviewTiming = c.accurate;
        Preview->State().FPaused = c.paused;
        Preview->State().FLoopPreview = c.loop;
        AppSettings().ViewerDefaults.RandomPlayOrder = c.random;
        Hook.Muted = c.muted;
        const TSlideshowMenuState menu = Commands->popSlideshowPopup();
        EXPECT_EQ(menu.PreviousFrame.Enabled, c.previous);
        EXPECT_EQ(menu.NextFrame.Enabled, c.next);
        EXPECT_EQ(menu.PreviousChapter.Visible, c.chapters);
        EXPECT_EQ(menu.NextChapter.Visible, c.chapters);
        EXPECT_EQ(menu.PreviousChapter.Enabled, c.previous);
        EXPECT_EQ(menu.NextChapter.Enabled, c.next);
        EXPECT_EQ(menu.RandomPlayOrder.Visible, c.randomShown);
        EXPECT_EQ(menu.RandomPlayOrder.Checked, c.random);
        EXPECT_EQ(menu.PauseSlideshow.Visible, c.pauseShown);
        EXPECT_EQ(menu.PauseSlideshow.Checked, c.paused);
        EXPECT_EQ(menu.LoopSlideshow.Visible, c.loopShown);
        EXPECT_EQ(menu.LoopSlideshow.Checked, c.loop);
        EXPECT_EQ(menu.MuteAudio.Checked, c.muted);
        EXPECT_EQ(menu.ExitCaption, c.exit);
        EXPECT_EQ(menu.Zoom.Visible, c.image);
        EXPECT_EQ(menu.Print.Visible, c.image);
        EXPECT_EQ(menu.SaveImage.Visible, c.image);
        EXPECT_TRUE(menu.GotoFrame.Visible && menu.MuteAudio.Visible && menu.About.Visible &&
                    menu.ExitSlideshow.Visible);
        EXPECT_FALSE(menu.RestartSlideshow.Visible || menu.SlideshowMenu.Visible || menu.WebSite.Visible);
    }
    // No real run stands behind this flag, so it is cleared before the objects are taken down.
    Session->State().FPreviewRunning = false;
}

// Works through the items on one live run, each step building on the state the one before has
// left.
TEST_F(PreviewCommandsTest, ContextMenuItemsDoTheirWork)
{
    AddFrames(5);
    Start(TPreviewSender::PreviewSS);
    ASSERT_TRUE(Running());
    // Loop on and off.
    Commands->pitLoopSlideshowClick();
    EXPECT_TRUE(Preview->State().FLoopPreview);
    Commands->pitLoopSlideshowClick();
    EXPECT_FALSE(Preview->State().FLoopPreview);
    // Random order on: a new order without the frame shown, and its first frame next.
    Commands->pitRandomPlayOrderClick();
    EXPECT_TRUE(Preview->IsRandomPlayOrder());
    // Of the five frames the one shown is left out of the new order, and the first of the
    // remaining four is shown at once and taken off it. That leaves three, and the frame now
    // current is not among them.
    EXPECT_EQ(Preview->State().FRandomOrder.size(), 3);
    EXPECT_FALSE(Preview->State().FRandomOrder.contains(QString::number(Current())));
    // Random order off: on in plain order.
    Commands->pitRandomPlayOrderClick();
    EXPECT_FALSE(Preview->IsRandomPlayOrder());
    const int before = Current();
    Commands->tbpNextFrameClick();
    // The random step may have landed on the last frame, 4. Looping is off, so the show cannot go
    // beyond it, and the expected index is capped there.
    EXPECT_EQ(Current(), std::min(before + 1, 4));
    EXPECT_FALSE(Preview->State().FSlideshowTimeRunning);
    // Pause on and off, mute, and the exit item stops the run.
    Commands->tbpPauseSlideshowClick();
    EXPECT_TRUE(Preview->State().FPaused);
    Commands->tbpPauseSlideshowClick();
    EXPECT_FALSE(Preview->State().FPaused);
    Commands->tbiMuteAudioClick();
    EXPECT_TRUE(Hook.Muted);
    Commands->tbpEndSlideshowClick();
    Pump();
    EXPECT_FALSE(Running());
}

// Two results are checked: whether the key was consumed, and the value handed back through result.
// They are independent: volume up is consumed and still gives 0.
TEST_F(PreviewCommandsTest, MediaKeysOnlyInFullScreen)
{
    struct Case
    {
        const char *name;
        bool fullScreen;
        int key;
        bool consumed;
        int result;
        int current; // from frame 2
    };
    const Case cases[] = {
        {"next track", true, Qt::Key_MediaNext, true, 1, 3},
        {"browser forward", true, Qt::Key_Forward, true, 1, 3},
        {"previous track", true, Qt::Key_MediaPrevious, true, 1, 1},
        {"browser back", true, Qt::Key_Back, true, 1, 1},
        {"browser home", true, Qt::Key_HomePage, true, 1, 0},
        {"volume up is swallowed", true, Qt::Key_VolumeUp, true, 0, 2},
        {"a letter is no app command", true, Qt::Key_A, false, 0, 2},
        {"next track outside full screen", false, Qt::Key_MediaNext, false, 0, 2},
        {"browser home outside full screen", false, Qt::Key_HomePage, false, 0, 2},
    };
    AddFrames(5);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Full screen is left before selecting, so that frame 2 is selected in the grid as well.
        // Outside full screen the current frame comes from that selection, in full screen from
        // FFullScreenIndex, and both must say 2.
        Session->State().FFullScreen = false;
        Session->SelectFrame(2);
        Session->State().FFullScreen = c.fullScreen;
        Session->State().FFullScreenIndex = 2;
        int result = 0;
        EXPECT_EQ(Commands->MediaKey(c.key, result), c.consumed);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Current(), c.current);
    }
}

// One key has several targets, tried in order: a video that is playing or paused comes first, and
// only without one does the key act on the run.
TEST_F(PreviewCommandsTest, PlayPauseAndStopKeysInFullScreen)
{
    AddFrames(3);
    Start(TPreviewSender::PreviewSS);
    Session->State().FFullScreen = true;
    Session->State().FFullScreenIndex = Current();
    int result = 0;
    // A playing video pauses, a paused one plays; else the run pauses and goes on.
    Hook.Video = TPlayer::Playing;
    ASSERT_TRUE(Commands->MediaKey(Qt::Key_MediaTogglePlayPause, result));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Hook.Video, TPlayer::Paused);
    ASSERT_TRUE(Commands->MediaKey(Qt::Key_MediaPlay, result));
    EXPECT_EQ(Hook.Video, TPlayer::Playing);
    // While the video took the keys, the run itself must not have been paused.
    EXPECT_FALSE(Preview->State().FPaused);
    Hook.Video = TPlayer::Stopped;
    ASSERT_TRUE(Commands->MediaKey(Qt::Key_MediaTogglePlayPause, result));
    EXPECT_TRUE(Preview->State().FPaused);
    ASSERT_TRUE(Commands->MediaKey(Qt::Key_MediaTogglePlayPause, result));
    EXPECT_FALSE(Preview->State().FPaused);
    // Stop ends the run; once stopped it switches hide-all.
    ASSERT_TRUE(Commands->MediaKey(Qt::Key_MediaStop, result));
    EXPECT_EQ(result, 1);
    Pump();
    EXPECT_FALSE(Running());
    // Emptied so that only the request of the second stop key is compared below.
    Hook.HideAll.clear();
    ASSERT_TRUE(Commands->MediaKey(Qt::Key_MediaStop, result));
    Pump();
    EXPECT_EQ(Hook.HideAll, QList<bool>({true}));
}

TEST_F(PreviewCommandsTest, GesturesRunTheirCommands)
{
    struct Case
    {
        const char *gesture;
        int current;    // from frame 5, full screen
        QString action; // of the action table, or empty
        int zoom;       // FZoom afterwards
    };
    // Letters are compared with their case, so "l" and "u7l1d" do nothing. "L3" goes from 5 to 15,
    // and with twenty frames it does not meet the end of the list.
    const Case cases[] = {
        {"L", 6, {}, 0},
        {"R", 4, {}, 0},
        {"UR", 0, {}, 0},
        {"U", 5, {}, 100},
        {"L3", 15, {}, 0}, // no chapters: ten ahead
        {"RRU7L1DLL", 5, QStringLiteral("actRotateLeft"), 0},
        {"U9R3D", 5, QStringLiteral("actRotateRight"), 0},
        {"3U1", 5, QStringLiteral("actRemove"), 0},
        {"l", 5, {}, 0},
        {"u7l1d", 5, {}, 0},
    };
    AddFrames(20);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gesture);
        // The previous row may have moved the frame, zoomed or logged an action, so all of it is
        // reset. In full screen setting the index is enough to make frame 5 current.
        Session->State().FFullScreen = true;
        Session->State().FFullScreenIndex = 5;
        Session->State().FZoom = 0;
        Hook.Calls.clear();
        Commands->MouseGesturesMouseGestureCustomInterpretation(QString::fromLatin1(c.gesture));
        EXPECT_EQ(Current(), c.current);
        // The whole log is compared, so gestures that move or zoom must not run an action as well.
        EXPECT_EQ(Hook.Calls, c.action.isEmpty() ? QStringList() : QStringList({c.action}));
        EXPECT_EQ(Session->State().FZoom, c.zoom);
    }
    // "U39D" switches the mute.
    Commands->MouseGesturesMouseGestureCustomInterpretation(QStringLiteral("U39D"));
    EXPECT_TRUE(Hook.Muted);
}

TEST_F(PreviewCommandsTest, GoToFrameViewFrameAndSelection)
{
    // Without frames the dialog is not shown and the view-frame action does nothing.
    Commands->actGotoFrameExecute();
    Commands->actViewFrameExecute();
    Pump();
    EXPECT_TRUE(Hook.Calls.isEmpty());
    EXPECT_TRUE(Hook.HideAll.isEmpty());

    AddFrames(4);
    struct Case
    {
        int answer;
        int current;
    };
    // Valid indexes for four frames are 0 to 3, so 2 and 0 are followed, while -1 and 4 leave
    // frame 1 current. 0 is a real answer and must not be taken for a cancelled dialog.
    for (const Case c : {Case{2, 2}, Case{-1, 1}, Case{4, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.answer);
        Session->SelectFrame(1);
        Preview->State().FSlideshowTimeRunning = true;
        Hook.GotoAnswer = c.answer;
        Hook.Calls.clear();
        Commands->actGotoFrameExecute();
        EXPECT_EQ(Hook.Calls, QStringList({"go to from 1"}));
        EXPECT_EQ(Current(), c.current);
        // The flag was set by hand above: moving to another frame drops it, while an answer that
        // changes nothing leaves it on.
        EXPECT_EQ(Preview->State().FSlideshowTimeRunning, c.current == 1);
        if (c.current != 1) {
            EXPECT_EQ(Session->State().FCurrentFile, Session->GetFrameFilename(c.current));
        }
    }

    // The selection, or the frame shown full screen.
    Session->FrameList().SetSelected(3, true);
    EXPECT_TRUE(Commands->IsFrameSelected(3));
    // Frame 0 is still selected from the last answer of the loop, and selecting frame 3 adds to
    // it.
    EXPECT_TRUE(Commands->IsFrameSelected(0));
    EXPECT_FALSE(Commands->IsFrameSelected(1));
    Session->State().FFullScreen = true;
    Session->State().FFullScreenIndex = 1;
    // In full screen the selection in the grid no longer counts: frame 1 is on show, and frame 3
    // is not regarded as selected although it still is in the grid.
    EXPECT_TRUE(Commands->IsFrameSelected(1));
    EXPECT_FALSE(Commands->IsFrameSelected(3));
    EXPECT_TRUE(Commands->IsPreviewOrGridFocused());

    // View frame and a double click switch hide-all; a double click during a run stops it.
    Session->State().FSkipFrameInfo = true;
    Commands->actViewFrameExecute();
    Pump();
    EXPECT_FALSE(Session->State().FSkipFrameInfo);
    // The hook only records requests, so the state is set here as if the first switch had been
    // carried out. The double click then asks for the opposite, which gives true followed by
    // false.
    Session->State().FHideAll = true;
    Commands->ImageDblClick();
    Pump();
    EXPECT_EQ(Hook.HideAll, QList<bool>({true, false}));
    // Both flags are cleared so that the run starts from the normal window and the double click
    // meets a running show.
    Session->State().FHideAll = false;
    Session->State().FFullScreen = false;
    Start(TPreviewSender::PreviewSS);
    ASSERT_TRUE(Running());
    Commands->ImageDblClick();
    Pump();
    EXPECT_FALSE(Running());
}

} // namespace
} // namespace vtl::test
