// The image editor window, its rotate and border dialogs and the crop-ratio menu, driven offscreen.
#include "DialogTestSupport.h"
#include "FileDialogAnswer.h"
#include "SavedPictures.h"
#include "SettingsScope.h"

#include "dialogs/AddBorderDialog.h"
#include "dialogs/AdjustColorsDialog.h"
#include "dialogs/EditImageDialog.h"
#include "dialogs/PrintDialog.h"
#include "dialogs/RotateDialog.h"
#include "editor/SessionFolders.h"
#include "model/Globals.h"
#include "output/widgets/CropRatioMenu.h"
#include "platform/Dialogs.h"
#include "platform/Graphics.h"
#include "platform/Registry.h"
#include "render/IEFunctions.h"
#include "render/ImageViewLayout.h"
#include "render/PictureEffects.h"
#include "render/widgets/ImageView.h"
#include "utility/AviResource.h"
#include "utility/widgets/ColorComboBox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <csignal>
#include <sys/resource.h>

namespace vtl::test {
namespace {

// Common fixture for the tests that need files. The usual path is to write a picture into the
// temporary folder, queue a callback with WhenEditorLoaded, then call
// TEditImageDialog::EditImageFile, which runs the window modally and returns once the callback has
// closed it. Checks on the window therefore stand inside the callback, and checks on the result,
// the file name and the bytes on disk after the call. The callback has to be queued first, because
// nothing after the call runs while the window is open.
class EditImageDialogTest : public TempDirTest
{
protected:
    // Takes a name relative to the temporary folder and returns the path as SavePictureFile
    // reports it; the extension in the name says which format a test is about.
    QString WritePicture(const QString &name, const QImage &picture)
    {
        return SavePictureFile(path(name), picture);
    }
};

// Runs action on the editor once its picture is loaded, then presses the button that closes it.
void WhenEditorLoaded(const std::function<void(TEditImageDialog &)> &action)
{
    // The action is captured by value, since this lambda runs after WhenEditorLoaded has returned
    // and its parameter is gone. The lambda itself closes nothing: the action has to end with OK,
    // Cancel, Close or reject(), or EditImageFile would not come back.
    WhenModal<TEditImageDialog>([action](TEditImageDialog &editor) {
        // The window can be up before its picture is loaded, so the wait comes first. If it times
        // out, ASSERT returns from this lambda and the action is not run on an empty session.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.Session().Picture().isNull(); }, ConditionWaitMs));
        action(editor);
    });
}

// Follows a PCX photo that is edited with a JPEG copy name given: the edit must end up in the
// copy, the caller's file name must change to it, and the PCX must keep its bytes.
TEST_F(EditImageDialogTest, EditedPcxIsSavedAsItsJPEGCopyAndReturned)
{
    const QString pcx = WritePicture(QStringLiteral("photo.pcx"), Picture(60, 40));
    const QByteArray original = readAll(pcx);
    const QString copy = path(QStringLiteral("work/photo.jpg"));
    // The copy's folder is made beforehand, so the test makes no demand that the editor create it.
    QDir().mkpath(path(QStringLiteral("work")));
    WhenEditorLoaded([](TEditImageDialog &editor) {
        EXPECT_TRUE(editor.chkSaveChangesToCopy->isVisibleTo(&editor));
        editor.chkSaveChangesToCopy->setChecked(true);
        // A real change is needed here. With nothing changed, OK writes nothing and EditImageFile
        // returns false, as AnUndoneChangeClosesWithoutAskingOrWriting shows.
        editor.actBlackWhite->trigger();
        QTest::mouseClick(editor.btnok, Qt::LeftButton);
    });
    QString file = pcx;
    // The file argument goes both ways: in goes the photo to edit, out comes the name of the file
    // that now holds the edits. It is therefore a separate variable, and pcx stays available for
    // the comparison below.
    ASSERT_TRUE(TEditImageDialog::EditImageFile(nullptr, file, copy, true));
    EXPECT_EQ(file, copy);
    // JPEG data starts with the bytes FF D8, so this proves the format from the content and not
    // merely from the .jpg name.
    EXPECT_TRUE(readAll(copy).startsWith("\xFF\xD8"));
    EXPECT_EQ(readAll(pcx), original);
    TIEFunctions ie;
    EXPECT_EQ(ie.GetImageSize(copy), QSize(60, 40));
}

// OK on a full disk: the box names the file and the system's reason, and the window stays open with the
// edits; the photo and its folder keep what they held. OK once there is room writes the edits.
TEST_F(EditImageDialogTest, OKOnAFullDiskKeepsTheEditorOpenWithTheEdits)
{
    const QString png = WritePicture(QStringLiteral("full.png"), Picture(300, 200));
    const QByteArray original = readAll(png);
    QStringList boxes;
    TScopedMessageHandler answers([&boxes](const TMessageRequest &request) {
        boxes << request.Text;
        // The text is recorded before the box is answered, so the number of boxes and their
        // wording can be checked later, and no real message box stops the test.
        return mrOk;
    });
    WhenEditorLoaded([&](TEditImageDialog &editor) {
        editor.chkSaveChangesToCopy->setChecked(false);
        // A turn swaps the sides, 300 x 200 to 200 x 300, which lets the final size check tell the
        // edited file from the original one.
        editor.actRotateLeft->trigger();
        const QImage edited = editor.Session().Picture();
        {
            // Files cannot grow to half the picture's size: its write fails as on a full disk.
            ASSERT_GT(original.size(), 64);
            // Writing past the file size limit raises SIGXFSZ, whose default action ends the
            // process. With the signal ignored the write fails with EFBIG instead, and its system
            // text is the "File too large" looked for below.
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit old{};
            getrlimit(RLIMIT_FSIZE, &old);
            rlimit small = old;
            // Just the soft limit is lowered and the hard one keeps its value, so the process may
            // raise the soft limit again afterwards without special rights.
            small.rlim_cur = rlim_t(original.size() / 2);
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
            QTest::mouseClick(editor.btnok, Qt::LeftButton);
            // The limit holds for the whole process, so it is lifted straight after the click,
            // before the checks and before the second OK, which needs room to write.
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldHandler);
        }
        EXPECT_TRUE(editor.isVisible());
        // The edit must survive the failed save in memory, because the second OK below saves it
        // without repeating the turn.
        EXPECT_EQ(editor.Session().Picture(), edited);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes.first().contains(png)) << boxes.first().toStdString();
        EXPECT_TRUE(boxes.first().contains(QStringLiteral("File too large"))) << boxes.first().toStdString();
        EXPECT_EQ(readAll(png), original);
        // The pattern would also match a partly written or temporary file whose name starts with
        // "full", so the failed save must leave nothing of that kind beside the photo.
        EXPECT_EQ(QFileInfo(png).dir().entryList({QStringLiteral("full*")}, QDir::Files),
                  QStringList{QStringLiteral("full.png")});
        // The same button again, now without the limit: this click writes the turned picture and
        // closes the window, which lets EditImageFile return true.
        QTest::mouseClick(editor.btnok, Qt::LeftButton);
    });
    QString file = png;
    ASSERT_TRUE(TEditImageDialog::EditImageFile(nullptr, file, QString(), true));
    EXPECT_EQ(file, png);
    // Still the one box from the failed attempt, so the second save went through without a
    // message.
    EXPECT_EQ(boxes.size(), 1);
    TIEFunctions ie;
    EXPECT_EQ(ie.GetImageSize(png), QSize(200, 300));
}

// Adds a border with the dialog's own defaults, 10 pixels of plain colour, and saves. Each side
// grows by 10 pixels, so 100 x 80 becomes 120 x 100, first in the session and then in the file.
TEST_F(EditImageDialogTest, TenPixelColourBorderGrowsThePicture)
{
    const QString png = WritePicture(QStringLiteral("border.png"), Picture(100, 80));
    WhenEditorLoaded([](TEditImageDialog &editor) {
        // Queued before the command is triggered, because trigger() does not return until the
        // border dialog is closed. The other tests that open a dialog from the editor keep the
        // same order.
        WhenModal<TAddBorderDialog>([](TAddBorderDialog &border) {
            EXPECT_EQ(border.spnColorWidth->value(), 10);
            EXPECT_EQ(border.BorderType(), TBorderType::Colour);
            border.accept();
        });
        editor.tbiAddBorder->trigger();
        EXPECT_EQ(editor.Session().Picture().size(), QSize(120, 100));
        // The point (3, 3) lies inside the 10-pixel border, so this reads the border's default
        // colour and not the photo.
        EXPECT_EQ(QColor(editor.Session().Picture().pixel(3, 3)), QColor(Qt::black));
        editor.chkSaveChangesToCopy->setChecked(false);
        QTest::mouseClick(editor.btnok, Qt::LeftButton);
    });
    QString file = png;
    ASSERT_TRUE(TEditImageDialog::EditImageFile(nullptr, file, QString(), true));
    EXPECT_EQ(file, png);
    TIEFunctions ie;
    EXPECT_EQ(ie.GetImageSize(png), QSize(120, 100));
}

// Sepia is tried twice from its panel and then cancelled. The panel's Cancel must go back to the
// picture as it was when the panel opened, with the earlier turn still in it.
TEST_F(EditImageDialogTest, SepiaThenCancelRestoresThePixels)
{
    const QString png = WritePicture(QStringLiteral("sepia.png"), Picture(50, 40));
    bool asked = false;
    TScopedMessageHandler answers([&asked](const TMessageRequest &) {
        asked = true;
        return mrNo;
    });
    WhenEditorLoaded([](TEditImageDialog &editor) {
        editor.actRotateLeft->trigger(); // an earlier change
        // Taken after the turn, so it differs from the file. A Cancel that went back to the loaded
        // picture would fail the comparison below. QImage shares its data until one side is
        // written to, so this copy keeps the old pixels.
        const QImage before = editor.Session().Picture();
        editor.actSepia->trigger();
        EXPECT_TRUE(editor.PanelSepia->isVisibleTo(&editor));
        // Applies the effect at once, so the test need not wait for the panel to do it;
        // UndoTakesTheSepiaBackWhileItsPanelIsOpen covers the wait.
        editor.ApplySepiaNow();
        editor.trkColor->setValue(-40);
        // A second application with another colour shows that Cancel takes back the whole series
        // and not merely the last step.
        editor.ApplySepiaNow();
        EXPECT_NE(editor.Session().Picture(), before);
        QTest::mouseClick(editor.btnSepiaCancel, Qt::LeftButton);
        EXPECT_FALSE(editor.PanelSepia->isVisibleTo(&editor));
        EXPECT_EQ(editor.Session().Picture(), before);
        // This is the window's Cancel, whereas btnSepiaCancel above closes just the panel. The
        // turn is still unsaved, so the question comes up, and the answer No makes EditImageFile
        // return false.
        QTest::mouseClick(editor.btnCancel, Qt::LeftButton);
    });
    QString file = png;
    EXPECT_FALSE(TEditImageDialog::EditImageFile(nullptr, file, QString(), true));
    EXPECT_TRUE(asked); // the turn left is a change: "Save changes to your image?"
}

