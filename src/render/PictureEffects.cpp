/*
 * Runs colour and shape operations on a picture, or on a selected part of it, through one shared
 * path. ApplyInArea copies the selection's bounding rectangle, lets the effect work on that copy
 * and writes the result back through the mask. The effects therefore see the whole rectangle, so
 * histograms also count pixels outside the mask, and filters treat the rectangle's border as the
 * picture's border. AdjustPicture chains the operations inside one such run, calling
 * SharpenPicture and AutoFixColors without an area because the part is already cut out. The soft
 * shadow comes after the write-back, which relies on an unchanged size.
 */
#include "render/PictureEffects.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace vtl {

namespace {

using TPixelEffect = std::function<void(QImage &part)>;

// Runs effect on the part of picture under area (the whole picture without one) and keeps the
// changed pixels only where the mask says so.
void ApplyInArea(QImage &picture, const TPictureArea &area, const TPixelEffect &effect)
{
    if (picture.isNull())
        return;
    // The loops below and the effects read scan lines as QRgb, so the picture needs a 32-bit
    // format first.
    MakeRGB32(picture);
    // An empty area stands for the whole picture; one that reaches past the border is cut down to
    // the overlap.
    const QRect bounds = area.IsEmpty() ? picture.rect() : area.Bounds.intersected(picture.rect());
    if (bounds.isEmpty())
        return;
    QImage part = picture.copy(bounds);
    // The effect must leave part at its size and in 32-bit pixels, since the copy back walks it by
    // bounds.
    effect(part);
    // The mask starts at the uncut area's corner, so a cut at the left or top has to be skipped in
    // it. With area.Bounds starting at x = -10 the overlap starts at 0, and mask column 10 belongs
    // to picture column 0.
    const QPoint maskOffset = area.IsEmpty() ? QPoint() : bounds.topLeft() - area.Bounds.topLeft();
    const bool masked = !area.IsEmpty() && !area.Mask.isNull();
    for (int y = 0; y < bounds.height(); ++y) {
        auto *target = reinterpret_cast<QRgb *>(picture.scanLine(bounds.top() + y)) + bounds.left();
        const auto *source = reinterpret_cast<const QRgb *>(part.constScanLine(y));
        const uchar *mask = masked ? area.Mask.constScanLine(y + maskOffset.y()) + maskOffset.x() : nullptr;
        for (int x = 0; x < bounds.width(); ++x) {
            if (!mask || mask[x] != 0)
                target[x] = source[x];
        }
    }
}

// Replaces each pixel by what f returns for it. Callers that just gather a histogram return the
// pixel unchanged.
template <typename F> void ForEachPixel(QImage &image, F &&f)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = f(line[x]);
    }
}

QImage AreaMask(const QRect &bounds, const QPainterPath &path)
{
    // A new QImage holds undefined bytes, hence the fill with 0 before painting.
    QImage mask(bounds.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter p(&mask);
    // The path is in picture coordinates while the mask begins at (0, 0). No antialiasing is
    // switched on, so a mask byte ends up 0 or 255.
    p.translate(-bounds.topLeft());
    p.fillPath(path, Qt::white);
    return mask;
}

} // namespace

TPictureArea TPictureArea::Rectangle(const QRect &rect)
{
    // Normalising accepts a rectangle dragged up or to the left. The null mask tells ApplyInArea
    // to take every pixel of the bounds.
    return TPictureArea{rect.normalized(), QImage()};
}

TPictureArea TPictureArea::Ellipse(const QRect &rect)
{
    const QRect bounds = rect.normalized();
    // The empty area returned here reads as the whole picture in ApplyInArea, so callers have to
    // test IsEmpty when nothing selected should mean nothing changed.
    if (bounds.isEmpty())
        return {};
    QPainterPath path;
    path.addEllipse(QRectF(bounds));
    return TPictureArea{bounds, AreaMask(bounds, path)};
}

TPictureArea TPictureArea::Polygon(const QPolygon &points)
{
    const QRect bounds = points.boundingRect();
    // Fewer than three points enclose nothing and give an empty area, with the same meaning as for
    // an ellipse.
    if (points.size() < 3 || bounds.isEmpty())
        return {};
    QPainterPath path;
    // A painter path fills by the odd-even rule unless told otherwise, so where the outline
    // crosses itself, a doubly enclosed region stays outside the mask.
    path.addPolygon(QPolygonF(points));
    path.closeSubpath();
    return TPictureArea{bounds, AreaMask(bounds, path)};
}

