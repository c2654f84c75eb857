/*
 * Keeps thumbnails at two independent levels: a ring of finished cell pictures in memory, and
 * picture files in a folder described by a text index. On disk, a save writes the picture file
 * first and lists it afterwards, while a load goes through the list to find the file. The list's
 * order is the record of use, oldest at the front, and trimming relies on it. WriteIndex joins the
 * list in memory with the one on disk under a lock file, and it runs after a number of saves, on a
 * change of folder and on destruction.
 */
#include "utility/ThumbnailCache.h"

#include "utility/FileRoutine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLockFile>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vtl {

// ---- TThumbnailCellCache ----

TThumbnailCellCache::TThumbnailCellCache(int maxCount)
{
    SetMaxCount(maxCount);
}

void TThumbnailCellCache::SetMaxCount(int maxCount)
{
    // Assigning new slots throws away every cached picture, even when the count stays the same. A
    // negative count is taken as 0.
    FSlots.assign(static_cast<size_t>(std::max(maxCount, 0)), TSlot{});
    FNext = 0;
}

bool TThumbnailCellCache::Get(const TThumbnailCellKey &key, QImage &image) const
{
    for (const TSlot &slot : FSlots) {
        // An unused slot holds a default key, so Used is tested first; a default key passed in
        // must not hit an empty slot. On a miss the caller's image is left untouched.
        if (slot.Used && slot.Key == key) {
            image = slot.Image;
            return true;
        }
    }
    return false;
}

void TThumbnailCellCache::Put(const TThumbnailCellKey &key, const QImage &image)
{
    // With no slots the modulo below would divide by zero.
    if (FSlots.empty())
        return;
    // A known key is refreshed in its own slot, so no two used slots share a key and the ring
    // position does not move.
    for (TSlot &slot : FSlots) {
        if (slot.Used && slot.Key == key) {
            slot.Image = image;
            return;
        }
    }
    FSlots[FNext] = TSlot{true, key, image};
    // Replacement follows the order of filling, not of reading: with 3 slots the fourth new key
    // overwrites slot 0, even if that picture was just fetched.
    FNext = (FNext + 1) % FSlots.size();
}

void TThumbnailCellCache::ForgetItem(int itemIndex)
{
    // The freed slots are not filled first; they wait until FNext comes round to them.
    for (TSlot &slot : FSlots)
        if (slot.Used && slot.Key.ItemIndex == itemIndex)
            slot = TSlot{};
}

void TThumbnailCellCache::ForgetFile(const QString &fileName)
{
    for (TSlot &slot : FSlots)
        if (slot.Used && slot.Key.FileName == fileName)
            slot = TSlot{};
}

void TThumbnailCellCache::Clear()
{
    for (TSlot &slot : FSlots)
        slot = TSlot{};
    FNext = 0;
}

// ---- TThumbnailDiskCache ----

namespace {

const QString IndexFileName = QStringLiteral("~cche.idx");
// Every cache file's name begins with the first; a thumbnail turned upright has the second.
const QString CachePrefix = QStringLiteral("~x");
// CacheFileName puts a digit right after the prefix, so an unturned thumbnail's name can never
// start with this one. It still starts with CachePrefix, which lets one test and one file mask
// cover both kinds.
const QString UprightPrefix = QStringLiteral("~xu");
const QString LockFileName = QStringLiteral("~cche.idx.lock");
constexpr int SavesBetweenIndexWrites = 30;
constexpr int LockTimeoutMs = 5000;

bool UsableSource(const QString &source)
{
    // The index holds one entry per line without escaping, so a line break in a source name would
    // be read back as two lines. Such sources are simply not cached.
    return !source.isEmpty() && !source.contains(QLatin1Char('\n')) && !source.contains(QLatin1Char('\r')) &&
           !source.contains(QLatin1Char('\t'));
}

// Makes the folder for the user alone.
bool MakePrivateFolder(const QString &folder)
{
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder))
        return false;
    // The mode is also set on a folder that already existed; if that fails, the folder is refused.
    return QFile::setPermissions(folder,
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) &&
           QFileInfo(folder).isDir() && QFileInfo(folder).isWritable();
}

} // namespace

struct TThumbnailDiskCache::TPrivate
{
    struct TCacheEntry
    {
        QString Source;
        QString CacheFile; // name inside the cache folder
    };

