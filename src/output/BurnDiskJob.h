// The burn wizard's creation job without its window: which frames, music and project settings go in,
// which output is wanted and where, the job log and progress, the work folders with their temporary
// files, the disk space checks and the length and size estimates. The wizard's window owns one job,
// reads its pages into TBurnPageChoices and forwards to it; the renderer's callbacks reach the running
// job only through BurnWizard.
#pragma once

#include "model/ProjectTypes.h"
#include "output/FrameTransition.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

namespace vtl {

class TConversionPreview;
class TQLogFile;
class TTempFolder;
class TVtlFrameRecords;
class TVideoRenderHost;

// Job modes.
enum : std::uint8_t
{
    bjmProject = 0,
    bjmSingleVideo = 1,
    bjmEmailVideo = 2,
    bjmYouTubeVideo = 3,
    bjmPDF = 4,
    bjmMultishowBurner = 5,
    bjmMultishowVideo = 6,
    bjmMultishowProject = 7,
    bjmMultishowCompile = 8,
};

// Output actions of a job.
enum : int
{
    oaBurnVCD = 0,
    oaBurnVideo = 1,
    oaSaveVideo = 3,
    oaBurnPC = 4,
    oaSavePC = 5,
    oaBurnDVD = 6,
    oaSaveDVD = 7,
    oaBurnDVDPC = 8,
    oaSaveDVDPC = 9,
    oaSaveVideoPC = 20,
    oaBurnPDF = 30,
    oaSavePDF = 31,
    oaBurnImages = 32,
    oaSaveImages = 33,
};

// Stages of a running job (FJobState).
enum : std::uint8_t
{
    jsIdle = 0,
    jsPreparing = 1,
    jsConverting = 2,
    jsListingSegments = 3,
    jsJoiningSegments = 4,
    jsAuthoring = 5,
    jsErasing = 6,
    jsBurning = 7,
};

// Modal results of the wizard besides mrOk and mrCancel.
constexpr int mrGoBack = 990;
constexpr int mrShutDown = 991;

// The format list item "Other Video File".
constexpr int sfOtherVideoFile = 8;
// Slideshow name of the render of a DVD menu page.
inline const QString MenuSlideshowName = QStringLiteral("~menu");

QString GetOutputActionName(int action);
bool IsBurnAction(int action);
bool IsSaveAction(int action);

// What the main window and the effects engine give the job. The base answers plainly; the program
// installs the main window's answers, tests their own.
class TBurnWizardHost
{
public:
    virtual ~TBurnWizardHost() = default;

    // The frame list holds videos and, unless the output format is a screen format, every video comes
    // before every image.
    virtual bool CanUseVideoSoundtrack(const QStringList &frames, int outputFormat);
    // The file exists (for a photo-with-text page also its source photo).
    virtual bool FrameFileExists(const QString &file);
    // A silence name or an existing file.
    virtual bool MusicFileExists(const QString &file);
    // The file name of the open project.
    virtual QString ProjectFileName();
    virtual void RestoreApplicationTitle();
    // Points the image operations' error event at the handler (none unhooks it).
    virtual void SetImageErrorLog(std::function<void(const QString &)> handler);
    // The engine's transition type of a project transition id.
    virtual int TransitionIdToType(int id, const QString &allowedTransitions);
    // The pan and zoom parameters of a frame's motion effect.
    virtual void MotionEffectToPanZoomParams(const TFrameMotionEffect &effect, const QString &allowedEffects,
                                             TCurrentMotionEffectRecord &record);
    virtual QString GetViewerExePath();
    virtual QString GetViewerImageLibPath();
    // The folder of the data shipped with the program (with "/").
    virtual QString GetProgramFolder();
    // Free bytes of the volume that holds the folder; -1 when it cannot be read.
    virtual std::int64_t GetDriveFreeSpace(const QString &folder);
    // What one job's renderer paints and captions its frames with (the base: TVideoRenderHost).
    virtual std::unique_ptr<TVideoRenderHost> CreateRenderHost();
};

// The progress and log display of the generation page and the estimates of the format page. The
// base shows nothing.
class TBurnJobView
{
public:
    virtual ~TBurnJobView() = default;

