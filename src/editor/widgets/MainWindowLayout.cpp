/*
 * Builds the widgets of the main window by hand, with the frame grid on the left of a splitter and
 * the slideshow panel above the preview on the right, fills them from the session and keeps them
 * placed. CreatePanels has to run first, since the other methods use the widgets it makes. After
 * that, resize events come in through eventFilter, which divides the preview side between its two
 * panels and then lays out each one. Whether a panel or row is open is read from the widgets' own
 * hidden state. Full screen is held in two fields here beside the session's flag, and while it
 * lasts the editing layout is held off.
 */
#include "editor/widgets/MainWindowLayout.h"

#include "editor/MainMusic.h"
#include "editor/MainSession.h"
#include "editor/Preview.h"
#include "editor/SettingsDisplay.h"
#include "editor/SlideshowDetails.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "model/ProjectTypes.h"
#include "output/OutputFormats.h"
#include "pages/PageServices.h"
#include "platform/Graphics.h"
#include "platform/ImageIO.h"
#include "render/ImageViewBackground.h"
#include "render/widgets/EffectComboBox.h"
#include "render/widgets/EffectLists.h"
#include "render/widgets/ImageView.h"
#include "utility/widgets/ListRoutine.h"
#include "utility/widgets/SpinEdit.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace vtl {

namespace {

// Geometry of the slideshow settings rows.
constexpr int SettingsLabelLeft = 8;
constexpr int SettingsEditLeft = 124;
constexpr int SettingsRowTop = 6;
constexpr int SettingsRowHeight = 26;
constexpr int SettingsEditHeight = 22;
constexpr int SettingsButtonWidth = 28;
// The details panel keeps this height, and the settings panel starts right below it.
constexpr int DetailsHeight = 84;
// Below this width of the preview side the settings panel cannot be hidden.
constexpr int NarrowPreviewSide = 150;
// The margin counts on both sides: LayoutImagePanel takes 2 * 6 + 1 off the width, so a side of
// 373 leaves 360, which is where a combo starting at 100 and 260 wide ends.
constexpr int PreviewLeft = 6;
constexpr int PreviewTop = 24;
// The gauge lies in the gap of 8 that LayoutImagePanel leaves between the preview and the frame
// panel, so it must stay lower than that.
constexpr int LoadGaugeHeight = 6;
// The preview side's width that shows every control of the frame panel beside its caption.
constexpr int FramePanelSideWidth = 360 + 2 * PreviewLeft + 1;

// The text is also the mark by which IsNoFramesHintShowing knows the hint from any other text in
// the same label.
const QString NoFramesHintText = QStringLiteral(
    "\r\n\r\nThere are no frames in your slideshow!\r\n\r\nSelect \"File > New Project\" to display the New "
    "Slideshow Wizard\r\n\r\nOr click \"Add Images\" to browse for images and videos");
constexpr TColor NoFramesHintColour = 1052898;

void SetTextColour(QLabel &label, bool red)
{
    // Only red is the label's own: otherwise it writes in the colour of the interface style, now and
    // after the style changes.
    QPalette palette;
    if (red)
        palette.setColor(QPalette::WindowText, Qt::red);
    // A default-built palette sets no role of its own, so handing it over also takes back a red
    // that was set earlier.
    label.setPalette(palette);
}

QLabel *MakeLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Left to itself, a label guesses whether its text is markup; plain text shows every caption
    // as written.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A row of the settings panel: a caption, a read-only edit showing the project's choice and a button.
void PlaceSettingsRow(QWidget *panel, int row, const QString &caption, QLineEdit *&edit, QPushButton *&button,
                      QLabel **labelOut = nullptr)
{
    // Rows are counted from 0, so row 2 starts at 6 + 2 * 26 = 58. Row 0 is the display time,
    // which CreateSettingsPanel places itself.
    const int top = SettingsRowTop + row * SettingsRowHeight;
    QLabel *label = MakeLabel(caption, panel);
    label->setGeometry(SettingsLabelLeft, top, SettingsEditLeft - SettingsLabelLeft - 4, SettingsEditHeight);
    edit = new QLineEdit(panel);
    edit->setReadOnly(true);
    // The width of 200 is a start value; pnlSlideshowResize fits the edits and their buttons to
    // the panel.
    edit->setGeometry(SettingsEditLeft, top, 200, SettingsEditHeight);
    button = new QPushButton(QStringLiteral("..."), panel);
    button->setGeometry(SettingsEditLeft + 204, top, SettingsButtonWidth, SettingsEditHeight);
    // The caption is handed back just for a row that is shown and hidden as a whole.
    if (labelOut)
        *labelOut = label;
}

} // namespace

// Keeps references only, so the window and the session must outlive this object. The widgets come
// with CreatePanels.
TMainWindowLayout::TMainWindowLayout(QMainWindow &window, TMainSession &session)
    : FWindow(window)
    , FSession(session)
{}

TMainWindowLayout::~TMainWindowLayout() = default;

// ---- Creation ----

void TMainWindowLayout::CreatePanels(const TMediaPanelFactory &makeMediaPanel)
{
    splVert = new QSplitter(Qt::Horizontal, &FWindow);
    splVert->setObjectName(QStringLiteral("splVert"));
    // Dragging the handle stops at a side's least width instead of closing the side.
    splVert->setChildrenCollapsible(false);
    // The grid side comes first for two reasons: the stretch factors and sizes below count it as
    // index 0, and CreateSlideshowPanel names the heading label that is made in here.
    LeftPanel = CreateFileGridPanel();
    splVert->addWidget(LeftPanel);
    splVert->addWidget(CreateImagePanel(makeMediaPanel));
    // The preview side keeps its width as the window changes; the frame grid takes the rest.
    splVert->setStretchFactor(0, 1);
    splVert->setStretchFactor(1, 0);
    // These widths serve until ApplyPanelPlacement puts the stored ones in their place.
    splVert->setSizes({DesignedFileGridWidth, DesignedPreviewSideWidth});
    FWindow.setCentralWidget(splVert);
}

