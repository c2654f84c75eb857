// Frame start times and retiming a range of frames to a target length.
#include "MediaTestSupport.h"
#include "SessionTestSupport.h"
#include "editor/GridTexts.h"
#include "model/ProjectCaches.h"
#include "output/MediaFacts.h"

#include <cmath>

namespace vtl::test {
namespace {

// Each test builds a show in a fresh session and compares the times that StartTimes() works out
// from the project settings, the frame records and the lengths of clips. SetUp gives every image 5
// s with no transitions or fades, so an untouched show of n images lasts 5 * n seconds. Start
// times are kept between calls: after frames or their times change, SetSlideshowTimesHaveChanged
// must run before a result asked for with true can be relied on. Clip lengths arrive later from a
// background read, so tests with real clips poll for them. The retiming tests call
// SetTotalDisplayTimeToFrameNo and then look at the stored times, the messages and the undo step.
class StartTimesTest : public SessionTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, since MakeSession and the settings below build on it.
        SessionTest::SetUp();
        session = MakeSession();
        TVtlProject &p = session->Project();
        p.DefaultDelay = 5;
        // An empty Transitions string allows no transition, so the 2 s duration set next has no
        // effect until a test fills the string.
        p.Transitions.clear();
        p.TransitionDuration = 2;
        p.SlideshowFadeInOut = 0;
        p.FadeInOutDuration = 0;
    }
    void AddImages(int n)
    {
        // The names lead to no files made here; images get their time from the settings and
        // records, so none are needed.
        for (int i = 0; i < n; ++i)
            session->Files().AppendFrame(QStringLiteral("/shows/pic%1.jpg").arg(i));
        // Marked once after the loop, which is enough for the next request to work the times out
        // again.
        session->Files().SetSlideshowTimesHaveChanged();
    }

    // A clip of whole seconds (ten pictures a second), made by ffmpeg.
    QString MakeClip(const QString &name, int seconds)
    {
        const QString file = path(name);
        QString out;
        // EXPECT is used because the function returns a value: a GoogleTest ASSERT can stand only
        // in a function that returns void.
        EXPECT_EQ(
            runTool("ffmpeg",
                    {"-v", "error", "-y", "-f", "lavfi", "-i",
                     QStringLiteral("color=c=red:s=32x24:r=10:d=%1").arg(seconds), "-c:v", "mpeg4", file},
                    out),
            0)
            << out.toStdString();
        return file;
    }
    bool LengthIs(double seconds)
    {
        // The tolerance covers clip lengths, which come from the media file and are not exact to
        // the last digit as the settings are. Asking for the length is also what the waiting tests
        // repeat until the clips are known.
        return std::abs(session->StartTimes().GetSlideshowLength(true) - seconds) < 0.01;
    }

    std::unique_ptr<TMainSession> session;
};

// The grid asks for a clip's length first (it paints before the details are worked out); the start
// times ask while that read is under way and count the length all the same once it arrives.
TEST_F(StartTimesTest, AClipsLengthCountsWhoeverAskedForItFirst)
{
    // The clip's 3 s differ from the default of 5 s, so the two states can be told apart: 5 + 5 =
    // 10 before the length is known and 5 + 3 = 8 after.
    const QString clip = MakeClip(QStringLiteral("clip.mp4"), 3);
    session->Files().AppendFrame(QStringLiteral("/shows/p.jpg"));
    session->Files().AppendFrame(clip);
    session->Files().SetSlideshowTimesHaveChanged();
    // This call has to come before the start times are asked. It gives an empty text and sets off
    // the read that the next line then finds under way.
    EXPECT_EQ(GetDisplayTimeText(*session, 1, clip, false, false), QString());
    EXPECT_DOUBLE_EQ(session->StartTimes().GetSlideshowLength(true), 10) << "the default until it is known";
    ASSERT_TRUE(WaitFor([&] { return LengthIs(8); })) << session->StartTimes().GetSlideshowLength(true);
    EXPECT_EQ(GetDisplayTimeText(*session, 1, clip, false, false), QStringLiteral("3 sec"));
    EXPECT_DOUBLE_EQ(session->StartTimes().GetFrameStartTime(1, TStartTimeKind::FullyShown, true), 5);
}

