// The multi-slideshow readers: a project file (".zvt") read with its slideshow records, and the PC
// disc's menu file read for the finish actions of its slideshows.
#include "FuzzSupport.h"
#include "multi/MultishowMenuFile.h"
#include "multi/ZvtFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString file = vtl::fuzz::WriteScratch(QStringLiteral("input.zvt"), data, size);
    try {
        vtl::TZvtSettings settings;
        QStringList slideshows;
        vtl::TZvtSlideshowRecords records;
        vtl::TZvtFile(file).Load(settings, slideshows, records, {});
        for (int i = 0; i < slideshows.size(); ++i)
            (void)vtl::ReadZvtSlideshow(records, slideshows.at(i));
    } catch (const std::exception &) {
        // A refusal is a good answer.
    }
    for (int n = 1; n <= 3; ++n)
        (void)vtl::ReadMenuFinishAction(file, n);
    return 0;
}
