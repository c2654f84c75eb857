// Small INI helpers used across the program and the text codecs of free-text values.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/Graphics.h"
#include "platform/SysUtils.h"

namespace vtl {

class TCustomIniFile;

// Captions and word transition texts of frames: every double quote becomes "&quot" and the text is
// enclosed in "~", so that leading and trailing blanks survive. An empty text stays empty.
QString EncodeIniText(const QString &text);
// Replaces every "&quot" (any case) by a double quote, then removes an enclosing pair of "~" from a
// value of at least three characters.
QString DecodeIniText(const QString &text);

// Line breaks in INI values. A line of an INI file cannot hold a line break: a raw one would end the
// value and turn the rest into a line of its own (a new key, or even a section). Every text value
// written to a project file therefore goes through EncodeIniLineBreaks and every value read back
// through DecodeIniLineBreaks:
//   carriage return -> "&#13;"    line feed -> "&#10;"    "&" that begins "&#" -> "&#38;"
//   blanks and control characters at either end, which a reader would trim -> "&#32;", "&#9;" ...
// and, only where the caller asks for it, "=" -> "&#61;" (keys) and "|" -> "&#124;" (frame file names,
// where a "|" would read as the older one-line frame form). The rule for "&" keeps a value that itself
// holds one of these sequences unchanged through a write and a read. A value without a line break,
// without blanks at its ends and without "&#" is written unchanged, so files of older versions read as
// before (only a literal "&#0;" to "&#32;", "&#38;", "&#61;" or "&#124;" in such a file now reads as the
// character it stands for).
QString EncodeIniLineBreaks(const QString &text, const QString &alsoEscape = QString());
QString DecodeIniLineBreaks(const QString &text);
// The codec for a key made from outside text (a file name): "=" would end the key.
QString EncodeIniKey(const QString &text);

// Helpers that open a file by name; every error is swallowed.
bool ReadIniSectionKeys(QStringList &list, const QString &fileName, const QString &section);
bool ReadIniSectionNames(QStringList &list, const QString &fileName);
QString ReadIniFileString(const QString &fileName, const QString &section, const QString &key,
                          const QString &defaultValue);
int ReadIniFileInteger(const QString &fileName, const QString &section, const QString &key, int defaultValue);
void WriteIniFileString(const QString &fileName, const QString &section, const QString &key,
                        const QString &value);
void WriteIniFileInteger(const QString &fileName, const QString &section, const QString &key, int value);

// Typed values of an open INI object in the program's text forms.
bool ReadIniBool(TCustomIniFile &ini, const QString &section, const QString &key, bool defaultValue);
// A date-time reads in the fixed form and in the short local forms older versions wrote.
TDateTime ReadIniDateTime(TCustomIniFile &ini, const QString &section, const QString &key,
                          TDateTime defaultValue);
int ReadIniInteger(TCustomIniFile &ini, const QString &section, const QString &key, int defaultValue);
void WriteIniBool(TCustomIniFile &ini, const QString &section, const QString &key, bool value);
void WriteIniDateTime(TCustomIniFile &ini, const QString &section, const QString &key, TDateTime value);
void WriteIniInteger(TCustomIniFile &ini, const QString &section, const QString &key, int value);

// Font styles as three letters: "B" or "-", "I" or "-", "U" or "-".
QString FontStyleToText(TFontStyles style);
// Any character but "-" sets the style of its place ("XYZ" is bold, italic and underline). A text
// that is not three characters long gives bold when defaultBold is set, else no style.
TFontStyles TextToFontStyle(const QString &text, bool defaultBold);

} // namespace vtl
