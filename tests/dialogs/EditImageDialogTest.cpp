// The image editor window, its rotate and border dialogs and the crop-ratio menu, driven offscreen.
#include "DialogTestSupport.h"
#include "SavedPictures.h"

#include "dialogs/AddBorderDialog.h"
#include "dialogs/EditImageDialog.h"
#include "dialogs/RotateDialog.h"
#include "model/Globals.h"
#include "output/widgets/CropRatioMenu.h"
#include "platform/Dialogs.h"
#include "render/IEFunctions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

namespace vtl::test {
namespace {

class EditImageDialogTest : public TempDirTest
{
protected:
    QString WritePicture(const QString &name, const QImage &picture)
    {
        return SavePictureFile(path(name), picture);
    }
};

// Runs action on the editor once its picture is loaded, then presses the button that closes it.
void WhenEditorLoaded(const std::function<void(TEditImageDialog &)> &action)
{
    WhenModal<TEditImageDialog>([action](TEditImageDialog &editor) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.Session().Picture().isNull(); }, 5000));
        action(editor);
    });
}

TEST_F(EditImageDialogTest, EditedPcxIsSavedAsItsJPEGCopyAndReturned)
{
    const QString pcx = WritePicture(QStringLiteral("photo.pcx"), Picture(60, 40));
    const QByteArray original = readAll(pcx);
    const QString copy = path(QStringLiteral("work/photo.jpg"));
    QDir().mkpath(path(QStringLiteral("work")));
    WhenEditorLoaded([](TEditImageDialog &editor) {
        EXPECT_TRUE(editor.chkSaveChangesToCopy->isVisibleTo(&editor));
        editor.chkSaveChangesToCopy->setChecked(true);
        editor.actBlackWhite->trigger();
        QTest::mouseClick(editor.btnok, Qt::LeftButton);
    });
    QString file = pcx;
    ASSERT_TRUE(TEditImageDialog::EditImageFile(nullptr, file, copy, true));
    EXPECT_EQ(file, copy);
    EXPECT_TRUE(readAll(copy).startsWith("\xFF\xD8"));
    EXPECT_EQ(readAll(pcx), original);
    TIEFunctions ie;
    EXPECT_EQ(ie.GetImageSize(copy), QSize(60, 40));
}

TEST_F(EditImageDialogTest, TenPixelColourBorderGrowsThePicture)
{
    const QString png = WritePicture(QStringLiteral("border.png"), Picture(100, 80));
    WhenEditorLoaded([](TEditImageDialog &editor) {
        WhenModal<TAddBorderDialog>([](TAddBorderDialog &border) {
            EXPECT_EQ(border.spnColorWidth->value(), 10);
            EXPECT_EQ(border.BorderType(), TBorderType::Colour);
            border.accept();
        });
        editor.tbiAddBorder->trigger();
        EXPECT_EQ(editor.Session().Picture().size(), QSize(120, 100));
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
        const QImage before = editor.Session().Picture();
        editor.actSepia->trigger();
        EXPECT_TRUE(editor.PanelSepia->isVisibleTo(&editor));
        editor.ApplySepiaNow();
        editor.trkColor->setValue(-40);
        editor.ApplySepiaNow();
        EXPECT_NE(editor.Session().Picture(), before);
        QTest::mouseClick(editor.btnSepiaCancel, Qt::LeftButton);
        EXPECT_FALSE(editor.PanelSepia->isVisibleTo(&editor));
        EXPECT_EQ(editor.Session().Picture(), before);
        QTest::mouseClick(editor.btnCancel, Qt::LeftButton);
    });
    QString file = png;
    EXPECT_FALSE(TEditImageDialog::EditImageFile(nullptr, file, QString(), true));
    EXPECT_TRUE(asked); // the turn left is a change: "Save changes to your image?"
}

TEST_F(EditImageDialogTest, ViewOnlyHasNoOKNoEditingAndNeverAsksToSave)
{
    const QString png = WritePicture(QStringLiteral("view.png"), Picture(50, 40));
    const QByteArray bytes = readAll(png);
    int asked = 0;
    TScopedMessageHandler answers([&asked](const TMessageRequest &) {
        ++asked;
        return mrYes;
    });
    WhenEditorLoaded([](TEditImageDialog &editor) {
        EXPECT_FALSE(editor.btnok->isVisibleTo(&editor));
        EXPECT_TRUE(editor.actClose->isVisible());
        EXPECT_TRUE(editor.actPrint->isVisible());
        EXPECT_FALSE(editor.actRotate->isEnabled());
        // Short cuts of the editing commands do nothing.
        QTest::keyClick(&editor, Qt::Key_R, Qt::ControlModifier);
        QTest::keyClick(&editor, Qt::Key_C);
        editor.actRotateLeft->trigger();
        EXPECT_FALSE(editor.Session().Modified());
        EXPECT_EQ(editor.Session().Picture().size(), QSize(50, 40));
        editor.actClose->trigger();
    });
    QString file = png;
    EXPECT_FALSE(TEditImageDialog::EditImageFile(nullptr, file, QString(), false));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(readAll(png), bytes);
}

