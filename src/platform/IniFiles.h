// INI files: the platform's INI classes.
//
// - Sections and keys compare case-insensitively (ASCII letters only); the first occurrence of a
//   section or key wins, and the order of sections and keys is kept.
// - A key line is "key=value": the value is the text after the first "=", blanks around key and value
//   trimmed; no escaping, no lists. Lines beginning with ";" are comments.
// - Lines that are not key lines (comments, blank lines, text before the first section) are kept, so a
//   file read and written back unchanged keeps its bytes, its line breaks and its byte order mark.
//   Files are read as UTF-8, or as Windows-1252 when not valid UTF-8, and written as UTF-8.
// - New lines take the file's own line break ("\n" for a new file); a new section is appended at the
//   end after a blank line, a new key after the last key of its section.
// - Line breaks in written section names, keys and values become blanks: they would otherwise change
//   the file's structure.
// - Files are written atomically (a temporary file in the same folder, then a rename); a failed write
//   raises EIniFileException and leaves the old file as it was.
#pragma once

#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "platform/TextEncoding.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <sys/types.h>
#include <vector>

namespace vtl {

// A failure to read or write an INI file.
class EIniFileException : public Exception
{
public:
    using Exception::Exception;
};

// The parsed text of an INI file, lines and all. Shared by the INI classes and the registry store.
class TIniDocument
{
public:
    TIniDocument();

    void Clear();
    // Parses decoded text (line breaks "\r\n", "\n" and "\r" are all recognised and kept).
    void SetText(const QString &text);
    QString Text() const;
    // Parses a file's decoded text; remembers its byte order mark.
    void SetDecoded(const TDecodedText &decoded);
    // The text as UTF-8, with a byte order mark when the file had one.
    QByteArray Bytes() const;
    // The whole text as lines without their line breaks.
    QStringList Lines() const;
    void SetLines(const QStringList &lines);

    // False when the section or the key is missing.
    bool FindValue(const QString &section, const QString &ident, QString &value) const;
    // Writes or adds a key, adding the section when missing. False when nothing changed.
    bool WriteValue(const QString &section, const QString &ident, const QString &value);
    // Adds an empty section unless it exists. False when it existed.
    bool AddSection(const QString &section);
    // Removes every occurrence of the section with its lines. False when it was missing.
    bool EraseSection(const QString &section);
    // Removes the key (and any repeated lines of it) from the section. False when it was missing.
    bool DeleteKey(const QString &section, const QString &ident);

    // Distinct section names in order of first appearance (empty sections too).
    QStringList SectionNames() const;
    bool HasSection(const QString &section) const;
    // Keys of the section in file order (a repeated key once).
    QStringList KeyNames(const QString &section) const;
    // "key=value" lines of the section in file order; valueText, when given, turns each value into
    // the text listed.
    QStringList KeyValues(const QString &section, QString (*valueText)(const QString &) = nullptr) const;
    // True when the section holds at least one key.
    bool HasKeys(const QString &section) const;

    bool Bom = false;
    // Line break of new lines: the file's own, "\n" when it had none.
    QString LineBreak = QStringLiteral("\n");

private:
    // A section or key name, compared and hashed with ASCII letters folded, without a folded copy. The
    // hash is worked out once, so that growing a table or probing it does not read the names again.
    struct TFoldedName
    {
        explicit TFoldedName(const QString &name)
            : Name(name)
            , Hash(FoldedHash(name))
        {}
        QString Name;
        size_t Hash;

