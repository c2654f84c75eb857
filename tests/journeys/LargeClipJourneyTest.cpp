// The player on the largest clips it accepts (4096x2160), as users play them: VanteloViewer started on
// the clip, watched through screen grabs and its process's memory, ended with Escape.
#include "JourneySupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <iostream>
#include <vector>

namespace vtl::journey {
namespace {

const QString PlayerTitle = QStringLiteral("^VTL Viewer");

// A 4096x2160 picture on the 1600x1000 screen: 1600x844, centred from the top at 78.
constexpr int ClipWidth = 4096;
constexpr int ClipHeight = 2160;
constexpr double ShownScale = 1600.0 / ClipWidth;
constexpr int ShownTop = 78;

// A clip's area on the screen.
QRect OnScreen(const QRect &inClip)
{
    return QRect(int(inClip.x() * ShownScale), ShownTop + int(inClip.y() * ShownScale),
                 int(inClip.width() * ShownScale), int(inClip.height() * ShownScale));
}

// The colour each second of the counting clip shows in its middle: the count a user reads off it.
const std::vector<QColor> SecondColours = {QColor(255, 0, 0),    QColor(0, 255, 0),   QColor(0, 0, 255),
                                           QColor(255, 255, 0),  QColor(255, 0, 255), QColor(0, 255, 255),
                                           QColor(255, 160, 0),  QColor(128, 0, 128), QColor(255, 255, 255),
                                           QColor(128, 128, 128)};
// Where the count's colour stands in the clip, and the part of it read on the screen (clear of its edges).
const QRect CountBox(1548, 780, 1000, 600);
const QRect CountArea = OnScreen(CountBox).adjusted(30, 30, -30, -30);

// Memory figures of a process from /proc, in MB; 0 when it is gone.
qint64 ProcessMemoryMb(qint64 pid, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() / 1024;
    return 0;
}

class LargeClipJourney : public JourneyTest
{
protected:
    // Makes a 4096x2160 H.264 clip of the lavfi source; whether it was made.
    bool MakeClip(const QString &file, const QString &source, int seconds, const QString &pixelFormat)
    {
        QString made;
        const int rc = RunTool(QStringLiteral("ffmpeg"),
                               {"-v", "error", "-y", "-f", "lavfi", "-i", source, "-t",
                                QString::number(seconds), "-pix_fmt", pixelFormat, "-c:v", "libx264",
                                "-preset", "ultrafast", "-threads", "2", file},
                               &made, 150000);
        EXPECT_EQ(rc, 0) << made.toStdString();
        return rc == 0;
    }

    // The player on a clip. Freed memory is handed back at once (the sanitiser's quarantine would
    // otherwise hold 256 MB of it), so that the process's peak is what the player keeps.
    TJourneyProcess &StartPlayer(const QString &clip)
    {
        return StartTool(QStringLiteral("env"),
                         {QStringLiteral("ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=4"),
                          JourneyProgramPath(TJourneyProgram::VanteloViewer), clip});
    }

