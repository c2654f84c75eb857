// The frame properties dialog's rules without the window: areas between selections and thousandths, the
// word-transition text, the caption modes, the change mask, and saving and stepping on a real session.
#include "SessionTestSupport.h"

#include "editor/AddFiles.h"
#include "editor/FrameCommands.h"
#include "editor/FramePropertiesEdit.h"
#include "render/MotionEffects.h"

#include <QImage>
#include <gtest/gtest.h>

namespace vtl::test {
namespace {

// Selections are in the pixels of the area view and results in thousandths of the picture, so in a
// picture 400 wide a left edge at 100 gives 100 * 1000 / 400 = 250. A selection past one edge is
// moved back in with its size kept: 300 to 500 becomes 200 to 400, which is 500 to 1000.
TEST(FramePropertiesRulesTest, SelectionToPerMilleClampsIntoThePicture)
{
    struct Case
    {
        const char *what;
        TRect selection;
        // The three pairs act as the picture size, the picture's offset in the view and the view
        // size. In the padded row 150 to 350 becomes 100 to 300 after the offset of 50. At 5:3
        // that width of 200 allows a height of 120, centred in 75 to 225 as 90 to 210, hence 300
        // and 700.
        TAreaGeometry geometry;
        TRect expected;
    };
    const Case cases[] = {
        {"no selection", {}, {{400, 300}, {0, 0}, {400, 300}}, {}},
        {"inside, same shape",
         MakeRect(100, 75, 300, 225),
         {{400, 300}, {0, 0}, {400, 300}},
         MakeRect(250, 250, 750, 750)},
        // Past the left edge, narrower than the picture: left 0, width kept.
        {"past the left edge",
         MakeRect(-40, 0, 160, 150),
         {{400, 300}, {0, 0}, {400, 300}},
         MakeRect(0, 0, 500, 500)},
        {"past the right edge",
         MakeRect(300, 150, 500, 300),
         {{400, 300}, {0, 0}, {400, 300}},
         MakeRect(500, 500, 1000, 1000)},
        // Wider than the picture on both sides: centred, then the view's shape inside.
        {"wider than the picture",
         MakeRect(-100, 0, 500, 300),
         {{400, 300}, {0, 0}, {400, 300}},
         MakeRect(0, 0, 1000, 1000)},
        // The padding of the area view is taken off first; the 5:3 view cuts the 4:3 selection's height.
        {"padded view",
         MakeRect(150, 75, 350, 225),
         {{400, 300}, {50, 0}, {500, 300}},
         MakeRect(250, 300, 750, 700)},
        // A selection of another shape becomes the largest rectangle of the view's shape centred in it.
        {"other shape",
         MakeRect(0, 0, 400, 150),
         {{400, 300}, {0, 0}, {400, 300}},
         MakeRect(250, 0, 750, 500)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SelectionToPerMille(c.selection, c.geometry), c.expected);
    }
}

TEST(FramePropertiesRulesTest, PerMilleToSelectionAddsThePadding)
{
    const TAreaGeometry geometry{{400, 300}, {50, 10}, {500, 320}};
    // The way back scales first and then adds the offset: 250 thousandths of 400 is 100, plus 50
    // gives 150, and 250 thousandths of 300 is 75, plus 10 gives 85.
    EXPECT_EQ(PerMilleToSelection(MakeRect(250, 250, 750, 750), geometry), MakeRect(150, 85, 350, 235));
    // An empty area means no selection, so it must stay empty and not turn up as an empty
    // rectangle shifted to the offset 50, 10.
    EXPECT_EQ(PerMilleToSelection({}, geometry), TRect{});
}

TEST(FramePropertiesRulesTest, WordTransitionTextRoundTrips)
{
    struct Case
    {
        QString stored;
        QString shown;
        bool wholeWord;
    };
    // Quotes in the stored text carry the whole-word flag and are not shown. An opening quote
    // without its partner is enough to set the flag, and an empty stored text falls back to the
    // default handed in, which is parsed by the same rule.
    for (const Case &c : {Case{"\"Hi\"", "Hi", true}, Case{"Hi", "Hi", false}, Case{"", ":)", true},
                          Case{"\"Open", "Open", true}}) {
        const TWordTransitionShown shown = ShowWordTransitionText(c.stored, "\":)\"");
        EXPECT_EQ(shown.Text, c.shown) << c.stored.toStdString();
        EXPECT_EQ(shown.WholeWord, c.wholeWord) << c.stored.toStdString();
    }
    // Only the whole-word flag adds the quotes. With the second argument false the stored text is
    // empty whatever was typed, and an empty text gets no quotes, since a bare pair would no
    // longer read as empty.
    EXPECT_EQ(ReturnWordTransitionText("Hi", true, true), "\"Hi\"");
    EXPECT_EQ(ReturnWordTransitionText("Hi", true, false), "Hi");
    EXPECT_EQ(ReturnWordTransitionText("Hi", false, true), "");
    EXPECT_EQ(ReturnWordTransitionText("", true, true), "");
}

TEST(FramePropertiesRulesTest, CaptionModesAndTheirTexts)
{
    struct Case
    {
        TFrameKind kind;
        TCaptionType captionType;
        TCaptionMode mode;
    };
    using enum TCaptionType;
    using K = TFrameKind;
    // The frame kind comes before the caption type: Own on a photo page gives PhotoText and None
    // on a title page gives TitlePage, while on an image the same two types give Own and NoText.
    // FileName and Template both end up as Automatic.
    for (const Case &c :
         {Case{K::Image, Own, TCaptionMode::Own}, Case{K::Image, None, TCaptionMode::NoText},
          Case{K::Image, FileName, TCaptionMode::Automatic},
          Case{K::Video, Template, TCaptionMode::Automatic}, Case{K::PhotoPage, Own, TCaptionMode::PhotoText},
          Case{K::TitlePage, None, TCaptionMode::TitlePage}}) {
        const TCaptionMode mode = CaptionModeOf(c.kind, c.captionType);
        EXPECT_EQ(mode, c.mode) << static_cast<int>(c.kind) << " " << CaptionTypeCode(c.captionType);
        // The box is open for typing only with an own caption. For the other modes the mode has to
        // be recovered from the text in the disabled box, so each of those texts must stay
        // distinct or this round trip fails.
        const bool enabled = mode == TCaptionMode::Own;
        EXPECT_EQ(CaptionModeFromBox(enabled, CaptionBoxText(mode, "beach.jpg")), mode);
    }
    EXPECT_EQ(CaptionModeFromBox(false, "title page text"), TCaptionMode::TitlePage);
}

TEST(FramePropertiesRulesTest, TheMaskHoldsWhatChanged)
{
    TFramePropertiesChanges changes;
    EXPECT_EQ(FramePropertiesMask(changes, TCaptionMode::Own, false), 0);
    // The crop-style flag in the last argument adds its own bit, 256, even when no field of the
    // changes is set.
    EXPECT_EQ(FramePropertiesMask(changes, TCaptionMode::Own, true), 256);
    changes.Caption = true;
    EXPECT_EQ(FramePropertiesMask(changes, TCaptionMode::Automatic, false), 0)
        << "only an own caption is saved";
    EXPECT_EQ(FramePropertiesMask(changes, TCaptionMode::Own, false), 1);
    changes = {};
    changes.DisplayTime = changes.Motion = changes.Transition = changes.Chapter = true;
    // Motion and transition each stand for three bits: 28 is 4 + 8 + 16 and 224 is 32 + 64 + 128.
    // With 2 and 512 the mask is 766, and the caption's 1 is missing because the changes were
    // reset above.
    EXPECT_EQ(FramePropertiesMask(changes, TCaptionMode::Own, false), 2 + 28 + 224 + 512);
}

TEST(FramePropertiesRulesTest, TransitionControlsFollowTheChoice)
{
    // The first argument marks the first frame and outranks the chosen transition: the number 3
    // would otherwise be an ordinary choice, yet the specific controls and the time edit stay off.
    const TTransitionControls first = GetTransitionControls(true, 3, true, 4);
    EXPECT_FALSE(first.Specific);
    EXPECT_TRUE(first.DurationLabel);
    EXPECT_FALSE(first.TimeEdit);
    const TTransitionControls none = GetTransitionControls(false, -2, true, 0);
    EXPECT_FALSE(none.Specific);
    EXPECT_FALSE(none.DurationLabel);
    // Minus one, the project default, keeps the specific controls on but leaves the time closed to
    // editing, whereas minus two above, no transition, also drops the duration label.
    const TTransitionControls projectDefault = GetTransitionControls(false, -1, true, 4);
    EXPECT_TRUE(projectDefault.Specific);
    EXPECT_FALSE(projectDefault.TimeEdit);
    const TTransitionControls word = GetTransitionControls(false, 241, true, 242);
    EXPECT_TRUE(word.TimeEdit);
    EXPECT_TRUE(word.TimeLabels);
    EXPECT_TRUE(word.WordText);
    EXPECT_TRUE(word.Advanced);
    EXPECT_FALSE(GetTransitionControls(false, 5, false, 6).TimeLabels);
}

class FramePropertiesEditTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        session = MakeSession();
        QDir().mkpath(path("Show"));
        // Order matters here: the frame commands are built from both the session and the add-files
        // object, so TearDown releases them in reverse.
        addFiles = std::make_unique<TAddFiles>(*session);
        commands = std::make_unique<TFrameCommands>(*session, *addFiles);
    }
    void TearDown() override
    {
        commands.reset();
        addFiles.reset();
        session.reset();
        SessionTest::TearDown();
    }
    // Frames by letter: upper-case letters are videos, lower-case photos.
    void Frames(const QString &letters)
    {
        // Starting from an empty list lets the row numbers follow the letters, so the first letter
        // is row 0.
        session->Files().ResetFileListsAndCaches(QString());
        SetProjectWorkFolder(session->Project(), path("Show"));
        for (const QChar c : letters) {
            if (c.isUpper()) {
                session->Files().AppendFrame(path(QStringLiteral("videos/%1.mpg").arg(c)));
                continue;
            }
            const QString file = path(QStringLiteral("pics/%1.jpg").arg(c));
            QDir().mkpath(path("pics"));
            // A new QImage has undefined pixels until it is filled. The photos are real JPEG files
            // on disk, while for videos only a path is appended.
            QImage image(16, 12, QImage::Format_RGB32);
            image.fill(Qt::gray);
            ASSERT_TRUE(image.save(file, "JPEG"));
            session->Files().AppendFrame(file);
        }
    }
    void Select(const QList<int> &rows, int current)
    {
        TThumbnailItemList &list = session->FrameList();
        // Index -1 addresses all rows, so this clears the old selection before the new rows are
        // added to it.
        list.SetSelected(-1, false);
        for (const int row : rows)
            list.SetSelected(row, true);
        list.SetItemIndex(current);
    }

