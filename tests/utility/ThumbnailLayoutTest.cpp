/*
 * Checks the grid geometry of TThumbnailLayout and the item state of TThumbnailItemList without
 * opening a window. MakeLayout applies a mode, sets the sizes and then calls UpdateCounts, which
 * settles columns, rows and the top row. The tests go from item to cell rectangle and back through
 * GetItemAtPos, so each direction checks the other. Expected sizes come from the font at run time,
 * as text widths differ between systems.
 */
#include "utility/ThumbnailLayout.h"
#include "utility/Routine.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

using namespace vtl;

namespace {

// Name becomes part of the generated test name, so it must be unique and hold only letters, digits
// or underscores.
struct TModeCase
{
    TThumbnailDisplayMode Mode;
    const char *Name;
};

// UpdateCounts comes last because the counts depend on the mode's cell sizes; a test that changes
// mode or width later must call it again.
TThumbnailLayout MakeLayout(TThumbnailDisplayMode mode, int items)
{
    TThumbnailLayout layout;
    layout.Font = QFont(QStringLiteral("Arial"), 9);
    TThumbnailLayout::ApplyDisplayMode(layout.Settings, mode);
    layout.Width = 1280;
    layout.Height = 800;
    layout.ClientWidth = 1280 - layout.Settings.ScrollBarWidth;
    layout.ClientHeight = 800;
    layout.UpdateCounts(items);
    return layout;
}

// Column width and row height worked out from the font for each display mode.
void ExpectedSizes(const TThumbnailLayout &l, int &colWidth, int &rowHeight)
{
    // The margins are repeated as numbers, so a margin changed in the layout must be changed here
    // too.
    const QFontMetrics fm(l.Font);
    const int th = fm.boundingRect(QStringLiteral("1.gqT")).height();
    const int tw20 = fm.horizontalAdvance(QStringLiteral("12345678901234567890"));
    const int twDate = fm.horizontalAdvance(DateTimeToDisplayText(39804.530556));
    const int tw12 = fm.horizontalAdvance(QStringLiteral("123456789012"));
    const TThumbnailLayoutSettings &st = l.Settings;
    const int p = st.CellPadding;
    switch (st.ThumbnailDisplay) {
    case _tdIcon:
        colWidth = st.TextDisplay == _txDisplayFields ? l.ClientWidth : tw20 + 2;
        rowHeight = th + 2;
        break;
    case _tdHalfSize: // picture left, multiline details
        colWidth = (twDate + p) + 50 + 8 + 2 * p + 4;
        // A text height of 15 gives 51, which beats 47; a height of 13 gives 45 and 47 wins.
        rowHeight = std::max(3 * th + 6, 47) + 8 + 2 * p + 2;
        break;
    case _tdFullSize: // picture on top, file name
        // With padding 2 and a narrow caption this is 102 + 8 + 4 + 2 = 116; a text height of 15
        // makes the row 90 + 8 + 4 + 17 + 4 = 123.
        colWidth = std::max(tw12, 102) + 8 + 2 * p + 2;
        rowHeight = 90 + 8 + 2 * p + (th + p) + 4;
        break;
    case _tdDoubleSize:
        colWidth = std::max(twDate, 202) + 8 + 2 * p + 2;
        rowHeight = 180 + 8 + 2 * p + (th + p) + 4;
        break;
    case _tdImage:
        colWidth = l.ClientWidth;
        rowHeight = 300 + 8 + 2 * p + (th + p) + 4;
        break;
    }
}

} // namespace

class ThumbnailLayoutModes : public ::testing::TestWithParam<TModeCase>
{};

