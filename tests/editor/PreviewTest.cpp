// Preview playback on a manual clock: the timing rule, a whole run through transitions, motion and
// reveal effects and the final fade, looping, random order, loads that fail or are interrupted.
#include "PreviewTestSupport.h"
#include "SessionTestSupport.h"

#include "editor/Preview.h"
#include "model/ProgramRole.h"
#include "output/PCSlideshowOutput.h"
#include "render/TransitionClock.h"
#include "utility/FileRoutine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <set>

namespace vtl::test {
namespace {

// A picture view that records what the preview asks of it. Transitions and effects run until the
// test finishes them.
class FakePreviewView : public TPreviewHost
{
public:
    bool LoadPicture(const QString &file, const TCurrentMotionEffectRecord &, double scale,
                     QString &error) override
    {
        Calls << QStringLiteral("load ") + QFileInfo(file).fileName();
        LoadScales << scale;
        if (DuringLoad)
            DuringLoad();
        if (preview && !preview->LoadProgress(30)) {
            error = QStringLiteral("aborted");
            return false;
        }
        if (FailLoads.contains(QFileInfo(file).fileName())) {
            error = QStringLiteral("bad picture");
            return false;
        }
        return true;
    }
    // With Later set, a picture asked for arrives when the test answers it.
    void LoadPictureQueued(const QString &file, const TCurrentMotionEffectRecord &effect, double scale,
                           TPictureLoaded done) override
    {
        if (!Later) {
            TPreviewHost::LoadPictureQueued(file, effect, scale, std::move(done));
            return;
        }
        Calls << QStringLiteral("queue ") + QFileInfo(file).fileName();
        Waiting = std::move(done);
    }
    void DropPicture() override { Waiting = nullptr; }
    void AnswerLoad()
    {
        ASSERT_TRUE(Waiting);
        const TPictureLoaded done = std::move(Waiting);
        Waiting = nullptr;
        done(true, QString());
    }
    bool StartTransition(const TPreviewTransition &t) override
    {
        Calls << QStringLiteral("transition %1 %2").arg(t.Type).arg(t.DurationMs);
        Running = !NothingRuns;
        return Running;
    }
    void ShowMotionStart(const TCurrentMotionEffectRecord &effect, const TRect &, int) override
    {
        Calls << QStringLiteral("motion start %1").arg(effect.Kind);
    }
    bool StartMotion(const TCurrentMotionEffectRecord &effect, const TRect &, int, int durationMs) override
    {
        Calls << QStringLiteral("motion %1 %2").arg(effect.Kind).arg(durationMs);
        Running = !NothingRuns;
        return Running;
    }
    bool StartReveal(int type, const QString &startImage, const QString &file, int durationMs) override
    {
        Calls << QStringLiteral("reveal %1 %2 %3 %4")
                     .arg(type)
                     .arg(QFileInfo(startImage).fileName(), QFileInfo(file).fileName())
                     .arg(durationMs);
        RevealFolder = QFileInfo(file).absolutePath();
        Running = true;
        return true;
    }
    void LoadPictureAhead(const QString &file, double scale) override
    {
        // The same request again (made when the transition into a frame ends) keeps the read, as the
        // window's view does: only a change of picture or size is a new request.
        const QString request = QStringLiteral("%1 at %2").arg(QFileInfo(file).fileName()).arg(scale);
        if (Ahead.isEmpty() || Ahead.last() != request)
            Ahead << request;
    }
    bool TransitionRunning() const override { return Running; }
    void ShowDisplayRect(const TRect &rect, int autoCropPercent) override
    {
        Shown << rect;
        ShownCrop = autoCropPercent;
    }
    void SetFrameLabel(const QString &text, const QString &) override { Label = text; }
    void Beep() override { ++Beeps; }

    // The running transition or effect ends.
    void Finish()
    {
        ASSERT_TRUE(Running);
        Running = false;
        preview->TransitionStopped();
    }

