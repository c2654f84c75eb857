// A generated show of 20 photos of 12 megapixels, 3 seconds each, with 1-second cross fades, pan and
// zoom on every photo, fades in and out and looped music, rendered to a PAL DVD MPEG-2 file; and, for
// comparison, the same number of plain frames encoded by the media layer alone (two pictures taking
// turns, so that every frame is converted and encoded), and the show's finished frames encoded by the
// ffmpeg command with the same DVD settings: the bare encode, with no composition and no colour
// conversion. The finished frames are the 4:2:0 planes the encoder was given, byte for byte, taken in
// a first, untimed render (this program is linked with the encoder's entry wrapped: see
// CMakeLists.txt). The render runs with the frames drawn ahead on the draw lane and the encoder on its
// own thread and, for comparison, with everything on the calling thread (which must write the same
// file). Each is run several times, the renders and the ffmpeg encode taking turns; prints the least
// wall and CPU time of each (ffmpeg's CPU time is its process's), the ratios (goal: the render at most
// 1.1 times the bare encode's wall time, run on six cores: taskset -c 0-5) and the peak memory.
// Usage: RenderBenchmark [photos] [runs] (default 20 and 3).
//
// RenderBenchmark --memory [short] [long] renders a short and a long MPEG-4 show (default 40 and 400
// photos, each of 20 generated photos used again and again), each in a process of its own, and prints
// the peak memory of each: a render's memory must not grow with the show's length.
// RenderBenchmark --peak photos [mp4|dvd] is one such process.
// RenderBenchmark --render [photos] [runs] renders the DVD show only, with the frames drawn ahead and
// the encoder on its own thread (for a profiler), and prints the least wall and CPU time.
#include "model/Globals.h"
#include "model/ProjectTypes.h"
#include "output/BurnDiskJob.h"
#include "output/BurnEstimates.h"
#include "output/BurnRequest.h"
#include "output/BurnWizardHost.h"
#include "output/OutputFormats.h"
#include "output/VideoRenderer.h"
#include "platform/Dialogs.h"
#include "platform/FrameMemory.h"
#include "platform/Mcl.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

// The file the video frames handed to the encoder are written to while set (rows without padding:
// Y, then U, then V); only the encoder's thread writes it.
std::atomic<FILE *> CapturedFrames{nullptr};

} // namespace

extern "C" int __real_avcodec_send_frame(AVCodecContext *context, const AVFrame *frame);

// The encoder's entry, as the link wraps it for this program: the frames a render encodes, as they are.
extern "C" int __wrap_avcodec_send_frame(AVCodecContext *context, const AVFrame *frame)
{
    FILE *out = CapturedFrames.load();
    if (out && frame && context->codec_type == AVMEDIA_TYPE_VIDEO && frame->format == AV_PIX_FMT_YUV420P) {
        for (int plane = 0; plane < 3; ++plane) {
            const int width = plane ? (frame->width + 1) / 2 : frame->width;
            const int height = plane ? (frame->height + 1) / 2 : frame->height;
            for (int y = 0; y < height; ++y)
                std::fwrite(frame->data[plane] + std::ptrdiff_t(y) * frame->linesize[plane], 1,
                            std::size_t(width), out);
        }
    }
    return __real_avcodec_send_frame(context, frame);
}

namespace {

using namespace vtl;

class TBenchHost : public TBurnWizardHost
{
public:
    int TransitionIdToType(int, const QString &) override { return 1; }
};

struct TTimes
{
    double Wall = 0;
    double Cpu = 0;
};

double CpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

long PeakMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Bytes of the heap in use.
long HeapKB()
{
    return long(mallinfo2().uordblks / 1024);
}

double ChildCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The least wall and the least CPU time of the runs so far.
void KeepBest(TTimes &best, const TTimes &run)
{
    best.Wall = best.Wall > 0 ? std::min(best.Wall, run.Wall) : run.Wall;
    best.Cpu = best.Cpu > 0 ? std::min(best.Cpu, run.Cpu) : run.Cpu;
}

template <class F> TTimes Measure(F &&work)
{
    const auto w0 = std::chrono::steady_clock::now();
    const double c0 = CpuSeconds() + ChildCpuSeconds();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count(),
            CpuSeconds() + ChildCpuSeconds() - c0};
}

