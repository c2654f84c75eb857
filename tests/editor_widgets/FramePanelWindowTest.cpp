// The frame panel under the preview, driven through the main window: edits typed or chosen in its
// controls reach the frame table when the control is left, under one undo step each; several selected
// frames are asked about; Delete in a text field stays the field's.
#include "MainWindowTestSupport.h"

#include "editor/FramePanel.h"
#include "editor/widgets/MainActions.h"
#include "editor/widgets/MainFramePanel.h"
#include "editor/widgets/MainWindow.h"
#include "model/Globals.h"
#include "model/UndoWithIni.h"
#include "output/PCSlideshowOutput.h"
#include "pages/PageFile.h"
#include "pages/PageRenderHost.h"
#include "pages/PageSurface.h"
#include "platform/Dialogs.h"
#include "render/MotionEffectGlobals.h"
#include "utility/ThumbnailLayout.h"
#include "utility/widgets/SpinEdit.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace vtl::test {
namespace {

class FramePanelWindowTest : public MainWindowFixture
{
protected:
    void TearDown() override
    {
        Window.reset();
        SetDefaultGlobalSettings();
        MainWindowFixture::TearDown();
    }

    // A window on a project of photos (plus the given extra frames), shown and active, the frame
    // captions box shown so that the caption field can take the focus.
    void Open(int photos, const QStringList &extraFrames = {}, bool ownCaptions = true)
    {
        const QString project = MakeProject(QStringLiteral("Panel"), photos);
        TMainWindowOptions options;
        options.Parameters = {project};
        options.Dialogs = &Tips;
        Window = std::make_unique<TfrmMain>(options);
        Window->show();
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get(), ConditionWaitMs));
        ASSERT_TRUE(RunUntil([&] { return !Session().StartUp().IsGridSuspended(); }));
        for (const QString &file : extraFrames)
            Session().Files().AppendFrame(file);
        Window->UpdateThumbGrid();
        if (!ownCaptions)
            return;
        Session().Project().FrameCaptions.CaptionType = 4;
        Window->UpdateDisplayToMatchCurrentProjectSettings();
        ASSERT_TRUE(Named<QLineEdit>(*Window, "edtFrameCaption")->isVisible());
    }

    TMainSession &Session() { return Window->Session(); }
    TMainFramePanel &Panel() { return Window->FramePanel(); }
    QString Frame(int index) { return Session().GetFrameFilename(index); }

    void Current(int index)
    {
        Session().SelectFrame(index);
        Panel().UpdateFrameControls(false);
    }

    // Leaves whatever control has the focus, as a click elsewhere does.
    void Leave() { Window->ThumbGrid().setFocus(); }

    // The usage tips shown.
    struct TTips : TMainSessionDialogsHost
    {
        QList<int> Shown;
        bool ShowUsageTip(int number, const QString &, const QString &) override
        {
            Shown << number;
            return true;
        }
    } Tips;
    std::unique_ptr<TfrmMain> Window;
};

// ---- One edit, one undo step ----

struct TEditCase
{
    const char *Name;
    // Prepares the frame table of frame 1 (the current one) before the panel is filled.
    std::function<void(TVtlFrameRecords &, const QString &file)> Before;
    // Makes the edit in the window.
    std::function<void(TfrmMain &)> Edit;
    // The value the frame table holds: read, expected after the edit, expected after undo.
    std::function<QString(TVtlFrameRecords &, const QString &file)> Read;
    QString After;
    QString Undone;
    QString UndoCaption;
};

// Two transitions that follow each other in the transition list, both numbers.
std::pair<int, int> NeighbouringTransitions(const QComboBox &combo)
{
    for (int i = 0; i + 1 < combo.count(); ++i) {
        const int a = EffectItemId(combo.itemText(i), -1);
        const int b = EffectItemId(combo.itemText(i + 1), -1);
        if (a >= 0 && b >= 0 && !IsHeaderItem(combo.itemText(i)) && !IsHeaderItem(combo.itemText(i + 1)))
            return {a, b};
    }
    return {-1, -1};
}

