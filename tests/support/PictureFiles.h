// Small files of the extra picture formats (Photoshop, Paint Shop Pro, Autodesk Animator), built
// byte by byte for the tests and the fuzzing seeds.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QtEndian>
#include <cstring>

namespace vtl::test {

inline void PutBE16(QByteArray &b, quint16 v)
{
    b.append(char(v >> 8));
    b.append(char(v & 0xFF));
}
inline void PutBE32(QByteArray &b, quint32 v)
{
    PutBE16(b, quint16(v >> 16));
    PutBE16(b, quint16(v & 0xFFFF));
}
inline void PutLE16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
inline void PutLE32(QByteArray &b, quint32 v)
{
    PutLE16(b, quint16(v & 0xFFFF));
    PutLE16(b, quint16(v >> 16));
}

struct PsdOptions
{
    int width = 4;
    int height = 3;
    bool packed = false;
    int dpi = 0; // > 0: a resolution resource
    QRgb colour = qRgb(200, 100, 50);
};

// A Photoshop file of 3 RGB planes of one colour: raw, or packed (each row one literal run).
inline QByteArray PsdFile(const PsdOptions &o)
{
    QByteArray b("8BPS");
    PutBE16(b, 1);
    b.append(QByteArray(6, 0));
    PutBE16(b, 3);
    PutBE32(b, quint32(o.height));
    PutBE32(b, quint32(o.width));
    PutBE16(b, 8);
    PutBE16(b, 3);
    PutBE32(b, 0); // colour data
    QByteArray resources;
    if (o.dpi > 0) {
        // A resource without meaning first, then the resolution (1005) with an odd-length name.
        resources += "8BIM";
        PutBE16(resources, 1000);
        resources.append(QByteArray("\0\0", 2));
        PutBE32(resources, 3);
        resources.append(QByteArray("abc\0", 4));
        resources += "8BIM";
        PutBE16(resources, 1005);
        resources.append(QByteArray("\1x", 2));
        PutBE32(resources, 16);
        for (int i = 0; i < 2; ++i) {
            PutBE32(resources, quint32(o.dpi) << 16);
            PutBE16(resources, 1);
            PutBE16(resources, 1);
        }
    }
    PutBE32(b, quint32(resources.size()));
    b += resources;
    PutBE32(b, 0); // layers
    PutBE16(b, o.packed ? 1 : 0);
    const int values[3] = {qRed(o.colour), qGreen(o.colour), qBlue(o.colour)};
    if (o.packed) {
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < o.height; ++y)
                PutBE16(b, quint16(o.width + 1));
    }
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < o.height; ++y) {
            if (o.packed)
                b.append(char(o.width - 1));
            b.append(QByteArray(o.width, char(values[c])));
        }
    return b;
}

// A Paint Shop Pro block: "~BK\0", id, total length, contents.
inline QByteArray PspBlock(int id, const QByteArray &contents)
{
    QByteArray b("~BK\0", 4);
    PutLE16(b, quint16(id));
    PutLE32(b, quint32(contents.size()));
    return b + contents;
}

struct PspOptions
{
    int width = 4;
    int height = 3;
    // Palette entries: an 8-bit picture of indexes with its palette, all pixels index 1. Without, a
    // 24-bit picture of three planes in colour.
    QList<QRgb> palette;
    QRgb colour = qRgb(10, 200, 30);
    double dpi = 0; // > 0: pixels per inch
};

// A Paint Shop Pro 7 file: general attributes, palette, and one layer of raw channels.
inline QByteArray PspFile(const PspOptions &o)
{
    const bool indexed = !o.palette.isEmpty();
    QByteArray attributes;
    PutLE32(attributes, 46);
    PutLE32(attributes, quint32(o.width));
    PutLE32(attributes, quint32(o.height));
    double dpi = o.dpi;
    char raw[8];
    std::memcpy(raw, &dpi, 8);
    attributes.append(raw, 8);
    attributes.append(char(o.dpi > 0 ? 1 : 0)); // inches
    PutLE16(attributes, 0);                     // no compression
    PutLE16(attributes, indexed ? 8 : 24);
    PutLE16(attributes, indexed ? 1 : 3);
    PutLE32(attributes, indexed ? quint32(o.palette.size()) : (1u << 24));
    attributes.append(char(0));
    PutLE32(attributes, quint32(o.width * o.height * (indexed ? 1 : 3)));
    PutLE32(attributes, 0);
    PutLE16(attributes, 1);
    PutLE32(attributes, 1);
    QByteArray file("Paint Shop Pro Image File\n\x1a\0\0\0\0\0", 32);
    PutLE16(file, 5);
    PutLE16(file, 0);
    file += PspBlock(0, attributes);
    if (indexed) {
        QByteArray palette;
        PutLE32(palette, 8);
        PutLE32(palette, quint32(o.palette.size()));
        for (QRgb c : o.palette) {
            palette.append(char(qBlue(c)));
            palette.append(char(qGreen(c)));
            palette.append(char(qRed(c)));
            palette.append(char(0));
        }
        file += PspBlock(2, palette);
    }
    const qsizetype plane = qsizetype(o.width) * o.height;
    auto channel = [&](int type, char value) {
        QByteArray c;
        PutLE32(c, 16);
        PutLE32(c, quint32(plane));
        PutLE32(c, quint32(plane));
        PutLE16(c, 0);
        PutLE16(c, quint16(type));
        return PspBlock(5, c + QByteArray(plane, value));
    };
    QByteArray layer("layerhdr", 8); // the layer's own information, skipped by readers
    if (indexed)
        layer += channel(0, 1);
    else
        layer += channel(1, char(qRed(o.colour))) + channel(2, char(qGreen(o.colour))) +
                 channel(3, char(qBlue(o.colour)));
    file += PspBlock(3, PspBlock(4, layer));
    return file;
}

// An Autodesk Animator picture of one colour (index 1).
inline QByteArray AutodeskFile(int width, int height, QRgb colour)
{
    QByteArray b;
    PutLE16(b, 0x9119);
    PutLE16(b, quint16(width));
    PutLE16(b, quint16(height));
    b.append(QByteArray(4, 0));
    b.append(char(8));
    b.append(char(0));
    PutLE32(b, quint32(width * height));
    b.append(QByteArray(16, 0));
    QByteArray palette(768, 0);
    palette[3] = char(qRed(colour) * 63 / 255);
    palette[4] = char(qGreen(colour) * 63 / 255);
    palette[5] = char(qBlue(colour) * 63 / 255);
    return b + palette + QByteArray(width * height, 1);
}

// Encapsulated PostScript with a binary header and a TIFF preview.
inline QByteArray EpsFile(const QByteArray &tiffPreview)
{
    const QByteArray ps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 11 8\n";
    QByteArray eps("\xC5\xD0\xD3\xC6", 4);
    PutLE32(eps, 30);
    PutLE32(eps, quint32(ps.size()));
    PutLE32(eps, 0);
    PutLE32(eps, 0);
    PutLE32(eps, quint32(30 + ps.size()));
    PutLE32(eps, quint32(tiffPreview.size()));
    PutLE16(eps, 0xFFFF);
    return eps + ps + tiffPreview;
}

} // namespace vtl::test