// An Undo keeps what is known of the clips: the length counts at once, no clip is read again.
TEST_F(StartTimesTest, AnUndoKeepsTheLengthsOfTheClips)
{
    // With both clips known the show lasts 5 + 3 + 2 = 10 s. If their lengths were lost, each
    // would fall back to the default and the total would be 15 s.
    const QString clip = MakeClip(QStringLiteral("clip.mp4"), 3);
    const QString other = MakeClip(QStringLiteral("other.mp4"), 2);
    session->Files().AppendFrame(QStringLiteral("/shows/p.jpg"));
    session->Files().AppendFrame(clip);
    session->Files().AppendFrame(other);
    session->Files().SetSlideshowTimesHaveChanged();
    (void)session->StartTimes().GetSlideshowLength(true);
    ASSERT_TRUE(WaitFor([&] { return LengthIs(10); })) << session->StartTimes().GetSlideshowLength(true);

    // The undo step is saved before the frame is deleted, because it holds the state that Undo
    // brings back.
    session->Files().SaveUndo(QStringLiteral("Remove Frame"));
    session->FrameList().Delete(2);
    session->Files().SetSlideshowTimesHaveChanged();
    EXPECT_TRUE(LengthIs(8));
    session->Undo().Undo();
    ASSERT_EQ(session->GetFrameCount(), 3);
    // No waiting here, unlike above: the length has to be right on the first request after the
    // undo.
    EXPECT_TRUE(LengthIs(10)) << session->StartTimes().GetSlideshowLength(true);
    // Neither clip may be under way again, which shows that the 10 s came from lengths already
    // held and not from a quick second read.
    EXPECT_FALSE(MediaFacts().Reading(clip));
    EXPECT_FALSE(MediaFacts().Reading(other));
    EXPECT_GT(MultimediaLengthCache().GetVideoLength(other), 1.9f);
}

// The time line is fade-in 3, image 5, transition 2, image 5, transition 2, image 5, fade-out 3.
// The images are fully shown from 3, 3 + 5 + 2 = 10 and 10 + 5 + 2 = 17, and the show ends at 17 +
// 5 + 3 = 25.
TEST_F(StartTimesTest, ThreeImagesWithTransitionsAndFades)
{
    TVtlProject &p = session->Project();
    // A string of 249 ones allows transitions; where exactly one is chosen does not matter here,
    // since the time comes from TransitionDuration.
    p.Transitions = QString(249, QLatin1Char('1'));
    p.SlideshowFadeInOut = 3;
    p.FadeInOutDuration = 3;
    AddImages(3);
    // The same answers are expected from the kept times and from a fresh calculation, so the two
    // paths cannot drift apart.
    for (const bool cache : {true, false}) {
        SCOPED_TRACE(cache);
        EXPECT_DOUBLE_EQ(session->StartTimes().GetFrameStartTime(0, TStartTimeKind::FullyShown, cache), 3);
        EXPECT_DOUBLE_EQ(session->StartTimes().GetFrameStartTime(1, TStartTimeKind::FullyShown, cache), 10);
        EXPECT_DOUBLE_EQ(session->StartTimes().GetFrameStartTime(2, TStartTimeKind::FullyShown, cache), 17);
        EXPECT_DOUBLE_EQ(session->StartTimes().GetSlideshowLength(cache), 25);
        // Index 3 is one past the last frame and stands for the end of the images: 17 + 5 = 22,
        // where the fade-out begins.
        EXPECT_DOUBLE_EQ(session->StartTimes().GetFrameStartTime(3, TStartTimeKind::TransitionStart, cache),
                         22);
        EXPECT_DOUBLE_EQ(session->StartTimes().GetFrameStartTime(1, TStartTimeKind::TransitionStart, cache),
                         8);
        // Half-way through the transition that runs from 8 to 10.
        EXPECT_DOUBLE_EQ(session->StartTimes().GetFrameStartTime(1, TStartTimeKind::HalfWay, cache), 9);
        EXPECT_DOUBLE_EQ(session->StartTimes().GetFrameStartTime(0, TStartTimeKind::TransitionStart, cache),
                         0);
        EXPECT_DOUBLE_EQ(session->StartTimes().GetNextFrameStartTime(0, TStartTimeKind::FullyShown, cache),
                         10);
    }
    // A changed frame time is seen once the times are marked changed.
    session->FrameRecords().SetDisplayTime(session->GetFrameFilename(0), 9);
    // Frame 0 goes from 5 s to 9 s, which lengthens the show by 4 s to 29 s.
    session->Files().SetSlideshowTimesHaveChanged();
    EXPECT_DOUBLE_EQ(session->StartTimes().GetSlideshowLength(true), 29);
}

