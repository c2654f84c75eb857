/*
 * Lists scanners through the SANE library, reads what modes and resolutions a device offers, and
 * scans one picture from it. The three public functions each open their own SANE session, so
 * nothing carries over from one call to the next, not even an open device. A device string from
 * ListScanners goes to ReadScannerChoices or ScanPicture, where OpenScanner turns it back into a
 * SANE name. ScanPicture then applies the settings, starts the scan, gathers the bytes of a single
 * frame and has StoreFrame turn them into an image. Failures come back as texts, except in
 * ListScanners, which gives an empty list.
 */
#include "platform/ScannerDevices.h"

#include <sane/sane.h>

#include <sane/saneopts.h>

#include <QByteArray>
#include <algorithm>
#include <memory>
#include <vector>

namespace vtl {

// Marks a device string as one of SANE's: ListScanners puts it before the device name and
// OpenScanner cuts it off, so "sane:test:0" opens "test:0".
const QString ScannerDevicePrefix = QStringLiteral("sane:");

namespace {

// sane_init for a scope; sane_exit when it ends.
class TSaneSession
{
public:
    TSaneSession() { FStatus = sane_init(nullptr, nullptr); }
    ~TSaneSession()
    {
        // sane_exit pairs only with a sane_init that succeeded.
        if (FStatus == SANE_STATUS_GOOD)
            sane_exit();
    }
    // A copy would call sane_exit a second time for one sane_init.
    TSaneSession(const TSaneSession &) = delete;
    TSaneSession &operator=(const TSaneSession &) = delete;
    [[nodiscard]] bool Ok() const { return FStatus == SANE_STATUS_GOOD; }
    [[nodiscard]] SANE_Status Status() const { return FStatus; }

private:
    SANE_Status FStatus;
};

// Lets a unique_ptr own an open SANE handle. The pointer must be declared after the TSaneSession,
// so that it is destroyed first: sane_exit ends the library, and a handle may not be used after
// that.
struct TSaneCloser
{
    void operator()(void *handle) const
    {
        // An early return can leave a scan running, so it is cancelled before the handle is
        // closed.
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
        // Rows start bytes_per_line apart, not width times samples, because a device may pad its
        // lines.
        const uchar *row = bytes + static_cast<qint64>(y) * p.bytes_per_line;
        auto *out = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            int v[3] = {0, 0, 0};
            for (int s = 0; s < samples; ++s) {
                const int i = x * samples + s;
                switch (p.depth) {
                case 1: // line art: a set bit is black
                    // Pixels are packed from the highest bit down: i = 10 is in byte 1 under the
                    // mask 0x80 >> 2 = 0x20.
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

// Opens the device of a device string for the handle's life.
bool OpenScanner(const QString &deviceString, std::unique_ptr<void, TSaneCloser> &handle, QString &error)
{
    if (!deviceString.startsWith(ScannerDevicePrefix)) {
        error = QStringLiteral("Not a scanner: ") + deviceString;
        return false;
    }
    SANE_Handle raw = nullptr;
    const QByteArray name = deviceString.mid(ScannerDevicePrefix.size()).toUtf8();
    const SANE_Status status = sane_open(name.constData(), &raw);
    if (status != SANE_STATUS_GOOD) {
        error = StatusText(status);
        return false;
    }
    handle.reset(raw);
    return true;
}

// The number of the option of this name, 0 when the device has none that can be set.
SANE_Int FindOption(SANE_Handle handle, const char *name, const SANE_Option_Descriptor *&descriptor)
{
    // Option 0 holds the option count in SANE, so the search starts at 1 and 0 is free to mean
    // "not found". A null descriptor marks the end of the options. On failure the caller's
    // descriptor is left as it was, so test the returned number before using it.
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor *d = sane_get_option_descriptor(handle, i);
        if (!d)
            return 0;
        if (d->name && qstrcmp(d->name, name) == 0 && SANE_OPTION_IS_ACTIVE(d->cap) &&
            SANE_OPTION_IS_SETTABLE(d->cap)) {
            descriptor = d;
            return i;
        }
    }
}

// A number option's value in whole units (a fixed-point one rounded).
int NumberOf(const SANE_Option_Descriptor &d, SANE_Word word)
{
    // SANE's fixed-point words carry 16 fraction bits: 4915200 is 75 * 65536 and gives 75.
    return d.type == SANE_TYPE_FIXED ? qRound(SANE_UNFIX(word)) : static_cast<int>(word);
}

SANE_Word WordOf(const SANE_Option_Descriptor &d, int value)
{
    return d.type == SANE_TYPE_FIXED ? SANE_FIX(static_cast<double>(value)) : static_cast<SANE_Word>(value);
}

// Fills the list of modes and the current one. A device without a usable mode option leaves both
// untouched, which is no error.
void ReadModes(SANE_Handle handle, TScannerChoices &choices)
{
    const SANE_Option_Descriptor *d = nullptr;
    const SANE_Int option = FindOption(handle, SANE_NAME_SCAN_MODE, d);
    if (!option || d->type != SANE_TYPE_STRING || d->size <= 0)
        return;
    if (d->constraint_type == SANE_CONSTRAINT_STRING_LIST)
        for (const SANE_String_Const *mode = d->constraint.string_list; mode && *mode; ++mode)
            choices.Modes << QString::fromUtf8(*mode);
    // The extra zero byte keeps the text terminated even if the device fills all d->size bytes.
    std::vector<char> value(static_cast<size_t>(d->size) + 1, 0);
    if (sane_control_option(handle, option, SANE_ACTION_GET_VALUE, value.data(), nullptr) == SANE_STATUS_GOOD)
        choices.Current.Mode = QString::fromUtf8(value.data());
}

void ReadResolutions(SANE_Handle handle, TScannerChoices &choices)
{
    const SANE_Option_Descriptor *d = nullptr;
    const SANE_Int option = FindOption(handle, SANE_NAME_SCAN_RESOLUTION, d);
    if (!option || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) ||
        d->size != static_cast<SANE_Int>(sizeof(SANE_Word)))
        return;
    if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list) {
        const SANE_Word *list = d->constraint.word_list;
        // Element 0 of a SANE word list is its length: {3, 75, 150, 300} gives 75, 150 and 300.
        for (SANE_Word i = 1; i <= list[0]; ++i)
            choices.Resolutions << NumberOf(*d, list[i]);
    } else if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
        const int low = NumberOf(*d, d->constraint.range->min);
        const int high = NumberOf(*d, d->constraint.range->max);
        // A range has no list to show, so the usual resolutions inside it are offered: 100 to 600
        // gives 100, 150, 200, 300, 400 and 600.
        for (const int dpi : {50, 75, 100, 150, 200, 300, 400, 600, 1200, 2400})
            if (dpi >= low && dpi <= high)
                choices.Resolutions << dpi;
    }
    SANE_Word value = 0;
    if (sane_control_option(handle, option, SANE_ACTION_GET_VALUE, &value, nullptr) == SANE_STATUS_GOOD)
        choices.Current.Resolution = NumberOf(*d, value);
    std::sort(choices.Resolutions.begin(), choices.Resolutions.end());
}

// Sets what the settings ask for; false with error set when the device refuses it.
bool ApplyScanSettings(SANE_Handle handle, const TScanSettings &settings, QString &error)
{
    const SANE_Option_Descriptor *d = nullptr;
    // An empty mode or a resolution of 0 leaves the device's own setting, and an option the device
    // lacks is skipped without an error. The mode goes first, and the resolution option is looked
    // up afresh afterwards, since setting one option can change others.
    if (!settings.Mode.isEmpty()) {
        const SANE_Int option = FindOption(handle, SANE_NAME_SCAN_MODE, d);
        if (option && d->type == SANE_TYPE_STRING && d->size > 0) {
            QByteArray value = settings.Mode.toUtf8();
            // The option's size counts the closing zero: "Gray" needs a size of at least 5.
            if (value.size() >= d->size) {
                error = QStringLiteral("The scanner has no mode ") + settings.Mode;
                return false;
            }
            // SANE takes a buffer of the option's full size, so the text is padded with zeros up
            // to it.
            value.resize(d->size, '\0');
            const SANE_Status status =
                sane_control_option(handle, option, SANE_ACTION_SET_VALUE, value.data(), nullptr);
            if (status != SANE_STATUS_GOOD) {
                error = StatusText(status);
                return false;
            }
        }
    }
    if (settings.Resolution > 0) {
        const SANE_Int option = FindOption(handle, SANE_NAME_SCAN_RESOLUTION, d);
        if (option && (d->type == SANE_TYPE_INT || d->type == SANE_TYPE_FIXED) &&
            d->size == static_cast<SANE_Int>(sizeof(SANE_Word))) {
            SANE_Word value = WordOf(*d, settings.Resolution);
            const SANE_Status status =
                sane_control_option(handle, option, SANE_ACTION_SET_VALUE, &value, nullptr);
            if (status != SANE_STATUS_GOOD) {
                error = StatusText(status);
                return false;
            }
        }
    }
    return true;
}

} // namespace

// Succeeds once the device opens; options that cannot be read just leave their part of the choices
// empty.
TResult<TScannerChoices> ReadScannerChoices(const QString &deviceString)
{
    const TSaneSession session;
    if (!session.Ok())
        return TFailure{StatusText(session.Status())};
    std::unique_ptr<void, TSaneCloser> handle;
    if (QString error; !OpenScanner(deviceString, handle, error))
        return TFailure{error};
    TScannerChoices choices;
    ReadModes(handle.get(), choices);
    ReadResolutions(handle.get(), choices);
    return choices;
}

QStringList ListScanners()
{
    QStringList devices;
    const TSaneSession session;
    if (!session.Ok())
        return devices;
    const SANE_Device **list = nullptr;
    // SANE_FALSE asks for devices on the network too, not only local ones.
    if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list)
        return devices;
    // The list ends with a null pointer and belongs to SANE, so the names are copied while the
    // session still lives.
    for (int i = 0; list[i]; ++i)
        devices << ScannerDevicePrefix + QString::fromUtf8(list[i]->name);
    return devices;
}

