// Stored settings: a registry store of any content read as the authoring program's settings, and the
// same bytes read as a project's player section.
#include "FuzzSupport.h"
#include "model/MainSettings.h"
#include "model/ProjectTypes.h"
#include "platform/IniFiles.h"
#include "platform/Registry.h"
#include "viewer/ViewerSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString file = vtl::fuzz::WriteScratch(QStringLiteral("settings.ini"), data, size);
    vtl::TRegistry::SetStoreFileName(file);
    try {
        vtl::TVtlProject project;
        vtl::TMainSettings settings(project);
        (void)settings.readreg();
    } catch (const std::exception &) {
        // A refusal is a good answer.
    }
    try {
        const vtl::TMemIniFile ini(file);
        (void)vtl::ReadViewerSettings(ini);
    } catch (const std::exception &) {
    }
    return 0;
}
