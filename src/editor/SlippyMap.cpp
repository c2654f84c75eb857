/*
 * Draws a map picture from square tiles in Web Mercator projection, with push-pins on given
 * places. Render asks Tile for each tile in view; Tile looks in memory, then in the disk cache,
 * and otherwise has Fetch start a download and returns a null image. TileReplied stores the
 * arrived tile and emits TilesChanged, which is the moment to render again. FPending and FFailed
 * keep a tile from being requested twice, and both cached and downloaded bytes pass through
 * DecodeTile. Positions are world pixels at the current zoom, measured from the world's north-west
 * corner.
 */
#include "editor/SlippyMap.h"

#include "editor/ReplyLimits.h"
#include "platform/IniFiles.h"
#include "platform/TextEncoding.h"
#include "utility/Routine.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace vtl {

namespace {

// One switch for the whole process, off until SetMapLoopbackHttpAllowed turns it on.
bool &LoopbackHttpAllowed()
{
    static bool allowed = false;
    return allowed;
}

constexpr double MaxLatitude = 85.0;
// The push-pin picture's tip.
constexpr QPoint PinTip(31, 63);
// Readers ask for one byte more than this, so that DecodeTile can tell an oversized tile from one
// that just fits.
constexpr qint64 MaxTileBytes = 4 * 1024 * 1024;
// The longest a tile's whole transfer may take.
constexpr int TileTransferMs = 30000;

// The world is one tile wide at zoom 0 and doubles with each step: 8 tiles at zoom 3.
double WorldSize(int zoom)
{
    return TSlippyMap::TileSize * std::ldexp(1.0, zoom);
}

// Web Mercator world pixels of a place.
double WorldX(double longitude, int zoom)
{
    return (longitude + 180.0) / 360.0 * WorldSize(zoom);
}

// The world repeats east and west: every longitude names the place it shows in -180..180.
double WrapLongitude(double longitude)
{
    // fmod keeps the sign of its first operand, hence the correction: 190 gives 10 and so -170,
    // while -190 gives -10, then 350 and so 170.
    const double east = std::fmod(longitude + 180.0, 360.0);
    return (east < 0 ? east + 360.0 : east) - 180.0;
}

// Grows southwards. At latitude 0 the logarithm is 0 and the result is half the world's size. The
// callers limit the latitude first.
double WorldY(double latitude, int zoom)
{
    const double phi = latitude * std::numbers::pi / 180.0;
    return (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / std::numbers::pi) / 2.0 * WorldSize(zoom);
}

} // namespace

QString FormatMapPlace(double latitude, double longitude)
{
    // The C locale keeps the decimal point whatever the user's language. The slash is the
    // separator ParseMapCoordinates looks for first.
    return QLocale::c().toString(latitude, 'f', 6) + QLatin1Char('/') +
           QLocale::c().toString(longitude, 'f', 6);
}

TMapPlace ParseMapCoordinates(const QString &text)
{
    TMapPlace place;
    const QString separator = text.contains(QLatin1Char('/')) ? QStringLiteral("/") : QStringLiteral(",");
    if (!text.contains(separator))
        return place;
    QString latitude, longitude;
    SplitAtText(text, separator, latitude, longitude);
    const double none = std::numeric_limits<double>::quiet_NaN();
    // Text that is no number becomes NaN, which the isfinite checks below turn into an invalid
    // place. A failed parse returns a default place, not half-read values.
    place.Latitude = TextToFloatDef(latitude.trimmed(), none);
    place.Longitude = TextToFloatDef(longitude.trimmed(), none);
    place.Valid = std::isfinite(place.Latitude) && std::isfinite(place.Longitude) &&
                  std::abs(place.Latitude) <= 90 && std::abs(place.Longitude) <= 180;
    if (!place.Valid)
        place = {};
    return place;
}

QList<TMapCountry> ReadMapCountries(const QString &fileName)
{
    QList<TMapCountry> countries;
    const TMemIniFile ini(fileName);
    QStringList names;
    ini.ReadSection(QStringLiteral("Countries"), names);
    // A country whose coordinates cannot be read stays in the list, with a default place.
    for (const QString &name : names)
        countries.append(
            {name, ParseMapCoordinates(ini.ReadString(QStringLiteral("Countries"), name, QString()))});
    return countries;
}

