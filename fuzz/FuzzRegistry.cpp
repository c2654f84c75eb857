// The registry store: a store file of any content, its keys and values read back.
#include "FuzzSupport.h"
#include "platform/Registry.h"

#include <QStringList>

namespace {

void ReadKey(vtl::TRegistry &reg, const QString &path, int depth)
{
    // The root is depth 0, so keys are opened down to depth 4 and a deeper store cannot prolong
    // the recursion.
    if (depth > 4 || !reg.OpenKeyReadOnly(path))
        return;
    QStringList names, keys;
    reg.GetValueNames(names);
    for (const QString &name : names) {
        (void)reg.GetDataType(name);
        (void)reg.ReadString(name);
        // Each typed read has its own try, so a value refused as an integer is still read as a
        // float and a date.
        try {
            (void)reg.ReadInteger(name);
        } catch (const std::exception &) {
        }
        try {
            (void)reg.ReadFloat(name);
        } catch (const std::exception &) {
        }
        try {
            (void)reg.ReadDateTime(name);
        } catch (const std::exception &) {
        }
    }
    reg.GetKeyNames(keys);
    // The subkey names are already held in keys; this key is closed first because the recursion
    // opens them on the same reg.
    reg.CloseKey();
    // Below the empty root path, A becomes \A, and B under it becomes \A\B.
    for (const QString &key : keys)
        ReadKey(reg, (path.isEmpty() ? QStringLiteral("\\") : path + QLatin1Char('\\')) + key, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString file = vtl::fuzz::WriteScratch(QStringLiteral("registry.ini"), data, size);
    vtl::TRegistry::SetStoreFileName(file);
    try {
        vtl::TRegistry reg(vtl::KEY_READ);
        ReadKey(reg, QString(), 0);
    } catch (const std::exception &) {
        // A refusal is a good answer.
    }
    return 0;
}
