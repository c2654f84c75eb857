// The simple formats: Qt's built-in readers and writers (BMP, ICO, CUR, PBM/PGM/PPM, XBM, XPM) after our
// own size checks, and small readers and writers of ours for PCX and TGA.
#include "platform/ImageCodecs.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vtl::codec {

namespace {

// Reads two bytes, low byte first, as an unsigned value from 0 to 65535: the bytes 34 12 (hex)
// give 0x1234. There is no bounds check, so the caller must know that both bytes exist; the PCX
// and TGA readers test the header length before their first call.
inline int U16(const uchar *p)
{
    return p[0] | (p[1] << 8);
}
// The counterpart of U16: low byte first, and bits above the lowest 16 are dropped. WriteTGA
// therefore refuses sides over 65535 before it writes them with this.
inline void PutU16(QByteArray &b, int v)
{
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>((v >> 8) & 0xFF));
}

} // namespace

// Brings a decoded picture to one of two 32-bit formats, so that code after the readers meets only
// ARGB32 (with alpha) or RGB32 (without). A null image comes back null, and an image already in
// the right format is returned without converting it.
QImage ToFrameFormat(const QImage &image)
{
    if (image.isNull())
        return image;
    const QImage::Format f = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    return image.format() == f ? image : image.convertToFormat(f);
}

// Gives the whole number by which a large picture can be divided while both sides stay at least as
// large as the requested Width and Height. For 8000x6000 and a request of 1000x1000 the quotients
// are 8 and 6, so the result is 6. If the picture is smaller than the request, a quotient is 0 and
// the clamp raises it to 1.
int WantedReduction(const TIOParams &p, int w, int h)
{
    // An explicit JPEG_Scale or a missing target size switches the reduction off. The product is
    // formed in 64 bits because two large int sides can overflow 32.
    if (p.JPEG_Scale != 0 || p.Width <= 0 || p.Height <= 0 || qint64(w) * h <= LargePicturePixels)
        return 1;
    return std::clamp(std::min(w / p.Width, h / p.Height), 1, 256);
}

namespace {

// A BMP's header must give a size within our limits, and an uncompressed BMP must hold all its rows:
// Qt's reader takes the whole picture before it reads a row.
bool BmpHeaderAcceptable(const QByteArray &data)
{
    const auto *d = reinterpret_cast<const uchar *>(data.constData());
    if (data.size() < 30)
        return true; // Qt reports the damage
    // The offset says where the pixel rows begin, and the header size after it tells which of the
    // two field layouts below applies. Both fields lie inside the 30 bytes checked above.
    const qsizetype offset = qFromLittleEndian<quint32>(d + 10);
    const quint32 header = qFromLittleEndian<quint32>(d + 14);
    qint64 w = 0, h = 0;
    int bits = 0;
    quint32 compression = 0;
    // The 12-byte header stores its sides as 16-bit numbers and has no compression field, so
    // compression stays 0 and the row check below applies.
    if (header == 12) {
        w = qFromLittleEndian<quint16>(d + 18);
        h = qFromLittleEndian<quint16>(d + 20);
        bits = qFromLittleEndian<quint16>(d + 24);
    } else if (header >= 40 && data.size() >= 34) {
        w = qFromLittleEndian<qint32>(d + 18);
        // A negative height marks rows stored from the top down; only its size matters here.
        // Widening to 64 bits before abs keeps the lowest 32-bit value from overflowing.
        h = std::abs(qint64(qFromLittleEndian<qint32>(d + 22)));
        bits = qFromLittleEndian<quint16>(d + 28);
        compression = qFromLittleEndian<quint32>(d + 30);
    } else {
        // Header sizes other than these are not judged here; ReadQt still checks the size that the
        // reader reports.
        return true;
    }
    if (!IOSizeAllowed(w, h) || bits < 1 || bits > 64)
        return false;
    // Compressions 0 (none), 3 and 6 (bit fields) store rows whole; run-length data may skip rows.
    if (compression != 0 && compression != 3 && compression != 6)
        return true;
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, so 16 bytes.
    const qint64 rowBytes = (w * bits + 31) / 32 * 4;
    // The offset is compared with the file size first, so the subtraction cannot go below zero.
    // The sides have passed IOSizeAllowed by now.
    return offset >= 0 && offset <= data.size() && rowBytes * h <= data.size() - offset;
}

} // namespace

