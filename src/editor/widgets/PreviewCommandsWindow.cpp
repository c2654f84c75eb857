/*
 * Connects the main window's preview to the preview command logic and serves that logic as its
 * view. Actions, the slideshow menu, mouse input and keys come in here and are turned into calls
 * on FCommands, which calls back through the view methods at the end to play, pause or mute the
 * media and to trigger actions. A press, its moves and its release share the gesture, the press
 * point and the right-button flag, so they must arrive in that order. The slideshow menu is built
 * once and brought up to date each time it opens.
 */
#include "editor/widgets/PreviewCommandsWindow.h"
#include "render/IEFunctions.h"

#include "editor/FullScreen.h"
#include "editor/KeyMap.h"
#include "editor/MainSession.h"
#include "editor/MainTools.h"
#include "editor/Preview.h"
#include "editor/widgets/FullScreenWindow.h"
#include "editor/widgets/GotoFrameDialog.h"
#include "editor/widgets/MainActions.h"
#include "editor/widgets/MainToolsWindow.h"
#include "editor/widgets/MainWindow.h"
#include "editor/widgets/MediaPanelWindow.h"
#include "editor/widgets/PreviewWindow.h"
#include "model/ProjectTypes.h"
#include "output/widgets/MMDisplay2.h"
#include "render/widgets/ImageView.h"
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
// Caption and pattern pairs, separated by bars. The save dialog and the extension lookup both take
// this one string, so the filter index chosen in the dialog points at the same entry in the
// lookup.
const QString SaveImageFilter =
    QStringLiteral("JPEG Image (*.jpg)|*.jpg;*.jpeg|PNG Image (*.png)|*.png|Bitmap (*.bmp)|*.bmp|TIFF Image "
                   "(*.tif)|*.tif;*.tiff");

} // namespace

// The command object gets this object as its view, and the window's session, preview and
// full-screen logic by reference, so the window must have created those three before it creates
// this one.
TMainPreviewCommands::TMainPreviewCommands(TfrmMain &window)
    : FWindow(window)
    , FCommands(std::make_unique<TPreviewCommands>(window.Session(), window.Preview(),
                                                   window.FullScreen().Logic(), this))
{
    // Supplies the elapsed milliseconds that stamp the points of a mouse gesture; it has to run
    // before the first press arrives.
    FClock.start();
    InstallHandlers();
    CreateSlideshowMenu();

    // The preview hands stretching, recorded times and its pauses to the commands.
    TPreviewActionHooks &hooks = window.PreviewHooks();
    hooks.OnCalculateStretchedTimes = [this] { return FCommands->CalculateStretchedTimes(false); };
    hooks.OnApplyRecordedTimes = [this](const QStringList &times) { FCommands->ApplyRecordedTimes(times); };
    hooks.OnPauseMediaPlayers = [this](bool paused, bool alsoMusic) {
        FCommands->PauseMediaPlayers(paused, alsoMusic);
    };
    // The full-screen key logic asks for these two flags when it needs them. Random order counts
    // only while a preview runs, even if the play order is set to random.
    window.FullScreen().Logic().OnKeyState = [this](TKeyState &keys) {
        const TMainPreview &preview = FWindow.Preview();
        keys.SetTimingMode = preview.State().FSetTimingMode;
        keys.RandomOrder = FWindow.Session().State().FPreviewRunning && preview.IsRandomPlayOrder();
    };
    connect(&window, &TfrmMain::keyCommand, this, [this](const TKeyAction &action) { KeyCommand(action); });

    // The mouse on the preview: gestures, clicks and the double click.
    TImageView *view = window.ieImage;
    connect(
        view, &TImageView::mousePressed, this,
        [this](QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers) { ieImageMouseDown(pos, button); });
    connect(view, &TImageView::mouseMoved, this,
            [this](QPoint pos, Qt::MouseButtons) { ieImageMouseMove(pos); });
    connect(
        view, &TImageView::mouseReleased, this,
        [this](QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers) { ieImageMouseUp(pos, button); });
    connect(view, &TImageView::doubleClicked, this, [this] { FCommands->ImageDblClick(); });
    connect(view, &QWidget::customContextMenuRequested, this, [this](QPoint pos) { ShowSlideshowMenu(pos); });
    // The context menu event can reach the view or its viewport, so both are watched.
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    window.ThumbGrid().viewport()->installEventFilter(this);
    // Media keys may go to whichever control has the focus, so key events are caught for the whole
    // application and narrowed down in MediaKeyEvent.
    qApp->installEventFilter(this);
}

