/*
 * Adds four picture formats to the image reader, each as a test on the file's first bytes and a
 * reader that decodes the whole file from memory. Registration runs once at program start and
 * hands the pairs over to IEFileFormatAdd. A reader repeats its test and throws when the data is
 * of another format; a picture that is unsupported, cut short or damaged gives false and a text in
 * error. On success it leaves an RGB32 image and fills in the size and sample layout, plus the
 * resolution where the format's reader finds one. Sizes and lengths from the file are compared
 * with the bytes at hand before memory is taken or data copied.
 */
#include "render/ExtraFormats.h"

#include "platform/ImageIO.h"

#include <QCoreApplication>
#include <QtEndian>
#include <cstring>
#include <mutex>
#include <zlib.h>

namespace vtl {

namespace {

// Gives the bytes as unsigned, since plain char may be signed and 0xC5 would then come out
// negative. The pointer holds only while the array lives unchanged.
const uchar *Bytes(const QByteArray &d)
{
    return reinterpret_cast<const uchar *>(d.constData());
}

// ---- Autodesk Animator (.cel, .pic): 32-byte header, 256-colour palette of 6-bit values, 8-bit pixels.

bool IsAutodesk(const QByteArray &d)
{
    // Header and full palette must be present, so ReadAutodesk can build its palette without
    // further length checks.
    if (d.size() < 32 + 768)
        return false;
    const uchar *p = Bytes(d);
    const int w = qFromLittleEndian<quint16>(p + 2), h = qFromLittleEndian<quint16>(p + 4);
    return qFromLittleEndian<quint16>(p) == 0x9119 && p[10] == 8 && p[11] == 0 && w > 0 && h > 0;
}

bool ReadAutodesk(const QByteArray &d, QImage &image, TIOParams &params, QString &error)
{
    if (!IsAutodesk(d))
        throw EQFormatsError(QStringLiteral("LoadGraphicClass is nil"));
    const uchar *p = Bytes(d);
    const int w = qFromLittleEndian<quint16>(p + 2), h = qFromLittleEndian<quint16>(p + 4);
    if (!IOSizeAllowed(w, h)) {
        error = QStringLiteral("Autodesk: picture too large (%1x%2)").arg(w).arg(h);
        return false;
    }
    // The product is taken in qsizetype because two 16-bit sides can exceed int: 65535 * 65535 is
    // above 4 thousand million. Once this test passes, the pixel loop cannot read past the file.
    if (32 + 768 + qsizetype(w) * h > d.size()) {
        error = QStringLiteral("Autodesk picture is truncated");
        return false;
    }
    QRgb palette[256];
    for (int i = 0; i < 256; ++i) {
        const uchar *c = p + 32 + 3 * i;
        // Scales 0..63 to 0..255: 63 gives 255 and 32 gives 129. Larger bytes are cut to 63 so
        // that no colour part exceeds 255.
        palette[i] = qRgb(std::min(63, int(c[0])) * 255 / 63, std::min(63, int(c[1])) * 255 / 63,
                          std::min(63, int(c[2])) * 255 / 63);
    }
    image = QImage(w, h, QImage::Format_RGB32);
    if (image.isNull()) {
        error = QStringLiteral("Autodesk: out of memory");
        return false;
    }
    const uchar *px = p + 32 + 768;
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = palette[px[qsizetype(y) * w + x]];
    }
    params.BitsPerSample = 8;
    params.SamplesPerPixel = 3;
    params.Width = w;
    params.Height = h;
    return true;
}

// ---- Photoshop (.psd, .pdd): the merged picture; 8 or 16 bits, grey, indexed, RGB or CMYK, raw or RLE.

bool IsPSD(const QByteArray &d)
{
    // 26 bytes cover the whole fixed header that ReadPSD reads, whose last field is the 2-byte
    // mode at offset 24.
    return d.size() >= 26 && std::memcmp(d.constData(), "8BPS", 4) == 0 &&
           qFromBigEndian<quint16>(Bytes(d) + 4) == 1;
}

// PackBits into exactly n bytes; false when the data runs out.
bool UnpackBits(const uchar *&src, const uchar *end, uchar *dst, qsizetype n)
{
    // The control byte is signed: 2 copies the next 3 bytes, -2 (0xFE) repeats the next byte 3
    // times and -128 does nothing. src moves on with the bytes used, so the caller's next row
    // starts where this one ended. A run that would pass n fails instead of spilling into the next
    // row.
    qsizetype k = 0;
    while (k < n) {
        if (src >= end)
            return false;
        const int c = static_cast<signed char>(*src++);
        if (c >= 0) {
            const qsizetype count = c + 1;
            if (end - src < count || k + count > n)
                return false;
            std::memcpy(dst + k, src, size_t(count));
            src += count;
            k += count;
        } else if (c != -128) {
            const qsizetype count = 1 - c;
            if (src >= end || k + count > n)
                return false;
            std::memset(dst + k, *src++, size_t(count));
            k += count;
        }
    }
    return true;
}

// The resolution from the image resources (resource 1005: pixels per inch as 16.16 fixed point,
// horizontal then vertical); the defaults stay when there is none.
void PsdResolution(const uchar *q, const uchar *end, TIOParams &params)
{
    // 12 bytes is the smallest resource: 4 for the signature, 2 for the id, 2 for an empty padded
    // name and 4 for the size.
    while (end - q >= 12 && std::memcmp(q, "8BIM", 4) == 0) {
        const int id = qFromBigEndian<quint16>(q + 4);
        // The resource's name: a Pascal string padded to an even length.
        const qsizetype nameLen = (1 + q[6] + 1) & ~1;
        // q now stands at the name. Its length counts the length byte and is rounded up to even: a
        // name of 2 characters takes 1 + 2 bytes and one of padding, 4 in all.
        q += 6;
        if (end - q < nameLen + 4)
            return;
        q += nameLen;
        const quint32 size = qFromBigEndian<quint32>(q);
        q += 4;
        if (qsizetype(size) > end - q)
            return;
        if (id == 1005 && size >= 16) {
            // 72 pixels per inch is stored as 0x00480000, and 4718592 / 65536 gives 72. The
            // vertical value starts 8 bytes in, because two 16-bit fields follow the horizontal
            // one.
            const double x = qFromBigEndian<quint32>(q) / 65536.0,
                         y = qFromBigEndian<quint32>(q + 8) / 65536.0;
            if (x >= 1 && y >= 1 && x < 100000 && y < 100000) {
                params.DpiX = qRound(x);
                params.DpiY = qRound(y);
            }
            return;
        }
        q += size;
        // Contents of odd size are followed by a padding byte that size does not count. Without
        // this step the next signature would be looked for one byte too early and the walk would
        // end.
        if ((size & 1) && q < end)
            ++q;
    }
}

// Checks the header, steps over three sections that each start with their length, collects the
// needed colour planes in one buffer and then joins them pixel by pixel. Channels are stored as
// whole planes one after another, not interleaved, so nothing can be drawn until the last needed
// plane is in.
bool ReadPSD(const QByteArray &d, QImage &image, TIOParams &params, QString &error)
{
    if (!IsPSD(d))
        throw EQFormatsError(QStringLiteral("LoadGraphicClass is nil"));
    const uchar *p = Bytes(d);
    const uchar *end = p + d.size();
    const int channels = qFromBigEndian<quint16>(p + 12);
    const quint32 h = qFromBigEndian<quint32>(p + 14), w = qFromBigEndian<quint32>(p + 18);
    const int depth = qFromBigEndian<quint16>(p + 22), mode = qFromBigEndian<quint16>(p + 24);
    if (channels < 1 || channels > 56 || (depth != 8 && depth != 16) || !IOSizeAllowed(w, h) ||
        (mode != 1 && mode != 2 && mode != 3 && mode != 4 && mode != 8)) {
        error = QStringLiteral("Photoshop: unsupported picture");
        return false;
    }
    const uchar *q = p + 26;
    // Reads a 4-byte length, sets start to the contents and moves at past them; -1 means the file
    // ends first. An empty section gives 0, which is not a failure.
    auto section = [&](const uchar *&at, const uchar *&start) -> qsizetype {
        if (end - at < 4)
            return -1;
        const quint32 len = qFromBigEndian<quint32>(at);
        at += 4;
        if (qsizetype(len) > end - at)
            return -1;
        start = at;
        at += len;
        return len;
    };
    const uchar *colourData = nullptr, *resources = nullptr, *skip = nullptr;
    const qsizetype colourLen = section(q, colourData);
    const qsizetype resourcesLen = section(q, resources);
    // The third section is only stepped over. The last test makes sure the 2-byte compression
    // field can be read.
    if (colourLen < 0 || resourcesLen < 0 || section(q, skip) < 0 || end - q < 2) {
        error = QStringLiteral("Photoshop: file is truncated");
        return false;
    }
    const int compression = qFromBigEndian<quint16>(q);
    q += 2;
    // The number of planes the mode is drawn from; further channels, such as alpha, are not read.
    // An indexed picture must also bring its full 768-byte palette, since the pixel loop looks
    // colours up without a check.
    const int needed = mode == 3 ? 3 : mode == 4 ? 4 : 1;
    if (channels < needed || (compression != 0 && compression != 1) || (mode == 2 && colourLen < 768)) {
        error = QStringLiteral("Photoshop: unsupported picture");
        return false;
    }
    const int bytes = depth / 8;
    const qsizetype rowBytes = qsizetype(w) * bytes;
    const qsizetype planeBytes = rowBytes * h;
    // The planes are taken only when the file can hold them: raw planes whole, packed rows at
    // least 2 bytes for every 128 bytes they unpack to.
    const qsizetype counts = compression == 0 ? 0 : qsizetype(h) * channels * 2;
    // A row of 1000 bytes needs (1000 + 127) / 128 = 8 runs, so at least 16 packed bytes. A short
    // file that states a huge size is thus refused before memory for its planes is taken.
    const qsizetype leastData = compression == 0
                                    ? planeBytes * needed
                                    : counts + qsizetype(h) * needed * ((rowBytes + 127) / 128) * 2;
    if (end - q < leastData) {
        error = QStringLiteral("Photoshop: file is truncated");
        return false;
    }
    QByteArray planes(planeBytes * needed, Qt::Uninitialized);
    auto *out = reinterpret_cast<uchar *>(planes.data());
    if (compression == 0) {
        std::memcpy(out, q, size_t(planeBytes * needed));
    } else {
        // Row byte counts of every channel, then the packed rows.
        const uchar *src = q + counts;
        // The table of row lengths is skipped and not used, because each row is unpacked to
        // exactly rowBytes and leaves src at the next one. The table covers the unread channels
        // too, which is why counts is figured from channels and not from needed.
        for (int c = 0; c < needed; ++c)
            for (quint32 y = 0; y < h; ++y)
                if (!UnpackBits(src, end, out + c * planeBytes + qsizetype(y) * rowBytes, rowBytes)) {
                    error = QStringLiteral("Photoshop: damaged picture data");
                    return false;
                }
    }
    image = QImage(int(w), int(h), QImage::Format_RGB32);
    if (image.isNull()) {
        error = QStringLiteral("Photoshop: out of memory");
        return false;
    }
    // Takes the first byte of a sample. 16-bit samples are big-endian, so this is the high byte,
    // and the picture comes down to 8 bits per colour.
    auto at = [&](int c, quint32 x, quint32 y) {
        return int(out[c * planeBytes + qsizetype(y) * rowBytes + x * bytes]);
    };
    for (quint32 y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(int(y)));
        for (quint32 x = 0; x < w; ++x) {
            if (mode == 3) {
                row[x] = qRgb(at(0, x, y), at(1, x, y), at(2, x, y));
            } else if (mode == 4) {
                // Photoshop stores CMYK inverted: 255 is no ink.
                const int k = at(3, x, y);
                // Black scales the three colours: at 255 they stay as they are, at 0 the pixel is
                // black, and 200 with k at 128 gives 200 * 128 / 255 = 100.
                row[x] = qRgb(at(0, x, y) * k / 255, at(1, x, y) * k / 255, at(2, x, y) * k / 255);
            } else if (mode == 2) {
                const int i = at(0, x, y);
                // The palette holds 256 reds, then 256 greens, then 256 blues, so one entry is
                // spread over three places 256 bytes apart.
                row[x] = qRgb(colourData[i], colourData[256 + i], colourData[512 + i]);
            } else {
                const int g = at(0, x, y);
                row[x] = qRgb(g, g, g);
            }
        }
    }
    params.BitsPerSample = 8;
    params.SamplesPerPixel = 3;
    params.Width = int(w);
    params.Height = int(h);
    PsdResolution(resources, resources + resourcesLen, params);
    return true;
}

