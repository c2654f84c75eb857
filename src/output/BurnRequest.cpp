/*
 * Turns a job's setup and the stored burn defaults into the answers a burn job asks for: which
 * frames and music were found, and which format, TV system, size, margins and output action apply.
 * The constructor fills the page choices from the settings; Prepare, PrepareSingleVideo or
 * PrepareSpecial then describes one job, each going through Initialise to empty the lists of the
 * job before. Most getters work out their result on every call from the job mode, the caller's
 * values and the page choices, so they follow later changes. Frame files, keys and display times
 * are parallel lists that share one index.
 */
#include "output/BurnRequest.h"

#include "model/Globals.h"
#include "model/StoredTimes.h"
#include "model/VideoFileFormatDefault.h"
#include "output/BurnJobLog.h"
#include "output/BurnWizardHost.h"
#include "output/MediaFacts.h"
#include "output/OutputFormats.h"
#include "output/OutputServicesHost.h"
#include "platform/Contract.h"
#include "platform/Dialogs.h"
#include "platform/IniFiles.h"
#include "utility/FileRoutine.h"

#include <QDir>
#include <QFileInfo>

namespace vtl {

namespace {

struct TActionName
{
    TOutputAction Action;
    const char *Name;
};

// Searched by action, not by position, so the rows may stand in any order; an action without a row
// is reported as "Unknown".
constexpr TActionName ActionNames[] = {
    {TOutputAction::BurnVCD, "Burn VCD"},        {TOutputAction::BurnVideo, "Burn Video"},
    {TOutputAction::SaveVideo, "Save Video"},    {TOutputAction::BurnPC, "Burn PC"},
    {TOutputAction::SavePC, "Save PC"},          {TOutputAction::BurnDVD, "Burn DVD"},
    {TOutputAction::SaveDVD, "Save DVD"},        {TOutputAction::BurnDVDPC, "Burn DVD + PC"},
    {TOutputAction::SaveDVDPC, "Save DVD + PC"}, {TOutputAction::SaveVideoPC, "Save Video + PC"},
    {TOutputAction::BurnPDF, "Burn PDF"},        {TOutputAction::SavePDF, "Save PDF"},
    {TOutputAction::BurnImages, "Burn Images"},  {TOutputAction::SaveImages, "Save Images"},
};

} // namespace

QString GetOutputActionName(TOutputAction action)
{
    for (const TActionName &entry : ActionNames)
        if (entry.Action == action)
            return QString::fromLatin1(entry.Name);
    return QStringLiteral("Unknown");
}

// An explicit list, so an action added to the enum counts as neither burn nor save until it is
// entered in one of the two switches.
bool IsBurnAction(TOutputAction action)
{
    switch (action) {
    case TOutputAction::BurnVCD:
    case TOutputAction::BurnVideo:
    case TOutputAction::BurnPC:
    case TOutputAction::BurnDVD:
    case TOutputAction::BurnDVDPC:
    case TOutputAction::BurnPDF:
    case TOutputAction::BurnImages:
        return true;
    default:
        return false;
    }
}

// Not the plain negation of IsBurnAction: a value in neither list is false for both.
bool IsSaveAction(TOutputAction action)
{
    switch (action) {
    case TOutputAction::SaveVideo:
    case TOutputAction::SavePC:
    case TOutputAction::SaveDVD:
    case TOutputAction::SaveDVDPC:
    case TOutputAction::SaveVideoPC:
    case TOutputAction::SavePDF:
    case TOutputAction::SaveImages:
        return true;
    default:
        return false;
    }
}

// A key that is absent takes its own default, but one unusable number discards the whole file:
// with SampleRate=48000 and MaxLength=0 the caller gets the default for all four values, Stereo
// included.
TYouTubeLimits ReadYouTubeLimits(const QString &iniFile)
{
    // A settings file of a few keys: anything but a small regular file is not read.
    constexpr qint64 MaxIniBytes = 64 * 1024;
    const TYouTubeLimits defaults;
    const QFileInfo info(iniFile);
    // The size is tested before the parser loads anything. A missing file or a folder fails
    // isFile; a file of exactly 65536 bytes is still read.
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
        // The constructor calls this, so a settings file that fails to load must not stop the
        // request from being built.
        return defaults;
    }
}