// A change taken back with Undo leaves nothing to save: Cancel closes without "Save changes to your
// image?" and OK writes nothing, the photo's bytes stay as they were.
TEST_F(EditImageDialogTest, AnUndoneChangeClosesWithoutAskingOrWriting)
{
    const QString png = WritePicture(QStringLiteral("undone.png"), Picture(50, 40));
    const QByteArray bytes = readAll(png);
    // The same undone change is closed once with Cancel and once with OK, on the same file, which
    // works because neither round may write to it.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        QStringList asked;
        TScopedMessageHandler answers([&asked](const TMessageRequest &r) {
            asked << r.Text;
            // Yes is the answer that would save, so a question asked by mistake would show up in
            // the recorded texts and might also change the bytes compared below.
            return mrYes;
        });
        WhenEditorLoaded([ok](TEditImageDialog &editor) {
            editor.actRotateLeft->trigger();
            // If Undo were not enabled, the key press below would do nothing and the rest of the
            // round would prove nothing about an undone change.
            ASSERT_TRUE(editor.actUndo->isEnabled());
            QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
            // The turn made the picture 40 x 50; getting 50 x 40 back shows that Ctrl+Z reached
            // the undo command.
            EXPECT_EQ(editor.Session().Picture().size(), QSize(50, 40));
            QTest::mouseClick(ok ? editor.btnok : editor.btnCancel, Qt::LeftButton);
        });
        QString file = png;
        EXPECT_FALSE(TEditImageDialog::EditImageFile(nullptr, file, QString(), true));
        EXPECT_TRUE(asked.isEmpty()) << asked.join(u'|').toStdString();
        EXPECT_EQ(file, png);
        EXPECT_EQ(readAll(png), bytes);
    }
}

// At the window's smallest size the crop panel and the closing buttons below it show each of their
// controls whole: no caption is cut ("Apply", "Cancel", the ratio, "Don't change original photo"), no
// box is squeezed below its size, nothing overlaps or leaves the window.
TEST_F(EditImageDialogTest, TheCropPanelIsWholeAtTheSmallestWindow)
{
    const TSettingsScope settings;
    AppSettings().OptimizeOutputForFormat = TOutputFormat::WidescreenDVD;
    const QString png = WritePicture(QStringLiteral("narrow.png"), Picture(400, 300));
    TScopedMessageHandler answers([](const TMessageRequest &) { return mrNo; });
    WhenEditorLoaded([](TEditImageDialog &editor) {
        editor.resize(editor.minimumSize());
        editor.actCrop->trigger();
        // A resize and the opening of the panel need not be complete when the calls return, so the
        // wait covers both. It also pins the minimum size at 300 x 300, since minimumSize() alone
        // would accept another value.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return editor.size() == QSize(300, 300) && editor.pnlCropValues->isVisible(); },
            ConditionWaitMs));
        // Lets posted layout events run, so the positions measured below are the final ones.
        QApplication::processEvents();
        QList<QWidget *> controls;
        // findChildren also goes into nested widgets. Hidden ones are left out, and so are the
        // parts that are no button, label or spin box, such as the line edit inside a spin box.
        for (QWidget *panel : {editor.pnlCropValues, editor.pnlEditing})
            for (QWidget *w : panel->findChildren<QWidget *>())
                if (w->isVisible() && (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLabel *>(w) ||
                                       qobject_cast<QSpinBox *>(w)))
                    controls << w;
        // Four captions and boxes, the ratio, Apply and Cancel; the check box, OK, Cancel and Help.
        ASSERT_EQ(controls.size(), 15);
        // The count of 15 is 4 captions and 4 boxes, the ratio, Apply and the panel's Cancel,
        // which makes 11, and then the check box, OK, Cancel and Help. It stops the loop below
        // from passing on a short list when a control is hidden.
        QList<QRect> places;
        for (QWidget *w : std::as_const(controls)) {
            // The class and caption serve just to name the control in a failure message; a spin
            // box has no caption and shows its class alone.
            const QString name =
                w->metaObject()->className() + QStringLiteral(" ") +
                (qobject_cast<QAbstractButton *>(w) ? qobject_cast<QAbstractButton *>(w)->text()
                 : qobject_cast<QLabel *>(w)        ? qobject_cast<QLabel *>(w)->text()
                                                    : QString());
            SCOPED_TRACE(name.toStdString());
            // A caption is cut as soon as its control is narrower than its sizeHint, but a spin
            // box still shows its value at minimumSizeHint, so it is held to the smaller measure.
            const QSize needed = qobject_cast<QSpinBox *>(w) ? w->minimumSizeHint() : w->sizeHint();
            EXPECT_GE(w->width(), needed.width());
            // The controls have different parents. Mapping their corners to the window puts the
            // rectangles into one coordinate system, so those of both panels can be compared.
            const QRect place(w->mapTo(&editor, QPoint(0, 0)), w->size());
            EXPECT_TRUE(editor.rect().contains(place))
                << place.x() << "," << place.y() << " " << place.width() << "x" << place.height();
            // Comparing with the places already seen checks every pair of controls once.
            for (const QRect &other : std::as_const(places))
                EXPECT_FALSE(other.intersects(place));
            places << place;
        }
        // The picture keeps a place of its own above the panel.
        EXPECT_GT(editor.ieEdit->height(), 0);
        EXPECT_LE(editor.ieEdit->geometry().bottom(), editor.pnlCropValues->geometry().top());
        editor.reject();
    });
    // The copy name is what makes the "Don't change original photo" box appear, and that box is
    // one of the 15 controls counted.
    QString file = png;
    (void)TEditImageDialog::EditImageFile(nullptr, file, path(QStringLiteral("narrow copy.png")), true);
}

// "Don't change original photo" stands in the bottom panel exactly when the picture has a copy name:
// at the window's usual size and at its smallest, shown and wholly inside the window.
TEST_F(EditImageDialogTest, TheCopyCheckBoxShowsExactlyWhenACopyNameIsGiven)
{
    const TSettingsScope settings;
    const QString png = WritePicture(QStringLiteral("outside.png"), Picture(200, 150));
    const struct
    {
        QSize WindowSize;
        bool WithCopy;
    } cases[] = {{{800, 600}, true}, {{300, 300}, true}, {{800, 600}, false}, {{300, 300}, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1x%2 %3")
                .arg(c.WindowSize.width())
                .arg(c.WindowSize.height())
                .arg(c.WithCopy ? QStringLiteral("with a copy name") : QStringLiteral("no copy name"))
                .toStdString());
        // Proves after the call that the callback ran through to its end; without it a callback
        // that did not run would leave the case looking passed.
        bool checked = false;
        WhenEditorLoaded([&](TEditImageDialog &editor) {
            editor.resize(c.WindowSize);
            ASSERT_TRUE(QTest::qWaitFor([&] { return editor.size() == c.WindowSize; }, ConditionWaitMs));
            QApplication::processEvents();
            QCheckBox *box = editor.chkSaveChangesToCopy;
            // isVisible() asks whether the box is really on screen with all its parents.
            // isVisibleTo(), used where just the widget's own state matters, would not need the
            // window to be shown.
            EXPECT_EQ(box->isVisible(), c.WithCopy);
            if (c.WithCopy) {
                const QRect place(box->mapTo(&editor, QPoint(0, 0)), box->size());
                EXPECT_FALSE(place.isEmpty());
                EXPECT_GE(box->width(), box->sizeHint().width());
                EXPECT_TRUE(editor.rect().contains(place))
                    << place.x() << "," << place.y() << " " << place.width() << "x" << place.height();
                // Both rectangles are in window coordinates; at 300 pixels wide the check box and
                // OK compete for the same room.
                const QRect ok(editor.btnok->mapTo(&editor, QPoint(0, 0)), editor.btnok->size());
                EXPECT_FALSE(ok.intersects(place));
            }
            checked = true;
            editor.reject();
        });
        QString file = png;
        const QString copy = c.WithCopy ? path(QStringLiteral("work/outside.jpg")) : QString();
        // Nothing was edited, so the result is false with or without a copy name. The folder
        // "work" is not created because nothing gets written to it.
        EXPECT_FALSE(TEditImageDialog::EditImageFile(nullptr, file, copy, true));
        EXPECT_TRUE(checked);
    }
}

// Print with 3 copies asked for in the print dialog (its "Print to File (PDF)"): one job of 3 pages,
// the printer left to make one copy of it, so 3 copies come out, not 3 jobs of 3.
TEST_F(EditImageDialogTest, PrintMakesTheCopiesAskedForOnce)
{
    const QString png = WritePicture(QStringLiteral("print.png"), Picture(50, 40));
    const QString pdf = path(QStringLiteral("copies.pdf"));
    QStringList boxes;
    TScopedMessageHandler answers([&boxes](const TMessageRequest &request) {
        boxes << request.Text;
        return mrOk;
    });
    bool asked = false;
    WhenEditorLoaded([&](TEditImageDialog &editor) {
        WhenModal<QPrintDialog>([&](QPrintDialog &dialog) {
            asked = true;
            // The parts of Qt's own print dialog are reached by their object names. These are
            // internal to Qt, so each pointer is checked before it is used.
            auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers"));
            auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
            auto *copies = dialog.findChild<QSpinBox *>(QStringLiteral("copies"));
            ASSERT_NE(printers, nullptr);
            ASSERT_NE(file, nullptr);
            ASSERT_NE(copies, nullptr);
            // Never a real printer: the print goes to the PDF file.
            const int toFile = printers->count() - 1;
            // The last entry of the list is taken to be the one that prints to a file. Checking
            // its text before selecting it keeps the test from sending a job to a printer that
            // happens to stand there.
            ASSERT_TRUE(printers->itemText(toFile).contains(QStringLiteral("PDF")))
                << printers->itemText(toFile).toStdString();
            printers->setCurrentIndex(toFile);
            file->setText(pdf);
            copies->setValue(3);
            dialog.accept();
        });
        editor.actPrint->trigger();
        // With the last argument of EditImageFile false the window is view-only and has no OK, so
        // its Close command ends it.
        editor.actClose->trigger();
    });
    QString file = png;
    EXPECT_FALSE(TEditImageDialog::EditImageFile(nullptr, file, QString(), false));
    // Shows that the print dialog did open; the page count is not worth checking if it did not.
    ASSERT_TRUE(asked);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    // The page count of the file tells how the copies were made: 3 copies of a one-page picture
    // are 3 pages in one job.
    EXPECT_EQ(PdfPages(pdf), 3);
}

