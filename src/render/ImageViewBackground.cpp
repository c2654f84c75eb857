/*
 * Describes the area around a picture and paints it onto an image. Settings become a style with
 * its colours and texture; painting first fills the target with the first colour, then lays a
 * gradient, texture or blurred picture over it. For the blurred style the source is cropped to the
 * target's shape, scaled to a work size, blurred along rows and then columns, and stretched over
 * the target. No result is cached, so painting a blurred background again repeats the whole blur.
 */
#include "render/ImageViewBackground.h"

#include "platform/Types.h"
#include "render/IEFunctions.h"
#include "utility/Rounding.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace vtl {

namespace {

// The blur works on a copy whose longer side is at most this; the result is smooth, so scaling it back
// up loses nothing that the blur had not already taken.
constexpr int BlurWorkSide = 480;

// The blur reads pixels as 32-bit QRgb values. ARGB32 passes through so that its alpha survives;
// other formats, premultiplied ones included, become opaque RGB32.
QImage ToRGB32(const QImage &image)
{
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
               ? image
               : image.convertToFormat(QImage::Format_RGB32);
}

// The centred part of a w x h picture that has the shape of target.
QRect CoverSourceRect(QSize picture, QSize target)
{
    // The larger ratio makes the cut cover the target on both axes. A 400 x 100 picture for a 200
    // x 100 target has ratios 0.5 and 1, so k is 1 and the cut is 200 x 100 at x = 100.
    const double k =
        std::max(double(target.width()) / picture.width(), double(target.height()) / picture.height());
    // Rounding may reach 0 for a very narrow shape, hence the lower bound; clamp itself needs
    // picture sides of at least 1, which the caller tests.
    const int w = std::clamp(int(Round(target.width() / k)), 1, picture.width());
    const int h = std::clamp(int(Round(target.height() / k)), 1, picture.height());
    return {(picture.width() - w) / 2, (picture.height() - h) / 2, w, h};
}

std::vector<uint32_t> GaussianWeights(double sigma, int half)
{
    std::vector<double> w(size_t(2 * half + 1));
    double sum = 0;
    for (int i = -half; i <= half; ++i)
        sum += w[size_t(i + half)] = std::exp(-(i * i) / (2 * sigma * sigma));
    // 16-bit fixed point; the middle takes what rounding leaves so that the weights add up exactly.
    std::vector<uint32_t> fixed(w.size());
    uint32_t total = 0;
    for (size_t i = 0; i < w.size(); ++i)
        total += fixed[i] = uint32_t(std::lround(w[i] / sum * 65536));
    // If rounding made total exceed 65536, the unsigned difference wraps and the addition still
    // lowers the middle weight: a total of 65538 takes 2 off it.
    fixed[size_t(half)] += 65536 - total;
    return fixed;
}

// One blur pass along a line of n pixels, read from src with stride and written to dst with stride.
void BlurLine(const QRgb *src, int srcStride, QRgb *dst, int dstStride, int n,
              const std::vector<uint32_t> &wt, int half)
{
    // src and dst must not overlap, since later pixels still need their unblurred neighbours. The
    // sums fit in 32 bits because the weights add up to 65536: at most 255 * 65536 plus the
    // rounding half.
    for (int i = 0; i < n; ++i) {
        uint32_t a = 0, r = 0, g = 0, b = 0;
        for (int k = -half; k <= half; ++k) {
            // Clamping the index repeats the edge pixel, so at i = 0 each negative k reads pixel
            // 0.
            const QRgb p = src[std::clamp(i + k, 0, n - 1) * srcStride];
            const uint32_t w = wt[size_t(k + half)];
            a += qAlpha(p) * w;
            r += qRed(p) * w;
            g += qGreen(p) * w;
            b += qBlue(p) * w;
        }
        // Adding 32768, half of 65536, rounds to nearest. An even line of value 200 comes back as
        // exactly 200.
        dst[i * dstStride] = qRgba(int((r + 32768) >> 16), int((g + 32768) >> 16), int((b + 32768) >> 16),
                                   int((a + 32768) >> 16));
    }
}

} // namespace

bool TImageViewBackground::operator==(const TImageViewBackground &Other) const
{
    // Comparing cache keys avoids reading pixels; two textures loaded separately from the same
    // picture therefore count as different.
    return Style == Other.Style && Colour == Other.Colour && Colour2 == Other.Colour2 &&
           Wallpaper.cacheKey() == Other.Wallpaper.cacheKey();
}

