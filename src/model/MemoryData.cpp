/*
 * Keeps text values in a hash of items, where each item holds a short list of fields that is
 * searched in turn. The typed reads and writes convert to or from text and go through ReadString
 * and WriteString, which split the key with MakeName, find the item with FindItem and then the
 * field with FindField. FindItem remembers a pointer into the hash, so ClearCache has to run
 * before items are added, removed or rehashed. FCount counts fields, not items, and has to change
 * with every field added or removed. Even const reads change the remembered item, so a store must
 * not be read from two threads at once.
 */
#include "model/MemoryData.h"

#include <algorithm>
#include <utility>

namespace vtl {

QString MakeMemoryDataKey(const QString &item, const QString &field)
{
    return UpperCase(field.isEmpty() ? item : item + u'~' + field);
}

TQCustomMemoryData::TQCustomMemoryData(QObject *owner, TMemoryDataKeys keys)
    : QObject(owner)
    , FKeys(keys)
{}

TQCustomMemoryData::~TQCustomMemoryData() = default;

// Splits at the first "~" of the item, or takes the field as given when the item has none: ("A~B",
// "C") and ("A", "B~C") both give Item "A" and Field "B~C". With spelling set, a store that
// ignores case gives the upper-cased form for listing instead of the folded form used for
// comparing.
TQCustomMemoryData::TEntryName TQCustomMemoryData::MakeName(const QString &item, const QString &field,
                                                            bool spelling) const
{
    TEntryName name;
    const qsizetype tilde = item.indexOf(u'~');
    if (tilde < 0) {
        name.Item = item;
        name.Field = field;
        name.HasField = !field.isEmpty();
    } else {
        name.Item = item.left(tilde);
        name.Field = field.isEmpty() ? item.mid(tilde + 1) : item.mid(tilde + 1) + u'~' + field;
        // Set even when nothing follows the "~", so that the key "A~" stays a different entry from
        // plain "A".
        name.HasField = true;
    }
    if (FKeys == TMemoryDataKeys::IgnoreCase) {
        // The entry key is upper-cased in ASCII; compared, it is folded too, so that letters of any
        // case match.
        name.Item = spelling ? UpperCase(name.Item) : UpperCase(name.Item).toCaseFolded();
        name.Field = spelling ? UpperCase(name.Field) : UpperCase(name.Field).toCaseFolded();
    }
    return name;
}

// Expects the item in its compared form, as MakeName gives it. A miss leaves the remembered item
// as it was, since a look-up moves nothing in the table.
TQCustomMemoryData::TItem *TQCustomMemoryData::FindItem(const QString &mapItem) const
{
    if (FCacheEntry && mapItem == FCacheItem)
        return FCacheEntry;
    const auto it = FItems.find(mapItem);
    if (it == FItems.end())
        return nullptr;
    FCacheItem = mapItem;
    FCacheEntry = &it.value();
    return FCacheEntry;
}

// The pointer leads into the item's vector and holds only until a field is added to or removed
// from that item.
TQCustomMemoryData::TField *TQCustomMemoryData::FindField(TItem &item, const TEntryName &name)
{
    for (TField &field : item.Fields)
        if (field.HasField == name.HasField && field.Field == name.Field)
            return &field;
    return nullptr;
}

QString TQCustomMemoryData::ReadString(const QString &item, const QString &field) const
{
    const TEntryName name = MakeName(item, field, false);
    TItem *entry = FindItem(name.Item);
    const TField *found = entry ? FindField(*entry, name) : nullptr;
    return found ? found->Value : QString();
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

// Finds or makes the item first, then replaces the field's value or appends a new field. Only an
// appended field raises FCount.
void TQCustomMemoryData::WriteString(const QString &item, const QString &field, const QString &value)
{
    if (item.isEmpty())
        return;
    // This has to come before the item is made; otherwise writing "" to an unknown item would
    // leave an item without fields behind.
    if (value.isEmpty()) {
        DeleteValue(item, field);
        return;
    }
    const TEntryName name = MakeName(item, field, false);
    TItem *entry = FindItem(name.Item);
    if (!entry) {
        const TEntryName spelling = MakeName(item, field, true);
        ClearCache(); // the table may move its items
        entry = &FItems[name.Item];
        entry->Spelling = spelling.Item;
        FCacheItem = name.Item;
        FCacheEntry = entry;
    }
    // Only the value is replaced: the spelling and the place in the list stay those of the first
    // write.
    if (TField *found = FindField(*entry, name)) {
        found->Value = value;
        return;
    }
    TField added;
    added.Field = name.Field;
    added.Spelling = FKeys == TMemoryDataKeys::IgnoreCase ? MakeName(item, field, true).Field : name.Field;
    added.Value = value;
    added.HasField = name.HasField;
    entry->Fields.push_back(std::move(added));
    ++FCount;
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

// Takes the field out and drops the item with its last field, so the table holds no item without
// fields.
void TQCustomMemoryData::DeleteValue(const QString &item, const QString &field)
{
    const TEntryName name = MakeName(item, field, false);
    TItem *entry = FindItem(name.Item);
    if (!entry)
        return;
    const auto removed = std::erase_if(
        entry->Fields, [&](const TField &f) { return f.HasField == name.HasField && f.Field == name.Field; });
    FCount -= static_cast<int>(removed);
    if (entry->Fields.empty()) {
        // The remembered pointer leads to the very item about to be removed, so it is dropped
        // first.
        ClearCache();
        FItems.remove(name.Item);
    }
}

// A missing source reads as "", which WriteString turns into a removal of the target. With
// deleteOld the two items must differ, because the delete comes after the write and would take the
// copied entry away again.
void TQCustomMemoryData::CopyValue(const QString &oldItem, const QString &newItem, const QString &field,
                                   bool deleteOld)
{
    WriteString(newItem, field, ReadString(oldItem, field));
    if (deleteOld)
        DeleteValue(oldItem, field);
}

void TQCustomMemoryData::Clear()
{
    ClearCache();
    FItems.clear();
    FCount = 0;
}

bool TQCustomMemoryData::HasValues() const
{
    return FCount > 0;
}

int TQCustomMemoryData::Count() const
{
    return FCount;
}

// Sorts by the compared form but returns the spelling form. The "~" takes part in the order and
// sorts after letters: items "A" and "AB" with field "X" are listed as "AB~X", "A~X".
QStringList TQCustomMemoryData::EntryKeys() const
{
    // In the order of the whole entry keys in their compared form.
    std::vector<std::pair<QString, QString>> entries; // compared key, key as written
    entries.reserve(static_cast<size_t>(FCount));
    for (auto it = FItems.cbegin(); it != FItems.cend(); ++it) {
        for (const TField &f : it->Fields) {
            if (f.HasField)
                entries.emplace_back(it.key() + u'~' + f.Field, it->Spelling + u'~' + f.Spelling);
            else
                entries.emplace_back(it.key(), it->Spelling);
        }
    }
    std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList keys;
    keys.reserve(static_cast<qsizetype>(entries.size()));
    for (auto &entry : entries)
        keys.append(std::move(entry.second));
    return keys;
}

void TQCustomMemoryData::ReserveItems(int items)
{
    // Reserving may rehash the table and move its items, which would leave the remembered pointer
    // dangling.
    ClearCache();
    FItems.reserve(FItems.size() + qMax(0, items));
}

void TQCustomMemoryData::DisableSorting() {}

void TQCustomMemoryData::EnableSorting() {}

// Const because look-ups use it too, on mutable members. The null pointer is what marks the cache
// as empty: the cleared name alone would match an item whose name is empty, such as that of the
// key "~X".
void TQCustomMemoryData::ClearCache() const
{
    FCacheItem.clear();
    FCacheEntry = nullptr;
}

} // namespace vtl
