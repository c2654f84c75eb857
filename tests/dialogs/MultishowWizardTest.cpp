// The multi-slideshow wizard offscreen, driven through its own controls: a new project named from its
// name, slideshows added from the browse dialog (a duplicate in another letter case refused), the
// total size in red from 4484 MB, reopening the project in order with its titles, and the slideshow
// settings dialog; the menu customized and previewed in the page editor.
#include "dialogs/MultishowWizard.h"
#include "../output/BurnDiskTestSupport.h"
#include "../pages/PageFixtures.h"
#include "DialogTestSupport.h"
#include "MediaTestSupport.h"
#include "ModalSupport.h"
#include "dialogs/BurnCompletionPage.h"
#include "dialogs/BurnDestinationPage.h"
#include "dialogs/BurnDiskWizard.h"
#include "dialogs/BurnFormatPage.h"
#include "dialogs/BurnGenerationPage.h"
#include "dialogs/BurnSettingsPage.h"
#include "dialogs/ImageObjectDialogs.h"
#include "dialogs/MultishowSlideshowDialog.h"
#include "dialogs/TitlePageEditor.h"
#include "model/Globals.h"
#include "model/UndoWithIni.h"
#include "model/VanteloIO.h"
#include "multi/ProjectBuildCheck.h"
#include "multi/ZvtSlideshow.h"
#include "output/BurnWizardPages.h"
#include "pages/PageFile.h"
#include "pages/widgets/PageEditFrame.h"
#include "platform/IniFiles.h"
#include "platform/Registry.h"
#include "utility/RegistryUtils.h"
#include "utility/SystemRoutine.h"
#include "utility/widgets/BitBtn.h"
#include "utility/widgets/SpinEdit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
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
    QString OpenImage(QWidget *, const QString &, const QString &) override { return File; }
    QStringList OpenFiles(QWidget *, const QString &, const QString &, const QString &) override
    {
        return Files;
    }
    QString Folder;
    QString SelectFolder(QWidget *, const QString &, const QString &) override { return Folder; }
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
        QDir().mkpath(hooks.DVDMenusFolder);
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

    // The menu template "Ocean": four buttons that take the slideshows' titles.
    void OceanTemplate()
    {
        QDir().mkpath(path("menus"));
        TPageSurface page(720, 576);
        FillMenuPage(page, QString(), 4);
        for (auto &object : page.Objects)
            if (TVtlLabel *label = object->Label(); label && label->DVDButtonLinkIndex > 0)
                label->Caption = QStringLiteral("%Slideshow%");
        SavePageFile(page, path("menus/Ocean.kvg"));
    }

    // Adds the files through the browse dialog; each complete project's "All %d files..." notice is
    // taken off the boxes.
    void Browse(TdlgMultiShow &wizard, const QStringList &files)
    {
        browser.Files = files;
        emit wizard.popAddSlideshow->aboutToShow();
        for (QAction *action : wizard.popAddSlideshow->actions())
            if (action->text() == QStringLiteral("Browse for Slideshow or Video..."))
                action->trigger();
        Boxes.removeIf([](const QString &box) {
            return box.startsWith(QStringLiteral("All ")) && box.endsWith(QStringLiteral("were found."));
        });
    }

    // A new project "Trip" of the shows, on the menu page, without menu music.
    std::unique_ptr<TdlgMultiShow> WizardOnTheMenu(const QStringList &shows)
    {
        auto wizard = Wizard();
        NewProject(*wizard, "Trip");
        Browse(*wizard, shows);
        wizard->btnNext->click();
        EXPECT_EQ(wizard->CurrentPage(), TMultishowPage::mpMenu) << Boxes.join(" | ").toStdString();
        wizard->chkMusicFilename->setChecked(false);
        return wizard;
    }

    // Two saved one-photo slideshows of two seconds each, "Alps" and "Beach"; their files.
    QStringList TwoShows()
    {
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
        return shows;
    }

    // What the burn wizard showed through a build.
    struct TBuildRun
    {
        // Where it waited for the user.
        QStringList Waits;
        // The tasks its progress named.
        QStringList Tasks;
        // The completion page's text.
        QString Completed;
    };

    // "Next" on the menu page, the disc saved to folder by a user who, whenever the burn wizard waits
    // for a button (the burner page, or the generation page standing still for two seconds), notes
    // that and presses its Finish, and reads and closes the completion page.
    TBuildRun RunBuild(TdlgMultiShow &wizard, const QString &folder)
    {
        TBuildRun run;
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
                if (!run.Tasks.contains(task))
                    run.Tasks << task;
                return;
            }
            if (burn->ActivePage() == TWizardPage::wpDestination) {
                run.Waits << burn->windowTitle();
                burn->SetSaveToFile(true);
                burn->SetOutputPath(folder + u'/');
                burn->DestinationPage().btnFinish3->click();
            } else if (burn->ActivePage() == TWizardPage::wpCompletion) {
                run.Completed = burn->CompletionPage().lblSuccess->text();
                burn->CompletionPage().btnClose5->click();
            } else if (burn->ActivePage() == TWizardPage::wpGeneration && ++idleTicks >= 20) {
                idleTicks = 0;
                run.Waits << burn->windowTitle() + QStringLiteral(" at ") +
                                 QString::number(burn->GenerationPage().pbrCurrent->value()) + u'%';
                burn->GenerationPage().btnFinish4->click();
            }
        });
        user.start();
        QTimer::singleShot(0, &wizard, [&wizard] { wizard.btnNext->click(); });
        QElapsedTimer clock;
        clock.start();
        while (wizard.isVisible() && run.Waits.size() <= 6 && clock.elapsed() < 300000)
            QTest::qWait(50);
        user.stop();
        return run;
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
        EXPECT_EQ(wizard->CurrentPage(), TMultishowPage::mpIntro);
        NewProject(*wizard, "Trip");
        EXPECT_EQ(wizard->CurrentPage(), TMultishowPage::mpSlideshows);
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
    AppSettings().ActiveMultishowProject = path("projects/Trip.zvt");
    auto wizard = Wizard();
    EXPECT_EQ(wizard->CurrentPage(), TMultishowPage::mpProject);
    EXPECT_TRUE(wizard->rdbOpenProject->isChecked());
    wizard->btnNext->click();
    EXPECT_EQ(wizard->CurrentPage(), TMultishowPage::mpOptions);
    EXPECT_EQ(wizard->edtMultishowName->text(), "Trip");
    wizard->btnNext->click();
    EXPECT_EQ(wizard->Project().Slideshows, (QStringList{beach, alps, clip}));
    EXPECT_TRUE(wizard->lbxSlideshows->item(1)->text().startsWith("The Alps"));
    // Each row shows the kind of its file: a project, a video; its finish action goes at its right.
    const auto kindIcon = [&](int row) {
        return wizard->lbxSlideshows->item(row)->icon().pixmap(16).toImage();
    };
    EXPECT_EQ(kindIcon(0), kindIcon(1));
    EXPECT_NE(kindIcon(1), kindIcon(2));
    EXPECT_FALSE(wizard->lbxSlideshows->item(0)->data(Qt::UserRole + 1).value<QIcon>().isNull());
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
        auto *editor = ActiveModal<TdlgTitlePageEditor>();
        if (!editor)
            return;
        seen.Caption = editor->windowTitle();
        editor->FrameToDocument();
        for (const auto &object : editor->Document().Surface().Objects)
            if (const TVtlLabel *label = object->Label())
                seen.Texts << label->Caption;
        (ok ? editor->btnOK : editor->btnCancel)->click();
    });
}

