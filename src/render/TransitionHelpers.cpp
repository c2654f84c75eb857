/*
 * Gives transition drawing its shared tools: a byte-per-pixel mask, polygon and outline builders,
 * mirrored and sheared picture copies, random orders and the state kept between frames. The usual
 * path builds a shape as a QPolygon or a list of rectangles, rasterises it into a TRegionMask
 * sized to the canvas, then copies the picture's pixels wherever the mask is set. Shapes in the
 * mask become horizontal runs that Span clips and writes, so the bounds rules live in few places.
 * Words take a longer way: the text is painted once, kept as pixel runs in a per-thread cache, and
 * scaled into rectangles. TransitionState has to run before LayoutSeed in a new transition,
 * because it clears the seed kept from the previous one.
 */
#include "render/TransitionHelpers.h"

#include "platform/IEException.h"
#include "render/TransitionDrawing.h"
#include "utility/Rounding.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <numbers>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vtl {

// The longer side takes the percentage directly and the shorter side is derived from that result,
// which keeps the proportions. A 200 by 100 rect at 50 percent gives PW 100, then PH = 100 * 100 /
// 200 = 50.
TProgressSize ProgressSize(const QRect &rect, int percent)
{
    TProgressSize s;
    s.W = std::max(0, rect.width());
    s.H = std::max(0, rect.height());
    // Returning here also keeps the divisions below from having a zero divisor; PW and PH stay as
    // TProgressSize initialises them.
    if (s.W <= 0 || s.H <= 0)
        return s;
    if (s.W >= s.H) {
        s.PW = MulDiv(s.W, percent, 100);
        s.PH = MulDiv(s.PW, s.H, s.W);
    } else {
        s.PH = MulDiv(s.H, percent, 100);
        s.PW = MulDiv(s.PH, s.W, s.H);
    }
    return s;
}

// ---------------------------------------------------------------------------------------------------
// Region mask

void TRegionMask::Reset(int width, int height, bool full)
{
    FWidth = std::max(0, width);
    FHeight = std::max(0, height);
    const size_t size = size_t(FWidth) * size_t(FHeight);
    // Equal sizes can hide different shapes, such as 4 by 6 and 6 by 4. That does no harm, because
    // the whole buffer is overwritten below.
    if (FBits.size() != size)
        FBits.resize(size);
    // Mask bytes are 0 or 255 and nothing between. Toggle, the bitwise combining and the SSE2 path
    // in Blit all depend on that.
    std::memset(FBits.data(), full ? 255 : 0, size);
}

bool TRegionMask::Contains(int x, int y) const
{
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight)
        return false;
    return FBits[size_t(y) * size_t(FWidth) + size_t(x)] != 0;
}

bool TRegionMask::IsEmpty() const
{
    return std::all_of(FBits.begin(), FBits.end(), [](uchar b) { return b == 0; });
}

qsizetype TRegionMask::Count() const
{
    return qsizetype(std::count_if(FBits.begin(), FBits.end(), [](uchar b) { return b != 0; }));
}

// The range is half-open, x1 excluded, and is clipped to the mask, so callers may pass coordinates
// outside it. An empty or reversed range writes nothing.
void TRegionMask::Span(int y, int x0, int x1, Op op)
{
    if (y < 0 || y >= FHeight)
        return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, FWidth);
    if (x0 >= x1)
        return;
    uchar *row = FBits.data() + size_t(y) * size_t(FWidth);
    switch (op) {
    case Op::Set:
        std::memset(row + x0, 255, size_t(x1 - x0));
        break;
    case Op::Clear:
        std::memset(row + x0, 0, size_t(x1 - x0));
        break;
    case Op::Toggle:
        // XOR with 255 swaps 0 and 255. A pixel visited twice in one shape would flip back, so
        // shapes must hand over runs that do not overlap.
        for (int x = x0; x < x1; ++x)
            row[x] ^= 255;
        break;
    }
}

// Turns real edges into a pixel run. With left 2.5 and right 5.5, first is 2 and end is 5, so
// pixels 2, 3 and 4 are written. Two runs that meet at the same edge neither overlap nor leave a
// gap, since the left edge is included and the right one is not.
void TRegionMask::CentreSpan(int y, double left, double right, Op op)
{
    // Pixel x belongs when x + 0.5 lies in [left, right).
    const double first = std::ceil(left - 0.5);
    const double end = std::ceil(right - 0.5);
    // Written as a negated comparison so that NaN edges are rejected too.
    if (!(end > first))
        return;
    // Clamping while still in double keeps the conversion to int in range for very distant edges.
    // Span does the exact clipping.
    const double lo = std::clamp(first, -1.0, double(FWidth));
    const double hi = std::clamp(end, -1.0, double(FWidth));
    Span(y, int(lo), int(hi), op);
}

