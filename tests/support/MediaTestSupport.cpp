/*
 * Makes pictures, tones and clips for tests and measures the media that comes out, with ffmpeg and
 * ffprobe doing the encoding, decoding and probing as child processes. Samples from decodeAudio go
 * to toneLevel, which must be given the same sample rate. runTool serves the calls that want one
 * merged text for an error message, while decodeAudio and probeMedia run their own process because
 * they parse standard output and error text would corrupt it.
 */
#include "MediaTestSupport.h"
#include "TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QProcess>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>

namespace vtl::test {

QImage makeTestPicture(int index, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // 47 shares no factor with 360, so hues repeat only after 360 indexes: index 8 gives 376 % 360
    // = 16.
    image.fill(QColor::fromHsv((index * 47) % 360, 200, 220));
    QPainter p(&image);
    p.setPen(Qt::black);
    QFont font;
    font.setPixelSize(height / 3);
    p.setFont(font);
    p.drawText(image.rect(), Qt::AlignCenter, QString::number(index));
    return image;
}

bool writeTestClip(const QString &path, double seconds, const QString &videoCodec, double frequency)
{
    QStringList arguments{"-v",
                          "error",
                          "-y",
                          "-f",
                          "lavfi",
                          "-i",
                          QStringLiteral("testsrc=size=320x240:rate=25:duration=%1").arg(seconds),
                          "-f",
                          "lavfi",
                          "-i",
                          QStringLiteral("sine=duration=%1:frequency=%2").arg(seconds).arg(frequency),
                          "-c:v",
                          videoCodec};
    // The test source delivers RGB, for which libx264 would pick a 4:4:4 format that many decoders
    // refuse.
    if (videoCodec == QLatin1String("libx264"))
        arguments << "-pix_fmt"
                  << "yuv420p";
    arguments << "-c:a"
              << "aac"
              << "-shortest" << path;
    QString out;
    const int rc = runTool("ffmpeg", arguments, out);
    EXPECT_EQ(rc, 0) << out.toStdString();
    return rc == 0;
}

std::vector<float> decodeAudio(const QString &path, int sampleRate)
{
    QProcess process;
    process.start("ffmpeg", {"-v", "error", "-i", path, "-map", "0:a:0", "-ac", "1", "-ar",
                             QString::number(sampleRate), "-f", "s16le", "-"});
    // Also false when ffmpeg could not be started, so a missing tool ends here too.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg could not decode " << path.toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    const QByteArray data = process.readAllStandardOutput();
    std::vector<float> samples(size_t(data.size() / 2));
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    // Dividing by 32768 maps -32768 to exactly -1 and 16384 to 0.5; the largest sample, 32767,
    // stays just below 1.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(qFromLittleEndian<qint16>(bytes + 2 * i)) / 32768.0f;
    return samples;
}

double toneLevel(const std::vector<float> &samples, int sampleRate, double frequency, double fromSeconds,
                 double toSeconds)
{
    // The window is cut to the samples there are: seconds 1 to 2 at 8000 Hz mean samples 8000 to
    // 16000, but end at 12000 when only 1.5 seconds were decoded.
    const auto first = size_t(std::max(0.0, fromSeconds * sampleRate));
    const size_t last = std::min(samples.size(), size_t(std::max(0.0, toSeconds * sampleRate)));
    if (last <= first)
        return 0;
    // The filter needs just this factor and its last two values, no table of sines. For 1000 Hz at
    // 8000 Hz it is 2 * cos(pi / 4), about 1.414.
    const double coefficient = 2 * std::cos(2 * M_PI * frequency / sampleRate);
    double previous = 0;
    double beforePrevious = 0;
    for (size_t i = first; i < last; ++i) {
        const double current = samples[i] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power =
        previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    // A sine of amplitude A over N samples gives a magnitude of about A * N / 2, hence the factor
    // 2 / N. Rounding can push a power near zero below it, which the square root must not see. A
    // tone with a 16-bit peak of 12000 measures about 0.37.
    return 2 * std::sqrt(std::max(0.0, power)) / double(last - first);
}

void writeToneWav(const QString &path, double seconds, int sampleRate, double frequency)
{
    const int frames = int(seconds * sampleRate);
    QByteArray data;
    // Four bytes a frame: the same 16-bit sample for left and right. Half a second at 44100 Hz
    // takes 22050 frames, 88200 bytes.
    data.resize(frames * 4);
    auto *samples = reinterpret_cast<uchar *>(data.data());
    for (int i = 0; i < frames; ++i) {
        const auto v = qint16(std::lround(12000.0 * std::sin(2 * M_PI * frequency * i / sampleRate)));
        qToLittleEndian<qint16>(v, samples + i * 4);
        qToLittleEndian<qint16>(v, samples + i * 4 + 2);
    }
    QByteArray header;
    const auto u32 = [&](quint32 v) {
        uchar b[4];
        qToLittleEndian(v, b);
        header.append(reinterpret_cast<char *>(b), 4);
    };
    const auto u16 = [&](quint16 v) {
        uchar b[2];
        qToLittleEndian(v, b);
        header.append(reinterpret_cast<char *>(b), 2);
    };
    header.append("RIFF");
    // The RIFF size leaves out its own eight leading bytes, so of the 44 header bytes 36 count.
    u32(quint32(36 + data.size()));
    header.append("WAVEfmt ");
    // The format chunk's 16 bytes: PCM (1), two channels, frames a second, bytes a second, bytes a
    // frame, bits a sample. These must agree with the four-byte frames written above.
    u32(16);
    u16(1);
    u16(2);
    u32(quint32(sampleRate));
    u32(quint32(sampleRate * 4));
    u16(4);
    u16(16);
    header.append("data");
    u32(quint32(data.size()));
    QFile f(path);
    // Leaves only this function on failure; the caller runs on without a file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(header + data);
}

QString makeTestSourceAvi(const QString &path, const QString &size, int seconds, const QString &pixelFormat)
{
    QString out;
    const int result = runTool("ffmpeg",
                               {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=s=" + size + ":r=25", "-t",
                                QString::number(seconds), "-pix_fmt", pixelFormat, "-c:v", "rawvideo", path},
                               out);
    // The suffix keeps the result non-empty when ffmpeg fails silently, since empty means success.
    return result == 0 ? QString() : out + QStringLiteral(" (ffmpeg failed)");
}

QString makeUndecodableAvi(const QString &path, int seconds)
{
    // At three bytes a pixel each picture holds 32 * 24 * 3 = 2304 bytes, while the 64 x 48 stated
    // below calls for 9216.
    if (QString made = makeTestSourceAvi(path, QStringLiteral("32x24"), seconds, QStringLiteral("bgr24"));
        !made.isEmpty())
        return made;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return QStringLiteral("cannot open ") + path;
    QByteArray bytes = file.readAll();
    // The stream format chunk: its size, then the bitmap header's size, width and height.
    const qsizetype format = bytes.indexOf("strf");
    // Counted from the tag: 4 bytes of tag, 4 of chunk size, 4 of header size, then width at 12
    // and height at 16, ending at 20.
    if (format < 0 || format + 20 > bytes.size())
        return QStringLiteral("no stream format in ") + path;
    qToLittleEndian<qint32>(64, bytes.data() + format + 12);
    qToLittleEndian<qint32>(48, bytes.data() + format + 16);
    // Reading left the position at the end. The patched bytes have the old length, so they
    // overwrite the file exactly.
    file.seek(0);
    return file.write(bytes) == bytes.size() ? QString() : QStringLiteral("cannot write ") + path;
}

int runTool(const QString &program, const QStringList &arguments, QString &output, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(ConditionWaitMs))
        return -1;
    if (!process.waitForFinished(timeoutMs)) {
        // Waiting again after the kill lets the process end before its QProcess is destroyed.
        process.kill();
        process.waitForFinished();
        return -1;
    }
    output = QString::fromUtf8(process.readAll());
    // After a crash the exit code means nothing, so -1 stands for that too.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

TProbe probeMedia(const QString &path)
{
    TProbe probe;
    QProcess process;
    process.start("ffprobe",
                  {"-v", "error", "-count_frames", "-show_format", "-show_streams", "-of", "json", path});
    // On failure the caller gets the defaults with Ok false.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return probe;
    const QJsonObject root = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    probe.Json = root;
    probe.FormatName = root["format"].toObject()["format_name"].toString();
    probe.FormatSeconds = root["format"].toObject()["duration"].toString().toDouble();
    for (const QJsonValue &v : root["streams"].toArray()) {
        const QJsonObject s = v.toObject();
        const QString type = s["codec_type"].toString();
        // The first stream of each kind wins; later ones are passed over.
        if (type == "video" && probe.VideoCodec.isEmpty()) {
            probe.VideoCodec = s["codec_name"].toString();
            probe.Width = s["width"].toInt();
            probe.Height = s["height"].toInt();
            probe.FrameRate = s["r_frame_rate"].toString();
            probe.SampleAspect = s["sample_aspect_ratio"].toString();
            probe.DisplayAspect = s["display_aspect_ratio"].toString();
            probe.FrameCount = s["nb_read_frames"].toString().toInt();
            // Without this check a missing duration would turn the -1 for unknown into 0.
            if (s.contains("duration"))
                probe.VideoSeconds = s["duration"].toString().toDouble();
        } else if (type == "audio" && !probe.HasAudio) {
            probe.HasAudio = true;
            probe.AudioCodec = s["codec_name"].toString();
            probe.SampleRate = s["sample_rate"].toString().toInt();
            // A missing duration becomes 0 here, which starts the packet query below.
            probe.AudioSeconds = s["duration"].toString().toDouble();
        }
    }
    // Program streams carry no stream durations: take the end of the last audio packet.
    if (probe.HasAudio && probe.AudioSeconds <= 0) {
        QProcess packets;
        packets.start("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                  "packet=pts_time,duration_time", "-of", "csv=p=0", path});
        if (packets.waitForFinished(60000)) {
            double first = -1;
            double end = 0;
            for (const QString &line :
                 QString::fromUtf8(packets.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
                const QStringList parts = line.split(',');
                if (parts.size() < 2)
                    continue;
                const double pts = parts[0].toDouble();
                if (first < 0)
                    first = pts;
                // The latest end is kept, whatever order the packets come in. A first packet at
                // 0.5 and a last one at 2.4 lasting 0.1 give 2.5 - 0.5 = 2 seconds.
                end = std::max(end, pts + parts[1].toDouble());
            }
            probe.AudioSeconds = first < 0 ? 0 : end - first;
        }
    }
    // Set even when the packet query failed; AudioSeconds then stays at 0.
    probe.Ok = true;
    return probe;
}

} // namespace vtl::test