// A flood fill over the four direct neighbours, with its own stack in place of recursion so that
// large regions cannot exhaust the call stack. Pixels are compared with the seed and not with
// their neighbour, so a slow gradient cannot lead the selection far from the seed's colour. With a
// negative tolerance not even the seed matches, which gives a one-pixel area whose mask is 0.
TPictureArea TPictureArea::SimilarColour(const QImage &picture, QPoint seed, int tolerance)
{
    if (!picture.rect().contains(seed))
        return {};
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();
    const QRgb origin = image.pixel(seed);
    auto similar = [&](QRgb c) {
        return std::abs(qRed(c) - qRed(origin)) <= tolerance &&
               std::abs(qGreen(c) - qGreen(origin)) <= tolerance &&
               std::abs(qBlue(c) - qBlue(origin)) <= tolerance;
    };
    std::vector<uint8_t> inside(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    std::vector<QPoint> stack{seed};
    QRect bounds(seed, seed);
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        // Neighbours are pushed unchecked, so places outside the picture are dropped here, before
        // they are used as an index.
        if (p.x() < 0 || p.y() < 0 || p.x() >= w || p.y() >= h)
            continue;
        uint8_t &mark =
            inside[static_cast<size_t>(p.y()) * static_cast<size_t>(w) + static_cast<size_t>(p.x())];
        // A place can be pushed by several neighbours; the mark makes the later visits end here,
        // which also ends the whole loop.
        if (mark != 0 || !similar(image.pixel(p)))
            continue;
        mark = 1;
        bounds = bounds.united(QRect(p, p));
        stack.insert(stack.end(), {QPoint(p.x() + 1, p.y()), QPoint(p.x() - 1, p.y()),
                                   QPoint(p.x(), p.y() + 1), QPoint(p.x(), p.y() - 1)});
    }
    // The mask covers just the bounds of the region found, so the lookup in inside adds the
    // bounds' corner. Each visible byte is written, so no fill is needed.
    QImage mask(bounds.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < bounds.height(); ++y) {
        uchar *line = mask.scanLine(y);
        for (int x = 0; x < bounds.width(); ++x)
            line[x] = inside[static_cast<size_t>(y + bounds.top()) * static_cast<size_t>(w) +
                             static_cast<size_t>(x + bounds.left())] != 0
                          ? 255
                          : 0;
    }
    return TPictureArea{bounds, mask};
}

void ConvertToGrey(QImage &picture, const TPictureArea &area)
{
    ApplyInArea(picture, area, [](QImage &part) {
        ForEachPixel(part, [](QRgb c) {
            const int l = Luminance(c);
            return qRgba(l, l, l, qAlpha(c));
        });
    });
}

void ColorizePicture(QImage &picture, int hue, int saturation, const TPictureArea &area)
{
    // Brings any hue into 0 to 359, negative ones included: -30 gives 330 and 390 gives 30.
    const int h = ((hue % 360) + 360) % 360;
    const int s = std::clamp(saturation, 0, 100) * 255 / 100;
    // One colour per lightness: the picture keeps its lightness and takes the hue and saturation.
    std::array<QRgb, 256> table{};
    for (int l = 0; l < 256; ++l)
        table[static_cast<size_t>(l)] = QColor::fromHsl(h, s, l).rgb();
    ApplyInArea(picture, area, [&table](QImage &part) {
        ForEachPixel(part, [&table](QRgb c) {
            // HSL lightness is the mean of the largest and smallest channel: (200, 100, 50) gives
            // (200 + 50) / 2 = 125. It stays within 0 to 255 and so within the table.
            const int lightness =
                (std::max({qRed(c), qGreen(c), qBlue(c)}) + std::min({qRed(c), qGreen(c), qBlue(c)})) / 2;
            const QRgb t = table[static_cast<size_t>(lightness)];
            return qRgba(qRed(t), qGreen(t), qBlue(t), qAlpha(c));
        });
    });
}

