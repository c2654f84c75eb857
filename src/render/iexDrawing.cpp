/*
 * Copies, stretches, projects, fills and blends pixels of QImages in place for the renderer. The
 * rectangle functions clip to the image first, so a rectangle partly or wholly outside is allowed
 * and an empty rest draws nothing. CopyRect and FillRect touch the rows directly when the images
 * have a 32-bit format and fall back to a QPainter otherwise. CopyWhole and the unscaled case of
 * StretchDraw both end in CopyRect. BlendBytes works below that level, on bare bytes whose bounds
 * the caller must guarantee.
 */
#include "render/iexDrawing.h"

#include <QPainter>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vtl {

namespace {

// The formats with four bytes a pixel: only for these may the code step x * 4 bytes into a row or
// treat the row as an array of QRgb.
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
    // What was clipped off the left or top of the source shifts the target by the same amount.
    // With srcRect starting at x = -10 and dstPos at x = 5, the copy reads from 0 and writes from
    // 15.
    QPoint to = dstPos + (from.topLeft() - srcRect.topLeft());
    const QRect target = QRect(to, from.size()).intersected(dst.rect());
    if (target.isEmpty())
        return;
    // The reverse step: what the destination cut off at its left or top is skipped in the source
    // too, so each pixel still lands where the unclipped copy would have put it.
    from = QRect(from.topLeft() + (target.topLeft() - to), target.size());
    to = target.topLeft();
    if (IsFrame(dst) && IsFrame(src)) {
        const qsizetype bytes = qsizetype(from.width()) * 4;
        // Row by row, since the copied part is usually narrower than the images and each image has
        // its own row stride.
        for (int y = 0; y < from.height(); ++y)
            std::memmove(dst.scanLine(to.y() + y) + qsizetype(to.x()) * 4,
                         src.constScanLine(from.y() + y) + qsizetype(from.x()) * 4, bytes);
        return;
    }
    QPainter painter(&dst);
    // Source mode replaces the old pixels, alpha included; the default mode would blend a
    // translucent source over them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(to, src, from);
}

void CopyWhole(QImage &dst, const QImage &src)
{
    CopyRect(dst, QPoint(0, 0), src, src.rect());
}

void StretchDraw(QImage &dst, const QRect &dstRect, const QImage &src, const QRect &srcRect)
{
    if (dstRect.isEmpty() || srcRect.isEmpty() || src.isNull() || dst.isNull())
        return;
    // Equal sizes need no filtering, so the pixels are copied exactly.
    if (dstRect.size() == srcRect.size()) {
        CopyRect(dst, dstRect.topLeft(), src, srcRect);
        return;
    }
    QPainter painter(&dst);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(dstRect), src, QRectF(srcRect.intersected(src.rect())));
}

void ProjectiveDraw(QImage &dst, const QImage &src, const QRect &srcRect,
                    const std::array<QPoint, 4> &corners)
{
    const QRect from = srcRect.intersected(src.rect());
    if (from.isEmpty() || dst.isNull())
        return;
    const QRectF r(from);
    // Fixes the order of corners: top left, top right, bottom right, bottom left. As a QRectF the
    // right and bottom edges lie past the last pixel, so a picture 100 wide starting at 0 maps
    // 0..100.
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
    QPainter painter(&dst);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(transform);
    // Drawn at its own place in source coordinates; the transform alone carries it to the corners.
    painter.drawImage(from.topLeft(), src, from);
}

void FillRect(QImage &dst, const QRect &rect, QRgb colour)
{
    const QRect r = rect.intersected(dst.rect());
    if (r.isEmpty())
        return;
    if (IsFrame(dst)) {
        // Opaque whatever alpha the caller passed, as QColor::fromRgb makes it on the painter path
        // below.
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
    // The painter's default mode mixes the colour over what is there. The alpha inside colour is
    // ignored; only opacity counts, and 255 covers fully.
    painter.fillRect(r, QColor(qRed(colour), qGreen(colour), qBlue(colour), opacity));
}

// Mixes count bytes as (a * (1024 - weight) + b * weight) / 1024, rounded down: a = 100, b = 200
// and weight 256 give 125. Weights at or beyond the ends copy one input unchanged. dst may be a or
// b itself, because each position is read before it is written.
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
    // 16 bytes at a time: pairs (a, b) of 16-bit values times (wa, wb), summed into 32 bits.
    const __m128i zero = _mm_setzero_si128();
    // The low half holds wa and the high half wb, matching the order in which the unpacking pairs
    // a with b. Both lie in 1..1023 here, so they fit the signed 16-bit factors of madd.
    const __m128i weights = _mm_set1_epi32(int(wa | (wb << 16)));
    for (; i + 16 <= count; i += 16) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
        const __m128i a16lo = _mm_unpacklo_epi8(va, zero), a16hi = _mm_unpackhi_epi8(va, zero);
        const __m128i b16lo = _mm_unpacklo_epi8(vb, zero), b16hi = _mm_unpackhi_epi8(vb, zero);
        auto blend = [&](__m128i x, __m128i y) {
            return _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(x, y), weights), 10);
        };
        auto blendHi = [&](__m128i x, __m128i y) {
            return _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(x, y), weights), 10);
        };
        // The weights add up to 1024, so no result exceeds 255 and the saturating packs lose
        // nothing.
        const __m128i lo = _mm_packs_epi32(blend(a16lo, b16lo), blendHi(a16lo, b16lo));
        const __m128i hi = _mm_packs_epi32(blend(a16hi, b16hi), blendHi(a16hi, b16hi));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), _mm_packus_epi16(lo, hi));
    }
#endif
    // The bytes left over from the blocks of 16, or all of them without SSE2, by the same formula:
    // for count 20 these are the last four.
    for (; i < count; ++i)
        dst[i] = uchar((a[i] * wa + b[i] * wb) >> 10);
}

QImage FramePicture(const QImage &picture, int width, int height, QRgb background)
{
    // A picture that already fits is returned as it is, sharing its pixels, and background plays
    // no part.
    if (picture.format() == QImage::Format_RGB32 && picture.width() == width && picture.height() == height)
        return picture;
    QImage frame(width, height, QImage::Format_RGB32);
    frame.fill(background | 0xff000000u);
    if (!picture.isNull()) {
        QPainter painter(&frame);
        // Unscaled at the top left: a larger picture is cut off, a smaller or translucent one
        // shows the background. A null picture gives the plain background.
        painter.drawImage(QPoint(0, 0), picture);
    }
    return frame;
}

} // namespace vtl
