#include "platform/IniFiles.h"

#include "platform/SysUtils.h"
#include "platform/TextEncoding.h"

#include <sys/stat.h>

#include <QFile>

#include <utility>

namespace vtl {

namespace {

// A line break inside a name or value would split the line: it becomes a blank.
QString OneLine(const QString &text)
{
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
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
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

// ---- TIniDocument ----

TIniDocument::TIniDocument()
{
    Clear();
}

void TIniDocument::Clear()
{
    FSections.clear();
    FSections.emplace_back();
    FSectionIndexValid = false;
}

qsizetype TIniDocument::TSection::FindKey(const QString &foldedIdent) const
{
    if (!IndexValid) {
        // The first occurrence wins: walk backwards so earlier lines overwrite later ones.
        KeyIndex.clear();
        for (qsizetype i = qsizetype(Lines.size()) - 1; i >= 0; --i)
            if (Lines[i].LineKind == TLine::Key)
                KeyIndex.insert(LowerCase(Lines[i].Name), i);
        IndexValid = true;
    }
    return KeyIndex.value(foldedIdent, -1);
}

void TIniDocument::AddLine(const QString &text, const QString &lineBreak)
{
    TLine line;
    line.Text = text;
    line.Break = lineBreak;
    const QString trimmed = Trim(text);
    if (trimmed.size() >= 2 && trimmed.front() == u'[' && trimmed.back() == u']') {
        TSection section;
        section.Name = Trim(trimmed.mid(1, trimmed.size() - 2));
        section.Header = std::move(line);
        section.HasHeader = true;
        FSections.push_back(std::move(section));
        return;
    }
    TSection &section = FSections.back();
    if (section.HasHeader && !trimmed.startsWith(u';')) {
        const qsizetype eq = text.indexOf(u'=');
        if (eq >= 0) {
            line.LineKind = TLine::Key;
            line.Name = Trim(text.left(eq));
            line.Value = Trim(text.mid(eq + 1));
        }
    }
    section.Lines.push_back(std::move(line));
}

void TIniDocument::SetText(const QString &text)
{
    Clear();
    LineBreak = DetectLineBreak(text);
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        const qsizetype breakLength = (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ? 2 : 1;
        AddLine(text.mid(start, i - start), text.mid(i, breakLength));
        i += breakLength - 1;
        start = i + 1;
    }
    if (start < n)
        AddLine(text.mid(start), QString());
}

QString TIniDocument::Text() const
{
    QString result;
    for (const TSection &section : FSections) {
        if (section.HasHeader)
            result += section.Header.Text + section.Header.Break;
        for (const TLine &line : section.Lines)
            result += line.Text + line.Break;
    }
    return result;
}

void TIniDocument::SetDecoded(const TDecodedText &decoded)
{
    SetText(decoded.Text);
    Bom = decoded.Bom;
}

QByteArray TIniDocument::Bytes() const
{
    return EncodeText(Text(), Bom);
}

QStringList TIniDocument::Lines() const
{
    QStringList result;
    for (const TSection &section : FSections) {
        if (section.HasHeader)
            result.append(section.Header.Text);
        for (const TLine &line : section.Lines)
            result.append(line.Text);
    }
    return result;
}

void TIniDocument::SetLines(const QStringList &lines)
{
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
    for (qsizetype i = qsizetype(FSections.size()) - 1; i >= 1; --i)
        FSectionIndex.insert(LowerCase(FSections[i].Name), i);
    FSectionIndexValid = true;
}

const TIniDocument::TSection *TIniDocument::FindSection(const QString &section) const
{
    if (!FSectionIndexValid)
        RebuildSectionIndex();
    const qsizetype i = FSectionIndex.value(LowerCase(section), -1);
    return i < 0 ? nullptr : &FSections[i];
}

TIniDocument::TSection *TIniDocument::FindSection(const QString &section)
{
    return const_cast<TSection *>(std::as_const(*this).FindSection(section));
}

void TIniDocument::TerminateLastLine()
{
    for (auto s = FSections.rbegin(); s != FSections.rend(); ++s) {
        TLine *last = !s->Lines.empty() ? &s->Lines.back() : (s->HasHeader ? &s->Header : nullptr);
        if (last) {
            if (last->Break.isEmpty())
                last->Break = LineBreak;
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
            if (!IsBlank(last->Text)) {
                TLine blank;
                blank.Break = LineBreak;
                FSections.back().Lines.push_back(std::move(blank));
            }
            break;
        }
    }
    TSection section;
    section.Name = name;
    section.Header.Text = u'[' + name + u']';
    section.Header.Break = LineBreak;
    section.HasHeader = true;
    section.IndexValid = true;
    FSections.push_back(std::move(section));
    if (FSectionIndexValid && !FSectionIndex.contains(LowerCase(name)))
        FSectionIndex.insert(LowerCase(name), qsizetype(FSections.size()) - 1);
    return FSections.back();
}

bool TIniDocument::FindValue(const QString &section, const QString &ident, QString &value) const
{
    const TSection *s = FindSection(section);
    if (!s)
        return false;
    const qsizetype i = s->FindKey(LowerCase(ident));
    if (i < 0)
        return false;
    value = s->Lines[i].Value;
    return true;
}

bool TIniDocument::WriteValue(const QString &section, const QString &ident, const QString &value)
{
    const QString name = OneLine(ident);
    const QString text = OneLine(value);
    TSection *s = FindSection(OneLine(section));
    if (!s)
        s = &AppendSection(OneLine(section));
    const QString folded = LowerCase(name);
    const qsizetype i = s->FindKey(folded);
    if (i >= 0) {
        TLine &line = s->Lines[i];
        if (line.Value == text)
            return false;
        line.Text = line.Name + u'=' + text;
        line.Value = text;
        return true;
    }
    // After the last key of the section, before the blank lines and comments that end it.
    qsizetype at = qsizetype(s->Lines.size());
    while (at > 0 && s->Lines[at - 1].LineKind != TLine::Key)
        --at;
    if (at == qsizetype(s->Lines.size()) && s == &FSections.back())
        TerminateLastLine();
    TLine line;
    line.Text = name + u'=' + text;
    line.Break = LineBreak;
    line.LineKind = TLine::Key;
    line.Name = name;
    line.Value = text;
    s->Lines.insert(s->Lines.begin() + at, std::move(line));
    // Only non-key lines followed the new one, so the key index stays right.
    if (s->IndexValid)
        s->KeyIndex.insert(folded, at);
    return true;
}

bool TIniDocument::AddSection(const QString &section)
{
    if (FindSection(OneLine(section)))
        return false;
    AppendSection(OneLine(section));
    return true;
}

bool TIniDocument::EraseSection(const QString &section)
{
    const QString folded = LowerCase(section);
    const auto old = FSections.size();
    std::erase_if(FSections, [&](const TSection &s) { return s.HasHeader && LowerCase(s.Name) == folded; });
    if (FSections.size() == old)
        return false;
    FSectionIndexValid = false;
    return true;
}

bool TIniDocument::DeleteKey(const QString &section, const QString &ident)
{
    TSection *s = FindSection(section);
    if (!s)
        return false;
    const QString folded = LowerCase(ident);
    const auto removed = std::erase_if(s->Lines, [&](const TLine &line) {
        return line.LineKind == TLine::Key && LowerCase(line.Name) == folded;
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
    for (qsizetype i = 1; i < qsizetype(FSections.size()); ++i)
        if (FSectionIndex.value(LowerCase(FSections[i].Name)) == i)
            result.append(FSections[i].Name);
    return result;
}

bool TIniDocument::HasSection(const QString &section) const
{
    return FindSection(section) != nullptr;
}

QStringList TIniDocument::Keys(const QString &section, bool withValues,
                               QString (*valueText)(const QString &)) const
{
    QStringList result;
    const TSection *s = FindSection(section);
    if (!s)
        return result;
    for (qsizetype i = 0; i < qsizetype(s->Lines.size()); ++i) {
        const TLine &line = s->Lines[i];
        if (line.LineKind != TLine::Key || s->FindKey(LowerCase(line.Name)) != i)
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
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return stamp;
    stamp.Exists = true;
    stamp.Device = st.st_dev;
    stamp.Inode = st.st_ino;
    stamp.Size = st.st_size;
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
    return StrToIntDef(ReadString(section, ident, QString()), defaultValue);
}

void TCustomIniFile::WriteInteger(const QString &section, const QString &ident, int value)
{
    WriteString(section, ident, IntToStr(value));
}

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

bool TCustomIniFile::SectionExists(const QString &section) const
{
    QStringList keys;
    ReadSection(section, keys);
    return !keys.isEmpty();
}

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

QString TMemIniFile::ReadString(const QString &section, const QString &ident,
                                const QString &defaultValue) const
{
    QString value;
    return FDoc.FindValue(section, ident, value) ? value : defaultValue;
}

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

void TMemIniFile::EraseSection(const QString &section)
{
    FDoc.EraseSection(section);
}

void TMemIniFile::DeleteKey(const QString &section, const QString &ident)
{
    FDoc.DeleteKey(section, ident);
}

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
    FFileName = fileName;
    if (reload)
        LoadValues();
}

// ---- TIniFile ----

TIniFile::TIniFile(const QString &fileName)
    : TCustomIniFile(fileName)
{}

void TIniFile::Refresh(bool forWrite) const
{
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
            return;
        }
        FDoc.SetDecoded(text);
    }
    FStamp = stamp;
    FLoaded = true;
}

template <typename Change> void TIniFile::Modify(Change change)
{
    Refresh(true);
    if (!change(FDoc))
        return;
    if (!SaveFileAtomic(FFileName, FDoc.Bytes())) {
        FLoaded = false; // the file still holds what it held: read it again next time
        throw EIniFileException(QStringLiteral("Unable to write to %1").arg(FFileName));
    }
    FStamp = TFileStamp::Of(FFileName);
}

QString TIniFile::ReadString(const QString &section, const QString &ident, const QString &defaultValue) const
{
    Refresh(false);
    QString value;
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
