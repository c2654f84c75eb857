// Presentation packages (.pptx): the slide facts read from the package (their times within the bounds
// of stored times), and the slides' sounds written out, as the import does before LibreOffice converts
// the slides.
#include "FuzzSupport.h"
#include "editor/PresentationImport.h"
#include "model/StoredTimes.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString file = vtl::fuzz::WriteScratch(QStringLiteral("input.pptx"), data, size);
    vtl::TPresentationFacts facts;
    QString error;
    if (!vtl::ReadPresentationPackage(file, facts, error))
        return 0;
    for (const vtl::TSlideFacts &slide : facts.Slides) {
        (void)vtl::PowerPointEntryEffectToTransition(slide.EntryEffect);
        // The times of a slide stay within the bounds of stored times.
        const vtl::TVtlFileRecord record = vtl::SlideFrameRecord(slide, 5, 1);
        if (record.DisplayTime > vtl::MaxFrameDisplaySeconds ||
            record.Transition.Time > vtl::MaxTransitionSeconds)
            __builtin_trap();
    }
    QDir sounds(file + QStringLiteral(".sounds"));
    sounds.removeRecursively();
    if (QDir().mkpath(sounds.path())) {
        QString soundError;
        (void)vtl::ExtractPresentationSounds(file, facts, sounds.path(), soundError);
    }
    sounds.removeRecursively();
    return 0;
}
