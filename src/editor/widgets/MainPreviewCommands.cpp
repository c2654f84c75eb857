/*
 * Passes the preview's input on to TPreviewCommands and gives that class access to the window's
 * widgets. Actions, menu entries, keys and mouse events arrive here and mostly go straight to
 * FCommands, which reaches the preview switch, the two media panels and the mute through the host
 * methods at the end. FGesture, FMouseDownPoint and FRightPressed carry one press from
 * ieImageMouseDown to ieImageMouseUp, where it ends as a gesture, a menu, a frame step or nothing.
 * The slideshow menu is built once and brought up to date each time it opens.
 */
#include "editor/widgets/MainPreviewCommands.h"
#include "render/IEFunctions.h"

#include "dialogs/GotoFrameDialog.h"
#include "editor/FullScreen.h"
#include "editor/KeyMap.h"
#include "editor/MainSession.h"
#include "editor/Preview.h"
#include "editor/widgets/FullScreenWindow.h"
#include "editor/widgets/MainActions.h"
#include "editor/widgets/MainMediaPanel.h"
#include "editor/widgets/PreviewImageView.h"
#include "model/ProjectTypes.h"
#include "output/widgets/MMDisplay2.h"
#include "platform/Dialogs.h"
#include "render/widgets/ImageView.h"
#include "utility/widgets/MessageBoxes.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>
#include <cstdlib>

