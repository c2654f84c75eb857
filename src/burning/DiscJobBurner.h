// The burning steps of the burn wizard's job: finds the drives, takes the chosen one, turns the job's
// output into an action list (erase, file tree or video disc, burn) and runs it with its progress and
// log. A failing action ends the job with the action's message.
#pragma once

#include "burning/BurnActions.h"
#include "burning/Burner.h"
#include "burning/Devices.h"
#include "output/CreationJob.h"

#include <memory>

namespace vtl {

class TBurnDiskJob;

class TDiscJobBurner : public TJobBurner
{
public:
    TDiscJobBurner();
    ~TDiscJobBurner() override;
    TDiscJobBurner(const TDiscJobBurner &) = delete;
    TDiscJobBurner &operator=(const TDiscJobBurner &) = delete;

    QString BurnerListText() override;
    std::int64_t DiscFreeBytes() override;
    QString StartBurning(TBurnDiskJob &job) override;
    void Cancel() override;

    // Erase the disc before burning.
    bool EraseDisc = false;

    // Starts the library and searches for drives when none are listed yet.
    void PrepareBurner();
    // Searches again (starting the library first when it is not running).
    void PrepareBurnerList();
    [[nodiscard]] const std::vector<TsbDeviceItem> &Devices() const { return FFinder.Devices; }
    // The chosen drive ("DiskBurnSelectedDevice"; the last one when that names none); nullptr without.
    [[nodiscard]] const TsbDeviceItem *GetSelectedDevice() const;
    TsbBurner &Burner() { return FBurner; }
    // Whether the chosen drive and its disc can take the burn: 0 no disc, 1 unknown medium, 2 read-only
    // disc, 3 a disc the drive cannot write, 4 writable. The writable media of the drive in media.
    [[nodiscard]] int SupportedDiskTypeInserted(QString &media);
    // Before a burn starts: a drive is chosen and its disc can be written; false with the reason.
    [[nodiscard]] bool ValidateSelectedDevice(QString &reason);

private:
    bool GetBurnerAndLockDrive(TBurnDiskJob &job, QString &error);
    void BuildActionList(TBurnDiskJob &job);
    void AddFilesToISOTree(TBurnDiskJob &job, const QStringList &files, const QString &firstFolderName);
    void BurnProgress(TBurnDiskJob &job, int percent);
    void BurnActionEvent(TBurnDiskJob &job, const QString &text, int kind);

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
