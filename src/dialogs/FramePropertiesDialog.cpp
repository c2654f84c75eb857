/*
 * Edits the settings of one slideshow frame on four tabbed pages and plays a live preview of the
 * page in front. showEvent fits the views to the design format and then calls LoadFrame, which
 * fills the controls from FEdit; user edits set marks in FChanges and restart a timer whose tick
 * plays the preview. OK and the step buttons validate, save through FEdit, then close or load the
 * next frame. FLoading is raised while code fills the controls, so their signals do not count as
 * edits. Areas travel as per mille of the unpadded picture, while the views hold pixel selections
 * on a picture padded by FPadding.
 */
#include "dialogs/FramePropertiesDialog.h"
#include "editor/FrameCaptions.h"
#include "editor/PreviewOverlay.h"

#include "dialogs/AreaViewControl.h"
#include "dialogs/FrameBorderPage.h"
#include "dialogs/FrameGeneralPage.h"
#include "dialogs/FrameMotionPage.h"
#include "dialogs/FramePageView.h"
#include "dialogs/FrameTransitionPage.h"
#include "dialogs/NamedWidget.h"
#include "editor/FrameCommands.h"
#include "editor/MailAndHelp.h"
#include "editor/MainSession.h"
#include "model/Globals.h"
#include "output/OutputFormats.h"
#include "output/PCSlideshowOutput.h"
#include "output/ProjectBackground.h"
#include "output/widgets/CropRatioMenu.h"
#include "pages/PageServices.h"
#include "platform/Dialogs.h"
#include "platform/ImageIO.h"
#include "render/IEFunctions.h"
#include "render/MotionEffectGlobals.h"
#include "render/MotionEffects.h"
#include "render/TransitionEffects.h"
#include "render/widgets/EffectComboBox.h"
#include "render/widgets/EffectLists.h"
#include "render/widgets/ImageView.h"
#include "utility/FileRoutine.h"
#include "utility/ImageRoutine.h"
#include "utility/Rounding.h"
#include "utility/widgets/MessageBoxes.h"
#include "utility/widgets/SpinEdit.h"
#include "utility/widgets/StaticText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vtl {

namespace {

// Delay between a change and its preview. RestartPreview starts the wait afresh on each call, so a
// burst of changes, such as a dragged selection or typed digits, leads to one preview after the
// last of them.
constexpr int PreviewRestartMs = 50;
// The page rendered for the reveal views, in the program's private folder.
const QString RevealPictureFileName = QStringLiteral("_kv_reveal.bmp");
// The page's transparency picture for the reveal preview, beside it.
const QString RevealTransparencyFileName = QStringLiteral("_kv_reveal_Trans.bmp");

// The size depends on the chosen output format and on whether the burn defaults are PAL. The
// format goes through FormatOrDVD first, so a size is asked for even while the setting is None.
QSize DesignFrameSize()
{
    QSize size;
    GetOutputFormatFrameSize(FormatOrDVD(AppSettings().OptimizeOutputForFormat), BurnDefaultsArePAL(), size);
    return size;
}

// The drawing area of a view of fixed size, also while its page has not been laid out.
QSize ClientOf(const TImageView *view)
{
    // The frame is drawn on both sides, so a view 322 wide with a frame width of 1 has 320 pixels
    // to draw in. The floor of 1 keeps a tiny view from giving a zero or negative size to the
    // fitting and zooming code.
    const int frame = 2 * view->frameWidth();
    return {std::max(1, view->width() - frame), std::max(1, view->height() - frame)};
}

} // namespace

// State kept out of the header. The three area controls are created in CreateTimerMenuAndAreas, so
// ApplyDesignFormat, which writes their Aspect, must not run before that.
struct TdlgFrameProperties::TPrivate
{
    TProjectBackground Background;
    TAreaViewControl *StartArea = nullptr;
    TAreaViewControl *EndArea = nullptr;
    TAreaViewControl *BorderArea = nullptr;
    // Which half of the transition loop comes next: 0 brings in the prior picture, 1 the current
    // one. PlayTransitionPreview flips it on each run.
    int TransitionPhase = 0;
};

// The controls are built before the handlers are connected, because ConnectHandlers dereferences
// the pages and buttons. No frame is loaded here; that waits for showEvent, so the caller can
// still choose the wizard mode or a page first.
TdlgFrameProperties::TdlgFrameProperties(TMainSession &session, TFrameCommands &commands, QWidget *owner)
    : QDialog(owner)
    , FSession(session)
    , FCommands(commands)
    , FEdit(session, commands)
    , d(std::make_unique<TPrivate>())
{
    setObjectName(QStringLiteral("dlgFrameProperties"));
    setWindowTitle(FramePropertiesCaption);
    CreateControls();
    ConnectHandlers();
    btnOK->setDefault(true);
    pgcFrameProps->setCurrentIndex(FramePropsGeneralPage);
    // Room for the four tabs on the left.
    setMinimumHeight(540);
}

// Stops the timer and any running transition while the dialog's own members still exist. The child
// widgets are destroyed later, by the base class, when handlers that use those members could no
// longer work.
TdlgFrameProperties::~TdlgFrameProperties()
{
    tmrTransition->stop();
    for (TImageView *view : findChildren<TImageView *>())
        view->StopTransition();
}

void TdlgFrameProperties::CreateControls()
{
    auto *layout = new QVBoxLayout(this);
    lblFrame = Named(new QLabel(this), "lblFrame");
    QFont bold = lblFrame->font();
    bold.setBold(true);
    lblFrame->setFont(bold);
    layout->addWidget(lblFrame);
    pgcFrameProps = Named(new QTabWidget(this), "pgcFrameProps");
    pgcFrameProps->setTabPosition(QTabWidget::West);
    layout->addWidget(pgcFrameProps, 1);

    // The order in which the tabs are added fixes their indexes. The FrameProps page constants and
    // the help anchors in ConnectHandlers are compared with or looked up by that index, so a new
    // or moved tab must change them as well.
    FGeneralPage = new TFrameGeneralPage(pgcFrameProps);
    pgcFrameProps->addTab(FGeneralPage, QStringLiteral("General"));
    FMotionPage = new TFrameMotionPage(pgcFrameProps);
    pgcFrameProps->addTab(FMotionPage, QStringLiteral("Image Motion"));
    FTransitionPage = new TFrameTransitionPage(pgcFrameProps);
    pgcFrameProps->addTab(FTransitionPage, QStringLiteral("Transition Effect"));
    FBorderPage = new TFrameBorderPage(pgcFrameProps);
    pgcFrameProps->addTab(FBorderPage, QStringLiteral("Remove Borders"));
    // The labels' own gestures (eventFilter).
    FMotionPage->lblMotionEnd->installEventFilter(this);
    FMotionPage->lblMotionPreview->installEventFilter(this);
    FBorderPage->lblEfPreview->installEventFilter(this);
    layout->addLayout(CreateButtonRow());
    // Comes last because it searches for the image views among the children and reaches into the
    // pages, which must all exist by then.
    CreateTimerMenuAndAreas();
}

// Returns a layout without a parent; addLayout in CreateControls takes it over. The buttons
// themselves belong to the dialog from the start.
QHBoxLayout *TdlgFrameProperties::CreateButtonRow()
{
    auto *buttons = new QHBoxLayout;
    btnPrior = Named(new QPushButton(QStringLiteral("Prior Frame"), this), "btnPrior");
    btnNext = Named(new QPushButton(QStringLiteral("Next Frame"), this), "btnNext");
    btnOK = Named(new QPushButton(QStringLiteral("OK"), this), "btnOK");
    btnCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel");
    btnHelp = Named(new QPushButton(QStringLiteral("Help"), this), "btnHelp");
    buttons->addWidget(btnPrior);
    buttons->addWidget(btnNext);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    return buttons;
}

void TdlgFrameProperties::CreateTimerMenuAndAreas()
{
    tmrTransition = new QTimer(this);
    tmrTransition->setObjectName(QStringLiteral("tmrTransition"));
    tmrTransition->setInterval(2000);

    // The views show the project's background.
    const TImageViewBackground look = d->Background.Look(FSession.Project().Background);
    // Finds the views through the object tree, so a view added to a page gets the background
    // without being named here, as long as it is created before this point.
    for (TImageView *view : findChildren<TImageView *>())
        view->SetBackground(look);

    // The effect lists offer what the project allows.
    FillTransitionComboItems(
        *FTransitionPage->cmbImageTrans,
        EffectListFilter(false, AppSettings().HideEffectsNotUsedInProject, FSession.Project().Transitions));
    FillMotionEffectComboItems(
        *FMotionPage->cmbFMotionEffect,
        EffectListFilter(false, AppSettings().HideEffectsNotUsedInProject, FSession.Project().MotionEffects));

    popSettings = new QMenu(this);
    popSettings->setObjectName(QStringLiteral("popSettings"));
    QAction *none = popSettings->addAction(QStringLiteral("None"));
    none->setObjectName(QStringLiteral("tbiNoAspectRatio"));
    QAction *separator = popSettings->addSeparator();
    separator->setObjectName(QStringLiteral("sepRatio"));
    // The chosen ratio is stored in the application settings, not in the frame.
    // ApplyDesignFormat(true) then resizes the views and lays the areas out again, keeping what
    // was selected.
    AddCropRatioMenuItems(popSettings, separator, none, [this](QAction *item) {
        AppSettings().OptimizeOutputForFormat = CropRatioItemFormat(item);
        ApplyDesignFormat(true);
    });

    // The first callback turns the effect into a custom one and updates title and warnings; the
    // second restarts the preview. The start and end views share the same handlers and differ in
    // the view passed to AreaChanging.
    d->StartArea = new TAreaViewControl(
        FMotionPage->ieStartSelectImage, [this] { AreaChanging(FMotionPage->ieStartSelectImage); },
        [this] { AreaChanged(); });
    d->EndArea = new TAreaViewControl(
        FMotionPage->ieEndSelectImage, [this] { AreaChanging(FMotionPage->ieEndSelectImage); },
        [this] { AreaChanged(); });
    d->BorderArea = new TAreaViewControl(
        FBorderPage->ieRemoveBorder,
        [this] {
            // setChecked does not emit clicked, so borderChoice in ConnectBorderPage does not run.
            // If it did, it would replace the area being drawn with one around the whole picture.
            FBorderPage->rdbSelectImageBorder->setChecked(true);
            UpdateWarnings();
            ShowAreaCoordinates();
        },
        [this] { AreaChanged(); });
}

