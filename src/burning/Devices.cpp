#include "burning/Devices.h"

#include "burning/BurnEvents.h"
#include "burning/BurnLibrary.h"

#include <QFileInfo>
#include <stdint.h>
#include <sys/types.h>
#include <thread>

#include <libburn/libburn.h>

using namespace burn;

namespace vtl {

bool TsbDeviceItem::CanWrite() const
{
    return IsFile || WriteCDR || WriteCDRW || WriteDVDR || WriteDVDRW || WriteDVDPlusRW || WriteDVDPlusR ||
           WriteDVDPlusRDL || WriteDVDRDL || WriteBDR || WriteBDRE;
}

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
        return IsWritableDiscType(type);
    }
}

namespace {

void ReadProfiles(burn_drive *drive, TsbDeviceItem &item)
{
    int count = 0;
    int profiles[64] = {};
    char current[64] = {};
    if (burn_drive_get_all_profiles(drive, &count, profiles, current) <= 0)
        return;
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

} // namespace

bool ExamineDevice(const QString &address, TsbDeviceItem &item, QString &error)
{
    item = TsbDeviceItem();
    item.Address = address;
    item.IsFile = address.startsWith(QStringLiteral("stdio:"));
    BurnLogger().Log(QStringLiteral("CdvdBurnerGrabber_Create: ") + address);
    burn_drive_info *info = nullptr;
    QByteArray adr = address.toLocal8Bit();
    if (burn_drive_scan_and_grab(&info, adr.data(), 1) != 1) {
        const QString reason = FlushLibraryMessages();
        error = QStringLiteral("CdvdBurnerGrabber_Create() failed, exception 0, status 0, text \"%1\"")
                    .arg(reason.isEmpty() ? QStringLiteral("drive not found: ") + address : reason);
        BurnLogger().Log(error);
        if (info)
            burn_drive_info_free(info);
        return false;
    }
    burn_drive *drive = info[0].drive;
    item.Vendor = QString::fromLatin1(info[0].vendor).trimmed();
    item.Product = QString::fromLatin1(info[0].product).trimmed();
    item.ProductRevisionLevel = QString::fromLatin1(info[0].revision).trimmed();
    item.BufferSize = std::uint32_t(std::max(0, info[0].buffer_size));
    item.DriveLetter = item.IsFile ? QFileInfo(address.mid(6)).fileName() : address;
    if (item.Product.isEmpty())
        item.Product = item.IsFile ? QStringLiteral("Disc image file") : address;
    item.WriteCDR = info[0].write_cdr;
    item.WriteCDRW = info[0].write_cdrw;
    item.WriteDVDR = info[0].write_dvdr;
    item.WriteDVDRW = info[0].write_dvdram;
    ReadProfiles(drive, item);
    const int role = burn_drive_get_drive_role(drive);
    if (role != 1)
        item.WriteModes = {true, true, false, false};
    else
        item.WriteModes = {info[0].tao_block_types != 0, info[0].sao_block_types != 0,
                           info[0].sao_block_types != 0, info[0].raw_block_types != 0};
    emit CallBackEventer().OnDeviceFound(item.Product);

    BurnLogger().Log(QStringLiteral("CdvdBurnerGrabber_TestUnitReady"));
    const burn_disc_status status = burn_disc_get_status(drive);
    int profile = 0;
    char profileName[80] = {};
    burn_disc_get_profile(drive, &profile, profileName);
    const bool empty = status == BURN_DISC_EMPTY || status == BURN_DISC_UNREADY;
    item.DiscType = DiscTypeFromProfile(profile, empty);
    if (item.IsFile) {
        // A file drive holds as much as its folder's file system has room for.
        const std::int64_t free = std::int64_t(burn_disc_available_space(drive, nullptr));
        const std::int64_t used = std::max<std::int64_t>(0, QFileInfo(address.mid(6)).size());
        item.DiscSpace.FreeBytes = free;
        item.DiscSpace.UsedBytes = status == BURN_DISC_BLANK ? 0 : used;
        item.DiscSpace.CapacityBytes = free + item.DiscSpace.UsedBytes;
        item.DiscSpace.Blocks = item.DiscSpace.CapacityBytes / 2048;
        item.DiscSpace.HasData = status != BURN_DISC_BLANK;
    } else if (!empty) {
        int lba = 0;
        int nwa = 0;
        const bool nwaValid = status == BURN_DISC_BLANK || status == BURN_DISC_APPENDABLE
                                  ? burn_disc_track_lba_nwa(drive, nullptr, 0, &lba, &nwa) == 1
                                  : false;
        const std::int64_t free = std::int64_t(burn_disc_available_space(drive, nullptr)) / 2048;
        item.DiscSpace = GetDiscSpace(nwaValid, nwa, free, {}, &item.Audio);
        if (!nwaValid) {
            item.DiscSpace.Blocks = item.DiscSpace.CapacityBytes = item.DiscSpace.UsedBytes = 0;
            item.DiscSpace.HasData = status == BURN_DISC_FULL;
        }
    }
    item.Erasable = burn_disc_erasable(drive) == 1;
    burn_speed_descriptor *speeds = nullptr;
    if (burn_drive_get_speedlist(drive, &speeds) > 0) {
        for (burn_speed_descriptor *s = speeds; s; s = s->next)
            if (s->source == 2 && s->write_speed > 0)
                item.WriteSpeeds.push_back(s->write_speed);
        burn_drive_free_speedlist(&speeds);
    }
    std::sort(item.WriteSpeeds.begin(), item.WriteSpeeds.end());
    item.CurrentWriteSpeed = burn_drive_get_write_speed(drive);
    BurnLogger().Log(QStringLiteral("Destroy: Grabber 3"));
    burn_drive_release(drive, 0);
    burn_drive_info_free(info);
    FlushLibraryMessages();
    return true;
}

void TsbDeviceFinder::Find()
{
    Devices.clear();
    LastError.clear();
    RunWorkerAndWait([this] {
        BurnLogger().Log(QStringLiteral("FindDevice"));
        QStringList addresses;
        burn_drive_info *scan = nullptr;
        unsigned count = 0;
        int result = 0;
        while ((result = burn_drive_scan(&scan, &count)) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (result > 0 && scan) {
            for (unsigned i = 0; i < count; ++i) {
                char adr[BURN_DRIVE_ADR_LEN] = {};
                if (burn_drive_get_adr(&scan[i], adr) > 0)
                    addresses << QString::fromLocal8Bit(adr);
            }
        }
        if (scan)
            burn_drive_info_free(scan);
        for (const QString &extra : ConfiguredDriveAddresses())
            if (!addresses.contains(extra))
                addresses << extra;
        for (const QString &address : addresses) {
            TsbDeviceItem item;
            QString error;
            if (ExamineDevice(address, item, error))
                Devices.push_back(item);
            else
                LastError = error;
        }
    });
}

} // namespace vtl
