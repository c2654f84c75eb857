// JPEG through libjpeg-turbo: scaled DCT decoding, and an error handler that jumps back out of the
// library instead of ending the process. The frames that call setjmp hold no objects with destructors.
#include "platform/DecodeStop.h"
#include "platform/ImageCodecs.h"
#include "platform/ImageOrientation.h"
#include "platform/ImageProc.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jerror.h>
#include <jpeglib.h>
#include <memory>
#include <turbojpeg.h>
#include <utility>
#include <vector>

namespace vtl::codec {

namespace {

struct JpegError
{
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    int firstWarning;
    bool truncated;
};

void JpegErrorExit(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<JpegError *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings are counted (corrupt data the library can step over), never printed. A file that ends before
// its picture does is a failure: the library would fill the rest with grey.
void JpegEmitMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;
    auto *err = reinterpret_cast<JpegError *>(cinfo->err);
    if (err->mgr.num_warnings++ == 0)
        err->firstWarning = err->mgr.msg_code;
    if (err->mgr.msg_code == JWRN_JPEG_EOF)
        err->truncated = true;
}

// Memory the decoder may use beyond the output rows (progressive coefficient buffers...).
constexpr long JpegMaxMemory = 1024L * 1024 * 1024;

// The most scans a file may have. A progressive file needs about ten; each scan costs a pass over the
// whole picture, so a small file of thousands of empty scans would keep the decoder busy for minutes.
constexpr int JpegMaxScans = 500;

// Stops the decoder once the file has more scans than JpegMaxScans, or when the read is no longer wanted
// (DecodeStopped; asked at every scan and row group).
struct JpegScanLimit
{
    jpeg_progress_mgr mgr;
    JpegError *err;
};

void JpegCountScans(j_common_ptr cinfo)
{
    auto *limit = reinterpret_cast<JpegScanLimit *>(cinfo->progress);
    const auto *d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > JpegMaxScans) {
        std::snprintf(limit->err->message, sizeof limit->err->message, "more than %d scans", JpegMaxScans);
        std::longjmp(limit->err->jump, 1);
    }
    if (DecodeStopped()) {
        std::snprintf(limit->err->message, sizeof limit->err->message, "stopped");
        std::longjmp(limit->err->jump, 1);
    }
}

void LimitScans(jpeg_decompress_struct &d, JpegScanLimit &limit, JpegError &err)
{
    limit.mgr.progress_monitor = JpegCountScans;
    limit.err = &err;
    d.progress = &limit.mgr;
}

// The scans a file's markers start, counted up to one past JpegMaxScans, for the readers that take no
// progress monitor. Entropy-coded data is stepped over byte by byte: it holds no marker but restarts.
int CountScans(const QByteArray &data)
{
    const auto *b = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype n = data.size();
    qsizetype i = 2;
    int scans = 0;
    while (i + 4 <= n && scans <= JpegMaxScans) {
        const uchar marker = b[i + 1];
        if (b[i] != 0xFF || marker == 0xFF) {
            ++i;
        } else if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
        } else if (marker == 0xD9) {
            break;
        } else {
            scans += marker == 0xDA ? 1 : 0;
            i += 2 + ((b[i + 2] << 8) | b[i + 3]);
        }
    }
    return scans;
}

void InitError(JpegError &err)
{
    jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegErrorExit;
    err.mgr.emit_message = JpegEmitMessage;
    err.message[0] = 0;
    err.firstWarning = 0;
    err.truncated = false;
}

// Largest reduction 1/s (s in 1, 2, 4, 8) whose picture still covers the wanted size.
int ChooseScale(int w, int h, int wantW, int wantH)
{
    if (wantW <= 0 || wantH <= 0)
        return 1;
    int scale = 1;
    for (int s : {2, 4, 8}) {
        if ((w + s - 1) / s >= wantW && (h + s - 1) / s >= wantH)
            scale = s;
    }
    return scale;
}

struct DecodeJob
{
    const QByteArray *data;
    TIOParams *params;
    QImage *out;
    int scale; // chosen scale, filled by the decoder
};

