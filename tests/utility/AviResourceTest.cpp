/*
 * Checks the built-in animations, the fallback for missing bitmaps, the greying of images and the
 * gradient fill. The drawing tests use tiny images and compare exact pixel values; each painter
 * lives in an inner scope, so that it has finished before the pixels are read.
 */
#include "utility/AviResource.h"
#include "utility/Gradient.h"

#include <QMovie>
#include <QPainter>
#include <gtest/gtest.h>

using namespace vtl;

TEST(AviResource, AnimationsAreCompiledIn)
{
    QMovie movie;
    ASSERT_TRUE(SetAnimateFromResDLL(&movie, 1000));
    EXPECT_TRUE(movie.isValid());
    EXPECT_GT(movie.frameCount(), 1);
    // Loads into the movie that already holds the first animation, so replacing one is covered
    // too.
    ASSERT_TRUE(SetAnimateFromResDLL(&movie, 1010));
    EXPECT_TRUE(movie.jumpToFrame(0));
    EXPECT_FALSE(movie.currentImage().isNull());
    // 0 clears the animation; an unknown number is no animation.
    EXPECT_TRUE(SetAnimateFromResDLL(&movie, 0));
    EXPECT_TRUE(movie.fileName().isEmpty());
    EXPECT_FALSE(SetAnimateFromResDLL(&movie, 4242));
    EXPECT_FALSE(SetAnimateFromResDLL(nullptr, 1000));
}

TEST(AviResource, MissingBitmapsAreOnePixelAndDisabledOnesGrey)
{
    // Starts at 20 x 20, so the 1 x 1 size below can only come from the failed load.
    QImage bitmap(20, 20, QImage::Format_RGB32);
    EXPECT_FALSE(LoadResDLLBitmap(bitmap, 1901, true));
    EXPECT_EQ(bitmap.size(), QSize(1, 1));

    QImage colours(2, 1, QImage::Format_RGB32);
    colours.setPixel(0, 0, qRgb(100, 150, 200));
    colours.setPixel(1, 0, qRgb(200, 200, 200));
    const QImage grey = GreyedBitmap(colours);
    EXPECT_EQ(grey.pixel(0, 0), qRgb(210, 210, 210));
    EXPECT_EQ(grey.pixel(1, 0), qRgb(255, 255, 255));
}

TEST(Gradient, FillsFromTheFirstColourTowardTheSecond)
{
    QImage image(10, 8, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter p(&image);
        ASSERT_TRUE(LoadGradientFill());
        ASSERT_TRUE(GradientFillRect(TRect{0, 0, 10, 8}, &p, RGB(0, 0, 0), true, RGB(80, 160, 240)));
    }
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(9, 0), qRgb(0, 0, 0));
    // The colour changes by row: row 4 of 8 has 4/8 of (80, 160, 240), which is (40, 80, 120). The
    // last row has 7/8, so the second colour itself is not reached.
    EXPECT_EQ(image.pixel(3, 4), qRgb(40, 80, 120));
    EXPECT_EQ(image.pixel(3, 7), qRgb(70, 140, 210));
    {
        QPainter p(&image);
        // The other direction, with equal colours at both ends, must give one flat colour.
        ASSERT_TRUE(GradientFillRect(TRect{0, 0, 10, 8}, &p, clRed, false, clRed));
    }
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(image.pixel(x, 5), qRgb(255, 0, 0));
    EXPECT_FALSE(GradientFillRect(TRect{0, 0, 10, 8}, nullptr, clRed, false, clBlue));
}
