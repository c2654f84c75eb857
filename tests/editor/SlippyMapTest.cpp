// The map repeats east and west: a picture position beyond the date line names the place it shows,
// and a pin stands on every repeat of the world that is in the picture.
#include "editor/SlippyMap.h"

#include <QColor>
#include <cmath>
#include <gtest/gtest.h>

using namespace vtl;

namespace {

// No tile is ever fetched: the address is refused before any request.
constexpr const char *NoTiles = "ftp://127.0.0.1/{z}/{x}/{y}.png";

} // namespace

TEST(SlippyMap, PicturePositionsGiveLongitudesWithinTheWorld)
{
    const struct
    {
        int Zoom;
        double Centre; // longitude of the picture's middle
        double Offset; // pixels east of the middle
        double Expected;
    } cases[] = {
        {1, 0, 0, 0},
        {4, 10, 100, 10 + 100 * 360.0 / 4096},
        {0, 0, -320, -90},    // more than a world west
        {1, 170, 128, -100},  // east across the date line
        {1, -170, -128, 100}, // west across the date line
        {1, -102.6, -400, -102.6 - 400 * 360.0 / 512 + 360},
        {4, 175, 300, 175 + 300 * 360.0 / 4096 - 360},
        {4, -175, -300, -175 - 300 * 360.0 / 4096 + 360},
        {0, 0, 3 * 256 + 64, 90}, // three worlds east
    };
    TSlippyMap map(NoTiles, QString());
    map.SetViewSize(QSize(720, 576));
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.Zoom << ", centre " << c.Centre << ", " << c.Offset);
        map.SetZoom(c.Zoom);
        map.SetCenter(20, c.Centre);
        const double x = 360 + c.Offset;
        const double longitude = map.XToLongitude(x);
        EXPECT_NEAR(longitude, c.Expected, 1e-9);
        EXPECT_GE(longitude, -180.0);
        EXPECT_LT(longitude, 180.0);
        // The place is drawn at the position asked, one whole world apart at most.
        const double world = TSlippyMap::TileSize * (1 << c.Zoom);
        const double turns = (map.LongitudeToX(longitude) - x) / world;
        EXPECT_NEAR(turns, std::round(turns), 1e-9);
    }
}

TEST(SlippyMap, APinStandsOnEveryRepeatOfTheWorldInThePicture)
{
    TSlippyMap map(NoTiles, QString());
    map.SetViewSize(QSize(1024, 256));
    map.SetZoom(0); // the world is 256 pixels wide: four of it side by side
    map.SetCenter(0, 0);
    TMapPlace pin;
    pin.Latitude = 0;
    pin.Longitude = map.XToLongitude(30); // west of the date line left of the middle
    pin.Valid = true;
    const QImage picture = map.Render({pin});
    const QImage bare = map.Render({});
    // The pin's head stands 47 pixels above its tip, on each repeat.
    for (const int x : {30, 30 + 256, 30 + 512, 30 + 768}) {
        SCOPED_TRACE(x);
        const QRgb head = picture.pixel(x, 128 - 47);
        EXPECT_GT(qRed(head), 150);
        EXPECT_LT(qGreen(head), 100);
        EXPECT_NE(head, bare.pixel(x, 128 - 47));
    }
}
