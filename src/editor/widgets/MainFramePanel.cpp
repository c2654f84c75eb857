/*
 * Joins the frame controls of the main window to the logic in TFramePanel and draws the caption,
 * the logo and the timing note over the preview. What the user does arrives through the signals
 * connected in ConnectControls or through eventFilter and goes on to FLogic, which reads and sets
 * the widgets through the TFramePanelControls overrides. The preview's hooks bring news the other
 * way: new frame information refreshes the controls and the caption, and the start of a load
 * disables the caption. FOverlay holds the texts between paints, and ieImageDrawCanvas adds the
 * state of the run at each paint. The two effect lists are refilled late, under stale flags. The
 * destructor still uses the image view and the hooks, so both must outlive the panel.
 */
#include "editor/widgets/MainFramePanel.h"

#include "editor/FrameCaptions.h"
#include "editor/MainSession.h"
#include "editor/Preview.h"
#include "editor/widgets/FullScreenWindow.h"
#include "editor/widgets/MainMediaPanel.h"
#include "editor/widgets/PreviewImageView.h"
#include "model/Globals.h"
#include "model/ProjectTypes.h"
#include "output/widgets/MMDisplay2.h"
#include "render/MotionEffectGlobals.h"
#include "render/widgets/EffectLists.h"
#include "render/widgets/ImageView.h"
#include "utility/FileRoutine.h"
#include "utility/ThumbnailLayout.h"
#include "utility/widgets/SpinEdit.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

