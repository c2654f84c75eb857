#include "platform/Registry.h"

#include "platform/IniFiles.h"
#include "platform/SysUtils.h"
#include "platform/TextEncoding.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <memory>
#include <utility>

namespace vtl {

namespace {

// How long a writer waits for another process's lock before the write fails.
constexpr int LockTimeoutMs = 30000;

QString DefaultStoreFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/vantelo/registry.ini");
}

// "\A\\B\" -> "A\B".
QString NormalizePath(const QString &path)
{
    return path.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

QString JoinPath(const QString &parent, const QString &child)
{
    return NormalizePath(parent + u'\\' + child);
}

// Values are stored as they are, except those that the INI text would not give back: blanks or
// control characters at either end, line breaks, or enclosing double quotes. Those are written in
// double quotes with "\\", "\r" and "\n" escaped.
bool NeedsQuotes(const QString &value)
{
    if (value.isEmpty())
        return false;
    if (value.front().unicode() <= ' ' || value.back().unicode() <= ' ')
        return true;
    if (value.contains(u'\r') || value.contains(u'\n'))
        return true;
    return value.size() >= 2 && value.front() == u'"' && value.back() == u'"';
}

QString EncodeValue(const QString &value)
{
    if (!NeedsQuotes(value))
        return value;
    QString result = QStringLiteral("\"");
    for (const QChar c : value) {
        if (c == u'\\')
            result += QStringLiteral("\\\\");
        else if (c == u'\r')
            result += QStringLiteral("\\r");
        else if (c == u'\n')
            result += QStringLiteral("\\n");
        else
            result += c;
    }
    return result + u'"';
}

QString DecodeValue(const QString &text)
{
    if (text.size() < 2 || text.front() != u'"' || text.back() != u'"')
        return text;
    QString result;
    for (qsizetype i = 1; i < text.size() - 1; ++i) {
        QChar c = text[i];
        if (c == u'\\' && i + 1 < text.size() - 1) {
            const QChar next = text[++i];
            c = next == u'r' ? QChar(u'\r') : next == u'n' ? QChar(u'\n') : next;
        }
        result += c;
    }
    return result;
}

// QLockFile's own waiting starts with pauses of 100 ms; writers hold the lock for a moment only, so
// pauses from 1 ms (doubling up to 32 ms) keep writers that meet from stalling each other.
bool TakeLock(QLockFile &lock)
{
    QDeadlineTimer deadline(LockTimeoutMs);
    unsigned long pause = 1;
    while (!lock.tryLock(0)) {
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        QThread::msleep(pause);
        pause = std::min(pause * 2, 32UL);
    }
    return true;
}

// The lock file of the store, taken; null when it could not be taken in time.
std::unique_ptr<QLockFile> LockStore(const QString &fileName)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    auto lock = std::make_unique<QLockFile>(fileName + QStringLiteral(".lock"));
    if (!TakeLock(*lock))
        return nullptr;
    return lock;
}

// The store of this process: the parsed file, read again whenever the file changed. The mutex is
// recursive because a batch holds it for its whole life while its thread goes on reading and writing.
class TRegistryStore
{
public:
    static TRegistryStore &Instance()
    {
        static TRegistryStore store;
        return store;
    }

    QString FileName()
    {
        QMutexLocker locker(&FMutex);
        return CurrentFileName();
    }

    void SetFileName(const QString &fileName)
    {
        QMutexLocker locker(&FMutex);
        FFileName = fileName;
        FLoaded = false;
    }

    bool Readable()
    {
        QMutexLocker locker(&FMutex);
        return FBatchReady || Refresh();
    }

    // Runs read(doc) on the present contents; an unreadable store reads as empty. Inside a batch the
    // contents are the batch's own, changes included.
    template <typename Reader> auto Read(Reader read)
    {
        QMutexLocker locker(&FMutex);
        if (!FBatchReady)
            Refresh();
        return read(std::as_const(FDoc));
    }

    // Under the lock file: reads the file again, runs change(doc) (true when it changed something)
    // and writes the file. False when the lock, the reading or the writing failed: nothing changed.
    // Inside a batch the change is only made in memory.
    template <typename Change> bool Modify(Change change)
    {
        QMutexLocker locker(&FMutex);
        if (FBatchDepth > 0) {
            if (!FBatchReady)
                return false;
            if (change(FDoc))
                FBatchDirty = true;
            return true;
        }
        const QString fileName = CurrentFileName();
        const std::unique_ptr<QLockFile> lock = LockStore(fileName);
        if (!lock || !Refresh())
            return false;
        return !change(FDoc) || Save(fileName);
    }

