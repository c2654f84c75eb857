/*
 * Shows one picture and, where allowed, edits it through FSession, which holds the picture, the
 * selection and the undo steps. A command calls the session, then Edited() or RefreshView() hands
 * the new picture to the view and updates buttons and title. Mouse positions are turned into
 * picture coordinates on the way in, and the selection back into screen coordinates for drawing.
 * Crop and sepia have panels of their own, and opening one closes the other. OK and Cancel end in
 * done(), which writes the edits before the window closes; SaveOnClose() then reports the outcome.
 */
#include "dialogs/EditImageDialog.h"

#include "dialogs/AddBorderDialog.h"
#include "dialogs/AdjustColorsDialog.h"
#include "dialogs/RotateDialog.h"
#include "editor/MailAndHelp.h"
#include "editor/SessionFolders.h"
#include "model/Globals.h"
#include "output/widgets/CropRatioMenu.h"
#include "platform/Dialogs.h"
#include "render/FitGeometry.h"
#include "render/ImageViewLayout.h"
#include "render/widgets/IEPrinting.h"
#include "render/widgets/ImageView.h"
#include "utility/widgets/DialogUtils.h"
#include "utility/widgets/FlowLayout.h"
#include "utility/widgets/FormPlacement.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <cmath>

namespace vtl {

namespace {

// Each slider move starts this wait again, so the effect is computed once the sliders have stood
// still for half a second.
constexpr int SepiaDelayMs = 500;
constexpr int ColourTolerance = 24;
const QString SaveErrorText = QStringLiteral("An error was encountered saving your file.");

// The error box's text: what failed, the file and the system's reason.
QString SaveErrorMessage(const TImageEditSession &session)
{
    return session.SaveError().isEmpty() ? SaveErrorText
                                         : SaveErrorText + QStringLiteral("\n\n") + session.SaveError();
}

// Carried from one editor window to the next while the program runs.
bool CarriedShrinkToFit = true;
bool CarriedSaveToCopy = true;

QString SaveFilter()
{
    // Captions and patterns alternate between the bars, so a new format needs both parts.
    return QStringLiteral(
        "JPEG|*.jpg|GIF|*.gif|TIFF|*.tif|PCX|*.pcx|PNG|*.png|Windows Bitmap|*.bmp|Targa|*.tga|"
        "PPM|*.ppm|PGM|*.pgm|PBM|*.pbm");
}

} // namespace

// Only sets the window up; the picture is loaded after the window shows, or earlier by a call to
// LoadPicture(). BuildWidgets() must run before ConfigureForMode(), which shows and hides the
// actions it creates.
TEditImageDialog::TEditImageDialog(QWidget *parent, const QString &fileName, const QString &copyFileName,
                                   bool allowEditing)
    : QDialog(parent)
    , FSession(fileName, allowEditing, MessageBoxHost())
    , FCopyFileName(copyFileName)
{
    setWindowTitle(QStringLiteral("Display Image"));
    setMinimumSize(300, 300);
    setSizeGripEnabled(true);
    BuildWidgets();
    ConfigureForMode();
    // The window's place and size are kept from one use to the next.
    resize(800, 600);
    FPlacement = new TQFormPlacement(this);
    FPlacement->SetUseRegistry(true);
    FPlacement->SetIniFileName(QStringLiteral("Software\\Morvik\\DVD Vantelo\\FormPos"));
    FPlacement->SetIniSection(QStringLiteral("DisplayImage"));
    TimerApplySepia.setSingleShot(true);
    TimerApplySepia.setInterval(SepiaDelayMs);
    connect(&TimerApplySepia, &QTimer::timeout, this, [this] { ApplySepiaNow(); });
}

TEditImageDialog::~TEditImageDialog() = default;

QAction *TEditImageDialog::AddCommand(const QString &caption, const QString &hint,
                                      const std::function<void()> &run)
{
    auto *action = new QAction(caption, this);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    connect(action, &QAction::triggered, this, run);
    // Adding the action to the dialog, and not just to the toolbar or a menu, makes its short cut
    // work in the whole window and lets keyPressEvent() find it through actions().
    addAction(action);
    return action;
}

void TEditImageDialog::BuildWidgets()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    ToolBar = new QToolBar(this);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(ToolBar);

