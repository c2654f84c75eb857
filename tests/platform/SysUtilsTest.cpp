/*
 * Pins the text forms of numbers, dates and times, and the reading of them back. The TEST_P cases
 * run once per locale that the instantiation near the end supplies, and expect the same literals
 * under each, so a converter that picks up the locale's decimal point or date order fails there.
 * Tables drive most cases: a row goes through the Try form and the Def form, while the throwing
 * form gets a spot check. The plain TEST cases set the locale themselves, because they depend on
 * one particular locale. The last test is apart from text and covers thread priority.
 */
#include "platform/SysUtils.h"

#include "LocaleSupport.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace vtl {
namespace {

using test::LocaleTest;

// Adds nothing to LocaleTest; it gives the TEST_P cases and the instantiation a common suite name.
class SysUtilsTest : public LocaleTest
{};

// Leading blanks are accepted but trailing ones are not. Hex is read as a 32-bit pattern:
// $FFFFFFFF gives -1, while $100000000 needs a 33rd bit and fails. Decimal text must fit the
// signed range, so 2147483648 fails although the same number would fit in 32 unsigned bits.
TEST_P(SysUtilsTest, IntegerTextAcceptsDecimalAndDollarHex)
{
    const struct
    {
        const char *text;
        bool ok;
        int value;
    } cases[] = {
        {"123", true, 123},        {"-5", true, -5},
        {"+7", true, 7},           {"  42", true, 42},
        {"42 ", false, 0},         {"$FF", true, 255},
        {"$ff", true, 255},        {"0x1F", true, 31},
        {"$FFFFFFFF", true, -1},   {"-$10", true, -16},
        {"$100000000", false, 0},  {"2147483647", true, 2147483647},
        {"2147483648", false, 0},  {"-2147483648", true, std::numeric_limits<int>::min()},
        {"-2147483649", false, 0}, {"", false, 0},
        {"-", false, 0},           {"$", false, 0},
        {"12a", false, 0},         {"1.5", false, 0},
        {"1,5", false, 0},
    };
    for (const auto &c : cases) {
        // The output is compared only after success, so what a failed call leaves in it is not
        // pinned down.
        int v = 99;
        EXPECT_EQ(TryStrToInt(QString::fromLatin1(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
        // -77 occurs in no row, so getting it back can only mean that the default was used.
        EXPECT_EQ(StrToIntDef(QString::fromLatin1(c.text), -77), c.ok ? c.value : -77) << c.text;
    }
    EXPECT_EQ(StrToInt64Def(QStringLiteral("9223372036854775807"), 0), std::numeric_limits<int64_t>::max());
    // One above the largest 64-bit value gives the default; it neither wraps nor stops at the
    // limit.
    EXPECT_EQ(StrToInt64Def(QStringLiteral("9223372036854775808"), 5), 5);
    EXPECT_EQ(IntToStr(-1234567), QStringLiteral("-1234567"));
    // The second argument is a least number of digits: FF is filled up to 00FF.
    EXPECT_EQ(IntToHex(255, 4), QStringLiteral("00FF"));
    EXPECT_THROW(StrToInt(QStringLiteral("x")), EConvertError);
}

// Fifteen significant digits are kept, which hides binary noise: 0.1 + 0.2 is stored as
// 0.30000000000000004 and written as 0.3. Fixed notation ends where a 16th digit would be needed,
// so 999999999999999 stays as it is and 1e15 becomes 1E15. On the small side 0.0001 is still fixed
// and 0.00001 turns into 1E-5. Negative zero loses its sign.
TEST_P(SysUtilsTest, FloatToStrWritesShortestGeneralFormWithPoint)
{
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {2.5, "2.5"},
        {-2.5, "-2.5"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {100.0, "100"},
        {123456.789, "123456.789"},
        {1e14, "100000000000000"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1.5e-6, "1.5E-6"},
        {-1.23e-10, "-1.23E-10"},
        {0.85, "0.85"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FloatToStr(c.value), QString::fromLatin1(c.text)) << c.text;
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("NAN"));
    EXPECT_EQ(FloatToStr(-std::numeric_limits<double>::infinity()), QStringLiteral("-INF"));
}

// Either character may mark the decimals, but just once, so 1,2.3 fails and no grouping is
// understood. Unlike the integer reader, this one accepts trailing blanks and refuses the dollar
// form. A value too large for a double, such as 1e999, is a failure and not infinity.
TEST_P(SysUtilsTest, FloatTextReadsPointOrComma)
{
    const struct
    {
        const char *text;
        bool ok;
        double value;
    } cases[] = {
        {"2.5", true, 2.5},   {"2,5", true, 2.5},      {" -2.5 ", true, -2.5}, {"+3", true, 3},
        {"1e3", true, 1000},  {"1,5E-2", true, 0.015}, {".5", true, 0.5},      {"5.", true, 5},
        {"1E15", true, 1e15}, {"", false, 0},          {"abc", false, 0},      {"1.2.3", false, 0},
        {"1,2.3", false, 0},  {"1e", false, 0},        {"inf", false, 0},      {"nan", false, 0},
        {"1e999", false, 0},  {"2.5x", false, 0},      {"$10", false, 0},      {"-", false, 0},
    };
    for (const auto &c : cases) {
        double v = -1;
        EXPECT_EQ(TryStrToFloat(QString::fromLatin1(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
        // 7.25 is exact in binary and equals no value in the table, so it marks the default
        // clearly.
        EXPECT_DOUBLE_EQ(StrToFloatDef(QString::fromLatin1(c.text), 7.25), c.ok ? c.value : 7.25) << c.text;
    }
    EXPECT_THROW(StrToFloat(QStringLiteral("1..")), EConvertError);
}

// The expected value is the number after rounding to 15 digits, not the number itself. 1/7 is
// written as 0.142857142857143, about five units in the last place away from the stored double,
// and EXPECT_DOUBLE_EQ allows four. QLocale::c() keeps the reference free of the locale under
// test.
TEST_P(SysUtilsTest, FloatTextRoundTrips)
{
    for (const double v : {0.1, 1.0 / 7.0, -123.456, 6.02214076e23, 1e-7, 0.9999999999999, 42.0})
        EXPECT_DOUBLE_EQ(StrToFloat(FloatToStr(v)), QLocale::c().toDouble(QString::number(v, 'g', 15))) << v;
}

TEST_P(SysUtilsTest, FixedDecimalsIgnoreLocale)
{
    EXPECT_EQ(FloatToStrFixed(2.5, 2), QStringLiteral("2.50"));
    EXPECT_EQ(FloatToStrFixed(2.125, 0), QStringLiteral("2"));
    // A negative value that rounds to nothing drops its minus sign, so no "-0.00" appears.
    EXPECT_EQ(FloatToStrFixed(-0.001, 2), QStringLiteral("0.00"));
    EXPECT_EQ(FloatToStrFixed(-1.5, 1), QStringLiteral("-1.5"));
}

// The whole part counts days and the fraction is the time of day. The fraction runs forward even
// before day zero: -1.25 is day -1 (29 December) plus a quarter of a day, 06:00, and not a day and
// a quarter before day zero. Subtracting two values across day zero therefore does not give the
// elapsed time.
TEST_P(SysUtilsTest, DatesCountDaysFrom18991230)
{
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526.0);
    EXPECT_EQ(EncodeDate(1, 1, 1), -693593.0);
    EXPECT_DOUBLE_EQ(EncodeDateTime(2000, 1, 1, 18, 0, 0, 0), 36526.75);
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
    TDateTime v = 0;
    EXPECT_FALSE(TryEncodeDate(2025, 2, 29, v));
    EXPECT_TRUE(TryEncodeDate(2024, 2, 29, v));
    // Hour 24 is refused; midnight belongs to the next day as hour 0.
    EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, v));
    EXPECT_THROW(EncodeDate(2026, 13, 1), EConvertError);

    EXPECT_EQ(DecodeDateTime(-1.25), (TDateTimeParts{1899, 12, 29, 6, 0, 0, 0}));
    // A time that rounds up to a full day carries into the next day.
    EXPECT_EQ(DecodeDateTime(1.9999999999), (TDateTimeParts{1900, 1, 1, 0, 0, 0, 0}));
    // Weekdays are numbered from Sunday as 1 to Saturday as 7, and day zero is a Saturday.
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 14)), 2); // a Monday
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7);
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 24)), 1);
}

