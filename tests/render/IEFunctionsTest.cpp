/*
 * Exercises loading, saving, converting and querying picture files through one TIEFunctions
 * object, on small files that each test writes into its own directory. The fixture collects the
 * logged error texts, so a test can compare both the result of a call and what was reported.
 * Within a test the steps build on each other: files made early are read again later, and options,
 * hooks and the object's own IO keep their state between calls. The last tests cover formats read
 * by extra decoders and the time and memory that very large pictures may take.
 */
#include "render/IEFunctions.h"
#include "AllocationProbe.h"
#include "HostileFiles.h"
#include "PictureFiles.h"
#include "TestSupport.h"
#include "platform/Dialogs.h"
#include "render/ExtraFormats.h"
#include "utility/ThumbnailLoader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QtEndian>

using namespace vtl;
using namespace vtl::test;

namespace {

class IEFunctionsTest : public vtl::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Texts pile up in the list until a test clears it, so a test that compares the whole list
        // clears it before the next expected failure.
        ie.OnErrorLog = [this](TIEFunctions *, const QString &text) { errors << text; };
    }
    // Writes a test picture as JPEG and returns its full path, so the call can stand inside
    // another one. EXIF is written only if an orientation or a date is given; a date alone gets
    // orientation 1.
    QString Jpeg(const QString &name, int w, int h, int orientation = 0, const QString &date = QString())
    {
        TImageIO io;
        io.Bitmap() = Picture(w, h);
        if (orientation > 0 || !date.isEmpty()) {
            io.Params.EXIF_HasEXIF = true;
            io.Params.EXIF_Orientation = orientation > 0 ? orientation : 1;
            io.Params.EXIF_DateTimeOriginal = date;
            // The tags repeat the stored pixel size, unturned, whatever the orientation says.
            io.Params.EXIF_Tags.insert("Exif.Photo.PixelXDimension", QString::number(w));
            io.Params.EXIF_Tags.insert("Exif.Photo.PixelYDimension", QString::number(h));
        }
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns a string.
        EXPECT_TRUE(io.SaveToFile(path(name))) << io.LastError().toStdString();
        return path(name);
    }

    TIEFunctions ie;
    QStringList errors;
};

} // namespace

TEST_F(IEFunctionsTest, AFileWhoseExtensionLiesLoadsOnlyWhenListed)
{
    // JPEG content under a .bmp name: the extension and the bytes now disagree.
    QFile::rename(Jpeg("photo.jpg", 64, 48), path("photo.bmp"));
    TImageIO io;
    QString error;
    EXPECT_FALSE(ie.LoadIOEx(io, path("photo.bmp"), 0, error, true, false));
    EXPECT_EQ(error, "Unknown Extension");
    EXPECT_EQ(errors, QStringList{"Unknown Extension"});

    // Masks are separated by semicolons. For a listed extension the content decides the format, so
    // the same file now loads.
    ie.Options.FalseExtensionformats = "*.bmp;*.gif;";
    ASSERT_TRUE(ie.LoadIOEx(io, path("photo.bmp"), 0, error, true, false));
    EXPECT_EQ(io.Bitmap().size(), QSize(64, 48));
    QImage bitmap;
    ASSERT_TRUE(ie.LoadBitmapIO(bitmap, path("photo.bmp"), 0, false));
    EXPECT_EQ(bitmap.size(), QSize(64, 48));

    // Content of no known format.
    writeAll(path("notes.gif"), "plain words, no picture");
    errors.clear();
    EXPECT_FALSE(ie.LoadIOEx(io, path("notes.gif"), 0, error, true, false));
    // The .gif extension is listed too, so the refusal comes from the content and is logged in two
    // steps, unlike the single text for an unlisted extension.
    EXPECT_EQ(errors, (QStringList{"Unknown image type", "Load Error"}));
}

