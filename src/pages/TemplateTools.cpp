/*
 * Rewrites font keys of page files through an in-memory ini file. Both tools walk the item
 * sections, numbered from 1, and change the file on disk only with the closing UpdateFile; an
 * exception on the way ends in false. Both also clear the page's Template key.
 */
#include "pages/TemplateTools.h"

#include "pages/PageFile.h"
#include "platform/IniFiles.h"

#include <QFileInfo>

#include <algorithm>

namespace vtl {

namespace {

const QString PageInfoSection = QStringLiteral("PageInfo");
const QString PageStyleSection = QStringLiteral("Page_Style");
const QString DefaultFont = QStringLiteral("Default_Font");
const QString ItemType = QStringLiteral("ItemType");

// A page without an Items key is searched as if it had 200 items; the clamp keeps a damaged count
// from giving a negative or endless walk.
int ItemCount(const TCustomIniFile &ini)
{
    return std::clamp(ini.ReadInteger(PageInfoSection, QStringLiteral("Items"), 200), 0, MaxPageItems);
}

} // namespace

bool FixMenuButtonFonts(const QString &pageFile)
{
    try {
        if (!QFileInfo(pageFile).isFile())
            return false;
        TMemIniFile ini(pageFile);
        const QStringList keys{QStringLiteral("FontName"), QStringLiteral("FontSize"),
                               QStringLiteral("FontColor"), QStringLiteral("FontStyle"),
                               QStringLiteral("Alignment")};
        // The first button's values in the order of keys; the list is empty until that button is
        // met. A key the button lacks is read as an empty string and is written as such to the
        // later buttons.
        QStringList first;
        const int items = ItemCount(ini);
        for (int n = 1; n <= items; ++n) {
            const QString section = ItemSectionName(n);
            if (ini.ReadString(section, ItemType, QString())
                    .compare(QStringLiteral("Button"), Qt::CaseInsensitive) != 0)
                continue;
            if (first.isEmpty()) {
                for (const QString &key : keys)
                    first << ini.ReadString(section, key, QString());
                continue;
            }
            for (int k = 0; k < keys.size(); ++k)
                ini.WriteString(section, keys.at(k), first.at(k));
        }
        ini.WriteString(PageStyleSection, QStringLiteral("Template"), QString());
        ini.UpdateFile();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool ConvertMenuToTemplate(const QString &pageFile)
{
    try {
        if (!QFileInfo(pageFile).isFile())
            return false;
        TMemIniFile ini(pageFile);
        // Read before Items is set to 0 on the next line; afterwards the count would be 0 and no
        // label font would be found.
        const int items = ItemCount(ini);
        ini.WriteString(PageInfoSection, QStringLiteral("Items"), QStringLiteral("0"));
        for (int n = 1; n <= items; ++n) {
            const QString section = ItemSectionName(n);
            if (ini.ReadString(section, ItemType, QString())
                    .compare(QStringLiteral("LABEL"), Qt::CaseInsensitive) != 0)
                continue;
            // Each text label overwrites the values of the one before, so with several labels the
            // last one gives the default font.
            ini.WriteString(DefaultFont, QStringLiteral("DefaultFontName"),
                            ini.ReadString(section, QStringLiteral("FontName"), QString()));
            ini.WriteString(DefaultFont, QStringLiteral("DefaultFontSize"),
                            ini.ReadString(section, QStringLiteral("FontSize"), QString()));
            ini.WriteString(DefaultFont, QStringLiteral("DefaultFontStyle"),
                            ini.ReadString(section, QStringLiteral("FontStyle"), QString()));
            ini.WriteString(DefaultFont, QStringLiteral("DefaultFontColor"),
                            ini.ReadString(section, QStringLiteral("FontColor"), QString()));
        }
        QStringList sections;
        // The names are gathered before anything is erased, so the walk does not depend on the
        // changing file. Matching by prefix also drops item sections beyond the counted ones.
        ini.ReadSections(sections);
        for (const QString &section : sections)
            if (section.startsWith(QStringLiteral("Item_"), Qt::CaseInsensitive))
                ini.EraseSection(section);
        ini.WriteString(PageStyleSection, QStringLiteral("Template"), QString());
        ini.WriteString(PageStyleSection, QStringLiteral("DefaultTextTop"), QString());
        ini.UpdateFile();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace vtl