    // The task label, the current bar in percent and the total bar.
    virtual void ShowProgress(const QString &caption, int currentPercent, int totalPosition,
                              int totalMaximum);
    virtual void SetProgressBarState(int state);
    virtual void SetApplicationTitle(const QString &title);
    // The process log after a change.
    virtual void ProcessLogChanged(const QStringList &lines);
    // Lets the window handle what is pending (so that "Cancel" can stop a running conversion).
    virtual void ProcessMessages();
    virtual void ShowLengthAndSize(const QString &displayTime, const QString &displaySize, bool sizeTooLarge);
    virtual void ShowExtraBurnDetails(bool on);
    virtual void EnableBufferDisplay(bool on);
    virtual void ShowCloseButton(bool close);
    // The system's default sound.
    virtual void Beep();
};

// What the wizard's pages hold; the window reads its controls into it and the job reads it.
struct TBurnPageChoices
{
    int FormatCode = 4;           // code of the selected format list item; 8 for "Other Video File"
    int VideoFileFormatCode = 15; // the video file format while "Other Video File" is selected
    int OutputQuality = 1;        // 0 lower, 1 standard, 2 highest, 3 highest with the other encoder
    int YouTubeSizeIndex = 3;
    QSize YouTubeVideoSize;
    QSize CustomVideoSize;
    bool SaveToFileEnabled = true;
    bool SaveToFile = false;
    QString OutputFile;
    bool ShrinkLargeImages = false;                // PDF and image output
    QString PDFPaperSize = QStringLiteral("Auto"); // the paper size item's text
    int PDFCompression = 1;                        // item of "None", "JPEG", "LZW"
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

class TBurnDiskJob
{
public:
    // Sets the job up with the burn and viewer defaults. Host and view are not owned; none gives the
    // plain base ones.
    explicit TBurnDiskJob(TBurnWizardHost *host = nullptr, TBurnJobView *view = nullptr);
    ~TBurnDiskJob();
    TBurnDiskJob(const TBurnDiskJob &) = delete;
    TBurnDiskJob &operator=(const TBurnDiskJob &) = delete;

    // ---- Preparation ----

    // False when the wizard should not be shown (no frames, missing files refused, an error).
    [[nodiscard]] bool PrepareDialog(int mode, const QString &purpose, int tvFormat, int formatCode,
                                     const QString &outputPath, int quality, const QStringList &chapters,
                                     const QStringList &music, TVtlFrameRecords *frameRecords,
                                     const QStringList &frames, const TVtlProject &project,
                                     const QString &slideshowName);
    // Raises EError "Destination file not specified" in mode 6 without an output path.
    void PrepareDialog_SingleVideo(int mode, const QString &purpose, int tvFormat, const QString &outputPath,
                                   int quality, const QString &sourceVideo, const QString &slideshowName);
    void PrepareDialog_Special(int mode, const QString &purpose, int formatCode,
                               const QString &slideshowName);

    // The wizard is shown: starts the log, works out the estimates and gives the page (1 to 5) to open;
    // page 4 starts the job.
    int FormShow();
    // The wizard closes with the modal result: false while a burn that cannot be stopped runs.
    [[nodiscard]] bool FormClose(int modalResult);

    // ---- The job's description ----

