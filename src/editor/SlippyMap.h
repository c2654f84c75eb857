// A tiled street map (256-pixel raster tiles in the web Mercator layout) drawn into a picture: the
// centre, the zoom level, the conversions between places and picture positions, the tiles fetched
// over HTTPS and kept in a per-user cache, and the push-pins of the map dialog.
#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace vtl {

// A place; Valid tells a real place from a text that did not read (the equator and the prime meridian
// are real places).
struct TMapPlace
{
    double Latitude = 0;
    double Longitude = 0;
    bool Valid = false;
};

// "latitude/longitude" with "." decimals.
[[nodiscard]] QString FormatMapPlace(double latitude, double longitude);
// Reads "latitude/longitude" (also "latitude,longitude" as the frame commands write it); numbers in
// the C locale.
[[nodiscard]] TMapPlace ParseMapCoordinates(const QString &text);

// The countries of the shipped list ("Countries.qdl", section "Countries"), in file order, with
// their places. The file is read in the C locale whatever the user's number format.
struct TMapCountry
{
    QString Name;
    TMapPlace Place;
};
[[nodiscard]] QList<TMapCountry> ReadMapCountries(const QString &fileName);

// Tiles are fetched only over HTTPS. For tests, plain HTTP to the loopback address can be allowed.
void SetMapLoopbackHttpAllowed(bool allowed);
[[nodiscard]] bool IsAllowedTileAddress(const QUrl &url);
// The largest tile accepted (each side).
constexpr int MaxTileSide = 1024;
// A tile's bytes as a picture: PNG or JPEG only, at most MaxTileSide a side; null when refused.
[[nodiscard]] QImage DecodeTile(const QByteArray &data);

// The tile address of a "Map Provider" choice of the options (its index): providers that still
// serve free tiles have their own address; the first choice, an unknown one and those whose service
// has ended use the "MapTileServer" setting (defaultAddress).
[[nodiscard]] QString MapProviderTileAddress(int provider, const QString &defaultAddress);

// The push-pin picture (64 x 64, its tip at column 31, row 63).
[[nodiscard]] const QImage &PushPinImage();

class TSlippyMap : public QObject
{
    Q_OBJECT

public:
    // tileAddress holds {z}, {x} and {y}; cacheFolder keeps the tiles between uses.
    TSlippyMap(const QString &tileAddress, const QString &cacheFolder, QObject *parent = nullptr);
    ~TSlippyMap() override;

    static constexpr int TileSize = 256;

    void SetViewSize(const QSize &size) { FViewSize = size; }
    [[nodiscard]] QSize ViewSize() const { return FViewSize; }
    // Latitude limited to -85..85, longitude to -180..180.
    void SetCenter(double latitude, double longitude);
    [[nodiscard]] double Latitude() const { return FLatitude; }
    [[nodiscard]] double Longitude() const { return FLongitude; }
    void SetZoom(int zoom);
    [[nodiscard]] int Zoom() const { return FZoom; }

    // Picture positions of a place at the current centre and zoom, and back; the world repeats east
    // and west, so a position beyond the date line gives the longitude (-180..180) of the place shown.
    [[nodiscard]] double LongitudeToX(double longitude) const;
    [[nodiscard]] double LatitudeToY(double latitude) const;
    [[nodiscard]] double XToLongitude(double x) const;
    [[nodiscard]] double YToLatitude(double y) const;

    // The map at the view size with pins drawn at their places (on every repeat of the world in view);
    // missing tiles are fetched and TilesChanged follows when they arrive.
    [[nodiscard]] QImage Render(const QList<TMapPlace> &pins);
    [[nodiscard]] bool Busy() const { return !FPending.isEmpty(); }
    [[nodiscard]] const QString &TileAddress() const { return FTileAddress; }

signals:
    void WorkStarted();
    void WorkFinished();
    void TilesChanged();
    // A tile could not be fetched or read (reason: the network's or the decoder's words); sent once
    // for each tile that fails.
    void TileFailed(const QString &reason);

private:
    [[nodiscard]] QString TileKey(int z, int x, int y) const;
    [[nodiscard]] QString CacheFile(int z, int x, int y) const;
    [[nodiscard]] QImage Tile(int z, int x, int y);
    void Fetch(int z, int x, int y);
    void TileReplied(QNetworkReply *reply, const QString &key, const QString &cacheFile);

    QString FTileAddress;
    QString FCacheFolder;
    QSize FViewSize{256, 256};
    double FLatitude = 0;
    double FLongitude = 0;
    int FZoom = 4;
    QNetworkAccessManager *FNetwork = nullptr;
    QHash<QString, QImage> FTiles;
    QSet<QString> FPending;
    QSet<QString> FFailed;
};

} // namespace vtl