void TRegionMask::Rect(const QRect &rect, Op op)
{
    const QRect r = rect.intersected(QRect(0, 0, FWidth, FHeight));
    if (r.isEmpty())
        return;
    // QRect's right and bottom are inclusive, hence the <= here and the + 1 for Span's exclusive
    // end.
    for (int y = r.top(); y <= r.bottom(); ++y)
        Span(y, r.left(), r.right() + 1, op);
}

// Scanline fill with the nonzero winding rule: each row collects the edges it crosses, sorts them
// by x and fills wherever the running winding is not zero. Parts that overlap in the same
// direction therefore stay filled. The polygon closes itself from the last point to the first.
void TRegionMask::Polygon(const QPolygon &points, Op op)
{
    const int n = int(points.size());
    if (n < 3 || FWidth <= 0 || FHeight <= 0)
        return;
    int top = points[0].y(), bottom = points[0].y();
    for (const QPoint &p : points) {
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    top = std::max(top, 0);
    bottom = std::min(bottom, FHeight);
    for (int y = top; y < bottom; ++y) {
        // Vertices are whole numbers and the sample line lies halfway between them, so it cannot
        // pass through a vertex and count a corner twice.
        const double sy = y + 0.5;
        // FCrossings is a member so that its storage is reused from row to row; its contents mean
        // nothing outside this loop.
        FCrossings.clear();
        for (int i = 0; i < n; ++i) {
            const QPoint a = points[i];
            const QPoint b = points[(i + 1) % n];
            if (a.y() == b.y())
                continue;
            const bool down = b.y() > a.y();
            const QPoint lo = down ? a : b;
            const QPoint hi = down ? b : a;
            if (sy < lo.y() || sy >= hi.y())
                continue;
            // Interpolated from the upper end whichever way the edge runs. For an edge from (0, 0)
            // to (10, 4), row 1 samples y 1.5 and gives x = 1.5 * 10 / 4 = 3.75, so a fill to its
            // right starts at pixel 4.
            const double x = lo.x() + (sy - lo.y()) * double(hi.x() - lo.x()) / double(hi.y() - lo.y());
            FCrossings.push_back({x, down ? 1 : -1});
        }
        if (FCrossings.size() < 2)
            continue;
        std::sort(FCrossings.begin(), FCrossings.end(),
                  [](const Crossing &l, const Crossing &r) { return l.X < r.X; });
        int winding = 0;
        // The runs between neighbouring crossings are disjoint, which lets Toggle flip a pixel
        // only once per polygon. The last crossing only brings the winding back to zero and opens
        // no run.
        for (size_t i = 0; i + 1 < FCrossings.size(); ++i) {
            winding += FCrossings[i].Direction;
            if (winding != 0)
                CentreSpan(y, FCrossings[i].X, FCrossings[i + 1].X, op);
        }
    }
}

// Solves the ellipse equation for the half width at each row's centre. In a 4 by 4 box at the
// origin, row 0 has dy -0.75 and half about 1.32, which covers pixels 1 and 2; row 1 covers all
// four.
void TRegionMask::Ellipse(const QRect &bounds, Op op)
{
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return;
    const double cx = bounds.left() + bounds.width() / 2.0;
    const double cy = bounds.top() + bounds.height() / 2.0;
    const double rx = bounds.width() / 2.0;
    const double ry = bounds.height() / 2.0;
    const int top = std::max(bounds.top(), 0);
    const int bottom = std::min(bounds.top() + bounds.height(), FHeight);
    for (int y = top; y < bottom; ++y) {
        const double dy = (y + 0.5 - cy) / ry;
        // Keeps the square root below from going negative.
        if (dy <= -1 || dy >= 1)
            continue;
        const double half = rx * std::sqrt(1 - dy * dy);
        CentreSpan(y, cx - half, cx + half, op);
    }
}

// The corner sizes are full widths and heights of the corner ellipse, halved below into radii.
// Rows between the corners keep dy at 0 and so have no inset.
void TRegionMask::RoundRect(const QRect &rect, int cornerWidth, int cornerHeight, Op op)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const double left = rect.left();
    const double right = double(rect.left()) + rect.width();
    const double top = rect.top();
    const double bottom = double(rect.top()) + rect.height();
    // Corner ellipses no larger than the rectangle.
    const double rx = std::clamp(cornerWidth, 0, rect.width()) / 2.0;
    const double ry = std::clamp(cornerHeight, 0, rect.height()) / 2.0;
    const int first = std::max(rect.top(), 0);
    const int last = int(std::min<double>(bottom, FHeight));
    for (int y = first; y < last; ++y) {
        const double sy = y + 0.5;
        double inset = 0;
        // With a zero vertical radius the corners are square, and the divisions by ry are skipped.
        if (ry > 0) {
            double dy = 0;
            if (sy < top + ry)
                dy = (top + ry - sy) / ry;
            else if (sy > bottom - ry)
                dy = (sy - (bottom - ry)) / ry;
            if (dy >= 1)
                continue;
            // Distance from the side to the corner curve. With both radii 4, the top row has dy
            // 0.875 and an inset of about 2.06.
            inset = rx - rx * std::sqrt(1 - dy * dy);
        }
        CentreSpan(y, left + inset, right - inset, op);
    }
}

