/*
 * Exercises the picture operations of TIEFunctions on files and on bitmaps in memory: resizing,
 * cropping, turning, borders, frames, thumbnails and stamps. Most tests build a two-colour
 * picture, run one operation and probe single pixels, so a wrong direction or offset shows as the
 * wrong colour. Exact comparison is kept for steps that must not touch pixel values; where JPEG or
 * resampling comes in, a tolerance is used. Messages logged by the object under test are gathered
 * in a list, which the failure cases search. The last test covers the free helper functions and
 * needs no fixture.
 */
#include "ClipFiles.h"
#include "ReadOnlyFolder.h"
#include "TestSupport.h"
#include "platform/Dialogs.h"
#include "render/IEFunctions.h"
#include "utility/Routine.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>

using namespace vtl;
using vtl::test::Picture;
using vtl::test::readAll;
using vtl::test::SetImmutable;

namespace {

// The probes rely on Picture being red in its top-left quarter and blue elsewhere, so the position
// of the red shows how a picture was turned or cut.
const QRgb Red = qRgb(255, 0, 0);
const QRgb Blue = qRgb(30, 90, 160);

// Compares channel by channel, because JPEG coding and resampling shift colours slightly. Red and
// Blue differ by 225 in the red channel, far beyond the default tolerance.
bool Near(QRgb a, QRgb b, int tolerance = 40)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Gives each test its own folder for files and a TIEFunctions whose messages land in errors. The
// file helpers return the path even when saving failed; that failure is recorded by EXPECT and the
// test goes on.
class BitmapOperationsTest : public vtl::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        ie.OnErrorLog = [this](TIEFunctions *, const QString &text) { errors << text; };
    }
    QString Jpeg(const QString &name, const QImage &picture, int orientation = 0)
    {
        TImageIO io;
        io.Bitmap() = picture;
        io.Params.JPEG_Quality = 90;
        // The tag only describes the picture: the pixels are stored as given. With 0 no EXIF data
        // is asked for.
        if (orientation > 0) {
            io.Params.EXIF_HasEXIF = true;
            io.Params.EXIF_Orientation = orientation;
        }
        EXPECT_TRUE(io.SaveToFile(path(name))) << io.LastError().toStdString();
        return path(name);
    }
    QString Png(const QString &name, const QImage &picture)
    {
        TImageIO io;
        io.Bitmap() = picture;
        EXPECT_TRUE(io.SaveToFile(path(name))) << io.LastError().toStdString();
        return path(name);
    }
    // The common format lets two loaded pictures be compared as a whole without a difference in
    // pixel format getting in the way.
    static QImage Load(const QString &file)
    {
        TImageIO io;
        EXPECT_TRUE(io.LoadFromFile(file)) << io.LastError().toStdString();
        return io.Bitmap().convertToFormat(QImage::Format_RGB32);
    }
    int Orientation(const QString &file) { return ie.GetJPEGOrientationEx(file, false); }
    // Lists the working files of a turn that are still in the test folder; an empty list shows
    // that they were removed or renamed.
    QStringList Leftovers() const
    {
        return QDir(tempDir.path()).entryList({QStringLiteral("~rot*")}, QDir::Files);
    }

    TIEFunctions ie;
    QStringList errors;
};

} // namespace

TEST_F(BitmapOperationsTest, ResizeAndCropKeepsTheChosenPart)
{
    // 1600 x 1200 into 400 x 400: resized to 533 x 400, then cut.
    const struct
    {
        TCropPosition Type;
        QSize Size;
        QPoint Probe; // a red pixel of the result
    } cases[] = {{TCropPosition::Centre, {400, 400}, {10, 10}},
                 {TCropPosition::TopLeft, {400, 400}, {250, 190}},
                 {TCropPosition::BottomRight, {400, 400}, {120, 10}},
                 {TCropPosition::None, {533, 400}, {260, 190}}};
    // After resizing to 533 x 400 the red reaches to about x = 266 and y = 200. Centre cuts some
    // 66 columns from the left, so red ends near 200. TopLeft keeps it up to 266, hence the probe
    // at 250. BottomRight cuts 133 columns on the left and leaves red up to about 133, hence the
    // probe at 120. None skips the cut and keeps all 533 columns.
    for (const auto &c : cases) {
        QImage bitmap = Picture(1600, 1200);
        ASSERT_TRUE(ie.ResizeAndCrop(bitmap, QSize(400, 400), {.Quality = 1}, false, c.Type));
        EXPECT_EQ(bitmap.size(), c.Size) << static_cast<int>(c.Type);
        EXPECT_TRUE(Near(bitmap.pixel(c.Probe), Red)) << static_cast<int>(c.Type);
    }
    // TopLeft keeps the top-left part, BottomRight the bottom-right: blue at the right edge's top only
    // for BottomRight.
    QImage bottomRight = Picture(1600, 1200);
    ASSERT_TRUE(
        ie.ResizeAndCrop(bottomRight, QSize(400, 400), {.Quality = 1}, false, TCropPosition::BottomRight));
    EXPECT_TRUE(Near(bottomRight.pixel(399, 10), Blue));
    EXPECT_TRUE(Near(bottomRight.pixel(10, 399), Blue));

    // Zero sizes leave the picture as it is; a small picture grows only when asked.
    QImage same = Picture(100, 80);
    // Growing is allowed in this call, so it is the zero width alone that keeps the picture
    // unchanged.
    EXPECT_TRUE(ie.ResizeAndCrop(same, QSize(0, 400), {.Quality = 1}, true, TCropPosition::Centre));
    EXPECT_EQ(same.size(), QSize(100, 80));
    EXPECT_TRUE(ie.ResizeAndCrop(same, QSize(200, 200), {.Quality = 1}, false, TCropPosition::Centre));
    EXPECT_EQ(same.size(), QSize(100, 80));
    EXPECT_TRUE(ie.ResizeAndCrop(same, QSize(200, 200), {.Quality = 1}, true, TCropPosition::Centre));
    // To cover the box, 100 x 80 grows to 250 x 200 and 50 columns are then cut.
    EXPECT_EQ(same.size(), QSize(200, 200));
}