TEST_F(IEFunctionsTest, SizedLoadsRaiseTheirOwnTexts)
{
    const QString jpeg = Jpeg("big.jpg", 800, 600);
    TImageIO io;
    int scale = 0;
    ie.LoadIOSizedEx(io, jpeg, false, true, scale, 200, 150);
    // 800 / 200 and 600 / 150 both give 4, and the scale used is handed back through the argument.
    EXPECT_EQ(scale, 4);
    EXPECT_EQ(io.Bitmap().size(), QSize(200, 150));
    ie.LoadIOSizedEx(io, jpeg, false, false, scale, 200, 150);
    // Without the fast flag the requested size is ignored for this JPEG, and the scale is set back
    // to 1 instead of keeping the 4 from the call before.
    EXPECT_EQ(scale, 1);
    EXPECT_EQ(io.Bitmap().size(), QSize(800, 600));

    // The JPEG signature with filler behind it: recognisable as JPEG, but with nothing to decode.
    writeAll(path("bad.jpg"), QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(50, 'x'));
    writeAll(path("bad.png"), "not a png");
    writeAll(path("bad.nef"), "not a raw file");
    // The number in the text tells the path taken: 1 for a fast JPEG load, 2 for a full one. A PNG
    // gives 2 even with the fast flag, and camera raw has its own text.
    const struct
    {
        QString file;
        bool fast;
        QString text;
    } cases[] = {
        {path("bad.jpg"), true, "Error 1 loading " + path("bad.jpg")},
        {path("bad.jpg"), false, "Error 2 loading " + path("bad.jpg")},
        {path("bad.png"), true, "Error 2 loading " + path("bad.png")},
        {path("bad.nef"), true, "Error Raw loading " + path("bad.nef")},
    };
    for (const auto &c : cases) {
        try {
            ie.LoadIOSizedEx(io, c.file, false, c.fast, scale, 200, 150);
            // Reached only if the load returns normally; without it a missing exception would pass
            // unnoticed.
            ADD_FAILURE() << "no exception for " << c.text.toStdString();
        } catch (const EIEFunctionError &e) {
            EXPECT_EQ(e.Message(), c.text);
        }
    }
}

TEST_F(IEFunctionsTest, CameraRawChoosesHalfSizeAndThumbnailByTarget)
{
    // The load has to fail on this content, but the parameters chosen before decoding stay in the
    // IO object and can be checked.
    writeAll(path("a.cr2"), "not really raw");
    const struct
    {
        // Two limits are bracketed: half size starts somewhere between 1920 x 1080 and 1024 x 768,
        // and the embedded thumbnail is taken at 150 x 100 but not yet at 160 x 120.
        int w, h;
        bool half, thumb;
    } cases[] = {{1920, 1080, false, false},
                 {1024, 768, true, false},
                 {160, 120, true, false},
                 {150, 100, true, true}};
    for (const auto &c : cases) {
        // A new object for each row, so that no setting is left over from the row before.
        TImageIO io;
        EXPECT_FALSE(ie.LoadRawSized(io, path("a.cr2"), c.w, c.h));
        EXPECT_EQ(io.Params.RAW_HalfSize, c.half) << c.w;
        EXPECT_EQ(io.Params.RAW_GetExifThumbnail, c.thumb) << c.w;
        EXPECT_DOUBLE_EQ(io.Params.RAW_Gamma, 0.6);
        EXPECT_TRUE(io.Params.RAW_UseAutoWB);
    }
}

