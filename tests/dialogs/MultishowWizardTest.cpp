// The multi-slideshow wizard offscreen, driven through its own controls: a new project named from its
// name, slideshows added from the browse dialog (a duplicate in another letter case refused), the
// total size in red from 4484 MB, reopening the project in order with its titles, and the slideshow
// settings dialog; the menu customized and previewed in the page editor.
#include "dialogs/MultishowWizard.h"
#include "../output/BurnDiskTestSupport.h"
#include "../pages/PageFixtures.h"
#include "DialogTestSupport.h"
#include "dialogs/BurnCompletionPage.h"
#include "dialogs/BurnDestinationPage.h"
#include "dialogs/BurnDiskWizard.h"
#include "dialogs/BurnGenerationPage.h"
#include "dialogs/MultishowSlideshowDialog.h"
#include "dialogs/TitlePageEditor.h"
#include "model/VanteloIO.h"
#include "multi/ZvtSlideshow.h"
#include "pages/PageFile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace vtl::test {
namespace {

class TScriptedBrowser : public TMultishowBrowser
{
public:
    QStringList Files;
    QString File;
    QString OpenFile(QWidget *, const QString &, const QString &, const QString &) override { return File; }
    QStringList OpenFiles(QWidget *, const QString &, const QString &, const QString &) override
    {
        return Files;
    }
    QString SelectFolder(QWidget *, const QString &, const QString &) override { return {}; }
};

class MultishowWizardTest : public BurnDiskTest
{
protected:
    void SetUp() override
    {
        BurnDiskTest::SetUp();
        QDir().mkpath(path("videos"));
        QDir().mkpath(path("projects"));
        hooks.DefaultProjectFolder = path("projects");
        hooks.VideosFolder = path("videos");
        hooks.DVDMenusFolder = path("menus");
    }

    QString ProjectFile(const QString &name, const QString &title, int sizeMB = 10)
    {
        TVtlProjectContents contents;
        SetDefaultProjectSettings(contents.Project);
        contents.Project.Title = title;
        contents.Project.SlideshowLength = 30;
        contents.Project.SlideshowSizeAsDVD = sizeMB;
        contents.Frames << Photo(name + QStringLiteral(".jpg"), 1);
        TVtlFrameRecords frames;
        const QString file = path(name + QStringLiteral(".vtl"));
        SaveVtlProjectFile(file, contents, frames, nullptr);
        return file;
    }

    std::unique_ptr<TdlgMultiShow> Wizard()
    {
        auto wizard = std::make_unique<TdlgMultiShow>(nullptr, hooks, &browser);
        wizard->show();
        return wizard;
    }

    // From the introduction through a new project of the name to the slideshow page.
    void NewProject(TdlgMultiShow &wizard, const QString &name)
    {
        wizard.btnNext->click();
        wizard.rdbNewProject->setChecked(true);
        wizard.btnNext->click();
        wizard.edtMultishowName->setText(name);
        wizard.btnNext->click();
    }

    void Browse(TdlgMultiShow &wizard, const QStringList &files)
    {
        browser.Files = files;
        emit wizard.popAddSlideshow->aboutToShow();
        for (QAction *action : wizard.popAddSlideshow->actions())
            if (action->text() == QStringLiteral("Browse for Slideshow or Video..."))
                action->trigger();
    }

