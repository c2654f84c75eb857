/*
 * Paints owner-drawn items for combo boxes and list widgets, and handles their selection, order
 * and check marks. SetOwnerDraw installs a delegate whose paint sets the font, brush and pen and
 * then calls the item painter; DrawListItem relies on exactly those settings when a painter uses
 * it. The check list functions work on plain list widgets and tell a header from an item by the
 * absent user-checkable flag. Rows are counted with the headers included, so the bit texts line up
 * with the row numbers.
 */
#include "utility/widgets/ListRoutine.h"

#include "platform/Exception.h"
#include "platform/Graphics.h"
#include "utility/AviResource.h"
#include "utility/CanvasUtils.h"
#include "utility/StringListUtils.h"
#include "utility/SystemRoutine.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace vtl {

// ---- Owner-drawn items ----

TOwnerDrawDelegate::TOwnerDrawDelegate(QWidget *Control, TOwnerDrawPainter Painter)
    : QStyledItemDelegate(Control)
    , FControl(Control)
    , FPainter(std::move(Painter))
{}

void TOwnerDrawDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    // FStandard is set below once an item painter has thrown.
    if (FStandard || !FPainter) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QPalette &palette = option.palette;
    // Paired with a restore on both ways out, so one item's font and colours do not leak into the
    // next.
    painter->save();
    try {
        painter->setFont(option.font);
        // The item painter gets its background as the brush and its text colour as the pen;
        // DrawListItem fills and writes with these.
        painter->setBrush(selected ? palette.highlight() : palette.base());
        painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
        QRect itemRect = option.rect;
        // A check list item shows its box where a click toggles it; the item is drawn beside it.
        if (index.flags().testFlag(Qt::ItemIsUserCheckable)) {
            // Works on a copy, filled in by initStyleOption so that the style knows the item has a
            // check box and can tell where it lies.
            QStyleOptionViewItem check = option;
            initStyleOption(&check, index);
            QStyle *style = FControl ? FControl->style() : QApplication::style();
            const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &check, FControl);
            // The whole row is filled here, because the rectangle passed to the item painter
            // starts to the right of the box.
            painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
            check.rect = box;
            // Without this the style could draw a focus mark on the box.
            check.state = check.state & ~QStyle::State_HasFocus;
            // A partially checked item is shown as unchecked.
            check.state |=
                index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
            style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, FControl);
            // With the box ending at x 16, the item starts at 20.
            itemRect.setLeft(box.right() + 4);
        }
        FPainter(TOwnerDrawItem{FControl, *painter, itemRect, index.row(),
                                index.data(Qt::DisplayRole).toString(), selected});
        painter->restore();
    } catch (...) {
        // A broken item painter must not take the program down: the control draws its items the
        // standard way from now on.
        painter->restore();
        // Set before the item is drawn again, and it applies to the whole control, not just to
        // this item.
        FStandard = true;
        QStyledItemDelegate::paint(painter, option, index);
    }
}

QSize TOwnerDrawDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The item height is exact when fixed and a minimum otherwise: a standard height of 17 with
    // FItemHeight 22 gives 22, and a fixed 14 gives 14.
    size.setHeight(FFixedHeight ? FItemHeight : std::max(size.height(), FItemHeight));
    return size;
}

TOwnerDrawDelegate *SetOwnerDraw(QComboBox &Combo, TOwnerDrawPainter Painter)
{
    // The delegate is a child of the control, which deletes it; setItemDelegate does not take
    // ownership.
    auto *delegate = new TOwnerDrawDelegate(&Combo, std::move(Painter));
    Combo.setItemDelegate(delegate);
    return delegate;
}

TOwnerDrawDelegate *SetOwnerDraw(QListWidget &List, TOwnerDrawPainter Painter)
{
    auto *delegate = new TOwnerDrawDelegate(&List, std::move(Painter));
    List.setItemDelegate(delegate);
    return delegate;
}

