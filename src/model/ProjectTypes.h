// Records that the whole program passes around for a project: frame records and the frame table, the
// project-wide settings with their defaults, the work-folder rules, the file kinds, TV formats, the
// paths of the log files, and the program-wide settings records (their instances live in Globals).
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "model/IniUtils.h"
#include "model/MemoryData.h"
#include "platform/Graphics.h"
#include "platform/Types.h"
#include "utility/StoredCodes.h"

namespace vtl {

// ---- Frame records ----

// Motion effect of one frame: -2 none, -1 the project default, 0..45 named, 46 custom rectangles (in
// thousandths of the picture), 9000 and up a reveal effect. EffectID keeps the stored number as read, so
// that a file is written back as it came; the program reads and sets it through GetEffectID/SetEffectID.
struct TFrameMotionEffect
{
    std::int32_t EffectID = -1;
    TRect StartRect;
    TRect EndRect;
    float PercentStationary = 0; // a fraction 0..1 despite the name

    [[nodiscard]] TMotionEffectId GetEffectID() const { return MotionEffectIdFromCode(EffectID); }
    void SetEffectID(TMotionEffectId id) { EffectID = MotionEffectIdCode(id); }

    bool operator==(const TFrameMotionEffect &) const = default;
};

// Transition into the next frame: -1 effect or time means the project's setting.
struct TFrameTransition
{
    std::int32_t Effect = -1;
    std::int32_t Time = -1;
    bool ShowAlternative = false;

    bool operator==(const TFrameTransition &) const = default;
};

// One frame as it travels between the frame table, the project file and the dialogs. A default-made
// record is the cleared form.
struct TVtlFileRecord
{
    QString FileName;
    QString Caption;
    std::int32_t DisplayTime = -1;
    TFrameMotionEffect MotionEffect;
    TFrameTransition Transition;
    TRect DisplayRect;
    QString WordTransitionText;

    bool operator==(const TVtlFileRecord &) const = default;
};

void ClearFrameMotionEffect(TFrameMotionEffect &effect);
void ClearFrameTransition(TFrameTransition &transition);
void ClearFileRecord(TVtlFileRecord &record);
// From the stored numbers, as a reader has them.
TFrameMotionEffect MakeFrameMotionEffect(int effectID, const TRect &startRect, const TRect &endRect,
                                         float percentStationary);
TFrameTransition MakeFrameTransition(int effect, int time, bool showAlternative);
TVtlFileRecord MakeFileRecord(const QString &fileName, const QString &caption, int displayTime,
                              const TFrameMotionEffect &motionEffect, const TFrameTransition &transition,
                              const TRect &displayRect, const QString &wordTransitionText);

// The per-frame overrides of the open project, keyed by FrameRecordKey (the frame's file, full path,
// with its occurrence number where a file shows more than once). Frame keys are
// file paths and compare exactly: two files whose names differ only in case are two frames, each with
// its own settings. An absent value, -1 or an empty text means the project's setting applies.
class TVtlFrameRecords : public TQCustomMemoryData
{
public:
    explicit TVtlFrameRecords(QObject *owner = nullptr);

    QString GetCaption(const QString &item);
    void SetCaption(const QString &item, const QString &value);
    int GetDisplayTime(const QString &item);
    void SetDisplayTime(const QString &item, int value);
    // The motion effect id as the table stores it, and as the effect it names.
    int GetMotionEffectID(const QString &item);
    void SetMotionEffectID(const QString &item, int value);
    [[nodiscard]] TMotionEffectId GetEffectID(const QString &item);
    void SetEffectID(const QString &item, TMotionEffectId value);
    TRect GetEffectStartRect(const QString &item);
    void SetEffectStartRect(const QString &item, const TRect &value);
    TRect GetEffectEndRect(const QString &item);
    void SetEffectEndRect(const QString &item, const TRect &value);
    float GetEffectPercentStationary(const QString &item);
    void SetEffectPercentStationary(const QString &item, float value);
    int GetTransitionEffect(const QString &item);
    void SetTransitionEffect(const QString &item, int value);
    int GetTransitionTime(const QString &item);
    void SetTransitionTime(const QString &item, int value);
    bool GetTransitionShowAlt(const QString &item);
    void SetTransitionShowAlt(const QString &item, bool value);
    QString GetWordTransitionText(const QString &item);
    void SetWordTransitionText(const QString &item, const QString &value);
    TRect GetDisplayRect(const QString &item);
    void SetDisplayRect(const QString &item, const TRect &value);

