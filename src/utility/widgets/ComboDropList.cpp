#include "utility/widgets/ComboDropList.h"

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace vtl {

namespace {

constexpr int kButtonWidth = 15;
constexpr int kButtonHeight = 17;
// A click on the edit this soon after the list closed belongs to the closing.
constexpr int kReopenGuardMs = 100;

class TDropItemDelegate : public QStyledItemDelegate
{
public:
    TDropItemDelegate(TComboDropList *edit, QObject *parent)
        : QStyledItemDelegate(parent)
        , FEdit(edit)
    {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (FEdit->DropDownItemHeight() > 0)
            size.setHeight(FEdit->DropDownItemHeight());
        return size;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool ownerDraw = FEdit->DropDownStyle() == TListBoxStyle::lbOwnerDrawFixed ||
                               FEdit->DropDownStyle() == TListBoxStyle::lbOwnerDrawVariable ||
                               FEdit->DropDownStyle() == TListBoxStyle::lbVirtualOwnerDraw;
        if (ownerDraw && FEdit->OnDropDownDrawItem) {
            painter->save();
            FEdit->OnDropDownDrawItem(FEdit, *painter, index.row(), option.rect, option.state);
            painter->restore();
            return;
        }
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    TComboDropList *FEdit;
};

} // namespace

TDropPlacement CalcDropPlacement(const QRect &editRect, const QSize &popup, const QRect &desktop,
                                 TDropDownDirection direction, bool rightAlign)
{
    TDropPlacement result;
    const int x = editRect.left();
    const int y = editRect.top();
    bool up = direction == TDropDownDirection::ddUp;
    if (y + popup.height() >= desktop.bottom() + 1)
        up = true;
    if (y == popup.height() || y - popup.height() < desktop.top())
        up = false;
    int left = x - 2;
    if (x + popup.width() > desktop.right() + 1)
        left = desktop.right() + 1 - popup.width();
    else if (rightAlign && popup.width() > editRect.width())
        left = x + editRect.width() - popup.width() - 2;
    const int top = up ? y - popup.height() : y + editRect.height() - 2;
    result.Rect = QRect(QPoint(left, top), popup);
    result.Upwards = up;
    return result;
}

TInplaceListBox::TInplaceListBox(TComboDropList *edit, QWidget *parent)
    : QListWidget(parent)
    , FEdit(edit)
{
    setMouseTracking(true);
}

void TInplaceListBox::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool alt = event->modifiers() & Qt::AltModifier;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        event->accept();
        return;
    }
    // Enter takes the marked item, as a click does (the mouse may have marked it without choosing it).
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept();
        if (currentItem())
            FEdit->ListClick();
        FEdit->CloseUp();
        return;
    }
    if (key == Qt::Key_Escape || key == Qt::Key_F4 || (alt && key == Qt::Key_Up)) {
        event->accept();
        FEdit->CloseUp();
        return;
    }
    // Moving through the list with the keys only marks, as the mouse does: Enter or a click chooses.
    QListWidget::keyPressEvent(event);
}

// The mouse only marks the item under it; the text changes on the click (see mouseReleaseEvent).
void TInplaceListBox::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && index.row() != currentRow())
        setCurrentRow(index.row());
    QListWidget::mouseMoveEvent(event);
}

void TInplaceListBox::mousePressEvent(QMouseEvent *event)
{
    FPressed = true;
    QListWidget::mousePressEvent(event);
}

void TInplaceListBox::mouseReleaseEvent(QMouseEvent *event)
{
    QListWidget::mouseReleaseEvent(event);
    // The release of the press that opened the list (on the edit) comes here too, as the pop-up holds
    // the mouse: only a press in the list makes a click.
    const bool pressed = std::exchange(FPressed, false);
    if (event->button() != Qt::LeftButton || !pressed)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        setCurrentRow(index.row());
    FEdit->ListClick();
    if (FEdit->Dropped())
        FEdit->CloseUp();
}

bool TInplaceListBox::focusNextPrevChild(bool)
{
    return false;
}