TEST_F(IEFunctionsTest, FileFacts)
{
    TImageProperties props;
    ASSERT_TRUE(ie.GetImageProperties(Jpeg("p.jpg", 1600, 1200), props));
    EXPECT_EQ(props.FileType, TIOFileType::ioJPEG);
    EXPECT_EQ(props.FileTypeName, "JPEG Image");
    EXPECT_EQ(props.Width, 1600);
    EXPECT_EQ(props.Height, 1200);
    EXPECT_EQ(props.BitsPerPixel, 24);
    EXPECT_EQ(props.ColorDepthName, "24 bit color");
    EXPECT_EQ(props.JPEGScale, 1);
    EXPECT_EQ(props.Orientation, 0);
    ASSERT_TRUE(ie.GetImageProperties(Jpeg("r.jpg", 40, 30, 6), props));
    // The properties use their own numbering: EXIF orientation 6 becomes 2, and a file without
    // EXIF gives 0.
    EXPECT_EQ(props.Orientation, 2);
    // The size is the stored one; orientation 6 does not swap width and height.
    EXPECT_EQ(ie.GetImageSize(path("r.jpg")), QSize(40, 30));
    EXPECT_FALSE(ie.GetImageProperties(path("missing.png"), props));
    // The same structure still held the facts of r.jpg, so this shows that a failed call resets
    // it.
    EXPECT_EQ(props.FileTypeName, "");
    EXPECT_EQ(props.JPEGScale, 1);
    EXPECT_EQ(ie.GetImageSize(path("missing.png")), QSize(0, 0));

    EXPECT_EQ(TIEFunctions::GetFileTypeName(TIOFileType::ioCUR), "Windows Cursor");
    EXPECT_EQ(TIEFunctions::GetFileTypeName(static_cast<TIOFileType>(42)), "Unknown");
    EXPECT_EQ(GetColorDepthName(1), "Monochrome");
    EXPECT_EQ(GetColorDepthName(16), "65,536 colors");
    EXPECT_EQ(GetColorDepthName(32), "32 bit color");

    // Date of taking, else 0 or the file's date.
    const QString dated = Jpeg("dated.jpg", 40, 30, 1, "2023:07:14 18:30:00");
    EXPECT_DOUBLE_EQ(ie.GetImageDate(dated, false), EncodeDateTime(2023, 7, 14, 18, 30, 0, 0));
    // The flag allows falling back to the file's date. p.jpg has no EXIF date, so the result is 0
    // without the flag and the file's date with it.
    EXPECT_EQ(ie.GetImageDate(path("p.jpg"), false), 0);
    EXPECT_GT(ie.GetImageDate(path("p.jpg"), true), 1);
}

TEST_F(IEFunctionsTest, JpegOrientation)
{
    EXPECT_EQ(ie.GetJPEGOrientation(Jpeg("six.jpg", 400, 300, 6), true), 6);
    // With the flag set, a 6 on a picture that is already taller than wide counts as upright;
    // without it the 6 is reported.
    EXPECT_EQ(ie.GetJPEGOrientation(Jpeg("tall.jpg", 300, 400, 6), true), 1); // already turned
    EXPECT_EQ(ie.GetJPEGOrientation(path("tall.jpg"), false), 6);
    // A mirrored orientation is reported as 1, even with the flag off.
    EXPECT_EQ(ie.GetJPEGOrientation(Jpeg("mirror.jpg", 40, 30, 2), false), 1);
    // 9 marks a file that is missing, as distinct from 0 for one that exists but holds no
    // orientation, such as a PNG or a JPEG without EXIF.
    EXPECT_EQ(ie.GetJPEGOrientation(path("missing.jpg"), true), 9);
    TImageIO png;
    png.Bitmap() = Picture(10, 10);
    ASSERT_TRUE(png.SaveToFile(path("a.png")));
    EXPECT_EQ(ie.GetJPEGOrientation(path("a.png"), true), 0);
    EXPECT_EQ(ie.GetJPEGOrientationEx(Jpeg("plain.jpg", 40, 30), true), 0);

    ASSERT_TRUE(ie.SetJPEGOrientation(path("six.jpg"), 1));
    // Reads the file again, so the new value must have reached the disk.
    EXPECT_EQ(ie.GetJPEGOrientation(path("six.jpg"), true), 1);
    EXPECT_FALSE(ie.SetJPEGOrientation(path("a.png"), 1));
}