// Enter is no key a crop box takes: typed after a value, it neither asks OK's question nor closes the
// editor; the typed edge is the selection's.
TEST_F(EditImageDialogTest, EnterInACropBoxNeitherAsksNorCloses)
{
    const TSettingsScope settings;
    // Without an output format no crop ratio is held, so the typed edge can stand just as it was
    // entered.
    AppSettings().OptimizeOutputForFormat = TOutputFormat::None;
    const QString png = WritePicture(QStringLiteral("enter.png"), Picture(200, 100));
    QStringList asked;
    TScopedMessageHandler answers([&asked](const TMessageRequest &request) {
        asked << request.Text;
        return mrNo;
    });
    WhenEditorLoaded([&asked](TEditImageDialog &editor) {
        editor.actCrop->trigger();
        editor.activateWindow();
        // Focus and key input work in the active window, so the window has to be active before
        // setFocus() and the typing below.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&editor, ConditionWaitMs));
        editor.SpnCroptop->setFocus();
        // Selects the old value so that the typed digits replace it; otherwise they would be
        // inserted among the digits already there.
        editor.SpnCroptop->selectAll();
        QTest::keyClicks(editor.SpnCroptop, QStringLiteral("20"));
        QTest::keyClick(editor.SpnCroptop, Qt::Key_Return);
        // Checked before the window's Cancel is pressed, so a question that belongs to closing
        // cannot be mistaken for one caused by Enter.
        EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(editor.isVisible());
        EXPECT_TRUE(editor.Session().CropMode());
        EXPECT_EQ(editor.Session().Selection().Top, 20);
        QTest::mouseClick(editor.btnCancel, Qt::LeftButton);
    });
    QString file = png;
    EXPECT_FALSE(TEditImageDialog::EditImageFile(nullptr, file, QString(), true));
}

// Opens crop mode, moves one edge, applies and saves. It pins the starting selection, the link
// from the boxes to the session, and the state of the commands during and after cropping.
TEST_F(EditImageDialogTest, CropModeAppliesTheFittedSelection)
{
    const TSettingsScope settings;
    AppSettings().OptimizeOutputForFormat = TOutputFormat::None;
    const QString png = WritePicture(QStringLiteral("crop.png"), Picture(200, 100));
    TScopedMessageHandler answers([](const TMessageRequest &) { return mrYes; });
    WhenEditorLoaded([](TEditImageDialog &editor) {
        editor.actCrop->trigger();
        EXPECT_TRUE(editor.pnlCropValues->isVisibleTo(&editor));
        // The first selection leaves a twentieth of the picture free on each side: 200 / 20 = 10
        // and 100 / 20 = 5, which gives 10, 5, 190, 95 for a picture of 200 x 100.
        EXPECT_EQ(editor.SpnCropleft->value(), 10);
        EXPECT_EQ(editor.SpnCroptop->value(), 5);
        EXPECT_EQ(editor.SpnCropright->value(), 190);
        EXPECT_EQ(editor.SpnCropbottom->value(), 95);
        // The rectangle selection command is off while cropping and comes back after Apply, as
        // checked further down.
        EXPECT_FALSE(editor.actSelectRect->isEnabled());
        editor.SpnCropleft->setValue(20);
        EXPECT_EQ(editor.Session().Selection().Left, 20);
        QTest::mouseClick(editor.btnApply, Qt::LeftButton);
        // Right minus left is 190 - 20 = 170 and bottom minus top is 95 - 5 = 90. Just the left
        // edge moved, so with no output format the other edges are not adjusted to keep a ratio.
        EXPECT_EQ(editor.Session().Picture().size(), QSize(170, 90));
        EXPECT_FALSE(editor.pnlCropValues->isVisibleTo(&editor));
        EXPECT_TRUE(editor.actSelectRect->isEnabled());
        editor.chkSaveChangesToCopy->setChecked(false);
        QTest::mouseClick(editor.btnok, Qt::LeftButton);
    });
    QString file = png;
    EXPECT_TRUE(TEditImageDialog::EditImageFile(nullptr, file, QString(), true));
}

// A mouse event on the editor's view at a picture position.
void MouseOnPicture(TEditImageDialog &editor, QEvent::Type type, QPoint picture, Qt::MouseButtons buttons)
{
    // Half a pixel is added to aim at the middle of the picture's pixel; at its corner, rounding
    // could land on the neighbour. The layout is read anew for each event, so a zoom or scroll in
    // between is taken into account.
    const QPointF at =
        ImageViewPictureToClient(editor.ieEdit->Layout(), QPointF(picture) + QPointF(0.5, 0.5));
    QWidget *viewport = editor.ieEdit->viewport();
    // The fourth argument is the button the event is about, the fifth the buttons held while it
    // happens. Positions are needed both in the viewport and on the screen.
    QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    // sendEvent delivers at once, not through the queue, so the caller can read the new selection
    // on the next line.
    QCoreApplication::sendEvent(viewport, &event);
}

// Plays a whole drag: press, a move half way, a move to the end, release. The step half way gives
// the view more than one move to follow, as a real drag would.
void DragOnPicture(TEditImageDialog &editor, QPoint from, QPoint to)
{
    MouseOnPicture(editor, QEvent::MouseButtonPress, from, Qt::LeftButton);
    MouseOnPicture(editor, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    MouseOnPicture(editor, QEvent::MouseMove, to, Qt::LeftButton);
    // On release no button is held any more, hence NoButton here, while the event itself still
    // names the left one.
    MouseOnPicture(editor, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// The client position of a pixel's top left corner, without the half pixel MouseOnPicture adds. A
// grip at the bottom right is therefore asked for one past the last pixel.
QPoint ClientPoint(TEditImageDialog &editor, QPoint picture)
{
    return ImageViewPictureToClient(editor.ieEdit->Layout(), QPointF(picture)).toPoint();
}

// The key a user presses in the editor: to the control that has the focus, which leaves it to the window.
void PressInEditor(TEditImageDialog &editor, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // A window without a focused child gives null here, and the key then goes to the window
    // itself.
    QWidget *target = editor.focusWidget() ? editor.focusWidget() : &editor;
    QTest::keyClick(target, key, modifiers);
}

// Keys and short cuts reach the commands that are hidden: Crop ("c", Ctrl+O) while a selection shows
// the crop-to-selection command in its place, and Save As (Ctrl+S), which has only its short cut. The
// window keeps its own minimum size once shown.
TEST_F(EditImageDialogTest, ShortCutsReachHiddenCommandsAndTheWindowKeepsItsMinimumSize)
{
    const TSettingsScope settings;
    AppSettings().OptimizeOutputForFormat = TOutputFormat::None;
    const QString png = WritePicture(QStringLiteral("keys.png"), Picture(200, 100));
    const QString saved = path(QStringLiteral("copy.jpg"));
    TScopedMessageHandler answers([](const TMessageRequest &) { return mrNo; });
    WhenEditorLoaded([&](TEditImageDialog &editor) {
        EXPECT_EQ(editor.minimumSize(), QSize(300, 300));
        const std::pair<Qt::Key, Qt::KeyboardModifiers> cropKeys[] = {{Qt::Key_C, Qt::NoModifier},
                                                                      {Qt::Key_O, Qt::ControlModifier}};
        // Each key gets a drag of its own, because the command has to be tried while a selection
        // shows and the previous round ended by leaving crop mode.
        for (const auto &[key, modifiers] : cropKeys) {
            SCOPED_TRACE(key);
            DragOnPicture(editor, QPoint(20, 20), QPoint(120, 80));
            ASSERT_TRUE(editor.Session().HasSelection());
            ASSERT_FALSE(editor.actCrop->isVisible());
            // Copied before the key is pressed, so the boxes are compared with the selection as it
            // was drawn.
            const TRect selection = editor.Session().Selection();
            PressInEditor(editor, key, modifiers);
            EXPECT_TRUE(editor.Session().CropMode());
            EXPECT_TRUE(editor.pnlCropValues->isVisibleTo(&editor));
            // The crop boxes start from the selection's edges: the bottom one below its last row.
            EXPECT_EQ(editor.SpnCropleft->value(), selection.Left);
            // A selection includes its last row, while the box gives the edge below it: a
            // selection with Bottom 80 shows 81.
            EXPECT_EQ(editor.SpnCropbottom->value(), selection.Bottom + 1);
            // The same key leaves crop mode again.
            PressInEditor(editor, key, modifiers);
            EXPECT_FALSE(editor.Session().CropMode());
        }

        bool asked = false;
        QTimer answer;
        answer.setInterval(10);
        // The save dialog runs its own event loop inside the key press below, so the test cannot
        // answer it from the next line. The timer keeps firing in that loop, finds the dialog and
        // answers it there.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                // Stopped before the answer is given, so that further ticks while the dialog
                // closes do not answer it a second time.
                answer.stop();
                asked = true;
                (void)AnswerFileDialog(*dialog, saved);
            }
        });
        answer.start();
        PressInEditor(editor, Qt::Key_S, Qt::ControlModifier);
        // Ends the polling also when no dialog came up; the check that follows then reports the
        // failure.
        answer.stop();
        EXPECT_TRUE(asked) << "Ctrl+S opened no save dialog";
        EXPECT_TRUE(QFileInfo::exists(saved));
        editor.reject();
    });
    QString file = png;
    (void)TEditImageDialog::EditImageFile(nullptr, file, QString(), true);
}

