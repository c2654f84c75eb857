/*
 * Works out how long a slideshow runs, how many frames it takes and how much disk space it needs,
 * and asks the user whether to go on when space is short. CalculateTotals walks the request's
 * frames and fills the length, the frame counts and the extra space; the size estimates and
 * GetMaxProjectSpaceRequired read those fields, so it has to run first. The space checks return
 * true to go on and false to stop. A work or output drive that cannot be read lets the job go on,
 * while an inserted disk that cannot be read stops it.
 */
#include "output/BurnEstimates.h"

#include "model/Globals.h"
#include "model/StoredTimes.h"
#include "output/BurnJobHost.h"
#include "output/BurnJobLog.h"
#include "output/BurnRequest.h"
#include "output/BurnRunState.h"
#include "output/BurnWizardHost.h"
#include "output/BurnWorkFolders.h"
#include "output/MediaFacts.h"
#include "output/OutputFormats.h"
#include "output/SilenceFiles.h"
#include "platform/Dialogs.h"
#include "utility/FileRoutine.h"
#include "utility/Rounding.h"
#include "utility/Routine.h"
#include "utility/StoredCodes.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <climits>

namespace vtl {

namespace {

// Kilobytes above which an estimate no longer fits a disc.
constexpr std::int64_t MaxVCDSizeKB = 665600;
// The test against this one is >=, so 4590592 KB (4483 MB) is the last size that fits; the Video
// CD test is >, so exactly 665600 KB (650 MB) still fits.
constexpr std::int64_t MaxDVDSizeKB = 4590593;

// A count of frames as an int, however long the time; the sums of counts and sizes stop at the largest
// int instead of running over into negative numbers.
int FrameCount(double frames)
{
    // Written as a negated comparison so that NaN ends here too, along with zero and negative
    // counts.
    if (!(frames > 0))
        return 0;
    // The limit is tested before the cast, because converting a double beyond the int range is
    // undefined.
    return frames >= double(INT_MAX) ? INT_MAX : static_cast<int>(Round(frames));
}

// The sum is made in 64 bits and clamped before it is narrowed: 2147483000 plus 1000 gives
// 2147483647.
void AddSaturating(int &total, std::int64_t more)
{
    total = static_cast<int>(std::clamp<std::int64_t>(std::int64_t(total) + more, INT_MIN, INT_MAX));
}

} // namespace

// Only binds the references, so all six objects must outlive this one.
TBurnEstimates::TBurnEstimates(TBurnWizardHost &host, TBurnJobHost &view, TBurnRequest &request,
                               TBurnJobLog &log, TBurnWorkFolders &folders, TBurnRunState &state)
    : FHost(host)
    , FView(view)
    , FRequest(request)
    , FLog(log)
    , FFolders(folders)
    , FState(state)
{}

// ---- Disk space ----

bool TBurnEstimates::FailSpaceCheck(const QString &routine, const QString &message)
{
    // The message goes to the log and its summary, to the run state as the creation error and to
    // the user. The result is false so that a check can return this call directly.
    FLog.AddToLog(routine, QStringLiteral("Error: ") + message, true);
    FState.CreationError = message;
    FView.Ask(message, TMsgDlgType::mtError, mbOK);
    return false;
}

bool TBurnEstimates::SpaceUnknown(const QString &routine, const QString &message)
{
    // Logged without the summary flag, so unlike a failed check it stays out of the burn summary,
    // and the user is not asked anything.
    FLog.AddToLog(routine, QStringLiteral("Error: ") + message);
    return true;
}

QString TBurnEstimates::DriveName(const QString &folder) const
{
    // Gives the root path of the volume that holds the folder, or the folder itself when no valid
    // volume is found for it.
    const QStorageInfo volume(folder);
    return volume.isValid() ? volume.rootPath() : folder;
}

bool TBurnEstimates::CheckSpaceOnDisk(std::int64_t freeBytes, std::int64_t neededBytes)
{
    const QString routine = QStringLiteral("CheckSpaceOnDisk");
    // A negative count means the free space is unknown. Here that refuses the burn, whereas the
    // checks of the work and output drives go on.
    if (freeBytes < 0)
        return FailSpaceCheck(routine,
                              QStringLiteral("The free space of the inserted disk could not be read."));
    FLog.AddToLog(routine,
                  QStringLiteral("Space on Disk: %1MB (%2)").arg(freeBytes / 1048576).arg(freeBytes));
    FLog.AddToLog(routine, QStringLiteral("Space Required: %1MB").arg(neededBytes / 1048576));
    // A disk with exactly the needed bytes passes without a question; AskDiskSpace does ask in the
    // equal case.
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
    // Only an explicit Yes goes on; any other answer counts as a refusal.
    if (FView.Ask(text, TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes) {
        FLog.AddToLog(routine, QStringLiteral("Aborted due to excess size"), true);
        return false;
    }
    FLog.AddToLog(routine, QStringLiteral("Warning: Continue with burn despite limited disk space"), true);
    return true;
}

void TBurnEstimates::AddDiskSpaceCheck2Log()
{
    const QString folder = FFolders.GetTempFolder();
    if (folder.isEmpty())
        return;
    // Called from error handlers too: a drive that cannot be read is logged as such, never raised.
    std::int64_t free = -1;
    try {
        free = FHost.GetDriveFreeSpace(folder);
    } catch (const std::exception &) {
        free = -1;
    }
    // A negative value is printed undivided, because -1 / 1048576 is 0 in integer division and an
    // unreadable drive would be logged as a full one.
    FLog.AddToLog(QStringLiteral("AddDiskSpaceCheck2Log"),
                  QStringLiteral("Disk Space Available: %1MB").arg(free < 0 ? free : free / 1048576));
}

bool TBurnEstimates::AddDiskSpaceCheckToLog(int neededMB)
{
    const QString routine = QStringLiteral("AddDiskSpaceCheckToLog");
    const QString folder = FFolders.GetTempFolder();
    if (folder.isEmpty())
        return true;
    // Megabytes become the kilobytes AskDiskSpace expects. The value is widened first, since from
    // 2097152 MB on the product no longer fits an int.
    return AskDiskSpace(routine, folder, std::int64_t(neededMB) * 1024);
}

bool TBurnEstimates::AskDiskSpace(const QString &routine, const QString &folder, std::int64_t neededKB)
{
    // The try spans the question as well as the reading of the drive, so a standard exception from
    // any step is logged and the check passes.
    try {
        const std::int64_t free = FHost.GetDriveFreeSpace(folder);
        if (free < 0)
            return SpaceUnknown(
                routine,
                QStringLiteral("The free space of the %1 drive could not be read.").arg(DriveName(folder)));
        const std::int64_t freeMB = free / 1048576;
        FLog.AddToLog(QStringLiteral("AddDiskSpaceCheck2Log"),
                      QStringLiteral("Disk Space Available: %1MB").arg(freeMB));
        FLog.AddToLog(routine,
                      QStringLiteral("Disk Space Required: %1").arg(FormatByteSize(neededKB * 1024, 1)));
        // Both sides are bytes, and an equal amount already asks because it would leave nothing
        // free: 1024000 KB needed on a drive with 1048576000 bytes free brings up the question.
        if (neededKB * 1024 >= free) {
            // The drive as Linux names it: a path, never upper-cased. Sizes under a megabyte are given
            // in kilobytes or bytes, never as "0 MB".
            const QString text =
                QStringLiteral("It is estimated that at least %1 may be required for this "
                               "operation, but you only have %2 free on your %3 drive.  Are you "
                               "sure you want to continue?")
                    .arg(FormatByteSize(neededKB * 1024, 1), FormatByteSize(free, 1), DriveName(folder));
            if (FView.Ask(text, TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes) {
                FLog.AddToLog(routine, QStringLiteral("Cancelled: True"), true);
                return false;
            }
        }
        return true;
    } catch (const std::exception &e) {
        return SpaceUnknown(routine, QString::fromUtf8(e.what()));
    }
}

bool TBurnEstimates::CheckOutputDiskSpace(const QString &output)
{
    const QString routine = QStringLiteral("CheckOutputDiskSpace");
    // The nearest folder that exists: the output folder is made only when the job starts.
    QString folder = QFileInfo(output).absoluteFilePath();
    // Climbs one parent at a time until a folder exists: for /home/u/out/show.mpg with no "out"
    // yet it stops at /home/u. At the root the parent equals the folder, and the empty string then
    // ends the loop.
    while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).absolutePath();
        folder = parent == folder ? QString() : parent;
    }
    if (folder.isEmpty())
        return true;
    const QString temp = FFolders.GetTempFolder();
    // Volumes are compared, not paths, so two different folders on one mounted drive count as the
    // same place and the output gets no question of its own.
    if (!temp.isEmpty() && QStorageInfo(temp) == QStorageInfo(folder))
        return true;
    FLog.AddToLog(routine, QStringLiteral("Output folder: ") + folder);
    return AskDiskSpace(routine, folder, EstimateOutputSizeKB());
}

bool TBurnEstimates::CheckMinimumDiskSpace()
{
    const QString routine = QStringLiteral("CheckMinimumDiskSpace");
    // A setting of 0 turns the warning off, and a warning already given is not repeated while the
    // run state keeps its flag.
    if (FState.LowSpaceWarned || AppSettings().MinimumDiskSpaceWarning == 0)
        return true;
    const QString folder = FFolders.GetTempFolder();
    if (folder.isEmpty())
        return true;
    try {
        const std::int64_t free = FHost.GetDriveFreeSpace(folder);
        const QString drive = DriveName(folder);
        if (free < 0)
            return SpaceUnknown(
                routine, QStringLiteral("The free space of the %1 drive could not be read.").arg(drive));
        const std::int64_t freeMB = free / 1048576;
        FLog.LogDetail(routine, drive + QStringLiteral(" Space: %1").arg(freeMB));
        // The setting is in megabytes and the free space is rounded down: with a setting of 500, a
        // drive with 500.9 MB free still warns and one with 501 MB does not.
        if (AppSettings().MinimumDiskSpaceWarning >= freeMB) {
            // Set before the question is asked, so later calls return true whatever the answer
            // was. The caller has to act on the false this call gives.
            FState.LowSpaceWarned = true;
            FLog.AddToLog(
                routine,
                QStringLiteral("Space Warning: Only %1 MB remaining on %2 drive").arg(freeMB).arg(drive),
                true);
            const QString text =
                QStringLiteral("You have less than %1 remaining on %2 drive.  You should free some "
                               "disk space before creating your slideshow.\n\nAre you sure you "
                               "want to continue?")
                    .arg(FormatByteSize(free, 1), drive);
            if (FView.Ask(text, TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes) {
                FLog.AddToLog(QStringLiteral("AddDiskSpaceCheckToLog"), QStringLiteral("Cancelled: True"),
                              true);
                return false;
            }
        }
        return true;
    } catch (const std::exception &e) {
        return SpaceUnknown(routine, QString::fromUtf8(e.what()));
    }
}

// Reads FExtraSpaceKB as the last CalculateTotals left it, so the totals must be current before
// this is called.
int TBurnEstimates::GetMaxProjectSpaceRequired()
{
    const TSlideshowFormat format = FRequest.GetSelectedSlideshowFormat();
    // A file output counts as 0 here, which leaves only the extra work space in its total.
    const std::int64_t output = IsFileOutputFormat(format) ? 0 : EstimateOutputSizeKB();
    std::int64_t total = output + FExtraSpaceKB;
    const TOutputAction action = FRequest.GetOutputAction();
    // An authored DVD needs room for the video and for the DVD's files made from it.
    if (MakesDVDVideo(action))
        total += output;
    // With an estimate of 1024000 KB and no extra space, an authored DVD counts the output twice,
    // 2048000 KB, and gives 2000 MB; a disc output that is not authored gives 1000 MB.
    const int result = static_cast<int>(Round(double(total) / 1024.0));
    FLog.AddToLog(QStringLiteral("GetMaxProjectSpaceRequired"),
                  QStringLiteral("Estimated total project space required: ") + IntToStrThousands(result) +
                      QStringLiteral(" MB"));
    return result;
}

// ---- Estimates ----

int TBurnEstimates::FramesOfSeconds(double seconds) const
{
    // Rounds to whole frames: 5 seconds at 25 frames a second are 125 frames, and at 29.97 the
    // product 149.85 becomes 150.
    return FrameCount(seconds * FRequest.GetFrameRate());
}

// A 10 second clip of 240 frames counts as 250 in a 25 frames a second output. Without a known
// length the file's own frame count stands in, and a negative count becomes 0.
int TBurnEstimates::VideoOutputFrames(float seconds, int frames) const
{
    // A video lasts as long in the output as in its file, whatever rate it was made at.
    return seconds > 0 ? FramesOfSeconds(seconds) : std::max(0, frames);
}

int TBurnEstimates::RenderedFramesOfSeconds(double seconds) const
{
    // The lower quality renders every other frame of an effect.
    const int frames = FramesOfSeconds(seconds);
    // Halves the rendering work only: 250 frames count as 125 here, while the output frames are
    // counted through FramesOfSeconds and stay at 250.
    return FRequest.Pages().OutputQuality == 0 ? static_cast<int>(Round(frames / 2.0)) : frames;
}

// Motion lasts for the image's whole display time. CalculateTotals asks for this only when the
// frame has a motion effect.
int TBurnEstimates::GetMotionFrames(int index)
{
    return RenderedFramesOfSeconds(FRequest.ImageTime(index));
}

int TBurnEstimates::GetTransitionFrames(int index)
{
    return RenderedFramesOfSeconds(FRequest.GetTransitionSeconds(index));
}

int TBurnEstimates::GetFadeFrames()
{
    return RenderedFramesOfSeconds(FRequest.GetProject().FadeInOutDuration);
}

// Adds one fade, in or out, so a show with both calls this twice. The extra space grows with the
// duration: 500 KB per still and 2 seconds give 500 * 2 * 28 = 28000 KB.
void TBurnEstimates::AddFade(TShowTotals &totals, int extraPerStill, bool countsExtra)
{
    const int duration = FRequest.GetProject().FadeInOutDuration;
    totals.DisplayTime += duration;
    AddSaturating(totals.RenderFrames, GetFadeFrames());
    AddSaturating(totals.OutputFrames, FramesOfSeconds(duration));
    if (countsExtra)
        AddSaturating(totals.ExtraSpaceKB, std::int64_t(extraPerStill) * duration * 28);
}

// A limit of 0 or less means the whole show. The display time, frame counts and extra space are
// summed in a local record in one pass, and an image time above the maximum raises EError before
// any member has changed.
void TBurnEstimates::CalculateTotals(int limit)
{
    const TSlideshowFormat format = FRequest.GetSelectedSlideshowFormat();
    // Kilobytes charged per still. Fades and transitions skip file outputs, so their extra space
    // is more than 0 only for the formats IsDVDPCFormat accepts; for formats in neither group
    // every charge comes to 0.
    const int perStill = IsFileOutputFormat(format) || IsDVDPCFormat(format) ? 500 : 0;
    const bool fileOutput = IsFileOutputFormat(format);
    // Counted apart and taken over at the end: a show refused half-way leaves the last totals as they were.
    TShowTotals totals;

    if (FRequest.GetMode() == TBurnJobMode::SingleVideo ||
        FRequest.GetMode() == TBurnJobMode::MultishowVideo) {
        // In these two modes the first music file is measured as the video and the frame list is
        // not looked at. With no music file the totals stay 0.
        if (!FRequest.MusicFiles().isEmpty()) {
            const QString video = FRequest.MusicFiles().first();
            const float length = GetMediaVideoLength(video, true);
            const int frames = GetMediaVideoFrameCount(video, true);
            totals.DisplayTime = std::max(0.0f, length);
            totals.RenderFrames = std::max(0, frames);
            totals.OutputFrames = VideoOutputFrames(length, frames);
        }
    } else {
        const int count = static_cast<int>(FRequest.FrameFiles().size());
        const TShowFade fade = FRequest.GetProject().GetSlideshowFade();
        // A show that starts with a video gets no fade in, and line order matters little here
        // except that the fade is counted before the first frame can reach the limit.
        if (FadesIn(fade) && count > 0 && FRequest.GetFrameKind(0) != TFrameKind::Video)
            AddFade(totals, perStill, !fileOutput);
        bool limited = false;
        for (int i = 0; i < count; ++i) {
            const TFrameKind kind = FRequest.GetFrameKind(i);
            // The transition into the frame (none into or after a video, none into the first).
            if (FRequest.GetTransitionType(i) != 0) {
                const int seconds = FRequest.GetTransitionSeconds(i);
                totals.DisplayTime += seconds;
                AddSaturating(totals.RenderFrames, GetTransitionFrames(i));
                AddSaturating(totals.OutputFrames, FramesOfSeconds(seconds));
                if (!fileOutput)
                    AddSaturating(totals.ExtraSpaceKB, std::int64_t(perStill) * seconds * 28);
            }
            if (kind == TFrameKind::Video) {
                const QString video = FRequest.FrameFiles().at(i);
                const float length = GetMediaVideoLength(video, true);
                // A negative frame count is raised to 0 so that one video cannot lower the sum of
                // the others.
                const int frames = std::max(0, GetMediaVideoFrameCount(video, true));
                totals.DisplayTime += std::max(0.0f, length);
                AddSaturating(totals.RenderFrames, frames);
                AddSaturating(totals.OutputFrames, VideoOutputFrames(length, frames));
            } else {
                const int t = FRequest.ImageTime(i);
                if (t > MaxFrameDisplaySeconds)
                    throw EError(QStringLiteral("Unexpected Image Display Time: %1").arg(t));
                totals.DisplayTime += t;
                TCurrentMotionEffectRecord motion;
                FRequest.GetFrameMotion(i, motion);
                // A still without motion is rendered once however long it shows, but fills its
                // whole time in the output: 5 seconds at 25 frames a second add 1 rendered and 125
                // output frames.
                AddSaturating(totals.RenderFrames, motion.Kind != 0 ? GetMotionFrames(i) : 1);
                AddSaturating(totals.OutputFrames, FramesOfSeconds(t));
                if (IsDVDPCFormat(format) || format == TSlideshowFormat::PC)
                    AddSaturating(totals.ExtraSpaceKB, perStill);
                else if ((format == TSlideshowFormat::PDF || format == TSlideshowFormat::Images) &&
                         (FRequest.Pages().ShrinkLargeImages || kind == TFrameKind::TitlePage))
                    AddSaturating(totals.ExtraSpaceKB, perStill);
            }
            // Tested after a whole frame has been added, so the total may pass the limit: with a
            // limit of 10 and three or more stills of 4 seconds without transitions or fades the
            // sums are 4, 8 and 12, and counting stops at 12.
            if (limit > 0 && totals.DisplayTime >= limit) {
                limited = true;
                break;
            }
        }
        // A show cut off by the limit gets no fade out, even when the limit is reached exactly at
        // the last frame.
        if (!limited && FadesOut(fade) && count > 0 && FRequest.GetFrameKind(count - 1) != TFrameKind::Video)
            AddFade(totals, perStill, !fileOutput);
    }
    // One more still is charged when the project fades at all, once for both directions and also
    // in the video modes.
    if (FRequest.GetProject().GetSlideshowFade() != TShowFade::None && !fileOutput)
        AddSaturating(totals.ExtraSpaceKB, perStill);
    FTotalDisplayTime = totals.DisplayTime;
    FRenderFrameCount = totals.RenderFrames;
    FOutputFrameCount = totals.OutputFrames;
    FExtraSpaceKB = totals.ExtraSpaceKB;
    // Has to follow the assignments above, since it reads the length from the member and not from
    // the local totals.
    ShowLengthAndSize();
}

bool TBurnEstimates::OutputTooLargeForDisc()
{
    const TSlideshowFormat format = FRequest.GetSelectedSlideshowFormat();
    const std::int64_t size = EstimateOutputSizeKB();
    // The smaller limit applies to Video CD formats only: 700000 KB is too large for a Video CD
    // but passes for a DVD.
    return (size > MaxVCDSizeKB && IsVideoCDFormat(format)) || size >= MaxDVDSizeKB;
}

// SetTotalDisplayTime does not refresh the window, so after changing the length that way this must
// be called to show it.
void TBurnEstimates::ShowLengthAndSize()
{
    const std::int64_t size = EstimateOutputSizeKB();
    const bool tooLarge = OutputTooLargeForDisc();
    FView.ShowLengthAndSize(QStringLiteral("Display Time: ") +
                                FormatDuration(Round(FTotalDisplayTime), TDurationForm::Short),
                            QStringLiteral("Estimated Total Size: %1").arg(FormatOutputSize(size)), tooLarge);
}

// Video sizes follow from FTotalDisplayTime, the other sizes from the files. The PC slideshow part
// takes its shrink choice from the stored settings, PDF and image output from the wizard's pages.
std::int64_t TBurnEstimates::EstimateOutputSizeKB()
{
    const TSlideshowFormat format = FRequest.GetSelectedSlideshowFormat();
    if (format == TSlideshowFormat::PC)
        return EstimatePCSlideshowSizeKB(AppSettings().PCSlideshowSettings.ShrinkLargeImages);
    if (IsDVDPCFormat(format))
        return EstimateVideoSize(TSlideshowFormat::DVD, FTotalDisplayTime) +
               EstimatePCSlideshowSizeKB(AppSettings().PCSlideshowSettings.ShrinkLargeImages);
    if (format == TSlideshowFormat::PDF || format == TSlideshowFormat::Images)
        return EstimateFramesSizeKB(FRequest.Pages().ShrinkLargeImages);
    return EstimateVideoSize(format, FTotalDisplayTime);
}

QString TBurnEstimates::FormatOutputSize(std::int64_t kilobytes) const
{
    const TSlideshowFormat format = FRequest.GetSelectedSlideshowFormat();
    const QString megabytes = MegabytesToText(static_cast<int>(Round(double(kilobytes) / 1024.0)));
    // Both range tests rely on the order of the enumerators: a format placed between the two ends
    // of a range gets that range's wording.
    if (format >= TSlideshowFormat::MPEG1 && format <= TSlideshowFormat::MPEG4)
        return QStringLiteral("Up to %1 MB").arg(megabytes);
    if (format >= TSlideshowFormat::AVICinepak && format <= TSlideshowFormat::AVIUncompressed)
        return QStringLiteral("Approx. %1 MB").arg(megabytes);
    return QStringLiteral("%1 MB").arg(megabytes);
}

// Adds the music and the two viewer files to the frames. They share one try, so a track that
// raises an exception leaves out the later tracks and the viewer files too.
std::int64_t TBurnEstimates::EstimatePCSlideshowSizeKB(bool shrink)
{
    std::int64_t total = EstimateFramesSizeKB(shrink);
    try {
        for (const QString &track : std::as_const(FRequest.MusicFiles()))
            if (!IsSilenceFileName(track))
                total += GetFileSizeKB(track);
        total += GetFileSizeKB(FHost.GetViewerExePath());
        total += GetFileSizeKB(FHost.GetViewerImageLibPath());
    } catch (...) {
        // the sum so far
    }
    return total;
}

std::int64_t TBurnEstimates::EstimateFramesSizeKB(bool shrink)
{
    std::int64_t total = 0;
    try {
        // A shrunk image or a title page counts a flat 500 KB without its file being read, so 40
        // shrunk images give 20000 KB. Other frames count at their file size.
        for (int i = 0; i < FRequest.FrameFiles().size(); ++i)
            total += shrink || FRequest.GetFrameKind(i) == TFrameKind::TitlePage
                         ? 500
                         : GetFileSizeKB(FRequest.FrameFiles().at(i));
    } catch (...) {
        // the sum so far
    }
    return total;
}

} // namespace vtl