    TMultishowWizardHooks hooks;
    TScriptedBrowser browser;
};

TEST_F(MultishowWizardTest, ANewProjectIsNamedAfterItsNameAndReopensWithItsSlideshowsInOrder)
{
    const QString alps = ProjectFile("Alps", "The Alps");
    const QString beach = ProjectFile("Beach", "Beach days");
    const QString clip = Clip("clip.mp4", 2.0);
    {
        auto wizard = Wizard();
        EXPECT_EQ(wizard->CurrentPage(), 0);
        NewProject(*wizard, "Trip");
        EXPECT_EQ(wizard->CurrentPage(), 3);
        EXPECT_EQ(wizard->Project().ZvtFileName, path("projects/Trip.zvt"));
        EXPECT_EQ(wizard->edtOpenFilename->text(), path("projects/Trip.zvt"));

        Browse(*wizard, {beach, alps, clip});
        ASSERT_EQ(wizard->lbxSlideshows->count(), 3) << Boxes.join(" | ").toStdString();
        EXPECT_TRUE(wizard->lbxSlideshows->item(0)->text().startsWith("Beach days"));
        EXPECT_TRUE(wizard->lbxSlideshows->item(2)->text().startsWith("clip"));

        Boxes.clear();
        Browse(*wizard, {alps.toUpper()});
        EXPECT_EQ(wizard->lbxSlideshows->count(), 3);
        EXPECT_EQ(Boxes,
                  QStringList{"The project could not be added.  It already exists in your slideshow list."});

        wizard->btnClose->click(); // saves (Yes) and closes
        EXPECT_FALSE(wizard->isVisible());
    }
    EXPECT_TRUE(QFileInfo::exists(path("projects/Trip.zvt")));
    ActiveMultishowProject = path("projects/Trip.zvt");
    auto wizard = Wizard();
    EXPECT_EQ(wizard->CurrentPage(), 1);
    EXPECT_TRUE(wizard->rdbOpenProject->isChecked());
    wizard->btnNext->click();
    EXPECT_EQ(wizard->CurrentPage(), 2);
    EXPECT_EQ(wizard->edtMultishowName->text(), "Trip");
    wizard->btnNext->click();
    EXPECT_EQ(wizard->Project().Slideshows, (QStringList{beach, alps, clip}));
    EXPECT_TRUE(wizard->lbxSlideshows->item(1)->text().startsWith("The Alps"));
}

// What the page editor showed when it opened modally: its caption and the captions of its objects;
// then it is closed with the button.
struct TEditorSeen
{
    QString Caption;
    QStringList Texts;
};

void OnPageEditor(TEditorSeen &seen, bool ok)
{
    QTimer::singleShot(0, [&seen, ok] {
        auto *editor = dynamic_cast<TdlgTitlePageEditor *>(QApplication::activeModalWidget());
        if (!editor) {
            ADD_FAILURE() << "the page editor did not open";
            if (auto *other = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                other->reject();
            return;
        }
        seen.Caption = editor->windowTitle();
        editor->FrameToDocument();
        for (const auto &object : editor->Document().Surface().Objects)
            if (const TVtlLabel *label = object->Label())
                seen.Texts << label->Caption;
        (ok ? editor->btnOK : editor->btnCancel)->click();
    });
}

TEST_F(MultishowWizardTest, CustomizeMakesTheCustomMenuInThePageEditorAndPreviewShowsIt)
{
    // A menu template whose buttons take the slideshows' titles.
    QDir().mkpath(path("menus"));
    TPageSurface page(720, 576);
    FillMenuPage(page, QString(), 4);
    for (auto &object : page.Objects)
        if (TVtlLabel *label = object->Label(); label && label->DVDButtonLinkIndex > 0)
            label->Caption = QStringLiteral("%Slideshow%");
    SavePageFile(page, path("menus/Ocean.kvg"));

    auto wizard = Wizard();
    NewProject(*wizard, "Trip");
    Browse(*wizard, {ProjectFile("Alps", "The Alps"), ProjectFile("Beach", "Beach days")});
    wizard->btnNext->click();
    ASSERT_EQ(wizard->CurrentPage(), 4) << Boxes.join(" | ").toStdString();
    ASSERT_EQ(wizard->GetMenuStyle(), "Ocean");
    // Without a preview picture of its own, the style shows the page rendered with the disc's entries.
    EXPECT_FALSE(wizard->iePreview->pixmap().isNull());

    TEditorSeen seen;
    OnPageEditor(seen, true);
    wizard->btnEditMenu->click();
    EXPECT_EQ(seen.Caption, "Create DVD Menu");
    EXPECT_TRUE(seen.Texts.contains("The Alps") && seen.Texts.contains("Beach days"))
        << seen.Texts.join(", ").toStdString();
    const QString custom =
        GetFilenameForFormat(wizard->Project().CustomMenu, wizard->Project().MenuTVFormat());
    EXPECT_EQ(custom, path("projects/Trip/Ocean.kvg"));
    EXPECT_TRUE(QFileInfo::exists(custom));
    EXPECT_EQ(QImage(path("projects/Trip/Ocean_Preview.jpg")).size(), QSize(133, 100));
    EXPECT_EQ(wizard->GetMenuStyle(), CustomStyle);
    EXPECT_TRUE(wizard->Project().Modified);
    EXPECT_TRUE(wizard->Project().Settings.MenuMatchesSlideshowList);

    // The preview opens the custom page in the editor's preview, which changes nothing.
    seen = {};
    OnPageEditor(seen, false);
    wizard->btnPreviewDVDMenu->click();
    EXPECT_EQ(seen.Caption, "Preview DVD Menu");
    EXPECT_TRUE(seen.Texts.contains("Beach days"));
    EXPECT_EQ(GetFilenameForFormat(wizard->Project().CustomMenu, wizard->Project().MenuTVFormat()), custom);

    // A cancelled customizing keeps the custom menu.
    OnPageEditor(seen, false);
    wizard->btnEditMenu->click();
    EXPECT_EQ(seen.Caption, "Edit DVD Menu");
    EXPECT_EQ(GetFilenameForFormat(wizard->Project().CustomMenu, wizard->Project().MenuTVFormat()), custom);
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(" | ").toStdString();
}

TEST_F(MultishowWizardTest, TestSlideshowPlaysThePreparedVideoAndAsksWhenItIsStale)
{
    QStringList played;
    hooks.PlayVideoFile = [&played](const QString &file) { played << file; };
    auto wizard = Wizard();
    NewProject(*wizard, "Trip");
    Browse(*wizard, {ProjectFile("Alps", "The Alps")});
    ASSERT_EQ(wizard->lbxSlideshows->count(), 1);
    TMultishowProject &project = wizard->Project();
    const int tvFormat = project.Settings.VideoFormat;
    const QString video = path("videos/Alps_prepared.mp4");
    ASSERT_TRUE(QFile::rename(Clip("Alps_prepared.mp4", 1.0), video));
    TZvtSlideshow record = project.GetSlideshow(0);
    SetDVDVideo(record, tvFormat, video, project.Settings.VideoQuality, QStringLiteral("0:00"),
                project.Places);
    project.SetSlideshow(0, record);
    wizard->lbxSlideshows->setCurrentRow(0);
    QAction *test = nullptr;
    for (QAction *action : wizard->btnSlideshowFunctions->menu()->actions())
        if (action->text() == QStringLiteral("Test Slideshow..."))
            test = action;
    ASSERT_NE(test, nullptr);

    test->trigger();
    EXPECT_EQ(played, QStringList{video});
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(" | ").toStdString();

    // Built at a lower quality than the disc's now: asked; No plays the video as it is.
    wizard->cmbOutputQuality->setCurrentIndex(2);
    Answers = {mrNo};
    test->trigger();
    EXPECT_EQ(played, (QStringList{video, video}));
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_EQ(Boxes[0],
              "The selected slideshow has changed since you last built it.  Do you want DVD Vantelo "
              "to rebuild it now?");
    EXPECT_TRUE(QFileInfo::exists(video));
}

TEST_F(MultishowWizardTest, OneFinishBuildsTheWholeDVDWithItsProgress)
{
    QDir().mkpath(path("menus"));
    TPageSurface page(720, 576);
    FillMenuPage(page, QString(), 4);
    SavePageFile(page, path("menus/Ocean.kvg"));
    BurnDefaults.VCDFormat = 12;
    // Two one-photo slideshows of two seconds each.
    QStringList shows;
    for (const char *name : {"Alps", "Beach"}) {
        TVtlProjectContents contents;
        contents.Project = ShortShowProject();
        contents.Project.Title = QString::fromLatin1(name);
        contents.Project.SlideshowFadeInOut = 0;
        contents.Project.DefaultDelay = 2;
        contents.Frames << Photo(QString::fromLatin1(name) + QStringLiteral(".jpg"), shows.size() + 1);
        TVtlFrameRecords frames;
        shows << path(QString::fromLatin1(name) + QStringLiteral(".vtl"));
        SaveVtlProjectFile(shows.last(), contents, frames, nullptr);
    }
    auto wizard = Wizard();
    NewProject(*wizard, "Trip");
    Browse(*wizard, shows);
    wizard->btnNext->click();
    ASSERT_EQ(wizard->CurrentPage(), 4) << Boxes.join(" | ").toStdString();
    wizard->chkMusicFilename->setChecked(false);

    // The user: whenever the burn wizard waits for a button (the burner page, or the generation page
    // standing still for two seconds), that is noted and its Finish pressed.
    QStringList waits;
    QStringList tasks;
    QString completed;
    int idleTicks = 0;
    QTimer user;
    user.setInterval(100);
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto *burn = qobject_cast<TdlgBurnDisk *>(QApplication::activeModalWidget());
        if (!burn || !burn->isVisible())
            return;
        if (burn->Running()) {
            idleTicks = 0;
            const QString task = burn->GenerationPage().lblCurrentTask->text();
            if (!tasks.contains(task))
                tasks << task;
            return;
        }
        if (burn->ActivePage() == 3) {
            waits << burn->windowTitle();
            burn->SetSaveToFile(true);
            burn->SetOutputPath(path("dvd") + u'/');
            burn->DestinationPage().btnFinish3->click();
        } else if (burn->ActivePage() == 5) {
            // The result of the whole build: read and closed.
            completed = burn->CompletionPage().lblSuccess->text();
            burn->CompletionPage().btnClose5->click();
        } else if (burn->ActivePage() == 4 && ++idleTicks >= 20) {
            idleTicks = 0;
            waits << burn->windowTitle() + QStringLiteral(" at ") +
                         QString::number(burn->GenerationPage().pbrCurrent->value()) + u'%';
            burn->GenerationPage().btnFinish4->click();
        }
    });
    user.start();
    QTimer::singleShot(0, wizard.get(), [&] { wizard->btnNext->click(); });
    QElapsedTimer clock;
    clock.start();
    while (wizard->isVisible() && waits.size() <= 6 && clock.elapsed() < 300000)
        QTest::qWait(50);
    user.stop();

