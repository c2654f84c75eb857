/*
 * Checks the pixel routines that transitions draw with, from byte blending up to stretched and
 * projected pictures. The blends are compared bit for bit with the written formula in 1024ths.
 * Stretches and trapezoids are compared with QPainter instead: both results start on frames of one
 * marker colour, so Compare can tell which pixels were drawn and how far the colours differ. The
 * combined routines are then held to the simpler ones: a shaded projection must equal the plain
 * one blended afterwards, and StretchBlend must match StretchDraw followed by BlendBytes.
 */
#include "render/TransitionDrawing.h"

#include <QPainter>
#include <QPolygonF>
#include <QTransform>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace vtl {
namespace {

// The weight counts in 1024ths towards the second input: 0 gives a, 1024 gives b, and the shift
// cuts the fraction off. Byte 1 is 96 in a and 224 in b, so weight 512 gives (49152 + 114688) >>
// 10 = 160. The match is exact, so a version that rounds to nearest fails here.
TEST(Drawing, BlendBytesIsTheFixedPointFormulaForEveryWeight)
{
    // 53 bytes: whole blocks and a tail; every byte value on both sides.
    std::vector<uchar> a(53), b(53), out(53);
    for (size_t i = 0; i < a.size(); ++i) {
        a[i] = uchar(i * 97 + 255);
        b[i] = uchar(255 - i * 31);
    }
    for (int w = 0; w <= 1024; ++w) {
        BlendBytes(out.data(), a.data(), b.data(), qsizetype(out.size()), w);
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], (a[i] * (1024 - w) + b[i] * w) >> 10) << "weight " << w << " byte " << i;
    }
    // In place, as the shading does.
    std::vector<uchar> c = b;
    // Output and second input are one buffer, so each byte must be read before it is overwritten.
    // The untouched b supplies the expected values, and 724 is 1024 - 300.
    BlendBytes(c.data(), a.data(), c.data(), qsizetype(c.size()), 300);
    for (size_t i = 0; i < c.size(); ++i)
        EXPECT_EQ(c[i], (a[i] * 724 + b[i] * 300) >> 10);
}