void TdlgFrameProperties::ConnectHandlers()
{
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // In wizard mode this button carries the caption "Next" and moves on to the following frame;
    // the dialog then closes from StepFrame when no frame is left.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (FEdit.WizardMode())
            StepFrame(false);
        else
            btnOKClick(mrOk);
    });
    // The three edit buttons leave the dialog like OK, with validation and saving, but with their
    // own result code, which tells the caller which editor was asked for.
    connect(FGeneralPage->btnEditCaption, &QPushButton::clicked, this,
            [this] { btnOKClick(FramePropertiesEditText); });
    connect(FGeneralPage->btnEditImage, &QPushButton::clicked, this,
            [this] { btnOKClick(FramePropertiesEditImage); });
    connect(FMotionPage->btnRevealEffect, &QPushButton::clicked, this,
            [this] { btnOKClick(FramePropertiesEditReveal); });
    connect(btnPrior, &QPushButton::clicked, this, [this] { StepFrame(true); });
    connect(btnNext, &QPushButton::clicked, this, [this] { StepFrame(false); });
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        // Indexed by tab: page 2, for example, opens the help topic at "#Transition_Effect". The
        // general page has no anchor and shows the topic from its top, as does an index outside 1
        // to 3.
        static const char *const anchors[] = {"", "#Image_Motion", "#Transition_Effect", "#Remove_Borders"};
        const int page = pgcFrameProps->currentIndex();
        ShowHelpTopic(QStringLiteral("Setting_Frame_Properties.htm") +
                          QLatin1String(page >= 1 && page <= 3 ? anchors[page] : ""),
                      MessageBoxHost());
    });
    connect(pgcFrameProps, &QTabWidget::currentChanged, this, [this](int page) {
        // Puts back the plain title first, since ShowAreaCoordinates adds coordinates on the
        // motion and border pages and leaves the title alone on the others. Without this the old
        // coordinates would stay after a page change.
        setWindowTitle(BaseCaption());
        if (page == FramePropsMotionPage)
            UpdateMotionControls();
        if (page == FramePropsTransitionPage)
            LoadPriorPicture();
        ShowAreaCoordinates();
        RestartPreview();
    });
    connect(tmrTransition, &QTimer::timeout, this, &TdlgFrameProperties::tmrTransitionTimer);
    // The format menu opens under the link, its left edge where the link's text begins.
    for (TQStaticText *link : {FMotionPage->lnkAspectRatio1, FBorderPage->lnkAspectRatio2})
        connect(link, &TQStaticText::OnClick, this, [this, link] {
            // The link text is right-aligned in its label. With a label 200 wide and text 120 wide
            // the menu opens at x = 80, just below the label.
            const int text = link->fontMetrics().horizontalAdvance(link->Caption());
            popSettings->popup(link->mapToGlobal(QPoint(link->width() - text, link->height())));
        });
    ConnectGeneralPage();
    ConnectMotionPage();
    ConnectTransitionPage();
    ConnectBorderPage();
}

void TdlgFrameProperties::ConnectGeneralPage()
{
    // textChanged also fires when LoadFrame sets the value, so the change mark is guarded by
    // FLoading, while the dependent controls are updated in both cases.
    connect(FGeneralPage->spnImageDisplayTime, &QLineEdit::textChanged, this, [this] {
        if (!FLoading)
            FChanges.DisplayTime = true;
        UpdateDisplayTimeControls();
        RestartPreview();
    });
    connect(FGeneralPage->btnDefaultDisplayTime, &QPushButton::clicked, this,
            [this] { FGeneralPage->spnImageDisplayTime->SetValue(0); });
    // Stepping away from "Default" starts at the project's display time.
    FGeneralPage->spnImageDisplayTime->OnGetDefaultValue = [this](TQSpinEdit *, int &value) {
        value = FSession.Project().DefaultDelay;
    };
    // Choosing a macro from the list and typing both arrive here. The caption is painted as an
    // overlay, so a repaint of the overlay is enough and the picture is not loaded again.
    connect(FGeneralPage->edtFrameCaption, &QComboBox::editTextChanged, this, [this] {
        if (!FLoading)
            FChanges.Caption = true;
        FGeneralPage->ieMainPreview->OverlayChanged();
    });
    // clicked is emitted for user actions and not for setChecked, so no FLoading test is needed
    // when LoadFrame sets the box.
    connect(FGeneralPage->chkDVDChapterStart, &QCheckBox::clicked, this, [this] { FChanges.Chapter = true; });
    const auto rotate = [this](bool left) {
        // The picture changed on disk, so the frame is loaded again to show it and to work out its
        // size, padding and areas anew. A false result leaves the dialog as it is.
        if (FCommands.RotateFrameImage(FEdit.Frame().File, left))
            LoadFrame();
    };
    connect(FGeneralPage->btnRotateLeft, &QPushButton::clicked, this, [rotate] { rotate(true); });
    connect(FGeneralPage->btnRotateRight, &QPushButton::clicked, this, [rotate] { rotate(false); });
    connect(FGeneralPage->btnClearCaption, &QPushButton::clicked, this, [this] {
        if (FCommands.RemoveTextFromFrame())
            LoadFrame();
    });
    // The overlay asks the caption box each time it is painted, so the preview follows the typing.
    // A disabled box means the frame has no caption of its own kind to draw, and an empty one
    // draws nothing.
    FGeneralPage->ieMainPreview->SetOverlay([this](QPainter &painter, const QRect &rect) {
        if (!FGeneralPage->edtFrameCaption->isEnabled() ||
            FGeneralPage->edtFrameCaption->currentText().isEmpty())
            return;
        // Drawn as the preview draws captions, with the project's caption settings.
        TPreviewOverlay overlay;
        TPreviewOverlay::TState state;
        state.ViewSize = rect.size();
        overlay.DrawPreviewCaption(painter, rect, FSession.Project(), state,
                                   FGeneralPage->edtFrameCaption->currentText());
    });
}

void TdlgFrameProperties::ConnectMotionPage()
{
    connect(FMotionPage->cmbFMotionEffect, &QComboBox::activated, this, [this] { cmbFMotionEffectChange(); });
    // Runs on a user's click on either start button. "Whole image" drops the selection; "select"
    // proposes an area unless one is already drawn, so switching to it does not overwrite existing
    // work.
    const auto startChoice = [this] {
        if (FLoading)
            return;
        if (FMotionPage->rdbStartWholeImage->isChecked()) {
            SelectViewRect(FMotionPage->ieStartSelectImage->State(), {});
            FMotionPage->ieStartSelectImage->OverlayChanged();
        } else {
            ProposeArea(FMotionPage->ieStartSelectImage);
        }
        FChanges.Motion = true;
        UpdateWarnings();
        RestartPreview();
    };
    const auto endChoice = [this] {
        if (FLoading)
            return;
        if (FMotionPage->rdbEndWholeImage->isChecked()) {
            SelectViewRect(FMotionPage->ieEndSelectImage->State(), {});
            FMotionPage->ieEndSelectImage->OverlayChanged();
        } else {
            ProposeArea(FMotionPage->ieEndSelectImage);
        }
        FChanges.Motion = true;
        UpdateWarnings();
        RestartPreview();
    };
    connect(FMotionPage->rdbStartWholeImage, &QRadioButton::clicked, this, startChoice);
    connect(FMotionPage->rdbStartSelectImage, &QRadioButton::clicked, this, startChoice);
    connect(FMotionPage->rdbEndWholeImage, &QRadioButton::clicked, this, endChoice);
    connect(FMotionPage->rdbEndSelectImage, &QRadioButton::clicked, this, endChoice);
    connect(FMotionPage->spnPercentStationary, &QSpinBox::valueChanged, this, [this] {
        if (!FLoading)
            FChanges.Motion = true;
        RestartPreview();
    });
    connect(FMotionPage->lnkSetCustomSize, &QLabel::linkActivated, this, [this] {
        QMenu quickSet(this);
        // Read once, before the menu opens, so all three menu items work from the same start area.
        const TRect start = GetViewSelectionRect(FMotionPage->ieStartSelectImage->State());
        // Gives the end area the size of the start area. With start (40,30)-(200,120) and an end
        // area beginning at (100,80), Match Size yields (100,80)-(260,170), Align Horizontally
        // takes the start's top and yields (100,30)-(260,120), and Align Vertically takes its left
        // and yields (40,80)-(200,170).
        const auto place = [this, start](bool sameLeft, bool sameTop) {
            const TRect end = GetViewSelectionRect(FMotionPage->ieEndSelectImage->State());
            const int left = sameLeft ? start.Left : end.Left;
            const int top = sameTop ? start.Top : end.Top;
            SelectViewRect(FMotionPage->ieEndSelectImage->State(),
                           MakeRect(left, top, left + start.Width(), top + start.Height()));
            FMotionPage->ieEndSelectImage->OverlayChanged();
            // The selection was set from code, so the two steps that follow a mouse selection are
            // called by hand: one marks the change and updates title and warnings, the other
            // restarts the preview.
            AreaChanging(FMotionPage->ieEndSelectImage);
            AreaChanged();
        };
        connect(quickSet.addAction(QStringLiteral("Match Size")), &QAction::triggered, this,
                [place] { place(false, false); });
        connect(quickSet.addAction(QStringLiteral("Align Horizontally")), &QAction::triggered, this,
                [place] { place(false, true); });
        connect(quickSet.addAction(QStringLiteral("Align Vertically")), &QAction::triggered, this,
                [place] { place(true, false); });
        // exec returns after the menu has closed, which is what allows the menu to live on the
        // stack.
        quickSet.exec(
            FMotionPage->lnkSetCustomSize->mapToGlobal(QPoint(0, FMotionPage->lnkSetCustomSize->height())));
    });
}

