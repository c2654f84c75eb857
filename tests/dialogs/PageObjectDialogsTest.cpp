// The page editor's object dialogs and developer tools as the user meets them: what the shape dialog
// shows for a line, how the clip art dialog keeps its size, the text dialog's pictures, the reveal
// dialog's item pictures and size, and the editor's developer menu.
#include "DialogTestSupport.h"
#include "ModalSupport.h"
#include "PageEditorFixture.h"
#include "SettingsScope.h"

#include "dialogs/ImageObjectDialogs.h"
#include "dialogs/RevealEffectDialog.h"
#include "dialogs/ShapeObjectDialog.h"
#include "dialogs/TextObjectDialog.h"
#include "dialogs/TitlePageEditor.h"
#include "model/Globals.h"
#include "output/OutputFormats.h"
#include "pages/ItemPictures.h"
#include "pages/widgets/PageEditFrame.h"
#include "platform/Dialogs.h"
#include "render/Shape.h"
#include "render/widgets/ImageView.h"
#include "render/widgets/OpenImageDialog.h"
#include "utility/AviResource.h"
#include "utility/widgets/DialogUtils.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <string_view>

using namespace vtl;
using namespace vtl::test;

namespace {

class PageObjectDialogsTest : public PageEditorFixture
{
protected:
    TVtlLabelControl *Text(TdlgTitlePageEditor &editor, const QString &caption)
    {
        for (TPageObjectControl *o : editor.EditFrame().CollectPageObjects(false))
            if (auto *l = dynamic_cast<TVtlLabelControl *>(o); l && l->Label().Caption == caption)
                return l;
        return nullptr;
    }

    const TSettingsScope settings;
};

QImage Plain(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Whether two pictures are the same but for the rounding of a pixmap's round trip.
bool SamePicture(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    const QImage pa = Plain(a);
    const QImage pb = Plain(b);
    for (int y = 0; y < pa.height(); ++y)
        for (int x = 0; x < pa.width(); ++x) {
            const QRgb p = pa.pixel(x, y);
            const QRgb q = pb.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2 ||
                std::abs(qBlue(p) - qBlue(q)) > 2 || std::abs(qAlpha(p) - qAlpha(q)) > 2)
                return false;
        }
    return true;
}

QImage IconImage(const QIcon &icon, QSize size)
{
    return Plain(icon.pixmap(size).toImage());
}

QLabel *LabelWithText(QWidget &parent, const QString &text)
{
    for (QLabel *label : parent.findChildren<QLabel *>())
        if (label->text() == text)
            return label;
    return nullptr;
}

// A line has no inside: the shape dialog hides every fill row with its label, and the outline switch;
// any other shape shows them all again.
TEST_F(PageObjectDialogsTest, ALineShapeHidesTheFillRowsWithTheirLabels)
{
    TdlgAddShape dialog("Add Shape");
    dialog.show();
    const auto select = [&dialog](TQShapeType type) {
        for (int i = 0; i < dialog.lstShapes->count(); ++i)
            if (dialog.lstShapes->item(i)->data(Qt::UserRole).toInt() == type)
                dialog.lstShapes->setCurrentRow(i);
    };
    const QStringList fillLabels = {"Gradient:", "Fill color:", "Second color:"};
    for (const auto &[type, line] : {std::pair{jstHorzLine, true}, std::pair{jstRectangle, false},
                                     std::pair{jstDiagonalLineUp, true}, std::pair{jstEllipse, false}}) {
        select(type);
        for (const QString &text : fillLabels) {
            QLabel *label = LabelWithText(dialog, text);
            ASSERT_NE(label, nullptr) << text.toStdString();
            EXPECT_EQ(label->isVisible(), !line) << int(type) << " " << text.toStdString();
        }
        for (QWidget *w :
             std::initializer_list<QWidget *>{dialog.chkFill, dialog.cmbGradient, dialog.chkOutline})
            EXPECT_EQ(w->isVisible(), !line) << int(type);
        EXPECT_TRUE(dialog.chkOutline->isChecked());
    }
    // The outline's colour and width grey with their labels.
    dialog.chkOutline->setChecked(false);
    EXPECT_FALSE(LabelWithText(dialog, "Outline color:")->isEnabled());
    EXPECT_FALSE(LabelWithText(dialog, "Outline width:")->isEnabled());
    dialog.reject();
}

// "Other..." takes a picture from anywhere and closes at once, and the dialog's size and whether it
// showed all clip art are stored as for any other close.
TEST_F(PageObjectDialogsTest, OtherClosesTheClipArtDialogKeepingItsSize)
{
    const QString root = path("ClipArt");
    QDir().mkpath(root + "/Animals");
    ASSERT_TRUE(FilledImage(16, 16, qRgb(0, 0, 255)).save(root + "/Animals/blue.png"));
    const QString elsewhere = path("elsewhere.png");
    ASSERT_TRUE(FilledImage(20, 20, qRgb(0, 200, 0)).save(elsewhere));
    AppSettings().InsertClipArtDialogSettings = {};
    AppSettings().InsertClipArtDialogSettings.InsertClipArtDialogShowAll = true;
    TdlgInsertClipArt dialog(root, QString());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, ConditionWaitMs));
    dialog.resize(520, 380);
    const QSize size = dialog.size();
    dialog.cmbCategory->setCurrentIndex(dialog.cmbCategory->findText("Animals"));
    WhenModal<TOpenImageDialog>([&elsewhere](TOpenImageDialog &open) {
        open.selectFile(elsewhere);
        static_cast<QDialog &>(open).accept();
    });
    auto *other = dialog.findChild<QPushButton *>("btnOther");
    ASSERT_NE(other, nullptr);
    QTest::mouseClick(other, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&dialog] { return !dialog.isVisible(); }, ConditionWaitMs));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ChosenFile(), elsewhere);
    EXPECT_TRUE(dialog.KeepAspect());
    const auto &stored = AppSettings().InsertClipArtDialogSettings;
    EXPECT_EQ(QSize(stored.InsertClipArtWindowSize.X, stored.InsertClipArtWindowSize.Y), size);
    EXPECT_FALSE(stored.InsertClipArtDialogShowAll);
}