namespace vtl {

namespace {

// A click moves less than this in either direction between press and release.
constexpr int ClickTolerance = 2;
// Clicks this near the overlay buttons are theirs.
constexpr int OverlayMargin = 20;
// Caption and patterns alternate, separated by bars. The same string goes to the dialog and to
// GetSaveDialogFilterExt, so the chosen filter index means the same entry in both.
const QString SaveImageFilter =
    QStringLiteral("JPEG Image (*.jpg)|*.jpg;*.jpeg|PNG Image (*.png)|*.png|Bitmap (*.bmp)|*.bmp|TIFF Image "
                   "(*.tif)|*.tif;*.tiff");

} // namespace

// Session, Preview and FullScreen are dereferenced already in the initializer list, so the caller
// must have set them. FCommands receives this object as its host.
TMainPreviewCommands::TMainPreviewCommands(const TPreviewCommandsWidgets &widgets)
    : FWidgets(widgets)
    , FCommands(std::make_unique<TPreviewCommands>(*widgets.Session, *widgets.Preview,
                                                   widgets.FullScreen->Logic(), this))
{
    // The mouse handlers give the gesture times from this clock, so it runs before the first press
    // can arrive.
    FClock.start();
    // The vtl:: is needed: inside the class the plain name finds the member SelectGotoFrame, which
    // takes only the current frame, and the call would not compile.
    OnSelectGotoFrame = [this](int current) {
        return vtl::SelectGotoFrame(*FWidgets.Session, current, FWidgets.Window);
    };
    InstallHandlers();
    CreateSlideshowMenu();

    // The preview hands stretching, recorded times and its pauses to the commands.
    TPreviewActionHooks &hooks = *widgets.PreviewHooks;
    // Recorded times, stretching and pauses thus run through the same FCommands object as the menu
    // and the keys.
    hooks.OnCalculateStretchedTimes = [this] { return FCommands->CalculateStretchedTimes(false); };
    hooks.OnApplyRecordedTimes = [this](const QStringList &times) { FCommands->ApplyRecordedTimes(times); };
    hooks.OnPauseMediaPlayers = [this](bool paused, bool alsoMusic) {
        FCommands->PauseMediaPlayers(paused, alsoMusic);
    };
    widgets.FullScreen->Logic().OnKeyState = [this](TKeyState &keys) {
        const TMainPreview &preview = *FWidgets.Preview;
        keys.SetTimingMode = preview.State().FSetTimingMode;
        // Random order is reported only during a run; the setting alone, with nothing running,
        // gives false.
        keys.RandomOrder = FWidgets.Session->State().FPreviewRunning && preview.IsRandomPlayOrder();
    };
    connect(widgets.Actions, &TMainActions::keyCommand, this,
            [this](const TKeyAction &action) { KeyCommand(action); });

    // The mouse on the preview: gestures, clicks and the double click.
    TImageView *view = widgets.ieImage;
    connect(
        view, &TImageView::mousePressed, this,
        [this](QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers) { ieImageMouseDown(pos, button); });
    connect(view, &TImageView::mouseMoved, this,
            [this](QPoint pos, Qt::MouseButtons) { ieImageMouseMove(pos); });
    connect(
        view, &TImageView::mouseReleased, this,
        [this](QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers) { ieImageMouseUp(pos, button); });
    connect(view, &TImageView::doubleClicked, this, [this] { FCommands->ImageDblClick(); });
    // Serves requests such as the keyboard's menu key. Those the mouse makes while the right
    // button is held are swallowed in eventFilter, and ieImageMouseUp opens the menu.
    connect(view, &QWidget::customContextMenuRequested, this, [this](QPoint pos) { ShowSlideshowMenu(pos); });
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    widgets.ThumbGrid->viewport()->installEventFilter(this);
    // A filter on the application sees a key before the focused control does, which MediaKeyEvent
    // relies on.
    qApp->installEventFilter(this);
}

TMainPreviewCommands::~TMainPreviewCommands()
{
    // The QObject base would drop the filter too, but only after members such as FCommands are
    // gone. Taking it out here keeps late events from reaching them.
    qApp->removeEventFilter(this);
}

void TMainPreviewCommands::InstallHandlers()
{
    TMainActions &a = *FWidgets.Actions;
    const TPreviewCommandsWidgets &w = FWidgets;
    // The preview switch is checkable: Qt has already flipped it, the handler flips it itself.
    QAction *preview = w.actPreviewSS;
    // With the switch off, a click makes Qt check it and this handler unchecks it again, so the
    // command starts from the state the user saw before the click.
    a.SetHandler(preview, [this, preview] {
        preview->setChecked(!preview->isChecked());
        FCommands->actPreviewSSExecute(TPreviewSender::PreviewSS);
    });
    // The preview entries share one command; the sender value tells it which of them was chosen.
    a.SetHandler(w.actPreviewAll, [this] { FCommands->actPreviewSSExecute(TPreviewSender::PreviewAll); });
    a.SetHandler(w.actPreviewFromHere,
                 [this] { FCommands->actPreviewSSExecute(TPreviewSender::PreviewFromHere); });
    a.SetHandler(w.actPreviewAndSetTiming,
                 [this] { FCommands->actPreviewSSExecute(TPreviewSender::PreviewAndSetTiming); });
    a.SetHandler(w.actViewFrame, [this] { FCommands->actViewFrameExecute(); });
    a.SetHandler(w.actGotoFrame, [this] { FCommands->actGotoFrameExecute(); });
}

void TMainPreviewCommands::CreateSlideshowMenu()
{
    const TPreviewCommandsWidgets &w = FWidgets;
    QMenu *menu = w.popSlideshow;
    // Makes one entry. The handler hangs on triggered, which setChecked does not emit, so writing
    // the check marks in popSlideshowPopup runs no command.
    const auto item = [this, menu](const char *name, const QString &caption, bool checkable,
                                   std::function<void()> handler) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setCheckable(checkable);
        connect(action, &QAction::triggered, this, std::move(handler));
        return action;
    };
    // Makes an entry that stands in for an action from elsewhere. Triggering the target keeps the
    // work in that action's own handler, and a disabled target does nothing. The caption is copied
    // once, so a later change to the target's text does not show here.
    const auto proxy = [&item](const char *name, QAction *target) {
        return item(name, target->text(), false, [target] { target->trigger(); });
    };
    // The entries capture a reference to the object FCommands points to now, so FCommands must
    // keep that object as long as the menu can be used.
    TPreviewCommands &c = *FCommands;
    pitPreviousFrame = item("pitPreviousFrame", QStringLiteral("Previous Frame"), false,
                            [&c] { c.tbpPreviousFrameClick(); });
    pitNextFrame = item("pitNextFrame", QStringLiteral("Next Frame"), false, [&c] { c.tbpNextFrameClick(); });
    pitPreviousChapter = item("pitPreviousChapter", QStringLiteral("Previous Chapter"), false,
                              [&c] { c.imgPreviousChapterClick(); });
    pitNextChapter =
        item("pitNextChapter", QStringLiteral("Next Chapter"), false, [&c] { c.imgNextChapterClick(); });
    pitRestartSlideshow = item("pitRestartSlideshow", QStringLiteral("Restart Slideshow"), false,
                               [&c] { c.imgFirstFrameClick(); });
    pitGotoFrame = proxy("pitGotoFrame", w.actGotoFrame);
    menu->addSeparator();
    pitRandomPlayOrder = item("pitRandomPlayOrder", QStringLiteral("Random Play Order"), true,
                              [&c] { c.pitRandomPlayOrderClick(); });
    pitPauseSlideshow = item("pitPauseSlideshow", QStringLiteral("Pause Slideshow"), true,
                             [&c] { c.tbpPauseSlideshowClick(); });
    pitLoopSlideshow =
        item("pitLoopSlideshow", QStringLiteral("Loop Slideshow"), true, [&c] { c.pitLoopSlideshowClick(); });
    pitMuteAudio = item("pitMuteAudio", QStringLiteral("Mute Audio"), true, [&c] { c.tbiMuteAudioClick(); });
    pitSlideshowMenu = item("pitSlideshowMenu", QStringLiteral("Slideshow Menu..."), false,
                            [&c] { c.tbiMultishowMenuClick(); });
    // This caption is only a start value; popSlideshowPopup writes the current one at each
    // opening.
    pitExitSlideshow =
        item("pitExitSlideshow", ExitImageViewCaption, false, [&c] { c.tbpEndSlideshowClick(); });
    menu->addSeparator();
    pitZoom = FWidgets.FullScreen->CreateZoomMenu(menu);
    pitZoom->setTitle(QStringLiteral("Zoom"));
    pitZoom->setObjectName(QStringLiteral("pitZoom"));
    menu->addMenu(pitZoom);
    pitPrint = proxy("pitPrint", w.actPrint);
    pitSaveImage =
        item("pitSaveImage", QStringLiteral("Save Image..."), false, [this] { tbpSaveImageClick(); });
    menu->addSeparator();
    pitAbout = proxy("pitAbout", w.actAboutVantelo);
    // Qt sends aboutToShow before the menu appears, so the states are right in time for display.
    connect(menu, &QMenu::aboutToShow, this, &TMainPreviewCommands::popSlideshowPopup);
}