    TFrameMotionEffect GetMotionEffect(const QString &item);
    // Writes the id and the stationary share, and the two rectangles only for the custom effect 46.
    void SetMotionEffect(const QString &item, const TFrameMotionEffect &effect);
    TFrameTransition GetTransition(const QString &item);
    TVtlFileRecord GetFileRecord(const QString &item);
    // Writes every field (empty texts remove entries, -1 is stored as "-1").
    void PutFileRecord(const QString &item, const TVtlFileRecord &record);
    // Writes only what differs from the cleared form; the show-alternative flag and the display
    // rectangle are always written. The project readers use it for every frame they load.
    void AddFileRecord(const QString &item, const TVtlFileRecord &record);
    // Copies every field of oldItem to newItem, keeping the old entries.
    void CopyFrameValues(const QString &oldItem, const QString &newItem);

    // Every value of one frame, in the order of the table's fields, for SetFrameValues.
    QStringList GetFrameValues(const QString &item) const;
    void SetFrameValues(const QString &item, const QStringList &values);
    // A change of keys: the values of From go to To.
    struct TKeyMove
    {
        QString From;
        QString To;
    };
    // Moves the values of each frame whose key changed (all read before any is written, so keys may
    // trade places) and removes the values of the keys in dropped.
    void RekeyFrames(const QList<TKeyMove> &moves, const QStringList &dropped);
};

// The frame table's keys. Each frame has its own settings, also where several frames show one file:
// the first frame of a file is keyed by the file itself (so a project without repeated files is keyed
// by its file names), each later frame of the same file by the file and its occurrence number.
QString FrameRecordKey(const QString &file, int occurrence);
// True for the key of a second or later frame of a file.
bool IsRepeatedFrameKey(const QString &key);
// The file a key names.
QString FrameKeyFile(const QString &key);
// Counts the frames of each file as a list is walked in order and gives each its key.
class TFrameKeyCounter
{
public:
    QString Next(const QString &file);

private:
    QHash<QString, int> FSeen;
};
// The key of every frame of a frame list, in its order.
QStringList FrameRecordKeys(const QStringList &frames);

// ---- Project record ----

// Slideshow background: a tiled texture file ("BLURRED_IMAGE" asks for a blurred copy of the current
// image), one colour, or a gradient of two.
struct TVtlBackground
{
    QString BGTextureFile;
    TColor BGColor = 0;
    TColor BGColor2 = 0;

    bool operator==(const TVtlBackground &) const = default;
};

inline const QString BlurredImageBackground = QStringLiteral("BLURRED_IMAGE");

void ClearBackground(TVtlBackground &background);
TVtlBackground MakeBackground(TColor color, TColor color2, const QString &textureFile);

// Automatic frame captions. CaptionType, CaptionPosition and CaptionShadowStyle keep the stored numbers;
// the program reads and sets them through their Get and Set routines.
struct TFrameCaptions
{
    std::int32_t CaptionType = 0; // 0 none, 1 file name, 2 file date, 3 custom text, 4 the frame's own
    QString CaptionCustomText;
    std::int32_t CaptionPosition = 0; // a TOverlayPosition code
    bool CaptionHideExt = false;
    bool CaptionDateLong = false;
    QString CaptionFontName;
    std::int32_t CaptionFontSize = 0;
    TFontStyles CaptionFontStyle;
    TColor CaptionFontColor = 0;
    std::uint8_t CaptionShadowStyle = 0; // a TTextShadowStyle code
    TColor CaptionShadowColor = 0;
    TColor CaptionBackgroundColor = 0; // clNone when there is no background
    std::int32_t CaptionMargin = 0;    // percent of the frame's height or width

