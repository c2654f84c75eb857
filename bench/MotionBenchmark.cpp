// 50 frames of a pan and zoom (top left to bottom right) over a 12-megapixel photo, on PAL DVD
// (720 x 576) and full HD (1920 x 1080) frames, single-threaded. The photo is scaled once to the size
// a motion effect loads it at (the output's size times the load scale), then every frame is drawn from
// that picture. The "Unscaled" runs draw the same frames straight from the full photo, for comparison.
#include "render/IEFunctions.h"
#include "render/MotionEffects.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <utility>

namespace {

using namespace vtl;

constexpr int FrameCount = 50;

// A 4000 x 3000 picture with gradients and edges, so that stretching and blending do real work.
const QImage &Photo()
{
    static const QImage photo = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] = qRgb(x * 255 / 4000, y * 255 / 3000, ((x / 60 + y / 60) % 2) * 200);
        }
        return image;
    }();
    return photo;
}

void RenderFrames(TIETransitionEffects &engine, QImage &source, int width, int height, QImage &frame)
{
    TMotionEffectGeometry effect;
    effect.Kind = 1;
    PrepareMotionEffectFrames(engine, width, height, source, effect, 0);
    for (int i = 0; i < FrameCount; ++i) {
        RenderMotionEffectFrame(engine, i * 1024 / (FrameCount - 1), frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

void Motion(benchmark::State &state, int width, int height, bool scaleOnce)
{
    using Clock = std::chrono::steady_clock;
    TIEFunctions ie;
    TIETransitionEffects engine;
    QImage frame;
    const double scale = GetMotionEffectScale(NamedMotionEffect(0), {}, {}, true, {}, 0);
    double scaleMs = 0, framesMs = 0;
    for (auto _ : state) {
        QImage source = Photo();
        const auto t0 = Clock::now();
        if (scaleOnce)
            ie.ResizeBitmapToFit(source, QSize(int(width * scale), int(height * scale)), {.Quality = 1},
                                 false);
        const auto t1 = Clock::now();
        RenderFrames(engine, source, width, height, frame);
        const auto t2 = Clock::now();
        scaleMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        framesMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.SetItemsProcessed(state.iterations() * FrameCount);
    state.counters["scale_ms"] = scaleMs / n;
    state.counters["frame_ms"] = framesMs / n / FrameCount;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Photo();
    for (const auto &[w, h] : {std::pair{720, 576}, std::pair{1920, 1080}}) {
        for (const bool scaleOnce : {true, false}) {
            char name[64];
            std::snprintf(name, sizeof name, "%s/%dx%d", scaleOnce ? "MotionScaledOnce" : "MotionUnscaled", w,
                          h);
            benchmark::RegisterBenchmark(name, Motion, w, h, scaleOnce)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(4);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
