// The drives of the computer and the discs in them: one record per drive, filled when the drive is
// examined, and the search for drives (libburn's scan plus the configured addresses) on a worker
// thread.
#pragma once

#include "burning/DiscTypes.h"
#include "platform/Result.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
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
    TDiscStatus DiscStatus = TDiscStatus::NoDisc;
    // The disc can be erased: a rewritable disc the drive can blank, or the regular file of a file
    // drive the user named as a burn target (made empty).
    bool Erasable = false;
    // The table of contents of the disc (none for a file drive).
    std::vector<TDiscTrackExtent> TOC;
    std::vector<int> WriteSpeeds; // KB/s, slowest first
    int CurrentWriteSpeed = 0;

    // True when the drive can write some medium (every writer, DVD-only and file drives included).
    [[nodiscard]] bool CanWrite() const;
    // True when the drive writes the disc type.
    [[nodiscard]] bool WritesDiscType(std::int32_t type) const;
};

// A file drive's address the user named as a burn target ("VTL_BURN_DRIVES", "DiskBurnExtraDrives")
// whose file is a regular file or not there yet: the only file drives the program may make empty.
[[nodiscard]] bool IsNamedFileTarget(const QString &address);

// The writable media of the drive in the chosen groups, in the order CD, DVD, Blu-ray: "CD-R, CD-RW",
// or "None".
struct TMediaGroups
{
    bool DVD = false;
    bool CD = false;
    bool BluRay = false;
};
[[nodiscard]] QString GetDeviceMediaText(const TsbDeviceItem &device, const TMediaGroups &groups);
// "TAO, SAO, DAO, Raw DAO" for the write modes the drive has.
[[nodiscard]] QString GetDeviceWriteModesText(const TsbDeviceItem &device);
// The headline ("Device: " + drive + "  " + product; "Unknown Device" without a drive) and the lines
// that describe the drive and its disc. False without a drive.
bool DeviceAndDiskInfoStr(const TsbDeviceItem *device, QString &headline, QString &details);

// What a burn does with the disc's data.
enum class TEraseOutcome
{
    BurnAsIs,    // blank: nothing to erase
    EraseFirst,  // the user agreed to erase the data
    NotErasable, // data on a disc that cannot be erased
    Declined     // the user kept the data
};
// The decision for a disc that holds data (appendable or full): asked only when it can be erased.
[[nodiscard]] TEraseOutcome DecideErase(TDiscStatus status, bool erasable,
                                        const std::function<bool()> &askUser);

// Whether the disc of the profile is written over in place (DVD-RAM, DVD-RW in restricted overwrite,
// DVD+RW and its double layer, BD-RE): the library calls such a disc blank whatever it holds.
[[nodiscard]] bool IsOverwritableProfile(int profile);
// Whether sector 16 of a disc (its 2048 bytes in block) begins a file system: an ISO 9660 volume
// descriptor ("CD001") or UDF's volume recognition ("BEA01", "NSR02", "NSR03") after its type byte.
[[nodiscard]] bool BeginsFileSystem(const QByteArray &block);

// Examines the drive at the address (grabbed and released again); fails with the reason when it cannot
// be opened.
[[nodiscard]] TResult<TsbDeviceItem> ExamineDevice(const QString &address);

class TsbDeviceFinder
{
public:
    // The drives of the last search. Written only by the caller's thread, once a search has ended: the
    // search's worker fills a list of its own.
    std::vector<TsbDeviceItem> Devices;
    QString LastError;
    // Told when a search starts (true) and when it has ended (false): the window's "Searching for
    // Burners..." display.
    std::function<void(bool searching)> OnSearching;

    // Scans for drives on a worker thread while the caller keeps processing events, adds the
    // configured addresses and examines each drive. A search or examination started from those events
    // waits for the running one first: the library never scans twice at once.
    void Find();
    // Examines one drive again on a worker thread, after a running search, the same way.
    [[nodiscard]] TResult<TsbDeviceItem> Examine(const QString &address);

private:
    // Runs the work on a worker thread once no other runs; the caller processes events meanwhile.
    void RunAlone(const std::function<void()> &work);

    std::atomic<bool> FRunning = false;
};

} // namespace vtl
