/*
 * Exercises the disk cache, which keeps small pictures as ~x files beside an index named
 * ~cche.idx, and the in-memory cache of drawn cells. Each disk test has its own temporary folder
 * and calls SetDirectory before the first Save. Save writes a picture and adds an entry, Load
 * makes that entry the most recent, and the index reaches disk after a run of saves or in the
 * destructor. Tests that reopen a folder therefore let the first cache go out of scope. Most
 * source names point to no real file, which the cache must accept.
 */
#include "utility/ThumbnailCache.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

using namespace vtl;

namespace {

// The box goes into the cache file name along with the source, so Save and CacheFileName must get
// the same one to mean the same file.
const QSize Box(100, 90);

QImage SmallPicture(int n)
{
    QImage image(8, 6, QImage::Format_RGB32);
    // The remainders keep the colour parts within 0 to 255: n = 300 gives red 44 and green 2100 %
    // 256 = 52.
    image.fill(QColor(n % 256, (n * 7) % 256, 40));
    return image;
}

QString Source(int n)
{
    return QStringLiteral("/photos/Picture %1.jpg").arg(n);
}

int CacheFileCount(const QString &folder)
{
    // The pattern matches the pictures but not ~cche.idx, so the index is left out of the count.
    return static_cast<int>(QDir(folder).entryList({QStringLiteral("~x*")}, QDir::Files).size());
}

} // namespace

TEST(ThumbnailDiskCache, EvictsLeastRecentlyUsedWithItsFile)
{
    QTemporaryDir dir;
    TThumbnailDiskCache cache;
    cache.SetDirectory(dir.path());
    ASSERT_TRUE(cache.Enabled());
    // MaxCount is left at its default, and 500 saves fill the cache exactly without evicting
    // anything.
    for (int i = 0; i < 500; ++i)
        ASSERT_TRUE(cache.Save(SmallPicture(i), Source(i), Box));
    EXPECT_EQ(cache.Count(), 500);
    // A hit makes entry 0 the most recently used, so the 501st save evicts entry 1.
    QImage image;
    ASSERT_TRUE(cache.Load(Source(0), image));
    EXPECT_EQ(image.size(), QSize(8, 6));
    // The name is taken before the eviction so that the file can be seen to exist first and to be
    // gone afterwards.
    const QString evictedFile = dir.path() + QLatin1Char('/') + cache.CacheFileName(Source(1), Box);
    ASSERT_TRUE(QFileInfo::exists(evictedFile));
    ASSERT_TRUE(cache.Save(SmallPicture(500), Source(500), Box));
    EXPECT_EQ(cache.Count(), 500);
    EXPECT_FALSE(cache.Sources().contains(Source(1)));
    EXPECT_TRUE(cache.Sources().contains(Source(0)));
    EXPECT_FALSE(QFileInfo::exists(evictedFile));
    EXPECT_EQ(CacheFileCount(dir.path()), 500);
}

TEST(ThumbnailDiskCache, NoLimitEvictsNothing)
{
    QTemporaryDir dir;
    TThumbnailDiskCache cache;
    cache.Settings.MaxCount = DiskCacheNoLimit;
    cache.SetDirectory(dir.path());
    // 520 is above the default limit of 500, so leftover default behaviour would show as missing
    // entries.
    for (int i = 0; i < 520; ++i)
        ASSERT_TRUE(cache.Save(SmallPicture(i), Source(i), Box));
    EXPECT_EQ(cache.Count(), 520);
    EXPECT_EQ(CacheFileCount(dir.path()), 520);
}

TEST(ThumbnailDiskCache, IndexWrittenAfter31SavesAndAtDestruction)
{
    QTemporaryDir dir;
    const QString index = dir.path() + QStringLiteral("/~cche.idx");
    {
        TThumbnailDiskCache cache;
        cache.SetDirectory(dir.path());
        // Thirty saves stay in memory and the 31st writes the index. The 32nd is on disk only
        // because the destructor writes again, so the 32 entries read below prove both ways.
        for (int i = 0; i < 30; ++i)
            ASSERT_TRUE(cache.Save(SmallPicture(i), Source(i), Box));
        EXPECT_FALSE(QFileInfo::exists(index));
        ASSERT_TRUE(cache.Save(SmallPicture(30), Source(30), Box));
        EXPECT_TRUE(QFileInfo::exists(index));
        ASSERT_TRUE(cache.Save(SmallPicture(31), Source(31), Box));
    }
    TThumbnailDiskCache reread;
    reread.SetDirectory(dir.path());
    ASSERT_EQ(reread.Count(), 32);
    // The index keeps the order of use, oldest first, so eviction can go on correctly after a
    // restart.
    EXPECT_EQ(reread.Sources().first(), Source(0));
    EXPECT_EQ(reread.Sources().last(), Source(31));
    QImage image;
    EXPECT_TRUE(reread.Load(Source(31), image));

    // Clearing deletes every cache file and the index.
    reread.Clear();
    EXPECT_EQ(CacheFileCount(dir.path()), 0);
    EXPECT_FALSE(QFileInfo::exists(index));
}