TImageViewBackground MakeImageViewBackground(TColor Colour, TColor Colour2, const QImage &Wallpaper,
                                             bool Blurred)
{
    TImageViewBackground b;
    b.Colour = ColorToQColor(Colour);
    b.Colour2 = ColorToQColor(Colour2);
    if (Blurred) {
        b.Style = TImageViewBackgroundStyle::BlurredImage;
    } else if (!Wallpaper.isNull()) {
        b.Style = TImageViewBackgroundStyle::Wallpaper;
        b.Wallpaper = Wallpaper;
    } else {
        b.Style = Colour2 == Colour ? TImageViewBackgroundStyle::Solid : TImageViewBackgroundStyle::Gradient;
    }
    return b;
}

void PaintImageViewBackground(QImage &Target, const TImageViewBackground &Background, const QImage &Source)
{
    if (Target.isNull())
        return;
    // This fill is the whole result for Solid, and what remains when a blurred background has no
    // source.
    Target.fill(Background.Colour);
    switch (Background.Style) {
    case TImageViewBackgroundStyle::Gradient:
        TIEFunctions::FillBitmapBackground(Target, true, QImage(), QColorToColor(Background.Colour2),
                                           QColorToColor(Background.Colour));
        break;
    case TImageViewBackgroundStyle::Wallpaper:
        // Over the colour: a wallpaper with transparent parts shows it.
        if (!Background.Wallpaper.isNull())
            TIEFunctions::FillBitmapBackground(Target, false, Background.Wallpaper, 0, 0);
        break;
    case TImageViewBackgroundStyle::BlurredImage:
        PaintBlurredImageBackground(Target, Source);
        break;
    case TImageViewBackgroundStyle::Solid:
        break;
    }
}

void PaintBlurredImageBackground(QImage &Target, const QImage &Source)
{
    if (Target.isNull() || Source.isNull() || Source.width() < 1 || Source.height() < 1)
        return;
    const QSize size = Target.size();
    // The cap of 1 keeps small targets at their own size. A 1920 x 1080 target gives k = 0.25 and
    // a work size of 480 x 270.
    const double k = std::min(1.0, double(BlurWorkSide) / std::max(size.width(), size.height()));
    const QSize work(std::max(1, int(Round(size.width() * k))), std::max(1, int(Round(size.height() * k))));
    QImage cover = ToRGB32(Source.copy(CoverSourceRect(Source.size(), work))
                               .scaled(work, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // The radius shrinks with the copy: for a 1920 wide target, 8 * 480 / 1920 = 2 on the copy
    // looks like 8 once stretched.
    GaussianBlur(cover, BlurredBackgroundRadius * double(work.width()) / size.width());
    QPainter p(&Target);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint(0, 0), size), cover);
}

void GaussianBlur(QImage &Image, double Radius)
{
    // Written as a negated test so that a NaN radius also returns here.
    if (Image.isNull() || !(Radius > 0))
        return;
    Image = ToRGB32(Image);
    // Weights beyond three standard deviations are negligible. Radius 8 gives sigma 4, half 12 and
    // 25 weights per pixel; the lower limits keep a tiny radius from dividing by almost nothing.
    const double sigma = std::max(Radius / 2, 0.3);
    const int half = std::max(1, int(std::ceil(3 * sigma)));
    const std::vector<uint32_t> wt = GaussianWeights(sigma, half);
    const int w = Image.width(), h = Image.height();
    // A Gaussian splits into a row pass and a column pass, which costs far less than a square
    // kernel. The rows go into tmp, packed w pixels apart, and the columns are read from there
    // back into Image.
    std::vector<QRgb> tmp(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        BlurLine(reinterpret_cast<const QRgb *>(Image.constScanLine(y)), 1,
                 tmp.data() + size_t(y) * size_t(w), 1, w, wt, half);
    const int stride = int(Image.bytesPerLine() / 4);
    QRgb *bits = reinterpret_cast<QRgb *>(Image.bits());
    for (int x = 0; x < w; ++x)
        BlurLine(tmp.data() + x, w, bits + x, stride, h, wt, half);
}

} // namespace vtl
