/*
 * Finds picture sources and brings their files into a destination folder. Mounted volumes are
 * judged by a short walk through their contents and listed as captions; GetSourceTypeOf and
 * ExtractCaptionDrive later read the kind and path back out of that text, so the caption format
 * ties them together. A drive or folder goes through FindSourceFiles and then
 * AcquireImagesFromUSB, while device cameras and scanners have their own acquire functions. All
 * three name their files through GetNextSaveName and return the list of files saved, which may be
 * shorter than what was asked for.
 */
#include "editor/CameraImport.h"

#include "platform/CameraDevices.h"
#include "platform/Dialogs.h"
#include "platform/ScannerDevices.h"
#include "platform/SysUtils.h"
#include "render/IEFunctions.h"
#include "utility/DiskScan.h"
#include "utility/FileRoutine.h"
#include "utility/Routine.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace vtl {

const QString SearchDevicesEntry = QStringLiteral("Search for devices...");
const QString OtherFolderEntry = QStringLiteral("Other folder or device...");

namespace {

// One lister for the whole program, built at first use. While it is empty, MountedCameraVolumes
// asks the system.
TVolumeLister &VolumeLister()
{
    static TVolumeLister lister;
    return lister;
}

const QString CameraPictureExts = QStringLiteral(
    "*.JPEG;*.JPG;*.ARW;*.CRW;*.CR2;*.DNG;*.NEF;*.RAW;*.PEF;*.RAF;*.X3F;*.BAY;*.ORF;*.MRW;*.SRF;*.DCR;");

// The kind of a mounted volume: a disc file system is a CD, a device the kernel marks removable or a
// volume mounted where the desktop mounts media is removable.
TVolumeKind KindOf(const QStorageInfo &storage)
{
    // Tested before the mount folder, so a disc mounted below /media/ is still a CD.
    const QByteArray type = storage.fileSystemType();
    if (type == "iso9660" || type == "udf")
        return TVolumeKind::CDROM;
    const QString root = storage.rootPath();
    if (root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/")))
        return TVolumeKind::Removable;
    const QString device = QFileInfo(QString::fromLocal8Bit(storage.device())).fileName();
    if (!device.isEmpty()) {
        // sdb1 belongs to the block device sdb.
        QString disk = device;
        // Digits go only while no block device has that name: sdb1 shortens to sdb, but sr0 exists
        // itself and keeps its 0.
        while (!disk.isEmpty() && disk.back().isDigit() && !QFileInfo::exists("/sys/block/" + disk))
            disk.chop(1);
        QFile flag(QStringLiteral("/sys/block/") + disk + QStringLiteral("/removable"));
        // The kernel's flag file ends in a line break, hence the trim. A source without such a
        // file, like a memory file system, falls through to Fixed.
        if (flag.open(QIODevice::ReadOnly) && flag.readAll().trimmed() == "1")
            return TVolumeKind::Removable;
    }
    return TVolumeKind::Fixed;
}

// Tallies of one walk, passed by reference through the recursion, so the limits hold for the whole
// tree and not per folder.
struct TDriveWalk
{
    int Folders = 0;
    int Files = 0;
    int Pictures = 0;
    int Others = 0;
    bool FoundDCIM = false;
    // Bounds the time spent on a large volume: the 101st folder or the 201st file ends the walk.
    [[nodiscard]] bool Full() const { return Folders > 100 || Files > 200; }
};

// Walks a folder in the order the system gives; stops at the first DCIM folder or at the limits.
void WalkDrive(const QString &folder, TDriveWalk &walk)
{
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext() && !walk.FoundDCIM && !walk.Full()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isDir()) {
            // Folders with a leading dot are neither counted nor entered, while hidden files still
            // count.
            if (info.fileName().startsWith(QLatin1Char('.')))
                continue;
            ++walk.Folders;
            // The added slash lets a folder match by its own full name: "/media/x/dcim" matches,
            // "/media/x/DCIM2" does not.
            if ((info.filePath() + QLatin1Char('/')).toUpper().contains(QLatin1String("/DCIM/"))) {
                walk.FoundDCIM = true;
                return;
            }
            // A linked folder counts but is not entered, as a link to a parent would lead round in
            // circles.
            if (!info.isSymLink())
                WalkDrive(info.filePath(), walk);
        } else {
            ++walk.Files;
            if (FileMatchesExtList(info.fileName(), CameraPictureExts))
                ++walk.Pictures;
            else
                ++walk.Others;
        }
    }
}

