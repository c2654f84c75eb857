// Image loading: a generated 12-megapixel JPEG decoded whole, at 1/2, 1/4 and 1/8, and loaded for a
// 1920 x 1080 target through the load-at-size routine. Beside our loads, a plain libjpeg-turbo decode
// of the same file (read once, decoded to a buffer of the same layout) as the yardstick.
#include "platform/ImageIO.h"
#include "utility/ImageRoutine.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <jpeglib.h>
#include <memory>
#include <vector>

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

// Our load: a new image input object each time, as a single load of a picture makes one.
void DecodeAtScale(benchmark::State &state)
{
    const int scale = static_cast<int>(state.range(0));
    int width = 0;
    for (auto _ : state) {
        TImageIO io;
        io.Params.JPEG_Scale = scale;
        if (!io.LoadFromFileJpeg(PhotoPath()))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(io.Bitmap().constBits());
        width = io.Bitmap().width();
    }
    state.counters["width"] = width;
}
BENCHMARK(DecodeAtScale)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// Our load into one image input object again and again, as a viewer stepping through photos does.
void DecodeAtScaleReused(benchmark::State &state)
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
BENCHMARK(DecodeAtScaleReused)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// The yardstick: the file read with one call and decoded by libjpeg-turbo alone into 4-byte pixels
// (BGRX, the layout of our pictures), a row at a time as djpeg does. pixels == nullptr: a new buffer.
// Returns the output width.
unsigned PlainDecode(int scale, std::vector<JSAMPLE> *kept)
{
    QFile f(PhotoPath());
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray data = f.readAll();
    jpeg_decompress_struct d;
    jpeg_error_mgr jerr;
    d.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&d, TRUE);
    d.scale_num = 1;
    d.scale_denom = static_cast<unsigned>(scale);
    d.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&d);
    const size_t stride = size_t(d.output_width) * 4;
    const size_t size = stride * d.output_height;
    std::unique_ptr<JSAMPLE[]> fresh;
    JSAMPLE *pixels = nullptr;
    if (kept) {
        kept->resize(size);
        pixels = kept->data();
    } else {
        fresh.reset(new JSAMPLE[size]);
        pixels = fresh.get();
    }
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = pixels + stride * d.output_scanline;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    const unsigned width = d.output_width;
    jpeg_destroy_decompress(&d);
    benchmark::DoNotOptimize(pixels);
    return width;
}

// Range 1: a new buffer each time; 0: one buffer, already touched, kept across the runs.
void PlainLibjpegDecode(benchmark::State &state)
{
    const int scale = static_cast<int>(state.range(0));
    const bool freshBuffer = state.range(1) != 0;
    std::vector<JSAMPLE> kept;
    if (!freshBuffer)
        PlainDecode(scale, &kept);
    unsigned width = 0;
    for (auto _ : state)
        width = PlainDecode(scale, freshBuffer ? nullptr : &kept);
    state.counters["width"] = width;
}
BENCHMARK(PlainLibjpegDecode)
    ->ArgNames({"scale", "fresh"})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({8, 1})
    ->Unit(benchmark::kMillisecond);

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

// "--write-photo FILE" writes the test photo; "--load-once FILE" loads a file once at full size and
// ends, for timing a whole process beside djpeg ("time ImageLoadBench --load-once photo.jpg").
int main(int argc, char **argv)
{
    const QString mode = argc == 3 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("--load-once")) {
        TImageIO io;
        if (!io.LoadFromFileJpeg(QString::fromLocal8Bit(argv[2]))) {
            std::fprintf(stderr, "%s\n", qPrintable(io.LastError()));
            return 1;
        }
        return 0;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (mode == QLatin1String("--write-photo")) {
        MakePhoto(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    QTemporaryDir dir;
    PhotoPath() = dir.filePath(QStringLiteral("photo12mp.jpg"));
    MakePhoto(PhotoPath());
    std::printf("photo: 4000 x 3000, %lld bytes\n", static_cast<long long>(QFile(PhotoPath()).size()));
    {
        // The first load of a process: no memory of an earlier picture to take over.
        QElapsedTimer timer;
        timer.start();
        TImageIO io;
        const bool ok = io.LoadFromFileJpeg(PhotoPath());
        const double ours = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        PlainDecode(1, nullptr);
        const double plain = double(timer.nsecsElapsed()) / 1e6;
        std::printf("first full-size load: TImageIO %.1f ms%s, plain libjpeg-turbo to a new buffer %.1f ms\n",
                    ours, ok ? "" : " (failed)", plain);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
