// The transition into a frame: the one rule every part of the program follows.
#include "output/FrameTransition.h"
#include "model/Globals.h"
#include "model/ProjectTypes.h"
#include "render/MotionEffectGlobals.h"

#include <gtest/gtest.h>

namespace vtl::test {
namespace {

// Each case asks for the transition from Previous into File and checks every field of the answer,
// so a rule that changes one field without the others shows up here. No transition is expected as
// effect -2, 0 seconds and no word.
TEST(FrameTransitionTest, TheTransitionIntoAFrameIsItsOwn)
{
    TVtlProject project;
    SetDefaultProjectSettings(project);
    // The project's 2 seconds and "Hello" differ from the 3 seconds and "Bye" recorded for b, so
    // the result shows which source each value came from.
    project.TransitionDuration = 2;
    project.WordTransitionText = QStringLiteral("Hello");
    project.AllowAlternativeTransitions = false;
    // Nothing is recorded for a, so the transition into it falls back to the project: effect -1, 2
    // seconds and "Hello".
    TVtlFrameRecords records;
    const QString a = QStringLiteral("/shows/a.jpg");
    const QString b = QStringLiteral("/shows/b.jpg");
    const QString clip = QStringLiteral("/shows/clip.mp4");
    records.SetTransitionEffect(b, 4);
    records.SetTransitionTime(b, 3);
    records.SetTransitionShowAlt(b, true);
    records.SetWordTransitionText(b, QStringLiteral("Bye"));
    // The clip has an effect of its own, yet the case into it expects none: a video rules out even
    // a recorded effect.
    records.SetTransitionEffect(clip, 4);
    struct TCase
    {
        const char *Name;
        QString Previous;
        QString File;
        QString Allowed;
        int Effect;
        int Seconds;
        bool Alternative;
        const char *Word;
    };
    // One '1' for each transition id allows them all to the random pick.
    const QString all(TransitionIdCount, u'1');
    const TCase cases[] = {
        {"its own effect, time, look and word", a, b, all, 4, 3, true, "Bye"},
        {"the first frame's own is never used", QString(), b, all, -2, 0, false, ""},
        {"the project's random pick and time", b, a, all, -1, 2, false, "Hello"},
        {"random with nothing allowed is none", b, a, QString(), -2, 0, false, ""},
        {"none into a video", a, clip, all, -2, 0, false, ""},
        {"none out of a video", clip, b, all, -2, 0, false, ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        project.Transitions = c.Allowed;
        const TTransitionInto into = GetTransitionInto(c.Previous, c.File, &records, project);
        EXPECT_EQ(into.Effect, c.Effect);
        EXPECT_EQ(into.Seconds, c.Seconds);
        // Runs() has to agree with the seconds: true for 3 and 2, false for 0.
        EXPECT_EQ(into.Runs(), c.Seconds > 0);
        EXPECT_EQ(into.ShowAlternative, c.Alternative);
        EXPECT_EQ(into.WordText, QString::fromLatin1(c.Word));
    }
    // A recorded none must hold although b still has its 3 seconds and the project allows every
    // transition; it must not fall through to the random pick.
    records.SetTransitionEffect(b, TransitionIdNone);
    project.Transitions = all;
    EXPECT_FALSE(GetTransitionInto(a, b, &records, project).Runs()) << "set to none";
}

TEST(FrameTransitionTest, TheLookCarriesTheProjectsWordFontAndStyle)
{
    TVtlProject project;
    SetDefaultProjectSettings(project);
    project.WordTransitionFont = QStringLiteral("DejaVu Serif");
    project.WordTransitionStyle = TFontStyles(fsItalic);
    // Filled by hand, so this test does not depend on how GetTransitionInto chooses.
    TTransitionInto into;
    into.Effect = 200;
    into.Seconds = 1;
    into.ShowAlternative = true;
    into.WordText = QStringLiteral("Wow");
    const TTransitionLook look = GetTransitionLook(into, project);
    EXPECT_TRUE(look.Alternative);
    EXPECT_EQ(look.Word.Word, QStringLiteral("Wow"));
    EXPECT_EQ(look.Word.FontName, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(look.Word.Style, TFontStyles(fsItalic));
    // The word's size comes from the application settings, unlike its font and style, which are
    // the project's.
    EXPECT_EQ(look.Word.Size, AppSettings().WordTransitionQuality);
}

} // namespace
} // namespace vtl::test
