// Media fixtures for the tests: generated pictures and tones, and the facts ffprobe reads from a file.
#pragma once

#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <vector>

namespace vtl::test {

// A picture of the size with a colour and a large number drawn on it (each index looks different).
QImage makeTestPicture(int index, int width = 720, int height = 576);
// Writes a 16-bit stereo WAV file with a sine tone.
void writeToneWav(const QString &path, double seconds, int sampleRate = 44100, double frequency = 440.0);

// Writes a 320x240, 25 frames per second test-pattern clip with a tone (AAC) through the ffmpeg tool;
// false when the tool failed (its output in the test's failure).
bool writeTestClip(const QString &path, double seconds, const QString &videoCodec = QStringLiteral("mpeg4"),
                   double frequency = 440.0);

// The first audio stream of a file decoded to mono samples (-1 to 1) at the rate through the ffmpeg
// tool, in the order its packets come (the titles of a DVD one after the other); empty on failure.
std::vector<float> decodeAudio(const QString &path, int sampleRate = 8000);
// The amplitude (0 to 1 of full scale) of one frequency in the samples from..to seconds (a Goertzel
// filter); 0 when the window lies outside the samples.
double toneLevel(const std::vector<float> &samples, int sampleRate, double frequency, double fromSeconds,
                 double toSeconds);

// What ffprobe says of a media file.
struct TProbe
{
    bool Ok = false;
    QString FormatName;
    QString VideoCodec;
    int Width = 0;
    int Height = 0;
    QString FrameRate; // "25/1", "30000/1001"
    QString SampleAspect;
    QString DisplayAspect;
    int FrameCount = -1;      // counted frames
    double VideoSeconds = -1; // the video stream's duration, where the container keeps one
    QString AudioCodec;
    int SampleRate = 0;
    double AudioSeconds = -1;
    double FormatSeconds = -1;
    bool HasAudio = false;
    QJsonObject Json;
};

// Runs ffprobe (counting frames and reading the audio packets' end).
TProbe probeMedia(const QString &path);
// Runs a program with arguments; its exit code (-1 when it did not run) and its merged output.
int runTool(const QString &program, const QStringList &arguments, QString &output, int timeoutMs = 60000);
// A clip of ffmpeg's moving test picture of size ("160x120") at 25 pictures a second, seconds long, as
// rawvideo AVI in pixelFormat ("pal8": pictures indexing a palette); ffmpeg's complaint, empty when made.
QString makeTestSourceAvi(const QString &path, const QString &size, int seconds, const QString &pixelFormat);
// A rawvideo AVI of seconds at 25 pictures a second whose header states pictures four times larger
// than its packets hold: the file reads, every packet is too short to decode, no picture comes out.
// ffmpeg's complaint, empty when made.
QString makeUndecodableAvi(const QString &path, int seconds);

} // namespace vtl::test