    int GetMode() const { return FMode; }
    TBurnWizardHost &Host() { return *FHost; }
    bool IsSpecialMode() const;
    TBurnPageChoices &Pages() { return FPages; }
    const TBurnPageChoices &Pages() const { return FPages; }
    // Codes below 8 and 100, 101 select their item; any other code "Other Video File" with that code.
    void SetSelectedSlideshowFormat(int code);
    int GetSelectedSlideshowFormat() const;
    bool IsOtherVideoFileSelected() const;
    int GetOutputAction() const;
    QString GetOutputActionName() const;
    bool IsSaveToFile() const;
    QString GetOutputPath() const;
    void SetTVFormat(int tvFormat);
    int GetTVFormat() const;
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
    TBurnWizardHost &Host() const { return *FHost; }
    const TYouTubeLimits &GetYouTubeLimits() const { return FYouTubeLimits; }
    void SetYouTubeLimits(const TYouTubeLimits &limits) { FYouTubeLimits = limits; }
    // A "Test..." run of this job may be cut short: not for PC, PDF and image output, and only in the
    // modes of one project or video.
    bool CanTruncatePreview() const;
    // Seconds a "Test..." run stops at: the stored test length when truncation is on and the slideshow
    // runs more than 10 seconds past it; -1 for the whole slideshow.
    int GetPreviewLengthLimit() const;
    bool GetAddAutoRun() const { return FAddAutoRun; }
    void SetAddAutoRun(bool value) { FAddAutoRun = value; }

    const QStringList &FrameFiles() const { return FFrameFiles; }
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

    // Raises EError "Invalid frame index: ..." outside the frame list.
    QString GetFrameFile(int index) const;
    // 0 image, 1 video, 3 title page.
    int GetFrameKind(int index) const;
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

    // ---- Run state ----

    std::uint8_t JobState = jsIdle;
    bool PreviewRun = false;
    bool Cancelled = false;
    QString CreationError;
    bool CanCancel = true;
    bool ShutdownOnCompletion = false;
    bool KeepBurnLog = false;
    bool LowSpaceWarned = false;
    // The output folder whose old project the user agreed at "Finish" to replace: the job does not ask
    // about it again. Empty when nobody was asked (a job run without the wizard asks itself).
    QString ConfirmedOutputFolder;
    QString DVDAuthorXMLFile;
    QString DVDFilesFolder;
    std::int64_t ExtraFilesSize = 0;

    // The renderer's frame position and work pictures.
    int CurrentFrameIndex = -1;
    int FrameStep = 0;
    QImage CurrentBitmap;
    QImage PreviousBitmap;
    static bool IsEmptyBitmap(const QImage &bitmap);
    static void ClearBitmap(QImage &bitmap);
    void AdvanceToNextFrame(const QImage &bitmap);
    // The live preview of the running conversion; the wizard's window shows it.
    TConversionPreview &ConversionPreview() { return *FConversionPreview; }

    // ---- Job log and progress ----

    void StartSlideshowLog();
    bool LogStarted() const { return FLogStarted; }
    // "[" routine "] " message, repeats folded; a summary message is also kept for the summary.
    void AddToLog(const QString &routine, const QString &message, bool summary = false);
    // Only while advanced debug logging is on.
    void LogDetail(const QString &routine, const QString &message);
    void WriteSlideshowLogLine(const QString &line);
    void LogOut(const QString &message, bool alsoLog, bool pump);
    void LogCancel(const QString &message);
    void IEFuncLogError(const QString &message);
    void WriteBurnSummary();
    const QStringList &SummaryLines() const { return FSummaryLines; }
    const QStringList &ProcessLog() const { return FProcessLog; }
    void ClearProcessLog();
    // Lets the window handle what is pending (a "Cancel" among it).
    void ProcessMessages();
    void Beep();
    static QString DescribeFileVersion(const QString &file);
    TQLogFile &SlideshowLog() { return *FSlideshowLog; }

    void UpdateProgress(const QString &caption, const QString &titleText, int offset, int share,
                        std::int64_t position, std::int64_t maximum);
    void ResetProgress(const QString &caption);
    void SetSubTask(const QString &caption, int index, int count);
    void UpdateSubTaskProgress(std::int64_t position, std::int64_t maximum);
    QString FormatTaskNumber(int task) const;
    void SetProgressBarState(int state);
    // One tick of the DVD files status display.
    void ShowBuildDVDStatus();
    void EnableBufferDisplay(bool on);
    void SetExtraBurnDetails(bool on);
    bool GetExtraBurnDetails() const { return FExtraBurnDetails; }
    void ShowCloseButton(bool close);
    int GetTotalProgressPosition() const { return FTotalPosition; }
    int GetTotalProgressMaximum() const { return FTotalMaximum; }

