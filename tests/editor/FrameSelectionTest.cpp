// Action states for a selection, moving selected frames, the drop question and the frame property
// writes of the frame panel.
#include "SessionTestSupport.h"
#include "SettingsScope.h"

#include "editor/FrameEditing.h"
#include "editor/FrameSelection.h"
#include "model/UndoWithIni.h"

#include <gtest/gtest.h>

namespace vtl::test {
namespace {

// The input rows read as current index, selected count and frame count, optionally followed by the
// random-order flag and the number of frames left. The table fixes how position, selection size
// and random order each switch different actions.
TEST(SelectStatusTest, ActionStatesFollowTheSelection)
{
    struct Case
    {
        const char *name;
        TSelectStatusInput in;
        bool promote, demote, prev, next, remove, viewFrame, setChapter, preview;
    };
    const Case cases[] = {
        {"nothing selected in an empty list",
         {-1, 0, 0},
         false,
         false,
         false,
         false,
         false,
         false,
         false,
         false},
        {"first of three", {0, 1, 3}, false, true, false, true, true, true, false, true},
        {"middle of three", {1, 1, 3}, true, true, true, true, true, true, true, true},
        {"last of three", {2, 1, 3}, true, false, true, false, true, true, true, true},
        {"two selected at the first", {0, 2, 3}, true, true, false, true, true, false, false, true},
        {"current but none selected", {1, 0, 3}, false, false, true, true, false, false, false, true},
        {"random order with two left", {0, 1, 3, true, 2}, false, true, true, true, true, true, false, true},
        {"random order with one left", {1, 1, 3, true, 1}, true, true, false, false, true, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Moving depends on the selection and browsing on the current frame. With two selected at
        // index 0 Promote is on though there is no previous image, and with none selected at index
        // 1 both neighbours can be reached but Promote, Demote and Remove are off. In random order
        // the number left decides instead: two left allows both directions even at index 0, one
        // left allows neither even at index 1.
        const TSelectStatus st = doselectstatus(c.in);
        EXPECT_EQ(st.Promote, c.promote);
        EXPECT_EQ(st.Demote, c.demote);
        EXPECT_EQ(st.PreviousImage, c.prev);
        EXPECT_EQ(st.NextImage, c.next);
        EXPECT_EQ(st.Remove, c.remove);
        EXPECT_EQ(st.ViewFrame, c.viewFrame);
        EXPECT_EQ(st.SetChapter, c.setChapter);
        EXPECT_EQ(st.Preview, c.preview);
        // Print needs only a frame in the list and ignores the selection, so it is worked out from
        // the input here and has no column in the table.
        EXPECT_EQ(st.Print, c.in.FrameCount > 0);
        EXPECT_EQ(st.NothingSelected, c.in.SelectedCount == 0);
    }
}

TEST(SelectStatusTest, EditTextAndEditImageDependOnTheFrameKind)
{
    // Index 1 of three with one selected keeps position and count out of play, so differences
    // between the page, the video and the photo come from the flags set below.
    TSelectStatusInput page{1, 1, 3};
    page.CurrentIsTitlePage = true;
    page.CurrentIsChapter = true;
    TSelectStatus st = doselectstatus(page);
    EXPECT_TRUE(st.EditText);
    EXPECT_EQ(st.EditTextCaption, "Edit Text");
    EXPECT_TRUE(st.SetChapterChecked);
    EXPECT_FALSE(st.EditImage);

    TSelectStatusInput video{1, 1, 3};
    video.CurrentIsVideo = true;
    st = doselectstatus(video);
    EXPECT_FALSE(st.EditText);
    EXPECT_EQ(st.EditTextCaption, "Add Text");

    TSelectStatusInput photo{1, 1, 3};
    photo.CurrentIsEditable = true;
    st = doselectstatus(photo);
    EXPECT_TRUE(st.EditImage);
    EXPECT_TRUE(st.RotateLeft);
    EXPECT_TRUE(st.RotateRight);
    // Only the count changes here: the photo is still editable, but editing an image works on a
    // single selected frame.
    photo.SelectedCount = 2;
    EXPECT_FALSE(doselectstatus(photo).EditImage);

    // Index -1 means no current frame, though the list holds three. The label and its hint then
    // fall back to fixed texts.
    const TSelectStatus none = doselectstatus({-1, 0, 3});
    EXPECT_EQ(none.FrameLabel, "Current Frame:");
    EXPECT_EQ(none.FrameLabelHint, "No Image");
}

class FrameListTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        session = MakeSession();
    }
    void AddFrames(const QStringList &names)
    {
        // Only paths are appended and no files are created, so the tests on this fixture tell
        // frame kinds apart by file name.
        for (const QString &n : names)
            session->Files().AppendFrame(path(n));
    }
    void Select(const QList<int> &indexes, int current)
    {
        TThumbnailItemList &list = session->FrameList();
        // Index -1 clears the selection of all rows. Without it a second Select in the same test
        // would add to the first.
        list.SetSelected(-1, false);
        for (int i : indexes)
            list.SetSelected(i, true);
        // The current row is set apart from the selected ones, and -1 leaves no current frame.
        list.SetItemIndex(current);
    }
    QString Order() const
    {
        QString order;
        const TThumbnailItemList &list = session->FrameList();
        // Joining the base names turns the list into one short word, so a move can be compared as
        // text, such as abcde becoming bcdae.
        for (int i = 0; i < list.Count(); ++i)
            order += QFileInfo(list.Item(i)).completeBaseName();
        return order;
    }
    QList<int> SelectedIndexes() const
    {
        QList<int> result;
        for (int i = 0; i < session->FrameList().Count(); ++i)
            if (session->FrameList().Selected(i))
                result << i;
        return result;
    }

