/*
 * Drives the title page editor, its page frame and the dialogs it opens, then checks controls,
 * saved pages, undo steps and global settings. Calls such as EditMenuPage block in a modal loop,
 * so the user's part is queued on a timer beforehand and has to close the editor; OnModal does the
 * same for a dialog opened from inside. Other tests fill the document and call DocumentToFrame,
 * which makes the controls, while FrameToDocument takes changes back before saving. AppSettings,
 * the program role and the transition globals outlive a test, so several tests set or restore
 * them.
 */
#include "../editor/RecordingLauncher.h"
#include "AnsweringHost.h"
#include "DialogTestSupport.h"
#include "ModalSupport.h"
#include "PageEditorFixture.h"
#include "PageFixtures.h"
#include "SettingsScope.h"

#include "dialogs/DVDMenuButtonStyleDialog.h"
#include "dialogs/ImageObjectDialogs.h"
#include "dialogs/PageBackgroundDialog.h"
#include "dialogs/RevealEffectDialog.h"
#include "dialogs/ShapeObjectDialog.h"
#include "dialogs/TextObjectDialog.h"
#include "dialogs/TitlePageEditor.h"
#include "editor/MailAndHelp.h"
#include "editor/SessionFolders.h"
#include "model/Globals.h"
#include "model/ProgramRole.h"
#include "output/OutputFormats.h"
#include "output/widgets/MMDisplay2.h"
#include "pages/ClipArtCatalog.h"
#include "pages/GrabHandlePlacement.h"
#include "pages/PageFile.h"
#include "pages/PageRenderer.h"
#include "pages/widgets/PageEditFrame.h"
#include "platform/Dialogs.h"
#include "platform/IniFiles.h"
#include "render/MotionEffectGlobals.h"
#include "render/TransitionEffects.h"
#include "render/widgets/ImageView.h"
#include "utility/FileRoutine.h"
#include "utility/Routine.h"
#include "utility/SystemRoutine.h"
#include "utility/widgets/ColorComboBox.h"
#include "utility/widgets/ComboDropList.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWindow>
#include <array>
#include <functional>

using namespace vtl;
using namespace vtl::test;

namespace {

// Runs action on the next modal dialog of type T once it is shown.
template <class T> void OnModal(std::function<void(T &)> action)
{
    // The zero timer only queues the action: it runs when an event loop next turns, normally the
    // loop of the dialog the caller is about to open. OnModal therefore comes before the trigger
    // or call that opens the dialog. The lambda holds its own copy of the action, but whatever the
    // action captured by reference must still exist when that dialog is up.
    QTimer::singleShot(0, [action] {
        auto *dialog = ActiveModal<T>();
        // With no dialog of type T in front the action is dropped without a failure. A test that
        // has to know the dialog came up checks a trace of it afterwards, such as a flag, a list
        // of titles or the changed page.
        if (!dialog)
            return;
        // A failing ASSERT inside the action returns from the action alone, and the dialog would
        // keep blocking the code that opened it. The closer is there for that case; an action that
        // runs through closes the dialog itself with accept or reject.
        const TModalCloser closer(dialog, TModalClose::AfterFatalFailure);
        action(*dialog);
    });
}

// Keeps the order of CollectPageObjects and drops pictures and shapes, so for the page of
// MenuPage(true) the entries 0, 1 and 2 are Holiday, Play and Exit. The controls belong to the
// frame. Undo and reading the page can replace them, which is why tests call this again afterwards
// instead of holding on to a pointer.
std::vector<TVtlLabelControl *> Labels(TfrmTitlePageEditor_EditFrame &frame)
{
    std::vector<TVtlLabelControl *> list;
    for (TPageObjectControl *o : frame.CollectPageObjects(false))
        if (auto *l = dynamic_cast<TVtlLabelControl *>(o))
            list.push_back(l);
    return list;
}

// Adds a ready-made DVD menu file to the shared fixture, whose context, path() and messages the
// tests below use throughout. Tests of pages of another kind build their files themselves.
class TitlePageEditorTest : public PageEditorFixture
{
protected:
    // A menu page with buttons linking to 1 and -2 (exit), or none.
    QString MenuPage(bool withButtons)
    {
        // The page is made with a document alone, so no editor or window is needed to get a file.
        // The second argument of AddText decides between plain text and button. The heading comes
        // first, so the file holds three texts with buttons and one without. The two variants get
        // different file names and can exist side by side.
        TTitlePageDocument menu(context, NoQuestionHost(), {720, 576});
        menu.Mode = TPageEditorMode::DVDMenu;
        menu.Surface().Style.BackgroundColor1 = menu.Surface().Style.BackgroundColor2 = clNavy;
        menu.AddText("Holiday", false);
        if (withButtons) {
            menu.AddText("Play", true).Label()->DVDButtonLinkIndex = 1;
            menu.AddText("Exit", true).Label()->DVDButtonLinkIndex = LinkExit;
        }
        const QString file = path(withButtons ? "menu.kvg" : "empty.kvg");
        menu.SavePage(file);
        return file;
    }
};

// Play is clicked first and the visibility noted at once, because after the click on Exit the
// editor is closed whatever Play did. EditMenuPage returns false here although the user left
// through a button of the page: a preview has nothing to accept. The caption and "Close" on the
// cancel button are the other signs of preview mode.
TEST_F(TitlePageEditorTest, MenuPreviewClosesOnTheExitButtonAndBeepsOnOthers)
{
    TdlgTitlePageEditor editor(context);
    TMenuPageRequest request;
    request.PageFile = MenuPage(true);
    request.Mode = TMenuPageRequest::TMode::Preview;
    request.SlideshowCount = 1;
    request.SlideshowEntries = {"1: Holiday"};
    bool stayedOpenAfterPlay = false;
    // Queued before EditMenuPage, whose modal loop runs it. ASSERT_EQ inside the lambda returns
    // from the lambda only, so the closer covers the case in which the Exit click is not reached;
    // otherwise the call below would go on waiting.
    QTimer::singleShot(0, [&] {
        const TModalCloser closer(&editor);
        const auto labels = Labels(editor.EditFrame());
        ASSERT_EQ(labels.size(), 3u);
        QTest::mouseClick(labels[1], Qt::LeftButton);
        stayedOpenAfterPlay = editor.isVisible();
        QTest::mouseClick(labels[2], Qt::LeftButton);
    });
    EXPECT_FALSE(editor.EditMenuPage(request));
    EXPECT_TRUE(stayedOpenAfterPlay);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.windowTitle(), "Preview DVD Menu");
    EXPECT_EQ(editor.btnCancel->text(), "Close");
}

// A click on OK leaves the editor open, so the lambda has to reject it itself or EditMenuPage
// would not return. The fixture's messages must hold the one refusal, and the result must be
// false, as for any cancelled menu.
TEST_F(TitlePageEditorTest, OKIsRefusedForAMenuWithoutButtons)
{
    TdlgTitlePageEditor editor(context);
    TMenuPageRequest request;
    request.PageFile = MenuPage(false);
    bool stayedOpen = false;
    QTimer::singleShot(0, [&] {
        editor.btnOK->click();
        stayedOpen = editor.isVisible();
        editor.reject();
    });
    EXPECT_FALSE(editor.EditMenuPage(request));
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("You have not added a button to your DVD menu."));
}

// A page whose picture cannot be found any more: opening it tells the user and asks whether to go on.
// OK goes on without the picture, and the page is saved without it; Cancel leaves the page as it was.
// A page that cannot be opened is told as information, with the reason, and only when asked for.
TEST_F(TitlePageEditorTest, APageThatCannotBeOpenedIsToldAsInformation)
{
    const QString damaged = path("damaged.kvg");
    ASSERT_TRUE(QDir().mkpath(damaged)); // not a file
    // The second argument of LoadPage only decides whether the failure is told. Both rounds return
    // false for the folder that bears a page's name; with true one information message arrives,
    // with false none.
    for (const bool show : {true, false}) {
        std::vector<std::pair<QString, TMsgDlgType>> told;
        // Declared after told and therefore destroyed before it, so the handler cannot write into
        // a list that is already gone. It is made anew in each round, which keeps the two rounds'
        // messages apart.
        const TScopedMessageHandler answers([&](const TMessageRequest &request) {
            told.emplace_back(request.Text, request.Type);
            return mrOk;
        });
        TdlgTitlePageEditor editor(context);
        EXPECT_FALSE(editor.LoadPage(damaged, show));
        if (show) {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told.front().first,
                      QStringLiteral("An error was encoutered while loading this page.  It may be damaged!"));
            EXPECT_EQ(told.front().second, TMsgDlgType::mtInformation);
        } else {
            EXPECT_TRUE(told.empty());
        }
    }
}

// The stored page holds text, picture, text, and the picture's file does not exist. OK to the
// question saves the page with the two texts; Cancel leaves the file byte for byte as it was,
// still with three objects.
TEST_F(TitlePageEditorTest, APageWhosePictureIsGoneIsSavedWithoutItOnlyWhenTheUserGoesOn)
{
    const QString question =
        "An error was encoutered while trying to open an item on this page: The clip art object, Gone.png, "
        "could not be found\r\n\r\nDo you want to continue loading this page?";
    struct Case
    {
        int Answer;
        bool Saved;
        // Counts the objects the file still describes, including the one whose picture cannot be
        // loaded.
        size_t ObjectsInFile;
    };
    for (const Case c : {Case{mrOk, true, 2}, Case{mrCancel, false, 3}}) {
        const QString page = path("Gone.kvg");
        {
            // The page is written without an editor in a scope of its own, so the document is gone
            // before the editor opens the file. The picture's file name points into the test's
            // folder, but nothing is stored there.
            TTitlePageDocument document(context, NoQuestionHost(), {720, 576});
            document.AddText("Before", false);
            TVtlImage picture;
            picture.Filename = path("Gone.png");
            document.Surface().Add(std::move(picture)).SetBounds(QRect(40, 300, 120, 90));
            document.AddText("After", false);
            document.SavePage(page);
        }
        const QByteArray stored = readAll(page);
        QStringList asked;
        const TScopedMessageHandler answers([&](const TMessageRequest &request) {
            asked << request.Text;
            return c.Answer;
        });
        // The editor is made inside the loop, so each answer is tried on a fresh editor and a
        // freshly written page.
        TdlgTitlePageEditor editor(context);
        QString file = page;
        TRevealSettings reveal;
        // With the fourth argument false no timer is queued: the call loads the page, asks, saves
        // if told to and returns without waiting for a user. The name goes in by reference and has
        // to come back unchanged, as the page is saved in place and not under a new name.
        EXPECT_EQ(editor.EditTitleFrame(file, QString(), nullptr, false, reveal, QString()), c.Saved);
        EXPECT_EQ(asked, QStringList{question}) << c.Answer;
        EXPECT_EQ(file, page);
        if (!c.Saved) {
            EXPECT_EQ(readAll(page), stored);
        }
        TPageSurface read(720, 576);
        // A second reading finds out what the file holds. A picture that cannot be found does not
        // become an object but leaves a text with this host, so the sum counts it either way:
        // after OK 2 + 0 = 2, after Cancel 2 + 1 = 3.
        TAnsweringHost later;
        ASSERT_TRUE(LoadPageFile(read, page, {}, later).Ok());
        EXPECT_EQ(read.Objects.size() + later.Texts.size(), c.ObjectsInFile) << c.Answer;
    }
}

// A menu button linked to a slideshow no longer in the project is put to the user when the menu is
// opened for editing: Yes takes the button off the page, No keeps it. A preview shows the menu as it is
// and asks nothing.
TEST_F(TitlePageEditorTest, AMenuButtonWhoseSlideshowWasRemovedIsAskedForOnlyWhenTheMenuIsEdited)
{
    const QString question = "A DVD menu button, \"Old\", is linked to a slideshow that has been removed "
                             "from your project.  Do you want to remove the button?";
    struct Case
    {
        TMenuPageRequest::TMode Mode;
        int Answer;
        bool Asked;
        size_t Shown;
    };
    // The page has a heading and one button. Yes leaves the heading, so 1 text is shown; No leaves
    // 2. The preview row answers Yes as well, so a question asked by mistake would take the button
    // away and show 1 instead of 2.
    for (const Case c : {Case{TMenuPageRequest::TMode::Edit, mrYes, true, 1},
                         Case{TMenuPageRequest::TMode::Edit, mrNo, true, 2},
                         Case{TMenuPageRequest::TMode::Preview, mrYes, false, 2}}) {
        const QString page = path("removed.kvg");
        {
            TTitlePageDocument menu(context, NoQuestionHost(), {720, 576});
            menu.Mode = TPageEditorMode::DVDMenu;
            // The page remembers which project files its links were made for. The request below
            // names only new.vtl, so the link has lost its slideshow although its number, 1, would
            // fit the one entry the project has now.
            menu.Surface().SlideshowFiles = {path("old.vtl")};
            menu.AddText("Holiday", false);
            menu.AddText("Old", true).Label()->DVDButtonLinkIndex = 1;
            menu.SavePage(page);
        }
        QStringList asked;
        const TScopedMessageHandler answers([&](const TMessageRequest &request) {
            asked << request.Text;
            return c.Answer;
        });
        TdlgTitlePageEditor editor(context);
        TMenuPageRequest request;
        request.PageFile = page;
        request.Mode = c.Mode;
        request.SlideshowCount = 1;
        request.SlideshowFiles = {path("new.vtl")};
        request.SlideshowEntries = {"1: New"};
        size_t shown = 0;
        // Runs once the modal loop turns, which is after the question has been answered, so the
        // count shows the page as the user gets to see it. The editor is then rejected, and
        // nothing is saved over the page.
        QTimer::singleShot(0, [&] {
            const TModalCloser closer(&editor);
            shown = Labels(editor.EditFrame()).size();
            editor.reject();
        });
        EXPECT_FALSE(editor.EditMenuPage(request));
        EXPECT_EQ(asked, c.Asked ? QStringList{question} : QStringList{}) << c.Answer;
        EXPECT_EQ(shown, c.Shown) << c.Answer;
    }
}

// A new menu from a template that cannot be read: a beep and the reason, then the editor opens with what
// was read. Cancel at an object of the template that cannot be made does not open the editor at all.
TEST_F(TitlePageEditorTest, CreatingAMenuFromATemplateThatCannotBeReadIsTold)
{
    const QString damaged = path("Damaged.kvg");
    ASSERT_TRUE(QDir().mkpath(damaged)); // not a file
    const QString broken = path("Broken.kvg");
    {
        // A second template that can be read but holds a picture whose file does not exist. It
        // asks about that one object, where the damaged template fails as a whole.
        TTitlePageDocument menu(context, NoQuestionHost(), {720, 576});
        menu.Mode = TPageEditorMode::DVDMenu;
        menu.AddText("Heading", false);
        TVtlImage picture;
        picture.Filename = path("Gone.png");
        menu.Surface().Add(std::move(picture)).SetBounds(QRect(40, 300, 120, 90));
        menu.AddText("%Slideshow%", true);
        menu.SavePage(broken);
    }
    struct Case
    {
        QString Template;
        int Answer;
        QString Told;
        bool Opened;
    };
    const QString itemQuestion =
        "An error was encoutered while trying to open an item on this page: The clip art object, Gone.png, "
        "could not be found\r\n\r\nDo you want to continue loading this page?";
    // The damaged template only reports, so the editor opens after OK. The broken one asks: Cancel
    // gives up before the editor is shown, OK goes on without the picture. Both outcomes for the
    // same file show that the answer decides, not the template.
    for (const Case &c :
         {Case{damaged, mrOk, "An error was encoutered while loading this page.  It may be damaged!", true},
          Case{broken, mrCancel, itemQuestion, false}, Case{broken, mrOk, itemQuestion, true}}) {
        QStringList told;
        const TScopedMessageHandler answers([&](const TMessageRequest &request) {
            told << request.Text;
            return c.Answer;
        });
        TdlgTitlePageEditor editor(context);
        TMenuPageRequest request;
        request.TemplateFile = c.Template;
        request.NewPageFolder = path("pages");
        request.SlideshowCount = 1;
        request.SlideshowEntries = {"1: Alps"};
        bool opened = false;
        QString caption;
        QTimer::singleShot(0, [&] {
            // Not opened: nothing modal is up when the timer fires after the call.
            auto *shown = dynamic_cast<TdlgTitlePageEditor *>(QApplication::activeModalWidget());
            // The cast gives null both when no window is modal and when another kind of window is.
            // The editor then counts as not opened, and there is nothing to reject.
            if (!shown)
                return;
            opened = true;
            caption = shown->windowTitle();
            shown->reject();
        });
        EXPECT_FALSE(editor.EditMenuPage(request));
        // When the editor was not opened no modal loop ran, and the timer may still be waiting. It
        // has to fire here, while opened, caption and the other variables it refers to still
        // exist.
        QCoreApplication::processEvents();
        EXPECT_EQ(told, QStringList{c.Told}) << c.Template.toStdString() << c.Answer;
        EXPECT_EQ(opened, c.Opened) << c.Template.toStdString() << c.Answer;
        if (c.Opened) {
            EXPECT_EQ(caption, "Create DVD Menu");
        }
        // The folder for new pages is only due when a menu is kept. All three cases end without
        // one, so it must not have been created on the way.
        EXPECT_FALSE(QFileInfo::exists(request.NewPageFolder));
    }
}

// The text dialog is accepted untouched, which gives the preset caption "My Slideshow". One undo
// has to empty the page and leave nothing more to undo; a second step would mean that adding and
// formatting were recorded separately.
TEST_F(TitlePageEditorTest, AddTextAddsMySlideshowInOneUndoStep)
{
    TdlgTitlePageEditor editor(context);
    QString page;
    TRevealSettings reveal;
    QTimer::singleShot(0, [&] {
        const TModalCloser closer(&editor);
        TfrmTitlePageEditor_EditFrame &frame = editor.EditFrame();
        EXPECT_TRUE(Labels(frame).empty());
        OnModal<TdlgInsertText>([](TdlgInsertText &dialog) { dialog.accept(); });
        // Nested modality: the trigger does not return until the text dialog is closed, which the
        // action queued just before does from the dialog's own loop. Only then can the new label
        // be collected.
        editor.tbiAddText->trigger();
        const auto labels = Labels(frame);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0]->Label().Caption, "My Slideshow");
        EXPECT_EQ(frame.Undo().UndoDescription(), "Add Text");
        frame.Undo().Undo();
        EXPECT_TRUE(Labels(frame).empty());
        EXPECT_FALSE(frame.Undo().CanUndo());
        editor.reject();
    });
    // Rejected, so the result is false and page stays empty: a new title frame gets its file name
    // only when it is kept.
    EXPECT_FALSE(editor.EditTitleFrame(page, QString(), nullptr, true, reveal, QString()));
    EXPECT_TRUE(page.isEmpty());
}

// Closing with OK while the added object is selected: the editor goes away whole, its page frame
// dropping the selection last without calling back into the editor's commands already gone.
enum class TAddedObject
{
    Text,
    Shape,
    ClipArt,
};

// Joins the editor fixture with a parameter, so the one test body runs once for each kind of
// object and fails under a name of its own for each.
class TitlePageEditorOKTest : public TitlePageEditorTest, public testing::WithParamInterface<TAddedObject>
{};

