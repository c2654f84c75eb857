// Camera raw through LibRaw: full or half size development, or the camera's embedded thumbnail.
#include "platform/ImageCodecs.h"

#include <libraw/libraw.h>
#include <memory>

namespace vtl::codec {

namespace {

QString RawText(int code)
{
    return QStringLiteral("RAW: ") + QString::fromLatin1(libraw_strerror(code));
}

// The processed picture (8-bit RGB or grey) as an RGB32 QImage.
QImage FromProcessed(const libraw_processed_image_t *img)
{
    // Other layouts give a null picture, which both uses in ReadRAW take as a failure.
    if (!img || img->type != LIBRAW_IMAGE_BITMAP || img->bits != 8 || (img->colors != 3 && img->colors != 1))
        return {};
    QImage result(img->width, img->height, QImage::Format_RGB32);
    if (result.isNull())
        return {};
    // LibRaw packs the rows without padding, so src runs on from row to row, while each target row
    // is fetched by scanLine.
    const uchar *src = img->data;
    for (int y = 0; y < img->height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < img->width; ++x, src += img->colors)
            row[x] = img->colors == 3 ? qRgb(src[0], src[1], src[2]) : qRgb(src[0], src[0], src[0]);
    }
    return result;
}

// The picture as shown by the camera: LibRaw's flip code as an EXIF orientation.
int FlipToOrientation(int flip)
{
    // 3 is a half turn, 5 a quarter turn counter-clockwise (EXIF 8) and 6 a quarter turn clockwise
    // (EXIF 6). Other codes leave the picture as it is.
    switch (flip) {
    case 3:
        return 3;
    case 5:
        return 8;
    case 6:
        return 6;
    default:
        return 1;
    }
}

} // namespace

// Lets LibRaw try to open the buffer, which identifies the format without unpacking the picture
// data.
bool IsRawBuffer(const QByteArray &data)
{
    auto raw = std::make_unique<LibRaw>(LIBRAW_OPIONS_NO_DATAERR_CALLBACK);
    return raw->open_buffer(const_cast<char *>(data.constData()), static_cast<size_t>(data.size())) ==
           LIBRAW_SUCCESS;
}

