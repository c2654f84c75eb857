/*
 * Turns a player's video frame into a picture in the clip's own colours. The frame is mapped into
 * memory, its planes are described by pointer and stride, and MclPlanesToPicture converts them
 * together with the clip's colours. A frame whose layout has no entry in the table, or which
 * cannot be mapped, goes through Qt's conversion instead and then does not use those colours.
 */
#include "output/widgets/VideoFramePicture.h"

#include "platform/MclPicture.h"

#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <optional>
#include <utility>

namespace vtl {

namespace {

// The plane layout for a Qt pixel format, or nothing, which sends the frame to Qt's conversion.
// Premultiplied formats share the entry of their plain form, as only the layout is told here. A
// format added for YV12's kind of plane order also needs the swap in VideoFramePicture.
std::optional<TMclPlaneFormat> PlaneFormatOf(QVideoFrameFormat::PixelFormat format)
{
    switch (format) {
    case QVideoFrameFormat::Format_YUV420P:
    case QVideoFrameFormat::Format_YV12: // its chroma planes swapped
        return TMclPlaneFormat::Yuv420P;
    case QVideoFrameFormat::Format_YUV422P:
        return TMclPlaneFormat::Yuv422P;
    case QVideoFrameFormat::Format_YUV420P10:
        return TMclPlaneFormat::Yuv420P10;
    case QVideoFrameFormat::Format_AYUV:
    case QVideoFrameFormat::Format_AYUV_Premultiplied:
        return TMclPlaneFormat::Ayuv;
    case QVideoFrameFormat::Format_NV12:
        return TMclPlaneFormat::Nv12;
    case QVideoFrameFormat::Format_NV21:
        return TMclPlaneFormat::Nv21;
    case QVideoFrameFormat::Format_UYVY:
        return TMclPlaneFormat::Uyvy;
    case QVideoFrameFormat::Format_YUYV:
        return TMclPlaneFormat::Yuyv;
    case QVideoFrameFormat::Format_P010:
        return TMclPlaneFormat::P010;
    case QVideoFrameFormat::Format_P016:
        return TMclPlaneFormat::P016;
    case QVideoFrameFormat::Format_Y8:
        return TMclPlaneFormat::Gray8;
    case QVideoFrameFormat::Format_Y16:
        return TMclPlaneFormat::Gray16;
    case QVideoFrameFormat::Format_ARGB8888:
    case QVideoFrameFormat::Format_ARGB8888_Premultiplied:
        return TMclPlaneFormat::Argb;
    case QVideoFrameFormat::Format_XRGB8888:
        return TMclPlaneFormat::Xrgb;
    case QVideoFrameFormat::Format_BGRA8888:
    case QVideoFrameFormat::Format_BGRA8888_Premultiplied:
        return TMclPlaneFormat::Bgra;
    case QVideoFrameFormat::Format_BGRX8888:
        return TMclPlaneFormat::Bgrx;
    case QVideoFrameFormat::Format_ABGR8888:
        return TMclPlaneFormat::Abgr;
    case QVideoFrameFormat::Format_XBGR8888:
        return TMclPlaneFormat::Xbgr;
    case QVideoFrameFormat::Format_RGBA8888:
        return TMclPlaneFormat::Rgba;
    case QVideoFrameFormat::Format_RGBX8888:
        return TMclPlaneFormat::Rgbx;
    default:
        return std::nullopt;
    }
}

} // namespace

QImage VideoFramePicture(const QVideoFrame &Frame, const TMclClipColours &Colours, QSize Size)
{
    if (!Frame.isValid())
        return {};
    const std::optional<TMclPlaneFormat> format = PlaneFormatOf(Frame.pixelFormat());
    // map() is not const, so it needs its own QVideoFrame; the copy shares the pixels with Frame.
    QVideoFrame mapped = Frame;
    // Mapping is tried only for a known layout, so this branch has nothing to unmap.
    if (!format || !mapped.map(QVideoFrame::ReadOnly)) {
        const QImage picture = Frame.toImage();
        // Scaling gives exactly Size, without keeping the proportions: 640 x 480 asked for as 320
        // x 320 is squeezed sideways.
        return Size.isEmpty() || picture.isNull()
                   ? picture
                   : picture.scaled(Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    TMclPlanes planes;
    planes.Format = *format;
    planes.Size = mapped.size();
    planes.Colours = Colours;
    // Bounded by the room in planes.Data. An NV12 frame fills two entries, a packed one such as
    // YUYV a single one.
    const int count = std::min(mapped.planeCount(), int(planes.Data.size()));
    for (int plane = 0; plane < count; ++plane) {
        planes.Data[plane] = mapped.bits(plane);
        planes.Stride[plane] = mapped.bytesPerLine(plane);
    }
    // YV12 stores V before U, while PlaneFormatOf calls it Yuv420P, which has U first. Each stride
    // must move with its plane.
    if (mapped.pixelFormat() == QVideoFrameFormat::Format_YV12) {
        std::swap(planes.Data[1], planes.Data[2]);
        std::swap(planes.Stride[1], planes.Stride[2]);
    }
    // The plane pointers point into the mapped frame, so the conversion has to finish before
    // unmap().
    QImage picture = MclPlanesToPicture(planes, Size);
    mapped.unmap();
    return picture;
}

} // namespace vtl
