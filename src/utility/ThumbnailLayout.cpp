/*
 * Holds the items of a thumbnail grid and works out the grid's geometry, without drawing anything.
 * The item list keeps texts, ids, selection and a current index that follows its item through
 * edits; it signals changed contents separately from changed state. The layout derives text sizes
 * from the settings and font, cell sizes from those, and then rows, columns and positions.
 * UpdateCounts has to run after a change of size, settings or item count, because scrolling, cell
 * rectangles and hit tests use the counts it stores.
 */
#include "utility/ThumbnailLayout.h"

#include "platform/Contract.h"
#include "utility/Routine.h"

#include <QFontMetrics>
#include <QHash>
#include <algorithm>
#include <utility>

namespace vtl {

// ---- TThumbnailItemList ----

TThumbnailItemList::TThumbnailItemList(QObject *parent)
    : QObject(parent)
{}

QString TThumbnailItemList::Item(int index) const
{
    return index >= 0 && index < Count() ? FItems[static_cast<size_t>(index)].Text : QString();
}

QStringList TThumbnailItemList::Items() const
{
    QStringList list;
    for (const TItem &item : FItems)
        list << item.Text;
    return list;
}

void TThumbnailItemList::Add(const QString &item)
{
    FItems.push_back(MakeItem(item));
    emit Changed();
}

void TThumbnailItemList::SetItems(const QStringList &items)
{
    // Ids are kept by text, so an item that is still in the new list keeps its identity. Equal
    // texts take the old ids in order: if "a", "b", "a" had 1, 2, 3, a new list of three "a" gets
    // 1, 3 and the id MakeItem gave. Only the id is carried over, not the selection.
    QHash<QString, std::vector<quint64>> kept;
    for (const TItem &item : FItems)
        kept[item.Text].push_back(item.Id);
    QHash<QString, size_t> used;
    FItems.clear();
    for (const QString &item : items) {
        TItem made = MakeItem(item);
        const auto ids = kept.constFind(item);
        size_t &next = used[item];
        if (ids != kept.constEnd() && next < ids->size())
            made.Id = (*ids)[next++];
        FItems.push_back(made);
    }
    // The current index stays at its position, not with its item, and is pulled back to the last
    // item when the list got shorter; -1 stays -1.
    FItemIndex = FItems.empty() ? -1 : std::min(FItemIndex, Count() - 1);
    emit Changed();
}

void TThumbnailItemList::SetItem(int index, const QString &item)
{
    VTL_CHECK(index >= 0 && index < Count(), return);
    // Only the text is replaced; the id and the selection stay with the position.
    FItems[static_cast<size_t>(index)].Text = item;
    emit Changed();
}

void TThumbnailItemList::Insert(int index, const QString &item)
{
    // A position out of range appends instead of failing the check as in SetItem, Delete and Move.
    if (index < 0 || index > Count())
        index = Count();
    FItems.insert(FItems.begin() + index, MakeItem(item));
    // Keeps the same item current: with index 1 current, an insertion at 1 pushes that item to 2.
    if (FItemIndex >= index)
        ++FItemIndex;
    emit Changed();
}

void TThumbnailItemList::Delete(int index)
{
    VTL_CHECK(index >= 0 && index < Count(), return);
    FItems.erase(FItems.begin() + index);
    // Count() is already the new count here. Deleting the current item makes the one after it
    // current, or the new last one if there is none after it; emptying the list gives -1.
    if (FItemIndex >= Count())
        FItemIndex = Count() - 1;
    else if (FItemIndex > index)
        --FItemIndex;
    emit Changed();
}

void TThumbnailItemList::Move(int from, int to)
{
    VTL_CHECK(from >= 0 && from < Count() && to >= 0 && to < Count(), return);
    if (from == to)
        return;
    // Copied out before the erase. The target is the position in the finished list: moving 0 to 2
    // in A B C D gives B C A D. If C was current at 2, the erase takes the index to 1 and the
    // insertion leaves it there.
    const TItem item = FItems[static_cast<size_t>(from)];
    const bool wasCurrent = FItemIndex == from;
    FItems.erase(FItems.begin() + from);
    if (FItemIndex > from)
        --FItemIndex;
    FItems.insert(FItems.begin() + to, item);
    // The moved item stays current at its new place; any other current item shifts only if the
    // insertion lands at or before it.
    if (wasCurrent)
        FItemIndex = to;
    else if (FItemIndex >= to)
        ++FItemIndex;
    emit Changed();
}

quint64 TThumbnailItemList::ItemId(int index) const
{
    return index >= 0 && index < Count() ? FItems[static_cast<size_t>(index)].Id : 0;
}

void TThumbnailItemList::Clear()
{
    FItems.clear();
    FItemIndex = -1;
    emit Changed();
}

bool TThumbnailItemList::Selected(int index) const
{
    return index >= 0 && index < Count() && FItems[static_cast<size_t>(index)].Selected;
}

bool TThumbnailItemList::SetSelected(int index, bool select)
{
    // Index -1 stands for all items. Without MultiSelect, selecting all is refused once there is
    // more than one item, while deselecting all is always allowed.
    if (index == -1) {
        if (select && !MultiSelect && Count() > 1)
            return false;
        // Worked out before the loop overwrites the flags, so a call that changes nothing sends no
        // signal.
        const bool changed = std::any_of(FItems.begin(), FItems.end(),
                                         [select](const TItem &item) { return item.Selected != select; });
        for (TItem &item : FItems)
            item.Selected = select;
        if (changed)
            emit StateChanged(-1);
    } else if (index >= 0 && index < Count()) {
        TItem &item = FItems[static_cast<size_t>(index)];
        // Single selection refuses a second item instead of moving the selection, so the caller
        // has to deselect the first one. False means only such a refusal; an index out of range
        // changes nothing and returns true.
        if (select && !item.Selected && !MultiSelect && SelectedCount() > 0)
            return false;
        if (item.Selected != select) {
            item.Selected = select;
            emit StateChanged(index);
        }
    }
    return true;
}

int TThumbnailItemList::SelectedCount() const
{
    return static_cast<int>(
        std::count_if(FItems.begin(), FItems.end(), [](const TItem &item) { return item.Selected; }));
}

void TThumbnailItemList::SetItemIndex(int index)
{
    VTL_CHECK(index >= -1 && index < Count(), return);
    // The new index is stored before any signal goes out, so a receiver that asks during the first
    // signal already sees the new state. The old and the new item are both announced, since both
    // look different now.
    const int old = std::exchange(FItemIndex, index);
    if (old == index)
        return;
    if (old >= 0)
        emit StateChanged(old);
    if (index >= 0)
        emit StateChanged(index);
}

// ---- TThumbnailLayout ----

namespace {
const QString TwentyDigits = QStringLiteral("12345678901234567890");
const QString TwelveDigits = QStringLiteral("123456789012");
constexpr double SampleDate = 39804.530556;
} // namespace

TThumbnailLayout::TThumbnailLayout() = default;

int TThumbnailLayout::TextWidthOf(const QString &text) const
{
    // Without a parent the font is not used and texts measure 0, which also makes the text areas
    // derived from them empty.
    return HasParent ? QFontMetrics(Font).horizontalAdvance(text) : 0;
}

int TThumbnailLayout::TextHeightUnit() const
{
    if (!HasParent)
        return 0;
    // The sample has tall letters and letters with descenders, so every line gets the same height
    // whatever its text. If the font reports no height, the last good value is used again.
    const int height = QFontMetrics(Font).boundingRect(QStringLiteral("1.gqT")).height();
    if (height > 0)
        FLastTh = height;
    return FLastTh;
}

int TThumbnailLayout::Spacing() const
{
    // The film strip is tested first, so its wider spacing wins over the others. Icon display
    // ignores CellSpacing.
    if (FilmStrip())
        return Settings.CellSpacing + 6;
    if (Settings.ThumbnailDisplay == _tdIcon)
        return 1;
    return Settings.CellSpacing;
}

int TThumbnailLayout::Pad() const
{
    return Settings.ThumbnailDisplay == _tdIcon ? 2 : Settings.CellPadding;
}

int TThumbnailLayout::TextWidth(bool withPad) const
{
    const TThumbnailLayoutSettings &st = Settings;
    const bool left = st.ThumbnailPosition == _tpThumbLeft;
    int width = 0;
    // A width from the settings wins in icon display and in the thumbnail displays; image display
    // always measures. The sample texts stand in for real ones, so the column width does not
    // depend on the items.
    switch (st.ThumbnailDisplay) {
    case _tdIcon:
        width = st.FilenameTextWidth > 0 ? st.FilenameTextWidth : TextWidthOf(TwentyDigits);
        break;
    case _tdImage:
        width = st.TextDisplay == _txNone ? 0 : TextWidthOf(TwentyDigits);
        break;
    default:
        if (st.TextDisplay == _txNone)
            width = 0;
        else if (st.ThumbnailTextWidth > 0)
            width = st.ThumbnailTextWidth;
        else if (st.TextDisplay == _txMultilineDetails &&
                 (st.ThumbnailDisplay == _tdFullSize || st.ThumbnailDisplay == _tdDoubleSize || left))
            width = TextWidthOf(DateTimeToDisplayText(SampleDate));
        else
            width = TextWidthOf(left ? TwentyDigits : TwelveDigits);
        break;
    }
    // Padding is added only where the text stands beside the picture, and a width of 0 stays 0, so
    // a grid without texts gets no gap.
    if (withPad && width != 0 && (st.ThumbnailDisplay == _tdIcon || left))
        width += Pad();
    return width;
}

int TThumbnailLayout::TextHeight(bool withPad) const
{
    const TThumbnailLayoutSettings &st = Settings;
    const bool top = st.ThumbnailPosition == _tpThumbTop;
    const int th = TextHeightUnit();
    int height = 0;
    // One line of text, even for multiline details, when the picture is on top in image or
    // double-size display.
    if (st.ThumbnailDisplay == _tdIcon ||
        ((st.ThumbnailDisplay == _tdImage || st.ThumbnailDisplay == _tdDoubleSize) &&
         st.TextDisplay != _txNone && top))
        height = th;
    else if (st.TextDisplay == _txFilename || st.TextDisplay == _txDisplayFields)
        height = th;
    else if (st.TextDisplay == _txMultilineDetails)
        height = 3 * th + 2 * st.TextMargin;
    if (withPad && height != 0 && st.ThumbnailDisplay != _tdIcon && top)
        height += Pad();
    return height;
}

QSize TThumbnailLayout::ThumbnailBox() const
{
    const TThumbnailLayoutSettings &st = Settings;
    const int s = Spacing();
    const int p = st.CellPadding;
    switch (st.ThumbnailDisplay) {
    case _tdDoubleSize:
        return {2 * st.ThumbnailWidth, 2 * st.ThumbnailHeight};
    case _tdImage: {
        const bool left = st.ThumbnailPosition == _tpThumbLeft;
        // The large picture shrinks to what the client area leaves after spacing, scroll bar,
        // padding and frame. With a spacing of 8, padding 2, a scroll bar of 16, text below and a
        // client width of 300, at most 260 remain.
        const int w = std::min(st.LargeThumbnailWidth, ClientWidth - (2 * s + st.ScrollBarWidth + 2 * p + 4 +
                                                                      (left ? TextWidth(true) : 0)));
        const int h = std::min(st.LargeThumbnailHeight,
                               ClientHeight - (2 * s + 2 * p + 4 + (left ? 0 : TextHeight(true))));
        return {std::max(w, 1), std::max(h, 1)};
    }
    default:
        // Half-size display also gets the full box here; CellAreas halves it when placing the
        // picture.
        return {st.ThumbnailWidth, st.ThumbnailHeight};
    }
}

int TThumbnailLayout::DefaultColWidth() const
{
    const TThumbnailLayoutSettings &st = Settings;
    const int s = Spacing();
    const int p = st.CellPadding;
    int w = st.ThumbnailWidth;
    if (st.ThumbnailDisplay == _tdHalfSize)
        w /= 2;
    else if (st.ThumbnailDisplay == _tdDoubleSize)
        w *= 2;
    int width = 0;
    switch (st.ThumbnailDisplay) {
    case _tdIcon:
        // Display fields need the whole line, so that case falls through to the client width and
        // gives a single column.
        if (st.TextDisplay != _txDisplayFields) {
            width = st.SmallIconWidth > 0 ? TextWidth(true) + 2 * s + st.SmallIconWidth
                                          : TextWidth(false) + 2 * s;
            break;
        }
        [[fallthrough]];
    case _tdImage:
        width = ClientWidth;
        break;
    default:
        if (st.ThumbnailPosition == _tpThumbLeft)
            width = TextWidth(true) + w + 2 * s + 2 * p + 4;
        else
            width = std::max(TextWidth(false), w + 2) + 2 * s + 2 * p + 2;
        break;
    }
    // Never below 1, because the count and hit-test code divides by this; the row height keeps the
    // same rule.
    return std::max(width, 1);
}

int TThumbnailLayout::DefaultRowHeight() const
{
    const TThumbnailLayoutSettings &st = Settings;
    const int s = Spacing();
    const int p = st.CellPadding;
    int h = st.ThumbnailHeight;
    if (st.ThumbnailDisplay == _tdHalfSize)
        h /= 2;
    else if (st.ThumbnailDisplay == _tdImage)
        h = st.LargeThumbnailHeight;
    else if (st.ThumbnailDisplay == _tdDoubleSize)
        h *= 2;
    int height = 0;
    if (st.ThumbnailDisplay == _tdIcon)
        height = st.SmallIconWidth > 0 ? std::max(TextHeight(false), st.SmallIconHeight) + 2 * s
                                       : TextHeight(false) + 2 * s;
    else if (st.ThumbnailPosition == _tpThumbLeft)
        height = std::max(TextHeight(false), h + 2) + 2 * s + 2 * p + 2;
    else
        height = h + 2 * s + 2 * p + TextHeight(true) + 4;
    return std::max(height, 1);
}

bool TThumbnailLayout::UpdateCounts(int itemCount)
{
    const int oldCols = FColCount;
    const int oldRows = FRowCount;
    FItemCount = std::max(itemCount, 0);
    // A window this narrow keeps its former column count. Otherwise a width of 500 with a scroll
    // bar of 16 and columns of 114 gives 482 / 114 = 4.
    if (Width > 3)
        FColCount = std::max(1, (Width - Settings.ScrollBarWidth - 2) / DefaultColWidth());
    const int validRows = CeilToInt(static_cast<double>(FItemCount) / FColCount);
    const int minRows = (Height - 2) / DefaultRowHeight();
    // Rows are added until the height is filled: 10 items in 4 columns need 3 rows, but a window
    // with room for 5 gets 5, so the last cells may have no item. The heading row comes on top of
    // the rows the items need.
    FRowCount = std::max(std::max(minRows - Heading(), validRows) + Heading(), 1);
    // Runs after FRowCount is set, since MaxTopRow reads it. The result below reports only changed
    // counts, not a TopRow moved here.
    TopRow = std::clamp(TopRow, Heading(), MaxTopRow());
    return oldCols != FColCount || oldRows != FRowCount;
}

int TThumbnailLayout::MaxTopRow() const
{
    const int rowHeight = DefaultRowHeight();
    // At least one row is taken to fit, so the last row can be reached even in a window lower than
    // a row. With 10 rows and 4 that fit, and no heading, the last top row is 6.
    const int fit = std::max(1, (ClientHeight - Heading() * rowHeight) / rowHeight);
    return std::max(Heading(), FRowCount - fit);
}

int TThumbnailLayout::VisibleRows() const
{
    const int rowHeight = DefaultRowHeight();
    const int rows = (ClientHeight - Heading() * rowHeight) / rowHeight;
    return std::clamp(rows, 0, std::max(0, FRowCount - TopRow));
}

int TThumbnailLayout::PartlyVisibleRows() const
{
    // Rounds up over the whole client height, heading included, and is not limited to the rows
    // left below TopRow. Take it as an upper bound.
    return std::max(VisibleRows(), CeilToInt(static_cast<double>(ClientHeight) / DefaultRowHeight()));
}

bool TThumbnailLayout::RowVisible(int row, bool partly) const
{
    if (HasHeading() && row == 0)
        return true;
    return row >= TopRow && row < TopRow + (partly ? PartlyVisibleRows() : VisibleRows());
}

int TThumbnailLayout::ItemOfCell(int col, int row) const
{
    // The heading's cell comes before item 0: in one column with a heading, row 0 gives -1 and row
    // 1 gives item 0. The result is not checked against the item count.
    return col + row * FColCount - Heading();
}

void TThumbnailLayout::CellOfItem(int item, int &col, int &row) const
{
    // The inverse of ItemOfCell: with 4 columns and no heading, item 6 is at column 2, row 1.
    col = (item + Heading()) % FColCount;
    row = (item + Heading()) / FColCount;
}

QRect TThumbnailLayout::CellRect(int col, int row) const
{
    const int colWidth = DefaultColWidth();
    const int rowHeight = DefaultRowHeight();
    if (col < 0 || col >= FColCount || row < 0 || row >= FRowCount)
        return {};
    if (HasHeading() && row == 0)
        return {col * colWidth, 0, colWidth, rowHeight};
    // Rows scrolled off the top have no rectangle. A row cut by the bottom edge below still gets
    // its full height.
    if (row < TopRow)
        return {};
    // Scrolled rows start under the heading, which stays in place: with a heading, the row at
    // TopRow begins one row height down.
    const int y = (Heading() + row - TopRow) * rowHeight;
    if (y >= ClientHeight)
        return {};
    return {col * colWidth, y, colWidth, rowHeight};
}

bool TThumbnailLayout::CellAtPos(int x, int y, int &col, int &row) const
{
    const int colWidth = DefaultColWidth();
    const int rowHeight = DefaultRowHeight();
    // Tested before dividing, because integer division rounds towards zero and a position just
    // left of the grid would land in column 0.
    if (x < 0 || y < 0)
        return false;
    col = x / colWidth;
    if (col >= FColCount)
        return false;
    if (HasHeading() && y < rowHeight)
        row = 0;
    else
        row = TopRow + (y - Heading() * rowHeight) / rowHeight;
    // A position below the last row fails only here, with col and row already set; callers should
    // use them only on success.
    return row < FRowCount;
}

int TThumbnailLayout::GetItemAtPos(int x, int y, bool noneAfterLast, bool insideOnly) const
{
    int col = 0;
    int row = 0;
    if (!CellAtPos(x, y, col, row))
        return -1;
    // Leaves out the spacing around a cell, so a click between two cells hits neither.
    if (insideOnly) {
        if (HasHeading() && row == 0)
            return -1;
        const int s = Spacing();
        const QRect cell = CellRect(col, row);
        if (x < cell.left() + s || x >= cell.left() + cell.width() - s || y < cell.top() + s ||
            y >= cell.top() + cell.height() - s)
            return -1;
    }
    const int item = ItemOfCell(col, row);
    if (item < 0)
        return -1;
    // The filler cells after the last item count as the last item unless the caller wants none. In
    // an empty list both ways give -1.
    if (item >= FItemCount)
        return noneAfterLast ? -1 : FItemCount - 1;
    return item;
}

QSize TThumbnailLayout::CellPictureSize(const QRect &cellRect) const
{
    // Not smaller than a default cell, so even the empty rectangle of a hidden cell gives a usable
    // picture size.
    return {std::max(DefaultColWidth(), cellRect.width()), std::max(DefaultRowHeight(), cellRect.height())};
}

namespace {
// A rectangle from its four edges, the right and bottom edges exclusive.
QRect Edges(int left, int top, int right, int bottom)
{
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}
} // namespace

TThumbnailCellAreas TThumbnailLayout::CellAreas(const QSize &picture) const
{
    // All areas are relative to the cell's own picture, not to the grid. CheckBoxRect adds the
    // cell's position itself.
    const TThumbnailLayoutSettings &st = Settings;
    const int s = Spacing();
    const int p = st.CellPadding;
    const int pad = Pad();
    const bool left = st.ThumbnailPosition == _tpThumbLeft;
    TThumbnailCellAreas areas;
    int aLeft = s;
    int aRight = picture.width() - s;
    // A row spans the whole client width here, so the cell is narrowed to its contents and
    // centred: a picture of 800 with contents of 440 gives edges at 180 and 620.
    if (st.ThumbnailDisplay == _tdImage) {
        int width = 2 * s + 2 * p + st.LargeThumbnailWidth + 4 + (left ? TextWidth(true) : 0);
        width = std::min(width, ClientWidth - st.ScrollBarWidth);
        aLeft = (picture.width() - width) / 2;
        aRight = aLeft + width;
    }
    const int aTop = s;
    const int aBottom = picture.height() - s;
    areas.Cell = Edges(aLeft, aTop, aRight, aBottom);

    if (st.ThumbnailDisplay == _tdIcon) {
        // The room for a check box is added to the small icon's width. Without an icon the picture
        // area is empty and the text starts at the left edge.
        const int iw = st.SmallIconWidth > 0 ? st.SmallIconWidth + (st.ShowCheckboxes ? 20 : 0) : 0;
        areas.Picture = Edges(aLeft, aTop, aLeft + iw, aBottom);
        areas.Text = Edges(aLeft + iw + (st.SmallIconWidth > 0 ? pad : 0), aTop, aRight, aBottom);
        return areas;
    }
    QSize box = ThumbnailBox();
    if (st.ThumbnailDisplay == _tdHalfSize)
        box /= 2;
    if (left) {
        // Beside the text the picture area reaches down to the cell's bottom padding instead of
        // taking the box's height.
        areas.Picture = Edges(aLeft + p + 2, aTop + p + 2, aLeft + p + 2 + box.width(), aBottom - p - 2);
        areas.Text = Edges(aLeft + p + box.width() + 3 + pad, aTop + p + 1, aRight - p - 1, aBottom - p - 1);
    } else {
        areas.Picture = Edges(aLeft + p + 2, aTop + p + 2, aRight - p - 2, aTop + p + 2 + box.height());
        int textLeft = aLeft + p + 1;
        int textRight = aRight - p - 1;
        // A bottom check box shares the text's row whatever the text shows: the text keeps clear of it.
        // In image display the box stands a spacing further in (from the centred area's edge).
        if (st.ShowCheckboxes) {
            const int edge = st.ThumbnailDisplay == _tdImage ? s : 0;
            if (st.CheckBoxPosition == _cpBottomLeft)
                textLeft = aLeft + edge + st.CheckBoxWidth + p + st.TextMargin + 1;
            else if (st.CheckBoxPosition == _cpBottomRight)
                textRight = aRight - edge - st.CheckBoxWidth - p - st.TextMargin - 1;
        }
        areas.Text = Edges(textLeft, aBottom - TextHeight(false) - p - 1, textRight, aBottom - p - 1);
    }
    return areas;
}

QRect TThumbnailLayout::CheckBoxRect(const QRect &cellRect) const
{
    const TThumbnailLayoutSettings &st = Settings;
    const int s = Spacing();
    const int p = st.CellPadding;
    const bool left = st.ThumbnailPosition == _tpThumbLeft;
    const bool text = st.TextDisplay != _txNone;
    int cLeft = cellRect.left();
    int cRight = cellRect.left() + cellRect.width();
    const int cTop = cellRect.top();
    const int cBottom = cTop + std::max(cellRect.height(), DefaultRowHeight());
    if (st.ThumbnailDisplay == _tdImage) {
        // The check box belongs to the centred area, not to the full-width row. That area is
        // relative to the cell, so the cell's left edge is added again.
        const QRect area = CellAreas(QSize(cellRect.width(), cBottom - cTop)).Cell;
        cLeft += area.left();
        cRight = cellRect.left() + area.left() + area.width();
    }
    const TCheckBoxPositionType pos = st.CheckBoxPosition;
    int m = p - 1;
    // A corner shared with text gets the full padding as margin, the others one less, but not
    // under 1.
    if ((pos == _cpTopRight && left && text) || (pos == _cpBottomLeft && !left && text) ||
        (pos == _cpBottomRight && text))
        m = p;
    m = std::max(m, 1);
    const int bw = st.CheckBoxWidth;
    const int bh = st.CheckBoxHeight;
    const bool leftCorner = pos == _cpTopLeft || pos == _cpBottomLeft;
    const bool bottomCorner = pos == _cpBottomLeft || pos == _cpBottomRight;
    // Both sides get the same distance: for a cell from 0 to 114 with spacing 2, margin 1 and a
    // box of 16, x is 4 on the left or 94 on the right, leaving 4 free either way.
    const int x = leftCorner ? cLeft + s + m + 1 : cRight - bw - s - m - 1;
    int y = bottomCorner ? cBottom - bh - m - s - 1 : cTop + s + m + 1;
    // An icon row is too low for corners, so the box is centred vertically and only the left or
    // right choice still counts.
    if (st.ThumbnailDisplay == _tdIcon)
        y = cTop + (cBottom - cTop - bh) / 2;
    return {x, y, bw, bh};
}

void TThumbnailLayout::ApplyDisplayMode(TThumbnailLayoutSettings &settings, TThumbnailDisplayMode mode)
{
    // Sets only what the mode decides; sizes, spacing and check boxes stay. The two icon modes
    // also leave ThumbnailPosition as it was.
    switch (mode) {
    case _stlFilenames:
        settings.ThumbnailDisplay = _tdIcon;
        settings.TextDisplay = _txFilename;
        break;
    case _stlSmallThumbs:
        settings.ThumbnailDisplay = _tdHalfSize;
        settings.ThumbnailPosition = _tpThumbLeft;
        settings.TextDisplay = _txMultilineDetails;
        break;
    case _stlThumbnails:
        settings.ThumbnailDisplay = _tdFullSize;
        settings.ThumbnailPosition = _tpThumbTop;
        settings.TextDisplay = _txFilename;
        break;
    case _stlBigThumbs:
        settings.ThumbnailDisplay = _tdDoubleSize;
        settings.ThumbnailPosition = _tpThumbTop;
        settings.TextDisplay = _txMultilineDetails;
        break;
    case _stlFilmStrip:
        settings.ThumbnailDisplay = _tdImage;
        settings.ThumbnailPosition = _tpThumbTop;
        settings.TextDisplay = _txMultilineDetails;
        break;
    case _stlDetails:
        settings.ThumbnailDisplay = _tdIcon;
        settings.TextDisplay = _txDisplayFields;
        break;
    }
}

} // namespace vtl