    // Holds the mutex until the matching EndBatch; the outermost batch takes the lock file and reads
    // the file.
    void BeginBatch()
    {
        FMutex.lock();
        if (FBatchDepth++ > 0)
            return;
        FBatchFileName = CurrentFileName();
        FBatchLock = LockStore(FBatchFileName);
        FBatchReady = FBatchLock && Refresh();
        FBatchDirty = false;
    }

    // The outermost batch writes its changes (commit) or drops them, and releases the lock file.
    // False when the writing failed.
    bool EndBatch(bool commit)
    {
        bool written = true;
        if (--FBatchDepth == 0) {
            if (FBatchDirty) {
                if (commit)
                    written = Save(FBatchFileName);
                else
                    FLoaded = false; // read the file again: it holds none of the batch
            }
            FBatchLock.reset();
            FBatchReady = false;
            FBatchDirty = false;
        }
        FMutex.unlock();
        return written;
    }

private:
    QString CurrentFileName() const { return FFileName.isEmpty() ? DefaultStoreFileName() : FFileName; }

    // Reads the file when it is new to us or changed. False when it exists but cannot be read.
    bool Refresh()
    {
        const QString fileName = CurrentFileName();
        const TFileStamp stamp = TFileStamp::Of(fileName);
        if (FLoaded && stamp == FStamp && fileName == FLoadedName)
            return true;
        FDoc = TIniDocument();
        FLoaded = false;
        if (stamp.Exists) {
            TDecodedText text;
            if (!LoadTextFile(fileName, text))
                return false;
            FDoc.SetDecoded(text);
        }
        FStamp = stamp;
        FLoadedName = fileName;
        FLoaded = true;
        return true;
    }

    // Writes the document under the lock. False when that failed: the file holds what it held.
    bool Save(const QString &fileName)
    {
        if (!SaveFileAtomic(fileName, FDoc.Bytes())) {
            FLoaded = false;
            return false;
        }
        FStamp = TFileStamp::Of(fileName);
        return true;
    }

    QRecursiveMutex FMutex;
    QString FFileName; // empty: the default
    QString FLoadedName;
    TIniDocument FDoc;
    TFileStamp FStamp;
    bool FLoaded = false;
    // The batch of the thread that holds the mutex.
    int FBatchDepth = 0;
    QString FBatchFileName;
    std::unique_ptr<QLockFile> FBatchLock;
    bool FBatchReady = false; // the lock is held and the file read: changes are made in memory
    bool FBatchDirty = false;
};

TRegistryStore &Store()
{
    return TRegistryStore::Instance();
}

bool StoreKeyExists(const TIniDocument &doc, const QString &path)
{
    if (path.isEmpty() || doc.HasSection(path))
        return true;
    const QString prefix = LowerCase(path) + u'\\';
    for (const QString &section : doc.SectionNames())
        if (LowerCase(NormalizePath(section)).startsWith(prefix))
            return true;
    return false;
}

// The names of the direct subkeys of path, in order of first appearance.
QStringList StoreSubKeys(const TIniDocument &doc, const QString &path)
{
    const QString prefix = path.isEmpty() ? QString() : LowerCase(path) + u'\\';
    QStringList result;
    QStringList seen;
    for (const QString &section : doc.SectionNames()) {
        const QString name = NormalizePath(section);
        if (name.isEmpty() || !LowerCase(name).startsWith(prefix) || name.size() == prefix.size())
            continue;
        const QString child = name.mid(prefix.size()).section(u'\\', 0, 0);
        if (!seen.contains(LowerCase(child))) {
            seen.append(LowerCase(child));
            result.append(child);
        }
    }
    return result;
}

bool StoreReadValue(const QString &path, const QString &name, QString &value)
{
    return Store().Read([&](const TIniDocument &doc) {
        QString text;
        if (!doc.FindValue(path, name, text))
            return false;
        value = DecodeValue(text);
        return true;
    });
}

QStringList StoreValueNames(const QString &path)
{
    return Store().Read([&](const TIniDocument &doc) { return doc.KeyNames(path); });
}

[[noreturn]] void RaiseSetFailed(const QString &name)
{
    throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
}

void StoreWriteValue(const QString &path, const QString &name, const QString &value)
{
    if (!Store().Modify([&](TIniDocument &doc) { return doc.WriteValue(path, name, EncodeValue(value)); }))
        RaiseSetFailed(name);
}

// False when the value was missing or the store could not be written.
bool StoreDeleteValue(const QString &path, const QString &name)
{
    bool existed = false;
    const bool written =
        Store().Modify([&](TIniDocument &doc) { return existed = doc.DeleteKey(path, name); });
    return written && existed;
}

// Deletes the key's section and the sections of all keys below it.
bool StoreDeleteKey(const QString &path)
{
    bool existed = false;
    const bool written = Store().Modify([&](TIniDocument &doc) {
        const QString prefix = LowerCase(path) + u'\\';
        for (const QString &section : doc.SectionNames()) {
            const QString folded = LowerCase(NormalizePath(section));
            if (folded == LowerCase(path) || folded.startsWith(prefix))
                existed = doc.EraseSection(section) || existed;
        }
        return existed;
    });
    return written && existed;
}

} // namespace

