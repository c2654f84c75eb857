/*
 * Lets the user select, move, size, align, copy and paste the child widgets of a form in place.
 * While the designer is active it filters the whole application's events, and eventFilter hands
 * mouse and key events to the press, move, release and key handlers. A press picks the selection
 * and sets FDragState, moves update FOutline or the band, and the release turns the result into
 * geometry or a new selection. FSelection is shared by nearly everything here; its front entry,
 * returned by Control(), is the reference object that outlines, limits and tools work from.
 * Changes of selection or geometry are followed by UpdateHandles and UpdateOverlay, which bring
 * the handles and the drag feedback into line. SetActive(true) must come first, because it creates
 * the handles and the overlay and installs the filter.
 */
#include "pages/widgets/FormDesigner.h"
#include "pages/widgets/DesignerOverlay.h"
#include "pages/widgets/GrabHandle.h"
#include "pages/widgets/WidgetRects.h"

#include "pages/AlignSizeTools.h"
#include "pages/FormDesignerError.h"
#include "pages/PageObjectRules.h"
#include "pages/widgets/PageObjectControls.h"
#include "platform/Dialogs.h"
#include "utility/widgets/MessageBoxes.h"

#include <QApplication>
#include <QBitmap>
#include <QButtonGroup>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vtl {

namespace {

// CreateGrabHandles gives entry i to FHandles[i]. The handle then carries its position itself, so
// code that uses a handle asks it rather than its index.
constexpr std::array<TGrabPosition, 8> GrabPositions{
    TGrabPosition::gpLeftTop,     TGrabPosition::gpLeftMiddle,   TGrabPosition::gpLeftBottom,
    TGrabPosition::gpMiddleTop,   TGrabPosition::gpMiddleBottom, TGrabPosition::gpRightTop,
    TGrabPosition::gpRightMiddle, TGrabPosition::gpRightBottom};

// Sizes below zero become 0, so a rectangle whose right edge lies left of its left edge gives an
// empty widget at R.Left.
void SetRect(QWidget *W, const TRect &R)
{
    W->setGeometry(R.Left, R.Top, std::max(0, R.Width()), std::max(0, R.Height()));
}

// The origin is 0, 0 because children are placed in their parent's own coordinates. Right and
// bottom lie just outside: a parent 100 wide gives 0 to 100, and its last column is 99.
TRect ClientRect(const QWidget *W)
{
    return {0, 0, W->width(), W->height()};
}

// Shift, Ctrl, Alt and the like: keys that only change what other keys do.
bool IsModifierKey(int Key)
{
    // KeyPress remembers the last key that fails this test, so pressing Shift while another key is
    // down does not replace the remembered key.
    switch (Key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return true;
    default:
        return false;
    }
}

// Other keys give nullopt, so callers can use the result directly as a test for an arrow key.
std::optional<TArrowKey> ArrowOf(int Key)
{
    switch (Key) {
    case Qt::Key_Left:
        return TArrowKey::Left;
    case Qt::Key_Up:
        return TArrowKey::Up;
    case Qt::Key_Right:
        return TArrowKey::Right;
    case Qt::Key_Down:
        return TArrowKey::Down;
    default:
        return std::nullopt;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------

TFormDesigner::TFormDesigner(QObject *Owner)
    : QObject(Owner)
{}

// The pointer is released while the form can still be reached through parent(). Cutting the
// connections afterwards keeps a dying object from calling ForgetDestroyed on a designer that is
// itself being torn down.
TFormDesigner::~TFormDesigner()
{
    LetPointerGo();
    if (FActive) {
        qApp->removeEventFilter(this);
        FActive = false;
    }
    for (const TEntry &e : FSelection)
        disconnect(e.Key, nullptr, this, nullptr);
}

// The owner given to the constructor is the form. The result is null without an owner and also
// when the owner is not a widget; SetActive tells these two cases apart.
QWidget *TFormDesigner::DesignedForm() const
{
    return qobject_cast<QWidget *>(parent());
}

void TFormDesigner::SetGridStep(int Value)
{
    FGridStep = std::clamp(Value, GridStepMin, GridStepMax);
}

// Out-of-range sizes are clamped rather than refused. The handles are laid out again at once,
// which does nothing while the designer is inactive.
void TFormDesigner::SetGrabSize(int Value)
{
    FGrabSize = std::clamp(Value, GrabSizeMin, GrabSizeMax);
    UpdateGrabs();
}

// A real change of mode empties the selection, so several objects cannot stay selected once
// multiple selection is off.
void TFormDesigner::SetMultiSelect(bool Value)
{
    if (Value == FMultiSelect)
        return;
    FMultiSelect = Value;
    SelectNone();
}

// Both checks on the parent come before anything is changed, so a failed activation leaves the
// designer inactive.
void TFormDesigner::SetActive(bool Value)
{
    if (Value == FActive)
        return;
    QWidget *form = DesignedForm();
    if (Value) {
        if (!parent())
            throw EFormDesigner(QStringLiteral("TFormDesigner has no parent window."));
        if (!form)
            throw EFormDesigner(QStringLiteral("Owner of TFormDesigner must be TCustomForm descendant."));
        // Set before the calls below, because UpdateGrabs and UpdateHandles return at once while
        // the designer is inactive.
        FActive = true;
        CreateGrabHandles();
        SelectNone();
        UpdateGrabs();
        qApp->installEventFilter(this);
        form->update();
        Refresh();
        Notify(Events.OnActivate);
    } else {
        qApp->removeEventFilter(this);
        // The drag and the selection are ended while FActive is still true: EndDrag does nothing
        // otherwise, and UpdateHandles would not bring the handles back to the form before they
        // are deleted.
        EndDrag();
        SelectNone();
        FActive = false;
        DestroyGrabHandles();
        if (form)
            form->update();
        Notify(Events.OnDeactivate);
    }
}

// The handles start as children of the form; UpdateHandles later moves them to the parent of the
// framed object. They are not shown here, unlike the overlay, which has to be there for any
// feedback.
void TFormDesigner::CreateGrabHandles()
{
    QWidget *form = DesignedForm();
    for (size_t i = 0; i < GrabPositions.size(); ++i)
        FHandles[i] = new TGrabHandle(*this, GrabPositions[i], form);
    FOverlay = new TDesignerOverlay(*this, form);
    FOverlay->show();
    FHandlesEnabled = true;
}

// Each slot is set to null after the delete, since IsGrabHandle and UpdateHandles go by the slots.
void TFormDesigner::DestroyGrabHandles()
{
    for (TGrabHandle *&h : FHandles) {
        delete h;
        h = nullptr;
    }
    delete FOverlay.data();
    FHandlesEnabled = false;
}

bool TFormDesigner::IsGrabHandle(const QObject *O) const
{
    // Compares addresses, so O may be an object of unknown type. The null test is needed because
    // the slots are null while the designer is inactive, and a null O would then match one.
    return O && std::find(FHandles.begin(), FHandles.end(), O) != FHandles.end();
}

// ---- Classification ----

bool TFormDesigner::IsValid(const QWidget *C) const
{
    // The last test also takes in widgets beside or above the form as long as they share its
    // top-level window. IsProtected then reports those as protected, because none of their
    // ancestors is a child of the form.
    return C != nullptr && (C == DesignedForm() || (DesignedForm() && DesignedForm()->isAncestorOf(C)) ||
                            (DesignedForm() && C->window() == DesignedForm()->window()));
}

namespace {

// The control's object name followed by those of its owners, nearest first.
TControlNamePath NamePathOf(const QObject *C)
{
    // A button B in a panel P on a form F gives B, P, F and then whatever owns F.
    TControlNamePath path;
    for (const QObject *o = C; o; o = o->parent())
        path << o->objectName();
    return path;
}

} // namespace

// C must not be null; both callers make sure of that before they ask.
bool TFormDesigner::ListTest(const QWidget *C, const TControlNameList &List) const
{
    std::vector<TControlNamePath> lineage{NamePathOf(C)};
    // The first path is that of C itself. For a button in a panel on the form, the modes other
    // than cmNone add the panel's path, so a listed panel can take in what it holds. The form ends
    // the walk and is not added.
    if (List.Children != TChildrenMode::cmNone) {
        const QWidget *form = DesignedForm();
        for (const QWidget *p = C->parentWidget(); p && p != form; p = p->parentWidget())
            lineage.push_back(NamePathOf(p));
    }
    return NameListTakesIn(List, lineage);
}

// The form counts as listed whatever the list holds, so it is both locked and transparent. A null
// widget is not valid and gives false.
bool TFormDesigner::FormOrListed(const QWidget *C, const TControlNameList &List) const
{
    return IsValid(C) && (C == DesignedForm() || ListTest(C, List));
}

bool TFormDesigner::IsTransparent(const QWidget *C) const
{
    return FormOrListed(C, FTransparent);
}

bool TFormDesigner::IsLocked(const QWidget *C) const
{
    return FormOrListed(C, FLocked);
}

// Judged by the form's direct child that contains C, so a button in a protected panel is protected
// through the panel. The form, the handles, the overlay and widgets outside the form come out
// protected as well. Null gives false, which the mouse handlers use for a click on the empty form.
bool TFormDesigner::IsProtected(const QWidget *C) const
{
    if (!IsValid(C))
        return false;
    const QWidget *form = DesignedForm();
    // The nearest of C and its ancestors that is a child of the designed form.
    const QWidget *owned = C;
    while (owned && owned->parentWidget() != form)
        owned = owned->parentWidget();
    if (!owned || owned == form || IsGrabHandle(owned) || owned == FOverlay)
        return true;
    return ListTest(owned, FProtected);
}

// Tests the reference object alone; if it no longer qualifies, the whole selection is emptied.
void TFormDesigner::RecheckCurrent()
{
    QWidget *c = Control();
    if (FActive && c && (IsLocked(c) || IsProtected(c) || IsTransparent(c)))
        SelectNone();
}

void TFormDesigner::SetLockedControls(const TControlNameList &Value)
{
    FLocked = Value;
    RecheckCurrent();
}

void TFormDesigner::SetProtectedControls(const TControlNameList &Value)
{
    FProtected = Value;
    RecheckCurrent();
}

void TFormDesigner::SetTransparentControls(const TControlNameList &Value)
{
    FTransparent = Value;
    RecheckCurrent();
}

// ---- Selection ----

void TFormDesigner::Notify(const std::function<void()> &Event) const
{
    // Calling an empty std::function throws, so events nobody has set are skipped here.
    if (Event)
        Event();
}

void TFormDesigner::Notify(const std::function<void(QWidget *)> &Event, QWidget *C) const
{
    if (Event)
        Event(C);
}

// The order of FSelection matters: whatever stands first is the reference, and the code that
// changes the reference does so by reordering or by inserting at the front.
QWidget *TFormDesigner::Control() const
{
    return FSelection.empty() ? nullptr : FSelection.front().Widget;
}

QWidget *TFormDesigner::Controls(int Index) const
{
    if (Index < 0 || Index >= ControlCount())
        throw EFormDesigner(QStringLiteral("Index of Controls array is out or range."));
    return FSelection[static_cast<size_t>(Index)].Widget;
}

bool TFormDesigner::IsSelected(const QWidget *C) const
{
    return std::any_of(FSelection.begin(), FSelection.end(), [C](const TEntry &e) { return e.Widget == C; });
}

// Returns a copy, so callers can loop over it while RemoveControl or an event handler changes
// FSelection.
std::vector<QWidget *> TFormDesigner::SelectedControls() const
{
    std::vector<QWidget *> list;
    for (const TEntry &e : FSelection)
        list.push_back(e.Widget);
    return list;
}

// Handles, the form, null and widgets of other windows are ignored without an error. The new
// object goes to the end, so the present reference keeps its place. One already selected raises no
// events and just has its marks refreshed.
void TFormDesigner::AddControl(QWidget *C)
{
    if (IsGrabHandle(C) || !IsValid(C) || C == DesignedForm())
        return;
    if (!IsSelected(C)) {
        // The same object is stored twice, as a widget and as a key: the destroyed signal delivers
        // a plain QObject, and ForgetDestroyed compares that with the key.
        FSelection.push_back({C, C});
        connect(C, &QObject::destroyed, this, &TFormDesigner::ForgetDestroyed);
        Notify(Events.OnAddControl, C);
        Notify(Events.OnSelectControl, C);
        Notify(Events.OnSelectionChange);
    }
    UpdateHandles(false);
    UpdateOverlay();
}

// Returns the place the object had, or -1 if it was not selected. The entry is erased before the
// handles are laid out and the events sent, so both see the selection without C.
int TFormDesigner::RemoveControl(QWidget *C)
{
    const auto it =
        std::find_if(FSelection.begin(), FSelection.end(), [C](const TEntry &e) { return e.Widget == C; });
    if (it == FSelection.end())
        return -1;
    const int index = static_cast<int>(it - FSelection.begin());
    disconnect(it->Key, &QObject::destroyed, this, &TFormDesigner::ForgetDestroyed);
    FSelection.erase(it);
    C->update();
    UpdateHandles(false);
    UpdateOverlay();
    Notify(Events.OnDeleteControl, C);
    Notify(Events.OnSelectionChange);
    return index;
}

// By now the destructors of the object's own class have run. It is therefore found by its key, and
// the widget pointer passed to OnDeleteControl can serve to identify it but not to call it.
void TFormDesigner::ForgetDestroyed(QObject *Object)
{
    const auto it = std::find_if(FSelection.begin(), FSelection.end(),
                                 [Object](const TEntry &e) { return e.Key == Object; });
    if (it == FSelection.end())
        return;
    QWidget *gone = it->Widget;
    FSelection.erase(it);
    // When the last selected object dies in the middle of a drag nothing is left to move, so the
    // drag stops and the pointer is freed.
    if (FDragState != TDragState::None && FSelection.empty()) {
        FDragState = TDragState::None;
        LetPointerGo();
    }
    UpdateHandles(false);
    UpdateOverlay();
    Notify(Events.OnDeleteControl, gone);
    Notify(Events.OnSelectionChange);
}

void TFormDesigner::ClearControls()
{
    // Each pass removes the front entry, so OnDeleteControl and OnSelectionChange are raised once
    // for each object.
    while (!FSelection.empty())
        RemoveControl(FSelection.front().Widget);
}

void TFormDesigner::SetControl(QWidget *C)
{
    FMoved = false;
    if (C == DesignedForm())
        C = nullptr;
    // Asking for the present reference object again returns here and keeps whatever is selected
    // along with it. Asking for nothing returns here when nothing is selected.
    if (C == Control() && (C || FSelection.empty()))
        return;
    // A refused object leaves the old selection as it was. Locked objects are not refused: they
    // can be selected but not dragged.
    if (C && (IsTransparent(C) || IsProtected(C)))
        return;
    ClearControls();
    SetHandlesEnabled(C != nullptr);
    if (C)
        AddControl(C);
    // AddControl raises these events for a new object, so the empty selection has to raise its
    // own.
    if (!Control()) {
        Notify(Events.OnSelectControl, nullptr);
        Notify(Events.OnSelectionChange);
    }
}

// Keeps the objects that share Reference's parent, since positions can only be compared within one
// parent. With DropLocked even Reference goes if it is locked; another object then becomes the
// reference or the selection ends up empty, so callers test for that.
void TFormDesigner::FilterSelection(QWidget *Reference, bool DropLocked)
{
    if (!Reference)
        return;
    // The index moves on only when the entry stays. With A, B, C selected and B dropped at index
    // 1, C slides into index 1 and is looked at next.
    for (size_t i = 0; i < FSelection.size();) {
        QWidget *c = FSelection[i].Widget;
        if (c->parentWidget() != Reference->parentWidget() || (DropLocked && IsLocked(c)))
            RemoveControl(c);
        else
            ++i;
    }
    UpdateOverlay();
}

void TFormDesigner::Refresh()
{
    UpdateGrabs();
    UpdateOverlay();
}

void TFormDesigner::UpdateGrabs()
{
    if (FActive)
        UpdateHandles(true);
}

// Switching off hides the handles at once. Switching on shows nothing by itself: a call to
// UpdateHandles must follow.
void TFormDesigner::SetHandlesEnabled(bool Enabled)
{
    FHandlesEnabled = Enabled;
    if (!Enabled)
        for (TGrabHandle *h : FHandles)
            if (h)
                h->hide();
}

void TFormDesigner::UpdateHandles(bool Hide)
{
    if (!FActive)
        return;
    QWidget *framed = Control();
    // Handles appear for a single unprotected object and not during a drag, so FDragState has to
    // be back at None before this runs at the end of one.
    const bool visible = FHandlesEnabled && framed && !IsProtected(framed) && ControlCount() <= 1 &&
                         FDragState == TDragState::None;
    for (TGrabHandle *h : FHandles) {
        if (!h)
            continue;
        // With nothing framed the handles go back to the form, so they do not stay behind as
        // children of an old object's parent and get deleted with it.
        if (!framed) {
            h->setParent(DesignedForm());
            h->hide();
            continue;
        }
        if (Hide)
            h->hide();
        QWidget *parent = framed->parentWidget() ? framed->parentWidget() : DesignedForm();
        // Qt hides a widget when its parent changes; the show() further down brings the handle
        // back.
        if (h->parentWidget() != parent)
            h->setParent(parent);
        const TRect r = GrabHandleRect(h->Position(), WidgetRect(framed), FGrabSize, Options.GrabMode,
                                       ClientRect(parent));
        SetRect(h, r);
        h->Locked = IsLocked(framed);
        // Null for widgets that are not page objects; their handles are then not marked as
        // centre-locked.
        auto *object = dynamic_cast<TPageObjectControl *>(framed);
        h->CenterLocked = object && object->Hint == QStringView(CentreLockHint);
        h->ApplyShape();
        // An empty rectangle from GrabHandleRect means that this handle has no place now, so it
        // stays hidden though the others may show.
        if (visible && r.Width() > 0) {
            h->show();
            h->raise();
            h->update();
        } else {
            h->hide();
        }
    }
}

void TFormDesigner::UpdateOverlay()
{
    if (!FOverlay)
        return;
    QWidget *form = DesignedForm();
    if (FOverlay->geometry() != form->rect())
        FOverlay->setGeometry(form->rect());
    // Raised only when something went above it: raising repaints it whole.
    const QObjectList &children = form->children();
    // Qt keeps children in stacking order with the topmost last, so what follows the overlay in
    // the list lies above it. Handles are meant to be there, and child windows such as the hint
    // label are not part of the form's surface.
    const auto above = std::find(children.begin(), children.end(), FOverlay.data());
    if (std::any_of(above, children.end(), [this](QObject *o) {
            auto *w = qobject_cast<QWidget *>(o);
            return w && w != FOverlay && !IsGrabHandle(w) && !w->isWindow();
        })) {
        FOverlay->raise();
        // The raised overlay now covers the handles on the form, so the visible ones are lifted
        // above it again.
        for (TGrabHandle *h : FHandles)
            if (h && h->isVisible() && h->parentWidget() == form)
                h->raise();
    }
    FOverlay->Refresh();
}

void TFormDesigner::DoMoveSizeControl()
{
    if (!Events.OnMoveSizeControl)
        return;
    for (QWidget *c : SelectedControls())
        Events.OnMoveSizeControl(c);
}

QString TFormDesigner::DesignerHintText() const
{
    return FHint && FHint->isVisible() ? FHint->text() : QString();
}

// Global is a screen position. Empty text, or the option switched off, hides a hint that is
// showing.
void TFormDesigner::ShowDesignerHint(const QString &Text, THintKind Kind, QPoint Global)
{
    if (Text.isEmpty() || !Options.ShowMoveSizeHint) {
        HideDesignerHint();
        return;
    }
    // The label is made on first use and then reused. As a tool tip window it can reach beyond the
    // edges of the form.
    if (!FHint) {
        FHint = new QLabel(DesignedForm(), Qt::ToolTip);
        FHint->setObjectName(QStringLiteral("DesignerHint"));
        FHint->setForegroundRole(QPalette::ToolTipText);
        FHint->setBackgroundRole(QPalette::ToolTipBase);
        FHint->setAutoFillBackground(true);
        FHint->setMargin(2);
        FHint->setMaximumWidth(255);
    }
    FHint->setText(Text);
    FHint->adjustSize();
    // The position hint sits lower, 18 pixels below the given point against 8 for the size hint.
    FHint->move(Global + QPoint(0, Kind == THintKind::Position ? 18 : 8));
    FHint->show();
}

void TFormDesigner::HideDesignerHint()
{
    if (FHint)
        FHint->hide();
}

// Shows the top left corner of the box around the whole selection. Objects at 10, 40 and 30, 20
// with an offset of 5, 0 give the text "15, 20".
void TFormDesigner::ShowPositionHint(int Dx, int Dy, QPoint Global)
{
    const std::vector<QWidget *> selected = SelectedControls();
    int left = 0, top = 0;
    for (std::size_t i = 0; i < selected.size(); ++i) {
        left = i == 0 ? selected[i]->x() : std::min(left, selected[i]->x());
        top = i == 0 ? selected[i]->y() : std::min(top, selected[i]->y());
    }
    ShowDesignerHint(QStringLiteral("%1, %2").arg(left + Dx).arg(top + Dy), THintKind::Position, Global);
}

// Abandons a drag without applying the outline. Objects already moved by direct moving stay where
// they are.
void TFormDesigner::EndDrag()
{
    if (!FActive || FDragState == TDragState::None)
        return;
    HideDesignerHint();
    FDragState = TDragState::None;
    LetPointerGo();
    if (QWidget *c = Control())
        FOutline = WidgetRect(c);
    SetHandlesEnabled(true);
    UpdateHandles(false);
    UpdateOverlay();
}

bool TFormDesigner::DirectMoving() const
{
    // Sizing by a handle works with an outline even when DirectMove is on.
    return FDragState == TDragState::MoveSize && FGrabbed == TGrabPosition::gpNone && Options.DirectMove;
}

TRect TFormDesigner::BandRect() const
{
    // The band can be pulled up or to the left as well, which puts its start beyond its end.
    return OrderedRect({FBandStart.x(), FBandStart.y(), FBandEnd.x(), FBandEnd.y()});
}

// ---- Mouse and keyboard ----

bool TFormDesigner::InDesignArea(const QWidget *W) const
{
    // Stricter than IsValid: widgets beside the form do not count. Dialogs owned by the form do
    // not count either, because isAncestorOf stops at window borders.
    const QWidget *form = DesignedForm();
    return W && form && (W == form || form->isAncestorOf(W));
}

bool TFormDesigner::IsFormWindow(const QWidget *W) const
{
    // A transparent direct child stands for the form's background, so a press on it can start a
    // rubber band.
    return W == DesignedForm() || (W && W->parentWidget() == DesignedForm() && IsTransparent(W));
}

// Finds the direct child of the form that an event at FormPos is meant for, or null for the empty
// form. A grab handle is returned as it is.
QWidget *TFormDesigner::ObjectUnderMouse(QWidget *W, QPoint FormPos) const
{
    QWidget *form = DesignedForm();
    if (IsGrabHandle(W))
        return W;
    QWidget *c = W;
    if (c == form) {
        c = nullptr;
        const QObjectList &children = form->children();
        // The form can receive the event although a child lies at that point, for instance a child
        // that lets mouse events through. Walking the children from last to first finds the
        // topmost one.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            auto *w = qobject_cast<QWidget *>(*it);
            if (!w || w->isHidden() || IsGrabHandle(w) || w == FOverlay || IsTransparent(w))
                continue;
            if (w->geometry().contains(FormPos)) {
                c = w;
                break;
            }
        }
        if (!c)
            return nullptr;
    }
    // An event on a nested widget counts for the direct child that holds it, so a button in a
    // panel selects the panel.
    while (c && c != form && c->parentWidget() != form)
        c = c->parentWidget();
    // After the climb above, a transparent child leads straight to the form, and so to null.
    while (c && c != form && IsTransparent(c))
        c = c->parentWidget();
    if (!c || c == form)
        return nullptr;
    return c;
}

QPoint TFormDesigner::ToParent(const QWidget *Control, QPointF Global) const
{
    // Widget geometry is relative to the parent, so drag points are turned into the same
    // coordinates.
    const QWidget *parent = Control && Control->parentWidget() ? Control->parentWidget() : DesignedForm();
    return parent->mapFromGlobal(Global.toPoint());
}

// Walks the siblings of the reference object in their stacking order and wraps round at either
// end. The result is null if no other sibling qualifies, and a caller that passes this to
// SetControl empties the selection.
QWidget *TFormDesigner::NextSelectable(bool Forward) const
{
    QWidget *form = DesignedForm();
    QWidget *current = Control();
    QWidget *owner = current && current->parentWidget() ? current->parentWidget() : form;
    std::vector<QWidget *> list;
    for (QObject *o : owner->children())
        if (auto *w = qobject_cast<QWidget *>(o))
            list.push_back(w);
    if (list.empty())
        return nullptr;
    // With no reference object the direction is ignored and the first child that qualifies is
    // taken.
    if (!current) {
        for (QWidget *w : list)
            if (!IsGrabHandle(w) && w != FOverlay && !IsTransparent(w) && !IsProtected(w) && !w->isHidden())
                return w;
        return nullptr;
    }
    const auto n = static_cast<int>(list.size());
    int start = static_cast<int>(std::find(list.begin(), list.end(), current) - list.begin());
    if (start >= n)
        start = Forward ? n - 1 : 0;
    // Adding n keeps the index from going negative. With five children, one step back from index 0
    // gives -1 % 5 = -1, then -1 + 5 = 4, the last child.
    for (int step = 1; step < n; ++step) {
        QWidget *w = list[static_cast<size_t>(((start + (Forward ? step : -step)) % n + n) % n)];
        if (IsGrabHandle(w) || w == FOverlay || w->isHidden() || IsTransparent(w) || IsProtected(w) ||
            w == current)
            continue;
        return w;
    }
    return nullptr;
}

// Installed on the application, so it sees the events of all its widgets. Returning true keeps an
// event from its receiver.
bool TFormDesigner::eventFilter(QObject *Watched, QEvent *Event)
{
    auto *w = qobject_cast<QWidget *>(Watched);
    QWidget *form = DesignedForm();
    if (!FActive || !w || !form || !form->isVisible() || Watched == FOverlay)
        return false;
    const QEvent::Type type = Event->type();
    const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
    // Keys are taken from the form's whole window, since the focus may be on a widget outside the
    // form. Mouse events must come from the form or from something in it.
    if (key ? w->window() != form->window() : !InDesignArea(w))
        return false;
    // Events that arrive while a handler is still running, such as those from a dialog opened by
    // an event, pass through untouched.
    if (FNesting > 0)
        return false;
    if (key) {
        // A key event a child ignored goes on to its parents: it was handled already.
        const auto *e = static_cast<const QKeyEvent *>(Event);
        if (SeenBefore(*e, *w))
            return false;
        // The address alone would not identify the event, because a later event can be given the
        // same one. The other fields are kept to tell them apart.
        FLastKey = {reinterpret_cast<quintptr>(Event),
                    type,
                    e->key(),
                    e->modifiers(),
                    e->isAutoRepeat(),
                    e->timestamp(),
                    w};
    }
    // Each case leaves the switch by break, so the count is taken back below. A return from inside
    // would leave the filter switched off.
    ++FNesting;
    bool swallow = false;
    switch (type) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(Event);
        if (e->button() == Qt::LeftButton)
            swallow = LeftPress(w, e);
        else if (e->button() == Qt::RightButton)
            swallow = RightPress(w, e);
        else
            swallow = !IsProtected(ObjectUnderMouse(w, w->mapTo(form, e->position().toPoint())));
        break;
    }
    case QEvent::MouseMove:
        swallow = MouseMove(w, static_cast<QMouseEvent *>(Event));
        break;
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(Event);
        if (e->button() == Qt::LeftButton)
            swallow = LeftRelease(w, e);
        else if (e->button() == Qt::RightButton)
            swallow = RightRelease(w, e);
        break;
    }
    case QEvent::MouseButtonDblClick:
        swallow = DoubleClick(w, static_cast<QMouseEvent *>(Event));
        break;
    case QEvent::KeyPress:
        swallow = KeyPress(w, static_cast<QKeyEvent *>(Event));
        break;
    case QEvent::KeyRelease:
        swallow = KeyRelease(static_cast<QKeyEvent *>(Event));
        break;
    case QEvent::Resize:
        if (w == form)
            UpdateOverlay();
        break;
    default:
        break;
    }
    --FNesting;
    return swallow;
}

