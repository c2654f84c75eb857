// Where a picture of w x h pixels goes inside a box: fitted inside it or covering it, with or without
// enlarging, with an allowance for cutting away a share of the picture (automatic crop), optionally
// centred; and the zoom steps of an image view.
#pragma once

#include "platform/Types.h"

#include <QSize>

namespace vtl {

// The destination rectangle of a W x H picture in the box (BoxLeft, BoxTop, BoxW, BoxH).
void GetFitRect(int W, int H, int BoxW, int BoxH, int BoxLeft, int BoxTop, bool Enlarge, bool Shrink,
                bool CentreH, bool CentreV, int CropPercent, bool Fill, TRect &Out);
// The same with the box given as a rectangle.
void GetFitRectInRect(int W, int H, const TRect &Box, TRect &Out, bool Enlarge, bool Shrink, bool CentreH,
                      bool CentreV, int CropPercent, bool Fill);
// Width and height of GetFitRect with shrinking, no centring and no crop.
QSize GetFitSize(int W, int H, int BoxW, int BoxH, bool Enlarge, bool Fill);
// The next zoom percentage for a zoom-in or zoom-out step; FitZoom is taken when the step passes it.
double GetNextZoomLevel(bool ZoomIn, double Current, double FitZoom);

} // namespace vtl
