// The thumbnail grid's caches: finished cell pictures in memory, and thumbnails on disk with an index
// that the programs' grids share.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace vtl {

// Key of a finished cell picture.
struct TThumbnailCellKey
{
    QString FileName;
    bool Selected = false;
    bool Greyed = false;
    QSize CellSize;
    int ItemIndex = -1;
    // Looks beyond the original key, so a cached cell never shows an old state.
    bool Active = false;
    bool Checked = false;
    // The texts drawn in the cell: a cell whose label changed is drawn again.
    QString Texts{};

    bool operator==(const TThumbnailCellKey &) const = default;
};

// A fixed number of slots filled in turn; 0 slots switch the cache off.
class TThumbnailCellCache
{
public:
    explicit TThumbnailCellCache(int maxCount = 140);

    void SetMaxCount(int maxCount);
    int MaxCount() const { return static_cast<int>(FSlots.size()); }
    [[nodiscard]] bool Get(const TThumbnailCellKey &key, QImage &image) const;
    void Put(const TThumbnailCellKey &key, const QImage &image);
    // Forgets every cell of one item.
    void ForgetItem(int itemIndex);
    void ForgetFile(const QString &fileName);
    void Clear();

private:
    struct TSlot
    {
        bool Used = false;
        TThumbnailCellKey Key;
        QImage Image;
    };
    std::vector<TSlot> FSlots;
    size_t FNext = 0;
};

struct TThumbnailDiskCacheSettings
{
    // 0 switches the cache off, 9999 means no limit.
    int MaxCount = 500;
    bool JPEGThumbnails = true;
    bool NoThumbnailExt = true;
    int JPEGQuality = 90;
    // Thumbnails turned upright by their picture's orientation tag. They are kept under names of their
    // own: a grid that turns pictures never takes the unturned thumbnail of a grid that does not.
    bool Upright = false;
    // Writes a JPEG cache file at a quality; the windows give the image component's JPEG writer. Without
    // one Qt's writer does it.
    std::function<bool(const QImage &image, const QString &file, int quality)> JPEGWriter;
};

constexpr int DiskCacheNoLimit = 9999;

// Thumbnails as small picture files in a cache folder, with the index "~cche.idx" listing the source
// files least recently used first. Each index line names the cache file it stands for, so eviction
// deletes exactly that file. The index file is merged with what other processes wrote, under a lock.
class TThumbnailDiskCache
{
public:
    TThumbnailDiskCache();
    ~TThumbnailDiskCache();
    TThumbnailDiskCache(const TThumbnailDiskCache &) = delete;
    TThumbnailDiskCache &operator=(const TThumbnailDiskCache &) = delete;

    TThumbnailDiskCacheSettings Settings;

    // The programs' cache folder: "Thumbnails" under $XDG_CACHE_HOME/vantelo.
    static QString DefaultDirectory();
    // Makes the folder (mode 0700) when missing and reads its index; a folder that cannot be made
    // switches the cache off. An empty name switches it off too.
    void SetDirectory(const QString &folder);
    QString Directory() const;
    bool Enabled() const;

    // The cache file name (without folder) of a source for a thumbnail box.
    QString CacheFileName(const QString &source, const QSize &box) const;
    static QString CacheFileName(const TThumbnailDiskCacheSettings &settings, const QString &source,
                                 const QSize &box);
    // Writes a thumbnail's cache file into folder (trailing "/"); the file's name, empty on failure.
    // Touches no index: safe on a worker thread.
    static QString WriteCacheFile(const QString &folder, const TThumbnailDiskCacheSettings &settings,
                                  const QImage &image, const QString &source, const QSize &box);
    // Lists a written cache file as the source's most recently used entry (then trims and counts the
    // save like Save).
    void AddEntry(const QString &source, const QString &cacheFile);
    // Reads a source's thumbnail; a hit becomes the most recently used entry.
    [[nodiscard]] bool Load(const QString &source, QImage &image);
    // Writes a thumbnail and makes it the most recently used entry; evicts the least recently used
    // entry beyond the limit; writes the index every 31 saves.
    bool Save(const QImage &image, const QString &source, const QSize &box);
    void Remove(const QString &source);
    void Clear();
    // Clear, then every cache file of the folder and its index, also those other grids wrote.
    void Purge();
    // Writes the index (merged with the file on disk), or deletes it when empty.
    bool WriteIndex();

    QStringList Sources() const;
    int Count() const;

    // Deletes a folder's cache files and index without a cache object.
    static void DeleteCacheFiles(const QString &folder);

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> d;
};

} // namespace vtl
