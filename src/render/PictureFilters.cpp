/*
 * Filters that work in place on a whole picture and return early for a null picture or settings
 * that change nothing. Lens and wave work backwards: for each target pixel they compute where to
 * read in an untouched copy, and Displace fetches that place through Sample. The kernel and
 * morphology filters read from a copy too, while the bump map takes its slopes from a luminance
 * table made beforehand, so rows can be computed in any order and shared among threads. Results go
 * straight into 32-bit scan lines, which is why MakeRGB32 runs before the pixel loops.
 */
#include "render/PictureFilters.h"

#include "platform/ImageProc.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace vtl {

// The weights add up to 1000 and the 500 rounds to nearest, so the result stays within 0 to 255
// and can index a 256-entry table. (200, 100, 50) gives 124700 / 1000 = 124.
int Luminance(QRgb pixel)
{
    return (qRed(pixel) * 299 + qGreen(pixel) * 587 + qBlue(pixel) * 114 + 500) / 1000;
}

namespace {

// Rows are shared out among threads only for pictures big enough to gain from it.
// The picture is made its own (detached) before the threads write into its lines.
bool Parallel(QImage &picture)
{
    // The non-const bits() call detaches shared data. Otherwise the first scanLine calls of
    // several threads could each try to detach the same picture.
    static_cast<void>(picture.bits());
    // The limit is 262144 pixels, reached by 512 x 512; smaller pictures run on one thread.
    return qint64(picture.width()) * picture.height() >= 256 * 1024;
}

// What a read outside the picture returns: Repeat holds the border pixel and does not tile, Mirror
// runs back into the picture.
enum class TEdge
{
    Repeat,
    Mirror,
};

int EdgeIndex(int i, int size, TEdge edge)
{
    // A size of 1 has to end here, as the mirror period below would be 0.
    if (edge == TEdge::Repeat || size == 1)
        return std::clamp(i, 0, size - 1);
    // The border pixel is not doubled by the reflection: with size 5 the period is 8, so index 5
    // reads 3 and index -1 reads 1.
    const int period = 2 * (size - 1);
    i %= period;
    if (i < 0)
        i += period;
    return i < size ? i : period - i;
}

// The source picture read at a fractional place, bilinearly (weights in 256ths).
QRgb Sample(const QImage &source, double x, double y, TEdge edge)
{
    const int w = source.width();
    const int h = source.height();
    // Floor, not a cast, keeps the weights right left of 0: x = -0.25 lies between -1 and 0 with
    // weight 192 of 256 for pixel 0.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    const int wx = static_cast<int>((x - fx) * 256);
    const int wy = static_cast<int>((y - fy) * 256);
    // Each of the four neighbours goes through EdgeIndex by itself, since a place on the border
    // can have one neighbour inside and one outside.
    const auto *line0 = reinterpret_cast<const QRgb *>(source.constScanLine(EdgeIndex(y0, h, edge)));
    const auto *line1 = reinterpret_cast<const QRgb *>(source.constScanLine(EdgeIndex(y0 + 1, h, edge)));
    const int xa = EdgeIndex(x0, w, edge);
    const int xb = EdgeIndex(x0 + 1, w, edge);
    const QRgb p0 = line0[xa], p1 = line0[xb], p2 = line1[xa], p3 = line1[xb];
    // Blends one channel, alpha included, along x and then y. Values 100 and 200 at wx 64 give
    // 32000, which is 125 in 256ths. The two weights multiply to 65536, so 32768 rounds and the
    // shift divides.
    const auto mix = [&](int shift) {
        const auto at = [shift](QRgb p) { return static_cast<int>((p >> shift) & 0xFF); };
        const int top = at(p0) * (256 - wx) + at(p1) * wx;
        const int bottom = at(p2) * (256 - wx) + at(p3) * wx;
        return static_cast<QRgb>((top * (256 - wy) + bottom * wy + 32768) >> 16);
    };
    return (mix(24) << 24) | (mix(16) << 16) | (mix(8) << 8) | mix(0);
}

// Every pixel of picture taken from the place map gives for it in a copy of the picture.
template <typename F> void Displace(QImage &picture, TEdge edge, F &&map)
{
    // Reads must come from a copy, or pixels already moved would be moved again. Threads call map
    // at the same time, so it may write nothing but its two output coordinates.
    const QImage source = picture.copy();
#pragma omp parallel for schedule(static) if (Parallel(picture))
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            double sx = x, sy = y;
            // When map returns false the pixel keeps its value, without a pass through the
            // interpolation.
            if (map(x, y, sx, sy))
                line[x] = Sample(source, sx, sy, edge);
        }
    }
}

