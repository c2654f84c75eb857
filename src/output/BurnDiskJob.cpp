/*
 * Assembles a burn job from its parts and steers it from preparation through the wizard's opening
 * to its closing. A Prepare call fills the request; FormShow then reads the mode from it, starts
 * the log if needed and picks the first page; FormClose cleans up, or refuses while cancelling is
 * not allowed. The log, request, work folders and estimates share one host, and the run state
 * holds the flags for cancelling and previews. TBurnWizardScope makes a job the global one for as
 * long as the scope lives.
 */
#include "output/BurnDiskJob.h"

#include "model/Globals.h"
#include "output/BurnEstimates.h"
#include "output/BurnJobHost.h"
#include "output/BurnJobLog.h"
#include "output/BurnRequest.h"
#include "output/BurnRunState.h"
#include "output/BurnWizardHost.h"
#include "output/BurnWorkFolders.h"
#include "output/ConversionPreview.h"
#include "output/OutputFormats.h"
#include "platform/Dialogs.h"
#include "utility/FileRoutine.h"
#include "utility/LogFile.h"
#include "utility/Routine.h"
#include "utility/SystemRoutine.h"

#include <QFileInfo>

namespace vtl {

// Does not own the job. TBurnWizardScope sets and restores it, and a job that is destroyed while
// it is the global one resets it to null.
TBurnDiskJob *BurnWizard = nullptr;

// Host and view may be null; the job then creates and owns plain ones, so the parts below can take
// references. The parts are built in order of need, each receiving those made before it.
TBurnDiskJob::TBurnDiskJob(TBurnWizardHost *host, TBurnJobHost *view)
    : FHost(host)
    , FView(view)
    , FState(std::make_unique<TBurnRunState>())
    , FConversionPreview(std::make_unique<TConversionPreview>())
{
    if (!FHost) {
        FOwnHost = std::make_unique<TBurnWizardHost>();
        FHost = FOwnHost.get();
    }
    if (!FView) {
        FOwnView = std::make_unique<TBurnJobHost>();
        FView = FOwnView.get();
    }
    // The condition is evaluated when the log calls it, not here. It reads FRequest, which is
    // created on the next step, so the log must not call it before then.
    FLog = std::make_unique<TBurnJobLog>(*FHost, *FView,
                                         [this] { return !FState->PreviewRun && !FRequest->IsSaveToFile(); });
    FRequest = std::make_unique<TBurnRequest>(*FHost, *FLog);
    FFolders = std::make_unique<TBurnWorkFolders>(*FHost, *FRequest, *FLog);
    FEstimates = std::make_unique<TBurnEstimates>(*FHost, *FView, *FRequest, *FLog, *FFolders, *FState);
}

TBurnDiskJob::~TBurnDiskJob()
{
    // Another job may have become the global one in the meantime; its pointer has to stay.
    if (BurnWizard == this)
        BurnWizard = nullptr;
    FLog->SlideshowLog().Close();
    // FormClose does this too, but a job can be destroyed without having been closed.
    FFolders->DeleteMailedFiles();
}

// The view answers the questions, whether it was passed in or is the job's own.
TQuestionHost &TBurnDiskJob::Questions() const
{
    return *FView;
}

// ---- Preparation ----

bool TBurnDiskJob::PrepareDialog(const TBurnJobSetup &setup)
{
    // A multishow project starts with an empty list of generated files; in the other modes the
    // list is left as it is.
    if (setup.Mode == TBurnJobMode::MultishowProject)
        FFolders->GeneratedFiles().clear();
    return FRequest->Prepare(setup);
}

void TBurnDiskJob::PrepareDialog_SingleVideo(TBurnJobMode mode, const QString &purpose, TTVFormat tvFormat,
                                             const QString &outputPath, int quality,
                                             const QString &sourceVideo, const QString &slideshowName)
{
    FRequest->PrepareSingleVideo(mode, purpose, tvFormat, outputPath, quality, sourceVideo, slideshowName);
}

void TBurnDiskJob::PrepareDialog_Special(TBurnJobMode mode, const QString &purpose, TSlideshowFormat format,
                                         const QString &slideshowName)
{
    FRequest->PrepareSpecial(mode, purpose, format, slideshowName);
    // Only the disc burner mode empties the extra files; other special modes keep them.
    if (mode == TBurnJobMode::MultishowBurner)
        FFolders->ExtraFiles().clear();
}

// Needs a prepared request, since the mode decides the steps and the page returned.
TWizardPage TBurnDiskJob::FormShow()
{
    const QString routine = QStringLiteral("Prepare");
    const TBurnJobMode mode = FRequest->GetMode();
    TBurnPageChoices &pages = FRequest->Pages();
    FFolders->SetWizardShown(true);
    // A log that is already running is continued, so its header is not written twice.
    if (!FLog->LogStarted())
        StartSlideshowLog();
    FLog->AddToLog(routine, QStringLiteral("Purpose: %1 (%2)").arg(FRequest->GetPurpose()).arg(int(mode)),
                   true);
    FRequest->SetFrameRate();
    // The two modes that work on the finished multishow disc skip the totals.
    if (mode != TBurnJobMode::MultishowBurner && mode != TBurnJobMode::MultishowCompile) {
        FEstimates->CalculateTotals(-1);
        FEstimates->KeepUnstretchedDisplayTime();
    }
    // Only the width is tested. An unset QSize has width -1 and so gets the default too.
    if (pages.TitlePageSize.width() < 100)
        pages.TitlePageSize = QSize(1600, 1200);

    // The page for modes without a case of their own, such as an ordinary project.
    TWizardPage page = TWizardPage::wpFormat;
    switch (mode) {
    case TBurnJobMode::MultishowVideo:
    case TBurnJobMode::MultishowProject:
        FLog->AddToLog(routine, QStringLiteral("Creating files for Multishow"));
        page = TWizardPage::wpGeneration;
        break;
    case TBurnJobMode::MultishowCompile:
        FLog->AddToLog(routine, QStringLiteral("Burning Multishow"));
        page = TWizardPage::wpGeneration;
        break;
    case TBurnJobMode::MultishowBurner:
        page = TWizardPage::wpDestination;
        break;
    case TBurnJobMode::EmailVideo:
        FLog->AddToLog(routine, QStringLiteral("Creating MPEG For Emailing!"));
        // Format, picture size and output path are all fixed here, so the wizard can open at the
        // settings page. For a slideshow "Holiday" the requested file name is "Holiday.mpeg".
        FRequest->SetSelectedSlideshowFormat(TSlideshowFormat::MPEG2);
        pages.CustomVideoSize = QSize(320, 240);
        FRequest->SetCallerOutputPath(
            FFolders->GenerateKVTTempFile(FRequest->GetSlideshowName() + QStringLiteral(".mpeg")));
        page = TWizardPage::wpSettings;
        break;
    case TBurnJobMode::YouTubeVideo:
    // Both modes dictate the output format, which makes the format page unnecessary; they differ
    // only in that format and the log line.
    case TBurnJobMode::PDF:
        FLog->AddToLog(routine, mode == TBurnJobMode::YouTubeVideo ? QStringLiteral("Creating YouTube video")
                                                                   : QStringLiteral("Creating PDF File"));
        FRequest->SetSelectedSlideshowFormat(mode == TBurnJobMode::YouTubeVideo ? TSlideshowFormat::YouTube
                                                                                : TSlideshowFormat::PDF);
        page = TWizardPage::wpSettings;
        break;
    default:
        FLog->AddToLog(routine, QStringLiteral("Default Start"));
        break;
    }
    FLog->SetExtraBurnDetails(AppSettings().BurnDefaults.DisplayExtraBurnDetails);
    FLog->AddToLog(routine, QStringLiteral("End"));
    return page;
}

// False when the user goes back and for three of the multishow modes. MultishowCompile is not
// among them, so it gets a summary and a closed log.
bool TBurnDiskJob::KeepsChoices(int modalResult) const
{
    const TBurnJobMode mode = FRequest->GetMode();
    return modalResult != mrGoBack && mode != TBurnJobMode::MultishowBurner &&
           mode != TBurnJobMode::MultishowVideo && mode != TBurnJobMode::MultishowProject;
}

bool TBurnDiskJob::FormClose(int modalResult)
{
    // Refuses to close before anything is deleted, so a running job keeps its files and folders.
    if (!FState->CanCancel)
        return false;
    FFolders->DeleteMailedFiles();
    FFolders->DeleteWorkFolders();
    // When this is false the log is not closed here and no summary is written.
    if (KeepsChoices(modalResult)) {
        FLog->WriteBurnSummary();
        // Closing comes before the copy below, so that the copy is taken from the finished log.
        FLog->Close();
        if (FState->KeepBurnLog) {
            const QString main = vtl::GetLogFileName(AppSettings().LoggingSettings, 0);
            const QString burnLog = vtl::GetLogFileName(AppSettings().LoggingSettings, 2);
            // A convenience copy: the log itself stays where it is whether or not the copy is made.
            if (SafeFileExists(main))
                (void)CopyFileVerified(main, burnLog, false);
        }
    }
    FFolders->SetWizardShown(false);
    FLog->RestoreApplicationTitle();
    return true;
}

// ---- Running ----

void TBurnDiskJob::StartSlideshowLog()
{
    // The header takes mode, frames and sounds from the request, so the request has to be prepared
    // first.
    const QString routine = QStringLiteral("Prepare");
    const TBurnJobMode mode = FRequest->GetMode();
    FLog->Start();
    FLog->AddToLog(routine,
                   QStringLiteral("DVD Vantelo: %1 (%2)").arg(GetAppProductVersion(), GetAppFileVersion()),
                   true);
    FLog->AddToLog(routine, QStringLiteral("Operating System: ") + GetWindowsVersionName(), true);
    FLog->AddToLog(routine, QStringLiteral("Date: ") + DateTimeToDisplayText(Now()), true);
    FLog->AddToLog(routine, QString());
    // The range relies on the declaration order of the enum: a mode added between EmailVideo and
    // PDF would get this line as well.
    if (mode == TBurnJobMode::Project || (mode >= TBurnJobMode::EmailVideo && mode <= TBurnJobMode::PDF))
        FLog->AddToLog(routine, QStringLiteral("Project File: ") + FHost->ProjectFileName(), true);
    FLog->AddToLog(routine, FRequest->FramesSummary(), true);
    FLog->AddToLog(routine, QStringLiteral("Sounds: %1").arg(FRequest->MusicFiles().size()), true);
}

// Sets the flag and logs the message; nothing in here stops the work itself.
void TBurnDiskJob::LogCancel(const QString &message)
{
    FState->Cancelled = true;
    FLog->LogOut(message, true, true);
}

// -1 means no limit, which is the answer outside a preview run, when truncating is off or not
// possible, or when the stored length is not positive.
int TBurnDiskJob::GetPreviewLengthLimit() const
{
    const int stored = AppSettings().TestVideoSettings.PreviewLength;
    if (!FState->PreviewRun || !FRequest->CanTruncatePreview() ||
        !AppSettings().TestVideoSettings.TruncatePreview || stored <= 0)
        return -1;
    // The limit applies as soon as the show comes within 10 of it. With a stored length of 30, a
    // total of 20 gives -1 because 30 is not above 30, while a total of 21 gives 30.
    return FEstimates->GetTotalDisplayTime() + 10 > float(stored) ? stored : -1;
}

// ---- The global reference ----

TBurnWizardScope::TBurnWizardScope(TBurnDiskJob *job)
    : FPrevious(BurnWizard)
{
    // The previous job was saved in the initializer, before this overwrites it, so scopes can be
    // nested.
    BurnWizard = job;
}

TBurnWizardScope::~TBurnWizardScope()
{
    // Scopes must end in reverse order of their creation, and the previous job must still exist
    // then, or the global pointer would refer to a destroyed one.
    BurnWizard = FPrevious;
}

} // namespace vtl
