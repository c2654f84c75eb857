/*
 * Turns the name of a menu style into the files that make up the menu. GetMenuKind sorts the style
 * into one of four kinds by its fixed name or by the files found in the menus folder, and the
 * page, template and background lookups branch on that kind. The folder is looked at afresh on
 * each call, so the answers follow changes on disk. GetAlternateLayout then reads the page itself
 * to decide between its two geometries.
 */
#include "multi/MultishowMenuChoice.h"

#include "model/IniUtils.h"
#include "model/ProjectTypes.h"
#include "pages/PageServices.h"
#include "pages/PageSurface.h"
#include "platform/IniFiles.h"
#include "utility/FileRoutine.h"

#include <QDir>
#include <QFileInfo>

namespace vtl {

// The trailing slash is added once here because the methods append file names directly to FFolder.
TMultishowMenuStyles::TMultishowMenuStyles(QString dvdMenusFolder)
    : FFolder(IncludeTrailingSlash(std::move(dvdMenusFolder)))
{}

QStringList TMultishowMenuStyles::Styles(TQuestionHost *questions) const
{
    QStringList styles;
    QStringList pages;
    TListFolderOptions listing;
    listing.Mask = QStringLiteral("*.kvg");
    listing.FullPaths = false;
    listing.Questions = questions;
    (void)ListFolderFiles(pages, FFolder, listing);
    pages.sort();
    for (const QString &page : pages) {
        const QString name = QFileInfo(page).completeBaseName();
        // Pages with "custom" anywhere in their name are left out, among them Custom.kvg, which
        // serves the user's own picture and is no style to choose.
        if (!name.contains(QStringLiteral("CUSTOM"), Qt::CaseInsensitive) &&
            !styles.contains(name, Qt::CaseInsensitive))
            styles << name;
    }
    const QString extra = FFolder + ExtraMenusFileName;
    if (QFileInfo(extra).isFile()) {
        QStringList keys;
        (void)ReadIniSectionKeys(keys, extra, QStringLiteral("Files"));
        for (const QString &key : keys)
            if (!styles.contains(key, Qt::CaseInsensitive))
                styles << key;
        // Sorting again mixes the added keys in with the page names. It has to come before the two
        // fixed entries are appended, or they would lose their place at the end.
        styles.sort(Qt::CaseInsensitive);
    }
    styles << BrowseForImageStyle << CustomStyle;
    return styles;
}

TMenuKind TMultishowMenuStyles::GetMenuKind(const QString &style) const
{
    if (style == BrowseForImageStyle)
        return TMenuKind::OwnPicture;
    if (style == CustomStyle)
        return TMenuKind::CustomPage;
    // A page wins over a picture of the same name. A style with neither file still counts as
    // TemplatePage, so callers can get the name of a page that does not exist.
    if (!QFileInfo(FFolder + style + QStringLiteral(".kvg")).isFile() &&
        QFileInfo(FFolder + style + QStringLiteral(".jpg")).isFile())
        return TMenuKind::TemplatePicture;
    return TMenuKind::TemplatePage;
}

QString TMultishowMenuStyles::GetMenuPageFile(const QString &style, const QString &customPage) const
{
    switch (GetMenuKind(style)) {
    case TMenuKind::CustomPage:
        return customPage;
    case TMenuKind::OwnPicture:
        return FFolder + CustomMenuTemplateName;
    default:
        return FFolder + style + QStringLiteral(".kvg");
    }
}

QString TMultishowMenuStyles::GetMenuTemplateFile(const QString &style, const QString &customPage) const
{
    // The picture's base name is the key into the "Files" section. The own picture can be passed
    // empty because it is used only for the OwnPicture kind.
    if (GetMenuKind(style) == TMenuKind::TemplatePicture)
        return GetTemplatePageForImage(GetMenuBackgroundSource(style, QString()));
    return GetMenuPageFile(style, customPage);
}

QString TMultishowMenuStyles::GetMenuBackgroundSource(const QString &style, const QString &ownPicture) const
{
    switch (GetMenuKind(style)) {
    case TMenuKind::CustomPage:
        return {};
    case TMenuKind::OwnPicture:
        return ownPicture;
    default:
        break;
    }
    QString name = style;
    // The name is cut at its first bracket: "Sea (8 Slideshows)" becomes "Sea" and gives Sea.jpg.
    if (name.contains(QStringLiteral("Slideshows)"), Qt::CaseInsensitive) && name.contains(u'('))
        name = name.left(name.indexOf(u'(')).trimmed();
    return FFolder + name + QStringLiteral(".jpg");
}

QString TMultishowMenuStyles::GetTemplatePageForImage(const QString &picture) const
{
    QString page = ReadIniFileString(FFolder + ExtraMenusFileName, QStringLiteral("Files"),
                                     QFileInfo(picture).completeBaseName(), QString());
    // A page listed without a full path is taken from the menus folder, not from the current
    // directory of the program.
    if (!page.isEmpty() && QFileInfo(page).isRelative())
        page = FFolder + page;
    if (page.isEmpty() || !QFileInfo(page).isFile())
        return FFolder + CustomMenuTemplateName;
    return page;
}

QString TMultishowMenuStyles::GetPreviewFile(const QString &pageFile)
{
    if (pageFile.isEmpty())
        return {};
    const QFileInfo info(pageFile);
    return info.path() + u'/' + info.completeBaseName() + QStringLiteral("_Preview.jpg");
}

int TMultishowMenuStyles::GetMaxSlideshows(const QString &pageFile)
{
    return ReadIniFileInteger(pageFile, QStringLiteral("PageInfo"), QStringLiteral("MaxSlideshows"), 6);
}

int TMultishowMenuStyles::GetAlignment(const QString &pageFile) const
{
    return ReadAlternateLayout(pageFile, FFolder + ExtraMenusFileName, 1);
}

bool TMultishowMenuStyles::GetAlternateLayout(const QString &pageFile, TTVFormat menuTVFormat) const
{
    // The cheap tests come first, so the page is opened only for a 4:3 menu whose alignment is not
    // None.
    if (IsWidescreenFormat(menuTVFormat) ||
        GetAlignment(pageFile) == static_cast<int>(TAlternateLayout::None))
        return false;
    // A page designed for 4:3 holds no alternate geometry: it is laid out as it stands.
    try {
        const TMemIniFile page(pageFile);
        QStringList sections;
        page.ReadSections(sections);
        // One section with an AlternateLeft value is enough to show that the page has a second
        // geometry.
        for (const QString &section : std::as_const(sections))
            if (page.ValueExists(section, QStringLiteral("AlternateLeft")))
                return true;
    } catch (const std::exception &) {
    }
    // A page that raised an exception while being read ends here too and is laid out as it stands.
    return false;
}

bool TMultishowMenuStyles::HasExtraTemplates() const
{
    return QFileInfo(FFolder + ExtraTemplatesFileName).isFile();
}

} // namespace vtl