// Fills p from the header as far as the reader can tell it, then, unless only facts are wanted,
// decodes and corrects p from the real image. For TReadPart::Facts success is a null image, so
// callers must look at p and not at the picture.
TResult<QImage> ReadQt(const QByteArray &data, const char *format, TIOParams &p, TReadPart part)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // This has to run before the reader touches the data, since the reader allocates the whole
    // picture from what the header claims.
    if (qstrcmp(format, "bmp") == 0 && !BmpHeaderAcceptable(data))
        return TFailure{QStringLiteral("bmp: picture too large or file truncated")};
    // Read as this format only: Qt's own guessing never hands the data to another reader.
    QImageReader reader(&buffer, format);
    reader.setFormat(format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    // Our limit, in megabytes of 32-bit pixels.
    QImageReader::setAllocationLimit(static_cast<int>(IOMaxPixels * 4 / (1024 * 1024)));
    // Image 0 is where the reader starts, so only later indexes need a jump.
    if (p.ImageIndex > 0 && !reader.jumpToImage(p.ImageIndex))
        return TFailure{QStringLiteral("%1: no image %2").arg(QString::fromLatin1(format)).arg(p.ImageIndex)};
    // Where the format lets the reader know its size early, an oversized picture is refused before
    // decoding. An invalid size means it is not known yet, and the check after the decoding takes
    // over.
    const QSize size = reader.size();
    if (size.isValid() && !IOSizeAllowed(size.width(), size.height()))
        return TFailure{QStringLiteral("%1: picture too large").arg(QString::fromLatin1(format))};
    p.ImageCount = std::max(1, reader.imageCount());
    const QImage::Format fmt = reader.imageFormat();
    // A 1x1 image of the announced format is a cheap way to ask Qt for its depth and whether it
    // has alpha. An unknown format leaves the probe null and is treated as 24-bit colour.
    const QImage probe = fmt == QImage::Format_Invalid ? QImage() : QImage(1, 1, fmt);
    const int depth = probe.isNull() ? 24 : probe.depth();
    p.BitsPerSample = depth >= 24 ? 8 : depth;
    // Examples of the two formulas: RGB32 has depth 32 and no alpha, giving 8 bits and 3 samples;
    // ARGB32 gives 8 and 4; Indexed8 gives 8 and 1; Mono gives 1 and 1.
    p.SamplesPerPixel = probe.hasAlphaChannel() ? 4 : depth >= 24 ? 3 : 1;
    if (part == TReadPart::Facts) {
        if (!size.isValid()) {
            // The reader cannot tell the size without decoding.
            QImage image;
            if (!reader.read(&image))
                return TFailure{QString::fromLatin1(format) + QStringLiteral(": ") + reader.errorString()};
            p.Width = image.width();
            p.Height = image.height();
            return QImage();
        }
        p.Width = size.width();
        p.Height = size.height();
        return QImage();
    }
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return TFailure{QString::fromLatin1(format) + QStringLiteral(": ") + reader.errorString()};
    // Needed a second time, because reader.size() may have been invalid above and then nothing was
    // checked.
    if (!IOSizeAllowed(image.width(), image.height()))
        return TFailure{QStringLiteral("%1: picture too large").arg(QString::fromLatin1(format))};
    p.Width = image.width();
    p.Height = image.height();
    // The format announced before decoding can differ from the one delivered; for shallow images
    // the delivered depth counts. This must happen before ToFrameFormat, which makes every picture
    // 32 bits deep.
    if (image.depth() < 24) {
        p.BitsPerSample = image.depth();
        p.SamplesPerPixel = 1;
    }
    return ToFrameFormat(image);
}

// Encodes into a byte array through a buffer, with the writer's default settings. A failure
// carries the format name and Qt's own message.
TResult<QByteArray> WriteQt(const QImage &image, const char *format)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        return TFailure{QString::fromLatin1(format) + QStringLiteral(": ") + writer.errorString()};
    return out;
}