    TMainPreview *preview = nullptr;
    QStringList Calls;
    // The pictures asked for ahead, with their scale.
    QStringList Ahead;
    QList<double> LoadScales;
    // The display rectangles the view was told to show (empty: the whole picture).
    QList<TRect> Shown;
    int ShownCrop = -1;
    QStringList FailLoads;
    QString Label;
    QString RevealFolder;
    int Beeps = 0;
    bool Running = false;
    // Transitions and effects refuse to start (a view without size).
    bool NothingRuns = false;
    std::function<void()> DuringLoad;
    bool Later = false;
    TPictureLoaded Waiting;
};

// Renders a page as two files: the page and its first reveal picture.
class FakePageHost : public TPCSlideshowHost
{
public:
    bool CreateTitlePageImage(const QString &, const QString &imageFile,
                              const TPageImageOptions &options) override
    {
        const bool withInitial = options.WithInitial;
        Rendered << imageFile;
        QFile(imageFile).open(QIODevice::WriteOnly);
        if (withInitial)
            QFile(GetInitialImageFileName(imageFile)).open(QIODevice::WriteOnly);
        return true;
    }
    QStringList Rendered;
};

class PreviewTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        Session = MakePreviewSession(Window, Dialogs, 5);
        Preview = std::make_unique<TMainPreview>(*Session, View, Clock);
        Preview->SetRandomSeed(7);
        View.preview = Preview.get();
        Window.preview = Preview.get();
        SetPCSlideshowHost(&Host);
        Clock.Advance(100000);
    }
    void TearDown() override
    {
        SetPCSlideshowHost(nullptr);
        Preview.reset();
        Session.reset();
        SessionTest::TearDown();
    }

    QString AddFrame(const QString &name, const TVtlFileRecord &record = TVtlFileRecord(), bool exists = true)
    {
        const QString file = exists ? Touch(name) : path(name);
        Session->Files().AppendFrame(file, record);
        return file;
    }
    static TVtlFileRecord Record(int displayTime, int motionId, int transitionId, int transitionTime,
                                 float stationary = 0)
    {
        TVtlFileRecord r;
        r.DisplayTime = displayTime;
        r.MotionEffect = MakeFrameMotionEffect(motionId, TRect(), TRect(), stationary);
        r.Transition = MakeFrameTransition(transitionId, transitionTime, false);
        return r;
    }
    void Pump() { QCoreApplication::sendPostedEvents(Session.get()); }
    // The idle chain's turn, after posted messages are handled.
    void Idle()
    {
        Pump();
        Session->StartUp().AppIdle();
        Pump();
    }
    int Current() const { return Session->GetCurrentFrameIndex(); }
    // Plays a run where nothing transitions: idle arms the timer, the timer shows the next frame.
    QList<int> PlayPlainRun(int maxSteps)
    {
        QList<int> shown{Current()};
        for (int i = 0; i < maxSteps && Session->State().FPreviewRunning; ++i) {
            Idle();
            if (!Preview->TimerEnabled())
                break;
            EXPECT_TRUE(Clock.Step());
            Pump();
            if (Session->State().FPreviewRunning)
                shown << Current();
        }
        return shown;
    }

    PreviewForwardingView Window;
    FakePreviewView View;
    TPreviewWindowHost Hooks;
    TIEManualClock Clock;
    FakePageHost Host;
    std::unique_ptr<TMainSession> Session;
    std::unique_ptr<TMainPreview> Preview;
};