// A side of -1 is worked out from the other one by the proportions: from 400 x 300, a height of 60
// gives a width of 80, and a width of 100 gives a height of 75. The result is 32-bit RGB except
// when 256 colours are asked for.
TEST_F(BitmapOperationsTest, ResizeBitmapFollowsItsOptions)
{
    const struct
    {
        QSize Asked;
        TResampleOptions Resample;
        QSize Size;
        QImage::Format Format;
    } cases[] = {
        {{200, 150}, {.Quality = 1}, {200, 150}, QImage::Format_RGB32},
        {{-1, 60}, {.Quality = 2}, {80, 60}, QImage::Format_RGB32},
        {{100, -1}, {.Quality = 0}, {100, 75}, QImage::Format_RGB32},
        {{40, 30}, {.To24Bit = true, .Quality = 1}, {40, 30}, QImage::Format_RGB32},
        {{40, 30}, {.To256Colors = true, .Quality = 1}, {40, 30}, QImage::Format_Indexed8},
        {{3, 3}, {.Quality = 2}, {3, 3}, QImage::Format_RGB32}, // too small to filter
    };
    for (const auto &c : cases) {
        // Starting from a format with alpha makes the change of format visible in the result.
        QImage bitmap = Picture(400, 300).convertToFormat(QImage::Format_ARGB32);
        ASSERT_TRUE(ie.ResizeBitmap(bitmap, c.Asked.width(), c.Asked.height(), c.Resample))
            << c.Asked.width() << "x" << c.Asked.height();
        EXPECT_EQ(bitmap.size(), c.Size) << c.Asked.width() << "x" << c.Asked.height();
        EXPECT_EQ(bitmap.format(), c.Format) << c.Asked.width() << "x" << c.Asked.height();
    }
    // The same size leaves the bitmap untouched, even its format; a zero side fails.
    QImage same = Picture(64, 48).convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(ie.ResizeBitmap(same, 64, 48, {.To24Bit = true}));
    EXPECT_EQ(same.format(), QImage::Format_ARGB32);
    // The failed call must also leave the bitmap as it was, which the size check after it
    // confirms.
    EXPECT_FALSE(ie.ResizeBitmap(same, 0, 48, {}));
    EXPECT_EQ(same.size(), QSize(64, 48));
}

TEST_F(BitmapOperationsTest, ResizeImageFile)
{
    const QString source = Jpeg("big.jpg", Picture(800, 600));
    // 800 x 600 first becomes 200 x 150 to cover the box, then 50 rows are cut.
    ASSERT_TRUE(ie.ResizeImageFile(source, path("small.png"), QSize(200, 100), TCropPosition::Centre,
                                   {.Quality = 2}, false, false));
    EXPECT_EQ(Load(path("small.png")).size(), QSize(200, 100));
    EXPECT_FALSE(ie.ResizeImageFile(path("missing.jpg"), path("x.png"), QSize(200, 100),
                                    TCropPosition::Centre, {.Quality = 2}, false, false));
    // The message names the file, so a failure among many files can be traced.
    EXPECT_TRUE(errors.contains(QStringLiteral("Error loading ") + path("missing.jpg")));
}