TEST(ThumbnailDiskCache, TwoWritersAtOnceLoseNoEntry)
{
    QTemporaryDir dir;
    // Each thread has its own cache object, so the two share nothing but the folder. With 45 saves
    // each writes the index at its 31st save and again on destruction. Each write must keep the
    // lines the other has put there; plain overwriting would lose some of the 90. The number
    // ranges do not overlap, so no entry replaces another.
    auto writer = [&](int first) {
        TThumbnailDiskCache cache;
        cache.Settings.MaxCount = DiskCacheNoLimit;
        cache.SetDirectory(dir.path());
        for (int i = first; i < first + 45; ++i)
            ASSERT_TRUE(cache.Save(SmallPicture(i), Source(i), Box));
    };
    std::thread a(writer, 0);
    std::thread b(writer, 1000);
    a.join();
    b.join();
    TThumbnailDiskCache cache;
    cache.SetDirectory(dir.path());
    EXPECT_EQ(cache.Count(), 90);
    QImage image;
    EXPECT_TRUE(cache.Load(Source(3), image));
    EXPECT_TRUE(cache.Load(Source(1044), image));
}

TEST(ThumbnailDiskCache, NamesCompareExactlyAndBadFilesMiss)
{
    QTemporaryDir dir;
    TThumbnailDiskCache cache;
    cache.SetDirectory(dir.path());
    ASSERT_TRUE(cache.Save(SmallPicture(1), QStringLiteral("/a/Photo.jpg"), Box));
    // Names that differ in case are different files, so they need separate entries, and the
    // all-lower-case spelling matches neither.
    ASSERT_TRUE(cache.Save(SmallPicture(2), QStringLiteral("/a/PHOTO.jpg"), Box));
    EXPECT_EQ(cache.Count(), 2);
    QImage image;
    EXPECT_FALSE(cache.Load(QStringLiteral("/a/photo.jpg"), image));

    // A corrupt or missing cache file is a miss, never an error.
    QFile corrupt(dir.path() + QLatin1Char('/') + cache.CacheFileName(QStringLiteral("/a/Photo.jpg"), Box));
    // WriteOnly empties the existing picture, so the file is still there but holds nothing that
    // can be decoded.
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write("not a picture");
    corrupt.close();
    EXPECT_FALSE(cache.Load(QStringLiteral("/a/Photo.jpg"), image));
    QFile::remove(dir.path() + QLatin1Char('/') + cache.CacheFileName(QStringLiteral("/a/PHOTO.jpg"), Box));
    EXPECT_FALSE(cache.Load(QStringLiteral("/a/PHOTO.jpg"), image));

    // A name that would break the index is not cached.
    EXPECT_FALSE(cache.Save(SmallPicture(3), QStringLiteral("/a/two\nlines.jpg"), Box));
}

TEST(ThumbnailDiskCache, EvictionDeletesTheRecordedFileAfterTheSourceChanged)
{
    QTemporaryDir dir;
    const QString source = dir.path() + QStringLiteral("/source.jpg");
    ASSERT_TRUE(SmallPicture(1).save(source, "JPEG"));
    TThumbnailDiskCache cache;
    // With room for one entry, the next save of another source must evict this one.
    cache.Settings.MaxCount = 1;
    cache.SetDirectory(dir.path() + QStringLiteral("/cache"));
    ASSERT_TRUE(cache.Save(SmallPicture(1), source, Box));
    // The source's date is part of the name, so it is worked out while the old date still holds.
    // Directory() ends with a slash, which is why none is added.
    const QString oldFile = cache.Directory() + cache.CacheFileName(source, Box);
    ASSERT_TRUE(QFileInfo::exists(oldFile));
    // The source gets a new date: its cache file name changes, the old file must still go.
    QFile touched(source);
    // ReadWrite leaves the content alone, so only the date changes.
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        touched.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
    touched.close();
    // Guards the test itself: if the name had not changed, deleting by a freshly computed name
    // would pass as well. Eviction has to use the name recorded at saving.
    ASSERT_NE(cache.CacheFileName(source, Box), QFileInfo(oldFile).fileName());
    ASSERT_TRUE(cache.Save(SmallPicture(2), QStringLiteral("/other.jpg"), Box));
    EXPECT_FALSE(QFileInfo::exists(oldFile));
    EXPECT_EQ(CacheFileCount(cache.Directory()), 1);
}

