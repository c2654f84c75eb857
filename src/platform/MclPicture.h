// Decoded video pictures turned into RGB pictures: one conversion for every place that shows or uses
// a clip's frames (the renderer, the frame grabs and the players), with the clip's own colour matrix
// and range.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <array>
#include <optional>

struct AVCodecParameters;
struct SwsContext;

namespace vtl {

class TMclReadControl;

// The layouts of decoded pictures a player hands over.
enum class TMclPlaneFormat
{
    Yuv420P,
    Yuv422P,
    Yuv444P,
    Yuv420P10, // 16-bit little-endian samples
    Nv12,
    Nv21,
    Uyvy,
    Yuyv,
    P010,
    P016,
    Gray8,
    Gray16,
    // Packed 4:4:4, the bytes of a pixel in the order A, Y, U, V.
    Ayuv,
    // Packed RGB, named by the order of its bytes in memory.
    Argb,
    Xrgb,
    Bgra,
    Bgrx,
    Abgr,
    Xbgr,
    Rgba,
    Rgbx
};

// The matrix that turns a picture's YUV into RGB. Unspecified is BT.601, as the encoders write it.
enum class TMclColourMatrix
{
    Unspecified,
    BT601,
    BT709,
    BT2020,
    Smpte240M,
    Fcc
};

// Unspecified is the studio range (16-235), except for the JPEG pixel formats, which are full.
enum class TMclColourRange
{
    Unspecified,
    Studio,
    Full
};

// The transfer the clip states. Pictures are shown as their values stand (no tone mapping), in
// every view and output alike; it is kept with the clip's other colour facts.
enum class TMclColourTransfer
{
    Unspecified,
    BT709,
    Srgb,
    Pq,
    Hlg,
    Other
};

// A clip's colours: one set for the whole clip, read from the file's video stream once, and used by
// every view and output that converts its pictures, whatever layout they arrive in.
struct TMclClipColours
{
    TMclColourMatrix Matrix = TMclColourMatrix::BT601;
    TMclColourRange Range = TMclColourRange::Studio;
    TMclColourTransfer Transfer = TMclColourTransfer::Unspecified;
    friend bool operator==(const TMclClipColours &, const TMclClipColours &) = default;
};

// The colours of a video stream as the probe of its file states them: an untagged stream is BT.601,
// studio range, except the JPEG pixel formats, which are full range.
[[nodiscard]] TMclClipColours MclStreamColours(const AVCodecParameters &Stream);
// What a file's probe tells of the pictures of its video stream.
struct TMclClipFacts
{
    TMclClipColours Colours;
    // The pictures are indices into a palette (pal8).
    bool Paletted = false;
    // The stream was read to its end (or far into it) and its decoder gave no picture: nothing of the
    // clip can be shown.
    bool NoPicture = false;
    // The place of the stream every view takes among the file's video streams (MclVideoTrackOf).
    int VideoTrack = 0;
};
// Why a clip of which no picture decodes cannot be played.
inline const QString MclNoPictureReason = QStringLiteral("no picture could be decoded");
// The facts of the file's video stream (MclChooseVideoStream); none when the file cannot be read or has
// no video. The stream is decoded up to its first picture. Control (when given) stops the reads.
[[nodiscard]] std::optional<TMclClipFacts> MclReadClipFacts(const QString &FileName,
                                                            TMclReadControl *Control = nullptr);

// A decoded picture in memory the caller owns: Data and Stride per plane (Yuv420P: Y, U, V).
struct TMclPlanes
{
    TMclPlaneFormat Format = TMclPlaneFormat::Yuv420P;
    QSize Size;
    std::array<const uchar *, 4> Data{};
    std::array<int, 4> Stride{};
    TMclClipColours Colours;
};

// The picture as QImage::Format_RGB32 of its own size, or of Size when one is given (scaled in the same
// pass); null when it cannot be converted.
[[nodiscard]] QImage MclPlanesToPicture(const TMclPlanes &Planes, QSize Size = QSize());
// An RGB32 picture for the scaler to write into: its vector code writes whole blocks of pixels past a
// row's end (a 2x2 picture's rows take 8 bytes, its blocks 32 or more), so rows are aligned to 64
// bytes and a spare run follows the last. A null picture where the memory cannot be had.
[[nodiscard]] QImage MclScalerTargetPicture(QSize Size);

// Sets Scaler (made for pictures of the FFmpeg pixel format SourceFormat) to read their YUV with the
// clip's colours. Call it after every sws_getContext / sws_getCachedContext, before sws_scale.
void MclUseClipColours(SwsContext *Scaler, const TMclClipColours &Colours, int SourceFormat);

} // namespace vtl