// ---- TRegistry ----

TRegistry::TRegistry(REGSAM access)
    : FAccess(access)
{}

TRegistry::~TRegistry() = default;

bool TRegistry::StoreReadable()
{
    return Store().Readable();
}

QString TRegistry::StoreFileName()
{
    return Store().FileName();
}

void TRegistry::SetStoreFileName(const QString &fileName)
{
    Store().SetFileName(fileName);
}

void TRegistry::SetRootKey(HKEY rootKey)
{
    CloseKey();
    FRootKey = rootKey;
}

QString TRegistry::AbsolutePath(const QString &key) const
{
    if (key.startsWith(u'\\') || !FKeyOpen)
        return NormalizePath(key);
    return JoinPath(FCurrentPath, key);
}

bool TRegistry::OpenKey(const QString &key, bool canCreate)
{
    if (!Persistent())
        return false;
    const QString path = AbsolutePath(key);
    if (!Store().Read([&](const TIniDocument &doc) { return StoreKeyExists(doc, path); })) {
        if (!canCreate || !Writable())
            return false;
        if (!Store().Modify([&](TIniDocument &doc) { return doc.AddSection(path); }))
            return false;
    }
    FCurrentPath = path;
    FKeyOpen = true;
    FReadOnlyKey = !Writable();
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString &key)
{
    if (!Persistent())
        return false;
    const QString path = AbsolutePath(key);
    if (!Store().Read([&](const TIniDocument &doc) { return StoreKeyExists(doc, path); }))
        return false;
    FCurrentPath = path;
    FKeyOpen = true;
    FReadOnlyKey = true;
    return true;
}

void TRegistry::CloseKey()
{
    FCurrentPath.clear();
    FKeyOpen = false;
    FReadOnlyKey = false;
}

bool TRegistry::KeyExists(const QString &key) const
{
    if (!Persistent())
        return false;
    const QString path = AbsolutePath(key);
    return Store().Read([&](const TIniDocument &doc) { return StoreKeyExists(doc, path); });
}

bool TRegistry::CreateKey(const QString &key)
{
    const QString path = AbsolutePath(key);
    if (!Persistent() || !Writable() || path.isEmpty() || !Store().Modify([&](TIniDocument &doc) {
            return !StoreKeyExists(doc, path) && doc.AddSection(path);
        }))
        throw ERegistryException(QStringLiteral("Unable to create key %1").arg(key));
    return true;
}

bool TRegistry::DeleteKey(const QString &key)
{
    const QString path = AbsolutePath(key);
    if (!Persistent() || !Writable() || path.isEmpty())
        return false;
    return StoreDeleteKey(path);
}

bool TRegistry::HasSubKeys() const
{
    QStringList names;
    GetKeyNames(names);
    return !names.isEmpty();
}

void TRegistry::GetKeyNames(QStringList &strings) const
{
    strings.clear();
    if (Persistent())
        strings = Store().Read([&](const TIniDocument &doc) { return StoreSubKeys(doc, FCurrentPath); });
}

void TRegistry::GetValueNames(QStringList &strings) const
{
    strings.clear();
    if (FKeyOpen)
        strings = StoreValueNames(FCurrentPath);
}

bool TRegistry::ValueExists(const QString &name) const
{
    QString value;
    return FKeyOpen && StoreReadValue(FCurrentPath, name, value);
}

bool TRegistry::DeleteValue(const QString &name)
{
    return KeyWritable() && StoreDeleteValue(FCurrentPath, name);
}

TRegDataType TRegistry::GetDataType(const QString &name) const
{
    return ValueExists(name) ? TRegDataType::rdString : TRegDataType::rdUnknown;
}