    // Index lines: cache file name, a tab, the source file name; CR LF line ends.
    static std::vector<TCacheEntry> ReadIndexFile(const QString &path)
    {
        // A missing or unreadable index gives an empty list, the same as an index without entries.
        std::vector<TCacheEntry> entries;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return entries;
        const QByteArray data = file.readAll();
        for (QByteArray line : data.split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            const int tab = line.indexOf('\t');
            // Skips lines without a tab (-1) and lines with an empty cache name (0), including the
            // empty piece after the last line end.
            if (tab <= 0)
                continue;
            const QString cacheFile = QString::fromUtf8(line.left(tab));
            // Only names the cache makes; anything else could point outside the folder.
            if (!cacheFile.startsWith(CachePrefix) || cacheFile.contains(QLatin1Char('/')))
                continue;
            entries.push_back({QString::fromUtf8(line.mid(tab + 1)), cacheFile});
        }
        return entries;
    }

    QString Folder; // with a trailing "/", empty when off
    // Ordered by use: the front is evicted first, and Load and AddEntry put their entry at the
    // back.
    std::vector<TCacheEntry> Index;
    // Cache files this cache dropped since the index was last written, so a merge does not bring
    // them back.
    QSet<QString> Dropped;
    int SaveCount = 0;

    int Find(const QString &source) const
    {
        for (size_t i = 0; i < Index.size(); ++i)
            if (Index[i].Source == source)
                return static_cast<int>(i);
        return -1;
    }

    void DropAt(size_t i)
    {
        QFile::remove(Folder + Index[i].CacheFile);
        Dropped.insert(Index[i].CacheFile);
        Index.erase(Index.begin() + static_cast<std::ptrdiff_t>(i));
    }

    // Drops the least recently used entries until at most maxCount are left, in one pass.
    void TrimTo(int maxCount)
    {
        // A limit of 0 or less removes nothing here. With 503 entries and a limit of 500, the
        // first 3 go.
        if (maxCount <= 0 || maxCount == DiskCacheNoLimit || static_cast<int>(Index.size()) <= maxCount)
            return;
        const auto excess = static_cast<std::ptrdiff_t>(Index.size()) - maxCount;
        for (auto it = Index.begin(); it != Index.begin() + excess; ++it) {
            QFile::remove(Folder + it->CacheFile);
            Dropped.insert(it->CacheFile);
        }
        Index.erase(Index.begin(), Index.begin() + excess);
    }
};

TThumbnailDiskCache::TThumbnailDiskCache()
    : d(std::make_unique<TPrivate>())
{}

TThumbnailDiskCache::~TThumbnailDiskCache()
{
    // Load changes the order without counting towards the periodic write, so the latest order is
    // saved here.
    WriteIndex();
}

QString TThumbnailDiskCache::DefaultDirectory()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        return {};
    return base + QStringLiteral("/vantelo/Thumbnails/");
}

void TThumbnailDiskCache::SetDirectory(const QString &folder)
{
    QString value = folder.trimmed();
    if (!value.isEmpty() && !MakePrivateFolder(value))
        value.clear();
    // An absolute, cleaned path makes different spellings of one folder compare equal below, so
    // the index is not written and read again for nothing.
    if (!value.isEmpty())
        value = IncludeTrailingSlash(QDir::cleanPath(QDir(value).absolutePath()));
    if (value == d->Folder)
        return;
    // Must run while Folder still names the old folder, because Index and Dropped describe that
    // one.
    WriteIndex();
    d->Folder = value;
    d->Dropped.clear();
    d->SaveCount = 0;
    if (!value.isEmpty() && QFileInfo::exists(value + IndexFileName))
        d->Index = TPrivate::ReadIndexFile(value + IndexFileName);
    else
        d->Index.clear();
}

QString TThumbnailDiskCache::Directory() const
{
    return d->Folder;
}

bool TThumbnailDiskCache::Enabled() const
{
    return !d->Folder.isEmpty() && Settings.MaxCount != 0;
}

QString TThumbnailDiskCache::CacheFileName(const QString &source, const QSize &box) const
{
    return CacheFileName(Settings, source, box);
}

