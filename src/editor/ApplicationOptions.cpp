/*
 * Moves the program's options between two stores, the global AppSettings() and the TMainSettings
 * passed in, and the plain structs that the dialogs edit. Reading splits a stored number that also
 * means off into a switch and a usable number, and storing folds the pair back. For the main
 * options the order is CheckApplicationOptions, TemporaryFolderNeedsConfirmation,
 * StoreApplicationOptions: the first two change nothing, and the confirmation compares with the
 * folder still stored. The advanced options have no check, so their store function itself clamps
 * the burn transport and skips an empty video conversion format.
 */
#include "editor/ApplicationOptions.h"

#include "model/Globals.h"
#include "model/MainSettings.h"
#include "utility/FileRoutine.h"
#include "utility/Routine.h"

#include <QDir>
#include <algorithm>
#include <cmath>

namespace vtl {

namespace {

// The order must follow TThumbSizeChoice, since positions are cast to the enum and back:
// QSize(128, 96) at index 2 is Big. Custom has no entry and must stay the enumerator after the
// last preset.
constexpr std::array<QSize, 4> ThumbPresets = {QSize(96, 72), QSize(112, 84), QSize(128, 96),
                                               QSize(144, 108)};
// Indexed by TDiskCacheChoice, so both must keep the same order and length: 100 at index 1 belongs
// to Small, 9999 at index 4 to Unlimited.
constexpr std::array<int, 5> DiskCacheCounts = {537, 100, 500, 2000, 9999};
constexpr double MaxSafeAreaPercent = 30;

// A per-cent value as typed, with "." or "," as the decimal separator.
bool ParsePercent(const QString &text, float &value)
{
    QString t = text.trimmed();
    // "7,5" now reads as 7.5, while "1,234.5" becomes "1.234.5" and is refused, so thousands
    // separators do not work.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 0 || v > MaxSafeAreaPercent)
        return false;
    // Written only on success, so the caller's value survives a refused text.
    value = static_cast<float>(v);
    return true;
}

// Keeps one decimal: a stored 3.14 shows as "3.1" and is stored back as 3.1 while the safe areas
// are on.
QString SafeAreaText(float value)
{
    return QString::number(static_cast<double>(value), 'f', 1);
}

bool IsNetworkPath(const QString &folder)
{
    return folder.size() >= 3 &&
           (folder.startsWith(QLatin1String("\\\\")) || folder.startsWith(QLatin1String("//")));
}

// The form in which folders are stored and compared: "/tmp//work" becomes "/tmp/work/". An empty
// folder means not set and must not gain a slash.
QString FolderWithSlash(const QString &folder)
{
    if (folder.isEmpty())
        return folder;
    return IncludeTrailingSlash(QDir::cleanPath(folder));
}

} // namespace

TThumbSizeChoice ThumbSizeChoice(QSize size)
{
    const auto it = std::find(ThumbPresets.begin(), ThumbPresets.end(), size);
    return it == ThumbPresets.end() ? TThumbSizeChoice::Custom
                                    : static_cast<TThumbSizeChoice>(it - ThumbPresets.begin());
}

// Custom casts to 4, the length of the preset list, and so gets the invalid QSize(); the caller
// must then bring its own size.
QSize ThumbSizeOfChoice(TThumbSizeChoice choice)
{
    const auto index = static_cast<std::size_t>(choice);
    return index < ThumbPresets.size() ? ThumbPresets.at(index) : QSize();
}

// Anything below 10 counts as full screen, negatives included: 9 is full screen, 10 and 150 are
// Custom.
TVideoSizeChoice VideoSizeChoice(int videoDisplaySize)
{
    if (videoDisplaySize < 10)
        return TVideoSizeChoice::FullScreen;
    if (videoDisplaySize == 100)
        return TVideoSizeChoice::Percent100;
    if (videoDisplaySize == 200)
        return TVideoSizeChoice::Percent200;
    return TVideoSizeChoice::Custom;
}

// customPercent counts only for Custom and is returned as given, so it must be at least 10, or
// VideoSizeChoice reads it back as full screen.
int VideoDisplaySizeOfChoice(TVideoSizeChoice choice, int customPercent)
{
    switch (choice) {
    case TVideoSizeChoice::FullScreen:
        return 0;
    case TVideoSizeChoice::Percent100:
        return 100;
    case TVideoSizeChoice::Percent200:
        return 200;
    case TVideoSizeChoice::Custom:
        break;
    }
    return customPercent;
}

TDiskCacheChoice DiskCacheChoice(int maxCount)
{
    const auto it = std::find(DiskCacheCounts.begin(), DiskCacheCounts.end(), maxCount);
    return it == DiskCacheCounts.end() ? TDiskCacheChoice::Typical
                                       : static_cast<TDiskCacheChoice>(it - DiskCacheCounts.begin());
}

// at() throws std::out_of_range for a choice beyond the list, so a new enumerator needs its count
// in DiskCacheCounts.
int DiskCacheCountOfChoice(TDiskCacheChoice choice)
{
    return DiskCacheCounts.at(static_cast<std::size_t>(choice));
}

TApplicationOptions ReadApplicationOptions(const TMainSettings &settings)
{
    TApplicationOptions o;
    o.ConfirmFrameRemoval = AppSettings().ConfirmFrameRemoval;
    o.HideEffectsNotUsedInProject = AppSettings().HideEffectsNotUsedInProject;
    o.AutoSaveProjects = AppSettings().AutoSaveProjects;
    o.CopyImages = AppSettings().SourceFileCopying.Images;
    o.CopyVideos = AppSettings().SourceFileCopying.Videos;
    o.CopyMusic = AppSettings().SourceFileCopying.Music;
    // One stored number holds switch and limit: 0 is off, 12 is on with 12 megapixels. When off,
    // 20 is offered, since the last limit is not kept.
    o.DownsizeLargePhotos = AppSettings().DownsizeLargePhotos > 0;
    o.DownsizeMegapixels = AppSettings().DownsizeLargePhotos > 0 ? AppSettings().DownsizeLargePhotos : 20;
    o.AutoRotateCameraImages = AppSettings().AutoRotateCameraImages;
    o.VideoDisplaySize = AppSettings().VideoDisplaySize;
    o.AccuratePreviewTiming = AppSettings().AccuratePreviewTiming;
    o.PreviewQuality = AppSettings().AdvancedOptions.SlideshowPreviewQuality;
    o.ThumbnailSize = QSize(settings.ThumbGrid.ThumbnailWidth, settings.ThumbGrid.ThumbnailHeight);
    o.FilmStripSize = QSize(settings.ThumbGrid.LargeThumbnailWidth, settings.ThumbGrid.LargeThumbnailHeight);
    o.ShowFilenamesInGrid = AppSettings().ShowFilenamesInGrid;
    o.ShowFileExtensions = !settings.ThumbGrid.HideFileExtensions;
    o.UIStyle = settings.UIStyle;
    o.DisplayStartUpDialog = AppSettings().DisplayStartUpDialog;
    // The single tip flags fold into one state. Mixed must remain distinct, because
    // StoreApplicationOptions writes the other two states over every tip.
    const auto on = std::count(settings.TipEnabled.begin(), settings.TipEnabled.end(), true);
    o.UsageTips = on == 0                                                         ? TUsageTipsState::AllOff
                  : on == static_cast<std::ptrdiff_t>(settings.TipEnabled.size()) ? TUsageTipsState::AllOn
                                                                                  : TUsageTipsState::Mixed;
    o.ShowTipOfTheDay = AppSettings().ShowTipOfTheDay;
    o.ShowButtonGlyphs = !AppSettings().DisableAllButtonGlyphs;
    // The same pairing, but with the bound at 1: a stored 1 reads as off with size 8, a stored 4
    // as on with size 4.
    o.SnapToGrid = AppSettings().SnapDesignerToGrid > 1;
    o.SnapGridSize = AppSettings().SnapDesignerToGrid > 1 ? AppSettings().SnapDesignerToGrid : 8;
    o.ShowTVSafeAreas = AppSettings().TVSafeAreaSettings.Enabled;
    o.SafeAreaHorz = SafeAreaText(AppSettings().TVSafeAreaSettings.HorzSafeArea);
    o.SafeAreaVert = SafeAreaText(AppSettings().TVSafeAreaSettings.VertSafeArea);
    o.ExternalEditor = AppSettings().ExtView;
    o.JPEGSaveQuality = AppSettings().JPEGSaveQuality;
    o.TemporaryFolder = AppSettings().TemporaryFolder;
    o.VideoFilesFolder = AppSettings().VideoFilesFolder;
    return o;
}

QString CheckApplicationOptions(const TApplicationOptions &options)
{
    if (options.TemporaryFolder.trimmed().isEmpty() || IsNetworkPath(options.TemporaryFolder))
        return QStringLiteral("Please specify a valid temporary folder");
    // Safe areas that are switched off may hold any text, because storing then ignores them. The
    // parsed value is not used here.
    if (options.ShowTVSafeAreas) {
        float value = 0;
        if (!ParsePercent(options.SafeAreaHorz, value) || !ParsePercent(options.SafeAreaVert, value))
            return QStringLiteral("You have not specified a valid safe area");
    }
    return {};
}

bool TemporaryFolderNeedsConfirmation(const TApplicationOptions &options)
{
    // The new folder is normalised first, so "/tmp/work" typed over a stored "/tmp/work/" asks
    // nothing. An unchanged folder is not questioned again, whatever its characters.
    return FolderWithSlash(options.TemporaryFolder) != AppSettings().TemporaryFolder &&
           HasNonAsciiChars(options.TemporaryFolder);
}

// Each change flag is worked out before its setting is overwritten; an assignment moved above its
// comparison would leave that flag false.
TOptionsChanges StoreApplicationOptions(const TApplicationOptions &o, TMainSettings &settings)
{
    TOptionsChanges changes;
    AppSettings().AdvancedOptions.SlideshowPreviewQuality = o.PreviewQuality;
    AppSettings().TVSafeAreaSettings.Enabled = o.ShowTVSafeAreas;
    // When off, the stored percentages stay for the next time. The parse results can be dropped
    // because a refused text leaves the setting as it was.
    if (o.ShowTVSafeAreas) {
        (void)ParsePercent(o.SafeAreaHorz, AppSettings().TVSafeAreaSettings.HorzSafeArea);
        (void)ParsePercent(o.SafeAreaVert, AppSettings().TVSafeAreaSettings.VertSafeArea);
    }
    changes.EffectListsChanged = o.HideEffectsNotUsedInProject != AppSettings().HideEffectsNotUsedInProject;
    AppSettings().HideEffectsNotUsedInProject = o.HideEffectsNotUsedInProject;
    settings.ThumbGrid.ThumbnailWidth = o.ThumbnailSize.width();
    settings.ThumbGrid.ThumbnailHeight = o.ThumbnailSize.height();
    settings.ThumbGrid.LargeThumbnailWidth = o.FilmStripSize.width();
    settings.ThumbGrid.LargeThumbnailHeight = o.FilmStripSize.height();
    AppSettings().SnapDesignerToGrid = o.SnapToGrid ? o.SnapGridSize : 0;
    // Mixed keeps the tips' own flags; only a clear on or off is written to all of them.
    if (o.UsageTips != TUsageTipsState::Mixed)
        settings.TipEnabled.fill(o.UsageTips == TUsageTipsState::AllOn);
    AppSettings().AutoRotateCameraImages = o.AutoRotateCameraImages;
    AppSettings().AutoSaveProjects = o.AutoSaveProjects;
    AppSettings().VideoDisplaySize = o.VideoDisplaySize;
    // The viewer default follows only when this switch changes, so a viewer setting that differs
    // from it survives an unrelated save.
    if (o.AccuratePreviewTiming != AppSettings().AccuratePreviewTiming)
        AppSettings().ViewerDefaults.AccurateSlideshowTiming = o.AccuratePreviewTiming;
    AppSettings().AccuratePreviewTiming = o.AccuratePreviewTiming;
    AppSettings().SourceFileCopying.Images = o.CopyImages;
    AppSettings().SourceFileCopying.Videos = o.CopyVideos;
    AppSettings().SourceFileCopying.Music = o.CopyMusic;
    AppSettings().JPEGSaveQuality = o.JPEGSaveQuality;
    AppSettings().ConfirmFrameRemoval = o.ConfirmFrameRemoval;
    // The two extension flags are opposites, so equal values mean a change, as with show true
    // against a stored hide true.
    changes.GridTextsChanged = o.ShowFilenamesInGrid != AppSettings().ShowFilenamesInGrid ||
                               o.ShowFileExtensions == settings.ThumbGrid.HideFileExtensions;
    AppSettings().ShowFilenamesInGrid = o.ShowFilenamesInGrid;
    settings.ThumbGrid.HideFileExtensions = !o.ShowFileExtensions;
    // Normalised before the comparison, or a missing trailing slash would be reported as a new
    // folder.
    const QString folder = FolderWithSlash(o.TemporaryFolder);
    changes.TemporaryFolderChanged = folder != AppSettings().TemporaryFolder;
    AppSettings().TemporaryFolder = folder;
    AppSettings().VideoFilesFolder = FolderWithSlash(o.VideoFilesFolder);
    AppSettings().DownsizeLargePhotos = o.DownsizeLargePhotos ? o.DownsizeMegapixels : 0;
    AppSettings().ExtView = o.ExternalEditor;
    settings.UIStyle = o.UIStyle;
    AppSettings().DisplayStartUpDialog = o.DisplayStartUpDialog;
    AppSettings().ShowTipOfTheDay = o.ShowTipOfTheDay;
    AppSettings().DisableAllButtonGlyphs = !o.ShowButtonGlyphs;
    return changes;
}

// StoreApplicationOptions later writes the same setting from its own ShowButtonGlyphs, so the
// dialog's options must carry the new value or the old one returns.
void StoreShowButtonGlyphs(bool show)
{
    AppSettings().DisableAllButtonGlyphs = !show;
}

TAdvancedApplicationOptions ReadAdvancedOptions(const TMainSettings &settings)
{
    TAdvancedApplicationOptions o;
    o.PreviewAtOutputRatio = AppSettings().AdvancedOptions.PreviewSlideshowAtOutputRatio;
    o.ShowFrameTiming = AppSettings().AdvancedOptions.ShowFrameTimingAndSelectionRects;
    o.DeleteMultishowVideos = AppSettings().AdvancedOptions.DeleteMultishowVideosWhenChangingProject;
    o.DeleteRemovedProjectFiles = AppSettings().AdvancedOptions.DeleteRemovedProjectFiles;
    o.PowerPointQuality = AppSettings().AdvancedOptions.PowerPointFrameCreateAsEMF ? 1 : 0;
    o.DiskCache = DiskCacheChoice(settings.ThumbGrid.DiskCacheMaxCacheCount);
    o.MinDiskSpaceWarning = AppSettings().MinimumDiskSpaceWarning > 0;
    o.MinDiskSpaceMB =
        AppSettings().MinimumDiskSpaceWarning > 0 ? AppSettings().MinimumDiskSpaceWarning : 1000;
    o.TruncateMusicList = AppSettings().VideoOutputOptions.TruncateMusicListWhenStretching;
    o.MapProvider = AppSettings().AdvancedOptions.SlippyMapProvider;
    // Only the horizontal margin is read, so it alone decides the switch and the percentage shown.
    o.VideoBorders = AppSettings().BurnDefaults.HorzMargin > 0;
    o.VideoBorderPercent =
        AppSettings().BurnDefaults.HorzMargin > 0 ? AppSettings().BurnDefaults.HorzMargin : 3;
    o.AdjustDVDResolution = AppSettings().AdvancedOptions.AdjustDVDResolutionForTVPixels;
    o.BurnTransport = AppSettings().StarBurnSettings.Transport;
    o.AC3Audio = AppSettings().VideoOutputOptions.UseAC3ForDVDMPEGAudio;
    o.OverrideAspectRatio = AppSettings().VideoOutputOptions.OverrideAspectRatio;
    o.TestSlideshowMethod = AppSettings().TestVideoSettings.DisplayMethod;
    o.MP3AudioConversion = AppSettings().AdvancedOptions.AudioConversionFormat_IsMP3;
    o.VideoConversionFormat = AppSettings().AdvancedOptions.VideoConversionFormat;
    // Values above 2, the last enumerator, read as ExtraMemory: a stored 7 becomes 2.
    o.MemoryHandling =
        static_cast<TMemoryHandling>(std::min<int>(AppSettings().AdvancedOptions.LimitInMemoryBitmapSize, 2));
    o.DisableUndo = !settings.CanUndoLastEdit;
    return o;
}

void StoreAdvancedOptions(const TAdvancedApplicationOptions &o, TMainSettings &settings)
{
    AppSettings().AdvancedOptions.PreviewSlideshowAtOutputRatio = o.PreviewAtOutputRatio;
    AppSettings().AdvancedOptions.ShowFrameTimingAndSelectionRects = o.ShowFrameTiming;
    AppSettings().AdvancedOptions.DeleteMultishowVideosWhenChangingProject = o.DeleteMultishowVideos;
    AppSettings().AdvancedOptions.DeleteRemovedProjectFiles = o.DeleteRemovedProjectFiles;
    AppSettings().AdvancedOptions.PowerPointFrameCreateAsEMF = o.PowerPointQuality == 1;
    // A count without an item was read as Typical, so storing untouched options turns 750 into
    // 500.
    settings.ThumbGrid.DiskCacheMaxCacheCount = DiskCacheCountOfChoice(o.DiskCache);
    // Follows from the cache choice and is no option of its own: any choice but Small switches it
    // off.
    settings.ThumbGrid.JPEGThumbnails = o.DiskCache == TDiskCacheChoice::Small;
    AppSettings().MinimumDiskSpaceWarning = o.MinDiskSpaceWarning ? o.MinDiskSpaceMB : 0;
    AppSettings().VideoOutputOptions.TruncateMusicListWhenStretching = o.TruncateMusicList;
    AppSettings().AdvancedOptions.SlippyMapProvider = o.MapProvider;
    // Off clears both margins. Otherwise they are overwritten only when the percentage differs
    // from the horizontal one: with 3 and 5 stored, 3 leaves both alone, while 4 sets both to 4.
    if (!o.VideoBorders) {
        AppSettings().BurnDefaults.HorzMargin = 0;
        AppSettings().BurnDefaults.VertMargin = 0;
    } else if (o.VideoBorderPercent != AppSettings().BurnDefaults.HorzMargin) {
        AppSettings().BurnDefaults.HorzMargin = o.VideoBorderPercent;
        AppSettings().BurnDefaults.VertMargin = o.VideoBorderPercent;
    }
    AppSettings().AdvancedOptions.AdjustDVDResolutionForTVPixels = o.AdjustDVDResolution;
    // Clamped before narrowing to eight bits: 300 becomes 2 instead of wrapping to 44, and -1
    // becomes 0.
    AppSettings().StarBurnSettings.Transport = static_cast<std::uint8_t>(std::clamp(o.BurnTransport, 0, 2));
    AppSettings().VideoOutputOptions.UseAC3ForDVDMPEGAudio = o.AC3Audio;
    AppSettings().VideoOutputOptions.OverrideAspectRatio = o.OverrideAspectRatio;
    AppSettings().TestVideoSettings.DisplayMethod = o.TestSlideshowMethod;
    AppSettings().AdvancedOptions.AudioConversionFormat_IsMP3 = o.MP3AudioConversion;
    if (!o.VideoConversionFormat.isEmpty())
        AppSettings().AdvancedOptions.VideoConversionFormat = o.VideoConversionFormat;
    AppSettings().AdvancedOptions.LimitInMemoryBitmapSize = static_cast<std::uint8_t>(o.MemoryHandling);
    settings.CanUndoLastEdit = !o.DisableUndo;
}

} // namespace vtl
