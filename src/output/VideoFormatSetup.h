// How a video file's format sets the media conversion library up: the preset, the frame size, the
// codecs that take the place of the preset's, and the line the job's log gets about the format.
#pragma once

#include "output/OutputFormats.h"

#include <QString>
#include <cstdint>

namespace vtl {

// The frame size a format's video takes.
enum class TVideoFrameSize
{
    Preset,   // the preset's frame size
    Standard, // 720 x 576 or 720 x 480
    Own       // the job's own video size
};

struct TVideoFormatSetup
{
    int Preset = -1; // the library's preset; -1: an unknown format
    TVideoFrameSize Size = TVideoFrameSize::Preset;
    std::uint32_t VideoCodec = 0; // 0: the preset's
    int AudioCodec = 0;           // 0: the preset's
    QString Log;                  // empty: nothing to log
};

// The set-up of the video file the format writes, at the output quality (3: the best DVD preset) and
// with AC3 or MP2 sound for DVD video.
[[nodiscard]] TVideoFormatSetup VideoFormatSetupOf(TSlideshowFormat format, int quality, bool ac3);

} // namespace vtl
