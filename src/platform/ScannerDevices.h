// Scanners through SANE: the devices by a storable device string, and one picture scanned from one.
#pragma once

#include "platform/Result.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace vtl {

// The prefix of a scanner's device string ("sane:" and SANE's device name).
extern const QString ScannerDevicePrefix;

// The device strings of the scanners SANE finds (local and network ones).
[[nodiscard]] QStringList ListScanners();
// What a picture is scanned with; an empty mode or a resolution of 0 leaves the scanner's own.
struct TScanSettings
{
    QString Mode;       // the scanner's name of its colour mode ("Color", "Gray", "Lineart" ...)
    int Resolution = 0; // dots per inch
};

// The settings a scanner offers, and those it has now.
struct TScannerChoices
{
    QStringList Modes;
    QList<int> Resolutions; // ascending; a free range is offered in the usual steps
    TScanSettings Current;
};

// Reads the modes and resolutions the device offers, or says why it cannot be opened.
[[nodiscard]] TResult<TScannerChoices> ReadScannerChoices(const QString &deviceString);

// Scans one picture with the settings (what they leave empty as the device has it). Gray, colour and
// line-art frames of 1, 8 or 16 bits are read; pictures of more than MaxScanPixels are refused. Fails
// with the reason.
constexpr qint64 MaxScanPixels = 400LL * 1000 * 1000;
[[nodiscard]] TResult<QImage> ScanPicture(const QString &deviceString, const TScanSettings &settings = {});

} // namespace vtl