namespace {

// Combines the bytes of a with those of b, eight at a time.
template <class Combine>
void CombineBytes(std::vector<uchar> &a, const std::vector<uchar> &b, Combine combine)
{
    // Bytes are paired by index and not by x and y, so the two masks need the same width for their
    // pixels to line up. Bytes of a beyond the end of b stay as they are.
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x, y;
        // memcpy reads eight bytes without asking for alignment. The combine must treat each bit
        // separately: arithmetic with carries would leak from one pixel into the next.
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        x = combine(x, y);
        std::memcpy(a.data() + i, &x, 8);
    }
    for (; i < n; ++i)
        a[i] = uchar(combine(a[i], b[i]));
}

} // namespace

void TRegionMask::Intersect(const TRegionMask &other)
{
    CombineBytes(FBits, other.FBits, [](uint64_t x, uint64_t y) { return x & y; });
}

void TRegionMask::Unite(const TRegionMask &other)
{
    CombineBytes(FBits, other.FBits, [](uint64_t x, uint64_t y) { return x | y; });
}

void TRegionMask::Subtract(const TRegionMask &other)
{
    CombineBytes(FBits, other.FBits, [](uint64_t x, uint64_t y) { return x & ~y; });
}

void TRegionMask::Invert()
{
    // The mask is passed as both operands because the helper wants two; the second is ignored.
    CombineBytes(FBits, FBits, [](uint64_t x, uint64_t) { return ~x; });
}

// Copies picture pixels to the same coordinates on the canvas, limited to the area that mask,
// canvas and picture share. Canvas pixels outside the mask are left alone.
void TRegionMask::Blit(QImage &canvas, const QImage &picture) const
{
    const int width = std::min({FWidth, canvas.width(), picture.width()});
    const int height = std::min({FHeight, canvas.height(), picture.height()});
    if (width <= 0 || height <= 0)
        return;
    if (canvas.depth() != 32 || picture.depth() != 32) {
        // Not a frame: let the painter convert, one run at a time.
        QPainter painter(&canvas);
        // Source mode replaces the canvas pixels, alpha included, where the default mode would
        // blend a translucent picture.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (int y = 0; y < height; ++y) {
            const uchar *m = FBits.data() + size_t(y) * size_t(FWidth);
            for (int x = 0; x < width;) {
                while (x < width && m[x] == 0)
                    ++x;
                const int start = x;
                while (x < width && m[x] != 0)
                    ++x;
                if (x > start)
                    painter.drawImage(QPoint(start, y), picture, QRect(start, y, x - start, 1));
            }
        }
        return;
    }
    for (int y = 0; y < height; ++y) {
        const uchar *m = FBits.data() + size_t(y) * size_t(FWidth);
        // Pixels are copied as raw 32-bit values, so no conversion takes place between different
        // 32-bit formats.
        auto *dst = reinterpret_cast<QRgb *>(canvas.scanLine(y));
        const auto *src = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        int x = 0;
#ifdef __SSE2__
        // Sixteen pixels at a time: skipped when all outside, copied when all inside, else selected by
        // the mask widened to one 32-bit lane a pixel.
        for (; x + 16 <= width; x += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m + x));
            // One bit per mask byte, taken from its top bit; this is enough because the bytes are
            // 0 or 255.
            const int bits = _mm_movemask_epi8(bytes);
            if (bits == 0)
                continue;
            if (bits == 0xffff) {
                std::memcpy(dst + x, src + x, 16 * sizeof(QRgb));
                continue;
            }
            // Interleaving a vector with itself doubles each byte, and doing it again with 16-bit
            // units gives four copies: one full lane per pixel.
            const __m128i lo = _mm_unpacklo_epi8(bytes, bytes), hi = _mm_unpackhi_epi8(bytes, bytes);
            const __m128i lanes[4] = {_mm_unpacklo_epi16(lo, lo), _mm_unpackhi_epi16(lo, lo),
                                      _mm_unpacklo_epi16(hi, hi), _mm_unpackhi_epi16(hi, hi)};
            for (int k = 0; k < 4; ++k) {
                auto *d = reinterpret_cast<__m128i *>(dst + x + 4 * k);
                const __m128i s4 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + x + 4 * k));
                const __m128i d4 = _mm_loadu_si128(d);
                _mm_storeu_si128(d,
                                 _mm_or_si128(_mm_and_si128(lanes[k], s4), _mm_andnot_si128(lanes[k], d4)));
            }
        }
