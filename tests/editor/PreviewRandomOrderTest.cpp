// Random play order over many walks: the pictures load later through the event loop, transitions and
// motion effects run until the test ends them, and the loads, effect ends, timer ticks and idle turns
// come in an order drawn from a seed. Whether random order is on from the start or chosen from the
// preview's pop-up at any moment of the run, the frame current then is shown and every other frame is
// shown exactly once after it, and the run ends.
#include "PreviewTestSupport.h"
#include "SessionTestSupport.h"

#include "editor/FullScreen.h"
#include "editor/Preview.h"
#include "editor/PreviewCommands.h"
#include "render/TransitionClock.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>
#include <random>

namespace vtl::test {
namespace {

// A picture view whose loads answer when the test says so, and whose transitions and effects run
// until the test ends them; the frames it shows are read from the frame label.
class LaterPreviewView : public TPreviewHost
{
public:
    bool LoadPicture(const QString &, const TCurrentMotionEffectRecord &, double, QString &) override
    {
        return true;
    }
    void LoadPictureQueued(const QString &, const TCurrentMotionEffectRecord &, double,
                           TPictureLoaded done) override
    {
        Pending = std::move(done);
    }
    void DropPicture() override { Pending = nullptr; }
    bool StartTransition(const TPreviewTransition &) override { return Running = true; }
    bool StartMotion(const TCurrentMotionEffectRecord &, const TRect &, int, int) override
    {
        return Running = true;
    }
    bool StartReveal(int, const QString &, const QString &, int) override { return Running = true; }
    // The view reports a stopped transition at once, as the window's view does.
    void StopTransition() override
    {
        if (!Running)
            return;
        Running = false;
        preview->TransitionStopped();
    }
    bool TransitionRunning() const override { return Running; }
    void SetFrameLabel(const QString &text, const QString &) override
    {
        static const QRegularExpression frame(QStringLiteral("^Frame \\d+: f(\\d+)\\.jpg$"));
        const QRegularExpressionMatch match = frame.match(text);
        if (match.hasMatch())
            Shown << match.captured(1).toInt();
    }

    // The picture asked for arrives.
    void AnswerLoad()
    {
        const TPictureLoaded done = std::move(Pending);
        Pending = nullptr;
        done(true, QString());
    }
    // The running transition or effect reaches its end.
    void Finish() { StopTransition(); }

    TMainPreview *preview = nullptr;
    TPictureLoaded Pending;
    bool Running = false;
    QList<int> Shown;
};

class Hooks : public TPreviewWindowHost, public TPreviewCommandsHost
{
public:
    bool PreviewActionChecked() override { return Checked; }
    void SetPreviewActionChecked(bool checked) override { Checked = checked; }
    bool Checked = false;
};

class PreviewRandomOrderTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        Session = MakePreviewSession(Window, Dialogs, 4);
        Preview = std::make_unique<TMainPreview>(*Session, Picture, Clock, &Hook);
        FullScreen = std::make_unique<TMainFullScreen>(*Session, LayoutView);
        Commands = std::make_unique<TPreviewCommands>(*Session, *Preview, *FullScreen, &Hook);
        Picture.preview = Preview.get();
        Window.preview = Preview.get();
        Clock.Advance(100000);
        // Plain frames, frames with a transition into them and frames with a motion effect.
        for (int i = 0; i < FrameCount; ++i) {
            TVtlFileRecord record;
            record.DisplayTime = 4;
            record.MotionEffect = MakeFrameMotionEffect(i % 3 == 1 ? 0 : -2, TRect(), TRect(), 0);
            record.Transition = MakeFrameTransition(i % 2 == 0 ? 0 : -2, 1, false);
            Session->Files().AppendFrame(Touch(QStringLiteral("f%1.jpg").arg(i)), record);
        }
    }
    void TearDown() override
    {
        AppSettings().ViewerDefaults.RandomPlayOrder = false;
        Commands.reset();
        FullScreen.reset();
        Preview.reset();
        Session.reset();
        SessionTest::TearDown();
    }
    void Pump() { QCoreApplication::sendPostedEvents(Session.get()); }

