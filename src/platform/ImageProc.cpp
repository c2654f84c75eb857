/*
 * Resizes, turns, flattens and shadows pictures, and works out the sizes such results take.
 * ResampleImage hands Lanczos work to ResampleLanczos, which takes one weight list per destination
 * column and row from Contributions and filters across, then down; the other filters go to Qt's
 * own scaling. AddSoftShadowImage multiplies two BlurredStep profiles into a shadow strength, then
 * paints the picture on top. The functions share no state, and the source picture is left
 * unchanged. A null picture comes back null.
 */
#include "platform/ImageProc.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

namespace vtl {

namespace {

// The source pixels that make up one destination pixel along one axis: weights[k] belongs to
// source index first + k.
struct Contribution
{
    int first = 0;
    std::vector<float> weights;
};

// Computes sinc(x) * sinc(x / 3), written as one fraction. It is 1 at 0, 0 at the other whole
// numbers and negative between 1 and 2: at 1.5 it gives about -0.135.
double Lanczos3(double x)
{
    x = std::abs(x);
    // The formula would divide 0 by 0 here; its limit is 1.
    if (x < 1e-8)
        return 1.0;
    if (x >= 3.0)
        return 0.0;
    const double px = M_PI * x;
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

// Weights of the source pixels for every destination pixel along one axis.
std::vector<Contribution> Contributions(int src, int dst)
{
    std::vector<Contribution> result(static_cast<size_t>(dst));
    const double scale = double(dst) / src;
    // When shrinking, the kernel is widened so that each source pixel still counts, which prevents
    // aliasing. For 100 to 50 pixels scale is 0.5, so support is 6 source pixels and stretch
    // squeezes distances back into the kernel's range of 3.
    const double support = scale < 1.0 ? 3.0 / scale : 3.0;
    const double stretch = scale < 1.0 ? scale : 1.0;
    for (int i = 0; i < dst; ++i) {
        // Pixel centres lie at half positions, so the shift by 0.5 keeps both pictures aligned.
        // With 100 to 50, destination 0 has its centre at source 0.5, between pixels 0 and 1, and
        // its weights cover 0 to 7.
        const double centre = (i + 0.5) / scale - 0.5;
        const int left = std::max(0, static_cast<int>(std::floor(centre - support)));
        const int right = std::min(src - 1, static_cast<int>(std::ceil(centre + support)));
        Contribution &c = result[static_cast<size_t>(i)];
        c.first = left;
        double total = 0;
        for (int j = left; j <= right; ++j) {
            const double w = Lanczos3((j - centre) * stretch);
            c.weights.push_back(static_cast<float>(w));
            total += w;
        }
        // Dividing by the total makes the weights add up to 1, so flat areas keep their
        // brightness, also at the borders where part of the kernel is cut off.
        if (total != 0)
            for (float &w : c.weights)
                w = static_cast<float>(w / total);
    }
    return result;
}

QImage ResampleLanczos(const QImage &src, int w, int h)
{
    const bool alpha = src.hasAlphaChannel();
    // Premultiplied colours are weighted by their alpha, so the hidden colour of transparent
    // pixels does not bleed into visible edges.
    const QImage in = src.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    const int sw = in.width(), sh = in.height();
    const auto cx = Contributions(sw, w);
    const auto cy = Contributions(sh, h);
    // Horizontal pass into floats, then vertical pass into the result.
    std::vector<float> tmp(size_t(w) * sh * 4);
    // Each source row is shrunk or stretched to w pixels, while the height stays sh. Values stay
    // unrounded and unclamped, so negative lobes carry over to the second pass intact.
    for (int y = 0; y < sh; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(in.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const Contribution &c = cx[size_t(x)];
            float r = 0, g = 0, b = 0, a = 0;
            for (size_t k = 0; k < c.weights.size(); ++k) {
                const QRgb p = row[c.first + int(k)];
                const float wk = c.weights[k];
                r += wk * qRed(p);
                g += wk * qGreen(p);
                b += wk * qBlue(p);
                a += wk * qAlpha(p);
            }
            float *t = &tmp[(size_t(y) * w + x) * 4];
            t[0] = r;
            t[1] = g;
            t[2] = b;
            t[3] = a;
        }
    }
    QImage out(w, h, in.format());
    if (out.isNull())
        return {};
    auto clamp = [](float v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); };
    for (int y = 0; y < h; ++y) {
        const Contribution &c = cy[size_t(y)];
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (size_t k = 0; k < c.weights.size(); ++k) {
                const float *t = &tmp[(size_t(c.first + int(k)) * w + x) * 4];
                const float wk = c.weights[k];
                r += wk * t[0];
                g += wk * t[1];
                b += wk * t[2];
                a += wk * t[3];
            }
            // The negative lobes can push values outside 0..255. A premultiplied colour must also
            // not exceed its alpha, or the conversion back to straight alpha would go wrong; hence
            // the second limit by ai.
            const int ai = alpha ? clamp(a) : 255;
            row[x] = qRgba(std::min(clamp(r), ai), std::min(clamp(g), ai), std::min(clamp(b), ai), ai);
        }
    }
    return alpha ? out.convertToFormat(QImage::Format_ARGB32) : out;
}

// A line of size values, 1 from first for count values and 0 elsewhere, box blurred three times
// with the given radius (values beyond the line count as 0).
std::vector<float> BlurredStep(int size, int first, int count, int radius)
{
    std::vector<float> line(size_t(size), 0.0f);
    // The caller must keep first >= 0 and first + count <= size, since the fill is not bounds
    // checked.
    std::fill(line.begin() + first, line.begin() + first + count, 1.0f);
    if (radius <= 0)
        return line;
    std::vector<float> source;
    for (int pass = 0; pass < 3; ++pass) {
        source = line;
        float sum = 0;
        for (int x = -radius; x <= radius; ++x)
            sum += x >= 0 && x < size ? source[size_t(x)] : 0;
        for (int x = 0; x < size; ++x) {
            line[size_t(x)] = sum / float(2 * radius + 1);
            const int add = x + radius + 1, drop = x - radius;
            sum += (add < size ? source[size_t(add)] : 0) - (drop >= 0 ? source[size_t(drop)] : 0);
        }
    }
    return line;
}

} // namespace