namespace {

enum class TControlKind
{
    Combo,
    List
};

TControlKind KindOf(QWidget *Control)
{
    if (qobject_cast<QComboBox *>(Control))
        return TControlKind::Combo;
    if (qobject_cast<QAbstractItemView *>(Control))
        return TControlKind::List;
    // When an item painter run by the delegate gets here, the delegate catches the exception and
    // changes to standard drawing.
    throw Exception(QStringLiteral("Unsupported Control Type"));
}

// Where an item's text starts without a given position: after the graphic, or a little inside.
int AutoTextLeft(const QImage &Graphic)
{
    // A 16 pixel wide graphic puts the text at 21: the graphic's automatic left is 2, so it ends
    // at 18 and leaves a gap of 3.
    return Graphic.isNull() ? 4 : Graphic.width() + 5;
}

void DrawGraphic(QPainter &Canvas, QPoint At, const QImage &Graphic, bool Enabled)
{
    Canvas.drawImage(At, Enabled ? Graphic : GreyedBitmap(Graphic));
}

} // namespace

void DrawListItem(QWidget *Control, QPainter &Canvas, const QRect &Rect, const QString &Text,
                  const TListItemOptions &Options)
{
    // Asked first, so an unsupported control throws before anything is painted. All positions
    // below are relative to Rect, and -1 stands for an automatic one.
    const TControlKind kind = KindOf(Control);
    const QFontMetrics metrics(Canvas.font());
    const int itemWidth = Rect.width();
    const int itemHeight = Rect.height();

    // A valid index into the image list wins over the bitmap, and an index out of range falls back
    // to it. A bitmap counts only when it is wider than one pixel.
    const std::vector<QImage> *images = Options.Images;
    QImage graphic;
    if (images && Options.ImageIndex >= 0 && size_t(Options.ImageIndex) < images->size())
        graphic = (*images)[size_t(Options.ImageIndex)];
    else if (Options.Bitmap.width() > 1)
        graphic = Options.Bitmap;
    const bool hasGraphic = !graphic.isNull();

    int textLeft = Options.TextLeft;
    int graphicLeft = Options.GraphicLeft;
    int graphicTop = Options.GraphicTop;
    if (textLeft == -1)
        textLeft = AutoTextLeft(graphic);
    if (graphicLeft == -1)
        graphicLeft = 2;
    if (graphicTop == -1)
        graphicTop = (itemHeight - graphic.height()) / 2;
    const int textTop = Options.TextTop == -1 ? (itemHeight - metrics.height()) / 2 : Options.TextTop;

    const bool hasSecond = !Options.SecondText.isEmpty();
    // Measured with the font it will be drawn in, underlined or not.
    QFont secondFont = Canvas.font();
    if (Options.LinkSecondText)
        secondFont.setUnderline(true);
    const int secondWidth =
        hasSecond ? QFontMetrics(secondFont).horizontalAdvance(Options.SecondText) + 3 : 0;
    // Where the second text starts. Right-aligned in a 200 pixel wide item, a 50 pixel text takes
    // 53 with its margin and starts at 196 - 53 = 143; left-aligned it starts at 100.
    int column = 0;
    if (Options.AlignSecondTextRight)
        column = (Options.SecondTextPos == -1 ? itemWidth - 4 : Options.SecondTextPos) - secondWidth;
    else
        column = Options.SecondTextPos == -1 ? itemWidth - 100 : Options.SecondTextPos;

    QImage secondImage;
    int secondImageLeft = 0;
    if (images && Options.SecondImageIndex >= 0) {
        // The first image's width stands for all of them, so the list should hold images of equal
        // width.
        const int imageWidth = images->empty() ? 0 : images->front().width();
        const int oldColumn = column;
        // The text moves left to make room, and the image takes the right end. With a 16 pixel
        // image the example above gives a text start of 127 and an image from 180 to 196.
        column -= imageWidth;
        secondImageLeft = oldColumn + secondWidth - imageWidth;
        // Index 9999, like an index beyond the list, keeps the room but draws no image.
        if (Options.SecondImageIndex != 9999 && size_t(Options.SecondImageIndex) < images->size())
            secondImage = (*images)[size_t(Options.SecondImageIndex)];
    }

    QString text = Text;
    // The main text ends 4 pixels before the second column, or at the item's edge without one: a
    // column at 127 and a text start of 21 leave 102 pixels.
    const int room = (hasSecond ? column - 4 : itemWidth) - textLeft;
    if (Options.EllipsisMode == TEllipsisMode::End)
        text = EllipsizeText(metrics, text, room);
    else if (Options.EllipsisMode == TEllipsisMode::Path)
        text = ShortenPathToWidth(metrics, text, room);

    // Replaces the brush set by the caller, so a disabled list shows no highlight behind its
    // items.
    if (kind == TControlKind::List && !Control->isEnabled())
        Canvas.setBrush(ColorToQColor(clWindow));
    // Has to come before all the drawing below, which it would otherwise cover.
    Canvas.fillRect(Rect, Canvas.brush());

    // Follows the control unless GraphicState decides: 1 draws the graphic normally, 2 draws it
    // greyed.
    bool graphicEnabled = Control->isEnabled();
    if (Options.GraphicState == 1)
        graphicEnabled = true;
    else if (Options.GraphicState == 2)
        graphicEnabled = false;
    const QPoint graphicAt = Rect.topLeft() + QPoint(graphicLeft, graphicTop);
    if (hasGraphic && kind == TControlKind::Combo)
        DrawGraphic(Canvas, graphicAt, graphic, graphicEnabled);

    // The text follows the graphic's state, so GraphicState 2 greys the text of an enabled control
    // as well.
    if (!graphicEnabled)
        Canvas.setPen(ColorToQColor(clGrayText));
    // Drawing text at a point places its baseline there, not its top, hence the added ascent.
    const int baseline = Rect.top() + textTop + metrics.ascent();
    Canvas.drawText(QPoint(Rect.left() + textLeft, baseline), text);
    // A list draws its graphic after the text and a combo box before it, which decides what lies
    // on top when given positions overlap.
    if (hasGraphic && kind == TControlKind::List)
        DrawGraphic(Canvas, graphicAt, graphic, graphicEnabled);

    if (hasSecond) {
        // Keeps the link's font and blue pen from outlasting the second text.
        Canvas.save();
        if (Options.LinkSecondText) {
            Canvas.setFont(secondFont);
            Canvas.setPen(ColorToQColor(clBlue));
        }
        Canvas.drawText(QPoint(Rect.left() + column, baseline), Options.SecondText);
        Canvas.restore();
    }
    if (!secondImage.isNull())
        Canvas.drawImage(
            QPoint(Rect.left() + secondImageLeft, Rect.top() + (itemHeight - secondImage.height()) / 2),
            secondImage);
}
void DrawListItemBitmap(QWidget *Control, QPainter &Canvas, const QRect &Rect, const QString &Text,
                        const QImage &Bitmap, TListItemOptions Options)
{
    // Options is a copy, so the caller's stays as it was. Without the image list the bitmap is
    // chosen, and no second image is drawn either.
    Options.Images = nullptr;
    Options.Bitmap = Bitmap;
    DrawListItem(Control, Canvas, Rect, Text, Options);
}
int ListItemBitmapWidth(const QFont &Font, const QString &Text, const QImage &Bitmap)
{
    // The same width test and text start as in DrawListItem with automatic positions, so the two
    // must stay in step. A 16 pixel bitmap and a 60 pixel text need 21 + 60 + 4 = 85.
    const QImage graphic = Bitmap.width() > 1 ? Bitmap : QImage();
    return AutoTextLeft(graphic) + QFontMetrics(Font).horizontalAdvance(Text) + 4;
}
void FixComboItemHeight(QComboBox &Combo)
{
    // A combo box without an owner-draw delegate is left alone.
    auto *delegate = dynamic_cast<TOwnerDrawDelegate *>(Combo.itemDelegate());
    if (!delegate)
        return;
    const int border = Combo.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &Combo);
    // The height is only ever raised: a font height of 16 with a border of 2 needs 20, and a
    // larger item height stays.
    const int needed = QFontMetrics(Combo.font()).height() + 2 * border;
    if (delegate->ItemHeight() < needed)
        delegate->SetItemHeight(needed);
}

