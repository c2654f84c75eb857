/*
 * Exercises the picture reader and writer end to end: each test builds its input in code, writes
 * it to a temporary directory, loads it through TImageIO and compares size, pixels, file facts or
 * error text. Most input comes from one synthetic picture with coloured corners; the rest is made
 * with libtiff, Exiv2 or Qt, or by patching bytes of a good file at known header offsets. Params
 * carries wishes into a load and facts out of it, so many tests take a new TImageIO per load, and
 * those that reuse one do so to catch leftovers. The PDF tests follow a fixed order of create, one
 * save per page, then close, and read the result back with small parsers kept here.
 */
#include "platform/ImageIO.h"
#include "FileSizeLimit.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <cstring>
#include <exiv2/exiv2.hpp>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <system_error>
#include <tiffio.h>
#include <zlib.h>

using namespace vtl;
using vtl::test::readAll;
using vtl::test::TFileSizeLimit;
using vtl::test::writeAll;

namespace {

// A picture with distinct corners, so that turns and flips show.
QImage TestPicture(int w, int h)
{
    // At 40 x 30 the red block covers x 0 to 19 and y 0 to 14, the green one x 20 to 39 and y 15
    // to 29. The top right and bottom left corners keep the blue background, so one pixel near a
    // corner tells which way the picture lies.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(40, 120, 200));
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, qRgb(250, 20, 20));
    // The width w - w / 2 gives the green block the extra column or row when a side is odd, so it
    // still reaches the last pixel.
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, qRgb(20, 240, 20));
    return image;
}

// Compares channel by channel, so a tolerance of 12 lets red, green and blue each be off by 12 at
// once. Alpha is not compared. Lossless formats are checked with 0, JPEG and JPEG 2000 with more.
bool Near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// A small camera raw file (DNG with a Bayer pattern, 16 bits) written with libtiff.
void WriteDng(const QString &path, int w, int h)
{
    // Libtiff picks the value types of each tag from its field table, so the variable arguments
    // must match it: some arrays below need a count before the pointer (CFAPATTERN, COLORMATRIX1,
    // ASSHOTNEUTRAL), others have a fixed length and take the pointer alone.
    TIFF *t = TIFFOpen(path.toLocal8Bit().constData(), "w");
    // A fatal assertion leaves only this helper. The calling test goes on and then fails when it
    // loads the file that was not written.
    ASSERT_NE(t, nullptr);
    static const uint8_t version[4] = {1, 4, 0, 0};
    static const float matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    static const float neutral[3] = {1, 1, 1};
    static const uint16_t repeat[2] = {2, 2};
    static const uint8_t pattern[4] = {0, 1, 1, 2}; // RGGB
    TIFFSetField(t, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, 32803); // colour filter array
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(t, TIFFTAG_MAKE, "Testmaker");
    TIFFSetField(t, TIFFTAG_MODEL, "Bayer");
    TIFFSetField(t, TIFFTAG_CFAREPEATPATTERNDIM, repeat);
    TIFFSetField(t, TIFFTAG_CFAPATTERN, 4, pattern);
    TIFFSetField(t, TIFFTAG_DNGVERSION, version);
    TIFFSetField(t, TIFFTAG_DNGBACKWARDVERSION, version);
    TIFFSetField(t, TIFFTAG_UNIQUECAMERAMODEL, "Testmaker Bayer");
    TIFFSetField(t, TIFFTAG_COLORMATRIX1, 9, matrix);
    TIFFSetField(t, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
    TIFFSetField(t, TIFFTAG_CALIBRATIONILLUMINANT1, 21);
    // One strip holds the whole picture, so the scanlines below must simply be written in order
    // from row 0.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
    std::vector<uint16_t> row(static_cast<size_t>(w));
    // With the RGGB pattern the sites where x + y is even are red or blue and get 40000, the odd
    // ones are green and get 20000. For example (0,0) is red, (1,0) green, (0,1) green and (1,1)
    // blue.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            row[size_t(x)] = static_cast<uint16_t>(((x + y) % 2 == 0) ? 40000 : 20000);
        TIFFWriteScanline(t, row.data(), static_cast<uint32_t>(y), 0);
    }
    TIFFClose(t);
}

// Fixes the CRC of the PNG chunk that starts at offset at (its length field).
void FixPngCrc(QByteArray &png, int at)
{
    // A chunk is laid out as 4 bytes of length, 4 of type, the data and 4 of CRC. For the header
    // chunk at 8 with 13 bytes of data, the sum covers bytes 12 to 28 and is stored at 29 to 32.
    const auto *d = reinterpret_cast<const uchar *>(png.constData());
    const uint32_t len = (uint32_t(d[at]) << 24) | (d[at + 1] << 16) | (d[at + 2] << 8) | d[at + 3];
    // The CRC covers type and data but not the length field, hence the start at + 4 and the count
    // len + 4. It must be complete before the first write below, because writing through the
    // non-const operator[] may detach the array and leave d on the old bytes.
    const uLong crc = crc32(0, d + at + 4, len + 4);
    for (int i = 0; i < 4; ++i)
        png[at + 8 + int(len) + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
}

// Writes v with the highest byte first, as PNG and JPEG 2000 headers store their numbers: 100000
// becomes 00 01 86 A0. The four bytes from at on must already exist; they are overwritten, not
// inserted.
void PutBE32(QByteArray &b, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}

// Shared by the tests that touch the disk. They take file names through path() and rely on the
// directory being empty at the start: one test counts the files in it and expects exactly one.
class ImageIOTest : public vtl::test::TempDirTest
{
protected:
    // Writes the test picture as name with our own writer.
    QString Save(const QString &name, const QImage &image)
    {
        TImageIO io;
        io.Bitmap() = image;
        io.Params.JPEG_Quality = 95;
        // A function that returns a value cannot use the ASSERT macros, so a failed save is only
        // recorded here and the path is returned all the same. The caller then usually fails a
        // second time when it reads the file.
        EXPECT_TRUE(io.SaveToFile(path(name))) << name.toStdString() << ": " << io.LastError().toStdString();
        return path(name);
    }
    // Writes with Qt instead of our own writer, for the grey and one-bit pictures whose pixel
    // format has to reach the file as it is. The format is passed explicitly and not taken from
    // the name.
    QString SaveQt(const QString &name, const QImage &image, const char *format)
    {
        EXPECT_TRUE(image.save(path(name), format)) << name.toStdString();
        return path(name);
    }
};

// One row of the format table: the file to make, the type that both lookups and the load must
// report, and what the decoded picture has to look like.
struct FormatCase
{
    const char *name;
    TIOFileType fileType;
    int bitsPerPixel; // BitsPerSample x SamplesPerPixel as read
    int tolerance;    // colour tolerance, -1: no colour check
};

} // namespace

