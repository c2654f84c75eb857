// The disk scan: walks a folder tree (or every local disk) and reports each matching file and each folder
// it enters, on the calling thread, letting pending events run once per folder so that the window stays
// responsive and a Cancel can stop it. Symlinked folders are followed, but never into a folder already
// visited (device and inode), so a link loop ends.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <set>
#include <utility>

namespace vtl {

struct TDiskScanHooks
{
    std::function<void(const QString &fileName)> OnFileFound; // the full path
    std::function<void(const QString &directory)> OnDirFound; // about to be scanned (only when recursing)
    std::function<void()> OnScanFinish;                       // after every scan, also a failed one
};

class TDiskScan
{
public:
    TDiskScan();
    ~TDiskScan();
    TDiskScan(const TDiskScan &) = delete;
    TDiskScan &operator=(const TDiskScan &) = delete;

    // Stored without a trailing "/" (the root stays "/"); empty scans every local disk.
    const QString &StartDirectory() const { return FStartDirectory; }
    void SetStartDirectory(const QString &folder);
    QString FileMask = QStringLiteral("*.*"); // "*.*" takes every file
    bool RecurseDirectories = true;
    bool IncludeHiddenFiles = true; // names beginning with "."
    bool IncludeSystemFiles = true; // sockets, pipes and devices
    bool IgnoreTempFolders = false;
    TDiskScanHooks Hooks;

    // Runs the whole scan; false when it was cancelled. OnScanFinish fires in every case, also when a
    // hook throws (the exception then goes on to the caller). Destroying the scan from a hook or from an
    // event that runs meanwhile is safe: the scan stops at once.
    bool Scan();
    // Asks a running scan to stop; it ends after the entry at hand.
    void Cancel() { FCancelled = true; }
    bool Scanning() const { return FScanning; }
    // The folders a scan with an empty start folder walks: the mount points of the local disks.
    static QStringList FixedDrives();
    // Whether folder is a temporary, cache or trash folder that IgnoreTempFolders skips.
    [[nodiscard]] bool IsTempFolder(const QString &folder) const;

private:
    // False when the scan is to end (cancelled or destroyed).
    bool ScanFolder(const QString &folder);
    bool Alive() const;

    QString FStartDirectory;
    bool FScanning = false;
    bool FCancelled = false;
    std::set<std::pair<unsigned long long, unsigned long long>> FVisited;
    std::shared_ptr<bool> FAlive;
};

} // namespace vtl
