// The working object for one drive: opens (grabs) the drive, builds the disc's file tree (ISO 9660
// with Joliet and Rock Ridge through libisofs) or a DVD-Video image (UDF through genisoimage), and
// runs the long library work (burning, erasing, writing an image file) on a worker thread while the
// caller keeps processing events. Status text and error text are separate; every operation returns
// its result.
#pragma once

#include "burning/DiscTypes.h"

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <memory>

namespace burn {
struct burn_drive;
struct burn_drive_info;
struct burn_source;
} // namespace burn
struct Iso_Image;

namespace vtl {

enum class TFileSystemKind : int
{
    ISO9660 = 0,
    Joliet = 1,
    UDF = 2,
    UDFAndISO = 3
};

struct TsbFileSystem
{
    TFileSystemKind Kind = TFileSystemKind::Joliet;
    int ISOOption = 1;
    double UDFRevision = 0;
    bool Bootable = false;
    QString BootImage;
};

// Burn modes: 0-3 from the tree with the write mode of TWriteMode, 4 the tree's image to a file,
// 5-8 from the image file (DAO PQ, DAO raw, TAO, SAO).
enum class TBurnMode : int
{
    TrackAtOnce = 0,
    SessionAtOnce = 1,
    DiskAtOncePQ = 2,
    DiskAtOnceRaw = 3,
    ImageToFile = 4,
    FileDiskAtOncePQ = 5,
    FileDiskAtOnceRaw = 6,
    FileTrackAtOnce = 7,
    FileSessionAtOnce = 8,
};

// The modes that write the tree, in the order of the write modes.
inline constexpr std::array<TBurnMode, 4> TreeBurnModes = {TBurnMode::TrackAtOnce, TBurnMode::SessionAtOnce,
                                                           TBurnMode::DiskAtOncePQ, TBurnMode::DiskAtOnceRaw};

// The burn mode that writes the tree with a write mode (TWriteMode); any other code gives Track at Once.
[[nodiscard]] constexpr TBurnMode TreeBurnModeOf(int writeMode)
{
    return writeMode >= static_cast<int>(TBurnMode::TrackAtOnce) &&
                   writeMode <= static_cast<int>(TBurnMode::DiskAtOnceRaw)
               ? static_cast<TBurnMode>(writeMode)
               : TBurnMode::TrackAtOnce;
}

// The modes that burn an image file made before.
[[nodiscard]] constexpr bool BurnsFromImageFile(TBurnMode mode)
{
    return mode >= TBurnMode::FileDiskAtOncePQ;
}

struct TsbBurnOptions
{
    TBurnMode BurnMode = TBurnMode::TrackAtOnce;
    bool MultiSession = false;
    bool PerformOPC = false;
    int SpeedFactor = 0;
    int SpeedInKB = 0xFFFF; // 0xFFFF: the fastest
};

struct TsbEraseOptions
{
    bool Full = false;
    int SpeedFactor = 0;
    int SpeedInKB = 0xFFFF;
    bool TimerProgress = true;
};

enum class TVideoCDKind : int
{
    VideoCD = 0,
    SuperVideoCD = 1,
    Other = 2
};

struct TsbVideoBurnOptions
{
    bool IsDVD = false;
    TVideoCDKind VideoCDKind = TVideoCDKind::Other;
    QString MPEGFile;
    QString VideoTSFolder;
    QString VolumeLabel;
    QString Publisher;
};

enum class TBurnResult
{
    Ok,
    Failed,
    Cancelled
};

// Status kinds of the status events.
enum class TStatusKind : int
{
    skInformation = 0,
    skError = 1,
    skWarning = 2
};

// What the drive says about the disc's next writable track and the disc (the stages of a burn
// announce them).
struct TDiscFacts
{
    bool TrackBlank = false;
    bool NWAValid = false;
    std::int64_t NWA = 0;
    std::int64_t FreeBlocks = 0;
    int TrackNumber = 1;
    bool Erasable = false;
    TDiscStatus DiscStatus = TDiscStatus::Blank;
    int LastSessionStatus = 0; // 0 empty, 1 incomplete, 3 complete
};

// The text of a burn that failed on the medium itself.
inline const QString MediaErrorText = QStringLiteral(
    "An error was encountered while burning.  Try using a different brand and/or type of disk");
// True when the library's reason tells a medium error (SCSI sense key 3).
[[nodiscard]] bool IsMediaErrorReason(const QString &reason);
// The text of a failed Video CD or Super Video CD burn: names the kind and points to "Advanced".
[[nodiscard]] QString VideoCDWriteErrorText(TVideoCDKind kind, const QString &reason);
// Why a Video CD is not burnt to the drive at address: only a CD writer writes its image (empty for
// any other drive).
[[nodiscard]] QString VideoCDDriveRefusal(const QString &address);

// Size of the burn buffer between the image and the drive.
constexpr int BurnCacheMB = 16;

class TsbBurner : public QObject
{
    Q_OBJECT
public:
    TsbBurner();
    ~TsbBurner() override;

