#include "dialogs/FramePropertiesDialog.h"
#include "editor/FrameCaptions.h"
#include "editor/PreviewOverlay.h"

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

constexpr int PreviewRestartMs = 50;
// The page rendered for the reveal views, in the program's private folder.
const QString RevealPictureFileName = QStringLiteral("_kv_reveal.bmp");
// The page's transparency picture for the reveal preview, beside it.
const QString RevealTransparencyFileName = QStringLiteral("_kv_reveal_Trans.bmp");
constexpr int ViewWidth = 200;
constexpr int BorderPreviewWidth = 240;

bool DesignIsPAL()
{
    return BurnDefaultsArePAL();
}

double DesignAspect()
{
    const double aspect = GetOutputFormatAspectRatio(FormatOrDVD(OptimizeOutputForFormat), DesignIsPAL());
    return aspect > 0 ? aspect : 4.0 / 3.0;
}

QSize DesignFrameSize()
{
    QSize size;
    GetOutputFormatFrameSize(FormatOrDVD(OptimizeOutputForFormat), DesignIsPAL(), size);
    return size;
}

// The drawing area of a view of fixed size, also while its page has not been laid out.
QSize ClientOf(const TImageView *view)
{
    const int frame = 2 * view->frameWidth();
    return {std::max(1, view->width() - frame), std::max(1, view->height() - frame)};
}

// A column of the motion tab: its two choices in a group of their own, over the area view added next.
QVBoxLayout *AreaColumn(QWidget *tab, QRadioButton *whole, QRadioButton *selection)
{
    auto *column = new QVBoxLayout;
    auto *group = new QWidget(tab);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->addWidget(whole);
    groupLayout->addWidget(selection);
    column->addWidget(group);
    return column;
}

TImageView *NewView(QWidget *parent, const char *name, int width)
{
    auto *view = new TImageView(parent);
    view->setObjectName(QLatin1String(name));
    view->SetMouseInteraction({});
    view->setFixedWidth(width);
    view->setFixedHeight(static_cast<int>(Round(width / DesignAspect())));
    return view;
}

QLabel *Caption(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

} // namespace

struct TdlgFrameProperties::TPrivate
{
    class TAreaViewControl;
    TProjectBackground Background;
    TAreaViewControl *StartArea = nullptr;
    TAreaViewControl *EndArea = nullptr;
    TAreaViewControl *BorderArea = nullptr;
    QLabel *lblMotionStart = nullptr;
    QLabel *lblMotionEnd = nullptr;
    QLabel *lblWordText = nullptr;
    QLabel *lblWordDisplay = nullptr;
    QLabel *lblPercentStationary1 = nullptr;
    QLabel *lblPercentStationary2 = nullptr;
    QLabel *lblMotionPreview = nullptr;
    QLabel *lblEfPreview = nullptr;
    QLabel *lblTransSeconds = nullptr;
    QLabel *lblDisplaySeconds = nullptr;
    QLabel *lblMaxCrop = nullptr;
    int TransitionPhase = 0;
};

// An area view: the view's selection (pixels of its picture) drawn over it and dragged with the mouse,
// a new one drawn from where the button went down, an existing one moved when grabbed inside.
class TdlgFrameProperties::TPrivate::TAreaViewControl : public QObject
{
public:
    TAreaViewControl(TImageView *view, std::function<void()> changing, std::function<void()> changed)
        : QObject(view)
        , FView(view)
        , FChanging(std::move(changing))
        , FChanged(std::move(changed))
    {
        view->SetMouseInteraction({});
        view->SetOverlay([this](QPainter &painter, const QRect &) { Paint(painter); });
        connect(view, &TImageView::mousePressed, this,
                [this](QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers) { Press(pos, button); });
        connect(view, &TImageView::mouseMoved, this, [this](QPoint pos, Qt::MouseButtons) { Move(pos); });
        connect(view, &TImageView::mouseReleased, this,
                [this](QPoint, Qt::MouseButton, Qt::KeyboardModifiers) { Release(); });
    }
    // Width over height the selection keeps; 0 leaves it free.
    double Aspect = 0;

private:
    QPointF ToPicture(QPoint pos) const { return ImageViewClientToPicture(FView->Layout(), QPointF(pos)); }
    void Paint(QPainter &painter) const
    {
        const TImageViewState &state = FView->State();
        if (!state.HasSelection)
            return;
        const TRect &s = state.Selection;
        const QPointF a = ImageViewPictureToClient(FView->Layout(), QPointF(s.Left, s.Top));
        const QPointF b = ImageViewPictureToClient(FView->Layout(), QPointF(s.Right, s.Bottom));
        const QRectF box = QRectF(a, b).normalized();
        QPainterPath outside;
        outside.addRect(QRectF(FView->viewport()->rect()));
        QPainterPath inside;
        inside.addRect(box);
        painter.fillPath(outside.subtracted(inside), QColor(0, 0, 0, 110));
        painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
        painter.drawRect(box);
    }
    void Press(QPoint pos, Qt::MouseButton button)
    {
        if (button != Qt::LeftButton || FView->IsEmpty())
            return;
        const QPointF p = ToPicture(pos);
        const TImageViewState &state = FView->State();
        const TRect &s = state.Selection;
        FMoving =
            state.HasSelection && p.x() >= s.Left && p.x() <= s.Right && p.y() >= s.Top && p.y() <= s.Bottom;
        FStart = p;
        FOriginal = s;
        FDragging = true;
    }
    void Move(QPoint pos)
    {
        if (!FDragging)
            return;
        const QPointF p = ToPicture(pos);
        TRect r;
        if (FMoving) {
            const int dx = static_cast<int>(Round(p.x() - FStart.x()));
            const int dy = static_cast<int>(Round(p.y() - FStart.y()));
            r = MakeRect(FOriginal.Left + dx, FOriginal.Top + dy, FOriginal.Right + dx,
                         FOriginal.Bottom + dy);
        } else {
            double w = std::abs(p.x() - FStart.x());
            double h = std::abs(p.y() - FStart.y());
            if (Aspect > 0)
                h = w / Aspect;
            const double left = p.x() < FStart.x() ? FStart.x() - w : FStart.x();
            const double top = p.y() < FStart.y() ? FStart.y() - h : FStart.y();
            r = MakeRect(static_cast<int>(Round(left)), static_cast<int>(Round(top)),
                         static_cast<int>(Round(left + w)), static_cast<int>(Round(top + h)));
            if (r.Width() < 2 || r.Height() < 2)
                return;
        }
        SelectViewRect(FView->State(), r);
        FView->OverlayChanged();
        FChanging();
    }
    void Release()
    {
        if (!FDragging)
            return;
        FDragging = false;
        FChanged();
    }

    TImageView *FView;
    std::function<void()> FChanging;
    std::function<void()> FChanged;
    bool FDragging = false;
    bool FMoving = false;
    QPointF FStart;
    TRect FOriginal;
};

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

    CreateGeneralTab();
    CreateMotionTab();
    CreateTransitionTab();
    CreateBorderTab();
    layout->addLayout(CreateButtonRow());
    CreateTimerMenuAndAreas();
}

