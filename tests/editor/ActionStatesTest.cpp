// The update rule of the main window's actions and the list of recent projects.
#include "SessionTestSupport.h"
#include "SettingsScope.h"

#include "editor/ActionStates.h"
#include "model/Globals.h"
#include "utility/FileRoutine.h"

#include <QAction>

namespace vtl::test {
namespace {

// One expected state: the action, what is checked, and the value.
struct Expect
{
    const char *Action;
    char What; // 'e' enabled, 'v' visible, 'c' checked
    bool Value;
};

// Looks up one field of one action. A missing action gives a default entry, so its fields are
// unset. The return value is false both for an unset field and for one set to false, and only
// `known` tells them apart. Any letter other than 'e' or 'v' reads Checked.
bool StateOf(const TActionStates &states, const Expect &e, bool &known)
{
    const TActionUpdate u = states.value(QLatin1String(e.Action));
    // This refers into the local copy `u`, so the value has to be read out before the function
    // returns.
    const std::optional<bool> &field = e.What == 'e' ? u.Enabled : e.What == 'v' ? u.Visible : u.Checked;
    known = field.has_value();
    return field.value_or(false);
}

// Both parts of the rule together, as the window applies them.
TActionStates AllStates(const TActionUpdateFacts &facts)
{
    // The list rule comes first and the selection rule is laid over it, so where both set Enabled
    // or Hint, the selection rule wins. Other fields the selection rule might set are not carried
    // over.
    TActionStates states = ActionListUpdate(facts);
    const TActionStates selection = SelectionStatusStates(facts);
    for (auto it = selection.cbegin(); it != selection.cend(); ++it) {
        // operator[] creates an empty entry for an action that only the selection rule names, so
        // that action is not lost.
        TActionUpdate &u = states[it.key()];
        // An unset field means the rule has no opinion. Copying it without this check would erase
        // the value the list rule gave.
        if (it->Enabled)
            u.Enabled = it->Enabled;
        if (it->Hint)
            u.Hint = it->Hint;
    }
    return states;
}

// Builds the facts for a project with `count` frames, the first one current. With a count of 0 the
// current-frame facts keep their defaults. Nothing checks `selected` against `count`, so callers
// must pass a sensible pair.
TActionUpdateFacts Frames(int count, int selected, TFrameKind type = TFrameKind::Image)
{
    TActionUpdateFacts f;
    f.FrameCount = count;
    f.SelectedCount = selected;
    if (count > 0) {
        const bool video = type == TFrameKind::Video;
        // Both page kinds get the photo name too, so in those cases only CurrentType tells the
        // rule that the frame is a page.
        f.CurrentFile = video ? QStringLiteral("/p/clip.mp4") : QStringLiteral("/p/photo.jpg");
        f.CurrentType = type;
        f.CurrentIsVideo = video;
        f.CurrentEditable = !video;
        f.CurrentFrameIndex = 0;
        f.PreviewEnabled = true;
    }
    return f;
}

TEST(ActionStatesTest, StatesFollowFramesSelectionAndFrameKind)
{
    // Each of these variants starts from the same two frames with one selected and changes only
    // what its case is about, so a differing result can be traced to that change.
    TActionUpdateFacts loading = Frames(2, 1);
    loading.LoadingFrame = true;
    TActionUpdateFacts video = Frames(2, 1, TFrameKind::Video);
    // Frames() does not set this for a video. The case needs it because it expects actConvertVideo
    // to be visible.
    video.CurrentConvertible = true;
    TActionUpdateFacts page2 = Frames(2, 1, TFrameKind::PhotoPage);
    page2.CurrentMotionEffect = RevealMotionEffect(3);
    TActionUpdateFacts page3 = Frames(2, 1, TFrameKind::TitlePage);
    page3.CurrentMotionEffect = NamedMotionEffect(5);
    // Shares its frame kind with page3 and has a reveal effect like page2. This separates two
    // rules: actRemoveText stays hidden because of the title page kind, while actEditRevealEffect
    // appears because of the effect.
    TActionUpdateFacts page3Reveal = Frames(2, 1, TFrameKind::TitlePage);
    page3Reveal.CurrentMotionEffect = TMotionEffectId::RevealBase;
    TActionUpdateFacts fullScreen = Frames(2, 1);
    fullScreen.FullScreen = true;

    const struct
    {
        const char *Name;
        TActionUpdateFacts Facts;
        QString EditTextCaption;
        // Lists only the fields that matter to the case. An action may appear twice with different
        // letters: with no frames, actEmailSlideshow is disabled but still visible.
        std::vector<Expect> Expected;
    } cases[] = {
        {"no frames",
         Frames(0, 0),
         QStringLiteral("Add Text"),
         {{"actPreviewSS", 'e', false},
          {"actPrint", 'e', false},
          {"actFullScreen", 'e', false},
          {"actSelectAll", 'e', false},
          {"actPDF", 'e', false},
          {"actYouTube", 'e', false},
          {"actPreviewAll", 'e', false},
          {"actPreviewAndSetTiming", 'e', false},
          {"actEmailSlideshow", 'e', false},
          {"actSortSlideshow", 'e', false},
          {"actRemove", 'e', false},
          {"actCut", 'e', false},
          {"actEditText", 'e', false},
          {"actFrameProperties", 'e', false},
          {"actFrameMore", 'e', false},
          {"actCloseProject", 'v', false},
          {"actEmailSlideshow", 'v', true},
          {"actBurnVideoFile", 'v', false}}},
        {"one frame",
         Frames(1, 1),
         QStringLiteral("Add Text"),
         {{"actPreviewSS", 'e', true},
          {"actPrint", 'e', true},
          {"actFullScreen", 'e', true},
          {"actSelectAll", 'e', true},
          {"actPDF", 'e', false},
          {"actYouTube", 'e', false},
          {"actSortSlideshow", 'e', false},
          {"actEditText", 'e', true},
          {"actEditImage", 'e', true},
          {"actOpenInEditor", 'e', true},
          {"actViewFrame", 'e', true},
          {"actCloneFrame", 'e', true},
          {"actRotateLeft", 'e', true},
          {"actFrameProperties", 'e', true},
          {"actRemoveText", 'v', false},
          {"actConvertVideo", 'v', false}}},
        {"two selected",
         Frames(3, 2),
         QStringLiteral("Add Text"),
         {{"actEditText", 'e', false},
          {"actEditImage", 'e', false},
          {"actViewFrame", 'e', false},
          {"actCloneFrame", 'e', false},
          {"actOpenInEditor", 'e', false},
          {"actRemove", 'e', true},
          {"actCut", 'e', true},
          {"actCopy", 'e', true},
          {"actMoveFrame", 'e', true},
          {"actRotateRight", 'e', true},
          {"actFrameProperties", 'e', true},
          {"actPDF", 'e', true},
          {"actYouTube", 'e', true},
          {"actSortSlideshow", 'e', true}}},
        {"page made from a photo",
         page2,
         QStringLiteral("Edit Text"),
         {{"actRemoveText", 'v', true}, {"actEditRevealEffect", 'v', true}, {"actEditText", 'e', true}}},
        {"page",
         page3,
         QStringLiteral("Edit Text"),
         {{"actRemoveText", 'v', false}, {"actEditRevealEffect", 'v', false}, {"actEditText", 'e', true}}},
        {"page with a reveal effect",
         page3Reveal,
         QStringLiteral("Edit Text"),
         {{"actRemoveText", 'v', false}, {"actEditRevealEffect", 'v', true}}},
        {"video",
         video,
         QStringLiteral("Add Text"),
         {{"actEditText", 'e', false},
          {"actFrameProperties", 'e', false},
          {"actEditImage", 'e', false},
          {"actRotateLeft", 'e', false},
          {"actViewFrame", 'e', true},
          {"actConvertVideo", 'v', true},
          {"actEditRevealEffect", 'v', false}}},
        {"frame still loading",
         loading,
         QStringLiteral("Add Text"),
         {{"actFrameMore", 'e', false},
          {"actViewFrame", 'e', false},
          {"actEditText", 'e', false},
          {"actEditImage", 'e', false},
          {"actRotateLeft", 'e', false},
          {"actCloneFrame", 'e', true},
          {"actRemove", 'e', true}}},
        {"full screen",
         fullScreen,
         QStringLiteral("Add Text"),
         {{"actSelectAll", 'e', false}, {"actFullScreen", 'c', true}, {"actFullScreen", 'e', true}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const TActionStates states = AllStates(c.Facts);
        EXPECT_EQ(states.value(QStringLiteral("actEditText")).Caption, c.EditTextCaption);
        for (const Expect &e : c.Expected) {
            // Checked apart from the value, because an unset field also reads as false and would
            // otherwise satisfy a row that expects false.
            bool known = false;
            const bool value = StateOf(states, e, known);
            EXPECT_TRUE(known) << e.Action << " " << e.What;
            EXPECT_EQ(value, e.Value) << e.Action << " " << e.What;
        }
    }
    // The hint follows the same split as the caption: a page speaks of editing its text, a plain
    // image of adding some.
    EXPECT_EQ(AllStates(page2).value(QStringLiteral("actEditText")).Hint,
              QStringLiteral("Edit the text or clip art of the current image or title page"));
    EXPECT_EQ(AllStates(Frames(1, 1)).value(QStringLiteral("actEditText")).Hint,
              QStringLiteral("Add text, shapes or clip art to the current image"));
}

TEST(ActionStatesTest, ViewModesPreviewStartAndUndo)
{
    // The order must match the numeric values of the display modes: entry i belongs to mode i + 1.
    // In mode 3, for example, only views[2], actViewLargeThumbnails, may be checked.
    const char *views[] = {"actViewSmallThumbnails", "actViewThumbnails", "actViewLargeThumbnails",
                           "actViewFilmStrip", "actViewFullDetails"};
    for (int mode = 1; mode <= 5; ++mode) {
        TActionUpdateFacts f = Frames(2, 1);
        f.GridDisplayMode = static_cast<TThumbnailDisplayMode>(mode);
        const TActionStates s = ActionListUpdate(f);
        // Checked is an optional, and an empty optional does not equal false. The rule must
        // therefore clear the other four view actions explicitly, not just leave them out.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(s.value(QLatin1String(views[i])).Checked, i + 1 == mode) << mode << views[i];
        EXPECT_EQ(s.value(QStringLiteral("actGridColumns")).Enabled, mode == 5) << mode;
    }

    // Previewing from here needs the preview enabled and a current frame after the first: index 2
    // passes, while 0 and -1 do not.
    const struct
    {
        bool Preview;
        int Index;
        bool FromHere;
    } previews[] = {{true, 0, false}, {true, 2, true}, {false, 2, false}, {true, -1, false}};
    for (const auto &p : previews) {
        // Three frames make index 2, the highest one used in the table, a real last frame.
        TActionUpdateFacts f = Frames(3, 1);
        f.PreviewEnabled = p.Preview;
        f.CurrentFrameIndex = p.Index;
        const TActionStates s = ActionListUpdate(f);
        EXPECT_EQ(s.value(QStringLiteral("actPreviewFromHere")).Enabled, p.FromHere) << p.Index;
        // Depends on the preview flag alone: the row with index -1 still expects it enabled.
        EXPECT_EQ(s.value(QStringLiteral("actPreviewAll")).Enabled, p.Preview);
    }

    TActionUpdateFacts f = Frames(2, 1);
    f.HasUndo = true;
    // CanUndo and UndoEnabled are given opposite values on purpose, to show that the first drives
    // Enabled and the second drives Visible.
    f.CanUndo = true;
    f.UndoEnabled = false;
    f.UndoCaption = QStringLiteral("Undo Rotate");
    const TActionUpdate undo = ActionListUpdate(f).value(QStringLiteral("actUndo"));
    EXPECT_EQ(undo.Enabled, true);
    EXPECT_EQ(undo.Visible, false);
    EXPECT_EQ(undo.Hint, QStringLiteral("Undo Rotate"));
    // Without an undo the action has no entry at all, even though the other undo facts are still
    // set.
    f.HasUndo = false;
    EXPECT_FALSE(ActionListUpdate(f).contains(QStringLiteral("actUndo")));

    // Videos move to the start only in a format that is not the screen.
    f.HasVideoFrames = true;
    // Relies on the default of ScreenOutputFormat, which counts as the screen; the next step
    // changes only that fact.
    EXPECT_EQ(ActionListUpdate(f).value(QStringLiteral("actMoveVideosToStart")).Enabled, false);
    f.ScreenOutputFormat = false;
    EXPECT_EQ(ActionListUpdate(f).value(QStringLiteral("actMoveVideosToStart")).Enabled, true);
}

TEST(ActionStatesTest, StatesReachTheActionsByName)
{
    // Parent of the actions made below: it deletes them at the end of the test and is the object
    // in which ApplyActionStates looks for them by object name.
    QObject owner;
    auto make = [&owner](const char *name) {
        auto *a = new QAction(QStringLiteral("x"), &owner);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    QAction *editText = make("actEditText");
    QAction *full = make("actFullScreen");
    QAction *close = make("actCloseProject");
    // Gets no entry in the states, so it must come through with its text and enabled state
    // untouched.
    QAction *other = make("actSomethingElse");
    TActionStates states;
    // Each entry sets only some fields. The unset ones must leave the action's current value
    // alone.
    states[QStringLiteral("actEditText")].Caption = QStringLiteral("Edit Text");
    states[QStringLiteral("actEditText")].Enabled = false;
    states[QStringLiteral("actEditText")].Hint = QStringLiteral("hint");
    states[QStringLiteral("actFullScreen")].Checked = true;
    states[QStringLiteral("actCloseProject")].Visible = false;
    ApplyActionStates(states, owner);
    EXPECT_EQ(editText->text(), QStringLiteral("Edit Text"));
    EXPECT_FALSE(editText->isEnabled());
    EXPECT_EQ(editText->toolTip(), QStringLiteral("hint"));
    EXPECT_TRUE(full->isChecked());
    EXPECT_FALSE(close->isVisible());
    EXPECT_TRUE(other->isEnabled());
    EXPECT_EQ(other->text(), QStringLiteral("x"));
}

using SessionActionsTest = OneSessionTest;

TEST_F(SessionActionsTest, FactsComeFromTheSession)
{
    for (const char *name : {"a.jpg", "b.jpg", "c.mp4"})
        session->Files().AppendFrame(Touch(QLatin1String(name)));
    session->SelectFrame(1);
    // Adds frame 0 to the selection while frame 1 stays current, which gives two selected frames
    // with a current index of 1.
    session->FrameList().SetSelected(0, true);
    // The facts about the current file's kind come from this name, not from the selected index.
    // Further down, changing only the name to the clip is enough to turn them into video facts.
    session->State().FCurrentFile = session->GetFrameFilename(1);
    const TSettingsScope settings;
    AppSettings().OptimizeOutputForFormat = TOutputFormat::Screen; // designed for the computer screen
    // The values in braces are supplied by the caller, not the session; the middle one comes back
    // as GridDisplayMode.
    TActionUpdateFacts f = GatherActionUpdateFacts(*session, {true, _stlDetails, true});
    EXPECT_EQ(f.FrameCount, 3);
    EXPECT_EQ(f.SelectedCount, 2);
    EXPECT_EQ(f.CurrentFrameIndex, 1);
    EXPECT_TRUE(f.CurrentEditable);
    EXPECT_FALSE(f.CurrentIsVideo);
    EXPECT_EQ(f.CurrentType, TFrameKind::Image);
    EXPECT_TRUE(f.ClipboardHasImage);
    EXPECT_EQ(f.GridDisplayMode, _stlDetails);
    EXPECT_FALSE(f.HasProjectFileName);
    EXPECT_TRUE(f.ScreenOutputFormat);
    AppSettings().OptimizeOutputForFormat = TOutputFormat::DVD; // a DVD
    // Facts are a snapshot, so they have to be gathered again after a setting changes.
    EXPECT_FALSE(GatherActionUpdateFacts(*session, {}).ScreenOutputFormat);
    AppSettings().OptimizeOutputForFormat = TOutputFormat::None; // none: no disc to arrange the videos for
    EXPECT_TRUE(GatherActionUpdateFacts(*session, {}).ScreenOutputFormat);

    session->State().FCurrentFile = session->GetFrameFilename(2);
    f = GatherActionUpdateFacts(*session, {});
    EXPECT_TRUE(f.CurrentIsVideo);
    EXPECT_FALSE(f.CurrentEditable);
    EXPECT_EQ(f.CurrentType, TFrameKind::Video);
}

TEST_F(SessionActionsTest, EleventhRecentProjectIsShownButNotSaved)
{
    QStringList files;
    // Each project goes to the top of the list, so afterwards show11 is first and show1, the
    // oldest, is last.
    for (int i = 1; i <= 11; ++i) {
        files << Touch(QStringLiteral("shows/show%1.vtl").arg(i));
        session->Files().AddToRecentProjects(files.last());
    }
    ASSERT_EQ(session->Files().RecentProjects().size(), 11);
    EXPECT_EQ(session->Files().RecentProjects().first(), files.last());
    EXPECT_EQ(session->Files().RecentProjects().last(), files.first());

    const QString key = QStringLiteral("SOFTWARE\\Morvik\\DVD Vantelo");
    session->Files().SaveRecentProjects(key, QStringLiteral("MRUList"));
    // A second session has its own list, so what it holds after loading can only come from what
    // was saved under the same key. Ten entries return, and show1 is the one missing.
    auto restarted = MakeSession();
    restarted->Files().LoadRecentProjects(key, QStringLiteral("MRUList"));
    ASSERT_EQ(restarted->Files().RecentProjects().size(), 10);
    EXPECT_EQ(restarted->Files().RecentProjects().first(), files.last());
    EXPECT_FALSE(restarted->Files().RecentProjects().contains(files.first()));

    // A project opened again moves to the top, with the spelling given.
    session->Files().AddToRecentProjects(files.at(3));
    // files.at(3) is show4, which stood at index 7 of the eleven. The count of 1 shows that its
    // old entry was removed, not repeated.
    EXPECT_EQ(session->Files().RecentProjects().first(), files.at(3));
    EXPECT_EQ(session->Files().RecentProjects().count(files.at(3)), 1);
}

TEST_F(SessionActionsTest, TemporaryFolderPathsAreNotRecorded)
{
    // A path is left out when one of its folders is named "temp" in any letter case, or when it
    // lies in the system's temporary folder. The whole folder name must match, so MyTemp and
    // Temporary are recorded, and so is a project file that is itself called Temp.vtl.
    const struct
    {
        QString File;
        bool Recorded;
    } cases[] = {
        {QStringLiteral("/home/u/Temp/a.vtl"), false},    {QStringLiteral("/home/u/TEMP/b.vtl"), false},
        {QStringLiteral("/data/temp/c.vtl"), false},      {GetTempFolder() + QStringLiteral("d.vtl"), false},
        {QStringLiteral("/home/u/MyTemp/e.vtl"), true},   {QStringLiteral("/home/u/Temporary/f.vtl"), true},
        {QStringLiteral("/home/u/shows/Temp.vtl"), true},
    };
    for (const auto &c : cases) {
        // Empties the session's own list through the returned reference, so an earlier row cannot
        // affect the result of this one.
        session->Files().RecentProjects().clear();
        session->Files().AddToRecentProjects(c.File);
        EXPECT_EQ(session->Files().RecentProjects().contains(c.File), c.Recorded) << c.File.toStdString();
    }
}

TEST_F(SessionActionsTest, MissingRecentProjectIsReportedAndDropped)
{
    const QString here = Touch(QStringLiteral("here.vtl"), "[Meta]\r\n");
    const QString gone = path(QStringLiteral("gone.vtl"));
    const QString alsoGone = path(QStringLiteral("also gone.vtl"));
    // Assigned directly to fix the order and to hold two missing projects around the one that
    // exists.
    session->Files().RecentProjects() = QStringList{alsoGone, here, gone};
    ScriptedMessages messages({mrOk});
    // The blanks around the path stand for menu text that is not trimmed. The message below must
    // name the path without them.
    MRUClick(*session, QStringLiteral("  ") + gone + QStringLiteral(" "));
    ASSERT_EQ(messages.Texts.size(), 1);
    EXPECT_EQ(
        messages.Texts.first(),
        QStringLiteral("The project, %1, cannot be located.  Please use the \"Open...\" function to browse "
                       "to its new location.")
            .arg(gone));
    // Both missing projects are gone from the list, though only one was clicked and only one
    // message appeared.
    EXPECT_EQ(session->Files().RecentProjects(), QStringList{here});
}

} // namespace
} // namespace vtl::test
