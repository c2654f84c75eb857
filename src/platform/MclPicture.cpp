#include "platform/MclPicture.h"
#include "platform/MclStreams.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace vtl {

namespace {

AVPixelFormat PlanePixelFormat(TMclPlaneFormat format)
{
    switch (format) {
    case TMclPlaneFormat::Yuv420P:
        return AV_PIX_FMT_YUV420P;
    case TMclPlaneFormat::Yuv422P:
        return AV_PIX_FMT_YUV422P;
    case TMclPlaneFormat::Yuv444P:
        return AV_PIX_FMT_YUV444P;
    case TMclPlaneFormat::Nv12:
        return AV_PIX_FMT_NV12;
    case TMclPlaneFormat::Nv21:
        return AV_PIX_FMT_NV21;
    case TMclPlaneFormat::Uyvy:
        return AV_PIX_FMT_UYVY422;
    case TMclPlaneFormat::Yuyv:
        return AV_PIX_FMT_YUYV422;
    case TMclPlaneFormat::P010:
        return AV_PIX_FMT_P010LE;
    case TMclPlaneFormat::P016:
        return AV_PIX_FMT_P016LE;
    case TMclPlaneFormat::Gray8:
        return AV_PIX_FMT_GRAY8;
    case TMclPlaneFormat::Gray16:
        return AV_PIX_FMT_GRAY16LE;
    case TMclPlaneFormat::Argb:
        return AV_PIX_FMT_ARGB;
    case TMclPlaneFormat::Xrgb:
        return AV_PIX_FMT_0RGB;
    case TMclPlaneFormat::Bgra:
        return AV_PIX_FMT_BGRA;
    case TMclPlaneFormat::Bgrx:
        return AV_PIX_FMT_BGR0;
    case TMclPlaneFormat::Abgr:
        return AV_PIX_FMT_ABGR;
    case TMclPlaneFormat::Xbgr:
        return AV_PIX_FMT_0BGR;
    case TMclPlaneFormat::Rgba:
        return AV_PIX_FMT_RGBA;
    case TMclPlaneFormat::Rgbx:
        return AV_PIX_FMT_RGB0;
    }
    return AV_PIX_FMT_NONE;
}

AVColorSpace PlaneColourSpace(TMclColourMatrix matrix)
{
    switch (matrix) {
    case TMclColourMatrix::BT601:
        return AVCOL_SPC_SMPTE170M;
    case TMclColourMatrix::BT709:
        return AVCOL_SPC_BT709;
    case TMclColourMatrix::BT2020:
        return AVCOL_SPC_BT2020_NCL;
    case TMclColourMatrix::Unspecified:
        break;
    }
    return AVCOL_SPC_UNSPECIFIED;
}

AVColorRange PlaneColourRange(TMclColourRange range)
{
    switch (range) {
    case TMclColourRange::Studio:
        return AVCOL_RANGE_MPEG;
    case TMclColourRange::Full:
        return AVCOL_RANGE_JPEG;
    case TMclColourRange::Unspecified:
        break;
    }
    return AVCOL_RANGE_UNSPECIFIED;
}

int ScalerMatrix(AVColorSpace space)
{
    switch (space) {
    case AVCOL_SPC_BT709:
        return SWS_CS_ITU709;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return SWS_CS_BT2020;
    case AVCOL_SPC_SMPTE240M:
        return SWS_CS_SMPTE240M;
    case AVCOL_SPC_FCC:
        return SWS_CS_FCC;
    default:
        // BT.601 (BT470BG, SMPTE170M) and untagged pictures.
        return SWS_CS_ITU601;
    }
}

bool IsJpegPixelFormat(AVPixelFormat format)
{
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ411P:
        return true;
    default:
        return false;
    }
}

void UseColours(SwsContext *scaler, AVColorSpace space, AVColorRange range, AVPixelFormat format)
{
    const AVPixFmtDescriptor *description = av_pix_fmt_desc_get(format);
    // RGB sources have no matrix to choose.
    if (!scaler || !description || (description->flags & AV_PIX_FMT_FLAG_RGB))
        return;
    int *inverse = nullptr;
    int *table = nullptr;
    int sourceFull = 0;
    int targetFull = 0;
    int brightness = 0;
    int contrast = 0;
    int saturation = 0;
    if (sws_getColorspaceDetails(scaler, &inverse, &sourceFull, &table, &targetFull, &brightness, &contrast,
                                 &saturation) < 0)
        return;
    const bool full =
        range == AVCOL_RANGE_JPEG || (range == AVCOL_RANGE_UNSPECIFIED && IsJpegPixelFormat(format));
    (void)sws_setColorspaceDetails(scaler, sws_getCoefficients(ScalerMatrix(space)), full ? 1 : 0, table,
                                   targetFull, brightness, contrast, saturation);
}

} // namespace

void MclUseFrameColours(SwsContext *Scaler, const AVFrame *Frame)
{
    if (Frame)
        UseColours(Scaler, Frame->colorspace, Frame->color_range, AVPixelFormat(Frame->format));
}

QImage MclPlanesToPicture(const TMclPlanes &Planes)
{
    const int width = Planes.Size.width();
    const int height = Planes.Size.height();
    if (width <= 0 || height <= 0 || int64_t(width) * height > MclMaxVideoPixels || !Planes.Data[0])
        return {};
    const AVPixelFormat format = PlanePixelFormat(Planes.Format);
    TMclScaler scaler(sws_getContext(width, height, format, width, height, AV_PIX_FMT_BGR0, SWS_BICUBIC,
                                     nullptr, nullptr, nullptr));
    if (!scaler)
        return {};
    UseColours(scaler.get(), PlaneColourSpace(Planes.Matrix), PlaneColourRange(Planes.Range), format);
    QImage picture(width, height, QImage::Format_RGB32);
    if (picture.isNull())
        return {};
    uint8_t *target[1] = {picture.bits()};
    const int targetStride[1] = {int(picture.bytesPerLine())};
    if (sws_scale(scaler.get(), Planes.Data.data(), Planes.Stride.data(), 0, height, target, targetStride) <=
        0)
        return {};
    return picture;
}

} // namespace vtl
