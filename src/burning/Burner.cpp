/*
 * Drives libburn, libisofs and the outside tools genisoimage, vcdimager and cdrdao to write discs,
 * image files and Video CDs. A job opens the drive with PrepareGrabber, collects its content as a
 * libisofs tree or as a genisoimage argument list, and then calls Burn, which turns that content
 * into a byte source and picks the writing path. Plain files behind a "stdio:" address are written
 * directly, other targets through libburn. FDrive, FImage, FDVDArguments and FChildPid carry the
 * state between the steps. FCancelled stops a job from outside and stays set until ClearCancel.
 */
#include "burning/Burner.h"

#include "burning/BurnEvents.h"
#include "burning/BurnLibrary.h"
#include "burning/BurnText.h"
#include "burning/Devices.h"
#include "output/VideoCDTools.h"
#include "utility/FileRoutine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStorageInfo>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <stdint.h>
#include <sys/ioctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <libburn/libburn.h>
#include <libisofs/libisofs.h>

// Handed to posix_spawn in StartDVDVideoStream, so that genisoimage runs with this program's own
// environment.
extern char **environ;

using namespace burn;

namespace vtl {

namespace {

// Bytes moved at a time by WriteTreeToFile and by the buffered fallback of MoveStream.
constexpr int ChunkSize = 65536;

// The text is filled in by the last arg(), so a "%1" inside a library message is left as it is.
// The status field is the constant 0; the detail is carried by the exception number and the text.
QString FailureText(const QString &call, int result, const QString &text)
{
    return QStringLiteral("%1() failed, exception %2, status %3, text \"%4\"")
        .arg(call)
        .arg(result)
        .arg(0)
        .arg(text);
}

// Falls back to the bare number when libisofs knows no message for the code, so that the error
// text is not empty.
QString IsoErrorText(int code)
{
    const char *text = iso_error_to_msg(code);
    return text ? QString::fromLatin1(text) : QString::number(code);
}

// Null for a null node and for a node of another type, so a failed lookup can be passed straight
// in. The cast relies on libisofs starting its directory structure with the common node structure.
IsoDir *AsDir(IsoNode *node)
{
    return node && iso_node_get_type(node) == LIBISO_DIR ? reinterpret_cast<IsoDir *>(node) : nullptr;
}

// A source may offer read_xt or the plain read, so the one that is set has to be called. Like both
// of them it may return fewer bytes than asked for; callers that need a full block must loop, as
// WriteSourceToFile does.
int ReadSource(burn::burn_source *source, unsigned char *buffer, int size)
{
    return source->read_xt ? source->read_xt(source, buffer, size) : source->read(source, buffer, size);
}

} // namespace

// Looks for SCSI sense key 3 in the library's bracketed form, or for the words "medium error" in
// any case. "[3 0C 00]" matches, while "[5 21 00]" does not, because its key is 5. WriteSource
// uses this to tell a bad disc from other write failures.
bool IsMediaErrorReason(const QString &reason)
{
    // Static, so the pattern is compiled at the first call and then reused.
    static const QRegularExpression senseKey3(QStringLiteral("\\[3 [0-9A-Fa-f]{2} [0-9A-Fa-f]{2}\\]"));
    return senseKey3.match(reason).hasMatch() ||
           reason.contains(QStringLiteral("medium error"), Qt::CaseInsensitive);
}

// The arg() call belongs to the first literal alone. The reason is appended afterwards, so percent
// signs in cdrdao's output are not taken as placeholders.
QString VideoCDWriteErrorText(TVideoCDKind kind, const QString &reason)
{
    // The burning layer sits below the mail routines: the built-in support address.
    return QStringLiteral("An unexpected write error occured while burning your %1:\r\n\r\n")
               .arg(kind == TVideoCDKind::SuperVideoCD ? QStringLiteral("SVCD") : QStringLiteral("VCD")) +
           reason + QStringLiteral("\r\n\r\n") +
           QStringLiteral(
               "Try clicking the \"Advanced\" button beside the burner selection box and changing the "
               "burn mode.  If the problem continues to occur email support@morvik.com for assistance");
}

// An empty result means that the address is accepted. BurnCueImage asks this before it releases
// the drive, so a refused job leaves an open drive open.
QString VideoCDDriveRefusal(const QString &address)
{
    // cdrdao writes the image to a CD writer's device; a file drive has none.
    if (!address.startsWith(QStringLiteral("stdio:")))
        return QString();
    return QStringLiteral("A Video CD can only be burnt in a CD writer, not to the file drive ") + address;
}

TsbBurner::TsbBurner()
    : RenameTime(QDateTime::currentDateTime())
{}

// Both calls do nothing when there is no tree or no drive, so the burner can be destroyed at any
// stage of a job.
TsbBurner::~TsbBurner()
{
    DestroyFileTrees();
    DestroyGrabber();
}

// Read under the lock because worker code can set the text at the same time, for instance through
// Fail inside WriteTreeToFile's read loop.
QString TsbBurner::ErrorText() const
{
    const QMutexLocker lock(&FLock);
    return FErrorText;
}

QString TsbBurner::StatusText() const
{
    const QMutexLocker lock(&FLock);
    return FStatusText;
}

void TsbBurner::SetErrorText(const QString &text)
{
    const QMutexLocker lock(&FLock);
    FErrorText = text;
}

void TsbBurner::SetStatusText(const QString &text)
{
    const QMutexLocker lock(&FLock);
    FStatusText = text;
}

// The text is stored before the signal goes out, so a directly connected slot that asks StatusText
// already gets the new one.
void TsbBurner::DoStatus(const QString &text, TStatusKind kind)
{
    SetStatusText(text);
    emit OnStatus(text, kind);
}

// Stores and logs the reason and returns Failed, so a caller can leave with "return Fail(...)".
// Methods that return bool or a name drop the result and keep the side effects.
TBurnResult TsbBurner::Fail(const QString &text)
{
    SetErrorText(text);
    BurnLogger().Log(text);
    return TBurnResult::Failed;
}

// Opens the drive named by DeviceAddress and takes hold of it for this burner. A drive held from
// before is released first, since the library does not grant a drive that is still grabbed. On
// failure FDrive stays null, which the other methods test before they touch the drive.
bool TsbBurner::PrepareGrabber()
{
    DestroyGrabber();
    BurnLogger().Log(QStringLiteral("CdvdBurnerGrabber_Create: ") + DeviceAddress);
    // The scan takes a writable char pointer, so the address is kept in a local byte array that
    // lives through the call.
    QByteArray adr = DeviceAddress.toLocal8Bit();
    burn_drive_info *info = nullptr;
    if (DeviceAddress.isEmpty() || burn_drive_scan_and_grab(&info, adr.data(), 1) != 1) {
        // Collected before Fail, because the library's own message is the best reason there is;
        // the general "Cannot open the drive" text stands in when it left none.
        const QString reason = FlushLibraryMessages();
        if (info)
            burn_drive_info_free(info);
        (void)Fail(FailureText(QStringLiteral("CdvdBurnerGrabber_Create"), -1,
                               reason.isEmpty() ? QStringLiteral("Cannot open the drive ") + DeviceAddress
                                                : reason));
        return false;
    }
    // FDrive points to the drive listed in this info array. The array therefore has to be kept
    // until the drive is released, and both pointers are set and cleared together.
    FDriveInfo = info;
    FDrive = info[0].drive;
    FlushLibraryMessages();
    return true;
}

// Returns at once when no drive is held, so it can be called repeatedly and from the destructor.
void TsbBurner::DestroyGrabber()
{
    if (!FDrive)
        return;
    // Only released: the disc comes out when a burn asks for it (Eject), never when the drive is let go
    // for a search, a check or another program.
    BurnLogger().Log(QStringLiteral("CdvdBurnerGrabber_Release"));
    BurnLogger().Log(QStringLiteral("Destroy: Grabber 1"));
    // The release comes before the info array is freed, because the drive was obtained through
    // that array. Both pointers are then cleared, so that later calls see that no drive is open.
    burn_drive_release(FDrive, 0);
    burn_drive_info_free(FDriveInfo);
    FDrive = nullptr;
    FDriveInfo = nullptr;
    FlushLibraryMessages();
}

// 0 without a drive and 1 for a real optical drive; the other values are libburn's roles for files
// and devices used as a drive. The rest of the class compares with 1 to tell the two kinds apart.
int TsbBurner::DriveRole() const
{
    return FDrive ? burn_drive_get_drive_role(FDrive) : 0;
}

// Fills the facts from the library's present view of the disc. Without a drive it returns false,
// and the facts are still reset, so the caller sees no values of an earlier disc.
bool TsbBurner::ReadDiscFacts(TDiscFacts &facts) const
{
    facts = TDiscFacts();
    if (!FDrive)
        return false;
    const burn_disc_status status = burn_disc_get_status(FDrive);
    facts.TrackBlank = status == BURN_DISC_BLANK;
    int lba = 0;
    int nwa = 0;
    // A next writable address is asked for only on a blank or appendable disc. On a file drive the
    // address counts as valid even when the query fails, and NWA then keeps the 0 it started with
    // unless the library stored something else.
    if (status == BURN_DISC_BLANK || status == BURN_DISC_APPENDABLE) {
        facts.NWAValid = burn_disc_track_lba_nwa(FDrive, nullptr, 0, &lba, &nwa) == 1 || DriveRole() != 1;
        facts.NWA = nwa;
    }
    // The library reports bytes, while the field counts 2048-byte blocks: 734,003,200 bytes become
    // 358,400 blocks.
    facts.FreeBlocks = std::int64_t(burn_disc_available_space(FDrive, nullptr)) / 2048;
    facts.Erasable = burn_disc_erasable(FDrive) == 1;
    facts.DiscStatus = DiscStatusOfLibraryStatus(status);
    // Blank gives 0, appendable gives 1, and every other state, an unreadable or missing disc
    // included, gives 3.
    facts.LastSessionStatus = status == BURN_DISC_BLANK ? 0 : status == BURN_DISC_APPENDABLE ? 1 : 3;
    // The disc object handed out here is a reference of our own and has to be freed after
    // counting. A drive with no readable table of contents gives null, and TrackNumber then keeps
    // its reset value.
    if (burn_disc *disc = burn_drive_get_disc(FDrive)) {
        int tracks = 0;
        int count = 0;
        burn_session **list = burn_disc_get_sessions(disc, &count);
        for (int i = 0; i < count; ++i) {
            int n = 0;
            (void)burn_session_get_tracks(list[i], &n);
            tracks += n;
        }
        // Counts the track that could be written next as well. Two sessions with 1 and 2 tracks
        // and a valid address give 3 + 1 = 4; on a closed disc the same tracks give 3.
        facts.TrackNumber = tracks + (facts.NWAValid ? 1 : 0);
        burn_disc_free(disc);
    }
    return true;
}

// Tries the setting on a throwaway set of write options and looks at whether the library accepts
// it. Nothing is sent to the disc and no burn setting changes.
bool TsbBurner::UnderrunProtectionSupported() const
{
    if (!FDrive)
        return false;
    burn_write_opts *options = burn_write_opts_new(FDrive);
    const bool supported = burn_write_opts_set_underrun_proof(options, 1) == 1;
    burn_write_opts_free(options);
    return supported;
}

// Releases the drive as DestroyGrabber does, but asks for the tray to open. Afterwards no drive is
// held, so PrepareGrabber has to run before the next burn, erase or query.
bool TsbBurner::Eject()
{
    if (!FDrive) {
        (void)Fail(
            FailureText(QStringLiteral("CdvdBurnerGrabber_Eject"), -1, QStringLiteral("No drive is open")));
        return false;
    }
    BurnLogger().Log(QStringLiteral("CdvdBurnerGrabber_Release"));
    BurnLogger().Log(QStringLiteral("CdvdBurnerGrabber_Eject"));
    // A file drive has no tray: it is released all the same.
    burn_drive_release(FDrive, DriveRole() == 1 ? 1 : 0);
    burn_drive_info_free(FDriveInfo);
    FDrive = nullptr;
    FDriveInfo = nullptr;
    FlushLibraryMessages();
    return true;
}

// Returns the write speeds in ascending order without duplicates, and the speed now in force
// through current. With no drive the list is empty and current is 0.
std::vector<int> TsbBurner::ReadWriteSpeeds(int &current) const
{
    std::vector<int> speeds;
    current = 0;
    if (!FDrive)
        return speeds;
    burn_speed_descriptor *list = nullptr;
    if (burn_drive_get_speedlist(FDrive, &list) > 0) {
        for (burn_speed_descriptor *s = list; s; s = s->next)
            if (s->source == 2 && s->write_speed > 0)
                speeds.push_back(s->write_speed);
        burn_drive_free_speedlist(&list);
    }
    // Sorted first because std::unique drops equal neighbours only: 8, 4, 8 becomes 4, 8, 8 and
    // then 4, 8.
    std::sort(speeds.begin(), speeds.end());
    speeds.erase(std::unique(speeds.begin(), speeds.end()), speeds.end());
    current = burn_drive_get_write_speed(FDrive);
    return speeds;
}

// 0xFFFF and negative values stand for no limit and are turned into the library's 0; a value such
// as 5540 goes through unchanged. The log line shows the number as it was given, before this
// change.
void TsbBurner::SetWriteSpeed(int kbPerSecond)
{
    BurnLogger().Log(
        QStringLiteral("CdvdBurnerGrabber_SetSpeeds: ReadSpeed: 0,WriteSpeed: %1").arg(kbPerSecond));
    // The library takes 0 for the fastest the drive and disc allow.
    if (FDrive)
        burn_drive_set_speed(FDrive, 0, kbPerSecond == 0xFFFF || kbPerSecond < 0 ? 0 : kbPerSecond);
}

void TsbBurner::LogSpeeds() const
{
    BurnLogger().Log(QStringLiteral("CdvdBurnerGrabber_GetSpeeds"));
    if (!FDrive)
        return;
    int current = 0;
    (void)ReadWriteSpeeds(current);
    const int read = burn_drive_get_read_speed(FDrive);
    BurnLogger().Log(QStringLiteral("CdvdBurnerGrabber_GetSpeeds: CurrentReadSpeed: %1,MaximumReadSpeed: %2,"
                                    "CurrentWriteSpeed: %3,MaximumWriteSpeed: %4")
                         .arg(read)
                         .arg(read)
                         .arg(current)
                         .arg(burn_drive_get_write_speed(FDrive)));
}

// ---- The file tree ----

void TsbBurner::CreateFileTree()
{
    DestroyFileTrees();
    SetStatusText(FileSystem.Kind == TFileSystemKind::ISO9660 ? QStringLiteral("Creating ISO9660 file tree")
                                                              : QStringLiteral("Creating Joliet file tree"));
    BurnLogger().Log(FileSystem.Kind == TFileSystemKind::ISO9660
                         ? QStringLiteral("ISO9660JolietFileTree_Create: FILE_TREE_ISO9660")
                         : QStringLiteral("ISO9660JolietFileTree_Create: FILE_TREE_JOLIET"));
    IsoImage *image = nullptr;
    const QByteArray label = VolumeLabel.toUtf8();
    const int result = iso_image_new(label.constData(), &image);
    if (result < 0) {
        (void)Fail(FailureText(QStringLiteral("ISO9660FileTree_Create"), result, IsoErrorText(result)));
        return;
    }
    // Links met while folders are added recursively go into the image as the files or folders they
    // name.
    iso_tree_set_follow_symlinks(image, 1);
    if (!Publisher.isEmpty()) {
        const QByteArray publisher = Publisher.toUtf8();
        iso_image_set_publisher_id(image, publisher.constData());
    }
    FImage = image;
}

// Adds a folder to the root and returns the name it really got, which can differ from the wanted
// one. AddFile needs this returned name to find the folder again. An empty result means failure or
// an empty wish.
QString TsbBurner::AddFolder(const QString &wanted)
{
    if (!FImage)
        CreateFileTree();
    if (!FImage)
        return QString();
    if (wanted.isEmpty())
        return QString();
    IsoDir *root = iso_image_get_root(FImage);
    QString name = JolietSafeName(wanted);
    // A clash with a file leads to a new name and another try. The limit of 100 tries keeps a tree
    // that refuses every name from looping for ever.
    for (int attempt = 0; attempt < 100; ++attempt) {
        BurnLogger().Log(QStringLiteral("ISO9660JolietFileTree_Add: ") + name);
        const QByteArray utf8 = name.toUtf8();
        IsoDir *dir = nullptr;
        const int result = iso_tree_add_new_dir(root, utf8.constData(), &dir);
        if (result >= 0)
            return name;
        // Another name helps against a clash and nothing else, so any other error ends the attempt
        // at once.
        if (result != int(ISO_NODE_NAME_NOT_UNIQUE)) {
            (void)Fail(FailureText(QStringLiteral("ISO9660FileTree_Add"), result, IsoErrorText(result)));
            return QString();
        }
        IsoNode *existing = nullptr;
        iso_dir_get_node(root, utf8.constData(), &existing);
        if (AsDir(existing))
            return name; // two folders of one name merge
        name = RenameJolietCollision(name, RenameTime, FRenameCounter);
    }
    (void)Fail(FailureText(QStringLiteral("ISO9660FileTree_Add"), -1, wanted));
    return QString();
}

// Adds a file, or a folder with all it holds, under the given folder of the root. An empty folder
// name, or one that is not found as a directory, puts the item in the root itself.
bool TsbBurner::AddFile(const QString &path, const QString &folder)
{
    if (!FImage)
        CreateFileTree();
    if (!FImage)
        return false;
    IsoDir *parent = iso_image_get_root(FImage);
    if (!folder.isEmpty()) {
        IsoNode *node = nullptr;
        iso_dir_get_node(parent, folder.toUtf8().constData(), &node);
        if (IsoDir *dir = AsDir(node))
            parent = dir;
    }
    const QFileInfo info(path);
    const QByteArray disk = info.absoluteFilePath().toLocal8Bit();
    QString name = JolietSafeName(info.fileName());
    // Works like the loop in AddFolder: a taken name is replaced and tried again. A folder that
    // meets a folder of the same name is merged into it, while a file that meets anything, or a
    // folder that meets a file, gets a new name.
    for (int attempt = 0; attempt < 100; ++attempt) {
        BurnLogger().Log(QStringLiteral("ISO9660JolietFileTree_Add: ") + name);
        const QByteArray utf8 = name.toUtf8();
        int result = 0;
        // A folder takes two steps: an empty directory is made under the chosen name, then the
        // disk folder's content is read into it. In this way the name in the image can differ from
        // the one on disk.
        if (info.isDir()) {
            IsoDir *dir = nullptr;
            result = iso_tree_add_new_dir(parent, utf8.constData(), &dir);
            if (result >= 0)
                result = iso_tree_add_dir_rec(FImage, dir, disk.constData());
        } else {
            IsoNode *node = nullptr;
            result = iso_tree_add_new_node(FImage, parent, utf8.constData(), disk.constData(), &node);
        }
        if (result >= 0)
            return true;
        if (result != int(ISO_NODE_NAME_NOT_UNIQUE)) {
            (void)Fail(FailureText(QStringLiteral("ISO9660FileTree_Add"), result, IsoErrorText(result)));
            return false;
        }
        IsoNode *existing = nullptr;
        iso_dir_get_node(parent, utf8.constData(), &existing);
        if (info.isDir() && AsDir(existing)) {
            result = iso_tree_add_dir_rec(FImage, AsDir(existing), disk.constData());
            // A name clash reported while two folders are merged does not count as a failure;
            // other errors do.
            if (result >= 0 || result == int(ISO_NODE_NAME_NOT_UNIQUE))
                return true;
            (void)Fail(FailureText(QStringLiteral("ISO9660FileTree_Add"), result, IsoErrorText(result)));
            return false;
        }
        name = RenameJolietCollision(name, RenameTime, FRenameCounter);
    }
    (void)Fail(FailureText(QStringLiteral("ISO9660FileTree_Add"), -1, path));
    return false;
}

namespace {

// Counts the levels recursively, the given folder being level 1. A root that holds A, which holds
// B, gives 3, and a root with files alone gives 1. A folder whose children cannot be listed counts
// as 0.
int DirLevel(IsoDir *dir)
{
    int deepest = 0;
    IsoDirIter *iter = nullptr;
    if (iso_dir_get_children(dir, &iter) < 0)
        return 0;
    IsoNode *node = nullptr;
    while (iso_dir_iter_next(iter, &node) == 1)
        if (IsoDir *child = AsDir(node))
            deepest = std::max(deepest, DirLevel(child));
    // The iterator belongs to this call. It is freed after the children have been visited, since
    // the recursion runs inside the loop that uses it.
    iso_dir_iter_free(iter);
    return deepest + 1;
}

} // namespace

int TsbBurner::TreeLevel() const
{
    return FImage ? DirLevel(iso_image_get_root(FImage)) : 0;
}

namespace {

// Turns the tree into a readable image stream. The caller owns the source and must free it, and
// must cancel it first when it has not been read to its end. On failure the result is null and
// error holds the library's message.
burn::burn_source *CreateTreeSource(IsoImage *image, TFileSystemKind kind, QString &error)
{
    IsoWriteOpts *opts = nullptr;
    int result = iso_write_opts_new(&opts, 0);
    if (result < 0) {
        error = IsoErrorText(result);
        return nullptr;
    }
    // Level 1 keeps plain ISO 9660 names 8.3; the Joliet tree carries the long names.
    iso_write_opts_set_iso_level(opts, kind == TFileSystemKind::ISO9660 ? 1 : 2);
    iso_write_opts_set_rockridge(opts, 1);
    // Joliet is switched on or off by the file system kind, while Rock Ridge is written for both
    // kinds.
    iso_write_opts_set_joliet(opts, kind == TFileSystemKind::ISO9660 ? 0 : 1);
    iso_write_opts_set_joliet_longer_paths(opts, 1);
    iso_write_opts_set_joliet_long_names(opts, 1);
    ::burn_source *isoSource = nullptr;
    result = iso_image_create_burn_source(image, opts, &isoSource);
    // The same C structure, declared by both libraries.
    auto *source = reinterpret_cast<burn::burn_source *>(isoSource);
    // The options are needed only while the source is created, so they are freed here for both
    // outcomes.
    iso_write_opts_free(opts);
    if (result < 0) {
        error = IsoErrorText(result);
        return nullptr;
    }
    return source;
}

} // namespace

// Has libisofs lay out the image as a burn would, asks the source for its size and throws it away
// unread. The result fits the tree and the file system kind as they are now, so it must be asked
// again after either changes. -1 means no tree or no layout.
std::int64_t TsbBurner::TreeImageSize()
{
    if (!FImage)
        return -1;
    QString error;
    burn::burn_source *source = CreateTreeSource(FImage, FileSystem.Kind, error);
    if (!source)
        return -1;
    const std::int64_t size = source->get_size(source);
    // The source's writer thread is stopped by reading nothing more and freeing it.
    if (source->cancel)
        source->cancel(source);
    burn_source_free(source);
    return size;
}

// Drops both forms of content, so that a tree and a DVD-Video argument list do not exist side by
// side. CreateFileTree and CreateDVDVideoUDFTree both begin with this call.
void TsbBurner::DestroyFileTrees()
{
    if (FImage) {
        BurnLogger().Log(QStringLiteral("Destroy: FileTree"));
        iso_image_unref(FImage);
        FImage = nullptr;
    }
    FDVDArguments.clear();
}

// ---- DVD-Video ----

namespace {

// A graft point's part with "=" and "\" escaped by "\", as genisoimage reads them.
QString GraftPart(QString part)
{
    // The backslashes have to be doubled first. In the other order the ones added before "=" would
    // be doubled as well. The name a=b\c becomes a\=b\\c.
    return part.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('='), QStringLiteral("\\="));
}

// The graft point that puts a file under a folder of the image ("" the root).
QString FileGraft(const QString &folder, const QString &file)
{
    // For the folder "Extras" and the file /data/a=b.txt the result is
    // Extras/a\=b.txt=/data/a\=b.txt. The unescaped "=" divides the place in the image from the
    // place on disk.
    const QFileInfo info(file);
    return folder + QLatin1Char('/') + GraftPart(info.fileName()) + QLatin1Char('=') +
           GraftPart(info.absoluteFilePath());
}

} // namespace