bool TFormDesigner::SeenBefore(const QKeyEvent &Event, const QWidget &W) const
{
    const TKeySeen &last = FLastKey;
    // W must be an ancestor of the widget that first received the event. The record is not
    // overwritten on the way up, so the parent and the grandparent are both recognised.
    return last.Widget && last.Widget != &W && W.isAncestorOf(last.Widget) &&
           last.Address == reinterpret_cast<quintptr>(&Event) && last.Type == Event.type() &&
           last.Key == Event.key() && last.Modifiers == Event.modifiers() &&
           last.AutoRepeat == Event.isAutoRepeat() && last.Timestamp == Event.timestamp();
}

void TFormDesigner::ClearForBand()
{
    // The handles go off first. Otherwise they would flash up when clearing, say, three objects
    // leaves one for a moment.
    SetHandlesEnabled(false);
    ClearControls();
    Notify(Events.OnSelectControl, nullptr);
    Notify(Events.OnSelectionChange);
}

// Decides what a press means: start a band, change the selection, or begin a move or a sizing.
// Returning false leaves the click to the object itself.
bool TFormDesigner::LeftPress(QWidget *W, QMouseEvent *E)
{
    QWidget *form = DesignedForm();
    FMoved = false;
    FDownPoint = FLastPoint = E->globalPosition().toPoint();
    const QPoint formPos = W->mapTo(form, E->position().toPoint());
    QWidget *o = ObjectUnderMouse(W, formPos);
    const bool ctrl = E->modifiers() & Qt::ControlModifier;
    const bool shift = E->modifiers() & Qt::ShiftModifier;

    // Ctrl starts a band even over an object or a handle; without it the press must hit the empty
    // form.
    if (FMultiSelect && (ctrl || (IsFormWindow(W) && !o))) {
        ClearForBand();
        FBandStart = FBandEnd = formPos;
        FDragState = TDragState::RubberBand;
        UpdateOverlay();
        return true;
    }
    FDragOrigin = FDownPoint;
    auto *handle = IsGrabHandle(W) ? static_cast<TGrabHandle *>(W) : nullptr;
    FGrabbed = handle ? handle->Position() : TGrabPosition::gpNone;
    // A handle stands for the object it frames, so the search for an object under the mouse does
    // not count.
    if (handle) {
        o = nullptr;
    } else if (o) {
        if (IsProtected(o)) {
            if (Options.ProtectMode == TProtectMode::pmUnselect && o != Control())
                SelectNone();
            return false;
        }
        // Shift adds or removes one object without starting a drag. The last selected object is
        // not removed.
        if (shift && FMultiSelect) {
            if (!IsSelected(o))
                AddControl(o);
            else if (ControlCount() > 1)
                RemoveControl(o);
            UpdateHandles(false);
            UpdateOverlay();
            return true;
        }
        Notify(Events.OnControlClick);
        // Pressing an object outside the selection makes it the only one selected. If it is
        // already the only one, clearing is skipped, which spares a round of events.
        if (!IsSelected(o) || ControlCount() < 2) {
            if (ControlCount() >= 2 || o != Control())
                ClearControls();
            SetHandlesEnabled(true);
            AddControl(o);
            if (IsLocked(o))
                return true;
        } else {
            // Selected among several: it becomes the reference; others on other parents leave.
            const auto it = std::find_if(FSelection.begin(), FSelection.end(),
                                         [o](const TEntry &e) { return e.Widget == o; });
            // Puts o in front and keeps the order of the rest: with A, B, C, D selected, pressing
            // C gives C, A, B, D.
            std::rotate(FSelection.begin(), it, it + 1);
            FilterSelection(o, true);
        }
    } else {
        SelectNone();
    }
    QWidget *current = Control();
    // A drag goes on from here only for an unlocked object or for a handle of an unlocked object.
    if ((!o || IsLocked(o)) && !(handle && current && !IsLocked(current)))
        return true;
    if (!current)
        return true;
    // FStartBounds stays fixed for the whole drag and direct moving measures from it; FOutline
    // follows the pointer.
    FOutline = FStartBounds = WidgetRect(current);
    QWidget *parent = current->parentWidget() ? current->parentWidget() : form;
    FLimit = ClientRect(parent);
    if (Events.OnMoveLimit)
        Events.OnMoveLimit(current, FLimit);
    FDragState = TDragState::MoveSize;
    // The handles are hidden just below, and a hidden widget no longer receives the moves of its
    // press. The form therefore takes the pointer beforehand.
    if (handle)
        HoldPointer();
    SetHandlesEnabled(false);
    UpdateOverlay();
    if (FGrabbed == TGrabPosition::gpNone)
        ShowPositionHint(0, 0, FDragOrigin);
    else
        ShowDesignerHint(QStringLiteral("%1 x %2").arg(current->width()).arg(current->height()),
                         THintKind::Size, FDragOrigin);
    return true;
}

