// The command line as the start-up reads it.
#include "editor/aCommandLine.h"

#include <gtest/gtest.h>

namespace vtl::test {
namespace {

struct CommandLineCase
{
    const char *Name;
    QStringList Parameters;
    QString File;
    bool SafeMode;
    bool AutoMode;
    bool HasDelay;
    int Delay;
    bool TitlePageRefused;
    bool Debug;
};

TEST(CommandLineTest, ParametersGiveTheStartUpRequests)
{
    const QStringList none;
    const CommandLineCase cases[] = {
        {"empty", none, "", false, false, false, 0, false, false},
        {"project", {"/p/show.vtl"}, "/p/show.vtl", false, false, false, 0, false, false},
        {"auto as parameter 2", {"/p/show.vtl", "/AUTO"}, "/p/show.vtl", false, true, false, 0, false, false},
        {"auto in any case", {"/p/show.vtl", "/auto"}, "/p/show.vtl", false, true, false, 0, false, false},
        {"auto as parameter 3 is no auto",
         {"/p/show.vtl", "x", "/AUTO"},
         "/p/show.vtl",
         false,
         false,
         false,
         0,
         false,
         false},
        {"delay in parameter 3",
         {"/p/show.vtl", "x", "/DELAY:7"},
         "/p/show.vtl",
         false,
         false,
         true,
         7,
         false,
         false},
        {"delay in any case",
         {"/p/show.vtl", "x", "/delay:9"},
         "/p/show.vtl",
         false,
         false,
         true,
         9,
         false,
         false},
        {"delay not a number",
         {"/p/show.vtl", "x", "/DELAY:abc"},
         "/p/show.vtl",
         false,
         false,
         true,
         5,
         false,
         false},
        {"delay of 0", {"/p/show.vtl", "x", "/DELAY:0"}, "/p/show.vtl", false, false, true, 5, false, false},
        {"delay in parameter 2 is ignored",
         {"/p/show.vtl", "/DELAY:7"},
         "/p/show.vtl",
         false,
         false,
         false,
         0,
         false,
         false},
        {"delay without a file", {"/NOSPLASH", "x", "/DELAY:7"}, "", false, false, false, 0, false, false},
        {"safe as parameter 4", {"/p/show.vtl", "a", "b", "/SAFE"}, "", true, false, false, 0, false, false},
        {"reset as parameter 1", {"/RESET"}, "", true, false, false, 0, false, false},
        {"safe as parameter 5 is no safe mode",
         {"/p/show.vtl", "a", "b", "c", "/SAFE"},
         "/p/show.vtl",
         false,
         false,
         false,
         0,
         false,
         false},
        {"title page refused", {"/p/page.kvg"}, "", false, false, false, 0, true, false},
        {"title page in capitals refused", {"/p/PAGE.KVG"}, "", false, false, false, 0, true, false},
        {"nosplash is no file", {"/NOSPLASH"}, "", false, false, false, 0, false, false},
        {"debug is no file", {"/DEBUG"}, "", false, false, false, 0, false, true},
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
    const TCommandLine cl = ParseCommandLine({QStringLiteral("x/cam:/media/card/DCIM")});
    EXPECT_TRUE(cl.HasCamera);
    EXPECT_EQ(cl.CameraSource, QStringLiteral("/media/card/DCIM"));
    EXPECT_TRUE(cl.File.isEmpty());
}

} // namespace
} // namespace vtl::test
