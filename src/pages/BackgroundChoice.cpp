/*
 * Keeps the style and the colours of a background choice in step while it is edited. The Change
 * functions alter the choice in place and set Source to the kind edited last, leaving the other
 * kind's settings stored. The remaining functions work out from it what a page or a title frame
 * takes.
 */
#include "pages/BackgroundChoice.h"

#include "pages/HTMLColor.h"

namespace vtl {

// The order follows the style numbers: single colour at 0, then gradient direction n - 1 at n.
QStringList BackgroundStyleNames()
{
    return {QStringLiteral("Single Color"),
            QStringLiteral("Vertical Gradient"),
            QStringLiteral("Horizontal Gradient"),
            QStringLiteral("Box Gradient"),
            QStringLiteral("Top and Bottom Gradient"),
            QStringLiteral("Left and Right Gradient"),
            QStringLiteral("Top Left Gradient"),
            QStringLiteral("Top Right Gradient"),
            QStringLiteral("Bottom Left Gradient"),
            QStringLiteral("Bottom Right Gradient"),
            QStringLiteral("Elliptical Gradient")};
}

void ChangeBackgroundColour(TBackgroundChoice &choice, TBackgroundColour which, TColor value)
{
    if (which == TBackgroundColour::First)
        choice.Color1 = value;
    else
        choice.Color2 = value;
    // The first test must lead, or a new first colour under one colour would start a gradient.
    // From white alone, setting the second to navy gives a vertical gradient; setting the first to
    // navy as well returns to one colour.
    if (which == TBackgroundColour::First && choice.Style == SingleColorStyle)
        choice.Color2 = choice.Color1;
    else if (choice.Color1 == choice.Color2)
        choice.Style = SingleColorStyle;
    else if (choice.Style == SingleColorStyle)
        choice.Style = VerticalGradientStyle;
    choice.Source = TBackgroundSource::Color;
}

void ChangeBackgroundStyle(TBackgroundChoice &choice, int style)
{
    choice.Style = std::max(0, style);
    // Colours are compared as RGB, so two TColor values that resolve to the same colour count as
    // equal. Black twice becomes black and white.
    if (choice.Style == SingleColorStyle)
        choice.Color2 = choice.Color1;
    else if (ColorToRGB(choice.Color1) == ColorToRGB(choice.Color2))
        choice.Color2 = WhiteMinusColor(choice.Color1);
    choice.Source = TBackgroundSource::Color;
}

void ChangeBackgroundLayout(TBackgroundChoice &choice, TTextureDrawMethod drawMethod)
{
    choice.DrawMethod = drawMethod;
    choice.Source = TBackgroundSource::Texture;
}

int BackgroundGradientDirection(const TBackgroundChoice &choice)
{
    return choice.Style > SingleColorStyle ? choice.Style - 1 : 0;
}

TColor BackgroundSecondColour(const TBackgroundChoice &choice)
{
    // Color2 may hold an unused colour under one colour: a new choice has white with navy behind
    // it.
    return choice.Style > SingleColorStyle ? choice.Color2 : choice.Color1;
}

QString DefaultBackgroundText(const TBackgroundChoice &choice)
{
    return choice.Source == TBackgroundSource::Color ? ColorToHTMLColor(choice.Color1) : choice.TextureFile;
}

} // namespace vtl