// ---- Paint Shop Pro (.psp, .pspimage): the composite picture or the first raster layer.

const char PspSignature[] = "Paint Shop Pro Image File\n\x1a\0\0\0\0";

// The 32 bytes compared are the 31 written out in the literal and its closing zero. Asking for 36
// also covers the major version at offset 32, which ReadPSP reads before the first block at 36.
bool IsPSP(const QByteArray &d)
{
    return d.size() >= 36 && std::memcmp(d.constData(), PspSignature, 32) == 0;
}

// data points into the file's buffer and owns nothing, so a block must not outlive that buffer.
// length counts the contents without the block's header.
struct PspBlock
{
    int id = 0;
    const uchar *data = nullptr;
    qsizetype length = 0;
};

// The blocks between from and to ("~BK\0", id, [initial length,] total length, contents).
QList<PspBlock> PspBlocks(const uchar *from, const uchar *to, int major)
{
    QList<PspBlock> blocks;
    const uchar *q = from;
    // Up to major version 3 the header has 14 bytes, with an initial length at 6 and the total at
    // 10; later it has 10, with the total at 6. The total is the last 4 bytes either way, hence
    // head - 4.
    const int head = major <= 3 ? 14 : 10;
    while (to - q >= head && std::memcmp(q, "~BK\0", 4) == 0) {
        PspBlock b;
        b.id = qFromLittleEndian<quint16>(q + 4);
        const quint32 total = qFromLittleEndian<quint32>(q + head - 4);
        q += head;
        // A block that runs past the end stops the walk, but the blocks before it are kept, so a
        // picture whose needed blocks are complete can still be read.
        if (qsizetype(total) > to - q)
            break;
        b.data = q;
        b.length = total;
        blocks.append(b);
        q += total;
    }
    return blocks;
}