void TdlgFrameProperties::CreateGeneralTab()
{
    auto *tabGeneral = Named(new QWidget(pgcFrameProps), "tabGeneral");
    auto *g = new QGridLayout(tabGeneral);
    ieMainPreview = NewView(tabGeneral, "ieMainPreview", 320);
    g->addWidget(ieMainPreview, 0, 0, 1, 3);
    auto *editButtons = new QVBoxLayout;
    btnRotateLeft = Named(new QPushButton(QStringLiteral("Rotate Left"), tabGeneral), "btnRotateLeft");
    btnRotateRight = Named(new QPushButton(QStringLiteral("Rotate Right"), tabGeneral), "btnRotateRight");
    btnEditImage = Named(new QPushButton(QStringLiteral("Edit Image..."), tabGeneral), "btnEditImage");
    editButtons->addWidget(btnRotateLeft);
    editButtons->addWidget(btnRotateRight);
    editButtons->addWidget(btnEditImage);
    editButtons->addStretch();
    g->addLayout(editButtons, 0, 3);
    g->addWidget(Caption(QStringLiteral("Display time:"), tabGeneral), 1, 0);
    spnImageDisplayTime = Named(new QSpinBox(tabGeneral), "spnImageDisplayTime");
    spnImageDisplayTime->setRange(0, 300);
    spnImageDisplayTime->setSpecialValueText(QStringLiteral("Default"));
    g->addWidget(spnImageDisplayTime, 1, 1);
    d->lblDisplaySeconds = Caption(QStringLiteral("Seconds"), tabGeneral);
    g->addWidget(d->lblDisplaySeconds, 1, 2);
    btnDefaultDisplayTime =
        Named(new QPushButton(QStringLiteral("Use Default"), tabGeneral), "btnDefaultDisplayTime");
    g->addWidget(btnDefaultDisplayTime, 1, 3);
    g->addWidget(Caption(QStringLiteral("Commencing at:"), tabGeneral), 2, 0);
    edtStartTime = Named(new QLineEdit(tabGeneral), "edtStartTime");
    edtStartTime->setReadOnly(true);
    g->addWidget(edtStartTime, 2, 1);
    g->addWidget(Caption(QStringLiteral("Caption:"), tabGeneral), 3, 0);
    edtFrameCaption = Named(new QComboBox(tabGeneral), "edtFrameCaption");
    edtFrameCaption->setEditable(true);
    edtFrameCaption->setInsertPolicy(QComboBox::NoInsert);
    edtFrameCaption->lineEdit()->setMaxLength(250);
    g->addWidget(edtFrameCaption, 3, 1, 1, 2);
    auto *captionButtons = new QHBoxLayout;
    btnEditCaption = Named(new QPushButton(QStringLiteral("Customize..."), tabGeneral), "btnEditCaption");
    btnClearCaption = Named(new QPushButton(QStringLiteral("Remove"), tabGeneral), "btnClearCaption");
    captionButtons->addWidget(btnEditCaption);
    captionButtons->addWidget(btnClearCaption);
    g->addLayout(captionButtons, 3, 3);
    chkDVDChapterStart =
        Named(new QCheckBox(QStringLiteral("This frame is the start of a DVD chapter"), tabGeneral),
              "chkDVDChapterStart");
    g->addWidget(chkDVDChapterStart, 4, 0, 1, 4);
    pgcFrameProps->addTab(tabGeneral, QStringLiteral("General"));
}

void TdlgFrameProperties::CreateMotionTab()
{
    auto *tabMotion = Named(new QWidget(pgcFrameProps), "tabMotionEffect");
    auto *m = new QGridLayout(tabMotion);
    m->addWidget(Caption(QStringLiteral("Image motion effect:"), tabMotion), 0, 0);
    cmbFMotionEffect = Named(new TEffectComboBox(&DrawMotionEffectItem, tabMotion), "cmbFMotionEffect");
    SetOwnerDraw(*cmbFMotionEffect, MotionEffectItemPainter());
    m->addWidget(cmbFMotionEffect, 0, 1);
    btnRevealEffect =
        Named(new QPushButton(QStringLiteral("Edit Reveal Effect..."), tabMotion), "btnRevealEffect");
    m->addWidget(btnRevealEffect, 0, 2);
    d->lblMotionStart = Named(Caption(QStringLiteral("Start Position"), tabMotion), "lblMotionStart");
    d->lblMotionEnd = Named(Caption(QStringLiteral("End Position"), tabMotion), "lblMotionEnd");
    m->addWidget(d->lblMotionStart, 1, 0);
    m->addWidget(d->lblMotionEnd, 1, 1);
    rdbStartWholeImage =
        Named(new QRadioButton(QStringLiteral("Display full image"), tabMotion), "rdbStartWholeImage");
    rdbStartSelectImage = Named(new QRadioButton(QStringLiteral("Display selection of image"), tabMotion),
                                "rdbStartSelectImage");
    rdbEndWholeImage =
        Named(new QRadioButton(QStringLiteral("Display full image"), tabMotion), "rdbEndWholeImage");
    rdbEndSelectImage =
        Named(new QRadioButton(QStringLiteral("Display selection of image"), tabMotion), "rdbEndSelectImage");
    CreateMotionAreaColumns(tabMotion, m);
    auto *previewBox = new QVBoxLayout;
    d->lblMotionPreview = Named(Caption(QStringLiteral("Preview"), tabMotion), "lblMotionPreview");
    previewBox->addWidget(d->lblMotionPreview);
    d->lblMotionEnd->installEventFilter(this);
    d->lblMotionPreview->installEventFilter(this);
    ieMotionPreview = NewView(tabMotion, "ieMotionPreview", ViewWidth);
    previewBox->addWidget(ieMotionPreview);
    previewBox->addStretch();
    m->addLayout(previewBox, 2, 2);
    auto *advanced = new QHBoxLayout;
    advanced->addWidget(Caption(QStringLiteral("Advanced"), tabMotion));
    d->lblPercentStationary1 = Caption(QStringLiteral("Remain stationary for"), tabMotion);
    advanced->addWidget(d->lblPercentStationary1);
    spnPercentStationary = Named(new QSpinBox(tabMotion), "spnPercentStationary");
    spnPercentStationary->setRange(0, 99);
    spnPercentStationary->setSingleStep(5);
    spnPercentStationary->setValue(20);
    advanced->addWidget(spnPercentStationary);
    d->lblPercentStationary2 = Caption(QStringLiteral("% of the display time (after effect)"), tabMotion);
    advanced->addWidget(d->lblPercentStationary2);
    advanced->addStretch();
    m->addLayout(advanced, 3, 0, 1, 3);
    lblSelectWarningMotion = Named(new QLabel(tabMotion), "lblSelectWarningMotion");
    lblSelectWarningMotion->setStyleSheet(QStringLiteral("color: red"));
    lblSelectWarningMotion->hide();
    m->addWidget(lblSelectWarningMotion, 4, 0, 1, 2);
    lnkAspectRatio1 = Named(new QLabel(tabMotion), "lnkAspectRatio1");
    m->addWidget(lnkAspectRatio1, 4, 2, Qt::AlignRight);
    pgcFrameProps->addTab(tabMotion, QStringLiteral("Image Motion"));
}

void TdlgFrameProperties::CreateMotionAreaColumns(QWidget *tabMotion, QGridLayout *m)
{
    auto *startBox = AreaColumn(tabMotion, rdbStartWholeImage, rdbStartSelectImage);
    ieStartSelectImage = NewView(tabMotion, "ieStartSelectImage", ViewWidth);
    startBox->addWidget(ieStartSelectImage);
    auto *endBox = AreaColumn(tabMotion, rdbEndWholeImage, rdbEndSelectImage);
    ieEndSelectImage = NewView(tabMotion, "ieEndSelectImage", ViewWidth);
    endBox->addWidget(ieEndSelectImage);
    lnkSetCustomSize =
        Named(Caption(QStringLiteral("<a href=\"#\">Quick Set</a>"), tabMotion), "lnkSetCustomSize");
    endBox->addWidget(lnkSetCustomSize, 0, Qt::AlignRight);
    // Both columns start at the top, so the two area views stand level.
    startBox->addStretch();
    endBox->addStretch();
    m->addLayout(startBox, 2, 0);
    m->addLayout(endBox, 2, 1);
}