// FCommands works out the whole state first, and this method only copies it onto the entries. An
// entry added to the menu needs a line here too, or it keeps the state it was built with.
void TMainPreviewCommands::popSlideshowPopup()
{
    const TSlideshowMenuState state = FCommands->popSlideshowPopup();
    const auto apply = [](QAction *action, const TSlideshowMenuItem &item) {
        action->setVisible(item.Visible);
        action->setEnabled(item.Enabled);
        // Check marks are written only on the entries that were made checkable.
        if (action->isCheckable())
            action->setChecked(item.Checked);
    };
    apply(pitPreviousFrame, state.PreviousFrame);
    apply(pitNextFrame, state.NextFrame);
    apply(pitPreviousChapter, state.PreviousChapter);
    apply(pitNextChapter, state.NextChapter);
    apply(pitRestartSlideshow, state.RestartSlideshow);
    apply(pitRandomPlayOrder, state.RandomPlayOrder);
    apply(pitPauseSlideshow, state.PauseSlideshow);
    apply(pitLoopSlideshow, state.LoopSlideshow);
    apply(pitMuteAudio, state.MuteAudio);
    apply(pitSlideshowMenu, state.SlideshowMenu);
    apply(pitExitSlideshow, state.ExitSlideshow);
    pitExitSlideshow->setText(state.ExitCaption);
    // A submenu is hidden through its menu action; the visibility of the QMenu itself is that of
    // the open popup.
    pitZoom->menuAction()->setVisible(state.Zoom.Visible);
    apply(pitSaveImage, state.SaveImage);
    // The stand-ins take their action's enabled state.
    const TPreviewCommandsWidgets &w = FWidgets;
    // Only the enabled state is taken from the real actions. Whether these three entries show at
    // all still comes from the state, below.
    const std::pair<QAction *, const QAction *> proxies[] = {
        {pitGotoFrame, w.actGotoFrame}, {pitPrint, w.actPrint}, {pitAbout, w.actAboutVantelo}};
    for (const auto &[proxy, target] : proxies)
        proxy->setEnabled(target->isEnabled());
    pitGotoFrame->setVisible(state.GotoFrame.Visible);
    pitPrint->setVisible(state.Print.Visible);
    pitAbout->setVisible(state.About.Visible);
}

