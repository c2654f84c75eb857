// What the burn options offer and give, without widgets: the write modes the drive and disc allow,
// the speeds with the stored one selected, and the burn and erase options they make. The stored
// choices come in as a burner settings record and go out as one; the caller keeps them.
#pragma once

#include "burning/Burner.h"
#include "burning/DiscTypes.h"
#include "model/ProjectTypes.h"

#include <QStringList>
#include <functional>
#include <utility>

namespace vtl {

class TBurnOptionsModel
{
public:
    TBurnOptionsModel() = default;
    explicit TBurnOptionsModel(TStarBurnSettings stored)
        : Stored(std::move(stored))
    {}

    // The stored burner choices the model starts from: mode, finalizing, speed, OPC and quick erase.
    TStarBurnSettings Stored;
    // Log lines under the routine's name.
    std::function<void(const QString &routine, const QString &message)> Log;

    TWriteModeChoice Modes;
    bool Finalize = true; // not multi-session
    bool FromFile = false;
    TsbDiscSpeedList Speeds;
    QStringList SpeedEntries;
    int SelectedSpeed = -1;

    // The stored choices: mode and finalizing.
    void LoadSettings();
    // The modes the drive's write modes and the disc allow.
    void ValidateWriteModes(const TWriteModes &driveModes, std::int32_t discType);
    // The modes the drive and disc allow, the speed entries from the drive's speeds ("Max (Fastest)"
    // alone when there are none) and the stored speed selected (the fastest when it is not among them).
    void PrepareSettings(const TWriteModes &driveModes, const std::vector<int> &speeds,
                         std::int32_t discType);
    // Finalizing can be chosen only with Track at Once.
    [[nodiscard]] bool FinalizeEnabled() const { return Modes.Checked == wmTrackAtOnce; }
    [[nodiscard]] bool IsMultiSession() const { return !Finalize; }
    [[nodiscard]] TsbBurnOptions GetBurnOptions() const;
    [[nodiscard]] TsbEraseOptions GetEraseOptions() const;
    // The stored record with the choices made: mode, finalizing (when it can be chosen) and speed; the
    // fastest entry is stored as the fastest (an empty speed text).
    [[nodiscard]] TStarBurnSettings SavedSettings() const;

private:
    void SpeedOf(int &factor, int &kb) const;
    void Write(const QString &routine, const QString &message) const
    {
        if (Log)
            Log(routine, message);
    }
};

} // namespace vtl