void TdlgFrameProperties::CreateTransitionTab()
{
    auto *tabTransition = Named(new QWidget(pgcFrameProps), "tabTransition");
    auto *t = new QGridLayout(tabTransition);
    t->addWidget(Caption(QStringLiteral("Transition effect:"), tabTransition), 0, 0);
    cmbImageTrans = Named(new TEffectComboBox(&DrawTransitionItem, tabTransition), "cmbImageTrans");
    SetOwnerDraw(*cmbImageTrans, TransitionItemPainter());
    t->addWidget(cmbImageTrans, 0, 1, 1, 2);
    lblTransDuration = Named(new QLabel(TransitionDurationText, tabTransition), "lblTransDuration");
    lblTransDuration->setWordWrap(true);
    t->addWidget(lblTransDuration, 1, 0);
    spnTransitionTime = Named(new QSpinBox(tabTransition), "spnTransitionTime");
    spnTransitionTime->setRange(0, 300);
    spnTransitionTime->setSpecialValueText(QStringLiteral("Default"));
    t->addWidget(spnTransitionTime, 1, 1);
    d->lblTransSeconds = Caption(QStringLiteral("Seconds"), tabTransition);
    t->addWidget(d->lblTransSeconds, 1, 2);
    btnDefaultTransitionTime =
        Named(new QPushButton(QStringLiteral("Use Default"), tabTransition), "btnDefaultTransitionTime");
    t->addWidget(btnDefaultTransitionTime, 1, 3);
    auto *views = new QHBoxLayout;
    const auto addView = [&](TImageView *&view, const char *name, const QString &caption) {
        auto *box = new QVBoxLayout;
        box->addWidget(Caption(caption, tabTransition));
        view = NewView(tabTransition, name, 160);
        box->addWidget(view);
        views->addLayout(box);
    };
    addView(ieTransPrior, "ieTransPrior", QStringLiteral("Previous Frame"));
    addView(ieTransCurrent, "ieTransCurrent", QStringLiteral("Current Frame"));
    addView(ieTransPreview, "ieTransPreview", QStringLiteral("Preview"));
    t->addLayout(views, 2, 0, 1, 4);
    grpTransAdvanced = Named(new QGroupBox(QStringLiteral("Advanced Transitions Options"), tabTransition),
                             "grpTransAdvanced");
    auto *a = new QGridLayout(grpTransAdvanced);
    d->lblWordText = Caption(QStringLiteral("Word transition text:"), grpTransAdvanced);
    a->addWidget(d->lblWordText, 0, 0);
    edtWordTransitionText = Named(new QLineEdit(grpTransAdvanced), "edtWordTransitionText");
    edtWordTransitionText->setMaxLength(40);
    a->addWidget(edtWordTransitionText, 0, 1);
    d->lblWordDisplay = Caption(QStringLiteral("Display:"), grpTransAdvanced);
    a->addWidget(d->lblWordDisplay, 1, 0);
    cmbWordDisplay = Named(new QComboBox(grpTransAdvanced), "cmbWordDisplay");
    cmbWordDisplay->addItems({QStringLiteral("Whole word"), QStringLiteral("Each letter in sequence")});
    a->addWidget(cmbWordDisplay, 1, 1);
    chkTransitionAllowAlternative =
        Named(new QCheckBox(QStringLiteral("Display alternative view of this transition"), grpTransAdvanced),
              "chkTransitionAllowAlternative");
    a->addWidget(chkTransitionAllowAlternative, 2, 0, 1, 2);
    t->addWidget(grpTransAdvanced, 3, 0, 1, 4);
    pgcFrameProps->addTab(tabTransition, QStringLiteral("Transition Effect"));
}

void TdlgFrameProperties::CreateBorderTab()
{
    auto *tabBorder = Named(new QWidget(pgcFrameProps), "tabBorder");
    auto *b = new QGridLayout(tabBorder);
    rdbDontRemoveBorder =
        Named(new QRadioButton(QStringLiteral("Display full image"), tabBorder), "rdbDontRemoveBorder");
    rdbSelectImageBorder = Named(new QRadioButton(QStringLiteral("Display selection of image"), tabBorder),
                                 "rdbSelectImageBorder");
    b->addWidget(rdbDontRemoveBorder, 0, 0);
    b->addWidget(rdbSelectImageBorder, 1, 0);
    ieRemoveBorder = NewView(tabBorder, "ieRemoveBorder", BorderPreviewWidth);
    b->addWidget(ieRemoveBorder, 2, 0);
    auto *borderPreview = new QVBoxLayout;
    d->lblEfPreview = Named(Caption(QStringLiteral("Preview"), tabBorder), "lblEfPreview");
    d->lblEfPreview->installEventFilter(this);
    borderPreview->addWidget(d->lblEfPreview);
    ieBorderPreview = NewView(tabBorder, "ieBorderPreview", BorderPreviewWidth);
    borderPreview->addWidget(ieBorderPreview);
    b->addLayout(borderPreview, 1, 1, 2, 1);
    lblSelectWarningBorder = Named(new QLabel(tabBorder), "lblSelectWarningBorder");
    lblSelectWarningBorder->setStyleSheet(QStringLiteral("color: red"));
    lblSelectWarningBorder->hide();
    b->addWidget(lblSelectWarningBorder, 3, 0, 1, 2);
    auto *autoCrop = new QGroupBox(QStringLiteral("Automatic Border Reduction"), tabBorder);
    auto *c = new QGridLayout(autoCrop);
    chkAutoCrop = Named(
        new QCheckBox(QStringLiteral("Automatically crop images without a selected display area"), autoCrop),
        "chkAutoCrop");
    c->addWidget(chkAutoCrop, 0, 0, 1, 3);
    d->lblMaxCrop = Caption(QStringLiteral("Maximum cropping:"), autoCrop);
    c->addWidget(d->lblMaxCrop, 1, 0);
    spnAutoCrop = Named(new QSpinBox(autoCrop), "spnAutoCrop");
    spnAutoCrop->setRange(1, 90);
    spnAutoCrop->setValue(20);
    spnAutoCrop->setSuffix(QStringLiteral(" % of image"));
    c->addWidget(spnAutoCrop, 1, 1);
    b->addWidget(autoCrop, 4, 0, 1, 2);
    lnkAspectRatio2 = Named(new QLabel(tabBorder), "lnkAspectRatio2");
    b->addWidget(lnkAspectRatio2, 5, 1, Qt::AlignRight);
    pgcFrameProps->addTab(tabBorder, QStringLiteral("Remove Borders"));
}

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
    for (TImageView *view : findChildren<TImageView *>())
        view->SetBackground(look);

    // The effect lists offer what the project allows.
    FillTransitionComboItems(
        *cmbImageTrans, EffectListFilter(false, HideEffectsNotUsedInProject, FSession.Project().Transitions));
    FillMotionEffectComboItems(*cmbFMotionEffect, EffectListFilter(false, HideEffectsNotUsedInProject,
                                                                   FSession.Project().MotionEffects));

    popSettings = new QMenu(this);
    popSettings->setObjectName(QStringLiteral("popSettings"));
    QAction *none = popSettings->addAction(QStringLiteral("None"));
    none->setObjectName(QStringLiteral("tbiNoAspectRatio"));
    QAction *separator = popSettings->addSeparator();
    separator->setObjectName(QStringLiteral("sepRatio"));
    AddCropRatioMenuItems(popSettings, separator, none, [this](QAction *item) {
        OptimizeOutputForFormat = CropRatioItemFormat(item);
        ApplyDesignFormat(true);
    });

    d->StartArea = new TPrivate::TAreaViewControl(
        ieStartSelectImage, [this] { AreaChanging(ieStartSelectImage); }, [this] { AreaChanged(); });
    d->EndArea = new TPrivate::TAreaViewControl(
        ieEndSelectImage, [this] { AreaChanging(ieEndSelectImage); }, [this] { AreaChanged(); });
    d->BorderArea = new TPrivate::TAreaViewControl(
        ieRemoveBorder,
        [this] {
            rdbSelectImageBorder->setChecked(true);
            UpdateWarnings();
            ShowAreaCoordinates();
        },
        [this] { AreaChanged(); });
}

