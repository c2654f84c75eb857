// The colour operations of the image editor on a picture, each limited to an area when one is given:
// grey, colourising (the sepia effect), sharpening, red-eye removal and the automatic colour fix. An
// area is a rectangle with an optional mask (white inside) for ovals, polygons and colour selections.
#pragma once

#include "render/FourierFilter.h"
#include "render/PictureFilters.h"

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

// The image editor's colour and effect adjustments; the defaults change nothing.
struct TColorAdjustment
{
    int Brightness = 0;       // -100..100: added lightness in percent of the range
    int Contrast = 0;         // -100..100: spread around the middle grey
    int Hue = 0;              // -180..180 degrees
    int Saturation = 0;       // -100..100 percent
    double Gamma = 1.0;       // 0.1..5: above 1 lightens the middle tones
    bool Equalize = false;    // spreads the luminance evenly over the range first
    int BlurRadius = 0;       // 0..20 pixels (a box blur run three times, near a Gaussian)
    int Sharpen = 0;          // 0..10: unsharp masking over a radius of 2
    int Red = 0;              // -100..100: added to the red channel in percent of the range
    int Green = 0;            // the same for green
    int Blue = 0;             // the same for blue
    bool AutoEnhance = false; // each channel stretched first (AutoFixColors)
    TUserFilter UserFilter{};
    TMorphFilter Morph{};
    TBumpMapFilter BumpMap{};
    TLensFilter Lens{};
    TWaveFilter Wave{};
    TFFTFilter FFT{};
    TSoftShadowFilter SoftShadow{}; // on the whole picture, which grows, even with a selection

    [[nodiscard]] bool IsIdentity() const
    {
        return Brightness == 0 && Contrast == 0 && Hue == 0 && Saturation == 0 && Gamma == 1.0 && !Equalize &&
               BlurRadius == 0 && Sharpen == 0 && Red == 0 && Green == 0 && Blue == 0 && !AutoEnhance &&
               UserFilter.IsIdentity() && Morph.IsIdentity() && BumpMap.IsIdentity() && Lens.IsIdentity() &&
               Wave.IsIdentity() && FFT.IsIdentity() && SoftShadow.IsIdentity();
    }
    bool operator==(const TColorAdjustment &) const = default;
};
void AdjustPicture(QImage &picture, const TColorAdjustment &adjustment, const TPictureArea &area = {});

} // namespace vtl