TMainPreviewCommands::~TMainPreviewCommands()
{
    // The filter comes off while the members still exist, so an event sent during their teardown
    // can't reach eventFilter.
    qApp->removeEventFilter(this);
}

void TMainPreviewCommands::InstallHandlers()
{
    TMainActions &a = FWindow.Actions();
    // The preview switch is checkable: Qt has already flipped it, the handler flips it itself.
    a.SetHandler(a.actPreviewSS, [this, &a] {
        a.actPreviewSS->setChecked(!a.actPreviewSS->isChecked());
        FCommands->actPreviewSSExecute(TPreviewSender::PreviewSS);
    });
    a.SetHandler(a.actPreviewAll, [this] { FCommands->actPreviewSSExecute(TPreviewSender::PreviewAll); });
    a.SetHandler(a.actPreviewFromHere,
                 [this] { FCommands->actPreviewSSExecute(TPreviewSender::PreviewFromHere); });
    a.SetHandler(a.actPreviewAndSetTiming,
                 [this] { FCommands->actPreviewSSExecute(TPreviewSender::PreviewAndSetTiming); });
    a.SetHandler(a.actViewFrame, [this] { FCommands->actViewFrameExecute(); });
    a.SetHandler(a.actGotoFrame, [this] { FCommands->actGotoFrameExecute(); });
}

void TMainPreviewCommands::CreateSlideshowMenu()
{
    TMainActions &a = FWindow.Actions();
    QMenu *menu = a.popSlideshow;
    // Adds one entry to the menu and ties its handler to this object, so the connection ends with
    // it. The object name is the entry's identity; the caption is only its text.
    const auto item = [this, menu](const char *name, const QString &caption, bool checkable,
                                   std::function<void()> handler) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setCheckable(checkable);
        connect(action, &QAction::triggered, this, std::move(handler));
        return action;
    };
    // An entry that stands for another action: it takes the caption once, at creation, and
    // triggers the target, so the target's own handler does the work. A disabled target ignores
    // the trigger, which is why popSlideshowPopup copies the enabled state.
    const auto proxy = [&item](const char *name, QAction *target) {
        return item(name, target->text(), false, [target] { target->trigger(); });
    };
    // The handlers below keep this reference, so the object in FCommands must not be replaced
    // while the menu lives.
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
    pitGotoFrame = proxy("pitGotoFrame", a.actGotoFrame);
    menu->addSeparator();
    // Qt flips the tick of a checkable entry before its handler runs. That tick is provisional:
    // the next opening of the menu sets it from the real state.
    pitRandomPlayOrder = item("pitRandomPlayOrder", QStringLiteral("Random Play Order"), true,
                              [&c] { c.pitRandomPlayOrderClick(); });
    pitPauseSlideshow = item("pitPauseSlideshow", QStringLiteral("Pause Slideshow"), true,
                             [&c] { c.tbpPauseSlideshowClick(); });
    pitLoopSlideshow =
        item("pitLoopSlideshow", QStringLiteral("Loop Slideshow"), true, [&c] { c.pitLoopSlideshowClick(); });
    pitMuteAudio = item("pitMuteAudio", QStringLiteral("Mute Audio"), true, [&c] { c.tbiMuteAudioClick(); });
    pitSlideshowMenu = item("pitSlideshowMenu", QStringLiteral("Slideshow Menu..."), false,
                            [&c] { c.tbiMultishowMenuClick(); });
    pitExitSlideshow =
        item("pitExitSlideshow", ExitImageViewCaption, false, [&c] { c.tbpEndSlideshowClick(); });
    menu->addSeparator();
    pitZoom = FWindow.FullScreen().CreateZoomMenu(menu);
    pitZoom->setTitle(QStringLiteral("Zoom"));
    pitZoom->setObjectName(QStringLiteral("pitZoom"));
    menu->addMenu(pitZoom);
    pitPrint = proxy("pitPrint", a.actPrint);
    pitSaveImage =
        item("pitSaveImage", QStringLiteral("Save Image..."), false, [this] { tbpSaveImageClick(); });
    menu->addSeparator();
    pitAbout = proxy("pitAbout", a.actAboutVantelo);
    // The signal comes just before the menu is shown, so states are refreshed at each opening and
    // need no upkeep in between.
    connect(menu, &QMenu::aboutToShow, this, &TMainPreviewCommands::popSlideshowPopup);
}