TEST_P(ThumbnailLayoutModes, SizesCountsAndHitTest)
{
    const int items = 100;
    TThumbnailLayout l = MakeLayout(GetParam().Mode, items);
    int colWidth = 0;
    int rowHeight = 0;
    ExpectedSizes(l, colWidth, rowHeight);
    EXPECT_EQ(l.DefaultColWidth(), colWidth);
    EXPECT_EQ(l.DefaultRowHeight(), rowHeight);
    // A column width of 116 gives 1262 / 116 = 10 columns. A column as wide as the client area,
    // 1264, gives 0, raised to 1.
    const int cols = std::max(1, (1280 - 16 - 2) / colWidth);
    EXPECT_EQ(l.ColCount(), cols);
    const int h = l.Heading();
    // Rows fill the window or hold all items, whichever needs more. With 10 columns, rows of 123
    // and no heading that is the larger of 798 / 123 = 6 and 100 / 10 = 10.
    EXPECT_EQ(l.RowCount(), std::max((798 / rowHeight) - h, CeilToInt(double(items) / cols)) + h);

    // Every cell's centre hits its item; the spacing margin hits none when inside only.
    const int s = l.Spacing();
    for (int item : {0, 1, cols - 1, cols}) {
        int col = 0;
        int row = 0;
        l.CellOfItem(item, col, row);
        const QRect cell = l.CellRect(col, row);
        ASSERT_FALSE(cell.isEmpty()) << item;
        EXPECT_EQ(l.GetItemAtPos(cell.center().x(), cell.center().y(), true, true), item);
        // This is the last pixel of the left margin, so the fourth argument decides whether it
        // hits.
        EXPECT_EQ(l.GetItemAtPos(cell.left() + s - 1, cell.center().y(), true, true), -1);
        EXPECT_EQ(l.GetItemAtPos(cell.left() + s - 1, cell.center().y(), true, false), item);
        EXPECT_EQ(l.GetItemAtPos(cell.center().x(), cell.top() + cell.height() - s, true, true), -1);
    }
    // The heading row of details display hits no item; the first item sits in row 1.
    if (h == 1) {
        EXPECT_EQ(l.GetItemAtPos(5, rowHeight / 2, true, true), -1);
        int col = 0;
        int row = 0;
        l.CellOfItem(0, col, row);
        EXPECT_EQ(row, 1);
    }
    // Cell areas lie inside the cell picture, the text area below or beside the picture.
    const QSize picture = l.CellPictureSize(l.CellRect(0, h));
    const TThumbnailCellAreas areas = l.CellAreas(picture);
    EXPECT_TRUE(QRect(QPoint(0, 0), picture).contains(areas.Cell));
    EXPECT_TRUE(areas.Cell.contains(areas.Text) || areas.Text.isEmpty());
    EXPECT_FALSE(areas.Picture.intersects(areas.Text));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ThumbnailLayoutModes,
    ::testing::Values(TModeCase{_stlFilenames, "Filenames"}, TModeCase{_stlSmallThumbs, "SmallThumbs"},
                      TModeCase{_stlThumbnails, "Thumbnails"}, TModeCase{_stlBigThumbs, "BigThumbs"},
                      TModeCase{_stlFilmStrip, "FilmStrip"}, TModeCase{_stlDetails, "Details"}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(ThumbnailLayout, AfterLastItemAndSmallGrids)
{
    TThumbnailLayout l = MakeLayout(_stlThumbnails, 3);
    // A few items still fill the window with rows; cells after the last item are empty.
    EXPECT_GT(l.RowCount(), 1);
    // Items 0 to 2 fill three columns, so column 3 is an empty cell that still has a rectangle.
    const QRect last = l.CellRect(3, 0);
    ASSERT_FALSE(last.isEmpty());
    EXPECT_EQ(l.GetItemAtPos(last.center().x(), last.center().y(), true, true), -1);
    // With the third argument false an empty cell yields the last item, but points outside the
    // columns still give -1.
    EXPECT_EQ(l.GetItemAtPos(last.center().x(), last.center().y(), false, true), 2);
    EXPECT_EQ(l.GetItemAtPos(-1, 5, false, false), -1);
    EXPECT_EQ(l.GetItemAtPos(l.ColCount() * l.DefaultColWidth() + 1, 5, false, false), -1);

    // A grid narrower than one column keeps one column.
    l.Width = 40;
    // Only Width has changed, so the column count has to follow it and not ClientWidth.
    l.UpdateCounts(10);
    EXPECT_EQ(l.ColCount(), 1);
    EXPECT_EQ(l.RowCount(), 10);

    // No parent: no text is measured.
    l.HasParent = false;
    EXPECT_EQ(l.TextWidth(true), 0);
    EXPECT_EQ(l.TextHeight(true), 0);
}

TEST(ThumbnailLayout, ScrolledRowsAndVisibleCounts)
{
    TThumbnailLayout l = MakeLayout(_stlThumbnails, 200);
    const int rowHeight = l.DefaultRowHeight();
    // Rows of 123 in 800 pixels give 6 whole rows and 7 with the cut one.
    EXPECT_EQ(l.VisibleRows(), 800 / rowHeight);
    EXPECT_EQ(l.PartlyVisibleRows(), CeilToInt(800.0 / rowHeight));
    l.TopRow = 2;
    // Rows above the top row have an empty rectangle. With 10 columns the first cell in view now
    // holds item 20.
    EXPECT_TRUE(l.CellRect(0, 1).isEmpty());
    EXPECT_EQ(l.CellRect(0, 2).top(), 0);
    EXPECT_EQ(l.GetItemAtPos(l.DefaultColWidth() / 2, rowHeight / 2, true, true), 2 * l.ColCount());
}

// One settings object passes through all three modes, so a mode that moved the thumbnail away from
// the left would fail the next check.
TEST(ThumbnailLayout, DisplayModeKeepsPositionForIconModes)
{
    TThumbnailLayoutSettings st;
    TThumbnailLayout::ApplyDisplayMode(st, _stlSmallThumbs);
    TThumbnailLayout::ApplyDisplayMode(st, _stlFilenames);
    EXPECT_EQ(st.ThumbnailPosition, _tpThumbLeft);
    EXPECT_EQ(st.ThumbnailDisplay, _tdIcon);
    TThumbnailLayout::ApplyDisplayMode(st, _stlDetails);
    EXPECT_EQ(st.TextDisplay, _txDisplayFields);
    EXPECT_EQ(st.ThumbnailPosition, _tpThumbLeft);
}

// QRect's right and bottom are the last pixels inside, hence the + 1. In a cell from x 116 to 231
// with spacing 4 and padding 2, the 13 pixel box starts at 116 + 4 + 2 + 1 = 123 on the bottom
// left and at 232 - 13 - 4 - 2 - 1 = 212 on the bottom right, 7 pixels free either way. Top
// corners sit one pixel nearer the edges.
TEST(ThumbnailLayout, CheckBoxCorners)
{
    TThumbnailLayout l = MakeLayout(_stlThumbnails, 10);
    l.Settings.ShowCheckboxes = true;
    const QRect cell = l.CellRect(1, 0);
    const int s = l.Spacing();
    const int p = l.Settings.CellPadding;
    struct
    {
        TCheckBoxPositionType Pos;
        int X, Y;
    } cases[] = {
        {_cpBottomLeft, cell.left() + s + p + 1, cell.bottom() + 1 - 13 - p - s - 1},
        {_cpBottomRight, cell.right() + 1 - 13 - s - p - 1, cell.bottom() + 1 - 13 - p - s - 1},
        {_cpTopLeft, cell.left() + s + (p - 1) + 1, cell.top() + s + (p - 1) + 1},
        {_cpTopRight, cell.right() + 1 - 13 - s - (p - 1) - 1, cell.top() + s + (p - 1) + 1},
    };
    for (const auto &c : cases) {
        l.Settings.CheckBoxPosition = c.Pos;
        const QRect box = l.CheckBoxRect(cell);
        EXPECT_EQ(box.topLeft(), QPoint(c.X, c.Y)) << c.Pos;
        EXPECT_TRUE(cell.contains(box)) << c.Pos;
    }
    // A bottom-left box moves the caption's left edge past it.
    l.Settings.CheckBoxPosition = _cpBottomLeft;
    // CellAreas counts from the cell picture's own corner, so the box is worked out for a
    // rectangle at 0, 0 too.
    const TThumbnailCellAreas areas = l.CellAreas(l.CellPictureSize(cell));
    EXPECT_GT(areas.Text.left(), l.CheckBoxRect(QRect(QPoint(0, 0), cell.size())).right());
}

// Wherever the text shares the cell's bottom with a check box, it starts (or ends) clear of the box,
// whatever the text shows.
TEST(ThumbnailLayout, TextBesideABottomCheckBoxLeavesItsRoom)
{
    const TThumbnailDisplayMode modes[] = {_stlThumbnails, _stlBigThumbs, _stlFilmStrip};
    for (const TThumbnailDisplayMode mode : modes) {
        for (const TCheckBoxPositionType pos : {_cpBottomLeft, _cpBottomRight}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", corner " << pos);
            TThumbnailLayout l = MakeLayout(mode, 10);
            l.Settings.ShowCheckboxes = true;
            l.Settings.CheckBoxPosition = pos;
            const QSize picture = l.CellPictureSize(l.CellRect(1, 0));
            const QRect box = l.CheckBoxRect(QRect(QPoint(0, 0), picture));
            const QRect text = l.CellAreas(picture).Text;
            ASSERT_FALSE(text.isEmpty());
            // A tiny text rectangle would pass this check, so the next one also demands a least
            // width.
            EXPECT_FALSE(text.intersects(box))
                << text.left() << ".." << text.right() << " box " << box.left() << ".." << box.right();
            // The text keeps the rest of the cell's width.
            EXPECT_GE(text.width(),
                      l.CellAreas(picture).Cell.width() - 2 * box.width() - 2 * l.Settings.TextMargin - 20);
        }
    }
}

// Index -1 means no current item, but every item when given to SetSelected. Paths differing only
// in case stay separate.
TEST(ThumbnailItemList, SelectionAndCurrentItem)
{
    TThumbnailItemList list;
    list.SetItems({QStringLiteral("/a/B.jpg"), QStringLiteral("/a/b.jpg"), QStringLiteral("/a/c.jpg")});
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.ItemIndex(), -1);
    list.SetItemIndex(2);
    list.SetItemIndex(7); // ignored
    EXPECT_EQ(list.ItemIndex(), 2);
    list.SetSelected(1, true);
    list.SetSelected(9, true); // ignored
    EXPECT_EQ(list.SelectedCount(), 1);
    list.SetSelected(-1, true);
    EXPECT_EQ(list.SelectedCount(), 3);
    list.SetSelected(-1, false);
    EXPECT_EQ(list.SelectedCount(), 0);
    EXPECT_EQ(list.Item(0), QStringLiteral("/a/B.jpg"));
    EXPECT_EQ(list.Item(3), QString());
    list.Clear();
    EXPECT_EQ(list.ItemIndex(), -1);
}

