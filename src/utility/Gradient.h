// A smooth two-colour gradient over a rectangle: top-left corner in Colour1, bottom-right corner in
// Colour2, changing down the rectangle (Vertical) or across it.
#pragma once

#include "platform/Graphics.h"
#include "platform/Types.h"

class QPainter;

namespace vtl {

// The gradient routine is always there (QPainter): true.
bool LoadGradientFill();
// False only without a painter to draw on.
bool GradientFillRect(const TRect &Rect, QPainter *DC, TColor Colour1, bool Vertical, TColor Colour2);

} // namespace vtl