void TFormDesigner::HoldPointer()
{
    // A grab held by another widget is left alone.
    if (QWidget *form = DesignedForm(); form && !QWidget::mouseGrabber())
        form->grabMouse();
}

void TFormDesigner::LetPointerGo()
{
    // Does nothing unless the form itself holds the pointer, so the paths that end a drag can call
    // it without knowing whether a handle was used.
    if (QWidget *form = DesignedForm(); form && QWidget::mouseGrabber() == form)
        form->releaseMouse();
}

bool TFormDesigner::MouseMove(QWidget *W, QMouseEvent *E)
{
    (void)W;
    const bool left = E->buttons() & Qt::LeftButton;
    if (FDragState == TDragState::None)
        return false;
    // The button is up although no release was seen, so the drag is dropped without being applied.
    if (!left) {
        EndDrag();
        return false;
    }
    QWidget *form = DesignedForm();
    if (FDragState == TDragState::RubberBand) {
        QPoint p = form->mapFromGlobal(E->globalPosition().toPoint());
        p.setX(std::clamp(p.x(), 0, form->width() - 1));
        p.setY(std::clamp(p.y(), 0, form->height() - 1));
        FBandEnd = p;
        UpdateOverlay();
        return true;
    }
    QWidget *current = Control();
    if (!current)
        return true;
    // The cursor kept within the limit, as a confined pointer would be.
    QPoint cursor = ToParent(current, E->globalPosition());
    // Right and bottom are exclusive: a limit from 0 to 100 keeps the cursor within 0 to 99. The
    // inner max is for an empty limit, since std::clamp needs a lower bound that is not above the
    // upper one.
    cursor.setX(std::clamp(cursor.x(), FLimit.Left, std::max(FLimit.Left, FLimit.Right - 1)));
    cursor.setY(std::clamp(cursor.y(), FLimit.Top, std::max(FLimit.Top, FLimit.Bottom - 1)));
    // The offset is measured from the point of the press each time, not from the last move, so
    // rounding to the grid does not add up.
    const QPoint origin = ToParent(current, FDragOrigin);
    TPoint d{cursor.x() - origin.x(), cursor.y() - origin.y()};
    const TGridSettings grid{Options.SnapToGrid, FGridStep};
    const TDragModifiers modifiers{bool(E->modifiers() & Qt::ShiftModifier),
                                   bool(E->modifiers() & Qt::ControlModifier),
                                   bool(E->modifiers() & Qt::AltModifier)};
    if (FGrabbed == TGrabPosition::gpNone && Options.DirectMove) {
        const QPoint global = E->globalPosition().toPoint();
        if (global == FLastPoint)
            return true;
        d = SnapDirectOffset(d, grid);
        // The total offset less the way already gone is the step still to make. With a start at
        // 40, an offset of 16 and the object now at 48, the step is 40 + 16 - 48 = 8.
        const int sx = FStartBounds.Left + d.X - current->x();
        const int sy = FStartBounds.Top + d.Y - current->y();
        if (sx != 0 || sy != 0) {
            // Raised once per drag, before the first object moves, so that a handler can still see
            // the old positions.
            if (!FMoved) {
                Notify(Events.OnBeforeMoveSizeControl);
                FMoved = true;
            }
            for (QWidget *c : SelectedControls())
                c->move(c->x() + sx, c->y() + sy);
            DoMoveSizeControl();
            Notify(Events.OnChange);
        }
        FLastPoint = global;
        FOutline = WidgetRect(current);
        UpdateOverlay();
        ShowPositionHint(0, 0, global);
        return true;
    }
    if (Options.EnableAxisDrag && modifiers.Ctrl)
        d = AxisDragOffset(d);
    TRect r;
    // The objects stay put while an outline is dragged, so the bounds of current are still those
    // from the start of the drag.
    if (FGrabbed == TGrabPosition::gpNone)
        r = OffsetRect(WidgetRect(current), SnapOutlineOffset(d, grid, modifiers.Alt).X,
                       SnapOutlineOffset(d, grid, modifiers.Alt).Y);
    else
        r = SizeOutline(WidgetRect(current), FGrabbed, d, grid, modifiers);
    if (r == FOutline)
        return true;
    FOutline = r;
    UpdateOverlay();
    // The objects have not moved yet, so the hint needs the outline's offset. Direct moving passes
    // 0, 0 because its objects already stand at the new place.
    if (FGrabbed == TGrabPosition::gpNone)
        ShowPositionHint(r.Left - current->x(), r.Top - current->y(), E->globalPosition().toPoint());
    else
        ShowDesignerHint(QStringLiteral("%1 x %2").arg(std::abs(r.Width())).arg(std::abs(r.Height())),
                         THintKind::Size, E->globalPosition().toPoint());
    return true;
}