    std::unique_ptr<TMainSession> session;
};

TEST_F(FrameListTest, MoveSelectedFrameMovesBlocksAndStopsAtTheEnds)
{
    struct Case
    {
        QList<int> selected;
        int step;
        QString order;
        QList<int> after;
        bool moved;
    };
    // A selected frame stops at the end of the list or against a selected frame that is itself
    // stuck; the others still move. With 0 and 2 selected and step -1, a stays and c passes b,
    // giving acbde and the selection 0, 1. The result is true as soon as one frame has moved, and
    // step 0 moves none.
    const Case cases[] = {
        {{0}, -1, "abcde", {0}, false},
        {{0, 1}, -1, "abcde", {0, 1}, false},
        {{4}, 1, "abcde", {4}, false},
        {{3, 4}, 1, "abcde", {3, 4}, false},
        {{1, 2, 3}, -1, "bcdae", {0, 1, 2}, true},
        {{1, 2, 3}, 1, "aebcd", {2, 3, 4}, true},
        {{0, 2}, -1, "acbde", {0, 1}, true},
        {{2, 4}, 1, "abdce", {3, 4}, true},
        {{2}, 0, "abcde", {2}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("selected %1 step %2").arg(c.selected.size()).arg(c.step).toStdString());
        session->Files().ResetFileListsAndCaches(QString());
        AddFrames({"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"});
        Select(c.selected, c.selected.first());
        // Clearing the undo steps after the list is filled makes CanUndo below speak for this move
        // alone.
        session->Undo().Clear(true);
        // Filling the list may already have marked the project as changed, so a move that does
        // nothing is checked against this earlier value and not against false.
        const bool changedBefore = session->Files().ProjectChanged();

        EXPECT_EQ(MoveSelectedFrame(*session, c.step), c.moved);
        EXPECT_EQ(Order(), c.order);
        EXPECT_EQ(SelectedIndexes(), c.after);
        EXPECT_EQ(session->Undo().CanUndo(), c.moved);
        if (!c.moved)
            EXPECT_EQ(session->Files().ProjectChanged(), changedBefore);
        else
            EXPECT_TRUE(session->Files().ProjectChanged());
    }
}

TEST_F(FrameListTest, MoveTakesTheUndoStepAndTheCurrentFrameAlong)
{
    AddFrames({"a.jpg", "b.jpg", "c.jpg"});
    Select({2}, 2);
    ASSERT_TRUE(MoveSelectedFrame(*session, -1));
    EXPECT_EQ(session->Undo().UndoDescription(), "Promote Frame");
    EXPECT_EQ(session->GetCurrentFrameIndex(), 1);
    // Nothing is selected again in between: c was taken to index 1 together with its selection and
    // current mark, so the second call moves the same frame back to 2.
    ASSERT_TRUE(MoveSelectedFrame(*session, 1));
    EXPECT_EQ(session->Undo().UndoDescription(), "Demote Frame");
    EXPECT_EQ(Order(), "abc");
    EXPECT_EQ(session->GetCurrentFrameIndex(), 2);
}

TEST_F(FrameListTest, NothingSelectedMovesNothing)
{
    AddFrames({"a.jpg", "b.jpg"});
    Select({}, -1);
    EXPECT_FALSE(MoveSelectedFrame(*session, 1));
    // A call that moves nothing must not leave an empty undo step behind.
    EXPECT_FALSE(session->Undo().CanUndo());
}

TEST_F(FrameListTest, DropQuestionNamesFileFolderOrCount)
{
    // The folder has to exist on disk to be named as a folder. The file a.jpg was never created
    // and is still worded as a file.
    QDir().mkpath(path("pics"));
    EXPECT_EQ(GetDropQuestion({path("pics")}),
              "Are you sure you want to add the folder, " + path("pics") + " to your slideshow?");
    EXPECT_EQ(GetPLuralText({path("a.jpg")}), " the file, " + path("a.jpg"));
    // From several files on, only their number is given and no path.
    EXPECT_EQ(GetPLuralText({path("a.jpg"), path("b.jpg"), path("c.jpg")}), " these 3 files");
}

TEST_F(FrameListTest, SelectedFilesInListOrderOrAMessage)
{
    AddFrames({"a.jpg", "b.jpg", "c.jpg"});
    // The rows are selected in the order 2, 0 on purpose: the result follows the list, not the
    // order of selecting.
    Select({2, 0}, 2);
    EXPECT_EQ(GetSelectedFiles(*session), QStringList({path("a.jpg"), path("c.jpg")}));
    Select({}, -1);
    ScriptedMessages messages;
    EXPECT_TRUE(GetSelectedFiles(*session).isEmpty());
    EXPECT_EQ(messages.Count("There are no images selected"), 1);
}

TEST_F(FrameListTest, SelectStatusInputReadsTheSession)
{
    AddFrames({"a.jpg", "v.avi", "p.kvg"});
    // Chapters are kept as file paths and not as row numbers, so the chapter flag is found by
    // looking up the current frame's path.
    session->ChapterList() << path("v.avi");
    Select({1}, 1);
    TSelectStatusInput in = GetSelectStatusInput(*session);
    EXPECT_EQ(in.FrameCount, 3);
    EXPECT_EQ(in.SelectedCount, 1);
    EXPECT_TRUE(in.CurrentIsVideo);
    EXPECT_TRUE(in.CurrentIsChapter);
    EXPECT_FALSE(in.CurrentIsEditable);
    Select({0}, 0);
    in = GetSelectStatusInput(*session);
    EXPECT_TRUE(in.CurrentIsEditable);
    EXPECT_FALSE(in.CurrentIsChapter);
}

// ---- Writing frame properties ----

TFrameProperties AllSet()
{
    // Each value differs from what an unwritten field reads as, such as 7 against -1 or Cap
    // against an empty caption. A field that was written by mistake therefore shows up in the mask
    // test.
    TFrameProperties p;
    p.Caption = "Cap";
    p.DisplayTime = 7;
    p.MotionEffect = MakeFrameMotionEffect(12, TRect{1, 2, 3, 4}, TRect{5, 6, 7, 8}, 0.25f);
    p.Transition = MakeFrameTransition(30, 3, true);
    p.WordTransitionText = "Hi";
    p.DisplayRect = TRect{10, 20, 900, 800};
    p.Chapter = true;
    return p;
}

TEST_F(FrameListTest, EachMaskBitWritesItsFieldsOnly)
{
    struct Case
    {
        // One bit may cover only part of a group. The effect number, its rectangles and its
        // stationary share have separate bits although they sit in one motion effect value, while
        // the bit for the alternative also writes the word text.
        TFramePropertyMasks mask;
        const char *fields; // letters of the fields written
    };
    // c caption, d display time, e effect, r rectangles, s stationary, t transition, m time,
    // a alternative + word text, x display rect, h chapter
    const Case cases[] = {
        {fpmCaption, "c"},
        {fpmDisplayTime, "d"},
        {fpmMotionEffect, "e"},
        {fpmEffectRects, "r"},
        {fpmEffectStationary, "s"},
        {fpmTransitionEffect, "t"},
        {fpmTransitionTime, "m"},
        {fpmTransitionAlt, "a"},
        {fpmDisplayRect, "x"},
        {fpmChapter, "h"},
        {TFramePropertyMasks::fromInt(0x03FF), "cdersmtaxh"},
    };
    const TFrameProperties p = AllSet();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fields);
        // The same path is used in each round, so the reset has to drop its records and chapter
        // entry, or fields written in the round before would count against this one.
        session->Files().ResetFileListsAndCaches(QString());
        AddFrames({"a.jpg"});
        Select({0}, 0);
        const QString f = path("a.jpg");
        // The call gets the full set of values each time, so the mask alone decides what reaches
        // the frame.
        ASSERT_TRUE(ApplyFrameProperties(*session, "%d?", c.mask, QString(), p));
        const QString w = c.fields;
        TVtlFrameRecords &r = session->FrameRecords();
        EXPECT_EQ(r.GetCaption(f), w.contains('c') ? "Cap" : "");
        EXPECT_EQ(r.GetDisplayTime(f), w.contains('d') ? 7 : -1);
        EXPECT_EQ(r.GetMotionEffectID(f), w.contains('e') ? 12 : -1);
        EXPECT_EQ(r.GetEffectStartRect(f), w.contains('r') ? (TRect{1, 2, 3, 4}) : TRect());
        EXPECT_EQ(r.GetEffectEndRect(f), w.contains('r') ? (TRect{5, 6, 7, 8}) : TRect());
        EXPECT_FLOAT_EQ(r.GetEffectPercentStationary(f), w.contains('s') ? 0.25f : 0.0f);
        EXPECT_EQ(r.GetTransitionEffect(f), w.contains('t') ? 30 : -1);
        EXPECT_EQ(r.GetTransitionTime(f), w.contains('m') ? 3 : -1);
        EXPECT_EQ(r.GetTransitionShowAlt(f), w.contains('a'));
        EXPECT_EQ(r.GetWordTransitionText(f), w.contains('a') ? "Hi" : "");
        EXPECT_EQ(r.GetDisplayRect(f), w.contains('x') ? (TRect{10, 20, 900, 800}) : TRect());
        // The chapter flag is not read from the frame records: setting it puts the path into the
        // session's chapter list.
        EXPECT_EQ(session->ChapterList().contains(f), w.contains('h'));
        EXPECT_TRUE(session->Files().ProjectChanged());
    }
}