TEST_F(PreviewTest, IntervalFollowsTheTimingRule)
{
    struct Case
    {
        const char *name;
        bool accurate;
        bool startTickSet;
        std::int64_t elapsedMs; // since the show's start; frame 1 is due at 5000
        bool random;
        int interval;
        QString slip;
    };
    const Case cases[] = {
        {"accurate, due in 0.5 s", true, true, 4500, false, 1000,
         QStringLiteral(" - Preview timing has slipped by 0.5 sec!")},
        {"not accurate, due in 0.5 s", false, true, 4500, false, 3500, QString()},
        {"on time", true, true, 0, false, 5000, QString()},
        {"early by 2 s", false, true, -2000, false, 7000, QString()},
        {"start tick cleared (pause or step)", false, false, 4500, false, 5000, QString()},
        {"random order", true, true, 4500, true, 5000, QString()},
    };
    for (int i = 0; i < 3; ++i)
        AddFrame(QStringLiteral("f%1.jpg").arg(i), Record(5, -2, -2, 0));
    Session->SelectFrame(0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings().AccuratePreviewTiming = c.accurate;
        AppSettings().ViewerDefaults.RandomPlayOrder = c.random;
        Preview->State().FSlideshowTimeRunning = c.startTickSet;
        Preview->State().FSlideshowStartTick = Clock.NowMs() - c.elapsedMs;
        EXPECT_EQ(Preview->GetFrameInterval(), c.interval);
        EXPECT_EQ(Preview->TimingSlipText(), c.slip);
    }
}

TEST_F(PreviewTest, ThreeFramesRunThroughMotionRevealAndFinalFade)
{
    Session->Project().SlideshowFadeInOut = 3;
    Session->Project().FadeInOutDuration = 1;
    AddFrame(QStringLiteral("a.jpg"), Record(5, 0, -2, 0));            // pan and zoom, kind 1
    AddFrame(QStringLiteral("page.kvg"), Record(4, 9000, 0, 1, 0.5f)); // reveal 0: the default wipe
    AddFrame(QStringLiteral("c.jpg"), Record(3, -2, 0, 2));            // no effect, 2 s cross fade
    Session->SelectFrame(0);

    Preview->ActivateSlideshow(true, false);
    ASSERT_TRUE(Session->State().FPreviewRunning);
    // Frame 1 fades in onto the start of its motion, which then runs until frame 2's transition is due
    // (1 s fade + 5 s).
    EXPECT_EQ(View.Calls, QStringList({"load a.jpg", "motion start 1", "transition 1 1000"}));
    Clock.Advance(1000);
    View.Finish();
    Pump();
    EXPECT_EQ(View.Calls.last(), QStringLiteral("motion 1 5000"));
    EXPECT_EQ(Preview->State().FTransitionStage, 2);
    Idle(); // the effect runs: the idle chain leaves the timer alone
    EXPECT_FALSE(Preview->TimerEnabled());

    // The motion ends: the page is rendered into the private temporary folder and revealed.
    Clock.Advance(5000);
    View.Finish();
    Pump();
    EXPECT_EQ(Current(), 1);
    ASSERT_EQ(Host.Rendered.size(), 1);
    EXPECT_EQ(QFileInfo(Host.Rendered[0]).fileName(), QStringLiteral("_kv_show.bmp"));
    EXPECT_EQ(QFileInfo(Host.Rendered[0]).absolutePath() + QStringLiteral("/"), GetTempFolder());
    EXPECT_EQ(View.Calls.mid(4), QStringList({"load _kv_show_Initial.bmp", "transition 1 1000"}));
    Clock.Advance(1000);
    View.Finish();
    Pump();
    // 4 s shown: half of it reveals, the other half stands still on the timer.
    EXPECT_EQ(View.Calls.last(), QStringLiteral("reveal 6 _kv_show_Initial.bmp _kv_show.bmp 2000"));
    EXPECT_EQ(View.RevealFolder + QStringLiteral("/"), GetTempFolder());
    EXPECT_EQ(Preview->State().FTransitionStage, 3);
    Clock.Advance(2000);
    View.Finish();
    ASSERT_TRUE(Preview->TimerEnabled());
    EXPECT_EQ(Preview->TimerInterval(), 2000);
    ASSERT_TRUE(Clock.Step());
    Pump();

    // Frame 3 cross fades in without an effect; idle arms the timer for the rest of its 3 s.
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(View.Calls.mid(7), QStringList({"load c.jpg", "transition 1 2000"}));
    Clock.Advance(2000);
    View.Finish();
    Idle();
    ASSERT_TRUE(Preview->TimerEnabled());
    EXPECT_EQ(Preview->TimerInterval(), 3000);
    ASSERT_TRUE(Clock.Step());
    Pump();

    // The end: the final fade, then the run stops back on the frame it started from.
    EXPECT_EQ(View.Calls.last(), QStringLiteral("transition 1 1000"));
    EXPECT_TRUE(Preview->State().FFinalFadeRunning);
    Idle();
    EXPECT_TRUE(Session->State().FPreviewRunning);
    View.Finish();
    Idle();
    EXPECT_FALSE(Session->State().FPreviewRunning);
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(View.Calls.size(), 10);
}

