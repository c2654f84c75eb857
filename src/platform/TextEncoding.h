// Text of files: decoding a file's bytes (UTF-8 when valid, else Windows-1252, the code page of files
// written by older programs) and encoding back to UTF-8, which is what the programs write.
#pragma once

#include <QByteArray>
#include <QString>

namespace vtl {

struct TDecodedText
{
    QString Text;
    bool Utf8 = true; // false: the bytes were not valid UTF-8 and were read as Windows-1252
    bool Bom = false; // the bytes began with a UTF-8 byte order mark (not part of Text)
};

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(const QByteArray &bytes);
// Every byte mapped: 0x80-0x9F to the Windows-1252 characters (the five unassigned ones to the
// control characters of the same number), the rest to the character of the same number.
QString DecodeWindows1252(const QByteArray &bytes);
// A leading UTF-8 byte order mark is remembered and dropped; the rest is read as UTF-8 when valid,
// else as Windows-1252.
TDecodedText DecodeText(const QByteArray &bytes);
QByteArray EncodeText(const QString &text, bool bom = false);

// The line break of the first line that has one ("\r\n", "\n" or "\r"); fallback when none.
QString DetectLineBreak(const QString &text, const QString &fallback = QStringLiteral("\n"));

// Reads and decodes a whole file. False (with a reason in errorText) when it cannot be read.
[[nodiscard]] bool LoadTextFile(const QString &fileName, TDecodedText &result, QString *errorText = nullptr);
// Writes bytes to a temporary file in the same folder, then renames it over fileName, so the old
// file stays whole when anything fails. False (with a reason in errorText) on failure.
[[nodiscard]] bool SaveFileAtomic(const QString &fileName, const QByteArray &bytes,
                                  QString *errorText = nullptr);

} // namespace vtl