// The file's checksum; empty when it cannot be read.
QByteArray FileChecksum(const QString &file)
{
    QFile f(file);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData fails when the file cannot be read to its end, so no checksum of a part is returned.
    // An empty file still has a checksum and can be verified.
    if (!f.open(QIODevice::ReadOnly) || !hash.addData(&f))
        return {};
    return hash.result();
}

// The copy has the source's size and checksum.
bool CopyIsVerified(const QString &source, const QString &target)
{
    // The cheap test comes first and spares reading both files in full when the sizes differ.
    if (QFileInfo(source).size() != QFileInfo(target).size())
        return false;
    const QByteArray a = FileChecksum(source);
    // Without the emptiness test, two unreadable files would compare as equal and the original
    // could be deleted.
    return !a.isEmpty() && a == FileChecksum(target);
}

// Tells the loop in AcquireImagesFromUSB whether to go on. Next does not mean copied: a file the
// user chose not to overwrite gives it too.
enum class TCopyStep
{
    Next,
    Stop,
};

// One file copied (with the question when the target exists); errors asked about when askOnError.
TCopyStep CopyCameraFile(const QString &source, const QString &target, bool askOnError, bool deleteSource,
                         QStringList &retrieved, TQuestionHost &questions)
{
    try {
        if (QFileInfo::exists(target)) {
            const int answer = questions.Ask(
                QStringLiteral(
                    "A file already exists by the name, %1.  Are you sure you want to overwrite it?")
                    .arg(target),
                TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel);
            // Cancel ends the whole run while No passes over this file only; neither counts as an
            // error.
            if (answer == mrCancel)
                return TCopyStep::Stop;
            if (answer == mrNo)
                return TCopyStep::Next;
        }
        if (!CopyFileVerified(source, target, true))
            throw EError(QStringLiteral("copying"));
        // Listed before the original is deleted, so a failed deletion still leaves the good copy
        // in the result.
        retrieved << target;
        // The original goes only once its copy is proved whole.
        if (deleteSource && (!CopyIsVerified(source, target) || !QFile::remove(source)))
            throw EError(QStringLiteral("deleting"));
        return TCopyStep::Next;
    } catch (const Exception &) {
        // Reached for a failed copy and a failed deletion alike. With the question allowed, only
        // an explicit yes goes on to the next file.
        if (askOnError)
            return questions.Ask(
                       QStringLiteral("An error was encountered while transferring an image from your "
                                      "camera.\r\n\r\nDo you want to continue saving the remaining files?"),
                       TMsgDlgType::mtWarning, mbYes | mbNo) == mrYes
                       ? TCopyStep::Next
                       : TCopyStep::Stop;
        questions.Ask(
            QStringLiteral("An error was encountered while transferring an image from your camera."),
            TMsgDlgType::mtWarning, mbOK);
        return TCopyStep::Stop;
    }
}

TQuestionHost &QuestionsOf(const TCameraImportOptions &options)
{
    return options.Hooks.Questions ? *options.Hooks.Questions : NoQuestionHost();
}

} // namespace

// ---- Camera drives ----

void SetCameraVolumeLister(TVolumeLister lister)
{
    // An empty lister brings back the system's own volumes.
    VolumeLister() = std::move(lister);
}

QList<TCameraVolume> MountedCameraVolumes()
{
    if (VolumeLister())
        return VolumeLister()();
    QList<TCameraVolume> volumes;
    for (const QStorageInfo &storage : QStorageInfo::mountedVolumes()) {
        if (!storage.isValid() || !storage.isReady())
            continue;
        QString label;
        // A label that cannot be read costs only the label; the volume stays and gets the "Device
        // on" caption.
        try {
            label = GetVolumeLabel(storage.rootPath());
        } catch (const std::exception &) {
        }
        volumes.append({IncludeTrailingSlash(storage.rootPath()), label, KindOf(storage)});
    }
    return volumes;
}

