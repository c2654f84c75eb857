/*
 * Walks folder trees depth first and hands the paths found to the hooks. Scan() picks the roots
 * and calls ScanFolder(), which reads one folder completely, reports its files and calls itself
 * for subfolders; a false return at any depth unwinds the whole walk. Hooks and pending events may
 * cancel or destroy the scan, so each level holds its own copy of the shared FAlive flag and tests
 * it after them before touching a member. FVisited spans all roots of one scan, so a folder
 * reachable from two of them is walked once.
 */
#include "utility/DiskScan.h"

#include "utility/FileMasks.h"

#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QStringList>
#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace vtl {

namespace {

const QString AllFiles = QStringLiteral("*.*");

enum class TEntryKind
{
    Folder,
    File,
    System,
    Missing,
};

struct TEntry
{
    QByteArray Name;
    TEntryKind Kind = TEntryKind::Missing;
};

TEntryKind KindOfMode(mode_t mode)
{
    if (S_ISDIR(mode))
        return TEntryKind::Folder;
    if (S_ISREG(mode))
        return TEntryKind::File;
    return TEntryKind::System;
}

// The folder's entries by name, links resolved to what they point at.
std::vector<TEntry> ReadFolder(const QByteArray &folder)
{
    std::vector<TEntry> entries;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return entries;
    const auto closeDir = qScopeGuard([dir] { ::closedir(dir); });
    const int fd = ::dirfd(dir);
    while (const dirent *e = ::readdir(dir)) {
        const char *name = e->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        TEntry entry{QByteArray(name), TEntryKind::Missing};
        switch (e->d_type) {
        case DT_DIR:
            entry.Kind = TEntryKind::Folder;
            break;
        case DT_REG:
            entry.Kind = TEntryKind::File;
            break;
        // Flag 0 makes fstatat follow a link; a dangling one fails and keeps Missing, so it is
        // left out below. File systems that report no entry type take the same path.
        case DT_LNK:
        case DT_UNKNOWN: {
            struct stat st
            {};
            if (::fstatat(fd, name, &st, 0) == 0)
                entry.Kind = KindOfMode(st.st_mode);
            break;
        }
        default:
            entry.Kind = TEntryKind::System;
            break;
        }
        if (entry.Kind != TEntryKind::Missing)
            entries.push_back(std::move(entry));
    }
    // readdir gives no set order; sorting by raw bytes makes the order of reports repeatable, with
    // "B" before "a".
    std::sort(entries.begin(), entries.end(),
              [](const TEntry &a, const TEntry &b) { return a.Name < b.Name; });
    return entries;
}

QString Join(const QString &folder, const QByteArray &name)
{
    return (folder.endsWith(u'/') ? folder : folder + u'/') + QFile::decodeName(name);
}

} // namespace

TDiskScan::TDiskScan()
    : FAlive(std::make_shared<bool>(true))
{}

TDiskScan::~TDiskScan()
{
    *FAlive = false;
}

void TDiskScan::SetStartDirectory(const QString &folder)
{
    FStartDirectory = folder;
    // The size test keeps "/" itself, while "/data//" becomes "/data".
    while (FStartDirectory.size() > 1 && FStartDirectory.endsWith(u'/'))
        FStartDirectory.chop(1);
}

bool TDiskScan::Alive() const
{
    return !FCancelled;
}

QStringList TDiskScan::FixedDrives()
{
    QStringList roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        // Pseudo file systems such as proc or tmpfs have no device under /dev/ and drop out here.
        if (!volume.isValid() || !volume.isReady() || !volume.device().startsWith("/dev/"))
            continue;
        const QString root = volume.rootPath();
        // Removable media are mounted below /media and /run/media.
        if (root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/")))
            continue;
        if (!roots.contains(root))
            roots << root;
    }
    return roots;
}

