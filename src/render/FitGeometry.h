// Where a picture of w x h pixels goes inside a box: fitted inside it or covering it, with or without
// enlarging, with an allowance for cutting away a share of the picture (automatic crop), optionally
// centred; and the zoom steps of an image view.
#pragma once

#include "platform/Types.h"

#include <QPoint>
#include <QSize>

namespace vtl {

// How a picture goes into its box.
struct TFitOptions
{
    bool Enlarge = true; // a picture smaller than the box grows to it
    bool Shrink = true;  // a picture larger than the box shrinks to it
    bool CentreH = true;
    bool CentreV = true;
    int CropPercent = 0; // the share of the picture that may be cut away (automatic crop)
    bool Fill = false;   // the picture covers the box rather than fitting inside it
};

// The destination rectangle of a W x H picture in the box of size Box at BoxTopLeft.
void GetFitRect(int W, int H, QSize Box, QPoint BoxTopLeft, const TFitOptions &Options, TRect &Out);
// The same with the box given as a rectangle.
void GetFitRectInRect(int W, int H, const TRect &Box, TRect &Out, const TFitOptions &Options);
// Width and height of GetFitRect with shrinking, no centring and no crop.
QSize GetFitSize(int W, int H, int BoxW, int BoxH, bool Enlarge, bool Fill);
// The next zoom percentage for a zoom-in or zoom-out step; FitZoom is taken when the step passes it.
double GetNextZoomLevel(bool ZoomIn, double Current, double FitZoom);

} // namespace vtl
