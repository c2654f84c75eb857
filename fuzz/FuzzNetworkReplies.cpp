// What comes over the network: a map tile's bytes (from the server or the tile cache) decoded, and an
// update check reply read for the page size it asks for. The input also serves as the text of a place.
#include "FuzzSupport.h"
#include "editor/SlippyMap.h"
#include "editor/UpdateCheck.h"

#include <QStringDecoder>
#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = vtl::fuzz::Bytes(data, size);
    const QImage tile = vtl::DecodeTile(bytes);
    if (!tile.isNull() && (tile.width() > vtl::MaxTileSide || tile.height() > vtl::MaxTileSide))
        __builtin_trap();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    for (const QString &tag : {QStringLiteral("DESIGN_WIDTH:"), QStringLiteral("DESIGN_HEIGHT:")}) {
        if (vtl::ReadReplyNumber(text, tag) < 0)
            __builtin_trap();
    }
    const vtl::TMapPlace place = vtl::ParseMapCoordinates(text);
    if (place.Valid && (std::abs(place.Latitude) > 90 || std::abs(place.Longitude) > 180))
        __builtin_trap();
    return 0;
}