// A style with only a picture keeps its own name: its own preview shows, the project stores it and
// opens with it again, and its menu is still laid out on the page its picture is listed with.
TEST_F(MultishowWizardTest, AStyleWithOnlyAPictureKeepsItsOwnNamePreviewAndPage)
{
    OceanTemplate();
    QImage picture(320, 180, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    ASSERT_TRUE(picture.save(path("menus/Sunset.jpg")));
    QImage own(133, 100, QImage::Format_RGB32);
    own.fill(Qt::red);
    ASSERT_TRUE(own.save(path("menus/Sunset_Preview.jpg")));
    QImage other(133, 100, QImage::Format_RGB32);
    other.fill(Qt::blue);
    ASSERT_TRUE(other.save(path("menus/Ocean_Preview.jpg")));
    writeAll(path("menus/ExtraMenus.kdt"), "[Files]\r\nSunset=Ocean.kvg\r\n");
    const auto shownColour = [](const TdlgMultiShow &wizard) {
        const QImage shown = wizard.iePreview->pixmap().toImage();
        return shown.isNull() ? QColor() : QColor(shown.pixel(shown.width() / 2, shown.height() / 2));
    };
    {
        auto wizard = Wizard();
        NewProject(*wizard, "Trip");
        Browse(*wizard, {ProjectFile("Alps", "The Alps")});
        wizard->btnNext->click();
        ASSERT_EQ(wizard->CurrentPage(), TMultishowPage::mpMenu) << Boxes.join(" | ").toStdString();
        wizard->cmbTitlePage->setCurrentText("Sunset");
        ASSERT_EQ(wizard->GetMenuStyle(), "Sunset");
        const QColor shown = shownColour(*wizard);
        EXPECT_GT(shown.red(), 200);
        EXPECT_LT(shown.blue(), 80);
        // Customizing lays the menu out on the listed page, with the slideshow's title on its button.
        TEditorSeen seen;
        OnPageEditor(seen, false);
        wizard->btnEditMenu->click();
        EXPECT_EQ(seen.Caption, "Create DVD Menu");
        EXPECT_TRUE(seen.Texts.contains("The Alps")) << seen.Texts.join(", ").toStdString();
        wizard->chkMusicFilename->setChecked(false);
        ASSERT_TRUE(wizard->SaveProject(false));
    }
    TMultishowProject saved;
    ASSERT_TRUE(saved.LoadZvtFile(path("projects/Trip.zvt")));
    EXPECT_EQ(saved.Settings.SelectedDVDMenuThemeFile, path("menus/Sunset.kvg"));

    AppSettings().ActiveMultishowProject = path("projects/Trip.zvt");
    auto wizard = Wizard();
    wizard->btnNext->click(); // opens Trip
    for (int page = 0; page < 4 && wizard->CurrentPage() != TMultishowPage::mpMenu; ++page)
        wizard->btnNext->click();
    ASSERT_EQ(wizard->CurrentPage(), TMultishowPage::mpMenu) << Boxes.join(" | ").toStdString();
    EXPECT_EQ(wizard->GetMenuStyle(), "Sunset");
}

TEST_F(MultishowWizardTest, CustomizeMakesTheCustomMenuInThePageEditorAndPreviewShowsIt)
{
    OceanTemplate();

    auto wizard = Wizard();
    NewProject(*wizard, "Trip");
    Browse(*wizard, {ProjectFile("Alps", "The Alps"), ProjectFile("Beach", "Beach days")});
    wizard->btnNext->click();
    ASSERT_EQ(wizard->CurrentPage(), TMultishowPage::mpMenu) << Boxes.join(" | ").toStdString();
    ASSERT_EQ(wizard->GetMenuStyle(), "Ocean");
    // Each style shows beside the picture of its kind.
    for (int i = 0; i < wizard->cmbTitlePage->count(); ++i)
        EXPECT_FALSE(wizard->cmbTitlePage->itemIcon(i).isNull())
            << wizard->cmbTitlePage->itemText(i).toStdString();
    EXPECT_NE(wizard->cmbTitlePage->itemIcon(0).cacheKey(),
              wizard->cmbTitlePage->itemIcon(wizard->cmbTitlePage->findText(CustomStyle)).cacheKey());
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

// The menu's page editor is the program's own: its clip art, its undo setting and its tips.
TEST_F(MultishowWizardTest, TheMenuEditorAddsClipArtFromTheProgramsFolder)
{
    OceanTemplate();
    QDir().mkpath(path("clipart/Animals"));
    QImage cat(40, 30, QImage::Format_RGB32);
    cat.fill(Qt::darkYellow);
    ASSERT_TRUE(cat.save(path("clipart/Animals/Cat.png")));
    hooks.PageEditorHooks.ClipArtFolder = path("clipart");
    hooks.PageEditorHooks.UndoEnabled = false;

    auto wizard = Wizard();
    NewProject(*wizard, "Zoo");
    Browse(*wizard, {ProjectFile("Alps", "The Alps")});
    wizard->btnNext->click();
    ASSERT_EQ(wizard->CurrentPage(), TMultishowPage::mpMenu) << Boxes.join(" | ").toStdString();

    QStringList listed;
    bool undoOn = true;
    QTimer::singleShot(0, [&] {
        auto *editor = ActiveModal<TdlgTitlePageEditor>();
        if (!editor)
            return;
        undoOn = editor->EditFrame().Undo().Enabled();
        QTimer::singleShot(0, [&] {
            if (auto *clipArt = ActiveModal<TdlgInsertClipArt>()) {
                listed = clipArt->ListedFiles();
                clipArt->reject();
            }
        });
        editor->tbiAddClipArt->trigger();
        editor->btnCancel->click();
    });
    wizard->btnEditMenu->click();
    EXPECT_EQ(listed, QStringList{path("clipart/Animals/Cat.png")});
    EXPECT_FALSE(undoOn);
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
    const TTVFormat tvFormat = project.Settings.TVFormat();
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
    OceanTemplate();
    AppSettings().BurnDefaults.VCDFormat = 12;
    auto wizard = WizardOnTheMenu(TwoShows());
    ASSERT_EQ(wizard->CurrentPage(), TMultishowPage::mpMenu);

    const TBuildRun run = RunBuild(*wizard, path("dvd"));
    // One Finish, on the burner page; every step after it ran by itself, with its progress shown.
    EXPECT_EQ(run.Waits, QStringList{"Slideshow Burn Wizard - Step 3 of 3"})
        << Boxes.join(" | ").toStdString();
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    EXPECT_TRUE(run.Tasks.join(u'|').contains(QStringLiteral("Creating Slideshow")))
        << run.Tasks.join(" | ").toStdString();
    EXPECT_FALSE(run.Completed.isEmpty());
    EXPECT_EQ(ReadDVD(path("dvd")).Titles, 2);
    // The progress the burn wizard wrote into its owner's caption is gone with the build.
    EXPECT_EQ(wizard->windowTitle(), "Burn Multiple Slideshows to Disk");
}

// The videos a build makes are recorded in the project's file: the wizard opened again on it builds
// the disc without asking and without converting a show, and after one show was edited asks once and
// makes only that show's video again.
TEST_F(MultishowWizardTest, TheNextBuildOfTheSavedProjectReusesItsVideos)
{
    OceanTemplate();
    AppSettings().BurnDefaults.VCDFormat = 12;
    AppSettings().BurnDefaults.TVFormat = static_cast<std::uint8_t>(TVFormatCode(TTVFormat::PAL));
    const QStringList shows = TwoShows();
    const QString changed = QStringLiteral("Some of your slideshows have changed since you last built them.  "
                                           "Do you want DVD Vantelo to rebuild them now?");
    QString zvt;
    {
        auto wizard = WizardOnTheMenu(shows);
        ASSERT_EQ(wizard->CurrentPage(), TMultishowPage::mpMenu);
        zvt = wizard->Project().ZvtFileName;
        (void)RunBuild(*wizard, path("dvd1"));
        ASSERT_EQ(wizard->result(), QDialog::Accepted) << Boxes.join(" | ").toStdString();
    }
    ASSERT_EQ(ReadDVD(path("dvd1")).Titles, 2);
    // Each show's PAL video, recorded with its date.
    QList<QDateTime> made;
    {
        const TMemIniFile ini(zvt);
        for (int n = 1; n <= 2; ++n) {
            SCOPED_TRACE(n);
            const QString section = QStringLiteral("Slideshow %1").arg(n);
            const QString video = ini.ReadString(section, QStringLiteral("DVDVideoFilename"), QString());
            EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("DVDVideoActiveFormat"), -1),
                      TVFormatCode(TTVFormat::PAL));
            EXPECT_TRUE(video.endsWith(QStringLiteral(" PAL.mpeg"))) << video.toStdString();
            EXPECT_GT(ini.ReadDateTime(section, QStringLiteral("DVDVideoBuildDate"), 0), 1.0);
            made << QFileInfo(video).lastModified();
            EXPECT_TRUE(made.last().isValid()) << video.toStdString();
        }
    }
    const auto videoTimes = [&] {
        const TMemIniFile ini(zvt);
        QList<QDateTime> times;
        for (int n = 1; n <= 2; ++n)
            times << QFileInfo(ini.ReadString(QStringLiteral("Slideshow %1").arg(n),
                                              QStringLiteral("DVDVideoFilename"), QString()))
                         .lastModified();
        return times;
    };
    // The wizard opened again on the remembered project, and the disc built again.
    const auto buildAgain = [&](const QString &folder) {
        auto wizard = Wizard();
        ASSERT_EQ(wizard->CurrentPage(), TMultishowPage::mpProject);
        ASSERT_TRUE(wizard->rdbOpenProject->isChecked());
        ASSERT_EQ(wizard->edtOpenFilename->text(), zvt);
        for (int page = 0; page < 3; ++page)
            wizard->btnNext->click();
        ASSERT_EQ(wizard->CurrentPage(), TMultishowPage::mpMenu) << Boxes.join(" | ").toStdString();
        Boxes.clear();
        (void)RunBuild(*wizard, folder);
        ASSERT_EQ(wizard->result(), QDialog::Accepted) << Boxes.join(" | ").toStdString();
        EXPECT_EQ(ReadDVD(folder).Titles, 2);
    };
    ASSERT_NO_FATAL_FAILURE(buildAgain(path("dvd2")));
    EXPECT_FALSE(Boxes.contains(changed)) << Boxes.join(" | ").toStdString();
    EXPECT_EQ(videoTimes(), made);

    // The second show edited: asked once, and only its video made again.
    TVtlFrameRecords frames;
    const TResult<TVtlProjectContents> loaded = LoadVtlProjectFile(shows.at(1), frames, nullptr);
    ASSERT_TRUE(loaded);
    TVtlProjectContents contents = loaded.Value();
    contents.Project.DefaultDelay = 3;
    SaveVtlProjectFile(shows.at(1), contents, frames, nullptr);
    ASSERT_NO_FATAL_FAILURE(buildAgain(path("dvd3")));
    EXPECT_EQ(Boxes.count(changed), 1) << Boxes.join(" | ").toStdString();
    const QList<QDateTime> now = videoTimes();
    ASSERT_EQ(now.size(), 2);
    EXPECT_EQ(now.at(0), made.at(0));
    EXPECT_GT(now.at(1), made.at(1));
}

