// Adding 100 photos of 6000x4000 to a project the way the add-images road does it: each photo is
// downsized to the 20-megapixel limit (a 5608-pixel long side) into the project's work folder; for
// comparison the same add with downsizing off, where each photo is only copied. Each photo carries a
// camera's EXIF block and an IPTC caption, which the smaller copy keeps. The photos are made once and
// kept in $VTL_BENCH_DATA/addphotos or build/bench-data/addphotos. Reports the time per photo.
#include "editor/AddFiles.h"
#include "editor/MainSession.h"
#include "model/Globals.h"
#include "platform/Registry.h"
#include "utility/ThumbnailLayout.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <exiv2/exiv2.hpp>

using namespace vtl;

namespace {

constexpr int PhotoCount = 100;

QString DataFolder()
{
    const QByteArray env = qgetenv("VTL_BENCH_DATA");
    const QString base = env.isEmpty() ? QStringLiteral("build/bench-data") : QString::fromLocal8Bit(env);
    return base + QStringLiteral("/addphotos/");
}

// The photos, made when missing: a gradient with shapes, so the encoder has real work.
QStringList Photos()
{
    static QStringList files;
    if (!files.isEmpty())
        return files;
    const QString folder = DataFolder();
    QDir().mkpath(folder);
    for (int i = 0; i < PhotoCount; ++i) {
        const QString file = folder + QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        if (!QFileInfo::exists(file)) {
            QImage image(6000, 4000, QImage::Format_RGB32);
            QPainter p(&image);
            QLinearGradient gradient(0, 0, 6000, 4000);
            gradient.setColorAt(0, QColor::fromHsv((i * 37) % 360, 160, 220));
            gradient.setColorAt(1, QColor::fromHsv((i * 37 + 120) % 360, 200, 90));
            p.fillRect(image.rect(), gradient);
            for (int k = 0; k < 40; ++k) {
                p.setBrush(QColor::fromHsv((i * 13 + k * 29) % 360, 180, 200));
                p.drawEllipse(QPoint((k * 733 + i * 97) % 6000, (k * 419 + i * 53) % 4000), 300 + k * 7,
                              200 + k * 5);
            }
            p.end();
            image.save(file, "JPEG", 92);
            auto photo = Exiv2::ImageFactory::open(file.toStdString());
            Exiv2::ExifData exif;
            exif["Exif.Image.Make"] = "Morvik";
            exif["Exif.Image.Model"] = "M24";
            exif["Exif.Photo.DateTimeOriginal"] = "2014:05:17 10:12:00";
            exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 250);
            exif["Exif.Photo.FNumber"] = Exiv2::URational(56, 10);
            photo->setExifData(exif);
            Exiv2::IptcData iptc;
            iptc["Iptc.Application2.Caption"] =
                QStringLiteral("Photo %1 of the harbour").arg(i).toStdString();
            iptc["Iptc.Application2.City"] = "Porthleven";
            photo->setIptcData(iptc);
            photo->writeMetadata();
        }
        files << file;
    }
    return files;
}

void AddPhotos(benchmark::State &state, int megapixels)
{
    const QStringList photos = Photos();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        TMainSession session(TMainSessionParts{});
        // After the session, whose settings start from the defaults.
        AppSettings().SourceFileCopying.Images = true;
        AppSettings().DownsizeLargePhotos = megapixels;
        AppSettings().AutoRotateCameraImages = false;
        session.Files().SetProjectFileName(dir.filePath(QStringLiteral("Show.vtl")));
        TAddFiles add(session);
        state.ResumeTiming();
        add.AddFilesToProject(photos, false, false);
        state.PauseTiming();
        if (session.GetFrameCount() != PhotoCount)
            state.SkipWithError("photos were not added");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * PhotoCount);
    state.counters["ms_per_photo"] =
        benchmark::Counter(static_cast<double>(state.iterations() * PhotoCount) / 1000.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_AddDownsized(benchmark::State &state)
{
    AddPhotos(state, 20);
}
BENCHMARK(BM_AddDownsized)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

void BM_AddCopiedOnly(benchmark::State &state)
{
    AddPhotos(state, 0);
}
BENCHMARK(BM_AddCopiedOnly)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Settings, logs and the default projects folder of the run stay in a folder of its own.
    QTemporaryDir home;
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, home.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TRegistry::SetStoreFileName(home.filePath(QStringLiteral("registry.ini")));
    SetDefaultGlobalSettings();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