// ---- Selection and lookup ----

void SetComboIndexBounded(QComboBox &Combo, int Index)
{
    // With no items the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    if (Combo.count() == 0)
        return;
    Combo.setCurrentIndex(std::clamp(Index, 0, Combo.count() - 1));
}
void SelectComboText(QComboBox &Combo, const QString &Text, int DefaultIndex)
{
    // An editable box takes any text, listed or not, and DefaultIndex plays no part.
    if (Combo.isEditable()) {
        Combo.setEditText(Text);
        return;
    }
    // When the text is not listed, a DefaultIndex of -1 clears the selection and any other value
    // is forced into the valid range.
    const int found = Combo.findText(Text, Qt::MatchExactly);
    if (found >= 0)
        Combo.setCurrentIndex(found);
    else if (DefaultIndex == -1)
        Combo.setCurrentIndex(-1);
    else
        SetComboIndexBounded(Combo, DefaultIndex);
}
void SetListBoxIndexBounded(QListWidget &List, int Index)
{
    if (List.count() == 0)
        return;
    // Replaces the whole selection, also in a list that allows several selected rows.
    List.setCurrentRow(std::clamp(Index, 0, List.count() - 1), QItemSelectionModel::ClearAndSelect);
}
bool IsListBoxEmpty(const QListWidget &List)
{
    // Items with empty texts do not count, so a list of nothing but blank rows is empty too.
    for (int i = 0; i < List.count(); ++i)
        if (!List.item(i)->text().isEmpty())
            return false;
    return true;
}