// Blocks deeper than this are not looked into: the first layer's channels sit three levels down.
constexpr int PspMaxDepth = 8;

// Unpacks a channel into exactly plane bytes: raw (0), runs (1) or deflate (2). The plane's memory is
// taken only when the packed data can make it: runs make at most 127 bytes of 2, deflate at most
// 1032 of 1.
bool PspUnpack(const uchar *src, qsizetype packed, int compression, qsizetype plane, QByteArray &out)
{
    // 127 bytes from 2 is 63.5 per packed byte, rounded up to 64 so that the bound does not refuse
    // data that could fill the plane.
    const qsizetype most = compression == 0 ? packed : compression == 1 ? packed * 64 : packed * 1032;
    if (most < plane)
        return false;
    out = QByteArray(plane, Qt::Uninitialized);
    if (compression == 0) {
        std::memcpy(out.data(), src, size_t(plane));
        return true;
    }
    if (compression == 1) {
        // Runs: a count above 128 repeats the next byte count - 128 times, else count bytes follow.
        const uchar *s = src, *e = src + packed;
        qsizetype k = 0;
        while (k < plane && s < e) {
            int c = *s++;
            // A count byte of 133 repeats the next byte 5 times, and one of 5 takes the next 5
            // bytes as they are. 128 itself belongs to the second case and copies 128 bytes.
            if (c > 128) {
                c -= 128;
                if (s >= e || k + c > plane)
                    return false;
                std::memset(out.data() + k, *s++, size_t(c));
            } else {
                if (e - s < c || k + c > plane)
                    return false;
                std::memcpy(out.data() + k, s, size_t(c));
                s += c;
            }
            k += c;
        }
        // Packed data that ends early is refused here; the rest of the plane was never set and
        // would show stray memory as pixels.
        return k == plane;
    }
    // size goes in as the room in out and comes back as the bytes written, so a valid stream that
    // makes too few bytes fails the second test.
    uLongf size = uLongf(plane);
    return uncompress(reinterpret_cast<Bytef *>(out.data()), &size, src, uLong(packed)) == Z_OK &&
           qsizetype(size) == plane;
}