// The frames are an image, a video and two images, indexes 0 to 3, so that one show has a first
// frame, a frame into a video, one after a video and one between images. The settings are changed
// step by step, and each expectation depends on the changes before it.
TEST_F(StartTimesTest, DisplayAndTransitionTimeRules)
{
    TVtlProject &p = session->Project();
    session->Files().AppendFrame(QStringLiteral("/shows/a.jpg"));
    session->Files().AppendFrame(QStringLiteral("/shows/clip.mp4"));
    session->Files().AppendFrame(QStringLiteral("/shows/b.jpg"));
    session->Files().AppendFrame(QStringLiteral("/shows/c.jpg"));
    TVtlFrameRecords &r = session->FrameRecords();
    // Frame 3 has a time of its own from the start, which makes the first check stronger: even 4 s
    // of its own count as 0 while no transition is allowed.
    r.SetTransitionTime(QStringLiteral("/shows/c.jpg"), 4);

    // No allowed transitions: the project default (-1) means none.
    EXPECT_DOUBLE_EQ(session->StartTimes().GetTransitionTimeInto(3), 0);
    p.Transitions = QString(249, QLatin1Char('1'));
    EXPECT_DOUBLE_EQ(session->StartTimes().GetTransitionTimeInto(0), 0);
    EXPECT_DOUBLE_EQ(session->StartTimes().GetTransitionTimeInto(1), 0) << "into a video";
    EXPECT_DOUBLE_EQ(session->StartTimes().GetTransitionTimeInto(2), 0) << "after a video";
    EXPECT_DOUBLE_EQ(session->StartTimes().GetTransitionTimeInto(3), 4) << "its own time";
    EXPECT_DOUBLE_EQ(session->StartTimes().GetTransitionTimeInto(4), 0) << "beyond the frames";
    // An effect of -2 switches the transition off although the frame's own time of 4 s is still
    // stored; -1 goes back to the project's choice, for the effect as for the time.
    r.SetTransitionEffect(QStringLiteral("/shows/c.jpg"), -2);
    EXPECT_DOUBLE_EQ(session->StartTimes().GetTransitionTimeInto(3), 0) << "no transition";
    r.SetTransitionEffect(QStringLiteral("/shows/c.jpg"), -1);
    r.SetTransitionTime(QStringLiteral("/shows/c.jpg"), -1);
    EXPECT_DOUBLE_EQ(session->StartTimes().GetTransitionTimeInto(3), 2) << "the project's time";
    p.TransitionDuration = 0;
    EXPECT_DOUBLE_EQ(session->StartTimes().GetTransitionTimeInto(3), 5) << "a duration of 0 counts as 5";

    EXPECT_DOUBLE_EQ(session->StartTimes().GetFrameDisplayTimeAt(0, false, true), 5);
    // A frame's own display time wins over the default, whether it is asked for by index or by
    // file name with -1 as the index.
    r.SetDisplayTime(QStringLiteral("/shows/a.jpg"), 8);
    EXPECT_DOUBLE_EQ(session->StartTimes().GetFrameDisplayTimeAt(0, false, true), 8);
    EXPECT_DOUBLE_EQ(
        session->StartTimes().GetFrameDisplayTime(QStringLiteral("/shows/a.jpg"), false, -1, true), 8);
    EXPECT_DOUBLE_EQ(session->StartTimes().GetFrameDisplayTimeAt(2, true, true), 5)
        << "no transition after the video";
    p.DefaultDelay = 0;
    EXPECT_DOUBLE_EQ(session->StartTimes().GetFrameDisplayTimeAt(2, false, true), 5)
        << "a default of 0 counts as 5";
    // A video whose length cannot be read lasts the default time.
    p.DefaultDelay = 6;
    EXPECT_DOUBLE_EQ(session->StartTimes().GetFrameDisplayTimeAt(1, false, true), 6);

    // Fades count only next to images.
    p.SlideshowFadeInOut = 3;
    p.FadeInOutDuration = 2;
    EXPECT_DOUBLE_EQ(session->StartTimes().GetFadeInDuration(), 2);
    EXPECT_DOUBLE_EQ(session->StartTimes().GetFadeOutDuration(), 2);
    // The show now ends with a video, so the fade-out is dropped while the fade-in at the first
    // image stays.
    session->Files().AppendFrame(QStringLiteral("/shows/last.avi"));
    EXPECT_DOUBLE_EQ(session->StartTimes().GetFadeOutDuration(), 0);
    // With 1 in place of 3 the fade-in is still on.
    p.SlideshowFadeInOut = 1;
    EXPECT_DOUBLE_EQ(session->StartTimes().GetFadeInDuration(), 2);
}