        static size_t FoldedHash(const QString &name) noexcept
        {
            size_t h = 0xcbf29ce484222325u;
            for (const QChar c : name) {
                char16_t u = c.unicode();
                if (u >= u'A' && u <= u'Z')
                    u = char16_t(u + 32);
                h = (h ^ u) * 0x100000001b3u;
            }
            return h;
        }
        friend bool operator==(const TFoldedName &a, const TFoldedName &b) noexcept
        {
            const qsizetype n = a.Name.size();
            if (a.Hash != b.Hash || n != b.Name.size())
                return false;
            const QChar *x = a.Name.constData();
            const QChar *y = b.Name.constData();
            for (qsizetype i = 0; i < n; ++i) {
                char16_t u = x[i].unicode();
                char16_t v = y[i].unicode();
                if (u == v)
                    continue;
                if (u >= u'A' && u <= u'Z')
                    u = char16_t(u + 32);
                if (v >= u'A' && v <= u'Z')
                    v = char16_t(v + 32);
                if (u != v)
                    return false;
            }
            return true;
        }
        friend size_t qHash(const TFoldedName &key, size_t seed = 0) noexcept
        {
            // The table picks buckets by the low bits: mix the high ones down.
            size_t h = key.Hash ^ seed;
            h ^= h >> 33;
            h *= 0xff51afd7ed558ccdu;
            h ^= h >> 33;
            return h;
        }
    };
    enum class TBreak : quint8
    {
        None,
        LF,
        CRLF,
        CR
    };
    struct TLine
    {
        enum Kind : quint8
        {
            Other,
            Key
        };
        // The raw line without its break; for a key line only when it is not exactly Name=Value.
        QString Text;
        QString Name;  // key, trimmed
        QString Value; // value, trimmed
        Kind LineKind = Other;
        TBreak Break = TBreak::None; // empty for a last line without one
        bool Plain = false;          // a key line whose raw text is Name=Value

        qsizetype RawSize() const;
        void AppendRaw(QString &out) const;
        QString Raw() const;
    };
    struct TSection
    {
        QString Name; // empty and without header for the lines before the first section
        TLine Header; // the "[name]" line
        bool HasHeader = false;
        std::vector<TLine> Lines;
        // Key -> index of its first line; rebuilt after removals.
        mutable QHash<TFoldedName, qsizetype> KeyIndex;
        mutable bool IndexValid = false;
        qsizetype FindKey(const QString &ident) const;
        void Invalidate() { IndexValid = false; }
    };

    void AddLine(QStringView text, TBreak lineBreak);
    TBreak NewLineBreak() const;
    const TSection *FindSection(const QString &section) const;
    TSection *FindSection(const QString &section);
    TSection &AppendSection(const QString &name);
    // Makes sure the last line of the text ends with a line break before more lines follow.
    void TerminateLastLine();
    void RebuildSectionIndex() const;
    QStringList Keys(const QString &section, bool withValues, QString (*valueText)(const QString &)) const;

    std::vector<TSection> FSections; // FSections[0]: the lines before the first section
    mutable QHash<TFoldedName, qsizetype> FSectionIndex;
    mutable bool FSectionIndexValid = false;
};

// The identity of a file's present version: it changes whenever the file is replaced or written.
struct TFileStamp
{
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    qint64 ModifiedNs = 0;
    qint64 ChangedNs = 0;

    static TFileStamp Of(const QString &fileName);
    bool operator==(const TFileStamp &) const = default;
};

// The common interface of the INI classes.
class TCustomIniFile
{
public:
    explicit TCustomIniFile(QString fileName);
    virtual ~TCustomIniFile();
    TCustomIniFile(const TCustomIniFile &) = delete;
    TCustomIniFile &operator=(const TCustomIniFile &) = delete;

    const QString &FileName() const { return FFileName; }

