// The build of a multi-slideshow DVD from 3 generated slideshow projects of 20 photos each (2 seconds
// a photo, cross fades, pan and zoom), against rendering the three slideshows alone to DVD MPEG-2 files
// in the same run; then the build again with nothing changed (every prepared video reused). Prints
// the times, the disc build's ratio to the sum of the renders (goal: at most 1.1) and the rebuild's
// share of it (goal: at most 5 %). Usage: MultishowBuildBench [photos] (default 20).
#include "HeadlessBurnWizard.h"
#include "model/Globals.h"
#include "model/ProjectTypes.h"
#include "model/VanteloIO.h"
#include "multi/MultishowBuild.h"
#include "output/BurnDiskJob.h"
#include "output/BurnRequest.h"
#include "output/BurnWizardHost.h"
#include "pages/PageFile.h"
#include "pages/PageRenderHost.h"
#include "pages/PageSurface.h"
#include "platform/Dialogs.h"
#include "render/MotionEffectGlobals.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>

namespace {

using namespace vtl;

// Compares the CPU and wall time of a multi-slideshow disc build with that of rendering the same
// slideshows one by one. This host gives the burn wizards fixed answers and a new render host on
// request. main writes the projects, renders each alone, then builds the disc twice with one build
// object, deleting only the finished DVD folder in between. That order matters: the renders are
// the base of both ratios, and the second build can reuse only what the first left in the videos
// folder.
class TBenchHost : public TBurnWizardHost
{
public:
    int TransitionIdToType(int, const QString &) override { return 1; }
    bool CanUseVideoSoundtrack(const QStringList &, TOutputFormat) override { return false; }
    std::unique_ptr<TVideoRenderHost> CreateRenderHost() override
    {
        return std::make_unique<TPageRenderHost>();
    }
};

void WritePhoto(const QString &file, int index)
{
    // The index shifts the red gradient and flips the 60-pixel checkerboard, so neighbouring
    // photos differ: the top left pixel has red 0 and blue 0 for index 0, red 37 and blue 200 for
    // index 1.
    QImage image(2400, 1800, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgb((x * 255 / 2400 + index * 37) % 256, y * 255 / 1800,
                          ((x / 60 + y / 60 + index) % 2) * 200);
    }
    image.save(file, "JPEG", 90);
}

// Writes the photos and the project file that lists them, and returns the project's path. The
// argument first offsets the picture index: with 20 photos a project, the second project uses
// indexes 20 to 39, so its pictures are not those of the first.
QString WriteProject(const QString &folder, const QString &name, int photos, int first)
{
    TVtlProjectContents contents;
    SetDefaultProjectSettings(contents.Project);
    contents.Project.Title = name;
    contents.Project.DefaultDelay = 2;
    contents.Project.TransitionDuration = 1;
    contents.Project.Transitions = QString(TransitionIdCount, u'1');
    TVtlFrameRecords frames;
    for (int i = 0; i < photos; ++i) {
        const QString file = QStringLiteral("%1/%2_%3.jpg").arg(folder, name).arg(i, 2, 10, QLatin1Char('0'));
        WritePhoto(file, first + i);
        // The record is keyed by the same file name that goes into the frame list. The effect IDs
        // cycle through 0 to 7, so photo 9 gets ID 1.
        frames.SetMotionEffectID(file, i % 8);
        contents.Frames << file;
    }
    const QString file = QStringLiteral("%1/%2.vtl").arg(folder, name);
    SaveVtlProjectFile(file, contents, frames, nullptr);
    return file;
}

QString WriteMenuTemplate(const QString &folder)
{
    TPageSurface page(720, 576);
    page.Style.BackgroundColor1 = 0x603010;
    page.Style.BackgroundColor2 = 0x603010;
    // Four buttons, linked to 1 through 4, at y = 120, 210, 300 and 390. Each is 60 high, so the
    // last ends at 450, inside the 576 lines of the page.
    for (int i = 0; i < 4; ++i) {
        TVtlLabel button;
        button.Caption = QStringLiteral("%Slideshow%");
        button.Font = QFont(QStringLiteral("DejaVu Sans"));
        button.Font.setPointSize(20);
        button.FontColor = 0xFFFFFF;
        button.SetLabelType(pltDVDButton);
        button.SetDVDButtonStyle(TDVDMenuButtonStyle{27, 0xDD0000, 0x00DD00});
        button.SetDVDButtonEnabled(true);
        button.DVDButtonLinkIndex = i + 1;
        // The button is moved into the page, so the bounds are set on what Add returns and no
        // longer on the local object.
        page.Add(std::move(button)).SetBounds(QRect(200, 120 + i * 90, 320, 60));
    }
    const QString file = folder + QStringLiteral("/Menu.kvg");
    SavePageFile(page, file);
    return file;
}

// CPU seconds of this process and its children (dvdauthor, spumux): a busy machine stretches wall
// time, not CPU time.
double CpuSeconds()
{
    rusage self{};
    rusage children{};
    getrusage(RUSAGE_SELF, &self);
    // The system adds a child's time here only once it has ended and been waited for, so a tool
    // still running when the work returns would not be counted.
    getrusage(RUSAGE_CHILDREN, &children);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(self.ru_utime) + seconds(self.ru_stime) + seconds(children.ru_utime) +
           seconds(children.ru_stime);
}

// Seconds, summed over several measurements with +=.
struct TTimes
{
    double Wall = 0;
    double Cpu = 0;
    TTimes &operator+=(const TTimes &other)
    {
        Wall += other.Wall;
        Cpu += other.Cpu;
        return *this;
    }
};

// Runs the work once. The values in the braces are evaluated left to right, so the wall clock is
// read before the CPU times are collected.
template <class F> TTimes Measure(F &&work)
{
    const auto start = std::chrono::steady_clock::now();
    const double cpu = CpuSeconds();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            CpuSeconds() - cpu};
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // At least 2 photos; text that is not a number gives 0 from atoi and so ends up as 2 as well.
    const int photos = argc > 1 ? std::max(2, std::atoi(argv[1])) : 20;
    // Comes before the folder and log settings below, so that the defaults cannot replace them.
    SetDefaultGlobalSettings();
    QTemporaryDir dir;
    AppSettings().TemporaryFolder = dir.path() + u'/';
    AppSettings().LoggingSettings.LogFileName = dir.filePath(QStringLiteral("VanteloLog.txt"));
    // Answers Yes wherever it is offered and OK otherwise, so no question waits for a user. It
    // stays in force until main ends.
    TScopedMessageHandler answers(
        [](const TMessageRequest &r) { return (r.Buttons & mbYes) ? mrYes : mrOk; });
    QDir().mkpath(dir.filePath(QStringLiteral("videos")));
    QDir().mkpath(dir.filePath(QStringLiteral("alone")));

