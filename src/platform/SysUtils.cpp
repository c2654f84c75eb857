/*
 * Converts integers, floats and date-times to and from text, compares and trims text, and lowers
 * the calling thread's priority. A date-time is a double that counts days from 1899-12-30, with
 * the time of day as its fraction; splitDateTime takes it apart, combine puts it together, and the
 * calendar functions turn day counts into dates and back. Formatting runs through
 * DateTimeFormatter with a TFormatSettings. Parsing rests on the Try functions, which report
 * failure by returning false; the Def and raising forms wrap them.
 */
#include "platform/SysUtils.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace vtl {

namespace {

// Control characters count as blank along with the space, so Trim also removes tabs and line ends;
// a no-break space (160) stays.
bool isBlank(QChar c)
{
    return c.unicode() <= 32;
}

// Gives -1 for a character that is no digit of the base, so 'a' is 10 in base 16 but -1 in base
// 10.
int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int v = -1;
    if (u >= '0' && u <= '9')
        v = u - '0';
    else if (u >= 'a' && u <= 'f')
        v = u - 'a' + 10;
    else if (u >= 'A' && u <= 'F')
        v = u - 'A' + 10;
    return v < base ? v : -1;
}

// Parses an integer as the platform does; hexadecimal wraps within bits (32 or 64).
bool parseInteger(const QString &text, int bits, int64_t &out)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only spaces before the number are skipped; a blank after it reaches digitValue and makes the
    // parse fail.
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    // The sign comes before the hexadecimal prefix, so "-$10" gives -16. A lone sign or prefix
    // fails at the check below.
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i >= n)
        return false;
    // Decimal magnitudes up to 2^(bits-1) (the negative limit), hexadecimal up to 2^bits - 1.
    const uint64_t limit =
        base == 16 ? (bits == 64 ? std::numeric_limits<uint64_t>::max() : (uint64_t{1} << bits) - 1)
                   : uint64_t{1} << (bits - 1);
    uint64_t magnitude = 0;
    for (; i < n; ++i) {
        const int d = digitValue(text[i], base);
        if (d < 0)
            return false;
        // Tested before multiplying so that the sum cannot overflow. With the 32-bit decimal limit
        // 2147483648 and a magnitude of 214748364, the digit 8 passes (2147483640 / 10 =
        // 214748364) but 9 does not (2147483639 / 10 = 214748363).
        if (magnitude > (limit - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base))
            return false;
        magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    }
    if (base == 16) {
        // "$FFFFFFFF" is -1 for a 32-bit integer, as on the platform.
        int64_t v = bits == 64 ? static_cast<int64_t>(magnitude)
                               : static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(magnitude)));
        // Negated as unsigned, since negating the smallest int64_t would overflow. The 32-bit case
        // is then cut to its width again, so "-$80000000" stays -2147483648.
        out = negative ? static_cast<int64_t>(0 - static_cast<uint64_t>(v)) : v;
        if (bits == 32)
            out = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(out)));
        return true;
    }
    // The limit itself fits only with a minus sign: "-2147483648" is a valid 32-bit value,
    // "2147483648" is not.
    if (!negative && magnitude == limit)
        return false;
    out = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

