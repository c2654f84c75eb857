#include "render/TransitionDrawing.h"

#include "render/TransitionSampling.h"

#include <QPainter>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vtl {

namespace {

#ifdef __SSE2__
// a + floor((b - a) x w / 1024) on 16-bit lanes holding bytes, w 0..1024 per lane: exactly
// (a x (1024 - w) + b x w) >> 10.
inline __m128i Lerp1024(__m128i a, __m128i b, __m128i w)
{
    return _mm_add_epi16(a, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(b, a), 6), w));
}
#endif

bool IsFrame(const QImage &image)
{
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32 ||
           image.format() == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

void CopyRect(QImage &dst, const QPoint &dstPos, const QImage &src, const QRect &srcRect)
{
    // Clip the source rectangle to src, then the destination to dst, moving both together.
    QRect from = srcRect.intersected(src.rect());
    if (from.isEmpty())
        return;
    QPoint to = dstPos + (from.topLeft() - srcRect.topLeft());
    const QRect target = QRect(to, from.size()).intersected(dst.rect());
    if (target.isEmpty())
        return;
    from = QRect(from.topLeft() + (target.topLeft() - to), target.size());
    to = target.topLeft();
    if (IsFrame(dst) && IsFrame(src)) {
        const qsizetype bytes = qsizetype(from.width()) * 4;
        for (int y = 0; y < from.height(); ++y)
            std::memmove(dst.scanLine(to.y() + y) + qsizetype(to.x()) * 4,
                         src.constScanLine(from.y() + y) + qsizetype(from.x()) * 4, bytes);
        return;
    }
    QPainter painter(&dst);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(to, src, from);
}

void CopyWhole(QImage &dst, const QImage &src)
{
    CopyRect(dst, QPoint(0, 0), src, src.rect());
}

namespace {

// Per-thread work tables of the resamplers: they grow to the largest frame seen and are then reused,
// so that drawing a frame allocates nothing.
struct TSampleTables
{
    // Per destination column: the two source columns (relative to the first one read) and the
    // fraction of the second, times 2, once per byte of the pixel.
    std::vector<int> Column0, Column1;
    std::vector<uint16_t> Fraction;
    std::vector<QRgb> Row;         // two source rows blended
    std::vector<int64_t> V, StepV; // per column: source row at row 0 and per row, 16.16
    std::vector<int> FirstRow, LastRow;
    // The same for the vector loops: the source row at the first row drawn, its step, the byte offset
    // of the pair of pixels read and the weight of its second.
    std::vector<int32_t> Start, Step, Offset, Weight;
};

TSampleTables &SampleTables()
{
    thread_local TSampleTables tables;
    return tables;
}

template <typename T> void AtLeast(std::vector<T> &v, size_t n)
{
    if (v.size() < n)
        v.resize(n);
}

// a + (b - a) x f / 256 per channel, two channels at a time: blue and red, then green and alpha.
inline QRgb Lerp256(QRgb a, QRgb b, int f)
{
    const uint32_t fb = uint32_t(f), fa = 256u - fb;
    const uint32_t rb = ((a & 0xff00ffu) * fa + (b & 0xff00ffu) * fb) >> 8;
    const uint32_t ag = ((a >> 8) & 0xff00ffu) * fa + ((b >> 8) & 0xff00ffu) * fb;
    return (rb & 0xff00ffu) | (ag & 0xff00ff00u);
}

inline QRgb Shade(QRgb pixel, QRgb bg, int k)
{
    auto channel = [&](int shift) {
        const int p = int((pixel >> shift) & 0xff), b = int((bg >> shift) & 0xff);
        return uint32_t(b + (((p - b) * k) >> 10)) << shift;
    };
    return channel(0) | channel(8) | channel(16) | (pixel & 0xff000000u);
}

// The source column (or row) of a destination pixel centre, 16.16 fixed point, clamped to the
// source's first and last pixel.
inline void SourcePosition(int64_t position, int first, int last, int &p0, int &p1, int &fraction)
{
    const int64_t lo = int64_t(first) << 16, hi = int64_t(last) << 16;
    position = std::clamp(position, lo, hi);
    p0 = int(position >> 16);
    fraction = int((position >> 8) & 0xff);
    p1 = std::min(p0 + 1, last);
}

// Fills the column table for n destination columns whose source positions start at position and
// advance by step; returns the first source column read, to which the table is relative.
int ColumnTable(TSampleTables &t, int n, int64_t position, int64_t step, int first, int last)
{
    AtLeast(t.Column0, size_t(n));
    AtLeast(t.Column1, size_t(n));
    AtLeast(t.Fraction, size_t(n) * 4);
    // The positions only grow (step > 0): the first one gives the first column read.
    const int64_t lo = int64_t(first) << 16, hi = int64_t(last) << 16;
    const int base = int(std::clamp(position, lo, hi) >> 16);
    int *c0 = t.Column0.data(), *c1 = t.Column1.data();
    uint16_t *fraction = t.Fraction.data();
    for (int k = 0; k < n; ++k, position += step) {
        const int64_t p = std::clamp(position, lo, hi);
        const int column = int(p >> 16);
        c0[k] = column - base;
        c1[k] = std::min(column + 1, last) - base;
        // The fraction times 2 in all four 16-bit lanes of the pixel, in one store.
        const uint64_t f = uint64_t((p >> 7) & 0x1fe) * 0x0001000100010001ULL;
        std::memcpy(fraction + size_t(k) * 4, &f, sizeof f);
    }
    return base;
}

struct TShade
{
    QRgb Colour;
    int Weight;         // 1024: no shade
    int Opacity = 1024; // below 1024 the drawing is laid over what dst holds with this weight
};

#ifdef __SSE2__
// Pixels i and i + 1 of the two rows at the table's columns: a + (b - a) x f / 256 exactly, in
// 16-bit lanes, then shaded when asked.
template <bool Shaded>
inline __m128i TwoPixels(const QRgb *rowI, const QRgb *rowJ, const int *c0, const int *c1, const uint16_t *f,
                         int i, __m128i bg, __m128i k)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_unpacklo_epi8(
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(rowI[c0[i]])), _mm_cvtsi32_si128(int(rowJ[c0[i + 1]]))),
        zero);
    const __m128i b = _mm_unpacklo_epi8(
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(rowI[c1[i]])), _mm_cvtsi32_si128(int(rowJ[c1[i + 1]]))),
        zero);
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i *>(f + size_t(i) * 4));
    __m128i v = _mm_add_epi16(a, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(b, a), 7), w));
    if constexpr (Shaded)
        v = Lerp1024(bg, v, k);
    return v;
}
#endif