// Each kind is added through its own toolbar button and dialog, selected and kept with OK. The
// editor is then destroyed while the object is still selected, and the saved page must hold
// exactly that one object.
TEST_P(TitlePageEditorOKTest, OKWithTheAddedObjectSelectedClosesTheEditor)
{
    TPageEditorHooks hooks;
    hooks.ClipArtFolder = path("ClipArt");
    // The picture lies in a subfolder because clip art is listed by category folder. The dialog's
    // settings are cleared, so a category or file remembered by an earlier test cannot change what
    // it offers, and accepting it takes the only picture there is.
    QDir().mkpath(hooks.ClipArtFolder + "/Shapes");
    FilledImage(16, 16, qRgb(0, 0, 255)).save(hooks.ClipArtFolder + "/Shapes/blue.png");
    AppSettings().InsertClipArtDialogSettings = {};
    // Held by pointer so that the test can end the editor's life at a chosen point. The order in
    // which the frame and the editor's commands go is part of what is tested.
    auto editor = std::make_unique<TdlgTitlePageEditor>(context, hooks);
    QString page;
    TRevealSettings reveal;
    QTimer::singleShot(0, [&] {
        // The action for the dialog is queued before the trigger in each branch, as the trigger
        // blocks until that dialog is closed.
        switch (GetParam()) {
        case TAddedObject::Text:
            OnModal<TdlgInsertText>([](TdlgInsertText &dialog) { dialog.accept(); });
            editor->tbiAddText->trigger();
            break;
        case TAddedObject::Shape:
            OnModal<TdlgAddShape>([](TdlgAddShape &dialog) { dialog.accept(); });
            editor->tbiAddShape->trigger();
            break;
        case TAddedObject::ClipArt:
            OnModal<TdlgInsertClipArt>([](TdlgInsertClipArt &dialog) { dialog.accept(); });
            editor->tbiAddClipArt->trigger();
            break;
        }
        TfrmTitlePageEditor_EditFrame &frame = editor->EditFrame();
        const auto objects = frame.CollectPageObjects(false);
        // EXPECT and not ASSERT on purpose of flow: no closer stands in this lambda, so it must
        // always reach the click on OK that ends the modal call. For the same reason an empty list
        // is only skipped below.
        EXPECT_EQ(objects.size(), 1u);
        if (!objects.empty())
            frame.FormDesigner1().SetControl(objects.front());
        EXPECT_EQ(frame.FormDesigner1().ControlCount(), 1);
        EXPECT_TRUE(editor->tbiRemove->isEnabled());
        editor->btnOK->click();
    });
    EXPECT_TRUE(editor->EditTitleFrame(page, QString(), nullptr, true, reveal, QString()));
    // Destroys the editor before the file is read. A selection that called back into commands
    // already destroyed would show here and not at the end of the test.
    editor.reset();
    TPageSurface read(720, 576);
    ASSERT_TRUE(LoadPageFile(read, page, {}, NoQuestionHost()).Ok());
    EXPECT_EQ(read.Objects.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Objects, TitlePageEditorOKTest,
                         testing::Values(TAddedObject::Text, TAddedObject::Shape, TAddedObject::ClipArt));

// Objects added from the toolbar one after another do not pile up in the page's corner: each stands
// down and to the right of the one before.
TEST_F(TitlePageEditorTest, AddedObjectsCascade)
{
    TPageEditorHooks hooks;
    hooks.ClipArtFolder = path("ClipArt");
    QDir().mkpath(hooks.ClipArtFolder + "/Shapes");
    FilledImage(16, 16, qRgb(0, 0, 255)).save(hooks.ClipArtFolder + "/Shapes/blue.png");
    AppSettings().InsertClipArtDialogSettings = {};
    TdlgTitlePageEditor editor(context, hooks);
    QString page;
    TRevealSettings reveal;
    std::vector<QPoint> at;
    QTimer::singleShot(0, [&] {
        const TModalCloser closer(&editor);
        TfrmTitlePageEditor_EditFrame &frame = editor.EditFrame();
        // Finds the object that is new since the last call by its position and appends it to at.
        // It relies on the earlier objects staying where they are. If no unknown position turns
        // up, the new object lies exactly on an old one; (-1, -1) is then recorded, which fails
        // the comparison below.
        const auto added = [&frame, &at] {
            const auto objects = frame.CollectPageObjects(false);
            ASSERT_EQ(objects.size(), at.size() + 1);
            for (TPageObjectControl *o : objects)
                if (std::find(at.begin(), at.end(), o->pos()) == at.end() || objects.size() == 1) {
                    at.push_back(o->pos());
                    return;
                }
            at.push_back(QPoint(-1, -1));
        };
        // Two rounds over three kinds give six objects. Mixing the kinds shows that they share one
        // cascade: with one per kind the first shape would land on the first text.
        for (int round = 0; round < 2; ++round) {
            OnModal<TdlgInsertText>([](TdlgInsertText &dialog) { dialog.accept(); });
            editor.tbiAddText->trigger();
            added();
            OnModal<TdlgAddShape>([](TdlgAddShape &dialog) { dialog.accept(); });
            editor.tbiAddShape->trigger();
            added();
            OnModal<TdlgInsertClipArt>([](TdlgInsertClipArt &dialog) { dialog.accept(); });
            editor.tbiAddClipArt->trigger();
            added();
        }
        editor.reject();
    });
    (void)editor.EditTitleFrame(page, QString(), nullptr, true, reveal, QString());
    // The ASSERT in the helper ends only the helper, so the number of positions is checked once
    // more here before neighbours are compared.
    ASSERT_EQ(at.size(), 6u);
    for (size_t i = 1; i < at.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(at[i].x(), at[i - 1].x());
        EXPECT_GT(at[i].y(), at[i - 1].y());
    }
}

// Rejecting the shape dialog has to leave neither an object nor an undo step; a step for something
// that was not added would make the user's next undo seem to do nothing.
TEST_F(TitlePageEditorTest, CancelledAddShapeLeavesNothing)
{
    TdlgTitlePageEditor editor(context);
    QString page;
    TRevealSettings reveal;
    QTimer::singleShot(0, [&] {
        OnModal<TdlgAddShape>([](TdlgAddShape &dialog) { dialog.reject(); });
        editor.tbiAddShape->trigger();
        EXPECT_TRUE(editor.EditFrame().CollectPageObjects(false).empty());
        EXPECT_FALSE(editor.EditFrame().Undo().CanUndo());
        editor.reject();
    });
    (void)editor.EditTitleFrame(page, QString(), nullptr, true, reveal, QString());
}

// "Edit Object" and a double click edit the object they name, also among several selected.
TEST_F(TitlePageEditorTest, EditObjectAmongSeveralSelectedOpensThatObjectsDialog)
{
    QImage star(30, 30, QImage::Format_RGB32);
    star.fill(Qt::yellow);
    ASSERT_TRUE(star.save(path("star.png")));
    TdlgTitlePageEditor editor(context);
    QString page;
    TRevealSettings reveal;
    QStringList opened;
    QTimer::singleShot(0, [&] {
        // Rejects the editor on every way out of the lambda, also after a failed ASSERT. Without
        // it the modal call below would not return.
        const auto done = qScopeGuard([&] { editor.reject(); });
        TfrmTitlePageEditor_EditFrame &frame = editor.EditFrame();
        // Both objects are made directly on the frame, so no dialog of theirs is opened except the
        // two the test asks for.
        TQShapeObjectControl *shape = frame.CreateShapeObject({});
        TImageObjectOptions options;
        options.FileName = path("star.png");
        TVtlImageControl *picture = frame.CreateImageObject(options);
        ASSERT_TRUE(shape && picture);
        TFormDesigner &designer = frame.FormDesigner1();
        // SetControl starts a new selection with the shape and AddControl extends it by the
        // picture. Both objects are then selected, and each edit command has to decide which one
        // it means.
        designer.SetControl(shape);
        designer.AddControl(picture);
        ASSERT_EQ(designer.ControlCount(), 2);

        OnModal<TdlgAddShape>([&](TdlgAddShape &dialog) {
            opened << dialog.windowTitle();
            dialog.reject();
        });
        // Actions are looked up by object name. A renamed action still compiles, but findChild
        // then gives null. With the shape selected first, the command is expected to open the
        // shape's dialog.
        frame.findChild<QAction *>(QStringLiteral("pkEditObject"))->trigger();

        OnModal<TdlgInsertImage>([&](TdlgInsertImage &dialog) {
            opened << dialog.FileName();
            dialog.reject();
        });
        const QPoint inside(5, 5);
        // A double click is spelled out as press, release and double click, since each of them may
        // change the selection. The buttons argument is the state after the event: left held at
        // the press, none at the release. The events go straight to the picture, so nothing lying
        // over it can take them.
        QMouseEvent press(QEvent::MouseButtonPress, inside, picture->mapToGlobal(inside), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(picture, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, inside, picture->mapToGlobal(inside), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(picture, &release);
        QMouseEvent twice(QEvent::MouseButtonDblClick, inside, picture->mapToGlobal(inside), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(picture, &twice);
        // The first press falls on an object that is already selected and must not shrink the
        // selection to it.
        EXPECT_EQ(designer.ControlCount(), 2);
    });
    (void)editor.EditTitleFrame(page, QString(), nullptr, true, reveal, QString());
    EXPECT_EQ(opened, (QStringList{"Edit Shape", path("star.png")}));
}

// OK is clicked as soon as the editor is up, so the page is what the editor makes by itself from
// the text "Hi". The file it names is read into a fresh surface, which shows that the text and its
// centre lock were stored and not only shown.
TEST_F(TitlePageEditorTest, TitleFrameMadeInTheEditorIsSavedWithItsPreview)
{
    TdlgTitlePageEditor editor(context);
    QString page;
    TRevealSettings reveal;
    QTimer::singleShot(0, [&] { editor.btnOK->click(); });
    ASSERT_TRUE(editor.EditTitleFrame(page, QString(), nullptr, true, reveal, "Hi"));
    ASSERT_TRUE(QFileInfo(page).isFile());
    EXPECT_TRUE(QFileInfo(QDir(context.WorkFolder).filePath("TitlePage_Preview.jpg")).isFile() ||
                QFileInfo(page).completeBaseName().startsWith("TitlePage"));
    TPageSurface read(720, 576);
    ASSERT_TRUE(LoadPageFile(read, page, {}, NoQuestionHost()).Ok());
    ASSERT_EQ(read.Objects.size(), 1u);
    EXPECT_EQ(read.Objects[0]->Label()->Caption, "Hi");
    EXPECT_TRUE(read.Objects[0]->CenterLocked);
}

// The editor keeps a page's style template as the default for the next title frame: a template named
// for a new title frame, the template of a title page opened for editing; a photo page leaves it.
TEST_F(TitlePageEditorTest, TheEditorKeepsTheTemplateOfATitleFrameAsTheDefault)
{
    // Two pages are stored with a style name of their own, one a title page, the other started
    // from a photo. Loading the photo page after the title page must leave the default at
    // "Sunset", which tells a page that sets the default from one that does not.
    TTitlePageDocument source(context, NoQuestionHost());
    source.Surface().Style.Template = "Sunset";
    const QString styled = path("styled.kvg");
    source.SavePage(styled);
    TTitlePageDocument photo(context, NoQuestionHost());
    ASSERT_TRUE(FilledImage(64, 48, qRgb(0, 128, 0)).save(path("photo.png")));
    photo.StartImageText(path("photo.png"), "Beach");
    photo.Surface().Style.Template = "Photo style";
    const QString photoPage = path("photo.kvg");
    photo.SavePage(photoPage);

    {
        TdlgTitlePageEditor editor(context);
        EXPECT_TRUE(editor.LoadPage(styled, false));
        EXPECT_EQ(AppSettings().DefaultTemplate, "Sunset");
        EXPECT_TRUE(editor.LoadPage(photoPage, false));
        EXPECT_EQ(AppSettings().DefaultTemplate, "Sunset");
    }
    {
        // No page is given but a template is, and the call does not open modally. The named
        // template has to become the default, although the setting still holds "Sunset" from the
        // block above.
        TdlgTitlePageEditor editor(context);
        QString page;
        TRevealSettings reveal;
        (void)editor.EditTitleFrame(page, "Evening", nullptr, false, reveal, "Hi");
        EXPECT_EQ(AppSettings().DefaultTemplate, "Evening");
    }
}

// Changing the format gives the frame a new size and normally carries the page over through a
// temporary file. Here that file cannot be written at first, and the objects must survive all the
// same; with a usable folder the second switch takes the usual way and cleans up after itself.
TEST_F(TitlePageEditorTest, DesignFormatSwitchKeepsObjectsWhenTheWorkingCopyCannotBeSaved)
{
    TdlgTitlePageEditor editor(context);
    editor.Document().StartTitleFrame(QString(), "Keep me");
    // The document holds the page and the frame shows it: the controls exist only after this call.
    // The text given to StartTitleFrame is the page's only object.
    editor.DocumentToFrame();
    ASSERT_EQ(editor.EditFrame().size(), QSize(720, 576));
    AppSettings().TemporaryFolder = path("missing/folder") + "/"; // no working copy can be made there
    editor.SetDesignFormat(false, TOutputFormat::VCD, false, true);
    QSize vcd;
    // The expected size is asked for instead of written down; the second argument selects the PAL
    // frame.
    GetOutputFormatFrameSize(TOutputFormat::VCD, true, vcd);
    EXPECT_EQ(editor.EditFrame().size(), vcd);
    const auto labels = Labels(editor.EditFrame());
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->Label().Caption, "Keep me");
    // The text was placed on a frame 720 wide. It has to be brought inside the smaller one, or
    // part of it could no longer be reached.
    EXPECT_LE(labels[0]->geometry().right(), vcd.width());

    // With a working copy the page is read back onto the new surface.
    AppSettings().TemporaryFolder = path("tmp") + "/";
    editor.SetDesignFormat(false, TOutputFormat::DVD, false, true);
    EXPECT_EQ(editor.EditFrame().size(), QSize(720, 576));
    ASSERT_EQ(Labels(editor.EditFrame()).size(), 1u);
    EXPECT_TRUE(QDir(path("tmp")).entryList(QDir::Files).isEmpty()); // the working copy is gone
}

// The developer's template previews: one picture per template, and the page under work comes back
// from its working copy afterwards.
TEST_F(TitlePageEditorTest, TemplatePreviewsLeaveThePageAsItWas)
{
    // Two templates, so that a preview of the first does not pass for the second. Equal colours
    // make the background plain, and each page carries its own name as text.
    for (const char *name : {"Autumn", "Winter"}) {
        TTitlePageDocument style(context, NoQuestionHost(), {720, 576});
        style.Surface().Style.BackgroundColor1 = style.Surface().Style.BackgroundColor2 = clNavy;
        style.AddText(QString::fromLatin1(name), false);
        style.SavePage(QDir(context.TemplatesFolder).filePath(QString::fromLatin1(name) + ".kvg"));
    }
    TdlgTitlePageEditor editor(context);
    editor.Document().StartTitleFrame(QString(), "Keep me");
    editor.DocumentToFrame();

    // Drawing the previews loads each template into the editor. The page being worked on has to be
    // set aside first and brought back afterwards, which the checks at the end look at.
    editor.findChild<QAction *>(QStringLiteral("pitCreatePreviews"))->trigger();

    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    for (const char *name : {"Autumn", "Winter"}) {
        const QImage preview(
            QDir(context.TemplatesFolder).filePath(QString::fromLatin1(name) + "_Preview.jpg"));
        // The previews are written beside the templates as the name with "_Preview.jpg". The width
        // check also fails for a file that is absent or unreadable, because a null image is 0
        // wide.
        EXPECT_EQ(preview.width(), 133) << name;
    }
    const auto labels = Labels(editor.EditFrame());
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->Label().Caption, "Keep me");
    EXPECT_TRUE(QDir(path("tmp")).entryList(QDir::Files).isEmpty()); // the working copy is gone
}

// A bordered picture and a turned DVD button bring their usage tips; a picture without a border and
// a turned text that is no button bring none.
TEST_F(TitlePageEditorTest, ABorderedPictureAndATurnedButtonBringTheirUsageTips)
{
    TPageEditorHooks hooks;
    QList<int> tips;
    // Collects the numbers of the tips instead of showing them. The hook is set before the editor
    // gets the hooks.
    hooks.UsageTip = [&tips](int tip, const QString &, const QString &) { tips << tip; };
    const QString picture = path("tip.png");
    ASSERT_TRUE(HalfRedHalfBlue(80, 40).save(picture));
    TdlgTitlePageEditor editor(context, hooks);
    editor.DocumentToFrame();
    editor.show();
    TImageObjectOptions options;
    options.FileName = picture;
    ASSERT_NE(editor.EditFrame().CreateImageObject(options), nullptr);
    // The border is 0 in the first round and 4 in the second, and the list is compared only after
    // both. A tip from the borderless round would appear as an extra entry.
    for (const int border : {0, 4}) {
        OnModal<TdlgInsertImage>([border](TdlgInsertImage &dialog) {
            dialog.SetBorderWidth(border);
            dialog.accept();
        });
        // Edits the selected object. The picture was selected when it was created, so it needs no
        // click here.
        editor.EditProperties();
    }
    EXPECT_EQ(tips, QList<int>({14}));

    tips.clear();
    TTextObjectOptions textOptions;
    textOptions.Caption = QStringLiteral("Turned");
    TVtlLabelControl *text = editor.EditFrame().CreateTextObject(textOptions);
    ASSERT_NE(text, nullptr);
    for (const bool button : {false, true}) {
        TTextDialogRequest request;
        request.ButtonMode = button;
        // The dialog is run directly and not through the editor, so the request has to carry the
        // hook itself.
        request.UsageTip = hooks.UsageTip;
        OnModal<TdlgInsertText>([](TdlgInsertText &dialog) {
            // Added to the present value, so that both rounds really turn the text: by 15 degrees
            // first as plain text, then by another 15 as a button. Only the second brings a tip.
            dialog.spnTextRotation->setValue(dialog.spnTextRotation->value() + 15);
            dialog.accept();
        });
        (void)RunTextDialog(*text, editor.EditFrame(), request, &editor);
    }
    EXPECT_EQ(tips, QList<int>({13}));
}

// With "all buttons" chosen the text dialog changes every button while it is open. Cancel must
// give each one back its own earlier look, not one common look, and the edited button its caption.
TEST_F(TitlePageEditorTest, TextDialogCancelRestoresEveryButtonsOwnStyle)
{
    TdlgTitlePageEditor editor(context);
    TMenuPageRequest request;
    request.PageFile = MenuPage(true);
    request.SlideshowCount = 1;
    editor.EditFrame().setParent(nullptr);
    editor.EditFrame().setParent(editor.pnlImageEditor);
    QTimer::singleShot(0, [&] {
        const TModalCloser closer(&editor);
        const auto labels = Labels(editor.EditFrame());
        ASSERT_EQ(labels.size(), 3u);
        // Gives Exit a font and colour that Play does not have. Restoring one button's style to
        // both would then differ from before2.
        labels[2]->Label().Font.setFamily("DejaVu Serif");
        labels[2]->Label().FontColor = clYellow;
        const TLabelStyle before1 = CaptureLabelStyle(labels[1]->Label());
        const TLabelStyle before2 = CaptureLabelStyle(labels[2]->Label());
        const QString caption = labels[1]->Label().Caption;
        TTextDialogRequest textRequest;
        textRequest.ButtonMode = true;
        OnModal<TdlgInsertText>([](TdlgInsertText &dialog) {
            // The box is checked before the values are changed, so that each change also reaches
            // the button the dialog was not opened on. Rejecting then has two labels to restore.
            dialog.chkAllButtons->setChecked(true);
            dialog.sedtFontSize->setValue(60);
            dialog.spnTextRotation->setValue(30);
            dialog.chkItalic->setChecked(true);
            dialog.edtText->setEditText("Changed");
            dialog.reject();
        });
        EXPECT_FALSE(RunTextDialog(*labels[1], editor.EditFrame(), textRequest, &editor));
        EXPECT_EQ(CaptureLabelStyle(labels[1]->Label()), before1);
        EXPECT_EQ(CaptureLabelStyle(labels[2]->Label()), before2);
        EXPECT_EQ(labels[1]->Label().Caption, caption);
        editor.reject();
    });
    (void)editor.EditMenuPage(request);
    // The choice made in the check box lives in the global settings. It is switched off here so
    // that later text dialogs do not start by changing all buttons.
    AppSettings().SetStyleForAllDVDButtons = false;
}

// The dialog works on the live page: unchecking an item changes the object's reveal mode at once,
// so Cancel has to put back the modes the objects had when it opened. Before that the timing of
// the preview is checked.
TEST_F(TitlePageEditorTest, RevealDialogTimesItsPreviewAndCancelRestoresTheModes)
{
    TdlgTitlePageEditor editor(context);
    editor.Document().StartTitleFrame(QString(), "Reveal me");
    editor.Document().AddText("Second", false).SetRevealEffectMode(TRevealMode::Both);
    editor.DocumentToFrame();
    const auto objects = editor.EditFrame().CollectPageObjects(false);
    ASSERT_EQ(objects.size(), 2u);
    // Taken before the dialog exists, as the expected values after Cancel.
    const TRevealMode mode0 = objects[0]->RevealEffectMode(), mode1 = objects[1]->RevealEffectMode();
    TRevealSettings reveal;
    reveal.Transition = 0;
    reveal.PercentStationary = 0.2f;
    // The frame lasts 5 seconds, of which a fifth stands still: 5 x (1 - 0.2) = 4 seconds are left
    // for the transition, the 4000 ms below. The timer waits 6000 ms, one second more than the
    // whole frame.
    TdlgRevealEffect dialog(editor.EditFrame(), reveal, 5.0);
    // The preview step is called directly, so the test does not have to wait for the timer.
    dialog.PreviewTick();
    EXPECT_EQ(dialog.LastTransitionMs(), 4000);
    EXPECT_EQ(dialog.tmrTransition->interval(), 6000);
    // Both lists describe the same objects: item 1 is the second text, shown in both pictures.
    // Taking it out of the start list leaves it at the end only; taking item 0 out of the end list
    // leaves the first text at the start only.
    dialog.cbxObjectsAtStart->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(objects[1]->RevealEffectMode(), TRevealMode::EndOnly);
    dialog.cbxObjectsAtEnd->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(objects[0]->RevealEffectMode(), TRevealMode::StartOnly);
    dialog.reject();
    EXPECT_EQ(objects[0]->RevealEffectMode(), mode0);
    EXPECT_EQ(objects[1]->RevealEffectMode(), mode1);
}

// What the box shows is what previews and is kept: "Cross Fade" (0), which a reveal reads as the default
// transition (5), is not offered, and a reveal stored as 0 opens on the default.
TEST_F(TitlePageEditorTest, TheRevealDialogPreviewsTheTransitionItKeeps)
{
    TdlgTitlePageEditor editor(context);
    editor.Document().AddText("Holiday", false).SetRevealEffectMode(TRevealMode::EndOnly);
    editor.DocumentToFrame();
    TRevealSettings reveal;
    reveal.PercentStationary = 0;
    reveal.Transition = 0;
    TdlgRevealEffect dialog(editor.EditFrame(), reveal, 2.0);
    dialog.show();
    EXPECT_EQ(dialog.cmbTransition->findText(QStringLiteral("0")), -1) << "Cross Fade is offered";
    EXPECT_EQ(dialog.cmbTransition->currentText(), QString::number(DefaultRevealTransition));
    // An item's text is the transition's number as the settings keep it, while the preview engine
    // counts from one more: item 7 runs as type 8 and item 249 as type 250. Both numbers are
    // checked, so the box, the kept setting and the preview cannot drift apart.
    for (const int item : {7, 5, 249}) {
        const int index = dialog.cmbTransition->findText(QString::number(item));
        ASSERT_GE(index, 0) << item;
        dialog.cmbTransition->setCurrentIndex(index);
        dialog.PreviewTick();
        EXPECT_EQ(dialog.Settings().Transition, item) << item;
        EXPECT_EQ(int(dialog.ieMotionPreview->Engine().Transition), item + 1) << item;
    }
    dialog.reject();
}

// "All Clip Art" gathers the pictures of the category folders. A picture lying beside those
// folders in the root must not be listed, neither by ClipArtFiles nor by the dialog.
TEST_F(TitlePageEditorTest, AllClipArtListsOnlyTheClipArtFoldersFiles)
{
    const QString root = path("ClipArt");
    QDir().mkpath(root + "/Shapes");
    FilledImage(16, 16, qRgb(0, 0, 255)).save(root + "/Shapes/blue.png");
    FilledImage(16, 16, qRgb(0, 0, 255)).save(root + "/stray.png");
    AppSettings().InsertClipArtDialogSettings = {};
    // Makes the dialog open on all categories instead of a single one. The settings are cleared
    // first, so no other remembered choice takes part.
    AppSettings().InsertClipArtDialogSettings.InsertClipArtDialogShowAll = true;
    ASSERT_TRUE(QFileInfo::exists(root + "/Shapes/blue.png"));
    // Checks the listing function before the dialog, so that a failure tells whether the search or
    // the dialog's own handling is at fault.
    ASSERT_EQ(ClipArtFiles(root, AllClipArtCategory).size(), 1);
    TdlgInsertClipArt dialog(root, QString());
    EXPECT_EQ(dialog.cmbCategory->currentText(), "All Clip Art");
    const QStringList listed = dialog.ListedFiles();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first(), root + "/Shapes/blue.png");
    EXPECT_EQ(dialog.ChosenFile(), root + "/Shapes/blue.png");
}

// A stored width or height that is too small is ignored by itself, without discarding the other,
// and one larger than the screen's work area is cut to it. In each case the window has to lie
// wholly inside the work area.
TEST_F(TitlePageEditorTest, ClipArtWindowTakesEachStoredSideOnItsOwnAndStaysInsideTheWorkArea)
{
    QDir().mkpath(path("ClipArt/Animals"));
    const QRect area = GetWorkArea();
    struct Case
    {
        TPoint Stored;
        int Width; // 0: the default width
        int Height;
    };
    // {500, 50} takes the width 500 and the default height; {50, 300} does the reverse; {40, 40}
    // takes neither. The last row asks for 400 pixels more than the work area both ways and gets
    // exactly the work area. A 0 in the expected size stands for the default.
    const Case cases[] = {
        {{500, 50}, 500, 0},
        {{50, 300}, 0, 300},
        {{40, 40}, 0, 0},
        {{area.width() + 400, area.height() + 400}, area.width(), area.height()},
    };
    AppSettings().InsertClipArtDialogSettings = {};
    // Built from cleared settings to learn the default size, which depends on fonts and screen and
    // cannot be written down as a number.
    const TdlgInsertClipArt defaults(path("ClipArt"), QString());
    for (const Case &c : cases) {
        AppSettings().InsertClipArtDialogSettings = {};
        AppSettings().InsertClipArtDialogSettings.InsertClipArtWindowSize = c.Stored;
        TdlgInsertClipArt dialog(path("ClipArt"), QString());
        EXPECT_EQ(dialog.width(), c.Width ? c.Width : defaults.width()) << c.Stored.X;
        EXPECT_EQ(dialog.height(), c.Height ? c.Height : defaults.height()) << c.Stored.Y;
        EXPECT_TRUE(area.contains(dialog.geometry())) << c.Stored.X;
    }
}

// Shows that the editor can be drawn with a menu page in it. The picture is written out only when
// the environment variable names a file, so an ordinary run leaves nothing behind.
TEST_F(TitlePageEditorTest, GrabOfTheEditorWithAMenuPage)
{
    TdlgTitlePageEditor editor(context);
    TMenuPageRequest request;
    request.PageFile = MenuPage(true);
    request.SlideshowCount = 1;
    QImage shot;
    QTimer::singleShot(0, [&] {
        // Lets the event loop run for a moment, so the window is laid out and painted before it is
        // grabbed.
        QTest::qWait(50);
        shot = editor.grab().toImage();
        editor.reject();
    });
    (void)editor.EditMenuPage(request);
    ASSERT_FALSE(shot.isNull());
    const QString out = qEnvironmentVariable("VTL_EDITOR_GRAB");
    if (!out.isEmpty())
        shot.save(out);
    EXPECT_TRUE(editor.tbiAddButton->isVisible() || !editor.tbrMain->isHidden());
}

} // namespace

