// A PC multi-slideshow disc as a computer without the authoring program meets it: built from two
// generated projects and burnt to a file drive, extracted into a fresh folder, it holds the player and
// its start-up file in its root; the player run from there opens the disc's menu (grabbed to a
// picture) and plays the slideshow of the button clicked.
#include "BurnDiskTestSupport.h"
#include "HeadlessBurnWizard.h"
#include "MediaTestSupport.h"
#include "ViewerProjects.h"
#include "burning/DiscJobBurner.h"
#include "editor/MainSession.h"
#include "editor/ProjectFiles.h"
#include "editor/widgets/MainWindow.h"
#include "model/Globals.h"
#include "model/VanteloIO.h"
#include "multi/MultishowBuild.h"
#include "multi/MultishowMenuFile.h"
#include "pages/PageRenderHost.h"
#include "viewer/widgets/MenuPageWindow.h"
#include "viewer/widgets/ViewerWindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

namespace vtl::test {
namespace {

class TDiscHost : public TFakeHost
{
public:
    bool CanUseVideoSoundtrack(const QStringList &, TOutputFormat) override { return false; }
    std::unique_ptr<TVideoRenderHost> CreateRenderHost() override
    {
        return std::make_unique<TPageRenderHost>();
    }
    // The player as the build tree delivers it, with its start-up file.
    QString GetViewerExePath() override { return QStringLiteral(VANTELO_VIEWER_FOLDER "/VanteloViewer"); }
};

class TQuietDialogs : public TMainSessionDialogsHost
{};

class MultishowDiscTest : public BurnDiskTest
{
protected:
    QString OnePhotoProject(const QString &name, int index)
    {
        TVtlProjectContents contents;
        contents.Project = ShortShowProject();
        contents.Project.Title = name;
        contents.Project.SlideshowFadeInOut = 0;
        contents.Project.DefaultDelay = 2;
        contents.Frames << Photo(name + QStringLiteral(".jpg"), index);
        TVtlFrameRecords frames;
        const QString file = path(name + QStringLiteral(".vtl"));
        SaveVtlProjectFile(file, contents, frames, nullptr);
        return file;
    }
};

TEST_F(MultishowDiscTest, APCDiscBurntToAFileDrivePlaysFromItsOwnFolder)
{
    // The disc: two slideshows behind the shipped "Classic" menu, burnt to the only drive, a file.
    TZvtSlideshowRecords records;
    TMultishowDisc disc;
    disc.Records = &records;
    QDir().mkpath(path("videos"));
    disc.Places.VideosFolder = path("videos") + u'/';
    disc.Places.OutputFolder = path("out") + u'/';
    disc.ZvtFileName = path("Holidays.zvt");
    disc.Settings.MultishowName = QStringLiteral("Holidays");
    disc.Settings.Format = TZvtDiscFormat::zdfPC;
    disc.Settings.VideoFormat = TTVFormat::PAL;
    disc.Settings.AddPlayAll = false;
    disc.MenuPageFile = QStringLiteral(VTL_SHIPPED_DATA "/DVDMenus/Classic.kvg");
    for (const QString &name : {QStringLiteral("Alps"), QStringLiteral("Beach")}) {
        const QString file = OnePhotoProject(name, int(disc.Slideshows.size()) + 1);
        TZvtSlideshow record = ReadProjectEntry(file);
        record.FinishAction = TZvtFinishAction::zfaReturnToMenu;
        WriteZvtSlideshow(records, file, record, disc.Places);
        disc.Slideshows << file;
    }
    qputenv("VTL_BURN_DRIVES", (QStringLiteral("stdio:") + path("disc.iso")).toLocal8Bit());
    AppSettings().StarBurnSettings.DiskBurnSelectedDevice = 0;
    TDiscHost host;
    TDiscJobBurner burner;
    {
        THeadlessBurnWizard wizard(&host);
        wizard.Burner = &burner;
        TMultishowBuild build(wizard, disc);
        const TMultishowBuildResult result = build.Build();
        qunsetenv("VTL_BURN_DRIVES");
        ASSERT_EQ(result, TMultishowBuildResult::Done)
            << (Boxes + LogLines(wizard.BurnJob())).join(" | ").toStdString();
    }

    // Extracted into a folder of its own, as a computer that reads the disc sees it.
    const QString root = path("extracted");
    QString out;
    ASSERT_EQ(runTool("xorriso", {"-osirrox", "on", "-indev", path("disc.iso"), "-extract", "/", root}, out),
              0)
        << out.toStdString();
    EXPECT_TRUE(QFileInfo(root + "/VanteloViewer").isExecutable());
    EXPECT_TRUE(QFileInfo::exists(root + "/Autorun.inf"));
    EXPECT_TRUE(QFileInfo::exists(root + "/VTL_FILES/" + MultishowMenuFileName));
    EXPECT_TRUE(QFileInfo::exists(root + "/VTL_FILES/Slideshows.jpg"));
    EXPECT_EQ(QDir(root + "/Slideshow_1").entryList({"*.vantelo"}).size(), 1);
    EXPECT_EQ(QDir(root + "/Slideshow_2").entryList({"*.vantelo"}).size(), 1);
    // Nothing of the authoring side is needed any more.
    for (const QString &file : std::as_const(disc.Slideshows))
        QFile::remove(file);
    QDir(path("videos")).removeRecursively();

    // The player with the extracted folder as its own: the menu comes up; the second button is
    // clicked and its slideshow plays.
    TQuietDialogs dialogs;
    TMainWindowOptions options;
    options.Dialogs = &dialogs;
    TfrmMain window(options);
    TViewerHooks hooks;
    int menus = 0;
    QString menuShown;
    hooks.ShowMenu = [&](const QString &menuFile) {
        ++menus;
        menuShown = menuFile;
        if (menus > 1)
            return int(ExitLink);
        TMenuPageWindow menu(menuFile);
        menu.resize(720, 576);
        menu.show();
        QTest::qWait(50);
        const QImage grab = menu.grab().toImage();
        grab.save(path("menu.png"));
        // The slideshows' buttons are drawn over the delivered picture, which has none.
        int light = 0;
        for (int y = 130; y < 240; ++y)
            for (int x = 0; x < grab.width(); ++x)
                light += qGray(grab.pixel(x, y)) > 200;
        EXPECT_GT(light, 100);
        // The second slideshow's button, wherever the page put it.
        QPoint at(-1, -1);
        for (int y = 0; y < menu.height() && at.x() < 0; y += 4)
            for (int x = 0; x < menu.width() && at.x() < 0; x += 4)
                if (MenuLinkAt(menu.Layout(), menu.size(), QPoint(x, y)) == 2)
                    at = QPoint(x + 2, y + 2);
        EXPECT_GE(at.x(), 0);
        QTest::mouseClick(&menu, Qt::LeftButton, {}, at);
        return menu.ChosenLink();
    };
    TViewerWindow viewer(window, TViewerStart{}, root, hooks);
    bool started = false;
    QObject::connect(&viewer, &TViewerWindow::ShowStarted, [&] { started = true; });
    viewer.Show();
    EXPECT_TRUE(RunUntil([&] { return started || viewer.Closed(); })) << "the show neither starts nor ends";
    EXPECT_EQ(menuShown, root + "/VTL_FILES/" + MultishowMenuFileName);
    ASSERT_TRUE(started) << Boxes.join(" | ").toStdString();
    EXPECT_TRUE(window.Session().Files().ProjectFileName().startsWith(root + "/Slideshow_2/"))
        << window.Session().Files().ProjectFileName().toStdString();
    EXPECT_EQ(window.Session().GetFrameCount(), 1);
    viewer.Close();
}

} // namespace
} // namespace vtl::test
