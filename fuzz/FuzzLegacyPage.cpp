// The reader of pages of the oldest form (the designer's form as text): read into surfaces of two
// sizes and written back.
#include "FuzzSupport.h"
#include "pages/PageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString file = vtl::fuzz::WriteScratch(QStringLiteral("old.kvg"), data, size);
    for (const QSize surfaceSize : {QSize(720, 576), QSize(100, 80)}) {
        vtl::TPageSurface page(surfaceSize.width(), surfaceSize.height());
        bool hasSource = false;
        try {
            vtl::ReadLegacyPage(page, file, hasSource);
            vtl::SavePageFile(page, file + QStringLiteral(".out"));
        } catch (const std::exception &) {
            // A refusal is a good answer.
        }
    }
    return 0;
}
