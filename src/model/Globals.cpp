/*
 * Holds the program-wide settings in memory and moves them to and from the registry. One table of
 * names, fields and defaults, VisitGlobalSettings, drives three operations (setting defaults,
 * reading, writing), and values with rules of their own are handled by hand after each visit.
 * Nearly everything lives in the record that AppSettings() returns. The defaults are set during
 * static initialisation; ReadGlobalSettings then replaces them, ReadSourceFileCopying fills the
 * four copying flags it leaves alone, and WriteGlobalSettings stores both groups. The locale
 * functions supply the default TV format.
 */
#include "model/Globals.h"

#include "model/SettingsValues.h"
#include "model/VideoFileFormatDefault.h"

#include "platform/Exception.h"
#include "platform/Registry.h"
#include "utility/FileRoutine.h"
#include "utility/StoredCodes.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <array>

namespace vtl {

// The record is a function-local static, so it is built on the first call, even when that call
// comes from the initialisation of another global. Its defaults are a separate step at the end of
// this source: a caller that runs earlier sees the single values as false, 0 or empty. All callers
// share the one object by reference, and no lock guards it.
TAppSettings &AppSettings()
{
    static TAppSettings settings;
    return settings;
}

// The stored TV format of the burn defaults, beside the record that holds it; the windows that let
// the user choose it store it.
TTVFormat BurnDefaultsTVFormat()
{
    return TVFormatFromCode(AppSettings().BurnDefaults.TVFormat, TTVFormat::NTSC);
}

// Changes the record in memory only; WriteGlobalSettings carries it to the registry. The field
// holds the one-byte code, which BurnDefaultsTVFormat turns back into the enum.
void SetBurnDefaultsTVFormat(TTVFormat format)
{
    AppSettings().BurnDefaults.TVFormat = static_cast<std::uint8_t>(TVFormatCode(format));
}

bool BurnDefaultsArePAL()
{
    return IsPALFormat(BurnDefaultsTVFormat());
}

namespace {

// The value names of the bitmap memory handling: written and read under the first; the second is
// the name older versions read, still taken when the first is absent.
const QString BitmapMemoryHandlingValue = QStringLiteral("BitmapMemoryHandling");
const QString OldBitmapMemoryHandlingValue = QStringLiteral("LimitInMemoryBitmapSize");

// Every plain value of the settings: its registry name, its field and its default. An operation
// (defaults, reader, writer) is an object with one member per kind of value. Values with rules of
// their own are handled beside the visits.
template <class Op> void VisitGlobalSettings(Op &op, TAppSettings &s)
{
    // Single globals, first part (in the reader's order).
    op.String("ExtView", s.ExtView, "");
    // The quoted names are the keys under which values are already stored, so a renamed one is no
    // longer found and its setting falls back to the default. A new plain setting needs one line
    // in this function, and all three operations pick it up.
    op.String("XMLEncoding", s.XMLEncoding, "");

    op.Point("AddImagesWindowSize", s.AddImagesDialogSettings.WindowSize, 0, 0);
    op.Int("AddImagesFolderWidth", s.AddImagesDialogSettings.FolderWidth, 0);
    op.Bool("AddImagesAtCurrentPosition", s.AddImagesDialogSettings.AtCurrentPosition, true);

    op.Int("DefaultZvtSlideshowFinishAction", s.DefaultZvtSlideshowFinishAction, 0);
    op.Bool("DisplayStartUpDialog", s.DisplayStartUpDialog, true);
    op.Bool("AccuratePreviewTiming", s.AccuratePreviewTiming, false);
    op.Bool("ShowTipOfTheDay", s.ShowTipOfTheDay, true);
    op.Bool("AlwaysAlignAllFramesToMusic", s.AlwaysAlignAllFramesToMusic, false);
    op.Bool("AutoSaveProjects", s.AutoSaveProjects, true);
    op.Bool("AddPlayAllToMultishow", s.AddPlayAllToMultishow, false);
    op.Bool("AddExitToMultishow", s.AddExitToMultishow, true);
    op.String("DefaultMapCountry", s.DefaultMapCountry, "Mexico");
    op.String("MapTileServer", s.MapTileServer, "https://tile.openstreetmap.org/{z}/{x}/{y}.png");
    op.Int("WordTransitionQuality", s.WordTransitionQuality, 200);
    op.String("ActiveMultishowProject", s.ActiveMultishowProject, "");
    op.String("VideoFilesFolder", s.VideoFilesFolder, "");

    // BurnDefaults (TVFormat apart).
    op.Int("VCDFormat", s.BurnDefaults.VCDFormat, 4);
    // The target is not a member of s but what VideoFileFormatDefault() gives access to. Copying
    // or comparing a TAppSettings therefore leaves this setting out, though the three operations
    // handle it.
    op.Int("VideoFileFormat", VideoFileFormatDefault(), 0);
    op.Int("SlideshowOutputQuality", s.BurnDefaults.SlideshowOutputQuality, 1);
    op.Int("HorzMargin", s.BurnDefaults.HorzMargin, 0);
    op.Int("VertMargin", s.BurnDefaults.VertMargin, 0);
    op.Point("MPEGCustomDimensions", s.BurnDefaults.MPEGCustomDimensions, 0, 0);
    op.Bool("MPEGAddAutoRun", s.BurnDefaults.MPEGAddAutoRun, true);
    op.Bool("DefaultOutputToFile", s.BurnDefaults.DefaultOutputToFile, false);
    op.String("DefaultOutputFolder", s.BurnDefaults.DefaultOutputFolder, "");
    op.Bool("ShowConversionPreview", s.BurnDefaults.ShowConversionPreview, false);
    op.Int("PreviewConversiondlgPosX", s.BurnDefaults.PreviewConversiondlgPosX, 150);
    op.Int("PreviewConversiondlgPosY", s.BurnDefaults.PreviewConversiondlgPosY, 100);
    op.Bool("DisplayExtraBurnDetails", s.BurnDefaults.DisplayExtraBurnDetails, false);
    op.Int("YouTubeSize", s.BurnDefaults.YouTubeSize, 3);

    // StarBurnSettings (Transport apart).
    op.Int("DiskBurnSelectedDevice", s.StarBurnSettings.DiskBurnSelectedDevice, -1);
    op.Int("DiskBurnMode", s.StarBurnSettings.DiskBurnMode, -1);
    op.Bool("DiskBurnPerformOPC", s.StarBurnSettings.DiskBurnPerformOPC, true);
    op.Bool("DiskBurnMultiSession", s.StarBurnSettings.DiskBurnMultiSession, false);
    op.String("DiskBurnSpeed", s.StarBurnSettings.DiskBurnSpeed, "");
    op.Bool("DiskBurnQuickErase", s.StarBurnSettings.DiskBurnQuickErase, true);
    op.Bool("BurnDiskEjectAfter", s.StarBurnSettings.BurnDiskEjectAfter, true);
    op.Bool("LastBurnGaveTAOError", s.StarBurnSettings.LastBurnGaveTAOError, false);
    op.String("DiskBurnExtraDrives", s.StarBurnSettings.DiskBurnExtraDrives, "");
    op.Bool("ShowNoBurnerWarning", s.StarBurnSettings.ShowNoBurnerWarning, true);
    op.String("CDGrabSelectedDrive", s.StarBurnSettings.CDGrabSelectedDrive, "");

    // LoggingSettings (LogFileName is not stored).
    op.Bool("SBExtraLogging", s.LoggingSettings.SBExtraLogging, false);
    op.Bool("LogCreation", s.LoggingSettings.LogCreation, true);
    op.Bool("MCLDebugLogging", s.LoggingSettings.MCLDebugLogging, false);
    op.Bool("AdvancedDebugLogging", s.LoggingSettings.AdvancedDebugLogging, false);

    // AdvancedOptions (the bitmap memory handling apart).
    op.Int("SlideshowPreviewQuality", s.AdvancedOptions.SlideshowPreviewQuality, 1);
    op.String("VideoConversionFormat", s.AdvancedOptions.VideoConversionFormat, "");
    op.Bool("AudioConversionFormat_IsMP3", s.AdvancedOptions.AudioConversionFormat_IsMP3, true);
    op.Bool("ConfirmPCSlideshowLooping", s.AdvancedOptions.ConfirmPCSlideshowLooping, false);
    op.Bool("PowerPointFrameCreateAsEMF", s.AdvancedOptions.PowerPointFrameCreateAsEMF, false);
    op.Bool("DeleteMultishowVideosWhenChangingProject",
            s.AdvancedOptions.DeleteMultishowVideosWhenChangingProject, true);
    op.Bool("DeleteRemovedProjectFiles", s.AdvancedOptions.DeleteRemovedProjectFiles, false);
    op.Bool("ShowFrameTimingAndSelectionRects", s.AdvancedOptions.ShowFrameTimingAndSelectionRects, false);
    op.Bool("PreviewSlideshowAtOutputRatio", s.AdvancedOptions.PreviewSlideshowAtOutputRatio, false);
    op.Bool("AdjustDVDResolutionForTVPixels", s.AdvancedOptions.AdjustDVDResolutionForTVPixels, true);
    op.Bool("FixInvalidWindowHandleError", s.AdvancedOptions.FixInvalidWindowHandleError, false);
    op.Int("SlippyMapProvider", s.AdvancedOptions.SlippyMapProvider, 0);

    // ViewerDefaults (PlayMusic and HighQualitySlideshow are not stored here).
    op.Int("ViewerSlideshowLoopingMode", s.ViewerDefaults.SlideshowLooping, 1);
    op.Bool("ViewerSlideshowManualAdvance", s.ViewerDefaults.SlideshowManualAdvanced, false);
    op.Bool("ViewerSlideshowAccurateTiming", s.ViewerDefaults.AccurateSlideshowTiming, false);
    op.Bool("ViewerAddNavigationToolbar", s.ViewerDefaults.SlideshowNavigationToolbar, true);
    op.Bool("ViewerAddPrintingButton", s.ViewerDefaults.AddPrintingButton, false);
    op.Bool("ViewerAddDVDChapterButtons", s.ViewerDefaults.AddDVDChapterButtons, false);
    op.String("ViewerButtonSendEmailTo", s.ViewerDefaults.ButtonSendEmailTo, "");
    op.String("ViewerButtonWebPageTo", s.ViewerDefaults.ButtonWebPageTo, "");
    op.Int("ViewerMotionEffectMaxZoom", s.ViewerDefaults.MotionEffectMaxZoom, 20);
    op.Int("ViewerVideoDisplaySize", s.ViewerDefaults.VideoDisplaySize, 200);
    op.Bool("ViewerRandomPlayOrder", s.ViewerDefaults.RandomPlayOrder, false);

    // CameraDialogSettings.
    op.String("CameraSource", s.CameraDialogSettings.CameraSource, "");
    op.String("LastCustomCameraFolder", s.CameraDialogSettings.LastCustomCameraFolder, "");
    op.Bool("AcquireVideoFiles", s.CameraDialogSettings.AcquireVideoFiles, false);
    op.Bool("AddAcquiredImagesToProject", s.CameraDialogSettings.AddAcquiredImagesToProject, true);
    op.String("ScannerDevice", s.CameraDialogSettings.ScannerDevice, "");
    op.String("ScannerMode", s.CameraDialogSettings.ScannerMode, "");
    op.Int("ScannerResolution", s.CameraDialogSettings.ScannerResolution, 0);

    // InsertClipArtDialogSettings.
    op.Point("InsertClipArtWindowSize", s.InsertClipArtDialogSettings.InsertClipArtWindowSize, 0, 0);
    op.String("DefaultClipArtFilename", s.InsertClipArtDialogSettings.DefaultClipArtFilename, "");
    op.Bool("InsertClipArtDialogShowAll", s.InsertClipArtDialogSettings.InsertClipArtDialogShowAll, true);

    // DefaultShapeStyle.
    op.Int("DefaultShapeType", s.DefaultShapeStyle.ShapeType, 0);
    op.Bool("DefaultShapeFramed", s.DefaultShapeStyle.Framed, true);
    op.Color("DefaultShapeFrameColor", s.DefaultShapeStyle.FrameColor, 0x00000000);
    op.Int("DefaultShapeFrameWidth", s.DefaultShapeStyle.FrameWidth, 1);
    op.Bool("DefaultShapeFilled", s.DefaultShapeStyle.Filled, true);
    op.Int("DefaultShapeGradient", s.DefaultShapeStyle.Gradient, 0);
    op.Color("DefaultShapeFillColor1", s.DefaultShapeStyle.FillColor1, 0x0000FFFF);
    op.Color("DefaultShapeFillColor2", s.DefaultShapeStyle.FillColor2, 0x000000FF);

    // Further records.
    op.Bool("DrawTVSafeAreasEnabled", s.TVSafeAreaSettings.Enabled, false);
    op.Float("DrawTVSafeAreasHorzSafeArea", s.TVSafeAreaSettings.HorzSafeArea, 3.5f);
    op.Float("DrawTVSafeAreasVertSafeArea", s.TVSafeAreaSettings.VertSafeArea, 3.5f);
    // The reveal values also seed the photo-with-text effect: SetDefaultGlobalSettings and
    // ReadGlobalSettings copy DefaultRevealEffect after the visit, so a new default transition
    // here reaches both effects.
    op.Int("DefaultRevealEffectTransition", s.DefaultRevealEffect.Transition, 5);
    op.Bool("DefaultTitlePageRevealEffectEnabled", s.DefaultRevealEffect.Enabled, true);
    op.Float("DefaultRevealEffectPercentStationery", s.DefaultRevealEffect.PercentStationary, 0.5f);
    op.Point("PCSlideshowTitlePageSize", s.PCSlideshowSettings.TitlePageSize, 1600, 1200);
    op.Bool("PCSlideshowAutoRun", s.PCSlideshowSettings.AutoRun, true);
    op.Bool("PCSlideshowShrinkLargeImages", s.PCSlideshowSettings.ShrinkLargeImages, false);
    op.Bool("TestVideoTruncatePreview", s.TestVideoSettings.TruncatePreview, true);
    op.Int("TestVideoPreviewLength", s.TestVideoSettings.PreviewLength, 180);
    op.Int("TestVideoDisplayMethod", s.TestVideoSettings.DisplayMethod, 0);
    op.Bool("UseAC3ForDVDMPEGAudio", s.VideoOutputOptions.UseAC3ForDVDMPEGAudio, false);
    op.Int("OverrideAspectRatio", s.VideoOutputOptions.OverrideAspectRatio, -1);
    op.Bool("UseJPEGFormatTempImages", s.VideoOutputOptions.UseJPEGFormatTempImages, true);
    op.Bool("ContinueVideoUntilAudioStops", s.VideoOutputOptions.ContinueVideoUntilAudioStops, false);
    op.Bool("TruncateMusicListWhenStretching", s.VideoOutputOptions.TruncateMusicListWhenStretching, true);

    // Single globals, second part.
    op.Bool("Launch16bitNames", s.Launch16bitNames, false);
    op.Bool("ShowEstimatedVCDSize", s.ShowEstimatedVCDSize, true);
    op.Int("MotionEffectZoomInLevel", s.MotionEffectZoomInLevel, 20);
    op.Bool("AutoRotateCameraImages", s.AutoRotateCameraImages, true);
    op.Bool("SetStyleForAllDVDButtons", s.SetStyleForAllDVDButtons, false);
    op.Bool("ShowPreview", s.ShowPreview, true);
    op.Int("AddImagesThumbMode", s.AddImagesThumbMode, 2);
    op.Int("AddImagesFileDisplay", s.AddImagesFileDisplay, 3);
    // A choice takes its default first and then the two ends of its range: DVD, within None to
    // Screen. ReadChoiceValue, called directly in ReadGlobalSettings, takes them in another order:
    // low, high, default.
    op.Choice("OptimizeOutputForFormat", s.OptimizeOutputForFormat, OutputFormatCode(TOutputFormat::DVD),
              OutputFormatCode(TOutputFormat::None), OutputFormatCode(TOutputFormat::Screen));
    op.Bool("ConfirmDragDrop", s.ConfirmDragDrop, false);
    op.Int("MinimumDiskSpaceWarning", s.MinimumDiskSpaceWarning, 200);
    op.Int("DownsizeLargePhotos", s.DownsizeLargePhotos, 20);
    op.Int("JPEGSaveQuality", s.JPEGSaveQuality, 95);
    op.Int("ConfirmFrameRemoval", s.ConfirmFrameRemoval, 0);
    op.Bool("DisableAllButtonGlyphs", s.DisableAllButtonGlyphs, true);
    op.Bool("ShowFilenamesInGrid", s.ShowFilenamesInGrid, false);
    op.Bool("DisableBurnerSupport", s.DisableBurnerSupport, false);
    op.Bool("SkipNewProjectWizard", s.SkipNewProjectWizard, false);
    op.Bool("HideEffectsNotUsedInProject", s.HideEffectsNotUsedInProject, true);
    op.Bool("AlwaysShowMissingFilesDlg", s.AlwaysShowMissingFilesDlg, true);
    op.String("DefaultTitleBackground", s.DefaultTitleBackground, "#FFFFFF");
    op.Int("DefaultTextAlignment", s.DefaultTextAlignment, 2);
    op.Color("DefaultTextBackgroundColor", s.DefaultTextBackgroundColor, clNone);
    op.Int("DefaultDVDButtonAlignment", s.DefaultDVDButtonAlignment, 2);
    op.Color("DefaultDVDButtonColor", s.DefaultDVDButtonColor, clNone);
    op.String("CurrentMotionEffectsSelection", s.CurrentMotionEffectsSelection, "");
    op.String("CurrentTransitionSelection", s.CurrentTransitionSelection, "");
    op.Int("SnapDesignerToGrid", s.SnapDesignerToGrid, 0);
    op.Bool("DoNotSetRatioFlag", s.DoNotSetRatioFlag, false);
    op.Int("CurrentSortMethod", s.CurrentSortMethod, 1);
    op.Bool("CurrentSortReverse", s.CurrentSortReverse, false);
    op.Int("VideoDisplaySize", s.VideoDisplaySize, 200);
    op.Int("FlashDebugging", s.FlashDebugging, 0);
    op.Bool("AlwaysShowFrameCaptionsBox", s.AlwaysShowFrameCaptionsBox, false);
    op.Bool("ConvertWAVtoMP3", s.ConvertWAVtoMP3, false);
}

using namespace settings;

// The temporary folder the reader filled in for an empty value.
QString DefaultTemporaryFolder;

// Index i must mean the same flag here and in SourceCopyingFields, because the reader and the
// writer pair them by position: index 2 is the music name and the Music field. Swapping two
// entries in one list alone would store each flag under the other's name.
const QString SourceCopyingNames[4] = {
    QStringLiteral("SourceFileCopyingImages"), QStringLiteral("SourceFileCopyingVideos"),
    QStringLiteral("SourceFileCopyingMusic"), QStringLiteral("SourceFileCopyingRemovable")};

std::array<bool *, 4> SourceCopyingFields(TAppSettings &s)
{
    return {&s.SourceFileCopying.Images, &s.SourceFileCopying.Videos, &s.SourceFileCopying.Music,
            &s.SourceFileCopying.Removable};
}

// Megabytes free on the drive that holds path (its nearest existing folder); -1 when unknown.
std::int64_t FreeMegabytes(const QString &path)
{
    QString existing = path.isEmpty() ? QDir::homePath() : QDir::cleanPath(QDir(path).absolutePath());
    // The folder may not exist yet, and QStorageInfo needs an existing path to find the volume, so
    // the loop climbs from parent to parent: with only /data present, /data/shows/new becomes
    // /data/shows and then /data. Reaching the root ends the climb.
    while (!QFileInfo::exists(existing) && existing != QDir::rootPath())
        existing = QFileInfo(existing).absolutePath();
    const QStorageInfo storage(existing);
    if (!storage.isValid())
        return -1;
    // Whole megabytes, rounded down: 1.9 MB counts as 1. bytesAvailable() gives what the current
    // user may fill, which can be less than the free space of the volume.
    return storage.bytesAvailable() / (1024 * 1024);
}

} // namespace

// Language and territory must both match a row. French with Canada gives 0, although French has
// rows for France and Belgium; there is no fallback to the language alone.
int LocaleIdentifier(const QLocale &locale)
{
    struct Entry
    {
        QLocale::Language Language;
        QLocale::Territory Territory;
        int Id;
    };
    static const Entry table[] = {
        {QLocale::Afrikaans, QLocale::SouthAfrica, 1078}, {QLocale::Catalan, QLocale::Spain, 1027},
        {QLocale::Danish, QLocale::Denmark, 1030},        {QLocale::Dutch, QLocale::Netherlands, 1043},
        {QLocale::Dutch, QLocale::Belgium, 2067},         {QLocale::English, QLocale::UnitedStates, 1033},
        {QLocale::English, QLocale::UnitedKingdom, 2057}, {QLocale::English, QLocale::Australia, 3081},
        {QLocale::English, QLocale::Ireland, 6153},       {QLocale::English, QLocale::NewZealand, 5129},
        {QLocale::English, QLocale::SouthAfrica, 7177},   {QLocale::English, QLocale::Zimbabwe, 12297},
        {QLocale::French, QLocale::France, 1036},         {QLocale::French, QLocale::Belgium, 2060},
        {QLocale::German, QLocale::Germany, 1031},        {QLocale::German, QLocale::Austria, 3079},
        {QLocale::Italian, QLocale::Italy, 1040},         {QLocale::Portuguese, QLocale::Portugal, 2070},
        {QLocale::Spanish, QLocale::Spain, 3082},         {QLocale::Swedish, QLocale::Sweden, 1053},
    };
    for (const Entry &entry : table)
        if (entry.Language == locale.language() && entry.Territory == locale.territory())
            return entry.Id;
    return 0;
}

bool IsPALLocale(const QLocale &locale)
{
    // The list and the number looked up are both wrapped in commas, so an identifier matches only
    // as a whole entry: ",2057," is found, while 207 does not match inside 2070. The only
    // identifier of the LocaleIdentifier table left out is 1033, English of the United States. A
    // locale without a row gives 0 and counts as not PAL, so a new PAL locale needs both a row in
    // that table and an entry here.
    static const QString palLocales = QStringLiteral(
        ",1078,1027,1030,1043,2067,2057,3081,6153,5129,7177,12297,1036,2060,1031,3079,1040,2070,"
        "3082,1034,1053,");
    const int id = LocaleIdentifier(locale);
    return id != 0 && palLocales.contains(QLatin1Char(',') + QString::number(id) + QLatin1Char(','));
}

TSourceFileCopying SourceFileCopyingForFreeSpace(std::int64_t freeMB)
{
    // The limits are 10, 200 and 30 GB, counted as 1024 MB each, and must be exceeded: exactly
    // 10240 still gives false for the first flag. With 50000 MB free the result is {true, false,
    // true, true}. Zero, and the -1 that FreeMegabytes returns for an unknown drive, leave only
    // the last flag set. The braces fill the members in their declared order, so reordering them
    // in TSourceFileCopying would move the limits to other flags.
    return TSourceFileCopying{freeMB > 10240, freeMB > 204800, freeMB > 30720, true};
}

void SetDefaultGlobalSettings(const QLocale &locale)
{
    TAppSettings &s = AppSettings();
    DefaultsOp op;
    // The table covers the plain values; the lines below set the rest by hand. ReadGlobalSettings
    // repeats several of these fallbacks (1 for the bitmap memory handling, 0 for the transport,
    // the template name), so a changed default must be changed in both functions.
    VisitGlobalSettings(op, s);
    s.BurnDefaults.TVFormat = TVFormatCode(TVFormatOf(IsPALLocale(locale), false));
    s.StarBurnSettings.Transport = 0; // SPTI: there is no Windows 9x here
    s.LoggingSettings.LogFileName.clear();
    s.AdvancedOptions.LimitInMemoryBitmapSize = 1;
    s.ViewerDefaults.PlayMusic = true;
    s.ViewerDefaults.HighQualitySlideshow = false;
    // The copy has to follow the visit, which fills DefaultRevealEffect. Enabled arrives as true
    // from the title page default and is then switched off for photos.
    s.DefaultPhotoWithTextRevealEffect = s.DefaultRevealEffect;
    s.DefaultPhotoWithTextRevealEffect.Enabled = false;
    s.DefaultTemplate = QStringLiteral("Plain (Black)");
    s.TemporaryFolder.clear();
    // No drive is measured at this point, as this also runs during static initialisation. Zero
    // megabytes stands in until ReadSourceFileCopying sets the real flags.
    s.SourceFileCopying = SourceFileCopyingForFreeSpace(0);
}

// Fills the plain fields through the visit, then settles the values whose fallback depends on
// something else: the locale, an older value name or another setting. SourceFileCopying,
// LogFileName and HighQualitySlideshow are not touched and keep what they held before the call.
void ReadGlobalSettings(TRegistry &reg, const QLocale &locale)
{
    TAppSettings &s = AppSettings();
    ReaderOp op{reg};
    VisitGlobalSettings(op, s);

    // A TV format that is none of the four follows the locale.
    s.BurnDefaults.TVFormat = static_cast<std::uint8_t>(ReadChoiceValue(
        reg, QStringLiteral("TVFormat"), TVFormatCode(TTVFormat::NTSC), TVFormatCode(TTVFormat::PALWide),
        TVFormatCode(TVFormatOf(IsPALLocale(locale), false))));

    // The transport (SPTI, ASPI or SPTD); without a value, the older SPTI switch decides.
    if (reg.ReadString(QStringLiteral("DiskBurnBurnTransport")).isEmpty())
        s.StarBurnSettings.Transport = ReadRegBoolDef(reg, QStringLiteral("DiskBurnUseSpti"), true) ? 0 : 1;
    else
        s.StarBurnSettings.Transport =
            static_cast<std::uint8_t>(ReadChoiceValue(reg, QStringLiteral("DiskBurnBurnTransport"), 0, 2, 0));

    // The bitmap memory handling (0 to 2): its own value, else the one older versions read.
    const int memory = ReadChoiceValue(reg, OldBitmapMemoryHandlingValue, 0, 2, 1);
    // The result of the older name serves as the default for the current one. An old value of 2
    // with no current value gives 2, a current value of 0 gives 0 whatever the old one holds, and
    // with neither the result is 1. WriteGlobalSettings writes only the current name, so that one
    // decides from the first save on.
    s.AdvancedOptions.LimitInMemoryBitmapSize =
        static_cast<std::uint8_t>(ReadChoiceValue(reg, BitmapMemoryHandlingValue, 0, 2, memory));

    s.ViewerDefaults.PlayMusic = true;
    // The photo-with-text effect has only its Enabled flag in the registry. Its other members are
    // taken from DefaultRevealEffect at each read, so changes made to them during a run are not
    // kept. The visit must already have read the source record.
    s.DefaultPhotoWithTextRevealEffect = s.DefaultRevealEffect;
    s.DefaultPhotoWithTextRevealEffect.Enabled =
        ReadRegBoolDef(reg, QStringLiteral("DefaultPhotoWithTextRevealEffectEnabled"), false);

    const QString templateName = reg.ReadString(QStringLiteral("DefaultTemplate"));
    s.DefaultTemplate = templateName.isEmpty() ? QStringLiteral("Plain (Black)") : templateName;
    // An empty temporary folder is the program's private one of this run, which must not be stored:
    // it is gone at the next start.
    s.TemporaryFolder = IncludeTrailingSlash(reg.ReadString(QStringLiteral("TemporaryFolder")));
    if (s.TemporaryFolder.isEmpty()) {
        s.TemporaryFolder = GetTempFolder();
        // Remembered so that WriteGlobalSettings can recognise this folder and store an empty text
        // for it, which leads back into this branch at the next start.
        DefaultTemporaryFolder = s.TemporaryFolder;
    }
}

void WriteGlobalSettings(TRegistry &reg)
{
    TAppSettings &s = AppSettings();
    TRegistryBatch batch;
    WriterOp op{reg};
    VisitGlobalSettings(op, s);
    WriteRegInteger(reg, QStringLiteral("TVFormat"), s.BurnDefaults.TVFormat);
    WriteRegInteger(reg, QStringLiteral("DiskBurnBurnTransport"), s.StarBurnSettings.Transport);
    WriteRegInteger(reg, BitmapMemoryHandlingValue, s.AdvancedOptions.LimitInMemoryBitmapSize);
    WriteRegBool(reg, QStringLiteral("DefaultPhotoWithTextRevealEffectEnabled"),
                 s.DefaultPhotoWithTextRevealEffect.Enabled);
    // An empty template name is written as "None" because ReadGlobalSettings turns an empty or
    // absent text into "Plain (Black)". Without the substitute, having no template would come back
    // as that one after a restart.
    reg.WriteString(QStringLiteral("DefaultTemplate"),
                    s.DefaultTemplate.isEmpty() ? QStringLiteral("None") : s.DefaultTemplate);
    // The comparison is by text: the folder the reader filled in is stored as empty, and a
    // different path is stored as it stands. When the reader filled in none,
    // DefaultTemporaryFolder is empty and an empty folder is still stored as empty.
    reg.WriteString(QStringLiteral("TemporaryFolder"),
                    s.TemporaryFolder == DefaultTemporaryFolder ? QString() : s.TemporaryFolder);
    // The four flags are stored as they are. If ReadSourceFileCopying has not run before, they are
    // the defaults for zero free space, and once stored they pass its strict reading, so the drive
    // is no longer measured. Call it before the first write.
    const auto fields = SourceCopyingFields(s);
    for (int i = 0; i < 4; ++i)
        WriteRegBool(reg, SourceCopyingNames[i], *fields[i]);
    // Commit stays last, after the writes the batch is meant to cover; an exception from one of
    // them leaves the function before reaching it.
    batch.Commit();
}

bool ReadSourceFileCopying(TRegistry &reg, const QString &folder)
{
    TAppSettings &s = AppSettings();
    const auto fields = SourceCopyingFields(s);
    bool values[4];
    bool valid = true;
    // The values are gathered in a local array and copied to the record only after all four were
    // read, so stored and computed flags never mix. The first failure ends the loop: with three
    // good values and the fourth missing, the three are dropped and all four flags follow the free
    // space.
    for (int i = 0; i < 4 && valid; ++i) {
        try {
            values[i] = ReadRegBool(reg, SourceCopyingNames[i]);
        } catch (const Exception &) {
            valid = false;
        }
    }
    if (!valid) {
        // The computed flags go into the record only; the registry gets them with the next
        // WriteGlobalSettings, and until then a further call measures the drive again.
        s.SourceFileCopying = SourceFileCopyingForFreeSpace(FreeMegabytes(folder));
        return false;
    }
    for (int i = 0; i < 4; ++i)
        *fields[i] = values[i];
    return true;
}

namespace {
// The settings hold their defaults from the start of the program on.
[[maybe_unused]] const bool DefaultsSet = (SetDefaultGlobalSettings(QLocale::system()), true);
} // namespace

} // namespace vtl