TEST_F(FramePanelWindowTest, EachEditWritesTheFrameTableUnderOneUndoStep)
{
    const auto none = [](TVtlFrameRecords &, const QString &) {};
    const auto type = [](QWidget *field, const QString &text) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    };
    int transitionFrom = -1;
    int transitionTo = -1;
    const std::vector<TEditCase> cases = {
        {"caption typed", none,
         [&](TfrmMain &w) {
             type(Named<QLineEdit>(w, "edtFrameCaption"), QStringLiteral("Harbour at dusk"));
         },
         [](TVtlFrameRecords &r, const QString &f) { return r.GetCaption(f); }, "Harbour at dusk", "",
         "Undo Set Frame Caption"},
        {"display time typed", none, [&](TfrmMain &w) { type(w.FramePanel().spnImageDisplayTime, "12"); },
         [](TVtlFrameRecords &r, const QString &f) { return QString::number(r.GetDisplayTime(f)); }, "12",
         "-1", "Undo Set Display Time"},
        {"display time 0 is the project default",
         [](TVtlFrameRecords &r, const QString &f) { r.SetDisplayTime(f, 9); },
         [&](TfrmMain &w) { type(w.FramePanel().spnImageDisplayTime, "0"); },
         [](TVtlFrameRecords &r, const QString &f) { return QString::number(r.GetDisplayTime(f)); }, "-1",
         "9", "Undo Set Display Time"},
        {"display time reset by its button",
         [](TVtlFrameRecords &r, const QString &f) { r.SetDisplayTime(f, 9); },
         [](TfrmMain &w) {
             QTest::mouseClick(Named<QPushButton>(w, "btnDefaultDisplayTime"), Qt::LeftButton);
         },
         [](TVtlFrameRecords &r, const QString &f) { return QString::number(r.GetDisplayTime(f)); }, "-1",
         "9", "Undo Set Display Time"},
        {"motion effect by the keyboard",
         [](TVtlFrameRecords &r, const QString &f) { r.SetMotionEffectID(f, 3); },
         [](TfrmMain &w) {
             Named<QComboBox>(w, "cmbFMotionEffect")->setFocus();
             QTest::keyClick(Named<QComboBox>(w, "cmbFMotionEffect"), Qt::Key_Down);
         },
         [](TVtlFrameRecords &r, const QString &f) { return QString::number(r.GetMotionEffectID(f)); }, "4",
         "3", "Undo Set Motion Effect"},
        {"transition by the keyboard",
         [&](TVtlFrameRecords &r, const QString &f) { r.SetTransitionEffect(f, transitionFrom); },
         [](TfrmMain &w) {
             Named<QComboBox>(w, "cmbImageTrans")->setFocus();
             QTest::keyClick(Named<QComboBox>(w, "cmbImageTrans"), Qt::Key_Down);
         },
         [](TVtlFrameRecords &r, const QString &f) { return QString::number(r.GetTransitionEffect(f)); }, "",
         "", "Undo Set Transition Effect"},
    };
    Open(3);
    Current(1);
    std::tie(transitionFrom, transitionTo) =
        NeighbouringTransitions(*Named<QComboBox>(*Window, "cmbImageTrans"));
    ASSERT_GE(transitionFrom, 0);
    for (TEditCase c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.After.isEmpty()) {
            c.After = QString::number(transitionTo);
            c.Undone = QString::number(transitionFrom);
        }
        Current(1);
        c.Before(Session().FrameRecords(), Frame(1));
        Current(1);
        Session().Files().SaveUndo(QStringLiteral("Before"));
        int questions = 0;
        TScopedMessageHandler answers([&](const TMessageRequest &) {
            ++questions;
            return mrYes;
        });
        c.Edit(*Window);
        Leave();
        EXPECT_EQ(c.Read(Session().FrameRecords(), Frame(1)), c.After);
        EXPECT_EQ(questions, 0) << "one frame selected asks nothing";
        EXPECT_EQ(Session().Undo().GetUndoCaption(), c.UndoCaption);
        EXPECT_FALSE(Panel().Logic().HasPendingChanges());
        // One undo takes the whole edit back, however many keys it took.
        Session().Undo().Undo();
        EXPECT_EQ(c.Read(Session().FrameRecords(), Frame(1)), c.Undone);
    }
}

