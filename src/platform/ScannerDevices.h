// Scanners through SANE: the devices by a storable device string, and one picture scanned from one.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace vtl {

// The prefix of a scanner's device string ("sane:" and SANE's device name).
extern const QString ScannerDevicePrefix;

// The device strings of the scanners SANE finds (local and network ones).
[[nodiscard]] QStringList ListScanners();
// Scans one picture with the device's current settings. Gray, colour and line-art frames of 1, 8 or 16
// bits are read; pictures of more than MaxScanPixels are refused. False with error set on failure.
constexpr qint64 MaxScanPixels = 400LL * 1000 * 1000;
[[nodiscard]] bool ScanPicture(const QString &deviceString, QImage &picture, QString &error);

} // namespace vtl
