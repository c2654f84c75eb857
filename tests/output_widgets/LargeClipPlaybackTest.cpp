// The largest clips the players accept play to their end: a 4096x2160 clip in 4:4:4, as ffmpeg encodes
// an RGB source by default, and in 4:2:0 shows pictures every second of its length and reaches its end;
// its decoder works on as many threads as its decoded pictures' budget allows.
#include "MediaTestSupport.h"
#include "TestSupport.h"
#include "output/widgets/MediaPipelineTuning.h"
#include "output/widgets/QtMediaDevice.h"

#include <QThread>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace vtl;
using namespace vtl::test;

namespace {

class LargeClipPlaybackTest : public TempDirTest
{};

class LateWindowPlaybackTest : public TempDirTest
{};

constexpr int ClipFrames = 90; // three seconds at 30 frames a second
constexpr int ClipSeconds = 3;

// A moving test pattern at the largest size the players accept.
bool MakeClip(const QString &file, const QString &pixelFormat)
{
    QString out;
    const int rc = runTool("ffmpeg",
                           {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=4096x2160:rate=30",
                            "-frames:v", QString::number(ClipFrames), "-pix_fmt", pixelFormat, "-c:v",
                            "libx264", "-preset", "ultrafast", file},
                           out, 180000);
    EXPECT_EQ(rc, 0) << out.toStdString();
    return rc == 0;
}

// What a player reported while it played a clip until the clip stopped by itself or failed.
struct TPlayed
{
    bool Ended = false;
    QStringList Errors;
    int Frames = 0;
    std::int64_t Furthest = 0; // the furthest position seen, milliseconds
    std::int64_t Length = 0;
};

// Plays clip in device until it stops by itself or fails (however slow the machine); onFrame runs as the
// window thread is handed each picture.
TPlayed PlayThrough(TQtMediaDevice &device, const QString &clip, const std::function<void()> &onFrame = {})
{
    TPlayed played;
    bool playing = false;
    device.OnError = [&](const QString &text) { played.Errors << text; };
    device.OnFrame = [&] {
        ++played.Frames;
        if (onFrame)
            onFrame();
    };
    device.Open(clip);
    device.Play();
    played.Ended = WaitFor(
        [&] {
            played.Furthest = std::max(played.Furthest, device.Position());
            playing = playing || device.Mode() == TMPModes::mpPlaying;
            return !played.Errors.isEmpty() || (playing && device.Mode() == TMPModes::mpStopped);
        },
        180000);
    played.Length = device.Length();
    device.Close();
    device.OnError = nullptr;
    device.OnFrame = nullptr;
    return played;
}

} // namespace

TEST_F(LargeClipPlaybackTest, AFullSizeClipPlaysToItsEnd)
{
    // A picture that comes late may be dropped, but nothing upstream of the sink skips any: the sink
    // shows one every second however late, and the position never stands still.
    for (const char *pixelFormat : {"yuv444p", "yuv420p"}) {
        SCOPED_TRACE(pixelFormat);
        const QString clip = path(QString("clip-%1.mp4").arg(pixelFormat));
        ASSERT_TRUE(MakeClip(clip, pixelFormat));
        TQtMediaDevice device;
        const TPlayed played = PlayThrough(device, clip);
        ASSERT_TRUE(played.Errors.isEmpty()) << played.Errors.join('\n').toStdString();
        EXPECT_TRUE(played.Ended) << "the clip stood at " << played.Furthest << " ms after " << played.Frames
                                  << " pictures";
        EXPECT_GE(played.Frames, ClipSeconds)
            << "a busy machine may drop a late picture, but shows one a second";
        EXPECT_GE(played.Furthest, 2500) << "of " << played.Length << " ms";
    }
}

// The player's window thread is late with every picture it is handed (a busy machine, a large picture
// drawn): it takes each one but is through with it only after the media framework stopped waiting for
// it. The clip fails with none of them ("Internal data stream error"): it plays on to its end.
TEST_F(LateWindowPlaybackTest, AWindowThreadLateWithEveryPictureNeitherFailsNorStopsTheClip)
{
    const QString clip = path("clip.mp4");
    ASSERT_TRUE(writeTestClip(clip, 2.0, "libx264"));
    // Longer than the media framework waits for the window thread to take a picture (300 ms).
    constexpr int LateMs = 400;
    TQtMediaDevice device;
    const TPlayed played = PlayThrough(device, clip, [] {
        // The window thread busy with the picture it was just handed: the fault itself, not a wait.
        QThread::msleep(LateMs);
    });
    ASSERT_TRUE(played.Errors.isEmpty())
        << played.Errors.join('\n').toStdString() << " after " << played.Frames << " pictures";
    EXPECT_TRUE(played.Ended) << "the clip stood at " << played.Furthest << " ms after " << played.Frames
                              << " pictures";
    EXPECT_GE(played.Frames, 2);
}

// A large clip's decoder holds a few pictures with each thread: its threads are as many as the budget of
// decoded pictures allows (a 4096x2160 4:4:4 clip's decoder on all cores took the player past 1.5 GB).
TEST(LargeClipDecoderThreadsTest, ThreadsFitTheBudgetOfDecodedPictures)
{
    const struct
    {
        TCodedPictureFormat Format;
        int Cores;
        std::optional<int> Threads;
    } cases[] = {
        {{4096, 2160, "4:4:4", 8}, 8, 1},
        {{4096, 2160, "4:2:0", 8}, 8, 3},
        {{4096, 2160, "", 0}, 8, 3},
        {{4096, 2160, "4:2:2", 8}, 8, 2},
        {{4096, 2160, "4:2:0", 10}, 8, 1},
        {{3840, 2160, "4:2:0", 8}, 2, 2},
        {{2048, 1080, "4:2:0", 8}, 8, 8},
        {{8192, 4320, "4:4:4", 12}, 8, 1},
        {{1920, 1080, "4:4:4", 8}, 8, std::nullopt}, // up to full HD: the decoder's own choice
    };
    for (const auto &[format, cores, threads] : cases) {
        SCOPED_TRACE(QString("%1x%2 %3 %4-bit on %5 cores")
                         .arg(format.Width)
                         .arg(format.Height)
                         .arg(format.ChromaFormat)
                         .arg(format.BitDepth)
                         .arg(cores)
                         .toStdString());
        EXPECT_EQ(LargeClipDecoderThreads(format, cores), threads);
    }
    EXPECT_EQ(DecodedPictureBytes({4096, 2160, "4:4:4", 8}), 4096 * 2160 * 3);
    EXPECT_EQ(DecodedPictureBytes({4096, 2160, "4:0:0", 10}), 4096 * 2160 * 2);
}
