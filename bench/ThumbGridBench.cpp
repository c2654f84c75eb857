// The thumbnail grid at scale: 1,000 generated 12-megapixel JPEGs (smooth content, a number, an EXIF
// thumbnail written with exiv2) shown in an offscreen 1280 x 800 grid with pre-caching on. Reports the
// time until the first screen shows its thumbnails, and until all 1,000 items have theirs: the grid is
// scrolled through page by page without waiting (every row is drawn once and its loads queued), then
// the loads run out. Three runs: cold (empty disk cache), warm (a new grid over the full disk cache)
// and cold with EXIF thumbnails ignored (every picture decoded at a reduced scale).
//
// The pictures are made once and kept in $VTL_BENCH_DATA/thumbgrid, else build/bench-data/thumbgrid.
#include "utility/ThumbnailLayout.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <exiv2/exiv2.hpp>
#include <mutex>
#include <thread>
#include <turbojpeg.h>
#include <vector>

using namespace vtl;

namespace {

constexpr int PictureCount = 1000;
constexpr int PictureWidth = 4000;
constexpr int PictureHeight = 3000;
constexpr int ExifThumbWidth = 160;
constexpr int ExifThumbHeight = 120;

QString DataFolder()
{
    const QByteArray env = qgetenv("VTL_BENCH_DATA");
    const QString base = env.isEmpty() ? QStringLiteral("build/bench-data") : QString::fromLocal8Bit(env);
    return QDir(base).absoluteFilePath(QStringLiteral("thumbgrid"));
}

QString PicturePath(const QString &folder, int n)
{
    return QStringLiteral("%1/photo%2.jpg").arg(folder).arg(n, 4, 10, QLatin1Char('0'));
}

// Smooth colour fields that differ from picture to picture, with the picture's number on them.
QImage MakePicture(int n)
{
    QImage image(PictureWidth, PictureHeight, QImage::Format_RGB32);
    const double a = 0.6 + 0.4 * std::sin(n * 0.7);
    const double b = 0.6 + 0.4 * std::cos(n * 1.3);
    for (int y = 0; y < PictureHeight; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        const double fy = double(y) / PictureHeight;
        for (int x = 0; x < PictureWidth; ++x) {
            const double fx = double(x) / PictureWidth;
            row[x] = qRgb(int(255 * a * fx), int(255 * b * fy), int(255 * (1 - fx) * (1 - fy * a)));
        }
    }
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(900);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(n));
    return image;
}

QByteArray EncodeJpeg(tjhandle handle, const QImage &image, int quality)
{
    unsigned char *data = nullptr;
    unsigned long size = 0;
    if (tjCompress2(handle, image.constBits(), image.width(), int(image.bytesPerLine()), image.height(),
                    TJPF_BGRX, &data, &size, TJSAMP_420, quality, TJFLAG_FASTDCT) != 0)
        return {};
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    tjFree(data);
    return bytes;
}

bool WritePicture(tjhandle handle, const QString &path, int n)
{
    const QImage picture = MakePicture(n);
    const QByteArray main = EncodeJpeg(handle, picture, 85);
    const QByteArray thumb = EncodeJpeg(
        handle,
        picture.scaled(ExifThumbWidth, ExifThumbHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), 80);
    if (main.isEmpty() || thumb.isEmpty())
        return false;
    const QString part = path + QStringLiteral(".part");
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly) || file.write(main) != main.size())
        return false;
    file.close();
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(QFile::encodeName(part).toStdString());
        Exiv2::ExifData exif;
        exif["Exif.Image.Orientation"] = uint16_t(1);
        exif["Exif.Photo.PixelXDimension"] = uint32_t(PictureWidth);
        exif["Exif.Photo.PixelYDimension"] = uint32_t(PictureHeight);
        Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte *>(thumb.constData()),
                                                long(thumb.size()));
        image->setExifData(exif);
        image->writeMetadata();
    } catch (const Exiv2::AnyError &) {
        return false;
    }
    return QFile::rename(part, path);
}

