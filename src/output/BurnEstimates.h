// The burn wizard job's estimates: the slideshow's length, its rendered and output frames, the size
// of the output and the extra work space, and the disk space checks made before a job runs.
#pragma once

#include <QString>
#include <cstdint>

namespace vtl {

class TBurnJobLog;
class TBurnJobHost;
class TBurnRequest;
class TBurnWizardHost;
class TBurnWorkFolders;
struct TBurnRunState;

class TBurnEstimates
{
public:
    // Nothing is owned.
    TBurnEstimates(TBurnWizardHost &host, TBurnJobHost &view, TBurnRequest &request, TBurnJobLog &log,
                   TBurnWorkFolders &folders, TBurnRunState &state);

    // ---- Disk space ----

    [[nodiscard]] bool CheckSpaceOnDisk(std::int64_t freeBytes, std::int64_t neededBytes);
    void AddDiskSpaceCheck2Log();
    [[nodiscard]] bool AddDiskSpaceCheckToLog(int neededMB);
    // The drive a save writes its output to, checked as the work drive is (the same question) for the
    // output's estimated size; an output on the work drive was counted by that check already.
    [[nodiscard]] bool CheckOutputDiskSpace(const QString &output);
    [[nodiscard]] bool CheckMinimumDiskSpace();
    int GetMaxProjectSpaceRequired();

    // ---- Length and size ----

    // Fills the length and frame estimates (limit in seconds, -1 none) and shows them.
    void CalculateTotals(int limit);
    void ShowLengthAndSize();
    // The estimated output is more than one disc of its kind holds: a Video CD's or a DVD's.
    [[nodiscard]] bool OutputTooLargeForDisc();
    std::int64_t EstimateOutputSizeKB();
    QString FormatOutputSize(std::int64_t kilobytes) const;
    std::int64_t EstimatePCSlideshowSizeKB(bool shrink);
    std::int64_t EstimateFramesSizeKB(bool shrink);
    int GetMotionFrames(int index);
    int GetTransitionFrames(int index);
    int GetFadeFrames();
    float GetTotalDisplayTime() const { return FTotalDisplayTime; }
    void SetTotalDisplayTime(float seconds) { FTotalDisplayTime = seconds; }
    // The length before the slideshow was stretched to its music.
    float GetUnstretchedDisplayTime() const { return FUnstretchedDisplayTime; }
    void KeepUnstretchedDisplayTime() { FUnstretchedDisplayTime = FTotalDisplayTime; }
    int GetRenderFrameCount() const { return FRenderFrameCount; }
    int GetOutputFrameCount() const { return FOutputFrameCount; }
    int GetExtraSpaceKB() const { return FExtraSpaceKB; }

private:
    int FramesOfSeconds(double seconds) const;
    int RenderedFramesOfSeconds(double seconds) const;
    // Output frames of a video of the given length and frame count.
    int VideoOutputFrames(float seconds, int frames) const;
    // What CalculateTotals counts.
    struct TShowTotals
    {
        float DisplayTime = 0;
        int RenderFrames = 0;
        int OutputFrames = 0;
        int ExtraSpaceKB = 0;
    };
    void AddFade(TShowTotals &totals, int extraPerStill, bool countsExtra);
    bool FailSpaceCheck(const QString &routine, const QString &message);
    // A drive whose free space cannot be read does not stop the job: the reason is logged and the
    // check goes on (a write that then fails tells why). Always true.
    bool SpaceUnknown(const QString &routine, const QString &message);
    // Logs the free and needed space of folder's drive and asks whether to go on when it is short.
    bool AskDiskSpace(const QString &routine, const QString &folder, std::int64_t neededKB);
    QString DriveName(const QString &folder) const;

    TBurnWizardHost &FHost;
    TBurnJobHost &FView;
    TBurnRequest &FRequest;
    TBurnJobLog &FLog;
    TBurnWorkFolders &FFolders;
    TBurnRunState &FState;

    float FTotalDisplayTime = 0;
    float FUnstretchedDisplayTime = 0;
    int FRenderFrameCount = 0;
    int FOutputFrameCount = 0;
    int FExtraSpaceKB = 0;
};

} // namespace vtl
