/*
 * Works out positions and order of page objects from plain rectangles, without touching the
 * objects. Only TCascadePlacement carries state from one call to the next.
 */
#include "pages/PageObjectRules.h"

#include <algorithm>
#include <cstdlib>

namespace vtl {

TCentreLockResult ApplyCentreLock(const TRect &Bounds, int SurfaceWidth)
{
    TCentreLockResult result;
    result.Bounds = Bounds;
    const int c = (SurfaceWidth - Bounds.Width()) / 2;
    const int d = std::abs(c - Bounds.Left);
    // On a surface 720 wide the limit is 100, on one 300 wide it is 50.
    if (d > SurfaceWidth / 6 || d > 100) {
        result.Released = true;
        return result;
    }
    result.Bounds.Left = c;
    result.Bounds.Right = c + Bounds.Width();
    result.ShowTip = d > 10;
    return result;
}

TRect KeepInsidePage(const TRect &Bounds, const TRect &Page)
{
    // The size is cut first, so pushing back from the right or bottom edge cannot cross the left
    // or top one.
    const int w = std::min(Bounds.Width(), Page.Width());
    const int h = std::min(Bounds.Height(), Page.Height());
    int left = std::max(Bounds.Left, Page.Left);
    int top = std::max(Bounds.Top, Page.Top);
    if (left + w > Page.Right)
        left = Page.Right - w;
    if (top + h > Page.Bottom)
        top = Page.Bottom - h;
    return {left, top, left + w, top + h};
}

int TCascadePlacement::Step(int GridStep)
{
    if (GridStep <= 0)
        return 16;
    if (GridStep <= 10)
        return GridStep * 2;
    if (GridStep <= 36)
        return GridStep;
    return 16;
}

TPoint TCascadePlacement::Next(const TRect &Page, QSize Surface, int GridStep)
{
    const int step = Step(GridStep);
    // With step 16 on a 720 by 480 surface the offsets run 32, 48 and so on to 240, then return to
    // 32.
    if (FOffset == RestartOffset || FOffset > Surface.width() / 2 || FOffset > Surface.height() / 2)
        FOffset = 2 * step;
    const TPoint position{Page.Left + FOffset, Page.Top + FOffset};
    FOffset += step;
    return position;
}

bool ComesBeforeInPositionOrder(const TRect &A, const TRect &B)
{
    // Centres at 100 and 103 count as one row, so the left edges decide.
    const int d = (A.Top + A.Height() / 2) - (B.Top + B.Height() / 2);
    if (std::abs(d) > 4)
        return d < 0;
    return A.Left < B.Left;
}

} // namespace vtl
