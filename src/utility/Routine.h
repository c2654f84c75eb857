// General conversions and text routines, and the program's general exception classes.
// Stored text forms: Booleans "True"/"False"; integers in decimal; floats in the general form with
// "." (read with "." or ","); date-times in the fixed form of SysUtils.h; rectangles "l,t,r,b" and
// points "x,y"; colours as a name ("clRed") or "$" and eight hexadecimal digits.
#pragma once

#include "platform/Exception.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "platform/Types.h"

#include <QString>
#include <QStringList>
#include <bitset>
#include <cstdint>

namespace vtl {

// General failures of the program ("Error encountered saving registry", "Directory not found" ...).
class EError : public Exception
{
public:
    using Exception::Exception;
};

// Failures of the conversion routines ("Not a boolean string").
class EQFunctionError : public Exception
{
public:
    using Exception::Exception;
};

// Failures of the file routines.
class EQFileError : public Exception
{
public:
    using Exception::Exception;
};

// A set of the 256 character codes below 256.
using TCharSet = std::bitset<256>;
// The set of the given Latin-1 characters.
TCharSet MakeCharSet(const char *chars);

// ---- Booleans, numbers, rectangles, points ----

QString BoolToTrueFalse(bool value);
QString BoolToString(bool value);
// "True", "Yes", "-1" are true and "False", "No", "0" false, in any case; anything else the default.
bool TextToBoolDef(const QString &text, bool defaultValue);
// The same; anything else raises EQFunctionError "Not a boolean string".
bool TextToBool(const QString &text);

// Four integers joined by ","; the whole default for anything else.
TRect TextToRect(const QString &text, const TRect &defaultValue);
QString RectToText(const TRect &rect);
// Two integers joined by ","; raises EConvertError on anything else.
TPoint TextToPoint(const QString &text);
QString PointToText(const TPoint &point);
TPoint MakePoint(int x, int y);
void ClearPoint(TPoint &point);

TColor StrToColorDef(const QString &text, TColor defaultValue);
int ClampInt(int value, int min, int max);
double TextToFloatDef(const QString &text, double defaultValue);
int IfThenInt(bool flag, int a, int b);
QString IfThenStr(bool flag, const QString &a, const QString &b);
// The count with its unit: "1 second", "2 seconds", "0 seconds".
[[nodiscard]] QString CountText(long long count, const QString &unit, const QString &units);

enum class TDurationForm
{
    Long,  // "1 minute, 5 seconds"
    Short, // "1 min, 5 sec"
};
// A length of time for the user, the seconds rounded: "1 second"; up to 60 seconds "%s seconds" with
// one decimal at most ("2.5 seconds", "60 seconds"); above, by the form, "1 minute, 1 second" and
// "2 minutes, 5 seconds" or "1 min, 1 sec". Every window that shows a length of time says it so.
[[nodiscard]] QString FormatDuration(double seconds, TDurationForm form);
// The integer part, plus 1 when there is a fraction (1.2 -> 2, 2.0 -> 2, -1.5 -> 0).
int CeilToInt(double x);
// value * percent / 100, rounded half to even.
int PercentOf(double value, double percent);
// part / whole * 100 rounded half to even, 0 for a whole of 0; with clampEnds 99 instead of 100
// while part < whole and 1 instead of 0 once part > 0.
int CalcPercent(int64_t part, int64_t whole, bool clampEnds);
bool IsCharInSet(QChar c, const TCharSet &set);

// ---- number and size formatting ----

// value with decimals decimals ("." as separator); with dropZeros trailing zeros go; a final
// "." always goes.
QString FormatDecimal(double value, int decimals, bool dropZeros);
// With the user's thousands separators (display only).
QString IntToStrThousands(int64_t value);
// "12.5 MB"
QString BytesToMBText(int64_t bytes, int decimals);
// "3 MB", "12 KB", "1,234 bytes", by the size and the level (1, 2, 3 ...).
QString FormatByteSize(int64_t bytes, int level);

// ---- strings ----

bool StrNotEmpty(const QString &text);
QString StrOrDefault(const QString &text, const QString &defaultValue);
// a + separator + b when both are not empty, else a + b.
QString JoinWithSeparator(const QString &a, const QString &b, const QString &separator);
QString StripFirstChars(const QString &text, int n);
// sub occurs in text, ASCII case ignored (an empty sub never occurs).
bool IsSubText(const QString &sub, const QString &text);
// The part before / after the first occurrence of sub (ASCII case ignored); when sub is absent the
// whole text, or "" with emptyIfAbsent.
QString TextBefore(const QString &text, const QString &sub, bool emptyIfAbsent = false);
QString TextAfter(const QString &text, const QString &sub, bool emptyIfAbsent = false);
// (before, after); an absent sub gives (text, "").
void SplitAtText(const QString &text, const QString &sub, QString &first, QString &second);
QString ReplaceAllText(const QString &text, const QString &oldText, const QString &newText,
                       bool caseSensitive = false);
// Removes blanks and control characters (codes up to 32) at both ends.
QString TrimText(const QString &text);
QString TrimCharsRight(const QString &text, const TCharSet &chars);
// The text in double quotes; an empty text stays empty unless forced.
QString AddQuotes(const QString &text, bool force = false);
bool HasNonAsciiChars(const QString &text);
// UTF-8, then every byte outside A-Z a-z 0-9 - _ . ~ as "%" and two upper-case hex digits, so that a
// value can never add keys to a query ("&", "=", "?" included). encodeAmpersand is kept for callers:
// "&" is always encoded.
QString URLEncode(const QString &text, bool encodeAmpersand = false);
// How SplitDelimitedText splits: TrimItems trims each item (TrimText); HonourQuotes reads "a,b" as one
// item with "" standing for one quote; KeepEmpty keeps empty items.
struct TSplitOptions
{
    bool TrimItems = false;
    bool HonourQuotes = false;
    bool KeepEmpty = false;
};
// Splits text at delimiter into list (emptied first).
void SplitDelimitedText(QStringList &list, const QString &text, QChar delimiter,
                        const TSplitOptions &options);
// One step of shortening a path for display: "/a/b/c" -> "/.../b/c" -> "/.../c" -> "/" -> "".
QString ShortenPathPart(const QString &path);

// ---- dates ----

// The user's short date, a blank, the user's short time (display only).
QString DateTimeToDisplayText(TDateTime value);
// The styles of a date and time written as text.
enum class TDateTimeStyle : int
{
    ShortDate = 1,
    ShortDateTime = 2,
    LongDate = 3,
    LongDateTime = 4,
    SortableDate = 5,     // yyyy-mm-dd
    SortableDateTime = 6, // yyyy-mm-dd, hh-nn(-ss)
    Time = 10,
    DayName = 11,
    Day = 12,
    MonthName = 13,
    Month = 14,
    Year = 15
};

// What becomes of the characters a file name cannot hold (":", "\" and "/").
enum class TFileNameChars : int
{
    Keep = 0,
    Dashed = 1, // each turned into "-"
    Removed = 2
};

// The date and/or time in the style; empty for a style without a name.
QString DateTimeToStyledText(TDateTimeStyle style, TFileNameChars fileNameChars, const QString &separator,
                             bool withSeconds, TDateTime value);

} // namespace vtl