// Converts one row of inverted (Adobe) or plain CMYK into BGRX.
void CmykRowToRgb32(const JSAMPLE *src, uchar *dst, int width, bool inverted)
{
    auto *px = reinterpret_cast<QRgb *>(dst);
    for (int x = 0; x < width; ++x, src += 4) {
        int c = src[0], m = src[1], y = src[2], k = src[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        px[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
    }
}

// The least entropy-coded data a file needs for its picture. Huffman coding spends at least one bit on
// every symbol: a block of a sequential scan takes at least a DC symbol and an AC symbol (two bits), a
// progressive file codes every block's DC value in its first scans (one bit). Counted conservatively:
// one bit a block of all components for sequential files, one bit a block of the smallest component for
// progressive ones, so that no real file falls short. Arithmetic coding can go below a bit a block:
// no bound there (its pictures still stop at the first row past the end of the data).
uint64_t MinCodedBytes(const jpeg_decompress_struct &d)
{
    if (d.arith_code)
        return 0;
    uint64_t all = 0, smallest = UINT64_MAX;
    for (int i = 0; i < d.num_components; ++i) {
        const jpeg_component_info &c = d.comp_info[i];
        const uint64_t blocks = uint64_t(c.width_in_blocks) * c.height_in_blocks;
        all += blocks;
        smallest = std::min(smallest, blocks);
    }
    const uint64_t bits = d.progressive_mode ? smallest : all;
    return bits / 8;
}

bool Stop(jpeg_decompress_struct &d, JpegError &err, const char *message)
{
    std::snprintf(err.message, sizeof err.message, "%s", message);
    jpeg_destroy_decompress(&d);
    return false;
}

// Counts the file's scans from its markers before any is decoded: a file over the limit is refused
// without the passes over the picture its scans would cost. Destroys the decompressor when it refuses.
bool ScansWithinLimit(jpeg_decompress_struct &d, const QByteArray &data, JpegError &err)
{
    if (CountScans(data) <= JpegMaxScans)
        return true;
    std::snprintf(err.message, sizeof err.message, "more than %d scans", JpegMaxScans);
    jpeg_destroy_decompress(&d);
    return false;
}

bool DecodeCore(DecodeJob &job, JpegError &err, JpegScanLimit &limit)
{
    jpeg_decompress_struct d;
    d.err = &err.mgr;
    InitError(err);
    jpeg_create_decompress(&d);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&d);
        return false;
    }
    d.mem->max_memory_to_use = JpegMaxMemory;
    LimitScans(d, limit, err);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char *>(job.data->constData()),
                 static_cast<unsigned long>(job.data->size()));
    jpeg_read_header(&d, TRUE);
    TIOParams &p = *job.params;
    if (!IOSizeAllowed(d.image_width, d.image_height)) {
        std::snprintf(err.message, sizeof err.message, "picture too large (%ux%u)", d.image_width,
                      d.image_height);
        jpeg_destroy_decompress(&d);
        return false;
    }
    p.BitsPerSample = d.data_precision;
    p.SamplesPerPixel = d.num_components >= 3 ? 3 : d.num_components;
    p.DpiX = p.DpiY = 96;
    if (d.saw_JFIF_marker && d.X_density > 0 && d.Y_density > 0) {
        if (d.density_unit == 1) {
            p.DpiX = d.X_density;
            p.DpiY = d.Y_density;
        } else if (d.density_unit == 2) {
            p.DpiX = d.X_density * 254 / 100;
            p.DpiY = d.Y_density * 254 / 100;
        }
    }

    int scale = p.JPEG_Scale;
    if (scale == 0) {
        // The wanted size is meant for the picture as shown: turned when its orientation turns it.
        int wantW = p.Width, wantH = p.Height;
        const int shown =
            ShownOrientation(p.EXIF_Orientation, QSize(int(d.image_width), int(d.image_height)));
        if (p.EnableAdjustOrientation && shown >= 5 && shown <= 8)
            std::swap(wantW, wantH);
        scale = ChooseScale(d.image_width, d.image_height, wantW, wantH);
    } else if (scale != 2 && scale != 4 && scale != 8) {
        scale = 1;
    }
    job.scale = scale;
    d.scale_num = 1;
    d.scale_denom = scale;
    if (!job.out) {
        jpeg_calc_output_dimensions(&d);
        p.Width = d.output_width;
        p.Height = d.output_height;
        jpeg_destroy_decompress(&d);
        return true;
    }

    // A small file that claims a big picture is refused before the picture takes any memory.
    if (uint64_t(d.src->bytes_in_buffer) < MinCodedBytes(d))
        return Stop(d, err, "file is truncated: too little data for the picture's size");
    if (!ScansWithinLimit(d, *job.data, err))
        return false;

    if (p.JPEG_DCTMethod == 1) {
        d.dct_method = JDCT_IFAST;
        d.do_fancy_upsampling = FALSE;
    }
    const bool cmyk = d.jpeg_color_space == JCS_CMYK || d.jpeg_color_space == JCS_YCCK;
    d.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    // A progressive file is read whole here.
    jpeg_start_decompress(&d);
    if (err.truncated)
        return Stop(d, err, "file is truncated");
    // Without a bound on its data (arithmetic coding) the picture's memory is taken only as rows arrive.
    *job.out =
        NewFramePicture(static_cast<int>(d.output_width), static_cast<int>(d.output_height), !d.arith_code);
    if (job.out->isNull())
        return Stop(d, err, "out of memory");
    // Rows are decoded straight into the picture (its layout is libjpeg's BGRX), as many at a time as the
    // library gives; a file that ends early stops at the first row past its end.
    const JDIMENSION height = d.output_height;
    if (cmyk) {
        JSAMPARRAY row =
            (*d.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d), JPOOL_IMAGE, d.output_width * 4, 1);
        while (d.output_scanline < height && !err.truncated) {
            const int y = static_cast<int>(d.output_scanline);
            if (jpeg_read_scanlines(&d, row, 1) == 1)
                CmykRowToRgb32(row[0], job.out->scanLine(y), static_cast<int>(d.output_width),
                               d.saw_Adobe_marker);
        }
    } else {
        auto rows = static_cast<JSAMPARRAY>((*d.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&d),
                                                                  JPOOL_IMAGE, sizeof(JSAMPROW) * height));
        uchar *bits = job.out->bits();
        const qsizetype stride = job.out->bytesPerLine();
        for (JDIMENSION y = 0; y < height; ++y)
            rows[y] = bits + stride * qsizetype(y);
        while (d.output_scanline < height && !err.truncated)
            jpeg_read_scanlines(&d, rows + d.output_scanline, height - d.output_scanline);
    }
    if (err.truncated)
        return Stop(d, err, "file is truncated");
    jpeg_finish_decompress(&d);
    p.JPEG_WarningTot = static_cast<int>(err.mgr.num_warnings);
    p.JPEG_WarningCode = err.firstWarning;
    if (err.truncated)
        return Stop(d, err, "file is truncated");
    p.Width = d.output_width;
    p.Height = d.output_height;
    jpeg_destroy_decompress(&d);
    return true;
}

