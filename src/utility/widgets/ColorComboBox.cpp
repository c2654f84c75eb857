/*
 * Draws a colour picker whose item texts are colour strings, which are both the key for finding a
 * colour's item and the source of its swatch, while the names shown come from a fixed table. A
 * choice by the user goes through Change, which takes the colour from the table or from the dialog
 * and passes it to SetColorValue, where the selection, the TColor and the HTML text are set
 * together. The open list and the closed box share one painting routine. The dialog runner is one
 * per process, shared by the boxes.
 */
#include "utility/widgets/ColorComboBox.h"

#include "platform/TextEncoding.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QFile>
#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTextStream>

namespace vtl {

namespace {

constexpr int kNameColumn = 80;
// The box's width as made: the swatch runs from 4 pixels in to the name column.
constexpr int kBoxWidth = 120;

// An empty runner means that Qt's own dialog is used. The static inside the function is made on
// first use, so it does not depend on the start-up order of other globals.
TColorDialogRunner &ColorRunner()
{
    static TColorDialogRunner runner;
    return runner;
}

// The line key of custom colour i ("ColorA" to "ColorP").
QString CustomKey(int i)
{
    return QStringLiteral("Color") + QChar(QLatin1Char('A').unicode() + i);
}

bool RunQtColorDialog(QWidget *owner, QColor &color, QStringList &lines)
{
    // Qt keeps custom colours for the whole process. Without this reset, a slot with no valid line
    // would show the colour left by an earlier dialog.
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, QColor(Qt::white));
    for (const QString &line : std::as_const(lines)) {
        const int eq = line.indexOf(QLatin1Char('='));
        const QString key = line.left(eq);
        if (eq < 0 || key.size() != 6 || !key.startsWith(QLatin1String("Color")))
            continue;
        // "ColorC=C0C0C0" has its '=' at 6, so the key is "ColorC", the slot is 'C' - 'A' = 2 and
        // the colour is "#C0C0C0". A last character outside the slot letters gives an index that
        // the range test below rejects.
        const int i = key.at(5).toUpper().unicode() - 'A';
        const QColor c(QLatin1Char('#') + line.mid(eq + 1).trimmed());
        if (i >= 0 && i < QColorDialog::customCount() && c.isValid())
            QColorDialog::setCustomColor(i, c);
    }
    QColorDialog dialog(color, owner);
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (ok)
        color = dialog.selectedColor();
    // The lines are rebuilt from the dialog's slots even after a cancel, so custom colours changed
    // there are not lost. Input lines that did not parse disappear, and a slot that had none comes
    // back as FFFFFF if left alone.
    lines.clear();
    for (int i = 0; i < QColorDialog::customCount(); ++i) {
        const QColor c = QColorDialog::customColor(i);
        lines += CustomKey(i) + QLatin1Char('=') +
                 QStringLiteral("%1%2%3")
                     .arg(c.red(), 2, 16, QLatin1Char('0'))
                     .arg(c.green(), 2, 16, QLatin1Char('0'))
                     .arg(c.blue(), 2, 16, QLatin1Char('0'))
                     .toUpper();
    }
    return ok;
}

// Paints list rows through the box, because the default delegate would show the raw colour string.
// The box is also the parent, so FBox stays valid as long as the delegate does.
class TColorItemDelegate : public QStyledItemDelegate
{
public:
    explicit TColorItemDelegate(TColorComboBox *box)
        : QStyledItemDelegate(box)
        , FBox(box)
    {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        FBox->DrawItem(*painter, index.row(), option.rect, option.state & QStyle::State_Selected);
    }

private:
    TColorComboBox *FBox;
};

} // namespace

const QList<TColorEntry> &ColorComboEntries()
{
    // Values hold blue in the high byte and red in the low one: 0x800000 is Navy and 0x0000FF is
    // Red. The order of entries matters, since positions are used as item indexes and the custom
    // entry must stay at kCustomColorIndex.
    static const QList<TColorEntry> entries{
        {0x000000, QStringLiteral("Black")},  {0x808080, QStringLiteral("Gray")},
        {0xC0C0C0, QStringLiteral("Silver")}, {0xFFFFFF, QStringLiteral("White")},
        {0x800000, QStringLiteral("Navy")},   {0xFF0000, QStringLiteral("Blue")},
        {0x800080, QStringLiteral("Purple")}, {0x0000FF, QStringLiteral("Red")},
        {0x000080, QStringLiteral("Maroon")}, {0x00FFFF, QStringLiteral("Yellow")},
        {0x008000, QStringLiteral("Green")},  {0x00FF00, QStringLiteral("Lime")},
        {0xFFFF00, QStringLiteral("Aqua")},   {0xFF00FF, QStringLiteral("Fuchsia")},
        {0x008080, QStringLiteral("Olive")},  {0x808000, QStringLiteral("Teal")},
        {0xFFFFFF, QStringLiteral("Custom")},
    };
    return entries;
}