// Clipping one side must move the other with it. Source (1, -1) belongs at (-1, 1), so each source
// pixel lands 2 to the left and 2 down. Source (4, 0) would land at (2, 2) but lies outside src,
// so that pixel keeps the black fill.
TEST(Drawing, CopyRectClipsOnBothPictures)
{
    QImage src(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            src.setPixel(x, y, qRgb(x * 10, y * 10, 0));
    QImage dst(3, 3, QImage::Format_RGB32);
    dst.fill(Qt::black);
    // Source rectangle partly outside src, destination partly outside dst.
    CopyRect(dst, QPoint(-1, 1), src, QRect(1, -1, 5, 5));
    EXPECT_EQ(dst.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(dst.pixel(0, 2), qRgb(20, 0, 0)); // source (2, 0) lands at (0, 2)
    EXPECT_EQ(dst.pixel(1, 2), qRgb(30, 0, 0));
    EXPECT_EQ(dst.pixel(2, 2), qRgb(0, 0, 0)); // beyond src's last column
    // First a target wholly outside dst, then a source rectangle of negative width. No pixel is
    // compared afterwards; the calls only have to return.
    CopyRect(dst, QPoint(10, 10), src, src.rect());
    CopyRect(dst, QPoint(0, 0), src, QRect(2, 2, -3, 4));
}

TEST(Drawing, BlendPixelsUsesEachPixelsOwnWeight)
{
    // 11 pixels: blocks of four and a tail, weights from 0 to 1024.
    const int n = 11;
    std::vector<QRgb> a(n), b(n), out(n);
    std::vector<uint16_t> w(n);
    for (int i = 0; i < n; ++i) {
        a[size_t(i)] = qRgb(i * 23, 255 - i * 20, 7 * i);
        b[size_t(i)] = qRgb(255 - i * 11, i * 19, 250 - 3 * i);
        // The weights run 0, 102, 204 and so on up to exactly 1024 at the last pixel, so both ends
        // of the range are met.
        w[size_t(i)] = uint16_t(i * 1024 / (n - 1));
    }
    BlendPixels(out.data(), a.data(), b.data(), w.data(), n);
    for (int i = 0; i < n; ++i)
        for (int shift : {0, 8, 16, 24}) {
            // Alpha is blended like the colours: both inputs hold 255, and 255 * 1024 >> 10 is 255
            // again, so the result stays opaque. Red of pixel 5 is 115 and 200 at weight 512,
            // which gives 157.
            const int x = int(a[size_t(i)] >> shift) & 255, y = int(b[size_t(i)] >> shift) & 255;
            ASSERT_EQ(int(out[size_t(i)] >> shift) & 255,
                      (x * (1024 - w[size_t(i)]) + y * w[size_t(i)]) >> 10)
                << "pixel " << i << " shift " << shift;
        }
}

// A smooth picture: neighbouring pixels differ by about one level, so that two good resamplers agree
// closely wherever both draw.
QImage Gradient(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        // Both sizes must be at least 2, or the divisions by w - 1 and h - 1 are by zero. Red and
        // blue do not reach 255 together at the sizes used here, so no source pixel is mistaken
        // for the magenta marker.
        for (int x = 0; x < w; ++x)
            row[x] = qRgb(x * 255 / (w - 1), y * 255 / (h - 1), 255 - (x + y) * 255 / (w + h - 2));
    }
    return image;
}

// How two frames differ: pixels that one drew and the other did not (one is still the marker
// colour), and the largest channel difference among pixels both drew.
struct TDifference
{
    int CoverageMismatch = 0;
    // Lets a test demand that something was drawn, because LargestChannel also stays 0 when the
    // frames share no drawn pixel.
    int Covered = 0;
    int LargestChannel = 0;
};

TDifference Compare(const QImage &a, const QImage &b, QRgb marker)
{
    // The loops take their size from a, so b must be at least as large. The marker must be opaque,
    // as pixel() reports RGB32 pixels with alpha 255.
    TDifference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if ((p == marker) != (q == marker)) {
                ++d.CoverageMismatch;
                continue;
            }
            if (p == marker)
                continue;
            ++d.Covered;
            for (int shift : {0, 8, 16})
                d.LargestChannel =
                    std::max(d.LargestChannel, std::abs(int((p >> shift) & 255) - int((q >> shift) & 255)));
        }
    return d;
}

QImage Marked(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    // This colour must stay the same as the marker handed to Compare, or untouched pixels would
    // count as drawn.
    image.fill(qRgb(255, 0, 255));
    return image;
}

// The platform's own smooth projective drawing, as the reference.
QImage PainterProjective(const QImage &src, const std::array<QPoint, 4> &corners, int w, int h)
{
    QImage out = Marked(w, h);
    const QRectF r(src.rect());
    QTransform transform;
    // Corners go clockwise from the top left, matching the order of the source polygon. EXPECT is
    // used because the fatal ASSERT macros cannot stand in a function that returns a value.
    EXPECT_TRUE(QTransform::quadToQuad(
        QPolygonF{r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()},
        QPolygonF{QPointF(corners[0]), QPointF(corners[1]), QPointF(corners[2]), QPointF(corners[3])},
        transform));
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(transform);
    painter.drawImage(QPoint(0, 0), src);
    return out;
}