    actClose = AddCommand(QStringLiteral("Close"), QString(), [this] { reject(); });
    actPrint = AddCommand(QStringLiteral("Print"), QString(), [this] { Print(); });
    actSave = AddCommand(QStringLiteral("Save As"), QString(), [this] { SaveAs(); });
    actSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    actUndo = AddCommand(QStringLiteral("Undo"), QStringLiteral("Undo last change"), [this] {
        // Undo while the sepia panel is open takes the effect back as it stands, and the panel closes.
        if (PanelSepia->isVisible()) {
            // A slider move still waiting would otherwise apply sepia again after the undo. The
            // effect is committed before Undo() runs, so that it is the step taken back.
            TimerApplySepia.stop();
            FSession.CommitSepia();
            ShowSepiaPanel(false);
        }
        FSession.Undo();
        ResetSelection();
        Edited(true);
    });
    actUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Makes one of the four selection commands. A click flips the action's own check mark, but
    // SetSelectionMode() then sets all four marks, so a click on the current mode leaves it
    // checked.
    auto modeCommand = [this](const QString &caption, TSelectionMode mode) {
        QAction *a = AddCommand(caption, caption, [this, mode] { SetSelectionMode(mode); });
        a->setCheckable(true);
        return a;
    };
    actSelectRect = modeCommand(QStringLiteral("Select Rectangle"), TSelectionMode::Rectangle);
    actSelectPoly = modeCommand(QStringLiteral("Select Polygon"), TSelectionMode::Polygon);
    actSelectOval = modeCommand(QStringLiteral("Select Oval"), TSelectionMode::Oval);
    actSelectMagic = modeCommand(QStringLiteral("Sel. Color"), TSelectionMode::Colour);
    actClearSel = AddCommand(QStringLiteral("Deselect"), QStringLiteral("Deselect"), [this] {
        FSession.ClearSelection();
        UpdateSelectionControls();
    });
    // Two commands carry the caption "Crop": this one switches crop mode on and off, while
    // actCropSelection cuts to the selection at once. UpdateSelectionControls() shows one of them
    // at a time.
    actCrop = AddCommand(QStringLiteral("Crop"), QStringLiteral("Crop image"),
                         [this] { SetCropMode(!FSession.CropMode()); });
    actCrop->setCheckable(true);
    actCrop->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    actCropSelection = AddCommand(QStringLiteral("Crop"),
                                  QStringLiteral("Remove everything outside the selected area"), [this] {
                                      if (FSession.CropToSelection(true)) {
                                          // The selection was measured in the picture before the
                                          // cut, so it is dropped before the view is refreshed.
                                          ResetSelection();
                                          Edited(true);
                                      }
                                  });
    actRotateLeft =
        AddCommand(QStringLiteral("Rot. Left"), QStringLiteral("Rotate the image 90 deg. counter-clockwise"),
                   [this] { Edited(FSession.RotateLeft()); });
    actRotateRight =
        AddCommand(QStringLiteral("Rot. Right"), QStringLiteral("Rotate the image 90 deg. clockwise"),
                   [this] { Edited(FSession.RotateRight()); });
    actRotate =
        AddCommand(QStringLiteral("Rotate"), QStringLiteral("Rotate and Flip Image"), [this] { Rotate(); });
    actRotate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    actRedEye =
        AddCommand(QStringLiteral("Red Eye"), QStringLiteral("Red Eye Removal"), [this] { RedEye(); });
    tbiAddBorder =
        AddCommand(QStringLiteral("Border"), QStringLiteral("Add a border or picture frame to your photo"),
                   [this] { AddBorder(); });
    actBlackWhite = AddCommand(QStringLiteral("Grayscale"), QStringLiteral("Convert to greyscale"), [this] {
        if (FSession.Grey())
            Edited(false);
    });
    actAutoHist = AddCommand(
        QStringLiteral("Autofix Color"),
        QStringLiteral("Maximises the color range of an image that is under or over exposed"), [this] {
            if (FSession.AutoFix())
                Edited(false);
        });
    actAutoHist->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    ActionSharpen = AddCommand(QStringLiteral("Sharpen"), QStringLiteral("Sharpen the image"), [this] {
        if (FSession.Sharpen())
            Edited(false);
    });
    actColors = AddCommand(QStringLiteral("Adjust Colors..."), QStringLiteral("Adjust image colors"),
                           [this] { AdjustColors(int(TAdjustPage::Colors)); });
    actColors->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    actEffects = AddCommand(QStringLiteral("Effects..."),
                            QStringLiteral("Perform Image Processing effects (Blur, Lens etc)"),
                            [this] { AdjustColors(int(TAdjustPage::Effects)); });
    actEffects->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    // The panel's visibility decides what the click does, not the action's check mark, which
    // ShowSepiaPanel() sets afterwards.
    actSepia = AddCommand(QStringLiteral("Sepia"), QStringLiteral("Convert to sepia"),
                          [this] { ShowSepiaPanel(!PanelSepia->isVisible()); });
    actSepia->setCheckable(true);
    actZoomIn = AddCommand(QStringLiteral("Zoom In"), QStringLiteral("Zoom In"), [this] {
        // Shrink to fit goes off first, or the next resize or edit would fit the picture again and
        // lose the chosen zoom. setChecked() does not emit triggered, so that command's own
        // handler, which would set 100 percent, does not run.
        actShrinkToFit->setChecked(false);
        const double fit = ImageViewFitZoom(FSession.Picture().size(), ieEdit->viewport()->size(), false);
        ieEdit->SetZoom(GetNextZoomLevel(true, ieEdit->Zoom(), fit));
        UpdateCaption();
    });
    actZoomOut = AddCommand(QStringLiteral("Zoom Out"), QStringLiteral("Zoom Out"), [this] {
        actShrinkToFit->setChecked(false);
        const double fit = ImageViewFitZoom(FSession.Picture().size(), ieEdit->viewport()->size(), false);
        ieEdit->SetZoom(GetNextZoomLevel(false, ieEdit->Zoom(), fit));
        UpdateCaption();
    });
    // By the time the handler runs the check mark has already changed, so it tells the state
    // wanted. Switching the fit off goes back to 100 percent and not to an earlier zoom.
    actShrinkToFit = AddCommand(QStringLiteral("Shrink to Fit"), QStringLiteral("Fit to Window"), [this] {
        if (actShrinkToFit->isChecked())
            ApplyShrinkToFit();
        else
            ieEdit->SetZoom(100);
        UpdateCaption();
    });
    actShrinkToFit->setCheckable(true);
    actShrinkToFit->setChecked(CarriedShrinkToFit);

