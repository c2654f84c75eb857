// The platform's conversions of numbers and date-times to text and back.
//
// Text that may go into a file never depends on the machine's locale:
// - numbers are written with "." as decimal separator and read with "." or ",";
// - date-times are written in one fixed form, "yyyy-mm-dd hh:nn:ss" (short date, a blank, long time;
//   the time is left out at exactly midnight). Readers take that form, the date or the time alone,
//   "T" in place of the blank (ISO 8601) and optional fractions of a second ("hh:nn:ss.zzz");
//   one- or two-digit month, day, hour, minute and second fields are accepted.
// Texts meant only for the user's eyes (month and day names, the user's date formats) come from
// UserFormatSettings(), which follows the application's default QLocale.
#pragma once

#include "platform/Exception.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace vtl {

// Days since 1899-12-30 00:00; the fraction is the time of day. Before that day the whole part is
// the (negative) day and the fraction, taken as positive, still the time of day: -1.25 is
// 1899-12-29 06:00.
using TDateTime = double;

constexpr int HoursPerDay = 24;
constexpr int MinsPerDay = HoursPerDay * 60;
constexpr int SecsPerDay = MinsPerDay * 60;
constexpr int MSecsPerDay = SecsPerDay * 1000;

// ---- integers ----

QString IntToStr(int64_t value);
// Upper-case hexadecimal with at least digits digits (negative values as their 64-bit pattern).
QString IntToHex(int64_t value, int digits);
// Decimal with optional sign, or hexadecimal after "$" or "0x" (up to 32 bits; "$FFFFFFFF" is -1).
// Leading blanks are skipped; anything else around the number makes the text invalid.
bool TryStrToInt(const QString &text, int &value);
bool TryStrToInt64(const QString &text, int64_t &value);
int StrToIntDef(const QString &text, int defaultValue);
int64_t StrToInt64Def(const QString &text, int64_t defaultValue);
// Raises EConvertError on invalid text.
int StrToInt(const QString &text);
int64_t StrToInt64(const QString &text);

// ---- floats ----

// The general form: the shortest text with up to 15 significant digits, "." as separator,
// scientific ("1.5E-6", "1E20") when the exponent falls outside -5..14. "NAN", "INF", "-INF".
QString FloatToStr(double value);
// Fixed notation with the given number of decimals (the "%.<n>f" format), "." as separator.
QString FloatToStrFixed(double value, int decimals);
// Optional blanks, sign, digits with "." or "," as decimal separator, optional exponent.
bool TryStrToFloat(const QString &text, double &value);
double StrToFloatDef(const QString &text, double defaultValue);
// Raises EConvertError on invalid text.
double StrToFloat(const QString &text);

// ---- date-times ----

struct TFormatSettings
{
    QString ShortDateFormat;
    QString LongDateFormat;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    QChar DateSeparator;
    QChar TimeSeparator;
    QString TimeAMString;
    QString TimePMString;
    std::array<QString, 12> ShortMonthNames;
    std::array<QString, 12> LongMonthNames;
    std::array<QString, 7> ShortDayNames; // Sunday first
    std::array<QString, 7> LongDayNames;
};

// The fixed, locale-independent settings of every stored text (English names).
const TFormatSettings &FixedFormatSettings();
// The user's formats and names for display, from the default QLocale (computed on each call).
TFormatSettings UserFormatSettings();

bool TryEncodeDate(int year, int month, int day, TDateTime &value);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime &value);
// Raise EConvertError on an invalid date or time.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);
void DecodeDate(TDateTime value, int &year, int &month, int &day);
void DecodeTime(TDateTime value, int &hour, int &min, int &sec, int &msec);
// The calendar date and clock time of a date-time value.
struct TDateTimeParts
{
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Min = 0;
    int Sec = 0;
    int MSec = 0;

    bool operator==(const TDateTimeParts &) const = default;
};
TDateTimeParts DecodeDateTime(TDateTime value);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime value);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);

TDateTime Now();
TDateTime Date();
TDateTime Time();

// Local date-time; an invalid QDateTime gives 0.
TDateTime DateTimeFromQDateTime(const QDateTime &value);
QDateTime DateTimeToQDateTime(TDateTime value);

// The platform's format specifiers: c, d, dd, ddd, dddd, ddddd, dddddd, m, mm, mmm, mmmm (minutes
// right after an hour), yy, yyyy, h, hh, n, nn, s, ss, z, zzz, t, tt, am/pm, a/p, ampm, "/" and ":"
// (the settings' separators), text in single or double quotes.
QString FormatDateTime(const QString &format, TDateTime value,
                       const TFormatSettings &settings = FixedFormatSettings());

// The fixed written forms (see the top of this file).
QString DateTimeToStr(TDateTime value);
QString DateToStr(TDateTime value);
QString TimeToStr(TDateTime value);
bool TryStrToDateTime(const QString &text, TDateTime &value);
bool TryStrToDate(const QString &text, TDateTime &value);
bool TryStrToTime(const QString &text, TDateTime &value);
TDateTime StrToDateTimeDef(const QString &text, TDateTime defaultValue);
TDateTime StrToDateDef(const QString &text, TDateTime defaultValue);
// Date-times in stored files that older versions wrote in the short local form of the machine
// ("03/04/2021 13:14:15", "04.03.2021 13:14", "2021/03/04", "3/4/21 1:14 PM"), and the fixed form.
// A year first gives year, month, day; "." gives day, month, year; otherwise a number above 12, or
// else the user's short date form, tells the day from the month. Two-digit years fall within fifty
// years of this one.
bool TryStrToDateTimeAnyForm(const QString &text, TDateTime &value);
TDateTime StrToDateTimeAnyFormDef(const QString &text, TDateTime defaultValue);

TDateTime StrToTimeDef(const QString &text, TDateTime defaultValue);
// Raises EConvertError on invalid text.
TDateTime StrToDateTime(const QString &text);

// ---- text ----

// ASCII-only case changes (other characters stay), as the platform's UpperCase and LowerCase.
QString UpperCase(const QString &text);
QString LowerCase(const QString &text);
// Ordinal comparisons, ASCII letters folded.
int CompareText(const QString &a, const QString &b);
bool SameText(const QString &a, const QString &b);
// Removes blanks and control characters (codes up to 32) at both ends, or at one.
QString Trim(const QString &text);
QString TrimLeft(const QString &text);
QString TrimRight(const QString &text);

// ---- threads ----

// Has the calling thread give way to the process's other threads when the cores are short: for work
// done ahead of a consumer that sets the pace (a video encoder), which then never waits for a core
// taken by work it does not need yet. Best effort: where the system refuses, nothing changes.
void LowerCurrentThreadPriority();

} // namespace vtl