    // ---- Work folders and temporary files ----

    // This job's private temporary folder (made on first use), with "/"; "" when it cannot be made.
    QString GetTempFolder();
    // The current work folder with "/"; a new one after 1000 names. Raises EError when neither a work
    // folder nor the temporary folder can be made.
    QString GetWorkFolder();
    // A new empty file made for the name, made exclusively so that no other writer gets it.
    QString GenerateKVTTempFile(const QString &name, bool prefix = false, bool inWorkFolder = false);
    QString GenerateKVTTempMPEGFile();
    // A new empty preview folder ("~kvtpreview", "~kvtpreview_2" ...), deleted with the work folders.
    QString CreatePreviewFolder();
    void AddTempFile(const QString &file);
    // Deletes the listed files that are this job's, last first; each one deleted leaves the list.
    void DeleteListedFiles(QStringList &list);
    bool DeleteAllTemporaryFiles(bool ask, bool force);
    void SetOutputChanged(bool changed);
    bool GetOutputChanged() const { return FOutputChanged; }
    bool HasValidVideoFile() const;
    const QString &GetVideoFile() const { return FVideoFile; }
    void SetVideoFile(const QString &file) { FVideoFile = file; }
    void DeleteWorkFolders();
    // A new DVD files folder for the burn actions, else the output path.
    QString GetDVDFilesFolder();
    // True for a file or folder inside this job's private temporary folder.
    bool IsJobWorkFile(const QString &path);
    QStringList &TempFiles() { return FTempFiles; }
    QStringList &GeneratedFiles() { return FGeneratedFiles; }
    QStringList &ExtraFiles() { return FExtraFiles; }
    const QStringList &WorkFolders() const { return FWorkFolders; }
    void AddExtraFolder(const QString &folderName);
    void AddExtraFile(const QString &file, const QString &folderName);
    void AddGeneratedFilesToExtraFiles();
    bool IsDiscRootFile(const QString &file) const;
    // A video handed to the mail program: the mail program reads it later, so it is deleted only
    // when the wizard closes.
    void KeepMailedFile(const QString &file);
    const QStringList &MailedFiles() const { return FMailedFiles; }

    // ---- Disk space ----

    [[nodiscard]] bool CheckSpaceOnDisk(std::int64_t freeBytes, std::int64_t neededBytes);
    void AddDiskSpaceCheck2Log();
    [[nodiscard]] bool AddDiskSpaceCheckToLog(int neededMB);
    [[nodiscard]] bool CheckMinimumDiskSpace();
    int GetMaxProjectSpaceRequired();

    // ---- Estimates ----

    // Fills the length and frame estimates (limit in seconds, -1 none) and shows them.
    void CalculateTotals(int limit);
    void ShowLengthAndSize();
    std::int64_t EstimateOutputSizeKB();
    QString FormatOutputSize(std::int64_t kilobytes) const;
    std::int64_t EstimatePCSlideshowSizeKB(bool shrink);
    std::int64_t EstimateFramesSizeKB(bool shrink);
    int GetMotionFrames(int index);
    int GetTransitionFrames(int index);
    int GetFadeFrames();
    float GetTotalDisplayTime() const { return FTotalDisplayTime; }
    void SetTotalDisplayTime(float seconds) { FTotalDisplayTime = seconds; }
    float GetUnstretchedDisplayTime() const { return FUnstretchedDisplayTime; }
    int GetRenderFrameCount() const { return FRenderFrameCount; }
    int GetOutputFrameCount() const { return FOutputFrameCount; }
    int GetExtraSpaceKB() const { return FExtraSpaceKB; }

private:
    void InitialiseJob(int mode, const QString &purpose, const TVtlProject &project,
                       TVtlFrameRecords *frameRecords, bool useVideoSoundtrack, const QString &outputPath,
                       int quality, int formatCode, int tvFormat, const QString &slideshowName);
    QString FrameKey(int index) const;
    int FramesOfSeconds(double seconds) const;
    int RenderedFramesOfSeconds(double seconds) const;
    // Output frames of a video of the given length and frame count.
    int VideoOutputFrames(float seconds, int frames) const;
    void AddFade(int extraPerStill, bool countsExtra);
    bool FailSpaceCheck(const QString &routine, const QString &message);
    QString DriveName(const QString &folder) const;
    void DeletePreviewFolders();
    void DeleteMailedFiles();