// The codec and size chosen under "Other Video File" are what the next burn wizard offers, after a
// multi-slideshow disc was made meanwhile (whose burn wizard stores the disc's format as the format
// made last) and after the settings went through the registry, as at a restart.
TEST_F(MultishowWizardTest, TheOtherVideoFileCodecOutlivesAMultiSlideshowBuildAndARestart)
{
    OceanTemplate();
    TRecordingWizardServices wizardServices;
    const TScopedWizardServices installed{&wizardServices};
    const QStringList frames{Photo(QStringLiteral("a.jpg"), 1)};
    TVtlFrameRecords records;
    // A burn wizard of a project, on its settings page with "Other Video File" chosen.
    const auto openOnVideoFile = [&](TdlgBurnDisk &burn) {
        ASSERT_TRUE(burn.Job().PrepareDialog(
            JobSetupOf(TBurnJobMode::Project, QStringLiteral("Burning project: x"), TTVFormat::PAL, 4, {}, 1,
                       {}, {}, &records, frames, ShortShowProject(), QStringLiteral("Trip"))));
        burn.show();
        QListWidget *list = burn.FormatPage().cmbOutputFormat_;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(TBurnFormatPage::ItemKindRole).value<TFormatListItemKind>() ==
                    TFormatListItemKind::Format &&
                list->item(i)->data(TBurnFormatPage::FormatRole).value<TSlideshowFormat>() ==
                    TSlideshowFormat::OtherVideoFile)
                list->setCurrentRow(i);
        burn.FormatPage().btnNext1->click();
        ASSERT_EQ(burn.ActivePage(), TWizardPage::wpSettings);
    };
    {
        TdlgBurnDisk burn(nullptr, &host);
        ASSERT_NO_FATAL_FAILURE(openOnVideoFile(burn));
        burn.SettingsPage().cmbVideoFileFormat->setCurrentIndex(CustomVideoFormatItem);
        burn.SettingsPage().cmbVideoFileCodec->setCurrentText(QStringLiteral("MPEG-4"));
        burn.SettingsPage().spnVideoFileCustomX->SetValue(640);
        burn.SettingsPage().spnVideoFileCustomY->SetValue(360);
        burn.done(mrOk);
    }
    ASSERT_EQ(AppSettings().BurnDefaults.VCDFormat, SlideshowFormatCode(TSlideshowFormat::MPEG4));

    // A DVD of one slideshow made through the multi-slideshow wizard.
    {
        auto wizard = WizardOnTheMenu({TwoShows().first()});
        ASSERT_EQ(wizard->CurrentPage(), TMultishowPage::mpMenu);
        (void)RunBuild(*wizard, path("dvd"));
        ASSERT_EQ(wizard->result(), QDialog::Accepted) << Boxes.join(" | ").toStdString();
    }
    ASSERT_EQ(ReadDVD(path("dvd")).Titles, 1);

    const auto expectMPEG4 = [&] {
        TdlgBurnDisk burn(nullptr, &host);
        ASSERT_NO_FATAL_FAILURE(openOnVideoFile(burn));
        EXPECT_EQ(burn.SettingsPage().cmbVideoFileFormat->currentIndex(), CustomVideoFormatItem);
        EXPECT_EQ(burn.SettingsPage().cmbVideoFileCodec->currentText(), QStringLiteral("MPEG-4"));
        EXPECT_EQ(burn.GetVideoFileFormat(), TSlideshowFormat::MPEG4);
        EXPECT_EQ(burn.SettingsPage().spnVideoFileCustomX->Value(), 640);
        EXPECT_EQ(burn.SettingsPage().spnVideoFileCustomY->Value(), 360);
        burn.reject();
    };
    {
        SCOPED_TRACE("the same session");
        expectMPEG4();
    }
    {
        SCOPED_TRACE("after a restart");
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(VtlRegistryKey, true));
        WriteGlobalSettings(reg);
        const QString temporary = AppSettings().TemporaryFolder;
        const QString log = AppSettings().LoggingSettings.LogFileName;
        SetDefaultGlobalSettings();
        ReadGlobalSettings(reg, QLocale());
        AppSettings().TemporaryFolder = temporary;
        AppSettings().LoggingSettings.LogFileName = log;
        expectMPEG4();
    }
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
    const QString text = wizard->lbxSlideshows->item(0)->data(Qt::UserRole + 2).toString();
    EXPECT_FALSE(text.contains("<1 MB")) << text.toStdString();
    EXPECT_FALSE(text.contains("0 seconds")) << text.toStdString();
}