// The channels of the first layer (layer bank 3, layer 4, channel blocks 5): red, green and blue
// planes, or one composite plane of grey values or palette indexes.
struct PspChannels
{
    // major, compression and plane (width * height, one byte per pixel) must be set before Walk,
    // because Channel finds its fields, checks sizes and unpacks by them.
    int major = 0;
    int compression = 0;
    qsizetype plane = 0;
    QByteArray rgb[3];

    bool Complete() const { return !rgb[0].isEmpty() && !rgb[1].isEmpty() && !rgb[2].isEmpty(); }

    // Calls itself to get from bank to layer to channels. It stops as soon as all three planes are
    // there, so further layers are not unpacked; if some are still missing, later blocks may
    // supply them.
    void Walk(const QList<PspBlock> &blocks, int depth)
    {
        if (depth > PspMaxDepth)
            return;
        for (const PspBlock &b : blocks) {
            if (Complete())
                return;
            if (b.id == 5 && b.length >= 16)
                Channel(b);
            else if (b.id == 3 || b.id == 4)
                // The bank and the layer hold their sub-blocks after a header of their own.
                for (qsizetype skip = 0; skip + 4 <= std::min<qsizetype>(b.length, 4096); ++skip) {
                    // The header's own length is not read: the first block mark within its first
                    // 4096 bytes is taken as the start of the sub-blocks. PspBlocks lists
                    // everything from there on, so the search ends after one hit.
                    if (std::memcmp(b.data + skip, "~BK\0", 4) == 0) {
                        Walk(PspBlocks(b.data + skip, b.data + b.length, major), depth + 1);
                        break;
                    }
                }
        }
    }

