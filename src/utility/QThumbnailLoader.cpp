/*
 * Turns picture files into thumbnails, trying the small picture embedded in a JPEG first and
 * otherwise decoding the file. Request queues jobs under Mutex and starts one worker thread; Run
 * takes them in order, loads each without holding the lock, writes a cache file where a folder is
 * given and posts the result to the owner's thread. Abort drops the running job, while a raised
 * Generation makes results posted before a Cancel fall away. The worker uses the private data
 * until it is joined, so Shutdown has to come before that data goes.
 */
#include "utility/QThumbnailLoader.h"

#include "platform/ImageIO.h"
#include "utility/QImageRoutine.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace vtl {

// The smaller of the two ratios is used, so neither side leaves the box: 4000 x 3000 in 100 x 90
// takes min(0.025, 0.03) and gives 100 x 75.
QSize ThumbnailFitSize(const QSize &picture, const QSize &box)
{
    if (picture.width() <= 0 || picture.height() <= 0 || box.width() <= 0 || box.height() <= 0)
        return {};
    const double scale =
        std::min(double(box.width()) / picture.width(), double(box.height()) / picture.height());
    // A very flat picture would otherwise lose a side: 10000 x 20 in 100 x 90 gives a height of
    // 0.2, which rounds to 0 and is raised to 1.
    return {std::max(1, int(std::lround(picture.width() * scale))),
            std::max(1, int(std::lround(picture.height() * scale)))};
}

namespace {

bool IsJpegName(const QString &fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    return ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") || ext == QLatin1String("jpe");
}

// The EXIF thumbnail when it covers the fit size and has the picture's shape.
bool ExifThumbnail(const QString &fileName, const TThumbnailLoadOptions &options, QImage &image)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The EXIF block sits in the first 64 KiB segment after the start marker.
    const QByteArray head = file.read(128 * 1024);
    int orientation = 1;
    const QByteArray thumbData = ReadExifThumbnail(head, orientation);
    if (thumbData.isEmpty())
        return false;
    QImageReader pictureReader(fileName);
    const QSize picture = pictureReader.size();
    QImage thumb;
    if (!picture.isValid() || !thumb.loadFromData(thumbData, "JPEG") || thumb.isNull())
        return false;
    const QSize fit = ThumbnailFitSize(picture, options.Box);
    const double aspect = double(picture.width()) / picture.height();
    const double thumbAspect = double(thumb.width()) / thumb.height();
    // The shapes may differ by 0.02 at most: a 160 x 120 thumbnail (1.333) for a 3:2 picture (1.5)
    // is refused, and the caller then decodes the file itself.
    if (thumb.width() < fit.width() || thumb.height() < fit.height() || std::abs(aspect - thumbAspect) > 0.02)
        return false;
    image = options.AutoAdjustOrientation ? ApplyOrientation(thumb, orientation) : thumb;
    return true;
}

} // namespace

bool LoadThumbnailPicture(const QString &fileName, const TThumbnailLoadOptions &options, QImage &image,
                          const std::atomic<bool> *abort)
{
    const QFileInfo info(fileName);
    if (!info.isFile() || (options.MaxFileSize > 0 && info.size() > options.MaxFileSize))
        return false;
    QImage picture;
    if (!(options.UseExifThumbnail && IsJpegName(fileName) && ExifThumbnail(fileName, options, picture))) {
        TImageIO io;
        if (!LoadImageEx(io, fileName, options.Box.width(), false, -1, options.AutoAdjustOrientation,
                         options.Box.height()))
            return false;
        picture = io.Bitmap();
    }
    // The flag is looked at once, after decoding, so a Cancel lets a running decode finish and
    // then drops its picture.
    if ((abort && abort->load()) || picture.width() < 2 || picture.height() < 2)
        return false;
    const QSize fit = ThumbnailFitSize(picture.size(), options.Box);
    if (fit != picture.size())
        picture = picture.scaled(fit, Qt::IgnoreAspectRatio,
                                 options.HighQuality ? Qt::SmoothTransformation : Qt::FastTransformation);
    image = picture.convertToFormat(QImage::Format_RGB32);
    return true;
}

