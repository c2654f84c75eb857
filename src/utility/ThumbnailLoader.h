// Loading of thumbnail pictures: one file at a time at the thumbnail box size, synchronously or on the
// grid's own worker thread. The worker only reads files and writes cache files; finished pictures reach
// the owner's thread as posted events, where the queue, the caches and the failure list are kept.
#pragma once

#include "utility/ThumbnailCache.h"

#include <QEvent>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <atomic>
#include <memory>

namespace vtl {

struct TThumbnailLoadOptions
{
    QSize Box{100, 90};
    bool AutoAdjustOrientation = false;
    // Take a JPEG's EXIF thumbnail when it is large enough and has the picture's shape.
    bool UseExifThumbnail = true;
    bool HighQuality = true;
    // Bytes; a larger file is not loaded (0 or less: no limit). Movie files have their own limit.
    qint64 MaxFileSize = 0;
    qint64 MaxVideoFileSize = 0;
    // An animated picture (GIF) also gives its frames, fitted into the box, for a preview that plays it.
    bool Animate = false;
};

// Where in a video file its thumbnail frame is taken (seconds from the start).
constexpr double ThumbnailVideoSeconds = 1.0;

// The fit size of a picture in a box: inside it, small pictures enlarged.
QSize ThumbnailFitSize(const QSize &picture, const QSize &box);

// Loads a file's picture fitted into the box; a video file gives a frame near its start. False for a
// missing, unreadable, corrupt or too large file, or when abort is set meanwhile.
[[nodiscard]] bool LoadThumbnailPicture(const QString &fileName, const TThumbnailLoadOptions &options,
                                        QImage &image, const std::atomic<bool> *abort = nullptr);

// The frames of an animated picture fitted into a box, each with the milliseconds it stays.
struct TThumbnailAnimation
{
    QList<QImage> Frames;
    QList<int> Delays;
};

// The most frames an animation preview keeps (at the box size), and the shortest time one stays.
constexpr int MaxThumbnailAnimationFrames = 200;
constexpr int MinThumbnailFrameDelayMs = 20;

// Reads the frames of an animated picture fitted into the box, each with its time (a time below
// MinThumbnailFrameDelayMs stands for a tenth of a second, as browsers show it). False for a picture of
// one frame, a file that is no animation, or when abort is set meanwhile; the frames read before a damaged
// one are kept.
[[nodiscard]] bool LoadThumbnailAnimation(const QString &fileName, const QSize &box,
                                          TThumbnailAnimation &animation,
                                          const std::atomic<bool> *abort = nullptr);

// The grid's private events keep the numbers of its window messages.
constexpr QEvent::Type CommenceThreadedLoadEvent = static_cast<QEvent::Type>(QEvent::User + 1975);
constexpr QEvent::Type RedrawCellEvent = static_cast<QEvent::Type>(QEvent::User + 1976);
constexpr QEvent::Type CancelUnstartedLoadEvent = static_cast<QEvent::Type>(QEvent::User + 1977);

// The end of one threaded load (event 1976): the picture, or Ok false when the file gave none.
class TThumbnailLoadedEvent : public QEvent
{
public:
    TThumbnailLoadedEvent()
        : QEvent(RedrawCellEvent)
    {}
    int Item = -1;
    QString FileName;
    QImage Image;
    bool Ok = false;
    // An animated picture's frames when the load asked for them (two or more), else none.
    TThumbnailAnimation Animation;
    // The cache file the worker wrote (name inside the cache folder), empty when none.
    QString CacheFile;
    // The loader's generation when the load started; an older one was cancelled meanwhile.
    quint64 Generation = 0;
};

// One worker thread that loads one file at a time. It only reads the file and writes its cache file;
// at the end of each load it posts event 1976 (unless the load was cancelled) and then event 1975 to
// the receiver, whose thread keeps the queue, the caches and the failure list.
class TThumbnailLoader
{
public:
    explicit TThumbnailLoader(QObject *receiver);
    // Shutdown.
    ~TThumbnailLoader();
    TThumbnailLoader(const TThumbnailLoader &) = delete;
    TThumbnailLoader &operator=(const TThumbnailLoader &) = delete;

    // Starts loading one file. diskFolder (with a trailing "/") and diskSettings say where the worker
    // writes the cache file; an empty folder writes none. False while a load runs and after shutdown.
    [[nodiscard]] bool Start(int item, const QString &fileName, const TThumbnailLoadOptions &options,
                             const QString &diskFolder = {},
                             const TThumbnailDiskCacheSettings &diskSettings = {});
    // Aborts the running load: it posts no event 1976 (event 1975 still follows).
    void Cancel();
    // Cancel, then ends the worker; later starts are refused. An idle worker is joined; one in a load
    // (which may sit in a read of a file on a stalled mount) is left to end by itself, posting nothing
    // more, so that no close waits for the disk.
    void Shutdown();
    bool IsShutDown() const;
    // A load thread is running (the count of running load threads, 0 or 1).
    bool Running() const;
    quint64 Generation() const;

private:
    struct TPrivate;
    // Shared with the worker, which may outlive the loader.
    std::shared_ptr<TPrivate> d;
    static void Run(TPrivate &d);
};

} // namespace vtl