bool TDiskScan::IsTempFolder(const QString &folder) const
{
    // With the added slash and upper case, "/home/u/tmp" becomes "/HOME/U/TMP/" and matches
    // "/TMP/" below, while "/home/u/tmpfiles" does not.
    const QString upper = (folder.endsWith(u'/') ? folder : folder + u'/').toUpper();
    if (upper.contains(QLatin1String("CACHE")) || upper.contains(QLatin1String("/RECYCLE")) ||
        upper.contains(QLatin1String("/.TRASH")))
        return true;
    if (upper.contains(QLatin1String("SYSTEM VOLUME INFORMATION")) ||
        upper.contains(QLatin1String("/LOST+FOUND/")))
        return true;
    static const QLatin1String temps[] = {QLatin1String("/TEMP/"), QLatin1String("/TEMPORARY"),
                                          QLatin1String("/TMP/")};
    for (const QLatin1String &t : temps) {
        if (!upper.contains(t))
            continue;
        // A scan started inside a top-level temporary folder scans its temporary folders too.
        const QString start = FStartDirectory.toUpper() + u'/';
        // A start folder of /tmp/work gives "/TMP/WORK/" and lifts the skip; cache and trash
        // folders were already refused above.
        const bool startsInTemp =
            !FStartDirectory.isEmpty() &&
            (start.startsWith(QLatin1String("/TEMP/")) || start.startsWith(QLatin1String("/TEMPORARY")) ||
             start.startsWith(QLatin1String("/TMP/")) || start.startsWith(QLatin1String("/VAR/TMP/")));
        return !startsInTemp;
    }
    return false;
}

bool TDiskScan::Scan()
{
    const std::shared_ptr<bool> alive = FAlive;
    FScanning = true;
    // A Cancel() made before the scan starts is dropped here.
    FCancelled = false;
    FVisited.clear();
    bool completed = true;
    // Runs on every way out, a throwing hook included, and tests the flag itself because the
    // members may be gone by then.
    auto finish = qScopeGuard([this, alive] {
        if (!*alive)
            return;
        FScanning = false;
        FVisited.clear();
        if (Hooks.OnScanFinish)
            Hooks.OnScanFinish();
    });
    const QStringList roots = FStartDirectory.isEmpty() ? FixedDrives() : QStringList{FStartDirectory};
    for (const QString &root : roots) {
        if (!ScanFolder(root)) {
            completed = false;
            break;
        }
    }
    if (!*alive) {
        finish.dismiss();
        return false;
    }
    // Evaluated before the guard runs, so a Cancel() from OnScanFinish no longer changes the
    // result.
    return completed && !FCancelled;
}

bool TDiskScan::ScanFolder(const QString &folder)
{
    if (folder.isEmpty() || (IgnoreTempFolders && IsTempFolder(folder)))
        return true;
    const QByteArray encoded = QFile::encodeName(folder);
    struct stat st
    {};
    // A missing folder or a plain file counts as done, not as cancelled, so the walk goes on with
    // the next one.
    if (::stat(encoded.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return true;
    // A folder reached again (a link back up the tree, or twice by links) is not walked again.
    if (!FVisited
             .insert({static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)})
             .second)
        return true;
    const std::shared_ptr<bool> alive = FAlive;
    if (RecurseDirectories && Hooks.OnDirFound)
        Hooks.OnDirFound(folder);
    if (!*alive || !Alive())
        return false;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    // The events just run may have deleted the scan, so *alive comes first: Alive() reads a
    // member.
    if (!*alive || !Alive())
        return false;
    // The directory is read and closed before its files are reported, so deep recursion holds no
    // open handles and files that a hook adds or removes do not disturb the loops. An unreadable
    // folder gives an empty list.
    const std::vector<TEntry> entries = ReadFolder(encoded);
    const bool all = FileMask == AllFiles;
    auto accept = [this](const TEntry &e) {
        if (e.Kind == TEntryKind::Folder)
            return false;
        if (!IncludeHiddenFiles && e.Name.startsWith('.'))
            return false;
        return IncludeSystemFiles || e.Kind != TEntryKind::System;
    };
    auto report = [&](const TEntry &e) {
        if (Hooks.OnFileFound)
            Hooks.OnFileFound(Join(folder, e.Name));
        return *alive && Alive();
    };
    // With a narrower mask the folder's matching files are reported before any subfolder is
    // entered; with "*.*" the loop below takes files and folders together in name order.
    if (!all) {
        for (const TEntry &e : entries)
            if (accept(e) && MatchesMask(QFile::decodeName(e.Name), FileMask) && !report(e))
                return false;
    }
    if (RecurseDirectories || all) {
        for (const TEntry &e : entries) {
            if (e.Kind == TEntryKind::Folder) {
                // Subfolders with a leading dot are not entered, whatever IncludeHiddenFiles says;
                // a root may still be one.
                if (RecurseDirectories && !e.Name.startsWith('.') && !ScanFolder(Join(folder, e.Name)))
                    return false;
            } else if (all && accept(e) && !report(e)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace vtl