TEST_F(PreviewTest, LoopReplaysFromTheFirstFrame)
{
    for (int i = 0; i < 3; ++i)
        AddFrame(QStringLiteral("f%1.jpg").arg(i), Record(2, -2, -2, 0));
    Session->SelectFrame(1);
    Preview->ActivateSlideshow(true, false);
    Preview->State().FLoopPreview = true;
    const QList<int> shown = PlayPlainRun(5);
    EXPECT_EQ(shown, QList<int>({1, 2, 0, 1, 2, 0}));
    EXPECT_TRUE(Session->State().FPreviewRunning);
    // A replay starts the show's time afresh: frame 1 of the new round gets its full interval.
    EXPECT_EQ(Preview->TimerInterval(), 2000);
}

TEST_F(PreviewTest, RandomOrderShowsEachFrameOnceThenEnds)
{
    AppSettings().ViewerDefaults.RandomPlayOrder = true;
    for (int i = 0; i < 6; ++i)
        AddFrame(QStringLiteral("f%1.jpg").arg(i), Record(1, -2, -2, 0));
    Session->SelectFrame(2);
    Preview->ActivateSlideshow(true, false);
    const QList<int> shown = PlayPlainRun(20);
    ASSERT_EQ(shown.size(), 6);
    EXPECT_EQ(shown.first(), 2);
    EXPECT_EQ(std::set<int>(shown.begin(), shown.end()), std::set<int>({0, 1, 2, 3, 4, 5}));
    EXPECT_NE(shown, QList<int>({2, 3, 4, 5, 0, 1}));
    EXPECT_FALSE(Session->State().FPreviewRunning);
}

// Ctrl+click on "Motion Effect:" shows the frame once with its effect, though the picture arrives after
// the click has returned; the next plain show of the frame has none.
TEST_F(PreviewTest, EffectsShownForOneLoadPlayWhenThePictureArrivesLater)
{
    Session->Settings().FShowMotionEffectInPreview = false;
    AddFrame(QStringLiteral("a.jpg"), Record(5, 0, -2, 0)); // pan and zoom, kind 1
    Session->SelectFrame(0);
    View.Later = true;
    Preview->ShowCurrentFrameWithEffects();
    EXPECT_FALSE(Session->Settings().FShowMotionEffectInPreview);
    ASSERT_NO_FATAL_FAILURE(View.AnswerLoad());
    Pump();
    EXPECT_EQ(View.Calls, QStringList({"queue a.jpg", "motion start 1", "motion 1 5000"}));
    View.Finish();
    Pump();

    View.Calls.clear();
    Preview->ShowCurrentFrame(true, false);
    ASSERT_NO_FATAL_FAILURE(View.AnswerLoad());
    Pump();
    EXPECT_EQ(View.Calls, QStringList({"queue a.jpg"}));
}

TEST_F(PreviewTest, OneFrameProjectEndsAfterItsFrame)
{
    AddFrame(QStringLiteral("only.jpg"), Record(3, -2, -2, 0));
    Session->SelectFrame(0);
    Preview->ActivateSlideshow(true, false);
    EXPECT_EQ(View.Calls, QStringList({"load only.jpg"}));
    const QList<int> shown = PlayPlainRun(5);
    EXPECT_EQ(shown, QList<int>({0}));
    EXPECT_FALSE(Session->State().FPreviewRunning);
    EXPECT_FALSE(Preview->TimerEnabled());
}

