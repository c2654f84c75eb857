/*
 * Carries out on real widgets what the full-screen logic in FLogic decides, and feeds that logic
 * with key presses and clicks. Keys arrive through a filter on the whole application, go to
 * FLogic, and may come back as commands to RunKeyCommand; the overlay images use the same command
 * path. Entering full screen saves the window's bounds and hides the editing panels, and leaving
 * restores them, so the two directions rely on the state kept in TPrivate. Paint locks and grid
 * holds are counted and have to be released as often as they are taken. Most widgets and callbacks
 * are optional and are checked before use.
 */
#include "editor/widgets/FullScreenWindow.h"

#include "editor/FrameSelection.h"
#include "editor/MailAndHelp.h"
#include "editor/MainSession.h"
#include "model/Globals.h"
#include "output/ProjectBackground.h"
#include "render/FitGeometry.h"
#include "render/widgets/ImageView.h"
#include "utility/SystemRoutine.h"
#include "utility/widgets/ThumbnailGrid.h"

#include <QAbstractSpinBox>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTextEdit>
#include <QToolButton>
#include <array>
#include <exception>

namespace vtl {

namespace {

const QColor OverlayPlateColour(0, 0, 0, 150);

QToolButton *MakeOverlayButton(QWidget *parent, const QString &name, const QString &text, const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    // A click must not take the keyboard focus, since the key handling and IsGridOrPreviewFocused
    // go by the focused widget.
    button->setFocusPolicy(Qt::NoFocus);
    // The images stand on the preview, whatever its background: light writing on a dark plate, grey
    // while they cannot be used.
    QPalette palette = button->palette();
    palette.setColor(QPalette::Window, OverlayPlateColour);
    palette.setColor(QPalette::Button, OverlayPlateColour.lighter(300));
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, Qt::gray);
    button->setPalette(palette);
    button->setAutoFillBackground(true);
    // No layout manages these buttons. PositionOverlayButtons places them by their width, so the
    // size has to be settled here.
    button->resize(button->sizeHint());
    button->hide();
    return button;
}

// Keys typed into a text field are the field's.
bool IsTextEntry(const QWidget *widget)
{
    if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget) ||
        qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget))
        return true;
    // A combo box that only offers a list is no text field, so its keys still reach the key
    // handling.
    const auto *combo = qobject_cast<const QComboBox *>(widget);
    return combo && combo->isEditable();
}

} // namespace

// The widgets, the callbacks and the state that must outlast a single call: lock depths, the look
// to return to after full screen, and the keys now held.
struct TFullScreenWindow::TPrivate
{
    TPrivate(TMainSession &session, const TFullScreenWidgets &widgets, TFullScreenWindowOptions options)
        : Session(session)
        , W(widgets)
        , Options(std::move(options))
    {
        // The plain answers where the owner gave none: the system's beep and Qt's input box.
        if (!Options.Beep)
            Options.Beep = [] { QApplication::beep(); };
        // The lambda holds this object's address, which stays put because the object is created
        // once behind d. The value is changed only when the user accepts, so a cancel leaves the
        // caller's text alone.
        if (!Options.InputQuery)
            Options.InputQuery = [this](const QString &caption, const QString &prompt, QString &value) {
                bool ok = false;
                const QString text =
                    QInputDialog::getText(W.Window, caption, prompt, QLineEdit::Normal, value, &ok);
                if (ok)
                    value = text;
                return ok;
            };
    }

    TMainSession &Session;
    TFullScreenWidgets W;
    TFullScreenWindowOptions Options;
    // Nesting depths. Painting is switched off on the step from 0 to 1 and on again on the step
    // from 1 to 0; the steps between only count.
    int PaintLocks = 0;
    int GridHolds = 0;
    // The geometry before full screen, together with whether the window was maximized then.
    // Invalid until the first switch, which SetFullScreenWindow checks before using it.
    QRect NormalBounds;
    bool WasMaximized = false;
    QMargins PreviewMargins;
    // The background's look, its texture loaded once.
    TProjectBackground Background;
    // Keys whose press reached the key handling, with the modifiers held at the press: a release acts
    // only for these, so the release of a key whose press ran a shortcut (Ctrl+Space, Ctrl+V) or went
    // to a text field does nothing more, and it acts with the modifiers of its press, whichever key the
    // user lets go first (Alt before the arrow of Alt+Down).
    QHash<int, Qt::KeyboardModifiers> PressedKeys;
};