// View-only mode shows no editing commands and no OK, yet its keys and short cuts still act: Autofix
// Color (Ctrl+H) changes the picture shown, "c" enters and leaves crop mode. Closing after the change asks
// whether to save; even Yes writes nothing, and Save As (Ctrl+S) opens no dialog: the mode writes no file.
TEST_F(EditImageDialogTest, ViewOnlyKeysActButClosingWithYesWritesNothing)
{
    QImage dull(60, 40, QImage::Format_RGB32);
    // The colours stay in a narrow band, red 100 to 119, green 110 to 123 and blue fixed at 120,
    // which leaves the automatic colour correction something to change.
    for (int x = 0; x < dull.width(); ++x)
        for (int y = 0; y < dull.height(); ++y)
            dull.setPixel(x, y, qRgb(100 + x / 3, 110 + y / 3, 120));
    // The photo gets a folder to itself, so the listing at the end shows any other file the editor
    // might have written.
    QDir().mkpath(path(QStringLiteral("view")));
    const QString png = WritePicture(QStringLiteral("view/view.png"), dull);
    const QByteArray bytes = readAll(png);
    QStringList asked;
    TScopedMessageHandler answers([&asked](const TMessageRequest &request) {
        asked << request.Text;
        // Yes is the answer that would save in the editing mode, which makes the unchanged bytes
        // below say something about view-only mode.
        return mrYes;
    });
    bool saveDialog = false;
    WhenEditorLoaded([&](TEditImageDialog &editor) {
        EXPECT_FALSE(editor.btnok->isVisibleTo(&editor));
        EXPECT_TRUE(editor.actClose->isVisible());
        EXPECT_TRUE(editor.actPrint->isVisible());
        EXPECT_FALSE(editor.actAutoHist->isVisible());
        const QImage before = editor.Session().Picture();
        // The Autofix command is hidden, as checked just above, and its short cut still has to
        // work.
        PressInEditor(editor, Qt::Key_H, Qt::ControlModifier);
        EXPECT_NE(editor.Session().Picture(), before) << "Ctrl+H changed nothing";
        EXPECT_TRUE(editor.Session().Modified());
        PressInEditor(editor, Qt::Key_C);
        EXPECT_TRUE(editor.Session().CropMode());
        EXPECT_TRUE(editor.pnlCropValues->isVisibleTo(&editor));
        PressInEditor(editor, Qt::Key_C);
        EXPECT_FALSE(editor.Session().CropMode());

        QTimer watch;
        watch.setInterval(10);
        // No dialog is expected. If one opens all the same, it is recorded and rejected, so the
        // test fails with a message and does not hang in the dialog's loop.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                saveDialog = true;
                dialog->reject();
            }
        });
        watch.start();
        PressInEditor(editor, Qt::Key_S, Qt::ControlModifier);
        // Gives the timer several of its 10 ms ticks to catch a dialog that opens a little after
        // the key press.
        QTest::qWait(50);
        watch.stop();
        PressInEditor(editor, Qt::Key_Escape);
    });
    QString file = png;
    EXPECT_FALSE(TEditImageDialog::EditImageFile(nullptr, file, QString(), false));
    EXPECT_FALSE(saveDialog) << "Ctrl+S offered to save a file";
    // Comparing the whole list shows that the question came once and that no other box came with
    // it.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Save changes to your image?")});
    EXPECT_EQ(file, png);
    EXPECT_EQ(readAll(png), bytes);
    EXPECT_EQ(QDir(path(QStringLiteral("view"))).entryList(QDir::Files),
              QStringList{QStringLiteral("view.png")});
}

// Drives the selection with the mouse alone, each drag starting from what the one before left.
// Both corners of a selection belong to it, so dragging from (20, 20) to (80, 60) gives 20, 20,
// 80, 60.
TEST_F(EditImageDialogTest, SelectionGripsResizeAndTheInsideMoves)
{
    const TSettingsScope settings;
    AppSettings().OptimizeOutputForFormat = TOutputFormat::None;
    const QString png = WritePicture(QStringLiteral("grips.png"), Picture(200, 150));
    WhenEditorLoaded([](TEditImageDialog &editor) {
        // Fitting is switched off and the zoom fixed at 200 %, so a picture pixel covers two
        // screen pixels and the positions do not depend on the window's size.
        editor.actShrinkToFit->setChecked(false);
        editor.ieEdit->SetZoom(200);
        DragOnPicture(editor, {20, 20}, {80, 60});
        ASSERT_TRUE(editor.Session().HasSelection());
        EXPECT_EQ(editor.Session().Selection(), (TRect{20, 20, 80, 60}));
        GrabTo(editor, QStringLiteral("image-editor-grips.png"));

        // Each grip is found at its place on screen; inside is a move, outside a new rectangle.
        EXPECT_EQ(editor.GripAt(ClientPoint(editor, {81, 61})), DragGrip::BottomRight);
        // The remaining probes take the corner and the middle of the edges: x = 50 is half way
        // between 20 and 80, y = 40 half way between 20 and 60.
        EXPECT_EQ(editor.GripAt(ClientPoint(editor, {20, 20})), DragGrip::TopLeft);
        EXPECT_EQ(editor.GripAt(ClientPoint(editor, {50, 20})), DragGrip::Top);
        EXPECT_EQ(editor.GripAt(ClientPoint(editor, {20, 40})), DragGrip::Left);
        EXPECT_EQ(editor.GripAt(ClientPoint(editor, {50, 40})), DragGrip::Pressed);
        EXPECT_EQ(editor.GripAt(ClientPoint(editor, {150, 120})), DragGrip::None);

        // The bottom-right grip makes the selection larger; its top-left corner stays.
        DragOnPicture(editor, {80, 60}, {120, 90});
        EXPECT_EQ(editor.Session().Selection(), (TRect{20, 20, 120, 90}));
        // The left edge's grip moves only that edge.
        DragOnPicture(editor, {20, 55}, {40, 70});
        // The selection reached from row 20 to row 90, so the left grip sits at row 55. The drag
        // also went down 15 rows, which an edge grip ignores.
        EXPECT_EQ(editor.Session().Selection(), (TRect{40, 20, 120, 90}));
        // Dragged from inside, the selection moves whole and stops at the picture's edge.
        DragOnPicture(editor, {60, 50}, {160, 60});
        // The drag asks for 100 to the right and 10 down. That would put the right edge at 220,
        // but the last column is 199, so the move ends at 119 to 199 with the width unchanged,
        // while the 10 rows down fit and are taken whole.
        EXPECT_EQ(editor.Session().Selection(), (TRect{119, 30, 199, 100}));
        // Outside it a new rectangle begins.
        DragOnPicture(editor, {10, 110}, {30, 140});
        EXPECT_EQ(editor.Session().Selection(), (TRect{10, 110, 30, 140}));
        editor.btnCancel->click();
    });
    QString file = png;
    EXPECT_FALSE(TEditImageDialog::EditImageFile(nullptr, file, QString(), true));
}

// Checks that the colour dialog shows its effect in the preview straight away, that OK applies the
// same to the picture as one undoable step, and that Cancel leaves the picture alone.
TEST_F(EditImageDialogTest, AdjustColorsPreviewsLiveAndAppliesOnOK)
{
    const QString png = WritePicture(QStringLiteral("colours.png"), Picture(120, 90));
    TScopedMessageHandler answers([](const TMessageRequest &) { return mrNo; });
    WhenEditorLoaded([](TEditImageDialog &editor) {
        const QImage before = editor.Session().Picture();
        // The point (60, 45) is the middle of the 120 x 90 picture and is used for every
        // comparison with the session's picture.
        const int lightBefore = QColor(before.pixel(60, 45)).lightness();
        WhenModal<TAdjustColorsDialog>([](TAdjustColorsDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Adjust Colors");
            // The preview before any slider moves is the measure for the change, because the
            // preview may differ in size from the picture; its own middle is worked out below.
            const QImage plain = dialog.PreviewPicture();
            dialog.sldBrightness->setValue(40);
            dialog.sldSaturation->setValue(-100);
            const QPoint middle(plain.width() / 2, plain.height() / 2);
            const QColor shown(dialog.PreviewPicture().pixel(middle));
            EXPECT_GT(shown.lightness(), QColor(plain.pixel(middle)).lightness())
                << "the preview follows at once";
            // Full desaturation turns colours grey; the small allowance is for rounding in the
            // colour conversion.
            EXPECT_LE(shown.hslSaturation(), 2);
            GrabTo(dialog, QStringLiteral("adjust-colors.png"));
            dialog.accept();
        });
        editor.actColors->trigger();
        const QColor after(editor.Session().Picture().pixel(60, 45));
        EXPECT_GT(after.lightness(), lightBefore);
        EXPECT_LE(after.hslSaturation(), 2);
        EXPECT_TRUE(editor.Session().Modified());
        editor.actUndo->trigger();
        EXPECT_EQ(editor.Session().Picture().pixel(60, 45), before.pixel(60, 45));

        // Cancel changes nothing; "Effects..." opens on its own page.
        WhenModal<TAdjustColorsDialog>([](TAdjustColorsDialog &dialog) {
            // Colour adjustment and effects share one dialog class; the command that opened it
            // shows in the title and in the page it starts on.
            EXPECT_EQ(dialog.windowTitle(), "Effects");
            EXPECT_EQ(dialog.Pages->currentIndex(), 1);
            dialog.sldBlur->setValue(5);
            dialog.reject();
        });
        editor.actEffects->trigger();
        EXPECT_EQ(editor.Session().Picture().pixel(60, 45), before.pixel(60, 45));
        editor.btnCancel->click();
    });
    QString file = png;
    EXPECT_FALSE(TEditImageDialog::EditImageFile(nullptr, file, QString(), true));
}

