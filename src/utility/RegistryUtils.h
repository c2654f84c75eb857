// Typed settings in the registry, every value kept as readable text: readers and writers on a registry
// object the caller has opened on a key, and routines that open a key for one string and close it.
#pragma once

#include "platform/Graphics.h"
#include "platform/Registry.h"
#include "platform/SysUtils.h"
#include "platform/Types.h"

#include <QString>

namespace vtl {

// A missing value or any text but the Boolean words raises EQFunctionError "Not a boolean string".
bool ReadRegBool(TRegistry &reg, const QString &name);
bool ReadRegBoolDef(TRegistry &reg, const QString &name, bool defaultValue);
void WriteRegBool(TRegistry &reg, const QString &name, bool value);
int ReadRegInteger(TRegistry &reg, const QString &name, int defaultValue);
void WriteRegInteger(TRegistry &reg, const QString &name, int value);
double ReadRegFloat(TRegistry &reg, const QString &name, double defaultValue);
void WriteRegFloat(TRegistry &reg, const QString &name, double value);
TDateTime ReadRegTime(TRegistry &reg, const QString &name, TDateTime defaultValue);
void WriteRegDateTime(TRegistry &reg, const QString &name, TDateTime value);
TColor ReadRegColor(TRegistry &reg, const QString &name, TColor defaultValue);
void WriteRegColor(TRegistry &reg, const QString &name, TColor value);
// Any failure gives the default point.
TPoint ReadRegPoint(TRegistry &reg, const QString &name, int defaultX, int defaultY);
void WriteRegPoint(TRegistry &reg, const QString &name, const TPoint &value);

// Opens (creating) the key under root and writes the value; an empty value deletes the value name.
// Raises EError "Error encountered saving registry" when the key cannot be opened or the value cannot
// be stored.
void WriteRegistryString(const QString &key, const QString &name, const QString &value,
                         HKEY root = HKEY_CURRENT_USER);
// Reads with read-only access, creating nothing; "" when the key or the value is missing.
QString ReadRegistryString(const QString &key, const QString &name, HKEY root = HKEY_CURRENT_USER);
// The same under "SOFTWARE\Morvik\" + product (+ "\" + section when one is given) of the current user.
QString AppRegKey(const QString &product, const QString &section);
void WriteAppRegString(const QString &product, const QString &section, const QString &name,
                       const QString &value);
QString ReadAppRegString(const QString &product, const QString &section, const QString &name);

} // namespace vtl