void TdlgFrameProperties::ConnectHandlers()
{
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (FEdit.WizardMode())
            StepFrame(false);
        else
            btnOKClick(mrOk);
    });
    connect(btnEditCaption, &QPushButton::clicked, this, [this] { btnOKClick(FramePropertiesEditText); });
    connect(btnEditImage, &QPushButton::clicked, this, [this] { btnOKClick(FramePropertiesEditImage); });
    connect(btnRevealEffect, &QPushButton::clicked, this, [this] { btnOKClick(FramePropertiesEditReveal); });
    connect(btnPrior, &QPushButton::clicked, this, [this] { StepFrame(true); });
    connect(btnNext, &QPushButton::clicked, this, [this] { StepFrame(false); });
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        static const char *const anchors[] = {"", "#Image_Motion", "#Transition_Effect", "#Remove_Borders"};
        const int page = pgcFrameProps->currentIndex();
        ShowHelpTopic(QStringLiteral("Setting_Frame_Properties.htm") +
                          QLatin1String(page >= 1 && page <= 3 ? anchors[page] : ""),
                      MessageBoxHost());
    });
    connect(pgcFrameProps, &QTabWidget::currentChanged, this, [this](int page) {
        setWindowTitle(BaseCaption());
        if (page == FramePropsMotionPage)
            UpdateMotionControls();
        if (page == FramePropsTransitionPage)
            LoadPriorPicture();
        ShowAreaCoordinates();
        RestartPreview();
    });
    connect(tmrTransition, &QTimer::timeout, this, &TdlgFrameProperties::tmrTransitionTimer);

    // General
    connect(spnImageDisplayTime, &QSpinBox::valueChanged, this, [this](int value) {
        if (!FLoading)
            FChanges.DisplayTime = true;
        btnDefaultDisplayTime->setEnabled(value > 0);
        d->lblDisplaySeconds->setEnabled(value > 0);
        RestartPreview();
    });
    connect(btnDefaultDisplayTime, &QPushButton::clicked, this, [this] { spnImageDisplayTime->setValue(0); });
    connect(edtFrameCaption, &QComboBox::editTextChanged, this, [this] {
        if (!FLoading)
            FChanges.Caption = true;
        ieMainPreview->OverlayChanged();
    });
    connect(chkDVDChapterStart, &QCheckBox::clicked, this, [this] { FChanges.Chapter = true; });
    const auto rotate = [this](bool left) {
        if (FCommands.RotateFrameImage(FEdit.Frame().File, left))
            LoadFrame();
    };
    connect(btnRotateLeft, &QPushButton::clicked, this, [rotate] { rotate(true); });
    connect(btnRotateRight, &QPushButton::clicked, this, [rotate] { rotate(false); });
    connect(btnClearCaption, &QPushButton::clicked, this, [this] {
        if (FCommands.RemoveTextFromFrame())
            LoadFrame();
    });
    ieMainPreview->SetOverlay([this](QPainter &painter, const QRect &rect) {
        if (!edtFrameCaption->isEnabled() || edtFrameCaption->currentText().isEmpty())
            return;
        // Drawn as the preview draws captions, with the project's caption settings.
        TPreviewOverlay overlay;
        TPreviewOverlay::TState state;
        state.ViewSize = rect.size();
        overlay.DrawPreviewCaption(painter, rect, FSession.Project(), state, edtFrameCaption->currentText());
    });

    // Image Motion
    connect(cmbFMotionEffect, &QComboBox::activated, this, [this] { cmbFMotionEffectChange(); });
    const auto startChoice = [this] {
        if (FLoading)
            return;
        if (rdbStartWholeImage->isChecked()) {
            SelectViewRect(ieStartSelectImage->State(), {});
            ieStartSelectImage->OverlayChanged();
        } else {
            ProposeArea(ieStartSelectImage);
        }
        FChanges.Motion = true;
        UpdateWarnings();
        RestartPreview();
    };
    const auto endChoice = [this] {
        if (FLoading)
            return;
        if (rdbEndWholeImage->isChecked()) {
            SelectViewRect(ieEndSelectImage->State(), {});
            ieEndSelectImage->OverlayChanged();
        } else {
            ProposeArea(ieEndSelectImage);
        }
        FChanges.Motion = true;
        UpdateWarnings();
        RestartPreview();
    };
    connect(rdbStartWholeImage, &QRadioButton::clicked, this, startChoice);
    connect(rdbStartSelectImage, &QRadioButton::clicked, this, startChoice);
    connect(rdbEndWholeImage, &QRadioButton::clicked, this, endChoice);
    connect(rdbEndSelectImage, &QRadioButton::clicked, this, endChoice);
    connect(spnPercentStationary, &QSpinBox::valueChanged, this, [this] {
        if (!FLoading)
            FChanges.Motion = true;
        RestartPreview();
    });
    connect(lnkSetCustomSize, &QLabel::linkActivated, this, [this] {
        QMenu quickSet(this);
        const TRect start = GetViewSelectionRect(ieStartSelectImage->State());
        const auto place = [this, start](bool sameLeft, bool sameTop) {
            const TRect end = GetViewSelectionRect(ieEndSelectImage->State());
            const int left = sameLeft ? start.Left : end.Left;
            const int top = sameTop ? start.Top : end.Top;
            SelectViewRect(ieEndSelectImage->State(),
                           MakeRect(left, top, left + start.Width(), top + start.Height()));
            ieEndSelectImage->OverlayChanged();
            AreaChanging(ieEndSelectImage);
            AreaChanged();
        };
        connect(quickSet.addAction(QStringLiteral("Match Size")), &QAction::triggered, this,
                [place] { place(false, false); });
        connect(quickSet.addAction(QStringLiteral("Align Horizontally")), &QAction::triggered, this,
                [place] { place(false, true); });
        connect(quickSet.addAction(QStringLiteral("Align Vertically")), &QAction::triggered, this,
                [place] { place(true, false); });
        quickSet.exec(lnkSetCustomSize->mapToGlobal(QPoint(0, lnkSetCustomSize->height())));
    });
    for (QLabel *link : {lnkAspectRatio1, lnkAspectRatio2})
        connect(link, &QLabel::linkActivated, this,
                [this, link] { popSettings->exec(link->mapToGlobal(QPoint(0, link->height()))); });

    // Transition Effect
    const auto transitionChanged = [this] {
        if (FLoading)
            return;
        FChanges.Transition = true;
        UpdateTransitionControls();
        RestartPreview();
    };
    connect(cmbImageTrans, &QComboBox::currentIndexChanged, this, transitionChanged);
    connect(edtWordTransitionText, &QLineEdit::textEdited, this, transitionChanged);
    connect(chkTransitionAllowAlternative, &QCheckBox::clicked, this, transitionChanged);
    connect(cmbWordDisplay, &QComboBox::activated, this, transitionChanged);
    connect(spnTransitionTime, &QSpinBox::valueChanged, this, [this] {
        if (FLoading)
            return;
        FChanges.Transition = true;
        UpdateTransitionControls();
    });
    connect(btnDefaultTransitionTime, &QPushButton::clicked, this,
            [this] { spnTransitionTime->setValue(0); });

    // Remove Borders
    const auto borderChoice = [this] {
        if (FLoading)
            return;
        if (rdbDontRemoveBorder->isChecked()) {
            SelectViewRect(ieRemoveBorder->State(), {});
        } else {
            const QImage &picture = ieTransCurrent->Image();
            TRect whole = MakeRect(FPadding.x(), FPadding.y(), FPadding.x() + picture.width(),
                                   FPadding.y() + picture.height());
            TRect fitted;
            GetAlignedFitRect(whole, ClientOf(ieRemoveBorder).width(), ClientOf(ieRemoveBorder).height(), 1,
                              1, fitted);
            SelectViewRect(ieRemoveBorder->State(), fitted);
        }
        ieRemoveBorder->OverlayChanged();
        UpdateWarnings();
        RestartPreview();
    };
    connect(rdbDontRemoveBorder, &QRadioButton::clicked, this, borderChoice);
    connect(rdbSelectImageBorder, &QRadioButton::clicked, this, borderChoice);
    connect(chkAutoCrop, &QCheckBox::toggled, this, [this](bool on) {
        spnAutoCrop->setEnabled(on);
        d->lblMaxCrop->setEnabled(on);
        RestartPreview();
    });
    connect(spnAutoCrop, &QSpinBox::valueChanged, this, [this] { RestartPreview(); });
}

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
    if (event->spontaneous())
        return;
    FEdit.Shown();
    ApplyDesignFormat(false);
    LoadFrame();
}