// ---- calendar ----

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t daysFromCivil(int64_t y, int m, int d)
{
    // The year is counted from March, so January and February belong to the year before and the
    // leap day falls at its end, where it shifts no other month.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day of the March-based year: with March as month 0, (153 * month + 2) / 5 gives the days
    // before a month: 0, 31, 61 and so on. For 1970-01-01 this is 306, and with year 369 of era 4
    // the total is 584388 + 135080 - 719468 = 0.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int &year, int &month, int &day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The corrections take out the leap days, so that dividing by 365 gives the year of the era, 0
    // to 399, even on the last day of a leap year.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp is 0 for March and 11 for February; the year goes up by one again for January and
    // February.
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Adding it turns a day count from 1970 into one from 1899-12-30, and subtracting it does the
// reverse: 1970-01-01 becomes day 25569.
const int64_t kDelta = -daysFromCivil(1899, 12, 30); // days from 1899-12-30 to 1970-01-01
constexpr double kMinDateTime = -693593.0;           // 0001-01-01
constexpr double kMaxDateTime = 2958465.99999999;    // 9999-12-31 23:59:59.999

// The calendar day and the milliseconds of the day, rounded to the millisecond.
void splitDateTime(TDateTime value, int64_t &day, int64_t &msecs)
{
    // NaN would pass through clamp unchanged and has no integer value, so it becomes day 0 first.
    if (std::isnan(value))
        value = 0;
    value = std::clamp(value, kMinDateTime, kMaxDateTime);
    // The fraction counts forward from midnight even when the value is negative, hence trunc and
    // fabs: -1.25 is day -1 (1899-12-29) at 06:00, not 18:00.
    const double whole = std::trunc(value);
    day = static_cast<int64_t>(whole);
    msecs = static_cast<int64_t>(std::llround(std::fabs(value - whole) * MSecsPerDay));
    // A fraction just short of a day can round up to a full one, which is midnight of the next
    // day. The upper clamp ends at 23:59:59.999, so this never leaves year 9999.
    if (msecs >= MSecsPerDay) {
        msecs -= MSecsPerDay;
        ++day;
    }
}

// The inverse of splitDateTime: before day 0 the time is subtracted, so day -1 and 0.25 give
// -1.25.
TDateTime combine(double date, double time)
{
    return date >= 0 ? date + time : date - time;
}

QString pad(int64_t value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// ---- formatting of date-times ----

class DateTimeFormatter
{
public:
    // All parts are worked out once here. The settings are kept by reference and must live as long
    // as the formatter.
    DateTimeFormatter(TDateTime value, const TFormatSettings &settings)
        : S(settings)
    {
        splitDateTime(value, Day, MSecs);
        civilFromDays(Day - kDelta, Year, Month, DayOfMonth);
        Hour = static_cast<int>(MSecs / 3600000);
        Min = static_cast<int>(MSecs / 60000 % 60);
        Sec = static_cast<int>(MSecs / 1000 % 60);
        MSec = static_cast<int>(MSecs % 1000);
        const int64_t dow = (Day + 6) % 7; // day 0 (1899-12-30) was a Saturday
        WeekDay = static_cast<int>(dow < 0 ? dow + 7 : dow);
    }

    // Appends to out, one run of equal letters at a time. Codes that stand for another format call
    // this again with depth + 1, and the depth limit ends settings whose formats refer to
    // themselves.
    void format(const QString &fmt, QString &out, int depth = 0)
    {
        if (depth > 2)
            return;
        // Looked up ahead in the whole format, because the AM/PM mark usually stands after the
        // hour it changes.
        const bool twelveHour = usesAmPm(fmt);
        // The last date or time letter seen; it tells minutes from months for "m". A nested format
        // starts with its own.
        QChar lastToken;
        qsizetype i = 0;
        const qsizetype n = fmt.size();
        while (i < n) {
            const QChar c = fmt[i];
            const QChar lc = c.toLower();
            if (c == u'"' || c == u'\'') {
                const qsizetype end = fmt.indexOf(c, i + 1);
                const qsizetype stop = end < 0 ? n : end;
                out += QStringView(fmt).mid(i + 1, stop - i - 1);
                i = stop + 1;
                continue;
            }
            if (lc == u'a') {
                if (tryAmPm(fmt, i, out))
                    continue;
                out += c;
                ++i;
                continue;
            }
            const qsizetype count = runLength(fmt, i);
            if (lc == u'y') {
                out += count <= 2 ? pad(Year % 100, 2) : pad(Year, 4);
            } else if (lc == u'd') {
                switch (count) {
                case 1:
                    out += QString::number(DayOfMonth);
                    break;
                case 2:
                    out += pad(DayOfMonth, 2);
                    break;
                case 3:
                    out += S.ShortDayNames[static_cast<size_t>(WeekDay)];
                    break;
                case 4:
                    out += S.LongDayNames[static_cast<size_t>(WeekDay)];
                    break;
                // Five letters stand for the short date format and six or more for the long one.
                case 5:
                    format(S.ShortDateFormat, out, depth + 1);
                    break;
                default:
                    format(S.LongDateFormat, out, depth + 1);
                    break;
                }
            } else if (lc == u'm') {
                // After an hour, one or two letters mean minutes, so "hh:mm" works like "hh:nn";
                // separators and quoted text between them don't matter, since they leave lastToken
                // alone.
                if (lastToken == u'h' && count <= 2)
                    out += count == 1 ? QString::number(Min) : pad(Min, 2);
                else if (count == 1)
                    out += QString::number(Month);
                else if (count == 2)
                    out += pad(Month, 2);
                else if (count == 3)
                    out += S.ShortMonthNames[static_cast<size_t>(Month - 1)];
                else
                    out += S.LongMonthNames[static_cast<size_t>(Month - 1)];
            } else if (lc == u'h') {
                int h = Hour;
                // Hour 0 and hour 12 both show as 12, and 13 as 1.
                if (twelveHour)
                    h = h % 12 == 0 ? 12 : h % 12;
                out += count == 1 ? QString::number(h) : pad(h, 2);
            } else if (lc == u'n') {
                out += count == 1 ? QString::number(Min) : pad(Min, 2);
            } else if (lc == u's') {
                out += count == 1 ? QString::number(Sec) : pad(Sec, 2);
            } else if (lc == u'z') {
                out += count == 1 ? QString::number(MSec) : pad(MSec, 3);
            } else if (lc == u't') {
                format(count == 1 ? S.ShortTimeFormat : S.LongTimeFormat, out, depth + 1);
            } else if (lc == u'c') {
                format(S.ShortDateFormat, out, depth + 1);
                // At exactly midnight the date stands alone.
                if (MSecs != 0) {
                    out += u' ';
                    format(S.LongTimeFormat, out, depth + 1);
                }
            } else if (c == u'/') {
                out += QString(S.DateSeparator).repeated(count);
            } else if (c == u':') {
                out += QString(S.TimeSeparator).repeated(count);
            } else {
                out += fmt.mid(i, count);
            }
            if (lc == u'y' || lc == u'd' || lc == u'm' || lc == u'h' || lc == u'n' || lc == u's' ||
                lc == u'z' || lc == u't' || lc == u'c')
                lastToken = lc;
            i += count;
        }
    }

private:
    static qsizetype runLength(const QString &fmt, qsizetype i)
    {
        const QChar lc = fmt[i].toLower();
        qsizetype j = i + 1;
        while (j < fmt.size() && fmt[j].toLower() == lc)
            ++j;
        return j - i;
    }

    static bool usesAmPm(const QString &fmt)
    {
        return fmt.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
               fmt.contains(QLatin1String("a/p"), Qt::CaseInsensitive) ||
               fmt.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
    }

    // Moves i past the mark and returns true, or leaves both i and out as they are.
    bool tryAmPm(const QString &fmt, qsizetype &i, QString &out) const
    {
        const bool pm = Hour >= 12;
        const QStringView rest = QStringView(fmt).mid(i);
        if (rest.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)) {
            // The case of the written letters is kept: "am/pm" gives "pm", "AM/PM" "PM".
            out += pm ? rest.mid(3, 2) : rest.mid(0, 2);
            i += 5;
            return true;
        }
        if (rest.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive)) {
            out += pm ? rest.mid(2, 1) : rest.mid(0, 1);
            i += 3;
            return true;
        }
        if (rest.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive)) {
            // Only this mark takes its words from the settings; the two forms above repeat the
            // letters of the format.
            out += pm ? S.TimePMString : S.TimeAMString;
            i += 4;
            return true;
        }
        return false;
    }

    const TFormatSettings &S;
    int64_t Day = 0;
    int64_t MSecs = 0;
    int Year = 0, Month = 0, DayOfMonth = 0, Hour = 0, Min = 0, Sec = 0, MSec = 0, WeekDay = 0;
};

