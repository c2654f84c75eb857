/*
 * Carries a burn job from the choice of a drive to a written disc. The list of writers is made
 * first, then the chosen drive is read again and its disc checked, with questions to the user
 * about unsuitable or filled discs. StartBurning repeats the disc check, grabs the drive, turns
 * the job's output kind into an ordered list of actions and runs them, passing status and progress
 * to the job's log. The burner object, the drive list and the erase decision are shared by these
 * steps, so a held drive is let go before it is examined again. Failures inside the steps travel
 * as exceptions and leave StartBurning as text.
 */
#include "burning/DiscJobBurner.h"

#include "burning/BurnEvents.h"
#include "burning/BurnLibrary.h"
#include "burning/BurnOptionsModel.h"
#include "burning/BurnText.h"
#include "output/BurnDiskJob.h"
#include "output/BurnJobLog.h"
#include "output/BurnRequest.h"
#include "output/BurnRunState.h"
#include "output/BurnWizardHost.h"
#include "output/BurnWizardPages.h"
#include "output/BurnWorkFolders.h"
#include "output/DiscFileSystem.h"
#include "platform/Dialogs.h"
#include "utility/FileRoutine.h"
#include "utility/Routine.h"

#include <QFileInfo>

namespace vtl {

// The job's file system kinds are the burner's.
static_assert(int(TFileSystemKind::Joliet) == fsISO9660Joliet && int(TFileSystemKind::UDF) == fsUDF &&
              int(TFileSystemKind::UDFAndISO) == fsUDFISO);

TDiscJobBurner::TDiscJobBurner() = default;

// The file trees and the held drive are given up while the library still runs, and the library is
// shut down last. It is stopped only if this object started it.
TDiscJobBurner::~TDiscJobBurner()
{
    FBurner.DestroyFileTrees();
    FBurner.DestroyGrabber();
    if (FLibraryStarted)
        (void)UninitializeStarBurn();
}

void TDiscJobBurner::HookLog(TBurnDiskJob &job)
{
    // Replacing the hook object deletes the previous one, and Qt drops its connection with it, so
    // a second call does not write each line twice. The job is captured by reference and must live
    // as long as the hook.
    FLogHook = std::make_unique<QObject>();
    FLogJob = &job;
    QObject::connect(&BurnLogger(), &TsbLogger::OnLog, FLogHook.get(),
                     [&job](const QString &text) { job.Log().AddToLog(QStringLiteral("BurnerLog"), text); });
}

void TDiscJobBurner::Log(const QString &routine, const QString &text, bool summary)
{
    // Before HookLog has been called there is no job to write to, and the line is dropped.
    if (FLogJob)
        FLogJob->Log().AddToLog(routine, text, summary);
}

void TDiscJobBurner::SetSearchDisplay(std::function<void(bool searching)> display)
{
    FFinder.OnSearching = std::move(display);
}

// Cheap to call again: once the library has started and a search has been made, it does nothing.
// Methods that need the list call it first, and a failed library start is tried again on the next
// call.
void TDiscJobBurner::PrepareBurner()
{
    if (!FLibraryStarted)
        FLibraryStarted = InitializeStarBurn();
    if (!FSearched)
        PrepareBurnerList();
}

void TDiscJobBurner::PrepareBurnerList()
{
    // The chosen drive is known by its address: the list's order may change with the search.
    const TsbDeviceItem *chosen = FSearched ? GetSelectedDevice() : nullptr;
    const QString address = chosen ? chosen->Address : QString();
    // A drive still held by the burner could not be opened by the search and would be missing from
    // the new list.
    FBurner.DestroyGrabber();
    // The library must run before drives are searched for.
    if (!FLibraryStarted && !Settings.BurnerSupportDisabled)
        FLibraryStarted = InitializeStarBurn();
    if (Settings.BurnerSupportDisabled || !FLibraryStarted) {
        FFinder.Devices.clear();
        // Marked as searched even without a search, so PrepareBurner does not come back here on
        // each call. Calling PrepareBurnerList directly is the way to try again.
        FSearched = true;
        return;
    }
    FFinder.Find();
    // Every drive that can write is offered.
    std::erase_if(FFinder.Devices, [](const TsbDeviceItem &item) { return !item.CanWrite(); });
    FSearched = true;
    // The index is set after the read-only drives have been removed, since removal shifts the
    // positions. If the chosen drive was third and is now first, the setting goes from 2 to 0. If
    // it is gone, the old index stays and GetSelectedDevice deals with it.
    for (std::size_t i = 0; i < FFinder.Devices.size(); ++i)
        if (!address.isEmpty() && FFinder.Devices[i].Address == address)
            Settings.Burner.DiskBurnSelectedDevice = int(i);
}

// The pointer leads into the finder's list and is valid only until that list is made again.
// Anything that processes events can cause that, so callers ask again after such a step.
const TsbDeviceItem *TDiscJobBurner::GetSelectedDevice() const
{
    if (FFinder.Devices.empty())
        return nullptr;
    const int index = Settings.Burner.DiskBurnSelectedDevice;
    if (index >= 0 && index < int(FFinder.Devices.size()))
        return &FFinder.Devices[std::size_t(index)];
    // An index outside the list falls back to the last drive: with two drives, both 5 and -1 give
    // the second one. Null is therefore returned only for an empty list.
    return &FFinder.Devices.back();
}

QString TDiscJobBurner::BurnerListText()
{
    PrepareBurner();
    const TsbDeviceItem *device = GetSelectedDevice();
    if (!device)
        return QStringLiteral("No burner");
    return device->DriveLetter + QStringLiteral("  ") + device->Product;
}

std::int64_t TDiscJobBurner::DiscFreeBytes()
{
    PrepareBurner();
    const TsbDeviceItem *device = GetSelectedDevice();
    // The -1 stands for having no drive at all, which keeps it apart from a disc with 0 bytes
    // left.
    return device ? device->DiscSpace.FreeBytes : -1;
}

bool TDiscJobBurner::RereadSelectedDevice(QString &reason)
{
    const TsbDeviceItem *device = GetSelectedDevice();
    // No drive is not a reading failure. Callers look for a missing drive themselves and have
    // their own words for it.
    if (!device)
        return true;
    // The list may be made again while the drive is read (the window's events go on): the drive is
    // known by its address.
    const QString address = device->Address;
    const QString name = device->DriveLetter + QStringLiteral("  ") + device->Product;
    // A drive the burner still holds cannot be opened again.
    FBurner.DestroyGrabber();
    // Opening a drive may wait for its disc to spin up: the window stays alive meanwhile.
    TResult<TsbDeviceItem> item = FFinder.Examine(address);
    if (!item) {
        // Both values go in through a single arg call, so a percent sign inside the drive's name
        // is not taken for the place of the error text.
        reason = QStringLiteral("The disk in your burner could not be read.\r\n\r\nBurner: %1\r\n%2")
                     .arg(name, item.Error());
        return false;
    }
    // If the list was made again meanwhile and no longer has this address, the fresh record is
    // dropped and the call still succeeds. On a failed read the old record stays in the list
    // unchanged.
    for (TsbDeviceItem &listed : FFinder.Devices)
        if (listed.Address == address) {
            listed = std::move(item).Value();
            break;
        }
    return true;
}

TInsertedDisc TDiscJobBurner::SupportedDiskTypeInserted(QString &media)
{
    media.clear();
    const TsbDeviceItem *device = GetSelectedDevice();
    if (!device)
        return TInsertedDisc::NoDisc;
    const QString routine = QStringLiteral("SupportedDiskTypeInserted");
    // Filled before the disc is judged, because the refusals built by InsertedDiscMessage name the
    // media this drive can write.
    media = GetDeviceMediaText(*device, {.DVD = true, .CD = true, .BluRay = true});
    const std::int32_t type = device->DiscType;
    Log(routine, QStringLiteral("Disk Type: ") + GetDiscTypeName(type), true);
    TInsertedDisc answer = TInsertedDisc::Supported;
    // The tests go from the general to the particular: is there a disc, is its type known, can
    // that type be written at all, and can this drive write it. Each answer leads to a different
    // message, so the order matters.
    if (type == DISC_TYPE_NO_MEDIA || type == DISC_TYPE_UNKNOWN) {
        Log(routine, QStringLiteral("Disk Type Unknown"), true);
        answer = type == DISC_TYPE_NO_MEDIA ? TInsertedDisc::NoDisc : TInsertedDisc::UnknownMedium;
    } else if (!IsWritableDiscType(type)) {
        Log(routine, QStringLiteral("Disk Type Unwritable"), true);
        answer = TInsertedDisc::ReadOnly;
    } else {
        // Only here does the drive itself count: a writable type whose flag the drive lacks
        // becomes NotSupported, not ReadOnly.
        const bool supported = device->WritesDiscType(type);
        Log(routine,
            QStringLiteral("Supported: ") + (supported ? QStringLiteral("True") : QStringLiteral("False")));
        answer = supported ? TInsertedDisc::Supported : TInsertedDisc::NotSupported;
    }
    Log(routine, QStringLiteral("End: %1").arg(static_cast<int>(answer)));
    return answer;
}

QString InsertedDiscMessage(TInsertedDisc disc, const QString &media)
{
    const QString ensure =
        QStringLiteral(
            "\r\n\r\nEnsure you have inserted a writable disk that is supported by your burner (%1)")
            .arg(media);
    switch (disc) {
    case TInsertedDisc::NoDisc:
        return QStringLiteral("You do not have a disk inserted into your burner.");
    case TInsertedDisc::NotSupported:
        return QStringLiteral(
                   "The disk type you have inserted is not supported by your burner.  Please insert "
                   "one of the following types: ") +
               media + QStringLiteral("\r\n\r\nThen click \"Finish\" to commence burning.");
    case TInsertedDisc::UnknownMedium:
        return QStringLiteral("There does not appear to be a valid disk inserted into your burner.") + ensure;
    case TInsertedDisc::ReadOnly:
        return QStringLiteral(
                   "The disk type that you have inserted inserted into your burner is not writable.") +
               ensure;
    case TInsertedDisc::Supported:
        // Supported has no message of its own; leaving the switch gives it the general text below,
        // so the function returns some text for each value.
        break;
    }
    return QStringLiteral(
               "The disk that you have inserted into your burner does not appear to be writable.") +
           ensure;
}

// The output kind decides how strict the check is: a Video CD needs a CD and is refused otherwise,
// while DVD output on another disc is only advised against and may go on after a yes.
bool ConfirmDiscKind(std::int32_t discType, TOutputAction action, QString &reason, TQuestionHost &questions)
{
    // A file drive has no physical disc to be compatible with, so it passes for each output kind
    // without a question.
    if (discType == DISC_TYPE_IMAGE_FILE)
        return true;
    if (action == TOutputAction::BurnVCD && !IsCDDiscType(discType)) {
        reason = QStringLiteral("You appear to have a DVD disk inserted into your burner.  For compatibility "
                                "with the VCD format you "
                                "must use CD-R or CD-RW disks.");
        return false;
    }
    if ((action == TOutputAction::BurnDVD || action == TOutputAction::BurnDVDPC) &&
        !IsDVDDiscType(discType) &&
        questions.Ask(
            QStringLiteral("For best compatibility, it is recommended that DVD disks are used when burning "
                           "DVD format slideshows.  Are you sure you want to continue?"),
            TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes) {
        BurnLogger().Log(QStringLiteral("Warning: Not using DVD disks for DVD format"));
        // An empty reason together with false says that the user chose to stop, as opposed to a
        // refusal that has to be explained.
        reason.clear();
        return false;
    }
    return true;
}

// Runs the checks from cheapest to slowest: the list, the drive's fitness for Video CD, a new
// reading of the disc, its type, and finally the questions. The first failure ends it. A later
// success leaves EraseDisc set to what the user agreed to, for BuildActionList to use.
bool TDiscJobBurner::ValidateSelectedDevice(TOutputAction action, QString &reason, TQuestionHost &questions)
{
    try {
        PrepareBurner();
    } catch (const std::exception &e) {
        reason = QString::fromUtf8(e.what());
        return false;
    }
    if (!GetSelectedDevice())
        return false; // the caller's own message: no valid burner
    // Told before the show is made: the burn would refuse the drive only after the render.
    if (action == TOutputAction::BurnVCD) {
        reason = VideoCDDriveRefusal(GetSelectedDevice()->Address);
        if (!reason.isEmpty())
            return false;
    }
    // The record in the list may be as old as the last search and the disc changed since, so the
    // judgement below is made on a fresh reading.
    if (!RereadSelectedDevice(reason))
        return false;
    const QString routine = QStringLiteral("ValidateSelectedDevice");
    QString headline;
    QString details;
    (void)DeviceAndDiskInfoStr(GetSelectedDevice(), headline, details);
    Log(routine, headline + QStringLiteral(": ") + details, true);
    QString media;
    const TInsertedDisc disc = SupportedDiskTypeInserted(media);
    // If the list has become empty during the reading, the answer is NoDisc and the method ends
    // here, before the lines below that use the drive without a null test.
    if (disc != TInsertedDisc::Supported) {
        reason = InsertedDiscMessage(disc, media);
        return false;
    }
    Log(routine, QStringLiteral("DISC_INFORMATION is Valid"));
    // The disc's kind is settled before its data, so nobody is asked to erase a disc that would
    // then be turned down.
    if (!ConfirmDiscKind(GetSelectedDevice()->DiscType, action, reason, questions) ||
        !CheckDiscData(reason, questions))
        return false;
    Log(routine, QStringLiteral("RESULT: TRUE"));
    return true;
}

// Needs a selected drive, as it uses the pointer without testing it. False comes with a reason for
// a refusal and with an empty one when the user declined.
bool TDiscJobBurner::CheckDiscData(QString &reason, TQuestionHost &questions)
{
    const TsbDeviceItem &device = *GetSelectedDevice();
    // Handed to DecideErase as a function, so the question appears only for a disc that holds data
    // and can be erased.
    const auto ask = [&device, &questions] {
        const QString disc = (device.DiscLabel.isEmpty() ? QStringLiteral("without label")
                                                         : QStringLiteral("\"%1\"").arg(device.DiscLabel)) +
                             QStringLiteral(" (") + GetDiscTypeName(device.DiscType) + QLatin1Char(')');
        const QString text =
            QStringLiteral(
                "The disk inserted in your burner already contains data.  If you proceed all data on "
                "the disk will be erased!\r\n\r\nDisk: %1\r\nBurner: %2  %3\r\n\r\nAre you sure you "
                "want to erase this disk?")
                .arg(disc, device.DriveLetter, device.Product);
        return questions.Ask(text, TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes;
    };
    // Cleared before the decision, so that a yes given for an earlier disc cannot erase this one.
    EraseDisc = false;
    BurnLogger().Log(QStringLiteral("Need to erase disk: ") +
                     (device.DiscSpace.HasData ? QStringLiteral("True") : QStringLiteral("False")));
    switch (DecideErase(device.DiscStatus, device.Erasable, ask)) {
    case TEraseOutcome::BurnAsIs:
        // Only reached for a disc without data to erase. Zero free bytes on a real drive then
        // leaves nothing to write to; file drives are exempt from this test.
        if (!device.IsFile && device.DiscSpace.FreeBytes == 0) {
            reason = QStringLiteral("No space remaining on disk");
            return false;
        }
        return true;
    case TEraseOutcome::EraseFirst:
        EraseDisc = true;
        return true;
    case TEraseOutcome::NotErasable:
        reason = QStringLiteral(
            "The disk that is inserted in your burner is not blank and cannot be erased.  Please "
            "insert a blank or erasable disk.");
        return false;
    case TEraseOutcome::Declined:
        BurnLogger().Log(QStringLiteral("Don't erase disk"));
        break;
    }
    // Only the declined case arrives here. RecheckDiscBeforeBurn recognises the empty reason and
    // puts its own sentence in its place.
    reason.clear();
    return false;
}

bool TDiscJobBurner::RecheckDiscBeforeBurn(TBurnDiskJob &job, QString &error)
{
    // The show was made after the check at "Finish": a disc put in meanwhile is looked at again.
    if (!RereadSelectedDevice(error))
        return false;
    // Asked for again after the reading, which may have replaced the list. Without a drive this
    // step passes, and GetBurnerAndLockDrive then reports that no burner is available.
    const TsbDeviceItem *device = GetSelectedDevice();
    if (!device)
        return true;
    if (device->DiscStatus != TDiscStatus::Appendable && device->DiscStatus != TDiscStatus::Full) {
        // A blank disc has nothing to erase.
        EraseDisc = false;
        return true;
    }
    // A yes from the earlier check still holds and is not asked for twice. Without one, a filled
    // disc put in since then goes through the full question.
    if (EraseDisc || CheckDiscData(error, job.Questions()))
        return true;
    // StartBurning looks at the text and not at the result, so a refusal with an empty text would
    // be taken as permission to burn.
    if (error.isEmpty())
        error = QStringLiteral("The disk inserted in your burner already contains data and was not erased.  "
                               "Nothing was burnt.");
    return false;
}

void TDiscJobBurner::Cancel()
{
    FBurner.Cancel();
}

// Copies what the burner has to know from the list's record, grabs the drive, and then fits the
// user's options to it. On success the drive stays held until DestroyGrabber, which StartBurning
// calls on each of its ways out.
bool TDiscJobBurner::GetBurnerAndLockDrive(TBurnDiskJob &job, QString &error)
{
    const QString routine = QStringLiteral("GetBurnerAndLockDrive");
    const TsbDeviceItem *device = GetSelectedDevice();
    if (!device) {
        error = QStringLiteral("No burner is available");
        return false;
    }
    job.Log().AddToLog(routine, QStringLiteral("Start"));
    // The address and the disc's data are set before PrepareGrabber, which takes no arguments and
    // works with what the burner holds.
    FBurner.DeviceAddress = device->Address;
    FBurner.DiscSpace = device->DiscSpace;
    FBurner.WriteModes = device->WriteModes;
    FBurner.DiscType = device->DiscType;
    job.Log().AddToLog(QStringLiteral("GetSelectedDevice_DeviceName"),
                       QStringLiteral("Name: ") + device->Address);
    job.Log().AddToLog(routine, QStringLiteral("PrepareGrabber"));
    if (!FBurner.PrepareGrabber()) {
        error = FBurner.ErrorText();
        job.Log().AddToLog(routine, QStringLiteral("Lock drive error: ") + error, true);
        return false;
    }
    // The grabbed drive keeps its tray shut until it is released.
    BurnLogger().Log(QStringLiteral("CdvdBurnerGrabber_Lock"));
    TBurnOptionsModel options(Settings.Burner);
    // Connected before the settings are loaded, so messages from that step reach the job's log
    // too.
    options.Log = [&job](const QString &name, const QString &message) { job.Log().AddToLog(name, message); };
    options.LoadSettings();
    int current = 0;
    // The speeds are read through the burner, which is why this follows the grab. The current
    // speed is handed back as well but is not needed here.
    options.PrepareSettings(device->WriteModes, FBurner.ReadWriteSpeeds(current), device->DiscType);
    FBurner.BurnOptions = options.GetBurnOptions();
    FBurner.EraseOptions = options.GetEraseOptions();
    return true;
}

void TDiscJobBurner::AddFilesToISOTree(TBurnDiskJob &job, const QStringList &files,
                                       const QString &firstFolderName)
{
    FBurner.CreateFileTree();
    if (!FBurner.HasFileTree())
        throw EError(FBurner.ErrorText());
    QString current = firstFolderName;
    QString made;
    bool folderMade = false;
    for (const QString &entry : files) {
        if (entry.startsWith(QStringLiteral("New_Folder: "))) {
            // The marker is 12 characters long, so "New_Folder: Music" leaves "Music". The folder
            // itself is made only when a file needs it, and a marker with no files after it adds
            // nothing to the disc.
            current = entry.mid(12);
            continue;
        }
        // Long lists take time, so the window gets a turn with each file.
        job.Log().ProcessMessages();
        QString folder;
        // Files meant for the disc's root skip the folder step and leave the current folder as it
        // is for the entries that follow.
        if (!job.Folders().IsDiscRootFile(entry) && !current.isEmpty()) {
            if (!folderMade || made != current) {
                // AddFolder returns the name the folder got, which may differ from the one asked
                // for. Files are added under the returned name.
                made = FBurner.AddFolder(current);
                folderMade = true;
                // Falling back to the requested name keeps the two names equal; otherwise a new
                // folder would be tried for each further file.
                if (made.isEmpty())
                    made = current;
                current = made;
            }
            folder = made;
        }
        if (!FBurner.AddFile(entry, folder))
            throw EError(QStringLiteral("Add File Error: ") + entry);
    }
}

// Adds the actions in the order in which they will run, and sets up the burner's label, file
// system and file tree on the way. Throws when source files are missing or the tree cannot be
// built, which StartBurning turns into the job's error.
void TDiscJobBurner::BuildActionList(TBurnDiskJob &job)
{
    const QString routine = QStringLiteral("BuildActionList");
    job.Log().AddToLog(routine, QStringLiteral("Start"));
    // The list is a member and still holds the previous job's actions.
    FActionList.Clear();
    // Must be the first action, since the ones after it write to the disc.
    if (EraseDisc) {
        FActionList.Add(&FEraseAction, QStringLiteral("Erasing Disk..."));
        job.Log().AddToLog(routine, QStringLiteral("Adding Erase action 1"));
    }
    const TOutputAction action = job.Request().GetOutputAction();
    FBurner.VolumeLabel = job.Request().GetDiscLabel();
    FBurner.Publisher = QStringLiteral("Morvik Software");
    if (action == TOutputAction::BurnVCD || action == TOutputAction::BurnDVD) {
        const TSlideshowFormat format = job.Request().GetSelectedSlideshowFormat();
        TsbVideoBurnOptions &options = FVideoFileAction.Options;
        // The action outlives a job, so its options start from their defaults. Otherwise the MPEG
        // file of an earlier Video CD would still be set when a DVD is burnt.
        options = TsbVideoBurnOptions();
        options.IsDVD = action == TOutputAction::BurnDVD;
        // The extended formats are burnt as the plain kind they are based on: XVCD as Video CD and
        // XSVCD as Super Video CD. Formats outside these four give Other.
        options.VideoCDKind = (format == TSlideshowFormat::VCD || format == TSlideshowFormat::XVCD)
                                  ? TVideoCDKind::VideoCD
                              : (format == TSlideshowFormat::SVCD || format == TSlideshowFormat::XSVCD)
                                  ? TVideoCDKind::SuperVideoCD
                                  : TVideoCDKind::Other;
        if (options.IsDVD) {
            options.VideoTSFolder =
                IncludeTrailingSlash(job.Folders().DVDFilesFolder) + QStringLiteral("VIDEO_TS");
            // Checked here so that a missing folder stops the job before any action runs,
            // including the erase.
            if (!QFileInfo(options.VideoTSFolder).isDir())
                throw EError(QStringLiteral("The DVD files could not be found: ") + options.VideoTSFolder);
        } else {
            options.MPEGFile = job.Folders().GetVideoFile();
        }
        options.VolumeLabel = job.Request().GetDiscLabel();
        options.Publisher = QStringLiteral("Morvik Software");
        FActionList.Add(&FVideoFileAction, QStringLiteral("Burning Video to Disk..."));
        job.Log().AddToLog(routine, QStringLiteral("Adding Video action 1"));
    } else if (action == TOutputAction::BurnVideo || action == TOutputAction::BurnPC ||
               action == TOutputAction::BurnDVDPC || action == TOutputAction::BurnPDF ||
               action == TOutputAction::BurnImages) {
        TDiscFileSystem fileSystem;
        GetFileSystem(job, fileSystem);
        FBurner.FileSystem = TsbFileSystem();
        // A plain cast of the number, which is valid because the assertion at the top of the
        // namespace ties the two enumerations together.
        FBurner.FileSystem.Kind = TFileSystemKind(fileSystem.Kind);
        FBurner.FileSystem.ISOOption = fileSystem.Option;
        FBurner.FileSystem.UDFRevision = fileSystem.UDFRevision;
        // A multishow compilation takes its extra files, and every other mode takes the files the
        // job generated.
        const QStringList &pcFiles = job.Request().GetMode() == TBurnJobMode::MultishowCompile
                                         ? job.Folders().ExtraFiles()
                                         : job.Folders().GeneratedFiles();
        if (action == TOutputAction::BurnDVDPC) {
            // The player and its autorun file go beside VIDEO_TS, as on a PC disc; the rest into the
            // folders the list names.
            QStringList others;
            QStringList rootFiles;
            for (const QString &entry : pcFiles) {
                if (entry.isEmpty())
                    continue;
                // A folder marker is never taken for a root file. It goes with the other entries,
                // where its place in the order decides which files belong to it.
                const bool marker = entry.startsWith(QStringLiteral("New_Folder: "));
                (!marker && job.Folders().IsDiscRootFile(entry) ? rootFiles : others) << entry;
            }
            // The tree is complete after this call, so this output needs no file tree action and
            // gets only the burn action below.
            if (!FBurner.CreateDVDVideoUDFTree(job.Folders().DVDFilesFolder, others,
                                               QStringLiteral("VTL_FILES"), rootFiles))
                throw EError(FBurner.ErrorText());
        } else {
            QStringList files;
            QString first;
            QString caption;
            if (action == TOutputAction::BurnVideo) {
                // Both tests come before anything is added to the tree, and they tell a path that
                // was never set from a file that has gone.
                if (job.Folders().GetVideoFile().isEmpty())
                    throw EError(QStringLiteral("No MPEG source file is specified!"));
                if (!QFileInfo::exists(job.Folders().GetVideoFile()))
                    throw EError(QStringLiteral("MPEG source file could not be located!"));
                files << job.Folders().GetVideoFile();
                if (job.Request().GetAddAutoRun()) {
                    // The player's autorun file and the player go into the disc's root.
                    const QString viewer = job.Host().GetViewerExePath();
                    files << IncludeTrailingSlash(QFileInfo(viewer).path()) + QStringLiteral("Autorun.inf")
                          << viewer;
                }
                for (const QString &file : files)
                    job.Log().AddToLog(QStringLiteral("GetBurnFileActions_BurnMPEG"),
                                       QStringLiteral("InsertFile: ") + file);
                caption = QStringLiteral("Preparing MPEG for Burning...");
            } else {
                job.Log().AddToLog(QStringLiteral("GetBurnFileActions_BurnImages"),
                                   QStringLiteral("PC Slideshow File Count: %1").arg(pcFiles.size()));
                // These files start in VTL_FILES until a marker names another folder. For a video
                // the first folder stays empty, which puts its files in the root.
                files = pcFiles;
                first = QStringLiteral("VTL_FILES");
                caption = QStringLiteral("Preparing Files for Burning...");
            }
            AddFilesToISOTree(job, files, first);
            // The file system is copied into the action, so it has to be settled on the burner
            // before this point.
            FFileTreeAction.FileSystem = FBurner.FileSystem;
            FActionList.Add(&FFileTreeAction, caption);
            job.Log().AddToLog(routine, QStringLiteral("Adding File action 1"));
        }
        job.Log().AddToLog(routine, QStringLiteral("Adding Burn action 1"));
        FActionList.Add(&FBurnAtOnceAction, QStringLiteral("Burning Files to Disk"));
    }
    // The disc stays in the drive when the computer is to shut down after the job, whatever the
    // eject setting says.
    FBurner.EjectAfter = Settings.Burner.BurnDiskEjectAfter && !job.State().ShutdownOnCompletion;
    job.Log().AddToLog(routine, QStringLiteral("Eject After: ") +
                                    (FBurner.EjectAfter ? QStringLiteral("True") : QStringLiteral("False")));
    job.Log().AddToLog(routine, QStringLiteral("End, Action Count: %1").arg(FActionList.Items.size()));
}

// All three conditions have to hold: an error, this wording, and a mode that burns track at once.
// The wording is compared letter for letter, spelling included, so changing the message where it
// is raised would stop it from being recognised.
bool IsTrackAtOnceWriteError(const QString &text, TStatusKind kind, std::int32_t diskBurnMode)
{
    return kind == TStatusKind::skError &&
           text.contains(QStringLiteral("An unexpected write error occured while burning your")) &&
           BurnsInTrackAtOnce(diskBurnMode);
}

void TDiscJobBurner::BurnActionEvent(TBurnDiskJob &job, const QString &text, TStatusKind kind)
{
    // Errors and warnings are also marked for the log's summary, and other messages go only into
    // the full log.
    const QString routine = QStringLiteral("BurnActionEvent");
    if (kind == TStatusKind::skError)
        job.Log().AddToLog(routine, QStringLiteral("Burn Error: ") + text, true);
    else if (kind == TStatusKind::skWarning)
        job.Log().AddToLog(routine, QStringLiteral("Burn Warning: ") + text, true);
    else
        job.Log().AddToLog(routine, text);
    job.Log().LogOut(text, false, true);
    if (IsTrackAtOnceWriteError(text, kind, Settings.Burner.DiskBurnMode))
        job.State().BurnWriteErrorInTrackAtOnce = true;
}

void TDiscJobBurner::BurnProgress(TBurnDiskJob &job, int percent)
{
    // Reports above 100 are cut, so 103 is handled as 100.
    percent = std::min(percent, 100);
    const bool erasing = job.State().JobState == jsErasing;
    // Limits the log to steps of five: reports of 3, 5, 8 and 11 write lines for 5 and 11, because
    // 11 is the first value at or past 10. The values 98 and 100 are written whenever they come.
    // The progress bar below moves with each report.
    if (percent >= FLastBurnPercent + 5 || percent == 98 || percent == 100) {
        FLastBurnPercent = percent;
        BurnActionEvent(
            job,
            (erasing ? QStringLiteral("Erasing disk - %1%") : QStringLiteral("Burning disk - %1%"))
                .arg(percent),
            TStatusKind::skInformation);
    }
    const QString suffix =
        job.Log().GetExtraBurnDetails() ? QStringLiteral(" - %1%").arg(percent) : QString();
    if (erasing)
        job.Log().UpdateProgress(QStringLiteral("Erasing Disk") + job.Log().FormatTaskNumber(4) + suffix,
                                 QStringLiteral("Erasing Disk"), 65, 7, percent, 100);
    else
        job.Log().UpdateProgress(QStringLiteral("Burning Disk") + job.Log().FormatTaskNumber(4) + suffix,
                                 QStringLiteral("Burning Disk"), 72, 25, percent, 100);
}

// Returns an empty string for success and the error text otherwise. The order is fixed: clear an
// old cancel, check the disc, grab the drive, connect the handlers, build the actions, run them,
// clean up. Each stage before the handlers runs only while there is no error yet.
QString TDiscJobBurner::StartBurning(TBurnDiskJob &job)
{
    const QString routine = QStringLiteral("StartBurning");
    job.Log().AddToLog(routine, QStringLiteral("Start"));
    // A cancel of an earlier job is not this one's; a cancel from now on ends this job's steps.
    FBurner.ClearCancel();
    // The job burns from here on: a Cancel while the disc is read again below asks to stop the burn, and
    // its "Yes" reaches the burner.
    job.State().JobState = jsBurning;
    // The library's lines, from the look at the disc on, go into the job's log.
    QObject context;
    // With HookLog in use, the library's lines already reach the job's log, and a second
    // connection would write each of them twice.
    if (!FLogHook)
        QObject::connect(&BurnLogger(), &TsbLogger::OnLog, &context, [&job](const QString &text) {
            job.Log().AddToLog(QStringLiteral("BurnerLog"), text);
        });
    QString error;
    try {
        PrepareBurner();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (error.isEmpty())
        (void)RecheckDiscBeforeBurn(job, error);
    // The last part covers a refusal without a text, since an empty error would be taken as
    // success further down.
    if (error.isEmpty() && !GetBurnerAndLockDrive(job, error) && error.isEmpty())
        error = QStringLiteral("No burner is available");
    // A Cancel the user confirmed while the drive was read or taken: nothing is erased or written.
    if (error.isEmpty() && (FBurner.CancelRequested() || job.State().Cancelled))
        error = QStringLiteral("Burning was cancelled");
    if (!error.isEmpty()) {
        job.Log().AddToLog(routine, QStringLiteral("Burn Error: ") + error, true);
        // The drive may already have been grabbed when the cancel was noticed, so it is let go
        // before this early return.
        FBurner.DestroyGrabber();
        job.State().JobState = jsIdle;
        return error;
    }
    job.State().BurnWriteErrorInTrackAtOnce = false;
    FLastBurnPercent = 0;
    // The local context object owns these connections, so they end when the method returns and no
    // handler can run later with a job that is gone.
    QObject::connect(&CallBackEventer(), &TsbCallBackEventer::OnProgress, &context,
                     [this, &job](int percent) { BurnProgress(job, percent); });
    QObject::connect(
        &FActionList, &TsbActionList::OnStatus, &context,
        [this, &job](const QString &text, TStatusKind kind) { BurnActionEvent(job, text, kind); });
    QObject::connect(
        &FBurner, &TsbBurner::OnStatus, &context,
        [this, &job](const QString &text, TStatusKind kind) { BurnActionEvent(job, text, kind); });
    QObject::connect(&CallBackEventer(), &TsbCallBackEventer::OnBuffer, &context,
                     [&job](int percent) { job.Log().ShowBufferLevel(percent); });
    QObject::connect(&CallBackEventer(), &TsbCallBackEventer::OnImageFileWriting, &context,
                     [&job] { job.Log().EnableBufferDisplay(false); });
    try {
        // Comes after the grab and the connections, so that messages from building the file tree
        // reach the job as well.
        BuildActionList(job);
        FActionList.Burner = &FBurner;
        FActionList.ShowStageStatus = job.Log().GetExtraBurnDetails();
        for (const TsbActionItem &item : FActionList.Items) {
            job.Log().LogOut(QString(), true, true);
            job.Log().LogOut(item.Caption, true, true);
            // The state is told from the caption, which must stay the same text as the one
            // BuildActionList gives the erase action. BurnProgress reads this state to choose
            // between the erasing and burning texts.
            job.State().JobState = item.Caption == QStringLiteral("Erasing Disk...") ? jsErasing : jsBurning;
            try {
                item.Action->Execute(FActionList);
            } catch (const std::exception &e) {
                // The action's message is the job's failure.
                error = QString::fromUtf8(e.what());
                // An exception without a message still has to end as a failure, and an empty text
                // would read as success to the caller.
                if (error.isEmpty())
                    error = QStringLiteral("Burning failed");
                // A burn the user stopped keeps the paused look of its Cancel.
                if (!FBurner.CancelRequested())
                    job.Log().SetProgressBarState(2);
                // Sent through the same path as the burner's own messages, so a track-at-once
                // write error thrown by an action also sets its flag.
                BurnActionEvent(job, error, TStatusKind::skError);
                // The remaining actions depend on this one: after a failed erase nothing may be
                // written.
                break;
            }
        }
        FActionList.Burner = nullptr;
        // Brings the bar to its end even if the last report stopped short of 100. After a failure
        // it stays where it was.
        if (error.isEmpty())
            BurnProgress(job, 100);
        job.Log().AddToLog(routine, QStringLiteral("Finished tasks"));
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        job.Log().AddToLog(routine, QStringLiteral("Burn Error: ") + error, true);
    }
    // Whatever the worker reported arrives before the handlers go.
    job.Log().ProcessMessages();
    // Repeated here because an exception from BuildActionList or the log skips the reset inside
    // the block above.
    FActionList.Burner = nullptr;
    // The cleanup is shared by success, failure and cancel. The file trees go first, and then the
    // drive is released for the next reading or search.
    FBurner.DestroyFileTrees();
    FBurner.DestroyGrabber();
    job.Log().ShowBufferLevel(0);
    // The permission to erase was for this burn only. Another job has to ask again.
    EraseDisc = false;
    job.State().JobState = jsIdle;
    job.Log().AddToLog(routine, QStringLiteral("End"));
    return error;
}

} // namespace vtl