// Only prepares genisoimage's arguments; the program is run when Burn needs the image.
// FDVDArguments is set at the very end, so a failure leaves it empty and Burn does not take the
// job for a DVD-Video one.
bool TsbBurner::CreateDVDVideoUDFTree(const QString &dvdFolder, const QStringList &extraFiles,
                                      const QString &firstFolderName, const QStringList &rootFiles)
{
    DestroyFileTrees();
    BurnLogger().Log(QStringLiteral("Formatting folders..."));
    if (!QFileInfo::exists(dvdFolder + QStringLiteral("/VIDEO_TS"))) {
        (void)Fail(QStringLiteral("%1 (%2,%3): %4")
                       .arg(QStringLiteral("Failed to create VIDEO_TS"))
                       .arg(-1)
                       .arg(0)
                       .arg(QStringLiteral("No VIDEO_TS folder in ") + dvdFolder));
        return false;
    }
    // Rock Ridge keeps the long names of the extra files (genisoimage leaves Joliet out of DVD-Video).
    QStringList arguments{QStringLiteral("-dvd-video"),   QStringLiteral("-udf"), QStringLiteral("-R"),
                          QStringLiteral("-quiet"),       QStringLiteral("-V"),   VolumeLabel.left(32),
                          QStringLiteral("-graft-points")};
    if (!Publisher.isEmpty())
        arguments << QStringLiteral("-publisher") << Publisher;
    BurnLogger().Log(QStringLiteral("Formatting files..."));
    QString current = firstFolderName;
    // The list mixes files with markers that change the folder for what follows. With "Docs" as
    // the first folder, the entries /a.txt, "New_Folder: Pics", /b.jpg put a.txt under Docs and
    // b.jpg under Pics.
    for (const QString &entry : extraFiles) {
        if (entry.startsWith(QStringLiteral("New_Folder: "))) {
            // The marker "New_Folder: " is 12 characters long, its closing space included.
            current = entry.mid(12);
            continue;
        }
        if (current.isEmpty()) {
            (void)Fail(QStringLiteral("Other folder name unspecified"));
            return false;
        }
        arguments << FileGraft(current, entry);
    }
    for (const QString &file : rootFiles)
        if (!file.isEmpty())
            arguments << FileGraft(QString(), file);
    // Grafts the content of the DVD folder onto the root of the image, so that VIDEO_TS lies at
    // the top level, where players look for it.
    arguments << QStringLiteral("/=") + GraftPart(QFileInfo(dvdFolder).absoluteFilePath());
    FDVDArguments = arguments;
    return true;
}

