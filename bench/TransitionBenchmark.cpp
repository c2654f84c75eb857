// Time per frame of every type of the transition table and of pan and zoom, at 25, 50 and 75 percent,
// on PAL DVD (720 x 576) and full HD (1920 x 1080) frames, on one thread. Types without a drawing
// routine are listed as skipped; at the end the slowest types of each frame size are listed with their
// ratio to a cross fade of the same size in the same run (goal: every type at most 2.5 times).
//
// One thread for real: Qt's raster engine hands some drawing (smooth scaling, transformed images) to
// the global thread pool, which is limited to a single thread here before anything is drawn.
//
// Usage: TransitionBenchmark [--sse2] [--cpu] [benchmark options]; --sse2 keeps to the SSE2 loops,
// --cpu ranks the types by the CPU time of all the process's threads.
#include "render/TransitionEffects.h"
#include "render/TransitionSampling.h"

#include <QGuiApplication>
#include <QThreadPool>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace vtl;

// A picture with gradients and edges, so that stretching and blending do real work.
QImage Picture(int w, int h, int seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = qRgb((x * 255 / w + seed * 60) & 255, (y * 255 / h) & 255,
                          ((x / 40 + y / 40 + seed) % 2) * 200);
    }
    return image;
}

// The pictures of one frame size, made once for all the types.
const QImage &CachedPicture(int w, int h, int seed)
{
    static std::map<std::tuple<int, int, int>, QImage> pictures;
    QImage &picture = pictures[{w, h, seed}];
    if (picture.isNull())
        picture = Picture(w, h, seed);
    return picture;
}

struct TCase
{
    TIETransitionType Type;
    int Width, Height;
    int Percent;
    QSize PanZoomSource; // pan and zoom only: the size of the source picture
};

void DrawFrame(benchmark::State &state, TCase c)
{
    const int step = c.Percent * 1024 / 100;
    TIETransitionEffects engine;
    engine.Transition = c.Type;
    QImage frame;
    const QImage &from = CachedPicture(c.Width, c.Height, 1);
    const QImage &to = CachedPicture(c.Width, c.Height, 2);
    if (c.Type == iettPanZoom) {
        // From the whole picture to its middle half, as a slow zoom in.
        const QImage &source = CachedPicture(c.PanZoomSource.width(), c.PanZoomSource.height(), 3);
        const int sw = source.width(), sh = source.height();
        engine.Smoothing = 228;
        engine.StartRect = Rect(0, 0, sw, sh);
        engine.EndRect = Rect(sw / 4, sh / 4, sw * 3 / 4, sh * 3 / 4);
        engine.PreparePanZoom(source, c.Width, c.Height);
    } else {
        engine.PrepareBitmaps(from, to);
    }
    // Random points and boxes add only the points of the frames since the last one: each measured
    // frame follows one 1/25 of the way before, as in a 25 frames per second video of one second.
    const bool incremental = c.Type == iettRandomPoints || c.Type == iettRandomBoxes;
    engine.CreateFrameAtStep(frame, std::max(1, step - 41));
    for (auto _ : state) {
        if (incremental) {
            state.PauseTiming();
            engine.PrepareBitmaps(from, to);
            engine.CreateFrameAtStep(frame, std::max(1, step - 41));
            state.ResumeTiming();
        } else if (c.Type == iettPanZoom) {
            // Each frame a step on, as a video draws them, so that the window moves.
            state.PauseTiming();
            engine.CreateFrameAtStep(frame, step - 1);
            state.ResumeTiming();
        }
        engine.CreateFrameAtStep(frame, step);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}

std::string TypeName(TIETransitionType type, const QSize &panZoomSource = {})
{
    if (type == iettPanZoom)
        return "Pan and Zoom from " + std::to_string(panZoomSource.width()) + "x" +
               std::to_string(panZoomSource.height());
    const TEffect *effect = TransitionEffect(type);
    return std::to_string(int(type)) + " " + (effect ? effect->Name : "?");
}

// Prints as the console reporter does and keeps the slowest percentage of each type and size.
class TSummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            // Name: "<type>/<size>/<percent>", and "/process_time" when measured so.
            std::string name = run.benchmark_name();
            const std::string suffix = "/process_time";
            if (name.size() > suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                name.resize(name.size() - suffix.size());
            const size_t percentAt = name.rfind('/');
            const size_t sizeAt = name.rfind('/', percentAt - 1);
            const std::string type = name.substr(0, sizeAt);
            const std::string size = name.substr(sizeAt + 1, percentAt - sizeAt - 1);
            const double scale = run.time_unit == benchmark::kMillisecond ? 1.0 : 1e-6;
            const double ms = (FByCpu ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime()) * scale;
            // The fastest of the repetitions of one percentage.
            double &best = FTimes[size][type][name.substr(percentAt + 1)];
            best = best == 0 ? ms : std::min(best, ms);
        }
    }

    // Ranks by the CPU time of the whole process (its threads included) instead of the wall time.
    void RankByCpu() { FByCpu = true; }

    // Lists each size's types by their time and its ratio to a cross fade of the same size (the
    // reference, measured in the same run), at least the 15 slowest and every one over the goal.
    void PrintSummary(const std::vector<std::string> &skipped, double goalRatio) const
    {
        std::printf("\nSkipped, no drawing routine (%zu):", skipped.size());
        for (const std::string &name : skipped)
            std::printf(" %s;", name.c_str());
        std::printf("\n");
        const std::string reference = TypeName(iettCrossDissolve);
        for (const auto &[size, types] : FTimes) {
            std::vector<std::pair<double, std::string>> order;
            for (const auto &[type, percents] : types) {
                double slowest = 0;
                for (const auto &[percent, ms] : percents)
                    slowest = std::max(slowest, ms);
                order.emplace_back(slowest, type);
            }
            std::sort(order.rbegin(), order.rend());
            const auto ref = std::find_if(order.begin(), order.end(),
                                          [&](const auto &e) { return e.second == reference; });
            const double refMs = ref == order.end() ? 0 : ref->first;
            auto ratio = [&](double ms) { return refMs > 0 ? ms / refMs : 0.0; };
            // Pan and zoom is listed beside them but is no transition.
            auto transition = [](const auto &e) { return e.second.rfind("Pan and Zoom", 0) != 0; };
            const auto over = std::count_if(order.begin(), order.end(), [&](const auto &e) {
                return transition(e) && ratio(e.first) > goalRatio;
            });
            const auto slowest = std::find_if(order.begin(), order.end(), transition);
            std::printf("\nSlowest types at %s by %s (slowest of 25, 50, 75 %%; the fastest repetition), "
                        "ratio to %s (%.2f ms):\n",
                        size.c_str(), FByCpu ? "process CPU time" : "wall time", reference.c_str(), refMs);
            for (size_t i = 0; i < order.size() && (i < 15 || ratio(order[i].first) > goalRatio); ++i)
                std::printf("  %8.2f ms  %5.2fx  %s\n", order[i].first, ratio(order[i].first),
                            order[i].second.c_str());
            if (refMs > 0 && slowest != order.end())
                std::printf("Slowest transition at %s: %.2fx %s (goal <= %.1fx): %s, %td over\n",
                            size.c_str(), ratio(slowest->first), slowest->second.c_str(), goalRatio,
                            over == 0 ? "met" : "missed", over);
            else
                std::printf("No %s at %s: no ratios (run it too, e.g. --benchmark_filter='^(1 |...)')\n",
                            reference.c_str(), size.c_str());
        }
    }

