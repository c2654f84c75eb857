// The command line as the start-up reads it.
#include "editor/CommandLine.h"

#include <gtest/gtest.h>

namespace vtl::test {
namespace {

// Runs ParseCommandLine over a table of parameter lists and compares the fields of the returned
// TCommandLine with the expected ones. The same lists also go to IsSafeModeParams and
// IsAutoModeParams, so those two checks have to agree with the full parse. Positions count from 1,
// and a switch works only at its own place, which is why the table holds some switches at a right
// and at a wrong position. A second test covers a camera source embedded in parameter 1.
struct CommandLineCase
{
    const char *Name;
    QStringList Parameters;
    QString File;
    bool SafeMode;
    bool AutoMode;
    bool HasDelay;
    // Compared only when HasDelay is true; the 0 in the other rows is a filler, and what the
    // parser leaves there is not fixed.
    int Delay;
    bool TitlePageRefused;
    bool Debug;
};

TEST(CommandLineTest, ParametersGiveTheStartUpRequests)
{
    const QStringList none;
    // A delay of letters or of 0 falls back to 5 seconds, and 2147483647 is cut to 36000, ten
    // hours in seconds. A safe switch at 4 also leaves File empty, although parameter 1 names a
    // project.
    const CommandLineCase cases[] = {
        {"empty", none, "", false, false, false, 0, false, false},
        {"project", {"/p/s.vtl"}, "/p/s.vtl", false, false, false, 0, false, false},
        {"auto as 2", {"/p/s.vtl", "/AUTO"}, "/p/s.vtl", false, true, false, 0, false, false},
        {"auto any case", {"/p/s.vtl", "/auto"}, "/p/s.vtl", false, true, false, 0, false, false},
        {"auto as 3", {"/p/s.vtl", "x", "/AUTO"}, "/p/s.vtl", false, false, false, 0, false, false},
        {"delay as 3", {"/p/s.vtl", "x", "/DELAY:7"}, "/p/s.vtl", false, false, true, 7, false, false},
        {"delay any case", {"/p/s.vtl", "x", "/delay:9"}, "/p/s.vtl", false, false, true, 9, false, false},
        {"delay letters", {"/p/s.vtl", "x", "/DELAY:abc"}, "/p/s.vtl", false, false, true, 5, false, false},
        {"delay of 0", {"/p/s.vtl", "x", "/DELAY:0"}, "/p/s.vtl", false, false, true, 5, false, false},
        {"delay over ten hours",
         {"/p/s.vtl", "x", "/DELAY:2147483647"},
         "/p/s.vtl",
         false,
         false,
         true,
         36000,
         false,
         false},
        {"delay as 2", {"/p/s.vtl", "/DELAY:7"}, "/p/s.vtl", false, false, false, 0, false, false},
        {"delay, no file", {"/NOSPLASH", "x", "/DELAY:7"}, "", false, false, false, 0, false, false},
        {"safe as 4", {"/p/s.vtl", "a", "b", "/SAFE"}, "", true, false, false, 0, false, false},
        {"reset as 1", {"/RESET"}, "", true, false, false, 0, false, false},
        {"safe as 5", {"/p/s.vtl", "a", "b", "c", "/SAFE"}, "/p/s.vtl", false, false, false, 0, false, false},
        {"title page", {"/p/page.kvg"}, "", false, false, false, 0, true, false},
        {"title page caps", {"/p/PAGE.KVG"}, "", false, false, false, 0, true, false},
        {"nosplash", {"/NOSPLASH"}, "", false, false, false, 0, false, false},
        {"debug", {"/DEBUG"}, "", false, false, false, 0, false, true},
    };
    for (const CommandLineCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const TCommandLine cl = ParseCommandLine(c.Parameters);
        EXPECT_EQ(cl.File, c.File);
        EXPECT_EQ(cl.SafeMode, c.SafeMode);
        EXPECT_EQ(cl.AutoMode, c.AutoMode);
        EXPECT_EQ(cl.HasDelay, c.HasDelay);
        if (c.HasDelay) {
            EXPECT_EQ(cl.Delay, c.Delay);
        }
        EXPECT_EQ(cl.TitlePageRefused, c.TitlePageRefused);
        EXPECT_EQ(cl.Debug, c.Debug);
        EXPECT_EQ(IsSafeModeParams(c.Parameters), c.SafeMode);
        EXPECT_EQ(IsAutoModeParams(c.Parameters), c.AutoMode);
    }
}

TEST(CommandLineTest, CameraSourceInsideParameter1OpensNoFile)
{
    // The camera mark is found behind other text, here "x"; what follows "/cam:" is the source,
    // and the parameter is not taken for a project file as well.
    const TCommandLine cl = ParseCommandLine({QStringLiteral("x/cam:/media/card/DCIM")});
    EXPECT_TRUE(cl.HasCamera);
    EXPECT_EQ(cl.CameraSource, QStringLiteral("/media/card/DCIM"));
    EXPECT_TRUE(cl.File.isEmpty());
}

} // namespace
} // namespace vtl::test