// The returned widget has no parent yet; the splitter takes it over in CreatePanels.
QWidget *TMainWindowLayout::CreateFileGridPanel()
{
    auto *left = new QWidget;
    left->setObjectName(QStringLiteral("LeftPanel"));
    // ApplyPanelPlacement reads this least width back when it decides how far the preview side may
    // grow.
    left->setMinimumWidth(160);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    pnlFileGrid = new QWidget(left);
    pnlFileGrid->setObjectName(QStringLiteral("pnlFileGrid"));
    leftLayout->addWidget(pnlFileGrid);
    auto *gridLayout = new QVBoxLayout(pnlFileGrid);
    gridLayout->setContentsMargins(4, 4, 0, 4);
    gridLayout->setSpacing(2);
    lblSlideshowF = MakeLabel(QStringLiteral(" Slideshow Frames"), pnlFileGrid);
    QFont heading = lblSlideshowF->font();
    heading.setBold(true);
    lblSlideshowF->setFont(heading);
    gridLayout->addWidget(lblSlideshowF);
    FThumbGrid = new TQThumbnailGrid(pnlFileGrid);
    FThumbGrid->setObjectName(QStringLiteral("ThumbGrid"));
    FThumbGrid->Options.ThreadedThumbnailing = true;
    gridLayout->addWidget(FThumbGrid, 1);
    // The label is a child of the viewport and in no layout, so it floats over the thumbnails.
    // ShowNoFramesHint gives it its size and text.
    lblAddFramesWarning = MakeLabel(QStringLiteral("Add Some Images!"), FThumbGrid->viewport());
    lblAddFramesWarning->setObjectName(QStringLiteral("lblAddFramesWarning"));
    lblAddFramesWarning->hide();
    // The filter sees the grid's resizes, by which the hint is kept as wide as the viewport.
    FThumbGrid->installEventFilter(this);
    // A title page file is shown by the preview picture saved beside it, made anew when it is missing.
    FThumbGrid->OnGetThumbnail = [](int, const QString &fileName, int, QImage &thumb, bool &set) {
        // For other files thumb and set stay as they came.
        if (!IsTitlePageFile(fileName))
            return;
        QString file;
        try {
            // Finding or making the preview can throw. The exception is caught here so that it
            // does not run through the grid's code, and the file is left without a picture from
            // this handler.
            file = GetTitlePagePreview(fileName, false);
        } catch (const std::exception &) {
            return;
        }
        // A file that cannot be read gives a null picture, which must not be reported as set.
        const QImage preview = ReadPictureFile(file);
        if (!preview.isNull()) {
            thumb = preview;
            set = true;
        }
    };
    return left;
}

QWidget *TMainWindowLayout::CreateImagePanel(const TMediaPanelFactory &makeMediaPanel)
{
    auto *panel = new QWidget;
    // The field is set before the panels are filled, because the layout methods called below read
    // the width and height of the preview side from it.
    ImagePanel = panel;
    panel->setObjectName(QStringLiteral("ImagePanel"));
    panel->installEventFilter(this);
    pnlSlideshow = new QWidget(panel);
    pnlSlideshow->setObjectName(QStringLiteral("pnlSlideshow"));
    pnlSlideshow->installEventFilter(this);
    pnlImage = new QWidget(panel);
    pnlImage->setObjectName(QStringLiteral("pnlImage"));
    pnlImage->installEventFilter(this);
    CreateSlideshowPanel();
    CreateImageFunctions(makeMediaPanel);
    // The slideshow panel is laid out first: its height decides what is left for pnlImage, and
    // LayoutImagePanel works from that. Both are called directly because the event filter does
    // nothing until FActive is set.
    LayoutSlideshowPanel();
    LayoutImagePanel();
    return panel;
}

void TMainWindowLayout::CreateSlideshowPanel()
{
    CreateDetailsPanel();

    // Though it is hidden, the bevel still counts: its height of 2 is added to the closed
    // slideshow panel, and LayoutSlideshowPanel keeps it below the details.
    bvlHorz = new QFrame(pnlSlideshow);
    bvlHorz->setObjectName(QStringLiteral("bvlHorz"));
    bvlHorz->setFrameShape(QFrame::HLine);
    bvlHorz->setFrameShadow(QFrame::Sunken);
    bvlHorz->setGeometry(PreviewLeft, DetailsHeight, 100, 2);
    // The splitter bevel is not shown.
    bvlHorz->hide();

    CreateSettingsPanel();
    // The list is read at once, so it must stand after both Create calls and after the grid side,
    // where lblSlideshowF is made.
    const std::pair<QWidget *, const char *> named[] = {{lblSlideshowF, "lblSlideshowF"},
                                                        {lblFileCount2, "lblFileCount2"},
                                                        {lblFileCount, "lblFileCount"},
                                                        {lblSSTime, "lblSSTime"},
                                                        {lblSizeDVD, "lblSizeDVD"},
                                                        {lblSizeVCD, "lblSizeVCD"},
                                                        {imgExpand, "imgExpand"},
                                                        {imgCollapse, "imgCollapse"},
                                                        {spnSSDelay_, "spnSSDelay_"},
                                                        {edtTransitionEffects, "edtTransitionEffects"},
                                                        {edtMotionEffects, "edtMotionEffects"},
                                                        {edtBGMusicList, "edtBGMusicList"},
                                                        {edtFrameCaptions, "edtFrameCaptions"},
                                                        {lblFrameCaps, "lblFrameCaps"},
                                                        {btnTransitions, "btnTransitions"},
                                                        {btnMotionEffects, "btnMotionEffects"},
                                                        {btnBGMusic, "btnBGMusic"},
                                                        {btnFrameCaptions, "btnFrameCaptions"}};
    for (const auto &[widget, name] : named)
        widget->setObjectName(QLatin1String(name));
    // Disabled until the wizard commands connect them to the project options.
    for (QPushButton *button : {btnTransitions, btnMotionEffects, btnBGMusic, btnFrameCaptions})
        button->setEnabled(false);
    // IsCaptionsRowShown reads the hidden state of the button, so hiding the three here is what
    // makes the row start as closed. ShowCaptionsRow opens it.
    for (QWidget *w : std::initializer_list<QWidget *>{edtFrameCaptions, lblFrameCaps, btnFrameCaptions})
        w->hide();
}