    QString DeviceAddress;
    TsbFileSystem FileSystem;
    TsbBurnOptions BurnOptions;
    TsbEraseOptions EraseOptions;
    TsbDiscSpace DiscSpace;
    QString VolumeLabel = QStringLiteral("NEW");
    QString Publisher;
    TWriteModes WriteModes = WriteModesOf({wmTrackAtOnce, wmSessionAtOnce, wmDiskAtOncePQ, wmDiskAtOnceRaw});
    std::int32_t DiscType = DISC_TYPE_UNKNOWN;
    bool EjectAfter = false;
    // The image the from-file modes burn, and the file mode 4 writes.
    QString ImageFile;
    // Time of Joliet renames (tests fix it).
    QDateTime RenameTime;

    // The last failure (empty after a success) and the last step's status, kept apart.
    [[nodiscard]] QString ErrorText() const;
    [[nodiscard]] QString StatusText() const;
    void SetErrorText(const QString &text);
    void SetStatusText(const QString &text);
    void DoStatus(const QString &text, TStatusKind kind);

    // The drive: grabbed until DestroyGrabber. False (with the error text) when it cannot be opened.
    [[nodiscard]] bool PrepareGrabber();
    void DestroyGrabber();
    [[nodiscard]] bool HasGrabber() const { return FDrive != nullptr; }
    [[nodiscard]] int DriveRole() const;
    // The disc's facts; false without a drive.
    [[nodiscard]] bool ReadDiscFacts(TDiscFacts &facts) const;
    // Whether the drive protects against buffer underruns (asked of the drive).
    [[nodiscard]] bool UnderrunProtectionSupported() const;
    // Buffer underrun protection for the next burns.
    bool UnderrunProof = false;
    // Releases the drive with its tray opened; false with the error text when it could not.
    bool Eject();
    // Write speeds the disc accepts (KB/s) and the current one; empty without a drive.
    [[nodiscard]] std::vector<int> ReadWriteSpeeds(int &current) const;
    // Asks the drive to write (and blank) at the speed, in KB/s; 0xFFFF is the fastest.
    void SetWriteSpeed(int kbPerSecond);
    // Writes the drive's read and write speeds, current and at most, to the burn log.
    void LogSpeeds() const;

    // The ISO 9660 tree with Joliet (and Rock Ridge) names.
    void CreateFileTree();
    [[nodiscard]] bool HasFileTree() const { return FImage != nullptr; }
    // A folder under the root ("" gives the root); clashes with a folder merge, with a file rename.
    // Empty when it could not be made (the error text says why).
    [[nodiscard]] QString AddFolder(const QString &name);
    // Adds the file (a folder with everything in it) under the folder made by AddFolder; a name that
    // clashes gets the Joliet rename. False with the error text on failure.
    [[nodiscard]] bool AddFile(const QString &path, const QString &folder);
    // The depth of the deepest folder of the tree.
    [[nodiscard]] int TreeLevel() const;
    // Size in bytes of the tree's image; -1 without tree.
    [[nodiscard]] std::int64_t TreeImageSize();
    void DestroyFileTrees();