namespace {

// Three clicks on the same spot of the bottom panel differ only in the keys held. A plain click
// shows nothing, Ctrl shows "Develop", and Ctrl with Shift adds the folder conversion to its menu.
TEST_F(TitlePageEditorTest, DeveloperToolsStayBehindTheirSwitch)
{
    TdlgTitlePageEditor editor(context);
    editor.show();
    QTest::mouseClick(editor.pnlBottom, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(editor.btnDevelop->isVisible());
    QTest::mouseClick(editor.pnlBottom, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
    EXPECT_TRUE(editor.btnDevelop->isVisible());
    EXPECT_FALSE(editor.pitConvertFolder->isVisible());
    QTest::mouseClick(editor.pnlBottom, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier,
                      QPoint(5, 5));
    EXPECT_TRUE(editor.pitConvertFolder->isVisible());
    // "Develop" shows positions and sizes while dragging.
    EXPECT_FALSE(editor.EditFrame().FormDesigner1().Options.ShowMoveSizeHint);
    editor.btnDevelop->click();
    EXPECT_TRUE(editor.EditFrame().FormDesigner1().Options.ShowMoveSizeHint);
    // The click on "Develop" popped up its menu. It is closed so that no popup stays open and
    // takes later input.
    editor.popDebug->close();
}

} // namespace

namespace {

// Saves a grab where VTL_GRAB_FOLDER names a folder (for looking at it), else nowhere.
void KeepGrab(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("VTL_GRAB_FOLDER");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        image.save(QDir(folder).filePath(name));
    }
}

// Compares channel by channel and ignores alpha; each difference has to be below the tolerance,
// not equal to it. With the default of 40, (230, 20, 10) is near pure red, being 25, 20 and 10
// away, while (215, 0, 0) is not, being 40 away in red.
bool IsNear(QRgb a, QColor b, int tolerance = 40)
{
    return std::abs(qRed(a) - b.red()) < tolerance && std::abs(qGreen(a) - b.green()) < tolerance &&
           std::abs(qBlue(a) - b.blue()) < tolerance;
}

// Finds the title by its tag and not by its words, so it works whatever the caption or style.
// Applying a style may replace the control; callers therefore ask again after each change and
// check for null on a page without a main text.
TVtlLabelControl *MainText(TfrmTitlePageEditor_EditFrame &frame)
{
    for (TVtlLabelControl *label : Labels(frame))
        if (label->Tag == MainTextLabelTag)
            return label;
    return nullptr;
}

// Every shipped style fills the page area to its last row: the bottom rows look like the rows above them
// (a gradient's last band reaches the edge).
TEST_F(TitlePageEditorTest, EveryShippedStyleFillsThePageToItsLastRow)
{
    // Uses the templates that come with the program in place of the fixture's folder. The setting
    // starts at "no template", so the page opens unstyled and each style below is applied by
    // choosing it.
    context.TemplatesFolder = QStringLiteral(VTL_SHIPPED_DATA "/Templates");
    AppSettings().DefaultTemplate = NoTemplateName;
    TdlgTitlePageEditor editor(context);
    editor.Document().StartTitleFrame(QString(), QStringLiteral("Our Summer"));
    editor.DocumentToFrame();
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor, ConditionWaitMs));
    TfrmTitlePageEditor_EditFrame &frame = editor.EditFrame();
    // Entry 0 is "None", so the templates start at 1. Setting the box's text applies the style to
    // the page as a choice by the user does.
    for (int i = 1; i < editor.cmbStyleTemplate->Items().size(); ++i) {
        SCOPED_TRACE(editor.cmbStyleTemplate->Items().value(i).toStdString());
        editor.cmbStyleTemplate->SetText(editor.cmbStyleTemplate->Items().value(i));
        const QImage page = frame.grab().toImage();
        KeepGrab(page, QStringLiteral("StylePage%1.png").arg(i));
        // Clear of the format link in the bottom right corner.
        const int right = frame.lnkAspectRatio().isVisible() ? frame.lnkAspectRatio().x() : page.width();
        const int h = page.height();
        int differing = 0;
        // Each column's last two rows are compared with the row at h - 4: on a page 576 high, rows
        // 575 and 574 with row 572. A tolerance of 24 lets a gradient go on changing slightly,
        // while a strip left unpainted differs in many columns.
        for (int x = 0; x < right; ++x)
            for (const int y : {h - 1, h - 2})
                differing += !IsNear(page.pixel(x, y), page.pixel(x, h - 4), 24);
        EXPECT_EQ(differing, 0);
    }
}

// Every shipped style looks on the page as its preview picture in the style box shows it: the page,
// brought to the preview's size, and the preview agree cell by cell (the main text left out, as the
// preview writes another one).
TEST_F(TitlePageEditorTest, EveryShippedStyleLooksOnThePageAsItsPreview)
{
    // The shipped previews stand in the same folder as the templates, so both sides of the
    // comparison come from there. The page starts without a style.
    context.TemplatesFolder = QStringLiteral(VTL_SHIPPED_DATA "/Templates");
    AppSettings().DefaultTemplate = NoTemplateName;
    TdlgTitlePageEditor editor(context);
    editor.Document().StartTitleFrame(QString(), QStringLiteral("My Slideshow"));
    editor.DocumentToFrame();
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor, ConditionWaitMs));
    TfrmTitlePageEditor_EditFrame &frame = editor.EditFrame();
    // The link belongs to the editor and not to the page, and no preview has it. Left visible, it
    // would count as a difference in the bottom right corner.
    frame.lnkAspectRatio().hide();
    for (int i = 1; i < editor.cmbStyleTemplate->Items().size(); ++i) {
        const QString name = editor.cmbStyleTemplate->Items().value(i);
        SCOPED_TRACE(name.toStdString());
        editor.cmbStyleTemplate->SetText(editor.cmbStyleTemplate->Items().value(i));
        TVtlLabelControl *text = MainText(frame);
        ASSERT_NE(text, nullptr);
        const QRect textArea = text->geometry();
        // Hidden only for the grab and shown again before the next style is applied. Its area was
        // noted first, because other objects near it are left out of the comparison as well.
        text->hide();
        const QImage page = frame.grab().toImage().convertToFormat(QImage::Format_RGB32);
        text->show();
        const QImage preview(QDir(context.TemplatesFolder).filePath(name + QStringLiteral("_Preview.jpg")));
        ASSERT_FALSE(preview.isNull());
        // The page is brought to the size of the preview, so the two pictures can be compared
        // pixel by pixel. The aspect is ignored because the result must have exactly the preview's
        // size.
        const QImage shown = page.scaled(preview.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .convertToFormat(QImage::Format_RGB32);
        KeepGrab(QImage(shown), QStringLiteral("StyleOnPage-%1.png").arg(name));
        // Cells of about 8 x 8 preview pixels; those the main text touches are left out.
        constexpr int Cells = 16;
        // Factors from preview pixels to page pixels, needed because the text's area is known on
        // the page only. For a page 720 wide and a preview 133 wide fx is about 5.41.
        const double fx = double(page.width()) / preview.width();
        const double fy = double(page.height()) / preview.height();
        // A cell differs when its mean colour is more than 30 off in a channel; small objects may
        // straddle a cell's edge in one picture and not in the other, a look that differs makes many.
        QStringList differing;
        int compared = 0;
        for (int cy = 0; cy < Cells; ++cy)
            for (int cx = 0; cx < Cells; ++cx) {
                // The start is computed from the cell's number and does not drift, while the size
                // is rounded down. A preview 133 wide has cells of 133 / 16 = 8 pixels, the last
                // beginning at 15 x 133 / 16 = 124. A column between two cells may thus go
                // uncompared, but no cell reaches past the edge.
                const QRect cell(cx * preview.width() / Cells, cy * preview.height() / Cells,
                                 preview.width() / Cells, preview.height() / Cells);
                // The same cell on the page, widened by one pixel to make up for rounding down.
                // With fx = 5.41 the cell at 8 with width 8 begins at 43 and is 44 wide.
                const QRect onPage(int(cell.x() * fx), int(cell.y() * fy), int(cell.width() * fx) + 1,
                                   int(cell.height() * fy) + 1);
                // The text's area is widened by 8 page pixels on each side, because the smooth
                // scaling mixes neighbouring pixels and the preview's own text may be a little
                // larger. Empty cells would lead to a division by zero below.
                if (onPage.intersects(textArea.adjusted(-8, -8, 8, 8)) || cell.isEmpty())
                    continue;
                ++compared;
                // Sums per picture and channel: index 0 is the page, 1 the preview, and the second
                // index runs over red, green and blue.
                long sum[2][3] = {};
                for (int y = cell.top(); y <= cell.bottom(); ++y)
                    for (int x = cell.left(); x <= cell.right(); ++x) {
                        const QRgb a = shown.pixel(x, y);
                        const QRgb b = preview.pixel(x, y);
                        sum[0][0] += qRed(a), sum[0][1] += qGreen(a), sum[0][2] += qBlue(a);
                        sum[1][0] += qRed(b), sum[1][1] += qGreen(b), sum[1][2] += qBlue(b);
                    }
                // The difference of the sums divided by the pixel count is the difference of the
                // means, in whole numbers. For 64 pixels a difference of 1950 gives 30 and passes,
                // one of 1984 gives 31 and marks the cell. One channel is enough, so the loop
                // stops at the first and lists a cell once.
                const long n = long(cell.width()) * cell.height();
                for (int c = 0; c < 3; ++c)
                    if (std::abs(sum[0][c] - sum[1][c]) / n > 30) {
                        differing << QStringLiteral("%1,%2").arg(cx).arg(cy);
                        break;
                    }
            }
        // More than 128 of the 256 cells must have been compared, or a large text area could leave
        // too little for the test to mean anything. Up to a twentieth may differ: 10 of 200.
        EXPECT_GT(compared, Cells * Cells / 2);
        EXPECT_LE(differing.size(), compared / 20) << "cells " << differing.join(u' ').toStdString();
    }
}

// Applies the templates one after another to the same page and checks each against its own file:
// font, position of the title, number of decorations. The title's words must survive every change.
// One undo at the end must bring back the template before the last, in the box and in the
// settings.
TEST_F(TitlePageEditorTest, EveryShippedStyleTemplateRestylesTheMainTextAndUndoBringsTheLastOneBack)
{
    context.TemplatesFolder = QStringLiteral(VTL_SHIPPED_DATA "/Templates");
    TPageDefaultFont chosen;
    // A style also changes the program's default font and reports it through this hook. It is set
    // before the editor is made from the context.
    context.DefaultFontChanged = [&chosen](const TPageDefaultFont &font) { chosen = font; };
    AppSettings().DefaultTemplate = NoTemplateName;
    TdlgTitlePageEditor editor(context);
    editor.Document().StartTitleFrame(QString(), QStringLiteral("Our Summer"));
    editor.DocumentToFrame();
    editor.show();
    ASSERT_GE(editor.cmbStyleTemplate->Items().size(), 7); // "None" and the shipped templates
    EXPECT_EQ(editor.cmbStyleTemplate->Items().value(0), NoTemplateName);
    TfrmTitlePageEditor_EditFrame &frame = editor.EditFrame();
    QString previous = NoTemplateName;
    for (int i = 1; i < editor.cmbStyleTemplate->Items().size(); ++i) {
        const QString name = editor.cmbStyleTemplate->Items().value(i);
        SCOPED_TRACE(name.toStdString());
        // A page file is in INI form, so the expected values are read from the template itself.
        // The test then keeps working when a shipped template is changed. The defaults given here
        // apply where a template does not name a value.
        const TMemIniFile ini(QDir(context.TemplatesFolder).filePath(name + ".kvg"));
        const QString fontName = ini.ReadString("Default_Font", "DefaultFontName", {});
        const int top = ini.ReadInteger("Page_Style", "DefaultTextTop", 50);
        const int items = ini.ReadInteger("PageInfo", "Items", 0);

        editor.cmbStyleTemplate->SetText(editor.cmbStyleTemplate->Items().value(i));
        EXPECT_EQ(AppSettings().DefaultTemplate, name);
        EXPECT_EQ(chosen.Name, fontName);
        TVtlLabelControl *text = MainText(frame);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->Label().Caption, "Our Summer");
        EXPECT_EQ(text->Label().Font.family(), fontName);
        const QRect r = text->geometry();
        // The text must have been measured again in the new font: its box is at least as wide as
        // the words, and centred across the page to within a pixel of rounding.
        EXPECT_GE(r.width(), QFontMetrics(text->Label().Font).horizontalAdvance("Our Summer"));
        EXPECT_LE(std::abs(r.left() - (frame.width() - r.width()) / 2), 1);
        // A top of 50 means centred in height, and any other number is a percentage of the page's
        // height at which the text begins. On a page 576 high, 20 gives 576 x 20 / 100 = 115.
        if (top == 50) {
            EXPECT_LE(std::abs(r.top() - (frame.height() - r.height()) / 2), 1);
        } else {
            EXPECT_EQ(r.top(), frame.height() * top / 100);
        }
        int templateObjects = 0;
        // Each comparison adds 0 or 1. The count must equal this template's own item count, which
        // also proves that the decorations of the template before it were taken off.
        for (TPageObjectControl *o : frame.CollectPageObjects(false))
            templateObjects += o->Tag == TemplateObjectTag;
        EXPECT_EQ(templateObjects, items);
        EXPECT_EQ(frame.Undo().GetUndoCaption(), "Undo Change Style");
        previous = name;
    }
    // Undo puts the template before the last one back, by name.
    const QString beforeLast =
        editor.cmbStyleTemplate->Items().value(editor.cmbStyleTemplate->Items().size() - 2);
    // Each choice was one undo step, so a single undo leads to the last but one entry of the list,
    // by name and not only by look.
    frame.tbiUndoClick();
    EXPECT_EQ(editor.cmbStyleTemplate->Text(), beforeLast);
    EXPECT_EQ(AppSettings().DefaultTemplate, beforeLast);

    // The style box draws each template over its preview picture.
    TComboDropList &styles = *editor.cmbStyleTemplate;
    styles.DropDown(false);
    ASSERT_TRUE(WaitFor([&] { return styles.PopupForm() && styles.PopupForm()->isVisible(); }));
    const QImage box = styles.ListBox()->viewport()->grab().toImage();
    styles.CloseUp();
    KeepGrab(box, "StyleBox.png");
    ASSERT_FALSE(box.isNull());
    EXPECT_GE(box.height(), 2 * 130);
    // Looks at every third pixel both ways and counts those that are strongly coloured and not too
    // dark. Black names on white have no saturation and do not count, so only drawn preview
    // pictures can bring the number above 100.
    int coloured = 0; // the previews' colours, not only text on white
    for (int y = 0; y < box.height(); y += 3)
        for (int x = 0; x < box.width(); x += 3) {
            const QColor c(box.pixel(x, y));
            coloured += c.saturation() > 80 && c.value() > 60;
        }
    EXPECT_GT(coloured, 100);
}

// The style box drops its list down 170 pixels wide, aligned to the box's right edge, with 130-pixel
// items, as many rows as the desktop's height allows; an item shows the template's name above its
// preview picture in a grey frame.
TEST_F(TitlePageEditorTest, TheStyleBoxDropsDownRightAlignedWithItsTemplatesPreviews)
{
    context.TemplatesFolder = QStringLiteral(VTL_SHIPPED_DATA "/Templates");
    AppSettings().DefaultTemplate = NoTemplateName;
    TdlgTitlePageEditor editor(context);
    editor.Document().StartTitleFrame(QString(), QStringLiteral("Our Summer"));
    editor.DocumentToFrame();
    // Inside the desktop, so that nothing moves the list to keep it on the screen.
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    // Small enough for the screen and a little off its corner. A list that had to be moved to stay
    // visible would not be aligned to the box, and the check below would fail for the wrong
    // reason.
    editor.setGeometry(desktop.left() + 10, desktop.top() + 10, std::min(760, desktop.width() - 40),
                       std::min(560, desktop.height() - 40));
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor, ConditionWaitMs));
    TComboDropList &styles = *editor.cmbStyleTemplate;
    ASSERT_TRUE(styles.isVisible());
    ASSERT_LT(styles.width(), 170) << "the list is wider than the box";
    styles.DropDown(false);
    ASSERT_TRUE(WaitFor([&] { return styles.PopupForm() && styles.PopupForm()->isVisible(); }));
    // Closes the list on every way out, since the ASSERTs below can leave the test while the popup
    // is open.
    const auto close = qScopeGuard([&] { styles.CloseUp(); });
    const QRect popup = styles.PopupForm()->frameGeometry();
    const QRect edit(styles.mapToGlobal(QPoint(0, 0)), styles.size());
    EXPECT_EQ(popup.width(), 170);
    EXPECT_NEAR(popup.right(), edit.right(), 2) << "aligned to the box's right edge";
    TInplaceListBox &list = *styles.ListBox();
    ASSERT_GE(list.count(), 7);
    EXPECT_EQ(list.visualItemRect(list.item(1)).height(), 130);
    // Whole rows that fit the list's view: four, or 520 pixels, on a desktop lower than 1000,
    // otherwise five, or 650 pixels.
    EXPECT_EQ(list.viewport()->height() / 130, desktop.height() < 1000 ? 4 : 5)
        << "rows on a desktop " << desktop.height() << " high";

    // The second item (the first template): its name at the top, in bold; its preview below it.
    const QImage shot = list.viewport()->grab().toImage();
    const QRect item = list.visualItemRect(list.item(1));
    const QString name = list.item(1)->text();
    const QImage preview(QDir(context.TemplatesFolder).filePath(name + QStringLiteral("_Preview.jpg")));
    ASSERT_FALSE(preview.isNull());
    QFont bold = styles.font();
    bold.setBold(true);
    const int textHeight = QFontMetrics(bold).height();
    const QPoint at(item.left() + (item.width() - preview.width()) / 2, item.top() + 4 + textHeight + 4);
    int alike = 0;
    for (int y = 2; y < preview.height() - 2; y += 7)
        for (int x = 2; x < preview.width() - 2; x += 7)
            alike += IsNear(shot.pixel(at + QPoint(x, y)), QColor(preview.pixel(x, y)));
    // The number of points the loops visit, rounded up: for a side of 133 pixels (133 - 4 + 6) / 7
    // = 19, at 2, 9 and so on to 128. Four fifths of them have to match, which leaves room for
    // small differences in drawing.
    const int probes = ((preview.height() - 4 + 6) / 7) * ((preview.width() - 4 + 6) / 7);
    EXPECT_GT(alike, probes * 8 / 10) << "the preview stands below the name";
    // The pixel diagonally outside the picture's top left corner belongs to the frame, so this
    // check fails both for another colour and for a preview that is one pixel off.
    EXPECT_EQ(QColor(shot.pixel(at - QPoint(1, 1))), QColor(Qt::gray)) << "framed in grey";
    int dark = 0;
    // Counts the dark pixels of the line above the preview; a name that is drawn there leaves more
    // than 20.
    for (int y = item.top() + 4; y < item.top() + 4 + textHeight; ++y)
        for (int x = item.left(); x <= item.right(); ++x)
            dark += QColor(shot.pixel(x, y)).value() < 100;
    EXPECT_GT(dark, 20) << "the name above it";
}

