/*
 * Checks the geometry behind dragging, sizing, nudging and aligning controls in the designer. Each
 * parameterised fixture takes one row of a case struct, passes it to a free function and compares
 * the result, so a new case is a new row in the matching instantiation. Functions that return a
 * point or rectangle are compared whole, while AlignRects and SizeRects change a vector in place
 * and are checked through that vector afterwards. Rectangles are left, top, right, bottom, and the
 * tests share no state.
 */
#include "pages/DesignerMoves.h"
#include "pages/AlignSizeTools.h"
#include "pages/GrabHandlePlacement.h"

#include <gtest/gtest.h>

using namespace vtl;

namespace {

// Offset goes in as X and its negative as Y, so one row checks both signs of the rounding.
struct SnapCase
{
    int Offset;
    int Outline;
    int Direct;
};

class GridSnapTest : public testing::TestWithParam<SnapCase>
{};

TEST_P(GridSnapTest, OutlineRoundsHalvesToEvenAndDirectCutsTowardZero)
{
    const SnapCase c = GetParam();
    const TGridSettings grid{true, 8};
    // With a grid of 8, 12 is 1.5 steps and 20 is 2.5 steps; both round to the even 2 and give 16.
    // Cutting instead gives 8 for 12 and 16 for 20.
    EXPECT_EQ(SnapOutlineOffset({c.Offset, -c.Offset}, grid, false), (TPoint{c.Outline, -c.Outline}));
    EXPECT_EQ(SnapDirectOffset({c.Offset, -c.Offset}, grid), (TPoint{c.Direct, -c.Direct}));
    // Alt keeps the outline off the grid; snapping off keeps both.
    EXPECT_EQ(SnapOutlineOffset({c.Offset, 0}, grid, true), (TPoint{c.Offset, 0}));
    EXPECT_EQ(SnapDirectOffset({c.Offset, 0}, TGridSettings{false, 8}), (TPoint{c.Offset, 0}));
}

INSTANTIATE_TEST_SUITE_P(Cases, GridSnapTest,
                         testing::Values(SnapCase{12, 16, 8}, SnapCase{20, 16, 16}, SnapCase{15, 16, 8},
                                         SnapCase{4, 0, 0}, SnapCase{28, 32, 24}, SnapCase{3, 0, 0}));

// Offset is how far the handle was dragged, and Expected is the whole outline, so edges that must
// stay put are checked too.
struct SizeCase
{
    TGrabPosition Position;
    TPoint Offset;
    bool Snap;
    bool Shift;
    TRect Expected;
};

class SizeOutlineTest : public testing::TestWithParam<SizeCase>
{};

TEST_P(SizeOutlineTest, HandleEdgesMoveSnapAndKeepProportions)
{
    const SizeCase c = GetParam();
    // The 2 to 1 shape makes the kept proportions of the Shift rows easy to see.
    const TRect bounds{0, 0, 100, 50};
    const TDragModifiers modifiers{c.Shift, false, false};
    EXPECT_EQ(SizeOutline(bounds, c.Position, c.Offset, TGridSettings{c.Snap, 8}, modifiers), c.Expected);
}

// A middle handle ignores the other axis: the offset {7, 9} on the bottom handle moves only the
// bottom, 50 to 59. Left and top edges snap straight onto the grid, so 13 becomes 16 and 5 becomes
// 8, without the extra pixel the right edge gets.
INSTANTIATE_TEST_SUITE_P(
    Cases, SizeOutlineTest,
    testing::Values(
        // Shift: 100 x 50 towards 150 x 60 gives 120 x 60, towards 110 x 100 gives 110 x 55.
        SizeCase{TGrabPosition::gpRightBottom, {50, 10}, false, true, {0, 0, 120, 60}},
        SizeCase{TGrabPosition::gpRightBottom, {10, 50}, false, true, {0, 0, 110, 55}},
        // The right edge lands one pixel past a grid line: 45 gives 49, 41 stays 41.
        SizeCase{TGrabPosition::gpRightMiddle, {-55, 0}, true, false, {0, 0, 49, 50}},
        SizeCase{TGrabPosition::gpRightMiddle, {-59, 0}, true, false, {0, 0, 41, 50}},
        SizeCase{TGrabPosition::gpLeftTop, {13, 5}, true, false, {16, 8, 100, 50}},
        SizeCase{TGrabPosition::gpMiddleBottom, {7, 9}, false, false, {0, 0, 100, 59}},
        SizeCase{TGrabPosition::gpMiddleTop, {7, 9}, false, false, {0, 9, 100, 50}}));

// The comparison is by magnitude, not by signed value: -4 against 4 is a tie, so the horizontal
// part stays with its sign.
TEST(AxisDragTest, SmallerComponentDropsAndATieDropsTheVertical)
{
    EXPECT_EQ(AxisDragOffset({10, 3}), (TPoint{10, 0}));
    EXPECT_EQ(AxisDragOffset({-2, 7}), (TPoint{0, 7}));
    EXPECT_EQ(AxisDragOffset({5, 5}), (TPoint{5, 0}));
    EXPECT_EQ(AxisDragOffset({-4, 4}), (TPoint{-4, 0}));
    EXPECT_EQ(AxisDragOffset({0, 5}), (TPoint{0, 5}));
}

struct KeyCase
{
    TRect Bounds;
    TArrowKey Key;
    TKeyMoveMode Mode;
    TRect Expected;
};

class KeyMoveTest : public testing::TestWithParam<KeyCase>
{};

TEST_P(KeyMoveTest, StepsStopAtTheirLimits)
{
    const KeyCase c = GetParam();
    // MaxSize equals the 50 pixel width of several rows, so sizing those to the right must change
    // nothing. A zero MinSize lets a control shrink to no width but not below.
    const TKeyMoveLimits limits{
        .GridStep = 8, .Limit = {0, 0, 200, 100}, .GrabSize = 9, .MinSize = {0, 0}, .MaxSize = {50, 30}};
    EXPECT_EQ(KeyMoveRect(c.Bounds, c.Key, c.Mode, limits), c.Expected);
}

// A step that would pass a limit is shortened, not refused: from left 140 a step of 8 would put
// the right edge at 198, so it ends at 196 and the left at 146. The width is kept while moving.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyMoveTest,
    testing::Values(
        KeyCase{{10, 10, 60, 30}, TArrowKey::Right, TKeyMoveMode::MovePixel, {11, 10, 61, 30}},
        KeyCase{{10, 10, 60, 30}, TArrowKey::Up, TKeyMoveMode::MoveGridStep, {10, 2, 60, 22}},
        // Left stops at 0; right stops GrabSize div 2 (4) inside the parent's right edge.
        KeyCase{{0, 10, 50, 30}, TArrowKey::Left, TKeyMoveMode::MovePixel, {0, 10, 50, 30}},
        KeyCase{{3, 10, 53, 30}, TArrowKey::Left, TKeyMoveMode::MoveGridStep, {0, 10, 50, 30}},
        KeyCase{{146, 10, 196, 30}, TArrowKey::Right, TKeyMoveMode::MovePixel, {146, 10, 196, 30}},
        KeyCase{{140, 10, 190, 30}, TArrowKey::Right, TKeyMoveMode::MoveGridStep, {146, 10, 196, 30}},
        KeyCase{{10, 70, 60, 90}, TArrowKey::Down, TKeyMoveMode::MoveGridStep, {10, 76, 60, 96}},
        // Sizing by a pixel keeps within the size limits.
        KeyCase{{10, 10, 40, 30}, TArrowKey::Right, TKeyMoveMode::SizePixel, {10, 10, 41, 30}},
        KeyCase{{10, 10, 60, 30}, TArrowKey::Right, TKeyMoveMode::SizePixel, {10, 10, 60, 30}},
        KeyCase{{10, 10, 10, 30}, TArrowKey::Left, TKeyMoveMode::SizePixel, {10, 10, 10, 30}},
        KeyCase{{10, 10, 40, 30}, TArrowKey::Down, TKeyMoveMode::SelectNeighbour, {10, 10, 40, 30}}));

