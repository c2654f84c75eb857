// The gradient styles of a page background (0-9, and 10-15 as their base styles with the colours
// swapped): bands, boxes, corners or ellipses in 255 steps from one colour to the other.
#pragma once

#include "platform/Graphics.h"

class QPainter;

namespace vtl {

constexpr int PageGradientStyleCount = 10;

void DrawGradient(QPainter &canvas, int style, int width, int height, TColor colorA, TColor colorB);

} // namespace vtl
