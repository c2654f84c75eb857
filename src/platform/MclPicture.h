// Decoded video pictures turned into RGB pictures: one conversion for every place that shows or uses
// a clip's frames (the renderer, the frame grabs and the players), with the clip's own colour matrix
// and range.
#pragma once

#include <QImage>
#include <QSize>
#include <array>

struct AVFrame;
struct SwsContext;

namespace vtl {

// The layouts of decoded pictures a player hands over.
enum class TMclPlaneFormat
{
    Yuv420P,
    Yuv422P,
    Yuv444P,
    Nv12,
    Nv21,
    Uyvy,
    Yuyv,
    P010,
    P016,
    Gray8,
    Gray16,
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
    BT2020
};

// Unspecified is the studio range (16-235), except for the JPEG pixel formats, which are full.
enum class TMclColourRange
{
    Unspecified,
    Studio,
    Full
};

// A decoded picture in memory the caller owns: Data and Stride per plane (Yuv420P: Y, U, V).
struct TMclPlanes
{
    TMclPlaneFormat Format = TMclPlaneFormat::Yuv420P;
    QSize Size;
    std::array<const uchar *, 4> Data{};
    std::array<int, 4> Stride{};
    TMclColourMatrix Matrix = TMclColourMatrix::Unspecified;
    TMclColourRange Range = TMclColourRange::Unspecified;
};

// The picture as QImage::Format_RGB32 of its own size; null when it cannot be converted.
[[nodiscard]] QImage MclPlanesToPicture(const TMclPlanes &Planes);

// Sets Scaler (made for Frame's pixel format) to read Frame's YUV with its own colour matrix and range.
// Call it after every sws_getContext / sws_getCachedContext, before sws_scale.
void MclUseFrameColours(SwsContext *Scaler, const AVFrame *Frame);

} // namespace vtl
