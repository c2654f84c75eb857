// Where the eight sizing handles of a framed control sit, and how they are cut at the parent's edge.
#pragma once

#include "platform/Types.h"

namespace vtl {

enum class TGrabPosition : int
{
    gpNone,
    gpLeftTop,
    gpLeftMiddle,
    gpLeftBottom,
    gpMiddleTop,
    gpMiddleBottom,
    gpRightTop,
    gpRightMiddle,
    gpRightBottom
};

// The handle's number in its widget's object name ("GrabHandle" + the number).
[[nodiscard]] constexpr int GrabPositionNumber(TGrabPosition Position)
{
    return static_cast<int>(Position);
}

enum class TGrabMode : int
{
    gmMiddle,
    gmInside,
    gmOutside
};

constexpr int GrabSizeMin = 3;
constexpr int GrabSizeMax = 32;
constexpr int GridStepMin = 2;
constexpr int GridStepMax = 128;

[[nodiscard]] bool IsLeftGrab(TGrabPosition Position);
[[nodiscard]] bool IsRightGrab(TGrabPosition Position);
[[nodiscard]] bool IsTopGrab(TGrabPosition Position);
[[nodiscard]] bool IsBottomGrab(TGrabPosition Position);

// The handle's rectangle for a control of Bounds (parent client coordinates) and handles of Size
// pixels, intersected with the parent's client rectangle (cut, never moved inside). Empty when the
// handle lies wholly outside.
[[nodiscard]] TRect GrabHandleRect(TGrabPosition Position, const TRect &Bounds, int Size, TGrabMode Mode,
                                   const TRect &ParentClient);

} // namespace vtl