// The button dialog's slideshow box shows each entry beside the main window's picture of its kind, the
// alignment box each alignment beside its picture, and "Rotation:" greys with its box.
TEST_F(PageObjectDialogsTest, TheTextDialogsBoxesShowTheirPicturesAndRotationGreysWithItsLabel)
{
    TdlgTitlePageEditor editor(context);
    editor.SetEditorMode(TPageEditorMode::DVDMenu);
    editor.Document().AddText("Play", true).Label()->DVDButtonLinkIndex = 1;
    editor.DocumentToFrame();
    TVtlLabelControl *play = Text(editor, "Play");
    ASSERT_NE(play, nullptr);
    TTextDialogRequest request;
    request.ButtonMode = true;
    request.SlideshowEntries = {"-1: Play All", "1: Alps", "-2: Exit"};
    TdlgInsertText dialog(*play, editor.EditFrame(), request, &editor);
    const QSize size(16, 16);
    const struct
    {
        int Row;
        int Picture;
    } entries[] = {{0, 81}, {1, 31}, {2, 53}};
    for (const auto &e : entries) {
        const QImage expected = Plain(MainImageListBitmap(e.Picture));
        ASSERT_GT(expected.width(), 1) << e.Picture;
        EXPECT_TRUE(
            SamePicture(IconImage(dialog.cmbDvdButtonSlideshowIndex->itemIcon(e.Row), size), expected))
            << e.Row;
    }
    for (int row = 0; row < 3; ++row) {
        const QImage expected = Plain(MainImageListBitmap(101 + row));
        ASSERT_GT(expected.width(), 1) << row;
        EXPECT_TRUE(SamePicture(IconImage(dialog.cmbAlignment->itemIcon(row), size), expected)) << row;
    }
    ASSERT_NE(dialog.lblRotation, nullptr);
    EXPECT_EQ(dialog.lblRotation->text(), "Rotation:");
    dialog.edtText->setEditText("Play//again");
    EXPECT_FALSE(dialog.spnTextRotation->isEnabled());
    EXPECT_FALSE(dialog.lblRotation->isEnabled());
    dialog.edtText->setEditText("Play");
    EXPECT_TRUE(dialog.lblRotation->isEnabled());
    GrabTo(dialog, "TextDialogPictures.png");
    dialog.reject();
}

