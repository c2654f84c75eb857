// Headless parts of the thumbnail grid: the item list the grid shows (file paths, selection, current
// item) and the cell geometry of every display mode (cell sizes, counts, areas, check boxes, hit test).
#pragma once

#include <QFont>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <vector>

namespace vtl {

enum TThumbnailDisplayType : int
{
    _tdFullSize,
    _tdHalfSize,
    _tdIcon,
    _tdImage,
    _tdDoubleSize
};
enum TThumbnailPositionType : int
{
    _tpThumbTop,
    _tpThumbLeft
};
enum TTextDisplayType : int
{
    _txNone,
    _txFilename,
    _txMultilineDetails,
    _txDisplayFields
};
enum TThumbnailStyleType : int
{
    _tsNone,
    _tsFlat,
    _tsButtons,
    _tsWindowsModern
};
enum TThumbnailDisplayMode : int
{
    _stlFilenames,
    _stlSmallThumbs,
    _stlThumbnails,
    _stlBigThumbs,
    _stlFilmStrip,
    _stlDetails
};
enum TCheckBoxClickAreaType : int
{
    _ccOnCheckBox,
    _ccRow,
    _ccHalf,
    _ccCell
};
enum TCheckBoxPositionType : int
{
    _cpTopLeft,
    _cpTopRight,
    _cpBottomLeft,
    _cpBottomRight
};

// One column of a details row.
struct TTextFieldRecord
{
    QString Text;
    int Width = 0; // pixels
};
using TArrayTextFields = std::vector<TTextFieldRecord>;

// The list whose items a grid shows: item texts are file paths, the item order is the cell order.
class TThumbnailItemList : public QObject
{
    Q_OBJECT
public:
    explicit TThumbnailItemList(QObject *parent = nullptr);

    int Count() const { return static_cast<int>(FItems.size()); }
    QString Item(int index) const;
    QStringList Items() const;
    void Add(const QString &item);
    void SetItems(const QStringList &items);
    // Replaces the text of one item, keeping its selection; invalid indices are ignored.
    void SetItem(int index, const QString &item);
    // Inserts before index (at the end when index is out of range); removes one item.
    void Insert(int index, const QString &item);
    void Delete(int index);
    void Clear();
    // Moves one item, keeping its identity and selection; the item index follows the item it was on.
    void Move(int from, int to);

    // Every item has an identity of its own that stays with it while it moves: a new item gets a new
    // one, SetItem keeps it, and SetItems keeps the identity of each text it keeps (the k-th item of a
    // text takes the identity of the k-th item of that text before).
    quint64 ItemId(int index) const;

    bool Selected(int index) const;
    // Sets one flag; an index of -1 sets every item. Invalid indices are ignored. False when the list
    // refused: without MultiSelect a second item cannot be selected.
    bool SetSelected(int index, bool select);
    bool MultiSelect = true;
    int SelectedCount() const;

    int ItemIndex() const { return FItemIndex; }
    // -1 or a valid index; anything else is ignored.
    void SetItemIndex(int index);

signals:
    void Changed();
    // An item's selection flag or whether it is the current item changed; -1: any item's may have.
    void StateChanged(int index);

private:
    struct TItem
    {
        QString Text;
        bool Selected = false;
        quint64 Id = 0;
    };
    TItem MakeItem(const QString &text) { return {text, false, ++FLastId}; }
    std::vector<TItem> FItems;
    int FItemIndex = -1;
    quint64 FLastId = 0;
};

// Everything the cell measures depend on.
struct TThumbnailLayoutSettings
{
    TThumbnailDisplayType ThumbnailDisplay = _tdFullSize;
    TThumbnailPositionType ThumbnailPosition = _tpThumbTop;
    TTextDisplayType TextDisplay = _txFilename;
    int ThumbnailWidth = 100;
    int ThumbnailHeight = 90;
    int LargeThumbnailWidth = 350;
    int LargeThumbnailHeight = 300;
    int TextMargin = 3;
    int CellPadding = 5;
    int CellSpacing = 4;
    int FilenameTextWidth = 0;
    int ThumbnailTextWidth = 0;
    bool ImagesModeAsFilmStrip = false;
    bool ShowCheckboxes = false;
    TCheckBoxPositionType CheckBoxPosition = _cpBottomLeft;
    // Small icon size of the attached icon list; 0 without one.
    int SmallIconWidth = 0;
    int SmallIconHeight = 0;
    int CheckBoxWidth = 13;
    int CheckBoxHeight = 13;
    // The vertical scroll bar's width.
    int ScrollBarWidth = 16;
};

// The areas of one cell, in the coordinates of its cell picture (0, 0 at the cell's top left).
struct TThumbnailCellAreas
{
    QRect Cell;    // the cell area A
    QRect Picture; // picture area (the icon area in icon display)
    QRect Text;
};

class TThumbnailLayout
{
public:
    TThumbnailLayout();

    TThumbnailLayoutSettings Settings;
    QFont Font;
    // Whether text is measured (the grid has a parent); measures are 0 otherwise.
    bool HasParent = true;
    int Width = 0; // the grid's outer size
    int Height = 0;
    int ClientWidth = 0;
    int ClientHeight = 0;
    int TopRow = 0; // first visible scrolling row (counts the heading row)

    bool HasHeading() const { return Settings.TextDisplay == _txDisplayFields; }
    int Heading() const { return HasHeading() ? 1 : 0; }
    bool FilmStrip() const { return Settings.ThumbnailDisplay == _tdImage && Settings.ImagesModeAsFilmStrip; }

    int TextWidthOf(const QString &text) const;
    int TextHeightUnit() const; // Th
    int Spacing() const;        // s
    int Pad() const;
    int TextWidth(bool withPad) const;
    int TextHeight(bool withPad) const;
    QSize ThumbnailBox() const;
    int DefaultColWidth() const;
    int DefaultRowHeight() const;

    // Recomputes the column and row counts for the current size and item count; true when they changed.
    bool UpdateCounts(int itemCount);
    int ColCount() const { return FColCount; }
    int RowCount() const { return FRowCount; }
    int ItemCount() const { return FItemCount; }
    // Rows fully visible below the heading, and those at least partly visible.
    int VisibleRows() const;
    // The last top row: the one that shows the last row at the bottom of the view, so that the view
    // holds as many rows as fit. UpdateCounts keeps TopRow within this.
    int MaxTopRow() const;
    int PartlyVisibleRows() const;
    // Whether a row is in view; partly visible rows count when partly is set.
    bool RowVisible(int row, bool partly) const;

    int ItemOfCell(int col, int row) const;
    void CellOfItem(int item, int &col, int &row) const;
    // The cell's rectangle in client coordinates (empty when the row is scrolled out of view).
    QRect CellRect(int col, int row) const;
    // W x H of a cell picture for a cell rectangle.
    QSize CellPictureSize(const QRect &cellRect) const;
    TThumbnailCellAreas CellAreas(const QSize &picture) const;
    // The check box rectangle in a cell rectangle C.
    QRect CheckBoxRect(const QRect &cellRect) const;

    // Item under a client point; see the grid's GetItemAtPos.
    int GetItemAtPos(int x, int y, bool noneAfterLast, bool insideOnly) const;
    // The cell under a client point, false when none.
    bool CellAtPos(int x, int y, int &col, int &row) const;

    // Writes the three display properties a display mode stands for.
    static void ApplyDisplayMode(TThumbnailLayoutSettings &settings, TThumbnailDisplayMode mode);

private:
    int FColCount = 1;
    int FRowCount = 1;
    int FItemCount = 0;
    mutable int FLastTh = 0;
};

} // namespace vtl
