/*
 * Reads zip archives from a file or from memory. Both ways of opening end in one parse that finds
 * the end record, walks the central directory and fills FEntries, which the name, size and read
 * queries then search, so an open must succeed first. Reading an entry follows its directory
 * record to the local header, takes the packed bytes, inflates them if needed and compares the
 * CRC. File and memory share one bounds-checked range reader.
 */
#include "platform/ZipArchive.h"

#include "platform/OutsideFile.h"

#include <zlib.h>

#include <algorithm>

namespace vtl {

namespace {

quint16 ZipU16(const QByteArray &b, qsizetype at)
{
    // The uchar casts keep bytes from 0x80 up from sign-extending into the high half; the bytes 50
    // 4B give 0x4B50. The caller must have checked that at + 1 lies inside b.
    return static_cast<quint16>(static_cast<uchar>(b[at]) | (static_cast<uchar>(b[at + 1]) << 8));
}

quint32 U32(const QByteArray &b, qsizetype at)
{
    return static_cast<quint32>(ZipU16(b, at)) | (static_cast<quint32>(ZipU16(b, at + 2)) << 16);
}

constexpr quint32 EndOfDirectorySignature = 0x06054b50;
constexpr quint32 DirectoryEntrySignature = 0x02014b50;
constexpr quint32 LocalHeaderSignature = 0x04034b50;
constexpr qint64 EndOfDirectorySize = 22;
constexpr qint64 MaxCommentSize = 0xFFFF;
constexpr qint64 MaxDirectorySize = 64LL * 1024 * 1024;

// Inflates raw deflate data into exactly size bytes; false when the data is damaged or longer.
bool Inflate(const QByteArray &in, qint64 size, QByteArray &out)
{
    out.resize(static_cast<qsizetype>(size));
    z_stream z{};
    // Negative window bits select raw deflate, since zip entries carry no zlib header.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&z, Z_FINISH);
    // Longer data fills out before the stream ends and so misses Z_STREAM_END; shorter data ends
    // early and fails the total_out test.
    const bool ok = result == Z_STREAM_END && z.total_out == static_cast<uLong>(size);
    inflateEnd(&z);
    return ok;
}

} // namespace

bool TZipArchive::Open(const QString &fileName, QString &error)
{
    FEntries.clear();
    FData.clear();
    FFile.close();
    // Only a regular file: a FIFO named as a package would block the open.
    if (!OpenOutsideFile(fileName, UnlimitedFileBytes, FFile, error))
        return false;
    FSize = FFile.size();
    return ReadCentralDirectory(error);
}

bool TZipArchive::OpenData(const QByteArray &data, QString &error)
{
    FEntries.clear();
    // ReadAt picks its source by whether FFile is open, so a file left open would be read in place
    // of data.
    FFile.close();
    FData = data;
    FSize = data.size();
    return ReadCentralDirectory(error);
}

QByteArray TZipArchive::ReadAt(qint64 offset, qint64 size) const
{
    // Comparing size with FSize - offset avoids a sum that could overflow. Failure gives an empty
    // array, so callers compare the result's size.
    if (offset < 0 || size < 0 || offset > FSize || size > FSize - offset)
        return {};
    if (!FFile.isOpen())
        return FData.mid(static_cast<qsizetype>(offset), static_cast<qsizetype>(size));
    if (!FFile.seek(offset))
        return {};
    QByteArray bytes = FFile.read(size);
    return bytes.size() == size ? bytes : QByteArray();
}

bool TZipArchive::ReadCentralDirectory(QString &error)
{
    // Set ahead of the checks, so a plain return false below reports it; success clears it.
    error = QStringLiteral("Not a zip archive");
    if (FSize < EndOfDirectorySize)
        return false;
    // A comment of up to 65535 bytes may follow the 22-byte end record, so the record starts
    // within the last 65557 bytes.
    const qint64 tailSize = std::min(FSize, EndOfDirectorySize + MaxCommentSize);
    const QByteArray tail = ReadAt(FSize - tailSize, tailSize);
    qsizetype at = -1;
    for (qsizetype i = tail.size() - EndOfDirectorySize; i >= 0; --i) {
        if (U32(tail, i) == EndOfDirectorySignature) {
            at = i;
            break;
        }
    }
    if (at < 0)
        return false;
    const quint16 count = ZipU16(tail, at + 10);
    const quint32 directorySize = U32(tail, at + 12);
    const quint32 directoryOffset = U32(tail, at + 16);
    // All-ones fields mark values that zip64 keeps elsewhere.
    if (count == 0xFFFF || directoryOffset == 0xFFFFFFFF || directorySize > MaxDirectorySize) {
        error = QStringLiteral("Zip64 archives are not supported");
        return false;
    }
    const QByteArray dir = ReadAt(directoryOffset, directorySize);
    if (dir.size() != static_cast<qsizetype>(directorySize))
        return false;
    qsizetype p = 0;
    for (int i = 0; i < count; ++i) {
        if (p + 46 > dir.size() || U32(dir, p) != DirectoryEntrySignature)
            return false;
        TEntry e;
        e.Flags = ZipU16(dir, p + 8);
        e.Method = ZipU16(dir, p + 10);
        e.Crc = U32(dir, p + 16);
        e.CompressedSize = U32(dir, p + 20);
        e.Size = U32(dir, p + 24);
        const quint16 nameLength = ZipU16(dir, p + 28);
        const quint16 extraLength = ZipU16(dir, p + 30);
        const quint16 commentLength = ZipU16(dir, p + 32);
        e.LocalOffset = U32(dir, p + 42);
        if (p + 46 + nameLength > dir.size())
            return false;
        e.Name = QString::fromUtf8(dir.mid(p + 46, nameLength));
        FEntries.push_back(e);
        // Lengths of 5, 4 and 0 move p by 55; if p passes the end, the next round's size check
        // stops the walk.
        p += 46 + nameLength + extraLength + commentLength;
    }
    error.clear();
    return true;
}

QStringList TZipArchive::EntryNames() const
{
    QStringList names;
    for (const TEntry &e : FEntries)
        names << e.Name;
    return names;
}

qint64 TZipArchive::UnpackedSize() const
{
    qint64 total = 0;
    for (const TEntry &e : FEntries)
        total += e.Size;
    return total;
}

qint64 TZipArchive::LargestEntrySize(const QString &suffix) const
{
    qint64 largest = 0;
    for (const TEntry &e : FEntries)
        if (e.Name.endsWith(suffix, Qt::CaseInsensitive))
            largest = std::max<qint64>(largest, e.Size);
    return largest;
}

bool TZipArchive::Contains(const QString &name) const
{
    return std::any_of(FEntries.begin(), FEntries.end(), [&name](const TEntry &e) { return e.Name == name; });
}

bool TZipArchive::Read(const QString &name, QByteArray &data, qint64 maxSize) const
{
    data.clear();
    const auto it =
        std::find_if(FEntries.begin(), FEntries.end(), [&name](const TEntry &e) { return e.Name == name; });
    // Flag bit 0 marks encryption. The stated size is tested before any bytes are fetched, and
    // among equal names the first entry wins.
    if (it == FEntries.end() || (it->Flags & 0x1) || it->Size > maxSize)
        return false;
    const QByteArray header = ReadAt(it->LocalOffset, 30);
    if (header.size() != 30 || U32(header, 0) != LocalHeaderSignature)
        return false;
    // The local header has its own name and extra lengths, which may differ from the directory's;
    // offset 100 with lengths 5 and 4 puts the data at 139.
    const qint64 start = static_cast<qint64>(it->LocalOffset) + 30 + ZipU16(header, 26) + ZipU16(header, 28);
    const QByteArray stored = ReadAt(start, it->CompressedSize);
    if (stored.size() != static_cast<qsizetype>(it->CompressedSize))
        return false;
    if (it->Method == 0) {
        if (it->CompressedSize != it->Size)
            return false;
        data = stored;
    } else if (it->Method == 8) {
        if (!Inflate(stored, it->Size, data)) {
            data.clear();
            return false;
        }
    } else {
        return false;
    }
    // Covers stored and inflated bytes alike; a mismatch empties data, as every failure here does.
    const uLong crc =
        crc32(0L, reinterpret_cast<const Bytef *>(data.constData()), static_cast<uInt>(data.size()));
    if (crc != it->Crc) {
        data.clear();
        return false;
    }
    return true;
}

} // namespace vtl