// Each channel replaced by its largest (or smallest) value over 2 radius + 1 pixels along rows or
// columns; a square neighbourhood is a row pass followed by a column pass.
void ExtremePass(QImage &picture, int radius, bool horizontal, bool largest)
{
    const QImage source = picture.copy();
    const int w = picture.width();
    const int h = picture.height();
    // Channels are compared separately, so the result can be a colour that no single pixel had.
    // Alpha stays that of the first argument, the pixel being replaced.
    const auto pick = [largest](QRgb a, QRgb b) {
        const auto one = [largest](int x, int y) { return largest ? std::max(x, y) : std::min(x, y); };
        return qRgba(one(qRed(a), qRed(b)), one(qGreen(a), qGreen(b)), one(qBlue(a), qBlue(b)), qAlpha(a));
    };
    const auto row = [&source](int y) { return reinterpret_cast<const QRgb *>(source.constScanLine(y)); };
#pragma omp parallel for schedule(static) if (Parallel(picture))
    for (int y = 0; y < h; ++y) {
        auto *out = reinterpret_cast<QRgb *>(picture.scanLine(y));
        const QRgb *line = row(y);
        if (horizontal) {
            for (int x = 0; x < w; ++x) {
                QRgb v = line[x];
                for (int k = std::max(0, x - radius); k <= std::min(w - 1, x + radius); ++k)
                    v = pick(v, line[k]);
                out[x] = v;
            }
        } else {
            // Whole rows at a time, which keeps the reads in order.
            for (int k = std::max(0, y - radius); k <= std::min(h - 1, y + radius); ++k) {
                // Row y of picture still holds its own pixels at this point, so out serves as the
                // starting value and gathers the extreme row by row.
                const QRgb *other = row(k);
                for (int x = 0; x < w; ++x)
                    out[x] = pick(out[x], other[x]);
            }
        }
    }
}

// The column pass works on the result of the row pass, which covers the full square: radius 2
// gives 5 x 5 pixels for two runs of 5.
void Extreme(QImage &picture, int radius, bool largest)
{
    ExtremePass(picture, radius, true, largest);
    ExtremePass(picture, radius, false, largest);
}

} // namespace

void MakeRGB32(QImage &picture)
{
    // Both accepted formats store one QRgb per pixel, and ARGB32 keeps its alpha. Other formats,
    // premultiplied ones among them, become opaque.
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32)
        picture = picture.convertToFormat(QImage::Format_RGB32);
}

void ApplyLens(QImage &picture, const TLensFilter &lens)
{
    if (picture.isNull() || lens.IsIdentity())
        return;
    MakeRGB32(picture);
    const double cx = (picture.width() - 1) / 2.0;
    const double cy = (picture.height() - 1) / 2.0;
    // Diameter is a percentage of the shorter side and 200 turns it into a radius: 50 on a 400 x
    // 300 picture gives 75 pixels.
    const double radius =
        std::min(picture.width(), picture.height()) * std::clamp(lens.Diameter, 1, 100) / 200.0;
    if (radius < 1)
        return;
    // Inside the lens a point at relative distance r shows the point at r^(1 + k): the middle is
    // enlarged and the rim meets the untouched picture without a seam.
    const double power = 1.0 + std::clamp(lens.Refraction, 0, 100) / 50.0;
    Displace(picture, TEdge::Repeat, [&](int x, int y, double &sx, double &sy) {
        const double dx = x - cx;
        const double dy = y - cy;
        const double d = std::hypot(dx, dy);
        // Pixels on or beyond the rim stay untouched, and the exact centre has no direction to
        // move in.
        if (d >= radius || d == 0)
            return false;
        // At Refraction 50 the power is 2, so a pixel halfway to the rim gets scale 0.5 and shows
        // the point a quarter of the way out. Towards the rim the scale approaches 1.
        const double scale = std::pow(d / radius, power - 1.0);
        sx = cx + dx * scale;
        sy = cy + dy * scale;
        return true;
    });
}

