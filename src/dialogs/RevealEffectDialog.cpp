/*
 * Lets the user choose which page objects show at the start and at the end of a reveal, and the
 * transition between the two pictures. A changed check mark goes straight into the object's reveal
 * mode, so the previews are rendered from the live frame, and cancelling puts back the modes saved
 * when the lists were filled. Changes to the lists, transition, share or format restart one
 * single-shot timer. Its tick renders stale pictures, runs the transition and starts the timer
 * again for the repeat. The transition and the share stay in their controls until Settings reads
 * them.
 */
#include "dialogs/RevealEffectDialog.h"

#include "dialogs/DialogButtons.h"
#include "editor/MailAndHelp.h"
#include "model/Globals.h"
#include "output/OutputFormats.h"
#include "output/widgets/CropRatioMenu.h"
#include "pages/ItemPictures.h"
#include "pages/PageRenderer.h"
#include "pages/PageSurface.h"
#include "pages/widgets/PageEditFrame.h"
#include "pages/widgets/PageFrameSurface.h"
#include "platform/Dialogs.h"
#include "render/MotionEffectGlobals.h"
#include "render/TransitionEffects.h"
#include "render/widgets/EffectComboBox.h"
#include "render/widgets/EffectLists.h"
#include "render/widgets/ImageView.h"
#include "utility/widgets/MessageBoxes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vtl {

