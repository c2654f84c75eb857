// Inputs that once made a reader of outside files misbehave (read past its buffer, take memory the
// file cannot fill, run for minutes). Each stays here, small, as a test of the reader.
#include "AllocationProbe.h"
#include "TestSupport.h"
#include "platform/ImageCodecs.h"
#include "platform/ImageIO.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <memory>
#include <zlib.h>

using namespace vtl;
using vtl::test::ExpectRefusedInLittleMemory;
using vtl::test::MeasureAllocations;

namespace {

constexpr size_t SmallAllocation = 64u << 20;

// A PNG chunk: length, type, data, CRC of type and data.
QByteArray PngChunk(const char *type, const QByteArray &data, quint32 claimedLength = 0)
{
    QByteArray chunk(4, 0);
    qToBigEndian<quint32>(claimedLength ? claimedLength : quint32(data.size()), chunk.data());
    const QByteArray body = QByteArray(type, 4) + data;
    chunk += body;
    QByteArray crc(4, 0);
    qToBigEndian<quint32>(
        quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))), crc.data());
    return chunk + crc;
}

QByteArray PngHeader(quint32 w, quint32 h)
{
    QByteArray ihdr(13, 0);
    qToBigEndian<quint32>(w, ihdr.data());
    qToBigEndian<quint32>(h, ihdr.data() + 4);
    ihdr[8] = 8; // bits
    ihdr[9] = 2; // RGB
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", ihdr);
}

QByteArray SmallPng()
{
    TImageIO io;
    io.Bitmap() = vtl::test::Picture(6, 4);
    QByteArray png;
    EXPECT_TRUE(io.SaveToBuffer(png, TIOFileType::ioPNG));
    return png;
}

} // namespace

TEST(FuzzRegression, FormatSniffingReadsOnlyTheBytesTheBufferHolds)
{
    // Each buffer on the heap at its exact size, so that a read past its end is seen.
    for (const QByteArray &input : {QByteArray("II*\0", 4), QByteArray("MM\0*", 4),
                                    QByteArray("II*\0\x08\0\0", 7), QByteArray("II*\0\x08\0\0\0\0", 9)}) {
        auto exact = std::make_unique<char[]>(size_t(input.size()));
        std::memcpy(exact.get(), input.constData(), size_t(input.size()));
        const QByteArray view = QByteArray::fromRawData(exact.get(), input.size());
        EXPECT_EQ(TImageIO::FindBufferFormat(view), TIOFileType::ioTIFF) << input.toHex().toStdString();
    }
}