void ApplyWave(QImage &picture, const TWaveFilter &wave)
{
    if (picture.isNull() || wave.IsIdentity())
        return;
    MakeRGB32(picture);
    const double side = std::min(picture.width(), picture.height());
    // Amplitude and wavelength follow the shorter side, so the wave looks alike at any picture
    // size. With a side of 500, Amplitude 4 and Wavelength 20 give 20 and 100 pixels, and at phase
    // 0 row 25 gets the full shift of 20.
    const double amplitude = side * std::clamp(wave.Amplitude, 0, 20) / 100.0;
    const double length = std::max(2.0, side * std::clamp(wave.Wavelength, 2, 100) / 100.0);
    const double phase = wave.Phase * std::numbers::pi / 180.0;
    const double step = 2 * std::numbers::pi / length;
    // Rows move by their y and columns by their x: one table each.
    std::vector<double> rowShift(static_cast<size_t>(picture.height()));
    std::vector<double> columnShift(static_cast<size_t>(picture.width()));
    for (size_t y = 0; y < rowShift.size(); ++y)
        rowShift[y] = amplitude * std::sin(double(y) * step + phase);
    for (size_t x = 0; x < columnShift.size(); ++x)
        columnShift[x] = amplitude * std::sin(double(x) * step + phase);
    Displace(picture, wave.Reflective ? TEdge::Mirror : TEdge::Repeat,
             [&](int x, int y, double &sx, double &sy) {
                 // Rows slide sideways by a wave running down the picture, and columns slide
                 // vertically by one running across it.
                 sx = x + rowShift[static_cast<size_t>(y)];
                 sy = y + columnShift[static_cast<size_t>(x)];
                 return true;
             });
}

void ApplyBumpMap(QImage &picture, const TBumpMapFilter &bump)
{
    if (picture.isNull() || bump.IsIdentity())
        return;
    MakeRGB32(picture);
    const int w = picture.width();
    const int h = picture.height();
    // The heights are taken before any pixel changes, so the shading loop can write in place
    // without disturbing its neighbours' slopes.
    std::vector<int> height(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Outside places take the nearest border height, so the border pixels have slopes too.
    const auto at = [&](int x, int y) {
        return height[static_cast<size_t>(std::clamp(y, 0, h - 1)) * static_cast<size_t>(w) +
                      static_cast<size_t>(std::clamp(x, 0, w - 1))];
    };
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < w; ++x)
            height[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                Luminance(line[x]);
    }
    // The light's direction on the screen (y grows downwards).
    const double angle = bump.LightAngle * std::numbers::pi / 180.0;
    // Angle 0 puts the light at the right and 90 at the top, where the negated sine gives ly = -1.
    const double lx = std::cos(angle);
    const double ly = -std::sin(angle);
    const double depth = std::clamp(bump.Depth, 0, 100) / 100.0;
#pragma omp parallel for schedule(static) if (Parallel(picture))
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Sobel slopes; a slope rising away from the light faces it.
            const int gx = at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1) - at(x - 1, y - 1) -
                           2 * at(x - 1, y) - at(x - 1, y + 1);
            const int gy = at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1) - at(x - 1, y - 1) -
                           2 * at(x, y - 1) - at(x + 1, y - 1);
            // Luminance rising by 10 per pixel to the right gives gx = 80; with the light at the
            // right and full depth, shade is -20 and the pixel darkens. Level ground gives 0 and
            // keeps its colour.
            const int shade = static_cast<int>(std::lround(-(gx * lx + gy * ly) * depth / 4.0));
            if (shade == 0)
                continue;
            const QRgb p = line[x];
            line[x] = qRgba(std::clamp(qRed(p) + shade, 0, 255), std::clamp(qGreen(p) + shade, 0, 255),
                            std::clamp(qBlue(p) + shade, 0, 255), qAlpha(p));
        }
    }
}

