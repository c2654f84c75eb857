// Click maps beside pictures: the map read as an ini file and the files it links to listed.
#include "FuzzSupport.h"
#include "output/PCSlideshowOutput.h"
#include "platform/IniFiles.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString file = vtl::fuzz::WriteScratch(QStringLiteral("Photo.xmp"), data, size);
    try {
        const vtl::TMemIniFile map(file);
        (void)vtl::ReadClickMapEntries(map);
    } catch (const std::exception &) {
        // A refusal is a good answer.
    }
    return 0;
}