private:
    bool FByCpu = false;
    // Size, type and percentage: milliseconds.
    std::map<std::string, std::map<std::string, std::map<std::string, double>>> FTimes;
};

std::vector<std::string> RegisterAll()
{
    std::vector<std::string> skipped;
    std::vector<TIETransitionType> types;
    for (int t = 1; t < iettPanZoom; ++t) {
        if (IsEngineTransition(t) || TransitionRoutine(t))
            types.push_back(TIETransitionType(t));
        else
            skipped.push_back(TypeName(TIETransitionType(t)));
    }
    const QSize sizes[] = {{720, 576}, {1920, 1080}};
    for (const QSize &size : sizes) {
        for (TIETransitionType type : types)
            for (int percent : {25, 50, 75}) {
                const std::string name = TypeName(type) + "/" + std::to_string(size.width()) + "x" +
                                         std::to_string(size.height()) + "/" + std::to_string(percent);
                benchmark::RegisterBenchmark(name.c_str(), DrawFrame,
                                             TCase{type, size.width(), size.height(), percent, {}})
                    ->Unit(benchmark::kMillisecond)
                    ->MeasureProcessCPUTime();
            }
        // Pan and zoom from a picture of the frame's size and from a 12 megapixel photo.
        for (const QSize &source : {size, QSize(4000, 3000)})
            for (int percent : {25, 50, 75}) {
                const std::string name = TypeName(iettPanZoom, source) + "/" + std::to_string(size.width()) +
                                         "x" + std::to_string(size.height()) + "/" + std::to_string(percent);
                benchmark::RegisterBenchmark(name.c_str(), DrawFrame,
                                             TCase{iettPanZoom, size.width(), size.height(), percent, source})
                    ->Unit(benchmark::kMillisecond)
                    ->MeasureProcessCPUTime();
            }
    }
    return skipped;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    // --sse2 measures the baseline loops on a processor that has AVX2; --cpu ranks by CPU time, which a
    // busy machine distorts less than the wall time.
    TSummaryReporter reporter;
    for (int i = 1; i < argc;) {
        const std::string arg = argv[i];
        if (arg == "--sse2")
            (void)SetSamplingIsa(TSamplingIsa::Sse2);
        else if (arg == "--cpu")
            reporter.RankByCpu();
        else {
            ++i;
            continue;
        }
        std::copy(argv + i + 1, argv + argc + 1, argv + i);
        --argc;
    }
    std::printf("Sampling loops: %s\n", SamplingIsa() == TSamplingIsa::Avx2 ? "AVX2" : "SSE2");
    benchmark::Initialize(&argc, argv);
    const std::vector<std::string> skipped = RegisterAll();
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintSummary(skipped, 2.5);
    benchmark::Shutdown();
    return 0;
}
