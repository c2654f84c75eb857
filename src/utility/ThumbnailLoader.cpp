/*
 * Turns picture and video files into thumbnails that fit a box, by direct call or on one worker
 * thread. A still comes from a video frame, a JPEG's embedded thumbnail or a full decode, and is
 * then scaled to the box. Start hands a single request over under the mutex; Run takes it, loads
 * with the mutex released and posts the outcome to the receiver. Cancel and Shutdown reach a
 * running load through the shared abort flag, and a further Start is refused until the worker has
 * cleared Loading.
 */
#include "utility/ThumbnailLoader.h"

#include "platform/DecodeStop.h"
#include "platform/ImageIO.h"
#include "platform/ImageOrientation.h"
#include "platform/Mcl.h"
#include "platform/MclFileInfo.h"
#include "utility/FileRoutine.h"
#include "utility/ImageRoutine.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace vtl {

// The smaller of the two side ratios decides, so both sides fit: 400 x 200 in a 100 x 90 box gives
// min(0.25, 0.45) = 0.25 and thus 100 x 50. An empty picture or box gives an invalid size.
QSize ThumbnailFitSize(const QSize &picture, const QSize &box)
{
    if (picture.width() <= 0 || picture.height() <= 0 || box.width() <= 0 || box.height() <= 0)
        return {};
    const double scale =
        std::min(double(box.width()) / picture.width(), double(box.height()) / picture.height());
    // Very thin pictures would round to nothing: 1000 x 1 at scale 0.1 has a height of 0.1, which
    // the lower bound lifts to 1.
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
    // The full picture's size, not the thumbnail's, gives the shape and fit size that the embedded
    // thumbnail is measured against.
    const QSize picture = PictureFileSize(fileName);
    TImageIO reader;
    if (!picture.isValid() || !reader.LoadFromBuffer(thumbData, TIOFileType::ioJPEG) ||
        reader.Bitmap().isNull())
        return false;
    const QImage thumb = reader.Bitmap();
    const QSize fit = ThumbnailFitSize(picture, options.Box);
    const double aspect = double(picture.width()) / picture.height();
    const double thumbAspect = double(thumb.width()) / thumb.height();
    // For a 4000 x 3000 picture and a 100 x 90 box the fit is 100 x 75, so a 160 x 120 thumbnail
    // passes. A 160 x 90 one fails, its aspect of 1.78 being too far from 1.33.
    if (thumb.width() < fit.width() || thumb.height() < fit.height() || std::abs(aspect - thumbAspect) > 0.02)
        return false;
    image = options.AutoAdjustOrientation ? ApplyOrientation(thumb, ShownOrientation(orientation, picture))
                                          : thumb;
    return true;
}

} // namespace

// The output image is assigned in the last step, so a caller's image stays as it was when this
// returns false.
bool LoadThumbnailPicture(const QString &fileName, const TThumbnailLoadOptions &options, QImage &image,
                          const std::atomic<bool> *abort)
{
    const QFileInfo info(fileName);
    const qint64 limit = IsMovieFile(fileName) ? options.MaxVideoFileSize : options.MaxFileSize;
    if (!info.isFile() || (limit > 0 && info.size() > limit))
        return false;
    // A load cancelled meanwhile stops at the picture's next scan instead of decoding to the end.
    const std::atomic<bool> never{false};
    // The guard is passed to none of the calls below, so it has to stay in scope while they
    // decode. Without an abort flag it gets one that stays false.
    const TDecodeStop stop(abort ? *abort : never);
    QImage picture;
    if (IsVideoFile(fileName)) {
        if (MclGrabFrame(fileName, ThumbnailVideoSeconds, options.Box.width(), options.Box.height(), picture,
                         abort) != MCL_OK)
            return false;
    } else if (!(options.UseExifThumbnail && IsJpegName(fileName) &&
                 ExifThumbnail(fileName, options, picture))) {
        TImageIO io;
        if (!LoadImageEx(io, fileName, options.Box.width(), false, -1, options.AutoAdjustOrientation,
                         options.Box.height()))
            return false;
        picture = io.Bitmap();
    }
    // A clip's picture of a pixel is still its picture; a photo below 2 x 2 is none.
    const bool tooSmall = !IsVideoFile(fileName) && (picture.width() < 2 || picture.height() < 2);
    // Abort is tested again after decoding, because a stopped decode may have left an incomplete
    // picture.
    if ((abort && abort->load()) || picture.isNull() || tooSmall)
        return false;
    // An embedded thumbnail may be larger than the box, so it is scaled here too. The fit size
    // already carries the proportions, hence IgnoreAspectRatio.
    const QSize fit = ThumbnailFitSize(picture.size(), options.Box);
    if (fit != picture.size())
        picture = picture.scaled(fit, Qt::IgnoreAspectRatio,
                                 options.HighQuality ? Qt::SmoothTransformation : Qt::FastTransformation);
    image = picture.convertToFormat(QImage::Format_RGB32);
    return true;
}