TEST_F(ImageIOTest, EveryFormatLoadsAtItsSizeAndDepth)
{
    // All rows start from this one picture, so the size, depth and colour checks in the loop can
    // be the same for each format. The GIF row expects 2 bits because three colours fit a palette
    // of four.
    const QImage picture = TestPicture(40, 30);
    const FormatCase cases[] = {
        {"a.jpg", TIOFileType::ioJPEG, 24, 12}, {"a.png", TIOFileType::ioPNG, 24, 0},
        {"a.tif", TIOFileType::ioTIFF, 24, 0},  {"a.gif", TIOFileType::ioGIF, 2, 8},
        {"a.bmp", TIOFileType::ioBMP, 24, 0},   {"a.ico", TIOFileType::ioICO, 32, 0},
        {"a.pcx", TIOFileType::ioPCX, 24, 0},   {"a.tga", TIOFileType::ioTGA, 24, 0},
        {"a.ppm", TIOFileType::ioPXM, 24, 0},   {"a.jp2", TIOFileType::ioJP2, 24, 20},
        {"a.j2k", TIOFileType::ioJ2K, 24, 20},  {"a.xpm", TIOFileType::ioXPM, 8, 0},
        {"b.pgm", TIOFileType::ioPXM, 8, -1},   {"b.pbm", TIOFileType::ioPXM, 1, -1},
        {"b.xbm", TIOFileType::ioXBM, 1, -1},   {"a.cur", TIOFileType::ioCUR, 32, 0},
        {"a.dng", TIOFileType::ioRAW, 24, -1},
    };
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        QString file;
        if (name == "b.pgm")
            file = SaveQt(name, picture.convertToFormat(QImage::Format_Grayscale8), "pgm");
        else if (name == "b.pbm" || name == "b.xbm")
            file = SaveQt(name, picture.convertToFormat(QImage::Format_Mono),
                          name.endsWith("pbm") ? "pbm" : "xbm");
        else if (name == "a.cur") {
            // A cursor is an icon whose directory says type 2.
            QByteArray ico = readAll(Save("c.ico", picture));
            // The type is a little-endian 16-bit number at bytes 2 and 3, so changing its low byte
            // is enough to turn the icon into a cursor. The pixels stay those of the icon, which
            // lets the colours be checked exactly.
            ico[2] = 2;
            file = path(name);
            writeAll(file, ico);
        } else if (name == "a.dng") {
            file = path(name);
            WriteDng(file, 40, 30);
        } else
            file = Save(name, picture);
        // The name alone and the file itself must lead to the same type, otherwise opening a file
        // would depend on which of the two lookups a caller uses.
        EXPECT_EQ(TImageIO::FileTypeFromExtension(file), c.fileType);
        EXPECT_EQ(TImageIO::FindFileFormat(file), c.fileType);

        TImageIO io;
        ASSERT_TRUE(io.LoadFromFile(file)) << io.LastError().toStdString();
        EXPECT_FALSE(io.Aborting());
        EXPECT_EQ(io.Bitmap().size(), QSize(40, 30));
        EXPECT_EQ(io.Params.Width, 40);
        EXPECT_EQ(io.Params.Height, 30);
        EXPECT_EQ(io.Params.FileType, c.fileType);
        EXPECT_EQ(io.Params.BitsPerSample * io.Params.SamplesPerPixel, c.bitsPerPixel);
        // The three points lie in the red block, the green block and the background, all well away
        // from the block edges at x = 20 and y = 15, where lossy formats smear the colours.
        if (c.tolerance >= 0) {
            EXPECT_TRUE(Near(io.Bitmap().pixel(2, 2), qRgb(250, 20, 20), c.tolerance));
            EXPECT_TRUE(Near(io.Bitmap().pixel(37, 27), qRgb(20, 240, 20), c.tolerance));
            EXPECT_TRUE(Near(io.Bitmap().pixel(37, 2), qRgb(40, 120, 200), c.tolerance));
        }

        // Reading only the facts must give the same size as a full load and leave the bitmap null.
        // A separate object is needed, since io already holds a picture.
        TImageIO facts;
        ASSERT_TRUE(facts.ParamsFromFile(file)) << facts.LastError().toStdString();
        EXPECT_EQ(facts.Params.Width, 40);
        EXPECT_EQ(facts.Params.Height, 30);
        EXPECT_TRUE(facts.Bitmap().isNull());
    }
}

// What the format facts say is what the reader and writer do: every type that CanWrite names saves to
// a buffer that reads back as that type, every other type refuses; the content-detected load and save
// take their own lists.
TEST_F(ImageIOTest, FormatFactsMatchWhatSavesAndLoads)
{
    // Expected answers for one type. The writable flag is checked against a real save as well as
    // against CanWrite; the two content flags are compared with the static functions only.
    struct Case
    {
        TIOFileType fileType;
        bool writable;
        bool loadsByContent;
        bool savesByContent;
    };
    const Case cases[] = {
        {TIOFileType::ioJPEG, true, true, true},   {TIOFileType::ioPNG, true, true, true},
        {TIOFileType::ioTIFF, true, true, true},   {TIOFileType::ioGIF, true, true, true},
        {TIOFileType::ioBMP, true, true, true},    {TIOFileType::ioICO, true, true, true},
        {TIOFileType::ioCUR, false, true, false},  {TIOFileType::ioPCX, true, true, true},
        {TIOFileType::ioTGA, true, true, true},    {TIOFileType::ioPXM, true, true, true},
        {TIOFileType::ioJP2, true, true, false},   {TIOFileType::ioJ2K, true, true, false},
        {TIOFileType::ioXBM, true, true, false},   {TIOFileType::ioXPM, true, true, false},
        {TIOFileType::ioSVG, false, false, false}, {TIOFileType::ioWMF, false, false, false},
        {TIOFileType::ioEMF, false, false, false}, {TIOFileType::ioPDF, false, false, false},
        {TIOFileType::ioRAW, false, true, false},  {TIOFileType::ioUnknown, false, false, false},
    };
    // One object serves every row, so a refused type must leave its picture usable for the types
    // that follow.
    TImageIO io;
    io.Bitmap() = TestPicture(40, 30);
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fileType));
        EXPECT_EQ(TImageIO::CanWrite(c.fileType), c.writable);
        EXPECT_EQ(TImageIO::LoadsByContent(c.fileType), c.loadsByContent);
        EXPECT_EQ(TImageIO::SavesByContent(c.fileType), c.savesByContent);
        QByteArray data;
        // The save must succeed exactly when the table says so: a type that refuses although
        // CanWrite names it fails here, and so does one that saves although it should refuse.
        EXPECT_EQ(io.SaveToBuffer(data, c.fileType), c.writable) << io.LastError().toStdString();
        if (!c.writable)
            continue;
        TImageIO back;
        ASSERT_TRUE(back.LoadFromBuffer(data, c.fileType)) << back.LastError().toStdString();
        EXPECT_EQ(back.Bitmap().size(), QSize(40, 30));
    }
}

