/*
 * Tests the helpers around file dialogs and message boxes. The filter rules are plain string
 * functions and are checked with tables. Calls that open a real dialog block until it is answered,
 * so the answer is queued on a timer beforehand and runs inside the dialog's own event loop. Other
 * message tests install a handler that receives the request in place of a box and returns a
 * button's result. Several settings reach across the program, such as the handler, the default
 * caption and the override cursor, so they are held by objects that undo them at the end of the
 * scope.
 */
#include "utility/widgets/DialogUtils.h"

#include "FileDialogAnswer.h"
#include "ModalSupport.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using namespace vtl;

namespace {

// Pairs of description and patterns. Entries are counted from 1, and the second has two patterns,
// so tests can tell its first extension from its others.
const QString kFilter = "Slideshows|*.vtl|Text files|*.txt;*.log|Any file|*.*";

// Answers the next modal file dialog: types the name, picks the filter, confirms (or cancels).
void AnswerFileDialog(const QString &typed, int filterIndex, bool accept, QString *shownFolder = nullptr)
{
    // Must be queued before the call that opens the dialog, because that call does not return
    // until the dialog is closed. The arguments are captured by value since this function has long
    // returned by then; shownFolder is a pointer and must outlive the dialog.
    QTimer::singleShot(0, [=] {
        auto *dialog = test::ActiveModal<QFileDialog>();
        if (!dialog)
            return;
        // Read before the answer, while the dialog still shows the folder it started in.
        if (shownFolder)
            *shownFolder = dialog->directory().absolutePath();
        // The index counts from 1, as in the filter string, and the list from 0. An index of 0
        // leaves the dialog's own choice alone.
        if (filterIndex > 0)
            dialog->selectNameFilter(dialog->nameFilters().value(filterIndex - 1));
        if (accept)
            (void)test::AnswerFileDialog(*dialog, typed);
        else
            dialog->reject();
    });
}

class DialogUtilsTest : public vtl::test::TempDirTest
{};

} // namespace

TEST(DialogUtilsRules, SelectedFilterExtension)
{
    // The first pattern of the entry decides, so entry 2 gives ".txt" and not ".log". Indexes
    // outside 1 to 3 give an empty string, as does a pattern like "photo*.jpg" that is more than a
    // star and an extension.
    EXPECT_EQ(GetSelectedFilterExt(kFilter, 1), ".vtl");
    EXPECT_EQ(GetSelectedFilterExt(kFilter, 2), ".txt");
    EXPECT_EQ(GetSelectedFilterExt(kFilter, 3), ".*");
    EXPECT_EQ(GetSelectedFilterExt(kFilter, 0), "");
    EXPECT_EQ(GetSelectedFilterExt(kFilter, 4), "");
    EXPECT_EQ(GetSelectedFilterExt("Pictures|photo*.jpg", 1), "");
}

TEST(DialogUtilsRules, SaveNameGetsFilterExtension)
{
    struct Case
    {
        const char *Typed;
        int Index;
        const char *Result;
    };
    // An extension is replaced only if the filter string knows it and the selected entry does not:
    // "Notes.txt" becomes "Notes.vtl", but ".2019" counts as part of the name and gets ".vtl"
    // added. Case does not matter, so "Show.VTL" stays, and the dot in the folder "v1.2" is not
    // taken for an extension.
    const Case cases[] = {
        {"/d/Show", 1, "/d/Show.vtl"},
        {"/d/Show.vtl", 1, "/d/Show.vtl"},
        {"/d/Show.VTL", 1, "/d/Show.VTL"},
        {"/d/Holiday.2019", 1, "/d/Holiday.2019.vtl"}, // a dot in the name is no extension to replace
        {"/d/Notes.txt", 1, "/d/Notes.vtl"},           // an extension of the filter list is replaced
        {"/d/Notes.vtl", 2, "/d/Notes.txt"},
        {"/d/Notes.log", 2, "/d/Notes.log"},       // any extension of the selected filter stays
        {"/d/Anything.xyz", 3, "/d/Anything.xyz"}, // "*.*" adds nothing
        {"/d/v1.2/Show", 1, "/d/v1.2/Show.vtl"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ApplySaveFilterExt(c.Typed, kFilter, c.Index), c.Result) << c.Typed;
    EXPECT_EQ(FilterToNameFilters(kFilter),
              (QStringList{"Slideshows (*.vtl)", "Text files (*.txt *.log)", "Any file (*.*)"}));
}

TEST_F(DialogUtilsTest, SaveDialogAddsExtension)
{
    QString file;
    AnswerFileDialog(path("Holiday.2019"), 1, true);
    ShowSaveDialog("Save Slideshow", kFilter, false, file, "none", path("Show.vtl"), QString());
    EXPECT_EQ(file, path("Holiday.2019.vtl"));

    AnswerFileDialog(path("Show"), 1, false);
    ShowSaveDialog("Save Slideshow", kFilter, false, file, "none", path("Show.vtl"), QString());
    // The variable still held the name from the first dialog. Cancel must overwrite it with the
    // default and not leave it as it was.
    EXPECT_EQ(file, "none");
}

TEST_F(DialogUtilsTest, SaveDialogAsksBeforeOverwriting)
{
    // The file on disk has the extension but the typed name does not. The question can only come
    // up if the extension is added before the check for an existing file.
    vtl::test::writeAll(path("Show.vtl"), "old");
    QList<TMessageRequest> asked;
    TScopedMessageHandler handler([&](const TMessageRequest &r) {
        asked += r;
        return mrNo;
    });
    QString file;
    AnswerFileDialog(path("Show"), 1, true);
    ShowSaveDialog("Save", kFilter, true, file, "kept", QString(), path("x.vtl"));
    // Answering No gives the default, the same as a cancelled dialog.
    EXPECT_EQ(file, "kept");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().Text.contains("Show.vtl"));
}

