#include "utility/Gradient.h"

#include <QPainter>

namespace vtl {

bool LoadGradientFill()
{
    return true;
}

bool GradientFillRect(const TRect &Rect, QPainter *DC, TColor Colour1, bool Vertical, TColor Colour2)
{
    if (!DC || !LoadGradientFill())
        return false;
    const TColor c1 = ColorToRGB(Colour1), c2 = ColorToRGB(Colour2);
    const int steps = Vertical ? Rect.Height() : Rect.Width();
    if (steps <= 0)
        return true;
    // One line per step: the start vertex's colour on the first, moving toward the end vertex's colour,
    // which lies just past the last line (the rectangle's far edge is exclusive).
    for (int i = 0; i < steps; ++i) {
        auto mix = [&](int a, int b) { return a + (b - a) * i / steps; };
        const QColor c(mix(GetRValue(c1), GetRValue(c2)), mix(GetGValue(c1), GetGValue(c2)),
                       mix(GetBValue(c1), GetBValue(c2)));
        if (Vertical)
            DC->fillRect(QRect(Rect.Left, Rect.Top + i, Rect.Width(), 1), c);
        else
            DC->fillRect(QRect(Rect.Left + i, Rect.Top, 1, Rect.Height()), c);
    }
    return true;
}

} // namespace vtl
