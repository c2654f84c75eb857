/*
 * Checks the conversions of TColor to and from text and QColor. A TColor keeps red in its low byte
 * and blue in its third, the reverse of the usual hex notation. Plain colours must survive a round
 * trip, while special values such as clNone and clDefault have mappings of their own. System
 * colours are compared with the application's palette at run time, so no fixed RGB is expected of
 * them.
 */
#include "platform/Graphics.h"

#include "platform/Exception.h"

#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace vtl {
namespace {

TEST(Graphics, ColourTextUsesNamesElseDollarHex)
{
    const struct
    {
        TColor color;
        const char *text;
    } cases[] = {
        {clRed, "clRed"},          {clBlack, "clBlack"},
        {clLtGray, "clSilver"},    {clBtnFace, "clBtnFace"},
        {clNone, "clNone"},        {clDefault, "clDefault"},
        {0x00123456, "$00123456"}, {ColorConst(0xFF000063), "$FF000063"},
        {0x02ABCDEF, "$02ABCDEF"},
    };
    // Each row is checked both ways. clLtGray and clSilver share one value, so the text written is
    // clSilver whichever name the code used.
    for (const auto &c : cases) {
        EXPECT_EQ(ColorToString(c.color), QString::fromLatin1(c.text)) << c.text;
        EXPECT_EQ(StringToColor(QString::fromLatin1(c.text)), c.color) << c.text;
    }
}

TEST(Graphics, ColourTextReadsAnyCaseAndIntegers)
{
    TColor c = 0;
    EXPECT_TRUE(TryStringToColor(QStringLiteral("CLRED"), c));
    EXPECT_EQ(c, clRed);
    EXPECT_TRUE(TryStringToColor(QStringLiteral("$00ff8000"), c));
    EXPECT_EQ(c, 0xFF8000);
    EXPECT_TRUE(TryStringToColor(QStringLiteral("255"), c));
    EXPECT_EQ(c, 255);
    // A name must match whole and keep its cl prefix, and a dollar sign needs digits after it.
    for (const char *bad : {"", "red", "clRedd", "$", "#ff0000"})
        EXPECT_FALSE(TryStringToColor(QString::fromLatin1(bad), c)) << bad;
    EXPECT_THROW(StringToColor(QStringLiteral("nothing")), EConvertError);
}

TEST(Graphics, NamedColoursHaveThePlatformValues)
{
    EXPECT_EQ(clRed, RGB(255, 0, 0));
    EXPECT_EQ(clBlue, RGB(0, 0, 255));
    EXPECT_EQ(clOlive, RGB(128, 128, 0));
    EXPECT_EQ(clMoneyGreen, RGB(192, 220, 192));
    EXPECT_EQ(clBtnFace, ColorConst(0xFF00000F));
    // Adding or removing a named colour changes this count.
    EXPECT_EQ(ColorIdents().size(), 52);
}

TEST(Graphics, QColorPairRoundTripsPlainColours)
{
    for (const TColor c : {clBlack, clWhite, clRed, clNavy, RGB(1, 2, 3), RGB(200, 100, 50)}) {
        const QColor q = ColorToQColor(c);
        EXPECT_EQ(q.alpha(), 255);
        EXPECT_EQ(QColorToColor(q), c) << c;
    }
    EXPECT_EQ(ColorToQColor(RGB(10, 20, 30)), QColor(10, 20, 30));
    // Blue 30 is 0x1E, green 20 is 0x14 and red 10 is 0x0A, giving 0x1E140A.
    EXPECT_EQ(QColorToColor(QColor(10, 20, 30)), 0x1E140A);
    EXPECT_EQ(ColorToQColor(clNone).alpha(), 0);
    EXPECT_EQ(QColorToColor(QColor(Qt::transparent)), clNone);
    // An invalid QColor stands for clDefault, but clDefault itself converts to the window text
    // colour, so this pair does not round trip.
    EXPECT_EQ(QColorToColor(QColor()), clDefault);
    // The high byte of a palette-relative colour is dropped.
    EXPECT_EQ(ColorToQColor(0x02FF0000), QColor(0, 0, 255));
}

TEST(Graphics, SystemColoursComeFromTheApplicationPalette)
{
    const QPalette pal = QGuiApplication::palette();
    // toRgb matters because QColor's comparison also looks at the colour model, not just the
    // shade.
    EXPECT_EQ(ColorToQColor(clBtnFace), pal.color(QPalette::Active, QPalette::Button).toRgb());
    EXPECT_EQ(ColorToQColor(clWindow), pal.color(QPalette::Active, QPalette::Base).toRgb());
    EXPECT_EQ(ColorToQColor(clHighlightText), pal.color(QPalette::Active, QPalette::HighlightedText).toRgb());
    EXPECT_EQ(ColorToQColor(clDefault), ColorToQColor(clWindowText));
    EXPECT_EQ(ColorToRGB(clRed), clRed);
    EXPECT_GE(ColorToRGB(clBtnFace), 0);
}

} // namespace
} // namespace vtl