// How a written JPEG is stored: the EXIF block (may be empty), quality and resolution.
struct JpegWriteSettings
{
    const QByteArray *exif;
    int quality, dpiX, dpiY;
};

// Sets the compressor up for a BGRX picture of width x height and writes the file's header.
void StartCompress(jpeg_compress_struct &c, int width, int height, const JpegWriteSettings &w)
{
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = 4;
    c.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, w.quality, TRUE);
    c.density_unit = 1;
    c.X_density = static_cast<UINT16>(w.dpiX);
    c.Y_density = static_cast<UINT16>(w.dpiY);
    if (!w.exif->isEmpty())
        c.write_JFIF_header = FALSE;
    jpeg_start_compress(&c, TRUE);
    if (!w.exif->isEmpty())
        jpeg_write_marker(&c, JPEG_APP0 + 1, reinterpret_cast<const JOCTET *>(w.exif->constData()),
                          static_cast<unsigned>(w.exif->size()));
}

struct EncodeJob
{
    const QImage *image; // Format_RGB32
    const QByteArray *exif;
    int quality;
    int dpiX, dpiY;
    unsigned char *buffer;
    unsigned long size;
};

bool EncodeCore(EncodeJob &job, JpegError &err)
{
    jpeg_compress_struct c;
    c.err = &err.mgr;
    InitError(err);
    jpeg_create_compress(&c);
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&c);
        return false;
    }
    jpeg_mem_dest(&c, &job.buffer, &job.size);
    StartCompress(c, job.image->width(), job.image->height(), {job.exif, job.quality, job.dpiX, job.dpiY});
    while (c.next_scanline < c.image_height) {
        auto row = const_cast<JSAMPROW>(job.image->constScanLine(c.next_scanline));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return true;
}