TEST_F(FrameListTest, RevealEffectsAreWrittenToPagesOnly)
{
    AddFrames({"a.jpg", "p.kvg"});
    TFrameProperties p;
    p.MotionEffect.EffectID = 9005;
    Select({0}, 0);
    // The call still returns true for the photo, although the effect is left out and its record
    // stays at -1. True therefore does not mean that a value was written.
    ASSERT_TRUE(ApplyFrameProperties(*session, "%d", fpmMotionEffect, QString(), p));
    EXPECT_EQ(session->FrameRecords().GetMotionEffectID(path("a.jpg")), -1);
    Select({1}, 1);
    ASSERT_TRUE(ApplyFrameProperties(*session, "%d", fpmMotionEffect, QString(), p));
    EXPECT_EQ(session->FrameRecords().GetMotionEffectID(path("p.kvg")), 9005);
}

TEST_F(FrameListTest, FiveSelectedWithAVideoAnsweredYesAndNo)
{
    const QString question = "You have %d images selected.  Do you want to apply this effect to all the "
                             "selected images?";
    // Yes writes to all the selected photos, No only to the current frame, b.jpg in row 1. Both
    // answers return true and leave an undo step.
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        session->Files().ResetFileListsAndCaches(QString());
        AddFrames({"a.jpg", "b.jpg", "v.avi", "c.jpg", "d.jpg"});
        Select({0, 1, 2, 3, 4}, 1);
        ScriptedMessages messages({yes ? mrYes : mrNo});
        TFrameProperties p;
        p.MotionEffect.EffectID = 20;
        ASSERT_TRUE(ApplyFrameProperties(*session, question, fpmMotionEffect, "Set Motion Effect", p));
        ASSERT_EQ(messages.Texts.size(), 1);
        // The video counts towards the 5 put in place of %d, although it never receives the
        // effect.
        EXPECT_EQ(messages.Texts.first(), "You have 5 images selected.  Do you want to apply this effect to "
                                          "all the selected images?");
        EXPECT_EQ(session->Undo().UndoDescription(), "Set Motion Effect");
        TVtlFrameRecords &r = session->FrameRecords();
        EXPECT_EQ(r.GetMotionEffectID(path("b.jpg")), 20);
        // The video is skipped under either answer, even though it lies in the middle of the
        // selection, and the photos after it are still written.
        EXPECT_EQ(r.GetMotionEffectID(path("v.avi")), -1);
        for (const char *other : {"a.jpg", "c.jpg", "d.jpg"})
            EXPECT_EQ(r.GetMotionEffectID(path(other)), yes ? 20 : -1) << other;
    }
}

