// The page template pickers of the title page editor and the new-project dialog: drop-down lists whose
// items show each template's name above its preview picture.
#pragma once

#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <functional>

class QFont;
class QPainter;
class QPalette;

namespace vtl {

class TComboDropList;

inline constexpr int StyleTemplateDropWidth = 170;
inline constexpr int StyleTemplateItemHeight = 130;
// The rows a template picker shows: 4 on a desktop less than 1000 pixels high, else 5.
[[nodiscard]] int StyleTemplateDropRows(int desktopHeight);

// Draws one template item in rect: the caption in bold, cut with "..." to the item's width less 6,
// centred 4 pixels below the item's top (grey on the window colour while the list is disabled); 4
// pixels under the text the preview picture, centred across and framed by a grey line one pixel
// outside it. A preview larger than the room left is fitted into it.
void DrawStyleTemplateItem(QPainter &painter, const QRect &rect, const QString &caption,
                           const QImage &preview, QStyle::State state, const QPalette &palette,
                           const QFont &font);

// The preview pictures of a folder's templates ("<name>_Preview.jpg"), each read once; a template
// without one gives a 1 x 1 white picture.
class TStyleTemplatePreviews
{
public:
    explicit TStyleTemplatePreviews(QString folder);
    [[nodiscard]] const QImage &Preview(const QString &name);

private:
    QString FFolder;
    QHash<QString, QImage> FCache;
};

// Makes the list a template picker of the names: owner-drawn items with the previews of the folder's
// templates, a right-aligned drop-down 170 pixels wide with 130-pixel items and the rows the desktop
// allows. previewOf names the template whose picture an item shows (the item itself when not given).
void SetUpStyleTemplateList(TComboDropList &list, const QStringList &names, const QString &folder,
                            std::function<QString(const QString &)> previewOf = {});

} // namespace vtl
