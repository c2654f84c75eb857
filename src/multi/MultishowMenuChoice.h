// The menu styles of a multi-slideshow disc, from the DVD menus folder: template pages (style +
// ".kvg"), template pictures (style + ".jpg", their page named in "ExtraMenus.kdt"), the user's own
// picture on the page "Custom.kvg", and a custom page made in the page editor.
#pragma once

#include "utility/StoredCodes.h"

#include <QString>
#include <QStringList>

namespace vtl {

inline const QString BrowseForImageStyle = QStringLiteral("Browse for Image...");
inline const QString CustomStyle = QStringLiteral("Custom");
inline const QString CustomMenuTemplateName = QStringLiteral("Custom.kvg");
inline const QString ExtraMenusFileName = QStringLiteral("ExtraMenus.kdt");
inline const QString ExtraTemplatesFileName = QStringLiteral("ExtraTemplates.txt");

enum class TMenuKind : int
{
    TemplatePage = 0,
    TemplatePicture = 1,
    OwnPicture = 2,
    CustomPage = 3,
};

class TQuestionHost;

class TMultishowMenuStyles
{
public:
    explicit TMultishowMenuStyles(QString dvdMenusFolder);

    // The template styles (sorted when "ExtraMenus.kdt" adds some), then "Browse for Image..." and
    // "Custom". A menus folder that cannot be entered is reported to questions and lists no template.
    QStringList Styles(TQuestionHost *questions = nullptr) const;
    TMenuKind GetMenuKind(const QString &style) const;
    // The page of the style: the custom page, "Custom.kvg" for the user's picture, else style + ".kvg"
    // (for a template picture too: the style keeps its own name, preview and alignment by it).
    QString GetMenuPageFile(const QString &style, const QString &customPage) const;
    // The page the menu is laid out from: for a template picture the page "ExtraMenus.kdt" names for
    // its picture, else the style's page.
    QString GetMenuTemplateFile(const QString &style, const QString &customPage) const;
    // The picture behind the menu: none for a custom page, the user's picture, else style + ".jpg"
    // (variants named "Name (n Slideshows)" share "Name.jpg").
    QString GetMenuBackgroundSource(const QString &style, const QString &ownPicture) const;
    // The page for a template picture from "ExtraMenus.kdt", else "Custom.kvg".
    QString GetTemplatePageForImage(const QString &picture) const;
    // The preview picture of a page (name + "_Preview.jpg").
    static QString GetPreviewFile(const QString &pageFile);
    // [PageInfo] MaxSlideshows of a template (6 when absent).
    static int GetMaxSlideshows(const QString &pageFile);
    // The picture alignment of a template: its own, else [Alignment] of "ExtraMenus.kdt", else 1.
    int GetAlignment(const QString &pageFile) const;
    // A 4:3 menu lays a widescreen template out in its alternate geometry, unless the template's
    // alignment is "none" or it holds no alternate geometry (a page designed for 4:3).
    bool GetAlternateLayout(const QString &pageFile, TTVFormat menuTVFormat) const;
    bool HasExtraTemplates() const;
    QString Folder() const { return FFolder; }

private:
    QString FFolder;
};

} // namespace vtl