TMotionEffectId TdlgFrameProperties::MotionEffectId() const
{
    return GetComboMotionEffect(*cmbFMotionEffect, DefaultRevealTransition);
}

int TdlgFrameProperties::TransitionId() const
{
    const QString text = cmbImageTrans->currentText();
    if (cmbImageTrans->currentIndex() < 0 || IsHeaderItem(text))
        return -1;
    bool ok = false;
    const int id = text.toInt(&ok);
    return ok ? id : -1;
}

void TdlgFrameProperties::LoadFrame()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FLoading = true;
    const TLoadedFrame &f = FEdit.LoadFrame();
    const TVtlProject &project = FSession.Project();
    chkAutoCrop->setChecked(f.AutoCropPercent > 0);
    if (f.AutoCropPercent > 0)
        spnAutoCrop->setValue(f.AutoCropPercent);
    spnAutoCrop->setEnabled(chkAutoCrop->isChecked());
    d->lblMaxCrop->setEnabled(chkAutoCrop->isChecked());
    btnPrior->setEnabled(f.PriorEnabled);
    btnNext->setEnabled(f.NextEnabled);
    lblFrame->setText(f.Header);
    lblFrame->setToolTip(f.HeaderHint);
    spnImageDisplayTime->setValue(f.Record.DisplayTime > 0 ? f.Record.DisplayTime : 0);
    btnDefaultDisplayTime->setEnabled(spnImageDisplayTime->value() > 0);
    edtStartTime->setText(f.StartTime);
    chkDVDChapterStart->setChecked(f.Chapter);

    // Caption mode.
    edtFrameCaption->setEnabled(f.CaptionMode == TCaptionMode::Own);
    {
        // The list offers every caption macro; filling it leaves the frame's text in the box.
        QStringList templates;
        FillCaptionTemplates(templates, std::max(0, FSession.GetCurrentFrameIndex()));
        const QSignalBlocker block(edtFrameCaption);
        edtFrameCaption->clear();
        edtFrameCaption->addItems(templates);
        edtFrameCaption->setCurrentIndex(-1);
    }
    edtFrameCaption->setEditText(f.CaptionText);
    btnEditCaption->setText(CaptionButtonText(f.CaptionMode));
    btnClearCaption->setVisible(f.CaptionMode == TCaptionMode::PhotoText);

    // Pictures: the current one at about three times the border preview's size.
    ieTransPrior->Clear();
    FPriorPending = !f.PreviousPicture.isEmpty();
    if (pgcFrameProps->currentIndex() == FramePropsTransitionPage)
        LoadPriorPicture();
    QImage picture;
    FPreviewScale = 1;
    const int targetW = 3 * ClientOf(ieBorderPreview).width();
    const int targetH = 3 * ClientOf(ieBorderPreview).height();
    if (!LoadImageFileToBitmap(picture, f.Picture, targetW, true, targetH) || picture.isNull()) {
        MessageDlg(DisplayErrorText, TMsgDlgType::mtError, mbOK);
        picture = QImage();
    } else {
        const QSize fileSize = PictureFileSize(f.Picture);
        if (fileSize.width() > picture.width() && picture.width() > 0)
            FPreviewScale = static_cast<double>(fileSize.width()) / picture.width();
    }
    if (picture.isNull())
        ieTransCurrent->Clear();
    else
        ieTransCurrent->SetImage(picture.convertToFormat(QImage::Format_RGB32));

    pgcFrameProps->setTabEnabled(FramePropsBorderPage, f.RemoveBordersEnabled);
    ieTransPreview->Clear();

    // Transition.
    const int transition = f.Record.Transition.Effect;
    int item = cmbImageTrans->findText(QString::number(transition), Qt::MatchExactly);
    if (item < 0) {
        cmbImageTrans->addItem(QString::number(transition));
        item = cmbImageTrans->count() - 1;
    }
    cmbImageTrans->setCurrentIndex(item);
    spnTransitionTime->setValue(f.Record.Transition.Time > 0 ? f.Record.Transition.Time : 0);
    chkTransitionAllowAlternative->setChecked(f.Record.Transition.ShowAlternative);
    edtWordTransitionText->setText(f.WordTransition.Text);
    cmbWordDisplay->setCurrentIndex(f.WordTransition.WholeWord ? 0 : 1);
    UpdateTransitionControls();

    // Motion and areas.
    FRevealShown = false;
    PrepareAreaViews(false);
    ieMotionPreview->SetImage(ieTransCurrent->Image());
    SetMotionEffect(f.Record.MotionEffect, false);
    if (f.RemoveBordersEnabled) {
        ieBorderPreview->Clear();
        SetDisplayRect(f.Record.DisplayRect);
    } else if (pgcFrameProps->currentIndex() == FramePropsBorderPage) {
        pgcFrameProps->setCurrentIndex(FramePropsMotionPage);
    }
    ieMainPreview->SetImage(ieTransCurrent->Image());

    const QString source = TMainSession::GetFrameSourceImage(f.File);
    btnEditImage->setEnabled(ImageIsEditable(source, false, MessageBoxHost()));
    btnRotateLeft->setEnabled(btnEditImage->isEnabled());
    btnRotateRight->setEnabled(btnEditImage->isEnabled());
    (void)project;

    FChanges = {};
    FLoading = false;
    QApplication::restoreOverrideCursor();
    RestartPreview();
}

void TdlgFrameProperties::UpdateTransitionControls()
{
    const TLoadedFrame &f = FEdit.Frame();
    const int id = TransitionId();
    const int type = TransitionIdToType(id, FSession.Project().Transitions);
    const TTransitionControls c =
        GetTransitionControls(f.FirstFrame, id, spnTransitionTime->value() > 0, type);
    lblTransDuration->setText(c.FirstFrame ? FadeInNoteText : TransitionDurationText);
    cmbImageTrans->setEnabled(!c.FirstFrame);
    spnTransitionTime->setVisible(!c.FirstFrame);
    d->lblTransSeconds->setVisible(!c.FirstFrame);
    btnDefaultTransitionTime->setVisible(!c.FirstFrame);
    lblTransDuration->setEnabled(c.DurationLabel);
    spnTransitionTime->setEnabled(c.TimeEdit);
    d->lblTransSeconds->setEnabled(c.TimeLabels);
    btnDefaultTransitionTime->setEnabled(c.TimeLabels);
    const bool views = c.Specific || c.FirstFrame;
    for (TImageView *view : {ieTransPrior, ieTransCurrent, ieTransPreview})
        view->setEnabled(views);
    if (!c.Specific)
        ieTransPreview->Clear();
    edtWordTransitionText->setEnabled(c.WordText);
    d->lblWordText->setEnabled(c.WordText);
    cmbWordDisplay->setEnabled(c.WordText);
    d->lblWordDisplay->setEnabled(c.WordText);
    chkTransitionAllowAlternative->setEnabled(c.Alternative);
    grpTransAdvanced->setEnabled(c.Advanced);
}