    std::unique_ptr<TMainSession> session;
    std::unique_ptr<TAddFiles> addFiles;
    std::unique_ptr<TFrameCommands> commands;
};

TEST_F(FramePropertiesEditTest, ThreeSelectedFramesAskWithTheirNumberUnderOneUndoStep)
{
    Frames("abcd");
    Select({0, 1, 2}, 1);
    session->Undo().Clear(true);
    TFramePropertiesEdit edit(*session, *commands);
    // Shown opens one showing of the dialog, and the undo snapshot is taken at most once for it,
    // however many saves follow.
    edit.Shown();
    const TLoadedFrame &frame = edit.LoadFrame();
    EXPECT_EQ(frame.Header, "3 Selected Files");
    EXPECT_FALSE(frame.RemoveBordersEnabled);
    // One scripted answer is enough, because the question comes once for the whole selection and
    // not once per frame.
    ScriptedMessages messages({mrYes});
    TFramePropertiesValues values;
    values.Properties.DisplayTime = 9;
    TFramePropertiesChanges changes;
    changes.DisplayTime = true;
    edit.SaveSettings(values, changes, TCaptionMode::NoText);
    ASSERT_EQ(messages.Texts.size(), 1);
    EXPECT_EQ(messages.Texts.first(),
              "You have 3 images selected.  Do you want to apply these changes to all the selected images?");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(session->FrameRecords().GetDisplayTime(session->GetFrameFilename(i)), i < 3 ? 9 : -1) << i;
    EXPECT_EQ(session->Undo().UndoDescription(), "Set Frame Properties");
    // A second save of the same showing takes no second snapshot: one undo restores all.
    Select({3}, 3);
    (void)edit.LoadFrame();
    edit.SaveSettings(values, changes, TCaptionMode::NoText);
    EXPECT_EQ(session->FrameRecords().GetDisplayTime(session->GetFrameFilename(3)), 9);
    // The snapshot dates from before the first save, so this single step also takes back frame 3,
    // which was written by the second save.
    session->Undo().Undo();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(session->FrameRecords().GetDisplayTime(session->GetFrameFilename(i)), -1) << i;
}