// Qt's date-time format to the platform's.
QString formatFromQt(const QString &qt)
{
    // Qt writes months as "M" and minutes as "m"; here they become "m" and "n", so that
    // DateTimeFormatter need not guess the minutes. "d/M/yy h:mm AP" becomes "d/m/yy h:nn ampm".
    QString out;
    qsizetype i = 0;
    const qsizetype n = qt.size();
    while (i < n) {
        const QChar c = qt[i];
        if (c == u'\'') {
            const qsizetype end = qt.indexOf(u'\'', i + 1);
            const qsizetype stop = end < 0 ? n : end;
            // Two quotes in a row are a literal apostrophe in Qt; it is wrapped in double quotes
            // because a bare one would open quoted text.
            if (stop == i + 1)
                out += QLatin1String("\"'\"");
            else
                out += u'"' + qt.mid(i + 1, stop - i - 1) + u'"';
            i = stop + 1;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && qt[j] == c)
            ++j;
        const qsizetype count = j - i;
        switch (c.unicode()) {
        case 'd':
        case 'y':
        case 's':
        case 'z':
            // At most four letters, because a run of five or more "d" would make format insert a
            // whole date format.
            out += QString(c).repeated(std::min<qsizetype>(count, 4));
            break;
        case 'M':
            out += QString(u'm').repeated(std::min<qsizetype>(count, 4));
            break;
        case 'h':
        case 'H':
            // Qt's 24-hour "H" needs no letter of its own: DateTimeFormatter shows 12 hours only
            // when the format has an AM/PM mark.
            out += QString(u'h').repeated(std::min<qsizetype>(count, 2));
            break;
        case 'm':
            out += QString(u'n').repeated(std::min<qsizetype>(count, 2));
            break;
        case 'A':
        case 'a':
            out += QLatin1String("ampm");
            if (j < n && (qt[j] == u'P' || qt[j] == u'p'))
                ++j;
            break;
        case 't':
            break; // time zone: not shown
        default:
            // Other letters are quoted, since DateTimeFormatter would read some of them, such as
            // "n" or "c", as codes.
            if (c.isLetter())
                out += u'"' + qt.mid(i, count) + u'"';
            else
                out += qt.mid(i, count);
        }
        i = j;
    }
    // Removes the blank that a dropped time zone leaves at the end.
    return out.trimmed();
}