    // Plays the run to its end, drawing from events which of the waiting things happens next; at step
    // chooseAt (when not negative) the user chooses Random Play Order from the pop-up. The frame current
    // then is returned through current.
    void Walk(std::mt19937 &events, int chooseAt, int &current)
    {
        current = -1;
        for (int step = 0; step < 3000 && Session->State().FPreviewRunning; ++step) {
            if (step == chooseAt) {
                current = Session->GetCurrentFrameIndex();
                Picture.Shown << -1; // the moment of the choice
                Commands->pitRandomPlayOrderClick();
                continue;
            }
            enum TEvent
            {
                Load,
                EffectEnd,
                Tick,
                IdleTurn
            };
            QList<TEvent> waiting{IdleTurn};
            if (Picture.Pending)
                waiting << Load;
            if (Picture.Running)
                waiting << EffectEnd;
            if (Preview->TimerEnabled())
                waiting << Tick;
            switch (waiting[std::uniform_int_distribution<int>(0, int(waiting.size()) - 1)(events)]) {
            case Load:
                Clock.Advance(50);
                Picture.AnswerLoad();
                break;
            case EffectEnd:
                Clock.Advance(500);
                Picture.Finish();
                break;
            case Tick:
                ASSERT_TRUE(Clock.Step());
                break;
            case IdleTurn:
                Pump();
                Session->StartUp().AppIdle();
                break;
            }
            Pump();
        }
        ASSERT_FALSE(Session->State().FPreviewRunning) << "the run did not end";
    }

    static constexpr int FrameCount = 6;
    PreviewForwardingView Window;
    LaterPreviewView Picture;
    Hooks Hook;
    TFullScreenHost LayoutView;
    TIEManualClock Clock;
    std::unique_ptr<TMainSession> Session;
    std::unique_ptr<TMainPreview> Preview;
    std::unique_ptr<TMainFullScreen> FullScreen;
    std::unique_ptr<TPreviewCommands> Commands;
};

// Counts of each frame in shown.
std::map<int, int> Counts(const QList<int> &shown)
{
    std::map<int, int> counts;
    for (const int frame : shown)
        ++counts[frame];
    return counts;
}

QString Trace(const QList<int> &shown)
{
    QStringList texts;
    for (const int frame : shown)
        texts << (frame < 0 ? QStringLiteral("|") : QString::number(frame));
    return texts.join(u' ');
}

TEST_F(PreviewRandomOrderTest, FromTheStartEveryFrameShowsOnceBeginningWithTheCurrentOne)
{
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        for (int start = 0; start < FrameCount; ++start) {
            SCOPED_TRACE(QStringLiteral("seed %1 start %2").arg(seed).arg(start).toStdString());
            Picture.Shown.clear();
            Preview->SetRandomSeed(seed);
            std::mt19937 events(seed * 31 + start);
            AppSettings().ViewerDefaults.RandomPlayOrder = true;
            Session->SelectFrame(start);
            Hook.Checked = true;
            Preview->ActivateSlideshow(true, false);
            int current = -1;
            ASSERT_NO_FATAL_FAILURE(Walk(events, -1, current));
            const QList<int> shown = Picture.Shown;
            ASSERT_FALSE(shown.isEmpty());
            EXPECT_EQ(shown.first(), start) << Trace(shown).toStdString();
            const std::map<int, int> counts = Counts(shown);
            for (int frame = 0; frame < FrameCount; ++frame)
                EXPECT_EQ(counts.count(frame) ? counts.at(frame) : 0, 1)
                    << "frame " << frame << ": " << Trace(shown).toStdString();
        }
    }
}

// The pop-up's choice comes at any moment: while a picture loads, while a transition or an effect
// runs, while the timer waits.
TEST_F(PreviewRandomOrderTest, ChosenWhileThePreviewPlaysTheCurrentFrameAndEveryOtherShowOnce)
{
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        for (int start = 0; start < FrameCount; start += 2) {
            for (int chooseAt = 0; chooseAt < 30; chooseAt += 3) {
                SCOPED_TRACE(QStringLiteral("seed %1 start %2 choice at step %3")
                                 .arg(seed)
                                 .arg(start)
                                 .arg(chooseAt)
                                 .toStdString());
                Picture.Shown.clear();
                Preview->SetRandomSeed(seed);
                std::mt19937 events(seed * 7919 + start * 31 + chooseAt);
                AppSettings().ViewerDefaults.RandomPlayOrder = false;
                Session->SelectFrame(start);
                Hook.Checked = true;
                Preview->ActivateSlideshow(true, false);
                int current = -1;
                ASSERT_NO_FATAL_FAILURE(Walk(events, chooseAt, current));
                if (current < 0)
                    continue; // the run ended before the choice
                const QList<int> shown = Picture.Shown;
                const qsizetype choice = shown.indexOf(-1);
                const QList<int> after = shown.mid(choice + 1);
                const std::map<int, int> counts = Counts(after);
                // The frame current at the choice was shown, before it or as the first frame after it.
                EXPECT_TRUE(shown.mid(0, choice).contains(current) || after.value(0, -1) == current)
                    << "frame " << current << " left out: " << Trace(shown).toStdString();
                for (int frame = 0; frame < FrameCount; ++frame) {
                    if (frame == current)
                        continue;
                    EXPECT_EQ(counts.count(frame) ? counts.at(frame) : 0, 1)
                        << "frame " << frame << ": " << Trace(shown).toStdString();
                }
            }
        }
    }
}

} // namespace
} // namespace vtl::test