TEST_F(PreviewTest, PendingShowOfTheSelectedFrameLeavesARunningShowAlone)
{
    AddFrame(QStringLiteral("a.jpg"), Record(2, -2, -2, 0));
    AddFrame(QStringLiteral("b.jpg"), Record(2, -2, -2, 0));
    Session->SelectFrame(0);
    // As at start-up: the window asks for the selected frame at its first idle moment, and the player
    // starts its show before that.
    Session->StartUp().RequestShowFrame();
    Preview->ActivateSlideshow(true, false);
    ASSERT_EQ(View.Calls, QStringList({"load a.jpg"}));
    Idle();
    // Shown again, the first frame would lose its fade-in and most of its time.
    EXPECT_EQ(View.Calls, QStringList({"load a.jpg"}));
    EXPECT_FALSE(Session->StartUp().IsShowFramePending());
}

TEST_F(PreviewTest, PlayerMatchesChapterMarksByFileName)
{
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
        AddFrame(QString::fromLatin1(name), Record(2, -2, -2, 0));
    // Marks as a project made on another computer holds them.
    Session->ChapterList() =
        QStringList({QStringLiteral("D:\\Holiday\\b.jpg"), QStringLiteral("/old/place/c.jpg")});
    // The authoring program matches whole paths: none of these frames starts a chapter there.
    EXPECT_EQ(Preview->FindNextChapterStart(0), 3);
    EXPECT_EQ(Preview->FindPreviousChapterStart(3), 0);

    SelectProgramRole(TProgramRole::Player);
    EXPECT_EQ(Preview->FindNextChapterStart(0), 1);
    EXPECT_EQ(Preview->FindNextChapterStart(1), 2);
    EXPECT_EQ(Preview->FindPreviousChapterStart(3), 2);
    EXPECT_FALSE(Preview->IsChapterStart(0));
    SelectProgramRole(TProgramRole::Authoring);
}

TEST_F(PreviewTest, RunAsksForTheNextFramesPictureAheadOfTheFrameChange)
{
    AddFrame(QStringLiteral("a.jpg"), Record(2, -2, -2, 0));
    AddFrame(QStringLiteral("b.jpg"), Record(2, -2, -2, 0));
    AddFrame(QStringLiteral("c.jpg"), Record(2, -2, -2, 0));
    // Outside a run nothing is read ahead.
    Session->SelectFrame(0);
    Preview->ShowCurrentFrame(true, false);
    EXPECT_TRUE(View.Ahead.isEmpty());

    Preview->ActivateSlideshow(true, false);
    EXPECT_EQ(View.Calls, QStringList({"load a.jpg", "load a.jpg"}));
    EXPECT_EQ(View.Ahead, QStringList({"b.jpg at 1.3"}));
    const QList<int> shown = PlayPlainRun(5);
    EXPECT_EQ(shown, QList<int>({0, 1, 2}));
    EXPECT_EQ(View.Calls, QStringList({"load a.jpg", "load a.jpg", "load b.jpg", "load c.jpg"}));
    // The last frame has no next one.
    EXPECT_EQ(View.Ahead, QStringList({"b.jpg at 1.3", "c.jpg at 1.3"}));
}

TEST_F(PreviewTest, PictureAheadFollowsRandomOrderAndSkipsPagesAndVideos)
{
    AppSettings().ViewerDefaults.RandomPlayOrder = true;
    for (int i = 0; i < 5; ++i)
        AddFrame(QStringLiteral("f%1.jpg").arg(i), Record(1, -2, -2, 0));
    Session->SelectFrame(0);
    Preview->ActivateSlideshow(true, false);
    const QList<int> shown = PlayPlainRun(10);
    ASSERT_EQ(shown.size(), 5);
    QStringList expected;
    for (int i = 1; i < shown.size(); ++i)
        expected << QStringLiteral("f%1.jpg at 1.3").arg(shown.at(i));
    EXPECT_EQ(View.Ahead, expected);

    AppSettings().ViewerDefaults.RandomPlayOrder = false;
    View.Ahead.clear();
    Session->Files().AppendFrame(Touch(QStringLiteral("clip.mp4")), Record(1, -2, -2, 0));
    Session->SelectFrame(4);
    Preview->ActivateSlideshow(true, false);
    EXPECT_TRUE(View.Ahead.isEmpty());
}

