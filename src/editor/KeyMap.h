// The main window's keyboard as a table: a key with its shift state and the window's state gives the
// command the window runs. The window's key handlers only ask the map and carry out its answer, so the
// whole map is testable without a window.
//
// Keys are Qt key codes after NormalizeKey: the shifted symbols of the digit row and of the "-" and "="
// keys are taken back to their unshifted keys, the way a key code names the key and not its symbol.
#pragma once

#include "utility/NavigationKeys.h"

#include <QString>
#include <Qt>
#include <cstdint>

namespace vtl {

enum class TKeyCommand : std::uint8_t
{
    None,     // the key is not the map's; it goes on to the focused control
    Consumed, // swallowed without a command
    GridKeyDown,
    GridKeyUp,              // the grid's key-up handling, then the current frame is shown
    MoveFramesTowardsStart, // one grid row
    MoveFramesTowardsEnd,
    CloseWindow,
    ClearThumbnailCaches,
    ShowFrameStartTimes,
    ExternalEditor,
    ShowVideoDetails,
    OpenLogFile,
    RemoveFrameText,
    FlashDebugging,
    ZoomIn,
    ZoomOut,
    VolumeUp,
    VolumeDown,
    SetChapter,
    CopyFrames,
    CutFrames,
    GoToFrame,
    Paste,
    Reset, // Esc: stop the preview, leave hide-all, leave full screen, or offer the view reset
    RecordTiming,
    PreviousFrame,
    NextFrame,
    PreviousChapter,
    NextChapter,
    FirstFrame,
    LastFrame,
    EmailLink,
    ToggleMute,
    Pause,          // pause or resume, the background music playing on
    PauseWithMusic, // pause or resume, the background music too
    WebSite,
    EmptyMediaCaches,
    LoopPreview,
    BurnerLogging,
    MclLogging,
    AdvancedLogging,
    DebugPreviewClosure,
    OpenLogFolder,
    VideoConversion,
};

// A command's name for logs and test output.
QString KeyCommandName(TKeyCommand command);

// What the map needs to know of the window.
struct TKeyState
{
    bool FullScreen = false;
    bool PreviewRunning = false;
    bool Navigation = false; // full screen, or the grid or the preview has the focus
    bool SetTimingMode = false;
    bool CurrentFrameIsImage = false;
    bool RandomOrder = false; // the preview runs in random order
};

struct TKeyAction
{
    TKeyCommand Command = TKeyCommand::None;
    int Key = 0;          // the key as the map knew it
    bool BigStep = false; // frame steps by 10
    bool Ask = false;     // Esc: the view reset is offered
    // The shift state handed to the grid's key handling.
    Qt::KeyboardModifiers GridModifiers;
    // The key goes no further (the focused control does not see it).
    bool Consumed() const { return Command != TKeyCommand::None; }
};

// The key as the map knows it (the unshifted key of a shifted symbol); keys of the keypad stay apart
// only where the map tells them apart (its "+" and "-").
int NormalizeKey(int key, Qt::KeyboardModifiers modifiers);
// Only Shift, Ctrl and Alt count; the keypad flag and the rest are dropped.
Qt::KeyboardModifiers ShiftState(Qt::KeyboardModifiers modifiers);

// The key-down map: the grid's navigation outside full screen.
[[nodiscard]] TKeyAction MapKeyDown(int key, Qt::KeyboardModifiers modifiers, const TKeyState &state);
// The key-up map: every other command.
[[nodiscard]] TKeyAction MapKeyUp(int key, Qt::KeyboardModifiers modifiers, const TKeyState &state);

} // namespace vtl