    bool CaptionIsBold() const;
    bool CaptionIsItalic() const;
    bool CaptionIsUnderline() const;
    int GetCaptionOffset() const { return CaptionMargin + 2; }
    [[nodiscard]] TCaptionType GetCaptionType() const { return CaptionTypeFromCode(CaptionType); }
    void SetCaptionType(TCaptionType type) { CaptionType = CaptionTypeCode(type); }
    [[nodiscard]] TOverlayPosition GetCaptionPosition() const
    {
        return OverlayPositionFromCode(CaptionPosition);
    }
    void SetCaptionPosition(TOverlayPosition position) { CaptionPosition = OverlayPositionCode(position); }
    [[nodiscard]] TTextShadowStyle GetCaptionShadowStyle() const
    {
        return TextShadowStyleFromCode(CaptionShadowStyle);
    }
    void SetCaptionShadowStyle(TTextShadowStyle style)
    {
        CaptionShadowStyle = static_cast<std::uint8_t>(TextShadowStyleCode(style));
    }

    bool operator==(const TFrameCaptions &) const = default;
};

struct TLogoDisplay
{
    bool LogoEnabled = false;
    QString LogoFilename;
    std::int32_t LogoPosition = 0; // the six positions of the captions
    std::int32_t LogoSize = 0;     // percent of the logo image's own size

    [[nodiscard]] TOverlayPosition GetLogoPosition() const { return OverlayPositionFromCode(LogoPosition); }

    // Enabled and naming a file.
    bool IsLogoEnabled() const { return LogoEnabled && !LogoFilename.isEmpty(); }

    bool operator==(const TLogoDisplay &) const = default;
};

// The project-wide settings. A default-made record is empty (texts empty, numbers 0);
// SetDefaultProjectSettings gives the settings of a new project.
struct TVtlProject
{
    QString WorkFolder; // empty: the default work folder
    QString Title;
    std::int32_t DefaultDelay = 0; // whole seconds
    QString MotionEffects;         // "1"/"0" per motion effect 0..45; empty: motion effects off
    QString Transitions;           // "1"/"0" per transition; empty: transitions off
    std::int32_t TransitionDuration = 0;
    TVtlBackground Background;
    TMusicPlaybackMode MusicPlayback = TMusicPlaybackMode::PlayOnce;
    bool LoopSlideshow = false;
    bool UseVideoSoundTrack = false;
    std::int32_t AutoCropPercent = 0;
    std::uint8_t SlideshowFadeInOut = 0; // 0 none, 1 fade in, 2 fade out, 3 both
    std::int32_t FadeInOutDuration = 0;
    TFrameCaptions FrameCaptions;
    TLogoDisplay Logo;
    std::int32_t BackgroundMusicLength = 0;
    bool AllowAlternativeTransitions = false;
    QString WordTransitionText;
    QString WordTransitionFont;
    TFontStyles WordTransitionStyle;
    std::int32_t SlideshowLength = 0;
    std::int32_t SlideshowSizeAsDVD = 0;

    // SlideshowFadeInOut as the fade it names.
    [[nodiscard]] TShowFade GetSlideshowFade() const { return ShowFadeFromCode(SlideshowFadeInOut); }
    void SetSlideshowFade(TShowFade fade) { SlideshowFadeInOut = static_cast<std::uint8_t>(fade); }

    bool operator==(const TVtlProject &) const = default;
};

// The motion or reveal effect of the frame being previewed or rendered.
struct TCurrentMotionEffectRecord
{
    std::uint8_t Kind = 0; // 0 none, 1..46 named, 47 custom rectangles, 48 reveal effect
    TRect StartRect;
    TRect CustomStartRect;
    TRect EndRect;
    TRect CustomEndRect;
    float PercentStationary = 0;
    // -1 (unset) and 0: the default reveal transition.
    std::int16_t RevealTransition = -1;
    QString RevealImageFile;
    bool RectsGiven = false;

