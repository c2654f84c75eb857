// The page background's gradients: 255 bands, rectangles or ellipses from a start to an end colour in
// one of sixteen styles (ten offered by the background dialog, six more kept for older pages).
#pragma once

#include "platform/Graphics.h"

class QPainter;

namespace vtl {

constexpr int PageGradientStyleCount = 16;

// Draws style Style over (0, 0, Width, Height) of Canvas with colours A and B; equal colours fill
// with A. Styles outside 0..15 draw as style 0.
void DrawGradient(QPainter &Canvas, int Style, int Width, int Height, TColor A, TColor B);

} // namespace vtl