bool LoadThumbnailAnimation(const QString &fileName, const QSize &box, TThumbnailAnimation &animation,
                            const std::atomic<bool> *abort)
{
    animation = {};
    QImageReader reader(fileName);
    if (!reader.supportsAnimation())
        return false;
    while (animation.Frames.size() < MaxThumbnailAnimationFrames && !(abort && abort->load())) {
        QImage frame;
        if (!reader.read(&frame) || frame.width() < 1 || frame.height() < 1)
            break;
        // Asked after the read, the reader gives the time to wait after the frame just read.
        const int delay = reader.nextImageDelay();
        const QSize fit = ThumbnailFitSize(frame.size(), box);
        if (fit != frame.size())
            frame = frame.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        animation.Frames << frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // A delay of 10 ms becomes 100, while 20 ms is kept. Frames and Delays grow together, so
        // an index means the same frame in both.
        animation.Delays << (delay < MinThumbnailFrameDelayMs ? 100 : delay);
    }
    if ((abort && abort->load()) || animation.Frames.size() < 2) {
        animation = {};
        return false;
    }
    return true;
}

// State shared by the loader and its worker. Mutex guards Next, Loading and Stop; Abort and
// Generation are atomic so that they can be read without it, as the decoder does during a load.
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
    // Not owned. The worker posts to it only while holding Mutex with Stop unset, so it must stay
    // alive until Shutdown has set Stop.
    QObject *Receiver = nullptr;
    mutable std::mutex Mutex;
    std::condition_variable Wake;
    std::optional<TRequest> Next; // handed to the worker, not taken yet
    bool Loading = false;         // from Start until the worker has posted its events
    bool Stop = false;
    std::atomic<bool> Abort{false};
    // Bumped by Cancel; a load of an older generation posts no event 1976.
    std::atomic<quint64> Generation{0};
    std::thread Worker;
};

TThumbnailLoader::TThumbnailLoader(QObject *receiver)
    : d(std::make_shared<TPrivate>())
{
    d->Receiver = receiver;
}

TThumbnailLoader::~TThumbnailLoader()
{
    Shutdown();
}

bool TThumbnailLoader::Start(int item, const QString &fileName, const TThumbnailLoadOptions &options,
                             const QString &diskFolder, const TThumbnailDiskCacheSettings &diskSettings)
{
    if (fileName.isEmpty())
        return false;
    std::lock_guard lock(d->Mutex);
    if (d->Stop || d->Loading)
        return false;
    d->Next = TPrivate::TRequest{item, fileName, options, diskFolder, diskSettings, d->Generation.load()};
    d->Loading = true;
    // Clearing the flag cannot revive a cancelled load, since Loading was just found false under
    // the same lock.
    d->Abort = false;
    // The thread is created by the first accepted start and reused afterwards. Its lambda holds a
    // shared pointer, which keeps the state alive after a detach.
    if (!d->Worker.joinable())
        d->Worker = std::thread([shared = d] { Run(*shared); });
    d->Wake.notify_one();
    return true;
}

