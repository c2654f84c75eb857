#include "utility/ThumbnailLoader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "ClipFiles.h"
#include "HostileFiles.h"
#include "MediaTestSupport.h"
#include "TestSupport.h"
#include <map>

using namespace vtl;
using namespace vtl::test;

namespace {

struct TResult
{
    int Count = 0;
    bool Ok = false;
    QSize Size;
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
    auto entry = [&](quint16 tag, quint16 type, quint32 value) {
        out << tag << type << quint32(1);
        if (type == 3)
            out << quint16(value) << quint16(0);
        else
            out << value;
    };
    out.writeRawData("II*\0", 4);
    out << quint32(8) << quint16(1);
    entry(0x0112, 3, quint32(orientation));
    out << quint32(26) << quint16(3);
    entry(0x0103, 3, 6);
    entry(0x0201, 4, 68);
    entry(0x0202, 4, quint32(thumbData.size()));
    out << quint32(0);
    tiff += thumbData;
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    segment += char((payload.size() + 2) >> 8);
    segment += char((payload.size() + 2) & 0xFF);
    segment += payload;
    main.insert(2, segment);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(main);
    return path;
}

bool IsRed(const QImage &image)
{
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
    EXPECT_EQ(image.size(), QSize(68, 90));
}

namespace {

// Plays the grid's part: each event 1975 starts the next file, each event 1976 is recorded.
struct TReceiver : QObject
{
    TThumbnailLoader Loader{this};
    QStringList Files;
    QString Folder;
    int Next = 0;
    std::map<int, TResult> Results;
    std::vector<int> Events; // 1975 and 1976 in the order they came

    bool event(QEvent *e) override
    {
        if (e->type() == CommenceThreadedLoadEvent) {
            Events.push_back(1975);
            StartNext();
            return true;
        }
        if (e->type() == RedrawCellEvent) {
            const auto *loaded = static_cast<TThumbnailLoadedEvent *>(e);
            Events.push_back(1976);
            TResult &r = Results[loaded->Item];
            ++r.Count;
            r.Ok = loaded->Ok;
            r.Size = loaded->Image.size();
            r.CacheFile = loaded->CacheFile;
            return true;
        }
        return QObject::event(e);
    }
    void StartNext()
    {
        if (Next < Files.size() && Loader.Start(Next, Files[Next], {}, Folder, {}))
            ++Next;
    }
};

} // namespace

TEST(ThumbnailLoader, FiftyPicturesAndACorruptOneReportOnceEach)
{
    QTemporaryDir dir;
    TReceiver receiver;
    for (int i = 0; i < 50; ++i)
        receiver.Files << MakeJpeg(dir.path(), i);
    const QString corrupt = dir.path() + QStringLiteral("/corrupt.jpg");
    {
        QFile file(corrupt);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\xFF\xD8\xFF\xE0 this is no picture", 24));
    }
    receiver.Files << corrupt;
    receiver.Folder = dir.path() + QStringLiteral("/cache/");
    ASSERT_TRUE(QDir().mkpath(receiver.Folder));

    receiver.StartNext();
    // One load at a time.
    EXPECT_FALSE(receiver.Loader.Start(99, receiver.Files[1], {}));
    EXPECT_TRUE(WaitFor([&] {
        return receiver.Results.size() == size_t(receiver.Files.size()) && !receiver.Loader.Running();
    })) << "the loads do not finish";
    QCoreApplication::processEvents();
    ASSERT_EQ(receiver.Results.size(), size_t(receiver.Files.size()));
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(receiver.Results[i].Count, 1) << i;
        EXPECT_TRUE(receiver.Results[i].Ok) << i;
        EXPECT_EQ(receiver.Results[i].Size, QSize(100, 75)) << i;
        EXPECT_TRUE(QFile::exists(receiver.Folder + receiver.Results[i].CacheFile)) << i;
    }
    EXPECT_EQ(receiver.Results[50].Count, 1);
    EXPECT_FALSE(receiver.Results[50].Ok);
    EXPECT_TRUE(receiver.Results[50].CacheFile.isEmpty());
    // Each redraw comes before the event that starts the next load.
    ASSERT_EQ(receiver.Events.size(), 102u);
    for (size_t i = 0; i < receiver.Events.size(); i += 2) {
        EXPECT_EQ(receiver.Events[i], 1976) << i;
        EXPECT_EQ(receiver.Events[i + 1], 1975) << i;
    }
}