void TdlgFrameProperties::ConnectTransitionPage()
{
    // Shared by the controls whose change should be seen at once. cmbImageTrans reports index
    // changes made from code too, including those in LoadFrame, hence the FLoading test.
    const auto transitionChanged = [this] {
        if (FLoading)
            return;
        FChanges.Transition = true;
        UpdateTransitionControls();
        RestartPreview();
    };
    connect(FTransitionPage->cmbImageTrans, &QComboBox::currentIndexChanged, this, transitionChanged);
    connect(FTransitionPage->edtWordTransitionText, &QLineEdit::textEdited, this, transitionChanged);
    connect(FTransitionPage->chkTransitionAllowAlternative, &QCheckBox::clicked, this, transitionChanged);
    connect(FTransitionPage->cmbWordDisplay, &QComboBox::activated, this, transitionChanged);
    // Does not restart the preview: PlayTransitionPreview reads the time afresh on each run, so a
    // running loop picks up the new duration at its next turn.
    connect(FTransitionPage->spnTransitionTime, &QLineEdit::textChanged, this, [this] {
        if (FLoading)
            return;
        FChanges.Transition = true;
        UpdateTransitionControls();
    });
    connect(FTransitionPage->btnDefaultTransitionTime, &QPushButton::clicked, this,
            [this] { FTransitionPage->spnTransitionTime->SetValue(0); });
    FTransitionPage->spnTransitionTime->OnGetDefaultValue = [this](TQSpinEdit *, int &value) {
        value = FSession.Project().TransitionDuration;
    };
}

void TdlgFrameProperties::ConnectBorderPage()
{
    // Clicking "select" starts from the whole picture fitted to the view's proportions. The
    // rectangle begins at FPadding because the view shows the padded picture: 900 by 600 with a
    // padding of (0,37) gives (0,37)-(900,637) before the fit.
    const auto borderChoice = [this] {
        if (FLoading)
            return;
        if (FBorderPage->rdbDontRemoveBorder->isChecked()) {
            SelectViewRect(FBorderPage->ieRemoveBorder->State(), {});
        } else {
            const QImage &picture = FTransitionPage->ieTransCurrent->Image();
            TRect whole = MakeRect(FPadding.x(), FPadding.y(), FPadding.x() + picture.width(),
                                   FPadding.y() + picture.height());
            TRect fitted;
            GetAlignedFitRect(whole, ClientOf(FBorderPage->ieRemoveBorder).width(),
                              ClientOf(FBorderPage->ieRemoveBorder).height(), 1, 1, fitted);
            SelectViewRect(FBorderPage->ieRemoveBorder->State(), fitted);
        }
        FBorderPage->ieRemoveBorder->OverlayChanged();
        UpdateWarnings();
        RestartPreview();
    };
    connect(FBorderPage->rdbDontRemoveBorder, &QRadioButton::clicked, this, borderChoice);
    connect(FBorderPage->rdbSelectImageBorder, &QRadioButton::clicked, this, borderChoice);
    // toggled also fires when LoadFrame sets the box. That does no harm, as it enables the
    // matching controls and restarts a preview that LoadFrame restarts anyway at its end.
    connect(FBorderPage->chkAutoCrop, &QCheckBox::toggled, this, [this](bool on) {
        FBorderPage->spnAutoCrop->setEnabled(on);
        FBorderPage->lblMaxCrop->setEnabled(on);
        RestartPreview();
    });
    connect(FBorderPage->spnAutoCrop, &QSpinBox::valueChanged, this, [this] { RestartPreview(); });
}

// To be called before the dialog is shown. FEdit must learn of the mode first, because hiding tabs
// and changing the page can trigger the page handler, which builds the title through BaseCaption
// from that mode.
void TdlgFrameProperties::SetRemoveBordersWizardMode()
{
    FEdit.SetRemoveBordersWizardMode();
    btnPrior->hide();
    btnNext->hide();
    btnOK->setText(QStringLiteral("Next"));
    for (int page : {FramePropsGeneralPage, FramePropsMotionPage, FramePropsTransitionPage})
        pgcFrameProps->setTabVisible(page, false);
    pgcFrameProps->setCurrentIndex(FramePropsBorderPage);
    setWindowTitle(RemoveBordersWizardCaption);
}

void TdlgFrameProperties::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored. Loading then would throw away what the user has entered.
    if (event->spontaneous())
        return;
    FEdit.Shown();
    // The view heights must be set before LoadFrame, which derives the decoding size and the
    // padding from them. There is no picture yet whose areas need laying out again, hence false.
    ApplyDesignFormat(false);
    LoadFrame();
}

// The default reveal transition from the settings goes along so that the combo's text can be
// turned into a full effect id. Callers ask here each time and keep no copy, so the combo box is
// the one place that holds the choice.
TMotionEffectId TdlgFrameProperties::MotionEffectId() const
{
    return GetComboMotionEffect(*FMotionPage->cmbFMotionEffect, AppSettings().DefaultRevealEffect.Transition);
}

// The list items carry the effect number as text, the same form LoadFrame searches for. With
// nothing selected, a group header or text that is not a number the result is -1.
int TdlgFrameProperties::TransitionId() const
{
    const QString text = FTransitionPage->cmbImageTrans->currentText();
    if (FTransitionPage->cmbImageTrans->currentIndex() < 0 || IsHeaderItem(text))
        return -1;
    bool ok = false;
    const int id = text.toInt(&ok);
    return ok ? id : -1;
}

