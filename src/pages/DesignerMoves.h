// The form designer's geometry rules for mouse and keyboard editing: grid snapping of outline and
// direct drags, sizing by a handle (with the grid and with Shift keeping proportions), the rubber band,
// and moving or sizing by arrow keys within their limits.
#pragma once

#include "pages/GrabHandlePlacement.h"
#include "platform/Types.h"

#include <limits>

namespace vtl {

// How an arrow key acts: select the neighbour, move by a pixel, move by a grid step, size by a pixel.
enum class TKeyMoveMode : int
{
    SelectNeighbour = 0,
    MovePixel = 1,
    MoveGridStep = 2,
    SizePixel = 3
};

enum class TArrowKey : int
{
    Left,
    Up,
    Right,
    Down
};

struct TDragModifiers
{
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
};

struct TGridSettings
{
    bool SnapToGrid = false;
    int GridStep = 8;
};

// Rectangle with its corners ordered (left <= right, top <= bottom).
[[nodiscard]] TRect OrderedRect(const TRect &R);
// Whether two rectangles share at least one pixel (the rubber band's test).
[[nodiscard]] bool RectsTouch(const TRect &A, const TRect &B);

// With axis drag on and Ctrl held, the smaller component of a drag becomes 0 (the vertical on a tie).
[[nodiscard]] TPoint AxisDragOffset(TPoint Offset);
// An outline move's offset on the grid: each component rounded (halves to even) to a grid multiple,
// unless Alt is held or snapping is off.
[[nodiscard]] TPoint SnapOutlineOffset(TPoint Offset, const TGridSettings &Grid, bool Alt);
// A direct move's offset on the grid: each component cut toward zero to a grid multiple.
[[nodiscard]] TPoint SnapDirectOffset(TPoint Offset, const TGridSettings &Grid);

// The outline of a control of Bounds sized by the handle at Position by Offset: the handle's edges move,
// snap to the grid (right and bottom one pixel past a grid line) and, with Shift, keep the control's
// proportions (the smaller ratio wins).
[[nodiscard]] TRect SizeOutline(const TRect &Bounds, TGrabPosition Position, TPoint Offset,
                                const TGridSettings &Grid, const TDragModifiers &Modifiers);

// The arrow-key mode from the designer's own key handling (SnapToGridKey chooses Ctrl's meaning).
[[nodiscard]] TKeyMoveMode DesignerKeyMode(bool Shift, bool Ctrl, bool SnapToGridKey);
// The arrow-key mode of the page edit frame: Ctrl alone 1, Ctrl and Shift 2, Shift alone 3, else 0.
[[nodiscard]] TKeyMoveMode PageKeyMode(bool Shift, bool Ctrl);

// What an arrow-key step keeps to: a grid step moves by GridStep; moves stay inside Limit, stopping
// GrabSize div 2 pixels before its right and bottom edges; sizes stay between MinSize and MaxSize.
struct TKeyMoveLimits
{
    int GridStep = 8;
    TRect Limit{};
    int GrabSize = 0;
    TPoint MinSize{0, 0};
    TPoint MaxSize{std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
};

// One arrow-key step on a control's Bounds within its limits.
[[nodiscard]] TRect KeyMoveRect(const TRect &Bounds, TArrowKey Key, TKeyMoveMode Mode,
                                const TKeyMoveLimits &Limits);

} // namespace vtl