// Applies the outline of a move or sizing, or selects what the band touched. The state goes back
// to None first, because the handles would stay hidden otherwise.
bool TFormDesigner::LeftRelease(QWidget *W, QMouseEvent *E)
{
    (void)W;
    (void)E;
    if (FDragState == TDragState::MoveSize) {
        FDragState = TDragState::None;
        LetPointerGo();
        HideDesignerHint();
        QWidget *current = Control();
        if (ControlCount() <= 1) {
            // Sizing can pull an edge past the opposite one and leave the outline reversed, so it
            // is put in order before it becomes geometry.
            TRect r = OrderedRect(FOutline);
            if (current && !(r == WidgetRect(current))) {
                Notify(Events.OnBeforeMoveSizeControl);
                if (Events.OnSizeLimit) {
                    // These starting values restrict nothing until the handler changes them.
                    TPoint minSize{0, 0}, maxSize{2147483647, 2147483647};
                    Events.OnSizeLimit(current, minSize, maxSize);
                    // The maximum is applied last and wins over the minimum. With a minimum of 50
                    // and a maximum of 30, a width of 40 becomes 50 and then 30. The left and top
                    // edges stay.
                    const int w = std::min(std::max(r.Width(), minSize.X), maxSize.X);
                    const int h = std::min(std::max(r.Height(), minSize.Y), maxSize.Y);
                    r.Right = r.Left + w;
                    r.Bottom = r.Top + h;
                }
                // Compared again, because the limits may have brought the rectangle back to the
                // present bounds.
                if (!(r == WidgetRect(current))) {
                    SetRect(current, r);
                    DoMoveSizeControl();
                    Notify(Events.OnChange);
                }
            }
        } else if (current) {
            // Several objects all move by the offset of the reference object and keep their sizes.
            // After direct moving the outline already matches the object, so both offsets are 0.
            const int dx = FOutline.Left - current->x();
            const int dy = FOutline.Top - current->y();
            if ((dx || dy) && !FMoved)
                Notify(Events.OnBeforeMoveSizeControl);
            for (QWidget *c : SelectedControls())
                if (dx || dy)
                    c->move(c->x() + dx, c->y() + dy);
            DoMoveSizeControl();
            Notify(Events.OnChange);
        }
        if (QWidget *c = Control())
            FOutline = WidgetRect(c);
        SetHandlesEnabled(true);
        UpdateHandles(true);
        UpdateOverlay();
        return true;
    }
    if (FDragState == TDragState::RubberBand) {
        FDragState = TDragState::None;
        QWidget *form = DesignedForm();
        TRect r = BandRect();
        if (Events.OnEndSelecting)
            Events.OnEndSelecting(r);
        for (QObject *o : form->children()) {
            auto *c = qobject_cast<QWidget *>(o);
            if (!c || c == FOverlay || IsGrabHandle(c) || IsTransparent(c) || IsProtected(c) || c->isHidden())
                continue;
            if (!RectsTouch(WidgetRect(c), r))
                continue;
            if (!IsSelected(c)) {
                // Inserting at the front makes the last object found, which is the topmost, the
                // reference. AddControl is bypassed so that the handles and the overlay are
                // updated once, after the loop.
                FSelection.insert(FSelection.begin(), {c, c});
                connect(c, &QObject::destroyed, this, &TFormDesigner::ForgetDestroyed);
                Notify(Events.OnAddControl, c);
            }
            Notify(Events.OnSelectControl, c);
        }
        Notify(Events.OnSelectionChange);
        SetHandlesEnabled(true);
        UpdateHandles(false);
        UpdateOverlay();
        return true;
    }
    // A click that started no drag (a Shift-click among others) brings back handles a cleared
    // selection switched off.
    QWidget *current = Control();
    if (!(current && IsProtected(current)) && !FHandlesEnabled) {
        SetHandlesEnabled(true);
        UpdateHandles(true);
    }
    return false;
}

