// The image editor's rules without its window: the ratio fit, the grips, the undo history, the sepia
// effect and which file the edited picture goes to.
#include "SavedPictures.h"
#include "TestSupport.h"

#include "editor/ImageEditSession.h"
#include "model/Globals.h"
#include "output/OutputFormats.h"
#include "platform/Dialogs.h"
#include "render/IEFunctions.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace vtl::test {
namespace {

// The edges are inclusive: a selection from 600 to 799 is 200 pixels wide. Every expected value in
// the tables has to be read that way.
struct FitCase
{
    const char *Name;
    QSize Picture;
    TRect Selection;
    int Grip;
    TRect Expected;
};

// Widescreen DVD for PAL: 16:9.
TEST(FitSelectionToRatioTest, WidescreenPALGrips)
{
    const float ratio = GetOutputFormatAspectRatio(TOutputFormat::WidescreenDVD, true);
    // All the rectangles below are worked out from 16:9, so a wrong ratio ends the test here
    // instead of failing every row.
    ASSERT_NEAR(ratio, 16.0 / 9.0, 1e-5);
    const FitCase cases[] = {
        // A new rectangle: the bottom-right corner and the height stay, width Round(300 x 16/9).
        {"new", {1000, 800}, {600, 300, 799, 599}, DragGrip::Pressed, {267, 300, 799, 599}},
        {"none", {1000, 800}, {600, 300, 799, 599}, DragGrip::None, {267, 300, 799, 599}},
        {"top-left", {1000, 800}, {600, 300, 799, 599}, DragGrip::TopLeft, {267, 300, 799, 599}},
        // The top-left corner stays; 533 wide would pass the edge, so 400 wide and Round(400 / R) high.
        {"bottom-right", {1000, 800}, {600, 300, 799, 599}, DragGrip::BottomRight, {600, 300, 999, 524}},
        {"bottom-left", {1000, 800}, {600, 300, 799, 599}, DragGrip::BottomLeft, {267, 300, 799, 599}},
        {"top-right", {1000, 800}, {600, 300, 799, 599}, DragGrip::TopRight, {600, 375, 999, 599}},
        // Edges: centred on the other axis.
        {"bottom", {1000, 800}, {600, 300, 799, 599}, DragGrip::Bottom, {434, 300, 966, 599}},
        {"top", {1000, 800}, {600, 300, 799, 599}, DragGrip::Top, {434, 300, 966, 599}},
        {"right", {1000, 800}, {600, 300, 799, 599}, DragGrip::Right, {600, 394, 799, 505}},
        {"left", {1000, 800}, {600, 300, 799, 599}, DragGrip::Left, {600, 394, 799, 505}},
        // The height needed exceeds the picture: full height, width Round(400 x R).
        {"right too far", {1000, 400}, {100, 100, 899, 199}, DragGrip::Right, {100, 0, 810, 399}},
    };
    for (const FitCase &c : cases) {
        TRatioFitInput input;
        input.Selection = c.Selection;
        input.Picture = c.Picture;
        input.Ratio = ratio;
        input.Locked = true;
        input.Grip = c.Grip;
        EXPECT_EQ(FitSelectionToRatio(input), c.Expected) << c.Name;
    }
}

TEST(FitSelectionToRatioTest, UnlockedOnlyNormalisesAndClamps)
{
    TRatioFitInput input;
    input.Picture = QSize(1000, 800);
    // A ratio is set although the lock is not. The results below ignore it, so the lock and not
    // the ratio decides whether fitting takes place.
    input.Ratio = 16.0f / 9.0f;
    // Dragged from bottom right to top left: the edges arrive swapped and have to be put in order.
    input.Selection = TRect{50, 60, 10, 20};
    EXPECT_EQ(FitSelectionToRatio(input), (TRect{10, 20, 50, 60}));
    input.Selection = TRect{-5, -5, 2000, 900};
    // Clamping goes to the last pixel, 999 and 799 for this picture, because the edges are
    // inclusive.
    EXPECT_EQ(FitSelectionToRatio(input), (TRect{0, 0, 999, 799}));
    // A rectangle that reaches the right and bottom edges stays whole: the whole picture can be chosen.
    for (const TRect &inside : {TRect{0, 0, 999, 799}, TRect{200, 100, 999, 799}}) {
        input.Selection = inside;
        EXPECT_EQ(FitSelectionToRatio(input), inside);
    }
    // Locked but with no ratio to fit to: the selection must pass unchanged, and nothing may be
    // divided by the zero.
    input.Locked = true;
    input.Ratio = 0; // "None"
    input.Selection = TRect{10, 20, 50, 60};
    EXPECT_EQ(FitSelectionToRatio(input), (TRect{10, 20, 50, 60}));
}

// The grip is found by comparing each edge with the rectangle at mouse down. Two adjoining edges
// that moved mean a corner, one means a side. All four moved is a shift of the whole rectangle
// and, like no movement, gives None.
TEST(FitSelectionToRatioTest, GripFromEdgesThatMoved)
{
    const TRect down{10, 10, 50, 50};
    const std::pair<TRect, int> cases[] = {
        {{20, 20, 60, 60}, DragGrip::None},       {{20, 20, 50, 50}, DragGrip::TopLeft},
        {{10, 20, 60, 50}, DragGrip::TopRight},   {{10, 20, 50, 50}, DragGrip::Top},
        {{20, 10, 50, 60}, DragGrip::BottomLeft}, {{10, 10, 60, 60}, DragGrip::BottomRight},
        {{10, 10, 50, 60}, DragGrip::Bottom},     {{20, 10, 50, 50}, DragGrip::Left},
        {{10, 10, 60, 50}, DragGrip::Right},      {{10, 10, 50, 50}, DragGrip::None},
    };
    for (const auto &[selection, grip] : cases)
        EXPECT_EQ(DeriveDragGrip(selection, down), grip)
            << selection.Left << "," << selection.Top << "," << selection.Right << "," << selection.Bottom;
}

class ImageEditSessionTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The format is a program-wide setting that also decides whether a crop is held to a
        // ratio. It is saved here and put back in TearDown, so a test that changes it does not
        // affect the next one.
        FSavedFormat = AppSettings().OptimizeOutputForFormat;
    }
    void TearDown() override { AppSettings().OptimizeOutputForFormat = FSavedFormat; }

    QString WritePicture(const QString &name, const QImage &picture)
    {
        return SavePictureFile(path(name), picture);
    }

    TOutputFormat FSavedFormat = TOutputFormat::DVD;
};