inline QRgb OnePixel(const QRgb *row, const int *c0, const int *c1, const uint16_t *f, int i,
                     const TShade &shade)
{
    const QRgb p = Lerp256(row[c0[i]], row[c1[i]], f[size_t(i) * 4] >> 1);
    return shade.Weight < 1024 ? Shade(p, shade.Colour, shade.Weight) : p;
}

// out[k] = row resampled at column k of the table, k = 0..n - 1, shaded when asked; Over lays it
// over what out holds with the shade's opacity.
template <bool Shaded, bool Over>
void ResampleRowAs(QRgb *out, const QRgb *row, const TSampleTables &t, int n, const TShade &shade)
{
    const int *c0 = t.Column0.data(), *c1 = t.Column1.data();
    const uint16_t *f = t.Fraction.data();
    int k = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i bg = _mm_unpacklo_epi8(_mm_set1_epi32(int(shade.Colour)), zero);
    const __m128i weight = _mm_set1_epi16(short(shade.Weight));
    const __m128i opacity = _mm_set1_epi16(short(shade.Opacity));
    for (; k + 4 <= n; k += 4) {
        __m128i lo = TwoPixels<Shaded>(row, row, c0, c1, f, k, bg, weight);
        __m128i hi = TwoPixels<Shaded>(row, row, c0, c1, f, k + 2, bg, weight);
        if constexpr (Over) {
            const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i *>(out + k));
            lo = Lerp1024(_mm_unpacklo_epi8(old, zero), lo, opacity);
            hi = Lerp1024(_mm_unpackhi_epi8(old, zero), hi, opacity);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + k), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; k < n; ++k) {
        const QRgb p = OnePixel(row, c0, c1, f, k, shade);
        if constexpr (Over)
            BlendBytes(reinterpret_cast<uchar *>(out + k), reinterpret_cast<const uchar *>(out + k),
                       reinterpret_cast<const uchar *>(&p), 4, shade.Opacity);
        else
            out[k] = p;
    }
}

void ResampleRow(QRgb *out, const QRgb *row, const TSampleTables &t, int n, const TShade &shade)
{
    const bool shaded = shade.Weight < 1024, over = shade.Opacity < 1024;
    if (shaded)
        over ? ResampleRowAs<true, true>(out, row, t, n, shade)
             : ResampleRowAs<true, false>(out, row, t, n, shade);
    else
        over ? ResampleRowAs<false, true>(out, row, t, n, shade)
             : ResampleRowAs<false, false>(out, row, t, n, shade);
}

// The source rows r0 and r1 blended by fy / 256 over the columns base .. base + count - 1.
const QRgb *BlendedRow(TSampleTables &t, const QImage &src, int r0, int r1, int fy, int base, int count)
{
    const auto *row0 = reinterpret_cast<const QRgb *>(src.constScanLine(r0)) + base;
    if (fy == 0 || r0 == r1)
        return row0;
    AtLeast(t.Row, size_t(count));
    // The blend of BlendBytes with weight fy x 4 / 1024, through the widest loop the processor has.
    sampling::Kernels().Blend(
        {t.Row.data(), row0, reinterpret_cast<const QRgb *>(src.constScanLine(r1)) + base, count, fy * 2},
        sampling::TTone{});
    return t.Row.data();
}

bool FastFormats(const QImage &dst, const QImage &src)
{
    return dst.format() == QImage::Format_RGB32 && src.format() == QImage::Format_RGB32;
}

// ceil(x) as an int, x first held within +-2^30 (far beyond any picture, and NaN at the low end):
// the drawing loops ask for it on every row, where the library call would cost more than the rest.
inline int CeilToIntClamped(double x)
{
    constexpr double bound = 1 << 30;
    x = x > -bound ? (x < bound ? x : bound) : -bound;
    const int t = int(x); // towards zero
    return t + int(double(t) < x);
}

// The pixels, of a row or column of size pixels, whose centres lie in [from, to).
inline std::pair<int, int> PixelSpan(double from, double to, int size)
{
    return {std::max(0, CeilToIntClamped(from - 0.5)), std::min(size - 1, CeilToIntClamped(to - 0.5) - 1)};
}

// v in 16.16 fixed point, rounded half away from zero as std::llround does, without its library call
// for the values the loops meet.
inline int64_t Fixed(double v)
{
    const double x = v * 65536;
    if (!(std::abs(x) < 0x1p52))
        return int64_t(std::llround(x));
    const auto t = int64_t(x);      // towards zero
    const double f = x - double(t); // exact below 2^52
    return t + int64_t(f >= 0.5) - int64_t(f <= -0.5);
}