    void Channel(const PspBlock &b)
    {
        // From major version 4 on a channel block starts with its header length, which moves the
        // other fields on by 4 bytes.
        const qsizetype off = major <= 3 ? 0 : 4;
        const quint32 packed = qFromLittleEndian<quint32>(b.data + off);
        const quint32 unpacked = qFromLittleEndian<quint32>(b.data + off + 4);
        const int bitmapType = qFromLittleEndian<quint16>(b.data + off + 8);
        const int channelType = qFromLittleEndian<quint16>(b.data + off + 10);
        const qsizetype head = major <= 3 ? 12 : qFromLittleEndian<quint32>(b.data);
        // A channel that does not fit is passed over without an error, and the walk goes on. Its
        // packed data must lie within the block and its unpacked size must equal the picture's
        // plane, because ReadPSP indexes the planes by picture position without a check.
        if (head < 12 || head > b.length || qsizetype(packed) > b.length - head ||
            unpacked != quint32(plane) || bitmapType != 0 || channelType > 3)
            return;
        QByteArray out;
        if (!PspUnpack(b.data + head, packed, compression, plane, out))
            return;
        // A composite plane serves as red, green and blue at once; QByteArray shares its data, so
        // the bytes are held only once. Types 1 to 3 go to red, green and blue, and the first
        // plane found for a colour is kept.
        if (channelType == 0)
            rgb[0] = rgb[1] = rgb[2] = out;
        else if (rgb[channelType - 1].isEmpty())
            rgb[channelType - 1] = out;
    }
};