// Runs five effect pages through one editor. Each case sets its page, watches the preview change,
// applies, checks known pixels and is undone, so the next case starts from the same picture.
TEST_F(EditImageDialogTest, EffectsPagesPreviewLiveAndApplyEachFilter)
{
    // Grey with a lighter square in the middle (50..69, 35..54).
    QImage source(120, 90, QImage::Format_RGB32);
    source.fill(qRgb(90, 90, 90));
    QPainter(&source).fillRect(QRect(50, 35, 20, 20), QColor(180, 180, 180));
    const QString png = WritePicture(QStringLiteral("effects.png"), source);
    const QByteArray written = readAll(png);
    // Reading one channel is enough, because the source is pure grey and its red, green and blue
    // are equal.
    const auto red = [](const QImage &picture, int x, int y) { return qRed(picture.pixel(x, y)); };
    // One row of the table: the screenshot's name, the page to open, the settings to make in the
    // dialog and the check to run on the picture after OK.
    struct TEffectCase
    {
        const char *Grab;
        TAdjustColorsDialog::TEffectPage Page;
        std::function<void(TAdjustColorsDialog &)> Set;
        std::function<void(const QImage &)> Check;
    };
    const std::vector<TEffectCase> cases{
        {"effects-lens.png", TAdjustColorsDialog::pgLens,
         [](TAdjustColorsDialog &d) { d.sldRefraction->setValue(100); },
         [&](const QImage &after) {
             // Column 80 is background in the source, as the square ends at 69. Finding 180 there
             // means the square has grown out to it.
             EXPECT_EQ(red(after, 80, 45), 180) << "the lens enlarges the square";
             EXPECT_EQ(red(after, 2, 2), 90) << "outside the lens";
         }},
        {"effects-wave.png", TAdjustColorsDialog::pgWave,
         [](TAdjustColorsDialog &d) {
             d.sldAmplitude->setValue(10);
             d.chkReflective->setChecked(true);
         },
         [&](const QImage &after) {
             int bent = 0;
             // The window examined, columns 45 to 74 and rows 30 to 59, holds the square and a rim
             // around it, so the changed pixels counted are those near its edges.
             for (int y = 30; y < 60; ++y)
                 for (int x = 45; x < 75; ++x)
                     bent += after.pixel(x, y) != source.pixel(x, y);
             EXPECT_GT(bent, 40) << "the square's edges bend";
             EXPECT_EQ(red(after, 5, 5), 90) << "flat parts stay";
         }},
        {"effects-bumpmap.png", TAdjustColorsDialog::pgBumpMap,
         [](TAdjustColorsDialog &d) {
             d.sldBumpDepth->setValue(100);
             d.sldLightAngle->setValue(180);
         },
         [&](const QImage &after) {
             // Column 50 is the square's first and column 69 its last. With the angle at 180 the
             // first comes out brighter than 180 and the last darker, while the flat middle keeps
             // its value.
             EXPECT_GT(red(after, 50, 45), 180) << "the edge facing the light";
             EXPECT_LT(red(after, 69, 45), 180) << "the edge turned away";
             EXPECT_EQ(red(after, 60, 45), 180);
         }},
        {"effects-userfilter.png", TAdjustColorsDialog::pgUserFilter,
         [](TAdjustColorsDialog &d) {
             d.cmbFilterPreset->setCurrentText(QStringLiteral("Find Edges"));
             // Index 0 is a corner of the 3 x 3 kernel and index 4 its centre.
             EXPECT_EQ(d.spnKernel[0]->value(), -1);
             EXPECT_EQ(d.spnKernel[4]->value(), 8);
         },
         [&](const QImage &after) {
             EXPECT_EQ(red(after, 60, 45), 0) << "flat parts have no edges";
             // Taking -1 for each of the eight neighbours, column 50 has three of value 90 and
             // five of 180: 8 * 180 - 3 * 90 - 5 * 180 = 270, which is cut to 255. In a flat part
             // the sum is 0.
             EXPECT_EQ(red(after, 50, 45), 255);
         }},
        {"effects-morph.png", TAdjustColorsDialog::pgMorph,
         [](TAdjustColorsDialog &d) {
             d.cmbMorph->setCurrentText(QStringLiteral("Minimum"));
             d.sldMorphRadius->setValue(3);
         },
         [&](const QImage &after) {
             // A radius of 3 around column 51 reaches column 48, which is background, so the
             // minimum is 90. Around column 60 it spans 57 to 63, all inside the square, and 180
             // remains.
             EXPECT_EQ(red(after, 51, 45), 90) << "the light square shrinks";
             EXPECT_EQ(red(after, 60, 45), 180);
         }},
    };
    TScopedMessageHandler answers([](const TMessageRequest &) { return mrNo; });
    WhenEditorLoaded([&](TEditImageDialog &editor) {
        const QImage before = editor.Session().Picture();
        for (const TEffectCase &c : cases) {
            SCOPED_TRACE(c.Grab);
            WhenModal<TAdjustColorsDialog>([&c](TAdjustColorsDialog &dialog) {
                EXPECT_FALSE(dialog.Pages->isTabVisible(0)) << "the colour page belongs to Adjust Colors";
                dialog.Pages->setCurrentIndex(c.Page);
                // Read after the page is chosen and before its settings change, so the difference
                // found below comes from those settings.
                const QImage plain = dialog.PreviewPicture();
                c.Set(dialog);
                EXPECT_NE(dialog.PreviewPicture(), plain) << "the preview follows at once";
                GrabTo(dialog, QString::fromLatin1(c.Grab));
                dialog.accept();
            });
            editor.actEffects->trigger();
            c.Check(editor.Session().Picture());
            editor.actUndo->trigger();
            // The whole picture is compared, not single pixels, so one Undo must take back
            // everything the effect did.
            EXPECT_EQ(editor.Session().Picture(), before);
        }
        // Cancel leaves the photo as it was.
        WhenModal<TAdjustColorsDialog>([](TAdjustColorsDialog &dialog) {
            dialog.Pages->setCurrentIndex(TAdjustColorsDialog::pgLens);
            dialog.sldRefraction->setValue(80);
            dialog.reject();
        });
        editor.actEffects->trigger();
        EXPECT_EQ(editor.Session().Picture(), before);
        editor.btnCancel->click();
    });
    QString file = png;
    EXPECT_FALSE(TEditImageDialog::EditImageFile(nullptr, file, QString(), true));
    // Cancel with the answer No must not touch the file, although five effects were applied in the
    // session along the way.
    EXPECT_EQ(readAll(png), written) << "the file is untouched";
}

// Tests AdjustPicture without a window, on a strip of four greys with the values 40, 80, 120 and
// 160. The checks go mostly by direction, darker or lighter, so they do not tie down exact
// formulas.
TEST(PictureAdjustmentTest, EachAdjustmentMovesThePixelsItsWay)
{
    QImage grey(4, 1, QImage::Format_RGB32);
    for (int x = 0; x < 4; ++x)
        grey.setPixel(x, 0, qRgb(40 + 40 * x, 40 + 40 * x, 40 + 40 * x));
    const auto adjusted = [&grey](const TColorAdjustment &a) {
        // Each call works on a fresh copy, because AdjustPicture changes the picture it is given;
        // the adjustments would pile up otherwise.
        QImage picture = grey;
        AdjustPicture(picture, a);
        return picture;
    };
    // The default adjustment is neutral and must leave every pixel as it is.
    EXPECT_EQ(adjusted({}), grey);
    EXPECT_GT(qRed(adjusted({.Brightness = 20}).pixel(1, 0)), qRed(grey.pixel(1, 0)));
    EXPECT_LT(qRed(adjusted({.Brightness = -20}).pixel(1, 0)), qRed(grey.pixel(1, 0)));
    const QImage contrast = adjusted({.Contrast = 50});
    // More contrast pulls the ends apart: the darkest grey, 40, goes down and the lightest, 160,
    // goes up.
    EXPECT_LT(qRed(contrast.pixel(0, 0)), qRed(grey.pixel(0, 0)));
    EXPECT_GT(qRed(contrast.pixel(3, 0)), qRed(grey.pixel(3, 0)));
    EXPECT_GT(qRed(adjusted({.Gamma = 2.0}).pixel(1, 0)), qRed(grey.pixel(1, 0)));
    const QImage equalized = adjusted({.Equalize = true});
    // Equalizing stretches the strip over the full range, so its darkest value becomes 0 and its
    // lightest 255.
    EXPECT_EQ(qRed(equalized.pixel(0, 0)), 0);
    EXPECT_EQ(qRed(equalized.pixel(3, 0)), 255);
    QImage red(2, 2, QImage::Format_RGB32);
    red.fill(qRgb(200, 30, 30));
    QImage turned = red;
    // Hue is turned in degrees; 120 from red is green, so green has to become the stronger
    // channel.
    AdjustPicture(turned, {.Hue = 120});
    EXPECT_GT(qGreen(turned.pixel(0, 0)), qRed(turned.pixel(0, 0)));
    // Only the selection changes.
    QImage part = grey;
    AdjustPicture(part, {.Brightness = 50}, TPictureArea::Rectangle(QRect(2, 0, 2, 1)));
    // The area starts at column 2 and is two wide, so column 0 lies outside it and column 3
    // inside.
    EXPECT_EQ(part.pixel(0, 0), grey.pixel(0, 0));
    EXPECT_NE(part.pixel(3, 0), grey.pixel(3, 0));
}

// Checks both directions of the zoom menu: choosing an entry sets the view's zoom, and the check
// marks follow the zoom when it changes by another way.
TEST_F(EditImageDialogTest, ZoomMenuSetsAndShowsThePercentage)
{
    const QString png = WritePicture(QStringLiteral("zoom.png"), Picture(100, 80));
    WhenEditorLoaded([](TEditImageDialog &editor) {
        QAction *twoHundred = nullptr;
        for (QAction *item : editor.ZoomMenu->actions())
            if (item->data().toInt() == 200)
                twoHundred = item;
        // The entry is found by the percentage stored in its data, so the test does not depend on
        // captions or order. The loop leaves null when there is none.
        ASSERT_NE(twoHundred, nullptr);
        twoHundred->trigger();
        EXPECT_DOUBLE_EQ(editor.ieEdit->Zoom(), 200);
        // A chosen percentage and fitting to the window exclude each other, so picking 200 % has
        // to release the fitting.
        EXPECT_FALSE(editor.actShrinkToFit->isChecked());
        // The check marks are brought up to date by this call, made directly because the test does
        // not open the menu.
        editor.UpdateZoomMenu();
        EXPECT_TRUE(twoHundred->isChecked());
        EXPECT_TRUE(editor.tbiZoomFit->isEnabled()) << "the whole picture fits below 200 %";
        EXPECT_FALSE(editor.tbiZoomFit->isChecked());
        editor.actZoomOut->trigger();
        editor.UpdateZoomMenu();
        for (QAction *item : editor.ZoomMenu->actions()) {
            if (item != editor.tbiZoomFit) {
                // The new zoom is compared with each entry's own number, so the test needs no
                // knowledge of the step Zoom Out takes. At a zoom the menu does not list, no
                // percentage may be checked.
                EXPECT_EQ(item->isChecked(), item->data().toDouble() == editor.ieEdit->Zoom())
                    << item->text().toStdString();
            }
        }
        editor.btnCancel->click();
    });
    QString file = png;
    EXPECT_FALSE(TEditImageDialog::EditImageFile(nullptr, file, QString(), true));
}