namespace vtl {

namespace {

// Focus moves that do not leave a control: its own pop-up opened, or the window was deactivated.
bool LeavesControl(const QEvent *event)
{
    // The cast holds only for focus events, so the caller has to test the event type first, as
    // eventFilter does with FocusOut.
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

// One top for the label, the edit and the "Seconds" text, which keeps the three on one line.
constexpr int DisplayTimeRowTop = 58;

} // namespace

TMainFramePanel::TMainFramePanel(const TFramePanelWidgets &widgets)
    : FWidgets(widgets)
    , FSession(*widgets.Session)
    , FLogic(std::make_unique<TFramePanel>(*widgets.Session, *this))
{
    FOverlay.OnLogoError = [](const QString &message) {
        // Reported once per logo; the preview paints on without it.
        AppendToLogFile(GetLogFileName(AppSettings().LoggingSettings, 5),
                        QStringLiteral("[ieImageDrawCanvas] Error: ") + message);
    };
    // Creation has to come first: ConnectControls connects spnImageDisplayTime and
    // actCaptionTemplates, which are null until then. The update comes last because it reaches the
    // new controls through the overrides.
    CreateControls();
    ConnectControls();
    UpdateFrameControls(false);
}

TMainFramePanel::~TMainFramePanel()
{
    // The view and the media panel may paint after the panel is gone.
    FWidgets.ieImage->SetOverlay({});
    FWidgets.ieImage->SetScreenOverlay({});
    // Both hooks captured this panel and would call into a dead object. The signal connections
    // need no such step, as the panel is their context object and Qt drops them with it.
    FWidgets.PreviewHooks->OnFrameInfoUpdated = {};
    FWidgets.PreviewHooks->OnFrameLoadStarted = {};
}

void TMainFramePanel::CreateControls()
{
    QWidget *functions = FWidgets.pnlImageFunctions;
    // Made before the caption search below, which has to find this label among the children to
    // give it the double-click.
    auto *label = new QLabel(QStringLiteral("Display Time:"), functions);
    label->setGeometry(0, DisplayTimeRowTop, 96, 22);
    spnImageDisplayTime = new TQSpinEdit(functions);
    spnImageDisplayTime->setObjectName(QStringLiteral("spnImageDisplayTime"));
    spnImageDisplayTime->SetMinValue(0);
    spnImageDisplayTime->SetMaxValue(999);
    spnImageDisplayTime->setGeometry(100, DisplayTimeRowTop, 64, 22);
    spnImageDisplayTime->setToolTip(
        QStringLiteral("Leave empty to use the slideshow's default display time"));
    // Empty means the slideshow's default; stepping from it starts at that default.
    spnImageDisplayTime->SetBlankIsZero(true);
    // The default is read when the edit asks for it, not copied here, so a default changed later
    // in the project is the one stepping starts from.
    spnImageDisplayTime->OnGetDefaultValue = [this](TQSpinEdit *, int &value) {
        value = FSession.Project().DefaultDelay;
    };
    lblSeconds = new QLabel(QStringLiteral("Seconds"), functions);
    lblSeconds->setObjectName(QStringLiteral("lblSeconds"));
    lblSeconds->setGeometry(168, DisplayTimeRowTop, 60, 22);

    // The captions whose double-click opens the frame's properties, with the page each opens on.
    const std::pair<QString, int> propertiesPages[] = {{QStringLiteral("Display Time:"), 1},
                                                       {QStringLiteral("Motion Effect:"), 1},
                                                       {QStringLiteral("Transition:"), 2},
                                                       {QStringLiteral("Caption:"), -1}};
    // Captions are recognised by their exact text, at any depth below the two panels. A label
    // whose text is changed elsewhere and not here silently loses its double-click.
    for (QWidget *panel : {functions, FWidgets.pnlFrameCaption})
        for (QLabel *caption : panel->findChildren<QLabel *>())
            for (const auto &[text, page] : propertiesPages)
                if (caption->text() == text) {
                    FPropertiesLabels.insert(caption, page);
                    caption->installEventFilter(this);
                }
    // The Ctrl click on this label also relies on the event filter installed in the loop above.
    // Without such a label the pointer stays null and eventFilter never matches it.
    for (QLabel *caption : functions->findChildren<QLabel *>())
        if (caption->text() == QStringLiteral("Motion Effect:"))
            lblFMotionEffect = caption;

    // The first label found in the panel, or null when it has none; SetCaptionEnabled therefore
    // tests the pointer.
    lblFrameCaption = FWidgets.pnlFrameCaption->findChild<QLabel *>();
    if (lblFrameCaption)
        lblFrameCaption->setObjectName(QStringLiteral("lblFrameCaption"));
    FWidgets.edtFrameCaption->setReadOnly(false);
    actCaptionTemplates = FWidgets.edtFrameCaption->addAction(
        FWidgets.edtFrameCaption->style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    actCaptionTemplates->setObjectName(QStringLiteral("actCaptionTemplates"));
    actCaptionTemplates->setToolTip(QStringLiteral("Caption templates"));

    FWidgets.cmbFMotionEffect->setEnabled(true);
    FWidgets.cmbImageTrans->setEnabled(true);
    FWidgets.spnSSDelay_->setReadOnly(false);
}

void TMainFramePanel::ConnectControls()
{
    // textChanged also fires when code changes the text, so a value set by SetDisplayTimeEdit
    // reaches this handler as well as a typed one.
    connect(spnImageDisplayTime, &QLineEdit::textChanged, this,
            [this] { FLogic->spnImageDisplayTimeChange(); });
    connect(FWidgets.btnDefaultDisplayTime, &QPushButton::clicked, this,
            [this] { FLogic->btnDefaultDisplayTimeClick(); });
    // Activation is the user's choice; choices made by the panel itself do not signal it.
    connect(FWidgets.cmbImageTrans, &QComboBox::activated, this, [this] { FLogic->cmbImageTransChange(); });
    connect(FWidgets.cmbFMotionEffect, &QComboBox::activated, this,
            [this] { FLogic->cmbFMotionEffectChange(); });
    // textEdited reports only the user's editing. SetCaption can thus show a frame's caption
    // without it coming back as a change, while ChooseCaptionTemplate has to call the handler
    // itself.
    connect(FWidgets.edtFrameCaption, &QLineEdit::textEdited, this,
            [this] { FLogic->edtImageCaptionChange(); });
    // Return confirms the caption as leaving the field does.
    connect(FWidgets.edtFrameCaption, &QLineEdit::returnPressed, this,
            [this] { FLogic->edtImageCaptionExit(); });
    connect(actCaptionTemplates, &QAction::triggered, this, [this] { ShowCaptionTemplates(); });
    connect(FWidgets.spnSSDelay_, &QLineEdit::textChanged, this, [this] { spnSSDelay_Change(); });
    for (QObject *control : std::initializer_list<QObject *>{spnImageDisplayTime, FWidgets.edtFrameCaption,
                                                             FWidgets.cmbImageTrans,
                                                             FWidgets.cmbFMotionEffect, FWidgets.spnSSDelay_})
        control->installEventFilter(this);
    // Pending edits belong to the frame that is current before a click in the grid changes it.
    connect(FWidgets.ThumbGrid, &TQThumbnailGrid::BeforeMouseDown, this, [this] { CheckImageChanges(); });

    FWidgets.ieImage->SetOverlay([this](QPainter &canvas, const QRect &rect) {
        ieImageDrawCanvas(canvas, rect, TOverlayLayer::Picture);
    });
    FWidgets.ieImage->SetScreenOverlay([this](QPainter &canvas, const QRect &rect) {
        ieImageDrawCanvas(canvas, rect, TOverlayLayer::Screen);
    });
    // The controls are brought up to date first, then the caption is read again and repainted.
    FWidgets.PreviewHooks->OnFrameInfoUpdated = [this] {
        UpdateFrameControls(false);
        DisplayFrameCaptionForCurrentImage(true);
    };
    // No repaint is asked for here; the caption is only disabled in the overlay, and the next
    // paint shows the result.
    FWidgets.PreviewHooks->OnFrameLoadStarted = [this] { DisableFrameCaption(false); };
}

// Only the double-click on a caption and the Ctrl click are consumed. Everything else is passed on
// after the panel has reacted, so the controls still handle their own focus, mouse and key events.
bool TMainFramePanel::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A double-click on a caption of the panel opens the frame's properties on its page.
    if (type == QEvent::MouseButtonDblClick && FWidgets.ShowFrameProperties) {
        if (const auto page = FPropertiesLabels.constFind(watched); page != FPropertiesLabels.constEnd()) {
            // The outer test matters because calling an empty std::function throws.
            FWidgets.ShowFrameProperties(*page);
            return true;
        }
    }
    // A Ctrl click on the motion caption shows the frame once with its motion effect.
    if (type == QEvent::MouseButtonRelease && watched == lblFMotionEffect && FWidgets.Preview &&
        static_cast<QMouseEvent *>(event)->modifiers() == Qt::ControlModifier) {
        // The modifiers are compared for equality, so Ctrl+Shift does not count as a Ctrl click.
        FWidgets.Preview->ShowCurrentFrameWithEffects();
        return true;
    }
    const bool textEditor = watched == spnImageDisplayTime || watched == FWidgets.edtFrameCaption ||
                            watched == FWidgets.spnSSDelay_;
    if (type == QEvent::FocusIn && textEditor) {
        // Moving from one text field to another switches the keys on at FocusOut and off again at
        // FocusIn. Coming back to a deactivated window brings a FocusIn without a counted
        // FocusOut, which SetEditingMode ignores as a repeat.
        SetEditingMode(false);
    } else if (type == QEvent::FocusOut && LeavesControl(event)) {
        if (textEditor)
            SetEditingMode(true);
        if (watched == spnImageDisplayTime)
            FLogic->spnImageDisplayTimeExit();
        else if (watched == FWidgets.edtFrameCaption)
            FLogic->edtImageCaptionExit();
        else if (watched == FWidgets.cmbImageTrans)
            FLogic->cmbImageTransExit();
        else if (watched == FWidgets.cmbFMotionEffect)
            FLogic->cmbFMotionEffectExit();
        else if (watched == FWidgets.spnSSDelay_)
            spnSSDelay_Exit();
    } else if (type == QEvent::MouseButtonPress || type == QEvent::KeyPress) {
        // Before the list drops down.
        if (watched == FWidgets.cmbFMotionEffect)
            cmbFMotionEffectDropDown();
        else if (watched == FWidgets.cmbImageTrans)
            cmbImageTransDropDown();
    }
    return QObject::eventFilter(watched, event);
}

// ---- Frame panel ----

int TMainFramePanel::GetSelectedCount() const
{
    return FSession.FrameList().SelectedCount();
}

void TMainFramePanel::InvalidateEffectLists()
{
    // Nothing is refilled here. The work waits until a list is about to drop down or the panel
    // next sets a value in it.
    FMotionEffectListStale = true;
    FTransitionListStale = true;
}

void TMainFramePanel::cmbFMotionEffectDropDown()
{
    // Setting the effect to itself is what refills the list. The argument is read before the
    // refill starts, so the user's present choice is selected again afterwards.
    if (FMotionEffectListStale)
        SetPanelMotionEffect(GetPanelMotionEffect());
}

void TMainFramePanel::cmbImageTransDropDown()
{
    // Works as for the motion effects: the number is read from the old list, then looked up in the
    // new one.
    if (FTransitionListStale)
        SetPanelTransition(GetPanelTransition());
}

QStringList TMainFramePanel::CaptionTemplates() const
{
    QStringList strings;
    // A negative index is raised to 0, so -1 asks for the templates of index 0.
    FillCaptionTemplates(strings, std::max(0, FSession.GetCurrentFrameIndex()));
    return strings;
}

void TMainFramePanel::ShowCaptionTemplates()
{
    // The menu owns its actions, so the chosen text has to be read while the menu is still in
    // scope. exec returns null when the menu is dismissed, and the caption then stays as it was.
    QMenu menu(FWidgets.edtFrameCaption);
    for (const QString &text : CaptionTemplates())
        menu.addAction(text);
    const QAction *chosen =
        menu.exec(FWidgets.edtFrameCaption->mapToGlobal(FWidgets.edtFrameCaption->rect().bottomLeft()));
    if (chosen)
        ChooseCaptionTemplate(chosen->text());
}

void TMainFramePanel::ChooseCaptionTemplate(const QString &text)
{
    if (!FWidgets.edtFrameCaption->isEnabled())
        return;
    // setText does not emit textEdited, so the change is reported to the logic by hand.
    FWidgets.edtFrameCaption->setText(text);
    FLogic->edtImageCaptionChange();
    // Without the focus in the field nothing else would leave it and write the caption.
    if (!FWidgets.edtFrameCaption->hasFocus())
        FLogic->edtImageCaptionExit();
}

void TMainFramePanel::FillCaptionChoices(const QString &file, QStringList &strings)
{
    // The qualifier is needed: inside the class the plain name finds this method, which hides the
    // free function.
    vtl::FillCaptionChoices(FSession, file, strings);
}

void TMainFramePanel::SetEditingMode(bool keysActive)
{
    // Returns when the mode is already the one asked for. Without this, a second call with false
    // would save the emptied shortcuts over the real ones, and Remove could not get its own back.
    if (keysActive == !FEditing)
        return;
    FEditing = !keysActive;
    // The window's keys pause by themselves while a text field has the focus; Delete must too, so
    // that it deletes text and not frames.
    QAction *remove = FWidgets.actRemove;
    if (FEditing) {
        // Saved before they are cleared; the order cannot be swapped.
        FRemoveShortcuts = remove->shortcuts();
        remove->setShortcuts(QList<QKeySequence>());
    } else {
        // An action that had no shortcuts when editing began comes out of it with Delete.
        remove->setShortcuts(FRemoveShortcuts.isEmpty() ? QList<QKeySequence>{QKeySequence(Qt::Key_Delete)}
                                                        : FRemoveShortcuts);
        FRemoveShortcuts.clear();
    }
}

void TMainFramePanel::WMFrameChanged()
{
    // A frame already shown as it stands needs no new request, so repeated messages cost nothing.
    if (!FLogic->IsShownFrameStale())
        return;
    // As a click on the grid's current item: the idle chain shows it.
    FSession.StartUp().RequestShowFrame();
    FSession.View().DoSelectStatus();
}

void TMainFramePanel::spnSSDelay_Change()
{
    // Runs at each change of the text, not on leaving the field. With a default of 5, typing 12
    // into the emptied field stores 1 and then 12; an empty text or 0 leaves the stored value
    // alone.
    const QString text = FWidgets.spnSSDelay_->text().trimmed();
    bool number = false;
    const int seconds = text.toInt(&number);
    // Showing the project's own value, or a text on its way to a number, changes nothing.
    TVtlProject &project = FSession.Project();
    if (!number || seconds < 1 || seconds == project.DefaultDelay)
        return;
    project.DefaultDelay = seconds;
    FSession.Files().SetProjectHasChanged(true);
}

void TMainFramePanel::spnSSDelay_Exit()
{
    // The value was already stored while it was typed, so leaving the field only offers the tip.
    FSession.ShowUsageTip(18,
                          QStringLiteral("You can set custom delays for specific frames by changing the "
                                         "\"Display Time\" under the image preview"),
                          QStringLiteral("Specifying Custom Frame Delays"));
}

void TMainFramePanel::SetDefaultDisplayTime(int seconds)
{
    FWidgets.spnSSDelay_->SetValue(seconds);
    FSession.Project().DefaultDelay = seconds;
}

// ---- Settings display ----

void TMainFramePanel::SetBackground(const TVtlBackground &background)
{
    // The project's copy is the one the overlay painting is later given; the full screen view and
    // the media display each get the new colours directly.
    FSession.Project().Background = background;
    FWidgets.FullScreen->SetViewBackground(background);
    TMMDisplay2 &media = *FWidgets.MediaPanel->MMPanel;
    media.SetBackgroundColor(background.BGColor);
    // Two equal colours mean a plain background, so the gradient is drawn only when they differ.
    media.SetDrawGradient(background.BGColor2 != background.BGColor);
    media.SetGradientColor2(background.BGColor2);
}

// ---- Preview overlay ----

void TMainFramePanel::DisplayFrameCaptionForCurrentImage(bool repaint)
{
    FOverlay.FFrameTimingText.clear();
    // Filled by GetCurrentFrameFile in the condition below, which runs before the title page test
    // and the caption lookup that use it.
    QString file;
    // A title page carries no caption in any video, so none is drawn over it here either.
    FOverlay.SetPreviewCaption(FSession.GetCurrentFrameFile(file) && !IsTitlePageFile(file)
                                   ? GetFrameCaption(FSession, FSession.GetCurrentFrameIndex(), file)
                                   : QString());
    if (!repaint)
        return;
    FSession.AddToSlideshowLog(QStringLiteral("DisplayFrameCaptionForCurrentImage"),
                               QStringLiteral("Repaint"));
    // While the media display is visible it is the one repainted; otherwise the image view is told
    // that its overlay changed.
    TMMDisplay2 *media = FWidgets.MediaPanel->MMPanel;
    if (media && media->isVisible())
        media->update();
    else
        FWidgets.ieImage->OverlayChanged();
}

void TMainFramePanel::DisableFrameCaption(bool repaint)
{
    // Kept for comparison: when disabling leaves the caption as it was, there is nothing to
    // repaint.
    const QString before = FOverlay.PreviewCaption();
    FOverlay.DisableFrameCaption();
    if (!repaint || FOverlay.PreviewCaption() == before)
        return;
    FSession.AddToSlideshowLog(QStringLiteral("DisableFrameCaption"), QStringLiteral("Repaint"));
    FWidgets.ieImage->OverlayChanged();
}

void TMainFramePanel::FrameCleared()
{
    // Both texts are emptied before the view is told, so that the repaint finds nothing left of
    // the old frame.
    FOverlay.SetPreviewCaption(QString());
    FOverlay.FFrameTimingText.clear();
    FWidgets.ieImage->OverlayChanged();
    UpdateFrameControls(false);
}

void TMainFramePanel::ieImageDrawCanvas(QPainter &canvas, const QRect &rect, TOverlayLayer layer)
{
    TMainPreview &preview = *FWidgets.Preview;
    // Read again at each paint, for either layer, so the notes follow the preview and not an
    // earlier frame.
    FOverlay.FFrameTimingText = preview.FrameTimingText();
    FOverlay.FTimingSlipText = preview.TimingSlipText();
    TPreviewOverlay::TState state;
    state.PreviewRunning = FSession.State().FPreviewRunning;
    // The view's own run, not the preview's note of it: the display made as a transition ends (the
    // engine stopped, the preview not yet told) is the frame at rest and carries its caption.
    state.TransitionRunning = preview.State().FTransitionRunning && FWidgets.ieImage->TransitionRunning();
    state.ViewSize = rect.size();
    FOverlay.Paint(canvas, rect, FSession.Project(), state, layer);
}

// ---- The controls ----

int TMainFramePanel::GetDisplayTimeEdit()
{
    // Blank and 0 mean the same to the logic. SetDisplayTimeEdit(0) clears the field, which reads
    // back as 0 here, while 7 is shown and read as 7.
    return spnImageDisplayTime->text().trimmed().isEmpty() ? 0 : spnImageDisplayTime->Value();
}

void TMainFramePanel::SetDisplayTimeEdit(int value)
{
    if (value <= 0)
        spnImageDisplayTime->clear();
    else
        spnImageDisplayTime->SetValue(value);
}

void TMainFramePanel::SetDisplayTimeButtonsEnabled(bool enabled)
{
    FWidgets.btnDefaultDisplayTime->setEnabled(enabled);
    lblSeconds->setEnabled(enabled);
}

TMotionEffectId TMainFramePanel::GetPanelMotionEffect()
{
    return GetComboMotionEffect(*FWidgets.cmbFMotionEffect, AppSettings().DefaultRevealEffect.Transition);
}

void TMainFramePanel::SetPanelMotionEffect(TMotionEffectId id)
{
    // A stale list is refilled before the selection is made, so that the effect is looked for
    // among the current items.
    if (FMotionEffectListStale) {
        FillMotionEffectComboItems(*FWidgets.cmbFMotionEffect,
                                   EffectListFilter(false, AppSettings().HideEffectsNotUsedInProject,
                                                    FSession.Project().MotionEffects));
        FMotionEffectListStale = false;
    }
    SetComboMotionEffect(*FWidgets.cmbFMotionEffect, id);
}

int TMainFramePanel::GetPanelTransition()
{
    return EffectItemId(FWidgets.cmbImageTrans->currentText(), -1);
}

bool TMainFramePanel::IsTransitionHeaderSelected()
{
    return IsHeaderItem(FWidgets.cmbImageTrans->currentText());
}

void TMainFramePanel::SetPanelTransition(int number)
{
    QComboBox &combo = *FWidgets.cmbImageTrans;
    // The refill has to precede the search, since an index found in the old list would not fit the
    // new one.
    if (FTransitionListStale) {
        FillTransitionComboItems(combo, EffectListFilter(false, AppSettings().HideEffectsNotUsedInProject,
                                                         FSession.Project().Transitions));
        FTransitionListStale = false;
    }
    // Items are found by their whole text: 12 is looked up as "12" and does not match "112". If it
    // is missing from a list of 40 items, it is added as the 41st and selected at index 40.
    const QString text = QString::number(number);
    int index = combo.findText(text, Qt::MatchExactly);
    if (index < 0) {
        // A transition the project no longer allows is still shown for the frame that has it.
        combo.addItem(text);
        index = combo.count() - 1;
    }
    combo.setCurrentIndex(index);
}

void TMainFramePanel::SetTransitionEnabled(bool enabled)
{
    FWidgets.cmbImageTrans->setEnabled(enabled);
}

bool TMainFramePanel::IsTransitionEnabled()
{
    // Also false while a parent widget is disabled, whatever SetTransitionEnabled was last given.
    return FWidgets.cmbImageTrans->isEnabled();
}

QString TMainFramePanel::GetCaption()
{
    return FWidgets.edtFrameCaption->text();
}

void TMainFramePanel::SetCaption(const QString &text)
{
    FWidgets.edtFrameCaption->setText(text);
}

void TMainFramePanel::SetCaptionEnabled(bool enabled)
{
    // ChooseCaptionTemplate tests this same state, so disabling the field also stops templates
    // from being written into it.
    FWidgets.edtFrameCaption->setEnabled(enabled);
    if (lblFrameCaption)
        lblFrameCaption->setEnabled(enabled);
}

void TMainFramePanel::ReloadGridThumbnails()
{
    // Only the display modes whose cells show texts of the frame table.
    switch (FWidgets.ThumbGrid->DisplayMode()) {
    case _stlSmallThumbs:
    case _stlBigThumbs:
    case _stlFilmStrip:
    case _stlDetails:
        FWidgets.ThumbGrid->ReloadThumbnails();
        break;
    default:
        break;
    }
}

void TMainFramePanel::ShowFrameProperties()
{
    // Goes through the window's action, so the panel does just what the menu item does, and
    // nothing happens while the action is disabled. Unlike the callback in FWidgets, it names no
    // page.
    FWidgets.actFrameProperties->trigger();
}

void TMainFramePanel::EditPageText()
{
    FWidgets.actEditText->trigger();
}

} // namespace vtl
