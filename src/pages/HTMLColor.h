// The "#RRGGBB" colour texts of page files and settings, and the colour arithmetic of the background
// choice.
#pragma once

#include "platform/Graphics.h"

#include <QString>

namespace vtl {

// "#" and six upper-case hexadecimal digits, red first; system colours are resolved first.
QString ColorToHTMLColor(TColor color);
// The colour of a "#RRGGBB" text; clNone when the text cannot be read.
TColor HTMLColorToColor(const QString &text);
// White minus the colour, worked on its resolved RGB value (a colour code that is no plain colour,
// such as clNone or a system colour, is resolved or taken as black first).
TColor WhiteMinusColor(TColor color);

} // namespace vtl
