/*
 * Turns mouse, drop and clipboard events into calls on the session's frame list. The constructor
 * makes this object the event filter of the grid's viewport and of the window, and eventFilter
 * sorts what arrives into grid mouse handling and drag handling. A press in the grid records a
 * point, a long enough move from it starts a drag, and a release clears it. Outgoing drags carry
 * FDragToken, by which DrpFilesDrop tells this grid's own frames from other files. Cut and copy
 * share one path to the clipboard.
 */
#include "editor/widgets/MainFrameTransfer.h"

#include "editor/AddFiles.h"
#include "editor/FrameSelection.h"
#include "editor/FrameTransfer.h"
#include "editor/GridTexts.h"
#include "editor/MainSession.h"
#include "editor/widgets/MainActions.h"
#include "model/UndoWithIni.h"
#include "platform/Dialogs.h"
#include "utility/ThumbnailLayout.h"
#include "utility/widgets/MessageBoxes.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QToolTip>

namespace vtl {

namespace {

// The mouse moves this far (in either direction) with a button held before a drag starts.
constexpr int DragDistance = 9;

} // namespace

TMainFrameTransfer::TMainFrameTransfer(const TFrameTransferWidgets &widgets)
    : FWidgets(widgets)
{
    // The process id keeps two running programs apart, and this object's address keeps two windows
    // of one process apart. Process 4120 with the object at 0x7f10 gives "4120/7f10".
    FDragToken = QByteArray::number(QCoreApplication::applicationPid()) + '/' +
                 QByteArray::number(reinterpret_cast<quintptr>(this), 16);
    TQThumbnailGrid &grid = *widgets.ThumbGrid;
    grid.setAcceptDrops(true);
    grid.viewport()->setAcceptDrops(true);
    // Moves without a button held update the hint.
    grid.viewport()->setMouseTracking(true);
    // Mouse and drop events over the cells reach the viewport and not the grid widget, so the
    // filter sits there; eventFilter compares against the same viewport.
    grid.viewport()->installEventFilter(this);
    // Files dropped anywhere else in the window are added at the end.
    widgets.Window->setAcceptDrops(true);
    widgets.Window->installEventFilter(this);

    TMainActions &a = *widgets.Actions;
    a.SetHandler(widgets.actCut, [this] { actCutExecute(); });
    a.SetHandler(widgets.actCopy, [this] { actCopyExecute(); });
    a.SetHandler(widgets.actPaste, [this] { actPasteExecute(); });
    a.SetHandler(widgets.actUndo, [this] { actUndoExecute(); });
    a.SetHandler(widgets.actSelectAll, [this] { actSelectAllExecute(); });
    // An undo with nothing to undo sounds the window's beep.
    widgets.Session->Undo().OnBeep = [this] { Beep(); };
}

TMainFrameTransfer::~TMainFrameTransfer()
{
    // The session's undo object holds a lambda that captured this, so it is taken back before the
    // object goes. The session must still exist here.
    FWidgets.Session->Undo().OnBeep = nullptr;
}

// ---- The Edit commands ----

void TMainFrameTransfer::actCutExecute()
{
    CopyFramesToClipboard(true);
}

void TMainFrameTransfer::actCopyExecute()
{
    CopyFramesToClipboard(false);
}

void TMainFrameTransfer::actPasteExecute()
{
    PasteFromClipboard();
}

void TMainFrameTransfer::actUndoExecute()
{
    FWidgets.Session->Undo().Undo();
}

void TMainFrameTransfer::actSelectAllExecute()
{
    FWidgets.ThumbGrid->SelectAll();
    FWidgets.Session->View().DoSelectStatus();
}

void TMainFrameTransfer::CopyFramesToClipboard(bool cut)
{
    std::unique_ptr<QMimeData> data = FramesClipboardData(*FWidgets.Session);
    // Null data ends a cut here too, before Remove can be triggered.
    if (!data)
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        MessageDlg(QStringLiteral("Error encountered writing file list to the clipboard"),
                   TMsgDlgType::mtError, mbOK);
        return;
    }
    // The clipboard takes ownership of the data, hence the release.
    clipboard->setMimeData(data.release());
    // Remove comes last, so each early return above leaves the frames in the list.
    if (cut)
        FWidgets.actRemove->trigger();
}

void TMainFrameTransfer::PasteFromClipboard()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    // Starting from Empty makes a missing clipboard or missing data beep like a paste that found
    // nothing.
    TPasteResult result = TPasteResult::Empty;
    if (data) {
        try {
            result = PasteFromMimeData(*FWidgets.AddFiles, *data, FWidgets.Session->FrameList().ItemIndex());
        } catch (const std::exception &) {
            MessageDlg(QStringLiteral("An error was encountered pasting files from the clipboard"),
                       TMsgDlgType::mtError, mbOK);
            // A failed paste has shown its message, so it leaves without the beep as well.
            return;
        }
    }
    if (result == TPasteResult::Empty)
        Beep();
}

void TMainFrameTransfer::Beep()
{
    if (OnBeep)
        OnBeep();
    else
        QApplication::beep();
}

// ---- Drags and drops ----

std::unique_ptr<QMimeData> TMainFrameTransfer::MakeFrameDragData()
{
    TMainSession &session = *FWidgets.Session;
    if (session.FrameList().SelectedCount() == 0)
        return nullptr;
    return MakeFrameDragMimeData(GetSelectedFiles(session), FDragToken);
}

