/*
 * Checks functions that act on combo boxes and list widgets: choosing a row within bounds, moving
 * selected rows, turning check marks into a bit string and back, and drawing items through a
 * delegate. The list tests fill a small widget, call a function and read the widget back,
 * comparing row order and selection as whole lists. The drawing tests paint into images and look
 * at single pixels, or count painter calls and ask the delegate for its state. Each test builds
 * its own widgets, so none depends on the order they run in.
 */
#include "utility/widgets/ListRoutine.h"
#include "platform/Exception.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <gtest/gtest.h>
#include <stdexcept>

namespace vtl {
namespace {

QStringList Texts(const QListWidget &list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

// Walks the rows from the top, so the result is ascending whatever order the rows were selected
// in; expected vectors must be written ascending too.
std::vector<int> SelectedRows(const QListWidget &list)
{
    std::vector<int> rows;
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->isSelected())
            rows.push_back(i);
    return rows;
}

// Each text is the row the item started in, so after a move the texts tell where every item came
// from.
void Fill(QListWidget &list, int count, QAbstractItemView::SelectionMode mode)
{
    list.setSelectionMode(mode);
    for (int i = 0; i < count; ++i)
        list.addItem(QString::number(i));
}

TEST(ListSelection, BoundedIndexAndLookup)
{
    QComboBox combo;
    // An empty combo has no index to clamp to, so 3 leaves it at -1.
    SetComboIndexBounded(combo, 3);
    EXPECT_EQ(combo.currentIndex(), -1);
    combo.addItems({"a", "b", "c", "d", "e"});
    // With five items the valid range is 0 to 4: 99 comes down to 4 and -3 goes up to 0.
    const std::pair<int, int> cases[] = {{99, 4}, {-3, 0}, {2, 2}, {4, 4}};
    for (const auto &[index, selected] : cases) {
        SetComboIndexBounded(combo, index);
        EXPECT_EQ(combo.currentIndex(), selected) << index;
    }

    // The last argument counts only when the text is not found: "c" is at 2 and the 0 is ignored.
    // For "zz" the 99 is clamped to 4, but -1 clears the selection instead of being raised to 0 as
    // SetComboIndexBounded does.
    SelectComboText(combo, "c", 0);
    EXPECT_EQ(combo.currentIndex(), 2);
    SelectComboText(combo, "zz", 99);
    EXPECT_EQ(combo.currentIndex(), 4);
    SelectComboText(combo, "zz", -1);
    EXPECT_EQ(combo.currentIndex(), -1);
    QComboBox numbers;
    numbers.addItems({"10", "20", "30"});
    numbers.setEditable(true);
    // An editable combo keeps a text that is not in its list; falling back to index 0 would show
    // "10" instead.
    SelectComboText(numbers, "free text", 0);
    EXPECT_EQ(numbers.currentText(), "free text");

    QListWidget list;
    EXPECT_TRUE(IsListBoxEmpty(list));
    // Rows whose texts are all blank still count as an empty list; the first row with a text ends
    // that.
    list.addItems({"", ""});
    EXPECT_TRUE(IsListBoxEmpty(list));
    list.addItem("x");
    EXPECT_FALSE(IsListBoxEmpty(list));

    QListWidget multi;
    Fill(multi, 4, QAbstractItemView::MultiSelection);
    SelectAllListItems(multi);
    EXPECT_EQ(SelectedRows(multi).size(), 4u);
    ClearListBoxSelection(multi);
    EXPECT_TRUE(SelectedRows(multi).empty());
}

// The bounded index selects one item alone, also in a list that lets several be selected.
TEST(ListSelection, BoundedListIndexSelectsOneItem)
{
    QListWidget empty;
    SetListBoxIndexBounded(empty, 0);
    EXPECT_EQ(empty.currentRow(), -1);
    for (const auto mode : {QAbstractItemView::SingleSelection, QAbstractItemView::ExtendedSelection}) {
        QListWidget list;
        Fill(list, 4, mode);
        const std::pair<int, int> cases[] = {{2, 2}, {9, 3}, {-1, 0}, {3, 3}};
        for (const auto &[index, selected] : cases) {
            // Row 1 is selected beforehand so that a leftover shows: in the extended mode, a call
            // that only added its row would give {1, 2} for index 2 instead of {2}.
            list.item(1)->setSelected(true);
            SetListBoxIndexBounded(list, index);
            EXPECT_EQ(list.currentRow(), selected) << index;
            EXPECT_EQ(SelectedRows(list), std::vector<int>{selected}) << index;
        }
    }
}

TEST(ListMoving, SingleSelectWrapsAround)
{
    QListWidget list;
    Fill(list, 4, QAbstractItemView::SingleSelection);
    list.setCurrentRow(3);
    // Wrapping rotates the list and does not swap its ends: "3" goes to the top and the others
    // each slide down one row. Moving up from row 0 undoes it.
    MoveListItemsDown(list);
    EXPECT_EQ(Texts(list), (QStringList{"3", "0", "1", "2"}));
    EXPECT_EQ(list.currentRow(), 0);
    MoveListItemsUp(list);
    EXPECT_EQ(Texts(list), (QStringList{"0", "1", "2", "3"}));
    EXPECT_EQ(list.currentRow(), 3);
    // Away from the ends a move just trades places with the neighbour, and the current row follows
    // the item.
    list.setCurrentRow(1);
    MoveListItemsDown(list);
    EXPECT_EQ(Texts(list), (QStringList{"0", "2", "1", "3"}));
    EXPECT_EQ(list.currentRow(), 2);

    QListWidget one;
    Fill(one, 1, QAbstractItemView::SingleSelection);
    one.setCurrentRow(0);
    MoveListItemsDown(one);
    EXPECT_EQ(Texts(one), QStringList{"0"});
}

TEST(ListMoving, MultiSelectStopsAtBlocksAtTheEnds)
{
    // In {0, 3} up, row 0 is already at the top and stays, while 3 passes 2, giving {0, 2}. In {0,
    // 1} up, row 1 must stay as well: passing the held row 0 would change the order within the
    // selected block. Moving down mirrors this from the last row.
    const struct
    {
        std::vector<int> selected;
        bool up;
        QStringList texts;
        std::vector<int> after;
    } cases[] = {
        {{0, 1}, true, {"0", "1", "2", "3", "4"}, {0, 1}},
        {{2, 4}, true, {"0", "2", "1", "4", "3"}, {1, 3}},
        {{0, 3}, true, {"0", "1", "3", "2", "4"}, {0, 2}},
        {{3, 4}, false, {"0", "1", "2", "3", "4"}, {3, 4}},
        {{0, 2}, false, {"1", "0", "3", "2", "4"}, {1, 3}},
        {{1, 4}, false, {"0", "2", "1", "3", "4"}, {2, 4}},
    };
    for (const auto &c : cases) {
        QListWidget list;
        Fill(list, 5, QAbstractItemView::MultiSelection);
        for (const int row : c.selected)
            list.item(row)->setSelected(true);
        if (c.up)
            MoveListItemsUp(list);
        else
            MoveListItemsDown(list);
        EXPECT_EQ(Texts(list), c.texts) << c.up;
        EXPECT_EQ(SelectedRows(list), c.after) << c.up;
    }
}

TEST(CheckLists, BitsAndStates)
{
    QListWidget list;
    EXPECT_EQ(CheckedItemsToBits(list).Bits, "");
    EXPECT_EQ(CheckedItemsToBits(list).Count, 0);
    EXPECT_EQ(FirstCheckedIndex(list), -1);
    for (int i = 0; i < 4; ++i)
        AddCheckedItem(list, QString::number(i), false);
    // The string covers rows 0 and 1 only; rows 2 and 3 take the last argument, true, which gives
    // "1011" and a count of 3.
    BitsToCheckedItems(list, "10", true);
    EXPECT_EQ(CheckedItemsToBits(list).Bits, "1011");
    EXPECT_EQ(CheckedItemsToBits(list).Count, 3);
    UncheckAllItems(list);
    EXPECT_EQ(FirstCheckedIndex(list), -1);
    list.item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(FirstCheckedIndex(list), 2);
    CheckAllItems(list);
    EXPECT_EQ(CheckedItemsToBits(list).Bits, "1111");

    // A header is never checked.
    AddCheckListHeader(list, ">Group");
    EXPECT_TRUE(IsCheckListHeader(list, 4));
    EXPECT_FALSE(IsCheckListHeader(list, 0));
    CheckAllItems(list);
    // The fifth "1" falls on the header and is ignored. The header still has its place in the
    // string as "0", so a bit's position stays equal to its row.
    BitsToCheckedItems(list, "11111", false);
    EXPECT_EQ(CheckedItemsToBits(list).Bits, "11110");
}

class OwnerDraw : public testing::Test
{
protected:
    // The grab renders the widget before it returns, so the item painter has run by the time the
    // caller looks at its effects.
    static QImage Paint(QWidget &widget)
    {
        widget.resize(200, 120);
        widget.show();
        return widget.grab().toImage();
    }
};

TEST_F(OwnerDraw, PainterErrorsTurnTheControlStandard)
{
    QListWidget list;
    list.addItems({"one", "two", "three"});
    int calls = 0;
    TOwnerDrawDelegate *delegate = SetOwnerDraw(list, [&](const TOwnerDrawItem &item) {
        ++calls;
        if (item.Index == 1)
            throw std::runtime_error("broken item");
        item.Canvas.fillRect(item.Rect, Qt::red);
    });
    ASSERT_FALSE(delegate->IsStandardStyle());
    const QImage image = Paint(list);
    // Rows 0 and 1 must both reach the painter, the second one throwing. It is a lower bound
    // because showing and grabbing may each paint.
    EXPECT_GE(calls, 2);
    EXPECT_TRUE(delegate->IsStandardStyle());
    EXPECT_FALSE(image.isNull());

    // An unsupported control in the general painter raises to its caller and is caught by the delegate.
    QComboBox combo;
    combo.addItems({"a", "b"});
    QLabel label;
    // The label is a control the general painter does not support, so this callback throws each
    // time it is run.
    TOwnerDrawDelegate *comboDelegate = SetOwnerDraw(combo, [&](const TOwnerDrawItem &item) {
        DrawListItem(&label, item.Canvas, item.Rect, item.Text, {});
    });
    QImage canvasImage(100, 20, QImage::Format_RGB32);
    QPainter canvas(&canvasImage);
    try {
        DrawListItem(&label, canvas, QRect(0, 0, 100, 20), "x", {});
        ADD_FAILURE() << "no exception";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), "Unsupported Control Type");
    }
    canvas.end();
    // The callback draws the rows of the popup, so the popup is painted here to make it throw
    // before the state is checked.
    combo.showPopup();
    combo.view()->grab();
    combo.hidePopup();
    EXPECT_TRUE(comboDelegate->IsStandardStyle());
}