// Fills all pages from the current frame. The order matters: the picture is loaded before the area
// views are prepared, and these before motion and border areas are set, since converting an area
// needs both the picture size and FPadding.
void TdlgFrameProperties::LoadFrame()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FLoading = true;
    const TLoadedFrame &f = FEdit.LoadFrame();
    const TVtlProject &project = FSession.Project();
    FBorderPage->chkAutoCrop->setChecked(f.AutoCropPercent > 0);
    if (f.AutoCropPercent > 0)
        FBorderPage->spnAutoCrop->setValue(f.AutoCropPercent);
    FBorderPage->spnAutoCrop->setEnabled(FBorderPage->chkAutoCrop->isChecked());
    FBorderPage->lblMaxCrop->setEnabled(FBorderPage->chkAutoCrop->isChecked());
    btnPrior->setEnabled(f.PriorEnabled);
    btnNext->setEnabled(f.NextEnabled);
    lblFrame->setText(f.Header);
    lblFrame->setToolTip(f.HeaderHint);
    FGeneralPage->spnImageDisplayTime->SetValue(f.Record.DisplayTime > 0 ? f.Record.DisplayTime : 0);
    // The text may stay as it was ("Default" on a new dialog), so no change tells the controls.
    UpdateDisplayTimeControls();
    FGeneralPage->edtStartTime->setText(f.StartTime);
    FGeneralPage->chkDVDChapterStart->setChecked(f.Chapter);

    // Caption mode.
    FGeneralPage->edtFrameCaption->setEnabled(f.CaptionMode == TCaptionMode::Own);
    {
        // The list offers every caption macro; filling it leaves the frame's text in the box.
        QStringList templates;
        // The frame index may be negative when there is no current frame; the macros are then
        // filled for the first one.
        FillCaptionTemplates(templates, std::max(0, FSession.GetCurrentFrameIndex()));
        const QSignalBlocker block(FGeneralPage->edtFrameCaption);
        FGeneralPage->edtFrameCaption->clear();
        FGeneralPage->edtFrameCaption->addItems(templates);
        FGeneralPage->edtFrameCaption->setCurrentIndex(-1);
    }
    // Set after the signal blocker has gone, so the change handler repaints the caption overlay;
    // FLoading keeps it from counting as an edit.
    FGeneralPage->edtFrameCaption->setEditText(f.CaptionText);
    FGeneralPage->btnEditCaption->setText(CaptionButtonText(f.CaptionMode));
    FGeneralPage->btnClearCaption->setVisible(f.CaptionMode == TCaptionMode::PhotoText);

    // Pictures: the current one at about three times the border preview's size.
    FTransitionPage->ieTransPrior->Clear();
    // The prior picture is needed on the transition page alone, so it is noted as pending and
    // loaded when that page is or comes to the front.
    FPriorPending = !f.PreviousPicture.isEmpty();
    if (pgcFrameProps->currentIndex() == FramePropsTransitionPage)
        LoadPriorPicture();
    QImage picture;
    FPreviewScale = 1;
    // With a border preview of 240 by 180 the target is 720 by 540. A display area a third as wide
    // as such a picture still has a pixel for each pixel of the preview.
    const int targetW = 3 * ClientOf(FBorderPage->ieBorderPreview).width();
    const int targetH = 3 * ClientOf(FBorderPage->ieBorderPreview).height();
    bool loaded = true;
    try {
        // Camera raw and JPEG files decoded at a reduced scale that still covers the target.
        TIEFunctions functions;
        TImageIO io(&picture);
        functions.LoadIOSized(io, f.Picture, true, true, targetW, targetH);
    } catch (const std::exception &) {
        // A decoder that throws is treated like one that returns no picture: an error is shown,
        // the views are cleared, and the rest of the frame's settings can still be edited.
        loaded = false;
    }
    if (!loaded || picture.isNull()) {
        MessageDlg(DisplayErrorText, TMsgDlgType::mtError, mbOK);
        picture = QImage();
    } else {
        const QSize fileSize = PictureFileSize(f.Picture);
        // Factor from preview pixels to pixels of the file, used for coordinates and warnings. A
        // file 6000 wide decoded to 1500 gives 4; a picture decoded at full size keeps the 1 set
        // above.
        if (fileSize.width() > picture.width() && picture.width() > 0)
            FPreviewScale = static_cast<double>(fileSize.width()) / picture.width();
    }
    if (picture.isNull())
        FTransitionPage->ieTransCurrent->Clear();
    else
        FTransitionPage->ieTransCurrent->SetImage(picture.convertToFormat(QImage::Format_RGB32));

    pgcFrameProps->setTabEnabled(FramePropsBorderPage, f.RemoveBordersEnabled);
    FTransitionPage->ieTransPreview->Clear();

    // Transition.
    const int transition = f.Record.Transition.Effect;
    int item = FTransitionPage->cmbImageTrans->findText(QString::number(transition), Qt::MatchExactly);
    // The list may be filtered to the effects in use, so the frame's own effect can be absent. It
    // is added then; otherwise the combo would show another effect and saving would store that
    // one.
    if (item < 0) {
        FTransitionPage->cmbImageTrans->addItem(QString::number(transition));
        item = FTransitionPage->cmbImageTrans->count() - 1;
    }
    FTransitionPage->cmbImageTrans->setCurrentIndex(item);
    FTransitionPage->spnTransitionTime->SetValue(f.Record.Transition.Time > 0 ? f.Record.Transition.Time : 0);
    FTransitionPage->chkTransitionAllowAlternative->setChecked(f.Record.Transition.ShowAlternative);
    FTransitionPage->edtWordTransitionText->setText(f.WordTransition.Text);
    // Index 0 means whole word; SaveSettings and PlayTransitionPreview read the index the same
    // way.
    FTransitionPage->cmbWordDisplay->setCurrentIndex(f.WordTransition.WholeWord ? 0 : 1);
    UpdateTransitionControls();

    // Motion and areas.
    FRevealShown = false;
    PrepareAreaViews(false);
    FMotionPage->ieMotionPreview->SetImage(FTransitionPage->ieTransCurrent->Image());
    SetMotionEffect(f.Record.MotionEffect, false);
    if (f.RemoveBordersEnabled) {
        // PlayBorderPreview sets a new picture when the sizes differ. Without this clearing, a
        // frame with the same picture size as the last one would keep showing the old picture.
        FBorderPage->ieBorderPreview->Clear();
        SetDisplayRect(f.Record.DisplayRect);
    } else if (pgcFrameProps->currentIndex() == FramePropsBorderPage) {
        pgcFrameProps->setCurrentIndex(FramePropsMotionPage);
    }
    FGeneralPage->ieMainPreview->SetImage(FTransitionPage->ieTransCurrent->Image());

    const QString source = TMainSession::GetFrameSourceImage(f.File);
    FGeneralPage->btnEditImage->setEnabled(ImageIsEditable(source, false, MessageBoxHost()));
    FGeneralPage->btnRotateLeft->setEnabled(FGeneralPage->btnEditImage->isEnabled());
    FGeneralPage->btnRotateRight->setEnabled(FGeneralPage->btnEditImage->isEnabled());
    (void)project;

    // Cleared after all controls are filled and before FLoading is lowered, so from here on the
    // marks stand for what the user does to this frame.
    FChanges = {};
    FLoading = false;
    QApplication::restoreOverrideCursor();
    RestartPreview();
}

void TdlgFrameProperties::UpdateDisplayTimeControls()
{
    const bool timeSet = FGeneralPage->spnImageDisplayTime->Value() > 0;
    FGeneralPage->btnDefaultDisplayTime->setEnabled(timeSet);
    FGeneralPage->lblDisplaySeconds->setEnabled(timeSet);
}

// GetTransitionControls decides from the frame, the effect and the time what applies; this method
// carries it over to the widgets. For the first frame there is no transition from a prior picture,
// so the effect list is disabled and a fade-in note takes the place of the duration controls.
void TdlgFrameProperties::UpdateTransitionControls()
{
    const TLoadedFrame &f = FEdit.Frame();
    const int id = TransitionId();
    const int type = TransitionIdToType(id, FSession.Project().Transitions);
    const TTransitionControls c =
        GetTransitionControls(f.FirstFrame, id, FTransitionPage->spnTransitionTime->Value() > 0, type);
    FTransitionPage->lblTransDuration->setText(c.FirstFrame ? FadeInNoteText : TransitionDurationText);
    FTransitionPage->cmbImageTrans->setEnabled(!c.FirstFrame);
    FTransitionPage->spnTransitionTime->setVisible(!c.FirstFrame);
    FTransitionPage->lblTransSeconds->setVisible(!c.FirstFrame);
    FTransitionPage->btnDefaultTransitionTime->setVisible(!c.FirstFrame);
    FTransitionPage->lblTransDuration->setEnabled(c.DurationLabel);
    FTransitionPage->spnTransitionTime->setEnabled(c.TimeEdit);
    FTransitionPage->lblTransSeconds->setEnabled(c.TimeLabels);
    FTransitionPage->btnDefaultTransitionTime->setEnabled(c.TimeLabels);
    // Also steers the preview: PlayTransitionPreview does nothing while ieTransPreview is
    // disabled.
    const bool views = c.Specific || c.FirstFrame;
    for (QWidget *view :
         std::initializer_list<QWidget *>{FTransitionPage->ieTransPrior, FTransitionPage->ieTransCurrent,
                                          FTransitionPage->ieTransPreview, FTransitionPage->lblTransPrior,
                                          FTransitionPage->lblTransCurrent, FTransitionPage->lblTransPreview})
        view->setEnabled(views);
    if (!c.Specific)
        FTransitionPage->ieTransPreview->Clear();
    FTransitionPage->edtWordTransitionText->setEnabled(c.WordText);
    FTransitionPage->lblWordText->setEnabled(c.WordText);
    FTransitionPage->cmbWordDisplay->setEnabled(c.WordText);
    FTransitionPage->lblWordDisplay->setEnabled(c.WordText);
    FTransitionPage->chkTransitionAllowAlternative->setEnabled(c.Alternative);
    FTransitionPage->grpTransAdvanced->setEnabled(c.Advanced);
}

// Makes the views follow the design format. With reload set, the picture is also padded again and
// the selected areas are carried over; this needs a frame that has been loaded.
void TdlgFrameProperties::ApplyDesignFormat(bool reload)
{
    const QString link = QStringLiteral("Design for: ") +
                         GetOutputFormatName(AppSettings().OptimizeOutputForFormat, QStringLiteral("None"));
    FMotionPage->lnkAspectRatio1->SetCaption(link);
    FBorderPage->lnkAspectRatio2->SetCaption(link);
    const double aspect = FrameDesignAspect();
    // With the format None a selection may have any proportions, shown by an aspect of 0, while
    // the views themselves still take the proportions in aspect.
    const double locked = AppSettings().OptimizeOutputForFormat == TOutputFormat::None ? 0 : aspect;
    d->StartArea->Aspect = locked;
    d->EndArea->Aspect = locked;
    d->BorderArea->Aspect = locked;
    for (QAction *item : popSettings->actions())
        if (item->isCheckable())
            item->setChecked(CropRatioItemFormat(item) == AppSettings().OptimizeOutputForFormat);
    // This view keeps its height and adapts its width, while those below keep their width and
    // adapt their height. At an aspect of 1.6, a height of 300 gives a width of 480 here, and a
    // width of 320 gives a height of 200 there.
    FGeneralPage->ieMainPreview->setFixedWidth(
        static_cast<int>(Round(FGeneralPage->ieMainPreview->height() * aspect)));
    for (TImageView *view :
         {FMotionPage->ieStartSelectImage, FMotionPage->ieEndSelectImage, FMotionPage->ieMotionPreview,
          FTransitionPage->ieTransPrior, FTransitionPage->ieTransCurrent, FTransitionPage->ieTransPreview,
          FBorderPage->ieRemoveBorder, FBorderPage->ieBorderPreview}) {
        const int height = static_cast<int>(Round(view->width() / aspect));
        if (view->height() != height)
            view->setFixedHeight(height);
    }
    if (reload)
        PrepareAreaViews(true);
}