TEST_F(IEFunctionsTest, SavingAndConverting)
{
    QImage bitmap = Picture(120, 90);
    ASSERT_TRUE(ie.SaveBitmap(bitmap, path("out.png"), false, 0, false));
    ASSERT_TRUE(ie.SaveBitmap(bitmap, path("out.bmp"), false, 0, false));
    ASSERT_TRUE(ie.SaveBitmapAsJPEG(bitmap, path("out.jpeg"), false, 85, true));
    // Here the flag forces JPEG data whatever the name says; the next check finds the format from
    // the content, not from .png.
    ASSERT_TRUE(ie.SaveBitmapAsJPEG(bitmap, path("forced.png"), true, 85, true));
    EXPECT_EQ(TImageIO::FindFileFormat(path("forced.png")), TIOFileType::ioJPEG);
    EXPECT_TRUE(errors.isEmpty());

    EXPECT_FALSE(ie.SaveBitmap(bitmap, path("out.wmf"), false, 0, false));
    // value(0) yields an empty string on an empty list, so a missing message fails the comparison
    // instead of stopping the run.
    EXPECT_EQ(errors.value(0), "Error saving to " + path("out.wmf"));
    errors.clear();
    EXPECT_FALSE(ie.SaveBitmap(bitmap, path("out.jpg.missing/x.jpg"), false, 0, false));
    // The extension can be written but the folder does not exist; this failure has a different
    // text from that of an unsupported format.
    EXPECT_EQ(errors.value(0), "Error #0 saving to " + path("out.jpg.missing/x.jpg"));

    // A listed extension saves in the format the existing file holds.
    ie.Options.FalseExtensionformats = "*.gif;";
    QFile::copy(path("out.jpeg"), path("really.gif"));
    TImageIO io(&bitmap);
    ASSERT_TRUE(ie.SaveIO(io, path("really.gif"), false, 90, false));
    EXPECT_EQ(TImageIO::FindFileFormat(path("really.gif")), TIOFileType::ioJPEG);
    errors.clear();
    // No file of this name exists yet, so there is no content to take the format from and the save
    // is refused.
    EXPECT_FALSE(ie.SaveIO(io, path("new.gif"), false, 90, false));
    EXPECT_EQ(errors.value(0), "Save Unknown Extension Error");
    // Cleared so that the conversions below run without listed extensions.
    ie.Options.FalseExtensionformats.clear();

    // Conversion with a size limit.
    ASSERT_TRUE(
        ie.ConvertImageFile(path("out.png"), path("small.jpg"), {.MaxSize = QSize(60, 60), .Quality = 90}));
    // 120 x 90 is limited by its width: 60 columns leave 90 x 60 / 120 = 45 rows.
    EXPECT_EQ(ie.GetImageSize(path("small.jpg")), QSize(60, 45));
    QStringList boxes;
    // Stands in for real message boxes while it is in scope: it notes the text and answers OK.
    TScopedMessageHandler handler([&](const TMessageRequest &r) {
        boxes << r.Text;
        return mrOk;
    });
    // Without a host the warning reaches no box; the window's host shows it.
    EXPECT_FALSE(ie.ConvertImageFile(path("none.png"), path("x.jpg"),
                                     {.MaxSize = QSize(60, 60), .ShowWarning = true, .Quality = 90}));
    EXPECT_TRUE(boxes.isEmpty());
    ie.Questions = &MessageBoxHost();
    EXPECT_FALSE(ie.ConvertImageFile(path("none.png"), path("x.jpg"),
                                     {.MaxSize = QSize(60, 60), .ShowWarning = true, .Quality = 90}));
    // The whole list is compared, so the failure must raise exactly one box.
    EXPECT_EQ(boxes,
              QStringList{"An error was encountered while converting the image, " + path("none.png") + "!"});
    // Source and target may be the same path, and the call still reports success.
    EXPECT_TRUE(ie.ConvertImageFile(path("out.png"), path("out.png"),
                                    {.MaxSize = QSize(60, 60), .ShowWarning = true, .Quality = 90}));
}

