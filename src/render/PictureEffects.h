// The colour operations of the image editor on a picture, each limited to an area when one is given:
// grey, colourising (the sepia effect), sharpening, red-eye removal and the automatic colour fix. An
// area is a rectangle with an optional mask (white inside) for ovals, polygons and colour selections.
#pragma once

#include <QImage>
#include <QPolygon>
#include <QRect>

namespace vtl {

// A selected part of a picture: its bounding rectangle and, for shapes that are not rectangles, a mask
// of that rectangle's size (Format_Grayscale8, non-zero inside).
struct TPictureArea
{
    QRect Bounds;
    QImage Mask;

    bool IsEmpty() const { return Bounds.isEmpty(); }
    static TPictureArea Rectangle(const QRect &rect);
    static TPictureArea Ellipse(const QRect &rect);
    static TPictureArea Polygon(const QPolygon &points);
    // The pixels joined to seed whose colour lies within tolerance (per channel) of the seed's.
    static TPictureArea SimilarColour(const QImage &picture, QPoint seed, int tolerance);
};

// The picture turned grey (luminance 0.299 R + 0.587 G + 0.114 B).
void ConvertToGrey(QImage &picture, const TPictureArea &area = {});
// Each pixel's lightness kept, with hue (degrees, any value) and saturation (0..100 %).
void ColorizePicture(QImage &picture, int hue, int saturation, const TPictureArea &area = {});
// Unsharp masking over a square of radius pixels; intensity 1..10.
void SharpenPicture(QImage &picture, int intensity, int radius, const TPictureArea &area = {});
// Red pixels inside area (which must not be empty) lose their red cast.
void RemoveRedEye(QImage &picture, const TPictureArea &area);
// Each channel stretched so that its darkest and lightest half percent reach 0 and 255.
void AutoFixColors(QImage &picture, const TPictureArea &area = {});

} // namespace vtl