void SetMapLoopbackHttpAllowed(bool allowed)
{
    LoopbackHttpAllowed() = allowed;
}

// Checked twice for a download: on the address before the request, and on the reply's final
// address, which a redirect may have changed.
bool IsAllowedTileAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return LoopbackHttpAllowed() && url.scheme() == QLatin1String("http") &&
           (url.host() == QLatin1String("127.0.0.1") || url.host() == QLatin1String("localhost"));
}

// The checks run from cheap to costly: byte count, format, dimensions, and only then the pixels.
// Whatever fails gives a null image, which callers treat as no tile.
QImage DecodeTile(const QByteArray &data)
{
    if (data.isEmpty() || data.size() > MaxTileBytes)
        return {};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg")
        return {};
    // Asked of the reader before the pixels are decoded, so a small file that claims a huge
    // picture is refused without allocating it.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaxTileSide || size.height() > MaxTileSide)
        return {};
    reader.setAllocationLimit(16); // megabytes: far above any tile
    QImage tile = reader.read();
    return tile.isNull() ? QImage() : tile.convertToFormat(QImage::Format_RGB32);
}

// Drawn once, at the first call, and shared afterwards. The stalk ends at the bottom edge near
// (31, 63), which PinTip must match for pins to stand on their place.
const QImage &PushPinImage()
{
    static const QImage pin = [] {
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(60, 60, 60), 3));
        p.drawLine(QPointF(31.5, 63), QPointF(31.5, 26));
        p.setPen(QPen(QColor(120, 0, 0), 2));
        p.setBrush(QColor(220, 30, 30));
        p.drawEllipse(QPointF(31.5, 16), 14, 14);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 170));
        p.drawEllipse(QPointF(26, 11), 4, 4);
        return image;
    }();
    return pin;
}

TSlippyMap::TSlippyMap(const QString &tileAddress, const QString &cacheFolder, QObject *parent)
    : QObject(parent)
    , FTileAddress(tileAddress)
    , FCacheFolder(cacheFolder)
    , FNetwork(new QNetworkAccessManager(this))
{}

TSlippyMap::~TSlippyMap() = default;

void TSlippyMap::SetCenter(double latitude, double longitude)
{
    // Keeping the centre within these limits lets the projections below use FLatitude without
    // checking it again.
    FLatitude = std::clamp(latitude, -MaxLatitude, MaxLatitude);
    FLongitude = std::clamp(longitude, -180.0, 180.0);
}

void TSlippyMap::SetZoom(int zoom)
{
    // Render computes 1 << FZoom as an int; at 19 that is 524288 tiles across.
    FZoom = std::clamp(zoom, 0, 19);
}

double TSlippyMap::LongitudeToX(double longitude) const
{
    // The centre's longitude falls on half the view's width. The result is not wrapped and may lie
    // outside the view; Render adds the world's repeats itself.
    return WorldX(longitude, FZoom) - WorldX(FLongitude, FZoom) + FViewSize.width() / 2.0;
}

double TSlippyMap::LatitudeToY(double latitude) const
{
    const double limited = std::clamp(latitude, -MaxLatitude, MaxLatitude);
    return WorldY(limited, FZoom) - WorldY(FLatitude, FZoom) + FViewSize.height() / 2.0;
}

double TSlippyMap::XToLongitude(double x) const
{
    const double world = WorldX(FLongitude, FZoom) + x - FViewSize.width() / 2.0;
    // The reverse of LongitudeToX. A wide view can show the next repeat of the world, so the
    // result is wrapped back into range.
    return WrapLongitude(world / WorldSize(FZoom) * 360.0 - 180.0);
}

double TSlippyMap::YToLatitude(double y) const
{
    const double world = WorldY(FLatitude, FZoom) + y - FViewSize.height() / 2.0;
    // The reverse of WorldY: halfway down the world n is 0 and so is the latitude. A row above or
    // below the world still gives a latitude within 90 degrees.
    const double n = std::numbers::pi * (1.0 - 2.0 * world / WorldSize(FZoom));
    return std::atan(std::sinh(n)) * 180.0 / std::numbers::pi;
}

