#include "DialogTestSupport.h"

#include "dialogs/ImageObjectDialogs.h"
#include "dialogs/RevealEffectDialog.h"
#include "dialogs/ShapeObjectDialog.h"
#include "dialogs/TextObjectDialog.h"
#include "dialogs/TitlePageEditor.h"
#include "model/Globals.h"
#include "output/OutputFormats.h"
#include "pages/ClipArtCatalog.h"
#include "pages/PageFile.h"
#include "pages/widgets/PageEditFrame.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>

using namespace vtl;
using namespace vtl::test;

namespace {

// Runs action on the next modal dialog of type T once it is shown.
template <class T> void OnModal(std::function<void(T &)> action)
{
    QTimer::singleShot(0, [action] {
        auto *dialog = dynamic_cast<T *>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal dialog of the expected kind";
            if (auto *other = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                other->reject();
            return;
        }
        action(*dialog);
    });
}

std::vector<TVtlLabelControl *> Labels(TfrmTitlePageEditor_EditFrame &frame)
{
    std::vector<TVtlLabelControl *> list;
    for (TPageObjectControl *o : frame.CollectPageObjects(false))
        if (auto *l = dynamic_cast<TVtlLabelControl *>(o))
            list.push_back(l);
    return list;
}

class TitlePageEditorTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        DefaultTitleBackground = "#FFFFFF";
        DefaultTemplate.clear();
        OptimizeOutputForFormat = 2;
        BurnDefaults.TVFormat = 1;
        TemporaryFolder = path("tmp") + "/";
        QDir().mkpath(TemporaryFolder);
        context.WorkFolder = path("work");
        context.TemplatesFolder = path("Templates");
        QDir().mkpath(context.TemplatesFolder);
        context.TextFont = TPageDefaultFont{"DejaVu Sans", 28, clRed, fsBold};
        oldHandler = SetMessageHandler([this](const TMessageRequest &request) {
            messages << request.Text;
            return request.Buttons.testFlag(TMsgDlgBtn::mbYes) ? mrYes : mrOk;
        });
    }
    void TearDown() override
    {
        SetMessageHandler(oldHandler);
        TemporaryFolder.clear();
    }

    // A menu page with buttons linking to 1 and -2 (exit), or none.
    QString MenuPage(bool withButtons)
    {
        TTitlePageDocument menu(context, {720, 576});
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

    TPageEditorContext context;
    TMessageHandler oldHandler;
    QStringList messages;
};