TEST(KeyModeTest, ModifiersGiveTheirModes)
{
    EXPECT_EQ(PageKeyMode(false, false), TKeyMoveMode::SelectNeighbour);
    EXPECT_EQ(PageKeyMode(false, true), TKeyMoveMode::MovePixel);
    EXPECT_EQ(PageKeyMode(true, false), TKeyMoveMode::SizePixel);
    EXPECT_EQ(PageKeyMode(true, true), TKeyMoveMode::MoveGridStep);
    // The third argument turns a pixel move into a grid step, but sizing stays at one pixel even
    // when it is set.
    EXPECT_EQ(DesignerKeyMode(false, true, true), TKeyMoveMode::MoveGridStep);
    EXPECT_EQ(DesignerKeyMode(false, true, false), TKeyMoveMode::MovePixel);
    EXPECT_EQ(DesignerKeyMode(true, false, true), TKeyMoveMode::SizePixel);
}

TEST(RubberBandTest, PartialOverlapTouchesAndEdgesDoNot)
{
    // A band dragged up and to the left has its corners swapped; they must be put in order before
    // an overlap test means anything.
    EXPECT_EQ(OrderedRect({50, 40, 10, 5}), (TRect{10, 5, 50, 40}));
    EXPECT_TRUE(RectsTouch({0, 0, 20, 20}, {19, 19, 40, 40}));
    // The right edge is exclusive, so two rectangles that share x = 20 have no pixel in common,
    // whereas the pair before shares exactly one.
    EXPECT_FALSE(RectsTouch({0, 0, 20, 20}, {20, 0, 40, 20}));
}

