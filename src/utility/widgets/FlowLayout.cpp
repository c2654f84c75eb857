/*
 * Lays out items in wrapped rows with one walk, Arrange, that both measures and places. Qt asks
 * heightForWidth how tall a given width makes the layout, and setGeometry later runs the same walk
 * with placing on, so both find the same row breaks for the same width. Items get their size
 * hints, never less, and empty ones, such as hidden widgets, take neither space nor gap. The
 * layout owns its items.
 */
#include "utility/widgets/FlowLayout.h"

#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace vtl {

TFlowLayout::TFlowLayout(QWidget *parent)
    : QLayout(parent)
{}

TFlowLayout::~TFlowLayout()
{
    // takeAt gives null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void TFlowLayout::addItem(QLayoutItem *item)
{
    FItems.append(item);
}

int TFlowLayout::count() const
{
    return int(FItems.size());
}

QLayoutItem *TFlowLayout::itemAt(int index) const
{
    // value() gives null for an index out of range, the sign by which Qt's walks over a layout
    // end.
    return FItems.value(index);
}

QLayoutItem *TFlowLayout::takeAt(int index)
{
    return index >= 0 && index < FItems.size() ? FItems.takeAt(index) : nullptr;
}

Qt::Orientations TFlowLayout::expandingDirections() const
{
    return {};
}

bool TFlowLayout::hasHeightForWidth() const
{
    return true;
}

int TFlowLayout::heightForWidth(int width) const
{
    return Arrange(QRect(0, 0, width, 0), false);
}

QSize TFlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    int visible = 0;
    for (const QLayoutItem *item : FItems) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += hint.width();
        height = std::max(height, hint.height());
        ++visible;
    }
    const QMargins m = contentsMargins();
    // Three items 50 wide with a gap of 6 need 150 + 12 = 162 plus margins. The max keeps a layout
    // with nothing visible from subtracting a gap.
    return {width + std::max(0, visible - 1) * Gap() + m.left() + m.right(), height + m.top() + m.bottom()};
}

QSize TFlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : FItems)
        if (!item->isEmpty())
            size = size.expandedTo(item->sizeHint());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void TFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    (void)Arrange(rect, true);
}

int TFlowLayout::Gap() const
{
    if (spacing() >= 0)
        return spacing();
    const QWidget *owner = parentWidget();
    // A style may answer -1 for this metric, hence the floor of 0.
    return owner ? std::max(0, owner->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing)) : 6;
}

int TFlowLayout::Arrange(const QRect &rect, bool place) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    const int gap = Gap();
    int y = area.y();
    QList<QLayoutItem *> row;
    int rowWidth = 0;
    int rowHeight = 0;
    // Each row's items side by side, centred on the row's height.
    const auto finishRow = [&] {
        if (place) {
            int x = area.x();
            bool pushed = false;
            for (QLayoutItem *item : std::as_const(row)) {
                const QSize hint = item->sizeHint();
                // The first item aligned right takes the row's free space before it.
                if (!pushed && item->alignment().testFlag(Qt::AlignRight)) {
                    // In an area 100 wide, a row of 86 moves this item and those after it 14 to
                    // the right.
                    x += std::max(0, area.width() - rowWidth);
                    pushed = true;
                }
                item->setGeometry(QRect(QPoint(x, y + (rowHeight - hint.height()) / 2), hint));
                x += hint.width() + gap;
            }
        }
        y += rowHeight + gap;
        row.clear();
        rowWidth = 0;
        rowHeight = 0;
    };
    for (QLayoutItem *item : FItems) {
        if (item->isEmpty())
            continue;
        // With 100 to fill and a gap of 6, items of 40, 40 and 30 break before the third: 86 + 6 +
        // 30 is 122. An item wider than the area gets a row of its own.
        const QSize hint = item->sizeHint();
        // A new row when this item would pass the right edge of a row that holds something already.
        if (!row.isEmpty() && rowWidth + gap + hint.width() > area.width())
            finishRow();
        rowWidth += (row.isEmpty() ? 0 : gap) + hint.width();
        rowHeight = std::max(rowHeight, hint.height());
        row.append(item);
    }
    if (!row.isEmpty())
        finishRow();
    // finishRow adds a gap after the last row too, so one is taken off: two rows of 20 with a gap
    // of 6 reach 52 and count as 46.
    return std::max(0, y - gap - rect.y()) + m.bottom();
}

} // namespace vtl
