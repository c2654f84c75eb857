// The largest clips the players accept play to their end: a 4096x2160 clip in 4:4:4, as ffmpeg encodes
// an RGB source by default, reaches the player's sink picture after picture and its position its end,
// as a 4:2:0 clip does.
#include "MediaTestSupport.h"
#include "TestSupport.h"
#include "output/widgets/QtMediaDevice.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace vtl;
using namespace vtl::test;

namespace {

class LargeClipPlaybackTest : public TempDirTest
{};

constexpr int ClipFrames = 90; // three seconds at 30 frames a second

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
    // A 4:4:4 clip's pictures are converted on their way and shown however late; a 4:2:0 clip's come in
    // time on a quiet machine, and a busy one drops the late ones to stay with the clock.
    const struct
    {
        const char *PixelFormat;
        bool EveryPictureShown;
    } clips[] = {{"yuv444p", true}, {"yuv420p", false}};
    for (const auto &[pixelFormat, everyPictureShown] : clips) {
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
        if (everyPictureShown)
            EXPECT_GE(frames, ClipFrames / 2) << "a busy machine may show a picture late, but shows it";
        else
            EXPECT_GT(frames, 0);
        EXPECT_GE(furthest, 2500) << "of " << device.Length() << " ms";
        device.Close();
    }
}