TEST(ThumbnailLoader, CancelledLoadsReportNothing)
{
    QTemporaryDir dir;
    TReceiver receiver;
    receiver.Files << MakeJpeg(dir.path(), 1, {3000, 2000});
    receiver.StartNext();
    receiver.Loader.Cancel();
    ASSERT_TRUE(WaitFor([&] { return !receiver.Events.empty(); }));
    QCoreApplication::processEvents();
    // No redraw; the next load is still asked for.
    EXPECT_EQ(receiver.Events, (std::vector<int>{1975}));
    EXPECT_TRUE(receiver.Results.empty());

    // The loader keeps working after a cancel.
    receiver.Files << MakeJpeg(dir.path(), 99);
    receiver.StartNext();
    ASSERT_TRUE(WaitFor([&] { return receiver.Results.size() == 1; }));
    EXPECT_EQ(receiver.Results.count(1), 1u);
    EXPECT_TRUE(receiver.Results[1].Ok);
}

TEST(ThumbnailLoader, DestroyedMidLoadIsClean)
{
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < 12; ++i)
        files << MakeJpeg(dir.path(), i, {2000, 1500});
    const QString cache = dir.path() + QStringLiteral("/cache/");
    ASSERT_TRUE(QDir().mkpath(cache));
    auto cacheFiles = [&] { return QDir(cache).entryList(QDir::Files).size(); };
    {
        auto receiver = std::make_unique<TReceiver>();
        receiver->Files = files;
        receiver->Folder = cache;
        receiver->StartNext();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 30);
        ASSERT_TRUE(receiver->Loader.Running());
    }
    // The worker was stopped and joined with its owner: no cache file comes after, the chain of loads
    // ended there, and the events still posted for the destroyed receiver are dropped with it.
    const qsizetype written = cacheFiles();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    QThread::msleep(100);
    QCoreApplication::processEvents();
    EXPECT_EQ(cacheFiles(), written);
    EXPECT_LT(written, files.size());

    // After shutdown nothing starts.
    TReceiver receiver;
    receiver.Loader.Shutdown();
    EXPECT_TRUE(receiver.Loader.IsShutDown());
    EXPECT_FALSE(receiver.Loader.Start(0, files[0], {}));
}

TEST(ThumbnailLoader, VideoFilesGiveAFrame)
{
    QTemporaryDir dir;
    const QString clip = dir.path() + QStringLiteral("/clip.avi");
    ASSERT_TRUE(MakeColourClip(clip, {QColor(200, 30, 30), QColor(30, 30, 200)}, 320, 180));
    const QString broken = dir.path() + QStringLiteral("/broken.mpg");
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4000, '\x47'));
    }
    TThumbnailLoadOptions options;
    QImage image;
    // A frame near the start, fitted into the box in the clip's shape.
    ASSERT_TRUE(LoadThumbnailPicture(clip, options, image));
    EXPECT_EQ(image.size(), QSize(100, 56));
    const QColor middle = image.pixelColor(50, 28);
    EXPECT_GT(middle.blue(), 150);
    EXPECT_LT(middle.red(), 80);
    EXPECT_FALSE(LoadThumbnailPicture(broken, options, image));
    // Movie files have their own size limit.
    options.MaxFileSize = 10;
    EXPECT_TRUE(LoadThumbnailPicture(clip, options, image));
    options.MaxVideoFileSize = 10;
    EXPECT_FALSE(LoadThumbnailPicture(clip, options, image));
}

