// What the drawing routines of the named transitions share: the revealed size at a percentage, regions
// (a coverage mask built from rectangles, polygons, ellipses and rounded rectangles), showing a picture
// through a region, fans and turned polygons, mirrored stretching, a random order, the outlines of the
// platform's shapes and the region of a word.
#pragma once

#include "render/TransitionDrawing.h"
#include "render/TransitionEffects.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <QTransform>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace vtl {

// The frame's size and the share of it revealed at a percentage, keeping the frame's aspect ratio: the
// longer side's share is MulDiv(side, percent, 100), the shorter side's is taken from it in proportion.
struct TProgressSize
{
    int W = 0;
    int H = 0;
    int PW = 0;
    int PH = 0;
};
TProgressSize ProgressSize(const QRect &rect, int percent);

// The rectangle (left, top)-(right, bottom), right and bottom outside it.
inline QRect Box(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

// A region of the frame as one byte per pixel (255 inside, 0 outside). A pixel belongs to a shape when
// its centre lies inside the shape. The buffer is kept between frames, so building a region each frame
// allocates nothing once the size is reached.
class TRegionMask
{
public:
    // Sizes the mask to the frame and empties it (or fills it whole).
    void Reset(int width, int height, bool full = false);
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Contains(int x, int y) const;
    // True when no pixel is inside.
    bool IsEmpty() const;
    // Number of pixels inside.
    qsizetype Count() const;

    void AddRect(const QRect &rect) { Rect(rect, Op::Set); }
    void CutRect(const QRect &rect) { Rect(rect, Op::Clear); }
    // Polygons are filled by the winding rule.
    void AddPolygon(const QPolygon &points) { Polygon(points, Op::Set); }
    void CutPolygon(const QPolygon &points) { Polygon(points, Op::Clear); }
    void XorPolygon(const QPolygon &points) { Polygon(points, Op::Toggle); }
    // The ellipse inscribed in bounds.
    void AddEllipse(const QRect &bounds) { Ellipse(bounds, Op::Set); }
    void CutEllipse(const QRect &bounds) { Ellipse(bounds, Op::Clear); }
    // A rectangle with corners rounded by an ellipse of cornerWidth x cornerHeight.
    void AddRoundRect(const QRect &rect, int cornerWidth, int cornerHeight)
    {
        RoundRect(rect, cornerWidth, cornerHeight, Op::Set);
    }
    void CutRoundRect(const QRect &rect, int cornerWidth, int cornerHeight)
    {
        RoundRect(rect, cornerWidth, cornerHeight, Op::Clear);
    }
    // Keeps only the pixels inside both; other must have the same size.
    void Intersect(const TRegionMask &other);
    // Adds the pixels of other; other must have the same size.
    void Unite(const TRegionMask &other);
    // Removes the pixels of other; other must have the same size.
    void Subtract(const TRegionMask &other);
    // Inside becomes outside and the other way round.
    void Invert();
    // Copies picture onto canvas wherever the mask is set, row by row.
    void Blit(QImage &canvas, const QImage &picture) const;

private:
    enum class Op
    {
        Set,
        Clear,
        Toggle
    };
    void Span(int y, int x0, int x1, Op op);
    // Pixels whose centres lie in [left, right) of row y.
    void CentreSpan(int y, double left, double right, Op op);
    void Rect(const QRect &rect, Op op);
    void Polygon(const QPolygon &points, Op op);
    void Ellipse(const QRect &bounds, Op op);
    void RoundRect(const QRect &rect, int cornerWidth, int cornerHeight, Op op);

    std::vector<uchar> FBits;
    int FWidth = 0;
    int FHeight = 0;
    struct Crossing
    {
        double X;
        int Direction;
    };
    std::vector<Crossing> FCrossings;
};

// Collects rectangles and makes one region of their union.
class TComplexRegion
{
public:
    TComplexRegion() { Clear(); }
    // Empties the store and resets the bounding box.
    void Clear();
    // Appends (left, top)-(right, bottom); the store grows by 500 rectangles when full.
    void AddRect(int left, int top, int right, int bottom);
    int Count() const { return int(FRects.size()); }
    int Capacity() const { return FCapacity; }
    // Smallest left and top, largest right and bottom of the rectangles added.
    QRect Bounds() const;
    const std::vector<QRect> &Rects() const { return FRects; }
    // The union of the rectangles added to region (which keeps what it held); false when there is none.
    [[nodiscard]] bool CreateRegion(TRegionMask &region) const;

private:
    std::vector<QRect> FRects;
    int FCapacity = 0;
    int FLeft = 0, FTop = 0, FRight = 0, FBottom = 0;
};

// The fan of a pie: the centre and Count + 1 points on the arc from startAngle to endAngle (radians,
// y pointing down, so growing angles turn clockwise; -pi/2 points up), each at the centre plus (outward)
// or minus the rounded offset. A count of 0 or less counts as 1.
QPolygon PieRegion(int cx, int cy, int radius, bool outward, int count, double endAngle, double startAngle);
// Turns the points about (cx, cy) by angle radians (clockwise on screen), rounding each coordinate.
void RotatePoints(QPolygon &points, int cx, int cy, double angle);
// A polygon turned about a centre by Percent x pi / 50 (one full turn over the transition).
struct TPolygonTurn
{
    QPolygon Points;
    QPoint Centre;
    bool Clockwise = true;
    int Percent = 0;
};

// Shows picture on canvas through the turned polygon. region is the scratch mask.
void RotatedPolygonBlit(QImage &canvas, const QImage &picture, const TPolygonTurn &turn, TRegionMask &region);
// Stretches sourceRect of picture (clipped to it) into destRect, mirrored as asked.
void StretchMirrored(QImage &canvas, const QRect &destRect, const QImage &picture, bool mirrorVertically,
                     bool mirrorHorizontally, const QRect &sourceRect);
// The affine mapping that takes sourceRect's top-left, top-right and bottom-left corners to the three
// points; false when they lie on a line.
bool ParallelogramTransform(const QRect &sourceRect, QPoint topLeft, QPoint topRight, QPoint bottomLeft,
                            QTransform &transform);
// Draws sourceRect of picture (clipped to it) on canvas so that its top-left, top-right and
// bottom-left corners land on the three points: a parallelogram, smoothly resampled. One squeezed to a
// line draws nothing. The backdrop's uncovered pixels, if any, are copied around it.
void ParallelogramCopy(QImage &canvas, const QImage &picture, const QRect &sourceRect, QPoint topLeft,
                       QPoint topRight, QPoint bottomLeft, const TAffineBackdrop &backdrop = {});
// Shows picture through region on canvas; an absent region shows nothing.
void BlitThroughRegion(QImage &canvas, const QImage &picture, const TRegionMask *region);
// True when the overlay of the transparent slides is present (wider than 1 pixel).
bool HasOverlay();

// A random permutation of 0..n in table (entries 0..n), drawn from a generator seeded from the clock.
// Raises EIEException "Too large for random array" for n of 30 or more.
inline constexpr int RandomOrderSize = 30;
using TRandomOrder = std::array<int, RandomOrderSize>;
void RandomOrder(TRandomOrder &table, int n);

// 0 <= result < range from generator; 0 when range <= 0, so a draw is never from an empty range.
int RandomBelow(std::mt19937 &generator, int range);

// The platform's shape kinds that the transitions use: 0 five-pointed star, 1 six-pointed star, 6 and 7
// lightning bolts, 8 and 9 explosions, 10 a cross with arms of a third of the size, 15 and 16 hearts.
// The outline of the kind inscribed in rect; an unknown kind gives the rectangle.
QPolygon ShapeRegion(int kind, const QRect &rect);
// The same into points, reusing its storage.
void ShapeRegion(int kind, const QRect &rect, QPolygon &points);

// The region of the word transitions' word in rect: spelled letter by letter between startPercent and
// endPercent unless wholeWord is set (or the word is quoted or one letter long), drawn with the word
// font at min(rect's height, Size) as a cell height or a character height, fitted into rect keeping its
// aspect ratio and centred. The rectangles of its rows are added to region.
void WordRegion(TComplexRegion &region, const QRect &rect, int percent, int startPercent, bool cellHeight,
                bool wholeWord, int endPercent);
// The word text WordRegion shows at percent, after the defaults and the quotes rule.
QString WordText(int percent, int startPercent, bool wholeWord, int endPercent);

// Per-engine state of the routine families: buffers kept between frames and what one transition draws
// once (the random order, the pacman mouth, the random layouts).
struct TTransitionState : TIETransitionRoutineState
{
    TRegionMask Region;
    TRegionMask Second;
    TRegionMask Third;
    TComplexRegion Rects;
    QPolygon Points;
    QImage Black;
    TRandomOrder Order{};
    int MouthPhase = 0;
    int64_t MouthTick = 0;
    // The random layout the masks hold: which layout and up to which percentage.
    uint64_t LayoutKey = 0;
    int LayoutPercent = -1;
    // The seed of this transition's random layouts, taken from the incoming picture.
    uint32_t LayoutSeed = 0;
    bool LayoutSeeded = false;
};

// The seed of the random layouts: a hash of the incoming picture, taken at the first frame of a
// transition, so that every frame of it draws the same layout, the same picture the same one, and a
// new picture a new one.
uint32_t LayoutSeed(TTransitionState &state, const QImage &picture);

// The state of engine's routines; NewTransition tells whether this is the first frame a routine draws
// in the current transition (the engine clears its flag at step 0 and at every restart).
TTransitionState &TransitionState(TIETransitionEffects &engine, bool *newTransition = nullptr);

} // namespace vtl