void TMainWindowLayout::CreateDetailsPanel()
{
    pnlSSDetails = new QWidget(pnlSlideshow);
    pnlSSDetails->setObjectName(QStringLiteral("pnlSSDetails"));
    pnlSSDetails->installEventFilter(this);
    pnlSSDetails->resize(pnlSSDetails->width(), DetailsHeight);
    auto *details = new QGridLayout(pnlSSDetails);
    // The right margin of 40 keeps the texts clear of the expand and collapse buttons, which stand
    // outside the grid layout, 20 wide and 12 from the edge.
    details->setContentsMargins(8, 6, 40, 6);
    details->setHorizontalSpacing(8);
    details->setVerticalSpacing(2);
    lblFileCount2 = MakeLabel(QStringLiteral("Image Count:"), pnlSSDetails);
    lblFileCount = MakeLabel(QStringLiteral("0"), pnlSSDetails);
    lblSSTime = MakeLabel(QStringLiteral("0 Sec."), pnlSSDetails);
    lblSizeDVD = MakeLabel(QStringLiteral("0 MB (DVD Format)"), pnlSSDetails);
    lblSizeVCD = MakeLabel(QStringLiteral("0 MB (VCD Format)"), pnlSSDetails);
    // Labels have no double-click signal, so eventFilter catches the double click on either of
    // them.
    for (QLabel *size : {lblSizeDVD, lblSizeVCD}) {
        size->setToolTip(QStringLiteral("Double click to switch between the VCD and SVCD estimate"));
        size->installEventFilter(this);
    }
    // Counts and length, then the two size estimates, one a line: the side may be narrow.
    details->addWidget(lblFileCount2, 0, 0);
    details->addWidget(lblFileCount, 0, 1);
    details->addWidget(MakeLabel(QStringLiteral("Duration:"), pnlSSDetails), 1, 0);
    details->addWidget(lblSSTime, 1, 1);
    details->addWidget(lblSizeDVD, 2, 0, 1, 2);
    details->addWidget(lblSizeVCD, 3, 0, 1, 2);
    details->setColumnStretch(1, 1);
    imgExpand = new QToolButton(pnlSSDetails);
    imgExpand->setArrowType(Qt::DownArrow);
    imgExpand->setToolTip(QStringLiteral("Show the slideshow settings"));
    imgCollapse = new QToolButton(pnlSSDetails);
    imgCollapse->setArrowType(Qt::UpArrow);
    imgCollapse->setToolTip(QStringLiteral("Hide the slideshow settings"));
    // Both buttons share one place and one handler, which toggles; UpdateExpandButtons shows at
    // most one of them.
    for (QToolButton *button : {imgExpand, imgCollapse}) {
        button->setAutoRaise(true);
        button->setGeometry(0, 6, 20, 20);
        connect(button, &QToolButton::clicked, this, &TMainWindowLayout::imgCollapseClick);
    }
    // The settings panel starts open, so only the collapse button is needed at first.
    imgExpand->hide();
}

void TMainWindowLayout::CreateSettingsPanel()
{
    pnlSSSettings = new QWidget(pnlSlideshow);
    pnlSSSettings->setObjectName(QStringLiteral("pnlSSSettings"));
    QLabel *delay = MakeLabel(QStringLiteral("Display Time:"), pnlSSSettings);
    delay->setGeometry(SettingsLabelLeft, SettingsRowTop, SettingsEditLeft - SettingsLabelLeft - 4,
                       SettingsEditHeight);
    spnSSDelay_ = new TQSpinEdit(pnlSSSettings);
    spnSSDelay_->SetMinValue(1);
    spnSSDelay_->SetMaxValue(999);
    // The value can be read but not typed in here.
    spnSSDelay_->setReadOnly(true);
    spnSSDelay_->setGeometry(SettingsEditLeft, SettingsRowTop, 70, SettingsEditHeight);
    PlaceSettingsRow(pnlSSSettings, 1, QStringLiteral("Transitions:"), edtTransitionEffects, btnTransitions);
    PlaceSettingsRow(pnlSSSettings, 2, QStringLiteral("Motion Effects:"), edtMotionEffects, btnMotionEffects);
    PlaceSettingsRow(pnlSSSettings, 3, QStringLiteral("Music:"), edtBGMusicList, btnBGMusic);
    // The captions row is the last one, so hiding it leaves no gap: LayoutSlideshowPanel just ends
    // the panel one row higher. Its label is asked for because it has to be hidden along with the
    // edit and the button.
    PlaceSettingsRow(pnlSSSettings, 4, QStringLiteral("Frame Captions:"), edtFrameCaptions, btnFrameCaptions,
                     &lblFrameCaps);
}

