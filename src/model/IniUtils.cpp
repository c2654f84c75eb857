/*
 * Turns free text into forms that survive an INI file and back, and reads and writes single
 * values. Two codecs stand side by side: one swaps double quotes and encloses the text in tildes,
 * the other writes numeric codes for characters that would break or lose part of a line. In the
 * second, encoder and decoder share one table and one limit for trimmed characters, so a change to
 * either affects both directions. The file helpers turn exceptions into a result or drop them,
 * while the helpers on an open INI object let them pass.
 */
#include "model/IniUtils.h"

#include <memory>

#include "platform/IniFiles.h"
#include "utility/Routine.h"

namespace vtl {

namespace {

const QString QuoteCode = QStringLiteral("&quot");
const QString Tilde = QStringLiteral("~");

// The escapes of the codec: line breaks, the "&" that begins "&#", and the characters a caller may
// ask for ("=" in keys, "|" in frame file names).
struct TEscape
{
    QChar Char;
    QLatin1StringView Code;
};
// Each number must be the character's own decimal value, at most three digits long: DecodeNumeric
// computes the character from the digits and uses this table only to accept it.
constexpr TEscape Escapes[] = {{QChar(u'\r'), QLatin1StringView("&#13;")},
                               {QChar(u'\n'), QLatin1StringView("&#10;")},
                               {QChar(u'&'), QLatin1StringView("&#38;")},
                               {QChar(u'='), QLatin1StringView("&#61;")},
                               {QChar(u'|'), QLatin1StringView("&#124;")}};

// An empty result means that the character has no entry; NeedsEscape, AppendCode and DecodeNumeric
// all rely on that.
QLatin1StringView CodeOf(QChar c)
{
    for (const TEscape &e : Escapes) {
        if (e.Char == c)
            return e.Code;
    }
    return {};
}

// What an INI reader trims from the ends of a value: blanks and control characters.
bool IsTrimmed(QChar c)
{
    // The limit 32 must match the one in DecodeNumeric, or a code written for a trimmed character
    // would not be read back.
    return c.unicode() <= 32;
}

// The characters at the ends of a text that a reader would trim: [0, lead) and [trail, size).
void TrimmedEnds(const QString &text, qsizetype &lead, qsizetype &trail)
{
    lead = 0;
    while (lead < text.size() && IsTrimmed(text.at(lead)))
        ++lead;
    trail = text.size();
    // Stopping at lead keeps the ranges apart. For a text of blanks only, lead and trail both
    // equal its size, so every character counts as leading.
    while (trail > lead && IsTrimmed(text.at(trail - 1)))
        --trail;
}

bool NeedsEscape(const QString &text, qsizetype i, const QString &alsoEscape, qsizetype lead, qsizetype trail)
{
    const QChar c = text.at(i);
    if (c == u'\r' || c == u'\n')
        return true;
    if (IsTrimmed(c) && (i < lead || i >= trail))
        return true;
    // Decided before alsoEscape is looked at, so "&" depends only on its successor: "A&B" stays as
    // it is, "&#" is escaped.
    if (c == u'&')
        return i + 1 < text.size() && text.at(i + 1) == u'#';
    // A requested character without a table entry is left alone, since DecodeNumeric would refuse
    // its code.
    return alsoEscape.contains(c) && !CodeOf(c).isEmpty();
}

void AppendCode(QString &result, QChar c)
{
    const QLatin1StringView code = CodeOf(c);
    if (!code.isEmpty())
        result += code;
    else
        result += QLatin1StringView("&#") + QString::number(c.unicode()) + u';';
}

// A numeric code the codec writes ("&#9;", "&#32;" ...) at text[i]: its length and character, or 0.
qsizetype DecodeNumeric(const QString &text, qsizetype i, QChar &c)
{
    // Skips "&#" and takes up to three digits. For "&#13;" at 0, j runs from 2 to 4, code becomes
    // 13 and the length returned is 5.
    qsizetype j = i + 2;
    int code = 0;
    while (j < text.size() && j < i + 5 && text.at(j) >= u'0' && text.at(j) <= u'9')
        code = code * 10 + (text.at(j++).unicode() - u'0');
    // Refuses what the encoder never writes, so that it stays literal text: no digits, a leading
    // zero ("&#09;", though "&#0;" passes), no semicolon after the digits, or a number such as 65
    // that is neither trimmed nor in the table.
    if (j == i + 2 || (text.at(i + 2) == u'0' && j > i + 3) || j >= text.size() || text.at(j) != u';' ||
        !(code <= 32 || !CodeOf(QChar(code)).isEmpty()))
        return 0;
    c = QChar(code);
    return j + 1 - i;
}

} // namespace

QString EncodeIniText(const QString &text)
{
    // Without this an empty text would become "~~", which DecodeIniText leaves alone because it is
    // shorter than three characters.
    if (text.isEmpty())
        return text;
    QString result = text;
    result.replace(u'"', QuoteCode);
    return Tilde + result + Tilde;
}

QString DecodeIniText(const QString &text)
{
    // One pass: replacing in place moves the rest of the text at every code, which grows with the
    // square of a long text full of codes.
    QString result;
    result.reserve(text.size());
    const QStringView view(text);
    for (qsizetype i = 0; i < view.size();) {
        if (view.sliced(i).startsWith(QuoteCode, Qt::CaseInsensitive)) {
            result += u'"';
            i += QuoteCode.size();
        } else {
            result += view[i++];
        }
    }
    // Tested on the decoded text, so the size counts each "&quot" as one character.
    if (result.size() >= 3 && result.startsWith(Tilde) && result.endsWith(Tilde))
        result = result.mid(1, result.size() - 2);
    return result;
}

QString EncodeIniLineBreaks(const QString &text, const QString &alsoEscape)
{
    qsizetype lead = 0;
    qsizetype trail = 0;
    TrimmedEnds(text, lead, trail);
    // Finds the first character to escape; if there is none, the text is returned as it came,
    // without building a copy.
    qsizetype first = 0;
    while (first < text.size() && !NeedsEscape(text, first, alsoEscape, lead, trail))
        ++first;
    if (first == text.size())
        return text;
    QString result = text.left(first);
    result.reserve(text.size() + 16);
    // The tests look at the source text, not at result, because lead and trail are positions in
    // the source. " a b" gives "&#32;a b": the inner blank stays.
    for (qsizetype i = first; i < text.size(); ++i) {
        if (NeedsEscape(text, i, alsoEscape, lead, trail))
            AppendCode(result, text.at(i));
        else
            result += text.at(i);
    }
    return result;
}

QString EncodeIniKey(const QString &text)
{
    return EncodeIniLineBreaks(text, QStringLiteral("="));
}

QString DecodeIniLineBreaks(const QString &text)
{
    if (!text.contains(QLatin1StringView("&#")))
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        QChar c;
        // Length 0 stands for a plain character as well as a refused code; either way one
        // character is copied and the scan moves on by one. Decoded characters are not scanned
        // again, so "&#38;#13;" gives the text "&#13;" and not a line break.
        const qsizetype length = text.at(i) == u'&' && i + 1 < text.size() && text.at(i + 1) == u'#'
                                     ? DecodeNumeric(text, i, c)
                                     : 0;
        if (length > 0) {
            result += c;
            i += length;
        } else {
            result += text.at(i++);
        }
    }
    return result;
}