// A text's item picture is drawn at 72 x 60 and shown at 36 x 30: its first letter at the largest size
// from 47 down to 10 points that fits, "A" for an empty text.
TEST(ItemPictures, ATextsPictureIsItsLetterAtTheLargestSizeThatFits)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    QImage device(ItemPictureDrawSize, QImage::Format_RGB32);
    const auto fits = [&device](QFont f, const QString &letter, int size) {
        f.setPointSize(size);
        const QFontMetrics m(f, &device);
        return m.horizontalAdvance(letter) < 72 && m.height() < 60;
    };
    for (const QString &letter : {QStringLiteral("A"), QStringLiteral("W"), QStringLiteral("i")}) {
        const int size = TextSampleFontSize(font, letter);
        EXPECT_GE(size, 10);
        EXPECT_LE(size, 47);
        EXPECT_TRUE(fits(font, letter, size)) << letter.toStdString();
        if (size < 47) {
            EXPECT_FALSE(fits(font, letter, size + 1)) << letter.toStdString();
        }
    }
    EXPECT_EQ(TextSampleLetter(QString()), "A");
    EXPECT_EQ(TextSampleLetter(QStringLiteral("  holiday ")), "h");
    const QImage empty = TextSampleItemPicture(QString(), font, clBlack, Qt::white);
    EXPECT_EQ(empty.size(), QSize(36, 30));
    EXPECT_EQ(empty, TextSampleItemPicture(QStringLiteral("A"), font, clBlack, Qt::white));
    EXPECT_NE(empty, TextSampleItemPicture(QStringLiteral("B"), font, clBlack, Qt::white));
    // The letter fills most of the picture's height.
    const QRect ink = InkBounds(empty.convertToFormat(QImage::Format_RGB32));
    EXPECT_GT(ink.height(), 30 / 2) << ink.height();
}

// The reveal dialog's lists show each text as its picture, an empty text as "A".
TEST_F(PageObjectDialogsTest, TheRevealListsShowTextsAsTheirLetters)
{
    TdlgTitlePageEditor editor(context);
    editor.Document().AddText("Holiday", false).SetRevealEffectMode(TRevealMode::EndOnly);
    editor.Document().AddText("", false);
    editor.DocumentToFrame();
    TRevealSettings reveal;
    TdlgRevealEffect dialog(editor.EditFrame(), reveal, 5.0);
    EXPECT_EQ(dialog.cbxObjectsAtStart->iconSize(), QSize(36, 30));
    const QColor base = dialog.cbxObjectsAtStart->palette().color(QPalette::Base);
    const auto objects = editor.EditFrame().CollectPageObjects(false);
    ASSERT_EQ(dialog.cbxObjectsAtStart->count(), int(objects.size()));
    for (int row = 0; row < dialog.cbxObjectsAtStart->count(); ++row) {
        auto *label = dynamic_cast<TVtlLabelControl *>(objects[size_t(row)]);
        ASSERT_NE(label, nullptr);
        const QString letter = label->Label().Caption.isEmpty() ? QStringLiteral("A") : QStringLiteral("H");
        const QImage expected =
            Plain(TextSampleItemPicture(letter, label->Label().Font, label->Label().FontColor, base));
        for (QListWidget *list : {dialog.cbxObjectsAtStart, dialog.cbxObjectsAtEnd})
            EXPECT_TRUE(SamePicture(IconImage(list->item(row)->icon(), QSize(36, 30)), expected)) << row;
    }
    dialog.reject();
}