bool RunFFmpeg(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), args);
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", process.readAllStandardError().constData());
        return false;
    }
    return true;
}

// A 4000 x 3000 photo with gradients and edges, different for every index.
void WritePhoto(const QString &file, int index)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgb((x * 255 / 4000 + index * 37) % 256, y * 255 / 3000,
                          ((x / 60 + y / 60 + index) % 2) * 200);
    }
    image.save(file, "JPEG", 90);
}

void WriteToneWav(const QString &file, int seconds)
{
    const int rate = 44100;
    QByteArray pcm;
    QDataStream out(&pcm, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    for (int i = 0; i < rate * seconds; ++i) {
        const auto v = qint16(8000 * std::sin(2 * M_PI * 440.0 * i / rate));
        out << v << v;
    }
    QByteArray wav;
    QDataStream w(&wav, QIODevice::WriteOnly);
    w.setByteOrder(QDataStream::LittleEndian);
    w.writeRawData("RIFF", 4);
    w << quint32(36 + pcm.size());
    w.writeRawData("WAVEfmt ", 8);
    w << quint32(16) << quint16(1) << quint16(2) << quint32(rate) << quint32(rate * 4) << quint16(4)
      << quint16(16);
    w.writeRawData("data", 4);
    w << quint32(pcm.size());
    QFile f(file);
    if (f.open(QIODevice::WriteOnly))
        f.write(wav + pcm);
}

struct TShow
{
    QStringList Files;
    TVtlFrameRecords Records;
    QString Music;
};

// Photos generated photos of 4000 x 3000 with pan and zoom; the first Distinct are made, the others
// are further names (hard links) of them, so that every photo of the show is a file of its own. Music
// of 20 seconds, looped over the show.
void MakeShow(const QTemporaryDir &dir, int photos, int distinct, TShow &show)
{
    for (int i = 0; i < photos; ++i) {
        const QString file = dir.filePath(QStringLiteral("photo%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
        if (i < distinct)
            WritePhoto(file, i);
        else if (::link(QFile::encodeName(show.Files.at(i % distinct)).constData(),
                        QFile::encodeName(file).constData()) != 0)
            std::perror("link");
        show.Records.SetMotionEffectID(file, i % 8);
        show.Files << file;
    }
    show.Music = dir.filePath(QStringLiteral("music.wav"));
    WriteToneWav(show.Music, 20);
}

// A job of the show: 3 seconds a photo, 1-second cross fades, fades in and out, looped music; a PAL
// DVD or an MPEG-4 file of 1280 x 720.
std::unique_ptr<TBurnDiskJob> MakeJob(TBenchHost &host, TShow &show, bool mp4)
{
    TVtlProject project;
    SetDefaultProjectSettings(project);
    project.DefaultDelay = 3;
    project.TransitionDuration = 1;
    project.FadeInOutDuration = 1;
    project.SlideshowFadeInOut = 3;
    project.MusicPlayback = TMusicPlaybackMode::Loop;
    auto job = std::make_unique<TBurnDiskJob>(&host);
    if (!job->PrepareDialog({.Mode = TBurnJobMode::Project,
                             .Purpose = QStringLiteral("Burning project: bench"),
                             .TVFormat = TTVFormat::PAL,
                             .Format = mp4 ? TSlideshowFormat::MPEG4 : TSlideshowFormat::DVD,
                             .OutputPath = {},
                             .Quality = 1,
                             .Chapters = {},
                             .Music = {show.Music},
                             .FrameRecords = &show.Records,
                             .Frames = show.Files,
                             .Project = project,
                             .SlideshowName = QStringLiteral("Bench")}))
        return nullptr;
    job->Request().SetTVFormat(TTVFormat::PAL);
    if (mp4)
        job->Request().Pages().CustomVideoSize = QSize(1280, 720);
    job->Request().SetFrameRate();
    job->Estimates().CalculateTotals(-1);
    return job;
}

bool Render(TVideoRenderer &renderer, TBurnDiskJob &job, const QString &output)
{
    return renderer.ConvertToVideoFile(output, {.MusicFiles = &job.Request().MusicFiles(),
                                                .SlideshowLength = job.Estimates().GetTotalDisplayTime(),
                                                .LoopMusic = true});
}

// One render in this process: prints its frames, time and peak memory.
int PeakRun(const QTemporaryDir &dir, int photos, bool mp4)
{
    TShow show;
    MakeShow(dir, photos, std::min(photos, 20), show);
    const long baseMB = PeakMB();
    TBenchHost host;
    const std::unique_ptr<TBurnDiskJob> job = MakeJob(host, show, mp4);
    if (!job)
        return 1;
    const long jobHeapKB = HeapKB();
    TVideoRenderer renderer(*job);
    const auto w0 = std::chrono::steady_clock::now();
    if (!Render(renderer, *job,
                dir.filePath(mp4 ? QStringLiteral("show.mp4") : QStringLiteral("show.mpg")))) {
        std::fprintf(stderr, "The render failed\n");
        return 1;
    }
    std::printf("heap in use: %ld KB with the job, %ld KB after the render\n", jobHeapKB, HeapKB());
    std::printf("%d photos, %d frames, %.1f s, peak %ld MB (%ld MB before the render)\n", photos,
                job->Estimates().GetOutputFrameCount(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count(), PeakMB(),
                baseMB);
    return 0;
}

// A short and a long show, each rendered by a process of its own.
int MemoryRuns(const char *program, int shortShow, int longShow)
{
    for (const char *format : {"mp4", "dvd"}) {
        for (const int photos : {shortShow, longShow}) {
            std::fflush(stdout);
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QString::fromLocal8Bit(program),
                        {QStringLiteral("--peak"), QString::number(photos), QString::fromLatin1(format)});
            if (!child.waitForFinished(-1) || child.exitCode() != 0)
                return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The memory settings of the programs.
    KeepFrameMemoryInProcess();
    SetDefaultGlobalSettings();
    QTemporaryDir dir;
    AppSettings().TemporaryFolder = dir.path() + u'/';
    AppSettings().LoggingSettings.LogFileName = dir.filePath(QStringLiteral("VanteloLog.txt"));
    // Every question of the run is answered as a user going on would.
    TScopedMessageHandler answers(
        [](const TMessageRequest &r) { return (r.Buttons & mbYes) ? mrYes : mrOk; });
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("--memory"))
        return MemoryRuns(argv[0], argc > 2 ? std::max(2, std::atoi(argv[2])) : 40,
                          argc > 3 ? std::max(2, std::atoi(argv[3])) : 400);
    if (mode == QLatin1String("--peak"))
        return PeakRun(dir, argc > 2 ? std::max(2, std::atoi(argv[2])) : 40,
                       argc <= 3 || QLatin1String(argv[3]) != QLatin1String("dvd"));
    const bool renderOnly = mode == QLatin1String("--render");
    const int first = renderOnly ? 2 : 1;
    const int photos = argc > first ? std::max(2, std::atoi(argv[first])) : 20;
    const int runs = argc > first + 1 ? std::max(1, std::atoi(argv[first + 1])) : 3;

    std::printf("Generating %d photos of 4000 x 3000 ...\n", photos);
    TShow show;
    MakeShow(dir, photos, photos, show);
    const long baseMB = PeakMB();
    TBenchHost host;
    const std::unique_ptr<TBurnDiskJob> job = MakeJob(host, show, false);
    if (!job) {
        std::fprintf(stderr, "The job could not be prepared\n");
        return 1;
    }
    TVideoRenderer renderer(*job);
    const QString renderOut = dir.filePath(QStringLiteral("show.mpg"));
    const QString inlineOut = dir.filePath(QStringLiteral("inline.mpg"));
    TTimes render;
    TTimes renderInline;
    if (renderOnly) {
        for (int run = 0; run < runs; ++run) {
            bool ok = false;
            KeepBest(render, Measure([&] { ok = Render(renderer, *job, renderOut); }));
            if (!ok) {
                std::fprintf(stderr, "The render failed\n");
                return 1;
            }
        }
        std::printf("Render:                wall %7.2f s   CPU %7.2f s\n", render.Wall, render.Cpu);
        return 0;
    }
    const auto renderAs = [&](TMclEncoding encoding, const QString &output) {
        renderer.SetEncoding(encoding);
        renderer.SetComposeThreading(encoding == TMclEncoding::OwnThread ? TComposeThreading::Ahead
                                                                         : TComposeThreading::CallingThread);
        if (Render(renderer, *job, output))
            return true;
        std::fprintf(stderr, "The render failed\n");
        return false;
    };
    // The show's finished frames, as the renderer hands them to the encoder: a first render, untimed.
    const QString raw = dir.filePath(QStringLiteral("frames.yuv"));
    {
        FILE *frames = std::fopen(QFile::encodeName(raw).constData(), "wb");
        if (!frames) {
            std::perror("frames.yuv");
            return 1;
        }
        CapturedFrames = frames;
        const bool ok = renderAs(TMclEncoding::OwnThread, renderOut);
        CapturedFrames = nullptr;
        const bool written = std::fclose(frames) == 0;
        if (!ok || !written)
            return 1;
        // Every frame of the show, once.
        const qint64 expected = qint64(job->Estimates().GetOutputFrameCount()) * 720 * 576 * 3 / 2;
        if (QFileInfo(raw).size() != expected) {
            std::fprintf(stderr, "The frames taken from the encoder are %lld bytes, not %lld\n",
                         static_cast<long long>(QFileInfo(raw).size()), static_cast<long long>(expected));
            return 1;
        }
    }
    // Encoded by the ffmpeg command: the library's DVD settings, FFmpeg's own thread choice.
    const QStringList bare = {
        "-v",         "error",    "-y",         "-f",          "rawvideo", "-pix_fmt",
        "yuv420p",    "-s",       "720x576",    "-r",          "25",       "-i",
        raw,          "-c:v",     "mpeg2video", "-b:v",        "6000k",    "-maxrate",
        "9000k",      "-minrate", "0",          "-bufsize",    "1835008",  "-g",
        "15",         "-bf",      "2",          "-flags",      "+cgop",    "-sc_threshold",
        "1000000000", "-aspect",  "4:3",        "-threads",    "0",        "-f",
        "dvd",        "-muxrate", "10080000",   "-packetsize", "2048",     dir.filePath("bare.mpg")};
    // Taking turns, so that a change in the machine's load falls on all three.
    TTimes ffmpeg;
    for (int run = 0; run < runs; ++run) {
        for (const TMclEncoding encoding : {TMclEncoding::OwnThread, TMclEncoding::CallingThread}) {
            const bool own = encoding == TMclEncoding::OwnThread;
            bool ok = false;
            KeepBest(own ? render : renderInline,
                     Measure([&] { ok = renderAs(encoding, own ? renderOut : inlineOut); }));
            if (!ok)
                return 1;
        }
        bool ok = false;
        KeepBest(ffmpeg, Measure([&] { ok = RunFFmpeg(bare); }));
        if (!ok)
            return 1;
    }
    QFile::remove(raw);
    const long renderPeakMB = PeakMB();
    const int frames = job->Estimates().GetOutputFrameCount();
    QFile a(renderOut);
    QFile b(inlineOut);
    const bool opened = a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly);
    const QByteArray rendered = opened ? a.readAll() : QByteArray();
    const bool same = opened && rendered == b.readAll();
    // The file's digest, to compare the output of two builds.
    const QByteArray digest = QCryptographicHash::hash(rendered, QCryptographicHash::Sha256).toHex();
    // The same number of plain frames and the same audio through the media layer alone.
    QImage plain[2];
    for (int i = 0; i < 2; ++i) {
        plain[i] = QImage(720, 576, QImage::Format_RGB32);
        plain[i].fill(i ? QColor(40, 90, 160) : QColor(160, 90, 40));
        QPainter p(&plain[i]);
        p.fillRect(100 + i * 8, 100, 300, 200, Qt::white);
    }
    const QStringList audio = renderer.AudioFiles();
    const QString plainOut = dir.filePath(QStringLiteral("plain.mpg"));
    TTimes encode;
    for (int run = 0; run < runs; ++run)
        KeepBest(encode, Measure([&] {
                     const MclHandle h = MclCreate();
                     int handed = 0;
                     MclSetFormatPreset(h, MCL_PRESET_DVD, 0);
                     MclAudioSetCodec(h, MCL_ACODEC_MP2);
                     MclVideoSetFileName(h, plainOut);
                     MclAudioSetFileName(h, plainOut);
                     MclAssignVideoSource(h, [&](TMclSource *s) {
                         if (handed >= frames)
                             MclSourceFinished(s);
                         else
                             MclSourceSetDIB(s, plain[handed++ % 2]);
                     });
                     MclAssignAudioSource(h, [&](TMclSource *s, int i) {
                         if (i < audio.size())
                             MclSourceSetFile(s, audio.at(i));
                         else
                             MclSourceFinished(s);
                     });
                     if (MclConvert(h) != 0)
                         std::fprintf(stderr, "Plain encoding failed: %s\n", qPrintable(MclGetErrorStr()));
                     MclFree(h);
                 }));

    std::printf("Show: %d photos, %d output frames (%.0f s)\n", photos, frames,
                double(job->Estimates().GetTotalDisplayTime()));
    std::printf("Least of %d runs\n", runs);
    std::printf("Render:                wall %7.2f s   CPU %7.2f s\n", render.Wall, render.Cpu);
    std::printf("Render, calling thread: wall %6.2f s   CPU %7.2f s (file %s)\n", renderInline.Wall,
                renderInline.Cpu, same ? "the same" : "DIFFERENT");
    std::printf("Rendered file: %lld bytes, SHA-256 %s\n", static_cast<long long>(rendered.size()),
                digest.constData());
    std::printf("Plain encoding:        wall %7.2f s   CPU %7.2f s\n", encode.Wall, encode.Cpu);
    std::printf("ffmpeg, finished frames: wall %5.2f s   CPU %7.2f s\n", ffmpeg.Wall, ffmpeg.Cpu);
    std::printf("Ratio render / plain: wall %.2f   CPU %.2f\n", render.Wall / encode.Wall,
                render.Cpu / encode.Cpu);
    std::printf("Ratio render / ffmpeg: wall %.2f   CPU %.2f (goal: wall <= 1.1x, file the same): %s\n",
                render.Wall / ffmpeg.Wall, render.Cpu / ffmpeg.Cpu,
                render.Wall <= 1.1 * ffmpeg.Wall && same ? "met" : "missed");
    std::printf("Ratio inline render / ffmpeg: wall %.2f   CPU %.2f\n", renderInline.Wall / ffmpeg.Wall,
                renderInline.Cpu / ffmpeg.Cpu);
    std::printf("Peak memory: %ld MB before the render, %ld MB after it (%ld MB overall)\n", baseMB,
                renderPeakMB, PeakMB());
    return 0;
}
