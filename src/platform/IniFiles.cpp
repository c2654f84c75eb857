/*
 * Holds INI text as sections of lines, so that lines nobody changes are written back exactly as
 * they were read, and gives file access to it in two ways. SetText splits the text and AddLine
 * sorts each line into a section; Text joins them again. Lookups use name indexes that are built
 * when first needed, so code that moves lines or sections must update or invalidate them.
 * TMemIniFile loads once and saves only in UpdateFile. TIniFile compares the file's stamp before
 * each access, reads the file again if it changed, and saves each change at once.
 */
#include "platform/IniFiles.h"

#include "platform/SysUtils.h"
#include "platform/TextEncoding.h"

#include <sys/stat.h>

#include <QFile>

#include <algorithm>
#include <utility>

namespace vtl {

namespace {

// A line break inside a name or value would split the line: it becomes a blank.
QString OneLine(const QString &text)
{
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    // Each character is replaced on its own, so a CR LF pair becomes two blanks.
    QString result = text;
    result.replace(u'\r', u' ').replace(u'\n', u' ');
    return result;
}

bool IsBlank(const QString &text)
{
    return Trim(text).isEmpty();
}

// The library's INI reader drops one pair of enclosing quotes.
QString Unquote(const QString &value)
{
    // The length test keeps a lone quote from counting as both ends. Only a matching pair goes,
    // and only one: "a" in double quotes gives a, while a value with a double quote in front and a
    // single one behind stays as it is.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

// ---- TIniDocument ----

namespace {

bool IsTrimmedChar(QChar c)
{
    return c.unicode() <= 32;
}

// The view without the blanks and control characters at its ends (as Trim).
QStringView TrimmedView(QStringView text)
{
    // The second loop stops at b, so text of blanks alone gives an empty view. The result points
    // into the caller's text and must not outlive it.
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && IsTrimmedChar(text[b]))
        ++b;
    while (e > b && IsTrimmedChar(text[e - 1]))
        --e;
    return text.sliced(b, e - b);
}

// The line break's numeric value is the index here, so the order of the texts must match TBreak:
// None, LF, CRLF, CR.
QLatin1StringView BreakText(quint8 lineBreak)
{
    static const QLatin1StringView texts[] = {QLatin1StringView(""), QLatin1StringView("\n"),
                                              QLatin1StringView("\r\n"), QLatin1StringView("\r")};
    return texts[lineBreak];
}

} // namespace

// The length that AppendRaw writes, plus the line break; Text reserves its memory by it. The 1 is
// the equals sign. The two methods must stay in step.
qsizetype TIniDocument::TLine::RawSize() const
{
    return (Plain ? Name.size() + 1 + Value.size() : Text.size()) + BreakText(quint8(Break)).size();
}

// A plain line is rebuilt from its parts, as its Text is empty; any other line gives its stored
// text. The line break is left to the caller.
void TIniDocument::TLine::AppendRaw(QString &out) const
{
    if (Plain) {
        out += Name;
        out += u'=';
        out += Value;
    } else {
        out += Text;
    }
}

QString TIniDocument::TLine::Raw() const
{
    return Plain ? Name + u'=' + Value : Text;
}

TIniDocument::TIniDocument()
{
    Clear();
}

// Section 0 always exists and has no header: it takes the lines before the first section. AddLine
// relies on it through FSections.back(), and the section index starts after it. LineBreak and Bom
// are left alone.
void TIniDocument::Clear()
{
    FSections.clear();
    FSections.emplace_back();
    FSectionIndex.clear();
    FSectionIndexValid = false;
}

// Gives the position of the key in Lines, or -1. The index is built on the first search and kept
// until something invalidates it, so code that removes or shifts key lines has to do that.
qsizetype TIniDocument::TSection::FindKey(const QString &ident) const
{
    if (!IndexValid) {
        // The first occurrence wins: walk backwards so earlier lines overwrite later ones.
        KeyIndex.clear();
        KeyIndex.reserve(qsizetype(Lines.size()));
        for (qsizetype i = qsizetype(Lines.size()) - 1; i >= 0; --i)
            if (Lines[i].LineKind == TLine::Key)
                KeyIndex.insert(TFoldedName(Lines[i].Name), i);
        IndexValid = true;
    }
    return KeyIndex.value(TFoldedName(ident), -1);
}

// The break for lines added by this class, following the style found in the text. Whatever is not
// CR LF or CR counts as LF.
TIniDocument::TBreak TIniDocument::NewLineBreak() const
{
    if (LineBreak == u"\r\n")
        return TBreak::CRLF;
    if (LineBreak == u"\r")
        return TBreak::CR;
    return TBreak::LF;
}

// Decides what one line is and appends it to the section read last. A line in brackets opens a new
// section, a line with an equals sign inside a section is a key, and anything else is kept as mere
// text.
void TIniDocument::AddLine(QStringView text, TBreak lineBreak)
{
    const QStringView trimmed = TrimmedView(text);
    // Blanks around and inside the brackets are ignored for the name but kept in Header.Text: "[ A
    // ]" is section A and is written back with its blanks. "[]" makes a section with an empty
    // name.
    if (trimmed.size() >= 2 && trimmed.front() == u'[' && trimmed.back() == u']') {
        TSection section;
        section.Name = TrimmedView(trimmed.sliced(1, trimmed.size() - 2)).toString();
        section.Header.Text = text.toString();
        section.Header.Break = lineBreak;
        section.HasHeader = true;
        FSections.push_back(std::move(section));
        return;
    }
    TSection &section = FSections.back();
    TLine line;
    line.Break = lineBreak;
    // Lines ahead of the first header never become keys, even with an equals sign, and neither do
    // lines starting with a semicolon.
    if (section.HasHeader && !trimmed.startsWith(u';')) {
        // The first equals sign divides the line, so "a=b=c" is the key a with the value "b=c".
        const qsizetype eq = text.indexOf(u'=');
        if (eq >= 0) {
            const QStringView name = TrimmedView(text.first(eq));
            const QStringView value = TrimmedView(text.sliced(eq + 1));
            line.LineKind = TLine::Key;
            line.Name = name.toString();
            line.Value = value.toString();
            // Nothing trimmed: the raw text is Name=Value and need not be kept twice.
            line.Plain = name.size() + 1 + value.size() == text.size();
            if (!line.Plain)
                line.Text = text.toString();
            section.Lines.push_back(std::move(line));
            return;
        }
    }
    line.Text = text.toString();
    section.Lines.push_back(std::move(line));
}

// Replaces the whole content. The text is scanned once, and each line keeps its own break, so a
// file with mixed breaks comes back unchanged from Text.
void TIniDocument::SetText(const QString &text)
{
    Clear();
    LineBreak = DetectLineBreak(text);
    const QStringView view(text);
    qsizetype start = 0;
    const qsizetype n = view.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = view[i];
        if (c != u'\r' && c != u'\n')
            continue;
        TBreak lineBreak = c == u'\n' ? TBreak::LF : TBreak::CR;
        // CR followed by LF is one break; without this, each such pair would give an extra empty
        // line. The i increment further down steps over the LF.
        if (c == u'\r' && i + 1 < n && view[i + 1] == u'\n')
            lineBreak = TBreak::CRLF;
        AddLine(view.sliced(start, i - start), lineBreak);
        if (lineBreak == TBreak::CRLF)
            ++i;
        start = i + 1;
    }
    // Only a last line without a break gets here. Text that ends with a break adds no empty line
    // after it.
    if (start < n)
        AddLine(view.sliced(start), TBreak::None);
}

QString TIniDocument::Text() const
{
    // The first pass only adds up lengths, so that the second can append without growing the
    // string again and again.
    qsizetype size = 0;
    for (const TSection &section : FSections) {
        if (section.HasHeader)
            size += section.Header.RawSize();
        for (const TLine &line : section.Lines)
            size += line.RawSize();
    }
    QString result;
    result.reserve(size);
    for (const TSection &section : FSections) {
        if (section.HasHeader) {
            section.Header.AppendRaw(result);
            result += BreakText(quint8(section.Header.Break));
        }
        for (const TLine &line : section.Lines) {
            line.AppendRaw(result);
            result += BreakText(quint8(line.Break));
        }
    }
    return result;
}

// Keeps the file's byte order mark setting next to the text, so that Bytes encodes the text in the
// same way when it is saved.
void TIniDocument::SetDecoded(const TDecodedText &decoded)
{
    SetText(decoded.Text);
    Bom = decoded.Bom;
}

QByteArray TIniDocument::Bytes() const
{
    return EncodeText(Text(), Bom);
}

// The same lines as Text, in the same order, but without their breaks.
QStringList TIniDocument::Lines() const
{
    QStringList result;
    for (const TSection &section : FSections) {
        if (section.HasHeader)
            result.append(section.Header.Raw());
        for (const TLine &line : section.Lines)
            result.append(line.Raw());
    }
    return result;
}

void TIniDocument::SetLines(const QStringList &lines)
{
    // SetText detects the break anew from the text, which can't work for an empty list, so the
    // former settings are put back afterwards. Every line gets a break here, the last one too.
    const bool bom = Bom;
    const QString lineBreak = LineBreak;
    QString text;
    for (const QString &line : lines)
        text += line + lineBreak;
    SetText(text);
    Bom = bom;
    LineBreak = lineBreak;
}

void TIniDocument::RebuildSectionIndex() const
{
    FSectionIndex.clear();
    // Walking backwards lets the first of several sections with the same name overwrite the later
    // ones, so it wins. Section 0 is left out because it has no name to be found by.
    for (qsizetype i = qsizetype(FSections.size()) - 1; i >= 1; --i)
        FSectionIndex.insert(TFoldedName(FSections[i].Name), i);
    FSectionIndexValid = true;
}

// The result points into FSections, so don't hold it over a change to that list. Null means that
// there is no such section.
const TIniDocument::TSection *TIniDocument::FindSection(const QString &section) const
{
    if (!FSectionIndexValid)
        RebuildSectionIndex();
    const qsizetype i = FSectionIndex.value(TFoldedName(section), -1);
    return i < 0 ? nullptr : &FSections[i];
}

TIniDocument::TSection *TIniDocument::FindSection(const QString &section)
{
    // Reuses the const search; the cast is allowed since this object itself is not const.
    return const_cast<TSection *>(std::as_const(*this).FindSection(section));
}

// Gives the very last line a break if it has none. Without it, adding "b=2" after a final "a=1"
// would make the single line "a=1b=2". The walk goes backwards because the last section may hold
// no lines, and then its header is the last line.
void TIniDocument::TerminateLastLine()
{
    for (auto s = FSections.rbegin(); s != FSections.rend(); ++s) {
        TLine *last = !s->Lines.empty() ? &s->Lines.back() : (s->HasHeader ? &s->Header : nullptr);
        if (last) {
            if (last->Break == TBreak::None)
                last->Break = NewLineBreak();
            return;
        }
    }
}

TIniDocument::TSection &TIniDocument::AppendSection(const QString &name)
{
    TerminateLastLine();
    // A blank line between sections, unless the text is empty or already ends with one.
    for (auto s = FSections.rbegin(); s != FSections.rend(); ++s) {
        const TLine *last = !s->Lines.empty() ? &s->Lines.back() : (s->HasHeader ? &s->Header : nullptr);
        if (last) {
            // A plain line has an empty Text, so the Plain test must come first, or a key line
            // would pass for a blank one.
            if (last->Plain || !IsBlank(last->Text)) {
                TLine blank;
                blank.Break = NewLineBreak();
                // The separating line belongs to the section before the new one, as it would if
                // the text were read from a file.
                FSections.back().Lines.push_back(std::move(blank));
            }
            break;
        }
    }
    TSection section;
    section.Name = name;
    section.Header.Text = u'[' + name + u']';
    section.Header.Break = NewLineBreak();
    section.HasHeader = true;
    // A section without lines has an empty key index, which is already right. WriteValue can then
    // add to it directly.
    section.IndexValid = true;
    FSections.push_back(std::move(section));
    // If the name is already there, the earlier section must stay the one found. An invalid index
    // is not touched; it is rebuilt at the next search.
    if (FSectionIndexValid && !FSectionIndex.contains(TFoldedName(name)))
        FSectionIndex.insert(TFoldedName(name), qsizetype(FSections.size()) - 1);
    return FSections.back();
}

// Returns false and leaves value alone if the section or the key is missing, so callers can tell a
// missing key from an empty value.
bool TIniDocument::FindValue(const QString &section, const QString &ident, QString &value) const
{
    const TSection *s = FindSection(section);
    if (!s)
        return false;
    const qsizetype i = s->FindKey(ident);
    if (i < 0)
        return false;
    value = s->Lines[i].Value;
    return true;
}

// Returns true only if the text changed, by which TIniFile decides whether to save. The names are
// cleaned of line breaks before the search, so that the name searched for is the one that would be
// written.
bool TIniDocument::WriteValue(const QString &section, const QString &ident, const QString &value)
{
    const QString name = OneLine(ident);
    const QString text = OneLine(value);
    TSection *s = FindSection(OneLine(section));
    if (!s)
        s = &AppendSection(OneLine(section));
    const qsizetype i = s->FindKey(name);
    if (i >= 0) {
        TLine &line = s->Lines[i];
        // An equal value leaves the line with its original spacing.
        if (line.Value == text)
            return false;
        line.Value = text;
        // The line is now built from its parts, so spacing around the equals sign goes: "a = 1"
        // set to 2 becomes "a=2". The name keeps its spelling from the file.
        line.Plain = true;
        line.Text.clear();
        return true;
    }
    // After the last key of the section, before the blank lines and comments that end it.
    qsizetype at = qsizetype(s->Lines.size());
    // For a section of two keys, a blank line and a comment, at stops at 2. Without keys it
    // reaches 0, directly below the header.
    while (at > 0 && s->Lines[at - 1].LineKind != TLine::Key)
        --at;
    // Only if the new line becomes the last of the whole text can the line before it lack a break.
    if (at == qsizetype(s->Lines.size()) && s == &FSections.back())
        TerminateLastLine();
    TLine line;
    line.Break = NewLineBreak();
    line.LineKind = TLine::Key;
    line.Name = name;
    line.Value = text;
    line.Plain = true;
    s->Lines.insert(s->Lines.begin() + at, std::move(line));
    // Only non-key lines followed the new one, so the key index stays right.
    if (s->IndexValid)
        s->KeyIndex.insert(TFoldedName(name), at);
    return true;
}

bool TIniDocument::AddSection(const QString &section)
{
    if (FindSection(OneLine(section)))
        return false;
    AppendSection(OneLine(section));
    return true;
}

// Removes every section of that name, not just the first one. The HasHeader test protects section
// 0, whose name is empty, when an empty name is passed.
bool TIniDocument::EraseSection(const QString &section)
{
    const auto old = FSections.size();
    std::erase_if(FSections, [&](const TSection &s) { return s.HasHeader && SameText(s.Name, section); });
    if (FSections.size() == old)
        return false;
    // The sections behind the removed ones have moved, so the stored positions no longer fit.
    FSectionIndexValid = false;
    return true;
}

// Removes all lines with that key, so that no later duplicate comes to light after the first one
// goes. Only the first section of the name is searched. The remaining lines have moved, hence
// Invalidate.
bool TIniDocument::DeleteKey(const QString &section, const QString &ident)
{
    TSection *s = FindSection(section);
    if (!s)
        return false;
    const auto removed = std::erase_if(s->Lines, [&](const TLine &line) {
        return line.LineKind == TLine::Key && SameText(line.Name, ident);
    });
    if (removed == 0)
        return false;
    s->Invalidate();
    return true;
}

QStringList TIniDocument::SectionNames() const
{
    if (!FSectionIndexValid)
        RebuildSectionIndex();
    QStringList result;
    // The index points to the first section of each name, so repeated ones are skipped and each
    // name is listed once, in file order and in its original spelling.
    for (qsizetype i = 1; i < qsizetype(FSections.size()); ++i)
        if (FSectionIndex.value(TFoldedName(FSections[i].Name)) == i)
            result.append(FSections[i].Name);
    return result;
}

bool TIniDocument::HasSection(const QString &section) const
{
    return FindSection(section) != nullptr;
}

// A section that holds only comments or blank lines counts as having no keys.
bool TIniDocument::HasKeys(const QString &section) const
{
    const TSection *s = FindSection(section);
    return s && std::any_of(s->Lines.begin(), s->Lines.end(),
                            [](const TLine &line) { return line.LineKind == TLine::Key; });
}

QStringList TIniDocument::Keys(const QString &section, bool withValues,
                               QString (*valueText)(const QString &)) const
{
    QStringList result;
    const TSection *s = FindSection(section);
    if (!s)
        return result;
    result.reserve(qsizetype(s->Lines.size()));
    for (qsizetype i = 0; i < qsizetype(s->Lines.size()); ++i) {
        const TLine &line = s->Lines[i];
        // FindKey gives the first line of a name, so a later duplicate has another position and is
        // left out; the list thus agrees with what FindValue returns.
        if (line.LineKind != TLine::Key || s->FindKey(line.Name) != i)
            continue;
        if (!withValues)
            result.append(line.Name);
        else
            result.append(line.Name + u'=' + (valueText ? valueText(line.Value) : line.Value));
    }
    return result;
}

QStringList TIniDocument::KeyNames(const QString &section) const
{
    return Keys(section, false, nullptr);
}

QStringList TIniDocument::KeyValues(const QString &section, QString (*valueText)(const QString &)) const
{
    return Keys(section, true, valueText);
}

// ---- TFileStamp ----

TFileStamp TFileStamp::Of(const QString &fileName)
{
    TFileStamp stamp;
    struct stat st
    {};
    // If the file can't be examined, the stamp stays at its defaults, without Exists being set
    // here.
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return stamp;
    stamp.Exists = true;
    stamp.Device = st.st_dev;
    stamp.Inode = st.st_ino;
    stamp.Size = st.st_size;
    // Both times are kept in whole nanoseconds, so two changes within the same second can still
    // differ. The change time also moves when a file's modification time has been set back.
    stamp.ModifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.ChangedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

// ---- TCustomIniFile ----

TCustomIniFile::TCustomIniFile(QString fileName)
    : FFileName(std::move(fileName))
{}

TCustomIniFile::~TCustomIniFile() = default;

int TCustomIniFile::ReadInteger(const QString &section, const QString &ident, int defaultValue) const
{
    // A missing key reads as an empty string, which is no number, so the default applies.
    return StrToIntDef(ReadString(section, ident, QString()), defaultValue);
}

void TCustomIniFile::WriteInteger(const QString &section, const QString &ident, int value)
{
    WriteString(section, ident, IntToStr(value));
}

// Goes through ReadInteger, so any number other than 0 is true, and text that is no number gives
// the default.
bool TCustomIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TCustomIniFile::ReadFloat(const QString &section, const QString &ident, double defaultValue) const
{
    double value = defaultValue;
    // The result of the parser decides, not value, since a failed attempt might have changed it.
    return TryStrToFloat(ReadString(section, ident, QString()), value) ? value : defaultValue;
}

void TCustomIniFile::WriteFloat(const QString &section, const QString &ident, double value)
{
    WriteString(section, ident, FloatToStr(value));
}

namespace {

// A date-time read through one of the platform's parsers; the default for a missing value or other text.
TDateTime ReadDateTimeText(const TCustomIniFile &ini, const QString &section, const QString &ident,
                           TDateTime defaultValue, bool (*parse)(const QString &, TDateTime &))
{
    TDateTime value = defaultValue;
    // As in ReadFloat, a failed parse returns the default itself and not whatever value holds by
    // then.
    return parse(ini.ReadString(section, ident, QString()), value) ? value : defaultValue;
}

} // namespace

TDateTime TCustomIniFile::ReadDateTime(const QString &section, const QString &ident,
                                       TDateTime defaultValue) const
{
    return ReadDateTimeText(*this, section, ident, defaultValue, TryStrToDateTime);
}

TDateTime TCustomIniFile::ReadDate(const QString &section, const QString &ident, TDateTime defaultValue) const
{
    return ReadDateTimeText(*this, section, ident, defaultValue, TryStrToDate);
}

TDateTime TCustomIniFile::ReadTime(const QString &section, const QString &ident, TDateTime defaultValue) const
{
    return ReadDateTimeText(*this, section, ident, defaultValue, TryStrToTime);
}

void TCustomIniFile::WriteDateTime(const QString &section, const QString &ident, TDateTime value)
{
    WriteString(section, ident, DateTimeToStr(value));
}

void TCustomIniFile::WriteDate(const QString &section, const QString &ident, TDateTime value)
{
    WriteString(section, ident, DateToStr(value));
}

void TCustomIniFile::WriteTime(const QString &section, const QString &ident, TDateTime value)
{
    WriteString(section, ident, TimeToStr(value));
}

// This general version asks for the keys, so a section without keys counts as missing. TMemIniFile
// gives the same answer straight from its document.
bool TCustomIniFile::SectionExists(const QString &section) const
{
    QStringList keys;
    ReadSection(section, keys);
    return !keys.isEmpty();
}

// Compares lower-case forms one by one, using nothing but ReadSection, so it works for any derived
// class.
bool TCustomIniFile::ValueExists(const QString &section, const QString &ident) const
{
    QStringList keys;
    ReadSection(section, keys);
    const QString folded = LowerCase(ident);
    for (const QString &key : std::as_const(keys))
        if (LowerCase(key) == folded)
            return true;
    return false;
}

// ---- TMemIniFile ----

TMemIniFile::TMemIniFile(const QString &fileName)
    : TCustomIniFile(fileName)
{
    LoadValues();
}

// Starts from an empty document, which is also the result for an empty name or a missing file. The
// constructor calls this, so an unreadable file makes the construction throw.
void TMemIniFile::LoadValues()
{
    FDoc = TIniDocument();
    if (FFileName.isEmpty() || !TFileStamp::Of(FFileName).Exists)
        return;
    // A file that exists but cannot be read must not pass as empty: saving would wipe it.
    TDecodedText text;
    QString error;
    if (!LoadTextFile(FFileName, text, &error))
        throw EIniFileException(QStringLiteral("Cannot open file \"%1\". %2").arg(FFileName, error));
    FDoc.SetDecoded(text);
}

// Gives the value as it stands in the text; enclosing quotes stay, unlike in TIniFile.
QString TMemIniFile::ReadString(const QString &section, const QString &ident,
                                const QString &defaultValue) const
{
    QString value;
    return FDoc.FindValue(section, ident, value) ? value : defaultValue;
}

// Changes memory only; the file is untouched until UpdateFile.
void TMemIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    FDoc.WriteValue(section, ident, value);
}

void TMemIniFile::ReadSection(const QString &section, QStringList &strings) const
{
    strings = FDoc.KeyNames(section);
}

void TMemIniFile::ReadSections(QStringList &strings) const
{
    strings = FDoc.SectionNames();
}

void TMemIniFile::ReadSectionValues(const QString &section, QStringList &strings) const
{
    strings = FDoc.KeyValues(section);
}

bool TMemIniFile::SectionExists(const QString &section) const
{
    return FDoc.HasKeys(section);
}

bool TMemIniFile::ValueExists(const QString &section, const QString &ident) const
{
    QString value;
    return FDoc.FindValue(section, ident, value);
}

void TMemIniFile::EraseSection(const QString &section)
{
    FDoc.EraseSection(section);
}

void TMemIniFile::DeleteKey(const QString &section, const QString &ident)
{
    FDoc.DeleteKey(section, ident);
}

// Writes the whole document and throws if that fails or if there is no file name. The values in
// memory stay, so the call can be repeated.
void TMemIniFile::UpdateFile()
{
    QString error;
    if (FFileName.isEmpty() || !SaveFileAtomic(FFileName, FDoc.Bytes(), &error))
        throw EIniFileException(QStringLiteral("Cannot create file \"%1\". %2").arg(FFileName, error));
}

void TMemIniFile::Clear()
{
    FDoc.Clear();
}

void TMemIniFile::GetStrings(QStringList &strings) const
{
    strings = FDoc.Lines();
}

void TMemIniFile::SetStrings(const QStringList &strings)
{
    FDoc.SetLines(strings);
}

void TMemIniFile::Rename(const QString &fileName, bool reload)
{
    // Without reload the values in memory stay and the next UpdateFile writes them under the new
    // name. With reload they are dropped for those of the new file, and unsaved changes are lost.
    FFileName = fileName;
    if (reload)
        LoadValues();
}

// ---- TIniFile ----

TIniFile::TIniFile(const QString &fileName)
    : TCustomIniFile(fileName)
{}

// Brings FDoc up to date with the file; every read and write of this class goes through here
// first. A missing file loads as an empty document and is remembered as such until its stamp
// changes.
void TIniFile::Refresh(bool forWrite) const
{
    // The stamp is taken before the file is read. If the file changes in between, the stored stamp
    // is the older one, so the next call sees a difference and reads again.
    const TFileStamp stamp = TFileStamp::Of(FFileName);
    if (FLoaded && stamp == FStamp)
        return;
    FDoc = TIniDocument();
    FLoaded = false;
    if (stamp.Exists) {
        TDecodedText text;
        QString error;
        if (!LoadTextFile(FFileName, text, &error)) {
            // Reads give their defaults; a write must not replace a file it could not read.
            if (forWrite)
                throw EIniFileException(QStringLiteral("Unable to write to %1").arg(FFileName));
            // FLoaded stays false, so the next access tries the file again and does not rely on
            // the empty document.
            return;
        }
        FDoc.SetDecoded(text);
    }
    FStamp = stamp;
    FLoaded = true;
}

// The one path for changes: refresh, let the callback change the document, then save at once. The
// callback returns whether anything changed; if not, the file is not written.
template <typename Change> void TIniFile::Modify(Change change)
{
    Refresh(true);
    if (!change(FDoc))
        return;
    if (!SaveFileAtomic(FFileName, FDoc.Bytes())) {
        FLoaded = false; // the file still holds what it held: read it again next time
        throw EIniFileException(QStringLiteral("Unable to write to %1").arg(FFileName));
    }
    // Takes the stamp of the file just written, so the next access doesn't read its own output
    // back.
    FStamp = TFileStamp::Of(FFileName);
}

QString TIniFile::ReadString(const QString &section, const QString &ident, const QString &defaultValue) const
{
    Refresh(false);
    QString value;
    // Quotes are removed on reading only. The document keeps them, so saving another key leaves
    // this line as it was.
    return FDoc.FindValue(section, ident, value) ? Unquote(value) : defaultValue;
}

void TIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    Modify([&](TIniDocument &doc) { return doc.WriteValue(section, ident, value); });
}

void TIniFile::ReadSection(const QString &section, QStringList &strings) const
{
    Refresh(false);
    strings = FDoc.KeyNames(section);
}

void TIniFile::ReadSections(QStringList &strings) const
{
    Refresh(false);
    strings = FDoc.SectionNames();
}

void TIniFile::ReadSectionValues(const QString &section, QStringList &strings) const
{
    Refresh(false);
    // Unquote is applied to each value, so the list agrees with what ReadString returns.
    strings = FDoc.KeyValues(section, Unquote);
}

void TIniFile::EraseSection(const QString &section)
{
    Modify([&](TIniDocument &doc) { return doc.EraseSection(section); });
}

void TIniFile::DeleteKey(const QString &section, const QString &ident)
{
    Modify([&](TIniDocument &doc) { return doc.DeleteKey(section, ident); });
}

void TIniFile::UpdateFile()
{
    // Every change is already in the file.
}

} // namespace vtl
