/*
 * Formats sizes, times and flags as text, and builds new names for files whose names collide on a
 * disc. The functions keep no state of their own: both collision renamers pad the name, split it
 * at its extension and advance the caller's counter, so the next call gets a different number.
 */
#include "burning/BurnText.h"

#include <cmath>
#include <cstdlib>

namespace vtl {

bool SameTextNoCase(const QString &a, const QString &b)
{
    return a.toUpper() == b.toUpper();
}

QString BoolToYesNo(bool value)
{
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString BytesToSizeText(bool noUnit, std::int64_t bytes)
{
    // Takes the magnitude in unsigned arithmetic, since negating the smallest 64-bit value would
    // overflow. The sign is dropped: -2048 gives "2 KB".
    const std::uint64_t size = bytes < 0 ? std::uint64_t(0) - std::uint64_t(bytes) : std::uint64_t(bytes);
    QString number;
    QString unit;
    if (size < 1024) {
        number = QString::number(size);
        unit = QStringLiteral(" b");
    } else if (size < 1048576) {
        // Whole division drops the rest, so 2047 bytes show as "1 KB"; only the GB branch keeps
        // two decimals.
        number = QString::number(size / 1024);
        unit = QStringLiteral(" KB");
    } else if (size < 1073741824) {
        number = QString::number(size / 1048576);
        unit = QStringLiteral(" MB");
    } else {
        number = QString::number(double(size) / 1073741824.0, 'f', 2);
        unit = QStringLiteral(" GB");
    }
    return noUnit ? number : number + unit;
}

QString ReplaceEveryText(const QString &text, const QString &find, const QString &replace)
{
    // An empty search text would match without moving forward, and the loop would not end.
    if (find.isEmpty())
        return text;
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(find, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        result += text.mid(from, at - from) + replace;
        // Continues behind the match in the source, so inserted text is not searched again: "aaa"
        // with "aa" replaced by "a" gives "aa".
        from = at + find.size();
    }
    return result + text.mid(from);
}

QString GetTimeFormatFor(double seconds)
{
    // The small addition lets a value rounded just below a whole second, such as 59.9999999, count
    // as 60.
    const qint64 whole = qint64(std::floor(seconds + 1e-6));
    const qint64 hours = whole / 3600;
    const qint64 minutes = (whole / 60) % 60;
    const qint64 secs = whole % 60;
    const QString tail =
        QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(secs, 2, 10, QLatin1Char('0'));
    // 75 seconds give "01:15" and 3661 give "1:01:01".
    return hours != 0 ? QStringLiteral("%1:").arg(hours) + tail : tail;
}

double AudioBytesToTime(std::uint32_t bytes)
{
    return double(bytes) / 176400.0;
}

namespace {

// Where the extension starts: a "." at the end of the name part (before a ";n" version) or up to
// four characters before it; the name's length when there is none.
qsizetype ExtensionStart(const QString &name)
{
    qsizetype end = name.size();
    if (name.size() >= 2 && name.at(name.size() - 2) == QLatin1Char(';'))
        end -= 2;
    // "MOVIE.MPG;1" is searched from index 9 back to 5, where the dot is. In "page.jpeg" the dot
    // lies five places before the end, so the name counts as having no extension.
    for (qsizetype at = end; at >= 0 && at >= end - 4; --at)
        if (at < name.size() && name.at(at) == QLatin1Char('.'))
            return at;
    return name.size();
}

QString Padded(QString name)
{
    while (name.size() < 2)
        name += QLatin1Char('0');
    return name;
}

} // namespace

QString RenameISO9660Collision(const QString &original, int &counter)
{
    const QString name = Padded(original);
    const qsizetype extStart = ExtensionStart(name);
    const QString extension = name.mid(extStart).left(10);
    const QString number = QString::number(counter);
    ++counter;
    // The digits take their room from the eight-character base, which keeps at least one
    // character: "LONGNAME.TXT" with counter 12 becomes "LONGNA12.TXT".
    const qsizetype room = std::max<qsizetype>(1, 8 - number.size());
    const QString base = name.left(extStart).left(room);
    return base + number + extension;
}

QString JolietSafeName(const QString &name)
{
    QString safe = name;
    for (QChar &c : safe)
        if (c.unicode() < 0x20 || c == QLatin1Char('*') || c == QLatin1Char('/') || c == QLatin1Char(':') ||
            c == QLatin1Char(';') || c == QLatin1Char('?') || c == QLatin1Char('\\'))
            c = QLatin1Char('_');
    return safe;
}

QString RenameJolietCollision(const QString &original, const QDateTime &when, int &counter)
{
    const QString name = Padded(original);
    const qsizetype extStart = ExtensionStart(name);
    const QString stamp = when.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    // "Film.avi" with counter 3 becomes "Film_", the stamp, "_3" and ".avi"; unlike the ISO 9660
    // form, nothing is shortened.
    const QString renamed = name.left(extStart) + QLatin1Char('_') + stamp + QLatin1Char('_') +
                            QString::number(counter) + name.mid(extStart);
    ++counter;
    // Cleaning comes last and covers the extension too, so a version mark ";1" ends up as "_1".
    return JolietSafeName(renamed);
}

} // namespace vtl
