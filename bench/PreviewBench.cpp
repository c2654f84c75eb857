// Plays a preview on a 1920 x 1080 image view on the offscreen screen, on the real clock: ten
// generated 12-megapixel photos, each loaded at the view's size times the motion effect's
// over-sampling, brought in with a 1 s cross fade and then moved with a pan and zoom effect. Reports
// frames per second during the cross fades and during the motion, the time each frame took to compose
// and show, the worst interval between two frames (the engine ticks every 20 ms), and the load times.
//
// Usage: PreviewBench [photos] [motion ms]   (defaults 10 and 2000)
#include "render/IEFunctions.h"
#include "render/MotionEffects.h"
#include "render/widgets/ImageView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

using namespace vtl;

namespace {

constexpr int PhotoW = 4000;
constexpr int PhotoH = 3000;
constexpr int ViewW = 1920;
constexpr int ViewH = 1080;
constexpr int FadeMs = 1000;

// A photo-like picture: smooth colour fields, shapes and fine noise, so that the JPEG decoder and the
// scalers see realistic detail.
QImage MakePhoto(int index)
{
    QImage image(PhotoW, PhotoH, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, PhotoH);
    sky.setColorAt(0, QColor::fromHsv((index * 37) % 360, 120, 230));
    sky.setColorAt(1, QColor::fromHsv((index * 37 + 150) % 360, 200, 90));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 40; ++i) {
        const int x = (i * 7919 + index * 104729) % PhotoW, y = (i * 6037 + index * 7) % PhotoH;
        QRadialGradient g(x, y, 150 + (i * 53) % 500);
        g.setColorAt(0, QColor::fromHsv((i * 29 + index * 11) % 360, 220, 250, 200));
        g.setColorAt(1, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QPoint(x, y), 150 + (i * 53) % 500, 150 + (i * 53) % 500);
    }
    p.end();
    uint32_t seed = 2166136261u + uint32_t(index);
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

struct TPhase
{
    std::vector<double> Work;      // ms from the engine's step event to the frame shown
    std::vector<double> FirstWork; // the same for the first frame of each run (new buffers, new picture)
    std::vector<double> Intervals; // ms between frames shown
    double ActiveMs = 0;
    int Frames = 0;

    void Add(const TPhase &run)
    {
        Work.insert(Work.end(), run.Work.begin(), run.Work.end());
        FirstWork.insert(FirstWork.end(), run.FirstWork.begin(), run.FirstWork.end());
        Intervals.insert(Intervals.end(), run.Intervals.begin(), run.Intervals.end());
        ActiveMs += run.ActiveMs;
        Frames += run.Frames;
    }
};

double Percentile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))];
}

double Max(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

void Report(const char *name, const TPhase &p)
{
    const double fps = p.ActiveMs > 0 ? p.Frames * 1000.0 / p.ActiveMs : 0;
    const double meanWork =
        p.Work.empty() ? 0 : std::accumulate(p.Work.begin(), p.Work.end(), 0.0) / double(p.Work.size());
    std::printf(
        "%-11s frames %5d  %6.1f fps  frame work mean %5.2f ms, p95 %5.2f, max %6.2f, first frames median "
        "%5.2f, max %6.2f  interval p95 %5.2f ms, worst %6.2f ms\n",
        name, p.Frames, fps, meanWork, Percentile(p.Work, 0.95), Max(p.Work), Percentile(p.FirstWork, 0.5),
        Max(p.FirstWork), Percentile(p.Intervals, 0.95), Max(p.Intervals));
}

// Waits in the event loop until the view's run stops, timing every frame.
TPhase Measure(TImageView &view, bool started)
{
    TPhase phase;
    if (!started)
        return phase;
    QElapsedTimer clock;
    clock.start();
    double stepAt = -1, lastShown = -1;
    TIETransitionEffects &engine = view.Engine();
    engine.OnTransitionStep = [&](int) { stepAt = double(clock.nsecsElapsed()) / 1e6; };
    engine.OnTransitionPaint = [&](const QImage &, int) {
        const double now = double(clock.nsecsElapsed()) / 1e6;
        if (stepAt >= 0) {
            (phase.Frames == 0 ? phase.FirstWork : phase.Work).push_back(now - stepAt);
            ++phase.Frames;
        }
        if (lastShown >= 0 && stepAt >= 0)
            phase.Intervals.push_back(now - lastShown);
        if (stepAt >= 0)
            lastShown = now;
        stepAt = -1;
    };
    QEventLoop loop;
    const auto connection = QObject::connect(&view, &TImageView::transitionStopped, &loop, &QEventLoop::quit);
    if (view.TransitionRunning())
        loop.exec();
    QObject::disconnect(connection);
    phase.ActiveMs = double(clock.nsecsElapsed()) / 1e6;
    engine.OnTransitionStep = nullptr;
    engine.OnTransitionPaint = nullptr;
    return phase;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int photos = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int motionMs = argc > 2 ? std::max(100, std::atoi(argv[2])) : 2000;

    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    std::printf("Generating %d photos of %d x %d ...\n", photos, PhotoW, PhotoH);
    QStringList files;
    for (int i = 0; i < photos; ++i) {
        const QString file = QDir(folder.path()).filePath(QStringLiteral("photo%1.jpg").arg(i));
        if (!MakePhoto(i).save(file, "JPG", 90)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        files << file;
    }

    TImageView view;
    view.resize(ViewW, ViewH);
    view.show();
    QApplication::processEvents();
    view.SetZoomFilter(rfFastLinear);

    TIEFunctions functions;
    TPhase fades, motions;
    std::vector<double> loads;
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < photos; ++i) {
        const int effect = i % 28; // the named effects allowed by default
        const double scale = GetMotionEffectScale(NamedMotionEffect(effect), {}, {}, true, {}, 0);

        // Load under the paint lock, as the preview does, after taking the outgoing picture.
        view.PrepareTransition();
        view.LockUpdate();
        QElapsedTimer load;
        load.start();
        QImage picture;
        int jpegScale = 1;
        if (!functions.LoadBitmapSized(picture, files[i], false, false, jpegScale, int(scale * ViewW),
                                       int(scale * ViewH))) {
            std::fprintf(stderr, "cannot load %s\n", qPrintable(files[i]));
            return 1;
        }
        view.SetImage(picture);
        view.Fit();
        loads.push_back(double(load.nsecsElapsed()) / 1e6);
        view.UnlockUpdate(false);

        PanZoomStationaryFraction = 0;
        AlternativeTransitions = false;
        fades.Add(Measure(view, view.RunTransition(iettCrossDissolve, FadeMs)));

        TMotionEffectRun run;
        run.Effect.Kind = effect + 1;
        run.DurationMs = motionMs;
        motions.Add(Measure(view, view.PlayMotionEffect(run)));
    }
    const double seconds = double(total.nsecsElapsed()) / 1e9;

    std::printf("Preview %d x %d, %d photos, %d ms cross fades, %d ms motion, %.1f s in all\n", ViewW, ViewH,
                photos, FadeMs, motionMs, seconds);
    Report("cross fade", fades);
    Report("motion", motions);
    TPhase all = fades;
    all.Add(motions);
    Report("all", all);
    std::printf("load at view size x over-sampling: mean %.1f ms, max %.1f ms\n",
                std::accumulate(loads.begin(), loads.end(), 0.0) / double(loads.size()), Max(loads));
    return 0;
}
