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

constexpr std::array<QSize, 4> ThumbPresets = {QSize(96, 72), QSize(112, 84), QSize(128, 96),
                                               QSize(144, 108)};
constexpr std::array<int, 5> DiskCacheCounts = {537, 100, 500, 2000, 9999};
constexpr double MaxSafeAreaPercent = 30;

// A per-cent value as typed, with "." or "," as the decimal separator.
bool ParsePercent(const QString &text, float &value)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 0 || v > MaxSafeAreaPercent)
        return false;
    value = static_cast<float>(v);
    return true;
}

QString SafeAreaText(float value)
{
    return QString::number(static_cast<double>(value), 'f', 1);
}

bool IsNetworkPath(const QString &folder)
{
    return folder.size() >= 3 &&
           (folder.startsWith(QLatin1String("\\\\")) || folder.startsWith(QLatin1String("//")));
}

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

QSize ThumbSizeOfChoice(TThumbSizeChoice choice)
{
    const auto index = static_cast<std::size_t>(choice);
    return index < ThumbPresets.size() ? ThumbPresets.at(index) : QSize();
}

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

int DiskCacheCountOfChoice(TDiskCacheChoice choice)
{
    return DiskCacheCounts.at(static_cast<std::size_t>(choice));
}

TApplicationOptions ReadApplicationOptions(const TMainSettings &settings)
{
    TApplicationOptions o;
    o.ConfirmFrameRemoval = ConfirmFrameRemoval;
    o.HideEffectsNotUsedInProject = HideEffectsNotUsedInProject;
    o.AutoSaveProjects = AutoSaveProjects;
    o.CopyImages = SourceFileCopying.Images;
    o.CopyVideos = SourceFileCopying.Videos;
    o.CopyMusic = SourceFileCopying.Music;
    o.DownsizeLargePhotos = DownsizeLargePhotos > 0;
    o.DownsizeMegapixels = DownsizeLargePhotos > 0 ? DownsizeLargePhotos : 20;
    o.AutoRotateCameraImages = AutoRotateCameraImages;
    o.VideoDisplaySize = VideoDisplaySize;
    o.AccuratePreviewTiming = AccuratePreviewTiming;
    o.PreviewQuality = AdvancedOptions.SlideshowPreviewQuality;
    o.ThumbnailSize = QSize(settings.ThumbGrid.ThumbnailWidth, settings.ThumbGrid.ThumbnailHeight);
    o.FilmStripSize = QSize(settings.ThumbGrid.LargeThumbnailWidth, settings.ThumbGrid.LargeThumbnailHeight);
    o.ShowFilenamesInGrid = ShowFilenamesInGrid;
    o.ShowFileExtensions = !settings.ThumbGrid.HideFileExtensions;
    o.UIStyle = settings.UIStyle;
    o.DisplayStartUpDialog = DisplayStartUpDialog;
    const auto on = std::count(settings.TipEnabled.begin(), settings.TipEnabled.end(), true);
    o.UsageTips = on == 0                                                         ? TUsageTipsState::AllOff
                  : on == static_cast<std::ptrdiff_t>(settings.TipEnabled.size()) ? TUsageTipsState::AllOn
                                                                                  : TUsageTipsState::Mixed;
    o.ShowTipOfTheDay = ShowTipOfTheDay;
    o.ShowButtonGlyphs = !DisableAllButtonGlyphs;
    o.SnapToGrid = SnapDesignerToGrid > 1;
    o.SnapGridSize = SnapDesignerToGrid > 1 ? SnapDesignerToGrid : 8;
    o.ShowTVSafeAreas = TVSafeAreaSettings.Enabled;
    o.SafeAreaHorz = SafeAreaText(TVSafeAreaSettings.HorzSafeArea);
    o.SafeAreaVert = SafeAreaText(TVSafeAreaSettings.VertSafeArea);
    o.ExternalEditor = ExtView;
    o.JPEGSaveQuality = JPEGSaveQuality;
    o.TemporaryFolder = TemporaryFolder;
    o.VideoFilesFolder = VideoFilesFolder;
    return o;
}

