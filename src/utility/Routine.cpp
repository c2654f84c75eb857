/*
 * Converts values to text and back, and cuts, joins and formats strings, in small functions that
 * share no state and build on one another. Searches go through indexOfText, points are read with
 * SplitAtText, and durations and percentages use Round, so their halves go to the even neighbour.
 * Parsers that take a default return it for text they cannot read, while TextToBool raises. Date
 * texts follow the user's format settings, fetched anew on each call, except for the fixed
 * patterns such as the sortable ones.
 */
#include "utility/Routine.h"

#include "platform/SysUtils.h"
#include "utility/Rounding.h"

#include <QLocale>
#include <QStringTokenizer>
#include <charconv>
#include <cmath>

namespace vtl {

namespace {

// Index of sub in text with ASCII case ignored, -1 when absent or empty.
qsizetype indexOfText(const QString &text, const QString &sub)
{
    if (sub.isEmpty())
        return -1;
    // The position found in the upper-case copy is used on the original text, which holds because
    // changing ASCII case keeps the length.
    return UpperCase(text).indexOf(UpperCase(sub));
}

// The right end is trimmed in either case, the left end only on request. Text made up entirely of
// these characters gives an empty string, as both loops stop where begin meets end.
QString trimSet(const QString &text, const TCharSet &chars, bool left)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    if (left) {
        while (begin < end && IsCharInSet(text[begin], chars))
            ++begin;
    }
    while (end > begin && IsCharInSet(text[end - 1], chars))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

TCharSet MakeCharSet(const char *chars)
{
    TCharSet set;
    // The string must end with a zero byte. Going through unsigned char keeps bytes above 127 from
    // becoming negative and so huge indexes.
    for (const char *p = chars; *p; ++p)
        set.set(static_cast<unsigned char>(*p));
    return set;
}

// ---- Booleans, numbers, rectangles, points ----

QString BoolToTrueFalse(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString BoolToString(bool value)
{
    return BoolToTrueFalse(value);
}

// Case does not matter, but the list of words is closed: "1" is in neither group and gives the
// default.
bool TextToBoolDef(const QString &text, bool defaultValue)
{
    for (const char *t : {"True", "Yes", "-1"}) {
        if (SameText(text, QLatin1String(t)))
            return true;
    }
    for (const char *f : {"False", "No", "0"}) {
        if (SameText(text, QLatin1String(f)))
            return false;
    }
    return defaultValue;
}
bool TextToBool(const QString &text)
{
    // Two different defaults tell a Boolean word from any other text.
    const bool a = TextToBoolDef(text, false);
    // "Yes" gives true under both defaults and is accepted; "maybe" gives false and then true, and
    // the mismatch raises.
    if (a != TextToBoolDef(text, true))
        throw EQFunctionError(QStringLiteral("Not a boolean string"));
    return a;
}

namespace {

// A plain decimal of up to nine digits with an optional "-" (the form RectToText writes), read
// without a copy; false for anything else, which then takes the general reader.
bool plainDecimal(QStringView text, int &value)
{
    const qsizetype sign = !text.isEmpty() && text.front() == u'-' ? 1 : 0;
    const qsizetype digits = text.size() - sign;
    // Nine digits reach 999999999 at most, which fits an int, so the loop needs no overflow check.
    // A lone "-" has no digits and is refused.
    if (digits < 1 || digits > 9)
        return false;
    int v = 0;
    for (qsizetype i = sign; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
    }
    value = sign ? -v : v;
    return true;
}

} // namespace

// Exactly four numbers are required, in the order left, top, right, bottom. "1,2,3" and
// "1,2,3,4,5" both give the default, never a partly filled rectangle.
TRect TextToRect(const QString &text, const TRect &defaultValue)
{
    int v[4];
    int count = 0;
    for (const QStringView part : QStringTokenizer(text, u',')) {
        // The count is tested first, so a fifth part never writes past the end of v.
        if (count == 4 || !(plainDecimal(part, v[count]) || TryStrToInt(part.toString(), v[count])))
            return defaultValue;
        ++count;
    }
    if (count != 4)
        return defaultValue;
    return Rect(v[0], v[1], v[2], v[3]);
}

QString RectToText(const TRect &rect)
{
    // Room for the longest case: four numbers of 11 characters, such as -2147483648, and three
    // commas make 47. to_chars adds no terminator, so the length is passed on below.
    char buffer[48];
    char *p = buffer;
    for (const int v : {rect.Left, rect.Top, rect.Right, rect.Bottom}) {
        if (p != buffer)
            *p++ = ',';
        p = std::to_chars(p, buffer + sizeof buffer, v).ptr;
    }
    return QString::fromLatin1(buffer, p - buffer);
}

TPoint TextToPoint(const QString &text)
{
    QString x;
    QString y;
    // Splits at the first comma: "10,20" gives "10" and "20". Without a comma x takes the whole
    // text and y stays empty, so the conversion of y has no number to read.
    SplitAtText(text, QStringLiteral(","), x, y);
    return Point(StrToInt(x), StrToInt(y));
}

QString PointToText(const TPoint &point)
{
    return QStringLiteral("%1,%2").arg(point.X).arg(point.Y);
}
TPoint MakePoint(int x, int y)
{
    return Point(x, y);
}

void ClearPoint(TPoint &point)
{
    point = TPoint{};
}

TColor StrToColorDef(const QString &text, TColor defaultValue)
{
    TColor c = defaultValue;
    // The result of c counts only on success, so whatever a failed conversion leaves in it does
    // not matter.
    return TryStringToColor(text, c) ? c : defaultValue;
}

int ClampInt(int value, int min, int max)
{
    if (value > max)
        return max;
    if (value < min)
        return min;
    return value;
}
double TextToFloatDef(const QString &text, double defaultValue)
{
    return StrToFloatDef(text, defaultValue);
}
int IfThenInt(bool flag, int a, int b)
{
    return flag ? a : b;
}

QString IfThenStr(bool flag, const QString &a, const QString &b)
{
    return flag ? a : b;
}

QString CountText(long long count, const QString &unit, const QString &units)
{
    // Only exactly 1 takes the singular; 0 takes the plural, as in "0 files".
    return QString::number(count) + u' ' + (count == 1 ? unit : units);
}

QString FormatDuration(double seconds, TDurationForm form)
{
    const std::int64_t whole = Round(seconds);
    if (whole == 1)
        return QStringLiteral("1 second");
    if (whole > 60) {
        const auto minutes = static_cast<long long>(whole / 60);
        const auto rest = static_cast<long long>(whole % 60);
        if (form == TDurationForm::Short)
            return QStringLiteral("%1 min, %2 sec").arg(minutes).arg(rest);
        return CountText(minutes, QStringLiteral("minute"), QStringLiteral("minutes")) +
               QStringLiteral(", ") + CountText(rest, QStringLiteral("second"), QStringLiteral("seconds"));
    }
    QString text = FloatToStrFixed(seconds, 1);
    // A zero decimal goes together with its point: "2.0" becomes "2." and then "2".
    if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text + QStringLiteral(" seconds");
}

int CeilToInt(double x)
{
    const double whole = std::trunc(x);
    return static_cast<int>(Trunc(x)) + (x != whole ? 1 : 0);
}

int PercentOf(double value, double percent)
{
    // Halves go to the even neighbour: 50 percent of 5 is 2.5 and gives 2.
    return static_cast<int>(Round(value * percent / 100.0));
}

// A whole of 0 gives 0 instead of a division by zero. With clampEnds, 100 is kept for finished
// work and 0 for work not begun: 999 of 1000 rounds to 100 but gives 99, and 1 of 1000 rounds to 0
// but gives 1.
int CalcPercent(int64_t part, int64_t whole, bool clampEnds)
{
    if (whole == 0)
        return 0;
    int result = static_cast<int>(Round(static_cast<double>(part) / static_cast<double>(whole) * 100.0));
    if (clampEnds) {
        if (result >= 100 && part < whole)
            result = 99;
        if (result <= 0 && part > 0)
            result = 1;
    }
    return result;
}
bool IsCharInSet(QChar c, const TCharSet &set)
{
    // The bound is tested first because the set is indexed by character code; characters from 256
    // up are never members.
    return c.unicode() < 256 && set.test(c.unicode());
}

// ---- number and size formatting ----

QString FormatDecimal(double value, int decimals, bool dropZeros)
{
    QString s = FloatToStrFixed(value, decimals);
    // The test for a point protects whole numbers: without it "100" would shrink to "1". With it,
    // "2.50" becomes "2.5" and "3.00" becomes "3.", whose point goes below.
    if (dropZeros && s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
    }
    if (s.endsWith(u'.'))
        s.chop(1);
    return s;
}

QString IntToStrThousands(int64_t value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::DefaultNumberOptions); // the C locale omits separators otherwise
    return locale.toString(static_cast<qlonglong>(value));
}

QString BytesToMBText(int64_t bytes, int decimals)
{
    const double mb = static_cast<double>(bytes) / 1048576.0;
    if (!std::isfinite(mb))
        return IntToStr(bytes) + QStringLiteral(" B");
    return FormatDecimal(mb, decimals, true) + QStringLiteral(" MB");
}

// A higher level keeps the smaller units for longer. At level 1, 1536 bytes give "2 KB" and
// 5000000 give "4.77 MB"; at level 2, 123456 stays "123,456 bytes" and 1500000 gives "1465 KB".
// Adding 512 before dividing rounds to the nearest KB.
QString FormatByteSize(int64_t bytes, int level)
{
    const qsizetype digits = IntToStr(bytes).size();
    if (digits > 6 * level && bytes > 1048575) {
        const double mb = static_cast<double>(bytes + 512) / 1048576.0;
        // 10485248 + 512 is exactly 10 MB, so from there the number is cut to whole MB: 20000000
        // bytes give "19 MB". Above 2147483135, where adding 512 passes the 32-bit maximum, two
        // decimals return.
        const QString number =
            bytes >= 10485248 && bytes <= 2147483135 ? IntToStr(Trunc(mb)) : FloatToStrFixed(mb, 2);
        return number + QStringLiteral(" MB");
    }
    if (digits > 3 * level)
        return IntToStr((bytes + 512) / 1024) + QStringLiteral(" KB");
    QString s = IntToStr(bytes);
    if (s.size() > 3) {
        s.insert(s.size() - 3, u',');
        // The first comma has already lengthened the text: "1234567" is now "1234,567", 8
        // characters long, so the second goes in at 8 - 7 = 1 and gives "1,234,567".
        if (s.size() > 7)
            s.insert(s.size() - 7, u',');
    }
    return s + QStringLiteral(" bytes");
}

// ---- strings ----

bool StrNotEmpty(const QString &text)
{
    return !text.isEmpty();
}

QString StrOrDefault(const QString &text, const QString &defaultValue)
{
    return text.isEmpty() ? defaultValue : text;
}
QString JoinWithSeparator(const QString &a, const QString &b, const QString &separator)
{
    // The separator appears only between two non-empty parts, so an empty one leaves none
    // dangling.
    if (!a.isEmpty() && !b.isEmpty())
        return a + separator + b;
    return a + b;
}

QString StripFirstChars(const QString &text, int n)
{
    return n <= 0 ? text : text.mid(n);
}
bool IsSubText(const QString &sub, const QString &text)
{
    return indexOfText(text, sub) >= 0;
}

// Cuts at the first match, ignoring ASCII case. An empty sub counts as absent, so emptyIfAbsent
// decides between nothing and the whole text.
QString TextBefore(const QString &text, const QString &sub, bool emptyIfAbsent)
{
    const qsizetype p = indexOfText(text, sub);
    if (p < 0)
        return emptyIfAbsent ? QString() : text;
    return text.left(p);
}

QString TextAfter(const QString &text, const QString &sub, bool emptyIfAbsent)
{
    const qsizetype p = indexOfText(text, sub);
    if (p < 0)
        return emptyIfAbsent ? QString() : text;
    return text.mid(p + sub.size());
}

void SplitAtText(const QString &text, const QString &sub, QString &first, QString &second)
{
    // Both parts are worked out before first is written, and the left one before second is, so the
    // caller may pass the same string as text and as either output.
    const QString before = TextBefore(text, sub, false);
    second = TextAfter(text, sub, true);
    first = before;
}
QString ReplaceAllText(const QString &text, const QString &oldText, const QString &newText,
                       bool caseSensitive)
{
    // Qt would match an empty search text between all characters and insert newText at each place.
    if (oldText.isEmpty())
        return text;
    QString s = text;
    return s.replace(oldText, newText, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}
QString TrimText(const QString &text)
{
    return Trim(text);
}
QString TrimCharsRight(const QString &text, const TCharSet &chars)
{
    return trimSet(text, chars, false);
}

QString AddQuotes(const QString &text, bool force)
{
    if (text.isEmpty() && !force)
        return text;
    return u'"' + text + u'"';
}

bool HasNonAsciiChars(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 128)
            return true;
    }
    return false;
}

// Works on UTF-8 bytes, so one character may give several escapes: "é" becomes "%C3%A9" and a
// space "%20". Letters, digits and - _ . ~ stay as they are.
QString URLEncode(const QString &text, bool /*encodeAmpersand*/)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    for (const char ch : text.toUtf8()) {
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
            b == '_' || b == '.' || b == '~') {
            out += QLatin1Char(static_cast<char>(b));
        } else {
            out += u'%';
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 15]);
        }
    }
    return out;
}

