/*
 * Checks how ParseViewerCommandLine turns the arguments, the screen saver name and the window
 * variable into one TViewerStart. The large table compares mode, parent window, root flag, video
 * placement and files for each row, so a switch that leaks into the files fails as well. The
 * smaller tests cover rules that depend on the position of an argument: the debug switch, a title
 * page and the delay.
 */
#include "viewer/ViewerStart.h"

#include <gtest/gtest.h>

namespace vtl {
namespace {

// One command line with the start it must give. The expected fields are filled by position, so a
// new field or a changed order affects each row of the table.
struct TSwitchCase
{
    const char *Name;
    QStringList Arguments;
    // True when the program runs under its screen saver name, which makes a bare "s" a switch and
    // turns an empty command line into Configure.
    bool SaverName;
    // The value of XSCREENSAVER_WINDOW; a window given with -window-id goes before it.
    QString XWindow;
    TScreenSaverMode Mode;
    // 0 when no window is given or its text is no number.
    std::uint64_t Parent;
    bool Root;
    TVideoPlacement Placement;
    QStringList Files;
};

TEST(ViewerCommandLineTest, SwitchTable)
{
    using M = TScreenSaverMode;
    using P = TVideoPlacement;
    // Window numbers may be decimal or hexadecimal, after a colon or as the next argument: 4660
    // and 0x1234 are the same number. The argument after such a switch is used up even when it
    // cannot be read, so "abc" after "/p" does not become a file. An unknown letter under the
    // saver name, as in "/x 10", falls back to Configure but still takes the number. The rows with
    // "/tmp" need that folder to exist.
    const TSwitchCase cases[] = {
        {"nothing", {}, false, {}, M::Player, 0, false, P::FullScreen, {}},
        {"saver name alone configures", {}, true, {}, M::Configure, 0, false, P::FullScreen, {}},
        {"/s", {"/s"}, false, {}, M::Show, 0, false, P::FullScreen, {}},
        {"-s", {"-S"}, false, {}, M::Show, 0, false, P::FullScreen, {}},
        {"bare s with saver name", {"s"}, true, {}, M::Show, 0, false, P::FullScreen, {}},
        {"bare s is a file for the player", {"s"}, false, {}, M::Player, 0, false, P::FullScreen, {"s"}},
        {"/c", {"/c"}, false, {}, M::Configure, 0, false, P::FullScreen, {}},
        {"/p:4660", {"/p:4660"}, false, {}, M::Preview, 4660, false, P::FullScreen, {}},
        {"/p 4660", {"/p", "4660"}, false, {}, M::Preview, 4660, false, P::FullScreen, {}},
        {"/l 0x1234", {"/l", "0x1234"}, false, {}, M::Preview, 0x1234, false, P::FullScreen, {}},
        {"/a", {"/a"}, false, {}, M::ChangePassword, 0, false, P::FullScreen, {}},
        {"/x 10 with saver name", {"/x", "10"}, true, {}, M::Configure, 10, false, P::FullScreen, {}},
        {"slash alone", {"/"}, true, {}, M::Configure, 0, false, P::FullScreen, {}},
        {"-window-id hex",
         {"-window-id", "0x2a00007"},
         false,
         {},
         M::Show,
         0x2a00007,
         false,
         P::FullScreen,
         {}},
        {"-window-id decimal", {"-window-id", "77"}, false, {}, M::Show, 77, false, P::FullScreen, {}},
        {"-root", {"-root"}, false, {}, M::Show, 0, true, P::FullScreen, {}},
        {"XSCREENSAVER_WINDOW", {"-root"}, false, "0x400001", M::Show, 0x400001, true, P::FullScreen, {}},
        {"-window-id beats the variable",
         {"-window-id", "5"},
         false,
         "9",
         M::Show,
         5,
         false,
         P::FullScreen,
         {}},
        {"/NORMAL", {"/NORMAL", "a.vtl"}, false, {}, M::Player, 0, false, P::Normal, {"a.vtl"}},
        {"/FULLSCREEN wins", {"/FULLSCREEN", "/normal"}, false, {}, M::Player, 0, false, P::FullScreen, {}},
        {"/AUTO ignored", {"show.vtl", "/AUTO"}, false, {}, M::Player, 0, false, P::FullScreen, {"show.vtl"}},
        {"absolute path",
         {"/home/u/My Show.vantelo"},
         false,
         {},
         M::Player,
         0,
         false,
         P::FullScreen,
         {"/home/u/My Show.vantelo"}},
        {"not a number", {"/p", "abc"}, false, {}, M::Preview, 0, false, P::FullScreen, {}},
        // A folder at the top of the tree is played; a word that names nothing there is a switch, and
        // the switches stay switches whatever exists.
        {"top folder", {"/tmp"}, false, {}, M::Player, 0, false, P::FullScreen, {"/tmp"}},
        {"top folder then switch", {"/tmp", "/NORMAL"}, false, {}, M::Player, 0, false, P::Normal, {"/tmp"}},
        {"unknown switch", {"/NOSPLASH", "/nosuchword"}, false, {}, M::Player, 0, false, P::FullScreen, {}},
    };
    for (const TSwitchCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const TViewerStart start = ParseViewerCommandLine(c.Arguments, c.SaverName, c.XWindow);
        EXPECT_EQ(start.Mode, c.Mode);
        EXPECT_EQ(start.ParentWindow, c.Parent);
        EXPECT_EQ(start.Root, c.Root);
        EXPECT_EQ(start.VideoPlacement, c.Placement);
        EXPECT_EQ(start.Files, c.Files);
    }
}

TEST(ViewerCommandLineTest, ScreenSaverNameAnyCase)
{
    // The ending ".scr" decides in any case, with or without a folder in front.
    EXPECT_TRUE(IsScreenSaverName(QStringLiteral("/opt/VanteloViewer.SCR")));
    EXPECT_TRUE(IsScreenSaverName(QStringLiteral("viewer.scr")));
    EXPECT_FALSE(IsScreenSaverName(QStringLiteral("/usr/bin/VanteloViewer")));
}

TEST(ViewerCommandLineTest, DebugFirstArgument)
{
    // The debug switch counts as the first argument only; behind a file it has no effect.
    EXPECT_TRUE(ParseViewerCommandLine({QStringLiteral("/DEBUG"), QStringLiteral("a.vtl")}, false).Debug);
    EXPECT_FALSE(ParseViewerCommandLine({QStringLiteral("a.vtl"), QStringLiteral("/DEBUG")}, false).Debug);
}

// A title page as the first argument is told and ignored; "/DELAY:" counts as the third argument after a
// file, a value that is no number above 0 giving 5 seconds.
TEST(ViewerCommandLineTest, TitlePageAndDelayArguments)
{
    // The upper-case ending shows that the type is matched in any case. The same kind of file in
    // second place, checked below, does not raise the flag.
    const TViewerStart page = ParseViewerCommandLine({QStringLiteral("Title.KVG")}, false);
    EXPECT_TRUE(page.TitlePageRefused);
    EXPECT_TRUE(page.Files.isEmpty());
    EXPECT_FALSE(
        ParseViewerCommandLine({QStringLiteral("a.vtl"), QStringLiteral("b.kvg")}, false).TitlePageRefused);
    const struct
    {
        QStringList Arguments;
        // In seconds; 0 means that no delay was taken from the arguments.
        int Delay;
    } cases[] = {
        {{QStringLiteral("a.vtl"), QStringLiteral("/AUTO"), QStringLiteral("/DELAY:7")}, 7},
        {{QStringLiteral("a.vtl"), QStringLiteral("/AUTO"), QStringLiteral("/delay:0")}, 5},
        {{QStringLiteral("a.vtl"), QStringLiteral("/AUTO"), QStringLiteral("/DELAY:x")}, 5},
        {{QStringLiteral("a.vtl"), QStringLiteral("/DELAY:7")}, 0},
        {{QStringLiteral("/AUTO"), QStringLiteral("/AUTO"), QStringLiteral("/DELAY:7")}, 0},
    };
    // The last two rows each break one condition: in the first "/DELAY:7" is the second argument,
    // in the other it is the third but no file comes first. Both leave the delay at 0, unlike an
    // unusable value in the right place, which gives 5.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Arguments.join(u' ').toStdString());
        const TViewerStart start = ParseViewerCommandLine(c.Arguments, false);
        EXPECT_EQ(start.Delay, c.Delay);
        // Just the leading .vtl counts as a file, so a "/DELAY:" that is not applied must not turn
        // up in the list either.
        EXPECT_EQ(start.Files.size(), c.Arguments.first().endsWith(QStringLiteral(".vtl")) ? 1 : 0);
    }
}

} // namespace
} // namespace vtl