// The chosen folder wins and comes back exactly as stored, without a slash added. Otherwise
// "Slideshows/" goes below the videos folder, or below the home folder when there is none:
// "/home/u/Videos" gives "/home/u/Videos/Slideshows/".
QString SlideshowOutputFolder(const TBurnDefaults &defaults)
{
    if (!defaults.DefaultOutputFolder.isEmpty())
        return defaults.DefaultOutputFolder;
    const QString videos = GetMyVideosFolder();
    return IncludeTrailingSlash(videos.isEmpty() ? QDir::homePath() : videos) + QStringLiteral("Slideshows/");
}

TBurnRequest::TBurnRequest(TBurnWizardHost &host, TBurnJobLog &log)
    : FHost(host)
    , FLog(log)
{
    SetDefaultProjectSettings(FProject);
    // A width of zero or less means no custom size is stored, and the pages keep the size they
    // start with.
    if (AppSettings().BurnDefaults.MPEGCustomDimensions.X > 0)
        FPages.CustomVideoSize = QSize(AppSettings().BurnDefaults.MPEGCustomDimensions.X,
                                       AppSettings().BurnDefaults.MPEGCustomDimensions.Y);
    // The video file format last chosen, unless the format last made names one itself.
    if (const TSlideshowFormat video =
            SlideshowFormatFromCode(VideoFileFormatDefault(), TSlideshowFormat::None);
        IsVideoFileFormat(video))
        FPages.VideoFileFormat = video;
    // Must follow the assignment of VideoFileFormat above, because a stored format that is itself
    // a video file type overwrites it. A code that names no format falls back to DVD.
    SetSelectedSlideshowFormat(
        SlideshowFormatFromCode(AppSettings().BurnDefaults.VCDFormat, TSlideshowFormat::DVD));
    SetTVFormat(BurnDefaultsTVFormat());
    FPages.OutputQuality = AppSettings().BurnDefaults.SlideshowOutputQuality;
    FPages.YouTubeSizeIndex = AppSettings().BurnDefaults.YouTubeSize;
    FAddAutoRun = AppSettings().BurnDefaults.MPEGAddAutoRun;
    FHorzMargin = AppSettings().BurnDefaults.HorzMargin;
    FVertMargin = AppSettings().BurnDefaults.VertMargin;
    FPages.SaveToFile = AppSettings().BurnDefaults.DefaultOutputToFile;
    FPages.ImageSSNavToolbar = AppSettings().ViewerDefaults.SlideshowNavigationToolbar;
    FPages.ImageSSManualAdvance = AppSettings().ViewerDefaults.SlideshowManualAdvanced;
    // SlideshowOutputFolder may return a folder without its closing slash, so it is added before
    // the file name is joined on.
    FPages.OutputFile = IncludeTrailingSlash(SlideshowOutputFolder(AppSettings().BurnDefaults)) +
                        GetSlideshowName() + QStringLiteral(".mpeg");
    if (AppSettings().PCSlideshowSettings.TitlePageSize.X > 0)
        FPages.TitlePageSize = QSize(AppSettings().PCSlideshowSettings.TitlePageSize.X,
                                     AppSettings().PCSlideshowSettings.TitlePageSize.Y);
    FPages.ShrinkLargeImages = AppSettings().PCSlideshowSettings.ShrinkLargeImages;
    FYouTubeLimits =
        ReadYouTubeLimits(IncludeTrailingSlash(FHost.GetProgramFolder()) + QStringLiteral("YouTube.ini"));
}

// ---- Preparation ----