    // The sub-menus are the toolbar's own entries, so that the overflow menu of a narrow window lists
    // them with their commands as it lists every other command.
    SelectionMenu = new QMenu(QStringLiteral("Selection"), this);
    SelectionMenu->addActions({actSelectRect, actSelectPoly, actSelectOval, actSelectMagic});
    EditColorMenu = new QMenu(QStringLiteral("Edit Color"), this);
    EditColorMenu->addActions({actColors, actEffects, actAutoHist, actBlackWhite, actSepia, ActionSharpen});
    ZoomMenu = new QMenu(QStringLiteral("Zoom"), this);
    ZoomMenu->setObjectName(QStringLiteral("ZoomMenu"));
    auto *zoomGroup = new QActionGroup(this);
    // The optional kind lets no entry be checked, which is needed when the picture is fitted or
    // stands at a zoom such as 130 percent that is not in the list.
    zoomGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const int percent : {25, 50, 75, 100, 150, 200}) {
        QAction *item = ZoomMenu->addAction(QStringLiteral("%1%").arg(percent));
        // UpdateZoomMenu() compares this number with the view's zoom to find the entry to mark.
        item->setData(percent);
        item->setCheckable(true);
        zoomGroup->addAction(item);
        connect(item, &QAction::triggered, this, [this, percent] {
            actShrinkToFit->setChecked(false);
            ieEdit->SetZoom(percent);
            UpdateCaption();
        });
    }
    ZoomMenu->addSeparator();
    tbiZoomFit = ZoomMenu->addAction(QStringLiteral("Shrink to Fit"));
    tbiZoomFit->setCheckable(true);
    // When the user ticks this entry, on is true: the command is first set to false, then
    // trigger() flips it to true and runs the fit. Unticking goes the other way and ends at 100
    // percent.
    connect(tbiZoomFit, &QAction::triggered, this, [this](bool on) {
        // trigger() turns the checkable command over and runs it.
        actShrinkToFit->setChecked(!on);
        actShrinkToFit->trigger();
    });
    // The marks are worked out as the menu opens, because the zoom also changes through the other
    // commands and the view itself.
    connect(ZoomMenu, &QMenu::aboutToShow, this, &TEditImageDialog::UpdateZoomMenu);
    ToolBar->addAction(actClose);
    ToolBar->addAction(actPrint);
    ToolBar->addAction(SelectionMenu->menuAction());
    ToolBar->addActions({actCrop, actCropSelection, actClearSel, actRotateLeft, actRotateRight, actRotate,
                         actRedEye, tbiAddBorder});
    ToolBar->addAction(EditColorMenu->menuAction());
    ToolBar->addActions({actUndo, actZoomIn, actZoomOut, actShrinkToFit});
    ToolBar->addAction(ZoomMenu->menuAction());
    // A sub-menu's button opens its menu at once.
    for (QMenu *menu : {SelectionMenu, EditColorMenu, ZoomMenu})
        if (auto *button = qobject_cast<QToolButton *>(ToolBar->widgetForAction(menu->menuAction())))
            button->setPopupMode(QToolButton::InstantPopup);

    ieEdit = new TImageView(this);
    // The view leaves the mouse to the selection code here; SetSelectionMode() gives it scrolling
    // by hand in Pan mode only.
    ieEdit->SetMouseInteraction(TImageViewMouse::None);
    ieEdit->SetFitEnlarge(false); // small pictures show at their own size
    // The selection is drawn over the view's picture and is not part of the picture's own pixels,
    // so a change to it needs just OverlayChanged().
    ieEdit->SetOverlay([this](QPainter &p, const QRect &r) { PaintSelection(p, r); });
    connect(ieEdit, &TImageView::mousePressed, this,
            [this](QPoint pos, Qt::MouseButton b, Qt::KeyboardModifiers) { MousePressed(pos, b); });
    connect(ieEdit, &TImageView::mouseMoved, this,
            [this](QPoint pos, Qt::MouseButtons b) { MouseMoved(pos, b); });
    connect(ieEdit, &TImageView::mouseReleased, this,
            [this](QPoint pos, Qt::MouseButton b, Qt::KeyboardModifiers) { MouseReleased(pos, b); });
    // Catches zoom changes that start in the view, so that the percentage in a view-only title
    // stays right.
    connect(ieEdit, &TImageView::zoomChanged, this, [this] { UpdateCaption(); });
    layout->addWidget(ieEdit, 1);

    // Crop panel.
    // Its groups wrap into more rows in a narrow window, each keeping its full size.
    pnlCropValues = new QWidget(this);
    auto *crop = new TFlowLayout(pnlCropValues);
    // Controls that stay together on one row.
    auto group = [this, crop] {
        auto *holder = new QWidget(pnlCropValues);
        auto *row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        crop->addWidget(holder);
        return row;
    };
    // Adds a captioned number box in a group of its own, so that caption and box wrap together.
    // Its maximum is not set here because it depends on the picture; WriteCropBoxes() sets it.
    auto box = [this, group](const QString &caption) {
        QHBoxLayout *row = group();
        QWidget *holder = row->parentWidget();
        row->addWidget(new QLabel(caption, holder));
        auto *spin = new QSpinBox(holder);
        spin->setSingleStep(10);
        spin->setMinimum(0);
        // While a number is being typed only the session's rectangle follows. Writing the boxes
        // back at each digit would replace the text under the user's cursor, so that waits for
        // editingFinished.
        connect(spin, &QSpinBox::valueChanged, this, [this] { CropBoxesChanged(); });
        // Once typed, the boxes show the rectangle the ratio made of them: what Apply cuts.
        connect(spin, &QSpinBox::editingFinished, this, [this] {
            if (FSession.CropMode())
                WriteCropBoxes();
        });
        row->addWidget(spin);
        return spin;
    };
    SpnCroptop = box(QStringLiteral("Top:"));
    SpnCropleft = box(QStringLiteral("Left:"));
    SpnCropright = box(QStringLiteral("Right:"));
    SpnCropbottom = box(QStringLiteral("Bottom:"));
    lblCropSettings = new QPushButton(pnlCropValues);
    lblCropSettings->setFlat(true);
    popSettings = new QMenu(this);
    QAction *noneItem = popSettings->addAction(QStringLiteral("None"));
    QAction *separator = popSettings->addSeparator();
    // The chosen ratio is stored in the application's settings and not in this dialog, so it is
    // still set when the next editor opens. With "None" the rectangle stays as it is; any other
    // choice fits it to the ratio and shows the new edges in the boxes.
    AddCropRatioMenuItems(popSettings, separator, noneItem, [this](QAction *item) {
        AppSettings().OptimizeOutputForFormat = CropRatioItemFormat(item);
        item->setChecked(true);
        UpdateCropLabel();
        if (AppSettings().OptimizeOutputForFormat != TOutputFormat::None) {
            (void)FSession.FitSelection(true);
            WriteCropBoxes();
            ieEdit->OverlayChanged();
        }
    });
    connect(lblCropSettings, &QPushButton::clicked, this, [this] {
        // The menu opens at the lower left corner of the button, given in screen coordinates.
        popSettings->popup(lblCropSettings->mapToGlobal(QPoint(0, lblCropSettings->height())));
    });
    crop->addWidget(lblCropSettings);
    QHBoxLayout *buttonsRow = group();
    btnApply = new QPushButton(QStringLiteral("Apply"), buttonsRow->parentWidget());
    btnCropCancel = new QPushButton(QStringLiteral("Cancel"), buttonsRow->parentWidget());
    buttonsRow->addWidget(btnApply);
    buttonsRow->addWidget(btnCropCancel);
    connect(btnApply, &QPushButton::clicked, this, [this] {
        // The cut comes before crop mode is left, because SetCropMode(false) clears the selection
        // it needs. Its result is kept until the panel is gone, so the view is refreshed once in
        // its final size.
        const bool cropped = FSession.CropToSelection(true);
        SetCropMode(false);
        if (cropped)
            Edited(true);
    });
    connect(btnCropCancel, &QPushButton::clicked, this, [this] { SetCropMode(false); });
    pnlCropValues->hide();
    layout->addWidget(pnlCropValues);

    // Sepia panel.
    PanelSepia = new QWidget(this);
    auto *sepia = new QHBoxLayout(PanelSepia);
    sepia->addWidget(new QLabel(QStringLiteral("Color:"), PanelSepia));
    trkColor = new QSlider(Qt::Horizontal, PanelSepia);
    trkColor->setRange(-90, 90);
    // Both sliders get their starting values before valueChanged is connected below, so filling
    // the panel does not start the timer.
    trkColor->setValue(20);
    trkColor->setPageStep(4);
    trkColor->setTickInterval(10);
    trkColor->setToolTip(QStringLiteral("Monochrome color to use (Hue)"));
    sepia->addWidget(trkColor);
    sepia->addWidget(new QLabel(QStringLiteral("Intensity:"), PanelSepia));
    TrackBarSaturation = new QSlider(Qt::Horizontal, PanelSepia);
    TrackBarSaturation->setRange(0, 100);
    TrackBarSaturation->setValue(40);
    TrackBarSaturation->setToolTip(QStringLiteral("Intensity (Saturation)"));
    sepia->addWidget(TrackBarSaturation);
    btnSepiaApply = new QPushButton(QStringLiteral("Apply"), PanelSepia);
    btnSepiaCancel = new QPushButton(QStringLiteral("Cancel"), PanelSepia);
    sepia->addWidget(btnSepiaApply);
    sepia->addWidget(btnSepiaCancel);
    for (QSlider *s : {trkColor, TrackBarSaturation})
        connect(s, &QSlider::valueChanged, this, [this] { TimerApplySepia.start(); });
    connect(btnSepiaApply, &QPushButton::clicked, this, [this] {
        // A running timer means that the picture does not show the latest slider positions yet,
        // and no applied sepia means that Apply came within the first half second after the panel
        // opened. In both cases the effect is computed now, so that what is committed matches the
        // sliders.
        if (TimerApplySepia.isActive() || !FSession.SepiaApplied())
            ApplySepiaNow();
        FSession.CommitSepia();
        ShowSepiaPanel(false);
        Edited(false);
    });
    connect(btnSepiaCancel, &QPushButton::clicked, this, [this] {
        // Stopped first, or a waiting slider move would bring the effect back after the cancel.
        TimerApplySepia.stop();
        FSession.CancelSepia();
        ShowSepiaPanel(false);
        RefreshView();
    });
    PanelSepia->hide();
    layout->addWidget(PanelSepia);

    // Bottom panel.
    // The buttons stand at the right, below the check box when the window is narrow.
    pnlEditing = new QWidget(this);
    auto *bottom = new TFlowLayout(pnlEditing);
    chkSaveChangesToCopy = new QCheckBox(QStringLiteral("Don't change original photo"), pnlEditing);
    chkSaveChangesToCopy->setToolTip(
        QStringLiteral("Save all editing to a copy of the image in the project folder"));
    bottom->addWidget(chkSaveChangesToCopy);
    auto *closing = new QWidget(pnlEditing);
    auto *closingRow = new QHBoxLayout(closing);
    closingRow->setContentsMargins(0, 0, 0, 0);
    btnok = new QPushButton(QStringLiteral("OK"), closing);
    btnok->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), closing);
    btnHelp = new QPushButton(QStringLiteral("Help"), closing);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    closingRow->addWidget(btnok);
    closingRow->addWidget(btnCancel);
    closingRow->addWidget(btnHelp);
    bottom->addWidget(closing);
    bottom->setAlignment(closing, Qt::AlignRight);
    connect(btnok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("index23.htm"), MessageBoxHost()); });
    layout->addWidget(pnlEditing);

    // Without a copy's name there is nothing to choose, so the box is hidden. It can still be
    // checked then, which is why WriteOnClose() tests the name as well.
    chkSaveChangesToCopy->setVisible(!FCopyFileName.isEmpty());
    chkSaveChangesToCopy->setChecked(CarriedSaveToCopy);
    UpdateCropLabel();
}