    std::printf("Generating 3 projects of %d photos ...\n", photos);
    QStringList projects;
    for (int p = 0; p < 3; ++p)
        projects << WriteProject(dir.path(), QStringLiteral("Show%1").arg(p + 1), photos, p * photos);
    // Both kinds of wizard run below hold a pointer to this host, so it is declared ahead of them
    // and outlives them.
    TBenchHost host;

    // Each slideshow rendered alone to a DVD MPEG-2 file.
    TTimes alone;
    for (int p = 0; p < 3; ++p) {
        TVtlProjectContents contents;
        // The setup points at these records, so they must live until the wizard has run; the
        // runner, declared later, is destroyed first.
        TVtlFrameRecords frames;
        contents = LoadVtlProjectFile(projects.at(p), frames, nullptr).Value();
        THeadlessBurnWizard runner(&host);
        TBurnJobSetup setup;
        setup.Mode = TBurnJobMode::MultishowProject;
        setup.Purpose = QStringLiteral("alone");
        setup.TVFormat = TTVFormat::PAL;
        setup.Format = TSlideshowFormat::DVDMPEG;
        setup.OutputPath = dir.filePath(QStringLiteral("alone/%1.mpeg").arg(p));
        // The same quality and TV format as the disc below; with other values the ratios would
        // compare different work.
        setup.Quality = 1;
        setup.FrameRecords = &frames;
        setup.Frames = contents.Frames;
        setup.Project = contents.Project;
        setup.SlideshowName = QStringLiteral("alone");
        (void)runner.BurnJob().PrepareDialog(setup);
        // Only the run is timed; loading the project and preparing the job stay outside.
        alone += Measure([&] { (void)runner.RunBurnWizard(); });
    }

    // The disc keeps a pointer to the records, which are filled further down, before the build
    // starts.
    TZvtSlideshowRecords records;
    TMultishowDisc disc;
    disc.Records = &records;
    disc.Places.VideosFolder = dir.filePath(QStringLiteral("videos")) + u'/';
    disc.Places.OutputFolder = dir.filePath(QStringLiteral("out")) + u'/';
    disc.ZvtFileName = dir.filePath(QStringLiteral("Bench.zvt"));
    disc.Settings.MultishowName = QStringLiteral("Bench");
    disc.Settings.VideoFormat = TTVFormat::PAL;
    disc.Settings.VideoQuality = 1;
    disc.Settings.AddPlayAll = true;
    disc.MenuPageFile = WriteMenuTemplate(dir.path());
    // Each entry is written with the disc's places, so the folders have to be set before this
    // loop.
    for (const QString &file : projects) {
        TZvtSlideshow record = ReadProjectEntry(file);
        WriteZvtSlideshow(records, file, record, disc.Places);
        disc.Slideshows << file;
    }
    THeadlessBurnWizard wizard(&host);
    wizard.DestinationFolder = dir.filePath(QStringLiteral("dvd"));
    TMultishowBuild build(wizard, disc);
    TMultishowBuildResult result = TMultishowBuildResult::Back;
    const TTimes first = Measure([&] { result = build.Build(); });
    if (result != TMultishowBuildResult::Done) {
        std::printf("The disc build failed.\n");
        return 1;
    }
    // Removes the finished DVD but not the videos folder, so the second build has to author the
    // disc again while its prepared videos are still there. The deletion is not timed.
    QDir(wizard.DestinationFolder).removeRecursively();
    const TTimes again = Measure([&] { result = build.Build(); });
    // A single converted video would put rendering time into the rebuild figure, so that counts as
    // a failure too.
    if (result != TMultishowBuildResult::Done || build.ConvertedCount() != 0) {
        std::printf("The rebuild failed or converted again.\n");
        return 1;
    }
    std::printf("                                    wall       CPU\n");
    std::printf("3 slideshows rendered alone:   %8.2f s %8.2f s\n", alone.Wall, alone.Cpu);
    // Renders of 60 s and a build of 66 s of CPU time print 1.100, just within the goal.
    std::printf("disc build (menu, authoring):  %8.2f s %8.2f s  = %.3f x the renders by CPU, %.3f by wall "
                "(goal <= 1.1)\n",
                first.Wall, first.Cpu, first.Cpu / alone.Cpu, first.Wall / alone.Wall);
    // Measured against the renders, not the first build: 3 s beside renders of 60 s print 5.0 %.
    std::printf(
        "rebuild with nothing changed:  %8.2f s %8.2f s  = %.1f %% of the renders by CPU, %.1f %% by wall "
        "(goal <= 5 %%)\n",
        again.Wall, again.Cpu, 100.0 * again.Cpu / alone.Cpu, 100.0 * again.Wall / alone.Wall);
    return 0;
}
