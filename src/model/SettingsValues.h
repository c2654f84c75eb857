// The operations that the settings tables run over their values: set the defaults, read them from an
// open registry key, write them. A table is a function template that calls one member of the
// operation per value, with the value's name, its variable and its default:
//   op.Int(name, field, default)      any integer width; a number that does not fit gives the default
//   op.Choice(name, field, default, low, high)  one of the numbers low .. high, else the default (the
//                                               field may be an enum of those stored numbers)
//   op.Bool, op.String, op.Color, op.Float, op.Point(name, field, x, y)
// Strings read as empty give their default.
#pragma once

#include "platform/Graphics.h"
#include "platform/Registry.h"
#include "platform/SysUtils.h"
#include "platform/Types.h"
#include "utility/RegistryUtils.h"

#include <QString>
#include <cmath>
#include <utility>

namespace vtl::settings {

// An integer value that must fit T; anything else gives the default.
template <class T> T ReadIntValueOf(TRegistry &reg, const QString &name, T defaultValue)
{
    const int value = ReadRegInteger(reg, name, defaultValue);
    return std::in_range<T>(value) ? static_cast<T>(value) : defaultValue;
}

// One of the numbers low .. high; anything else (missing, not a number, another number) gives the
// default.
inline int ReadChoiceValue(TRegistry &reg, const QString &name, int low, int high, int defaultValue)
{
    const int value = ReadRegInteger(reg, name, defaultValue);
    return value >= low && value <= high ? value : defaultValue;
}

struct DefaultsOp
{
    template <class T, class D> void Int(const char *, T &field, D value) { field = static_cast<T>(value); }
    template <class T> void Choice(const char *, T &field, int value, int, int)
    {
        field = static_cast<T>(value);
    }
    void Bool(const char *, bool &field, bool value) { field = value; }
    void String(const char *, QString &field, const char *value) { field = QString::fromUtf8(value); }
    void Color(const char *, TColor &field, TColor value) { field = value; }
    void Float(const char *, float &field, float value) { field = value; }
    void Point(const char *, TPoint &field, int x, int y) { field = TPoint{x, y}; }
};

struct ReaderOp
{
    TRegistry &Reg;

    template <class T, class D> void Int(const char *name, T &field, D value)
    {
        field = ReadIntValueOf<T>(Reg, QString::fromUtf8(name), static_cast<T>(value));
    }
    template <class T> void Choice(const char *name, T &field, int value, int low, int high)
    {
        field = static_cast<T>(ReadChoiceValue(Reg, QString::fromUtf8(name), low, high, value));
    }
    void Bool(const char *name, bool &field, bool value)
    {
        field = ReadRegBoolDef(Reg, QString::fromUtf8(name), value);
    }
    void String(const char *name, QString &field, const char *value)
    {
        const QString text = Reg.ReadString(QString::fromUtf8(name));
        field = text.isEmpty() ? QString::fromUtf8(value) : text;
    }
    void Color(const char *name, TColor &field, TColor value)
    {
        field = ReadRegColor(Reg, QString::fromUtf8(name), value);
    }
    // Infinite, NaN and out-of-range texts count as malformed.
    void Float(const char *name, float &field, float value)
    {
        const double read = ReadRegFloat(Reg, QString::fromUtf8(name), value);
        field = std::isfinite(read) && std::abs(read) <= 3.0e38 ? static_cast<float>(read) : value;
    }
    void Point(const char *name, TPoint &field, int x, int y)
    {
        field = ReadRegPoint(Reg, QString::fromUtf8(name), x, y);
    }
};

struct WriterOp
{
    TRegistry &Reg;

    template <class T, class D> void Int(const char *name, T &field, D)
    {
        WriteRegInteger(Reg, QString::fromUtf8(name), field);
    }
    template <class T> void Choice(const char *name, T &field, int, int, int)
    {
        WriteRegInteger(Reg, QString::fromUtf8(name), static_cast<int>(field));
    }
    void Bool(const char *name, bool &field, bool) { WriteRegBool(Reg, QString::fromUtf8(name), field); }
    void String(const char *name, QString &field, const char *)
    {
        Reg.WriteString(QString::fromUtf8(name), field);
    }
    void Color(const char *name, TColor &field, TColor)
    {
        WriteRegColor(Reg, QString::fromUtf8(name), field);
    }
    void Float(const char *name, float &field, float) { WriteRegFloat(Reg, QString::fromUtf8(name), field); }
    void Point(const char *name, TPoint &field, int, int)
    {
        WriteRegPoint(Reg, QString::fromUtf8(name), field);
    }
};

} // namespace vtl::settings
