// PNG through libpng's simplified interface, which reports every error as a result (it never ends the
// process).
#include "platform/ImageCodecs.h"

#include <cstring>
#include <png.h>

namespace vtl::codec {

bool ReadPNG(const QByteArray &data, TIOParams &p, QImage *out, QString &error)
{
    ReadMetadata(data, p);
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data.constData(), static_cast<size_t>(data.size()))) {
        error = QStringLiteral("PNG: ") + QString::fromLatin1(img.message);
        return false;
    }
    const png_uint_32 f = img.format;
    p.Width = static_cast<int>(img.width);
    p.Height = static_cast<int>(img.height);
    p.BitsPerSample = (f & PNG_FORMAT_FLAG_LINEAR) ? 16 : 8;
    p.SamplesPerPixel = ((f & PNG_FORMAT_FLAG_COLOR) ? 3 : 1) + ((f & PNG_FORMAT_FLAG_ALPHA) ? 1 : 0);
    if (f & PNG_FORMAT_FLAG_COLORMAP) {
        p.BitsPerSample = 8;
        p.SamplesPerPixel = 1;
    }
    if (!IOSizeAllowed(img.width, img.height)) {
        png_image_free(&img);
        error = QStringLiteral("PNG: picture too large (%1x%2)").arg(img.width).arg(img.height);
        return false;
    }
    if (!out) {
        png_image_free(&img);
        return true;
    }
    const bool alpha = (f & PNG_FORMAT_FLAG_ALPHA) != 0;
    // BGRA in memory is QImage's (A)RGB32 on little-endian machines.
    img.format = PNG_FORMAT_BGRA;
    QImage result(static_cast<int>(img.width), static_cast<int>(img.height),
                  alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (result.isNull()) {
        png_image_free(&img);
        error = QStringLiteral("PNG: out of memory");
        return false;
    }
    // Without alpha the fourth byte comes out as 255, which Format_RGB32 wants.
    if (!png_image_finish_read(&img, nullptr, result.bits(), static_cast<png_int_32>(result.bytesPerLine()),
                               nullptr)) {
        error = QStringLiteral("PNG: ") + QString::fromLatin1(img.message);
        png_image_free(&img);
        return false;
    }
    *out = std::move(result);
    return true;
}

bool WritePNG(const QImage &image, TIOParams &, QByteArray &out, QString &error)
{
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
    if (!png_image_write_to_memory(&img, nullptr, &size, 0, pixels, stride, nullptr)) {
        error = QStringLiteral("PNG: ") + QString::fromLatin1(img.message);
        return false;
    }
    out.resize(static_cast<qsizetype>(size));
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, pixels, stride, nullptr)) {
        error = QStringLiteral("PNG: ") + QString::fromLatin1(img.message);
        return false;
    }
    out.resize(static_cast<qsizetype>(size));
    return true;
}

} // namespace vtl::codec