// After the object selection changes, keys typed in the style box leave its list closed until the box
// is entered or dropped down again.
TEST_F(TitlePageEditorTest, TheStyleBoxTakesKeysOnlyAfterItWasEnteredOrDroppedSinceTheSelectionChanged)
{
    context.TemplatesFolder = QStringLiteral(VTL_SHIPPED_DATA "/Templates");
    AppSettings().DefaultTemplate = NoTemplateName;
    TdlgTitlePageEditor editor(context);
    editor.Document().StartTitleFrame(QString(), QStringLiteral("Our Summer"));
    editor.DocumentToFrame();
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor, ConditionWaitMs));
    TComboDropList &styles = *editor.cmbStyleTemplate;
    TfrmTitlePageEditor_EditFrame &frame = editor.EditFrame();
    TVtlLabelControl *text = MainText(frame);
    ASSERT_NE(text, nullptr);
    // Types one letter and tells whether that opened the list. It closes the list again each time,
    // so every call starts from the closed box and the answers do not influence each other.
    const auto typeOpens = [&] {
        QTest::keyClick(&styles, Qt::Key_N);
        const bool opened = styles.Dropped();
        styles.CloseUp();
        return opened;
    };
    editor.activateWindow();
    styles.setFocus();
    // The focus is waited for because it arrives through the window system. Typing before that
    // would not test a box the user has entered.
    ASSERT_TRUE(WaitFor([&] { return styles.hasFocus(); }));
    EXPECT_TRUE(typeOpens()) << "entered";
    // Selecting an object takes the keys away from the box although it still has the focus.
    // Deselecting with a null control further down counts as a change of selection too.
    frame.FormDesigner1().SetControl(text);
    EXPECT_FALSE(typeOpens()) << "the selection changed since";
    // Dropping the list down and closing it again is enough to give the keys back to the box; no
    // new focus is needed.
    styles.DropDown(false);
    styles.CloseUp();
    EXPECT_TRUE(typeOpens()) << "dropped down since";
    frame.FormDesigner1().SetControl(nullptr);
    EXPECT_FALSE(typeOpens());
}

// The focus that comes back to the style box when a dialog of the editor closes is not the user
// entering it: Delete then removes the text just added instead of opening the style list.
TEST_F(TitlePageEditorTest, AfterADialogClosesKeysGoToThePageNotToTheStyleBox)
{
    context.TemplatesFolder = QStringLiteral(VTL_SHIPPED_DATA "/Templates");
    AppSettings().DefaultTemplate = NoTemplateName;
    TdlgTitlePageEditor editor(context);
    editor.Document().StartTitleFrame(QString(), QString());
    editor.DocumentToFrame();
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor, ConditionWaitMs));
    TComboDropList &styles = *editor.cmbStyleTemplate;
    TfrmTitlePageEditor_EditFrame &frame = editor.EditFrame();
    // The reason matters: this is the focus a user's click gives. When a dialog closes, Qt gives
    // the focus back with the window's activation, and the editor has to tell the two apart.
    styles.setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(WaitFor([&] { return styles.hasFocus(); }));

    OnModal<TdlgInsertText>([](TdlgInsertText &dialog) { dialog.accept(); });
    editor.tbiAddText->trigger();
    ASSERT_EQ(Labels(frame).size(), 1u);
    // The window manager gives the editor its activation back.
    editor.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &editor && styles.hasFocus(); }))
        << "the focus comes back to the style box";
    // Sent to the box because it has the focus, as a real key would be. The new text is selected,
    // so the key has to reach the page and remove it in a step of its own.
    QTest::keyClick(&styles, Qt::Key_Delete);
    EXPECT_FALSE(styles.Dropped());
    styles.CloseUp();
    EXPECT_TRUE(Labels(frame).empty()) << "Delete removes the selected text";
    EXPECT_EQ(frame.Undo().UndoDescription(), "Remove Objects");
}

// Moving through the open style list with the keys applies nothing: the template chosen with Enter is
// applied once, and undo brings back the style from before the list was opened.
TEST_F(TitlePageEditorTest, BrowsingTheStyleListWithKeysAppliesOnlyTheChosenTemplate)
{
    // Two plain templates that can be told apart by colour. Together with "None" they make a list
    // whose order is known, which the key presses below count on.
    for (const auto &[name, colour] : {std::pair{"Blue", clNavy}, std::pair{"Green", clGreen}}) {
        TTitlePageDocument style(context, NoQuestionHost(), {720, 576});
        style.Surface().Style.BackgroundColor1 = style.Surface().Style.BackgroundColor2 = colour;
        style.SavePage(QDir(context.TemplatesFolder).filePath(QString::fromLatin1(name) + ".kvg"));
    }
    AppSettings().DefaultTemplate = "Green";
    TdlgTitlePageEditor editor(context);
    editor.Document().StartTitleFrame(QString(), QStringLiteral("Our Summer"));
    editor.DocumentToFrame();
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor, ConditionWaitMs));
    TComboDropList &styles = *editor.cmbStyleTemplate;
    TfrmTitlePageEditor_EditFrame &frame = editor.EditFrame();
    ASSERT_EQ(styles.Items(), QStringList({NoTemplateName, "Blue", "Green"}));
    ASSERT_EQ(styles.Text(), "Green");
    ASSERT_FALSE(frame.Undo().CanUndo());

    styles.setFocus(Qt::MouseFocusReason);
    // Alt+Down opens the list from the keyboard. The list starts at "Green", the template the page
    // was opened with.
    QTest::keyClick(&styles, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(styles.Dropped());
    // Home goes to "None" and Down to "Blue". Neither may reach the settings or leave an undo
    // step, since the user is still choosing; the keys go to the list because it is what is open.
    for (const Qt::Key key : {Qt::Key_Home, Qt::Key_Down}) {
        QTest::keyClick(styles.ListBox(), key);
        EXPECT_EQ(AppSettings().DefaultTemplate, "Green") << key;
        EXPECT_FALSE(frame.Undo().CanUndo()) << key;
    }
    QTest::keyClick(styles.ListBox(), Qt::Key_Return);
    EXPECT_FALSE(styles.Dropped());
    EXPECT_EQ(styles.Text(), "Blue");
    EXPECT_EQ(AppSettings().DefaultTemplate, "Blue");
    EXPECT_EQ(frame.BackgroundColor1, clNavy);

    // One undo must lead from "Blue" straight to "Green". Stopping at "None" would mean that an
    // entry passed on the way had been applied.
    frame.tbiUndoClick();
    EXPECT_EQ(styles.Text(), "Green");
    EXPECT_EQ(AppSettings().DefaultTemplate, "Green");
    EXPECT_EQ(frame.BackgroundColor1, clGreen);
}

// A picture taller than the page is cut to the page when it is added: its handles frame it where it
// ends up, not where it was first placed.
TEST_F(TitlePageEditorTest, TheHandlesOfAPictureCutToThePageFrameItsNewBounds)
{
    TdlgTitlePageEditor editor(context);
    TfrmTitlePageEditor_EditFrame &frame = editor.EditFrame();
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor, ConditionWaitMs));
    const QString file = path("tall.png");
    // Half as high again as the page: 864 pixels for a page 576 high. Adding it must change its
    // bounds after the first placement, and that is when handles could be left behind.
    ASSERT_TRUE(FilledImage(200, frame.height() * 3 / 2, qRgb(0, 128, 0)).save(file));
    TImageObjectOptions options;
    options.FileName = file;
    TPageObjectControl *picture = frame.CreateImageObject(options);
    ASSERT_NE(picture, nullptr);
    // Lets pending layout and paint events run, so the handles are looked at in their final place.
    QCoreApplication::processEvents();
    const QRect bounds = picture->geometry();
    ASSERT_GE(bounds.top(), 0);
    ASSERT_LE(bounds.bottom(), frame.height()) << "cut to the page";
    ASSERT_EQ(frame.FormDesigner1().Control(), picture);
    // The two side handles stand at half the object's height and so give away an old height: for
    // the uncut 864 pixels they would be near 432, for 576 near 288. A handle's own height is
    // allowed as difference.
    for (const TGrabPosition position : {TGrabPosition::gpLeftMiddle, TGrabPosition::gpRightMiddle}) {
        auto *handle =
            frame.findChild<QWidget *>(QStringLiteral("GrabHandle%1").arg(GrabPositionNumber(position)));
        ASSERT_TRUE(handle && handle->isVisible());
        // Brings the handle's centre into the frame's coordinates, the ones in which the picture's
        // bounds are given.
        const QPoint centre = handle->mapTo(&frame, handle->rect().center());
        EXPECT_LE(std::abs(centre.y() - bounds.center().y()), handle->height()) << int(position);
    }
}

// Follows one rotation through all its stations: chosen in the dialog, held by the control, drawn
// in the editor, saved, read back and rendered. The half red, half blue picture makes the
// direction visible, as after the turn red has to be above and blue below.
TEST_F(TitlePageEditorTest, ATurnedPictureIsDrawnTurnedInTheEditorAndInThePage)
{
    const QString picture = path("half.png");
    ASSERT_TRUE(HalfRedHalfBlue(160, 80).save(picture));
    TdlgTitlePageEditor editor(context);
    editor.Document().Surface().Style.BackgroundColor1 = editor.Document().Surface().Style.BackgroundColor2 =
        clWhite;
    editor.DocumentToFrame();
    editor.show();
    TImageObjectOptions options;
    options.FileName = picture;
    options.UseBounds = true;
    options.Bounds = TRect{100, 100, 260, 180};
    options.KeepAspect = false;
    TVtlImageControl *image = editor.EditFrame().CreateImageObject(options);
    ASSERT_NE(image, nullptr);
    // Turned by a quarter in the image dialog.
    OnModal<TdlgInsertImage>([](TdlgInsertImage &dialog) {
        dialog.spnRotation->setValue(90);
        dialog.accept();
    });
    editor.EditProperties();
    EXPECT_EQ(image->Image().Rotation, 90);
    // The control holds the picture already turned, with its sides exchanged: 160 x 80 has become
    // 80 x 160. Rotation is the angle that was applied to it.
    EXPECT_EQ(image->Image().Picture.size(), QSize(80, 160));
    // Given bounds of the turned shape, from (100, 100) to (180, 260), so the points to look at
    // are known. The middle of the height is 180, which puts 130 in the upper half and 230 in the
    // lower.
    image->SetBounds(TRect{100, 100, 180, 260});
    QTest::qWait(20);
    const QImage shot = editor.EditFrame().grab().toImage();
    KeepGrab(shot, "TurnedPictureEditor.png");
    EXPECT_TRUE(IsNear(shot.pixel(140, 130), Qt::red)) << QColor(shot.pixel(140, 130)).name().toStdString();
    EXPECT_TRUE(IsNear(shot.pixel(140, 230), Qt::blue)) << QColor(shot.pixel(140, 230)).name().toStdString();

    // Saved and rendered as a page, the picture stays turned.
    const QString page = path("turned.kvg");
    editor.SavePage(page);
    // The surface has the frame's size and is rendered at that size too, so the same two points
    // can be used on the page as in the editor.
    TPageSurface read(editor.EditFrame().width(), editor.EditFrame().height());
    ASSERT_TRUE(LoadPageFile(read, page, {}, NoQuestionHost()).Ok());
    TPageRenderer renderer(read);
    TPageRenderOptions o;
    o.Width = read.Width;
    o.Height = read.Height;
    const QImage out = renderer.RenderToBitmap(o);
    EXPECT_TRUE(IsNear(out.pixel(140, 130), Qt::red));
    EXPECT_TRUE(IsNear(out.pixel(140, 230), Qt::blue));
}

// Counts red pixels along the lines where the outline should run, first with the option off, then
// on. The white page contributes no red of its own.
TEST_F(TitlePageEditorTest, TheTVSafeOutlineShowsWhenTheOptionIsOn)
{
    TdlgTitlePageEditor editor(context);
    editor.Document().Surface().Style.BackgroundColor1 = editor.Document().Surface().Style.BackgroundColor2 =
        clWhite;
    editor.DocumentToFrame();
    editor.show();
    TfrmTitlePageEditor_EditFrame &frame = editor.EditFrame();
    const int w = frame.width(), h = frame.height();
    // The margins for 10 percent, rounded to whole pixels: on a page of 720 x 576, 72 across and
    // 58 down, from 57.6.
    const int x = static_cast<int>(std::lround(w * 0.1)), y = static_cast<int>(std::lround(h * 0.1));
    // Goes along all four sides. It starts and ends two pixels inside the corners, so no pixel
    // where two sides meet is counted twice.
    auto redOnTheOutline = [&] {
        const QImage shot = frame.grab().toImage();
        int red = 0;
        for (int i = x + 2; i < w - x - 2; ++i)
            red += IsNear(shot.pixel(i, y), Qt::red, 60) + IsNear(shot.pixel(i, h - y), Qt::red, 60);
        for (int j = y + 2; j < h - y - 2; ++j)
            red += IsNear(shot.pixel(x, j), Qt::red, 60) + IsNear(shot.pixel(w - x, j), Qt::red, 60);
        return red;
    };
    // Keeps the settings as they were before the test changes the safe area, so the option does
    // not stay on for later tests.
    const TSettingsScope settings;
    AppSettings().TVSafeAreaSettings.Enabled = false;
    EXPECT_EQ(redOnTheOutline(), 0);
    AppSettings().TVSafeAreaSettings = {true, 10.0f, 10.0f};
    frame.update();
    // On a 720 x 576 page the loops look at 2 x 572 + 2 x 456 = 2056 pixels. A dotted line with
    // one red pixel in three gives about 685 of them, well above the limit of (720 + 576) / 4 =
    // 324.
    const int red = redOnTheOutline();
    KeepGrab(frame.grab().toImage(), "TVSafeOutline.png");
    // Dotted: every third pixel or so of all four sides.
    EXPECT_GT(red, (w + h) / 4);
}

// A page in an older form of the file has to open without any message and give a text, a shape and
// a turned picture, in that order. The editor is rejected, so the old file is only read.
TEST_F(TitlePageEditorTest, AnOlderPageOpensInTheEditorWithItsObjects)
{
    const QString picture = path("clip.png");
    ASSERT_TRUE(HalfRedHalfBlue().save(picture));
    const QString page = path("old.kvg");
    writeAll(page, LegacyPageText(picture, QString()));
    TdlgTitlePageEditor editor(context);
    QString file = page;
    TRevealSettings reveal;
    std::vector<TPageObjectControl *> seen;
    QTimer::singleShot(0, [&] {
        // The controls are looked at after the modal call has returned. That is possible because
        // they belong to the frame of the editor, which lives to the end of the test.
        seen = editor.EditFrame().CollectPageObjects(false);
        editor.reject();
    });
    EXPECT_FALSE(editor.EditTitleFrame(file, QString(), nullptr, true, reveal, QString()));
    EXPECT_EQ(editor.windowTitle(), "Edit Title Frame");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NE(dynamic_cast<TVtlLabelControl *>(seen[0]), nullptr);
    EXPECT_NE(dynamic_cast<TQShapeObjectControl *>(seen[1]), nullptr);
    auto *image = dynamic_cast<TVtlImageControl *>(seen[2]);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Image().Picture.size(), QSize(40, 80)); // turned
    EXPECT_EQ(editor.EditFrame().BackgroundColor1, clNavy);
}

// With a transparent transition only the objects that come with the reveal may move; what is
// already on the page stays still. A blue block that stays and a red one that slides in lie in
// different rows and columns, so each can be watched by itself.
TEST_F(TitlePageEditorTest, ATransparentRevealMovesOnlyThePagesObjects)
{
    TdlgTitlePageEditor editor(context);
    TPageSurface &s = editor.Document().Surface();
    s.Style.BackgroundColor1 = s.Style.BackgroundColor2 = clWhite;
    // A blue block shown throughout at the top left, a red block that comes with the reveal at the
    // bottom right.
    TQShape always;
    always.SetShape(jstRectangle);
    always.SetPen(TQShapePen{clBlue, 1, Qt::SolidLine});
    always.SetBrush(TQShapeBrush{clBlue, Qt::SolidPattern});
    s.Add(std::move(always)).SetBounds(QRect(0, 0, 300, 250));
    TQShape comes;
    comes.SetShape(jstRectangle);
    comes.SetPen(TQShapePen{clRed, 1, Qt::SolidLine});
    comes.SetBrush(TQShapeBrush{clRed, Qt::SolidPattern});
    // On a page of 720 x 576 this covers x from 420 and y from 326 to the edges. Row 450 thus
    // crosses the red block and no blue, as the blue one ends at 250.
    s.Add(std::move(comes)).SetBounds(QRect(s.Width - 300, s.Height - 250, 300, 250));
    s.Objects.back()->SetRevealEffectMode(TRevealMode::EndOnly);
    editor.DocumentToFrame();
    TRevealSettings reveal;
    reveal.PercentStationary = 0;
    TdlgRevealEffect dialog(editor.EditFrame(), reveal, 2.0);
    dialog.show();
    // "Slide in from Left" over the start picture (engine type 250).
    const int item = dialog.cmbTransition->findText(QString::number(iettSlideInFromLeft_Transparent - 1));
    ASSERT_GE(item, 0);
    // Choosing a transparent transition switches off the list of objects shown at the end, which
    // the next check looks at.
    dialog.cmbTransition->setCurrentIndex(item);
    EXPECT_FALSE(dialog.cbxObjectsAtEnd->isEnabled());
    // Each object is listed with its picture: the red block in red.
    const QImage listed = dialog.cbxObjectsAtStart->item(1)->icon().pixmap(32, 32).toImage();
    ASSERT_FALSE(listed.isNull());
    EXPECT_TRUE(IsNear(listed.pixel(16, 16), Qt::red));
    dialog.PreviewTick();
    // A 1 x 1 picture stands for "none" in this global. It is larger once the preview step has
    // prepared the transparency, and it is set back to 1 x 1 at the end for whoever draws next.
    ASSERT_GT(WorkBitmap().width(), 1); // the transparency picture
    // The page lies fitted in the view; the red block comes in along the bottom as the preview runs.
    QImage frame;
    double q = 1;
    int ox = 0, oy = 0;
    int red = 0;
    // Grabs the running preview again and again until red shows in the row of the red block. The
    // variables live outside the lambda, so the last grabbed frame and its scale can be used for
    // the blue check afterwards.
    EXPECT_TRUE(RunUntil([&] {
        frame = dialog.ieMotionPreview->grab().toImage();
        const int w = frame.width(), h = frame.height();
        // The scale and offsets with which a 720 x 576 page is fitted into the view. In a view of
        // 360 x 288 q is 0.5 with no offset, and page row 450 is row 225 of the grab.
        q = std::min(w / 720.0, h / 576.0);
        ox = static_cast<int>((w - 720 * q) / 2);
        oy = static_cast<int>((h - 576 * q) / 2);
        red = 0;
        for (int x = 0; x < w; ++x)
            red += IsNear(frame.pixel(x, oy + int(450 * q)), Qt::red, 80);
        return red > 0;
    })) << "no revealed object on its way";
    KeepGrab(frame, "RevealPreviewTransparent.png");
    KeepGrab(dialog.grab().toImage(), "RevealDialog.png");
    // The blue block stays where it is, the page's white around it: no moving copy of the whole page
    // slides over it.
    int blue = 0;
    // Looks at a patch well inside the blue block, page columns 100 to 200 and rows 100 to 150,
    // and wants nine tenths of it blue. At q = 0.5 that is 1125 of 1250 pixels.
    for (int y = oy + int(100 * q); y < oy + int(150 * q); ++y)
        for (int x = ox + int(100 * q); x < ox + int(200 * q); ++x)
            blue += IsNear(frame.pixel(x, y), Qt::blue, 80);
    EXPECT_GT(blue, int(50 * q * 100 * q) * 9 / 10) << "the still object was covered";
    dialog.reject();
    WorkBitmap() = QImage(1, 1, QImage::Format_RGB32);
}

// A reveal is drawn in the plain look in the video: its preview too, whatever look the window's last
// transition left behind.
TEST_F(TitlePageEditorTest, TheRevealPreviewDrawsInThePlainLookOfTheVideo)
{
    TdlgTitlePageEditor editor(context);
    editor.Document().AddText("Holiday", false).SetRevealEffectMode(TRevealMode::EndOnly);
    editor.DocumentToFrame();
    // Puts another look into the drawing globals, as a transition played earlier would have left
    // it. The preview step has to overwrite both the alternative flag and the word.
    TTransitionLook left;
    left.Alternative = true;
    left.Word.Word = QStringLiteral("Bye");
    ApplyTransitionLook(left);
    TRevealSettings reveal;
    reveal.PercentStationary = 0;
    TdlgRevealEffect dialog(editor.EditFrame(), reveal, 2.0);
    dialog.show();
    // The list holds numbers one lower than the engine's types, hence the 1 taken off.
    const int item = dialog.cmbTransition->findText(QString::number(iettLeftRight2 - 1));
    ASSERT_GE(item, 0);
    dialog.cmbTransition->setCurrentIndex(item);
    dialog.PreviewTick();
    EXPECT_FALSE(AlternativeTransitions);
    EXPECT_TRUE(WordTransitionParams.Word.isEmpty());
    dialog.reject();
    // The look is global state, so the plain one is applied again before the next test draws.
    ApplyTransitionLook(TTransitionLook());
}

