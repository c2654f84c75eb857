// The project file reader: a whole project loaded, and its summary read.
#include "FuzzSupport.h"
#include "model/ProjectTypes.h"
#include "model/VanteloIO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString file = vtl::fuzz::WriteScratch(QStringLiteral("input.vtl"), data, size);
    try {
        vtl::TVtlProjectContents contents;
        vtl::TVtlFrameRecords frames;
        vtl::LoadVtlProjectFile(file, contents, frames, nullptr);
        vtl::TVtlProjectSummary summary;
        (void)vtl::ReadProjectSummary(file, summary);
    } catch (const std::exception &) {
        // A refusal is a good answer.
    }
    return 0;
}
