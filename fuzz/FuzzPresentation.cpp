// Presentation packages (.pptx): the slide facts read from the package, and the slides' sounds written
// out, as the import does before LibreOffice converts the slides.
#include "FuzzSupport.h"
#include "editor/PresentationImport.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString file = vtl::fuzz::WriteScratch(QStringLiteral("input.pptx"), data, size);
    vtl::TPresentationFacts facts;
    QString error;
    if (!vtl::ReadPresentationPackage(file, facts, error))
        return 0;
    for (const vtl::TSlideFacts &slide : facts.Slides)
        (void)vtl::PowerPointEntryEffectToTransition(slide.EntryEffect);
    QDir sounds(file + QStringLiteral(".sounds"));
    sounds.removeRecursively();
    if (QDir().mkpath(sounds.path()))
        (void)vtl::ExtractPresentationSounds(file, facts, sounds.path());
    sounds.removeRecursively();
    return 0;
}
