// Picture files made to hang or flood the program: each loads (or is refused) within seconds and a
// memory budget. The files are made here.
#include "AllocationProbe.h"
#include "HostileFiles.h"
#include "TestSupport.h"
#include "platform/DecodeStop.h"
#include "platform/ImageCodecs.h"
#include "platform/ImageIO.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtEndian>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zlib.h>

using namespace vtl;
using vtl::test::MeasureAllocations;

namespace {

// A hostile picture that stalls its decoder runs past this; a busy machine's slow read does not.
constexpr qint64 TimeBudgetMs = vtl::test::ConditionWaitMs;
// Below the time the FIFO guard lets a blocked reader wait.
constexpr qint64 FifoLoadBudgetMs = 2000;

// A FIFO that nobody writes to: whoever opens it for reading waits until the guard, every few seconds,
// opens it for writing, so that a test that opens it fails late instead of hanging.
class TFifoGuard
{
public:
    explicit TFifoGuard(const QString &path)
        : FPath(path.toLocal8Bit())
    {
        Made = ::mkfifo(FPath.constData(), 0600) == 0;
        FWriter = std::thread([this] {
            std::unique_lock lock(FMutex);
            while (!FChanged.wait_for(lock, std::chrono::seconds(3), [this] { return FDone; })) {
                // Whoever waits in open is let through to an empty file.
                const int fd = ::open(FPath.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
        });
    }
    ~TFifoGuard()
    {
        {
            const std::lock_guard lock(FMutex);
            FDone = true;
        }
        FChanged.notify_all();
        FWriter.join();
        ::unlink(FPath.constData());
    }
    TFifoGuard(const TFifoGuard &) = delete;
    TFifoGuard &operator=(const TFifoGuard &) = delete;
    bool Made = false;

private:
    QByteArray FPath;
    std::mutex FMutex;
    std::condition_variable FChanged;
    bool FDone = false;
    std::thread FWriter;
};

QByteArray Gzip(const QByteArray &data)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray out(int(deflateBound(&z, uLong(data.size()))), 0);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// Loads data wanted at the given size, expecting success within the time budget; what it allocated.
vtl::test::AllocationUse LoadWithinBudget(TImageIO &io, const QByteArray &data, TIOFileType type,
                                          QSize wanted)
{
    io.Params.JPEG_Scale = 0;
    io.Params.Width = wanted.width();
    io.Params.Height = wanted.height();
    bool loaded = false;
    QElapsedTimer clock;
    clock.start();
    const auto use = MeasureAllocations([&] { loaded = io.LoadFromBuffer(data, type); });
    EXPECT_TRUE(loaded) << io.LastError().toStdString();
    EXPECT_LT(clock.elapsed(), TimeBudgetMs);
    return use;
}

QByteArray SvgNaming(const QByteArray &imageAttributes)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "width=\"40\" height=\"30\"><rect width=\"40\" height=\"30\" fill=\"#00ff00\"/>"
           "<image x=\"0\" y=\"0\" width=\"40\" height=\"30\" " +
           imageAttributes + "/></svg>";
}

} // namespace

TEST(HostilePictures, SvgDocumentsNeverOpenTheFilesTheyName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("pipe.png"));
    const QByteArray fifoUrl = "file://" + fifo.toUtf8();
    // A real picture beside it: red, so that drawing it would show.
    TImageIO red;
    red.Bitmap() = vtl::test::FilledImage(40, 30, qRgb(255, 0, 0));
    const QString redFile = dir.filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(red.SaveToFile(redFile));
    QByteArray redPng;
    ASSERT_TRUE(red.SaveToBuffer(redPng, TIOFileType::ioPNG));

