// Reads settings from a registry store in a process of its own and writes what it read into a
// second store: "globals" the program-wide globals only.
#include "Registry.h"
#include "aGlobals.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc != 4 || std::strcmp(argv[1], "globals") != 0) {
        std::fprintf(stderr, "usage: %s globals <store to read> <store to write>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    using namespace vtl;
    SetDefaultGlobalSettings();
    TRegistry::SetStoreFileName(QString::fromLocal8Bit(argv[2]));
    {
        TRegistry reg;
        if (!reg.OpenKey(VtlRegistryKey, false))
            return 1;
        ReadGlobalSettings(reg);
    }
    TRegistry::SetStoreFileName(QString::fromLocal8Bit(argv[3]));
    TRegistry reg;
    if (!reg.OpenKey(VtlRegistryKey, true))
        return 1;
    WriteGlobalSettings(reg);
    return 0;
}
