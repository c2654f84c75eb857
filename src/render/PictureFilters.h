// The image editor's distorting and convolving effects on a whole picture: a lens, a wave, a bump
// map lit from one side, a user-defined 3 x 3 convolution and the morphological filters. Sizes are
// relative to the picture, so a small preview looks like the full picture; each default changes nothing.
#pragma once

#include <QImage>
#include <array>

namespace vtl {

// A round magnifying lens in the middle of the picture.
struct TLensFilter
{
    int Refraction = 0; // 0..100: how strongly the middle is enlarged; 0 is off
    int Diameter = 80;  // 10..100 percent of the picture's shorter side

    [[nodiscard]] bool IsIdentity() const { return Refraction <= 0 || Diameter <= 0; }
    bool operator==(const TLensFilter &) const = default;
};

// Rows shifted sideways and columns up and down along sine waves.
struct TWaveFilter
{
    int Amplitude = 0;       // 0..20 percent of the picture's shorter side; 0 is off
    int Wavelength = 25;     // 2..100 percent of the picture's shorter side
    int Phase = 0;           // degrees
    bool Reflective = false; // pixels pulled from beyond an edge are mirrored back, else the edge repeats

    [[nodiscard]] bool IsIdentity() const { return Amplitude <= 0 || Wavelength <= 0; }
    bool operator==(const TWaveFilter &) const = default;
};

// The picture's brightness taken as a relief and lit from one side: slopes that face the light lighten,
// the others darken, flat parts stay.
struct TBumpMapFilter
{
    int Depth = 0;        // 0..100; 0 is off
    int LightAngle = 135; // where the light comes from, degrees counter-clockwise from the right

    [[nodiscard]] bool IsIdentity() const { return Depth <= 0; }
    bool operator==(const TBumpMapFilter &) const = default;
};

// A 3 x 3 convolution: each channel becomes the weighted sum of its neighbours (row by row, top left
// first) divided by Divisor, plus Bias. Divisor 0 divides by the sum of the weights (1 when that is 0).
struct TUserFilter
{
    std::array<int, 9> Kernel{0, 0, 0, 0, 1, 0, 0, 0, 0};
    int Divisor = 1;
    int Bias = 0;

    [[nodiscard]] bool IsIdentity() const { return *this == TUserFilter{}; }
    bool operator==(const TUserFilter &) const = default;
};

enum class TMorphKind
{
    None,
    Maximum, // lightest neighbour: bright parts grow
    Minimum, // darkest neighbour: dark parts grow
    Opening, // minimum, then maximum: small bright specks go
    Closing, // maximum, then minimum: small dark specks go
};

struct TMorphFilter
{
    TMorphKind Kind = TMorphKind::None;
    int Radius = 1; // half the side of the square neighbourhood, 1..10 pixels

    [[nodiscard]] bool IsIdentity() const { return Kind == TMorphKind::None || Radius <= 0; }
    bool operator==(const TMorphFilter &) const = default;
};

// A soft shadow behind the whole picture, which grows by the shadow's room: the picture over a
// background colour with a blurred shadow offset from it.
struct TSoftShadowFilter
{
    int Radius = 0; // the blur, 0..10 percent of the picture's shorter side; 0 is off
    int Offset = 2; // 0..10 percent of the picture's shorter side
    int Direction =
        0; // where the shadow falls: 0 right and down, 1 left and down, 2 right and up, 3 left and up
    int Intensity = 100; // 0..100
    QRgb Shadow = 0xFF000000;
    QRgb Background = 0xFFFFFFFF;

    [[nodiscard]] bool IsIdentity() const { return Radius <= 0; }
    bool operator==(const TSoftShadowFilter &) const = default;
};

// Pictures of other formats become Format_RGB32; Format_ARGB32 stays as it is.
void MakeRGB32(QImage &picture);
// A pixel's luminance 0..255 (0.299 R + 0.587 G + 0.114 B, rounded).
[[nodiscard]] int Luminance(QRgb pixel);

void ApplyLens(QImage &picture, const TLensFilter &lens);
void ApplyWave(QImage &picture, const TWaveFilter &wave);
void ApplyBumpMap(QImage &picture, const TBumpMapFilter &bump);
void ApplyUserFilter(QImage &picture, const TUserFilter &filter);
void ApplyMorphFilter(QImage &picture, const TMorphFilter &morph);
void ApplySoftShadow(QImage &picture, const TSoftShadowFilter &shadow);

} // namespace vtl