struct GrabCase
{
    TGrabPosition Position;
    TGrabMode Mode;
    TRect Expected;
};

class GrabPlacementTest : public testing::TestWithParam<GrabCase>
{};

TEST_P(GrabPlacementTest, HandlesSitByModeAndAreCutAtTheParentEdge)
{
    const GrabCase c = GetParam();
    // A control flush with the right edge of a 200 x 100 parent.
    EXPECT_EQ(GrabHandleRect(c.Position, {100, 20, 200, 60}, 9, c.Mode, {0, 0, 200, 100}), c.Expected);
}

// In the middle mode a 9 pixel handle starts 4 before the corner, 100 - 4 = 96. On the right it is
// centred on the last pixel, 199 - 4 = 195, and would end at 204, so the parent cuts it to 200.
INSTANTIATE_TEST_SUITE_P(
    Cases, GrabPlacementTest,
    testing::Values(GrabCase{TGrabPosition::gpLeftTop, TGrabMode::gmMiddle, {96, 16, 105, 25}},
                    GrabCase{TGrabPosition::gpMiddleBottom, TGrabMode::gmMiddle, {145, 55, 154, 64}},
                    GrabCase{TGrabPosition::gpRightMiddle, TGrabMode::gmMiddle, {195, 35, 200, 44}},
                    GrabCase{TGrabPosition::gpRightBottom, TGrabMode::gmInside, {190, 50, 199, 59}},
                    GrabCase{TGrabPosition::gpLeftTop, TGrabMode::gmOutside, {91, 11, 100, 20}},
                    GrabCase{TGrabPosition::gpRightTop, TGrabMode::gmOutside, {199, 11, 200, 20}}));

// A plain TEST may use this name because the parameterised suite registers with its Cases/ prefix.
// A handle with nothing left after the cut must be the default rectangle, not one with crossed
// edges.
TEST(GrabPlacementTest, HandleWhollyOutsideIsEmpty)
{
    EXPECT_EQ(GrabHandleRect(TGrabPosition::gpLeftTop, {-50, -50, -20, -20}, 9, TGrabMode::gmMiddle,
                             {0, 0, 200, 100}),
              TRect{});
}