// Two editor sessions in a row: the first shows that the background colour given by the caller
// reaches the rotate dialog and leaves a new window size behind, the second must open at that
// size.
TEST_F(EditImageDialogTest, RotateStartsAtTheGivenBackgroundAndThePlaceIsKept)
{
    const QString store = TRegistry::StoreFileName();
    // Window sizes are kept in the settings store. Pointing it at a file in the temporary folder
    // keeps earlier runs out of this test and this test out of the user's settings; the old name
    // is put back at the end.
    TRegistry::SetStoreFileName(path(QStringLiteral("registry.ini")));
    const QString png = WritePicture(QStringLiteral("turn.png"), Picture(60, 40));
    WhenEditorLoaded([](TEditImageDialog &editor) {
        WhenModal<TRotateDialog>([](TRotateDialog &rotate) {
            EXPECT_EQ(rotate.Transform().Background, QColorToColor(QColor(10, 20, 200)));
            rotate.reject();
        });
        editor.actRotate->trigger();
        editor.resize(640, 500);
        editor.move(30, 40);
        editor.btnCancel->click();
    });
    QString file = png;
    EXPECT_FALSE(TEditImageDialog::EditImageFile(nullptr, file, QString(), true,
                                                 {.RotateBackground = QColor(10, 20, 200)}));
    // The next window opens at the size the last one had.
    WhenEditorLoaded([](TEditImageDialog &editor) {
        EXPECT_EQ(editor.size(), QSize(640, 500));
        editor.btnCancel->click();
    });
    EXPECT_FALSE(TEditImageDialog::EditImageFile(nullptr, file, QString(), true));
    TRegistry::SetStoreFileName(store);
}

// Rotate takes its undo snapshot before its dialog opens: a cancelled dialog leaves Undo enabled on
// the picture as it was.
TEST_F(EditImageDialogTest, RotateTakesItsSnapshotBeforeTheDialog)
{
    const QString png = WritePicture(QStringLiteral("turn.png"), Picture(60, 40));
    // Each flag starts with the value opposite to the one expected, so the checks after the call
    // fail if the callback did not run.
    bool undoBefore = true;
    bool undoAfter = false;
    QSize sizeAfterUndo;
    WhenEditorLoaded([&](TEditImageDialog &editor) {
        undoBefore = editor.actUndo->isEnabled();
        WhenModal<TRotateDialog>([](TRotateDialog &rotate) { rotate.reject(); });
        editor.actRotate->trigger();
        undoAfter = editor.actUndo->isEnabled();
        editor.actUndo->trigger();
        sizeAfterUndo = editor.Session().Picture().size();
        editor.btnCancel->click();
    });
    QString file = png;
    EXPECT_FALSE(TEditImageDialog::EditImageFile(nullptr, file, QString(), true));
    EXPECT_FALSE(undoBefore);
    EXPECT_TRUE(undoAfter);
    EXPECT_EQ(sizeAfterUndo, QSize(60, 40));
}

// Works on a dialog that is not shown, as just the rules between its controls matter: the
// background colour is needed when a turn leaves empty corners, which quarter turns do not.
TEST_F(EditImageDialogTest, RotateDialogColourOnlyForAnglesOffRightAngles)
{
    TRotateDialog dialog(nullptr, Picture(40, 30), Qt::white, true);
    // Negative angles and a full turn count as right angles too.
    for (int angle : {90, 180, 270, -90, 360}) {
        dialog.spnRotate->setValue(angle);
        EXPECT_FALSE(dialog.cmbBGColor->isEnabled()) << angle;
    }
    dialog.spnRotate->setValue(45);
    EXPECT_TRUE(dialog.cmbBGColor->isEnabled());
    dialog.rdbFlipHorz->setChecked(true);
    EXPECT_FALSE(dialog.cmbBGColor->isEnabled());
    // Typing an angle while a flip is chosen switches the choice back to rotating, and Transform()
    // then reports the turn.
    dialog.spnRotate->setValue(135);
    EXPECT_TRUE(dialog.rdbrotate->isChecked());
    const TImageTransform t = dialog.Transform();
    EXPECT_TRUE(t.Rotate);
    EXPECT_EQ(t.Angle, 135);
}

// Checks how frame files become list entries, which controls go with which border type, and the
// pictures drawn beside the entries.
TEST_F(EditImageDialogTest, BorderDialogListsPictureFrames)
{
    const QString frames = path(QStringLiteral("Frames"));
    QDir().mkpath(frames);
    // Three forms of name: a dash with spaces, a dash without, and no dash at all. Each of them
    // has to give an entry.
    for (const char *name : {"Oak - 40.jpg", "Gold-20.png", "Silver.png"})
        SavePictureFile(frames + QLatin1Char('/') + QLatin1String(name), Picture(60, 60));
    TAddBorderDialog dialog(nullptr, QString(), frames);
    dialog.SetBorderType(TBorderType::PictureFrame);
    ASSERT_EQ(dialog.cmbPictureFrame->count(), 3);
    EXPECT_EQ(dialog.cmbPictureFrame->currentIndex(), 0);
    EXPECT_EQ(dialog.cmbPictureFrame->itemText(0), QStringLiteral("Gold"));
    // The caption is the part of the name before the dash. The space in front of the dash stays,
    // which is why this one ends with a blank; the order is by name and not the order the files
    // were made in.
    EXPECT_EQ(dialog.cmbPictureFrame->itemText(1), QStringLiteral("Oak "));
    EXPECT_TRUE(dialog.lnkMoreFrames->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.lblStyle->text(), QStringLiteral("Frame:"));
    EXPECT_FALSE(dialog.spnColorWidth->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.lblWidth->isVisibleTo(&dialog));
    dialog.SetBorderType(TBorderType::Colour);
    EXPECT_TRUE(dialog.lblWidth->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.spnColorWidth->isVisibleTo(&dialog));

    // Each type and each frame is drawn with its picture of the main window's image list.
    const auto picture = [](const QIcon &icon) { return icon.pixmap(16, 16).toImage(); };
    const int types[] = {120, 60, 119};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(dialog.cmbBorderType->itemText(i).toStdString());
        ASSERT_FALSE(dialog.cmbBorderType->itemIcon(i).isNull());
        const QImage expected = MainImageListBitmap(types[i]);
        EXPECT_GT(expected.width(), 1) << "the picture is shipped";
        EXPECT_EQ(picture(dialog.cmbBorderType->itemIcon(i)), picture(QIcon(QPixmap::fromImage(expected))));
    }
    // The frames share one picture, the one beside the third border type.
    for (int i = 0; i < dialog.cmbPictureFrame->count(); ++i)
        EXPECT_EQ(picture(dialog.cmbPictureFrame->itemIcon(i)), picture(dialog.cmbBorderType->itemIcon(2)))
            << i;
}

// "Preview..." shows the chosen frame in the picture window of the sheet preview, which Space closes;
// "Browse..." offers the picture files.
TEST_F(EditImageDialogTest, BorderDialogPreviewsAFrameAndBrowsesPictures)
{
    const QString frames = path(QStringLiteral("Frames"));
    QDir().mkpath(frames);
    SavePictureFile(frames + QStringLiteral("/Gold-20.png"), Picture(60, 60));
    TAddBorderDialog dialog(nullptr, QString(), frames);
    dialog.SetBorderType(TBorderType::PictureFrame);
    QString title;
    QSize shown;
    WhenModal<TdlgPrintThumbPreview>([&](TdlgPrintThumbPreview &preview) {
        // The title and size are copied out here, because the preview window is closed by the time
        // they are checked.
        title = preview.windowTitle();
        shown = preview.ImageView1->pixmap().size();
        // If Space did not close the window, the click on "Preview..." below would not return.
        QTest::keyClick(&preview, Qt::Key_Space);
    });
    dialog.btnViewFrame->click();
    EXPECT_EQ(title, QStringLiteral("Preview"));
    EXPECT_EQ(shown, QSize(60, 60));

    dialog.SetBorderType(TBorderType::Texture);
    QStringList filters;
    WhenModal<QFileDialog>([&](QFileDialog &open) {
        filters = open.nameFilters();
        open.reject();
    });
    dialog.btnOpen->click();
    ASSERT_FALSE(filters.isEmpty());
    EXPECT_TRUE(filters.first().contains(QStringLiteral("*.jpg"))) << filters.join(u'|').toStdString();
}

// The picture frames that ship: listed by the editor's border dialog, and each one frames a photo,
// its corners taken from the frame file and the photo kept in the middle.
TEST_F(EditImageDialogTest, ShippedPictureFramesFrameAPhoto)
{
    TSessionFolders::SetProgramFolder(QStringLiteral(VTL_SHIPPED_DATA "/"));
    const QString shipped = TSessionFolders::GetProgramFolder() + QStringLiteral("Frames/");
    const QImage photo = FilledImage(160, 120, qRgb(30, 140, 60));
    const QString png = WritePicture(QStringLiteral("framed.png"), photo);
    int listed = 0;
    WhenEditorLoaded([&](TEditImageDialog &editor) {
        WhenModal<TAddBorderDialog>([&](TAddBorderDialog &border) {
            // Chosen through the combo box, as a user would; its index is the number of the border
            // type.
            border.cmbBorderType->setCurrentIndex(int(TBorderType::PictureFrame));
            listed = border.cmbPictureFrame->count();
            EXPECT_EQ(border.cmbPictureFrame->itemText(0), QStringLiteral("Film Strip "));
            // Every shipped frame draws round a copy of the photo.
            for (int i = 0; i < listed; ++i) {
                border.cmbPictureFrame->setCurrentIndex(i);
                // The entry shows a shortened caption and carries the full path of its file as
                // data.
                const QString file = border.cmbPictureFrame->itemData(i).toString();
                const QString name = QFileInfo(file).completeBaseName();
                // The edge width is the number after "- " in the file name: "Name - 24" gives 24.
                // A name without one gives 0 or nothing usable and is stopped by the check below.
                const int edge = name.mid(name.indexOf(QLatin1String("- ")) + 2).toInt();
                SCOPED_TRACE(name.toStdString());
                ASSERT_GT(edge, 0);
                // ApplyBorder changes the picture it gets, so each frame starts from a new copy of
                // the photo.
                QImage framed = photo;
                border.ApplyBorder(framed);
                ASSERT_EQ(framed.size(), photo.size() + QSize(2 * edge, 2 * edge));
                const QImage frame(file);
                // The mask drops the alpha byte, as the two pictures may store it differently.
                // Half the edge width in from the corner lies well inside the frame, where its
                // pixels must be taken over one to one.
                EXPECT_EQ(framed.pixel(edge / 2, edge / 2) & 0xFFFFFF,
                          frame.pixel(edge / 2, edge / 2) & 0xFFFFFF);
                EXPECT_EQ(framed.pixel(framed.width() / 2, framed.height() / 2) & 0xFFFFFF,
                          photo.pixel(80, 60) & 0xFFFFFF);
            }
            // Goes back to the first frame, the film strip, since the loop ended on the last one
            // and the saved file below is checked against the film strip's size.
            border.cmbPictureFrame->setCurrentIndex(0);
            border.accept();
        });
        editor.tbiAddBorder->trigger();
        editor.chkSaveChangesToCopy->setChecked(false);
        QTest::mouseClick(editor.btnok, Qt::LeftButton);
    });
    QString file = png;
    const bool saved = TEditImageDialog::EditImageFile(nullptr, file, QString(), true);
    // The program folder is reset before the first ASSERT that follows, because a failing ASSERT
    // returns and would leave the setting to later tests.
    TSessionFolders::SetProgramFolder(QString());
    ASSERT_TRUE(saved);
    // Every file in the shipped folder must have become an entry, so a frame the dialog cannot
    // list is noticed.
    EXPECT_EQ(listed, QDir(shipped).entryList(QDir::Files).size());
    EXPECT_GE(listed, 6);
    // The film strip's 24-pixel edge: its corner is the frame's, not the photo's green.
    const QImage written(file);
    // An edge of 24 on both sides: 160 + 48 = 208 and 120 + 48 = 168. The middle point (104, 84)
    // checked below is the photo's (80, 60) moved by 24 each way.
    ASSERT_EQ(written.size(), QSize(208, 168));
    EXPECT_NE(written.pixel(4, 4) & 0xFFFFFF, photo.pixel(0, 0) & 0xFFFFFF);
    EXPECT_EQ(written.pixel(104, 84) & 0xFFFFFF, photo.pixel(80, 60) & 0xFFFFFF);
}