// Makes the pictures that are missing, on four threads.
bool MakePictures(const QString &folder)
{
    QDir().mkpath(folder);
    std::vector<int> missing;
    for (int n = 0; n < PictureCount; ++n)
        if (!QFileInfo::exists(PicturePath(folder, n)))
            missing.push_back(n);
    if (missing.empty())
        return true;
    std::printf("Making %zu pictures of %d x %d in %s ...\n", missing.size(), PictureWidth, PictureHeight,
                qPrintable(folder));
    std::fflush(stdout);
    QElapsedTimer clock;
    clock.start();
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            tjhandle handle = tjInitCompress();
            for (size_t i = next++; i < missing.size() && !failed; i = next++)
                if (!WritePicture(handle, PicturePath(folder, missing[i]), missing[i]))
                    failed = true;
            tjDestroy(handle);
        });
    for (std::thread &worker : workers)
        worker.join();
    std::printf("  made in %.1f s\n", clock.elapsed() / 1000.0);
    return !failed;
}

struct TRunResult
{
    double FirstScreenMs = 0;
    double AllMs = 0;
    int Loaded = 0;
    int Failed = 0;
    int Cached = 0;
};

// Waits until pred holds, running the event loop.
template <typename Pred> void RunUntil(Pred pred)
{
    while (!pred()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
}

TRunResult RunGrid(const QStringList &files, const QString &cacheFolder, bool useExif)
{
    TRunResult result;
    QElapsedTimer clock;
    clock.start();
    TThumbnailItemList list;
    list.SetItems(files);
    TQThumbnailGrid grid;
    grid.resize(1280, 800);
    grid.Options.PreCacheThumbnails = true;
    grid.Options.UseExifThumbnails = useExif;
    grid.DiskCache().Settings.MaxCount = DiskCacheNoLimit;
    grid.DiskCache().SetDirectory(cacheFolder);
    QObject::connect(&grid, &TQThumbnailGrid::CellRedrawn, [&](int item) {
        ++result.Loaded;
        if (grid.LoadFailed(item))
            ++result.Failed;
    });
    grid.SetAttachedFileControl(&list);
    grid.show();
    grid.EndUpdate();
    grid.UpdateGrid(true, false, false, false);

    const auto visiblePending = [&] {
        const TThumbnailLayout &layout = grid.Layout();
        for (int row = layout.TopRow; row < layout.TopRow + layout.PartlyVisibleRows(); ++row)
            for (int col = 0; col < layout.ColCount(); ++col) {
                const int item = layout.ItemOfCell(col, row);
                if (item >= 0 && item < files.size() && grid.ThumbnailPending(item))
                    return true;
            }
        return false;
    };
    // The first paint asks for the loads of the cells in view.
    struct TPaintCounter : QObject
    {
        int Paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            Paints += event->type() == QEvent::Paint;
            return false;
        }
    } paints;
    grid.viewport()->installEventFilter(&paints);
    RunUntil([&] { return grid.windowHandle() && grid.windowHandle()->isExposed(); });
    grid.viewport()->repaint();
    RunUntil([&] { return paints.Paints > 0 && !visiblePending(); });
    grid.viewport()->repaint(); // the first screen with every thumbnail
    result.FirstScreenMs = clock.nsecsElapsed() / 1e6;

    // Scroll through without waiting, then let the queued loads run out.
    QScrollBar *bar = grid.verticalScrollBar();
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + bar->pageStep());
        grid.viewport()->repaint();
        QCoreApplication::processEvents();
    }
    RunUntil([&] { return !grid.Loading(); });
    result.AllMs = clock.nsecsElapsed() / 1e6;
    result.Cached = grid.DiskCache().Count();
    grid.ShutdownThumbnailing(false);
    return result;
}

void Report(const char *name, const TRunResult &r)
{
    std::printf("%-28s first screen %7.0f ms   all 1,000 %7.0f ms   threaded loads %4d (failed %d), "
                "disk cache %d\n",
                name, r.FirstScreenMs, r.AllMs, r.Loaded, r.Failed, r.Cached);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = DataFolder();
    if (!MakePictures(folder)) {
        std::fprintf(stderr, "cannot make the pictures in %s\n", qPrintable(folder));
        return 1;
    }
    QStringList files;
    for (int n = 0; n < PictureCount; ++n)
        files << PicturePath(folder, n);

    QTemporaryDir caches;
    const QString exifCache = caches.filePath(QStringLiteral("exif"));
    const QString decodeCache = caches.filePath(QStringLiteral("decode"));
    Report("cold", RunGrid(files, exifCache, true));
    Report("warm (full disk cache)", RunGrid(files, exifCache, true));
    Report("cold, EXIF thumbnails off", RunGrid(files, decodeCache, false));
    return 0;
}