namespace {

QString GenIsoImage()
{
    return QStandardPaths::findExecutable(QStringLiteral("genisoimage"));
}

} // namespace

// Starts genisoimage with its output on a pipe and returns the reading end, or -1 with error set.
// The caller owns the descriptor and has to wait for the process in pid, which
// FinishDVDVideoStream does.
int TsbBurner::StartDVDVideoStream(int &pid, QString &error)
{
    pid = 0;
    const QString program = GenIsoImage();
    if (program.isEmpty()) {
        error = QStringLiteral("genisoimage was not found");
        return -1;
    }
    int pipeFds[2];
    // Close-on-exec keeps the child from inheriting the pipe's own descriptors. The copy made on
    // standard output by the dup2 action does not carry that flag and so stays open in the child.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = QString::fromLocal8Bit(strerror(errno));
        return -1;
    }
    // A wide pipe: fewer switches between the image maker and the writer.
    (void)fcntl(pipeFds[1], F_SETPIPE_SZ, 1 << 20);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    std::vector<QByteArray> args{program.toLocal8Bit(), QByteArray("-o"), QByteArray("-")};
    for (const QString &argument : FDVDArguments)
        args.push_back(argument.toLocal8Bit());
    // argv borrows the bytes held in args, so args must be complete before the pointers are taken
    // and must outlive the spawn call. The closing null marks the end of the list.
    std::vector<char *> argv;
    for (QByteArray &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Our copy of the writing end has to go. While it is open the reader would wait for more data
    // after genisoimage has ended, instead of seeing the end of the stream.
    close(pipeFds[1]);
    // posix_spawn returns the error number itself, so the text comes from spawned and not from
    // errno.
    if (spawned != 0) {
        close(pipeFds[0]);
        error = QString::fromLocal8Bit(strerror(spawned));
        return -1;
    }
    pid = child;
    return pipeFds[0];
}