// Reached from the view's menu signal, which Qt sends only under the custom policy, and from
// ieImageMouseUp, which calls it under every policy. The check matters for the second.
void TMainPreviewCommands::ShowSlideshowMenu(QPoint viewPos)
{
    // The menu belongs to the full-screen view.
    if (FWidgets.ieImage->contextMenuPolicy() != Qt::CustomContextMenu)
        return;
    // The position is in the view's coordinates, while popup wants screen coordinates. It returns
    // at once and does not wait for a choice.
    FWidgets.popSlideshow->popup(FWidgets.ieImage->mapToGlobal(viewPos));
}

void TMainPreviewCommands::tbpSaveImageClick()
{
    TMainSession &session = *FWidgets.Session;
    QString file;
    // Leaves before anything is paused, so there is nothing to restore. Videos cannot be saved as
    // an image.
    if (!session.GetCurrentFrameFile(file) || file.isEmpty() || IsSupportedVideoFile(file))
        return;
    // The preview holds still while the user chooses; its pause state is restored afterwards.
    const bool paused = FWidgets.Preview->State().FPaused;
    // Pausing comes before the dialog, which keeps the user waiting in it while a slideshow would
    // otherwise run on.
    FCommands->Pause(true);
    const QFileInfo info(file);
    TFileDialogRequest request;
    request.Title = QStringLiteral("Save Image");
    request.InitialFolder = info.absolutePath();
    // The photo's own name and folder are proposed, so accepting them unchanged leads to the
    // replace question below.
    request.FileName = info.fileName();
    request.Filter = SaveImageFilter;
    QString target;
    if (session.Dialogs().ExecuteSaveDialog(request, target) && !target.isEmpty()) {
        // A name typed without an extension takes the chosen file type's.
        const QString ext = GetSaveDialogFilterExt(SaveImageFilter, request.FilterIndex);
        // A typed "beach" gets the extension of the chosen type, while "beach.v2" already has the
        // suffix "v2" and stays as it is. This runs before the existence check, so the question
        // concerns the final name.
        if (QFileInfo(target).suffix().isEmpty() && !ext.isEmpty())
            target += ext;
        // An existing file (the photo shown among them) is replaced only when the user says so.
        if (!QFileInfo::exists(target) || MessageDlg(ReplaceFileQuestion.arg(QFileInfo(target).fileName()),
                                                     TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes)
            (void)FWidgets.SaveFrameFileAs(file, target);
    }
    // Reached after a save, a cancelled dialog and a refused replacement alike; a preview that was
    // already paused stays paused.
    FCommands->Pause(paused);
}

// ---- The mouse on the preview ----

void TMainPreviewCommands::ieImageMouseDown(QPoint pos, Qt::MouseButton button)
{
    // A new press drops what an earlier one left unfinished, for instance when a second button
    // goes down during a gesture.
    FGesture.Cancel();
    FMouseDownPoint = pos;
    FRightPressed = button == Qt::RightButton;
    // When the view has a mouse mode of its own, the left button belongs to that mode and only the
    // right one draws gestures. With no mode set, any button can.
    const TImageViewMouseModes interaction = FWidgets.ieImage->MouseInteraction();
    if (interaction == TImageViewMouseModes() || button == Qt::RightButton)
        FGesture.StartMouseGesture(pos, FClock.elapsed());
}

void TMainPreviewCommands::ieImageMouseMove(QPoint pos)
{
    FGesture.TrailPoint(pos, FClock.elapsed());
}

void TMainPreviewCommands::ieImageMouseUp(QPoint pos, Qt::MouseButton button)
{
    // Copied and cleared first, so every way out of this method leaves the flag false.
    const bool rightPressed = FRightPressed;
    FRightPressed = false;
    // EndMouseGesture decides whether the trail was a gesture. If not, the release is handled
    // below as a plain click or a menu request.
    if (FGesture.Active() && FGesture.EndMouseGesture(pos, FClock.elapsed())) {
        // A gesture: its command, and no menu for the right button that drew it.
        FCommands->MouseGesturesMouseGestureCustomInterpretation(FGesture.Gesture());
        return;
    }
    // The right button never steps through frames. Its menu needs the press to have arrived here
    // as well, so a release on its own opens nothing.
    if (button == Qt::RightButton) {
        if (rightPressed)
            ShowSlideshowMenu(pos);
        return;
    }
    const QPoint moved = pos - FMouseDownPoint;
    // A press at (50,40) released at (52,38) is a click, since a difference of exactly 2 still
    // counts; released at (53,40) it is not. A release at x 0 or left of it never counts.
    const bool click =
        std::abs(moved.x()) <= ClickTolerance && std::abs(moved.y()) <= ClickTolerance && pos.x() > 0;
    const TMainSessionState &state = FWidgets.Session->State();
    // Clicks change the frame only while FZoom is 0 and no slideshow runs.
    if (!click || state.FZoom != 0 || state.FPreviewRunning)
        return;
    // Clicks beside the overlay buttons are theirs.
    const QToolButton *previous = FWidgets.FullScreen->imgPreviousFrame;
    // The button may not exist or may be hidden, and then the whole view takes clicks.
    if (previous && previous->isVisible()) {
        const QRect buttons = previous->geometry();
        // Only the left and bottom edges are tested, so the reserved area runs on to the top right
        // corner. With the button's left at 700 and bottom at 60, clicks from x 680 rightwards and
        // down to y 80 are left out.
        if (pos.x() >= buttons.left() - OverlayMargin && pos.y() <= buttons.bottom() + OverlayMargin)
            return;
    }
    // Left goes forward and middle goes back; other buttons do nothing.
    if (button == Qt::LeftButton)
        FWidgets.Preview->NextFrame(false);
    else if (button == Qt::MiddleButton)
        FWidgets.Preview->PreviousFrame(false);
}

// ---- Keys ----

void TMainPreviewCommands::KeyCommand(const TKeyAction &action)
{
    switch (action.Command) {
    case TKeyCommand::RecordTiming:
        FCommands->RecordTimingKey();
        return;
    case TKeyCommand::PreviousChapter:
        FCommands->imgPreviousChapterClick();
        return;
    case TKeyCommand::NextChapter:
        FCommands->imgNextChapterClick();
        return;
    case TKeyCommand::ToggleMute:
        FCommands->tbiMuteAudioClick();
        return;
    case TKeyCommand::LoopPreview:
        // Looping from the keyboard uses the same command as the preview actions, told apart by
        // its sender value.
        FCommands->actPreviewSSExecute(TPreviewSender::LoopLabel);
        return;
    // Key commands not listed above are ignored here.
    default:
        return;
    }
}

// Returns true when the key is used up, which keeps it from the focused control; false lets it
// take its normal way.
bool TMainPreviewCommands::MediaKeyEvent(QObject *watched, QEvent *event)
{
    // Each key once, where it arrives first: at the focused control of this window, or the window.
    QWidget *target = QApplication::focusWidget();
    // Applies when nothing has the focus or when it lies in another window, such as a dialog.
    if (!target || target->window() != FWidgets.Window)
        target = FWidgets.Window;
    // Qt offers an unused key to the parent widgets in turn, and the application's filter sees
    // each of those deliveries. Without this test one press could run its command several times.
    if (watched != target)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Outside full screen, or for a key that maps to no application command, the key is left
    // alone.
    if (!FWidgets.Session->State().FFullScreen || AppCommandOfKey(key->key()) == 0)
        return false;
    // The command belongs to the press; the release is only swallowed.
    if (event->type() == QEvent::KeyRelease)
        return true;
    int result = 0;
    // The command's result value is not needed here, only whether the key was handled.
    return FCommands->MediaKey(key->key(), result);
}

// Returns true in two cases, a media key that was used up and a mouse menu request during a right
// press. Everything else goes on to its receiver.
bool TMainPreviewCommands::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return MediaKeyEvent(watched, event);
    case QEvent::ContextMenu:
        // A right press on the preview opens its menu on release, unless it drew a gesture.
        if ((watched == FWidgets.ieImage || watched == FWidgets.ieImage->viewport()) &&
            static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Mouse && FRightPressed)
            return true;
        return false;
    case QEvent::MouseButtonDblClick:
        if (watched == FWidgets.ThumbGrid->viewport())
            FCommands->ThumbGridDblClick();
        return false;
    default:
        return false;
    }
}