// Splits in one pass over the characters. With HonourQuotes, a quote at the start of an item opens
// a quoted part in which delimiters are plain text, and a quote right before a delimiter closes
// it: "a,b",c gives the items a,b and c. Empty text and a lone delimiter give an empty list even
// with KeepEmpty.
void SplitDelimitedText(QStringList &list, const QString &text, QChar delimiter, const TSplitOptions &options)
{
    list.clear();
    if (text.isEmpty() || text == QString(delimiter))
        return;
    // The added delimiter ends the last item, so it is stored by the same code as the others.
    const QString s = text + delimiter;
    QString item;
    bool quoted = false;
    bool afterKeptQuote = false; // the previous character was a double quote added to the item
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const bool keptQuoteBefore = afterKeptQuote;
        afterKeptQuote = false;
        if (options.HonourQuotes && c == u'"' && item.isEmpty() && !quoted) {
            quoted = true;
            continue;
        }
        // A quote that follows a kept quote is the second half of a doubled pair and must not
        // close the item: in "a"",b" the comma still belongs to the item, which becomes a",b.
        if (quoted && c == u'"' && i + 1 < s.size() && s[i + 1] == delimiter && !keptQuoteBefore) {
            quoted = false;
            continue;
        }
        if (quoted || c != delimiter) {
            if (item.endsWith(u'"') && c == u'"')
                continue; // a doubled quote stands for one
            item += c;
            afterKeptQuote = c == u'"';
            continue;
        }
        // Trimmed before the test for emptiness, so an item of blanks alone is dropped unless
        // KeepEmpty is set.
        if (options.TrimItems)
            item = TrimText(item);
        if (!item.isEmpty() || options.KeepEmpty)
            list.append(item);
        item.clear();
    }
}

