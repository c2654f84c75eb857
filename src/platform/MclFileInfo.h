// Facts about a media file read by the media conversion library: video and audio presence, lengths,
// frame count, frame size and rate, and the display aspect of MPEG video.
#pragma once

#include <QString>
#include <functional>

namespace vtl {

struct TMclFileInfo
{
    int VideoPresent = 0;
    int VideoKind = 0; // MCL_VIDEO_MPEG for MPEG-1 and MPEG-2 video
    int FrameCount = 0;
    int Width = 0;
    int Height = 0;
    int AudioPresent = 0;
    double VideoSeconds = 0;
    double FrameRate = 0;
    double AudioSeconds = 0;
};

// File name and percent done while a file is read through.
using TMclInfoProgressFunc = std::function<void(const QString &FileName, float Percent)>;

// 0 with Info filled, else an error number (MCL_ERR_READ_SOURCE for a file that is not media).
// Files whose container keeps no lengths (MPEG program streams) are read through once to count.
int MclGetFileInfo(const QString &FileName, int Flags, TMclFileInfo &Info,
                   const TMclInfoProgressFunc &Progress, int Reserved);
// Display aspect ratio (width / height) of the file's video, 0 when there is none.
double MclMpegGetAspectRatio(const QString &FileName);

} // namespace vtl
