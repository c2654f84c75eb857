// GIF through giflib, from and to memory. Only the frame asked for (ImageIndex) is decoded, drawn onto
// the logical screen; the frames before it are skipped without decoding.
#include "platform/ImageCodecs.h"

#include <QHash>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gif_lib.h>
#include <vector>

namespace vtl::codec {

namespace {

// A read cursor over the file's bytes. It doesn't own them: the array given to ReadGIF must stay
// alive until the GIF handle is closed.
struct GifMemReader
{
    const uchar *data;
    qsizetype size;
    qsizetype pos;
};

int GifRead(GifFileType *gif, GifByteType *buf, int n)
{
    auto *m = static_cast<GifMemReader *>(gif->UserData);
    // Near the end of the data giflib gets fewer bytes than it asked for, and 0 once nothing is
    // left, which it takes as a read error. With 10 bytes left and n = 255, 10 are copied and pos
    // lands exactly on size, so it never runs past the end.
    const qsizetype k = std::max<qsizetype>(0, std::min<qsizetype>(n, m->size - m->pos));
    std::memcpy(buf, m->data + m->pos, static_cast<size_t>(k));
    m->pos += k;
    return static_cast<int>(k);
}

// UserData is the QByteArray that WriteGIF passed to EGifOpen. Reporting n back tells giflib that
// the whole block was taken.
int GifWrite(GifFileType *gif, const GifByteType *buf, int n)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(buf), n);
    return n;
}

// Closes the decoder on each way out of ReadGIF, which returns from many places. A null handle,
// left by a failed open, is skipped.
struct GifCloser
{
    GifFileType *gif;
    ~GifCloser()
    {
        if (gif) {
            int err = 0;
            DGifCloseFile(gif, &err);
        }
    }
};

QString GifText(int code)
{
    // giflib returns null for a code it has no text for, hence the fallback word.
    const char *t = GifErrorString(code);
    return QStringLiteral("GIF: ") + QString::fromLatin1(t ? t : "error");
}

} // namespace