// The caption box under the preview is there exactly for "Text for Each Image"; a caption typed there
// goes to the frame and leaves the show's caption kind as it was.
TEST_F(FramePanelWindowTest, TheCaptionFieldShowsExactlyForTheFramesOwnCaptions)
{
    Open(2, {}, false);
    ASSERT_EQ(Session().Project().FrameCaptions.CaptionType, 0);
    auto *field = Named<QLineEdit>(*Window, "edtFrameCaption");
    for (const int type : {0, 1, 2, 3, 4, 0}) {
        SCOPED_TRACE(type);
        Session().Project().FrameCaptions.CaptionType = type;
        Window->UpdateDisplayToMatchCurrentProjectSettings();
        EXPECT_EQ(field->isVisible(), type == 4);
    }
    // Typed while the box shows, then the show's kind is set back to none: the kind stays none.
    Session().Project().FrameCaptions.CaptionType = 4;
    Window->UpdateDisplayToMatchCurrentProjectSettings();
    Current(1);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Harbour"));
    Session().Project().FrameCaptions.CaptionType = 0;
    Panel().Logic().edtImageCaptionExit();
    EXPECT_EQ(Session().FrameRecords().GetCaption(Frame(1)), QStringLiteral("Harbour"));
    EXPECT_EQ(Session().Project().FrameCaptions.CaptionType, 0);
}

// Return in the caption field confirms the caption: the frame gets it and the preview shows it at once,
// the focus staying in the field.
TEST_F(FramePanelWindowTest, ReturnInTheCaptionFieldShowsTheCaptionOverThePreview)
{
    Open(2);
    Current(1);
    auto *field = Named<QLineEdit>(*Window, "edtFrameCaption");
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Harbour"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(Session().FrameRecords().GetCaption(Frame(1)), QStringLiteral("Harbour"));
    EXPECT_EQ(Panel().Overlay().PreviewCaption(), QStringLiteral("Harbour"));
    EXPECT_FALSE(Panel().Logic().FCaptionChanged);
    EXPECT_TRUE(field->hasFocus());
}

TEST_F(FramePanelWindowTest, APendingEditIsWrittenToItsFrameBeforeAClickInTheGridChangesTheFrame)
{
    Open(3);
    Current(0);
    Named<QLineEdit>(*Window, "edtFrameCaption")->setFocus();
    QTest::keyClicks(Named<QLineEdit>(*Window, "edtFrameCaption"), QStringLiteral("First"));
    ASSERT_TRUE(Panel().Logic().FCaptionChanged);
    // A press on the grid's third cell, the focus left in the field: the edit goes to the first frame.
    TQThumbnailGrid &grid = Window->ThumbGrid();
    QPoint cell(-1, -1);
    for (int y = 0; y < grid.viewport()->height() && cell.x() < 0; y += 4)
        for (int x = 0; x < grid.viewport()->width(); x += 4)
            if (grid.GetItemAtPos(x, y, true, true) == 2) {
                cell = QPoint(x, y);
                break;
            }
    ASSERT_GE(cell.x(), 0);
    grid.MouseDownAt(Qt::LeftButton, Qt::NoModifier, cell.x(), cell.y());
    EXPECT_EQ(Session().FrameRecords().GetCaption(Frame(0)), QStringLiteral("First"));
    EXPECT_FALSE(Panel().Logic().FCaptionChanged);
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(Session().FrameRecords().GetCaption(Frame(i)), QString());
}

TEST_F(FramePanelWindowTest, AFrameShownByThePreviewFillsThePanelAndTheCaptionOverThePreview)
{
    Open(3);
    Session().Project().FrameCaptions.CaptionType = 1;
    TVtlFrameRecords &records = Session().FrameRecords();
    records.SetDisplayTime(Frame(2), 8);
    records.SetMotionEffectID(Frame(2), 12);
    records.SetTransitionEffect(Frame(2), 7);
    records.SetCaption(Frame(2), QStringLiteral("Own text"));
    // The grid's keys and the preview's steps change the frame and show it; the panel follows.
    Session().SelectFrame(2);
    Window->ShowCurrentFrame(true, false);
    // The frame is shown once its picture is read.
    ASSERT_TRUE(RunUntil([&] { return !Session().State().FLoadingFrame; }));
    EXPECT_EQ(Panel().spnImageDisplayTime->text(), QStringLiteral("8"));
    EXPECT_TRUE(Named<QPushButton>(*Window, "btnDefaultDisplayTime")->isEnabled());
    EXPECT_EQ(Panel().GetPanelMotionEffect(), NamedMotionEffect(12));
    EXPECT_EQ(Named<QComboBox>(*Window, "cmbImageTrans")->currentText(), QStringLiteral("7"));
    EXPECT_EQ(Named<QLineEdit>(*Window, "edtFrameCaption")->text(), QStringLiteral("Own text"));
    EXPECT_EQ(Panel().Overlay().PreviewCaption(), QFileInfo(Frame(2)).fileName());

    Session().SelectFrame(0);
    Window->ShowCurrentFrame(true, false);
    ASSERT_TRUE(RunUntil([&] { return !Session().State().FLoadingFrame; }));
    EXPECT_EQ(Panel().spnImageDisplayTime->text(), QString()) << "the project default shows as empty";
    EXPECT_FALSE(Named<QPushButton>(*Window, "btnDefaultDisplayTime")->isEnabled());
    EXPECT_EQ(Named<QLineEdit>(*Window, "edtFrameCaption")->text(), QString());
    EXPECT_EQ(Panel().Overlay().PreviewCaption(), QFileInfo(Frame(0)).fileName());
    EXPECT_FALSE(Panel().Logic().HasPendingChanges());
}

