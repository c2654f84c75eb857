// The designer's alignment and size operations on a selection, as rectangles in selection order (all
// on one parent). The same numbers serve both directions and are what the palette and the page edit
// frame pass.
#pragma once

#include "platform/Types.h"

#include <QSize>
#include <vector>

namespace vtl {

enum class TAlignMode : int
{
    NoChange = 0,
    LeftsOrTops = 1,
    Centres = 2,
    RightsOrBottoms = 3,
    SpaceEqually = 4,
    CentreInParent = 5
};

enum class TSizeMode : int
{
    NoChange = 0,
    Smallest = 1,
    Largest = 2,
    Value = 3
};

// A number from a dialog or palette as a mode; anything unknown is no change.
[[nodiscard]] TAlignMode AlignModeFromIndex(int Index);
[[nodiscard]] TSizeMode SizeModeFromIndex(int Index);

// Aligns Rects (selection order) horizontally, then vertically; ParentClient is the client size of the
// parent for centring in it. Sizes stay.
void AlignRects(std::vector<TRect> &Rects, TAlignMode Horizontal, TAlignMode Vertical, QSize ParentClient);

// Sets widths, then heights, to the smallest, the largest or the given value. Given values are clamped
// to 0 .. the parent's client size, so no object grows beyond its page.
void SizeRects(std::vector<TRect> &Rects, TSizeMode WidthMode, int Width, int Height, TSizeMode HeightMode,
               QSize ParentClient);

} // namespace vtl