// Fixed drives are refused without being read, and discs too unless includeCD is set. Otherwise
// the volume is walked, so a call can mean disk access.
bool IsCameraDrive(const TCameraVolume &volume, bool includeCD)
{
    if (volume.Kind != TVolumeKind::Removable && !(includeCD && volume.Kind == TVolumeKind::CDROM))
        return false;
    try {
        TDriveWalk walk;
        WalkDrive(volume.RootPath, walk);
        if (walk.FoundDCIM)
            return true;
        // Without a DCIM folder, pictures must at least equal the other files seen before the
        // limits: 12 against 12 passes, 12 against 13 or none at all does not.
        return walk.Pictures >= 1 && walk.Pictures >= walk.Others;
    } catch (...) {
        // A volume that fails during the walk is simply no camera drive, so listing the others
        // goes on.
        return false;
    }
}

QString GetCameraDriveCaption(const TCameraVolume &volume)
{
    const QString path = IncludeTrailingSlash(volume.RootPath);
    // Both parts go in with one arg call, so a "%2" inside a label is not replaced by the path.
    if (!volume.Label.isEmpty())
        return QStringLiteral("%1 (%2)").arg(volume.Label, path);
    return QStringLiteral("Device on %1 (%1)").arg(path);
}

// Undoes GetCameraDriveCaption: "CARD (/media/CARD/)" loses its closing bracket, " (/" is found at
// 4, and dropping 6 characters leaves "/media/CARD/". The last match is taken because a label may
// hold brackets of its own. Empty when the text has no such part.
QString ExtractCaptionDrive(const QString &caption)
{
    const QString text = TrimCharsRight(caption, MakeCharSet(")"));
    const qsizetype at = text.lastIndexOf(QLatin1String(" (/"));
    return at < 0 ? QString() : StripFirstChars(text, static_cast<int>(at) + 2);
}

QStringList ListCameraDrives(bool includeCD, bool asCaptions)
{
    QStringList drives;
    for (const TCameraVolume &volume : MountedCameraVolumes())
        if (IsCameraDrive(volume, includeCD))
            drives << (asCaptions ? GetCameraDriveCaption(volume) : IncludeTrailingSlash(volume.RootPath));
    return drives;
}

// ---- The device list ----

TCameraSourceType GetSourceTypeOf(const QString &entry)
{
    if (entry.isEmpty())
        return TCameraSourceType::None;
    if (entry == OtherFolderEntry)
        return TCameraSourceType::OtherFolder;
    // " (/" is what GetCameraDriveCaption puts before the path. Text that fits none of these tests
    // counts as a device, the search entry included.
    if (IsSubText(QStringLiteral(" (/"), entry))
        return TCameraSourceType::Drive;
    return TCameraSourceType::Device;
}

QString DeviceListName(const QString &entry)
{
    if (GetSourceTypeOf(entry) != TCameraSourceType::Device)
        return entry;
    if (entry.startsWith(CameraDevicePrefix)) {
        const QString device = entry.mid(CameraDevicePrefix.size());
        // The port follows the last "@", so a name may hold one itself: "Cam@Home@usb:1" gives
        // "Cam@Home". With "@" at the very start the text is kept whole, not cut to nothing.
        const qsizetype port = device.lastIndexOf(QLatin1Char('@'));
        return port > 0 ? device.left(port) : device;
    }
    if (entry.startsWith(ScannerDevicePrefix))
        return entry.mid(ScannerDevicePrefix.size());
    return entry;
}

// Scanners are listed at once, cameras only with allDevices; without it the search entry takes
// their place. A lister that is not set adds nothing.
QStringList CameraDeviceEntries(bool allDevices, const TDeviceListers &listers)
{
    QStringList entries;
    if (listers.Scanners)
        entries << listers.Scanners();
    if (allDevices && listers.Cameras)
        entries << listers.Cameras();
    entries << ListCameraDrives(true, true);
    if (!allDevices)
        entries << SearchDevicesEntry;
    entries << OtherFolderEntry;
    return entries;
}