// A title page carries no caption in any video, so the preview shows none over it either (not the
// page file's name over the title); the photo after it keeps its own.
TEST_F(FramePanelWindowTest, ATitlePageShowsNoCaptionOverThePreview)
{
    // The preview draws pages as the program does.
    TPagePCSlideshowHost pages;
    TPCSlideshowHost &previous = PCSlideshowHost();
    SetPCSlideshowHost(&pages);
    const QString page = path(QStringLiteral("Title.kvg"));
    SavePageFile(TPageSurface(720, 576), page);
    Open(1, {page}, false);
    Session().Project().FrameCaptions.CaptionType = 1;
    Window->UpdateDisplayToMatchCurrentProjectSettings();
    for (const int frame : {1, 0}) {
        SCOPED_TRACE(frame);
        Session().SelectFrame(frame);
        Window->ShowCurrentFrame(true, false);
        ASSERT_TRUE(RunUntil([&] { return !Session().State().FLoadingFrame; }));
        EXPECT_EQ(Panel().Overlay().PreviewCaption(),
                  frame == 0 ? QFileInfo(Frame(0)).fileName() : QString());
    }
    Window.reset();
    SetPCSlideshowHost(&previous);
}

TEST_F(FramePanelWindowTest, TheDefaultDisplayTimeTypedIsTheProjectsAndLeavingItShowsItsTip)
{
    Open(2);
    Window->UpdateDisplayToMatchCurrentProjectSettings();
    ASSERT_EQ(Named<TQSpinEdit>(*Window, "spnSSDelay_")->text(),
              QString::number(Session().Project().DefaultDelay));
    EXPECT_FALSE(Session().Files().ProjectChanged()) << "showing the project's value is no change";
    Named<TQSpinEdit>(*Window, "spnSSDelay_")->setFocus();
    QTest::keyClick(Named<TQSpinEdit>(*Window, "spnSSDelay_"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Named<TQSpinEdit>(*Window, "spnSSDelay_"), QStringLiteral("11"));
    EXPECT_EQ(Session().Project().DefaultDelay, 11);
    EXPECT_TRUE(Session().Files().ProjectChanged());
    EXPECT_FALSE(Tips.Shown.contains(18));
    Leave();
    EXPECT_TRUE(Tips.Shown.contains(18));
}

// In a grid mode that shows texts, the default display time typed in the settings panel and one frame's
// time typed under the preview both show in the cells once the window has worked the show's details
// out again; nothing else draws the grid meanwhile (the mouse is away, the focus leaves for the panel).
TEST_F(FramePanelWindowTest, TimesTypedShowInTheGridsTexts)
{
    Open(2, {}, false);
    Named<QAction>(*Window, "actViewSmallThumbnails")->trigger();
    TQThumbnailGrid &grid = Window->ThumbGrid();
    const TNotifyShowFilename texts = grid.OnShowFilename;
    ASSERT_TRUE(texts);
    QStringList drawn; // the time lines frame 1's cell was drawn with
    grid.OnShowFilename = [&](int cell, const QString &file, QString &caption, QString &line1,
                              QString &line2) {
        texts(cell, file, caption, line1, line2);
        if (cell == 0)
            drawn << line1;
    };
    ASSERT_TRUE(RunUntil([&] { return !drawn.isEmpty(); }));
    const auto type = [&](QWidget *field, const QString &text) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        Named<QComboBox>(*Window, "cmbFMotionEffect")->setFocus();
    };
    const QString typedDefault = QString::number(Session().Project().DefaultDelay + 6);
    type(Named<TQSpinEdit>(*Window, "spnSSDelay_"), typedDefault);
    EXPECT_TRUE(RunUntil([&] { return drawn.contains(typedDefault + QStringLiteral(" sec *")); }))
        << drawn.join(QLatin1Char('|')).toStdString();
    Current(0);
    type(Panel().spnImageDisplayTime, QStringLiteral("17"));
    EXPECT_TRUE(RunUntil([&] { return drawn.contains(QStringLiteral("17 sec")); }))
        << drawn.join(QLatin1Char('|')).toStdString();
    grid.OnShowFilename = texts;
}