namespace {

constexpr int VisibleListItems = 4;

// A text is listed by its caption, so an empty text gets an empty title. What is neither text nor
// picture counts as a shape.
QString ObjectTitle(TPageObjectControl *object)
{
    if (auto *label = dynamic_cast<TVtlLabelControl *>(object))
        return label->Label().Caption;
    if (dynamic_cast<TVtlImageControl *>(object))
        return QStringLiteral("Picture");
    return QStringLiteral("Shape");
}

// The list picture of an object, on the list's colour: a text's first letter in its font and colour
// ("A" for an empty text), a shape or picture as the page shows it, fitted into the item's picture.
QIcon ObjectPicture(TPageObjectControl *object, const QColor &background)
{
    if (auto *label = dynamic_cast<TVtlLabelControl *>(object)) {
        const TVtlLabel &text = label->Label();
        return QIcon(
            QPixmap::fromImage(TextSampleItemPicture(text.Caption, text.Font, text.FontColor, background)));
    }
    QPixmap picture(ItemPictureShownSize);
    picture.fill(background);
    // An object without width or height leaves the plain background, since there would be nothing
    // to grab and scale.
    if (object->width() > 0 && object->height() > 0) {
        QPainter painter(&picture);
        const QPixmap fitted =
            object->grab().scaled(ItemPictureShownSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Keeping the aspect ratio can leave one side short, so half the difference goes on each
        // side: a picture 10 pixels narrower than the item starts 5 pixels in.
        painter.drawPixmap((picture.width() - fitted.width()) / 2, (picture.height() - fitted.height()) / 2,
                           fitted);
    }
    return QIcon(picture);
}

} // namespace

// The values and lists are filled before the change signals of the lists, the transition box and
// the share box are connected, so filling them does not run ListChanged or request previews. The
// frame is held by reference and its objects by pointer, so both must outlive the dialog. A
// display time of zero or less becomes 5 seconds.
TdlgRevealEffect::TdlgRevealEffect(TfrmTitlePageEditor_EditFrame &frame, const TRevealSettings &reveal,
                                   double displaySeconds, QWidget *parent)
    : QDialog(parent)
    , FFrame(frame)
    , FReveal(reveal)
    , FDisplaySeconds(displaySeconds > 0 ? displaySeconds : 5)
{
    setObjectName(QStringLiteral("dlgRevealEffect"));
    setWindowTitle(QStringLiteral("Reveal Effect"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Delayed display of text and objects on your frame"), this));
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    grid->addWidget(new QLabel(QStringLiteral("Show at start:"), this), 0, 0);
    auto *showAtEnd = new QLabel(QStringLiteral("Show at end:"), this);
    showAtEnd->setObjectName(QStringLiteral("lblShowAtEnd"));
    grid->addWidget(showAtEnd, 0, 1);
    // A transparent transition greys the end list with its heading and links.
    FEndControls.push_back(showAtEnd);
    cbxObjectsAtStart = new QListWidget(this);
    cbxObjectsAtStart->setObjectName(QStringLiteral("cbxObjectsAtStart"));
    cbxObjectsAtEnd = new QListWidget(this);
    cbxObjectsAtEnd->setObjectName(QStringLiteral("cbxObjectsAtEnd"));
    // Each list shows four items' pictures; the dialog's height follows only the pictures' shape.
    for (QListWidget *list : {cbxObjectsAtStart, cbxObjectsAtEnd}) {
        list->setIconSize(ItemPictureShownSize);
        // Each item gets 6 pixels beyond its picture, and the frame counts at top and bottom: with
        // pictures 40 pixels high and a frame of 1, the list is 4 * 46 + 2 = 186 pixels high.
        list->setFixedHeight(VisibleListItems * (ItemPictureShownSize.height() + 6) + 2 * list->frameWidth());
    }
    grid->addWidget(cbxObjectsAtStart, 1, 0);
    grid->addWidget(cbxObjectsAtEnd, 1, 1);
    // "Select All" and "Deselect All" under each list.
    auto links = [this, grid](QListWidget *list, int column, bool atStart) {
        auto *row = new QHBoxLayout;
        for (const bool check : {true, false}) {
            auto *button =
                new QPushButton(check ? QStringLiteral("Select All") : QStringLiteral("Deselect All"), this);
            button->setObjectName(QStringLiteral("btn%1%2").arg(
                atStart ? QStringLiteral("Start") : QStringLiteral("End"),
                check ? QStringLiteral("SelectAll") : QStringLiteral("DeselectAll")));
            button->setFlat(true);
            // The list and both flags are captured by value, because the loop variable and the
            // parameters are gone by the time the button is clicked.
            connect(button, &QPushButton::clicked, this,
                    [this, list, atStart, check] { CheckAll(list, atStart, check); });
            row->addWidget(button);
            if (!atStart)
                FEndControls.push_back(button);
        }
        row->addStretch();
        grid->addLayout(row, 4, column);
    };
    links(cbxObjectsAtStart, 0, true);
    links(cbxObjectsAtEnd, 1, false);
    // A double click toggles the item under the pointer.
    for (QListWidget *list : {cbxObjectsAtStart, cbxObjectsAtEnd})
        connect(list, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem *item) {
            // The new state raises itemChanged, so a double click takes the same path through
            // ListChanged as a click on the check box.
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        });
    ieStartSelectImage = new TImageView(this);
    ieStartSelectImage->setToolTip(QStringLiteral("The frame as it appears when first displayed"));
    ieEndSelectImage = new TImageView(this);
    ieMotionPreview = new TImageView(this);
    ieMotionPreview->setObjectName(QStringLiteral("ieMotionPreview"));
    ieStartSelectImage->setObjectName(QStringLiteral("ieStartSelectImage"));
    ieEndSelectImage->setObjectName(QStringLiteral("ieEndSelectImage"));
    LayOutViews();
    grid->addWidget(ieStartSelectImage, 2, 0);
    grid->addWidget(ieEndSelectImage, 2, 1);
    lblPreview = new QLabel(QStringLiteral("Preview"), this);
    lblPreview->setObjectName(QStringLiteral("lblPreview"));
    lblPreview->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    grid->addWidget(lblPreview, 3, 0);
    grid->addWidget(ieMotionPreview, 3, 1);
    // A right click on "Preview" chooses the output format the page is designed for.
    popFormats = new QMenu(this);
    popFormats->setObjectName(QStringLiteral("popFormats"));
    QAction *none = popFormats->addAction(QStringLiteral("None"));
    QAction *separator = popFormats->addSeparator();
    AddCropRatioMenuItems(popFormats, separator, none, [this](QAction *item) {
        // The choice goes into the application settings at once and is not among the things reject
        // puts back. It has to be stored first, because LayOutViews reads the format from there.
        AppSettings().OptimizeOutputForFormat = CropRatioItemFormat(item);
        item->setChecked(true);
        // The views take their new shape first, since FitToPanels measures them and the preview
        // renders at their size.
        LayOutViews();
        FitToPanels();
        RequestPreview(true);
    });
    lblPreview->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lblPreview, &QLabel::customContextMenuRequested, this,
            [this](QPoint at) { popFormats->popup(lblPreview->mapToGlobal(at)); });
    auto *form = new QHBoxLayout;
    form->addWidget(new QLabel(QStringLiteral("Reveal Transition:"), this));
    // The items are transition numbers; the box and its list show each by its picture and name.
    cmbTransition = new TEffectComboBox(&DrawTransitionItem, this);
    cmbTransition->setObjectName(QStringLiteral("cmbTransition"));
    FillRevealTransitionList(*cmbTransition, true);
    SetOwnerDraw(*cmbTransition, TransitionItemPainter());
    cmbTransition->setMinimumWidth(240);
    form->addWidget(cmbTransition);
    form->addWidget(new QLabel(QStringLiteral("View end objects for"), this));
    spnPercentStationary = new QSpinBox(this);
    spnPercentStationary->setObjectName(QStringLiteral("spnPercentStationary"));
    // With 90 as the highest share, at least a tenth of the display time is left for what comes
    // before the end picture stands still.
    spnPercentStationary->setRange(0, 90);
    spnPercentStationary->setSingleStep(5);
    form->addWidget(spnPercentStationary);
    form->addWidget(new QLabel(QStringLiteral("% of the display time"), this));
    layout->addLayout(form);
    QHBoxLayout *buttons = CreateOKCancelRow(this, {.Closing = TRowClosing::AcceptReject});
    auto *help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("btnHelp"));
    buttons->addWidget(help);
    connect(help, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("index19.htm#Reveal_Effects"), MessageBoxHost()); });
    layout->addLayout(buttons);

    tmrTransition = new QTimer(this);
    // Single shot, because PreviewTick starts the timer again itself, with the repeat time instead
    // of the request delay.
    tmrTransition->setSingleShot(true);
    connect(tmrTransition, &QTimer::timeout, this, &TdlgRevealEffect::PreviewTick);

    // The frame's transition (unset: the default) is its item, added when not listed.
    const QString item = QString::number(GetRevealTransition(reveal.Transition));
    // The match must be exact, so that transition 1 does not find the item 12.
    int index = cmbTransition->findText(item, Qt::MatchExactly);
    if (index < 0) {
        cmbTransition->addItem(item);
        index = cmbTransition->count() - 1;
    }
    cmbTransition->setCurrentIndex(index);
    // The share is kept as a fraction and shown in whole percent, so 0.35 becomes 35. Rounding
    // keeps a float just below a whole percent from losing one, and the box's range holds a share
    // above 0.9 at 90.
    spnPercentStationary->setValue(static_cast<int>(std::lround(reveal.PercentStationary * 100)));
    FillLists();
    UpdateEnabling();

    connect(cbxObjectsAtStart, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        ListChanged(cbxObjectsAtStart, cbxObjectsAtStart->row(item), true);
    });
    connect(cbxObjectsAtEnd, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        ListChanged(cbxObjectsAtEnd, cbxObjectsAtEnd->row(item), false);
    });
    connect(cmbTransition, &QComboBox::currentIndexChanged, this, [this] {
        UpdateEnabling();
        // The start and end pictures do not depend on the transition or the share, so they are not
        // marked stale. The extra picture of a transparent transition is made by PreviewTick when
        // there is none yet.
        RequestPreview(false);
    });
    connect(spnPercentStationary, &QSpinBox::valueChanged, this, [this] { RequestPreview(false); });
    RequestPreview(true);
}