// After a format change in the preview's menu the dialog is as high as its panels need, no more, and
// centred vertically on the screen; going back gives back the first height.
TEST_F(PageObjectDialogsTest, TheRevealDialogFitsItsPanelsAfterAFormatChange)
{
    // A screen the dialog fits on in every format, so that its middle can be judged.
    if (!RunsOnScreenOfSize(QSize(1280, 1024)))
        return;
    AppSettings().OptimizeOutputForFormat = TOutputFormat::WidescreenDVD;
    TdlgTitlePageEditor editor(context);
    editor.Document().StartTitleFrame(QString(), "Reveal me");
    editor.DocumentToFrame();
    TRevealSettings reveal;
    TdlgRevealEffect dialog(editor.EditFrame(), reveal, 5.0);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, ConditionWaitMs));
    const int first = dialog.height();
    const int firstView = dialog.ieStartSelectImage->height();
    const auto choose = [&dialog](TOutputFormat format) {
        for (QAction *item : dialog.popFormats->actions())
            if (item->text() == GetOutputFormatCaption(format))
                item->trigger();
        EXPECT_EQ(AppSettings().OptimizeOutputForFormat, format);
    };
    const QRect area = dialog.screen()->availableGeometry();
    const auto centred = [&dialog, &area] {
        EXPECT_LT(dialog.frameGeometry().height(), area.height());
        return std::abs(dialog.frameGeometry().center().y() - area.center().y()) <= 1;
    };
    choose(TOutputFormat::DVD);
    const int grown = dialog.ieStartSelectImage->height() - firstView;
    ASSERT_GT(grown, 0);
    EXPECT_EQ(dialog.height(), dialog.sizeHint().height());
    // Two rows of pictures grow, nothing else.
    EXPECT_EQ(dialog.height(), first + 2 * grown);
    EXPECT_TRUE(centred()) << dialog.frameGeometry().top() << " in " << area.top() << ".." << area.bottom();
    choose(TOutputFormat::WidescreenDVD);
    EXPECT_EQ(dialog.height(), first);
    EXPECT_TRUE(centred());
    dialog.reject();
}

// A Ctrl+click on the bottom panel or on the OK panel shows "Develop" and hides "Get More Templates"
// and the font fix; with Shift the conversion shows too.
TEST_F(PageObjectDialogsTest, ACtrlClickOnEitherBottomPanelShowsTheDeveloperTools)
{
    struct Case
    {
        const char *Panel;
        Qt::KeyboardModifiers Modifiers;
        bool Convert;
    };
    for (const Case &c : {Case{"pnlBottom", Qt::ControlModifier, false},
                          Case{"pnlOK", Qt::ControlModifier | Qt::ShiftModifier, true}}) {
        TdlgTitlePageEditor editor(context);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor, ConditionWaitMs));
        auto *panel = editor.findChild<QWidget *>(c.Panel);
        ASSERT_NE(panel, nullptr) << c.Panel;
        auto *fix = editor.findChild<QAction *>("pitFixFonts");
        auto *convert = editor.findChild<QAction *>("pitConvertFolder");
        ASSERT_TRUE(fix && convert);
        EXPECT_TRUE(fix->isVisible());
        // A point of the panel itself, between its controls.
        const QRect left =
            (c.Panel == std::string_view("pnlOK") ? editor.btnOK : editor.btnRevealSettings)->geometry();
        const QPoint gap(left.right() + 3, left.center().y());
        ASSERT_EQ(panel->childAt(gap), nullptr) << c.Panel;
        QTest::mouseClick(panel, Qt::LeftButton, c.Modifiers, gap);
        EXPECT_TRUE(editor.btnDevelop->isVisible()) << c.Panel;
        EXPECT_FALSE(editor.lnkGetMoreTemplates->isVisible()) << c.Panel;
        EXPECT_FALSE(fix->isVisible()) << c.Panel;
        EXPECT_EQ(convert->isVisible(), c.Convert) << c.Panel;
        editor.reject();
    }
}

// The developer menu's save dialog starts on the template file last loaded through it.
TEST_F(PageObjectDialogsTest, TheDevelopersSaveStartsOnTheLoadedTemplate)
{
    TdlgTitlePageEditor editor(context);
    editor.Document().AddText("Holiday", false);
    const QString file = path("Templates/Sunset.kvg");
    editor.Document().SavePage(file);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor, ConditionWaitMs));
    const auto item = [&editor](const QString &caption) -> QAction * {
        for (QAction *a : editor.popDebug->actions())
            if (a->text() == caption)
                return a;
        return nullptr;
    };
    ASSERT_TRUE(item("Load (Full - 16:9)") && item("Save (Full - 16:9)"));
    WhenModal<QFileDialog>([&file](QFileDialog &open) {
        open.selectFile(file);
        static_cast<QDialog &>(open).accept();
    });
    item("Load (Full - 16:9)")->trigger();
    ASSERT_NE(Text(editor, "Holiday"), nullptr);
    QStringList offered;
    WhenModal<QFileDialog>([&offered](QFileDialog &save) {
        offered = save.selectedFiles();
        save.reject();
    });
    item("Save (Full - 16:9)")->trigger();
    EXPECT_EQ(offered, QStringList{file});
    editor.reject();
}

} // namespace
