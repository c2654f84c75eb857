// The form designer: while active, the child controls of the designed form (its owner) become objects
// that the user selects, moves and sizes with the mouse and the keyboard, aligns, sizes together, copies
// and pastes; their own input no longer reaches them. Mouse and keyboard events are taken through an
// application event filter before any widget sees them. Drag feedback (outline, rubber band, alignment
// lines, multi-selection marks) is drawn on an overlay above the objects; the cursor is not confined
// (no such thing on Wayland or offscreen) but positions are clamped to the same limits.
#pragma once

#include "pages/AlignSizeTools.h"
#include "pages/DesignedObjectStream.h"
#include "pages/DesignerMoves.h"
#include "pages/DesignerSelection.h"
#include "pages/GrabHandlePlacement.h"
#include "pages/PageObjectStreaming.h"
#include "platform/Graphics.h"

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class QKeyEvent;
class QMenu;
class QMouseEvent;
class QWidget;

namespace vtl {

class TGrabHandle;
class TDesignerOverlay;

// The clipboard format of designed objects.
inline constexpr char DesignedObjectsMimeType[] = "application/x-vantelo-CF_GS_DesignedObjects";

enum class TProtectMode
{
    pmUnselect,
    pmLockKeyboard
};

enum class TDragState
{
    None,
    MoveSize,
    RubberBand
};

// Which sides get alignment lines while dragging.
struct TAlignmentLines
{
    bool Left = false;
    bool Top = false;
    bool Right = false;
    bool Bottom = false;
    [[nodiscard]] bool Any() const { return Left || Top || Right || Bottom; }
};

// How the designer behaves and draws its handles and feedback.
struct TFormDesignerOptions
{
    bool SnapToGrid = false;
    bool SnapToGridKey = false;
    bool DirectMove = false;
    bool EnableAxisDrag = false;
    // The position ("x, y") or size ("w x h") beside the pointer while dragging.
    bool ShowMoveSizeHint = true;
    bool KeySelect = true;
    bool KeyMove = true;
    bool ClearBeforeLoad = true;
    TProtectMode ProtectMode = TProtectMode::pmUnselect;
    TGrabMode GrabMode = TGrabMode::gmMiddle;
    TAlignmentLines AlignmentLines;
    TColor AlignmentColor = clGray;
    QMenu *PopupMenu = nullptr;
    TColor NormalGrabFill = clBlack;
    TColor MultiGrabFill = clGray;
    TColor LockedGrabFill = clGray;
    bool UseGrabGlyphs = false;
    TColor GrabsTransparentColor = clBlack;
    QImage NormalGrabGlyph;
    QImage MultiGrabGlyph;
    QImage LockedGrabGlyph;
};

// What the designer tells its owner, each when it is set.
struct TFormDesignerEvents
{
    std::function<void(QWidget *)> OnMoveSizeControl;
    std::function<void()> OnChange;
    std::function<void(QWidget *)> OnSelectControl;
    std::function<void()> OnSelectionChange;
    std::function<void(QWidget *)> OnAddControl;
    // The control may be being destroyed: use it only as a key.
    std::function<void(QWidget *)> OnDeleteControl;
    std::function<void()> OnControlClick;
    std::function<void(QWidget *)> OnControlDblClick;
    std::function<void()> OnActivate;
    std::function<void()> OnDeactivate;
    std::function<void(int &Key, Qt::KeyboardModifiers)> OnKeyDown;
    std::function<void(int &Key, Qt::KeyboardModifiers)> OnKeyUp;
    std::function<void(QWidget *, TRect &Limit)> OnMoveLimit;
    std::function<void(QWidget *, TPoint &MinSize, TPoint &MaxSize)> OnSizeLimit;
    std::function<void(const QString &Message, bool &Handled)> OnReadError;
    std::function<void()> OnBeforeMoveSizeControl;
    std::function<void(bool &Handled)> OnContextPopup;
    std::function<void(TRect &)> OnEndSelecting;
    std::function<void(QWidget *)> OnPasteComponent;
    // Asked for a message that cannot be shown otherwise (paste failures); empty shows a message box.
    std::function<void(const QString &)> OnShowError;
};

class TFormDesigner : public QObject
{
public:
    // The designed form is Owner when it is a widget.
    explicit TFormDesigner(QObject *Owner);
    ~TFormDesigner() override;