void TdlgRevealEffect::SetViewBackground(TColor colour)
{
    for (TImageView *view : {ieStartSelectImage, ieEndSelectImage, ieMotionPreview})
        view->SetBackgroundColor(ColorToQColor(colour));
    // This restarts a timer that is still waiting, so a call right after the constructor leads to
    // one first preview, not two.
    RequestPreview(true);
}

void TdlgRevealEffect::LayOutViews()
{
    constexpr int ViewWidth = 192;
    const double aspect =
        GetOutputFormatAspectRatio(AppSettings().OptimizeOutputForFormat, BurnDefaultsArePAL());
    // The height follows from the fixed width: 192 / (4/3) = 144 for 4:3 and 108 for 16:9. An
    // aspect of zero or less falls back to 4:3, which also avoids dividing by zero.
    const int height = static_cast<int>(std::lround(ViewWidth / (aspect > 0 ? aspect : 4.0 / 3.0)));
    for (TImageView *view : {ieStartSelectImage, ieEndSelectImage, ieMotionPreview})
        view->setFixedSize(ViewWidth, height);
}

void TdlgRevealEffect::FitToPanels()
{
    // The height the lists, the pictures and the rows below need, and no more; the width the user gave
    // unless the panels need more.
    layout()->activate();
    // Without activating the layout first, the hint could still hold the old height of the views.
    const QSize wanted = sizeHint();
    // Only the width takes the larger value. The height is set outright, so the window also gets
    // lower again after a change to a wider format.
    resize(std::max(width(), wanted.width()), wanted.height());
    // Centred vertically on the screen's work area, its top kept on the screen.
    if (const QScreen *shown = screen()) {
        const QRect area = shown->availableGeometry();
        // The horizontal position stays. In a work area 1000 pixels high, a window of 700 with its
        // frame starts 150 below the top; one taller than the area would give a negative offset,
        // which becomes 0.
        move(x(), area.top() + std::max(0, (area.height() - frameGeometry().height()) / 2));
    }
}

