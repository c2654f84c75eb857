// Temporary number conversions for the INI and registry classes until SysUtils is in the tree.
#pragma once

#include <QLocale>
#include <QString>

namespace vtl::stub {

inline bool TryStrToInt(const QString &text, int &value)
{
    QString s = text.trimmed();
    bool neg = false;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        neg = s.startsWith(u'-');
        s.remove(0, 1);
    }
    // Stays false when no branch below matches, so an empty text or a second sign ("--5") is
    // refused before value is touched.
    bool ok = false;
    qint64 v = 0;
    if (s.startsWith(u'$'))
        v = s.mid(1).toLongLong(&ok, 16);
    else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = s.mid(2).toLongLong(&ok, 16);
    else if (!s.isEmpty() && s[0].isDigit())
        v = s.toLongLong(&ok, 10);
    if (!ok || v > 0xFFFFFFFFLL)
        return false;
    if (neg)
        v = -v;
    // "$FFFFFFFF" arrives as 4294967295 and loses 2^32 to become -1; "-$FFFFFFFF" lies below
    // INT_MIN and fails.
    if (v < INT_MIN || v > INT_MAX) {
        if (v > INT_MAX && v <= 0xFFFFFFFFLL)
            v -= 0x100000000LL;
        else
            return false;
    }
    value = static_cast<int>(v);
    return true;
}

inline int StrToIntDef(const QString &text, int defaultValue)
{
    // Needs no start value: it is read only when TryStrToInt has returned true and so has set it.
    int v;
    return TryStrToInt(text, v) ? v : defaultValue;
}

inline QString IntToStr(int value)
{
    return QString::number(value);
}

inline QString FloatToStr(double value)
{
    return QLocale::c().toString(value, 'g', 15);
}

inline bool TryStrToFloat(const QString &text, double &value)
{
    QString s = text.trimmed();
    // Makes "1,5" read as 1.5; a text with both marks, "1,234.5", becomes "1.234.5" and fails.
    s.replace(u',', u'.');
    bool ok = false;
    const double v = QLocale::c().toDouble(s, &ok);
    if (ok)
        value = v;
    return ok;
}

} // namespace vtl::stub