// Puts the padded picture into the three views where areas are drawn and clears their selections.
// With keep set, the areas are read first and set again afterwards; without it the caller must set
// them.
void TdlgFrameProperties::PrepareAreaViews(bool keep)
{
    TRect display;
    TFrameMotionEffect motion;
    // Has to happen before FPadding and the pictures change, because reading a selection uses the
    // current padding. As per mille values the areas survive the new layout.
    if (keep) {
        display = GetDisplayRect();
        motion = GetMotionEffect();
    }
    QImage padded = FTransitionPage->ieTransCurrent->Image();
    if (!padded.isNull()) {
        // A working copy, so padding the picture does not alter the view's own state. The returned
        // offset is where the original picture begins inside the padded one.
        TImageViewState state = FMotionPage->ieStartSelectImage->State();
        state.ClientSize = ClientOf(FMotionPage->ieStartSelectImage);
        FPadding =
            PadImageToAspectRatio(&state, &padded, state.ClientSize.width(), state.ClientSize.height());
    } else {
        FPadding = {};
    }
    // One padding serves all three views, which ApplyDesignFormat gives the same proportions.
    // ViewPerMille and SetViewPerMille rely on this, as they apply FPadding to whichever view they
    // are given.
    for (TImageView *view :
         {FMotionPage->ieStartSelectImage, FMotionPage->ieEndSelectImage, FBorderPage->ieRemoveBorder}) {
        if (padded.isNull())
            view->Clear();
        else
            view->SetImage(padded);
        SelectViewRect(view->State(), {});
    }
    if (keep) {
        SetDisplayRect(display);
        SetMotionEffect(motion, true);
    }
}

// Turns the view's pixel selection into thousandths of the picture itself. The picture size is
// taken from ieTransCurrent, which holds the picture without padding, and the padding goes along
// separately.
TRect TdlgFrameProperties::ViewPerMille(TImageView *view) const
{
    TAreaGeometry geometry;
    geometry.Picture = FTransitionPage->ieTransCurrent->Image().size();
    geometry.Padding = FPadding;
    geometry.ViewClient = ClientOf(view);
    return SelectionToPerMille(GetViewSelectionRect(view->State()), geometry);
}

// Reverse of ViewPerMille. It repaints the overlay but calls none of the area handlers, so no
// change is marked and no preview starts.
void TdlgFrameProperties::SetViewPerMille(TImageView *view, const TRect &perMille)
{
    TAreaGeometry geometry;
    geometry.Picture = FTransitionPage->ieTransCurrent->Image().size();
    geometry.Padding = FPadding;
    SelectViewRect(view->State(), PerMilleToSelection(perMille, geometry));
    view->OverlayChanged();
}

// Areas are read according to the radio buttons, not to whether something is selected: a view set
// to "whole image" may still show the display area as its selection, and that must not be stored
// as a motion area.
TFrameMotionEffect TdlgFrameProperties::GetMotionEffect() const
{
    TFrameMotionEffect effect;
    effect.SetEffectID(MotionEffectId());
    if (!FMotionPage->rdbStartWholeImage->isChecked())
        effect.StartRect = ViewPerMille(FMotionPage->ieStartSelectImage);
    if (!FMotionPage->rdbEndWholeImage->isChecked())
        effect.EndRect = ViewPerMille(FMotionPage->ieEndSelectImage);
    // The box holds whole percent and the effect a fraction, so 25 becomes 0.25. For the project
    // default the fraction is 0, whatever the box shows.
    effect.PercentStationary = effect.GetEffectID() == TMotionEffectId::ProjectDefault
                                   ? 0.0F
                                   : static_cast<float>(FMotionPage->spnPercentStationary->value()) / 100;
    return effect;
}

// Shows an effect in the controls. With areasOnly set, the effect list and the percentage stay
// untouched and UpdateMotionControls is not called; that method calls back in this way, and would
// otherwise recurse.
void TdlgFrameProperties::SetMotionEffect(const TFrameMotionEffect &effect, bool areasOnly)
{
    // The old value is restored at the end instead of false, since LoadFrame and
    // UpdateMotionControls call this while they hold the flag themselves.
    const bool loading = FLoading;
    FLoading = true;
    if (!areasOnly) {
        SetComboMotionEffect(*FMotionPage->cmbFMotionEffect, effect.GetEffectID());
        FMotionPage->spnPercentStationary->setValue(
            static_cast<int>(Round(effect.PercentStationary * 100.0)));
        // The percentage is remembered separately for reveals and for movements, so
        // UpdateMotionControls can put a fitting value in the box when the user switches between
        // the two kinds. The kind not in use gets its start value, 0.5 or 0.
        if (!IsRevealMotionEffect(effect.GetEffectID())) {
            FRevealFraction = 0.5F;
            FMotionFraction = effect.PercentStationary;
        } else {
            FRevealFraction = effect.PercentStationary;
            FMotionFraction = 0;
        }
    }
    const TLoadedFrame &f = FEdit.Frame();
    const bool showDisplay = !f.TitlePage && !IsPanZoomRectEmpty(f.Record.DisplayRect);
    const auto showArea = [&](const TRect &area, QRadioButton *select, QRadioButton *whole,
                              TImageView *view) {
        if (!IsPanZoomRectEmpty(area)) {
            select->setChecked(true);
            SetViewPerMille(view, area);
        } else {
            whole->setChecked(true);
            // Without an area of its own the view outlines the frame's display area, if there is
            // one, while "whole image" stays checked. For title pages the outline is left out.
            SetViewPerMille(view, showDisplay ? f.Record.DisplayRect : TRect{});
        }
    };
    showArea(effect.StartRect, FMotionPage->rdbStartSelectImage, FMotionPage->rdbStartWholeImage,
             FMotionPage->ieStartSelectImage);
    showArea(effect.EndRect, FMotionPage->rdbEndSelectImage, FMotionPage->rdbEndWholeImage,
             FMotionPage->ieEndSelectImage);
    FLoading = loading;
    if (!areasOnly)
        UpdateMotionControls();
    UpdateWarnings();
    ShowAreaCoordinates();
}

// An empty rectangle means that no borders are removed by hand; ZoomToDisplayArea and the preview
// code then turn to the automatic crop.
TRect TdlgFrameProperties::GetDisplayRect() const
{
    return FBorderPage->rdbDontRemoveBorder->isChecked() ? TRect{}
                                                         : ViewPerMille(FBorderPage->ieRemoveBorder);
}

// Zero stands for no automatic crop, which is also how LoadFrame recognizes an unchecked box.
int TdlgFrameProperties::AutoCropPercent() const
{
    return FBorderPage->chkAutoCrop->isChecked() ? FBorderPage->spnAutoCrop->value() : 0;
}

void TdlgFrameProperties::SetDisplayRect(const TRect &perMille)
{
    if (IsPanZoomRectEmpty(perMille)) {
        FBorderPage->rdbDontRemoveBorder->setChecked(true);
        SetViewPerMille(FBorderPage->ieRemoveBorder, {});
    } else {
        FBorderPage->rdbSelectImageBorder->setChecked(true);
        SetViewPerMille(FBorderPage->ieRemoveBorder, perMille);
    }
    UpdateWarnings();
    ShowAreaCoordinates();
}

