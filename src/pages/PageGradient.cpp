#include "pages/PageGradient.h"

#include "utility/Rounding.h"

#include <QPainter>

namespace vtl {

namespace {

int T(double v)
{
    return static_cast<int>(Trunc(v));
}

int R(double v)
{
    return static_cast<int>(Round(v));
}

// The style that a hidden style draws as.
int BaseStyle(int Style)
{
    switch (Style) {
    case 10:
        return 0;
    case 11:
        return 1;
    case 12:
        return 2;
    case 13:
        return 3;
    case 14:
        return 4;
    case 15:
        return 9;
    default:
        return Style;
    }
}

void FillLTRB(QPainter &Canvas, int L, int Top, int Right, int Bottom, const QColor &Color)
{
    if (Right < L)
        std::swap(L, Right);
    if (Bottom < Top)
        std::swap(Top, Bottom);
    Canvas.fillRect(QRect(L, Top, Right - L, Bottom - Top), Color);
}

} // namespace

void DrawGradient(QPainter &Canvas, int Style, int Width, int Height, TColor A, TColor B)
{
    if (Style < 0 || Style >= PageGradientStyleCount)
        Style = 0;
    const QColor ca = ColorToQColor(A);
    if (A == B) {
        Canvas.fillRect(QRect(0, 0, Width, Height), ca);
        return;
    }
    const QColor cb = ColorToQColor(B);
    const int W = Width + 1;
    const int H = Height + 1;
    const int base = BaseStyle(Style);
    double sx = 0, sy = 0;
    int hx = 0, hy = 0;
    const int ox = 0, oy = 0;
    switch (base) {
    case 0:
        sy = H / 256.0;
        break;
    case 1:
        sx = W / 256.0;
        break;
    case 2:
    case 9:
        sx = W / 512.0;
        sy = H / 512.0;
        hx = T(W / 2.0);
        hy = R(H / 2.0);
        break;
    case 3:
        sy = H / 512.0;
        hy = T(H / 2.0);
        break;
    case 4:
        sx = W / 512.0;
        hx = T(W / 2.0);
        break;
    default:
        sx = W / 256.0;
        sy = H / 256.0;
        break;
    }
    const bool reversed =
        (Style >= 5 && Style <= 8) || Style == 10 || Style == 11 || Style == 12 || Style == 15;
    const QColor start = reversed ? cb : ca;
    const QColor end = reversed ? ca : cb;

    Canvas.save();
    Canvas.setPen(Qt::NoPen);
    Canvas.setRenderHint(QPainter::Antialiasing, false);
    if (base == 9)
        Canvas.fillRect(QRect(0, 0, W, H), start);
    for (int i = 0; i <= 254; ++i) {
        const QColor c(start.red() + MulDiv(i, end.red() - start.red(), 254),
                       start.green() + MulDiv(i, end.green() - start.green(), 254),
                       start.blue() + MulDiv(i, end.blue() - start.blue(), 254));
        switch (base) {
        case 0:
            FillLTRB(Canvas, 0, T(i * sy) + oy - 1, W, T((i + 1) * sy) + oy, c);
            break;
        case 1:
            FillLTRB(Canvas, T(i * sx) + ox - 1, 0, T((i + 1) * sx) + ox, H, c);
            break;
        case 2:
            FillLTRB(Canvas, T(i * sx) + ox - 1, T(i * sy) + oy - 1, W - ox - T(i * sx), H - oy - T(i * sy),
                     c);
            break;
        case 3:
            FillLTRB(Canvas, 0, R(i * sy) + oy - 1, W, R((i + 1) * sy) + oy, c);
            FillLTRB(Canvas, 0, H - oy - R(i * sy) + 1, W, H - oy - R((i + 1) * sy), c);
            break;
        case 4:
            FillLTRB(Canvas, R(i * sx) + ox - 1, 0, R((i + 1) * sx) + ox, H, c);
            FillLTRB(Canvas, W - ox - R(i * sx) + 1, 0, W - ox - R((i + 1) * sx), H, c);
            break;
        case 5:
            FillLTRB(Canvas, 0, 0, W - ox - T(i * sx) + 1, H - oy - T(i * sy) + 1, c);
            break;
        case 6:
            FillLTRB(Canvas, T(i * sx) + ox - 1, 0, W, H - oy - T(i * sy) + 1, c);
            break;
        case 7:
            FillLTRB(Canvas, 0, T(i * sy) + oy - 1, W - ox - T(i * sx) + 1, H, c);
            break;
        case 8:
            FillLTRB(Canvas, T(i * sx) + ox - 1, T(i * sy) + oy - 1, W, H, c);
            break;
        case 9: {
            const int l = T(i * sx) + ox - 1, t = T(i * sy) + oy - 1;
            const int r = W - ox - T(i * sx), b = H - oy - T(i * sy);
            Canvas.setBrush(c);
            Canvas.drawEllipse(QRect(l, t, r - l, b - t));
            break;
        }
        default:
            break;
        }
    }
    switch (base) {
    case 0:
        FillLTRB(Canvas, 0, T(255 * sy) + oy - 1, W, H, end);
        break;
    case 1:
        FillLTRB(Canvas, T(255 * sx) + ox - 1, 0, W, H, end);
        break;
    case 3:
        FillLTRB(Canvas, 0, T(255 * sy) + oy - 1, W, hy, end);
        FillLTRB(Canvas, 0, hy - 1, W, H - oy - T(254 * sy), end);
        break;
    case 4:
        FillLTRB(Canvas, T(255 * sx) + ox - 1, 0, hx, H, end);
        FillLTRB(Canvas, hx - 1, 0, W - ox - T(254 * sx), H, end);
        break;
    default:
        break;
    }
    Canvas.restore();
}

} // namespace vtl