    virtual QString ReadString(const QString &section, const QString &ident,
                               const QString &defaultValue) const = 0;
    virtual void WriteString(const QString &section, const QString &ident, const QString &value) = 0;
    // Decimal or hexadecimal ("$1F", "0x1F"); the default for a missing value or other text.
    int ReadInteger(const QString &section, const QString &ident, int defaultValue) const;
    void WriteInteger(const QString &section, const QString &ident, int value);
    // An integer, non-zero for true; the default for a missing value or other text.
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const;
    // "1" or "0".
    void WriteBool(const QString &section, const QString &ident, bool value);
    // "." or "," as decimal separator; the default for a missing value or other text.
    double ReadFloat(const QString &section, const QString &ident, double defaultValue) const;
    // Written with "." whatever the locale.
    void WriteFloat(const QString &section, const QString &ident, double value);
    // The platform's date-time texts (SysUtils); the default for a missing value or other text.
    TDateTime ReadDateTime(const QString &section, const QString &ident, TDateTime defaultValue) const;
    TDateTime ReadDate(const QString &section, const QString &ident, TDateTime defaultValue) const;
    TDateTime ReadTime(const QString &section, const QString &ident, TDateTime defaultValue) const;
    void WriteDateTime(const QString &section, const QString &ident, TDateTime value);
    void WriteDate(const QString &section, const QString &ident, TDateTime value);
    void WriteTime(const QString &section, const QString &ident, TDateTime value);

    // Fill strings (cleared first).
    virtual void ReadSection(const QString &section, QStringList &strings) const = 0;
    virtual void ReadSections(QStringList &strings) const = 0;
    virtual void ReadSectionValues(const QString &section, QStringList &strings) const = 0;
    // True when the section holds at least one key.
    virtual bool SectionExists(const QString &section) const;
    virtual bool ValueExists(const QString &section, const QString &ident) const;
    virtual void EraseSection(const QString &section) = 0;
    virtual void DeleteKey(const QString &section, const QString &ident) = 0;
    // Writes pending changes to the file; raises EIniFileException on failure.
    virtual void UpdateFile() = 0;

protected:
    QString FFileName;
};

// Everything in memory: the file is read when the object is created (a missing file or an empty
// name reads as empty) and written only by UpdateFile.
class TMemIniFile : public TCustomIniFile
{
public:
    explicit TMemIniFile(const QString &fileName = QString());

    QString ReadString(const QString &section, const QString &ident,
                       const QString &defaultValue) const override;
    void WriteString(const QString &section, const QString &ident, const QString &value) override;
    void ReadSection(const QString &section, QStringList &strings) const override;
    void ReadSections(QStringList &strings) const override;
    void ReadSectionValues(const QString &section, QStringList &strings) const override;
    bool SectionExists(const QString &section) const override;
    bool ValueExists(const QString &section, const QString &ident) const override;
    void EraseSection(const QString &section) override;
    void DeleteKey(const QString &section, const QString &ident) override;
    void UpdateFile() override;

    void Clear();
    // The whole file as lines.
    void GetStrings(QStringList &strings) const;
    void SetStrings(const QStringList &strings);
    // Binds the object to another file; with reload, its contents replace the present ones.
    void Rename(const QString &fileName, bool reload);

private:
    void LoadValues();
    TIniDocument FDoc;
};

// Write-through: every change is written to the file at once (UpdateFile has nothing left to do).
// Reads see changes made to the file by others. A value enclosed in a pair of the same quote
// characters (double or single) reads without them.
class TIniFile : public TCustomIniFile
{
public:
    explicit TIniFile(const QString &fileName);

    QString ReadString(const QString &section, const QString &ident,
                       const QString &defaultValue) const override;
    void WriteString(const QString &section, const QString &ident, const QString &value) override;
    void ReadSection(const QString &section, QStringList &strings) const override;
    void ReadSections(QStringList &strings) const override;
    void ReadSectionValues(const QString &section, QStringList &strings) const override;
    void EraseSection(const QString &section) override;
    void DeleteKey(const QString &section, const QString &ident) override;
    void UpdateFile() override;

private:
    // Re-reads the file when it changed since it was last read. A file that cannot be read reads as
    // empty, except for a write, which raises.
    void Refresh(bool forWrite) const;
    template <typename Change> void Modify(Change change);

    mutable TIniDocument FDoc;
    mutable TFileStamp FStamp;
    mutable bool FLoaded = false;
};

} // namespace vtl