// Both lists are filled in the order of FObjects, so a row number means the same object in either
// list, in FObjects and in FSavedModes. ListChanged and reject rely on this, so the lists must not
// be sorted or filtered on their own.
void TdlgRevealEffect::FillLists()
{
    FFilling = true;
    FObjects = FFrame.CollectPageObjects(false);
    // The modes found here are the ones reject restores. Calling this again after an edit would
    // make the edited modes the ones to go back to.
    FSavedModes.clear();
    cbxObjectsAtStart->clear();
    cbxObjectsAtEnd->clear();
    for (TPageObjectControl *object : FObjects) {
        const TRevealMode mode = object->RevealEffectMode();
        FSavedModes.push_back(mode);
        const QIcon picture = ObjectPicture(object, cbxObjectsAtStart->palette().color(QPalette::Base));
        auto *start = new QListWidgetItem(picture, ObjectTitle(object), cbxObjectsAtStart);
        start->setCheckState(ShownAtStart(mode) ? Qt::Checked : Qt::Unchecked);
        auto *end = new QListWidgetItem(picture, ObjectTitle(object), cbxObjectsAtEnd);
        end->setCheckState(ShownAtEnd(mode) ? Qt::Checked : Qt::Unchecked);
    }
    FFilling = false;
}

// Turns one changed check mark into the object's new mode, then writes that mode back into both
// lists. The toggle rule decides the final marks, so neither the changed box nor its partner in
// the other list can be assumed to be right already.
void TdlgRevealEffect::ListChanged(QListWidget *list, int row, bool atStart)
{
    // While FFilling is set, the change comes from code and not from the user. Without this test,
    // the two setCheckState calls below would call this method again from within itself.
    if (FFilling || row < 0 || row >= static_cast<int>(FObjects.size()))
        return;
    TPageObjectControl *object = FObjects[row];
    const TRevealMode mode = object->RevealEffectMode();
    const bool checked = list->item(row)->checkState() == Qt::Checked;
    const TRevealMode next = atStart ? ToggleShownAtStart(mode, checked) : ToggleShownAtEnd(mode, checked);
    object->SetRevealEffectMode(next);
    FFilling = true;
    cbxObjectsAtStart->item(row)->setCheckState(ShownAtStart(next) ? Qt::Checked : Qt::Unchecked);
    cbxObjectsAtEnd->item(row)->setCheckState(ShownAtEnd(next) ? Qt::Checked : Qt::Unchecked);
    FFilling = false;
    RequestPreview(true);
}

// Passes each row through ListChanged, so the buttons follow the same rule as a single click. The
// flag is up only while the box is set and must be down before the call, because ListChanged
// returns at once when it is up. The preview requests restart the same timer, so a long list still
// gives one preview.
void TdlgRevealEffect::CheckAll(QListWidget *list, bool atStart, bool check)
{
    for (int row = 0; row < list->count(); ++row) {
        FFilling = true;
        list->item(row)->setCheckState(check ? Qt::Checked : Qt::Unchecked);
        FFilling = false;
        ListChanged(list, row, atStart);
    }
}