TEST_F(ImageIOTest, ExifOrientationTurnsThePictureOnlyWhenAsked)
{
    TImageIO writer;
    writer.Bitmap() = TestPicture(40, 30);
    writer.Params.EXIF_HasEXIF = true;
    // Orientation 6 means that the stored picture has to be turned 90 degrees clockwise for
    // viewing. The writer stores the pixels unturned and only adds the tag, which the plain load
    // below proves with its 40 x 30 result.
    writer.Params.EXIF_Orientation = 6;
    ASSERT_TRUE(writer.SaveToFile(path("turned.jpg")));

    TImageIO plain;
    ASSERT_TRUE(plain.LoadFromFile(path("turned.jpg")));
    EXPECT_EQ(plain.Bitmap().size(), QSize(40, 30));
    EXPECT_EQ(plain.Params.EXIF_Orientation, 6);

    TImageIO upright;
    // The switch belongs to Params and has to be set before the load, because the turn takes place
    // while loading.
    upright.Params.EnableAdjustOrientation = true;
    ASSERT_TRUE(upright.LoadFromFile(path("turned.jpg")));
    // Turning clockwise maps (x, y) to (29 - y, x), so the red point (2, 2) moves to (27, 2) and
    // the sides change places.
    EXPECT_EQ(upright.Bitmap().size(), QSize(30, 40));
    // Turned clockwise: the red top-left corner is now at the top right.
    EXPECT_TRUE(Near(upright.Bitmap().pixel(27, 2), qRgb(250, 20, 20), 12));

    // The TIFF orientation tag counts the same way.
    TImageIO tiff;
    tiff.Bitmap() = TestPicture(40, 30);
    // Orientation 8 is the opposite quarter turn: (x, y) goes to (y, 39 - x), so the red point (2,
    // 2) lands at (2, 37). TIFF keeps the colours exactly, hence the tolerance of 0 below.
    tiff.Params.TIFF_Orientation = 8;
    ASSERT_TRUE(tiff.SaveToFile(path("turned.tif")));
    TImageIO tiffUpright;
    tiffUpright.Params.EnableAdjustOrientation = true;
    ASSERT_TRUE(tiffUpright.LoadFromFile(path("turned.tif")));
    EXPECT_EQ(tiffUpright.Bitmap().size(), QSize(30, 40));
    EXPECT_TRUE(Near(tiffUpright.Bitmap().pixel(2, 37), qRgb(250, 20, 20), 0));
}

TEST_F(ImageIOTest, EveryLoadStartsFromEmptyFileFacts)
{
    // Sources of stale facts: a JPEG with EXIF orientation 6 and a TIFF with orientation tag 6.
    TImageIO writer;
    writer.Bitmap() = TestPicture(40, 30);
    writer.Params.EXIF_HasEXIF = true;
    writer.Params.EXIF_Orientation = 6;
    writer.Params.EXIF_DateTimeOriginal = "2021:03:04 05:06:07";
    writer.Params.EXIF_Tags.insert("Exif.Image.Make", "Testmaker");
    ASSERT_TRUE(writer.SaveToFile(path("six.jpg")));
    TImageIO tiffWriter;
    tiffWriter.Bitmap() = TestPicture(40, 30);
    tiffWriter.Params.TIFF_Orientation = 6;
    ASSERT_TRUE(tiffWriter.SaveToFile(path("six.tif")));

    const QImage plain = TestPicture(40, 30);
    // Each pair loads a file with an orientation first and then one without, through the same
    // object. Both sources are needed because the EXIF and the TIFF orientation are separate
    // fields and either could be left over.
    for (const char *first : {"six.jpg", "six.tif"}) {
        for (const char *name : {"p.gif", "p.bmp", "p.pcx", "p.tga", "p.png"}) {
            SCOPED_TRACE(std::string(first) + " then " + name);
            const QString file = Save(name, plain);
            TImageIO io;
            io.Params.EnableAdjustOrientation = true;
            ASSERT_TRUE(io.LoadFromFile(path(first)));
            // Proves that the first load really picked up the orientation and turned the picture.
            // Without this the checks after the second load could pass with nothing stale to find.
            ASSERT_EQ(io.Bitmap().size(), QSize(30, 40));
            ASSERT_TRUE(io.LoadFromFile(file)) << io.LastError().toStdString();
            // A leftover orientation of 6 would turn this picture as well and give 30 x 40.
            EXPECT_EQ(io.Bitmap().size(), QSize(40, 30));
            EXPECT_FALSE(io.Params.EXIF_HasEXIF);
            EXPECT_EQ(io.Params.EXIF_Orientation, 1);
            EXPECT_EQ(io.Params.TIFF_Orientation, 1);
            EXPECT_TRUE(io.Params.EXIF_DateTimeOriginal.isEmpty());
            EXPECT_TRUE(io.Params.EXIF_Make.isEmpty());
            EXPECT_TRUE(io.Params.EXIF_Tags.isEmpty());
        }
    }

    // A picture turned upright while loading is saved upright, without a tag that would turn it again.
    TImageIO upright;
    upright.Params.EnableAdjustOrientation = true;
    // The stored 40 x 30 picture is now 30 x 40 in memory. If the old tag 6 were saved with it,
    // the next adjusting load would turn it back to 40 x 30, which the size check on the reloaded
    // file would catch.
    ASSERT_TRUE(upright.LoadFromFile(path("six.jpg")));
    EXPECT_EQ(upright.Params.EXIF_Make, "Testmaker");
    ASSERT_TRUE(upright.SaveToFile(path("resaved.jpg")));
    TImageIO again;
    again.Params.EnableAdjustOrientation = true;
    ASSERT_TRUE(again.LoadFromFile(path("resaved.jpg")));
    EXPECT_EQ(again.Bitmap().size(), QSize(30, 40));
    EXPECT_EQ(again.Params.EXIF_Make, "Testmaker");
}

