/*
 * Paints a two-colour gradient as 255 filled shapes laid one over another, from the start colour
 * to the end colour. DrawGradient reduces the style to one of ten geometries, decides which colour
 * comes first, fills the whole area once and then draws the shapes in rising order. In the nested
 * geometries each later shape is smaller and covers the middle of the earlier ones, so the drawing
 * order makes the picture.
 */
#include "pages/PageGradient.h"

#include "utility/Rounding.h"

#include <QPainter>

namespace vtl {

namespace {

int Base(int style)
{
    switch (style) {
    case 10:
        return 0;
    case 11:
        return 1;
    case 12:
    case 15:
        return style == 12 ? 2 : 9;
    case 13:
        return 3;
    case 14:
        return 4;
    default:
        return style;
    }
}

int Channel(TColor color, int shift)
{
    return (color >> shift) & 0xFF;
}

} // namespace

void DrawGradient(QPainter &canvas, int style, int width, int height, TColor colorA, TColor colorB)
{
    const TColor a = ColorToRGB(colorA);
    const TColor b = ColorToRGB(colorB);
    // Compared after ColorToRGB, so two different colour values that resolve to the same RGB also
    // take the single fill.
    if (a == b) {
        canvas.fillRect(QRect(0, 0, width, height), ColorToQColor(a));
        return;
    }
    const int w = width + 1;
    const int h = height + 1;
    const int base = Base(style);
    double sx = 0;
    double sy = 0;
    switch (base) {
    case 0:
        sy = h / 256.0;
        break;
    case 1:
        sx = w / 256.0;
        break;
    // Nested shapes shrink from both sides, so each side moves only half the extent: with w = 512,
    // sx is 1 and the last box runs from 253 to 258.
    case 2:
    case 9:
        sx = w / 512.0;
        sy = h / 512.0;
        break;
    case 3:
        sy = h / 512.0;
        break;
    case 4:
        sx = w / 512.0;
        break;
    default:
        sx = w / 256.0;
        sy = h / 256.0;
        break;
    }
    // Styles 5 to 8 shrink towards one corner, so the last colour ends up there; swapping puts
    // colorA in that corner.
    const bool swapped =
        (style >= 5 && style <= 8) || style == 10 || style == 11 || style == 12 || style == 15;
    const TColor start = swapped ? b : a;
    const TColor end = swapped ? a : b;
    canvas.save();
    canvas.setPen(Qt::NoPen);
    // The bands below are rounded to whole pixels and may stop short of the far edge or the middle by
    // a row or two: what they leave is the last band's colour.
    canvas.fillRect(QRect(0, 0, w, h), ColorToQColor(base == 9 ? start : end));
    auto T = [](double v) { return static_cast<int>(Trunc(v)); };
    auto R = [](double v) { return static_cast<int>(Round(v)); };
    // Left, top, right, bottom as the canvas fills them (right and bottom exclusive).
    auto box = [&](int l, int t, int r, int btm) {
        // A QRect made of two points includes the second one, hence the minus one.
        canvas.drawRect(QRect(QPoint(l, t), QPoint(r - 1, btm - 1)));
    };
    // Dividing by 254 makes the first step exactly the start colour and the last exactly the end
    // colour; from 0 to 200, step 127 gives 100.
    for (int i = 0; i <= 254; ++i) {
        const int red = Channel(start, 0) + MulDiv(i, Channel(end, 0) - Channel(start, 0), 254);
        const int green = Channel(start, 8) + MulDiv(i, Channel(end, 8) - Channel(start, 8), 254);
        const int blue = Channel(start, 16) + MulDiv(i, Channel(end, 16) - Channel(start, 16), 254);
        canvas.setBrush(QColor(red, green, blue));
        switch (base) {
        case 0:
            // Starting one pixel early overlaps the previous band, so rounding leaves no gap.
            box(0, T(i * sy) - 1, w, T((i + 1) * sy));
            break;
        case 1:
            box(T(i * sx) - 1, 0, T((i + 1) * sx), h);
            break;
        case 2:
            box(T(i * sx) - 1, T(i * sy) - 1, w - T(i * sx), h - T(i * sy));
            break;
        case 3:
            box(0, R(i * sy) - 1, w, R((i + 1) * sy));
            box(0, h - R((i + 1) * sy), w, h - R(i * sy) + 1);
            break;
        case 4:
            box(R(i * sx) - 1, 0, R((i + 1) * sx), h);
            box(w - R((i + 1) * sx), 0, w - R(i * sx) + 1, h);
            break;
        case 5:
            box(0, 0, w - T(i * sx) + 1, h - T(i * sy) + 1);
            break;
        case 6:
            box(T(i * sx) - 1, 0, w, h - T(i * sy) + 1);
            break;
        case 7:
            box(0, T(i * sy) - 1, w - T(i * sx) + 1, h);
            break;
        case 8:
            box(T(i * sx) - 1, T(i * sy) - 1, w, h);
            break;
        // The corners outside the largest ellipse keep the first fill, which is therefore the
        // start colour here.
        case 9: {
            const QRect r(QPoint(T(i * sx) - 1, T(i * sy) - 1), QPoint(w - T(i * sx) - 1, h - T(i * sy) - 1));
            canvas.drawEllipse(r);
            break;
        }
        default:
            box(0, 0, w, h);
            break;
        }
    }
    canvas.restore();
}

} // namespace vtl
