/*
 * Checks that LoadPageTransparencyImage finds a bitmap by the page's name or by an explicit path,
 * pads it to the view's aspect without scaling it, and leaves the target alone when it refuses.
 */
#include "viewer/PageTransparency.h"

#include "TestSupport.h"

namespace vtl {
namespace {

class PageTransparencyTest : public test::TempDirTest
{};

TEST_F(PageTransparencyTest, FitsIntoTheViewsAspectOnMagenta)
{
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::black);
    ASSERT_TRUE(picture.save(path(QStringLiteral("Page_Trans.bmp")), "BMP"));
    QImage target;
    ASSERT_TRUE(LoadPageTransparencyImage(path(QStringLiteral("Page.kvg")), 1024, 576, QString(), target));
    // 300 rows at 1024:576 need 300 * 1024 / 576 = 533 columns. The 133 spare ones split into 66
    // on the left and 67 on the right, so the picture covers columns 66 to 465.
    EXPECT_EQ(target.size(), QSize(533, 300));
    EXPECT_EQ(target.pixel(65, 150), qRgb(255, 0, 255));
    EXPECT_EQ(target.pixel(66, 150), qRgb(0, 0, 0));
    EXPECT_EQ(target.pixel(465, 150), qRgb(0, 0, 0));
    EXPECT_EQ(target.pixel(466, 150), qRgb(255, 0, 255));
    // A wide picture in a tall view keeps its width.
    QImage wide;
    ASSERT_TRUE(LoadPageTransparencyImage(QString(), 300, 400, path(QStringLiteral("Page_Trans.bmp")), wide));
    // Here the height grows instead: 400 * 400 / 300 = 533 rows.
    EXPECT_EQ(wide.size(), QSize(400, 533));
}

TEST_F(PageTransparencyTest, RefusesNarrowMissingAndZeroSizes)
{
    QImage narrow(1, 10, QImage::Format_RGB32);
    narrow.fill(Qt::black);
    ASSERT_TRUE(narrow.save(path(QStringLiteral("n.bmp")), "BMP"));
    // The 5 x 5 size marks the target, so the last check can tell that no refused call replaced
    // it.
    QImage target(5, 5, QImage::Format_RGB32);
    EXPECT_FALSE(LoadPageTransparencyImage(QString(), 100, 100, path(QStringLiteral("n.bmp")), target));
    EXPECT_FALSE(LoadPageTransparencyImage(path(QStringLiteral("none.kvg")), 100, 100, QString(), target));
    QImage ok(4, 4, QImage::Format_RGB32);
    ok.fill(Qt::black);
    ASSERT_TRUE(ok.save(path(QStringLiteral("ok.bmp")), "BMP"));
    EXPECT_FALSE(LoadPageTransparencyImage(QString(), 0, 100, path(QStringLiteral("ok.bmp")), target));
    EXPECT_FALSE(LoadPageTransparencyImage(QString(), 100, 0, path(QStringLiteral("ok.bmp")), target));
    EXPECT_EQ(target.size(), QSize(5, 5));
}

} // namespace
} // namespace vtl