TEST_F(OwnerDraw, GeneralPainterPlacesGraphicAndTexts)
{
    QListWidget list;
    QImage canvasImage(300, 24, QImage::Format_RGB32);
    canvasImage.fill(Qt::white);
    QImage bitmap(16, 16, QImage::Format_RGB32);
    bitmap.fill(Qt::green);
    {
        // The block ends the painter before the pixels are read.
        QPainter canvas(&canvasImage);
        canvas.setBrush(Qt::white);
        canvas.setPen(Qt::black);
        TListItemOptions options;
        options.SecondText = QStringLiteral("link");
        options.LinkSecondText = true;
        options.AlignSecondTextRight = true;
        DrawListItemBitmap(&list, canvas, QRect(0, 0, 300, 24), QStringLiteral("Item"), bitmap, options);
    }
    // The bitmap at (2, (24 - 16) / 2), the link in blue at the right end.
    EXPECT_EQ(canvasImage.pixel(2, 4), qRgb(0, 255, 0));
    // A 16 pixel bitmap at (2, 4) ends at (17, 19), so x = 18 is the first column past it.
    EXPECT_EQ(canvasImage.pixel(17, 19), qRgb(0, 255, 0));
    EXPECT_NE(canvasImage.pixel(18, 12), qRgb(0, 255, 0));
    bool blueAtRight = false;
    bool blueAtLeft = false;
    // Low red rules out the white ground and high blue rules out the green bitmap, which leaves
    // the link's own pixels.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 300; ++x)
            if (qBlue(canvasImage.pixel(x, y)) > 200 && qRed(canvasImage.pixel(x, y)) < 60)
                (x > 200 ? blueAtRight : blueAtLeft) = true;
    EXPECT_TRUE(blueAtRight);
    EXPECT_FALSE(blueAtLeft);

    // A disabled list box draws a greyed bitmap.
    list.setEnabled(false);
    QImage disabled(300, 24, QImage::Format_RGB32);
    {
        QPainter canvas(&disabled);
        DrawListItemBitmap(&list, canvas, QRect(0, 0, 300, 24), QStringLiteral("Item"), bitmap);
    }
    // The bitmap is pure green, so equal channels show that its colour was taken out.
    const QRgb grey = disabled.pixel(2, 4);
    EXPECT_EQ(qRed(grey), qGreen(grey));
    EXPECT_EQ(qGreen(grey), qBlue(grey));
}

TEST_F(OwnerDraw, ItemHeight)
{
    QComboBox combo;
    TOwnerDrawDelegate *delegate = SetOwnerDraw(combo, {});
    FixComboItemHeight(combo);
    EXPECT_GE(delegate->ItemHeight(), QFontMetrics(combo.font()).height());
    // A height already above what the font needs is kept, not brought back down.
    delegate->SetItemHeight(500);
    FixComboItemHeight(combo);
    EXPECT_EQ(delegate->ItemHeight(), 500);
}

} // namespace
} // namespace vtl
