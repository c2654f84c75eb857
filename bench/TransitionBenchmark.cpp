// Time per frame of every transition the engine draws itself and of pan and zoom, at 25, 50 and 75
// percent, on PAL DVD (720 x 576) and full HD (1920 x 1080) frames, single-threaded.
#include "render/iexTransitions.h"

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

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

void DrawFrame(benchmark::State &state, TIETransitionType type, int width, int height, int percent)
{
    const QImage from = Picture(width, height, 1);
    const QImage to = Picture(width, height, 2);
    const int step = percent * 1024 / 100;
    TIETransitionEffects engine;
    engine.Transition = type;
    QImage frame;
    if (type == iettPanZoom) {
        engine.Smoothing = 228;
        engine.StartRect = Rect(0, 0, width, height);
        engine.EndRect = Rect(width / 4, height / 4, width * 3 / 4, height * 3 / 4);
        engine.PreparePanZoom(from, width, height);
    } else {
        engine.PrepareBitmaps(from, to);
    }
    // Random points and boxes add only the points of the frames since the last one: each measured
    // frame follows one 1/25 of the way before, as in a 25 frames per second video of one second.
    const bool incremental = type == iettRandomPoints || type == iettRandomBoxes;
    engine.CreateFrameAtStep(frame, std::max(1, step - 41));
    for (auto _ : state) {
        if (incremental) {
            state.PauseTiming();
            engine.PrepareBitmaps(from, to);
            engine.CreateFrameAtStep(frame, std::max(1, step - 41));
            state.ResumeTiming();
        }
        engine.CreateFrameAtStep(frame, step);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}

void RegisterAll()
{
    std::vector<TIETransitionType> types;
    for (int t = 1; t < iettPanZoom; ++t)
        if (IsEngineTransition(t))
            types.push_back(TIETransitionType(t));
    types.push_back(iettPanZoom);
    const QSize sizes[] = {{720, 576}, {1920, 1080}};
    for (const QSize &size : sizes)
        for (TIETransitionType type : types)
            for (int percent : {25, 50, 75}) {
                const TEffect *effect = TransitionEffect(type);
                std::string name = effect ? effect->Name : "Pan and Zoom";
                name += "/" + std::to_string(size.width()) + "x" + std::to_string(size.height()) + "/" +
                        std::to_string(percent);
                benchmark::RegisterBenchmark(name.c_str(), DrawFrame, type, size.width(), size.height(),
                                             percent)
                    ->Unit(benchmark::kMillisecond);
            }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
