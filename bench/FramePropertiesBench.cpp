// Opening the frame properties dialog on a project of 10,000 frames: from creation until the dialog is
// shown with the current frame loaded (its picture, the areas and the first preview armed), on the last
// frame and on a frame in the middle.
#include "dialogs/FramePropertiesDialog.h"
#include "editor/AddFiles.h"
#include "editor/FrameCommands.h"
#include "editor/MainSession.h"
#include "model/Globals.h"
#include "platform/Registry.h"
#include "utility/ThumbnailLayout.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace vtl;

namespace {

// Times the building, showing and first event pass of the frame properties dialog on a large
// project. Both benchmarks run through OpenOn, which selects one frame in the shared project and
// then makes a new dialog for every iteration. The project is built by the first benchmark that
// asks for it, so main has the application object, the registry store and the default settings in
// place by then.
constexpr int FrameCount = 10000;

struct TProject
{
    // Declared first and so destroyed last: the folder with the pictures outlives the session and
    // the objects that refer to it.
    QTemporaryDir Dir;
    std::unique_ptr<TMainSession> Session;
    std::unique_ptr<TAddFiles> Add;
    std::unique_ptr<TFrameCommands> Commands;

    TProject()
    {
        Session = std::make_unique<TMainSession>(TMainSessionParts{});
        Session->Files().SetProjectFileName(Dir.filePath(QStringLiteral("Show.vtl")));
        // A few real photos of 12 megapixels repeated under many names, as a large show of camera photos.
        QStringList photos;
        for (int n = 0; n < 4; ++n) {
            QImage image(4000, 3000, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(n * 80, 120, 200));
            const QString file = Dir.filePath(QStringLiteral("photo%1.jpg").arg(n));
            image.save(file, "JPEG", 85);
            photos << file;
        }
        // Links keep the disk use down to four JPEGs. Frame 9999 is frame09999.jpg and leads to
        // photo3 (9999 % 4 = 3); frame 5000 leads to photo0.
        for (int i = 0; i < FrameCount; ++i) {
            const QString link = Dir.filePath(QStringLiteral("frame%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
            QFile::link(photos.at(i % photos.size()), link);
            Session->Files().AppendFrame(link);
        }
        Add = std::make_unique<TAddFiles>(*Session);
        Commands = std::make_unique<TFrameCommands>(*Session, *Add);
    }
};

TProject &Project()
{
    // Built on the first call and kept for the process, so the 10,000 frames are added once and
    // outside the timed loops.
    static TProject project;
    return project;
}

void OpenOn(benchmark::State &state, int index)
{
    TProject &p = Project();
    TThumbnailItemList &list = p.Session->FrameList();
    list.SetSelected(-1, false);
    list.SetSelected(index, true);
    list.SetItemIndex(index);
    for (auto _ : state) {
        TdlgFrameProperties dialog(*p.Session, *p.Commands);
        dialog.show();
        // Runs the events that show() has queued, so their work counts in the measured time.
        QApplication::processEvents();
        state.PauseTiming();
        // Checked with the timer paused. Figures for a dialog on another frame would mean nothing,
        // so the run is reported as an error.
        if (dialog.Edit().Frame().Index != index)
            state.SkipWithError("the dialog is not on the frame");
        dialog.close();
        state.ResumeTiming();
    }
}

void BM_OpenOnLastFrame(benchmark::State &state)
{
    // Frame indexes start at 0, so the last one is 9999.
    OpenOn(state, FrameCount - 1);
}
BENCHMARK(BM_OpenOnLastFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_OpenOnMiddleFrame(benchmark::State &state)
{
    OpenOn(state, FrameCount / 2);
}
BENCHMARK(BM_OpenOnMiddleFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    // Set before QApplication exists, so that settings and caches looked up through these
    // variables land in the temporary home and not in the user's own.
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, home.path().toLocal8Bit());
    // A platform chosen by the caller is kept; without one the bench runs with no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TRegistry::SetStoreFileName(home.filePath(QStringLiteral("registry.ini")));
    SetDefaultGlobalSettings();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
