#include "render/iexDrawing.h"

#include <gtest/gtest.h>
#include <vector>

namespace vtl {
namespace {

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
    BlendBytes(c.data(), a.data(), c.data(), qsizetype(c.size()), 300);
    for (size_t i = 0; i < c.size(); ++i)
        EXPECT_EQ(c[i], (a[i] * 724 + b[i] * 300) >> 10);
}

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
    CopyRect(dst, QPoint(10, 10), src, src.rect());
    CopyRect(dst, QPoint(0, 0), src, QRect(2, 2, -3, 4));
}

} // namespace
} // namespace vtl
