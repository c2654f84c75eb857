/*
 * Turns picture and box sizes into a destination rectangle, and steps an image view's zoom
 * percentage. GetFitRect holds the fitting arithmetic: it picks the side that sets the scale,
 * scales both sides by one factor, then places the result. The other two fitting functions only
 * repackage their arguments for it, while the zoom stepping is independent. No state is kept
 * between calls.
 */
#include "render/FitGeometry.h"

#include "utility/Rounding.h"

#include <algorithm>

namespace vtl {

void GetFitRect(int W, int H, QSize Box, QPoint BoxTopLeft, const TFitOptions &Options, TRect &Out)
{
    const int BoxW = Box.width(), BoxH = Box.height();
    const int BoxLeft = BoxTopLeft.x(), BoxTop = BoxTopLeft.y();
    if (W == 0 || H == 0 || BoxW == 0 || BoxH == 0) {
        Out = TRect{BoxLeft, BoxTop, 0, 0};
        return;
    }
    // 100 percent or more would cut the whole picture away (and divide by zero).
    const int CropPercent = std::clamp(Options.CropPercent, 0, 99);
    // The side with the larger picture-to-box ratio limits a fit; covering the box needs the other
    // side, hence the flip for Fill.
    bool wider = double(W) / BoxW > double(H) / BoxH;
    if (Options.Fill)
        wider = !wider;
    enum
    {
        Keep,
        ByWidth,
        ByHeight
    } how = Keep;
    if (wider) {
        // If the needed change is not allowed, Keep leaves the picture at its own size, even where
        // it overhangs the box.
        if (W > BoxW ? Options.Shrink : Options.Enlarge)
            how = ByWidth;
    } else {
        if (H > BoxH ? Options.Shrink : Options.Enlarge)
            how = ByHeight;
    }
    int width = W, height = H;
    if (how == ByWidth) {
        double c = double(BoxW) / W;
        if (CropPercent > 0) {
            // Scales so that only the uncut share spans the box: 200x100 in 80x80 with 20 percent
            // gives 80 / 160 = 0.5, so 100x50. If the height would then overflow, the height sets
            // the scale instead.
            c = BoxW / ((100 - CropPercent) * double(W) / 100);
            if (Round(H * c) > BoxH)
                c = double(BoxH) / H;
        }
        width = static_cast<int>(Round(W * c));
        height = static_cast<int>(Round(H * c));
    } else if (how == ByHeight) {
        double c = double(BoxH) / H;
        if (CropPercent > 0) {
            c = BoxH / ((100 - CropPercent) * double(H) / 100);
            if (Round(W * c) > BoxW)
                c = double(BoxW) / W;
        }
        width = static_cast<int>(Round(W * c));
        height = static_cast<int>(Round(H * c));
    }
    int left = BoxLeft, top = BoxTop;
    // Negative when the picture is wider than the box, so the overhang is split between both
    // sides: width 100 in 80 starts at -10.
    if (Options.CentreH)
        left = BoxLeft + static_cast<int>(Trunc(BoxW / 2.0 - width / 2.0));
    if (Options.CentreV)
        top = BoxTop + static_cast<int>(Trunc(BoxH / 2.0 - height / 2.0));
    Out = TRect{left, top, left + width, top + height};
}

void GetFitRectInRect(int W, int H, const TRect &Box, TRect &Out, const TFitOptions &Options)
{
    GetFitRect(W, H, QSize(Box.Width(), Box.Height()), QPoint(Box.Left, Box.Top), Options, Out);
}

QSize GetFitSize(int W, int H, int BoxW, int BoxH, bool Enlarge, bool Fill)
{
    TFitOptions options;
    options.Enlarge = Enlarge;
    options.CentreH = options.CentreV = false;
    options.Fill = Fill;
    TRect r;
    GetFitRect(W, H, QSize(BoxW, BoxH), QPoint(0, 0), options, r);
    return {r.Width(), r.Height()};
}

double GetNextZoomLevel(bool ZoomIn, double Current, double FitZoom)
{
    double v = 0, d = 0;
    if (ZoomIn) {
        v = Current + 1;
        d = 25;
    } else {
        // From 5 the step down would land on 0.
        if (Current < 6)
            return Current;
        v = Current - 1;
        d = 0;
    }
    // The step of one taken above gets a value off its own multiple: zooming out from 100 gives
    // 99, then 75. Steps are 5, 25 or 100 wide as the zoom grows.
    const int64_t t = Trunc(v);
    if (v < 26)
        v = double((t / 5) * 5) + d / 5;
    else if (v < 300)
        v = double((t / 25) * 25) + d;
    else
        v = double((t / 100) * 100) + 4 * d;
    // Comparing whole percentages avoids a barely visible stop, such as from 100 to 100.4.
    if (FitZoom > 0 && FitZoom != Current && Trunc(FitZoom) != Trunc(Current)) {
        const double lo = double(std::min(Trunc(v), Trunc(Current)));
        const double hi = double(std::max(Trunc(v), Trunc(Current)));
        if (FitZoom > lo && FitZoom < hi)
            return FitZoom;
    }
    return v;
}

} // namespace vtl
