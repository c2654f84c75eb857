/*
 * Checks the geometry, mask, random and lettering helpers that the transitions are built on,
 * comparing exact pixels and points where the result is determined. Rectangles collect in a
 * TComplexRegion, whose union is turned into a TRegionMask, and the mask then decides which pixels
 * BlitThroughRegion copies. A mask is given its size with Reset before shapes go into it, and Box
 * takes its right and bottom edges as exclusive. The tests that spell words also share the global
 * WordTransitionParams, which a scope guard sets and puts back.
 */
#include "render/TransitionHelpers.h"
#include "platform/IEException.h"

#include <QPainter>
#include <algorithm>
#include <gtest/gtest.h>
#include <numbers>
#include <set>

namespace vtl {
namespace {

// Sets the global word for one scope. The destructor resets the whole parameter struct, not just
// the word, so a failed ASSERT that leaves the test early cannot pass its word on to the next
// test.
struct Word
{
    explicit Word(const QString &word) { WordTransitionParams.Word = word; }
    ~Word() { WordTransitionParams = TIEWordTransitionParams(); }
};

TEST(TransitionHelpers, ProgressSizeKeepsTheAspectRatioOfTheLongerSide)
{
    const TProgressSize wide = ProgressSize(QRect(0, 0, 720, 576), 50);
    EXPECT_EQ(wide.PW, 360);
    EXPECT_EQ(wide.PH, 288);
    // Sizes are rounded, not cut off: 720 * 33 / 100 = 237.6 gives 238. The width is 190 whether
    // taken from 576 directly (190.08) or from the rounded height (190.4).
    const TProgressSize tall = ProgressSize(QRect(0, 0, 576, 720), 33);
    EXPECT_EQ(tall.PH, 238);
    EXPECT_EQ(tall.PW, 190);
    const TProgressSize full = ProgressSize(QRect(0, 0, 17, 9), 100);
    EXPECT_EQ(full.PW, 17);
    EXPECT_EQ(full.PH, 9);
    const TProgressSize none = ProgressSize(QRect(0, 0, 1, 1), 0);
    EXPECT_EQ(none.PW, 0);
    EXPECT_EQ(none.PH, 0);
}

TEST(TransitionHelpers, ComplexRegionGrowsByFiveHundredAndYieldsTheUnion)
{
    TComplexRegion region;
    TRegionMask mask;
    mask.Reset(20, 20);
    // A region without rectangles reports false, so a caller can tell that there is nothing to
    // draw.
    EXPECT_FALSE(region.CreateRegion(mask));
    EXPECT_EQ(region.Bounds(), QRect());
    // One rectangle more than a block of 500 forces the second growth. As 10 and 7 have no common
    // factor, the first 70 rectangles already reach each pairing of column and row, so the union
    // has no holes.
    for (int i = 0; i < 501; ++i)
        region.AddRect(i % 10, i % 7, i % 10 + 2, i % 7 + 1);
    EXPECT_EQ(region.Count(), 501);
    EXPECT_EQ(region.Capacity(), 1000);
    EXPECT_EQ(region.Bounds(), Box(0, 0, 11, 7));
    ASSERT_TRUE(region.CreateRegion(mask));
    // The union of the overlapping rectangles: columns 0..10 of rows 0..6.
    EXPECT_EQ(mask.Count(), 11 * 7);
    EXPECT_TRUE(mask.Contains(10, 6));
    EXPECT_FALSE(mask.Contains(11, 0));
    EXPECT_FALSE(mask.Contains(0, 7));
    region.Clear();
    EXPECT_EQ(region.Count(), 0);
    EXPECT_EQ(region.Bounds(), QRect());
}

TEST(TransitionHelpers, PieRegionIsAFanFromTheCentre)
{
    // The start angle of minus a quarter turn points up because y grows downwards: 10 + 5 *
    // sin(-pi/2) = 5.
    const QPolygon triangle = PieRegion(10, 10, 5, true, 0, 0, -std::numbers::pi / 2);
    ASSERT_EQ(triangle.size(), 3);
    EXPECT_EQ(triangle[0], QPoint(10, 10));
    EXPECT_EQ(triangle[1], QPoint(10, 5));  // straight up
    EXPECT_EQ(triangle[2], QPoint(15, 10)); // a quarter turn clockwise
    const QPolygon turned = PieRegion(10, 10, 5, false, 4, 0, -std::numbers::pi / 2);
    // The centre plus five points along the arc, from straight down to the left, still a quarter
    // turn.
    ASSERT_EQ(turned.size(), 6);
    EXPECT_EQ(turned[1], QPoint(10, 15)); // the same fan turned by a half turn
    EXPECT_EQ(turned[5], QPoint(5, 10));
}

TEST(TransitionHelpers, RotatePointsTurnsClockwiseOnScreen)
{
    QPolygon points(QList<QPoint>{{20, 10}, {10, 10}});
    // The offset (10, 0) from the pivot becomes (0, 10), which is below it on screen; the pivot
    // itself must stay put.
    RotatePoints(points, 10, 10, std::numbers::pi / 2);
    EXPECT_EQ(points[0], QPoint(10, 20));
    EXPECT_EQ(points[1], QPoint(10, 10));
}

TEST(TransitionHelpers, RegionMaskShapesCoverPixelCentres)
{
    TRegionMask mask;
    mask.Reset(10, 10);
    EXPECT_TRUE(mask.IsEmpty());
    // The part left of the mask is clipped away: columns 0 to 2 of rows 2 and 3 remain, 6 pixels.
    mask.AddRect(Box(-5, 2, 3, 4));
    EXPECT_EQ(mask.Count(), 6);
    mask.Reset(10, 10);
    mask.AddPolygon(QPolygon(QList<QPoint>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    EXPECT_EQ(mask.Count(), 100);
    // The centre of the corner pixel, (0.5, 0.5), is about 6.4 from the middle, outside the radius
    // of 5, so the cut leaves it set.
    mask.CutEllipse(Box(0, 0, 10, 10));
    EXPECT_TRUE(mask.Contains(0, 0));
    EXPECT_FALSE(mask.Contains(5, 5));
    mask.Invert();
    EXPECT_FALSE(mask.Contains(0, 0));
    EXPECT_TRUE(mask.Contains(5, 5));
    // A round rectangle with corners as large as itself is its ellipse.
    TRegionMask round, ellipse;
    round.Reset(30, 20);
    ellipse.Reset(30, 20);
    round.AddRoundRect(Box(2, 1, 28, 19), 100, 100);
    ellipse.AddEllipse(Box(2, 1, 28, 19));
    EXPECT_EQ(round.Count(), ellipse.Count());
    // Equal counts alone could hide shifted pixels; only together with an empty difference do they
    // prove the two shapes identical.
    round.Subtract(ellipse);
    EXPECT_TRUE(round.IsEmpty());
    // Overlapping polygons of opposite turning are united, not cancelled (winding rule of each).
    mask.Reset(10, 10);
    mask.AddPolygon(QPolygon(QList<QPoint>{{0, 0}, {6, 0}, {6, 6}, {0, 6}}));
    mask.AddPolygon(QPolygon(QList<QPoint>{{3, 3}, {3, 9}, {9, 9}, {9, 3}}));
    // The shared 3 x 3 block counts once, giving 63; cancelling it would give 54.
    EXPECT_EQ(mask.Count(), 36 + 36 - 9);
}

TEST(TransitionHelpers, BlitCopiesOnlyInsideTheRegion)
{
    // A width of 37 is two blocks of sixteen pixels and a tail of five, so the rectangles below
    // reach the partial, whole and leftover cases.
    QImage canvas(37, 5, QImage::Format_RGB32);
    canvas.fill(qRgb(1, 2, 3));
    QImage picture(37, 5, QImage::Format_RGB32);
    picture.fill(qRgb(200, 100, 50));
    TRegionMask mask;
    mask.Reset(37, 5);
    mask.AddRect(Box(3, 1, 30, 2));  // across a sixteen-pixel block boundary
    mask.AddRect(Box(16, 3, 32, 4)); // one whole block
    mask.AddRect(Box(36, 4, 37, 5)); // the tail
    BlitThroughRegion(canvas, picture, &mask);
    // Drawing a canvas onto itself without a region must leave it unchanged, which the loop below
    // checks along with the masked copy.
    BlitThroughRegion(canvas, canvas, nullptr);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 37; ++x)
            ASSERT_EQ(canvas.pixel(x, y), mask.Contains(x, y) ? qRgb(200, 100, 50) : qRgb(1, 2, 3))
                << x << "," << y;
}

TEST(TransitionHelpers, RandomOrderIsAPermutationDrawnAnewEachTime)
{
    TRandomOrder first{}, second{};
    // The second argument is the highest index, not the count: 11 fills twelve entries with 0 to
    // 11.
    RandomOrder(first, 11);
    RandomOrder(second, 11);
    EXPECT_EQ(std::set<int>(first.begin(), first.begin() + 12).size(), 12u);
    EXPECT_EQ(*std::max_element(first.begin(), first.begin() + 12), 11);
    // Two fair draws of twelve entries agree by chance about once in 12! = 479,001,600 times.
    EXPECT_NE(std::vector<int>(first.begin(), first.begin() + 12),
              std::vector<int>(second.begin(), second.begin() + 12));
    RandomOrder(first, 29);
    EXPECT_EQ(std::set<int>(first.begin(), first.end()).size(), 30u);
    // The array holds 30 entries, so 29 is the largest index accepted; 30 would need a 31st entry
    // and must throw.
    EXPECT_THROW(RandomOrder(first, 30), EIEException);
}

// A draw from an empty range would be undefined; it answers 0 instead.
TEST(TransitionHelpers, RandomBelowAnEmptyRangeIsZero)
{
    std::mt19937 generator(7);
    EXPECT_EQ(RandomBelow(generator, 0), 0);
    EXPECT_EQ(RandomBelow(generator, -3), 0);
    for (int i = 0; i < 1000; ++i) {
        const int r = RandomBelow(generator, 3);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 3);
    }
}

TEST(TransitionHelpers, ShapesFillTheirRectangleAndThePairsDiffer)
{
    const QRect rect(10, 20, 100, 80);
    for (int kind : {0, 1, 6, 7, 8, 9, 10, 15, 16}) {
        SCOPED_TRACE(kind);
        const QPolygon outline = ShapeRegion(kind, rect);
        ASSERT_GE(outline.size(), 3);
        EXPECT_EQ(outline.boundingRect(), QRect(10, 20, 101, 81)); // the corner points lie on its far edges
    }
    // Both shapes of a pair have the same bounding rectangle, so only comparing the outlines
    // themselves can tell them apart.
    for (auto [a, b] : {std::pair{6, 7}, {8, 9}, {15, 16}}) {
        EXPECT_NE(ShapeRegion(a, rect), ShapeRegion(b, rect)) << a;
    }
}

TEST(TransitionHelpers, WordIsSpelledLetterByLetterUnlessQuoted)
{
    {
        Word word(QStringLiteral("Hi"));
        // The two letters share the first 50 percent, 25 each: H up to 24, i from 25. After 50 the
        // last letter stays.
        EXPECT_EQ(WordText(0, 0, false, 50), QStringLiteral("H"));
        EXPECT_EQ(WordText(24, 0, false, 50), QStringLiteral("H"));
        EXPECT_EQ(WordText(25, 0, false, 50), QStringLiteral("i"));
        EXPECT_EQ(WordText(49, 0, false, 50), QStringLiteral("i"));
        EXPECT_EQ(WordText(80, 0, false, 50), QStringLiteral("i"));
        // With this flag set, even an unquoted word comes whole.
        EXPECT_EQ(WordText(10, 0, true, 50), QStringLiteral("Hi"));
    }
    {
        Word word(QStringLiteral("\"Hello\""));
        for (int p : {0, 30, 70, 100})
            EXPECT_EQ(WordText(p, 0, false, 50), QStringLiteral("Hello"));
    }
    {
        Word word(QStringLiteral("\"\""));
        // Quotes with nothing between them fall back to X, while a word that is empty without
        // quotes falls back to A below.
        EXPECT_EQ(WordText(30, 0, false, 50), QStringLiteral("X"));
    }
    // The braces matter: with parentheses this line would declare a function, and the word would
    // never be set.
    Word word{QString()};
    EXPECT_EQ(WordText(30, 0, false, 50), QStringLiteral("A"));
}

TEST(TransitionHelpers, WordRegionIsFittedAndCentredInItsRectangle)
{
    // Quoted, so that the whole word is laid out instead of a single letter.
    Word word(QStringLiteral("\"MMMM\""));
    TComplexRegion region;
    const QRect rect(20, 10, 200, 100);
    WordRegion(region, rect, 50, 0, true, false, 100);
    ASSERT_GT(region.Count(), 0);
    const QRect bounds = region.Bounds();
    EXPECT_TRUE(rect.contains(bounds))
        << bounds.x() << "," << bounds.y() << " " << bounds.width() << "x" << bounds.height();
    // A wide word fills the width and is centred top to bottom.
    EXPECT_GT(bounds.width(), rect.width() / 2);
    // Glyph heights depend on the font, so the centre may be off by a quarter of the height, 25
    // pixels.
    EXPECT_NEAR(bounds.center().y(), rect.center().y(), rect.height() / 4);
    // Emptied first, so that the zero count below shows that a rectangle without width adds
    // nothing.
    region.Clear();
    WordRegion(region, QRect(0, 0, 0, 10), 50, 0, true, false, 100);
    EXPECT_EQ(region.Count(), 0);
}

TEST(TransitionHelpers, ParallelogramOfThreePointsOnALineDrawsNothing)
{
    QTransform transform;
    // All three points satisfy x + y = 10, so the parallelogram has no area and no usable mapping
    // exists.
    EXPECT_FALSE(ParallelogramTransform(QRect(0, 0, 10, 10), {5, 5}, {10, 0}, {0, 10}, transform));
    ASSERT_TRUE(ParallelogramTransform(QRect(0, 0, 10, 10), {0, 0}, {20, 0}, {0, 10}, transform));
    // The points are the images of the top left, top right and bottom left corners: x doubles from
    // 10 to 20 and y is kept.
    EXPECT_EQ(transform.map(QPointF(10, 10)), QPointF(20, 10));
}

} // namespace
} // namespace vtl
