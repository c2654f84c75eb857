/*
 * Works from a disc kind number: DiscTypeFromProfile derives it from the drive's profile code, and
 * the other functions turn it into a name, yes/no classes, a speed unit, write modes and an erase
 * estimate. IsDVDDiscType carries the most weight, since it picks the speed unit behind the speed
 * list and the erase timing and also decides which write modes stay on offer. TsbDiscSpeedList
 * fills its items in SetSpeeds and labels them last; SpeedDisplayText later shortens such a label
 * by looking for the same ".0x" mark. GetDiscSpace stands apart and works from block counts alone.
 */
#include "burning/DiscTypes.h"

#include <algorithm>

namespace vtl {

QString GetDiscTypeName(std::int32_t type)
{
    // The kind is the index into this table, so the order must follow the DISC_TYPE_ numbering; a
    // new kind needs its name at the matching place.
    static const char *const names[] = {"No media",
                                        "CD-ROM",
                                        "CD-R",
                                        "CD-RW",
                                        "DVD-ROM",
                                        "DVD-R",
                                        "DVD-RAM",
                                        "DVD-RW RO (Restricted Overwrite)",
                                        "DVD-RW SR (Sequential Recording)",
                                        "DVD+RW",
                                        "DD (Double Density) CD-ROM",
                                        "DD (Double Density) CD-R",
                                        "DD (Double Density) CD-RW",
                                        "DVD+R",
                                        "No disk",
                                        "DVD+R DL",
                                        "BD-ROM",
                                        "DVD-R DL",
                                        "BD-R",
                                        "BD-RE",
                                        "HD DVD-ROM",
                                        "HD DVD-R",
                                        "HD DVD-RW",
                                        "Disc image file"};
    // Negative or too large kinds give a null string instead of reading outside the table.
    if (type < 0 || type >= std::int32_t(std::size(names)))
        return QString();
    return QString::fromLatin1(names[type]);
}

bool IsWritableDiscType(std::int32_t type)
{
    switch (type) {
    case DISC_TYPE_UNKNOWN:
    case DISC_TYPE_CDROM:
    case DISC_TYPE_DVDROM:
    case DISC_TYPE_DDCDROM:
    case DISC_TYPE_NO_MEDIA:
    case DISC_TYPE_BDROM:
    case DISC_TYPE_HDDVDROM:
        return false;
    default:
        // Whatever is not listed above counts as writable up to the image file, so a new read-only
        // kind needs its own case.
        return type > 0 && type <= DISC_TYPE_IMAGE_FILE;
    }
}

bool IsRewritableDiscType(std::int32_t type)
{
    return type == DISC_TYPE_CDRW || type == DISC_TYPE_DVDRWRO || type == DISC_TYPE_DVDRWSR ||
           type == DISC_TYPE_DVDPLUSRW || type == DISC_TYPE_DDCDRW;
}

bool IsDVDDiscType(std::int32_t type)
{
    // The range test relies on the DVD kinds being numbered without a gap. An image file counts as
    // a DVD, which gives it the DVD speed unit and write modes.
    return (type >= DISC_TYPE_DVDROM && type <= DISC_TYPE_DVDPLUSRW) || type == DISC_TYPE_DVDPLUSR ||
           type == DISC_TYPE_DVDPLUSR_DL || type == DISC_TYPE_DVDR_DL || type == DISC_TYPE_IMAGE_FILE;
}

bool IsCDDiscType(std::int32_t type)
{
    return (type >= DISC_TYPE_CDROM && type <= DISC_TYPE_CDRW) ||
           (type >= DISC_TYPE_DDCDROM && type <= DISC_TYPE_DDCDRW);
}

TDiscType DiscTypeFromProfile(int profile, bool empty)
{
    // Tested before the empty flag, so an image file keeps its kind even when empty.
    if (profile == 0xffff)
        return DISC_TYPE_IMAGE_FILE;
    if (empty && profile <= 0)
        return DISC_TYPE_NO_MEDIA;
    switch (profile) {
    case 0x08:
        return DISC_TYPE_CDROM;
    case 0x09:
        return DISC_TYPE_CDR;
    case 0x0a:
        return DISC_TYPE_CDRW;
    case 0x10:
        return DISC_TYPE_DVDROM;
    case 0x11:
        return DISC_TYPE_DVDR;
    case 0x12:
        return DISC_TYPE_DVDRAM;
    case 0x13:
        return DISC_TYPE_DVDRWRO;
    case 0x14:
        return DISC_TYPE_DVDRWSR;
    case 0x15:
    case 0x16:
        return DISC_TYPE_DVDR_DL;
    case 0x1a:
        return DISC_TYPE_DVDPLUSRW;
    case 0x1b:
        return DISC_TYPE_DVDPLUSR;
    case 0x2b:
        return DISC_TYPE_DVDPLUSR_DL;
    case 0x40:
        return DISC_TYPE_BDROM;
    case 0x41:
    case 0x42:
        return DISC_TYPE_BDR;
    case 0x43:
        return DISC_TYPE_BDRE;
    case 0x50:
        return DISC_TYPE_HDDVDROM;
    case 0x51:
        return DISC_TYPE_HDDVDR;
    case 0x52:
    case 0x53:
        return DISC_TYPE_HDDVDRW;
    default:
        // The empty flag matters only for codes without a case: 0x11 gives DVD-R either way, while
        // an unlisted code gives no media or unknown.
        return empty ? DISC_TYPE_NO_MEDIA : DISC_TYPE_UNKNOWN;
    }
}

int SpeedUnitOf(std::int32_t discType)
{
    return IsDVDDiscType(discType) ? DVDSpeedUnit : CDSpeedUnit;
}

int SpeedFactor(int kbPerSecond, std::int32_t discType)
{
    // The division drops the fraction: 2.4 times the unit gives 2. Anything below one unit is
    // raised to 1, so a factor is never 0.
    return std::max(1, kbPerSecond / SpeedUnitOf(discType));
}

// With a valid next writable address, the blocks before it are the used ones: nwa 1000 and 2000
// free blocks give 6144000 bytes of capacity, 4096000 free and 2048000 used. Without one, the size
// comes from the track list and the disc counts as holding data, even when that list is empty.
TsbDiscSpace GetDiscSpace(bool nwaValid, std::int64_t nwa, std::int64_t freeBlocks,
                          const std::vector<TDiscTrackExtent> &toc, bool *audio)
{
    TsbDiscSpace space;
    if (nwaValid) {
        space.CapacityBytes = (nwa + freeBlocks) * 2048;
        space.FreeBytes = freeBlocks * 2048;
        space.UsedBytes = space.CapacityBytes - space.FreeBytes;
        space.Blocks = nwa + freeBlocks;
        space.HasData = nwa > 0;
        return space;
    }
    int blockSize = 2048;
    for (const TDiscTrackExtent &track : toc) {
        blockSize = track.BlockSize;
        if (track.Audio) {
            // An audio track replaces the sum so far with a fixed block count and ends the loop.
            // The flag is only ever set to true, so the caller has to clear it first.
            space.Blocks = 292634;
            if (audio)
                *audio = true;
            break;
        }
        space.Blocks += track.End - track.Start;
    }
    space.CapacityBytes = space.UsedBytes = space.Blocks * blockSize;
    space.HasData = true;
    return space;
}

void TsbDiscSpeedList::SetSpeeds(const std::vector<int> &kbPerSecond, std::int32_t discType)
{
    Items.clear();
    for (const int speed : kbPerSecond) {
        const int factor = SpeedFactor(speed, discType);
        // Speeds that round down to the same factor share one entry, and the first one's KB/s is
        // kept: 2.4 and 2 times the unit leave only the 2.4 entry.
        if (FindSpeed(factor))
            continue;
        Items.push_back({factor, std::max(speed, SpeedUnitOf(discType)), QString()});
    }
    // Labels wait until the list is complete because the "(Max)" mark depends on which item is
    // last.
    UpdateSpeedTexts();
}

// The result points into Items, so it must not be kept across another SetSpeeds; nullptr when no
// entry has the factor.
const TsbDiscSpeedItem *TsbDiscSpeedList::FindSpeed(int factor) const
{
    for (const TsbDiscSpeedItem &item : Items)
        if (item.SpeedInPoint == factor)
            return &item;
    return nullptr;
}

void TsbDiscSpeedList::UpdateSpeedTexts()
{
    for (std::size_t i = 0; i < Items.size(); ++i) {
        TsbDiscSpeedItem &item = Items[i];
        item.StrSpeed = QStringLiteral("%1.0x or %2 KB/sec").arg(item.SpeedInPoint).arg(item.SpeedInSize);
        // The mark goes by position, and nothing here sorts, so the speeds must arrive in
        // ascending order.
        if (i + 1 == Items.size())
            item.StrSpeed += QStringLiteral(" (Max)");
    }
}

QStringList TsbDiscSpeedList::Texts() const
{
    QStringList texts;
    for (const TsbDiscSpeedItem &item : Items)
        texts << item.StrSpeed;
    return texts;
}

// Turns "16.0x or 22160 KB/sec (Max)" into "16x (Max)"; an entry without ".0x" comes back
// unchanged.
QString SpeedDisplayText(const QString &entry)
{
    const qsizetype at = entry.indexOf(QStringLiteral(".0x"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return entry;
    QString text = entry.left(at) + QLatin1Char('x');
    if (entry.contains(QStringLiteral("Max"), Qt::CaseInsensitive))
        text += QStringLiteral(" (Max)");
    return text;
}

// Reduces the drive's modes to those usable on the disc and makes sure at least one is enabled.
// For a DVD this always ends with Track at Once alone, enabled and checked, whatever the drive
// reports.
TWriteModeChoice ValidateWriteModes(const TWriteModes &driveModes, std::int32_t discType, int checked)
{
    TWriteModeChoice choice;
    choice.Checked = checked;
    const bool dvd = IsDVDDiscType(discType);
    choice.Enabled[wmTrackAtOnce] = driveModes[wmTrackAtOnce];
    for (int mode : {wmSessionAtOnce, wmDiskAtOncePQ, wmDiskAtOnceRaw})
        choice.Enabled[mode] = driveModes[mode] && !dvd;
    const TWriteModes &on = choice.Enabled;
    if (!on[0] && !on[1] && !on[2] && !on[3]) {
        choice.Enabled[wmTrackAtOnce] = true;
        choice.Checked = wmTrackAtOnce;
    } else if (!on[wmTrackAtOnce] && !on[wmSessionAtOnce]) {
        // Only Disk at Once modes are left here; the raw one is enabled and checked even if just
        // the PQ one was reported.
        choice.Enabled[wmDiskAtOnceRaw] = true;
        choice.Checked = wmDiskAtOnceRaw;
    } else if (!on[wmDiskAtOncePQ] && !on[wmDiskAtOnceRaw]) {
        // Without a Disk at Once mode, Track at Once replaces the caller's choice, even a checked
        // Session at Once that the drive supports.
        choice.Enabled[wmTrackAtOnce] = true;
        choice.Checked = wmTrackAtOnce;
    }
    // A checked mode the disc does not allow moves to one it does.
    if (!choice.Enabled[std::clamp(choice.Checked, 0, 3)])
        for (int mode = 0; mode < 4; ++mode)
            if (choice.Enabled[mode]) {
                choice.Checked = mode;
                break;
            }
    return choice;
}

// Gives the milliseconds for one percent of the estimated erase time. A quick erase assumes a
// fixed size: for a CD 47185920 bytes are 46080 KB, which at 1152 KB/s take 40 seconds, so the
// interval is 400.
int EraseTimerInterval(bool fullErase, std::int64_t capacityBytes, std::int32_t discType,
                       int currentWriteKBps)
{
    const double size =
        fullErase ? double(capacityBytes) : (IsDVDDiscType(discType) ? 471859200.0 : 47185920.0);
    // An unknown speed falls back to one speed unit, which also keeps the division below from
    // dividing by zero.
    const int speed = currentWriteKBps > 0 ? currentWriteKBps : SpeedUnitOf(discType);
    return int(size / 1024.0 / speed / 100.0 * 1000.0);
}

} // namespace vtl