// The labels of the project and options pages grey with the controls they name, the disc formats show
// their pictures, and a slideshow row puts its title on the left and its length and size on the right.
TEST_F(MultishowWizardTest, LabelsGreyWithTheirControlsAndFormatsAndRowsShowTheirParts)
{
    auto wizard = Wizard();
    wizard->btnNext->click();
    ASSERT_EQ(wizard->CurrentPage(), TMultishowPage::mpProject);
    for (const bool creating : {false, true}) {
        (creating ? wizard->rdbNewProject : wizard->rdbOpenProject)->setChecked(true);
        EXPECT_EQ(wizard->lblMultishowFolder->isEnabled(), creating);
        EXPECT_EQ(wizard->edtMultishowFolder->isEnabled(), creating);
        EXPECT_EQ(wizard->lblOpenFilename->isEnabled(), !creating);
        EXPECT_EQ(wizard->edtOpenFilename->isEnabled(), !creating);
    }
    wizard->btnNext->click();
    ASSERT_EQ(wizard->CurrentPage(), TMultishowPage::mpOptions);
    QList<QImage> pictures;
    for (int item = 0; item < wizard->cmbSlideshowFormat->count(); ++item) {
        const QIcon icon = wizard->cmbSlideshowFormat->itemIcon(item);
        ASSERT_FALSE(icon.isNull()) << wizard->cmbSlideshowFormat->itemText(item).toStdString();
        const QImage picture = icon.pixmap(16).toImage();
        EXPECT_FALSE(pictures.contains(picture)) << wizard->cmbSlideshowFormat->itemText(item).toStdString();
        pictures << picture;
        wizard->cmbSlideshowFormat->setCurrentIndex(item);
        const bool pc = wizard->cmbSlideshowFormat->itemText(item).startsWith("PC");
        EXPECT_EQ(wizard->lblTVFormat->isEnabled(), !pc);
        EXPECT_EQ(wizard->btnTVFormat->isEnabled(), !pc);
    }
    wizard->cmbSlideshowFormat->setCurrentIndex(0);
    wizard->edtMultishowName->setText("Rows");
    wizard->btnNext->click();
    const QString longTitle = QString(60, QLatin1Char('W'));
    Browse(*wizard, {ProjectFile("Long", longTitle, 25)});
    ASSERT_EQ(wizard->lbxSlideshows->count(), 1) << Boxes.join(" | ").toStdString();
    const QListWidgetItem *row = wizard->lbxSlideshows->item(0);
    EXPECT_EQ(row->text(), longTitle);
    EXPECT_EQ(row->data(Qt::UserRole + 2).toString(), "30 seconds, 25 MB");

    // Drawn: the title is cut before the length and size, which stand right-aligned before the
    // finish icon, clear of the title.
    wizard->lbxSlideshows->clearSelection();
    QApplication::processEvents();
    const QImage drawn = wizard->lbxSlideshows->viewport()->grab().toImage();
    const QRect rect = wizard->lbxSlideshows->visualItemRect(row);
    ASSERT_LE(rect.right(), drawn.width() - 1) << "the row is wider than the list";
    const int side = wizard->lbxSlideshows->style()->pixelMetric(QStyle::PM_SmallIconSize);
    const int factsRight = rect.right() - side - 6;
    const int factsLeft = factsRight - ScaleToScreenDPI(120);
    const QFontMetrics metrics(wizard->lbxSlideshows->font());
    const int factsText = metrics.horizontalAdvance("30 seconds, 25 MB");
    const auto inkColumns = [&](int from, int to) {
        int columns = 0;
        for (int x = from; x <= to; ++x)
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                if (qGray(drawn.pixel(x, y)) < 128) {
                    ++columns;
                    break;
                }
        return columns;
    };
    // The length and size fill the right of their room; the gap before them holds no title.
    EXPECT_GT(inkColumns(factsRight - factsText + 2, factsRight), factsText / 2);
    EXPECT_EQ(inkColumns(factsLeft, factsRight - factsText - 8), 0);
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
    EXPECT_EQ(wizard->Project().GetSlideshow(1).FinishAction, TZvtFinishAction::zfaReplay);
    EXPECT_EQ(AppSettings().DefaultZvtSlideshowFinishAction,
              ZvtFinishActionCode(TZvtFinishAction::zfaReplay));
    EXPECT_TRUE(Boxes.contains("You have not specified a title for your slideshow"));
    Browse(*wizard, {ProjectFile("C", "C")});
    EXPECT_EQ(wizard->Project().GetSlideshow(2).FinishAction, TZvtFinishAction::zfaReplay);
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
    const QString video = GetDefaultDVDVideoFilename(record, first.Settings.TVFormat(), first.Places);
    writeAll(video, "mpeg");

    AppSettings().AdvancedOptions.DeleteMultishowVideosWhenChangingProject = true;
    AppSettings().ActiveMultishowProject = path("projects/First.zvt");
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
    dialog.SetFinishAction(ZvtFinishActionFromCode(7));
    EXPECT_EQ(dialog.GetFinishAction(), TZvtFinishAction::zfaReturnToMenu);
    EXPECT_EQ(dialog.cmbFinishAction->itemText(1), "Show next slideshow");
    dialog.SetFinishAction(TZvtFinishAction::zfaNextSlideshow);
    EXPECT_EQ(dialog.GetFinishAction(), TZvtFinishAction::zfaNextSlideshow);
}

