// The main window's key map: key, shift state and window state to command.
#include "editor/KeyMap.h"

#include <gtest/gtest.h>

namespace vtl {
namespace {

using C = TKeyCommand;
// Short names keep each table row on one line, and the values combine with |, as in S | Ct for
// Shift with Ctrl.
constexpr Qt::KeyboardModifiers N = Qt::NoModifier;
constexpr Qt::KeyboardModifiers S = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Ct = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers A = Qt::AltModifier;
// Qt adds this modifier for keys of the numeric keypad, so a zoom row with KP and one with N press
// the same symbol on different parts of the keyboard.
constexpr Qt::KeyboardModifiers KP = Qt::KeypadModifier;

// Window states of the table.
enum class W : std::uint8_t
{
    Editing,      // editing layout, the grid focused
    Unfocused,    // editing layout, another control focused
    Full,         // full screen, no preview
    Preview,      // full screen with the preview running
    Timing,       // a set-timing preview
    RandomFull,   // full screen, random preview order
    EditingVideo, // editing layout, the current frame is a video
    VideoPreview, // preview running on a video frame
};

// Builds a fresh TKeyState for one row: it assumes an image, then sets just the flags that tell
// this window state from the others. Flags it doesn't set keep the defaults of TKeyState.
TKeyState StateOf(W w)
{
    TKeyState s;
    s.CurrentFrameIsImage = true;
    // There is no default label, so a compiler that warns about unhandled enumerators can point to
    // a state added to W without a case here. Without a case it would give the same result as
    // Unfocused.
    switch (w) {
    case W::Editing:
        s.Navigation = true;
        break;
    case W::Unfocused:
        // Navigation is left unset here, and that alone separates this state from Editing: the
        // plain Left key gives GridKeyUp there and None here.
        break;
    case W::Full:
        s.FullScreen = s.Navigation = true;
        break;
    case W::Preview:
        s.FullScreen = s.Navigation = s.PreviewRunning = true;
        break;
    case W::Timing:
        // SetTimingMode is the only difference from Preview. It makes Space record a timing where
        // Preview would pause with the music.
        s.FullScreen = s.Navigation = s.PreviewRunning = s.SetTimingMode = true;
        break;
    case W::RandomFull:
        // RandomOrder is what takes the big step away: Shift+Right still gives NextFrame here, but
        // with BigStep false, while Shift+Down in Full has it true.
        s.FullScreen = s.Navigation = s.RandomOrder = true;
        break;
    case W::EditingVideo:
        s.Navigation = true;
        s.CurrentFrameIsImage = false;
        break;
    case W::VideoPreview:
        s.FullScreen = s.Navigation = s.PreviewRunning = true;
        // On a video the plus and minus keys change meaning while the preview runs: keypad plus
        // gives VolumeUp here but ZoomIn on an image.
        s.CurrentFrameIsImage = false;
        break;
    }
    return s;
}

struct KeyCase
{
    int Key;
    Qt::KeyboardModifiers Mods;
    W State;
    C Command;
    // Defaults to false so that only the rows expecting a big step need to name it.
    bool BigStep = false;
};

// Runs every row through MapKeyUp with a state of its own, so the rows are independent and their
// order has no effect. Several rows pair the digit with its shifted symbol, such as 0 and the
// right parenthesis, since the key code can arrive either way when Shift is down.
TEST(KeyMapTest, KeyUpCommands)
{
    const KeyCase cases[] = {
        // Alt: End and Home are swallowed and do nothing; Up and Down move a grid row.
        {Qt::Key_End, A, W::Editing, C::Consumed},
        {Qt::Key_Home, A, W::Editing, C::Consumed},
        {Qt::Key_End, A, W::Full, C::Consumed},
        {Qt::Key_Up, A, W::Editing, C::MoveFramesTowardsStart},
        {Qt::Key_Down, A, W::Editing, C::MoveFramesTowardsEnd},
        {Qt::Key_Left, A, W::Full, C::Consumed},
        {Qt::Key_PageDown, A, W::Editing, C::Consumed},
        {Qt::Key_F4, A, W::Editing, C::CloseWindow},
        {Qt::Key_C, A, W::Editing, C::Consumed},
        {Qt::Key_R, A, W::Editing, C::Consumed},
        {Qt::Key_S, A, W::Editing, C::Consumed},
        // Shift+Ctrl.
        {Qt::Key_0, S | Ct, W::Editing, C::ClearThumbnailCaches},
        {Qt::Key_ParenRight, S | Ct, W::Editing, C::ClearThumbnailCaches},
        {Qt::Key_D, S | Ct, W::Editing, C::ShowFrameStartTimes},
        {Qt::Key_E, S | Ct, W::Editing, C::ExternalEditor},
        {Qt::Key_I, S | Ct, W::Editing, C::ShowVideoDetails},
        {Qt::Key_L, S | Ct, W::Editing, C::OpenLogFile},
        {Qt::Key_T, S | Ct, W::Editing, C::RemoveFrameText},
        {Qt::Key_F, A | Ct, W::Editing, C::FlashDebugging},
        // Zoom keys: zoom on an image or with Shift, else the volume while the preview runs.
        {Qt::Key_Plus, KP, W::Editing, C::ZoomIn},
        {Qt::Key_Equal, N, W::Editing, C::ZoomIn},
        {Qt::Key_Plus, S, W::EditingVideo, C::ZoomIn},
        {Qt::Key_Minus, KP, W::Editing, C::ZoomOut},
        {Qt::Key_Minus, N, W::Preview, C::ZoomOut},
        {Qt::Key_Underscore, S, W::EditingVideo, C::ZoomOut},
        {Qt::Key_Plus, KP, W::VideoPreview, C::VolumeUp},
        {Qt::Key_Minus, N, W::VideoPreview, C::VolumeDown},
        {Qt::Key_Plus, KP | Ct, W::Preview, C::VolumeUp},
        {Qt::Key_Plus, KP, W::EditingVideo, C::None},
        {Qt::Key_Plus, KP | Ct, W::Editing, C::None},
        {Qt::Key_Equal, Ct, W::Editing, C::Consumed},
        // Ctrl.
        {Qt::Key_End, Ct, W::Editing, C::GridKeyUp},
        {Qt::Key_Home, Ct, W::Full, C::GridKeyUp},
        {Qt::Key_B, Ct, W::Editing, C::SetChapter},
        {Qt::Key_C, Ct, W::Editing, C::CopyFrames},
        {Qt::Key_X, Ct, W::Editing, C::CutFrames},
        {Qt::Key_F, Ct, W::Editing, C::GoToFrame},
        {Qt::Key_G, Ct, W::Editing, C::GoToFrame},
        {Qt::Key_V, Ct, W::Editing, C::Paste},
        {Qt::Key_A, Ct, W::Editing, C::Consumed},
        {Qt::Key_Left, Ct, W::Editing, C::Consumed},
        {Qt::Key_E, Ct, W::Editing, C::EmailLink},
        {Qt::Key_W, Ct, W::Editing, C::WebSite},
        {Qt::Key_F3, N, W::Editing, C::GoToFrame},
        {Qt::Key_F3, S, W::Editing, C::None},
        // Direction keys outside full screen belong to the grid while it or the preview is focused.
        {Qt::Key_Left, N, W::Editing, C::GridKeyUp},
        {Qt::Key_End, S, W::Editing, C::GridKeyUp},
        {Qt::Key_Down, S | Ct, W::Editing, C::GridKeyUp},
        {Qt::Key_Left, N, W::Unfocused, C::None},
        {Qt::Key_End, N, W::Unfocused, C::None},
        // Plain keys.
        {Qt::Key_Escape, N, W::Editing, C::Reset},
        {Qt::Key_Space, N, W::Timing, C::RecordTiming},
        {Qt::Key_Space, N, W::Full, C::NextFrame},
        {Qt::Key_Space, N, W::Preview, C::PauseWithMusic},
        {Qt::Key_Space, N, W::Editing, C::None},
        {Qt::Key_PageUp, N, W::Full, C::PreviousChapter},
        {Qt::Key_PageDown, N, W::Full, C::NextChapter},
        {Qt::Key_End, N, W::Full, C::LastFrame},
        {Qt::Key_Home, N, W::Full, C::FirstFrame},
        {Qt::Key_Left, N, W::Full, C::PreviousFrame},
        {Qt::Key_Up, S, W::Full, C::PreviousFrame, true},
        {Qt::Key_Right, N, W::Preview, C::NextFrame},
        {Qt::Key_Down, S, W::Full, C::NextFrame, true},
        {Qt::Key_Right, S, W::RandomFull, C::NextFrame, false},
        {Qt::Key_E, N, W::Editing, C::EmailLink},
        {Qt::Key_F, N, W::Preview, C::GoToFrame},
        {Qt::Key_G, N, W::Full, C::None},
        {Qt::Key_M, N, W::Preview, C::ToggleMute},
        {Qt::Key_M, N, W::Full, C::None},
        {Qt::Key_N, N, W::Full, C::NextFrame},
        {Qt::Key_N, S, W::Full, C::NextFrame, true},
        {Qt::Key_N, N, W::Editing, C::None},
        {Qt::Key_O, N, W::Preview, C::Pause},
        {Qt::Key_P, N, W::Preview, C::PauseWithMusic},
        {Qt::Key_P, N, W::Full, C::None},
        {Qt::Key_W, N, W::Editing, C::WebSite},
        {Qt::Key_F5, N, W::Editing, C::EmptyMediaCaches},
        {Qt::Key_F11, S, W::Editing, C::LoopPreview},
        {Qt::Key_F11, N, W::Editing, C::None},
        // Shift+Alt: the diagnostic switches.
        {Qt::Key_1, S | A, W::Editing, C::BurnerLogging},
        {Qt::Key_Exclam, S | A, W::Editing, C::BurnerLogging},
        {Qt::Key_At, S | A, W::Editing, C::MclLogging},
        {Qt::Key_3, S | A, W::Editing, C::AdvancedLogging},
        {Qt::Key_Dollar, S | A, W::Editing, C::DebugPreviewClosure},
        {Qt::Key_L, S | A, W::Editing, C::OpenLogFolder},
        {Qt::Key_X, S | A, W::Editing, C::VideoConversion},
        {Qt::Key_1, A, W::Editing, C::None},
        {Qt::Key_Q, N, W::Editing, C::None},
    };
    for (const KeyCase &c : cases) {
        const TKeyAction action = MapKeyUp(c.Key, c.Mods, StateOf(c.State));
        // The rows have no names, so a failure is found by its numbers: key and modifiers in hex,
        // where Escape is 0x1000000, and the state in decimal by its place in W, where Full is 2.
        // The stream stays in hex until std::dec switches it back.
        SCOPED_TRACE(testing::Message() << "key 0x" << std::hex << c.Key << " mods 0x" << c.Mods.toInt()
                                        << std::dec << " state " << static_cast<int>(c.State));
        // Comparing the names makes a failure print readable commands in place of numbers. This
        // relies on KeyCommandName giving each command a text of its own, because two commands
        // with the same text would count as equal.
        EXPECT_EQ(KeyCommandName(action.Command).toStdString(), KeyCommandName(c.Command).toStdString());
        EXPECT_EQ(action.BigStep, c.BigStep);
        // Only None leaves the key to others. The command Consumed does nothing but still counts
        // as used up: Alt+End is consumed, while Shift+F3 gives None and is not.
        EXPECT_EQ(action.Consumed(), c.Command != C::None);
    }
}

// Checks the two parts of the action that the table above doesn't compare: the Ask flag and the
// modifiers handed on to the grid.
TEST(KeyMapTest, EscAsksOnlyWithShiftAndTheGridGetsTheShiftState)
{
    EXPECT_FALSE(MapKeyUp(Qt::Key_Escape, N, StateOf(W::Full)).Ask);
    EXPECT_TRUE(MapKeyUp(Qt::Key_Escape, S, StateOf(W::Editing)).Ask);
    EXPECT_EQ(MapKeyUp(Qt::Key_End, Ct, StateOf(W::Editing)).GridModifiers, Ct);
    // The keypad bit is dropped on the way to the grid, so S | KP arrives as S and a keypad arrow
    // extends in the same way as the separate one.
    EXPECT_EQ(MapKeyUp(Qt::Key_Left, S | KP, StateOf(W::Editing)).GridModifiers, S);
}

// Key-down has just one outcome of interest here, whether the grid gets the key, and with which
// modifiers. The same key may give something else on key-up, as Alt+Down does.
TEST(KeyMapTest, KeyDownGoesToTheGridOutsideFullScreen)
{
    struct DownCase
    {
        int Key;
        Qt::KeyboardModifiers Mods;
        W State;
        bool Grid;
        // Read only when Grid is true; in the other rows N merely fills the column.
        Qt::KeyboardModifiers GridMods;
    };
    const DownCase cases[] = {
        {Qt::Key_Down, N, W::Editing, true, N},
        {Qt::Key_Right, S, W::Editing, true, S},
        {Qt::Key_PageUp, Ct, W::Editing, true, Ct},
        {Qt::Key_Home, Ct, W::Editing, true, N}, // Home and End without Ctrl
        {Qt::Key_End, S | Ct, W::Editing, true, S},
        {Qt::Key_Down, A, W::Editing, false, N}, // Alt alone moves frames on key-up instead
        {Qt::Key_Down, S | A, W::Editing, true, S | A},
        {Qt::Key_Down, N, W::Full, false, N},
        {Qt::Key_Down, N, W::Unfocused, false, N},
        {Qt::Key_A, N, W::Editing, false, N},
    };
    for (const DownCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "key 0x" << std::hex << c.Key << " mods 0x" << c.Mods.toInt());
        const TKeyAction action = MapKeyDown(c.Key, c.Mods, StateOf(c.State));
        // A row with Grid false passes with any command except GridKeyDown, so this test doesn't
        // say which other command came back.
        EXPECT_EQ(action.Command == C::GridKeyDown, c.Grid);
        if (c.Grid) {
            EXPECT_EQ(action.GridModifiers, c.GridMods);
        }
    }
}

} // namespace
} // namespace vtl