// PCX: 128-byte header, run-length coded planes; 1, 4 and 8 bits with palettes, 24 bits as 3 planes.
TResult<QImage> ReadPCX(const QByteArray &data, TIOParams &p, TReadPart part)
{
    const auto *d = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype n = data.size();
    // 128 bytes are the fixed header, so every d[] and U16 access below up to that length is
    // within the data. Byte 2 must be 1, the run-length coding that the loop below expects.
    if (n < 128 || d[0] != 0x0A || d[2] != 1)
        return TFailure{QStringLiteral("PCX: not a PCX file")};
    // bytesPerLine counts one plane only; a full scan line is that many bytes times the number of
    // planes.
    const int bpp = d[3], planes = d[65], bytesPerLine = U16(d + 66);
    // The header stores the first and last column and row, both included: 0 and 639 give a width
    // of 640. Swapped corners give zero or less and are refused below.
    const int w = U16(d + 8) - U16(d + 4) + 1, h = U16(d + 10) - U16(d + 6) + 1;
    const bool supported = (bpp == 8 && (planes == 1 || planes == 3 || planes == 4)) ||
                           (bpp == 1 && planes >= 1 && planes <= 4) || (bpp == 4 && planes == 1);
    // The last condition protects the pixel loop: a plane's line must hold w pixels, or l[] would
    // be read past its plane. At 1 bit, 640 pixels need at least 80 bytes.
    if (w <= 0 || h <= 0 || !IOSizeAllowed(w, h) || !supported || bytesPerLine * 8 < w * bpp)
        return TFailure{QStringLiteral("PCX: unsupported or damaged header")};
    p.Width = w;
    p.Height = h;
    p.BitsPerSample = bpp;
    p.SamplesPerPixel = planes;
    // A resolution of zero means none was stored; 96 is used instead.
    p.DpiX = U16(d + 12) > 0 ? U16(d + 12) : 96;
    p.DpiY = U16(d + 14) > 0 ? U16(d + 14) : 96;
    // All facts come from the header, so the length of the picture data is not looked at in this
    // case.
    if (part == TReadPart::Facts)
        return QImage();
    // Runs make at most 63 bytes of 2: the picture is taken only when the file can hold it.
    if ((n - 128) * 63 / 2 < qsizetype(bytesPerLine) * planes * h)
        return TFailure{QStringLiteral("PCX: file is truncated")};
    // Allocated only after the length test, so a tiny file cannot ask for a huge picture. For
    // 640x480 in 3 planes, 921600 bytes are needed, which takes at least 29258 bytes after the
    // header.
    QImage result(w, h, QImage::Format_RGB32);
    if (result.isNull())
        return TFailure{QStringLiteral("PCX: out of memory")};
    // Palette: 256 colours after a 0x0C byte at the end for 8 bits, else 16 in the header.
    QRgb palette[256];
    // The grey ramp is what an 8-bit, single-plane file shows when it has no palette at its end.
    for (int i = 0; i < 256; ++i)
        palette[i] = qRgb(i, i, i);
    // The palette takes 1 marker byte and 256 * 3 colour bytes, 769 together, counted from the end
    // of the file. The length test keeps it from reaching back into the header.
    if (bpp == 8 && planes == 1 && n >= 128 + 769 && d[n - 769] == 0x0C) {
        const uchar *pal = d + n - 768;
        for (int i = 0; i < 256; ++i)
            palette[i] = qRgb(pal[3 * i], pal[3 * i + 1], pal[3 * i + 2]);
    } else if (bpp * planes <= 4) {
        // Entry i starts at header byte 16 + 3 * i, so the last of the 16 ends at byte 63. Up to 4
        // bits per pixel, spread over planes or not, index into these.
        for (int i = 0; i < 16; ++i)
            palette[i] = qRgb(d[16 + 3 * i], d[17 + 3 * i], d[18 + 3 * i]);
        // Two-colour pictures ignore the header palette and are always shown as black for 0 and
        // white for 1.
        if (bpp * planes == 1) {
            palette[0] = qRgb(0, 0, 0);
            palette[1] = qRgb(255, 255, 255);
        }
    }
    // One scan line holds its planes one after another, and the runs are decoded for the whole
    // line at once, so a run may cross from one plane into the next.
    const qsizetype lineBytes = qsizetype(bytesPerLine) * planes;
    QByteArray line(lineBytes, 0);
    qsizetype pos = 128;
    for (int y = 0; y < h; ++y) {
        qsizetype k = 0;
        while (k < lineBytes) {
            if (pos >= n)
                return TFailure{QStringLiteral("PCX: file is truncated")};
            uchar c = d[pos++];
            int count = 1;
            // Two set top bits make the byte a count and the next byte the value: C5 41 gives five
            // times 41. A value of C0 or more must itself come as a run, such as C1 C5. A count of
            // 0 adds nothing, but pos has moved on, so the loop still ends.
            if ((c & 0xC0) == 0xC0) {
                count = c & 0x3F;
                if (pos >= n)
                    return TFailure{QStringLiteral("PCX: file is truncated")};
                c = d[pos++];
            }
            // A run that is longer than the rest of the line is cut at its end; the surplus does
            // not go into the next line.
            while (count-- > 0 && k < lineBytes)
                line[k++] = static_cast<char>(c);
        }
        const auto *l = reinterpret_cast<const uchar *>(line.constData());
        auto *row = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if (bpp == 8 && planes >= 3) {
                // The planes are red, green and blue in this order. A fourth plane is decoded,
                // because its bytes are in the stream, but not used.
                row[x] = qRgb(l[x], l[bytesPerLine + x], l[2 * bytesPerLine + x]);
            } else if (bpp == 8) {
                row[x] = palette[l[x]];
            } else if (bpp == 4) {
                // Two pixels share a byte, the left one in the high half: even x shifts by 4, odd
                // x by 0.
                row[x] = palette[(l[x / 2] >> ((x & 1) ? 0 : 4)) & 0x0F];
            } else {
                // Each plane gives one bit of the palette index, plane 0 the lowest. For x = 10
                // that is bit 5 of byte 1 in every plane, as the leftmost pixel is the highest
                // bit.
                int idx = 0;
                for (int pl = 0; pl < planes; ++pl)
                    idx |= ((l[pl * bytesPerLine + x / 8] >> (7 - (x & 7))) & 1) << pl;
                row[x] = palette[idx];
            }
        }
    }
    return result;
}

