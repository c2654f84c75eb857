// What the user asked of the burn wizard's job: the mode and purpose, the frames, music and chapters
// with the project's settings, the chosen output format, TV format, quality and destination from the
// wizard's pages, and what follows from them (the output action, sizes, margins and frame rate), with
// each frame's file, display time, transition and motion.
#pragma once

#include "model/ProjectTypes.h"
#include "output/FrameTransition.h"
#include "output/OutputFormats.h"
#include "platform/ImageIO.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace vtl {

class TBurnJobLog;
class TBurnWizardHost;
class TVtlFrameRecords;

// What a burn job makes: the project's show, a single video, an e-mail or YouTube video, a PDF, or one
// of a multishow's steps.
enum class TBurnJobMode : std::uint8_t
{
    Project = 0,
    SingleVideo = 1,
    EmailVideo = 2,
    YouTubeVideo = 3,
    PDF = 4,
    MultishowBurner = 5,
    MultishowVideo = 6,
    MultishowProject = 7,
    MultishowCompile = 8,
};

// Slideshow name of the render of a DVD menu page.
inline const QString MenuSlideshowName = QStringLiteral("~menu");

QString GetOutputActionName(TOutputAction action);
bool IsBurnAction(TOutputAction action);
bool IsSaveAction(TOutputAction action);

// What the wizard's pages hold; the window reads its controls into it and the job reads it.
struct TBurnPageChoices
{
    TSlideshowFormat Format = TSlideshowFormat::DVD; // the selected format list item
    // While "Other Video File" is selected; none until one is chosen (then VCD Compliant MPEG is).
    TSlideshowFormat VideoFileFormat = TSlideshowFormat::None;
    int OutputQuality = 1; // 0 lower, 1 standard, 2 highest, 3 highest with the other encoder
    int YouTubeSizeIndex = 3;
    QSize YouTubeVideoSize;
    QSize CustomVideoSize;
    bool SaveToFileEnabled = true;
    bool SaveToFile = false;
    QString OutputFile;
    bool ShrinkLargeImages = false;                // PDF and image output
    QString PDFPaperSize = QStringLiteral("Auto"); // the paper size item's text
    TIOPDFCompression PDFCompression = TIOPDFCompression::ioPDF_JPEG;
    bool ImageSSManualAdvance = false;
    bool ImageSSNavToolbar = false;
    QSize TitlePageSize{1600, 1200};
};

struct TYouTubeLimits
{
    bool Stereo = true;
    int SampleRate = 44100;
    int MaxLength = 900; // seconds
    int MaxSize = 20480;

    bool operator==(const TYouTubeLimits &) const = default;
};

// The limits in section [YouTube] of the INI file; a missing or unreadable file, or a value that is
// not a positive number, gives all four defaults.
TYouTubeLimits ReadYouTubeLimits(const QString &iniFile);

// The folder the wizard offers for its output: the stored one, else "Slideshows/" in the user's videos
// folder (the home folder without one). Ends in "/" when stored so; the default always does.
[[nodiscard]] QString SlideshowOutputFolder(const TBurnDefaults &defaults);

// What a job is prepared from (TBurnDiskJob::PrepareDialog).
struct TBurnJobSetup
{
    TBurnJobMode Mode = TBurnJobMode::Project;
    QString Purpose;
    TTVFormat TVFormat = TTVFormat::NTSC;
    TSlideshowFormat Format = TSlideshowFormat::None; // the caller's format; None for the default
    QString OutputPath;                               // the caller's output path (modes 1 to 4, 6 and 7)
    int Quality = 1;                                  // the output quality (the low 7 bits)
    QStringList Chapters;
    QStringList Music;
    TVtlFrameRecords *FrameRecords = nullptr; // not owned; none gives every frame the defaults
    QStringList Frames;
    TVtlProject Project;
    QString SlideshowName;
};

class TBurnRequest
{
public:
    // Sets the choices to the burn and viewer defaults. Host and log are not owned.
    TBurnRequest(TBurnWizardHost &host, TBurnJobLog &log);

    // ---- Preparation ----

    // False when the wizard should not be shown (no frames, missing files refused, an error).
    [[nodiscard]] bool Prepare(const TBurnJobSetup &setup);
    // Raises EError "Destination file not specified" in mode 6 without an output path.
    void PrepareSingleVideo(TBurnJobMode mode, const QString &purpose, TTVFormat tvFormat,
                            const QString &outputPath, int quality, const QString &sourceVideo,
                            const QString &slideshowName);
    void PrepareSpecial(TBurnJobMode mode, const QString &purpose, TSlideshowFormat format,
                        const QString &slideshowName);
    const QString &GetPurpose() const { return FPurpose; }
    // The output path a caller gave (the e-mailed video's work file, say).
    void SetCallerOutputPath(const QString &path) { FCallerOutputPath = path; }

    // ---- The job's description ----