TEST_F(PreviewTest, PictureAheadIsAskedAtTheScaleTheNextFrameLoadsAt)
{
    AddFrame(QStringLiteral("a.jpg"), Record(2, -2, -2, 0));
    AddFrame(QStringLiteral("b.jpg"), Record(2, 46, -2, 0));
    Session->SelectFrame(0);
    Preview->ActivateSlideshow(true, false);
    ASSERT_EQ(View.Ahead.size(), 1);
    Idle();
    ASSERT_TRUE(Clock.Step());
    Pump();
    ASSERT_TRUE(View.Calls.contains(QStringLiteral("load b.jpg")));
    EXPECT_NE(View.LoadScales.last(), View.LoadScales.first());
    EXPECT_EQ(View.Ahead.first(), QStringLiteral("b.jpg at %1").arg(View.LoadScales.last()));
}

TEST_F(PreviewTest, TheIdleViewShowsTheCropOnlyWhenCroppingOrEffectsAreShown)
{
    const TRect crop{100, 50, 700, 650};
    TVtlFileRecord record = Record(3, -2, -2, 0);
    record.DisplayRect = crop;
    AddFrame(QStringLiteral("a.jpg"), record);
    Session->Project().AutoCropPercent = 4;
    struct Case
    {
        const char *name;
        bool cropping;
        bool effects;
        bool cropShown;
    };
    for (const Case &c : {Case{"neither", false, false, false}, Case{"cropping", true, false, true},
                          Case{"effects", false, true, true}, Case{"both", true, true, true}}) {
        SCOPED_TRACE(c.name);
        Session->Settings().FShowCroppingInPreview = c.cropping;
        Session->Settings().FShowMotionEffectInPreview = c.effects;
        View.Shown.clear();
        View.LoadScales.clear();
        Session->SelectFrame(0);
        Preview->ShowCurrentFrame(true, false);
        Pump();
        ASSERT_EQ(View.Shown.size(), 1);
        EXPECT_EQ(View.Shown.first(), c.cropShown ? crop : TRect());
        EXPECT_EQ(View.ShownCrop, c.cropShown ? 4 : 0);
        ASSERT_EQ(View.LoadScales.size(), 1);
        // The crop is loaded with room to show it sharp; the whole picture at the view's size.
        if (c.cropShown)
            EXPECT_GT(View.LoadScales.first(), 1.0);
        else
            EXPECT_EQ(View.LoadScales.first(), 1.0);
    }
}

TEST_F(PreviewTest, LoadRequestDuringALoadAbortsItAndShowsTheNewFrame)
{
    AddFrame(QStringLiteral("a.jpg"), Record(3, -2, -2, 0));
    AddFrame(QStringLiteral("b.jpg"), Record(3, -2, -2, 0));
    Session->SelectFrame(0);
    int requests = 0;
    View.DuringLoad = [&] {
        if (requests++ > 0)
            return;
        // The user moves on while a.jpg loads.
        Session->SelectFrame(1);
        Preview->ShowCurrentFrame(true, false);
    };
    Preview->ShowCurrentFrame(true, false);
    EXPECT_EQ(View.Calls, QStringList({"load a.jpg", "load b.jpg"}));
    EXPECT_EQ(View.Label, QStringLiteral("Frame 2: b.jpg"));
    EXPECT_EQ(Session->State().FCurrentFile, path(QStringLiteral("b.jpg")));
    EXPECT_FALSE(Session->State().FLoadingFrame);
    EXPECT_FALSE(Session->State().FCancelLoad);
}