// The rows of a vertical trapezoid (below): each pixel from the source row rowAt gives for its column.
template <bool Shaded, typename RowAt>
void MapColumns(QImage &dst, const TSampleTables &t, int first, int n, int rowsFrom, int rowsTo,
                const RowAt &rowAt, const TShade &shade)
{
    const int *c0 = t.Column0.data(), *c1 = t.Column1.data();
    const uint16_t *f = t.Fraction.data();
#ifdef __SSE2__
    const __m128i bg = _mm_unpacklo_epi8(_mm_set1_epi32(int(shade.Colour)), _mm_setzero_si128());
    const __m128i weight = _mm_set1_epi16(short(shade.Weight));
#endif
    // In bands of columns, so that the source rows one band reads stay in the cache.
    constexpr int band = 32;
    for (int bandFrom = 0; bandFrom < n; bandFrom += band) {
        for (int y = rowsFrom; y <= rowsTo; ++y) {
            // The columns drawn on a row are one run: the shape is convex.
            int from = bandFrom, to = std::min(n, bandFrom + band) - 1;
            while (from <= to && (y < t.FirstRow[size_t(from)] || y > t.LastRow[size_t(from)]))
                ++from;
            while (to >= from && (y < t.FirstRow[size_t(to)] || y > t.LastRow[size_t(to)]))
                --to;
            QRgb *out = reinterpret_cast<QRgb *>(dst.scanLine(y)) + first;
            int k = from;
#ifdef __SSE2__
            for (; k + 4 <= to + 1; k += 4)
                _mm_storeu_si128(
                    reinterpret_cast<__m128i *>(out + k),
                    _mm_packus_epi16(
                        TwoPixels<Shaded>(rowAt(k, y), rowAt(k + 1, y), c0, c1, f, k, bg, weight),
                        TwoPixels<Shaded>(rowAt(k + 2, y), rowAt(k + 3, y), c0, c1, f, k + 2, bg, weight)));
#endif
            for (; k <= to; ++k)
                out[k] = OnePixel(rowAt(k, y), c0, c1, f, k, shade);
        }
    }
}

// The rows of a vertical trapezoid whose table is in t (below) through the vector loops, row by row;
// when fill is given, the pixels of the n columns outside the shape get it. False, with nothing drawn,
// when the positions would not fit their 32 bits or the source is one pixel wide.
bool MapColumnsFast(QImage &dst, const QImage &src, const QRect &srcRect, TSampleTables &t, int first, int n,
                    const TShade &shade, const QRgb *fill)
{
    const int sl = srcRect.left(), sr = srcRect.right(), st = srcRect.top(), sb = srcRect.bottom();
    constexpr int64_t limit = int64_t(1) << 30;
    if (sr <= sl || (int64_t(sb) << 16) >= limit || int64_t(src.bytesPerLine()) * (sb + 1) >= limit)
        return false;
    AtLeast(t.Start, size_t(n));
    AtLeast(t.Step, size_t(n));
    AtLeast(t.Offset, size_t(n));
    AtLeast(t.Weight, size_t(n));
    for (int k = 0; k < n; ++k) {
        const size_t i = size_t(k);
        const int64_t start = t.V[i] + int64_t(t.FirstRow[i]) * t.StepV[i];
        const int64_t end = t.V[i] + int64_t(std::max(t.FirstRow[i], t.LastRow[i])) * t.StepV[i];
        if (std::abs(start) >= limit || std::abs(end) >= limit ||
            (t.LastRow[i] > t.FirstRow[i] && std::abs(t.StepV[i]) >= limit))
            return false;
        t.Start[i] = int32_t(start);
        t.Step[i] = t.LastRow[i] > t.FirstRow[i] ? int32_t(t.StepV[i]) : 0;
        // The pair of pixels read: at the last column the one before it, all weight on the right.
        const bool atLast = t.Column1[i] == t.Column0[i];
        t.Offset[i] = (t.Column0[i] - (atLast ? 1 : 0)) * 4;
        t.Weight[i] = atLast ? 512 : t.Fraction[i * 4];
    }
    // The columns a row crosses are one run: the top and bottom edges are straight.
    const int *firstRow = t.FirstRow.data(), *lastRow = t.LastRow.data();
    const bool topFalls = firstRow[n - 1] >= firstRow[0], bottomFalls = lastRow[n - 1] >= lastRow[0];
    const sampling::TKernels &kernels = sampling::Kernels();
    const sampling::TTone tone{shade.Colour, shade.Weight, shade.Opacity};
    sampling::TColumnRow row{nullptr,
                             src.constBits() + qsizetype(sl) * 4,
                             int(src.bytesPerLine()),
                             0,
                             0,
                             -1,
                             t.Start.data(),
                             t.Step.data(),
                             firstRow,
                             t.Offset.data(),
                             t.Weight.data(),
                             int32_t(int64_t(st) << 16),
                             int32_t(int64_t(sb) << 16)};
    int rowsFrom = dst.height(), rowsTo = -1;
    for (int k = 0; k < n; ++k) {
        rowsFrom = std::min(rowsFrom, firstRow[k]);
        rowsTo = std::max(rowsTo, lastRow[k]);
    }
    if (fill) {
        rowsFrom = 0;
        rowsTo = dst.height() - 1;
    }
    for (int y = rowsFrom; y <= rowsTo; ++y) {
        // Columns whose first row is at or above y, and whose last row is at or below it.
        const int *below = topFalls
                               ? std::partition_point(firstRow, firstRow + n, [y](int r) { return r <= y; })
                               : std::partition_point(firstRow, firstRow + n, [y](int r) { return r > y; });
        const int *above = bottomFalls
                               ? std::partition_point(lastRow, lastRow + n, [y](int r) { return r < y; })
                               : std::partition_point(lastRow, lastRow + n, [y](int r) { return r >= y; });
        const int from =
            std::max(topFalls ? 0 : int(below - firstRow), bottomFalls ? int(above - lastRow) : 0);
        const int to =
            std::min(topFalls ? int(below - firstRow) : n, bottomFalls ? n : int(above - lastRow)) - 1;
        auto *out = reinterpret_cast<uint32_t *>(dst.scanLine(y)) + first;
        if (fill) {
            std::fill(out, out + std::clamp(from, 0, n), *fill);
            std::fill(out + std::clamp(to + 1, 0, n), out + n, *fill);
        }
        if (to < from)
            continue;
        row.Out = out;
        row.Y = y;
        row.From = from;
        row.To = to;
        kernels.Columns(row, tone);
    }
    return true;
}

