// The end of a clip in the player, as its users meet it: VanteloViewer started on a video it cannot
// play keeps the video's message on the screen until the user presses Escape.
#include "JourneySupport.h"

#include <QFile>

namespace vtl::journey {
namespace {

const QString PlayerTitle = QStringLiteral("^VTL Viewer");
// White letters of a message over the black screen: a line of text has thousands.
constexpr int MessagePixels = 1000;
// Longer than the show of a lone clip lasts once its clip has failed (a second or two): a player that
// ends by itself does so well within it.
constexpr int ShowEndMs = 8000;

class ClipEndJourney : public JourneyTest
{};

// A clip whose picture is larger than the player shows (its header says 15360 x 8640) is refused with
// its message; the message stays after the clip's show is over, and Escape ends the player.
TEST_F(ClipEndJourney, ARefusedClipKeepsItsMessageUntilEscape)
{
    const QString made = Path(QStringLiteral("clip/usual.avi"));
    QString output;
    ASSERT_EQ(RunTool(QStringLiteral("ffmpeg"),
                      {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=green:s=320x240:r=25:d=2", "-c:v",
                       "mpeg4", made},
                      &output, 60000),
              0)
        << output.toStdString();
    QFile usual(made);
    ASSERT_TRUE(usual.open(QIODevice::ReadOnly));
    QByteArray clip = usual.readAll();
    // The stream's picture size in its format chunk (a bitmap header: size, width, height).
    const qsizetype strf = clip.indexOf("strf");
    ASSERT_GT(strf, 0);
    for (const auto &[at, value] : {std::pair<qsizetype, quint32>{strf + 12, 15360}, {strf + 16, 8640}})
        for (int i = 0; i < 4; ++i)
            clip[at + i] = char((value >> (8 * i)) & 0xFF);
    const QString huge = Path(QStringLiteral("clip/Huge.avi"));
    QFile out(huge);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(clip) == clip.size());
    out.close();

    TJourneyProcess &player = StartProgram(TJourneyProgram::VanteloViewer, {huge});
    ASSERT_TRUE(player.Started()) << ProgramOutputs();
    const QString window = WaitForWindow(PlayerTitle, 60000);
    ASSERT_FALSE(window.isEmpty()) << ProgramOutputs();
    const QRect screen(QPoint(0, 0), ScreenSize);
    const auto message = [&](const QImage &grab) { return CountColour(grab, screen, Qt::white, 30); };
    const QImage told = WaitForGrab([&](const QImage &grab) { return message(grab) > MessagePixels; }, 60000);
    ASSERT_FALSE(told.isNull()) << "no message came "
                                << KeepGrab(GrabScreen(), QStringLiteral("no-message")).toStdString()
                                << ProgramOutputs();
    KeepGrab(told, QStringLiteral("message"));

    EXPECT_FALSE(player.WaitForExit(ShowEndMs)) << "the player ended by itself" << ProgramOutputs();
    if (!player.Running())
        return;
    const QImage later = GrabScreen();
    KeepGrab(later, QStringLiteral("message-later"));
    EXPECT_GT(message(later), MessagePixels) << "the message did not stay";

    ASSERT_TRUE(Key(QStringLiteral("Escape"), window));
    EXPECT_TRUE(player.WaitForExit(30000))
        << "Escape did not end the player "
        << KeepGrab(GrabScreen(), QStringLiteral("after-escape")).toStdString();
}

} // namespace
} // namespace vtl::journey