void ClearListBoxSelection(QListWidget &List)
{
    // A list without multiple selection keeps its selected row.
    if (IsMultiSelect(List))
        List.clearSelection();
}

void SelectAllListItems(QListWidget &List)
{
    const bool visible = List.isVisible();
    struct Restore
    {
        QListWidget &List;
        bool Visible;
        ~Restore() { List.setVisible(Visible); }
    } restore{List, visible};
    List.setVisible(false);
    for (int i = 0; i < List.count(); ++i)
        List.item(i)->setSelected(true);
}

bool IsMultiSelect(const QListWidget &List)
{
    // Contiguous selection does not count as multiple here.
    const auto mode = List.selectionMode();
    return mode == QAbstractItemView::MultiSelection || mode == QAbstractItemView::ExtendedSelection;
}

// ---- Moving and deleting ----

namespace {

// Moves item From to To (a neighbour), keeping its selection and making it current when it was.
void MoveItem(QListWidget &List, int From, int To)
{
    // Both states are read before the item is taken out, since removal loses them.
    const bool selected = List.item(From)->isSelected();
    const bool current = List.currentRow() == From;
    // takeItem passes ownership to the caller, and insertItem gives it back to the list.
    QListWidgetItem *item = List.takeItem(From);
    List.insertItem(To, item);
    item->setSelected(selected);
    // Setting the current row without a command would drop the other selected rows, so the command
    // touches at most this one.
    if (current)
        List.setCurrentRow(To, selected ? QItemSelectionModel::Select : QItemSelectionModel::NoUpdate);
}

void MoveSelected(QListWidget &List, int Direction)
{
    const int count = List.count();
    if (IsMultiSelect(List)) {
        // Collected in ascending order. MoveRowsOnePlace decides on the moves, and MoveItem
        // carries out each of them.
        QList<int> selected;
        for (int i = 0; i < count; ++i)
            if (List.item(i)->isSelected())
                selected << i;
        (void)MoveRowsOnePlace(count, selected, Direction,
                               [&List](int from, int to) { MoveItem(List, from, to); });
        return;
    }
    const int row = List.currentRow();
    if (row < 0 || count < 2)
        return;
    // A single row wraps around: in a list of 5, row 4 moved down goes to 0, and row 0 moved up
    // goes to 4.
    int target = row + Direction;
    if (target >= count)
        target = 0;
    else if (target < 0)
        target = count - 1;
    // The target counts rows after the removal, so inserting at 4 into the remaining four rows
    // appends the item.
    QListWidgetItem *item = List.takeItem(row);
    List.insertItem(target, item);
    List.setCurrentRow(target);
}

} // namespace