TEST_F(EditImageDialogTest, CropModeAppliesTheFittedSelection)
{
    const int savedFormat = OptimizeOutputForFormat;
    OptimizeOutputForFormat = -1;
    const QString png = WritePicture(QStringLiteral("crop.png"), Picture(200, 100));
    TScopedMessageHandler answers([](const TMessageRequest &) { return mrYes; });
    WhenEditorLoaded([](TEditImageDialog &editor) {
        editor.actCrop->trigger();
        EXPECT_TRUE(editor.pnlCropValues->isVisibleTo(&editor));
        EXPECT_EQ(editor.SpnCropleft->value(), 10);
        EXPECT_EQ(editor.SpnCroptop->value(), 5);
        EXPECT_EQ(editor.SpnCropright->value(), 190);
        EXPECT_EQ(editor.SpnCropbottom->value(), 95);
        EXPECT_FALSE(editor.actSelectRect->isEnabled());
        editor.SpnCropleft->setValue(20);
        EXPECT_EQ(editor.Session().Selection().Left, 20);
        QTest::mouseClick(editor.btnApply, Qt::LeftButton);
        EXPECT_EQ(editor.Session().Picture().size(), QSize(171, 91));
        EXPECT_FALSE(editor.pnlCropValues->isVisibleTo(&editor));
        EXPECT_TRUE(editor.actSelectRect->isEnabled());
        editor.chkSaveChangesToCopy->setChecked(false);
        QTest::mouseClick(editor.btnok, Qt::LeftButton);
    });
    QString file = png;
    EXPECT_TRUE(TEditImageDialog::EditImageFile(nullptr, file, QString(), true));
    OptimizeOutputForFormat = savedFormat;
}

TEST_F(EditImageDialogTest, RotateDialogColourOnlyForAnglesOffRightAngles)
{
    TRotateDialog dialog(nullptr, Picture(40, 30), Qt::white, true);
    for (int angle : {90, 180, 270, -90, 360}) {
        dialog.spnRotate->setValue(angle);
        EXPECT_FALSE(dialog.cmbBGColor->isEnabled()) << angle;
    }
    dialog.spnRotate->setValue(45);
    EXPECT_TRUE(dialog.cmbBGColor->isEnabled());
    dialog.rdbFlipHorz->setChecked(true);
    EXPECT_FALSE(dialog.cmbBGColor->isEnabled());
    dialog.spnRotate->setValue(135);
    EXPECT_TRUE(dialog.rdbrotate->isChecked());
    const TImageTransform t = dialog.Transform();
    EXPECT_TRUE(t.Rotate);
    EXPECT_EQ(t.Angle, 135);
}

TEST_F(EditImageDialogTest, BorderDialogListsPictureFrames)
{
    const QString frames = path(QStringLiteral("Frames"));
    QDir().mkpath(frames);
    for (const char *name : {"Oak - 40.jpg", "Gold-20.png", "Silver.png"})
        SavePictureFile(frames + QLatin1Char('/') + QLatin1String(name), Picture(60, 60));
    TAddBorderDialog dialog(nullptr, QString(), frames);
    dialog.SetBorderType(TBorderType::PictureFrame);
    ASSERT_EQ(dialog.cmbPictureFrame->count(), 3);
    EXPECT_EQ(dialog.cmbPictureFrame->currentIndex(), 0);
    EXPECT_EQ(dialog.cmbPictureFrame->itemText(0), QStringLiteral("Gold"));
    EXPECT_EQ(dialog.cmbPictureFrame->itemText(1), QStringLiteral("Oak "));
    EXPECT_TRUE(dialog.lnkMoreFrames->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.lblStyle->text(), QStringLiteral("Frame:"));
    EXPECT_FALSE(dialog.spnColorWidth->isVisibleTo(&dialog));
}

TEST_F(EditImageDialogTest, BorderDialogWithoutFramesStaysOpenOnOK)
{
    QStringList messages;
    TScopedMessageHandler answers([&messages](const TMessageRequest &r) {
        messages << r.Text;
        return mrOk;
    });
    TAddBorderDialog dialog(nullptr, QString(), path(QStringLiteral("none")));
    dialog.SetBorderType(TBorderType::PictureFrame);
    dialog.show();
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(messages,
              QStringList({QStringLiteral("No picture frames files could be found.  Please reinstall DVD "
                                          "Vantelo."),
                           QStringLiteral("You have not selected a picture frame.")}));
}

TEST(CropRatioMenuTest, InsertsTheFormatsAfterTheSeparatorAndChecksTheSetting)
{
    const int saved = OptimizeOutputForFormat;
    OptimizeOutputForFormat = 3;
    QMenu menu;
    QAction *none = menu.addAction(QStringLiteral("None"));
    QAction *separator = menu.addSeparator();
    QAction *after = menu.addAction(QStringLiteral("Other"));
    int clicked = -2;
    AddCropRatioMenuItems(&menu, separator, none, [&clicked](QAction *a) { clicked = a->data().toInt(); });
    const QList<QAction *> actions = menu.actions();
    ASSERT_EQ(actions.size(), 8);
    const QStringList captions = {QStringLiteral("VCD"), QStringLiteral("SVCD"),
                                  QStringLiteral("DVD (or XVCD/XSVCD)"), QStringLiteral("Widescreen DVD"),
                                  QStringLiteral("Computer Screen (4:3)")};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(actions.at(2 + i)->text(), captions.at(i));
        EXPECT_EQ(actions.at(2 + i)->isChecked(), i == 3);
    }
    EXPECT_EQ(actions.last(), after);
    EXPECT_FALSE(none->isChecked());
    actions.at(3)->trigger();
    EXPECT_EQ(clicked, 1);
    EXPECT_FALSE(actions.at(5)->isChecked());
    OptimizeOutputForFormat = saved;
}

} // namespace
} // namespace vtl::test
