/*
 * Turns decoded picture planes into QImages through swscale and reads from a clip the facts needed
 * to show it in the right colours. MclReadClipFacts opens a file, takes matrix, range and transfer
 * from its stream tags, and then decodes until a first picture to learn whether the clip gives
 * one. MclPlanesToPicture goes from planes to picture: check the sizes, unpack AYUV, create a
 * scaler, set its colours, allocate the target, scale. MclUseClipColours has to run between
 * creating the scaler and scaling. Failures come back as a null image or an empty optional, not as
 * exceptions.
 */
#include "platform/MclPicture.h"
#include "platform/MclStreams.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/codec_par.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cstdlib>
#include <vector>

namespace vtl {

namespace {

// The X formats map to FFmpeg's variants with an unused byte, so that byte is not taken for alpha.
// A value outside the enum gives AV_PIX_FMT_NONE.
AVPixelFormat PlanePixelFormat(TMclPlaneFormat format)
{
    switch (format) {
    case TMclPlaneFormat::Yuv420P:
        return AV_PIX_FMT_YUV420P;
    case TMclPlaneFormat::Yuv422P:
        return AV_PIX_FMT_YUV422P;
    case TMclPlaneFormat::Yuv444P:
        return AV_PIX_FMT_YUV444P;
    case TMclPlaneFormat::Yuv420P10:
        return AV_PIX_FMT_YUV420P10LE;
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
    case TMclPlaneFormat::Ayuv: // unpacked to 4:4:4 first
        return AV_PIX_FMT_YUV444P;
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

// Unspecified ends at BT.601, the same fallback MatrixOf takes for untagged streams.
int ScalerMatrix(TMclColourMatrix matrix)
{
    switch (matrix) {
    case TMclColourMatrix::BT709:
        return SWS_CS_ITU709;
    case TMclColourMatrix::BT2020:
        return SWS_CS_BT2020;
    case TMclColourMatrix::Smpte240M:
        return SWS_CS_SMPTE240M;
    case TMclColourMatrix::Fcc:
        return SWS_CS_FCC;
    case TMclColourMatrix::BT601:
    case TMclColourMatrix::Unspecified:
        break;
    }
    return SWS_CS_ITU601;
}

TMclColourMatrix MatrixOf(AVColorSpace space)
{
    switch (space) {
    case AVCOL_SPC_BT709:
        return TMclColourMatrix::BT709;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return TMclColourMatrix::BT2020;
    case AVCOL_SPC_SMPTE240M:
        return TMclColourMatrix::Smpte240M;
    case AVCOL_SPC_FCC:
        return TMclColourMatrix::Fcc;
    default:
        // BT.601 (BT470BG, SMPTE170M), untagged streams and tags no scaler knows.
        return TMclColourMatrix::BT601;
    }
}

TMclColourTransfer TransferOf(AVColorTransferCharacteristic transfer)
{
    switch (transfer) {
    // These four tags describe practically the same curve, at different bit depths or for
    // different systems, so one value covers them.
    case AVCOL_TRC_BT709:
    case AVCOL_TRC_SMPTE170M:
    case AVCOL_TRC_BT2020_10:
    case AVCOL_TRC_BT2020_12:
        return TMclColourTransfer::BT709;
    case AVCOL_TRC_IEC61966_2_1:
        return TMclColourTransfer::Srgb;
    case AVCOL_TRC_SMPTE2084:
        return TMclColourTransfer::Pq;
    case AVCOL_TRC_ARIB_STD_B67:
        return TMclColourTransfer::Hlg;
    case AVCOL_TRC_UNSPECIFIED:
    case AVCOL_TRC_RESERVED:
    case AVCOL_TRC_RESERVED0:
        return TMclColourTransfer::Unspecified;
    default:
        return TMclColourTransfer::Other;
    }
}

// The YUVJ formats carry full range in the format itself, so they settle the range where a stream
// has no range tag.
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

// Packed A, Y, U, V bytes as the three planes of 4:4:4.
struct TUnpackedAyuv
{
    // Planes points into these vectors. Moving the struct keeps the pointers good because the heap
    // buffers move along; a copy would still point into the original.
    std::vector<uchar> Y, U, V;
    TMclPlanes Planes;
};

std::optional<TUnpackedAyuv> UnpackAyuv(const TMclPlanes &packed)
{
    const int width = packed.Size.width();
    const int height = packed.Size.height();
    // Each pixel takes four bytes, so a 720 pixel row needs a stride of at least 2880. A shorter
    // stride would read past the row, and a negative one is refused here too.
    if (packed.Stride[0] < width * 4)
        return std::nullopt;
    TUnpackedAyuv out;
    const size_t count = size_t(width) * height;
    out.Y.resize(count);
    out.U.resize(count);
    out.V.resize(count);
    for (int row = 0; row < height; ++row) {
        const uchar *source = packed.Data[0] + ptrdiff_t(row) * packed.Stride[0];
        const size_t first = size_t(row) * width;
        for (int column = 0; column < width; ++column, source += 4) {
            // Byte 0 is alpha, which the opaque result has no use for.
            out.Y[first + column] = source[1];
            out.U[first + column] = source[2];
            out.V[first + column] = source[3];
        }
    }
    // Copying first carries over the size and the colours; only format, pointers and strides
    // differ afterwards.
    out.Planes = packed;
    out.Planes.Format = TMclPlaneFormat::Yuv444P;
    out.Planes.Data = {out.Y.data(), out.U.data(), out.V.data(), nullptr};
    out.Planes.Stride = {width, width, width, 0};
    return out;
}

// How many packets are read for a first picture before the clip is given the benefit of the doubt.
constexpr int MaxPacketsBeforePicture = 5000;

// Whether the stream's decoder gives no picture: the stream is read from its start until a first picture
// comes. Only a decoder that ran to the stream's end (or gave up) without one counts; a clip with no
// decoder of ours, a read that was stopped or a long run without a picture is given the doubt.
bool DecodesNoPicture(AVFormatContext &input, int video, const TMclReadControl *control)
{
    QString error;
    // One thread: the probe holds no more than one picture, whatever the clip's size.
    const TMclCodec decoder = MclOpenDecoder(input.streams[video], error, 1);
    const TMclPacket packet(av_packet_alloc());
    const TMclFrame frame(av_frame_alloc());
    if (!decoder || !packet || !frame)
        return false;
    bool flushing = false;
    int packets = 0;
    for (;;) {
        if (control && control->StopRequested())
            return false;
        const int got = avcodec_receive_frame(decoder.get(), frame.get());
        if (got == 0)
            return false;
        // EAGAIN means the decoder wants more input. While flushing there is none left to give, so
        // it ends the loop like any other error.
        if (got != AVERROR(EAGAIN) || flushing)
            break; // the end, or a decoder that gave up
        // Counts rounds of feeding: 5000 are allowed, and the next one returns false, which leaves
        // the clip in doubt rather than condemned.
        if (++packets > MaxPacketsBeforePicture)
            return false;
        MclFeedDecoder(input, *decoder, video, *packet, flushing);
    }
    // A stop may also end the loop by cutting the reads short, which looks like the stream's end,
    // so it is checked again before the clip is judged.
    return !(control && control->StopRequested());
}

} // namespace

TMclClipColours MclStreamColours(const AVCodecParameters &Stream)
{
    TMclClipColours colours;
    colours.Matrix = MatrixOf(Stream.color_space);
    // An explicit range tag wins over the pixel format: YUVJ420P tagged MPEG is studio range,
    // untagged it is full, and untagged YUV420P is studio.
    const bool full =
        Stream.color_range == AVCOL_RANGE_JPEG ||
        (Stream.color_range != AVCOL_RANGE_MPEG && IsJpegPixelFormat(AVPixelFormat(Stream.format)));
    colours.Range = full ? TMclColourRange::Full : TMclColourRange::Studio;
    colours.Transfer = TransferOf(Stream.color_trc);
    return colours;
}

std::optional<TMclClipFacts> MclReadClipFacts(const QString &FileName, TMclReadControl *Control)
{
    QString error;
    const TMclInput input = MclOpenInput(FileName, error, nullptr, Control);
    if (!input)
        return std::nullopt;
    const int video = MclChooseVideoStream(*input);
    if (video < 0)
        return std::nullopt;
    const AVCodecParameters &stream = *input->streams[video]->codecpar;
    const AVPixFmtDescriptor *description = av_pix_fmt_desc_get(AVPixelFormat(stream.format));
    // The braces evaluate left to right, so the track is read after the probe has moved the
    // input's read position. An unknown pixel format has no description and counts as not
    // paletted.
    return TMclClipFacts{MclStreamColours(stream), description && (description->flags & AV_PIX_FMT_FLAG_PAL),
                         DecodesNoPicture(*input, video, Control), MclVideoTrackOf(*input, video)};
}

void MclUseClipColours(SwsContext *Scaler, const TMclClipColours &Colours, int SourceFormat)
{
    const auto format = AVPixelFormat(SourceFormat);
    const AVPixFmtDescriptor *description = av_pix_fmt_desc_get(format);
    // RGB sources have no matrix to choose.
    if (!Scaler || !description || (description->flags & AV_PIX_FMT_FLAG_RGB))
        return;
    int *inverse = nullptr;
    int *table = nullptr;
    int sourceFull = 0;
    int targetFull = 0;
    int brightness = 0;
    int contrast = 0;
    int saturation = 0;
    // The current settings are fetched so that only the source's matrix and range change; the
    // target's table and range, brightness, contrast and saturation go back as they were.
    if (sws_getColorspaceDetails(Scaler, &inverse, &sourceFull, &table, &targetFull, &brightness, &contrast,
                                 &saturation) < 0)
        return;
    const bool full = Colours.Range == TMclColourRange::Full ||
                      (Colours.Range == TMclColourRange::Unspecified && IsJpegPixelFormat(format));
    (void)sws_setColorspaceDetails(Scaler, sws_getCoefficients(ScalerMatrix(Colours.Matrix)), full ? 1 : 0,
                                   table, targetFull, brightness, contrast, saturation);
}

QImage MclScalerTargetPicture(QSize Size)
{
    constexpr qsizetype RowAlignment = 64;
    constexpr qsizetype SpareBytes = 256;
    if (Size.isEmpty())
        return {};
    // Rounds the row up to a multiple of 64 bytes: a width of 854 needs 3416 bytes and gets 3456.
    // The spare bytes after the last row take vector writes that run past the picture's end.
    const qsizetype stride = (qsizetype(Size.width()) * 4 + RowAlignment - 1) / RowAlignment * RowAlignment;
    auto *memory = static_cast<uchar *>(std::malloc(size_t(stride * Size.height() + SpareBytes)));
    if (!memory)
        return {};
    // The image owns the block and frees it when its last shared copy goes. The pixels are
    // uninitialised until the scaler fills them.
    return QImage(
        memory, Size.width(), Size.height(), stride, QImage::Format_RGB32,
        [](void *block) { std::free(block); }, memory);
}

QImage MclPlanesToPicture(const TMclPlanes &Planes, QSize Size)
{
    const int width = Planes.Size.width();
    const int height = Planes.Size.height();
    if (width <= 0 || height <= 0 || int64_t(width) * height > MclMaxVideoPixels || !Planes.Data[0])
        return {};
    if (Size.isEmpty())
        Size = Planes.Size;
    // The product is taken in 64 bits because 65536 x 65536 would overflow an int and could slip
    // under the limit.
    if (int64_t(Size.width()) * Size.height() > MclMaxVideoPixels)
        return {};
    if (Planes.Format == TMclPlaneFormat::Ayuv) {
        const std::optional<TUnpackedAyuv> unpacked = UnpackAyuv(Planes);
        // Recurses just once, as the unpacked planes are Yuv444P. They need to live only until the
        // call returns, since the picture has memory of its own.
        return unpacked ? MclPlanesToPicture(unpacked->Planes, Size) : QImage();
    }
    const AVPixelFormat format = PlanePixelFormat(Planes.Format);
    // BGR0 is the byte order of Format_RGB32 on a little-endian machine, so the scaler writes
    // straight into the image.
    TMclScaler scaler(sws_getContext(width, height, format, Size.width(), Size.height(), AV_PIX_FMT_BGR0,
                                     SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scaler)
        return {};
    MclUseClipColours(scaler.get(), Planes.Colours, format);
    QImage picture = MclScalerTargetPicture(Size);
    if (picture.isNull())
        return {};
    uint8_t *target[1] = {picture.bits()};
    const int targetStride[1] = {int(picture.bytesPerLine())};
    // sws_scale returns the number of rows written; with none, the unfilled picture is dropped and
    // a null image returned.
    if (sws_scale(scaler.get(), Planes.Data.data(), Planes.Stride.data(), 0, height, target, targetStride) <=
        0)
        return {};
    return picture;
}

} // namespace vtl
