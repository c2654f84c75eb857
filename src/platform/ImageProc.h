// The imaging platform's picture operations on QImage: resampling with a chosen filter, rotation,
// 24-bit conversion, its own fit of a picture into a box, and the soft drop shadow.
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

namespace vtl {

enum TResampleFilter
{
    rfNone,
    rfFastLinear,
    rfLanczos3
};

// The picture resampled to w x h: rfNone takes the nearest pixel, rfFastLinear interpolates (averaging
// when it shrinks), rfLanczos3 is a windowed sinc of three lobes.
QImage ResampleImage(const QImage &image, int w, int h, TResampleFilter filter);

// The picture turned by angle degrees counter-clockwise; the uncovered corners in background.
QImage RotateImage(const QImage &image, double angle, bool antialias, const QColor &background);

// The picture as a 24-bit one (Format_RGB32): transparent pixels over white.
QImage ConvertTo24Bit(const QImage &image);

// The platform's fit: the largest size of w:h inside boxW x boxH (growing a smaller picture only when
// enlarge), rounded to whole pixels.
QSize IOFitSize(int w, int h, int boxW, int boxH, bool enlarge);

// Room a soft shadow of that offset and radius takes beyond the picture (right and bottom together).
int SoftShadowMargin(int offset, int radius);
// The picture on a background of its size plus the margin, with a blurred shadow of colour behind it,
// offset by (offsetX, offsetY); intensity 0..100 is the shadow's strength.
QImage AddSoftShadowImage(const QImage &image, int radius, int offsetX, int offsetY, const QColor &shadow,
                          int intensity, const QColor &background);

} // namespace vtl
