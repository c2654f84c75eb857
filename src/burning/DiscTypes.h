// What the burning layer knows about discs: the disc type codes with their names and tests, the
// disc's space, the write speeds a drive accepts and their texts, the write mode rules of the burn
// options, and the erase progress timer.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace vtl {

enum TDiscType : std::int32_t
{
    DISC_TYPE_UNKNOWN = 0,
    DISC_TYPE_CDROM = 1,
    DISC_TYPE_CDR = 2,
    DISC_TYPE_CDRW = 3,
    DISC_TYPE_DVDROM = 4,
    DISC_TYPE_DVDR = 5,
    DISC_TYPE_DVDRAM = 6,
    DISC_TYPE_DVDRWRO = 7,
    DISC_TYPE_DVDRWSR = 8,
    DISC_TYPE_DVDPLUSRW = 9,
    DISC_TYPE_DDCDROM = 10,
    DISC_TYPE_DDCDR = 11,
    DISC_TYPE_DDCDRW = 12,
    DISC_TYPE_DVDPLUSR = 13,
    DISC_TYPE_NO_MEDIA = 14,
    DISC_TYPE_DVDPLUSR_DL = 15,
    DISC_TYPE_BDROM = 16,
    DISC_TYPE_DVDR_DL = 17,
    DISC_TYPE_BDR = 18,
    DISC_TYPE_BDRE = 19,
    DISC_TYPE_HDDVDROM = 20,
    DISC_TYPE_HDDVDR = 21,
    DISC_TYPE_HDDVDRW = 22,
    // A file standing in for a disc (a libburn "stdio:" drive).
    DISC_TYPE_IMAGE_FILE = 23,
};

// What the disc in a drive holds. The burn log writes the numbers.
enum class TDiscStatus : int
{
    Blank = 0,
    Appendable = 1, // data, with room for more sessions
    Full = 2,       // data, closed (a file drive's file that holds data counts as full)
    NoDisc = 3,
};

[[nodiscard]] constexpr int DiscStatusCode(TDiscStatus status)
{
    return static_cast<int>(status);
}

[[nodiscard]] QString GetDiscTypeName(std::int32_t type);
// False for no media, no disc and every read-only type.
[[nodiscard]] bool IsWritableDiscType(std::int32_t type);
[[nodiscard]] bool IsRewritableDiscType(std::int32_t type);
// DVD types (DVD-R DL and disc image files included) burn in DVD speed units.
[[nodiscard]] bool IsDVDDiscType(std::int32_t type);
[[nodiscard]] bool IsCDDiscType(std::int32_t type);
// The disc type of a drive's current profile (the MMC profile number; 0xffff a file); empty marks no
// disc in the drive.
[[nodiscard]] TDiscType DiscTypeFromProfile(int profile, bool empty);

// Speed units: KB per second of 1x.
constexpr int CDSpeedUnit = 176;
constexpr int DVDSpeedUnit = 1385;
[[nodiscard]] int SpeedUnitOf(std::int32_t discType);
// The speed as a factor of 1x; a speed of 0 (unknown) counts as 1x.
[[nodiscard]] int SpeedFactor(int kbPerSecond, std::int32_t discType);

struct TsbDiscSpace
{
    std::int64_t FreeBytes = 0;
    std::int64_t CapacityBytes = 0;
    std::int64_t UsedBytes = 0;
    std::int64_t Blocks = 0;
    bool HasData = false;
    bool operator==(const TsbDiscSpace &) const = default;
};

// A table of contents entry as far as the disc space needs it.
struct TDiscTrackExtent
{
    std::int64_t Start = 0;
    std::int64_t End = 0;
    bool Audio = false;
    int BlockSize = 2048;
};

// The disc's space: from the next writable address and free blocks when those are valid, else from
// the table of contents (an audio track counts as a full 80-minute disc).
[[nodiscard]] TsbDiscSpace GetDiscSpace(bool nwaValid, std::int64_t nwa, std::int64_t freeBlocks,
                                        const std::vector<TDiscTrackExtent> &toc, bool *audio = nullptr);

struct TsbDiscSpeedItem
{
    int SpeedInPoint = 1;
    int SpeedInSize = 176;
    QString StrSpeed;
};

class TsbDiscSpeedList
{
public:
    std::vector<TsbDiscSpeedItem> Items;
    int MaxReadSpeed = 0;
    int MaxWriteSpeed = 0;

    // Fills the list from the speeds (KB/s) a drive accepts, one item per factor in the order given.
    void SetSpeeds(const std::vector<int> &kbPerSecond, std::int32_t discType);
    [[nodiscard]] const TsbDiscSpeedItem *FindSpeed(int factor) const;
    // "8.0x or 11080 KB/sec", the last with " (Max)".
    void UpdateSpeedTexts();
    [[nodiscard]] QStringList Texts() const;
};

// How the speed combo box draws an entry: "8x", "16x (Max)"; texts without ".0x" unchanged.
[[nodiscard]] QString SpeedDisplayText(const QString &entry);

// The entry that stands for the drive's fastest speed when the speeds could not be read.
inline const QString FastestSpeedText = QStringLiteral("Max (Fastest)");

enum TWriteMode : int
{
    wmTrackAtOnce = 0,
    wmSessionAtOnce = 1,
    wmDiskAtOncePQ = 2,
    wmDiskAtOnceRaw = 3
};
using TWriteModes = std::array<bool, 4>; // by TWriteMode

// The set holding just the given modes.
[[nodiscard]] constexpr TWriteModes WriteModesOf(std::initializer_list<TWriteMode> modes)
{
    TWriteModes set{};
    for (const TWriteMode mode : modes)
        set[mode] = true;
    return set;
}

struct TWriteModeChoice
{
    TWriteModes Enabled{};
    int Checked = wmTrackAtOnce;
};
// Which write modes the options offer for the drive and disc, and the one checked afterwards.
[[nodiscard]] TWriteModeChoice ValidateWriteModes(const TWriteModes &driveModes, std::int32_t discType,
                                                  int checked);

// Interval in milliseconds of the erase progress timer: one percent of the erase at the drive's
// current write speed (0 counts as 1x).
[[nodiscard]] int EraseTimerInterval(bool fullErase, std::int64_t capacityBytes, std::int32_t discType,
                                     int currentWriteKBps);

} // namespace vtl