TEST_F(FramePropertiesEditTest, TheUndoSnapshotComesBeforeTheCropPercentage)
{
    Frames("ab");
    Select({0}, 0);
    session->Project().AutoCropPercent = 0;
    session->Undo().Clear(true);
    TFramePropertiesEdit edit(*session, *commands);
    edit.Shown();
    (void)edit.LoadFrame();
    TFramePropertiesValues values;
    values.AutoCropPercent = 35;
    // No change flag is set, yet the crop percentage is still written, because it belongs to the
    // project and not to a frame. If the snapshot were taken after that write, undo would give
    // back 35 instead of 0.
    edit.SaveSettings(values, {}, TCaptionMode::NoText);
    EXPECT_EQ(session->Project().AutoCropPercent, 35);
    session->Undo().Undo();
    EXPECT_EQ(session->Project().AutoCropPercent, 0) << "undo gives back the percentage of before";
}

TEST_F(FramePropertiesEditTest, SteppingFindsTheNextImageFrameOrReportsNoneLeft)
{
    Frames("abCD");
    Select({0}, 0);
    TFramePropertiesEdit edit(*session, *commands);
    (void)edit.LoadFrame();
    // The argument is true for stepping back and false for stepping forward.
    EXPECT_EQ(edit.StepToFrame(false), TFrameStep::Moved);
    EXPECT_EQ(session->GetCurrentFrameIndex(), 1);
    EXPECT_EQ(edit.LoadFrame().Header, "Frame 2: b.jpg");
    EXPECT_EQ(edit.StepToFrame(false), TFrameStep::NoneLeft) << "only videos follow";
    // Reaching row 0 from here shows that the failed step left row 1 current. Had it stopped on a
    // video, stepping back would have landed on row 1 again.
    EXPECT_EQ(edit.StepToFrame(true), TFrameStep::Moved);
    EXPECT_EQ(session->GetCurrentFrameIndex(), 0);
    (void)edit.LoadFrame();
    EXPECT_EQ(edit.StepToFrame(true), TFrameStep::NoneLeft);
}

} // namespace
} // namespace vtl::test
