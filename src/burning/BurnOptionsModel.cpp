/*
 * Combines the stored burner choices with what the drive and disc allow, then gives them out as
 * burn options, erase options or a settings record. LoadSettings has to run before
 * PrepareSettings, which checks the loaded mode and fills the speed entries that the later calls
 * read through SelectedSpeed. Stored is left as it came; SavedSettings changes a copy.
 */
#include "burning/BurnOptionsModel.h"

namespace vtl {

void TBurnOptionsModel::LoadSettings()
{
    // Only the low byte counts, limited to the four modes: 0x102 gives 2 and 7 gives 3. A negative
    // stored value leaves the present choice alone.
    if (Stored.DiskBurnMode > -1)
        Modes.Checked = std::clamp(Stored.DiskBurnMode & 0xFF, 0, 3);
    Finalize = !Stored.DiskBurnMultiSession;
}

void TBurnOptionsModel::ValidateWriteModes(const TWriteModes &driveModes, std::int32_t discType)
{
    Write(QStringLiteral("ValidateWriteModes"), QStringLiteral("Start, Burn Mode: %1").arg(Modes.Checked));
    // The qualifier is needed to reach the free function; the bare name would find this member.
    Modes = vtl::ValidateWriteModes(driveModes, discType, Modes.Checked);
    Write(QStringLiteral("ValidateWriteModes"), QStringLiteral("End, Burn Mode: %1").arg(Modes.Checked));
}

void TBurnOptionsModel::PrepareSettings(const TWriteModes &driveModes, const std::vector<int> &speeds,
                                        std::int32_t discType)
{
    const QString routine = QStringLiteral("PrepareSettings");
    Write(routine, QStringLiteral("Start"));
    ValidateWriteModes(driveModes, discType);
    Write(routine, QStringLiteral("Prepare speeds"));
    Speeds.SetSpeeds(speeds, discType);
    SpeedEntries = Speeds.Texts();
    for (const QString &entry : SpeedEntries)
        Write(routine, QStringLiteral("Add Speed: ") + entry);
    if (SpeedEntries.isEmpty()) {
        // Keeps the list from being empty, so the last index below is at least 0 and the selected
        // entry can be read for the log.
        SpeedEntries << FastestSpeedText;
        Write(routine, QStringLiteral("Add Default Speed: Max (Fastest)"));
    }
    Write(routine, QStringLiteral("Speed Count: %1").arg(SpeedEntries.size()));
    SelectedSpeed = int(SpeedEntries.indexOf(Stored.DiskBurnSpeed));
    // An empty stored speed, or one this drive does not offer, selects the last entry.
    if (Stored.DiskBurnSpeed.isEmpty() || SelectedSpeed < 0)
        SelectedSpeed = int(SpeedEntries.size()) - 1;
    Write(routine, QStringLiteral("Set Speed: ") + SpeedEntries.at(SelectedSpeed));
    Write(routine, QStringLiteral("End"));
}

void TBurnOptionsModel::SpeedOf(int &factor, int &kb) const
{
    // These values stay when nothing valid is selected, when the entry is the fastest one, or when
    // it has no item in Speeds, as with the default entry.
    factor = 0;
    kb = 0xFFFF;
    if (SelectedSpeed < 0 || SelectedSpeed >= SpeedEntries.size() ||
        SpeedEntries.at(SelectedSpeed) == FastestSpeedText || SelectedSpeed >= int(Speeds.Items.size()))
        return;
    // The same index serves SpeedEntries and Speeds.Items, so both must keep the same order.
    factor = Speeds.Items[std::size_t(SelectedSpeed)].SpeedInPoint;
    kb = Speeds.Items[std::size_t(SelectedSpeed)].SpeedInSize;
}

TsbBurnOptions TBurnOptionsModel::GetBurnOptions() const
{
    const QString routine = QStringLiteral("GetBurnOptions");
    TsbBurnOptions options;
    static const TBurnMode fromFile[] = {TBurnMode::FileTrackAtOnce, TBurnMode::FileSessionAtOnce,
                                         TBurnMode::FileDiskAtOncePQ, TBurnMode::FileDiskAtOnceRaw};
    static const char *const names[] = {"TAO", "SAO", "DAO PQ", "DAO Raw"};
    // Keeps the index inside the two four-entry tables above.
    const int mode = std::clamp(Modes.Checked, 0, 3);
    options.BurnMode = FromFile ? fromFile[mode] : TreeBurnModeOf(mode);
    Write(routine, QStringLiteral("Burn Mode: ") + QString::fromLatin1(names[mode]));
    // Outside Track at Once this is false, even when Finalize is off.
    options.MultiSession = FinalizeEnabled() && IsMultiSession();
    Write(routine, QStringLiteral("MultiSession: ") +
                       (options.MultiSession ? QStringLiteral("True") : QStringLiteral("False")));
    options.PerformOPC = Stored.DiskBurnPerformOPC;
    Write(routine, QStringLiteral("Speed: ") + (SelectedSpeed >= 0 && SelectedSpeed < SpeedEntries.size()
                                                    ? SpeedEntries.at(SelectedSpeed)
                                                    : QString()));
    SpeedOf(options.SpeedFactor, options.SpeedInKB);
    Write(routine,
          QStringLiteral("Speed: %1.0x (%2 KB/sec)").arg(options.SpeedFactor).arg(options.SpeedInKB));
    return options;
}

TsbEraseOptions TBurnOptionsModel::GetEraseOptions() const
{
    TsbEraseOptions options;
    options.Full = !Stored.DiskBurnQuickErase;
    SpeedOf(options.SpeedFactor, options.SpeedInKB);
    options.TimerProgress = true;
    return options;
}

TStarBurnSettings TBurnOptionsModel::SavedSettings() const
{
    TStarBurnSettings saved = Stored;
    saved.DiskBurnMode = Modes.Checked;
    // In the other modes the stored multi-session choice is kept, so it is still there when Track
    // at Once is chosen again.
    if (FinalizeEnabled())
        saved.DiskBurnMultiSession = IsMultiSession();
    // With three entries, index 1 stores its own text and index 2 an empty one, which
    // PrepareSettings later resolves to the last entry of whatever list the drive then gives.
    // Without a valid selection the stored speed stays.
    if (SelectedSpeed >= 0 && SelectedSpeed < SpeedEntries.size())
        saved.DiskBurnSpeed =
            SelectedSpeed == SpeedEntries.size() - 1 ? QString() : SpeedEntries.at(SelectedSpeed);
    return saved;
}

} // namespace vtl
