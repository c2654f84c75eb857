/*
 * Tests the general text, number, date and path helpers, mostly with tables of input and expected
 * result. Every test is parameterised and runs once for each locale that LocaleSupport.h supplies,
 * so a fixed expected text also proves that the helper does not follow the locale. Where a result
 * is meant to follow it, the expectation is chosen by GetParam() or taken from QLocale.
 */
#include "utility/Routine.h"

#include "LocaleSupport.h"

namespace vtl {
namespace {

class QRoutineTest : public test::LocaleTest
{};

TEST_P(QRoutineTest, BooleanWords)
{
    const struct
    {
        const char *text;
        int value; // 1 true, 0 false, -1 not a Boolean word
    } cases[] = {
        {"True", 1},   {"true", 1}, {"YES", 1}, {"yes", 1},   {"-1", 1},    {"False", 0},
        {"FALSE", 0},  {"no", 0},   {"0", 0},   {"1", -1},    {"", -1},     {"T", -1},
        {" True", -1}, {"on", -1},  {"2", -1},  {"Yes!", -1}, {"-1.0", -1}, {"nope", -1},
    };
    for (const auto &c : cases) {
        const QString t = QString::fromLatin1(c.text);
        if (c.value < 0) {
            // The default is true here, so a text that is no Boolean word must hand it back and
            // not count as false.
            EXPECT_TRUE(TextToBoolDef(t, true)) << c.text;
            EXPECT_THROW(TextToBool(t), EQFunctionError) << c.text;
        } else {
            // The default is the opposite of the expected value. A word that is not recognised
            // then gives the wrong answer and fails, where an equal default would hide it.
            EXPECT_EQ(TextToBoolDef(t, c.value == 0), c.value == 1) << c.text;
            EXPECT_EQ(TextToBool(t), c.value == 1) << c.text;
        }
    }
    EXPECT_EQ(BoolToTrueFalse(true), QStringLiteral("True"));
    EXPECT_EQ(BoolToString(false), QStringLiteral("False"));
    try {
        TextToBool(QStringLiteral("maybe"));
    } catch (const EQFunctionError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Not a boolean string"));
    }
}

TEST_P(QRoutineTest, RectanglesNeedFourIntegersElseWholeDefault)
{
    // Four numbers that no valid row contains, so a rectangle mixed from parsed values and
    // defaults cannot pass for either.
    const TRect def = Rect(9, 8, 7, 6);
    const struct
    {
        const char *text;
        TRect value;
    } cases[] = {
        {"1,2,3,4", Rect(1, 2, 3, 4)},
        {"-10,0,1000,$10", Rect(-10, 0, 1000, 16)},
        {"1,2,3", def},
        {"1,2,x,4", def},
        {"1,2,3,4,5", def},
        {"1;2;3;4", def},
        {"1.5,2,3,4", def},
        {"", def},
        {",,,", def},
    };
    // A leading $ marks a hexadecimal number, so $10 is 16. A missing, extra or unreadable part
    // gives back the whole default: "1,2,x,4" does not keep its three good numbers.
    for (const auto &c : cases)
        EXPECT_EQ(TextToRect(QString::fromLatin1(c.text), def), c.value) << c.text;
    EXPECT_EQ(RectToText(Rect(-1, 20, 300, 4000)), QStringLiteral("-1,20,300,4000"));
    // A rectangle of zeros is a valid value and must not be mistaken for a failed read.
    EXPECT_EQ(TextToRect(RectToText(Rect(0, 0, 0, 0)), def), Rect(0, 0, 0, 0));

    EXPECT_EQ(TextToPoint(QStringLiteral("12,-3")), Point(12, -3));
    // TextToPoint takes no default, so a bad text raises an error.
    EXPECT_THROW(TextToPoint(QStringLiteral("12")), EConvertError);
    EXPECT_THROW(TextToPoint(QStringLiteral("a,1")), EConvertError);
    EXPECT_EQ(PointToText(Point(5, 6)), QStringLiteral("5,6"));
}

TEST_P(QRoutineTest, NumberHelpers)
{
    EXPECT_EQ(StrToColorDef(QStringLiteral("clRed"), clBlue), clRed);
    EXPECT_EQ(StrToColorDef(QStringLiteral("reddish"), clBlue), clBlue);
    EXPECT_DOUBLE_EQ(TextToFloatDef(QStringLiteral("0,25"), 1), 0.25);
    EXPECT_DOUBLE_EQ(TextToFloatDef(QStringLiteral("0.25"), 1), 0.25);
    EXPECT_TRUE(IsCharInSet(u'b', MakeCharSet("abc")));
    // The low byte of this character equals 'b'. The check fails if the character is cut to 8 bits
    // before it is looked up.
    EXPECT_FALSE(IsCharInSet(QChar(0x100 + 'b'), MakeCharSet("abc")));

    const struct
    {
        double x;
        int ceil;
    } ceils[] = {{1.2, 2}, {2.0, 2}, {-1.5, 0}, {-2.0, -2}, {0.0, 0}, {0.001, 1}};
    for (const auto &c : ceils)
        EXPECT_EQ(CeilToInt(c.x), c.ceil) << c.x;

    EXPECT_EQ(PercentOf(5, 50), 2); // 2.5 to even
    EXPECT_EQ(PercentOf(7, 50), 4); // 3.5 to even
    // With clamp set, the ends are kept for the exact cases: 99.9 percent stays at 99 and 0.1
    // percent becomes 1, so 100 means finished and 0 means not begun. Without it they round to 100
    // and 0. A whole of 0 gives 0 and no division. 3 of 8 is 37.5, and its even neighbour is 38.
    const struct
    {
        int64_t part, whole;
        bool clamp;
        int percent;
    } percents[] = {
        {999, 1000, true, 99}, {999, 1000, false, 100}, {1, 1000, true, 1}, {1, 1000, false, 0},
        {5, 0, true, 0},       {1000, 1000, true, 100}, {0, 1000, true, 0}, {1, 8, false, 12}, // 12.5 to even
        {3, 8, false, 38},
    };
    for (const auto &c : percents)
        EXPECT_EQ(CalcPercent(c.part, c.whole, c.clamp), c.percent) << c.part << "/" << c.whole;
}

TEST_P(QRoutineTest, DecimalsAreWrittenWithPointWhateverTheLocale)
{
    const struct
    {
        double value;
        int decimals;
        bool dropZeros;
        const char *text;
    } cases[] = {
        {2.50, 2, true, "2.5"},           {3.0, 2, true, "3"},     {2.5, 2, false, "2.50"},
        {1234.5678, 2, false, "1234.57"}, {3.0, 0, false, "3"},    {10.0, 1, true, "10"},
        {-0.5, 1, true, "-0.5"},          {100.0, 2, true, "100"},
    };
    // dropZeros takes zeros only from behind the decimal point, and the point itself when nothing
    // is left there: 2.50 becomes "2.5" and 3.00 becomes "3", but 100 keeps its zeros.
    for (const auto &c : cases)
        EXPECT_EQ(FormatDecimal(c.value, c.decimals, c.dropZeros), QString::fromLatin1(c.text)) << c.text;
    // A megabyte is 1024 * 1024 bytes here, so 1572864 / 1048576 = 1.5.
    EXPECT_EQ(BytesToMBText(1572864, 2), QStringLiteral("1.5 MB"));
    EXPECT_EQ(BytesToMBText(1048576, 2), QStringLiteral("1 MB"));
    // Unlike the decimals above, this separator follows the locale, so the expected text depends
    // on the test parameter.
    const QString thousands = IntToStrThousands(1234567);
    EXPECT_EQ(thousands,
              GetParam() == test::TestLocale::C ? QStringLiteral("1,234,567") : QStringLiteral("1.234.567"));
}

TEST_P(QRoutineTest, ByteSizesByLevel)
{
    const struct
    {
        int64_t bytes;
        int level;
        const char *text;
    } cases[] = {
        {500, 1, "500 bytes"},    {1234, 1, "1 KB"},
        {1536, 1, "2 KB"},        {5000000, 1, "4.77 MB"},
        {20000000, 1, "19 MB"},   {3000000000LL, 1, "2861.02 MB"},
        {1234, 2, "1,234 bytes"}, {123456, 2, "123,456 bytes"},
        {1234567, 2, "1206 KB"},  {1234567, 3, "1,234,567 bytes"},
    };
    // The level decides how long plain bytes are shown: 1234567 is 1234567 / 1024 = 1205.6, so
    // "1206 KB", at level 2 but still bytes at level 3. The grouping comma is the same in every
    // locale, unlike that of IntToStrThousands.
    for (const auto &c : cases)
        EXPECT_EQ(FormatByteSize(c.bytes, c.level), QString::fromLatin1(c.text)) << c.bytes << " " << c.level;
}

TEST_P(QRoutineTest, TextPartsIgnoreAsciiCase)
{
    EXPECT_EQ(TextBefore(QStringLiteral("Name=Value"), QStringLiteral("=")), QStringLiteral("Name"));
    EXPECT_EQ(TextAfter(QStringLiteral("abcXYZdef"), QStringLiteral("xyz")), QStringLiteral("def"));
    EXPECT_EQ(TextBefore(QStringLiteral("abcXYZdef"), QStringLiteral("xyz")), QStringLiteral("abc"));
    // When the separator is missing, both functions return the whole text by default; with true as
    // last argument they return an empty one.
    EXPECT_EQ(TextAfter(QStringLiteral("abc"), QStringLiteral("=")), QStringLiteral("abc"));
    EXPECT_EQ(TextAfter(QStringLiteral("abc"), QStringLiteral("="), true), QString());
    EXPECT_EQ(TextBefore(QStringLiteral("abc"), QStringLiteral("="), true), QString());
    QString a, b;
    // Without a separator everything goes to the first part and the second stays empty.
    SplitAtText(QStringLiteral("abc"), QStringLiteral("="), a, b);
    EXPECT_EQ(a, QStringLiteral("abc"));
    EXPECT_EQ(b, QString());
    EXPECT_TRUE(IsSubText(QStringLiteral("JPG"), QStringLiteral("photo.jpg")));
    // Only ASCII letters are compared without regard to case, so an accented capital does not
    // match its small letter.
    EXPECT_FALSE(IsSubText(QStringLiteral("É"), QStringLiteral("é")));
    // An empty text is not counted as part of another, although Qt's own contains() would say it
    // is.
    EXPECT_FALSE(IsSubText(QString(), QStringLiteral("abc")));
}

TEST_P(QRoutineTest, StringHelpers)
{
    // Case is ignored unless the last argument is true; the second call therefore leaves ".JPG"
    // alone.
    EXPECT_EQ(ReplaceAllText(QStringLiteral("a.JPG b.jpg"), QStringLiteral(".jpg"), QStringLiteral(".png")),
              QStringLiteral("a.png b.png"));
    EXPECT_EQ(
        ReplaceAllText(QStringLiteral("a.JPG b.jpg"), QStringLiteral(".jpg"), QStringLiteral(".png"), true),
        QStringLiteral("a.JPG b.png"));
    // Control characters are trimmed along with blanks, and the blank inside stays.
    EXPECT_EQ(TrimText(QStringLiteral("\t\r\n x y \x01")), QStringLiteral("x y"));
    EXPECT_EQ(TrimCharsRight(QStringLiteral("--a-b--"), MakeCharSet("-")), QStringLiteral("--a-b"));
    EXPECT_EQ(AddQuotes(QStringLiteral("a b")), QStringLiteral("\"a b\""));
    // An empty text gets no quotes unless asked for, so an empty value does not turn into a pair
    // of quotes.
    EXPECT_EQ(AddQuotes(QString()), QString());
    EXPECT_EQ(AddQuotes(QString(), true), QStringLiteral("\"\""));
    EXPECT_TRUE(HasNonAsciiChars(QStringLiteral("café")));
    EXPECT_FALSE(HasNonAsciiChars(QStringLiteral("cafe~")));
    EXPECT_EQ(JoinWithSeparator(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral(", ")),
              QStringLiteral("a, b"));
    // The separator is written only between two texts, so a list can be built up from an empty
    // start.
    EXPECT_EQ(JoinWithSeparator(QString(), QStringLiteral("b"), QStringLiteral(", ")), QStringLiteral("b"));
    EXPECT_EQ(StripFirstChars(QStringLiteral("abcdef"), 2), QStringLiteral("cdef"));
    // A negative count removes nothing.
    EXPECT_EQ(StripFirstChars(QStringLiteral("abc"), -1), QStringLiteral("abc"));
    EXPECT_EQ(StrOrDefault(QString(), QStringLiteral("d")), QStringLiteral("d"));
}

TEST_P(QRoutineTest, UrlEncodeKeepsOnlyUnreservedBytes)
{
    const struct
    {
        const char *text;
        const char *encoded;
    } cases[] = {
        {"a b", "a%20b"},
        {"a&b", "a%26b"},
        {"x=1&admin=1", "x%3D1%26admin%3D1"},
        {"what?#%*+<>", "what%3F%23%25%2A%2B%3C%3E"},
        {"Az09-_.~", "Az09-_.~"},
        {"caf\xc3\xa9", "caf%C3%A9"},
        {"\r\n", "%0D%0A"},
        {"", ""},
    };
    for (const auto &c : cases) {
        // The text is encoded byte by byte as UTF-8, so one accented letter becomes %C3%A9. A
        // blank becomes %20 and not a plus sign. Since & and = are encoded too, "x=1&admin=1"
        // stays one value and cannot add a parameter to the address.
        EXPECT_EQ(URLEncode(QString::fromUtf8(c.text)), QString::fromLatin1(c.encoded)) << c.text;
        // The second argument makes no difference to any of these texts.
        EXPECT_EQ(URLEncode(QString::fromUtf8(c.text), true), QString::fromLatin1(c.encoded)) << c.text;
    }
}

TEST_P(QRoutineTest, SplitDelimitedTextQuotesAndEmptyItems)
{
    const struct
    {
        const char *text;
        bool trim, quotes, keepEmpty;
        QStringList items;
    } cases[] = {
        {"a,,b", false, false, true, {"a", "", "b"}},
        {"a,,b", false, false, false, {"a", "b"}},
        {"\"a,b\",c", false, true, false, {"a,b", "c"}},
        {"\"a,b\",c", false, false, false, {"\"a", "b\"", "c"}},
        {"\"say \"\"hi\"\"\",x", false, true, false, {"say \"hi\"", "x"}},
        {"\"a\"\"\",b", false, true, false, {"a\"", "b"}},
        {"\"a\"\",b\"", false, true, false, {"a\",b"}},
        {" a , b ", true, false, false, {"a", "b"}},
        {" a , b ", false, false, false, {" a ", " b "}},
        {"a, ,b", true, false, false, {"a", "b"}},
        {"a, ,b", true, false, true, {"a", "", "b"}},
        {",", false, false, true, {}},
        {"", false, false, true, {}},
        {"a,", false, false, true, {"a", ""}},
        {",a", false, false, true, {"", "a"}},
        {"\"\",x", false, true, true, {"", "x"}},
        {"a\"\"b", false, false, false, {"a\"b"}},
    };
    for (const auto &c : cases) {
        // The list starts with an old item to show that the split replaces the contents and does
        // not append.
        QStringList list{"old"};
        // The options use designated initialisers, which C++ accepts only in the order in which
        // the members are declared.
        SplitDelimitedText(list, QString::fromLatin1(c.text), u',',
                           {.TrimItems = c.trim, .HonourQuotes = c.quotes, .KeepEmpty = c.keepEmpty});
        // Inside quotes a doubled quote stands for one. In "a""",b the third quote of the run
        // closes the item, so the comma splits; in "a"",b" the quotes are still open at the comma,
        // and the result is the single item a",b. Trimming comes before the check for empty items,
        // so the blank in "a, ,b" counts as empty. A lone separator gives no items even with
        // KeepEmpty, while "a," gives two.
        EXPECT_EQ(list, c.items) << c.text;
    }
}

TEST_P(QRoutineTest, ShortenPathPartStepByStep)
{
    QStringList steps;
    QString p = QStringLiteral("/home/ann/pics/a.jpg");
    // Each result is the next input, so the loop ends only because every step shortens the path
    // until it is empty. A step that returned its input unchanged would run for ever.
    while (!p.isEmpty()) {
        p = ShortenPathPart(p);
        steps << p;
    }
    EXPECT_EQ(steps, (QStringList{"/.../ann/pics/a.jpg", "/.../pics/a.jpg", "/.../a.jpg", "/", ""}));
    // A relative path gets no leading slash, and a bare name has nothing left to cut, so it
    // becomes empty at once.
    EXPECT_EQ(ShortenPathPart(QStringLiteral("a/b")), QStringLiteral(".../b"));
    EXPECT_EQ(ShortenPathPart(QStringLiteral("name")), QString());
}

// One text of a length of time for every window: a minute is "60 seconds" in both forms, whole or not.
TEST_P(QRoutineTest, DurationTexts)
{
    const struct
    {
        double Seconds;
        TDurationForm Form;
        const char *Text;
    } cases[] = {
        {1, TDurationForm::Short, "1 second"},
        {1, TDurationForm::Long, "1 second"},
        {1.2, TDurationForm::Long, "1 second"},
        {0, TDurationForm::Short, "0 seconds"},
        {2.5, TDurationForm::Short, "2.5 seconds"},
        {45, TDurationForm::Long, "45 seconds"},
        {60, TDurationForm::Short, "60 seconds"},
        {60, TDurationForm::Long, "60 seconds"},
        {60.4, TDurationForm::Long, "60.4 seconds"},
        {61, TDurationForm::Short, "1 min, 1 sec"},
        {61, TDurationForm::Long, "1 minute, 1 second"},
        {75, TDurationForm::Long, "1 minute, 15 seconds"},
        {120, TDurationForm::Long, "2 minutes, 0 seconds"},
        {121, TDurationForm::Long, "2 minutes, 1 second"},
        {125, TDurationForm::Short, "2 min, 5 sec"},
        {180, TDurationForm::Short, "3 min, 0 sec"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Seconds);
        // Above a minute the time is split into minutes and seconds: 125 = 2 * 60 + 5. The seconds
        // are written even when they are 0, and in the long form each unit takes its plural on its
        // own, as in "2 minutes, 1 second".
        EXPECT_EQ(FormatDuration(c.Seconds, c.Form), QString::fromUtf8(c.Text));
    }
}

TEST_P(QRoutineTest, StyledDates)
{
    // A date whose parts can be told apart: the day cannot be a month, the hour lies after noon to
    // show a 12-hour clock, and minute and second need a leading zero.
    const TDateTime v = EncodeDateTime(2026, 12, 14, 15, 7, 9, 0);
    using S = TDateTimeStyle;
    const auto keep = TFileNameChars::Keep;
    const struct
    {
        TDateTimeStyle style;
        TFileNameChars chars;
        bool seconds;
        const char *text;
    } cases[] = {
        {S::ShortDate, keep, false, "2026-12-14"},
        {S::SortableDate, keep, false, "2026-12-14"},
        {S::SortableDateTime, keep, true, "2026-12-14_15-07-09"},
        {S::SortableDateTime, keep, false, "2026-12-14_15-07"},
        {S::Day, keep, false, "14"},
        {S::Month, keep, false, "12"},
        {S::Year, keep, false, "2026"},
        {static_cast<S>(7), keep, false, ""},
        {static_cast<S>(99), keep, false, ""},
    };
    // The separator stands between date and time, and the sortable time uses dashes even when
    // characters are to be kept. The style numbers 7 and 99 give an empty text and no error.
    for (const auto &c : cases)
        EXPECT_EQ(DateTimeToStyledText(c.style, c.chars, QStringLiteral("_"), c.seconds, v),
                  QString::fromLatin1(c.text))
            << static_cast<int>(c.style);
    EXPECT_EQ(DateTimeToStyledText(S::MonthName, keep, QString(), false, v), QLocale().monthName(12));
    // Qt counts weekdays from Monday as 1, and this date is a Monday.
    EXPECT_EQ(DateTimeToStyledText(S::DayName, keep, QString(), false, v), QLocale().dayName(1));
    for (const S style : {S::ShortDateTime, S::LongDateTime, S::Time}) {
        const QString dashed =
            DateTimeToStyledText(style, TFileNameChars::Dashed, QStringLiteral(" "), true, v);
        const QString removed =
            DateTimeToStyledText(style, TFileNameChars::Removed, QStringLiteral(" "), true, v);
        // The exact layout depends on the locale, so only what a file name needs is checked: no
        // colon or slash of either kind, and no PM mark. "07" can only come from the minutes, so
        // it also proves that the leading zero is kept.
        for (const QString &s : {dashed, removed}) {
            EXPECT_FALSE(s.contains(u':') || s.contains(u'/') || s.contains(u'\\')) << s.toStdString();
            EXPECT_FALSE(s.contains(QStringLiteral("PM"), Qt::CaseInsensitive)) << s.toStdString();
            EXPECT_TRUE(s.contains(QStringLiteral("07"))) << s.toStdString();
        }
    }
    const QString display = DateTimeToDisplayText(v);
    EXPECT_TRUE(display.contains(QStringLiteral("14")) && display.contains(QStringLiteral("07")))
        << display.toStdString();
}

// Creates the runs for the single locales; a TEST_P body is not run without such an instantiation.
VTL_INSTANTIATE_LOCALES(QRoutineTest);

} // namespace
} // namespace vtl
