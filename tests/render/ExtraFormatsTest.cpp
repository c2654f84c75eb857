/*
 * Checks that Photoshop, Paint Shop Pro and Autodesk pictures load with the right size, colours
 * and resolution, and that damaged or oversized ones are refused. Most files are built in memory
 * by helper functions, some are then patched at fixed offsets, and TImageIO reads them from the
 * buffer. The fixture registers the formats before its tests; the last test does without it and
 * goes through the thumbnail loader instead.
 */
#include "render/ExtraFormats.h"
#include "AllocationProbe.h"
#include "PictureFiles.h"
#include "platform/ImageIO.h"
#include "utility/ThumbnailLoader.h"

#include <QColor>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vtl;
using namespace vtl::test;

namespace {

class ExtraFormatsTest : public ::testing::Test
{
protected:
    // Runs before each test of the fixture, so registering must bear being repeated within one
    // process.
    void SetUp() override { RegisterExtraFormats(); }
};

} // namespace

TEST_F(ExtraFormatsTest, ResolutionComesFromTheFile)
{
    const struct
    {
        const char *name;
        QByteArray data;
        TIOFileType type;
        int dpi;
    } cases[] = {
        {"psd with resolution", PsdFile({.dpi = 300}), ioPSD, 300},
        {"psd packed without", PsdFile({.packed = true}), ioPSD, 96},
        {"psp in inches", PspFile({.palette = {}, .dpi = 72}), ioPSP, 72},
        {"psp without", PspFile({}), ioPSP, 96},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TImageIO io;
        ASSERT_TRUE(io.LoadFromBuffer(c.data, c.type)) << io.LastError().toStdString();
        EXPECT_EQ(io.Params.DpiX, c.dpi);
        EXPECT_EQ(io.Params.DpiY, c.dpi);
        EXPECT_EQ(io.Params.BitsPerSample * io.Params.SamplesPerPixel, 24);
    }
    TImageIO io;
    ASSERT_TRUE(io.LoadFromBuffer(PsdFile({.width = 5, .height = 2, .dpi = 300}), ioPSD));
    EXPECT_EQ(io.Bitmap().size(), QSize(5, 2));
    // The last pixel of the 5 x 2 picture. Its colour is not set here, so it comes from the
    // defaults of PsdFile; the thumbnail test relies on the same one.
    EXPECT_EQ(io.Bitmap().pixel(4, 1), qRgb(200, 100, 50));
}

TEST_F(ExtraFormatsTest, PaintShopProPicturesTakeTheirPalette)
{
    TImageIO io;
    const QByteArray indexed =
        PspFile({.width = 3, .height = 2, .palette = {qRgb(0, 0, 0), qRgb(250, 10, 20)}});
    ASSERT_TRUE(io.LoadFromBuffer(indexed, ioPSP)) << io.LastError().toStdString();
    EXPECT_EQ(io.Bitmap().size(), QSize(3, 2));
    // The picture is expected to show palette entry 1, not the black entry 0, from the first pixel
    // to the last.
    EXPECT_EQ(io.Bitmap().pixel(0, 0), qRgb(250, 10, 20));
    EXPECT_EQ(io.Bitmap().pixel(2, 1), qRgb(250, 10, 20));

    ASSERT_TRUE(
        io.LoadFromBuffer(PspFile({.width = 3, .height = 2, .palette = {}, .colour = qRgb(1, 2, 3)}), ioPSP));
    EXPECT_EQ(io.Bitmap().pixel(2, 1), qRgb(1, 2, 3));
}

// A reader that calls itself for each level would go 200000 calls deep and could run out of stack.
TEST_F(ExtraFormatsTest, DeeplyNestedPaintShopProBlocksFailWithoutHarm)
{
    // 200000 layer banks, each the whole of the one around it.
    constexpr int levels = 200000;
    QByteArray file = PspFile({});
    const qsizetype start = file.size();
    file.append(QByteArray(qsizetype(levels) * 10, 0));
    for (int i = 0; i < levels; ++i) {
        char *at = file.data() + start + qsizetype(i) * 10;
        std::memcpy(at, "~BK\0", 4);
        qToLittleEndian<quint16>(3, at + 4);
        // Each block is only a 10-byte header: marker, id 3 and the length of all that follows.
        // The first claims 1999990 bytes, the last 0.
        qToLittleEndian<quint32>(quint32(levels - 1 - i) * 10, at + 6);
    }
    // Without the layer that holds the channels, no picture.
    const qsizetype layer = file.indexOf(QByteArray("~BK\0\3\0", 6));
    ASSERT_GT(layer, 0);
    // Everything from the first block of id 3 up to the nested run is cut out, so the run follows
    // directly on the blocks before it. The length 6 in the search is needed because the pattern
    // contains zero bytes.
    file.remove(layer, start - layer);
    TImageIO io;
    EXPECT_FALSE(io.LoadFromBuffer(file, ioPSP));
    EXPECT_TRUE(io.Aborting());
}

