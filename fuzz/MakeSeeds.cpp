// Writes the seed inputs of every fuzz target into <folder>/<target>/: small files of each kind, made
// by our own writers. Usage: make_fuzz_seeds <folder>
#include "PictureFiles.h"
#include "model/ProjectTypes.h"
#include "model/VanteloIO.h"
#include "pages/PageFile.h"
#include "platform/ImageIO.h"
#include "platform/IniFiles.h"
#include "render/ExtraFormats.h"
#include "utility/CreateWav.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdio>
#include <tiffio.h>
#include <vector>

using namespace vtl;

namespace {

// The output folder from the command line. main sets it before the first call of Seed, which
// builds every path from it.
QString root;

// Writes one seed to <root>/<target>/<name>, making the folder when needed. An existing file of
// that name is replaced, so names must differ within a target. A failure is only reported, and the
// remaining seeds are still written.
void Seed(const QString &target, const QString &name, const QByteArray &data)
{
    QDir().mkpath(root + QLatin1Char('/') + target);
    QFile f(root + QLatin1Char('/') + target + QLatin1Char('/') + name);
    // write returns the number of bytes taken, or -1 on an error, so the comparison with the size
    // catches a short write as well.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
}

// A zip archive of stored entries (a presentation package).
QByteArray StoredZip(const QList<std::pair<QByteArray, QByteArray>> &entries)
{
    // The CRC-32 that zip uses, computed bit by bit without a table. 0u - (crc & 1u) is all ones
    // when the low bit is set and zero otherwise, so the polynomial is applied without a branch.
    // Empty data gives 0.
    const auto crc32 = [](const QByteArray &data) {
        quint32 crc = 0xFFFFFFFFu;
        for (const char c : data) {
            crc ^= quint8(c);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    // Zip fields are little-endian: 0x1234 is appended as 34 12. Writing byte by byte keeps the
    // result independent of the host's byte order.
    const auto u16 = [](QByteArray &out, quint16 v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
    const auto u32 = [&u16](QByteArray &out, quint32 v) {
        u16(out, quint16(v & 0xFFFF));
        u16(out, quint16(v >> 16));
    };
    // zip takes the local headers with their data, while directory collects the matching central
    // records, to be appended once all the entries are written.
    QByteArray zip, directory;
    for (const auto &[name, data] : entries) {
        // The offset must be taken before the local header is appended, since the central record
        // has to point at the start of that header. After "a.txt" with its 10 bytes, the next
        // entry starts at 30 + 5 + 10 = 45.
        const quint32 crc = crc32(data), offset = quint32(zip.size());
        // Both headers share a run of fields in the same order, so one pass writes each. The
        // central record has one more field in front of the run and several after it.
        for (QByteArray *out : {&zip, &directory}) {
            const bool central = out == &directory;
            // Written low byte first, the signatures come out as "PK" 01 02 for a central record
            // and "PK" 03 04 for a local header.
            u32(*out, central ? 0x02014b50 : 0x04034b50);
            if (central)
                u16(*out, 20);
            // Version needed 2.0, no flags, method 0 (stored), and zero for the time and the date.
            u16(*out, 20), u16(*out, 0), u16(*out, 0), u16(*out, 0), u16(*out, 0);
            // Stored data is not compressed, so the compressed and the uncompressed size are the
            // same number.
            u32(*out, crc), u32(*out, quint32(data.size())), u32(*out, quint32(data.size()));
            // The lengths of the name and of the extra field, which is absent. The name itself
            // follows only after the remaining fixed fields.
            u16(*out, quint16(name.size())), u16(*out, 0);
            if (central) {
                // Comment length, disk number and internal attributes take 16 bits each, the
                // external attributes 32; the offset of the local header closes the fixed part.
                u16(*out, 0), u16(*out, 0), u16(*out, 0), u32(*out, 0), u32(*out, offset);
                out->append(name);
            } else {
                out->append(name).append(data);
            }
        }
    }
    // Taken before the directory is appended, because the end record must give the place where the
    // directory begins.
    const quint32 directoryOffset = quint32(zip.size());
    zip.append(directory);
    // The end record: two disk numbers of zero, then the entry count twice, for this disk and for
    // the whole archive, which are equal in an archive of one part.
    u32(zip, 0x06054b50), u16(zip, 0), u16(zip, 0), u16(zip, quint16(entries.size()));
    u16(zip, quint16(entries.size())), u32(zip, quint32(directory.size())), u32(zip, directoryOffset);
    // The length of the archive comment. Readers find the end record by searching from the end of
    // the file, so nothing may follow it.
    u16(zip, 0);
    return zip;
}

// An 8 by 6 picture with an opaque red block in its top left quarter. With alpha, the ground
// around the block is half transparent (128 of 255), so that the encoders get both opaque and
// translucent pixels.
QImage Picture(bool alpha)
{
    QImage image(8, 6, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(alpha ? qRgba(40, 120, 200, 128) : qRgb(40, 120, 200));
    QPainter p(&image);
    p.fillRect(0, 0, 4, 3, qRgb(250, 20, 20));
    return image;
}

// Encodes the image in memory through TImageIO. A failure is reported with the type's number and
// does not stop the run; the caller gets whatever out holds by then.
QByteArray Encode(const QImage &image, TIOFileType type, bool exif = false)
{
    TImageIO io;
    io.Bitmap() = image;
    io.Params.JPEG_Quality = 50;
    if (exif) {
        io.Params.EXIF_HasEXIF = true;
        // Orientation 6 means that the picture has to be turned 90 degrees clockwise for display,
        // so the seed carries a value that differs from the upright 1.
        io.Params.EXIF_Orientation = 6;
        io.Params.EXIF_DateTimeOriginal = QStringLiteral("2020:01:02 03:04:05");
        io.Params.EXIF_Tags.insert(QStringLiteral("Exif.Image.Make"), QStringLiteral("Maker"));
    }
    QByteArray out;
    if (!io.SaveToBuffer(out, type))
        std::fprintf(stderr, "cannot encode type %d: %s\n", static_cast<int>(type),
                     qPrintable(io.LastError()));
    return out;
}

// A small DNG (16-bit Bayer pattern) written with libtiff.
QByteArray Dng(const QString &scratch)
{
    // libtiff writes to a named file here, so the picture goes through the scratch path and is
    // read back at the end. When the file cannot be created, the result is empty.
    TIFF *t = TIFFOpen(scratch.toLocal8Bit().constData(), "w");
    if (!t)
        return {};
    static const uint8_t version[4] = {1, 4, 0, 0};
    static const float matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    static const uint16_t repeat[2] = {2, 2};
    // The colours of the repeating 2 by 2 cell, row by row: 0 is red, 1 green and 2 blue, which
    // gives red green over green blue.
    static const uint8_t pattern[4] = {0, 1, 1, 2};
    const int w = 8, h = 8;
    TIFFSetField(t, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    // 32803 is the TIFF photometric value for a colour filter array: each pixel holds one sample,
    // whose colour follows from its place in the pattern.
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, 32803);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_MAKE, "Testmaker");
    TIFFSetField(t, TIFFTAG_MODEL, "Bayer");
    TIFFSetField(t, TIFFTAG_CFAREPEATPATTERNDIM, repeat);
    // TIFFSetField is variadic, so the compiler checks neither count nor type. This tag and the
    // colour matrix take a count before the pointer, while the repeat size and the DNG version
    // have a fixed length and take the pointer alone.
    TIFFSetField(t, TIFFTAG_CFAPATTERN, 4, pattern);
    TIFFSetField(t, TIFFTAG_DNGVERSION, version);
    TIFFSetField(t, TIFFTAG_UNIQUECAMERAMODEL, "Testmaker Bayer");
    TIFFSetField(t, TIFFTAG_COLORMATRIX1, 9, matrix);
    // One strip holds all 8 rows.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
    std::vector<uint16_t> row(w);
    for (int y = 0; y < h; ++y) {
        // Pixels where x + y is even get 40000 and the others 20000. In the pattern above the odd
        // places are the green ones, so red and blue are twice as bright as green.
        for (int x = 0; x < w; ++x)
            row[size_t(x)] = uint16_t(((x + y) % 2 == 0) ? 40000 : 20000);
        TIFFWriteScanline(t, row.data(), uint32_t(y), 0);
    }
    // Closing writes the TIFF directory and frees the handle. The file is complete only after
    // this, so it must come before the read.
    TIFFClose(t);
    QFile f(scratch);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The whole content of a file that one of the writers made by name, or empty bytes when it cannot
// be opened.
QByteArray ReadBack(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Makes the pictures first, then the text seeds, then the project, page and package seeds that
// need the program's writers or the zip builder, and last the messages and media. The order
// matters in one place: the zip seed is read back from the presentation seed already written.
int main(int argc, char **argv)
{
    // Qt removes the options it knows from argc and argv, so the arguments are counted only after
    // the application exists.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <folder>\n");
        return 2;
    }
    root = QString::fromLocal8Bit(argv[1]);
    // Registered before the first Encode, as the picture target does before it loads.
    RegisterExtraFormats();
    // Removed with its content when main returns, so files made in it are read into memory and
    // passed to Seed before that.
    QTemporaryDir scratch;

    const QImage picture = Picture(false), alpha = Picture(true);
    // One picture seed. target is the ending of a target name: "jpeg" stands for fuzz_image_jpeg.
    struct Kind
    {
        const char *target;
        const char *name;
        QByteArray data;
    };
    // The names must differ over the whole table and not just within a target, because every
    // picture is also written to the one folder of the sniffing target. The SVG brings together an
    // entity, a reference to a shape, an embedded PNG and an image named by file.
    std::vector<Kind> pictures = {
        {"jpeg", "a.jpg", Encode(picture, TIOFileType::ioJPEG)},
        {"jpeg", "exif.jpg", Encode(picture, TIOFileType::ioJPEG, true)},
        {"png", "a.png", Encode(picture, TIOFileType::ioPNG)},
        {"png", "alpha.png", Encode(alpha, TIOFileType::ioPNG)},
        {"tiff", "a.tif", Encode(picture, TIOFileType::ioTIFF)},
        {"gif", "a.gif", Encode(picture, TIOFileType::ioGIF)},
        {"gif", "alpha.gif", Encode(alpha, TIOFileType::ioGIF)},
        {"pcx", "a.pcx", Encode(picture, TIOFileType::ioPCX)},
        {"bmp", "a.bmp", Encode(picture, TIOFileType::ioBMP)},
        {"ico", "a.ico", Encode(alpha, TIOFileType::ioICO)},
        {"tga", "a.tga", Encode(alpha, TIOFileType::ioTGA)},
        {"pxm", "a.ppm", Encode(picture, TIOFileType::ioPXM)},
        {"pxm", "a.pbm", QByteArray("P1\n8 2\n1 0 1 0 1 0 1 0\n0 1 0 1 0 1 0 1\n")},
        {"pxm", "a.pgm", QByteArray("P5\n4 2\n255\n") + QByteArray("\x10\x20\x30\x40\x50\x60\x70\x80", 8)},
        {"jp2", "a.jp2", Encode(picture, TIOFileType::ioJP2)},
        {"j2k", "a.j2k", Encode(picture, TIOFileType::ioJ2K)},
        {"xbm", "a.xbm", Encode(picture.convertToFormat(QImage::Format_Mono), TIOFileType::ioXBM)},
        {"xpm", "a.xpm", Encode(picture, TIOFileType::ioXPM)},
        {"svg", "a.svg",
         QByteArray("<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY c \"red\">]><svg "
                    "xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                    "width=\"8\" height=\"6\"><defs><rect id=\"r\" width=\"4\" height=\"3\"/></defs>"
                    "<use xlink:href=\"#r\" fill=\"&c;\"/><image width=\"2\" height=\"2\" "
                    "xlink:href=\"data:image/png;base64,") +
             Encode(alpha, TIOFileType::ioPNG).toBase64() + "\"/><image xlink:href=\"a.png\"/></svg>"},
        {"raw", "a.dng", Dng(scratch.filePath(QStringLiteral("a.dng")))},
        {"psd", "raw.psd", test::PsdFile({.dpi = 300})},
        {"psd", "packed.psd", test::PsdFile({.packed = true})},
        {"psp", "rgb.psp", test::PspFile({.palette = {}, .dpi = 72})},
        {"psp", "indexed.psp", test::PspFile({.palette = {qRgb(0, 0, 0), qRgb(255, 0, 0)}})},
        {"autodesk", "a.cel", test::AutodeskFile(6, 4, qRgb(255, 0, 0))},
        {"eps", "a.eps", test::EpsFile(Encode(picture, TIOFileType::ioTIFF))},
    };
    // An icon and a cursor file share one layout and differ in the type field at offset 2: 1 for
    // an icon, 2 for a cursor. Changing its low byte turns the encoded icon into a cursor.
    QByteArray cursor = Encode(alpha, TIOFileType::ioICO);
    cursor[2] = 2;
    pictures.push_back({"cur", "a.cur", cursor});
    for (const Kind &k : pictures) {
        // One picture can serve several targets: a.jpg goes to fuzz_image_jpeg, fuzz_image_sniff,
        // fuzz_metadata and fuzz_jpeg_downsize.
        Seed(QStringLiteral("fuzz_image_") + QLatin1String(k.target), QLatin1String(k.name), k.data);
        Seed(QStringLiteral("fuzz_image_sniff"), QLatin1String(k.name), k.data);
        // This is a search for a substring, not for a whole word, so a new target called "tif"
        // would match as well.
        if (QByteArray("jpeg png tiff jp2 raw").contains(k.target))
            Seed(QStringLiteral("fuzz_metadata"), QLatin1String(k.name), k.data);
        // Wrapped in a QByteArray to compare the text; two plain char pointers would be compared
        // by address.
        if (QByteArray(k.target) == "jpeg")
            Seed(QStringLiteral("fuzz_jpeg_downsize"), QLatin1String(k.name), k.data);
    }

    // Values in different spellings for the typed reads of the target: a number with a $ prefix, a
    // decimal comma, a date with a time and a quoted text.
    const QByteArray ini = "; comment\r\n[Section]\r\nKey=Value\r\nNumber=$1F\r\nFloat=1,5\r\n"
                           "Date=2020-01-02 03:04:05\r\n[Other]\r\nQuoted=\"text\"\r\n";
    Seed(QStringLiteral("fuzz_ini"), QStringLiteral("a.ini"), ini);
    // The byte E9 is an accented e in Latin-1. Here no continuation byte follows it, so the
    // section, the key and the value are not valid UTF-8.
    Seed(QStringLiteral("fuzz_ini"), QStringLiteral("latin1.ini"), QByteArray("[S\xE9]\nk\xE9=v\xE9\n"));
    // The numbered keys are out of order and one is in lower case, while Count covers all three.
    Seed(QStringLiteral("fuzz_click_map"), QStringLiteral("Photo.xmp"),
         QByteArray("[Files]\r\nCount=3\r\nFile_1=page.html\r\nFile_3=sub/more.html\r\nfile_2=a b.htm\r\n"));
    // Covers the value forms of the text format: a set, an identifier, binary data, a list of
    // mixed items, and a string with a doubled quote, character codes and a continuation on the
    // next line. That caption reads It's, a line break, then x.
    Seed(QStringLiteral("fuzz_designed_objects"), QStringLiteral("page.dfm"),
         QByteArray(
             "object Frame: TForm\n  Caption = 'a.jpg'\n  Color = clNavy\n  Tag = 1\n"
             "  object VtlLabel1: TVtlLabel\n    Left = 10\n    Caption = 'It''s'#13#10 +\n      'x'\n"
             "    Font.Style = [fsBold]\n    Alignment = taCenter\n  end\n"
             "  object QShape1: TQShape\n    Brush.Color = $00FF00\n    Data = {0A0B}\n  end\n"
             "  object VtlImage1: TVtlImage\n    Filename = 'c.png'\n    Items = (1 2.5 'x')\n  end\nend\n"));
    // The lowest and highest signed 64-bit integers. The magnitude of the lowest, 2 to the power
    // 63, is one more than the highest, so it does not fit before the sign is applied. Nested and
    // empty lists and an item collection follow.
    Seed(QStringLiteral("fuzz_designed_objects"), QStringLiteral("limits.dfm"),
         QByteArray("object A: T\n  Low = -$8000000000000000\n  High = $7FFFFFFFFFFFFFFF\n"
                    "  L = ((() ()) (()) [a, b])\n  S = [x, y, z]\n  C = <item A = (1) end>\nend\n"));
    // Kept in a variable because two targets take it: the reader of the oldest form directly, and
    // the page file reader, which gets the same text under the same name.
    const QByteArray legacy =
        "object frmEdit: TfrmTitlePageEditor_EditFrame\n  ClientWidth = 480\n  ClientHeight = 360\n"
        "  Caption = 'paper.jpg'\n  Color = clNavy\n  Tag = 1\n  Hint = 'photo.jpg'\n"
        "  object VtlLabel1: TVtlLabel\n    Left = 40\n    Top = 20\n    Width = 400\n    Height = 40\n"
        "    Caption = 'Old title'\n    Font.Height = -27\n    Tag = 727272\n  end\n"
        "  object QShape1: TQShape\n    Shape = 2\n    Brush.Color = clRed\n  end\n"
        "  object VtlImage1: TVtlImage\n    Filename = 'clip.png'\n    Rotation = 90\n  end\nend\n";
    Seed(QStringLiteral("fuzz_legacy_page"), QStringLiteral("old.kvg"), legacy);
    Seed(QStringLiteral("fuzz_page"), QStringLiteral("old.kvg"), legacy);
    // The target passes one file to both the project reader and the menu file reader. The section
    // names therefore come with a space and with an underscore, and the two sections numbered 1
    // hold different finish actions.
    Seed(QStringLiteral("fuzz_zvt"), QStringLiteral("show.zvt"),
         QByteArray("[Settings]\r\nMultishowName=Trip\r\nFormat=99\r\nVideoFormat=3\r\nVideoQuality=1\r\n"
                    "AddPlayAll=True\r\nSlideshowsCount=2\r\n[Slideshow 1]\r\nFileName=/shows/a.vtl\r\n"
                    "FinishAction=1\r\nLength_Sec=60\r\nSize_MB=40\r\nTitle=A\r\nDVDVideoActiveFormat=3\r\n"
                    "DVDVideoFilename=/videos/a PAL Wide.mpeg\r\nDVDVideoBuildDate=2024-03-04T13:14:15\r\n"
                    "DVDVideoChapters=00:00:00.00,00:00:05.00\r\nDVDVideoQuality=2\r\n[Slideshow 2]\r\n"
                    "FileName=/clips/b.mpg\r\n[Slideshow_1]\r\nFinishAction=2\r\n"));
    // The first three names differ as text but lead to the same file, /a/x.vtl; the fourth is
    // relative and shares only the last part.
    Seed(QStringLiteral("fuzz_zvt"), QStringLiteral("spellings.zvt"),
         QByteArray("[Settings]\r\nSlideshowsCount=4\r\n[Slideshow 1]\r\nFileName=/a/x.vtl\r\n"
                    "[Slideshow 2]\r\nFileName=/a/./x.vtl\r\n[Slideshow 3]\r\nFileName=/a//x.vtl\r\n"
                    "[Slideshow 4]\r\nFileName=x.vtl\r\n"));
    // The description decodes to A, "b": it has a comma inside the quotes and doubled quotes. The
    // transition time is the largest signed 32-bit integer, to exercise the bounding that the
    // target checks afterwards.
    Seed(QStringLiteral("fuzz_frame_list"), QStringLiteral("list.csv"),
         QByteArray("\"Filename\",\"Description\",\"Display_Time\",\"Image_Effect\",\"Custom_Image_Effect_"
                    "Start_Rect\",\"Custom_Image_Effect_End_Rect\",\"Transition_Effect\",\"Transition_Effect_"
                    "Duration\",\"Display_Rect\"\r\n\"C:\\Photos\\a.jpg\",\"A, \"\"b\"\"\",\"40000\",\"46\","
                    "\"1,2,3,4\",\"5,6,7,8\",\"3\",\"2147483647\",\"0,0,10,10\"\r\n"));
    // The target reads this file twice, as a registry store and as an INI file with a player
    // section, so it holds a section for each. Several numbers are far from ordinary, such as a
    // height of -3.
    Seed(QStringLiteral("fuzz_settings"), QStringLiteral("settings.ini"),
         QByteArray("[SOFTWARE\\Morvik\\DVD Vantelo]\nThumbnailWidth=100000\nThumbnailHeight=-3\n"
                    "SlideshowAlwaysFromStart=True\nLastProject=/shows/a.vtl\n"
                    "[Viewer]\nSlideshowLooping=9\nManualAdvance=Yes\nButtonWebPageTo=http://example.org\n"));
    // A section is named by the full path of its key, so the second one is a subkey of the first.
    // Its Left value has a fraction.
    Seed(QStringLiteral("fuzz_registry"), QStringLiteral("registry.ini"),
         QByteArray("[SOFTWARE\\Morvik\\DVD Vantelo\\Toolbars]\nCount=3\nName=Main\n"
                    "[SOFTWARE\\Morvik\\DVD Vantelo\\Toolbars\\Main]\nVisible=1\nLeft=1.5\n"));

    {
        const QString file = scratch.filePath(QStringLiteral("show.vtl"));
        TVtlProjectContents contents;
        // The paths are also the keys of the frame records: the caption and the display time below
        // belong to a frame because they use the same text.
        contents.Frames = {QStringLiteral("/pictures/a.jpg"), QStringLiteral("/pictures/b.png")};
        contents.Music = {QStringLiteral("/music/song.mp3")};
        contents.Chapters = {QStringLiteral("/pictures/b.png")};
        TVtlFrameRecords frames;
        frames.SetCaption(QStringLiteral("/pictures/a.jpg"), QStringLiteral("First"));
        frames.SetDisplayTime(QStringLiteral("/pictures/b.png"), 7);
        try {
            // Saving can throw; the exception is reported here so that the seeds after this one
            // are still written.
            SaveVtlProjectFile(file, contents, frames, nullptr);
            Seed(QStringLiteral("fuzz_project"), QStringLiteral("show.vtl"), ReadBack(file));
        } catch (const std::exception &e) {
            std::fprintf(stderr, "cannot write the project seed: %s\n", e.what());
        }
    }

    {
        const QString file = scratch.filePath(QStringLiteral("menu.kvg"));
        // The larger of the two surface sizes that the page target reads into. Every rectangle
        // below fits it, while most lie beyond the smaller 100 by 80 surface.
        TPageSurface page(720, 576);
        TVtlLabel title;
        // A placeholder; the page target supplies a heading in its read options and entries for
        // the slideshow button below.
        title.Caption = QStringLiteral("%Heading%");
        // The label is moved into the page, so the bounds are set on what Add returns and not on
        // the emptied local.
        page.Add(std::move(title)).SetBounds(QRect(10, 10, 600, 60));
        TVtlLabel button;
        button.Caption = QStringLiteral("%Slideshow%");
        button.SetLabelType(pltDVDButton);
        button.DVDButtonLinkIndex = 1;
        page.Add(std::move(button)).SetBounds(QRect(100, 200, 200, 40));
        TQShape shape;
        page.Add(std::move(shape)).SetBounds(QRect(20, 300, 100, 100));
        TVtlImage picture;
        picture.Filename = QStringLiteral("%/ClipArt/star.png");
        page.Add(std::move(picture)).SetBounds(QRect(400, 300, 100, 100));
        try {
            SavePageFile(page, file);
            Seed(QStringLiteral("fuzz_page"), QStringLiteral("menu.kvg"), ReadBack(file));
        } catch (const std::exception &e) {
            std::fprintf(stderr, "cannot write the page seed: %s\n", e.what());
        }
    }

    {
        // A presentation whose slide ids name one slide three times; the slide's transition has a sound.
        const QByteArray ns =
            R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
            R"(xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main")";
        // The element is left open: each part that uses it adds its own relationship and the
        // closing tag.
        const QByteArray rels =
            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
        // The parts are linked by ids: rId2 in the presentation leads through its relationships to
        // slide1.xml, and rId9 in the slide to the sound. The target ../media/chime.wav counts
        // from ppt/slides and so means ppt/media/chime.wav. The advance time of 7000 is in
        // milliseconds, thus 7 seconds.
        Seed(QStringLiteral("fuzz_presentation"), QStringLiteral("talk.pptx"),
             StoredZip({{"ppt/presentation.xml",
                         "<p:presentation " + ns +
                             R"(><p:sldIdLst><p:sldId id="256" r:id="rId2"/><p:sldId id="257" r:id="rId2"/>)"
                             R"(<p:sldId id="258" r:id="rId2"/></p:sldIdLst></p:presentation>)"},
                        {"ppt/_rels/presentation.xml.rels",
                         rels + R"(<Relationship Id="rId2" Target="slides/slide1.xml"/></Relationships>)"},
                        {"ppt/presProps.xml",
                         "<p:presentationPr " + ns + R"(><p:showPr loop="1"/></p:presentationPr>)"},
                        {"ppt/slides/slide1.xml",
                         "<p:sld " + ns +
                             R"(><p:transition spd="slow" advTm="7000"><p:wipe dir="r"/><p:sndAc><p:stSnd>)"
                             R"(<p:snd r:embed="rId9"/></p:stSnd></p:sndAc></p:transition></p:sld>)"},
                        {"ppt/slides/_rels/slide1.xml.rels",
                         rels + R"(<Relationship Id="rId9" Target="../media/chime.wav"/></Relationships>)"},
                        {"ppt/media/chime.wav", MakeWavHeader(1, 16, 8000) + QByteArray(16, '\0')}}));
    }
    // The zip reader takes the package as it stands, and an archive of an empty entry and a folder.
    Seed(QStringLiteral("fuzz_zip"), QStringLiteral("talk.pptx"),
         ReadBack(root + QStringLiteral("/fuzz_presentation/talk.pptx")));
    // A name that ends in a slash marks a folder. Offsets run 0, 45 and 45 + 30 + 7 = 82, and the
    // directory starts at 82 + 30 + 16 = 128.
    Seed(QStringLiteral("fuzz_zip"), QStringLiteral("two.zip"),
         StoredZip({{"a.txt", "hello, zip"}, {"folder/", QByteArray()}, {"folder/empty.txt", QByteArray()}}));
    // Clip art names that climb with "..": the first from the start, the second after a folder, so
    // that it comes down to ../x.png.
    Seed(QStringLiteral("fuzz_page"), QStringLiteral("relative.kvg"),
         "[PageInfo]\nItems=2\nAlbumVersion=3\n[Item_1]\nItemType=Clip Art\nWidth=50\nHeight=50\n"
         "Filename=../../../../../../etc/passwd\n[Item_2]\nItemType=Clip Art\nWidth=50\nHeight=50\n"
         "Filename=Shapes/../../x.png\n");
    // CUE sheets for the fuzz target's ten-sector BIN: in order, backwards and past the end.
    Seed(QStringLiteral("fuzz_cue_sheet"), QStringLiteral("disc.cue"),
         "FILE \"disc.bin\" BINARY\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
         "  TRACK 02 AUDIO\r\n    INDEX 00 00:00:04\r\n    INDEX 01 00:00:05\r\n");
    // Times are minutes, seconds and frames, with one frame to a sector: track 2 starts at sector
    // 2, before track 1 at sector 6. The third is a data track among audio tracks.
    Seed(QStringLiteral("fuzz_cue_sheet"), QStringLiteral("backwards.cue"),
         "FILE disc.bin BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:06\n  TRACK 02 AUDIO\n"
         "    INDEX 01 00:00:02\n  TRACK 03 MODE1/2352\n    INDEX 01 00:00:08\n");
    // 70 minutes are 70 * 60 * 75 = 315000 sectors, far past the ten of the BIN.
    Seed(QStringLiteral("fuzz_cue_sheet"), QStringLiteral("past.cue"),
         "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n"
         "    INDEX 01 70:00:00\n");

    // Hand-over messages: "VTLH", the body's length (32 bits, big-endian), parameters each ending in NUL.
    const auto handOver = [](const QByteArrayList &parameters) {
        // The body is built first because its length precedes it in the message.
        QByteArray body;
        for (const QByteArray &parameter : parameters)
            body += parameter + '\0';
        char length[4];
        // Counts the body alone, without the 8 bytes in front. The three names of the first seed
        // take 6 + 14 + 11 = 31 bytes with their NULs, so the field is 00 00 00 1F.
        qToBigEndian<quint32>(static_cast<quint32>(body.size()), length);
        // The size is given explicitly because the length field contains zero bytes and has no
        // terminator.
        return QByteArray("VTLH") + QByteArray(length, sizeof(length)) + body;
    };
    // A bare name, an absolute path and a relative path with a space, since the target also
    // prepares the parameters for a hand-over from a given folder.
    Seed(QStringLiteral("fuzz_hand_over"), QStringLiteral("files"),
         handOver({"a.jpg", "/photos/b.png", "../c d.vtl"}));
    // Switches with and without a value; the last value itself contains a colon and a comma.
    Seed(QStringLiteral("fuzz_hand_over"), QStringLiteral("switches"),
         handOver({"/NOSPLASH", "/AUTO", "/DELAY:7", "/CAM:usb:001,002"}));
    // Map tiles as a tile server sends them, and an update check reply with its page size.
    Seed(QStringLiteral("fuzz_network_replies"), QStringLiteral("tile.png"),
         Encode(picture, TIOFileType::ioPNG));
    Seed(QStringLiteral("fuzz_network_replies"), QStringLiteral("tile.jpg"),
         Encode(picture, TIOFileType::ioJPEG));
    // One number follows its tag after a space, the other directly, and the second is the largest
    // signed 32-bit integer. The target stops on a negative result, which an overflow could
    // produce.
    Seed(QStringLiteral("fuzz_network_replies"), QStringLiteral("reply.html"),
         QByteArray("<html><!-- DESIGN_WIDTH: 640 DESIGN_HEIGHT:2147483647 --><body>New</body></html>"));
    Seed(QStringLiteral("fuzz_network_replies"), QStringLiteral("place.txt"), QByteArray("51.5074,-0.1278"));

    // A tenth of a second of silence as WAV.
    QByteArray wav = MakeWavHeader(1, 16, 8000);
    // 8000 samples a second of 2 bytes each make 1600 bytes for a tenth of a second.
    wav += QByteArray(1600, 0);
    Seed(QStringLiteral("fuzz_media_facts"), QStringLiteral("a.wav"), wav);
    return 0;
}