TEST_P(SysUtilsTest, DateTimeTextHasOneFixedForm)
{
    const TDateTime v = EncodeDateTime(2026, 12, 14, 7, 5, 3, 0);
    EXPECT_EQ(DateTimeToStr(v), QStringLiteral("2026-12-14 07:05:03"));
    // A time of midnight is left out, so the text of a plain date and of that date at 00:00:00 are
    // the same.
    EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 12, 14)), QStringLiteral("2026-12-14"));
    EXPECT_EQ(DateToStr(v), QStringLiteral("2026-12-14"));
    EXPECT_EQ(TimeToStr(v), QStringLiteral("07:05:03"));
    EXPECT_EQ(DateTimeToStr(-1.25), QStringLiteral("1899-12-29 06:00:00"));
    EXPECT_EQ(DateTimeToStr(0), QStringLiteral("1899-12-30"));
}

// Seconds may be missing but minutes may not, so a lone hour fails. The digits after the seconds
// are a decimal fraction: .25 means 250 milliseconds. A time alone falls on day zero, which makes
// 18:00 exactly 0.75. Day-first and month-first dates are refused here, as their order would have
// to be guessed.
TEST_P(SysUtilsTest, DateTimeTextReadsFixedFormAndIso)
{
    const struct
    {
        const char *text;
        bool ok;
        TDateTime value;
    } cases[] = {
        {"2026-12-14 07:05:03", true, EncodeDateTime(2026, 12, 14, 7, 5, 3, 0)},
        {"2026-12-14T07:05:03", true, EncodeDateTime(2026, 12, 14, 7, 5, 3, 0)},
        {" 2026-12-14  07:05 ", true, EncodeDateTime(2026, 12, 14, 7, 5, 0, 0)},
        {"2026-12-14 07:05:03.25", true, EncodeDateTime(2026, 12, 14, 7, 5, 3, 250)},
        {"2026-1-5 7:5:9", true, EncodeDateTime(2026, 1, 5, 7, 5, 9, 0)},
        {"2026-12-14", true, EncodeDate(2026, 12, 14)},
        {"1899-12-29 06:00:00", true, -1.25},
        {"18:00", true, 0.75},
        {"2026-02-30", false, 0},
        {"2026-12-14 24:00:00", false, 0},
        {"14.12.2026", false, 0},
        {"12/14/2026", false, 0},
        {"2026-12-14 07", false, 0},
        {"", false, 0},
        {"yesterday", false, 0},
    };
    for (const auto &c : cases) {
        TDateTime v = -5;
        EXPECT_EQ(TryStrToDateTime(QString::fromLatin1(c.text), v), c.ok) << c.text;
        if (c.ok) {
            // The tolerance is in days: 1e-9 is about 0.09 milliseconds, enough for rounding but
            // less than one millisecond of real error.
            EXPECT_NEAR(v, c.value, 1e-9) << c.text;
        }
        EXPECT_NEAR(StrToDateTimeDef(QString::fromLatin1(c.text), 3.5), c.ok ? c.value : 3.5, 1e-9) << c.text;
    }
    TDateTime v = 0;
    // The date and time readers refuse text that holds the other part instead of ignoring it.
    EXPECT_FALSE(TryStrToDate(QStringLiteral("2026-12-14 07:05"), v));
    EXPECT_FALSE(TryStrToTime(QStringLiteral("2026-12-14"), v));
    EXPECT_THROW(StrToDateTime(QStringLiteral("x")), EConvertError);
    // Whole seconds are used because the written text carries no fraction of a second. -700.5
    // covers a time of day before day zero.
    for (const TDateTime t : {EncodeDateTime(2024, 2, 29, 23, 59, 59, 0), EncodeDate(1, 1, 1), -700.5})
        EXPECT_NEAR(StrToDateTime(DateTimeToStr(t)), t, 1e-9) << t;
}

