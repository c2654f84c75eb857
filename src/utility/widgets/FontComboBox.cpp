/*
 * Fills a combo box with the installed font families and paints each row with a mark for scalable
 * fonts and, if asked, in its own font. FontFamilyFlags sorts a family into flags, Reset stores
 * them with the row under kFontFlagsRole, and the delegate reads them back when it paints.
 * FFontName holds the wanted name apart from the current row, so the name outlives a rebuild of
 * the list that leaves it out. Changing SetTTonly or SetUseItemFont rebuilds the list through
 * Reset.
 */
#include "utility/widgets/FontComboBox.h"

#include "utility/widgets/StaticText.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontDatabase>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace vtl {

namespace {

// Draws a "T" of the mark at (x, y) with 1-pixel lines.
void DrawT(QPainter &p, int x, int y)
{
    CanvasLine(p, x, y, x + 7, y);
    CanvasLine(p, x, y, x, y + 3);
    CanvasLine(p, x + 7, y, x + 7, y + 3);
    CanvasLine(p, x + 1, y, x + 1, y + 1);
    CanvasLine(p, x + 6, y, x + 6, y + 1);
    CanvasLine(p, x + 3, y, x + 3, y + 8);
    CanvasLine(p, x + 4, y, x + 4, y + 8);
    CanvasLine(p, x + 1, y + 8, x + 7, y + 8);
}

// Paints the whole row itself without the base class. The box is also its parent, so FBox stays
// valid as long as the delegate lives.
class TFontItemDelegate : public QStyledItemDelegate
{
public:
    explicit TFontItemDelegate(TExFontComboBox *box)
        : QStyledItemDelegate(box)
        , FBox(box)
    {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // A font sized in pixels reports a point size of -1, so 8 is the least: that gives 16
        // pixels, and 12 points give 24. The extra width makes room for the mark, as the text
        // starts 22 pixels in.
        const int h = std::max(FBox->font().pointSize(), 8) * 2;
        return {size.width() + 24, std::max(size.height(), h)};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect r = option.rect;
        const int flags = index.data(kFontFlagsRole).toInt();
        const bool selected = option.state & QStyle::State_Selected;
        const bool enabled = FBox->isEnabled();
        const QPalette &pal = FBox->palette();
        painter->save();
        painter->fillRect(r, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
        QFont font = FBox->font();
        // Rows of another character set keep the box's font, so their names do not depend on that
        // font having Latin letters.
        if (FBox->UseItemFont() && !(flags & kFontOtherCharset)) {
            font.setFamily(index.data().toString());
        }
        if (flags & kFontTrueType) {
            const QPixmap &mark = FBox->TrueTypeMark();
            painter->drawPixmap(r.left() + 2, r.top() + (r.height() - 12) / 2, mark);
        }
        // The highlight's text first, for a greyed (other character set) row as well.
        QColor textColor = pal.color(QPalette::Text);
        if (enabled && selected)
            textColor = pal.color(QPalette::HighlightedText);
        else if (!enabled || (flags & kFontOtherCharset))
            textColor = pal.color(QPalette::Disabled, QPalette::Text);
        painter->setFont(font);
        painter->setPen(textColor);
        painter->drawText(r.adjusted(22, 0, 0, 0), Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data().toString());
        painter->restore();
    }

private:
    TExFontComboBox *FBox;
};

} // namespace

bool FontFamilyListed(const QString &family, int flags, bool ttOnly)
{
    if (ttOnly && !(flags & kFontTrueType))
        return false;
    // A leading "@" marks the vertical-writing twin of a family on Windows, which would only
    // repeat the family in the list.
    return family != QLatin1String("Default") && !family.startsWith(QLatin1Char('@')) &&
           !family.startsWith(QLatin1String("WST_"));
}

bool FontFamilyFlags(const QString &family, bool ttOnly, int &flags)
{
    // Every scalable family gets the TrueType flag, whatever its file format. flags is filled in
    // even when the result is false.
    flags = QFontDatabase::isScalable(family) ? kFontTrueType : 0;
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    if (systems.contains(QFontDatabase::Symbol))
        flags |= kFontSymbol;
    else if ((flags & kFontTrueType) && !systems.isEmpty() && !systems.contains(QFontDatabase::Latin))
        flags |= kFontOtherCharset;
    return FontFamilyListed(family, flags, ttOnly);
}

QPixmap MakeTrueTypeMark(const QColor &background)
{
    QPixmap mark(12, 12);
    mark.fill(background);
    QPainter p(&mark);
    p.setPen(QColor(0xC0, 0xC0, 0xC0));
    DrawT(p, 0, 0);
    p.setPen(QColor(0, 0, 0xFF));
    // Drawn second, so the blue T covers the grey one where they overlap. Its far corner is 4 + 7
    // = 11 across and 3 + 8 = 11 down, the last pixel of the 12 by 12 mark.
    DrawT(p, 4, 3);
    return mark;
}

TExFontComboBox::TExFontComboBox(QWidget *parent)
    : QComboBox(parent)
{
    // The drop-down count: styles that place a long list over the control (Fusion) ignore it unless
    // the list drops below the control.
    setMaxVisibleItems(kFontDropDownCount);
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    setItemDelegate(new TFontItemDelegate(this));
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 means the wanted name is not listed; FFontName must keep it for a later
        // Reset.
        if (index >= 0)
            FFontName = itemText(index);
    });
    Reset();
}