// The rightmost column of dark (text) pixels in the rows of image between top and bottom; -1 for none.
int RightmostInk(const QImage &image, int top, int bottom)
{
    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = std::max(top, 0); y <= std::min(bottom, image.height() - 1); ++y)
            if (qGray(image.pixel(x, y)) < 110)
                return x;
    return -1;
}

// The open list of finish actions draws each whole, at the dialog's smallest size too: judged from the
// drawn list, where every caption starts at the same column, so a whole caption ends as much further
// right than the short "Return to Menu" as it is longer.
TEST(MultishowSlideshowDialogTest, TheOpenFinishActionListShowsEveryActionWhole)
{
    for (const bool last : {false, true}) {
        SCOPED_TRACE(last ? "last slideshow" : "not the last slideshow");
        TdlgMultishowSlideshow dialog;
        dialog.SetIsLastSlideshow(last);
        dialog.resize(dialog.minimumSizeHint());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QComboBox *box = dialog.cmbFinishAction;
        box->setCurrentIndex(0); // the first row is highlighted, the others drawn dark on light
        box->showPopup();
        QAbstractItemView *list = box->view();
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }));
        const QImage drawn = list->viewport()->grab().toImage().scaled(list->viewport()->size());
        box->hidePopup();
        const QFontMetrics metrics(list->font());
        const auto rowEnd = [&](int row) {
            const QRect rect = list->visualRect(list->model()->index(row, 0));
            return RightmostInk(drawn, rect.top() + 2, rect.bottom() - 2);
        };
        // The highlighted first row is light on dark: its caption's end is measured on the second.
        const int shortEnd = rowEnd(1);
        ASSERT_GE(shortEnd, 0);
        for (int row = 2; row < box->count(); ++row) {
            const QString caption = box->itemText(row);
            SCOPED_TRACE(caption.toStdString());
            EXPECT_GE(rowEnd(row) - shortEnd,
                      metrics.horizontalAdvance(caption) - metrics.horizontalAdvance(box->itemText(1)) - 3)
                << "the caption is cut short";
        }
    }
}

// The program's help, tips and web pages as the wizard asks for them.
class TRecordingServices : public TWizardServicesHost
{
public:
    QStringList Topics;
    QStringList Tips;
    QStringList Pages;
    void ShowHelpTopic(const QString &topic) override { Topics << topic; }
    void ShowUsageTip(int, const QString &, const QString &heading) override { Tips << heading; }
    void OpenWebPage(const QString &url) override { Pages << url; }
};