namespace {

// A Qt message handler is a plain function that captures nothing, so texts go to a static list,
// which must be cleared before each use.
QStringList &CriticalMessages()
{
    static QStringList messages;
    return messages;
}

void CollectCritical(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtCriticalMsg)
        CriticalMessages() << text;
}

} // namespace

// Changes at an index the list does not have are faults of the caller: each is reported and the list
// stays as it was.
TEST(ThumbnailItemList, ChangesOutOfRangeAreReportedAndLeaveTheList)
{
    TThumbnailItemList list;
    const QStringList items = {QStringLiteral("/a/1.jpg"), QStringLiteral("/a/2.jpg"),
                               QStringLiteral("/a/3.jpg")};
    list.SetItems(items);
    list.SetItemIndex(1);
    CriticalMessages().clear();
    // The old handler is put back before the checks, so their output and later tests are not
    // swallowed by the collector.
    const QtMessageHandler previous = qInstallMessageHandler(CollectCritical);
    list.SetItem(3, QStringLiteral("/a/x.jpg"));
    list.SetItem(-1, QStringLiteral("/a/x.jpg"));
    list.Delete(3);
    list.Delete(-1);
    list.Move(0, 3);
    list.Move(-1, 1);
    list.Move(1, 1); // no move, and no fault
    qInstallMessageHandler(previous);

    EXPECT_EQ(list.Items(), items);
    EXPECT_EQ(list.ItemIndex(), 1);
    ASSERT_EQ(CriticalMessages().size(), 6) << CriticalMessages().join(QLatin1Char('\n')).toStdString();
    for (const QString &message : CriticalMessages())
        EXPECT_TRUE(message.startsWith(QStringLiteral("Check failed: "))) << message.toStdString();
}

