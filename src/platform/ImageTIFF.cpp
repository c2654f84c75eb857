// TIFF through libtiff, from and to memory. libtiff's messages are collected per thread, never printed.
#include "platform/ImageCodecs.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <tiffio.h>

namespace vtl::codec {

namespace {

// Holds the first libtiff error since it was last cleared. ReadTIFF and WriteTIFF clear it before
// they open anything and then test it, so a message from an earlier picture cannot fail the next
// one.
thread_local QString tiffError;

// Keeps the first message only, so later errors do not hide what went wrong first. Text beyond the
// buffer is cut, not overrun.
void TiffErrorHandler(const char *module, const char *fmt, va_list ap)
{
    char text[512];
    std::vsnprintf(text, sizeof text, fmt, ap);
    if (tiffError.isEmpty())
        tiffError =
            QString::fromLatin1(module ? module : "") + QStringLiteral(": ") + QString::fromLatin1(text);
}

// Warnings are dropped on purpose of the error test: if they reached tiffError, ReadTIFF would
// refuse a file that libtiff can decode.
void TiffWarningHandler(const char *, const char *, va_list) {}

void InstallHandlers()
{
    // A local static is initialised once, even if several threads come here together. The handlers
    // are global to libtiff, while the text they collect is per thread.
    static const bool once = [] {
        TIFFSetErrorHandler(TiffErrorHandler);
        TIFFSetWarningHandler(TiffWarningHandler);
        return true;
    }();
    (void)once;
}

// A seekable file in memory for libtiff's client interface.
struct MemFile
{
    QByteArray *data; // written (grows) when writable
    const uchar *ro;  // read-only view
    // The logical end of the file, kept apart from data->size(); WriteTIFF trims the array to it
    // at the end.
    toff_t size;
    toff_t pos;
    bool writable;
};

// Gives fewer bytes than asked near the end and 0 at the end. The start of the data is fetched on
// each call, because a write may have moved the array's memory.
tsize_t TiffMemRead(thandle_t h, tdata_t buf, tsize_t n)
{
    auto *m = static_cast<MemFile *>(h);
    if (n <= 0 || m->pos >= m->size)
        return 0;
    const toff_t k = std::min<toff_t>(static_cast<toff_t>(n), m->size - m->pos);
    std::memcpy(buf, (m->writable ? reinterpret_cast<const uchar *>(m->data->constData()) : m->ro) + m->pos,
                k);
    m->pos += k;
    return static_cast<tsize_t>(k);
}

// Writes at pos, growing the array only where the end passes it; libtiff goes back to patch
// earlier bytes, and size must not shrink then. Returns -1 for a read-only file.
tsize_t TiffMemWrite(thandle_t h, tdata_t buf, tsize_t n)
{
    auto *m = static_cast<MemFile *>(h);
    if (!m->writable || n < 0)
        return -1;
    const toff_t end = m->pos + static_cast<toff_t>(n);
    if (end > static_cast<toff_t>(m->data->size()))
        m->data->resize(static_cast<qsizetype>(end));
    std::memcpy(m->data->data() + m->pos, buf, static_cast<size_t>(n));
    m->pos = end;
    m->size = std::max(m->size, end);
    return n;
}

// Offsets are unsigned, so a step back arrives as a huge number and the addition wraps round to
// the right place: 100 plus "-8" is 92. When reading, a target past the end is refused; when
// writing it is allowed, and the next write grows the array.
toff_t TiffMemSeek(thandle_t h, toff_t off, int whence)
{
    auto *m = static_cast<MemFile *>(h);
    toff_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->size : 0;
    const toff_t target = base + off;
    if (!m->writable && target > m->size)
        return static_cast<toff_t>(-1);
    m->pos = target;
    return m->pos;
}

// Nothing to release: the bytes belong to the caller, and MemFile is a local of the read or write
// function.
int TiffMemClose(thandle_t)
{
    return 0;
}
toff_t TiffMemSize(thandle_t h)
{
    return static_cast<MemFile *>(h)->size;
}
// Zero says that mapping is not available, so libtiff uses the read function.
int TiffMemMap(thandle_t, tdata_t *, toff_t *)
{
    return 0;
}
void TiffMemUnmap(thandle_t, tdata_t, toff_t) {}

// The TIFF keeps a pointer to m, so m must outlive it. Both callers declare the MemFile before the
// TiffCloser, which is therefore destroyed first.
TIFF *OpenMem(MemFile &m, const char *mode)
{
    InstallHandlers();
    return TIFFClientOpen("memory", mode, &m, TiffMemRead, TiffMemWrite, TiffMemSeek, TiffMemClose,
                          TiffMemSize, TiffMemMap, TiffMemUnmap);
}

// Closes the TIFF on every return path. Whoever closes it earlier must set t to null, as WriteTIFF
// does, or it would be closed twice.
struct TiffCloser
{
    TIFF *t;
    ~TiffCloser()
    {
        if (t)
            TIFFClose(t);
    }
};

} // namespace

TResult<QImage> ReadTIFF(const QByteArray &data, TIOParams &p, TReadPart part)
{
    // Comes before the orientation is settled below, where p.EXIF_HasEXIF decides whether the TIFF
    // tag is used for it.
    ReadMetadata(data, p);
    tiffError.clear();
    MemFile m{nullptr, reinterpret_cast<const uchar *>(data.constData()), static_cast<toff_t>(data.size()), 0,
              false};
    // The "m" in the mode turns memory mapping off, in line with TiffMemMap.
    TiffCloser tif{OpenMem(m, "rm")};
    if (!tif.t)
        return TFailure{QStringLiteral("TIFF: ") +
                        (tiffError.isEmpty() ? QStringLiteral("cannot open") : tiffError)};
    p.ImageCount = TIFFNumberOfDirectories(tif.t);
    // Opening already stands on page 0, so only later pages are looked for. The tags read from
    // here on belong to the chosen page.
    if (p.ImageIndex > 0 && !TIFFSetDirectory(tif.t, static_cast<tdir_t>(p.ImageIndex)))
        return TFailure{QStringLiteral("TIFF: no page %1").arg(p.ImageIndex)};
    uint32_t w = 0, h = 0;
    uint16_t bps = 1, spp = 1, orientation = ORIENTATION_TOPLEFT, unit = RESUNIT_INCH;
    float xres = 0, yres = 0;
    TIFFGetField(tif.t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif.t, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(tif.t, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tif.t, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif.t, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(tif.t, TIFFTAG_RESOLUTIONUNIT, &unit);
    // Missing or unreasonable resolutions leave p as it was. Values per centimetre are turned into
    // values per inch and rounded: 118.11 * 2.54 + 0.5 gives 300.
    if (TIFFGetField(tif.t, TIFFTAG_XRESOLUTION, &xres) && TIFFGetField(tif.t, TIFFTAG_YRESOLUTION, &yres) &&
        xres > 0 && yres > 0 && xres < 100000 && yres < 100000) {
        const double f = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
        p.DpiX = static_cast<int>(xres * f + 0.5);
        p.DpiY = static_cast<int>(yres * f + 0.5);
    }
    // The sides are unsigned 32-bit numbers and are capped to fit an int. They are stored before
    // the size check, so p holds them even if the picture is then refused.
    p.Width = static_cast<int>(std::min<uint32_t>(w, INT32_MAX));
    p.Height = static_cast<int>(std::min<uint32_t>(h, INT32_MAX));
    p.BitsPerSample = bps;
    p.SamplesPerPixel = spp;
    p.TIFF_Orientation = orientation >= 1 && orientation <= 8 ? orientation : 1;
    // An orientation from EXIF data has precedence; the TIFF tag is only the fallback.
    if (!p.EXIF_HasEXIF)
        p.EXIF_Orientation = p.TIFF_Orientation;
    if (w == 0 || h == 0 || !IOSizeAllowed(w, h))
        return TFailure{QStringLiteral("TIFF: picture too large or empty (%1x%2)").arg(w).arg(h)};
    if (part == TReadPart::Facts)
        return QImage();
    // Read in stored order; the orientation is applied by the caller like EXIF orientation.
    TIFFSetField(tif.t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    char emsg[1024] = {0};
    if (!TIFFRGBAImageOK(tif.t, emsg))
        return TFailure{QStringLiteral("TIFF: ") + QString::fromLatin1(emsg)};
    QImage result(static_cast<int>(w), static_cast<int>(h), QImage::Format_ARGB32);
    if (result.isNull())
        return TFailure{QStringLiteral("TIFF: out of memory")};
    TIFFRGBAImage img;
    if (!TIFFRGBAImageBegin(&img, tif.t, 1, emsg))
        return TFailure{QStringLiteral("TIFF: ") + QString::fromLatin1(emsg)};
    // Equal to the orientation set on the file above, so libtiff has nothing to turn or flip.
    img.req_orientation = ORIENTATION_TOPLEFT;
    static_assert(sizeof(uint32_t) == sizeof(QRgb));
    // QImage rows are 32-bit aligned with no padding for 32-bit pixels: one raster of w x h.
    const int ok = TIFFRGBAImageGet(&img, reinterpret_cast<uint32_t *>(result.bits()), w, h);
    const bool hasAlpha = img.alpha != 0;
    // Called before the result is tested, so the state is released on failure too; img.alpha had
    // to be read first.
    TIFFRGBAImageEnd(&img);
    // An error message alone also fails the read, even if the call reported success.
    if (!ok || !tiffError.isEmpty())
        return TFailure{QStringLiteral("TIFF: ") +
                        (tiffError.isEmpty() ? QStringLiteral("decoding failed") : tiffError)};
    // libtiff gives ABGR in native order (R in the low byte); QImage wants ARGB.
    for (int y = 0; y < result.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            // The conversion is done in place, so the whole pixel is taken before it is
            // overwritten. Opaque red is FF0000FF from libtiff and becomes FFFF0000.
            const uint32_t v = row[x];
            row[x] = qRgba(TIFFGetR(v), TIFFGetG(v), TIFFGetB(v), hasAlpha ? TIFFGetA(v) : 255);
        }
    }
    if (!hasAlpha)
        result = result.convertToFormat(QImage::Format_RGB32);
    return result;
}

// Writes one page of 8-bit RGB or RGBA, compressed with Deflate. Orientation and resolution come
// from p; the rest comes from the image.
TResult<QByteArray> WriteTIFF(const QImage &image, TIOParams &p)
{
    QByteArray out;
    const bool alpha = image.hasAlphaChannel();
    // These two formats store bytes in the order R, G, B and A on any machine, which is the sample
    // order of an interleaved RGB TIFF.
    const QImage src = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    tiffError.clear();
    out.clear();
    MemFile m{&out, nullptr, 0, 0, true};
    TiffCloser tif{OpenMem(m, "w")};
    if (!tif.t)
        return TFailure{QStringLiteral("TIFF: cannot create")};
    const int spp = alpha ? 4 : 3;
    TIFFSetField(tif.t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(src.width()));
    TIFFSetField(tif.t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(src.height()));
    TIFFSetField(tif.t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif.t, TIFFTAG_SAMPLESPERPIXEL, spp);
    TIFFSetField(tif.t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif.t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif.t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    // Values outside the valid range 1 to 8 are moved to the nearer end, so an unset 0 is written
    // as 1.
    TIFFSetField(tif.t, TIFFTAG_ORIENTATION, static_cast<uint16_t>(qBound(1, p.TIFF_Orientation, 8)));
    TIFFSetField(tif.t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tif.t, TIFFTAG_XRESOLUTION, static_cast<float>(p.DpiX));
    TIFFSetField(tif.t, TIFFTAG_YRESOLUTION, static_cast<float>(p.DpiY));
    // Tells readers that the fourth sample is alpha and that the colours are not multiplied by it.
    if (alpha) {
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif.t, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    TIFFSetField(tif.t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif.t, 0));
    // Rows are handed over one by one because QImage pads RGB888 rows to 4 bytes, and that padding
    // must not get into the file.
    for (int y = 0; y < src.height(); ++y) {
        if (TIFFWriteScanline(tif.t, const_cast<uchar *>(src.constScanLine(y)), static_cast<uint32_t>(y), 0) <
            0) {
            return TFailure{QStringLiteral("TIFF: ") + tiffError};
        }
    }
    // Closing writes the remaining data and the directory, so it must come before the size is
    // taken and before the last error test.
    TIFFClose(tif.t);
    tif.t = nullptr;
    out.resize(static_cast<qsizetype>(m.size));
    if (!tiffError.isEmpty())
        return TFailure{QStringLiteral("TIFF: ") + tiffError};
    return out;
}

} // namespace vtl::codec
