// The program options without their windows: the values the options and advanced options dialogs
// edit, read from the program-wide settings, checked as a whole and only then stored. A refused
// value thus leaves every setting as it was.
#pragma once

#include <QSize>
#include <QString>
#include <array>
#include <cstdint>

namespace vtl {

class TMainSettings;

// ---- The choice lists and what they stand for ----

enum class TThumbSizeChoice
{
    Small,
    Medium,
    Big,
    VeryBig,
    Custom,
};
[[nodiscard]] TThumbSizeChoice ThumbSizeChoice(QSize size);
// The preset size of a choice; empty for Custom.
[[nodiscard]] QSize ThumbSizeOfChoice(TThumbSizeChoice choice);

enum class TVideoSizeChoice
{
    FullScreen,
    Percent100,
    Percent200,
    Custom,
};
[[nodiscard]] TVideoSizeChoice VideoSizeChoice(int videoDisplaySize);
// The stored value: 0 for full screen, the custom percentage for Custom.
[[nodiscard]] int VideoDisplaySizeOfChoice(TVideoSizeChoice choice, int customPercent);

enum class TDiskCacheChoice
{
    NoPermanentStorage,
    Small,
    Typical,
    Large,
    Unlimited,
};
// Counts without their own item show as Typical.
[[nodiscard]] TDiskCacheChoice DiskCacheChoice(int maxCount);
[[nodiscard]] int DiskCacheCountOfChoice(TDiskCacheChoice choice);

// The usage tips seen as one three-state switch.
enum class TUsageTipsState
{
    AllOff,
    AllOn,
    Mixed,
};

// ---- The values of the options dialog ----

struct TApplicationOptions
{
    // Project
    int ConfirmFrameRemoval = 0;
    bool HideEffectsNotUsedInProject = true;
    bool AutoSaveProjects = true;
    bool CopyImages = false;
    bool CopyVideos = false;
    bool CopyMusic = false;
    bool DownsizeLargePhotos = true;
    int DownsizeMegapixels = 20;
    bool AutoRotateCameraImages = true;
    // Preview
    int VideoDisplaySize = 200; // 0 full screen, else per cent
    bool AccuratePreviewTiming = false;
    int PreviewQuality = 1;
    // Interface
    QSize ThumbnailSize{112, 84};
    QSize FilmStripSize{352, 264};
    bool ShowFilenamesInGrid = false;
    bool ShowFileExtensions = false;
    int UIStyle = 0;
    bool DisplayStartUpDialog = true;
    TUsageTipsState UsageTips = TUsageTipsState::AllOn;
    bool ShowTipOfTheDay = true;
    bool ShowButtonGlyphs = true;
    // Editing
    bool SnapToGrid = false;
    int SnapGridSize = 8;
    bool ShowTVSafeAreas = false;
    // The safe areas as typed (per cent), checked on storing.
    QString SafeAreaHorz;
    QString SafeAreaVert;
    QString ExternalEditor;
    int JPEGSaveQuality = 95;
    // Folders (with a trailing "/" when set)
    QString TemporaryFolder;
    QString VideoFilesFolder;
};

// The current values of the program-wide settings and of the window's settings.
[[nodiscard]] TApplicationOptions ReadApplicationOptions(const TMainSettings &settings);

// What is wrong with the values; empty when every value can be stored.
[[nodiscard]] QString CheckApplicationOptions(const TApplicationOptions &options);
// True when the new temporary folder differs from the stored one and holds characters that the
// disc tools may not take, so the user should confirm it first.
[[nodiscard]] bool TemporaryFolderNeedsConfirmation(const TApplicationOptions &options);

// What storing changed that the main window must follow.
struct TOptionsChanges
{
    bool EffectListsChanged = false; // the hide-effects switch
    bool GridTextsChanged = false;   // file names or extensions in the grid
    bool TemporaryFolderChanged = false;
};
// Stores checked values (CheckApplicationOptions gave no error) into the settings.
TOptionsChanges StoreApplicationOptions(const TApplicationOptions &options, TMainSettings &settings);

// The program-wide "Show images on buttons" switch, which applies at once.
void StoreShowButtonGlyphs(bool show);

// ---- The values of the advanced options dialog ----

enum class TMemoryHandling : std::uint8_t
{
    ExtraSafe,
    Typical,
    ExtraMemory,
};

struct TAdvancedApplicationOptions
{
    // Advanced
    bool PreviewAtOutputRatio = false;
    bool ShowFrameTiming = false;
    bool DeleteMultishowVideos = true;
    bool DeleteRemovedProjectFiles = false;
    int PowerPointQuality = 0;
    TDiskCacheChoice DiskCache = TDiskCacheChoice::Typical;
    bool MinDiskSpaceWarning = true;
    int MinDiskSpaceMB = 200;
    bool TruncateMusicList = true;
    int MapProvider = 0;
    // Compatibility
    bool VideoBorders = false;
    int VideoBorderPercent = 3;
    bool AdjustDVDResolution = true;
    int BurnTransport = 0;
    bool AC3Audio = false;
    int OverrideAspectRatio = -1;
    int TestSlideshowMethod = 0;
    bool MP3AudioConversion = true;
    QString VideoConversionFormat; // stored only when not empty
    TMemoryHandling MemoryHandling = TMemoryHandling::Typical;
    bool DisableUndo = false;
};

[[nodiscard]] TAdvancedApplicationOptions ReadAdvancedOptions(const TMainSettings &settings);
void StoreAdvancedOptions(const TAdvancedApplicationOptions &options, TMainSettings &settings);

} // namespace vtl