QString CheckApplicationOptions(const TApplicationOptions &options)
{
    if (options.TemporaryFolder.trimmed().isEmpty() || IsNetworkPath(options.TemporaryFolder))
        return QStringLiteral("Please specify a valid temporary folder");
    if (options.ShowTVSafeAreas) {
        float value = 0;
        if (!ParsePercent(options.SafeAreaHorz, value) || !ParsePercent(options.SafeAreaVert, value))
            return QStringLiteral("You have not specified a valid safe area");
    }
    return {};
}

bool TemporaryFolderNeedsConfirmation(const TApplicationOptions &options)
{
    return FolderWithSlash(options.TemporaryFolder) != TemporaryFolder &&
           HasNonAsciiChars(options.TemporaryFolder);
}

TOptionsChanges StoreApplicationOptions(const TApplicationOptions &o, TMainSettings &settings)
{
    TOptionsChanges changes;
    AdvancedOptions.SlideshowPreviewQuality = o.PreviewQuality;
    TVSafeAreaSettings.Enabled = o.ShowTVSafeAreas;
    if (o.ShowTVSafeAreas) {
        (void)ParsePercent(o.SafeAreaHorz, TVSafeAreaSettings.HorzSafeArea);
        (void)ParsePercent(o.SafeAreaVert, TVSafeAreaSettings.VertSafeArea);
    }
    changes.EffectListsChanged = o.HideEffectsNotUsedInProject != HideEffectsNotUsedInProject;
    HideEffectsNotUsedInProject = o.HideEffectsNotUsedInProject;
    settings.ThumbGrid.ThumbnailWidth = o.ThumbnailSize.width();
    settings.ThumbGrid.ThumbnailHeight = o.ThumbnailSize.height();
    settings.ThumbGrid.LargeThumbnailWidth = o.FilmStripSize.width();
    settings.ThumbGrid.LargeThumbnailHeight = o.FilmStripSize.height();
    SnapDesignerToGrid = o.SnapToGrid ? o.SnapGridSize : 0;
    if (o.UsageTips != TUsageTipsState::Mixed)
        settings.TipEnabled.fill(o.UsageTips == TUsageTipsState::AllOn);
    AutoRotateCameraImages = o.AutoRotateCameraImages;
    AutoSaveProjects = o.AutoSaveProjects;
    VideoDisplaySize = o.VideoDisplaySize;
    if (o.AccuratePreviewTiming != AccuratePreviewTiming)
        ViewerDefaults.AccurateSlideshowTiming = o.AccuratePreviewTiming;
    AccuratePreviewTiming = o.AccuratePreviewTiming;
    SourceFileCopying.Images = o.CopyImages;
    SourceFileCopying.Videos = o.CopyVideos;
    SourceFileCopying.Music = o.CopyMusic;
    JPEGSaveQuality = o.JPEGSaveQuality;
    ConfirmFrameRemoval = o.ConfirmFrameRemoval;
    changes.GridTextsChanged = o.ShowFilenamesInGrid != ShowFilenamesInGrid ||
                               o.ShowFileExtensions == settings.ThumbGrid.HideFileExtensions;
    ShowFilenamesInGrid = o.ShowFilenamesInGrid;
    settings.ThumbGrid.HideFileExtensions = !o.ShowFileExtensions;
    const QString folder = FolderWithSlash(o.TemporaryFolder);
    changes.TemporaryFolderChanged = folder != TemporaryFolder;
    TemporaryFolder = folder;
    VideoFilesFolder = FolderWithSlash(o.VideoFilesFolder);
    DownsizeLargePhotos = o.DownsizeLargePhotos ? o.DownsizeMegapixels : 0;
    ExtView = o.ExternalEditor;
    settings.UIStyle = o.UIStyle;
    DisplayStartUpDialog = o.DisplayStartUpDialog;
    ShowTipOfTheDay = o.ShowTipOfTheDay;
    DisableAllButtonGlyphs = !o.ShowButtonGlyphs;
    return changes;
}

void StoreShowButtonGlyphs(bool show)
{
    DisableAllButtonGlyphs = !show;
}

