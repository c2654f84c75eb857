/*
 * Checks how raw bytes become text and go back: UTF-8 is tested for validity first, and bytes that
 * fail are read as Windows-1252. The decoded result carries the flags needed to write the text
 * back with the same byte order mark.
 */
#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

using namespace vtl;

TEST(TextEncoding, Utf8Validity)
{
    struct Case
    {
        const char *bytes;
        bool valid;
    };
    const Case cases[] = {
        {"plain ascii", true},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true}, // 2, 3 and 4 byte forms
        {"\xC3", false},                                     // cut short
        {"\xC0\xAF", false},                                 // overlong
        {"\xE0\x80\xAF", false},                             // overlong
        {"\xED\xA0\x80", false},                             // surrogate
        {"\xF4\x90\x80\x80", false},                         // above U+10FFFF
        {"\x80", false},                                     // lone continuation byte
        {"caf\xE9", false},                                  // Windows-1252
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsValidUtf8(QByteArray(c.bytes)), c.valid) << c.bytes;
}

TEST(TextEncoding, Windows1252MapsEveryByte)
{
    QByteArray all;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = DecodeWindows1252(all);
    // An ASSERT, since the lines below index the text by byte value and need one character per
    // byte.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text[0x80], QChar(0x20AC)); // euro sign
    EXPECT_EQ(text[0x81], QChar(0x0081)); // unassigned: kept as its control character
    EXPECT_EQ(text[0x8A], QChar(0x0160)); // S with caron
    EXPECT_EQ(text[0x93], QChar(0x201C)); // left double quotation mark
    EXPECT_EQ(text[0x9F], QChar(0x0178)); // Y with diaeresis
    EXPECT_EQ(text[0xE9], QChar(0x00E9));
    EXPECT_EQ(text[0x41], QChar(u'A'));
}

TEST(TextEncoding, DecodeFallsBackAndRemembersBom)
{
    // The literal is split because a hex escape takes in all hex digits that follow it, and "caf"
    // begins with c, a and f.
    TDecodedText utf8 = DecodeText("\xEF\xBB\xBF"
                                   "caf\xC3\xA9");
    EXPECT_TRUE(utf8.Utf8);
    EXPECT_TRUE(utf8.Bom);
    EXPECT_EQ(utf8.Text, QString::fromUtf8("caf\xC3\xA9"));
    EXPECT_EQ(EncodeText(utf8.Text, utf8.Bom), QByteArray("\xEF\xBB\xBF"
                                                          "caf\xC3\xA9"));

    TDecodedText ansi = DecodeText("caf\xE9 \x80");
    EXPECT_FALSE(ansi.Utf8);
    EXPECT_FALSE(ansi.Bom);
    EXPECT_EQ(ansi.Text, QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC"));
}

// In mixed text the first break decides; the second argument is returned when there is none.
TEST(TextEncoding, DetectLineBreak)
{
    EXPECT_EQ(DetectLineBreak("a\r\nb\n"), "\r\n");
    EXPECT_EQ(DetectLineBreak("a\nb\r\n"), "\n");
    EXPECT_EQ(DetectLineBreak("a\rb"), "\r");
    EXPECT_EQ(DetectLineBreak("ab", "\r\n"), "\r\n");
}
