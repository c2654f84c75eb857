// The player's pop-up menu and navigation buttons as rules: which items show, which are enabled or
// checked, and where the buttons over the picture go. The window builds its menu and buttons from
// these.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QVector>
#include <cstdint>

namespace vtl {

struct TVtlViewerSettings;

// What the rules read of the play state.
struct TViewerPlayState
{
    int CurrentIndex = -1;
    int FrameCount = 0;
    bool HasChapters = false;
    bool SlideshowMode = false; // automatic play is switched on
    bool Playing = false;       // automatic play runs now
    bool Paused = false;
    bool Muted = false;
    bool HasMenu = false; // a multi-slideshow menu is in use
    bool CurrentIsImage = false;
    // Frames left in the random play order while it is used in the slideshow mode; -1 otherwise.
    int RandomFramesLeft = -1;
};

enum class TViewerCommand : std::uint8_t
{
    PreviousFrame,
    NextFrame,
    PreviousChapter,
    NextChapter,
    Restart,
    GotoFrame,
    RandomOrder,
    Pause,
    Loop,
    Mute,
    MultishowMenu,
    Exit,
    Zoom,
    Print,
    SaveImage,
    WebPage,
    Email,
    About,
};

struct TViewerMenuItem
{
    TViewerCommand Command;
    QString Caption;
    bool Visible = true;
    bool Enabled = true;
    bool Checkable = false;
    bool Checked = false;
};

// The pop-up menu's items in menu order (hidden ones included, with Visible false).
[[nodiscard]] QVector<TViewerMenuItem> SlideshowPopupItems(const TViewerPlayState &state,
                                                           const TVtlViewerSettings &settings);

enum class TNavigationButton : std::uint8_t
{
    Close,
    NextChapter,
    NextFrame,
    PreviousFrame,
    PreviousChapter,
    Email,
    WebPage,
    Print,
};

struct TNavigationPlacement
{
    TNavigationButton Button;
    QPoint TopLeft;
    bool Visible = false;
};

// The buttons placed from the right edge of a parent parentWidth wide, each buttonSize wide: close,
// next chapter, next frame, previous frame, previous chapter (these five only while automatic play is
// off and the navigation toolbar is on; the chapter pair only with chapter buttons and chapters), then
// 15 pixels of gap and the e-mail, web-page and print buttons, each only when set.
[[nodiscard]] QVector<TNavigationPlacement> ArrangeNavigationButtons(int parentWidth, int buttonSize,
                                                                     const TViewerPlayState &state,
                                                                     const TVtlViewerSettings &settings);

// What a navigation button's click runs (the frame steps take ten frames while Shift is held).
[[nodiscard]] TViewerCommand NavigationButtonCommand(TNavigationButton button);
// A button's hint; the e-mail and web-page hints name their address.
[[nodiscard]] QString NavigationButtonHint(TNavigationButton button, const TVtlViewerSettings &settings);

// Which step buttons are enabled: the previous pair from the second frame on, the next pair before the
// last frame; while a random order is used, both pairs as long as more than one frame is left in it.
struct TNavigationEnabled
{
    bool Previous = false;
    bool Next = false;
};
[[nodiscard]] TNavigationEnabled NavigationButtonsEnabled(const TViewerPlayState &state);

// The buttons' picture list (24 x 24): 0 and 1 previous chapter enabled and disabled, 2 and 3 previous
// frame, 4 and 5 next frame, 6 and 7 next chapter, 8 close, 9 print, 10 e-mail, 11 web page.
constexpr int NavigationPictureSize = 24;
[[nodiscard]] int NavigationPictureIndex(TNavigationButton button, bool enabled);
[[nodiscard]] QImage NavigationButtonPicture(int index);

inline const QString PrintingDisabledText = QStringLiteral("Printing of this slideshow has been disabled.");
// Shown over the picture while a show waits for the user's steps, until the first step.
inline const QString StepHintText = QStringLiteral("Press Right arrow or click to go to the next frame");

// What a shortcut of the window's action list does in the player. The window keeps the authoring
// program's actions with their shortcuts; each runs as named here.
enum class TViewerActionUse : std::uint8_t
{
    Nothing,       // the command is empty in the player
    Editor,        // the authoring program's handler, when the action is enabled
    Player,        // the player's own key handling carries it out
    StepOrMove,    // the previous or next frame while the show plays or full screen, else a move
    ViewFrame,     // the hide-all display switched; leaving it ends the player
    NewProjectLog, // only the new-project prompt's log lines
    CloseProject,  // the project emptied as the authoring program does, with no start-up dialog
};
// The use of the action of that object name; Nothing for an action the player does not name.
[[nodiscard]] TViewerActionUse ViewerActionUse(const QString &actionName);

} // namespace vtl