TFullScreenWindow::TFullScreenWindow(TMainSession &session, const TFullScreenWidgets &widgets,
                                     TFullScreenWindowOptions options, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<TPrivate>(session, widgets, std::move(options)))
    , FLogic(std::make_unique<TMainFullScreen>(session, *this))
{
    // Without a separate preview widget the view itself carries the overlay images. One of the two
    // must be given, as well as the window.
    if (!d->W.Preview)
        d->W.Preview = d->W.View;
    Q_ASSERT(d->W.Window && d->W.Preview);
    QWidget *host = d->W.Preview;
    imgCloseFS = MakeOverlayButton(host, QStringLiteral("imgCloseFS"), QStringLiteral("X"),
                                   QStringLiteral("Return to the main window"));
    imgNextChapter = MakeOverlayButton(host, QStringLiteral("imgNextChapter"), QStringLiteral(">>"),
                                       QStringLiteral("Next Chapter"));
    imgNextFrame = MakeOverlayButton(host, QStringLiteral("imgNextFrame"), QStringLiteral(">"),
                                     QStringLiteral("Next Frame"));
    imgPreviousFrame = MakeOverlayButton(host, QStringLiteral("imgPreviousFrame"), QStringLiteral("<"),
                                         QStringLiteral("Previous Frame"));
    imgPreviousChapter = MakeOverlayButton(host, QStringLiteral("imgPreviousChapter"), QStringLiteral("<<"),
                                           QStringLiteral("Previous Chapter"));
    imgEmailLink = MakeOverlayButton(host, QStringLiteral("imgEmailLink"), QStringLiteral("@"), QString());
    imgWebPageLink =
        MakeOverlayButton(host, QStringLiteral("imgWebPageLink"), QStringLiteral("www"), QString());
    imgPrint = MakeOverlayButton(host, QStringLiteral("imgPrint"), QStringLiteral("Print"),
                                 QStringLiteral("Print the current image or slideshow"));
    // The close image is Esc without the question.
    connect(imgCloseFS, &QToolButton::clicked, this, [this] { FLogic->ResetButtonClicked(false); });
    // A click takes the same way as a key: RunKeyCommand passes these commands on to the owner's
    // KeyCommand. Shift is read at the moment of the click and asks for the big step.
    const auto forward = [this](TKeyCommand command) {
        TKeyAction action;
        action.Command = command;
        action.BigStep = IsShiftDown();
        RunKeyCommand(action);
    };
    connect(imgNextChapter, &QToolButton::clicked, this, [forward] { forward(TKeyCommand::NextChapter); });
    connect(imgNextFrame, &QToolButton::clicked, this, [forward] { forward(TKeyCommand::NextFrame); });
    connect(imgPreviousFrame, &QToolButton::clicked, this,
            [forward] { forward(TKeyCommand::PreviousFrame); });
    connect(imgPreviousChapter, &QToolButton::clicked, this,
            [forward] { forward(TKeyCommand::PreviousChapter); });
    connect(imgEmailLink, &QToolButton::clicked, this, [forward] { forward(TKeyCommand::EmailLink); });
    connect(imgWebPageLink, &QToolButton::clicked, this, [this] { imgWebPageLinkClick(d->Session); });
    connect(imgPrint, &QToolButton::clicked, this, [this] {
        if (d->Options.Print)
            d->Options.Print();
    });
    // Read before full screen can change them, so that ShowEditingLayout has the original margins
    // to put back.
    if (d->W.PreviewSide && d->W.PreviewSide->layout())
        d->PreviewMargins = d->W.PreviewSide->layout()->contentsMargins();
    // Installed on the application because a key goes to whichever widget has the focus.
    // eventFilter then narrows this down to one delivery per key.
    qApp->installEventFilter(this);
}

TFullScreenWindow::~TFullScreenWindow()
{
    // qApp is null when this object outlives the application, and there is no filter to take off
    // then.
    if (qApp)
        qApp->removeEventFilter(this);
}

void TFullScreenWindow::SetViewBackground(const TVtlBackground &background)
{
    if (d->W.View)
        d->W.View->SetBackground(d->Background.Look(background));
}

