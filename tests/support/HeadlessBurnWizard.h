// The burn wizard of a multi-slideshow build without a window, for the tests and benchmarks that build
// discs headless.
#pragma once

#include "multi/MultishowBuild.h"

#include <QString>
#include <memory>

namespace vtl {

class TBurnDiskJob;
class TBurnWizardHost;
class TJobBurner;

// Runs the burn wizard job without a window: the job's first page, then the creation job on the
// calling thread. The burner choice of the first step saves to DestinationFolder, or burns with the
// Burner given.
class THeadlessBurnWizard : public TMultishowBuildHost
{
public:
    // The host is not owned; none gives the job's base one.
    explicit THeadlessBurnWizard(TBurnWizardHost *host = nullptr);
    ~THeadlessBurnWizard() override;

    QString DestinationFolder;
    // The burner of the disc; with one the burner choice burns to the selected drive instead of
    // saving to DestinationFolder. Not owned.
    TJobBurner *Burner = nullptr;
    TBurnDiskJob &BurnJob() override;
    int RunBurnWizard() override;

private:
    TBurnWizardHost *FHost;
    std::unique_ptr<TBurnDiskJob> FJob;
};

} // namespace vtl