    // Other programs busy on every core for the rest of the journey.
    void LoadEveryCore()
    {
        const int count = std::max(QThread::idealThreadCount(), 1);
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(StartTool(QStringLiteral("timeout"), {"170", "sha1sum", "/dev/zero"}).Started());
    }
};

// A 4096x2160 4:4:4 clip played for 25 seconds keeps the player's memory bounded (it grew past 1.5 GB),
// its pictures keep coming, and Escape ends the player at once.
TEST_F(LargeClipJourney, A444ClipPlaysInBoundedMemoryAndEscapeEndsThePlayer)
{
    const QString clip = Path(QStringLiteral("clip/Full size.mp4"));
    ASSERT_TRUE(
        MakeClip(clip, QStringLiteral("testsrc=size=4096x2160:rate=25"), 30, QStringLiteral("yuv444p")));

    TJourneyProcess &player = StartPlayer(clip);
    ASSERT_TRUE(player.Started()) << ProgramOutputs();
    const QString window = WaitForWindow(PlayerTitle, 60000);
    ASSERT_FALSE(window.isEmpty()) << ProgramOutputs();

    // The moving test pattern: pictures keep coming while it plays.
    constexpr int PlayMs = 25000;
    const QRect picture = OnScreen(QRect(0, 0, ClipWidth, ClipHeight));
    QElapsedTimer playing;
    playing.start();
    QImage last = GrabScreen();
    int changes = 0;
    qint64 peakMb = 0;
    // On a machine busy beyond the journey's own load the pictures come slower: the watch goes on, up to
    // twice as long, until five new ones were seen.
    while ((playing.elapsed() < PlayMs || (changes < 5 && playing.elapsed() < 2 * PlayMs)) &&
           player.Running()) {
        peakMb = std::max(peakMb, ProcessMemoryMb(player.Pid(), "VmHWM"));
        const QImage now = GrabScreen();
        if (!now.isNull() && !last.isNull() && ChangedShare(last, now, picture) > 0.01) {
            ++changes;
            last = now;
        }
        QThread::msleep(250);
    }
    ASSERT_TRUE(player.Running()) << "the player ended while the clip played: " << ProgramOutputs();
    peakMb = std::max(peakMb, ProcessMemoryMb(player.Pid(), "VmHWM"));
    KeepGrab(last, QStringLiteral("playing"));
    std::cout << "peak memory " << peakMb << " MB, " << changes << " new pictures seen in "
              << playing.elapsed() / 1000 << " s" << std::endl;
    constexpr qint64 BoundMb = 800;
    EXPECT_LT(peakMb, BoundMb) << "the player's memory peaked at " << peakMb << " MB";
    EXPECT_GE(changes, 5) << "the pictures stood still";

    ASSERT_TRUE(Key(QStringLiteral("Escape"), window));
    QElapsedTimer asked;
    asked.start();
    // Tearing the clip down took 5 s on a busy machine, and longer on a busier one; ending takes a
    // fraction of that. The bound has room for a machine busy beyond the journey's own load.
    constexpr int EndMs = 8000;
    const bool ended = player.WaitForExit(EndMs);
    const qint64 took = asked.elapsed();
    EXPECT_TRUE(ended) << "the player did not end within " << EndMs << " ms of Escape";
    if (!ended) {
        EXPECT_TRUE(player.WaitForExit(60000)) << "the player did not end at all";
    }
    std::cout << "the player ended " << took << " ms after Escape" << std::endl;
}

// A 4096x2160 4:2:0 clip that shows its count as a colour a second, played while other programs keep
// every core busy: every second of the count shows (a busy machine held the first picture for seconds
// and then jumped ahead, or never moved on, its clip failed when the window was late with a picture).
TEST_F(LargeClipJourney, A4KClipOnABusyMachineShowsEverySecond)
{
    // The moving pattern drawn small and enlarged: drawn at full size it took the journey a minute to
    // make on a busy machine.
    QString source =
        QStringLiteral("testsrc=size=1024x540:rate=30,format=yuv420p,scale=4096:2160:flags=neighbor");
    for (int second = 0; second < int(SecondColours.size()); ++second)
        source +=
            QStringLiteral(",drawbox=x=%1:y=%2:w=%3:h=%4:color=0x%5:t=fill:enable='between(t,%6,%6+0.999)'")
                .arg(CountBox.x())
                .arg(CountBox.y())
                .arg(CountBox.width())
                .arg(CountBox.height())
                .arg(SecondColours[second].name().mid(1))
                .arg(second);
    const QString clip = Path(QStringLiteral("clip/Counting.mp4"));
    ASSERT_TRUE(MakeClip(clip, source, int(SecondColours.size()), QStringLiteral("yuv420p")));

    LoadEveryCore();
    TJourneyProcess &player = StartPlayer(clip);
    ASSERT_TRUE(player.Started()) << ProgramOutputs();
    const QString window = WaitForWindow(PlayerTitle, 90000);
    ASSERT_FALSE(window.isEmpty()) << ProgramOutputs();

    std::vector<bool> seen(SecondColours.size(), false);
    QString lastLook;
    const auto allSeen = [&] {
        return std::all_of(seen.begin(), seen.end(), [](bool shown) { return shown; });
    };
    // Until the clip ended and the player with it (or every second showed), however slow the machine.
    const bool watched = WaitUntil(
        [&] {
            const QImage grab = GrabScreen();
            const QColor shown = MeanColour(grab, CountArea);
            for (std::size_t second = 0; second < SecondColours.size(); ++second)
                if (NearColour(shown.rgb(), SecondColours[second], 40) && !seen[second]) {
                    seen[second] = true;
                    std::cout << "second " << second << " shown at " << Elapsed() << " s" << std::endl;
                    KeepNewLook(grab, QStringLiteral("second-%1").arg(second), lastLook);
                }
            return allSeen() || !player.Running();
        },
        150000, 40);
    EXPECT_TRUE(watched) << "the clip played on for minutes";
    QStringList missed;
    for (std::size_t second = 0; second < seen.size(); ++second)
        if (!seen[second])
            missed << QString::number(second);
    EXPECT_TRUE(missed.isEmpty()) << "seconds never shown: "
                                  << missed.join(QStringLiteral(", ")).toStdString() << "; "
                                  << ProgramOutputs();
}

} // namespace
} // namespace vtl::journey
