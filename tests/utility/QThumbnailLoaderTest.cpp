/*
 * Tests thumbnail loading in both its forms: direct calls to LoadThumbnailPicture, and queued
 * requests to TThumbnailLoader, which answers through its Loaded signal. Each test writes its
 * pictures into a temporary folder of its own. The embedded thumbnail and the picture around it
 * have different colours, so one pixel of the result tells which of them was used. The queued
 * tests count signals and run the event loop once more after the work is done or the loader is
 * gone, because a report that comes late or twice would otherwise go unseen.
 */
#include "utility/QThumbnailLoader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include <map>

using namespace vtl;
using namespace vtl::test;

namespace {

struct TResult
{
    // Counts the reports for one item. The map that holds the results is keyed by item, so a
    // second report would overwrite the first without a trace if it were not counted.
    int Count = 0;
    bool Ok = false;
    QSize Size;
    // A name relative to the cache folder: the test puts the folder in front of it to find the
    // file.
    QString CacheFile;
};

// A JPEG of one colour whose EXIF block carries a thumbnail of another colour and an orientation.
QString MakeJpegWithExifThumbnail(const QString &path, QSize size, QSize thumbSize, int orientation)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 220));
    QImage thumb(thumbSize, QImage::Format_RGB32);
    thumb.fill(QColor(220, 0, 0));
    QByteArray main;
    QBuffer mainBuffer(&main);
    mainBuffer.open(QIODevice::WriteOnly);
    picture.save(&mainBuffer, "JPEG", 90);
    QByteArray thumbData;
    QBuffer thumbBuffer(&thumbData);
    thumbBuffer.open(QIODevice::WriteOnly);
    thumb.save(&thumbBuffer, "JPEG", 90);

    // Little-endian TIFF: IFD0 with the orientation, IFD1 with the thumbnail's place.
    QByteArray tiff;
    QDataStream out(&tiff, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // Writes one 12-byte IFD entry with a count of 1. A type 3 value has 16 bits and sits in the
    // first half of the 4-byte value field, so it is padded with a zero; without the padding the
    // offsets below would no longer hold.
    auto entry = [&](quint16 tag, quint16 type, quint32 value) {
        out << tag << type << quint32(1);
        if (type == 3)
            out << quint16(value) << quint16(0);
        else
            out << value;
    };
    out.writeRawData("II*\0", 4);
    // Offsets count from the start of the TIFF header. The header takes 8 bytes, so IFD0 starts at
    // 8; its count (2), one entry (12) and the link to the next IFD (4) end at 26, where IFD1
    // starts.
    out << quint32(8) << quint16(1);
    entry(0x0112, 3, quint32(orientation));
    out << quint32(26) << quint16(3);
    entry(0x0103, 3, 6);
    // IFD1 takes 2 + 3 * 12 + 4 = 42 bytes from offset 26, so the thumbnail data appended behind
    // it starts at 68. Another entry in either IFD would move this number by 12.
    entry(0x0201, 4, 68);
    entry(0x0202, 4, quint32(thumbData.size()));
    out << quint32(0);
    tiff += thumbData;
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    // The segment length is big-endian, whatever the byte order of the TIFF part, and counts its
    // own two bytes but not the marker. Its 16 bits limit the payload to 65533 bytes, so the
    // thumbnail has to stay small.
    segment += char((payload.size() + 2) >> 8);
    segment += char((payload.size() + 2) & 0xFF);
    segment += payload;
    // The segment goes behind the two bytes of the start-of-image marker, which has to stay first
    // in the file.
    main.insert(2, segment);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(main);
    return path;
}

bool IsRed(const QImage &image)
{
    // The middle pixel lies far from any edge, and the wide limits leave room for the colour
    // changes of JPEG compression and scaling.
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    return c.red() > 150 && c.blue() < 80;
}

} // namespace

TEST(ThumbnailLoader, ExifThumbnailOnlyWhenLargeEnoughAndOfTheSameShape)
{
    QTemporaryDir dir;
    TThumbnailLoadOptions options; // box 100 x 90: a 640 x 480 picture fits at 100 x 75
    QImage image;
    struct
    {
        QSize Thumb;
        bool UseExif;
        bool ExpectThumb;
    } cases[] = {
        {{160, 120}, true, true},   // large enough, same shape
        {{160, 120}, false, false}, // ignored on request
        {{80, 60}, true, false},    // smaller than the fit size
        {{160, 160}, true, false},  // another shape
    };
    int n = 0;
    for (const auto &c : cases) {
        // The counter is raised here, so the failure messages below number the cases from 1 while
        // the file names start at 0.
        const QString file = MakeJpegWithExifThumbnail(dir.path() + QStringLiteral("/exif%1.jpg").arg(n++),
                                                       {640, 480}, c.Thumb, 1);
        options.UseExifThumbnail = c.UseExif;
        ASSERT_TRUE(LoadThumbnailPicture(file, options, image)) << n;
        EXPECT_EQ(IsRed(image), c.ExpectThumb) << n;
        EXPECT_EQ(image.size(), QSize(100, 75)) << n;
    }
    // The thumbnail is turned by the EXIF orientation when asked.
    const QString turned =
        MakeJpegWithExifThumbnail(dir.path() + QStringLiteral("/turned.jpg"), {640, 480}, {160, 120}, 6);
    options.UseExifThumbnail = true;
    options.AutoAdjustOrientation = true;
    ASSERT_TRUE(LoadThumbnailPicture(turned, options, image));
    EXPECT_TRUE(IsRed(image));
    // Orientation 6 swaps the sides: 640 x 480 becomes 480 x 640, and a height of 90 gives a width
    // of 480 * 90 / 640 = 67.5, rounded to 68.
    EXPECT_EQ(image.size(), QSize(68, 90));
}