QString TThumbnailDiskCache::CacheFileName(const TThumbnailDiskCacheSettings &settings, const QString &source,
                                           const QSize &box)
{
    QString ending;
    if (settings.JPEGThumbnails)
        ending = settings.NoThumbnailExt ? QStringLiteral("e") : QStringLiteral(".jpg");
    else
        ending = settings.NoThumbnailExt ? QStringLiteral("b") : QStringLiteral(".bmp");
    // The number is the difference of the box's sides, without a sign: a box of 160 by 120 gives
    // "~x40", then the key, then the ending. The source's date goes into the key.
    return (settings.Upright ? UprightPrefix : CachePrefix) +
           QString::number(std::abs(box.width() - box.height())) +
           MakeFileCacheKey(source, GetFileDate(source)) + ending;
}

QString TThumbnailDiskCache::WriteCacheFile(const QString &folder,
                                            const TThumbnailDiskCacheSettings &settings, const QImage &image,
                                            const QString &source, const QSize &box)
{
    if (folder.isEmpty() || settings.MaxCount == 0 || image.isNull() || !UsableSource(source))
        return {};
    const QString cacheFile = CacheFileName(settings, source, box);
    // Written beside its place and renamed over it, so a reader never sees half a file. Not synced to
    // disk: a cache file lost in a crash is only a miss.
    QTemporaryFile file(folder + QStringLiteral("~xpart-XXXXXX"));
    if (!file.open())
        return {};
    if (settings.JPEGThumbnails && settings.JPEGWriter) {
        // The writer opens the file by name, so our handle is closed first. The file stays on disk
        // until the QTemporaryFile object is destroyed.
        file.close();
        if (!settings.JPEGWriter(image, file.fileName(), settings.JPEGQuality))
            return {};
    } else {
        QImageWriter writer(&file,
                            settings.JPEGThumbnails ? QByteArrayLiteral("jpeg") : QByteArrayLiteral("bmp"));
        if (settings.JPEGThumbnails)
            writer.setQuality(settings.JPEGQuality);
        // RGB32 has no alpha channel, so any transparency is lost. The flush brings out write
        // errors before the file takes its final name.
        if (!writer.write(image.convertToFormat(QImage::Format_RGB32)) || !file.flush())
            return {};
        file.close();
    }
    // rename() replaces a file saved before (QTemporaryFile::rename would not).
    if (::rename(QFile::encodeName(file.fileName()).constData(),
                 QFile::encodeName(folder + cacheFile).constData()) != 0)
        return {};
    // Each early return above leaves auto-remove on, so an unfinished file is deleted. From here
    // on the file belongs to the cache under its new name.
    file.setAutoRemove(false);
    return cacheFile;
}

bool TThumbnailDiskCache::Load(const QString &source, QImage &image)
{
    if (!Enabled())
        return false;
    const int i = d->Find(source);
    // A thumbnail stored under the other Upright setting counts as a miss, but its entry stays.
    if (i < 0 || d->Index[static_cast<size_t>(i)].CacheFile.startsWith(UprightPrefix) != Settings.Upright)
        return false;
    QImageReader reader(d->Folder + d->Index[static_cast<size_t>(i)].CacheFile,
                        Settings.JPEGThumbnails ? QByteArrayLiteral("jpeg") : QByteArrayLiteral("bmp"));
    // The format given above is only a hint: the folder may hold files saved while JPEGThumbnails
    // had its other value.
    reader.setDecideFormatFromContent(true);
    // A cache file is a thumbnail; anything huge is not ours, nor any other format (an SVG would open
    // the files it names).
    reader.setAllocationLimit(64);
    if (reader.format() != "jpeg" && reader.format() != "bmp")
        return false;
    QImage loaded;
    if (!reader.read(&loaded) || loaded.isNull())
        return false;
    image = loaded;
    // Copied before the erase, which would invalidate a reference into the vector.
    TPrivate::TCacheEntry entry = d->Index[static_cast<size_t>(i)];
    d->Index.erase(d->Index.begin() + i);
    d->Index.push_back(entry);
    return true;
}

bool TThumbnailDiskCache::Save(const QImage &image, const QString &source, const QSize &box)
{
    if (!Enabled())
        return false;
    const QString cacheFile = WriteCacheFile(d->Folder, Settings, image, source, box);
    if (cacheFile.isEmpty())
        return false;
    AddEntry(source, cacheFile);
    return true;
}