struct TThumbnailLoader::TPrivate
{
    struct TRequest
    {
        int Item = -1;
        QString FileName;
        TThumbnailLoadOptions Options;
        QString DiskFolder;
        TThumbnailDiskCacheSettings DiskSettings;
        quint64 Generation = 0;
    };
    // Guards Queue, Loading and Stop; Abort and Generation are atomic because they are also read
    // without it.
    mutable std::mutex Mutex;
    std::condition_variable Wake;
    std::deque<TRequest> Queue;
    QString Loading; // file of the running load
    bool Stop = false;
    std::atomic<bool> Abort{false};
    // Bumped by Cancel; results of older generations are dropped on the owner's thread.
    std::atomic<quint64> Generation{0};
    std::thread Worker;
};

TThumbnailLoader::TThumbnailLoader(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<TPrivate>())
{}

TThumbnailLoader::~TThumbnailLoader()
{
    Shutdown();
}

bool TThumbnailLoader::Request(int item, const QString &fileName, const TThumbnailLoadOptions &options,
                               const QString &diskFolder, const TThumbnailDiskCacheSettings &diskSettings)
{
    if (fileName.isEmpty())
        return false;
    std::lock_guard lock(d->Mutex);
    if (d->Stop)
        return false;
    // A duplicate counts as accepted, but the item number and options of the first request stay in
    // force.
    if (d->Loading == fileName)
        return true;
    for (const auto &request : d->Queue)
        if (request.FileName == fileName)
            return true;
    d->Queue.push_back({item, fileName, options, diskFolder, diskSettings, d->Generation.load()});
    // The new thread's first lock waits until this method releases Mutex, and by then the request
    // is in the queue.
    if (!d->Worker.joinable())
        d->Worker = std::thread([this] { Run(); });
    d->Wake.notify_one();
    return true;
}

void TThumbnailLoader::Cancel()
{
    std::lock_guard lock(d->Mutex);
    d->Queue.clear();
    // Two marks are needed: the generation catches results already posted to the owner's thread,
    // and Abort catches the load still running.
    ++d->Generation;
    if (!d->Loading.isEmpty())
        d->Abort = true;
}

void TThumbnailLoader::Shutdown()
{
    // Cancel locks Mutex itself and std::mutex is not recursive, so it has to run before the block
    // below.
    Cancel();
    {
        std::lock_guard lock(d->Mutex);
        d->Stop = true;
        d->Wake.notify_all();
    }
    // Joined without holding Mutex: the worker needs it to wake and see Stop, so holding it here
    // would deadlock.
    if (d->Worker.joinable())
        d->Worker.join();
}

int TThumbnailLoader::QueuedCount() const
{
    std::lock_guard lock(d->Mutex);
    return static_cast<int>(d->Queue.size());
}

bool TThumbnailLoader::Busy() const
{
    std::lock_guard lock(d->Mutex);
    return !d->Queue.empty() || !d->Loading.isEmpty();
}

void TThumbnailLoader::Run()
{
    for (;;) {
        TPrivate::TRequest request;
        {
            std::unique_lock lock(d->Mutex);
            // The condition is tested before sleeping as well, so a notify sent before the worker
            // gets here is not lost.
            d->Wake.wait(lock, [this] { return d->Stop || !d->Queue.empty(); });
            if (d->Stop)
                return;
            request = d->Queue.front();
            d->Queue.pop_front();
            d->Loading = request.FileName;
            // Reset under the same lock that sets Loading, so a Cancel either finds the job still
            // queued or sets Abort after this line.
            d->Abort = false;
        }
        QImage image;
        const bool ok = LoadThumbnailPicture(request.FileName, request.Options, image, &d->Abort);
        QString cacheFile;
        if (ok && !d->Abort && !request.DiskFolder.isEmpty())
            cacheFile = TThumbnailDiskCache::WriteCacheFile(request.DiskFolder, request.DiskSettings, image,
                                                            request.FileName, request.Options.Box);
        {
            std::lock_guard lock(d->Mutex);
            // Cleared for aborted jobs too, or Busy would stay true and a new request for this
            // file would be taken as already loading.
            d->Loading.clear();
            if (d->Abort || request.Generation != d->Generation)
                continue;
        }
        // Queued to the owner's thread; dropped there when a Cancel came in between.
        const quint64 generation = request.Generation;
        QMetaObject::invokeMethod(
            this,
            [this, generation, item = request.Item, file = request.FileName, image, ok, cacheFile] {
                if (generation == d->Generation)
                    emit Loaded(item, file, image, ok, cacheFile);
            },
            Qt::QueuedConnection);
    }
}

} // namespace vtl
