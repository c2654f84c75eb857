#include "platform/TextEncoding.h"

#include "platform/OutsideFile.h"

#include <QFile>
#include <QSaveFile>

#include <array>

namespace vtl {

namespace {

// Windows-1252 characters of the bytes 0x80-0x9F; unassigned bytes keep their own number.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr unsigned char Bom0 = 0xEF, Bom1 = 0xBB, Bom2 = 0xBF;

bool HasBom(const QByteArray &bytes)
{
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == Bom0 &&
           static_cast<unsigned char>(bytes[1]) == Bom1 && static_cast<unsigned char>(bytes[2]) == Bom2;
}

// Writes all of bytes. A short write (a full disk, a file size limit) sets no error of its own: the
// rest is written again, and that write fails with the system's reason.
bool WriteWhole(QFileDevice &file, const QByteArray &bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0)
            return false;
        written += count;
    }
    return true;
}

} // namespace

bool IsValidUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0)
                lo = 0xA0; // overlong
            else if (c == 0xED)
                hi = 0x9F; // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0)
                lo = 0x90; // overlong
            else if (c == 0xF4)
                hi = 0x8F; // above U+10FFFF
        } else {
            return false;
        }
        if (n - i <= extra)
            return false;
        if (p[i + 1] < lo || p[i + 1] > hi)
            return false;
        for (int k = 2; k <= extra; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}

QString DecodeWindows1252(const QByteArray &bytes)
{
    QString result(bytes.size(), Qt::Uninitialized);
    QChar *out = result.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        out[i] = (c >= 0x80 && c <= 0x9F) ? QChar(Cp1252High[c - 0x80]) : QChar(char16_t(c));
    }
    return result;
}

TDecodedText DecodeText(const QByteArray &bytes)
{
    TDecodedText result;
    result.Bom = HasBom(bytes);
    const QByteArray body = result.Bom ? bytes.sliced(3) : bytes;
    result.Utf8 = IsValidUtf8(body);
    result.Text = result.Utf8 ? QString::fromUtf8(body) : DecodeWindows1252(body);
    return result;
}

QByteArray EncodeText(const QString &text, bool bom)
{
    QByteArray result;
    if (bom)
        result.append("\xEF\xBB\xBF", 3);
    result.append(text.toUtf8());
    return result;
}

QString DetectLineBreak(const QString &text, const QString &fallback)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n')
            return QStringLiteral("\n");
        if (text[i] == u'\r')
            return (i + 1 < text.size() && text[i + 1] == u'\n') ? QStringLiteral("\r\n")
                                                                 : QStringLiteral("\r");
    }
    return fallback;
}

bool LoadTextFile(const QString &fileName, TDecodedText &result, QString *errorText)
{
    const TResult<QByteArray> bytes = ReadOutsideFile(fileName, MaxTextFileBytes);
    if (!bytes) {
        if (errorText)
            *errorText = bytes.Error();
        return false;
    }
    result = DecodeText(bytes.Value());
    return true;
}

bool SaveFileAtomic(const QString &fileName, const QByteArray &bytes, QString *errorText)
{
    QSaveFile file(fileName);
    file.setDirectWriteFallback(false);
    // Unbuffered, so that a short write (a full disk) shows in write's count: a buffered short flush
    // lets commit rename a truncated file over the old one.
    // The size is checked again before the rename: only a whole new file replaces the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !WriteWhole(file, bytes) ||
        file.error() != QFileDevice::NoError || file.size() != bytes.size() || !file.commit()) {
        if (errorText)
            *errorText = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace vtl