TEST_F(DialogUtilsTest, OpenDialogStartsInFolderOfStartFile)
{
    vtl::test::writeAll(path("a.vtl"), "x");
    QString folder;
    QString file;
    AnswerFileDialog(path("a.vtl"), 1, true, &folder);
    // The start file itself does not exist; only its folder matters here.
    ShowOpenDialog("Open", kFilter, path("whatever.vtl"), file, "default");
    EXPECT_EQ(folder, QDir(tempDir.path()).absolutePath());
    EXPECT_EQ(file, path("a.vtl"));

    // A start folder that does not exist: the dialog's own folder; Cancel gives the default.
    AnswerFileDialog(QString(), 0, false, &folder);
    ShowOpenDialog("Open", kFilter, path("missing/whatever.vtl"), file, "default");
    EXPECT_NE(folder, QDir(path("missing")).absolutePath());
    EXPECT_EQ(file, "default");
}

TEST_F(DialogUtilsTest, BrowseFolderToEdit)
{
    QDir().mkpath(path("pictures"));
    QLineEdit edit(tempDir.path());
    QTimer::singleShot(0, [&] {
        auto *dialog = test::ActiveModal<QFileDialog>();
        if (!dialog)
            return;
        dialog->setDirectory(path("pictures"));
        // Called through the base class because accept is protected in QFileDialog.
        static_cast<QDialog *>(dialog)->accept();
    });
    EXPECT_TRUE(BrowseFolderToEdit("Pick", &edit, true));
    EXPECT_EQ(QDir(edit.text()).absolutePath(), QDir(path("pictures")).absolutePath());
}

TEST(DialogUtilsMessages, DontShowAgainSkipsTheBoxWhenSet)
{
    int shown = 0;
    TScopedMessageHandler handler([&](const TMessageRequest &r) {
        ++shown;
        // Neither call sets a caption for the check box, so this text has to come from the
        // function itself.
        EXPECT_EQ(r.CheckCaption, "Don't show this message again");
        EXPECT_NE(r.CheckBoxState, nullptr);
        // A failed EXPECT does not end the handler, so the pointer is tested again before it is
        // used.
        if (r.CheckBoxState) {
            EXPECT_FALSE(*r.CheckBoxState);
            *r.CheckBoxState = true;
        }
        return mrYes;
    });
    TMessageCheckOptions options;
    options.Text = "Continue?";
    options.Buttons = TMsgDlgButtons(mbYes) | mbNo;
    // Differs from the mrYes of the handler, so the result tells whether the box was asked or
    // skipped.
    options.DefaultResult = mrNo;
    bool dontShow = false;
    EXPECT_EQ(MessageDlgDontShowAgain(options, dontShow), mrYes);
    EXPECT_TRUE(dontShow);
    // The flag is now true from the first call, so the default result comes back without a box and
    // the count stays at 1.
    EXPECT_EQ(MessageDlgDontShowAgain(options, dontShow), mrNo);
    EXPECT_EQ(shown, 1);
}