// The same mm means minutes after an hour and months elsewhere: hh:mm gives 15:07, yyyy-mm gives
// 2026-12. A slash stands for the date separator and comes out as a dash. An am/pm marker switches
// h to the 12-hour clock, even when the marker comes after it, and the marker's own case is kept.
// Text in either kind of quote is copied as it stands.
TEST_P(SysUtilsTest, FormatDateTimeSpecifiers)
{
    const TDateTime v = EncodeDateTime(2026, 12, 14, 15, 7, 9, 45);
    const struct
    {
        const char *format;
        const char *text;
    } cases[] = {
        {"yyyy-mm-dd", "2026-12-14"},
        {"d/m/yy", "14-12-26"},
        {"dddd d mmmm yyyy", "Monday 14 December 2026"},
        {"ddd mmm", "Mon Dec"},
        {"hh:mm:ss.zzz", "15:07:09.045"},
        {"h:nn am/pm", "3:07 pm"},
        {"h:nn AMPM", "3:07 PM"},
        {"h a/p", "3 p"},
        {"'yyyy' \"d\"", "yyyy d"},
        {"c", "2026-12-14 15:07:09"},
        {"t", "15:07"},
        {"dddddd", "Monday, December 14, 2026"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromLatin1(c.format), v), QString::fromLatin1(c.text)) << c.format;
}

