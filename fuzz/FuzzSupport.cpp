#include "FuzzSupport.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

namespace vtl::fuzz {

namespace {

QTemporaryDir &Folder()
{
    static QTemporaryDir folder;
    return folder;
}

} // namespace

void Initialize(int *argc, char ***argv)
{
    const QString home = Folder().path();
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        setenv(name, home.toLocal8Bit().constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A GUI application (offscreen): readers that lay out text need the font database.
    static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(*argc, *argv);
}

QString WriteScratch(const QString &name, const uint8_t *data, size_t size)
{
    const QString path = Folder().filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    return path;
}

} // namespace vtl::fuzz

// The font cache fontconfig keeps for the life of the process, and the copies of a file name that
// libcdio's CUE parser loses when it rejects a sheet (inside the library, out of our reach).
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libcdio.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    vtl::fuzz::Initialize(argc, argv);
    return 0;
}