TEST_F(FrameListTest, ApplyWithoutACurrentFrameOnlySaysSo)
{
    ScriptedMessages messages;
    // With no frames added there is no current one. The check comes before the snapshot, so the
    // message is the only effect and no undo step appears.
    EXPECT_FALSE(ApplyFrameProperties(*session, "%d", fpmCaption, "Set Frame Caption", AllSet()));
    EXPECT_EQ(messages.Texts, QStringList({"You have not selected a frame."}));
    EXPECT_FALSE(session->Undo().CanUndo());
}

TEST_F(FrameListTest, TransitionComboIsOffForTheFirstFrameAndAfterAVideo)
{
    AddFrames({"a.jpg", "v.avi", "b.jpg", "c.jpg"});
    session->FrameRecords().SetTransitionEffect(path("c.jpg"), 17);
    // Both a.jpg and b.jpg get a stored transition on purpose: as single selections they must show
    // -1 because the combo is off, not because nothing is stored.
    session->FrameRecords().SetTransitionEffect(path("a.jpg"), 9);
    session->FrameRecords().SetTransitionEffect(path("b.jpg"), 9);
    struct Case
    {
        QList<int> selected;
        int current;
        bool enabled;
        int shown;
    };
    // Alone, row 0 has no frame before it and row 2 follows the video, so both are off. Selected
    // together with row 3, either one turns the combo on, and it then shows the current frame's
    // stored 9 and not the 17 of row 3.
    const Case cases[] = {
        {{0}, 0, false, -1},  {{2}, 2, false, -1},  {{3}, 3, true, 17},
        {{0, 3}, 0, true, 9}, {{2, 3}, 2, true, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.current);
        Select(c.selected, c.current);
        const TTransitionComboState st = GetTransitionComboState(*session);
        EXPECT_EQ(st.Enabled, c.enabled);
        EXPECT_EQ(st.Transition, c.shown);
    }
}

