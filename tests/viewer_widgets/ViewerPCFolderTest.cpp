// A PC slideshow folder made by the burn wizard's PC-slideshow action from a generated project: the
// player opened on the folder finds the project the job wrote and plays it with the media beside it,
// its logo included, and the player program keeps a looping song going past its end.
#include "BurnDiskTestSupport.h"
#include "MediaTestSupport.h"
#include "SoundServer.h"
#include "ViewerProjects.h"
#include "editor/FrameCaptions.h"
#include "editor/MainSession.h"
#include "editor/widgets/MainWindow.h"
#include "model/ProgramRole.h"
#include "model/VanteloIO.h"
#include "output/CreationJob.h"
#include "output/PCSlideshowOutput.h"
#include "output/VideoRenderer.h"
#include "pages/PageFile.h"
#include "pages/PageRenderHost.h"
#include "pages/PageSurface.h"
#include "platform/IniFiles.h"
#include "viewer/widgets/ViewerWindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <cstdlib>
#include <functional>

namespace vtl::test {
namespace {

class TViewerFilesHost : public TFakeHost
{
public:
    QString ViewerFolder;
    QString GetViewerExePath() override { return ViewerFolder + QStringLiteral("VanteloViewer"); }
    // Title pages drawn as the program draws them.
    std::unique_ptr<TVideoRenderHost> CreateRenderHost() override
    {
        return std::make_unique<TPageRenderHost>();
    }
};

class TQuietDialogs : public TMainSessionDialogsHost
{};

class ViewerPCFolderTest : public BurnDiskTest
{
protected:
    // Runs the burn wizard's PC-slideshow action on the photos and music into the folder "show", then
    // removes the originals: only the delivered folder can serve the show.
    void MakePCFolder(const QStringList &photos, const QStringList &music, const TVtlProject &project)
    {
        TViewerFilesHost viewerHost;
        viewerHost.ViewerFolder = path("Viewer/");
        QDir().mkpath(path("Viewer"));
        writeAll(path("Viewer/VanteloViewer"), "viewer");
        TVtlFrameRecords records;
        {
            auto job = std::make_unique<TBurnDiskJob>(&viewerHost, &view);
            job->StartSlideshowLog();
            ASSERT_TRUE(job->PrepareDialog(
                JobSetupOf(TBurnJobMode::Project, QStringLiteral("Burning project: x"), TTVFormat::PAL, 5, {},
                           1, {}, music, &records, photos, project, QStringLiteral("Trip"))));
            job->Request().SetSelectedSlideshowFormat(TSlideshowFormat::PC);
            job->Request().Pages().SaveToFileEnabled = true;
            job->Request().Pages().SaveToFile = true;
            job->Request().Pages().OutputFile = path("show");
            AppSettings().PCSlideshowSettings.AutoRun = false;
            ASSERT_EQ(job->Request().GetOutputAction(), TOutputAction::SavePC);
            TVideoRenderer renderer(*job);
            TCreationJob creation(*job, renderer);
            ASSERT_EQ(creation.Run().Processing, TProcessingResult::OK) << Boxes.join(" | ").toStdString();
        }
        QDir(path("A")).removeRecursively();
        Boxes.clear();
    }

