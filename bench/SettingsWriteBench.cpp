// Writing the settings into the registry store: the main window's whole writer (about 250 values in
// three keys) and the program-wide globals alone, into a store on the disk that holds the user's
// cache folder (a memory file system would hide the cost of syncing).
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "model/ProjectTypes.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vtl;

namespace {

void WriteMainSettings(benchmark::State &state)
{
    TVtlProject project;
    TMainSettings settings(project);
    for (auto _ : state)
        settings.writereg();
}
BENCHMARK(WriteMainSettings)->Unit(benchmark::kMillisecond)->UseRealTime();

void WriteGlobals(benchmark::State &state)
{
    TRegistry reg;
    if (!reg.OpenKey(VtlRegistryKey, true)) {
        state.SkipWithError("the store cannot be written");
        return;
    }
    for (auto _ : state)
        WriteGlobalSettings(reg);
}
BENCHMARK(WriteGlobals)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // VTL_BENCH_DIR chooses another folder for the store.
    QString parent = qEnvironmentVariable("VTL_BENCH_DIR");
    if (parent.isEmpty())
        parent = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    QDir().mkpath(parent);
    QTemporaryDir dir(parent + QStringLiteral("/vantelo-settings-bench-XXXXXX"));
    if (!dir.isValid())
        return 1;
    TRegistry::SetStoreFileName(dir.filePath(QStringLiteral("registry.ini")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