// Grey leaves two steps in the history, and both lead to the picture from before. Code that counts
// undo steps must not assume one step per command.
TEST_F(ImageEditSessionTest, UndoAfterGreyTakesTwoStepsToTheSamePicture)
{
    TImageEditSession s(QString(), true, NoQuestionHost());
    s.SetPicture(Picture(40, 30));
    const QImage before = s.Picture();
    ASSERT_TRUE(s.Grey());
    EXPECT_NE(s.Picture(), before);
    ASSERT_TRUE(s.CanUndo());
    s.Undo();
    EXPECT_EQ(s.Picture(), before);
    ASSERT_TRUE(s.CanUndo());
    s.Undo();
    EXPECT_EQ(s.Picture(), before);
    EXPECT_FALSE(s.CanUndo());
    // Back at the picture as loaded: nothing is left to save.
    EXPECT_FALSE(s.Modified());
    EXPECT_FALSE(s.AskSaveOnClose());
}

// Closing asks to save only while the picture differs from the one loaded: undoing every change
// leaves nothing to ask about, undoing part of them does, and a change after the undo asks again.
TEST_F(ImageEditSessionTest, UndoneChangesLeaveNothingToSave)
{
    const struct
    {
        const char *Name;
        // The edits are functions that take the session, so each row can run its own sequence on a
        // fresh session, including one with an Undo in the middle.
        std::vector<std::function<bool(TImageEditSession &)>> Edits;
        int Undos;
        bool Ask;
    } cases[] = {
        {"turn undone", {[](TImageEditSession &s) { return s.RotateLeft(); }}, 1, false},
        {"grey undone", {[](TImageEditSession &s) { return s.Grey(); }}, 1, false},
        {"sharpen undone", {[](TImageEditSession &s) { return s.Sharpen(); }}, 1, false},
        {"two turns, one undone",
         {[](TImageEditSession &s) { return s.RotateLeft(); }, [](TImageEditSession &s) { return s.Grey(); }},
         1,
         true},
        {"two changes undone",
         {[](TImageEditSession &s) { return s.Grey(); },
          [](TImageEditSession &s) { return s.RotateRight(); }},
         3,
         false},
        {"turn undone, then grey",
         {[](TImageEditSession &s) { return s.RotateLeft(); },
          [](TImageEditSession &s) {
              s.Undo();
              return s.Grey();
          }},
         0,
         true},
    };
    for (const auto &c : cases) {
        TImageEditSession s(QString(), true, NoQuestionHost());
        s.SetPicture(Picture(40, 30));
        for (const auto &edit : c.Edits)
            ASSERT_TRUE(edit(s)) << c.Name;
        // Checked before the undo steps as well. Without it, a session that never asks would pass
        // every row that expects false.
        ASSERT_TRUE(s.AskSaveOnClose()) << c.Name;
        // "grey undone" takes only one of grey's two steps back, and that is enough: what counts
        // is whether the picture equals the loaded one, not whether the history is empty.
        for (int i = 0; i < c.Undos; ++i)
            s.Undo();
        EXPECT_EQ(s.AskSaveOnClose(), c.Ask) << c.Name;
        EXPECT_EQ(s.Modified(), c.Ask) << c.Name;
    }
}

