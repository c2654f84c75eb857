// The image editor's effects: each filter on the effects dialog's 360 x 270 preview (run on every move
// of a slider) and on a 12-megapixel photo (run once on OK); the FFT page's spectrum.
#include "render/FourierFilter.h"
#include "render/PictureFilters.h"

#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <functional>

using namespace vtl;

namespace {

// Gradients and shapes, so that every filter meets edges and flat parts.
QImage MakePicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(70, 130, 200));
    sky.setColorAt(1, QColor(230, 200, 150));
    p.fillRect(image.rect(), sky);
    // A fixed seed, so the shapes are the same in every run and timings can be compared.
    QRandomGenerator rng(7);
    for (int i = 0; i < 60; ++i) {
        p.setBrush(QColor::fromRgb(rng.generate() | 0xFF000000u));
        // Sizes follow the picture: 36 x 27 on the preview, 400 x 300 on the photo. The corner
        // lies inside the picture, but an ellipse near the right or bottom is clipped. The
        // painter's default black pen outlines each one, which adds sharp edges.
        p.drawEllipse(QRect(int(rng.bounded(w)), int(rng.bounded(h)), w / 10, h / 10));
    }
    return image;
}

const QImage &Preview()
{
    static const QImage picture = MakePicture(360, 270);
    return picture;
}

// Made on first use and kept until exit, so the benchmarks on the large picture share the cost of
// drawing it once.
const QImage &Photo()
{
    static const QImage picture = MakePicture(4000, 3000);
    return picture;
}

// The source is shared by many benchmarks and must stay unchanged. Each pass takes a QImage copy,
// which shares the pixels until something writes to them; a filter that writes in place therefore
// pays for the deep copy inside the timed loop.
void Run(benchmark::State &state, const QImage &source, const std::function<void(QImage &)> &filter)
{
    for (auto _ : state) {
        QImage picture = source;
        filter(picture);
        benchmark::DoNotOptimize(picture.constBits());
    }
    // Items are pixels, 97,200 a pass for the preview. The 64-bit iteration count comes first so
    // that the whole product is 64-bit: at 12,000,000 pixels a pass, an int would overflow after
    // 178 passes.
    state.SetItemsProcessed(state.iterations() * source.width() * source.height());
}

// This and the following wrappers fix one set of parameters each, giving every filter the
// single-argument form that Run calls.
void Lens(QImage &p)
{
    ApplyLens(p, {.Refraction = 60, .Diameter = 80});
}
void Wave(QImage &p)
{
    ApplyWave(p, {.Amplitude = 5, .Wavelength = 25, .Phase = 30});
}
void BumpMap(QImage &p)
{
    ApplyBumpMap(p, {.Depth = 60, .LightAngle = 135});
}
void UserFilter(QImage &p)
{
    // Values are given by position, so reordering the parameter struct's fields would change what
    // is measured. The nine matrix values sum to 0.
    ApplyUserFilter(p, {{-1, -1, 0, -1, 0, 1, 0, 1, 1}, 1, 128});
}
void Closing(QImage &p)
{
    ApplyMorphFilter(p, {TMorphKind::Closing, 3});
}

void LowPassFFT(QImage &p)
{
    // The same settings as in Spectrum below; change both together to keep the two timings
    // comparable.
    ApplyFFTFilter(p, {TFFTFilterKind::LowPass, 6, 16});
}
void BandStopFFT(QImage &p)
{
    ApplyFFTFilter(p, {TFFTFilterKind::BandStop, 6, 11});
}
void SoftShadow(QImage &p)
{
    ApplySoftShadow(p, {.Radius = 3, .Offset = 2});
}

// The FFT page's spectrum of the preview, drawn again whenever the filter changes.
void Spectrum(benchmark::State &state)
{
    // Returns a new picture instead of changing one in place, so it has its own loop and does not
    // go through Run.
    for (auto _ : state)
        benchmark::DoNotOptimize(FFTSpectrumPicture(Preview(), {TFFTFilterKind::LowPass, 6, 16}, 200));
}

} // namespace

BENCHMARK(Spectrum)->Unit(benchmark::kMillisecond);
// The capture wraps its arguments in a lambda, so Preview() is evaluated when the benchmark runs,
// not at registration, and before Run starts its timed loop.
BENCHMARK_CAPTURE(Run, PreviewLowPassFFT, Preview(), LowPassFFT)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, PreviewSoftShadow, Preview(), SoftShadow)->Unit(benchmark::kMillisecond);
// Wall time decides the iteration count and the pixel rate for the photo runs. The default, the
// main thread's CPU time, would leave out work done on other threads.
BENCHMARK_CAPTURE(Run, PhotoLowPassFFT, Photo(), LowPassFFT)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Run, PhotoBandStopFFT, Photo(), BandStopFFT)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Run, PhotoSoftShadow, Photo(), SoftShadow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Run, PreviewLens, Preview(), Lens)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, PreviewWave, Preview(), Wave)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, PreviewBumpMap, Preview(), BumpMap)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, PreviewUserFilter, Preview(), UserFilter)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, PreviewClosing, Preview(), Closing)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, PhotoLens, Photo(), Lens)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Run, PhotoWave, Photo(), Wave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Run, PhotoBumpMap, Photo(), BumpMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Run, PhotoUserFilter, Photo(), UserFilter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Run, PhotoClosing, Photo(), Closing)->Unit(benchmark::kMillisecond)->UseRealTime();

// The supplied main creates no QGuiApplication. Filling and drawing shapes on a QImage works
// without one, but drawing text in MakePicture would need it.
BENCHMARK_MAIN();
