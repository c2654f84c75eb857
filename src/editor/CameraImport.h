// Bringing pictures in from cameras, memory cards and scanners: the mounted volumes that look like a
// camera or card, the entries of the wizard's device list, the names the pictures get, and the run
// that copies (and on request moves) them into a destination folder.
#pragma once

#include "platform/ScannerDevices.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vtl {

class TQuestionHost;

// ---- Camera drives ----

enum class TVolumeKind
{
    Fixed,
    Removable,
    CDROM,
};

// A mounted volume: its root folder (with a trailing "/"), its label and its kind.
struct TCameraVolume
{
    QString RootPath;
    QString Label;
    TVolumeKind Kind = TVolumeKind::Fixed;
};

using TVolumeLister = std::function<QList<TCameraVolume>()>;
// The mounted volumes: the system's (QStorageInfo) unless a lister is set; null restores the system's.
void SetCameraVolumeLister(TVolumeLister lister);
[[nodiscard]] QList<TCameraVolume> MountedCameraVolumes();

// A removable volume (or a CD when includeCD) with a DCIM folder, or with at least as many camera
// pictures as other files (and one at least), looked for in at most 100 folders and 200 files.
[[nodiscard]] bool IsCameraDrive(const TCameraVolume &volume, bool includeCD);
// "Holiday (/media/me/Holiday/)", or "Device on /media/me/sdb1/ (/media/me/sdb1/)" without a label.
[[nodiscard]] QString GetCameraDriveCaption(const TCameraVolume &volume);
// The root path in a caption's last brackets; "" when there is none.
[[nodiscard]] QString ExtractCaptionDrive(const QString &caption);
// The camera drives, as captions or as root paths.
[[nodiscard]] QStringList ListCameraDrives(bool includeCD, bool asCaptions);

// ---- The device list ----

extern const QString SearchDevicesEntry; // "Search for devices..."
extern const QString OtherFolderEntry;   // "Other folder or device..."

enum class TCameraSourceType
{
    None = -1,
    Device = 0,      // a camera or scanner device string
    Drive = 1,       // a drive caption
    OtherFolder = 2, // "Other folder or device..."
};
[[nodiscard]] TCameraSourceType GetSourceTypeOf(const QString &entry);
// What the device list shows of an entry: a camera by its model, a scanner by its device name, any
// other entry as it stands.
[[nodiscard]] QString DeviceListName(const QString &entry);

// The entries of the device list: scanners and cameras (with allDevices, also cameras found by
// autodetection), the camera drives, then the search and folder entries.
struct TDeviceListers
{
    std::function<QStringList()> Scanners;
    std::function<QStringList()> Cameras;
};
[[nodiscard]] QStringList CameraDeviceEntries(bool allDevices, const TDeviceListers &listers);

// ---- Names and folders ----

// The picture extensions of the readers, and with videos also "*.AVI;*.MPEG;*.MPG;*.MOV;*.MOD;".
[[nodiscard]] QString GetRetrieveMask(bool withVideos);

// A new folder named after the date in the pictures folder, " 2", " 3" ... when taken; "" when none
// can be named.
[[nodiscard]] QString DatedDestinationFolder(const QString &picturesFolder, const QDate &date);

struct TCameraNaming
{
    bool UseCameraName = true; // else the stem and the source's extension
    QString Stem = QStringLiteral("Photo");
    QString DeviceExtension = QStringLiteral(".jpg"); // for pictures from a scanner
};
// The first free file in destination for a source's base name ("" for a scanned picture): the camera
// name or the stem ("Photo.JPG", "Photo 2.JPG", ...).
[[nodiscard]] QString GetNextSaveName(const QString &destination, const QString &source,
                                      const TCameraNaming &naming);

// ---- The run ----

// What the run asks of the window.
struct TCameraImportHooks
{
    // The progress display at position of maximum; false once the user cancelled.
    std::function<bool(int position, int maximum, const QString &message)> Progress;
    // Where the run's questions and errors go (not owned; none: nowhere, the defaults answer).
    TQuestionHost *Questions = nullptr;
};

struct TCameraImportOptions
{
    QString Destination; // the folder the pictures are written to
    TCameraNaming Naming;
    bool DeleteSource = false; // a source file is deleted once its copy is verified
    TCameraImportHooks Hooks;
    TScanSettings Scan; // what a scanner scans with
};

// The run's answer.
enum class TFindResult
{
    Found,     // files listed (possibly none)
    Declined,  // the user declined a source of 1000 files or more, or cancelled the search
    ScanError, // the source could not be read
};

// The matching files directly in source, else (none there) in the whole tree below it, walked by the
// disk scan (cancelled, asked once per folder, ends the search); more than 999 found asks first, through
// the host, which is also told when the source cannot be read.
[[nodiscard]] TFindResult FindSourceFiles(const QString &source, const QString &mask, QStringList &files,
                                          TQuestionHost &questions,
                                          const std::function<bool()> &cancelled = {});

// True when two folders are the same folder (compared as canonical paths).
[[nodiscard]] bool IsSameFolder(const QString &a, const QString &b);

// Copies the files into the destination under GetNextSaveName; with DeleteSource each source is
// deleted after its copy's size and checksum match. Returns the files written.
[[nodiscard]] QStringList AcquireImagesFromUSB(const QStringList &files, const TCameraImportOptions &options);
// Copies the pictures of a camera device (libgphoto2) the same way.
[[nodiscard]] QStringList AcquireImagesFromCamera(const QString &deviceString, const QString &mask,
                                                  const TCameraImportOptions &options);
// Scans one picture and saves it in the destination under GetNextSaveName of no source.
[[nodiscard]] QStringList AcquireImageFromScanner(const QString &deviceString,
                                                  const TCameraImportOptions &options, int jpegQuality);

} // namespace vtl