    // One Finish, on the burner page; every step after it ran by itself, with its progress shown.
    EXPECT_EQ(waits, QStringList{"Slideshow Burn Wizard - Step 3 of 3"}) << Boxes.join(" | ").toStdString();
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    EXPECT_TRUE(tasks.join(u'|').contains(QStringLiteral("Creating Slideshow")))
        << tasks.join(" | ").toStdString();
    EXPECT_FALSE(completed.isEmpty());
    EXPECT_EQ(ReadDVD(path("dvd")).Titles, 2);
}

TEST_F(MultishowWizardTest, TheTotalSizeTurnsRedFrom4484MB)
{
    auto wizard = Wizard();
    NewProject(*wizard, "Big");
    Browse(*wizard, {ProjectFile("A", "A", 4000), ProjectFile("B", "B", 483)});
    const QColor normal = wizard->palette().color(QPalette::WindowText);
    EXPECT_TRUE(wizard->lblTotalSize->text().contains("4,483"));
    EXPECT_EQ(wizard->lblTotalSize->palette().color(QPalette::WindowText), normal);
    Browse(*wizard, {ProjectFile("C", "C", 1)});
    EXPECT_TRUE(wizard->lblTotalSize->text().contains("4,484"));
    EXPECT_EQ(wizard->lblTotalSize->palette().color(QPalette::WindowText), QColor(Qt::red));
}

