/*
 * Drives one burn job from its first page to a result code, on the calling thread. The first
 * BurnJob call creates the job and later calls return the same one, so settings made on its
 * request beforehand are what RunBurnWizard works with. In multishow burner mode a run only
 * records the destination; otherwise it renders and creates the disc.
 */
#include "HeadlessBurnWizard.h"

#include "output/BurnDiskJob.h"
#include "output/BurnRequest.h"
#include "output/BurnRunState.h"
#include "output/BurnWorkFolders.h"
#include "output/CreationJob.h"
#include "output/VideoRenderer.h"
#include "utility/FileRoutine.h"

namespace vtl {

namespace {

// What RunBurnWizard gives for a finished job.
constexpr int BurnWizardDone = 1;

} // namespace

THeadlessBurnWizard::THeadlessBurnWizard(TBurnWizardHost *host)
    : FHost(host)
{}

THeadlessBurnWizard::~THeadlessBurnWizard()
{
    // Null when no job was ever asked for, which leaves nothing to delete.
    if (FJob)
        (void)FJob->Folders().DeleteAllTemporaryFiles(false, true);
}

TBurnDiskJob &THeadlessBurnWizard::BurnJob()
{
    if (!FJob)
        FJob = std::make_unique<TBurnDiskJob>(FHost);
    return *FJob;
}

int THeadlessBurnWizard::RunBurnWizard()
{
    TBurnDiskJob &job = BurnJob();
    const TBurnWizardScope scope(&job);
    if (job.Request().GetMode() == TBurnJobMode::MultishowBurner) {
        // The burner choice: the disc goes to the folder.
        TBurnPageChoices &pages = job.Request().Pages();
        pages.SaveToFileEnabled = true;
        pages.SaveToFile = Burner == nullptr;
        if (!Burner)
            pages.OutputFile = IncludeTrailingSlash(DestinationFolder);
        (void)job.FormShow();
        return BurnWizardDone;
    }
    (void)job.FormShow();
    TVideoRenderer renderer(job);
    TCreationJob creation(job, renderer, Burner);
    const TCreationResult result = creation.Run();
    if (result.Processing == TProcessingResult::Cancelled)
        return mrCancel;
    // An error text counts as failure even when processing ended OK.
    if (result.Processing != TProcessingResult::OK || !result.CreationError.isEmpty())
        return mrGoBack;
    // 0 is no answer a dialog closes with, so it becomes 1.
    return result.ModalResult == 0 ? BurnWizardDone : result.ModalResult;
}

} // namespace vtl