TEST_F(StartTimesTest, StretchingFourImagesTo27SecondsEndsAt27)
{
    // Created before the retiming, so that a message raised by it would be collected in Texts.
    ScriptedMessages messages;
    AddImages(4);
    EXPECT_DOUBLE_EQ(session->StartTimes().GetSlideshowLength(true), 20);
    session->StartTimes().SetTotalDisplayTimeToFrameNo(0, 3, 27);
    EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(QLatin1Char('|')).toStdString();
    // 7 s added, one a frame and then three more: 7, 7, 7 and 6.
    EXPECT_EQ(session->Project().DefaultDelay, 7);
    // Retiming the whole show may move the default. 7 s, the time of three frames, became the
    // default, so those frames store -1 and just the last one needs a time of its own: 3 * 7 + 6 =
    // 27.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(session->FrameRecords().GetDisplayTime(session->GetFrameFilename(i)), -1) << i;
    EXPECT_EQ(session->FrameRecords().GetDisplayTime(session->GetFrameFilename(3)), 6);
    EXPECT_DOUBLE_EQ(session->StartTimes().GetSlideshowLength(true), 27);
    EXPECT_TRUE(session->Files().ProjectChanged());
    EXPECT_EQ(session->Undo().UndoDescription(), QStringLiteral("Retime Frames"));

    // Undo brings the first times back.
    session->Undo().Undo();
    // The undo has to restore the project's default as well as the frame times, since the retiming
    // changed both.
    EXPECT_EQ(session->Project().DefaultDelay, 5);
    EXPECT_DOUBLE_EQ(session->StartTimes().GetSlideshowLength(true), 20);
}

// Retiming lands on the whole second nearest the target: the show's length when the range reaches its
// end, else the moment the frame after the range takes over (half-way through its transition).
TEST_F(StartTimesTest, RetimingLandsOnTheNearestWholeSecond)
{
    struct TCase
    {
        const char *Name;
        int Images;
        bool Transitions; // 2 s transitions between the frames
        int Fade;         // fade in and out
        int From, To;
        double Target;
        double End; // where the range ends afterwards
    };
    // Without transitions four images last 20 s and frames 1 to 2 end at 15 s. Three images with
    // transitions and fades last 25 s. In the last row the images are fully shown from 0, 7, 14
    // and 21, so frames 0 to 1 end at 14 - 2 / 2 = 13 and reach 16 by 3 s more.
    const TCase cases[] = {
        {"longer", 4, false, 0, 0, 3, 22, 22},
        {"shorter", 4, false, 0, 0, 3, 18, 18},
        {"one more", 4, false, 0, 0, 3, 21, 21},
        {"one less", 4, false, 0, 0, 3, 19, 19},
        {"rounded down", 4, false, 0, 0, 3, 23.4, 23},
        {"rounded up", 4, false, 0, 0, 3, 23.6, 24},
        {"unchanged", 4, false, 0, 0, 3, 20, 20},
        {"with transitions and fades", 3, true, 3, 0, 2, 30, 30},
        {"shorter with transitions and fades", 3, true, 3, 0, 2, 22, 22},
        {"a part", 4, false, 0, 1, 2, 18, 18},
        {"a part shorter", 4, false, 0, 1, 2, 13, 13},
        {"a part before a transition", 4, true, 0, 0, 1, 16, 16},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new session for each row, because a retiming may change the default and the frame
        // times that the next row starts from.
        session = MakeSession();
        TVtlProject &p = session->Project();
        p.DefaultDelay = 5;
        p.TransitionDuration = 2;
        p.Transitions = c.Transitions ? QString(249, QLatin1Char('1')) : QString();
        p.SlideshowFadeInOut = c.Fade > 0 ? 3 : 0;
        p.FadeInOutDuration = c.Fade;
        AddImages(c.Images);
        // Gives the end of the range by the same two rules as the comment above the test. It asks
        // with false, so it measures the present times both before and after the retiming.
        const auto rangeEnd = [&] {
            if (c.To == c.Images - 1)
                return session->StartTimes().GetSlideshowLength(false);
            return session->StartTimes().GetFrameStartTime(c.To + 1, TStartTimeKind::FullyShown, false) -
                   session->StartTimes().GetTransitionTimeInto(c.To + 1) / 2;
        };
        // Taken before the retiming: 20 - 15 = 5 for frames 1 to 2 of four plain images, and 0
        // when the range reaches the end.
        const double restBefore = session->StartTimes().GetSlideshowLength(false) - rangeEnd();
        ScriptedMessages messages({mrYes});
        session->StartTimes().SetTotalDisplayTimeToFrameNo(c.From, c.To, c.Target);
        // None of these targets may bring up a question, so the scripted Yes stays unused.
        EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(QLatin1Char('|')).toStdString();
        EXPECT_DOUBLE_EQ(rangeEnd(), c.End);
        // The frames after the range keep their times.
        EXPECT_DOUBLE_EQ(session->StartTimes().GetSlideshowLength(false) - rangeEnd(), restBefore);
    }
}

