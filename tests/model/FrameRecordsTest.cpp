/*
 * Tests the store of per-frame overrides, which is keyed by the frame's file path and keeps each
 * field as text. A frame without overrides reads as a cleared record, in which -1 stands for the
 * project's setting. Whole records go in by two routes: PutFileRecord also writes the -1 values,
 * while AddFileRecord leaves them out. Several tests therefore read the raw field texts, because
 * the typed getters give -1 for a missing field as well as for a stored "-1".
 */
#include <gtest/gtest.h>

#include "model/ProjectTypes.h"

namespace vtl {
namespace {

const QString Photo = QStringLiteral("/shows/trip/IMG_0001.jpg");

// Each field differs from its cleared form, so a field lost on the way through the store shows up
// when records are compared. Effect 46 is used because its rectangles are stored; other effects,
// such as 3 below, leave the rectangles alone.
TVtlFileRecord FullRecord(const QString &file)
{
    return MakeFileRecord(file, QStringLiteral("At the beach"), 7,
                          MakeFrameMotionEffect(46, Rect(0, 0, 1000, 1000), Rect(100, 100, 900, 900), 0.25f),
                          MakeFrameTransition(12, 2, true), Rect(10, 20, 990, 980), QStringLiteral("Hello"));
}

// Reading must not create entries: after all these getters the store still has no values.
TEST(FrameRecords, UntouchedFrameReadsAsClearedRecordWithItsName)
{
    TVtlFrameRecords frames;
    TVtlFileRecord expected;
    ClearFileRecord(expected);
    expected.FileName = Photo;
    EXPECT_EQ(frames.GetFileRecord(Photo), expected);
    EXPECT_EQ(frames.GetDisplayTime(Photo), -1);
    EXPECT_EQ(frames.GetMotionEffectID(Photo), -1);
    EXPECT_EQ(frames.GetTransitionEffect(Photo), -1);
    EXPECT_EQ(frames.GetTransitionTime(Photo), -1);
    EXPECT_FALSE(frames.HasValues());
}

TEST(FrameRecords, ClearedFormsMeanTheProjectSetting)
{
    // Starts from values that are all different from the cleared ones, so a member that the
    // clearing skipped would be noticed.
    TFrameMotionEffect effect = MakeFrameMotionEffect(5, Rect(1, 2, 3, 4), Rect(5, 6, 7, 8), 0.5f);
    ClearFrameMotionEffect(effect);
    EXPECT_EQ(effect, MakeFrameMotionEffect(-1, TRect(), TRect(), 0));
    TFrameTransition transition = MakeFrameTransition(3, 4, true);
    ClearFrameTransition(transition);
    EXPECT_EQ(transition, MakeFrameTransition(-1, -1, false));
}

TEST(FrameRecords, AddFileRecordOfClearedRecordStoresOnlyFlagAndRectangle)
{
    TVtlFrameRecords frames;
    frames.AddFileRecord(Photo, TVtlFileRecord());
    // The flag and the rectangle are written even when cleared, unlike the fields in the loop
    // below, which must stay absent.
    EXPECT_EQ(frames.ReadString(Photo, QStringLiteral("TRANSITION_SHOW_ALT")), QStringLiteral("False"));
    EXPECT_EQ(frames.ReadString(Photo, QStringLiteral("DISPLAY_RECT")), QStringLiteral("0,0,0,0"));
    for (const char *field :
         {"CAPTION", "DISPLAY_TIME", "EFFECT", "EFFECT_START_RECT", "EFFECT_END_RECT",
          "EFFECT_PERCENT_STATIONARY", "TRANSITION_EFFECT", "TRANSITION_TIME", "WORD_TRANSITION_TEXT"})
        EXPECT_EQ(frames.ReadString(Photo, QString::fromLatin1(field)), QString()) << field;
}

TEST(FrameRecords, PutFileRecordOfClearedRecordStoresMinusOnes)
{
    TVtlFrameRecords frames;
    frames.PutFileRecord(Photo, TVtlFileRecord());
    // The same cleared record that AddFileRecord reduces to two fields leaves explicit "-1" texts
    // here.
    for (const char *field : {"DISPLAY_TIME", "EFFECT", "TRANSITION_EFFECT", "TRANSITION_TIME"})
        EXPECT_EQ(frames.ReadString(Photo, QString::fromLatin1(field)), QStringLiteral("-1")) << field;
    EXPECT_EQ(frames.ReadString(Photo, QStringLiteral("EFFECT_PERCENT_STATIONARY")), QStringLiteral("0"));
    EXPECT_EQ(frames.ReadString(Photo, QStringLiteral("CAPTION")), QString());
}

TEST(FrameRecords, OverridesReadBackAndEmptyTextsRemoveThem)
{
    TVtlFrameRecords frames;
    const TVtlFileRecord record = FullRecord(Photo);
    frames.PutFileRecord(Photo, record);
    EXPECT_EQ(frames.GetFileRecord(Photo), record);

    // An empty text removes the field, whereas a display time of -1, set further down, stays in
    // the store as "-1".
    frames.SetCaption(Photo, QString());
    frames.SetWordTransitionText(Photo, QString());
    EXPECT_EQ(frames.ReadString(Photo, QStringLiteral("CAPTION")), QString());
    EXPECT_EQ(frames.GetWordTransitionText(Photo), QString());
    frames.SetDisplayTime(Photo, -1);
    EXPECT_EQ(frames.ReadString(Photo, QStringLiteral("DISPLAY_TIME")), QStringLiteral("-1"));
}

TEST(FrameRecords, NonCustomMotionEffectKeepsEarlierRectangles)
{
    TVtlFrameRecords frames;
    frames.SetMotionEffect(Photo,
                           MakeFrameMotionEffect(46, Rect(0, 0, 500, 500), Rect(500, 500, 1000, 1000), 0));
    // Effect 3 brings its own rectangles, but only its id and stationary share are stored. The
    // rectangles read back are those that effect 46 left behind.
    frames.SetMotionEffect(Photo, MakeFrameMotionEffect(3, Rect(1, 1, 2, 2), Rect(3, 3, 4, 4), 0.5f));
    const TFrameMotionEffect effect = frames.GetMotionEffect(Photo);
    EXPECT_EQ(effect.EffectID, 3);
    EXPECT_EQ(effect.StartRect, Rect(0, 0, 500, 500));
    EXPECT_EQ(effect.EndRect, Rect(500, 500, 1000, 1000));
    EXPECT_FLOAT_EQ(effect.PercentStationary, 0.5f);
}

TEST(FrameRecords, AddFileRecordWritesOnlyOverrides)
{
    TVtlFrameRecords frames;
    TVtlFileRecord record;
    // Only the display time and the transition time are set, so the transition effect and the
    // motion effect, both still -1, must leave no field at all.
    record.DisplayTime = 9;
    record.Transition.Time = 3;
    frames.AddFileRecord(Photo, record);
    EXPECT_EQ(frames.GetDisplayTime(Photo), 9);
    EXPECT_EQ(frames.GetTransitionTime(Photo), 3);
    EXPECT_EQ(frames.ReadString(Photo, QStringLiteral("TRANSITION_EFFECT")), QString());
    EXPECT_EQ(frames.ReadString(Photo, QStringLiteral("EFFECT")), QString());
}

// A stationary share with the project's motion effect (id -1) is an override of its own.
TEST(FrameRecords, AddFileRecordKeepsTheStationaryShareOfTheDefaultEffect)
{
    TVtlFrameRecords frames;
    TVtlFileRecord record;
    // The effect id stays -1, so code that skipped the whole motion effect because of the id would
    // lose the 0.4.
    record.MotionEffect.PercentStationary = 0.4f;
    frames.AddFileRecord(Photo, record);
    EXPECT_EQ(frames.GetMotionEffect(Photo), MakeFrameMotionEffect(-1, {}, {}, 0.4f));
    EXPECT_EQ(frames.GetFileRecord(Photo).MotionEffect, record.MotionEffect);
}

// Frame keys are file paths, and Linux file names are case-sensitive.
TEST(FrameRecords, FilesDifferingOnlyInCaseAreTwoFrames)
{
    TVtlFrameRecords frames;
    const QString lower = QStringLiteral("/shows/a.jpg");
    const QString upper = QStringLiteral("/shows/A.jpg");
    frames.SetCaption(lower, QStringLiteral("small"));
    frames.SetCaption(upper, QStringLiteral("big"));
    // Set for one spelling only, so the other must still report -1.
    frames.SetDisplayTime(upper, 12);
    EXPECT_EQ(frames.GetCaption(lower), QStringLiteral("small"));
    EXPECT_EQ(frames.GetCaption(upper), QStringLiteral("big"));
    EXPECT_EQ(frames.GetDisplayTime(lower), -1);
    EXPECT_EQ(frames.GetDisplayTime(upper), 12);
    // Reading one and then the other never answers from the read cache of the first.
    EXPECT_EQ(frames.GetCaption(lower), QStringLiteral("small"));

    // The same rule holds beyond ASCII: the two names differ only in the case of their accented
    // letters and the T, and the caption of one must not appear under the other.
    const QString accented = QStringLiteral("/shows/\u00e9t\u00e9.jpg");
    const QString accentedUpper = QStringLiteral("/shows/\u00c9T\u00c9.jpg");
    frames.SetCaption(accented, QStringLiteral("summer"));
    EXPECT_EQ(frames.GetCaption(accentedUpper), QString());
}

TEST(FrameRecords, SameFileSharesItsOverrides)
{
    TVtlFrameRecords frames;
    frames.SetCaption(Photo, QStringLiteral("one"));
    // Another QString object with the same text reaches the same frame, since the path's text is
    // the key.
    const QString samePath = QString(Photo);
    EXPECT_EQ(frames.GetCaption(samePath), QStringLiteral("one"));
}

TEST(FrameRecords, CopyFrameValuesKeepsTheOldEntries)
{
    TVtlFrameRecords frames;
    const QString edited = QStringLiteral("/shows/trip/IMG_0001 2.jpg");
    frames.PutFileRecord(Photo, FullRecord(Photo));
    // This caption is there to be overwritten; if it survived the copy, the comparison with the
    // full record would fail.
    frames.SetCaption(edited, QStringLiteral("stale"));
    frames.CopyFrameValues(Photo, edited);
    // The record carries the name of the frame it was asked for, so the copy reads back with the
    // edited path and not with the source's.
    EXPECT_EQ(frames.GetFileRecord(edited), FullRecord(edited));
    EXPECT_EQ(frames.GetFileRecord(Photo), FullRecord(Photo));

    // A field the old frame lacks is removed from the new one.
    const QString bare = QStringLiteral("/shows/bare.jpg");
    // The source frame has no fields, so copying from it empties the target instead of leaving the
    // earlier values in place.
    frames.CopyFrameValues(bare, edited);
    EXPECT_EQ(frames.GetCaption(edited), QString());
    EXPECT_EQ(frames.GetDisplayTime(edited), -1);
}

} // namespace
} // namespace vtl