// Brings the motion page in line with the chosen effect. It may swap the pictures in the start and
// end views, enable or disable controls, and draw the areas a named effect would use.
void TdlgFrameProperties::UpdateMotionControls()
{
    const TMotionEffectId effect = MotionEffectId();
    const bool reveal = IsRevealMotionEffect(effect);
    const bool loading = FLoading;
    FLoading = true;
    // Rendering the reveal pictures is costly, so the pictures are exchanged when the choice
    // crosses between reveal and other effects, not on each call.
    if (reveal != FRevealShown) {
        FRevealShown = reveal;
        if (reveal) {
            FMotionPage->spnPercentStationary->setValue(static_cast<int>(Round(FRevealFraction * 100.0)));
            QImage initial;
            QImage finished;
            LoadRevealPictures(initial, finished);
            // A picture that could not be loaded comes back null, and the view then keeps what it
            // shows.
            if (!initial.isNull())
                FMotionPage->ieStartSelectImage->SetImage(initial);
            if (!finished.isNull())
                FMotionPage->ieEndSelectImage->SetImage(finished);
            SelectViewRect(FMotionPage->ieStartSelectImage->State(), {});
            SelectViewRect(FMotionPage->ieEndSelectImage->State(), {});
        } else {
            FMotionPage->spnPercentStationary->setValue(static_cast<int>(Round(FMotionFraction * 100.0)));
            // Leaving a reveal puts the padded photo back into both views and clears the
            // selections. AreaChanging therefore saves its selection before it gets here.
            PrepareAreaViews(false);
        }
    }
    FMotionPage->lblMotionPreview->setEnabled(effect != TMotionEffectId::None);
    const bool positions = effect != TMotionEffectId::None && effect != TMotionEffectId::ProjectDefault;
    FMotionPage->lblMotionStart->setEnabled(positions);
    FMotionPage->lblMotionEnd->setEnabled(positions);
    // Start and end can be chosen for a custom effect; with other effects the buttons merely show
    // the state.
    for (QRadioButton *radio : {FMotionPage->rdbStartWholeImage, FMotionPage->rdbStartSelectImage,
                                FMotionPage->rdbEndWholeImage, FMotionPage->rdbEndSelectImage})
        radio->setEnabled(effect == TMotionEffectId::Custom);
    FMotionPage->lnkAspectRatio1->setVisible(!FEdit.Frame().TitlePage);
    FMotionPage->lnkSetCustomSize->setVisible(effect == TMotionEffectId::Custom);
    // Computes the start and end areas of a named effect from the display area and crop limit, in
    // pixels of the preview picture, and shows them through per mille values. The effect itself
    // stays named, so SetMotionEffect is asked for the areas alone.
    if (IsNamedMotionEffect(effect) && !FTransitionPage->ieTransCurrent->IsEmpty()) {
        const QImage &picture = FTransitionPage->ieTransCurrent->Image();
        const int type = MotionEffectToPanZoomType(effect, FSession.Project().MotionEffects);
        const TRect work = PerMilleToRect(picture.size(), GetDisplayRect());
        TPanZoomRects rects;
        CalcMotionEffectRects({ClientOf(FMotionPage->ieStartSelectImage), picture.size(), type, work,
                               AutoCropPercent(), AppSettings().MotionEffectZoomInLevel},
                              rects);
        TFrameMotionEffect shown;
        shown.SetEffectID(effect);
        shown.StartRect = RectToPerMille(picture.size(), rects.Start);
        shown.EndRect = RectToPerMille(picture.size(), rects.End);
        shown.PercentStationary = static_cast<float>(FMotionPage->spnPercentStationary->value()) / 100;
        SetMotionEffect(shown, true);
    }
    // The stationary percentage can be edited for effects that move the picture, not for None, the
    // project default or a reveal.
    const bool advanced = positions && !reveal;
    for (QWidget *control : std::initializer_list<QWidget *>{
             FMotionPage->lblAdvanced, FMotionPage->lblPercentStationary1, FMotionPage->spnPercentStationary,
             FMotionPage->lblPercentStationary2})
        control->setEnabled(advanced);
    FMotionPage->btnRevealEffect->setVisible(reveal);
    FLoading = loading;
}

void TdlgFrameProperties::LoadRevealPictures(QImage &initial, QImage &finished) const
{
    // The page is rendered for the design format, with its picture before the reveal, into the
    // program's private folder; the files go once they are read.
    const QString page = FEdit.Frame().File;
    TPCSlideshowHost &host = PCSlideshowHost();
    const QString file = ProgramTempFolder().FilePath(RevealPictureFileName);
    const QString initialFile = host.GetInitialImageFileName(file);
    // Removes leftovers of an earlier run first, so that an old picture cannot be read as the
    // result of this rendering.
    QFile::remove(file);
    QFile::remove(initialFile);
    const bool rendered = host.CreateTitlePageImage(page, file,
                                                    {.WithInitial = true,
                                                     .Direct = false,
                                                     .Background = FSession.Project().Background,
                                                     .VertMargin = 0,
                                                     .HorzMargin = 0,
                                                     .Quality = 1,
                                                     .Size = DesignFrameSize()});
    const auto load = [](QImage &image, const QString &name, const TImageView *view) {
        // On failure the image is made null, which is the sign UpdateMotionControls tests for.
        if (!LoadImageFileToBitmap(image, name, view->width(), true, view->height()))
            image = QImage();
    };
    if (rendered) {
        load(initial, initialFile, FMotionPage->ieStartSelectImage);
        load(finished, file, FMotionPage->ieEndSelectImage);
    } else {
        // A page that cannot be rendered shows what was rendered of it before.
        load(initial, GetInitialImageFileName(page), FMotionPage->ieStartSelectImage);
        load(finished, FEdit.Frame().Picture, FMotionPage->ieEndSelectImage);
    }
    QFile::remove(file);
    QFile::remove(initialFile);
}

// Called on the user's choice and directly by AreaChanging, since setting the combo from code does
// not emit activated. Custom areas are refused while several frames are selected, and reveals
// where FEdit does not allow them; the list then falls back to the project default.
void TdlgFrameProperties::cmbFMotionEffectChange()
{
    const TMotionEffectId effect = MotionEffectId();
    if (effect == TMotionEffectId::Custom && FEdit.Frame().SeveralSelected) {
        MessageDlg(CustomOnSelectionText, TMsgDlgType::mtInformation, mbOK);
        SetComboMotionEffect(*FMotionPage->cmbFMotionEffect, TMotionEffectId::ProjectDefault);
        FChanges.Motion = false;
    } else if (IsRevealMotionEffect(effect) && !FEdit.RevealAllowed()) {
        MessageDlg(RevealRefusedText, TMsgDlgType::mtInformation, mbOK);
        SetComboMotionEffect(*FMotionPage->cmbFMotionEffect, TMotionEffectId::ProjectDefault);
        FChanges.Motion = false;
    } else {
        FChanges.Motion = true;
    }
    UpdateMotionControls();
    RestartPreview();
}

// Follows a selection made in the start or end view. Drawing an area implies a custom effect, so
// the effect list is switched if it shows another one.
void TdlgFrameProperties::AreaChanging(TImageView *view)
{
    (view == FMotionPage->ieStartSelectImage ? FMotionPage->rdbStartSelectImage
                                             : FMotionPage->rdbEndSelectImage)
        ->setChecked(true);
    if (MotionEffectId() != TMotionEffectId::Custom) {
        // Switching the effect can load new pictures and clear the selections, so the area just
        // drawn is saved here and put back below. If Custom was refused, it is not put back.
        const TRect keep = GetViewSelectionRect(view->State());
        SetComboMotionEffect(*FMotionPage->cmbFMotionEffect, TMotionEffectId::Custom);
        cmbFMotionEffectChange();
        if (MotionEffectId() == TMotionEffectId::Custom) {
            SelectViewRect(view->State(), keep);
            view->OverlayChanged();
        }
    }
    // Tested again because the switch above may have been refused; the effect is then the project
    // default and this area is no change to save.
    if (MotionEffectId() == TMotionEffectId::Custom)
        FChanges.Motion = true;
    UpdateWarnings();
    ShowAreaCoordinates();
}

void TdlgFrameProperties::AreaChanged()
{
    RestartPreview();
    ShowAreaCoordinates();
}

QString TdlgFrameProperties::BaseCaption() const
{
    return FEdit.WizardMode() ? RemoveBordersWizardCaption : FramePropertiesCaption;
}

// Shows the selections in the window title when the advanced option for timing and selection
// rectangles is on; otherwise the title stays as it is.
void TdlgFrameProperties::ShowAreaCoordinates()
{
    if (!AppSettings().AdvancedOptions.ShowFrameTimingAndSelectionRects)
        return;
    // Corners in pixels of the picture file: the view's padding taken off, the preview's scale put back.
    const auto corners = [this](TImageView *view) {
        TRect r = GetViewSelectionRect(view->State());
        // With a padding of 20 and a preview scale of 2.5, a left edge at 120 in the view is (120
        // - 20) * 2.5 = 250 in the file. Without a selection there is no padding to take off.
        if (view->State().HasSelection)
            r = MakeRect(r.Left - FPadding.x(), r.Top - FPadding.y(), r.Right - FPadding.x(),
                         r.Bottom - FPadding.y());
        const auto scaled = [this](int value) { return static_cast<int>(Round(value * FPreviewScale)); };
        return QStringLiteral("(%1,%2),(%3,%4)")
            .arg(scaled(r.Left))
            .arg(scaled(r.Top))
            .arg(scaled(r.Right))
            .arg(scaled(r.Bottom));
    };
    switch (pgcFrameProps->currentIndex()) {
    case FramePropsMotionPage:
        setWindowTitle(BaseCaption() + QStringLiteral(" - Start: ") +
                       corners(FMotionPage->ieStartSelectImage) + QStringLiteral(", End: ") +
                       corners(FMotionPage->ieEndSelectImage));
        break;
    case FramePropsBorderPage:
        setWindowTitle(BaseCaption() + QStringLiteral(" - Selection: ") +
                       corners(FBorderPage->ieRemoveBorder));
        break;
    default:
        break;
    }
}

void TdlgFrameProperties::EnlargeMotionPreview()
{
    SelectViewRect(FMotionPage->ieEndSelectImage->State(), {});
    FMotionPage->ieEndSelectImage->OverlayChanged();
    setWindowState(windowState() | Qt::WindowMaximized);
    const QSize frame = DesignFrameSize();
    // The frame of the view is added on both sides, so the drawing area inside has exactly the
    // design size: 720 pixels with a frame width of 1 make a view 722 wide.
    const int border = 2 * FMotionPage->ieMotionPreview->frameWidth();
    FMotionPage->ieMotionPreview->setFixedSize(frame.width() + border, frame.height() + border);
    ShowAreaCoordinates();
    RestartPreview();
}

