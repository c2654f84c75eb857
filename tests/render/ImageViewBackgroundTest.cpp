/*
 * Checks how an image view's background is built from the colour, texture and blur settings, then
 * how it is painted and blurred. The settings first become a value holding a style, colours and a
 * texture, and painting later fills a target image from that value. The blur works in place on the
 * image it is given, so the tests copy an image first when they need the unblurred one for
 * comparison.
 */
#include "render/ImageViewBackground.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace vtl;

TEST(ImageViewBackground, StyleChosenFromTheSetting)
{
    QImage texture(4, 4, QImage::Format_RGB32);
    texture.fill(Qt::red);
    struct Case
    {
        const char *what;
        // A TColor keeps red in its low byte: 0x0000FF comes out as Qt::red below.
        TColor colour, colour2;
        bool wallpaper, blurred;
        TImageViewBackgroundStyle style;
    } cases[] = {
        {"one colour", 0x0000FF, 0x0000FF, false, false, TImageViewBackgroundStyle::Solid},
        {"two colours", 0x0000FF, 0xFF0000, false, false, TImageViewBackgroundStyle::Gradient},
        {"texture over colours", 0x0000FF, 0xFF0000, true, false, TImageViewBackgroundStyle::Wallpaper},
        {"blurred before everything", 0x0000FF, 0xFF0000, true, true,
         TImageViewBackgroundStyle::BlurredImage},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TImageViewBackground b =
            MakeImageViewBackground(c.colour, c.colour2, c.wallpaper ? texture : QImage(), c.blurred);
        EXPECT_EQ(b.Style, c.style);
        EXPECT_EQ(b.Colour, QColor(Qt::red));
        // The blurred case passes a texture too, yet the result must not carry it.
        EXPECT_EQ(b.Wallpaper.isNull(), c.style != TImageViewBackgroundStyle::Wallpaper);
    }
}

TEST(ImageViewBackground, BlurredWithoutAPictureIsTheColour)
{
    TImageViewBackground b;
    b.Style = TImageViewBackgroundStyle::BlurredImage;
    b.Colour = QColor(10, 20, 30);
    QImage target(40, 30, QImage::Format_RGB32);
    // The null picture leaves nothing to blur, so the fill falls back to the plain colour.
    PaintImageViewBackground(target, b, QImage());
    EXPECT_EQ(target.pixel(0, 0), b.Colour.rgb());
    EXPECT_EQ(target.pixel(39, 29), b.Colour.rgb());
}

TEST(GaussianBlur, KeepsFlatAreasAndSpreadsEdgesSymmetrically)
{
    QImage flat(30, 20, QImage::Format_RGB32);
    flat.fill(QColor(90, 140, 200));
    QImage blurred = flat;
    GaussianBlur(blurred, 8);
    EXPECT_EQ(blurred, flat);

    // One bright pixel: its light spreads evenly around it and is kept, not lost at the sums.
    QImage dot(41, 41, QImage::Format_RGB32);
    dot.fill(Qt::black);
    dot.setPixel(20, 20, qRgb(255, 255, 255));
    GaussianBlur(dot, 4);
    EXPECT_LT(qRed(dot.pixel(20, 20)), 255);
    EXPECT_GT(qRed(dot.pixel(22, 20)), 0);
    EXPECT_EQ(dot.pixel(18, 20), dot.pixel(22, 20));
    EXPECT_EQ(dot.pixel(20, 17), dot.pixel(20, 23));
    EXPECT_EQ(dot.pixel(20, 0), qRgb(0, 0, 0));
    int sum = 0;
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x)
            sum += qRed(dot.pixel(x, y));
    // Pixels hold whole numbers, so rounding may shift the total a little.
    EXPECT_NEAR(sum, 255, 40);

    QImage same = dot;
    GaussianBlur(same, 0);
    EXPECT_EQ(same, dot);
}