    bool operator==(const TCurrentMotionEffectRecord &) const = default;
};

// Zeroes everything but the reveal transition and the reveal image file.
void ClearCurrentMotionEffect(TCurrentMotionEffectRecord &effect);

inline const QString DefaultProjectTitle = QStringLiteral("My Slideshow");
inline const QString DefaultWordTransitionText = QStringLiteral("\":)\"");
inline const QString DefaultWordTransitionFont = QStringLiteral("Tahoma");

// Sets exactly the fields that have a new-project default; the others stay as they were.
inline const QString DefaultCaptionCustomText = QStringLiteral("%Filename%, %FileDate%");
// The captions of a new project and the file reader's defaults: none shown, 18 point red "Tahoma" with
// a white shadow colour and no background at the top centre, 3 % from the edge.
[[nodiscard]] TFrameCaptions DefaultFrameCaptions();
void SetDefaultProjectSettings(TVtlProject &project);

// ---- What the model asks of the layers above it ----

// The programs install the real answers at start-up; tests install fakes. Unset answers are empty.
struct TVtlModelServices
{
    // The default slideshow (projects) folder, with or without a trailing slash.
    std::function<QString()> DefaultSlideshowFolder;
    // The default transition selection of a new project (the effect tables).
    std::function<QString()> DefaultTransitions;
    // The extension list of the readable image formats, icons and plug-in formats included.
    std::function<QString()> ImageFileExtensions;
    // The source photo a page file names in its [Page_Style] "SourceFile"; with fallBack the page file
    // itself when it names none or cannot be read.
    std::function<QString(const QString &pageFile, bool fallBack)> GetPageSourceFile;
};

// Replaces the services and gives the ones installed before.
TVtlModelServices SetModelServices(const TVtlModelServices &services);
const TVtlModelServices &ModelServices();

// ---- Work folder ----

// The default slideshow folder without a trailing slash.
QString GetDefaultSlideshowFolder();
// Replaces every "%BASE%" (any case) by the default slideshow folder and stores the result; a result
// that names no existing folder leaves WorkFolder empty.
void SetProjectWorkFolder(TVtlProject &project, const QString &text);
// The project file's folder plus its name without extension ("/shows/Trip.vtl" gives "/shows/Trip/");
// without one, the default slideshow folder plus the title made a folder name (TitleToFolderName); the
// folder always lies inside the default slideshow folder. With create, the folder is made; when that
// fails the result is empty.
QString GetDefaultWorkFolder(const QString &projectFile, bool create, const QString &title);
// The title as one valid folder name: no "/" or other characters a file name cannot hold, no control
// characters, no dots or blanks at the ends (so never "." or ".."), at most 255 bytes; "My Slideshow"
// when nothing is left.
QString TitleToFolderName(const QString &title);
QString GetProjectWorkFolder(const TVtlProject &project, const QString &projectFile, bool create);
// What the project file stores as "WorkFolder".
QString GetStoredWorkFolder(const TVtlProject &project, const QString &projectFile);
// True when file lies inside folder (at any depth). Both are made absolute and clean first and compared
// whole folder names at a time, exactly: "/shows/Trip2/a.jpg" is not inside "/shows/Trip".
bool IsInWorkFolder(const QString &file, const QString &workFolder);
// Always the screen format.
TOutputFormat GetProjectOutputFormat(const TVtlProject &project);

// ---- File kinds (extensions compared without regard to case) ----

inline const QString TitlePageExtList = QStringLiteral("*.kvg;");
inline const QString SupportedVideoExtList =
    QStringLiteral("*.avi;*.flic;*.fli;*.flc;*.mpg;*.mpeg;*.mpe;*.m1v;*.m2v;*.wmv;*.flv;*.mov;*.qt;*.mp4;*."
                   "rm;*.m2ts;*.mts;*.mod;*.3gp;");
inline const QString AudioExtList =
    QStringLiteral("*.mp3;*.mp2;*.mpa;*.wav;*.wma;*.ac3;*.aiff;*.aif;*.aifc;*.m4a;*.wma;");
// A silence entry of the music list: this text (in any case) followed by a whole number of seconds
// above 0.
inline const QString SilencePrefix = QStringLiteral("Silence~");

bool IsVtlProjectFile(const QString &file);
bool HasTitlePageExt(const QString &file);
bool IsTitlePageFile(const QString &file);
bool IsSupportedVideoFile(const QString &file);
bool IsImageFile(const QString &file);
bool IsSilenceEntry(const QString &file);
bool IsAudioFile(const QString &file);
// What a frame's file is: an image, a video, or a page (one made from a photo, or a title page).
enum class TFrameKind : int
{
    Image = 0,
    Video = 1,
    PhotoPage = 2,
    TitlePage = 3
};

[[nodiscard]] constexpr bool IsPageFrameKind(TFrameKind kind)
{
    return kind == TFrameKind::PhotoPage || kind == TFrameKind::TitlePage;
}

// A title page (a photo page only with checkSource, when the page is made from a photo), a video, or
// an image for anything else.
[[nodiscard]] TFrameKind GetFrameFileType(const QString &file, bool checkSource);

// The number with thousands separators, or "<1" for 0.
QString MegabytesToText(int megabytes);

// ---- TV formats ----

QString GetTVFormatSuffix(TTVFormat format);
QString GetTVFormatName(TTVFormat format);
// The name of a standard: 0 NTSC, 1 PAL.
QString GetTVStandardName(int standard);

// ---- Program-wide settings records ----
// Value-initialised records are all zero; the settings defaults come from SetDefaultGlobalSettings
// (Globals), which the settings reader starts from.

// Options of the slideshow viewer that travel with a project copied onto a PC slideshow disc.
struct TVtlViewerSettings
{
    std::uint8_t SlideshowLooping = 0;
    bool SlideshowManualAdvanced = false;
    bool AccurateSlideshowTiming = false;
    bool SlideshowNavigationToolbar = false;
    bool AddPrintingButton = false;
    bool AddDVDChapterButtons = false;
    QString ButtonSendEmailTo;
    QString ButtonWebPageTo;
    std::int32_t MotionEffectMaxZoom = 0;
    std::int32_t VideoDisplaySize = 0;
    bool PlayMusic = false; // never stored; the settings reader sets it
    bool HighQualitySlideshow = false;
    bool RandomPlayOrder = false;