TEST(Drawing, StretchDrawMatchesTheSmoothPlatformStretch)
{
    const QImage src = Gradient(120, 90);
    // Squeezed or widened across only (the pages), and both ways.
    const QRect cases[] = {
        {10, 5, 60, 90}, {-30, 20, 190, 90}, {10, 5, 60, 80}, {0, 0, 200, 150}, {5, 7, 33, 200}};
    for (const QRect &target : cases) {
        QImage ours = Marked(160, 120);
        StretchDraw(ours, target, src, src.rect());
        QImage theirs = Marked(160, 120);
        {
            // The inner block ends the painter before Compare reads the frame.
            QPainter painter(&theirs);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(target), src, QRectF(src.rect()));
        }
        const TDifference d = Compare(ours, theirs, qRgb(255, 0, 255));
        EXPECT_EQ(d.CoverageMismatch, 0) << target.x() << "," << target.y();
        EXPECT_LE(d.LargestChannel, 2) << target.x() << "," << target.y();
    }
    // A part of the source, and rectangles reaching outside both pictures, stay inside them.
    QImage small = Marked(20, 20);
    // This target ends at row -21, entirely above the picture, while its source runs past the
    // right and bottom of src. The next call leaves just pixel (19, 19) inside the picture and
    // starts its source at negative coordinates.
    StretchDraw(small, QRect(-50, -50, 500, 30), src, QRect(100, 80, 100, 100));
    StretchDraw(small, QRect(19, 19, 40, 40), src, QRect(-10, -10, 15, 15));
    // Sources one and two pixels wide or high: nothing is read past their edges.
    for (const QSize &size : {QSize(1, 3), QSize(2, 2), QSize(3, 1), QSize(2, 5)}) {
        // Gradient cannot make a picture one pixel wide or high, so it makes one a pixel larger
        // each way and the wanted part is cut out.
        const QImage tiny = Gradient(size.width() + 1, size.height() + 1).copy(QRect(QPoint(0, 0), size));
        QImage ours = Marked(9, 7), theirs = Marked(9, 7);
        StretchDraw(ours, QRect(1, 1, 7, 5), tiny, tiny.rect());
        {
            QPainter painter(&theirs);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(1, 1, 7, 5), tiny, QRectF(tiny.rect()));
        }
        const TDifference d = Compare(ours, theirs, qRgb(255, 0, 255));
        EXPECT_EQ(d.CoverageMismatch, 0) << size.width() << "x" << size.height();
        EXPECT_LE(d.LargestChannel, 2) << size.width() << "x" << size.height();
        ProjectiveDraw(ours, tiny, tiny.rect(), {QPoint(0, 1), QPoint(9, 0), QPoint(9, 7), QPoint(0, 6)}, 500,
                       0);
    }
    // Same size: an exact copy.
    QImage copy = Marked(120, 90);
    StretchDraw(copy, copy.rect(), src, src.rect());
    EXPECT_EQ(copy, src);
}

TEST(Drawing, TrapezoidsMatchThePlatformsProjectiveDrawing)
{
    // The pages and cube faces: two vertical sides, or two horizontal ones.
    const QImage src = Gradient(100, 80);
    // Corners are listed clockwise from the top left, as PainterProjective expects them too.
    const std::array<QPoint, 4> quads[] = {
        {QPoint(10, 10), QPoint(90, 0), QPoint(90, 100), QPoint(10, 90)},     // near side on the right
        {QPoint(0, 0), QPoint(50, 20), QPoint(50, 80), QPoint(0, 100)},       // near side on the left
        {QPoint(20, 0), QPoint(100, 0), QPoint(120, 60), QPoint(0, 60)},      // top edge shorter
        {QPoint(0, 30), QPoint(120, 30), QPoint(100, 100), QPoint(20, 100)},  // bottom edge shorter
        {QPoint(-40, -10), QPoint(60, 10), QPoint(60, 90), QPoint(-40, 110)}, // reaching outside
    };
    for (size_t i = 0; i < std::size(quads); ++i) {
        QImage ours = Marked(120, 100);
        ProjectiveDraw(ours, src, src.rect(), quads[i]);
        const QImage theirs = PainterProjective(src, quads[i], 120, 100);
        const TDifference d = Compare(ours, theirs, qRgb(255, 0, 255));
        // Guards against a match of two empty frames. The smallest shape is the second, 50 wide
        // and 80 high on average, so about 4000 pixels.
        EXPECT_GT(d.Covered, 3000) << i;
        // Only pixels on the slanted edges may be decided differently.
        EXPECT_LE(d.CoverageMismatch, 20) << i;
        EXPECT_LE(d.LargestChannel, 4) << i;
    }
}