void TMainPreviewCommands::popSlideshowPopup()
{
    // The command logic works out all states in one call; the rest of this method only carries
    // them over to the entries.
    const TSlideshowMenuState state = FCommands->popSlideshowPopup();
    const auto apply = [](QAction *action, const TSlideshowMenuItem &item) {
        action->setVisible(item.Visible);
        action->setEnabled(item.Enabled);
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
    // A submenu is hidden through the action that represents it in the parent menu.
    pitZoom->menuAction()->setVisible(state.Zoom.Visible);
    apply(pitSaveImage, state.SaveImage);
    // The stand-ins take their action's enabled state.
    TMainActions &a = FWindow.Actions();
    // For these three only the visibility comes from the menu state. Whether they can be used
    // depends on their target action, which other parts of the window may enable or disable.
    const std::pair<QAction *, const QAction *> proxies[] = {
        {pitGotoFrame, a.actGotoFrame}, {pitPrint, a.actPrint}, {pitAbout, a.actAboutVantelo}};
    for (const auto &[proxy, target] : proxies)
        proxy->setEnabled(target->isEnabled());
    pitGotoFrame->setVisible(state.GotoFrame.Visible);
    pitPrint->setVisible(state.Print.Visible);
    pitAbout->setVisible(state.About.Visible);
}

// Reached from a plain right click in ieImageMouseUp and from the view's own menu request. The
// policy test applies to both, so neither opens the menu when the view has another menu policy.
void TMainPreviewCommands::ShowSlideshowMenu(QPoint viewPos)
{
    // The menu belongs to the full-screen view.
    if (FWindow.ieImage->contextMenuPolicy() != Qt::CustomContextMenu)
        return;
    FWindow.Actions().popSlideshow->popup(FWindow.ieImage->mapToGlobal(viewPos));
}

void TMainPreviewCommands::tbpSaveImageClick()
{
    TMainSession &session = FWindow.Session();
    QString file;
    // There is nothing to save without a current frame or file name, and a video frame has no
    // still picture to write.
    if (!session.GetCurrentFrameFile(file) || file.isEmpty() || IsSupportedVideoFile(file))
        return;
    // The preview holds still while the user chooses; its pause state is restored afterwards.
    const bool paused = FWindow.Preview().State().FPaused;
    FCommands->Pause(true);
    const QFileInfo info(file);
    TFileDialogRequest request;
    request.Title = QStringLiteral("Save Image");
    request.InitialFolder = info.absolutePath();
    request.FileName = info.fileName();
    request.Filter = SaveImageFilter;
    QString target;
    // A cancelled dialog or an empty name skips the saving but still reaches the line that
    // restores the pause state.
    if (session.Dialogs().ExecuteSaveDialog(request, target) && !target.isEmpty()) {
        // A name typed without an extension takes the chosen file type's.
        const QString ext = GetSaveDialogFilterExt(SaveImageFilter, request.FilterIndex);
        if (QFileInfo(target).suffix().isEmpty() && !ext.isEmpty())
            target += ext;
        (void)FWindow.ToolCommands().Tools().SaveFrameFileAs(file, target);
    }
    // A show that was already paused before the dialog stays paused; one that ran goes on.
    FCommands->Pause(paused);
}

// ---- The mouse on the preview ----

void TMainPreviewCommands::ieImageMouseDown(QPoint pos, Qt::MouseButton button)
{
    // A press of a second button drops the trail begun by the first, so two buttons can't mix
    // their points in one gesture.
    FGesture.Cancel();
    FMouseDownPoint = pos;
    FRightPressed = button == Qt::RightButton;
    const TImageViewMouseModes interaction = FWindow.ieImage->MouseInteraction();
    // The left and middle buttons draw gestures only while the view has no mouse mode of its own,
    // since a drag would then belong to that mode. The right button can draw one in either case.
    if (interaction == TImageViewMouseModes() || button == Qt::RightButton)
        FGesture.StartMouseGesture(pos, FClock.elapsed());
}

void TMainPreviewCommands::ieImageMouseMove(QPoint pos)
{
    FGesture.TrailPoint(pos, FClock.elapsed());
}

void TMainPreviewCommands::ieImageMouseUp(QPoint pos, Qt::MouseButton button)
{
    // The flag is taken and cleared before any return below. Left set, it would make eventFilter
    // swallow a later menu request that has no press behind it.
    const bool rightPressed = FRightPressed;
    FRightPressed = false;
    // A trail that forms no gesture falls through and is judged as an ordinary click.
    if (FGesture.Active() && FGesture.EndMouseGesture(pos, FClock.elapsed())) {
        // A gesture: its command, and no menu for the right button that drew it.
        FCommands->MouseGesturesMouseGestureCustomInterpretation(FGesture.Gesture());
        return;
    }
    if (button == Qt::RightButton) {
        // Only a release whose press was seen here opens the menu; a right button pressed
        // elsewhere and let go over the preview does nothing.
        if (rightPressed)
            ShowSlideshowMenu(pos);
        return;
    }
    // The limit itself still counts as a click: from (100, 80) to (102, 79) the pointer moved 2
    // and -1, which passes, while a release at (103, 80) does not. A release at x 0 or less is
    // refused too.
    const QPoint moved = pos - FMouseDownPoint;
    const bool click =
        std::abs(moved.x()) <= ClickTolerance && std::abs(moved.y()) <= ClickTolerance && pos.x() > 0;
    // Clicks step through frames only in the unzoomed view at rest; in a running preview or a
    // zoomed picture they are ignored.
    const TMainSessionState &state = FWindow.Session().State();
    if (!click || state.FZoom != 0 || state.FPreviewRunning)
        return;
    // Clicks beside the overlay buttons are theirs.
    const QToolButton *previous = FWindow.FullScreen().imgPreviousFrame;
    if (previous && previous->isVisible()) {
        // The zone runs from 20 pixels left of the button to the right edge, and from the top down
        // to 20 pixels below it. With the button's left at 900 and bottom at 40, a click at x 880
        // or more and y 60 or less is dropped.
        const QRect buttons = previous->geometry();
        if (pos.x() >= buttons.left() - OverlayMargin && pos.y() <= buttons.bottom() + OverlayMargin)
            return;
    }
    if (button == Qt::LeftButton)
        FWindow.Preview().NextFrame(false);
    else if (button == Qt::MiddleButton)
        FWindow.Preview().PreviousFrame(false);
}

// ---- Keys ----

void TMainPreviewCommands::KeyCommand(const TKeyAction &action)
{
    // Only these commands are carried out here; for the others the method returns without effect.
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
        FCommands->actPreviewSSExecute(TPreviewSender::LoopLabel);
        return;
    default:
        return;
    }
}

