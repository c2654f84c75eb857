// A clip's pictures decoded ahead of a player: in the renderer's colours, in order and at their times,
// never more than a few ahead, from a start time, and a reader that goes while its worker waits never
// holds its owner.
#include "platform/MclClipPictures.h"
#include "MediaTestSupport.h"
#include "TestSupport.h"
#include "platform/MclFileInfo.h"

#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>

using namespace vtl;
using namespace vtl::test;

namespace {

class MclClipPicturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Two seconds at 25 pictures a second, a counter that changes every picture's look.
        ASSERT_EQ(makeTestSourceAvi(clip, "160x120", 2, "pal8"), QString());
    }

    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("palette.avi"));
};

} // namespace

// Taken as a player takes them, every picture comes once, in order, 40 ms apart, each the renderer's
// frame of its time; the worker keeps at most QueueDepth ahead of the taker.
TEST_F(MclClipPicturesTest, PicturesComeInOrderInTheRenderersColoursAndStayBounded)
{
    std::atomic<int> ready{0};
    TMclClipPictures pictures(clip, 0, [&] { ++ready; });
    ASSERT_TRUE(WaitFor([&] { return pictures.Queued() == TMclClipPictures::QueueDepth; }, 60000));
    RunFor(300);
    EXPECT_EQ(pictures.Queued(), TMclClipPictures::QueueDepth) << "the worker ran ahead of the queue";
    EXPECT_EQ(pictures.Size(), QSize(160, 120));
    EXPECT_NEAR(double(pictures.LengthMs()), 2000.0, 40.0);
    EXPECT_FALSE(pictures.Ended());

    std::vector<std::int64_t> times;
    for (std::int64_t at = 0; at < 2000; at += 40) {
        std::optional<TMclClipPicture> picture;
        const auto take = [&] {
            if (std::optional<TMclClipPicture> due = pictures.TakeDue(at))
                picture = std::move(due);
            return picture.has_value();
        };
        ASSERT_TRUE(WaitFor(take, 60000)) << at;
        times.push_back(picture->Ms);
        if (at == 0 || at == 1000) {
            QImage rendered;
            ASSERT_EQ(MclGrabFrame(clip, double(at) / 1000.0, 0, 0, rendered), 0);
            EXPECT_EQ(picture->Picture.convertToFormat(QImage::Format_RGB32),
                      rendered.convertToFormat(QImage::Format_RGB32))
                << "the picture at " << at << " ms is not the renderer's";
        }
    }
    ASSERT_EQ(times.size(), 50U);
    for (std::size_t i = 0; i < times.size(); ++i)
        EXPECT_EQ(times[i], std::int64_t(i) * 40);
    ASSERT_TRUE(WaitFor([&] { return pictures.Ended(); }, 60000));
    EXPECT_FALSE(pictures.Failure().has_value());
    EXPECT_GT(ready.load(), 0);
}

// A player that fell behind gets the last picture due and the ones before it are dropped; a reader
// started at a time begins there.
TEST_F(MclClipPicturesTest, ALateTakerJumpsAndAStartTimeIsKept)
{
    TMclClipPictures pictures(clip, 0, nullptr);
    ASSERT_TRUE(WaitFor([&] { return pictures.Queued() == TMclClipPictures::QueueDepth; }, 60000));
    const std::optional<TMclClipPicture> late = pictures.TakeDue(100);
    ASSERT_TRUE(late.has_value());
    EXPECT_EQ(late->Ms, 80);
    EXPECT_EQ(pictures.NextMs(), std::optional<std::int64_t>(120));

    TMclClipPictures later(clip, 1000, nullptr);
    ASSERT_TRUE(WaitFor([&] { return later.NextMs().has_value(); }, 60000));
    EXPECT_EQ(later.NextMs(), std::optional<std::int64_t>(1000));
}

// A file that is not a clip is told as a failure and ends; a reader gone while its worker waits for
// room tells nothing more.
TEST_F(MclClipPicturesTest, FailuresAreToldAndAGoneReaderIsSilent)
{
    const QString junk = dir.filePath(QStringLiteral("junk.avi"));
    writeAll(junk, QByteArray(4096, 'z'));
    TMclClipPictures failing(junk, 0, nullptr);
    ASSERT_TRUE(WaitFor([&] { return failing.Ended(); }, 60000));
    EXPECT_TRUE(failing.Failure().has_value());

    std::atomic<int> ready{0};
    auto pictures = std::make_unique<TMclClipPictures>(clip, 0, [&] { ++ready; });
    ASSERT_TRUE(WaitFor([&] { return pictures->Queued() == TMclClipPictures::QueueDepth; }, 60000));
    pictures.reset();
    const int told = ready.load();
    RunFor(300);
    EXPECT_EQ(ready.load(), told);
}