TEST_P(SysUtilsTest, UserSettingsFollowTheDefaultLocale)
{
    const TFormatSettings user = UserFormatSettings();
    const TDateTime v = EncodeDateTime(2026, 12, 14, 15, 7, 0, 0);
    const QString month = FormatDateTime(QStringLiteral("mmmm"), v, user);
    EXPECT_EQ(month, QLocale().monthName(12));
    // The user's short date shows the day and the year whatever the order.
    const QString shortDate = FormatDateTime(QStringLiteral("ddddd"), v, user);
    EXPECT_TRUE(shortDate.contains(QStringLiteral("14"))) << shortDate.toStdString();
    // Two digits match both a short year and 2026 in full.
    EXPECT_TRUE(shortDate.contains(QStringLiteral("26"))) << shortDate.toStdString();
    // The minutes are checked because the hour may be 15 or 3, depending on the user's clock.
    EXPECT_TRUE(FormatDateTime(QStringLiteral("t"), v, user).contains(QStringLiteral("07")));
}

TEST_P(SysUtilsTest, TextHelpersFoldOnlyAscii)
{
    EXPECT_EQ(UpperCase(QStringLiteral("abc~é")), QStringLiteral("ABC~é"));
    EXPECT_EQ(LowerCase(QStringLiteral("ABC~É")), QStringLiteral("abc~É"));
    EXPECT_TRUE(SameText(QStringLiteral("Hello"), QStringLiteral("hELLO")));
    EXPECT_FALSE(SameText(QStringLiteral("é"), QStringLiteral("É")));
    // Letter case must be folded before comparing: by raw codes "a" (97) sorts after "A" (65) and
    // the result would be positive.
    EXPECT_LT(CompareText(QStringLiteral("abc"), QStringLiteral("ABD")), 0);
    EXPECT_GT(CompareText(QStringLiteral("abcd"), QStringLiteral("ABC")), 0);
    EXPECT_EQ(Trim(QStringLiteral("\t a b \r\n")), QStringLiteral("a b"));
    EXPECT_EQ(TrimRight(QStringLiteral(" a ")), QStringLiteral(" a"));
}