// Rows of dst between a top and a bottom edge, straight lines from (x0, top0) to (x1, top1) and from
// (x0, bottom0) to (x1, bottom1), mapped projectively from srcRect: the source column depends on x
// alone, and the source row runs linearly down each column. Bilinear across, where the squeeze is;
// each pixel takes the nearest source row (the height changes by at most a factor of two along a
// page or a face), which keeps the perspective faces within a few instructions a pixel.
void DrawVerticalTrapezoid(QImage &dst, const QImage &src, const QRect &srcRect, double x0, double x1,
                           double top0, double top1, double bottom0, double bottom1, const TShade &shade,
                           const QRgb *fill = nullptr, int firstColumn = 0,
                           int lastColumn = std::numeric_limits<int>::max())
{
    const double h0 = bottom0 - top0, h1 = bottom1 - top1;
    int first, last; // not structured bindings: the lambda below captures them
    std::tie(first, last) = PixelSpan(x0, x1, dst.width());
    first = std::max(first, firstColumn);
    last = std::min(last, lastColumn);
    auto fillColumns = [&] {
        if (fill && last >= first)
            FillRect(dst, QRect(first, 0, last - first + 1, dst.height()), *fill);
    };
    if (last < first || h0 <= 0 || h1 <= 0) {
        fillColumns();
        return;
    }
    const int n = last - first + 1;
    const int sl = srcRect.left(), sr = srcRect.right(), st = srcRect.top(), sb = srcRect.bottom();
    const int sh = srcRect.height();
    TSampleTables &t = SampleTables();
    AtLeast(t.V, size_t(n));
    AtLeast(t.StepV, size_t(n));
    AtLeast(t.FirstRow, size_t(n));
    AtLeast(t.LastRow, size_t(n));
    AtLeast(t.Column0, size_t(n));
    AtLeast(t.Column1, size_t(n));
    AtLeast(t.Fraction, size_t(n) * 4);
    int rowsFrom = dst.height(), rowsTo = -1;
    for (int k = 0; k < n; ++k) {
        const double xc = first + k + 0.5;
        // Perspective: a column's height falls off as 1 / depth, and x is projective in u.
        const double u = (xc - x0) * h1 / (x1 * h0 - x0 * h1 - xc * (h0 - h1));
        const double a = (xc - x0) / (x1 - x0);
        const double top = top0 + (top1 - top0) * a, bottom = bottom0 + (bottom1 - bottom0) * a;
        int c0, c1, f;
        SourcePosition(Fixed(sl + u * srcRect.width() - 0.5), sl, sr, c0, c1, f);
        t.Column0[size_t(k)] = c0 - sl;
        t.Column1[size_t(k)] = c1 - sl;
        std::fill_n(t.Fraction.data() + size_t(k) * 4, 4, uint16_t(f << 1));
        const double scale = sh / std::max(bottom - top, 1e-3);
        // The nearest source row: the position rounded.
        t.StepV[size_t(k)] = Fixed(scale);
        t.V[size_t(k)] = Fixed(st - 0.5 + (0.5 - top) * scale) + 32768;
        std::tie(t.FirstRow[size_t(k)], t.LastRow[size_t(k)]) = PixelSpan(top, bottom, dst.height());
        rowsFrom = std::min(rowsFrom, t.FirstRow[size_t(k)]);
        rowsTo = std::max(rowsTo, t.LastRow[size_t(k)]);
    }
    const int64_t lo = int64_t(st) << 16, hi = int64_t(sb) << 16;
    const uchar *bits = src.constBits() + qsizetype(sl) * 4;
    const qsizetype stride = src.bytesPerLine();
    if (MapColumnsFast(dst, src, srcRect, t, first, n, shade, fill))
        return;
    fillColumns();
    auto rowAt = [&](int k, int y) {
        const int64_t position = std::clamp(t.V[size_t(k)] + int64_t(y) * t.StepV[size_t(k)], lo, hi);
        return reinterpret_cast<const QRgb *>(bits + (position >> 16) * stride);
    };
    if (shade.Weight < 1024)
        MapColumns<true>(dst, t, first, n, rowsFrom, rowsTo, rowAt, shade);
    else
        MapColumns<false>(dst, t, first, n, rowsFrom, rowsTo, rowAt, shade);
}