// A double click with another button is swallowed too but raises no event. On a protected object
// or the empty form it passes through.
bool TFormDesigner::DoubleClick(QWidget *W, QMouseEvent *E)
{
    QWidget *form = DesignedForm();
    QWidget *o = ObjectUnderMouse(W, W->mapTo(form, E->position().toPoint()));
    if (o && !IsGrabHandle(o) && !IsProtected(o)) {
        if (E->button() == Qt::LeftButton)
            Notify(Events.OnControlDblClick, o);
        return true;
    }
    // A handle covers part of the object's edge, so a double click on it counts for the selected
    // object.
    if (IsGrabHandle(o) && Control()) {
        if (E->button() == Qt::LeftButton)
            Notify(Events.OnControlDblClick, Control());
        return true;
    }
    return false;
}

// Records what was pressed, so that RightRelease can compare it with what lies under the pointer
// then.
bool TFormDesigner::RightPress(QWidget *W, QMouseEvent *E)
{
    QWidget *form = DesignedForm();
    QWidget *o = ObjectUnderMouse(W, W->mapTo(form, E->position().toPoint()));
    FRightClicked = nullptr;
    FRightClickedForm = false;
    if (o && !IsGrabHandle(o)) {
        if (!IsProtected(o)) {
            FRightClicked = o;
            // An object that is already selected leaves the selection alone, so the menu can act
            // on several objects.
            if (!IsSelected(o))
                SetControl(o);
        }
    }
    if (IsFormWindow(W) && !FRightClicked)
        FRightClickedForm = true;
    return false;
}

