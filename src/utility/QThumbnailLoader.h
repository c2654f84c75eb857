// Loading of thumbnail pictures: one file at a time at the thumbnail box size, synchronously or on the
// grid's own worker thread. The worker only reads files and writes cache files; finished pictures reach
// the owner's thread through a queued signal, where the caches and the failure list are kept.
#pragma once

#include "utility/QThumbnailCache.h"

#include <QImage>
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
    // Bytes; a larger file is not loaded (0: no limit).
    qint64 MaxFileSize = 0;
};

// The fit size of a picture in a box: inside it, small pictures enlarged.
QSize ThumbnailFitSize(const QSize &picture, const QSize &box);

// Loads a file's picture fitted into the box. False for a missing, unreadable, corrupt or too large
// file, or when abort is set meanwhile.
[[nodiscard]] bool LoadThumbnailPicture(const QString &fileName, const TThumbnailLoadOptions &options,
                                        QImage &image, const std::atomic<bool> *abort = nullptr);

class TThumbnailLoader : public QObject
{
    Q_OBJECT
public:
    explicit TThumbnailLoader(QObject *parent = nullptr);
    // Aborts the running load and joins the worker.
    ~TThumbnailLoader() override;

    // Queues a load; a file already queued or loading is not queued twice. diskFolder (with a trailing
    // "/") and diskSettings say where the worker writes the cache file; an empty folder writes none.
    // False when the loader was shut down: the caller loads synchronously.
    bool Request(int item, const QString &fileName, const TThumbnailLoadOptions &options,
                 const QString &diskFolder = {}, const TThumbnailDiskCacheSettings &diskSettings = {});
    // Drops the queue and the running load: neither reports.
    void Cancel();
    // Cancel, then ends and joins the worker.
    void Shutdown();
    int QueuedCount() const;
    bool Busy() const;

signals:
    // On the owner's thread, once per load that was not cancelled. cacheFile is the written cache
    // file's name, empty when none was written.
    void Loaded(int item, const QString &fileName, const QImage &image, bool ok, const QString &cacheFile);

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> d;
    void Run();
};

} // namespace vtl