QAction *ToolsAction(TdlgMultiShow &wizard, const QString &text)
{
    for (QAction *action : wizard.popSlideshow->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

TEST_F(MultishowWizardTest, AProjectWithAMissingPhotoIsNamedBeforeItIsAdded)
{
    const QString alps = ProjectFile("Alps", "The Alps");
    const QString beach = ProjectFile("Beach", "Beach days");
    const QString missing = path("Beach.jpg");
    ASSERT_TRUE(QFile::remove(missing));
    auto wizard = Wizard();
    NewProject(*wizard, "Trip");

    // Cancel adds nothing; No adds it as it is.
    Answers = {mrCancel};
    browser.Files = {beach};
    emit wizard->popAddSlideshow->aboutToShow();
    for (QAction *action : wizard->popAddSlideshow->actions())
        if (action->text() == QStringLiteral("Browse for Slideshow or Video..."))
            action->trigger();
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_EQ(Boxes[0], "None of the files of the project \"Beach.vtl\" could be found:\r\n\r\n" + missing +
                            "\r\n\r\nDo you want to open this project in the editor?");
    EXPECT_EQ(wizard->lbxSlideshows->count(), 0);
    // A complete project says so and is added.
    Boxes.clear();
    browser.Files = {alps};
    emit wizard->popAddSlideshow->aboutToShow();
    for (QAction *action : wizard->popAddSlideshow->actions())
        if (action->text() == QStringLiteral("Browse for Slideshow or Video..."))
            action->trigger();
    EXPECT_EQ(Boxes, QStringList{"All 1 files for this project were found."});
    EXPECT_EQ(wizard->lbxSlideshows->count(), 1);

    // Tools' "Check for Missing Files..." asks again for the selected one; Yes opens it in the editor.
    ASSERT_TRUE(QFile::copy(path("Alps.jpg"), missing));
    Browse(*wizard, {beach});
    ASSERT_EQ(wizard->lbxSlideshows->count(), 2);
    QFile::remove(missing);
    wizard->lbxSlideshows->setCurrentRow(1);
    Boxes.clear();
    Answers = {mrYes};
    ToolsAction(*wizard, "Check for Missing Files...")->trigger();
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_TRUE(Boxes[0].contains(missing));
    EXPECT_EQ(wizard->ProjectToOpen, beach);
    EXPECT_FALSE(wizard->isVisible());
}

// A widescreen template laid out on a 4:3 disc takes its alternate geometry: one column of buttons in
// the middle where the widescreen menu has two columns lower down. Read in the final menu video that
// Shift + "Preview..." builds and plays.
TEST_F(MultishowWizardTest, A43MenuPlacesTheButtonsAtTheTemplatesAlternatePositions)
{
    QDir().mkpath(path("menus"));
    for (const char *name : {"Panorama.kvg", "Panorama.jpg", "Panorama_Preview.jpg"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(VTL_SHIPPED_DATA "/DVDMenus/") + QString::fromLatin1(name),
                                path("menus/") + QString::fromLatin1(name)));
    QStringList played;
    hooks.PlayVideoFile = [&played](const QString &file) { played << file; };
    const QStringList shows = {ProjectFile("Alps", "The Alps"), ProjectFile("Beach", "Beach days")};
    // The light pixels of the menu's first frame in the band where the 4:3 layout has its first
    // button and the widescreen one has none.
    const auto lightInBand = [&](int tvFormat) {
        AppSettings().BurnDefaults.TVFormat = static_cast<std::uint8_t>(tvFormat);
        auto wizard = Wizard();
        NewProject(*wizard, "Trip");
        Browse(*wizard, shows);
        wizard->btnNext->click();
        EXPECT_EQ(wizard->CurrentPage(), TMultishowPage::mpMenu) << Boxes.join(" | ").toStdString();
        EXPECT_EQ(wizard->GetMenuStyle(), "Panorama");
        wizard->chkMusicFilename->setChecked(false);
        played.clear();
        QTest::mouseClick(wizard->btnPreviewDVDMenu, Qt::LeftButton, Qt::ShiftModifier);
        EXPECT_EQ(played.size(), 1) << Boxes.join(" | ").toStdString();
        if (played.isEmpty())
            return -1;
        const QString frame = path(QStringLiteral("menu%1.png").arg(tvFormat));
        QString out;
        EXPECT_EQ(
            runTool("ffmpeg",
                    {"-v", "error", "-y", "-i", played.first(), "-frames:v", "1", "-s", "720x576", frame},
                    out),
            0)
            << out.toStdString();
        const QImage picture(frame);
        // The template's own (green) background is behind the 4:3 layout too.
        if (tvFormat == 1) {
            EXPECT_GT(qGreen(picture.pixel(60, 20)), qBlue(picture.pixel(60, 20)));
        }
        int light = 0;
        for (int y = 140; y < 166; ++y)
            for (int x = 250; x < 470; ++x)
                light += qGray(picture.pixel(x, y)) > 200;
        return light;
    };
    EXPECT_GT(lightInBand(1), 20);
    EXPECT_EQ(lightInBand(3), 0);
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(" | ").toStdString();
}

// Move Up and Move Down take the selection with the slideshows: the rows selected afterwards are the
// moved ones, never their neighbours as well.
TEST_F(MultishowWizardTest, MovingKeepsTheSelectionOnTheMovedSlideshows)
{
    auto wizard = Wizard();
    NewProject(*wizard, "Trip");
    const QString alps = ProjectFile("Alps", "The Alps");
    const QString beach = ProjectFile("Beach", "Beach days");
    const QString city = ProjectFile("City", "City lights");
    Browse(*wizard, {alps, beach, city});
    ASSERT_EQ(wizard->lbxSlideshows->count(), 3) << Boxes.join(" | ").toStdString();
    const auto selected = [&] {
        QList<int> rows;
        for (int row = 0; row < wizard->lbxSlideshows->count(); ++row)
            if (wizard->lbxSlideshows->item(row)->isSelected())
                rows << row;
        return rows;
    };
    const auto select = [&](const QList<int> &rows) {
        wizard->lbxSlideshows->clearSelection();
        for (const int row : rows)
            wizard->lbxSlideshows->item(row)->setSelected(true);
    };
    select({2});
    wizard->btnMoveUp->click();
    EXPECT_EQ(wizard->Project().Slideshows, (QStringList{alps, city, beach}));
    EXPECT_EQ(selected(), QList<int>{1});
    wizard->btnMoveUp->click();
    EXPECT_EQ(wizard->Project().Slideshows, (QStringList{city, alps, beach}));
    EXPECT_EQ(selected(), QList<int>{0});
    // Two rows, one at the end: the other closes up to it.
    select({0, 2});
    wizard->btnMoveUp->click();
    EXPECT_EQ(wizard->Project().Slideshows, (QStringList{city, beach, alps}));
    EXPECT_EQ(selected(), (QList<int>{0, 1}));
    select({0});
    wizard->btnMoveDown->click();
    EXPECT_EQ(wizard->Project().Slideshows, (QStringList{beach, city, alps}));
    EXPECT_EQ(selected(), QList<int>{1});
}

TEST_F(MultishowWizardTest, ACustomMenuMadeBeforeTheListChangedIsOfferedForEditingBeforeTheBuild)
{
    OceanTemplate();
    auto wizard = Wizard();
    NewProject(*wizard, "Trip");
    Browse(*wizard, {ProjectFile("Alps", "The Alps"), ProjectFile("Beach", "Beach days")});
    wizard->btnNext->click();
    ASSERT_EQ(wizard->CurrentPage(), TMultishowPage::mpMenu) << Boxes.join(" | ").toStdString();
    TEditorSeen seen;
    OnPageEditor(seen, true);
    wizard->btnEditMenu->click();
    ASSERT_EQ(wizard->GetMenuStyle(), CustomStyle) << Boxes.join(" | ").toStdString();
    ASSERT_TRUE(wizard->Project().Settings.MenuMatchesSlideshowList);

    // One slideshow removed: the custom menu no longer matches the list.
    wizard->chkMusicFilename->setChecked(false);
    wizard->btnPreviousClick();
    wizard->lbxSlideshows->setCurrentRow(1);
    wizard->lbxSlideshows->item(1)->setSelected(true);
    Answers = {mrYes};
    QTest::keyClick(wizard->lbxSlideshows, Qt::Key_Delete);
    ASSERT_EQ(wizard->lbxSlideshows->count(), 1);
    EXPECT_FALSE(wizard->Project().Settings.MenuMatchesSlideshowList);
    wizard->btnNext->click();
    Boxes.clear();

    // Asked before anything is built; Yes opens the menu in the editor, whose cancel ends the build.
    Answers = {mrYes};
    seen = {};
    OnPageEditor(seen, false);
    wizard->btnNext->click();
    // The menu's button for the removed slideshow is put to the user as the menu opens.
    ASSERT_EQ(Boxes.size(), 2) << Boxes.join(" | ").toStdString();
    EXPECT_EQ(Boxes[0], "The list of slideshows has changed since you created a custom menu.  Do you want to "
                        "edit your menu before burning?");
    EXPECT_EQ(Boxes[1],
              "A DVD menu button, \"Beach days\", is linked to a slideshow that has been removed from "
              "your project.  Do you want to remove the button?");
    EXPECT_EQ(seen.Caption, "Edit DVD Menu");
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_TRUE(wizard->Project().Settings.MenuMatchesSlideshowList);
}

TEST_F(MultishowWizardTest, TheMenuMusicPlaysAndAMusicFileIsConvertedWhenChosen)
{
    writeToneWav(path("tone.wav"), 1.0);
    QStringList converted;
    hooks.ConvertMusicFileIfNeeded = [&converted](QString &file, const QString &target) {
        converted << target;
        QString out;
        if (runTool("ffmpeg", {"-v", "error", "-y", "-i", file, target}, out) != 0)
            return false;
        file = target;
        return true;
    };
    AppSettings().AdvancedOptions.AudioConversionFormat_IsMP3 = true;
    auto wizard = Wizard();
    NewProject(*wizard, "Trip");
    Browse(*wizard, {ProjectFile("Alps", "The Alps")});
    wizard->btnNext->click();
    ASSERT_EQ(wizard->CurrentPage(), TMultishowPage::mpMenu);
    EXPECT_FALSE(wizard->btnPlaySound->isEnabled()); // no music yet
    browser.File = path("tone.wav");
    wizard->btnMusicFilename->click();
    EXPECT_EQ(converted, QStringList{path("projects/tone.mp3")});
    EXPECT_EQ(wizard->edtMusicFilename->text(), path("projects/tone.mp3"));
    EXPECT_TRUE(wizard->btnPlaySound->isEnabled());
    EXPECT_TRUE(wizard->Project().Modified);
    // A file that has gone: said, and the button pops up again.
    QFile::remove(path("projects/tone.mp3"));
    wizard->btnPlaySound->click();
    EXPECT_FALSE(wizard->btnPlaySound->isChecked());
    EXPECT_EQ(Boxes, QStringList{"An error was encountered playing the file, " + path("projects/tone.mp3") +
                                 ".  The file could not be located."});
    // Without the music box the button is off.
    wizard->chkMusicFilename->setChecked(false);
    EXPECT_FALSE(wizard->btnPlaySound->isEnabled());
}

// The menu music's Play button shows its glyph as the program's other buttons do: with "Show images
// on buttons" on, and not with it off, also when the option changes while the wizard is open.
TEST_F(MultishowWizardTest, ThePlayButtonsGlyphGoesWithTheOption)
{
    const bool wasHidden = ButtonGlyphsHidden();
    SetButtonGlyphsHidden(false);
    auto wizard = Wizard();
    auto *play = qobject_cast<TsitBitBtn *>(wizard->btnPlaySound);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->Glyph().size(), QSize(16, 16));
    play->resize(75, 25);
    EXPECT_TRUE(play->GlyphShown());
    SetButtonGlyphsHidden(true);
    EXPECT_FALSE(play->GlyphShown());
    SetButtonGlyphsHidden(wasHidden);
}

// Opened with a remembered project, the wizard shows it on the project page with the focus on
// "Next >"; a cancelled "Open..." keeps it. Enter goes on from every page, wherever the focus is: the
// project opens, its options go on to its list, and on the empty list Enter asks for slideshows (a
// chosen slideshow takes Enter for its settings).
TEST_F(MultishowWizardTest, EnterGoesOnAndTheRememberedProjectOpensWithNext)
{
    const QString zvt = path("projects/Old.zvt");
    writeAll(zvt, "[Settings]\r\nMultishowName=Old\r\nSlideshowsCount=0\r\n");
    AppSettings().ActiveMultishowProject = zvt;
    auto wizard = Wizard();
    ASSERT_EQ(wizard->CurrentPage(), TMultishowPage::mpProject);
    EXPECT_EQ(wizard->focusWidget(), wizard->btnNext);
    EXPECT_TRUE(wizard->rdbOpenProject->isChecked());
    browser.File.clear();
    wizard->btnOpenFilename->click();
    EXPECT_EQ(wizard->edtOpenFilename->text(), zvt);
    const auto enter = [&](QWidget *at) {
        at->setFocus();
        QTest::keyClick(at, Qt::Key_Return);
    };
    enter(wizard->btnOpenFilename);
    ASSERT_EQ(wizard->CurrentPage(), TMultishowPage::mpOptions);
    EXPECT_EQ(wizard->edtMultishowName->text(), QStringLiteral("Old"));
    enter(wizard->edtMultishowName);
    ASSERT_EQ(wizard->CurrentPage(), TMultishowPage::mpSlideshows);
    Boxes.clear();
    enter(wizard->lbxSlideshows);
    EXPECT_EQ(Boxes, QStringList{QStringLiteral("You have not added any slideshows to this project.")});
    EXPECT_EQ(wizard->CurrentPage(), TMultishowPage::mpSlideshows);
}

TEST_F(MultishowWizardTest, LinksKeysHelpAndTipsOfTheWizard)
{
    TRecordingServices services;
    SetWizardServices(&services);
    QDir().mkpath(path("menus"));
    for (const char *name : {"Panorama.kvg", "Panorama.jpg", "Panorama_Preview.jpg"})
        QFile::copy(QStringLiteral(VTL_SHIPPED_DATA "/DVDMenus/") + QString::fromLatin1(name),
                    path("menus/") + QString::fromLatin1(name));
    const QString zvt = path("projects/Old.zvt");
    writeAll(zvt, "[Settings]\r\nMultishowName=Old\r\nSlideshowsCount=0\r\n");
    hooks.RecentProjects = {path("Alps.vtl"), zvt, path("projects/Gone.zvt")};
    QStringList folders;
    hooks.SetDefaultProjectFolder = [&folders](const QString &folder) { folders << folder; };
    auto wizard = Wizard();

    // Help on every page.
    wizard->btnHelp->click();
    wizard->btnNext->click();
    wizard->btnHelp->click();

    // Open Recent lists the multi-slideshow projects; a chosen one is the file to open.
    EXPECT_TRUE(wizard->lnkOpenRecent->isVisible());
    QStringList recent;
    for (QAction *action : wizard->popOpenRecent->actions())
        recent << action->text();
    EXPECT_EQ(recent, (QStringList{zvt, path("projects/Gone.zvt")}));
    wizard->popOpenRecent->actions().at(1)->trigger();
    EXPECT_EQ(Boxes, QStringList{"The project could not be located: \r\n\r\n" + path("projects/Gone.zvt")});
    wizard->popOpenRecent->actions().at(0)->trigger();
    EXPECT_EQ(wizard->edtOpenFilename->text(), zvt);
    EXPECT_TRUE(wizard->rdbOpenProject->isChecked());
    // The one in the box is not offered again.
    EXPECT_EQ(wizard->popOpenRecent->actions().size(), 1);

    // "Change..." makes the chosen folder the default project folder.
    wizard->rdbNewProject->setChecked(true);
    browser.Folder = path("elsewhere");
    wizard->btnMultishowFolder->click();
    EXPECT_EQ(folders, QStringList{path("elsewhere")});
    EXPECT_EQ(wizard->edtMultishowFolder->text(), path("elsewhere"));

    // The alternate encoder's tip with its choice.
    wizard->btnNext->click();
    wizard->edtMultishowName->setText("Trip");
    wizard->cmbOutputQuality->setCurrentIndex(3);
    EXPECT_EQ(services.Tips, QStringList{"Conversion with Alternate Encoder"});
    wizard->btnHelp->click();
    wizard->btnNext->click();
    Browse(*wizard, {ProjectFile("Alps", "The Alps")});
    wizard->btnHelp->click();
    // Enter opens the settings of the slideshow.
    wizard->lbxSlideshows->setCurrentRow(0);
    bool settings = false;
    QTimer::singleShot(0, [&settings] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            settings = dialog->windowTitle() == QStringLiteral("Slideshow Settings");
            dialog->reject();
        }
    });
    QTest::keyClick(wizard->lbxSlideshows, Qt::Key_Return);
    EXPECT_TRUE(settings);
    wizard->btnNext->click();
    wizard->btnHelp->click();
    EXPECT_EQ(services.Topics, (QStringList{"multishow.htm", "multishow.htm", "multishow.htm",
                                            "multishow.htm#Select_Slideshows", "multishow.htm#DVD_Menu"}));
    // Every topic's page and anchor ships.
    QFile help(QStringLiteral(VTL_SHIPPED_DATA "/Help/multishow.htm"));
    ASSERT_TRUE(help.open(QIODevice::ReadOnly));
    const QByteArray text = help.readAll();
    for (const char *anchor : {"id=\"Select_Slideshows\"", "id=\"DVD_Menu\"", "id=\"Slideshow_Settings\""})
        EXPECT_TRUE(text.contains(anchor)) << anchor;

    // The menu page: "Play" beside the music and the Help button, the templates link when the
    // menus folder offers no more.
    writeToneWav(path("menu.wav"), 0.5);
    wizard->edtMusicFilename->setText(path("menu.wav"));
    EXPECT_TRUE(wizard->btnPlaySound->isVisible());
    EXPECT_TRUE(wizard->btnPlaySound->isEnabled());
    EXPECT_TRUE(wizard->lnkMoreDVDMenus->isVisible());
    emit wizard->lnkMoreDVDMenus->linkActivated(QStringLiteral("#"));
    EXPECT_EQ(services.Pages.size(), 1);
    EXPECT_TRUE(services.Pages.first().startsWith("https://"));
    EXPECT_EQ(wizard->btnPreviewDVDMenu->toolTip(),
              "Show a preview of the current menu (Shift + Click to display the final output)");
    wizard->resize(760, 560);
    const QString grabs = qEnvironmentVariable("VTL_GRAB_DIR");
    if (!grabs.isEmpty())
        wizard->grab().save(grabs + QStringLiteral("/multishow-menu-page.png"));
    SetWizardServices(nullptr);
}

