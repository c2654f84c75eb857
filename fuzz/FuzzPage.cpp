// The page file reader: a page read into surfaces of two sizes, with slideshow entries for its
// placeholders, and written back.
#include "FuzzSupport.h"
#include "pages/PageFile.h"
#include "platform/Dialogs.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString file = vtl::fuzz::WriteScratch(QStringLiteral("input.kvg"), data, size);
    for (const QSize surfaceSize : {QSize(720, 576), QSize(100, 80)}) {
        vtl::TPageSurface page(surfaceSize.width(), surfaceSize.height());
        page.SlideshowFiles = {QStringLiteral("a.vtl"), QStringLiteral("b.vtl")};
        QStringList entries{QStringLiteral("1: One"), QStringLiteral("-1: Play All")};
        vtl::TPageReadOptions options;
        options.Entries = &entries;
        options.Heading = QStringLiteral("Heading");
        if (vtl::LoadPageFile(page, file, options, vtl::NoQuestionHost())) {
            try {
                vtl::SavePageFile(page, file + QStringLiteral(".out"));
            } catch (const std::exception &) {
                // A refusal is a good answer.
            }
        }
    }
    return 0;
}
