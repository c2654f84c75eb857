// JPEG 2000 (.jp2 files and raw .j2k/.j2c code streams) through OpenJPEG, from and to memory.
// A reduced resolution level is decoded when the caller wants a smaller picture (JPEG_Scale 0).
#include "platform/ImageCodecs.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <openjpeg.h>

namespace vtl::codec {

namespace {

// Turns JPEG 2000 bytes into a QImage and a QImage back into bytes, with OpenJPEG doing the
// coding. OpenJPEG reaches memory through stream callbacks: one set reads from a cursor over the
// caller's bytes, the other writes into a growing byte array. Reading first checks the size and
// tile count in the raw bytes, then parses the header, picks a reduction, decodes, and packs the
// component samples into 32-bit pixels. Writing splits the pixels into three components, derives
// rate and resolution count, then encodes. Both directions keep their OpenJPEG handles in one
// owner, so an early return releases them, and both report the library's first error text on
// failure.
struct MemReader
{
    const uchar *data;
    OPJ_SIZE_T size;
    // Stays between 0 and size: each callback that moves it clamps the move or refuses it.
    OPJ_SIZE_T pos;
};

// Copies what is left when fewer than n bytes remain, so a short count is normal near the end.
// Once nothing is left it returns -1, which OpenJPEG takes as the end of the stream; 0 would not
// say that.
OPJ_SIZE_T MemRead(void *buffer, OPJ_SIZE_T n, void *user)
{
    auto *m = static_cast<MemReader *>(user);
    if (m->pos >= m->size)
        return static_cast<OPJ_SIZE_T>(-1);
    const OPJ_SIZE_T k = std::min(n, m->size - m->pos);
    std::memcpy(buffer, m->data + m->pos, k);
    m->pos += k;
    return k;
}

// Returns the distance really moved. A forward skip is cut at the end of the data: with size 100
// and pos 90, a skip of 25 moves 10. A backward skip beyond the start returns -1 and leaves pos
// alone.
OPJ_OFF_T MemSkip(OPJ_OFF_T n, void *user)
{
    auto *m = static_cast<MemReader *>(user);
    if (n < 0) {
        const auto back = static_cast<OPJ_SIZE_T>(-n);
        if (back > m->pos)
            return -1;
        m->pos -= back;
        return n;
    }
    const OPJ_SIZE_T k = std::min(static_cast<OPJ_SIZE_T>(n), m->size - std::min(m->pos, m->size));
    m->pos += k;
    return static_cast<OPJ_OFF_T>(k);
}

// A target equal to size is accepted, and the next MemRead then reports the end.
OPJ_BOOL MemSeek(OPJ_OFF_T n, void *user)
{
    auto *m = static_cast<MemReader *>(user);
    if (n < 0 || static_cast<OPJ_SIZE_T>(n) > m->size)
        return OPJ_FALSE;
    m->pos = static_cast<OPJ_SIZE_T>(n);
    return OPJ_TRUE;
}

struct MemWriter
{
    QByteArray *data;
    // Where the next write lands. It can lie before the end of data, since the encoder may go back
    // to fill in a length it did not know earlier.
    qsizetype pos;
};

// Overwrites in place and grows the array only when the write passes its end, so bytes after a
// patched field survive.
OPJ_SIZE_T MemWrite(void *buffer, OPJ_SIZE_T n, void *user)
{
    auto *m = static_cast<MemWriter *>(user);
    const qsizetype end = m->pos + static_cast<qsizetype>(n);
    if (end > m->data->size())
        m->data->resize(end);
    std::memcpy(m->data->data() + m->pos, buffer, n);
    m->pos = end;
    return n;
}

// Skipping past the end grows the array at once, which keeps pos within the array for the next
// write. A skip to before the start is refused without moving.
OPJ_OFF_T MemWriteSkip(OPJ_OFF_T n, void *user)
{
    auto *m = static_cast<MemWriter *>(user);
    if (m->pos + n < 0)
        return -1;
    m->pos += n;
    if (m->pos > m->data->size())
        m->data->resize(m->pos);
    return n;
}

OPJ_BOOL MemWriteSeek(OPJ_OFF_T n, void *user)
{
    auto *m = static_cast<MemWriter *>(user);
    if (n < 0)
        return OPJ_FALSE;
    m->pos = n;
    if (m->pos > m->data->size())
        m->data->resize(m->pos);
    return OPJ_TRUE;
}

// Keeps only the first non-blank message, since later ones are often just consequences of it. The
// user pointer must be a QString that is alive whenever the codec reports an error.
void OpjMessage(const char *msg, void *user)
{
    auto *error = static_cast<QString *>(user);
    if (error->isEmpty())
        *error = QString::fromLatin1(msg).trimmed();
}

void OpjQuiet(const char *, void *) {}

// Owns the three OpenJPEG handles. Each may still be null when a function returns early, hence the
// tests in the destructor. Do not copy an instance: both copies would destroy the same handles.
struct Codec
{
    opj_codec_t *codec = nullptr;
    opj_stream_t *stream = nullptr;
    opj_image_t *image = nullptr;
    ~Codec()
    {
        if (image)
            opj_image_destroy(image);
        if (stream)
            opj_stream_destroy(stream);
        if (codec)
            opj_destroy_codec(codec);
    }
};

// 8-bit value of a component sample of any precision (computed in 64 bits: samples are untrusted).
inline int Sample8(const opj_image_comp_t &c, OPJ_INT32 sample)
{
    // Signed samples are first shifted to start at zero, then reduced to the top 8 bits. A signed
    // 12-bit sample of 0 becomes 2048, and 2048 >> 4 gives 128. The precision must be 1 or more
    // for the signed shift; ReadJ2K checks that before it calls this.
    int64_t v = sample;
    if (c.sgnd)
        v += int64_t(1) << (c.prec - 1);
    if (c.prec > 8)
        v >>= (c.prec - 8);
    else if (c.prec < 8)
        v *= int64_t(1) << (8 - c.prec);
    return static_cast<int>(std::clamp<int64_t>(v, 0, 255));
}

// Tile components OpenJPEG may set up for one picture: it makes a structure for each while it reads
// the header, before any data.
constexpr int64_t J2KMostTileComponents = 16384;

// The picture size and tiling of the code stream's SIZ marker, checked before OpenJPEG reads the
// header; true when there is no such marker to check (OpenJPEG then reports the damage).
bool CodestreamWithinLimits(const QByteArray &data, QString &error)
{
    // Searching for the marker bytes serves both forms, as a .jp2 file holds the code stream after
    // its boxes. The fields start 6 bytes on, after two markers and a length, and 36 bytes of them
    // are read.
    const qsizetype at = data.indexOf(QByteArray("\xFF\x4F\xFF\x51", 4));
    if (at < 0 || data.size() - at < 6 + 36)
        return true;
    const auto *siz = reinterpret_cast<const uchar *>(data.constData()) + at + 6; // Rsiz
    auto u32 = [siz](int offset) { return int64_t(qFromBigEndian<quint32>(siz + offset)); };
    const int64_t xsiz = u32(2), ysiz = u32(6), x0 = u32(10), y0 = u32(14);
    const int64_t tileW = u32(18), tileH = u32(22), tileX0 = u32(26), tileY0 = u32(30);
    const int64_t components = qFromBigEndian<quint16>(siz + 34);
    const int64_t w = xsiz - x0, h = ysiz - y0;
    if (!IOSizeAllowed(w, h)) {
        error = QStringLiteral("JPEG 2000: picture too large or empty (%1x%2)").arg(w).arg(h);
        return false;
    }
    // Zero tile sizes would divide by zero below, so such headers are left to OpenJPEG.
    if (tileW <= 0 || tileH <= 0 || tileX0 > x0 || tileY0 > y0)
        return true;
    // Rounds up on each axis. A 1000x600 picture with 256x256 tiles and zero offsets has 4 * 3 =
    // 12 tiles, which makes 36 tile components with three components.
    const int64_t tiles = ((xsiz - tileX0 + tileW - 1) / tileW) * ((ysiz - tileY0 + tileH - 1) / tileH);
    if (tiles * std::max<int64_t>(components, 1) > J2KMostTileComponents) {
        error = QStringLiteral("JPEG 2000: too many tiles (%1)").arg(tiles);
        return false;
    }
    return true;
}

} // namespace

// On entry p.Width and p.Height are the wanted size; on success they hold the size of the returned
// picture, or the full size when only facts are asked for, in which case the image is empty.
TResult<QImage> ReadJ2K(const QByteArray &data, bool codestream, TIOParams &p, TReadPart part)
{
    ReadMetadata(data, p);
    if (QString error; !CodestreamWithinLimits(data, error))
        return TFailure{error};
    // Points into data without copying it, and is declared before the Codec so that it outlives
    // the stream using it.
    MemReader reader{reinterpret_cast<const uchar *>(data.constData()), static_cast<OPJ_SIZE_T>(data.size()),
                     0};
    Codec c;
    c.codec = opj_create_decompress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
    QString message;
    opj_set_error_handler(c.codec, OpjMessage, &message);
    opj_set_warning_handler(c.codec, OpjQuiet, nullptr);
    opj_set_info_handler(c.codec, OpjQuiet, nullptr);
    opj_dparameters_t params;
    opj_set_default_decoder_parameters(&params);
    if (!opj_setup_decoder(c.codec, &params))
        return TFailure{QStringLiteral("JPEG 2000: cannot set up the decoder")};
    // A truncated code stream is an error, not a partly decoded picture.
    opj_decoder_set_strict_mode(c.codec, OPJ_TRUE);
    c.stream = opj_stream_create(1 << 16, OPJ_TRUE);
    opj_stream_set_user_data(c.stream, &reader, nullptr);
    // OpenJPEG cannot learn the length from the callbacks, and uses this value to judge how many
    // bytes remain.
    opj_stream_set_user_data_length(c.stream, reader.size);
    opj_stream_set_read_function(c.stream, MemRead);
    opj_stream_set_skip_function(c.stream, MemSkip);
    opj_stream_set_seek_function(c.stream, MemSeek);
    if (!opj_read_header(c.stream, c.codec, &c.image) || !c.image || c.image->numcomps == 0)
        return TFailure{QStringLiteral("JPEG 2000: ") +
                        (message.isEmpty() ? QStringLiteral("bad header") : message)};
    const int64_t fullW = int64_t(c.image->x1) - c.image->x0;
    const int64_t fullH = int64_t(c.image->y1) - c.image->y0;
    if (fullW <= 0 || fullH <= 0 || !IOSizeAllowed(fullW, fullH))
        return TFailure{
            QStringLiteral("JPEG 2000: picture too large or empty (%1x%2)").arg(fullW).arg(fullH)};
    // Components after the fourth are ignored.
    const int comps = static_cast<int>(std::min<OPJ_UINT32>(c.image->numcomps, 4));
    p.BitsPerSample = static_cast<int>(c.image->comps[0].prec);
    p.SamplesPerPixel = comps;
    // Reduction by resolution levels, as for JPEG: the largest that still covers the wanted size.
    int reduce = 0;
    if (p.JPEG_Scale == 0 && p.Width > 0 && p.Height > 0) {
        opj_codestream_info_v2_t *info = opj_get_cstr_info(c.codec);
        // The resolution count includes the full-size one, so 6 resolutions allow 5 halvings. The
        // loop below stops at 3, a reduction to 1/8.
        const int levels = info ? static_cast<int>(info->m_default_tile_info.tccp_info
                                                       ? info->m_default_tile_info.tccp_info[0].numresolutions
                                                       : 1) -
                                      1
                                : 0;
        opj_destroy_cstr_info(&info);
        // For 4000x3000 with 900x700 wanted, 2000x1500 and 1000x750 still cover it but 500x375
        // does not, so reduce ends at 2 and the scale used is 4.
        while (reduce < std::min(levels, 3) && ((fullW >> (reduce + 1)) >= p.Width) &&
               ((fullH >> (reduce + 1)) >= p.Height))
            ++reduce;
    }
    p.JPEG_ScaleUsed = 1 << reduce;
    if (part == TReadPart::Facts) {
        p.Width = static_cast<int>(fullW);
        p.Height = static_cast<int>(fullH);
        return QImage();
    }
    // Has to come after the header is read and before decoding. If OpenJPEG refuses, the picture
    // is decoded at full size and the reported scale goes back to 1.
    if (reduce > 0 && !opj_set_decoded_resolution_factor(c.codec, static_cast<OPJ_UINT32>(reduce))) {
        reduce = 0;
        p.JPEG_ScaleUsed = 1;
    }
    if (!opj_decode(c.codec, c.stream, c.image) || !opj_end_decompress(c.codec, c.stream))
        return TFailure{QStringLiteral("JPEG 2000: ") +
                        (message.isEmpty() ? QStringLiteral("decoding failed") : message)};
    // Every component must cover the picture with the first component's size (no subsampling).
    const opj_image_comp_t &c0 = c.image->comps[0];
    // Taken from the component because its size reflects the reduction, unlike fullW and fullH.
    const int w = static_cast<int>(c0.w), h = static_cast<int>(c0.h);
    // The pixel loop uses one index for all components, so a smaller one would be read past its
    // end. The precision range keeps the shifts in Sample8 valid.
    for (int i = 0; i < comps; ++i) {
        const opj_image_comp_t &ci = c.image->comps[i];
        if (!ci.data || ci.w != c0.w || ci.h != c0.h || ci.prec == 0 || ci.prec > 31)
            return TFailure{QStringLiteral("JPEG 2000: unsupported component layout")};
    }
    if (w <= 0 || h <= 0)
        return TFailure{QStringLiteral("JPEG 2000: empty picture")};
    // Two components are read as grey with alpha and four as colour with alpha.
    const bool alpha = comps == 2 || comps == 4;
    QImage result(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (result.isNull())
        return TFailure{QStringLiteral("JPEG 2000: out of memory")};
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(result.scanLine(y));
        const qsizetype base = qsizetype(y) * w;
        for (int x = 0; x < w; ++x) {
            const qsizetype i = base + x;
            if (comps >= 3) {
                const int a = comps == 4 ? Sample8(c.image->comps[3], c.image->comps[3].data[i]) : 255;
                row[x] = qRgba(Sample8(c.image->comps[0], c.image->comps[0].data[i]),
                               Sample8(c.image->comps[1], c.image->comps[1].data[i]),
                               Sample8(c.image->comps[2], c.image->comps[2].data[i]), a);
            } else {
                const int g = Sample8(c0, c0.data[i]);
                const int a = comps == 2 ? Sample8(c.image->comps[1], c.image->comps[1].data[i]) : 255;
                row[x] = qRgba(g, g, g, a);
            }
        }
    }
    p.Width = w;
    p.Height = h;
    return result;
}

// Alpha is not stored: the picture is converted to RGB32 and written as three components. Of p,
// only JPEG_Quality is used.
TResult<QByteArray> WriteJ2K(const QImage &image, bool codestream, TIOParams &p)
{
    QByteArray out;
    const QImage src = image.convertToFormat(QImage::Format_RGB32);
    const int w = src.width(), h = src.height();
    opj_image_cmptparm_t parms[3];
    std::memset(parms, 0, sizeof parms);
    for (auto &cp : parms) {
        cp.dx = cp.dy = 1;
        cp.w = static_cast<OPJ_UINT32>(w);
        cp.h = static_cast<OPJ_UINT32>(h);
        cp.prec = 8;
        cp.sgnd = 0;
    }
    Codec c;
    c.image = opj_image_create(3, parms, OPJ_CLRSPC_SRGB);
    if (!c.image)
        return TFailure{QStringLiteral("JPEG 2000: out of memory")};
    // The picture's extent is separate from the component sizes and has to be set as well; its
    // origin stays at 0.
    c.image->x1 = static_cast<OPJ_UINT32>(w);
    c.image->y1 = static_cast<OPJ_UINT32>(h);
    for (int y = 0; y < h; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const qsizetype i = qsizetype(y) * w + x;
            c.image->comps[0].data[i] = qRed(row[x]);
            c.image->comps[1].data[i] = qGreen(row[x]);
            c.image->comps[2].data[i] = qBlue(row[x]);
        }
    }
    opj_cparameters_t params;
    opj_set_default_encoder_parameters(&params);
    params.tcp_numlayers = 1;
    // Quality 100 is lossless; below, a compression ratio that grows as the quality falls.
    const int quality = qBound(1, p.JPEG_Quality, 100);
    // The division is between integers, so the ratio moves in steps: quality 75 gives 2 + 25 / 4 =
    // 8, quality 1 gives 26, and 97 to 99 all give 2. A rate of 0 asks for no loss.
    params.tcp_rates[0] = quality >= 100 ? 0 : static_cast<float>(2 + (100 - quality) / 4);
    // Makes the encoder allocate data by the rate set in tcp_rates.
    params.cp_disto_alloc = 1;
    // Lossless output also needs the reversible wavelet, so this must change together with the
    // rate.
    params.irreversible = quality >= 100 ? 0 : 1;
    // Adds resolutions while the smallest one keeps 8 pixels on both sides, up to 6. For 100x60
    // the halvings give 50x30 and 25x15, but 12x7 is too low, so it ends at 3; a 10x10 picture
    // keeps 1.
    params.numresolution = 1;
    while (params.numresolution < 6 && (w >> params.numresolution) >= 8 && (h >> params.numresolution) >= 8)
        ++params.numresolution;
    c.codec = opj_create_compress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
    QString message;
    opj_set_error_handler(c.codec, OpjMessage, &message);
    opj_set_warning_handler(c.codec, OpjQuiet, nullptr);
    opj_set_info_handler(c.codec, OpjQuiet, nullptr);
    if (!opj_setup_encoder(c.codec, &params, c.image))
        return TFailure{QStringLiteral("JPEG 2000: cannot set up the encoder")};
    out.clear();
    MemWriter writer{&out, 0};
    c.stream = opj_stream_create(1 << 16, OPJ_FALSE);
    opj_stream_set_user_data(c.stream, &writer, nullptr);
    opj_stream_set_write_function(c.stream, MemWrite);
    opj_stream_set_skip_function(c.stream, MemWriteSkip);
    opj_stream_set_seek_function(c.stream, MemWriteSeek);
    // The order is fixed, and the first failure stops the chain. The bytes in out are complete
    // only after opj_end_compress succeeds; on failure the partial output is dropped.
    if (!opj_start_compress(c.codec, c.image, c.stream) || !opj_encode(c.codec, c.stream) ||
        !opj_end_compress(c.codec, c.stream)) {
        return TFailure{QStringLiteral("JPEG 2000: ") +
                        (message.isEmpty() ? QStringLiteral("encoding failed") : message)};
    }
    return out;
}

} // namespace vtl::codec