// The panels made here get a top of 0 for the time being; LayoutImagePanel moves them to the
// bottom of pnlImage once their heights are known.
void TMainWindowLayout::CreateImageFunctions(const TMediaPanelFactory &makeMediaPanel)
{
    lblCurrentFrame = MakeLabel(QString(), pnlImage);
    lblCurrentFrame->setObjectName(QStringLiteral("lblCurrentFrame"));
    // eventFilter waits for a Ctrl+Alt click on this label.
    lblCurrentFrame->installEventFilter(this);
    lblCurrentFrame->setGeometry(PreviewLeft, 4, 400, 18);
    bvlPreview = new QFrame(pnlImage);
    bvlPreview->setObjectName(QStringLiteral("bvlPreview"));
    bvlPreview->setFrameShape(QFrame::StyledPanel);
    bvlPreview->setFrameShadow(QFrame::Sunken);
    bvlPreview->move(PreviewLeft, PreviewTop);
    ieImage = new TImageView(pnlImage);
    ieImage->setObjectName(QStringLiteral("ieImage"));
    ieImage->SetBackgroundColor(Qt::black);
    // Qt fills the widget with its Window colour before the view paints, so that colour is made
    // black as well.
    ieImage->setAutoFillBackground(true);
    QPalette black = ieImage->palette();
    black.setColor(QPalette::Window, Qt::black);
    ieImage->setPalette(black);
    pbrload = new QProgressBar(pnlImage);
    pbrload->setObjectName(QStringLiteral("pbrload"));
    // The range matches the percent that SetLoadGauge clamps to.
    pbrload->setRange(0, 100);
    pbrload->setTextVisible(false);

    pnlImageFunctions = new QWidget(pnlImage);
    pnlImageFunctions->setObjectName(QStringLiteral("pnlImageFunctions"));
    pnlImageFunctions->setGeometry(PreviewLeft, 0, 400, 60);
    // A captioned effect combo of the frame panel at a row.
    const auto effectCombo = [this](const QString &caption, const QString &name, int top,
                                    TEffectComboBox::TPaint paint, TEffectComboBox::TMeasure measure,
                                    void (*fill)(QComboBox &, const QString &), TOwnerDrawPainter painter) {
        MakeLabel(caption, pnlImageFunctions)->setGeometry(0, top, 96, 22);
        auto *combo = new TEffectComboBox(paint, pnlImageFunctions, measure);
        combo->setObjectName(name);
        fill(*combo, QString());
        // The painter came in by value, so it can be moved on without a copy.
        SetOwnerDraw(*combo, std::move(painter));
        combo->setGeometry(100, top, 260, 22);
        return combo;
    };
    cmbFMotionEffect = effectCombo(QStringLiteral("Motion Effect:"), QStringLiteral("cmbFMotionEffect"), 4,
                                   &DrawMotionEffectItem, &MotionEffectItemWidth, &FillMotionEffectComboItems,
                                   MotionEffectItemPainter());
    cmbImageTrans =
        effectCombo(QStringLiteral("Transition:"), QStringLiteral("cmbImageTrans"), 32, &DrawTransitionItem,
                    nullptr, &FillTransitionComboItems, TransitionItemPainter());
    // The corner position is temporary; only the size of the button counts, and
    // ArrangeFrameButtons finds its place.
    btnDefaultDisplayTime = new QPushButton(QStringLiteral("Default Time"), pnlImageFunctions);
    btnDefaultDisplayTime->setObjectName(QStringLiteral("btnDefaultDisplayTime"));
    btnDefaultDisplayTime->setGeometry(0, 0, 90, 22);
    // Frame editing comes with the frame controls.
    for (QWidget *w :
         std::initializer_list<QWidget *>{cmbFMotionEffect, cmbImageTrans, btnDefaultDisplayTime})
        w->setEnabled(false);

    // The video controls share their place with the frame controls. LayoutImagePanel moves both to
    // the same top and reserves the height of the one in use, judged by whether this panel is
    // hidden.
    pnlVideoFunctions = new QWidget(pnlImage);
    pnlVideoFunctions->setObjectName(QStringLiteral("pnlVideoFunctions"));
    pnlVideoFunctions->setGeometry(PreviewLeft, 0, 400, 60);
    pnlVideoFunctions->hide();
    // The factory is given references to the view and the video panel, so both must exist by now.
    // LayoutImagePanel uses the result without a check, so it must not be null.
    FMediaView = makeMediaPanel(*ieImage, *pnlVideoFunctions);

    // Unlike the video panel, this one is not hidden at creation, so the first layout reserves
    // room for it until UpdateImageCaptionSettingsDisplay decides by the caption type.
    pnlFrameCaption = new QWidget(pnlImage);
    pnlFrameCaption->setObjectName(QStringLiteral("pnlFrameCaption"));
    pnlFrameCaption->setGeometry(PreviewLeft, 0, 400, 28);
    MakeLabel(QStringLiteral("Caption:"), pnlFrameCaption)->setGeometry(0, 3, 96, 22);
    edtFrameCaption = new QLineEdit(pnlFrameCaption);
    edtFrameCaption->setObjectName(QStringLiteral("edtFrameCaption"));
    edtFrameCaption->setReadOnly(true);
    edtFrameCaption->setGeometry(100, 3, 260, 22);
}

// ---- What the panels show ----

void TMainWindowLayout::ShowSlideshowDetails(const TSlideshowDetails &details)
{
    lblFileCount2->setText(details.FileCountLabel);
    lblFileCount->setText(details.FileCountText);
    lblSSTime->setText(details.TimeText);
    lblSizeDVD->setText(details.SizeDVDText);
    SetTextColour(*lblSizeDVD, details.SizeDVDRed);
    lblSizeVCD->setText(details.SizeVCDText);
    SetTextColour(*lblSizeVCD, details.SizeVCDRed);
}