void TdlgFrameProperties::ApplyDesignFormat(bool reload)
{
    const QString link = QStringLiteral("<a href=\"#\">Design for: %1</a>")
                             .arg(GetOutputFormatName(OptimizeOutputForFormat, QStringLiteral("None")));
    lnkAspectRatio1->setText(link);
    lnkAspectRatio2->setText(link);
    const double aspect = DesignAspect();
    const double locked = OptimizeOutputForFormat == TOutputFormat::None ? 0 : aspect;
    d->StartArea->Aspect = locked;
    d->EndArea->Aspect = locked;
    d->BorderArea->Aspect = locked;
    for (QAction *item : popSettings->actions())
        if (item->isCheckable())
            item->setChecked(CropRatioItemFormat(item) == OptimizeOutputForFormat);
    ieMainPreview->setFixedWidth(static_cast<int>(Round(ieMainPreview->height() * aspect)));
    for (TImageView *view : {ieStartSelectImage, ieEndSelectImage, ieMotionPreview, ieTransPrior,
                             ieTransCurrent, ieTransPreview, ieRemoveBorder, ieBorderPreview}) {
        const int height = static_cast<int>(Round(view->width() / aspect));
        if (view->height() != height)
            view->setFixedHeight(height);
    }
    if (reload)
        PrepareAreaViews(true);
}

void TdlgFrameProperties::PrepareAreaViews(bool keep)
{
    TRect display;
    TFrameMotionEffect motion;
    if (keep) {
        display = GetDisplayRect();
        motion = GetMotionEffect();
    }
    QImage padded = ieTransCurrent->Image();
    if (!padded.isNull()) {
        TImageViewState state = ieStartSelectImage->State();
        state.ClientSize = ClientOf(ieStartSelectImage);
        FPadding =
            PadImageToAspectRatio(&state, &padded, state.ClientSize.width(), state.ClientSize.height());
    } else {
        FPadding = {};
    }
    for (TImageView *view : {ieStartSelectImage, ieEndSelectImage, ieRemoveBorder}) {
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

TRect TdlgFrameProperties::ViewPerMille(TImageView *view) const
{
    TAreaGeometry geometry;
    geometry.Picture = ieTransCurrent->Image().size();
    geometry.Padding = FPadding;
    geometry.ViewClient = ClientOf(view);
    return SelectionToPerMille(GetViewSelectionRect(view->State()), geometry);
}

void TdlgFrameProperties::SetViewPerMille(TImageView *view, const TRect &perMille)
{
    TAreaGeometry geometry;
    geometry.Picture = ieTransCurrent->Image().size();
    geometry.Padding = FPadding;
    SelectViewRect(view->State(), PerMilleToSelection(perMille, geometry));
    view->OverlayChanged();
}

TFrameMotionEffect TdlgFrameProperties::GetMotionEffect() const
{
    TFrameMotionEffect effect;
    effect.SetEffectID(MotionEffectId());
    if (!rdbStartWholeImage->isChecked())
        effect.StartRect = ViewPerMille(ieStartSelectImage);
    if (!rdbEndWholeImage->isChecked())
        effect.EndRect = ViewPerMille(ieEndSelectImage);
    effect.PercentStationary = effect.GetEffectID() == TMotionEffectId::ProjectDefault
                                   ? 0.0F
                                   : static_cast<float>(spnPercentStationary->value()) / 100;
    return effect;
}

void TdlgFrameProperties::SetMotionEffect(const TFrameMotionEffect &effect, bool areasOnly)
{
    const bool loading = FLoading;
    FLoading = true;
    if (!areasOnly) {
        SetComboMotionEffect(*cmbFMotionEffect, effect.GetEffectID());
        spnPercentStationary->setValue(static_cast<int>(Round(effect.PercentStationary * 100.0)));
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
            SetViewPerMille(view, showDisplay ? f.Record.DisplayRect : TRect{});
        }
    };
    showArea(effect.StartRect, rdbStartSelectImage, rdbStartWholeImage, ieStartSelectImage);
    showArea(effect.EndRect, rdbEndSelectImage, rdbEndWholeImage, ieEndSelectImage);
    FLoading = loading;
    if (!areasOnly)
        UpdateMotionControls();
    UpdateWarnings();
    ShowAreaCoordinates();
}

TRect TdlgFrameProperties::GetDisplayRect() const
{
    return rdbDontRemoveBorder->isChecked() ? TRect{} : ViewPerMille(ieRemoveBorder);
}

int TdlgFrameProperties::AutoCropPercent() const
{
    return chkAutoCrop->isChecked() ? spnAutoCrop->value() : 0;
}

void TdlgFrameProperties::SetDisplayRect(const TRect &perMille)
{
    if (IsPanZoomRectEmpty(perMille)) {
        rdbDontRemoveBorder->setChecked(true);
        SetViewPerMille(ieRemoveBorder, {});
    } else {
        rdbSelectImageBorder->setChecked(true);
        SetViewPerMille(ieRemoveBorder, perMille);
    }
    UpdateWarnings();
    ShowAreaCoordinates();
}

void TdlgFrameProperties::UpdateMotionControls()
{
    const TMotionEffectId effect = MotionEffectId();
    const bool reveal = IsRevealMotionEffect(effect);
    const bool loading = FLoading;
    FLoading = true;
    if (reveal != FRevealShown) {
        FRevealShown = reveal;
        if (reveal) {
            spnPercentStationary->setValue(static_cast<int>(Round(FRevealFraction * 100.0)));
            QImage initial;
            QImage finished;
            LoadRevealPictures(initial, finished);
            if (!initial.isNull())
                ieStartSelectImage->SetImage(initial);
            if (!finished.isNull())
                ieEndSelectImage->SetImage(finished);
            SelectViewRect(ieStartSelectImage->State(), {});
            SelectViewRect(ieEndSelectImage->State(), {});
        } else {
            spnPercentStationary->setValue(static_cast<int>(Round(FMotionFraction * 100.0)));
            PrepareAreaViews(false);
        }
    }
    d->lblMotionPreview->setEnabled(effect != TMotionEffectId::None);
    const bool positions = effect != TMotionEffectId::None && effect != TMotionEffectId::ProjectDefault;
    d->lblMotionStart->setEnabled(positions);
    d->lblMotionEnd->setEnabled(positions);
    for (QRadioButton *radio : {rdbStartWholeImage, rdbStartSelectImage, rdbEndWholeImage, rdbEndSelectImage})
        radio->setEnabled(effect == TMotionEffectId::Custom);
    lnkAspectRatio1->setVisible(!FEdit.Frame().TitlePage);
    lnkSetCustomSize->setVisible(effect == TMotionEffectId::Custom);
    if (IsNamedMotionEffect(effect) && !ieTransCurrent->IsEmpty()) {
        const QImage &picture = ieTransCurrent->Image();
        const int type = MotionEffectToPanZoomType(effect, FSession.Project().MotionEffects);
        const TRect work = PerMilleToRect(picture.size(), GetDisplayRect());
        TPanZoomRects rects;
        CalcMotionEffectRects({ClientOf(ieStartSelectImage), picture.size(), type, work, AutoCropPercent(),
                               MotionEffectZoomInLevel},
                              rects);
        TFrameMotionEffect shown;
        shown.SetEffectID(effect);
        shown.StartRect = RectToPerMille(picture.size(), rects.Start);
        shown.EndRect = RectToPerMille(picture.size(), rects.End);
        shown.PercentStationary = static_cast<float>(spnPercentStationary->value()) / 100;
        SetMotionEffect(shown, true);
    }
    const bool advanced = positions && !reveal;
    d->lblPercentStationary1->setEnabled(advanced);
    d->lblPercentStationary2->setEnabled(advanced);
    spnPercentStationary->setEnabled(advanced);
    btnRevealEffect->setVisible(reveal);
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
        if (!LoadImageFileToBitmap(image, name, view->width(), true, view->height()))
            image = QImage();
    };
    if (rendered) {
        load(initial, initialFile, ieStartSelectImage);
        load(finished, file, ieEndSelectImage);
    } else {
        // A page that cannot be rendered shows what was rendered of it before.
        load(initial, GetInitialImageFileName(page), ieStartSelectImage);
        load(finished, FEdit.Frame().Picture, ieEndSelectImage);
    }
    QFile::remove(file);
    QFile::remove(initialFile);
}