QString ColorToHTML(TColor color)
{
    // System colours must be resolved before the channels are taken. Navy, 0x800000, has red 0,
    // green 0 and blue 0x80, which gives "#000080".
    const TColor rgb = ColorToRGB(color);
    return QStringLiteral("#%1%2%3")
        .arg(GetRValue(rgb), 2, 16, QLatin1Char('0'))
        .arg(GetGValue(rgb), 2, 16, QLatin1Char('0'))
        .arg(GetBValue(rgb), 2, 16, QLatin1Char('0'))
        .toUpper();
}

TColor HTMLToColor(const QString &text)
{
    QString t = text.toUpper();
    if (t.isEmpty())
        t = QStringLiteral("#000000");
    bool okR = false, okG = false, okB = false;
    // The first character is skipped without a check and anything after the seventh is ignored.
    // "#FF8000" gives 255, 128 and 0, which RGB packs as 0x0080FF.
    const int r = t.mid(1, 2).toInt(&okR, 16);
    const int g = t.mid(3, 2).toInt(&okG, 16);
    const int b = t.mid(5, 2).toInt(&okB, 16);
    if (!okR || !okG || !okB || t.size() < 7)
        return clWhite;
    return RGB(r, g, b);
}

QStringList DefaultCustomColorLines()
{
    // These are in RRGGBB order, unlike the table above: 800000 is a dark red here. There is no
    // ColorA line, so the Qt dialog shows that slot white.
    return {
        QStringLiteral("ColorB=808080"), QStringLiteral("ColorC=C0C0C0"), QStringLiteral("ColorD=FFFFFF"),
        QStringLiteral("ColorE=800000"), QStringLiteral("ColorF=FF0000"), QStringLiteral("ColorG=800080"),
        QStringLiteral("ColorH=FF00FF"), QStringLiteral("ColorI=000080"), QStringLiteral("ColorJ=0000FF"),
        QStringLiteral("ColorK=008080"), QStringLiteral("ColorL=00FFFF"), QStringLiteral("ColorM=008000"),
        QStringLiteral("ColorN=00FF00"), QStringLiteral("ColorO=808000"), QStringLiteral("ColorP=FFFF00")};
}

QStringList LoadCustomColorLines(const QString &fileName)
{
    QFile file(fileName);
    QStringList lines;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty())
            lines += line;
    }
    return lines;
}

void SaveCustomColorLines(const QString &fileName, const QStringList &lines)
{
    QByteArray text;
    for (const QString &line : lines)
        text += (line + QLatin1Char('\n')).toUtf8();
    (void)SaveFileAtomic(fileName, text);
}

TColorDialogRunner SetColorDialogRunner(TColorDialogRunner runner)
{
    // The old runner is handed back so that a caller can put it back later; passing an empty one
    // returns to the Qt dialog.
    TColorDialogRunner previous = std::move(ColorRunner());
    ColorRunner() = std::move(runner);
    return previous;
}

TColorComboBox::TColorComboBox(QWidget *parent)
    : QComboBox(parent)
{
    resize(kBoxWidth, sizeHint().height());
    for (const TColorEntry &entry : ColorComboEntries())
        addItem(ColorToString(entry.Value));
    setItemDelegate(new TColorItemDelegate(this));
    setCurrentIndex(0);
    // The activated signal comes only from the user, and also when the current item is chosen
    // again, so the custom entry can reopen its dialog. setCurrentIndex does not send it, so
    // SetColorValue neither re-enters Change nor emits OnChange.
    connect(this, &QComboBox::activated, this, &TColorComboBox::Change);
}

QSize TColorComboBox::sizeHint() const
{
    return QComboBox::sizeHint().expandedTo(QSize(kBoxWidth, 0));
}

QSize TColorComboBox::minimumSizeHint() const
{
    // With the names shown, no narrower than the width that leaves the swatch its room.
    const QSize least = QComboBox::minimumSizeHint();
    return FShowText ? least.expandedTo(QSize(kBoxWidth, 0)) : least;
}

void TColorComboBox::AddNoneItem()
{
    if (FNoneIndex >= 0)
        return;
    // The count before adding is the new item's index, 17 after the constructor's 17 items.
    FNoneIndex = count();
    addItem(ColorToString(clNone));
    if (FColorValue == clNone)
        SetColorValue(clNone);
}

TColor TColorComboBox::ItemColor(int index) const
{
    TColor color = clBlack;
    if (!TryStringToColor(itemText(index), color))
        color = clBlack;
    return color;
}

void TColorComboBox::SetColorValue(TColor value)
{
    const QString text = ColorToString(value);
    // The first match wins, so white selects item 3 even while the custom item also holds white. A
    // colour with no item, such as 0x123456, overwrites the custom item's text, which then stays
    // when a named colour is chosen later.
    int index = findText(text, Qt::MatchExactly);
    if (index < 0) {
        setItemText(kCustomColorIndex, text);
        index = kCustomColorIndex;
    }
    setCurrentIndex(index);
    FColorValue = value;
    FHTMLcolor = ColorToHTML(value);
    update();
}