    TBurnWizardHost *FHost;
    TBurnJobView *FView;
    std::unique_ptr<TBurnWizardHost> FOwnHost;
    std::unique_ptr<TBurnJobView> FOwnView;
    TBurnPageChoices FPages;

    std::uint8_t FMode = bjmProject;
    QString FPurpose;
    QString FSlideshowName;
    TVtlProject FProject;
    TVtlFrameRecords *FFrameRecords = nullptr;
    QStringList FFrameFiles;
    QStringList FFrameTimes;
    QStringList FOriginalFrameTimes;
    QStringList FMusicFiles;
    QStringList FOriginalMusicFiles;
    QStringList FChapters;
    bool FUseVideoSoundtrack = false;
    bool FVideoAfterImage = false;
    bool FStretched = false;
    QString FCallerOutputPath;
    int FCallerFormat = 12;
    std::uint8_t FCallerTVFormat = 0;
    std::uint8_t FTVFormat = 0;
    double FFrameRate = 30000.0 / 1001.0;
    int FHorzMargin = 0;
    int FVertMargin = 0;
    bool FAddAutoRun = true;
    TYouTubeLimits FYouTubeLimits;
    QString FFramesSummary;
    QStringList FExtraFiles;
    bool FVisible = false;

    bool FOutputChanged = false;
    QString FVideoFile;
    QStringList FGeneratedFiles;
    QStringList FTempFiles;
    QStringList FWorkFolders;
    QStringList FPreviewFolders;
    QStringList FMailedFiles;
    QString FWorkFolder;
    int FWorkFolderUses = 0;
    std::unique_ptr<TTempFolder> FTemp;
    std::unique_ptr<TConversionPreview> FConversionPreview;

    float FTotalDisplayTime = 0;
    float FUnstretchedDisplayTime = 0;
    int FRenderFrameCount = 0;
    int FOutputFrameCount = 0;
    int FExtraSpaceKB = 0;

    std::unique_ptr<TQLogFile> FSlideshowLog;
    bool FLogStarted = false;
    QString FLastLogLine;
    int FLogRepeatCount = 0;
    QStringList FSummaryLines;
    QStringList FProcessLog;
    qint64 FLogStartTick = 0;
    qint64 FLastMessagePump = 0;
    QString FSubTaskCaption;
    int FSubTaskIndex = 0;
    int FSubTaskCount = 0;
    bool FExtraBurnDetails = false;
    int FTotalPosition = 0;
    int FTotalMaximum = 100;
};

// The running wizard's job while one exists; none otherwise. Its creator sets it and clears it.
extern TBurnDiskJob *BurnWizard;

// Sets BurnWizard for one scope and puts the previous one back on leaving it.
class TBurnWizardScope
{
public:
    explicit TBurnWizardScope(TBurnDiskJob *job);
    ~TBurnWizardScope();
    TBurnWizardScope(const TBurnWizardScope &) = delete;
    TBurnWizardScope &operator=(const TBurnWizardScope &) = delete;

private:
    TBurnDiskJob *FPrevious;
};

} // namespace vtl