// ---- Several frames selected ----

TEST_F(FramePanelWindowTest, FiveSelectedWithAVideoAreAskedAboutAndYesSkipsTheVideo)
{
    struct TCase
    {
        int Answer;
        QList<int> Expected; // the effect of each frame afterwards
    };
    const TCase cases[] = {
        {mrYes, {4, 4, 4, 4, -1}},
        {mrNo, {4, 3, 3, 3, -1}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Answer == mrYes ? "Yes" : "No");
        Open(4, {path(QStringLiteral("clip.avi"))});
        ASSERT_EQ(Session().GetFrameCount(), 5);
        for (int i = 0; i < 4; ++i)
            Session().FrameRecords().SetMotionEffectID(Frame(i), 3);
        Current(0);
        Session().FrameList().SetSelected(-1, true);
        ASSERT_EQ(Panel().GetSelectedCount(), 5);
        QStringList questions;
        TScopedMessageHandler answers([&](const TMessageRequest &request) {
            questions << request.Text;
            return c.Answer;
        });
        Named<QComboBox>(*Window, "cmbFMotionEffect")->setFocus();
        QTest::keyClick(Named<QComboBox>(*Window, "cmbFMotionEffect"), Qt::Key_Down);
        Leave();
        EXPECT_EQ(questions,
                  QStringList{QStringLiteral("You have 5 images selected.  Do you want to apply this "
                                             "effect to all the selected images?")});
        QList<int> effects;
        for (int i = 0; i < 5; ++i)
            effects << Session().FrameRecords().GetMotionEffectID(Frame(i));
        EXPECT_EQ(effects, c.Expected);
        Window.reset();
    }
}

// ---- Delete while typing ----

TEST_F(FramePanelWindowTest, DeleteInTheCaptionFieldEditsTheTextAndLeavesTheFrames)
{
    Open(3);
    Current(0);
    QAction *remove = Named<QAction>(*Window, "actRemove");
    ASSERT_EQ(remove->shortcut(), QKeySequence(Qt::Key_Delete));
    int removals = 0;
    Window->Actions().SetHandler(remove, [&] { ++removals; });

    QLineEdit *caption = Named<QLineEdit>(*Window, "edtFrameCaption");
    caption->setFocus();
    QTest::keyClicks(caption, QStringLiteral("abc"));
    EXPECT_TRUE(remove->shortcut().isEmpty()) << "Remove gives up Delete while the field has the focus";
    QTest::keyClick(caption, Qt::Key_Home);
    QTest::keyClick(caption, Qt::Key_Delete);
    QTest::keyClick(caption, Qt::Key_Delete);
    EXPECT_EQ(caption->text(), QStringLiteral("c"));
    EXPECT_EQ(removals, 0);
    EXPECT_EQ(Session().GetFrameCount(), 3);

    // Leaving the field gives Delete back to Remove.
    Leave();
    EXPECT_EQ(remove->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(Session().FrameRecords().GetCaption(Frame(0)), QStringLiteral("c"));
    QTest::keyClick(&Window->ThumbGrid(), Qt::Key_Delete);
    EXPECT_EQ(removals, 1);

    // The display-time field gives Delete back the same way.
    Panel().spnImageDisplayTime->setFocus();
    EXPECT_TRUE(remove->shortcut().isEmpty());
    Leave();
    EXPECT_EQ(remove->shortcut(), QKeySequence(Qt::Key_Delete));
}

// ---- Lists and templates ----

TEST_F(FramePanelWindowTest, TheFirstFrameAndTheFrameAfterAVideoHaveNoTransitionOfTheirOwn)
{
    Open(2, {path(QStringLiteral("clip.avi")), path(QStringLiteral("after.jpg"))});
    struct TCase
    {
        int Index;
        bool Several;
        bool Enabled;
    };
    const TCase cases[] = {{0, false, false}, {1, false, true}, {3, false, false}, {3, true, true}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Index);
        Session().FrameRecords().SetTransitionEffect(Frame(c.Index), 7);
        Session().SelectFrame(c.Index);
        if (c.Several)
            Session().FrameList().SetSelected(1, true);
        Panel().UpdateFrameControls(false);
        EXPECT_EQ(Named<QComboBox>(*Window, "cmbImageTrans")->isEnabled(), c.Enabled);
        EXPECT_EQ(Named<QComboBox>(*Window, "cmbImageTrans")->currentText(),
                  c.Enabled ? QStringLiteral("7") : QStringLiteral("-1"));
    }
}