void TdlgFrameProperties::cmbFMotionEffectChange()
{
    const TMotionEffectId effect = MotionEffectId();
    if (effect == TMotionEffectId::Custom && FEdit.Frame().SeveralSelected) {
        MessageDlg(CustomOnSelectionText, TMsgDlgType::mtInformation, mbOK);
        SetComboMotionEffect(*cmbFMotionEffect, TMotionEffectId::ProjectDefault);
        FChanges.Motion = false;
    } else if (IsRevealMotionEffect(effect) && !FEdit.RevealAllowed()) {
        MessageDlg(RevealRefusedText, TMsgDlgType::mtInformation, mbOK);
        SetComboMotionEffect(*cmbFMotionEffect, TMotionEffectId::ProjectDefault);
        FChanges.Motion = false;
    } else {
        FChanges.Motion = true;
    }
    UpdateMotionControls();
    RestartPreview();
}

void TdlgFrameProperties::AreaChanging(TImageView *view)
{
    (view == ieStartSelectImage ? rdbStartSelectImage : rdbEndSelectImage)->setChecked(true);
    if (MotionEffectId() != TMotionEffectId::Custom) {
        const TRect keep = GetViewSelectionRect(view->State());
        SetComboMotionEffect(*cmbFMotionEffect, TMotionEffectId::Custom);
        cmbFMotionEffectChange();
        if (MotionEffectId() == TMotionEffectId::Custom) {
            SelectViewRect(view->State(), keep);
            view->OverlayChanged();
        }
    }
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

void TdlgFrameProperties::ShowAreaCoordinates()
{
    if (!AdvancedOptions.ShowFrameTimingAndSelectionRects)
        return;
    // Corners in pixels of the picture file: the view's padding taken off, the preview's scale put back.
    const auto corners = [this](TImageView *view) {
        TRect r = GetViewSelectionRect(view->State());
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
        setWindowTitle(BaseCaption() + QStringLiteral(" - Start: ") + corners(ieStartSelectImage) +
                       QStringLiteral(", End: ") + corners(ieEndSelectImage));
        break;
    case FramePropsBorderPage:
        setWindowTitle(BaseCaption() + QStringLiteral(" - Selection: ") + corners(ieRemoveBorder));
        break;
    default:
        break;
    }
}

void TdlgFrameProperties::EnlargeMotionPreview()
{
    SelectViewRect(ieEndSelectImage->State(), {});
    ieEndSelectImage->OverlayChanged();
    setWindowState(windowState() | Qt::WindowMaximized);
    const QSize frame = DesignFrameSize();
    const int border = 2 * ieMotionPreview->frameWidth();
    ieMotionPreview->setFixedSize(frame.width() + border, frame.height() + border);
    ShowAreaCoordinates();
    RestartPreview();
}

bool TdlgFrameProperties::eventFilter(QObject *watched, QEvent *event)
{
    const auto *mouse = dynamic_cast<const QMouseEvent *>(event);
    if (watched == d->lblMotionEnd && event->type() == QEvent::MouseButtonDblClick &&
        d->lblMotionEnd->isEnabled()) {
        // Quick way back to no end area.
        SelectViewRect(ieEndSelectImage->State(), {});
        ieEndSelectImage->OverlayChanged();
        if (!FLoading)
            FChanges.Motion = true;
        UpdateWarnings();
        ShowAreaCoordinates();
        RestartPreview();
        return true;
    }
    if (mouse && event->type() == QEvent::MouseButtonRelease) {
        if (watched == d->lblMotionPreview && (mouse->modifiers() & Qt::ControlModifier) &&
            d->lblMotionPreview->isEnabled()) {
            EnlargeMotionPreview();
            return true;
        }
        if (watched == d->lblEfPreview)
            ieRemoveBorder->OverlayChanged();
    }
    return QDialog::eventFilter(watched, event);
}

void TdlgFrameProperties::ProposeArea(TImageView *view)
{
    if (view->State().HasSelection || ieTransCurrent->IsEmpty())
        return;
    const QImage &picture = ieTransCurrent->Image();
    TPanZoomRects rects;
    CalcMotionEffectRects({ClientOf(view), picture.size(), ProposedAreaEffect + 1,
                           PerMilleToRect(picture.size(), GetDisplayRect()), AutoCropPercent(),
                           MotionEffectZoomInLevel},
                          rects);
    SetViewPerMille(view, RectToPerMille(picture.size(), rects.End));
}

void TdlgFrameProperties::UpdateWarnings()
{
    const double factor = FPreviewScale * (FEdit.Frame().TitlePage ? 2 : 1);
    QSize size = DesignFrameSize();
    const QString name = GetOutputFormatName(OptimizeOutputForFormat, QStringLiteral("DVD"));
    const QString text = QualityWarningText.arg(name.isEmpty() ? QStringLiteral("DVD") : name);
    const auto tooSmall = [&](TImageView *view) {
        return SelectionTooSmall(GetViewSelectionRect(view->State()), factor, size);
    };
    lblSelectWarningMotion->setText(text);
    lblSelectWarningMotion->setVisible(MotionEffectId() == TMotionEffectId::Custom &&
                                       (tooSmall(ieStartSelectImage) || tooSmall(ieEndSelectImage)));
    lblSelectWarningBorder->setText(text);
    lblSelectWarningBorder->setVisible(rdbSelectImageBorder->isChecked() && tooSmall(ieRemoveBorder));
}

bool TdlgFrameProperties::ValidateSettings()
{
    if (cmbImageTrans->isEnabled() && IsHeaderItem(cmbImageTrans->currentText())) {
        pgcFrameProps->setCurrentIndex(FramePropsTransitionPage);
        MessageDlg(InvalidTransitionText, TMsgDlgType::mtInformation, mbOK);
        return false;
    }
    if (cmbFMotionEffect->isEnabled() && IsRevealMotionEffect(MotionEffectId()) && !FEdit.RevealAllowed()) {
        pgcFrameProps->setCurrentIndex(FramePropsMotionPage);
        MessageDlg(RevealOnPhotoText, TMsgDlgType::mtInformation, mbOK);
        return false;
    }
    return true;
}

void TdlgFrameProperties::SaveSettings()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TFramePropertiesValues values;
    values.AutoCropPercent = AutoCropPercent();
    TFrameProperties &p = values.Properties;
    p.Caption = edtFrameCaption->currentText();
    p.DisplayTime = spnImageDisplayTime->value() > 0 ? spnImageDisplayTime->value() : -1;
    p.MotionEffect = GetMotionEffect();
    p.Transition.Effect = TransitionId();
    p.Transition.Time =
        spnTransitionTime->isEnabled() && spnTransitionTime->value() > 0 ? spnTransitionTime->value() : -1;
    p.Transition.ShowAlternative = chkTransitionAllowAlternative->isEnabled()
                                       ? chkTransitionAllowAlternative->isChecked()
                                       : FSession.Project().AllowAlternativeTransitions;
    p.WordTransitionText =
        ReturnWordTransitionText(edtWordTransitionText->text(), edtWordTransitionText->isEnabled(),
                                 cmbWordDisplay->currentIndex() == 0);
    p.DisplayRect = GetDisplayRect();
    p.Chapter = chkDVDChapterStart->isChecked();
    const TCaptionMode mode =
        CaptionModeFromBox(edtFrameCaption->isEnabled(), edtFrameCaption->currentText());
    FEdit.SaveSettings(values, FChanges, mode);
    QApplication::restoreOverrideCursor();
}