    // ---- Activation ----
    [[nodiscard]] bool Active() const { return FActive; }
    // Raises EFormDesigner without an owner or with an owner that is not a widget; stays inactive then.
    void SetActive(bool Value);
    [[nodiscard]] QWidget *DesignedForm() const;

    // ---- Settings ----
    [[nodiscard]] int GridStep() const { return FGridStep; }
    void SetGridStep(int Value); // clamped to 2..128
    [[nodiscard]] int GrabSize() const { return FGrabSize; }
    void SetGrabSize(int Value); // clamped to 3..32
    // The hint showing now; empty when none shows.
    [[nodiscard]] QString DesignerHintText() const;
    [[nodiscard]] bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool Value); // a change clears the selection
    TFormDesignerOptions Options;
    TFormDesignerEvents Events;

    // Name lists; a change re-checks the current control.
    [[nodiscard]] const TControlNameList &LockedControls() const { return FLocked; }
    [[nodiscard]] const TControlNameList &ProtectedControls() const { return FProtected; }
    [[nodiscard]] const TControlNameList &TransparentControls() const { return FTransparent; }
    void SetLockedControls(const TControlNameList &Value);
    void SetProtectedControls(const TControlNameList &Value);
    void SetTransparentControls(const TControlNameList &Value);

    // ---- Classification ----
    [[nodiscard]] bool IsValid(const QWidget *C) const;
    [[nodiscard]] bool IsLocked(const QWidget *C) const;
    [[nodiscard]] bool IsProtected(const QWidget *C) const;
    [[nodiscard]] bool IsTransparent(const QWidget *C) const;
    [[nodiscard]] bool IsGrabHandle(const QObject *O) const;

    // ---- Selection ----
    [[nodiscard]] QWidget *Control() const;
    [[nodiscard]] int ControlCount() const { return static_cast<int>(FSelection.size()); }
    // Raises EFormDesigner for an index out of range.
    [[nodiscard]] QWidget *Controls(int Index) const;
    void SetControl(QWidget *C);
    void AddControl(QWidget *C);
    // The former index, or -1 when C was not selected.
    int RemoveControl(QWidget *C);
    void ClearControls();
    void SelectNone() { SetControl(nullptr); }
    void FilterSelection(QWidget *Reference, bool DropLocked);
    [[nodiscard]] bool IsSelected(const QWidget *C) const;

    void Refresh();
    void UpdateGrabs();
    [[nodiscard]] TDragState DragState() const { return FDragState; }
    void EndDrag();

    // ---- Keyboard ----
    void MoveSizeByKey(TArrowKey Key, TKeyMoveMode Mode);

    // ---- Tools ----
    void AlignControls(TAlignMode Horizontal, TAlignMode Vertical);
    void SizeControls(TSizeMode WidthMode, int Width, int Height, TSizeMode HeightMode);
    // The "Alignment" and "Size" dialogs; true when confirmed with OK.
    bool AlignDialog();
    bool SizeDialog();
    void CopyToClipboard();
    [[nodiscard]] bool CanPaste() const;
    void PasteFromClipboard();
    // Reads a form in text form into the designed form: its child objects are created there; the
    // root's own properties go to Root when given. Raises EFormDesigner for malformed text or classes.
    void LoadFromText(const QByteArray &Text, TDesignedObject *Root = nullptr);
    void LoadFromFile(const QString &FileName, TDesignedObject *Root = nullptr);

    // For the overlay.
    [[nodiscard]] TRect OutlineRect() const { return FOutline; }
    [[nodiscard]] TRect BandRect() const;
    [[nodiscard]] bool DirectMoving() const;
    [[nodiscard]] std::vector<QWidget *> SelectedControls() const;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    struct TEntry
    {
        QWidget *Widget;
        QObject *Key; // the same object, kept for the free notification
    };