// Header items start with ">" and give -1, as does a box with nothing selected. Other text that is
// not a number is treated as an unset transition.
int TdlgRevealEffect::SelectedTransition() const
{
    const QString text = cmbTransition->currentText();
    if (text.startsWith(u'>') || cmbTransition->currentIndex() < 0)
        return -1;
    bool ok = false;
    const int number = text.toInt(&ok);
    return RevealTransitionType(ok ? number : RevealTransitionUnset);
}

void TdlgRevealEffect::UpdateEnabling()
{
    const int type = SelectedTransition();
    // The -1 of a header is kept away from the engine's test and counts as not transparent, so the
    // end list stays usable.
    const bool transparent = type > 0 && IsTransparentTransition(type);
    cbxObjectsAtEnd->setEnabled(!transparent);
    for (QWidget *link : FEndControls)
        link->setEnabled(!transparent);
}

// Passing false leaves FStale as it is, so a later change of the share cannot cancel the rendering
// an earlier list change asked for. Starting a running timer begins the wait again, so a burst of
// changes ends in one preview.
void TdlgRevealEffect::RequestPreview(bool newPictures)
{
    if (newPictures)
        FStale = true;
    tmrTransition->start(TRevealPreviewSchedule::RequestDelayMs);
}

// The repeat is started only at the end of a full run. A header item or an exception therefore
// stops the preview until the next request.
void TdlgRevealEffect::PreviewTick()
{
    tmrTransition->stop();
    const int type = SelectedTransition();
    // FStale is left alone here, so changes made while a header is selected are still rendered
    // once a real transition is chosen.
    if (type < 0) {
        ieMotionPreview->Clear();
        return;
    }
    try {
        // A transparent transition reveals only the objects that come with it: their transparency
        // picture (fuchsia where nothing is) slides over the start picture.
        const bool transparent = IsTransparentTransition(type);
        // A width of 1 marks that there is no transparency picture, which is how the branch for
        // plain transitions below leaves it. A switch from a plain to a transparent transition
        // therefore renders one even when nothing is stale.
        if (transparent && (FStale || WorkBitmap().width() <= 1)) {
            (void)CheckSettings(false);
            // The surface is filled after CheckSettings, because that call can tick start boxes
            // and so change the modes of objects on the page.
            TPageSurface surface;
            FrameToSurface(FFrame, surface);
            TPageRenderer renderer(surface);
            TPageRenderOptions options;
            // This picture has the size of the motion view itself, unlike the start and end
            // pictures, which are rendered at double size.
            options.Width = ieMotionPreview->width();
            options.Height = ieMotionPreview->height();
            options.Kind = TPageRenderKind::Transparency;
            options.Direct = false;
            WorkBitmap() = renderer.RenderToBitmap(options);
        }
        // FStale is tested afresh, since CheckSettings may have set it through ListChanged a
        // moment ago; the start picture then shows the added objects in this same run.
        if (FStale) {
            // After an edit, an old transparency picture no longer fits the page. Shrinking it to
            // one pixel makes the next transparent transition render a new one.
            if (!transparent)
                WorkBitmap() = QImage(1, 1, QImage::Format_RGB32);
            TPageSurface surface;
            FrameToSurface(FFrame, surface);
            TPageRenderer renderer(surface);
            TPageRenderOptions options;
            // Twice the size of the view in each direction, so 384 by 288 pixels for a view of 192
            // by 144.
            options.Width = ieStartSelectImage->width() * 2;
            options.Height = ieStartSelectImage->height() * 2;
            options.Kind = TPageRenderKind::Initial;
            ieStartSelectImage->SetImage(renderer.RenderToBitmap(options));
            options.Kind = TPageRenderKind::Page;
            ieEndSelectImage->SetImage(renderer.RenderToBitmap(options));
            // Cleared only once both pictures are made, so after an exception the next request
            // renders them again.
            FStale = false;
        }
        const TRevealPreviewTiming timing =
            RevealPreviewTiming(FDisplaySeconds, spnPercentStationary->value() / 100.0);
        // The order matters: PrepareTransition is called while the start picture is in the view,
        // and the end picture is set after it as the one to arrive at.
        ieMotionPreview->SetImage(ieStartSelectImage->ShownImage());
        ieMotionPreview->PrepareTransition();
        ieMotionPreview->SetImage(ieEndSelectImage->ShownImage());
        FLastTransitionMs = timing.TransitionMs;
        // A reveal is drawn in the plain look, as in the video.
        PanZoomStationaryFraction = 0;
        ApplyTransitionLook(TTransitionLook());
        (void)ieMotionPreview->RunTransition(static_cast<TIETransitionType>(type), timing.TransitionMs);
        // This also replaces the shorter wait that a list change during this run may have started.
        tmrTransition->start(timing.RepeatMs);
    } catch (const std::exception &) {
        // The preview stops quietly.
    }
}