#endif
        // Finishes what the vector loop left, such as the last 3 pixels of a width of 35, or does
        // the whole row when SSE2 is absent.
        for (; x < width; ++x)
            if (m[x])
                dst[x] = src[x];
    }
}

// ---------------------------------------------------------------------------------------------------
// Rectangle store

void TComplexRegion::Clear()
{
    FRects.clear();
    // Reversed extremes, so that the first AddRect replaces all four through min and max.
    FLeft = 2147483647;
    FTop = 2147483647;
    FRight = -2147483647;
    FBottom = -2147483647;
}

void TComplexRegion::AddRect(int left, int top, int right, int bottom)
{
    // Room grows in steps of 500 rectangles. Clear leaves FCapacity alone, so a region that is
    // refilled does not start reserving again.
    if (int(FRects.size()) >= FCapacity) {
        FCapacity += 500;
        FRects.reserve(size_t(FCapacity));
    }
    FRects.push_back(Box(left, top, right, bottom));
    FLeft = std::min(FLeft, left);
    FTop = std::min(FTop, top);
    FRight = std::max(FRight, right);
    FBottom = std::max(FBottom, bottom);
}

QRect TComplexRegion::Bounds() const
{
    // Without rectangles the stored bounds are still the reversed extremes and must not be handed
    // out.
    if (FRects.empty())
        return QRect();
    return Box(FLeft, FTop, FRight, FBottom);
}