bool TMainWindowLayout::IsNoFramesHintShowing() const
{
    // The same label can carry another text, so the hint counts as showing only with its own text,
    // on the viewport and not hidden.
    return lblAddFramesWarning->parentWidget() == FThumbGrid->viewport() &&
           !lblAddFramesWarning->isHidden() && lblAddFramesWarning->text() == NoFramesHintText;
}

void TMainWindowLayout::ShowNoFramesHint(bool show)
{
    // When the label shows some other text, a call to hide the hint ends here, as both sides are
    // false, and that text stays.
    if (show == IsNoFramesHintShowing())
        return;
    if (!show) {
        lblAddFramesWarning->hide();
        return;
    }
    // Qt hides a widget whose parent changes, so show() has to come last.
    lblAddFramesWarning->setParent(FThumbGrid->viewport());
    // The height of 240 is fixed; on later resizes eventFilter changes only the width.
    lblAddFramesWarning->setGeometry(0, 0, FThumbGrid->viewport()->width(), 240);
    lblAddFramesWarning->setWordWrap(true);
    lblAddFramesWarning->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Mouse clicks go through the hint to the grid beneath it.
    lblAddFramesWarning->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(10);
    font.setBold(true);
    lblAddFramesWarning->setFont(font);
    QPalette palette = lblAddFramesWarning->palette();
    palette.setColor(QPalette::WindowText, ColorToQColor(NoFramesHintColour));
    lblAddFramesWarning->setPalette(palette);
    // Over the grid's white a child would write in the text colour of its base; the hint keeps its own.
    lblAddFramesWarning->setForegroundRole(QPalette::WindowText);
    lblAddFramesWarning->setText(NoFramesHintText);
    lblAddFramesWarning->show();
}

void TMainWindowLayout::ShowEffectsSummary(bool motion)
{
    // The motion flag picks both the project's list and the edit it is written to, and is passed
    // on so that the summary is worded for that kind.
    const TVtlProject &project = FSession.Project();
    if (motion)
        edtMotionEffects->setText(GetEffectsSummary(project.MotionEffects, true));
    else
        edtTransitionEffects->setText(GetEffectsSummary(project.Transitions, false));
}

void TMainWindowLayout::UpdateImageCaptionSettingsDisplay()
{
    const QString routine = QStringLiteral("_UpdateImageCaptionSettingsDisplay");
    FSession.AddToSlideshowLog(routine, QStringLiteral("Start"));
    const TFrameCaptions &captions = FSession.Project().FrameCaptions;
    const QString text = GetCaptionTypeText(captions);
    edtFrameCaptions->setText(text);
    FSession.AddToSlideshowLog(routine, QStringLiteral("Frame Captions: ") + text);
    // The caption type decides about the panel below the preview. For the row in the settings
    // panel, the option to show it always has a say as well.
    ShowFrameCaptionPanel(ShowsFrameCaptionPanel(captions.GetCaptionType()));
    FSession.AddToSlideshowLog(routine, QStringLiteral("ShowFrameCaptionsBox"));
    ShowCaptionsRow(ShowsCaptionsRow(AppSettings().AlwaysShowFrameCaptionsBox, captions.GetCaptionType()));
    FSession.AddToSlideshowLog(routine, QStringLiteral("End"));
}

void TMainWindowLayout::ShowMusicList()
{
    // The edit's font and present width are passed in so that the text can be fitted to it. The
    // tooltip gives the list with one entry a line.
    edtBGMusicList->setText(FSession.Music().GetBGMusicDisplayText(QFontMetrics(edtBGMusicList->font()),
                                                                   edtBGMusicList->width()));
    edtBGMusicList->setToolTip(FSession.MusicList().join(u'\n'));
}

void TMainWindowLayout::SetLoadGauge(bool visible, int percent)
{
    // A percent outside the range is pulled in, so 130 shows as 100. A hidden gauge goes back to
    // 0, so the next load does not begin with the old value.
    pbrload->setValue(visible ? std::clamp(percent, 0, 100) : 0);
    // Pictures load on a worker, so the event loop draws the gauge as it moves.
    pbrload->setVisible(visible);
}

// ---- Placement ----

void TMainWindowLayout::ApplyPanelPlacement(const TMainSettings &settings)
{
    // The two sides share the splitter's width less its handle: sizes that fill the handle too are
    // shrunk to fit, and the preview side would come back narrower at every start.
    const int total = std::max(1, splVert->width() - splVert->handleWidth());
    // A width of 0 or less stands for none stored; the preview side then gets its designed share
    // of the splitter.
    int imageWidth = settings.FImagePanelWidth;
    if (imageWidth <= 0)
        imageWidth = total * DesignedPreviewSideWidth / (DesignedFileGridWidth + DesignedPreviewSideWidth);
    // The preview side takes at least the width that shows the frame panel whole, as long as the grid
    // keeps its own least width.
    const int windowWidth = FWindow.width();
    // In a window 1000 wide, a stored 300 grows to min(373, 1000 - 160) = 373. In one 500 wide it
    // grows only to 340, which leaves the grid its 160.
    imageWidth = std::max(imageWidth, std::min(FramePanelSideWidth, windowWidth - LeftPanel->minimumWidth()));
    // The cap comes after the least width and so wins over it: at most 850 of a window 1000 wide.
    imageWidth = std::min(imageWidth, windowWidth * 85 / 100);
    splVert->setSizes({std::max(1, total - imageWidth), imageWidth});
    // This must follow setSizes, since ShowSettingsPanel refuses to hide the panel by the width
    // the preview side has at that moment.
    ShowSettingsPanel(settings.ShowSlideshowSettingsPanel);
    // The frame list's heading belongs to a user still learning the program: it shows as long as the
    // tip on cancelling the preview is enabled.
    lblSlideshowF->setVisible(settings.TipEnabled[static_cast<std::size_t>(CancelPreviewTipNumber)]);
    // The option only opens the row; when it is off, the row stays as it is.
    if (AppSettings().AlwaysShowFrameCaptionsBox)
        ShowCaptionsRow(true);
}

