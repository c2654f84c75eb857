// The frequency filter and its spectrum picture, and the soft shadow, on small pictures made here.
#include "render/FourierFilter.h"
#include "render/PictureEffects.h"
#include "render/PictureFilters.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace vtl::test {
namespace {

// Red a one-pixel checkerboard of black and white; green and blue flat.
QImage RedCheckerboard(int w, int h)
{
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.setPixel(x, y, qRgb((x + y) % 2 != 0 ? 255 : 0, 200, 50));
    return picture;
}

// A dark left half and a light right half, with grey stripes of period 8 across both.
QImage StripesOverTwoHalves(int w, int h)
{
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double base = x < w / 2 ? 70 : 170;
            const int v = static_cast<int>(std::lround(base + 40 * std::sin(2 * M_PI * x / 8.0)));
            picture.setPixel(x, y, qRgb(v, v, v));
        }
    return picture;
}

// The largest and smallest red value in the rectangle.
std::pair<int, int> RedRange(const QImage &picture, const QRect &rect)
{
    int low = 255, high = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            low = std::min(low, qRed(picture.pixel(x, y)));
            high = std::max(high, qRed(picture.pixel(x, y)));
        }
    return {low, high};
}

TEST(FourierFilterTest, FlatPicturesStayFlatAtAnySize)
{
    const std::vector<TFFTFilter> filters{
        {TFFTFilterKind::LowPass, 4, 16},
        {TFFTFilterKind::HighPass, 4, 16},
        {TFFTFilterKind::BandStop, 3, 30},
        {TFFTFilterKind::BandPass, 3, 30},
    };
    // Odd sizes, a single pixel, and one large enough to be shared out among threads.
    for (const QSize size : {QSize(37, 23), QSize(1, 1), QSize(64, 64), QSize(600, 500)})
        for (const TFFTFilter &filter : filters) {
            if (size.width() > 100 && filter.Kind != TFFTFilterKind::LowPass)
                continue; // the threads' share-out is the same for every kind
            SCOPED_TRACE(testing::Message()
                         << size.width() << "x" << size.height() << " kind " << int(filter.Kind));
            QImage picture(size, QImage::Format_RGB32);
            picture.fill(qRgb(30, 140, 220));
            ApplyFFTFilter(picture, filter);
            ASSERT_EQ(picture.size(), size);
            for (const QPoint p : {QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1),
                                   QPoint(size.width() / 2, size.height() / 3)}) {
                const QRgb c = picture.pixel(p);
                EXPECT_NEAR(qRed(c), 30, 1);
                EXPECT_NEAR(qGreen(c), 140, 1);
                EXPECT_NEAR(qBlue(c), 220, 1);
            }
        }
    QImage picture = RedCheckerboard(20, 10);
    const QImage before = picture;
    ApplyFFTFilter(picture, {});
    EXPECT_EQ(picture, before) << "no filter changes nothing";
}

TEST(FourierFilterTest, LowPassSmoothsACheckerboardAndKeepsTheOtherChannels)
{
    QImage picture = RedCheckerboard(64, 48);
    ApplyFFTFilter(picture, {TFFTFilterKind::LowPass, 4, 16});
    // The picture's edges meet their mirror images, which repeat the edge pixel: a few pixels in, the
    // squares are smoothed to an even grey.
    const auto [low, high] = RedRange(picture, picture.rect().adjusted(4, 4, -4, -4));
    EXPECT_GT(low, 118);
    EXPECT_LT(high, 138);
    // Green and blue travel through the same transforms as red but must not take any of it.
    for (const QPoint p : {QPoint(0, 0), QPoint(31, 20), QPoint(63, 47)}) {
        EXPECT_NEAR(qGreen(picture.pixel(p)), 200, 1);
        EXPECT_NEAR(qBlue(picture.pixel(p)), 50, 1);
    }
    // Details larger than the cut stay: a filter of 2-pixel details keeps the squares.
    QImage kept = RedCheckerboard(64, 48);
    ApplyFFTFilter(kept, {TFFTFilterKind::LowPass, 1, 16});
    EXPECT_EQ(RedRange(kept, kept.rect()), std::make_pair(0, 255));
}

TEST(FourierFilterTest, BandStopRemovesAPatternAndKeepsTheHalves)
{
    QImage picture = StripesOverTwoHalves(128, 96);
    ApplyFFTFilter(picture, {TFFTFilterKind::BandStop, 6, 11});
    // Away from the step in the middle and the picture's edges, the stripes are gone.
    for (const QRect rect : {QRect(8, 8, 40, 80), QRect(80, 8, 40, 80)}) {
        const auto [low, high] = RedRange(picture, rect);
        EXPECT_LE(high - low, 8) << rect.x();
    }
    EXPECT_NEAR(qRed(picture.pixel(28, 48)), 70, 6);
    EXPECT_NEAR(qRed(picture.pixel(100, 48)), 170, 6);

    // The band pass keeps the stripes only, around the picture's mean.
    QImage band = StripesOverTwoHalves(128, 96);
    ApplyFFTFilter(band, {TFFTFilterKind::BandPass, 6, 11});
    const auto [low, high] = RedRange(band, QRect(8, 8, 40, 80));
    EXPECT_GT(high - low, 60) << "the stripes stay";
    EXPECT_NEAR((low + high) / 2, 120, 10) << "the halves are gone, the mean stays";
}