// Drops one leading folder per call, so a caller can repeat it until the path fits:
// "/home/data/pics" gives "/.../data/pics", then "/.../pics", then "/" and at last "". Each step
// first removes the dots of the step before.
QString ShortenPathPart(const QString &path)
{
    if (path == QStringLiteral("/"))
        return QString();
    QString rest = path;
    QString lead;
    if (rest.startsWith(u'/')) {
        lead = QStringLiteral("/");
        rest.remove(0, 1);
    }
    if (rest.startsWith(u'.'))
        rest.remove(0, 4); // the ".../" of an earlier step
    const qsizetype p = rest.indexOf(u'/');
    const QString shortened = p < 0 ? QString() : QStringLiteral(".../") + rest.mid(p + 1);
    return lead + shortened;
}

// ---- dates ----

QString DateTimeToDisplayText(TDateTime value)
{
    const TFormatSettings user = UserFormatSettings();
    return FormatDateTime(user.ShortDateFormat, value, user) + u' ' +
           FormatDateTime(user.ShortTimeFormat, value, user);
}

QString DateTimeToStyledText(TDateTimeStyle style, TFileNameChars fileNameChars, const QString &separator,
                             bool withSeconds, TDateTime value)
{
    const TFormatSettings user = UserFormatSettings();
    QString timeFormat = withSeconds ? user.LongTimeFormat : user.ShortTimeFormat;
    // With the AMPM mark gone, the blank that stood before it would end the text, so it is trimmed
    // as well.
    if (fileNameChars != TFileNameChars::Keep)
        timeFormat = TrimRight(ReplaceAllText(timeFormat, QStringLiteral("AMPM"), QString()));
    const auto fmt = [&](const QString &format) { return FormatDateTime(format, value, user); };
    QString s;
    switch (style) {
    case TDateTimeStyle::ShortDate:
        s = DateToStr(value);
        break;
    case TDateTimeStyle::ShortDateTime:
        s = DateToStr(value) + separator + fmt(timeFormat);
        break;
    case TDateTimeStyle::LongDate:
        s = fmt(user.LongDateFormat);
        break;
    case TDateTimeStyle::LongDateTime:
        s = fmt(user.LongDateFormat) + separator + fmt(timeFormat);
        break;
    case TDateTimeStyle::SortableDate:
        s = fmt(QStringLiteral("yyyy-mm-dd"));
        break;
    case TDateTimeStyle::SortableDateTime:
        // In these patterns "mm" is the month, so minutes are written "nn". The dashes keep colons
        // out of the time whatever fileNameChars says.
        s = fmt(QStringLiteral("yyyy-mm-dd")) + separator +
            fmt(withSeconds ? QStringLiteral("hh-nn-ss") : QStringLiteral("hh-nn"));
        break;
    case TDateTimeStyle::Time:
        s = fmt(timeFormat);
        break;
    case TDateTimeStyle::DayName:
        s = fmt(QStringLiteral("dddd"));
        break;
    case TDateTimeStyle::Day:
        s = fmt(QStringLiteral("d"));
        break;
    case TDateTimeStyle::MonthName:
        s = fmt(QStringLiteral("mmmm"));
        break;
    case TDateTimeStyle::Month:
        s = fmt(QStringLiteral("m"));
        break;
    case TDateTimeStyle::Year:
        s = fmt(QStringLiteral("yyyy"));
        break;
    default:
        return QString();
    }
    // Runs over the finished text, so the date and the caller's separator are changed too: "14:30"
    // becomes "14-30" when Dashed and "1430" when Removed.
    if (fileNameChars == TFileNameChars::Dashed || fileNameChars == TFileNameChars::Removed) {
        const QString replacement = fileNameChars == TFileNameChars::Dashed ? QStringLiteral("-") : QString();
        for (const QChar c : {u':', u'\\', u'/'})
            s.replace(c, replacement);
    }
    return s;
}

} // namespace vtl
