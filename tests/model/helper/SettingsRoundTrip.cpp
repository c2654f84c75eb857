// Reads settings from a registry store in a process of its own and writes what it read into a
// second store: "globals" the program-wide globals only, "all" everything the main window keeps.
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "platform/Registry.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstring>

namespace {

int RoundTripGlobals(const QString &source, const QString &target)
{
    using namespace vtl;
    SetDefaultGlobalSettings();
    TRegistry::SetStoreFileName(source);
    {
        TRegistry reg;
        if (!reg.OpenKey(VtlRegistryKey, false))
            return 1;
        ReadGlobalSettings(reg);
    }
    TRegistry::SetStoreFileName(target);
    TRegistry reg;
    if (!reg.OpenKey(VtlRegistryKey, true))
        return 1;
    WriteGlobalSettings(reg);
    return 0;
}

int RoundTripAll(const QString &source, const QString &target)
{
    using namespace vtl;
    TVtlProject project;
    TMainSettings settings(project);
    TRegistry::SetStoreFileName(source);
    settings.readreg();
    TRegistry::SetStoreFileName(target);
    settings.writereg();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const bool all = argc == 4 && std::strcmp(argv[1], "all") == 0;
    if (argc != 4 || (!all && std::strcmp(argv[1], "globals") != 0)) {
        std::fprintf(stderr, "usage: %s globals|all <store to read> <store to write>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString source = QString::fromLocal8Bit(argv[2]);
    const QString target = QString::fromLocal8Bit(argv[3]);
    return all ? RoundTripAll(source, target) : RoundTripGlobals(source, target);
}
