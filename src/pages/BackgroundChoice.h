// The background choice of a page as the background dialog edits it: one colour, a two-colour
// gradient or a texture picture, and the rules that keep the colours and the style consistent.
#pragma once

#include "pages/TextureDrawMethod.h"
#include "platform/Graphics.h"

#include <QString>
#include <QStringList>

namespace vtl {

// Style 0 is one colour; style n above 0 is gradient direction n - 1.
constexpr int SingleColorStyle = 0;
constexpr int VerticalGradientStyle = 1;
QStringList BackgroundStyleNames();

enum class TBackgroundSource : int
{
    Color = 0,
    Texture = 1
};

struct TBackgroundChoice
{
    TBackgroundSource Source = TBackgroundSource::Color;
    int Style = SingleColorStyle;
    TColor Color1 = clWhite;
    TColor Color2 = clNavy;
    QString TextureFile;
    TTextureDrawMethod DrawMethod = TTextureDrawMethod::Tile;

    bool operator==(const TBackgroundChoice &) const = default;
};

enum class TBackgroundColour : int
{
    First = 1,
    Second = 2
};

// A colour changed: under one colour the second follows the first; otherwise equal colours make one
// colour and different colours under one colour make a vertical gradient. The choice becomes colour.
void ChangeBackgroundColour(TBackgroundChoice &choice, TBackgroundColour which, TColor value);
// A style chosen: a gradient of two equal colours gets white minus the first as its second; one
// colour takes the first colour twice. The choice becomes colour.
void ChangeBackgroundStyle(TBackgroundChoice &choice, int style);
// A layout chosen: the choice becomes a texture.
void ChangeBackgroundLayout(TBackgroundChoice &choice, TTextureDrawMethod drawMethod);
// The gradient direction the page takes (0 for one colour) and its second colour.
int BackgroundGradientDirection(const TBackgroundChoice &choice);
TColor BackgroundSecondColour(const TBackgroundChoice &choice);
// The default background of new title frames the choice makes: "#RRGGBB" or the texture file.
QString DefaultBackgroundText(const TBackgroundChoice &choice);

} // namespace vtl