bool TFormDesigner::RightRelease(QWidget *W, QMouseEvent *E)
{
    QWidget *form = DesignedForm();
    QWidget *o = ObjectUnderMouse(W, W->mapTo(form, E->position().toPoint()));
    bool handled = false;
    // Asked before the menu is considered; a handler that reports the popup as handled suppresses
    // it.
    if (Events.OnContextPopup)
        Events.OnContextPopup(handled);
    // The menu opens when press and release hit the same object, or both hit the empty form.
    if (!handled && ((FRightClicked && FRightClicked == o) || (FRightClickedForm && !o))) {
        if (Options.PopupMenu) {
            // Events that opening the menu sends at once are not to be taken for design input.
            ++FNesting;
            Options.PopupMenu->popup(E->globalPosition().toPoint());
            --FNesting;
        }
        return true;
    }
    return !(o && IsProtected(o));
}

bool TFormDesigner::KeyPress(QWidget *W, QKeyEvent *E)
{
    QWidget *form = DesignedForm();
    int key = E->key();
    if (!IsModifierKey(key)) {
        FPressedKey = key;
        FPressedModifiers = E->modifiers();
    }
    const auto arrow = ArrowOf(key);
    // IsProtected is true for the form itself, so null is passed for it, which gives false.
    const bool inForm = InDesignArea(W) && !IsProtected(W == form ? nullptr : W);
    if (!(inForm && Options.ProtectMode != TProtectMode::pmLockKeyboard)) {
        // A protected widget that has the focus keeps its keys. Arrow keys are first offered to
        // OnKeyDown, which sets the key to 0 to swallow it.
        if (W != form && IsProtected(W)) {
            if (Events.OnKeyDown && arrow) {
                Events.OnKeyDown(key, E->modifiers());
                return key == 0;
            }
            return false;
        }
    }
    const TKeyMoveMode mode = DesignerKeyMode(E->modifiers() & Qt::ShiftModifier,
                                              E->modifiers() & Qt::ControlModifier, Options.SnapToGridKey);
    // KeySelect governs the mode that selects neighbours and KeyMove the others. Leaving here also
    // skips Tab, Escape and OnKeyDown further down.
    if ((mode == TKeyMoveMode::SelectNeighbour && !Options.KeySelect) ||
        (mode != TKeyMoveMode::SelectNeighbour && !Options.KeyMove))
        return false;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Qt reports Shift+Tab as Key_Backtab, which walks backwards.
        SetControl(NextSelectable(key == Qt::Key_Tab && !(E->modifiers() & Qt::ShiftModifier)));
        return Control() != nullptr;
    }
    // During a drag the first Escape ends the drag, and another one clears the selection.
    if (key == Qt::Key_Escape) {
        if (FDragState != TDragState::None)
            EndDrag();
        else
            SetControl(nullptr);
        return true;
    }
    if (arrow) {
        MoveSizeByKey(*arrow, mode);
        return Control() != nullptr;
    }
    if (Events.OnKeyDown) {
        Events.OnKeyDown(key, E->modifiers());
        return key == 0;
    }
    return false;
}

