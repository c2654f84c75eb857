#include "LocaleSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>
#include <cstring>

namespace vtl::test {

namespace {

const char *const kGermanNames[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE"};

bool trySetGerman()
{
    for (const char *name : kGermanNames) {
        if (std::setlocale(LC_ALL, name) != nullptr)
            return std::strcmp(std::localeconv()->decimal_point, ",") == 0;
    }
    return false;
}

// Points LOCPATH (read by setlocale on every call) at de_DE.UTF-8 in the tests' locale folder, which
// the build fills; builds it there with localedef when the build could not.
bool buildGerman()
{
#ifdef VTL_TEST_LOCALE_DIR
    const QString dir = QStringLiteral(VTL_TEST_LOCALE_DIR);
#else
    const QString dir = QDir::home().filePath(QStringLiteral("locale"));
#endif
    const QString target = dir + QStringLiteral("/de_DE.UTF-8");
    if (!QFileInfo::exists(target + QStringLiteral("/LC_NUMERIC"))) {
        const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
        if (localedef.isEmpty() || !QFileInfo::exists(QStringLiteral("/usr/share/i18n/locales/de_DE")))
            return false;
        // Built aside and renamed into place: test programs running at once never see half a locale.
        QDir().mkpath(dir);
        QTemporaryDir work(dir + QStringLiteral("/build-XXXXXX"));
        QProcess p;
        p.start(localedef, {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                            QStringLiteral("UTF-8"), work.filePath(QStringLiteral("de_DE.UTF-8"))});
        if (!work.isValid() || !p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit ||
            p.exitCode() != 0)
            return false;
        QDir().rename(work.filePath(QStringLiteral("de_DE.UTF-8")), target); // loses only to a twin
        if (!QFileInfo::exists(target))
            return false;
    }
    qputenv("LOCPATH", QFile::encodeName(dir));
    return true;
}

bool germanAvailable()
{
    static const bool available = [] {
        const bool ok = trySetGerman() || (buildGerman() && trySetGerman());
        std::setlocale(LC_ALL, "C");
        return ok;
    }();
    return available;
}

} // namespace

LocaleScope::LocaleScope(TestLocale locale)
{
    if (locale == TestLocale::CommaDecimal) {
        if (germanAvailable())
            trySetGerman();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    } else {
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(QLocale::c());
    }
}

LocaleScope::~LocaleScope()
{
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(FSavedQt);
}

bool LocaleScope::CLibraryCommaAvailable()
{
    return germanAvailable();
}

std::string LocaleName(const ::testing::TestParamInfo<TestLocale> &info)
{
    return info.param == TestLocale::C ? "C" : "CommaDecimal";
}

} // namespace vtl::test
