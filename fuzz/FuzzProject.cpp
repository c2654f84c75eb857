// The project file reader: a whole project loaded, and its summary read. Every time read stays within
// the bounds of stored times.
#include "FuzzSupport.h"
#include "model/ProjectTypes.h"
#include "model/StoredTimes.h"
#include "model/VanteloIO.h"

namespace {

void CheckTimes(const vtl::TVtlProject &project)
{
    if (project.DefaultDelay < 1 || project.DefaultDelay > vtl::MaxFrameDisplaySeconds ||
        project.TransitionDuration < 1 || project.TransitionDuration > vtl::MaxTransitionSeconds ||
        project.FadeInOutDuration < 1 || project.FadeInOutDuration > vtl::MaxTransitionSeconds)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString file = vtl::fuzz::WriteScratch(QStringLiteral("input.vtl"), data, size);
    try {
        vtl::TVtlFrameRecords frames;
        const vtl::TResult<vtl::TVtlProjectContents> loaded = vtl::LoadVtlProjectFile(file, frames, nullptr);
        if (!loaded)
            return 0; // a refusal is a good answer
        const vtl::TVtlProjectContents &contents = loaded.Value();
        CheckTimes(contents.Project);
        const QStringList keys = vtl::FrameRecordKeys(contents.Frames);
        for (const QString &key : keys) {
            const int display = frames.GetDisplayTime(key);
            const int transition = frames.GetTransitionTime(key);
            if (display < -1 || display > vtl::MaxFrameDisplaySeconds || transition < -1 ||
                transition > vtl::MaxTransitionSeconds)
                __builtin_trap();
        }
        vtl::TVtlProjectSummary summary;
        if (vtl::ReadProjectSummary(file, summary))
            CheckTimes(summary.Project);
    } catch (const std::exception &) {
        // A refusal is a good answer.
    }
    return 0;
}