// The developer menu's "Background for Alternate" items choose the alternate layout a template is
// authored for: its free bands show hatched on the page, the menu shows the choice, and an alternate
// save writes it (without one the save refuses).
TEST_F(TitlePageEditorTest, BackgroundForAlternateChoosesTheTemplatesLayout)
{
    TdlgTitlePageEditor editor(context);
    TPageSurface &s = editor.Document().Surface();
    s.Style.BackgroundColor1 = s.Style.BackgroundColor2 = clWhite;
    editor.DocumentToFrame();
    editor.show();
    // The Ctrl click makes the "Develop" button available, and the button's click opens its menu.
    // The menu is closed at once: the test needs only its actions, which can be triggered without
    // it showing.
    QTest::mouseClick(editor.pnlBottom, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
    editor.btnDevelop->click();
    editor.popDebug->close();
    TfrmTitlePageEditor_EditFrame &frame = editor.EditFrame();
    // Hatched columns: left band, middle, right band.
    const auto hatched = [&] {
        // Probes one column in each of the three bands, 60 pixels from either edge and in the
        // middle, and counts pixels near the hatching's dark grey. More than a tenth of the height
        // counts as hatched, 57 pixels on a page 576 high; on a white page an unhatched column has
        // none.
        const QImage shot = frame.grab().toImage().convertToFormat(QImage::Format_RGB32);
        std::array<bool, 3> bands{};
        const int xs[] = {60, shot.width() / 2, shot.width() - 60};
        for (int i = 0; i < 3; ++i) {
            int dark = 0;
            for (int y = 0; y < shot.height(); ++y)
                dark += IsNear(shot.pixel(xs[i], y), QColor(0x40, 0x40, 0x40), 30);
            bands[i] = dark > shot.height() / 10;
        }
        return bands;
    };
    // What is hatched is the part left free, so each layout marks the other side: Right hatches
    // the left band, Left the right band, Middle both sides. None hatches nothing.
    const struct
    {
        const char *Item;
        TAlternateLayout Layout;
        std::array<bool, 3> Hatched;
    } cases[] = {{"pitAlternateBackground0", TAlternateLayout::Right, {true, false, false}},
                 {"pitAlternateBackground1", TAlternateLayout::Middle, {true, false, true}},
                 {"pitAlternateBackground2", TAlternateLayout::Left, {false, false, true}},
                 {"pitAlternateBackground3", TAlternateLayout::None, {false, false, false}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Item);
        auto *item = editor.popDebug->findChild<QAction *>(QString::fromLatin1(c.Item));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->text().startsWith("Background for Alternate: "));
        item->trigger();
        EXPECT_EQ(frame.AlternateLayout, c.Layout);
        EXPECT_EQ(hatched(), c.Hatched);
        // The check marks are brought up to date when the menu is about to show. The signal is
        // sent by hand, so the state can be read without popping the menu up.
        emit editor.popDebug->aboutToShow();
        EXPECT_TRUE(item->isChecked());
        // The layout was changed on the frame. Saving reads the document's surface, which has to
        // take the change over first.
        editor.FrameToDocument();
        const QString file = path(QStringLiteral("%1.kvg").arg(c.Item));
        // An alternate save needs a layout to write, so None has to end in an EError. There is
        // then no file to read, and the loop goes on.
        if (c.Layout == TAlternateLayout::None) {
            EXPECT_THROW(SavePageFile(editor.Document().Surface(), file, true), EError);
            continue;
        }
        SavePageFile(editor.Document().Surface(), file, true);
        TMemIniFile ini(file);
        // The layout is stored as the number of its enumerator, so changing the order of the
        // enumerators would change the meaning of stored templates. The default of -1 tells a key
        // that was not written from a layout with the number 0.
        EXPECT_EQ(ini.ReadInteger("Page_Style", "AlternateLayout", -1), static_cast<int>(c.Layout));
    }

    // The player shows a page with a template's layout without the bands.
    frame.SetAlternateLayout(TAlternateLayout::Middle);
    // The role is global to the program. The guard below sets it back to authoring on every way
    // out, or later tests would run as the player.
    SelectProgramRole(TProgramRole::Player);
    const auto authoring = qScopeGuard([] { SelectProgramRole(TProgramRole::Authoring); });
    frame.update();
    EXPECT_EQ(hatched(), (std::array<bool, 3>{false, false, false}));
}

// The dialog opens on the frame's own transition and hands the same one back: the first transparent
// transition stays transparent, and 0 reads as the default reveal transition (5) as an unset one does.
TEST_F(TitlePageEditorTest, RevealDialogKeepsTheFramesTransition)
{
    TdlgTitlePageEditor editor(context);
    editor.Document().StartTitleFrame(QString(), "Reveal me");
    editor.DocumentToFrame();
    const struct
    {
        int Stored;
        int Shown;
        // The rows 248 and 249 stand on either side of the limit: the first is still an ordinary
        // transition, the second already transparent. Stored values of 0 and -1 both show as 5,
        // the default.
        bool Transparent;
    } cases[] = {{249, 249, true}, {258, 258, true}, {248, 248, false}, {0, 5, false}, {-1, 5, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Stored);
        TRevealSettings reveal;
        // The setting is a 16-bit number, so the -1 of the last row survives the conversion as an
        // unset transition.
        reveal.Transition = static_cast<std::int16_t>(c.Stored);
        TdlgRevealEffect dialog(editor.EditFrame(), reveal, 5.0);
        EXPECT_EQ(dialog.cmbTransition->currentText(), QString::number(c.Shown));
        // A transparent transition has no choice of objects for the end picture. The list, both of
        // its links and its heading go grey together, while the links of the start list stay
        // usable.
        EXPECT_EQ(dialog.cbxObjectsAtEnd->isEnabled(), !c.Transparent);
        for (const char *link : {"btnEndSelectAll", "btnEndDeselectAll"})
            EXPECT_EQ(dialog.findChild<QPushButton *>(link)->isEnabled(), !c.Transparent) << link;
        const auto *heading = dialog.findChild<QLabel *>("lblShowAtEnd");
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->isEnabled(), !c.Transparent);
        EXPECT_TRUE(dialog.findChild<QPushButton *>("btnStartSelectAll")->isEnabled());
        EXPECT_EQ(dialog.Settings().Transition, c.Shown);
    }
    // Transparent rows may have left a picture in this global; 1 x 1 is the empty state the other
    // tests start from.
    WorkBitmap() = QImage(1, 1, QImage::Format_RGB32);
}

// The rightmost column of area in which a pixel is dark (text), or -1.
int RightmostInk(const QImage &image, const QRect &area)
{
    // Goes from the right edge to the left and returns at the first dark pixel, so it ends early
    // on most text. The limits are cut to the picture, so an area that reaches past it is allowed.
    for (int x = std::min(area.right(), image.width() - 1); x >= std::max(0, area.left()); --x)
        for (int y = std::max(0, area.top()); y <= std::min(area.bottom(), image.height() - 1); ++y)
            if (qGray(image.pixel(x, y)) < 100)
                return x;
    return -1;
}

// The reveal transitions show by their names, in the closed box and in its list, not as the numbers
// the items hold: the text reaches as far right as the name's width, which a number never does.
TEST_F(TitlePageEditorTest, RevealTransitionListShowsTheTransitionsNames)
{
    TdlgTitlePageEditor editor(context);
    editor.Document().StartTitleFrame(QString(), "Reveal me");
    editor.DocumentToFrame();
    TRevealSettings reveal;
    reveal.Transition = 0;
    TdlgRevealEffect dialog(editor.EditFrame(), reveal, 5.0);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, ConditionWaitMs));
    QComboBox &box = *dialog.cmbTransition;
    const QFontMetrics metrics(box.font());
    const QString name = GetTransitionName(box.currentText().toInt());
    // Makes sure the test can tell the two apart. Only when the name is more than three times as
    // wide as the number does ink far to the right prove that the name is drawn.
    ASSERT_GT(metrics.horizontalAdvance(name), 3 * metrics.horizontalAdvance(box.currentText()));
    const QImage closed = box.grab().toImage();
    KeepGrab(closed, "RevealTransitionBox.png");
    // The area leaves out 30 pixels at the right for the box's arrow and 4 above and below for its
    // border, both of which are dark as well. Any ink that remains is text.
    EXPECT_GE(RightmostInk(closed, QRect(0, 4, box.width() - 30, box.height() - 8)),
              metrics.horizontalAdvance(name))
        << name.toStdString();

    box.showPopup();
    QAbstractItemView *list = box.view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window(), ConditionWaitMs));
    const QImage rows = list->viewport()->grab().toImage();
    KeepGrab(list->window()->grab().toImage(), "RevealTransitionList.png");
    int named = 0;
    for (int row = 0; row < box.count(); ++row) {
        const QString text = box.itemText(row);
        const QRect rect = list->visualRect(box.model()->index(row, 0));
        // Headers and the highlighted row (light letters) are left out.
        if (text.startsWith(u'>') || row == box.currentIndex() || !rect.intersects(rows.rect()) ||
            rect.bottom() >= rows.height())
            continue;
        SCOPED_TRACE(text.toStdString());
        const QString rowName = GetTransitionName(text.toInt());
        // A name less than twice as wide as its number proves too little and is passed over. The
        // count after the loop makes sure that at least three rows were really checked.
        if (metrics.horizontalAdvance(rowName) < 2 * metrics.horizontalAdvance(text))
            continue;
        // Two pixels are taken off above and below, so that ink of the neighbouring rows is not
        // counted.
        EXPECT_GE(RightmostInk(rows, rect.adjusted(0, 2, 0, -2)), metrics.horizontalAdvance(rowName))
            << rowName.toStdString();
        ++named;
    }
    EXPECT_GE(named, 3);
    box.hidePopup();
    dialog.reject();
}

// An object must be shown in at least one of the two pictures, and the links, like a double click
// on an item, keep to that. The modes are read from the page's controls, as the dialog changes
// them at once.
TEST_F(TitlePageEditorTest, RevealListsSelectAllDeselectAllAndDoubleClick)
{
    TdlgTitlePageEditor editor(context);
    editor.Document().StartTitleFrame(QString(), "One");
    editor.Document().AddText("Two", false).SetRevealEffectMode(TRevealMode::Both);
    editor.DocumentToFrame();
    const auto objects = editor.EditFrame().CollectPageObjects(false);
    TRevealSettings reveal;
    TdlgRevealEffect dialog(editor.EditFrame(), reveal, 5.0);
    auto button = [&dialog](const char *name) { return dialog.findChild<QPushButton *>(name); };
    ASSERT_NE(button("btnStartDeselectAll"), nullptr);
    // Both objects leave the start picture and so become EndOnly, whatever they were before.
    // Selecting all for the start afterwards keeps them at the end as well, which makes them Both.
    button("btnStartDeselectAll")->click();
    // Nothing may vanish from both pictures: unchecked at start means shown at the end.
    for (TPageObjectControl *o : objects)
        EXPECT_EQ(o->RevealEffectMode(), TRevealMode::EndOnly);
    button("btnStartSelectAll")->click();
    for (TPageObjectControl *o : objects)
        EXPECT_EQ(o->RevealEffectMode(), TRevealMode::Both);
    // The signal is sent by hand in place of a double click. It turns the item's check mark over:
    // the second object leaves the end picture and goes from Both to StartOnly.
    emit dialog.cbxObjectsAtEnd->itemDoubleClicked(dialog.cbxObjectsAtEnd->item(1));
    EXPECT_EQ(objects[1]->RevealEffectMode(), TRevealMode::StartOnly);
    dialog.reject();
}

// Draws the shape dialog preset with a yellow star, so that its look can be inspected when a
// folder for grabs is named. The check itself asks only for a picture.
TEST_F(TitlePageEditorTest, GrabOfTheShapeDialog)
{
    TQShape shape;
    shape.SetShape(jstStar5);
    shape.SetPen(TQShapePen{clBlack, 2, Qt::SolidLine});
    shape.SetBrush(TQShapeBrush{clYellow, Qt::SolidPattern});
    TdlgAddShape dialog("Edit Shape");
    dialog.Preset(shape);
    dialog.show();
    QTest::qWait(50);
    const QImage shot = dialog.grab().toImage();
    KeepGrab(shot, "ShapeDialog.png");
    ASSERT_FALSE(shot.isNull());
}

} // namespace

namespace {

// Pixels of image near colour.
int CountNear(const QImage &image, QColor colour, int tolerance = 60)
{
    // IsNear gives a bool, which adds 0 or 1. Every pixel is visited, so the result can be
    // compared with a width times a number of rows.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += IsNear(image.pixel(x, y), colour, tolerance);
    return n;
}

// The reveal dialog's pictures take the shape of the output format designed for, chosen from the menu
// of its "Preview" label, and show the project's background around the page; "Help" opens the reveal
// effects' help.
TEST_F(TitlePageEditorTest, RevealDialogPicturesTakeTheFormatsShapeAndTheProjectsBackground)
{
    // Takes the place of the program's launcher: addresses that would be opened are recorded in
    // Opened.
    RecordingLauncher launcher;
    // The format chosen in the menu below is written to the global settings; this scope brings the
    // old values back.
    const TSettingsScope settings;
    AppSettings().OptimizeOutputForFormat = TOutputFormat::DVD;
    TdlgTitlePageEditor editor(context);
    editor.Document().StartTitleFrame(QString(), "Reveal me");
    editor.DocumentToFrame();
    TRevealSettings reveal;
    TdlgRevealEffect dialog(editor.EditFrame(), reveal, 5.0);
    dialog.SetViewBackground(clRed);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, ConditionWaitMs));
    // The shape of the format's frame.
    const auto shapeOf = [](TOutputFormat format) {
        // The expected shape as width through height. The TV standard is asked for and not
        // assumed, since the frame's height depends on it; a frame of 720 x 576 gives 1.25.
        QSize frame;
        GetOutputFormatFrameSize(format, BurnDefaultsArePAL(), frame);
        return double(frame.width()) / frame.height();
    };
    // The views have whole pixel sizes and can only come near the exact shape, hence the tolerance
    // of 0.02 where this is compared.
    const auto aspect = [](const QWidget *view) { return double(view->width()) / view->height(); };
    EXPECT_NEAR(aspect(dialog.ieStartSelectImage), shapeOf(TOutputFormat::DVD), 0.02);
    EXPECT_NEAR(aspect(dialog.ieMotionPreview), shapeOf(TOutputFormat::DVD), 0.02);

    // A right click on "Preview" opens the format menu; "Widescreen DVD" makes the pictures wide.
    auto *label = dialog.findChild<QLabel *>("lblPreview");
    ASSERT_NE(label, nullptr);
    QMenu *menu = nullptr;
    // The menu may block until it closes, so its pointer is picked up by a timer queued before the
    // event. Hiding the menu lets the event return; its actions are still there and can be
    // triggered afterwards.
    QTimer::singleShot(0, [&menu] {
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (menu)
            menu->hide();
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(4, 4), label->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(label, &click);
    // Covers the case in which the event returns before the timer has fired. Without a menu the
    // test stops here and does not go on to use a null pointer.
    ASSERT_TRUE(QTest::qWaitFor([&menu] { return menu != nullptr; }, ConditionWaitMs))
        << "no menu on Preview";
    QAction *wide = nullptr;
    // The entry is looked for by the caption the program itself gives the format, so a change of
    // the wording does not break the test.
    for (QAction *item : menu->actions())
        if (item->text() == GetOutputFormatCaption(TOutputFormat::WidescreenDVD))
            wide = item;
    ASSERT_NE(wide, nullptr);
    wide->trigger();
    EXPECT_EQ(AppSettings().OptimizeOutputForFormat, TOutputFormat::WidescreenDVD);
    EXPECT_NEAR(aspect(dialog.ieEndSelectImage), shapeOf(TOutputFormat::WidescreenDVD), 0.02);
    EXPECT_NEAR(aspect(dialog.ieMotionPreview), shapeOf(TOutputFormat::WidescreenDVD), 0.02);
    EXPECT_GT(aspect(dialog.ieMotionPreview), 1.6);

    // Without a transition to play the preview shows the project's background alone.
    dialog.cmbTransition->setCurrentIndex(0);
    ASSERT_TRUE(dialog.cmbTransition->currentText().startsWith(u'>'));
    // The first entry is a heading, recognisable by its ">", and no transition. The preview then
    // has nothing to play, and more than eight tenths of the view must be the red background set
    // above.
    dialog.PreviewTick();
    const QImage preview = dialog.ieMotionPreview->grab().toImage();
    KeepGrab(preview, "RevealPreviewBackground.png");
    EXPECT_GT(CountNear(preview, Qt::red), preview.width() * preview.height() * 8 / 10);

    // The help pages are looked for in the program's folder, which is pointed at the shipped data
    // for this one click. The guard sets it back.
    TSessionFolders::SetProgramFolder(QStringLiteral(VTL_SHIPPED_DATA "/"));
    const auto programFolder = qScopeGuard([] { TSessionFolders::SetProgramFolder(QString()); });
    QTest::mouseClick(dialog.findChild<QPushButton *>("btnHelp"), Qt::LeftButton);
    ASSERT_EQ(launcher.Opened.size(), 1);
    EXPECT_TRUE(launcher.Opened.first().toString().endsWith("index19.htm#Reveal_Effects"))
        << launcher.Opened.first().toString().toStdString();
    dialog.reject();
}

// Compares the whole caption and returns the first match, or null. Like the other look-ups it has
// to be repeated whenever the page was read again.
TVtlLabelControl *LabelWithText(TfrmTitlePageEditor_EditFrame &frame, const QString &text)
{
    for (TVtlLabelControl *label : Labels(frame))
        if (label->Label().Caption == text)
            return label;
    return nullptr;
}

// One popup menu serves all objects and is adjusted to the selection each time it opens. The test
// goes through plain text without reveal, plain text with reveal, and a button, and looks at the
// visibility of the two entries.
TEST_F(TitlePageEditorTest, ThePagesMenuOffersTheButtonStyleForButtonsAndRevealModesWhenRevealIsOn)
{
    TdlgTitlePageEditor editor(context);
    editor.SetEditorMode(TPageEditorMode::DVDMenu);
    editor.Document().AddText("Holiday", false).SetRevealEffectMode(TRevealMode::EndOnly);
    editor.Document().AddText("Play", true).Label()->DVDButtonLinkIndex = 1;
    editor.Document().AddText("Exit", true).Label()->DVDButtonLinkIndex = LinkExit;
    editor.DocumentToFrame();
    TfrmTitlePageEditor_EditFrame &frame = editor.EditFrame();
    auto action = [&frame](const char *name) { return frame.findChild<QAction *>(name); };
    ASSERT_NE(action("tbiDVDMenuButtonStyle"), nullptr);
    ASSERT_NE(action("tbpRevealEffect"), nullptr);

    TVtlLabelControl *text = LabelWithText(frame, "Holiday");
    TVtlLabelControl *play = LabelWithText(frame, "Play");
    ASSERT_TRUE(text && play);
    TRevealSettings off;
    editor.SetRevealEffect(off);
    frame.FormDesigner1().SetControl(text);
    // Runs the menu's preparation without showing it. It has to be called again after every change
    // of selection or reveal state, as the entries are set only then.
    frame.popDesignerPopup();
    EXPECT_FALSE(action("tbiDVDMenuButtonStyle")->isVisible());
    EXPECT_FALSE(action("tbpRevealEffect")->isVisible());

    // Reveal on: the sub-menu shows the selected object's mode checked.
    editor.chkUseRevealEffect->setChecked(true);
    frame.popDesignerPopup();
    ASSERT_TRUE(action("tbpRevealEffect")->isVisible());
    QStringList checked;
    // Gathers all checked entries and not just the first, so two modes checked at once would show
    // as a failure.
    for (QAction *a : action("tbpRevealEffect")->menu()->actions())
        if (a->isChecked())
            checked << a->text();
    EXPECT_EQ(checked, QStringList{"Show at End"});

    // A button selected: its style dialog, and the chosen style goes to every button in one undo step.
    frame.FormDesigner1().SetControl(play);
    frame.popDesignerPopup();
    ASSERT_TRUE(action("tbiDVDMenuButtonStyle")->isVisible());
    OnModal<TdlgDVDMenuButtonStyle>([](TdlgDVDMenuButtonStyle &dialog) {
        dialog.cmbDvdButtonStyle->setCurrentIndex(27);
        dialog.accept();
    });
    action("tbiDVDMenuButtonStyle")->trigger();
    // The dialog was opened for Play, yet Exit must have the new shape too. The heading is passed
    // over because only buttons carry a marker style.
    for (TVtlLabelControl *label : Labels(frame)) {
        if (label->Label().LabelType() == pltDVDButton) {
            EXPECT_EQ(label->Label().ButtonStyle().Shape, 27) << label->Label().Caption.toStdString();
        }
    }
    // The page's own style has to follow, so that the page and its buttons agree. The undo caption
    // shows that all of it was recorded as a button style change.
    EXPECT_EQ(editor.Document().Surface().Style.ButtonStyle.Shape, 27);
    EXPECT_EQ(frame.Undo().GetUndoCaption(), "Undo Change Button Style");
}

// The text dialog's hidden "Laugh!!!" button shows while the text is "laugh" in any case, and plays the
// program's laugh from a work copy in the temporary folder.
// A text of several lines opens with rotation off, and its angle is not applied.
TEST_F(TitlePageEditorTest, TextDialogOpensATextOfSeveralLinesWithoutRotation)
{
    TdlgTitlePageEditor editor(context);
    editor.Document().AddText("Sunny", false);
    editor.DocumentToFrame();
    TVtlLabelControl *sunny = LabelWithText(editor.EditFrame(), "Sunny");
    ASSERT_NE(sunny, nullptr);
    // "//" is the line break in a raw caption. The angle is set afterwards, so the text has both
    // several lines and a rotation when the dialog opens.
    sunny->Label().SetCaptionRaw("Sunny//days");
    sunny->Label().SetTextAngle(30);
    TTextDialogRequest request;
    TdlgInsertText dialog(*sunny, editor.EditFrame(), request, &editor);
    EXPECT_FALSE(dialog.spnTextRotation->isEnabled());
    // Any change makes the dialog write its values to the text. Rotation is off for several lines,
    // so the 30 degrees are replaced by 0 along with it.
    dialog.chkBold->toggle();
    EXPECT_EQ(sunny->Label().TextAngle(), 0);
    dialog.reject();
}

// Looks at three pixels in the middle row of the preview. The highlight colour at both outer
// columns shows that the shape spans the whole box, and another colour in the centre shows that it
// is only an outline.
TEST_F(TitlePageEditorTest, TheButtonStylePreviewDrawsTheShapeOverTheWholeBoxUnfilled)
{
    TdlgDVDMenuButtonStyle style(
        TDVDMenuButtonStyle{.Shape = 27, .SelectColor = clYellow, .HighlightColor = clRed});
    auto *preview = style.findChild<QLabel *>("pnlPreview");
    ASSERT_NE(preview, nullptr);
    const QImage shown = preview->grab().toImage();
    const int middle = shown.height() / 2;
    EXPECT_EQ(QColor(shown.pixel(0, middle)), QColor(Qt::red));
    EXPECT_EQ(QColor(shown.pixel(shown.width() - 1, middle)), QColor(Qt::red));
    EXPECT_NE(QColor(shown.pixel(shown.width() / 2, middle)), QColor(Qt::red));
}

// "No colour" must be a choice like any other, in the button style dialog and for a text's
// background. It has to survive opening the dialog, picking it from the list and accepting.
TEST_F(TitlePageEditorTest, TheButtonColoursAndATextsBackgroundCanBeSetToNone)
{
    TdlgDVDMenuButtonStyle style(
        TDVDMenuButtonStyle{.Shape = 3, .SelectColor = clNone, .HighlightColor = clRed});
    // A style without a select colour opens on "None", not on a custom colour.
    EXPECT_NE(style.cmbSelect->currentIndex(), kCustomColorIndex);
    EXPECT_EQ(style.cmbSelect->currentIndex(), style.cmbSelect->findText(ColorToString(clNone)));
    const int none = style.cmbHighlight->findText(ColorToString(clNone));
    // The entry must lie behind the one for a custom colour, so that it cannot be taken for it.
    ASSERT_GT(none, kCustomColorIndex);
    // QComboBox sends activated only when the user picks an entry, not when the index is set in
    // code. The test therefore sends it itself.
    emit style.cmbHighlight->activated(none);
    EXPECT_EQ(style.Style().HighlightColor, clNone);
    EXPECT_EQ(style.Style().SelectColor, clNone);

    // A text given a background colour can be made transparent again.
    TdlgTitlePageEditor editor(context);
    editor.Document().AddText("Sunny", false);
    editor.DocumentToFrame();
    TVtlLabelControl *sunny = LabelWithText(editor.EditFrame(), "Sunny");
    ASSERT_NE(sunny, nullptr);
    TTextDialogRequest request;
    TdlgInsertText dialog(*sunny, editor.EditFrame(), request, &editor);
    // The dialog writes each choice to the label at once, so the colour can be read while it is
    // still open. Accepting afterwards must not bring the red back.
    emit dialog.cmbBGColor->activated(dialog.cmbBGColor->findText(ColorToString(clRed)));
    EXPECT_EQ(sunny->Label().BackgroundColor(), clRed);
    emit dialog.cmbBGColor->activated(dialog.cmbBGColor->findText(ColorToString(clNone)));
    EXPECT_EQ(sunny->Label().BackgroundColor(), clNone);
    dialog.accept();
    EXPECT_EQ(sunny->Label().BackgroundColor(), clNone);
}

// The extra button appears only while the whole text is "laugh". A click copies the shipped sound
// into the temporary folder and hands the copy to a player panel that stays hidden.
TEST_F(TitlePageEditorTest, TextDialogLaughsAtLaugh)
{
    // The sound is looked for in the program's folder, which is pointed at the shipped data. The
    // guard sets the folder back even when an ASSERT ends the test early.
    TSessionFolders::SetProgramFolder(QStringLiteral(VTL_SHIPPED_DATA "/"));
    const auto programFolder = qScopeGuard([] { TSessionFolders::SetProgramFolder(QString()); });
    TdlgTitlePageEditor editor(context);
    editor.Document().AddText("Sunny", false);
    editor.DocumentToFrame();
    TVtlLabelControl *sunny = LabelWithText(editor.EditFrame(), "Sunny");
    ASSERT_NE(sunny, nullptr);
    TTextDialogRequest request;
    TdlgInsertText dialog(*sunny, editor.EditFrame(), request, &editor);
    dialog.show();
    auto *laugh = dialog.findChild<QPushButton *>("btnLaugh");
    ASSERT_NE(laugh, nullptr);
    EXPECT_FALSE(laugh->isVisible());
    // Upper and lower case do not matter, but everything else does: one letter more or a space in
    // front hides the button again. Shown and hidden rows alternate, so the button has to react in
    // both directions.
    const struct
    {
        const char *Text;
        bool Shown;
    } rows[] = {{"laugh", true}, {"LaUgH", true}, {"laughs", false}, {" laugh", false}, {"Sunny", false}};
    for (const auto &row : rows) {
        dialog.edtText->setEditText(QString::fromUtf8(row.Text));
        EXPECT_EQ(laugh->isVisible(), row.Shown) << row.Text;
    }
    dialog.edtText->setEditText("Laugh");
    ASSERT_TRUE(laugh->isVisible());
    KeepGrab(dialog.grab().toImage(), "TextDialogLaugh.png");
    QTest::mouseClick(laugh, Qt::LeftButton);
    const QString copy = IncludeTrailingSlash(GetTempFolder()) + QStringLiteral("~dj_laugh.mp3");
    ASSERT_TRUE(QFileInfo::exists(copy));
    QFile played(copy);
    QFile shipped(QStringLiteral(VTL_SHIPPED_DATA "/kvtl.qdl"));
    // The copy has to match the shipped file byte for byte. The size check guards against two
    // empty files counting as equal.
    ASSERT_TRUE(played.open(QIODevice::ReadOnly) && shipped.open(QIODevice::ReadOnly));
    EXPECT_GT(shipped.size(), 1000);
    EXPECT_EQ(played.readAll(), shipped.readAll());
    auto *panel = dialog.findChild<TMMDisplay2 *>("mmLaugh");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->FileName, copy);
    EXPECT_FALSE(panel->isVisible());
    dialog.reject();
}