// Adds to whatever the mask already holds, as it is not reset here. False means there were no
// rectangles and the mask was not touched.
bool TComplexRegion::CreateRegion(TRegionMask &region) const
{
    if (FRects.empty())
        return false;
    for (const QRect &r : FRects)
        region.AddRect(r);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Polygons

QPolygon PieRegion(int cx, int cy, int radius, bool outward, int count, double endAngle, double startAngle)
{
    // Note the parameter order: endAngle comes before startAngle. At least one step is forced,
    // which also avoids dividing by zero.
    count = std::max(count, 1);
    const double step = (endAngle - startAngle) / count;
    // A negative sign mirrors the arc through the centre, the same as turning it by half a circle.
    const int sign = outward ? 1 : -1;
    QPolygon points;
    points.reserve(count + 2);
    points << QPoint(cx, cy);
    // Runs to count inclusive, so both ends of the arc get a point and the polygon has count + 2
    // points with the centre.
    for (int i = 0; i <= count; ++i) {
        const double a = startAngle + step * i;
        points << QPoint(cx + sign * int(Round(std::cos(a) * radius)),
                         cy + sign * int(Round(std::sin(a) * radius)));
    }
    return points;
}

// As y grows downwards, a positive angle turns clockwise on screen: a quarter turn takes a point
// 10 to the right of the centre to 10 below it. Results are rounded to whole pixels, so repeated
// turns of the same points would drift.
void RotatePoints(QPolygon &points, int cx, int cy, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (QPoint &p : points) {
        const double dx = p.x() - cx;
        const double dy = p.y() - cy;
        p = QPoint(cx + int(Round(dx * c - dy * s)), cy + int(Round(dx * s + dy * c)));
    }
}

// Turns a copy of the original points by the full angle each time, which keeps rounding from
// building up. The caller's mask is only working space, and its earlier contents are lost.
void RotatedPolygonBlit(QImage &canvas, const QImage &picture, const TPolygonTurn &turn, TRegionMask &region)
{
    // 100 percent is a whole turn: 25 * pi / 50 is a quarter of one.
    const double angle = turn.Percent * std::numbers::pi / 50 * (turn.Clockwise ? 1 : -1);
    QPolygon points = turn.Points;
    RotatePoints(points, turn.Centre.x(), turn.Centre.y(), angle);
    region.Reset(canvas.width(), canvas.height());
    region.AddPolygon(points);
    region.Blit(canvas, picture);
}

void StretchMirrored(QImage &canvas, const QRect &destRect, const QImage &picture, bool mirrorVertically,
                     bool mirrorHorizontally, const QRect &sourceRect)
{
    // The source is clipped to the picture but destRect is not shrunk to match, so a clipped
    // source is stretched over the whole destination.
    const QRect source = sourceRect.intersected(picture.rect());
    if (source.isEmpty() || destRect.isEmpty())
        return;
    if (source.size() == destRect.size() && canvas.depth() == 32 && picture.depth() == 32) {
        // Same size: a mirrored copy, pixel for pixel.
        const QRect target = destRect.intersected(canvas.rect());
        for (int y = target.top(); y <= target.bottom(); ++y) {
            // Measured from the unclipped destRect, so a destination partly off the canvas still
            // shows the right part of the picture. With source rows 0 to 9, the first destination
            // row reads row 9 when mirrored.
            const int dy = y - destRect.top();
            const int sy = mirrorVertically ? source.bottom() - dy : source.top() + dy;
            const auto *src = reinterpret_cast<const QRgb *>(picture.constScanLine(sy));
            auto *dst = reinterpret_cast<QRgb *>(canvas.scanLine(y));
            for (int x = target.left(); x <= target.right(); ++x) {
                const int dx = x - destRect.left();
                dst[x] = src[mirrorHorizontally ? source.right() - dx : source.left() + dx];
            }
        }
        return;
    }
    QPainter painter(&canvas);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QTransform transform;
    // For a mirrored axis the origin moves to the far edge and the scale of -1 then draws back
    // towards the near one. The rectangle drawn below can therefore start at 0, 0 in all cases.
    transform.translate(destRect.left() + (mirrorHorizontally ? destRect.width() : 0),
                        destRect.top() + (mirrorVertically ? destRect.height() : 0));
    transform.scale(mirrorHorizontally ? -1 : 1, mirrorVertically ? -1 : 1);
    painter.setTransform(transform);
    painter.drawImage(QRectF(0, 0, destRect.width(), destRect.height()), picture, QRectF(source));
}

bool ParallelogramTransform(const QRect &sourceRect, QPoint topLeft, QPoint topRight, QPoint bottomLeft,
                            QTransform &transform)
{
    if (sourceRect.isEmpty())
        return false;
    // The source's corner goes to topLeft, one source width along to topRight, one height down to
    // bottomLeft.
    const double m11 = double(topRight.x() - topLeft.x()) / sourceRect.width();
    const double m12 = double(topRight.y() - topLeft.y()) / sourceRect.width();
    const double m21 = double(bottomLeft.x() - topLeft.x()) / sourceRect.height();
    const double m22 = double(bottomLeft.y() - topLeft.y()) / sourceRect.height();
    // The determinant is the parallelogram's signed area relative to the source's. Near zero it
    // has collapsed to a line and could not be inverted, so transform is left unset.
    if (std::abs(m11 * m22 - m12 * m21) < 1e-6)
        return false;
    // The offsets cancel where the source's own corner lands. With m11 of 2, no shear and a source
    // left of 20, the x offset is topLeft.x() - 40.
    transform = QTransform(m11, m12, m21, m22, topLeft.x() - m11 * sourceRect.left() - m21 * sourceRect.top(),
                           topLeft.y() - m12 * sourceRect.left() - m22 * sourceRect.top());
    return true;
}

void ParallelogramCopy(QImage &canvas, const QImage &picture, const QRect &sourceRect, QPoint topLeft,
                       QPoint topRight, QPoint bottomLeft, const TAffineBackdrop &backdrop)
{
    QTransform transform;
    // A parallelogram seen edge-on has no picture to show, but the backdrop still has to replace
    // what the canvas held.
    if (ParallelogramTransform(sourceRect, topLeft, topRight, bottomLeft, transform))
        AffineDraw(canvas, picture, sourceRect, transform, backdrop);
    else if (backdrop.Picture)
        CopyRect(canvas, backdrop.Area.topLeft(), *backdrop.Picture, backdrop.Area);
}

void BlitThroughRegion(QImage &canvas, const QImage &picture, const TRegionMask *region)
{
    if (region)
        region->Blit(canvas, picture);
}

bool HasOverlay()
{
    return WorkBitmap().width() > 1;
}

// ---------------------------------------------------------------------------------------------------
// Random order

int RandomBelow(std::mt19937 &generator, int range)
{
    if (range <= 0)
        return 0;
    // Scales a 32-bit draw into 0 to range - 1 by keeping the high half of the product. For range
    // 6, a draw of 0x80000000 gives 3.
    return int((uint64_t(generator()) * uint64_t(range)) >> 32);
}

// Writes a permutation of 0 to n, which is n + 1 entries, so n itself is the highest index used.
// Entries after it keep their old values.
void RandomOrder(TRandomOrder &table, int n)
{
    if (n >= RandomOrderSize)
        throw EIEException(QStringLiteral("Too large for random array"));
    if (n < 0)
        return;
    static std::atomic<uint32_t> calls = 0;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    // The call counter gives different seeds to two calls that read the same clock value, and
    // being atomic it holds across threads.
    std::mt19937 generator(uint32_t(now) ^ uint32_t(uint64_t(now) >> 32) ^ (++calls * 0x9e3779b9u));
    std::array<bool, RandomOrderSize> used{};
    for (int i = 0; i <= n; ++i) {
        int value;
        // Draws again until an unused value turns up. One is always left, because n + 1 values
        // serve n + 1 places, but the last place takes about n + 1 draws on average.
        do
            value = RandomBelow(generator, n + 1);
        while (used[size_t(value)]);
        used[size_t(value)] = true;
        table[size_t(i)] = value;
    }
}

// ---------------------------------------------------------------------------------------------------
// Shapes

namespace {

using TOutline = std::vector<QPointF>; // in the unit square

// Alternates between radius 1 and the inner radius, starting straight up at -pi / 2. Five points
// make ten vertices, 36 degrees apart.
TOutline Star(int points, double inner, double turn)
{
    TOutline outline;
    for (int i = 0; i < 2 * points; ++i) {
        const double a = -std::numbers::pi / 2 + turn + i * std::numbers::pi / points;
        const double r = i % 2 == 0 ? 1.0 : inner;
        outline.emplace_back(std::cos(a) * r, std::sin(a) * r);
    }
    return outline;
}

// One vertex per radius at equal angles from the top, so sixteen radii stand 22.5 degrees apart.
TOutline ExplosionOutline(const std::vector<double> &radii)
{
    TOutline outline;
    const size_t n = radii.size();
    for (size_t i = 0; i < n; ++i) {
        const double a = -std::numbers::pi / 2 + double(i) * 2 * std::numbers::pi / double(n);
        outline.emplace_back(std::cos(a) * radii[i], std::sin(a) * radii[i]);
    }
    return outline;
}

TOutline HeartOutline(bool round)
{
    TOutline outline;
    const int n = 40;
    for (int i = 0; i < n; ++i) {
        const double t = i * 2 * std::numbers::pi / n;
        const double s = std::sin(t);
        if (round) {
            // Fuller lobes and a shorter point.
            outline.emplace_back(s * s * s * 15 + s * 2,
                                 -(12 * std::cos(t) - 4 * std::cos(2 * t) - std::cos(3 * t)));
        } else {
            // The curve starts at the notch between the lobes (t = 0, y = -5) and reaches the
            // point at t = pi, y = 17. The minus sign is there because y grows downwards.
            outline.emplace_back(16 * s * s * s, -(13 * std::cos(t) - 5 * std::cos(2 * t) -
                                                   2 * std::cos(3 * t) - std::cos(4 * t)));
        }
    }
    return outline;
}

// Scales an outline so that its bounding box is the unit square.
TOutline Normalised(TOutline outline)
{
    // The outline needs some width and some height, since both are divisors below.
    double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
    for (const QPointF &p : outline) {
        l = std::min(l, p.x());
        t = std::min(t, p.y());
        r = std::max(r, p.x());
        b = std::max(b, p.y());
    }
    for (QPointF &p : outline)
        p = QPointF((p.x() - l) / (r - l), (p.y() - t) / (b - t));
    return outline;
}

const TOutline &Outline(int kind)
{
    // Built once, on the first call, and only read afterwards. Kinds without an outline here, 2 to
    // 5 and 11 to 14, stay empty, and ShapeRegion draws those as the plain rectangle.
    static const std::array<TOutline, 17> outlines = [] {
        std::array<TOutline, 17> o;
        o[0] = Normalised(Star(5, 0.382, 0));
        o[1] = Normalised(Star(6, 0.577, 0));
        o[6] = Normalised(
            {{0.55, 0}, {0.15, 0.52}, {0.45, 0.52}, {0.2, 1}, {0.85, 0.4}, {0.55, 0.4}, {0.85, 0}});
        o[7] = Normalised({{0.3, 0},
                           {0.1, 0.45},
                           {0.4, 0.45},
                           {0.25, 0.75},
                           {0.45, 0.75},
                           {0.35, 1},
                           {0.9, 0.6},
                           {0.65, 0.6},
                           {0.8, 0.35},
                           {0.55, 0.35},
                           {0.75, 0}});
        o[8] = Normalised(ExplosionOutline(
            {1, 0.55, 0.9, 0.45, 1, 0.6, 0.85, 0.4, 0.95, 0.5, 0.8, 0.45, 1, 0.55, 0.9, 0.4}));
        o[9] = Normalised(ExplosionOutline({1, 0.4, 0.75, 0.5, 0.95, 0.35, 0.8, 0.45, 1, 0.5, 0.7, 0.4}));
        const double a = 1.0 / 3, b = 2.0 / 3;
        // Already reaches all four sides of the unit square, so it needs no normalising.
        o[10] = {{a, 0}, {b, 0}, {b, a}, {1, a}, {1, b}, {b, b},
                 {b, 1}, {a, 1}, {a, b}, {0, b}, {0, a}, {a, a}};
        o[15] = Normalised(HeartOutline(false));
        o[16] = Normalised(HeartOutline(true));
        return o;
    }();
    static const TOutline none;
    if (kind < 0 || kind >= int(outlines.size()))
        return none;
    return outlines[size_t(kind)];
}

} // namespace

void ShapeRegion(int kind, const QRect &rect, QPolygon &points)
{
    const TOutline &outline = Outline(kind);
    points.clear();
    if (outline.empty()) {
        // Far edges use left + width, not QRect::right(), which is one less. The polygon fill
        // leaves out its right and bottom edges, so this covers the rect exactly.
        points << rect.topLeft() << QPoint(rect.left() + rect.width(), rect.top())
               << QPoint(rect.left() + rect.width(), rect.top() + rect.height())
               << QPoint(rect.left(), rect.top() + rect.height());
        return;
    }
    const double w = rect.width(), h = rect.height();
    for (const QPointF &p : outline)
        points << QPoint(rect.left() + int(std::lround(p.x() * w)), rect.top() + int(std::lround(p.y() * h)));
}

QPolygon ShapeRegion(int kind, const QRect &rect)
{
    QPolygon points;
    ShapeRegion(kind, rect, points);
    return points;
}

// ---------------------------------------------------------------------------------------------------
// Word region

namespace {

// The rows of a word's picture as runs of non-white pixels, kept for the last few texts and sizes.
struct TWordPicture
{
    // The first five fields are the cache key; the others are the result of painting that text.
    QString Text;
    QString FontName;
    TFontStyles Style;
    int Height = 0;
    bool CellHeight = false;
    int Width = 0;
    int PictureHeight = 0;
    struct Run
    {
        // X1 is one past the last pixel of the run.
        int Y, X0, X1;
    };
    std::vector<Run> Runs;
};

// The reference points into the cache and holds until the eighth later miss on the same thread
// reuses its slot, so it should be used at once and not stored.
const TWordPicture &WordPicture(const QString &text, const QString &fontName, TFontStyles style, int height,
                                bool cellHeight)
{
    thread_local std::array<TWordPicture, 8> cache;
    thread_local size_t next = 0;
    // Unfilled slots have Height 0 and cannot match, as WordRegion asks for a height of at least
    // 1.
    for (const TWordPicture &p : cache)
        if (p.Height == height && p.CellHeight == cellHeight && p.Style == style && p.Text == text &&
            p.FontName == fontName)
            return p;
    TWordPicture &entry = cache[next];
    next = (next + 1) % cache.size();
    entry.Text = text;
    entry.FontName = fontName;
    entry.Style = style;
    entry.Height = height;
    entry.CellHeight = cellHeight;
    entry.Runs.clear();

    QFont font(fontName);
    font.setBold(style.testFlag(fsBold));
    font.setItalic(style.testFlag(fsItalic));
    font.setUnderline(style.testFlag(fsUnderline));
    // Smoothed edges would give grey pixels, which the scan below counts as ink and which would
    // thicken the letters.
    font.setStyleStrategy(QFont::NoAntialias);
    if (cellHeight) {
        // A cell height is ascent plus descent: scale the character height to give it.
        font.setPixelSize(100);
        const QFontMetrics m(font);
        // Measured at 100 pixels and scaled in proportion: if that gives a cell of 120, a
        // requested height of 60 needs a pixel size of 50.
        font.setPixelSize(std::max(1, int(std::lround(height * 100.0 / std::max(1, m.height())))));
    } else {
        font.setPixelSize(std::max(1, height));
    }
    const QFontMetrics metrics(font);
    entry.Width = std::max(1, metrics.horizontalAdvance(text));
    entry.PictureHeight = std::max(1, metrics.height());
    QImage picture(entry.Width, entry.PictureHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // The y given to drawText is the baseline, so the ascent puts the top of the text at row
        // 0.
        painter.drawText(0, metrics.ascent(), text);
    }
    for (int y = 0; y < picture.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width();) {
            // The top byte is masked off so that only colour decides what is white.
            while (x < picture.width() && (row[x] & 0xffffff) == 0xffffff)
                ++x;
            const int start = x;
            while (x < picture.width() && (row[x] & 0xffffff) != 0xffffff)
                ++x;
            if (x > start)
                entry.Runs.push_back({y, start, x});
        }
    }
    return entry;
}

struct TWordSettings
{
    QString Word;
    QString FontName;
    int Size;
};

TWordSettings WordSettings()
{
    const TIEWordTransitionParams &params = WordTransitionParams;
    // The word returned is not empty, which WordText relies on when it indexes the last letter.
    return {params.Word.isEmpty() ? QStringLiteral("A") : params.Word,
            params.FontName.isEmpty() ? QStringLiteral("Arial") : params.FontName,
            params.Size < 10 ? 200 : int(params.Size)};
}

} // namespace

