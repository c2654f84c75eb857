// The platform's stored colour: 32 bits, 0x00BBGGRR for a plain colour, or a system colour
// (clSysColor | the element's index), clNone or clDefault. Text form: the colour's name ("clRed")
// or "$" and eight upper-case hexadecimal digits.
#pragma once

#include <QColor>
#include <QFlags>
#include <QList>
#include <QString>
#include <cstdint>

namespace vtl {

// A font style set: bold, italic and underline.
enum TFontStyle : unsigned char
{
    fsBold = 0x01,
    fsItalic = 0x02,
    fsUnderline = 0x04,
};
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

using TColor = int32_t;

constexpr TColor ColorConst(uint32_t value)
{
    return static_cast<TColor>(value);
}

constexpr TColor RGB(int r, int g, int b)
{
    return static_cast<TColor>((static_cast<uint32_t>(r) & 0xFF) | ((static_cast<uint32_t>(g) & 0xFF) << 8) |
                               ((static_cast<uint32_t>(b) & 0xFF) << 16));
}

constexpr int GetRValue(TColor c)
{
    return static_cast<int>(static_cast<uint32_t>(c) & 0xFF);
}

constexpr int GetGValue(TColor c)
{
    return static_cast<int>((static_cast<uint32_t>(c) >> 8) & 0xFF);
}

constexpr int GetBValue(TColor c)
{
    return static_cast<int>((static_cast<uint32_t>(c) >> 16) & 0xFF);
}

constexpr TColor clSysColor = ColorConst(0xFF000000);
constexpr TColor clScrollBar = clSysColor | 0;
constexpr TColor clBackground = clSysColor | 1;
constexpr TColor clActiveCaption = clSysColor | 2;
constexpr TColor clInactiveCaption = clSysColor | 3;
constexpr TColor clMenu = clSysColor | 4;
constexpr TColor clWindow = clSysColor | 5;
constexpr TColor clWindowFrame = clSysColor | 6;
constexpr TColor clMenuText = clSysColor | 7;
constexpr TColor clWindowText = clSysColor | 8;
constexpr TColor clCaptionText = clSysColor | 9;
constexpr TColor clActiveBorder = clSysColor | 10;
constexpr TColor clInactiveBorder = clSysColor | 11;
constexpr TColor clAppWorkSpace = clSysColor | 12;
constexpr TColor clHighlight = clSysColor | 13;
constexpr TColor clHighlightText = clSysColor | 14;
constexpr TColor clBtnFace = clSysColor | 15;
constexpr TColor clBtnShadow = clSysColor | 16;
constexpr TColor clGrayText = clSysColor | 17;
constexpr TColor clBtnText = clSysColor | 18;
constexpr TColor clInactiveCaptionText = clSysColor | 19;
constexpr TColor clBtnHighlight = clSysColor | 20;
constexpr TColor cl3DDkShadow = clSysColor | 21;
constexpr TColor cl3DLight = clSysColor | 22;
constexpr TColor clInfoText = clSysColor | 23;
constexpr TColor clInfoBk = clSysColor | 24;
constexpr TColor clHotLight = clSysColor | 26;
constexpr TColor clGradientActiveCaption = clSysColor | 27;
constexpr TColor clGradientInactiveCaption = clSysColor | 28;
constexpr TColor clMenuHighlight = clSysColor | 29;
constexpr TColor clMenuBar = clSysColor | 30;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// The colour's name when it has one ("clRed", "clBtnFace", "clNone"), else "$" and eight hex digits.
QString ColorToString(TColor color);
// A colour name (any case) or an integer text ("$00FF8000", "255"); false for anything else.
bool TryStringToColor(const QString &text, TColor &color);
// Raises EConvertError for a text that is no colour.
TColor StringToColor(const QString &text);
// Looks a name up in both directions; false when there is none.
bool ColorToIdent(TColor color, QString &ident);
bool IdentToColor(const QString &ident, TColor &color);
struct TIdentMapEntry
{
    TColor Value;
    QString Name;
};
// Every named colour in the platform's order (for colour pickers).
const QList<TIdentMapEntry> &ColorIdents();

// A plain 0x00BBGGRR colour: system colours resolved (through the application palette when a
// QGuiApplication exists, else fixed values), clNone and clDefault left as they are, the high byte of
// any other value dropped.
TColor ColorToRGB(TColor color);
// clNone is fully transparent; clDefault is the palette's text colour; system colours as ColorToRGB.
QColor ColorToQColor(TColor color);
// Opaque 0x00BBGGRR; a fully transparent colour gives clNone, an invalid one clDefault.
TColor QColorToColor(const QColor &color);

} // namespace vtl