QChar firstSeparator(const QString &fmt, QChar fallback)
{
    // Finds the first character outside double quotes that is no letter, digit or space, such as
    // "." in "dd.mm.yyyy"; the fallback serves a format without one.
    bool quoted = false;
    for (const QChar c : fmt) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && !c.isLetterOrNumber() && c != u' ')
            return c;
    }
    return fallback;
}

// ---- parsing of date-times ----

int msecsFromFraction(const QString &digits)
{
    if (digits.isEmpty())
        return 0;
    // Padded to three digits and cut: "5" is 500 ms, "05" is 50 and "1239" is 123, without
    // rounding.
    return (digits + QLatin1String("00")).left(3).toInt();
}

bool timeFromCaptures(const QRegularExpressionMatch &m, int first, double &time)
{
    // The groups from first on are hour, minute, second and fraction; the last two may be missing
    // and then count as 0.
    if (!m.hasCaptured(first))
        return false;
    return TryEncodeTime(m.captured(first).toInt(), m.captured(first + 1).toInt(),
                         m.hasCaptured(first + 2) ? m.captured(first + 2).toInt() : 0,
                         msecsFromFraction(m.captured(first + 3)), time);
}

bool parseDateTime(const QString &text, bool allowDate, bool allowTime, TDateTime &value)
{
    // Both expressions are anchored at each end, so extra text makes them fail. Groups 1 to 3 are
    // the date and 4 to 7 the time.
    static const QRegularExpression dateForm(
        QStringLiteral("^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})"
                       "(?:(?: +|T)([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2})(?:\\.([0-9]{1,9}))?)?)?$"));
    static const QRegularExpression timeForm(
        QStringLiteral("^([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2})(?:\\.([0-9]{1,9}))?)?$"));
    const QString t = Trim(text);
    if (allowDate) {
        const QRegularExpressionMatch m = dateForm.match(t);
        if (m.hasMatch()) {
            double date = 0;
            double time = 0;
            if (!TryEncodeDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), date))
                return false;
            // A text with a time is refused where only a date is wanted, instead of dropping the
            // time.
            if (m.hasCaptured(4) && (!allowTime || !timeFromCaptures(m, 4, time)))
                return false;
            value = combine(date, time);
            return true;
        }
    }
    if (allowTime) {
        const QRegularExpressionMatch m = timeForm.match(t);
        double time = 0;
        if (m.hasMatch() && timeFromCaptures(m, 1, time)) {
            value = time;
            return true;
        }
    }
    return false;
}

// True when the user's short date form names the day before the month.
bool userDateIsDayFirst()
{
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    const qsizetype day = format.indexOf(u'd');
    const qsizetype month = format.indexOf(u'M');
    return day >= 0 && month >= 0 && day < month;
}

// A two-digit year within fifty years of this one, as the platform reads them.
int fullYear(int year, qsizetype digits)
{
    if (digits > 2)
        return year;
    const int now = QDate::currentDate().year();
    // Starts in the current century and moves by one if needed. With 2024 as the current year, 74
    // stays 2074, but 75 gives 2075, more than fifty years ahead, and becomes 1975.
    int result = now - now % 100 + year;
    if (result > now + 50)
        result -= 100;
    else if (result <= now - 50)
        result += 100;
    return result;
}