void TMainWindowLayout::StorePanelPlacement(TMainSettings &settings) const
{
    // The widths are taken as they stand on the screen. ApplyPanelPlacement starts from the
    // preview side's width and gives the grid what is left.
    settings.FImagePanelWidth = ImagePanel->width();
    settings.FileGridWidth = LeftPanel->width();
    settings.ShowSlideshowSettingsPanel = IsSettingsPanelShown();
}

// ---- Panel layout ----

bool TMainWindowLayout::IsSettingsPanelShown() const
{
    // isHidden tells the panel's own choice. isVisible would also be false while the window is not
    // shown yet, and the layout would take an open panel for a closed one.
    return !pnlSSSettings->isHidden();
}

void TMainWindowLayout::ShowSettingsPanel(bool show)
{
    // While the preview side is narrow the expand buttons are gone, so the panel stays shown.
    if (!show && ImagePanel->width() < NarrowPreviewSide)
        return;
    // This return also ends the round trip through LayoutSlideshowPanel and UpdateExpandButtons,
    // which calls back here.
    if (show == IsSettingsPanelShown())
        return;
    pnlSSSettings->setVisible(show);
    LayoutSlideshowPanel();
}

void TMainWindowLayout::LayoutSlideshowPanel()
{
    // The panel ends 9 below its lowest shown button. Without the captions row that is the music
    // button, at 84 and 22 high, which gives a height of 115; with the row it is 141.
    const QPushButton *lowest = IsCaptionsRowShown() ? btnFrameCaptions : btnBGMusic;
    pnlSSSettings->resize(pnlSSSettings->width(), lowest->geometry().bottom() + 1 + 9);
    const int detailsHeight = pnlSSDetails->height();
    // Open, the slideshow panel is 84 + 115 = 199 high; closed, it is 84 + 2 = 86.
    if (IsSettingsPanelShown()) {
        pnlSlideshow->resize(pnlSlideshow->width(), detailsHeight + pnlSSSettings->height());
        pnlSSSettings->move(0, detailsHeight);
    } else {
        pnlSlideshow->resize(pnlSlideshow->width(), detailsHeight + bvlHorz->height());
    }
    bvlHorz->move(bvlHorz->x(), detailsHeight);
    // The new height of pnlSlideshow must be set before this call, which gives pnlImage the rest
    // of the side.
    ImagePanelResize();
    UpdateExpandButtons();
}

void TMainWindowLayout::UpdateExpandButtons()
{
    const bool wide = ImagePanel->width() >= NarrowPreviewSide;
    imgExpand->setVisible(wide && !IsSettingsPanelShown());
    imgCollapse->setVisible(wide && IsSettingsPanelShown());
    // With no expand button there would be no way to open a closed panel. At a width of 140 both
    // buttons are hidden, so a closed panel is opened here; if it is open already, the call
    // returns at once.
    if (imgExpand->isHidden())
        ShowSettingsPanel(true);
}

void TMainWindowLayout::imgCollapseClick()
{
    ShowSettingsPanel(!IsSettingsPanelShown());
    // The view gets its new size first, so that the current frame is then shown at that size.
    LayoutImagePanel();
    FSession.View().ShowCurrentFrame(true, false);
}

void TMainWindowLayout::pnlSlideshowResize()
{
    const int panelWidth = pnlSlideshow->width();
    pnlSSDetails->resize(panelWidth, pnlSSDetails->height());
    pnlSSSettings->resize(panelWidth, pnlSSSettings->height());
    const int left = edtTransitionEffects->x();
    // The edits take what the button and the gaps leave, but end at 400 at the latest. In a panel
    // 373 wide they get 373 - 124 - 28 - 16 = 205; in one 600 wide they stop at 276. A very narrow
    // panel gives 0, not a negative width.
    const int w = std::max(0, std::min(400 - left, panelWidth - left - btnTransitions->width() - 16));
    for (QLineEdit *edit : {edtTransitionEffects, edtMotionEffects, edtBGMusicList, edtFrameCaptions})
        edit->resize(w, edit->height());
    for (QPushButton *button : {btnTransitions, btnMotionEffects, btnBGMusic, btnFrameCaptions})
        button->move(left + w + 4, button->y());
    imgExpand->move(panelWidth - imgExpand->width() - 12, imgExpand->y());
    imgCollapse->move(imgExpand->x(), imgCollapse->y());
}

bool TMainWindowLayout::IsCaptionsRowShown() const
{
    // The button speaks for the whole row, because its edit, label and button are switched
    // together.
    return !btnFrameCaptions->isHidden();
}

void TMainWindowLayout::ShowCaptionsRow(bool show)
{
    if (show == IsCaptionsRowShown())
        return;
    for (QWidget *w : std::initializer_list<QWidget *>{edtFrameCaptions, lblFrameCaps, btnFrameCaptions})
        w->setVisible(show);
    // The settings panel becomes one row higher or lower, which moves everything below it.
    LayoutSlideshowPanel();
}

bool TMainWindowLayout::PreviewAlone() const
{
    // The session's flag and the placement made here can change at different moments. Either one
    // is enough to hold off the editing layout, so none slips in between the two.
    return FSession.State().FFullScreen || FFullScreenPlaced;
}