// The sample in the text dialog follows the text's own colours and each change made to them. The
// second half turns to texts of several lines, where the editor shows real line breaks and the
// caption stores "//", and to a menu button.
TEST_F(TitlePageEditorTest, TextDialogSampleShowsTheTextsOwnLookAndTheMultiLineSwitch)
{
    TdlgTitlePageEditor editor(context);
    editor.Document().AddText("Sunny", false);
    editor.Document().AddText("Lines", false).Label()->SetCaptionRaw("One//Two");
    editor.DocumentToFrame();
    TVtlLabelControl *sunny = LabelWithText(editor.EditFrame(), "Sunny");
    ASSERT_NE(sunny, nullptr);
    sunny->Label().FontColor = clRed;
    sunny->Label().SetBackgroundColor(clBlue);
    TTextDialogRequest request;
    {
        // The dialog has a scope of its own and is gone before the next one opens on another text.
        // Rejecting it at the end must take back the colours and the two-line caption, which the
        // line after the block checks.
        TdlgInsertText dialog(*sunny, editor.EditFrame(), request, &editor);
        dialog.show();
        EXPECT_FALSE(dialog.chkMultiLine->isChecked());
        EXPECT_FALSE(dialog.memMultiLineEdit->isVisible());
        QImage sample = dialog.lblSample->pixmap().toImage();
        ASSERT_FALSE(sample.isNull());
        // Ten full rows of blue are more than a few stray pixels could make. For the letters ten
        // red pixels are enough, as thin strokes have few pixels of the pure colour.
        EXPECT_GT(CountNear(sample, Qt::blue), sample.width() * 10) << "the text's background is not shown";
        EXPECT_GT(CountNear(sample, Qt::red), 10) << "the text's colour is not shown";
        // A new background colour and a border shadow show at once.
        dialog.cmbBGColor->SetColorValue(clLime);
        // The colour is set in code here, so the change signal is sent by hand to make the dialog
        // take it. The shadow needs no such signal, because choosing its style also redraws the
        // sample.
        emit dialog.cmbBGColor->OnChange();
        dialog.cmbCaptionShadowColor->SetColorValue(clYellow);
        dialog.cmbCaptionShadowStyle->setCurrentIndex(2);
        sample = dialog.lblSample->pixmap().toImage();
        KeepGrab(dialog.grab().toImage(), "TextDialog.png");
        // No blue may be left once the background is lime. The tolerance is smaller here, so that
        // blends at the edges of letters are not taken for blue.
        EXPECT_EQ(CountNear(sample, Qt::blue, 30), 0);
        EXPECT_GT(CountNear(sample, Qt::green), sample.width() * 10);
        EXPECT_GT(CountNear(sample, Qt::yellow), 10) << "the border shadow is not drawn";
        // The multi-line switch: typing in the editor writes the line break as "//".
        dialog.chkMultiLine->setChecked(true);
        EXPECT_TRUE(dialog.memMultiLineEdit->isVisible());
        EXPECT_FALSE(dialog.edtText->isVisible());
        dialog.memMultiLineEdit->setPlainText("Sunny\nDay");
        EXPECT_EQ(sunny->Label().CaptionRaw(), "Sunny//Day");
        EXPECT_FALSE(dialog.spnTextRotation->isEnabled());
        dialog.reject();
    }
    EXPECT_EQ(sunny->Label().CaptionRaw(), "Sunny");
    // A text with a line break opens in the multi-line editor.
    TVtlLabelControl *twoLines = nullptr;
    // Looks for the raw caption, the stored form in which the line break is written out as "//".
    for (TVtlLabelControl *label : Labels(editor.EditFrame()))
        if (label->Label().CaptionRaw() == "One//Two")
            twoLines = label;
    ASSERT_NE(twoLines, nullptr);
    TdlgInsertText dialog(*twoLines, editor.EditFrame(), request, &editor);
    dialog.show();
    EXPECT_TRUE(dialog.chkMultiLine->isChecked());
    EXPECT_TRUE(dialog.memMultiLineEdit->isVisible());
    EXPECT_EQ(dialog.memMultiLineEdit->toPlainText(), "One\nTwo");
    dialog.reject();

    // A button's sample is a button: the menu's marker in its highlight colour.
    editor.Document().Mode = TPageEditorMode::DVDMenu;
    TPageObject &button = editor.Document().AddText("Play", true);
    TDVDMenuButtonStyle style;
    style.Shape = 27;
    style.HighlightColor = clFuchsia;
    style.SelectColor = clFuchsia;
    button.Label()->SetDVDButtonStyle(style);
    // The page's style and the button's own are set to the same value, since a page holds one
    // marker style for its buttons.
    editor.Document().Surface().Style.ButtonStyle = style;
    editor.DocumentToFrame();
    TVtlLabelControl *play = LabelWithText(editor.EditFrame(), "Play");
    ASSERT_NE(play, nullptr);
    request.ButtonMode = true;
    TdlgInsertText buttonDialog(*play, editor.EditFrame(), request, &editor);
    buttonDialog.show();
    // The switch to several lines is not offered for a button.
    EXPECT_FALSE(buttonDialog.chkMultiLine->isVisible());
    const QImage buttonSample = buttonDialog.lblSample->pixmap().toImage();
    // clFuchsia is Qt's magenta. Neither the text nor the background of the sample uses it, so
    // these pixels can only come from the marker.
    EXPECT_GT(CountNear(buttonSample, Qt::magenta, 30), 20) << "no button marker in the sample";
    buttonDialog.reject();
}

// Checks the preview against a picture twice as wide as high: fitted, framed, stretched, turned
// and finally unreadable. Each step starts from the state the one before it left.
TEST_F(TitlePageEditorTest, ImageDialogPreviewDrawsThePictureAsThePageWill)
{
    QImage wide(200, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    const QString file = path("wide.png");
    ASSERT_TRUE(wide.save(file));
    TdlgInsertImage dialog;
    dialog.SetFileName(file);
    dialog.show();
    QTest::qWait(20);
    auto shot = [&dialog] { return dialog.pntSample->grab().toImage(); };
    QImage picture = shot();
    const int w = picture.width(), h = picture.height();
    // Kept aspect: red across the middle, the box's own colour above and below.
    EXPECT_TRUE(IsNear(picture.pixel(w / 2, h / 2), Qt::red));
    // The picture is much wider than it is high, so a strip stays free above it. Red in the second
    // row would mean that the aspect was not kept.
    EXPECT_FALSE(IsNear(picture.pixel(w / 2, 2), Qt::red));
    // A border shows in its colour at once.
    dialog.cmbFrameColor->SetColorValue(clBlue);
    emit dialog.cmbFrameColor->OnChange();
    dialog.SetBorderWidth(6);
    picture = shot();
    KeepGrab(dialog.grab().toImage(), "ImageDialog.png");
    EXPECT_GT(CountNear(picture, Qt::blue, 30), w) << "no border";
    // Not keeping the aspect fills the box.
    dialog.chkAspect->setChecked(false);
    // Row 8 lies below the border of 6 pixels, so it shows the picture itself once that fills the
    // box.
    EXPECT_TRUE(IsNear(shot().pixel(w / 2, 8), Qt::red));
    // Turning waits for the timer, then shows the picture turned.
    dialog.spnRotation->setValue(90);
    EXPECT_TRUE(dialog.tmrPreview->isActive());
    // Turning is left to a short timer, so that spinning through many angles does not turn the
    // picture at each one. Until it fires the picture is still 200 x 100; afterwards its sides are
    // exchanged.
    EXPECT_EQ(dialog.PreviewImage().Picture.size(), QSize(200, 100));
    dialog.spnRotation->setValue(90);
    EXPECT_TRUE(RunUntil([&] { return dialog.PreviewImage().Picture.size() == QSize(100, 200); }));
    EXPECT_EQ(dialog.PreviewImage().Picture.size(), QSize(100, 200));
    // A file nothing reads is told, and the preview stays empty.
    const QString broken = path("broken.png");
    writeAll(broken, "not a picture");
    dialog.SetFileName(broken);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().startsWith("An error was encountered showing the preview for your image:"));
    // The previous picture must be gone as well: a preview that still showed it would suggest that
    // the new file had been read.
    EXPECT_TRUE(dialog.PreviewImage().Picture.isNull());
    dialog.reject();
}

// A developer aid: a press with Ctrl on the panel above or below the sample shows the loaded picture
// itself over the sample; a plain press shows nothing.
TEST_F(TitlePageEditorTest, ImageDialogShowsItsLoadedPictureOnACtrlPressOnItsPanels)
{
    QImage tall(60, 120, QImage::Format_RGB32);
    tall.fill(Qt::green);
    const QString file = path("tall.png");
    ASSERT_TRUE(tall.save(file));
    struct Case
    {
        bool Bottom;
        Qt::KeyboardModifiers Keys;
        bool Shown;
    };
    // Ctrl works on both panels. A plain press on the upper one and Shift on the lower one show
    // that neither the click alone nor another key is enough.
    for (const Case c : {Case{false, Qt::ControlModifier, true}, Case{true, Qt::ControlModifier, true},
                         Case{false, Qt::NoModifier, false}, Case{true, Qt::ShiftModifier, false}}) {
        // A new dialog for each case, so a picture shown by one press cannot count for the next.
        TdlgInsertImage dialog;
        dialog.SetFileName(file);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QWidget *panel = c.Bottom ? dialog.pnlBottom : dialog.pnlTop;
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(dialog.imgHidden->isVisible());
        QTest::mousePress(panel, Qt::LeftButton, c.Keys, QPoint(2, 2));
        QTest::mouseRelease(panel, Qt::LeftButton, c.Keys, QPoint(2, 2));
        EXPECT_EQ(dialog.imgHidden->isVisible(), c.Shown) << c.Bottom << int(c.Keys);
        if (c.Shown) {
            // The hidden picture covers exactly the place of the sample, but its pixmap keeps the
            // size of the file, 60 x 120, where the sample shows the picture fitted.
            EXPECT_EQ(dialog.imgHidden->geometry(), dialog.pntSample->geometry());
            const QImage shown = dialog.imgHidden->pixmap().toImage();
            // The picture as loaded, at its own size (the sample shows it fitted).
            ASSERT_EQ(shown.size(), QSize(60, 120));
            EXPECT_TRUE(IsNear(shown.pixel(30, 60), Qt::green));
            // A change of the picture follows.
            dialog.spnRotation->setValue(90);
            // Called directly instead of waiting for the preview timer. The turned picture is 120
            // x 60, and the hidden one has to show it while it stays visible.
            dialog.UpdatePreview();
            EXPECT_EQ(dialog.imgHidden->pixmap().size(), QSize(120, 60));
        }
        dialog.reject();
    }
}

// One green picture in one category is enough to fill the list and the preview. The link is
// followed through the recording launcher, so no browser is opened.
TEST_F(TitlePageEditorTest, ClipArtDialogLinksToMoreClipArtAndShowsItsPreview)
{
    QDir().mkpath(path("ClipArt/Animals"));
    QImage cat(40, 40, QImage::Format_RGB32);
    cat.fill(Qt::darkGreen);
    ASSERT_TRUE(cat.save(path("ClipArt/Animals/cat.png")));
    RecordingLauncher launcher;
    TdlgInsertClipArt dialog(path("ClipArt"), QString());
    dialog.show();
    ASSERT_NE(dialog.lnkDownloadClipArt, nullptr);
    EXPECT_TRUE(dialog.lnkDownloadClipArt->isVisible());
    // The link's signal is sent by hand. What has to arrive at the launcher is one secure web
    // address; the test does not depend on which.
    emit dialog.lnkDownloadClipArt->linkActivated("clipart");
    ASSERT_EQ(launcher.Opened.size(), 1);
    EXPECT_EQ(launcher.Opened.first().scheme(), "https");
    auto *preview = dialog.findChild<QLabel *>("imgSample");
    ASSERT_NE(preview, nullptr);
    ASSERT_FALSE(preview->pixmap().isNull());
    EXPECT_TRUE(IsNear(
        preview->pixmap().toImage().pixel(preview->pixmap().width() / 2, preview->pixmap().height() / 2),
        Qt::darkGreen));
    // Each item holds its picture at the height of the page editor's picture lists.
    ASSERT_EQ(dialog.lstClipArt->count(), 1);
    // The row's height is that of the picture, 30 pixels, and 4 more around it.
    EXPECT_EQ(dialog.lstClipArt->visualItemRect(dialog.lstClipArt->item(0)).height(), 30 + 4);
    dialog.reject();
}

// Presses "Browse..." in the background dialog and reads the filters of the file dialog that
// opens. The file dialog is rejected, so no texture may have been chosen in the end.
TEST_F(TitlePageEditorTest, TheBackgroundDialogsBrowseOffersPictures)
{
    TdlgTitlePageEditor editor(context);
    TdlgTitlePageBackground dialog(editor.EditFrame(), path("Textures"));
    QPushButton *browse = nullptr;
    // The button is found by its caption; the dialog may hold several others.
    for (QPushButton *button : dialog.findChildren<QPushButton *>())
        if (button->text() == "Browse...")
            browse = button;
    ASSERT_NE(browse, nullptr);
    QStringList filters;
    OnModal<QFileDialog>([&filters](QFileDialog &files) {
        filters = files.nameFilters();
        files.reject();
    });
    browse->click();
    ASSERT_FALSE(filters.isEmpty());
    EXPECT_TRUE(filters.first().startsWith("All Supported Pictures")) << filters.first().toStdString();
    EXPECT_TRUE(filters.first().contains("*.png")) << filters.first().toStdString();
    EXPECT_TRUE(dialog.Choice().TextureFile.isEmpty());
}

// Goes through the ways a texture gets into the dialog: none yet, set by name, dropped, and one
// that cannot be read. Each time the preview and the place where browsing would start have to
// follow.
TEST_F(TitlePageEditorTest, BackgroundDialogPreviewsTheTextureAndBrowsesTheTexturesFolder)
{
    TdlgTitlePageEditor editor(context);
    QImage tile(16, 16, QImage::Format_RGB32);
    tile.fill(Qt::darkCyan);
    const QString texture = path("tile.png");
    ASSERT_TRUE(tile.save(texture));
    TdlgTitlePageBackground dialog(editor.EditFrame(), path("Textures"));
    dialog.show();
    // Without a texture browsing starts in the folder given to the dialog, and once one is chosen
    // at that file.
    EXPECT_EQ(dialog.BrowseStart(), path("Textures"));
    EXPECT_TRUE(dialog.PreviewPicture().isNull());
    dialog.SetTextureFile(texture);
    // Naming a texture also switches the dialog from colour to texture.
    EXPECT_TRUE(dialog.rbTexture->isChecked());
    EXPECT_EQ(dialog.BrowseStart(), texture);
    ASSERT_FALSE(dialog.PreviewPicture().isNull());
    const QImage shown = dialog.iePreview->grab().toImage();
    KeepGrab(dialog.grab().toImage(), "BackgroundDialog.png");
    EXPECT_TRUE(IsNear(shown.pixel(shown.width() / 2, shown.height() / 2), Qt::darkCyan));
    // A texture dropped from the file manager: the first local file of the drop.
    const QString dropped = path("dropped.png");
    ASSERT_TRUE(tile.save(dropped));
    {
        QMimeData data;
        // A web address first, then two local files. The address must be passed over and the first
        // local file taken, not the last.
        data.setUrls({QUrl(QStringLiteral("https://example.com/remote.png")), QUrl::fromLocalFile(dropped),
                      QUrl::fromLocalFile(texture)});
        // event() is protected in QWidget but public in QObject. It is virtual, so the call
        // through a QObject reference on the next lines still reaches the dialog's own handler.
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Straight to the window, as the platform's drag and drop hands it over.
        static_cast<QObject &>(dialog).event(&drop);
    }
    EXPECT_EQ(dialog.Choice().TextureFile, dropped);
    EXPECT_EQ(dialog.BrowseStart(), dropped);
    // A texture that cannot be read leaves the preview empty.
    const QString broken = path("broken.png");
    writeAll(broken, "no picture");
    dialog.SetTextureFile(broken);
    EXPECT_TRUE(dialog.PreviewPicture().isNull());
    dialog.reject();
}

} // namespace