TComboDropList::TComboDropList(QWidget *parent)
    : QLineEdit(parent)
{
    setReadOnly(true);
    FButton = new QToolButton(this);
    FButton->setArrowType(Qt::DownArrow);
    FButton->setFocusPolicy(Qt::NoFocus);
    FButton->setCursor(Qt::ArrowCursor);
    FButton->resize(kButtonWidth, kButtonHeight);
    FButton->installEventFilter(this);
    connect(FButton, &QToolButton::clicked, this, &TComboDropList::ButtonClick);
    setTextMargins(0, 0, kButtonWidth + 3, 0);
    PlaceButton();
}

TComboDropList::~TComboDropList()
{
    if (FPopup) {
        FPopup->removeEventFilter(this);
        delete FPopup;
    }
    // A list closed from its own handler may still be on the way out of it.
    if (FClosedPopup)
        FClosedPopup->deleteLater();
}

void TComboDropList::SetText(const QString &value)
{
    setText(value);
    if (FDropped && FList) {
        const QList<QListWidgetItem *> found = FList->findItems(value, Qt::MatchExactly);
        FList->setCurrentItem(found.isEmpty() ? nullptr : found.first());
    }
}

void TComboDropList::DropDown(bool focusList, QChar startChar)
{
    if (FPopup)
        CloseUp();
    // The list closed last has long left its handlers: a new one takes its place.
    delete FClosedPopup;
    auto *popup = new QFrame(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    popup->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *list = new TInplaceListBox(this, popup);
    layout->addWidget(list);
    list->setPalette(palette());
    list->setFont(font());
    list->setItemDelegate(new TDropItemDelegate(this, list));
    if (FDropDownColumns > 1) {
        list->setFlow(QListView::TopToBottom);
        list->setWrapping(true);
        list->setResizeMode(QListView::Adjust);
    }
    if (FDropDownItemHeight > 0)
        list->setUniformItemSizes(true);
    list->addItems(FItems);
    if (FDropDownSorted)
        list->sortItems();
    if (FDropDownPopupMenu) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        QPointer<QMenu> menu = FDropDownPopupMenu;
        connect(list, &QWidget::customContextMenuRequested, list, [menu, list](const QPoint &pos) {
            if (menu)
                menu->exec(list->viewport()->mapToGlobal(pos));
        });
    }

    int popupWidth = FDropDownWidth > 0 ? FDropDownWidth : width();
    const int itemHeight = std::max(1, FDropDownItemHeight > 0       ? FDropDownItemHeight
                                       : list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0)
                                                                     : fontMetrics().height() + 2);
    const int rows = std::max(1, FDropDownRowCount);
    if (FAutoDropWidthSize) {
        const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
        int widest = popupWidth;
        for (const QString &item : std::as_const(FItems))
            widest = std::max(widest, fontMetrics().horizontalAdvance(item) + 2 * border + 8 + 2);
        if (FItems.size() > rows)
            widest += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        popupWidth = widest;
    }
    const int popupHeight = itemHeight * rows + 2;
    const QRect editRect(mapToGlobal(QPoint(0, 0)), size());
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->availableVirtualGeometry() : QRect(0, 0, 1024, 768);
    const TDropPlacement placement = CalcDropPlacement(editRect, QSize(popupWidth, popupHeight), desktop,
                                                       FDropDownDirection, FDropDownRightAlign);

    int select = -1;
    if (!startChar.isNull()) {
        const QChar wanted = startChar.toUpper();
        for (int i = 0; i < list->count(); ++i) {
            const QString t = list->item(i)->text();
            if (!t.isEmpty() && t.at(0).toUpper() == wanted) {
                select = i;
                break;
            }
        }
    } else {
        const QList<QListWidgetItem *> found = list->findItems(text(), Qt::MatchExactly);
        if (!found.isEmpty())
            select = list->row(found.first());
    }
    {
        QSignalBlocker block(list);
        list->setCurrentRow(select);
    }
    if (select >= 0)
        list->scrollToItem(list->item(select));

    FPopup = popup;
    FList = list;
    FOpenedUpwards = placement.Upwards;
    popup->setGeometry(placement.Rect);
    popup->installEventFilter(this);
    popup->show();
    if (focusList)
        list->setFocus(Qt::PopupFocusReason);
    FDropped = true;
    Q_EMIT OnShowDropList();
    FButton->setDown(true);
    FButton->update();
}