void TMainWindowLayout::ImagePanelResize()
{
    const int w = ImagePanel->width();
    pnlSlideshow->setGeometry(0, 0, w, pnlSlideshow->height());
    pnlImage->setGeometry(0, pnlSlideshow->height(), w,
                          std::max(0, ImagePanel->height() - pnlSlideshow->height()));
    // The geometry just set belongs to editing, so in full screen the preview is placed again with
    // the rectangle of the last call.
    if (PreviewAlone())
        PlaceFullScreenPreview(true, FFullScreenViewRect);
}

void TMainWindowLayout::LayoutImagePanel()
{
    const int imageHeight = pnlImage->height();
    const int imageWidth = pnlImage->width();
    const QPoint bevel = bvlPreview->pos();
    // The bevel's left margin is repeated on the right with one more pixel, so 373 gives 360.
    const int panelWidth = std::max(0, imageWidth - 2 * bevel.x() - 1);
    // The frame panel is arranged first: its height decides where the preview ends.
    pnlImageFunctions->resize(panelWidth, pnlImageFunctions->height());
    pnlVideoFunctions->resize(panelWidth, pnlVideoFunctions->height());
    pnlFrameCaption->resize(panelWidth, pnlFrameCaption->height());
    // The combos fill the panel but end at 400 of pnlImage at the latest: 360 - 100 = 260 in a
    // side of 373, and never more than 400 - 6 - 100 = 294.
    const int comboWidth = std::max(0, std::min(pnlImageFunctions->width() - cmbFMotionEffect->x(),
                                                400 - pnlImageFunctions->x() - cmbImageTrans->x()));
    for (QWidget *w : std::initializer_list<QWidget *>{cmbFMotionEffect, cmbImageTrans, edtFrameCaption})
        w->resize(comboWidth, w->height());
    // This needs the new combo widths and sets the height of pnlImageFunctions, which is read just
    // below.
    ArrangeFrameButtons();

    // Everything is stacked up from the bottom. With an image height of 500, a frame panel of 82
    // and a caption panel of 28, the controls start at 500 - 110 - 6 = 384 and the caption at 466,
    // directly under them.
    int h = pnlVideoFunctions->isHidden() ? pnlImageFunctions->height() : pnlVideoFunctions->height();
    if (IsFrameCaptionPanelShown())
        h += pnlFrameCaption->height();
    pnlImageFunctions->move(pnlImageFunctions->x(), imageHeight - h - 6);
    pnlVideoFunctions->move(pnlVideoFunctions->x(), imageHeight - h - 6);
    pnlFrameCaption->move(pnlFrameCaption->x(), imageHeight - pnlFrameCaption->height() - 6);
    // The preview ends 8 above the controls. The video panel was given the same top, so this holds
    // for either of them. A panel too low for a preview gives a height of 0.
    bvlPreview->resize(panelWidth, std::max(0, pnlImageFunctions->y() - bevel.y() - 8));
    pbrload->setGeometry(bevel.x(), bvlPreview->geometry().bottom() + 1, bvlPreview->width(),
                         LoadGaugeHeight);
    ieImage->setGeometry(bvlPreview->geometry());
    // The rectangle starts at 0, 0, so the media view has to be a child of ieImage to cover the
    // picture.
    FMediaView->setGeometry(ieImage->rect());
    bvlHorz->resize(std::max(0, imageWidth - 2 * bvlHorz->x()), bvlHorz->height());
}

void TMainWindowLayout::ArrangeFrameButtons()
{
    // "Default Time" ends where the combos end, on the display time's row when that row leaves room
    // for it, else under the row; the panel is as high as what it holds.
    const QRect motion = cmbFMotionEffect->geometry();
    const int width = btnDefaultDisplayTime->width();
    // In a panel 360 wide with combos ending there, a button 90 wide starts at min(271, 270) =
    // 270, so it stays inside the panel.
    const int left = std::min(motion.right() + 1 + 1 - width, pnlImageFunctions->width() - width);
    QRect button(QPoint(std::max(0, left), cmbImageTrans->geometry().bottom() + 4),
                 btnDefaultDisplayTime->size());
    // Only direct children are looked at, so controls added to the panel later count too, but not
    // the inner parts of a control.
    const QList<QWidget *> controls =
        pnlImageFunctions->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // -1 means that nothing else stands at the height of the button.
    int rowRight = -1;
    int rowBottom = button.bottom();
    for (const QWidget *control : controls) {
        const QRect g = control->geometry();
        // Skipped are the button itself, hidden controls, and those wholly above or below the
        // button's height.
        if (control == btnDefaultDisplayTime || control->isHidden() || g.bottom() < button.top() ||
            g.top() > button.bottom())
            continue;
        rowRight = std::max(rowRight, g.right());
        rowBottom = std::max(rowBottom, g.bottom());
    }
    // The button keeps a gap of 6 from the row. If the row ends at 200, a button at 270 stays; if
    // it ends at 265, the button goes 4 below the lowest part of the row.
    if (rowRight >= 0 && rowRight + 6 > button.left())
        button.moveTop(rowBottom + 4);
    btnDefaultDisplayTime->setGeometry(button);
    // The button already has its final place here and is measured along with the others. If it
    // ends at 78, the panel becomes 78 + 1 + 3 = 82 high.
    int bottom = 0;
    for (const QWidget *control : controls)
        if (!control->isHidden())
            bottom = std::max(bottom, control->geometry().bottom());
    pnlImageFunctions->resize(pnlImageFunctions->width(), bottom + 1 + 3);
}