// ---- TPreviewCommandsHost ----

bool TMainPreviewCommands::PreviewActionChecked()
{
    return FWidgets.actPreviewSS->isChecked();
}

void TMainPreviewCommands::SetPreviewActionChecked(bool checked)
{
    // On a QAction, setChecked emits toggled but not triggered, so this only changes how the
    // switch looks.
    FWidgets.actPreviewSS->setChecked(checked);
}

bool TMainPreviewCommands::IsVideoPlaying()
{
    return FWidgets.MediaPanel->MMPanel->IsPlaying();
}

bool TMainPreviewCommands::IsVideoPaused()
{
    return FWidgets.MediaPanel->MMPanel->IsPaused();
}

void TMainPreviewCommands::PlayVideo()
{
    FWidgets.MediaPanel->MMPanel->Play();
}

void TMainPreviewCommands::PauseVideo()
{
    FWidgets.MediaPanel->MMPanel->Pause();
}

bool TMainPreviewCommands::IsMusicPlaying()
{
    // Music is asked of the hidden background panel and video of MMPanel, so the two can be paused
    // and resumed independently.
    return FWidgets.MediaPanel->MMBackground->IsPlaying();
}

bool TMainPreviewCommands::IsMusicPaused()
{
    return FWidgets.MediaPanel->MMBackground->IsPaused();
}

void TMainPreviewCommands::PlayMusic()
{
    FWidgets.MediaPanel->MMBackground->Play();
}

void TMainPreviewCommands::PauseMusic()
{
    FWidgets.MediaPanel->MMBackground->Pause();
}

bool TMainPreviewCommands::GetMute()
{
    // A mute that cannot be read arrives here as false.
    return TMainMediaPanel::GetMute();
}

void TMainPreviewCommands::ToggleMuteAudio()
{
    // Goes through the click handler and not the static toggle, so a mixer Exception ends in a
    // message and does not reach FCommands.
    FWidgets.MediaPanel->tbiMuteAudioClick();
}

// Looks the action up by object name and triggers the first match. An unknown name does nothing,
// and neither does a disabled action.
void TMainPreviewCommands::ExecuteAction(const QString &name)
{
    for (QAction *action : FWidgets.Actions->All()) {
        if (action->objectName() == name) {
            action->trigger();
            return;
        }
    }
}

int TMainPreviewCommands::SelectGotoFrame(int current)
{
    // The constructor sets this function. Whoever replaces it must supply a callable one, as
    // calling an empty std::function throws.
    return OnSelectGotoFrame(current);
}

} // namespace vtl