void TEditImageDialog::ConfigureForMode()
{
    const bool editing = FSession.AllowEditing();
    pnlEditing->setVisible(editing);
    actClose->setVisible(!editing);
    actPrint->setVisible(!editing);
    // Hidden in both modes, so the command runs only by Ctrl+S, through the hidden short cuts in
    // keyPressEvent().
    actSave->setVisible(false);
    // View-only mode hides the editing commands; their keys and short cuts still run them on the picture
    // shown, which that mode never writes.
    for (QAction *a : {actCrop, actClearSel, actRotateLeft, actRotateRight, actRotate, actRedEye,
                       tbiAddBorder, actBlackWhite, actSepia, actAutoHist, ActionSharpen, actUndo,
                       actSelectRect, actSelectPoly, actSelectOval, actSelectMagic, actColors, actEffects})
        a->setVisible(editing);
    SelectionMenu->menuAction()->setVisible(editing);
    EditColorMenu->menuAction()->setVisible(editing);
    // Stays hidden until there is a selection to crop to; UpdateSelectionControls() brings it in.
    actCropSelection->setVisible(false);
    // Viewing starts with scrolling by hand, editing with the rectangle. The call also sets the
    // cursor and the four check marks.
    SetSelectionMode(editing ? TSelectionMode::Rectangle : TSelectionMode::Pan);
    // Editing shows the picture unfiltered, while viewing smooths it when it is scaled.
    ieEdit->SetZoomFilter(editing ? rfNone : rfLanczos3);
    UpdateCaption();
}

bool TEditImageDialog::LoadPicture()
{
    QString error;
    if (!FSession.Load(error)) {
        MessageDlg(error, TMsgDlgType::mtError, mbOK);
        return false;
    }
    // Set only after a successful load; showEvent() tests it so that a picture is not loaded
    // twice.
    FLoaded = true;
    RefreshView();
    return true;
}

void TEditImageDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (FLoaded)
        return;
    // The short wait lets the window appear before the load, which blocks it. The flag is tested
    // again inside because the picture may have been loaded meanwhile. With the dialog as context,
    // the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(25, this, [this] {
        if (FLoaded)
            return;
        // Goes past this class's done() and its questions about cropping and saving, since no
        // picture was loaded.
        if (!LoadPicture())
            QDialog::done(QDialog::Rejected);
    });
}

void TEditImageDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    ApplyShrinkToFit();
}

bool TEditImageDialog::RunByKey(QAction *action)
{
    // A hidden command still runs by its key (Qt switches a hidden action off, short cut and all, and
    // its trigger still obeys an explicit disabling); a shown one only while enabled.
    if (action->isVisible() && !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

void TEditImageDialog::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    const std::pair<QString, QAction *> keys[] = {
        {QStringLiteral("+"), actZoomIn}, {QStringLiteral("-"), actZoomOut},
        {QStringLiteral("c"), actCrop},   {QStringLiteral("e"), actEffects},
        {QStringLiteral("l"), actColors}, {QStringLiteral("r"), actRotate}};
    // These keys are compared by the character they produce and not by key code, so "+" works on
    // layouts that need Shift for it. The letters match in lower case only: Shift+C gives "C" and
    // runs nothing here.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::ShiftModifier)
        for (const auto &[key, action] : keys)
            if (text == key && RunByKey(action)) {
                event->accept();
                return;
            }
    // The short cuts of hidden commands: shown ones were taken by their actions before the key came.
    const QKeySequence pressed(
        QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key())));
    // The keypad flag was taken off above, so a key on the number pad can match a short cut
    // defined without it.
    for (QAction *action : actions())
        if (!action->isVisible() && !action->shortcut().isEmpty() && action->shortcut() == pressed &&
            RunByKey(action)) {
            event->accept();
            return;
        }
    // What is left goes to QDialog, where Escape rejects the dialog and Enter presses the default
    // button.
    QDialog::keyPressEvent(event);
}

// Brings the window in line with the session after the picture has changed. The caption comes last
// because it may show the zoom, which the fit before it can change.
void TEditImageDialog::RefreshView()
{
    ieEdit->SetImage(FSession.Picture());
    ApplyShrinkToFit();
    UpdateSelectionControls();
    actUndo->setEnabled(FSession.CanUndo());
    UpdateCaption();
}

void TEditImageDialog::Edited(bool sizeChanged)
{
    (void)sizeChanged;
    RefreshView();
}