void TThumbnailDiskCache::AddEntry(const QString &source, const QString &cacheFile)
{
    if (!Enabled() || cacheFile.isEmpty() || !UsableSource(source))
        return;
    const int old = d->Find(source);
    if (old >= 0) {
        // A file made for another box or an older date is dropped with its line.
        if (d->Index[static_cast<size_t>(old)].CacheFile != cacheFile)
            QFile::remove(d->Folder + d->Index[static_cast<size_t>(old)].CacheFile);
        d->Index.erase(d->Index.begin() + old);
    }
    d->Dropped.remove(cacheFile);
    d->Index.push_back({source, cacheFile});
    d->TrimTo(Settings.MaxCount);
    // Counted before the comparison, so the 31st save writes. WriteIndex resets the count even
    // when it fails, and the next try comes after another 31.
    if (++d->SaveCount > SavesBetweenIndexWrites)
        WriteIndex();
}

void TThumbnailDiskCache::Remove(const QString &source)
{
    const int i = d->Find(source);
    if (i >= 0)
        d->DropAt(static_cast<size_t>(i));
}

void TThumbnailDiskCache::Clear()
{
    // Going from the back, each erase shifts nothing. DropAt records the names, so the WriteIndex
    // below does not read these entries back; entries other grids wrote are merged in and stay.
    while (!d->Index.empty())
        d->DropAt(d->Index.size() - 1);
    WriteIndex();
}

void TThumbnailDiskCache::Purge()
{
    Clear();
    DeleteCacheFiles(d->Folder);
}

bool TThumbnailDiskCache::WriteIndex()
{
    d->SaveCount = 0;
    if (d->Folder.isEmpty())
        return false;
    // Held until the function returns, so reading, merging and replacing the index form one step
    // for all processes that use the lock. If it cannot be had in time, Index and Dropped stay as
    // they are for a later try.
    QLockFile lock(d->Folder + LockFileName);
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(LockTimeoutMs))
        return false;

    // What other grids wrote since we read the index stays, older than our own entries.
    std::vector<TPrivate::TCacheEntry> merged;
    QSet<QString> ours;
    for (const TPrivate::TCacheEntry &entry : d->Index)
        ours.insert(entry.Source);
    for (const TPrivate::TCacheEntry &entry : TPrivate::ReadIndexFile(d->Folder + IndexFileName)) {
        // The test for the file leaves out lines whose thumbnail another process has evicted.
        if (!ours.contains(entry.Source) && !d->Dropped.contains(entry.CacheFile) &&
            QFileInfo::exists(d->Folder + entry.CacheFile)) {
            ours.insert(entry.Source);
            merged.push_back(entry);
        }
    }
    // Others' entries go in front and are therefore trimmed first: 100 of theirs and 450 of ours
    // with a limit of 500 lose 50 of theirs.
    merged.insert(merged.end(), d->Index.begin(), d->Index.end());
    d->Index = std::move(merged);
    d->TrimTo(Settings.MaxCount);
    d->Dropped.clear();

    const QString path = d->Folder + IndexFileName;
    if (d->Index.empty())
        return QFile::remove(path) || !QFileInfo::exists(path);
    QByteArray data;
    for (const TPrivate::TCacheEntry &entry : d->Index)
        data += entry.CacheFile.toUtf8() + '\t' + entry.Source.toUtf8() + "\r\n";
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The result needs no check: QSaveFile remembers a write error, and commit() then fails and
    // leaves the old index in place.
    file.write(data);
    return file.commit();
}

QStringList TThumbnailDiskCache::Sources() const
{
    QStringList list;
    for (const TPrivate::TCacheEntry &entry : d->Index)
        list << entry.Source;
    return list;
}

int TThumbnailDiskCache::Count() const
{
    return static_cast<int>(d->Index.size());
}

void TThumbnailDiskCache::DeleteCacheFiles(const QString &folder)
{
    if (folder.isEmpty())
        return;
    // The mask does not match the index, whose name starts with "~c", so that is removed by name.
    // The lock file stays.
    DeleteFilesByMask(folder, QStringLiteral("~x*"));
    QFile::remove(IncludeTrailingSlash(folder) + IndexFileName);
}

} // namespace vtl