void TExFontComboBox::Reset()
{
    const QString keep = FFontName;
    // Clearing and refilling move the current row. Without the block each move would overwrite
    // FFontName and reach outside listeners as a choice of the user.
    QSignalBlocker block(this);
    clear();
    QStringList families = QFontDatabase::families();
    std::sort(families.begin(), families.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    families.erase(std::unique(families.begin(), families.end()), families.end());
    for (const QString &family : std::as_const(families)) {
        int flags = 0;
        if (!FontFamilyFlags(family, FTTonly, flags))
            continue;
        addItem(family);
        setItemData(count() - 1, flags, kFontFlagsRole);
    }
    if (keep.isEmpty() && count() > 0) {
        setCurrentIndex(0);
        // Set by hand, because the blocked signal cannot do it.
        FFontName = itemText(0);
    } else {
        // A name that is not listed gives -1 and no current row, but it is kept: a font hidden by
        // SetTTonly(true) is selected again after SetTTonly(false).
        setCurrentIndex(findText(keep, Qt::MatchFixedString));
        FFontName = keep;
    }
}

int TExFontComboBox::ItemFlags(int index) const
{
    return itemData(index, kFontFlagsRole).toInt();
}

void TExFontComboBox::SetTTonly(bool v)
{
    if (v == FTTonly)
        return;
    FTTonly = v;
    Reset();
}

void TExFontComboBox::SetUseItemFont(bool v)
{
    if (v == FUseItemFont)
        return;
    FUseItemFont = v;
    Reset();
}

void TExFontComboBox::SetDropDownWidth(int v)
{
    // Takes effect the next time the list drops down; 0 or less leaves the width to Qt.
    FDropDownWidth = v;
}

QString TExFontComboBox::FontName() const
{
    // Empty when the wanted name is not in the list, even though FFontName still holds it.
    return currentIndex() >= 0 ? itemText(currentIndex()) : QString();
}

void TExFontComboBox::SetFontName(const QString &name)
{
    if (name == FFontName && currentIndex() >= 0 && itemText(currentIndex()) == name)
        return;
    // Set before the row changes, since the change handler may then replace it with the list's
    // spelling: the search ignores case, so "arial" can select "Arial".
    FFontName = name;
    setCurrentIndex(findText(name, Qt::MatchFixedString));
}

void TExFontComboBox::ShowFontName(const QString &name)
{
    if (!name.isEmpty() && findText(name, Qt::MatchFixedString) < 0) {
        // In its sorted place.
        int at = 0;
        // Uses the same case-blind order as the sort in Reset. The added row lasts until the next
        // Reset, which lists installed families only.
        while (at < count() && QString::compare(itemText(at), name, Qt::CaseInsensitive) < 0)
            ++at;
        insertItem(at, name);
        setItemData(at, kFontTrueType, kFontFlagsRole);
    }
    SetFontName(name);
}

const QPixmap &TExFontComboBox::TrueTypeMark() const
{
    const QColor background = palette().color(QPalette::Base);
    // The mark is painted on a solid background, so the cached one serves only while the base
    // colour stays the same.
    if (FMark.isNull() || background != FMarkColor) {
        FMark = MakeTrueTypeMark(background);
        FMarkColor = background;
    }
    return FMark;
}

void TExFontComboBox::showPopup()
{
    // The popup is shown and sized by the base class first; a width set earlier could be replaced
    // by that sizing.
    QComboBox::showPopup();
    if (FDropDownWidth > 0)
        view()->window()->setFixedWidth(FDropDownWidth);
}

void TExFontComboBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        update();
    QComboBox::changeEvent(event);
}

} // namespace vtl