// Walks the file's records in order until the wanted frame is drawn, then returns without reading
// the rest. The width and height reported are those of the logical screen, not of a single frame,
// and asking for facts stops before the first record.
TResult<QImage> ReadGIF(const QByteArray &data, TIOParams &p, TReadPart part)
{
    GifMemReader reader{reinterpret_cast<const uchar *>(data.constData()), data.size(), 0};
    int err = 0;
    GifCloser g{DGifOpen(&reader, GifRead, &err)};
    if (!g.gif)
        return TFailure{GifText(err)};
    GifFileType *gif = g.gif;
    const int sw = gif->SWidth, sh = gif->SHeight;
    if (sw <= 0 || sh <= 0 || !IOSizeAllowed(sw, sh))
        return TFailure{QStringLiteral("GIF: picture too large or empty (%1x%2)").arg(sw).arg(sh)};
    p.Width = sw;
    p.Height = sh;
    // Without a global colour map there is no depth to read from the header, so 8 is reported.
    p.BitsPerSample = gif->SColorMap ? gif->SColorMap->BitsPerPixel : 8;
    p.SamplesPerPixel = 1;
    if (part == TReadPart::Facts)
        return QImage();

    // The screen is taken only once its frame has been read, so that memory follows the data the
    // file really holds. It is zeroed memory from the system (transparent), with no pass to fill it.
    int frame = 0, transparent = -1;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            return TFailure{GifText(gif->Error)};
        // Reaching the end of the file here means it holds no frame with the wanted index, which
        // ends in the error after the loop.
        if (type == TERMINATE_RECORD_TYPE)
            break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType *ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR)
                return TFailure{GifText(gif->Error)};
            // A graphics control block holds its length in ext[0], flags in ext[1] and the
            // transparent index in ext[4]. Bit 0 of the flags says whether that index counts;
            // without it, transparent goes back to -1, which matches no pixel.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4)
                transparent = (ext[1] & 1) ? ext[4] : -1;
            // The extension's remaining sub-blocks must be read through before giflib can find the
            // next record.
            while (ext) {
                if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR)
                    return TFailure{GifText(gif->Error)};
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR)
            return TFailure{GifText(gif->Error)};
        const GifImageDesc &d = gif->Image;
        // An ImageIndex of 0 or less takes the first frame.
        if (frame < p.ImageIndex) {
            // Skip the frame's data without decoding it.
            int codeSize = 0;
            GifByteType *block = nullptr;
            if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR)
                return TFailure{GifText(gif->Error)};
            while (block) {
                if (DGifGetCodeNext(gif, &block) == GIF_ERROR)
                    return TFailure{GifText(gif->Error)};
            }
            ++frame;
            // A graphics control block applies only to the frame that follows it, so its index
            // must not carry over to the next one.
            transparent = -1;
            continue;
        }
        // A frame's own colour map takes precedence over the global one.
        const ColorMapObject *map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        if (!map || d.Width <= 0 || d.Height <= 0 || !IOSizeAllowed(d.Width, d.Height))
            return TFailure{QStringLiteral("GIF: bad frame")};
        // The frame's rows in the order the file holds them; the buffer grows with the rows read.
        std::vector<int> order;
        // order[i] is the picture row of the i-th row in the file. An interlaced frame 10 rows
        // high gives 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
        if (d.Interlace) {
            static const int offsets[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = offsets[pass]; y < d.Height; y += steps[pass])
                    order.push_back(y);
        } else {
            for (int y = 0; y < d.Height; ++y)
                order.push_back(y);
        }
        const size_t width = static_cast<size_t>(d.Width);
        std::vector<GifPixelType> pixels;
        for (size_t i = 0; i < order.size(); ++i) {
            pixels.resize((i + 1) * width);
            // The address is worked out anew for each row because the resize may have moved the
            // buffer.
            if (DGifGetLine(gif, pixels.data() + i * width, d.Width) == GIF_ERROR)
                return TFailure{GifText(gif->Error)};
        }
        const qsizetype bytesPerLine = qsizetype(sw) * 4;
        void *memory = std::calloc(static_cast<size_t>(bytesPerLine * sh), 1);
        if (!memory)
            return TFailure{QStringLiteral("GIF: out of memory")};
        // The picture uses the memory in place and frees it with std::free when its last copy
        // goes.
        QImage canvas(static_cast<uchar *>(memory), sw, sh, bytesPerLine, QImage::Format_ARGB32, std::free,
                      memory);
        for (size_t i = 0; i < order.size(); ++i) {
            // A frame may lie partly outside the screen, so rows and columns are clipped one by
            // one. With Top = 10, the file row for picture row 8 goes to screen row 18.
            const int cy = d.Top + order[i];
            if (cy < 0 || cy >= sh)
                continue;
            auto *row = reinterpret_cast<QRgb *>(canvas.scanLine(cy));
            const GifPixelType *line = pixels.data() + i * width;
            for (int x = 0; x < d.Width; ++x) {
                const int cx = d.Left + x;
                const int idx = line[x];
                // Skipped pixels keep the zero they were allocated with and so stay transparent.
                if (cx < 0 || cx >= sw || idx == transparent || idx >= map->ColorCount)
                    continue;
                const GifColorType &c = map->Colors[idx];
                row[cx] = qRgb(c.Red, c.Green, c.Blue);
            }
        }
        // The alpha channel is dropped only when the frame has no transparent index and covers the
        // whole screen; otherwise parts of the canvas may be see-through.
        if (transparent < 0 && d.Left == 0 && d.Top == 0 && d.Width >= sw && d.Height >= sh)
            canvas = canvas.convertToFormat(QImage::Format_RGB32);
        return canvas;
    }
    return TFailure{QStringLiteral("GIF: no frame %1").arg(p.ImageIndex)};
}