// A project that stores no length (saved by another program) is listed with the length of its frames
// and the size of that on a DVD, not as "0 seconds, <1 MB".
TEST_F(MultishowWizardTest, AProjectWithoutAStoredLengthIsListedWithItsFramesLength)
{
    TVtlProjectContents contents;
    SetDefaultProjectSettings(contents.Project);
    contents.Project.Title = QStringLiteral("Untimed");
    contents.Project.DefaultDelay = 4;
    contents.Project.Transitions.clear();
    contents.Project.SlideshowFadeInOut = 0;
    for (int i = 1; i <= 3; ++i)
        contents.Frames << Photo(QStringLiteral("u%1.jpg").arg(i), i);
    TVtlFrameRecords frames;
    frames.SetDisplayTime(contents.Frames.at(2), 10);
    const QString file = path("Untimed.vtl");
    SaveVtlProjectFile(file, contents, frames, nullptr);

    auto wizard = Wizard();
    NewProject(*wizard, "Timing");
    Browse(*wizard, {file});
    ASSERT_EQ(wizard->lbxSlideshows->count(), 1) << Boxes.join(" | ").toStdString();
    EXPECT_EQ(wizard->Project().GetSlideshow(0).Length, 18);
    EXPECT_GT(wizard->Project().GetSlideshow(0).Size, 0);
    const QString text = wizard->lbxSlideshows->item(0)->text();
    EXPECT_FALSE(text.contains("<1 MB")) << text.toStdString();
    EXPECT_FALSE(text.contains("0 seconds")) << text.toStdString();
}

