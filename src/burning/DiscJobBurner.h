// The burning steps of the burn wizard's job: finds the drives, takes the chosen one, turns the job's
// output into an action list (erase, file tree or video disc, burn) and runs it with its progress and
// log. A failing action ends the job with the action's message.
#pragma once

#include "burning/BurnActions.h"
#include "burning/Burner.h"
#include "burning/Devices.h"
#include "model/ProjectTypes.h"
#include "output/CreationJob.h"
#include "output/OutputFormats.h"

#include <QObject>
#include <functional>
#include <memory>

namespace vtl {

class TBurnDiskJob;
class TQuestionHost;

// The disc in the chosen drive: none, an unknown medium, a read-only disc, a disc the drive cannot
// write, or one it writes (0 to 4 in the log).
enum class TInsertedDisc
{
    NoDisc,
    UnknownMedium,
    ReadOnly,
    NotSupported,
    Supported,
};

// What the user is told of a disc in the chosen drive that cannot take the burn; media: the kinds of
// disc the drive writes.
[[nodiscard]] QString InsertedDiscMessage(TInsertedDisc disc, const QString &media);

// Whether the disc kind a drive reports suits what the burn puts on it: a Video CD needs a CD (false
// with the reason), a DVD-Video burn onto a disc that is not a DVD goes on only when the user says so
// (false with an empty reason). A file drive's image file takes any disc.
[[nodiscard]] bool ConfirmDiscKind(std::int32_t discType, TOutputAction action, QString &reason,
                                   TQuestionHost &questions);

// What the burner uses of the user's settings; its owner fills it from the stored settings and keeps
// it current before the burner searches, checks or burns.
struct TDiscBurnerSettings
{
    bool BurnerSupportDisabled = false;
    // The chosen drive, the burn mode and options, and whether the disc comes out afterwards.
    TStarBurnSettings Burner;
};

// A burn's status message that tells of a write error while the stored burn mode burns in Track at
// Once: the next wizard suggests "Session at Once".
[[nodiscard]] bool IsTrackAtOnceWriteError(const QString &text, TStatusKind kind, std::int32_t diskBurnMode);

class TDiscJobBurner : public TJobBurner
{
public:
    TDiscBurnerSettings Settings;

    TDiscJobBurner();
    ~TDiscJobBurner() override;
    TDiscJobBurner(const TDiscJobBurner &) = delete;
    TDiscJobBurner &operator=(const TDiscJobBurner &) = delete;

    QString BurnerListText() override;
    std::int64_t DiscFreeBytes() override;
    QString StartBurning(TBurnDiskJob &job) override;
    void Cancel() override;

    // Erase the disc before burning: set by ValidateSelectedDevice when the user agreed.
    bool EraseDisc = false;

    // The library's log lines (drive searches, the CD grab, the options) and the burner's checks of the
    // chosen drive go into the job's log for the burner's lifetime, the library's last lines at its
    // shut-down too: the job must outlive the burner.
    void HookLog(TBurnDiskJob &job);
    // Told when a drive search starts and ends.
    void SetSearchDisplay(std::function<void(bool searching)> display);

    // Starts the library and searches for drives when none are listed yet.
    void PrepareBurner();
    // Searches again (starting the library first when it is not running); the chosen drive is found
    // again by its address and the settings' choice follows it (SelectedDeviceIndex, for the owner to
    // keep).
    void PrepareBurnerList();
    [[nodiscard]] std::int32_t SelectedDeviceIndex() const { return Settings.Burner.DiskBurnSelectedDevice; }
    [[nodiscard]] const std::vector<TsbDeviceItem> &Devices() const { return FFinder.Devices; }
    // The chosen drive (the settings' DiskBurnSelectedDevice; the last one when that names none);
    // nullptr without.
    [[nodiscard]] const TsbDeviceItem *GetSelectedDevice() const;
    TsbBurner &Burner() { return FBurner; }
    // Reads the chosen drive and its disc again: the disc may have changed since the drives were
    // searched (a burn done, another disc put in). False with the reason when the drive cannot be read.
    [[nodiscard]] bool RereadSelectedDevice(QString &reason);
    // Whether the chosen drive and its disc can take the burn. The writable media of the drive in media.
    [[nodiscard]] TInsertedDisc SupportedDiskTypeInserted(QString &media);
    // Before a burn starts: a drive is chosen, its disc (read again) can be written and suits the burn's
    // action (ConfirmDiscKind); a disc that holds data is erased only when it can be and the user agrees
    // (asked through questions, naming the disc and the drive). False with the reason; an empty reason when
    // the user chose not to go on.
    [[nodiscard]] bool ValidateSelectedDevice(TOutputAction action, QString &reason,
                                              TQuestionHost &questions);

private:
    bool CheckDiscData(QString &reason, TQuestionHost &questions);
    bool RecheckDiscBeforeBurn(TBurnDiskJob &job, QString &error);
    bool GetBurnerAndLockDrive(TBurnDiskJob &job, QString &error);
    void BuildActionList(TBurnDiskJob &job);
    void AddFilesToISOTree(TBurnDiskJob &job, const QStringList &files, const QString &firstFolderName);
    void BurnProgress(TBurnDiskJob &job, int percent);
    void BurnActionEvent(TBurnDiskJob &job, const QString &text, TStatusKind kind);

    // A line of the burner's own checks for the hooked job's log (none hooked: not logged).
    void Log(const QString &routine, const QString &text, bool summary = false);

    std::unique_ptr<QObject> FLogHook;
    TBurnDiskJob *FLogJob = nullptr;
    bool FLibraryStarted = false;
    bool FSearched = false;
    TsbDeviceFinder FFinder;
    TsbBurner FBurner;
    TsbActionList FActionList;
    TsbEraseAction FEraseAction;
    TsbFileTreeAction FFileTreeAction;
    TsbVideoFileAction FVideoFileAction;
    TsbBurnAtOnceToCDDVDAction FBurnAtOnceAction;
    int FLastBurnPercent = 0;
};

} // namespace vtl