    bool operator==(const TVtlViewerSettings &) const = default;
};

struct TLoggingSettings
{
    QString LogFileName; // the main log's path once worked out; not stored
    bool SBExtraLogging = false;
    bool LogCreation = false;
    bool MCLDebugLogging = false;
    bool AdvancedDebugLogging = false;

    bool operator==(const TLoggingSettings &) const = default;
};

// Style of a shape object on a title page.
struct TShapeStyle
{
    std::int32_t ShapeType = 0;
    bool Framed = false;
    TColor FrameColor = 0;
    std::int32_t FrameWidth = 0;
    bool Filled = false;
    std::int32_t Gradient = 0;
    TColor FillColor1 = 0;
    TColor FillColor2 = 0;

    bool operator==(const TShapeStyle &) const = default;
};

// The reveal effect of a page frame.
struct TRevealSettings
{
    // -1 (unset) and 0: the default reveal transition.
    std::int16_t Transition = -1;
    bool Enabled = false;
    float PercentStationary = 0;

    bool operator==(const TRevealSettings &) const = default;
};

// Video output defaults.
struct TBurnDefaults
{
    std::int32_t VCDFormat = 0; // the slideshow format last made (TSlideshowFormat in output)
    std::uint8_t TVFormat = 0;  // 0 NTSC, 1 PAL, 2 NTSC wide, 3 PAL wide
    std::uint8_t SlideshowOutputQuality = 0;
    std::int32_t HorzMargin = 0;
    std::int32_t VertMargin = 0;
    TPoint MPEGCustomDimensions;
    bool MPEGAddAutoRun = false;
    bool DefaultOutputToFile = false;
    QString DefaultOutputFolder;
    bool ShowConversionPreview = false;
    std::int32_t PreviewConversiondlgPosX = 0;
    std::int32_t PreviewConversiondlgPosY = 0;
    bool DisplayExtraBurnDetails = false;
    std::int32_t YouTubeSize = 0;

    bool operator==(const TBurnDefaults &) const = default;
};

// Burner settings.
struct TStarBurnSettings
{
    std::int32_t DiskBurnSelectedDevice = 0;
    std::int32_t DiskBurnMode = 0;
    std::uint8_t Transport = 0; // 0 SPTI, 1 ASPI, 2 SPTD
    bool DiskBurnPerformOPC = false;
    bool DiskBurnMultiSession = false;
    QString DiskBurnSpeed;
    bool DiskBurnQuickErase = false;
    bool BurnDiskEjectAfter = false;
    bool LastBurnGaveTAOError = false;
    // More drives to offer, ";"-separated libburn addresses (such as "stdio:/path/disc.iso").
    QString DiskBurnExtraDrives;
    // The "DVD/CD Burner Not Found!" question is asked (until the user ticks "Don't show this message
    // again").
    bool ShowNoBurnerWarning = true;
    // The drive (or disc image) the CD track dialog reads from, apart from the burner of the wizard.
    QString CDGrabSelectedDrive;