TEST(ThumbnailDiskCache, PrivateFolderOrOff)
{
    QTemporaryDir dir;
    TThumbnailDiskCache cache;
    const QString folder = dir.path() + QStringLiteral("/deep/cache");
    cache.SetDirectory(folder);
    ASSERT_TRUE(cache.Enabled());
    // SetDirectory makes the missing parent folder too, and the cache folder must not be readable
    // by group or others.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    // Under a file no folder can be made: the cache is off.
    QFile blocker(dir.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The cache was enabled before, so a failed change of folder must switch it off instead of
    // going on with the old one.
    cache.SetDirectory(dir.path() + QStringLiteral("/file/cache"));
    EXPECT_FALSE(cache.Enabled());
    EXPECT_TRUE(cache.Directory().isEmpty());
    EXPECT_FALSE(cache.Save(SmallPicture(1), Source(1), Box));

    EXPECT_TRUE(TThumbnailDiskCache::DefaultDirectory().endsWith(QStringLiteral("/vantelo/Thumbnails/")));
}

TEST(ThumbnailDiskCache, EmptyIndexDeletesItsFile)
{
    QTemporaryDir dir;
    const QString index = dir.path() + QStringLiteral("/~cche.idx");
    {
        TThumbnailDiskCache cache;
        cache.SetDirectory(dir.path());
        ASSERT_TRUE(cache.Save(SmallPicture(1), Source(1), Box));
    }
    // A single save is far from the 31 that force a write, so this index comes from the
    // destructor.
    ASSERT_TRUE(QFileInfo::exists(index));
    {
        TThumbnailDiskCache cache;
        cache.SetDirectory(dir.path());
        // Removes the picture file and the entry. With no entries left, the destructor must delete
        // the index, or the old one would bring the removed entry back.
        cache.Remove(Source(1));
    }
    EXPECT_FALSE(QFileInfo::exists(index));
    EXPECT_EQ(CacheFileCount(dir.path()), 0);
    // The folder is already empty; the call must cope with finding nothing to delete.
    TThumbnailDiskCache::DeleteCacheFiles(dir.path());
}

TEST(ThumbnailCellCache, SlotsFilledInTurn)
{
    TThumbnailCellCache cache(2);
    const TThumbnailCellKey a{QStringLiteral("/a.jpg"), false, false, QSize(10, 10), 0};
    TThumbnailCellKey b = a;
    // The same item drawn as selected is a different cell: all fields of the key must match for a
    // hit.
    b.Selected = true;
    TThumbnailCellKey c = a;
    c.ItemIndex = 1;
    cache.Put(a, SmallPicture(1));
    cache.Put(b, SmallPicture(2));
    QImage image;
    EXPECT_TRUE(cache.Get(a, image));
    EXPECT_TRUE(cache.Get(b, image));
    cache.Put(c, SmallPicture(3)); // takes a's slot
    EXPECT_FALSE(cache.Get(a, image));
    EXPECT_TRUE(cache.Get(c, image));
    // Forgets by item index, whatever the other key fields say; c is the cell with index 1.
    cache.ForgetItem(1);
    EXPECT_FALSE(cache.Get(c, image));
    TThumbnailCellKey upper = b;
    upper.FileName = QStringLiteral("/A.jpg");
    EXPECT_FALSE(cache.Get(upper, image));
    // A cell whose label changed is drawn again.
    TThumbnailCellKey relabelled = b;
    relabelled.Texts = QStringLiteral("Frame 2\n12 Sec.");
    EXPECT_FALSE(cache.Get(relabelled, image));

    TThumbnailCellCache off(0);
    // With no slots there is nowhere to store, so Put must do nothing and Get must miss.
    off.Put(a, SmallPicture(1));
    EXPECT_FALSE(off.Get(a, image));
}

TEST(ThumbnailDiskCache, SavingAgainReplacesTheFileAndLeavesNoPartFiles)
{
    QTemporaryDir dir;
    TThumbnailDiskCache cache;
    cache.SetDirectory(dir.path());
    ASSERT_TRUE(cache.Save(SmallPicture(10), Source(1), Box));
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 250));
    ASSERT_TRUE(cache.Save(image, Source(1), Box));
    QImage read;
    ASSERT_TRUE(cache.Load(Source(1), read));
    // The first picture has a blue of 40 and the second 250, so a value above 200 means the new
    // one was read. The margin allows for lossy saving.
    EXPECT_GT(read.pixelColor(4, 3).blue(), 200);
    EXPECT_EQ(CacheFileCount(dir.path()), 1);
    // A file that cannot be written leaves nothing behind.
    EXPECT_TRUE(TThumbnailDiskCache::WriteCacheFile(dir.path() + QStringLiteral("/"), cache.Settings,
                                                    QImage(), Source(2), Box)
                    .isEmpty());
    EXPECT_EQ(CacheFileCount(dir.path()), 1);
}