void TEditImageDialog::ApplyShrinkToFit()
{
    // The view may not exist yet, and before loading the picture is null, so early calls end here.
    if (!ieEdit || FSession.Picture().isNull())
        return;
    const QSize picture = FSession.Picture().size();
    const QSize client = ieEdit->viewport()->size();
    // Fits only a picture that is larger than the view in at least one direction. One of 1600 by
    // 400 in a view of 800 by 600 is fitted because of its width; one of 400 by 300 keeps its
    // zoom.
    if (actShrinkToFit->isChecked() &&
        (picture.width() > client.width() || picture.height() > client.height()))
        ieEdit->Fit();
}

void TEditImageDialog::UpdateCaption()
{
    // Only the view-only title tells the zoom, rounded to a whole percent; while the view does not
    // exist it reads 100.
    const QString name = QFileInfo(FSession.FileName()).fileName();
    if (FSession.AllowEditing())
        setWindowTitle(QStringLiteral("Edit Photo (%1)").arg(name));
    else
        setWindowTitle(QStringLiteral("%1 (%2%)").arg(name).arg(qRound(ieEdit ? ieEdit->Zoom() : 100.0)));
}

// Switches what a drag does, with the cursor and check marks to match. Pan leaves the mouse to the
// view, which scrolls; the other modes turn that off so that a drag selects.
void TEditImageDialog::SetSelectionMode(TSelectionMode mode)
{
    FSelectionMode = mode;
    actSelectRect->setChecked(mode == TSelectionMode::Rectangle);
    actSelectPoly->setChecked(mode == TSelectionMode::Polygon);
    actSelectOval->setChecked(mode == TSelectionMode::Oval);
    actSelectMagic->setChecked(mode == TSelectionMode::Colour);
    ieEdit->setCursor(mode == TSelectionMode::Colour ? Qt::PointingHandCursor
                      : mode == TSelectionMode::Pan  ? Qt::OpenHandCursor
                                                     : Qt::CrossCursor);
    ieEdit->SetMouseInteraction(mode == TSelectionMode::Pan
                                    ? TImageViewMouseModes(TImageViewMouse::MovingScroll)
                                    : TImageViewMouseModes(TImageViewMouse::None));
    // PaintSelection() chooses an ellipse or a rectangle by the current mode, so a selection kept
    // from another mode would be drawn in the wrong shape.
    FSession.ClearSelection();
    UpdateSelectionControls();
}

void TEditImageDialog::ResetSelection()
{
    FSession.ClearSelection();
    // Setting the same mode again looks idle, but it restores the cursor and the view's scrolling,
    // which crop mode had switched off.
    SetSelectionMode(FSelectionMode);
    ApplyShrinkToFit();
}

void TEditImageDialog::UpdateSelectionControls()
{
    const bool has = FSession.HasSelection();
    const bool editing = FSession.AllowEditing();
    actClearSel->setEnabled(has);
    // With a selection and no crop mode, the "Crop" that cuts at once takes the place of the one
    // that toggles crop mode. In crop mode the toggle stays, since it is also the way to switch
    // the mode off.
    actCropSelection->setVisible(editing && has && !FSession.CropMode());
    actCrop->setVisible(editing && !actCropSelection->isVisible());
    if (FSession.CropMode())
        WriteCropBoxes();
    ieEdit->OverlayChanged();
}

void TEditImageDialog::UpdateCropLabel()
{
    lblCropSettings->setText(CropRatioLabel(AppSettings().OptimizeOutputForFormat));
    for (QAction *a : popSettings->actions())
        if (a->isCheckable())
            a->setChecked(CropRatioItemFormat(a) == AppSettings().OptimizeOutputForFormat);
}

void TEditImageDialog::WriteCropBoxes()
{
    // Each setMaximum() and setValue() below can emit valueChanged. Without the flag
    // CropBoxesChanged() would send the session a rectangle made of some new and some old edges.
    FWritingBoxes = true;
    const QSize size = FSession.Picture().size();
    // The maximums are set before the values because a spin box cuts a value to its range. For a
    // picture of 640 by 480, Top goes up to 475 and Left to 635, while Right reaches 640 and
    // Bottom 480. A picture under five pixels gives 0 and not a negative limit.
    SpnCroptop->setMaximum(std::max(0, size.height() - 5));
    SpnCropleft->setMaximum(std::max(0, size.width() - 5));
    SpnCropright->setMaximum(size.width());
    SpnCropbottom->setMaximum(size.height());
    const TRect s = FSession.CropEdges();
    SpnCroptop->setValue(s.Top);
    SpnCropleft->setValue(s.Left);
    SpnCropright->setValue(s.Right);
    SpnCropbottom->setValue(s.Bottom);
    FWritingBoxes = false;
}

// Passes the typed edges to the session and fits them to the ratio. The boxes are left alone here,
// so they may differ from the rectangle on screen until the editing is finished.
void TEditImageDialog::CropBoxesChanged()
{
    if (FWritingBoxes || !FSession.CropMode())
        return;
    FSession.SetCropEdges(
        {SpnCropleft->value(), SpnCroptop->value(), SpnCropright->value(), SpnCropbottom->value()});
    (void)FSession.FitSelection(true);
    ieEdit->OverlayChanged();
}

void TEditImageDialog::SetCropMode(bool on)
{
    if (on) {
        // ShowSepiaPanel() calls back into this method only when it opens the panel, so the two do
        // not call each other in a loop.
        ShowSepiaPanel(false);
        ieEdit->SetMouseInteraction(TImageViewMouse::None);
    }
    FSession.SetCropMode(on);
    // From here on the controls follow the session's own state and not the argument, so they show
    // the mode the session is really in.
    actCrop->setChecked(FSession.CropMode());
    for (QAction *a : {actSelectRect, actSelectPoly, actSelectOval, actSelectMagic})
        a->setEnabled(!FSession.CropMode());
    SelectionMenu->setEnabled(!FSession.CropMode());
    SelectionMenu->menuAction()->setEnabled(!FSession.CropMode());
    pnlCropValues->setVisible(FSession.CropMode());
    if (FSession.CropMode()) {
        WriteCropBoxes();
        UpdateSelectionControls();
    } else {
        // Leaving crop mode drops the crop rectangle and gives the mouse back to the selection
        // mode chosen before.
        ResetSelection();
    }
    ApplyShrinkToFit();
}

// Opens or closes the sepia panel. Closing it only stops the timer and hides the controls; it
// neither commits nor cancels the effect in the session.
void TEditImageDialog::ShowSepiaPanel(bool on)
{
    if (on && FSession.CropMode())
        SetCropMode(false);
    if (on) {
        FSession.BeginSepia();
        // Started at once, so the effect appears half a second after opening even when no slider
        // is moved.
        TimerApplySepia.start();
    } else {
        TimerApplySepia.stop();
    }
    actSepia->setChecked(on);
    PanelSepia->setVisible(on);
    ApplyShrinkToFit();
}