TEST_F(IEFunctionsTest, ConversionWritesOnlyTheConvertedFilesExif)
{
    // The component's own IO first reads a JPEG with EXIF.
    const QString tagged = Jpeg("tagged.jpg", 80, 60, 1, "2020:01:02 03:04:05");
    QImage bitmap;
    ASSERT_TRUE(ie.LoadBitmap(bitmap, tagged, true, false, -1, -1));
    // The later checks depend on this: only if the object's IO really holds EXIF data can a leak
    // into the next file be noticed.
    ASSERT_TRUE(ie.IO().Params.EXIF_HasEXIF);

    TImageIO gif;
    gif.Bitmap() = Picture(80, 60);
    ASSERT_TRUE(gif.SaveToFile(path("plain.gif")));
    // The GIF has no EXIF, and the converted file must not pick up the data left from tagged.jpg.
    ASSERT_TRUE(ie.ConvertImageFile(path("plain.gif"), path("plain.jpg"), {.Quality = 90}));
    TImageIO check;
    ASSERT_TRUE(check.ParamsFromFile(path("plain.jpg")));
    EXPECT_FALSE(check.Params.EXIF_HasEXIF);
    // With the fallback off, 0 proves that the file carries no date of its own.
    EXPECT_EQ(ie.GetImageDate(path("plain.jpg"), false), 0);

    // A bitmap loaded at a reduced size and saved through the component carries its own file's EXIF.
    ASSERT_TRUE(ie.LoadBitmap(bitmap, tagged, true, false, -1, -1));
    // This reduced load must replace the parameters left by tagged.jpg, since the save below
    // writes the EXIF of the file loaded last.
    ASSERT_TRUE(ie.LoadBitmap(bitmap, Jpeg("untagged.jpg", 400, 300), true, false, 100, 75));
    EXPECT_EQ(bitmap.size(), QSize(100, 75));
    ASSERT_TRUE(ie.SaveBitmap(bitmap, path("small.jpg"), false, 90, false));
    EXPECT_EQ(ie.GetImageDate(path("small.jpg"), false), 0);
    // The opposite case: a reduced load of the tagged file must bring its EXIF along, so the saved
    // copy has a date.
    ASSERT_TRUE(ie.LoadBitmap(bitmap, tagged, true, false, 40, 30));
    ASSERT_TRUE(ie.SaveBitmap(bitmap, path("small2.jpg"), false, 90, false));
    EXPECT_GT(ie.GetImageDate(path("small2.jpg"), false), 0);

    // The converted JPEG keeps its own date.
    ASSERT_TRUE(ie.ConvertImageFile(tagged, path("copy.jpg"), {.Quality = 90}));
    TImageIO copy;
    ASSERT_TRUE(copy.ParamsFromFile(path("copy.jpg")));
    EXPECT_EQ(copy.Params.EXIF_DateTimeOriginal, "2020:01:02 03:04:05");
}

TEST_F(IEFunctionsTest, FileTypeLists)
{
    // Extensions are compared without regard to case. The video list is narrower than the movie
    // list: .flv is only in the second.
    EXPECT_TRUE(IsVideoFile("a/clip.MTS"));
    EXPECT_FALSE(IsVideoFile("a/clip.flv"));
    EXPECT_TRUE(IsMovieFile("a/clip.flv"));
    EXPECT_TRUE(IsCameraRawFile("x.nef"));
    EXPECT_TRUE(IsMetafile("x.EMF"));
    EXPECT_TRUE(IsJPEGFile("x.JPE", false));
    EXPECT_FALSE(IsJPEGFile("x.xjpg", false));
    // The second argument widens the check to further extensions such as .xjpg.
    EXPECT_TRUE(IsJPEGFile("x.xjpg", true));
    EXPECT_TRUE(IsAVIFile("x.avi"));
    EXPECT_TRUE(ie.IsSupportedOLEFile("x.AVI"));
    // The comparisons pin the order of the masks as well as their presence; .ICO is listed only
    // when the flags ask for it.
    EXPECT_TRUE(GetImageFileExtensions(true, true).endsWith("*.EPS;*.SVG;*.SVGZ;*.ICO;"));
    EXPECT_TRUE(GetImageFileExtensions(false, false).endsWith("*.EPS;*.SVG;*.SVGZ;"));
    EXPECT_TRUE(GetReadOnlyImageExtensions().startsWith("*.EMF;*.WMF;*.CUR;"));
}