TEST(Drawing, ShadedProjectiveDrawingIsTheShadeOfTheDrawing)
{
    const QImage src = Gradient(64, 48);
    const QRgb bg = qRgb(30, 200, 90);
    const std::array<QPoint, 4> quads[] = {
        {QPoint(0, 6), QPoint(40, 0), QPoint(40, 48), QPoint(0, 42)},
        {QPoint(6, 0), QPoint(58, 0), QPoint(64, 30), QPoint(0, 30)},
        {QPoint(3, 4), QPoint(50, 4), QPoint(50, 40), QPoint(3, 40)},
    };
    for (const auto &quad : quads)
        for (int k : {0, 257, 700, 1023}) {
            // The plain drawing is the reference. Shading may change colours but not which pixels
            // are drawn, so marker pixels must still be the marker in both.
            QImage plain = Marked(64, 48), shaded = Marked(64, 48);
            ProjectiveDraw(plain, src, src.rect(), quad);
            ProjectiveDraw(shaded, src, src.rect(), quad, k, bg);
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x) {
                    const QRgb p = plain.pixel(x, y);
                    if (p == qRgb(255, 0, 255)) {
                        ASSERT_EQ(shaded.pixel(x, y), p);
                        continue;
                    }
                    for (int shift : {0, 8, 16}) {
                        const int c = int(p >> shift) & 255, b = int(bg >> shift) & 255;
                        // Here k is the share of the picture, not of the background: at 0 just bg
                        // remains. With k 257, a red of 200 over the background's 30 gives (30 *
                        // 767 + 200 * 257) >> 10 = 72.
                        ASSERT_EQ(int(shaded.pixel(x, y) >> shift) & 255, (b * (1024 - k) + c * k) >> 10)
                            << x << "," << y << " k " << k;
                    }
                }
        }
}

TEST(Drawing, StretchBlendLaysTheStretchOverTheFrame)
{
    const QImage src = Gradient(50, 40);
    QImage base(70, 60, QImage::Format_RGB32);
    base.fill(qRgb(10, 120, 240));
    // Each target keeps the source height of 40, so nothing is stretched vertically, and the
    // result must then equal the two separate steps exactly.
    for (const QRect &target : {QRect(0, 0, 70, 40), QRect(5, 5, 50, 40), QRect(-10, 30, 90, 40)})
        for (int weight : {0, 1, 500, 1023, 1024}) {
            QImage stretched = base.copy();
            StretchDraw(stretched, target, src, src.rect());
            QImage expected = base.copy();
            // Whole rows can be blended, 4 bytes a pixel: outside the target both inputs hold the
            // base colour, and blending a value with itself returns it at any weight.
            for (int y = 0; y < 60; ++y)
                BlendBytes(expected.scanLine(y), expected.constScanLine(y), stretched.constScanLine(y),
                           70 * 4, weight);
            QImage blended = base.copy();
            StretchBlend(blended, target, src, src.rect(), weight);
            ASSERT_EQ(blended, expected) << target.x() << " weight " << weight;
        }
    // Stretched both ways (pan and zoom): within a level of the platform's smooth stretch laid over.
    for (const QRect &target : {QRect(0, 0, 70, 60), QRect(-10, 20, 90, 25)}) {
        QImage stretched = base.copy();
        StretchDraw(stretched, target, src, src.rect());
        QImage expected = base.copy();
        for (int y = 0; y < 60; ++y)
            BlendBytes(expected.scanLine(y), expected.constScanLine(y), stretched.constScanLine(y), 70 * 4,
                       600);
        QImage blended = base.copy();
        StretchBlend(blended, target, src, src.rect(), 600);
        // Red in expected reaches at most (10 * 424 + 255 * 600) >> 10 = 153, so the marker cannot
        // occur there. The coverage check thus asks that blended does not hold it either, and the
        // channel limit does the real comparison.
        const TDifference d = Compare(blended, expected, qRgb(255, 0, 255));
        EXPECT_EQ(d.CoverageMismatch, 0) << target.x();
        EXPECT_LE(d.LargestChannel, 2) << target.x();
    }
}

} // namespace
} // namespace vtl
