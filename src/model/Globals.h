// The program-wide settings: one record of sub-records and single values, filled from the registry
// at start-up and written back when the main window closes.
#pragma once

#include "model/ProjectTypes.h"

#include <QLocale>
#include <QString>
#include <cstdint>

namespace vtl {

class TRegistry;

// The authoring program's main registry key (under the current user) and its subkeys.
inline const QString VtlRegistryKey = QStringLiteral("SOFTWARE\\Morvik\\DVD Vantelo");

// Every program-wide setting in one record. One instance lives for the whole run (AppSettings());
// a core that needs a few of its values takes them from its caller.
struct TAppSettings
{
    // ---- Records ----
    TBurnDefaults BurnDefaults;
    TStarBurnSettings StarBurnSettings;
    TLoggingSettings LoggingSettings;
    TAdvancedOptions AdvancedOptions;
    TVtlViewerSettings ViewerDefaults;
    TCameraDialogSettings CameraDialogSettings;
    TInsertClipArtDialogSettings InsertClipArtDialogSettings;
    TShapeStyle DefaultShapeStyle;
    TAddImagesDialogSettings AddImagesDialogSettings;
    TTVSafeAreaSettings TVSafeAreaSettings;
    TRevealSettings DefaultRevealEffect;
    TRevealSettings DefaultPhotoWithTextRevealEffect;
    TPCSlideshowSettings PCSlideshowSettings;
    TTestVideoSettings TestVideoSettings;
    TVideoOutputOptions VideoOutputOptions;
    TSourceFileCopying SourceFileCopying;

    // ---- Single values, each named like its registry value ----
    QString ExtView;
    QString XMLEncoding;
    std::int32_t DefaultZvtSlideshowFinishAction{};
    bool DisplayStartUpDialog{};
    bool AccuratePreviewTiming{};
    bool ShowTipOfTheDay{};
    bool AlwaysAlignAllFramesToMusic{};
    bool AutoSaveProjects{};
    bool AddPlayAllToMultishow{};
    bool AddExitToMultishow{};
    QString DefaultMapCountry;
    // The address of the map tiles: {z}, {x} and {y} stand for the zoom level and the tile.
    QString MapTileServer;
    std::int16_t WordTransitionQuality{};
    QString ActiveMultishowProject;
    QString VideoFilesFolder;
    QString TemporaryFolder; // with a trailing "/"
    bool Launch16bitNames{};
    bool ShowEstimatedVCDSize{};
    std::int32_t MotionEffectZoomInLevel{};
    bool AutoRotateCameraImages{};
    bool SetStyleForAllDVDButtons{};
    bool ShowPreview{};
    std::int32_t AddImagesThumbMode{};
    std::int32_t AddImagesFileDisplay{};
    TOutputFormat OptimizeOutputForFormat{};
    bool ConfirmDragDrop{};
    std::int32_t MinimumDiskSpaceWarning{};
    std::int32_t DownsizeLargePhotos{};
    std::int32_t JPEGSaveQuality{};
    std::int32_t ConfirmFrameRemoval{};
    bool DisableAllButtonGlyphs{};
    bool ShowFilenamesInGrid{};
    bool DisableBurnerSupport{};
    bool SkipNewProjectWizard{};
    bool HideEffectsNotUsedInProject{};
    bool AlwaysShowMissingFilesDlg{};
    QString DefaultTitleBackground;
    QString DefaultTemplate;
    std::int32_t DefaultTextAlignment{};
    TColor DefaultTextBackgroundColor{};
    std::int32_t DefaultDVDButtonAlignment{};
    TColor DefaultDVDButtonColor{};
    QString CurrentMotionEffectsSelection;
    QString CurrentTransitionSelection;
    std::int32_t SnapDesignerToGrid{};
    bool DoNotSetRatioFlag{};
    std::int32_t CurrentSortMethod{};
    bool CurrentSortReverse{};
    std::int32_t VideoDisplaySize{};
    std::int32_t FlashDebugging{};
    bool AlwaysShowFrameCaptionsBox{};
    bool ConvertWAVtoMP3{};

    bool operator==(const TAppSettings &) const = default;
};

// The settings of this run: the windows and the program's start and end read and store them here.
[[nodiscard]] TAppSettings &AppSettings();
// The TV format of the burn defaults (NTSC for a stored code none of the four names) and whether it
// is a PAL one.
[[nodiscard]] TTVFormat BurnDefaultsTVFormat();
void SetBurnDefaultsTVFormat(TTVFormat format);
[[nodiscard]] bool BurnDefaultsArePAL();

// The user's locale identifier (Windows numbering) of a locale; 0 when it has none we know.
int LocaleIdentifier(const QLocale &locale);
// True for the locales whose TV standard is PAL; the default TV format follows it.
bool IsPALLocale(const QLocale &locale = QLocale::system());

// Every value of AppSettings() back to its first-start default (the TV format by
// the locale). LoggingSettings.LogFileName and TemporaryFolder are emptied.
void SetDefaultGlobalSettings(const QLocale &locale = QLocale::system());

// Reads every value of AppSettings() from the open main key; a missing or malformed
// value gives its default. SourceFileCopying is read apart (ReadSourceFileCopying). An empty
// TemporaryFolder becomes the program's private temporary folder, which the writer never stores.
void ReadGlobalSettings(TRegistry &reg, const QLocale &locale = QLocale::system());
// Writes every value of AppSettings() into the open main key, in one write of the
// store (a batch; inside the caller's batch when there is one). Raises ERegistryException when the
// store cannot be written.
void WriteGlobalSettings(TRegistry &reg);

// Reads the four source-copying values strictly; when any of them is missing or not a Boolean, all
// four are set from the free space of the drive that holds folder. Returns false in that case.
bool ReadSourceFileCopying(TRegistry &reg, const QString &folder);
// The source-copying defaults for a drive with freeMB megabytes free.
TSourceFileCopying SourceFileCopyingForFreeSpace(std::int64_t freeMB);

} // namespace vtl
