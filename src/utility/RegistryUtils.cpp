/*
 * Stores settings as text: each typed reader fetches the string and hands it to a text conversion,
 * in nearly all cases with the caller's default, and each typed writer formats the value and
 * stores the string. These work on a key the caller has opened. The other routines make a
 * TRegistry of their own for each call, and AppRegKey builds the path that the program's own
 * reading and writing share.
 */
#include "utility/RegistryUtils.h"

#include "utility/Routine.h"

namespace vtl {

bool ReadRegBool(TRegistry &reg, const QString &name)
{
    return TextToBool(reg.ReadString(name));
}

bool ReadRegBoolDef(TRegistry &reg, const QString &name, bool defaultValue)
{
    return TextToBoolDef(reg.ReadString(name), defaultValue);
}

void WriteRegBool(TRegistry &reg, const QString &name, bool value)
{
    reg.WriteString(name, BoolToTrueFalse(value));
}

int ReadRegInteger(TRegistry &reg, const QString &name, int defaultValue)
{
    return StrToIntDef(reg.ReadString(name), defaultValue);
}

void WriteRegInteger(TRegistry &reg, const QString &name, int value)
{
    reg.WriteString(name, IntToStr(value));
}

double ReadRegFloat(TRegistry &reg, const QString &name, double defaultValue)
{
    return StrToFloatDef(reg.ReadString(name), defaultValue);
}

void WriteRegFloat(TRegistry &reg, const QString &name, double value)
{
    reg.WriteString(name, FloatToStr(value));
}

TDateTime ReadRegTime(TRegistry &reg, const QString &name, TDateTime defaultValue)
{
    return StrToDateTimeDef(reg.ReadString(name), defaultValue);
}

void WriteRegDateTime(TRegistry &reg, const QString &name, TDateTime value)
{
    reg.WriteString(name, DateTimeToStr(value));
}

TColor ReadRegColor(TRegistry &reg, const QString &name, TColor defaultValue)
{
    return StrToColorDef(reg.ReadString(name), defaultValue);
}

void WriteRegColor(TRegistry &reg, const QString &name, TColor value)
{
    reg.WriteString(name, ColorToString(value));
}

TPoint ReadRegPoint(TRegistry &reg, const QString &name, int defaultX, int defaultY)
{
    // TextToPoint takes no default, so its exceptions are turned into one here. The point is
    // replaced as a whole: one unreadable coordinate discards the other too.
    try {
        return TextToPoint(reg.ReadString(name));
    } catch (...) {
        return MakePoint(defaultX, defaultY);
    }
}

void WriteRegPoint(TRegistry &reg, const QString &name, const TPoint &value)
{
    reg.WriteString(name, PointToText(value));
}

namespace {

[[noreturn]] void failSaving()
{
    throw EError(QStringLiteral("Error encountered saving registry"));
}

} // namespace

void WriteRegistryString(const QString &key, const QString &name, const QString &value, HKEY root)
{
    TRegistry reg;
    reg.SetRootKey(root);
    if (!reg.OpenKey(key, true))
        failSaving();
    try {
        // Clearing a value that does not exist counts as success; only a deletion that was tried
        // and refused is a failure.
        if (!value.isEmpty())
            reg.WriteString(name, value);
        else if (reg.ValueExists(name) && !reg.DeleteValue(name))
            failSaving();
    } catch (const ERegistryException &) {
        // Registry exceptions end as the same EError as the other failures. The EError thrown
        // inside the try passes this handler, since it does not derive from ERegistryException.
        failSaving();
    }
}

QString ReadRegistryString(const QString &key, const QString &name, HKEY root)
{
    TRegistry reg(KEY_READ);
    reg.SetRootKey(root);
    if (!reg.OpenKeyReadOnly(key))
        return {};
    return reg.ReadString(name);
}

QString AppRegKey(const QString &product, const QString &section)
{
    QString key = QStringLiteral("SOFTWARE\\Morvik\\") + product;
    // Without a section the path ends at the product, with no trailing backslash.
    if (!section.isEmpty())
        key += u'\\' + section;
    return key;
}

void WriteAppRegString(const QString &product, const QString &section, const QString &name,
                       const QString &value)
{
    WriteRegistryString(AppRegKey(product, section), name, value, HKEY_CURRENT_USER);
}

QString ReadAppRegString(const QString &product, const QString &section, const QString &name)
{
    return ReadRegistryString(AppRegKey(product, section), name, HKEY_CURRENT_USER);
}

} // namespace vtl