TEST_F(BitmapOperationsTest, FourLosslessTurnsGiveBackTheOriginal)
{
    // Sizes on whole blocks turn without re-encoding; the tag says the picture stands upright.
    const QString file = Jpeg("photo.jpg", Picture(64, 48), 6);
    const QImage original = Load(file);
    TImageTransform turn;
    turn.Rotate = true;
    turn.Angle = 90;
    for (int i = 1; i <= 4; ++i) {
        // Source and target are the same path, so each round replaces the file that the next round
        // reads.
        ASSERT_TRUE(ie.TransformImageFile(file, file, turn)) << errors.join("; ").toStdString();
        const QImage now = Load(file);
        // Odd rounds leave the picture on its side, even rounds bring back the first proportions.
        EXPECT_EQ(now.size(), i % 2 ? QSize(48, 64) : QSize(64, 48));
        // The tag must become 1 along with the turn; with the old value 6 a viewer would turn the
        // picture once more.
        EXPECT_EQ(Orientation(file), 1);
    }
    // Exact equality is the proof that nothing was re-encoded: four rounds of JPEG coding would be
    // expected to change some pixels.
    EXPECT_EQ(Load(file), original);
    EXPECT_TRUE(Leftovers().isEmpty());

    // A turn into another file leaves the source as it was.
    const QByteArray before = readAll(file);
    turn.Angle = -90;
    ASSERT_TRUE(ie.TransformImageFile(file, path("left.jpg"), turn));
    EXPECT_EQ(readAll(file), before);
    // A negative angle turns to the left, which takes the red quarter from the top left to the
    // bottom left of the 48 x 64 result.
    EXPECT_TRUE(Near(Load(path("left.jpg")).pixel(5, 60), Red));
}

TEST_F(BitmapOperationsTest, ATurnThatWouldCutEdgePixelsIsReencoded)
{
    // Neither side is a multiple of the 8-pixel JPEG block: 70 leaves 6 pixels over and 50 leaves
    // 2. A lossless turn can only move whole blocks, so it would have to drop those edges.
    const QString file = Jpeg("odd.jpg", Picture(70, 50));
    bool imperfect = false;
    // The low-level call refuses, reports the reason through the flag and writes no file, which
    // leaves the choice of re-encoding to its caller.
    EXPECT_FALSE(ie.RotateJPEGLossless(file, path("cut.jpg"), 90, &imperfect));
    EXPECT_TRUE(imperfect);
    EXPECT_FALSE(QFile::exists(path("cut.jpg")));

    TImageTransform turn;
    turn.Rotate = true;
    turn.Angle = 90;
    // The file-level call makes that choice: it succeeds by decoding, turning and saving again.
    ASSERT_TRUE(ie.TransformImageFile(file, file, turn));
    const QImage turned = Load(file);
    EXPECT_EQ(turned.size(), QSize(50, 70)); // not a pixel lost
    // A positive angle turns clockwise, so red moves to the top right and the former bottom-left
    // blue comes to the top left.
    EXPECT_TRUE(Near(turned.pixel(45, 5), Red));
    EXPECT_TRUE(Near(turned.pixel(5, 5), Blue));
    EXPECT_TRUE(Leftovers().isEmpty());
}

TEST_F(BitmapOperationsTest, AFailedRenameLeavesThePhotoIntact)
{
    const QString file = Jpeg("keep.jpg", Picture(64, 48), 6);
    const QByteArray before = readAll(file);
    // An immutable file can be read but not replaced, so the turn itself works and only the final
    // rename fails. Where the flag cannot be set, the rename would succeed and the test would
    // prove nothing.
    if (!SetImmutable(file, true))
        GTEST_SKIP() << "the file system cannot make a file immutable here";
    TImageTransform turn;
    turn.Rotate = true;
    turn.Angle = 90;
    // The result is stored and the flag cleared before anything is checked, so that no check can
    // end the test with a file that the folder's removal cannot delete.
    const bool ok = ie.TransformImageFile(file, file, turn);
    SetImmutable(file, false);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(errors.contains(QStringLiteral("Move file error")));
    EXPECT_EQ(readAll(file), before);
    EXPECT_TRUE(Leftovers().isEmpty());
    // With a target in a missing folder this function throws instead of returning false, so
    // callers must be ready for both.
    EXPECT_THROW((void)ie.RotateImageFileByOrientation(file, 6, path("missing/x.jpg")), EError);
}

