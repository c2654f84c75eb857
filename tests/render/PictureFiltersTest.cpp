// The lens, wave, bump map, user and morphological filters on small pictures made here.
#include "render/PictureFilters.h"
#include "render/PictureEffects.h"

#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace vtl::test {
namespace {

// RGB32 has no alpha channel, so comparing two such pictures with == depends on their colours
// alone.
QImage Flat(int w, int h, QRgb colour)
{
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// Grey with a lighter square in the middle.
QImage SquareOnGrey(int w, int h, QRect square, QRgb inside)
{
    QImage picture = Flat(w, h, qRgb(90, 90, 90));
    // The painter is a temporary that ends with this statement, so painting is finished before the
    // picture is returned.
    QPainter(&picture).fillRect(square, QColor(inside));
    return picture;
}

int Red(const QImage &picture, int x, int y)
{
    return qRed(picture.pixel(x, y));
}

// One filter call under a name. Apply changes its argument in place, so the loops hand it a fresh
// copy and keep the source as the reference.
struct TFilterCase
{
    const char *Name;
    std::function<void(QImage &)> Apply;
};

// Checks two kinds of "no change": default parameters on a picture with edges, where a stray shift
// or blend would show, and strong parameters on one flat colour.
TEST(PictureFiltersTest, DefaultsChangeNothingAndFlatPicturesStayFlat)
{
    const std::vector<TFilterCase> defaults{
        {"lens", [](QImage &p) { ApplyLens(p, {}); }},
        {"wave", [](QImage &p) { ApplyWave(p, {}); }},
        {"bump map", [](QImage &p) { ApplyBumpMap(p, {}); }},
        {"user filter", [](QImage &p) { ApplyUserFilter(p, {}); }},
        {"morph", [](QImage &p) { ApplyMorphFilter(p, {}); }},
    };
    // Three different channel values, so mixed-up channels would show in the comparison as well as
    // moved pixels.
    const QImage square = SquareOnGrey(40, 30, QRect(10, 10, 12, 8), qRgb(200, 150, 100));
    for (const TFilterCase &c : defaults) {
        QImage picture = square;
        c.Apply(picture);
        EXPECT_EQ(picture, square) << c.Name;
    }
    EXPECT_TRUE(TColorAdjustment{}.IsIdentity());

    // Moving or mixing equal pixels leaves them equal.
    const std::vector<TFilterCase> strong{
        {"lens", [](QImage &p) { ApplyLens(p, {.Refraction = 100, .Diameter = 100}); }},
        {"wave", [](QImage &p) { ApplyWave(p, {.Amplitude = 20, .Wavelength = 10, .Phase = 30}); }},
        {"reflective wave",
         [](QImage &p) { ApplyWave(p, {.Amplitude = 20, .Wavelength = 10, .Reflective = true}); }},
        {"bump map", [](QImage &p) { ApplyBumpMap(p, {.Depth = 100, .LightAngle = 45}); }},
        {"soften",
         [](QImage &p) {
             // Divisor 0 stands for the weights' sum, here 9, so 9 * 70 / 9 gives 70 again. The
             // comparison includes the border: if pixels outside the picture counted as black, a
             // corner would drop to 4 * 70 / 9, about 31.
             ApplyUserFilter(p, {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 0});
         }},
        {"closing",
         [](QImage &p) {
             ApplyMorphFilter(p, {TMorphKind::Closing, 3});
         }},
    };
    const QImage flat = Flat(33, 21, qRgb(70, 120, 170));
    for (const TFilterCase &c : strong) {
        QImage picture = flat;
        c.Apply(picture);
        EXPECT_EQ(picture, flat) << c.Name;
    }
}

// Red tells the dot (255) from the ground (90). The probe at (62, 50) lies 12 pixels from the
// centre and the dot ends at 4.5, so it turns red only if the lens enlarges the middle more than
// about 2.7 times.
TEST(PictureFiltersTest, LensEnlargesTheMiddleAndLeavesTheRest)
{
    // A red dot of radius 4 in the middle of 101 x 101; the lens has a radius of 40.
    QImage picture = Flat(101, 101, qRgb(90, 90, 90));
    {
        QPainter p(&picture);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 0, 0));
        // Without antialiasing the dot has a hard edge, so a pixel is either 255 or 90 in red and
        // can be compared exactly.
        p.drawEllipse(QPointF(50, 50), 4.5, 4.5);
    }
    const QImage before = picture;
    ApplyLens(picture, {.Refraction = 100, .Diameter = 80});
    EXPECT_EQ(Red(before, 62, 50), 90);
    EXPECT_EQ(Red(picture, 62, 50), 255) << "12 pixels out now shows the dot";
    EXPECT_EQ(Red(picture, 50, 62), 255);
    EXPECT_EQ(picture.pixel(5, 5), before.pixel(5, 5)) << "outside the lens";
    // This pixel is 43 below the centre, just past the lens radius of 40, so it guards the rim
    // more closely than the far corner does.
    EXPECT_EQ(picture.pixel(50, 93), before.pixel(50, 93));
    // A weak lens enlarges less.
    QImage weak = before;
    // At this strength the pixel 12 out still takes its colour from beyond the dot, so it stays
    // grey.
    ApplyLens(weak, {.Refraction = 10, .Diameter = 80});
    EXPECT_EQ(Red(weak, 62, 50), 90);
}

