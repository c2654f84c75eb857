/*
 * Checks the placement rules for page objects and the gradient painter behind them. The placement
 * tests hand rectangles to the rules and compare the resulting corners, so each expected number
 * can be worked out from the page and box sizes. The gradient tests paint into an image first
 * filled with magenta, a colour that neither end of the gradients has, so a pixel the painter
 * skipped can be recognised. A probe table then says for each style where the start and the end
 * colour must show.
 */
#include "pages/PageObjectRules.h"
#include "pages/PageGradient.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace vtl;

namespace {

struct CentreCase
{
    // Pixels the 100 wide box is moved from its centred left edge, which is 310 on a 720 wide
    // surface; negative moves it left.
    int OffCentre;
    bool Released;
    bool Tip;
};

class CentreLockTest : public testing::TestWithParam<CentreCase>
{};

TEST_P(CentreLockTest, SnapsBackTipsOrReleases)
{
    const CentreCase c = GetParam();
    const int centre = (720 - 100) / 2;
    const TRect bounds{centre + c.OffCentre, 50, centre + c.OffCentre + 100, 80};
    const TCentreLockResult r = ApplyCentreLock(bounds, 720);
    EXPECT_EQ(r.Released, c.Released);
    EXPECT_EQ(r.ShowTip, c.Tip);
    // A released box stays where it was put; a locked one goes back to the centre. With an offset
    // of 8 the left edge goes in as 318 and comes out as 310, with 101 it stays at 411.
    EXPECT_EQ(r.Bounds.Left, c.Released ? bounds.Left : centre);
    EXPECT_EQ(r.Bounds.Width(), 100);
}

// Offsets 10 and 11 lie on both sides of the limit for the tip, and -30 shows that a move to the
// left counts as well. From 101 on the listed cases release.
INSTANTIATE_TEST_SUITE_P(Cases, CentreLockTest,
                         testing::Values(CentreCase{8, false, false}, CentreCase{-30, false, true},
                                         CentreCase{130, true, false}, CentreCase{10, false, false},
                                         CentreCase{11, false, true}, CentreCase{101, true, false}));

TEST(KeepInsidePageTest, PushedInsideAndCutToThePage)
{
    const TRect page{20, 10, 420, 310};
    // The box is 50 by 50. Its right edge is 30 past the page and its top 15 above it, so it moves
    // by those amounts and keeps its size.
    EXPECT_EQ(KeepInsidePage({400, -5, 450, 45}, page), (TRect{370, 10, 420, 60}));
    // A box wider than the page cannot be moved inside, so its width is cut from 1000 to the
    // page's 400.
    EXPECT_EQ(KeepInsidePage({0, 0, 1000, 50}, page), (TRect{20, 10, 420, 60}));
    EXPECT_EQ(KeepInsidePage({30, 290, 80, 340}, page), (TRect{30, 260, 80, 310}));
}

TEST(CascadePlacementTest, StepsAndStartsAgainPastHalfTheSurface)
{
    TCascadePlacement cascade;
    const TRect page{0, 0, 720, 576};
    std::vector<TPoint> positions;
    // With no grid the step is 16, so position i is 32 + 16 * i up to index 16. Twenty calls are
    // enough to go past the restart.
    for (int i = 0; i < 20; ++i)
        positions.push_back(cascade.Next(page, QSize(720, 576), 0));
    EXPECT_EQ(positions[0], (TPoint{32, 32}));
    EXPECT_EQ(positions[4].X - positions[3].X, 16);
    EXPECT_EQ(positions[4].Y - positions[3].Y, 16);
    // Past half the height (288) it starts again near the corner.
    EXPECT_EQ(positions[16], (TPoint{288, 288}));
    EXPECT_EQ(positions[17], (TPoint{32, 32}));
}

TEST(CascadePlacementTest, StepFollowsTheGrid)
{
    const TRect page{10, 20, 730, 596};
    // A fine grid of 4 gives a step of 8 and a coarse one of 40 gives 16, while 12 is used as it
    // is. The page starts at 10, 20 to show that positions count from its corner.
    for (auto [grid, step] : {std::pair{4, 8}, std::pair{12, 12}, std::pair{40, 16}}) {
        TCascadePlacement cascade;
        const TPoint first = cascade.Next(page, QSize(720, 576), grid);
        EXPECT_EQ(first, (TPoint{10 + 2 * step, 20 + 2 * step})) << grid;
        EXPECT_EQ(cascade.Next(page, QSize(720, 576), grid).X - first.X, step) << grid;
    }
}

TEST(PositionOrderTest, RowsWithinFourPixelsGoByLeft)
{
    // The tops are 10 apart, so the higher box comes first although it lies further right.
    EXPECT_TRUE(ComesBeforeInPositionOrder({100, 0, 120, 20}, {0, 10, 20, 30}));
    EXPECT_TRUE(ComesBeforeInPositionOrder({0, 4, 20, 24}, {100, 0, 120, 20}));
    EXPECT_FALSE(ComesBeforeInPositionOrder({100, 0, 120, 20}, {0, 4, 20, 24}));
}

QImage Gradient(int Style, TColor A, TColor B)
{
    // The odd sides give the image an exact middle pixel at 50, 40, which the probes of the styles
    // that end in the middle use.
    QImage image(101, 81, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter p(&image);
    DrawGradient(p, Style, image.width(), image.height(), A, B);
    return image;
}

struct GradientProbe
{
    int Style;
    QPoint StartAt; // where the start colour shows
    QPoint EndAt;   // where the end colour (or nearly) shows
    // True where the style shows B at StartAt and A at EndAt.
    bool StartsWithB;
};

class GradientTest : public testing::TestWithParam<GradientProbe>
{};

int Distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

TEST_P(GradientTest, StartAndEndColoursWhereTheStyleSaysAndNothingLeftUnpainted)
{
    const GradientProbe c = GetParam();
    // A TColor has red in its lowest byte, unlike a QRgb, so the expected colours are built with
    // qRgb.
    const TColor A = 0x000000FF; // red
    const TColor B = 0x00FF0000; // blue
    const QImage image = Gradient(c.Style, A, B);
    const QRgb start = c.StartsWithB ? qRgb(0, 0, 255) : qRgb(255, 0, 0);
    const QRgb end = c.StartsWithB ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
    EXPECT_LT(Distance(image.pixel(c.StartAt), start), 40) << c.Style;
    EXPECT_LT(Distance(image.pixel(c.EndAt), end), 40) << c.Style;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_NE(image.pixel(x, y), qRgb(255, 0, 255)) << c.Style << " " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Styles, GradientTest,
    testing::Values(GradientProbe{0, {50, 0}, {50, 80}, false}, GradientProbe{1, {0, 40}, {100, 40}, false},
                    GradientProbe{2, {0, 40}, {50, 40}, false}, GradientProbe{3, {50, 0}, {50, 40}, false},
                    GradientProbe{4, {0, 40}, {50, 40}, false}, GradientProbe{5, {100, 80}, {0, 0}, true},
                    GradientProbe{6, {0, 80}, {100, 0}, true}, GradientProbe{7, {100, 0}, {0, 80}, true},
                    GradientProbe{8, {0, 0}, {100, 80}, true}, GradientProbe{9, {0, 0}, {50, 40}, false},
                    GradientProbe{10, {50, 0}, {50, 80}, true}, GradientProbe{11, {0, 40}, {100, 40}, true},
                    GradientProbe{12, {0, 40}, {50, 40}, true}, GradientProbe{13, {50, 0}, {50, 40}, false},
                    GradientProbe{14, {0, 40}, {50, 40}, false}, GradientProbe{15, {0, 0}, {50, 40}, true}));

// At the sizes of pages and screens too, every style paints every pixel up to the far edges.
TEST(GradientTest, NothingLeftUnpaintedAtPageSizes)
{
    for (const QSize size : {QSize(720, 576), QSize(720, 480), QSize(1024, 768), QSize(1920, 1080)})
        for (int style = 0; style < 16; ++style) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::magenta);
            QPainter p(&image);
            DrawGradient(p, style, size.width(), size.height(), 0x00403020, 0x00E0D0C0);
            p.end();
            int unpainted = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    unpainted += image.pixel(x, y) == qRgb(255, 0, 255);
            EXPECT_EQ(unpainted, 0) << "style " << style << " at " << size.width() << "x" << size.height();
        }
}

TEST(GradientTest, HiddenStylesDrawAsTheirBase)
{
    // The images are compared pixel by pixel: style 13 matches 3, and style 10 matches 0 with the
    // two colours exchanged.
    EXPECT_EQ(Gradient(13, 0x000000FF, 0x00FF0000), Gradient(3, 0x000000FF, 0x00FF0000));
    EXPECT_EQ(Gradient(10, 0x000000FF, 0x00FF0000), Gradient(0, 0x00FF0000, 0x000000FF));
}

TEST(GradientTest, EqualColoursFillWhateverTheStyle)
{
    for (int style = 0; style < 16; ++style) {
        const QImage image = Gradient(style, 0x0000FF00, 0x0000FF00);
        EXPECT_EQ(image.pixel(0, 0), qRgb(0, 255, 0));
        EXPECT_EQ(image.pixel(50, 40), qRgb(0, 255, 0));
        EXPECT_EQ(image.pixel(100, 80), qRgb(0, 255, 0));
    }
}

} // namespace
