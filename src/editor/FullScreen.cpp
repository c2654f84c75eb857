/*
 * Switches the main window between the editing layout and full screen, runs key commands and sets
 * the preview's zoom, reaching the window through its host interface. Callers set FFullScreen and
 * FHideAll in the session state first, then call DoFullScreen, which arranges the window to match.
 * FLayoutFullScreen records which layout the window has, so that a refresh of full screen is told
 * apart from entering it. A key goes from the form handler through KeyState and the key map to
 * RunKeyCommand, which carries it out or hands it to the window.
 */
#include "editor/FullScreen.h"

#include "editor/MainSession.h"
#include "editor/PreviewOverlay.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "output/OutputFormats.h"
#include "platform/Dialogs.h"
#include "render/ImageViewLayout.h"
#include "utility/ThumbnailLayout.h"

#include <cmath>

namespace vtl {

namespace {

// Holds the window's updates for a scope.
class TPaintLock
{
public:
    explicit TPaintLock(TFullScreenHost &view)
        : FView(view)
    {
        FView.LockPaint();
    }
    ~TPaintLock() { FView.UnlockPaint(); }
    // A copy would unlock a second time in its destructor and upset the lock count.
    TPaintLock(const TPaintLock &) = delete;
    TPaintLock &operator=(const TPaintLock &) = delete;

private:
    TFullScreenHost &FView;
};

} // namespace

TMainFullScreen::TMainFullScreen(TMainSession &session, TFullScreenHost &view)
    : FSession(session)
    , FView(view)
{}

void TMainFullScreen::Log(const QString &text)
{
    FSession.AddToSlideshowLog(QStringLiteral("DoFullScreen"), text);
}

void TMainFullScreen::DoFullScreen(bool on, bool keepPlacement)
{
    TMainSessionState &state = FSession.State();
    TMainSettings &settings = FSession.Settings();
    Log(QStringLiteral("Start: ") + (on ? QStringLiteral("True") : QStringLiteral("False")));
    // Full screen is refused while there are no frames. The test stands before the locks, so
    // returning here leaves nothing held. Callers that leave full screen clear the flag beforehand
    // and so get past it with an empty list.
    if (state.FFullScreen && FSession.GetFrameCount() == 0) {
        state.FFullScreen = false;
        Log(QStringLiteral("End"));
        return;
    }

    // Kept in a local so that the lock below and the unlock at the end stay paired even if the
    // setting changes in between.
    const bool lockPaint = !settings.FDebugResetSlideshow;
    FView.HoldGridRepaint(true);
    if (lockPaint)
        Log(QStringLiteral("LockPaint (%1)").arg(FView.LockPaint()));
    FView.ClearPreview();
    FView.UpdateToolbars(!state.FHideAll);
    if (state.FLoadingFrame)
        state.FCancelLoad = true;
    // Off until the new layout stands; ResizeEnabled() reports it.
    FResizeEnabled = false;

    if (on) {
        // A refresh of the full-screen view keeps the frame shown; the grid's item is not current then.
        if (!FLayoutFullScreen)
            state.FFullScreenIndex = FSession.FrameList().ItemIndex();
        const QRect stored = settings.FWindowBounds;
        // A caller that keeps the placement still has it recorded when the stored bounds are
        // unusable, such as 0 by 0.
        if (!keepPlacement || stored.width() < 20 || stored.height() < 20) {
            FGridTopRow = FView.GridTopRow();
            settings.FWindowMaximized = FView.IsWindowMaximized();
            // A maximized window leaves the stored bounds alone, so the size to restore to is not
            // overwritten by the maximized one.
            if (!settings.FWindowMaximized)
                settings.FWindowBounds = FView.WindowBounds();
        }
        // The preview side's width to go back to, taken while the editing layout stands: the window
        // growing to the screen widens it.
        if (!FLayoutFullScreen)
            settings.FImagePanelWidth = FView.PreviewSideWidth();
        // Comes after the bounds, the maximized state and the panel width were read, since it
        // changes the window they describe.
        FView.SetFullScreenWindow(true);

        QRect viewRect;
        // The full-screen picture keeps the output's proportions, whether a run plays or frames are
        // stepped through by hand.
        if (AppSettings().AdvancedOptions.PreviewSlideshowAtOutputRatio) {
            // The screen is moved to the origin: one at (1920, 0) of 1920 by 1080 is passed on as
            // (0, 0) with that size. An empty screen leaves viewRect empty, and the preview then
            // fills its side.
            const QRect screen = FView.ScreenRect();
            if (!screen.isEmpty())
                viewRect = GetOutputFrameArea(QRect(QPoint(0, 0), screen.size()));
        }
        FView.ShowFullScreenLayout(viewRect);
        FView.SetKeepAwake(true);
        FLayoutFullScreen = true;
    } else {
        FView.SetKeepAwake(false);
        if (FView.IsMediaPanelVisible())
            FView.StopMediaPanel();
        FView.SetFullScreenWindow(false);
        FView.ShowEditingLayout(settings.FImagePanelWidth);

        // The frame that was current in full screen becomes the selection, the grid where it was.
        TThumbnailItemList &list = FSession.FrameList();
        list.SetSelected(-1, false);
        // An index outside the list, such as 5 with three frames left, makes no frame current.
        if (list.Count() > 0 && state.FFullScreenIndex >= 0 && state.FFullScreenIndex < list.Count()) {
            list.SetItemIndex(state.FFullScreenIndex);
            list.SetSelected(state.FFullScreenIndex, true);
        }
        // The row is put back before the grid is focused, as focusing brings the current item into
        // view and may scroll from there.
        FView.SetGridTopRow(FGridTopRow);
        FView.FocusGridOnCurrent();
        FLayoutFullScreen = false;
    }

    FView.RefreshActions();
    FSession.StartUp().PostMessage(TMainMessage::RegisterDropTarget);
    if (lockPaint)
        Log(QStringLiteral("UNLockPaint (%1)").arg(FView.UnlockPaint()));
    FView.HoldGridRepaint(false);
    FResizeEnabled = true;
    if (on)
        FView.PositionOverlayButtons(false);
    Log(QStringLiteral("End"));
}

void TMainFullScreen::EnableHideAllMode(bool on)
{
    TMainSessionState &state = FSession.State();
    // DoFullScreen takes a lock of its own inside this one. Locks are counted, so painting stays
    // held until this routine ends.
    TPaintLock lock(FView);
    // The media panel is hidden during the switch and gets its earlier visibility back at the end.
    // DoFullScreen stops a panel it finds visible.
    const bool mediaVisible = FView.IsMediaPanelVisible();
    FView.SetMediaPanelVisible(false);
    if (on) {
        if (FSession.GetFrameCount() > 0) {
            if (!state.FFullScreen) {
                // Both flags are set before the switch, because DoFullScreen reads FHideAll to
                // show or hide the ribbon.
                state.FHideAll = true;
                state.FFullScreen = true;
                DoFullScreen(true, false);
            }
            state.FHideAll = true;
        }
    } else if (state.FHideAll) {
        // Leaving hide-all goes straight to the editing layout, not to full screen with the
        // ribbon.
        state.FHideAll = false;
        state.FFullScreen = false;
        DoFullScreen(false, false);
    } else if (state.FFullScreen) {
        // Only a full-screen view is refreshed; the editing layout stays as it is.
        DoFullScreen(true, true);
    }
    if (!state.FPreviewRunning)
        FSession.StartUp().RequestShowFrame();
    FView.SetMediaPanelVisible(mediaVisible);
}

void TMainFullScreen::LeaveFullScreen()
{
    TMainSessionState &state = FSession.State();
    // Cleared first: with FFullScreen still on and an empty list, DoFullScreen would return early
    // and the window would stay full screen.
    state.FFullScreen = false;
    state.FHideAll = false;
    DoFullScreen(false, false);
    // The switch cleared the preview: the frame current in full screen comes back in the window's.
    FSession.View().ShowCurrentFrame(true, false);
}

void TMainFullScreen::ResetButtonClicked(bool ask)
{
    TMainSessionState &state = FSession.State();
    const QString routine = QStringLiteral("ResetButtonClicked");
    FSession.AddToSlideshowLog(routine, QStringLiteral("Start"));
    // One call takes one branch. Hide-all is tested before full screen because it turns
    // FFullScreen on as well.
    if (state.FPreviewRunning) {
        FSession.View().StopPreview();
    } else if (state.FHideAll) {
        EnableHideAllMode(false);
    } else if (state.FFullScreen) {
        LeaveFullScreen();
    } else if (ask &&
               FSession.View().Ask(ResetViewQuestion, TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes) {
        ResetEverything();
    }
    FSession.AddToSlideshowLog(routine, QStringLiteral("End"));
}

void TMainFullScreen::ResetEverything()
{
    TMainSessionState &state = FSession.State();
    if (state.FLoadingFrame)
        state.FCancelLoad = true;
    if (state.FFullScreen)
        LeaveFullScreen();
    FView.UpdateToolbars(!state.FHideAll);
    // Read after full screen was left, so these are the editing window's bounds. Width and height
    // are judged apart: 180 by 500 becomes 624 by 500.
    QRect bounds = FView.WindowBounds();
    if (bounds.height() < 200)
        bounds.setHeight(460);
    if (bounds.width() < 250)
        bounds.setWidth(624);
    if (bounds != FView.WindowBounds())
        FView.SetWindowBounds(bounds);
    FView.ResetFrameListView();
}

void TMainFullScreen::actFullScreenExecute()
{
    TMainSessionState &state = FSession.State();
    // With no frames DoFullScreen clears the flag again and the layout stays as it is.
    state.FFullScreen = !state.FFullScreen;
    state.FHideAll = false;
    DoFullScreen(state.FFullScreen, false);
    FSession.View().ShowCurrentFrame(true, false);
}

void TMainFullScreen::ZoomClick(int tag)
{
    int &zoom = FSession.State().FZoom;
    // The asking value itself is not remembered, or a cancelled question would fall back to it.
    // From 150, choosing custom and cancelling gives 150 again.
    if (tag == CustomZoomTag && zoom != CustomZoomTag)
        FZoomBeforeCustom = zoom;
    zoom = tag;
    UpdateDisplaySizeOfImage();
}

void TMainFullScreen::UpdateDisplaySizeOfImage()
{
    int &zoom = FSession.State().FZoom;
    if (zoom == CustomZoomTag) {
        // Whatever the answer, the zoom never stays at the asking value.
        QString value = QString::number(std::lround(FView.ViewZoom()));
        int typed = 0;
        if (!FView.InputQuery(CustomZoomCaption, CustomZoomPrompt, value)) {
            // The view was not touched yet, so restoring the number is enough and nothing is
            // applied.
            zoom = FZoomBeforeCustom;
            return;
        }
        if (!ParseCustomZoom(value, typed)) {
            FView.Beep();
            zoom = FZoomBeforeCustom;
            return;
        }
        // A typed value below 1 fits, as the zoom to fit does.
        zoom = typed < 1 ? 0 : typed;
    }
    FView.ApplyZoom(zoom);
}

void TMainFullScreen::ZoomStep(bool zoomIn)
{
    // The step starts from the view's real zoom, so it also works from fit, where FZoom is 0. A
    // step to 33.3 is stored as 33.
    FSession.State().FZoom = static_cast<int>(std::lround(FView.NextZoomStep(zoomIn)));
    UpdateDisplaySizeOfImage();
}

bool TMainFullScreen::IsPreviewOrGridFocused()
{
    return FSession.State().FFullScreen || FView.IsGridOrPreviewFocused();
}

TKeyState TMainFullScreen::KeyState()
{
    const TMainSessionState &state = FSession.State();
    TKeyState keys;
    keys.FullScreen = state.FFullScreen;
    keys.PreviewRunning = state.FPreviewRunning;
    keys.Navigation = IsPreviewOrGridFocused();
    const int current = FSession.GetCurrentFrameIndex();
    // The range is checked before the frame is looked up; with no current frame the answer is
    // false.
    keys.CurrentFrameIsImage =
        current >= 0 && current < FSession.GetFrameCount() && !FSession.IsFrameVideo(current);
    // Called last, so the preview's answers can add to or replace the values set above.
    if (OnKeyState)
        OnKeyState(keys);
    return keys;
}

TKeyAction TMainFullScreen::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // The action is chosen from the state before the command runs, which may itself change that
    // state.
    const TKeyAction action = MapKeyDown(key, modifiers, KeyState());
    if (action.Consumed())
        RunKeyCommand(action);
    return action;
}

TKeyAction TMainFullScreen::FormKeyUp(int key, Qt::KeyboardModifiers modifiers)
{
    const TKeyAction action = MapKeyUp(key, modifiers, KeyState());
    if (action.Consumed())
        RunKeyCommand(action);
    return action;
}

bool TMainFullScreen::AskSwitch(const QString &question)
{
    return FSession.View().Ask(question, TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes;
}

void TMainFullScreen::RunKeyCommand(const TKeyAction &action)
{
    switch (action.Command) {
    case TKeyCommand::None:
    case TKeyCommand::Consumed:
        // Consumed swallows the key without doing anything; the handler's caller still sees it as
        // used.
        return;
    case TKeyCommand::Reset:
        ResetButtonClicked(action.Ask);
        return;
    case TKeyCommand::ZoomIn:
    case TKeyCommand::ZoomOut:
        ZoomStep(action.Command == TKeyCommand::ZoomIn);
        return;
    case TKeyCommand::FlashDebugging:
        AppSettings().FlashDebugging = static_cast<int>(NextFlashFixMode(FlashFixMode()));
        FSession.View().Ask(FlashingFixText + QString::number(AppSettings().FlashDebugging),
                            TMsgDlgType::mtInformation, mbOK);
        return;
    case TKeyCommand::MclLogging:
        // Answering No turns logging off if it was on; it does not merely cancel.
        AppSettings().LoggingSettings.MCLDebugLogging =
            AskSwitch(QStringLiteral("Are you sure you want to enable extra MPEG conversion logging?"));
        return;
    case TKeyCommand::DebugPreviewClosure:
        // While this is on, DoFullScreen switches layouts without its own paint lock.
        FSession.Settings().FDebugResetSlideshow =
            AskSwitch(QStringLiteral("Are you sure you want to enable debug preview closure?"));
        return;
    case TKeyCommand::BurnerLogging: {
        const QString error = SetBurnerSdkLogging(
            AppSettings().LoggingSettings,
            AskSwitch(QStringLiteral("Are you sure you want to enable extra Disk Burner logging?")));
        if (!error.isEmpty())
            FSession.View().Ask(error, TMsgDlgType::mtError, mbOK);
        return;
    }
    case TKeyCommand::AdvancedLogging:
        // Stored before the command is passed on, so the window finds the new value.
        AppSettings().LoggingSettings.AdvancedDebugLogging =
            AskSwitch(QStringLiteral("Are you sure you want to enable advanced debug logging?"));
        // The window installs the exception logger when it is on.
        FView.RunKeyCommand(action);
        return;
    default:
        FView.RunKeyCommand(action);
        return;
    }
}

} // namespace vtl