QString MapProviderTileAddress(int provider, const QString &defaultAddress)
{
    // In the order of the options' list. The styles of services that closed are served by free
    // maps of the same kind; the discontinued ones by the default map.
    switch (provider) {
    case 1: // Open Cycle Map
        return QStringLiteral("https://a.tile-cyclosm.openstreetmap.fr/cyclosm/{z}/{x}/{y}.png");
    case 2: // Open Cycle Map Transport
        return QStringLiteral("https://tileserver.memomaps.de/tilegen/{z}/{x}/{y}.png");
    case 3: // CloudMade Web Style
        return QStringLiteral("https://basemaps.cartocdn.com/rastertiles/voyager/{z}/{x}/{y}.png");
    case 4: // CloudMade Fine Line Style
        return QStringLiteral("https://basemaps.cartocdn.com/light_all/{z}/{x}/{y}.png");
    case 5: // CloudMade No Names
        return QStringLiteral("https://basemaps.cartocdn.com/light_nolabels/{z}/{x}/{y}.png");
    case 8: // Migurskis Terrain
        return QStringLiteral("https://tile.opentopomap.org/{z}/{x}/{y}.png");
    // Numbers without a case of their own, such as 6 and 7, also end here.
    default: // OSM Mapnik, the discontinued MapQuest maps
        return defaultAddress;
    }
}

QString TSlippyMap::TileKey(int z, int x, int y) const
{
    return QStringLiteral("%1/%2/%3").arg(z).arg(x).arg(y);
}

QString TSlippyMap::CacheFile(int z, int x, int y) const
{
    // One cache folder per tile server, so that two servers never mix their tiles.
    const QString server = QString::fromLatin1(
        QCryptographicHash::hash(FTileAddress.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    return QStringLiteral("%1/%2/%3/%4/%5.tile").arg(FCacheFolder, server).arg(z).arg(x).arg(y);
}

// A null image means the tile is not there yet or has failed. A cached file that does not decode
// is not an error: the tile is fetched again, and a good reply replaces the file.
QImage TSlippyMap::Tile(int z, int x, int y)
{
    const QString key = TileKey(z, x, y);
    if (const auto it = FTiles.constFind(key); it != FTiles.constEnd())
        return *it;
    QFile cached(CacheFile(z, x, y));
    if (cached.open(QIODevice::ReadOnly)) {
        const QImage tile = DecodeTile(cached.read(MaxTileBytes + 1));
        if (!tile.isNull()) {
            FTiles.insert(key, tile);
            return tile;
        }
    }
    Fetch(z, x, y);
    return {};
}

void TSlippyMap::Fetch(int z, int x, int y)
{
    const QString key = TileKey(z, x, y);
    // A tile under way is not requested again, and a failed one is not retried with every Render.
    if (FPending.contains(key) || FFailed.contains(key))
        return;
    QString address = FTileAddress;
    address.replace(QLatin1String("{z}"), QString::number(z));
    address.replace(QLatin1String("{x}"), QString::number(x));
    address.replace(QLatin1String("{y}"), QString::number(y));
    const QUrl url(address);
    // A refused address counts as a failed tile. It never enters FPending, so neither WorkStarted
    // nor WorkFinished is emitted for it.
    if (!IsAllowedTileAddress(url)) {
        FFailed.insert(key);
        emit TileFailed(QStringLiteral("the address is not an HTTPS address"));
        return;
    }
    QNetworkRequest request(url);
    // Tile servers ask every program to name itself.
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Vantelo slideshow maker (map frames)"));
    // Redirects are followed except from HTTPS to HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(TileTransferMs);
    // Tested before the insert, so only the first of several tiles announces work: three requests
    // in a row give one WorkStarted, and WorkFinished comes when the third is answered.
    if (FPending.isEmpty())
        emit WorkStarted();
    FPending.insert(key);
    QNetworkReply *reply = FNetwork->get(request);
    LimitReply(reply, {MaxTileBytes, TileTransferMs});
    const QString cacheFile = CacheFile(z, x, y);
    // With this as the context object, the connection ends with the map, so a late reply cannot
    // call into a destroyed one.
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, key, cacheFile] { TileReplied(reply, key, cacheFile); });
}