TEST_F(IEFunctionsTest, VideoFramesComeThroughTheMediaHook)
{
    QImage bitmap;
    // No grabber is installed at this point, so there is nothing to supply a frame.
    EXPECT_FALSE(ie.LoadOLEFile(bitmap, path("clip.avi")));
    SetVideoFrameGrabber([](const QString &, int frame, QSize) {
        QImage image(32, 24, QImage::Format_ARGB32);
        // The red value carries the frame number times 10, so the pixel shows which frame was
        // requested: 50 / 10 = 5.
        image.fill(qRgba(frame * 10, 0, 0, 255));
        return image;
    });
    ASSERT_TRUE(ie.LoadOLEFile(bitmap, path("clip.avi")));
    EXPECT_EQ(qRed(bitmap.pixel(0, 0)), 50); // frame 5
    // The grabber delivers ARGB32, so the format must have been converted on the way.
    EXPECT_EQ(bitmap.format(), QImage::Format_RGB32);
    ASSERT_TRUE(ie.LoadShellThumbnail(bitmap, path("clip.mp4"), 500, 500));
    // Fails although the grabber is still installed and would return a picture for any path.
    EXPECT_FALSE(ie.LoadNonImageFile(bitmap, path("a.doc")));
    // The grabber is set through a free function, not on the fixture, so it would outlast this
    // test.
    SetVideoFrameGrabber(nullptr);
}

TEST_F(IEFunctionsTest, ExtraFormatsRead)
{
    writeAll(path("raw.psd"), PsdFile({.width = 7, .height = 5}));
    writeAll(path("packed.pdd"), PsdFile({.width = 9, .height = 4, .packed = true}));
    const QByteArray cel = AutodeskFile(6, 3, qRgb(255, 0, 0));
    writeAll(path("anim.cel"), cel);
    writeAll(path("other.pic"), QByteArray("\x34\x12", 2) + QByteArray(900, 0));

    // EPS with a TIFF preview behind the binary header.
    TImageIO tiff;
    tiff.Bitmap() = Picture(11, 8);
    QByteArray preview;
    ASSERT_TRUE(tiff.SaveToBuffer(preview, TIOFileType::ioTIFF));
    const QByteArray eps = EpsFile(preview);
    writeAll(path("art.eps"), eps);
    // PostScript text alone, without a preview picture, so the load is expected to fail.
    const QByteArray ps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 11 8\n";
    writeAll(path("text.eps"), ps);

    const struct
    {
        QString name;
        TIOFileType type;
        QSize size;
        QRgb first;
    } good[] = {
        {"raw.psd", ioPSD, {7, 5}, qRgb(200, 100, 50)},
        {"packed.pdd", ioPSD, {9, 4}, qRgb(200, 100, 50)},
        {"anim.cel", ioAutodesk, {6, 3}, qRgb(255, 0, 0)},
        {"art.eps", ioEPS, {11, 8}, qRgb(255, 0, 0)},
    };
    for (const auto &c : good) {
        SCOPED_TRACE(c.name.toStdString());
        // Name and content are looked up separately and must agree on the type.
        EXPECT_EQ(TImageIO::FileTypeFromExtension(path(c.name)), c.type);
        EXPECT_EQ(TImageIO::FindFileFormat(path(c.name)), c.type);
        TImageIO io;
        ASSERT_TRUE(ie.LoadIO(io, path(c.name), 0, false, false)) << io.LastError().toStdString();
        EXPECT_EQ(io.Bitmap().size(), c.size);
        EXPECT_EQ(io.Params.BitsPerSample * io.Params.SamplesPerPixel, 24);
        EXPECT_EQ(io.Bitmap().pixel(0, 0), c.first);
    }
    for (const QString name : {"other.pic", "text.eps"}) {
        TImageIO io;
        EXPECT_FALSE(ie.LoadIO(io, path(name), 0, false, false)) << name.toStdString();
        // The flag stays set after a failed load, so a caller can still see the failure on the IO
        // object.
        EXPECT_TRUE(io.Aborting());
    }
    // Damaged files of every extra format fail without harm.
    const QByteArray psd = PsdFile({.width = 30, .height = 20, .packed = true});
    // The cuts range from the start of the file to a single missing byte at its end. The casts
    // give the list one element type, as the loop needs.
    for (qsizetype cut : {qsizetype(30), qsizetype(40), psd.size() / 2, psd.size() - 1}) {
        writeAll(path("cut.psd"), psd.left(cut));
        TImageIO io;
        EXPECT_FALSE(io.LoadFromFile(path("cut.psd"))) << cut;
    }
    writeAll(path("cut.cel"), cel.left(cel.size() - 3));
    writeAll(path("cut.eps"), eps.left(eps.size() - 10));
    // The length is given because the text contains zero bytes; without it the array would end at
    // the first of them.
    writeAll(path("head.psp"),
             QByteArray("Paint Shop Pro Image File\n\x1a\0\0\0\0\0", 32) + QByteArray(40, '~'));
    for (const char *name : {"cut.cel", "cut.eps", "head.psp"}) {
        TImageIO io;
        EXPECT_FALSE(io.LoadFromFile(path(name))) << name;
    }
}

