// A reader of zip archives (the packages of office documents): the entry names from the central
// directory, and one entry's bytes, stored or deflated, checked against its CRC. Archives of outside
// origin: every size and offset is checked and an entry is never read beyond a size limit.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <vector>

namespace vtl {

class TZipArchive
{
public:
    // The largest entry read (its stated and its real size).
    static constexpr qint64 DefaultMaxEntrySize = 256LL * 1024 * 1024;

    // Reads the central directory; false with error set when the file is not a zip archive this
    // reader handles (zip64 and encrypted entries are not handled).
    [[nodiscard]] bool Open(const QString &fileName, QString &error);
    // The same from bytes in memory.
    [[nodiscard]] bool OpenData(const QByteArray &data, QString &error);
    [[nodiscard]] QStringList EntryNames() const;
    [[nodiscard]] bool Contains(const QString &name) const;
    // What the entries unpack to, as the central directory states it: in all, and the largest of those
    // whose names end in suffix (empty: of all).
    [[nodiscard]] qint64 UnpackedSize() const;
    [[nodiscard]] qint64 LargestEntrySize(const QString &suffix = {}) const;
    // One entry's bytes; false when it is missing, too large, damaged or of an unknown method.
    [[nodiscard]] bool Read(const QString &name, QByteArray &data,
                            qint64 maxSize = DefaultMaxEntrySize) const;

private:
    struct TEntry
    {
        QString Name;
        quint16 Method = 0;
        quint16 Flags = 0;
        quint32 Crc = 0;
        quint32 CompressedSize = 0;
        quint32 Size = 0;
        quint32 LocalOffset = 0;
    };
    [[nodiscard]] bool ReadCentralDirectory(QString &error);
    [[nodiscard]] QByteArray ReadAt(qint64 offset, qint64 size) const;

    mutable QFile FFile;
    QByteArray FData; // the archive when opened from memory
    qint64 FSize = 0;
    std::vector<TEntry> FEntries;
};

} // namespace vtl