void SharpenPicture(QImage &picture, int intensity, int radius, const TPictureArea &area)
{
    if (radius < 1 || intensity <= 0)
        return;
    ApplyInArea(picture, area, [intensity, radius](QImage &part) {
        // The unsharpened pixels are needed for the differences and the alpha while part is being
        // overwritten.
        const QImage source = part.copy();
        const int w = source.width();
        const int h = source.height();
        // A box mean through running sums, rows then columns, per channel.
        std::vector<std::array<int, 3>> rows(static_cast<size_t>(w) * static_cast<size_t>(h));
        auto at = [w](std::vector<std::array<int, 3>> &v, int x, int y) -> std::array<int, 3> & {
            return v[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
        };
        for (int y = 0; y < h; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(source.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                // Each window is summed afresh, so the time per pixel grows with radius. At the
                // border the window is cut short and n counts what is left; it holds at least the
                // pixel itself, so n is not 0.
                std::array<int, 3> sum{};
                int n = 0;
                for (int k = std::max(0, x - radius); k <= std::min(w - 1, x + radius); ++k, ++n) {
                    sum[0] += qRed(line[k]);
                    sum[1] += qGreen(line[k]);
                    sum[2] += qBlue(line[k]);
                }
                at(rows, x, y) = {sum[0] / n, sum[1] / n, sum[2] / n};
            }
        }
        for (int y = 0; y < h; ++y) {
            auto *out = reinterpret_cast<QRgb *>(part.scanLine(y));
            const auto *line = reinterpret_cast<const QRgb *>(source.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                // Averaging the row means down the column gives the mean of the square, with 2 *
                // (2 * radius + 1) reads per pixel instead of the square of that side.
                std::array<int, 3> sum{};
                int n = 0;
                for (int k = std::max(0, y - radius); k <= std::min(h - 1, y + radius); ++k, ++n) {
                    const auto &r = at(rows, x, k);
                    sum[0] += r[0];
                    sum[1] += r[1];
                    sum[2] += r[2];
                }
                const int channels[3] = {qRed(line[x]), qGreen(line[x]), qBlue(line[x])};
                int result[3];
                // The distance from the local mean is enlarged by intensity fifths: channel 120
                // over a mean of 100 at intensity 5 becomes 120 + 20 * 5 / 5 = 140. Flat regions
                // have no distance and stay as they are.
                for (int c = 0; c < 3; ++c)
                    result[c] = std::clamp(channels[c] + (channels[c] - sum[c] / n) * intensity / 5, 0, 255);
                out[x] = qRgba(result[0], result[1], result[2], qAlpha(line[x]));
            }
        }
    });
}

void RemoveRedEye(QImage &picture, const TPictureArea &area)
{
    // Without this test ApplyInArea would take an empty area as the whole picture and treat every
    // red thing in it.
    if (area.IsEmpty())
        return;
    ApplyInArea(picture, area, [](QImage &part) {
        ForEachPixel(part, [](QRgb c) {
            const int r = qRed(c);
            const int g = qGreen(c);
            const int b = qBlue(c);
            // Red must clearly outweigh the mean of green and blue. (180, 60, 60) passes with 360
            // > 220 and its red drops to 60; a skin tone such as (200, 150, 130) fails with 400
            // against 460. The first test spares dark pixels.
            if (r > 60 && r * 2 > (g + b) * 3 / 2 + 40)
                return qRgba((g + b) / 2, g, b, qAlpha(c));
            return c;
        });
    });
}

void AutoFixColors(QImage &picture, const TPictureArea &area)
{
    ApplyInArea(picture, area, [](QImage &part) {
        std::array<std::array<int, 256>, 3> histogram{};
        ForEachPixel(part, [&histogram](QRgb c) {
            ++histogram[0][static_cast<size_t>(qRed(c))];
            ++histogram[1][static_cast<size_t>(qGreen(c))];
            ++histogram[2][static_cast<size_t>(qBlue(c))];
            return c;
        });
        // Half a percent of the pixels may be cut off at each end, 600 of them for 400 x 300.
        // Below 200 pixels this is 0, and the ends are the darkest and lightest values present.
        const long long clip = static_cast<long long>(part.width()) * part.height() / 200;
        std::array<std::array<int, 256>, 3> map{};
        for (size_t ch = 0; ch < 3; ++ch) {
            int low = 0;
            long long seen = 0;
            // Stops at the first level where the running count exceeds clip. The level test comes
            // first so that the index cannot leave the histogram.
            while (low < 255 && (seen += histogram[ch][static_cast<size_t>(low)]) <= clip)
                ++low;
            int high = 255;
            seen = 0;
            while (high > 0 && (seen += histogram[ch][static_cast<size_t>(high)]) <= clip)
                --high;
            // With low 20 and high 220, the value 120 becomes 100 * 255 / 200 = 127. A channel
            // with a single value has low equal to high and is kept, which also avoids dividing by
            // 0.
            for (int v = 0; v < 256; ++v)
                map[ch][static_cast<size_t>(v)] =
                    high > low ? std::clamp((v - low) * 255 / (high - low), 0, 255) : v;
        }
        ForEachPixel(part, [&map](QRgb c) {
            return qRgba(map[0][static_cast<size_t>(qRed(c))], map[1][static_cast<size_t>(qGreen(c))],
                         map[2][static_cast<size_t>(qBlue(c))], qAlpha(c));
        });
    });
}

namespace {

// Histogram equalisation of the luminance; each pixel's channels scaled by the same factor.
void EqualizeLuminance(QImage &part)
{
    std::array<qint64, 256> histogram{};
    ForEachPixel(part, [&](QRgb p) {
        ++histogram[static_cast<size_t>(Luminance(p))];
        return p;
    });
    const qint64 total = qint64(part.width()) * part.height();
    // The count of the darkest level present is subtracted below, so that this level maps to 0 and
    // the lightest to 255.
    qint64 first = 0;
    for (qint64 count : histogram)
        if ((first = count) != 0)
            break;
    // Just one luminance level, so there is nothing to spread and the divisor below would be 0.
    if (total <= first)
        return;
    std::array<int, 256> map{};
    qint64 sum = 0;
    // With 20 pixels at level 50, 30 at 100 and 50 at 200, the levels map to 0, 30 / 80 * 255 = 96
    // and 255. Empty levels below the darkest would go negative, hence the max.
    for (size_t i = 0; i < 256; ++i) {
        sum += histogram[i];
        map[i] = static_cast<int>(
            std::lround(double(std::max<qint64>(sum - first, 0)) * 255.0 / double(total - first)));
    }
    ForEachPixel(part, [&](QRgb p) {
        const int l = Luminance(p);
        // Luminance 0 cannot be scaled by a factor; map[0] works out as 0, so such pixels become
        // black.
        if (l == 0)
            return qRgba(map[0], map[0], map[0], qAlpha(p));
        const double f = double(map[static_cast<size_t>(l)]) / l;
        const auto c = [f](int v) { return std::clamp(static_cast<int>(std::lround(v * f)), 0, 255); };
        return qRgba(c(qRed(p)), c(qGreen(p)), c(qBlue(p)), qAlpha(p));
    });
}

// One pass of a box blur along rows (horizontal) or columns.
void BoxBlurPass(QImage &part, int radius, bool horizontal)
{
    const int length = horizontal ? part.width() : part.height();
    const int lines = horizontal ? part.height() : part.width();
    // The line is copied first because the results overwrite it while the window still needs the
    // old pixels.
    std::vector<QRgb> line(static_cast<size_t>(length));
    const auto at = [&](int i, int pos) -> QRgb & {
        return horizontal ? reinterpret_cast<QRgb *>(part.scanLine(i))[pos]
                          : reinterpret_cast<QRgb *>(part.scanLine(pos))[i];
    };
    for (int i = 0; i < lines; ++i) {
        for (int pos = 0; pos < length; ++pos)
            line[static_cast<size_t>(pos)] = at(i, pos);
        int r = 0, g = 0, b = 0;
        const auto sample = [&](int pos) {
            return line[static_cast<size_t>(std::clamp(pos, 0, length - 1))];
        };
        // The window for position 0. Places outside the line repeat the end pixel, so at radius 2
        // the first pixel counts three times and the divisor stays 2 * radius + 1.
        for (int k = -radius; k <= radius; ++k) {
            const QRgb p = sample(k);
            r += qRed(p), g += qGreen(p), b += qBlue(p);
        }
        const int count = 2 * radius + 1;
        for (int pos = 0; pos < length; ++pos) {
            at(i, pos) = qRgba(r / count, g / count, b / count, qAlpha(line[static_cast<size_t>(pos)]));
            // Slides the window on after the write: at radius 2, going from position 0 to 1 drops
            // place -2 and adds place 3. The cost per pixel thus does not depend on the radius.
            const QRgb out = sample(pos - radius), in = sample(pos + radius + 1);
            r += qRed(in) - qRed(out), g += qGreen(in) - qGreen(out), b += qBlue(in) - qBlue(out);
        }
    }
}

} // namespace

void AdjustPicture(QImage &picture, const TColorAdjustment &a, const TPictureArea &area)
{
    if (a.IsIdentity())
        return;
    ApplyInArea(picture, area, [&a](QImage &part) {
        // Geometry first, then the neighbourhood filters, then the colours of each pixel.
        ApplyLens(part, a.Lens);
        ApplyWave(part, a.Wave);
        ApplyFFTFilter(part, a.FFT);
        ApplyUserFilter(part, a.UserFilter);
        ApplyMorphFilter(part, a.Morph);
        if (a.BlurRadius > 0)
            for (int pass = 0; pass < 3; ++pass) {
                BoxBlurPass(part, a.BlurRadius, true);
                BoxBlurPass(part, a.BlurRadius, false);
            }
        if (a.Sharpen > 0)
            SharpenPicture(part, a.Sharpen, 2);
        ApplyBumpMap(part, a.BumpMap);
        if (a.AutoEnhance)
            AutoFixColors(part);
        if (a.Equalize)
            EqualizeLuminance(part);
        // Brightness, contrast, gamma and the channel shifts in one table per channel.
        std::array<std::array<int, 256>, 3> table{};
        // Positive contrast rises faster than negative falls: 25 doubles the distance from middle
        // grey, 100 makes it five times as large, -50 halves it and -100 leaves plain grey.
        const double contrast = a.Contrast >= 0 ? 1.0 + a.Contrast / 25.0 : 1.0 + a.Contrast / 100.0;
        // Keeps the exponent 1 / gamma finite when a gamma of 0 is passed.
        const double gamma = std::clamp(a.Gamma, 0.1, 5.0);
        const std::array<int, 3> shift{a.Red, a.Green, a.Blue};
        for (size_t ch = 0; ch < 3; ++ch)
            for (size_t i = 0; i < 256; ++i) {
                // Value 102 is 0.4; brightness 20 lifts it to 0.6, contrast 50 spreads that to 0.8
                // and gamma 2 gives 0.894, stored as 228.
                double v = double(i) / 255.0 + (a.Brightness + shift[ch]) / 100.0;
                v = (v - 0.5) * contrast + 0.5;
                // Clamped before the power, as a negative base with a fractional exponent gives no
                // number.
                v = std::pow(std::clamp(v, 0.0, 1.0), 1.0 / gamma);
                table[ch][i] = std::clamp(static_cast<int>(std::lround(v * 255.0)), 0, 255);
            }
        const bool colour = a.Hue != 0 || a.Saturation != 0;
        ForEachPixel(part, [&](QRgb p) {
            QRgb q = qRgba(table[0][static_cast<size_t>(qRed(p))], table[1][static_cast<size_t>(qGreen(p))],
                           table[2][static_cast<size_t>(qBlue(p))], qAlpha(p));
            if (!colour)
                return q;
            QColor c = QColor::fromRgb(q).toHsl();
            // QColor reports hue -1 for greys; 0 serves there, since their saturation is 0 and the
            // hue does not show. Adding 360 keeps the sum positive: hue 10 shifted by -30 gives
            // 340.
            const int hue = c.hslHue() < 0 ? 0 : (c.hslHue() + a.Hue + 360) % 360;
            const int saturation = std::clamp(c.hslSaturation() * (100 + a.Saturation) / 100, 0, 255);
            c.setHsl(hue, saturation, c.lightness());
            return qRgba(c.red(), c.green(), c.blue(), qAlpha(p));
        });
    });
    // Last, as it grows the picture.
    ApplySoftShadow(picture, a.SoftShadow);
}

} // namespace vtl
