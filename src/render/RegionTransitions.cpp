/*
 * Draws one frame of the transitions whose incoming part has a free shape: bars, shreds, speckles,
 * fans, blinds, polygons and zigzags. DrawRegionTransition first offers the type to the sweeps,
 * which draw for themselves. For the others it resets the mask kept in the engine's transition
 * state and asks one step after another to build the shape, until one accepts the type. The mask
 * then decides which pixels of the incoming picture reach the canvas; the rest of the canvas stays
 * as it was. Masks, point lists and the random order live in that shared state, so each user must
 * reset or clear what it fills.
 */
#include "render/RegionTransitions.h"

#include "render/TransitionDrawing.h"
#include "render/TransitionHelpers.h"
#include "utility/Rounding.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vtl {

namespace {

// The numbers have gaps, 115, 117 and 118 for example, so a simple range test would not do. The
// list is separate from the switches below: a case added there also needs its number here before
// IsRegionTransition reports it.
constexpr int RegionTypes[] = {
    77,  78,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,  96,  97,
    98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 116, 119, 120, 121,
    122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142,
    143, 144, 145, 146, 147, 148, 149, 150, 159, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171,
    172, 173, 174, 175, 176, 177, 178, 179, 180, 181, 182, 184, 190, 191, 235, 236, 247, 248, 249};

// Lets the wipes below write their corners as a plain brace list.
QPolygon Poly(std::initializer_list<QPoint> points)
{
    return QPolygon(QList<QPoint>(points));
}

// ---------------------------------------------------------------------------------------------------
// Bars and crisscrosses

// How the bars of a part come in; left and right stand for top and bottom with vertical bars.
enum class TBarsMode
{
    None,
    // Even bars (the first, third and so on) come first and the odd ones follow, both from the
    // right.
    FromRight,
    FromLeft,
    // Even bars from the right and odd ones from the left in a single pass, so this mode gets the
    // plain progress size as its extent, not twice that size.
    BothAtOnce,
    // Even bars from the left, then the odd ones from the right.
    LeftThenRight,
    RightThenLeft
};

// Extent counts through both passes: up to the bar's length it moves the even bars, and what goes
// beyond moves the odd ones.
struct TBarsPart
{
    TBarsMode Mode;
    int Extent;
};

// Adds the bars of one part: horizontal bars (rows) are filled along x over length, vertical bars
// (columns) along y.
void AddBars(TRegionMask &region, TBarsPart part, int length, int across, int e, bool horizontal)
{
    if (part.Mode == TBarsMode::None)
        return;
    // Adds every second bar, starting at first, which is 0 for the even set and e for the odd one.
    // Empty spans are skipped, as at the very start of a pass. The step is 2 * e, so e must be
    // positive or the loop would not end.
    auto bars = [&](int first, int from, int to) {
        if (from >= to)
            return;
        for (int y = first; y < across; y += 2 * e)
            region.AddRect(horizontal ? Box(from, y, to, y + e) : Box(y, from, y + e, to));
    };
    const int a = part.Extent;
    // First pass: the odd bars stay out, except where both sets move at once.
    if (a <= length) {
        switch (part.Mode) {
        case TBarsMode::FromRight:
        case TBarsMode::RightThenLeft:
            bars(0, length - a, length);
            break;
        case TBarsMode::FromLeft:
        case TBarsMode::LeftThenRight:
            bars(0, 0, a);
            break;
        case TBarsMode::BothAtOnce:
            bars(0, length - a, length);
            bars(e, 0, a);
            break;
        case TBarsMode::None:
            break;
        }
    } else {
        // Second pass: the even bars are complete and the excess moves the odd ones. With a length
        // of 100 and an extent of 130, odd bars from the left fill 0 to 29 and odd bars from the
        // right fill 70 to 99.
        bars(0, 0, length);
        switch (part.Mode) {
        case TBarsMode::FromRight:
        case TBarsMode::LeftThenRight:
            bars(e, 2 * length - a, length);
            break;
        case TBarsMode::FromLeft:
        case TBarsMode::RightThenLeft:
        case TBarsMode::BothAtOnce:
            bars(e, 0, a - length);
            break;
        case TBarsMode::None:
            break;
        }
    }
}

void BarsRegion(TRegionMask &region, const TProgressSize &s, TBarsPart horizontal, TBarsPart vertical)
{
    const int side = std::min(s.W, s.H) / 50;
    // The 1 keeps the bars at least one pixel thick when the shorter side is under 50 and side is
    // 0. A shorter side of 500 gives bars of 11, or 41 in the alternative look.
    const int e = AlternativeTransitions ? side * 4 + 1 : side + 1;
    AddBars(region, horizontal, s.W, s.H, e, true);
    AddBars(region, vertical, s.H, s.W, e, false);
}

// The parts (mode, extent) of the bars and crisscrosses.
bool BarsParts(int type, const TProgressSize &s, TBarsPart &h, TBarsPart &v)
{
    // Doubled because the two passes share the progress: with W = 100, PW = 30 gives 60, the even
    // bars partly in, and PW = 70 gives 140, the even bars complete and the odd ones at 40.
    const int a = 2 * s.PW, b = 2 * s.PH;
    // Both parts are cleared first, so a type that sets only one of them leaves the other undrawn.
    h = {TBarsMode::None, 0};
    v = {TBarsMode::None, 0};
    switch (type) {
    case iettBarsInFromLeft:
        h = {TBarsMode::FromLeft, a};
        break;
    case iettBarsInFromRight:
        h = {TBarsMode::FromRight, a};
        break;
    case iettBarsLeftThenRight:
        h = {TBarsMode::LeftThenRight, a};
        break;
    case iettBarsRightThenLeft:
        h = {TBarsMode::RightThenLeft, a};
        break;
    case iettBarsFromBothSides:
        h = {TBarsMode::BothAtOnce, s.PW};
        break;
    case iettBarsFromTop:
        v = {TBarsMode::FromLeft, b};
        break;
    case iettBarsFromBottom:
        v = {TBarsMode::FromRight, b};
        break;
    case iettBarsTopThenBottom:
        v = {TBarsMode::LeftThenRight, b};
        break;
    case iettBarsBottomThenTop:
        v = {TBarsMode::RightThenLeft, b};
        break;
    case iettBarsFromTopAndBottom:
        v = {TBarsMode::BothAtOnce, s.PH};
        break;
    case iettCrisscrossWipeFromTopLeft:
        h = {TBarsMode::FromLeft, a};
        v = {TBarsMode::FromLeft, b};
        break;
    case iettCrisscrossWipeFromTopRight:
        h = {TBarsMode::FromRight, a};
        v = {TBarsMode::FromLeft, b};
        break;
    case iettCrisscrossWipeFromBottomLeft:
        h = {TBarsMode::FromLeft, a};
        v = {TBarsMode::FromRight, b};
        break;
    case iettCrisscrossWipeFromBottomRight:
        h = {TBarsMode::FromRight, a};
        v = {TBarsMode::FromRight, b};
        break;
    case iettCrisscrossWipeBounceFromTopLeft:
        h = {TBarsMode::LeftThenRight, a};
        v = {TBarsMode::LeftThenRight, b};
        break;
    case iettCrisscrossWipeBounceFromTopRight:
        h = {TBarsMode::RightThenLeft, a};
        v = {TBarsMode::LeftThenRight, b};
        break;
    case iettCrisscrossWipeBounceFromBottomLeft:
        h = {TBarsMode::LeftThenRight, a};
        v = {TBarsMode::RightThenLeft, b};
        break;
    case iettCrisscrossWipeBounceFromBottomRight:
        h = {TBarsMode::RightThenLeft, a};
        v = {TBarsMode::RightThenLeft, b};
        break;
    case iettCrisscrossWipeFromLeftRightAndTop:
        // The rows come from both sides and fill the picture by themselves once PW reaches W. The
        // columns have the undoubled extent PH, so only the even ones take part.
        h = {TBarsMode::BothAtOnce, s.PW};
        v = {TBarsMode::FromLeft, s.PH};
        break;
    case iettCrisscrossWipeFromLeftRightAndBottom:
        h = {TBarsMode::BothAtOnce, s.PW};
        v = {TBarsMode::FromRight, s.PH};
        break;
    case iettCrisscrossWipeFromLeftTopAndBottom:
        h = {TBarsMode::FromLeft, s.PW};
        v = {TBarsMode::BothAtOnce, s.PH};
        break;
    case iettCrisscrossWipeFromTopLeftRightAndBottom:
        h = {TBarsMode::BothAtOnce, s.PW};
        v = {TBarsMode::BothAtOnce, s.PH};
        break;
    case iettCrisscrossWipeFromRightTopAndBottom:
        h = {TBarsMode::FromRight, s.PW};
        v = {TBarsMode::BothAtOnce, s.PH};
        break;
    default:
        // Tells PatternRegion to try the shreds instead.
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Shreds

// One part of the shreds: strips along x (horizontal) or y, with mode 1 from the right (bottom), 2 from
// the left (top), 3 out from the centre line, 4 in from both edges.
void AddShreds(TRegionMask &region, TIETransitionEffects &engine, int mode, int extent, int length,
               int across, int e, bool horizontal)
{
    if (mode == 0)
        return;
    // Strips start e apart but are thicker by the remainder, so they overlap: e = 3 and across =
    // 100 give strips of 4. As the remainder is taken by e, e must not be 0.
    const int thickness = e + across % e;
    // The ragged edge spans a tenth of the length and is switched off once the extent has reached
    // the length.
    const int jitter = extent < length ? length / 10 : 0;
    for (int y = 0; y < across; y += e) {
        // Each strip gets its own shift. Near the start a draw below the jitter makes m negative;
        // the test in strip then drops that strip.
        const int m = extent + engine.Random(2 * jitter) - jitter;
        auto strip = [&](int from, int to) {
            if (from < to)
                region.AddRect(horizontal ? Box(from, y, to, y + thickness)
                                          : Box(y, from, y + thickness, to));
        };
        switch (mode) {
        case 1:
            strip(length - m, length);
            break;
        case 2:
            strip(0, m);
            break;
        case 3:
            // Adding m % 2 keeps the odd pixel, so the strip is exactly m long: m = 31 and a
            // length of 100 give 35 to 65.
            strip(length / 2 - m / 2, length / 2 + m / 2 + m % 2);
            break;
        default:
            // Both ends round up, so they meet in the middle for odd lengths as well: with a
            // length and m of 101 they cover 0 to 50 and 50 to 100.
            strip(0, m / 2 + m % 2);
            strip(length - m / 2 - m % 2, length);
            break;
        }
    }
}

bool ShredModes(int type, int &h, int &v)
{
    // One pair per type, in the order of the enum from iettShreddedFromLeft on: the mode of the
    // horizontal strips, then that of the vertical ones, numbered as in AddShreds, with 0 for
    // none. The index is the distance from the first type, so types and pairs have to be added
    // together and in the same place.
    static constexpr int modes[][2] = {{2, 0}, {1, 0}, {0, 2}, {0, 1}, {2, 2}, {1, 2},
                                       {2, 1}, {1, 1}, {2, 3}, {1, 3}, {3, 2}, {3, 1},
                                       {3, 3}, {4, 4}, {0, 4}, {4, 0}, {0, 3}, {3, 0}};
    // Guards the table index; h and v are left untouched for other types.
    if (type < iettShreddedFromLeft || type > iettShreddedOutFromVerticalCenter)
        return false;
    h = modes[type - iettShreddedFromLeft][0];
    v = modes[type - iettShreddedFromLeft][1];
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Speckles

void SpeckleRegion(TRegionMask &region, TIETransitionEffects &engine, int type, const TProgressSize &s)
{
    // The region is a solid part plus a speckled fringe in front of it. The four directions are
    // reduced to one: length runs with the movement, across is the other side, and add turns the
    // result back.
    const bool horizontal = type == iettSpeckledWipeFromLeft || type == iettSpeckledWipeFromRight;
    const bool reversed = type == iettSpeckledWipeFromRight || type == iettSpeckledWipeFromBottom;
    const int length = horizontal ? s.W : s.H;
    const int across = horizontal ? s.H : s.W;
    const int solid = horizontal ? s.PW : s.PH;
    // The fringe reaches a tenth of the length beyond the solid part. It is 0 once that part is
    // complete, which makes count 0 and ends the work early.
    const int g = solid < length ? length / 10 : 0;
    const int s0 = AlternativeTransitions ? g / 40 : g / 20;
    // Cells are never smaller than 2, which also keeps the divisions below valid. A length of 1000
    // gives g = 100, cells of 5, count = 20 and dense = 15.
    const int cell = std::max(2, s0);
    const int count = g / cell;
    const int dense = (3 * g) / (4 * cell);
    // A band (from, to) along the length, mirrored for the reversed types.
    auto add = [&](int from, int to, int y, int thickness) {
        if (reversed) {
            // The new start waits in f until the new end has been computed from the old start.
            // With a length of 1000, the band 0 to 300 becomes 700 to 1000.
            const int f = length - to;
            to = length - from;
            from = f;
        }
        region.AddRect(horizontal ? Box(from, y, to, y + thickness) : Box(y, from, y + thickness, to));
    };
    add(0, solid, 0, across);
    if (count <= 0)
        return;
    // Rows advance by half a cell but are a full cell thick, so the speckles of neighbouring rows
    // overlap.
    for (int y = 0; y < across; y += std::max(1, cell / 2)) {
        for (int k = count; k >= 1; --k) {
            // The draw gets a wider range the farther the cell k lies from the solid part, so the
            // fringe thins out. If the draws spread evenly over 0 to k - 1, cell 1 is always set,
            // cell 10 in 2 of 10 rows and cell 20 in 1 of 20, since beyond dense only a 0 counts.
            const int r = engine.Random(k);
            if (k <= dense ? r <= 1 : r == 0)
                add(solid + (k - 1) * cell, solid + k * cell, y, cell);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Sweeps

enum class TFans
{
    // One fan that goes all the way round.
    Single,
    // Two fans with the same angles that differ in the side flag given to PieRegion, each making
    // half a turn.
    Opposite,
    // Two fans that start together at the top and open in opposite directions.
    Opening
};

// Adds the fans for the progress q to region, which the caller must have reset to the size of
// rect. d is 1 or -1 and sets the turning direction, while percent is the progress of the whole
// transition and matters only for the words. The list words is a scratch area: it is cleared and
// refilled here once words are due.
void SweepRegion(TRegionMask &region, TComplexRegion &words, const QRect &rect, TFans fans, int q, int d,
                 bool flipped, bool word, int percent)
{
    const int W = rect.width(), H = rect.height();
    const int cx = W / 2, cy = H / 2;
    // Half the diagonal, rounded up, so that the fan reaches into the corners: 400 x 300 gives
    // 250.
    const int R = int(std::ceil(std::sqrt(double(cx) * cx + double(cy) * cy)));
    // The y axis points down, so a negative quarter turn points to the top, where the fans start.
    const double up = -std::numbers::pi / 2;
    // Half a turn at q = 100. At q = 25 it is 45 degrees: the single fan doubles that to 90, while
    // each fan of a pair sweeps 45.
    const double turn = std::numbers::pi * q / 100;
    switch (fans) {
    case TFans::Single:
        region.AddPolygon(PieRegion(cx, cy, R, true, q, up + d * 2 * turn, up));
        break;
    case TFans::Opposite:
        region.AddPolygon(PieRegion(cx, cy, R, true, q / 2, up + d * turn, up));
        region.AddPolygon(PieRegion(cx, cy, R, false, q / 2, up + d * turn, up));
        break;
    case TFans::Opening:
        region.AddPolygon(PieRegion(cx, cy, R, !flipped, q / 2, up + d * turn, up));
        region.AddPolygon(PieRegion(cx, cy, R, !flipped, q / 2, up - d * turn, up));
        break;
    }
    // In the second half the words are added to the fans. They sit in the middle 70 percent of the
    // picture, columns 60 to 340 for a width of 400.
    if (word && percent > 50) {
        words.Clear();
        WordRegion(words, Box(W * 15 / 100, H * 15 / 100, W * 85 / 100, H * 85 / 100), percent, 0, true, true,
                   100);
        (void)words.CreateRegion(region);
    }
}

// Draws a sweep in one pass or, with blackPass, in two: the fans first cover the canvas with black
// and then uncover T from black. Region, Rects, Second and Black of the shared state are used as
// scratch and set up again in each frame that needs them.
void SweepTransition(const TIETransitionFrame &f, TFans fans, int d, bool blackPass, bool word)
{
    TTransitionState &state = TransitionState(f.Engine);
    const int p = f.Percent;
    const int W = f.Rect.width(), H = f.Rect.height();
    TRegionMask &region = state.Region;
    region.Reset(W, H);
    if (!blackPass) {
        SweepRegion(region, state.Rects, f.Rect, fans, p, d, false, word, p);
        region.Blit(f.Canvas, f.ToPicture);
        return;
    }
    // Each pass has its own progress at double speed: 30 percent is 60 of the first pass and 80
    // percent is 60 of the second. At 50 the second begins at 0, with a fully black picture.
    if (p <= 49) {
        // The black picture is kept between frames and made anew only when its size or format does
        // not fit.
        if (state.Black.size() != QSize(W, H) || state.Black.format() != QImage::Format_RGB32)
            state.Black = QImage(W, H, QImage::Format_RGB32);
        // Needed in each frame, because the words of an earlier one may still be on it.
        state.Black.fill(qRgb(0, 0, 0));
        if (word) {
            TRegionMask &words = state.Second;
            words.Reset(W, H);
            state.Rects.Clear();
            WordRegion(state.Rects, Box(W * 15 / 100, H * 15 / 100, W * 85 / 100, H * 85 / 100), p, 0, true,
                       true, 100);
            // The words are cut from T into the black picture, so they appear only where the black
            // fans have already passed.
            if (state.Rects.CreateRegion(words))
                words.Blit(state.Black, f.ToPicture);
        }
        // Words are switched off here because they are part of the black picture.
        SweepRegion(region, state.Rects, f.Rect, fans, 2 * p, d, false, false, p);
        region.Blit(f.Canvas, state.Black);
    } else {
        // Starts from the result of the first pass, so a frame of the second half does not need
        // the earlier frames on the canvas.
        FillRect(f.Canvas, f.Rect, qRgb(0, 0, 0));
        // The opening fans get the other side flag in this pass; the other kinds ignore it.
        SweepRegion(region, state.Rects, f.Rect, fans, 2 * p - 100, d, fans == TFans::Opening, word, p);
        region.Blit(f.Canvas, f.ToPicture);
    }
}

// What a region step did with a transition type: not its type, built the region to blit, or drew
// the frame itself.
enum class TRegionOutcome
{
    OtherType,
    Region,
    Drawn
};

// The frame of a region transition with its progress sizes, the engine's state and the region built.
struct TRegionFrame
{
    // f, state and region are references, so this struct must not outlive the call of
    // DrawRegionTransition that fills it.
    const TIETransitionFrame &f;
    TProgressSize s;
    int p, W, H, PW, PH, cx, cy;
    bool alt;
    TTransitionState &state;
    // Set by TransitionState; BlindsRegion draws a new random order when it is true.
    bool fresh;
    // The same mask as state.Region, already reset to W x H before the first step runs.
    TRegionMask &region;
};

// Sweeps draw themselves; false for the other types.
bool DrawSweepTransition(int type, const TIETransitionFrame &f, bool alt)
{
    // For the plain sweeps the alternative look adds the pass over black. The word sweeps make
    // that pass in any case; there it reverses the direction, except for the expanding one, which
    // opens both ways and ignores it.
    switch (type) {
    case iettSweepClockwise:
        SweepTransition(f, TFans::Single, 1, alt, false);
        return true;
    case iettSweepCounterClockwise:
        SweepTransition(f, TFans::Single, -1, alt, false);
        return true;
    case iettFullSweepClockwise:
        SweepTransition(f, TFans::Opposite, 1, alt, false);
        return true;
    case iettExpandingSweepClockwise:
        SweepTransition(f, TFans::Opening, 1, alt, false);
        return true;
    case iettWordHalfSweep:
        SweepTransition(f, TFans::Single, alt ? -1 : 1, true, true);
        return true;
    case iettWordFullSweep:
        SweepTransition(f, TFans::Opposite, alt ? -1 : 1, true, true);
        return true;
    case iettWordFullExpandingSweep:
        SweepTransition(f, TFans::Opening, 1, true, true);
        return true;
    default:
        return false;
    }
}

// Rotating and spiralling polygons, which draw themselves.
TRegionOutcome RotatingRegion(int type, TRegionFrame &frame)
{
    const TIETransitionFrame &f = frame.f;
    const int p = frame.p;
    const int PW = frame.PW;
    const int PH = frame.PH;
    const int cx = frame.cx;
    const int cy = frame.cy;
    const bool alt = frame.alt;
    TRegionMask &region = frame.region;
    switch (type) {
    case iettRotationalRectangle:
    case iettRotationalRectangleCounterClockwise:
    case iettSpirallingRectangleClockwise:
    case iettSpirallingRectangleCounterClockwise: {
        // Corners at half the progress sizes around the middle, so the sides are about PW and PH
        // long.
        const QPolygon rectangle = Poly({{cx - PW / 2, cy - PH / 2},
                                         {cx + PW / 2, cy - PH / 2},
                                         {cx + PW / 2, cy + PH / 2},
                                         {cx - PW / 2, cy + PH / 2}});
        // Relies on the enum, where both spiralling types come after the rotational ones of this
        // case. Spirals get a centre that moves with the progress, the others the fixed middle.
        // The direction is taken from f.Clockwise and not from the type.
        const bool spiral = type >= iettSpirallingRectangleClockwise;
        RotatedPolygonBlit(f.Canvas, f.ToPicture,
                           {.Points = rectangle,
                            .Centre = spiral ? QPoint(PW, PH) : QPoint(cx, cy),
                            .Clockwise = f.Clockwise,
                            .Percent = p},
                           region);
        return TRegionOutcome::Drawn;
    }
    case iettRotationalStar:
    case iettRotationalStarCounterClockwise: {
        // Tips and inner corners alternate: tips at twice the progress size from the middle, inner
        // corners at half of it. With cx = 200 and PW = 100 the side tips are at 0 and 400 and the
        // inner corners at 150 and 250.
        const QPolygon star = Poly({{cx - 2 * PW, cy},
                                    {cx - PW / 2, cy - PH / 2},
                                    {cx, cy - 2 * PH},
                                    {cx + PW / 2, cy - PH / 2},
                                    {cx + 2 * PW, cy},
                                    {cx + PW / 2, cy + PH / 2},
                                    {cx, cy + 2 * PH},
                                    {cx - PW / 2, cy + PH / 2}});
        RotatedPolygonBlit(f.Canvas, f.ToPicture,
                           {.Points = star, .Centre = QPoint(cx, cy), .Clockwise = f.Clockwise, .Percent = p},
                           region);
        return TRegionOutcome::Drawn;
    }
    case iettTriangularWipe: {
        // The larger progress size sets both directions, so the triangle is as wide as it is high,
        // 2 * b. Here the alternative look picks the direction, not f.Clockwise.
        const int b = std::max(PW, PH) / 2;
        const QPolygon triangle = Poly({{cx, cy - b}, {cx + b, cy + b}, {cx - b, cy + b}});
        RotatedPolygonBlit(f.Canvas, f.ToPicture,
                           {.Points = triangle, .Centre = QPoint(cx, cy), .Clockwise = !alt, .Percent = p},
                           region);
        return TRegionOutcome::Drawn;
    }
    default:
        return TRegionOutcome::OtherType;
    }
    return TRegionOutcome::Region;
}

// Curved wipes (rounded rectangles) and the crossing crisscross.
TRegionOutcome RoundedWipeRegion(int type, TRegionFrame &frame)
{
    const TProgressSize &s = frame.s;
    const int W = frame.W;
    const int H = frame.H;
    const int PW = frame.PW;
    const int PH = frame.PH;
    TTransitionState &state = frame.state;
    TRegionMask &region = frame.region;
    switch (type) {
    case iettCurvedWipeFromLeft:
        // The box starts two widths outside the picture, so only its rounded right end is seen.
        // That end runs to 2 * PW: with W = 100 it touches the right edge at PW = 50, and the
        // remaining progress moves the rounded corners on outwards.
        region.AddRoundRect(Box(-2 * W, 0, 2 * PW, H + 1), 2 * W, 2 * W);
        break;
    case iettCurvedWipeFromRight:
        region.AddRoundRect(Box(W - 2 * PW, 0, 3 * W, H + 1), 2 * W, 2 * W);
        break;
    case iettCurvedWipeFromTop:
        region.AddRoundRect(Box(0, -2 * H, W + 1, 2 * PH), 2 * H, 2 * H);
        break;
    case iettCurvedWipeFromBottom:
        region.AddRoundRect(Box(0, H - 2 * PH, W + 1, 3 * H), 2 * H, 2 * H);
        break;
    case iettCurvedWipeFromTopLeft:
        // The corner wipes start one picture size outside and reach 1.5 times the progress size:
        // PW = 100 gives a right edge at 150.
        region.AddRoundRect(Box(-W, -H, 3 * PW / 2, 3 * PH / 2), 2 * W, 2 * H);
        break;
    case iettCurvedWipeFromTopRight:
        region.AddRoundRect(Box(W - 3 * PW / 2, -H, 2 * W, 3 * PH / 2), 2 * W, 2 * H);
        break;
    case iettCurvedWipeFromBottomLeft:
        region.AddRoundRect(Box(-W, H - 3 * PH / 2, 3 * PW / 2, 2 * H), 2 * W, 2 * H);
        break;
    case iettCurvedWipeFromBottomRight:
        region.AddRoundRect(Box(W - 3 * PW / 2, H - 3 * PH / 2, 2 * W, 2 * H), 2 * W, 2 * H);
        break;
    case iettCrisscrossWipeFromBottomLeftTopRight: {
        // The crossing of the crisscrosses from the bottom right and from the top left.
        TBarsPart h, v;
        (void)BarsParts(iettCrisscrossWipeFromBottomRight, s, h, v);
        BarsRegion(region, s, h, v);
        // DrawRegionTransition resets only the main mask, so the second one has to be reset here
        // or bars of earlier use would stay in it.
        state.Second.Reset(W, H);
        (void)BarsParts(iettCrisscrossWipeFromTopLeft, s, h, v);
        BarsRegion(state.Second, s, h, v);
        // Only pixels covered by both patterns remain.
        region.Intersect(state.Second);
        break;
    }
    default:
        return TRegionOutcome::OtherType;
    }
    return TRegionOutcome::Region;
}

// Blinds and grids of rectangles.
TRegionOutcome BlindsRegion(int type, TRegionFrame &frame)
{
    const int p = frame.p;
    const int W = frame.W;
    const int H = frame.H;
    const int PW = frame.PW;
    const int PH = frame.PH;
    const bool alt = frame.alt;
    TTransitionState &state = frame.state;
    const bool fresh = frame.fresh;
    TRegionMask &region = frame.region;
    switch (type) {
    case iettVerticalBlinds:
    case iettHorizontalBlinds: {
        const bool vertical = type == iettVerticalBlinds;
        const int length = vertical ? W : H;
        // n is half the distance between slats, at least 1 so that the loop advances. With a
        // length of 360 it is 10: at 50 percent the slats cover 5 to 14, 25 to 34 and so on, and
        // at 100 percent they touch.
        const int n = length / 40 + 1;
        const int a = MulDiv(n, p, 100);
        // Runs to length + n because a slat centred beyond the edge can still reach into the
        // picture.
        for (int x = n; x < length + n; x += 2 * n)
            region.AddRect(vertical ? Box(x - a, 0, x + a, H) : Box(0, x - a, W, x + a));
        break;
    }
    case iettUnevenBlindsFromLeft:
    case iettUnevenBlindsFromRight:
    case iettUnevenBlindsFromTop:
    case iettUnevenBlindsFromBottom: {
        // Relies on the enum listing left and right before top and bottom.
        const bool vertical = type <= iettUnevenBlindsFromRight;
        // The pitch itself grows with the progress, so slats move apart while they widen. With W =
        // 200, PW = 100 and 50 percent they cover 0 to 49 and 100 to 149.
        const int pitch = vertical ? PW : PH;
        const int length = vertical ? W : H;
        if (pitch <= 0)
            break; // nothing while the pitch is 0; the loops below always advance
        const int a = MulDiv(pitch, p, 100);
        auto slat = [&](int from, int to) {
            region.AddRect(vertical ? Box(from, 0, to, H) : Box(0, from, W, to));
        };
        if (type == iettUnevenBlindsFromLeft || type == iettUnevenBlindsFromTop) {
            for (int x = 0; x < length; x += pitch)
                slat(x, x + a);
        } else {
            // Counts from the far edge, so the slats start there and grow the other way.
            for (int x = length; x > 0; x -= pitch)
                slat(x - a, x);
        }
        break;
    }
    case iettExpandingRectangles: {
        // The squares grow around fixed centres 2 * n apart: a shorter side of 190 gives n = 20,
        // and at 50 percent squares of 20. At 100 percent they are 40 wide and fill the grid.
        const int n = std::min(W, H) / 10 + 1;
        const int a = MulDiv(n, p, 100);
        for (int y = n; y < H + n; y += 2 * n)
            for (int x = n; x < W + n; x += 2 * n)
                region.AddRect(Box(x - a, y - a, x + a, y + a));
        break;
    }
    case iettRectanglesFromTheLeft:
    case iettRectanglesFromTheRight:
    case iettRectanglesFromTheTop:
    case iettRectanglesFromTheBottom: {
        const int count = alt ? 6 : 12;
        // The order is drawn once and kept in the state; drawn again in each frame, the bars would
        // jump about.
        if (fresh)
            RandomOrder(state.Order, count - 1);
        // The bars come in one after another, each with an equal share of the progress. Twelve
        // bars get 8 percent each, so all of them are complete at 96.
        const int share = 100 / count;
        const bool rows = type <= iettRectanglesFromTheRight;
        const int extent = rows ? W : H;
        // The 1 makes up for the rounded division, so the bars cover the whole side: 100 / 12 + 1
        // = 9, and 12 bars reach 108.
        const int thickness = (rows ? H : W) / count + 1;
        for (int i = 0; i < count; ++i) {
            int length;
            // With shares of 8, progress 20 has bars 0 and 1 complete and bar 2 at 4 of 8, half
            // its extent; later bars are skipped.
            if (p > share * (i + 1))
                length = extent;
            else if (p > share * i)
                length = MulDiv(extent, p - share * i, share);
            else
                continue;
            // i is the turn in which a bar comes and Order gives its place.
            const int at = state.Order[size_t(i)] * thickness;
            switch (type) {
            case iettRectanglesFromTheLeft:
                region.AddRect(Box(0, at, length, at + thickness));
                break;
            case iettRectanglesFromTheRight:
                region.AddRect(Box(W - length, at, W, at + thickness));
                break;
            case iettRectanglesFromTheTop:
                region.AddRect(Box(at, 0, at + thickness, length));
                break;
            default:
                region.AddRect(Box(at, H - length, at + thickness, H));
                break;
            }
        }
        break;
    }
    default:
        return TRegionOutcome::OtherType;
    }
    return TRegionOutcome::Region;
}

// Polygon wipes: diagonals, starbursts, arrows, bow ties, crosses, diamonds and triangles.
TRegionOutcome PolygonWipeRegion(int type, TRegionFrame &frame)
{
    const int p = frame.p;
    const int W = frame.W;
    const int H = frame.H;
    const int PW = frame.PW;
    const int PH = frame.PH;
    const int cx = frame.cx;
    const int cy = frame.cy;
    const bool alt = frame.alt;
    TRegionMask &region = frame.region;
    switch (type) {
    case iettWipeDiagonalFromTopLeft:
        // The legs are twice the progress sizes because the slanted side has to reach the opposite
        // corner: with legs of 2 * W and 2 * H it passes exactly through (W, H).
        region.AddPolygon(Poly({{0, 0}, {2 * PW, 0}, {0, 2 * PH}}));
        break;
    case iettWipeDiagonalFromTopRight:
        region.AddPolygon(Poly({{W, 0}, {W - 2 * PW, 0}, {W, 2 * PH}}));
        break;
    case iettWipeDiagonalFromBottomLeft:
        region.AddPolygon(Poly({{0, H}, {2 * PW, H}, {0, H - 2 * PH}}));
        break;
    case iettWipeDiagonalFromBottomRight:
        region.AddPolygon(Poly({{W, H}, {W - 2 * PW, H}, {W, H - 2 * PH}}));
        break;
    case iettDiagonalSweepClockwise:
        // The two triangles end as the halves on either side of the diagonal from top left to
        // bottom right. One grows down the right edge, the other up the left edge.
        region.AddPolygon(Poly({{W, 0}, {0, 0}, {W, PH}}));
        region.AddPolygon(Poly({{W, H}, {0, H}, {0, H - PH}}));
        break;
    case iettDiagonalSweepCounterClockwise:
        region.AddPolygon(Poly({{0, H}, {0, 0}, {PW, H}}));
        region.AddPolygon(Poly({{W, H}, {W, 0}, {W - PW, 0}}));
        break;
    case iettStarburstClockwiseFromCenter:
        // Four triangles share the middle as a corner. Each starts at its own picture corner and
        // spreads along one edge until it reaches the next corner.
        region.AddPolygon(Poly({{cx, cy}, {0, 0}, {PW, 0}}));
        region.AddPolygon(Poly({{cx, cy}, {0, H}, {0, H - PH}}));
        region.AddPolygon(Poly({{cx, cy}, {W, H}, {W - PW, H}}));
        region.AddPolygon(Poly({{cx, cy}, {W, 0}, {W, PH}}));
        break;
    case iettStarburstCounterClockwiseFromCenter:
        region.AddPolygon(Poly({{cx, cy}, {0, 0}, {0, PH}}));
        region.AddPolygon(Poly({{cx, cy}, {0, H}, {PW, H}}));
        region.AddPolygon(Poly({{cx, cy}, {W, H}, {W, H - PH}}));
        region.AddPolygon(Poly({{cx, cy}, {W, 0}, {W - PW, 0}}));
        break;
    case iettArrowWipeFromLeft:
        // Doubling the tip's distance lets the arrow fill the picture: at PW = W and PH = H its
        // upper side runs from (0, cy - H) to (2 * W, cy) and passes through the top right corner.
        region.AddPolygon(Poly({{0, cy - PH}, {2 * PW, cy}, {0, cy + PH}}));
        break;
    case iettArrowWipeFromRight:
        region.AddPolygon(Poly({{W, cy - PH}, {W - 2 * PW, cy}, {W, cy + PH}}));
        break;
    case iettArrowWipeFromTop:
        region.AddPolygon(Poly({{cx - PW, 0}, {cx, 2 * PH}, {cx + PW, 0}}));
        break;
    case iettArrowWipeFromBottom:
        region.AddPolygon(Poly({{cx - PW, H}, {cx, H - 2 * PH}, {cx + PW, H}}));
        break;
    case iettHorizontalBowTieWipe:
        // The tips need only go to PW here, since each arrow has just its own half of the picture
        // to cover.
        region.AddPolygon(Poly({{0, cy - PH}, {PW, cy}, {0, cy + PH}}));
        region.AddPolygon(Poly({{W, cy - PH}, {W - PW, cy}, {W, cy + PH}}));
        break;
    case iettVerticalBowTieWipe:
        region.AddPolygon(Poly({{cx - PW, 0}, {cx, 2 * PH}, {cx + PW, 0}}));
        region.AddPolygon(Poly({{cx - PW, H}, {cx, H - 2 * PH}, {cx + PW, H}}));
        break;
    case iettDiagonalCrossToCenter:
    case iettDiagonalCrossFromCenter: {
        const bool out = type == iettDiagonalCrossFromCenter;
        // With W = 200 and PW = 50, a is 25 when the triangles grow towards the middle and 75 when
        // they shrink back to the edges.
        const int a = out ? (W - PW) / 2 : PW / 2;
        const int b = out ? (H - PH) / 2 : PH / 2;
        // The outward cross is what the triangles leave over, so the mask starts full and they are
        // cut from it.
        if (out)
            region.Reset(W, H, true);
        const QPolygon triangles[] = {
            Poly({{0, cy - b}, {a, cy}, {0, cy + b}}), Poly({{W, cy - b}, {W - a, cy}, {W, cy + b}}),
            Poly({{cx - a, 0}, {cx, b}, {cx + a, 0}}), Poly({{cx - a, H}, {cx, H - b}, {cx + a, H}})};
        for (const QPolygon &t : triangles) {
            if (out)
                region.CutPolygon(t);
            else
                region.AddPolygon(t);
        }
        break;
    }
    case iettDiamondWipeFromCenter:
        // Half-diagonals of PW and PH: at full progress the slanted sides pass through the
        // picture's corners.
        region.AddPolygon(Poly({{cx - PW, cy}, {cx, cy - PH}, {cx + PW, cy}, {cx, cy + PH}}));
        break;
    case iettDiamondWipeToCenter:
        region.Reset(W, H, true);
        // The diamond cut from the full mask has a half-width of 2 * cx - PW. With W = 200 it
        // shrinks from 200, which reaches beyond both sides, to 0.
        region.CutPolygon(Poly({{PW - cx, cy}, {cx, PH - cy}, {3 * cx - PW, cy}, {cx, 3 * cy - PH}}));
        break;
    case iettExpandingTriangles: {
        const int cw = W / 10 + 1, ch = H / 10 + 1;
        // Dividing by 50 lets the triangles grow to twice the half pitch. They must overlap their
        // neighbours, since triangles that merely touch would leave gaps. With W = 190, cw is 20
        // and hw reaches 40.
        const int hw = MulDiv(cw, p, 50), hh = MulDiv(ch, p, 50);
        for (int y = ch; y < H + ch; y += 2 * ch)
            for (int x = cw; x < W + cw; x += 2 * cw)
                region.AddPolygon(alt ? Poly({{x - hw, y + hh}, {x, y - hh}, {x + hw, y + hh}})
                                      : Poly({{x - hw, y - hh}, {x, y + hh}, {x + hw, y - hh}}));
        break;
    }
    case iettExpandingDiamonds: {
        const int n = std::min(W, H) / 10 + 1;
        // A diamond covers its square cell only when its half-diagonal is 2 * n, because a cell
        // corner is n away in both directions.
        const int a = MulDiv(n, p, 50);
        for (int y = n; y < H + n; y += 2 * n)
            for (int x = n; x < W + n; x += 2 * n)
                region.AddPolygon(Poly({{x - a, y}, {x, y - a}, {x + a, y}, {x, y + a}}));
        break;
    }
    default:
        return TRegionOutcome::OtherType;
    }
    return TRegionOutcome::Region;
}

// Zigzags: a band with zigzag edges; the "to" types leave F in a shrinking band and draw themselves.
TRegionOutcome ZigzagRegion(int type, TRegionFrame &frame)
{
    const TIETransitionFrame &f = frame.f;
    const TProgressSize &s = frame.s;
    const int p = frame.p;
    const int W = frame.W;
    const int H = frame.H;
    const int cx = frame.cx;
    const int cy = frame.cy;
    const bool alt = frame.alt;
    TTransitionState &state = frame.state;
    TRegionMask &region = frame.region;
    switch (type) {
    case iettZigzagWipeFromHorizon:
    case iettZigzagWipeToHorizon:
    case iettZigzagWipeFromVerticalCenter:
    case iettZigzagWipeToVerticalCenter: {
        const bool to = type == iettZigzagWipeToHorizon || type == iettZigzagWipeToVerticalCenter;
        const bool horizon = type == iettZigzagWipeFromHorizon || type == iettZigzagWipeToHorizon;
        // The "to" types run the band backwards: at 30 percent they use the size for 70.
        const TProgressSize z0 = to ? ProgressSize(f.Rect, 100 - p) : s;
        const int factor = alt ? 2 : 1;
        const int step = (horizon ? W : H) / 10 * factor;
        const int z = (horizon ? H : W) / 10 * factor;
        const int q = to ? 100 - p : p;
        // The teeth need room of their own: adding a full z at the end moves even the inner points
        // out to the picture's edge.
        const int b = MulDiv(z, q, 100) + (horizon ? z0.PH : z0.PW) / 2;
        const int c = horizon ? cy : cx;
        QPolygon &band = state.Points;
        band.clear();
        for (int i = 0; i < 12; ++i) {
            const int along = i * step;
            // Both edges swing the same way at each point, so the band is equally thick along its
            // length and empty when b is 0. With c = 100, b = 60 and z = 20 the first edge
            // alternates between 60 and 20, the second between 180 and 140.
            const int across = c - b + (i % 2 == 0 ? z : -z);
            band << (horizon ? QPoint(along, across) : QPoint(across, along));
        }
        // Goes back along the second edge, so that the outline closes without crossing itself.
        for (int i = 11; i >= 0; --i) {
            const int along = i * step;
            const int across = c + b + (i % 2 == 0 ? z : -z);
            band << (horizon ? QPoint(along, across) : QPoint(across, along));
        }
        region.AddPolygon(band);
        if (to) {
            // T fills the canvas first and F is put back inside the band. The frame is then
            // complete and must not be blitted again with T.
            CopyWhole(f.Canvas, f.ToPicture);
            region.Blit(f.Canvas, f.FromPicture);
            return TRegionOutcome::Drawn;
        }
        break;
    }
    default:
        return TRegionOutcome::OtherType;
    }
    return TRegionOutcome::Region;
}

// Speckles, bars and shreds: every other region type.
void PatternRegion(int type, TRegionFrame &frame)
{
    const TIETransitionFrame &f = frame.f;
    const TProgressSize &s = frame.s;
    const int W = frame.W;
    const int H = frame.H;
    const int PW = frame.PW;
    const int PH = frame.PH;
    const bool alt = frame.alt;
    TRegionMask &region = frame.region;
    switch (type) {
    case iettSpeckledWipeFromLeft:
    case iettSpeckledWipeFromRight:
    case iettSpeckledWipeFromTop:
    case iettSpeckledWipeFromBottom:
        SpeckleRegion(region, f.Engine, type, s);
        break;
    default: {
        TBarsPart h, v;
        int hm = 0, vm = 0;
        // A type that neither table knows leaves the mask as it was reset.
        if (BarsParts(type, s, h, v)) {
            BarsRegion(region, s, h, v);
        } else if (ShredModes(type, hm, vm)) {
            const int side = std::min(W, H) / 200;
            // At least 1, as AddShreds divides by it and steps with it. A shorter side of 1000
            // gives 6, or 11 in the alternative look.
            const int e = alt ? side * 2 + 1 : side + 1;
            AddShreds(region, f.Engine, hm, PW, W, H, e, true);
            AddShreds(region, f.Engine, vm, PH, H, W, e, false);
        }
        break;
    }
    }
}

} // namespace

bool IsRegionTransition(int type)
{
    return std::find(std::begin(RegionTypes), std::end(RegionTypes), type) != std::end(RegionTypes);
}

// Draws one frame onto f.Canvas. Sweeps go first because they fetch the state and reset the mask
// by themselves.
void DrawRegionTransition(int type, const TIETransitionFrame &f)
{
    if (DrawSweepTransition(type, f, AlternativeTransitions))
        return;

    const TProgressSize s = ProgressSize(f.Rect, f.Percent);
    bool fresh = false;
    TTransitionState &state = TransitionState(f.Engine, &fresh);
    TRegionMask &region = state.Region;
    // Has to come before the steps: they only add to the mask, so shapes of an earlier frame would
    // otherwise remain.
    region.Reset(s.W, s.H);
    TRegionFrame frame{.f = f,
                       .s = s,
                       .p = f.Percent,
                       .W = s.W,
                       .H = s.H,
                       .PW = s.PW,
                       .PH = s.PH,
                       .cx = s.W / 2,
                       .cy = s.H / 2,
                       .alt = AlternativeTransitions,
                       .state = state,
                       .fresh = fresh,
                       .region = region};
    // Each step answers OtherType for types it has no case for, and the loop goes on to the next.
    // PatternRegion is not in the list because it returns nothing and takes whatever is left.
    for (const auto step :
         {RotatingRegion, RoundedWipeRegion, BlindsRegion, PolygonWipeRegion, ZigzagRegion}) {
        switch (step(type, frame)) {
        case TRegionOutcome::Drawn:
            // The step has already written the canvas, so the mask is not used again.
            return;
        case TRegionOutcome::Region:
            region.Blit(f.Canvas, f.ToPicture);
            return;
        case TRegionOutcome::OtherType:
            break;
        }
    }
    PatternRegion(type, frame);
    region.Blit(f.Canvas, f.ToPicture);
}

} // namespace vtl
