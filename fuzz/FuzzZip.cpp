// Zip archives (presentation packages): the directory read, then every entry read back.
#include "FuzzSupport.h"
#include "platform/ZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vtl::TZipArchive zip;
    QString error;
    if (!zip.OpenData(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)), error))
        return 0;
    for (const QString &name : zip.EntryNames()) {
        QByteArray entry;
        (void)zip.Read(name, entry, 1 << 20);
    }
    return 0;
}
