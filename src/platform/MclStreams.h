// Owning handles of FFmpeg's contexts, frames and packets, and the opening of local media files and
// their decoders within the picture-size bound every decoder keeps.
#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

struct AVFormatContext;
struct AVCodecContext;
struct AVStream;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace vtl {

struct TMclInputCloser
{
    void operator()(AVFormatContext *Context) const;
};
using TMclInput = std::unique_ptr<AVFormatContext, TMclInputCloser>;
// Largest video picture any decoder is opened for or gives: 8192 x 8192 pixels, far above any camera's
// clips (8K is 7680 x 4320). Larger pictures are refused before decoding, as their frames alone would
// take gigabytes.
constexpr int64_t MclMaxVideoPixels = int64_t(8192) * 8192;

// The hold its owner keeps on a reader of a file that may sit on a slow or stalled mount: Stop ends the
// reads at their next chance (FFmpeg asks before every read and between packets), and each chance is
// stamped, so that the owner can tell a reader that sits in one read from one that moves on.
class TMclReadControl
{
public:
    using TClock = std::chrono::steady_clock;

    TMclReadControl() { Stamp(); }

    void RequestStop() { FStop = true; }
    // Asked to stop, or the program ends (MclEndReads).
    [[nodiscard]] bool StopRequested() const;
    // The reader moved on now.
    void Stamp() { FLastMove = TClock::now().time_since_epoch().count(); }
    // How long the reader has not moved on.
    [[nodiscard]] TClock::duration SinceLastMove() const
    {
        return TClock::now() - TClock::time_point(TClock::duration(FLastMove.load()));
    }

private:
    std::atomic<bool> FStop{false};
    std::atomic<TClock::rep> FLastMove{0};
};

// How long a clip's reader may sit in one read (a stalled or unplugged mount) before the clip is
// given up as unreadable.
constexpr std::chrono::seconds MclReadStallLimit{15};

// Ends the reads of every reader with a control at their next chance, now and later: the program
// ends, and readers on detached workers (that nothing waits for) must leave FFmpeg and the program's
// state alone meanwhile. Called at the process's exit once a detached reader was started.
void MclEndReads();
[[nodiscard]] bool MclReadsEnded();
// Runs Work on a worker thread that nobody joins (a read of a stalled mount keeps neither a close nor
// the program's exit waiting): Work owns everything it uses and reads only with a control, which
// answers stop once the program ends. The program's end waits a quarter second at most for such
// workers to leave.
void MclRunDetached(std::function<void()> Work);

// Opens a local media file (a regular file only: CheckOutsideFile) and reads its stream facts, decoding
// no picture above MclMaxVideoPixels; null with Error set when it cannot, or when a video stream declares
// a larger picture.
// TooLarge (when given) says the refusal was for the picture's size. Control (when given) stops the
// input's reads, now and later, and is stamped as they move on; it must outlive the input.
TMclInput MclOpenInput(const QString &FileName, QString &Error, bool *TooLarge = nullptr,
                       TMclReadControl *Control = nullptr);

struct TMclCodecCloser
{
    void operator()(AVCodecContext *Context) const;
};
using TMclCodec = std::unique_ptr<AVCodecContext, TMclCodecCloser>;
struct TMclFrameCloser
{
    void operator()(AVFrame *Frame) const;
};
using TMclFrame = std::unique_ptr<AVFrame, TMclFrameCloser>;
struct TMclPacketCloser
{
    void operator()(AVPacket *Packet) const;
};
using TMclPacket = std::unique_ptr<AVPacket, TMclPacketCloser>;
struct TMclScalerCloser
{
    void operator()(SwsContext *Context) const;
};
using TMclScaler = std::unique_ptr<SwsContext, TMclScalerCloser>;
// Whether a seek in the stream keeps its pictures right: not for pictures that index a palette, whose
// palette comes with the stream's first packet only (after a seek they decode without it), so their
// readers decode from the start.
[[nodiscard]] bool MclSeekKeepsPictures(const AVStream &Stream);
// Gives Decoder the input's next packet of stream Stream (packets of other streams are skipped), or the
// end of the stream once the input has no more or Stop is set: Flushing is set then, and the call does
// nothing more.
void MclFeedDecoder(AVFormatContext &Input, AVCodecContext &Decoder, int Stream, AVPacket &Packet,
                    bool &Flushing, bool Stop = false);
// Largest video picture the players (the preview and the viewer) show: 4096 x 2160 (cinema 4K). The
// media player hands every frame to the window's thread, which converts it to draw it: larger pictures
// outrun it and fill gigabytes with the frames queued meanwhile before the player fails.
constexpr int64_t MclMaxPlayedVideoPixels = int64_t(4096) * 2160;

// Which bound a picture is held to.
enum class TMclPictureBound
{
    Decoded, // MclMaxVideoPixels: every decoder (the renderer, the frame grabs)
    Played   // MclMaxPlayedVideoPixels: the players
};

// Why a video picture of width x height is refused (larger than the bound); none when it is within.
[[nodiscard]] std::optional<QString> MclVideoSizeRefusal(int64_t Width, int64_t Height,
                                                         TMclPictureBound Bound = TMclPictureBound::Decoded);
// Opens the decoder of an input stream, bounded to MclMaxVideoPixels; null with Error set when there is
// none, the stream's picture is larger, or it cannot start. Threads above 0 bounds its threads (each
// holds a picture of its own).
TMclCodec MclOpenDecoder(AVStream *Stream, QString &Error, unsigned Threads = 0);

// The video stream every view and output of a clip takes: the one libavformat picks as the file's best
// (its default stream before others); cover pictures of music files are no video. -1 when there is none.
[[nodiscard]] int MclChooseVideoStream(AVFormatContext &Input);
// That stream's place among the file's video streams (cover pictures aside), as players number their
// video tracks; -1 when Stream is no such stream.
[[nodiscard]] int MclVideoTrackOf(const AVFormatContext &Input, int Stream);

// FFmpeg's text for one of its error numbers.
QString MclAvErrorText(int Err);

} // namespace vtl
