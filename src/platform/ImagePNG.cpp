// PNG through libpng: read with its full interface and limits on picture and chunk sizes, written with
// its simplified interface. Neither ends the process on an error.
#include "platform/ImageCodecs.h"

#include <QtEndian>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <png.h>
#include <vector>

namespace vtl::codec {

namespace {

// Ancillary chunks (text, colour profiles) above this size, unpacked or not, are left out.
constexpr png_alloc_size_t PngChunkMax = 8 << 20;
// Deflate makes at most 1032 bytes of one.
constexpr qsizetype DeflateMostRatio = 1032;

// The file in memory, and the message of libpng's last error.
struct PngReader
{
    const uchar *data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    char message[160] = "";
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
};

void PngReadData(png_structp png, png_bytep out, size_t n)
{
    auto *r = static_cast<PngReader *>(png_get_io_ptr(png));
    if (n > r->size - r->pos)
        png_error(png, "file is truncated");
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

// libpng's errors jump back to the setjmp of PngBegin or PngRows; those hold nothing with a
// destructor, so the jump skips no clean-up.
void PngError(png_structp png, png_const_charp message)
{
    auto *r = static_cast<PngReader *>(png_get_error_ptr(png));
    std::snprintf(r->message, sizeof r->message, "%s", message ? message : "error");
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// Reads the header; false on an error.
bool PngBegin(PngReader &r)
{
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    png_read_info(r.png, r.info);
    return true;
}

// Sets the transforms to 8-bit BGRA (alpha, or 255 where the picture has none). libpng's errors jump to
// the caller's setjmp.
void PngTransforms(PngReader &r)
{
    const int colour = png_get_color_type(r.png, r.info), depth = png_get_bit_depth(r.png, r.info);
    if (colour == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(r.png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(r.png);
    if (png_get_valid(r.png, r.info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(r.png);
    if (depth == 16)
        png_set_strip_16(r.png);
    if (!(colour & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(r.png);
    png_set_bgr(r.png);
    png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    if (png_get_rowbytes(r.png, r.info) != size_t(png_get_image_width(r.png, r.info)) * 4)
        png_error(r.png, "unexpected row layout");
}

// Reads the rows into the picture's rows.
bool PngRows(PngReader &r, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    PngTransforms(r);
    png_read_image(r.png, rows);
    return true;
}

// Reads the rows of a picture that is not interlaced one at a time, each block of n x n pixels
// averaged into one pixel of out: the whole picture is never held. row holds one row of the file,
// sums one row of out.
bool PngRowsReduced(PngReader &r, int n, QImage &out, std::vector<uchar> &row, std::vector<quint32> &sums)
{
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    PngTransforms(r);
    const int w = int(png_get_image_width(r.png, r.info)), h = int(png_get_image_height(r.png, r.info));
    for (int y = 0; y < h; ++y) {
        png_read_row(r.png, row.data(), nullptr);
        const uchar *px = row.data();
        for (int x = 0; x < w; ++x, px += 4) {
            quint32 *sum = sums.data() + 4 * size_t(x / n);
            for (int c = 0; c < 4; ++c)
                sum[c] += px[c];
        }
        if ((y + 1) % n != 0 && y + 1 != h)
            continue;
        uchar *target = out.scanLine(y / n);
        const int rows = y % n + 1;
        for (int x = 0; x < out.width(); ++x) {
            const quint32 count = quint32(std::min(n, w - x * n) * rows);
            for (int c = 0; c < 4; ++c)
                target[4 * x + c] = uchar((sums[4 * size_t(x) + size_t(c)] + count / 2) / count);
        }
        std::fill(sums.begin(), sums.end(), 0);
    }
    return true;
}

// Bytes of picture data in the IDAT chunks, as far as the file holds them.
qsizetype PngDataLength(const QByteArray &data)
{
    const auto *d = reinterpret_cast<const uchar *>(data.constData());
    qsizetype total = 0;
    for (qsizetype at = 8; data.size() - at >= 12;) {
        const qsizetype length = qFromBigEndian<quint32>(d + at);
        const qsizetype held = std::min(length, data.size() - at - 8);
        if (std::memcmp(d + at + 4, "IDAT", 4) == 0)
            total += held;
        at += 12 + length;
    }
    return total;
}

} // namespace

TResult<QImage> ReadPNG(const QByteArray &data, TIOParams &p, TReadPart part)
{
    const TIOParams wanted = p;
    ReadMetadata(data, p);
    PngReader r;
    r.data = reinterpret_cast<const uchar *>(data.constData());
    r.size = static_cast<size_t>(data.size());
    if (data.size() < 8 || png_sig_cmp(r.data, 0, 8) != 0)
        return TFailure{QStringLiteral("PNG: not a PNG file")};
    // The size in the header is checked first, so that a picture beyond our limits says so.
    if (data.size() >= 24 && std::memcmp(r.data + 12, "IHDR", 4) == 0) {
        const quint32 w = qFromBigEndian<quint32>(r.data + 16), h = qFromBigEndian<quint32>(r.data + 20);
        if (!IOSizeAllowed(w, h))
            return TFailure{QStringLiteral("PNG: picture too large or empty (%1x%2)").arg(w).arg(h)};
    }
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, PngError, PngWarning);
    r.info = r.png ? png_create_info_struct(r.png) : nullptr;
    if (!r.info)
        return TFailure{QStringLiteral("PNG: out of memory")};
    png_set_read_fn(r.png, &r, PngReadData);
    png_set_user_limits(r.png, IOMaxDimension, IOMaxDimension);
    png_set_chunk_cache_max(r.png, 1000);
    png_set_chunk_malloc_max(r.png, PngChunkMax);
    // The ancillary chunks are of no use here (metadata comes from exiv2): libpng skips them unread
    // instead of taking memory for what they claim, and so it does with chunks it does not know.
    static const png_byte ignored[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0"
                                      "sCAL\0sPLT\0sRGB\0sTER\0tEXt\0tIME\0zTXt";
    png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, ignored, int(sizeof ignored / 5));
    if (!PngBegin(r))
        return TFailure{QStringLiteral("PNG: ") + QString::fromLatin1(r.message)};
    const png_uint_32 w = png_get_image_width(r.png, r.info), h = png_get_image_height(r.png, r.info);
    const int colour = png_get_color_type(r.png, r.info), depth = png_get_bit_depth(r.png, r.info);
    const bool alpha = (colour & PNG_COLOR_MASK_ALPHA) || png_get_valid(r.png, r.info, PNG_INFO_tRNS);
    p.Width = static_cast<int>(w);
    p.Height = static_cast<int>(h);
    if (colour == PNG_COLOR_TYPE_PALETTE) {
        p.BitsPerSample = 8;
        p.SamplesPerPixel = 1;
    } else {
        p.BitsPerSample = depth == 16 ? 16 : 8;
        p.SamplesPerPixel = ((colour & PNG_COLOR_MASK_COLOR) ? 3 : 1) + (alpha ? 1 : 0);
    }
    if (!IOSizeAllowed(w, h))
        return TFailure{QStringLiteral("PNG: picture too large (%1x%2)").arg(w).arg(h)};
    if (part == TReadPart::Facts)
        return QImage();
    // The picture's memory is taken only when the file's data can unpack to it.
    const qsizetype rowBytes = 1 + (qsizetype(w) * png_get_channels(r.png, r.info) * depth + 7) / 8;
    if (PngDataLength(data) * DeflateMostRatio < rowBytes * qsizetype(h))
        return TFailure{QStringLiteral("PNG: file is truncated")};
    // A big picture wanted smaller is reduced while it is read (not an interlaced one: its rows come
    // in passes).
    const int n = png_get_interlace_type(r.png, r.info) == PNG_INTERLACE_NONE
                      ? WantedReduction(wanted, int(w), int(h))
                      : 1;
    // BGRA in memory is QImage's (A)RGB32 on little-endian machines.
    QImage result((int(w) + n - 1) / n, (int(h) + n - 1) / n,
                  alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (result.isNull())
        return TFailure{QStringLiteral("PNG: out of memory")};
    bool read = false;
    if (n > 1) {
        std::vector<uchar> row(size_t(w) * 4);
        std::vector<quint32> sums(size_t(result.width()) * 4, 0);
        read = PngRowsReduced(r, n, result, row, sums);
    } else {
        std::vector<png_bytep> rows(h);
        for (png_uint_32 y = 0; y < h; ++y)
            rows[y] = result.scanLine(static_cast<int>(y));
        read = PngRows(r, rows.data());
    }
    if (!read)
        return TFailure{QStringLiteral("PNG: ") + QString::fromLatin1(r.message)};
    p.JPEG_ScaleUsed = n;
    p.Width = result.width();
    p.Height = result.height();
    return result;
}

TResult<QByteArray> WritePNG(const QImage &image, TIOParams &)
{
    QByteArray out;
    const bool alpha = image.hasAlphaChannel();
    const QImage src = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(src.width());
    img.height = static_cast<png_uint_32>(src.height());
    img.format = PNG_FORMAT_BGRA;
    // Without alpha the picture is written as 3-channel RGB.
    QImage rgb;
    const void *pixels = src.constBits();
    png_int_32 stride = static_cast<png_int_32>(src.bytesPerLine());
    if (!alpha) {
        rgb = src.convertToFormat(QImage::Format_RGB888);
        img.format = PNG_FORMAT_RGB;
        pixels = rgb.constBits();
        stride = static_cast<png_int_32>(rgb.bytesPerLine());
    }
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&img, nullptr, &size, 0, pixels, stride, nullptr))
        return TFailure{QStringLiteral("PNG: ") + QString::fromLatin1(img.message)};
    out.resize(static_cast<qsizetype>(size));
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, pixels, stride, nullptr))
        return TFailure{QStringLiteral("PNG: ") + QString::fromLatin1(img.message)};
    out.resize(static_cast<qsizetype>(size));
    return out;
}

} // namespace vtl::codec
