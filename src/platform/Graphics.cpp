/*
 * Converts colours between the TColor integer, its text form and Qt's QColor. A TColor whose top
 * byte is 0xFF names a system colour: its low byte is looked up in kSysColors and resolved through
 * the application's palette, or to a fixed value without a GUI application. Text conversion works
 * in both directions from the one list in ColorIdents and falls back to numbers. ColorToRGB is the
 * step that turns system colours into plain ones, and ColorToQColor builds on it; clNone and
 * clDefault have no RGB value of their own and are handled separately.
 */
#include "platform/Graphics.h"

#include "platform/Exception.h"
#include "platform/SysUtils.h"

#include <QGuiApplication>
#include <QPalette>

namespace vtl {

namespace {

// Ties a system colour index to the palette entry that stands for it. The index is stored rather
// than taken from the position in the table, because the numbering has a gap: 24 is followed by
// 26.
struct SysColor
{
    int Index;
    QRgb Fixed; // the classic desktop's value, used without an application
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
};

// The palette role that plays each system element's part; Fixed when no application is there.
const SysColor kSysColors[] = {
    {0, qRgb(0xC8, 0xC8, 0xC8), QPalette::Active, QPalette::Mid},              // scroll bar
    {1, qRgb(0x00, 0x00, 0x00), QPalette::Active, QPalette::Shadow},           // desktop
    {2, qRgb(0x99, 0xB4, 0xD1), QPalette::Active, QPalette::Highlight},        // active caption
    {3, qRgb(0xBF, 0xCD, 0xDB), QPalette::Inactive, QPalette::Button},         // inactive caption
    {4, qRgb(0xF0, 0xF0, 0xF0), QPalette::Active, QPalette::Window},           // menu
    {5, qRgb(0xFF, 0xFF, 0xFF), QPalette::Active, QPalette::Base},             // window
    {6, qRgb(0x64, 0x64, 0x64), QPalette::Active, QPalette::Dark},             // window frame
    {7, qRgb(0x00, 0x00, 0x00), QPalette::Active, QPalette::WindowText},       // menu text
    {8, qRgb(0x00, 0x00, 0x00), QPalette::Active, QPalette::Text},             // window text
    {9, qRgb(0x00, 0x00, 0x00), QPalette::Active, QPalette::HighlightedText},  // caption text
    {10, qRgb(0xB4, 0xB4, 0xB4), QPalette::Active, QPalette::Mid},             // active border
    {11, qRgb(0xF4, 0xF7, 0xFC), QPalette::Active, QPalette::Midlight},        // inactive border
    {12, qRgb(0xAB, 0xAB, 0xAB), QPalette::Active, QPalette::Mid},             // application workspace
    {13, qRgb(0x00, 0x78, 0xD7), QPalette::Active, QPalette::Highlight},       // highlight
    {14, qRgb(0xFF, 0xFF, 0xFF), QPalette::Active, QPalette::HighlightedText}, // highlight text
    {15, qRgb(0xF0, 0xF0, 0xF0), QPalette::Active, QPalette::Button},          // button face
    {16, qRgb(0xA0, 0xA0, 0xA0), QPalette::Active, QPalette::Dark},            // button shadow
    {17, qRgb(0x6D, 0x6D, 0x6D), QPalette::Disabled, QPalette::Text},          // grey text
    {18, qRgb(0x00, 0x00, 0x00), QPalette::Active, QPalette::ButtonText},      // button text
    {19, qRgb(0x00, 0x00, 0x00), QPalette::Inactive, QPalette::ButtonText},    // inactive caption text
    {20, qRgb(0xFF, 0xFF, 0xFF), QPalette::Active, QPalette::Light},           // button highlight
    {21, qRgb(0x69, 0x69, 0x69), QPalette::Active, QPalette::Shadow},          // 3D dark shadow
    {22, qRgb(0xE3, 0xE3, 0xE3), QPalette::Active, QPalette::Midlight},        // 3D light
    {23, qRgb(0x00, 0x00, 0x00), QPalette::Active, QPalette::ToolTipText},     // info text
    {24, qRgb(0xFF, 0xFF, 0xE1), QPalette::Active, QPalette::ToolTipBase},     // info background
    {26, qRgb(0x00, 0x66, 0xCC), QPalette::Active, QPalette::Link},            // hot light
    {27, qRgb(0xB9, 0xD1, 0xEA), QPalette::Active, QPalette::Highlight},       // gradient active caption
    {28, qRgb(0xD7, 0xE4, 0xF2), QPalette::Inactive, QPalette::Button},        // gradient inactive caption
    {29, qRgb(0x33, 0x99, 0xFF), QPalette::Active, QPalette::Highlight},       // menu highlight
    {30, qRgb(0xF0, 0xF0, 0xF0), QPalette::Active, QPalette::Window},          // menu bar
};

// The cast gives null both when no application object exists and when it is a plain
// QCoreApplication, as in a console program; neither has a palette to read.
bool hasGuiApplication()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

// Resolves an index to the palette's present colour. Nothing is cached, so a changed palette shows
// at the next call.
QRgb systemColor(int index)
{
    for (const SysColor &s : kSysColors) {
        if (s.Index != index)
            continue;
        if (!hasGuiApplication())
            return s.Fixed;
        return QGuiApplication::palette().color(s.Group, s.Role).rgb();
    }
    // An index without a table row, such as 25 or 31, gives black.
    return qRgb(0, 0, 0);
}

// Repacks the colour channel by channel instead of copying the number. A QRgb is 0xAARRGGBB with
// alpha 0xFF when opaque, so a raw copy of the highlight value 0xFF0078D7 would pass isSystemColor
// and be taken for an index.
TColor fromRgb(QRgb rgb)
{
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// The whole top byte must be set: 0xFF000005 is system colour 5, while 0x000000FF is a plain
// colour. The unsigned cast keeps the comparison on the bit pattern.
bool isSystemColor(TColor color)
{
    return (static_cast<uint32_t>(color) & 0xFF000000u) == 0xFF000000u;
}

} // namespace

// Built at the first call and kept until the program ends, so the returned reference stays valid.
// Both lookups search it from the top; if two names had the same value, ColorToIdent would give
// the one listed first.
const QList<TIdentMapEntry> &ColorIdents()
{
    static const QList<TIdentMapEntry> idents = {
        {clBlack, QStringLiteral("clBlack")},
        {clMaroon, QStringLiteral("clMaroon")},
        {clGreen, QStringLiteral("clGreen")},
        {clOlive, QStringLiteral("clOlive")},
        {clNavy, QStringLiteral("clNavy")},
        {clPurple, QStringLiteral("clPurple")},
        {clTeal, QStringLiteral("clTeal")},
        {clGray, QStringLiteral("clGray")},
        {clSilver, QStringLiteral("clSilver")},
        {clRed, QStringLiteral("clRed")},
        {clLime, QStringLiteral("clLime")},
        {clYellow, QStringLiteral("clYellow")},
        {clBlue, QStringLiteral("clBlue")},
        {clFuchsia, QStringLiteral("clFuchsia")},
        {clAqua, QStringLiteral("clAqua")},
        {clWhite, QStringLiteral("clWhite")},
        {clMoneyGreen, QStringLiteral("clMoneyGreen")},
        {clSkyBlue, QStringLiteral("clSkyBlue")},
        {clCream, QStringLiteral("clCream")},
        {clMedGray, QStringLiteral("clMedGray")},
        {clActiveBorder, QStringLiteral("clActiveBorder")},
        {clActiveCaption, QStringLiteral("clActiveCaption")},
        {clAppWorkSpace, QStringLiteral("clAppWorkSpace")},
        {clBackground, QStringLiteral("clBackground")},
        {clBtnFace, QStringLiteral("clBtnFace")},
        {clBtnHighlight, QStringLiteral("clBtnHighlight")},
        {clBtnShadow, QStringLiteral("clBtnShadow")},
        {clBtnText, QStringLiteral("clBtnText")},
        {clCaptionText, QStringLiteral("clCaptionText")},
        {clDefault, QStringLiteral("clDefault")},
        {clGradientActiveCaption, QStringLiteral("clGradientActiveCaption")},
        {clGradientInactiveCaption, QStringLiteral("clGradientInactiveCaption")},
        {clGrayText, QStringLiteral("clGrayText")},
        {clHighlight, QStringLiteral("clHighlight")},
        {clHighlightText, QStringLiteral("clHighlightText")},
        {clHotLight, QStringLiteral("clHotLight")},
        {clInactiveBorder, QStringLiteral("clInactiveBorder")},
        {clInactiveCaption, QStringLiteral("clInactiveCaption")},
        {clInactiveCaptionText, QStringLiteral("clInactiveCaptionText")},
        {clInfoBk, QStringLiteral("clInfoBk")},
        {clInfoText, QStringLiteral("clInfoText")},
        {clMenu, QStringLiteral("clMenu")},
        {clMenuBar, QStringLiteral("clMenuBar")},
        {clMenuHighlight, QStringLiteral("clMenuHighlight")},
        {clMenuText, QStringLiteral("clMenuText")},
        {clNone, QStringLiteral("clNone")},
        {clScrollBar, QStringLiteral("clScrollBar")},
        {cl3DDkShadow, QStringLiteral("cl3DDkShadow")},
        {cl3DLight, QStringLiteral("cl3DLight")},
        {clWindow, QStringLiteral("clWindow")},
        {clWindowFrame, QStringLiteral("clWindowFrame")},
        {clWindowText, QStringLiteral("clWindowText")},
    };
    return idents;
}

// Leaves ident untouched when the colour has no name.
bool ColorToIdent(TColor color, QString &ident)
{
    for (const TIdentMapEntry &e : ColorIdents()) {
        if (e.Value == color) {
            ident = e.Name;
            return true;
        }
    }
    return false;
}

bool IdentToColor(const QString &ident, TColor &color)
{
    for (const TIdentMapEntry &e : ColorIdents()) {
        if (SameText(e.Name, ident)) {
            color = e.Value;
            return true;
        }
    }
    return false;
}

QString ColorToString(TColor color)
{
    QString ident;
    if (ColorToIdent(color, ident))
        return ident;
    // A colour without a name is written as its 32-bit pattern in hexadecimal: 0x00123456 becomes
    // "$00123456".
    return u'$' + IntToHex(static_cast<uint32_t>(color), 8);
}

// Tries the names first, then a number. On failure color keeps the value it had.
bool TryStringToColor(const QString &text, TColor &color)
{
    if (IdentToColor(text, color))
        return true;
    // Parsed into a separate variable, so that a failed parse cannot disturb the caller's colour.
    int value = 0;
    if (!TryStrToInt(text, value))
        return false;
    color = value;
    return true;
}

// The throwing form of TryStringToColor, for callers that have no fallback colour; the initial
// black is never returned for a text that cannot be read.
TColor StringToColor(const QString &text)
{
    TColor color = clBlack;
    if (!TryStringToColor(text, color))
        throw EConvertError(QStringLiteral("'%1' is not a valid colour").arg(text));
    return color;
}

TColor ColorToRGB(TColor color)
{
    // Tested before the mask below, which would clear the system marker and leave the bare index
    // as a nearly black colour: 0xFF000005 would become 0x00000005.
    if (isSystemColor(color))
        return fromRgb(systemColor(static_cast<int>(static_cast<uint32_t>(color) & 0xFF)));
    // Both are returned unchanged, so a caller that needs real channels must deal with them
    // itself, as ColorToQColor does.
    if (color == clNone || color == clDefault)
        return color;
    // Other values lose their top byte and keep the three channels: 0x02123456 becomes 0x00123456.
    return static_cast<TColor>(static_cast<uint32_t>(color) & 0x00FFFFFFu);
}

// Gives an opaque colour for everything except clNone, which becomes fully transparent.
QColor ColorToQColor(TColor color)
{
    if (color == clNone)
        return QColor(Qt::transparent);
    // clDefault is replaced by the window text colour first, because ColorToRGB would hand it back
    // as it is and its bits would be read as channels.
    const TColor rgb = ColorToRGB(color == clDefault ? clWindowText : color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// The way back from ColorToQColor, but not for every value: clNone survives the round trip, while
// clDefault and system colours return as the plain RGB they resolved to.
TColor QColorToColor(const QColor &color)
{
    if (!color.isValid())
        return clDefault;
    // Only full transparency maps to clNone. Partial alpha is dropped, so a red with alpha 128
    // comes out as solid red.
    if (color.alpha() == 0)
        return clNone;
    // A colour specified as HSV or CMYK is converted once here, before its channels are read.
    const QColor rgb = color.toRgb();
    return RGB(rgb.red(), rgb.green(), rgb.blue());
}

} // namespace vtl