    void ForgetDestroyed(QObject *Object);
    void DoMoveSizeControl();
    void Notify(const std::function<void()> &Event) const;
    void Notify(const std::function<void(QWidget *)> &Event, QWidget *C) const;
    bool ListTest(const QWidget *C, const TControlNameList &List) const;
    // True for the designed form itself and for controls the list names.
    bool FormOrListed(const QWidget *C, const TControlNameList &List) const;
    void RecheckCurrent();

    void CreateGrabHandles();
    void DestroyGrabHandles();
    void UpdateHandles(bool Hide);
    void SetHandlesEnabled(bool Enabled);
    void UpdateOverlay();

    bool InDesignArea(const QWidget *W) const;
    bool IsFormWindow(const QWidget *W) const;
    QWidget *ObjectUnderMouse(QWidget *W, QPoint FormPos) const;
    QPoint ToParent(const QWidget *Control, QPointF Global) const;
    QWidget *NextSelectable(bool Forward) const;

    bool LeftPress(QWidget *W, QMouseEvent *E);
    // A handle hides while it is dragged, and a hidden widget gets no more of the pointer's events:
    // the form holds the pointer from the press on a handle to the release.
    void HoldPointer();
    void LetPointerGo();
    bool MouseMove(QWidget *W, QMouseEvent *E);
    bool LeftRelease(QWidget *W, QMouseEvent *E);
    bool DoubleClick(QWidget *W, QMouseEvent *E);
    bool RightPress(QWidget *W, QMouseEvent *E);
    bool RightRelease(QWidget *W, QMouseEvent *E);
    bool KeyPress(QWidget *W, QKeyEvent *E);
    bool KeyRelease(QKeyEvent *E);
    void ClearForBand();
    void ApplyRects(const std::vector<QWidget *> &Controls, const std::vector<TRect> &Rects);
    void AfterTool();

    bool FActive = false;
    int FGridStep = 8;
    int FGrabSize = 5;
    bool FMultiSelect = true;
    TControlNameList FLocked;
    TControlNameList FProtected;
    TControlNameList FTransparent;
    std::vector<TEntry> FSelection;

    std::array<TGrabHandle *, 8> FHandles{};
    bool FHandlesEnabled = false;
    QPointer<TDesignerOverlay> FOverlay;

    int FNesting = 0;
    TDragState FDragState = TDragState::None;
    TGrabPosition FGrabbed = TGrabPosition::gpNone;
    QPoint FDragOrigin; // global
    // What a hint tells: the position a move reaches, or the size a resize makes.
    enum class THintKind
    {
        Position,
        Size
    };
    // Shown below the pointer at global.
    void ShowDesignerHint(const QString &Text, THintKind Kind, QPoint Global);
    void HideDesignerHint();
    // The position hint of a move: the selection's smallest left and top, shifted by (dx, dy).
    void ShowPositionHint(int Dx, int Dy, QPoint Global);
    QPointer<QLabel> FHint;
    QPoint FLastPoint; // global
    QPoint FDownPoint; // global
    TRect FStartBounds;
    TRect FOutline;
    TRect FLimit; // the parent's client rectangle (or what OnMoveLimit made of it)
    bool FMoved = false;
    QPoint FBandStart; // form coordinates
    QPoint FBandEnd;
    QPointer<QWidget> FRightClicked;
    // The last key event handled, to skip it when it goes on to the parents. Its address alone does
    // not name it: the next event is often made in the same place (Ctrl, then the arrow), so what it
    // says is compared too, and going on means reaching a parent, never the same widget again.
    struct TKeySeen
    {
        quintptr Address = 0;
        QEvent::Type Type = QEvent::None;
        int Key = 0;
        Qt::KeyboardModifiers Modifiers;
        bool AutoRepeat = false;
        quint64 Timestamp = 0;
        QPointer<QWidget> Widget;
    };
    [[nodiscard]] bool SeenBefore(const QKeyEvent &Event, const QWidget &W) const;
    TKeySeen FLastKey;
    // The last key pressed and the modifiers held then: its release is judged by them, as a user who
    // lets Ctrl go a moment before the letter still pressed Ctrl+letter.
    int FPressedKey = 0;
    Qt::KeyboardModifiers FPressedModifiers;
    bool FRightClickedForm = false;

    friend class TGrabHandle;
    friend class TDesignerOverlay;
};

} // namespace vtl