TEST_F(ImageEditSessionTest, RotateLeftThenUndoRestoresThePictureAsLoaded)
{
    TImageEditSession s(QString(), true, NoQuestionHost());
    s.SetPicture(Picture(40, 30));
    const QImage loaded = s.Picture();
    ASSERT_TRUE(s.RotateLeft());
    EXPECT_EQ(s.Picture().size(), QSize(30, 40));
    // Counter-clockwise: the red top-left quarter goes to the bottom left.
    EXPECT_EQ(QColor(s.Picture().pixel(2, 37)).red(), 255);
    s.Undo();
    EXPECT_EQ(s.Picture(), loaded);
    // A turn leaves a single step, unlike grey, so one Undo empties the history.
    EXPECT_FALSE(s.CanUndo());
}

TEST_F(ImageEditSessionTest, SepiaCancelRestoresThePictureFromBeforeTheEffect)
{
    TImageEditSession s(QString(), true, NoQuestionHost());
    s.SetPicture(Picture(40, 30));
    ASSERT_TRUE(s.RotateRight()); // an earlier change, so that the effect is not the first one
    const QImage before = s.Picture();
    s.BeginSepia();
    s.ApplySepia(20, 40);
    // The sliders may be moved many times between Begin and Cancel. A second apply is made here so
    // that Cancel is seen to go back to the picture before Begin and not just by one apply.
    s.ApplySepia(-30, 90);
    EXPECT_NE(s.Picture(), before);
    s.CancelSepia();
    EXPECT_EQ(s.Picture(), before);

    // The effect is started again on the same session, which also shows that a cancelled run
    // leaves nothing behind that disturbs the next one.
    s.BeginSepia();
    s.ApplySepia(20, 40);
    const QImage sepia = s.Picture();
    s.CommitSepia();
    EXPECT_EQ(s.Picture(), sepia);
    // One step after the commit takes back the whole effect and stops at the turned picture, so
    // the earlier change is still there.
    s.Undo();
    EXPECT_EQ(s.Picture(), before);
}