// The colour palette block (2): entry count, then blue, green, red and a spare byte per entry.
QList<QRgb> PspPalette(const PspBlock &b, int major)
{
    QList<QRgb> palette;
    // A palette that is too short or does not fit its block gives an empty list, and ReadPSP then
    // draws an 8-bit picture from its plane values instead of palette colours.
    if (b.length < 8)
        return palette;
    const qsizetype countAt = major <= 3 ? 0 : 4;
    const qsizetype entriesAt = major <= 3 ? 4 : qsizetype(qFromLittleEndian<quint32>(b.data));
    const quint32 count = qFromLittleEndian<quint32>(b.data + countAt);
    if (entriesAt < countAt + 4 || entriesAt > b.length || count > 256 ||
        qsizetype(count) * 4 > b.length - entriesAt)
        return palette;
    for (quint32 i = 0; i < count; ++i) {
        const uchar *e = b.data + entriesAt + 4 * i;
        palette.append(qRgb(e[2], e[1], e[0]));
    }
    return palette;
}

bool ReadPSP(const QByteArray &d, QImage &image, TIOParams &params, QString &error)
{
    if (!IsPSP(d))
        throw EQFormatsError(QStringLiteral("LoadGraphicClass is nil"));
    const uchar *p = Bytes(d);
    const uchar *end = p + d.size();
    const int major = qFromLittleEndian<quint16>(p + 32);
    const QList<PspBlock> top = PspBlocks(p + 36, end, major);
    // General image attributes (block 0): [its own length,] width, height, resolution, resolution
    // unit, compression, bit depth, plane count, colour count, grey flag.
    int w = 0, h = 0, compression = 0, bitDepth = 0, metric = 0;
    double resolution = 0;
    QList<QRgb> palette;
    for (const PspBlock &b : top) {
        const qsizetype off = major <= 3 ? 0 : 4;
        // The last field read is the 2-byte bit depth at 19, which makes 21 bytes. Without such a
        // block bitDepth stays 0 and the picture is refused below.
        if (b.id == 0 && b.length >= off + 21) {
            w = qFromLittleEndian<qint32>(b.data + off);
            h = qFromLittleEndian<qint32>(b.data + off + 4);
            resolution = qFromLittleEndian<double>(b.data + off + 8);
            metric = b.data[off + 16];
            compression = qFromLittleEndian<quint16>(b.data + off + 17);
            bitDepth = qFromLittleEndian<quint16>(b.data + off + 19);
        } else if (b.id == 2 && palette.isEmpty()) {
            palette = PspPalette(b, major);
        }
    }
    // Compression above 2 has to be turned away here, because PspUnpack treats any value other
    // than 0 and 1 as deflate.
    if (!IOSizeAllowed(w, h) || (bitDepth != 24 && bitDepth != 8) || compression > 2) {
        error = QStringLiteral("Paint Shop Pro: unsupported picture");
        return false;
    }
    PspChannels channels;
    channels.major = major;
    channels.compression = compression;
    channels.plane = qsizetype(w) * h;
    channels.Walk(top, 0);
    if (!channels.Complete()) {
        error = QStringLiteral("Paint Shop Pro: no picture found");
        return false;
    }
    image = QImage(w, h, QImage::Format_RGB32);
    if (image.isNull()) {
        error = QStringLiteral("Paint Shop Pro: out of memory");
        return false;
    }
    // An 8-bit picture with a palette holds indexes into it; without one, grey values.
    const bool indexed = bitDepth == 8 && !palette.isEmpty();
    const auto *r = reinterpret_cast<const uchar *>(channels.rgb[0].constData());
    const auto *g = reinterpret_cast<const uchar *>(channels.rgb[1].constData());
    const auto *bl = reinterpret_cast<const uchar *>(channels.rgb[2].constData());
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const qsizetype i = qsizetype(y) * w + x;
            // A palette may hold fewer than 256 entries, so an index past its end is drawn black.
            if (indexed)
                row[x] = r[i] < palette.size() ? palette[r[i]] : qRgb(0, 0, 0);
            else
                row[x] = qRgb(r[i], g[i], bl[i]);
        }
    }
    params.BitsPerSample = 8;
    params.SamplesPerPixel = 3;
    params.Width = w;
    params.Height = h;
    // Resolution unit 1: pixels per inch, 2: pixels per centimetre.
    const double dpi = metric == 1 ? resolution : metric == 2 ? resolution * 2.54 : 0;
    // 28.35 pixels per centimetre make 72.009 per inch, rounded to 72 for both directions. Any
    // other unit gives 0, and params keeps the resolution it came with.
    if (dpi >= 1 && dpi < 100000) {
        params.DpiX = qRound(dpi);
        params.DpiY = params.DpiX;
    }
    return true;
}