// Dates of older files in the short local form of the machine that wrote them.
TEST(SysUtilsLocale, LocalDateFormsOfOlderFilesRead)
{
    // No fixture restores the locale here, so the default is kept and put back below. The checks
    // in between are EXPECT, which carry on after a failure; an ASSERT would leave the function
    // with the changed locale still set.
    const QLocale saved;
    // With this locale 03/04/2021 is 4 March. 25/12/2020 is still read day first, since 25 cannot
    // be a month, and dots mean day first whatever the locale. The year 21 becomes 2021, and 12:05
    // am is five past midnight.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct
    {
        const char *text;
        bool ok;
        TDateTime value;
    } cases[] = {
        {"03/04/2021 13:14:15", true, EncodeDateTime(2021, 3, 4, 13, 14, 15, 0)},
        {"04.03.2021 13:14", true, EncodeDateTime(2021, 3, 4, 13, 14, 0, 0)},
        {"2021/03/04", true, EncodeDate(2021, 3, 4)},
        {"3/4/21 1:14 PM", true, EncodeDateTime(2021, 3, 4, 13, 14, 0, 0)},
        {"3/4/2021 12:05:09 am", true, EncodeDateTime(2021, 3, 4, 0, 5, 9, 0)},
        {"25/12/2020 08:00", true, EncodeDateTime(2020, 12, 25, 8, 0, 0, 0)},
        {" 2021-03-04 13:14:15 ", true, EncodeDateTime(2021, 3, 4, 13, 14, 15, 0)},
        {"13/13/2021", false, 0},
        {"2021/02/30", false, 0},
        {"03/04-2021", false, 0},
        {"03/04", false, 0},
        {"3/4/2021 13:00 PM", false, 0},
        {"3/4/2021 1:00 XM", false, 0},
        {"3/4/2021 25:00", false, 0},
        {"yesterday", false, 0},
        {"", false, 0},
    };
    for (const auto &c : cases) {
        TDateTime v = -5;
        EXPECT_EQ(TryStrToDateTimeAnyForm(QString::fromLatin1(c.text), v), c.ok) << c.text;
        EXPECT_NEAR(StrToDateTimeAnyFormDef(QString::fromLatin1(c.text), 0), c.ok ? c.value : 0, 1e-9)
            << c.text;
    }
    // With "/" and both numbers up to 12, the user's order of day and month decides.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_NEAR(StrToDateTimeAnyFormDef(QStringLiteral("03/04/2021"), 0), EncodeDate(2021, 4, 3), 1e-9);
    // The dotted form gives 4 March under this locale too; only the slash form changed.
    EXPECT_NEAR(StrToDateTimeAnyFormDef(QStringLiteral("04.03.2021"), 0), EncodeDate(2021, 3, 4), 1e-9);
    QLocale::setDefault(saved);
    // The fixed reader stays strict.
    TDateTime v = 0;
    EXPECT_FALSE(TryStrToDateTime(QStringLiteral("03/04/2021"), v));
}

// Guards the other tests: if the comma locale did not take effect, they would pass without proving
// anything.
TEST(SysUtilsLocale, CommaLocaleIsReallyActive)
{
    test::LocaleScope scope(test::TestLocale::CommaDecimal);
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    // The C library's comma locale may not be installed on the machine, so that half is checked
    // only where it exists.
    if (test::LocaleScope::CLibraryCommaAvailable()) {
        EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    }
    EXPECT_EQ(FloatToStr(1.5), QStringLiteral("1.5"));
}

// Work done ahead of the encoder gives way: the thread that asks runs ten steps lower (at most at the
// lowest), the others keep their priority.
TEST(ThreadPriorityTest, OnlyTheCallingThreadGivesWay)
{
    // On Linux the nice value belongs to the thread, so a thread id works here in place of a
    // process id. A higher number means a lower priority.
    const auto priorityOf = [](pid_t thread) { return getpriority(PRIO_PROCESS, static_cast<id_t>(thread)); };
    const pid_t caller = gettid();
    const int before = priorityOf(caller);
    int workerBefore = 0;
    int workerAfter = 0;
    // A separate thread is used because an ordinary user may not be allowed to raise a priority
    // again; lowering the test's own thread would slow the tests after it.
    std::thread worker([&] {
        workerBefore = priorityOf(gettid());
        LowerCurrentThreadPriority();
        workerAfter = priorityOf(gettid());
    });
    // Joining first makes the plain ints written by the worker readable here without a lock.
    worker.join();
    // 19 is the lowest priority: a start at 0 gives 10, a start at 15 stops at 19.
    EXPECT_EQ(workerAfter, std::min(19, workerBefore + 10));
    EXPECT_EQ(priorityOf(caller), before);
}

// Without this line the TEST_P cases above would have no parameters and would not run.
VTL_INSTANTIATE_LOCALES(SysUtilsTest);

} // namespace
} // namespace vtl