// Area averaging along one axis from src pixels to dst (dst <= src): each target pixel is the mean of
// the source span it covers, parts of pixels at its ends counted by their share. The weights of each
// target pixel sum to WeightOne.
constexpr int WeightBits = 12;
constexpr int WeightOne = 1 << WeightBits;

struct TAreaAxis
{
    std::vector<int> First;   // first source pixel of each target pixel
    std::vector<int> Count;   // source pixels it reads
    std::vector<int> Weights; // Span weights for each target pixel, Count of them used
    int Span = 1;
};

void MakeAreaAxis(TAreaAxis &axis, int src, int dst)
{
    const double step = double(src) / double(dst);
    int span = 1;
    for (int i = 0; i < dst; ++i) {
        const int first = int(std::floor(i * step));
        const int last = std::min(src, int(std::ceil((i + 1) * step)));
        span = std::max(span, last - first);
    }
    axis.Span = span;
    axis.First.assign(size_t(dst), 0);
    axis.Count.assign(size_t(dst), 0);
    axis.Weights.assign(size_t(dst) * size_t(span), 0);
    for (int i = 0; i < dst; ++i) {
        const double a = i * step, b = std::min(double(src), (i + 1) * step);
        const int first = int(std::floor(a));
        const int last = std::min(src, int(std::ceil(b)));
        int *w = axis.Weights.data() + size_t(i) * size_t(span);
        int sum = 0, largest = 0;
        for (int k = first; k < last; ++k) {
            const double cover = std::min(b, double(k + 1)) - std::max(a, double(k));
            w[k - first] = int(std::lround(cover / (b - a) * WeightOne));
            sum += w[k - first];
            if (w[k - first] > w[largest])
                largest = k - first;
        }
        w[largest] += WeightOne - sum;
        axis.First[size_t(i)] = first;
        axis.Count[size_t(i)] = last - first;
    }
}

// One decoded row (BGRX) averaged along the row into target columns, 8 bits of fraction kept.
void AverageRow(const uchar *row, const TAreaAxis &axis, uint16_t *out, int width)
{
    for (int x = 0; x < width; ++x) {
        const uchar *px = row + 4 * axis.First[size_t(x)];
        const int *w = axis.Weights.data() + size_t(x) * size_t(axis.Span);
        int b = 0, g = 0, r = 0;
        for (int k = 0; k < axis.Count[size_t(x)]; ++k) {
            b += w[k] * px[4 * k];
            g += w[k] * px[4 * k + 1];
            r += w[k] * px[4 * k + 2];
        }
        out[3 * x] = uint16_t((b + 8) >> 4);
        out[3 * x + 1] = uint16_t((g + 8) >> 4);
        out[3 * x + 2] = uint16_t((r + 8) >> 4);
    }
}

// A compressor's destination that appends to a byte array: nothing of it is left to free when the
// compression stops half way.
struct ByteDestination
{
    jpeg_destination_mgr Mgr;
    QByteArray *Out;
    JOCTET Buffer[65536];
};

void ByteDestinationInit(j_compress_ptr c)
{
    auto *dest = reinterpret_cast<ByteDestination *>(c->dest);
    dest->Mgr.next_output_byte = dest->Buffer;
    dest->Mgr.free_in_buffer = sizeof dest->Buffer;
}

boolean ByteDestinationEmpty(j_compress_ptr c)
{
    auto *dest = reinterpret_cast<ByteDestination *>(c->dest);
    dest->Out->append(reinterpret_cast<const char *>(dest->Buffer), qsizetype(sizeof dest->Buffer));
    ByteDestinationInit(c);
    return TRUE;
}

