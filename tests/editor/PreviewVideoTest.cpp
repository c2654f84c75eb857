// Video frames in the preview on a manual clock: a clip the media panel cannot open shows its error in
// the frame label and the run goes on, the music waits while videos play their own sound, the hide-all
// message, and the usage tips at the start of a run.
#include "PreviewTestSupport.h"
#include "SessionTestSupport.h"

#include "editor/MainMusic.h"
#include "editor/Preview.h"
#include "render/TransitionClock.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <vector>

namespace vtl::test {
namespace {

// A view where pictures load at once, nothing transitions, and videos go to a panel the test plays.
class VideoView : public TPreviewHost
{
public:
    bool LoadPicture(const QString &file, const TCurrentMotionEffectRecord &, double, QString &) override
    {
        Shown << QFileInfo(file).fileName();
        return true;
    }
    bool StartTransition(const TPreviewTransition &) override { return false; }
    bool StartMotion(const TCurrentMotionEffectRecord &, const TRect &, int, int) override { return false; }
    bool StartReveal(int, const QString &, const QString &, int) override { return false; }
    void SetFrameLabel(const QString &text, const QString &hint) override
    {
        Label = text;
        Hint = hint;
    }
    bool ShowVideo(const QString &file, bool play) override
    {
        Shown << QStringLiteral("video ") + QFileInfo(file).fileName() + (play ? " playing" : "");
        // A player that fails at once reports while the frame still loads.
        if (FailAtOnce)
            preview->VideoLoadError(file, QStringLiteral("Error Loading ") + file);
        return true;
    }
    void HideMediaPanel() override { ++PanelHides; }

    TMainPreview *preview = nullptr;
    QStringList Shown;
    QString Label;
    QString Hint;
    bool FailAtOnce = false;
    int PanelHides = 0;
};

class UsageTipDialogs : public ScriptedDialogs
{
public:
    bool ShowUsageTip(int number, const QString &, const QString &text) override
    {
        Tips.push_back(number);
        Texts << text;
        return true;
    }
    std::vector<int> Tips;
    QStringList Texts;
};

struct MusicHooks : TPreviewWindowHost
{
    void PlayBackgroundMusic(double fromSeconds) override
    {
        Calls << QStringLiteral("play %1").arg(fromSeconds);
    }
    void StopBackgroundMusic() override { Calls << QStringLiteral("stop"); }
    void EnableHideAllMode(bool on) override { Calls << QStringLiteral("hide all %1").arg(on); }
    QStringList Calls;
};

class PreviewVideoTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        Session = MakePreviewSession(Window, Dialogs, 4);
        Preview = std::make_unique<TMainPreview>(*Session, View, Clock, &Hooks);
        Preview->SetRandomSeed(7);
        View.preview = Preview.get();
        Window.preview = Preview.get();
        Clock.Advance(100000);
    }
    void TearDown() override
    {
        Preview.reset();
        Session.reset();
        SessionTest::TearDown();
    }
    // Frames of 4 s without effects; a clip file's length cannot be read, so it lasts the default 4 s.
    void AddFrames(const QStringList &names)
    {
        for (const QString &name : names) {
            TVtlFileRecord record;
            record.DisplayTime = 4;
            record.MotionEffect = MakeFrameMotionEffect(-2, TRect(), TRect(), 0);
            record.Transition = MakeFrameTransition(-2, 0, false);
            Session->Files().AppendFrame(Touch(name), record);
        }
    }
    void Idle()
    {
        QCoreApplication::sendPostedEvents(Session.get());
        Session->StartUp().AppIdle();
        QCoreApplication::sendPostedEvents(Session.get());
    }
    int Current() const { return Session->GetCurrentFrameIndex(); }

    PreviewForwardingView Window;
    VideoView View;
    UsageTipDialogs Dialogs;
    MusicHooks Hooks;
    TIEManualClock Clock;
    std::unique_ptr<TMainSession> Session;
    std::unique_ptr<TMainPreview> Preview;
};

