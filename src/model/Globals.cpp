#include "model/Globals.h"

#include "model/SettingsValues.h"

#include "platform/Exception.h"
#include "platform/Registry.h"
#include "utility/FileRoutine.h"
#include "utility/StoredCodes.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <array>

namespace vtl {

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

QString ExtView;
QString XMLEncoding;
std::int32_t DefaultZvtSlideshowFinishAction;
bool DisplayStartUpDialog;
bool AccuratePreviewTiming;
bool ShowTipOfTheDay;
bool AlwaysAlignAllFramesToMusic;
bool AutoSaveProjects;
bool AddPlayAllToMultishow;
bool AddExitToMultishow;
QString DefaultMapCountry;
QString MapTileServer;
std::int16_t WordTransitionQuality;
QString ActiveMultishowProject;
QString VideoFilesFolder;
QString TemporaryFolder;
bool Launch16bitNames;
bool ShowEstimatedVCDSize;
std::int32_t MotionEffectZoomInLevel;
bool AutoRotateCameraImages;
bool SetStyleForAllDVDButtons;
bool ShowPreview;
std::int32_t AddImagesThumbMode;
std::int32_t AddImagesFileDisplay;
TOutputFormat OptimizeOutputForFormat;
bool ConfirmDragDrop;
std::int32_t MinimumDiskSpaceWarning;
std::int32_t DownsizeLargePhotos;
std::int32_t JPEGSaveQuality;
std::int32_t ConfirmFrameRemoval;
bool DisableAllButtonGlyphs;
bool ShowFilenamesInGrid;
bool DisableBurnerSupport;
bool SkipNewProjectWizard;
bool HideEffectsNotUsedInProject;
bool AlwaysShowMissingFilesDlg;
QString DefaultTitleBackground;
QString DefaultTemplate;
std::int32_t DefaultTextAlignment;
TColor DefaultTextBackgroundColor;
std::int32_t DefaultDVDButtonAlignment;
TColor DefaultDVDButtonColor;
QString CurrentMotionEffectsSelection;
QString CurrentTransitionSelection;
std::int32_t SnapDesignerToGrid;
bool DoNotSetRatioFlag;
std::int32_t CurrentSortMethod;
bool CurrentSortReverse;
std::int32_t VideoDisplaySize;
std::int32_t FlashDebugging;
bool AlwaysShowFrameCaptionsBox;
bool ConvertWAVtoMP3;

namespace {

// The value names of the bitmap memory handling: written and read under the first; the second is
// the name older versions read, still taken when the first is absent.
const QString BitmapMemoryHandlingValue = QStringLiteral("BitmapMemoryHandling");
const QString OldBitmapMemoryHandlingValue = QStringLiteral("LimitInMemoryBitmapSize");

// Every plain value of this unit: its registry name, its variable and its default. An operation
// (defaults, reader, writer) is an object with one member per kind of value. Values with rules of
// their own are handled beside the visits.
template <class Op> void VisitGlobalSettings(Op &op)
{
    // Single globals, first part (in the reader's order).
    op.String("ExtView", ExtView, "");
    op.String("XMLEncoding", XMLEncoding, "");

    op.Point("AddImagesWindowSize", AddImagesDialogSettings.WindowSize, 0, 0);
    op.Int("AddImagesFolderWidth", AddImagesDialogSettings.FolderWidth, 0);
    op.Bool("AddImagesAtCurrentPosition", AddImagesDialogSettings.AtCurrentPosition, true);

    op.Int("DefaultZvtSlideshowFinishAction", DefaultZvtSlideshowFinishAction, 0);
    op.Bool("DisplayStartUpDialog", DisplayStartUpDialog, true);
    op.Bool("AccuratePreviewTiming", AccuratePreviewTiming, false);
    op.Bool("ShowTipOfTheDay", ShowTipOfTheDay, true);
    op.Bool("AlwaysAlignAllFramesToMusic", AlwaysAlignAllFramesToMusic, false);
    op.Bool("AutoSaveProjects", AutoSaveProjects, true);
    op.Bool("AddPlayAllToMultishow", AddPlayAllToMultishow, false);
    op.Bool("AddExitToMultishow", AddExitToMultishow, true);
    op.String("DefaultMapCountry", DefaultMapCountry, "Mexico");
    op.String("MapTileServer", MapTileServer, "https://tile.openstreetmap.org/{z}/{x}/{y}.png");
    op.Int("WordTransitionQuality", WordTransitionQuality, 200);
    op.String("ActiveMultishowProject", ActiveMultishowProject, "");
    op.String("VideoFilesFolder", VideoFilesFolder, "");

    // BurnDefaults (TVFormat apart).
    op.Int("VCDFormat", BurnDefaults.VCDFormat, 4);
    op.Int("SlideshowOutputQuality", BurnDefaults.SlideshowOutputQuality, 1);
    op.Int("HorzMargin", BurnDefaults.HorzMargin, 0);
    op.Int("VertMargin", BurnDefaults.VertMargin, 0);
    op.Point("MPEGCustomDimensions", BurnDefaults.MPEGCustomDimensions, 0, 0);
    op.Bool("MPEGAddAutoRun", BurnDefaults.MPEGAddAutoRun, true);
    op.Bool("DefaultOutputToFile", BurnDefaults.DefaultOutputToFile, false);
    op.String("DefaultOutputFolder", BurnDefaults.DefaultOutputFolder, "");
    op.Bool("ShowConversionPreview", BurnDefaults.ShowConversionPreview, false);
    op.Int("PreviewConversiondlgPosX", BurnDefaults.PreviewConversiondlgPosX, 150);
    op.Int("PreviewConversiondlgPosY", BurnDefaults.PreviewConversiondlgPosY, 100);
    op.Bool("DisplayExtraBurnDetails", BurnDefaults.DisplayExtraBurnDetails, false);
    op.Int("YouTubeSize", BurnDefaults.YouTubeSize, 3);

    // StarBurnSettings (Transport apart).
    op.Int("DiskBurnSelectedDevice", StarBurnSettings.DiskBurnSelectedDevice, -1);
    op.Int("DiskBurnMode", StarBurnSettings.DiskBurnMode, -1);
    op.Bool("DiskBurnPerformOPC", StarBurnSettings.DiskBurnPerformOPC, true);
    op.Bool("DiskBurnMultiSession", StarBurnSettings.DiskBurnMultiSession, false);
    op.String("DiskBurnSpeed", StarBurnSettings.DiskBurnSpeed, "");
    op.Bool("DiskBurnQuickErase", StarBurnSettings.DiskBurnQuickErase, true);
    op.Bool("BurnDiskEjectAfter", StarBurnSettings.BurnDiskEjectAfter, true);
    op.Bool("LastBurnGaveTAOError", StarBurnSettings.LastBurnGaveTAOError, false);
    op.String("DiskBurnExtraDrives", StarBurnSettings.DiskBurnExtraDrives, "");
    op.Bool("ShowNoBurnerWarning", StarBurnSettings.ShowNoBurnerWarning, true);
    op.String("CDGrabSelectedDrive", StarBurnSettings.CDGrabSelectedDrive, "");

    // LoggingSettings (LogFileName is not stored).
    op.Bool("SBExtraLogging", LoggingSettings.SBExtraLogging, false);
    op.Bool("LogCreation", LoggingSettings.LogCreation, true);
    op.Bool("MCLDebugLogging", LoggingSettings.MCLDebugLogging, false);
    op.Bool("AdvancedDebugLogging", LoggingSettings.AdvancedDebugLogging, false);

    // AdvancedOptions (the bitmap memory handling apart).
    op.Int("SlideshowPreviewQuality", AdvancedOptions.SlideshowPreviewQuality, 1);
    op.String("VideoConversionFormat", AdvancedOptions.VideoConversionFormat, "");
    op.Bool("AudioConversionFormat_IsMP3", AdvancedOptions.AudioConversionFormat_IsMP3, true);
    op.Bool("ConfirmPCSlideshowLooping", AdvancedOptions.ConfirmPCSlideshowLooping, false);
    op.Bool("PowerPointFrameCreateAsEMF", AdvancedOptions.PowerPointFrameCreateAsEMF, false);
    op.Bool("DeleteMultishowVideosWhenChangingProject",
            AdvancedOptions.DeleteMultishowVideosWhenChangingProject, true);
    op.Bool("DeleteRemovedProjectFiles", AdvancedOptions.DeleteRemovedProjectFiles, false);
    op.Bool("ShowFrameTimingAndSelectionRects", AdvancedOptions.ShowFrameTimingAndSelectionRects, false);
    op.Bool("PreviewSlideshowAtOutputRatio", AdvancedOptions.PreviewSlideshowAtOutputRatio, false);
    op.Bool("AdjustDVDResolutionForTVPixels", AdvancedOptions.AdjustDVDResolutionForTVPixels, true);
    op.Bool("FixInvalidWindowHandleError", AdvancedOptions.FixInvalidWindowHandleError, false);
    op.Int("SlippyMapProvider", AdvancedOptions.SlippyMapProvider, 0);

    // ViewerDefaults (PlayMusic and HighQualitySlideshow are not stored here).
    op.Int("ViewerSlideshowLoopingMode", ViewerDefaults.SlideshowLooping, 1);
    op.Bool("ViewerSlideshowManualAdvance", ViewerDefaults.SlideshowManualAdvanced, false);
    op.Bool("ViewerSlideshowAccurateTiming", ViewerDefaults.AccurateSlideshowTiming, false);
    op.Bool("ViewerAddNavigationToolbar", ViewerDefaults.SlideshowNavigationToolbar, true);
    op.Bool("ViewerAddPrintingButton", ViewerDefaults.AddPrintingButton, false);
    op.Bool("ViewerAddDVDChapterButtons", ViewerDefaults.AddDVDChapterButtons, false);
    op.String("ViewerButtonSendEmailTo", ViewerDefaults.ButtonSendEmailTo, "");
    op.String("ViewerButtonWebPageTo", ViewerDefaults.ButtonWebPageTo, "");
    op.Int("ViewerMotionEffectMaxZoom", ViewerDefaults.MotionEffectMaxZoom, 20);
    op.Int("ViewerVideoDisplaySize", ViewerDefaults.VideoDisplaySize, 200);
    op.Bool("ViewerRandomPlayOrder", ViewerDefaults.RandomPlayOrder, false);

    // CameraDialogSettings.
    op.String("CameraSource", CameraDialogSettings.CameraSource, "");
    op.String("LastCustomCameraFolder", CameraDialogSettings.LastCustomCameraFolder, "");
    op.Bool("AcquireVideoFiles", CameraDialogSettings.AcquireVideoFiles, false);
    op.Bool("AddAcquiredImagesToProject", CameraDialogSettings.AddAcquiredImagesToProject, true);

    // InsertClipArtDialogSettings.
    op.Point("InsertClipArtWindowSize", InsertClipArtDialogSettings.InsertClipArtWindowSize, 0, 0);
    op.String("DefaultClipArtFilename", InsertClipArtDialogSettings.DefaultClipArtFilename, "");
    op.Bool("InsertClipArtDialogShowAll", InsertClipArtDialogSettings.InsertClipArtDialogShowAll, true);

    // DefaultShapeStyle.
    op.Int("DefaultShapeType", DefaultShapeStyle.ShapeType, 0);
    op.Bool("DefaultShapeFramed", DefaultShapeStyle.Framed, true);
    op.Color("DefaultShapeFrameColor", DefaultShapeStyle.FrameColor, 0x00000000);
    op.Int("DefaultShapeFrameWidth", DefaultShapeStyle.FrameWidth, 1);
    op.Bool("DefaultShapeFilled", DefaultShapeStyle.Filled, true);
    op.Int("DefaultShapeGradient", DefaultShapeStyle.Gradient, 0);
    op.Color("DefaultShapeFillColor1", DefaultShapeStyle.FillColor1, 0x0000FFFF);
    op.Color("DefaultShapeFillColor2", DefaultShapeStyle.FillColor2, 0x000000FF);

    // Further records.
    op.Bool("DrawTVSafeAreasEnabled", TVSafeAreaSettings.Enabled, false);
    op.Float("DrawTVSafeAreasHorzSafeArea", TVSafeAreaSettings.HorzSafeArea, 3.5f);
    op.Float("DrawTVSafeAreasVertSafeArea", TVSafeAreaSettings.VertSafeArea, 3.5f);
    op.Int("DefaultRevealEffectTransition", DefaultRevealEffect.Transition, 5);
    op.Bool("DefaultTitlePageRevealEffectEnabled", DefaultRevealEffect.Enabled, true);
    op.Float("DefaultRevealEffectPercentStationery", DefaultRevealEffect.PercentStationary, 0.5f);
    op.Point("PCSlideshowTitlePageSize", PCSlideshowSettings.TitlePageSize, 1600, 1200);
    op.Bool("PCSlideshowAutoRun", PCSlideshowSettings.AutoRun, true);
    op.Bool("PCSlideshowShrinkLargeImages", PCSlideshowSettings.ShrinkLargeImages, false);
    op.Bool("TestVideoTruncatePreview", TestVideoSettings.TruncatePreview, true);
    op.Int("TestVideoPreviewLength", TestVideoSettings.PreviewLength, 180);
    op.Int("TestVideoDisplayMethod", TestVideoSettings.DisplayMethod, 0);
    op.Bool("UseAC3ForDVDMPEGAudio", VideoOutputOptions.UseAC3ForDVDMPEGAudio, false);
    op.Int("OverrideAspectRatio", VideoOutputOptions.OverrideAspectRatio, -1);
    op.Bool("UseJPEGFormatTempImages", VideoOutputOptions.UseJPEGFormatTempImages, true);
    op.Bool("ContinueVideoUntilAudioStops", VideoOutputOptions.ContinueVideoUntilAudioStops, false);
    op.Bool("TruncateMusicListWhenStretching", VideoOutputOptions.TruncateMusicListWhenStretching, true);

    // Single globals, second part.
    op.Bool("Launch16bitNames", Launch16bitNames, false);
    op.Bool("ShowEstimatedVCDSize", ShowEstimatedVCDSize, true);
    op.Int("MotionEffectZoomInLevel", MotionEffectZoomInLevel, 20);
    op.Bool("AutoRotateCameraImages", AutoRotateCameraImages, true);
    op.Bool("SetStyleForAllDVDButtons", SetStyleForAllDVDButtons, false);
    op.Bool("ShowPreview", ShowPreview, true);
    op.Int("AddImagesThumbMode", AddImagesThumbMode, 2);
    op.Int("AddImagesFileDisplay", AddImagesFileDisplay, 3);
    op.Choice("OptimizeOutputForFormat", OptimizeOutputForFormat, OutputFormatCode(TOutputFormat::DVD),
              OutputFormatCode(TOutputFormat::None), OutputFormatCode(TOutputFormat::Screen));
    op.Bool("ConfirmDragDrop", ConfirmDragDrop, false);
    op.Int("MinimumDiskSpaceWarning", MinimumDiskSpaceWarning, 200);
    op.Int("DownsizeLargePhotos", DownsizeLargePhotos, 20);
    op.Int("JPEGSaveQuality", JPEGSaveQuality, 95);
    op.Int("ConfirmFrameRemoval", ConfirmFrameRemoval, 0);
    op.Bool("DisableAllButtonGlyphs", DisableAllButtonGlyphs, true);
    op.Bool("ShowFilenamesInGrid", ShowFilenamesInGrid, false);
    op.Bool("DisableBurnerSupport", DisableBurnerSupport, false);
    op.Bool("SkipNewProjectWizard", SkipNewProjectWizard, false);
    op.Bool("HideEffectsNotUsedInProject", HideEffectsNotUsedInProject, true);
    op.Bool("AlwaysShowMissingFilesDlg", AlwaysShowMissingFilesDlg, true);
    op.String("DefaultTitleBackground", DefaultTitleBackground, "#FFFFFF");
    op.Int("DefaultTextAlignment", DefaultTextAlignment, 2);
    op.Color("DefaultTextBackgroundColor", DefaultTextBackgroundColor, clNone);
    op.Int("DefaultDVDButtonAlignment", DefaultDVDButtonAlignment, 2);
    op.Color("DefaultDVDButtonColor", DefaultDVDButtonColor, clNone);
    op.String("CurrentMotionEffectsSelection", CurrentMotionEffectsSelection, "");
    op.String("CurrentTransitionSelection", CurrentTransitionSelection, "");
    op.Int("SnapDesignerToGrid", SnapDesignerToGrid, 0);
    op.Bool("DoNotSetRatioFlag", DoNotSetRatioFlag, false);
    op.Int("CurrentSortMethod", CurrentSortMethod, 1);
    op.Bool("CurrentSortReverse", CurrentSortReverse, false);
    op.Int("VideoDisplaySize", VideoDisplaySize, 200);
    op.Int("FlashDebugging", FlashDebugging, 0);
    op.Bool("AlwaysShowFrameCaptionsBox", AlwaysShowFrameCaptionsBox, false);
    op.Bool("ConvertWAVtoMP3", ConvertWAVtoMP3, false);
}

using namespace settings;

// The temporary folder the reader filled in for an empty value.
QString DefaultTemporaryFolder;

const QString SourceCopyingNames[4] = {
    QStringLiteral("SourceFileCopyingImages"), QStringLiteral("SourceFileCopyingVideos"),
    QStringLiteral("SourceFileCopyingMusic"), QStringLiteral("SourceFileCopyingRemovable")};

std::array<bool *, 4> SourceCopyingFields()
{
    return {&SourceFileCopying.Images, &SourceFileCopying.Videos, &SourceFileCopying.Music,
            &SourceFileCopying.Removable};
}

// Megabytes free on the drive that holds path (its nearest existing folder); -1 when unknown.
std::int64_t FreeMegabytes(const QString &path)
{
    QString existing = path.isEmpty() ? QDir::homePath() : QDir::cleanPath(QDir(path).absolutePath());
    while (!QFileInfo::exists(existing) && existing != QDir::rootPath())
        existing = QFileInfo(existing).absolutePath();
    const QStorageInfo storage(existing);
    if (!storage.isValid())
        return -1;
    return storage.bytesAvailable() / (1024 * 1024);
}

} // namespace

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
    static const QString palLocales = QStringLiteral(
        ",1078,1027,1030,1043,2067,2057,3081,6153,5129,7177,12297,1036,2060,1031,3079,1040,2070,"
        "3082,1034,1053,");
    const int id = LocaleIdentifier(locale);
    return id != 0 && palLocales.contains(QLatin1Char(',') + QString::number(id) + QLatin1Char(','));
}