// Each entry carries its zoom as a tag: the percentage, 0 for fit, or CustomZoomTag. A click hands
// the tag to FLogic, and the parent given here owns the menu.
QMenu *TFullScreenWindow::CreateZoomMenu(QWidget *parent)
{
    auto *menu = new QMenu(QStringLiteral("Zoom"), parent);
    auto *group = new QActionGroup(menu);
    const auto add = [this, menu, group](const QString &caption, int tag) {
        QAction *action = menu->addAction(caption);
        action->setCheckable(true);
        action->setData(tag);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, tag] { FLogic->ZoomClick(tag); });
    };
    for (const int percent : {10, 25, 50, 100, 150, 200})
        add(QStringLiteral("%1%").arg(percent), percent);
    add(QStringLiteral("Custom..."), CustomZoomTag);
    menu->addSeparator();
    add(QStringLiteral("Zoom to Fit"), 0);
    // The marks are set afresh at each opening, since the zoom also changes by other ways than
    // this menu. Separators are ruled out because their missing data reads as 0, the same as fit.
    // A zoom of 75 marks none of the percentages.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        for (QAction *action : menu->actions())
            action->setChecked(!action->isSeparator() && action->data().toInt() == d->Session.State().FZoom);
    });
    return menu;
}

// Freezes the window on the first lock only, but locks the view on each call. Returns the new
// depth. After two locks the first UnlockPaint returns 1 and the window stays frozen; the second
// returns 0 and thaws it.
int TFullScreenWindow::LockPaint()
{
    if (d->PaintLocks++ == 0)
        d->W.Window->setUpdatesEnabled(false);
    if (d->W.View)
        d->W.View->LockUpdate();
    return d->PaintLocks;
}

int TFullScreenWindow::UnlockPaint()
{
    // An unlock too many is ignored, so neither the depth nor the view's own lock can go below its
    // start.
    if (d->PaintLocks == 0)
        return 0;
    if (--d->PaintLocks == 0)
        d->W.Window->setUpdatesEnabled(true);
    if (d->W.View)
        d->W.View->UnlockUpdate(true);
    return d->PaintLocks;
}

void TFullScreenWindow::HoldGridRepaint(bool hold)
{
    if (!d->W.Grid)
        return;
    if (hold) {
        if (d->GridHolds++ == 0)
            d->W.Grid->setUpdatesEnabled(false);
    } else if (d->GridHolds > 0 && --d->GridHolds == 0) {
        d->W.Grid->setUpdatesEnabled(true);
        // The rows are painted in the viewport, which is asked to draw what changed while the grid
        // was held.
        d->W.Grid->viewport()->update();
    }
}

void TFullScreenWindow::ClearPreview()
{
    if (!d->W.View)
        return;
    d->W.View->StopTransition();
    d->W.View->Clear();
}

void TFullScreenWindow::UpdateToolbars(bool ribbonVisible)
{
    if (d->W.Ribbon)
        d->W.Ribbon->setVisible(ribbonVisible);
}

int TFullScreenWindow::GridTopRow()
{
    // The value of the scroll bar stands for the row. SetGridTopRow writes the same scale back, so
    // a value saved here restores the position.
    return d->W.Grid ? d->W.Grid->verticalScrollBar()->value() : 0;
}

void TFullScreenWindow::SetGridTopRow(int row)
{
    if (d->W.Grid)
        d->W.Grid->verticalScrollBar()->setValue(row);
}

void TFullScreenWindow::FocusGridOnCurrent()
{
    if (!d->W.Grid)
        return;
    d->W.Grid->ShowCurrentItem(true);
    d->W.Grid->setFocus(Qt::OtherFocusReason);
}

bool TFullScreenWindow::IsGridOrPreviewFocused()
{
    const QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    // Both tests are needed: isAncestorOf finds a focused child such as the grid's viewport, but
    // does not count the widget itself.
    return (d->W.Grid && (focus == d->W.Grid || d->W.Grid->isAncestorOf(focus))) || focus == d->W.Preview ||
           d->W.Preview->isAncestorOf(focus);
}

bool TFullScreenWindow::IsWindowMaximized()
{
    return d->W.Window->isMaximized();
}

QRect TFullScreenWindow::WindowBounds()
{
    return d->W.Window->geometry();
}

void TFullScreenWindow::SetWindowBounds(const QRect &bounds)
{
    d->W.Window->setGeometry(bounds);
}

QRect TFullScreenWindow::ScreenRect()
{
    const QScreen *screen = d->W.Window->screen();
    // Empty when the window has no screen; SetFullScreenWindow checks for that before resizing.
    return screen ? screen->geometry() : QRect();
}