// Writes 24-bit colour only, as three 8-bit planes per line, whatever the source format was. Alpha
// is lost, and the resolution is fixed at 96.
TResult<QByteArray> WritePCX(const QImage &image)
{
    QByteArray out;
    const QImage src = image.convertToFormat(QImage::Format_RGB32);
    const int w = src.width(), h = src.height();
    if (w > 65535 || h > 65535)
        return TFailure{QStringLiteral("PCX: picture too large")};
    // Rounds up to an even length: 5 becomes 6 and 6 stays 6. The padding byte stays zero, since
    // plane starts zeroed and only its first w bytes are ever set.
    const int bytesPerLine = (w + 1) & ~1;
    out.clear();
    QByteArray header(128, 0);
    header[0] = 0x0A;
    header[1] = 5;
    header[2] = 1;
    header[3] = 8;
    auto set16 = [&](int at, int v) {
        header[at] = static_cast<char>(v & 0xFF);
        header[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    };
    // The last column and row are stored, not the size; ReadPCX adds the 1 again. The first column
    // and row stay zero from the header's fill.
    set16(8, w - 1);
    set16(10, h - 1);
    set16(12, 96);
    set16(14, 96);
    header[65] = 3;
    set16(66, bytesPerLine);
    set16(68, 1);
    out += header;
    QByteArray plane(bytesPerLine, 0);
    for (int y = 0; y < h; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int c = 0; c < 3; ++c) {
            for (int x = 0; x < w; ++x)
                plane[x] = static_cast<char>(c == 0 ? qRed(row[x]) : c == 1 ? qGreen(row[x]) : qBlue(row[x]));
            // Runs are coded for one plane of one line at a time, so none crosses a plane or line
            // end and each line can be decoded alone.
            for (int x = 0; x < bytesPerLine;) {
                const char v = plane[x];
                int run = 1;
                // 63 is the most that the six count bits can hold.
                while (x + run < bytesPerLine && run < 63 && plane[x + run] == v)
                    ++run;
                // A single byte of C0 or more also needs a count in front, or a reader would take
                // it for a count: C5 is written as C1 C5, while a lone 41 stays one byte.
                if (run > 1 || (static_cast<uchar>(v) & 0xC0) == 0xC0)
                    out.append(static_cast<char>(0xC0 | run));
                out.append(v);
                x += run;
            }
        }
    }
    return out;
}