// The short local forms older files were written in: three numbers with "/", "." or "-" between
// them, then optionally a time with an AM or PM mark.
bool parseLocalDateTime(const QString &text, TDateTime &value)
{
    // The "\2" asks for the same separator twice, so "1/2-2003" fails. Groups 5 to 7 are the time
    // and 8 the AM or PM mark.
    static const QRegularExpression form(
        QStringLiteral("^([0-9]{1,4})([./-])([0-9]{1,2})\\2([0-9]{1,4})"
                       "(?:[ T]+([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))?(?: *([^ 0-9:]+))?)?$"));
    const QRegularExpressionMatch m = form.match(Trim(text));
    if (!m.hasMatch())
        return false;
    const int first = m.captured(1).toInt();
    const int second = m.captured(3).toInt();
    const int third = m.captured(4).toInt();
    int year = 0;
    int month = 0;
    int day = 0;
    if (m.capturedLength(1) > 2) {
        year = first; // year first: y/m/d
        month = second;
        day = third;
    } else {
        year = fullYear(third, m.capturedLength(4));
        // "." is the separator of day-first forms; otherwise a number above 12 or the user's
        // order tells the day from the month.
        const bool dayFirst = m.captured(2) == u"." || first > 12 || (second <= 12 && userDateIsDayFirst());
        // In "3/25/2001" the second number rules out day first, and in "25/3/2001" the first
        // number demands it; "3/4/2001" depends on the user's order.
        day = dayFirst ? first : second;
        month = dayFirst ? second : first;
    }
    double date = 0;
    // Also catches what the choice above let through, such as month 25 in "3.25.2001".
    if (!TryEncodeDate(year, month, day, date))
        return false;
    double time = 0;
    if (m.hasCaptured(5)) {
        int hour = m.captured(5).toInt();
        if (m.hasCaptured(8)) {
            const QString mark = m.captured(8);
            // The English marks work in every locale, next to the user's own.
            const QLocale locale;
            const bool am = mark.compare(u"AM", Qt::CaseInsensitive) == 0 ||
                            mark.compare(locale.amText(), Qt::CaseInsensitive) == 0;
            const bool pm = mark.compare(u"PM", Qt::CaseInsensitive) == 0 ||
                            mark.compare(locale.pmText(), Qt::CaseInsensitive) == 0;
            if ((!am && !pm) || hour < 1 || hour > 12)
                return false;
            // 12 AM becomes 0, 12 PM 12 and 1 PM 13.
            hour = hour % 12 + (pm ? 12 : 0);
        }
        if (!TryEncodeTime(hour, m.captured(6).toInt(), m.hasCaptured(7) ? m.captured(7).toInt() : 0, 0,
                           time))
            return false;
    }
    value = combine(date, time);
    return true;
}

// Upper and lower case ASCII letters lie 32 apart; letters such as "é" stay as they are.
QString upperOrLowerAscii(const QString &text, bool upper)
{
    QString result = text;
    const char16_t from = upper ? u'a' : u'A';
    for (QChar &c : result) {
        const char16_t u = c.unicode();
        if (u >= from && u <= from + 25)
            c = QChar(upper ? u - 32 : u + 32);
    }
    return result;
}

// The Def and raising forms of every Try conversion.
template <typename T> T valueOr(bool (*tryConvert)(const QString &, T &), const QString &text, T defaultValue)
{
    // Converts into a local value, so a failed conversion gives exactly the default.
    T v{};
    return tryConvert(text, v) ? v : defaultValue;
}

template <typename T>
T valueOrThrow(bool (*tryConvert)(const QString &, T &), const QString &text, const char *what)
{
    T v{};
    if (!tryConvert(text, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what)));
    return v;
}

} // namespace

// ---- integers ----

QString IntToStr(int64_t value)
{
    return QString::number(value);
}

QString IntToHex(int64_t value, int digits)
{
    // The cast makes a negative number its 64-bit two's complement: -1 gives sixteen "F", while
    // 255 with 4 digits gives "00FF".
    return QStringLiteral("%1").arg(static_cast<quint64>(value), digits, 16, QLatin1Char('0')).toUpper();
}

bool TryStrToInt(const QString &text, int &value)
{
    // parseInteger checks or wraps the result to 32 bits, so the cast below loses nothing; value
    // changes only on success.
    int64_t v = 0;
    if (!parseInteger(text, 32, v))
        return false;
    value = static_cast<int>(v);
    return true;
}

bool TryStrToInt64(const QString &text, int64_t &value)
{
    return parseInteger(text, 64, value);
}

int StrToIntDef(const QString &text, int defaultValue)
{
    return valueOr(TryStrToInt, text, defaultValue);
}

int64_t StrToInt64Def(const QString &text, int64_t defaultValue)
{
    return valueOr(TryStrToInt64, text, defaultValue);
}

int StrToInt(const QString &text)
{
    return valueOrThrow(TryStrToInt, text, "integer value");
}

int64_t StrToInt64(const QString &text)
{
    return valueOrThrow(TryStrToInt64, text, "integer value");
}

// ---- floats ----