bool TMainWindowLayout::IsFrameCaptionPanelShown() const
{
    return !pnlFrameCaption->isHidden();
}

void TMainWindowLayout::ShowFrameCaptionPanel(bool show)
{
    // Without a change there is no new layout, so repeated calls cost nothing.
    if (show == IsFrameCaptionPanelShown())
        return;
    pnlFrameCaption->setVisible(show);
    // In full screen the preview fills the window; the editing layout is made when it comes back.
    if (!PreviewAlone())
        LayoutImagePanel();
}

bool TMainWindowLayout::eventFilter(QObject *watched, QEvent *event)
{
    // Panels report sizes while the window is still being made.
    if (!FActive)
        return QObject::eventFilter(watched, event);
    // The resize branches only react and let the event go on to the widget. Setting sizes in them
    // leads to resize events of the inner panels, which come back here and take the next step.
    if (event->type() == QEvent::Resize) {
        if (watched == ImagePanel) {
            ImagePanelResize();
            UpdateExpandButtons();
        } else if (watched == pnlSlideshow) {
            pnlSlideshowResize();
        } else if (watched == pnlSSDetails) {
            UpdateExpandButtons();
        } else if (watched == pnlImage) {
            if (!PreviewAlone())
                LayoutImagePanel();
        } else if (watched == FThumbGrid) {
            // The hint follows the grid's width.
            if (IsNoFramesHintShowing())
                lblAddFramesWarning->resize(FThumbGrid->viewport()->width(), lblAddFramesWarning->height());
        }
    } else if (event->type() == QEvent::Paint && watched == pnlImage && FSession.State().FFullScreen &&
               !FFullScreenViewRect.isEmpty()) {
        // The bars beside a preview at the output's proportions show the project's background across
        // the whole screen, as the view does around its picture.
        QImage bars(pnlImage->size(), QImage::Format_RGB32);
        // The bars are painted into a picture the size of the panel and drawn in one go. Returning
        // true keeps the panel from painting over them.
        PaintImageViewBackground(bars, ieImage->Background(), ieImage->Image());
        QPainter painter(pnlImage);
        painter.drawImage(0, 0, bars);
        return true;
    } else if (event->type() == QEvent::MouseButtonRelease && watched == lblCurrentFrame &&
               static_cast<QMouseEvent *>(event)->modifiers() == (Qt::ControlModifier | Qt::AltModifier)) {
        // The preview takes the proportions of the output format the shows are made for.
        const double aspect =
            GetOutputFormatAspectRatio(AppSettings().OptimizeOutputForFormat, BurnDefaultsArePAL());
        // A format without a usable ratio gives no positive value; the view then keeps its size,
        // and the division below is avoided.
        if (aspect > 0) {
            // The ratio is meant for the picture area, so the height of the view's frame is added
            // on top: a viewport 320 wide at 4:3 gets 240 plus the frame. The size lasts until
            // LayoutImagePanel next sets it.
            const int frame = ieImage->height() - ieImage->viewport()->height();
            ieImage->resize(ieImage->width(),
                            static_cast<int>(std::lround(ieImage->viewport()->width() / aspect)) + frame);
        }
        return true;
    } else if (event->type() == QEvent::MouseButtonDblClick &&
               (watched == lblSizeDVD || watched == lblSizeVCD)) {
        // Both size labels switch the same estimate, whichever was clicked.
        FSession.Details().ToggleEstimatedVCDSize();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TMainWindowLayout::PlaceFullScreenPreview(bool fullScreen, const QRect &viewRect)
{
    // Both values are kept because ImagePanelResize repeats the placement with them, and the
    // painting of the bars depends on the rectangle.
    FFullScreenViewRect = viewRect;
    FFullScreenPlaced = fullScreen;
    // Full screen is the preview alone: no menus above it and no status strip below it (when the window
    // has one: none is made here).
    FWindow.menuBar()->setVisible(!fullScreen && !FSession.State().FHideAll);
    if (auto *bar = FWindow.findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly)) {
        static const char *const hiddenByFullScreen = "hiddenByFullScreen";
        // The mark on the bar records that full screen hid it. A bar that was hidden before is not
        // marked and stays hidden afterwards, and a repeated call in full screen leaves the mark
        // as it is.
        if (fullScreen && !bar->isHidden()) {
            bar->setProperty(hiddenByFullScreen, true);
            bar->hide();
        } else if (!fullScreen && bar->property(hiddenByFullScreen).toBool()) {
            bar->setProperty(hiddenByFullScreen, false);
            bar->show();
        }
    }
    // The session's full-screen flag must be cleared before this is reached; otherwise
    // ImagePanelResize would see the preview as still alone and place it for full screen again.
    if (!fullScreen) {
        ImagePanelResize();
        LayoutImagePanel();
        return;
    }
    // The preview alone: its panel fills the window's side, the view the panel or the given rectangle.
    pnlImage->setGeometry(ImagePanel->rect());
    // Without a rectangle the view fills the panel. With one, screen coordinates become panel
    // coordinates: on a screen starting at 1920, with the panel at the window's corner, a left
    // edge of 2160 becomes 240.
    if (viewRect.isEmpty())
        ieImage->setGeometry(pnlImage->rect());
    else
        // The rectangle is on the screen, which the full-screen window covers from its origin (the window
        // system may not have moved the window there yet).
        ieImage->setGeometry(
            viewRect.translated(-pnlImage->mapTo(&FWindow, QPoint(0, 0)) -
                                (FWindow.screen() ? FWindow.screen()->geometry().topLeft() : QPoint(0, 0))));
    // The bevel, the gauge and the frame controls keep their places in the same panel, so the view
    // has to be brought in front of them.
    ieImage->raise();
}

} // namespace vtl