// A clip of a pixel or two has a thumbnail of its picture, enlarged to the box; a photo that small is
// still no picture.
TEST(ThumbnailLoader, ATinyClipGivesItsPicture)
{
    QTemporaryDir dir;
    const QColor made(0xFF, 0x80, 0x20);
    for (const QSize clipSize : {QSize(1, 1), QSize(2, 2), QSize(1, 2)}) {
        const QString size = QStringLiteral("%1:%2").arg(clipSize.width()).arg(clipSize.height());
        SCOPED_TRACE(size.toStdString());
        const QString clip =
            dir.filePath(QStringLiteral("tiny-%1x%2.avi").arg(clipSize.width()).arg(clipSize.height()));
        QString out;
        ASSERT_EQ(runTool(QStringLiteral("ffmpeg"),
                          {"-v", "error", "-y", "-f", "lavfi", "-i",
                           QString("color=c=0x%1:s=16x16:r=25").arg(made.name().mid(1)), "-vf",
                           "scale=" + size + ",setsar=1", "-t", "2", "-c:v", "ffv1", clip},
                          out),
                  0)
            << out.toStdString();
        const TThumbnailLoadOptions options;
        QImage image;
        ASSERT_TRUE(LoadThumbnailPicture(clip, options, image));
        EXPECT_EQ(image.size(), ThumbnailFitSize(clipSize, options.Box));
        const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
        EXPECT_NEAR(middle.red(), made.red(), 12);
        EXPECT_NEAR(middle.green(), made.green(), 12);
        EXPECT_NEAR(middle.blue(), made.blue(), 12);
    }
    QImage dot(1, 1, QImage::Format_RGB32);
    dot.fill(made);
    const QString photo = dir.filePath(QStringLiteral("dot.png"));
    ASSERT_TRUE(dot.save(photo));
    QImage image;
    EXPECT_FALSE(LoadThumbnailPicture(photo, TThumbnailLoadOptions(), image));
}

// A load whose abort is set stops decoding at the picture's first scan: a picture slow to decode
// costs a cancelled load (and the grid's shutdown, which waits for it) little of its decoding.
TEST(ThumbnailLoader, AnAbortedLoadStopsDecodingAtOnce)
{
    QTemporaryDir dir;
    const QString slow = dir.filePath(QStringLiteral("slow.jpg"));
    writeAll(slow, JpegWithEmptyScans(3000, 450));
    const TThumbnailLoadOptions options;
    QImage image;
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(LoadThumbnailPicture(slow, options, image));
    const qint64 wholeMs = clock.restart();
    const std::atomic<bool> abort{true};
    EXPECT_FALSE(LoadThumbnailPicture(slow, options, image, &abort));
    const qint64 abortedMs = clock.elapsed();
    EXPECT_LT(abortedMs * 2, wholeMs) << abortedMs << " ms aborted, " << wholeMs << " ms whole";
}

TEST(ThumbnailLoader, SynchronousLoads)
{
    QTemporaryDir dir;
    const QString small = MakeJpeg(dir.path(), 1, {40, 20});
    QImage image;
    TThumbnailLoadOptions options;
    // A small picture is enlarged to fit the box.
    ASSERT_TRUE(LoadThumbnailPicture(small, options, image));
    EXPECT_EQ(image.size(), QSize(100, 50));
    EXPECT_FALSE(LoadThumbnailPicture(dir.path() + QStringLiteral("/missing.jpg"), options, image));
    options.MaxFileSize = 10;
    EXPECT_FALSE(LoadThumbnailPicture(small, options, image));
    EXPECT_EQ(ThumbnailFitSize(QSize(4000, 3000), QSize(100, 90)), QSize(100, 75));
    EXPECT_EQ(ThumbnailFitSize(QSize(0, 3000), QSize(100, 90)), QSize());
}