// The windows' box call asks the box the question hosts of the windows ask, with the same request.
TEST(DialogUtilsMessages, MessageDlgAsksTheProgramsBox)
{
    std::vector<TMessageRequest> requests;
    TScopedMessageHandler handler([&](const TMessageRequest &r) {
        requests.push_back(r);
        return mrNo;
    });
    EXPECT_EQ(MessageDlg("Overwrite?", TMsgDlgType::mtConfirmation, mbYes | mbNo, 12), mrNo);
    // The second request takes the other way to the box, and the loop below holds both to the same
    // values.
    EXPECT_EQ(MessageBoxHost().Ask("Overwrite?", TMsgDlgType::mtConfirmation, mbYes | mbNo, 12), mrNo);
    ASSERT_EQ(requests.size(), 2u);
    for (const TMessageRequest &r : requests) {
        EXPECT_EQ(r.Text, "Overwrite?");
        EXPECT_EQ(r.Type, TMsgDlgType::mtConfirmation);
        EXPECT_EQ(r.Buttons, mbYes | mbNo);
        EXPECT_EQ(r.HelpContext, 12);
    }
}

TEST(DialogUtilsMessages, WithCheckBoxKeepsCaptionAndState)
{
    TScopedMessageHandler handler([&](const TMessageRequest &r) {
        EXPECT_EQ(r.CheckCaption, "Apply to all");
        // The flag goes in as true and the box is asked all the same; here it is only the state of
        // the check box, not a reason to skip. The change made by the handler must come back in
        // the caller's variable.
        EXPECT_TRUE(*r.CheckBoxState);
        *r.CheckBoxState = false;
        return mrOk;
    });
    TMessageCheckOptions options;
    options.Text = "Done";
    options.CheckCaption = "Apply to all";
    bool checked = true;
    EXPECT_EQ(MessageDlgWithCheckBox(options, checked), mrOk);
    EXPECT_FALSE(checked);
}

TEST(DialogUtilsMessages, MessageBoxCaptionsDefaultAndWidths)
{
    TMessageRequest request;
    request.Caption = "Question";
    request.Text = "Save the changes?";
    request.Buttons = TMsgDlgButtons(mbYes) | mbNo | mbCancel;
    request.DefaultResult = mrNo;
    // Builds the box without showing it, so its buttons and title can be read without an event
    // loop.
    auto box = CreateMessageDialog(request);
    QStringList captions;
    QList<QPushButton *> buttons;
    for (QAbstractButton *b : box->buttons()) {
        captions += b->text();
        buttons += qobject_cast<QPushButton *>(b);
    }
    // Sorted because the order of the buttons in a box is not what this test is about.
    captions.sort();
    EXPECT_EQ(captions, (QStringList{"&No", "&Yes", "Cancel"}));
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->text(), "&No");
    EXPECT_EQ(box->windowTitle(), "Question");

    // Longer captions: every button as wide as the widest caption needs, all of one width.
    request.Buttons = TMsgDlgButtons(mbYesToAll) | mbNoToAll | mbOK;
    box = CreateMessageDialog(request);
    const QFontMetrics metrics(box->font());
    int width = -1;
    for (QAbstractButton *b : box->buttons()) {
        // The '&' marks the shortcut letter and takes no room on the button, so it is left out of
        // the measured text; 16 pixels are added for the space around it.
        const int needed = metrics.horizontalAdvance(QString(b->text()).remove('&')) + 16;
        EXPECT_GE(b->minimumWidth(), needed);
        // The first button gives the width that the others must match; -1 marks that none has been
        // seen yet.
        if (width < 0)
            width = b->minimumWidth();
        EXPECT_EQ(b->minimumWidth(), width);
    }
}

// A box that names no caption takes the running program's title: the authoring program's, or the one
// the program named at its start (the player's).
TEST(DialogUtilsMessages, ABoxWithoutCaptionTakesTheRunningProgramsTitle)
{
    TMessageRequest request;
    request.Text = "Not a slideshow.";
    EXPECT_EQ(CreateMessageDialog(request)->windowTitle(), "DVD Vantelo");
    SetDefaultMessageCaption("VTL Viewer");
    // The default caption belongs to the whole program. Setting it to an empty string at the end
    // of the test takes the name away again.
    const auto restore = qScopeGuard([] { SetDefaultMessageCaption(QString()); });
    EXPECT_EQ(CreateMessageDialog(request)->windowTitle(), "VTL Viewer");
    // A caption in the request goes before the default, even while another default is set.
    request.Caption = "Remove Frames";
    EXPECT_EQ(CreateMessageDialog(request)->windowTitle(), "Remove Frames");
}