TEST_F(BitmapOperationsTest, TransformsOtherThanRightAnglesReencode)
{
    const QString file = Jpeg("tilt.jpg", Picture(100, 100));
    TImageTransform tilt;
    tilt.Rotate = true;
    tilt.Angle = 45;
    tilt.Background = clWhite;
    tilt.Quality = 95;
    ASSERT_TRUE(ie.TransformImageFile(file, path("tilt2.jpg"), tilt));
    const QImage turned = Load(path("tilt2.jpg"));
    // A square of side 100 turned by 45 degrees needs its diagonal, about 141 pixels.
    EXPECT_GT(turned.width(), 130);
    // The corners lie outside the tilted picture and take the background colour.
    EXPECT_TRUE(Near(turned.pixel(2, 2), qRgb(255, 255, 255)));

    // A flip is never dropped for a lossless turn.
    TImageTransform flip;
    flip.Rotate = true;
    flip.Angle = 180;
    flip.FlipHorizontal = true;
    // The half turn takes red to the bottom right and the flip then brings it to the bottom left.
    // If the flip were dropped, red would stay at the right and the probe at (10, 90) would find
    // blue.
    ASSERT_TRUE(ie.TransformImageFile(file, path("flip.jpg"), flip));
    const QImage flipped = Load(path("flip.jpg")); // = a vertical flip
    EXPECT_TRUE(Near(flipped.pixel(10, 90), Red));
    EXPECT_TRUE(Near(flipped.pixel(10, 10), Blue));

    // A turn into a PNG file writes a PNG picture, not JPEG data under a PNG name.
    TImageTransform quarterTurn;
    quarterTurn.Rotate = true;
    quarterTurn.Angle = 90;
    ASSERT_TRUE(ie.TransformImageFile(file, path("turned.png"), quarterTurn));
    EXPECT_EQ(TImageIO::FindFileFormat(path("turned.png")), TIOFileType::ioPNG);

    QImage bitmap = Picture(40, 20);
    TImageTransform quarter;
    quarter.Rotate = true;
    quarter.Angle = 90;
    // In memory a quarter turn only moves pixels, so the red can be compared exactly. The 20 x 10
    // red area of the 40 x 20 picture ends up in columns 10 to 19 and rows 0 to 19.
    ASSERT_TRUE(ie.TransformBitmap(bitmap, quarter));
    EXPECT_EQ(bitmap.size(), QSize(20, 40));
    EXPECT_EQ(bitmap.pixel(15, 2), Red); // the red top-left quarter turned to the top right
}

TEST_F(BitmapOperationsTest, RotateByOrientation)
{
    const QString file = Jpeg("tag.jpg", Picture(64, 48), 6);
    const QByteArray before = readAll(file);
    // The argument decides, not the tag in the file: the file is tagged 6, but 1 means upright and
    // nothing is done. An empty target name means working in place.
    EXPECT_TRUE(ie.RotateImageFileByOrientation(file, 1, QString()));
    EXPECT_EQ(readAll(file), before);
    // With another target, an upright picture is copied byte for byte, its old tag included.
    EXPECT_TRUE(ie.RotateImageFileByOrientation(file, 1, path("copy.jpg")));
    EXPECT_EQ(readAll(path("copy.jpg")), before);
    // 6 calls for a quarter turn, so the sides swap and the tag is reset to 1.
    EXPECT_TRUE(ie.RotateImageFileByOrientation(file, 6, QString()));
    EXPECT_EQ(Load(file).size(), QSize(48, 64));
    EXPECT_EQ(Orientation(file), 1);
    EXPECT_THROW((void)ie.RotateImageFileByOrientation(path("none.png"), 1, path("c.png")), EError);
}

TEST_F(BitmapOperationsTest, BordersAndTiles)
{
    QImage bitmap = Picture(20, 10);
    // The first width goes to the left and right, the last one to the top and bottom: 20 + 2 * 5 =
    // 30 and 10 + 2 * 3 = 16. The picture's own corner therefore moves to (5, 3).
    ie.AddBorder(bitmap, 5, true, QString(), clLime, 3);
    EXPECT_EQ(bitmap.size(), QSize(30, 16));
    EXPECT_EQ(bitmap.pixel(0, 0), qRgb(0, 0, 0));   // outer frame line
    EXPECT_EQ(bitmap.pixel(4, 2), qRgb(0, 0, 0));   // line one pixel outside the picture
    EXPECT_EQ(bitmap.pixel(2, 8), qRgb(0, 255, 0)); // border
    EXPECT_EQ(bitmap.pixel(5, 3), Red);             // the picture
    // An empty tile raises an error here, while TileFile below answers false for a file it cannot
    // load.
    EXPECT_THROW(ie.TileBitmap(bitmap, QImage()), EError);

    QImage tile(3, 3, QImage::Format_RGB32);
    tile.fill(Qt::yellow);
    // One marked pixel makes the repeat visible: with a 3 x 3 tile the mark returns wherever both
    // coordinates are multiples of 3, such as (9, 6) and (3, 3).
    tile.setPixel(0, 0, qRgb(1, 2, 3));
    const QString tileFile = Png("tile.png", tile);
    QImage dest(10, 7, QImage::Format_RGB32);
    ASSERT_TRUE(ie.TileFile(dest, tileFile));
    EXPECT_EQ(dest.pixel(9, 6), qRgb(1, 2, 3));
    EXPECT_FALSE(ie.TileFile(dest, path("nothing.png")));

    QImage background(4, 4, QImage::Format_RGB32);
    // The flag chooses between the plain colour and the tile: when it is true the tile file is
    // ignored although it is given.
    ie.FillBitmapBackground(background, true, tileFile, clBlue, clBlue);
    EXPECT_EQ(background.pixel(3, 3), qRgb(0, 0, 255));
    ie.FillBitmapBackground(background, false, tileFile, clBlue, clBlue);
    EXPECT_EQ(background.pixel(3, 3), qRgb(1, 2, 3));
}