// Column 3 lies in the first black stripe, x 0 to 7, so it starts with red 0 in 64 rows. A row
// counts as changed once the wave brings white there, for instance from x 8, five pixels along.
TEST(PictureFiltersTest, WaveBendsStraightEdges)
{
    // Vertical stripes 8 pixels wide: after the wave a column no longer holds one colour.
    QImage stripes(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            stripes.setPixel(x, y, (x / 8) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    for (const bool reflective : {false, true}) {
        QImage waved = stripes;
        ApplyWave(waved, {.Amplitude = 8, .Wavelength = 50, .Reflective = reflective});
        int changed = 0;
        for (int y = 0; y < 64; ++y)
            changed += Red(waved, 3, y) != Red(stripes, 3, y);
        EXPECT_GT(changed, 5) << "column 3, reflective " << reflective;
        // At least one row must keep its colour: a wave shifts rows by different amounts, while a
        // plain shift could change the whole column.
        EXPECT_LT(changed, 64);
    }
}

// Angles run counter-clockwise from the right: 0 is right, 90 top, 180 left. The square covers 20
// to 39 both ways, so the probes sit on its outermost rows and columns, whose unlit value is 180.
TEST(PictureFiltersTest, BumpMapLightsTheSlopesFacingTheLight)
{
    const QImage square = SquareOnGrey(60, 60, QRect(20, 20, 20, 20), qRgb(180, 180, 180));
    struct TLightCase
    {
        int Angle;
        QPoint Lit, Shaded;
    };
    // Light from the left, the top, the right: the edge towards it lightens, the far edge darkens.
    for (const TLightCase &c : {TLightCase{180, {20, 30}, {39, 30}}, TLightCase{90, {30, 20}, {30, 39}},
                                TLightCase{0, {39, 30}, {20, 30}}}) {
        QImage picture = square;
        ApplyBumpMap(picture, {.Depth = 100, .LightAngle = c.Angle});
        EXPECT_GT(Red(picture, c.Lit.x(), c.Lit.y()), 180) << c.Angle;
        EXPECT_LT(Red(picture, c.Shaded.x(), c.Shaded.y()), 180) << c.Angle;
        EXPECT_EQ(Red(picture, 30, 30), 180) << "flat top";
        EXPECT_EQ(Red(picture, 5, 5), 90) << "flat ground";
    }
}

// Red is worked out by hand for each kernel. Weights are listed row by row and not mirrored: with
// the single 1 at index 5, right of the middle, pixel (1, 2) takes its right neighbour (2, 2) and
// becomes 180.
TEST(PictureFiltersTest, UserFilterConvolvesDividesAndAddsTheBias)
{
    QImage dot = Flat(5, 5, qRgb(0, 0, 0));
    // Red 180 divides evenly by 9, so the softened value is exactly 20 whatever the rounding.
    dot.setPixel(2, 2, qRgb(180, 90, 45));
    struct TKernelCase
    {
        const char *Name;
        TUserFilter Filter;
        QPoint Probe;
        int ExpectedRed;
    };
    const std::vector<TKernelCase> cases{
        {"soften spreads the dot", {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 9, 0}, {1, 1}, 20},
        {"divisor 0 divides by the weights' sum", {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 0}, {2, 2}, 20},
        {"edges on flat black give the bias", {{-1, -1, -1, -1, 8, -1, -1, -1, -1}, 1, 40}, {0, 0}, 40},
        {"edges keep the clamped dot", {{-1, -1, -1, -1, 8, -1, -1, -1, -1}, 1, 0}, {2, 2}, 255},
        {"negative results clamp to 0", {{-1, -1, -1, -1, 8, -1, -1, -1, -1}, 1, 0}, {1, 2}, 0},
        {"a shifting kernel moves the dot", {{0, 0, 0, 0, 0, 1, 0, 0, 0}, 1, 0}, {1, 2}, 180},
    };
    for (const TKernelCase &c : cases) {
        QImage picture = dot;
        ApplyUserFilter(picture, c.Filter);
        EXPECT_EQ(Red(picture, c.Probe.x(), c.Probe.y()), c.ExpectedRed) << c.Name;
    }
}

// A radius r works on a square of 2r + 1 pixels a side, so one speck grows to 9 pixels at radius 1
// and 25 at radius 2. Opening is minimum then maximum: the hole first grows to 9 dark pixels, then
// shrinks back to 1, leaving 80 white. Closing runs the other way round.
TEST(PictureFiltersTest, MorphFiltersGrowShrinkAndRemoveSpecks)
{
    QImage speck = Flat(9, 9, qRgb(0, 0, 0));
    speck.setPixel(4, 4, qRgb(255, 255, 255));
    QImage hole = Flat(9, 9, qRgb(255, 255, 255));
    hole.setPixel(4, 4, qRgb(0, 0, 0));
    const auto whiteCount = [](const QImage &picture) {
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                n += qRed(picture.pixel(x, y)) == 255;
        return n;
    };
    struct TMorphCase
    {
        const char *Name;
        // A reference to speck or hole, which outlive the table; the loop copies it before
        // filtering, so later cases start from the untouched picture.
        const QImage &Source;
        TMorphFilter Filter;
        int White;
    };
    const std::vector<TMorphCase> cases{
        {"maximum grows the speck to its square", speck, {TMorphKind::Maximum, 1}, 9},
        {"a larger radius grows it further", speck, {TMorphKind::Maximum, 2}, 25},
        {"minimum removes the speck", speck, {TMorphKind::Minimum, 1}, 0},
        {"minimum grows the hole", hole, {TMorphKind::Minimum, 1}, 81 - 9},
        {"opening removes a bright speck", speck, {TMorphKind::Opening, 1}, 0},
        {"closing fills a dark hole", hole, {TMorphKind::Closing, 1}, 81},
        {"opening leaves a dark speck as it was", hole, {TMorphKind::Opening, 1}, 80},
    };
    for (const TMorphCase &c : cases) {
        QImage picture = c.Source;
        ApplyMorphFilter(picture, c.Filter);
        EXPECT_EQ(whiteCount(picture), c.White) << c.Name;
    }
}

TEST(PictureFiltersTest, AdjustmentRunsTheFiltersOnTheSelectionOnly)
{
    const QImage square = SquareOnGrey(80, 60, QRect(30, 20, 20, 20), qRgb(180, 180, 180));
    QImage picture = square;
    // The square covers x 30 to 49 and radius 3 would widen it to 27 to 52. The selection ends at
    // x 39, so 28 turns light while 52 stays grey.
    AdjustPicture(picture, {.Morph = {TMorphKind::Maximum, 3}}, TPictureArea::Rectangle(QRect(0, 0, 40, 60)));
    EXPECT_EQ(Red(picture, 28, 30), 180) << "the square grew inside the selection";
    EXPECT_EQ(Red(picture, 52, 30), 90) << "and not beyond it";
    // The channel shifts and the automatic enhancement.
    QImage tinted = square;
    AdjustPicture(tinted, {.Red = 20, .Blue = -20});
    EXPECT_GT(qRed(tinted.pixel(5, 5)), 90);
    EXPECT_EQ(qGreen(tinted.pixel(5, 5)), 90);
    EXPECT_LT(qBlue(tinted.pixel(5, 5)), 90);
    QImage enhanced = square;
    // The picture holds just two greys, 90 and 180, which the enhancement stretches to the ends of
    // the range, 0 and 255.
    AdjustPicture(enhanced, {.AutoEnhance = true});
    EXPECT_EQ(Red(enhanced, 5, 5), 0);
    EXPECT_EQ(Red(enhanced, 40, 30), 255);
}

} // namespace
} // namespace vtl::test