void TBurnRequest::Initialise(const TBurnJobSetup &setup, bool useVideoSoundtrack)
{
    // All lists are emptied together: files, keys and times are matched by index, so an entry left
    // from an earlier job would pair a frame with another frame's time.
    FFrameFiles.clear();
    FFrameKeys.clear();
    FFrameTimes.clear();
    FChapters.clear();
    FMusicFiles.clear();
    FOriginalFrameTimes.clear();
    FOriginalMusicFiles.clear();
    FStretched = false;
    // Every job measures its media again.
    OutputServices().ClearLengths();
    FMode = setup.Mode;
    FPurpose = setup.Purpose;
    FSlideshowName = setup.SlideshowName;
    FProject = setup.Project;
    // Just the pointer is kept, so the records must outlive the job's queries. It may be null;
    // GetFrameMotion and GetFrameDisplayRect test for that.
    FFrameRecords = setup.FrameRecords;
    FUseVideoSoundtrack = useVideoSoundtrack;
    FCallerOutputPath = setup.OutputPath;
    // Keeps the low seven bits and drops bit 7: 0x85 (133) becomes 5, while values up to 127 pass
    // unchanged.
    FPages.OutputQuality = setup.Quality & 0x7F;
    // A caller without a format gets DVDMPEG, so the multishow modes, which read FCallerFormat,
    // never see None.
    FCallerFormat = setup.Format == TSlideshowFormat::None ? TSlideshowFormat::DVDMPEG : setup.Format;
    FCallerTVFormat = setup.TVFormat;
}

