// The thumbnail cache's index grown long by another program or an older version: an index of 100,000
// lines read and trimmed to the limit of 500 entries, and for comparison read and written whole (no
// limit). Each run writes the index afresh into a temporary folder; only the cache's own work is timed.
#include "utility/ThumbnailCache.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vtl;

namespace {

constexpr int IndexLines = 100000;

QByteArray IndexText()
{
    QByteArray data;
    for (int i = 0; i < IndexLines; ++i)
        data += "~x10" + QByteArray::number(i) + "e\t/photos/Picture " + QByteArray::number(i) + ".jpg\r\n";
    return data;
}

void TrimIndex(benchmark::State &state, int maxCount)
{
    const QByteArray text = IndexText();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        QFile index(dir.filePath(QStringLiteral("~cche.idx")));
        if (!index.open(QIODevice::WriteOnly) || index.write(text) != text.size())
            state.SkipWithError("cannot write the index");
        index.close();
        state.ResumeTiming();
        {
            TThumbnailDiskCache cache;
            cache.Settings.MaxCount = maxCount;
            cache.SetDirectory(dir.path());
            if (!cache.WriteIndex())
                state.SkipWithError("cannot write the index");
            benchmark::DoNotOptimize(cache.Count());
        }
    }
    state.SetItemsProcessed(state.iterations() * IndexLines);
}

void BM_TrimTo500(benchmark::State &state)
{
    TrimIndex(state, 500);
}
BENCHMARK(BM_TrimTo500)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NoLimit(benchmark::State &state)
{
    TrimIndex(state, DiskCacheNoLimit);
}
BENCHMARK(BM_NoLimit)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