TEST_F(BitmapOperationsTest, FramesFromAFramePicture)
{
    // A 30 x 30 frame picture: corners green, edges red, middle blue.
    QImage frame(30, 30, QImage::Format_RGB32);
    frame.fill(Qt::blue);
    QPainter p(&frame);
    p.fillRect(0, 0, 30, 4, Qt::red);
    p.fillRect(0, 26, 30, 4, Qt::red);
    p.fillRect(0, 0, 4, 30, Qt::red);
    p.fillRect(26, 0, 4, 30, Qt::red);
    for (QPoint c : {QPoint(0, 0), QPoint(26, 0), QPoint(0, 26), QPoint(26, 26)})
        p.fillRect(c.x(), c.y(), 4, 4, Qt::green);
    // Painting has to be finished before the picture is saved as a file.
    p.end();
    const QString named = Png("Oak - 4.png", frame);

    QImage bitmap = Picture(100, 60);
    // A width of 0 means that it is taken from the file name, here the 4 at the end of "Oak - 4".
    // Four pixels on each side turn 100 x 60 into 108 x 68.
    ASSERT_TRUE(ie.AddFrameImage(bitmap, named, 0));
    EXPECT_EQ(bitmap.size(), QSize(108, 68));
    EXPECT_EQ(bitmap.pixel(1, 1), qRgb(0, 255, 0));
    EXPECT_EQ(bitmap.pixel(106, 66), qRgb(0, 255, 0));
    // Column 60 lies beyond the 30-pixel frame picture, so red here shows that the edge strip was
    // repeated and the corner was not.
    EXPECT_EQ(bitmap.pixel(60, 1), qRgb(255, 0, 0)); // tiled top edge
    EXPECT_EQ(bitmap.pixel(1, 40), qRgb(255, 0, 0)); // tiled left edge
    EXPECT_EQ(bitmap.pixel(4, 4), Red);              // the picture

    // No number in the name, or edges as wide as half the frame picture: a clean failure.
    QImage other = Picture(50, 50);
    EXPECT_FALSE(ie.AddFrameImage(other, Png("Frame - x.png", frame), 0));
    // Two corners of 15 use up all 30 pixels and leave no edge strip to repeat.
    EXPECT_FALSE(ie.AddFrameImage(other, named, 15));
    EXPECT_FALSE(ie.AddFrameImage(other, named, 40));
    EXPECT_FALSE(ie.AddFrameImage(other, path("gone.png"), 4));
    // None of the failed calls may have enlarged the picture on the way.
    EXPECT_EQ(other.size(), QSize(50, 50));
}

TEST_F(BitmapOperationsTest, Thumbnails)
{
    const QString small = Png("small.png", Picture(100, 80));
    TThumbnailOptions o;
    o.MaxW = 200;
    o.MaxH = 200;
    o.FrameLine = true;
    o.FrameColour = clBlack;
    QImage bitmap;
    // The picture already fits the box, so it is passed on at its own size, without the frame line
    // that the options ask for.
    ASSERT_TRUE(ie.LoadThumbnail(bitmap, small, o));
    EXPECT_EQ(bitmap.size(), QSize(100, 80));
    EXPECT_EQ(bitmap.pixel(0, 0), Red); // no frame line

    const QString big = Jpeg("big.jpg", Picture(800, 600));
    o.Shadow = true;
    o.ShadowWidth = 4;
    o.ShadowColour = clGray;
    o.Background = clWhite;
    ASSERT_TRUE(ie.LoadThumbnail(bitmap, big, o));
    // The shadow takes 4 pixels from the 200 box. 800 x 600 fitted to 196 gives 196 x 147, and the
    // shadow is added back on the right and at the bottom, which makes 200 x 151.
    EXPECT_EQ(bitmap.size(), QSize(196 + 4, 147 + 4));
    EXPECT_EQ(bitmap.pixel(0, 0), qRgb(0, 0, 0));           // frame line
    // Column 198 is right of the picture; row 1 is still above the shadow, which starts lower by
    // its offset, so the background shows.
    EXPECT_EQ(bitmap.pixel(198, 1), qRgb(255, 255, 255));   // shadow offset
    EXPECT_EQ(bitmap.pixel(198, 100), qRgb(128, 128, 128)); // shadow

    o.ShadowColour = clNone; // soft shadow: room for the blur
    ASSERT_TRUE(ie.LoadThumbnail(bitmap, big, o));
    EXPECT_LE(bitmap.width(), 200);

    EXPECT_FALSE(ie.LoadThumbnail(bitmap, path("none.png"), o));
    EXPECT_TRUE(errors.contains(QStringLiteral("Load Error")));
}