bool TMainPreviewCommands::MediaKeyEvent(QObject *watched, QEvent *event)
{
    // Each key once, where it arrives first: at the focused control of this window, or the window.
    QWidget *target = QApplication::focusWidget();
    // With the focus nowhere or in another window, the main window itself stands as the place of
    // arrival. Qt passes an ignored key on to the parents, and each step goes through the filter
    // again; testing for one target keeps the command from running at each of them.
    if (!target || target->window() != &FWindow)
        target = &FWindow;
    if (watched != target)
        return false;
    // The cast holds because eventFilter calls this method for key presses and releases only.
    auto *key = static_cast<QKeyEvent *>(event);
    if (!FWindow.Session().State().FFullScreen || AppCommandOfKey(key->key()) == 0)
        return false;
    // The release is swallowed without a command, so one stroke of a media key acts once, on the
    // press.
    if (event->type() == QEvent::KeyRelease)
        return true;
    // The result value is not used; only the returned flag matters, as it decides whether the key
    // goes on to the control.
    int result = 0;
    return FCommands->MediaKey(key->key(), result);
}

// Returning true ends the event here, false lets it go on to its receiver. Since the filter sits
// on the application, cases must test the watched object before they act on it.
bool TMainPreviewCommands::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return MediaKeyEvent(watched, event);
    // Some platforms send the menu request at the press, before it is known whether a gesture
    // follows. While the right button is down the request is held back and ieImageMouseUp decides;
    // a request from the keyboard has another reason and passes.
    case QEvent::ContextMenu:
        // A right press on the preview opens its menu on release, unless it drew a gesture.
        if ((watched == FWindow.ieImage || watched == FWindow.ieImage->viewport()) &&
            static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Mouse && FRightPressed)
            return true;
        return false;
    case QEvent::MouseButtonDblClick:
        if (watched == FWindow.ThumbGrid().viewport())
            FCommands->ThumbGridDblClick();
        return false;
    default:
        return false;
    }
}