// The same with the roles of rows and columns exchanged: horizontal top and bottom edges (at y0 from
// left0 to right0, at y1 from left1 to right1), the source row depends on y alone and the source
// column runs linearly along each row; bilinear both ways. A rectangle is the plain stretch.
void DrawHorizontalTrapezoid(QImage &dst, const QImage &src, const QRect &srcRect, double y0, double y1,
                             double left0, double left1, double right0, double right1, const TShade &shade,
                             const QRgb *fill = nullptr)
{
    const double w0 = right0 - left0, w1 = right1 - left1;
    int first, last; // not structured bindings: the lambda below captures them
    std::tie(first, last) = PixelSpan(y0, y1, dst.height());
    auto fillRows = [&] {
        if (fill && last >= first)
            FillRect(dst, QRect(0, first, dst.width(), last - first + 1), *fill);
    };
    if (last < first || w0 <= 0 || w1 <= 0) {
        fillRows();
        return;
    }
    const int sl = srcRect.left(), sr = srcRect.right(), st = srcRect.top(), sb = srcRect.bottom();
    const double sw = srcRect.width(), sh = srcRect.height();
    const bool rectangle = w0 == w1 && left0 == left1;
    TSampleTables &t = SampleTables();
    const sampling::TKernels &kernels = sampling::Kernels();
    const sampling::TTone tone{shade.Colour, shade.Weight, shade.Opacity};
    // The columns of a row: the pixels drawn, the 16.16 source position of the first and its step, the
    // first source column read and how many are read.
    int from = 0, to = -1, base = 0, span = 0;
    int64_t position = 0, step = 0;
    bool tabled = false;
    auto columns = [&](double left, double right) {
        std::tie(from, to) = PixelSpan(left, right, dst.width());
        if (to < from)
            return;
        const double scale = sw / (right - left);
        position = Fixed(sl - 0.5 + (from + 0.5 - left) * scale);
        step = Fixed(scale);
        const int64_t lo = int64_t(sl) << 16, hi = int64_t(sr) << 16;
        const int64_t end = position + int64_t(to - from) * step;
        base = int(std::clamp(position, lo, hi) >> 16);
        span = std::min(int(std::clamp(end, lo, hi) >> 16) + 1, sr) - base + 1;
        // The vector loops take 32-bit positions and a pair of pixels to read; anything else goes
        // through the table.
        constexpr int64_t limit = int64_t(1) << 30;
        const int64_t offset = int64_t(base) << 16;
        tabled = sr - base < 1 || step >= limit || std::abs(position - offset) >= limit ||
                 std::abs(end - offset) >= limit;
        if (tabled)
            base = ColumnTable(t, to - from + 1, position, step, sl, sr);
    };
    if (rectangle)
        columns(left0, right0);
    // A stretch of the same width whose columns land on pixel centres reads each column once.
    const bool identity = rectangle && to >= from && w0 == sw && left0 == std::floor(left0);
    for (int y = first; y <= last; ++y) {
        const double yc = y + 0.5;
        double v;
        if (rectangle) {
            v = (yc - y0) / (y1 - y0);
        } else {
            v = (yc - y0) * w1 / (y1 * w0 - y0 * w1 - yc * (w0 - w1));
            const double a = (yc - y0) / (y1 - y0);
            columns(left0 + (left1 - left0) * a, right0 + (right1 - right0) * a);
        }
        auto *line = reinterpret_cast<QRgb *>(dst.scanLine(y));
        if (fill) {
            std::fill(line, line + std::clamp(from, 0, dst.width()), *fill);
            std::fill(line + std::clamp(to + 1, 0, dst.width()), line + dst.width(), *fill);
        }
        if (to < from)
            continue;
        int r0, r1, fy;
        SourcePosition(Fixed(st + v * sh - 0.5), st, sb, r0, r1, fy);
        QRgb *out = line + from;
        const int n = to - from + 1;
        if (identity) {
            // Rows only: blended and shaded straight into the frame.
            const sampling::TRowBlend rows{out, reinterpret_cast<const QRgb *>(src.constScanLine(r0)) + base,
                                           reinterpret_cast<const QRgb *>(src.constScanLine(r1)) + base, n,
                                           fy * 2};
            kernels.Blend(rows, tone);
        } else if (tabled) {
            ResampleRow(out, BlendedRow(t, src, r0, r1, fy, base, t.Column1[size_t(n - 1)] + 1), t, n, shade);
        } else {
            // The blended row holds the span read and no more: its last pixel is the last one read,
            // which clamps no position the row reaches.
            const sampling::TRowStretch row{out,
                                            BlendedRow(t, src, r0, r1, fy, base, span),
                                            n,
                                            int32_t(position - (int64_t(base) << 16)),
                                            int32_t(step),
                                            span - 1};
            kernels.Stretch(row, tone);
        }
    }
}

} // namespace

void StretchDraw(QImage &dst, const QRect &dstRect, const QImage &src, const QRect &srcRect)
{
    if (dstRect.isEmpty() || srcRect.isEmpty() || src.isNull() || dst.isNull())
        return;
    if (dstRect.size() == srcRect.size()) {
        CopyRect(dst, dstRect.topLeft(), src, srcRect);
        return;
    }
    const QRect from = srcRect.intersected(src.rect());
    if (from.isEmpty())
        return;
    if (FastFormats(dst, src) && Resampler() == TResampler::Own) {
        // Bilinear: two source rows blended, then resampled along the row.
        DrawHorizontalTrapezoid(dst, src, from, dstRect.top(), dstRect.top() + dstRect.height(),
                                dstRect.left(), dstRect.left(), dstRect.left() + dstRect.width(),
                                dstRect.left() + dstRect.width(), TShade{0, 1024});
        return;
    }
    QPainter painter(&dst);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(dstRect), src, QRectF(from));
}

void StretchBlend(QImage &dst, const QRect &dstRect, const QImage &src, const QRect &srcRect, int weight)
{
    if (weight >= 1024) {
        StretchDraw(dst, dstRect, src, srcRect);
        return;
    }
    const QRect from = srcRect.intersected(src.rect());
    if (dstRect.isEmpty() || from.isEmpty() || dst.isNull() || weight <= 0)
        return;
    if (FastFormats(dst, src) && Resampler() == TResampler::Own) {
        if (dstRect.size() == srcRect.size() && from == srcRect) {
            // Unscaled: row by row from the source.
            const QRect target = dstRect.intersected(dst.rect());
            for (int y = target.top(); y <= target.bottom(); ++y) {
                auto *out = reinterpret_cast<uchar *>(dst.scanLine(y)) + qsizetype(target.left()) * 4;
                const uchar *in = src.constScanLine(y - dstRect.top() + srcRect.top()) +
                                  qsizetype(target.left() - dstRect.left() + srcRect.left()) * 4;
                BlendBytes(out, out, in, qsizetype(target.width()) * 4, weight);
            }
            return;
        }
        DrawHorizontalTrapezoid(dst, src, from, dstRect.top(), dstRect.top() + dstRect.height(),
                                dstRect.left(), dstRect.left(), dstRect.left() + dstRect.width(),
                                dstRect.left() + dstRect.width(), TShade{0, 1024, weight});
        return;
    }
    QImage layer(dstRect.size(), QImage::Format_RGB32);
    StretchDraw(layer, layer.rect(), src, srcRect);
    const QRect target = dstRect.intersected(dst.rect());
    QImage frame =
        dst.format() == QImage::Format_RGB32 ? QImage() : dst.convertToFormat(QImage::Format_RGB32);
    QImage &into = frame.isNull() ? dst : frame;
    for (int y = target.top(); y <= target.bottom(); ++y) {
        auto *out = reinterpret_cast<uchar *>(into.scanLine(y)) + qsizetype(target.left()) * 4;
        const uchar *in =
            layer.constScanLine(y - dstRect.top()) + qsizetype(target.left() - dstRect.left()) * 4;
        BlendBytes(out, out, in, qsizetype(target.width()) * 4, weight);
    }
    if (!frame.isNull())
        dst = frame.convertToFormat(dst.format());
}

