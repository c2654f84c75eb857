/*
 * Checks how TVtlImage loads a picture from disk and paints it into a rectangle. Painting
 * stretches Picture or takes the bitmap a resample callback makes, then draws the border over it.
 * Picture is green, the callback's bitmap blue, the border red and the canvas white, so one pixel
 * tells which step drew it.
 */
#include "utility/VtlImage.h"

#include "platform/IEException.h"
#include "utility/FileRoutine.h"

#include "TestSupport.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vtl {
namespace {

QImage Sheet(int w, int h)
{
    return test::FilledImage(w, h);
}

QImage Green(int w, int h)
{
    return test::FilledImage(w, h, qRgb(0, 200, 0));
}

// One object loads both files, so the zero sizes after the metafile show that the earlier bitmap
// is dropped.
TEST(VtlImage, LoadKeepsABitmapCopyAndMetafilesStayEmpty)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath("photo.png");
    ASSERT_TRUE(Green(30, 20).save(png));
    TVtlImage image;
    image.LoadFromFile_(png);
    EXPECT_EQ(image.Filename, png);
    EXPECT_EQ(image.OriginalBitmap.size(), QSize(30, 20));
    EXPECT_EQ(image.OriginalBitmap.pixel(5, 5), qRgb(0, 200, 0));

    const QString emf = dir.filePath("clip.emf");
    {
        QFile file(emf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(64, '\1'));
    }
    image.LoadFromFile_(emf);
    EXPECT_EQ(image.OriginalBitmap.width(), 0);
    EXPECT_EQ(image.OriginalBitmap.height(), 0);
    EXPECT_EQ(image.Picture.width(), 0);

    EXPECT_THROW(image.LoadFromFile_(dir.filePath("missing.png")), EIEException);
    const QString broken = dir.filePath("broken.jpg");
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    EXPECT_THROW(image.LoadFromFile_(broken), EIEException);

    // The answer comes from the name alone, in either letter case; these files do not exist.
    EXPECT_FALSE(IsMetafile("a.JPG"));
    EXPECT_TRUE(IsMetafile("a.wmf"));
    EXPECT_TRUE(IsMetafile("b.EMF"));
}

TEST(VtlImage, Properties)
{
    TVtlImage image;
    EXPECT_EQ(image.BorderColor, clGray);
    EXPECT_EQ(image.BorderWidth, 0);
    EXPECT_FALSE(image.MaintainAspectRatio());
    image.SetMaintainAspectRatio(true);
    EXPECT_TRUE(image.MaintainAspectRatio());
    EXPECT_TRUE(image.Center());
}

TEST(VtlImage, PaintStretchesOrResamplesAndDrawsTheBorderInside)
{
    TVtlImage image;
    image.Picture = Green(10, 10);
    int calls = 0;
    // Returning true tells PaintTo to use the blue bitmap; the count shows whether it was asked at
    // all.
    const TVtlImageResample resample = [&](QImage &bitmap, int w, int h) {
        ++calls;
        bitmap = QImage(w, h, QImage::Format_RGB32);
        bitmap.fill(Qt::blue);
        return true;
    };

    // Narrow targets are always stretched directly.
    QImage canvas = Sheet(300, 300);
    {
        QPainter painter(&canvas);
        // One short side is enough to bypass the callback, even at a height of 200. Pixel 29 is
        // the last inside and 30 stays white.
        image.PaintTo(painter, QRect(0, 0, 30, 200), resample);
    }
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(canvas.pixel(29, 199), qRgb(0, 200, 0));
    EXPECT_EQ(canvas.pixel(30, 100), qRgb(255, 255, 255));

    // Large enough: the callback's bitmap is drawn unscaled at the corner.
    {
        QPainter painter(&canvas);
        image.PaintTo(painter, QRect(50, 50, 100, 50), resample);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(canvas.pixel(50, 50), qRgb(0, 0, 255));
    EXPECT_EQ(canvas.pixel(149, 99), qRgb(0, 0, 255));

    // A callback that does nothing falls back to stretching; so does a transparent object.
    const TVtlImageResample refuse = [&](QImage &, int, int) { return false; };
    {
        QPainter painter(&canvas);
        // This area is still blue from the last paint, so green proves the stretch. The
        // transparent paint gets the counting callback, whose count stays at 1.
        image.PaintTo(painter, QRect(50, 50, 100, 50), refuse);
        image.Transparent = true;
        image.PaintTo(painter, QRect(160, 160, 100, 50), resample);
        image.Transparent = false;
    }
    EXPECT_EQ(canvas.pixel(100, 75), qRgb(0, 200, 0));
    EXPECT_EQ(calls, 1);

    // Border 3 on 100 by 50: a 3 pixel band inside each edge, the picture not inset.
    image.BorderWidth = 3;
    image.BorderColor = clRed;
    canvas = Sheet(200, 100);
    {
        QPainter painter(&canvas);
        image.PaintTo(painter, QRect(10, 10, 100, 50));
    }
    // The target spans x 10 to 109 and y 10 to 59, so the band covers 10 to 12 and 107 to 109
    // across, 10 to 12 and 57 to 59 down.
    for (const QPoint p : {QPoint(10, 30), QPoint(12, 30), QPoint(60, 10), QPoint(60, 12), QPoint(109, 30),
                           QPoint(107, 30), QPoint(60, 59), QPoint(60, 57)})
        EXPECT_EQ(canvas.pixel(p), qRgb(255, 0, 0)) << p.x() << "," << p.y();
    EXPECT_EQ(canvas.pixel(13, 30), qRgb(0, 200, 0));
    EXPECT_EQ(canvas.pixel(106, 56), qRgb(0, 200, 0));
    EXPECT_EQ(canvas.pixel(110, 30), qRgb(255, 255, 255));

    // Border width 1 is a one-pixel frame.
    image.BorderWidth = 1;
    canvas = Sheet(200, 100);
    {
        QPainter painter(&canvas);
        image.PaintTo(painter, QRect(10, 10, 100, 50));
    }
    EXPECT_EQ(canvas.pixel(10, 30), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(11, 30), qRgb(0, 200, 0));
}

// A 20 by 10 picture in 200 by 200 grows tenfold to 200 by 100. The 100 spare rows are split
// evenly, so it covers y 50 to 149.
TEST(VtlImage, KeepingTheAspectRatioCentresThePicture)
{
    TVtlImage image;
    image.Picture = Green(20, 10);
    image.SetMaintainAspectRatio(true);
    QImage canvas = Sheet(200, 200);
    {
        QPainter painter(&canvas);
        image.PaintTo(painter, QRect(0, 0, 200, 200));
    }
    EXPECT_EQ(canvas.pixel(100, 50), qRgb(0, 200, 0));
    EXPECT_EQ(canvas.pixel(100, 149), qRgb(0, 200, 0));
    EXPECT_EQ(canvas.pixel(100, 49), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(100, 150), qRgb(255, 255, 255));
}

} // namespace
} // namespace vtl