// A video file's thumbnail is its first frame, read by the media library: the thumbnail sheet shows
// clips as it shows photos.
TEST_F(BitmapOperationsTest, AVideoThumbnailIsItsFirstFrame)
{
    const QString clip = path("clip.avi");
    ASSERT_TRUE(test::MakeColourClip(clip, {QColor(0, 0, 255), QColor(0, 255, 0)}, 160, 120));
    // The two frames differ in colour, so the thumbnail tells which one was taken.
    TThumbnailOptions o;
    o.MaxW = 80;
    o.MaxH = 80;
    QImage bitmap;
    ASSERT_TRUE(ie.LoadThumbnail(bitmap, clip, o)) << errors.join(u' ').toStdString();
    // 160 x 120 is halved to fit a box of 80.
    EXPECT_EQ(bitmap.size(), QSize(80, 60));
    const QColor centre = bitmap.pixelColor(40, 30);
    // Loose limits allow for loss in the video coding, yet the green second frame would fail both.
    EXPECT_GT(centre.blue(), 200);
    EXPECT_LT(centre.green(), 60);
}

// Thumbnails of small and large pictures in roomy and tiny boxes: a picture is fitted to the box less
// its shadow's room, framed and shadowed; a small one is kept as it is unless it may grow; a box too
// small for the shadow gets the picture alone, fitted to the whole box.
TEST_F(BitmapOperationsTest, ThumbnailsOfSmallAndLargePicturesInAnyBox)
{
    enum class TShadow
    {
        None,
        Hard,
        Soft
    };
    struct Case
    {
        const char *name;
        QSize picture;
        QSize box;
        bool enlarge;
        TShadow shadow;
        // Handed over as the shadow width in all rows, including the one without a shadow, where
        // it must have no effect on the size.
        int width;
        QSize expected;
        // Tells whether the top-left pixel has the frame colour. That is not so for a small
        // picture kept as it is, nor for a soft shadow, whose blur takes room around the picture.
        bool framed;
    };
    // A hard shadow of 4 in a box of 100 leaves 96: 400 x 200 becomes 96 x 48 and, with the
    // shadow, 100 x 52. A shadow of 12 cannot fit into a box of 10, so it is dropped and the
    // picture fills the box.
    const Case cases[] = {
        {"large, hard shadow", {400, 200}, {100, 100}, false, TShadow::Hard, 4, {100, 52}, true},
        {"large, no shadow", {400, 200}, {100, 100}, false, TShadow::None, 4, {100, 50}, true},
        {"large, soft shadow", {400, 400}, {120, 120}, false, TShadow::Soft, 3, {99 + 9, 99 + 9}, false},
        {"small, kept as it is", {40, 20}, {100, 100}, false, TShadow::Hard, 4, {40, 20}, false},
        {"small, grown", {40, 20}, {100, 100}, true, TShadow::Hard, 4, {100, 52}, true},
        {"small, grown, soft shadow", {40, 40}, {120, 120}, true, TShadow::Soft, 3, {108, 108}, false},
        {"tiny box, hard shadow wider than it",
         {400, 400},
         {10, 10},
         false,
         TShadow::Hard,
         12,
         {10, 10},
         true},
        {"tiny box, soft shadow", {400, 400}, {10, 10}, false, TShadow::Soft, 3, {10, 10}, true},
        {"small picture, tiny box", {40, 20}, {10, 10}, false, TShadow::Hard, 12, {10, 5}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TThumbnailOptions o;
        o.MaxW = c.box.width();
        o.MaxH = c.box.height();
        o.AllowEnlarge = c.enlarge;
        o.FrameLine = true;
        // Frame, background and shadow get three different colours, none of them used in the
        // picture, so one pixel tells which part it belongs to.
        o.FrameColour = clBlue;
        o.Background = clWhite;
        o.Shadow = c.shadow != TShadow::None;
        o.ShadowWidth = c.width;
        // clNone as the colour is what asks for the soft shadow.
        o.ShadowColour = c.shadow == TShadow::Soft ? clNone : clBlack;
        QImage bitmap;
        ASSERT_TRUE(
            ie.LoadThumbnail(bitmap, Png("picture.png", Picture(c.picture.width(), c.picture.height())), o));
        EXPECT_EQ(bitmap.size(), c.expected);
        // Comparing two booleans checks both ways: a missing frame fails, and so does an unwanted
        // one.
        EXPECT_EQ(bitmap.pixel(0, 0) == qRgb(0, 0, 255), c.framed);
        // Leaves out the rows where no hard shadow was drawn: the small picture kept as it is has
        // no frame, and in the tiny boxes 10 is not more than 24.
        if (c.shadow == TShadow::Hard && c.expected.width() > c.width * 2 && c.framed) {
            const int w = bitmap.width(), h = bitmap.height();
            EXPECT_EQ(bitmap.pixel(w - 2, h - 2), qRgb(0, 0, 0)) << "the shadow";
            EXPECT_EQ(bitmap.pixel(w - 2, 1), qRgb(255, 255, 255)) << "the background beside it";
        }
    }
}

TEST_F(BitmapOperationsTest, StampsAndText)
{
    QImage narrow(10, 20, QImage::Format_RGB32);
    const QFont font(QStringLiteral("Arial"), 12);
    // Even when nothing of the text fits, the dots are returned and not an empty string.
    EXPECT_EQ(ie.FitTextToBitmapWidth(narrow, QStringLiteral("A text much wider than ten pixels"), font),
              QStringLiteral("..."));
    QImage wide(400, 20, QImage::Format_RGB32);
    EXPECT_EQ(ie.FitTextToBitmapWidth(wide, QStringLiteral("Fits"), font), QStringLiteral("Fits"));

    QImage bitmap(200, 100, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    TStampOptions stamp;
    stamp.PositionType = TStampPosition::BottomRight;
    stamp.BackColour = clBlue;
    stamp.Text = QStringLiteral("Hi");
    stamp.Margin = 3;
    ie.DrawTextStamp(bitmap, stamp);
    EXPECT_EQ(bitmap.pixel(199, 99), qRgb(0, 0, 255));
    EXPECT_EQ(bitmap.pixel(0, 0), qRgb(255, 255, 255));
    QFont stampFont(QStringLiteral("Arial"));
    stampFont.setPointSize(10);
    // The box is as high as the font plus the margin of 3 above and below. No font is set in the
    // stamp, so this also pins its default to 10-point Arial.
    const int boxH = QFontMetrics(stampFont).height() + 6;
    EXPECT_EQ(bitmap.pixel(199, 100 - boxH), qRgb(0, 0, 255));
    // The row just above the box stays white, which fixes its height to the pixel.
    EXPECT_EQ(bitmap.pixel(199, 99 - boxH), qRgb(255, 255, 255));

    // A picture stamp that cannot be loaded says so and draws nothing.
    int shown = 0;
    // Answers the message in place of a window and counts it, so the test can run unattended.
    TScopedMessageHandler answer([&shown](const TMessageRequest &) {
        ++shown;
        return mrOk;
    });
    stamp.ImageFile = path("gone.png");
    ie.Questions = &MessageBoxHost();
    // The copy shares its data with the bitmap until one of them is changed, so it keeps the state
    // before the call.
    QImage untouched = bitmap;
    ie.DrawStamp(bitmap, stamp);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(bitmap, untouched);

    QImage canvas(50, 50, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QImage piece = Picture(40, 40);
    QPainter p(&canvas);
    // From (20, 20) only 30 x 30 pixels are left up to the limit of 50, and the piece itself is
    // cut to that size, so a caller that still needs the whole picture must keep a copy.
    ie.DrawBitmapOnCanvas(piece, p, false, 20, 20, 50, 50);
    p.end();
    EXPECT_EQ(piece.size(), QSize(30, 30));
    // This is pixel (5, 5) of the piece, inside its red quarter.
    EXPECT_EQ(canvas.pixel(25, 25), Red);
}

TEST_F(BitmapOperationsTest, StampPositionsPlaceTheBox)
{
    QFont stampFont(QStringLiteral("Arial"));
    stampFont.setPointSize(10);
    const QFontMetrics fm(stampFont);
    // The expected box is measured with the same font as the stamp, so the test holds whatever
    // font the machine uses for Arial.
    const int boxW = fm.horizontalAdvance(QStringLiteral("Hi")) + 6;
    const int boxH = fm.height() + 6;
    const int W = 200, H = 100;
    using enum TStampPosition;
    const struct
    {
        TStampPosition Position;
        QRect Box;
    } cases[] = {
        {TopLeft, {0, 0, boxW, boxH}},
        {TopCentre, {(W - boxW) / 2, 0, boxW, boxH}},
        {TopRight, {W - boxW, 0, boxW, boxH}},
        {BottomLeft, {0, H - boxH, boxW, boxH}},
        {BottomCentre, {(W - boxW) / 2, H - boxH, boxW, boxH}},
        {BottomRight, {W - boxW, H - boxH, boxW, boxH}},
        {At, {30, 20, boxW, boxH}},
        {AtFullWidth, {30, 20, W - 30, boxH}}, // as wide as the bitmap from StampLeft, cut at its edge
    };
    for (const auto &c : cases) {
        QImage bitmap(W, H, QImage::Format_RGB32);
        bitmap.fill(Qt::white);
        TStampOptions stamp;
        stamp.PositionType = c.Position;
        stamp.BackColour = clBlue;
        stamp.Text = QStringLiteral("Hi");
        stamp.Margin = 3;
        // Set for all positions, though only At and AtFullWidth use it: the other boxes are
        // expected at the edges or the centre all the same.
        stamp.StampLeft = 30;
        stamp.StampTop = 20;
        ie.DrawTextStamp(bitmap, stamp);
        const int code = static_cast<int>(c.Position);
        // The box's corners are the back colour; the pixels just outside them stay white.
        for (const QPoint corner :
             {c.Box.topLeft(), c.Box.topRight(), c.Box.bottomLeft(), c.Box.bottomRight()})
            EXPECT_EQ(bitmap.pixel(corner), qRgb(0, 0, 255)) << code;
        // QRect counts its bottom right corner as the last pixel inside, so one step further out
        // is the first pixel that must stay white.
        for (const QPoint outside : {c.Box.topLeft() - QPoint(1, 1), c.Box.bottomRight() + QPoint(1, 1)}) {
            // A box at the edge of the bitmap has a neighbour outside it, which cannot be read and
            // is left out.
            if (bitmap.rect().contains(outside)) {
                EXPECT_EQ(bitmap.pixel(outside), qRgb(255, 255, 255)) << code;
            }
        }
    }
}

TEST(ImageViewHelpers, HeadlessViewAndDialogHelpers)
{
    TImageViewState view;
    // A view without a picture reports an empty size.
    EXPECT_EQ(GetViewImageSize(view), QSize(0, 0));
    SelectViewRect(view, Rect(1, 2, 3, 4));
    EXPECT_EQ(GetViewSelectionRect(view), Rect(1, 2, 3, 4));
    // An empty rectangle clears the selection.
    SelectViewRect(view, {});
    EXPECT_EQ(GetViewSelectionRect(view), TRect{});
    view.UpdateLocks = 3;
    // One call releases all three locks, so it is not the counterpart of a single lock.
    UnlockViewUpdates(view);
    EXPECT_EQ(view.UpdateLocks, 0);

    // The filter alternates names and patterns, and the index counts pairs from 1. A pair yields
    // the extension of its first pattern: "*.jpg;*.jpeg" gives .jpg. "*.*" and a pattern without a
    // star give nothing, and so do the indexes 0 and 5, which are out of range.
    const QString filter = QStringLiteral("JPEG|*.jpg;*.jpeg|PNG|*.png|All|*.*|Odd|name.txt");
    const struct
    {
        int Index;
        const char *Ext;
    } exts[] = {{1, ".jpg"}, {2, ".png"}, {3, ""}, {4, ""}, {5, ""}, {0, ""}};
    for (const auto &e : exts)
        EXPECT_EQ(GetSaveDialogFilterExt(filter, e.Index), QString::fromLatin1(e.Ext)) << e.Index;
    // Only the last extension is replaced, so the dot inside "a.b" survives.
    EXPECT_EQ(ApplySaveDialogFilterExt(QStringLiteral("/p/a.b.bmp"), filter, 2),
              QStringLiteral("/p/a.b.png"));
    EXPECT_EQ(ApplySaveDialogFilterExt(QStringLiteral("/p/name"), filter, 1), QStringLiteral("/p/name.jpg"));

    // Red sits in the lowest byte, the reverse of the order used by qRgb.
    EXPECT_EQ(RGBToColor(1, 2, 3), 0x030201);
    EXPECT_EQ(GetResizeQuality(true), 2);
    EXPECT_EQ(GetResizeQuality(false), 1);
    QImage bitmap;
    // The bitmap starts out null; the call creates it at the given size.
    FillBitmap(bitmap, 5, 4, clRed);
    EXPECT_EQ(bitmap.size(), QSize(5, 4));
    EXPECT_EQ(bitmap.pixel(4, 3), qRgb(255, 0, 0));
    // The values 2 and 0 put the old 5 x 4 picture at the top right of the 9 x 6 canvas, in
    // columns 4 to 8 and rows 0 to 3. The new area is black.
    EnlargeBitmapCanvas(bitmap, 9, 6, 2, 0);
    EXPECT_EQ(bitmap.pixel(8, 0), qRgb(255, 0, 0));
    EXPECT_EQ(bitmap.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(bitmap.pixel(8, 5), qRgb(0, 0, 0));
}