TEST_F(ImageIOTest, ExifAndIptcFieldsOfAFixtureReadBack)
{
    const QString file = Save("meta.jpg", TestPicture(64, 48));
    {
        // Exiv2 writes the fields, so our reader is checked against an independent library and not
        // against our own writer. The block ends the life of the Exiv2 image before the file is
        // read again.
        auto image = Exiv2::ImageFactory::open(file.toStdString());
        image->readMetadata();
        Exiv2::ExifData exif;
        exif["Exif.Image.Make"] = "Testmaker";
        exif["Exif.Image.Model"] = "Model 7";
        // The C++ type of the value chooses the EXIF type: uint16_t gives a SHORT and uint32_t a
        // LONG, which the orientation and the pixel sizes call for.
        exif["Exif.Image.Orientation"] = uint16_t(8);
        exif["Exif.Photo.DateTimeOriginal"] = "2024:05:17 14:03:22";
        exif["Exif.Photo.PixelXDimension"] = uint32_t(64);
        exif["Exif.Photo.PixelYDimension"] = uint32_t(48);
        Exiv2::IptcData iptc;
        iptc["Iptc.Application2.Caption"] = "Harbour at dawn";
        iptc["Iptc.Application2.Keywords"] = "boats";
        image->setExifData(exif);
        image->setIptcData(iptc);
        image->writeMetadata();
    }
    TImageIO io;
    ASSERT_TRUE(io.ParamsFromFile(file)) << io.LastError().toStdString();
    EXPECT_TRUE(io.Params.EXIF_HasEXIF);
    EXPECT_EQ(io.Params.EXIF_Orientation, 8);
    EXPECT_EQ(io.Params.EXIF_Make, "Testmaker");
    EXPECT_EQ(io.Params.EXIF_Model, "Model 7");
    EXPECT_EQ(io.Params.EXIF_DateTimeOriginal, "2024:05:17 14:03:22");
    EXPECT_EQ(io.Params.EXIF_ExifImageWidth, 64);
    EXPECT_EQ(io.Params.EXIF_ExifImageHeight, 48);
    EXPECT_EQ(io.Params.IPTC_Caption(), "Harbour at dawn");
    // Fields are keyed by record and dataset number: keywords are dataset 25 of record 2, so the
    // key is "2:25".
    EXPECT_EQ(io.Params.IPTC_Fields.value("2:25"), "boats");

    // Writing the orientation keeps the picture's bytes and the other fields.
    QString error;
    // Changes the tag in the existing file, from 8 to 1. The load that follows shows that the
    // caption survived and that the picture still decodes at its size.
    ASSERT_TRUE(JpegWriteOrientation(file, 1, error)) << error.toStdString();
    TImageIO again;
    ASSERT_TRUE(again.LoadFromFile(file));
    EXPECT_EQ(again.Params.EXIF_Orientation, 1);
    EXPECT_EQ(again.Params.IPTC_Caption(), "Harbour at dawn");
    EXPECT_EQ(again.Bitmap().size(), QSize(64, 48));
}

TEST_F(ImageIOTest, JpegDecodesAtTheLargestReductionThatCoversTheWantedSize)
{
    const QString file = Save("big.jpg", TestPicture(800, 600));
    // Scale 0 lets the loader choose from the wanted size, any other scale is taken as it is. At
    // 1/4 the file gives 200 x 150, which just covers the first row; a wanted width of 201 is one
    // pixel too many, so 1/2 is used. For 100 x 10 both sides must be covered, and 1/8 gives 100 x
    // 75.
    struct
    {
        int scale, w, h;
        QSize size;
        int used;
    } cases[] = {
        {0, 200, 150, {200, 150}, 4}, {0, 201, 150, {400, 300}, 2}, {0, 100, 10, {100, 75}, 8},
        {0, 0, 0, {800, 600}, 1},     {2, 0, 0, {400, 300}, 2},     {1, 100, 75, {800, 600}, 1},
    };
    for (const auto &c : cases) {
        TImageIO io;
        io.Params.JPEG_Scale = c.scale;
        // Width and Height are input here: the wanted size before the load. A load writes the real
        // facts to Params, so each row takes a new object.
        io.Params.Width = c.w;
        io.Params.Height = c.h;
        ASSERT_TRUE(io.LoadFromFile(file));
        EXPECT_EQ(io.Bitmap().size(), c.size) << c.scale << " " << c.w << "x" << c.h;
        EXPECT_EQ(io.Params.JPEG_ScaleUsed, c.used);
    }
    // A wanted size for the upright picture is compared with the turned file.
    TImageIO writer;
    writer.Bitmap() = TestPicture(800, 600);
    writer.Params.EXIF_HasEXIF = true;
    writer.Params.EXIF_Orientation = 6;
    ASSERT_TRUE(writer.SaveToFile(path("tall.jpg")));
    TImageIO io;
    io.Params.JPEG_Scale = 0;
    io.Params.EnableAdjustOrientation = true;
    // The file is 800 x 600 and upright 600 x 800. The wanted 150 x 200 is therefore 200 x 150 in
    // the file's own direction, which 1/4 covers exactly. Compared without the turn, 1/4 would be
    // too low (150 against 200) and 1/2 would give 300 x 400.
    io.Params.Width = 150;
    io.Params.Height = 200;
    ASSERT_TRUE(io.LoadFromFile(path("tall.jpg")));
    EXPECT_EQ(io.Bitmap().size(), QSize(150, 200));
}

TEST_F(ImageIOTest, CameraRawHalfSize)
{
    // At half size each 2 x 2 cell of the Bayer pattern becomes one pixel, so 64 x 48 sensor
    // values give 32 x 24 without interpolation.
    WriteDng(path("r.dng"), 64, 48);
    TImageIO io;
    io.Params.RAW_HalfSize = true;
    ASSERT_TRUE(io.LoadFromFileRAW(path("r.dng"))) << io.LastError().toStdString();
    EXPECT_EQ(io.Bitmap().size(), QSize(32, 24));
}