TEST_F(StartTimesTest, StretchingAPartOfTheShowKeepsTheDefault)
{
    ScriptedMessages messages;
    AddImages(4);
    // Frames 1 and 2 end at 15 s, when frame 3 comes; reaching 18 adds 3 s, 2 and 1.
    session->StartTimes().SetTotalDisplayTimeToFrameNo(1, 2, 18);
    // Frames 0 and 3 lie outside the range and use the default, so moving it would change them
    // too. The two frames inside get their own times, and 5 + 7 + 6 = 18.
    EXPECT_EQ(session->Project().DefaultDelay, 5);
    TVtlFrameRecords &r = session->FrameRecords();
    EXPECT_EQ(r.GetDisplayTime(session->GetFrameFilename(0)), -1);
    EXPECT_EQ(r.GetDisplayTime(session->GetFrameFilename(1)), 7);
    EXPECT_EQ(r.GetDisplayTime(session->GetFrameFilename(2)), 6);
    EXPECT_EQ(r.GetDisplayTime(session->GetFrameFilename(3)), -1);
}

// Each frame keeps at least one second, so four frames cannot go below 4 s. A target of 3 s brings
// one message and leaves the default and the undo list as they were.
TEST_F(StartTimesTest, ShorteningBelowOneSecondPerFrameIsRefused)
{
    ScriptedMessages messages;
    AddImages(4);
    session->StartTimes().SetTotalDisplayTimeToFrameNo(0, 3, 3);
    ASSERT_EQ(messages.Texts.size(), 1);
    EXPECT_EQ(messages.Texts.at(0),
              QStringLiteral("There are too many frames to shorten the display time to 3 seconds"));
    EXPECT_EQ(session->Project().DefaultDelay, 5);
    EXPECT_FALSE(session->Undo().CanUndo());
}

TEST_F(StartTimesTest, ShorteningAsksBeforeHalvingAndRemovesASecondAtATime)
{
    ScriptedMessages messages({mrYes});
    AddImages(4);
    // 20 s to 11 s: ratio 1.8 asks first.
    session->StartTimes().SetTotalDisplayTimeToFrameNo(0, 3, 11);
    // 20 / 11 is 1.81, which the question shows as 1.8x. The Yes scripted above lets the retiming
    // go on.
    ASSERT_EQ(messages.Count(QStringLiteral("reduce it 1.8x")), 1)
        << messages.Texts.join(QLatin1Char('|')).toStdString();
    // 9 s have to go from four frames, more than two from each, so one pass over the frames is not
    // enough.
    EXPECT_DOUBLE_EQ(session->StartTimes().GetSlideshowLength(true), 11);
}

// The two clips do not exist and count 5 s each, so 14 s asks for 4 s more. Only images can take
// added time, and this range has none, so the request ends in a message with the show unchanged.
TEST_F(StartTimesTest, ARangeOfVideosOnlyCannotBeStretched)
{
    ScriptedMessages messages;
    session->Files().AppendFrame(QStringLiteral("/shows/one.mp4"));
    session->Files().AppendFrame(QStringLiteral("/shows/two.mp4"));
    session->Files().SetSlideshowTimesHaveChanged();
    session->StartTimes().SetTotalDisplayTimeToFrameNo(0, 1, 14);
    ASSERT_EQ(messages.Texts.size(), 1);
    EXPECT_EQ(messages.Texts.at(0),
              QStringLiteral(
                  "Your slideshow could not be stretched:\r\n\r\nThere are no images within your slideshow"));
    EXPECT_FALSE(session->Undo().CanUndo()) << "the undo step was spent on restoring";
    EXPECT_EQ(session->Project().DefaultDelay, 5);
}

// Two frames have the indexes 0 and 1. The three requests try an end past the last frame, a start
// after the end and a negative end; none may save an undo step or mark the project as changed.
TEST_F(StartTimesTest, OutOfRangeRequestsDoNothing)
{
    ScriptedMessages messages;
    AddImages(2);
    session->StartTimes().SetTotalDisplayTimeToFrameNo(0, 2, 30);
    session->StartTimes().SetTotalDisplayTimeToFrameNo(1, 0, 30);
    session->StartTimes().SetTotalDisplayTimeToFrameNo(0, -1, 30);
    EXPECT_FALSE(session->Undo().CanUndo());
    EXPECT_FALSE(session->Files().ProjectChanged());
}

} // namespace
} // namespace vtl::test
