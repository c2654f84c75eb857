/*
 * Keeps string values in a keyed table and offers typed access on top of it. The typed readers and
 * writers convert to or from text and go through ReadString and WriteString, so lookup and storage
 * rules live in those two. MakeKey builds an entry's key and MapKey turns it into the table's
 * lookup key. A one-entry cache of the last key and value sits in front of the table, and whatever
 * changes the table must refresh or clear it.
 */
#include "model/QMemoryData.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vtl {

QString MakeMemoryDataKey(const QString &item, const QString &field)
{
    return UpperCase(field.isEmpty() ? item : item + u'~' + field);
}

TQCustomMemoryData::TQCustomMemoryData(QObject *owner, TMemoryDataKeys keys)
    : QObject(owner)
    , FKeys(keys)
{}

QString TQCustomMemoryData::MakeKey(const QString &item, const QString &field) const
{
    // With IgnoreCase, "Font" and "Size" give "FONT~SIZE"; other modes keep the spelling as
    // passed. An item "A~B" without a field has the same key as item "A" with field "B".
    if (FKeys == TMemoryDataKeys::IgnoreCase)
        return MakeMemoryDataKey(item, field);
    return field.isEmpty() ? item : item + u'~' + field;
}

QString TQCustomMemoryData::MapKey(const QString &key) const
{
    // Unless the mode is ExactKeys, spellings that differ only in case reach the same entry.
    return FKeys == TMemoryDataKeys::ExactKeys ? key : key.toCaseFolded();
}

TQCustomMemoryData::~TQCustomMemoryData() = default;

QString TQCustomMemoryData::ReadString(const QString &item, const QString &field) const
{
    const QString key = MakeKey(item, field);
    // An empty FCacheKey means nothing is cached, so an empty key must not match it. The
    // comparison uses the unfolded key; another spelling merely misses here and is found in the
    // table.
    if (!key.isEmpty() && key == FCacheKey)
        return FCacheValue;
    const auto it = FEntries.constFind(MapKey(key));
    const QString result = it == FEntries.cend() ? QString() : it->Value;
    // A miss is cached too, as an empty string, so WriteString has to replace the cache when it
    // adds that key.
    FCacheKey = key;
    FCacheValue = result;
    return result;
}

int TQCustomMemoryData::ReadInteger(const QString &item, const QString &field, int defaultValue) const
{
    return StrToIntDef(ReadString(item, field), defaultValue);
}

TRect TQCustomMemoryData::ReadRect(const QString &item, const QString &field) const
{
    return TextToRect(ReadString(item, field), TRect{});
}

double TQCustomMemoryData::ReadFloat(const QString &item, const QString &field, double defaultValue) const
{
    return StrToFloatDef(ReadString(item, field), defaultValue);
}

TDateTime TQCustomMemoryData::ReadDateTime(const QString &item, const QString &field,
                                           TDateTime defaultValue) const
{
    return StrToDateTimeDef(ReadString(item, field), defaultValue);
}

bool TQCustomMemoryData::ReadBool(const QString &item, const QString &field, bool defaultValue) const
{
    return TextToBoolDef(ReadString(item, field), defaultValue);
}

void TQCustomMemoryData::WriteString(const QString &item, const QString &field, const QString &value)
{
    if (item.isEmpty())
        return;
    const QString key = MakeKey(item, field);
    const QString mapKey = MapKey(key);
    // Empty values are not stored: writing one removes the entry, and typed reads then parse an
    // empty text, as for a missing key.
    if (value.isEmpty()) {
        FEntries.remove(mapKey);
    } else {
        const auto it = FEntries.find(mapKey);
        // An existing entry keeps the key spelling of its first write; only the value changes.
        if (it != FEntries.end())
            it->Value = value;
        else
            FEntries.insert(mapKey, Entry{key, value});
    }
    FCacheKey = key;
    FCacheValue = value;
}

void TQCustomMemoryData::WriteInteger(const QString &item, const QString &field, int value)
{
    WriteString(item, field, IntToStr(value));
}

void TQCustomMemoryData::WriteRect(const QString &item, const QString &field, const TRect &value)
{
    WriteString(item, field, RectToText(value));
}

void TQCustomMemoryData::WriteBool(const QString &item, const QString &field, bool value)
{
    WriteString(item, field, BoolToTrueFalse(value));
}

void TQCustomMemoryData::WriteDateTime(const QString &item, const QString &field, TDateTime value)
{
    WriteString(item, field, DateTimeToStr(value));
}

void TQCustomMemoryData::WriteFloat(const QString &item, const QString &field, double value)
{
    WriteString(item, field, FloatToStr(value));
}

void TQCustomMemoryData::DeleteValue(const QString &item, const QString &field)
{
    FEntries.remove(MapKey(MakeKey(item, field)));
    ClearCache();
}

void TQCustomMemoryData::CopyValue(const QString &oldItem, const QString &newItem, const QString &field,
                                   bool deleteOld)
{
    // A missing source reads as empty, so the copy then removes the target entry.
    WriteString(newItem, field, ReadString(oldItem, field));
    if (deleteOld)
        DeleteValue(oldItem, field);
    ClearCache();
}

void TQCustomMemoryData::Clear()
{
    FEntries.clear();
    ClearCache();
}

bool TQCustomMemoryData::HasValues() const
{
    return !FEntries.empty();
}

int TQCustomMemoryData::Count() const
{
    return static_cast<int>(FEntries.size());
}

QStringList TQCustomMemoryData::EntryKeys() const
{
    std::vector<std::pair<QString, QString>> entries; // map key, entry key
    entries.reserve(static_cast<size_t>(FEntries.size()));
    for (auto it = FEntries.cbegin(); it != FEntries.cend(); ++it)
        entries.emplace_back(it.key(), it->Key);
    // Sorting by map key makes the order independent of the table's iteration order, while the
    // returned names keep their stored spelling.
    std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList keys;
    keys.reserve(static_cast<qsizetype>(entries.size()));
    for (auto &entry : entries)
        keys.append(std::move(entry.second));
    return keys;
}

void TQCustomMemoryData::Reserve(int entries)
{
    if (entries > FEntries.size())
        FEntries.reserve(entries);
}

void TQCustomMemoryData::DisableSorting() {}

void TQCustomMemoryData::EnableSorting() {}

void TQCustomMemoryData::ClearCache() const
{
    FCacheKey.clear();
    FCacheValue.clear();
}

} // namespace vtl