TEST_F(ImageIOTest, BrokenAndHostileFilesFailWithoutHarm)
{
    const QImage picture = TestPicture(120, 90);
    struct Broken
    {
        QString name;
        QByteArray data;
    };
    std::vector<Broken> files;
    // Three kinds of damage for each format: the first half of the file, its first 40 bytes, and
    // the full length with changed bytes. The good files stay on disk and are read again below to
    // build the oversized ones.
    for (const char *ext : {"jpg", "png", "tif", "gif", "jp2", "j2k"}) {
        const QByteArray good = readAll(Save(QStringLiteral("good.") + ext, picture));
        files.push_back({QStringLiteral("half.") + ext, good.left(good.size() / 2)});
        files.push_back({QStringLiteral("head.") + ext, good.left(40)});
        QByteArray corrupt = good;
        // Leaves the first 20 bytes alone, so the signature is still recognised and the damage
        // reaches the decoder. XOR with a value other than zero changes each byte it touches.
        for (qsizetype i = 20; i < corrupt.size(); i += 7)
            corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5A);
        files.push_back({QStringLiteral("corrupt.") + ext, corrupt});
    }
    // Pictures that claim sizes beyond the limits.
    QByteArray png = readAll(path("good.png"));
    // The header chunk starts at byte 8, after the signature; its 4 bytes of length and 4 of type
    // put the width at 16 and the height at 20. The CRC has to be corrected after both writes, or
    // the file could be refused for its checksum and not for its size.
    PutBE32(png, 16, 100000);
    PutBE32(png, 20, 100000);
    FixPngCrc(png, 8);
    files.push_back({"huge.png", png});
    QByteArray jpg = readAll(path("good.jpg"));
    // From this marker, bytes 2 and 3 are the length, 4 the precision, 5 and 6 the height, 7 and 8
    // the width, high byte first. 0xFD and 0xE8 make 253 * 256 + 232 = 65000 for both sides.
    const qsizetype sof = jpg.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    // 65000 x 65000: within the format's own limit, beyond ours.
    jpg[sof + 5] = jpg[sof + 7] = static_cast<char>(0xFD);
    jpg[sof + 6] = jpg[sof + 8] = static_cast<char>(0xE8);
    files.push_back({"huge.jpg", jpg});
    QByteArray gif = readAll(path("good.gif"));
    // Bytes 6 to 9 hold the screen width and height as two little-endian 16-bit numbers; all ones
    // make each side 65535.
    gif[6] = gif[7] = gif[8] = gif[9] = static_cast<char>(0xFF);
    files.push_back({"huge.gif", gif});
    QByteArray j2k = readAll(path("good.j2k"));
    // In a bare codestream the size segment follows the 2-byte start marker: marker, length and
    // capabilities take bytes 2 to 7, then come the width at 8 and the height at 12.
    PutBE32(j2k, 8, 100000);
    PutBE32(j2k, 12, 100000);
    files.push_back({"huge.j2k", j2k});
    {
        TIFF *t = TIFFOpen(path("huge.tif").toLocal8Bit().constData(), "w");
        ASSERT_NE(t, nullptr);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 100000);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 100000);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1);
        // One row of 100000 pixels with 3 bytes each. Only row 0 is written, so the file stays
        // small while its header claims 100000 rows.
        uint8_t row[300000] = {};
        TIFFWriteScanline(t, row, 0, 0);
        TIFFClose(t);
    }
    files.push_back({"huge.tif", readAll(path("huge.tif"))});
    files.push_back({"text.jpg", QByteArray("this is not a picture")});
    files.push_back({"empty.png", QByteArray()});
    // The length of 6 is given because the literal holds zero bytes, at which the plain
    // constructor would stop.
    files.push_back({"drawing.wmf", QByteArray("\xD7\xCD\xC6\x9A\0\0", 6) + QByteArray(100, 'x')});

    for (const Broken &b : files) {
        SCOPED_TRACE(b.name.toStdString());
        writeAll(path(b.name), b.data);
        TImageIO io;
        // The second argument lets the loader go by the content of the file and not by its name.
        // Each failure has to be told the same way in three places: the result, LastError and
        // Aborting.
        const TResult<TIOFileType> loaded = io.LoadFromFile(path(b.name), true);
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(io.Aborting());
        EXPECT_FALSE(loaded.Error().isEmpty());
        EXPECT_EQ(loaded.Error(), io.LastError());
        // Files named "huge" must fail because of their claimed size. The second text is accepted
        // for the JPEG 2000 one, whose refusal may be worded differently.
        if (b.name.startsWith("huge")) {
            EXPECT_TRUE(io.LastError().contains("too large") || io.LastError().contains("JPEG 2000"))
                << io.LastError().toStdString();
        }
    }
}

// A load gives the format whose reader decoded the picture, or the reason none did.
TEST_F(ImageIOTest, LoadingGivesTheReaderOrTheReason)
{
    // A PNG under a .jpg name tells detection by content from trust in the extension: with Detect
    // on it loads as PNG, with Detect off it has to fail.
    ASSERT_TRUE(TestPicture(16, 12).save(path("png.jpg"), "PNG"));
    ASSERT_TRUE(TestPicture(16, 12).save(path("plain.png"), "PNG"));
    // The same good PNG under an unknown extension, so that only the name can be the reason for
    // the failure.
    ASSERT_TRUE(QFile::copy(path("plain.png"), path("plain.xyz")));
    // An empty Reader marks a row whose load must fail. Reason is a part of the message to look
    // for and plays no role in rows that load.
    const struct
    {
        const char *Name;
        bool Detect;
        std::optional<TIOFileType> Reader;
        const char *Reason;
    } cases[] = {
        {"plain.png", false, TIOFileType::ioPNG, ""},
        {"png.jpg", true, TIOFileType::ioPNG, ""},
        {"png.jpg", false, std::nullopt, ""},
        {"missing.png", true, std::nullopt, ""},
        {"plain.xyz", false, std::nullopt, "unknown file extension"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TImageIO io;
        // Starts as a failure and is declared outside the macro, so the value assigned inside
        // EXPECT_NO_THROW can still be read afterwards. A missing file must come back as a failed
        // result, not as an exception.
        TResult<TIOFileType> loaded{TFailure{}};
        EXPECT_NO_THROW(loaded = io.LoadFromFile(path(c.Name), c.Detect));
        // Fatal on purpose: Value() below may only be read from a result that holds one.
        ASSERT_EQ(loaded.Ok(), c.Reader.has_value()) << loaded.Error().toStdString();
        if (c.Reader) {
            EXPECT_EQ(loaded.Value(), *c.Reader);
            EXPECT_EQ(io.Bitmap().size(), QSize(16, 12));
            continue;
        }
        EXPECT_FALSE(loaded.Error().isEmpty());
        EXPECT_TRUE(loaded.Error().contains(c.Reason)) << loaded.Error().toStdString();
    }
}

namespace {

// The peak memory of this process so far, in KB.
long PeakRssKb()
{
    // Linux counts ru_maxrss in KB. It is a high-water mark that never falls, so the difference of
    // two readings shows only growth beyond the earlier peak.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

TEST_F(ImageIOTest, JpegTakesThePicturesMemoryOnlyWhenTheFileCanHoldThePicture)
{
    // A small file whose frame header claims 16000 x 16000 (1 GB of picture): header and a few bytes of
    // coded data, then the end.
    QByteArray jpg = readAll(Save("small.jpg", TestPicture(64, 48)));
    const qsizetype sof = jpg.indexOf("\xFF\xC0");
    const qsizetype sos = jpg.indexOf("\xFF\xDA");
    ASSERT_GT(sof, 0);
    ASSERT_GT(sos, sof);
    // 16000 is 0x3E80, so the high bytes get 0x3E and the low ones 0x80. At 4 bytes a pixel the
    // claimed picture takes 16000 * 16000 * 4 = 1,024,000,000 bytes.
    jpg[sof + 5] = jpg[sof + 7] = static_cast<char>(16000 >> 8);
    jpg[sof + 6] = jpg[sof + 8] = static_cast<char>(16000 & 0xFF);
    // The length counts its own two bytes, so coded data starts at sos + 2 + sosLength and the cut
    // keeps 40 bytes of it. The uchar casts matter where char is signed: a byte above 0x7F would
    // otherwise extend its sign into the sum.
    const int sosLength = (uchar(jpg[sos + 2]) << 8) | uchar(jpg[sos + 3]);
    jpg.truncate(sos + 2 + sosLength + 40);
    writeAll(path("claims.jpg"), jpg);

    // The reading must come right before the load. The bound of 256 * 1024 KB is about a quarter
    // of the claimed picture, so setting up the full bitmap and touching its memory before the
    // refusal would go past it.
    const long before = PeakRssKb();
    TImageIO io;
    EXPECT_FALSE(io.LoadFromFile(path("claims.jpg")));
    EXPECT_TRUE(io.LastError().contains("too little data")) << io.LastError().toStdString();
    EXPECT_LT(PeakRssKb() - before, 256 * 1024);
    // Its facts are still there to read.
    TImageIO facts;
    // Asking for the facts needs no room for the picture, so the claim is reported as it stands,
    // without a refusal.
    ASSERT_TRUE(facts.ParamsFromFile(path("claims.jpg")));
    EXPECT_EQ(facts.Params.Width, 16000);

    // Real files of the least detail, sequential and progressive with optimised coding, are not refused.
    QImage flat(4000, 3000, QImage::Format_RGB32);
    flat.fill(qRgb(128, 128, 128));
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "sequential");
        const QString file = path(progressive ? "flat-p.jpg" : "flat-s.jpg");
        QImageWriter writer(file, "jpeg");
        writer.setQuality(1);
        writer.setOptimizedWrite(true);
        writer.setProgressiveScanWrite(progressive);
        ASSERT_TRUE(writer.write(flat));
        TImageIO load;
        ASSERT_TRUE(load.LoadFromFile(file)) << load.LastError().toStdString();
        EXPECT_EQ(load.Bitmap().size(), QSize(4000, 3000));
        // The last pixel of the last row, so the picture must be decoded to its very end.
        EXPECT_TRUE(Near(load.Bitmap().pixel(3999, 2999), qRgb(128, 128, 128), 2));
    }

    // A file that ends inside its picture fails, sequential or progressive, at whatever scale.
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "sequential");
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(progressive);
        ASSERT_TRUE(writer.write(TestPicture(640, 480)));
        // Two thirds of the bytes keep the headers and much of the coded data, so a decoder could
        // still fill a bitmap. The load must report the cut and leave no half picture behind, also
        // at 1/8, where less detail is needed.
        writeAll(path("cut.jpg"), bytes.left(bytes.size() * 2 / 3));
        for (const int scale : {1, 8}) {
            TImageIO load;
            load.Params.JPEG_Scale = scale;
            EXPECT_FALSE(load.LoadFromFile(path("cut.jpg")));
            EXPECT_TRUE(load.LastError().contains("truncated")) << load.LastError().toStdString();
            EXPECT_TRUE(load.Bitmap().isNull());
        }
    }
}