TEST_F(FramePanelWindowTest, EffectListsFollowTheProjectAndKeepTheFramesOwnChoice)
{
    Open(2);
    // Only effect 5 and transition 2 are allowed from now on; frame 1 keeps effect 3 and transition 40.
    Session().Project().MotionEffects = QString(46, QLatin1Char('0')).replace(5, 1, QLatin1Char('1'));
    Session().Project().Transitions = QString(249, QLatin1Char('0')).replace(2, 1, QLatin1Char('1'));
    AppSettings().HideEffectsNotUsedInProject = true;
    Session().FrameRecords().SetMotionEffectID(Frame(1), 3);
    Session().FrameRecords().SetTransitionEffect(Frame(1), 40);
    Window->UpdateDisplayToMatchCurrentProjectSettings();
    EXPECT_EQ(Named<QLineEdit>(*Window, "edtMotionEffects")->text(),
              GetMotionEffectName(NamedMotionEffect(5)));

    Current(1);
    QComboBox &motion = *Named<QComboBox>(*Window, "cmbFMotionEffect");
    QStringList items;
    for (int i = 0; i < motion.count(); ++i)
        items << motion.itemText(i);
    EXPECT_TRUE(items.contains(QStringLiteral("5")));
    EXPECT_FALSE(items.contains(QStringLiteral("7")));
    EXPECT_EQ(Panel().GetPanelMotionEffect(), NamedMotionEffect(3))
        << "the frame's effect is shown though not allowed";
    EXPECT_EQ(Named<QComboBox>(*Window, "cmbImageTrans")->currentText(), QStringLiteral("40"));

    // Allowed effects change again: dropping the list down shows the new list, the choice kept.
    Session().Project().MotionEffects.replace(7, 1, QLatin1Char('1'));
    Window->UpdateDisplayToMatchCurrentProjectSettings();
    QTest::mousePress(&motion, Qt::LeftButton);
    motion.hidePopup();
    items.clear();
    for (int i = 0; i < motion.count(); ++i)
        items << motion.itemText(i);
    EXPECT_TRUE(items.contains(QStringLiteral("7")));
    EXPECT_EQ(Panel().GetPanelMotionEffect(), NamedMotionEffect(3));
}

TEST_F(FramePanelWindowTest, ACaptionTemplateChosenFromTheListIsTheFramesCaption)
{
    Open(3);
    Current(1);
    const QStringList templates = Panel().CaptionTemplates();
    ASSERT_GE(templates.size(), 13);
    EXPECT_EQ(templates.mid(0, 2), QStringList({QStringLiteral("Frame 2"), QStringLiteral("%Filename%")}));
    for (const char *macro : {"%IPTC-Description%", "%IPTC-City%", "%IPTC-Title%", "%EXIF-Camera-Model%"})
        EXPECT_TRUE(templates.contains(QLatin1String(macro))) << macro;
    Panel().ChooseCaptionTemplate(QStringLiteral("%Filename%"));
    EXPECT_EQ(Session().FrameRecords().GetCaption(Frame(1)), QStringLiteral("%Filename%"));
    EXPECT_EQ(Session().Undo().GetUndoCaption(), QStringLiteral("Undo Set Frame Caption"));
    // The caption drawn over the preview is the expanded one.
    EXPECT_EQ(Panel().Overlay().PreviewCaption(), QFileInfo(Frame(1)).fileName());
}