int TMainFrameTransfer::DrpFilesDrop(const QMimeData &data, int position)
{
    const QStringList files = GetMimeFileNames(data);
    if (files.isEmpty())
        return 0;
    // The token comparison decides between moving frames within the list and adding files to it.
    return DropFiles(*FWidgets.AddFiles, files, position, IsFrameDragFrom(data, FDragToken));
}

bool TMainFrameTransfer::eventFilter(QObject *watched, QEvent *event)
{
    const bool onGrid = watched == FWidgets.ThumbGrid->viewport();
    if (onGrid || watched == FWidgets.Window) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            // Mouse events of the window itself fall through to the base class; only the grid's
            // viewport can start a drag.
            if (onGrid)
                return GridMouseEvent(event);
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return DragEvent(event, onGrid);
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Returns true only for the move that starts a drag, so the grid does not act on that move.
bool TMainFrameTransfer::GridMouseEvent(QEvent *event)
{
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint point = mouse->position().toPoint();
    const Qt::MouseButtons dragButtons = Qt::LeftButton | Qt::RightButton;
    if (event->type() == QEvent::MouseButtonPress) {
        // With the press at (100,50), a move to (109,50) is still no drag, since 9 does not exceed
        // DragDistance; (110,50) starts one.
        if (mouse->button() & dragButtons)
            FMouseDownPoint = point;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        FMouseDownPoint = QPoint(-1, -1);
        // The idle chain shows the frame the click made current, with its controls.
        FWidgets.Session->StartUp().RequestShowFrame();
    } else if (FMouseDownPoint != QPoint(-1, -1) && (mouse->buttons() & dragButtons) &&
               (std::abs(point.x() - FMouseDownPoint.x()) > DragDistance ||
                std::abs(point.y() - FMouseDownPoint.y()) > DragDistance)) {
        // Cleared before StartDrag, because the drag runs its own event loop and the release may
        // never arrive here. Without this a later move could start a second drag.
        FMouseDownPoint = QPoint(-1, -1);
        StartDrag();
        return true;
    } else {
        // The hint names the frame under the mouse; a new frame's hint replaces the one showing.
        TQThumbnailGrid &grid = *FWidgets.ThumbGrid;
        const QString hint =
            GetFrameCellHint(*FWidgets.Session, grid.GetItemAtPos(point.x(), point.y(), true, true));
        // Comparing first leaves the hint alone while the mouse stays within one frame.
        if (hint != grid.viewport()->toolTip()) {
            QToolTip::hideText();
            grid.viewport()->setToolTip(hint);
        }
    }
    // The grid sees every press and release as well.
    return false;
}

void TMainFrameTransfer::StartDrag()
{
    TQThumbnailGrid &grid = *FWidgets.ThumbGrid;
    grid.viewport()->setToolTip(QString());
    grid.CancelThreadedLoads();
    std::unique_ptr<QMimeData> data = MakeFrameDragData();
    if (!data)
        return;
    // The callback takes over the data and replaces the QDrag altogether.
    if (OnStartDrag) {
        OnStartDrag(std::move(data));
        return;
    }
    // The drag is a child of the viewport and can be destroyed with it while exec runs, so the
    // pointer is checked before deleteLater.
    QPointer<QDrag> drag = new QDrag(grid.viewport());
    drag->setMimeData(data.release());
    drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
    if (drag)
        drag->deleteLater();
}

bool TMainFrameTransfer::DragEvent(QEvent *event, bool onGrid)
{
    // Drag enter and drag move events derive from QDropEvent, so the cast fits all three types
    // eventFilter sends here.
    auto *drop = static_cast<QDropEvent *>(event);
    const QMimeData *data = drop->mimeData();
    // The files stay where they are: a drop is taken as a copy or a link, never as a move, after which
    // the program the files came from could delete them.
    const Qt::DropActions possible = drop->possibleActions();
    // Copy wins over link: a source offering move and copy gets a copy, and one offering only move
    // is refused.
    const Qt::DropAction action = (possible & Qt::CopyAction)   ? Qt::CopyAction
                                  : (possible & Qt::LinkAction) ? Qt::LinkAction
                                                                : Qt::IgnoreAction;
    if (!data || action == Qt::IgnoreAction || GetMimeFileNames(*data).isEmpty()) {
        drop->ignore();
        return true;
    }
    // The action is set before accept, so the source is told copy or link even if it proposed a
    // move.
    drop->setDropAction(action);
    drop->accept();
    if (event->type() != QEvent::Drop)
        return true;
    // Stays -1, the end of the list, for a drop outside the grid.
    int position = -1;
    if (onGrid) {
        const QPoint point = drop->position().toPoint();
        position = FWidgets.ThumbGrid->GetItemAtPos(point.x(), point.y(), true, false);
    }
    // Exceptions must not pass through Qt's event delivery, so a failed drop ends in a message
    // here.
    try {
        (void)DrpFilesDrop(*data, position);
    } catch (const std::exception &e) {
        MessageDlg(QStringLiteral("Error transferring files: ") + QString::fromUtf8(e.what()),
                   TMsgDlgType::mtError, mbOK);
    }
    return true;
}

} // namespace vtl
