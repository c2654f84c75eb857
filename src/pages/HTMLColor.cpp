/*
 * Colour texts and TColor values are converted into each other here, and a colour is inverted. A
 * TColor holds red in its lowest byte, the reverse of the text's order, so both directions move
 * the channels by shifts.
 */
#include "pages/HTMLColor.h"

namespace vtl {

QString ColorToHTMLColor(TColor color)
{
    const TColor rgb = ColorToRGB(color) & 0xFFFFFF;
    // 0x0000FF, for example, has red 255 and comes out as "#FF0000".
    const int red = rgb & 0xFF, green = (rgb >> 8) & 0xFF, blue = (rgb >> 16) & 0xFF;
    return QStringLiteral("#%1%2%3")
        .arg(red, 2, 16, QLatin1Char('0'))
        .arg(green, 2, 16, QLatin1Char('0'))
        .arg(blue, 2, 16, QLatin1Char('0'))
        .toUpper();
}

TColor HTMLColorToColor(const QString &text)
{
    if (text.size() < 7 || !text.startsWith(u'#'))
        return clNone;
    bool okRed = false, okGreen = false, okBlue = false;
    const uint red = text.mid(1, 2).toUInt(&okRed, 16);
    const uint green = text.mid(3, 2).toUInt(&okGreen, 16);
    const uint blue = text.mid(5, 2).toUInt(&okBlue, 16);
    // toUInt accepts a leading sign or space: each digit must be a hexadecimal digit.
    for (int i = 1; i < 7; ++i)
        if (!isxdigit(text.at(i).toLatin1()))
            return clNone;
    if (!okRed || !okGreen || !okBlue)
        return clNone;
    return static_cast<TColor>(red | (green << 8) | (blue << 16));
}

TColor WhiteMinusColor(TColor color)
{
    TColor rgb = ColorToRGB(color);
    if (rgb == clNone || rgb == clDefault)
        rgb = clBlack;
    // The channels cannot borrow from one another, since each is at most FF: 0x0000FF gives
    // 0xFFFF00.
    return 0xFFFFFF - (rgb & 0xFFFFFF);
}

} // namespace vtl