TEST_F(FramePanelWindowTest, CustomAndRevealEffectsAreWrittenAtOnceAndOpenTheirEditors)
{
    struct TCase
    {
        const char *Name;
        int Frame;
        Qt::Key Key;     // from the project default (-1)
        int Effect;      // written before the combo is left
        bool Properties; // the frame properties open, else the page editor
    };
    const TCase cases[] = {
        {"custom rectangles on a photo", 0, Qt::Key_Down, 46, true},
        {"reveal on a page", 2, Qt::Key_End,
         9000 + GetRevealTransition(AppSettings().DefaultRevealEffect.Transition), false},
    };
    Open(2, {path(QStringLiteral("page.kvg"))});
    int properties = 0;
    int pageEditor = 0;
    Window->Actions().SetHandler(Named<QAction>(*Window, "actFrameProperties"), [&] { ++properties; });
    Window->Actions().SetHandler(Named<QAction>(*Window, "actEditText"), [&] { ++pageEditor; });
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        properties = pageEditor = 0;
        Current(c.Frame);
        EXPECT_EQ(Named<QLineEdit>(*Window, "edtFrameCaption")->isEnabled(), c.Frame != 2)
            << "a page has no caption of its own";
        QComboBox &motion = *Named<QComboBox>(*Window, "cmbFMotionEffect");
        motion.setFocus();
        QTest::keyClick(&motion, c.Key);
        EXPECT_EQ(Session().FrameRecords().GetMotionEffectID(Frame(c.Frame)), c.Effect);
        EXPECT_EQ(properties, c.Properties ? 1 : 0);
        EXPECT_EQ(pageEditor, c.Properties ? 0 : 1);
        EXPECT_FALSE(Panel().Logic().FMotionEffectChanged);
        Leave();
    }
}

TEST_F(FramePanelWindowTest, ARevealEffectForAPhotoIsRefusedAndLeavesTheProjectDefault)
{
    Open(2);
    Session().FrameRecords().SetMotionEffectID(Frame(1), 3);
    Current(1);
    QStringList messages;
    TScopedMessageHandler answers([&](const TMessageRequest &request) {
        messages << request.Text;
        return mrOk;
    });
    QComboBox &motion = *Named<QComboBox>(*Window, "cmbFMotionEffect");
    motion.setFocus();
    QTest::keyClick(&motion, Qt::Key_End);
    EXPECT_EQ(messages, QStringList{RevealNeedsTextMessage});
    EXPECT_EQ(Panel().GetPanelMotionEffect(), TMotionEffectId::ProjectDefault);
    Leave();
    EXPECT_EQ(Session().FrameRecords().GetMotionEffectID(Frame(1)), -1);
}

} // namespace
} // namespace vtl::test

namespace vtl::test {
namespace {

// A transition picked from the list with the mouse is a finished choice (the list closes and the combo
// keeps the focus): the frame takes it at once and the show's length follows.
TEST_F(FramePanelWindowTest, ATransitionPickedFromTheListRefreshesTheShowsLength)
{
    Open(3);
    Session().Project().TransitionDuration = 3;
    Session().FrameRecords().SetTransitionEffect(Frame(1), TransitionIdNone);
    Session().Files().SetSlideshowTimesHaveChanged();
    Current(1);
    ASSERT_TRUE(RunUntil([&] { return !Session().StartUp().IsDetailsUpdatePending(); }));
    QApplication::processEvents();
    const double before = Session().StartTimes().GetSlideshowLength(false);
    const QString shown = Named<QLabel>(*Window, "lblSSTime")->text();
    QComboBox &combo = *Named<QComboBox>(*Window, "cmbImageTrans");
    const int picked = NeighbouringTransitions(combo).first;
    ASSERT_GE(picked, 0);
    combo.setFocus();
    const int item = combo.findText(QString::number(picked));
    combo.setCurrentIndex(item);
    Q_EMIT combo.activated(item);
    EXPECT_EQ(Session().FrameRecords().GetTransitionEffect(Frame(1)), picked);
    EXPECT_DOUBLE_EQ(Session().StartTimes().GetSlideshowLength(false), before + 3);
    EXPECT_TRUE(RunUntil([&] { return Named<QLabel>(*Window, "lblSSTime")->text() != shown; }))
        << Named<QLabel>(*Window, "lblSSTime")->text().toStdString();
    EXPECT_EQ(Session().Undo().GetUndoCaption(), QStringLiteral("Undo Set Transition Effect"));
}

} // namespace
} // namespace vtl::test