namespace {

// Applying a style can create a cropped texture in the work folder. Cancel has to remove that file
// and nothing else, while OK has to leave it, since the kept page refers to it.
TEST_F(TitlePageEditorTest, ATextureMadeForAStyleGoesWhenTheEditorIsCancelled)
{
    // A template whose background picture is laid on the page as a texture cropped from the left.
    QImage wide(800, 400, QImage::Format_RGB32);
    wide.fill(Qt::darkYellow);
    const QString picture = path("Templates/Dunes.jpg");
    ASSERT_TRUE(wide.save(picture));
    // The template is written by hand in the INI form of a page file: no items, and a picture
    // shown as texture in an alternate layout. The shorter height of the 800 x 400 picture makes a
    // cropped copy necessary.
    writeAll(path("Templates/Dunes.kvg"),
             "[PageInfo]\r\nItems=0\r\n[Page_Style]\r\nBackgroundFile=" + picture.toUtf8() +
                 "\r\nShowTexture=True\r\nAlternateLayout=0\r\n");
    QDir().mkpath(context.WorkFolder);
    // A texture from before this editor was opened, belonging to another page. The page uses it at
    // first, and the cancelled editor must not remove it together with its own.
    const QString earlier = QDir(context.WorkFolder).filePath("kept_Texture.jpg");
    writeAll(earlier, "a texture of another page");
    QString made;
    {
        TdlgTitlePageEditor editor(context);
        editor.Document().Surface().Style.BackgroundFile = earlier;
        editor.Document().Surface().Style.ShowTexture = true;
        editor.DocumentToFrame();
        editor.ChangeStyleTemplate("Dunes");
        // The document remembers the file it made for the style, which is how the editor knows
        // what to delete on Cancel. The page's background must point to the same file.
        made = editor.Document().TemporaryTexture();
        ASSERT_FALSE(made.isEmpty());
        EXPECT_TRUE(QFileInfo::exists(made));
        EXPECT_EQ(editor.Document().Surface().Style.BackgroundFile, made);
        editor.reject();
    }
    EXPECT_FALSE(QFileInfo::exists(made)) << "the cancelled style's texture stays";
    EXPECT_TRUE(QFileInfo::exists(earlier));

    // Kept with OK.
    TdlgTitlePageEditor editor(context);
    editor.Document().Surface().Style.BackgroundFile = earlier;
    editor.DocumentToFrame();
    editor.ChangeStyleTemplate("Dunes");
    editor.done(QDialog::Accepted);
    // The name comes from the first editor. Checking it here works because the same template gives
    // the same texture name again, in the same folder.
    EXPECT_TRUE(QFileInfo::exists(made));
}

// A style whose background texture cannot be made tells why, naming the texture, the picture and the
// size; a style that cannot be read at all is told as every damaged page is.
TEST_F(TitlePageEditorTest, AStyleWhoseTextureCannotBeMadeTellsWhy)
{
    // The file exists but is no picture, so the style itself can be read and only its texture
    // fails. That separates it from the second style, which cannot be read at all.
    const QString picture = path("Templates/Dunes.jpg");
    writeAll(picture, "not a picture");
    writeAll(path("Templates/Dunes.kvg"),
             "[PageInfo]\r\nItems=0\r\n[Page_Style]\r\nBackgroundFile=" + picture.toUtf8() +
                 "\r\nShowTexture=True\r\nAlternateLayout=0\r\n");
    ASSERT_TRUE(QDir().mkpath(path("Templates/Hollow.kvg"))); // not a file
    QDir().mkpath(context.WorkFolder);
    const QSize size = TemplateTextureSize();
    // The message names the texture that was to be made. The expected name is built with the
    // program's own functions, from picture, layout, size and folder, so both agree without a
    // fixed text.
    const QString texture = TemplateTextureName(picture, 0, size, context.WorkFolder);
    struct Case
    {
        QString Style;
        QString Told;
    };
    for (const Case &c :
         {Case{"Dunes", QStringLiteral("Unable to create DVD menu background image: %1 (Texture: "
                                       "%2, %3 x %4)")
                            .arg(texture, picture)
                            .arg(size.width())
                            .arg(size.height())},
          Case{"Hollow", "An error was encoutered while loading this page.  It may be damaged!"}}) {
        // Messages are gathered across the whole test, so they are emptied for each case and the
        // comparison wants exactly one.
        messages.clear();
        TdlgTitlePageEditor editor(context);
        editor.Document().Surface().Style.BackgroundFile = path("earlier.jpg");
        editor.Document().Surface().Style.ShowTexture = true;
        editor.DocumentToFrame();
        editor.ChangeStyleTemplate(c.Style);
        EXPECT_EQ(messages, QStringList{c.Told}) << c.Style.toStdString();
        // Nothing may be left under the texture's name, or a later use of the style could take a
        // useless file for a finished texture.
        EXPECT_FALSE(QFileInfo::exists(texture));
        editor.reject();
    }
}

// The "Design for" menu offers "None" and the five formats of the crop-ratio menu under their menu
// captions, the one designed for checked; choosing one designs for it.
TEST_F(TitlePageEditorTest, TheDesignForMenuOffersTheCropRatioFormats)
{
    // Set before the editor is made, so the menu opens with this format checked.
    AppSettings().OptimizeOutputForFormat = TOutputFormat::WidescreenDVD;
    // The editor knows the screen it shows on, so that the page and its link are in view.
    TPageEditorHooks hooks;
    hooks.ScreenSize = QGuiApplication::primaryScreen()->size();
    TdlgTitlePageEditor editor(context, hooks);
    QStringList captions;
    QString checked;
    QAction *vcd = nullptr;
    for (QAction *a : editor.popSettings->actions()) {
        // Separators have no caption of their own and are noted as "-", so the comparison covers
        // the menu's order and its division too.
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        if (a->isChecked())
            checked = a->text();
        if (a->text() == "VCD")
            vcd = a;
    }
    EXPECT_EQ(captions, QStringList({"None", "-", "VCD", "SVCD", "DVD (or XVCD/XSVCD)", "Widescreen DVD",
                                     "Computer Screen (4:3)"}));
    EXPECT_EQ(checked, "Widescreen DVD");
    // A click on the link pops the menu up under it.
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // As the pointer comes: through the window, moved over the link first.
    QWidget &link = editor.EditFrame().lnkAspectRatio();
    const QPoint at = link.mapTo(&editor, link.rect().center());
    // The events go to the window, not to the link, and Qt finds the widget under the point. A
    // link that was covered or scrolled out of view would not get the click.
    QTest::mouseMove(editor.windowHandle(), at);
    QTest::mouseClick(editor.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(RunUntil([&] { return editor.popSettings->isVisible(); }));
    editor.popSettings->hide();
    ASSERT_NE(vcd, nullptr);
    // Choosing the entry has three effects, checked one by one: the setting, the menu's check mark
    // and the link's caption.
    vcd->trigger();
    EXPECT_EQ(AppSettings().OptimizeOutputForFormat, TOutputFormat::VCD);
    EXPECT_TRUE(vcd->isChecked());
    EXPECT_EQ(editor.EditFrame().lnkAspectRatio().Caption(), "Design for: VCD");
    editor.reject();
}

// A photo page is first made in one editor and then opened in a second. The second time no text
// dialog may be needed to have the main text selected, and nothing else may be selected with it.
TEST_F(TitlePageEditorTest, AnExistingPhotoTextPageOpensWithItsMainTextSelected)
{
    QImage photo(320, 240, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    ASSERT_TRUE(photo.save(path("beach.jpg")));
    // The program asks this hook for the names of new work files; the answer puts them into the
    // test's own folder.
    context.UniqueWorkFileName = [this](const QString &name) { return path(name); };
    QString page;
    TRevealSettings reveal;
    {
        TdlgTitlePageEditor editor(context);
        // The new page's text dialog opens by itself; the page is then taken.
        QTimer poll;
        // Two windows are modal one after the other, so one action queued once is not enough. The
        // timer looks every 20 ms: it accepts the text dialog when that is in front, and clicks OK
        // when the editor is in front again with something selected.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *text = dynamic_cast<TdlgInsertText *>(modal))
                text->accept();
            else if (modal == &editor && editor.EditFrame().FormDesigner1().ControlCount() > 0)
                editor.btnOK->click();
        });
        poll.start(20);
        ASSERT_TRUE(editor.EditImageText(path("beach.jpg"), page, reveal, nullptr, "Sunny"));
    }
    ASSERT_TRUE(QFileInfo::exists(page));
    TdlgTitlePageEditor editor(context);
    QWidget *selected = nullptr;
    QTimer::singleShot(0, [&] {
        const TModalCloser closer(&editor);
        // The selection may come a moment after the editor shows, so it is waited for. If it does
        // not come, selected stays null and the check after the modal call fails.
        TFormDesigner &designer = editor.EditFrame().FormDesigner1();
        (void)QTest::qWaitFor([&] { return designer.ControlCount() > 0; }, ConditionWaitMs);
        if (designer.ControlCount() == 1)
            selected = designer.Controls(0);
        editor.reject();
    });
    (void)editor.EditImageText(path("beach.jpg"), page, reveal, nullptr, QString());
    // The control may still be used here, since the editor that owns it lives on after being
    // rejected.
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(dynamic_cast<TVtlLabelControl *>(selected)->Tag, MainTextLabelTag);
}

// The text the editor selects by itself takes the arrow keys at once, without a click on it: after the
// text dialog that a new photo page opens by itself, and when the page is opened again.
TEST_F(TitlePageEditorTest, TheTextTheEditorSelectsByItselfTakesTheArrowKeys)
{
    QImage photo(320, 240, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    ASSERT_TRUE(photo.save(path("meadow.jpg")));
    context.UniqueWorkFileName = [this](const QString &name) { return path(name); };
    QString page;
    TRevealSettings reveal;
    // The rounds depend on each other: the first makes the page and puts its name into page, the
    // second opens that file again. Only the first has a text dialog to take.
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "page opened again" : "new page");
        TdlgTitlePageEditor editor(context);
        QRect before;
        QRect after;
        // The new page's text dialog is taken as it comes; then, with the editor back in front, the keys.
        bool textTaken = reopened;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *dialog = dynamic_cast<TdlgInsertText *>(modal)) {
                dialog->accept();
                textTaken = true;
                return;
            }
            TFormDesigner &designer = editor.EditFrame().FormDesigner1();
            // Waits for the full state: the editor in front, the text dialog done and one object
            // selected. Until then each tick returns without doing anything.
            if (modal != &editor || !textTaken || designer.ControlCount() != 1)
                return;
            // Stopped before the keys are sent, so a further tick cannot move the text a second
            // time.
            poll.stop();
            QWidget *text = designer.Controls(0);
            before = text->geometry();
            // Keys go to the widget that has the focus, if it belongs to the editor, as the user's
            // keys would. No click on the text comes before, which is what the test is about.
            QWidget *focused = QApplication::focusWidget();
            QWidget *target = focused && focused->window() == &editor ? focused : &editor;
            QTest::keyClick(target, Qt::Key_Up, Qt::ControlModifier);
            QTest::keyClick(target, Qt::Key_Right, Qt::ShiftModifier);
            after = text->geometry();
            editor.btnOK->click();
        });
        poll.start(20);
        ASSERT_TRUE(editor.EditImageText(path("meadow.jpg"), page, reveal, nullptr,
                                         reopened ? QString() : QStringLiteral("Meadow text")));
        // An invalid rectangle means the keys were not sent at all. The comparisons below would
        // then be made between two empty rectangles.
        ASSERT_TRUE(before.isValid());
        EXPECT_EQ(after.topLeft(), before.topLeft() - QPoint(0, 1)) << "Ctrl+Up moves the text up one pixel";
        EXPECT_EQ(after.size(), before.size() + QSize(1, 0)) << "Shift+Right widens it by one pixel";
    }
}

// Two parts that share the hooks: a new title frame shows its text selected and locked to the
// centre, and a menu gives a new button the look of the buttons it already has.
TEST_F(TitlePageEditorTest, ShownTitleFrameSelectsItsTextAndNewButtonsTakeTheMenusButtonFont)
{
    TPageEditorHooks hooks;
    hooks.ProjectBackgroundColor = clMaroon;
    int tips = 0;
    hooks.CentreLockTip = [&tips] { ++tips; };
    {
        TdlgTitlePageEditor editor(context, hooks);
        // The area around the page takes the project's background colour; clMaroon is (128, 0, 0).
        EXPECT_EQ(editor.pnlImageEditor->palette().color(QPalette::Window), QColor(128, 0, 0));
        QString page;
        TRevealSettings reveal;
        bool seen = false;
        QTimer::singleShot(0, [&] {
            const TModalCloser closer(&editor);
            QTest::qWait(20);
            seen = true;
            TfrmTitlePageEditor_EditFrame &frame = editor.EditFrame();
            ASSERT_EQ(frame.FormDesigner1().ControlCount(), 1);
            auto *text = dynamic_cast<TVtlLabelControl *>(frame.FormDesigner1().Controls(0));
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->Tag, MainTextLabelTag);
            // The main text is locked to the centre: dragged 40 pixels off, it snaps back with the tip.
            text->move(text->x() + 40, text->y());
            // The control was moved in code, so the designer's event for a finished move is raised
            // by hand. The lock reacts to it and brings the tip.
            frame.FormDesigner1().Events.OnMoveSizeControl(text);
            EXPECT_EQ(tips, 1);
            editor.reject();
        });
        (void)editor.EditTitleFrame(page, QString(), nullptr, true, reveal, "Summer");
        EXPECT_TRUE(seen);
    }

    TdlgTitlePageEditor editor(context, hooks);
    editor.SetEditorMode(TPageEditorMode::DVDMenu);
    editor.Document().Mode = TPageEditorMode::DVDMenu;
    TPageObject &play = editor.Document().AddText("Play", true);
    // The existing button gets a font and a colour that differ from any default, so the new one
    // can only have them from it.
    play.Label()->Font = QFont("DejaVu Serif", 30);
    play.Label()->FontColor = clYellow;
    editor.DocumentToFrame();
    OnModal<TdlgInsertText>([](TdlgInsertText &dialog) { dialog.accept(); });
    // Adds a button directly, without the toolbar. The text dialog it opens is accepted as it
    // stands by the action queued just before.
    editor.AddText(true);
    TVtlLabelControl *added = nullptr;
    for (TVtlLabelControl *label : Labels(editor.EditFrame()))
        if (label->Label().LabelType() == pltDVDButton && label->Label().Caption != "Play")
            added = label;
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Label().Font.family(), "DejaVu Serif");
    EXPECT_EQ(added->Label().Font.pointSize(), 30);
    EXPECT_EQ(added->Label().FontColor, clYellow);
}

} // namespace

namespace {

// In a preview the pointer marks the button it is over, as a player does. Reading the page again
// makes new controls, and they must be ready for the pointer as the first ones were.
TEST_F(TitlePageEditorTest, InAMenuPreviewThePointerHighlightsButtonsAlsoAfterThePageIsReadAgain)
{
    TdlgTitlePageEditor editor(context);
    editor.SetEditorMode(TPageEditorMode::DVDMenu);
    editor.Document().Mode = TPageEditorMode::DVDMenu;
    editor.Document().AddText("Play", true).Label()->DVDButtonLinkIndex = 1;
    editor.Document().AddText("More", true).Label()->DVDButtonLinkIndex = 2;
    editor.DocumentToFrame();
    editor.SetPreviewMode(true);
    editor.DocumentToFrame(); // as a design format change reads the page again
    editor.show();
    TVtlLabelControl *more = LabelWithText(editor.EditFrame(), "More");
    TVtlLabelControl *play = LabelWithText(editor.EditFrame(), "Play");
    ASSERT_TRUE(more && play);
    // Qt sends move events without a pressed button only to widgets with mouse tracking. Without
    // it the highlight would work in this test, which sends the event itself, but not under a real
    // pointer.
    EXPECT_TRUE(more->hasMouseTracking());
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), more->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(more, &move);
    EXPECT_TRUE(more->Label().DVDButtonActive());
    EXPECT_FALSE(play->Label().DVDButtonActive());
}

} // namespace

namespace {

// Around a small page the window keeps its least width, and it stays inside the work area.
TEST_F(TitlePageEditorTest, AroundAHalfSizePageTheWindowKeepsItsLeastWidthInsideTheWorkArea)
{
    TPageEditorHooks hooks;
    // The screen's size is given through the hook, so the outcome does not depend on the machine
    // the test runs on. On 800 x 600 the page is shown at half size, 360 wide.
    hooks.ScreenSize = {800, 600};
    TdlgTitlePageEditor editor(context, hooks);
    editor.SetDesignFormat(false, TOutputFormat::DVD, true, true);
    ASSERT_EQ(editor.EditFrame().width(), 360);
    const bool styled = editor.cmbStyleTemplate->isVisibleTo(&editor);
    // The least width is 470 pixels scaled to the screen's resolution, plus the style label and
    // box where they are shown. The least height is three quarters of it: 352 for 470.
    const int least =
        ScaleToScreenDPI(470) +
        (styled ? editor.lblStyle->sizeHint().width() + editor.cmbStyleTemplate->sizeHint().width() : 0);
    EXPECT_GE(editor.width(), least);
    EXPECT_GE(editor.height(), least * 3 / 4);
    EXPECT_TRUE(GetWorkArea().contains(editor.geometry())) << editor.geometry().width();
}

// The page is halved only as a whole, to both half width and half height, and the decision depends
// on the screen and the format together. In every case the window with its OK and Cancel buttons
// has to stay within reach.
TEST_F(TitlePageEditorTest, ThePageIsShownAtHalfSizeOnlyWhenTheScreenHasNoRoomForIt)
{
    struct Case
    {
        QSize Screen;
        TOutputFormat Format;
        QSize Expected;
    };
    const Case cases[] = {
        {{1920, 1080}, TOutputFormat::DVD, {720, 576}}, // room enough
        {{800, 600}, TOutputFormat::DVD, {360, 288}},   // the toolbar and buttons do not fit below the page
        {{1024, 768},
         TOutputFormat::Screen,
         {1024, 768}}, // a screen-sized design on a 1024-wide screen stays whole
        {{1280, 720}, TOutputFormat::Screen, {640, 360}}, // a screen-sized design elsewhere is halved
    };
    for (const Case &c : cases) {
        // ScreenSize stands for the user's screen in the decision about the page, while the window
        // itself is checked against the work area of the screen the test really runs on.
        TPageEditorHooks hooks;
        hooks.ScreenSize = c.Screen;
        TdlgTitlePageEditor editor(context, hooks);
        editor.SetDesignFormat(false, c.Format, true, true);
        EXPECT_EQ(editor.EditFrame().size(), c.Expected) << c.Screen.width() << "x" << c.Screen.height();
        // Whatever the page, the window fits the work area with its buttons in it; a page larger than
        // the room scrolls.
        editor.show();
        // Lets the layout settle before the positions of window and buttons are read.
        QApplication::processEvents();
        EXPECT_TRUE(GetWorkArea().contains(editor.geometry()))
            << c.Screen.width() << "x" << c.Screen.height() << ": " << editor.width() << "x"
            << editor.height();
        for (const QWidget *button :
             {static_cast<QWidget *>(editor.btnOK), static_cast<QWidget *>(editor.btnCancel)})
            EXPECT_TRUE(editor.rect().contains(QRect(button->mapTo(&editor, QPoint()), button->size())))
                << c.Screen.width() << "x" << c.Screen.height();
        editor.hide();
    }
}

} // namespace

namespace {

// The kinds of object the handle test is run for; each is created by a function of its own.
enum class TSizedObject
{
    Picture,
    Text,
    Shape,
};

struct HandleDragCase
{
    // The handle to take, named by the side or corner of the object it stands on.
    TGrabPosition Position;
    QPoint Offset;
    QRect Expected; // from the object's bounds (100, 100, 300, 240) dragged by Offset
};

// The real pointer path: presses, moves and releases go to the editor's window and reach whatever
// widget lies under the point, as a user's mouse does.
class TitlePageEditorHandleTest : public TitlePageEditorTest,
                                  public testing::WithParamInterface<std::tuple<TSizedObject, HandleDragCase>>
{};

// First a handle is dragged and the new bounds compared with the case, then the middle of the
// object, which must move it without changing its size. Between the two the object must still be
// the selected one.
TEST_P(TitlePageEditorHandleTest, DraggingAHandleSizesTheObjectAndDraggingTheBodyMovesIt)
{
    const auto [kind, c] = GetParam();
    TdlgTitlePageEditor editor(context);
    TfrmTitlePageEditor_EditFrame &frame = editor.EditFrame();
    // Switches the grid off. With it the edges would jump to grid lines and not follow the pointer
    // pixel by pixel.
    frame.SetGridStep(0);
    // TRect is given by its edges, QRect by position and size: edges of 100, 100, 300 and 240 are
    // the 200 x 140 checked below.
    const TRect bounds{100, 100, 300, 240};
    TPageObjectControl *object = nullptr;
    switch (kind) {
    case TSizedObject::Picture: {
        const QString file = path("picture.png");
        FilledImage(200, 140, qRgb(0, 128, 0)).save(file);
        TImageObjectOptions options;
        options.FileName = file;
        options.KeepAspect = false;
        options.UseBounds = true;
        options.Bounds = bounds;
        object = frame.CreateImageObject(options);
        break;
    }
    case TSizedObject::Text: {
        TTextObjectOptions options;
        options.Caption = "Sized";
        options.Placement = TTextPlacement::AsGiven;
        options.Bounds = bounds;
        object = frame.CreateTextObject(options);
        break;
    }
    case TSizedObject::Shape: {
        TShapeObjectOptions options;
        options.UseBounds = true;
        options.Bounds = bounds;
        object = frame.CreateShapeObject(options);
        break;
    }
    }
    ASSERT_NE(object, nullptr);
    // Set once more after creation, because a creating function may fit the object in its own way.
    // All kinds then start from the same bounds.
    object->SetBounds(bounds);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor, ConditionWaitMs));
    QWindow *window = editor.windowHandle();
    frame.FormDesigner1().SetControl(object);
    // The handles are placed for the new selection before one of them is looked up and its
    // position is used.
    QCoreApplication::processEvents();
    ASSERT_EQ(object->geometry(), QRect(100, 100, 200, 140));
    auto *handle =
        frame.findChild<QWidget *>(QStringLiteral("GrabHandle%1").arg(GrabPositionNumber(c.Position)));
    ASSERT_TRUE(handle && handle->isVisible());

    // Moves in four steps, as a hand does, since a single jump could hide an error that adds up
    // from move to move. The last step, i = 4, is the whole offset, so rounding in the steps
    // between does not matter in the end.
    const auto drag = [&](QPoint from) {
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(window, from + c.Offset * i / 4);
        QTest::mouseRelease(window, Qt::LeftButton, {}, from + c.Offset);
    };
    drag(handle->mapTo(&editor, handle->rect().center()));
    EXPECT_EQ(object->geometry(), c.Expected);
    EXPECT_EQ(frame.FormDesigner1().Control(), object);

    // The body still moves the object whole.
    const QRect sized = object->geometry();
    const QPoint body = object->mapTo(&editor, object->rect().center());
    QTest::mousePress(window, Qt::LeftButton, {}, body);
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(window, body + QPoint(5, 3) * i);
    QTest::mouseRelease(window, Qt::LeftButton, {}, body + QPoint(20, 12));
    EXPECT_EQ(object->geometry(), sized.translated(20, 12));
}