// Starts from the settings the dialog was opened with, so fields it has no control for pass
// through unchanged. The result is always enabled, so accepting the dialog turns the reveal on.
TRevealSettings TdlgRevealEffect::Settings() const
{
    TRevealSettings s = FReveal;
    const int type = SelectedTransition();
    // Engine types are one higher than the stored numbers, so type 12 is stored as 11. For a
    // header or type 0, the earlier transition is kept.
    s.Transition = static_cast<std::int16_t>(type > 0 ? type - 1 : s.Transition);
    s.Enabled = true;
    s.PercentStationary = static_cast<float>(spnPercentStationary->value() / 100.0);
    return s;
}

// Tells whether the settings describe a reveal that can be used. It is more than a test: with a
// transparent transition it can tick start boxes, even without messages, and PreviewTick calls it
// for that effect and ignores the result.
bool TdlgRevealEffect::CheckSettings(bool withMessages)
{
    const int type = SelectedTransition();
    if (type > 0 && IsTransparentTransition(type))
        for (int row = 0; row < cbxObjectsAtEnd->count(); ++row)
            if (cbxObjectsAtEnd->item(row)->checkState() != Qt::Checked &&
                cbxObjectsAtStart->item(row)->checkState() != Qt::Checked) {
                // The object was ticked in neither list. Setting the box raises itemChanged, so
                // ListChanged also updates the object's mode and requests new pictures.
                cbxObjectsAtStart->item(row)->setCheckState(Qt::Checked);
            }
    // With no rows at all this stays true, so an empty page also counts as having nothing to
    // reveal.
    bool allBoth = true;
    for (int row = 0; row < cbxObjectsAtEnd->count(); ++row)
        allBoth = allBoth && cbxObjectsAtEnd->item(row)->checkState() == Qt::Checked &&
                  cbxObjectsAtStart->item(row)->checkState() == Qt::Checked;
    if (allBoth) {
        if (!withMessages)
            return false;
        // Closing the message without an answer counts as No, since just mrYes goes on.
        if (MessageDlg(
                QStringLiteral(
                    "You have not specified any objects to reveal.  Are you sure you want to continue?"),
                TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
            return false;
    }
    if (type < 0) {
        if (withMessages)
            MessageDlg(QStringLiteral("You have not selected a valid transition effect."),
                       TMsgDlgType::mtInformation, mbOK);
        return false;
    }
    return true;
}

// A refused check leaves the dialog open with its preview running. The object modes need no
// storing here, because ListChanged has already written them to the page.
void TdlgRevealEffect::accept()
{
    if (!CheckSettings(true))
        return;
    tmrTransition->stop();
    FReveal = Settings();
    QDialog::accept();
}

// Qt also calls this for the Escape key and the window's close button, so those restore the modes
// just as Cancel does.
void TdlgRevealEffect::reject()
{
    tmrTransition->stop();
    for (size_t i = 0; i < FObjects.size() && i < FSavedModes.size(); ++i)
        FObjects[i]->SetRevealEffectMode(FSavedModes[i]);
    QDialog::reject();
}

bool RunRevealEffectDialog(QWidget *owner, TfrmTitlePageEditor_EditFrame &frame, TRevealSettings &reveal,
                           const TRevealDialogOptions &options)
{
    TdlgRevealEffect dialog(frame, reveal, options.DisplaySeconds, owner);
    dialog.SetViewBackground(options.Background);
    // The caller's settings are untouched on this path, and reject has already put the object
    // modes back.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    reveal = dialog.Settings();
    return true;
}

} // namespace vtl
