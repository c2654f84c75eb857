// Files from outside that are no regular files (a FIFO, a device, a folder), files above the size cap
// and clips whose pictures are too large to decode: every reader refuses them before it blocks, reads
// without end or allocates the picture.
#include "AllocationProbe.h"
#include "MediaTestSupport.h"
#include "TestSupport.h"
#include "platform/ImageIO.h"
#include "platform/Mcl.h"
#include "platform/MclFileInfo.h"
#include "platform/OutsideFile.h"
#include "platform/TextEncoding.h"
#include "platform/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

using namespace vtl;
using namespace vtl::test;

namespace {

class OutsideInputTest : public TempDirTest
{};

// The readers of outside files; each answers whether it read the file, and its error text.
struct TReader
{
    const char *Name;
    std::function<bool(const QString &, QString &)> Read;
};

const TReader Readers[] = {
    {"picture",
     [](const QString &file, QString &error) {
         TImageIO io;
         const bool loaded = io.LoadFromFile(file, true).Ok();
         error = io.LastError();
         return loaded;
     }},
    {"picture format",
     [](const QString &file, QString &) { return TImageIO::FindFileFormat(file) != TIOFileType::ioUnknown; }},
    {"text or project",
     [](const QString &file, QString &error) {
         TDecodedText text;
         return LoadTextFile(file, text, &error);
     }},
    {"clip facts",
     [](const QString &file, QString &error) {
         TMclFileInfo info;
         const bool read = MclGetFileInfo(file, 0, info, {}, 0) == MCL_OK;
         error = MclGetErrorStr();
         return read;
     }},
    {"clip frame",
     [](const QString &file, QString &error) {
         QImage image;
         const bool read = MclGrabFrame(file, 0, 100, 100, image) == MCL_OK;
         error = MclGetErrorStr();
         return read;
     }},
    {"zip package",
     [](const QString &file, QString &error) {
         TZipArchive zip;
         return zip.Open(file, error);
     }},
    {"opened for reading",
     [](const QString &file, QString &error) {
         QFile opened;
         return OpenOutsideFile(file, MaxTextFileBytes, opened, error);
     }},
};

// Runs read on a thread of its own. A reader that is still blocked on the FIFO after a while is set
// free (a writer opens and closes the FIFO, which gives the reader the end of file) and the result is
// empty, so that a failing reader fails the test rather than hanging it.
std::optional<bool> ReadWithoutBlocking(const QString &fifo, const std::function<bool()> &read)
{
    std::future<bool> done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::seconds(30)) == std::future_status::ready)
        return done.get();
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    done.get();
    return std::nullopt;
}

// A PNG chunk: length, type, data and CRC.
QByteArray PngChunk(const char *type, const QByteArray &data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    const QByteArray body = QByteArray(type, 4) + data;
    chunk += body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(
        quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))), crc.data());
    return chunk + crc;
}

// A black 8-bit grey PNG of side x side pixels, written without holding its picture (it packs small).
QByteArray BlackPng(int side)
{
    z_stream z = {};
    EXPECT_EQ(deflateInit(&z, 1), Z_OK);
    QByteArray packed;
    QByteArray row(side + 1, '\0'); // filter byte and the row
    QByteArray out(1 << 16, '\0');
    for (int y = 0; y <= side; ++y) {
        const bool last = y == side;
        z.next_in = reinterpret_cast<Bytef *>(row.data());
        z.avail_in = last ? 0 : uInt(row.size());
        int status = Z_OK;
        do {
            z.next_out = reinterpret_cast<Bytef *>(out.data());
            z.avail_out = uInt(out.size());
            status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            packed.append(out.constData(), out.size() - qsizetype(z.avail_out));
        } while (z.avail_out == 0 || (last && status != Z_STREAM_END));
    }
    deflateEnd(&z);
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(side), header.data());
    qToBigEndian<quint32>(quint32(side), header.data() + 4);
    header[8] = 8; // bits per sample, grey (colour type 0), deflate, adaptive filters, not interlaced
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", packed) +
           PngChunk("IEND", {});
}

} // namespace

// A FIFO named as a picture, a clip or a project is refused at once: opening it would wait for a
// writer, which froze the main window.
TEST_F(OutsideInputTest, FifoIsRefusedWithoutBlocking)
{
    for (const char *name : {"frame.jpg", "clip.mp4", "show.vtl"}) {
        const QString fifo = path(name);
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        for (const TReader &reader : Readers) {
            SCOPED_TRACE(std::string(name) + ", " + reader.Name);
            QString error;
            const std::optional<bool> read =
                ReadWithoutBlocking(fifo, [&] { return reader.Read(fifo, error); });
            ASSERT_TRUE(read.has_value()) << "the reader waited on the FIFO";
            EXPECT_FALSE(*read);
            if (!error.isEmpty()) {
                EXPECT_TRUE(error.contains("is a FIFO (named pipe), not a regular file"))
                    << error.toStdString();
            }
        }
    }
}

