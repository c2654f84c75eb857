// The program-wide settings: one global per record and single globals, filled from the registry
// at start-up and written back when the main window closes. Every part of the program reads and
// changes them directly.
#pragma once

#include "model/ProjectTypes.h"

#include <QLocale>
#include <QString>
#include <cstdint>

namespace vtl {

class TRegistry;

// The authoring program's main registry key (under the current user) and its subkeys.
inline const QString VtlRegistryKey = QStringLiteral("SOFTWARE\\Morvik\\DVD Vantelo");

// ---- Records ----
extern TBurnDefaults BurnDefaults;
extern TStarBurnSettings StarBurnSettings;
extern TLoggingSettings LoggingSettings;
extern TAdvancedOptions AdvancedOptions;
extern TVtlViewerSettings ViewerDefaults;
extern TCameraDialogSettings CameraDialogSettings;
extern TInsertClipArtDialogSettings InsertClipArtDialogSettings;
extern TShapeStyle DefaultShapeStyle;
extern TAddImagesDialogSettings AddImagesDialogSettings;
extern TTVSafeAreaSettings TVSafeAreaSettings;
extern TRevealSettings DefaultRevealEffect;
extern TRevealSettings DefaultPhotoWithTextRevealEffect;
extern TPCSlideshowSettings PCSlideshowSettings;
extern TTestVideoSettings TestVideoSettings;
extern TVideoOutputOptions VideoOutputOptions;
extern TSourceFileCopying SourceFileCopying;

// ---- Single globals, each named like its registry value ----
extern QString ExtView;
extern QString XMLEncoding;
extern std::int32_t DefaultZvtSlideshowFinishAction;
extern bool DisplayStartUpDialog;
extern bool AccuratePreviewTiming;
extern bool ShowTipOfTheDay;
extern bool AlwaysAlignAllFramesToMusic;
extern bool AutoSaveProjects;
extern bool AddPlayAllToMultishow;
extern bool AddExitToMultishow;
extern QString DefaultMapCountry;
// The address of the map tiles: {z}, {x} and {y} stand for the zoom level and the tile.
extern QString MapTileServer;
extern std::int16_t WordTransitionQuality;
extern QString ActiveMultishowProject;
extern QString VideoFilesFolder;
extern QString TemporaryFolder; // with a trailing "/"
extern bool Launch16bitNames;
extern bool ShowEstimatedVCDSize;
extern std::int32_t MotionEffectZoomInLevel;
extern bool AutoRotateCameraImages;
extern bool SetStyleForAllDVDButtons;
extern bool ShowPreview;
extern std::int32_t AddImagesThumbMode;
extern std::int32_t AddImagesFileDisplay;
extern TOutputFormat OptimizeOutputForFormat;
extern bool ConfirmDragDrop;
extern std::int32_t MinimumDiskSpaceWarning;
extern std::int32_t DownsizeLargePhotos;
extern std::int32_t JPEGSaveQuality;
extern std::int32_t ConfirmFrameRemoval;
extern bool DisableAllButtonGlyphs;
extern bool ShowFilenamesInGrid;
extern bool DisableBurnerSupport;
extern bool SkipNewProjectWizard;
extern bool HideEffectsNotUsedInProject;
extern bool AlwaysShowMissingFilesDlg;
extern QString DefaultTitleBackground;
extern QString DefaultTemplate;
extern std::int32_t DefaultTextAlignment;
extern TColor DefaultTextBackgroundColor;
extern std::int32_t DefaultDVDButtonAlignment;
extern TColor DefaultDVDButtonColor;
extern QString CurrentMotionEffectsSelection;
extern QString CurrentTransitionSelection;
extern std::int32_t SnapDesignerToGrid;
extern bool DoNotSetRatioFlag;
extern std::int32_t CurrentSortMethod;
extern bool CurrentSortReverse;
extern std::int32_t VideoDisplaySize;
extern std::int32_t FlashDebugging;
extern bool AlwaysShowFrameCaptionsBox;
extern bool ConvertWAVtoMP3;

// The user's locale identifier (Windows numbering) of a locale; 0 when it has none we know.
int LocaleIdentifier(const QLocale &locale);
// True for the locales whose TV standard is PAL; the default TV format follows it.
bool IsPALLocale(const QLocale &locale = QLocale::system());

// Every record and single global of this unit back to its first-start default (the TV format by
// the locale). LoggingSettings.LogFileName and TemporaryFolder are emptied.
void SetDefaultGlobalSettings(const QLocale &locale = QLocale::system());

// Reads every record and single global of this unit from the open main key; a missing or malformed
// value gives its default. SourceFileCopying is read apart (ReadSourceFileCopying). An empty
// TemporaryFolder becomes the program's private temporary folder, which the writer never stores.
void ReadGlobalSettings(TRegistry &reg, const QLocale &locale = QLocale::system());
// Writes every record and single global of this unit into the open main key, in one write of the
// store (a batch; inside the caller's batch when there is one). Raises ERegistryException when the
// store cannot be written.
void WriteGlobalSettings(TRegistry &reg);

// Reads the four source-copying values strictly; when any of them is missing or not a Boolean, all
// four are set from the free space of the drive that holds folder. Returns false in that case.
bool ReadSourceFileCopying(TRegistry &reg, const QString &folder);
// The source-copying defaults for a drive with freeMB megabytes free.
TSourceFileCopying SourceFileCopyingForFreeSpace(std::int64_t freeMB);

} // namespace vtl