// The frames folder named here does not exist. Two messages are expected in order, one for the
// missing frames and one when OK finds nothing selected, and OK must not close the dialog.
TEST_F(EditImageDialogTest, BorderDialogWithoutFramesStaysOpenOnOK)
{
    QStringList messages;
    TScopedMessageHandler answers([&messages](const TMessageRequest &r) {
        messages << r.Text;
        return mrOk;
    });
    TAddBorderDialog dialog(nullptr, QString(), path(QStringLiteral("none")));
    dialog.SetBorderType(TBorderType::PictureFrame);
    // Shown without exec(), so accept() can be called directly and the window's visibility checked
    // right after.
    dialog.show();
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(messages,
              QStringList({QStringLiteral("No picture frames files could be found.  Please reinstall DVD "
                                          "Vantelo."),
                           QStringLiteral("You have not selected a picture frame.")}));
}

// "Textured border" starts with the shipped marble texture, whatever picture format it ships in; a
// folder without it leaves the box empty.
TEST_F(EditImageDialogTest, BorderDialogStartsWithTheShippedTexture)
{
    const QString gif = path(QStringLiteral("gif"));
    QDir().mkpath(gif);
    SavePictureFile(gif + QStringLiteral("/Marble.gif"), Picture(16, 16));
    SavePictureFile(gif + QStringLiteral("/Wood.png"), Picture(16, 16));
    const QString other = path(QStringLiteral("other"));
    QDir().mkpath(other);
    SavePictureFile(other + QStringLiteral("/Wood.png"), Picture(16, 16));
    // Has the right base name but is no picture, so the search has to look at the format as well
    // as at the name.
    writeAll(other + QStringLiteral("/Marble.txt"), "not a picture");
    const struct
    {
        QString Folder;
        QString Texture;
    } cases[] = {{QStringLiteral(VTL_SHIPPED_DATA "/Textures/"),
                  QFileInfo(QStringLiteral(VTL_SHIPPED_DATA "/Textures/Marble.png")).absoluteFilePath()},
                 {gif, gif + QStringLiteral("/Marble.gif")},
                 {other, QString()},
                 {QString(), QString()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Folder.toStdString());
        TAddBorderDialog dialog(nullptr, c.Folder, QString());
        EXPECT_EQ(dialog.edtTexturefilename->text(), c.Texture);
    }
    // Makes sure the file expected in the first case is really there, so that case is more than a
    // comparison of two path strings.
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral(VTL_SHIPPED_DATA "/Textures/Marble.png")));
}

// OK on a textured border without its texture says what is missing and keeps the dialog open, rather
// than drawing a border in the colour of the hidden colour list.
TEST_F(EditImageDialogTest, BorderDialogAsksForTheTextureOnOK)
{
    QStringList messages;
    TScopedMessageHandler answers([&messages](const TMessageRequest &r) {
        messages << r.Text;
        return mrOk;
    });
    const QString missing = path(QStringLiteral("gone.png"));
    const struct
    {
        QString Texture;
        QString Message;
    } cases[] = {{QString(), QStringLiteral("You have not selected a texture file.")},
                 {QStringLiteral("  "), QStringLiteral("You have not selected a texture file.")},
                 {missing, QStringLiteral("The texture file, %1, could not be found.").arg(missing)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Texture.toStdString());
        messages.clear();
        TAddBorderDialog dialog(nullptr, QString(), QString());
        dialog.SetBorderType(TBorderType::Texture);
        dialog.edtTexturefilename->setText(c.Texture);
        dialog.show();
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        // A new QDialog has the result Rejected and accept() of the base class would change it, so
        // this shows that the request was stopped before it got there.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(messages, QStringList{c.Message});
    }
    // With the texture there, OK closes and the border is drawn from it.
    TAddBorderDialog dialog(nullptr, QStringLiteral(VTL_SHIPPED_DATA "/Textures/"), QString());
    dialog.SetBorderType(TBorderType::Texture);
    dialog.show();
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    QImage photo = FilledImage(20, 20, qRgb(0, 0, 0));
    dialog.ApplyBorder(photo);
    // The border adds 10 pixels on each side: 20 + 2 * 10 = 40.
    EXPECT_EQ(photo.size(), QSize(40, 40));
    const QImage texture(dialog.edtTexturefilename->text());
    ASSERT_FALSE(texture.isNull());
    // The texture is laid from the picture's top left corner at its own size, so the same point in
    // both pictures has the same colour.
    EXPECT_EQ(photo.pixel(2, 2) & 0xFFFFFF, texture.pixel(2, 2) & 0xFFFFFF);
}

// The commands of a menu and of its sub-menus.
void AddMenuCommands(const QMenu &menu, QSet<QAction *> &commands)
{
    for (QAction *item : menu.actions()) {
        // A hidden entry is passed over together with its sub-menu, as a user cannot get to what
        // lies below it.
        if (item->isSeparator() || !item->isVisible())
            continue;
        commands << item;
        if (const QMenu *sub = item->menu())
            AddMenuCommands(*sub, commands);
    }
}

// What a user reaches from a toolbar: its buttons that show whole, with their menus, and what its
// overflow button's menu lists.
QSet<QAction *> CommandsInReach(const QToolBar &toolbar)
{
    QSet<QAction *> commands;
    for (QAction *entry : toolbar.actions()) {
        QWidget *button = toolbar.widgetForAction(entry);
        // A button cut off at the toolbar's edge does not count. Its command must then be found in
        // the overflow menu, which is read last.
        if (!button || !button->isVisible() || !toolbar.rect().contains(button->geometry()))
            continue;
        commands << entry;
        if (const QMenu *menu = entry->menu())
            AddMenuCommands(*menu, commands);
        // A drop-down menu may hang on the action or on the tool button that shows it, so both are
        // searched; the set drops commands found twice.
        if (auto *tool = qobject_cast<QToolButton *>(button); tool && tool->menu())
            AddMenuCommands(*tool->menu(), commands);
    }
    // Qt gives the overflow button of a tool bar this object name. It is visible just when some
    // entries do not fit.
    auto *more = toolbar.findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
    if (more && more->isVisible() && more->menu())
        AddMenuCommands(*more->menu(), commands);
    return commands;
}

// At the window's default size and at its smallest, every command of the zoom sub-menu and of "Edit
// Color" is in reach: on a toolbar button that shows, or in the menu of the toolbar's overflow button.
TEST_F(EditImageDialogTest, EveryZoomAndColourCommandIsInReachAtEverySize)
{
    const QString png = WritePicture(QStringLiteral("reach.png"), Picture(200, 150));
    WhenEditorLoaded([](TEditImageDialog &editor) {
        for (const QSize size : {QSize(800, 600), QSize(300, 300)}) {
            SCOPED_TRACE(size.width());
            editor.resize(size);
            ASSERT_TRUE(QTest::qWaitFor([&] { return editor.size() == size; }, ConditionWaitMs));
            QApplication::processEvents();
            const QSet<QAction *> reach = CommandsInReach(*editor.ToolBar);
            // Separators lead to no command and are skipped; every other entry of the two menus
            // has to be in the set, whichever way it is reached.
            for (const QMenu *menu : {editor.ZoomMenu, editor.EditColorMenu})
                for (QAction *command : menu->actions()) {
                    if (!command->isSeparator()) {
                        EXPECT_TRUE(reach.contains(command)) << command->text().toStdString();
                    }
                }
        }
        editor.reject();
    });
    QString file = png;
    EXPECT_FALSE(TEditImageDialog::EditImageFile(nullptr, file, QString(), true));
}