    const QByteArray nested = SvgNaming("xlink:href=\"" + fifo.toUtf8() + "\"");
    const struct
    {
        const char *name;
        QByteArray svg;
        QRgb centre; // the picture drawn where the image would be
    } cases[] = {
        {"xlink:href to a FIFO", SvgNaming("xlink:href=\"" + fifo.toUtf8() + "\""), qRgb(0, 255, 0)},
        {"plain href to a FIFO", SvgNaming("href=\"" + fifo.toUtf8() + "\""), qRgb(0, 255, 0)},
        {"file address of a FIFO", SvgNaming("xlink:href=\"" + fifoUrl + "\""), qRgb(0, 255, 0)},
        {"another prefix for xlink",
         SvgNaming("xmlns:l=\"http://www.w3.org/1999/xlink\" l:href=\"" + fifo.toUtf8() + "\""),
         qRgb(0, 255, 0)},
        {"compressed document", Gzip(SvgNaming("xlink:href=\"" + fifo.toUtf8() + "\"")), qRgb(0, 255, 0)},
        {"SVG carried inside naming the FIFO",
         SvgNaming("xlink:href=\"data:image/svg+xml;base64," + nested.toBase64() + "\""), qRgb(0, 255, 0)},
        {"picture file beside it", SvgNaming("xlink:href=\"red.png\""), qRgb(0, 255, 0)},
        {"picture file by its path", SvgNaming("xlink:href=\"" + redFile.toUtf8() + "\""), qRgb(0, 255, 0)},
        // A picture the document carries is still drawn.
        {"picture carried inside",
         SvgNaming("xlink:href=\"data:image/png;base64," + redPng.toBase64() + "\""), qRgb(255, 0, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QStringLiteral("hostile.svg"));
        vtl::test::writeAll(file, c.svg);
        TFifoGuard guard(fifo);
        ASSERT_TRUE(guard.Made);
        QElapsedTimer clock;
        clock.start();
        TImageIO io;
        bool loaded = false;
        const auto use = MeasureAllocations([&] { loaded = io.LoadFromFile(file).Ok(); }, size_t(256) << 20);
        const qint64 took = clock.elapsed();
        ASSERT_TRUE(loaded) << io.LastError().toStdString();
        EXPECT_LT(took, FifoLoadBudgetMs);
        ASSERT_EQ(io.Bitmap().size(), QSize(40, 30));
        EXPECT_EQ(io.Bitmap().pixel(20, 15), c.centre);
        clock.restart();
        TImageIO facts;
        ASSERT_TRUE(facts.ParamsFromFile(file)) << facts.LastError().toStdString();
        EXPECT_EQ(QSize(facts.Params.Width, facts.Params.Height), QSize(40, 30));
        EXPECT_LT(clock.elapsed(), FifoLoadBudgetMs);
        if (use.Known) {
            EXPECT_LT(use.Largest, size_t(16) << 20);
        }
    }
}

TEST(HostilePictures, SvgOfAHugeSizeIsDrawnAtTheSizeWanted)
{
    // 124 bytes that claim 16000 x 16000 pixels.
    const QByteArray svg = vtl::test::HugeSvg();
    TImageIO io;
    const auto use = LoadWithinBudget(io, svg, TIOFileType::ioSVG, {640, 480});
    // Covering the wanted size, the square kept.
    EXPECT_EQ(io.Bitmap().size(), QSize(640, 640));
    EXPECT_EQ(QSize(io.Params.Width, io.Params.Height), QSize(640, 640));
    EXPECT_EQ(qRed(io.Bitmap().pixel(320, 320)), 255);
    if (use.Known) {
        EXPECT_LT(use.Total, size_t(32) << 20);
    }
    // Its facts give its own size.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("huge.svg"));
    vtl::test::writeAll(file, svg);
    TImageIO facts;
    ASSERT_TRUE(facts.ParamsFromFile(file)) << facts.LastError().toStdString();
    EXPECT_EQ(QSize(facts.Params.Width, facts.Params.Height), QSize(16000, 16000));
}

// A read whose stop flag is set ends at its next scan as a failed load; once the stop has gone, the
// same picture reads.
TEST(HostilePictures, AJpegReadNoLongerWantedStops)
{
    const QByteArray jpeg = vtl::test::JpegWithEmptyScans(256, 20);
    std::atomic<bool> stop{true};
    {
        const TDecodeStop scope(stop);
        TImageIO io;
        EXPECT_FALSE(io.LoadFromBuffer(jpeg, TIOFileType::ioJPEG));
        EXPECT_TRUE(io.LastError().contains("stopped")) << io.LastError().toStdString();
    }
    TImageIO io;
    EXPECT_TRUE(io.LoadFromBuffer(jpeg, TIOFileType::ioJPEG)) << io.LastError().toStdString();
}

TEST(HostilePictures, JpegsOfThousandsOfScansAreRefusedAtOnce)
{
    const QByteArray hostile = vtl::test::JpegWithEmptyScans(4000, 3000);
    QElapsedTimer clock;
    clock.start();
    TImageIO io;
    io.Params.JPEG_Scale = 0;
    io.Params.Width = 160;
    io.Params.Height = 120;
    // Refused from its markers: the decoder never takes the picture's coefficient memory (32 MB).
    auto use = MeasureAllocations([&] { EXPECT_FALSE(io.LoadFromBuffer(hostile, TIOFileType::ioJPEG)); });
    EXPECT_TRUE(io.LastError().contains("scans")) << io.LastError().toStdString();
    EXPECT_LT(clock.elapsed(), TimeBudgetMs);
    if (use.Known) {
        EXPECT_LT(use.Total, size_t(8) << 20);
    }

    clock.restart();
    TIOParams write;
    QByteArray smaller;
    QString error;
    use = MeasureAllocations([&] {
        EXPECT_EQ(codec::DownsizeJPEG(hostile, 600, false, write, smaller, error),
                  codec::TJpegDownsize::Failed);
    });
    if (use.Known) {
        EXPECT_LT(use.Total, size_t(8) << 20);
    }
    EXPECT_TRUE(error.contains("scans")) << error.toStdString();
    EXPECT_LT(clock.elapsed(), TimeBudgetMs);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("scans.jpg"));
    vtl::test::writeAll(file, hostile);
    clock.restart();
    EXPECT_FALSE(JpegLosslessRotate(file, dir.filePath(QStringLiteral("turned.jpg")), 90, error));
    EXPECT_TRUE(error.contains("scans")) << error.toStdString();
    EXPECT_LT(clock.elapsed(), TimeBudgetMs);

    // A file with a few extra scans still loads.
    TImageIO fine;
    ASSERT_TRUE(fine.LoadFromBuffer(vtl::test::JpegWithEmptyScans(64, 20), TIOFileType::ioJPEG))
        << fine.LastError().toStdString();
    EXPECT_EQ(fine.Bitmap().size(), QSize(64, 64));
}

TEST(HostilePictures, BigPngsWantedSmallAreReducedWhileRead)
{
    const QByteArray png = vtl::test::BigGreyPng(8000);
    TImageIO io;
    const auto use = LoadWithinBudget(io, png, TIOFileType::ioPNG, {320, 240});
    EXPECT_EQ(io.Bitmap().size(), QSize(320, 320));
    EXPECT_EQ(io.Params.JPEG_ScaleUsed, 25);
    // Squares of 250 pixels: 10 of the reduced ones, grey 40 and 200.
    EXPECT_EQ(qRed(io.Bitmap().pixel(5, 5)), 40);
    EXPECT_EQ(qRed(io.Bitmap().pixel(15, 5)), 200);
    if (use.Known) {
        EXPECT_LT(use.Total, size_t(64) << 20);
    }
}
