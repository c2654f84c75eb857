// Image loading: a generated 12-megapixel JPEG decoded whole, at 1/2, 1/4 and 1/8, and loaded for a
// 1920 x 1080 target through the load-at-size routine.
#include "platform/ImageIO.h"
#include "utility/QImageRoutine.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vtl;

namespace {

QString &PhotoPath()
{
    static QString path;
    return path;
}

// A photo-like 4000 x 3000 picture: gradients, shapes and fine noise, saved at quality 90.
void MakePhoto(const QString &path)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 3000);
    sky.setColorAt(0, QColor(70, 130, 200));
    sky.setColorAt(1, QColor(230, 200, 150));
    p.fillRect(image.rect(), sky);
    QRandomGenerator rng(12);
    for (int i = 0; i < 400; ++i) {
        p.setBrush(QColor::fromRgb(rng.generate() | 0xFF000000u));
        p.setPen(Qt::NoPen);
        p.drawEllipse(rng.bounded(4000), rng.bounded(3000), 20 + rng.bounded(300), 20 + rng.bounded(300));
    }
    p.end();
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = static_cast<int>(rng.bounded(17)) - 8;
            const QRgb c = row[x];
            row[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255),
                          qBound(0, qBlue(c) + n, 255));
        }
    }
    TImageIO io(&image);
    io.Params.JPEG_Quality = 90;
    if (!io.SaveToFile(path))
        qFatal("cannot write the test photo");
}

void DecodeAtScale(benchmark::State &state)
{
    const int scale = static_cast<int>(state.range(0));
    TImageIO io;
    for (auto _ : state) {
        io.Params.JPEG_Scale = scale;
        if (!io.LoadFromFileJpeg(PhotoPath()))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(io.Bitmap().constBits());
    }
    state.counters["width"] = io.Bitmap().width();
}
BENCHMARK(DecodeAtScale)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void LoadForFullHd(benchmark::State &state)
{
    TImageIO io;
    for (auto _ : state) {
        if (!LoadImageQ(io, PhotoPath(), 1920, true, 1080))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(io.Bitmap().constBits());
    }
    state.counters["width"] = io.Bitmap().width();
}
BENCHMARK(LoadForFullHd)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    PhotoPath() = dir.filePath(QStringLiteral("photo12mp.jpg"));
    MakePhoto(PhotoPath());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