void TColorComboBox::SetHTMLcolor(const QString &text)
{
    QString t = text.toUpper();
    if (t.isEmpty())
        t = QStringLiteral("#000000");
    const TColor color = HTMLToColor(t);
    if (color != FColorValue)
        SetColorValue(color);
    // Set last because SetColorValue writes its own text. The caller's text is kept in upper case,
    // even when the colour did not change.
    FHTMLcolor = t;
}

void TColorComboBox::SetShowText(bool v)
{
    FShowText = v;
    update();
}

void TColorComboBox::Change(int index)
{
    // Must be tested before the table range, because the custom index also lies inside the 17
    // entries.
    if (index == kCustomColorIndex)
        PickCustomColor();
    else if (index >= 0 && index == FNoneIndex)
        SetColorValue(clNone);
    else if (index >= 0 && index < ColorComboEntries().size())
        SetColorValue(ColorComboEntries()[index].Value);
    Q_EMIT OnChange();
}

void TColorComboBox::PickCustomColor()
{
    QStringList lines;
    if (!FColorFile.isEmpty() && QFile::exists(FColorFile))
        lines = LoadCustomColorLines(FColorFile);
    else
        lines = DefaultCustomColorLines();
    // The box has already moved to the custom item, so the dialog starts at the colour that item
    // holds, not at FColorValue.
    QColor color = ColorToQColor(ItemColor(currentIndex()));
    const TColorDialogRunner &runner = ColorRunner();
    const bool ok = runner ? runner(this, color, lines) : RunQtColorDialog(this, color, lines);
    // A confirmed colour that equals a named one selects the named item. After a cancel, setting
    // the old value again moves the selection back from the custom item.
    if (ok && color.isValid())
        SetColorValue(QColorToColor(color));
    else
        SetColorValue(FColorValue);
    if (!FColorFile.isEmpty())
        SaveCustomColorLines(FColorFile, lines);
}

void TColorComboBox::DrawItem(QPainter &painter, int index, const QRect &r, bool selected) const
{
    const bool enabled = isEnabled();
    const QPalette &pal = palette();
    const QColor brush = selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
    painter.save();
    painter.fillRect(r, brush);
    const int nameWidth = FShowText ? kNameColumn : 0;
    QRect swatch;
    // The right edge is measured from the box's width, not from r, so swatches line up in the list
    // and the closed box. At width 120 with r.left() 0, the swatch runs from 4 to 120 - 80 = 40
    // and the name starts at 46.
    if (FShowText)
        swatch =
            QRect(QPoint(r.left() + 4, r.top() + 1), QPoint(r.left() + width() - nameWidth, r.bottom() - 1));
    else if (index == kCustomColorIndex)
        swatch = QRect(QPoint(r.left() + 1, r.top() + 1), QPoint(r.right() - r.width() / 2, r.bottom() - 1));
    else
        swatch = r.adjusted(1, 1, -1, -1);
    const QColor gray = pal.color(QPalette::Disabled, QPalette::Text);
    // The no-colour value, by its own item or held by the custom one.
    const bool none = index >= 0 && (index == FNoneIndex || ItemColor(index) == clNone);
    painter.setPen(enabled ? QColor(Qt::black) : gray);
    // "None" is an empty swatch crossed through.
    painter.setBrush(none ? QColor(Qt::white) : enabled ? ColorToQColor(ItemColor(index)) : gray);
    // A one-pixel outline covers one pixel more than its rectangle on the right and bottom, so the
    // rectangle is shrunk to stay within the swatch.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    if (none)
        painter.drawLine(swatch.bottomLeft(), swatch.topRight());
    QString name;
    int x = r.left() + width() - nameWidth + 6;
    // Tested before the custom index, so a custom item that holds clNone reads "None" and not
    // "Custom...".
    if (none) {
        if (FShowText)
            name = QStringLiteral("None");
    } else if (index == kCustomColorIndex) {
        name = FShowText ? ColorComboEntries()[index].Name + QStringLiteral("...") : QStringLiteral("...");
        if (!FShowText)
            x = r.left() + r.width() / 2 + 2;
    } else if (FShowText && index >= 0 && index < ColorComboEntries().size()) {
        name = ColorComboEntries()[index].Name;
    }
    if (!name.isEmpty()) {
        painter.setPen(enabled ? (selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text))
                               : gray);
        painter.drawText(QRect(x, r.top(), r.right() - x, r.height()), Qt::AlignVCenter | Qt::TextSingleLine,
                         name);
    }
    painter.restore();
}

void TColorComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // Drawn after the control so that it lies on top of the style's background, and never as
    // selected, so the closed box shows no highlight.
    DrawItem(painter, currentIndex(), field, false);
}

} // namespace vtl