// A clip that cannot be opened, reported by the panel at once or later while it loads: its error
// stays in the frame label for the frame's time, then the run goes on to the next frame.
TEST_F(PreviewVideoTest, ABadClipShowsItsErrorAndTheRunGoesOn)
{
    AddFrames({"a.jpg", "bad.mp4", "c.jpg"});
    for (const bool atOnce : {true, false}) {
        SCOPED_TRACE(atOnce ? "reported at once" : "reported later");
        View.FailAtOnce = atOnce;
        View.Shown.clear();
        Session->SelectFrame(0);
        Preview->ActivateSlideshow(true, false);
        Idle();
        ASSERT_TRUE(Preview->TimerEnabled());
        EXPECT_TRUE(Clock.Step()); // on to the clip
        ASSERT_EQ(Current(), 1);
        EXPECT_EQ(View.Shown.last(), "video bad.mp4 playing");
        const QString clip = Session->GetFrameFilename(1);
        const QString error = QStringLiteral("Error Loading ") + clip;
        if (!atOnce) {
            EXPECT_TRUE(Preview->State().FVideoPlaying);
            Idle();
            EXPECT_FALSE(Preview->TimerEnabled()) << "a playing video holds the run";
            // A report for a clip that is no longer shown changes nothing.
            Preview->VideoLoadError(Session->GetFrameFilename(0), QStringLiteral("stale"));
            EXPECT_TRUE(Preview->State().FVideoPlaying);
            Preview->VideoLoadError(clip, error);
        }
        EXPECT_FALSE(Preview->State().FVideoPlaying);
        EXPECT_EQ(View.Label, error);
        EXPECT_EQ(View.Hint, QStringLiteral("No Image\r\n") + error);
        Idle();
        ASSERT_TRUE(Preview->TimerEnabled());
        EXPECT_EQ(Preview->TimerInterval(), 4000);
        EXPECT_TRUE(Clock.Step());
        EXPECT_EQ(Current(), 2);
        EXPECT_EQ(View.Shown.last(), "c.jpg");
        EXPECT_EQ(View.Label, QStringLiteral("Frame 3: c.jpg"));
        Preview->ActivateSlideshow(false, false);
    }
}

// The end of a played clip moves the run on at once; the next picture comes without a transition.
TEST_F(PreviewVideoTest, TheEndOfAClipMovesTheRunOn)
{
    AddFrames({"a.jpg", "clip.mp4", "c.jpg"});
    Session->SelectFrame(1);
    Preview->ActivateSlideshow(true, false);
    EXPECT_EQ(View.Shown, QStringList({"video clip.mp4 playing"}));
    EXPECT_TRUE(Preview->State().FVideoPlaying);
    EXPECT_FALSE(Preview->State().FAllowTransition);
    Idle();
    EXPECT_FALSE(Preview->TimerEnabled());
    Preview->VideoEnded();
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(View.Shown.last(), "c.jpg");
    EXPECT_EQ(View.PanelHides, 1);
    // A second report of the same end is no second step.
    Preview->VideoEnded();
    EXPECT_EQ(Current(), 2);
}