TEST_F(MultishowWizardTest, TheSettingsDialogSetsTitleAndFinishActionAndTheDefaultForNewSlideshows)
{
    auto wizard = Wizard();
    NewProject(*wizard, "Show");
    Browse(*wizard, {ProjectFile("A", "A"), ProjectFile("B", "B")});
    WhenModal<TdlgMultishowSlideshow>([](TdlgMultishowSlideshow &dialog) {
        EXPECT_EQ(dialog.cmbFinishAction->itemText(1), "Show first slideshow");
        dialog.edtTitle->clear();
        dialog.btnOK->click(); // refused: no title
        EXPECT_TRUE(dialog.isVisible());
        dialog.edtTitle->setText("Second");
        dialog.cmbFinishAction->setCurrentIndex(2);
        dialog.btnOK->click();
    });
    wizard->ShowSlideshowSettings(1);
    EXPECT_EQ(wizard->Project().GetSlideshow(1).Title, "Second");
    EXPECT_EQ(wizard->Project().GetSlideshow(1).FinishAction, zfaReplay);
    EXPECT_EQ(DefaultZvtSlideshowFinishAction, zfaReplay);
    EXPECT_TRUE(Boxes.contains("You have not specified a title for your slideshow"));
    Browse(*wizard, {ProjectFile("C", "C")});
    EXPECT_EQ(wizard->Project().GetSlideshow(2).FinishAction, zfaReplay);
}

TEST_F(MultishowWizardTest, ToolsOpenAProjectInTheEditorAndAnotherProjectDeletesThePreparedVideos)
{
    const QString alps = ProjectFile("Alps", "Alps");
    {
        auto wizard = Wizard();
        NewProject(*wizard, "First");
        Browse(*wizard, {alps});
        ASSERT_TRUE(wizard->SaveProject(false));
    }
    // A prepared video of the first project.
    TMultishowProject first;
    first.Places.VideosFolder = path("videos");
    ASSERT_TRUE(first.LoadZvtFile(path("projects/First.zvt")));
    TZvtSlideshow record = first.GetSlideshow(0);
    const QString video = GetDefaultDVDVideoFilename(record, first.Settings.VideoFormat, first.Places);
    writeAll(video, "mpeg");

    AdvancedOptions.DeleteMultishowVideosWhenChangingProject = true;
    ActiveMultishowProject = path("projects/First.zvt");
    auto wizard = Wizard();
    wizard->btnNext->click(); // opens First
    ASSERT_EQ(wizard->Project().Slideshows, QStringList{alps});
    wizard->btnPrevious->click();
    wizard->rdbNewProject->setChecked(true);
    wizard->btnNext->click(); // another project
    EXPECT_FALSE(QFileInfo::exists(video));
    EXPECT_TRUE(wizard->Project().Slideshows.isEmpty());

    wizard->edtMultishowName->setText("Second");
    wizard->btnNext->click();
    Browse(*wizard, {alps});
    wizard->lbxSlideshows->setCurrentRow(0);
    wizard->btnSlideshowFunctions->menu()->actions().first()->trigger();
    EXPECT_EQ(wizard->ProjectToOpen, alps);
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_TRUE(QFileInfo::exists(path("projects/Second.zvt")));
}

TEST(MultishowSlideshowDialogTest, AnUnknownFinishActionSelectsReturnToMenu)
{
    TdlgMultishowSlideshow dialog;
    dialog.SetFinishAction(7);
    EXPECT_EQ(dialog.GetFinishAction(), zfaReturnToMenu);
    EXPECT_EQ(dialog.cmbFinishAction->itemText(1), "Show next slideshow");
    dialog.SetFinishAction(1);
    EXPECT_EQ(dialog.GetFinishAction(), zfaNextSlideshow);
}

} // namespace
} // namespace vtl::test