void ByteDestinationTerm(j_compress_ptr c)
{
    auto *dest = reinterpret_cast<ByteDestination *>(c->dest);
    dest->Out->append(reinterpret_cast<const char *>(dest->Buffer),
                      qsizetype(sizeof dest->Buffer - dest->Mgr.free_in_buffer));
}

// What the streaming downsize keeps outside the frame that calls setjmp.
struct DownsizeBuffers
{
    ByteDestination Destination;
    TAreaAxis Columns, Rows;
    std::vector<uchar> Source;  // one decoded row
    std::vector<uint16_t> Ring; // the averaged rows a target row reads, Rows.Span of them
    std::vector<uchar> Target;  // one target row, BGRX
};

struct DownsizeJob
{
    const QByteArray *data;
    int limit;
    bool turnable; // the file's orientation turns the picture: left to the whole-picture road
    const QByteArray *exif;
    int quality, dpiX, dpiY;
    DownsizeBuffers *buffers;
    JpegScanLimit *scanLimit;
    TJpegDownsize result;
};

void PrepareDownsize(DownsizeBuffers &b, int srcW, int srcH, int dstW, int dstH)
{
    MakeAreaAxis(b.Columns, srcW, dstW);
    MakeAreaAxis(b.Rows, srcH, dstH);
    b.Source.assign(size_t(srcW) * 4, 0);
    b.Ring.assign(size_t(b.Rows.Span) * size_t(dstW) * 3, 0);
    b.Target.assign(size_t(dstW) * 4, 0xff);
}

// Target row y from the averaged rows in the ring.
void MakeTargetRow(DownsizeBuffers &b, int y, int width)
{
    const int first = b.Rows.First[size_t(y)];
    const int count = b.Rows.Count[size_t(y)];
    const int *w = b.Rows.Weights.data() + size_t(y) * size_t(b.Rows.Span);
    const size_t line = size_t(width) * 3;
    const int span = b.Rows.Span;
    for (int x = 0; x < width; ++x) {
        int sum[3] = {0, 0, 0};
        for (int k = 0; k < count; ++k) {
            const uint16_t *v = b.Ring.data() + size_t((first + k) % span) * line + 3 * size_t(x);
            sum[0] += w[k] * v[0];
            sum[1] += w[k] * v[1];
            sum[2] += w[k] * v[2];
        }
        for (int c = 0; c < 3; ++c)
            b.Target[4 * size_t(x) + size_t(c)] = uchar(std::min(255, (sum[c] + (1 << 19)) >> 20));
    }
}