TEST_F(IEFunctionsTest, BigPicturesCostWhatAFrameOrAThumbnailShows)
{
    const struct
    {
        const char *name;
        QByteArray data;
    } cases[] = {{"huge.svg", HugeSvg()}, {"big.png", BigGreyPng(6000)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(path(c.name), c.data);
        QImage frame;
        int scale = 1;
        bool loaded = false;
        QElapsedTimer clock;
        // Loading is timed as well as measured, since a full decode could keep within one limit
        // and break the other.
        clock.start();
        auto use = MeasureAllocations(
            [&] { loaded = ie.LoadBitmapSized(frame, path(c.name), false, true, scale, 720, 576); });
        EXPECT_TRUE(loaded);
        EXPECT_LT(clock.elapsed(), 5000);
        // The largest whole reduction that still covers the frame.
        EXPECT_GE(frame.width(), 720);
        EXPECT_GE(frame.height(), 576);
        // At twice the frame's width a square picture could be halved once more. For example, 6000
        // columns reduced by 8 give 750, while 9 would give 666 and no longer cover 720.
        EXPECT_LT(frame.width(), 2 * 720);
        EXPECT_GT(scale, 1);
        // Where allocations cannot be measured, only the time and the sizes are checked.
        if (use.Known) {
            // 96 MiB is less than one full 6000 x 6000 picture at 4 bytes a pixel, 144 million
            // bytes, so decoding to that first would exceed it.
            EXPECT_LT(use.Total, size_t(96) << 20);
        }
        TThumbnailLoadOptions options;
        options.Box = QSize(160, 120);
        QImage thumb;
        // Restarted so that the second limit covers the thumbnail alone.
        clock.restart();
        use = MeasureAllocations([&] { loaded = LoadThumbnailPicture(path(c.name), options, thumb); });
        EXPECT_TRUE(loaded);
        EXPECT_LT(clock.elapsed(), 5000);
        // The picture is square, so the box's height of 120 limits both sides.
        EXPECT_EQ(thumb.size(), QSize(120, 120));
        if (use.Known) {
            EXPECT_LT(use.Total, size_t(64) << 20);
        }
    }
}