TEST_F(PreviewTest, MissingOrBrokenFramesShowTheirErrorAndTheRunGoesOn)
{
    AddFrame(QStringLiteral("a.jpg"), Record(2, -2, -2, 0));
    const QString missing = AddFrame(QStringLiteral("gone.jpg"), Record(2, -2, -2, 0), false);
    AddFrame(QStringLiteral("broken.jpg"), Record(2, -2, -2, 0));
    AddFrame(QStringLiteral("d.jpg"), Record(2, -2, -2, 0));
    View.FailLoads << QStringLiteral("broken.jpg");
    Session->SelectFrame(0);
    Preview->ActivateSlideshow(true, false);

    QStringList labels{View.Label};
    QList<int> shown{Current()};
    for (int i = 0; i < 3; ++i) {
        Idle();
        ASSERT_TRUE(Preview->TimerEnabled());
        ASSERT_TRUE(Clock.Step());
        Pump();
        labels << View.Label;
        shown << Current();
    }
    EXPECT_EQ(shown, QList<int>({0, 1, 2, 3}));
    EXPECT_EQ(labels,
              QStringList({"Frame 1: a.jpg", CannotFindFileText + missing, "Load Error", "Frame 4: d.jpg"}));
    EXPECT_EQ(View.Beeps, 1);
    EXPECT_FALSE(View.Calls.contains(QStringLiteral("load gone.jpg")));
}

TEST_F(PreviewTest, PausingHoldsTheFrameAndClearsTheStartTick)
{
    AppSettings().AccuratePreviewTiming = true;
    for (int i = 0; i < 3; ++i)
        AddFrame(QStringLiteral("f%1.jpg").arg(i), Record(4, -2, -2, 0));
    Session->SelectFrame(0);
    Preview->ActivateSlideshow(true, false);
    Idle();
    Preview->SetPaused(true);
    EXPECT_FALSE(AppSettings().AccuratePreviewTiming);
    EXPECT_FALSE(Preview->State().FSlideshowTimeRunning);
    // Paused for a long time: the timer only re-arms itself.
    for (int i = 0; i < 30; ++i) {
        Clock.Advance(Preview->TimerInterval());
        Preview->tmrSlideshowTimer(false);
    }
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(Preview->TimerInterval(), 1000);
    // Resuming shows the next frame at once; it keeps its full display time, not the minimum.
    Preview->SetPaused(false);
    EXPECT_EQ(Current(), 1);
    Idle();
    EXPECT_EQ(Preview->TimerInterval(), 4000);
    EXPECT_TRUE(Preview->TimingSlipText().isEmpty());
}

TEST_F(PreviewTest, EffectsAndFadesThatCannotStartDoNotHoldUpTheRun)
{
    View.NothingRuns = true;
    Session->Project().SlideshowFadeInOut = 3;
    Session->Project().FadeInOutDuration = 1;
    AddFrame(QStringLiteral("a.jpg"), Record(2, 0, -2, 0));
    AddFrame(QStringLiteral("b.jpg"), Record(2, 0, 0, 1));
    Session->SelectFrame(0);
    Preview->ActivateSlideshow(true, false);
    Preview->State().FLoopPreview = true;
    // Each failed start is handled as the end of that step: the run moves through its messages alone.
    QList<int> shown{Current()};
    for (int i = 0; i < 4; ++i) {
        Pump();
        if (shown.last() != Current())
            shown << Current();
    }
    EXPECT_EQ(shown, QList<int>({0, 1, 0}));
    EXPECT_TRUE(Session->State().FPreviewRunning);
    EXPECT_FALSE(Preview->State().FFinalFadeRunning);
    // The fade-out that could not run replayed the show once; the idle chain does not do it again.
    const auto calls = View.Calls.size();
    Session->StartUp().AppIdle();
    EXPECT_EQ(View.Calls.size(), calls);
    EXPECT_EQ(Current(), 0);
}

