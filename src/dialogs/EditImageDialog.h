// The image editor window ("Display Image"): one picture in an image view, with the editing commands of
// TImageEditSession in editing mode, or zoom and print in view-only mode, where the editing commands are
// hidden but still run by their keys and short cuts on the picture shown, which is never written.
#pragma once

#include "editor/ImageEditSession.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QPolygon>
#include <QTimer>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QSpinBox;
class QToolBar;
class QWidget;

namespace vtl {

class TImageView;
class TQFormPlacement;

// What the owner gives the image editor: the colour the rotate dialog starts with (the project
// background's first) and the stored print resolution choice (GetPrinterDPIList; 3 is "300 DPI").
struct TEditImageOptions
{
    QColor RotateBackground = Qt::black;
    int PrinterOutputDPI = 3;
};

class TEditImageDialog : public QDialog
{
    Q_OBJECT

public:
    TEditImageDialog(QWidget *parent, const QString &fileName, const QString &copyFileName,
                     bool allowEditing);
    ~TEditImageDialog() override;

    // Shows fileName; in editing mode with the copy offered when copyFileName is not empty. True when
    // the picture was changed and written: fileName then names the file written. In view-only mode
    // nothing is written.
    static bool EditImageFile(QWidget *parent, QString &fileName, const QString &copyFileName,
                              bool allowEditing, const TEditImageOptions &options = {});

    TImageEditSession &Session() { return FSession; }
    // Loads the picture (the window does so itself shortly after it is shown); false after the error box.
    bool LoadPicture();
    // The file written when the window closed with OK after changes (see EditImageFile).
    [[nodiscard]] bool SaveOnClose(QString &fileName);

    void SetSelectionMode(TSelectionMode mode);
    TSelectionMode SelectionMode() const { return FSelectionMode; }
    void SetCropMode(bool on);
    void ShowSepiaPanel(bool on);
    void ApplySepiaNow();
    void RefreshView();
    void SetRotateBackground(const QColor &colour) { FRotateBackground = colour; }
    // The print resolution choice "Print" prints with.
    void SetPrinterOutputDPI(int index) { FPrinterOutputDPI = index; }
    [[nodiscard]] int PrinterOutputDPI() const { return FPrinterOutputDPI; }
    // The part of the selection under a view position: a DragGrip number, Pressed for inside (a move),
    // None outside it or without a rectangle.
    [[nodiscard]] int GripAt(QPoint viewPos) const;
    // The zoom sub-menu's items as the menu shows them when it opens.
    void UpdateZoomMenu();

    // Controls, named as the commands they run.
    TImageView *ieEdit = nullptr;
    QToolBar *ToolBar = nullptr;
    QAction *actClose = nullptr, *actPrint = nullptr, *actSave = nullptr, *actUndo = nullptr;
    QAction *actSelectRect = nullptr, *actSelectPoly = nullptr, *actSelectOval = nullptr,
            *actSelectMagic = nullptr, *actClearSel = nullptr;
    QAction *actCrop = nullptr, *actCropSelection = nullptr;
    QAction *actRotate = nullptr, *actRotateLeft = nullptr, *actRotateRight = nullptr;
    QAction *actBlackWhite = nullptr, *actSepia = nullptr, *actAutoHist = nullptr, *ActionSharpen = nullptr,
            *actRedEye = nullptr, *tbiAddBorder = nullptr;
    QAction *actZoomIn = nullptr, *actZoomOut = nullptr, *actShrinkToFit = nullptr;
    QAction *actColors = nullptr, *actEffects = nullptr;
    QMenu *SelectionMenu = nullptr, *popSettings = nullptr, *EditColorMenu = nullptr, *ZoomMenu = nullptr;
    QAction *tbiZoomFit = nullptr; // "Shrink to Fit" in the zoom sub-menu
    QWidget *pnlCropValues = nullptr, *PanelSepia = nullptr, *pnlEditing = nullptr;
    QSpinBox *SpnCroptop = nullptr, *SpnCropleft = nullptr, *SpnCropright = nullptr, *SpnCropbottom = nullptr;
    QPushButton *lblCropSettings = nullptr, *btnApply = nullptr, *btnCropCancel = nullptr;
    QSlider *trkColor = nullptr, *TrackBarSaturation = nullptr;
    QPushButton *btnSepiaApply = nullptr, *btnSepiaCancel = nullptr;
    QCheckBox *chkSaveChangesToCopy = nullptr;
    QPushButton *btnok = nullptr, *btnCancel = nullptr, *btnHelp = nullptr;
    QTimer TimerApplySepia;

protected:
    void done(int result) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Writes the edits when OK closes the window; false (after the error box) keeps it open.
    [[nodiscard]] bool WriteOnClose();
    void BuildWidgets();
    void ConfigureForMode();
    // Runs a command by its key or short cut; false when the command does not run now.
    bool RunByKey(QAction *action);
    QAction *AddCommand(const QString &caption, const QString &hint, const std::function<void()> &run);
    void Edited(bool sizeChanged);
    void UpdateSelectionControls();
    void UpdateCaption();
    void ApplyShrinkToFit();
    void ResetSelection();
    void WriteCropBoxes();
    void CropBoxesChanged();
    void UpdateCropLabel();
    void Rotate();
    void AdjustColors(int page);
    void AddBorder();
    void RedEye();
    void SaveAs();
    void Print();
    void PaintSelection(QPainter &painter, const QRect &client);
    QPoint PicturePoint(QPoint viewPos) const;
    void MousePressed(QPoint pos, Qt::MouseButton button);
    void MouseMoved(QPoint pos, Qt::MouseButtons buttons);
    void MouseReleased(QPoint pos, Qt::MouseButton button);

    TImageEditSession FSession;
    QString FCopyFileName;
    int FPrinterOutputDPI = TEditImageOptions{}.PrinterOutputDPI;
    TSelectionMode FSelectionMode = TSelectionMode::Rectangle;
    bool FLoaded = false;
    bool FWritingBoxes = false;
    bool FDragging = false;
    QPoint FDragStart;
    QPolygon FLasso;
    QString FLastSaveName;
    QString FWrittenFile; // written by OK
    QColor FRotateBackground = Qt::black;
    // What a press in rectangle mode grabbed: a DragGrip number, Pressed for a move of the whole
    // selection, None for a new rectangle; with the selection as it was.
    int FGrabbed = DragGrip::None;
    QRect FGrabRect;
    TQFormPlacement *FPlacement = nullptr;
};

} // namespace vtl