bool TFormDesigner::KeyRelease(QKeyEvent *E)
{
    int key = E->key();
    // KeyPress uses these keys as commands, so their releases are swallowed and OnKeyUp does not
    // hear of them.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || ArrowOf(key))
        return true;
    Qt::KeyboardModifiers modifiers = E->modifiers();
    if (key != 0 && key == FPressedKey) {
        // The modifiers of the key's press: they may have been let go before the key.
        modifiers = FPressedModifiers;
        FPressedKey = 0;
    }
    if (Events.OnKeyUp) {
        Events.OnKeyUp(key, modifiers);
        return key == 0;
    }
    return false;
}

void TFormDesigner::MoveSizeByKey(TArrowKey Key, TKeyMoveMode Mode)
{
    // Before a move by pixels, objects that are locked or on another parent leave the selection
    // for good. The reference is read once, so the test stays the same while entries are removed.
    if (Mode == TKeyMoveMode::MovePixel) {
        QWidget *current = Control();
        for (QWidget *c : SelectedControls())
            if (current && (c->parentWidget() != current->parentWidget() || IsLocked(c)))
                RemoveControl(c);
    }
    // Copied again after the removals above, because handlers in the loop may change the selection
    // too.
    const std::vector<QWidget *> list = SelectedControls();
    for (QWidget *c : list) {
        if (!IsValid(c) || !IsSelected(c))
            continue;
        if (Mode == TKeyMoveMode::SelectNeighbour) {
            // Right and Down go forward, Left and Up back. The selection has been replaced, so the
            // loop ends and one key press makes one step.
            SetControl(NextSelectable(Key == TArrowKey::Right || Key == TArrowKey::Down));
            break;
        }
        QWidget *parent = c->parentWidget();
        if (!parent)
            continue;
        // The parent's area is the default limit. A handler may change it for moves; for sizing,
        // the size limits are asked for instead.
        TKeyMoveLimits limits{.GridStep = FGridStep, .Limit = ClientRect(parent), .GrabSize = FGrabSize};
        if (Mode != TKeyMoveMode::SizePixel && Events.OnMoveLimit)
            Events.OnMoveLimit(c, limits.Limit);
        if (Mode == TKeyMoveMode::SizePixel && Events.OnSizeLimit)
            Events.OnSizeLimit(Control(), limits.MinSize, limits.MaxSize);
        const TRect r = KeyMoveRect(WidgetRect(c), Key, Mode, limits);
        // An object stopped by its limit keeps its bounds and raises no move event.
        if (r == WidgetRect(c))
            continue;
        SetRect(c, r);
        UpdateHandles(false);
        UpdateOverlay();
        DoMoveSizeControl();
    }
    // With nothing selected the key selects nothing; the change is still told.
    Notify(Events.OnChange);
}

// ---- Tools ----

void TFormDesigner::ApplyRects(const std::vector<QWidget *> &Controls, const std::vector<TRect> &Rects)
{
    // Rects[i] belongs to Controls[i], so both lists must have the same length and order.
    // Unchanged objects are skipped.
    for (size_t i = 0; i < Controls.size(); ++i)
        if (!(Rects[i] == WidgetRect(Controls[i])))
            SetRect(Controls[i], Rects[i]);
}

void TFormDesigner::AfterTool()
{
    UpdateHandles(false);
    UpdateOverlay();
    DoMoveSizeControl();
    Notify(Events.OnChange);
}

void TFormDesigner::AlignControls(TAlignMode Horizontal, TAlignMode Vertical)
{
    if (!FActive)
        return;
    // Afterwards the remaining objects are unlocked and share one parent, so their rectangles can
    // be compared. If the reference itself was locked, another object takes its place.
    FilterSelection(Control(), true);
    if (FSelection.empty())
        return;
    const std::vector<QWidget *> controls = SelectedControls();
    std::vector<TRect> rects;
    for (QWidget *c : controls)
        rects.push_back(WidgetRect(c));
    // Read after the filter, because the reference may have changed.
    QWidget *parent = Control()->parentWidget() ? Control()->parentWidget() : DesignedForm();
    AlignRects(rects, Horizontal, Vertical, parent->size());
    ApplyRects(controls, rects);
    AfterTool();
}

// Mind the order of the parameters: the mode for the width comes first, the one for the height
// last.
void TFormDesigner::SizeControls(TSizeMode WidthMode, int Width, int Height, TSizeMode HeightMode)
{
    if (!FActive)
        return;
    FilterSelection(Control(), true);
    if (FSelection.empty())
        return;
    const std::vector<QWidget *> controls = SelectedControls();
    std::vector<TRect> rects;
    for (QWidget *c : controls)
        rects.push_back(WidgetRect(c));
    QWidget *parent = Control()->parentWidget() ? Control()->parentWidget() : DesignedForm();
    SizeRects(rects, WidthMode, Width, Height, HeightMode, parent->size());
    ApplyRects(controls, rects);
    AfterTool();
}

bool TFormDesigner::AlignDialog()
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("frmAlign"));
    dialog.setWindowTitle(QStringLiteral("Alignment"));
    auto *layout = new QGridLayout(&dialog);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed dialog frame
    // The groups keep track of the buttons but do not own them; the boxes do.
    QButtonGroup groups[2];
    const QStringList captions[2] = {
        {"&No change", "&Left sides", "&Centers", "&Right sides", "&Space equally", "Center in &window"},
        {"No chan&ge", "&Tops", "C&enters", "&Bottoms", "Space e&qually", "Center &in &window"}};
    const char *titles[2] = {"Horizontal", "Vertical"};
    for (int g = 0; g < 2; ++g) {
        auto *box = new QGroupBox(QString::fromLatin1(titles[g]), &dialog);
        box->setObjectName(QString::fromLatin1(titles[g]));
        auto *v = new QVBoxLayout(box);
        // The index of a caption is the button's id, which AlignModeFromIndex later turns into a
        // mode, so the order of the captions must match that function.
        for (int i = 0; i < captions[g].size(); ++i) {
            auto *radio = new QRadioButton(captions[g][i], box);
            radio->setChecked(i == 0);
            groups[g].addButton(radio, i);
            v->addWidget(radio);
        }
        layout->addWidget(box, 0, g);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons, 1, 0, 1, 2);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    AlignControls(AlignModeFromIndex(groups[0].checkedId()), AlignModeFromIndex(groups[1].checkedId()));
    return true;
}