TEST_F(ImageIOTest, BigPicturesKeepTheirPixelsWhileACopyLives)
{
    // Pictures this big take memory that is handed on to the next picture once the last copy is gone.
    const QImage red = TestPicture(1600, 1200);
    QImage blue(1600, 1200, QImage::Format_RGB32);
    blue.fill(qRgb(20, 40, 220));
    const QString redFile = Save("red.jpg", red);
    const QString blueFile = Save("blue.jpg", blue);
    TImageIO io;
    ASSERT_TRUE(io.LoadFromFile(redFile));
    // The QImage copy shares its pixels with io until one of them changes. From here on the memory
    // of the red picture has two owners, and a load that reused it in place would show in copy.
    QImage copy = io.Bitmap();
    // Loads blue, red, blue, so io ends with the blue picture. The odd colour at (0, 0) marks the
    // memory of each picture, and also shows whether a write reaches memory that is still shared.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(io.LoadFromFile(i % 2 ? redFile : blueFile));
        // Writing to one picture leaves the others alone.
        io.Bitmap().setPixel(0, 0, qRgb(1, 2, 3));
    }
    EXPECT_TRUE(Near(copy.pixel(2, 2), qRgb(250, 20, 20), 12));
    EXPECT_TRUE(Near(copy.pixel(1599, 1199), qRgb(20, 240, 20), 12));
    EXPECT_TRUE(Near(io.Bitmap().pixel(800, 600), qRgb(20, 40, 220), 12));
    EXPECT_EQ(io.Bitmap().pixel(0, 0), qRgb(1, 2, 3));
    // Drops the last owners of both pictures, so their memory may now be reused. The next load
    // must then overwrite all of it: a mark left at (0, 0) would mean that old pixels shine
    // through.
    copy = QImage();
    io.Bitmap() = QImage();
    TImageIO again;
    ASSERT_TRUE(again.LoadFromFile(redFile));
    EXPECT_TRUE(Near(again.Bitmap().pixel(2, 2), qRgb(250, 20, 20), 12));
    EXPECT_TRUE(Near(again.Bitmap().pixel(0, 0), qRgb(250, 20, 20), 12));
}