// ---- Names and folders ----

QString GetRetrieveMask(bool withVideos)
{
    QString mask = GetImageFileExtensions(true, true);
    if (withVideos)
        mask += QStringLiteral(";*.AVI;*.MPEG;*.MPG;*.MOV;*.MOD;");
    return mask;
}

QString DatedDestinationFolder(const QString &picturesFolder, const QDate &date)
{
    if (picturesFolder.isEmpty() || !date.isValid())
        return {};
    const TDateTime value = EncodeDate(date.year(), date.month(), date.day());
    // The dashed style is asked for because a slash in the date would split the name into nested
    // folders.
    const QString name =
        DateTimeToStyledText(TDateTimeStyle::ShortDate, TFileNameChars::Dashed, QString(), false, value);
    const QString folder =
        GetUniqueFolderName(IncludeTrailingSlash(picturesFolder) + name, QStringLiteral(" "));
    // The empty result is passed on as it is, so that no slash makes it look like a real folder.
    return folder.isEmpty() ? QString() : IncludeTrailingSlash(folder);
}

QString GetNextSaveName(const QString &destination, const QString &source, const TCameraNaming &naming)
{
    // Only a base name from the device: a name with a folder part never leaves the destination.
    QString base = QFileInfo(source).fileName();
    // AcquireImageFromScanner passes no source name and relies on this fallback: with the
    // extension ".jpg" the base is "Photo.jpg".
    if (base.isEmpty() || base == QLatin1String("..") || base == QLatin1String("."))
        base = QStringLiteral("Photo") + naming.DeviceExtension;
    QString name;
    if (naming.UseCameraName) {
        name = base;
    } else {
        // The stem replaces the name but keeps the file's own type: "IMG_7.JPG" with the stem
        // "Trip" gives "Trip.JPG".
        const QString suffix = QFileInfo(base).suffix();
        name = naming.Stem + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    }
    return GetUniqueFileName(IncludeTrailingSlash(destination) + name, QStringLiteral(" "));
}

// ---- The run ----

TFindResult FindSourceFiles(const QString &source, const QString &mask, QStringList &files,
                            TQuestionHost &questions, const std::function<bool()> &cancelled)
{
    files.clear();
    const QDir folder(source);
    if (!folder.exists()) {
        questions.Ask(QStringLiteral("Unable to change to the folder, %1.").arg(source),
                      TMsgDlgType::mtInformation, mbOK);
        return TFindResult::ScanError;
    }
    // Matches at the top end the search: subfolders are then not read, and the question about
    // large numbers is not asked.
    const QFileInfoList top = folder.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &info : top)
        if (FileMatchesExtList(info.fileName(), mask))
            files << info.filePath();
    if (!files.isEmpty())
        return TFindResult::Found;
    // Nothing at the top: the disk scan walks the whole tree, hidden files included, letting the
    // window's events run once per folder; a folder linked back up is not entered twice.
    TDiskScan scan;
    scan.SetStartDirectory(source);
    scan.Hooks.OnFileFound = [&files, &mask](const QString &file) {
        if (FileMatchesExtList(file, mask))
            files << file;
    };
    // Cancelling is looked at once per folder, so a folder already being listed may still add
    // files; they are cleared below.
    scan.Hooks.OnDirFound = [&scan, &cancelled](const QString &) {
        if (cancelled && cancelled())
            scan.Cancel();
    };
    if (!scan.Scan()) {
        files.clear();
        return TFindResult::Declined;
    }
    // The system's order of a folder is arbitrary: the pictures come in name order.
    files.sort();
    if (files.size() >= 1000 &&
        questions.Ask(
            QStringLiteral("The device that you specified, %1, contains more than 1000 images.  Are you sure "
                           "you want to process it?")
                .arg(source),
            TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes) {
        files.clear();
        return TFindResult::Declined;
    }
    // Also the result when the scan matched nothing, so the caller must look at files as well.
    return TFindResult::Found;
}