TAdvancedApplicationOptions ReadAdvancedOptions(const TMainSettings &settings)
{
    TAdvancedApplicationOptions o;
    o.PreviewAtOutputRatio = AdvancedOptions.PreviewSlideshowAtOutputRatio;
    o.ShowFrameTiming = AdvancedOptions.ShowFrameTimingAndSelectionRects;
    o.DeleteMultishowVideos = AdvancedOptions.DeleteMultishowVideosWhenChangingProject;
    o.DeleteRemovedProjectFiles = AdvancedOptions.DeleteRemovedProjectFiles;
    o.PowerPointQuality = AdvancedOptions.PowerPointFrameCreateAsEMF ? 1 : 0;
    o.DiskCache = DiskCacheChoice(settings.ThumbGrid.DiskCacheMaxCacheCount);
    o.MinDiskSpaceWarning = MinimumDiskSpaceWarning > 0;
    o.MinDiskSpaceMB = MinimumDiskSpaceWarning > 0 ? MinimumDiskSpaceWarning : 1000;
    o.TruncateMusicList = VideoOutputOptions.TruncateMusicListWhenStretching;
    o.MapProvider = AdvancedOptions.SlippyMapProvider;
    o.VideoBorders = BurnDefaults.HorzMargin > 0;
    o.VideoBorderPercent = BurnDefaults.HorzMargin > 0 ? BurnDefaults.HorzMargin : 3;
    o.AdjustDVDResolution = AdvancedOptions.AdjustDVDResolutionForTVPixels;
    o.BurnTransport = StarBurnSettings.Transport;
    o.AC3Audio = VideoOutputOptions.UseAC3ForDVDMPEGAudio;
    o.OverrideAspectRatio = VideoOutputOptions.OverrideAspectRatio;
    o.TestSlideshowMethod = TestVideoSettings.DisplayMethod;
    o.MP3AudioConversion = AdvancedOptions.AudioConversionFormat_IsMP3;
    o.VideoConversionFormat = AdvancedOptions.VideoConversionFormat;
    o.MemoryHandling =
        static_cast<TMemoryHandling>(std::min<int>(AdvancedOptions.LimitInMemoryBitmapSize, 2));
    o.DisableUndo = !settings.CanUndoLastEdit;
    return o;
}

void StoreAdvancedOptions(const TAdvancedApplicationOptions &o, TMainSettings &settings)
{
    AdvancedOptions.PreviewSlideshowAtOutputRatio = o.PreviewAtOutputRatio;
    AdvancedOptions.ShowFrameTimingAndSelectionRects = o.ShowFrameTiming;
    AdvancedOptions.DeleteMultishowVideosWhenChangingProject = o.DeleteMultishowVideos;
    AdvancedOptions.DeleteRemovedProjectFiles = o.DeleteRemovedProjectFiles;
    AdvancedOptions.PowerPointFrameCreateAsEMF = o.PowerPointQuality == 1;
    settings.ThumbGrid.DiskCacheMaxCacheCount = DiskCacheCountOfChoice(o.DiskCache);
    settings.ThumbGrid.JPEGThumbnails = o.DiskCache == TDiskCacheChoice::Small;
    MinimumDiskSpaceWarning = o.MinDiskSpaceWarning ? o.MinDiskSpaceMB : 0;
    VideoOutputOptions.TruncateMusicListWhenStretching = o.TruncateMusicList;
    AdvancedOptions.SlippyMapProvider = o.MapProvider;
    if (!o.VideoBorders) {
        BurnDefaults.HorzMargin = 0;
        BurnDefaults.VertMargin = 0;
    } else if (o.VideoBorderPercent != BurnDefaults.HorzMargin) {
        BurnDefaults.HorzMargin = o.VideoBorderPercent;
        BurnDefaults.VertMargin = o.VideoBorderPercent;
    }
    AdvancedOptions.AdjustDVDResolutionForTVPixels = o.AdjustDVDResolution;
    StarBurnSettings.Transport = static_cast<std::uint8_t>(std::clamp(o.BurnTransport, 0, 2));
    VideoOutputOptions.UseAC3ForDVDMPEGAudio = o.AC3Audio;
    VideoOutputOptions.OverrideAspectRatio = o.OverrideAspectRatio;
    TestVideoSettings.DisplayMethod = o.TestSlideshowMethod;
    AdvancedOptions.AudioConversionFormat_IsMP3 = o.MP3AudioConversion;
    if (!o.VideoConversionFormat.isEmpty())
        AdvancedOptions.VideoConversionFormat = o.VideoConversionFormat;
    AdvancedOptions.LimitInMemoryBitmapSize = static_cast<std::uint8_t>(o.MemoryHandling);
    settings.CanUndoLastEdit = !o.DisableUndo;
}

} // namespace vtl