// With the videos' own soundtrack the music stops at a clip and starts again at the next picture,
// from that picture's place in the show; without it the music plays on.
TEST_F(PreviewVideoTest, MusicWaitsWhileVideosPlayTheirOwnSound)
{
    AddFrames({"a.jpg", "clip.mp4", "c.jpg"});
    Session->MusicList() << QStringLiteral("Silence~60");
    struct Case
    {
        bool soundtrack;
        QStringList calls;
    };
    const Case cases[] = {
        {true, {"play 0", "stop", "play 8"}},
        {false, {"play 0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.soundtrack);
        Session->Project().UseVideoSoundTrack = c.soundtrack;
        Hooks.Calls.clear();
        Session->SelectFrame(0);
        Preview->ActivateSlideshow(true, false);
        Idle();
        EXPECT_TRUE(Clock.Step());
        ASSERT_EQ(Current(), 1);
        EXPECT_EQ(Preview->State().FStartMusicAfterVideos, c.soundtrack);
        Preview->VideoEnded();
        ASSERT_EQ(Current(), 2);
        EXPECT_FALSE(Preview->State().FStartMusicAfterVideos);
        QStringList calls = Hooks.Calls;
        calls.removeAll(QStringLiteral("hide all 1"));
        EXPECT_EQ(calls, c.calls);
        Preview->ActivateSlideshow(false, false);
    }
}

TEST_F(PreviewVideoTest, HideAllMessageSwitchesHideAll)
{
    for (const int word : {1, 0}) {
        Hooks.Calls.clear();
        EXPECT_TRUE(Preview->HandleMessage(TMainMessage::HideAll, word));
        EXPECT_EQ(Hooks.Calls, QStringList({QStringLiteral("hide all %1").arg(word != 0)}));
    }
}

// Starting a run shows the tip on cancelling while it is due; after that, when runs always start at
// the first frame, now and then the tip on previewing from the current frame.
TEST_F(PreviewVideoTest, UsageTipsAtTheStartOfARun)
{
    AddFrames({"a.jpg", "b.jpg"});
    struct Case
    {
        const char *name;
        bool cancelTipDue;
        bool alwaysFromStart;
        std::vector<int> tips; // over 60 runs
    };
    const Case cases[] = {
        {"the cancel tip is due: it comes first", true, true, {6, 4}},
        {"runs always from the start", false, true, {4}},
        {"runs from the current frame", false, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TMainSettings &settings = Session->Settings();
        settings.TipEnabled.fill(true);
        settings.TipShown.fill(false);
        settings.TipShown[6] = !c.cancelTipDue;
        settings.FSlideshowAlwaysFromStart = c.alwaysFromStart;
        Dialogs.Tips.clear();
        Dialogs.Texts.clear();
        int runsBeforeTip = -1;
        for (int run = 0; run < 60; ++run) {
            Preview->ActivateSlideshow(true, false);
            Preview->ActivateSlideshow(false, false);
            if (runsBeforeTip < 0 && !Dialogs.Tips.empty())
                runsBeforeTip = run;
        }
        EXPECT_EQ(Dialogs.Tips, c.tips);
        if (c.tips == std::vector<int>{4}) {
            EXPECT_EQ(Dialogs.Texts.first(), PreviewFromHereTip);
            EXPECT_GT(runsBeforeTip, 0) << "a chance, not every run";
        }
    }
}

class FakeRecorder : public TNarrationRecorder
{
public:
    explicit FakeRecorder(QStringList &calls, bool starts)
        : FCalls(calls)
        , FStarts(starts)
    {}
    bool StartRecording(const QString &fileName, int format) override
    {
        FCalls << QStringLiteral("start %1 %2").arg(QFileInfo(fileName).fileName()).arg(format);
        return FStarts;
    }
    bool StopRecording() override
    {
        FCalls << QStringLiteral("stop");
        return true;
    }
    double RecordedSeconds() const override { return 12; }
    QString RecordedTimeText() const override { return QStringLiteral("12 seconds"); }

private:
    QStringList &FCalls;
    bool FStarts;
};

// A narration run starts its recorder with the run, plays through (the recorder does not hold the
// timer once it records) and ends the recording with the run; a recorder that cannot start keeps
// the run from starting.
TEST_F(PreviewVideoTest, NarrationIsRecordedWhileTheRunPlays)
{
    AddFrames({"a.jpg", "b.jpg"});
    for (const bool starts : {true, false}) {
        SCOPED_TRACE(starts ? "recorder starts" : "recorder fails");
        QStringList calls;
        Session->Music().SetNarrationRecorderFactory(
            [&calls, starts] { return std::make_unique<FakeRecorder>(calls, starts); });
        ScriptedMessages messages({mrYes, mrOk});
        Session->SelectFrame(1);
        Session->State().FRecordNarration = true;
        Preview->ActivateSlideshow(true, false);
        ASSERT_EQ(calls.value(0), QStringLiteral("start Narration.wav 3"));
        if (!starts) {
            EXPECT_FALSE(Session->State().FPreviewRunning);
            EXPECT_FALSE(Session->State().FRecordNarration);
            EXPECT_EQ(calls.size(), 1);
            continue;
        }
        EXPECT_TRUE(Session->State().FPreviewRunning);
        EXPECT_EQ(Current(), 0) << "a narration starts at the first frame";
        Idle();
        ASSERT_TRUE(Preview->TimerEnabled());
        EXPECT_TRUE(Clock.Step());
        EXPECT_EQ(Current(), 1);
        Idle();
        EXPECT_TRUE(Clock.Step()); // the end
        Idle();
        EXPECT_FALSE(Session->State().FPreviewRunning);
        EXPECT_EQ(calls, QStringList({"start Narration.wav 3", "stop"}));
        EXPECT_EQ(messages.Count(NarrationSavedText.arg(QStringLiteral("12 seconds"))), 1);
        EXPECT_EQ(Session->MusicList(), QStringList({Session->Music().GetNarrationFilename(false)}));
        EXPECT_FALSE(Session->State().FRecordNarration);
    }
}

} // namespace
} // namespace vtl::test
