// Project files at scale: a slideshow of N frames, every frame with its own caption, display time,
// motion effect, transition, display rectangle and word transition text, saved to a file and loaded
// back into a fresh frame table, the way the main window's save and open do it.
#include "model/ProjectCaches.h"
#include "model/VanteloIO.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vtl;

namespace {

QString FrameName(int i)
{
    return QStringLiteral("/home/user/Pictures/Holiday 2026/IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0'));
}

// The project of n frames with every per-frame section filled, plus music and chapters.
void MakeProject(int n, TVtlProjectContents &contents, TVtlFrameRecords &frames)
{
    SetDefaultProjectSettings(contents.Project);
    contents.Project.Title = QStringLiteral("Holiday 2026");
    for (int i = 0; i < n; ++i) {
        const QString file = FrameName(i);
        contents.Frames << file;
        frames.PutFileRecord(
            file, MakeFileRecord(file, QStringLiteral("Caption of frame %1").arg(i), 3 + i % 7,
                                 MakeFrameMotionEffect(i % 2 ? 46 : i % 45, Rect(0, 0, 1000, 1000),
                                                       Rect(100, 100, 900, 900), i % 3 ? 0.25f : 0),
                                 MakeFrameTransition(i % 249, 1 + i % 3, i % 2 == 0), Rect(10, 20, 990, 980),
                                 QStringLiteral("Word %1").arg(i)));
        if (i % 100 == 0)
            contents.Chapters << file;
    }
    for (int i = 0; i < 20; ++i)
        contents.Music << QStringLiteral("/home/user/Music/Track %1.mp3").arg(i);
}

QTemporaryDir &Folder()
{
    static QTemporaryDir dir;
    return dir;
}

void BM_SaveProject(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    TVtlProjectContents contents;
    TVtlFrameRecords frames;
    MakeProject(n, contents, frames);
    const QString file = Folder().filePath(QStringLiteral("Save%1.vtl").arg(n));
    for (auto _ : state)
        SaveVtlProjectFile(file, contents, frames, nullptr);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SaveProject)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_LoadProject(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    const QString file = Folder().filePath(QStringLiteral("Load%1.vtl").arg(n));
    {
        TVtlProjectContents contents;
        TVtlFrameRecords frames;
        MakeProject(n, contents, frames);
        SaveVtlProjectFile(file, contents, frames, nullptr);
    }
    for (auto _ : state) {
        TVtlProjectContents contents;
        TVtlFrameRecords frames;
        contents = LoadVtlProjectFile(file, frames, nullptr).Value();
        if (contents.Frames.size() != n)
            state.SkipWithError("frames lost");
        benchmark::DoNotOptimize(frames.Count());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LoadProject)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The writer stamps the program's version, which comes from the application object.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
