/*
 * Builds the drop-down lists that show template names above preview pictures.
 * SetUpStyleTemplateList fills and sizes a list and installs a draw handler. For each item drawn,
 * that handler looks up the name, gets its picture from a shared TStyleTemplatePreviews cache and
 * passes both to DrawStyleTemplateItem. Pictures are therefore loaded when an item is first
 * painted, not when the list is set up.
 */
#include "dialogs/StyleTemplateItems.h"

#include "render/IEFunctions.h"
#include "utility/SystemRoutine.h"
#include "utility/widgets/ComboDropList.h"

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <algorithm>
#include <memory>

namespace vtl {

int StyleTemplateDropRows(int desktopHeight)
{
    return desktopHeight < 1000 ? 4 : 5;
}

void DrawStyleTemplateItem(QPainter &painter, const QRect &rect, const QString &caption,
                           const QImage &preview, QStyle::State state, const QPalette &palette,
                           const QFont &font)
{
    const bool selected = state.testFlag(QStyle::State_Selected);
    const bool enabled = state.testFlag(QStyle::State_Enabled);
    painter.save();
    // A selected item gets the highlight fill only while it is enabled; a disabled one keeps the
    // base colour, so the disabled text colour chosen below is drawn on it.
    painter.fillRect(rect, palette.color(selected && enabled ? QPalette::Highlight : QPalette::Base));
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(bold);
    const QFontMetrics metrics(bold);
    painter.setPen(!enabled ? palette.color(QPalette::Disabled, QPalette::Text)
                            : palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect text(rect.left(), rect.top() + 4, rect.width(), metrics.height());
    painter.drawText(text, Qt::AlignHCenter | Qt::AlignTop,
                     EllipsizeCanvasText(metrics, caption, std::max(0, rect.width() - 6)));
    // QRect::bottom() is the last row inside the text, so adding 5 leaves 4 clear rows. For an
    // item at top 0, 130 high, with 16-pixel text, the text ends at row 19, the picture starts at
    // 24 and has 104 rows of room.
    const int top = text.bottom() + 5;
    const QSize room(std::max(1, rect.width() - 4), std::max(1, rect.bottom() - top - 1));
    QImage shown = preview;
    // Pictures are only ever shrunk, so the 1 x 1 placeholder stays a dot instead of filling the
    // item.
    if (shown.width() > room.width() || shown.height() > room.height())
        shown = shown.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QPoint at(rect.left() + (rect.width() - shown.width()) / 2, top);
    painter.drawImage(at, shown);
    painter.setPen(Qt::gray);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so this frame
    // surrounds the picture without covering its edge.
    painter.drawRect(QRect(at - QPoint(1, 1), shown.size() + QSize(1, 1)));
    painter.restore();
}

TStyleTemplatePreviews::TStyleTemplatePreviews(QString folder)
    : FFolder(std::move(folder))
{}

// The reference points into the hash, and a later call that inserts another name may move it. Use
// it at once or copy the image.
const QImage &TStyleTemplatePreviews::Preview(const QString &name)
{
    auto it = FCache.find(name);
    if (it == FCache.end()) {
        QImage image;
        int scale = 1;
        TIEFunctions functions;
        if (!functions.LoadJPEGSized(image, QDir(FFolder).filePath(name + QStringLiteral("_Preview.jpg")),
                                     false, true, scale, StyleTemplateDropWidth, StyleTemplateItemHeight) ||
            image.isNull()) {
            // The placeholder is cached like a real picture, so a missing or unreadable file is
            // not tried again at each repaint.
            image = QImage(1, 1, QImage::Format_RGB32);
            image.fill(Qt::white);
        }
        it = FCache.insert(name, image);
    }
    return *it;
}

void SetUpStyleTemplateList(TComboDropList &list, const QStringList &names, const QString &folder,
                            std::function<QString(const QString &)> previewOf)
{
    list.SetItems(names);
    list.SetDropDownStyle(TListBoxStyle::lbOwnerDrawFixed);
    list.SetDropDownRightAlign(true);
    list.SetDropDownWidth(StyleTemplateDropWidth);
    list.SetDropDownItemHeight(StyleTemplateItemHeight);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the height counts as 0, which gives 4 rows.
    list.SetDropDownRowCount(StyleTemplateDropRows(screen ? screen->geometry().height() : 0));
    // The handler is a copyable std::function, so the cache is held by a shared pointer: copies of
    // the handler use the same pictures, and the cache lives as long as the last of them.
    auto previews = std::make_shared<TStyleTemplatePreviews>(folder);
    list.OnDropDownDrawItem =
        [previews, previewOf = std::move(previewOf)](TComboDropList *sender, QPainter &painter, int index,
                                                     const QRect &rect, QStyle::State state) {
            const QString name = sender->Items().value(index);
            DrawStyleTemplateItem(painter, rect, name, previews->Preview(previewOf ? previewOf(name) : name),
                                  state, sender->palette(), sender->font());
        };
}

} // namespace vtl