bool TFormDesigner::SizeDialog()
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("frmSize"));
    dialog.setWindowTitle(QStringLiteral("Size"));
    auto *layout = new QGridLayout(&dialog);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed dialog frame
    QButtonGroup groups[2];
    QLineEdit *edits[2] = {};
    const QStringList captions[2] = {{"&No change", "&Shrink to smallest", "&Grow to largest", "Width:"},
                                     {"No &change", "Shrin&k to smallest", "Grow to &largest", "Heigh&t:"}};
    const char *titles[2] = {"Width", "Height"};
    QWidget *page = DesignedForm();
    // An entered size may go up to that of the form, or to MaxPageObjectSize if there is no form.
    const int limits[2] = {page ? page->width() : MaxPageObjectSize,
                           page ? page->height() : MaxPageObjectSize};
    for (int g = 0; g < 2; ++g) {
        auto *box = new QGroupBox(QString::fromLatin1(titles[g]), &dialog);
        box->setObjectName(QString::fromLatin1(titles[g]));
        auto *v = new QVBoxLayout(box);
        for (int i = 0; i < 4; ++i) {
            auto *radio = new QRadioButton(captions[g][i], box);
            radio->setChecked(i == 0);
            groups[g].addButton(radio, i);
            v->addWidget(radio);
        }
        // Whole numbers only, within the page.
        edits[g] = new QLineEdit(box);
        edits[g]->setObjectName(QString::fromLatin1(titles[g]) + QStringLiteral("Edit"));
        // Nine digits still fit an int: 999999999 is below 2147483647.
        edits[g]->setMaxLength(9);
        edits[g]->setValidator(new QIntValidator(0, limits[g], edits[g]));
        edits[g]->setEnabled(false);
        v->addWidget(edits[g]);
        layout->addWidget(box, 0, g);
    }
    for (int g = 0; g < 2; ++g)
        QObject::connect(&groups[g], &QButtonGroup::idClicked, &dialog, [&groups, &edits](int) {
            // Button 3 is the one for an entered value. Both fields are set whichever group was
            // clicked, which saves telling the groups apart.
            for (int k = 0; k < 2; ++k)
                edits[k]->setEnabled(groups[k].checkedId() == 3);
        });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons, 1, 0, 1, 2);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The OK button does not wait for the validators, so the text is clamped again. An empty field
    // gives 0.
    const auto value = [&](int g) { return std::clamp(edits[g]->text().toInt(), 0, limits[g]); };
    SizeControls(SizeModeFromIndex(groups[0].checkedId()), value(0), value(1),
                 SizeModeFromIndex(groups[1].checkedId()));
    return true;
}

void TFormDesigner::CopyToClipboard()
{
    // Locked objects may be copied, so they stay. Objects on other parents are dropped from the
    // selection itself, not just from the copy.
    FilterSelection(Control(), false);
    if (!DesignedForm() || FSelection.empty())
        return;
    QByteArray data;
    const auto controls = SelectedControls();
    // Written from back to front, so the reference object comes last. After a band selection,
    // whose front is the topmost object, pasting then creates the lower ones first.
    for (auto it = controls.rbegin(); it != controls.rend(); ++it)
        if (auto *object = dynamic_cast<TPageObjectControl *>(*it))
            data += WriteDesignedObject(object->ToStream());
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(DesignedObjectsMimeType), data);
    // The clipboard takes over the data object, so it is not deleted here.
    QApplication::clipboard()->setMimeData(mime);
}

bool TFormDesigner::CanPaste() const
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    // Looks at the format alone; whether the data can be read shows when pasting.
    return DesignedForm() && mime && mime->hasFormat(QString::fromLatin1(DesignedObjectsMimeType));
}

void TFormDesigner::PasteFromClipboard()
{
    if (!CanPaste())
        return;
    QWidget *container = DesignedForm();
    // The old selection goes first, so that the pasted objects alone form the new one.
    SelectNone();
    try {
        const QByteArray data =
            QApplication::clipboard()->mimeData()->data(QString::fromLatin1(DesignedObjectsMimeType));
        const auto objects = ReadDesignedObjects(data);
        const TStreamReadError onError = [this](const QString &Message) {
            // An error counts as handled unless a handler says otherwise.
            bool handled = true;
            if (Events.OnReadError)
                Events.OnReadError(Message, handled);
            return handled;
        };
        for (const TDesignedObject &object : objects) {
            TPageObjectControl *c = CreatePageObjectControl(object, container, onError);
            // A clashing name becomes the class name without its first letter and the next free number.
            const auto taken = [&](const QString &Name) {
                for (QObject *o : container->children())
                    if (o != c && o->objectName() == Name)
                        return true;
                return false;
            };
            QString name = c->objectName();
            // The first number tried is 2. For the class TLabel a taken name becomes Label2, then
            // Label3 and so on. An object without a name stays without one.
            for (int counter = 1; !name.isEmpty() && taken(name);)
                name = object.ClassName.mid(1) + QString::number(++counter);
            c->setObjectName(name);
            if (Events.OnPasteComponent)
                Events.OnPasteComponent(c);
            if (FActive) {
                // The first object starts the selection and becomes its reference; the others join
                // behind it.
                if (Control())
                    AddControl(c);
                else
                    SetControl(c);
            }
            // Pulls in an object that sticks out on the right: with a form 300 wide, an object 80
            // wide at 250 moves to 220.
            if (c->x() + c->width() > container->width())
                c->move(container->width() - c->width(), c->y());
            if (c->y() + c->height() > container->height())
                c->move(c->x(), container->height() - c->height());
        }
        UpdateHandles(false);
        UpdateOverlay();
    } catch (const std::exception &) {
        // Objects created before the error stay on the form.
        const QString message = QStringLiteral("An object was not found on the clipboard");
        if (Events.OnShowError)
            Events.OnShowError(message);
        else
            MessageDlg(message, TMsgDlgType::mtError, mbOK);
    }
}

void TFormDesigner::LoadFromText(const QByteArray &Text, TDesignedObject *Root)
{
    QWidget *form = DesignedForm();
    if (!form)
        return;
    // Read before anything is deleted, so text that makes the reader throw leaves the form as it
    // was.
    const auto objects = ReadDesignedObjects(Text);
    if (Options.ClearBeforeLoad) {
        const bool was = FActive;
        // Switching off empties the selection and removes the handles before the objects they
        // refer to are deleted. The former state is restored afterwards.
        SetActive(false);
        for (QObject *o : form->children())
            if (auto *object = dynamic_cast<TPageObjectControl *>(o))
                delete object;
        SetActive(was);
    }
    const TStreamReadError onError = [this](const QString &Message) {
        bool handled = true;
        if (Events.OnReadError)
            Events.OnReadError(Message, handled);
        return handled;
    };
    // The first object stands for the form itself, so its children are created but it is not.
    for (const TDesignedObject &child : objects.front().Children)
        (void)CreatePageObjectControl(child, form, onError);
    // The caller gets the form's own data without the children, which now exist as widgets.
    if (Root) {
        *Root = objects.front();
        Root->Children.clear();
    }
    UpdateOverlay();
    form->update();
}

void TFormDesigner::LoadFromFile(const QString &FileName, TDesignedObject *Root)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFormDesigner(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    // Reads one byte more than the limit, so a text that is too long still shows as such and does
    // not pass for one that just fits.
    LoadFromText(file.read(TStreamLimits{}.MaxTextBytes + 1), Root);
}

} // namespace vtl
