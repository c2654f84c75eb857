// The playback panel opening long clips on the offscreen screen: three-minute clips of 1080p and 4K in
// H.264 (whose frames' sizes their headers tell) and VP9 (whose frames are decoded to know them), made
// once and kept. Reports for each clip the time from PlayFile to its first picture in the panel, the
// longest the window's event loop waited meanwhile and in the first seconds of playing (the goal: the
// first picture within about a second, no wait over 100 ms), and how long reading the whole clip through
// takes (what the window waited before the first picture when the clip was checked up front).
//
// The first line is a clip of small pictures that starts the media backend, which the first clip of a
// process waits for. Then comes the time from closing a player's window to the end of its process while
// the 1080p VP9 clip is still being checked (the goal: under a second): the player is this program run
// again with "--close-child", whose window closes as a user's Alt+F4 closes it. The last line is the peak
// memory while a 4096x2160 4:4:4 clip plays for 25 s (the goal: under 800 MB).
//
// Usage: ClipOpenBench [seconds played after the first picture]   (default 3)
#include "output/widgets/MMDisplay2.h"
#include "platform/MclFileInfo.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace vtl;

namespace {

constexpr int SegmentSeconds = 10;
constexpr int Segments = 18; // three minutes

struct TClip
{
    const char *Name;
    const char *Size;
    QStringList Codec;
};

bool Run(const QStringList &arguments)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral("ffmpeg"), arguments);
    if (!tool.waitForFinished(-1) || tool.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", tool.readAll().constData());
        return false;
    }
    return true;
}

// The clip of ten seconds of moving pictures joined to three minutes, made when it is not there yet.
QString MakeClip(const QDir &folder, const TClip &clip)
{
    const QString file = folder.filePath(QString::fromLatin1(clip.Name) + QStringLiteral(".mp4"));
    if (QFile::exists(file))
        return file;
    const QString segment = folder.filePath(QStringLiteral("segment.mp4"));
    QStringList make{"-v",
                     "error",
                     "-y",
                     "-f",
                     "lavfi",
                     "-i",
                     QStringLiteral("testsrc2=s=%1:r=25").arg(QString::fromLatin1(clip.Size)),
                     "-t",
                     QString::number(SegmentSeconds)};
    make << clip.Codec << segment;
    if (!Run(make))
        return {};
    const QString list = folder.filePath(QStringLiteral("list.txt"));
    QFile parts(list);
    if (!parts.open(QIODevice::WriteOnly))
        return {};
    for (int i = 0; i < Segments; ++i)
        parts.write("file 'segment.mp4'\n");
    parts.close();
    const QString joined = file + QStringLiteral(".part.mp4");
    if (!Run({"-v", "error", "-y", "-f", "concat", "-safe", "0", "-i", list, "-c", "copy", joined}))
        return {};
    QFile::remove(segment);
    QFile::remove(list);
    return QFile::rename(joined, file) ? file : QString();
}

// The longest wait of the event loop while it runs: a timer that should fire every 5 ms.
class TStallWatch
{
public:
    TStallWatch()
    {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            const qint64 now = FClock.elapsed();
            FLongest = std::max(FLongest, now - FLast);
            FLast = now;
        });
    }
    void Start()
    {
        FClock.start();
        FLast = 0;
        FLongest = 0;
        FTimer.start();
    }
    [[nodiscard]] qint64 Longest() const { return FLongest; }

private:
    QTimer FTimer;
    QElapsedTimer FClock;
    qint64 FLast = 0;
    qint64 FLongest = 0;
};

void RunUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

void Measure(const TClip &clip, const QString &file, int playSeconds)
{
    TMMDisplay2 panel;
    panel.resize(960, 540);
    panel.SetShrinkToFit(true);
    panel.show();
    QString error;
    panel.OnLoadError = [&](const QString &text) { error = text; };
    TStallWatch stalls;
    stalls.Start();
    QElapsedTimer clock;
    clock.start();
    panel.PlayFile(file);
    const qint64 returned = clock.elapsed();
    RunUntil([&] { return !error.isEmpty() || (panel.Device() && !panel.Device()->CurrentFrame().isNull()); },
             60000);
    const qint64 firstPicture = clock.elapsed();
    const qint64 openStall = stalls.Longest();
    if (!error.isEmpty()) {
        std::printf("%-10s failed: %s\n", clip.Name, qPrintable(error));
        return;
    }
    stalls.Start();
    RunUntil([] { return false; }, playSeconds * 1000);
    const qint64 playStall = stalls.Longest();
    panel.Close();

    QElapsedTimer whole;
    whole.start();
    // The other bound: its verdict is not known from the panel's check, and reading is the same.
    (void)MclVideoSizeRefusal(file, TMclPictureBound::Decoded);
    const qint64 wholeRead = whole.elapsed();
    std::printf("%-10s PlayFile returned after %4lld ms, first picture after %5lld ms, longest wait of "
                "the window %4lld ms while opening and %4lld ms while playing; whole read %6lld ms\n",
                clip.Name, static_cast<long long>(returned), static_cast<long long>(firstPicture),
                static_cast<long long>(openStall), static_cast<long long>(playStall),
                static_cast<long long>(wholeRead));
    std::fflush(stdout);
}

