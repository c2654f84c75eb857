#include "output/BurnDiskJob.h"
#include "output/FrameTransition.h"

#include "model/Globals.h"
#include "output/BurnWizardPages.h"
#include "output/ConversionPreview.h"
#include "output/MediaFacts.h"
#include "output/OutputFormats.h"
#include "output/OutputServices.h"
#include "output/SilenceFiles.h"
#include "output/VideoRenderer.h"
#include "platform/Dialogs.h"
#include "platform/IniFiles.h"
#include "platform/ProgramTexts.h"
#include "utility/FileRoutine.h"
#include "utility/LogFile.h"
#include "utility/Rounding.h"
#include "utility/Routine.h"
#include "utility/SystemRoutine.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <algorithm>

namespace vtl {

TBurnDiskJob *BurnWizard = nullptr;

namespace {

const QString ProductTitle = ProgramTitle();
const QString PreviewFolderName = QStringLiteral("~kvtpreview");
const QString WorkFolderName = QStringLiteral("~kvt");
const QString DVDFilesFolderName = QStringLiteral("~kvt_dvdf");
const QString TempPrefix = QStringLiteral("_kv_");
const QString FolderMarker = QStringLiteral("New_Folder: ");
constexpr int MaxNamesPerWorkFolder = 1000;
constexpr int MaxProcessLogLines = 1000;
constexpr int MaxLogDots = 12;
// Kilobytes above which an estimate no longer fits a disc.
constexpr std::int64_t MaxVCDSizeKB = 665600;
constexpr std::int64_t MaxDVDSizeKB = 4590593;

struct TActionName
{
    int Action;
    const char *Name;
};

constexpr TActionName ActionNames[] = {
    {oaBurnVCD, "Burn VCD"},        {oaBurnVideo, "Burn Video"},
    {oaSaveVideo, "Save Video"},    {oaBurnPC, "Burn PC"},
    {oaSavePC, "Save PC"},          {oaBurnDVD, "Burn DVD"},
    {oaSaveDVD, "Save DVD"},        {oaBurnDVDPC, "Burn DVD + PC"},
    {oaSaveDVDPC, "Save DVD + PC"}, {oaSaveVideoPC, "Save Video + PC"},
    {oaBurnPDF, "Burn PDF"},        {oaSavePDF, "Save PDF"},
    {oaBurnImages, "Burn Images"},  {oaSaveImages, "Save Images"},
};

bool IsFileOutputFormat(int format)
{
    return format == 5 || format == 100 || format == 101;
}

bool IsDVDPCFormat(int format)
{
    return format == 6 || format == 99;
}

qint64 TickMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QString CleanAbsolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// A random pick among the "1" positions of an allowed-effects text; -1 when none is allowed.
int PickAllowed(const QString &allowed)
{
    QList<int> ids;
    for (int i = 0; i < allowed.size(); ++i)
        if (allowed.at(i) == u'1')
            ids << i;
    return ids.isEmpty() ? -1 : ids.at(QRandomGenerator::global()->bounded(int(ids.size())));
}

} // namespace

QString GetOutputActionName(int action)
{
    for (const TActionName &entry : ActionNames)
        if (entry.Action == action)
            return QString::fromLatin1(entry.Name);
    return QStringLiteral("Unknown");
}

bool IsBurnAction(int action)
{
    switch (action) {
    case oaBurnVCD:
    case oaBurnVideo:
    case oaBurnPC:
    case oaBurnDVD:
    case oaBurnDVDPC:
    case oaBurnPDF:
    case oaBurnImages:
        return true;
    default:
        return false;
    }
}

bool IsSaveAction(int action)
{
    switch (action) {
    case oaSaveVideo:
    case oaSavePC:
    case oaSaveDVD:
    case oaSaveDVDPC:
    case oaSaveVideoPC:
    case oaSavePDF:
    case oaSaveImages:
        return true;
    default:
        return false;
    }
}

// ---- The plain host and view ----

bool TBurnWizardHost::CanUseVideoSoundtrack(const QStringList &frames, int outputFormat)
{
    bool videos = false;
    bool imageSeen = false;
    bool videoAfterImage = false;
    for (const QString &frame : frames) {
        if (IsSupportedVideoFile(frame)) {
            videos = true;
            videoAfterImage = videoAfterImage || imageSeen;
        } else {
            imageSeen = true;
        }
    }
    return videos && (IsScreenOutputFormat(outputFormat) || !videoAfterImage);
}

bool TBurnWizardHost::FrameFileExists(const QString &file)
{
    if (!SafeFileExists(file))
        return false;
    if (IsTitlePageFile(file) && ModelServices().GetPageSourceFile) {
        const QString source = ModelServices().GetPageSourceFile(file, false);
        return source.isEmpty() || SafeFileExists(source);
    }
    return true;
}

bool TBurnWizardHost::MusicFileExists(const QString &file)
{
    return vtl::MusicFileExists(file);
}

QString TBurnWizardHost::ProjectFileName()
{
    return {};
}

void TBurnWizardHost::RestoreApplicationTitle() {}

void TBurnWizardHost::SetImageErrorLog(std::function<void(const QString &)>) {}

std::unique_ptr<TVideoRenderHost> TBurnWizardHost::CreateRenderHost()
{
    return std::make_unique<TVideoRenderHost>();
}

int TBurnWizardHost::TransitionIdToType(int id, const QString &allowedTransitions)
{
    if (id == -2)
        return 0;
    if (id < 0 || id > 248)
        return PickAllowed(allowedTransitions) + 1;
    return id + 1;
}

void TBurnWizardHost::MotionEffectToPanZoomParams(const TFrameMotionEffect &effect,
                                                  const QString &allowedEffects,
                                                  TCurrentMotionEffectRecord &record)
{
    ClearCurrentMotionEffect(record);
    int id = effect.EffectID;
    if (id == -1)
        id = PickAllowed(allowedEffects);
    if (id < 0)
        return;
    record.PercentStationary = effect.PercentStationary;
    if (id >= 9000) {
        record.Kind = 48;
        record.RevealTransition = static_cast<std::int16_t>(id - 9000);
    } else if (id == 46) {
        record.Kind = 47;
        record.StartRect = effect.StartRect;
        record.EndRect = effect.EndRect;
        record.RectsGiven = true;
    } else if (id < 46) {
        record.Kind = static_cast<std::uint8_t>(id + 1);
    }
}

QString TBurnWizardHost::GetViewerExePath()
{
    return GetAppFolder() + QStringLiteral("Viewer/VanteloViewer");
}

QString TBurnWizardHost::GetViewerImageLibPath()
{
    return GetAppFolder() + QStringLiteral("Viewer/imglib32.dll");
}

QString TBurnWizardHost::GetProgramFolder()
{
    return GetAppFolder();
}

std::int64_t TBurnWizardHost::GetDriveFreeSpace(const QString &folder)
{
    return vtl::GetDriveFreeSpace(folder);
}

void TBurnJobView::ShowProgress(const QString &, int, int, int) {}
void TBurnJobView::SetProgressBarState(int) {}
void TBurnJobView::SetApplicationTitle(const QString &) {}
void TBurnJobView::ProcessLogChanged(const QStringList &) {}
void TBurnJobView::ProcessMessages() {}
void TBurnJobView::ShowLengthAndSize(const QString &, const QString &, bool) {}
void TBurnJobView::ShowExtraBurnDetails(bool) {}
void TBurnJobView::EnableBufferDisplay(bool) {}
void TBurnJobView::ShowCloseButton(bool) {}

void TBurnJobView::Beep() {}

// ---- Creation ----

TYouTubeLimits ReadYouTubeLimits(const QString &iniFile)
{
    // A settings file of a few keys: anything but a small regular file is not read.
    constexpr qint64 MaxIniBytes = 64 * 1024;
    const TYouTubeLimits defaults;
    const QFileInfo info(iniFile);
    if (!info.isFile() || info.size() > MaxIniBytes)
        return defaults;
    try {
        const TMemIniFile ini(iniFile);
        const QString section = QStringLiteral("YouTube");
        TYouTubeLimits limits;
        limits.Stereo = ini.ReadBool(section, QStringLiteral("Stereo"), defaults.Stereo);
        limits.SampleRate = ini.ReadInteger(section, QStringLiteral("SampleRate"), defaults.SampleRate);
        limits.MaxLength = ini.ReadInteger(section, QStringLiteral("MaxLength"), defaults.MaxLength);
        limits.MaxSize = ini.ReadInteger(section, QStringLiteral("MaxSize"), defaults.MaxSize);
        if (limits.SampleRate <= 0 || limits.MaxLength <= 0 || limits.MaxSize <= 0)
            return defaults;
        return limits;
    } catch (const std::exception &) {
        return defaults;
    }
}

TBurnDiskJob::TBurnDiskJob(TBurnWizardHost *host, TBurnJobView *view)
    : FHost(host)
    , FView(view)
    , FConversionPreview(std::make_unique<TConversionPreview>())
    , FSlideshowLog(std::make_unique<TQLogFile>())
{
    if (!FHost) {
        FOwnHost = std::make_unique<TBurnWizardHost>();
        FHost = FOwnHost.get();
    }
    if (!FView) {
        FOwnView = std::make_unique<TBurnJobView>();
        FView = FOwnView.get();
    }
    // Every job has a private folder of its own, so that two jobs never share or delete each
    // other's work files.
    const QString base = SafeDirectoryExists(TemporaryFolder) ? TemporaryFolder : QString();
    FTemp = std::make_unique<TTempFolder>(base);

    SetDefaultProjectSettings(FProject);
    if (BurnDefaults.MPEGCustomDimensions.X > 0)
        FPages.CustomVideoSize =
            QSize(BurnDefaults.MPEGCustomDimensions.X, BurnDefaults.MPEGCustomDimensions.Y);
    SetSelectedSlideshowFormat(BurnDefaults.VCDFormat);
    SetTVFormat(BurnDefaults.TVFormat);
    FPages.OutputQuality = BurnDefaults.SlideshowOutputQuality;
    FPages.YouTubeSizeIndex = BurnDefaults.YouTubeSize;
    FAddAutoRun = BurnDefaults.MPEGAddAutoRun;
    FHorzMargin = BurnDefaults.HorzMargin;
    FVertMargin = BurnDefaults.VertMargin;
    FPages.SaveToFile = BurnDefaults.DefaultOutputToFile;
    FPages.ImageSSNavToolbar = ViewerDefaults.SlideshowNavigationToolbar;
    FPages.ImageSSManualAdvance = ViewerDefaults.SlideshowManualAdvanced;
    if (BurnDefaults.DefaultOutputFolder.isEmpty())
        BurnDefaults.DefaultOutputFolder =
            IncludeTrailingSlash(GetMyVideosFolder().isEmpty() ? QDir::homePath() : GetMyVideosFolder()) +
            QStringLiteral("Slideshows/");
    FPages.OutputFile =
        IncludeTrailingSlash(BurnDefaults.DefaultOutputFolder) + GetSlideshowName() + QStringLiteral(".mpeg");
    if (PCSlideshowSettings.TitlePageSize.X > 0)
        FPages.TitlePageSize =
            QSize(PCSlideshowSettings.TitlePageSize.X, PCSlideshowSettings.TitlePageSize.Y);
    FPages.ShrinkLargeImages = PCSlideshowSettings.ShrinkLargeImages;
    FYouTubeLimits =
        ReadYouTubeLimits(IncludeTrailingSlash(FHost->GetProgramFolder()) + QStringLiteral("YouTube.ini"));
}

TBurnDiskJob::~TBurnDiskJob()
{
    if (BurnWizard == this)
        BurnWizard = nullptr;
    FHost->SetImageErrorLog({});
    FSlideshowLog->Close();
    DeleteMailedFiles();
    // The private folder goes with everything this job made in it.
    FTemp->CleanUp();
}

// ---- Preparation ----

void TBurnDiskJob::InitialiseJob(int mode, const QString &purpose, const TVtlProject &project,
                                 TVtlFrameRecords *frameRecords, bool useVideoSoundtrack,
                                 const QString &outputPath, int quality, int formatCode, int tvFormat,
                                 const QString &slideshowName)
{
    FFrameFiles.clear();
    FFrameTimes.clear();
    FChapters.clear();
    FMusicFiles.clear();
    FOriginalFrameTimes.clear();
    FOriginalMusicFiles.clear();
    FStretched = false;
    // Every job measures its media again.
    OutputServices().ClearLengths();
    FMode = static_cast<std::uint8_t>(mode);
    FPurpose = purpose;
    FSlideshowName = slideshowName;
    FProject = project;
    FFrameRecords = frameRecords;
    FUseVideoSoundtrack = useVideoSoundtrack;
    FCallerOutputPath = outputPath;
    FPages.OutputQuality = quality & 0x7F;
    FCallerFormat = formatCode == -1 ? 12 : formatCode;
    FCallerTVFormat = static_cast<std::uint8_t>(tvFormat);
}

bool TBurnDiskJob::PrepareDialog(int mode, const QString &purpose, int tvFormat, int formatCode,
                                 const QString &outputPath, int quality, const QStringList &chapters,
                                 const QStringList &music, TVtlFrameRecords *frameRecords,
                                 const QStringList &frames, const TVtlProject &project,
                                 const QString &slideshowName)
{
    FVideoAfterImage = false;
    if (mode <= bjmPDF)
        FPages.OutputFile.clear();
    if (mode == bjmMultishowProject)
        FGeneratedFiles.clear();
    if (frames.isEmpty()) {
        MessageDlg(QStringLiteral("You have not specified any files to burn."), TMsgDlgType::mtError, mbOK);
        return false;
    }
    try {
        const bool soundtrack = project.UseVideoSoundTrack &&
                                FHost->CanUseVideoSoundtrack(frames, GetProjectOutputFormat(project));
        InitialiseJob(mode, purpose, project, frameRecords, soundtrack, outputPath, quality, formatCode,
                      tvFormat, slideshowName);
        FChapters = chapters;

        QStringList missing;
        int images = 0;
        int videos = 0;
        for (const QString &frame : frames) {
            if (FHost->FrameFileExists(frame)) {
                FFrameFiles << frame;
                const int time = frameRecords ? frameRecords->GetDisplayTime(frame) : -1;
                FFrameTimes << QString::number(CheckTimeValue(time, FProject.DefaultDelay));
                if (IsSupportedVideoFile(frame)) {
                    ++videos;
                    FVideoAfterImage = FVideoAfterImage || images > 0;
                } else {
                    ++images;
                }
            } else if (SafeFileExists(frame) && IsTitlePageFile(frame) && ModelServices().GetPageSourceFile) {
                missing << ModelServices().GetPageSourceFile(frame, false);
            } else {
                missing << frame;
            }
        }
        FFramesSummary =
            QStringLiteral("Frames: %1 (%2 images / %3 videos)").arg(frames.size()).arg(images).arg(videos);

        if (images > 0 || !FUseVideoSoundtrack) {
            for (const QString &track : music) {
                if (FHost->MusicFileExists(track))
                    FMusicFiles << track;
                else
                    missing << track;
            }
        }

        if (!missing.isEmpty()) {
            QString text;
            if (missing.size() < 21)
                text =
                    QStringLiteral("%1 source files referenced by this project cannot be located:\n\n%2\n\n")
                        .arg(missing.size())
                        .arg(missing.join(u'\n'));
            else
                text = QStringLiteral("%1 source files referenced by this project cannot be located.\n\n")
                           .arg(missing.size());
            text +=
                QStringLiteral("Either you have deleted them or they are located on a CD or disc that is not "
                               "inserted.\n\nDo you want to continue creating your slideshow disk with the "
                               "remaining files?");
            if (MessageDlg(text, TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
                return false;
        }
        FOriginalFrameTimes = FFrameTimes;
        FOriginalMusicFiles = FMusicFiles;
        return true;
    } catch (const std::exception &e) {
        MessageDlg(QStringLiteral("An error was encountered preparing your files: ") +
                       QString::fromUtf8(e.what()),
                   TMsgDlgType::mtError, mbOK);
        return false;
    }
}

void TBurnDiskJob::PrepareDialog_SingleVideo(int mode, const QString &purpose, int tvFormat,
                                             const QString &outputPath, int quality,
                                             const QString &sourceVideo, const QString &slideshowName)
{
    if (mode == bjmMultishowVideo && outputPath.isEmpty())
        throw EError(QStringLiteral("Destination file not specified"));
    TVtlProject project;
    SetDefaultProjectSettings(project);
    project.MusicPlayback = 0;
    InitialiseJob(mode, purpose, project, nullptr, true, outputPath, quality, -1, tvFormat, slideshowName);
    FMusicFiles << sourceVideo;
    FFramesSummary = QStringLiteral("Frames: 1 (%1)").arg(sourceVideo);
}

void TBurnDiskJob::PrepareDialog_Special(int mode, const QString &purpose, int formatCode,
                                         const QString &slideshowName)
{
    TVtlProject project;
    SetDefaultProjectSettings(project);
    InitialiseJob(mode, purpose, project, nullptr, false, QString(), BurnDefaults.SlideshowOutputQuality,
                  formatCode, 0, slideshowName);
    if (mode == bjmMultishowBurner)
        FExtraFiles.clear();
    FFramesSummary = QStringLiteral("Frames: 1 (%1)").arg(QFileInfo(slideshowName).fileName());
}

int TBurnDiskJob::FormShow()
{
    const QString routine = QStringLiteral("Prepare");
    FVisible = true;
    if (!FLogStarted)
        StartSlideshowLog();
    AddToLog(routine, QStringLiteral("Purpose: %1 (%2)").arg(FPurpose).arg(FMode), true);
    SetFrameRate();
    if (FMode != bjmMultishowBurner && FMode != bjmMultishowCompile) {
        CalculateTotals(-1);
        FUnstretchedDisplayTime = FTotalDisplayTime;
    }
    if (FPages.TitlePageSize.width() < 100)
        FPages.TitlePageSize = QSize(1600, 1200);

    int page = 1;
    switch (FMode) {
    case bjmMultishowVideo:
    case bjmMultishowProject:
        AddToLog(routine, QStringLiteral("Creating files for Multishow"));
        page = 4;
        break;
    case bjmMultishowCompile:
        AddToLog(routine, QStringLiteral("Burning Multishow"));
        page = 4;
        break;
    case bjmMultishowBurner:
        page = 3;
        break;
    case bjmEmailVideo:
        AddToLog(routine, QStringLiteral("Creating MPEG For Emailing!"));
        SetSelectedSlideshowFormat(16);
        FPages.CustomVideoSize = QSize(320, 240);
        FCallerOutputPath = GenerateKVTTempFile(GetSlideshowName() + QStringLiteral(".mpeg"));
        page = 2;
        break;
    case bjmYouTubeVideo:
    case bjmPDF:
        AddToLog(routine, FMode == bjmYouTubeVideo ? QStringLiteral("Creating YouTube video")
                                                   : QStringLiteral("Creating PDF File"));
        SetSelectedSlideshowFormat(FMode == bjmYouTubeVideo ? 7 : 100);
        page = 2;
        break;
    default:
        AddToLog(routine, QStringLiteral("Default Start"));
        break;
    }
    SetExtraBurnDetails(BurnDefaults.DisplayExtraBurnDetails);
    AddToLog(routine, QStringLiteral("End"));
    return page;
}

bool TBurnDiskJob::FormClose(int modalResult)
{
    if (!CanCancel)
        return false;
    DeleteMailedFiles();
    const bool writeBack = modalResult != mrGoBack && FMode != bjmMultishowBurner &&
                           FMode != bjmMultishowVideo && FMode != bjmMultishowProject;
    if (writeBack) {
        BurnDefaults.TVFormat = static_cast<std::uint8_t>(GetTVFormat());
        ViewerDefaults.SlideshowNavigationToolbar = FPages.ImageSSNavToolbar;
        ViewerDefaults.SlideshowManualAdvanced = FPages.ImageSSManualAdvance;
        const bool formatModes =
            FMode == bjmProject || FMode == bjmSingleVideo || FMode == bjmMultishowCompile;
        if (formatModes)
            BurnDefaults.VCDFormat = GetSelectedSlideshowFormat();
        if (FMode <= bjmYouTubeVideo) {
            BurnDefaults.SlideshowOutputQuality = static_cast<std::uint8_t>(FPages.OutputQuality);
            BurnDefaults.YouTubeSize = FPages.YouTubeSizeIndex;
        }
        if (formatModes)
            BurnDefaults.DefaultOutputToFile = FPages.SaveToFile;
        BurnDefaults.MPEGCustomDimensions =
            Point(FPages.CustomVideoSize.width(), FPages.CustomVideoSize.height());
        BurnDefaults.MPEGAddAutoRun = FAddAutoRun;
        DeleteWorkFolders();
        WriteBurnSummary();
        FSlideshowLog->Close();
        FHost->SetImageErrorLog({});
        if (KeepBurnLog) {
            const QString main = vtl::GetLogFileName(LoggingSettings, 0);
            const QString burnLog = vtl::GetLogFileName(LoggingSettings, 2);
            // A convenience copy: the log itself stays where it is whether or not the copy is made.
            if (SafeFileExists(main))
                (void)CopyFileVerified(main, burnLog, false);
        }
    } else {
        DeleteWorkFolders();
    }
    FVisible = false;
    FHost->RestoreApplicationTitle();
    return true;
}

// ---- The job's description ----

bool TBurnDiskJob::IsSpecialMode() const
{
    return FMode >= bjmMultishowBurner && FMode <= bjmMultishowCompile;
}

void TBurnDiskJob::SetSelectedSlideshowFormat(int code)
{
    if ((code >= 0 && code < sfOtherVideoFile) || code == 100 || code == 101) {
        FPages.FormatCode = code;
    } else {
        FPages.FormatCode = sfOtherVideoFile;
        FPages.VideoFileFormatCode = code;
    }
}

int TBurnDiskJob::GetSelectedSlideshowFormat() const
{
    switch (FMode) {
    case bjmMultishowVideo:
    case bjmMultishowProject:
        return FCallerFormat;
    case bjmMultishowBurner:
    case bjmMultishowCompile:
        return FCallerFormat == 5 ? 5 : FCallerFormat == 99 ? 6 : 4;
    default:
        return FPages.FormatCode == sfOtherVideoFile ? FPages.VideoFileFormatCode : FPages.FormatCode;
    }
}

bool TBurnDiskJob::IsOtherVideoFileSelected() const
{
    return !IsSpecialMode() && FPages.FormatCode == sfOtherVideoFile;
}

int TBurnDiskJob::GetOutputAction() const
{
    const int format = FMode == bjmMultishowVideo || FMode == bjmMultishowProject ||
                               FMode == bjmMultishowBurner || FMode == bjmMultishowCompile
                           ? FCallerFormat
                           : GetSelectedSlideshowFormat();
    if (FMode == bjmMultishowVideo || FMode == bjmMultishowProject)
        return format == 5 ? oaSavePC : format == 99 ? oaSaveVideoPC : oaSaveVideo;
    const bool save = IsSaveToFile();
    if (FMode == bjmMultishowBurner || FMode == bjmMultishowCompile) {
        const int burn = format == 5 ? oaBurnPC : IsDVDPCFormat(format) ? oaBurnDVDPC : oaBurnDVD;
        return save ? burn + 1 : burn;
    }
    if (format == 100)
        return save ? oaSavePDF : oaBurnPDF;
    if (format == 101)
        return save ? oaSaveImages : oaBurnImages;
    if (format == 4)
        return save ? oaSaveDVD : oaBurnDVD;
    if (format == 5)
        return save ? oaSavePC : oaBurnPC;
    if (IsDVDPCFormat(format))
        return save ? oaSaveDVDPC : oaBurnDVDPC;
    if (save)
        return oaSaveVideo;
    return IsOtherVideoFileSelected() || format == 7 ? oaBurnVideo : oaBurnVCD;
}

QString TBurnDiskJob::GetOutputActionName() const
{
    return vtl::GetOutputActionName(GetOutputAction());
}

bool TBurnDiskJob::IsSaveToFile() const
{
    switch (FMode) {
    case bjmEmailVideo:
    case bjmYouTubeVideo:
    case bjmPDF:
    case bjmMultishowVideo:
    case bjmMultishowProject:
        return true;
    default:
        return FPages.SaveToFile;
    }
}

QString TBurnDiskJob::GetOutputPath() const
{
    const bool callerModes = (FMode >= bjmSingleVideo && FMode <= bjmPDF) || FMode == bjmMultishowVideo ||
                             FMode == bjmMultishowProject;
    if (callerModes && !FCallerOutputPath.isEmpty())
        return FCallerOutputPath;
    return FPages.OutputFile;
}

void TBurnDiskJob::SetTVFormat(int tvFormat)
{
    FTVFormat = static_cast<std::uint8_t>(tvFormat >= 0 && tvFormat <= 3 ? tvFormat : 0);
}

int TBurnDiskJob::GetTVFormat() const
{
    if (IsSpecialMode())
        return FCallerTVFormat;
    const int format = GetSelectedSlideshowFormat();
    // Outputs that are not disc video have no widescreen TV format: both widescreen formats give
    // their standard.
    if ((IsFileOutputFormat(format) || !IsDiscVideoFormat()) && IsWidescreenFormat(FTVFormat))
        return FTVFormat - 2;
    return FTVFormat;
}

bool TBurnDiskJob::IsWidescreenOutput() const
{
    return IsWidescreenFormat(GetTVFormat());
}

bool TBurnDiskJob::IsPALOutput() const
{
    return IsPALFormat(GetTVFormat());
}

bool TBurnDiskJob::IsDiscVideoFormat() const
{
    const int format = GetSelectedSlideshowFormat();
    return format != 7 && format != 100 && format != 101 && !IsOtherVideoFileSelected();
}

void TBurnDiskJob::SetFrameRate()
{
    FFrameRate = IsPALOutput() ? 25.0 : 30000.0 / 1001.0;
}

QPoint TBurnDiskJob::GetOutputMargins() const
{
    if (IsFileOutputFormat(GetSelectedSlideshowFormat()) || FSlideshowName == MenuSlideshowName)
        return {0, 0};
    return {FHorzMargin, FVertMargin};
}

QSize TBurnDiskJob::GetOutputVideoSize() const
{
    // A job run without the settings page has no sizes filled in; the disc and HD formats have
    // sizes of their own whatever custom size is left from an earlier run.
    const int format = GetSelectedSlideshowFormat();
    const QSize youTube = FPages.YouTubeVideoSize.isEmpty() ? GetYouTubeVideoSize(FPages.YouTubeSizeIndex)
                                                            : FPages.YouTubeVideoSize;
    if (format == 7)
        return youTube;
    const QSize size = CustomVideoSizeFor(format, IsPALOutput(), youTube, FPages.CustomVideoSize);
    return size.isEmpty() ? QSize(320, 240) : size;
}

QString TBurnDiskJob::GetSlideshowName() const
{
    return FSlideshowName.isEmpty() ? QStringLiteral("Slideshow") : FSlideshowName;
}

QString TBurnDiskJob::GetDiscLabel() const
{
    return FProject.Title.isEmpty() ? GetSlideshowName() : FProject.Title;
}

QString TBurnDiskJob::GetTempImageExtension() const
{
    return VideoOutputOptions.UseJPEGFormatTempImages ? QStringLiteral(".jpg") : QStringLiteral(".bmp");
}

QString TBurnDiskJob::GetMemoryUsageHint() const
{
    if (AdvancedOptions.LimitInMemoryBitmapSize == 0)
        return {};
    return QStringLiteral(
        "\r\n\r\nNote: If this error continues select View > Options, Other, Advanced and set "
        "\"Memory usage\" to \"Extra Safe\"");
}

QString TBurnDiskJob::GetFrameFile(int index) const
{
    if (index < 0)
        throw EError(QStringLiteral("Invalid frame index: %1").arg(index));
    if (FFrameFiles.isEmpty())
        throw EError(QStringLiteral("Invalid frame index: No frames!"));
    if (index >= FFrameFiles.size())
        throw EError(
            QStringLiteral("Invalid frame index: %1 (exceeds %2)").arg(index).arg(FFrameFiles.size() - 1));
    return FFrameFiles.at(index);
}

QString TBurnDiskJob::FrameKey(int index) const
{
    return GetFrameFile(index);
}

int TBurnDiskJob::GetFrameKind(int index) const
{
    return GetFrameFileType(GetFrameFile(index), false);
}

int TBurnDiskJob::CheckTimeValue(int value, int defaultValue)
{
    const int outcome = value > 0 ? value : defaultValue;
    if (outcome > 0)
        return outcome;
    AddToLog(QStringLiteral("CheckTimeValue"),
             QStringLiteral("Error: Null Display Time  (%1/%2)").arg(value).arg(defaultValue));
    return 5;
}

int TBurnDiskJob::ImageTime(int index)
{
    const QString routine = QStringLiteral("ImageTime");
    if (index < 0 || index >= FFrameTimes.size()) {
        AddToLog(routine,
                 QStringLiteral("Error: Could not get display time for image %1: Invalid List").arg(index));
        return FProject.DefaultDelay;
    }
    bool ok = false;
    const int time = FFrameTimes.at(index).trimmed().toInt(&ok);
    if (ok)
        return time;
    AddToLog(routine, QStringLiteral("Error: Could not get display time for image %1 (%2)")
                          .arg(index)
                          .arg(FFrameTimes.at(index)));
    return FProject.DefaultDelay;
}

TTransitionInto TBurnDiskJob::GetTransitionInto(int index)
{
    return vtl::GetTransitionInto(index > 0 ? FrameKey(index - 1) : QString(), FrameKey(index), FFrameRecords,
                                  FProject);
}

int TBurnDiskJob::GetTransitionSeconds(int index)
{
    return GetTransitionInto(index).Seconds;
}

int TBurnDiskJob::GetTransitionType(int index)
{
    const TTransitionInto into = GetTransitionInto(index);
    return into.Runs() ? FHost->TransitionIdToType(into.Effect, FProject.Transitions) : 0;
}

void TBurnDiskJob::GetFrameMotion(int index, TCurrentMotionEffectRecord &record)
{
    if (!FFrameRecords) {
        ClearCurrentMotionEffect(record);
        record.Kind = 0;
        return;
    }
    FHost->MotionEffectToPanZoomParams(FFrameRecords->GetMotionEffect(FrameKey(index)),
                                       FProject.MotionEffects, record);
}

TRect TBurnDiskJob::GetFrameDisplayRect(int index)
{
    return FFrameRecords ? FFrameRecords->GetDisplayRect(FrameKey(index)) : TRect();
}

bool TBurnDiskJob::IsEmptyBitmap(const QImage &bitmap)
{
    return bitmap.width() < 2 || bitmap.height() < 2;
}

void TBurnDiskJob::ClearBitmap(QImage &bitmap)
{
    bitmap = QImage(1, 1, QImage::Format_RGB32);
    bitmap.fill(0);
}

void TBurnDiskJob::AdvanceToNextFrame(const QImage &bitmap)
{
    ++CurrentFrameIndex;
    FrameStep = -1;
    PreviousBitmap = bitmap.copy();
    ClearBitmap(CurrentBitmap);
}

// ---- Job log ----

void TBurnDiskJob::StartSlideshowLog()
{
    const QString routine = QStringLiteral("Prepare");
    FLogStarted = true;
    if (LoggingSettings.LogCreation) {
        FHost->SetImageErrorLog([this](const QString &message) { IEFuncLogError(message); });
        const QString main = vtl::GetLogFileName(LoggingSettings, 0);
        if (SafeFileExists(main)) {
            const QString old = vtl::GetLogFileName(LoggingSettings, 1);
            DeleteFileIfExists(old);
            // A log that cannot be moved aside is cleared and used again.
            QFile::rename(main, old);
        }
        FSlideshowLog->SetFilename(main);
        FSlideshowLog->Clear();
        FSlideshowLog->SetActive(true);
        WriteBurnSummary();
    }
    FLogStartTick = TickMs();
    AddToLog(routine, QStringLiteral("DVD Vantelo: %1 (%2)").arg(GetAppProductVersion(), GetAppFileVersion()),
             true);
    AddToLog(routine, QStringLiteral("Operating System: ") + GetWindowsVersionName(), true);
    AddToLog(routine, QStringLiteral("Date: ") + DateTimeToDisplayText(Now()), true);
    AddToLog(routine, QString());
    if (FMode == bjmProject || (FMode >= bjmEmailVideo && FMode <= bjmPDF))
        AddToLog(routine, QStringLiteral("Project File: ") + FHost->ProjectFileName(), true);
    AddToLog(routine, FFramesSummary, true);
    AddToLog(routine, QStringLiteral("Sounds: %1").arg(FMusicFiles.size()), true);
}

void TBurnDiskJob::AddToLog(const QString &routine, const QString &message, bool summary)
{
    const QString line = QStringLiteral("[") + routine + QStringLiteral("] ") + message;
    if (summary)
        FSummaryLines << message;
    // Only a line equal to the one before folds; anything else (a longer or shorter line too) is
    // written.
    if (line == FLastLogLine) {
        ++FLogRepeatCount;
        return;
    }
    if (FLogRepeatCount > 0) {
        WriteSlideshowLogLine(FLastLogLine);
        WriteSlideshowLogLine(QStringLiteral("REPEATED x %1").arg(FLogRepeatCount));
        FLogRepeatCount = 0;
    }
    FLastLogLine = line;
    WriteSlideshowLogLine(line);
}

void TBurnDiskJob::LogDetail(const QString &routine, const QString &message)
{
    if (LoggingSettings.AdvancedDebugLogging)
        AddToLog(routine, message);
}

void TBurnDiskJob::WriteSlideshowLogLine(const QString &line)
{
    const QString text = QString::number((TickMs() - FLogStartTick) / 1000) + QStringLiteral(" - ") + line;
    if (LoggingSettings.MCLDebugLogging || LoggingSettings.AdvancedDebugLogging) {
        // Straight into the file, so that nothing is lost when the program stops.
        FSlideshowLog->Close();
        AppendToLogFile(vtl::GetLogFileName(LoggingSettings, 0), text);
    } else {
        FSlideshowLog->Log(text);
    }
}

void TBurnDiskJob::LogOut(const QString &message, bool alsoLog, bool pump)
{
    if (FProcessLog.size() >= MaxProcessLogLines)
        FProcessLog.removeFirst();
    if (!FProcessLog.isEmpty() && !message.isEmpty() && FProcessLog.last().startsWith(message)) {
        QString &last = FProcessLog.last();
        const qsizetype dots = last.size() - message.size();
        if (dots >= MaxLogDots)
            last.truncate(message.size());
        last += u'.';
    } else {
        FProcessLog << message;
    }
    FView->ProcessLogChanged(FProcessLog);
    if (alsoLog)
        AddToLog(QStringLiteral("LogOut"), message);
    if (pump)
        ProcessMessages();
}

void TBurnDiskJob::ProcessMessages()
{
    FView->ProcessMessages();
    FLastMessagePump = TickMs();
}

void TBurnDiskJob::Beep()
{
    FView->Beep();
}

void TBurnDiskJob::LogCancel(const QString &message)
{
    Cancelled = true;
    LogOut(message, true, true);
}

void TBurnDiskJob::IEFuncLogError(const QString &message)
{
    AddToLog(QStringLiteral("IEFUNC"), QStringLiteral("Image Convert Error: ") + message, true);
}

void TBurnDiskJob::WriteBurnSummary()
{
    if (FSummaryLines.size() > 1) {
        FSlideshowLog->LogHeader(QStringLiteral("DVD VANTELO BURN SUMMARY"), false);
        QString previous;
        for (qsizetype i = 0; i < FSummaryLines.size(); ++i) {
            if (i == 0 || FSummaryLines.at(i) != previous)
                FSlideshowLog->Log(FSummaryLines.at(i));
            previous = FSummaryLines.at(i);
        }
        FSlideshowLog->LogSeparator();
        FSlideshowLog->Flush();
    }
    FSummaryLines.clear();
}

void TBurnDiskJob::ClearProcessLog()
{
    FProcessLog.clear();
    FView->ProcessLogChanged(FProcessLog);
}

QString TBurnDiskJob::DescribeFileVersion(const QString &file)
{
    try {
        if (!SafeFileExists(file))
            return file + QStringLiteral(": NOT FOUND");
        return file + QStringLiteral(": ") + GetFileVersionText(file);
    } catch (const std::exception &e) {
        return file + QStringLiteral(": ") + QString::fromUtf8(e.what());
    }
}

// ---- Progress ----

void TBurnDiskJob::UpdateProgress(const QString &caption, const QString &titleText, int offset, int share,
                                  std::int64_t position, std::int64_t maximum)
{
    const int current = CalcPercent(position, maximum, true);
    FTotalMaximum = PreviewRun || IsSaveToFile() ? 65 : 100;
    FTotalPosition = std::min(FTotalMaximum, offset + PercentOf(current, share));
    FView->ShowProgress(caption, current, FTotalPosition, FTotalMaximum);
    FView->SetProgressBarState(1);
    FView->SetApplicationTitle(QStringLiteral("%1  - %2% Complete (%3)")
                                   .arg(ProductTitle)
                                   .arg(CalcPercent(FTotalPosition, FTotalMaximum, true))
                                   .arg(titleText));
}

void TBurnDiskJob::ResetProgress(const QString &caption)
{
    UpdateProgress(caption, caption, 0, 0, 0, 1);
    FHost->RestoreApplicationTitle();
    EnableBufferDisplay(true);
}

void TBurnDiskJob::SetSubTask(const QString &caption, int index, int count)
{
    FSubTaskCaption = caption;
    FSubTaskIndex = index;
    FSubTaskCount = count;
}

void TBurnDiskJob::UpdateSubTaskProgress(std::int64_t position, std::int64_t maximum)
{
    QString caption = FSubTaskCaption;
    if (FSubTaskCount >= 2)
        caption += FormatTaskNumber(2);
    UpdateProgress(caption, FSubTaskCaption, 5, 55, position + maximum * FSubTaskIndex,
                   maximum * FSubTaskCount);
}

QString TBurnDiskJob::FormatTaskNumber(int task) const
{
    return QStringLiteral(" (Task %1 of %2)").arg(task).arg(PreviewRun || IsSaveToFile() ? 3 : 4);
}

void TBurnDiskJob::SetProgressBarState(int state)
{
    FView->SetProgressBarState(state);
}

void TBurnDiskJob::ShowBuildDVDStatus()
{
    const QString caption = QStringLiteral("Creating DVD Files");
    UpdateProgress(caption + FormatTaskNumber(3), caption, 60, 5, 1, 2);
}

void TBurnDiskJob::EnableBufferDisplay(bool on)
{
    FView->EnableBufferDisplay(on);
}

void TBurnDiskJob::SetExtraBurnDetails(bool on)
{
    FExtraBurnDetails = on;
    BurnDefaults.DisplayExtraBurnDetails = on;
    FView->ShowExtraBurnDetails(on);
}

void TBurnDiskJob::ShowCloseButton(bool close)
{
    FView->ShowCloseButton(close);
}

// ---- Work folders and temporary files ----

QString TBurnDiskJob::GetTempFolder()
{
    return FTemp->Folder();
}

QString TBurnDiskJob::GetWorkFolder()
{
    if (FWorkFolder.isEmpty() || FWorkFolderUses >= MaxNamesPerWorkFolder) {
        FWorkFolderUses = 0;
        FWorkFolder = FTemp->CreateFolder(WorkFolderName, QStringLiteral("_"));
        if (!FWorkFolder.isEmpty())
            FWorkFolders << FWorkFolder;
        else
            FWorkFolder = FTemp->Folder();
        if (FWorkFolder.isEmpty())
            throw EError(QStringLiteral("Unable to create a temporary folder in %1")
                             .arg(StrOrDefault(TemporaryFolder, QDir::tempPath())));
    }
    ++FWorkFolderUses;
    return FWorkFolder;
}

QString TBurnDiskJob::GenerateKVTTempFile(const QString &name, bool prefix, bool inWorkFolder)
{
    // Only the name part: a temporary name never leads out of the folder.
    const QString fileName = (prefix ? TempPrefix : QString()) + QFileInfo(name).fileName();
    QString result;
    if (inWorkFolder)
        result = CreateUniqueFile(GetWorkFolder() + fileName, QStringLiteral("_"));
    else
        result = FTemp->CreateFile(fileName, QStringLiteral("_"));
    if (result.isEmpty())
        throw EError(QStringLiteral("Unable to create the temporary file %1").arg(fileName));
    return result;
}

QString TBurnDiskJob::GenerateKVTTempMPEGFile()
{
    const int number = QRandomGenerator::global()->bounded(10000);
    return GenerateKVTTempFile(QStringLiteral("Slideshow_%1.mpg").arg(number), true, true);
}

QString TBurnDiskJob::CreatePreviewFolder()
{
    const QString folder = FTemp->CreateFolder(PreviewFolderName, QStringLiteral("_"));
    if (!folder.isEmpty())
        FPreviewFolders << folder;
    return folder;
}

void TBurnDiskJob::AddTempFile(const QString &file)
{
    FTempFiles << file;
}

bool TBurnDiskJob::IsJobWorkFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString folder = FTemp->Folder();
    if (folder.isEmpty())
        return false;
    // Compared by the real folder that holds the path, so that a link inside the folder never
    // leads a deletion outside it.
    const QFileInfo info(CleanAbsolute(path));
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString own = QFileInfo(folder).canonicalFilePath();
    if (parent.isEmpty() || own.isEmpty())
        return false;
    return parent == own || parent.startsWith(own + u'/');
}

void TBurnDiskJob::DeleteListedFiles(QStringList &list)
{
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        const QString file = list.at(i);
        if (!IsJobWorkFile(file)) {
            LogDetail(QStringLiteral("DeleteListedFiles"), QStringLiteral("Not a work file, kept: ") + file);
            continue;
        }
        // A link is removed itself, never what it points to.
        const QFileInfo info(file);
        if (info.isSymLink() ? QFile::remove(file) : DeleteFileIfExists(file))
            list.removeAt(i);
    }
}

bool TBurnDiskJob::DeleteAllTemporaryFiles(bool ask, bool force)
{
    const IHourglass hourglass = CreateHourglass();
    if (!DVDFilesFolder.isEmpty() && FTemp->Owns(ExcludeTrailingSlash(DVDFilesFolder))) {
        FTemp->Delete(ExcludeTrailingSlash(DVDFilesFolder));
        DVDFilesFolder.clear();
    }
    if (force || FMode != bjmMultishowProject) {
        DeleteListedFiles(FTempFiles);
        FTempFiles.clear();
    }
    if (FMode != bjmMultishowProject)
        FGeneratedFiles.clear();
    if (FMode != bjmMultishowCompile) {
        if (IsJobWorkFile(DVDAuthorXMLFile))
            DeleteFileIfExists(DVDAuthorXMLFile);
        DVDAuthorXMLFile.clear();
    }
    if (IsSpecialMode() || FVideoFile.isEmpty() || GetOutputAction() == oaSaveVideo)
        return true;
    // A video that is not this job's own work file (the user's file) is only forgotten.
    if (!IsJobWorkFile(FVideoFile)) {
        FVideoFile.clear();
        return true;
    }
    if (!DeleteFileIfExists(FVideoFile)) {
        if (!ask)
            return false;
        const QString lead = FVideoFile.contains(QStringLiteral("Preview"))
                                 ? QStringLiteral("Your preview file, ")
                                 : QStringLiteral("The temporary file, ");
        MessageDlg(
            lead + FVideoFile +
                QStringLiteral(", could not be deleted.  Close any applications that are displaying it and "
                               "click OK."),
            TMsgDlgType::mtInformation, mbOK);
        if (!DeleteFileIfExists(FVideoFile))
            return false;
    }
    AddToLog(QStringLiteral("DeleteAllTemporaryFiles"),
             QStringLiteral("Flag VCD Source File: ") + FVideoFile);
    FVideoFile.clear();
    return true;
}

void TBurnDiskJob::DeletePreviewFolders()
{
    for (const QString &folder : std::as_const(FPreviewFolders))
        FTemp->Delete(ExcludeTrailingSlash(folder));
    FPreviewFolders.clear();
}

void TBurnDiskJob::SetOutputChanged(bool changed)
{
    FOutputChanged = changed;
    if (!changed)
        return;
    try {
        FGeneratedFiles.clear();
        (void)DeleteAllTemporaryFiles(false, false);
        if (FVisible)
            DeletePreviewFolders();
    } catch (...) {
        // a setting change never fails for its clean-up
    }
}

bool TBurnDiskJob::CanTruncatePreview() const
{
    const int format = GetSelectedSlideshowFormat();
    if (format == 5 || format == 100 || format == 101)
        return false;
    return FMode == bjmProject || FMode == bjmEmailVideo || FMode == bjmYouTubeVideo || FMode == bjmPDF;
}

int TBurnDiskJob::GetPreviewLengthLimit() const
{
    const int stored = TestVideoSettings.PreviewLength;
    if (!PreviewRun || !CanTruncatePreview() || !TestVideoSettings.TruncatePreview || stored <= 0)
        return -1;
    return FTotalDisplayTime + 10 > float(stored) ? stored : -1;
}

bool TBurnDiskJob::HasValidVideoFile() const
{
    return !FOutputChanged && !FVideoFile.isEmpty() && SafeFileExists(FVideoFile);
}

void TBurnDiskJob::DeleteWorkFolders()
{
    (void)DeleteAllTemporaryFiles(true, false);
    DeletePreviewFolders();
    if (FMode != bjmMultishowProject) {
        for (const QString &folder : std::as_const(FWorkFolders))
            FTemp->Delete(ExcludeTrailingSlash(folder));
        FWorkFolders.clear();
    }
    FWorkFolder.clear();
}

void TBurnDiskJob::KeepMailedFile(const QString &file)
{
    if (!FMailedFiles.contains(file))
        FMailedFiles << file;
}

void TBurnDiskJob::DeleteMailedFiles()
{
    for (const QString &file : std::as_const(FMailedFiles))
        QFile::remove(file);
    FMailedFiles.clear();
}

QString TBurnDiskJob::GetDVDFilesFolder()
{
    const int action = GetOutputAction();
    if (action != oaBurnDVD && action != oaBurnDVDPC)
        return GetOutputPath();
    const QString folder = FTemp->CreateFolder(DVDFilesFolderName, QStringLiteral("_"));
    if (folder.isEmpty())
        throw EError(QStringLiteral("Unable to create a temporary folder in %1").arg(GetTempFolder()));
    return folder;
}

void TBurnDiskJob::AddExtraFolder(const QString &folderName)
{
    FExtraFiles << FolderMarker + folderName;
}

void TBurnDiskJob::AddExtraFile(const QString &file, const QString &folderName)
{
    FExtraFiles << file;
    if (!FPages.SaveToFileEnabled || !FPages.SaveToFile || FPages.OutputFile.isEmpty())
        return;
    QString target = IncludeTrailingSlash(FPages.OutputFile);
    if (!folderName.isEmpty())
        target += IncludeTrailingSlash(QFileInfo(folderName).fileName());
    if (EnsureFolderExists(target) && !CopyFileVerified(file, target + QFileInfo(file).fileName(), false))
        AddToLog(QStringLiteral("AddExtraFile"),
                 QStringLiteral("Could not copy ") + file + QStringLiteral(" to ") + target);
}

void TBurnDiskJob::AddGeneratedFilesToExtraFiles()
{
    FExtraFiles << FGeneratedFiles;
}

bool TBurnDiskJob::IsDiscRootFile(const QString &file) const
{
    const QString name = QFileInfo(file).fileName();
    const QString viewer = QFileInfo(FHost->GetViewerExePath()).fileName();
    if (name.compare(viewer, Qt::CaseInsensitive) == 0 ||
        name.compare(QStringLiteral("VanteloViewer.exe"), Qt::CaseInsensitive) == 0 ||
        name.compare(QStringLiteral("Autorun.inf"), Qt::CaseInsensitive) == 0)
        return true;
    if (FMode == bjmSingleVideo)
        return true;
    const int format = GetSelectedSlideshowFormat();
    return format == 100 || format == 101;
}

// ---- Disk space ----

bool TBurnDiskJob::FailSpaceCheck(const QString &routine, const QString &message)
{
    AddToLog(routine, QStringLiteral("Error: ") + message, true);
    CreationError = message;
    MessageDlg(message, TMsgDlgType::mtError, mbOK);
    return false;
}

QString TBurnDiskJob::DriveName(const QString &folder) const
{
    const QStorageInfo volume(folder);
    return volume.isValid() ? volume.rootPath() : folder;
}

bool TBurnDiskJob::CheckSpaceOnDisk(std::int64_t freeBytes, std::int64_t neededBytes)
{
    const QString routine = QStringLiteral("CheckSpaceOnDisk");
    if (freeBytes < 0)
        return FailSpaceCheck(routine,
                              QStringLiteral("The free space of the inserted disk could not be read."));
    AddToLog(routine, QStringLiteral("Space on Disk: %1MB (%2)").arg(freeBytes / 1048576).arg(freeBytes));
    AddToLog(routine, QStringLiteral("Space Required: %1MB").arg(neededBytes / 1048576));
    if (freeBytes >= neededBytes)
        return true;
    QString text =
        freeBytes > 0
            ? QStringLiteral("The size of your slideshow will be %1 MB, however the inserted disk appears "
                             "to have only %2 MB free space.")
                  .arg(neededBytes / 1048576)
                  .arg(freeBytes / 1048576)
            : QStringLiteral("The size of your slideshow will be %1 MB, however the inserted disk does not "
                             "appear to contain any free space.")
                  .arg(neededBytes / 1048576);
    text += QStringLiteral("\n\nAre you sure you want to continue?");
    if (MessageDlg(text, TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes) {
        AddToLog(routine, QStringLiteral("Aborted due to excess size"), true);
        return false;
    }
    AddToLog(routine, QStringLiteral("Warning: Continue with burn despite limited disk space"), true);
    return true;
}

void TBurnDiskJob::AddDiskSpaceCheck2Log()
{
    const QString folder = GetTempFolder();
    if (folder.isEmpty())
        return;
    const std::int64_t free = FHost->GetDriveFreeSpace(folder);
    AddToLog(QStringLiteral("AddDiskSpaceCheck2Log"),
             QStringLiteral("Disk Space Available: %1MB").arg(free < 0 ? free : free / 1048576));
}

bool TBurnDiskJob::AddDiskSpaceCheckToLog(int neededMB)
{
    const QString routine = QStringLiteral("AddDiskSpaceCheckToLog");
    const QString folder = GetTempFolder();
    if (folder.isEmpty())
        return true;
    try {
        const std::int64_t free = FHost->GetDriveFreeSpace(folder);
        if (free < 0)
            return FailSpaceCheck(
                routine,
                QStringLiteral("The free space of the %1 drive could not be read.").arg(DriveName(folder)));
        const std::int64_t freeMB = free / 1048576;
        AddToLog(QStringLiteral("AddDiskSpaceCheck2Log"),
                 QStringLiteral("Disk Space Available: %1MB").arg(freeMB));
        AddToLog(routine, QStringLiteral("Disk Space Required: %1 MB").arg(neededMB));
        if (neededMB >= freeMB) {
            const QString text =
                QStringLiteral("It is estimated that at least %1 MB may be required for this "
                               "operation, but you only have %2 MB free on your %3 drive.  Are you "
                               "sure you want to continue?")
                    .arg(neededMB)
                    .arg(freeMB)
                    .arg(DriveName(folder).toUpper());
            if (MessageDlg(text, TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes) {
                AddToLog(routine, QStringLiteral("Cancelled: True"), true);
                return false;
            }
        }
        return true;
    } catch (const std::exception &e) {
        return FailSpaceCheck(routine, QString::fromUtf8(e.what()));
    }
}

bool TBurnDiskJob::CheckMinimumDiskSpace()
{
    const QString routine = QStringLiteral("CheckMinimumDiskSpace");
    if (LowSpaceWarned || MinimumDiskSpaceWarning == 0)
        return true;
    const QString folder = GetTempFolder();
    if (folder.isEmpty())
        return true;
    try {
        const std::int64_t free = FHost->GetDriveFreeSpace(folder);
        const QString drive = DriveName(folder);
        if (free < 0)
            return FailSpaceCheck(
                routine, QStringLiteral("The free space of the %1 drive could not be read.").arg(drive));
        const std::int64_t freeMB = free / 1048576;
        LogDetail(routine, drive + QStringLiteral(" Space: %1").arg(freeMB));
        if (MinimumDiskSpaceWarning >= freeMB) {
            LowSpaceWarned = true;
            AddToLog(routine,
                     QStringLiteral("Space Warning: Only %1 MB remaining on %2 drive").arg(freeMB).arg(drive),
                     true);
            const QString text =
                QStringLiteral("You have less than %1 MB remaining on %2 drive.  You should free some "
                               "disk space before creating your slideshow.\n\nAre you sure you "
                               "want to continue?")
                    .arg(freeMB)
                    .arg(drive);
            if (MessageDlg(text, TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes) {
                AddToLog(QStringLiteral("AddDiskSpaceCheckToLog"), QStringLiteral("Cancelled: True"), true);
                return false;
            }
        }
        return true;
    } catch (const std::exception &e) {
        return FailSpaceCheck(routine, QString::fromUtf8(e.what()));
    }
}

int TBurnDiskJob::GetMaxProjectSpaceRequired()
{
    const int format = GetSelectedSlideshowFormat();
    const std::int64_t output = IsFileOutputFormat(format) ? 0 : EstimateOutputSizeKB();
    std::int64_t total = output + FExtraSpaceKB;
    const int action = GetOutputAction();
    if (action >= oaBurnDVD && action <= oaSaveDVDPC)
        total += output;
    const int result = static_cast<int>(Round(double(total) / 1024.0));
    AddToLog(QStringLiteral("GetMaxProjectSpaceRequired"),
             QStringLiteral("Estimated total project space required: ") + IntToStrThousands(result) +
                 QStringLiteral(" MB"));
    return result;
}

// ---- Estimates ----

int TBurnDiskJob::FramesOfSeconds(double seconds) const
{
    return static_cast<int>(Round(seconds * FFrameRate));
}

int TBurnDiskJob::VideoOutputFrames(float seconds, int frames) const
{
    // A video lasts as long in the output as in its file, whatever rate it was made at.
    return seconds > 0 ? FramesOfSeconds(seconds) : std::max(0, frames);
}

int TBurnDiskJob::RenderedFramesOfSeconds(double seconds) const
{
    // The lower quality renders every other frame of an effect.
    const int frames = FramesOfSeconds(seconds);
    return FPages.OutputQuality == 0 ? static_cast<int>(Round(frames / 2.0)) : frames;
}

int TBurnDiskJob::GetMotionFrames(int index)
{
    return RenderedFramesOfSeconds(ImageTime(index));
}

int TBurnDiskJob::GetTransitionFrames(int index)
{
    return RenderedFramesOfSeconds(GetTransitionSeconds(index));
}

int TBurnDiskJob::GetFadeFrames()
{
    return RenderedFramesOfSeconds(FProject.FadeInOutDuration);
}

void TBurnDiskJob::AddFade(int extraPerStill, bool countsExtra)
{
    const int duration = FProject.FadeInOutDuration;
    FTotalDisplayTime += duration;
    FRenderFrameCount += GetFadeFrames();
    FOutputFrameCount += FramesOfSeconds(duration);
    if (countsExtra)
        FExtraSpaceKB += extraPerStill * duration * 28;
}

void TBurnDiskJob::CalculateTotals(int limit)
{
    const int format = GetSelectedSlideshowFormat();
    const int perStill = IsFileOutputFormat(format) || IsDVDPCFormat(format) ? 500 : 0;
    const bool fileOutput = IsFileOutputFormat(format);
    FExtraSpaceKB = 0;
    FTotalDisplayTime = 0;
    FRenderFrameCount = 0;
    FOutputFrameCount = 0;

    if (FMode == bjmSingleVideo || FMode == bjmMultishowVideo) {
        if (!FMusicFiles.isEmpty()) {
            const QString video = FMusicFiles.first();
            const float length = GetMediaVideoLength(video, true);
            const int frames = GetMediaVideoFrameCount(video, true);
            FTotalDisplayTime = std::max(0.0f, length);
            FRenderFrameCount = std::max(0, frames);
            FOutputFrameCount = VideoOutputFrames(length, frames);
        }
    } else {
        const int count = static_cast<int>(FFrameFiles.size());
        const int fade = FProject.SlideshowFadeInOut;
        if ((fade == 1 || fade == 3) && count > 0 && GetFrameKind(0) != 1)
            AddFade(perStill, !fileOutput);
        bool limited = false;
        for (int i = 0; i < count; ++i) {
            const int kind = GetFrameKind(i);
            // The transition into the frame (none into or after a video, none into the first).
            if (GetTransitionType(i) != 0) {
                const int seconds = GetTransitionSeconds(i);
                FTotalDisplayTime += seconds;
                FRenderFrameCount += GetTransitionFrames(i);
                FOutputFrameCount += FramesOfSeconds(seconds);
                if (!fileOutput)
                    FExtraSpaceKB += perStill * seconds * 28;
            }
            if (kind == 1) {
                const QString video = FFrameFiles.at(i);
                const float length = GetMediaVideoLength(video, true);
                const int frames = std::max(0, GetMediaVideoFrameCount(video, true));
                FTotalDisplayTime += std::max(0.0f, length);
                FRenderFrameCount += frames;
                FOutputFrameCount += VideoOutputFrames(length, frames);
            } else {
                const int t = ImageTime(i);
                if (t > 36000)
                    throw EError(QStringLiteral("Unexpected Image Display Time: %1").arg(t));
                FTotalDisplayTime += t;
                TCurrentMotionEffectRecord motion;
                GetFrameMotion(i, motion);
                FRenderFrameCount += motion.Kind != 0 ? GetMotionFrames(i) : 1;
                FOutputFrameCount += FramesOfSeconds(t);
                if (IsDVDPCFormat(format) || format == 5)
                    FExtraSpaceKB += perStill;
                else if ((format == 100 || format == 101) && (FPages.ShrinkLargeImages || kind == 3))
                    FExtraSpaceKB += perStill;
            }
            if (limit > 0 && FTotalDisplayTime >= limit) {
                limited = true;
                break;
            }
        }
        if (!limited && (fade == 2 || fade == 3) && count > 0 && GetFrameKind(count - 1) != 1)
            AddFade(perStill, !fileOutput);
    }
    if (FProject.SlideshowFadeInOut != 0 && !fileOutput)
        FExtraSpaceKB += perStill;
    ShowLengthAndSize();
}

void TBurnDiskJob::ShowLengthAndSize()
{
    const int format = GetSelectedSlideshowFormat();
    const std::int64_t size = EstimateOutputSizeKB();
    const bool tooLarge = (size > MaxVCDSizeKB && format >= 0 && format <= 3) || size >= MaxDVDSizeKB;
    FView->ShowLengthAndSize(
        QStringLiteral("Display Time: ") + FormatDuration(Round(FTotalDisplayTime), true),
        QStringLiteral("Estimated Total Size: %1").arg(FormatOutputSize(size)), tooLarge);
}

std::int64_t TBurnDiskJob::EstimateOutputSizeKB()
{
    const int format = GetSelectedSlideshowFormat();
    if (format == 5)
        return EstimatePCSlideshowSizeKB(PCSlideshowSettings.ShrinkLargeImages);
    if (IsDVDPCFormat(format))
        return EstimateVideoSize(4, FTotalDisplayTime) +
               EstimatePCSlideshowSizeKB(PCSlideshowSettings.ShrinkLargeImages);
    if (format == 100 || format == 101)
        return EstimateFramesSizeKB(FPages.ShrinkLargeImages);
    return EstimateVideoSize(format, FTotalDisplayTime);
}

QString TBurnDiskJob::FormatOutputSize(std::int64_t kilobytes) const
{
    const int format = GetSelectedSlideshowFormat();
    const QString megabytes = MegabytesToText(static_cast<int>(Round(double(kilobytes) / 1024.0)));
    if (format >= 15 && format <= 17)
        return QStringLiteral("Up to %1 MB").arg(megabytes);
    if (format >= 20 && format <= 24)
        return QStringLiteral("Approx. %1 MB").arg(megabytes);
    return QStringLiteral("%1 MB").arg(megabytes);
}

std::int64_t TBurnDiskJob::EstimatePCSlideshowSizeKB(bool shrink)
{
    std::int64_t total = EstimateFramesSizeKB(shrink);
    try {
        for (const QString &track : std::as_const(FMusicFiles))
            if (!IsSilenceFileName(track))
                total += GetFileSizeKB(track);
        total += GetFileSizeKB(FHost->GetViewerExePath());
        total += GetFileSizeKB(FHost->GetViewerImageLibPath());
    } catch (...) {
        // the sum so far
    }
    return total;
}

std::int64_t TBurnDiskJob::EstimateFramesSizeKB(bool shrink)
{
    std::int64_t total = 0;
    try {
        for (int i = 0; i < FFrameFiles.size(); ++i)
            total += shrink || GetFrameKind(i) == 3 ? 500 : GetFileSizeKB(FFrameFiles.at(i));
    } catch (...) {
        // the sum so far
    }
    return total;
}

// ---- The global reference ----

TBurnWizardScope::TBurnWizardScope(TBurnDiskJob *job)
    : FPrevious(BurnWizard)
{
    BurnWizard = job;
}

TBurnWizardScope::~TBurnWizardScope()
{
    BurnWizard = FPrevious;
}

} // namespace vtl
