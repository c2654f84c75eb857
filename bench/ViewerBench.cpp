// The player on the offscreen screen at 1920 x 1080: a project of 500 frames of 12-megapixel photos
// (ten generated photos, made once and kept, each frame a link to one of them) with 1 s cross fades and pan
// and zoom. Reports the time from the start of the window to the first frame drawn on screen, then plays on
// for the given seconds and reports frames per second while transitions and motion run, and the worst
// interval between two frames (the goal: no gap over two frame intervals of 40 ms).
//
// Usage: ViewerBench [seconds]   (default 15)
// VTL_BENCH_MARKS=1 writes the monotonic clock time of every frame shown to stderr, to line the frames
// up with a profile taken with `perf record -k CLOCK_MONOTONIC`.
#include "editor/MainSession.h"
#include "editor/widgets/MainWindow.h"
#include "model/ProjectTypes.h"
#include "model/VanteloIO.h"
#include "platform/FrameMemory.h"
#include "platform/IniFiles.h"
#include "render/TransitionEffects.h"
#include "render/widgets/ImageView.h"
#include "viewer/widgets/ViewerWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

using namespace vtl;

namespace {

constexpr int PhotoW = 4000;
constexpr int PhotoH = 3000;
constexpr int Photos = 10;
constexpr int Frames = 500;

QImage MakePhoto(int index)
{
    QImage image(PhotoW, PhotoH, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, PhotoW, PhotoH);
    sky.setColorAt(0, QColor::fromHsv((index * 37) % 360, 120, 230));
    sky.setColorAt(1, QColor::fromHsv((index * 37 + 150) % 360, 200, 90));
    p.fillRect(image.rect(), sky);
    for (int i = 0; i < 30; ++i) {
        p.setBrush(QColor::fromHsv((i * 29 + index * 11) % 360, 220, 250));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint((i * 7919 + index * 104729) % PhotoW, (i * 6037 + index * 7) % PhotoH), 200,
                      150);
    }
    p.end();
    std::uint32_t seed = 2166136261u + std::uint32_t(index);
    for (int y = 0; y < PhotoH; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < PhotoW; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int n = int(seed >> 28) - 8;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                           std::clamp(qBlue(c) + n, 0, 255));
        }
    }
    return image;
}

QString WriteProject(const QString &folder)
{
    QStringList photos;
    for (int i = 0; i < Photos; ++i) {
        const QString file = QDir(folder).filePath(QStringLiteral("photo%1.jpg").arg(i));
        if (!QFile::exists(file))
            MakePhoto(i).save(file, "JPG", 90);
        photos << file;
    }
    TVtlProjectContents contents;
    TVtlFrameRecords records;
    for (int n = 0; n < Frames; ++n) {
        const QString link =
            QDir(folder).filePath(QStringLiteral("frame%1.jpg").arg(n, 3, 10, QLatin1Char('0')));
        QFile::link(photos.at(n % Photos), link);
        contents.Frames << link;
        records.AddFileRecord(link, MakeFileRecord(link, QString(), 3, MakeFrameMotionEffect(3, {}, {}, 0),
                                                   MakeFrameTransition(0, 1, false), {}, {}));
    }
    TVtlProject &project = contents.Project;
    SetDefaultProjectSettings(project);
    project.Title = QStringLiteral("Bench");
    project.DefaultDelay = 3;
    project.TransitionDuration = 1;
    project.FadeInOutDuration = 1;
    project.Background = MakeBackground(0, 0, QString());
    const QString file = QDir(folder).filePath(QStringLiteral("Bench.vtl"));
    SaveVtlProjectFile(file, contents, records, nullptr);
    TMemIniFile ini(file);
    ini.WriteString(QStringLiteral("Viewer"), QStringLiteral("SlideshowManualAdvanced"),
                    QStringLiteral("False"));
    ini.WriteString(QStringLiteral("Viewer"), QStringLiteral("SlideshowLooping"), QStringLiteral("2"));
    ini.UpdateFile();
    return file;
}

class TQuietDialogs : public TMainSessionDialogsHost
{};

} // namespace