// View-only mode edits the picture shown (its keys and short cuts run the commands) and asks to save on
// closing, but writes no file: neither the edited one, nor a Save As.
TEST_F(ImageEditSessionTest, ViewOnlyEditsThePictureShownButWritesNothing)
{
    // The picture gets a folder of its own, so that the listing at the end shows any file written
    // by mistake, whatever its name.
    QDir().mkpath(path(QStringLiteral("view")));
    const QString file = WritePicture(QStringLiteral("view/view.png"), Picture(40, 30));
    const QByteArray bytes = readAll(file);
    // The second argument is false here and true in the other tests; it is what keeps this session
    // from writing files.
    TImageEditSession s(file, false, NoQuestionHost());
    QString error;
    ASSERT_TRUE(s.Load(error)) << error.toStdString();
    EXPECT_TRUE(s.Grey());
    EXPECT_TRUE(s.RotateLeft());
    EXPECT_EQ(s.Picture().size(), QSize(30, 40));
    s.SetCropMode(true);
    EXPECT_TRUE(s.CropMode());
    // Crop mode is left again before a selection is set by hand, so the crop below works on that
    // rectangle and not on the one crop mode proposes.
    s.SetCropMode(false);
    s.SetSelection({1, 1, 10, 10});
    EXPECT_TRUE(s.CropToSelection(true));
    EXPECT_TRUE(s.Modified());
    EXPECT_TRUE(s.AskSaveOnClose());
    QString saved;
    // Refused saves return false and leave the output name empty, so a caller must look at the
    // result before using the name.
    EXPECT_FALSE(s.SaveEdited({file, path(QStringLiteral("view/copy.jpg")), true}, 95, saved));
    EXPECT_FALSE(s.SaveAs(path(QStringLiteral("view/other.jpg")), 95));
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_EQ(readAll(file), bytes);
    EXPECT_EQ(QDir(path(QStringLiteral("view"))).entryList(QDir::Files),
              QStringList{QStringLiteral("view.png")});
}

TEST_F(ImageEditSessionTest, PcxEditedToItsCopyIsWrittenAsJPEGAndTheOriginalStays)
{
    const QString pcx = WritePicture(QStringLiteral("photo.pcx"), Picture(40, 30));
    const QByteArray bytes = readAll(pcx);
    TImageEditSession s(pcx, true, NoQuestionHost());
    QString error;
    ASSERT_TRUE(s.Load(error)) << error.toStdString();
    ASSERT_TRUE(s.Grey());
    // The choice holds the original's path, the copy's path and whether the copy is wanted. With
    // the last one true, the original must not be opened for writing.
    const TImageSaveChoice choice{pcx, path(QStringLiteral("photo.jpg")), true};
    QString saved;
    ASSERT_TRUE(s.SaveEdited(choice, 95, saved));
    EXPECT_EQ(saved, path(QStringLiteral("photo.jpg")));
    // FF D8 are the first two bytes of every JPEG file, so this checks the format really written
    // and not just the extension.
    EXPECT_TRUE(readAll(saved).startsWith("\xFF\xD8"));
    EXPECT_EQ(readAll(pcx), bytes);
}

TEST_F(ImageEditSessionTest, OkAfterSaveAsNeverWritesTheOriginalWhenACopyWasAsked)
{
    const QString file = WritePicture(QStringLiteral("orig.png"), Picture(40, 30));
    const QByteArray bytes = readAll(file);
    TImageEditSession s(file, true, NoQuestionHost());
    QString error;
    ASSERT_TRUE(s.Load(error));
    ASSERT_TRUE(s.Grey());
    const QString other = path(QStringLiteral("other.png"));
    ASSERT_TRUE(s.SaveAs(other, 95));
    EXPECT_TRUE(s.SavedAs());
    // This change is in memory only when SaveEdited is called. It makes the picture 30 by 40, so
    // the size read back below tells whether the later state reached the file.
    ASSERT_TRUE(s.RotateLeft()); // a change after the Save As
    const TImageSaveChoice choice{file, path(QStringLiteral("copy.jpg")), true};
    QString saved;
    ASSERT_TRUE(s.SaveEdited(choice, 95, saved));
    // After a Save As the edits go on to that file: neither copy.jpg from the choice nor the
    // original is the target.
    EXPECT_EQ(saved, other);
    EXPECT_EQ(readAll(file), bytes);
    // The size is read from the file on disk, because the session's own picture would be 30 by 40
    // even if nothing had been written.
    TIEFunctions ie;
    EXPECT_EQ(ie.GetImageSize(other), QSize(30, 40));
}