TEST_F(ImageIOTest, SavingReplacesTheFileThroughARename)
{
    const QString file = Save("keep.png", TestPicture(20, 20));
    struct stat before;
    ASSERT_EQ(::stat(file.toLocal8Bit().constData(), &before), 0);
    // A read-only original is not written through: the new file takes its place.
    QFile::setPermissions(file, QFile::ReadOwner);
    TImageIO io;
    io.Bitmap() = TestPicture(30, 30);
    ASSERT_TRUE(io.SaveToFile(file)) << io.LastError().toStdString();
    struct stat after;
    ASSERT_EQ(::stat(file.toLocal8Bit().constData(), &after), 0);
    // The old file still exists while the new one is written, so the two cannot share an inode
    // number. An equal number would mean that the old file was written in place.
    EXPECT_NE(before.st_ino, after.st_ino);
    TImageIO check;
    ASSERT_TRUE(check.LoadFromFile(file));
    EXPECT_EQ(check.Bitmap().size(), QSize(30, 30));
    // The replaced file is the only one left, so no file used on the way to the rename stays under
    // another name.
    EXPECT_EQ(QDir(tempDir.path()).entryList(QDir::Files).size(), 1);

    // A failed save leaves nothing behind.
    EXPECT_FALSE(io.SaveToFile(path("missing/folder.png")));
    EXPECT_FALSE(io.SaveToFile(path("picture.wmf")));
    EXPECT_EQ(QDir(tempDir.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(ImageIOTest, LosslessRotationTurnsWithoutReencoding)
{
    // Both sides are multiples of 16, so the picture consists of whole JPEG blocks and none is cut
    // at an edge, which a lossless turn could not move freely.
    const QString file = Save("rot.jpg", TestPicture(64, 32));
    QString error;
    ASSERT_TRUE(JpegLosslessRotate(file, path("rot90.jpg"), 90, error)) << error.toStdString();
    TImageIO io;
    ASSERT_TRUE(io.LoadFromFile(path("rot90.jpg")));
    EXPECT_EQ(io.Bitmap().size(), QSize(32, 64));
    // A clockwise turn maps (x, y) to (31 - y, x), so the red point (4, 3) is found at (28, 4).
    EXPECT_TRUE(Near(io.Bitmap().pixel(28, 4), qRgb(250, 20, 20), 12));
    // Only quarter turns can be made by rearranging blocks, so 45 degrees must be refused.
    EXPECT_FALSE(JpegLosslessRotate(file, path("rot45.jpg"), 45, error));
}

namespace {

// One image object as it stands in the PDF: the name of its filter, its size in pixels and its
// still encoded bytes.
struct PdfImage
{
    QByteArray filter;
    int width = 0, height = 0;
    QByteArray data;
};

// The image objects of a PDF file we wrote, in file order.
std::vector<PdfImage> PdfImages(const QByteArray &pdf)
{
    // Plain text search and no PDF parser: it counts on our writer putting /Subtype /Image before
    // the other keys it reads, ending the dictionary with the first >> and following it with
    // "stream" and a line feed.
    std::vector<PdfImage> images;
    auto value = [](const QByteArray &dict, const char *key) {
        const qsizetype at = dict.indexOf(key);
        if (at < 0)
            return QByteArray();
        // Skips the key and the one separator after it, then reads up to a space or a closing
        // bracket: "/Width 203 /Height" gives 203. A missing key gives an empty value, which
        // toInt() turns into 0.
        const qsizetype start = at + qsizetype(std::strlen(key)) + 1;
        qsizetype end = start;
        while (end < dict.size() && dict[end] != ' ' && dict[end] != '>')
            ++end;
        return dict.mid(start, end - start);
    };
    for (qsizetype at = pdf.indexOf("/Subtype /Image"); at >= 0;
         at = pdf.indexOf("/Subtype /Image", at + 1)) {
        const qsizetype end = pdf.indexOf(">>", at);
        // The + 1 keeps one closing bracket in the text, so a value at the very end of the
        // dictionary has something to stop at.
        const QByteArray dict = pdf.mid(at, end - at + 1);
        PdfImage image;
        image.filter = value(dict, "/Filter");
        image.width = value(dict, "/Width").toInt();
        image.height = value(dict, "/Height").toInt();
        // The 7 is the length of "stream" plus its line feed. The data is cut by /Length and not
        // by searching for its end, since binary data may hold any text.
        const qsizetype stream = pdf.indexOf("stream\n", end) + 7;
        image.data = pdf.mid(stream, value(dict, "/Length").toInt());
        images.push_back(image);
    }
    return images;
}

// The picture's samples as packed RGB, as an uncompressed PDF image holds them.
QByteArray RgbBytes(const QImage &image)
{
    // Rows follow each other without padding, unlike in a QImage: a row of 203 pixels takes
    // exactly 609 bytes.
    QByteArray out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            out += char(qRed(c));
            out += char(qGreen(c));
            out += char(qBlue(c));
        }
    return out;
}

// LZW data decoded by libtiff, whose LZW is the one PDF reads.
QByteArray LzwDecoded(const QString &file, const PdfImage &image)
{
    // Wraps the coded bytes in a TIFF at the given path and reads them back through libtiff's
    // decoder. Returns an empty array if the file cannot be opened or the strip does not decode to
    // full length, so a comparison with real samples fails.
    TIFF *t = TIFFOpen(file.toLocal8Bit().constData(), "w");
    if (!t)
        return {};
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, image.width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, image.height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // All rows go into one strip, because the PDF holds the picture as one continuous LZW stream.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, image.height);
    QByteArray raw = image.data;
    // Stores the bytes as they are, without encoding them again. The read below then decodes them.
    // The local copy exists because the call takes a pointer to data that may be changed.
    TIFFWriteRawStrip(t, 0, raw.data(), raw.size());
    TIFFClose(t);
    t = TIFFOpen(file.toLocal8Bit().constData(), "r");
    if (!t)
        return {};
    QByteArray out(qsizetype(image.width) * image.height * 3, 0);
    const tmsize_t got = TIFFReadEncodedStrip(t, 0, out.data(), out.size());
    TIFFClose(t);
    return got == out.size() ? out : QByteArray();
}

} // namespace

TEST_F(ImageIOTest, PdfOfPictures)
{
    TImageIO io;
    // Title and author are set before the file is created and appear in the finished document. The
    // brackets and the backslash test the escaping, since both have a meaning inside a PDF string.
    io.Params.PDF_Title = "Holiday";
    io.Params.PDF_Author = "Ann (Photos) \\ Vantelo";
    ASSERT_TRUE(io.CreatePDFFile(path("out.pdf")));
    for (int i = 0; i < 2; ++i) {
        io.Bitmap() = TestPicture(80 + i * 10, 60);
        ASSERT_TRUE(io.SaveToPDF());
    }
    ASSERT_TRUE(io.ClosePDFFile());
    const QByteArray pdf = readAll(path("out.pdf"));
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    // Looks for the character after the word as well, so the page tree's "/Type /Pages" is not
    // counted as a page.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 2);
    EXPECT_TRUE(pdf.contains("/Title (Holiday)"));
    EXPECT_TRUE(pdf.contains("/Author (Ann \\(Photos\\) \\\\ Vantelo)"));
    // 595 x 842 points is A4 upright, so the page keeps the paper size and not the pixel size of
    // the picture.
    EXPECT_TRUE(pdf.contains("/MediaBox [0 0 595 842]"));
    // The cross-reference table points at every object.
    const qsizetype xref =
        pdf.mid(pdf.lastIndexOf("startxref") + 10).trimmed().split('\n').value(0).toLongLong();
    EXPECT_TRUE(pdf.mid(xref).startsWith("xref"));
    const QList<QByteArray> lines = pdf.mid(xref).split('\n');
    for (int i = 3; i < lines.size() && lines[i].endsWith(" n "); ++i)
        EXPECT_TRUE(pdf.mid(lines[i].left(10).toLongLong()).startsWith(QByteArray::number(i - 2) + " 0 obj"));

    // Names beyond ASCII are written as UTF-16.
    io.Params.PDF_Author = QString::fromUtf8("J\u00F6rg");
    // The same object starts a second document after the first was closed, and closing one without
    // pages succeeds too.
    ASSERT_TRUE(io.CreatePDFFile(path("utf.pdf")));
    ASSERT_TRUE(io.ClosePDFFile());
    // FEFF is the byte order mark, followed by four hex digits for each character: 004A, 00F6,
    // 0072 and 0067.
    EXPECT_TRUE(readAll(path("utf.pdf")).contains("/Author <FEFF004A00F600720067>"));
}

// A PDF that meets a full disk, wherever the disk fills (on a page or at the end), tells the system's
// reason and leaves the old document of the name whole.
TEST_F(ImageIOTest, APdfOnAFullDiskTellsTheSystemsReason)
{
    const QString file = path("full.pdf");
    const QByteArray old("%PDF-1.4 an older document");
    // The limit on file size stands in for the full disk: a write beyond it fails with EFBIG, and
    // the system's text for that code is what the message must end with.
    const QString reason = QString::fromLocal8Bit(std::generic_category().message(EFBIG));
    // Runs a whole document and returns the first error, or an empty string on success. Each step
    // is checked because output may be buffered, so a lack of room can show up later than the
    // write that caused it. Without compression two pages take at least 2 * 200 * 150 * 3 = 180000
    // bytes, enough to fail in the middle of a page.
    const auto write = [&file] {
        TImageIO io;
        io.Params.PDF_Compression = TIOPDFCompression::ioPDF_Uncompressed;
        if (!io.CreatePDFFile(file))
            return io.LastError();
        for (int i = 0; i < 2; ++i) {
            io.Bitmap() = TestPicture(200, 150);
            if (!io.SaveToPDF())
                return io.LastError();
        }
        return io.ClosePDFFile() ? QString() : io.LastError();
    };
    writeAll(file, old);
    ASSERT_EQ(write(), QString());
    // The run without a limit gives the full size, from which the later limits are derived. 20000
    // ends inside the first picture, while size - 1 lacks only the last byte, so the failure comes
    // at the end of the document.
    const qint64 size = QFileInfo(file).size();
    for (const qint64 room : {qint64(0), qint64(100), qint64(20000), size / 2, size - 100, size - 1}) {
        SCOPED_TRACE(room);
        writeAll(file, old);
        QString error;
        {
            // The limit lasts only for this block. The old document is written before it and the
            // checks come after it, so neither is affected by the small limit.
            const TFileSizeLimit full(static_cast<rlim_t>(room));
            error = write();
        }
        EXPECT_TRUE(error.endsWith(QStringLiteral(": ") + reason)) << error.toStdString();
        EXPECT_TRUE(error.contains(file)) << error.toStdString();
        EXPECT_EQ(readAll(file), old);
    }
}

TEST_F(ImageIOTest, PdfPagesTakeTheChosenCompression)
{
    // Fine detail, so that every compression has work to do.
    QImage picture(203, 101, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 7 + y) & 0xFF, (x ^ y) & 0xFF, (x * y) & 0xFF));
    // The expected samples for the lossless compressions, taken once from the source picture.
    const QByteArray rgb = RgbBytes(picture);
    struct
    {
        TIOPDFCompression compression;
        const char *filter;
    } cases[] = {{TIOPDFCompression::ioPDF_Uncompressed, ""},
                 {TIOPDFCompression::ioPDF_LZW, "/LZWDecode"},
                 {TIOPDFCompression::ioPDF_JPEG, "/DCTDecode"},
                 {static_cast<TIOPDFCompression>(7), "/FlateDecode"}}; // any other value: Flate
    TImageIO io;
    ASSERT_TRUE(io.CreatePDFFile(path("c.pdf")));
    io.Bitmap() = picture;
    // One document with a page for each compression. The setting is changed between pages, so it
    // has to be read at each save and not when the file is created.
    for (const auto &c : cases) {
        io.Params.PDF_Compression = c.compression;
        ASSERT_TRUE(io.SaveToPDF());
    }
    ASSERT_TRUE(io.ClosePDFFile());
    const std::vector<PdfImage> images = PdfImages(readAll(path("c.pdf")));
    // Fatal because the loop below uses the same index for images and cases: the images must come
    // in page order, one for each row.
    ASSERT_EQ(images.size(), std::size(cases));
    for (size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(static_cast<int>(cases[i].compression));
        const PdfImage &image = images[i];
        EXPECT_EQ(image.filter, cases[i].filter);
        EXPECT_EQ(image.width, 203);
        EXPECT_EQ(image.height, 101);
        switch (cases[i].compression) {
        case TIOPDFCompression::ioPDF_Uncompressed:
            EXPECT_EQ(image.data, rgb);
            break;
        case TIOPDFCompression::ioPDF_LZW:
            EXPECT_EQ(LzwDecoded(path("lzw.tif"), image), rgb);
            break;
        case TIOPDFCompression::ioPDF_JPEG: {
            TImageIO jpeg;
            ASSERT_TRUE(jpeg.LoadFromBuffer(image.data, TIOFileType::ioJPEG));
            // JPEG is lossy, so its size is compared and not its samples.
            EXPECT_EQ(jpeg.Bitmap().size(), picture.size());
            EXPECT_FALSE(jpeg.Params.EXIF_HasEXIF);
            break;
        }
        default: {
            // The buffer has exactly the expected size. A stream that decodes to more than that
            // makes uncompress fail instead of returning Z_OK.
            QByteArray out(rgb.size(), 0);
            uLongf size = static_cast<uLongf>(out.size());
            ASSERT_EQ(uncompress(reinterpret_cast<Bytef *>(out.data()), &size,
                                 reinterpret_cast<const Bytef *>(image.data.constData()),
                                 static_cast<uLong>(image.data.size())),
                      Z_OK);
            EXPECT_EQ(out, rgb);
            break;
        }
        }
    }

    // LZW over a long, repetitive picture: the code table fills and is cleared many times over.
    QImage stripes(1000, 300, QImage::Format_RGB32);
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, qRgb((x / 3) & 0xFF, (y * 5) & 0xFF, ((x + y) / 7) & 0xFF));
    io.Bitmap() = stripes;
    io.Params.PDF_Compression = TIOPDFCompression::ioPDF_LZW;
    ASSERT_TRUE(io.CreatePDFFile(path("long.pdf")));
    ASSERT_TRUE(io.SaveToPDF());
    ASSERT_TRUE(io.ClosePDFFile());
    const std::vector<PdfImage> longImages = PdfImages(readAll(path("long.pdf")));
    ASSERT_EQ(longImages.size(), 1u);
    EXPECT_EQ(LzwDecoded(path("long.tif"), longImages[0]), RgbBytes(stripes));
}

TEST(ImageIOHook, VideoFramesComeFromTheMediaLayerWhenItIsThere)
{
    EXPECT_TRUE(GrabVideoFrame("clip.mp4", 5, QSize(100, 100)).isNull());
    SetVideoFrameGrabber([](const QString &, int frame, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(qRgb(frame, 0, 0));
        return image;
    });
    const QImage frame = GrabVideoFrame("clip.mp4", 5, QSize(16, 9));
    // Takes the grabber out before the checks, so no later test in this process meets it.
    SetVideoFrameGrabber(nullptr);
    EXPECT_EQ(frame.size(), QSize(16, 9));
    EXPECT_EQ(qRed(frame.pixel(0, 0)), 5);
}
