// The largest clips the players accept play to their end: a 4096x2160 clip in 4:4:4, as ffmpeg encodes
// an RGB source by default, and in 4:2:0 shows pictures every second of its length and reaches its end;
// its decoder works on as many threads as its decoded pictures' budget allows.
#include "MediaTestSupport.h"
#include "TestSupport.h"
#include "output/widgets/MediaPipelineTuning.h"
#include "output/widgets/QtMediaDevice.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace vtl;
using namespace vtl::test;

namespace {

class LargeClipPlaybackTest : public TempDirTest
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
        QStringList errors;
        int frames = 0;
        std::int64_t furthest = 0;
        bool playing = false;
        device.OnError = [&](const QString &text) { errors << text; };
        device.OnFrame = [&] { ++frames; };
        device.Open(clip);
        device.Play();
        const bool ended = WaitFor(
            [&] {
                furthest = std::max(furthest, device.Position());
                playing = playing || device.Mode() == TMPModes::mpPlaying;
                return !errors.isEmpty() || (playing && device.Mode() == TMPModes::mpStopped);
            },
            180000);
        ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_TRUE(ended) << "the clip stood at " << furthest << " ms after " << frames << " pictures";
        EXPECT_GE(frames, ClipSeconds) << "a busy machine may drop a late picture, but shows one a second";
        EXPECT_GE(furthest, 2500) << "of " << device.Length() << " ms";
        device.Close();
    }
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