// Double-clicking the end label clears the end area, and Ctrl+click on the preview label enlarges
// the preview; both are consumed by returning true and ignored while the label is disabled.
// Everything else goes on to QDialog.
bool TdlgFrameProperties::eventFilter(QObject *watched, QEvent *event)
{
    // Null for events that are not mouse events, which also keeps them out of the release branch
    // below.
    const auto *mouse = dynamic_cast<const QMouseEvent *>(event);
    if (watched == FMotionPage->lblMotionEnd && event->type() == QEvent::MouseButtonDblClick &&
        FMotionPage->lblMotionEnd->isEnabled()) {
        // Quick way back to no end area.
        SelectViewRect(FMotionPage->ieEndSelectImage->State(), {});
        FMotionPage->ieEndSelectImage->OverlayChanged();
        if (!FLoading)
            FChanges.Motion = true;
        UpdateWarnings();
        ShowAreaCoordinates();
        RestartPreview();
        return true;
    }
    if (mouse && event->type() == QEvent::MouseButtonRelease) {
        if (watched == FMotionPage->lblMotionPreview && (mouse->modifiers() & Qt::ControlModifier) &&
            FMotionPage->lblMotionPreview->isEnabled()) {
            EnlargeMotionPreview();
            return true;
        }
        if (watched == FBorderPage->lblEfPreview)
            FBorderPage->ieRemoveBorder->OverlayChanged();
    }
    return QDialog::eventFilter(watched, event);
}

// Offers an area to start from when the user chooses to select one. A view that already has a
// selection keeps it, and without a picture nothing can be computed.
void TdlgFrameProperties::ProposeArea(TImageView *view)
{
    if (view->State().HasSelection || FTransitionPage->ieTransCurrent->IsEmpty())
        return;
    const QImage &picture = FTransitionPage->ieTransCurrent->Image();
    TPanZoomRects rects;
    CalcMotionEffectRects({ClientOf(view), picture.size(), ProposedAreaEffect + 1,
                           PerMilleToRect(picture.size(), GetDisplayRect()), AutoCropPercent(),
                           AppSettings().MotionEffectZoomInLevel},
                          rects);
    // The end rectangle of the standard effect is used for both views, so start and end are
    // proposed the same area until the user moves one.
    SetViewPerMille(view, RectToPerMille(picture.size(), rects.End));
}

void TdlgFrameProperties::UpdateWarnings()
{
    // The selection is measured in preview pixels, while quality depends on the pixels of the
    // file, so the scale goes into the comparison. Title pages count double: at a preview scale of
    // 4 the factor is 8.
    const double factor = FPreviewScale * (FEdit.Frame().TitlePage ? 2 : 1);
    QSize size = DesignFrameSize();
    const QString name = GetOutputFormatName(AppSettings().OptimizeOutputForFormat, QStringLiteral("DVD"));
    const QString text = QualityWarningText.arg(name.isEmpty() ? QStringLiteral("DVD") : name);
    const auto tooSmall = [&](TImageView *view) {
        return SelectionTooSmall(GetViewSelectionRect(view->State()), factor, size);
    };
    // The motion warning matters for custom areas alone, the border warning while a border area is
    // selected; in other cases both labels stay hidden, although their text is kept up to date.
    FMotionPage->lblSelectWarningMotion->setText(text);
    FMotionPage->lblSelectWarningMotion->setVisible(
        MotionEffectId() == TMotionEffectId::Custom &&
        (tooSmall(FMotionPage->ieStartSelectImage) || tooSmall(FMotionPage->ieEndSelectImage)));
    FBorderPage->lblSelectWarningBorder->setText(text);
    FBorderPage->lblSelectWarningBorder->setVisible(FBorderPage->rdbSelectImageBorder->isChecked() &&
                                                    tooSmall(FBorderPage->ieRemoveBorder));
}

// Catches choices the lists let through: a group header in place of an effect, and a reveal on a
// frame that does not allow one. It brings the page in question to the front before the message,
// and a false result keeps the dialog open on this frame.
bool TdlgFrameProperties::ValidateSettings()
{
    if (FTransitionPage->cmbImageTrans->isEnabled() &&
        IsHeaderItem(FTransitionPage->cmbImageTrans->currentText())) {
        pgcFrameProps->setCurrentIndex(FramePropsTransitionPage);
        MessageDlg(InvalidTransitionText, TMsgDlgType::mtInformation, mbOK);
        return false;
    }
    if (FMotionPage->cmbFMotionEffect->isEnabled() && IsRevealMotionEffect(MotionEffectId()) &&
        !FEdit.RevealAllowed()) {
        pgcFrameProps->setCurrentIndex(FramePropsMotionPage);
        MessageDlg(RevealOnPhotoText, TMsgDlgType::mtInformation, mbOK);
        return false;
    }
    return true;
}

// Gathers the values from all controls, changed or not, and hands them to FEdit with the change
// marks and the caption mode. Call ValidateSettings first, because nothing is checked here.
void TdlgFrameProperties::SaveSettings()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TFramePropertiesValues values;
    values.AutoCropPercent = AutoCropPercent();
    TFrameProperties &p = values.Properties;
    p.Caption = FGeneralPage->edtFrameCaption->currentText();
    p.DisplayTime =
        FGeneralPage->spnImageDisplayTime->Value() > 0 ? FGeneralPage->spnImageDisplayTime->Value() : -1;
    p.MotionEffect = GetMotionEffect();
    p.Transition.Effect = TransitionId();
    p.Transition.Time =
        FTransitionPage->spnTransitionTime->isEnabled() && FTransitionPage->spnTransitionTime->Value() > 0
            ? FTransitionPage->spnTransitionTime->Value()
            : -1;
    // A disabled box does not speak for this frame, so the project's setting is taken.
    // PlayTransitionPreview applies the same rule, which keeps preview and saved frame alike.
    p.Transition.ShowAlternative = FTransitionPage->chkTransitionAllowAlternative->isEnabled()
                                       ? FTransitionPage->chkTransitionAllowAlternative->isChecked()
                                       : FSession.Project().AllowAlternativeTransitions;
    p.WordTransitionText = ReturnWordTransitionText(FTransitionPage->edtWordTransitionText->text(),
                                                    FTransitionPage->edtWordTransitionText->isEnabled(),
                                                    FTransitionPage->cmbWordDisplay->currentIndex() == 0);
    p.DisplayRect = GetDisplayRect();
    p.Chapter = FGeneralPage->chkDVDChapterStart->isChecked();
    const TCaptionMode mode = CaptionModeFromBox(FGeneralPage->edtFrameCaption->isEnabled(),
                                                 FGeneralPage->edtFrameCaption->currentText());
    FEdit.SaveSettings(values, FChanges, mode);
    QApplication::restoreOverrideCursor();
}

// Saves before closing, whatever the result code. If validation fails, nothing is saved and the
// dialog stays open.
void TdlgFrameProperties::btnOKClick(int result)
{
    if (!ValidateSettings())
        return;
    SaveSettings();
    done(result);
}

// Saves the current frame before moving, so stepping counts as accepting its settings. That is why
// running out of frames closes the dialog with mrOk and not as a cancellation.
void TdlgFrameProperties::StepFrame(bool backwards)
{
    // Stopped before messages or the frame change, so that no tick plays a preview in between;
    // LoadFrame starts it again.
    tmrTransition->stop();
    if (!ValidateSettings())
        return;
    SaveSettings();
    if (FEdit.StepToFrame(backwards) == TFrameStep::NoneLeft) {
        MessageDlg(backwards ? NoPriorImagesText : NoMoreImagesText, TMsgDlgType::mtInformation, mbOK);
        done(mrOk);
        return;
    }
    LoadFrame();
}

// Starts the wait anew even if the timer is already running, and resets the long interval that a
// preview loop may have left in it.
void TdlgFrameProperties::RestartPreview()
{
    tmrTransition->stop();
    tmrTransition->setInterval(PreviewRestartMs);
    tmrTransition->start();
}

void TdlgFrameProperties::tmrTransitionTimer()
{
    // The timer repeats by nature, so it is stopped before playing. The motion and transition
    // previews start it again with their own interval to loop; the border preview is a still
    // picture and does not.
    tmrTransition->stop();
    try {
        switch (pgcFrameProps->currentIndex()) {
        case FramePropsMotionPage:
            PlayMotionPreview();
            break;
        case FramePropsTransitionPage:
            PlayTransitionPreview();
            break;
        case FramePropsBorderPage:
            PlayBorderPreview();
            break;
        default:
            break;
        }
    } catch (const std::exception &) {
        // A preview that fails stays as it was until the next restart.
    }
}

void TdlgFrameProperties::LoadPriorPicture()
{
    if (!FPriorPending)
        return;
    // Cleared before the attempt, so a picture that cannot be loaded is not tried again at each
    // turn of the preview loop.
    FPriorPending = false;
    QImage previous;
    if (LoadImageFileToBitmap(previous, FEdit.Frame().PreviousPicture,
                              ClientOf(FTransitionPage->ieTransPrior).width(), true,
                              ClientOf(FTransitionPage->ieTransPrior).height()))
        FTransitionPage->ieTransPrior->SetImage(previous);
}

