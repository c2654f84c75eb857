#include "platform/ScannerDevices.h"

#include <sane/sane.h>

#include <QByteArray>
#include <memory>
#include <vector>

namespace vtl {

const QString ScannerDevicePrefix = QStringLiteral("sane:");

namespace {

// sane_init for a scope; sane_exit when it ends.
class TSaneSession
{
public:
    TSaneSession() { FStatus = sane_init(nullptr, nullptr); }
    ~TSaneSession()
    {
        if (FStatus == SANE_STATUS_GOOD)
            sane_exit();
    }
    TSaneSession(const TSaneSession &) = delete;
    TSaneSession &operator=(const TSaneSession &) = delete;
    [[nodiscard]] bool Ok() const { return FStatus == SANE_STATUS_GOOD; }
    [[nodiscard]] SANE_Status Status() const { return FStatus; }

private:
    SANE_Status FStatus;
};

struct TSaneCloser
{
    void operator()(void *handle) const
    {
        sane_cancel(handle);
        sane_close(handle);
    }
};

QString StatusText(SANE_Status status)
{
    return QString::fromUtf8(sane_strstatus(status));
}

// One frame's bytes as pixels of the picture (8 bits a sample after reading).
bool StoreFrame(const SANE_Parameters &p, const QByteArray &data, int lines, QImage &picture, QString &error)
{
    const int width = p.pixels_per_line;
    if (width <= 0 || lines <= 0) {
        error = QStringLiteral("The scanner gave an empty picture");
        return false;
    }
    const bool colour = p.format == SANE_FRAME_RGB;
    const int samples = colour ? 3 : 1;
    picture = QImage(width, lines, QImage::Format_RGB32);
    if (picture.isNull()) {
        error = QStringLiteral("Out of memory for the scanned picture");
        return false;
    }
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    for (int y = 0; y < lines; ++y) {
        const uchar *row = bytes + static_cast<qint64>(y) * p.bytes_per_line;
        auto *out = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            int v[3] = {0, 0, 0};
            for (int s = 0; s < samples; ++s) {
                const int i = x * samples + s;
                switch (p.depth) {
                case 1: // line art: a set bit is black
                    v[s] = (row[i / 8] & (0x80 >> (i % 8))) ? 0 : 255;
                    break;
                case 16:
                    v[s] = row[i * 2 + 1]; // little-endian samples: the high byte
                    break;
                default:
                    v[s] = row[i];
                    break;
                }
            }
            out[x] = colour ? qRgb(v[0], v[1], v[2]) : qRgb(v[0], v[0], v[0]);
        }
    }
    return true;
}

} // namespace

QStringList ListScanners()
{
    QStringList devices;
    const TSaneSession session;
    if (!session.Ok())
        return devices;
    const SANE_Device **list = nullptr;
    if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list)
        return devices;
    for (int i = 0; list[i]; ++i)
        devices << ScannerDevicePrefix + QString::fromUtf8(list[i]->name);
    return devices;
}

bool ScanPicture(const QString &deviceString, QImage &picture, QString &error)
{
    picture = QImage();
    if (!deviceString.startsWith(ScannerDevicePrefix)) {
        error = QStringLiteral("Not a scanner: ") + deviceString;
        return false;
    }
    const TSaneSession session;
    if (!session.Ok()) {
        error = StatusText(session.Status());
        return false;
    }
    SANE_Handle raw = nullptr;
    const QByteArray name = deviceString.mid(ScannerDevicePrefix.size()).toUtf8();
    SANE_Status status = sane_open(name.constData(), &raw);
    if (status != SANE_STATUS_GOOD) {
        error = StatusText(status);
        return false;
    }
    const std::unique_ptr<void, TSaneCloser> handle(raw);
    status = sane_start(raw);
    SANE_Parameters p{};
    if (status == SANE_STATUS_GOOD)
        status = sane_get_parameters(raw, &p);
    if (status != SANE_STATUS_GOOD) {
        error = StatusText(status);
        return false;
    }
    if (p.format != SANE_FRAME_GRAY && p.format != SANE_FRAME_RGB) {
        error = QStringLiteral("Scanners that send colours one at a time are not supported");
        return false;
    }
    if ((p.depth != 1 && p.depth != 8 && p.depth != 16) || p.bytes_per_line <= 0 || p.pixels_per_line <= 0) {
        error = QStringLiteral("The scanner's picture format is not supported");
        return false;
    }
    // Lines may be unknown (-1) until the end: the limit holds for what arrives.
    const qint64 maxBytes = MaxScanPixels / p.pixels_per_line * p.bytes_per_line;
    if (p.lines > 0 && static_cast<qint64>(p.lines) * p.pixels_per_line > MaxScanPixels) {
        error = QStringLiteral("The scanned picture is too large");
        return false;
    }
    QByteArray data;
    if (p.lines > 0)
        data.reserve(static_cast<qsizetype>(p.lines) * p.bytes_per_line);
    std::vector<SANE_Byte> buffer(64 * 1024);
    for (;;) {
        SANE_Int got = 0;
        status = sane_read(raw, buffer.data(), static_cast<SANE_Int>(buffer.size()), &got);
        if (status == SANE_STATUS_EOF)
            break;
        if (status != SANE_STATUS_GOOD) {
            error = StatusText(status);
            return false;
        }
        data.append(reinterpret_cast<const char *>(buffer.data()), got);
        if (data.size() > maxBytes) {
            error = QStringLiteral("The scanned picture is too large");
            return false;
        }
    }
    const int lines = static_cast<int>(data.size() / p.bytes_per_line);
    return StoreFrame(p, data, lines, picture, error);
}

} // namespace vtl