QString TRegistry::ReadString(const QString &name) const
{
    QString value;
    if (FKeyOpen && StoreReadValue(FCurrentPath, name, value))
        return value;
    return QString();
}

namespace {

QString ReadExisting(bool keyOpen, const QString &path, const QString &name)
{
    QString value;
    if (!keyOpen || !StoreReadValue(path, name, value))
        throw ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(name));
    return value;
}

[[noreturn]] void RaiseInvalidType(const QString &name)
{
    throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
}

} // namespace

int TRegistry::ReadInteger(const QString &name) const
{
    int value = 0;
    if (!TryStrToInt(ReadExisting(FKeyOpen, FCurrentPath, name), value))
        RaiseInvalidType(name);
    return value;
}

bool TRegistry::ReadBool(const QString &name) const
{
    return ReadInteger(name) != 0;
}

double TRegistry::ReadFloat(const QString &name) const
{
    double value = 0;
    if (!TryStrToFloat(ReadExisting(FKeyOpen, FCurrentPath, name), value))
        RaiseInvalidType(name);
    return value;
}

TDateTime TRegistry::ReadDateTime(const QString &name) const
{
    TDateTime value = 0;
    if (!TryStrToDateTime(ReadExisting(FKeyOpen, FCurrentPath, name), value))
        RaiseInvalidType(name);
    return value;
}

void TRegistry::WriteDateTime(const QString &name, TDateTime value)
{
    WriteString(name, DateTimeToStr(value));
}

void TRegistry::WriteString(const QString &name, const QString &value)
{
    if (!KeyWritable())
        RaiseSetFailed(name);
    StoreWriteValue(FCurrentPath, name, value);
}

void TRegistry::WriteInteger(const QString &name, int value)
{
    WriteString(name, IntToStr(value));
}

void TRegistry::WriteBool(const QString &name, bool value)
{
    WriteString(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TRegistry::WriteFloat(const QString &name, double value)
{
    WriteString(name, FloatToStr(value));
}

// ---- TRegistryBatch ----

TRegistryBatch::TRegistryBatch()
{
    Store().BeginBatch();
}

TRegistryBatch::~TRegistryBatch()
{
    if (FActive)
        Store().EndBatch(false);
}

void TRegistryBatch::Commit()
{
    if (!FActive)
        return;
    FActive = false;
    if (!Store().EndBatch(true))
        throw ERegistryException(
            QStringLiteral("Failed to write the registry file '%1'").arg(Store().FileName()));
}

// ---- TRegIniFile ----

TRegIniFile::TRegIniFile(const QString &fileName, REGSAM access)
    : TRegistry(access)
    , FFileName(fileName)
{
    if ((access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) != 0)
        OpenKey(fileName, true);
    else
        OpenKeyReadOnly(fileName);
}

QString TRegIniFile::SectionPath(const QString &section) const
{
    return JoinPath(CurrentPath(), section);
}

QString TRegIniFile::ReadString(const QString &section, const QString &ident,
                                const QString &defaultValue) const
{
    QString value;
    if (KeyOpen() && StoreReadValue(SectionPath(section), ident, value))
        return value;
    return defaultValue;
}

int TRegIniFile::ReadInteger(const QString &section, const QString &ident, int defaultValue) const
{
    return StrToIntDef(ReadString(section, ident, QString()), defaultValue);
}

bool TRegIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TRegIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    if (!KeyWritable())
        RaiseSetFailed(ident);
    StoreWriteValue(SectionPath(section), ident, value);
}

void TRegIniFile::WriteInteger(const QString &section, const QString &ident, int value)
{
    WriteString(section, ident, IntToStr(value));
}

void TRegIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TRegIniFile::ReadSection(const QString &section, QStringList &strings) const
{
    strings.clear();
    if (KeyOpen())
        strings = StoreValueNames(SectionPath(section));
}

void TRegIniFile::ReadSections(QStringList &strings) const
{
    GetKeyNames(strings);
}

void TRegIniFile::ReadSectionValues(const QString &section, QStringList &strings) const
{
    strings.clear();
    if (!KeyOpen())
        return;
    const QString path = SectionPath(section);
    strings = Store().Read([&](const TIniDocument &doc) { return doc.KeyValues(path, DecodeValue); });
}

void TRegIniFile::EraseSection(const QString &section)
{
    if (KeyOpen() && !section.isEmpty())
        TRegistry::DeleteKey(section);
}

void TRegIniFile::DeleteKey(const QString &section, const QString &ident)
{
    if (KeyWritable())
        StoreDeleteValue(SectionPath(section), ident);
}

} // namespace vtl
