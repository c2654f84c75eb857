// What an image view paints behind and around its picture: one colour, a two-colour gradient from
// top to bottom, a texture tiled from the view's top-left corner, or a blurred copy of the picture
// covering the whole view. The blur is a Gaussian one, worked on a reduced copy for large areas.
#pragma once

#include "platform/Graphics.h"

#include <QColor>
#include <QImage>
#include <cstdint>

namespace vtl {

enum class TImageViewBackgroundStyle : uint8_t
{
    Solid,
    Gradient,
    Wallpaper,
    BlurredImage
};

// Radius of the blurred-image background.
inline constexpr int BlurredBackgroundRadius = 8;

struct TImageViewBackground
{
    TImageViewBackgroundStyle Style = TImageViewBackgroundStyle::Solid;
    QColor Colour = Qt::black;  // the solid colour, the gradient's top, the colour under a texture
    QColor Colour2 = Qt::black; // the gradient's bottom
    QImage Wallpaper;           // the texture

    // Equal looks; textures compare by their pixel buffers' identity.
    bool operator==(const TImageViewBackground &Other) const;
};

// The background a view gets from a project's setting: the blurred picture when asked for, else the
// texture when one is loaded, else a gradient when the two colours differ, else the first colour.
TImageViewBackground MakeImageViewBackground(TColor Colour, TColor Colour2, const QImage &Wallpaper,
                                             bool Blurred);

// Fills Target with the background; Source is the picture a blurred background is made from (without
// one it is the plain colour).
void PaintImageViewBackground(QImage &Target, const TImageViewBackground &Background, const QImage &Source);
// Source scaled to cover Target, centred, then blurred with BlurredBackgroundRadius. An empty Source
// leaves Target as it is.
void PaintBlurredImageBackground(QImage &Target, const QImage &Source);
// Gaussian blur in place (standard deviation Radius / 2, edges repeated); a radius of 0 or less does
// nothing.
void GaussianBlur(QImage &Image, double Radius);

} // namespace vtl