void TEditImageDialog::ApplySepiaNow()
{
    // The Apply button calls this too, and a timer left running would compute the same effect a
    // second time.
    TimerApplySepia.stop();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FSession.ApplySepia(trkColor->value(), TrackBarSaturation->value());
    QApplication::restoreOverrideCursor();
    // Only the picture is replaced, so zoom and selection stay while the user tries slider
    // positions.
    ieEdit->SetImage(FSession.Picture());
    // The first application took a snapshot, which Undo goes back to.
    actUndo->setEnabled(FSession.CanUndo());
}

void TEditImageDialog::Rotate()
{
    // The snapshot is taken before the dialog opens, so a cancelled dialog leaves one as well.
    FSession.SaveUndoStep();
    actUndo->setEnabled(FSession.CanUndo());
    // The dialog gets the picture to preview and returns only a description of the turn; the
    // session carries it out below, once the dialog is accepted.
    TRotateDialog dialog(this, FSession.Picture(), FRotateBackground, AppSettings().ShowPreview);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool changed = FSession.Transform(dialog.Transform());
    QApplication::restoreOverrideCursor();
    if (changed)
        Edited(true);
}

// Serves both "Adjust Colors" and "Effects", which differ in the page the dialog opens on. As in
// Rotate(), the undo step is saved before the dialog opens, so a cancelled dialog leaves one too.
void TEditImageDialog::AdjustColors(int page)
{
    FSession.SaveUndoStep();
    TAdjustColorsDialog dialog(this, FSession.Picture(), FSession.Area(), static_cast<TAdjustPage>(page));
    // The soft shadow lies on the slideshow's background, as the rotation's corners do.
    dialog.SetShadowBackground(FRotateBackground);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Kept from before the change, so that the two sizes can be compared once the adjustment has
    // run.
    const QSize before = FSession.Picture().size();
    const bool changed = FSession.Adjust(dialog.Adjustment());
    QApplication::restoreOverrideCursor();
    if (changed)
        Edited(FSession.Picture().size() != before);
}

void TEditImageDialog::UpdateZoomMenu()
{
    const double fit = ImageViewFitZoom(FSession.Picture().size(), ieEdit->viewport()->size(), false);
    const double zoom = ieEdit->Zoom();
    // The entry is off when the view stands below the fitting zoom: with a fit of 40 percent it is
    // enabled at 100 and disabled at 25.
    tbiZoomFit->setEnabled(fit <= zoom);
    tbiZoomFit->setChecked(tbiZoomFit->isEnabled() && actShrinkToFit->isChecked());
    // A percentage is marked only when it equals the zoom exactly and the fit entry is not marked;
    // at 33.3 percent no entry is. The separator is left out because it is not checkable.
    for (QAction *item : ZoomMenu->actions())
        if (item != tbiZoomFit && item->isCheckable())
            item->setChecked(!tbiZoomFit->isChecked() && zoom == item->data().toInt());
}