TEST_F(MultishowWizardTest, ShiftOnTheListsLabelDeletesThePreparedVideosAndTheLastBackgroundIsKept)
{
    auto wizard = Wizard();
    NewProject(*wizard, "Trip");
    Browse(*wizard, {ProjectFile("Alps", "The Alps")});
    TMultishowProject &project = wizard->Project();
    const QString video = path("videos/Alps PAL.mpeg");
    ASSERT_TRUE(QFile::copy(Clip("prepared.mp4", 0.5), video));
    TZvtSlideshow record = project.GetSlideshow(0);
    SetDVDVideo(record, project.Settings.TVFormat(), video, 1, QStringLiteral("0:00"), project.Places);
    project.SetSlideshow(0, record);
    QTest::mouseClick(wizard->lblSlideshowList, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_FALSE(QFileInfo::exists(video));
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(" | ").toStdString();

    // The background fitted last for the user's own picture is remembered for the next run.
    project.Settings.BackgroundImage = Photo("own.jpg", 7);
    wizard->btnNext->click();
    ASSERT_EQ(wizard->CurrentPage(), TMultishowPage::mpMenu) << Boxes.join(" | ").toStdString();
    ASSERT_EQ(wizard->GetMenuStyle(), BrowseForImageStyle);
    EXPECT_FALSE(wizard->iePreview->pixmap().isNull());
    wizard->btnCancel->click();
    const QString texture =
        ReadAppRegString(QStringLiteral("DVD Vantelo"), QString(), "LastUsedDVDMenuBackgroundSource");
    EXPECT_TRUE(texture.startsWith(path("projects/Trip/own")) && texture.endsWith("_C_Texture.jpg"))
        << texture.toStdString();
    EXPECT_TRUE(QFileInfo::exists(texture));
}

// The hidden commands of the menu page's labels: Ctrl + Shift on "Menu Options" renders every
// template's preview picture again; on "DVD Menu Style:" a widescreen template is designed in the
// page editor with its placeholders.
TEST_F(MultishowWizardTest, TheMenuLabelsHiddenCommandsRenderPreviewsAndDesignAWidescreenTemplate)
{
    QDir().mkpath(path("menus"));
    for (const char *name : {"Panorama.kvg", "Panorama.jpg", "Custom.kvg"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(VTL_SHIPPED_DATA "/DVDMenus/") + QString::fromLatin1(name),
                                path("menus/") + QString::fromLatin1(name)));
    auto wizard = Wizard();
    NewProject(*wizard, "Trip");
    Browse(*wizard, {ProjectFile("Alps", "The Alps")});
    wizard->btnNext->click();
    ASSERT_EQ(wizard->CurrentPage(), TMultishowPage::mpMenu);
    // A plain click does nothing.
    QTest::mouseClick(wizard->lblMenuMusic, Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(path("menus/Panorama_Preview.jpg")));
    QTest::mouseClick(wizard->lblMenuMusic, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
    const QImage preview(path("menus/Panorama_Preview.jpg"));
    EXPECT_EQ(preview.width(), 133);
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(" | ").toStdString();

    browser.File = path("menus/Panorama.jpg");
    TEditorSeen seen;
    OnPageEditor(seen, false);
    QTest::mouseClick(wizard->lblDVDMenu, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(seen.Caption.isEmpty());
    EXPECT_TRUE(seen.Texts.contains("%Heading%")) << seen.Texts.join(", ").toStdString();
}

} // namespace
} // namespace vtl::test
