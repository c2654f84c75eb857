// The render's draw lane: tasks in order on its thread or at once, failures kept with the next frame,
// buffers used again only once nobody else holds them.
#include "output/FrameDrawLane.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vtl::test {
namespace {

TEST(FrameDrawLane, TasksRunInOrderOnTheLaneOrAtOnceAndFailuresReachTheNextFrame)
{
    for (const TLaneThreading threading : {TLaneThreading::OwnThread, TLaneThreading::CallingThread}) {
        const bool own = threading == TLaneThreading::OwnThread;
        SCOPED_TRACE(own ? "own thread" : "calling thread");
        TFrameDrawLane lane;
        lane.Start(threading);
        std::vector<int> order;
        std::atomic<bool> elsewhere{false};
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<std::shared_ptr<TDrawnFrame>> frames;
        for (int i = 0; i < 20; ++i) {
            auto frame = std::make_shared<TDrawnFrame>();
            lane.Post([&, i, frame] {
                order.push_back(i);
                elsewhere = elsewhere || std::this_thread::get_id() != caller;
                if (i == 7)
                    throw std::runtime_error("no memory");
                frame->Drawn = QImage(4, 4, QImage::Format_RGB32);
            });
            lane.PostFinish(frame, [](TDrawnFrame &f) { f.Picture = f.Drawn; });
            frames.push_back(frame);
        }
        for (const auto &frame : frames)
            lane.Wait(*frame);
        std::vector<int> expected(20);
        for (int i = 0; i < 20; ++i)
            expected[std::size_t(i)] = i;
        EXPECT_EQ(order, expected);
        EXPECT_EQ(elsewhere.load(), own);
        for (int i = 0; i < 20; ++i) {
            SCOPED_TRACE(i);
            const TDrawnFrame &frame = *frames[std::size_t(i)];
            EXPECT_TRUE(frame.Done);
            // The failure of a task is the error of its frame alone.
            EXPECT_EQ(frame.Error, i == 7 ? QStringLiteral("no memory") : QString());
            EXPECT_EQ(frame.Picture.isNull(), i == 7);
        }
    }
}

// The lane draws ahead of the encoder: its thread gives way to the encoder's; drawing at once keeps the
// caller's priority.
TEST(FrameDrawLane, TheLanesOwnThreadGivesWay)
{
    const auto priority = [] { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); };
    const int caller = priority();
    for (const TLaneThreading threading : {TLaneThreading::OwnThread, TLaneThreading::CallingThread}) {
        const bool own = threading == TLaneThreading::OwnThread;
        SCOPED_TRACE(own ? "own thread" : "calling thread");
        TFrameDrawLane lane;
        lane.Start(threading);
        int seen = 0;
        auto frame = std::make_shared<TDrawnFrame>();
        lane.Post([&] { seen = priority(); });
        lane.PostFinish(frame, [](TDrawnFrame &) {});
        lane.Wait(*frame);
        EXPECT_EQ(seen, own ? std::min(19, caller + 10) : caller);
    }
}

TEST(FrameDrawLane, ABufferIsUsedAgainOnlyOnceNobodyElseHoldsIt)
{
    TFrameDrawLane lane;
    const QSize size(8, 6);
    QImage first = lane.Buffer(size);
    ASSERT_EQ(first.size(), size);
    first.fill(Qt::red);
    const uchar *pixels = first.constBits();
    QImage held = first; // the encoder still reads it
    lane.Recycle(first);
    lane.Recycle(first); // once in the pool
    first = QImage();
    QImage second = lane.Buffer(size);
    EXPECT_NE(second.constBits(), pixels);
    held = QImage();
    QImage third = lane.Buffer(size);
    EXPECT_EQ(third.constBits(), pixels);
    // Another size is never handed out for it.
    lane.Recycle(third);
    third = QImage();
    EXPECT_EQ(lane.Buffer(QSize(4, 4)).size(), QSize(4, 4));
    EXPECT_EQ(lane.Buffer(size).constBits(), pixels);
}

// A stopped lane drops what waits: nobody waits for ever.
TEST(FrameDrawLane, StopDropsTheTasksNotStartedAndEndsEveryWait)
{
    TFrameDrawLane lane;
    lane.Start(TLaneThreading::OwnThread);
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    std::atomic<int> ran{0};
    lane.Post([&] {
        started = true;
        while (!release)
            std::this_thread::yield();
        ++ran;
    });
    auto frame = std::make_shared<TDrawnFrame>();
    lane.Post([&] { ++ran; });
    lane.PostFinish(frame, [](TDrawnFrame &) {});
    while (!started)
        std::this_thread::yield();
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release = true;
    });
    lane.Stop();
    releaser.join();
    lane.Wait(*frame);
    EXPECT_FALSE(frame->Done);
    EXPECT_EQ(ran.load(), 1);
}

// A thread waiting for a frame when the lane is stopped is woken, and hears that the frame was not
// drawn.
TEST(FrameDrawLane, StopWakesAThreadWaitingForAFrame)
{
    TFrameDrawLane lane;
    lane.Start(TLaneThreading::OwnThread);
    std::atomic<bool> release{false};
    lane.Post([&] {
        while (!release)
            std::this_thread::yield();
    });
    auto frame = std::make_shared<TDrawnFrame>();
    lane.PostFinish(frame, [](TDrawnFrame &) {});
    std::atomic<bool> waited{false};
    std::thread waiter([&] {
        lane.Wait(*frame);
        waited = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(waited.load());
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release = true;
    });
    lane.Stop();
    releaser.join();
    waiter.join();
    EXPECT_TRUE(waited.load());
    EXPECT_FALSE(frame->Done);
}

} // namespace
} // namespace vtl::test