bool ReadIniSectionKeys(QStringList &list, const QString &fileName, const QString &section)
{
    try {
        TIniFile ini(fileName);
        ini.ReadSection(section, list);
        // True says only that nothing was thrown, not that the section held any keys.
        return true;
    } catch (...) {
        return false;
    }
}

bool ReadIniSectionNames(QStringList &list, const QString &fileName)
{
    try {
        TMemIniFile ini(fileName);
        ini.ReadSections(list);
        return true;
    } catch (...) {
        return false;
    }
}

QString ReadIniFileString(const QString &fileName, const QString &section, const QString &key,
                          const QString &defaultValue)
{
    try {
        TIniFile ini(fileName);
        return ini.ReadString(section, key, defaultValue);
    } catch (...) {
        return defaultValue;
    }
}

int ReadIniFileInteger(const QString &fileName, const QString &section, const QString &key, int defaultValue)
{
    // A failed open or read arrives here as an empty text, which leaves the choice of defaultValue
    // to StrToIntDef.
    return StrToIntDef(ReadIniFileString(fileName, section, key, QString()), defaultValue);
}

void WriteIniFileString(const QString &fileName, const QString &section, const QString &key,
                        const QString &value)
{
    try {
        TIniFile ini(fileName);
        ini.WriteString(section, key, value);
    } catch (...) {
    }
}

void WriteIniFileInteger(const QString &fileName, const QString &section, const QString &key, int value)
{
    WriteIniFileString(fileName, section, key, IntToStr(value));
}

bool ReadIniBool(TCustomIniFile &ini, const QString &section, const QString &key, bool defaultValue)
{
    return TextToBoolDef(ini.ReadString(section, key, QString()), defaultValue);
}

TDateTime ReadIniDateTime(TCustomIniFile &ini, const QString &section, const QString &key,
                          TDateTime defaultValue)
{
    return StrToDateTimeAnyFormDef(ini.ReadString(section, key, QString()), defaultValue);
}

int ReadIniInteger(TCustomIniFile &ini, const QString &section, const QString &key, int defaultValue)
{
    return StrToIntDef(ini.ReadString(section, key, QString()), defaultValue);
}

void WriteIniBool(TCustomIniFile &ini, const QString &section, const QString &key, bool value)
{
    ini.WriteString(section, key, BoolToTrueFalse(value));
}

void WriteIniDateTime(TCustomIniFile &ini, const QString &section, const QString &key, TDateTime value)
{
    ini.WriteString(section, key, DateTimeToStr(value));
}

void WriteIniInteger(TCustomIniFile &ini, const QString &section, const QString &key, int value)
{
    ini.WriteString(section, key, IntToStr(value));
}

// The places are fixed as bold, italic, underline, and TextToFontStyle reads them by position:
// bold with underline gives "B-U".
QString FontStyleToText(TFontStyles style)
{
    QString result;
    result += style.testFlag(fsBold) ? u'B' : u'-';
    result += style.testFlag(fsItalic) ? u'I' : u'-';
    result += style.testFlag(fsUnderline) ? u'U' : u'-';
    return result;
}

TFontStyles TextToFontStyle(const QString &text, bool defaultBold)
{
    TFontStyles result;
    // No style is stored as "---", which has three characters and so stays without bold even when
    // defaultBold is set. An empty text takes the default, which the settings code uses to get its
    // initial styles.
    if (text.size() != 3)
        return defaultBold ? TFontStyles(fsBold) : result;
    // Any character but "-" sets the style of its place.
    if (text.at(0) != u'-')
        result |= fsBold;
    if (text.at(1) != u'-')
        result |= fsItalic;
    if (text.at(2) != u'-')
        result |= fsUnderline;
    return result;
}

} // namespace vtl
