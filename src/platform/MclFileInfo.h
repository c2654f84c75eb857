// Facts about a media file read by the media conversion library: video and audio presence, lengths,
// frame count, frame size and rate, the display aspect of MPEG video, and one frame as a picture.
#pragma once

#include "platform/MclPicture.h"
#include "platform/MclStreams.h"

#include <QImage>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

struct AVRational;

namespace vtl {

// What a media file holds; the video facts are those of the stream every view and output takes
// (MclChooseVideoStream).
struct TMclFileInfo
{
    int VideoPresent = 0;
    int VideoStream = -1; // the stream's index in the file
    int VideoTrack = -1;  // its place among the file's video streams, as players number their tracks
    TMclClipColours Colours;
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
// Control (when given) stops the reads: the file then counts as unreadable.
int MclGetFileInfo(const QString &FileName, int Flags, TMclFileInfo &Info,
                   const TMclInfoProgressFunc &Progress, int Reserved, TMclReadControl *Control = nullptr);
// One picture of a video file: the first frame at or after Seconds (a clip not that long gives its first
// frame, one whose length is not known its last), in its display shape, scaled down to fit inside MaxWidth x
// MaxHeight (never enlarged; 0 means no limit). Safe on any thread. 0 with Image set, MCL_ERR_ABORTED when
// Abort was set meanwhile, else MCL_ERR_READ_SOURCE.
int MclGrabFrame(const QString &FileName, double Seconds, int MaxWidth, int MaxHeight, QImage &Image,
                 const std::atomic<bool> *Abort = nullptr);
// A decoded frame as a picture of its display shape (its pixels Sar wide) in the clip's colours, scaled
// down to fit inside MaxWidth x MaxHeight (0: no limit): the one conversion of the frame grabs and of the
// players' own decoding. False when it cannot be converted.
[[nodiscard]] bool MclFrameToPicture(const AVFrame *Frame, const TMclClipColours &Colours, AVRational Sar,
                                     int MaxWidth, int MaxHeight, QImage &Picture);
// The clockwise turn (0, 90, 180 or 270 degrees) the stream's display matrix asks for: players show the
// clip turned so.
[[nodiscard]] int MclStreamRotation(const AVStream *Stream);
// Display aspect ratio (width / height) of the file's video, 0 when there is none.
double MclMpegGetAspectRatio(const QString &FileName);
// Why a clip is refused before it plays or is rendered: the picture of one of its frames, any frame and
// not only the size its header states, is larger than the bound. None for any other file (what cannot
// be read is the player's to report). The file is read through once, its frames' headers parsed;
// where a codec's headers tell no sizes, its frames are decoded. The verdicts of the last
// MclMaxSizeVerdicts files are kept while a file keeps its size and time.
[[nodiscard]] std::optional<QString> MclVideoSizeRefusal(const QString &FileName, TMclPictureBound Bound);
constexpr int MclMaxSizeVerdicts = 8192;

// The same check on a worker thread that reads the clip from its start while a player plays it: the
// player takes only frames up to CheckedSeconds. A verdict known from before is there at once, with no
// thread. Progress is called on the worker thread each time the check moved on and when it ends, never
// after the watch is gone.
class TMclSizeWatch
{
public:
    TMclSizeWatch(const QString &FileName, TMclPictureBound Bound, std::function<void()> Progress);
    // Stops the worker without waiting for it: a read it sits in ends by itself, the rest of its reads
    // are refused, and it tells nothing more.
    ~TMclSizeWatch();
    TMclSizeWatch(const TMclSizeWatch &) = delete;
    TMclSizeWatch &operator=(const TMclSizeWatch &) = delete;

    // Seconds from the clip's start up to which every frame was found within the bound; infinite once
    // the whole clip was.
    [[nodiscard]] double CheckedSeconds() const;
    // The whole clip was read, or a frame was refused.
    [[nodiscard]] bool Finished() const;
    // Why the clip is refused, once a frame over the bound was found.
    [[nodiscard]] std::optional<QString> Refusal() const;
    // The check is not finished and its reader has not moved on for MclReadStallLimit.
    [[nodiscard]] bool Stalled() const;

private:
    struct TShared;
    std::shared_ptr<TShared> FShared;
};

} // namespace vtl