// A word in double quotes is returned whole without them. Otherwise, unless wholeWord is set, one
// letter is chosen by progress: for a four-letter word from 0 to 100, 60 percent gives 0.6 * 4 =
// 2.4, index 2, the third letter.
QString WordText(int percent, int startPercent, bool wholeWord, int endPercent)
{
    const QString word = WordSettings().Word;
    if (word.size() > 1 && word.startsWith(QLatin1Char('"')) && word.endsWith(QLatin1Char('"'))) {
        const QString inner = word.mid(1, word.size() - 2);
        return inner.isEmpty() ? QStringLiteral("X") : inner;
    }
    if (wholeWord || word.size() == 1)
        return word;
    const qsizetype length = word.size();
    qsizetype index;
    // Up to startPercent the first letter shows, and from endPercent on the last. An end that is
    // not after the start also leads to the last letter, without dividing by the difference.
    if (startPercent >= percent)
        index = 0;
    else if (percent < endPercent && endPercent > startPercent)
        index = qsizetype(
            Trunc(double(percent - startPercent) / double(endPercent - startPercent) * double(length)));
    else
        index = length - 1;
    return word.mid(std::clamp<qsizetype>(index, 0, length - 1), 1);
}

// Adds one rectangle per pixel run and does not clear the region first. Nothing is added for an
// empty rect.
void WordRegion(TComplexRegion &region, const QRect &rect, int percent, int startPercent, bool cellHeight,
                bool wholeWord, int endPercent)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const TWordSettings settings = WordSettings();
    const QString text = WordText(percent, startPercent, wholeWord, endPercent);
    // This only sets how finely the text is painted. The fitting below scales the result to rect
    // whatever the size was.
    const int height = std::max(1, std::min(rect.height(), settings.Size));
    const TWordPicture &picture =
        WordPicture(text, settings.FontName, WordTransitionParams.Style, height, cellHeight);
    // Fit the picture inside rect keeping its aspect ratio, centred.
    const double scale =
        std::min(double(rect.width()) / picture.Width, double(rect.height()) / picture.PictureHeight);
    const double fw = picture.Width * scale, fh = picture.PictureHeight * scale;
    const double fx = rect.left() + (rect.width() - fw) / 2, fy = rect.top() + (rect.height() - fh) / 2;
    const double sx = fw / picture.Width, sy = fh / picture.PictureHeight;
    // A row's bottom and the next row's top come from the same expression, so rounding opens no
    // gap between them. A 50 by 100 picture in a 200 by 200 rect gets scale 2 and fx 50, so a run
    // at row 10 from 5 to 9 becomes 60, 20, 68, 22.
    for (const TWordPicture::Run &run : picture.Runs)
        region.AddRect(int(fx + run.X0 * sx), int(fy + run.Y * sy), int(fx + run.X1 * sx),
                       int(fy + (run.Y + 1) * sy));
}