TEST_F(PreviewTest, TitlePageWithoutRevealLeavesNoRenderedFile)
{
    AddFrame(QStringLiteral("page.kvg"), Record(2, -2, -2, 0));
    Session->SelectFrame(0);
    Preview->ShowCurrentFrame(true, false);
    ASSERT_EQ(Host.Rendered.size(), 1);
    EXPECT_EQ(View.Calls, QStringList({"load _kv_show.bmp"}));
    EXPECT_FALSE(QFileInfo::exists(Host.Rendered[0]));
    EXPECT_EQ(View.Label, QStringLiteral("Frame 1: page.kvg"));
}

TEST_F(PreviewTest, NavigationStepsAndChapters)
{
    for (int i = 0; i < 25; ++i)
        AddFrame(QStringLiteral("f%1.jpg").arg(i, 2, 10, QLatin1Char('0')), Record(2, -2, -2, 0));
    Session->ChapterList() << Session->GetFrameFilename(5) << Session->GetFrameFilename(12);
    struct Case
    {
        const char *name;
        int from;
        std::function<void(TMainPreview &)> step;
        int to;
    };
    const Case cases[] = {
        {"next", 3, [](TMainPreview &p) { p.NextFrame(false); }, 4},
        {"next, big step", 3, [](TMainPreview &p) { p.NextFrame(true); }, 13},
        {"next at the end stays", 24, [](TMainPreview &p) { p.NextFrame(false); }, 24},
        {"previous, big step clamps", 4, [](TMainPreview &p) { p.PreviousFrame(true); }, 0},
        {"previous", 4, [](TMainPreview &p) { p.PreviousFrame(false); }, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Session->SelectFrame(c.from);
        c.step(*Preview);
        EXPECT_EQ(Current(), c.to);
        EXPECT_EQ(Session->State().FCurrentFile, Session->GetFrameFilename(c.to));
    }
    EXPECT_EQ(Preview->FindPreviousChapterStart(12), 5);
    EXPECT_EQ(Preview->FindPreviousChapterStart(5), 0);
    EXPECT_EQ(Preview->FindNextChapterStart(5), 12);
    EXPECT_EQ(Preview->FindNextChapterStart(12), 24);
}

TEST_F(PreviewTest, SteppingInFullScreenClearsTheStartTick)
{
    for (int i = 0; i < 3; ++i)
        AddFrame(QStringLiteral("f%1.jpg").arg(i), Record(4, -2, -2, 0));
    Session->SelectFrame(0);
    Preview->ActivateSlideshow(true, false);
    Session->State().FFullScreen = true;
    Session->State().FFullScreenIndex = 0;
    Clock.Advance(60000); // far behind the show's time
    Preview->NextFrame(false);
    EXPECT_EQ(Current(), 1);
    EXPECT_FALSE(Preview->State().FSlideshowTimeRunning);
    Idle();
    EXPECT_EQ(Preview->TimerInterval(), 4000);
}

TEST_F(PreviewTest, StoppingASetTimingRunAsksToKeepTheRecordedTimes)
{
    struct RecordingHooks : TPreviewWindowHost
    {
        void ApplyRecordedTimes(const QStringList &times) override { Applied = times; }
        QStringList Applied;
    } hooks;
    TMainPreview preview(*Session, View, Clock, &hooks);
    AddFrame(QStringLiteral("a.jpg"), Record(2, -2, -2, 0));
    AddFrame(QStringLiteral("b.jpg"), Record(2, -2, -2, 0));
    Session->SelectFrame(0);
    for (const int answer : {mrNo, mrYes}) {
        View.preview = &preview;
        ScriptedMessages messages({answer});
        preview.State().FSetTimingMode = true;
        preview.ActivateSlideshow(true, false);
        preview.State().FNewDisplayTimes << QStringLiteral("3") << QStringLiteral("4");
        preview.ActivateSlideshow(false, false);
        EXPECT_EQ(messages.Count(RecordedTimesQuestion.arg(2)), 1);
        EXPECT_EQ(hooks.Applied, answer == mrYes ? QStringList({"3", "4"}) : QStringList());
        EXPECT_FALSE(preview.State().FSetTimingMode);
    }
    View.preview = Preview.get();
}

} // namespace
} // namespace vtl::test