TResult<QImage> ScanPicture(const QString &deviceString, const TScanSettings &settings)
{
    // Tested before the session so that a foreign device string fails without starting SANE.
    if (!deviceString.startsWith(ScannerDevicePrefix))
        return TFailure{QStringLiteral("Not a scanner: ") + deviceString};
    const TSaneSession session;
    if (!session.Ok())
        return TFailure{StatusText(session.Status())};
    std::unique_ptr<void, TSaneCloser> handle;
    if (QString error;
        !OpenScanner(deviceString, handle, error) || !ApplyScanSettings(handle.get(), settings, error)) {
        return TFailure{error};
    }
    SANE_Handle raw = handle.get();
    SANE_Status status = sane_start(raw);
    SANE_Parameters p{};
    // Asked after sane_start, because before it the parameters are only an estimate.
    if (status == SANE_STATUS_GOOD)
        status = sane_get_parameters(raw, &p);
    if (status != SANE_STATUS_GOOD)
        return TFailure{StatusText(status)};
    // Only one frame is read, so the separate red, green and blue frames of a three-pass scanner
    // cannot be joined.
    if (p.format != SANE_FRAME_GRAY && p.format != SANE_FRAME_RGB)
        return TFailure{QStringLiteral("Scanners that send colours one at a time are not supported")};
    // The positive line and pixel sizes also guard the divisions below.
    if ((p.depth != 1 && p.depth != 8 && p.depth != 16) || p.bytes_per_line <= 0 || p.pixels_per_line <= 0)
        return TFailure{QStringLiteral("The scanner's picture format is not supported")};
    // Lines may be unknown (-1) until the end: the limit holds for what arrives.
    const qint64 maxBytes = MaxScanPixels / p.pixels_per_line * p.bytes_per_line;
    // A declared height is refused before memory is reserved for it; the product is taken in 64
    // bits so that it cannot overflow an int.
    if (p.lines > 0 && static_cast<qint64>(p.lines) * p.pixels_per_line > MaxScanPixels)
        return TFailure{QStringLiteral("The scanned picture is too large")};
    QByteArray data;
    if (p.lines > 0)
        data.reserve(static_cast<qsizetype>(p.lines) * p.bytes_per_line);
    std::vector<SANE_Byte> buffer(64 * 1024);
    for (;;) {
        SANE_Int got = 0;
        status = sane_read(raw, buffer.data(), static_cast<SANE_Int>(buffer.size()), &got);
        // The end of the frame is reported as a status of its own and is the only way out of the
        // loop that leads to a picture.
        if (status == SANE_STATUS_EOF)
            break;
        if (status != SANE_STATUS_GOOD)
            return TFailure{StatusText(status)};
        data.append(reinterpret_cast<const char *>(buffer.data()), got);
        // maxBytes stands for whole lines: with 1000 pixels in 3000 bytes a line, a limit of 2500
        // pixels would allow 2 lines, or 6000 bytes.
        if (data.size() > maxBytes)
            return TFailure{QStringLiteral("The scanned picture is too large")};
    }
    // The height comes from the bytes received, not from p.lines, which may be -1. An incomplete
    // last line is dropped: 20000 bytes at 7650 a line make 2 lines. No data gives 0 lines, which
    // StoreFrame refuses.
    const int lines = static_cast<int>(data.size() / p.bytes_per_line);
    QImage picture;
    if (QString error; !StoreFrame(p, data, lines, picture, error))
        return TFailure{error};
    return picture;
}

} // namespace vtl
