// The player's settings: the [Viewer] section of a project that replaces the settings record on every
// load, the Boolean text rule, the record applied to the program-wide playback values, and the
// player's own settings group beside the authoring program's.
#pragma once

#include "model/ProjectTypes.h"

#include <QString>

namespace vtl {

class TCustomIniFile;

// The player writes its values here; the authoring program's key is only read.
inline const QString ViewerRegistryKey = QStringLiteral("SOFTWARE\\Morvik\\VTL Viewer");
inline const QString ViewerVersionPrefix = QStringLiteral("VTL Viewer ");

// What happens at the end of a show (SlideshowLooping).
enum class TViewerLooping : std::uint8_t
{
    Stop = 0,
    Ask = 1,
    Replay = 2,
    ShowMenu = 3,
    NextSlideshow = 4,
};
// Values out of the table count as Ask.
[[nodiscard]] TViewerLooping LoopingOf(std::uint8_t value);

// "True", "Yes", "-1" give true; "False", "No", "0" give false (any case); anything else the default.
[[nodiscard]] bool ViewerBoolText(const QString &text, bool defaultValue);

// The [Viewer] section of a project; a missing section gives the section's defaults (ask at the end,
// manual advance, navigation buttons, accurate timing).
[[nodiscard]] TVtlViewerSettings ReadViewerSettings(const TCustomIniFile &ini);

// The program-wide playback values a loaded record sets: accurate timing, the motion effects' zoom-in
// level, the video display size and the preview quality (2 high, 1 normal).
struct TViewerPlaybackValues
{
    bool AccurateTiming = false;
    int MotionEffectMaxZoom = 0;
    int VideoDisplaySize = 0;
    int PreviewQuality = 1;
};
[[nodiscard]] TViewerPlaybackValues PlaybackValuesOf(const TVtlViewerSettings &settings);

// A video below 10 % display size is stretched to fit; from 10 on the size is the zoom in percent.
[[nodiscard]] inline bool StretchVideoToFit(int videoDisplaySize)
{
    return videoDisplaySize < 10;
}

// The text with every occurrence of part removed, letters compared without regard to case.
[[nodiscard]] QString RemoveTextIgnoreCase(const QString &text, const QString &part);

// A Boolean under "SOFTWARE\Morvik\<product>\<section>" ("True"/"False" as text).
[[nodiscard]] bool ReadAppRegBool(const QString &product, const QString &section, const QString &name,
                                  bool defaultValue);
void WriteAppRegBool(const QString &product, const QString &section, const QString &name, bool value);

} // namespace vtl