QString FloatToStr(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");
    // 15 significant digits, rounded, then without trailing zeros.
    char buf[64];
    // Fourteen decimals after the leading digit make 15 significant digits, which hides binary
    // noise: 0.1 + 0.2 gives "3.00000000000000e-01" and in the end "0.3". to_chars ignores the
    // locale.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const std::string sci(buf, res.ptr);
    const size_t ePos = sci.find('e');
    const bool negative = sci[0] == '-';
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < ePos; ++i)
        if (sci[i] != '.')
            digits += sci[i];
    const int exponent = std::stoi(sci.substr(ePos + 1));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = negative ? "-" : "";
    // Plain notation for exponents -4 to 14. For 1234.5 the digits are "12345" and the exponent is
    // 3, so the point goes after four digits; 100 has fewer digits than places and gets zeros;
    // 0.00001 becomes "1E-5".
    if (exponent >= -4 && exponent <= 14) {
        if (exponent < 0) {
            out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
        } else {
            const size_t intDigits = static_cast<size_t>(exponent) + 1;
            if (digits.size() <= intDigits) {
                out += digits + std::string(intDigits - digits.size(), '0');
            } else {
                out += digits.substr(0, intDigits) + "." + digits.substr(intDigits);
            }
        }
    } else {
        out += digits.substr(0, 1);
        if (digits.size() > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'E';
        out += std::to_string(exponent);
    }
    return QString::fromLatin1(out);
}

QString FloatToStrFixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return FloatToStr(value);
    // The limit keeps the result inside the buffer: a sign, up to 309 digits, the point and 18
    // decimals take 329 characters.
    decimals = std::clamp(decimals, 0, 18);
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    QString out = QString::fromLatin1(buf, res.ptr - buf);
    // "-0.00" reads as a negative number to a person: a value that rounds to zero has no sign.
    if (out.startsWith(u'-') && out.count(u'0') + out.count(u'.') == out.size() - 1)
        out.remove(0, 1);
    return out;
}

bool TryStrToFloat(const QString &text, double &value)
{
    const QString t = Trim(text);
    // The text is rebuilt for from_chars, which knows only "." as decimal point and takes no
    // leading "+".
    std::string s;
    s.reserve(static_cast<size_t>(t.size()));
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == u'+' || t[i] == u'-')) {
        if (t[i] == u'-')
            s += '-';
        ++i;
    }
    int mantissaDigits = 0;
    bool separator = false;
    for (; i < n; ++i) {
        const char16_t u = t[i].unicode();
        if (u >= '0' && u <= '9') {
            s += static_cast<char>(u);
            ++mantissaDigits;
        } else if ((u == '.' || u == ',') && !separator) {
            // Point and comma both mark decimals, so "1,5" is 1.5. A second one ends the loop and
            // the text fails below: "1,234.5" is no number here.
            s += '.';
            separator = true;
        } else {
            break;
        }
    }
    // Refuses an empty text, a lone sign or point, and words such as "nan" and "inf".
    if (mantissaDigits == 0)
        return false;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        s += 'e';
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            s += static_cast<char>(t[i++].unicode());
        int expDigits = 0;
        for (; i < n && t[i].unicode() >= '0' && t[i].unicode() <= '9'; ++i, ++expDigits)
            s += static_cast<char>(t[i].unicode());
        if (expDigits == 0)
            return false;
    }
    if (i != n)
        return false;
    double v = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    // A number too large for a double, such as "1e999", is refused here.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

double StrToFloatDef(const QString &text, double defaultValue)
{
    return valueOr(TryStrToFloat, text, defaultValue);
}

double StrToFloat(const QString &text)
{
    return valueOrThrow(TryStrToFloat, text, "floating point value");
}

// ---- date-times ----

const TFormatSettings &FixedFormatSettings()
{
    static const TFormatSettings settings = [] {
        TFormatSettings s;
        s.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
        s.LongDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
        s.ShortTimeFormat = QStringLiteral("hh:nn");
        s.LongTimeFormat = QStringLiteral("hh:nn:ss");
        s.DateSeparator = u'-';
        s.TimeSeparator = u':';
        s.TimeAMString = QStringLiteral("AM");
        s.TimePMString = QStringLiteral("PM");
        const char *months[] = {"January", "February", "March",     "April",   "May",      "June",
                                "July",    "August",   "September", "October", "November", "December"};
        const char *days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
        for (size_t i = 0; i < 12; ++i) {
            s.LongMonthNames[i] = QString::fromLatin1(months[i]);
            s.ShortMonthNames[i] = s.LongMonthNames[i].left(3);
        }
        for (size_t i = 0; i < 7; ++i) {
            s.LongDayNames[i] = QString::fromLatin1(days[i]);
            s.ShortDayNames[i] = s.LongDayNames[i].left(3);
        }
        return s;
    }();
    return settings;
}

