// Picture files that cost far more to read than their size: made by the tests that check what the
// readers spend on them.
#pragma once

#include <QByteArray>
#include <QtEndian>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <vector>
#include <zlib.h>

namespace vtl::test {

// 124 bytes that claim 16000 x 16000 pixels: a red circle.
inline QByteArray HugeSvg()
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16000\" height=\"16000\">"
           "<circle cx=\"8000\" cy=\"8000\" r=\"7000\" fill=\"red\"/></svg>";
}

inline QByteArray PngChunkOf(const char *type, const QByteArray &data)
{
    QByteArray chunk(4, 0);
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    const QByteArray body = QByteArray(type, 4) + data;
    QByteArray crc(4, 0);
    qToBigEndian<quint32>(
        quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))), crc.data());
    return chunk + body + crc;
}

// A grey PNG of size x size pixels in squares of 250, its rows deflated one at a time.
inline QByteArray BigGreyPng(int size)
{
    QByteArray ihdr(13, 0);
    qToBigEndian<quint32>(quint32(size), ihdr.data());
    qToBigEndian<quint32>(quint32(size), ihdr.data() + 4);
    ihdr[8] = 8; // bits
    ihdr[9] = 0; // grey
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, 6), Z_OK);
    QByteArray idat;
    QByteArray row(size + 1, 0);
    char chunk[65536];
    for (int y = 0; y <= size; ++y) {
        if (y < size)
            for (int x = 0; x < size; ++x)
                row[x + 1] = char(((x / 250 + y / 250) & 1) ? 200 : 40);
        z.next_in = reinterpret_cast<Bytef *>(row.data());
        z.avail_in = y < size ? uInt(row.size()) : 0;
        do {
            z.next_out = reinterpret_cast<Bytef *>(chunk);
            z.avail_out = sizeof chunk;
            deflate(&z, y < size ? Z_NO_FLUSH : Z_FINISH);
            idat.append(chunk, qsizetype(sizeof chunk - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + PngChunkOf("IHDR", ihdr) + PngChunkOf("IDAT", idat) +
           PngChunkOf("IEND", {});
}

// A grey progressive JPEG of size x size pixels followed by extra empty scans that refine its DC
// values again: each costs the decoder a pass over the picture and carries no data.
inline QByteArray JpegWithEmptyScans(int size, int extraScans)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char *buffer = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&c, &buffer, &length);
    c.image_width = JDIMENSION(size);
    c.image_height = JDIMENSION(size);
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(size_t(size), 90);
    while (c.next_scanline < c.image_height) {
        JSAMPROW rows = row.data();
        jpeg_write_scanlines(&c, &rows, 1);
    }
    jpeg_finish_compress(&c);
    QByteArray jpeg(reinterpret_cast<const char *>(buffer), qsizetype(length));
    std::free(buffer);
    jpeg_destroy_compress(&c);
    EXPECT_TRUE(jpeg.endsWith("\xFF\xD9"));
    jpeg.chop(2);
    // SOS of one component: table 0/0, spectral 0..0, successive approximation 1 -> 0.
    const QByteArray scan("\xFF\xDA\x00\x08\x01\x01\x00\x00\x00\x10", 10);
    for (int i = 0; i < extraScans; ++i)
        jpeg += scan;
    return jpeg + QByteArray("\xFF\xD9", 2);
}

} // namespace vtl::test
