#include "platform/ImageCodecs.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace vtl::codec {
namespace {

// Waits (up to 10 s) until the worker has made count pictures of that size.
[[nodiscard]] bool WaitForPrepared(int width, int height, int count)
{
    QElapsedTimer clock;
    clock.start();
    while (PreparedFramePictures(width, height) < count && clock.elapsed() < 10000)
        QThread::msleep(5);
    return PreparedFramePictures(width, height) == count;
}

TEST(FramePicturesTest, PicturesMadeAheadAreTakenByTheNextPicturesOfTheirSize)
{
    ASSERT_TRUE(WaitForPrepared(1920, 1080, 0));
    PrepareFramePictures(1920, 1080, 1);
    PrepareFramePictures(1920, 1080, 1);
    ASSERT_TRUE(WaitForPrepared(1920, 1080, 2));

    // Another size takes none of them.
    const QImage other = NewFramePicture(1280, 1080, false);
    ASSERT_FALSE(other.isNull());
    EXPECT_EQ(PreparedFramePictures(1920, 1080), 2);

    QImage first = NewFramePicture(1920, 1080, false);
    ASSERT_EQ(first.size(), QSize(1920, 1080));
    ASSERT_EQ(first.format(), QImage::Format_RGB32);
    EXPECT_EQ(PreparedFramePictures(1920, 1080), 1);
    QImage second = NewFramePicture(1920, 1080, false);
    EXPECT_EQ(PreparedFramePictures(1920, 1080), 0);
    // Each has memory of its own, written whole.
    first.fill(qRgb(10, 20, 30));
    second.fill(qRgb(40, 50, 60));
    EXPECT_NE(first.constBits(), second.constBits());
    EXPECT_EQ(first.pixel(1919, 1079), qRgb(10, 20, 30));
    EXPECT_EQ(second.pixel(0, 0), qRgb(40, 50, 60));

    // Nothing more is made once the pictures asked for were taken.
    QThread::msleep(50);
    EXPECT_EQ(PreparedFramePictures(1920, 1080), 0);
}

TEST(FramePicturesTest, AnotherSizeDropsWhatWasMadeAndSmallPicturesNeedNothing)
{
    PrepareFramePictures(1920, 1080, 2);
    ASSERT_TRUE(WaitForPrepared(1920, 1080, 2));
    PrepareFramePictures(3840, 2160, 1);
    EXPECT_EQ(PreparedFramePictures(1920, 1080), 0);
    ASSERT_TRUE(WaitForPrepared(3840, 2160, 1));
    const QImage big = NewFramePicture(3840, 2160, false);
    EXPECT_EQ(big.size(), QSize(3840, 2160));
    EXPECT_EQ(PreparedFramePictures(3840, 2160), 0);

    // At most eight wait for their takers.
    PrepareFramePictures(1920, 1080, 20);
    ASSERT_TRUE(WaitForPrepared(1920, 1080, 8));
    PrepareFramePictures(1920, 1080, 0);
    PrepareFramePictures(320, 240, 4);
    EXPECT_EQ(PreparedFramePictures(320, 240), 0);
    EXPECT_EQ(PreparedFramePictures(1920, 1080), 8);
    for (int i = 0; i < 8; ++i)
        (void)NewFramePicture(1920, 1080, false);
    EXPECT_EQ(PreparedFramePictures(1920, 1080), 0);
}

} // namespace
} // namespace vtl::codec
