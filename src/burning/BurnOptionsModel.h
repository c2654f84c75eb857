// What the burn options offer and give, without widgets: the write modes the drive and disc allow,
// the speeds with the stored one selected, and the burn and erase options they make. The stored
// choices live in the burner settings.
#pragma once

#include "burning/Burner.h"
#include "burning/DiscTypes.h"

#include <QStringList>
#include <functional>

namespace vtl {

class TBurnOptionsModel
{
public:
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
    // The speed entries from the drive's speeds ("Max (Fastest)" alone when there are none) and the
    // stored speed selected (the fastest when it is not among them).
    void PrepareSettings(const std::vector<int> &speeds, std::int32_t discType);
    // Finalizing can be chosen only with Track at Once.
    [[nodiscard]] bool FinalizeEnabled() const { return Modes.Checked == wmTrackAtOnce; }
    [[nodiscard]] bool IsMultiSession() const { return !Finalize; }
    [[nodiscard]] TsbBurnOptions GetBurnOptions() const;
    [[nodiscard]] TsbEraseOptions GetEraseOptions() const;
    // Stores the choices; the fastest entry is stored as the fastest (an empty speed text).
    void SaveSettings() const;

private:
    void SpeedOf(int &factor, int &kb) const;
    void Write(const QString &routine, const QString &message) const
    {
        if (Log)
            Log(routine, message);
    }
};

} // namespace vtl