// Fills p from the metadata and LibRaw's header, then returns a null picture as success if only
// facts are wanted. Otherwise it tries the embedded thumbnail when asked for, and develops the raw
// data if that yields nothing. LibRaw reads from data's own memory, so data must stay alive and
// unchanged throughout.
TResult<QImage> ReadRAW(const QByteArray &data, TIOParams &p, TReadPart part)
{
    ReadMetadata(data, p);
    auto raw = std::make_unique<LibRaw>(LIBRAW_OPIONS_NO_DATAERR_CALLBACK);
    int rc = raw->open_buffer(const_cast<char *>(data.constData()), static_cast<size_t>(data.size()));
    if (rc != LIBRAW_SUCCESS)
        return TFailure{RawText(rc)};
    const libraw_image_sizes_t &s = raw->imgdata.sizes;
    // Both the full sensor area and its visible part are checked before unpacking takes memory for
    // them.
    if (!IOSizeAllowed(s.raw_width, s.raw_height) || !IOSizeAllowed(s.width, s.height) || s.width < 1 ||
        s.height < 1) {
        return TFailure{QStringLiteral("RAW: picture too large or empty")};
    }
    // Flips 5 and 6 are quarter turns, so the sides swap: 6000x4000 with flip 6 is reported as
    // 4000x6000.
    const bool turned = s.flip == 5 || s.flip == 6;
    p.Width = turned ? s.height : s.width;
    p.Height = turned ? s.width : s.height;
    p.BitsPerSample = 8;
    p.SamplesPerPixel = 3;
    if (!p.EXIF_HasEXIF)
        p.EXIF_Orientation = 1;
    if (part == TReadPart::Facts)
        return QImage();

    if (p.RAW_GetExifThumbnail && raw->unpack_thumb() == LIBRAW_SUCCESS) {
        int code = 0;
        libraw_processed_image_t *thumb = raw->dcraw_make_mem_thumb(&code);
        QImage picture;
        if (thumb && thumb->type == LIBRAW_IMAGE_JPEG) {
            // Separate parameters keep the thumbnail's own values from overwriting those in p.
            TIOParams tp;
            tp.JPEG_Scale = 1;
            const QByteArray jpeg(reinterpret_cast<const char *>(thumb->data),
                                  static_cast<qsizetype>(thumb->data_size));
            // A thumbnail that cannot be read leaves the picture null: the raw data is developed instead.
            if (TResult<QImage> read = ReadJPEG(jpeg, tp, TReadPart::Picture))
                picture = std::move(read).Value();
        } else if (thumb) {
            picture = FromProcessed(thumb);
        }
        // Freed whether or not it could be read; picture holds its own pixels by now.
        LibRaw::dcraw_clear_mem(thumb);
        if (!picture.isNull()) {
            // The camera stores its thumbnail upright as the sensor sees it: turn it like the picture.
            picture = ApplyOrientation(picture, FlipToOrientation(s.flip));
            p.Width = picture.width();
            p.Height = picture.height();
            return picture;
        }
    }

    libraw_output_params_t &o = raw->imgdata.params;
    // These settings take effect in dcraw_process, so they must be in place before it runs.
    o.half_size = p.RAW_HalfSize ? 1 : 0;
    // The power of the output curve, with 4.5 as the slope of its linear start. Values outside
    // 0..10, or at either end, fall back to 0.45.
    o.gamm[0] = p.RAW_Gamma > 0 && p.RAW_Gamma < 10 ? p.RAW_Gamma : 0.45;
    o.gamm[1] = 4.5;
    o.bright = p.RAW_Bright > 0 && p.RAW_Bright < 100 ? static_cast<float>(p.RAW_Bright) : 1.0f;
    // 0 is LibRaw's fast bilinear interpolation, 3 the slower AHD.
    o.user_qual = p.RAW_QuickInterpolate ? 0 : 3;
    o.use_auto_wb = p.RAW_UseAutoWB ? 1 : 0;
    o.use_camera_wb = p.RAW_UseCameraWB ? 1 : 0;
    o.four_color_rgb = p.RAW_FourColorRGB ? 1 : 0;
    // The option is the negative of ours: 1 turns automatic brightening off.
    o.no_auto_bright = p.RAW_AutoAdjustColors ? 0 : 1;
    // FromProcessed accepts 8-bit samples only.
    o.output_bps = 8;
    // Unpacking must come first; processing is skipped if it fails, and rc keeps the code of the
    // step that failed.
    if ((rc = raw->unpack()) != LIBRAW_SUCCESS || (rc = raw->dcraw_process()) != LIBRAW_SUCCESS)
        return TFailure{RawText(rc)};
    int code = 0;
    libraw_processed_image_t *img = raw->dcraw_make_mem_image(&code);
    QImage picture = FromProcessed(img);
    LibRaw::dcraw_clear_mem(img);
    if (picture.isNull())
        return TFailure{code != LIBRAW_SUCCESS ? RawText(code)
                                               : QStringLiteral("RAW: cannot develop the picture")};
    // Red and blue balance on top of the white balance.
    if (p.RAW_RedScale != 1.0 || p.RAW_BlueScale != 1.0) {
        // Green stays as the reference. Results are cut to whole numbers and limited to 255: with
        // a red scale of 1.5, 101 becomes 151 and 200 becomes 255.
        for (int y = 0; y < picture.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                row[x] = qRgb(qBound(0, static_cast<int>(qRed(row[x]) * p.RAW_RedScale), 255), qGreen(row[x]),
                              qBound(0, static_cast<int>(qBlue(row[x]) * p.RAW_BlueScale), 255));
        }
    }
    // The size actually developed replaces the one from the header, as half size development makes
    // it smaller.
    p.Width = picture.width();
    p.Height = picture.height();
    return picture;
}

} // namespace vtl::codec
