// Encoding benchmark: 250 generated 720 x 576 pictures to a PAL DVD MPEG-2 file through our media
// conversion library, and the same frames through Debian's ffmpeg command with the same settings.
// Prints both times (best of three) and their ratio. Making the pictures and writing the raw frames
// for ffmpeg are not timed.
#include "platform/Mcl.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

using namespace vtl;

namespace {

constexpr int FrameCount = 250;
constexpr int Runs = 3;

// Holds all 250 pictures in memory at once: 720 x 576 x 4 bytes is 1,658,880 bytes each, about 395
// MiB together. Both encoders get these same pixels, the library as images and ffmpeg as raw
// bytes.
std::vector<QImage> MakeFrames()
{
    std::vector<QImage> frames;
    frames.reserve(FrameCount);
    for (int i = 0; i < FrameCount; ++i) {
        QImage image(720, 576, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient g(0, 0, 720, 576);
        // The remainder keeps the hue within the 0 to 359 that fromHsv accepts: picture 100 gets
        // 300 here and (300 + 180) % 360 = 120 at the other corner.
        g.setColorAt(0, QColor::fromHsv((i * 3) % 360, 200, 230));
        g.setColorAt(1, QColor::fromHsv((i * 3 + 180) % 360, 180, 90));
        p.fillRect(image.rect(), g);
        p.setBrush(Qt::white);
        // The centre runs from x = 100 to 598, so with its radius of 60 the disc stays inside the
        // 720-pixel width.
        p.drawEllipse(QPoint(100 + i * 2, 288), 60, 60); // something that moves
        QFont font;
        font.setPixelSize(120);
        p.setFont(font);
        p.drawText(image.rect(), Qt::AlignCenter, QString::number(i));
        frames.push_back(image);
    }
    return frames;
}

double EncodeWithLibrary(const std::vector<QImage> &frames, const QString &output)
{
    const MclHandle h = MclCreate();
    size_t next = 0;
    // The callback holds next and frames by reference, so both must outlive the conversion; once
    // the frames run out it reports the end instead of handing over a picture.
    MclAssignVideoSource(h, [&](TMclSource *source) {
        if (next < frames.size())
            MclSourceSetDIB(source, frames[next++]);
        else
            MclSourceFinished(source);
    });
    MclSetFormatPreset(h, MCL_PRESET_DVD, 0);
    MclVideoSetAspectRatio(h, 2);
    MclVideoSetFileName(h, output);
    // Only MclConvert is timed; creating, setting up and freeing the handle stay outside.
    QElapsedTimer timer;
    timer.start();
    const int code = MclConvert(h);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (code != MCL_OK)
        std::fprintf(stderr, "library: error %d: %s\n", code, qPrintable(MclGetErrorStr()));
    MclFree(h);
    return seconds;
}

// Raw video has no header, so pixel format, size and rate stand before -i and must match what
// MakeFrames draws. The buffer is given in bits: 224 x 1024 x 8 = 1835008. Without -y the second
// run would stop at the first one's output.
double EncodeWithFFmpeg(const QString &rawFile, const QString &output)
{
    // The library's DVD settings: MPEG-2 6 Mb/s average, 9 Mb/s peak, 224 KiB buffer, closed GOPs of
    // 15 frames with 2 B-frames, the DVD program stream muxer; FFmpeg's own thread choice.
    const QStringList args = {
        "-v",         "error",         "-y",         "-f",       "rawvideo",    "-pix_fmt", "bgra",
        "-s",         "720x576",       "-r",         "25",       "-i",          rawFile,    "-c:v",
        "mpeg2video", "-b:v",          "6000k",      "-maxrate", "9000k",       "-minrate", "0",
        "-bufsize",   "1835008",       "-g",         "15",       "-bf",         "2",        "-flags",
        "+cgop",      "-sc_threshold", "1000000000", "-aspect",  "4:3",         "-threads", "0",
        "-f",         "dvd",           "-muxrate",   "10080000", "-packetsize", "2048",     output};
    QProcess process;
    QElapsedTimer timer;
    // Started before the process, so ffmpeg's start-up and its reading of the raw file count in
    // its time.
    timer.start();
    process.start("ffmpeg", args);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        std::fprintf(stderr, "ffmpeg failed: %s\n", process.readAllStandardError().constData());
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the application object, which picks its platform plugin when constructed; a
    // platform set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    const std::vector<QImage> frames = MakeFrames();
    const QString raw = dir.filePath("frames.bgra");
    {
        // The inner scope closes the file, flushing its last bytes before ffmpeg reads it. RGB32
        // lies in memory as B, G, R, 255 on a little-endian machine, which is bgra, and 2880-byte
        // rows need no padding.
        QFile f(raw);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        for (const QImage &image : frames)
            f.write(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
    }

    double library = 1e9;
    double ffmpeg = 1e9;
    for (int run = 0; run < Runs; ++run) {
        library = std::min(library, EncodeWithLibrary(frames, dir.filePath("library.mpg")));
        ffmpeg = std::min(ffmpeg, EncodeWithFFmpeg(raw, dir.filePath("ffmpeg.mpg")));
    }
    std::printf("DVD PAL MPEG-2, %d frames of 720x576 (best of %d)\n", FrameCount, Runs);
    // The time is the best run's, but the size is the last run's, as each run overwrites the file.
    std::printf("  our library:    %.3f s (%.0f frames/s), %lld bytes\n", library, FrameCount / library,
                static_cast<long long>(QFile(dir.filePath("library.mpg")).size()));
    std::printf("  ffmpeg command: %.3f s (%.0f frames/s), %lld bytes\n", ffmpeg, FrameCount / ffmpeg,
                static_cast<long long>(QFile(dir.filePath("ffmpeg.mpg")).size()));
    // Above 1 the library is slower: 1.5 s against 1.2 s gives 1.25.
    std::printf("  ratio library / ffmpeg: %.2f\n", library / ffmpeg);
    return 0;
}
