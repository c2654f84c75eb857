// The inside of one conversion handle of the media conversion library: its settings, its callbacks
// and the encoding run itself.
#pragma once

#include "platform/Mcl.h"
#include "platform/MclFormats.h"

#include <QElapsedTimer>
#include <atomic>
#include <memory>

struct AVFormatContext;
struct AVCodecContext;
struct AVStream;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace vtl {

// What a source callback handed over during one call.
class TMclSource
{
public:
    enum class TKind
    {
        None,
        Picture,
        File,
        Finished
    };

    TKind Kind = TKind::None;
    QImage Picture;
    double Rate = 0.0; // 0: one output frame
    QString FileName;
    bool KeyFrame = false; // the item's first output frame starts a GOP
};

class TMclConversion
{
public:
    TMclSettings Settings;
    TMclVideoSourceFunc VideoSource;
    TMclVideoFunc VideoFunc;
    TMclAudioSourceFunc AudioSource;
    TMclAudioFunc AudioFunc;
    TMclProgressFunc Progress;
    TMclErrorFunc ErrorFunc;
    bool TruncateAudio = true;
    TMclEncoding Encoding = TMclEncoding::OwnThread;
    int ExpectedFrames = 0; // 0: not known
    QString VideoFileName;
    QString AudioFileName;

    std::atomic<bool> AbortRequested{false};
    std::atomic<bool> Running{false};

    // Runs the whole conversion; 0 or an error number (the library's last error is set too).
    int Convert();
    double ElapsedSeconds() const;

private:
    QElapsedTimer FTimer;
    qint64 FLastElapsedMs = 0;
};

// The library's last error (shared with MclGetError / MclGetErrorStr).
void MclSetLastError(int Code, const QString &Text);
// The last error message FFmpeg itself logged, for more telling error texts.
QString MclLastFFmpegMessage();
// Writes a line into the library's log when one was started (extra lines only with MclLogExtra).
void MclLog(const QString &Line, bool Extra = false);
// Starts a new conversion's share of FFmpeg log lines.
void MclLogResetBudget();
// FFmpeg's messages go to the library's log from the first use on.
void MclInstallFFmpegLog();
struct TMclInputCloser
{
    void operator()(AVFormatContext *Context) const;
};
using TMclInput = std::unique_ptr<AVFormatContext, TMclInputCloser>;
// Largest video picture any decoder is opened for or gives: 8192 x 8192 pixels, far above any camera's
// clips (8K is 7680 x 4320). Larger pictures are refused before decoding, as their frames alone would
// take gigabytes.
constexpr int64_t MclMaxVideoPixels = int64_t(8192) * 8192;

// Opens a local media file (a regular file only: CheckOutsideFile) and reads its stream facts, decoding
// no picture above MclMaxVideoPixels; null with Error set when it cannot, or when a video stream declares
// a larger picture.
TMclInput MclOpenInput(const QString &FileName, QString &Error);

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
// Whether a video picture of width x height is within MclMaxVideoPixels; Error says why not.
[[nodiscard]] bool MclVideoSizeAllowed(int64_t Width, int64_t Height, QString &Error);
// Opens the decoder of an input stream, bounded to MclMaxVideoPixels; null with Error set when there is
// none, the stream's picture is larger, or it cannot start.
TMclCodec MclOpenDecoder(AVStream *Stream, QString &Error);

// Converts a picture of QImage::Format_RGB32 into the planes of a YUV420P frame (its buffers set):
// BT.601 studio range, each chroma sample the mean of its 2 x 2 pixels. Only the part both cover is
// written.
void MclPictureToYuv420(const QImage &Picture, AVFrame *Frame);

// A name FFmpeg opens as a local file only (never as a protocol such as "http:" or "concat:").
QByteArray MclLocalFileUrl(const QString &FileName);

} // namespace vtl