bool DownsizeCore(DownsizeJob &job, JpegError &err)
{
    jpeg_decompress_struct d;
    jpeg_compress_struct c;
    d.err = &err.mgr;
    c.err = &err.mgr;
    InitError(err);
    jpeg_create_decompress(&d);
    jpeg_create_compress(&c);
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&c);
        jpeg_destroy_decompress(&d);
        job.result = TJpegDownsize::Failed;
        return false;
    }
    d.mem->max_memory_to_use = JpegMaxMemory;
    LimitScans(d, *job.scanLimit, err);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char *>(job.data->constData()),
                 static_cast<unsigned long>(job.data->size()));
    jpeg_read_header(&d, TRUE);
    const bool cmyk = d.jpeg_color_space == JCS_CMYK || d.jpeg_color_space == JCS_YCCK;
    if (!IOSizeAllowed(d.image_width, d.image_height) || cmyk || job.turnable) {
        jpeg_destroy_compress(&c);
        jpeg_destroy_decompress(&d);
        job.result = TJpegDownsize::NotSuited;
        return false;
    }
    // The same reduction the whole-picture road decodes at, so both make a copy of the same size.
    const int scale = ChooseScale(int(d.image_width), int(d.image_height), job.limit, job.limit);
    d.scale_num = 1;
    d.scale_denom = scale;
    jpeg_calc_output_dimensions(&d);
    const int srcW = int(d.output_width), srcH = int(d.output_height);
    const QSize target = IOFitSize(srcW, srcH, job.limit, job.limit, true);
    if (target.width() >= srcW || target.height() > srcH || target.isEmpty()) {
        jpeg_destroy_compress(&c);
        jpeg_destroy_decompress(&d);
        job.result = TJpegDownsize::NotSuited;
        return false;
    }
    if (uint64_t(d.src->bytes_in_buffer) < MinCodedBytes(d)) {
        jpeg_destroy_compress(&c);
        job.result = TJpegDownsize::Failed;
        return Stop(d, err, "file is truncated: too little data for the picture's size");
    }
    if (!ScansWithinLimit(d, *job.data, err)) {
        jpeg_destroy_compress(&c);
        job.result = TJpegDownsize::Failed;
        return false;
    }
    const int dstW = target.width(), dstH = target.height();
    DownsizeBuffers &b = *job.buffers;
    PrepareDownsize(b, srcW, srcH, dstW, dstH);
    d.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&d);

    b.Destination.Mgr.init_destination = ByteDestinationInit;
    b.Destination.Mgr.empty_output_buffer = ByteDestinationEmpty;
    b.Destination.Mgr.term_destination = ByteDestinationTerm;
    c.dest = &b.Destination.Mgr;
    StartCompress(c, dstW, dstH, {job.exif, job.quality, job.dpiX, job.dpiY});

    // Rows are decoded one at a time, averaged along the row into the ring, and each target row is
    // written as soon as its last source row is in: the whole picture is never held.
    const size_t line = size_t(dstW) * 3;
    JSAMPROW source = b.Source.data();
    for (int y = 0; y < dstH; ++y) {
        const int needed = b.Rows.First[size_t(y)] + b.Rows.Count[size_t(y)];
        while (int(d.output_scanline) < needed) {
            const int row = int(d.output_scanline);
            if (jpeg_read_scanlines(&d, &source, 1) != 1 || err.truncated) {
                jpeg_destroy_compress(&c);
                std::snprintf(err.message, sizeof err.message, "file is truncated");
                jpeg_destroy_decompress(&d);
                job.result = TJpegDownsize::Failed;
                return false;
            }
            AverageRow(b.Source.data(), b.Columns, b.Ring.data() + size_t(row % b.Rows.Span) * line, dstW);
        }
        MakeTargetRow(b, y, dstW);
        JSAMPROW out = b.Target.data();
        jpeg_write_scanlines(&c, &out, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // Rows below the last target row's span, if any, are skipped.
    jpeg_abort_decompress(&d);
    jpeg_destroy_decompress(&d);
    job.result = TJpegDownsize::Done;
    return true;
}

} // namespace

TJpegDownsize DownsizeJPEG(const QByteArray &data, int limit, bool autoOrient, TIOParams &write,
                           QByteArray &out, QString &error)
{
    TIOParams read;
    ReadMetadata(data, read);
    const QByteArray exif = BuildExifBlock(write);
    if (limit < 1 || exif.size() > 65533)
        return TJpegDownsize::NotSuited;
    auto buffers = std::make_unique<DownsizeBuffers>();
    QByteArray written;
    buffers->Destination.Out = &written;
    JpegError err;
    JpegScanLimit scanLimit;
    DownsizeJob job{&data,
                    limit,
                    autoOrient && read.EXIF_Orientation >= 2 && read.EXIF_Orientation <= 8,
                    &exif,
                    qBound(1, write.JPEG_Quality, 100),
                    qBound(1, write.DpiX, 65535),
                    qBound(1, write.DpiY, 65535),
                    buffers.get(),
                    &scanLimit,
                    TJpegDownsize::Failed};
    if (DownsizeCore(job, err))
        out = std::move(written);
    else if (job.result == TJpegDownsize::Failed)
        error = QStringLiteral("JPEG: ") + QString::fromLatin1(err.message);
    return job.result;
}