TEST_F(ImageEditSessionTest, SaveTargetForFormatsTheProgramCannotWrite)
{
    TImageEditSession s(QString(), true, NoQuestionHost());
    // The last field picks the path: false takes the first one, true the second. An extension that
    // cannot be written is then replaced by .jpeg in the same folder, and the capital letters of
    // .NEF make no difference.
    EXPECT_EQ(s.SaveTarget({QStringLiteral("/p/a.cur"), QString(), false}), QStringLiteral("/p/a.jpeg"));
    EXPECT_EQ(s.SaveTarget({QStringLiteral("/p/a.png"), QStringLiteral("/w/a.jpg"), false}),
              QStringLiteral("/p/a.png"));
    EXPECT_EQ(s.SaveTarget({QStringLiteral("/p/a.NEF"), QStringLiteral("/w/a.NEF"), true}),
              QStringLiteral("/w/a.jpeg"));
}

TEST_F(ImageEditSessionTest, CropModeWithoutSelectionTakesFiveToNinetyFivePercentFitted)
{
    // Without an output format there is no ratio to hold to, so the plain 5 and 95 percent can be
    // checked.
    AppSettings().OptimizeOutputForFormat = TOutputFormat::None;
    TImageEditSession s(QString(), true, NoQuestionHost());
    s.SetPicture(Picture(200, 100));
    s.SetCropMode(true);
    // The edges at 5 % and 95 %: the last pixels kept lie just inside 95 %.
    EXPECT_EQ(s.CropEdges(), (TRect{10, 5, 190, 95}));
    // Edges at 190 and 95 are the limits just behind the last pixels kept, 189 and 94. Mixing up
    // the two conventions would make the crop below 181 by 91 instead of 180 by 90.
    EXPECT_EQ(s.Selection(), (TRect{10, 5, 189, 94}));
    ASSERT_TRUE(s.CropToSelection(true));
    EXPECT_EQ(s.Picture().size(), QSize(180, 90));

    // The format is changed before the second session is created, and a new session is used so
    // that nothing from the first crop carries over.
    AppSettings().OptimizeOutputForFormat = TOutputFormat::WidescreenDVD;
    TImageEditSession locked(QString(), true, NoQuestionHost());
    locked.SetPicture(Picture(200, 100));
    locked.SetCropMode(true);
    const TRect r = locked.Selection();
    // The + 1 turns inclusive edges into sizes. The proposal is 90 high, so 16:9 asks for 160 in
    // width and the left edge moves from 10 to 30, while the bottom-right corner stays.
    EXPECT_NEAR(double(r.Right - r.Left + 1) / double(r.Bottom - r.Top + 1), 16.0 / 9.0, 0.02);
    EXPECT_EQ(r.Right, 189);
    EXPECT_EQ(r.Bottom, 94);
}

TEST_F(ImageEditSessionTest, RedEyeNeedsASelection)
{
    TImageEditSession s(QString(), true, NoQuestionHost());
    QImage red(20, 20, QImage::Format_RGB32);
    red.fill(qRgb(220, 30, 30));
    s.SetPicture(red);
    // Without a selection the command fails and changes nothing, so the session is still
    // unmodified and has nothing to save.
    EXPECT_FALSE(s.RedEye());
    EXPECT_FALSE(s.Modified());
    s.SetSelection({5, 5, 9, 9});
    ASSERT_TRUE(s.RedEye());
    // One pixel inside the selection of 5 to 9 and one outside it: the red must fall in the first
    // and stay exactly 220 in the second.
    EXPECT_LT(qRed(s.Picture().pixel(7, 7)), 100);
    EXPECT_EQ(qRed(s.Picture().pixel(1, 1)), 220);
}

} // namespace
} // namespace vtl::test
