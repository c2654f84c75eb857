// The operations that the settings tables run over their values: set the defaults, read them from an
// open registry key, write them. A table is a function template that calls one member of the
// operation per value, with the value's name, its variable and its default:
//   op.Int(name, field, default)      any integer width; a number that does not fit gives the default
//   op.Bool, op.String, op.Color, op.Float, op.Point(name, field, x, y)
// Strings read as empty give their default.
#pragma once

#include "Graphics.h"
#include "QRoutine.h"
#include "Registry.h"
#include "SysUtils.h"
#include "Types.h"

#include <QString>
#include <cmath>
#include <utility>

namespace vtl::settings {

// Typed values of an open key in the program's text forms (every value is a string). A missing
// value reads as empty and gives the default, as does any text that is not of the type.
inline bool ReadBoolValue(const TRegistry &reg, const QString &name, bool defaultValue)
{
    return TextToBoolDef(reg.ReadString(name), defaultValue);
}
// Raises EQFunctionError "Not a boolean string" for a missing value or other text.
inline bool ReadBoolValueStrict(const TRegistry &reg, const QString &name)
{
    return TextToBool(reg.ReadString(name));
}
inline int ReadIntValue(const TRegistry &reg, const QString &name, int defaultValue)
{
    return StrToIntDef(reg.ReadString(name), defaultValue);
}
inline double ReadFloatValue(const TRegistry &reg, const QString &name, double defaultValue)
{
    return TextToFloatDef(reg.ReadString(name), defaultValue);
}
inline TColor ReadColorValue(const TRegistry &reg, const QString &name, TColor defaultValue)
{
    return StrToColorDef(reg.ReadString(name), defaultValue);
}
inline TPoint ReadPointValue(const TRegistry &reg, const QString &name, int x, int y)
{
    try {
        return TextToPoint(reg.ReadString(name));
    } catch (const Exception &) {
        return TPoint{x, y};
    }
}
inline void WriteBoolValue(TRegistry &reg, const QString &name, bool value)
{
    reg.WriteString(name, BoolToTrueFalse(value));
}
inline void WriteIntValue(TRegistry &reg, const QString &name, int value)
{
    reg.WriteString(name, IntToStr(value));
}
inline void WriteFloatValue(TRegistry &reg, const QString &name, double value)
{
    reg.WriteString(name, FloatToStr(value));
}
inline void WriteColorValue(TRegistry &reg, const QString &name, TColor value)
{
    reg.WriteString(name, ColorToString(value));
}
inline void WritePointValue(TRegistry &reg, const QString &name, const TPoint &value)
{
    reg.WriteString(name, PointToText(value));
}

// An integer value that must fit T; anything else gives the default.
template <class T> T ReadIntValueOf(TRegistry &reg, const QString &name, T defaultValue)
{
    const int value = ReadIntValue(reg, name, defaultValue);
    return std::in_range<T>(value) ? static_cast<T>(value) : defaultValue;
}

struct DefaultsOp
{
    template <class T, class D> void Int(const char *, T &field, D value) { field = static_cast<T>(value); }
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
    void Bool(const char *name, bool &field, bool value)
    {
        field = ReadBoolValue(Reg, QString::fromUtf8(name), value);
    }
    void String(const char *name, QString &field, const char *value)
    {
        const QString text = Reg.ReadString(QString::fromUtf8(name));
        field = text.isEmpty() ? QString::fromUtf8(value) : text;
    }
    void Color(const char *name, TColor &field, TColor value)
    {
        field = ReadColorValue(Reg, QString::fromUtf8(name), value);
    }
    // Infinite, NaN and out-of-range texts count as malformed.
    void Float(const char *name, float &field, float value)
    {
        const double read = ReadFloatValue(Reg, QString::fromUtf8(name), value);
        field = std::isfinite(read) && std::abs(read) <= 3.0e38 ? static_cast<float>(read) : value;
    }
    void Point(const char *name, TPoint &field, int x, int y)
    {
        field = ReadPointValue(Reg, QString::fromUtf8(name), x, y);
    }
};

struct WriterOp
{
    TRegistry &Reg;

    template <class T, class D> void Int(const char *name, T &field, D)
    {
        WriteIntValue(Reg, QString::fromUtf8(name), field);
    }
    void Bool(const char *name, bool &field, bool) { WriteBoolValue(Reg, QString::fromUtf8(name), field); }
    void String(const char *name, QString &field, const char *)
    {
        Reg.WriteString(QString::fromUtf8(name), field);
    }
    void Color(const char *name, TColor &field, TColor)
    {
        WriteColorValue(Reg, QString::fromUtf8(name), field);
    }
    void Float(const char *name, float &field, float)
    {
        WriteFloatValue(Reg, QString::fromUtf8(name), field);
    }
    void Point(const char *name, TPoint &field, int, int)
    {
        WritePointValue(Reg, QString::fromUtf8(name), field);
    }
};

} // namespace vtl::settings