void TComboDropList::CloseUp()
{
    if (!FDropped && !FPopup)
        return;
    FDropped = false;
    QPointer<QWidget> popup = FPopup;
    FPopup = nullptr;
    FList = nullptr;
    if (popup) {
        popup->removeEventFilter(this);
        popup->close();
        // Kept (hidden) until the next drop-down: the list closes from its own mouse and key handlers,
        // and what the closing sets off (the change and close handlers) may run an event loop that
        // would carry out a deletion under the list's feet.
        FClosedPopup = popup;
    }
    FLastClose.start();
    FButton->setDown(false);
    deselect();
    Q_EMIT OnClose();
}

void TComboDropList::ButtonClick()
{
    if (focusPolicy() != Qt::NoFocus && !hasFocus() && isEnabled())
        setFocus(Qt::MouseFocusReason);
    if (!FDropped && !FClickedOnButton) {
        Q_EMIT OnClickBtn();
        DropDown(true);
    }
    FClickedOnButton = false;
}

void TComboDropList::ListClick()
{
    if (!FList)
        return;
    QListWidgetItem *item = FList->currentItem();
    setText(item ? item->text() : QString());
}

void TComboDropList::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if ((event->modifiers() & Qt::AltModifier) && key == Qt::Key_Down) {
        DropDown(true);
        event->accept();
        return;
    }
    bool allow = true;
    if (OnAllowKeyboard)
        OnAllowKeyboard(this, key, allow);
    static const QList<int> passive{Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End,   Qt::Key_Home,
                                    Qt::Key_Left,   Qt::Key_Right,    Qt::Key_Shift, Qt::Key_Control,
                                    Qt::Key_Alt,    Qt::Key_Meta,     Qt::Key_Tab,   Qt::Key_Backtab};
    if (allow && !passive.contains(key) && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const QString typed = event->text();
        const QChar c = typed.size() == 1 && typed.at(0).isPrint() ? typed.at(0) : QChar();
        DropDown(true, c);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TComboDropList::NotePress(const QMouseEvent &press)
{
    // The click that closed the list is over once another press comes (the platform may not pass the
    // closing press on to the button at all): the flag lasts for that one click.
    if (press.timestamp() != FClosingPress)
        FClickedOnButton = false;
}

void TComboDropList::mousePressEvent(QMouseEvent *event)
{
    NotePress(*event);
    QLineEdit::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (FDropped) {
        CloseUp();
        return;
    }
    if (FLastClose.isValid() && FLastClose.elapsed() < kReopenGuardMs)
        return;
    ButtonClick();
}

void TComboDropList::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (!(QApplication::mouseButtons() & Qt::LeftButton))
        selectAll();
}

void TComboDropList::PlaceButton()
{
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int h = std::max(2, height() - 2 * frame);
    FButton->setGeometry(width() - frame - kButtonWidth - 1, frame, kButtonWidth + 1, h);
}

void TComboDropList::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    PlaceButton();
}

void TComboDropList::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        FButton->setEnabled(isEnabled());
    QLineEdit::changeEvent(event);
}

bool TComboDropList::eventFilter(QObject *watched, QEvent *event)
{
    // The pop-up holds the mouse while it is open: the press that closes it comes here first.
    if (watched == FPopup && event->type() == QEvent::MouseButtonPress)
        FClosingPress = static_cast<QMouseEvent *>(event)->timestamp();
    if (watched == FPopup && event->type() == QEvent::Hide && FDropped) {
        // The pop-up went away by itself (a click outside it): remember whether that click was on the
        // button, so that the same click does not open the list again.
        const QPoint pos = mapFromGlobal(QCursor::pos());
        FClickedOnButton = rect().contains(pos) && pos.x() >= width() - 16;
        CloseUp();
    }
    if (watched == FButton && event->type() == QEvent::MouseButtonPress) {
        if (FDropped) {
            CloseUp();
            FClickedOnButton = true;
        } else {
            NotePress(*static_cast<QMouseEvent *>(event));
        }
    }
    return QLineEdit::eventFilter(watched, event);
}

} // namespace vtl