TFormatSettings UserFormatSettings()
{
    const QLocale locale;
    TFormatSettings s;
    s.ShortDateFormat = formatFromQt(locale.dateFormat(QLocale::ShortFormat));
    s.LongDateFormat = formatFromQt(locale.dateFormat(QLocale::LongFormat));
    s.ShortTimeFormat = formatFromQt(locale.timeFormat(QLocale::ShortFormat));
    s.LongTimeFormat = formatFromQt(locale.timeFormat(QLocale::LongFormat));
    // The separators are taken from the converted formats, so these must be set first.
    s.DateSeparator = firstSeparator(s.ShortDateFormat, u'/');
    s.TimeSeparator = firstSeparator(s.LongTimeFormat, u':');
    // "/" and ":" in the converted formats stand for themselves.
    s.ShortDateFormat.replace(u'/', s.DateSeparator);
    s.TimeAMString = locale.amText();
    s.TimePMString = locale.pmText();
    for (int i = 0; i < 12; ++i) {
        s.LongMonthNames[static_cast<size_t>(i)] = locale.monthName(i + 1, QLocale::LongFormat);
        s.ShortMonthNames[static_cast<size_t>(i)] = locale.monthName(i + 1, QLocale::ShortFormat);
    }
    for (int i = 0; i < 7; ++i) {
        const int qtDay = i == 0 ? 7 : i; // Qt counts from Monday
        s.LongDayNames[static_cast<size_t>(i)] = locale.dayName(qtDay, QLocale::LongFormat);
        s.ShortDayNames[static_cast<size_t>(i)] = locale.dayName(qtDay, QLocale::ShortFormat);
    }
    return s;
}

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime &value)
{
    // The year limits match the range splitDateTime clamps to, so an accepted date survives
    // decoding. The day is checked against its month: 2023-02-29 fails.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    value = static_cast<double>(daysFromCivil(year, month, day) + kDelta);
    return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime &value)
{
    // Hour 24 and second 60 are refused, so the fraction stays below 1 and the milliseconds fit in
    // an int.
    if (hour < 0 || hour >= 24 || min < 0 || min >= 60 || sec < 0 || sec >= 60 || msec < 0 || msec >= 1000)
        return false;
    value = static_cast<double>(((hour * 60 + min) * 60 + sec) * 1000 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime v = 0;
    if (!TryEncodeDate(year, month, day, v))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return v;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    TDateTime v = 0;
    if (!TryEncodeTime(hour, min, sec, msec, v))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return v;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec)
{
    // combine and not a plain sum, because the time is subtracted for dates before 1899-12-30.
    return combine(EncodeDate(year, month, day), EncodeTime(hour, min, sec, msec));
}

void DecodeDate(TDateTime value, int &year, int &month, int &day)
{
    int64_t d = 0;
    int64_t ms = 0;
    // Rounding to the millisecond may carry the date to the next day; DecodeTime uses the same
    // split, so both agree.
    splitDateTime(value, d, ms);
    civilFromDays(d - kDelta, year, month, day);
}

void DecodeTime(TDateTime value, int &hour, int &min, int &sec, int &msec)
{
    int64_t d = 0;
    int64_t ms = 0;
    splitDateTime(value, d, ms);
    hour = static_cast<int>(ms / 3600000);
    min = static_cast<int>(ms / 60000 % 60);
    sec = static_cast<int>(ms / 1000 % 60);
    msec = static_cast<int>(ms % 1000);
}

TDateTimeParts DecodeDateTime(TDateTime value)
{
    TDateTimeParts parts;
    DecodeDate(value, parts.Year, parts.Month, parts.Day);
    DecodeTime(value, parts.Hour, parts.Min, parts.Sec, parts.MSec);
    return parts;
}

int DayOfWeek(TDateTime value)
{
    int64_t d = 0;
    int64_t ms = 0;
    splitDateTime(value, d, ms);
    const int64_t dow = (d + 6) % 7; // 0 = Sunday; day 0 was a Saturday
    return static_cast<int>(dow < 0 ? dow + 7 : dow) + 1;
}

TDateTime DateOf(TDateTime value)
{
    int64_t d = 0;
    int64_t ms = 0;
    splitDateTime(value, d, ms);
    // Not a plain trunc: a value less than half a millisecond before midnight already counts as
    // the next day.
    return static_cast<double>(d);
}

TDateTime TimeOf(TDateTime value)
{
    int64_t d = 0;
    int64_t ms = 0;
    splitDateTime(value, d, ms);
    // Lies from 0 to below 1, also for negative values: -1.25 gives 0.25.
    return static_cast<double>(ms) / MSecsPerDay;
}

TDateTime DateTimeFromQDateTime(const QDateTime &value)
{
    // 0 stands for an invalid value and, below, for a year outside 1 to 9999; it is also midnight
    // of 1899-12-30, so callers cannot tell these apart.
    if (!value.isValid())
        return 0;
    const QDateTime local = value.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    TDateTime date = 0;
    TDateTime time = 0;
    if (!TryEncodeDate(d.year(), d.month(), d.day(), date) ||
        !TryEncodeTime(t.hour(), t.minute(), t.second(), t.msec(), time))
        return 0;
    return combine(date, time);
}

QDateTime DateTimeToQDateTime(TDateTime value)
{
    const TDateTimeParts p = DecodeDateTime(value);
    // Without a time zone argument QDateTime takes the parts as local time, matching
    // DateTimeFromQDateTime.
    return QDateTime(QDate(p.Year, p.Month, p.Day), QTime(p.Hour, p.Min, p.Sec, p.MSec));
}

TDateTime Now()
{
    return DateTimeFromQDateTime(QDateTime::currentDateTime());
}

TDateTime Date()
{
    // Date and Time each read the clock anew, so a pair of calls can fall on both sides of
    // midnight; Now gives both parts of one moment.
    return DateOf(Now());
}

TDateTime Time()
{
    return TimeOf(Now());
}

QString FormatDateTime(const QString &format, TDateTime value, const TFormatSettings &settings)
{
    QString out;
    DateTimeFormatter(value, settings).format(format.isEmpty() ? QStringLiteral("c") : format, out);
    return out;
}

QString DateTimeToStr(TDateTime value)
{
    return FormatDateTime(QStringLiteral("c"), value);
}

QString DateToStr(TDateTime value)
{
    return FormatDateTime(QStringLiteral("ddddd"), value);
}

QString TimeToStr(TDateTime value)
{
    return FormatDateTime(QStringLiteral("tt"), value);
}

bool TryStrToDateTime(const QString &text, TDateTime &value)
{
    // Takes a date, a date with a time, or a time alone, which gives a value on day 0.
    return parseDateTime(text, true, true, value);
}

bool TryStrToDate(const QString &text, TDateTime &value)
{
    return parseDateTime(text, true, false, value);
}

bool TryStrToTime(const QString &text, TDateTime &value)
{
    return parseDateTime(text, false, true, value);
}

TDateTime StrToDateTimeDef(const QString &text, TDateTime defaultValue)
{
    return valueOr(TryStrToDateTime, text, defaultValue);
}

bool TryStrToDateTimeAnyForm(const QString &text, TDateTime &value)
{
    // The year-first form with dashes is tried first and writes value only on success. "2024-03-05
    // 1:30 PM" fails there because of the mark and is read by parseLocalDateTime.
    return parseDateTime(text, true, true, value) || parseLocalDateTime(text, value);
}

TDateTime StrToDateTimeAnyFormDef(const QString &text, TDateTime defaultValue)
{
    return valueOr(TryStrToDateTimeAnyForm, text, defaultValue);
}

TDateTime StrToDateDef(const QString &text, TDateTime defaultValue)
{
    return valueOr(TryStrToDate, text, defaultValue);
}

TDateTime StrToTimeDef(const QString &text, TDateTime defaultValue)
{
    return valueOr(TryStrToTime, text, defaultValue);
}

TDateTime StrToDateTime(const QString &text)
{
    return valueOrThrow(TryStrToDateTime, text, "date and time");
}

// ---- text ----

QString UpperCase(const QString &text)
{
    return upperOrLowerAscii(text, true);
}

QString LowerCase(const QString &text)
{
    return upperOrLowerAscii(text, false);
}

int CompareText(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Folded to upper case, which decides the order around the letters: "_" (95) sorts after
        // "a" (folded to 65). The comparison goes by code unit and not by the user's language.
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= 'a' && x <= 'z')
            x = static_cast<char16_t>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<char16_t>(y - 32);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameText(const QString &a, const QString &b)
{
    // Folding the case never changes the length, so texts of different lengths need no comparing.
    return a.size() == b.size() && CompareText(a, b) == 0;
}

QString Trim(const QString &text)
{
    return TrimRight(TrimLeft(text));
}

QString TrimLeft(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return text.mid(i);
}

QString TrimRight(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && isBlank(text[n - 1]))
        --n;
    return text.left(n);
}

void LowerCurrentThreadPriority()
{
    // On Linux a thread's nice value is its own; ten steps lower gives it about a tenth of the share
    // of a thread at the process's own priority.
    constexpr int Steps = 10;
    // The weakest nice value Linux has; a thread at 15 goes to 19, not 25.
    constexpr int Lowest = 19;
    const auto thread = static_cast<id_t>(gettid());
    // getpriority may return -1 as a real nice value, so only errno tells a failure, and it must
    // be cleared first.
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, thread);
    if (errno != 0)
        return;
    (void)setpriority(PRIO_PROCESS, thread, std::min(Lowest, now + Steps));
}

} // namespace vtl