TEST(FourierFilterTest, HighPassDropsASlowGradientAndKeepsTheMean)
{
    QImage picture(96, 64, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const int v = 60 + x * 140 / 95;
            picture.setPixel(x, y, qRgb(v, v, v));
        }
    ApplyFFTFilter(picture, {TFFTFilterKind::HighPass, 2, 8});
    const auto [low, high] = RedRange(picture, QRect(16, 8, 64, 48));
    EXPECT_LE(high - low, 12);
    EXPECT_NEAR((low + high) / 2, 130, 8);
}

TEST(FourierFilterTest, GainFollowsTheDetailSizesAndTheirScale)
{
    const TFFTFilter low{TFFTFilterKind::LowPass, 4, 16};
    EXPECT_EQ(low.Gain(0), 1.0);
    EXPECT_EQ(low.Gain(0.1), 1.0);  // details of 10 pixels
    EXPECT_EQ(low.Gain(0.45), 0.0); // about 2 pixels
    const double edge = low.Gain(0.25);
    EXPECT_GT(edge, 0.0);
    EXPECT_LT(edge, 1.0);
    // On a copy at half the size a detail is half as many pixels: twice the frequency.
    EXPECT_DOUBLE_EQ(low.Scaled(0.5).Gain(0.5), edge);

    const TFFTFilter stop{TFFTFilterKind::BandStop, 16, 4}; // either order
    EXPECT_EQ(stop.Gain(0.125), 0.0);
    EXPECT_EQ(stop.Gain(0.02), 1.0);
    EXPECT_EQ(stop.Gain(0.45), 1.0);
    const TFFTFilter high{TFFTFilterKind::HighPass, 4, 16};
    EXPECT_EQ(high.Gain(0), 1.0) << "the mean brightness stays";
    EXPECT_EQ(high.Gain(0.02), 0.0);
    EXPECT_EQ(high.Gain(0.3), 1.0);
}

TEST(FourierFilterTest, SpectrumShowsAPatternsFrequencyAndShadesWhatIsRemoved)
{
    // Vertical stripes of period 8: bright points at 1/8 cycle per pixel left and right of the middle.
    const QImage stripes = StripesOverTwoHalves(128, 96);
    constexpr int size = 200;
    const QImage spectrum = FFTSpectrumPicture(stripes, {}, size);
    ASSERT_EQ(spectrum.size(), QSize(size, size));
    const int c = size / 2, d = size / 8;
    EXPECT_GT(qGray(spectrum.pixel(c + d, c)), qGray(spectrum.pixel(c, c + d)) + 60);
    EXPECT_GT(qGray(spectrum.pixel(c - d, c)), qGray(spectrum.pixel(c, c - d)) + 60);
    EXPECT_EQ(qRed(spectrum.pixel(2, 2)), qBlue(spectrum.pixel(2, 2))) << "no filter: grey";

    const QImage filtered = FFTSpectrumPicture(stripes, {TFFTFilterKind::LowPass, 4, 16}, size);
    const QRgb corner = filtered.pixel(2, 2), middle = filtered.pixel(c + 2, c + 2);
    EXPECT_GT(qBlue(corner), qRed(corner) + 60) << "the finest details are removed: tinted";
    EXPECT_EQ(qRed(middle), qBlue(middle)) << "coarse details are kept";
}

TEST(SoftShadowTest, PictureSitsOnTheBackgroundWithItsShadowOffset)
{
    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(qRgb(200, 30, 30));
    struct TCase
    {
        int Direction;
        QPoint PictureAt;   // where the picture lies in the result
        QPoint ShadowProbe; // beside the picture, where only the shadow falls
        QPoint FarProbe;    // the corner away from the shadow
    };
    // Radius 10 % and offset 4 % of 50 pixels: 5 and 2 pixels; the result grows by 2 x 5 + 2.
    for (const TCase &c : {TCase{0, {5, 5}, {106, 56}, {0, 0}}, TCase{3, {7, 7}, {5, 5}, {111, 61}}}) {
        SCOPED_TRACE(c.Direction);
        QImage out = picture;
        TSoftShadowFilter shadow;
        shadow.Radius = 10;
        shadow.Offset = 4;
        shadow.Direction = c.Direction;
        shadow.Background = qRgb(250, 250, 250);
        ApplySoftShadow(out, shadow);
        ASSERT_EQ(out.size(), QSize(112, 62));
        EXPECT_EQ(out.pixel(c.PictureAt), qRgb(200, 30, 30));
        EXPECT_EQ(out.pixel(c.PictureAt + QPoint(99, 49)), qRgb(200, 30, 30));
        const QRgb shade = out.pixel(c.ShadowProbe);
        EXPECT_LT(qGray(shade), 200) << "dark";
        EXPECT_GT(qGray(shade), 20) << "soft";
        EXPECT_GT(qGray(out.pixel(c.FarProbe)), 240) << "the background colour";
        EXPECT_EQ(qRed(shade), qBlue(shade)) << "a grey shadow on a grey background";
    }
    QImage same = picture;
    ApplySoftShadow(same, {});
    EXPECT_EQ(same, picture) << "no softness: no shadow";
    // Through the editor's adjustment the shadow comes last and covers the whole picture.
    TColorAdjustment adjustment;
    adjustment.SoftShadow.Radius = 10;
    QImage adjusted = picture;
    AdjustPicture(adjusted, adjustment, TPictureArea::Rectangle(QRect(10, 10, 20, 20)));
    EXPECT_EQ(adjusted.size(), QSize(111, 61));
}

} // namespace
} // namespace vtl::test