TEST(FuzzRegression, PngChunksAndPicturesAreTakenOnlyWhenTheFileCanHoldThem)
{
    const struct
    {
        const char *name;
        QByteArray data;
    } cases[] = {
        // An ancillary chunk that claims 1.7 GB.
        {"huge text chunk", PngHeader(1, 1) + PngChunk("tEXt", QByteArray("Comment\0x", 9), 0x6CCCCCCC)},
        // Found by fuzzing: a zTXt chunk that claims 553 MB.
        {"huge compressed text chunk",
         QByteArray::fromHex(
             "89504e470d0a1a0a0000000d4948445200000008000000060802000000716748ac000000017352474200aece1ce9210"
             "0"
             "00227a545874089963fc2522c200037a295be06c26061c00a704a346c509d274e000000049454e44ae426082")},
        // A picture of 2^28 pixels whose compressed data is a few bytes.
        {"huge picture",
         PngHeader(16384, 16384) + PngChunk("IDAT", QByteArray(10, 0)) + PngChunk("IEND", {})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TImageIO io;
        ExpectRefusedInLittleMemory([&] { return io.LoadFromBuffer(c.data, TIOFileType::ioPNG); });
        EXPECT_FALSE(io.LastError().isEmpty());
    }
    // A good picture still loads, with its alpha channel.
    TImageIO io;
    io.Bitmap() = QImage(5, 3, QImage::Format_ARGB32);
    io.Bitmap().fill(qRgba(10, 20, 30, 40));
    QByteArray png;
    ASSERT_TRUE(io.SaveToBuffer(png, TIOFileType::ioPNG));
    TImageIO back;
    ASSERT_TRUE(back.LoadFromBuffer(png, TIOFileType::ioPNG)) << back.LastError().toStdString();
    EXPECT_EQ(back.Bitmap().size(), QSize(5, 3));
    EXPECT_EQ(back.Bitmap().pixel(4, 2), qRgba(10, 20, 30, 40));
    EXPECT_EQ(back.Params.BitsPerSample * back.Params.SamplesPerPixel, 32);
}

TEST(FuzzRegression, Jpeg2000TilingIsCheckedBeforeTheHeaderIsRead)
{
    // Found by fuzzing: 8 x 268435462 pixels in 32768 tiles of 3 components.
    const QByteArray tall = QByteArray::fromHex(
        "ff4fff51002f000000000008100000060000000000000000000000080000200600000000000000000003070101070101"
        "070101ff52000c00000001000004040000ff5c0005424000ff640025000143726561746564206279204f70656e4a5045"
        "472076657273696f6e20322e352e30ff90000a00000000002b0001ff93c98013ddfae3967fc940111df62493cf80b011"
        "2df2e3967ffebfe827f5ffd9");
    // A picture within the limits in 65536 tiles of 16 x 16 pixels.
    QByteArray tiny = tall;
    auto put32 = [&tiny](int at, quint32 v) { qToBigEndian<quint32>(v, tiny.data() + at); };
    put32(8, 4096);
    put32(12, 4096);
    put32(24, 16);
    put32(28, 16);
    for (const QByteArray &data : {tall, tiny}) {
        TImageIO io;
        bool loaded = true;
        const auto use = MeasureAllocations([&] { loaded = io.LoadFromBuffer(data, TIOFileType::ioJ2K); });
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(io.LastError().contains("too large") || io.LastError().contains("too many tiles"))
            << io.LastError().toStdString();
        if (use.Known) {
            EXPECT_LT(use.Total, SmallAllocation);
        }
    }
}

TEST(FuzzRegression, PicturesOfOurOwnReadersMustFitInTheFile)
{
    auto le16 = [](QByteArray &b, int at, int v) { qToLittleEndian<quint16>(quint16(v), b.data() + at); };
    auto le32 = [](QByteArray &b, int at, quint32 v) { qToLittleEndian<quint32>(v, b.data() + at); };
    // Headers of 16000 x 16000 pixels without the pixels.
    QByteArray tga(18, 0);
    tga[2] = 2;
    le16(tga, 12, 16000);
    le16(tga, 14, 16000);
    tga[16] = 32;
    QByteArray packedTga = tga;
    packedTga[2] = 10;
    packedTga += QByteArray(40, '\x7F');
    QByteArray pcx(200, 0);
    pcx[0] = 0x0A;
    pcx[1] = 5;
    pcx[2] = 1;
    pcx[3] = 8;
    le16(pcx, 8, 15999);
    le16(pcx, 10, 15999);
    pcx[65] = 3;
    le16(pcx, 66, 16000);
    QByteArray bmp(54, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    le32(bmp, 10, 54);
    le32(bmp, 14, 40);
    le32(bmp, 18, 16000);
    le32(bmp, 22, 16000);
    le16(bmp, 26, 1);
    le16(bmp, 28, 32);
    const struct
    {
        const char *name;
        QByteArray data;
        TIOFileType type;
    } cases[] = {{"tga", tga, TIOFileType::ioTGA},
                 {"packed tga", packedTga, TIOFileType::ioTGA},
                 {"pcx", pcx, TIOFileType::ioPCX},
                 {"bmp", bmp, TIOFileType::ioBMP},
                 // Found by fuzzing: rows of 536870920 pixels, seconds in Qt's reader.
                 {"wide fuzzed bmp",
                  QByteArray::fromHex("424dc600000000000000360000002800000008002000f6ffffff010018000000000090"
                                      "00424d65000000000000003600"
                                      "0000600f000000"),
                  TIOFileType::ioBMP},
                 // Found by fuzzing: a width that overflowed the row size.
                 {"fuzzed bmp",
                  QByteArray::fromHex("424dc600000000424dc600000000000000360000002800000008000000060000000008"
                                      "00200006000000010018000000"
                                      "000090000000610f0000610f00000000000000000000f19000424d65000000000000"),
                  TIOFileType::ioBMP}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TImageIO io;
        ExpectRefusedInLittleMemory([&] { return io.LoadFromBuffer(c.data, c.type); });
    }
}

TEST(FuzzRegression, GifScreenIsTakenOnlyAfterItsFrameIsRead)
{
    // 14 bytes: a screen of 16384 x 16384 pixels and the start of a frame that is not there.
    const QByteArray gif("GIF89a\x00\x40\x00\x40\x00\x00\x00,", 14);
    TImageIO io;
    ExpectRefusedInLittleMemory([&] { return io.LoadFromBuffer(gif, TIOFileType::ioGIF); });
}

TEST(FuzzRegression, MetadataIsReadFromPictureTypesOnly)
{
    // 80 bytes that look like a QuickTime movie: exiv2's movie reader runs for minutes on them.
    static const unsigned char movie[80] = {0x00, 0x00, 0x00, 0x14, 'f',  't',  'y',  'p',  'q',  't',  ' ',
                                            ' ',  0x00, 0x00, 0x00, 0x00, 'q',  't',  ' ',  ' ',  0x00, 0x00,
                                            0x00, 0x18, 'm',  'o',  'o',  'v',  0x00, 0x00, 0x00, 0x10, 't',
                                            'r',  'a',  'k',  0x7f, 0xff, 0xff, 0xf0, 'm',  'v',  'h',  'd'};
    const QByteArray data(reinterpret_cast<const char *>(movie), sizeof movie);
    TIOParams p;
    const auto use = MeasureAllocations([&] { codec::ReadMetadata(data, p); }, size_t(256) << 20);
    EXPECT_FALSE(p.EXIF_HasEXIF);
    if (use.Known) {
        EXPECT_LT(use.Total, SmallAllocation);
    }

    // Pictures still give their EXIF.
    TImageIO io;
    io.Bitmap() = vtl::test::Picture(8, 6);
    io.Params.EXIF_HasEXIF = true;
    io.Params.EXIF_Orientation = 6;
    QByteArray jpeg;
    ASSERT_TRUE(io.SaveToBuffer(jpeg, TIOFileType::ioJPEG));
    TIOParams q;
    codec::ReadMetadata(jpeg, q);
    EXPECT_TRUE(q.EXIF_HasEXIF);
    EXPECT_EQ(q.EXIF_Orientation, 6);
}

TEST(FuzzRegression, QtFormatsReadOnlyTheirOwnFormat)
{
    const QByteArray png = SmallPng();
    TImageIO io;
    ASSERT_TRUE(io.LoadFromBuffer(png, TIOFileType::ioPNG));
    for (TIOFileType type : {TIOFileType::ioBMP, TIOFileType::ioICO, TIOFileType::ioCUR, TIOFileType::ioPXM,
                             TIOFileType::ioXBM, TIOFileType::ioXPM}) {
        SCOPED_TRACE(static_cast<int>(type));
        TImageIO other;
        EXPECT_FALSE(other.LoadFromBuffer(png, type));
        EXPECT_TRUE(other.Aborting());
    }
    // Each still reads its own.
    for (TIOFileType type :
         {TIOFileType::ioBMP, TIOFileType::ioICO, TIOFileType::ioPXM, TIOFileType::ioXPM}) {
        SCOPED_TRACE(static_cast<int>(type));
        QByteArray data;
        ASSERT_TRUE(io.SaveToBuffer(data, type));
        TImageIO back;
        EXPECT_TRUE(back.LoadFromBuffer(data, type)) << back.LastError().toStdString();
        EXPECT_EQ(back.Bitmap().size(), QSize(6, 4));
    }
}