    TBurnJobMode GetMode() const { return FMode; }
    bool IsSpecialMode() const;
    TBurnPageChoices &Pages() { return FPages; }
    const TBurnPageChoices &Pages() const { return FPages; }
    // The formats of the list select their item; any other format "Other Video File" with that format.
    void SetSelectedSlideshowFormat(TSlideshowFormat format);
    TSlideshowFormat GetSelectedSlideshowFormat() const;
    bool IsOtherVideoFileSelected() const;
    TOutputAction GetOutputAction() const;
    QString GetOutputActionName() const;
    bool IsSaveToFile() const;
    QString GetOutputPath() const;
    void SetTVFormat(TTVFormat tvFormat);
    TTVFormat GetTVFormat() const;
    bool IsWidescreenOutput() const;
    bool IsPALOutput() const;
    bool IsDiscVideoFormat() const;
    void SetFrameRate();
    // The rate the encoder was set up with.
    void SetFrameRate(double rate) { FFrameRate = rate > 0 ? rate : FFrameRate; }
    double GetFrameRate() const { return FFrameRate; }
    QPoint GetOutputMargins() const;
    QSize GetOutputVideoSize() const;
    int GetOutputQuality() const { return FPages.OutputQuality; }
    QString GetSlideshowName() const;
    QString GetDiscLabel() const;
    QString GetTempImageExtension() const;
    QString GetMemoryUsageHint() const;
    const TVtlProject &GetProject() const { return FProject; }
    TVtlFrameRecords *FrameRecords() const { return FFrameRecords; }
    const TYouTubeLimits &GetYouTubeLimits() const { return FYouTubeLimits; }
    void SetYouTubeLimits(const TYouTubeLimits &limits) { FYouTubeLimits = limits; }
    // A "Test..." run of this job may be cut short: not for PC, PDF and image output, and only in the
    // modes of one project or video.
    bool CanTruncatePreview() const;
    bool GetAddAutoRun() const { return FAddAutoRun; }
    void SetAddAutoRun(bool value) { FAddAutoRun = value; }

    const QStringList &FrameFiles() const { return FFrameFiles; }
    // The frame table's key of a frame (FrameRecordKey); raises for an invalid index as GetFrameFile.
    QString FrameKey(int index) const;
    QStringList &FrameTimes() { return FFrameTimes; }
    const QStringList &OriginalFrameTimes() const { return FOriginalFrameTimes; }
    QStringList &MusicFiles() { return FMusicFiles; }
    const QStringList &OriginalMusicFiles() const { return FOriginalMusicFiles; }
    const QStringList &Chapters() const { return FChapters; }
    bool UseVideoSoundtrack() const { return FUseVideoSoundtrack; }
    bool VideoAfterImage() const { return FVideoAfterImage; }
    const QString &FramesSummary() const { return FFramesSummary; }
    bool Stretched() const { return FStretched; }
    void SetStretched(bool value) { FStretched = value; }
    QString SubFolderName;

    // ---- The frames ----

    // Raises EError "Invalid frame index: ..." outside the frame list.
    QString GetFrameFile(int index) const;
    // An image, a video or a title page.
    TFrameKind GetFrameKind(int index) const;
    // Whole seconds of frame index (the project's default delay when the entry is not a number).
    int ImageTime(int index);
    // The transition into frame index (see FrameTransition.h): its seconds (0 when none runs) and
    // its engine type (0 when none runs; a random one picked anew on every call).
    TTransitionInto GetTransitionInto(int index);
    int GetTransitionSeconds(int index);
    int GetTransitionType(int index);
    void GetFrameMotion(int index, TCurrentMotionEffectRecord &record);
    TRect GetFrameDisplayRect(int index);
    // The value when above 0, else the default; 5 (and a log line) when that gives nothing.
    int CheckTimeValue(int value, int defaultValue);

private:
    // Starts the description anew from the setup (its frames, music and chapters are not taken).
    void Initialise(const TBurnJobSetup &setup, bool useVideoSoundtrack);

    TBurnWizardHost &FHost;
    TBurnJobLog &FLog;
    TBurnPageChoices FPages;

    TBurnJobMode FMode = TBurnJobMode::Project;
    QString FPurpose;
    QString FSlideshowName;
    TVtlProject FProject;
    TVtlFrameRecords *FFrameRecords = nullptr;
    QStringList FFrameFiles;
    QStringList FFrameKeys; // each frame's key in the frame table
    QStringList FFrameTimes;
    QStringList FOriginalFrameTimes;
    QStringList FMusicFiles;
    QStringList FOriginalMusicFiles;
    QStringList FChapters;
    bool FUseVideoSoundtrack = false;
    bool FVideoAfterImage = false;
    bool FStretched = false;
    QString FCallerOutputPath;
    TSlideshowFormat FCallerFormat = TSlideshowFormat::DVDMPEG;
    TTVFormat FCallerTVFormat = TTVFormat::NTSC;
    TTVFormat FTVFormat = TTVFormat::NTSC;
    double FFrameRate = 30000.0 / 1001.0;
    int FHorzMargin = 0;
    int FVertMargin = 0;
    bool FAddAutoRun = true;
    TYouTubeLimits FYouTubeLimits;
    QString FFramesSummary;
};

} // namespace vtl
