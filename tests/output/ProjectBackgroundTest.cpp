// The project's background as the preview and the renderer paint it: gradient, texture (read once)
// and the blurred picture.
#include "output/ProjectBackground.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

namespace vtl::test {
namespace {

class ProjectBackgroundTest : public TempDirTest
{};

TEST_F(ProjectBackgroundTest, EachLookIsPaintedAndATextureIsReadOnce)
{
    // PNG keeps pixels exactly, so the tile's colour can later be compared for equality rather
    // than within a range.
    QImage tile(8, 8, QImage::Format_RGB32);
    tile.fill(QColor(0, 200, 0));
    ASSERT_TRUE(tile.save(path("tile.png")));
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(QColor(250, 250, 250));

    TVtlBackground background;
    ClearBackground(background);
    // The lowest byte holds red, so 0x0000FF is red and 0xFF0000 blue, the reverse of QRgb.
    background.BGColor = 0x0000FF;  // red
    background.BGColor2 = 0xFF0000; // blue
    // One painter serves the whole test, because TextureLoads() is read after several paints.
    TProjectBackground painter;
    QImage bitmap;

    painter.Paint(bitmap, QSize(64, 48), background);
    ASSERT_EQ(bitmap.size(), QSize(64, 48));
    EXPECT_GT(qRed(bitmap.pixel(2, 0)), 200) << "a gradient from red at the top";
    EXPECT_GT(qBlue(bitmap.pixel(2, 47)), 200) << "to blue at the bottom";

    background.BGTextureFile = path("tile.png");
    // The same path is painted three times, yet the count below must stay at 1.
    for (int i = 0; i < 3; ++i)
        painter.Paint(bitmap, QSize(64, 48), background);
    EXPECT_EQ(QColor(bitmap.pixel(30, 30)), QColor(0, 200, 0));
    EXPECT_EQ(painter.TextureLoads(), 1);

    background.BGTextureFile = BlurredImageBackground;
    painter.Paint(bitmap, QSize(64, 48), background, picture);
    EXPECT_GT(qGreen(bitmap.pixel(32, 24)), 200) << "the blurred picture covers the frame";
    // The background still asks for the blur, but without a picture BGColor alone fills the frame:
    // 0x0000FF reads back as (255, 0, 0).
    painter.Paint(bitmap, QSize(64, 48), background);
    EXPECT_EQ(QColor(bitmap.pixel(32, 24)), QColor(255, 0, 0)) << "no picture: the first colour";
}

} // namespace
} // namespace vtl::test
