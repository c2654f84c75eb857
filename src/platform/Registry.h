// The registry of the current user, kept in one INI file.
//
// The store is "$XDG_CONFIG_HOME/vantelo/registry.ini" (QStandardPaths::GenericConfigLocation), one
// section per key path ("[SOFTWARE\Morvik\DVD Vantelo\Toolbars]"), one "name=value" line per value.
// Key paths and value names compare case-insensitively (ASCII); a key keeps the spelling it was
// created with. Every value is stored as text: WriteInteger writes decimal, WriteBool "1" or "0",
// WriteFloat the float text with ".", WriteDateTime the platform's date-time text; the typed readers
// parse that text.
//
// Only HKEY_CURRENT_USER is kept. The other roots hold nothing and refuse to be written: opening a key
// under them fails, as it does for a user without the rights to that root.
//
// Several processes share the store: every change takes a lock file beside it ("registry.ini.lock"),
// reads the file again, applies the change and writes the file atomically before the lock is released,
// so concurrent writers lose nothing. Reads see what others wrote (the file is read again whenever it
// changed). Many changes at once (a whole set of settings) go through a TRegistryBatch, which takes
// the lock and writes the file once for all of them.
#pragma once

#include "platform/Exception.h"
#include "platform/SysUtils.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace vtl {

using HKEY = std::uint32_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;
inline constexpr HKEY HKEY_DYN_DATA = 0x80000006u;

// Access rights of a registry object: without KEY_SET_VALUE / KEY_CREATE_SUB_KEY the keys it opens are
// read-only.
using REGSAM = std::uint32_t;
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// Failures of the registry classes ("Failed to get data for 'name'", "Invalid data type for 'name'",
// "Failed to set data for 'name'").
class ERegistryException : public Exception
{
public:
    using Exception::Exception;
};

enum class TRegDataType
{
    rdUnknown,
    rdString,
    rdExpandString,
    rdInteger,
    rdBinary
};

class TRegistry
{
public:
    explicit TRegistry(REGSAM access = KEY_ALL_ACCESS);
    virtual ~TRegistry();
    TRegistry(const TRegistry &) = delete;
    TRegistry &operator=(const TRegistry &) = delete;

    // The store file of this process (tests point it elsewhere; an empty name restores the default).
    static QString StoreFileName();
    static void SetStoreFileName(const QString &fileName);
    // False when the store's file exists but cannot be read (it then reads as empty).
    static bool StoreReadable();

    HKEY RootKey() const { return FRootKey; }
    // Closes the open key.
    void SetRootKey(HKEY rootKey);
    REGSAM Access() const { return FAccess; }
    void SetAccess(REGSAM access) { FAccess = access; }

    // A key beginning with "\" is taken from the root, any other from the open key. False when the key
    // is missing and may not be created, or cannot be created.
    bool OpenKey(const QString &key, bool canCreate);
    bool OpenKeyReadOnly(const QString &key);
    void CloseKey();
    // The open key's path ("" for none).
    const QString &CurrentPath() const { return FCurrentPath; }
    bool KeyExists(const QString &key) const;
    // False when the key cannot be made; raises ERegistryException when the store cannot be written.
    bool CreateKey(const QString &key);
    // Deletes the key with all its subkeys and values.
    bool DeleteKey(const QString &key);
    bool HasSubKeys() const;
    void GetKeyNames(QStringList &strings) const;
    void GetValueNames(QStringList &strings) const;
    bool ValueExists(const QString &name) const;
    bool DeleteValue(const QString &name);
    TRegDataType GetDataType(const QString &name) const;

    // A missing value reads as an empty text.
    QString ReadString(const QString &name) const;
    // These raise ERegistryException for a missing value or a text that is not of their type.
    int ReadInteger(const QString &name) const;
    bool ReadBool(const QString &name) const;
    double ReadFloat(const QString &name) const;
    TDateTime ReadDateTime(const QString &name) const;
    // Writes raise ERegistryException when no key is open, the key is read-only or the store cannot be
    // written.
    void WriteString(const QString &name, const QString &value);
    void WriteInteger(const QString &name, int value);
    void WriteBool(const QString &name, bool value);
    void WriteFloat(const QString &name, double value);
    // The platform's date-time text (SysUtils).
    void WriteDateTime(const QString &name, TDateTime value);

protected:
    // The absolute path of key ("\" taken from the root, else below the open key).
    QString AbsolutePath(const QString &key) const;
    bool KeyOpen() const { return FKeyOpen; }
    // An open key of the kept root, opened for writing.
    bool KeyWritable() const { return FKeyOpen && !FReadOnlyKey && Persistent(); }

private:
    bool Persistent() const { return FRootKey == HKEY_CURRENT_USER; }
    bool Writable() const { return (FAccess & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) != 0; }

    HKEY FRootKey = HKEY_CURRENT_USER;
    REGSAM FAccess;
    QString FCurrentPath;
    bool FKeyOpen = false;
    bool FReadOnlyKey = false;
};

// Many changes of the store as one: while a batch lives, its thread holds the store's lock file, the
// store is read once when the batch begins, every change is made in memory and Commit writes the file
// once, atomically. Other processes wait for the lock, other threads of this process for the batch to
// end. A batch that ends without Commit (an error passing through) drops its changes; the lock is
// released in every case. When the lock cannot be taken or the store cannot be read, every change in
// the batch fails as a single write would (writes raise ERegistryException).
// Batches nest: an inner batch joins the outer one, and only the outermost one writes or drops.
class TRegistryBatch
{
public:
    TRegistryBatch();
    ~TRegistryBatch();
    TRegistryBatch(const TRegistryBatch &) = delete;
    TRegistryBatch &operator=(const TRegistryBatch &) = delete;

    // Writes the changes and ends the batch. Raises ERegistryException when the file cannot be
    // written; the store then holds nothing of the batch, and the lock is released.
    void Commit();

private:
    bool FActive = true;
};

// INI-style access below one key (the "file name"): a section is a subkey of it, an ident a value name.
// The key is opened (created unless the access is read-only) when the object is made.
class TRegIniFile : public TRegistry
{
public:
    explicit TRegIniFile(const QString &fileName, REGSAM access = KEY_ALL_ACCESS);

    const QString &FileName() const { return FFileName; }

    using TRegistry::DeleteKey;
    using TRegistry::ReadBool;
    using TRegistry::ReadInteger;
    using TRegistry::ReadString;
    using TRegistry::WriteBool;
    using TRegistry::WriteInteger;
    using TRegistry::WriteString;

    // An empty section means the key itself. Missing values give the default.
    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) const;
    // Decimal or hexadecimal; the default for a missing value or other text.
    int ReadInteger(const QString &section, const QString &ident, int defaultValue) const;
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const;
    // Written as text; the section's key is created when missing.
    void WriteString(const QString &section, const QString &ident, const QString &value);
    void WriteInteger(const QString &section, const QString &ident, int value);
    void WriteBool(const QString &section, const QString &ident, bool value);
    // The value names of a section; the subkeys of the key; "name=value" lines.
    void ReadSection(const QString &section, QStringList &strings) const;
    void ReadSections(QStringList &strings) const;
    void ReadSectionValues(const QString &section, QStringList &strings) const;
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &ident);

private:
    // The path of a section's key.
    QString SectionPath(const QString &section) const;

    QString FFileName;
};

} // namespace vtl