// ---- Encapsulated PostScript with a binary header: its TIFF preview.

bool IsEPS(const QByteArray &d)
{
    return d.size() >= 30 && std::memcmp(d.constData(), "\xC5\xD0\xD3\xC6", 4) == 0;
}

// The PostScript itself is not drawn. The binary header says where a TIFF preview lies, and that
// part alone goes to TImageIO, which loads it into the caller's image.
bool ReadEPS(const QByteArray &d, QImage &image, TIOParams &params, QString &error)
{
    if (!IsEPS(d))
        throw EQFormatsError(QStringLiteral("LoadGraphicClass is nil"));
    const uchar *p = Bytes(d);
    const quint32 offset = qFromLittleEndian<quint32>(p + 20), length = qFromLittleEndian<quint32>(p + 24);
    // The two 32-bit values are widened before they are added; as 32-bit numbers 0xFFFFFFF0 + 0x20
    // would wrap round to 16 and pass the test.
    if (offset == 0 || length == 0 || qsizetype(offset) + qsizetype(length) > d.size()) {
        error = QStringLiteral("EPS: no TIFF preview");
        return false;
    }
    TImageIO io(&image);
    if (!io.LoadFromBuffer(d.mid(offset, length), TIOFileType::ioTIFF)) {
        error = QStringLiteral("EPS: ") + io.LastError();
        return false;
    }
    params.BitsPerSample = 8;
    params.SamplesPerPixel = 3;
    params.Width = image.width();
    params.Height = image.height();
    params.DpiX = io.Params.DpiX;
    params.DpiY = io.Params.DpiY;
    // The TIFF may load in another pixel format, so the image is brought to the RGB32 that the
    // other readers here deliver.
    image = image.convertToFormat(QImage::Format_RGB32);
    return true;
}

} // namespace

// The once flag lets this be called directly as well as from the start-up hook without adding a
// format twice.
void RegisterExtraFormats()
{
    static std::once_flag once;
    std::call_once(once, [] {
        IEFileFormatAdd({.FileType = ioAutodesk,
                         .Description = QStringLiteral("Autodesk Image"),
                         .Extensions = QStringLiteral("cel;pic"),
                         .Test = IsAutodesk,
                         .Read = ReadAutodesk});
        IEFileFormatAdd({.FileType = ioPSD,
                         .Description = QStringLiteral("Photoshop Image"),
                         .Extensions = QStringLiteral("psd;pdd"),
                         .Test = IsPSD,
                         .Read = ReadPSD});
        IEFileFormatAdd({.FileType = ioPSP,
                         .Description = QStringLiteral("Paintshop Pro Image"),
                         .Extensions = QStringLiteral("psp;pspimage"),
                         .Test = IsPSP,
                         .Read = ReadPSP});
        IEFileFormatAdd({.FileType = ioEPS,
                         .Description = QStringLiteral("Encapsulated Postscript images"),
                         .Extensions = QStringLiteral("eps"),
                         .Test = IsEPS,
                         .Read = ReadEPS});
    });
}

// Registered when the program starts, before any picture is read: thumbnails and page pictures read the
// four formats from the first one on, whoever reads them.
Q_COREAPP_STARTUP_FUNCTION(RegisterExtraFormats)

} // namespace vtl