// The player's side of the close: the panel as a window of its own plays the clip and says "checking"
// once PlayFile returned; any line on its standard input closes the window, which ends the program.
int RunClosingChild(const QString &file)
{
    TMMDisplay2 panel;
    panel.resize(960, 540);
    panel.show();
    panel.PlayFile(file);
    std::printf("checking\n");
    std::fflush(stdout);
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &panel, [&] {
        input.setEnabled(false);
        panel.close();
    });
    return QApplication::exec();
}

// Milliseconds from the close of the child's window to the end of its process; -1 when it failed.
qint64 MeasureClose(const QString &file)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--close-child"), file});
    if (!child.waitForStarted(30000))
        return -1;
    while (!child.canReadLine())
        if (!child.waitForReadyRead(60000))
            return -1;
    QElapsedTimer clock;
    clock.start();
    child.write("close\n");
    if (!child.waitForFinished(120000))
        return -1;
    return clock.elapsed();
}

// The process's peak memory (VmHWM) in MB; resets the peak when asked.
long PeakMemoryMb(bool reset)
{
    if (reset) {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5"); // the peak starts again from what the process holds now
    }
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
    return -1;
}

// A 4096x2160 4:4:4 clip (as ffmpeg encodes an RGB source by default) played for 25 s: the peak memory.
void MeasureFullSize444(const QDir &folder)
{
    constexpr int PlaySeconds = 25;
    constexpr long GoalMb = 800;
    const QString file = folder.filePath(QStringLiteral("h264-4k-444.mp4"));
    if (!QFile::exists(file) &&
        !Run({"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=4096x2160:rate=25", "-t", "30",
              "-pix_fmt", "yuv444p", "-c:v", "libx264", "-preset", "ultrafast", file}))
        return;
    const long before = PeakMemoryMb(true);
    {
        TMMDisplay2 panel;
        panel.resize(960, 540);
        panel.SetShrinkToFit(true);
        panel.show();
        panel.PlayFile(file);
        RunUntil([] { return false; }, PlaySeconds * 1000);
        panel.Close();
    }
    std::printf("h264-4k-444 peak memory %5ld MB while playing %d s (%ld MB before; goal under %ld MB)\n",
                PeakMemoryMb(false), PlaySeconds, before, GoalMb);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "--close-child")
        return RunClosingChild(QString::fromLocal8Bit(argv[2]));
    const int playSeconds = argc > 1 ? std::max(std::atoi(argv[1]), 0) : 3;
    const QDir folder(QDir::temp().filePath(QStringLiteral("vtl-clip-open-bench")));
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;
    const QStringList h264{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
    const QStringList vp9{"-c:v",          "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8",
                          "-b:v",          "2M",         "-row-mt",   "1",        "-threads",  "4",
                          "-tile-columns", "2"};
    // The media backend starts with the first clip a process plays (once, whatever the clip): a clip of
    // small pictures first, reported on its own.
    const TClip warmUp{"warm-up", "320x240", h264};
    const QString first = MakeClip(folder, warmUp);
    if (first.isEmpty())
        return 1;
    Measure(warmUp, first, 0);
    const TClip clips[] = {
        {"h264-1080p", "1920x1080", h264},
        {"h264-4k", "3840x2160", h264},
        {"vp9-1080p", "1920x1080", vp9},
        {"vp9-4k", "3840x2160", vp9},
    };
    for (const TClip &clip : clips) {
        const QString file = MakeClip(folder, clip);
        if (file.isEmpty())
            return 1;
        Measure(clip, file, playSeconds);
    }
    const QString checked = MakeClip(folder, clips[2]);
    const qint64 close = MeasureClose(checked);
    if (close < 0) {
        std::printf("closing the player while %s is checked failed\n", clips[2].Name);
        std::fflush(stdout);
        return 1;
    }
    std::printf("%-10s window closed (as by Alt+F4) to the end of the player's process while the clip is "
                "checked: %5lld ms (goal: under 1000 ms)\n",
                clips[2].Name, static_cast<long long>(close));
    std::fflush(stdout);
    MeasureFullSize444(folder);
    return 0;
}