// Fills the lists with what can be found, reports the rest and returns whether the job may go on.
// False follows an empty frame list, a refusal by the user or an error, each of which has already
// been shown, so the caller need not report it again.
bool TBurnRequest::Prepare(const TBurnJobSetup &setup)
{
    const QStringList &frames = setup.Frames;
    const TVtlProject &project = setup.Project;
    TVtlFrameRecords *frameRecords = setup.FrameRecords;
    FVideoAfterImage = false;
    // Relies on the order of the enum: modes up to PDF drop the path left on the pages, so
    // GetOutputPath cannot hand out the file of an earlier job.
    if (setup.Mode <= TBurnJobMode::PDF)
        FPages.OutputFile.clear();
    if (frames.isEmpty()) {
        FLog.Questions().Ask(QStringLiteral("You have not specified any files to burn."),
                             TMsgDlgType::mtError, mbOK);
        return false;
    }
    try {
        // Needs both the project's wish and the host's consent; the host is not asked when the
        // project does not want the video sound.
        const bool soundtrack = project.UseVideoSoundTrack &&
                                FHost.CanUseVideoSoundtrack(frames, GetProjectOutputFormat(project));
        Initialise(setup, soundtrack);
        FChapters = setup.Chapters;

        QStringList missing;
        int images = 0;
        int videos = 0;
        TFrameKeyCounter keys;
        for (const QString &frame : frames) {
            // Counted over every frame given, as the frame table's keys are.
            const QString key = keys.Next(frame);
            // A found frame is appended to all three lists and a missing one to none, so an index
            // counts found frames: of A, B and C with B missing, C has index 1.
            if (FHost.FrameFileExists(frame)) {
                FFrameFiles << frame;
                FFrameKeys << key;
                // Without a records table the time is passed as -1, with the project's default
                // delay as the fallback. The result is stored as text, which ImageTime parses
                // again.
                const int time = frameRecords ? frameRecords->GetDisplayTime(key) : -1;
                FFrameTimes << QString::number(CheckTimeValue(time, FProject.DefaultDelay));
                if (IsSupportedVideoFile(frame)) {
                    ++videos;
                    // Stays set once a video has followed an image: image then video sets it,
                    // video then image does not.
                    FVideoAfterImage = FVideoAfterImage || images > 0;
                } else {
                    ++images;
                }
            } else if (SafeFileExists(frame) && IsTitlePageFile(frame) && ModelServices().GetPageSourceFile) {
                // The page file itself exists here, so the message names the source file behind
                // it. The service is a replaceable hook, hence the test that it is set before the
                // call.
                missing << ModelServices().GetPageSourceFile(frame, false);
            } else {
                missing << frame;
            }
        }
        // The total counts every frame given, the two others only those found: five frames with
        // one missing may read "Frames: 5 (3 images / 1 videos)".
        FFramesSummary =
            QStringLiteral("Frames: %1 (%2 images / %3 videos)").arg(frames.size()).arg(images).arg(videos);

        // Music is left out only when the videos supply the sound and no image was found. Tracks
        // skipped this way are not looked for, so they are not reported missing either.
        if (images > 0 || !FUseVideoSoundtrack) {
            for (const QString &track : setup.Music) {
                if (FHost.MusicFileExists(track))
                    FMusicFiles << track;
                else
                    missing << track;
            }
        }

        if (!missing.isEmpty()) {
            QString text;
            // Up to 20 names are listed; from 21 on only the count is shown, which keeps the
            // message box to a usable height. The names are filled in last, so a "%1" inside a
            // file name is not taken for a placeholder.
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
            // Any answer but Yes stops the job.
            if (FLog.Questions().Ask(text, TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
                return false;
        }
        // Copied after the missing files have been left out, so the originals match the working
        // lists entry for entry.
        FOriginalFrameTimes = FFrameTimes;
        FOriginalMusicFiles = FMusicFiles;
        return true;
    } catch (const std::exception &e) {
        // The lists may be filled only in part at this point; the false result tells the caller
        // not to use them.
        FLog.Questions().Ask(QStringLiteral("An error was encountered preparing your files: ") +
                                 QString::fromUtf8(e.what()),
                             TMsgDlgType::mtError, mbOK);
        return false;
    }
}

// The video is entered as the job's one music file, not as a frame. The frame lists stay empty, so
// GetFrameFile raises for every index in such a job.
void TBurnRequest::PrepareSingleVideo(TBurnJobMode mode, const QString &purpose, TTVFormat tvFormat,
                                      const QString &outputPath, int quality, const QString &sourceVideo,
                                      const QString &slideshowName)
{
    // Checked before Initialise, so a refused call leaves the earlier job's state as it was. Other
    // modes may pass an empty path; GetOutputPath then falls back to the page's file.
    if (mode == TBurnJobMode::MultishowVideo && outputPath.isEmpty())
        throw EError(QStringLiteral("Destination file not specified"));
    TBurnJobSetup setup;
    setup.Mode = mode;
    setup.Purpose = purpose;
    setup.TVFormat = tvFormat;
    setup.OutputPath = outputPath;
    setup.Quality = quality;
    setup.SlideshowName = slideshowName;
    SetDefaultProjectSettings(setup.Project);
    setup.Project.MusicPlayback = TMusicPlaybackMode::PlayOnce;
    Initialise(setup, true);
    FMusicFiles << sourceVideo;
    FFramesSummary = QStringLiteral("Frames: 1 (%1)").arg(sourceVideo);
}

// Describes a job that has neither frames nor music of its own; the summary shows only the file
// part of the name, "Trip" for "/shows/Trip".
void TBurnRequest::PrepareSpecial(TBurnJobMode mode, const QString &purpose, TSlideshowFormat format,
                                  const QString &slideshowName)
{
    TBurnJobSetup setup;
    setup.Mode = mode;
    setup.Purpose = purpose;
    setup.Quality = AppSettings().BurnDefaults.SlideshowOutputQuality;
    setup.Format = format;
    setup.SlideshowName = slideshowName;
    SetDefaultProjectSettings(setup.Project);
    Initialise(setup, false);
    FFramesSummary = QStringLiteral("Frames: 1 (%1)").arg(QFileInfo(slideshowName).fileName());
}

// ---- The job's description ----

bool TBurnRequest::IsSpecialMode() const
{
    // A range over the enum's order: a mode inserted between these two becomes special as well,
    // and takes its format and TV system from the caller.
    return FMode >= TBurnJobMode::MultishowBurner && FMode <= TBurnJobMode::MultishowCompile;
}

// Formats from VCD up to, but not including, OtherVideoFile, and PDF and Images, are page formats.
// Any other is a video file type and is split in two: OtherVideoFile as the page format and the
// type in VideoFileFormat. GetSelectedSlideshowFormat joins them again.
void TBurnRequest::SetSelectedSlideshowFormat(TSlideshowFormat format)
{
    if ((format >= TSlideshowFormat::VCD && format < TSlideshowFormat::OtherVideoFile) ||
        format == TSlideshowFormat::PDF || format == TSlideshowFormat::Images) {
        FPages.Format = format;
    } else {
        FPages.Format = TSlideshowFormat::OtherVideoFile;
        FPages.VideoFileFormat = format;
    }
}

TSlideshowFormat TBurnRequest::GetSelectedSlideshowFormat() const
{
    switch (FMode) {
    case TBurnJobMode::MultishowVideo:
    case TBurnJobMode::MultishowProject:
        return FCallerFormat;
    case TBurnJobMode::MultishowBurner:
    case TBurnJobMode::MultishowCompile:
        // Narrows the caller's format to what the disc holds: PC stays, DVDPCVideo becomes DVDPC,
        // and everything else, DVDMPEG for instance, becomes DVD.
        return FCallerFormat == TSlideshowFormat::PC           ? TSlideshowFormat::PC
               : FCallerFormat == TSlideshowFormat::DVDPCVideo ? TSlideshowFormat::DVDPC
                                                               : TSlideshowFormat::DVD;
    default:
        return FPages.Format == TSlideshowFormat::OtherVideoFile ? FPages.VideoFileFormat : FPages.Format;
    }
}

bool TBurnRequest::IsOtherVideoFileSelected() const
{
    return !IsSpecialMode() && FPages.Format == TSlideshowFormat::OtherVideoFile;
}

TOutputAction TBurnRequest::GetOutputAction() const
{
    // The multishow modes decide on the caller's own format, since GetSelectedSlideshowFormat has
    // already narrowed it for the burner and compile modes.
    const TSlideshowFormat format =
        FMode == TBurnJobMode::MultishowVideo || FMode == TBurnJobMode::MultishowProject ||
                FMode == TBurnJobMode::MultishowBurner || FMode == TBurnJobMode::MultishowCompile
            ? FCallerFormat
            : GetSelectedSlideshowFormat();
    // These two modes only write files, so they are answered before the save choice is looked at.
    if (FMode == TBurnJobMode::MultishowVideo || FMode == TBurnJobMode::MultishowProject)
        return format == TSlideshowFormat::PC           ? TOutputAction::SavePC
               : format == TSlideshowFormat::DVDPCVideo ? TOutputAction::SaveVideoPC
                                                        : TOutputAction::SaveVideo;
    const bool save = IsSaveToFile();
    if (FMode == TBurnJobMode::MultishowBurner || FMode == TBurnJobMode::MultishowCompile) {
        if (format == TSlideshowFormat::PC)
            return save ? TOutputAction::SavePC : TOutputAction::BurnPC;
        if (IsDVDPCFormat(format))
            return save ? TOutputAction::SaveDVDPC : TOutputAction::BurnDVDPC;
        return save ? TOutputAction::SaveDVD : TOutputAction::BurnDVD;
    }
    // A format without a row must not reach the table lookup below, so it gets a general action
    // here.
    if (!IsSlideshowFormatCode(SlideshowFormatCode(format)))
        return save ? TOutputAction::SaveVideo : TOutputAction::BurnVCD;
    const TSlideshowFormatRow &row = SlideshowFormatRow(format);
    return save ? row.Save : row.Burn;
}

QString TBurnRequest::GetOutputActionName() const
{
    // The vtl:: is needed: inside the class the plain name finds this member, which hides the free
    // function.
    return vtl::GetOutputActionName(GetOutputAction());
}

// The listed modes write a file whatever the page says; the others, burner and compile among them,
// follow the page's choice.
bool TBurnRequest::IsSaveToFile() const
{
    switch (FMode) {
    case TBurnJobMode::EmailVideo:
    case TBurnJobMode::YouTubeVideo:
    case TBurnJobMode::PDF:
    case TBurnJobMode::MultishowVideo:
    case TBurnJobMode::MultishowProject:
        return true;
    default:
        return FPages.SaveToFile;
    }
}

QString TBurnRequest::GetOutputPath() const
{
    // Modes in which the caller may name the file. An empty caller path still falls through to the
    // page's file.
    const bool callerModes = (FMode >= TBurnJobMode::SingleVideo && FMode <= TBurnJobMode::PDF) ||
                             FMode == TBurnJobMode::MultishowVideo || FMode == TBurnJobMode::MultishowProject;
    if (callerModes && !FCallerOutputPath.isEmpty())
        return FCallerOutputPath;
    return FPages.OutputFile;
}

// Stored unchanged, because GetTVFormat adapts it on reading: widescreen NTSC reads as plain NTSC
// while YouTube is selected, and the wide choice returns once a format that allows it is selected.
void TBurnRequest::SetTVFormat(TTVFormat tvFormat)
{
    FTVFormat = tvFormat;
}

TTVFormat TBurnRequest::GetTVFormat() const
{
    if (IsSpecialMode())
        return FCallerTVFormat;
    const TSlideshowFormat format = GetSelectedSlideshowFormat();
    // NTSC widescreen is a disc video format only: other outputs make NTSC of it. PAL widescreen
    // stays widescreen for every output.
    if ((IsFileOutputFormat(format) || !IsDiscVideoFormat()) && FTVFormat == TTVFormat::NTSCWide)
        return TTVFormat::NTSC;
    return FTVFormat;
}

bool TBurnRequest::IsWidescreenOutput() const
{
    // Goes through GetTVFormat, not the stored FTVFormat, so the answer fits the selected output.
    return IsWidescreenFormat(GetTVFormat());
}

bool TBurnRequest::IsPALOutput() const
{
    return IsPALFormat(GetTVFormat());
}

bool TBurnRequest::IsDiscVideoFormat() const
{
    const TSlideshowFormat format = GetSelectedSlideshowFormat();
    // Decided by exclusion, so a PC slideshow counts as a disc format here too.
    return format != TSlideshowFormat::YouTube && format != TSlideshowFormat::PDF &&
           format != TSlideshowFormat::Images && !IsOtherVideoFileSelected();
}

void TBurnRequest::SetFrameRate()
{
    // 25 frames a second for PAL and 30000/1001, about 29.97, for NTSC. The value is stored, so
    // this must run again after the TV format or the output format changes.
    FFrameRate = IsPALOutput() ? 25.0 : 30000.0 / 1001.0;
}

QPoint TBurnRequest::GetOutputMargins() const
{
    // File outputs are used to their full area, and so is the menu slideshow, which is recognised
    // by its name.
    if (IsFileOutputFormat(GetSelectedSlideshowFormat()) || FSlideshowName == MenuSlideshowName)
        return {0, 0};
    return {FHorzMargin, FVertMargin};
}

QSize TBurnRequest::GetOutputVideoSize() const
{
    // A job run without the settings page has no sizes filled in; the disc and HD formats have
    // sizes of their own whatever custom size is left from an earlier run.
    const TSlideshowFormat format = GetSelectedSlideshowFormat();
    const QSize youTube = FPages.YouTubeVideoSize.isEmpty() ? GetYouTubeVideoSize(FPages.YouTubeSizeIndex)
                                                            : FPages.YouTubeVideoSize;
    if (format == TSlideshowFormat::YouTube)
        return youTube;
    const QSize size = CustomVideoSizeFor(format, IsPALOutput(), youTube, FPages.CustomVideoSize);
    // QSize counts as empty when either side is zero or less, so one missing dimension is enough
    // to bring in 320 x 240.
    return size.isEmpty() ? QSize(320, 240) : size;
}

QString TBurnRequest::GetSlideshowName() const
{
    return FSlideshowName.isEmpty() ? QStringLiteral("Slideshow") : FSlideshowName;
}

QString TBurnRequest::GetDiscLabel() const
{
    // The project title comes first, then the slideshow name, then "Slideshow", so the label is
    // never empty.
    return FProject.Title.isEmpty() ? GetSlideshowName() : FProject.Title;
}

QString TBurnRequest::GetTempImageExtension() const
{
    return AppSettings().VideoOutputOptions.UseJPEGFormatTempImages ? QStringLiteral(".jpg")
                                                                    : QStringLiteral(".bmp");
}

QString TBurnRequest::GetMemoryUsageHint() const
{
    // A limit of zero yields an empty string, which can be appended to an error text without a
    // test.
    if (AppSettings().AdvancedOptions.LimitInMemoryBitmapSize == 0)
        return {};
    return QStringLiteral(
        "\r\n\r\nNote: If this error continues select View > Options, Other, Advanced and set "
        "\"Memory usage\" to \"Extra Safe\"");
}

QString TBurnRequest::GetFrameFile(int index) const
{
    if (index < 0)
        throw EError(QStringLiteral("Invalid frame index: %1").arg(index));
    // Tested before the upper bound, whose message would otherwise read "exceeds -1" for an empty
    // list.
    if (FFrameFiles.isEmpty())
        throw EError(QStringLiteral("Invalid frame index: No frames!"));
    if (index >= FFrameFiles.size())
        throw EError(
            QStringLiteral("Invalid frame index: %1 (exceeds %2)").arg(index).arg(FFrameFiles.size() - 1));
    return FFrameFiles.at(index);
}

QString TBurnRequest::FrameKey(int index) const
{
    (void)GetFrameFile(index); // raises for an invalid index
    // The keys are set with the files, one each; the file is the key of its first frame.
    VTL_CHECK(FFrameKeys.size() == FFrameFiles.size(), return FFrameFiles.at(index));
    return FFrameKeys.at(index);
}

TFrameKind TBurnRequest::GetFrameKind(int index) const
{
    return GetFrameFileType(GetFrameFile(index), false);
}

int TBurnRequest::CheckTimeValue(int value, int defaultValue)
{
    // Passes the shared check a logger, so whatever it reports ends up in the job log.
    return vtl::CheckTimeValue(value, defaultValue, [this](const QString &routine, const QString &line) {
        FLog.AddToLog(routine, line);
    });
}

// Unlike GetFrameFile this never raises for a bad index: it logs the trouble and returns the
// project's default delay. Text that is no whole number is treated alike: " 12 " gives 12, while
// "12.5" or an empty entry gives the default.
int TBurnRequest::ImageTime(int index)
{
    const QString routine = QStringLiteral("ImageTime");
    if (index < 0 || index >= FFrameTimes.size()) {
        FLog.AddToLog(
            routine,
            QStringLiteral("Error: Could not get display time for image %1: Invalid List").arg(index));
        return FProject.DefaultDelay;
    }
    bool ok = false;
    const int time = FFrameTimes.at(index).trimmed().toInt(&ok);
    if (ok)
        return time;
    FLog.AddToLog(routine, QStringLiteral("Error: Could not get display time for image %1 (%2)")
                               .arg(index)
                               .arg(FFrameTimes.at(index)));
    return FProject.DefaultDelay;
}

TTransitionInto TBurnRequest::GetTransitionInto(int index)
{
    // The first frame has no predecessor and passes an empty key for it. An invalid index raises
    // in FrameKey.
    return vtl::GetTransitionInto(index > 0 ? FrameKey(index - 1) : QString(), FrameKey(index), FFrameRecords,
                                  FProject);
}

int TBurnRequest::GetTransitionSeconds(int index)
{
    return GetTransitionInto(index).Seconds;
}

int TBurnRequest::GetTransitionType(int index)
{
    const TTransitionInto into = GetTransitionInto(index);
    // When no transition runs the type is 0 and the effect is not looked up.
    return into.Runs() ? FHost.TransitionIdToType(into.Effect, FProject.Transitions) : 0;
}

void TBurnRequest::GetFrameMotion(int index, TCurrentMotionEffectRecord &record)
{
    if (!FFrameRecords) {
        ClearCurrentMotionEffect(record);
        // Set after the reset, so the kind ends as 0 whatever the reset puts there. The index is
        // not checked on this path.
        record.Kind = 0;
        return;
    }
    FHost.MotionEffectToPanZoomParams(FFrameRecords->GetMotionEffect(FrameKey(index)), FProject.MotionEffects,
                                      record);
}

TRect TBurnRequest::GetFrameDisplayRect(int index)
{
    // Without records every frame gets a default rectangle, and the index is not checked.
    return FFrameRecords ? FFrameRecords->GetDisplayRect(FrameKey(index)) : TRect();
}

bool TBurnRequest::CanTruncatePreview() const
{
    const TSlideshowFormat format = GetSelectedSlideshowFormat();
    // The format is tested before the mode, so one of these three rules out a shortened preview
    // even in a mode listed below.
    if (format == TSlideshowFormat::PC || format == TSlideshowFormat::PDF ||
        format == TSlideshowFormat::Images)
        return false;
    return FMode == TBurnJobMode::Project || FMode == TBurnJobMode::EmailVideo ||
           FMode == TBurnJobMode::YouTubeVideo || FMode == TBurnJobMode::PDF;
}

} // namespace vtl