// TGA: uncompressed and run-length types 1, 2, 3, 9, 10, 11; 8, 15, 16, 24 and 32 bits.
TResult<QImage> ReadTGA(const QByteArray &data, TIOParams &p, TReadPart part)
{
    const auto *d = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype n = data.size();
    if (n < 18)
        return TFailure{QStringLiteral("TGA: not a TGA file")};
    // The first 18 bytes are a fixed header; the length test above covers all the fields read
    // here.
    const int idLength = d[0], mapType = d[1], type = d[2];
    const int mapFirst = U16(d + 3), mapLength = U16(d + 5), mapBits = d[7];
    const int w = U16(d + 12), h = U16(d + 14), bits = d[16], desc = d[17];
    // Bit 3 of the type marks run-length coding and the rest is the kind of picture: type 10 is
    // base 2 with runs. Base 1 uses a palette, 2 holds colours and 3 is grey.
    const int base = type & ~8;
    const bool rle = (type & 8) != 0;
    const bool okType = (base == 1 && mapType == 1 && bits == 8) ||
                        (base == 2 && (bits == 15 || bits == 16 || bits == 24 || bits == 32)) ||
                        (base == 3 && bits == 8);
    // A palette may also accompany a picture that doesn't use it, so its entry size is checked
    // whenever there is one.
    if (!okType || mapType > 1 || w <= 0 || h <= 0 || !IOSizeAllowed(w, h) ||
        (mapType == 1 && mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32)) {
        return TFailure{QStringLiteral("TGA: unsupported or damaged header")};
    }
    p.Width = w;
    p.Height = h;
    // Pixels of 15 and 16 bits hold three colours of 5 bits each; the sixteenth bit is not
    // reported or used.
    p.BitsPerSample = base == 2 ? (bits >= 24 ? 8 : 5) : 8;
    p.SamplesPerPixel = base == 2 ? (bits == 32 ? 4 : 3) : 1;
    if (part == TReadPart::Facts)
        return QImage();
    qsizetype pos = 18 + idLength;
    // Turns stored bytes into a colour, for pixels and palette entries alike; the bytes come as
    // blue, green, red and then alpha. Five-bit parts are stretched to the full range: 31 gives
    // 255 and 16 gives 131. Other depths, here only 8, are grey.
    auto colour = [](const uchar *s, int b) -> QRgb {
        switch (b) {
        case 15:
        case 16: {
            const int v = s[0] | (s[1] << 8);
            return qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
        }
        case 24:
            return qRgb(s[2], s[1], s[0]);
        case 32:
            return qRgba(s[2], s[1], s[0], s[3]);
        default:
            return qRgb(s[0], s[0], s[0]);
        }
    };
    QList<QRgb> palette;
    // The palette is read even if the pixels don't use it, because pos must move past it to reach
    // them. Entries take whole bytes, so 15 bits take 2.
    if (mapType == 1) {
        const int entry = (mapBits + 7) / 8;
        if (pos + qsizetype(mapLength) * entry > n)
            return TFailure{QStringLiteral("TGA: file is truncated")};
        for (int i = 0; i < mapLength; ++i)
            palette.append(colour(d + pos + qsizetype(i) * entry, mapBits));
        pos += qsizetype(mapLength) * entry;
    }
    const int pixelBytes = (bits + 7) / 8;
    // The picture is taken only when the file can hold it: raw pixels whole, runs of at most 128
    // pixels a packet.
    const qsizetype pixels = qsizetype(w) * h;
    // For 1000 pixels of 24 bits, raw data needs 3000 bytes, but runs need only 8 packets of 4
    // bytes, which is 32. It is a lower bound; the loops below still test each read.
    const qsizetype least = rle ? (pixels + 127) / 128 * (1 + pixelBytes) : pixels * pixelBytes;
    if (n - pos < least)
        return TFailure{QStringLiteral("TGA: file is truncated")};
    const bool alpha = bits == 32 || (mapType == 1 && mapBits == 32);
    QImage result(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (result.isNull())
        return TFailure{QStringLiteral("TGA: out of memory")};
    const bool topDown = (desc & 0x20) != 0, rightToLeft = (desc & 0x10) != 0;
    auto toPixel = [&](const uchar *s) -> QRgb {
        if (base == 1) {
            // Stored indexes count from mapFirst, while palette[] starts at 0. An index outside
            // the palette shows as black and does not fail the read.
            const int idx = s[0] - mapFirst;
            return idx >= 0 && idx < palette.size() ? palette[idx] : qRgb(0, 0, 0);
        }
        return colour(s, base == 3 ? 8 : bits);
    };
    const qsizetype total = pixels;
    qsizetype i = 0;
    // Places the next pixel in file order and counts it. In a picture 4 wide and 3 high, pixel 1
    // is x 1, y 0 in the file; stored bottom-up it lands in row 2. As the position comes from the
    // count, a packet may run on over the end of a row.
    auto put = [&](QRgb c) {
        const int y = static_cast<int>(i / w), x = static_cast<int>(i % w);
        const int ty = topDown ? y : h - 1 - y, tx = rightToLeft ? w - 1 - x : x;
        reinterpret_cast<QRgb *>(result.scanLine(ty))[tx] = c;
        ++i;
    };
    while (i < total) {
        if (!rle) {
            if (pos + pixelBytes > n)
                return TFailure{QStringLiteral("TGA: file is truncated")};
            put(toPixel(d + pos));
            pos += pixelBytes;
            continue;
        }
        if (pos >= n)
            return TFailure{QStringLiteral("TGA: file is truncated")};
        const int head = d[pos++];
        // The low seven bits hold the count less one: 83 is one pixel repeated 4 times, 03 is 4
        // separate pixels.
        const int count = (head & 0x7F) + 1;
        if (head & 0x80) {
            if (pos + pixelBytes > n)
                return TFailure{QStringLiteral("TGA: file is truncated")};
            const QRgb c = toPixel(d + pos);
            pos += pixelBytes;
            // Testing i as well stops a last packet that is longer than the picture from writing
            // outside it.
            for (int k = 0; k < count && i < total; ++k)
                put(c);
        } else {
            for (int k = 0; k < count && i < total; ++k) {
                if (pos + pixelBytes > n)
                    return TFailure{QStringLiteral("TGA: file is truncated")};
                put(toPixel(d + pos));
                pos += pixelBytes;
            }
        }
    }
    return result;
}

// Writes uncompressed true colour, 32 bits if the image has alpha and 24 if not. There is no id or
// palette, so the pixels follow the 18 header bytes directly.
TResult<QByteArray> WriteTGA(const QImage &image)
{
    QByteArray out;
    const bool alpha = image.hasAlphaChannel();
    const QImage src = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (src.width() > 65535 || src.height() > 65535)
        return TFailure{QStringLiteral("TGA: picture too large")};
    out.clear();
    out.append(char(0));
    out.append(char(0));
    out.append(char(2));
    // Five zero bytes stand for the unused palette description; the two zero words after them are
    // the picture's origin.
    out.append(QByteArray(5, 0));
    PutU16(out, 0);
    PutU16(out, 0);
    PutU16(out, src.width());
    PutU16(out, src.height());
    out.append(static_cast<char>(alpha ? 32 : 24));
    out.append(static_cast<char>(alpha ? 0x28 : 0x20)); // top-down, alpha bits
    // Rows go out from the top, which matches the 0x20 bit set above; readers would show the
    // picture upside down if one changed without the other.
    for (int y = 0; y < src.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            out.append(static_cast<char>(qBlue(row[x])));
            out.append(static_cast<char>(qGreen(row[x])));
            out.append(static_cast<char>(qRed(row[x])));
            if (alpha)
                out.append(static_cast<char>(qAlpha(row[x])));
        }
    }
    // The TGA 2.0 footer, by which the format is recognised from the content.
    out.append(QByteArray(8, 0));
    // The footer is 26 bytes: two zero 4-byte offsets, as there are no extra areas, the 17
    // characters with the full stop, and a closing zero byte.
    out.append("TRUEVISION-XFILE.", 17);
    out.append(char(0));
    return out;
}

} // namespace vtl::codec
