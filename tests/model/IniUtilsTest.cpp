/*
 * Tests the helpers that turn values into ini text and back. Quotation marks and outer tildes have
 * one text form, while line breaks and the equals sign in keys have another based on character
 * numbers; the two are encoded and decoded by separate pairs of functions. Typed readers take a
 * default, which they return when the stored text does not fit the type. The last test runs the
 * same kinds of values through an ini object in memory and through helpers that work directly on a
 * file name.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/IniUtils.h"
#include "platform/IniFiles.h"

namespace vtl {
namespace {

TEST(IniText, EncodeAndDecode)
{
    // An empty text gets no tildes around it; a text with a quotation mark does, and each mark
    // becomes &quot.
    EXPECT_EQ(EncodeIniText(QString()), QString());
    EXPECT_EQ(EncodeIniText(QStringLiteral("say \"hi\"")), QStringLiteral("~say &quothi&quot~"));
    EXPECT_EQ(DecodeIniText(QStringLiteral("~say &quothi&QUOT~")), QStringLiteral("say \"hi\""));

    // These texts are the awkward ones: outer blanks, tildes that could be taken for the enclosing
    // pair, and lone marks.
    for (const char *text : {"plain", "  blanks  ", "~tilde~", "~~", "a\"b", "\"", "~"}) {
        const QString value = QString::fromUtf8(text);
        EXPECT_EQ(DecodeIniText(EncodeIniText(value)), value) << text;
    }
    // Decoding strips one enclosing pair of tildes, so a text that already has such a pair must be
    // given a second one to come back whole.
    EXPECT_EQ(EncodeIniText(QStringLiteral("~tilde~")), QStringLiteral("~~tilde~~"));
    // Stored values read as the older program read them.
    EXPECT_EQ(DecodeIniText(QStringLiteral("~~")), QStringLiteral("~~"));
    EXPECT_EQ(DecodeIniText(QStringLiteral("~a~")), QStringLiteral("a"));
    EXPECT_EQ(DecodeIniText(QStringLiteral("x &quot y")), QStringLiteral("x \" y"));
    // The literal text &quot is not escaped, so it comes back as a quotation mark.
    EXPECT_EQ(DecodeIniText(EncodeIniText(QStringLiteral("&quot"))), QStringLiteral("\""));
}

TEST(IniLineBreaks, RoundTripIncludingTheEscapesThemselves)
{
    // The list mixes real line breaks with texts that look like escapes, whole, broken off or
    // nested. For example, "&#38;#13;" has to come back as it is and must not turn into a carriage
    // return by being decoded twice.
    for (const char *text : {"", "plain text", "C:\\Photos\\a.jpg", "one\r\ntwo", "one\ntwo\rthree", "\n",
                             "&#13;", "&#10;", "&#38;", "&#61;", "a&#", "&&#10;", "&amp; &#x20;", "a=b",
                             "&#38;#13;\r\n[Section]\nKey=Value", "a|b", "&#124;"}) {
        const QString value = QString::fromUtf8(text);
        const QString encoded = EncodeIniLineBreaks(value);
        EXPECT_FALSE(encoded.contains(u'\n') || encoded.contains(u'\r')) << text;
        EXPECT_EQ(DecodeIniLineBreaks(encoded), value) << text;
        // Keys have their own encoder, which also hides "=", the character that separates key and
        // value in an ini line. The same decoder serves both forms.
        EXPECT_EQ(DecodeIniLineBreaks(EncodeIniKey(value)), value) << text;
        EXPECT_FALSE(EncodeIniKey(value).contains(u'=')) << text;
        // The second argument names further characters to escape, here the "|" that some values
        // use as a separator. Decoding needs no matching argument.
        EXPECT_FALSE(EncodeIniLineBreaks(value, QStringLiteral("|")).contains(u'|')) << text;
        EXPECT_EQ(DecodeIniLineBreaks(EncodeIniLineBreaks(value, QStringLiteral("|"))), value) << text;
    }
}

// An ampersand alone is no reason to escape: "R&D" and "&amp;" stay as they are, so ordinary
// values remain readable in the file.
TEST(IniLineBreaks, OrdinaryValuesAreUnchanged)
{
    for (const char *text : {"My Slideshow", "/home/u/Pictures/IMG 0001.jpg", "~say &quothi&quot~", "&amp;",
                             "R&D", "46/0,0,1000,1000/100,100,900,900|0.25"}) {
        const QString value = QString::fromUtf8(text);
        EXPECT_EQ(EncodeIniLineBreaks(value), value) << text;
        EXPECT_EQ(DecodeIniLineBreaks(value), value) << text;
    }
    // The escapes carry the decimal character codes, 13 for carriage return and 10 for line feed.
    EXPECT_EQ(EncodeIniLineBreaks(QStringLiteral("a\r\nb")), QStringLiteral("a&#13;&#10;b"));
}

TEST(IniFontStyle, ThreeLetterText)
{
    // The places stand for bold, italic and underline in this order, with "-" for a style that is
    // off.
    EXPECT_EQ(FontStyleToText(TFontStyles(fsBold)), QStringLiteral("B--"));
    EXPECT_EQ(FontStyleToText(TFontStyles()), QStringLiteral("---"));
    EXPECT_EQ(FontStyleToText(fsBold | fsItalic | fsUnderline), QStringLiteral("BIU"));

    // Any character but "-" sets the style of its place; another length gives the default.
    struct Case
    {
        const char *Text;
        bool DefaultBold;
        TFontStyles Expected;
    };
    // The accented letter takes two bytes in UTF-8 but counts as one character, so that text has
    // the valid length of three and sets italic. "B-" is too short, so its B is ignored and the
    // default alone decides.
    for (const Case &c :
         {Case{"-I-", true, fsItalic}, Case{"---", true, {}},
          Case{"XYZ", false, fsBold | fsItalic | fsUnderline},
          Case{"biu", false, fsBold | fsItalic | fsUnderline}, Case{"x-?", false, fsBold | fsUnderline},
          Case{" - ", false, fsBold | fsUnderline}, Case{"-\xC3\xA9-", false, fsItalic},
          Case{"B-", true, fsBold}, Case{"B-", false, {}}, Case{"B--U", false, {}}, Case{"", false, {}},
          Case{"", true, fsBold}})
        EXPECT_EQ(TextToFontStyle(QString::fromUtf8(c.Text), c.DefaultBold), c.Expected) << c.Text;
}

class IniHelpersTest : public test::TempDirTest
{};

TEST_F(IniHelpersTest, TypedValuesAndFileHelpers)
{
    TMemIniFile ini;
    WriteIniBool(ini, QStringLiteral("S"), QStringLiteral("B"), true);
    WriteIniInteger(ini, QStringLiteral("S"), QStringLiteral("I"), -42);
    // A leap day with a time of day, so both the date and the time part have to survive the text
    // form.
    const TDateTime date = EncodeDateTime(2024, 2, 29, 13, 14, 15, 0);
    WriteIniDateTime(ini, QStringLiteral("S"), QStringLiteral("D"), date);
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("B"), {}), QStringLiteral("True"));
    EXPECT_TRUE(ReadIniBool(ini, QStringLiteral("S"), QStringLiteral("B"), false));
    EXPECT_EQ(ReadIniInteger(ini, QStringLiteral("S"), QStringLiteral("I"), 0), -42);
    EXPECT_DOUBLE_EQ(ReadIniDateTime(ini, QStringLiteral("S"), QStringLiteral("D"), 0), date);
    // The short local form older versions wrote reads too; text that is no date gives the default.
    ini.WriteString(QStringLiteral("S"), QStringLiteral("Old"), QStringLiteral("2024/02/29 13:14:15"));
    EXPECT_DOUBLE_EQ(ReadIniDateTime(ini, QStringLiteral("S"), QStringLiteral("Old"), 0), date);
    // Reads the entry that holds "True", which is no date, so the default 3 comes back.
    EXPECT_DOUBLE_EQ(ReadIniDateTime(ini, QStringLiteral("S"), QStringLiteral("B"), 3), 3);
    ini.WriteString(QStringLiteral("S"), QStringLiteral("Yes"), QStringLiteral("yes"));
    // "1" is not taken as a truth value: the two reads below return whichever default they are
    // given, while "yes" overrides a default of false.
    ini.WriteString(QStringLiteral("S"), QStringLiteral("One"), QStringLiteral("1"));
    EXPECT_TRUE(ReadIniBool(ini, QStringLiteral("S"), QStringLiteral("Yes"), false));
    EXPECT_TRUE(ReadIniBool(ini, QStringLiteral("S"), QStringLiteral("One"), true));
    EXPECT_FALSE(ReadIniBool(ini, QStringLiteral("S"), QStringLiteral("One"), false));
    EXPECT_EQ(ReadIniInteger(ini, QStringLiteral("S"), QStringLiteral("Yes"), 7), 7);

    const QString file = path(QStringLiteral("a.ini"));
    WriteIniFileString(file, QStringLiteral("One"), QStringLiteral("K"), QStringLiteral("v"));
    WriteIniFileInteger(file, QStringLiteral("Two"), QStringLiteral("N"), 5);
    // The names were written as "One" and "K"; the lookup ignores case in both section and key.
    EXPECT_EQ(ReadIniFileString(file, QStringLiteral("one"), QStringLiteral("k"), {}), QStringLiteral("v"));
    EXPECT_EQ(ReadIniFileInteger(file, QStringLiteral("Two"), QStringLiteral("N"), 0), 5);
    EXPECT_EQ(ReadIniFileInteger(file, QStringLiteral("Two"), QStringLiteral("X"), 3), 3);
    QStringList list;
    EXPECT_TRUE(ReadIniSectionNames(list, file));
    EXPECT_EQ(list, QStringList({QStringLiteral("One"), QStringLiteral("Two")}));
    // The list still holds the section names at this point and must end up with the keys alone, so
    // the call replaces the content and does not append.
    EXPECT_TRUE(ReadIniSectionKeys(list, file, QStringLiteral("One")));
    EXPECT_EQ(list, QStringList({QStringLiteral("K")}));

    // A folder in place of the file: reads give the default, writes are ignored.
    EXPECT_EQ(
        ReadIniFileString(tempDir.path(), QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")),
        QStringLiteral("d"));
    // There is nothing to compare afterwards; the point is that the call returns normally although
    // the path cannot be written as a file.
    WriteIniFileString(tempDir.path(), QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
}

} // namespace
} // namespace vtl