void TFullScreenWindow::SetFullScreenWindow(bool on)
{
    QWidget &window = *d->W.Window;
    if (on) {
        // Read before the geometry changes, so that a maximized bit is still among the states when
        // the full-screen bit is added.
        const Qt::WindowStates states = window.windowState();
        // Switching on again (a refresh) keeps the bounds to go back to.
        if (!window.isFullScreen()) {
            d->NormalBounds = window.geometry();
            d->WasMaximized = window.isMaximized();
            // The window covers the screen at once: the window system makes it full screen only at a later
            // turn of the event loop, and the frame shown next is placed for the size the window has now.
            const QRect screen = ScreenRect();
            if (!screen.isEmpty())
                window.setGeometry(screen);
        }
        window.setWindowState(states | Qt::WindowFullScreen);
    } else {
        // Only the full-screen bit goes. A window that was maximized falls back to that state, and
        // the saved bounds are set only for one that was not, as they would pull it out of being
        // maximized.
        window.setWindowState(window.windowState() & ~Qt::WindowFullScreen);
        if (!d->WasMaximized && d->NormalBounds.isValid())
            window.setGeometry(d->NormalBounds);
    }
}

// Clears the editing panels away and leaves the preview with the screen. An empty viewRect means
// no fixed shape: the frame label, the bevel and the margins are then left as they are.
void TFullScreenWindow::ShowFullScreenLayout(const QRect &viewRect)
{
    const auto hide = [](QWidget *w) {
        if (w)
            w->hide();
    };
    hide(d->W.LeftSide);
    hide(d->W.SlideshowPanel);
    // Handle 1 is the one between the first two sides; handle 0 exists but is never shown. With
    // fewer than two sides there is nothing to hide.
    if (d->W.Splitter && d->W.Splitter->count() > 1)
        d->W.Splitter->handle(1)->hide();
    if (!viewRect.isEmpty()) {
        // The view in the output format's shape, centred: the rest of the screen is margin.
        hide(d->W.FrameLabel);
        hide(d->W.Bevel);
        const QRect screen = ScreenRect();
        // QRect's right() and bottom() name the last pixel inside, hence the - 1. On a 1920 x 1080
        // screen a 1440 x 1080 view at x 240 has right() 1679, so the right margin is 1920 - 1679
        // - 1 = 240, equal to the left one, and the bottom margin is 0.
        if (d->W.PreviewSide && d->W.PreviewSide->layout())
            d->W.PreviewSide->layout()->setContentsMargins(viewRect.left(), viewRect.top(),
                                                           screen.width() - viewRect.right() - 1,
                                                           screen.height() - viewRect.bottom() - 1);
    }
    if (d->Options.PlacePreview)
        d->Options.PlacePreview(true, viewRect);
    d->W.Preview->raise();
    // A right click is now sent out as a signal instead of going to the widget's own handler;
    // ShowEditingLayout switches this back.
    d->W.Preview->setContextMenuPolicy(Qt::CustomContextMenu);
    // The view takes its full-screen size now rather than at the next turn of the event loop, so that a
    // show starting right away prepares its first frame and transition at that size.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

int TFullScreenWindow::PreviewSideWidth()
{
    return d->W.PreviewSide ? d->W.PreviewSide->width() : 0;
}

// Undoes ShowFullScreenLayout: panels, margins, splitter handle and context menu return, and the
// overlay images go.
void TFullScreenWindow::ShowEditingLayout(int imagePanelWidth)
{
    for (QToolButton *image : OverlayButtons())
        image->hide();
    const auto show = [](QWidget *w) {
        if (w)
            w->show();
    };
    show(d->W.LeftSide);
    show(d->W.FrameLabel);
    show(d->W.Bevel);
    show(d->W.SlideshowPanel);
    if (d->W.PreviewSide && d->W.PreviewSide->layout())
        d->W.PreviewSide->layout()->setContentsMargins(d->PreviewMargins);
    if (d->W.Splitter && d->W.Splitter->count() > 1) {
        d->W.Splitter->handle(1)->show();
        // The two sides share the splitter's width less its handle.
        const int total = d->W.Splitter->width() - d->W.Splitter->handleWidth();
        // A width that would leave nothing for the left side is ignored. With a total of 1194 and
        // a panel of 400 the sides become 794 and 400.
        if (imagePanelWidth > 0 && imagePanelWidth < total)
            d->W.Splitter->setSizes({total - imagePanelWidth, imagePanelWidth});
    }
    if (d->Options.PlacePreview)
        d->Options.PlacePreview(false, QRect());
    d->W.Preview->setContextMenuPolicy(Qt::DefaultContextMenu);
}

void TFullScreenWindow::SetKeepAwake(bool on)
{
    if (d->Options.KeepAwake)
        d->Options.KeepAwake(on);
}

bool TFullScreenWindow::IsMediaPanelVisible()
{
    return d->W.MediaPanel && d->W.MediaPanel->isVisible();
}

void TFullScreenWindow::SetMediaPanelVisible(bool visible)
{
    if (d->W.MediaPanel)
        d->W.MediaPanel->setVisible(visible);
}

void TFullScreenWindow::StopMediaPanel()
{
    if (d->Options.StopMediaPanel)
        d->Options.StopMediaPanel();
}

QWidget *TFullScreenWindow::OverlayParent()
{
    // The media panel takes the preview's place while it is visible, so the images have to be its
    // children to be seen.
    return IsMediaPanelVisible() ? d->W.MediaPanel : d->W.Preview;
}

// Lays the images out from the right edge leftwards, in the order of the table, and shows those in
// use. An owner that sets OnArrangeOverlayButtons takes over the whole job.
void TFullScreenWindow::PositionOverlayButtons(bool onlyIfVisible)
{
    if (OnArrangeOverlayButtons) {
        OnArrangeOverlayButtons(onlyIfVisible);
        return;
    }
    // The close image speaks for the row, because it is shown whenever any of the others is.
    // isHidden looks at the button's own flag and not at whether its parent is on screen.
    if (onlyIfVisible && imgCloseFS->isHidden())
        return;
    QWidget *parent = OverlayParent();
    const bool shown = !d->Session.State().FPreviewRunning;
    const std::pair<QToolButton *, bool> images[] = {
        {imgCloseFS, shown},
        {imgNextChapter, shown},
        {imgNextFrame, shown},
        {imgPreviousFrame, shown},
        {imgPreviousChapter, shown},
        {imgEmailLink, shown && !AppSettings().ViewerDefaults.ButtonSendEmailTo.trimmed().isEmpty()},
        {imgWebPageLink, shown && !AppSettings().ViewerDefaults.ButtonWebPageTo.trimmed().isEmpty()},
        {imgPrint, shown && AppSettings().ViewerDefaults.AddPrintingButton},
    };
    // The links and printing keep a gap from the steps.
    constexpr int LinksGap = 15;
    // The distance from the right edge to the left side of the image being placed. It starts with
    // the close image's width, so the loop skips adding that one. With a parent 800 wide and
    // images 30 wide, close lands at 800 - 30 - 5 = 765 and the next one at 735.
    int accumulated = imgCloseFS->width();
    bool first = true;
    for (const auto &[image, visible] : images) {
        // setParent hides a widget, so the move and setVisible have to follow it.
        if (image->parentWidget() != parent)
            image->setParent(parent);
        // The gap is added even when the email image is not in use, so the web link and printing
        // are set apart too. In the example above 150 is used after the steps, 165 with the gap
        // and 195 with the email image, which lands at 600.
        if (image == imgEmailLink)
            accumulated += LinksGap;
        if (!first && visible)
            accumulated += image->width();
        first = false;
        image->move(parent->width() - accumulated - 5, 5);
        image->setVisible(visible);
        image->raise();
    }
    imgEmailLink->setToolTip(
        QStringLiteral("Send an email to %1").arg(AppSettings().ViewerDefaults.ButtonSendEmailTo));
    imgWebPageLink->setToolTip(
        QStringLiteral("Display the web page, %1").arg(AppSettings().ViewerDefaults.ButtonWebPageTo));
    UpdateStepButtons();
}

void TFullScreenWindow::UpdateStepButtons()
{
    // A window that places the images itself keeps their states too.
    if (OnArrangeOverlayButtons)
        return;
    const TSelectStatus status = doselectstatus(GetSelectStatusInput(d->Session));
    // The chapter images follow the same two flags as the frame images: a step back needs an
    // earlier image, a step on a later one.
    for (QToolButton *image : {imgPreviousFrame, imgPreviousChapter})
        image->setEnabled(status.PreviousImage);
    for (QToolButton *image : {imgNextFrame, imgNextChapter})
        image->setEnabled(status.NextImage);
}

std::array<QToolButton *, 8> TFullScreenWindow::OverlayButtons() const
{
    return {imgCloseFS,         imgNextChapter, imgNextFrame,   imgPreviousFrame,
            imgPreviousChapter, imgEmailLink,   imgWebPageLink, imgPrint};
}

void TFullScreenWindow::RefreshActions()
{
    if (d->Options.RefreshActions)
        d->Options.RefreshActions();
}

double TFullScreenWindow::ViewZoom()
{
    return d->W.View ? d->W.View->Zoom() : 100;
}

double TFullScreenWindow::NextZoomStep(bool zoomIn)
{
    if (!d->W.View)
        return TFullScreenHost::NextZoomStep(zoomIn);
    const TImageViewLayout &layout = d->W.View->Layout();
    // The zoom at which the picture fits the view is passed along with the current one, so the
    // next step can take it into account.
    return GetNextZoomLevel(zoomIn, d->W.View->Zoom(),
                            ImageViewFitZoom(layout.Picture, layout.Client, layout.FitEnlarge));
}

void TFullScreenWindow::ApplyZoom(int zoom)
{
    if (!d->W.View)
        return;
    TImageView &view = *d->W.View;
    // Anything below 1, such as the 0 of "Zoom to Fit", fits the picture and turns the mouse
    // handling off. A real percentage allows selecting an area to zoom and moving the picture.
    if (zoom < 1) {
        view.Fit();
        view.SetMouseInteraction(TImageViewMouse::None);
    } else {
        view.SetZoom(zoom);
        view.SetMouseInteraction(TImageViewMouse::SelectZoom | TImageViewMouse::MovingScroll);
    }
}

bool TFullScreenWindow::InputQuery(const QString &caption, const QString &prompt, QString &value)
{
    // Called without a check, as is Beep: TPrivate's constructor fills in both when the owner
    // gives none.
    return d->Options.InputQuery(caption, prompt, value);
}

void TFullScreenWindow::Beep()
{
    d->Options.Beep();
}

// Handles the grid and window commands here and leaves the rest to the owner's KeyCommand.
void TFullScreenWindow::RunKeyCommand(const TKeyAction &action)
{
    switch (action.Command) {
    case TKeyCommand::GridKeyDown:
        if (d->W.Grid)
            d->W.Grid->HandleKeyDown(action.Key, action.GridModifiers);
        return;
    case TKeyCommand::GridKeyUp:
        if (d->W.Grid)
            d->W.Grid->HandleKeyUp(action.Key, action.GridModifiers);
        // The frame is asked for on release, not on press. While an arrow key is held, its repeats
        // move through the grid, and eventFilter drops the repeated releases, so this runs once at
        // the end.
        d->Session.View().ShowCurrentFrame(true, false);
        return;
    case TKeyCommand::CloseWindow:
        d->W.Window->close();
        return;
    default:
        if (d->Options.KeyCommand)
            d->Options.KeyCommand(action);
        return;
    }
}

// Returning true stops the event, which happens only when FLogic says it consumed the key.
// Everything else goes on to the widget as usual.
bool TFullScreenWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    // Each key once, where it arrives first: at the focused control of this window, or the window.
    QWidget *target = QApplication::focusWidget();
    if (!target || target->window() != d->W.Window)
        target = d->W.Window;
    // A key that a widget ignores is offered to its parents in turn and passes this filter each
    // time; only the first delivery counts. When the focus lies in another window, such as a
    // dialog, its keys do not match the target and are left alone.
    if (watched != target || IsTextEntry(target))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // A held key can send releases between its repeated presses. Dropping them keeps the key in
    // PressedKeys until it is really let go.
    if (key->isAutoRepeat() && type == QEvent::KeyRelease)
        return false;
    const int pressed = NormalizeKey(key->key(), key->modifiers());
    if (type == QEvent::KeyPress) {
        // Recorded before FLogic sees the press and whether or not it consumes it, so the release
        // is always matched. A repeated press replaces the modifiers.
        d->PressedKeys.insert(pressed, key->modifiers());
        return FLogic->FormKeyDown(key->key(), key->modifiers()).Consumed();
    }
    const auto press = d->PressedKeys.constFind(pressed);
    if (press == d->PressedKeys.constEnd())
        return false;
    // Copied before the entry is erased, since the iterator is no longer valid after that.
    const Qt::KeyboardModifiers modifiers = *press;
    d->PressedKeys.erase(press);
    return FLogic->FormKeyUp(key->key(), modifiers).Consumed();
}

} // namespace vtl