void TdlgFrameProperties::btnOKClick(int result)
{
    if (!ValidateSettings())
        return;
    SaveSettings();
    done(result);
}

void TdlgFrameProperties::StepFrame(bool backwards)
{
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

void TdlgFrameProperties::RestartPreview()
{
    tmrTransition->stop();
    tmrTransition->setInterval(PreviewRestartMs);
    tmrTransition->start();
}

void TdlgFrameProperties::tmrTransitionTimer()
{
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
    FPriorPending = false;
    QImage previous;
    if (LoadImageFileToBitmap(previous, FEdit.Frame().PreviousPicture, ClientOf(ieTransPrior).width(), true,
                              ClientOf(ieTransPrior).height()))
        ieTransPrior->SetImage(previous);
}

void TdlgFrameProperties::PlayTransitionPreview()
{
    LoadPriorPicture();
    const TLoadedFrame &f = FEdit.Frame();
    const int id = TransitionId();
    if (!ieTransPreview->isEnabled() || id == -2)
        return;
    const TVtlProject &project = FSession.Project();
    int type = 0;
    int durationMs = 0;
    if (f.FirstFrame) {
        type = 1;
        durationMs = project.FadeInOutDuration * 1000;
    } else {
        type = TransitionIdToType(id, project.Transitions);
        durationMs =
            (spnTransitionTime->value() > 0 ? spnTransitionTime->value() : project.TransitionDuration) * 1000;
    }
    if (type <= 0 || IsHeaderItem(cmbImageTrans->currentText()))
        return;
    const int crop = AutoCropPercent();
    ieTransPreview->LockUpdate();
    ieTransPreview->PrepareTransition();
    const auto showZoomed = [&](const QImage &picture, const TRect &area) {
        if (picture.isNull()) {
            ieTransPreview->Clear();
            return;
        }
        ieTransPreview->SetImage(picture);
        if (!IsPanZoomRectEmpty(area)) {
            ieTransPreview->ZoomToRect(PerMilleToRect(picture.size(), area));
        } else if (crop > 0) {
            TRect work;
            GetZoomRect(picture.width(), picture.height(), ClientOf(ieTransPreview).width(),
                        ClientOf(ieTransPreview).height(), crop, work);
            ieTransPreview->ZoomToRect(work);
        }
    };
    if (d->TransitionPhase == 0) {
        showZoomed(f.FirstFrame ? QImage() : ieTransPrior->Image(), TRect{});
        d->TransitionPhase = 1;
    } else {
        showZoomed(ieTransCurrent->Image(), GetDisplayRect());
        d->TransitionPhase = 0;
    }
    ieTransPreview->UnlockUpdate(false);
    PanZoomStationaryFraction = 0;
    TTransitionLook look;
    look.Alternative = chkTransitionAllowAlternative->isEnabled() ? chkTransitionAllowAlternative->isChecked()
                                                                  : project.AllowAlternativeTransitions;
    look.Word.Word =
        ReturnWordTransitionText(edtWordTransitionText->text(), edtWordTransitionText->isEnabled(),
                                 cmbWordDisplay->currentIndex() == 0);
    look.Word.FontName = project.WordTransitionFont;
    look.Word.Style = project.WordTransitionStyle;
    look.Word.Size = WordTransitionQuality;
    ApplyTransitionLook(look);
    (void)ieTransPreview->RunTransition(static_cast<TIETransitionType>(type), std::max(durationMs, 1));
    tmrTransition->setInterval(std::max(durationMs, 1) + 1100);
    tmrTransition->start();
}

void TdlgFrameProperties::PlayMotionPreview()
{
    const TVtlProject &project = FSession.Project();
    std::int16_t reveal = 0;
    const TMotionEffectId effect = MotionEffectId();
    const int type = MotionEffectToPanZoomTypeEx(effect, project.MotionEffects, reveal);
    if (type == PanZoomKindNone) {
        ieMotionPreview->Clear();
        return;
    }
    const int seconds =
        spnImageDisplayTime->value() > 0 ? spnImageDisplayTime->value() : project.DefaultDelay;
    const int durationMs = std::max(seconds, 1) * 1000;
    if (type == PanZoomKindReveal) {
        // The page before its reveal and the finished page, each zoomed to the display area.
        ieMotionPreview->LockUpdate();
        ieMotionPreview->SetImage(ieStartSelectImage->Image());
        ZoomToDisplayArea(*ieMotionPreview);
        ieMotionPreview->PrepareTransition();
        if (IsTransparentRevealTransition(reveal))
            PrepareRevealOverlay();
        ieMotionPreview->SetImage(ieEndSelectImage->Image());
        ZoomToDisplayArea(*ieMotionPreview);
        ieMotionPreview->UnlockUpdate(false);
        PanZoomStationaryFraction = 0;
        ApplyTransitionLook({});
        const int run = durationMs - static_cast<int>(Round(FRevealFraction * durationMs));
        (void)ieMotionPreview->RunTransition(static_cast<TIETransitionType>(RevealTransitionType(reveal)),
                                             std::max(run, 1));
    } else {
        ieMotionPreview->SetImage(ieTransCurrent->Image());
        TMotionEffectRun run;
        run.Effect.Kind = type;
        run.Effect.CustomStart = GetMotionEffect().StartRect;
        run.Effect.CustomEnd = GetMotionEffect().EndRect;
        run.Effect.DisplayRect = GetDisplayRect();
        run.Effect.Crop = AutoCropPercent();
        run.Effect.ZoomInLevel = MotionEffectZoomInLevel;
        run.DurationMs = durationMs;
        run.PercentStationary = static_cast<double>(spnPercentStationary->value()) / 100;
        (void)ieMotionPreview->PlayMotionEffect(run);
    }
    tmrTransition->setInterval(durationMs + 1000);
    tmrTransition->start();
}

void TdlgFrameProperties::PlayBorderPreview()
{
    const QImage &picture = ieTransCurrent->Image();
    if (picture.isNull())
        return;
    if (ieBorderPreview->Image().size() != picture.size())
        ieBorderPreview->SetImage(picture);
    ZoomToDisplayArea(*ieBorderPreview);
}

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
    if (!PCSlideshowHost().EnsurePageTransparencyImage(FEdit.Frame().File, ClientOf(ieMotionPreview), file))
        WorkBitmap() = QImage(1, 1, QImage::Format_RGB32);
    QFile::remove(file);
}

int ShowFramePropertiesDialog(TMainSession &session, TFrameCommands &commands, QWidget *owner,
                              const TFramePropertiesRequest &request, int &pageLeft)
{
    TdlgFrameProperties dialog(session, commands, owner);
    if (request.RemoveBordersMode)
        dialog.SetRemoveBordersWizardMode();
    else
        dialog.pgcFrameProps->setCurrentIndex(std::clamp(request.Page, 0, FramePropsBorderPage));
    const int result = dialog.exec();
    pageLeft = dialog.pgcFrameProps->currentIndex();
    return result == QDialog::Rejected ? mrCancel : result;
}

} // namespace vtl