    bool operator==(const TStarBurnSettings &) const = default;
};

struct TAdvancedOptions
{
    std::int32_t SlideshowPreviewQuality = 0;
    QString VideoConversionFormat;
    bool AudioConversionFormat_IsMP3 = false;
    bool ConfirmPCSlideshowLooping = false;
    bool PowerPointFrameCreateAsEMF = false;
    bool DeleteMultishowVideosWhenChangingProject = false;
    bool DeleteRemovedProjectFiles = false;
    bool ShowFrameTimingAndSelectionRects = false;
    bool PreviewSlideshowAtOutputRatio = false;
    std::uint8_t LimitInMemoryBitmapSize =
        0; // bitmap memory handling: 0 extra safe, 1 typical, 2 extra memory
    bool AdjustDVDResolutionForTVPixels = false;
    bool FixInvalidWindowHandleError = false;
    std::int32_t SlippyMapProvider = 0;

    bool operator==(const TAdvancedOptions &) const = default;
};

struct TCameraDialogSettings
{
    QString CameraSource;
    QString LastCustomCameraFolder;
    bool AcquireVideoFiles = false;
    bool AddAcquiredImagesToProject = false;
    // The colour mode and resolution last chosen in "Scanner Settings...", and the scanner they were
    // chosen for (another scanner scans with its own); empty or 0: the scanner's own.
    QString ScannerDevice;
    QString ScannerMode;
    std::int32_t ScannerResolution = 0;

    bool operator==(const TCameraDialogSettings &) const = default;
};

struct TInsertClipArtDialogSettings
{
    TPoint InsertClipArtWindowSize;
    QString DefaultClipArtFilename;
    bool InsertClipArtDialogShowAll = false;

    bool operator==(const TInsertClipArtDialogSettings &) const = default;
};

struct TAddImagesDialogSettings
{
    TPoint WindowSize;
    std::int32_t FolderWidth = 0;
    bool AtCurrentPosition = false;

    bool operator==(const TAddImagesDialogSettings &) const = default;
};

// TV safe areas drawn in the page designer, in percent of width and height.
struct TTVSafeAreaSettings
{
    bool Enabled = false;
    float HorzSafeArea = 0;
    float VertSafeArea = 0;

    bool operator==(const TTVSafeAreaSettings &) const = default;
};

struct TPCSlideshowSettings
{
    TPoint TitlePageSize;
    bool AutoRun = false;
    bool ShrinkLargeImages = false;

    bool operator==(const TPCSlideshowSettings &) const = default;
};

struct TTestVideoSettings
{
    bool TruncatePreview = false;
    std::int32_t PreviewLength = 0;
    std::int32_t DisplayMethod = 0;

    bool operator==(const TTestVideoSettings &) const = default;
};

struct TVideoOutputOptions
{
    bool UseAC3ForDVDMPEGAudio = false;
    std::int32_t OverrideAspectRatio = 0;
    bool UseJPEGFormatTempImages = false;
    bool ContinueVideoUntilAudioStops = false;
    bool TruncateMusicListWhenStretching = false;

    bool operator==(const TVideoOutputOptions &) const = default;
};

// Which sources are copied into the project's folder when they are added.
struct TSourceFileCopying
{
    bool Images = false;
    bool Videos = false;
    bool Music = false;
    bool Removable = false;

    bool operator==(const TSourceFileCopying &) const = default;
};

// ---- End of the program-wide settings records ----

// ---- Log files and logging switches ----

// The path of a log file: 0 the main log "VanteloLog.txt" in the logs folder (worked out once and kept
// in LogFileName; its folder is made), 1 its "_Old.txt", 2 its "_Burn.txt", 3 "SBDebugLog.txt",
// 4 "MissingFiles.txt", 5 "SlideshowLog.txt", 6 "MclLog.txt", 7 "VideoConvert.txt" beside it.
QString GetLogFileName(TLoggingSettings &settings, int kind);
bool IsDebugLoggingOn(const TLoggingSettings &settings);
void DisableDebugLogging(TLoggingSettings &settings);
// Switching on first deletes the old burner log; when that fails the switch stays as it was and the
// text returned says why, for the caller to show (empty when it worked).
[[nodiscard]] QString SetBurnerSdkLogging(TLoggingSettings &settings, bool on);

} // namespace vtl