void ProjectiveDraw(QImage &dst, const QImage &src, const QRect &srcRect,
                    const std::array<QPoint, 4> &corners, int shadeWeight, QRgb shadeColour)
{
    TProjectiveOptions options;
    options.ShadeWeight = shadeWeight;
    options.ShadeColour = shadeColour;
    ProjectiveDraw(dst, src, srcRect, corners, options);
}

void ProjectiveDraw(QImage &dst, const QImage &src, const QRect &srcRect,
                    const std::array<QPoint, 4> &corners, const TProjectiveOptions &options)
{
    const QPoint &tl = corners[0], &tr = corners[1], &br = corners[2], &bl = corners[3];
    const bool verticalSides = tl.x() == bl.x() && tr.x() == br.x();
    const bool horizontalSides = tl.y() == tr.y() && bl.y() == br.y();
    const QRgb background = options.Background | 0xff000000u;
    const bool fillColumns = options.Fill == TProjectiveFill::Columns && verticalSides;
    const bool fillRows = options.Fill == TProjectiveFill::Rows && horizontalSides;
    // Not structured bindings: the lambda below captures them.
    int left, right, top, bottom;
    std::tie(left, right) = PixelSpan(std::min(tl.x(), tr.x()), std::max(tl.x(), tr.x()), dst.width());
    std::tie(top, bottom) = PixelSpan(std::min(tl.y(), bl.y()), std::max(tl.y(), bl.y()), dst.height());
    // Fills the columns (rows) the shape spans but for the rows (columns) from .. to.
    auto fillBand = [&](int from, int to) {
        if (fillColumns) {
            FillRect(dst, QRect(left, 0, right - left + 1, from), background);
            FillRect(dst, QRect(left, to + 1, right - left + 1, dst.height() - to - 1), background);
        } else if (fillRows) {
            FillRect(dst, QRect(0, top, from, bottom - top + 1), background);
            FillRect(dst, QRect(to + 1, top, dst.width() - to - 1, bottom - top + 1), background);
        }
    };
    const QRect from = srcRect.intersected(src.rect());
    if (from.isEmpty() || dst.isNull()) {
        fillBand(0, -1);
        return;
    }
    const TShade shade{options.ShadeColour | 0xff000000u, std::clamp(options.ShadeWeight, 0, 1024)};
    if (FastFormats(dst, src) && Resampler() == TResampler::Own) {
        // The pages and faces of the transitions have two parallel sides: a scanline mapper.
        if (horizontalSides && tl.y() < bl.y()) {
            // A rectangle is a stretch both ways whichever band it fills.
            if (fillColumns)
                fillBand(top, bottom);
            DrawHorizontalTrapezoid(dst, src, from, tl.y(), bl.y(), tl.x(), bl.x(), tr.x(), br.x(), shade,
                                    fillRows ? &background : nullptr);
            return;
        }
        if (verticalSides && tl.x() < tr.x()) {
            DrawVerticalTrapezoid(dst, src, from, tl.x(), tr.x(), tl.y(), tr.y(), bl.y(), br.y(), shade,
                                  fillColumns ? &background : nullptr, options.FirstColumn,
                                  options.LastColumn);
            return;
        }
    }
    fillBand(0, -1);
    const QRectF r(from);
    const QPolygonF four{r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    QPolygonF target;
    for (const QPoint &corner : corners)
        target << QPointF(corner);
    QTransform transform;
    if (!QTransform::quadToQuad(four, target, transform))
        return;
    // A quadrilateral squeezed to a line has a singular mapping: nothing to see.
    if (!transform.isInvertible())
        return;
    {
        QPainter painter(&dst);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(transform);
        painter.drawImage(from.topLeft(), src, from);
    }
    if (shade.Weight < 1024) {
        const QRect box = target.boundingRect().toAlignedRect().intersected(dst.rect());
        const QImage mask = [&] {
            QImage m(dst.size(), QImage::Format_Grayscale8);
            m.fill(0);
            QPainter p(&m);
            p.setBrush(Qt::white);
            p.setPen(Qt::NoPen);
            p.drawPolygon(target);
            return m;
        }();
        for (int y = box.top(); y <= box.bottom(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(dst.scanLine(y));
            const uchar *m = mask.constScanLine(y);
            for (int x = box.left(); x <= box.right(); ++x)
                if (m[x])
                    row[x] = Shade(row[x], shade.Colour, shade.Weight);
        }
    }
}

namespace {

// Reads along slanted lines defeat the processor's own prefetching, and a shrinking mapping reads a
// new row at almost every pixel. The source rows are asked for whole instead, a few output rows before
// the drawing first needs them, one after the other: the order in which memory streams fastest.
constexpr int PrefetchAhead = 6;

// Asks for the cache lines of pixels first .. last of a row, to read or to write.
inline void PrefetchSpan(const uchar *row, int first, int last, bool write)
{
    if (last < first)
        return;
    const uchar *from = row + qsizetype(first) * 4, *to = row + qsizetype(last) * 4;
    const auto line = [](const uchar *p) {
        return reinterpret_cast<const uchar *>(uintptr_t(p) & ~uintptr_t(63));
    };
    for (const uchar *p = line(from); p <= to; p += 64)
        write ? __builtin_prefetch(p, 1, 3) : __builtin_prefetch(p, 0, 3);
}

class TSourceRowPrefetch
{
public:
    // transform maps rect of src into the output.
    TSourceRowPrefetch(const QImage &src, const QRect &rect, const QTransform &transform)
        : FSrc(src)
        , FRect(rect)
        , FRowBytes(qsizetype(rect.width()) * 4)
        , FSlope(transform.m22())
        , FOffset(transform.dy() +
                  std::min(transform.m12() * rect.left(), transform.m12() * (rect.right() + 1)) -
                  std::abs(transform.m22()))
        , FStep(transform.m22() >= 0 ? 1 : -1)
        , FNext(FStep > 0 ? rect.top() : rect.bottom())
        , FEnd(FStep > 0 ? rect.bottom() + 1 : rect.top() - 1)
    {}

    // Asks for every source row some pixel of an output row above y may read.
    void Upto(int y)
    {
        // The first output row that can reach source row v: the rectangle's top edge at v, less a row
        // of the bilinear neighbours (in FOffset).
        const double slope = FSlope, offset = FOffset;
        for (; FNext != FEnd && slope * FNext + offset < y; FNext += FStep) {
            const uchar *row = FSrc.constScanLine(FNext) + qsizetype(FRect.left()) * 4;
            for (qsizetype at = 0; at < FRowBytes; at += 64)
                __builtin_prefetch(row + at, 0, 3);
            __builtin_prefetch(row + FRowBytes - 1, 0, 3);
        }
    }

private:
    const QImage &FSrc;
    QRect FRect;
    qsizetype FRowBytes;
    double FSlope, FOffset;
    int FStep, FNext, FEnd;
};

} // namespace

void AffineDraw(QImage &dst, const QImage &src, const QRect &srcRect, const QTransform &transform,
                const TAffineBackdrop &backdrop)
{
    const QRect area = backdrop.Picture ? backdrop.Area.intersected(dst.rect()) : QRect();
    auto copyArea = [&] {
        if (!area.isEmpty())
            CopyRect(dst, area.topLeft(), *backdrop.Picture, area);
    };
    const QRect from = srcRect.intersected(src.rect());
    if (from.isEmpty() || dst.isNull() || !transform.isAffine() || !transform.isInvertible()) {
        copyArea();
        return;
    }
    const double det = transform.m11() * transform.m22() - transform.m12() * transform.m21();
    constexpr double limit = 1 << 13;
    const bool own = FastFormats(dst, src) && Resampler() == TResampler::Own && from.width() >= 2 &&
                     from.height() >= 2 && from.width() < limit && from.height() < limit &&
                     std::abs(det) > 1e-9;
    if (!own) {
        copyArea();
        QPainter painter(&dst);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(transform);
        if (from == src.rect() || src.depth() != 32) {
            painter.drawImage(from.topLeft(), src, from);
            return;
        }
        // A view of the source rectangle without a copy: the painter's transformed drawing of a part
        // of a picture is much slower than of a whole one.
        const QImage part(src.constBits() + from.top() * src.bytesPerLine() + from.left() * 4, from.width(),
                          from.height(), src.bytesPerLine(), src.format());
        painter.translate(from.left(), from.top());
        painter.drawImage(QPoint(0, 0), part);
        return;
    }
    // The inverse mapping, from a point of dst to the source picture: u = a0 + da x, v = b0 + db x along
    // a row.
    const QTransform inverse = transform.inverted();
    const double da = inverse.m11(), db = inverse.m12();
    if (std::abs(da) >= limit || std::abs(db) >= limit) {
        copyArea();
        return;
    }
    const bool backdropFits = !area.isEmpty() && backdrop.Picture->format() == dst.format() &&
                              backdrop.Picture->rect().contains(area);
    if (!area.isEmpty() && !backdropFits)
        copyArea();
    // The backdrop's pixels of row y outside the drawn span first .. last.
    auto backdropRow = [&](int y, int first, int last) {
        if (!backdropFits || y < area.top() || y > area.bottom())
            return;
        auto *out = reinterpret_cast<QRgb *>(dst.scanLine(y));
        const auto *in = reinterpret_cast<const QRgb *>(backdrop.Picture->constScanLine(y));
        const int leftEnd = std::min(first - 1, area.right());
        if (leftEnd >= area.left())
            std::memcpy(out + area.left(), in + area.left(), size_t(leftEnd - area.left() + 1) * 4);
        const int rightStart = std::max(last + 1, area.left());
        if (rightStart <= area.right())
            std::memcpy(out + rightStart, in + rightStart, size_t(area.right() - rightStart + 1) * 4);
    };
    const double left = from.left(), top = from.top(), right = left + from.width(),
                 bottom = top + from.height();
    // The pixel centres x + 0.5 of a row for which lo <= a0 + d (x + 0.5) < hi.
    auto inside = [&](double a0, double d, double lo, double hi, int &first, int &last) {
        if (d == 0) {
            if (a0 < lo || a0 >= hi)
                last = -1;
            return;
        }
        double x0 = (lo - a0) / d, x1 = (hi - a0) / d;
        if (d < 0)
            std::swap(x0, x1);
        const auto [f, l] = PixelSpan(x0, x1, dst.width());
        first = std::max(first, f);
        last = std::min(last, l);
    };
    const sampling::TKernels &kernels = sampling::Kernels();
    sampling::TAffineRow row{nullptr,
                             src.constBits() + qsizetype(from.top()) * src.bytesPerLine() +
                                 qsizetype(from.left()) * 4,
                             int(src.bytesPerLine()),
                             0,
                             0,
                             0,
                             int32_t(Fixed(da)),
                             int32_t(Fixed(db)),
                             int32_t((from.width() - 1) << 16),
                             int32_t((from.height() - 1) << 16)};
    // Narrow rectangles (the cells of the multiple twists) get their memory asked for row by row ahead
    // of the drawing; wide ones, whose rows reach far beyond what a row draws, leave it to the loops.
    const bool aheadByRows = from.width() <= 512;
    if (!aheadByRows) {
        row.AheadU = int32_t(Fixed(std::clamp(inverse.m21() * sampling::PrefetchRows, -limit, limit)));
        row.AheadV = int32_t(Fixed(std::clamp(inverse.m22() * sampling::PrefetchRows, -limit, limit)));
    }
    // Only the rows the mapped rectangle reaches.
    const QRectF bounds = transform.mapRect(QRectF(from));
    const auto [firstRow, lastRow] = PixelSpan(bounds.top(), bounds.bottom(), dst.height());
    const int rowsTo = area.isEmpty() ? lastRow : std::max(lastRow, area.bottom());
    TSourceRowPrefetch prefetch(src, from, transform);
    // The columns an output row may be written at: the mapped rectangle's and the backdrop's.
    const int writtenLeft = int(std::clamp(bounds.left(), 0.0, double(dst.width() - 1)));
    const int writtenRight = int(std::clamp(bounds.right(), 0.0, double(dst.width() - 1)));
    const int rowLeft = area.isEmpty() ? writtenLeft : std::min(writtenLeft, area.left());
    const int rowRight = area.isEmpty() ? writtenRight : std::max(writtenRight, area.right());
    for (int y = area.isEmpty() ? firstRow : std::min(firstRow, area.top()); y <= rowsTo; ++y) {
        if (y < firstRow || y > lastRow) {
            backdropRow(y, dst.width(), dst.width() - 1);
            continue;
        }
        // The memory of the rows a few rows down is asked for now: the source rows that the drawing
        // reaches there, the output row and its backdrop.
        if (aheadByRows)
            prefetch.Upto(y + PrefetchAhead);
        const int ahead = y + PrefetchAhead;
        if (aheadByRows && ahead <= rowsTo) {
            PrefetchSpan(dst.constScanLine(ahead), rowLeft, rowRight, true);
            if (backdropFits && ahead >= area.top() && ahead <= area.bottom())
                PrefetchSpan(backdrop.Picture->constScanLine(ahead), area.left(), area.right(), false);
        }
        const double yc = y + 0.5;
        const double a0 = inverse.m21() * yc + inverse.dx(), b0 = inverse.m22() * yc + inverse.dy();
        int first = 0, last = dst.width() - 1;
        inside(a0, da, left, right, first, last);
        inside(b0, db, top, bottom, first, last);
        if (last < first) {
            backdropRow(y, dst.width(), dst.width() - 1);
            continue;
        }
        backdropRow(y, first, last);
        // Sampled relative to the rectangle's first pixel centre.
        const double xc = first + 0.5;
        row.Out = reinterpret_cast<uint32_t *>(dst.scanLine(y)) + first;
        row.N = last - first + 1;
        row.U = int32_t(Fixed(std::clamp(a0 + da * xc - left - 0.5, -2.0, double(from.width()) + 1)));
        row.V = int32_t(Fixed(std::clamp(b0 + db * xc - top - 0.5, -2.0, double(from.height()) + 1)));
        kernels.Affine(row);
    }
}

namespace {

std::atomic<TResampler> &CurrentResampler()
{
    static std::atomic<TResampler> resampler{TResampler::Own};
    return resampler;
}

} // namespace

TResampler Resampler()
{
    return CurrentResampler().load(std::memory_order_relaxed);
}

void SetResampler(TResampler resampler)
{
    CurrentResampler().store(resampler, std::memory_order_relaxed);
}

void FillRect(QImage &dst, const QRect &rect, QRgb colour)
{
    const QRect r = rect.intersected(dst.rect());
    if (r.isEmpty())
        return;
    if (IsFrame(dst)) {
        colour |= 0xff000000u;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(dst.scanLine(y));
            std::fill(row + r.left(), row + r.left() + r.width(), colour);
        }
        return;
    }
    QPainter painter(&dst);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(r, QColor::fromRgb(colour));
}

void AlphaFillRect(QImage &dst, const QRect &rect, QRgb colour, int opacity)
{
    const QRect r = rect.intersected(dst.rect());
    if (r.isEmpty() || opacity <= 0)
        return;
    opacity = std::min(opacity, 255);
    QPainter painter(&dst);
    painter.fillRect(r, QColor(qRed(colour), qGreen(colour), qBlue(colour), opacity));
}

void BlendBytes(uchar *dst, const uchar *a, const uchar *b, qsizetype count, int weight)
{
    if (weight <= 0) {
        if (dst != a)
            std::memmove(dst, a, size_t(count));
        return;
    }
    if (weight >= 1024) {
        if (dst != b)
            std::memmove(dst, b, size_t(count));
        return;
    }
    const unsigned wb = unsigned(weight);
    const unsigned wa = 1024u - wb;
    qsizetype i = 0;
#ifdef __SSE2__
    // 16 bytes at a time, exactly: (a x (1024 - w) + b x w) >> 10 = a + floor((b - a) x w / 1024), the
    // product taken as the high half of ((b - a) x 64) x w.
    const __m128i zero = _mm_setzero_si128();
    const __m128i w = _mm_set1_epi16(short(weight));
    for (; i + 16 <= count; i += 16) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
        const __m128i lo = Lerp1024(_mm_unpacklo_epi8(va, zero), _mm_unpacklo_epi8(vb, zero), w);
        const __m128i hi = Lerp1024(_mm_unpackhi_epi8(va, zero), _mm_unpackhi_epi8(vb, zero), w);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < count; ++i)
        dst[i] = uchar((a[i] * wa + b[i] * wb) >> 10);
}