// Runs genisoimage twice: first to measure the image, then to produce it. libburn needs the size
// before the first byte is written. Should the second start fail, the result is null and pid is 0.
burn::burn_source *TsbBurner::OpenDVDVideoStream(std::int64_t &size, int &pid, QString &error)
{
    pid = 0;
    const QString program = GenIsoImage();
    if (program.isEmpty()) {
        error = QStringLiteral("genisoimage was not found");
        return nullptr;
    }
    const TProcessResult measure =
        RunProcess(program, QStringList{QStringLiteral("-print-size")} + FDVDArguments, CaptureOptions());
    bool ok = false;
    const qint64 sectors = QString::fromLocal8Bit(measure.StdOut).trimmed().toLongLong(&ok);
    // The size is accepted only when the program ended well and its trimmed output is a positive
    // number; otherwise its error output becomes the reason.
    if (measure.ExitCode != 0 || !ok || sectors <= 0) {
        error = QString::fromLocal8Bit(measure.StdErr).trimmed();
        if (error.isEmpty())
            error = QStringLiteral("genisoimage could not measure the image");
        return nullptr;
    }
    // The printed size counts 2048-byte sectors, so 1,000 sectors make 2,048,000 bytes.
    size = sectors * 2048;
    const int stream = StartDVDVideoStream(pid, error);
    if (stream < 0)
        return nullptr;
    burn::burn_source *source = burn_fd_source_new(stream, -1, off_t(size));
    if (!source) {
        close(stream);
        // The child is already running, so it is stopped and waited for here. pid then goes back
        // to 0, so the caller does not wait for it a second time.
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = 0;
        error = QStringLiteral("Cannot read the image stream");
    }
    return source;
}

// ---- Burning ----

namespace {

// A smaller image burnt over a larger one on a file drive: the file ends where the new track ends, so
// that it holds the new image alone. Only a plain file is cut, never a device or what a link names.
void TruncateFileDrive(const QString &file, burn_track *track, off_t trackStart)
{
    // The counters come from the finished track and must be read before WriteSource frees it.
    // Without a written count the right end of the file is unknown, and the file is left alone.
    off_t read = 0;
    off_t written = 0;
    if (burn_track_get_counters(track, &read, &written) <= 0 || written <= 0)
        return;
    const QFileInfo info(file);
    // With a track from byte 0 and 400 MB written over a 700 MB file, 300 MB of the old image
    // would remain. A file that already ends at or before the track's end needs no cut.
    if (info.isSymLink() || !info.isFile() || info.size() <= trackStart + written)
        return;
    // A failed cut is logged but does not change the burn's result, since the new image itself was
    // written well.
    if (::truncate(QFile::encodeName(file).constData(), trackStart + written) != 0)
        BurnLogger().Log(
            QStringLiteral("TruncateFileDrive: %1 (%2)").arg(file, QString::fromLocal8Bit(strerror(errno))));
}

} // namespace