// The picture as 8-bit indexes: an exact palette when it has few enough colours, else Qt's dithered
// reduction. One palette slot is kept for transparency when the picture has transparent pixels.
QImage ToIndexed(const QImage &src, bool alpha, int &transparent)
{
    transparent = -1;
    // With alpha, 255 colours plus the transparent slot make the 256 that an 8-bit index can
    // address.
    const int limit = alpha ? 255 : 256;
    QHash<QRgb, int> colours;
    // Counting stops as soon as one colour too many is found, so a photo is usually given up after
    // a few rows. Alpha is forced to opaque in the key, so pixels that differ only in alpha share
    // one entry.
    for (int y = 0; y < src.height() && colours.size() <= limit; ++y) {
        const auto *s = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int x = 0; x < src.width() && colours.size() <= limit; ++x)
            if (!alpha || qAlpha(s[x]) >= 128)
                colours.insert(s[x] | 0xFF000000u, 0);
    }
    QImage indexed;
    if (colours.size() <= limit) {
        QList<QRgb> table;
        for (auto it = colours.begin(); it != colours.end(); ++it) {
            // The index is the table's size before the colour is appended, so it points at the
            // entry added next.
            it.value() = static_cast<int>(table.size());
            table.append(it.key());
        }
        indexed = QImage(src.size(), QImage::Format_Indexed8);
        for (int y = 0; y < src.height(); ++y) {
            const auto *s = reinterpret_cast<const QRgb *>(src.constScanLine(y));
            uchar *d = indexed.scanLine(y);
            // Pixels less than half opaque have no entry in the hash; their 0 is a placeholder
            // that the transparency pass below overwrites.
            for (int x = 0; x < src.width(); ++x)
                d[x] =
                    alpha && qAlpha(s[x]) < 128 ? 0 : static_cast<uchar>(colours.value(s[x] | 0xFF000000u));
        }
        indexed.setColorTable(table);
    } else {
        indexed = src.convertToFormat(QImage::Format_RGB32)
                      .convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
        if (alpha && indexed.colorCount() >= 256) {
            // Make room for transparency: the last colour folds into its neighbour.
            for (int y = 0; y < indexed.height(); ++y) {
                uchar *d = indexed.scanLine(y);
                for (int x = 0; x < indexed.width(); ++x)
                    if (d[x] == 255)
                        d[x] = 254;
            }
            indexed.setColorCount(255);
        }
    }
    if (alpha) {
        // Both branches leave at most 255 colours when alpha is set, so the new last slot is 255
        // at most and fits a byte.
        transparent = indexed.colorCount();
        QList<QRgb> table = indexed.colorTable();
        table.append(qRgba(0, 0, 0, 0));
        indexed.setColorTable(table);
        for (int y = 0; y < src.height(); ++y) {
            // Alpha is read from src because the indexed picture no longer holds it.
            const auto *s = reinterpret_cast<const QRgb *>(src.constScanLine(y));
            uchar *d = indexed.scanLine(y);
            for (int x = 0; x < src.width(); ++x)
                if (qAlpha(s[x]) < 128)
                    d[x] = static_cast<uchar>(transparent);
        }
    }
    return indexed;
}

// Writes a single-frame file with one global palette. Alpha becomes all or nothing: pixels below
// 128 turn transparent, the others opaque.
TResult<QByteArray> WriteGIF(const QImage &image, TIOParams &)
{
    QByteArray out;
    const bool alpha = image.hasAlphaChannel();
    const QImage src = image.convertToFormat(QImage::Format_ARGB32);
    int transparent = -1;
    const QImage indexed = ToIndexed(src, alpha, transparent);
    const QList<QRgb> table = indexed.colorTable();
    int bits = 1;
    // giflib takes only colour maps whose size is a power of two. A table of 5 colours gives bits
    // = 3 and a map of 8, its last 3 entries filled with black.
    while ((1 << bits) < table.size())
        ++bits;
    ColorMapObject *map = GifMakeMapObject(1 << bits, nullptr);
    if (!map)
        return TFailure{QStringLiteral("GIF: out of memory")};
    for (int i = 0; i < map->ColorCount; ++i) {
        const QRgb c = i < table.size() ? table[i] : 0;
        map->Colors[i] = GifColorType{static_cast<GifByteType>(qRed(c)), static_cast<GifByteType>(qGreen(c)),
                                      static_cast<GifByteType>(qBlue(c))};
    }
    out.clear();
    int err = 0;
    GifFileType *gif = EGifOpen(&out, GifWrite, &err);
    if (!gif) {
        GifFreeMapObject(map);
        return TFailure{GifText(err)};
    }
    // Selects GIF89a, the version that defines the graphics control extension used for
    // transparency.
    EGifSetGifVersion(gif, true);
    // From here each step runs only if the ones before it succeeded, so the first failure ends the
    // writing.
    bool ok = EGifPutScreenDesc(gif, indexed.width(), indexed.height(), bits, 0, map) != GIF_ERROR;
    if (ok && transparent >= 0) {
        // The transparent index has to be written before the image descriptor, as it applies to
        // the next image.
        GraphicsControlBlock gcb{0, false, 0, transparent};
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_ERROR;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) != GIF_ERROR;
    for (int y = 0; ok && y < indexed.height(); ++y)
        ok = EGifPutLine(gif, const_cast<GifPixelType *>(indexed.constScanLine(y)), indexed.width()) !=
             GIF_ERROR;
    // The error must be read before the close, which frees gif.
    const QString error = ok ? QString() : GifText(gif->Error);
    // Closing also writes the trailer into out, so out is complete only after this call.
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    if (!ok)
        return TFailure{error};
    return out;
}

} // namespace vtl::codec
