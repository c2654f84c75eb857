/*
 * Translates key presses and releases into commands without running them. MapKeyDown answers only
 * for grid navigation; MapKeyUp asks a chain of blocks, and the first one that returns something
 * other than None decides. Both entry points normalize the key and reduce the modifiers before
 * comparing anything, because the blocks test for exact shift states. The window's state comes in
 * as a parameter and nothing is remembered between calls, so equal input gives an equal answer.
 */
#include "editor/KeyMap.h"

#include <array>
#include <utility>

namespace vtl {

namespace {

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Alt = Qt::AltModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers ShiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;
constexpr Qt::KeyboardModifiers AltCtrl = Qt::AltModifier | Qt::ControlModifier;
constexpr Qt::KeyboardModifiers ShiftAlt = Qt::ShiftModifier | Qt::AltModifier;

// Leaves Key at 0; MapKeyUp fills it in for whichever block answered.
TKeyAction Run(TKeyCommand command, bool bigStep = false)
{
    TKeyAction action;
    action.Command = command;
    action.BigStep = bigStep;
    return action;
}

// The modifiers travel with the action because the grid does its own handling of them, so a caller
// may pass a state that differs from the keys really held.
TKeyAction Grid(TKeyCommand command, Qt::KeyboardModifiers modifiers)
{
    TKeyAction action;
    action.Command = command;
    action.GridModifiers = modifiers;
    return action;
}

// The zoom keys: the keypad's "+" or the "=" key; the keypad's "-" or the "-" key.
bool IsZoomInKey(int key)
{
    // After NormalizeKey, Key_Plus can only come from the keypad, since the main block's "+" has
    // become Key_Equal.
    return key == Qt::Key_Plus || key == Qt::Key_Equal;
}
bool IsZoomOutKey(int key)
{
    return key == Qt::Key_Minus;
}

// The blocks keyed by the whole shift state.
TKeyAction MapShiftedKeyUp(int key, bool keypad, Qt::KeyboardModifiers shift, const TKeyState &state)
{
    // The comparisons in this function are for the exact state: Shift+Alt+Up does not match Alt
    // and moves no frames.
    if (shift == Alt) {
        switch (key) {
        case Qt::Key_Up:
            return Run(TKeyCommand::MoveFramesTowardsStart);
        case Qt::Key_Down:
            return Run(TKeyCommand::MoveFramesTowardsEnd);
        case Qt::Key_F4:
            return Run(TKeyCommand::CloseWindow);
        case Qt::Key_C:
        case Qt::Key_R:
        case Qt::Key_S:
            // These have no command, but answering Consumed keeps the later blocks and the focused
            // control from getting them.
            return Run(TKeyCommand::Consumed);
        default:
            // End and Home among them: they leave the frames where they are.
            if (IsDirectionKey(key))
                return Run(TKeyCommand::Consumed);
        }
    } else if (shift == ShiftCtrl) {
        switch (key) {
        case Qt::Key_0:
            return Run(TKeyCommand::ClearThumbnailCaches);
        case Qt::Key_D:
            return Run(TKeyCommand::ShowFrameStartTimes);
        case Qt::Key_E:
            return Run(TKeyCommand::ExternalEditor);
        case Qt::Key_I:
            return Run(TKeyCommand::ShowVideoDetails);
        case Qt::Key_L:
            return Run(TKeyCommand::OpenLogFile);
        case Qt::Key_T:
            return Run(TKeyCommand::RemoveFrameText);
        default:
            // Leaves only the switch, so an unlisted key stays available to later blocks:
            // Shift+Ctrl+W finds nothing here and ends up as WebSite in MapPlainKeyUp.
            break;
        }
    } else if (shift == AltCtrl && key == Qt::Key_F) {
        return Run(TKeyCommand::FlashDebugging);
    }

    // Zoom keys with any shift state: zoom the picture, or else turn the volume while the preview runs.
    const bool zoomIn = IsZoomInKey(key);
    // Ctrl rules out zooming, Shift zooms whatever the frame is, and without either the current
    // frame must be an image. For example, "-" alone on a frame that is no image gives VolumeDown
    // while the preview runs, and nothing from this block otherwise.
    if (zoomIn || IsZoomOutKey(key)) {
        if (!(shift & Ctrl) && ((shift & Qt::ShiftModifier) || state.CurrentFrameIsImage))
            return Run(zoomIn ? TKeyCommand::ZoomIn : TKeyCommand::ZoomOut);
        // This has to come before the Ctrl block, which would swallow the main block's "=" and
        // "-": with the preview running, Ctrl and "=" turns the volume up.
        if (state.PreviewRunning)
            return Run(zoomIn ? TKeyCommand::VolumeUp : TKeyCommand::VolumeDown);
    }

    // With Ctrl alone nearly every key is settled here, so Ctrl+Space or Ctrl+Escape never reaches
    // the plain commands.
    if (shift == Ctrl) {
        switch (key) {
        // Decided before MapKeyUpCommand looks at FullScreen or Navigation, so Ctrl+End goes to
        // the grid even in full screen instead of meaning LastFrame.
        case Qt::Key_End:
        case Qt::Key_Home:
            return Grid(TKeyCommand::GridKeyUp, Ctrl);
        case Qt::Key_B:
            return Run(TKeyCommand::SetChapter);
        case Qt::Key_C:
            return Run(TKeyCommand::CopyFrames);
        case Qt::Key_X:
            return Run(TKeyCommand::CutFrames);
        case Qt::Key_F:
        case Qt::Key_G:
            return Run(TKeyCommand::GoToFrame);
        case Qt::Key_V:
            return Run(TKeyCommand::Paste);
        // Listed only to escape the default below; MapPlainKeyUp then turns them into EmailLink
        // and WebSite, as it does without Ctrl.
        case Qt::Key_E:
        case Qt::Key_W:
            break;
        default:
            // The keypad's "+" and "-" go on; the "=" and "-" keys of the main block are swallowed.
            if (!(keypad && (key == Qt::Key_Plus || key == Qt::Key_Minus)))
                return Run(TKeyCommand::Consumed);
        }
    } else if (shift == None && key == Qt::Key_F3) {
        return Run(TKeyCommand::GoToFrame);
    }
    // An empty action means "not mine" and lets MapKeyUpCommand try the next block.
    return {};
}

// The keys whose shift state matters only where said.
TKeyAction MapPlainKeyUp(int key, Qt::KeyboardModifiers shift, const TKeyState &state)
{
    const bool withShift = shift & Qt::ShiftModifier;
    // Big steps need an ordered show in full screen: Shift+Right then moves by 10 frames, but by a
    // single one when the order is random.
    const bool bigStep = state.FullScreen && withShift && !state.RandomOrder;
    switch (key) {
    // Escape is taken in every window state; Shift changes only whether the view reset is offered.
    case Qt::Key_Escape: {
        TKeyAction action = Run(TKeyCommand::Reset);
        action.Ask = withShift;
        return action;
    }
    case Qt::Key_Space:
        // Timing comes first, so while timings are being set during a preview Space records one
        // and cannot pause. Without a preview it steps forward, in full screen only.
        if (state.SetTimingMode && state.PreviewRunning)
            return Run(TKeyCommand::RecordTiming);
        // While the show plays, Space pauses it with its music and resumes it.
        if (state.PreviewRunning)
            return Run(TKeyCommand::PauseWithMusic);
        if (state.FullScreen && state.Navigation)
            return Run(TKeyCommand::NextFrame);
        break;
    // From here to the arrow keys, a key that IsDirectionKey accepts arrives with Navigation on
    // only in full screen, because MapKeyUpCommand has otherwise given it to the grid. Without
    // Navigation the key stays with the focused control.
    case Qt::Key_PageUp:
        if (state.Navigation)
            return Run(TKeyCommand::PreviousChapter);
        break;
    case Qt::Key_PageDown:
        if (state.Navigation)
            return Run(TKeyCommand::NextChapter);
        break;
    case Qt::Key_End:
        if (state.Navigation)
            return Run(TKeyCommand::LastFrame);
        break;
    case Qt::Key_Home:
        if (state.Navigation)
            return Run(TKeyCommand::FirstFrame);
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        if (state.Navigation)
            return Run(TKeyCommand::PreviousFrame, bigStep);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (state.Navigation)
            return Run(TKeyCommand::NextFrame, bigStep);
        break;
    // No state is asked for: releasing E gives EmailLink with or without a preview, unless an
    // earlier block took the combination, as Shift+Ctrl+E does for ExternalEditor.
    case Qt::Key_E:
        return Run(TKeyCommand::EmailLink);
    case Qt::Key_F:
    case Qt::Key_G:
        // Unmodified letters search for a frame only during a preview; Ctrl+F and Ctrl+G were
        // answered earlier and work at any time.
        if (state.PreviewRunning)
            return Run(TKeyCommand::GoToFrame);
        break;
    case Qt::Key_M:
        if (state.PreviewRunning)
            return Run(TKeyCommand::ToggleMute);
        break;
    case Qt::Key_N:
        // Asks for FullScreen rather than Navigation, so N never steps through frames while the
        // grid merely has the focus.
        if (state.FullScreen)
            return Run(TKeyCommand::NextFrame, bigStep);
        break;
    case Qt::Key_O:
    case Qt::Key_P:
        if (state.FullScreen && state.PreviewRunning)
            return Run(key == Qt::Key_O ? TKeyCommand::Pause : TKeyCommand::PauseWithMusic);
        break;
    case Qt::Key_W:
        return Run(TKeyCommand::WebSite);
    case Qt::Key_F5:
        return Run(TKeyCommand::EmptyMediaCaches);
    case Qt::Key_F11:
        // F11 without Shift is left unanswered and passes on.
        if (withShift)
            return Run(TKeyCommand::LoopPreview);
        break;
    default:
        break;
    }
    return {};
}

// Shift+Alt with a digit or letter: the diagnostic switches.
TKeyAction MapDiagnosticKeyUp(int key, Qt::KeyboardModifiers shift)
{
    // Needs exactly Shift and Alt. The digits match although Shift is down, because NormalizeKey
    // has already turned "!" back into 1. As the last block in the chain, it can only use keys the
    // plain block leaves alone: a diagnostic on E would never be reached, since EmailLink comes
    // first.
    if (shift != ShiftAlt || IsDirectionKey(key))
        return {};
    switch (key) {
    case Qt::Key_1:
        return Run(TKeyCommand::BurnerLogging);
    case Qt::Key_2:
        return Run(TKeyCommand::MclLogging);
    case Qt::Key_3:
        return Run(TKeyCommand::AdvancedLogging);
    case Qt::Key_4:
        return Run(TKeyCommand::DebugPreviewClosure);
    case Qt::Key_L:
        return Run(TKeyCommand::OpenLogFolder);
    case Qt::Key_X:
        return Run(TKeyCommand::VideoConversion);
    default:
        return {};
    }
}

// The order of the blocks is the priority of the commands. Moving the plain block forward would,
// for instance, make Shift+Ctrl+E send mail instead of opening the external editor.
TKeyAction MapKeyUpCommand(int key, Qt::KeyboardModifiers modifiers, const TKeyState &state)
{
    // Has to be read from the raw modifiers, as ShiftState drops the keypad flag.
    const bool keypad = modifiers & Qt::KeypadModifier;
    key = NormalizeKey(key, modifiers);
    const Qt::KeyboardModifiers shift = ShiftState(modifiers);
    if (key == 0)
        return {};

    // A command of the modifier blocks is the key's only command.
    if (TKeyAction action = MapShiftedKeyUp(key, keypad, shift, state); action.Consumed())
        return action;
    // Outside full screen the direction keys belong to the grid; in full screen they fall through
    // and become frame and chapter steps.
    if (IsDirectionKey(key) && !state.FullScreen && state.Navigation)
        return Grid(TKeyCommand::GridKeyUp, shift);
    if (TKeyAction action = MapPlainKeyUp(key, shift, state); action.Consumed())
        return action;
    return MapDiagnosticKeyUp(key, shift);
}

} // namespace

// The names are looked up by the numeric value of the command, so they must stand in the order of
// TKeyCommand: None is index 0 and VideoConversion index 43. A command inserted in the enum needs
// its name at the same place and a larger array size, or the later names shift.
QString KeyCommandName(TKeyCommand command)
{
    static const std::array<const char *, 45> names = {"None",
                                                       "Consumed",
                                                       "GridKeyDown",
                                                       "GridKeyUp",
                                                       "MoveFramesTowardsStart",
                                                       "MoveFramesTowardsEnd",
                                                       "CloseWindow",
                                                       "ClearThumbnailCaches",
                                                       "ShowFrameStartTimes",
                                                       "ExternalEditor",
                                                       "ShowVideoDetails",
                                                       "OpenLogFile",
                                                       "RemoveFrameText",
                                                       "FlashDebugging",
                                                       "ZoomIn",
                                                       "ZoomOut",
                                                       "VolumeUp",
                                                       "VolumeDown",
                                                       "SetChapter",
                                                       "CopyFrames",
                                                       "CutFrames",
                                                       "GoToFrame",
                                                       "Paste",
                                                       "Reset",
                                                       "RecordTiming",
                                                       "PreviousFrame",
                                                       "NextFrame",
                                                       "PreviousChapter",
                                                       "NextChapter",
                                                       "FirstFrame",
                                                       "LastFrame",
                                                       "EmailLink",
                                                       "ToggleMute",
                                                       "Pause",
                                                       "PauseWithMusic",
                                                       "WebSite",
                                                       "EmptyMediaCaches",
                                                       "LoopPreview",
                                                       "BurnerLogging",
                                                       "MclLogging",
                                                       "AdvancedLogging",
                                                       "DebugPreviewClosure",
                                                       "OpenLogFolder",
                                                       "VideoConversion",
                                                       "?"};
    const auto index = static_cast<std::size_t>(command);
    // A value beyond the table gives "?" instead of reading past its end.
    return QString::fromLatin1(index < names.size() ? names[index] : "?");
}

int NormalizeKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The symbols Shift gives on the digit row and beside it (a US layout's).
    static constexpr std::array<std::pair<int, int>, 12> shifted = {{
        {Qt::Key_ParenRight, Qt::Key_0},
        {Qt::Key_Exclam, Qt::Key_1},
        {Qt::Key_At, Qt::Key_2},
        {Qt::Key_NumberSign, Qt::Key_3},
        {Qt::Key_Dollar, Qt::Key_4},
        {Qt::Key_Percent, Qt::Key_5},
        {Qt::Key_AsciiCircum, Qt::Key_6},
        {Qt::Key_Ampersand, Qt::Key_7},
        {Qt::Key_Asterisk, Qt::Key_8},
        {Qt::Key_ParenLeft, Qt::Key_9},
        {Qt::Key_Underscore, Qt::Key_Minus},
        {Qt::Key_Backtab, Qt::Key_Tab},
    }};
    // Returning early keeps the keypad's "+" as Key_Plus, the difference the Ctrl block relies on.
    // Shift and "=" on the main block also arrives as Key_Plus, but leaves as Key_Equal.
    if (modifiers & Qt::KeypadModifier)
        return key;
    // "+" off the keypad is the "=" key with Shift.
    if (key == Qt::Key_Plus)
        return Qt::Key_Equal;
    // The symbol alone decides, whether or not Shift is reported. None of the base keys is itself
    // a listed symbol, so normalizing a key twice changes nothing more.
    for (const auto &[symbol, base] : shifted) {
        if (key == symbol)
            return base;
    }
    // Letters arrive in upper case from Qt already; lower-case codes are not keys.
    return key;
}

Qt::KeyboardModifiers ShiftState(Qt::KeyboardModifiers modifiers)
{
    // Without this mask a keypad arrow with Alt would carry the keypad flag too and fail a test
    // such as shift == Alt.
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

TKeyAction MapKeyDown(int key, Qt::KeyboardModifiers modifiers, const TKeyState &state)
{
    key = NormalizeKey(key, modifiers);
    Qt::KeyboardModifiers shift = ShiftState(modifiers);
    // Alt alone is left out because Alt+Up and Alt+Down move frames on release, and the grid must
    // not also move its selection on the press.
    if (!IsDirectionKey(key) || state.FullScreen || shift == Alt || !state.Navigation)
        return {};
    // The press of Ctrl+Home or Ctrl+End reaches the grid without Ctrl, whereas the release hands
    // Ctrl over. Shift is kept in both steps of this function.
    if (key == Qt::Key_Home || key == Qt::Key_End)
        shift &= ~Qt::ControlModifier;
    TKeyAction action = Grid(TKeyCommand::GridKeyDown, shift);
    action.Key = key;
    return action;
}

TKeyAction MapKeyUp(int key, Qt::KeyboardModifiers modifiers, const TKeyState &state)
{
    TKeyAction action = MapKeyUpCommand(key, modifiers, state);
    // Filled in even when the command is None. MapKeyUpCommand works on its own copy of the key,
    // so the raw code is still here to normalize.
    action.Key = NormalizeKey(key, modifiers);
    return action;
}

} // namespace vtl