    // Opens the player on the folder "show" and, once its show has started, hands its session to check.
    void PlayFolder(const std::function<void(TMainSession &)> &check)
    {
        PlayFolderWindow([&](TfrmMain &window) { check(window.Session()); });
    }
    // The same with the player's window.
    void PlayFolderWindow(const std::function<void(TfrmMain &)> &check)
    {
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
        EXPECT_TRUE(RunUntil([&] { return started || viewer.Closed(); }))
            << "the show neither starts nor ends";
        EXPECT_TRUE(started) << Boxes.join(" | ").toStdString();
        if (started)
            check(window);
        viewer.Close();
    }
};

TEST_F(ViewerPCFolderTest, FolderMadeByTheWizardPlays)
{
    QDir().mkpath(path("A"));
    const QStringList photos = {Photo("A/one.jpg", 1), Photo("A/two.jpg", 2)};
    ASSERT_NO_FATAL_FAILURE(MakePCFolder(photos, {}, ShortShowProject()));
    PlayFolder([&](TMainSession &session) {
        EXPECT_EQ(session.Files().ProjectFileName(), path("show/Trip.vantelo"));
        ASSERT_EQ(session.GetFrameCount(), 2);
        EXPECT_EQ(session.GetFrameFilename(0), path("show/one.jpg"));
        EXPECT_EQ(session.GetFrameFilename(1), path("show/two.jpg"));
    });
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(" | ").toStdString();
}

// A show whose captions are the file names: the folder carries each photo's caption as the authoring
// program built it (the name of the photo, not of its copy) and none for a title page, which no video
// captions either; the player draws exactly those.
TEST_F(ViewerPCFolderTest, ThePlayerCaptionsThePhotosAndNotTheTitlePage)
{
    QDir().mkpath(path("A"));
    const QString page = path("A/Title.kvg");
    SavePageFile(TPageSurface(720, 576), page);
    const QStringList frames = {page, Photo("A/one.jpg", 1), Photo("A/two.jpg", 2)};
    TVtlProject project = ShortShowProject();
    project.FrameCaptions.CaptionType = CaptionTypeCode(TCaptionType::FileName);
    TPagePCSlideshowHost pages;
    TPCSlideshowHost &previous = PCSlideshowHost();
    SetPCSlideshowHost(&pages);
    MakePCFolder(frames, {}, project);
    SetPCSlideshowHost(&previous);
    ASSERT_FALSE(HasFatalFailure());

    SelectProgramRole(TProgramRole::Player);
    PlayFolder([&](TMainSession &session) {
        ASSERT_EQ(session.GetFrameCount(), 3);
        const QStringList expected = {QString(), QStringLiteral("one.jpg"), QStringLiteral("two.jpg")};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(GetFrameCaption(session, i, session.GetFrameFilename(i)), expected.at(i))
                << session.GetFrameFilename(i).toStdString();
    });
    SelectProgramRole(TProgramRole::Authoring);
}

// The folder's project keeps the logo's path on the machine that made it; moved elsewhere (the
// original gone), the player draws the copy of the logo that lies beside the project.
TEST_F(ViewerPCFolderTest, TheLogoBesideTheProjectIsDrawnWhenItsStoredPathIsGone)
{
    QDir().mkpath(path("A"));
    const QStringList photos = {Photo("A/one.jpg", 1), Photo("A/two.jpg", 2)};
    const QColor magenta(255, 0, 255);
    QImage logo(200, 100, QImage::Format_ARGB32);
    logo.fill(magenta);
    ASSERT_TRUE(logo.save(path("A/Logo.png")));
    TVtlProject project = ShortShowProject();
    project.DefaultDelay = 30;
    project.Logo.LogoEnabled = true;
    project.Logo.LogoFilename = path("A/Logo.png");
    project.Logo.LogoPosition = 0;
    project.Logo.LogoSize = 100;
    ASSERT_NO_FATAL_FAILURE(MakePCFolder(photos, {}, project));
    ASSERT_TRUE(QFile::exists(path("show/Logo.png")));
    ASSERT_FALSE(QFile::exists(path("A/Logo.png")));
    EXPECT_EQ(TMemIniFile(path("show/Trip.vantelo")).ReadString(SectionSettings, "LogoFilename", {}),
              path("A/Logo.png"));

    PlayFolderWindow([&](TfrmMain &window) {
        const auto logoBounds = [&](const QImage &shot) {
            return PixelBounds(shot,
                               [&](QRgb p) { return qRed(p) > 225 && qGreen(p) < 30 && qBlue(p) > 225; });
        };
        QImage shot;
        const bool drawn = RunUntil([&] {
            shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
            return logoBounds(shot).width() > 50;
        });
        if (!qEnvironmentVariableIsEmpty("VTL_TEST_SHOTS"))
            shot.save(qEnvironmentVariable("VTL_TEST_SHOTS") + QStringLiteral("/viewer-pc-logo.png"));
        ASSERT_TRUE(drawn) << "no logo drawn";
        const QRect bounds = logoBounds(shot);
        // At the top left, twice as wide as high, as the logo is.
        EXPECT_LT(bounds.left(), shot.width() / 4);
        EXPECT_LT(bounds.top(), shot.height() / 4);
        EXPECT_NEAR(double(bounds.width()) / bounds.height(), 2.0, 0.1);
    });
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(" | ").toStdString();
}

// The player program plays a PC slideshow folder whose one looping song is shorter than the show: with
// a private sound server's null output recorded, the music's level holds across the song's end, twice.
TEST_F(ViewerPCFolderTest, LoopingSongKeepsItsLevelAcrossItsEnd)
{
    PrivateSoundServer server;
    if (!server.Running())
        GTEST_SKIP() << "no sound server: " << server.Output().toStdString();
    QDir().mkpath(path("A"));
    QStringList photos;
    for (int i = 0; i < 8; ++i)
        photos << Photo(QStringLiteral("A/p%1.jpg").arg(i), i + 1);
    constexpr double SongSeconds = 4.0;
    writeToneWav(path("A/Song.wav"), SongSeconds);
    TVtlProject project = ShortShowProject();
    ASSERT_EQ(project.MusicPlayback, TMusicPlaybackMode::Loop) << "the music loops";
    project.DefaultDelay = 2; // a show of 16 s
    ASSERT_NO_FATAL_FAILURE(MakePCFolder(photos, {path("A/Song.wav")}, project));

    TNullOutputRecording recording(server);
    ASSERT_TRUE(recording.Running()) << "parec is missing";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), server.Address());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    QProcess viewer;
    viewer.setProcessEnvironment(env);
    viewer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    viewer.start(QStringLiteral(VANTELO_VIEWER_PROGRAM), {path("show")});
    ASSERT_TRUE(viewer.waitForStarted(ConditionWaitMs));
    // From the moment the song is heard: two and a half rounds of it.
    constexpr int Window = 250;
    constexpr int Heard = int(SongSeconds * 2500);
    QElapsedTimer clock;
    clock.start();
    qint64 start = -1;
    while (clock.elapsed() < 40000 && viewer.state() == QProcess::Running &&
           (start < 0 || recording.RecordedMs() < start + Window + Heard)) {
        recording.Collect(100);
        start = recording.SoundStartMs(Window, 1000);
    }
    viewer.kill();
    viewer.waitForFinished(ConditionWaitMs);
    recording.Stop();

    ASSERT_GE(start, 0) << "no music was heard in " << recording.RecordedMs()
                        << " ms: " << TNullOutputRecording::Text(recording.Levels(1000)).toStdString();
    // The window after the one the song starts in, on; the tone's level is 8485. Judged across the song's
    // two ends (half a second either side): elsewhere a machine too busy to feed the sound server in time
    // breaks the sound whatever the player does.
    const QList<double> levels = recording.Levels(Window, start + Window).mid(0, Heard / Window);
    ASSERT_EQ(levels.size(), Heard / Window) << "the player ended before the music had played long enough";
    constexpr int SongMs = int(SongSeconds * 1000);
    for (qsizetype i = 0; i < levels.size(); ++i) {
        const int at = int(i + 1) * Window; // the window's start in the music, from the song's start
        const bool acrossAnEnd = std::abs(at - SongMs) <= 500 || std::abs(at - 2 * SongMs) <= 500;
        if (acrossAnEnd) {
            EXPECT_GT(levels.at(i), 7000)
                << "at " << at << " ms of the music: " << TNullOutputRecording::Text(levels).toStdString();
        }
    }
}

} // namespace
} // namespace vtl::test