TEST(DialogUtilsMessages, RealBoxAnswersWithButtonsModalResultAndCheckBox)
{
    // Clicks the real No button after ticking the check box, so both the button's result and the
    // box's state have to find their way back to the caller.
    QTimer::singleShot(0, [] {
        auto *box = test::ActiveModal<QMessageBox>();
        if (!box)
            return;
        const test::TModalCloser closer(box);
        ASSERT_NE(box->checkBox(), nullptr);
        box->checkBox()->setChecked(true);
        for (QAbstractButton *b : box->buttons())
            if (b->text() == "&No")
                b->click();
    });
    bool checked = false;
    TMessageRequest request;
    request.Text = "Replace?";
    request.Buttons = TMsgDlgButtons(mbYes) | mbNo;
    request.CheckCaption = "Don't show this message again";
    // Points to the local variable, which has to live until ShowMessageBox has returned.
    request.CheckBoxState = &checked;
    EXPECT_EQ(ShowMessageBox(request), mrNo);
    EXPECT_TRUE(checked);
}

// A box asked under the hourglass shows the arrow while it is up; the hourglass comes back after it.
TEST(DialogUtilsMessages, ABoxUnderTheHourglassShowsTheArrow)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    // Stays at -1 if the timer finds no box or no override cursor, which is no cursor shape and
    // makes the check below fail.
    int shownCursor = -1;
    QTimer::singleShot(0, [&] {
        auto *box = test::ActiveModal<QMessageBox>();
        if (!box)
            return;
        const test::TModalCloser closer(box);
        // Read while the box is up; after ShowMessageBox returns, the hourglass is expected to be
        // back.
        if (const QCursor *cursor = QGuiApplication::overrideCursor())
            shownCursor = int(cursor->shape());
        if (!box->buttons().isEmpty())
            box->buttons().constFirst()->click();
    });
    TMessageRequest request;
    request.Text = "Go on?";
    request.Buttons = TMsgDlgButtons(mbOK);
    EXPECT_EQ(ShowMessageBox(request), mrOk);
    EXPECT_EQ(shownCursor, int(Qt::ArrowCursor));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
}

// The window that owned a box may go away while the box is up (a preview window freed at the end of
// its work): the box stays up and answers with the button the user then clicks.
TEST(DialogUtilsMessages, ABoxOutlivesItsOwnerWindow)
{
    // Held by a pointer so that it can be destroyed in the middle of the test, while the box is
    // open.
    auto owner = std::make_unique<QWidget>();
    owner->setWindowTitle("Slideshow Preview");
    owner->setGeometry(400, 300, 600, 400);
    owner->show();
    QApplication::setActiveWindow(owner.get());
    // The request names no owner, so the test relies on this window being the active one when the
    // box is made.
    ASSERT_TRUE(QTest::qWaitForWindowActive(owner.get(), test::ConditionWaitMs));
    // Taken now, because the window is gone by the time the two centres are compared.
    const QPoint ownerCentre = owner->frameGeometry().center();
    bool stayedUp = false;
    QPoint boxCentre;
    QTimer::singleShot(0, [&] {
        auto *box = test::ActiveModal<QMessageBox>();
        if (!box)
            return;
        const test::TModalCloser closer(box);
        boxCentre = box->frameGeometry().center();
        owner.reset();
        // Carries out deletions that are waiting for the event loop, so that a box due to go with
        // its owner would be gone before the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The address is compared first, and the box is asked whether it is visible only if it is
        // still the active modal widget.
        stayedUp = QApplication::activeModalWidget() == box && box->isVisible();
        for (QAbstractButton *b : box->buttons())
            if (b->text() == "&No")
                b->click();
    });
    TMessageRequest request;
    request.Text = "Error Sending Mail!";
    request.Buttons = TMsgDlgButtons(mbYes) | mbNo;
    EXPECT_EQ(ShowMessageBox(request), mrNo);
    EXPECT_TRUE(stayedUp);
    // Shown over the window that asked, not somewhere else on the screen.
    EXPECT_LE((boxCentre - ownerCentre).manhattanLength(), 40);
}
