// Frames leaving and entering the main window: drags of the selected frames out of the thumbnail grid,
// files dropped on the grid or anywhere else in the window, and the Edit commands of the frame list
// (cut, copy, paste, undo and select all). The logic is the session's drop path (editor/FrameTransfer);
// this class reads the widgets, the clipboard and the drop events, and calls it.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>

class QAction;
class QDropEvent;
class QMimeData;
class QWidget;

namespace vtl {

class TAddFiles;
class TMainActions;
class TMainSession;
class TQThumbnailGrid;

// What the frame transfer works on in the main window.
struct TFrameTransferWidgets
{
    QWidget *Window = nullptr; // takes drops anywhere
    TMainSession *Session = nullptr;
    TAddFiles *AddFiles = nullptr;
    TQThumbnailGrid *ThumbGrid = nullptr;
    // The handlers of the Edit commands go into the action table.
    TMainActions *Actions = nullptr;
    QAction *actCut = nullptr;
    QAction *actCopy = nullptr;
    QAction *actPaste = nullptr;
    QAction *actUndo = nullptr;
    QAction *actSelectAll = nullptr;
    QAction *actRemove = nullptr;
};

class TMainFrameTransfer : public QObject
{
public:
    // The window owns it; it watches the window's grid and the window itself for drags and drops.
    explicit TMainFrameTransfer(const TFrameTransferWidgets &widgets);
    ~TMainFrameTransfer() override;

    // ---- The Edit commands ----
    void actCutExecute();
    void actCopyExecute();
    void actPasteExecute();
    void actUndoExecute();
    void actSelectAllExecute();
    // Puts the selected frames' files on the clipboard (as a copy, so that other programs never move
    // the photos); with cut the frames are then removed (the Remove command). Nothing happens in full
    // screen or with nothing selected.
    void CopyFramesToClipboard(bool cut);
    // Pastes the clipboard's files or picture before the current frame; beeps when it holds neither.
    void PasteFromClipboard();

    // ---- Drags and drops ----
    // What a drag of the selected frames out of the grid carries; null with nothing selected.
    [[nodiscard]] std::unique_ptr<QMimeData> MakeFrameDragData();
    // Files dropped at position (the frame under the drop point; below 0: the end). A drag that
    // started in this window's grid repositions its frames; any other adds its files. Gives the number
    // of frames added or moved.
    int DrpFilesDrop(const QMimeData &data, int position);

    // What tests replace: the beep of an empty paste, and running a drag of the frames out of the grid
    // (by default a QDrag that offers copies and links, never moves, so the photos stay where they are).
    std::function<void()> OnBeep;
    std::function<void(std::unique_ptr<QMimeData> data)> OnStartDrag;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TFrameTransferWidgets FWidgets;
    // Where the button went down in the grid; (-1,-1) when no drag can start.
    QPoint FMouseDownPoint{-1, -1};
    // Names the grid in the data of its drags.
    QByteArray FDragToken;

    bool GridMouseEvent(QEvent *event);
    bool DragEvent(QEvent *event, bool onGrid);
    void StartDrag();
    void Beep();
};

} // namespace vtl