bool IsSameFolder(const QString &a, const QString &b)
{
    // Canonical paths resolve links, so two routes to one folder match. They are empty for a
    // folder that does not exist, and then the cleaned absolute texts are compared instead:
    // "/a/b/../c" equals "/a/c/".
    const QString ca = QFileInfo(ExcludeTrailingSlash(a)).canonicalFilePath();
    const QString cb = QFileInfo(ExcludeTrailingSlash(b)).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

QStringList AcquireImagesFromUSB(const QStringList &files, const TCameraImportOptions &options)
{
    QStringList retrieved;
    // An empty destination is a caller's error and throws; later problems are put to the user, and
    // the files copied until then are returned.
    if (options.Destination.isEmpty())
        throw EError(QStringLiteral("error"));
    const int count = static_cast<int>(files.size());
    for (int i = 0; i < count; ++i) {
        const QString &source = files.at(i);
        if (options.Hooks.Progress &&
            !options.Hooks.Progress(
                i + 1, count, QStringLiteral("Acquiring the Image, %1").arg(QFileInfo(source).fileName())))
            break;
        // Named only now, with the earlier copies already on disk, because a fixed stem would
        // otherwise give every file the same name.
        const QString target = GetNextSaveName(options.Destination, source, options.Naming);
        // With a single file there are no remaining ones to ask about, so an error is only
        // reported.
        if (target.isEmpty() || CopyCameraFile(source, target, count > 1, options.DeleteSource, retrieved,
                                               QuestionsOf(options)) == TCopyStep::Stop)
            break;
    }
    return retrieved;
}

QStringList AcquireImagesFromCamera(const QString &deviceString, const QString &mask,
                                    const TCameraImportOptions &options)
{
    QStringList retrieved;
    if (options.Destination.isEmpty())
        throw EError(QStringLiteral("error"));
    TCameraDownload download;
    download.Mask = mask;
    download.DeleteAfterCopy = options.DeleteSource;
    int position = 0;
    // Called during the download with each file's name. It uses locals by reference, so it is
    // valid only until this function returns.
    download.NextTarget = [&](const QString &baseName, QString &target) {
        ++position;
        // The total is not known here, so the position also serves as the maximum.
        if (options.Hooks.Progress &&
            !options.Hooks.Progress(position, position,
                                    QStringLiteral("Acquiring the Image, %1").arg(baseName)))
            return false;
        target = GetNextSaveName(options.Destination, baseName, options.Naming);
        return !target.isEmpty();
    };
    QString error;
    // A failure is reported, but the files already in retrieved are still returned.
    if (!DownloadCameraFiles(deviceString, download, retrieved, error))
        QuestionsOf(options).Ask(
            QStringLiteral("An error was encountered while retrieving an image from your camera.") +
                QStringLiteral("\r\n\r\n") + error,
            TMsgDlgType::mtWarning, mbOK);
    return retrieved;
}

QStringList AcquireImageFromScanner(const QString &deviceString, const TCameraImportOptions &options,
                                    int jpegQuality)
{
    QStringList retrieved;
    TResult<QImage> scanned = ScanPicture(deviceString, options.Scan);
    if (!scanned) {
        QuestionsOf(options).Ask(
            QStringLiteral("An error was encountered while retrieving the image from your Twain device") +
                QStringLiteral("\r\n\r\n") + scanned.Error(),
            TMsgDlgType::mtWarning, mbOK);
        return retrieved;
    }
    // Value() may be taken only after the error test above.
    QImage &picture = scanned.Value();
    const QString target = GetNextSaveName(options.Destination, QString(), options.Naming);
    // The program's own writers: every format the wizard offers (GIF, TIFF and PCX among them).
    TIEFunctions writers;
    writers.Questions = &QuestionsOf(options);
    if (target.isEmpty() || !writers.SaveBitmap(picture, target, false, jpegQuality, false)) {
        QuestionsOf(options).Ask(
            QStringLiteral("An error was encountered while retrieving the image from your Twain device"),
            TMsgDlgType::mtWarning, mbOK);
        return retrieved;
    }
    // Added only after the save succeeded, so the result holds one written file or none.
    retrieved << target;
    return retrieved;
}

} // namespace vtl
