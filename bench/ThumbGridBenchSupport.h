// What the thumbnail benchmarks share: waiting on the event loop, the cells in view still loading, and
// the 1,000 generated 12-megapixel JPEGs (smooth content, a number, an EXIF
// thumbnail written with exiv2), made once and kept in $VTL_BENCH_DATA/thumbgrid, else
// build/bench-data/thumbgrid.
#pragma once

#include "utility/ThumbnailLayout.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <exiv2/exiv2.hpp>
#include <thread>
#include <turbojpeg.h>
#include <vector>

namespace vtl::bench {

// Makes the JPEG set that the thumbnail benchmarks load, and helps them wait on a grid.
// MakePictures looks for each numbered file and has its workers draw, encode and tag the ones not
// found, while RunUntil turns the event loop until a condition such as VisibleThumbnailsPending
// being false is met. Drawing the numbers needs a QGuiApplication, so one must exist before
// MakePictures is called.
constexpr int PictureCount = 1000;
// Existing pictures are recognised by name alone: after a change of size, content or quality,
// delete the old files or they stay in use.
constexpr int PictureWidth = 4000;
constexpr int PictureHeight = 3000;
// The same 4:3 shape as the picture, so scaling with the aspect ratio ignored does not distort it.
constexpr int ExifThumbWidth = 160;
constexpr int ExifThumbHeight = 120;

// A relative base is resolved against the working directory. ThumbSheetBench builds the same
// folder and file names by itself, so change both together.
inline QString DataFolder()
{
    const QByteArray env = qgetenv("VTL_BENCH_DATA");
    const QString base = env.isEmpty() ? QStringLiteral("build/bench-data") : QString::fromLocal8Bit(env);
    return QDir(base).absoluteFilePath(QStringLiteral("thumbgrid"));
}

inline QString PicturePath(const QString &folder, int n)
{
    return QStringLiteral("%1/photo%2.jpg").arg(folder).arg(n, 4, 10, QLatin1Char('0'));
}

// Smooth colour fields that differ from picture to picture, with the picture's number on them.
inline QImage MakePicture(int n)
{
    QImage image(PictureWidth, PictureHeight, QImage::Format_RGB32);
    // a and b stay within 0.2 to 1.0, which keeps each channel within 0 to 255. Picture 0 has a =
    // 0.6, so its red climbs from 0 at the left edge to 152 at the right.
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

inline QByteArray EncodeJpeg(tjhandle handle, const QImage &image, int quality)
{
    // Null lets turbojpeg allocate the buffer, which is copied before tjFree releases it.
    unsigned char *data = nullptr;
    unsigned long size = 0;
    // On a little-endian machine Format_RGB32 lies in memory as blue, green, red and an unused
    // byte, hence TJPF_BGRX.
    if (tjCompress2(handle, image.constBits(), image.width(), int(image.bytesPerLine()), image.height(),
                    TJPF_BGRX, &data, &size, TJSAMP_420, quality, TJFLAG_FASTDCT) != 0)
        return {};
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    tjFree(data);
    return bytes;
}

inline bool WritePicture(tjhandle handle, const QString &path, int n)
{
    const QImage picture = MakePicture(n);
    const QByteArray main = EncodeJpeg(handle, picture, 85);
    const QByteArray thumb = EncodeJpeg(
        handle,
        picture.scaled(ExifThumbWidth, ExifThumbHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), 80);
    if (main.isEmpty() || thumb.isEmpty())
        return false;
    // Built under a .part name and renamed last, because MakePictures takes a file with the final
    // name as finished. A .part left by an interrupted run is overwritten.
    const QString part = path + QStringLiteral(".part");
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly) || file.write(main) != main.size())
        return false;
    // Flushes the JPEG to disk before exiv2 opens it by name.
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
inline bool MakePictures(const QString &folder)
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
    // next++ hands each index to one worker only; after a failure the others finish their current
    // picture and stop.
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            // One compressor per thread, since a turbojpeg handle must not be used by two threads
            // at once.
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

// Waits until pred holds, running the event loop.
template <typename Pred> void RunUntil(Pred pred)
{
    // There is no time limit: pred has to come true through the events handled here or the work of
    // other threads.
    while (!pred())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

// Whether a cell in the grid's view (of its first count items) still waits for its thumbnail.
inline bool VisibleThumbnailsPending(const TQThumbnailGrid &grid, int count)
{
    const TThumbnailLayout &layout = grid.Layout();
    for (int row = layout.TopRow; row < layout.TopRow + layout.PartlyVisibleRows(); ++row)
        for (int col = 0; col < layout.ColCount(); ++col) {
            const int item = layout.ItemOfCell(col, row);
            // Cells whose index falls outside the items are passed over before the grid is asked
            // about them.
            if (item >= 0 && item < count && grid.ThumbnailPending(item))
                return true;
        }
    return false;
}

} // namespace vtl::bench