TResult<QImage> ReadJPEG(const QByteArray &data, TIOParams &p, TReadPart part)
{
    ReadMetadata(data, p);
    JpegError err;
    JpegScanLimit scanLimit;
    QImage picture;
    DecodeJob job{&data, &p, part == TReadPart::Picture ? &picture : nullptr, 1};
    if (!DecodeCore(job, err, scanLimit))
        return TFailure{QStringLiteral("JPEG: ") + QString::fromLatin1(err.message)};
    p.JPEG_ScaleUsed = job.scale;
    return picture;
}

TResult<QByteArray> WriteJPEG(const QImage &image, TIOParams &p)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QByteArray exif = BuildExifBlock(p);
    if (exif.size() > 65533)
        return TFailure{QStringLiteral("JPEG: EXIF block too large")};
    JpegError err;
    EncodeJob job{
        &rgb,    &exif, qBound(1, p.JPEG_Quality, 100), qBound(1, p.DpiX, 65535), qBound(1, p.DpiY, 65535),
        nullptr, 0};
    const bool ok = EncodeCore(job, err);
    QByteArray out;
    if (ok)
        out = QByteArray(reinterpret_cast<const char *>(job.buffer), static_cast<qsizetype>(job.size));
    std::free(job.buffer);
    if (!ok)
        return TFailure{QStringLiteral("JPEG: ") + QString::fromLatin1(err.message)};
    return out;
}

} // namespace vtl::codec

namespace vtl {

bool JpegLosslessRotate(const QString &source, const QString &target, int angle, QString &error,
                        bool *imperfect)
{
    if (imperfect)
        *imperfect = false;
    TResult<QByteArray> read = ReadFileBytes(source);
    if (!read) {
        error = read.Error();
        return false;
    }
    QByteArray data = std::move(read).Value();
    if (codec::CountScans(data) > codec::JpegMaxScans) {
        error = QStringLiteral("JPEG: more than %1 scans").arg(codec::JpegMaxScans);
        return false;
    }
    angle = ((angle % 360) + 360) % 360;
    if (angle != 90 && angle != 180 && angle != 270) {
        error = QStringLiteral("JPEG: lossless rotation needs a multiple of 90 degrees");
        return false;
    }
    tjhandle h = tjInitTransform();
    if (!h) {
        error = QStringLiteral("JPEG: cannot start the transform");
        return false;
    }
    const auto *src = reinterpret_cast<const unsigned char *>(data.constData());
    const auto srcSize = static_cast<unsigned long>(data.size());
    int w = 0, ht = 0, subsamp = 0, colorspace = 0;
    bool ok =
        tjDecompressHeader3(h, src, srcSize, &w, &ht, &subsamp, &colorspace) == 0 && IOSizeAllowed(w, ht);
    unsigned char *dst = nullptr;
    unsigned long dstSize = 0;
    if (ok) {
        tjtransform xf;
        std::memset(&xf, 0, sizeof xf);
        xf.op = angle == 90 ? TJXOP_ROT90 : angle == 180 ? TJXOP_ROT180 : TJXOP_ROT270;
        // Partial blocks at the edges cannot be turned losslessly; the transform refuses rather than
        // cutting them away, and the caller re-encodes instead.
        xf.options = TJXOPT_PERFECT;
        ok = tjTransform(h, src, srcSize, 1, &dst, &dstSize, &xf, 0) == 0;
        if (!ok && imperfect) {
            // The same turn allowed to trim tells an imperfect transform from a broken file.
            tjFree(dst);
            dst = nullptr;
            xf.options = TJXOPT_TRIM;
            *imperfect = tjTransform(h, src, srcSize, 1, &dst, &dstSize, &xf, 0) == 0;
            tjFree(dst);
            dst = nullptr;
            if (*imperfect) {
                tjDestroy(h);
                error = QStringLiteral("JPEG: the turn would cut partial blocks at the edges");
                return false;
            }
        }
    }
    if (!ok)
        error = QStringLiteral("JPEG: ") + QString::fromLatin1(tjGetErrorStr2(h));
    QByteArray result;
    if (ok)
        result = QByteArray(reinterpret_cast<const char *>(dst), static_cast<qsizetype>(dstSize));
    tjFree(dst);
    tjDestroy(h);
    return ok && WriteFileAtomic(target, result, error);
}

} // namespace vtl