int main(int argc, char **argv)
{
    // As the programs do.
    KeepFrameMemoryInProcess();
    // An offscreen screen of 1920 x 1080, so that the full-screen show has that size.
    QTemporaryDir config;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && config.isValid()) {
        const QString file = config.filePath(QStringLiteral("screens.json"));
        QFile json(file);
        if (json.open(QIODevice::WriteOnly))
            json.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1080,
                          "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        json.close();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file).toLocal8Bit());
    }
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
    // The photos are made once and kept in $VTL_BENCH_DATA/viewer or build/bench-data/viewer.
    const QString data = qEnvironmentVariable("VTL_BENCH_DATA", QStringLiteral("build/bench-data"));
    const QString folder = QDir(data).absoluteFilePath(QStringLiteral("viewer"));
    if (!QDir().mkpath(folder))
        return 1;
    std::printf("%d photos of %d x %d in %s, a project of %d frames ...\n", Photos, PhotoW, PhotoH,
                qPrintable(folder), Frames);
    const QString project = WriteProject(folder);

    QElapsedTimer clock;
    clock.start();
    double firstFrame = -1;
    std::vector<double> shown;
    TQuietDialogs dialogs;
    TMainWindowOptions options;
    options.Dialogs = &dialogs;
    TfrmMain window(options);
    TViewerStart start;
    start.Files = {project};
    TViewerWindow viewer(window, start, folder);
    TImageView *view = window.findChild<TImageView *>();
    if (!view)
        return 1;
    view->Engine().OnTransitionPaint = [&](const QImage &, int) {
        const double now = double(clock.nsecsElapsed()) / 1e6;
        if (firstFrame < 0)
            firstFrame = now;
        shown.push_back(now);
        if (std::getenv("VTL_BENCH_MARKS")) {
            timespec ts;
            clock_gettime(CLOCK_MONOTONIC, &ts);
            std::fprintf(stderr, "MARK %.4f %.1f\n", double(ts.tv_sec) + double(ts.tv_nsec) / 1e9, now);
        }
    };
    double windowMade = double(clock.nsecsElapsed()) / 1e6, showStarted = -1;
    QObject::connect(&viewer, &TViewerWindow::ShowStarted, [&] {
        showStarted = double(clock.nsecsElapsed()) / 1e6;
        window.setGeometry(0, 0, 1920, 1080);
    });
    viewer.Show();
    window.setGeometry(0, 0, 1920, 1080);
    QEventLoop loop;
    // VTL_BENCH_GRAB names a PNG file that receives the window two seconds into the show.
    const QString grab = qEnvironmentVariable("VTL_BENCH_GRAB");
    if (!grab.isEmpty())
        QTimer::singleShot(2000, &window, [&window, grab] { (void)window.grab().save(grab); });
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const QSize viewSize = view->size();
    viewer.Close();

    std::vector<double> intervals;
    for (std::size_t i = 1; i < shown.size(); ++i)
        intervals.push_back(shown[i] - shown[i - 1]);
    // Intervals within a transition or motion run: between runs the frame simply stands.
    std::vector<double> running;
    for (double gap : intervals)
        if (gap < 500)
            running.push_back(gap);
    double sum = 0;
    for (double gap : running)
        sum += gap;
    const double fps = running.empty() ? 0 : 1000.0 * double(running.size()) / sum;
    const double worst = running.empty() ? 0 : *std::max_element(running.begin(), running.end());
    std::printf("view %d x %d\n", viewSize.width(), viewSize.height());
    std::printf("window made after %.0f ms, project loaded and show started after %.0f ms\n", windowMade,
                showStarted);
    std::printf("first frame on screen after %.0f ms (goal <= 500 ms)\n", firstFrame);
    std::printf("%zu frames drawn in %d s: %.1f fps while transitions and motion run, worst interval %.1f ms "
                "(goal: no gap over 80 ms)\n",
                shown.size(), seconds, fps, worst);
    // Where the long gaps were: a frame change, or the start of a transition or motion run.
    std::printf("gaps over 80 ms:");
    int longGaps = 0;
    for (std::size_t i = 1; i < shown.size(); ++i) {
        const double gap = shown[i] - shown[i - 1];
        if (gap > 80 && gap < 500) {
            std::printf(" %.0f ms at %.0f ms", gap, shown[i]);
            ++longGaps;
        }
    }
    std::printf(longGaps == 0 ? " none\n" : "\n");
    return 0;
}