TEST_F(ExtraFormatsTest, PictureMemoryIsTakenOnlyWhenTheFileCanHoldThePicture)
{
    // Photoshop headers of 16384 x 16384 pixels of 4 channels of 16 bits (2 GB), raw and packed.
    for (int compression : {0, 1}) {
        SCOPED_TRACE(compression);
        QByteArray psd("8BPS", 4);
        PutBE16(psd, 1);
        psd.append(QByteArray(6, 0));
        PutBE16(psd, 4);
        PutBE32(psd, 16384);
        PutBE32(psd, 16384);
        PutBE16(psd, 16);
        PutBE16(psd, 4);
        psd.append(QByteArray(12, 0));
        PutBE16(psd, quint16(compression));
        // The packed form starts with a 16-bit length for each row of each channel. Every length
        // reads 514, but no row data follows the table.
        if (compression == 1)
            psd.append(QByteArray(16384 * 4 * 2, '\2'));
        TImageIO io;
        ExpectRefusedInLittleMemory([&] { return io.LoadFromBuffer(psd, ioPSD); });
    }
    // A Paint Shop Pro picture of 9000 x 9000 whose channels claim whole planes from 12 raw bytes.
    QByteArray psp = PspFile({});
    // The offsets 50 and 54 depend on the layout PspFile writes and must follow any change there.
    qToLittleEndian<qint32>(9000, psp.data() + 50);
    qToLittleEndian<qint32>(9000, psp.data() + 54);
    // Patches each block of id 5, 8 bytes into its contents after the 10-byte header. Searching on
    // from at + 1 keeps the loop from finding the same block again.
    for (qsizetype at = psp.indexOf(QByteArray("~BK\0\5\0", 6)); at >= 0;
         at = psp.indexOf(QByteArray("~BK\0\5\0", 6), at + 1))
        qToLittleEndian<quint32>(9000 * 9000, psp.data() + at + 10 + 8);
    TImageIO io;
    ExpectRefusedInLittleMemory([&] { return io.LoadFromBuffer(psp, ioPSP); });
}

TEST_F(ExtraFormatsTest, AutodeskPicturesAreCheckedForSizeFirst)
{
    // 20000 x 20000 pixels is beyond the readers' limit whatever the file holds.
    QByteArray cel = AutodeskFile(4, 3, qRgb(255, 0, 0));
    // Only the size in the header changes; the pixel data is still that of a 4 x 3 picture.
    qToLittleEndian<quint16>(20000, cel.data() + 2);
    qToLittleEndian<quint16>(20000, cel.data() + 4);
    TImageIO io;
    EXPECT_FALSE(io.LoadFromBuffer(cel, ioAutodesk));
    // The test depends on these words, so rewording the message breaks it.
    EXPECT_TRUE(io.LastError().contains("too large")) << io.LastError().toStdString();

    // The same object loads a proper file after the refusal, so a failed load must not spoil the
    // next one.
    ASSERT_TRUE(io.LoadFromBuffer(AutodeskFile(4, 3, qRgb(255, 0, 0)), ioAutodesk))
        << io.LastError().toStdString();
    EXPECT_EQ(io.Bitmap().size(), QSize(4, 3));
    EXPECT_EQ(io.Bitmap().pixel(3, 2), qRgb(255, 0, 0));
}

namespace {

// The formats are there from the program's start: a thumbnail of the grid reads a Photoshop file
// before anything of the image functions was made (this suite runs in a process of its own).
TEST(ExtraFormatsAtStart, AThumbnailReadsThemBeforeAnyImageFunctionsExist)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("layers.psd"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_GT(out.write(PsdFile({.width = 40, .height = 30})), 0);
    // Closing writes out what is still buffered, so the loader finds the whole file.
    out.close();
    QImage thumbnail;
    ASSERT_TRUE(LoadThumbnailPicture(file, TThumbnailLoadOptions{}, thumbnail));
    // The middle is worked out from the thumbnail itself, so the test does not fix its size.
    EXPECT_EQ(QColor(thumbnail.pixel(thumbnail.width() / 2, thumbnail.height() / 2)), QColor(200, 100, 50));
}

} // namespace