// Loading stays true here, so a Start right after Cancel is still refused until the worker
// finishes.
void TThumbnailLoader::Cancel()
{
    std::lock_guard lock(d->Mutex);
    ++d->Generation;
    if (d->Loading)
        d->Abort = true;
}

void TThumbnailLoader::Shutdown()
{
    // Must come before the lock below, as Cancel takes the same non-recursive mutex.
    Cancel();
    bool loading = false;
    {
        std::lock_guard lock(d->Mutex);
        d->Stop = true;
        loading = d->Loading;
        d->Wake.notify_all();
    }
    // No worker exists if nothing was ever started, or after an earlier Shutdown; a second call,
    // such as the destructor's, ends here. Joining happens outside the lock because the worker
    // needs it to see Stop.
    if (!d->Worker.joinable())
        return;
    if (loading)
        d->Worker.detach(); // it owns what it uses and posts nothing once stopped
    else
        d->Worker.join();
}

bool TThumbnailLoader::IsShutDown() const
{
    std::lock_guard lock(d->Mutex);
    return d->Stop;
}

bool TThumbnailLoader::Running() const
{
    std::lock_guard lock(d->Mutex);
    return d->Loading;
}

quint64 TThumbnailLoader::Generation() const
{
    return d->Generation.load();
}

void TThumbnailLoader::Run(TPrivate &p)
{
    TPrivate *const d = &p;
    for (;;) {
        TPrivate::TRequest request;
        {
            std::unique_lock lock(d->Mutex);
            // The predicate also covers a request or stop set before the worker began to wait, so
            // no wake-up is lost.
            d->Wake.wait(lock, [d] { return d->Stop || d->Next.has_value(); });
            // Stop is tested first, so a request not yet taken is dropped.
            if (d->Stop) {
                d->Next.reset();
                d->Loading = false;
                return;
            }
            request = std::move(*d->Next);
            d->Next.reset();
        }
        QImage image;
        const bool ok = LoadThumbnailPicture(request.FileName, request.Options, image, &d->Abort);
        TThumbnailAnimation animation;
        // A failed animation does not fail the load; the still picture is delivered with no
        // frames.
        if (ok && request.Options.Animate)
            (void)LoadThumbnailAnimation(request.FileName, request.Options.Box, animation, &d->Abort);
        QString cacheFile;
        if (ok && !d->Abort && !request.DiskFolder.isEmpty())
            cacheFile = TThumbnailDiskCache::WriteCacheFile(request.DiskFolder, request.DiskSettings, image,
                                                            request.FileName, request.Options.Box);
        // Held over both posts, so Cancel or Shutdown cannot slip in between the test and the
        // posting.
        std::lock_guard lock(d->Mutex);
        // A load cancelled meanwhile redraws nothing and never counts as failed.
        if (!d->Abort && request.Generation == d->Generation && !d->Stop) {
            // Ownership passes to the event queue with postEvent, which deletes the event after
            // delivery.
            auto *event = new TThumbnailLoadedEvent;
            event->Item = request.Item;
            event->FileName = request.FileName;
            event->Image = image;
            event->Ok = ok;
            event->Animation = std::move(animation);
            event->CacheFile = cacheFile;
            event->Generation = request.Generation;
            QCoreApplication::postEvent(d->Receiver, event);
        }
        // Cleared before the next event is posted, so that a Start made in response to it is not
        // refused.
        d->Loading = false;
        // The next load starts from the receiver's thread; after the redraw of this one.
        if (!d->Stop)
            QCoreApplication::postEvent(d->Receiver, new QEvent(CommenceThreadedLoadEvent));
    }
}

} // namespace vtl
