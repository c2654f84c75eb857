/*
 * Works out the new offset or rectangle for mouse and keyboard editing from the arguments alone,
 * with no state kept between calls. Moves snap the offset, while SizeOutline snaps the dragged
 * edges themselves. For the keyboard, DesignerKeyMode or PageKeyMode turns the held keys into a
 * mode, which KeyMoveRect then applies.
 */
#include "pages/DesignerMoves.h"

#include "utility/Rounding.h"

#include <algorithm>
#include <cstdlib>

namespace vtl {

namespace {

// Step must not be 0; the callers test that. Whole-number division would cut the fraction before
// Round sees it: 13 by 8 is 1.625, so 2 steps, 16.
int SnapRound(int Value, int Step)
{
    return static_cast<int>(Round(static_cast<double>(Value) / Step)) * Step;
}

int SnapTrunc(int Value, int Step)
{
    return static_cast<int>(Trunc(static_cast<double>(Value) / Step)) * Step;
}

} // namespace

TRect OrderedRect(const TRect &R)
{
    return {std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right),
            std::max(R.Top, R.Bottom)};
}

bool RectsTouch(const TRect &A, const TRect &B)
{
    // Edges that merely meet do not count: 0 to 10 and 10 to 20 give 10 < 10. Both rectangles must
    // be ordered, as by OrderedRect, or nothing touches.
    return std::max(A.Left, B.Left) < std::min(A.Right, B.Right) &&
           std::max(A.Top, B.Top) < std::min(A.Bottom, B.Bottom);
}

TPoint AxisDragOffset(TPoint Offset)
{
    if (Offset.X == 0 || Offset.Y == 0)
        return Offset;
    if (std::abs(Offset.X) >= std::abs(Offset.Y))
        return {Offset.X, 0};
    return {0, Offset.Y};
}

TPoint SnapOutlineOffset(TPoint Offset, const TGridSettings &Grid, bool Alt)
{
    if (!Grid.SnapToGrid || Alt || Grid.GridStep <= 0)
        return Offset;
    // Only the offset is snapped, so a control that starts off the grid stays as far off it.
    return {SnapRound(Offset.X, Grid.GridStep), SnapRound(Offset.Y, Grid.GridStep)};
}

TPoint SnapDirectOffset(TPoint Offset, const TGridSettings &Grid)
{
    if (!Grid.SnapToGrid || Grid.GridStep <= 0)
        return Offset;
    // With a step of 8, offsets from -7 to 7 give 0, so nothing moves until a full step is
    // reached.
    return {SnapTrunc(Offset.X, Grid.GridStep), SnapTrunc(Offset.Y, Grid.GridStep)};
}

TRect SizeOutline(const TRect &Bounds, TGrabPosition Position, TPoint Offset, const TGridSettings &Grid,
                  const TDragModifiers &Modifiers)
{
    TRect R = Bounds;
    if (IsLeftGrab(Position))
        R.Left += Offset.X;
    if (IsRightGrab(Position))
        R.Right += Offset.X;
    if (IsTopGrab(Position))
        R.Top += Offset.Y;
    if (IsBottomGrab(Position))
        R.Bottom += Offset.Y;
    if (Grid.SnapToGrid && !Modifiers.Alt && Grid.GridStep > 0) {
        const int Step = Grid.GridStep;
        if (IsLeftGrab(Position))
            R.Left = SnapRound(R.Left, Step);
        if (IsTopGrab(Position))
            R.Top = SnapRound(R.Top, Step);
        if (IsRightGrab(Position))
            R.Right = SnapRound(R.Right, Step) + 1;
        if (IsBottomGrab(Position))
            R.Bottom = SnapRound(R.Bottom, Step) + 1;
    }
    const int W = Bounds.Width();
    const int H = Bounds.Height();
    // Bounds of 100 by 50 dragged to 150 by 60 have ratios 1.5 and 1.2, so the height decides and
    // the width becomes 100 * 60 / 50 = 120. This runs after snapping, so the edge set here may
    // lie off the grid.
    if (Modifiers.Shift && W > 0 && H > 0) {
        const double w = std::abs(R.Right - R.Left);
        const double h = std::abs(R.Bottom - R.Top);
        if (w / W >= h / H)
            R.Right = R.Left + static_cast<int>(static_cast<int64_t>(W) * (R.Bottom - R.Top) / H);
        else
            R.Bottom = R.Top + static_cast<int>(static_cast<int64_t>(H) * (R.Right - R.Left) / W);
    }
    return R;
}