    // Uses a DVD-Video image with UDF, made from the folder holding VIDEO_TS, with the extra files
    // (entries "New_Folder: NAME" switch the folder, the first being firstFolderName) and the root files
    // (beside VIDEO_TS) on it: the image is streamed from genisoimage into the burn, never kept whole.
    [[nodiscard]] bool CreateDVDVideoUDFTree(const QString &dvdFolder, const QStringList &extraFiles,
                                             const QString &firstFolderName, const QStringList &rootFiles);
    [[nodiscard]] bool HasDVDVideoTree() const { return !FDVDArguments.isEmpty(); }

    // Burns the tree, the DVD-Video image or the image file by the burn mode; mode 4 writes the tree
    // image to ImageFile. On a worker thread; the caller keeps processing events.
    TBurnResult Burn();
    TBurnResult Erase();
    // Asks the running burn or erase to stop; it ends as cancelled, and so does every later burn, erase
    // or Video CD burn until ClearCancel: a job the user cancelled does nothing more.
    void Cancel();
    // A new job starts uncancelled.
    void ClearCancel();
    // The user cancelled since the last ClearCancel.
    [[nodiscard]] bool CancelRequested() const { return FCancelled; }
    [[nodiscard]] bool Busy() const { return FBusy; }

    // Makes a Video CD or Super Video CD image (BIN/CUE) with vcdimager.
    [[nodiscard]] bool MakeVideoCDImage(TVideoCDKind kind, const QString &mpegFile, const QString &label,
                                        const QString &cueFile, const QString &binFile);
    // Burns a BIN/CUE image with cdrdao; needs a real CD writer.
    [[nodiscard]] TBurnResult BurnCueImage(const QString &cueFile, TVideoCDKind kind = TVideoCDKind::VideoCD);

signals:
    void OnStatus(const QString &text, TStatusKind kind);

private:
    TBurnResult Fail(const QString &text);
    // Ends a step the user cancelled with the text.
    TBurnResult Cancelled(const QString &text);
    TBurnResult WriteTreeToFile();
    // Where the buffer level of a burn is read when the drive has no buffer of its own.
    enum class TBufferKind
    {
        None,
        Fifo,     // the burn buffer the source is read through
        ImageRing // the image maker's ring buffer
    };
    TBurnResult WriteSource(burn::burn_source *source, std::int64_t size, TBufferKind buffer);
    // A file drive's regular file is written directly, through the burn buffer, as fast as the disk
    // takes it (no drive emulation).
    [[nodiscard]] bool WritesPlainFile() const;
    TBurnResult WriteSourceToFile(burn::burn_source *source, std::int64_t size);
    // The file drive's file, made empty; -1 with the error text when it cannot be opened.
    [[nodiscard]] int OpenPlainFile();
    // Closes the file; the result of the write that ended with the error (empty: none).
    TBurnResult ClosePlainFile(int fd, const QString &error);
    // The DVD-Video image to a file drive's plain file: moved from the image maker's pipe into the file
    // by the kernel, never copied through this process; the pipe is the burn buffer, its fill the
    // buffer level.
    TBurnResult WriteDVDVideoToFile();
    // Waits for the DVD-Video image maker (none: pid 0); its failure fails a burn that went well.
    TBurnResult FinishDVDVideoStream(int pid, TBurnResult result);
    burn::burn_source *OpenDVDVideoStream(std::int64_t &size, int &pid, QString &error);
    // Starts the DVD-Video image maker writing to a pipe; its read end, or -1 with the error.
    int StartDVDVideoStream(int &pid, QString &error);

    mutable QMutex FLock;
    QString FErrorText;
    QString FStatusText;
    burn::burn_drive_info *FDriveInfo = nullptr;
    burn::burn_drive *FDrive = nullptr;
    ::Iso_Image *FImage = nullptr;
    QStringList FDVDArguments; // genisoimage's arguments of the DVD-Video image
    int FRenameCounter = 1;
    std::atomic<bool> FBusy = false;
    std::atomic<bool> FCancelled = false;
    std::atomic<int> FChildPid = 0;
};

} // namespace vtl