TSourceFileCopying SourceFileCopyingForFreeSpace(std::int64_t freeMB)
{
    return TSourceFileCopying{freeMB > 10240, freeMB > 204800, freeMB > 30720, true};
}

void SetDefaultGlobalSettings(const QLocale &locale)
{
    DefaultsOp op;
    VisitGlobalSettings(op);
    BurnDefaults.TVFormat = TVFormatCode(TVFormatOf(IsPALLocale(locale), false));
    StarBurnSettings.Transport = 0; // SPTI: there is no Windows 9x here
    LoggingSettings.LogFileName.clear();
    AdvancedOptions.LimitInMemoryBitmapSize = 1;
    ViewerDefaults.PlayMusic = true;
    ViewerDefaults.HighQualitySlideshow = false;
    DefaultPhotoWithTextRevealEffect = DefaultRevealEffect;
    DefaultPhotoWithTextRevealEffect.Enabled = false;
    DefaultTemplate = QStringLiteral("Plain (Black)");
    TemporaryFolder.clear();
    SourceFileCopying = SourceFileCopyingForFreeSpace(0);
}

void ReadGlobalSettings(TRegistry &reg, const QLocale &locale)
{
    ReaderOp op{reg};
    VisitGlobalSettings(op);

    // A TV format that is none of the four follows the locale.
    BurnDefaults.TVFormat = static_cast<std::uint8_t>(ReadChoiceValue(
        reg, QStringLiteral("TVFormat"), TVFormatCode(TTVFormat::NTSC), TVFormatCode(TTVFormat::PALWide),
        TVFormatCode(TVFormatOf(IsPALLocale(locale), false))));

    // The transport (SPTI, ASPI or SPTD); without a value, the older SPTI switch decides.
    if (reg.ReadString(QStringLiteral("DiskBurnBurnTransport")).isEmpty())
        StarBurnSettings.Transport = ReadRegBoolDef(reg, QStringLiteral("DiskBurnUseSpti"), true) ? 0 : 1;
    else
        StarBurnSettings.Transport =
            static_cast<std::uint8_t>(ReadChoiceValue(reg, QStringLiteral("DiskBurnBurnTransport"), 0, 2, 0));

    // The bitmap memory handling (0 to 2): its own value, else the one older versions read.
    const int memory = ReadChoiceValue(reg, OldBitmapMemoryHandlingValue, 0, 2, 1);
    AdvancedOptions.LimitInMemoryBitmapSize =
        static_cast<std::uint8_t>(ReadChoiceValue(reg, BitmapMemoryHandlingValue, 0, 2, memory));

    ViewerDefaults.PlayMusic = true;
    DefaultPhotoWithTextRevealEffect = DefaultRevealEffect;
    DefaultPhotoWithTextRevealEffect.Enabled =
        ReadRegBoolDef(reg, QStringLiteral("DefaultPhotoWithTextRevealEffectEnabled"), false);

    const QString templateName = reg.ReadString(QStringLiteral("DefaultTemplate"));
    DefaultTemplate = templateName.isEmpty() ? QStringLiteral("Plain (Black)") : templateName;
    // An empty temporary folder is the program's private one of this run, which must not be stored:
    // it is gone at the next start.
    TemporaryFolder = IncludeTrailingSlash(reg.ReadString(QStringLiteral("TemporaryFolder")));
    if (TemporaryFolder.isEmpty()) {
        TemporaryFolder = GetTempFolder();
        DefaultTemporaryFolder = TemporaryFolder;
    }
}

