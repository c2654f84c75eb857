// The player on a clip whose file answers slowly or not at all (a slow or stalled mount, made here by a
// library preloaded into the player): the check of the clip's frames, which reads the file ahead of the
// player, keeps neither the window nor the process from ending, and a clip that cannot be read is told.
#include "JourneySupport.h"

#include <QDir>
#include <QFile>
#include <iostream>
#include <memory>

namespace vtl::journey {
namespace {

const QString PlayerTitle = QStringLiteral("^VTL Viewer");
// How long the process may take from Alt+F4 to its end: the window closes and nothing waits for the
// disk (a player that waited for the read in hand lived on for as long as the read, or for ever).
constexpr int CloseMs = CloseBoundMs;
// How long the player may hold on a clip whose reads never end before the user is told: the fifteen
// seconds it waits for the reader to move on, and room for a busy machine.
constexpr int TellMs = 45000;
// White pixels of text: the clip's name alone has hundreds.
constexpr int TextPixels = 100;

// How the clip's file answers.
struct TMount
{
    const char *Name;
    // How long each read takes; negative: it never ends.
    int ReadMs;
};

class ClipCheckJourney : public JourneyTest
{
protected:
    // A clip of seconds of moving pictures of size ("640x360") in H.264, made as name in the journey's
    // scratch folder.
    [[nodiscard]] QString MakeClip(const QString &name, const char *size, int seconds)
    {
        const QString clip = Path(QStringLiteral("mount/") + name);
        return MakeMovingClip(clip, size, seconds) ? clip : QString();
    }

    // The player started on clip with every read of the clip's file answering as mount says; it tells
    // when the first read starts to wait by making report.
    TJourneyProcess &StartBehindMount(const QString &clip, const TMount &mount, const QString &report)
    {
        // The window reads the clip's length itself before the player opens it (a wait of its own, not
        // the check's): the mount stalls for the readers behind the window.
        return StartProgramBehindMount(
            TJourneyProgram::VanteloViewer, {clip},
            {.File = clip, .ReadMs = mount.ReadMs, .Report = report, .WorkersOnly = true});
    }
};

class ClosingBehindMount : public ClipCheckJourney, public ::testing::WithParamInterface<TMount>
{};

// Alt+F4 while the player waits for the check, which sits in a read of the clip: the process is gone
// long before the read ends.
TEST_P(ClosingBehindMount, AltF4EndsThePlayerWhileTheCheckSitsInARead)
{
    const QString clip = MakeClip(QStringLiteral("Slow clip.mp4"), "640x360", 10);
    ASSERT_FALSE(clip.isEmpty());
    const QString report = Path(QStringLiteral("read-waits"));
    TJourneyProcess &player = StartBehindMount(clip, GetParam(), report);
    ASSERT_TRUE(player.Started()) << ProgramOutputs();
    const QString window = WaitForWindow(PlayerTitle, 60000);
    ASSERT_FALSE(window.isEmpty()) << player.Output().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(report); }, 30000))
        << "no read of the clip waited: " << player.Output().toStdString();
    KeepGrab(GrabScreen(), QStringLiteral("waiting-for-the-read"));

    const qint64 took = CloseWithAltF4(player, window, CloseMs);
    EXPECT_GE(took, 0) << "the player lived on for over " << CloseMs << " ms after Alt+F4 "
                       << KeepGrab(GrabScreen(), QStringLiteral("after-alt-f4")).toStdString();
    if (took >= 0) {
        EXPECT_EQ(player.ExitCode(), 0) << player.Output().toStdString();
    }
    std::cout << GetParam().Name << ": the player ended " << took << " ms after Alt+F4 (-1: not within "
              << CloseMs << " ms)" << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Mounts, ClosingBehindMount,
                         ::testing::Values(TMount{"EachReadTwoMinutes", SlowReadMs},
                                           TMount{"ReadsNeverEnd", -1}),
                         [](const ::testing::TestParamInfo<TMount> &info) {
                             return std::string(info.param.Name);
                         });

// Alt+F4 as soon as the player's window shows a clip, while the media backend of a new user (no list
// of its plugins cached yet) starts and the check reads the clip: the process is gone although the
// backend's start never ends (the window's thread had waited seconds for the backend to start).
TEST_F(ClipCheckJourney, AltF4EndsThePlayerWhileAClipOpens)
{
    const QString clip = MakeClip(QStringLiteral("Five seconds.mp4"), "1920x1080", 5);
    ASSERT_FALSE(clip.isEmpty());
    TJourneyProcess &player =
        StartProgram(TJourneyProgram::VanteloViewer, {clip}, HeldMediaBackendEnvironment());
    ASSERT_TRUE(player.Started()) << ProgramOutputs();
    const QString window = WaitForWindow(PlayerTitle, 60000);
    ASSERT_FALSE(window.isEmpty()) << ProgramOutputs();
    const qint64 took = CloseWithAltF4(player, window, CloseMs);
    EXPECT_GE(took, 0) << "the player lived on for over " << CloseMs << " ms after Alt+F4";
    std::cout << "the player ended " << took << " ms after Alt+F4 (-1: not within " << CloseMs << " ms)"
              << std::endl;
}

// A clip whose reads never end (a mount that stopped answering): the player is not held for ever, the
// user is told over the screen that the clip cannot be read, and the player still ends at Alt+F4.
TEST_F(ClipCheckJourney, AClipThatCannotBeReadIsToldNotWaitedFor)
{
    const QString clip = MakeClip(QStringLiteral("Slow clip.mp4"), "640x360", 10);
    ASSERT_FALSE(clip.isEmpty());
    const QString report = Path(QStringLiteral("read-waits"));
    TJourneyProcess &player = StartBehindMount(clip, TMount{"ReadsNeverEnd", -1}, report);
    ASSERT_TRUE(player.Started()) << ProgramOutputs();
    const QString window = WaitForWindow(PlayerTitle, 60000);
    ASSERT_FALSE(window.isEmpty()) << player.Output().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(report); }, 30000))
        << "no read of the clip waited: " << player.Output().toStdString();
    const QRect screen(QPoint(0, 0), ScreenSize);
    const QImage holding = WaitForStillScreen(screen, 500, 20000);
    ASSERT_FALSE(holding.isNull());
    KeepGrab(holding, QStringLiteral("holding"));
    // While it holds, the clip's name stands alone; the text that tells the user is some lines of it.
    const int named = CountColour(holding, screen, Qt::white, 60);
    ASSERT_GT(named, TextPixels) << "the clip's name does not show while the player holds";
    const QImage told = WaitForGrab(
        [&](const QImage &grab) { return CountColour(grab, screen, Qt::white, 60) > 3 * named; }, TellMs);
    ASSERT_FALSE(told.isNull()) << "nothing was told within " << TellMs << " ms: "
                                << KeepGrab(GrabScreen(), QStringLiteral("not-told")).toStdString();
    KeepGrab(told, QStringLiteral("told"));

    EXPECT_GE(CloseWithAltF4(player, window, CloseMs), 0)
        << "the player lived on for over " << CloseMs << " ms after Alt+F4 (the read still waits)";
}

} // namespace
} // namespace vtl::journey
