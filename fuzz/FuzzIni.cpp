// INI files: the file read and parsed, then every section and value read back.
#include "FuzzSupport.h"
#include "platform/IniFiles.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString file = vtl::fuzz::WriteScratch(QStringLiteral("input.ini"), data, size);
    try {
        vtl::TMemIniFile ini(file);
        QStringList sections, values;
        ini.ReadSections(sections);
        for (const QString &section : sections) {
            ini.ReadSectionValues(section, values);
            ini.ReadSection(section, values);
            for (const QString &key : values) {
                (void)ini.ReadInteger(section, key, 0);
                (void)ini.ReadFloat(section, key, 0);
                (void)ini.ReadDateTime(section, key, 0);
            }
        }
        vtl::TIniFile direct(file);
        direct.ReadSections(sections);
    } catch (const std::exception &) {
        // A refusal is a good answer.
    }
    return 0;
}