TEST(DisplayTimeEditTest, AnEmptyEditMeansTheProjectDefault)
{
    EXPECT_EQ(DisplayTimeFromEdit(0), -1);
    // Negative input is folded into the same default as 0, so -3 is stored as -1 and would be
    // shown again as 0.
    EXPECT_EQ(DisplayTimeFromEdit(-3), -1);
    EXPECT_EQ(DisplayTimeFromEdit(4), 4);
    EXPECT_EQ(DisplayTimeToEdit(-1), 0);
    EXPECT_EQ(DisplayTimeToEdit(6), 6);
}

TEST_F(FrameListTest, RemovedFrameFilesAreDeletedOnlyInsideTheWorkFolder)
{
    QDir().mkpath(path("Trip"));
    SetProjectWorkFolder(session->Project(), path("Trip"));
    // The checks below delete files, so the test stops here unless the work folder really is Trip.
    ASSERT_EQ(QDir(session->Files().GetWorkFolder(false)).absolutePath(), path("Trip"));
    const QString inside = Touch("Trip/page.kvg");
    const QString insideImage = Touch("Trip/copy.jpg");
    const QString outside = Touch("mine/page.kvg");
    // Trip2 begins with the same letters as Trip, so comparing the paths as plain text without the
    // separator would take this file for one inside the work folder.
    const QString sibling = Touch("Trip2/photo.jpg");
    const TSettingsScope settings;
    for (const QString &f : {inside, insideImage, outside, sibling})
        session->ChapterList() << f;

    AppSettings().AdvancedOptions.DeleteRemovedProjectFiles = false;
    // With the option off the file stays on disk, but its chapter entry goes all the same.
    RemoveFrameFileData(*session, inside);
    EXPECT_TRUE(QFile::exists(inside));
    EXPECT_FALSE(session->ChapterList().contains(inside));

    AppSettings().AdvancedOptions.DeleteRemovedProjectFiles = true;
    // The first file passes through a second time, now without a chapter entry, and is deleted
    // because the option is on.
    for (const QString &f : {inside, insideImage, outside, sibling})
        RemoveFrameFileData(*session, f);
    EXPECT_FALSE(QFile::exists(inside));
    EXPECT_FALSE(QFile::exists(insideImage));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFile::exists(sibling));
    // Chapter entries are removed for files outside the work folder too; the folder only limits
    // what is deleted from disk.
    EXPECT_TRUE(session->ChapterList().isEmpty());
}

} // namespace
} // namespace vtl::test
