/*
 * Paints one frame of the figure, word, random-layout, Pacman, twist and overlay-slide
 * transitions. DrawShapeTransition maps the type to a painter with its scale and figure code. The
 * wipes, random layouts and Pacman build a mask of where the new picture shows and blit ToPicture
 * through it; the twists copy parallelograms, and the slides draw with a QPainter. Masks and
 * scratch lists live in the engine's transition state. The random layouts of shapes and boxes also
 * rely on what the previous frame left there, so their painters must not overwrite the accumulated
 * mask.
 */
#include "render/ShapeTransitions.h"

#include "render/TransitionDrawing.h"
#include "render/TransitionHelpers.h"
#include "utility/Rounding.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

namespace vtl {

namespace {

// Shape codes besides the platform's kinds.
constexpr int ShapeWord = 100;
// Codes from 100 up are handled by AddShape itself. Any other code reaches ShapeRegion unchanged,
// so a new code here needs its own case there.
constexpr int ShapeCircle = 101;
constexpr int ShapeDiamond = 102;

constexpr int HeartKind = 15, SecondHeartKind = 16, Star5Kind = 0, Star6Kind = 1, BoltKind = 6,
              SecondBoltKind = 7, ExplosionKind = 8, SecondExplosionKind = 9, CrossKind = 10;

// The choice affects more than the outline: the painters copy F first for SecondHeartKind but not
// for HeartKind.
int HeartShapeKind()
{
    return AlternativeTransitions ? SecondHeartKind : HeartKind;
}

int ExplosionShapeKind()
{
    return AlternativeTransitions ? SecondExplosionKind : ExplosionKind;
}

// How a word is spelled inside a shape.
struct TSpelling
{
    // Read only when the code is ShapeWord; AddShape passes the three values on to WordRegion and
    // ignores them for other figures.
    int Start = 0;
    int End = 100;
    bool CellHeight = true;
};

// Adds (or cuts) the shape of code inscribed in rect.
void AddShape(TTransitionState &state, TRegionMask &region, int code, const QRect &rect, int percent,
              TSpelling spelling = {}, bool cut = false)
{
    // Uses state.Points and state.Rects as scratch, so whatever a caller left in them is lost. The
    // region may be any mask of the same state, as RandomShapes does with Region and Second.
    switch (code) {
    case ShapeCircle:
        if (cut)
            region.CutEllipse(rect);
        else
            region.AddEllipse(rect);
        break;
    case ShapeDiamond: {
        // Right and bottom are computed as start plus size because QRect::right() is one less.
        // With left 10 and width 20, r is 30 and the top and bottom corners sit at x = 20, the
        // true middle.
        const int l = rect.left(), t = rect.top(), r = rect.left() + rect.width(),
                  b = rect.top() + rect.height();
        const QPolygon diamond(
            QList<QPoint>{{l, (t + b) / 2}, {(l + r) / 2, t}, {r, (t + b) / 2}, {(l + r) / 2, b}});
        if (cut)
            region.CutPolygon(diamond);
        else
            region.AddPolygon(diamond);
        break;
    }
    case ShapeWord:
        // Emptied for each word so that the loop below handles only this word's rectangles and not
        // those of the previous grid position.
        state.Rects.Clear();
        WordRegion(state.Rects, rect, percent, spelling.Start, spelling.CellHeight, false, spelling.End);
        for (const QRect &r : state.Rects.Rects()) {
            if (cut)
                region.CutRect(r);
            else
                region.AddRect(r);
        }
        break;
    default:
        ShapeRegion(code, rect, state.Points);
        if (cut)
            region.CutPolygon(state.Points);
        else
            region.AddPolygon(state.Points);
        break;
    }
}

// The shapes over which F is first copied whole.
bool CopiesOutgoingFirst(int code)
{
    // Asked by CentreShapeWipe only. ExpandingShapes and InAndOutWipe make the same test without
    // the cross, which DrawShapeTransition never gives them.
    return code == CrossKind || code == SecondHeartKind || code == ShapeWord;
}

// ---------------------------------------------------------------------------------------------------
// Centre shape wipes, expanding shapes, in and out wipes

void CentreShapeWipe(const TIETransitionFrame &f, double scale, bool inward, int code)
{
    // Outward, the mask starts empty and a growing figure is added; inward, it starts full and a
    // shrinking figure is cut out, so the old picture is what remains in the middle. Both boxes
    // are centred on (cx, cy).
    TTransitionState &state = TransitionState(f.Engine);
    const auto [W, H, PW, PH] = ProgressSize(f.Rect, f.Percent);
    const int cx = W / 2, cy = H / 2;
    TRegionMask &region = state.Region;
    if (!inward) {
        region.Reset(W, H);
        if (code == ShapeCircle) {
            // The box reaches PW to each side of the centre, so at full progress it is twice the
            // frame's width and its rounded corners lie outside the frame. With PW = 100 the box
            // is 200 wide and the rounding 180.
            region.AddRoundRect(Box(cx - PW, cy - PH, cx + PW, cy + PH), 9 * PW / 5, 9 * PH / 5);
        } else {
            // Here scale multiplies the half size directly: 1.3 with PW = 100 gives a box reaching
            // 130 to each side. The circle above ignores scale.
            const int hx = int(Round(scale * PW)), hy = int(Round(scale * PH));
            AddShape(state, region, code, Box(cx - hx, cy - hy, cx + hx, cy + hy), f.Percent, {0, 60, true});
        }
    } else {
        region.Reset(W, H, true);
        if (code == ShapeCircle) {
            // The half width is 2 * cx - PW. For W = 200 the hole spans -100 to 300 at the start,
            // 0 to 200 at PW = 100, and closes at x = 100 when PW reaches 200.
            region.CutRoundRect(Box(PW - cx, PH - cy, 3 * cx - PW, 3 * cy - PH), 9 * (W - PW) / 5,
                                9 * (H - PH) / 5);
        } else {
            // Inward, scale adds to the half size instead of multiplying it, and the addition
            // shrinks with the remaining progress so that the hole still closes at the end. For W
            // = 200, PW = 50 and scale 1.3, hx is 150 plus 195 / 2, that is 247.
            int hx = 2 * cx - PW, hy = 2 * cy - PH;
            if (scale != 1) {
                hx += int(Round(scale * (W - PW))) / 2;
                hy += int(Round(scale * (H - PH))) / 2;
            }
            AddShape(state, region, code, Box(cx - hx, cy - hy, cx + hx, cy + hy), f.Percent, {60, 100, true},
                     true);
        }
    }
    // The copy has to precede the blit, which writes only inside the mask. The word's letter
    // changes with the percentage, so one frame's figure need not cover the last one's, and
    // uncovered pixels must return to F.
    if (CopiesOutgoingFirst(code))
        CopyWhole(f.Canvas, f.FromPicture);
    region.Blit(f.Canvas, f.ToPicture);
}

// Places equal figures on a grid of cells 2 * a wide and grows them all together until they
// overlap.
void ExpandingShapes(const TIETransitionFrame &f, double scale, int code)
{
    TTransitionState &state = TransitionState(f.Engine);
    const int W = f.Rect.width(), H = f.Rect.height();
    const int a = std::min(W, H) / 10 + 1;
    // The half size ends at scale * a / 2. For a 400 by 300 frame a is 31, and scale 3 at 50
    // percent gives 93 * 50 / 200, about 23. Circles finish at 1.5 * a, just beyond the 1.41 * a
    // from a cell's centre to its corner, so no gaps remain.
    const int b = MulDiv(int(Round(scale * a)), f.Percent, 200);
    TRegionMask &region = state.Region;
    region.Reset(W, H);
    // The first test drops figures whose box starts beyond the frame; the second ends the grid at
    // the last cell that touches it.
    for (int y = a; y - b < H && y < H + a; y += 2 * a)
        for (int x = a; x - b < W && x < W + a; x += 2 * a)
            AddShape(state, region, code, Box(x - b, y - b, x + b, y + b), f.Percent, {0, 50, true});
    if (code == ShapeWord || code == SecondHeartKind)
        CopyWhole(f.Canvas, f.FromPicture);
    region.Blit(f.Canvas, f.ToPicture);
}

// The new picture appears along the outline of a figure inscribed in the frame and spreads both
// ways: an outer figure grows past the edges while a hole in it shrinks to the centre.
void InAndOutWipe(const TIETransitionFrame &f, double scale, int code)
{
    TTransitionState &state = TransitionState(f.Engine);
    const auto [W, H, PW, PH] = ProgressSize(f.Rect, f.Percent);
    const int cx = W / 2, cy = H / 2;
    const int hx = PW / 2, hy = PH / 2;
    TRegionMask &region = state.Region;
    region.Reset(W, H);
    if (code == ShapeDiamond) {
        // At full progress hx equals cx and the outer diamond runs from -cx to 3 * cx, which puts
        // the frame's corners exactly on its sides. The diamond therefore needs no scale.
        region.AddPolygon(
            QPolygon(QList<QPoint>{{-hx, cy}, {cx, -hy}, {2 * cx + hx, cy}, {cx, 2 * cy + hy}}));
        region.CutPolygon(QPolygon(QList<QPoint>{{hx, cy}, {cx, hy}, {2 * cx - hx, cy}, {cx, 2 * cy - hy}}));
    } else {
        // Scale widens only the outer figure; the hole follows hx and hy alone. With W = 200, PW =
        // 100 and scale 1.6, the outer box spans -80 to 280 and the hole's box 50 to 150.
        const int sx = int(Round(scale * hx)), sy = int(Round(scale * hy));
        AddShape(state, region, code, Box(-sx, -sy, 2 * cx + sx, 2 * cy + sy), f.Percent, {0, 50, true});
        // Cut after the outer figure is added; the other way round, the addition would fill the
        // hole again.
        AddShape(state, region, code, Box(hx, hy, 2 * cx - hx, 2 * cy - hy), f.Percent, {10, 80, true}, true);
    }
    if (code == ShapeWord || code == SecondHeartKind)
        CopyWhole(f.Canvas, f.FromPicture);
    region.Blit(f.Canvas, f.ToPicture);
}

// ---------------------------------------------------------------------------------------------------
// Random layouts

uint64_t LayoutKey(TTransitionState &state, const TIETransitionFrame &f, int type, uint64_t extra)
{
    // Folds in what decides where and how large the items are, including AlternativeTransitions,
    // which changes sizes and figures. A painter whose layout depends on anything else must pass
    // it in extra, or items of the old layout stay in the mask.
    uint64_t key = LayoutSeed(state, f.ToPicture);
    for (uint64_t part : {uint64_t(type), uint64_t(f.Rect.width()), uint64_t(f.Rect.height()),
                          uint64_t(AlternativeTransitions), extra})
        key = (key ^ part) * 0x100000001b3ull;
    // The lowest bit is always set, so a key is never 0 and cannot match a stored key of 0.
    return key | 1;
}

// A grid of items at first, first + step ... (both ways, while below the limits), each with a random
// number below 100 drawn in order from the layout's seed. Brings the layout's masks up to percent: an
// item is in once its number is below percent. Items already drawn are kept from the last frame
// unless the layout changed or the percentage went back.
template <class Draw>
void UpdateLayout(TTransitionState &state, const TIETransitionFrame &f, uint64_t key, int percent, int first,
                  int step, int limitX, int limitY, Draw draw)
{
    const int W = f.Rect.width(), H = f.Rect.height();
    int from = state.LayoutPercent;
    // Going back in percentage needs a fresh start because items are only ever added to the masks.
    if (state.LayoutKey != key || percent < from || state.Region.Width() != W || state.Region.Height() != H) {
        state.Region.Reset(W, H);
        state.Second.Reset(W, H);
        from = 0;
        state.LayoutKey = key;
    }
    step = std::max(1, step); // a step computed from a small frame still advances
    // Seeded anew on every call, so each grid position gets the same number in each frame of a
    // layout.
    std::mt19937 generator(LayoutSeed(state, f.ToPicture));
    for (int y = first; y < limitY; y += step)
        for (int x = first; x < limitX; x += step) {
            // The number is drawn even for items that are not painted; skipping it would shift the
            // numbers of all later positions.
            const int r = RandomBelow(generator, 100);
            // Paints only what is new since the last frame: going from 30 to 45 percent adds the
            // items numbered 30 to 44. At 100 every item is in.
            if (r >= from && r < percent)
                draw(x, y);
        }
    state.LayoutPercent = percent;
}

// Here scale sets the spacing, not the size: the figures are 2 * a wide and 2 * d apart. With a
// shorter side of 300, divisor 12 and scale 0.2, a is 26 and d is 5, so figures 52 wide start
// every 10 pixels and overlap heavily.
void RandomShapes(const TIETransitionFrame &f, int type, double scale, int divisor, int code)
{
    TTransitionState &state = TransitionState(f.Engine);
    const int W = f.Rect.width(), H = f.Rect.height();
    const int a = std::min(W, H) / divisor + 1;
    const int d = std::max(1, int(Trunc(scale * a)));
    const bool explosions = type == iettRandomExplosions;
    // The word's letter changes with the percentage: a new letter is a new layout.
    const uint64_t extra = code == ShapeWord ? uint64_t(qHash(WordText(f.Percent, 0, false, 50))) : 0;
    UpdateLayout(state, f, LayoutKey(state, f, type, extra), f.Percent, d, 2 * d, W + a, H + a,
                 [&](int x, int y) {
                     const QRect rect = Box(x - a, y - a, x + a, y + a);
                     // For explosions the code argument is not used to choose the figure; each
                     // item goes into both masks.
                     if (explosions) {
                         // Both outlines are kept: the one of the percentage's parity is shown.
                         AddShape(state, state.Region, ExplosionKind, rect, f.Percent);
                         AddShape(state, state.Second, SecondExplosionKind, rect, f.Percent);
                     } else {
                         AddShape(state, state.Region, code, rect, f.Percent, {0, 50, false});
                     }
                 });
    // A changed letter restarts the layout, and pixels covered by the previous letter must go back
    // to F. With a single letter the layout only grows, so the copy is not needed.
    if (code == ShapeWord && WordTransitionParams.Word.size() > 1)
        CopyWhole(f.Canvas, f.FromPicture);
    const TRegionMask &shown = explosions && f.Percent % 2 == 1 ? state.Second : state.Region;
    shown.Blit(f.Canvas, f.ToPicture);
}

void RandomBigBoxes(const TIETransitionFrame &f)
{
    TTransitionState &state = TransitionState(f.Engine);
    const int W = f.Rect.width(), H = f.Rect.height();
    // Half the side of a box. The grid step is 2 * c, so the boxes tile the frame without gaps: a
    // shorter side of 300 gives 32 pixel boxes, or 16 pixel ones with AlternativeTransitions.
    const int c = AlternativeTransitions ? (std::min(W, H) / 20) / 2 + 1 : std::min(W, H) / 20 + 1;
    UpdateLayout(state, f, LayoutKey(state, f, iettRandomBigBoxes, 0), f.Percent, c, 2 * c, W + c, H + c,
                 [&](int x, int y) { state.Region.AddRect(Box(x - c, y - c, x + c, y + c)); });
    state.Region.Blit(f.Canvas, f.ToPicture);
}

// Works in two stages with one grid of tiny boxes: up to 60 percent the boxes fill the area around
// the word, and after that they fill the word itself.
void RandomBoxesWithWord(const TIETransitionFrame &f)
{
    TTransitionState &state = TransitionState(f.Engine);
    const int W = f.Rect.width(), H = f.Rect.height();
    const int p = f.Percent;
    const int b = AlternativeTransitions ? (std::min(W, H) / 400) / 2 + 1 : std::min(W, H) / 400 + 1;
    // One threshold for the boxes around the word up to 60 percent, one for those inside it above.
    const bool inside = p > 60;
    // Stretches each stage to 0..100 for UpdateLayout: p = 30 gives 50, and p = 80 gives 50 again
    // in the second stage. The differing extra value in the key makes the layout start over when
    // the stage changes.
    const int threshold = inside ? MulDiv(p - 60, 100, 40) : MulDiv(p, 100, 60);
    UpdateLayout(state, f, LayoutKey(state, f, iettRandomBoxesWithWord, inside ? 2 : 1), threshold, b, 2 * b,
                 W + b, H + b, [&](int x, int y) { state.Region.AddRect(Box(x - b, y - b, x + b, y + b)); });
    // Kept in the third mask, since Region holds the boxes gathered over the frames and Second
    // receives the result.
    TRegionMask &word = state.Third;
    word.Reset(W, H);
    state.Rects.Clear();
    WordRegion(state.Rects, Box(W * 5 / 100, H * 5 / 100, W * 95 / 100, H * 95 / 100), p, 0, true, true, 100);
    (void)state.Rects.CreateRegion(word);
    // Reached only at the very start, as p = 1 already gives a threshold of at least 1.
    if (threshold <= 0 && !inside) {
        // No box yet: the word itself.
        word.Blit(f.Canvas, f.ToPicture);
        return;
    }
    // Boxes outside the word, then (above 60 percent) all of the outside and the boxes inside.
    TRegionMask &shown = state.Second;
    // Combined in a copy: changing Region itself would damage the boxes that UpdateLayout expects
    // to find in the next frame.
    shown = state.Region;
    if (inside) {
        // Inverting and uniting makes everything outside the word new at once, so only the boxes
        // inside the word still make a visible difference.
        word.Invert();
        shown.Unite(word);
    } else {
        shown.Subtract(word);
    }
    shown.Blit(f.Canvas, f.ToPicture);
}

// The mask is rebuilt in each frame rather than added to, because a piece's cuts reach into its
// neighbours and the outline depends on which of them are in.
void RandomPuzzlePieces(const TIETransitionFrame &f)
{
    TTransitionState &state = TransitionState(f.Engine);
    const int W = f.Rect.width(), H = f.Rect.height();
    const int c = AlternativeTransitions ? (std::min(W, H) / 8) / 2 + 1 : std::min(W, H) / 8 + 1;
    // d is the radius of tabs and blanks, and h shifts them into the piece so that they join it
    // through a neck. A shorter side of 300 gives c = 38, d = 12 and h = 2.
    const int d = c / 3, h = c / 15;
    TRegionMask &region = state.Region;
    region.Reset(W, H);
    struct TPiece
    {
        int X, Y;
        bool Even;
    };
    // The pieces of this percentage: the squares first, then the blanks are cut and the tabs added, so
    // that a tab fills the neighbour's blank it fits into (the pieces meet as by exclusive or).
    std::mt19937 generator(LayoutSeed(state, f.ToPicture));
    auto pieces = [&](auto visit) {
        // Each pass works on its own copy of the generator and so sees the same numbers, and thus
        // the same pieces, as the other two.
        std::mt19937 g = generator;
        int j = 0;
        // The grid starts 2 * d outside the frame and runs on while a tab, reaching up to 2 * d
        // beyond its piece, could still show.
        for (int y = -2 * d + c; y - c - 2 * d < H; y += 2 * c, ++j) {
            int i = 0;
            for (int x = -2 * d + c; x - c - 2 * d < W; x += 2 * c, ++i)
                if (RandomBelow(g, 100) < f.Percent)
                    visit(TPiece{x, y, (i + j) % 2 == 0});
        }
    };
    pieces([&](TPiece p) { region.AddRect(Box(p.X - c, p.Y - c, p.X + c, p.Y + c)); });
    pieces([&](TPiece p) {
        const int x = p.X, y = p.Y;
        if (p.Even) {
            // Even pieces have blanks left and right and tabs above and below, odd ones the
            // reverse, so direct neighbours always pair a tab with a blank. With c = 38, d = 12
            // and h = 2, an even piece at x = 14 has its right blank from 30 to 54, exactly where
            // the odd piece at x = 90 puts its left tab.
            region.CutEllipse(Box(x - c - h, y - d, x + 2 * d - c - h, y + d));
            region.CutEllipse(Box(x + c + h - 2 * d, y - d, x + c + h, y + d));
        } else {
            region.CutEllipse(Box(x - d, y - c - h, x + d, y - c - h + 2 * d));
            region.CutEllipse(Box(x - d, y + c + h - 2 * d, x + d, y + c + h));
        }
    });
    pieces([&](TPiece p) {
        const int x = p.X, y = p.Y;
        if (p.Even) {
            region.AddEllipse(Box(x - d, y + h - c - 2 * d, x + d, y + h - c));
            region.AddEllipse(Box(x - d, y + c - h, x + d, y + c - h + 2 * d));
        } else {
            region.AddEllipse(Box(x + h - c - 2 * d, y - d, x + h - c, y + d));
            region.AddEllipse(Box(x + c - h, y - d, x + c - h + 2 * d, y + d));
        }
    });
    region.Blit(f.Canvas, f.ToPicture);
}

// ---------------------------------------------------------------------------------------------------
// Pacman

void PacmanWipe(const TIETransitionFrame &f, bool fromRight, bool simultaneous, int n)
{
    // Asked for before the state is fetched here, since PacmanMouthPhase learns from its own
    // TransitionState call whether the state is fresh.
    const int phase = PacmanMouthPhase(f);
    TTransitionState &state = TransitionState(f.Engine);
    const int W = f.Rect.width(), H = f.Rect.height();
    const int p = f.Percent;
    // The extra pixel makes the rows cover the full height despite the integer division: for H =
    // 100 and n = 3, rows of 33 would leave a line over, while rows of 34 reach 102.
    const int rh = H / n + 1;
    const int r = rh / 2;
    TRegionMask &region = state.Region;
    region.Reset(W, H);

    // The rows with a head: index and how far the head has come from the row's starting edge.
    struct TRow
    {
        int Index, X;
    };
    // Six is the largest number of simultaneous rows requested; the loop below stops there if n
    // were larger.
    std::array<TRow, 6> rows{};
    int count = 0;
    if (simultaneous) {
        for (int i = 0; i < n && count < int(rows.size()); ++i)
            rows[size_t(count++)] = {i, MulDiv(W, p, 100)};
    } else {
        // Each row gets 100 / n percent and the last one also takes the remainder. With n = 3 and
        // p = 50, row 1 is current and has done 17 of its 33 percent; at p = 100 the last head is
        // just past the edge.
        const int s = 100 / n;
        int current = n - 1;
        for (int i = 0; i < n - 1; ++i)
            if (p < (i + 1) * s) {
                current = i;
                break;
            }
        // The rows above the current one are finished and show the new picture over their full
        // width.
        region.AddRect(Box(0, 0, W, current * rh));
        rows[size_t(count++)] = {current, MulDiv(W, p - current * s, s)};
    }
    // Odd rows run against the starting direction, so the path snakes down the frame. head is the
    // centre of the head, and tip the foremost point in its direction of travel.
    auto reversed = [&](const TRow &row) { return fromRight != (row.Index % 2 == 1); };
    auto head = [&](const TRow &row) { return reversed(row) ? W - row.X : row.X; };
    auto tip = [&](const TRow &row) { return reversed(row) ? head(row) - r : head(row) + r; };
    // Heads first and their mouths cut, then the eaten parts and the pellets, so that a wide-open
    // mouth never bites into what is eaten.
    for (int i = 0; i < count; ++i)
        region.AddEllipse(Box(head(rows[size_t(i)]) - r, rows[size_t(i)].Index * rh,
                              head(rows[size_t(i)]) + r, rows[size_t(i)].Index * rh + rh + 1));
    // Heights, from the row's top, of the mouth's two corners at the tip. For rh = 64 they are 16
    // and 48 when half open, 30 and 34 when nearly shut, and -16 and 80 when wide open, so the
    // phases 0 to 3 close the mouth and open it again.
    int u, v;
    switch (phase) {
    case 1:
    case 3:
        u = MulDiv(rh, 1, 4);
        v = MulDiv(rh, 3, 4);
        break;
    case 2:
        u = MulDiv(rh, 15, 32);
        v = MulDiv(rh, 17, 32);
        break;
    default:
        u = -MulDiv(rh, 1, 4);
        v = rh + MulDiv(rh, 1, 4);
        break;
    }
    for (int i = 0; i < count; ++i) {
        const TRow &row = rows[size_t(i)];
        const int y = row.Index * rh;
        region.CutPolygon(
            QPolygon(QList<QPoint>{{head(row), y + rh / 2}, {tip(row), y + u}, {tip(row), y + v}}));
    }
    for (int i = 0; i < count; ++i) {
        const TRow &row = rows[size_t(i)];
        const int y = row.Index * rh;
        // What is eaten reaches up to the head's centre, which also covers the rear half of the
        // head.
        region.AddRect(reversed(row) ? Box(W - row.X, y, W, y + rh) : Box(0, y, row.X, y + rh));
        if (AlternativeTransitions)
            continue;
        const int m = rh / 12;
        // A spacing of at least 3 * m keeps neighbouring pellets, each 2 * m wide, from touching.
        const int o = std::max({W / 10, 3 * m, 1}); // the pellets' loop always advances
        for (int px = o / 2; px < W; px += o)
            if (reversed(row) ? px < tip(row) : px > tip(row))
                region.AddEllipse(Box(px - m, y + rh / 2 - m, px + m, y + rh / 2 + m));
    }
    // The moving mouth and the swallowed pellets uncover pixels that showed the new picture a
    // frame ago; the copy gives them back to F.
    CopyWhole(f.Canvas, f.FromPicture);
    region.Blit(f.Canvas, f.ToPicture);
}

// ---------------------------------------------------------------------------------------------------
// Twists

void MultipleTwist(const TIETransitionFrame &f, bool in)
{
    const int W = f.Rect.width(), H = f.Rect.height();
    const int q = std::clamp(f.Step, 0, 1024);
    const int cw = int(Round(W / 6.0)), ch = int(Round(H / 4.0));
    // Runs from 0 to the cell size. Once the moving corner is at the cell's middle it lies on the
    // line between the other two and the parallelogram is flat. For cw = 100, ch = 80 and q = 512,
    // the corner is at (25, 20) in both directions.
    const int bx = MulDiv(cw, q, 1024), by = MulDiv(ch, q, 1024);
    if (!in) {
        // The new picture shows around each shrinking cell: copied with the cell, and beside the cells
        // where six columns and four rows do not fill the frame.
        CopyRect(f.Canvas, {6 * cw, 0}, f.ToPicture, QRect(6 * cw, 0, W, H));
        CopyRect(f.Canvas, {0, 4 * ch}, f.ToPicture, QRect(0, 4 * ch, W, H));
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 6; ++j) {
            const int sx = cw * j, sy = ch * i;
            const QRect cell(sx, sy, cw, ch);
            if (in)
                ParallelogramCopy(f.Canvas, f.ToPicture, cell, {sx + (cw - bx) / 2, sy + (ch - by) / 2},
                                  {sx + cw, sy - 1}, {sx - 1, sy + ch});
            else
                ParallelogramCopy(f.Canvas, f.FromPicture, cell, {sx + bx / 2, sy + by / 2}, {sx + cw, sy},
                                  {sx, sy + ch}, {&f.ToPicture, cell});
        }
}

// ---------------------------------------------------------------------------------------------------
// Overlay slides

// The overlay keyed and scaled to the frame: magenta becomes transparent before any smoothing, so
// that the smoothed edges blend towards the frame and no magenta fringe shows.
struct TOverlayCache
{
    qint64 Key = 0;
    QSize Size;
    QImage Scaled;
};

// The result refers to a cache held per thread, so it stays valid only until the next call on that
// thread with another size or overlay.
const QImage &KeyedOverlay(int width, int height)
{
    thread_local TOverlayCache cache;
    const QImage &overlay = WorkBitmap();
    // QImage::cacheKey changes when the image is modified, so a new overlay is noticed without
    // comparing pixels.
    if (cache.Key == overlay.cacheKey() && cache.Size == QSize(width, height) && !cache.Scaled.isNull())
        return cache.Scaled;
    QImage keyed = overlay.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < keyed.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if ((row[x] & 0xffffff) == 0xff00ff)
                row[x] = 0;
    }
    // Premultiplied before scaling, so that the keyed pixels add no colour of their own to the
    // smoothed edges.
    keyed = keyed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    cache.Scaled = keyed.size() == QSize(width, height)
                       ? keyed
                       : keyed.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    cache.Key = overlay.cacheKey();
    cache.Size = QSize(width, height);
    return cache.Scaled;
}

void OverlaySlide(int type, const TIETransitionFrame &f)
{
    const auto [W, H, PW, PH] = ProgressSize(f.Rect, f.Percent);
    const int cx = W / 2, cy = H / 2;
    QImage &C = f.Canvas;
    CopyWhole(C, f.FromPicture);
    const bool overlay = HasOverlay();
    const QImage &picture = overlay ? KeyedOverlay(W, H) : f.ToPicture;
    QPainter painter(&C);
    // The keyed overlay must blend so that F shows through its transparent parts; without an
    // overlay, ToPicture simply replaces what it covers.
    painter.setCompositionMode(overlay ? QPainter::CompositionMode_SourceOver
                                       : QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    auto at = [&](int x, int y) { painter.drawImage(QPoint(x, y), picture); };
    switch (type) {
    case iettSlideInFromLeft_Transparent:
        // The offset runs from -W up to 0: with W = 640 and PW = 160 the picture is drawn at -480,
        // so its right quarter is visible.
        at(PW - W, 0);
        break;
    case iettSlideInFromRight_Transparent:
        at(W - PW, 0);
        break;
    case iettSlideInFromTop_Transparent:
        at(0, PH - H);
        break;
    case iettSlideInFromBottom_Transparent:
        at(0, H - PH);
        break;
    case iettFromUpLeft_Transparent:
        at(PW - W, PH - H);
        break;
    case iettFromUpRight_Transparent:
        at(W - PW, PH - H);
        break;
    case iettFromBottomLeft_Transparent:
        at(PW - W, H - PH);
        break;
    case iettFromBottomRight_Transparent:
        at(W - PW, H - PH);
        break;
    case iettQuartersSlideInToCenter_Transparent: {
        // Finishes with the whole picture, because odd sizes would leave a seam: for W = 101 the
        // lower right quarter would stop at x = 51 while its place starts at cx = 50.
        if (f.Percent >= 99) {
            at(0, 0);
            break;
        }
        const int a = PW / 2, b = PH / 2;
        // The quarters come in like a pinwheel: upper left from the left, upper right from the
        // top, lower right from the right and lower left from the bottom.
        painter.drawImage(QPoint(a - cx, 0), picture, QRect(0, 0, cx, cy));
        painter.drawImage(QPoint(cx, b - cy), picture, Box(cx, 0, W, cy));
        painter.drawImage(QPoint(W - a, cy), picture, Box(cx, cy, W, H));
        painter.drawImage(QPoint(0, H - b), picture, Box(0, cy, cx, H));
        break;
    }
    default:
        // The remaining types zoom the picture up from the centre; nothing is drawn while the
        // target rectangle is empty.
        if (PW > 0 && PH > 0)
            painter.drawImage(QRect((W - PW) / 2, (H - PH) / 2, PW, PH), picture);
        break;
    }
}

// The ranges depend on the order of the enumeration. A type inserted inside one is claimed here
// and then needs a case in DrawShapeTransition, or it draws nothing.
constexpr bool IsShapeType(int type)
{
    return type == iettExpandingCircles || type == iettCircularWipeFromCenter ||
           type == iettCircularWipeToCenter || type == iettDiagonalBoxWipe || type == iettRandomBigBoxes ||
           (type >= iettRandomHearts && type <= iettExplosionWipeInAndOut) ||
           (type >= iettAngledTwistIn && type <= iettPacman6SimRow) ||
           (type >= iettRandomBoxesWithWord && type <= iettWordWipeInAndOut) ||
           (type >= iettSlideInFromLeft_Transparent && type <= iettCenterZoom1_Transparent);
}

} // namespace

bool IsShapeTransition(int type)
{
    return IsShapeType(type);
}

int PacmanMouthPhase(const TIETransitionFrame &f)
{
    // While the engine runs, the mouth follows the clock, so its speed does not depend on the
    // frame rate. Otherwise it depends on Step alone, and the same frame always gets the same
    // mouth.
    bool fresh = false;
    TTransitionState &state = TransitionState(f.Engine, &fresh);
    if (!f.Engine.Running()) {
        // Offline: one change of the mouth every 4 percent of the progress.
        return (std::clamp(f.Step, 0, 1024) * 25 / 1024) % 4;
    }
    const int64_t now = f.Engine.Clock().NowMs();
    if (fresh) {
        state.MouthPhase = 0;
        state.MouthTick = now;
    } else if (now - state.MouthTick > 100) {
        // Moves on by one phase per call however long the gap was, and timing restarts from now; a
        // pause of 350 ms does not skip phases.
        state.MouthPhase = (state.MouthPhase + 1) % 4;
        state.MouthTick = now;
    }
    return state.MouthPhase;
}

void DrawShapeTransition(int type, const TIETransitionFrame &f)
{
    // The scale passed below means something different to each painter: a factor on the half size,
    // on the final size in a grid cell, or on the spacing. Values cannot be carried over from one
    // painter to another.
    const bool alt = AlternativeTransitions;
    switch (type) {
    case iettCircularWipeFromCenter:
        return CentreShapeWipe(f, 1, false, ShapeCircle);
    case iettCircularWipeToCenter:
        return CentreShapeWipe(f, 1, true, ShapeCircle);
    case iettHeartWipeOut:
    case iettHeartWipeIn:
        return CentreShapeWipe(f, 1.3, type == iettHeartWipeIn, HeartShapeKind());
    case iettStar5WipeOut:
    case iettStar5WipeIn:
        return CentreShapeWipe(f, 1.6, type == iettStar5WipeIn, Star5Kind);
    case iettStar6WipeOut:
    case iettStar6WipeIn:
        return CentreShapeWipe(f, 1.3, type == iettStar6WipeIn, Star6Kind);
    case iettExplosionWipeOut:
    case iettExplosionWipeIn:
        return CentreShapeWipe(f, 1, type == iettExplosionWipeIn, ExplosionShapeKind());
    case iettCrossWipeOut:
        return CentreShapeWipe(f, 3.6, false, CrossKind);
    case iettCrossWipeIn:
        return CentreShapeWipe(f, 3.5, true, CrossKind);
    case iettWordWipeOut:
    case iettWordWipeIn:
        return CentreShapeWipe(f, alt ? 6 : 3, type == iettWordWipeIn, ShapeWord);
    case iettExpandingCircles:
        return ExpandingShapes(f, 3, ShapeCircle);
    case iettExpandingHearts:
        return ExpandingShapes(f, 3, HeartShapeKind());
    case iettExpandingStar5:
        return ExpandingShapes(f, 4, Star5Kind);
    case iettExpandingStar6:
        return ExpandingShapes(f, 4, Star6Kind);
    case iettExpandingExplosions:
        return ExpandingShapes(f, 4, ExplosionShapeKind());
    case iettExpandingLightningBolts:
        return ExpandingShapes(f, 6, alt ? SecondBoltKind : BoltKind);
    case iettExpandingWord:
        return ExpandingShapes(f, alt ? 12 : 6, ShapeWord);
    case iettDiagonalBoxWipe:
        return InAndOutWipe(f, 1, ShapeDiamond);
    case iettHeartWipeInAndOut:
        return InAndOutWipe(f, 1.6, HeartShapeKind());
    case iettStar5WipeInAndOut:
        return InAndOutWipe(f, 2.4, Star5Kind);
    case iettStar6WipeInAndOut:
        return InAndOutWipe(f, 1.6, Star6Kind);
    case iettExplosionWipeInAndOut:
        return InAndOutWipe(f, 1.1, ExplosionShapeKind());
    case iettWordWipeInAndOut:
        return InAndOutWipe(f, alt ? 8 : 4, ShapeWord);
    case iettRandomHearts:
        return RandomShapes(f, type, 0.2, 12, HeartShapeKind());
    case iettRandomStar5s:
        return RandomShapes(f, type, 0.4, 14, Star5Kind);
    case iettRandomStar6s:
        return RandomShapes(f, type, 0.4, 14, Star6Kind);
    case iettRandomWord:
        return RandomShapes(f, type, alt ? 0.2 : 0.4, 14, ShapeWord);
    case iettRandomExplosions:
        return RandomShapes(f, type, 0.5, 18, ExplosionKind);
    case iettRandomBigBoxes:
        return RandomBigBoxes(f);
    case iettRandomBoxesWithWord:
        return RandomBoxesWithWord(f);
    case iettRandomPuzzlePieces:
        return RandomPuzzlePieces(f);
    case iettPacmanFromLeft:
        return PacmanWipe(f, false, false, 1);
    case iettPacmanFromRight:
        return PacmanWipe(f, true, false, 1);
    case iettPacman3Row:
        return PacmanWipe(f, false, false, 3);
    case iettPacman4Row:
        return PacmanWipe(f, false, false, 4);
    case iettPacman2SimRow:
        return PacmanWipe(f, false, true, 2);
    case iettPacman4SimRow:
        return PacmanWipe(f, false, true, 4);
    case iettPacman6SimRow:
        return PacmanWipe(f, false, true, 6);
    case iettAngledTwistIn: {
        const auto [W, H, PW, PH] = ProgressSize(f.Rect, f.Percent);
        // The first corner travels from the frame's middle, where the parallelogram is flat, to
        // the origin, where it fills the frame. The outward twist below runs the same path
        // backwards with the old picture.
        ParallelogramCopy(f.Canvas, f.ToPicture, f.Rect, {(W - PW) / 2, (H - PH) / 2}, {W, 0}, {0, H});
        return;
    }
    case iettAngledTwistOut: {
        const auto [W, H, PW, PH] = ProgressSize(f.Rect, f.Percent);
        // The new picture shows around the turning one: written beside it row by row rather than
        // copied whole and then drawn over.
        ParallelogramCopy(f.Canvas, f.FromPicture, f.Rect, {PW / 2, PH / 2}, {W, 0}, {0, H},
                          {&f.ToPicture, f.Rect});
        return;
    }
    case iettMultipleAngledTwistIn:
        return MultipleTwist(f, true);
    case iettMultipleAngledTwistOut:
        return MultipleTwist(f, false);
    default:
        // A type that is neither listed above nor transparent leaves the canvas as it was.
        if (IsTransparentTransition(type))
            OverlaySlide(type, f);
        break;
    }
}

} // namespace vtl