// ---------------------------------------------------------------------------------------------------
// State

uint32_t LayoutSeed(TTransitionState &state, const QImage &picture)
{
    // Once seeded, the picture argument is ignored until TransitionState starts a new transition,
    // so the layout holds steady between frames.
    if (state.LayoutSeeded)
        return state.LayoutSeed;
    // FNV-1a over the size and about four thousand pixels spread over the picture.
    uint32_t hash = 2166136261u;
    auto mix = [&hash](uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            hash ^= (value >> (8 * i)) & 0xff;
            hash *= 16777619u;
        }
    };
    mix(uint32_t(picture.width()));
    mix(uint32_t(picture.height()));
    const qsizetype pixels = qsizetype(picture.width()) * picture.height();
    if (picture.depth() == 32 && pixels > 0) {
        // A 1920 by 1080 picture gives a step of 506 and 4098 samples. Below 8192 pixels the step
        // is 1 and each pixel counts.
        const qsizetype step = std::max<qsizetype>(1, pixels / 4096);
        for (qsizetype i = 0; i < pixels; i += step) {
            const auto *row = reinterpret_cast<const QRgb *>(picture.constScanLine(int(i / picture.width())));
            mix(row[i % picture.width()]);
        }
    }
    state.LayoutSeed = hash;
    state.LayoutSeeded = true;
    return hash;
}

// Returns the state owned by the engine, creating it when there is none or when RoutineState holds
// another type. The reference lasts only while the engine keeps that object.
TTransitionState &TransitionState(TIETransitionEffects &engine, bool *newTransition)
{
    auto *state = dynamic_cast<TTransitionState *>(engine.RoutineState.get());
    if (!state) {
        engine.RoutineState = std::make_unique<TTransitionState>();
        state = static_cast<TTransitionState *>(engine.RoutineState.get());
    }
    // RandomOrderDrawn marks a transition already begun. As it is set here, only the first call
    // after it was cleared reports a new transition, so a caller that needs the answer must take
    // it from that call.
    const bool fresh = !engine.RandomOrderDrawn;
    if (fresh) {
        engine.RandomOrderDrawn = true;
        state->MouthPhase = 0;
        state->MouthTick = 0;
        state->LayoutKey = 0;
        // -1 lies outside 0 to 100, so a stored layout cannot be mistaken for one made at 0
        // percent.
        state->LayoutPercent = -1;
        state->LayoutSeeded = false;
    }
    if (newTransition)
        *newTransition = fresh;
    return *state;
}

} // namespace vtl
