// The in-memory table of typed values that the project model is built on (frame table, media caches,
// multi-slideshow records). A value is addressed by an item (a file name, a frame number as text)
// and a field ("CAPTION"); everything is kept as text in the stored forms of Routine.h.
//
// - Entry key: the item, "~" and the field, upper-cased in ASCII (MakeMemoryDataKey); the entries are
//   compared without regard to case (any letter), so item "a" with field "b" is the same entry as
//   "A" with "B"; EntryKeys lists them in sorted order. The key is not escaped: ("A~B", "C") and ("A", "B~C")
//   are one entry.
// - No entry holds an empty value: writing "" removes the entry.
// - The item of the last look-up is remembered, so reading or writing every field of one frame in a
//   row looks the frame up once; the remembered item is dropped whenever items are added or removed,
//   so it never serves a stale value.
// - Stores keyed by file paths (the frame table, the media caches) are made with
//   TMemoryDataKeys::ExactKeys: item and field are kept as given and compared exactly, since Linux
//   file names are case-sensitive (the start-times cache keeps file names as fields).
// - Typed reads never raise: absent or unreadable text gives the default.
// - Nothing is kept on disk.
#pragma once

#include "utility/Routine.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

namespace vtl {

QString MakeMemoryDataKey(const QString &item, const QString &field);

// How keys are compared: without regard to case (the default), or exactly (file paths).
enum class TMemoryDataKeys
{
    IgnoreCase,
    ExactKeys
};

class TQCustomMemoryData : public QObject
{
    Q_OBJECT

public:
    // The owner (may be null) frees the store with itself.
    explicit TQCustomMemoryData(QObject *owner = nullptr, TMemoryDataKeys keys = TMemoryDataKeys::IgnoreCase);
    ~TQCustomMemoryData() override;

    QString ReadString(const QString &item, const QString &field) const;
    int ReadInteger(const QString &item, const QString &field, int defaultValue) const;
    // (0,0,0,0) when absent or not four integers.
    TRect ReadRect(const QString &item, const QString &field) const;
    double ReadFloat(const QString &item, const QString &field, double defaultValue) const;
    TDateTime ReadDateTime(const QString &item, const QString &field, TDateTime defaultValue) const;
    bool ReadBool(const QString &item, const QString &field, bool defaultValue) const;

    // An empty value removes the entry; an empty item changes nothing at all.
    void WriteString(const QString &item, const QString &field, const QString &value);
    void WriteInteger(const QString &item, const QString &field, int value);
    void WriteRect(const QString &item, const QString &field, const TRect &value);
    void WriteBool(const QString &item, const QString &field, bool value);
    void WriteDateTime(const QString &item, const QString &field, TDateTime value);
    void WriteFloat(const QString &item, const QString &field, double value);

    void DeleteValue(const QString &item, const QString &field);
    // Writes (oldItem, field) under (newItem, field): a missing source removes the target.
    void CopyValue(const QString &oldItem, const QString &newItem, const QString &field, bool deleteOld);
    void Clear();
    bool HasValues() const;
    // The number of entries and their keys in order (for checks and listings).
    int Count() const;
    QStringList EntryKeys() const;

    // Room for this many more items, so that a bulk load does not grow the table step by step.
    void ReserveItems(int items);
    // Kept for the loaders' bulk appends; look-ups are hashed and EntryKeys sorts, so both do nothing.
    void DisableSorting();
    void EnableSorting();

private:
    // An entry key split at its first "~" into the item part and what follows it, so that
    // ("A~B", "C") and ("A", "B~C") are one entry and every field of an item sits together. The
    // parts are case-folded in stores that ignore case.
    struct TEntryName
    {
        QString Item;
        QString Field;
        bool HasField = false; // the key holds a "~" (Field may then be empty)
    };
    struct TField
    {
        QString Field;    // as in TEntryName
        QString Spelling; // the field part as first written
        QString Value;
        bool HasField = false;
    };
    struct TItem
    {
        QString Spelling; // the item part as first written
        std::vector<TField> Fields;
    };

    TEntryName MakeName(const QString &item, const QString &field, bool spelling) const;
    // The item's fields, or null; remembers the item for the next look-up.
    TItem *FindItem(const QString &mapItem) const;
    static TField *FindField(TItem &item, const TEntryName &name);
    void ClearCache() const;

    TMemoryDataKeys FKeys;

    mutable QHash<QString, TItem> FItems; // by the item part
    int FCount = 0;
    // The item of the last look-up: every field of one frame is read or written in a row.
    mutable QString FCacheItem;
    mutable TItem *FCacheEntry = nullptr;
};

} // namespace vtl