void ApplyUserFilter(QImage &picture, const TUserFilter &filter)
{
    if (picture.isNull() || filter.IsIdentity())
        return;
    MakeRGB32(picture);
    int divisor = filter.Divisor;
    // A divisor of 0 asks for the sum of the weights, which keeps the overall brightness. Kernels
    // that add up to 0, such as 8 surrounded by eight times -1, divide by 1.
    if (divisor == 0) {
        for (int k : filter.Kernel)
            divisor += k;
        if (divisor == 0)
            divisor = 1;
    }
    const QImage source = picture.copy();
    const int w = picture.width();
    const int h = picture.height();
#pragma omp parallel for schedule(static) if (Parallel(picture))
    for (int y = 0; y < h; ++y) {
        const QRgb *rows[3];
        for (int k = 0; k < 3; ++k)
            rows[k] = reinterpret_cast<const QRgb *>(source.constScanLine(std::clamp(y + k - 1, 0, h - 1)));
        auto *out = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int r = 0, g = 0, b = 0;
            for (int ky = 0; ky < 3; ++ky)
                for (int kx = 0; kx < 3; ++kx) {
                    const int weight = filter.Kernel[static_cast<size_t>(ky * 3 + kx)];
                    if (weight == 0)
                        continue;
                    // At the border the nearest pixel stands in for the absent neighbours, so the
                    // kernel keeps its full weight.
                    const QRgb p = rows[ky][std::clamp(x + kx - 1, 0, w - 1)];
                    r += weight * qRed(p), g += weight * qGreen(p), b += weight * qBlue(p);
                }
            // The bias is added after the division: nine weights of 1 with a sum of 920 give 102,
            // and 112 with Bias 10. The clamp catches negative sums.
            const auto channel = [&](int sum) { return std::clamp(sum / divisor + filter.Bias, 0, 255); };
            out[x] = qRgba(channel(r), channel(g), channel(b), qAlpha(out[x]));
        }
    }
}

void ApplyMorphFilter(QImage &picture, const TMorphFilter &morph)
{
    if (picture.isNull() || morph.IsIdentity())
        return;
    MakeRGB32(picture);
    const int radius = std::clamp(morph.Radius, 1, 10);
    switch (morph.Kind) {
    case TMorphKind::None:
        break;
    case TMorphKind::Maximum:
        Extreme(picture, radius, true);
        break;
    case TMorphKind::Minimum:
        Extreme(picture, radius, false);
        break;
    // Shrinking bright parts first wipes out bright specks smaller than the square; growing them
    // again restores the larger shapes to about their size.
    case TMorphKind::Opening:
        Extreme(picture, radius, false);
        Extreme(picture, radius, true);
        break;
    // The reverse order fills small dark specks and gaps while larger dark shapes come back.
    case TMorphKind::Closing:
        Extreme(picture, radius, true);
        Extreme(picture, radius, false);
        break;
    }
}

void ApplySoftShadow(QImage &picture, const TSoftShadowFilter &shadow)
{
    if (shadow.IsIdentity() || picture.isNull())
        return;
    // One percent of the shorter side, so the shadow scales with the picture. At 600 x 400 it is 4
    // pixels, making Radius 3 a blur of 12 and Offset 2 a shift of 8; the radius is at least 1.
    const double shorter = std::min(picture.width(), picture.height()) / 100.0;
    const int radius = std::max(1, static_cast<int>(std::lround(std::clamp(shadow.Radius, 0, 10) * shorter)));
    const int offset = static_cast<int>(std::lround(std::clamp(shadow.Offset, 0, 10) * shorter));
    // Bit 0 of Direction turns the shift to the left and bit 1 turns it upwards: with an offset of
    // 8, 0 gives (8, 8) and 3 gives (-8, -8).
    const int ox = (shadow.Direction & 1) != 0 ? -offset : offset;
    const int oy = (shadow.Direction & 2) != 0 ? -offset : offset;
    picture = AddSoftShadowImage(picture, radius, ox, oy, QColor::fromRgb(shadow.Shadow), shadow.Intensity,
                                 QColor::fromRgb(shadow.Background));
}

} // namespace vtl