void TEditImageDialog::AddBorder()
{
    // The folder names are appended without a separator, so this relies on the program folder
    // ending in a slash.
    const QString program = TSessionFolders::GetProgramFolder();
    TAddBorderDialog dialog(this, program + QStringLiteral("Textures/"), program + QStringLiteral("Frames/"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The session gets the painting as a callback and runs it on a picture of its choosing. The
    // lambda holds the dialog by reference, so it must be used before this method returns.
    if (FSession.ApplyBorder([&dialog](QImage &picture) { dialog.ApplyBorder(picture); }))
        Edited(true);
}

void TEditImageDialog::RedEye()
{
    // The repair needs to know where the eye is, so without a selection the user is told how to
    // make one and nothing changes.
    if (!FSession.HasSelection()) {
        MessageDlg(
            QStringLiteral("Select the eye in your image before clicking the Red Eye Removal button.\n\n"
                           "To make your selection drag from the top left to the bottom right of the eye."),
            TMsgDlgType::mtInformation, mbOK);
        return;
    }
    if (FSession.RedEye())
        Edited(false);
}

void TEditImageDialog::SaveAs()
{
    // View-only mode writes no file, not even under a new name.
    if (!FSession.AllowEditing())
        return;
    // Proposes the name chosen last time in this window, or the opened file's name at the first
    // save.
    const QString proposal = FLastSaveName.isEmpty() ? FSession.FileName() : FLastSaveName;
    // The name takes the chosen format's extension; an existing file is replaced only when confirmed.
    QString file;
    ShowSaveDialog(QStringLiteral("Save As"), SaveFilter(), true, file, QString(), proposal, QString());
    if (file.isEmpty())
        return;
    // Remembered before the write, so that after a failed save the next attempt starts from the
    // same name.
    FLastSaveName = file;
    if (!FSession.SaveAs(file, AppSettings().JPEGSaveQuality)) {
        MessageDlg(SaveErrorMessage(FSession), TMsgDlgType::mtError, mbOK);
        return;
    }
    // Once saved under a chosen name, WriteOnClose() writes nothing more, so the choice between
    // original and copy has no effect left.
    chkSaveChangesToCopy->hide();
}

void TEditImageDialog::Print()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    TIEFunctions functions;
    // Set by EditImageFile() from the caller's options before the dialog runs.
    functions.Options.PrinterOutputDPI = FPrinterOutputDPI;
    // Each copy asked for is a page of the one job; the printer makes no copies of its own on top.
    const int copies = TakeCopyCount(printer);
    TIEPrinting printing(functions, printer);
    const QString job = QFileInfo(FSession.FileName()).fileName();
    if (!printing.PrintBitmap(FSession.Picture(),
                              {.HMarginPercent = 3, .VMarginPercent = 3, .DocTitle = job, .Copies = copies}))
        MessageDlg(QStringLiteral("An error was encountered printing the image."), TMsgDlgType::mtWarning,
                   mbOK);
}

QPoint TEditImageDialog::PicturePoint(QPoint viewPos) const
{
    const QPointF p = ImageViewClientToPicture(ieEdit->Layout(), QPointF(viewPos));
    // Rounds down and not toward zero: a point at -0.4 becomes -1 and stays outside the picture,
    // where a plain cast would move it to pixel 0.
    return QPoint(int(std::floor(p.x())), int(std::floor(p.y())));
}

namespace {

constexpr int GripSize = 7;      // the side of a grip's square, in screen pixels
constexpr int GripTolerance = 5; // how far from a grip or an edge a press still takes it

// The selection's rectangle on screen.
QRectF ClientRect(const TImageViewLayout &layout, const QRect &bounds)
{
    const QPointF tl = ImageViewPictureToClient(layout, QPointF(bounds.topLeft()));
    // QRect's right() and bottom() name the last pixel inside, so one is added to reach its outer
    // edge. Bounds from 10 to 19 at 200 percent cover 20 screen pixels; without the addition they
    // would cover 18.
    const QPointF br = ImageViewPictureToClient(layout, QPointF(bounds.right() + 1, bounds.bottom() + 1));
    return QRectF(tl, br);
}

// The eight grips' centres with their DragGrip numbers.
std::array<std::pair<int, QPointF>, 8> GripCentres(const QRectF &r)
{
    // GripAt() takes the first match in this order, so on a tiny selection whose grips overlap the
    // top left one wins.
    const double cx = r.center().x(), cy = r.center().y();
    return {{{DragGrip::TopLeft, r.topLeft()},
             {DragGrip::Top, {cx, r.top()}},
             {DragGrip::TopRight, r.topRight()},
             {DragGrip::Left, {r.left(), cy}},
             {DragGrip::Right, {r.right(), cy}},
             {DragGrip::BottomLeft, r.bottomLeft()},
             {DragGrip::Bottom, {cx, r.bottom()}},
             {DragGrip::BottomRight, r.bottomRight()}}};
}

Qt::CursorShape GripCursor(int grip)
{
    switch (grip) {
    case DragGrip::TopLeft:
    case DragGrip::BottomRight:
        return Qt::SizeFDiagCursor;
    case DragGrip::TopRight:
    case DragGrip::BottomLeft:
        return Qt::SizeBDiagCursor;
    case DragGrip::Top:
    case DragGrip::Bottom:
        return Qt::SizeVerCursor;
    case DragGrip::Left:
    case DragGrip::Right:
        return Qt::SizeHorCursor;
    case DragGrip::Pressed:
        return Qt::SizeAllCursor;
    default:
        return Qt::CrossCursor;
    }
}

} // namespace

int TEditImageDialog::GripAt(QPoint viewPos) const
{
    // Grips belong to a plain rectangle: drawn in rectangle mode or in crop mode.
    const bool rectangle = FSelectionMode == TSelectionMode::Rectangle || FSession.CropMode();
    // An area with a mask, such as an oval, has no straight edges to pull, so it offers no grips
    // and a press starts a new selection.
    if (!rectangle || !FSession.HasSelection() || !FSession.Area().Mask.isNull())
        return DragGrip::None;
    const QRectF r = ClientRect(ieEdit->Layout(), FSession.Area().Bounds);
    for (const auto &[grip, centre] : GripCentres(r))
        if (std::abs(centre.x() - viewPos.x()) <= GripTolerance &&
            std::abs(centre.y() - viewPos.y()) <= GripTolerance)
            return grip;
    // Inside means further in than the tolerance. On a rectangle from 100 to 200 both ways, a
    // press at (103, 120) is too far from each grip and not yet inside, so it starts a new
    // rectangle; at (120, 120) it moves the old one.
    if (r.adjusted(GripTolerance, GripTolerance, -GripTolerance, -GripTolerance).contains(QPointF(viewPos)))
        return DragGrip::Pressed;
    return DragGrip::None;
}

void TEditImageDialog::MousePressed(QPoint pos, Qt::MouseButton button)
{
    // In Pan mode the view scrolls by itself and the press is left to it, but crop mode takes the
    // mouse whichever mode was chosen before.
    if (button != Qt::LeftButton || (FSelectionMode == TSelectionMode::Pan && !FSession.CropMode()))
        return;
    // Grip and rectangle are read before the session hears of the press, so both describe the
    // selection the user aimed at.
    FGrabbed = GripAt(pos);
    FGrabRect = FSession.Area().Bounds;
    FSession.MouseDown();
    FDragging = true;
    FDragStart = PicturePoint(pos);
    FLasso = QPolygon({FDragStart});
    // A colour selection is complete with the press, so the drag ends at once and the moves and
    // release that follow are ignored.
    if (FSelectionMode == TSelectionMode::Colour && !FSession.CropMode()) {
        FSession.SetArea(TPictureArea::SimilarColour(FSession.Picture(), FDragStart, ColourTolerance));
        FDragging = false;
        UpdateSelectionControls();
    }
}

void TEditImageDialog::MouseMoved(QPoint pos, Qt::MouseButtons buttons)
{
    if (!FDragging) {
        // Over a grip the cursor tells which way it drags.
        if ((FSelectionMode != TSelectionMode::Pan || FSession.CropMode()) && buttons == Qt::NoButton)
            ieEdit->setCursor(GripCursor(GripAt(pos)));
        return;
    }
    if (!(buttons & Qt::LeftButton))
        return;
    const QPoint p = PicturePoint(pos);
    if (FGrabbed != DragGrip::None) {
        // A grip moves its edges; inside, the whole selection moves, kept inside the picture.
        QRect r = FGrabRect;
        const QSize picture = FSession.Picture().size();
        const int x = std::clamp(p.x(), 0, picture.width() - 1),
                  y = std::clamp(p.y(), 0, picture.height() - 1);
        switch (FGrabbed) {
        case DragGrip::Pressed: {
            const QPoint delta = p - FDragStart;
            // Limits the shift and not the edges, so the selection keeps its size at the border.
            // In a picture 640 wide, a selection from 100 to 199 can move between -100 and 639 -
            // 199 = 440.
            const int dx = std::clamp(delta.x(), -r.left(), picture.width() - 1 - r.right());
            const int dy = std::clamp(delta.y(), -r.top(), picture.height() - 1 - r.bottom());
            r.translate(dx, dy);
            break;
        }
        case DragGrip::TopLeft:
            r.setTopLeft({x, y});
            break;
        case DragGrip::Top:
            r.setTop(y);
            break;
        case DragGrip::TopRight:
            r.setTopRight({x, y});
            break;
        case DragGrip::Left:
            r.setLeft(x);
            break;
        case DragGrip::Right:
            r.setRight(x);
            break;
        case DragGrip::BottomLeft:
            r.setBottomLeft({x, y});
            break;
        case DragGrip::Bottom:
            r.setBottom(y);
            break;
        case DragGrip::BottomRight:
            r.setBottomRight({x, y});
            break;
        default:
            break;
        }
        // A grip pulled past the opposite edge turns the rectangle inside out; this puts its edges
        // back in order.
        r = r.normalized();
        FSession.SetSelection({r.left(), r.top(), r.right(), r.bottom()});
        FSession.SelectionChanging();
        UpdateSelectionControls();
        return;
    }
    const QRect r = QRect(FDragStart, p).normalized();
    // Crop mode draws a rectangle whatever selection mode is set.
    switch (FSession.CropMode() ? TSelectionMode::Rectangle : FSelectionMode) {
    case TSelectionMode::Rectangle:
        FSession.SetSelection({r.left(), r.top(), r.right(), r.bottom()});
        FSession.SelectionChanging();
        break;
    case TSelectionMode::Oval:
        FSession.SetArea(TPictureArea::Ellipse(r));
        break;
    case TSelectionMode::Polygon:
        // Each move adds a point, so the polygon is the line the mouse has drawn freehand, and the
        // area is rebuilt from all its points.
        FLasso << p;
        FSession.SetArea(TPictureArea::Polygon(FLasso));
        break;
    default:
        break;
    }
    UpdateSelectionControls();
}

void TEditImageDialog::MouseReleased(QPoint pos, Qt::MouseButton button)
{
    if (button != Qt::LeftButton || !FDragging)
        return;
    // Runs the move once more so that the selection ends where the button came up. The left button
    // is passed by hand because it is no longer down, and FDragging must still be set; without
    // either the call would change nothing.
    MouseMoved(pos, Qt::LeftButton);
    FDragging = false;
    FGrabbed = DragGrip::None;
    // Fitting to the ratio waits for the release here; an oval, polygon or colour area is not
    // fitted.
    if ((FSelectionMode == TSelectionMode::Rectangle || FSession.CropMode()) && FSession.HasSelection())
        (void)FSession.FitSelection(true);
    UpdateSelectionControls();
}

void TEditImageDialog::PaintSelection(QPainter &painter, const QRect &client)
{
    if (!FSession.HasSelection())
        return;
    const TImageViewLayout &layout = ieEdit->Layout();
    const QRectF rect = ClientRect(layout, FSession.Area().Bounds);
    painter.save();
    // Darkens all that the crop would remove: the visible area minus the selection.
    if (FSession.CropMode()) {
        QPainterPath outside;
        outside.addRect(QRectF(client));
        QPainterPath inside;
        inside.addRect(rect);
        painter.fillPath(outside.subtracted(inside), QColor(0, 0, 0, 110));
    }
    QPen red(Qt::red);
    red.setStyle(Qt::DashLine);
    painter.setPen(QPen(Qt::white));
    painter.setBrush(Qt::NoBrush);
    const bool oval = FSelectionMode == TSelectionMode::Oval && !FSession.CropMode();
    // A solid white line goes first and a dashed red one over it, so white shows in the gaps and
    // the outline stands out on dark as well as light pictures. A polygon or colour selection is
    // outlined by its bounding rectangle.
    for (const QPen &pen : {QPen(Qt::white), red}) {
        painter.setPen(pen);
        if (oval)
            painter.drawEllipse(rect);
        else
            painter.drawRect(rect);
    }
    // The grips of a rectangle: white squares edged in red.
    if ((FSelectionMode == TSelectionMode::Rectangle || FSession.CropMode()) &&
        FSession.Area().Mask.isNull()) {
        // Drawn under the same mode and mask conditions that GripAt() tests, so the grips seen are
        // the ones that can be taken.
        painter.setPen(QPen(Qt::red));
        painter.setBrush(Qt::white);
        for (const auto &[grip, centre] : GripCentres(rect)) {
            (void)grip;
            // Half the size to each side centres the square: around 100 it reaches from 96.5 to
            // 103.5.
            painter.drawRect(
                QRectF(centre.x() - GripSize / 2.0, centre.y() - GripSize / 2.0, GripSize, GripSize));
        }
    }
    painter.restore();
}

void TEditImageDialog::done(int result)
{
    // Handles OK while the crop panel is still open. Edges that cover the whole picture would cut
    // nothing and raise no question; after "No" the window closes without the crop.
    if (result == QDialog::Accepted && pnlCropValues->isVisible()) {
        const TRect boxes{SpnCropleft->value(), SpnCroptop->value(), SpnCropright->value(),
                          SpnCropbottom->value()};
        if (!FSession.CoversWholePicture(boxes) &&
            MessageDlg(QStringLiteral("Do you want to apply the specified crop before closing?"),
                       TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes)
            (void)FSession.CropToSelection(false);
    }
    // Cancel in this question returns before QDialog::done(), so the window stays open. Yes turns
    // the result into Accepted, which sends it through the write below; No leaves it rejected and
    // the edits are dropped.
    if (result != QDialog::Accepted && FSession.AskSaveOnClose()) {
        const int answer = MessageDlg(QStringLiteral("Save changes to your image?"),
                                      TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel);
        if (answer == mrCancel)
            return;
        if (answer == mrYes)
            result = QDialog::Accepted;
    }
    // The edits are written before the window closes: a write that fails keeps the window open with
    // them, so that nothing is lost.
    if (result == QDialog::Accepted && !WriteOnClose())
        return;
    TimerApplySepia.stop();
    CarriedShrinkToFit = actShrinkToFit->isChecked();
    // Carries the choice on only if the user could see it. After a "Save As" the box is hidden,
    // but it had been on offer before, so its state still counts.
    if (!chkSaveChangesToCopy->isHidden() || FSession.SavedAs())
        CarriedSaveToCopy = chkSaveChangesToCopy->isChecked();
    QDialog::done(result);
}

// Writes the edits and answers whether the window may close. Having nothing to write also answers
// true, and FWrittenFile then stays empty.
bool TEditImageDialog::WriteOnClose()
{
    if (!FSession.Modified() || !FSession.AllowEditing() || FSession.SavedAs())
        return true;
    // The copy is chosen only when it has a name and the box is checked; otherwise the edits are
    // meant for the opened file.
    const TImageSaveChoice choice{FSession.FileName(), FCopyFileName,
                                  !FCopyFileName.isEmpty() && chkSaveChangesToCopy->isChecked()};
    QString written;
    if (!FSession.SaveEdited(choice, AppSettings().JPEGSaveQuality, written)) {
        MessageDlg(SaveErrorMessage(FSession), TMsgDlgType::mtError, mbOK);
        return false;
    }
    // Set only after a successful write, which is how SaveOnClose() knows that there is a file to
    // report.
    FWrittenFile = written;
    return true;
}

// Reports the result once the dialog has closed and writes nothing itself. After a "Save As" it
// answers true but leaves fileName alone; after a normal save it puts the written file's name
// there. A rejected or unchanged picture answers false.
bool TEditImageDialog::SaveOnClose(QString &fileName)
{
    if (result() != QDialog::Accepted || !FSession.Modified() || !FSession.AllowEditing())
        return false;
    if (FSession.SavedAs())
        return true;
    if (FWrittenFile.isEmpty())
        return false;
    fileName = FWrittenFile;
    return true;
}

bool TEditImageDialog::EditImageFile(QWidget *parent, QString &fileName, const QString &copyFileName,
                                     bool allowEditing, const TEditImageOptions &options)
{
    TEditImageDialog dialog(parent, fileName, copyFileName, allowEditing);
    // Both options are handed over before exec(), because the commands read them while the dialog
    // runs.
    dialog.SetRotateBackground(options.RotateBackground);
    dialog.SetPrinterOutputDPI(options.PrinterOutputDPI);
    const int result = dialog.exec();
    // A question answered as the editor closed (the crop, saving) can leave the keyboard with no window
    // at all: it goes back to the window the editor was opened over.
    if (parent)
        parent->activateWindow();
    if (result != QDialog::Accepted)
        return false;
    // fileName is replaced only here, so a cancelled dialog leaves the caller's name as it was.
    return dialog.SaveOnClose(fileName);
}

} // namespace vtl
