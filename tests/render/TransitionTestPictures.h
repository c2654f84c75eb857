// Pictures of the transition tests: every pixel differs from its neighbours and from the other
// seed's, so a frame tells pixel by pixel which picture it shows.
#pragma once

#include <QImage>

namespace vtl::test {

inline QImage SeededPicture(int w, int h, int seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = qRgb((x * 7 + y * 3 + seed * 50) & 255, (x * 13 + seed * 90) & 255,
                          (y * 11 + seed * 30 + 17) & 255);
    }
    return image;
}

inline QImage SolidPicture(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace vtl::test
