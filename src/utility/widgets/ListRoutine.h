// Routines the dialogs use on combo boxes (QComboBox), list boxes and check-list boxes (QListWidget,
// with checkable items for a check list): owner-drawn items through an item delegate whose painter
// errors never escape, the general item painter and its variants, bounded selection, text lookup,
// moving and deleting selected items, and check states as a string of "1" and "0".
//
// A list box is multi-select when its selection mode lets the user select more than one item; its
// item index is the current row.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>
#include <functional>
#include <vector>

class QComboBox;
class QFont;
class QListWidget;
class QPainter;
class QWidget;

namespace vtl {

// ---- Owner-drawn items ----

// What the painter of one item gets. The canvas comes with the brush and pen of the item's state
// (highlight when selected) and the control's font.
struct TOwnerDrawItem
{
    QWidget *Control;
    QPainter &Canvas;
    QRect Rect;
    int Index;
    QString Text;
    bool Selected;
};
using TOwnerDrawPainter = std::function<void(const TOwnerDrawItem &item)>;

// Paints the items of a combo box or list through a painter. When the painter raises, the error ends
// there: the delegate turns back to the standard drawing for good and the item is drawn that way.
class TOwnerDrawDelegate : public QStyledItemDelegate
{
public:
    TOwnerDrawDelegate(QWidget *Control, TOwnerDrawPainter Painter);

    bool IsStandardStyle() const { return FStandard; }
    // The least height of an item; 0 for the standard height.
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Height) { FItemHeight = Height; }
    // Every item exactly Height high, as a list of fixed rows.
    void SetFixedItemHeight(int Height)
    {
        FItemHeight = Height;
        FFixedHeight = true;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QWidget *FControl;
    TOwnerDrawPainter FPainter;
    mutable bool FStandard = false;
    int FItemHeight = 0;
    bool FFixedHeight = false;
};

// Installs an owner-drawing delegate (owned by the control) on a combo box or list.
TOwnerDrawDelegate *SetOwnerDraw(QComboBox &Combo, TOwnerDrawPainter Painter);
TOwnerDrawDelegate *SetOwnerDraw(QListWidget &List, TOwnerDrawPainter Painter);

// How text too long for its item is cut.
enum class TEllipsisMode : int
{
    None = 0,
    End = 1, // "..." at the end
    Path = 2 // shortened as a path
};

// The arguments of the general painter; every position may be -1 for "automatic".
struct TListItemOptions
{
    int ImageIndex = -1;
    int GraphicState = 0; // 1 enabled, 2 disabled, anything else as the control
    bool LinkSecondText = false;
    bool AlignSecondTextRight = false;
    int SecondTextPos = -1;
    QString SecondText;
    int GraphicTop = -1;
    int GraphicLeft = -1;
    int TextTop = -1;
    int TextLeft = -1;
    QImage Bitmap;             // used when wider than 1 pixel and no image of the list is chosen
    int SecondImageIndex = -1; // 9999: room is made but nothing drawn
    const std::vector<QImage> *Images = nullptr;
    TEllipsisMode EllipsisMode = TEllipsisMode::None;
};

// The general painter. Raises Exception "Unsupported Control Type" for a control that is no combo box
// or list.
void DrawListItem(QWidget *Control, QPainter &Canvas, const QRect &Rect, const QString &Text,
                  const TListItemOptions &Options);
void DrawListItemBitmap(QWidget *Control, QPainter &Canvas, const QRect &Rect, const QString &Text,
                        const QImage &Bitmap, TListItemOptions Options = {});
// The width an item drawn by DrawListItemBitmap at the automatic positions takes: the bitmap, the
// text and a small margin after it.
[[nodiscard]] int ListItemBitmapWidth(const QFont &Font, const QString &Text, const QImage &Bitmap);
// Raises the item height of an owner-drawn combo box to its font's text height plus twice the frame.
void FixComboItemHeight(QComboBox &Combo);

// ---- Selection and lookup ----

void SetComboIndexBounded(QComboBox &Combo, int Index);
// Selects the item with Text, else DefaultIndex (-1 clears the selection). An editable combo box takes
// Text as its edit text.
void SelectComboText(QComboBox &Combo, const QString &Text, int DefaultIndex);
bool IsListBoxEmpty(const QListWidget &List);
void ClearListBoxSelection(QListWidget &List);
void SelectAllListItems(QListWidget &List);
bool IsMultiSelect(const QListWidget &List);
// Selects the item at Index alone and makes it the current item: item 0 for an Index below 0, the last
// item for one beyond the end, nothing in an empty list. After selected items were removed, the item
// at the old index (or the last) is selected this way.
void SetListBoxIndexBounded(QListWidget &List, int Index);

// ---- Moving and deleting ----

void MoveListItemsDown(QListWidget &List);
void MoveListItemsUp(QListWidget &List);

// ---- Check lists ----

// Header items of a check list are neither checkable nor selectable.
void AddCheckListHeader(QListWidget &List, const QString &Text);
bool IsCheckListHeader(const QListWidget &List, int Index);
void SetAllChecked(QListWidget &List, bool Checked);
void CheckAllItems(QListWidget &List);
void UncheckAllItems(QListWidget &List);
int FirstCheckedIndex(const QListWidget &List);
// Makes the next ticked item after the current one current, wrapping to the top and going at most once
// through the list; nothing moves when no item is ticked.
void SelectNextCheckedItem(QListWidget &List);
void AddCheckedItem(QListWidget &List, const QString &Text, bool Checked);
struct TCheckedBits
{
    QString Bits;
    int Count = 0;
};
[[nodiscard]] TCheckedBits CheckedItemsToBits(const QListWidget &List);
void BitsToCheckedItems(QListWidget &List, const QString &Bits, bool Default);

} // namespace vtl