void TSlippyMap::TileReplied(QNetworkReply *reply, const QString &key, const QString &cacheFile)
{
    // Deletion waits for the event loop, because this runs inside the reply's own signal and the
    // reply is still read below.
    reply->deleteLater();
    FPending.remove(key);
    // After an error or a refused final address the data stays empty, which DecodeTile rejects, so
    // each kind of failure takes the same path below.
    const QByteArray data = reply->error() == QNetworkReply::NoError && IsAllowedTileAddress(reply->url())
                                ? reply->read(MaxTileBytes + 1)
                                : QByteArray();
    const QImage tile = DecodeTile(data);
    if (tile.isNull()) {
        FFailed.insert(key);
        emit TileFailed(reply->error() != QNetworkReply::NoError
                            ? reply->errorString()
                            : QStringLiteral("the server sent no map picture"));
    } else {
        FTiles.insert(key, tile);
        // The bytes are saved as received. The result of the save is ignored: the tile is already
        // in memory, and without the file it is only fetched again in a later run.
        QDir().mkpath(QFileInfo(cacheFile).absolutePath());
        (void)SaveFileAtomic(cacheFile, data);
        emit TilesChanged();
    }
    if (FPending.isEmpty())
        emit WorkFinished();
}

// Does not wait for downloads. Where a tile is missing the background colour stays, until a later
// call finds the tile.
QImage TSlippyMap::Render(const QList<TMapPlace> &pins)
{
    QImage picture(FViewSize, QImage::Format_RGB32);
    picture.fill(QColor(170, 211, 223));
    QPainter p(&picture);
    const int tiles = 1 << FZoom;
    const double left = WorldX(FLongitude, FZoom) - FViewSize.width() / 2.0;
    const double top = WorldY(FLatitude, FZoom) - FViewSize.height() / 2.0;
    // floor rather than a plain cast, which rounds towards zero: with left at -10 the first column
    // is -1, and a cast would give 0 and leave a gap at the edge.
    const int firstX = static_cast<int>(std::floor(left / TileSize));
    const int firstY = static_cast<int>(std::floor(top / TileSize));
    const int lastX = static_cast<int>(std::floor((left + FViewSize.width()) / TileSize));
    const int lastY = static_cast<int>(std::floor((top + FViewSize.height()) / TileSize));
    // Rows stop at the world's top and bottom, since it does not repeat north and south; columns
    // run on past its edges.
    for (int ty = std::max(firstY, 0); ty <= std::min(lastY, tiles - 1); ++ty) {
        for (int tx = firstX; tx <= lastX; ++tx) {
            // The remainder of a negative number is negative in C++, so tiles is added: with 4
            // tiles, column -1 becomes 3 and column 5 becomes 1.
            const int wrapped = ((tx % tiles) + tiles) % tiles; // the world repeats east and west
            const QImage tile = Tile(FZoom, wrapped, ty);
            if (tile.isNull())
                continue;
            // Uses tx, not wrapped, so that a repeated tile is drawn at its own position in the
            // view.
            const QRectF target(tx * TileSize - left, ty * TileSize - top, TileSize, TileSize);
            p.drawImage(target, tile);
        }
    }
    // A pin stands on every repeat of the world that the picture shows, its tip on the place.
    const QImage &pinImage = PushPinImage();
    const double world = WorldSize(FZoom);
    for (const TMapPlace &pin : pins) {
        if (!pin.Valid)
            continue;
        const double tipX = LongitudeToX(pin.Longitude);
        const double y = LatitudeToY(pin.Latitude) - PinTip.y();
        // The westmost repeat whose picture reaches into the view.
        double x = tipX - PinTip.x();
        // Brings x + width into 0 up to world. With a world of 1024 and a pin 64 wide, x = 1500
        // becomes 476 and x = -100 becomes 924; one world further west the pin would end left of
        // the view.
        x -= std::floor((x + pinImage.width()) / world) * world;
        for (; x < FViewSize.width(); x += world)
            p.drawImage(QPointF(x, y), pinImage);
    }
    return picture;
}

} // namespace vtl