QImage ResampleImage(const QImage &image, int w, int h, TResampleFilter filter)
{
    if (image.isNull() || w < 1 || h < 1)
        return {};
    // Nothing to resample: the picture is returned as it is, in its own format.
    if (image.width() == w && image.height() == h)
        return image;
    switch (filter) {
    case rfLanczos3:
        return ResampleLanczos(image, w, h);
    case rfFastLinear:
        return image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    default:
        return image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
}

QImage RotateImage(const QImage &image, double angle, bool antialias, const QColor &background)
{
    if (image.isNull())
        return image;
    const double a = std::fmod(angle, 360.0);
    // Qt turns clockwise for positive angles on a y-down picture.
    QTransform t;
    t.rotate(-a);
    // Quarter turns map pixels onto pixels, so they need neither interpolation nor background. The
    // remainder keeps the sign of angle, hence the abs.
    if (std::fmod(std::abs(a), 90.0) == 0.0)
        return image.transformed(t);
    // Only the size of this box is used. It is rounded outwards: a 100 x 100 picture turned by 45
    // degrees spans 141.4 and gets 142 x 142.
    const QRect bounds = t.mapRect(QRectF(image.rect())).toAlignedRect();
    QImage out(bounds.size(), image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    out.fill(background);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform, antialias);
    p.setRenderHint(QPainter::Antialiasing, antialias);
    // Painter transforms act on the picture in reverse order: its centre is moved to the origin,
    // turned there, then moved to the centre of the result.
    p.translate(out.width() / 2.0, out.height() / 2.0);
    p.rotate(-a);
    p.translate(-image.width() / 2.0, -image.height() / 2.0);
    p.drawImage(0, 0, image);
    return out;
}

QImage ConvertTo24Bit(const QImage &image)
{
    if (image.isNull() || image.format() == QImage::Format_RGB32)
        return image;
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    // Drawing over white blends partly transparent pixels, where a plain format conversion would
    // not.
    QImage out(image.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, image);
    return out;
}

QSize IOFitSize(int w, int h, int boxW, int boxH, bool enlarge)
{
    if (w <= 0 || h <= 0 || boxW <= 0 || boxH <= 0)
        return {0, 0};
    if (!enlarge && w <= boxW && h <= boxH)
        return {w, h};
    // The tighter side decides: 4000x3000 in 800x800 gives min(0.2, 0.267), so 800x600. The floor
    // of 1 keeps very thin pictures from losing a side: 5000x2 in 100x100 becomes 100x1.
    const double s = std::min(double(boxW) / w, double(boxH) / h);
    return {std::max(1, static_cast<int>(std::lround(w * s))),
            std::max(1, static_cast<int>(std::lround(h * s)))};
}

int SoftShadowMargin(int offset, int radius)
{
    // Must agree with the growth of outW and outH in AddSoftShadowImage: offset -5 and radius 4
    // add 5 + 8 = 13.
    return std::abs(offset) + 2 * std::max(0, radius);
}

QImage AddSoftShadowImage(const QImage &image, int radius, int offsetX, int offsetY, const QColor &shadow,
                          int intensity, const QColor &background)
{
    if (image.isNull())
        return image;
    radius = std::max(0, radius);
    const int w = image.width(), h = image.height();
    const int outW = w + std::abs(offsetX) + 2 * radius, outH = h + std::abs(offsetY) + 2 * radius;
    // Where the picture and its shadow lie in the result.
    const int px = radius + (offsetX < 0 ? -offsetX : 0), py = radius + (offsetY < 0 ? -offsetY : 0);
    // With offsetX -5, radius 4 and w 100, the picture starts at 9 and its shadow at 4 in a width
    // of 113. For either sign the shadow's span stays inside the result, as BlurredStep requires.
    const int sx = px + offsetX, sy = py + offsetY;
    // The shadow's strength: a box blur of the picture's rectangle, three passes each way. The
    // rectangle and the blur are separable, so the strength is a column profile times a row profile.
    const std::vector<float> across = BlurredStep(outW, sx, w, radius);
    const std::vector<float> down = BlurredStep(outH, sy, h, radius);
    QImage out(outW, outH, QImage::Format_RGB32);
    if (out.isNull())
        return {};
    const float strength = std::clamp(intensity, 0, 100) / 100.0f;
    const QRgb bg = background.rgb(), sh = shadow.rgb();
    for (int y = 0; y < outH; ++y) {
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < outW; ++x) {
            // The strength lies in 0..1 and mixes background into shadow colour; adding 0.5
            // rounds. White to black at 0.5 gives 128.
            const float a = down[size_t(y)] * across[size_t(x)] * strength;
            row[x] = qRgb(static_cast<int>(qRed(bg) + (qRed(sh) - qRed(bg)) * a + 0.5f),
                          static_cast<int>(qGreen(bg) + (qGreen(sh) - qGreen(bg)) * a + 0.5f),
                          static_cast<int>(qBlue(bg) + (qBlue(sh) - qBlue(bg)) * a + 0.5f));
        }
    }
    // Painted last, so the picture covers its shadow, which shows through where the picture is
    // transparent.
    QPainter p(&out);
    p.drawImage(px, py, image);
    return out;
}

} // namespace vtl