// A device that never ends, a folder, and files above the caps are refused without reading them.
TEST_F(OutsideInputTest, DevicesFoldersAndOversizedFilesAreRefused)
{
    ASSERT_TRUE(QDir().mkpath(path("folder.jpg")));
    // Each told for what it is.
    const QList<std::pair<QString, QString>> specials = {
        {QStringLiteral("/dev/zero"), QStringLiteral("is a character device, not a regular file")},
        {path("folder.jpg"), QStringLiteral("is a folder, not a regular file")}};
    for (const auto &[file, told] : specials) {
        for (const TReader &reader : Readers) {
            SCOPED_TRACE(file.toStdString() + ", " + reader.Name);
            QString error;
            const AllocationUse use = MeasureAllocations([&] { EXPECT_FALSE(reader.Read(file, error)); });
            if (!error.isEmpty()) {
                EXPECT_TRUE(error.contains(told)) << error.toStdString();
            }
            if (use.Known) {
                EXPECT_LT(use.Total, size_t(64) << 20);
            }
        }
    }
    // Sparse files just above the caps: refused from their size, nothing read.
    const QString picture = path("huge.jpg");
    const QString text = path("huge.vtl");
    {
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(MaxPictureFileBytes + 1));
        QFile t(text);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly) && t.resize(MaxTextFileBytes + 1));
    }
    QString error;
    const AllocationUse use = MeasureAllocations([&] {
        const TResult<QByteArray> read = ReadFileBytes(picture);
        EXPECT_FALSE(read);
        EXPECT_TRUE(read.Error().contains("is larger than 1024 MB")) << read.Error().toStdString();
        TDecodedText decoded;
        EXPECT_FALSE(LoadTextFile(text, decoded, &error));
        EXPECT_TRUE(error.contains("is larger than 256 MB")) << error.toStdString();
    });
    if (use.Known) {
        EXPECT_LT(use.Total, size_t(64) << 20);
    }
    // Within the caps a file reads whole, links followed.
    writeAll(path("small.txt"), "a=1\r\n");
    ASSERT_TRUE(QFile::link(path("small.txt"), path("link.txt")));
    const TResult<QByteArray> whole = ReadOutsideFile(path("link.txt"), 5);
    ASSERT_TRUE(whole) << whole.Error().toStdString();
    EXPECT_EQ(whole.Value(), "a=1\r\n");
    EXPECT_FALSE(ReadOutsideFile(path("link.txt"), 4));
    QFile opened;
    EXPECT_TRUE(OpenOutsideFile(path("link.txt"), 5, opened, error)) << error.toStdString();
    EXPECT_EQ(opened.readAll(), "a=1\r\n");
    EXPECT_FALSE(OpenOutsideFile(path("link.txt"), 4, opened, error));
    EXPECT_FALSE(opened.isOpen());
    const TResult<QByteArray> missing = ReadOutsideFile(path("missing.txt"), 4);
    EXPECT_FALSE(missing);
    EXPECT_TRUE(missing.Error().contains("No such file")) << missing.Error().toStdString();
}

// A small Matroska file holding one 16000 x 16000 PNG frame: its facts and its frame are refused
// before the picture is decoded (which took a gigabyte and seconds), with a clear error.
TEST_F(OutsideInputTest, ClipWithHugePictureIsRefusedBeforeDecoding)
{
    const QString png = path("huge.png");
    writeAll(png, BlackPng(16000));
    const QString clip = path("huge.mkv");
    QString output;
    ASSERT_EQ(runTool("ffmpeg", {"-v", "error", "-y", "-i", png, "-c:v", "copy", clip}, output), 0)
        << output.toStdString();

    for (const TReader &reader : Readers) {
        if (!QByteArray(reader.Name).startsWith("clip"))
            continue;
        SCOPED_TRACE(reader.Name);
        QString error;
        const AllocationUse use = MeasureAllocations([&] { EXPECT_FALSE(reader.Read(clip, error)); });
        EXPECT_TRUE(error.contains("16000 x 16000") && error.contains("larger than")) << error.toStdString();
        if (use.Known) {
            EXPECT_LT(use.Largest, size_t(64) << 20);
        }
    }
    // A clip of ordinary size still reads.
    ASSERT_TRUE(writeTestClip(path("small.mp4"), 0.2));
    TMclFileInfo info;
    EXPECT_EQ(MclGetFileInfo(path("small.mp4"), 0, info, {}, 0), MCL_OK) << MclGetErrorStr().toStdString();
    EXPECT_EQ(info.Width, 320);
}