// The crop boxes hold the edges of what is kept: right and bottom lie one past its last pixels, so
// that 0, 0, width, height is the whole picture. Apply cuts exactly that.
TEST_F(EditImageDialogTest, TheCropIsWhatTheBoxesSay)
{
    const TSettingsScope settings;
    AppSettings().OptimizeOutputForFormat = TOutputFormat::None;
    TScopedMessageHandler answers([](const TMessageRequest &) { return mrNo; });
    const struct
    {
        QSize Picture;
        // The order matches TRect's fields, but here right and bottom are edges one past the last
        // pixel, unlike in a selection.
        TRect Boxes; // left, top, right, bottom
    } cases[] = {
        {{1600, 1200}, {200, 100, 1400, 1000}},
        {{800, 600}, {0, 0, 800, 600}},
        {{800, 600}, {10, 20, 800, 600}},
        {{800, 600}, {0, 0, 13, 7}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Boxes.Left << "," << c.Boxes.Top << "," << c.Boxes.Right << ","
                                        << c.Boxes.Bottom << " of " << c.Picture.width());
        // Every pixel tells where it lies.
        QImage picture(c.Picture, QImage::Format_RGB32);
        // Red and green hold the position modulo 256 and blue the multiples. The pixel (1399,
        // 999), the last one kept in the first case, gets red 119, green 231 and blue 5 * 16 + 3 =
        // 83, so a cut shifted by one pixel shows.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256));
        const QString png = WritePicture(QStringLiteral("crop%1.png").arg(c.Picture.width()), picture);
        QImage cut;
        TRect shown;
        WhenEditorLoaded([&](TEditImageDialog &editor) {
            editor.actCrop->trigger();
            // Left and top go first. For 800 x 600 cropping starts with left at 40, so a right
            // edge of 13 is possible once left has been moved to 0.
            editor.SpnCropleft->setValue(c.Boxes.Left);
            editor.SpnCroptop->setValue(c.Boxes.Top);
            editor.SpnCropright->setValue(c.Boxes.Right);
            editor.SpnCropbottom->setValue(c.Boxes.Bottom);
            // setValue() does not send editingFinished, which a spin box sends when the user
            // leaves it or presses Enter, so the test sends it to complete the entry.
            Q_EMIT editor.SpnCropbottom->editingFinished();
            // Read before Apply closes the panel, to show that the editor kept the numbers entered
            // and did not adjust them.
            shown = {editor.SpnCropleft->value(), editor.SpnCroptop->value(), editor.SpnCropright->value(),
                     editor.SpnCropbottom->value()};
            QTest::mouseClick(editor.btnApply, Qt::LeftButton);
            cut = editor.Session().Picture();
            editor.reject();
        });
        QString file = png;
        (void)TEditImageDialog::EditImageFile(nullptr, file, QString(), true);
        EXPECT_EQ(shown, c.Boxes);
        // In the first case this is 1400 - 200 = 1200 by 1000 - 100 = 900.
        ASSERT_EQ(cut.size(), QSize(c.Boxes.Right - c.Boxes.Left, c.Boxes.Bottom - c.Boxes.Top));
        // The two opposite corners, together with the size, fix the place of the cut.
        EXPECT_EQ(cut.pixel(0, 0), picture.pixel(c.Boxes.Left, c.Boxes.Top));
        EXPECT_EQ(cut.pixel(cut.width() - 1, cut.height() - 1),
                  picture.pixel(c.Boxes.Right - 1, c.Boxes.Bottom - 1));
    }
}

// The boxes holding the whole picture close the editor with OK without asking about a crop.
TEST_F(EditImageDialogTest, OKWithTheWholePictureInTheCropBoxesAsksNothing)
{
    const TSettingsScope settings;
    AppSettings().OptimizeOutputForFormat = TOutputFormat::None;
    const QString png = WritePicture(QStringLiteral("whole.png"), Picture(200, 100));
    QStringList asked;
    TScopedMessageHandler answers([&asked](const TMessageRequest &request) {
        asked << request.Text;
        return mrNo;
    });
    WhenEditorLoaded([](TEditImageDialog &editor) {
        editor.actCrop->trigger();
        for (QSpinBox *box : {editor.SpnCropleft, editor.SpnCroptop})
            box->setValue(0);
        editor.SpnCropright->setValue(200);
        editor.SpnCropbottom->setValue(100);
        // The edges 200 and 100 stand for a last column of 199 and a last row of 99, since a
        // selection includes its last pixels.
        EXPECT_EQ(editor.Session().Selection(), (TRect{0, 0, 199, 99}));
        QTest::mouseClick(editor.btnok, Qt::LeftButton);
    });
    QString file = png;
    // A crop to the whole picture changes nothing, so OK closes without saving and the result is
    // false.
    EXPECT_FALSE(TEditImageDialog::EditImageFile(nullptr, file, QString(), true));
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u'|').toStdString();
}

// The sepia panel's first application takes a snapshot: while the panel is open Undo is at hand, and it
// takes the effect back and closes the panel.
TEST_F(EditImageDialogTest, UndoTakesTheSepiaBackWhileItsPanelIsOpen)
{
    const QString png = WritePicture(QStringLiteral("sepia undo.png"), Picture(50, 40));
    QStringList asked;
    TScopedMessageHandler answers([&asked](const TMessageRequest &request) {
        asked << request.Text;
        return mrNo;
    });
    WhenEditorLoaded([](TEditImageDialog &editor) {
        const QImage loaded = editor.Session().Picture();
        EXPECT_FALSE(editor.actUndo->isEnabled());
        editor.actSepia->trigger();
        // Opening the panel applies the effect on its own, though not necessarily at once, so the
        // test waits for the session to report it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor.Session().SepiaApplied(); }, ConditionWaitMs));
        EXPECT_NE(editor.Session().Picture(), loaded);
        EXPECT_TRUE(editor.PanelSepia->isVisibleTo(&editor));
        EXPECT_TRUE(editor.actUndo->isEnabled());
        editor.actUndo->trigger();
        EXPECT_EQ(editor.Session().Picture(), loaded);
        EXPECT_FALSE(editor.PanelSepia->isVisibleTo(&editor));
        // The command's check mark has to follow the panel, or the next click on it would close a
        // panel that is already closed.
        EXPECT_FALSE(editor.actSepia->isChecked());
        QTest::mouseClick(editor.btnCancel, Qt::LeftButton);
    });
    QString file = png;
    EXPECT_FALSE(TEditImageDialog::EditImageFile(nullptr, file, QString(), true));
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u'|').toStdString();
}

// The border dialog's colour box is as wide as made (120 pixels) and draws a swatch for every colour,
// in the list and closed; its link to more frames shows its whole text.
TEST_F(EditImageDialogTest, BorderDialogShowsEachColoursSwatchAndTheWholeLink)
{
    const QString frames = path(QStringLiteral("Frames"));
    QDir().mkpath(frames);
    SavePictureFile(frames + QStringLiteral("/Gold-20.png"), Picture(60, 60));
    TAddBorderDialog dialog(nullptr, QString(), frames);
    dialog.show();
    // Widths and the grabbed picture mean something once the dialog has been laid out on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, ConditionWaitMs));
    TColorComboBox &box = *dialog.cmbColor;
    EXPECT_GE(box.width(), 120);
    // Stops before the custom entry, which stands for a colour the user picks and has none of its
    // own to compare.
    for (int i = 0; i < kCustomColorIndex; ++i) {
        SCOPED_TRACE(i);
        const QColor colour = ColorToQColor(ColorComboEntries()[i].Value);
        QImage row(box.width(), 18, QImage::Format_RGB32);
        // The row gets a background that differs from the swatch, black for the white one and
        // white for the others, so background pixels are not counted as swatch.
        row.fill(colour == Qt::white ? Qt::black : Qt::white);
        QPainter painter(&row);
        box.DrawItem(painter, i, row.rect(), false);
        // The painter has to finish before the image it draws on is read.
        painter.end();
        // A swatch at least a quarter of the row wide.
        int filled = 0;
        // Counts the pixels of exactly this colour along the row's middle line. At a width of 120
        // at least 30 are required, so a thin outline would not do.
        for (int x = 0; x < row.width(); ++x)
            filled += row.pixelColor(x, row.height() / 2) == colour ? 1 : 0;
        EXPECT_GE(filled, box.width() / 4);
    }
    box.SetColorValue(clRed);
    // Grabs the closed box as the user sees it, because that drawing is separate from the list
    // rows drawn above.
    const QImage closed = box.grab().toImage();
    int red = 0;
    for (int x = 0; x < closed.width(); ++x)
        red += closed.pixelColor(x, closed.height() / 2) == QColor(Qt::red) ? 1 : 0;
    EXPECT_GE(red, box.width() / 4);

    dialog.SetBorderType(TBorderType::PictureFrame);
    // The link appears with the frame type, so the layout has to run again before it is measured.
    QApplication::processEvents();
    ASSERT_TRUE(dialog.lnkMoreFrames->isVisible());
    EXPECT_GE(dialog.lnkMoreFrames->width(), dialog.lnkMoreFrames->sizeHint().width());
    EXPECT_TRUE(dialog.rect().contains(
        QRect(dialog.lnkMoreFrames->mapTo(&dialog, QPoint(0, 0)), dialog.lnkMoreFrames->sizeHint())));
}

// Checks where the format entries go in a caller's menu, which one is checked from the setting,
// and that a click reaches the caller's handler.
TEST(CropRatioMenuTest, InsertsTheFormatsAfterTheSeparatorAndChecksTheSetting)
{
    const TSettingsScope settings;
    AppSettings().OptimizeOutputForFormat = TOutputFormat::WidescreenDVD;
    QMenu menu;
    QAction *none = menu.addAction(QStringLiteral("None"));
    QAction *separator = menu.addSeparator();
    QAction *after = menu.addAction(QStringLiteral("Other"));
    // A starting value the handler is not expected to give, so a handler that is not called cannot
    // pass for a click.
    int clicked = -2;
    AddCropRatioMenuItems(&menu, separator, none, [&clicked](QAction *a) { clicked = a->data().toInt(); });
    const QList<QAction *> actions = menu.actions();
    // The caller's three entries and the five inserted ones. The new ones start at index 2, after
    // "None" and the separator, and push "Other" to the end.
    ASSERT_EQ(actions.size(), 8);
    const QStringList captions = {QStringLiteral("VCD"), QStringLiteral("SVCD"),
                                  QStringLiteral("DVD (or XVCD/XSVCD)"), QStringLiteral("Widescreen DVD"),
                                  QStringLiteral("Computer Screen (4:3)")};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(actions.at(2 + i)->text(), captions.at(i));
        // The fourth format, Widescreen DVD, is the one set above, so it alone carries the check
        // mark.
        EXPECT_EQ(actions.at(2 + i)->isChecked(), i == 3);
        EXPECT_EQ(CropRatioItemFormat(actions.at(2 + i)), OutputFormats[i]);
    }
    EXPECT_EQ(actions.last(), after);
    EXPECT_FALSE(none->isChecked());
    // "None" and an item of the caller's own stand for no format (never the VCD of a missing number).
    EXPECT_EQ(CropRatioItemFormat(none), TOutputFormat::None);
    EXPECT_EQ(CropRatioItemFormat(after), TOutputFormat::None);
    EXPECT_EQ(CropRatioItemFormat(nullptr), TOutputFormat::None);
    actions.at(3)->trigger();
    // Index 3 in the menu is the second format, SVCD, whose data is 1 as the formats count from 0.
    EXPECT_EQ(clicked, 1);
    // Index 5 is Widescreen DVD, checked until now; the entries exclude each other, so choosing
    // SVCD takes its mark away.
    EXPECT_FALSE(actions.at(5)->isChecked());
}

} // namespace
} // namespace vtl::test
