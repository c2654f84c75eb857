/*
 * Examines optical drives and file-backed drives through libburn, and finds the ones the computer
 * has. A search collects the scanned and configured addresses on a worker thread and passes each
 * to one examination. That examination grabs the drive, fills a record with its abilities, disc
 * state, free space, contents and label, and releases it again. The text and decision helpers work
 * on finished records and need no open drive. One running flag keeps searches and re-examinations
 * from overlapping, and results reach the finder's list only after the worker has ended.
 */
#include "burning/Devices.h"

#include "burning/BurnEvents.h"
#include "burning/BurnLibrary.h"
#include "burning/BurnText.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <optional>
#include <stdint.h>
#include <sys/types.h>
#include <thread>

#include <libburn/libburn.h>

using namespace burn;

namespace vtl {

// A file drive counts as a writer even though none of its media flags may be set. The burner's
// list drops each drive for which this is false.
bool TsbDeviceItem::CanWrite() const
{
    return IsFile || WriteCDR || WriteCDRW || WriteDVDR || WriteDVDRW || WriteDVDPlusRW || WriteDVDPlusR ||
           WriteDVDPlusRDL || WriteDVDRDL || WriteBDR || WriteBDRE;
}

// Several disc types share one flag: DVD-RAM and both DVD-RW types are answered by WriteDVDRW,
// just as ReadProfiles sets that flag for profiles 0x12, 0x13 and 0x14. A change to one grouping
// needs the same change in the other.
bool TsbDeviceItem::WritesDiscType(std::int32_t type) const
{
    switch (type) {
    case DISC_TYPE_CDR:
    case DISC_TYPE_DDCDR:
        return WriteCDR;
    case DISC_TYPE_CDRW:
    case DISC_TYPE_DDCDRW:
        return WriteCDRW;
    case DISC_TYPE_DVDR:
        return WriteDVDR;
    case DISC_TYPE_DVDRAM:
    case DISC_TYPE_DVDRWRO:
    case DISC_TYPE_DVDRWSR:
        return WriteDVDRW;
    case DISC_TYPE_DVDPLUSRW:
        return WriteDVDPlusRW;
    case DISC_TYPE_DVDPLUSR:
        return WriteDVDPlusR;
    case DISC_TYPE_DVDPLUSR_DL:
        return WriteDVDPlusRDL;
    case DISC_TYPE_DVDR_DL:
        return WriteDVDRDL;
    case DISC_TYPE_BDR:
        return WriteBDR;
    case DISC_TYPE_BDRE:
        return WriteBDRE;
    case DISC_TYPE_IMAGE_FILE:
        return IsFile;
    default:
        // A type without a flag of its own is judged by the type alone, without regard to what
        // this drive can do.
        return IsWritableDiscType(type);
    }
}

namespace {

// Turns the drive's list of supported profiles into media flags. It sets flags and clears none, so
// what ExamineDevice took from the drive's info record stays when the list is missing or shorter.
void ReadProfiles(burn_drive *drive, TsbDeviceItem &item)
{
    int count = 0;
    int profiles[64] = {};
    char current[64] = {};
    if (burn_drive_get_all_profiles(drive, &count, profiles, current) <= 0)
        return;
    // The second bound keeps the loop inside the 64-entry array should the reported count be
    // larger.
    for (int i = 0; i < count && i < 64; ++i)
        switch (profiles[i]) {
        case 0x09:
            item.WriteCDR = true;
            break;
        case 0x0a:
            item.WriteCDRW = true;
            break;
        case 0x11:
            item.WriteDVDR = true;
            break;
        case 0x12:
        case 0x13:
        case 0x14:
            item.WriteDVDRW = true;
            break;
        case 0x15:
        case 0x16:
            item.WriteDVDRDL = true;
            break;
        case 0x1a:
            item.WriteDVDPlusRW = true;
            break;
        case 0x1b:
            item.WriteDVDPlusR = true;
            break;
        case 0x2b:
            item.WriteDVDPlusRDL = true;
            break;
        case 0x41:
        case 0x42:
            item.WriteBDR = true;
            break;
        case 0x43:
            item.WriteBDRE = true;
            break;
        default:
            break;
        }
}

// The tracks of every session of the disc.
std::vector<TDiscTrackExtent> ReadTableOfContents(burn_drive *drive)
{
    std::vector<TDiscTrackExtent> toc;
    // Callers see an empty list both for a disc without readable contents and for one without
    // tracks.
    BurnLogger().Log(QStringLiteral("CdvdBurnerGrabber_GetTOCInformation"));
    burn_disc *disc = burn_drive_get_disc(drive);
    if (!disc)
        return toc;
    int sessionCount = 0;
    burn_session **sessions = burn_disc_get_sessions(disc, &sessionCount);
    for (int s = 0; s < sessionCount; ++s) {
        int trackCount = 0;
        burn_track **tracks = burn_session_get_tracks(sessions[s], &trackCount);
        for (int t = 0; t < trackCount; ++t) {
            // The entry is zeroed first, so if the library fills in nothing, the extension bit
            // tested below is clear and no stray block numbers are used.
            burn_toc_entry entry{};
            burn_track_get_entry(tracks[t], &entry);
            TDiscTrackExtent extent;
            // Control bit 2 marks a data track; audio sectors hold 2352 bytes.
            extent.Audio = (entry.control & 4) == 0;
            extent.BlockSize = extent.Audio ? 2352 : 2048;
            // The block address and length fields hold values only when this bit is set. With
            // start_lba 1000 and track_blocks 500 the extent runs from 1000 to 1500, so End is the
            // first block after the track.
            if (entry.extensions_valid & 1) {
                extent.Start = entry.start_lba;
                extent.End = std::int64_t(entry.start_lba) + entry.track_blocks;
            } else {
                // Without the extensions only the minute, second and frame of the start are known.
                // The length is not, so the track is entered with zero blocks.
                extent.Start = burn_msf_to_lba(entry.pmin, entry.psec, entry.pframe);
                extent.End = extent.Start;
            }
            toc.push_back(extent);
        }
    }
    // The sessions and tracks belong to the disc object, so it is freed only after their values
    // have been copied into the list.
    burn_disc_free(disc);
    return toc;
}

// Sector 16 of the disc, where file systems begin; empty when it cannot be read.
QByteArray ReadSector16(burn_drive *drive)
{
    QByteArray block(2048, '\0');
    off_t got = 0;
    // The offset is in bytes: 16 * 2048 = 32768. A short read counts as a failure, so callers get
    // either a full 2048 bytes or an empty array and can test the size alone.
    if (burn_read_data(drive, 16 * 2048, block.data(), off_t(block.size()), &got, 2) != 1 ||
        got != off_t(block.size()))
        return QByteArray();
    return block;
}

// The volume identifier of the ISO 9660 file system on the disc; empty when there is none.
QString ReadVolumeLabel(burn_drive *drive)
{
    const QByteArray block = ReadSector16(drive);
    // Type byte 1 marks the primary volume descriptor, the one that carries the label. The minimum
    // of 72 bytes is where the label field ends: offset 40 plus 32 bytes.
    if (block.size() < 72 || block.at(0) != 1 || !block.mid(1, 5).startsWith("CD001"))
        return QString();
    // ISO 9660 pads the field with spaces up to 32 characters, so it is trimmed. A field of spaces
    // alone gives an empty label.
    return QString::fromLatin1(block.mid(40, 32)).trimmed();
}

} // namespace

// ExamineDevice uses this to decide whether a disc reported as blank must still be searched for a
// file system.
bool IsOverwritableProfile(int profile)
{
    return profile == 0x12 || profile == 0x13 || profile == 0x1a || profile == 0x2a || profile == 0x43;
}

bool BeginsFileSystem(const QByteArray &block)
{
    // Six bytes are the type byte plus the five-letter identifier. The empty array of a failed
    // sector read ends here, so an unreadable disc is treated as holding no file system.
    if (block.size() < 6)
        return false;
    const QByteArray identifier = block.mid(1, 5);
    return identifier == "CD001" || identifier == "BEA01" || identifier == "NSR02" || identifier == "NSR03";
}

bool IsNamedFileTarget(const QString &address)
{
    // The address has to match a configured one exactly as text; another spelling of the same path
    // is not accepted.
    if (!address.startsWith(QStringLiteral("stdio:")) || !ConfiguredDriveAddresses().contains(address))
        return false;
    const QFileInfo file(address.mid(6));
    // Device nodes, folders and symbolic links are refused, because emptying the target through
    // them would reach something other than the plain file the user named.
    return !file.exists() || (file.isFile() && !file.isSymLink());
}

QString GetDeviceMediaText(const TsbDeviceItem &device, const TMediaGroups &groups)
{
    QStringList names;
    const auto add = [&names](bool writes, const char *name) {
        if (writes)
            names << QString::fromLatin1(name);
    };
    // Groups are appended in a fixed order whatever the caller sets. With no group chosen, or no
    // matching flag, the result is "None", which DeviceAndDiskInfoStr compares against to leave
    // out its Blu-ray line.
    if (groups.CD) {
        add(device.WriteCDR, "CD-R");
        add(device.WriteCDRW, "CD-RW");
    }
    if (groups.DVD) {
        add(device.WriteDVDR, "DVD-R");
        add(device.WriteDVDRW, "DVD-RW");
        add(device.WriteDVDPlusR, "DVD+R");
        add(device.WriteDVDPlusRW, "DVD+RW");
        // A file drive takes any image.
        add(device.IsFile, "Disc image file");
    }
    if (groups.BluRay) {
        add(device.WriteBDR, "BD-R");
        add(device.WriteBDRE, "BD-RE");
    }
    return names.isEmpty() ? QStringLiteral("None") : names.join(QStringLiteral(", "));
}

QString GetDeviceWriteModesText(const TsbDeviceItem &device)
{
    // The names are matched to WriteModes by position, in the order ExamineDevice fills it, so
    // there must be one name for each slot of that array.
    static const char *const names[] = {"TAO", "SAO", "DAO", "Raw DAO"};
    QStringList modes;
    for (std::size_t i = 0; i < device.WriteModes.size(); ++i)
        if (device.WriteModes[i])
            modes << QString::fromLatin1(names[i]);
    return modes.join(QStringLiteral(", "));
}

bool DeviceAndDiskInfoStr(const TsbDeviceItem *device, QString &headline, QString &details)
{
    // Both outputs are set before the first return, so a caller that ignores the result still has
    // a headline and no leftover details.
    headline = QStringLiteral("Unknown Device");
    details.clear();
    if (!device)
        return false;
    headline = QStringLiteral("Device: ") + device->DriveLetter + QStringLiteral("  ") + device->Product;
    // A drive that writes nothing gets its headline only. The result is still true, since it tells
    // whether there was a drive and not whether there are details.
    if (!device->CanWrite())
        return true;
    QStringList lines{QStringLiteral("Vendor: ") + device->Vendor, QString(),
                      QStringLiteral("Supported DVD disks: ") + GetDeviceMediaText(*device, {.DVD = true}),
                      QStringLiteral("Supported CD disks: ") + GetDeviceMediaText(*device, {.CD = true})};
    const QString bluray = GetDeviceMediaText(*device, {.BluRay = true});
    if (bluray != QStringLiteral("None"))
        lines << QStringLiteral("Supported Bluray disks: ") + bluray;
    lines << QStringLiteral("Burn modes: ") + GetDeviceWriteModesText(*device) << QString()
          << QStringLiteral("Media: ") + GetDiscTypeName(device->DiscType);
    if (device->DiscType != DISC_TYPE_NO_MEDIA) {
        const std::int64_t capacity = device->DiscSpace.CapacityBytes;
        // A capacity of zero means the size is not known, so the line stays but its value is left
        // empty instead of showing a size of zero.
        lines << QStringLiteral("Disk size: ") +
                     (capacity == 0 ? QString() : BytesToSizeText(false, capacity))
              << QStringLiteral("Disk label: ") +
                     (device->DiscLabel.isEmpty() ? QStringLiteral("None") : device->DiscLabel)
              << QStringLiteral("Needs erasing: ") + BoolToYesNo(device->DiscSpace.HasData);
    }
    details = lines.join(QLatin1Char('\n'));
    return true;
}

TEraseOutcome DecideErase(TDiscStatus status, bool erasable, const std::function<bool()> &askUser)
{
    // NoDisc and Blank both come out as BurnAsIs, so a missing disc has to be caught before this
    // is called, as ValidateSelectedDevice does.
    if (status != TDiscStatus::Appendable && status != TDiscStatus::Full)
        return TEraseOutcome::BurnAsIs;
    if (!erasable)
        return TEraseOutcome::NotErasable;
    // An empty askUser counts as a refusal, so data is given up only on an explicit yes. For
    // example, Full with erasable true gives EraseFirst after a yes, and Declined after a no or
    // without a function.
    return askUser && askUser() ? TEraseOutcome::EraseFirst : TEraseOutcome::Declined;
}

// Runs from start to end with the drive grabbed, and may block while a disc spins up, so
// TsbDeviceFinder calls it on a worker thread. Each piece of the record is read before the release
// near the end, and the failure path frees the info record too.
TResult<TsbDeviceItem> ExamineDevice(const QString &address)
{
    TsbDeviceItem item;
    item.Address = address;
    item.IsFile = address.startsWith(QStringLiteral("stdio:"));
    BurnLogger().Log(QStringLiteral("CdvdBurnerGrabber_Create: ") + address);
    burn_drive_info *info = nullptr;
    // The library takes a writable character buffer, so the address is copied into a byte array
    // that lives through the call.
    QByteArray adr = address.toLocal8Bit();
    if (burn_drive_scan_and_grab(&info, adr.data(), 1) != 1) {
        // The library's queued messages hold the cause of the failure. They are fetched at once,
        // and the address stands in when there are none.
        const QString reason = FlushLibraryMessages();
        const QString error =
            QStringLiteral("CdvdBurnerGrabber_Create() failed, exception 0, status 0, text \"%1\"")
                .arg(reason.isEmpty() ? QStringLiteral("drive not found: ") + address : reason);
        BurnLogger().Log(error);
        if (info)
            burn_drive_info_free(info);
        return TFailure{error};
    }
    burn_drive *drive = info[0].drive;
    item.Vendor = QString::fromLatin1(info[0].vendor).trimmed();
    item.Product = QString::fromLatin1(info[0].product).trimmed();
    item.ProductRevisionLevel = QString::fromLatin1(info[0].revision).trimmed();
    item.BufferSize = std::uint32_t(std::max(0, info[0].buffer_size));
    // The path follows the six characters of "stdio:", so "stdio:/tmp/a.iso" is shown as "a.iso",
    // while a real drive shows its whole address.
    item.DriveLetter = item.IsFile ? QFileInfo(address.mid(6)).fileName() : address;
    if (item.Product.isEmpty())
        item.Product = item.IsFile ? QStringLiteral("Disc image file") : address;
    // These flags come first and ReadProfiles adds to them afterwards. In the other order, plain
    // assignments here would wipe out what the profiles had shown.
    item.WriteCDR = info[0].write_cdr;
    item.WriteCDRW = info[0].write_cdrw;
    item.WriteDVDR = info[0].write_dvdr;
    item.WriteDVDRW = info[0].write_dvdram;
    ReadProfiles(drive, item);
    const int role = burn_drive_get_drive_role(drive);
    // Role 1 is a real optical drive, whose block type masks tell its modes. Other roles have no
    // such masks to go by and get a fixed pair of modes.
    if (role != 1)
        item.WriteModes = WriteModesOf({wmTrackAtOnce, wmSessionAtOnce});
    else
        item.WriteModes = {info[0].tao_block_types != 0, info[0].sao_block_types != 0,
                           info[0].sao_block_types != 0, info[0].raw_block_types != 0};
    emit CallBackEventer().OnDeviceFound(item.Product);

    BurnLogger().Log(QStringLiteral("CdvdBurnerGrabber_TestUnitReady"));
    const burn_disc_status status = burn_disc_get_status(drive);
    int profile = 0;
    char profileName[80] = {};
    burn_disc_get_profile(drive, &profile, profileName);
    // A drive that is not ready is handled like an empty one: the disc type is derived as for no
    // disc and the whole block that reads the disc is skipped.
    const bool empty = status == BURN_DISC_EMPTY || status == BURN_DISC_UNREADY;
    item.DiscType = DiscTypeFromProfile(profile, empty);
    if (item.IsFile) {
        // A file drive holds as much as its folder's file system has room for; its file's data is
        // overwritten by a burn.
        const std::int64_t free = std::int64_t(burn_disc_available_space(drive, nullptr));
        // The space of the existing file is added back, because a burn reuses it. With 1,024,000
        // bytes free and a file of 20,480 bytes the capacity is 1,044,480 bytes, or 510 blocks. A
        // missing or empty file counts as a blank disc.
        const QFileInfo file(address.mid(6));
        const std::int64_t used = file.isFile() ? std::max<std::int64_t>(0, file.size()) : 0;
        item.DiscStatus = used > 0 ? TDiscStatus::Full : TDiscStatus::Blank;
        item.DiscSpace.FreeBytes = free;
        item.DiscSpace.UsedBytes = used;
        item.DiscSpace.CapacityBytes = free + used;
        item.DiscSpace.Blocks = item.DiscSpace.CapacityBytes / 2048;
        item.DiscSpace.HasData = used > 0;
        item.Erasable = used > 0 && IsNamedFileTarget(address);
    } else if (!empty) {
        item.DiscStatus = DiscStatusOfLibraryStatus(status);
        item.TOC = ReadTableOfContents(drive);
        int lba = 0;
        int nwa = 0;
        // The next writable address is asked for only when the disc can still take data. For a
        // full disc GetDiscSpace is told that the address is not valid.
        const bool nwaValid = status == BURN_DISC_BLANK || status == BURN_DISC_APPENDABLE
                                  ? burn_disc_track_lba_nwa(drive, nullptr, 0, &lba, &nwa) == 1
                                  : false;
        const std::int64_t free = std::int64_t(burn_disc_available_space(drive, nullptr)) / 2048;
        item.DiscSpace = GetDiscSpace(nwaValid, nwa, free, item.TOC, &item.Audio);
        item.Erasable = burn_disc_erasable(drive) == 1;
        // An overwritable disc is called blank whatever it holds: a file system on it is data that a
        // burn writes over from the disc's start, with nothing to blank first.
        if (status == BURN_DISC_BLANK && IsOverwritableProfile(profile) &&
            BeginsFileSystem(ReadSector16(drive))) {
            item.DiscStatus = TDiscStatus::Full;
            item.DiscSpace.HasData = true;
            item.Erasable = true;
        }
    }
    // Comes after the block above because an overwritable disc may have been raised from blank to
    // full there. Tested earlier, such a disc would be listed without its label.
    if (item.DiscStatus == TDiscStatus::Appendable || item.DiscStatus == TDiscStatus::Full)
        item.DiscLabel = ReadVolumeLabel(drive);
    burn_speed_descriptor *speeds = nullptr;
    if (burn_drive_get_speedlist(drive, &speeds) > 0) {
        // Only positive speeds from descriptors with source 2 are taken. The same speed can appear
        // more than once in the list.
        for (burn_speed_descriptor *s = speeds; s; s = s->next)
            if (s->source == 2 && s->write_speed > 0)
                item.WriteSpeeds.push_back(s->write_speed);
        burn_drive_free_speedlist(&speeds);
    }
    std::sort(item.WriteSpeeds.begin(), item.WriteSpeeds.end());
    item.CurrentWriteSpeed = burn_drive_get_write_speed(drive);
    BurnLogger().Log(QStringLiteral("Destroy: Grabber 3"));
    // The drive is released before its info record is freed, since the drive pointer came from
    // that record. The 0 leaves the tray as it is.
    burn_drive_release(drive, 0);
    burn_drive_info_free(info);
    // Empties the message queue, so that leftovers from this drive are not given as the reason
    // when the next one fails.
    FlushLibraryMessages();
    return item;
}

namespace {

// Tests hold a search or a drive check open while the file named by VTL_BURN_SEARCH_HOLD exists (two
// minutes at most), to act on the window meanwhile; the file's name + ".held" tells them a hold began.
void HoldSearchForTests()
{
    const QString hold = qEnvironmentVariable("VTL_BURN_SEARCH_HOLD");
    if (hold.isEmpty())
        return;
    // The marker file is written only if the hold file is there on entry, so its presence shows
    // that a hold really took place.
    if (QFileInfo::exists(hold)) {
        QFile held(hold + QStringLiteral(".held"));
        (void)held.open(QIODevice::WriteOnly);
    }
    QElapsedTimer held;
    held.start();
    while (QFileInfo::exists(hold) && held.elapsed() < 120000)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

} // namespace

void TsbDeviceFinder::RunAlone(const std::function<void()> &work)
{
    // Another search runs when this one was started from the events processed while it waits.
    WaitProcessingEvents([this] { return !FRunning; });
    // No events are processed between the end of the wait and this line, so a second search on the
    // caller's thread cannot slip in and also find the flag clear.
    FRunning = true;
    RunWorkerAndWait([this, &work] {
        // Cleared as the work ends: a search started meanwhile waits in the events this wait processes,
        // and must go on before this wait can return.
        const auto ended = qScopeGuard([this] { FRunning = false; });
        work();
    });
}

void TsbDeviceFinder::Find()
{
    // The old list goes at once, so pointers into Devices are invalid from here on and callers
    // must keep an address instead.
    Devices.clear();
    LastError.clear();
    if (OnSearching)
        OnSearching(true);
    // The guard fires as the method returns, after Devices and LastError have been stored, so the
    // display ends with the new list in place. It also fires when an exception leaves the method.
    const auto searched = qScopeGuard([this] {
        if (OnSearching)
            OnSearching(false);
    });
    std::vector<TsbDeviceItem> found;
    QString error;
    RunAlone([&found, &error] {
        HoldSearchForTests();
        BurnLogger().Log(QStringLiteral("FindDevice"));
        QStringList addresses;
        burn_drive_info *scan = nullptr;
        unsigned count = 0;
        int result = 0;
        // Zero means the scan is still going on, so it is asked again every 10 ms. A negative
        // result is a failure, and the configured addresses are then still examined.
        while ((result = burn_drive_scan(&scan, &count)) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (result > 0 && scan) {
            for (unsigned i = 0; i < count; ++i) {
                char adr[BURN_DRIVE_ADR_LEN] = {};
                if (burn_drive_get_adr(&scan[i], adr) > 0)
                    addresses << QString::fromLocal8Bit(adr);
            }
        }
        // The addresses were copied out as strings, so the scan's record can go before
        // ExamineDevice grabs the same drives one by one.
        if (scan)
            burn_drive_info_free(scan);
        for (const QString &extra : ConfiguredDriveAddresses())
            if (!addresses.contains(extra))
                addresses << extra;
        for (const QString &address : addresses) {
            if (TResult<TsbDeviceItem> item = ExamineDevice(address))
                found.push_back(std::move(item).Value());
            else
                error = item.Error();
        }
    });
    Devices = std::move(found);
    LastError = error;
}

TResult<TsbDeviceItem> TsbDeviceFinder::Examine(const QString &address)
{
    // The result exists only once the worker has made it, hence the optional. Taking its value
    // below relies on RunAlone returning after the work has run.
    std::optional<TResult<TsbDeviceItem>> item;
    RunAlone([&item, &address] {
        HoldSearchForTests();
        item.emplace(ExamineDevice(address));
    });
    return std::move(*item);
}

} // namespace vtl