// ---- TPreviewCommandsView ----

bool TMainPreviewCommands::PreviewActionChecked()
{
    return FWindow.Actions().actPreviewSS->isChecked();
}

// setChecked emits toggled but not triggered, so a handler bound to the trigger does not run when
// the command logic sets the switch.
void TMainPreviewCommands::SetPreviewActionChecked(bool checked)
{
    FWindow.Actions().actPreviewSS->setChecked(checked);
}

// The video methods act on MMPanel and the music methods on MMBackground, so either can be paused
// while the other plays on.
bool TMainPreviewCommands::IsVideoPlaying()
{
    return FWindow.MediaPanel().MMPanel->IsPlaying();
}

bool TMainPreviewCommands::IsVideoPaused()
{
    return FWindow.MediaPanel().MMPanel->IsPaused();
}

void TMainPreviewCommands::PlayVideo()
{
    FWindow.MediaPanel().MMPanel->Play();
}

void TMainPreviewCommands::PauseVideo()
{
    FWindow.MediaPanel().MMPanel->Pause();
}

bool TMainPreviewCommands::IsMusicPlaying()
{
    return FWindow.MediaPanel().MMBackground->IsPlaying();
}

bool TMainPreviewCommands::IsMusicPaused()
{
    return FWindow.MediaPanel().MMBackground->IsPaused();
}

void TMainPreviewCommands::PlayMusic()
{
    FWindow.MediaPanel().MMBackground->Play();
}

void TMainPreviewCommands::PauseMusic()
{
    FWindow.MediaPanel().MMBackground->Pause();
}

bool TMainPreviewCommands::GetMute()
{
    return TMainMediaPanel::GetMute();
}

void TMainPreviewCommands::ToggleMuteAudio()
{
    FWindow.MediaPanel().tbiMuteAudioClick();
}

// The first action with this object name is triggered. An unknown name has no effect, and neither
// has a disabled action, because Qt ignores its trigger.
void TMainPreviewCommands::ExecuteAction(const QString &name)
{
    for (QAction *action : FWindow.Actions().All()) {
        if (action->objectName() == name) {
            action->trigger();
            return;
        }
    }
}

// A set OnSelectGotoFrame answers in place of the dialog. The namespace in the second call is
// needed, since the plain name would find this method and not the free function.
int TMainPreviewCommands::SelectGotoFrame(int current)
{
    if (OnSelectGotoFrame)
        return OnSelectGotoFrame(current);
    return vtl::SelectGotoFrame(FWindow.Session(), current, &FWindow);
}

} // namespace vtl