TKeyMoveMode DesignerKeyMode(bool Shift, bool Ctrl, bool SnapToGridKey)
{
    if (Shift)
        return Ctrl ? TKeyMoveMode::MoveGridStep : TKeyMoveMode::SizePixel;
    if (Ctrl)
        return SnapToGridKey ? TKeyMoveMode::MoveGridStep : TKeyMoveMode::MovePixel;
    return TKeyMoveMode::SelectNeighbour;
}

// Gives the same modes as DesignerKeyMode with SnapToGridKey false.
TKeyMoveMode PageKeyMode(bool Shift, bool Ctrl)
{
    if (Ctrl && Shift)
        return TKeyMoveMode::MoveGridStep;
    if (Ctrl)
        return TKeyMoveMode::MovePixel;
    if (Shift)
        return TKeyMoveMode::SizePixel;
    return TKeyMoveMode::SelectNeighbour;
}

TRect KeyMoveRect(const TRect &Bounds, TArrowKey Key, TKeyMoveMode Mode, const TKeyMoveLimits &Limits)
{
    const TRect &Limit = Limits.Limit;
    const int GrabSize = Limits.GrabSize;
    TRect R = Bounds;
    const int dx = Key == TArrowKey::Left ? -1 : Key == TArrowKey::Right ? 1 : 0;
    const int dy = Key == TArrowKey::Up ? -1 : Key == TArrowKey::Down ? 1 : 0;
    switch (Mode) {
    case TKeyMoveMode::SelectNeighbour:
        return R;
    case TKeyMoveMode::MovePixel:
    case TKeyMoveMode::MoveGridStep: {
        const int step = Mode == TKeyMoveMode::MovePixel ? 1 : Limits.GridStep;
        R.Left += dx * step;
        R.Right += dx * step;
        R.Top += dy * step;
        R.Bottom += dy * step;
        const int w = R.Width(), h = R.Height();
        if (R.Left < Limit.Left) {
            R.Left = Limit.Left;
            R.Right = R.Left + w;
        }
        if (R.Top < Limit.Top) {
            R.Top = Limit.Top;
            R.Bottom = R.Top + h;
        }
        // With Limit.Right 100, GrabSize 6 and a width of 40, a step of Left from 55 to 63 would
        // end at 103; Right becomes 97 and Left 57. The right and bottom tests come last, so they
        // win for a control too large for Limit.
        if (R.Right > Limit.Right - GrabSize / 2) {
            R.Right = Limit.Right - GrabSize / 2;
            R.Left = R.Right - w;
        }
        if (R.Bottom > Limit.Bottom - GrabSize / 2) {
            R.Bottom = Limit.Bottom - GrabSize / 2;
            R.Top = R.Bottom - h;
        }
        return R;
    }
    case TKeyMoveMode::SizePixel: {
        R.Right += dx;
        R.Bottom += dy;
        const TPoint &MinSize = Limits.MinSize;
        const TPoint &MaxSize = Limits.MaxSize;
        // std::clamp needs its bounds in order; the inner max makes MinSize win over a smaller
        // MaxSize. Limit plays no part in sizing.
        const int w = std::clamp(R.Width(), MinSize.X, std::max(MinSize.X, MaxSize.X));
        const int h = std::clamp(R.Height(), MinSize.Y, std::max(MinSize.Y, MaxSize.Y));
        R.Right = R.Left + w;
        R.Bottom = R.Top + h;
        return R;
    }
    }
    return R;
}

} // namespace vtl