// Plays one half of an endless loop, from the current picture to the prior one or back, and sets
// the timer for the next half. Each early return ends the loop until RestartPreview is called.
void TdlgFrameProperties::PlayTransitionPreview()
{
    LoadPriorPicture();
    const TLoadedFrame &f = FEdit.Frame();
    const int id = TransitionId();
    if (!FTransitionPage->ieTransPreview->isEnabled() || id == -2)
        return;
    const TVtlProject &project = FSession.Project();
    int type = 0;
    int durationMs = 0;
    // The first frame has no predecessor: it fades in from an empty view with the project's fade
    // time. Times are in seconds and turned into milliseconds, so 3 becomes 3000.
    if (f.FirstFrame) {
        type = 1;
        durationMs = project.FadeInOutDuration * 1000;
    } else {
        type = TransitionIdToType(id, project.Transitions);
        durationMs =
            (FTransitionPage->spnTransitionTime->Value() > 0 ? FTransitionPage->spnTransitionTime->Value()
                                                             : project.TransitionDuration) *
            1000;
    }
    if (type <= 0 || IsHeaderItem(FTransitionPage->cmbImageTrans->currentText()))
        return;
    const int crop = AutoCropPercent();
    FTransitionPage->ieTransPreview->LockUpdate();
    // Taken while the old picture is still in the view, since the transition runs from that
    // content to the picture set next. Updates stay locked, so the new picture does not flash up
    // before the transition.
    FTransitionPage->ieTransPreview->PrepareTransition();
    // Shows a picture as the slideshow would crop it: a display area comes first, and the
    // automatic crop applies when there is none. A null picture empties the view, which gives the
    // fade its blank side.
    const auto showZoomed = [&](const QImage &picture, const TRect &area) {
        if (picture.isNull()) {
            FTransitionPage->ieTransPreview->Clear();
            return;
        }
        FTransitionPage->ieTransPreview->SetImage(picture);
        if (!IsPanZoomRectEmpty(area)) {
            FTransitionPage->ieTransPreview->ZoomToRect(PerMilleToRect(picture.size(), area));
        } else if (crop > 0) {
            TRect work;
            GetZoomRect(picture.width(), picture.height(), ClientOf(FTransitionPage->ieTransPreview).width(),
                        ClientOf(FTransitionPage->ieTransPreview).height(), crop, work);
            FTransitionPage->ieTransPreview->ZoomToRect(work);
        }
    };
    if (d->TransitionPhase == 0) {
        // The prior picture is passed without a display area, because the one on the border page
        // belongs to the current frame; the automatic crop can still apply to it.
        showZoomed(f.FirstFrame ? QImage() : FTransitionPage->ieTransPrior->Image(), TRect{});
        d->TransitionPhase = 1;
    } else {
        showZoomed(FTransitionPage->ieTransCurrent->Image(), GetDisplayRect());
        d->TransitionPhase = 0;
    }
    FTransitionPage->ieTransPreview->UnlockUpdate(false);
    // This value and the look applied below are shared with the other previews, so both are set
    // before each run; otherwise a setting from an earlier run could carry over.
    PanZoomStationaryFraction = 0;
    TTransitionLook look;
    look.Alternative = FTransitionPage->chkTransitionAllowAlternative->isEnabled()
                           ? FTransitionPage->chkTransitionAllowAlternative->isChecked()
                           : project.AllowAlternativeTransitions;
    look.Word.Word = ReturnWordTransitionText(FTransitionPage->edtWordTransitionText->text(),
                                              FTransitionPage->edtWordTransitionText->isEnabled(),
                                              FTransitionPage->cmbWordDisplay->currentIndex() == 0);
    look.Word.FontName = project.WordTransitionFont;
    look.Word.Style = project.WordTransitionStyle;
    look.Word.Size = AppSettings().WordTransitionQuality;
    ApplyTransitionLook(look);
    (void)FTransitionPage->ieTransPreview->RunTransition(static_cast<TIETransitionType>(type),
                                                         std::max(durationMs, 1));
    // Leaves time for the run and a pause of 1.1 seconds before the next half: a transition of
    // 2000 ms is followed after 3100 ms.
    tmrTransition->setInterval(std::max(durationMs, 1) + 1100);
    tmrTransition->start();
}

// Plays the frame's motion for its display time and repeats it a second after that time is over.
// An effect without motion clears the view and ends the loop.
void TdlgFrameProperties::PlayMotionPreview()
{
    const TVtlProject &project = FSession.Project();
    std::int16_t reveal = 0;
    const TMotionEffectId effect = MotionEffectId();
    const int type = MotionEffectToPanZoomTypeEx(effect, project.MotionEffects, reveal);
    if (type == PanZoomKindNone) {
        FMotionPage->ieMotionPreview->Clear();
        return;
    }
    const int seconds = FGeneralPage->spnImageDisplayTime->Value() > 0
                            ? FGeneralPage->spnImageDisplayTime->Value()
                            : project.DefaultDelay;
    // At least one second, so a display time of zero in the project still gives a run of usable
    // length.
    const int durationMs = std::max(seconds, 1) * 1000;
    if (type == PanZoomKindReveal) {
        // The page before its reveal and the finished page, each zoomed to the display area.
        FMotionPage->ieMotionPreview->LockUpdate();
        FMotionPage->ieMotionPreview->SetImage(FMotionPage->ieStartSelectImage->Image());
        ZoomToDisplayArea(*FMotionPage->ieMotionPreview);
        FMotionPage->ieMotionPreview->PrepareTransition();
        if (IsTransparentRevealTransition(reveal))
            PrepareRevealOverlay();
        FMotionPage->ieMotionPreview->SetImage(FMotionPage->ieEndSelectImage->Image());
        ZoomToDisplayArea(*FMotionPage->ieMotionPreview);
        FMotionPage->ieMotionPreview->UnlockUpdate(false);
        PanZoomStationaryFraction = 0;
        ApplyTransitionLook({});
        // The reveal takes what is left after the stationary share. With 5000 ms and a fraction of
        // 0.5 it runs for 2500 ms; a fraction of 1 would leave nothing, hence the minimum of 1 ms
        // below.
        const int run = durationMs - static_cast<int>(Round(FRevealFraction * durationMs));
        (void)FMotionPage->ieMotionPreview->RunTransition(
            static_cast<TIETransitionType>(RevealTransitionType(reveal)), std::max(run, 1));
    } else {
        FMotionPage->ieMotionPreview->SetImage(FTransitionPage->ieTransCurrent->Image());
        // The run gets the custom areas along with display area, crop and zoom level; Kind tells
        // which effect to play from them.
        TMotionEffectRun run;
        run.Effect.Kind = type;
        run.Effect.CustomStart = GetMotionEffect().StartRect;
        run.Effect.CustomEnd = GetMotionEffect().EndRect;
        run.Effect.DisplayRect = GetDisplayRect();
        run.Effect.Crop = AutoCropPercent();
        run.Effect.ZoomInLevel = AppSettings().MotionEffectZoomInLevel;
        run.DurationMs = durationMs;
        run.PercentStationary = static_cast<double>(FMotionPage->spnPercentStationary->value()) / 100;
        (void)FMotionPage->ieMotionPreview->PlayMotionEffect(run);
    }
    tmrTransition->setInterval(durationMs + 1000);
    tmrTransition->start();
}

void TdlgFrameProperties::PlayBorderPreview()
{
    const QImage &picture = FTransitionPage->ieTransCurrent->Image();
    if (picture.isNull())
        return;
    // Setting the picture again on each tick is avoided by comparing sizes. This works because
    // LoadFrame clears the view, so a new frame differs in size even if its picture does not.
    if (FBorderPage->ieBorderPreview->Image().size() != picture.size())
        FBorderPage->ieBorderPreview->SetImage(picture);
    ZoomToDisplayArea(*FBorderPage->ieBorderPreview);
}

// The view must already hold its picture, since the area is converted with that picture's size.
// The display area wins over the automatic crop, and with neither the picture is fitted, which
// also undoes a zoom left from before.
void TdlgFrameProperties::ZoomToDisplayArea(TImageView &view)
{
    const QImage &picture = view.Image();
    const TRect area = GetDisplayRect();
    const int crop = AutoCropPercent();
    if (!IsPanZoomRectEmpty(area)) {
        view.ZoomToRect(PerMilleToRect(picture.size(), area));
    } else if (crop > 0) {
        TRect work;
        GetZoomRect(picture.width(), picture.height(), ClientOf(&view).width(), ClientOf(&view).height(),
                    crop, work);
        view.ZoomToRect(work);
    } else {
        view.Fit();
    }
}

void TdlgFrameProperties::PrepareRevealOverlay() const
{
    // The objects that come with a transparent reveal, laid out as the page at the preview's size;
    // without them the whole page would slide in.
    const QString file = ProgramTempFolder().FilePath(RevealTransparencyFileName);
    if (!PCSlideshowHost().EnsurePageTransparencyImage(FEdit.Frame().File,
                                                       ClientOf(FMotionPage->ieMotionPreview), file))
        WorkBitmap() = QImage(1, 1, QImage::Format_RGB32);
    QFile::remove(file);
}

// Runs the dialog modally. The mode or page is set before exec, so showEvent already finds the
// right page in front and LoadFrame loads what that page needs.
int ShowFramePropertiesDialog(TMainSession &session, TFrameCommands &commands, QWidget *owner,
                              const TFramePropertiesRequest &request, int &pageLeft)
{
    TdlgFrameProperties dialog(session, commands, owner);
    if (request.RemoveBordersMode)
        dialog.SetRemoveBordersWizardMode();
    else
        dialog.pgcFrameProps->setCurrentIndex(std::clamp(request.Page, 0, FramePropsBorderPage));
    const int result = dialog.exec();
    // Tells the caller which page was in front at the end, also after a cancellation.
    pageLeft = dialog.pgcFrameProps->currentIndex();
    // Closing by Cancel or Escape becomes mrCancel; the other codes pass through, so the caller
    // can tell OK from a request to edit text, image or reveal.
    return result == QDialog::Rejected ? mrCancel : result;
}

} // namespace vtl