void BlendPixels(QRgb *dst, const QRgb *a, const QRgb *b, const uint16_t *weights, int count)
{
    int i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        // Each pixel's weight spread over its four bytes.
        const __m128i w = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(weights + i));
        const __m128i pairs = _mm_unpacklo_epi16(w, w);
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
        const __m128i lo = Lerp1024(_mm_unpacklo_epi8(va, zero), _mm_unpacklo_epi8(vb, zero),
                                    _mm_unpacklo_epi32(pairs, pairs));
        const __m128i hi = Lerp1024(_mm_unpackhi_epi8(va, zero), _mm_unpackhi_epi8(vb, zero),
                                    _mm_unpackhi_epi32(pairs, pairs));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < count; ++i)
        BlendBytes(reinterpret_cast<uchar *>(dst + i), reinterpret_cast<const uchar *>(a + i),
                   reinterpret_cast<const uchar *>(b + i), 4, weights[i]);
}

QImage FramePicture(const QImage &picture, int width, int height, QRgb background)
{
    if (picture.format() == QImage::Format_RGB32 && picture.width() == width && picture.height() == height)
        return picture;
    QImage frame(width, height, QImage::Format_RGB32);
    frame.fill(background | 0xff000000u);
    if (!picture.isNull()) {
        QPainter painter(&frame);
        painter.drawImage(QPoint(0, 0), picture);
    }
    return frame;
}

} // namespace vtl