// A display mode with fewer, taller rows may leave the top row far down; the next mode still shows as
// many rows as fit, down to the last.
TEST(ThumbnailLayout, AModeChangeKeepsTheViewFull)
{
    const struct
    {
        TThumbnailDisplayMode From, To;
        int Items;
    } cases[] = {{_stlFilmStrip, _stlDetails, 14},
                 {_stlFilmStrip, _stlThumbnails, 14},
                 {_stlFilmStrip, _stlSmallThumbs, 300},
                 {_stlBigThumbs, _stlFilenames, 14},
                 {_stlThumbnails, _stlFilmStrip, 14}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.From << " to " << c.To << ", " << c.Items << " items");
        TThumbnailLayout l = MakeLayout(c.From, c.Items);
        // Scrolled as far down as the first mode goes: its last row at the bottom.
        l.TopRow = l.RowCount();
        // The top row was set one past the end, so it must be pulled back: 14 rows with 2 in view
        // give 12.
        l.UpdateCounts(c.Items);
        EXPECT_EQ(l.TopRow + l.VisibleRows(), l.RowCount());

        TThumbnailLayout::ApplyDisplayMode(l.Settings, c.To);
        l.UpdateCounts(c.Items);
        const int rowHeight = l.DefaultRowHeight();
        // Rows of 20 with a heading give (800 - 20) / 20 = 39, but 14 items make 39 rows in all,
        // 38 below the heading, so the smaller value counts.
        const int fit = (l.ClientHeight - l.Heading() * rowHeight) / rowHeight;
        EXPECT_EQ(l.VisibleRows(), std::min(fit, l.RowCount() - l.Heading())) << "top row " << l.TopRow;
        int col = 0;
        int lastRow = 0;
        l.CellOfItem(c.Items - 1, col, lastRow);
        // Row numbers include the heading, so this is true when all items fit at once. A top row
        // of 12 kept from the old mode would then hide them.
        if (lastRow < fit + l.Heading()) {
            EXPECT_EQ(l.TopRow, l.Heading());
            EXPECT_FALSE(l.CellRect(0, l.Heading()).isEmpty()) << "the first item is out of view";
        }
    }
}