// Burns the source through libburn as one data track in one session and waits for the end. The
// source still belongs to the caller, which cancels and frees it afterwards. Needs an open drive;
// size serves the first progress report only.
TBurnResult TsbBurner::WriteSource(burn::burn_source *source, std::int64_t size, TBufferKind buffer)
{
    burn_disc *disc = burn_disc_create();
    burn_session *session = burn_session_create();
    burn_disc_add_session(disc, session, BURN_POS_END);
    burn_track *track = burn_track_create();
    burn_track_define_data(track, 0, 0, 0, BURN_MODE1);
    burn_track_set_source(track, source);
    burn_session_add_track(session, track, BURN_POS_END);

    burn_write_opts *options = burn_write_opts_new(FDrive);
    burn_write_opts_set_perform_opc(options, BurnOptions.PerformOPC ? 1 : 0);
    burn_write_opts_set_multi(options, BurnOptions.MultiSession ? 1 : 0);
    burn_write_opts_set_underrun_proof(options, UnderrunProof ? 1 : 0);
    // A file drive is synced once at the end, not every 16 MB on the way.
    burn_write_opts_set_stdio_fsync(options, 1);
    SetWriteSpeed(BurnOptions.SpeedInKB);
    char reasons[BURN_REASONS_LEN] = {};
    TBurnResult result = TBurnResult::Ok;
    bool chosen = false;
    // On a real drive the user's mode is tried first. Disc-at-once PQ and session-at-once both
    // become SAO, raw becomes RAW and the rest TAO. When the library refuses the type or its
    // precheck fails, the automatic choice below takes over.
    if (DriveRole() == 1) {
        const TBurnMode mode = BurnOptions.BurnMode;
        const burn_write_types type =
            (mode == TBurnMode::SessionAtOnce || mode == TBurnMode::FileSessionAtOnce)   ? BURN_WRITE_SAO
            : (mode == TBurnMode::DiskAtOncePQ || mode == TBurnMode::FileDiskAtOncePQ)   ? BURN_WRITE_SAO
            : (mode == TBurnMode::DiskAtOnceRaw || mode == TBurnMode::FileDiskAtOnceRaw) ? BURN_WRITE_RAW
                                                                                         : BURN_WRITE_TAO;
        chosen = burn_write_opts_set_write_type(options, type, BURN_BLOCK_MODE1) == 1 &&
                 burn_precheck_write(options, disc, reasons, 0) == 1;
    }
    // A file drive comes here directly, since chosen is still false. If not even the automatic
    // choice finds a write type, reasons holds the library's explanation and nothing is written.
    if (!chosen && burn_write_opts_auto_write_type(options, disc, reasons, 0) == BURN_WRITE_NONE)
        result = Fail(FailureText(QStringLiteral("CdvdBurnerGrabber_TrackAtOnceFromTree"), -1,
                                  QString::fromLocal8Bit(reasons)));
    // Where the track starts on a file drive: what lies beyond its end afterwards is an older image's.
    const bool fileDrive = DeviceAddress.startsWith(QStringLiteral("stdio:"));
    off_t trackStart = 0;
    if (result == TBurnResult::Ok && fileDrive) {
        int lba = 0;
        int nwa = 0;
        // The address counts 2048-byte blocks, so block 100 starts at byte 204,800. If the query
        // fails, the track is taken to start at byte 0.
        if (burn_disc_track_lba_nwa(FDrive, options, 0, &lba, &nwa) > 0 && nwa > 0)
            trackStart = off_t(nwa) * 2048;
    }
    if (result == TBurnResult::Ok) {
        // At least 1, so that a receiver working out a percentage does not divide by zero.
        CallBackEventer().ReportWriteProgress(0, std::max<std::int64_t>(size, 1));
        RunWorkerAndWait([&] {
            burn_disc_write(options, disc);
            // burn_disc_write returns at once and the library works in a thread of its own. While
            // that thread is starting the progress numbers mean nothing yet, so this phase is
            // waited out before polling begins.
            while (burn_drive_get_status(FDrive, nullptr) == BURN_DRIVE_SPAWNING)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            burn_progress progress{};
            while (burn_drive_get_status(FDrive, &progress) != BURN_DRIVE_IDLE) {
                // Until the library knows the number of sectors there is no total to measure
                // against, so such a poll reports no progress.
                if (progress.sectors > 0)
                    CallBackEventer().ReportWriteProgress(progress.sector, progress.sectors);
                // The drive's own buffer; a drive without one (a file) shows the burn buffer.
                if (progress.buffer_capacity > 0)
                    CallBackEventer().ReportBuffer(progress.buffer_capacity, progress.buffer_available);
                else if (buffer == TBufferKind::Fifo) {
                    int total = 0;
                    int free = 0;
                    char *text = nullptr;
                    if (burn_fifo_inquire_status(source, &total, &free, &text) >= 0)
                        CallBackEventer().ReportBuffer(total, free);
                } else if (buffer == TBufferKind::ImageRing) {
                    std::size_t total = 0;
                    std::size_t free = 0;
                    if (iso_ring_buffer_get_status(reinterpret_cast<::burn_source *>(source), &total,
                                                   &free) >= 0)
                        CallBackEventer().ReportBuffer(std::int64_t(total), std::int64_t(free));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        const QString reason = FlushLibraryMessages();
        // Cancelling is checked first, because a cancelled burn also counts as not well written
        // and would otherwise be reported as a drive error.
        if (FCancelled)
            result = Fail(QStringLiteral("Burning was cancelled"));
        else if (burn_drive_wrote_well(FDrive) != 1 && IsMediaErrorReason(reason) &&
                 (BurnOptions.BurnMode == TBurnMode::TrackAtOnce || !FDVDArguments.isEmpty()))
            result = Fail(MediaErrorText);
        else if (burn_drive_wrote_well(FDrive) != 1)
            result =
                Fail(FailureText(QStringLiteral("CdvdBurnerGrabber_TrackAtOnceFromTree"), 8,
                                 reason.isEmpty() ? QStringLiteral("The drive did not write well") : reason));
        else {
            CallBackEventer().ReportProgress(100);
            if (fileDrive)
                TruncateFileDrive(DeviceAddress.mid(6), track, trackStart);
        }
    }
    // Freed after the track counters have been read by TruncateFileDrive, and on the failing paths
    // as well, since none of them returns earlier.
    burn_write_opts_free(options);
    burn_track_free(track);
    burn_session_free(session);
    burn_disc_free(disc);
    // Fail has stored the text but returns Failed, so the result is turned into Cancelled here to
    // let the caller tell a stop from an error.
    if (FCancelled && result == TBurnResult::Failed)
        return TBurnResult::Cancelled;
    return result;
}

// True for a "stdio:" address that names a regular file or nothing yet. Burn then writes the file
// itself and leaves libburn's writer out. An existing target of another type, such as a device
// node, still goes through WriteSource.
bool TsbBurner::WritesPlainFile() const
{
    if (!FDrive || DriveRole() == 1 || !DeviceAddress.startsWith(QStringLiteral("stdio:")))
        return false;
    const QFileInfo file(DeviceAddress.mid(6));
    return !file.exists() || file.isFile();
}

// Opens the target emptied, so the old content is gone even when the burn fails later. Reading is
// allowed as well because ImageSizeOfHead reads the image's head back through the same descriptor.
// Returns -1 with the error set on failure.
int TsbBurner::OpenPlainFile()
{
    const QByteArray path = DeviceAddress.mid(6).toLocal8Bit();
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        (void)Fail(FailureText(QStringLiteral("CdvdBurnerGrabber_TrackAtOnceFromTree"), errno,
                               QString::fromLocal8Bit(strerror(errno))));
    return fd;
}

// Closes the descriptor on every path and turns the outcome into a result: cancelled first, then a
// write error, then success. A failing close counts as a failed burn, because some file systems
// report a late write error only there.
TBurnResult TsbBurner::ClosePlainFile(int fd, const QString &error)
{
    const bool closed = ::close(fd) == 0;
    if (FCancelled) {
        SetErrorText(QStringLiteral("Burning was cancelled"));
        return TBurnResult::Cancelled;
    }
    if (!error.isEmpty() || !closed)
        return Fail(FailureText(QStringLiteral("CdvdBurnerGrabber_TrackAtOnceFromTree"), 8,
                                !error.isEmpty() ? error : QString::fromLocal8Bit(strerror(errno))));
    CallBackEventer().ReportProgress(100);
    return TBurnResult::Ok;
}

namespace {

// Writes size bytes to fd, again after an interruption or a short write; the bytes written (fewer on
// an error, errno telling which).
std::size_t WriteAll(int fd, const void *data, std::size_t size)
{
    const auto *at = static_cast<const char *>(data);
    std::size_t done = 0;
    // If 10 bytes are wanted and the first write takes 4, the next one starts at byte 4 with 6
    // left. An interrupted call is repeated without counting anything.
    while (done < size) {
        const ssize_t n = ::write(fd, at + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    return done;
}

// Where a stream to a file stops: the image's head (to read its size) or its end.
struct TStreamMove
{
    int Stream = -1;
    int File = -1;
    std::int64_t Limit = -1; // bytes of the file to reach; -1: the stream's end
    std::int64_t Size = -1;  // the image's size for the progress; -1: not known
    // Keeps its value from one MoveStream call to the next, so Limit is a position in the file and
    // not an amount for one call.
    std::int64_t Written = 0;
};

// Moves the stream into the file by the kernel (through a buffer on a file system that cannot take a
// pipe's pages) until the limit or the stream's end; the error (empty: none).
QString MoveStream(TStreamMove &move, const std::atomic<bool> &cancelled)
{
    // A few hundred KB a move: the pages are written out while the image maker's copy of them is
    // still in the processor's cache.
    constexpr std::int64_t MoveBytes = std::int64_t(256) << 10;
    // When the pipe's size cannot be read fcntl gives -1, and the capacity becomes 1, so the
    // report never has a total of zero or less.
    const std::int64_t capacity = std::max(1, fcntl(move.Stream, F_GETPIPE_SZ));
    std::vector<char> buffer;
    QElapsedTimer shown;
    bool first = true;
    while (!cancelled && (move.Limit < 0 || move.Written < move.Limit)) {
        pollfd ready{move.Stream, POLLIN, 0};
        // Waits at most 100 ms at a time, so cancelling is noticed even while genisoimage sends
        // nothing.
        const int polled = poll(&ready, 1, 100);
        if (polled < 0 && errno != EINTR)
            return QString::fromLocal8Bit(strerror(errno));
        if (polled <= 0)
            continue;
        // The buffer's fill as it was when this part was taken: at the first part, then a few
        // times a second.
        int queued = 0;
        // The report gives the free part: with 262,144 of 1,048,576 bytes queued it is 786,432.
        if ((first || shown.elapsed() >= 50) && ioctl(move.Stream, FIONREAD, &queued) == 0) {
            CallBackEventer().ReportBuffer(capacity, capacity - std::min<std::int64_t>(queued, capacity));
            shown.start();
            first = false;
        }
        const std::size_t want =
            std::size_t(move.Limit < 0 ? MoveBytes : std::min(MoveBytes, move.Limit - move.Written));
        ssize_t moved = -1;
        if (buffer.empty()) {
            moved = splice(move.Stream, nullptr, move.File, nullptr, want, SPLICE_F_MOVE);
            // The refused splice has taken nothing from the pipe, so the same data is read through
            // the buffer just below. Once sized, the buffer stays in use for the rest of this call
            // and splice is not tried again.
            if (moved < 0 && (errno == EINVAL || errno == ENOSYS))
                buffer.resize(ChunkSize);
        }
        if (!buffer.empty()) {
            moved = ::read(move.Stream, buffer.data(), std::min(want, buffer.size()));
            if (moved > 0 && WriteAll(move.File, buffer.data(), std::size_t(moved)) != std::size_t(moved))
                moved = -1;
        }
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved < 0)
            return QStringLiteral("WriteFile( %1 ) failed, status %2")
                .arg(want)
                .arg(QString::fromLocal8Bit(strerror(errno)));
        // Zero bytes mean that genisoimage has closed its end: the stream is over. Whether it was
        // long enough is for the caller to check.
        if (moved == 0)
            break;
        move.Written += moved;
        if (move.Size > 0)
            CallBackEventer().ReportWriteProgress(move.Written, move.Size);
    }
    return QString();
}

// The size of the ISO 9660 image whose head the file holds, from its primary volume descriptor;
// -1 when there is none.
std::int64_t ImageSizeOfHead(int fd)
{
    std::array<unsigned char, 132> descriptor{};
    // The descriptor lies in sector 16, at byte 32,768, and is known by type 1 and the mark
    // "CD001". pread leaves the file position alone, so the next move goes on writing right after
    // the head.
    if (pread(fd, descriptor.data(), descriptor.size(), 16 * 2048) != ssize_t(descriptor.size()) ||
        descriptor[0] != 1 || std::memcmp(descriptor.data() + 1, "CD001", 5) != 0)
        return -1;
    const auto le32 = [&](int at) {
        return std::int64_t(descriptor[at]) | std::int64_t(descriptor[at + 1]) << 8 |
               std::int64_t(descriptor[at + 2]) << 16 | std::int64_t(descriptor[at + 3]) << 24;
    };
    const std::int64_t blockSize = std::int64_t(descriptor[128]) | std::int64_t(descriptor[129]) << 8;
    // The volume's block count at byte 80 times the block size at byte 128, both taken from the
    // little-endian half of the field. 358,400 blocks of 2048 bytes give 734,003,200.
    return blockSize > 0 ? le32(80) * blockSize : -1;
}

} // namespace

// Streams genisoimage's output into the plain file in two moves. The first stops right after the
// primary volume descriptor, which tells the size for the progress; the second runs to the
// stream's end. The total is then compared with that size.
TBurnResult TsbBurner::WriteDVDVideoToFile()
{
    int pid = 0;
    QString error;
    const int stream = StartDVDVideoStream(pid, error);
    if (stream < 0)
        return Fail(FailureText(QStringLiteral("ISO9660FileTree_BuildImage"), -1, error));
    // Stored before the long moves begin, so that Cancel can end the image maker from outside.
    FChildPid = pid;
    const int fd = OpenPlainFile();
    if (fd < 0) {
        ::close(stream);
        return FinishDVDVideoStream(pid, TBurnResult::Failed);
    }
    // The image's size is read from its head, in the file, instead of measuring the image first.
    TStreamMove move{.Stream = stream, .File = fd, .Limit = 17 * 2048};
    RunWorkerAndWait([&] { error = MoveStream(move, FCancelled); });
    move.Size = ImageSizeOfHead(fd);
    // Also catches the -1 for a missing descriptor, since Written is not below 0. A stream that
    // ended early, without a whole head, fails here too.
    if (error.isEmpty() && !FCancelled && move.Size < move.Written)
        error = QStringLiteral("genisoimage wrote no DVD-Video image");
    if (error.isEmpty() && !FCancelled) {
        DoStatus(QStringLiteral("Burning %1 UChars").arg(move.Size), TStatusKind::skInformation);
        CallBackEventer().ReportWriteProgress(move.Written, move.Size);
        move.Limit = -1;
        RunWorkerAndWait([&] { error = MoveStream(move, FCancelled); });
        if (error.isEmpty() && move.Written != move.Size)
            error = QStringLiteral("The image ended after %1 of %2 bytes").arg(move.Written).arg(move.Size);
    }
    const TBurnResult result = ClosePlainFile(fd, error);
    ::close(stream);
    // Reached with the pipe already closed, so an image maker still writing cannot stay blocked on
    // a full pipe while it is waited for.
    return FinishDVDVideoStream(pid, result);
}

// Copies size bytes of the source into the plain file with two threads: a reader fills blocks and
// this worker writes them in order. A block's number sits in empty, in filled or with one of the
// threads, so its bytes can be used without the lock. The caller cancels and frees the source.
TBurnResult TsbBurner::WriteSourceToFile(burn::burn_source *source, std::int64_t size)
{
    const int fd = OpenPlainFile();
    if (fd < 0)
        return TBurnResult::Failed;
    // The burn buffer: blocks read from the image while earlier ones are written.
    constexpr std::size_t BlockSize = std::size_t(1) << 20;
    constexpr std::size_t BlockCount = std::size_t(BurnCacheMB);
    std::vector<std::vector<unsigned char>> blocks(BlockCount, std::vector<unsigned char>(BlockSize));
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::pair<std::size_t, std::size_t>> filled; // block, bytes
    std::deque<std::size_t> empty;
    for (std::size_t i = 0; i < BlockCount; ++i)
        empty.push_back(i);
    bool readEnded = false;
    QString readError;
    QString writeError;
    CallBackEventer().ReportWriteProgress(0, std::max<std::int64_t>(size, 1));
    RunWorkerAndWait([&] {
        std::thread reader([&] {
            std::int64_t read = 0;
            while (read < size && !FCancelled) {
                std::size_t block = 0;
                {
                    std::unique_lock guard(lock);
                    // The reader also wakes for a write error or a cancel, not just for an empty
                    // block; otherwise it would wait for ever after the writer has given up, and
                    // the join would hang.
                    changed.wait(guard,
                                 [&] { return !empty.empty() || !writeError.isEmpty() || FCancelled; });
                    if (!writeError.isEmpty() || FCancelled)
                        break;
                    block = empty.front();
                    empty.pop_front();
                }
                // An image of 2,500,000 bytes is read as two blocks of 1,048,576 bytes and a last
                // one of 402,848.
                const int want = int(std::min<std::int64_t>(std::int64_t(BlockSize), size - read));
                int got = 0;
                while (got < want) {
                    const int n = ReadSource(source, blocks[block].data() + got, want - got);
                    if (n <= 0)
                        break;
                    got += n;
                }
                const std::scoped_lock guard(lock);
                // A source that ends too soon is an error, and the part of the block already read
                // is not written. The blocks queued before it still go to the file.
                if (got < want) {
                    readError =
                        QStringLiteral("The image ended after %1 of %2 bytes").arg(read + got).arg(size);
                    empty.push_back(block);
                    break;
                }
                read += got;
                filled.emplace_back(block, std::size_t(got));
                changed.notify_all();
            }
            const std::scoped_lock guard(lock);
            // Set on every way out of the loop, so the writer does not wait for blocks that will
            // not come.
            readEnded = true;
            changed.notify_all();
        });
        std::int64_t written = 0;
        QElapsedTimer shown;
        shown.start();
        for (;;) {
            std::pair<std::size_t, std::size_t> next;
            std::size_t waiting = 0;
            {
                std::unique_lock guard(lock);
                // Blocks already queued are still written after the reader has ended; the loop
                // stops when the queue is empty as well.
                changed.wait(guard, [&] { return !filled.empty() || readEnded; });
                if (filled.empty())
                    break;
                next = filled.front();
                filled.pop_front();
                waiting = filled.size();
            }
            const std::size_t done = WriteAll(fd, blocks[next.first].data(), next.second);
            if (done < next.second) {
                const std::scoped_lock guard(lock);
                writeError = QStringLiteral("WriteFile( %1 ) failed, status %2")
                                 .arg(next.second - done)
                                 .arg(QString::fromLocal8Bit(strerror(errno)));
            }
            written += std::int64_t(done);
            {
                const std::scoped_lock guard(lock);
                // The block goes back before the error check, and the notification also wakes a
                // reader waiting for space, which then sees writeError and stops.
                empty.push_back(next.first);
                changed.notify_all();
                if (!writeError.isEmpty())
                    break;
            }
            CallBackEventer().ReportWriteProgress(written, size);
            // The buffer's fill as it was when this block was taken: at the first block, then a few
            // times a second.
            if (written == std::int64_t(next.second) || shown.elapsed() >= 50) {
                shown.restart();
                // The block just written still counts as used at the time it was taken: with 16
                // blocks and 5 waiting, 10 are reported free.
                CallBackEventer().ReportBuffer(std::int64_t(BlockCount),
                                               std::int64_t(BlockCount - waiting - 1));
            }
        }
        {
            const std::scoped_lock guard(lock);
            changed.notify_all();
        }
        // The reader uses the locals of this function by reference, so it must have ended before
        // they go away.
        reader.join();
    });
    // A write error comes first, because it is what made the reader stop.
    return ClosePlainFile(fd, !writeError.isEmpty() ? writeError : readError);
}

// Writes the tree to ImageFile without needing a drive. The free space is checked before the file
// is opened, so an image that cannot fit does not destroy an existing file of that name.
TBurnResult TsbBurner::WriteTreeToFile()
{
    if (!FImage)
        return Fail(QStringLiteral("No file tree was built"));
    QString error;
    burn::burn_source *source = CreateTreeSource(FImage, FileSystem.Kind, error);
    if (!source)
        return Fail(FailureText(QStringLiteral("ISO9660FileTree_BuildImage"), -1, error));
    const std::int64_t size = source->get_size(source);
    const QFileInfo target(ImageFile);
    const QString folder = target.absolutePath();
    const QStorageInfo storage(folder);
    const std::int64_t free = storage.bytesAvailable();
    SetStatusText(QStringLiteral("Free %1 UChars of %2 UCHARs in directory \"%3\"")
                      .arg(free)
                      .arg(storage.bytesTotal())
                      .arg(folder));
    if (size > free) {
        if (source->cancel)
            source->cancel(source);
        burn_source_free(source);
        return Fail(
            QStringLiteral("%1 UCHARs of ISO9660/Joliet image will not fit into %2 UCHARs of free space "
                           "in \"%3\"")
                .arg(size)
                .arg(free)
                .arg(folder));
    }
    QFile file(ImageFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        burn_source_free(source);
        return Fail(
            QStringLiteral("CreateFile(\"%1\") failed, status %2").arg(ImageFile, file.errorString()));
    }
    emit CallBackEventer().OnImageFileWriting();
    TBurnResult result = TBurnResult::Ok;
    RunWorkerAndWait([&] {
        std::vector<unsigned char> buffer(ChunkSize);
        std::int64_t done = 0;
        while (done < size) {
            if (FCancelled) {
                result = TBurnResult::Cancelled;
                break;
            }
            CallBackEventer().ReportWriteProgress(done, size);
            const int want = int(std::min<std::int64_t>(ChunkSize, size - done));
            const int got = ReadSource(source, buffer.data(), want);
            // Size is what the source itself announced, so an end or an error before that point
            // means the image is incomplete.
            if (got <= 0) {
                result = Fail(FailureText(QStringLiteral("ISO9660FileTree_Read(loop)"), got, QString()));
                break;
            }
            if (file.write(reinterpret_cast<const char *>(buffer.data()), got) != got) {
                result = Fail(
                    QStringLiteral("WriteFile( %1 ) failed, status %2").arg(got).arg(file.errorString()));
                break;
            }
            done += got;
        }
    });
    // After an early stop the image maker's thread may still be waiting to hand over data, so it
    // is cancelled before the source is freed.
    if (source->cancel && result != TBurnResult::Ok)
        source->cancel(source);
    burn_source_free(source);
    file.close();
    if (result != TBurnResult::Ok) {
        if (result == TBurnResult::Cancelled)
            SetErrorText(QStringLiteral("Writing the image file was cancelled"));
        // A partial image is removed on an error as well as on a cancel, so a file left behind by
        // this method holds a whole image.
        QFile::remove(ImageFile);
        return result;
    }
    CallBackEventer().ReportProgress(100);
    return TBurnResult::Ok;
}

// Checks the job, picks the source and hands it to one of four writers: WriteTreeToFile,
// WriteDVDVideoToFile, WriteSourceToFile or WriteSource. Prepared DVD-Video arguments go before an
// image file, and an image file before a tree. A cancel from before the call still counts, so
// ClearCancel belongs before a new job.
TBurnResult TsbBurner::Burn()
{
    SetErrorText(QString());
    if (FCancelled)
        return Cancelled(QStringLiteral("Burning was cancelled"));
    FBusy = true;
    // FBusy tells Cancel that the library may be at work. The guard resets it on every return
    // below.
    const auto busy = qScopeGuard([this] { FBusy = false; });
    if (BurnOptions.MultiSession)
        DoStatus(QStringLiteral("Burning as MultiSession..."), TStatusKind::skWarning);
    if (BurnOptions.BurnMode == TBurnMode::ImageToFile)
        return WriteTreeToFile();
    if (!FDrive)
        return Fail(FailureText(QStringLiteral("CdvdBurnerGrabber_TestUnitReady"), -1,
                                QStringLiteral("No drive is open")));
    if (!IsWritableDiscType(DiscType))
        return Fail(QStringLiteral("The disc in the drive (%1) cannot be written")
                        .arg(GetDiscTypeName(DiscType).isEmpty() ? QString::number(DiscType)
                                                                 : GetDiscTypeName(DiscType)));
    // Indexed by the numeric value of BurnMode, so the order has to follow the enumeration; the
    // clamp keeps a value outside 0 to 8 from reading past the nine texts.
    static const char *const modeTexts[] = {"Track at Once",
                                            "Session at Once",
                                            "Disk at Once PQ",
                                            "Disk at Once Raw",
                                            "Image file",
                                            "Disc-At-Once PQ (from file)",
                                            "Disc-At-Once raw P-W (from file)",
                                            "Track-At-Once (from file)",
                                            "Session-At-Once (from file)"};
    DoStatus(QStringLiteral("Burning mode: ") +
                 QString::fromLatin1(modeTexts[std::clamp(static_cast<int>(BurnOptions.BurnMode), 0, 8)]),
             TStatusKind::skInformation);
    DoStatus(QStringLiteral("Burning Disk..."), TStatusKind::skInformation);
    QString error;
    std::int64_t size = 0;
    burn::burn_source *source = nullptr;
    int pid = 0;
    // This path comes first because a plain file needs no size in advance, which saves the
    // measuring run made by OpenDVDVideoStream.
    if (!FDVDArguments.isEmpty() && WritesPlainFile()) {
        BurnLogger().Log(QStringLiteral("DVDVideo_Create"));
        return WriteDVDVideoToFile();
    }
    if (!FDVDArguments.isEmpty()) {
        BurnLogger().Log(QStringLiteral("DVDVideo_Create"));
        source = OpenDVDVideoStream(size, pid, error);
        FChildPid = pid;
    } else if (BurnsFromImageFile(BurnOptions.BurnMode)) {
        BurnLogger().Log(QStringLiteral("Source file name: ") + ImageFile);
        const QByteArray path = ImageFile.toLocal8Bit();
        source = QFileInfo::exists(ImageFile) ? burn_file_source_new(path.constData(), nullptr) : nullptr;
        if (!source)
            error = QStringLiteral("Cannot read the image file ") + ImageFile;
        else
            size = source->get_size(source);
    } else if (FImage) {
        source = CreateTreeSource(FImage, FileSystem.Kind, error);
        if (source)
            size = source->get_size(source);
    } else {
        error = QStringLiteral("No file tree was built");
    }
    if (!source)
        return Fail(FailureText(QStringLiteral("ISO9660FileTree_BuildImage"), -1, error));
    // The image maker of a tree has a ring buffer of its own; other sources read through the burn
    // buffer, a file drive's plain file through its own.
    TBufferKind buffer = TBufferKind::ImageRing;
    if (WritesPlainFile()) {
        DoStatus(QStringLiteral("Burning %1 UChars").arg(size), TStatusKind::skInformation);
        const TBurnResult written = WriteSourceToFile(source, size);
        if (written != TBurnResult::Ok && source->cancel)
            source->cancel(source);
        burn_source_free(source);
        return FinishDVDVideoStream(pid, written);
    }
    if (!FImage || !FDVDArguments.isEmpty() || BurnsFromImageFile(BurnOptions.BurnMode)) {
        // The buffer holds BurnCacheMB megabytes: a value of 4 gives 2,048 chunks of 2048 bytes,
        // or 4,194,304 bytes.
        burn::burn_source *fifo = burn_fifo_source_new(source, 2048, BurnCacheMB * 512, 1);
        if (fifo) {
            // The fifo holds its own reference to the source it reads from, so ours is given back
            // and freeing the fifo later is enough. If no fifo could be made, the burn goes on
            // with the source unbuffered.
            burn_source_free(source);
            source = fifo;
            buffer = TBufferKind::Fifo;
        } else {
            buffer = TBufferKind::None;
        }
    }
    DoStatus(QStringLiteral("Burning %1 UChars").arg(size), TStatusKind::skInformation);
    const TBurnResult result = WriteSource(source, size, buffer);
    // A stopped burn leaves the image maker's thread waiting: it is told to end before the source goes.
    if (result != TBurnResult::Ok && source->cancel)
        source->cancel(source);
    burn_source_free(source);
    return FinishDVDVideoStream(pid, result);
}

// With pid 0 the result passes through unchanged, so Burn can call this for every kind of source.
// Otherwise the process is waited for whatever the result, so that no ended child is left behind,
// and is told to stop first when the burn did not succeed.
TBurnResult TsbBurner::FinishDVDVideoStream(int pid, TBurnResult result)
{
    if (pid > 0) {
        if (result != TBurnResult::Ok)
            kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        FChildPid = 0;
        // A burn that looked fine still fails when genisoimage reported an error, because the
        // image it delivered may be incomplete.
        if (result == TBurnResult::Ok && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            return Fail(FailureText(QStringLiteral("DVDVideo_Create"),
                                    WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                                    QStringLiteral("genisoimage failed")));
    }
    return result;
}

// Empties a file drive by cutting the file to zero length, or blanks a real disc and checks the
// result. A file that does not exist counts as already empty.
TBurnResult TsbBurner::Erase()
{
    SetErrorText(QString());
    if (FCancelled)
        return Cancelled(QStringLiteral("Erasing was cancelled"));
    if (!FDrive)
        return Fail(
            FailureText(QStringLiteral("CdvdBurnerGrabber_Blank"), -1, QStringLiteral("No drive is open")));
    BurnLogger().Log(QStringLiteral("CdvdBurnerGrabber_Blank: EraseType: ") +
                     (EraseOptions.Full ? QStringLiteral("ERASE_TYPE_BLANK_DISC_FULL")
                                        : QStringLiteral("ERASE_TYPE_BLANK_DISC_FAST")));
    if (DriveRole() != 1) {
        // A file drive is made empty, and only the regular file the user named as a burn target.
        if (!IsNamedFileTarget(DeviceAddress))
            return Fail(FailureText(QStringLiteral("CdvdBurnerGrabber_Blank"), -1,
                                    QStringLiteral("Only a file named as a burn target can be erased: ") +
                                        DeviceAddress));
        QFile file(DeviceAddress.mid(6));
        if (file.exists() && !file.resize(0))
            return Fail(FailureText(QStringLiteral("CdvdBurnerGrabber_Blank"), -1, file.errorString()));
        CallBackEventer().ReportProgress(100);
        return FCancelled ? Cancelled(QStringLiteral("Erasing was cancelled")) : TBurnResult::Ok;
    }
    const burn_disc_status status = burn_disc_get_status(FDrive);
    int profile = 0;
    char profileName[80] = {};
    burn_disc_get_profile(FDrive, &profile, profileName);
    // An overwritable disc that holds data is written over from its start by the burn: nothing to blank.
    if (status == BURN_DISC_BLANK && IsOverwritableProfile(profile)) {
        CallBackEventer().ReportProgress(100);
        return TBurnResult::Ok;
    }
    if (burn_disc_erasable(FDrive) != 1 || (status != BURN_DISC_FULL && status != BURN_DISC_APPENDABLE))
        return Fail(FailureText(QStringLiteral("CdvdBurnerGrabber_Blank"), -1,
                                QStringLiteral("The disc in the drive cannot be erased")));
    FBusy = true;
    RunWorkerAndWait([this] {
        // The library's second argument asks for a fast blank, so Full passes 0.
        burn_disc_erase(FDrive, EraseOptions.Full ? 0 : 1);
        while (burn_drive_get_status(FDrive, nullptr) == BURN_DRIVE_SPAWNING)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        burn_progress progress{};
        while (burn_drive_get_status(FDrive, &progress) != BURN_DRIVE_IDLE)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    });
    FBusy = false;
    const QString reason = FlushLibraryMessages();
    // The library blanks to the end whatever it is told meanwhile; the job stops after it.
    if (FCancelled)
        return Cancelled(QStringLiteral("Erasing was cancelled"));
    // The disc's state decides the outcome, whatever the library reported meanwhile; its messages
    // only supply the reason text.
    if (burn_disc_get_status(FDrive) != BURN_DISC_BLANK)
        return Fail(FailureText(QStringLiteral("CdvdBurnerGrabber_Blank"), 8,
                                reason.isEmpty() ? QStringLiteral("The disc was not erased") : reason));
    return TBurnResult::Ok;
}

// Burn, Erase, MakeVideoCDImage and BurnCueImage refuse to start while the flag is set and do not
// reset it themselves. One cancel therefore stops all the steps of a job.
void TsbBurner::ClearCancel()
{
    FCancelled = false;
}

// The counterpart of Fail for a stopped job: it stores and logs the text but returns Cancelled.
TBurnResult TsbBurner::Cancelled(const QString &text)
{
    SetErrorText(text);
    BurnLogger().Log(text);
    return TBurnResult::Cancelled;
}

void TsbBurner::Cancel()
{
    BurnLogger().Log(QStringLiteral("CdvdBurnerGrabber_Cancel"));
    // Set before the drive and the process are told to stop, so that code woken by their ending
    // already finds the flag and reports a cancel instead of an error.
    FCancelled = true;
    if (FDrive && FBusy)
        burn_drive_cancel(FDrive);
    if (const int pid = FChildPid; pid > 0)
        kill(pid, SIGTERM);
}

// ---- Video CD ----

bool TsbBurner::MakeVideoCDImage(TVideoCDKind kind, const QString &mpegFile, const QString &label,
                                 const QString &cueFile, const QString &binFile)
{
    if (FCancelled) {
        (void)Cancelled(QStringLiteral("Burning was cancelled"));
        return false;
    }
    const QString program = FindVideoCDImager();
    if (program.isEmpty()) {
        (void)Fail(QStringLiteral("vcdimager was not found"));
        return false;
    }
    const QStringList arguments{QStringLiteral("-t"),
                                kind == TVideoCDKind::SuperVideoCD ? QStringLiteral("svcd")
                                                                   : QStringLiteral("vcd2"),
                                QStringLiteral("-l"),
                                label.left(32),
                                QStringLiteral("-c"),
                                cueFile,
                                QStringLiteral("-b"),
                                binFile,
                                mpegFile};
    BurnLogger().Log(kind == TVideoCDKind::SuperVideoCD ? QStringLiteral("CdvdBurnerGrabber_SuperVideoCD")
                                                        : QStringLiteral("CdvdBurnerGrabber_VideoCD"));
    // RunProcess gets a callback that reads the cancel flag, since Cancel itself signals only the
    // process stored in FChildPid, and this one is not stored there.
    const TProcessResult run =
        RunProcess(program, arguments, CaptureOptions(-1, [this] { return FCancelled.load(); }));
    if (run.ExitCode != 0 || !QFileInfo::exists(cueFile) || !QFileInfo::exists(binFile)) {
        const QString output = QString::fromLocal8Bit(run.StdOut + run.StdErr).trimmed();
        (void)Fail(QStringLiteral("%1() failed, exception %2, status 0, text \"%3\"")
                       .arg(kind == TVideoCDKind::SuperVideoCD
                                ? QStringLiteral("CdvdBurnerGrabber_SuperVideoCD")
                                : QStringLiteral("CdvdBurnerGrabber_VideoCD"))
                       .arg(run.ExitCode)
                       .arg(output.isEmpty() ? run.Error : output.section(QLatin1Char('\n'), -1)));
        return false;
    }
    return true;
}

// Lets cdrdao write the cue image to the device. The checks that can refuse the job come before
// the drive is released. Afterwards this object holds no drive, so PrepareGrabber is needed before
// it is used again.
TBurnResult TsbBurner::BurnCueImage(const QString &cueFile, TVideoCDKind kind)
{
    SetErrorText(QString());
    if (FCancelled)
        return Cancelled(QStringLiteral("Burning was cancelled"));
    if (const QString refusal = VideoCDDriveRefusal(DeviceAddress); !refusal.isEmpty())
        return Fail(refusal);
    const QString program = FindCueImageWriter();
    if (program.isEmpty())
        return Fail(QStringLiteral("cdrdao was not found"));
    // cdrdao opens the device itself; asked to, it opens the tray once it has written the disc.
    DestroyGrabber();
    QStringList arguments{QStringLiteral("write"), QStringLiteral("--device"), DeviceAddress};
    // Without a speed limit, or with a factor of 0 or less, the option is left out and cdrdao
    // chooses the speed.
    if (BurnOptions.SpeedInKB != 0xFFFF && BurnOptions.SpeedFactor > 0)
        arguments << QStringLiteral("--speed") << QString::number(BurnOptions.SpeedFactor);
    if (EjectAfter)
        arguments << QStringLiteral("--eject");
    arguments << cueFile;
    FBusy = true;
    TProcessResult run;
    RunWorkerAndWait([&] {
        run = RunProcess(program, arguments, CaptureOptions(-1, [this] { return FCancelled.load(); }));
    });
    FBusy = false;
    // Checked before the exit code, because a stopped cdrdao can also end with an error code.
    if (FCancelled)
        return Cancelled(QStringLiteral("Burning was cancelled"));
    if (run.ExitCode != 0)
        return Fail(VideoCDWriteErrorText(kind, QString::fromLocal8Bit(run.StdErr).trimmed()));
    return TBurnResult::Ok;
}

} // namespace vtl
