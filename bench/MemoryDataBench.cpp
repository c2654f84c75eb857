// The keyed record store under a project-sized load: frames x fields, loaded in bulk, then read the way
// the preview and the renderer read them (the same entry repeatedly, and every field of every frame).
#include "model/MemoryData.h"
#include "utility/StringListUtils.h"

#include <benchmark/benchmark.h>

namespace {

// Times bulk loading, full reading and repeated reading of the record store, and beside them the
// file name sort. The store benchmarks fill it through fill(), which writes one integer per frame
// and field under the name frameName() makes. The item counts below use a literal 5 for the length
// of this list, so the two must change together.
const char *const kFields[] = {"CAPTION", "DISPLAY_TIME", "EFFECT", "TRANSITION_EFFECT", "DISPLAY_RECT"};

QString frameName(int i)
{
    return QStringLiteral("/home/user/Pictures/Holiday 2026/IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0'));
}

void fill(vtl::TQCustomMemoryData &data, int frames)
{
    // Sorting is off while the records go in and on again before anyone reads.
    data.DisableSorting();
    for (int i = 0; i < frames; ++i)
        for (const char *f : kFields)
            data.WriteInteger(frameName(i), QLatin1String(f), i);
    data.EnableSorting();
}

void BM_LoadFrames(benchmark::State &state)
{
    for (auto _ : state) {
        vtl::TQCustomMemoryData data;
        fill(data, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(data.Count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 5);
}
BENCHMARK(BM_LoadFrames)->Arg(1000)->Arg(10000);

void BM_ReadEveryField(benchmark::State &state)
{
    vtl::TQCustomMemoryData data;
    const int frames = static_cast<int>(state.range(0));
    fill(data, frames);
    // The names are made ahead of the loop, so that formatting them is not timed.
    QStringList names;
    for (int i = 0; i < frames; ++i)
        names << frameName(i);
    for (auto _ : state) {
        int64_t sum = 0;
        for (const QString &name : names)
            for (const char *f : kFields)
                sum += data.ReadInteger(name, QLatin1String(f), 0);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * frames * 5);
}
BENCHMARK(BM_ReadEveryField)->Arg(1000)->Arg(10000);

void BM_RepeatedReadHitsCache(benchmark::State &state)
{
    vtl::TQCustomMemoryData data;
    fill(data, 10000);
    const QString name = frameName(5000);
    for (auto _ : state)
        benchmark::DoNotOptimize(data.ReadString(name, QStringLiteral("CAPTION")));
}
BENCHMARK(BM_RepeatedReadHitsCache);

void BM_NaturalSortFileNames(benchmark::State &state)
{
    QStringList names;
    // 7919 shares no factor with 1000 or 10000, so each name occurs exactly once, in scattered
    // order: for 1000 names the numbers run 0, 919, 838 and so on.
    for (int i = 0; i < state.range(0); ++i)
        names << frameName((i * 7919) % static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Each pass sorts a new copy; sorting the same list again would measure sorted input.
        QStringList list = names;
        vtl::SortStringList(list, vtl::TSortKind::FileName, false);
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(BM_NaturalSortFileNames)->Arg(1000)->Arg(10000);

} // namespace

BENCHMARK_MAIN();
