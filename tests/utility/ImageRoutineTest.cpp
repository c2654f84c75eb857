/*
 * Checks loading, thumbnail making, PDF creation and resizing by running them on small drawn
 * pictures. In the file-based tests a picture is saved through Write into the fixture's temporary
 * folder, passed by path to the routine under test, and the result is judged by its size, a few
 * chosen pixels or the raw bytes of the PDF. Pixel positions and sizes follow from the dimensions
 * of the source picture, so changing one means working out the other again. The resize test needs
 * no files and therefore runs without the fixture.
 */
#include "utility/ImageRoutine.h"
#include "TestSupport.h"

#include <QPainter>

using namespace vtl;
using vtl::test::Picture;

namespace {

class QImageRoutineTest : public vtl::test::TempDirTest
{
protected:
    // Returns the full path so that a call can stand directly in the argument list of a load. A
    // failed save is recorded with EXPECT_TRUE because ASSERT_TRUE cannot be used in a function
    // that returns a value; the test then carries on with the path.
    QString Write(const QString &name, const QImage &image)
    {
        EXPECT_TRUE(SaveBitmapToImageFile(image, path(name), 90)) << name.toStdString();
        return path(name);
    }
};

} // namespace

TEST_F(QImageRoutineTest, JpegLoadsAtTheReducedScaleThatCoversTheTarget)
{
    const QString file = Write("photo.jpg", Picture(1600, 1200));
    // The scale is the divisor applied to the source: 1600 / 200 and 1200 / 150 both give 8, while
    // 400 x 300 gives 4. A target larger than the picture, as in the last row, keeps divisor 1 and
    // does not enlarge it.
    struct
    {
        int w, h;
        QSize size;
        int scale, dct;
    } cases[] = {
        {200, 150, {200, 150}, 8, 1}, // small target: fast DCT as well
        {400, 300, {400, 300}, 4, 0}, //
        {-1, -1, {1600, 1200}, 1, 0}, // no target: full size
        {1920, 1080, {1600, 1200}, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        TImageIO io;
        ASSERT_TRUE(LoadImageQ(io, file, c.w, false, c.h));
        EXPECT_EQ(io.Bitmap().size(), c.size);
        EXPECT_EQ(io.Params.JPEG_ScaleUsed, c.scale);
        EXPECT_EQ(io.Params.JPEG_DCTMethod, c.dct);
        QImage bitmap;
        ASSERT_TRUE(LoadImageFileToBitmap(bitmap, file, c.w, false, c.h));
        EXPECT_EQ(bitmap.size(), c.size);
    }
    // The scale is an output here: 1600 / 800 gives 2. The failed load must set it back to 1,
    // which shows because the variable still holds 2 from the call before.
    int scale = 0;
    TImageIO io;
    ASSERT_TRUE(LoadImageAtSize(io, file, 800, false, scale, 600));
    EXPECT_EQ(scale, 2);
    EXPECT_FALSE(LoadImageAtSize(io, path("missing.jpg"), 800, false, scale, 600));
    EXPECT_EQ(scale, 1);
}

TEST_F(QImageRoutineTest, OtherFormatsLoadWholeAndTinyPicturesDoNotCount)
{
    QImage bitmap;
    // Unlike the JPEG above, a PNG ignores the 100 x 100 target and arrives at its full 300 x 200.
    ASSERT_TRUE(LoadImageFileToBitmap(bitmap, Write("a.png", Picture(300, 200)), 100, false, 100));
    EXPECT_EQ(bitmap.size(), QSize(300, 200));
    ASSERT_TRUE(LoadBitmapFromFile(bitmap, Write("a.bmp", Picture(30, 20))));
    EXPECT_EQ(bitmap.size(), QSize(30, 20));

    // A 2 x 2 picture makes the load fail, and IsIOImageTooSmall gives the reason; 3 x 3 is
    // accepted. Both loads share one TImageIO, so the second also proves that the flag is cleared
    // again.
    TImageIO io;
    EXPECT_FALSE(LoadImageQ(io, Write("tiny.png", Picture(2, 2)), -1, false, -1));
    EXPECT_TRUE(IsIOImageTooSmall(io));
    EXPECT_TRUE(LoadImageQ(io, Write("three.png", Picture(3, 3)), -1, false, -1));
    EXPECT_FALSE(IsIOImageTooSmall(io));

    // Transparent parts take the colour the bitmap held at (0, 0).
    QImage clear(8, 8, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    TImageIO writer;
    writer.Bitmap() = clear;
    ASSERT_TRUE(writer.SaveToFile(path("clear.png")));
    QImage green(4, 4, QImage::Format_RGB32);
    green.fill(Qt::green);
    // The bitmap is input and output at once: its green must be picked up before the 8 x 8 picture
    // replaces the 4 x 4 one.
    ASSERT_TRUE(LoadImageFileToBitmap(green, path("clear.png"), -1, false, -1));
    EXPECT_EQ(green.size(), QSize(8, 8));
    EXPECT_EQ(green.pixel(3, 3), QColor(Qt::green).rgb());

    // The name promises a JPEG but the content is plain text, so the extension alone must not make
    // the load succeed.
    vtl::test::writeAll(path("notes.jpg"), "not a picture");
    EXPECT_FALSE(LoadBitmapFromFile(bitmap, path("notes.jpg")));
    vtl::test::writeAll(path("drawing.wmf"), QByteArray("\xD7\xCD\xC6\x9A", 4) + QByteArray(60, 0));
    EXPECT_FALSE(LoadBitmapFromFile(bitmap, path("drawing.wmf")));
}

TEST_F(QImageRoutineTest, ThumbnailsAreFittedFramedAndShadowed)
{
    QImage bitmap = Picture(400, 200);
    DecorateThumbnail(bitmap,
                      TThumbnailStyle{100, 100, clWhite, clBlack, 4, 0, true, clBlue, true, 1, false, true});
    // Fitted into 96 x 96, then grown by the 4-pixel shadow.
    EXPECT_EQ(bitmap.size(), QSize(100, 52));
    // The scale is 96 / 400 = 0.24, so the picture takes 96 x 48. The shadow strips are then
    // columns 96 to 99 and rows 48 to 51, and the four points below are chosen from these ranges.
    EXPECT_EQ(bitmap.pixel(0, 0), qRgb(0, 0, 255));      // frame line
    EXPECT_EQ(bitmap.pixel(98, 50), qRgb(0, 0, 0));      // shadow
    EXPECT_EQ(bitmap.pixel(98, 1), qRgb(255, 255, 255)); // top of the right strip: background
    EXPECT_EQ(bitmap.pixel(1, 50), qRgb(255, 255, 255)); // left of the bottom strip: background

    // A small picture is not enlarged unless asked.
    QImage small = Picture(40, 20);
    DecorateThumbnail(
        small, TThumbnailStyle{100, 100, clWhite, clBlack, 0, 0, false, clBlue, false, 2, false, true});
    EXPECT_EQ(small.size(), QSize(40, 20));
    // Only the next-to-last flag differs from the call before. The first call left the picture at
    // 40 x 20, and now the smaller of 100 / 40 and 100 / 20, which is 2.5, gives 100 x 50.
    DecorateThumbnail(small,
                      TThumbnailStyle{100, 100, clWhite, clBlack, 0, 0, false, clBlue, false, 2, true, true});
    EXPECT_EQ(small.size(), QSize(100, 50));

    // A soft shadow takes its margin out of the box.
    QImage soft = Picture(400, 400);
    DecorateThumbnail(soft,
                      TThumbnailStyle{120, 120, clWhite, clBlack, 4, 3, true, clBlue, false, 0, false, true});
    EXPECT_EQ(soft.size(), QSize(120, 120));
    // The corner shows background, so the margin of a soft shadow also lies at the top left, where
    // the hard shadow above left the frame line.
    EXPECT_EQ(soft.pixel(0, 0), qRgb(255, 255, 255));

    // A box smaller than the shadow's margin still gives a picture of the box's size.
    for (const int radius : {0, 6}) {
        SCOPED_TRACE(radius);
        QImage tight = Picture(400, 400);
        // A 12-pixel shadow in a 10-pixel box would leave 10 - 12 = -2 pixels for the picture. The
        // source is drawn anew in each round because the call changes it in place.
        DecorateThumbnail(tight, TThumbnailStyle{10, 10, clWhite, clBlack, 12, radius, true, clBlue, false, 0,
                                                 false, true});
        EXPECT_EQ(tight.size(), QSize(10, 10));
    }

    // Fitted into 160 x 120 less the shadow, framed, not turned.
    const TThumbnailStyle framed{160, 120, clWhite, clGray, 3, 0, true, clBlack, true, 1, false, false};
    ASSERT_TRUE(CreateThumbnailFile(Write("big.jpg", Picture(800, 600)), path("thumb.png"), framed, 90));
    QImage thumb;
    ASSERT_TRUE(LoadBitmapFromFile(thumb, path("thumb.png")));
    // The room is 157 x 117, and the height decides: 117 / 600 = 0.195 gives a width of 156. The 3
    // shadow pixels are then added on both axes.
    EXPECT_EQ(thumb.size(), QSize(156 + 3, 117 + 3));
    EXPECT_FALSE(CreateThumbnailFile(path("none.jpg"), path("t2.png"), framed, 90));
}

TEST_F(QImageRoutineTest, PdfSkipsFilesOfUnknownFormat)
{
    // The text file stands between the two pictures, so skipping it must not end the run. The list
    // holds only names, which is why the file may be written afterwards, as long as it exists
    // before the PDF is made.
    const QStringList files = {Write("a.jpg", Picture(100, 80)), path("notes.txt"),
                               Write("b.png", Picture(50, 90))};
    vtl::test::writeAll(path("notes.txt"), "just text");
    TImageIO io;
    ASSERT_TRUE(CreatePDFFromImages(io, path("out.pdf"), files,
                                    {.Author = "Me",
                                     .Title = "Album",
                                     .Compression = TIOPDFCompression::ioPDF_JPEG,
                                     .PaperSize = 8,
                                     .SkipUnknown = true}));
    const QByteArray pdf = vtl::test::readAll(path("out.pdf"));
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // The space after Page keeps the page tree node, /Type /Pages, out of the count.
    EXPECT_EQ(pdf.count("/Type /Page "), 2);
    EXPECT_TRUE(pdf.contains("/Author (Me)"));
    EXPECT_TRUE(pdf.contains("/Title (Album)"));
    // Every page in the chosen compression, on the chosen paper (US Letter).
    EXPECT_EQ(pdf.count("/Filter /DCTDecode"), 2);
    EXPECT_EQ(pdf.count("/MediaBox [0 0 612 792]"), 2);
    // The chosen paper is also stored in the parameters of the IO, in points: 8.5 inches x 72 =
    // 612.
    EXPECT_EQ(io.Params.PDF_PaperWidth, 612);
}

TEST_F(QImageRoutineTest, PdfPaperSizesAndCompressions)
{
    const QStringList files = {Write("a.png", Picture(144, 96))};
    // Media boxes are in points, 72 to the inch. For code 12 the 144 x 96 picture measures 1.5 x 1
    // inches at 96 dpi, hence 108 x 72.
    struct
    {
        int paper;
        const char *mediaBox;
    } papers[] = {
        {0, "[0 0 2383.94 3370.39]"}, {4, "[0 0 595.28 841.89]"}, {7, "[0 0 498.9 708.66]"},
        {11, "[0 0 792 1224]"},       {12, "[0 0 108 72]"}, // Auto: the picture at 96 dpi
    };
    for (const auto &c : papers) {
        SCOPED_TRACE(c.paper);
        TImageIO io;
        ASSERT_TRUE(CreatePDFFromImages(
            io, path("p.pdf"), files,
            {.Compression = TIOPDFCompression::ioPDF_Uncompressed, .PaperSize = c.paper}));
        EXPECT_TRUE(vtl::test::readAll(path("p.pdf")).contains(QByteArray("/MediaBox ") + c.mediaBox));
    }
    // Another code keeps the paper the IO has.
    TImageIO io;
    // The size has to be set on the same object that is passed in, since code 13 brings none of
    // its own.
    io.Params.PDF_PaperWidth = 300;
    io.Params.PDF_PaperHeight = 200;
    ASSERT_TRUE(CreatePDFFromImages(io, path("p.pdf"), files,
                                    {.Compression = TIOPDFCompression::ioPDF_LZW, .PaperSize = 13}));
    const QByteArray pdf = vtl::test::readAll(path("p.pdf"));
    EXPECT_TRUE(pdf.contains("/MediaBox [0 0 300 200]"));
    EXPECT_TRUE(pdf.contains("/Filter /LZWDecode"));
}

TEST(ImageRoutine, ResizeFilters)
{
    EXPECT_EQ(QualityToResampleFilter(1), rfFastLinear);
    EXPECT_EQ(QualityToResampleFilter(2), rfLanczos3);
    EXPECT_EQ(QualityToResampleFilter(0), rfNone);
    EXPECT_EQ(QualityToResampleFilter(7), rfNone);
    for (int q : {0, 1, 2}) {
        QImage image = Picture(64, 48);
        ResizeBitmapQ(image, 32, 24, q);
        EXPECT_EQ(image.size(), QSize(32, 24));
        // Flat areas keep their colour under every filter.
        EXPECT_EQ(image.pixel(4, 4), QColor(Qt::red).rgb());
        EXPECT_EQ(image.pixel(28, 20), qRgb(30, 90, 160));
    }
}