// Lefts and Tops need one entry for each rectangle, as the check indexes them by the position in
// Rects.
struct AlignCase
{
    std::vector<TRect> Rects;
    int Horizontal;
    int Vertical;
    std::vector<int> Lefts;
    std::vector<int> Tops;
};

class AlignRectsTest : public testing::TestWithParam<AlignCase>
{};

TEST_P(AlignRectsTest, SelectionIsAlignedInSelectionOrder)
{
    // A copy is needed because AlignRects moves the rectangles in place and the parameter is
    // const.
    AlignCase c = GetParam();
    AlignRects(c.Rects, AlignModeFromIndex(c.Horizontal), AlignModeFromIndex(c.Vertical), QSize(400, 300));
    for (size_t i = 0; i < c.Rects.size(); ++i) {
        EXPECT_EQ(c.Rects[i].Left, c.Lefts[i]) << i;
        EXPECT_EQ(c.Rects[i].Top, c.Tops[i]) << i;
    }
}

// In the parent-centring row the group spans 10 to 90, so its left becomes (400 - 80) / 2 = 160
// and the second control keeps its 40 pixel distance at 200. The unknown indexes 9 and -1 leave
// positions alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlignRectsTest,
    testing::Values(
        // Space equally: A (0), B (100), C (50) selected in that order go to 0, 25, 50.
        AlignCase{{{0, 0, 10, 10}, {100, 0, 110, 10}, {50, 0, 60, 10}}, 4, 0, {0, 25, 50}, {0, 0, 0}},
        // Centres: between the first's left and the rightmost right edge (75).
        AlignCase{{{10, 0, 30, 10}, {100, 0, 140, 10}}, 2, 0, {65, 55}, {0, 0}},
        AlignCase{{{10, 5, 30, 10}, {100, 50, 140, 70}}, 1, 1, {10, 10}, {5, 5}},
        // Right sides: the last in selection order gives the edge.
        AlignCase{{{10, 0, 30, 10}, {100, 0, 140, 10}, {50, 0, 60, 10}}, 3, 0, {40, 20, 50}, {0, 0, 0}},
        // Centre in the parent moves the group as a block.
        AlignCase{{{10, 20, 30, 40}, {50, 60, 90, 80}}, 5, 5, {160, 200}, {120, 160}},
        AlignCase{{{10, 20, 30, 40}}, 1, 2, {10}, {20}},
        AlignCase{{{10, 20, 30, 40}, {50, 60, 90, 80}}, 9, -1, {10, 50}, {20, 60}}));

TEST(SizeRectsTest, SmallestLargestAndClampedValues)
{
    std::vector<TRect> rects{{0, 0, 20, 10}, {5, 5, 45, 35}};
    // Width and height have separate modes: the widths 20 and 40 give 40, the heights 10 and 30
    // give 10. The two numbers count only in Value mode.
    SizeRects(rects, TSizeMode::Largest, 0, 0, TSizeMode::Smallest, QSize(400, 300));
    EXPECT_EQ(rects[0], (TRect{0, 0, 40, 10}));
    EXPECT_EQ(rects[1], (TRect{5, 5, 45, 15}));
    // Only the size is clamped to the parent, not the position, so a control at left 5 with width
    // 400 reaches 405. A negative height becomes 0.
    SizeRects(rects, TSizeMode::Value, 2000000000, -5, TSizeMode::Value, QSize(400, 300));
    EXPECT_EQ(rects[0], (TRect{0, 0, 400, 0}));
    EXPECT_EQ(rects[1], (TRect{5, 5, 405, 5}));
    // An empty selection has no smallest width to find and must pass through unchanged.
    std::vector<TRect> none;
    SizeRects(none, TSizeMode::Smallest, 0, 0, TSizeMode::NoChange, QSize(400, 300));
    EXPECT_TRUE(none.empty());
}

} // namespace
