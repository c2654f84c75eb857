// EXIF and IPTC through exiv2: read from a file in memory, the EXIF block built for saving, and the
// orientation written into a JPEG file without re-encoding it.
#include "platform/ImageCodecs.h"

#include <exiv2/exiv2.hpp>
#include <iterator>
#include <mutex>
#include <set>

namespace vtl::codec {

namespace {

// Carries EXIF and IPTC data between encoded pictures in memory and TIOParams fields, or from one
// encoded picture to another. QuietExiv2 comes before the other exiv2 work, and a picture is then
// opened with OpenPicture, whose null result means that its type is not accepted. Functions that
// change a picture edit exiv2's copy of the metadata, call writeMetadata and read the finished
// bytes back from the image's io object. Exiv2's exceptions stop here, ending as an empty result,
// as fields left at their defaults or as an error text.
std::mutex &XmpMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Exiv2 calls this with true before it enters the XMP toolkit and with false afterwards. The lock
// outlives a single call, so a scoped guard cannot hold it.
void LockXmp(void *, bool lock)
{
    if (lock)
        XmpMutex().lock();
    else
        XmpMutex().unlock();
}

// Mutes exiv2's log and readies its XMP toolkit once, guarded, so that pictures are read on several
// threads at a time.
void QuietExiv2()
{
    // The first caller runs this initializer while other threads wait for it, so none gets past
    // this function before the toolkit is ready.
    static const bool once = [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize(LockXmp, nullptr);
        return true;
    }();
    (void)once;
}

// Opens the data with exiv2 only when it is a picture type we read: exiv2's readers of video and
// container files (BMFF, QuickTime, Matroska, RIFF, ASF) are never given outside data.
Exiv2::Image::AutoPtr OpenPicture(const QByteArray &data)
{
    const auto *bytes = reinterpret_cast<const Exiv2::byte *>(data.constData());
    const long size = static_cast<long>(data.size());
    switch (Exiv2::ImageFactory::getType(bytes, size)) {
    case Exiv2::ImageType::jpeg:
    case Exiv2::ImageType::tiff:
    case Exiv2::ImageType::png:
    case Exiv2::ImageType::jp2:
    case Exiv2::ImageType::cr2:
    case Exiv2::ImageType::crw:
    case Exiv2::ImageType::mrw:
    case Exiv2::ImageType::orf:
    case Exiv2::ImageType::raf:
    case Exiv2::ImageType::rw2:
        // The image reads straight from the caller's buffer, so data has to outlive it.
        return Exiv2::ImageFactory::open(bytes, size);
    default:
        return Exiv2::Image::AutoPtr();
    }
}

// Uses the plain value, not exiv2's translated wording: an orientation reads "6", a form that
// BuildExifBlock can hand back to exiv2.
QString Text(const Exiv2::Metadatum &m)
{
    return QString::fromStdString(m.toString()).trimmed();
}

int IntOf(const Exiv2::ExifData &exif, const char *key, int fallback)
{
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    // A tag can be present with no components, and then there is no element 0 to read.
    if (it == exif.end() || it->count() == 0)
        return fallback;
    return static_cast<int>(it->toLong(0));
}

// The TIFF tags of the first directory that describe how a picture's pixels are stored, not the photo.
bool IsPictureLayoutTag(uint16_t tag)
{
    static const std::set<uint16_t> tags{0x00fe, 0x00ff, 0x0100, 0x0101, 0x0102, 0x0103, 0x0106,
                                         0x0111, 0x0115, 0x0116, 0x0117, 0x011c, 0x0142, 0x0143,
                                         0x0144, 0x0145, 0x014a, 0x0201, 0x0202};
    return tags.count(tag) > 0;
}

} // namespace

QByteArray ExifThumbnailOf(const QByteArray &data, int &orientation)
{
    QuietExiv2();
    orientation = 1;
    try {
        Exiv2::Image::AutoPtr image = OpenPicture(data);
        if (!image.get())
            return {};
        image->readMetadata();
        const Exiv2::ExifData &exif = image->exifData();
        // Set before the thumbnail is looked for, so the caller has the orientation even when the
        // returned array is empty.
        orientation = IntOf(exif, "Exif.Image.Orientation", 1);
        const Exiv2::ExifThumbC thumb(exif);
        const Exiv2::DataBuf buf = thumb.copy();
        if (buf.size_ <= 0)
            return {};
        // Copies the bytes, because buf frees its own on return.
        return QByteArray(reinterpret_cast<const char *>(buf.pData_), static_cast<qsizetype>(buf.size_));
    } catch (...) {
        return {};
    }
}

void ReadMetadata(const QByteArray &data, TIOParams &p)
{
    QuietExiv2();
    // Reset ahead of the try block, so that data which cannot be opened or parsed leaves no tags
    // of an earlier picture in p.
    p.EXIF_HasEXIF = false;
    p.EXIF_Orientation = 1;
    p.EXIF_Tags.clear();
    p.IPTC_Fields.clear();
    try {
        auto image = OpenPicture(data);
        if (!image.get())
            return;
        image->readMetadata();
        const Exiv2::ExifData &exif = image->exifData();
        if (!exif.empty()) {
            p.EXIF_HasEXIF = true;
            for (const auto &m : exif) {
                // Binary blobs (maker notes, thumbnails) are of no use as text.
                if (m.typeId() == Exiv2::undefined && m.size() > 64)
                    continue;
                p.EXIF_Tags.insert(QString::fromStdString(m.key()), Text(m));
            }
            const int o = IntOf(exif, "Exif.Image.Orientation", 1);
            // A number outside 1 to 8 is taken as no turn: 9 becomes 1 here, whereas clamping
            // would make it 8, a quarter turn.
            p.EXIF_Orientation = o >= 1 && o <= 8 ? o : 1;
            // Taken from the map filled above, so the text is already trimmed; a missing tag gives
            // an empty string.
            p.EXIF_DateTimeOriginal = p.EXIF_Tags.value(QStringLiteral("Exif.Photo.DateTimeOriginal"));
            p.EXIF_Make = p.EXIF_Tags.value(QStringLiteral("Exif.Image.Make"));
            p.EXIF_Model = p.EXIF_Tags.value(QStringLiteral("Exif.Image.Model"));
            p.EXIF_ExifImageWidth = IntOf(exif, "Exif.Photo.PixelXDimension", 0);
            p.EXIF_ExifImageHeight = IntOf(exif, "Exif.Photo.PixelYDimension", 0);
        }
        // Stands outside the EXIF test because a picture may hold IPTC data alone.
        for (const auto &m : image->iptcData()) {
            const QString key = QStringLiteral("%1:%2").arg(m.record()).arg(m.tag());
            const QString value = Text(m);
            // IPTC allows a dataset to repeat, as keywords do: two entries 2:25 with "sea" and
            // "sky" end up under the key "2:25" as "sea" and "sky" on separate lines.
            auto it = p.IPTC_Fields.find(key);
            if (it == p.IPTC_Fields.end())
                p.IPTC_Fields.insert(key, value);
            else
                it.value() += QLatin1Char('\n') + value;
        }
    } catch (const std::exception &) {
        // No usable metadata: the picture itself may still load.
    }
}

QByteArray BuildExifBlock(const TIOParams &p)
{
    if (!p.EXIF_HasEXIF)
        return {};
    QuietExiv2();
    try {
        Exiv2::ExifData exif;
        for (auto it = p.EXIF_Tags.cbegin(); it != p.EXIF_Tags.cend(); ++it) {
            // Has its own try, so that one rejected entry does not cost the whole block.
            try {
                exif[it.key().toStdString()] = it.value().toStdString();
            } catch (const std::exception &) {
                // A key this exiv2 does not know: left out.
            }
        }
        // Comes after the loop so that EXIF_Orientation wins over the text in EXIF_Tags. The cast
        // makes exiv2 store a 16-bit value, the type EXIF prescribes for this tag.
        exif["Exif.Image.Orientation"] = static_cast<uint16_t>(qBound(1, p.EXIF_Orientation, 8));
        if (!p.EXIF_DateTimeOriginal.isEmpty())
            exif["Exif.Photo.DateTimeOriginal"] = p.EXIF_DateTimeOriginal.toStdString();
        Exiv2::Blob blob;
        Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
        // The length is given because the header contains zero bytes; without it the array would
        // end after "Exif". JPEG expects these six bytes ahead of the TIFF data.
        QByteArray block("Exif\0\0", 6);
        block.append(reinterpret_cast<const char *>(blob.data()), static_cast<qsizetype>(blob.size()));
        return block;
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace vtl::codec

namespace vtl {

// Builds the complete new file in memory before touching the disk, so a failure in exiv2 leaves
// the file as it was.
bool JpegWriteOrientation(const QString &fileName, int orientation, QString &error)
{
    TResult<QByteArray> read = ReadFileBytes(fileName);
    if (!read) {
        error = read.Error();
        return false;
    }
    QByteArray data = std::move(read).Value();
    if (TImageIO::FindBufferFormat(data) != TIOFileType::ioJPEG) {
        error = QStringLiteral("not a JPEG file");
        return false;
    }
    codec::QuietExiv2();
    try {
        auto image = codec::OpenPicture(data);
        if (!image.get()) {
            error = QStringLiteral("not a JPEG file");
            return false;
        }
        image->readMetadata();
        Exiv2::ExifData &exif = image->exifData();
        // Adds the tag if the file has none. Values are clamped, so 0 is stored as 1 and 9 as 8.
        exif["Exif.Image.Orientation"] = static_cast<uint16_t>(qBound(1, orientation, 8));
        image->writeMetadata();
        Exiv2::BasicIo &io = image->io();
        // Reading starts at the current position, so it is put back to the start to get the whole
        // file.
        io.seek(0, Exiv2::BasicIo::beg);
        const long size = static_cast<long>(io.size());
        Exiv2::DataBuf buf = io.read(size);
        const QByteArray result(reinterpret_cast<const char *>(buf.pData_), buf.size_);
        return WriteFileAtomic(fileName, result, error);
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
        return false;
    }
}

// Returns true with target unchanged when there is nothing to carry or target cannot take it;
// false means an error. Target is assigned only as the last step, so a failure leaves it intact
// too.
bool CarryPictureMetadata(const QByteArray &source, QByteArray &target, QSize pictureSize, QString &error)
{
    codec::QuietExiv2();
    try {
        auto from = codec::OpenPicture(source);
        if (!from.get())
            return true;
        from->readMetadata();
        // A copy, since entries are removed and changed below; iptc stays a reference into from,
        // which must live until setIptcData.
        Exiv2::ExifData exif = from->exifData();
        const Exiv2::IptcData &iptc = from->iptcData();
        if (exif.empty() && iptc.empty())
            return true;
        const TIOFileType type = TImageIO::FindBufferFormat(target);
        if (type != TIOFileType::ioJPEG && type != TIOFileType::ioPNG)
            return true; // only these carry the blocks without rewriting the picture's own structure
        auto to = codec::OpenPicture(target);
        if (!to.get())
            return true;
        // Loads what target already holds, so that writeMetadata keeps the kinds of metadata not
        // replaced here, and makes its pixel size known.
        to->readMetadata();
        if (!pictureSize.isValid())
            pictureSize = QSize(to->pixelWidth(), to->pixelHeight());
        if (!exif.empty()) {
            // The picture was written upright at its new size; the old thumbnail and the layout of a
            // TIFF-based original no longer describe it.
            Exiv2::ExifThumb(exif).erase();
            // Erasing invalidates the iterator, so each pass takes the next one from erase or
            // std::next. Entries of further directories, such as "SubImage1", go; camera, GPS and
            // maker note entries stay.
            for (auto it = exif.begin(); it != exif.end();) {
                const std::string group = it->groupName();
                const bool structure = group != "Image" && group != "Photo" && group != "GPSInfo" &&
                                       group != "Iop" && !Exiv2::ExifTags::isMakerGroup(group);
                // Tag numbers have meaning only within their directory, so the group is checked
                // along with the number.
                const bool layout = group == "Image" && codec::IsPictureLayoutTag(it->tag());
                it = structure || layout ? exif.erase(it) : std::next(it);
            }
            // The source's value would turn the upright picture again: a carried 6 would show it
            // on its side.
            exif["Exif.Image.Orientation"] = static_cast<uint16_t>(1);
            // QSize counts 0 x 0 as valid but empty; the size tags are then left as carried.
            if (pictureSize.isValid() && !pictureSize.isEmpty()) {
                exif["Exif.Photo.PixelXDimension"] = static_cast<uint32_t>(pictureSize.width());
                exif["Exif.Photo.PixelYDimension"] = static_cast<uint32_t>(pictureSize.height());
            }
            to->setExifData(exif);
        }
        // Done even when iptc is empty, which removes IPTC data target had; its EXIF, by contrast,
        // is replaced only when the source has some.
        to->setIptcData(iptc);
        to->writeMetadata();
        Exiv2::BasicIo &io = to->io();
        io.seek(0, Exiv2::BasicIo::beg);
        const Exiv2::DataBuf buf = io.read(static_cast<long>(io.size()));
        if (buf.size_ <= 0) {
            error = QStringLiteral("metadata could not be written");
            return false;
        }
        target = QByteArray(reinterpret_cast<const char *>(buf.pData_), buf.size_);
        return true;
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
        return false;
    }
}

bool CopyPictureMetadata(const QByteArray &source, const QString &target, QSize pictureSize, QString &error)
{
    TResult<QByteArray> read = ReadFileBytes(target);
    if (!read) {
        error = read.Error();
        return false;
    }
    QByteArray data = std::move(read).Value();
    // Kept for the comparison below: when nothing was carried over the bytes are equal, and the
    // file is not rewritten.
    const QByteArray written = data;
    if (!CarryPictureMetadata(source, data, pictureSize, error))
        return false;
    return data == written || WriteFileAtomic(target, data, error);
}

} // namespace vtl

namespace vtl {

QByteArray ReadExifThumbnail(const QByteArray &data, int &orientation)
{
    return codec::ExifThumbnailOf(data, orientation);
}

} // namespace vtl