void MoveListItemsDown(QListWidget &List)
{
    MoveSelected(List, +1);
}

void MoveListItemsUp(QListWidget &List)
{
    MoveSelected(List, -1);
}
// ---- Check lists ----

void AddCheckListHeader(QListWidget &List, const QString &Text)
{
    auto *item = new QListWidgetItem(Text, &List);
    // Neither checkable nor selectable. IsCheckListHeader recognises a header by the first of
    // these, so the flag must stay off.
    item->setFlags(Qt::ItemIsEnabled);
}

bool IsCheckListHeader(const QListWidget &List, int Index)
{
    // An index outside the list gives no item and so counts as no header.
    const QListWidgetItem *item = List.item(Index);
    return item && !item->flags().testFlag(Qt::ItemIsUserCheckable);
}

void SetAllChecked(QListWidget &List, bool Checked)
{
    // Headers are passed over, because a check state set on them would be counted by the functions
    // below, which read every row.
    for (int i = 0; i < List.count(); ++i)
        if (!IsCheckListHeader(List, i))
            List.item(i)->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
}

void CheckAllItems(QListWidget &List)
{
    SetAllChecked(List, true);
}

void UncheckAllItems(QListWidget &List)
{
    SetAllChecked(List, false);
}

void SelectNextCheckedItem(QListWidget &List)
{
    const int count = List.count();
    const int current = List.currentRow();
    for (int step = 1; step <= count; ++step) {
        // Begins after the current row and reaches that row last: with 5 rows and row 3 current
        // the order is 4, 0, 1, 2, 3. Without a current row it begins at 0, and an empty list
        // never gets to the division.
        const int row = (std::max(current, -1) + step) % count;
        if (List.item(row)->checkState() == Qt::Checked) {
            List.setCurrentRow(row);
            return;
        }
    }
}

// Needs no test for headers: they carry no check state and read as unchecked.
int FirstCheckedIndex(const QListWidget &List)
{
    for (int i = 0; i < List.count(); ++i)
        if (List.item(i)->checkState() == Qt::Checked)
            return i;
    return -1;
}
void AddCheckedItem(QListWidget &List, const QString &Text, bool Checked)
{
    auto *item = new QListWidgetItem(Text, &List);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Set for unchecked items too, because an item without any check state gets no box in standard
    // drawing.
    item->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
}

// Writes one character for each row, headers included as 0. A header, a checked and an unchecked
// item give "010" and a Count of 1.
TCheckedBits CheckedItemsToBits(const QListWidget &List)
{
    TCheckedBits result;
    for (int i = 0; i < List.count(); ++i) {
        const bool checked = List.item(i)->checkState() == Qt::Checked;
        result.Bits += checked ? QLatin1Char('1') : QLatin1Char('0');
        result.Count += checked ? 1 : 0;
    }
    return result;
}

void BitsToCheckedItems(QListWidget &List, const QString &Bits, bool Default)
{
    for (int i = 0; i < List.count(); ++i) {
        // Rows beyond the end of the text take Default: "01" on three ordinary rows with Default
        // true gives unchecked, checked, checked. A header uses up its character but is not
        // changed.
        const bool checked = i < Bits.size() ? Bits.at(i) == QLatin1Char('1') : Default;
        if (!IsCheckListHeader(List, i))
            List.item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

} // namespace vtl
