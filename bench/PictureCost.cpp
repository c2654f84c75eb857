// What one picture file costs to load the way the program loads it: "thumb" as the thumbnail grid
// does (160 x 120), "frame" as the renderer does for a DVD frame (720 x 576), "whole" at its own size.
// Prints the time and the picture's size; run it under /usr/bin/time -v for the peak memory.
// Usage: PictureCost thumb|frame|whole FILE
#include "platform/ImageIO.h"
#include "render/IEFunctions.h"
#include "utility/ThumbnailLoader.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: PictureCost thumb|frame|whole FILE\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[2]);
    QImage picture;
    bool ok = false;
    QElapsedTimer clock;
    clock.start();
    if (std::strcmp(argv[1], "thumb") == 0) {
        vtl::TThumbnailLoadOptions options;
        options.Box = QSize(160, 120);
        ok = vtl::LoadThumbnailPicture(file, options, picture);
    } else if (std::strcmp(argv[1], "frame") == 0) {
        vtl::TIEFunctions functions;
        int scale = 1;
        ok = functions.LoadBitmapSized(picture, file, false, true, scale, 720, 576);
    } else {
        vtl::TImageIO io;
        ok = io.LoadFromFile(file, true).Ok();
        picture = io.Bitmap();
    }
    std::printf("%s %s: %s %dx%d in %lld ms\n", argv[1], argv[2], ok ? "loaded" : "refused", picture.width(),
                picture.height(), static_cast<long long>(clock.elapsed()));
    return ok ? 0 : 1;
}
