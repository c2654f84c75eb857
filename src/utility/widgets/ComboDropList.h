// A read-only edit box with a drop-down button whose list opens in a separate pop-up window, which can
// be wider than the edit, have several columns, be drawn by its owner and open upwards.
#pragma once

#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QStyle>
#include <QToolButton>

#include <functional>

namespace vtl {

enum class TDropDownDirection
{
    ddDown,
    ddUp
};

enum class TListBoxStyle
{
    lbStandard,
    lbOwnerDrawFixed,
    lbOwnerDrawVariable,
    lbVirtual,
    lbVirtualOwnerDraw
};

class TComboDropList;
using TDropDrawItem = std::function<void(TComboDropList *Sender, QPainter &painter, int index,
                                         const QRect &rect, QStyle::State state)>;
using TNotifyAllowKeyboard = std::function<void(TComboDropList *Sender, int key, bool &allow)>;

struct TDropPlacement
{
    QRect Rect;
    bool Upwards = false;
};
// Where the pop-up of size popup opens for an edit at editRect (screen coordinates) on the desktop.
TDropPlacement CalcDropPlacement(const QRect &editRect, const QSize &popup, const QRect &desktop,
                                 TDropDownDirection direction, bool rightAlign);

// The list inside the pop-up.
class TInplaceListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit TInplaceListBox(TComboDropList *edit, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    TComboDropList *FEdit;
    bool FPressed = false; // a left press in the list waits for its release
};

class TComboDropList : public QLineEdit
{
    Q_OBJECT

public:
    explicit TComboDropList(QWidget *parent = nullptr);
    ~TComboDropList() override;

    bool AutoDropWidthSize() const { return FAutoDropWidthSize; }
    void SetAutoDropWidthSize(bool v) { FAutoDropWidthSize = v; }
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool v) { FEditorEnabled = v; }
    const QStringList &Items() const { return FItems; }
    void SetItems(const QStringList &items) { FItems = items; }
    int DropDownWidth() const { return FDropDownWidth; }
    void SetDropDownWidth(int v) { FDropDownWidth = v; }
    int DropDownRowCount() const { return FDropDownRowCount; }
    void SetDropDownRowCount(int v) { FDropDownRowCount = v; }
    int DropDownColumns() const { return FDropDownColumns; }
    void SetDropDownColumns(int v) { FDropDownColumns = v; }
    int DropDownItemHeight() const { return FDropDownItemHeight; }
    void SetDropDownItemHeight(int v) { FDropDownItemHeight = v; }
    TDropDownDirection DropDownDirection() const { return FDropDownDirection; }
    void SetDropDownDirection(TDropDownDirection v) { FDropDownDirection = v; }
    bool DropDownSorted() const { return FDropDownSorted; }
    void SetDropDownSorted(bool v) { FDropDownSorted = v; }
    bool DropDownRightAlign() const { return FDropDownRightAlign; }
    void SetDropDownRightAlign(bool v) { FDropDownRightAlign = v; }
    TListBoxStyle DropDownStyle() const { return FDropDownStyle; }
    void SetDropDownStyle(TListBoxStyle v) { FDropDownStyle = v; }
    QMenu *DropDownPopupMenu() const { return FDropDownPopupMenu; }
    void SetDropDownPopupMenu(QMenu *menu) { FDropDownPopupMenu = menu; }
    static QString Version() { return QStringLiteral("1.0"); }

    TDropDrawItem OnDropDownDrawItem;
    TNotifyAllowKeyboard OnAllowKeyboard;

    QString Text() const { return text(); }
    // Also selects the equal item of an open list.
    void SetText(const QString &value);

    // Opens the list (focusing it when asked) at the first item starting with startChar, or at the
    // item equal to the text.
    void DropDown(bool focusList, QChar startChar = QChar());
    void CloseUp();
    void ButtonClick();

    bool Dropped() const { return FDropped; }
    // The open pop-up and its list (nullptr while closed).
    QWidget *PopupForm() const { return FPopup; }
    TInplaceListBox *ListBox() const { return FList; }
    QToolButton *Button() const { return FButton; }
    // Whether the last opening went upwards.
    bool OpenedUpwards() const { return FOpenedUpwards; }

Q_SIGNALS:
    void OnClose();
    void OnClickBtn();
    void OnShowDropList();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TInplaceListBox;
    void ListClick();
    void NotePress(const QMouseEvent &press);
    void PlaceButton();

    bool FAutoDropWidthSize = false;
    bool FEditorEnabled = true;
    QStringList FItems;
    int FDropDownWidth = 0;
    int FDropDownRowCount = 7;
    int FDropDownColumns = 0;
    int FDropDownItemHeight = 0;
    TDropDownDirection FDropDownDirection = TDropDownDirection::ddDown;
    bool FDropDownSorted = false;
    bool FDropDownRightAlign = false;
    TListBoxStyle FDropDownStyle = TListBoxStyle::lbStandard;
    QPointer<QMenu> FDropDownPopupMenu;

    QToolButton *FButton = nullptr;
    QPointer<QWidget> FPopup;
    // The list last closed, hidden.
    QPointer<QWidget> FClosedPopup;
    TInplaceListBox *FList = nullptr;
    bool FDropped = false;
    bool FOpenedUpwards = false;
    // The list closed because the user clicked the button: that click does not open it again.
    bool FClickedOnButton = false;
    // When the last press on the open list's pop-up came.
    quint64 FClosingPress = 0;
    QElapsedTimer FLastClose;
};

} // namespace vtl