// Three kinds of object times eight handles make 24 runs. A corner moves two edges: left top by
// (-20, -10) gives 80, 90 and 220 x 150. A side handle moves one and ignores the other direction:
// middle top by (15, -30) changes only top and height, to 70 and 170.
INSTANTIATE_TEST_SUITE_P(
    Cases, TitlePageEditorHandleTest,
    testing::Combine(
        testing::Values(TSizedObject::Picture, TSizedObject::Text, TSizedObject::Shape),
        testing::Values(HandleDragCase{TGrabPosition::gpLeftTop, {-20, -10}, QRect(80, 90, 220, 150)},
                        HandleDragCase{TGrabPosition::gpMiddleTop, {15, -30}, QRect(100, 70, 200, 170)},
                        HandleDragCase{TGrabPosition::gpRightTop, {40, 20}, QRect(100, 120, 240, 120)},
                        HandleDragCase{TGrabPosition::gpLeftMiddle, {30, 25}, QRect(130, 100, 170, 140)},
                        HandleDragCase{TGrabPosition::gpRightMiddle, {-50, -5}, QRect(100, 100, 150, 140)},
                        HandleDragCase{TGrabPosition::gpLeftBottom, {-10, 30}, QRect(90, 100, 210, 170)},
                        HandleDragCase{TGrabPosition::gpMiddleBottom, {25, -40}, QRect(100, 100, 200, 100)},
                        HandleDragCase{TGrabPosition::gpRightBottom, {60, 40}, QRect(100, 100, 260, 180)})));

} // namespace

namespace {

// A menu page in the editor with a button in a marker style of its own and, over it, a picture
// turned by a quarter; the editor is shown and active.
struct TTurnedAndButtonPage
{
    // Both controls belong to the frame. They are valid right after Make; undo and editing may
    // replace them, and the tests then collect the controls again.
    TVtlLabelControl *Button = nullptr;
    TVtlImageControl *Picture = nullptr;
    // Shape, select colour and highlight colour. The page gets the same style as its button, so a
    // lost style shows in any of the three values.
    TDVDMenuButtonStyle Style{7, clLime, clYellow};
    QFont Font{QStringLiteral("DejaVu Sans"), 20};

    // pictureFile gets a picture half red, half blue, 160 by 80 pixels.
    void Make(TdlgTitlePageEditor &editor, const QString &pictureFile)
    {
        // An ASSERT here ends only Make. Callers wrap the call in ASSERT_NO_FATAL_FAILURE, so they
        // do not go on with null pointers.
        ASSERT_TRUE(HalfRedHalfBlue(160, 80).save(pictureFile));
        editor.Document().Surface().Style.ButtonStyle = Style;
        editor.DocumentToFrame();
        editor.show();
        editor.activateWindow();
        TfrmTitlePageEditor_EditFrame &frame = editor.EditFrame();
        TTextObjectOptions text;
        text.Button = true;
        text.Caption = QStringLiteral("Play");
        // The options hold only a pointer, so the font has to exist during the call; as a member
        // it also serves later for the comparison.
        text.Font = &Font;
        text.Placement = TTextPlacement::AsGiven;
        text.Bounds = TRect{90, 120, 260, 170};
        text.LinkIndex = 1;
        text.KeepAsStored = true;
        Button = frame.CreateTextObject(text);
        Button->Label().SetDVDButtonStyle(Style);
        TImageObjectOptions picture;
        picture.FileName = pictureFile;
        picture.UseBounds = true;
        // The shape of the turned picture, 80 x 160, for a file of 160 x 80. It overlaps the
        // button, which reaches from 90 to 260 across and 120 to 170 down, so the stacking order
        // matters.
        picture.Bounds = TRect{100, 100, 180, 260};
        picture.KeepAspect = false;
        picture.Rotation = 90;
        // Created after the button and therefore lying over it, which the order checks take as the
        // starting point.
        Picture = frame.CreateImageObject(picture);
    }
};

// Each kind of page object on the frame in stacking order, the backmost first.
QStringList Stacking(TfrmTitlePageEditor_EditFrame &frame)
{
    QStringList kinds;
    for (TPageObjectControl *o : frame.CollectPageObjects(false))
        kinds << PageObjectClassName(o->Kind());
    return kinds;
}

template <class T> std::vector<T *> ObjectsOf(TfrmTitlePageEditor_EditFrame &frame)
{
    // The typed counterpart of Stacking: it keeps the same order, so after a paste the copy of an
    // object comes after its original.
    std::vector<T *> list;
    for (TPageObjectControl *o : frame.CollectPageObjects(false))
        if (auto *t = dynamic_cast<T *>(o))
            list.push_back(t);
    return list;
}

// The angle alone would not be enough: it could be kept while the picture was loaded again
// unturned. The exchanged sides, 80 x 160, show that the pixels were turned, and the geometry that
// they were not turned twice or resized.
void ExpectTurned(const TVtlImageControl &picture, const QRect &geometry)
{
    EXPECT_EQ(picture.Image().Rotation, 90);
    EXPECT_EQ(picture.Image().Picture.size(), QSize(80, 160)) << "drawn unturned";
    EXPECT_EQ(picture.geometry(), geometry);
}

// Compares the marker style value by value, the size of the font and the link. The link is 1, as
// Make sets it, for the original as well as for a copy.
void ExpectStyled(const TVtlLabelControl &button, const TDVDMenuButtonStyle &style, const QFont &font)
{
    EXPECT_EQ(button.Label().LabelType(), pltDVDButton);
    EXPECT_EQ(button.Label().ButtonStyle().Shape, style.Shape);
    EXPECT_EQ(button.Label().ButtonStyle().SelectColor, style.SelectColor);
    EXPECT_EQ(button.Label().ButtonStyle().HighlightColor, style.HighlightColor);
    EXPECT_EQ(button.Label().Font.pointSize(), font.pointSize());
    EXPECT_EQ(button.Label().DVDButtonLinkIndex, 1);
}

// A page whose texture gave way to a colour ("Color" chosen in the background dialog) is written with
// that colour and opens in it again: the texture the page still names does not bring back the
// project's colour over it.
TEST_F(TitlePageEditorTest, APageWhoseTextureGaveWayToAColourReopensInThatColour)
{
    QImage tile(16, 16, QImage::Format_RGB32);
    tile.fill(Qt::darkYellow);
    const QString texture = path("Textures/tile.png");
    QDir().mkpath(path("Textures"));
    ASSERT_TRUE(tile.save(texture));
    const QString page = path("teal.kvg");
    {
        TdlgTitlePageEditor editor(context);
        // The page starts with a visible texture, so choosing a colour has something to replace.
        editor.Document().Surface().Style.BackgroundFile = texture;
        editor.Document().Surface().Style.ShowTexture = true;
        editor.DocumentToFrame();
        bool shown = false;
        OnModal<TdlgTitlePageBackground>([&](TdlgTitlePageBackground &dialog) {
            shown = true;
            // Click and signal are those a user's choice causes: first the switch to colour, then
            // the new value. The second colour is left alone here, and after reopening it is
            // expected to be teal too.
            dialog.rbColor->click();
            dialog.clrColor1->SetColorValue(clTeal);
            emit dialog.clrColor1->OnChange();
            dialog.accept();
        });
        editor.EditBackground();
        // The action is dropped silently when no such dialog comes up. The flag tells that case
        // apart from a dialog whose choice had no effect.
        ASSERT_TRUE(shown);
        EXPECT_EQ(editor.EditFrame().BackgroundColor1, clTeal);
        editor.SavePage(page);
    }
    // A second editor reads the file, so the colours can only come from what was written.
    TdlgTitlePageEditor editor(context);
    ASSERT_TRUE(editor.LoadPage(page, true));
    TfrmTitlePageEditor_EditFrame &frame = editor.EditFrame();
    EXPECT_FALSE(frame.ShowTexture());
    EXPECT_EQ(frame.BackgroundColor1, clTeal);
    EXPECT_EQ(frame.BackgroundColor2, clTeal);
    editor.show();
    const QImage shown = frame.grab().toImage();
    KeepGrab(shown, "ReopenedTealPage.png");
    EXPECT_TRUE(IsNear(shown.pixel(8, 8), ColorToQColor(clTeal)))
        << "corner " << QColor(shown.pixel(8, 8)).name().toStdString();
    // Cancelled in the dialog, the page keeps its colour as well.
    OnModal<TdlgTitlePageBackground>([](TdlgTitlePageBackground &dialog) {
        // Even a texture emptied in the dialog must have no effect on the page once the dialog is
        // cancelled.
        dialog.SetTextureFile(QString());
        dialog.reject();
    });
    editor.EditBackground();
    EXPECT_EQ(frame.BackgroundColor1, clTeal);
    editor.hide();
}

// Undo reads its snapshot as the page was opened for editing: a one-line text (written as not
// wrapped) keeps its word wrap.
TEST_F(TitlePageEditorTest, UndoKeepsWordWrapOfOneLineTexts)
{
    TdlgTitlePageEditor editor(context);
    TVtlLabel text;
    text.Caption = QStringLiteral("One line");
    text.Font = QFont(QStringLiteral("DejaVu Sans"), 20);
    editor.Document().Surface().Add(std::move(text)).SetBounds(QRect(40, 40, 300, 60));
    editor.DocumentToFrame();
    TfrmTitlePageEditor_EditFrame &frame = editor.EditFrame();
    ASSERT_EQ(Labels(frame).size(), 1u);
    // Set on the control, after the page was read. The snapshot stores the text in a form that
    // says "not wrapped" for one line, and reading it back has to give the wrap again.
    Labels(frame)[0]->Label().WordWrap = true;
    // The snapshot is of the page as it stands, so it has to be taken before the change it is
    // meant to undo.
    frame.SaveUndo(QStringLiteral("Move Objects"));
    Labels(frame)[0]->move(100, 100);
    frame.tbiUndoClick();
    // Undo builds the page from its snapshot, so the label is collected again and not taken from
    // before.
    const auto labels = Labels(frame);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->geometry().topLeft(), QPoint(40, 40));
    EXPECT_TRUE(labels[0]->Label().WordWrap) << "undo turned word wrap off";
}

// A picture chosen again with the image dialog's "Browse..." is used as the program's copy in the
// work folder, as one added "From My Computer..." is.
TEST_F(TitlePageEditorTest, APictureChosenWithBrowseIsUsedAsItsWorkFolderCopy)
{
    QStringList asked;
    TPageEditorHooks hooks;
    // Stands in for the program's copying and notes what it was asked for. If the copy cannot be
    // made, the original name is returned and the check of the folder below fails.
    hooks.CopyToWorkFolder = [&](const QString &file) {
        asked << file;
        const QString copy = QDir(context.WorkFolder).filePath(QFileInfo(file).fileName());
        QDir().mkpath(context.WorkFolder);
        // QFile::copy does not overwrite, so an earlier copy of that name has to go first.
        QFile::remove(copy);
        return QFile::copy(file, copy) ? copy : file;
    };
    TdlgTitlePageEditor editor(context, hooks);
    TTurnedAndButtonPage page;
    ASSERT_NO_FATAL_FAILURE(page.Make(editor, path("half.png")));
    // Lies in another folder than the picture the page was made with, so the name alone shows
    // which of the two files is used.
    const QString other = path("elsewhere/other.png");
    QDir().mkpath(path("elsewhere"));
    ASSERT_TRUE(HalfRedHalfBlue(100, 60).save(other));
    TfrmTitlePageEditor_EditFrame &frame = editor.EditFrame();
    frame.FormDesigner1().SetControl(page.Picture);
    OnModal<TdlgInsertImage>([&](TdlgInsertImage &dialog) {
        dialog.SetFileName(other); // what "Browse..." does with the chosen file
        dialog.accept();
    });
    editor.EditProperties();
    const auto pictures = ObjectsOf<TVtlImageControl>(frame);
    ASSERT_EQ(pictures.size(), 1u);
    // Two things are needed: that the chosen file was handed over for copying, and that the
    // picture on the page names the copy.
    EXPECT_TRUE(asked.contains(other));
    EXPECT_EQ(pictures[0]->Image().Filename, QDir(context.WorkFolder).filePath("other.png"));
    editor.hide();
}

} // namespace

// Undoing an unrelated move, and pasting copies, keep what the page keeps of each object: the turned
// picture stays turned at its size, the button keeps the page's marker style, the order stays.
TEST_F(TitlePageEditorTest, UndoAndPasteKeepTurnedPicturesAndButtonStyles)
{
    TdlgTitlePageEditor editor(context);
    TTurnedAndButtonPage page;
    ASSERT_NO_FATAL_FAILURE(page.Make(editor, path("half.png")));
    TfrmTitlePageEditor_EditFrame &frame = editor.EditFrame();
    // Taken before anything is moved; the geometry is what undo and paste are measured against.
    const QRect pictureGeometry = page.Picture->geometry();
    const QRect buttonGeometry = page.Button->geometry();
    ExpectTurned(*page.Picture, pictureGeometry);
    const QStringList order = Stacking(frame);
    ASSERT_EQ(order, (QStringList{"TVtlLabel", "TVtlImage"}));

    // The move concerns only the button, yet undo rebuilds the whole page. The picture was not
    // touched and is still at risk of losing its turn.
    frame.SaveUndo(QStringLiteral("Move Objects"));
    page.Button->move(300, 300);
    frame.tbiUndoClick();
    EXPECT_EQ(Stacking(frame), order);
    auto pictures = ObjectsOf<TVtlImageControl>(frame);
    auto buttons = ObjectsOf<TVtlLabelControl>(frame);
    ASSERT_EQ(pictures.size(), 1u);
    ASSERT_EQ(buttons.size(), 1u);
    ExpectTurned(*pictures[0], pictureGeometry);
    ExpectStyled(*buttons[0], page.Style, page.Font);
    EXPECT_EQ(buttons[0]->geometry(), buttonGeometry);

    // Copied from the last selected to the first: the copies come in the page's order.
    frame.FormDesigner1().SetControl(pictures[0]);
    // Picture first, then button: the reverse of their order on the page. The expected list below
    // has the button's copy under the picture's, so the order of selecting must not count.
    frame.FormDesigner1().AddControl(buttons[0]);
    frame.tbiCopyClick();
    frame.tbiPasteClick();
    EXPECT_EQ(Stacking(frame), (QStringList{"TVtlLabel", "TVtlImage", "TVtlLabel", "TVtlImage"}));
    pictures = ObjectsOf<TVtlImageControl>(frame);
    buttons = ObjectsOf<TVtlLabelControl>(frame);
    ASSERT_EQ(pictures.size(), 2u);
    ASSERT_EQ(buttons.size(), 2u);
    // Entry 1 is the copy, which lies above its original. The same geometry is expected: a copy is
    // pasted where the original stands.
    ExpectTurned(*pictures[1], pictureGeometry);
    ExpectStyled(*buttons[1], page.Style, page.Font);

    // The page written on OK keeps them as well.
    editor.FrameToDocument();
    const QString saved = path("menu-copy.kvg");
    editor.SavePage(saved);
    TPageSurface read(frame.width(), frame.height());
    ASSERT_TRUE(LoadPageFile(read, saved, {}, NoQuestionHost()).Ok());
    // Two originals and two copies. The turn and the font size are read from the file's own
    // objects, without any control in between.
    ASSERT_EQ(read.Objects.size(), 4u);
    for (const auto &object : read.Objects) {
        if (const TVtlImage *image = object->Image()) {
            EXPECT_EQ(image->Rotation, 90);
        } else if (const TVtlLabel *label = object->Label()) {
            EXPECT_EQ(label->Font.pointSize(), page.Font.pointSize());
        }
    }
}

// Opens the editor on the turned picture and button page, selects the picture, then copies, pastes and
// undoes the paste with press (Ctrl and a letter as a hand presses them on the focused widget).
void CopyPasteAndUndoByKeys(const TPageEditorContext &context, const QString &pictureFile,
                            const std::function<void(QWidget *, Qt::Key)> &press)
{
    TdlgTitlePageEditor editor(context);
    TTurnedAndButtonPage page;
    ASSERT_NO_FATAL_FAILURE(page.Make(editor, pictureFile));
    // Key events go by the focus, which exists only in the active window. Without waiting the
    // first shortcut could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor, ConditionWaitMs));
    TfrmTitlePageEditor_EditFrame &frame = editor.EditFrame();
    frame.FormDesigner1().SetControl(page.Picture);
    // Asked again before each key, since pasting and undoing replace controls and the focus can
    // move with them. With no focus at all the editor gets the key.
    const auto focused = [&]() -> QWidget * {
        return QApplication::focusWidget() ? QApplication::focusWidget() : &editor;
    };
    press(focused(), Qt::Key_C);
    press(focused(), Qt::Key_V);
    // Two objects and one copy, as only the picture was selected. Stops here on failure, because
    // undo would otherwise be tested on nothing.
    ASSERT_EQ(frame.CollectPageObjects(false).size(), 3u) << "Ctrl+C and Ctrl+V pasted nothing";
    EXPECT_EQ(frame.Undo().UndoDescription(), QStringLiteral("Paste Objects"));
    press(focused(), Qt::Key_Z);
    EXPECT_EQ(frame.CollectPageObjects(false).size(), 2u) << "Ctrl+Z undid nothing";
    // A plain letter after the shortcuts is no shortcut.
    QTest::keyClick(focused(), Qt::Key_V);
    EXPECT_EQ(frame.CollectPageObjects(false).size(), 2u) << "V alone pasted";
    editor.hide();
}

// Ctrl+C, Ctrl+V and Ctrl+Z in the editor copy, paste and undo, as the right-click menu does.
TEST_F(TitlePageEditorTest, CtrlCVAndZCopyPasteAndUndoInTheEditor)
{
    CopyPasteAndUndoByKeys(context, path("half.png"), [](QWidget *target, Qt::Key key) {
        QTest::keyClick(target, key, Qt::ControlModifier);
    });
}

// Ctrl+C, Ctrl+V and Ctrl+Z as fingers press them: Ctrl held while the letter goes down, and let go
// before or after the letter comes up (the letter's release then carries no Ctrl).
TEST_F(TitlePageEditorTest, CtrlShortcutsWorkWhicheverKeyIsLetGoFirst)
{
    struct TOrder
    {
        const char *Name;
        bool CtrlLetGoFirst;
    };
    const TOrder orders[] = {{"letter let go first", false}, {"Ctrl let go first", true}};
    for (const TOrder &order : orders) {
        SCOPED_TRACE(order.Name);
        CopyPasteAndUndoByKeys(context, path("half.png"), [&](QWidget *target, Qt::Key key) {
            // Ctrl goes down as a key of its own first, with the letter after it. That differs
            // from keyClick, which sends only the letter with the modifier.
            QTest::keyPress(target, Qt::Key_Control, Qt::ControlModifier);
            QTest::keyPress(target, key, Qt::ControlModifier);
            if (order.CtrlLetGoFirst) {
                QTest::keyRelease(target, Qt::Key_Control, Qt::NoModifier);
                QTest::keyRelease(target, key, Qt::NoModifier);
            } else {
                QTest::keyRelease(target, key, Qt::ControlModifier);
                QTest::keyRelease(target, Qt::Key_Control, Qt::NoModifier);
            }
        });
    }
}

// A new turn of a picture leaves it where it lay in the stacking order: over the text it covered.
TEST_F(TitlePageEditorTest, TurningAPictureKeepsItOverTheTextItCovered)
{
    TdlgTitlePageEditor editor(context);
    TTurnedAndButtonPage page;
    ASSERT_NO_FATAL_FAILURE(page.Make(editor, path("half.png")));
    TfrmTitlePageEditor_EditFrame &frame = editor.EditFrame();
    // The starting order is checked, so the comparison after the edit cannot succeed on a page
    // that was wrong before.
    ASSERT_EQ(Stacking(frame), (QStringList{"TVtlLabel", "TVtlImage"}));
    frame.FormDesigner1().SetControl(page.Picture);
    OnModal<TdlgInsertImage>([](TdlgInsertImage &dialog) {
        // From a quarter turn to a half turn, so the picture has to be made anew and its sides
        // change back. That is the moment in which it could lose its place in the order.
        dialog.spnRotation->setValue(180);
        dialog.accept();
    });
    editor.EditProperties();
    const auto pictures = ObjectsOf<TVtlImageControl>(frame);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->Image().Rotation, 180);
    EXPECT_EQ(Stacking(frame), (QStringList{"TVtlLabel", "TVtlImage"}));
    // The order must also reach the document, where the last object is the topmost; that is the
    // order in which the page would be saved.
    editor.FrameToDocument();
    const auto &objects = editor.Document().Surface().Objects;
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_TRUE(objects.back()->Image()) << "the picture went under the text";
    editor.hide();
}
