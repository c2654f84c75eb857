/*
 * Places the square handles around a control's bounds. The four edge tests sort a handle position
 * by the sides it lies on, and GrabHandleRect uses them to set x and y separately before it clips
 * the square to the parent.
 */
#include "pages/GrabHandlePlacement.h"

#include <algorithm>

namespace vtl {

// A corner passes two of the tests, so gpLeftTop counts as left and as top.
bool IsLeftGrab(TGrabPosition Position)
{
    return Position == TGrabPosition::gpLeftTop || Position == TGrabPosition::gpLeftMiddle ||
           Position == TGrabPosition::gpLeftBottom;
}

bool IsRightGrab(TGrabPosition Position)
{
    return Position == TGrabPosition::gpRightTop || Position == TGrabPosition::gpRightMiddle ||
           Position == TGrabPosition::gpRightBottom;
}

bool IsTopGrab(TGrabPosition Position)
{
    return Position == TGrabPosition::gpLeftTop || Position == TGrabPosition::gpMiddleTop ||
           Position == TGrabPosition::gpRightTop;
}

bool IsBottomGrab(TGrabPosition Position)
{
    return Position == TGrabPosition::gpLeftBottom || Position == TGrabPosition::gpMiddleBottom ||
           Position == TGrabPosition::gpRightBottom;
}

TRect GrabHandleRect(TGrabPosition Position, const TRect &Bounds, int Size, TGrabMode Mode,
                     const TRect &ParentClient)
{
    if (Position == TGrabPosition::gpNone)
        return {};
    const int G = Size;
    const int L = Bounds.Left, T = Bounds.Top, R = Bounds.Right, B = Bounds.Bottom;
    // Both axes start centred; an edge test below overrides only its own axis, so gpMiddleTop
    // keeps this x.
    int x = (L + R - G) / 2;
    int y = (T + B - G) / 2;
    switch (Mode) {
    // Right and Bottom lie one past the last pixel, hence the extra 1: with Left 10, Right 50 and
    // Size 6 the left handle starts at 7 and the right one at 46.
    case TGrabMode::gmMiddle:
        if (IsLeftGrab(Position))
            x = L - G / 2;
        else if (IsRightGrab(Position))
            x = R - G / 2 - 1;
        if (IsTopGrab(Position))
            y = T - G / 2;
        else if (IsBottomGrab(Position))
            y = B - G / 2 - 1;
        break;
    case TGrabMode::gmInside:
        if (IsLeftGrab(Position))
            x = L;
        else if (IsRightGrab(Position))
            x = R - G - 1;
        if (IsTopGrab(Position))
            y = T;
        else if (IsBottomGrab(Position))
            y = B - G - 1;
        break;
    case TGrabMode::gmOutside:
        if (IsLeftGrab(Position))
            x = L - G;
        else if (IsRightGrab(Position))
            x = R - 1;
        if (IsTopGrab(Position))
            y = T - G;
        else if (IsBottomGrab(Position))
            y = B - 1;
        break;
    }
    TRect r{std::max(x, ParentClient.Left), std::max(y, ParentClient.Top),
            std::min(x + G, ParentClient.Right), std::min(y + G, ParentClient.Bottom)};
    // A handle wholly outside the parent, or a Size of 0, leaves no area and gives the default
    // rectangle.
    if (r.Right <= r.Left || r.Bottom <= r.Top)
        return {};
    return r;
}

} // namespace vtl
