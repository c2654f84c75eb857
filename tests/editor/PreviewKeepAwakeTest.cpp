// The computer and its display are kept awake while the preview runs or the view is full screen; the
// desktop's screen saver service is a fake on a private bus.
#include "editor/PreviewKeepAwake.h"
#include "editor/MainSession.h"
#include "utility/SystemRoutine.h"

#include "FakeScreenSaver.h"

#include <gtest/gtest.h>

namespace vtl::test {
namespace {

TEST(PreviewKeepAwake, AskedWhileThePreviewRunsOrTheViewIsFullScreen)
{
    PrivateScreenSaverBus bus;
    if (bus.Address.isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    ASSERT_TRUE(bus.Registered);
    FakeScreenSaver &saver = *bus.Saver;
    {
        TSystemCritical critical(bus.Address);
        TPreviewKeepAwake awake(critical);
        struct Step
        {
            bool Running;
            bool FullScreen;
            bool Active;
            int Inhibits;
            int Releases;
        };
        const Step steps[] = {
            {false, false, false, 0, 0}, // nothing shown: nothing asked
            {true, false, true, 1, 0},   // the preview starts
            {true, true, true, 1, 0},    // and goes full screen: the one request stands
            {false, true, true, 1, 0},   // the preview stops in full screen
            {false, false, false, 1, 1}, // full screen ends
            {false, false, false, 1, 1}, {false, true, true, 2, 1}, // full screen without the preview
        };
        for (const Step &s : steps) {
            SCOPED_TRACE(testing::Message() << s.Running << s.FullScreen);
            TMainSessionState state;
            state.FPreviewRunning = s.Running;
            state.FFullScreen = s.FullScreen;
            awake.Update(state);
            EXPECT_EQ(awake.Active(), s.Active);
            EXPECT_EQ(saver.Inhibits, s.Inhibits);
            EXPECT_EQ(saver.Releases, s.Releases);
        }
        EXPECT_TRUE(critical.GetDisplayRequired());
        EXPECT_EQ(saver.LastReleased, 1001u);
    } // going away lets the system sleep
    EXPECT_EQ(saver.Releases, 2);
    EXPECT_EQ(saver.LastReleased, 1002u);
}

TEST(PreviewKeepAwake, ADesktopThatRefusesIsAskedOncePerShowing)
{
    CountingCritical critical;
    critical.Succeed = false;
    TPreviewKeepAwake awake(critical);
    for (int tick = 0; tick < 5; ++tick)
        awake.Update(true, tick % 2 == 0);
    EXPECT_FALSE(awake.Active());
    EXPECT_EQ(critical.Calls, QList<bool>({true}));
    awake.Update(false, false);
    critical.Succeed = true;
    awake.Update(false, true);
    EXPECT_TRUE(awake.Active());
    EXPECT_EQ(critical.Calls, QList<bool>({true, true}));
}

} // namespace
} // namespace vtl::test