TEST(ThumbnailLoader, FiftyPicturesAndACorruptOneReportOnceEach)
{
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < 50; ++i)
        files << MakeJpeg(dir.path(), i);
    const QString corrupt = dir.path() + QStringLiteral("/corrupt.jpg");
    {
        QFile file(corrupt);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\xFF\xD8\xFF\xE0 this is no picture", 24));
    }
    files << corrupt;
    const QString cacheFolder = dir.path() + QStringLiteral("/cache/");
    ASSERT_TRUE(QDir().mkpath(cacheFolder));

    TThumbnailLoader loader;
    std::map<int, TResult> results;
    QObject::connect(&loader, &TThumbnailLoader::Loaded,
                     [&](int item, const QString &, const QImage &image, bool ok, const QString &cacheFile) {
                         TResult &r = results[item];
                         ++r.Count;
                         r.Ok = ok;
                         r.Size = image.size();
                         r.CacheFile = cacheFile;
                     });
    TThumbnailLoadOptions options;
    for (int i = 0; i < files.size(); ++i)
        loader.Request(i, files[i], options, cacheFolder, {});
    loader.Request(3, files[3], options, cacheFolder, {}); // already queued: not twice
    WaitFor([&] { return !loader.Busy() && results.size() == size_t(files.size()); });
    // One more round of events delivers a report that is still waiting, so that a second one for
    // the same item shows up in Count.
    QCoreApplication::processEvents();
    ASSERT_EQ(results.size(), size_t(files.size()));
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(results[i].Count, 1) << i;
        EXPECT_TRUE(results[i].Ok) << i;
        EXPECT_EQ(results[i].Size, QSize(100, 75)) << i;
        EXPECT_TRUE(QFile::exists(cacheFolder + results[i].CacheFile)) << i;
    }
    EXPECT_EQ(results[50].Count, 1);
    EXPECT_FALSE(results[50].Ok);
    EXPECT_TRUE(results[50].CacheFile.isEmpty());
}

TEST(ThumbnailLoader, CancelledLoadsReportNothing)
{
    QTemporaryDir dir;
    TThumbnailLoader loader;
    int reports = 0;
    QObject::connect(&loader, &TThumbnailLoader::Loaded, [&] { ++reports; });
    for (int i = 0; i < 20; ++i)
        loader.Request(i, MakeJpeg(dir.path(), i, {1600, 1200}), {});
    // The requests are for large pictures, so that work is likely to be still under way when the
    // cancel comes.
    loader.Cancel();
    WaitFor([&] { return !loader.Busy(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(loader.QueuedCount(), 0);

    // The loader keeps working after a cancel.
    loader.Request(7, MakeJpeg(dir.path(), 99), {});
    // The count is still 0 here, so reaching 1 proves that the new request was answered and that
    // no cancelled one came along with it.
    WaitFor([&] { return reports == 1; });
    EXPECT_EQ(reports, 1);
}

TEST(ThumbnailLoader, DestroyedMidLoadIsClean)
{
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < 12; ++i)
        files << MakeJpeg(dir.path(), i, {2000, 1500});
    int reports = 0;
    {
        auto loader = std::make_unique<TThumbnailLoader>();
        QObject::connect(loader.get(), &TThumbnailLoader::Loaded, [&] { ++reports; });
        for (int i = 0; i < files.size(); ++i)
            loader->Request(i, files[i], {}, dir.path() + QLatin1Char('/'), {});
        // Runs events for at most 30 ms, so that the loader is likely to be destroyed with loads
        // running and others still queued. How many reports arrive by then depends on the machine,
        // so the test compares with the count reached and expects no fixed number.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 30);
    }
    // Reports still posted for the destroyed loader are dropped with it.
    const int before = reports;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(reports, before);
}

TEST(ThumbnailLoader, SynchronousLoads)
{
    QTemporaryDir dir;
    const QString small = MakeJpeg(dir.path(), 1, {40, 20});
    QImage image;
    TThumbnailLoadOptions options;
    // A small picture is enlarged to fit the box.
    ASSERT_TRUE(LoadThumbnailPicture(small, options, image));
    // The tighter side decides: 100 / 40 = 2.5 against 90 / 20 = 4.5, so both sides grow by 2.5.
    EXPECT_EQ(image.size(), QSize(100, 50));
    EXPECT_FALSE(LoadThumbnailPicture(dir.path() + QStringLiteral("/missing.jpg"), options, image));
    // The same file loaded above, so only the size limit can make this call fail.
    options.MaxFileSize = 10;
    EXPECT_FALSE(LoadThumbnailPicture(small, options, image));
    EXPECT_EQ(ThumbnailFitSize(QSize(4000, 3000), QSize(100, 90)), QSize(100, 75));
    // A size with an empty side has no shape to keep; the answer is the invalid default QSize, not
    // one of zero by zero.
    EXPECT_EQ(ThumbnailFitSize(QSize(0, 3000), QSize(100, 90)), QSize());
}