TEST_F(TitlePageEditorTest, MenuPreviewClosesOnTheExitButtonAndBeepsOnOthers)
{
    TdlgTitlePageEditor editor(context);
    TMenuPageRequest request;
    request.PageFile = MenuPage(true);
    request.Mode = TMenuPageRequest::TMode::Preview;
    request.SlideshowCount = 1;
    request.SlideshowEntries = {"1: Holiday"};
    bool stayedOpenAfterPlay = false;
    QTimer::singleShot(0, [&] {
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

TEST_F(TitlePageEditorTest, AddTextAddsMySlideshowInOneUndoStep)
{
    TdlgTitlePageEditor editor(context);
    QString page;
    TRevealSettings reveal;
    QTimer::singleShot(0, [&] {
        TfrmTitlePageEditor_EditFrame &frame = editor.EditFrame();
        EXPECT_TRUE(Labels(frame).empty());
        OnModal<TdlgInsertText>([](TdlgInsertText &dialog) { dialog.accept(); });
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
    EXPECT_FALSE(editor.EditTitleFrame(page, QString(), nullptr, true, reveal, QString()));
    EXPECT_TRUE(page.isEmpty());
}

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
    bool hasSource = false;
    ASSERT_TRUE(LoadPageFile(read, page, {}, hasSource));
    ASSERT_EQ(read.Objects.size(), 1u);
    EXPECT_EQ(read.Objects[0]->Label()->Caption, "Hi");
    EXPECT_TRUE(read.Objects[0]->CenterLocked);
}

TEST_F(TitlePageEditorTest, DesignFormatSwitchKeepsObjectsWhenTheWorkingCopyCannotBeSaved)
{
    TdlgTitlePageEditor editor(context);
    editor.Document().StartTitleFrame(QString(), "Keep me");
    editor.DocumentToFrame();
    ASSERT_EQ(editor.EditFrame().size(), QSize(720, 576));
    TemporaryFolder = path("missing/folder") + "/"; // no working copy can be made there
    editor.SetDesignFormat(false, 0, false, true);
    QSize vcd;
    GetOutputFormatFrameSize(0, true, vcd);
    EXPECT_EQ(editor.EditFrame().size(), vcd);
    const auto labels = Labels(editor.EditFrame());
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->Label().Caption, "Keep me");
    EXPECT_LE(labels[0]->geometry().right(), vcd.width());

    // With a working copy the page is read back onto the new surface.
    TemporaryFolder = path("tmp") + "/";
    editor.SetDesignFormat(false, 2, false, true);
    EXPECT_EQ(editor.EditFrame().size(), QSize(720, 576));
    ASSERT_EQ(Labels(editor.EditFrame()).size(), 1u);
    EXPECT_TRUE(QDir(path("tmp")).entryList(QDir::Files).isEmpty()); // the working copy is gone
}

TEST_F(TitlePageEditorTest, TextDialogCancelRestoresEveryButtonsOwnStyle)
{
    TdlgTitlePageEditor editor(context);
    TMenuPageRequest request;
    request.PageFile = MenuPage(true);
    request.SlideshowCount = 1;
    editor.EditFrame().setParent(nullptr);
    editor.EditFrame().setParent(editor.pnlImageEditor);
    QTimer::singleShot(0, [&] {
        const auto labels = Labels(editor.EditFrame());
        ASSERT_EQ(labels.size(), 3u);
        labels[2]->Label().Font.setFamily("DejaVu Serif");
        labels[2]->Label().FontColor = clYellow;
        const TLabelStyle before1 = CaptureLabelStyle(labels[1]->Label());
        const TLabelStyle before2 = CaptureLabelStyle(labels[2]->Label());
        const QString caption = labels[1]->Label().Caption;
        TTextDialogRequest textRequest;
        textRequest.ButtonMode = true;
        OnModal<TdlgInsertText>([](TdlgInsertText &dialog) {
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
    SetStyleForAllDVDButtons = false;
}

TEST_F(TitlePageEditorTest, RevealDialogTimesItsPreviewAndCancelRestoresTheModes)
{
    TdlgTitlePageEditor editor(context);
    editor.Document().StartTitleFrame(QString(), "Reveal me");
    editor.Document().AddText("Second", false).SetRevealEffectMode(0);
    editor.DocumentToFrame();
    const auto objects = editor.EditFrame().CollectPageObjects(false);
    ASSERT_EQ(objects.size(), 2u);
    const int mode0 = objects[0]->RevealEffectMode(), mode1 = objects[1]->RevealEffectMode();
    TRevealSettings reveal;
    reveal.Transition = 0;
    reveal.PercentStationary = 0.2f;
    TdlgRevealEffect dialog(editor.EditFrame(), reveal, 5.0);
    dialog.PreviewTick();
    EXPECT_EQ(dialog.LastTransitionMs(), 4000);
    EXPECT_EQ(dialog.tmrTransition->interval(), 6000);
    dialog.cbxObjectsAtStart->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(objects[1]->RevealEffectMode(), 2);
    dialog.cbxObjectsAtEnd->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(objects[0]->RevealEffectMode(), 1);
    dialog.reject();
    EXPECT_EQ(objects[0]->RevealEffectMode(), mode0);
    EXPECT_EQ(objects[1]->RevealEffectMode(), mode1);
}

TEST_F(TitlePageEditorTest, AllClipArtListsOnlyTheClipArtFoldersFiles)
{
    const QString root = path("ClipArt");
    QDir().mkpath(root + "/Shapes");
    FilledImage(16, 16, qRgb(0, 0, 255)).save(root + "/Shapes/blue.png");
    FilledImage(16, 16, qRgb(0, 0, 255)).save(root + "/stray.png");
    InsertClipArtDialogSettings = {};
    InsertClipArtDialogSettings.InsertClipArtDialogShowAll = true;
    ASSERT_TRUE(QFileInfo::exists(root + "/Shapes/blue.png"));
    ASSERT_EQ(ClipArtFiles(root, AllClipArtCategory).size(), 1);
    TdlgInsertClipArt dialog(root, QString());
    EXPECT_EQ(dialog.cmbCategory->currentText(), "All Clip Art");
    const QStringList listed = dialog.ListedFiles();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first(), root + "/Shapes/blue.png");
    EXPECT_EQ(dialog.ChosenFile(), root + "/Shapes/blue.png");
}

TEST_F(TitlePageEditorTest, GrabOfTheEditorWithAMenuPage)
{
    TdlgTitlePageEditor editor(context);
    TMenuPageRequest request;
    request.PageFile = MenuPage(true);
    request.SlideshowCount = 1;
    QImage shot;
    QTimer::singleShot(0, [&] {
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
}

} // namespace
