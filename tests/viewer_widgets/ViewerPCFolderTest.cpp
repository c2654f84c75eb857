// A PC slideshow folder made by the burn wizard's PC-slideshow action from a generated project: the
// player opened on the folder finds the project the job wrote and plays it with the media beside it.
#include "BurnDiskTestSupport.h"
#include "ViewerProjects.h"
#include "editor/MainSession.h"
#include "editor/widgets/MainWindow.h"
#include "output/CreationJob.h"
#include "output/PCSlideshowOutput.h"
#include "output/VideoRenderer.h"
#include "viewer/widgets/ViewerWindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace vtl::test {
namespace {

class TViewerFilesHost : public TFakeHost
{
public:
    QString ViewerFolder;
    QString GetViewerExePath() override { return ViewerFolder + QStringLiteral("VanteloViewer"); }
};

class TQuietDialogs : public TMainSessionDialogsHost
{};

class ViewerPCFolderTest : public BurnDiskTest
{};

TEST_F(ViewerPCFolderTest, FolderMadeByTheWizardPlays)
{
    TViewerFilesHost viewerHost;
    viewerHost.ViewerFolder = path("Viewer/");
    QDir().mkpath(path("Viewer"));
    writeAll(path("Viewer/VanteloViewer"), "viewer");
    QDir().mkpath(path("A"));
    const QStringList photos = {Photo("A/one.jpg", 1), Photo("A/two.jpg", 2)};
    TVtlFrameRecords records;
    QStringList chapters;
    {
        auto job = std::make_unique<TBurnDiskJob>(&viewerHost, &view);
        job->StartSlideshowLog();
        ASSERT_TRUE(job->PrepareDialog(JobSetupOf(bjmProject, QStringLiteral("Burning project: x"), 1, 5, {},
                                                  1, chapters, {}, &records, photos, ShortShowProject(),
                                                  QStringLiteral("Trip"))));
        job->Request().SetSelectedSlideshowFormat(5);
        job->Request().Pages().SaveToFileEnabled = true;
        job->Request().Pages().SaveToFile = true;
        job->Request().Pages().OutputFile = path("show");
        PCSlideshowSettings.AutoRun = false;
        ASSERT_EQ(job->Request().GetOutputAction(), TOutputAction::SavePC);
        TVideoRenderer renderer(*job);
        TCreationJob creation(*job, renderer);
        ASSERT_EQ(creation.Run().Processing, 0) << Boxes.join(" | ").toStdString();
    }
    // The originals are gone: only the delivered folder can serve the show.
    QDir(path("A")).removeRecursively();
    Boxes.clear();

    TQuietDialogs dialogs;
    TMainWindowOptions options;
    options.Dialogs = &dialogs;
    TfrmMain window(options);
    TViewerStart start;
    start.Files = {path("show")};
    TViewerHooks hooks;
    hooks.OpenVideo = [](const QString &, TVideoPlacement) { return true; };
    TViewerWindow viewer(window, start, path("elsewhere"), hooks);
    bool started = false;
    QObject::connect(&viewer, &TViewerWindow::ShowStarted, [&] { started = true; });
    viewer.Show();
    RunEventsUntil([&] { return started || viewer.Closed(); }, 30000);
    ASSERT_TRUE(started) << Boxes.join(" | ").toStdString();
    TMainSession &session = window.Session();
    EXPECT_EQ(session.Files().ProjectFileName(), path("show/Trip.vantelo"));
    ASSERT_EQ(session.GetFrameCount(), 2);
    EXPECT_EQ(session.GetFrameFilename(0), path("show/one.jpg"));
    EXPECT_EQ(session.GetFrameFilename(1), path("show/two.jpg"));
    viewer.Close();
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(" | ").toStdString();
}

} // namespace
} // namespace vtl::test
