// Answers read from a file on a worker that nobody waits for: the owner's going stops the reads and
// silences the answer, and the program's end stops every such read.
#include "platform/MclFileProbe.h"
#include "MediaTestSupport.h"
#include "TestSupport.h"
#include "platform/MclStreams.h"

#include <QTemporaryDir>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>

using namespace vtl;
using namespace vtl::test;

namespace {

// A read that waits until the test lets it go, then tells whether it was asked to stop.
struct TGate
{
    std::mutex Lock;
    std::condition_variable Changed;
    bool Entered = false;
    bool Open = false;

    void Enter()
    {
        std::unique_lock<std::mutex> guard(Lock);
        Entered = true;
        Changed.notify_all();
        Changed.wait(guard, [this] { return Open; });
    }
    void Release()
    {
        const std::lock_guard<std::mutex> guard(Lock);
        Open = true;
        Changed.notify_all();
    }
    [[nodiscard]] bool WaitEntered()
    {
        std::unique_lock<std::mutex> guard(Lock);
        return Changed.wait_for(guard, std::chrono::seconds(60), [this] { return Entered; });
    }
};

} // namespace

// The answer comes once, through Done; a probe that goes first stops its read's control and is told
// nothing, however late the read ends.
TEST(MclFileProbe, TheOwnersGoingStopsTheReadAndSilencesIt)
{
    {
        std::atomic<int> done{0};
        const TMclFileProbe<int> probe([](TMclReadControl &) { return 42; }, [&] { ++done; });
        ASSERT_TRUE(WaitFor([&] { return done.load() > 0; }));
        EXPECT_EQ(probe.Answer(), std::optional<int>(42));
        EXPECT_EQ(done.load(), 1);
    }
    auto gate = std::make_shared<TGate>();
    auto stopped = std::make_shared<std::atomic<bool>>(false);
    auto read = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool> told{false};
    auto probe = std::make_unique<TMclFileProbe<int>>(
        [gate, stopped, read](TMclReadControl &control) {
            gate->Enter();
            *stopped = control.StopRequested();
            *read = true;
            return 1;
        },
        [&] { told = true; });
    ASSERT_TRUE(gate->WaitEntered());
    probe.reset(); // never waits for the read in hand
    gate->Release();
    ASSERT_TRUE(WaitFor([&] { return read->load(); }));
    EXPECT_TRUE(stopped->load()) << "the read was not told to stop";
    RunFor(200);
    EXPECT_FALSE(told.load());
}

// Once the program ends, every control answers stop (FFmpeg's reads in hand end at their next chance)
// and no input opens with one; inputs without a control are the program's own, not detached readers.
TEST(MclFileProbeDeathTest, TheProgramsEndStopsEveryRead)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.avi"));
    ASSERT_EQ(makeTestSourceAvi(clip, "64x48", 1, "yuv420p"), QString());
    EXPECT_EXIT(
        {
            TMclReadControl before;
            QString error;
            const bool opened = MclOpenInput(clip, error, nullptr, &before) != nullptr;
            MclEndReads();
            TMclReadControl after;
            const bool refused = MclOpenInput(clip, error, nullptr, &after) == nullptr;
            std::_Exit(opened && before.StopRequested() && after.StopRequested() && refused ? 7 : 1);
        },
        ::testing::ExitedWithCode(7), "");
}

// A read that sits without moving on for the stall limit is told as stalled, one that moves on (its
// control stamped) is not, and an answered probe never is.
TEST(MclFileProbe, AReadThatSitsIsToldAsStalled)
{
    auto sitting = std::make_shared<TGate>();
    auto keepMoving = std::make_shared<std::atomic<bool>>(true);
    TMclFileProbe<int> sits(
        [sitting](TMclReadControl &) {
            sitting->Enter();
            return 1;
        },
        [] {});
    TMclFileProbe<int> moves(
        [keepMoving](TMclReadControl &control) {
            while (keepMoving->load()) {
                control.Stamp();
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            return 2;
        },
        [] {});
    ASSERT_TRUE(sitting->WaitEntered());
    EXPECT_FALSE(sits.Stalled()) << "stalled at once";
    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(MclReadStallLimit).count();
    EXPECT_TRUE(WaitFor([&] { return sits.Stalled(); }, int(limit) + ConditionWaitMs));
    EXPECT_FALSE(moves.Stalled()) << "a read that moves on is no stall";
    keepMoving->store(false);
    ASSERT_TRUE(WaitFor([&] { return moves.Answer().has_value(); }));
    sitting->Release();
    ASSERT_TRUE(WaitFor([&] { return sits.Answer().has_value(); }));
    EXPECT_FALSE(sits.Stalled()) << "an answered probe";
}