void WriteGlobalSettings(TRegistry &reg)
{
    TRegistryBatch batch;
    WriterOp op{reg};
    VisitGlobalSettings(op);
    WriteRegInteger(reg, QStringLiteral("TVFormat"), BurnDefaults.TVFormat);
    WriteRegInteger(reg, QStringLiteral("DiskBurnBurnTransport"), StarBurnSettings.Transport);
    WriteRegInteger(reg, BitmapMemoryHandlingValue, AdvancedOptions.LimitInMemoryBitmapSize);
    WriteRegBool(reg, QStringLiteral("DefaultPhotoWithTextRevealEffectEnabled"),
                 DefaultPhotoWithTextRevealEffect.Enabled);
    reg.WriteString(QStringLiteral("DefaultTemplate"),
                    DefaultTemplate.isEmpty() ? QStringLiteral("None") : DefaultTemplate);
    reg.WriteString(QStringLiteral("TemporaryFolder"),
                    TemporaryFolder == DefaultTemporaryFolder ? QString() : TemporaryFolder);
    const auto fields = SourceCopyingFields();
    for (int i = 0; i < 4; ++i)
        WriteRegBool(reg, SourceCopyingNames[i], *fields[i]);
    batch.Commit();
}

bool ReadSourceFileCopying(TRegistry &reg, const QString &folder)
{
    const auto fields = SourceCopyingFields();
    bool values[4];
    bool valid = true;
    for (int i = 0; i < 4 && valid; ++i) {
        try {
            values[i] = ReadRegBool(reg, SourceCopyingNames[i]);
        } catch (const Exception &) {
            valid = false;
        }
    }
    if (!valid) {
        SourceFileCopying = SourceFileCopyingForFreeSpace(FreeMegabytes(folder));
        return false;
    }
    for (int i = 0; i < 4; ++i)
        *fields[i] = values[i];
    return true;
}

namespace {
// The globals hold their defaults from the start of the program on.
[[maybe_unused]] const bool DefaultsSet = (SetDefaultGlobalSettings(QLocale::system()), true);
} // namespace

} // namespace vtl