// A JPEG cache file goes through the writer the window gives, with the cache's quality; a refusal
// leaves no entry and no file.
TEST(ThumbnailDiskCache, JPEGFilesAreWrittenByTheGivenWriter)
{
    QTemporaryDir dir;
    TThumbnailDiskCache cache;
    cache.SetDirectory(dir.path());
    cache.Settings.JPEGQuality = 77;
    QList<int> qualities;
    bool accept = true;
    cache.Settings.JPEGWriter = [&](const QImage &image, const QString &file, int quality) {
        qualities << quality;
        // The test of accept comes first, so a refusal creates no file. The format is named
        // because Qt would otherwise derive it from the file's suffix.
        return accept && image.save(file, "JPG", quality);
    };
    ASSERT_TRUE(cache.Save(SmallPicture(3), Source(1), Box));
    EXPECT_EQ(qualities, QList<int>{77});
    QImage read;
    EXPECT_TRUE(cache.Load(Source(1), read));
    accept = false;
    EXPECT_FALSE(cache.Save(SmallPicture(4), Source(2), Box));
    // The second call was counted, so the refusal came from the writer and not from an earlier
    // check.
    EXPECT_EQ(qualities.size(), 2);
    EXPECT_FALSE(cache.Sources().contains(Source(2)));
    EXPECT_EQ(CacheFileCount(dir.path()), 1);
}

TEST(ThumbnailDiskCache, LongIndexIsTrimmedToTheNewestEntries)
{
    QTemporaryDir dir;
    constexpr int Lines = 20000;
    QByteArray text;
    // An index line is the cache file name, a tab and the source, ended by CR LF; the last one
    // here names ~x1019999e. Later lines count as more recently used.
    for (int i = 0; i < Lines; ++i)
        text += "~x10" + QByteArray::number(i) + "e\t/photos/Picture " + QByteArray::number(i) + ".jpg\r\n";
    QFile index(dir.filePath(QStringLiteral("~cche.idx")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write(text);
    index.close();
    // Just four of the 20000 files exist: two whose entries will be trimmed and two whose entries
    // stay. The trimming must delete the first two and not stumble over the many that are missing.
    for (int i : {0, 1, Lines - 2, Lines - 1}) {
        QFile file(dir.filePath(QStringLiteral("~x10%1e").arg(i)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    TThumbnailDiskCache cache;
    cache.Settings.MaxCount = 500;
    cache.SetDirectory(dir.path());
    // Reading takes in the whole index in spite of MaxCount; the cut to 500 happens in WriteIndex.
    EXPECT_EQ(cache.Count(), Lines);
    ASSERT_TRUE(cache.WriteIndex());
    const QStringList sources = cache.Sources();
    ASSERT_EQ(sources.size(), 500);
    // The newest 500 of 20000 are numbers 19500 to 19999.
    EXPECT_EQ(sources.first(), QStringLiteral("/photos/Picture %1.jpg").arg(Lines - 500));
    EXPECT_EQ(sources.last(), QStringLiteral("/photos/Picture %1.jpg").arg(Lines - 1));
    EXPECT_EQ(CacheFileCount(dir.path()), 2);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("~x10%1e").arg(Lines - 1))));

    // Read back from disk: the same 500 lines.
    TThumbnailDiskCache reread;
    reread.SetDirectory(dir.path());
    EXPECT_EQ(reread.Sources(), sources);
}
