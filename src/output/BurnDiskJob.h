// The burn wizard's creation job without its window. It owns the parts of a job: what the user asked
// for (TBurnRequest), the estimates and disk space checks (TBurnEstimates), the work folders with their
// temporary files (TBurnWorkFolders), the log and progress (TBurnJobLog) and the run state
// (TBurnRunState); it prepares the job, opens the wizard's first page and closes it. The wizard's
// window owns one job, reads its pages into the request's TBurnPageChoices and forwards to it; the
// renderer's callbacks reach the running job only through BurnWizard.
#pragma once

#include "output/OutputFormats.h"
#include "utility/StoredCodes.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <memory>

namespace vtl {

class TBurnEstimates;
class TBurnJobLog;
class TBurnJobHost;
class TBurnRequest;
class TBurnWizardHost;
class TBurnWorkFolders;
class TConversionPreview;
class TQuestionHost;
struct TBurnJobSetup;
struct TBurnRunState;
enum class TBurnJobMode : std::uint8_t;

// The wizard's pages in their order.
enum class TWizardPage : int
{
    wpFormat = 1,
    wpSettings = 2,
    wpDestination = 3,
    wpGeneration = 4,
    wpCompletion = 5,
};

// The page's position in the wizard's page stack (from 0), and the page at a position.
[[nodiscard]] constexpr int WizardPageIndex(TWizardPage page)
{
    return static_cast<int>(page) - 1;
}
[[nodiscard]] constexpr TWizardPage WizardPageAt(int index)
{
    return static_cast<TWizardPage>(std::clamp(index + 1, static_cast<int>(TWizardPage::wpFormat),
                                               static_cast<int>(TWizardPage::wpCompletion)));
}

// Modal results of the wizard besides mrOk and mrCancel.
constexpr int mrGoBack = 990;
constexpr int mrShutDown = 991;

class TBurnDiskJob
{
public:
    // Sets the job up with the burn and viewer defaults. Host and view are not owned; none gives the
    // plain base ones.
    explicit TBurnDiskJob(TBurnWizardHost *host = nullptr, TBurnJobHost *view = nullptr);
    ~TBurnDiskJob();
    TBurnDiskJob(const TBurnDiskJob &) = delete;
    TBurnDiskJob &operator=(const TBurnDiskJob &) = delete;

    // ---- The parts ----

    TBurnRequest &Request() { return *FRequest; }
    const TBurnRequest &Request() const { return *FRequest; }
    TBurnEstimates &Estimates() { return *FEstimates; }
    const TBurnEstimates &Estimates() const { return *FEstimates; }
    TBurnWorkFolders &Folders() { return *FFolders; }
    const TBurnWorkFolders &Folders() const { return *FFolders; }
    TBurnJobLog &Log() { return *FLog; }
    const TBurnJobLog &Log() const { return *FLog; }
    TBurnRunState &State() { return *FState; }
    const TBurnRunState &State() const { return *FState; }
    TBurnWizardHost &Host() const { return *FHost; }
    // Where the job's questions and errors go: the view, which is the wizard's window.
    [[nodiscard]] TQuestionHost &Questions() const;
    // The live preview of the running conversion; the wizard's window shows it.
    TConversionPreview &ConversionPreview() { return *FConversionPreview; }

    // ---- Preparation ----

    // False when the wizard should not be shown (no frames, missing files refused, an error).
    [[nodiscard]] bool PrepareDialog(const TBurnJobSetup &setup);
    // Raises EError "Destination file not specified" in mode 6 without an output path.
    void PrepareDialog_SingleVideo(TBurnJobMode mode, const QString &purpose, TTVFormat tvFormat,
                                   const QString &outputPath, int quality, const QString &sourceVideo,
                                   const QString &slideshowName);
    void PrepareDialog_Special(TBurnJobMode mode, const QString &purpose, TSlideshowFormat format,
                               const QString &slideshowName);

    // The wizard is shown: starts the log, works out the estimates and gives the page to open; the
    // generation page starts the job.
    TWizardPage FormShow();
    // The wizard closes with the modal result: false while a burn that cannot be stopped runs.
    [[nodiscard]] bool FormClose(int modalResult);
    // Closing with the modal result keeps the user's choices for the next wizard (the window stores
    // them): not on Go Back, nor for a step of a multi-slideshow build.
    [[nodiscard]] bool KeepsChoices(int modalResult) const;

    // ---- Running ----

    // Opens the log and writes the job's opening lines.
    void StartSlideshowLog();
    // Marks the job cancelled and writes the message to both logs.
    void LogCancel(const QString &message);
    // Seconds a "Test..." run stops at: the stored test length when truncation is on and the slideshow
    // runs more than 10 seconds past it; -1 for the whole slideshow.
    int GetPreviewLengthLimit() const;

private:
    TBurnWizardHost *FHost;
    TBurnJobHost *FView;
    std::unique_ptr<TBurnWizardHost> FOwnHost;
    std::unique_ptr<TBurnJobHost> FOwnView;
    std::unique_ptr<TBurnRunState> FState;
    std::unique_ptr<TBurnJobLog> FLog;
    std::unique_ptr<TBurnRequest> FRequest;
    std::unique_ptr<TBurnWorkFolders> FFolders;
    std::unique_ptr<TBurnEstimates> FEstimates;
    std::unique_ptr<TConversionPreview> FConversionPreview;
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
