// The drives of the computer and the discs in them: one record per drive, filled when the drive is
// examined, and the search for drives (libburn's scan plus the configured addresses) on a worker
// thread.
#pragma once

#include "burning/DiscTypes.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace vtl {

struct TsbDeviceItem
{
    QString Address; // libburn's address ("/dev/sr0", "stdio:/path")
    QString Vendor;
    QString Product;
    QString ProductRevisionLevel;
    QString DiscLabel;
    std::uint32_t BufferSize = 0;
    std::int32_t DiscType = DISC_TYPE_UNKNOWN;
    QString DriveLetter; // the device file the drive is reached by
    bool Audio = false;
    bool IsFile = false; // a "stdio:" drive
    // Media the drive writes.
    bool WriteCDR = false, WriteCDRW = false, WriteDVDR = false, WriteDVDRW = false, WriteDVDPlusRW = false,
         WriteDVDPlusR = false, WriteDVDPlusRDL = false, WriteDVDRDL = false, WriteBDR = false,
         WriteBDRE = false;
    TWriteModes WriteModes{};
    TsbDiscSpace DiscSpace;
    bool Erasable = false;
    std::vector<int> WriteSpeeds; // KB/s, slowest first
    int CurrentWriteSpeed = 0;

    // True when the drive can write some medium (every writer, DVD-only and file drives included).
    [[nodiscard]] bool CanWrite() const;
    // True when the drive writes the disc type.
    [[nodiscard]] bool WritesDiscType(std::int32_t type) const;
};

// Examines the drive at the address (grabbed and released again); false when it cannot be opened,
// with the reason.
[[nodiscard]] bool ExamineDevice(const QString &address, TsbDeviceItem &item, QString &error);

class TsbDeviceFinder
{
public:
    std::vector<TsbDeviceItem> Devices;
    QString LastError;

    // Scans for drives on a worker thread while the caller keeps processing events, adds the
    // configured addresses and examines each drive.
    void Find();
};

} // namespace vtl
