/*
 * Turns picture files and byte buffers into a QImage and back, picking the codec by file type. A
 * load reads the whole file, takes a type from the extension, the content or the caller, and
 * passes both to Decode, which resets the facts in Params, runs the reader and stores the picture
 * in the bitmap. A save runs the other way through Encode before the target file is touched.
 * Built-in types come from one table, registered ones from a map behind a mutex. PDF output
 * instead keeps a writer open between calls: create, add pages, close.
 */
#include "platform/ImageIO.h"
#include "platform/ImageOrientation.h"

#include "platform/ImageCodecs.h"
#include "platform/Mcl.h"
#include "platform/MclFileInfo.h"
#include "platform/OutsideFile.h"
#include "platform/TextEncoding.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QTransform>
#include <algorithm>
#include <cstring>
#include <map>

namespace vtl {

bool IOSizeAllowed(int64_t w, int64_t h)
{
    // The sides are checked first so that the product cannot overflow 64 bits. 16384 x 16384 is
    // exactly 2^28 pixels and passes; 65535 x 4097 has allowed sides but 268,496,895 pixels and is
    // refused.
    return w > 0 && h > 0 && w <= IOMaxDimension && h <= IOMaxDimension && w * h <= IOMaxPixels;
}

// Width, Height and ImageIndex stay as they are because they can carry the caller's request, such
// as the size JPEG_Scale 0 aims at. A new field filled in by a reader must be added here and in
// TakeFileFacts, or it leaks from one file to the next.
void TIOParams::ResetFileFacts()
{
    FileType = TIOFileType::ioUnknown;
    BitsPerSample = 8;
    SamplesPerPixel = 3;
    DpiX = DpiY = 96;
    ImageCount = 1;
    JPEG_ScaleUsed = 1;
    JPEG_WarningCode = 0;
    JPEG_WarningTot = 0;
    // Facts of the previous file must not outlive it: a picture without tags is neither turned by an
    // old orientation nor saved with another file's EXIF.
    EXIF_HasEXIF = false;
    EXIF_Orientation = 1;
    TIFF_Orientation = 1;
    EXIF_DateTimeOriginal.clear();
    EXIF_Make.clear();
    EXIF_Model.clear();
    EXIF_ExifImageWidth = 0;
    EXIF_ExifImageHeight = 0;
    EXIF_Tags.clear();
    IPTC_Fields.clear();
}

// Copies the same fields that ResetFileFacts resets, so the two lists have to stay in step. Width
// and Height are not among them.
void TIOParams::TakeFileFacts(const TIOParams &from)
{
    FileType = from.FileType;
    BitsPerSample = from.BitsPerSample;
    SamplesPerPixel = from.SamplesPerPixel;
    DpiX = from.DpiX;
    DpiY = from.DpiY;
    ImageCount = from.ImageCount;
    JPEG_ScaleUsed = from.JPEG_ScaleUsed;
    JPEG_WarningCode = from.JPEG_WarningCode;
    JPEG_WarningTot = from.JPEG_WarningTot;
    EXIF_HasEXIF = from.EXIF_HasEXIF;
    EXIF_Orientation = from.EXIF_Orientation;
    TIFF_Orientation = from.TIFF_Orientation;
    EXIF_DateTimeOriginal = from.EXIF_DateTimeOriginal;
    EXIF_Make = from.EXIF_Make;
    EXIF_Model = from.EXIF_Model;
    EXIF_ExifImageWidth = from.EXIF_ExifImageWidth;
    EXIF_ExifImageHeight = from.EXIF_ExifImageHeight;
    EXIF_Tags = from.EXIF_Tags;
    IPTC_Fields = from.IPTC_Fields;
}

namespace {

// Guards ExtraFormats(). QMutex is not recursive, so code holding this lock must not call
// IEFileFormatAdd or IEFileFormatGet.
QMutex formatsMutex;
// The map is ordered by type number, which is therefore also the order in which registered
// extensions and content tests are tried.
std::map<TIOFileType, TIOFileFormatInfo> &ExtraFormats()
{
    static std::map<TIOFileType, TIOFileFormatInfo> formats;
    return formats;
}

// A frame of a video file through the media conversion library: frame index n is the frame at n over the
// clip's frame rate.
QImage MediaVideoFrame(const QString &fileName, int frameIndex, QSize maxSize)
{
    double seconds = 0;
    // Frame 0 needs no frame rate. Frame 50 of a clip with 25 frames a second is grabbed at 2
    // seconds; when the rate cannot be read, the time stays 0 and the start of the clip is used.
    if (frameIndex > 0) {
        TMclFileInfo info;
        if (MclGetFileInfo(fileName, 0, info, {}, 0) == MCL_OK && info.FrameRate > 0)
            seconds = frameIndex / info.FrameRate;
    }
    QImage frame;
    // A default QSize is -1 x -1; its sides become 0, which means no limit.
    if (MclGrabFrame(fileName, seconds, std::max(0, maxSize.width()), std::max(0, maxSize.height()), frame) !=
        MCL_OK)
        return {};
    return frame;
}

QMutex grabberMutex;
TVideoFrameGrabber &Grabber()
{
    static TVideoFrameGrabber grabber = MediaVideoFrame;
    return grabber;
}

// What the platform knows of each built-in file type, in one place: its extensions, Qt's format name
// where Qt's reader (and writer) serves it, whether it can be written, and whether the
// content-detected load and save of the imaging functions take it.
enum TFormatFact : unsigned
{
    FactsNone = 0,
    FactWritable = 1,
    FactLoadByContent = 2,
    FactSaveByContent = 4,
    FactsAll = FactWritable | FactLoadByContent | FactSaveByContent
};

// A type without a QtName needs its own case in ReadByType, and in WriteByType when it is
// writable; otherwise it ends in the "no reader" or "cannot be written" failure.
struct TBuiltInFormat
{
    TIOFileType Type;
    const char *Extensions; // ";"-separated, lower case
    const char *QtName;     // nullptr: read and written by a codec of ours
    unsigned Facts;         // TFormatFact bits
};

// An extension belongs in one row only, because ExtensionTypes keeps a single type for it and a
// later row would win. ioCUR has a Qt name but no FactWritable, which is what stops WriteByType
// from passing it to Qt's writer.
constexpr TBuiltInFormat BuiltInFormats[] = {
    {TIOFileType::ioJPEG, "jpg;jpeg;jpe;jfif;xjpg;xjpeg;xjp", nullptr, FactsAll},
    {TIOFileType::ioPNG, "png", nullptr, FactsAll},
    {TIOFileType::ioTIFF, "tif;tiff;fax;g3n;g3f;xif", nullptr, FactsAll},
    {TIOFileType::ioGIF, "gif", nullptr, FactsAll},
    {TIOFileType::ioBMP, "bmp;dib;rle", "bmp", FactsAll},
    {TIOFileType::ioICO, "ico", "ico", FactsAll},
    {TIOFileType::ioCUR, "cur", "cur", FactLoadByContent},
    {TIOFileType::ioPCX, "pcx", nullptr, FactsAll},
    {TIOFileType::ioTGA, "tga;targa;vda;icb;vst;win", nullptr, FactsAll},
    {TIOFileType::ioPXM, "pbm;pgm;ppm;pxm;pnm", "ppm", FactsAll},
    {TIOFileType::ioJP2, "jp2", nullptr, FactWritable | FactLoadByContent},
    {TIOFileType::ioJ2K, "j2k;j2c;jpc", nullptr, FactWritable | FactLoadByContent},
    {TIOFileType::ioXBM, "xbm", "xbm", FactWritable | FactLoadByContent},
    {TIOFileType::ioXPM, "xpm", "xpm", FactWritable | FactLoadByContent},
    // Read only, through a reader of ours around Qt's.
    {TIOFileType::ioSVG, "svg;svgz", nullptr, FactsNone},
    {TIOFileType::ioWMF, "wmf", nullptr, FactsNone},
    {TIOFileType::ioEMF, "emf", nullptr, FactsNone},
    // Written whole by SaveToFile, never through SaveToFileFormat.
    {TIOFileType::ioPDF, "pdf", nullptr, FactsNone},
    {TIOFileType::ioRAW, "dng;arw;crw;cr2;nef;raw;pef;raf;x3f;bay;orf;mrw;srf;dcr", nullptr,
     FactLoadByContent},
};

const TBuiltInFormat *BuiltInFormat(TIOFileType type)
{
    for (const TBuiltInFormat &format : BuiltInFormats)
        if (format.Type == type)
            return &format;
    return nullptr;
}

// A yes-or-no fact of a built-in type; false for a type that is not built in.
bool HasFact(TIOFileType type, TFormatFact fact)
{
    const TBuiltInFormat *format = BuiltInFormat(type);
    return format && (format->Facts & fact) != 0;
}

// Built once on first use and not changed afterwards, so reading it needs no lock. The keys are
// lower case, so the extension looked up must be too.
const QHash<QString, TIOFileType> &ExtensionTypes()
{
    static const QHash<QString, TIOFileType> map = [] {
        QHash<QString, TIOFileType> m;
        for (const TBuiltInFormat &format : BuiltInFormats)
            for (const QString &ext : QString::fromLatin1(format.Extensions).split(QLatin1Char(';')))
                m.insert(ext, format.Type);
        return m;
    }();
    return map;
}

// Data that is too short simply does not match. The length is passed in because several signatures
// contain zero bytes, where strlen would stop. The position must not be negative: the size test
// would not catch that.
bool StartsWith(const QByteArray &d, const char *magic, qsizetype len, qsizetype at = 0)
{
    return d.size() >= at + len && std::memcmp(d.constData() + at, magic, static_cast<size_t>(len)) == 0;
}

// The caller must have checked that four bytes exist at this position. The top byte is widened
// before the shift because a value of 128 or more shifted by 24 does not fit an int. The bytes 00
// 00 00 08 give 8 in big-endian order.
uint32_t Get32(const QByteArray &d, qsizetype at, bool bigEndian)
{
    const auto *p = reinterpret_cast<const uchar *>(d.constData()) + at;
    return bigEndian ? (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]
                     : (uint32_t(p[3]) << 24) | (p[2] << 16) | (p[1] << 8) | p[0];
}

uint16_t Get16(const QByteArray &d, qsizetype at, bool bigEndian)
{
    const auto *p = reinterpret_cast<const uchar *>(d.constData()) + at;
    return static_cast<uint16_t>(bigEndian ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0]);
}

// A TIFF-based camera raw file: a DNG (DNGVersion in the first directory) or a Canon CR2.
bool IsTiffRaw(const QByteArray &d)
{
    if (d.size() < 8)
        return false;
    if (d.size() >= 10 && d[8] == 'C' && d[9] == 'R')
        return true;
    const bool be = d[0] == 'M';
    const uint32_t ifd = Get32(d, 4, be);
    // An offset below 8 would point into the TIFF header itself; the 2 covers the entry count read
    // next.
    if (ifd < 8 || qsizetype(ifd) + 2 > d.size())
        return false;
    const int count = Get16(d, ifd, be);
    for (int i = 0; i < count; ++i) {
        // Entries of 12 bytes follow the 2-byte count: with the directory at 8, entry 0 is at 10
        // and entry 1 at 22. A directory cut off by the end of the data counts as not raw.
        const qsizetype at = qsizetype(ifd) + 2 + 12 * qsizetype(i);
        if (at + 12 > d.size())
            return false;
        if (Get16(d, at, be) == 50706) // DNGVersion
            return true;
    }
    return false;
}

// An icon or cursor directory: its entries point inside the file.
bool IsIconDirectory(const QByteArray &d)
{
    if (d.size() < 22)
        return false;
    const int count = Get16(d, 4, false);
    if (count < 1 || 6 + 16 * qsizetype(count) > d.size())
        return false;
    // Only the first entry, at byte 6, is examined: its reserved byte is at 9, its data size at 14
    // and its data offset at 18. With one image the data can start at 22 at the earliest, just
    // after the directory. This backs up a four-byte mark that is mostly zeros.
    const uint32_t size = Get32(d, 14, false), offset = Get32(d, 18, false);
    return d[9] == 0 && size > 0 && offset >= 6u + 16u * count && qsizetype(offset) + size <= d.size();
}

const char *QtFormat(TIOFileType type)
{
    const TBuiltInFormat *format = BuiltInFormat(type);
    return format ? format->QtName : nullptr;
}

} // namespace

// Built-in types keep precedence: a registered format is asked about an extension only when the
// table has none, and its reader is used only when no built-in one serves the type.
void IEFileFormatAdd(const TIOFileFormatInfo &info)
{
    QMutexLocker lock(&formatsMutex);
    ExtraFormats()[info.FileType] = info;
}

const TIOFileFormatInfo *IEFileFormatGet(TIOFileType fileType)
{
    QMutexLocker lock(&formatsMutex);
    auto it = ExtraFormats().find(fileType);
    return it == ExtraFormats().end() ? nullptr : &it->second;
}

void SetVideoFrameGrabber(TVideoFrameGrabber grabber)
{
    QMutexLocker lock(&grabberMutex);
    Grabber() = grabber ? std::move(grabber) : TVideoFrameGrabber(MediaVideoFrame);
}

QImage GrabVideoFrame(const QString &fileName, int frameIndex, QSize maxSize)
{
    TVideoFrameGrabber grabber;
    {
        // The grabber is copied under the lock and called after its release, so a slow grab does
        // not hold up other threads and a grabber may itself call SetVideoFrameGrabber.
        QMutexLocker lock(&grabberMutex);
        grabber = Grabber();
    }
    return grabber ? grabber(fileName, frameIndex, maxSize) : QImage();
}

int ShownOrientation(int orientation, QSize stored)
{
    // Orientations 5 to 8 swap width and height. A picture stored taller than wide is taken as
    // turned already: 6 with 3000 x 4000 gives 1, while 6 with 4000 x 3000 stays 6. Square
    // pictures keep their value.
    const bool quarterTurn = orientation >= 5 && orientation <= 8;
    if (quarterTurn && stored.height() > stored.width())
        return 1;
    return orientation;
}

QImage ApplyOrientation(const QImage &image, int orientation)
{
    // QTransform turns clockwise here because y points down. In case 5 the turn moves pixel (x, y)
    // to (h-1-y, x) and the mirror moves that to (y, x), a flip over the main diagonal; case 7
    // flips over the other one. Swapping the turn and the mirror would exchange the two results.
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return image.transformed(QTransform().rotate(180));
    case 4:
        return image.mirrored(false, true);
    case 5:
        return image.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6:
        return image.transformed(QTransform().rotate(90));
    case 7:
        return image.transformed(QTransform().rotate(90)).mirrored(false, true);
    case 8:
        return image.transformed(QTransform().rotate(270));
    default:
        return image;
    }
}

TResult<QByteArray> ReadFileBytes(const QString &fileName, qint64 maxBytes)
{
    return ReadOutsideFile(fileName, maxBytes);
}

QImage ReadPictureFile(const QString &fileName)
{
    TImageIO io;
    io.Params.EnableAdjustOrientation = true;
    // Detection is on, so a PNG named photo.jpg fails in the JPEG reader and is then read by its
    // content.
    return io.LoadFromFile(fileName, true) ? io.Bitmap() : QImage();
}

QSize PictureFileSize(const QString &fileName, int *orientation)
{
    TImageIO io;
    if (!io.ParamsFromFile(fileName))
        return {};
    // The EXIF value wins over the TIFF one, as in Decode. It is the raw tag, not passed through
    // ShownOrientation, and the size is not swapped for it. On failure the caller's variable is
    // left unwritten.
    if (orientation)
        *orientation = io.Params.EXIF_HasEXIF ? io.Params.EXIF_Orientation : io.Params.TIFF_Orientation;
    return {io.Params.Width, io.Params.Height};
}

bool WriteFileAtomic(const QString &fileName, const QByteArray &data, QString &error)
{
    QString reason;
    if (!SaveFileAtomic(fileName, data, &reason)) {
        error = QStringLiteral("cannot write %1: %2").arg(fileName, reason);
        return false;
    }
    return true;
}

TImageIO::TImageIO() = default;
// The object keeps a bare pointer and does not own the picture, so the QImage must stay alive for
// as long as it is attached.
TImageIO::TImageIO(QImage *attached)
    : FAttached(attached)
{}
// Defined here because unique_ptr needs the complete PdfWriter to destroy it, and the header only
// declares that class.
TImageIO::~TImageIO() = default;

// Returns false in every case, so callers can record the reason and leave with a single return
// statement.
bool TImageIO::Fail(const QString &error)
{
    FAborting = true;
    FLastError = error;
    return false;
}

TIOFileType TImageIO::FileTypeFromExtension(const QString &fileName)
{
    // suffix() gives what follows the last dot, so "scan.old.TIF" becomes "tif".
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext.isEmpty())
        return TIOFileType::ioUnknown;
    const TIOFileType type = ExtensionTypes().value(ext, TIOFileType::ioUnknown);
    if (type != TIOFileType::ioUnknown)
        return type;
    QMutexLocker lock(&formatsMutex);
    for (const auto &[t, info] : ExtraFormats()) {
        for (const QString &e : info.Extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (e.compare(ext, Qt::CaseInsensitive) == 0)
                return t;
    }
    return TIOFileType::ioUnknown;
}

// The order matters: the first match wins. Weak marks get an extra check of size or structure, and
// data failing it goes on to the later tests.
TIOFileType TImageIO::FindBufferFormat(const QByteArray &d)
{
    if (StartsWith(d, "\xFF\xD8\xFF", 3))
        return TIOFileType::ioJPEG;
    if (StartsWith(d, "\x89PNG\r\n\x1A\n", 8))
        return TIOFileType::ioPNG;
    // DNG and CR2 files carry the TIFF signature too, so they have to be told apart before the
    // answer is TIFF.
    if (StartsWith(d, "II*\0", 4) || StartsWith(d, "MM\0*", 4))
        return IsTiffRaw(d) ? TIOFileType::ioRAW : TIOFileType::ioTIFF;
    if (StartsWith(d, "GIF87a", 6) || StartsWith(d, "GIF89a", 6))
        return TIOFileType::ioGIF;
    // 26 bytes are the 14-byte file header plus the smallest, 12-byte, info header; two letters
    // alone would also match ordinary text.
    if (StartsWith(d, "BM", 2) && d.size() >= 26)
        return TIOFileType::ioBMP;
    if (StartsWith(d, "\0\0\1\0", 4) && IsIconDirectory(d))
        return TIOFileType::ioICO;
    if (StartsWith(d, "\0\0\2\0", 4) && IsIconDirectory(d))
        return TIOFileType::ioCUR;
    if (StartsWith(d, "\0\0\0\x0CjP  \r\n\x87\n", 12))
        return TIOFileType::ioJP2;
    if (StartsWith(d, "\xFF\x4F\xFF\x51", 4))
        return TIOFileType::ioJ2K;
    // The first byte is also a plain line feed, so the full 128-byte header, the version and the
    // encoding byte have to fit as well.
    if (d.size() >= 128 && d[0] == 0x0A && static_cast<uchar>(d[1]) <= 5 && d[2] == 1)
        return TIOFileType::ioPCX;
    if (d.size() >= 3 && d[0] == 'P' && d[1] >= '1' && d[1] <= '6' && QChar::isSpace(d[2]))
        return TIOFileType::ioPXM;
    if (StartsWith(d, "/* XPM */", 9))
        return TIOFileType::ioXPM;
    // An XML declaration alone does not make an SVG, so the svg tag must appear within the first
    // 1024 bytes.
    if ((StartsWith(d, "<?xml", 5) || StartsWith(d, "<svg", 4)) && d.left(1024).contains("<svg"))
        return TIOFileType::ioSVG;
    if (StartsWith(d, "#define ", 8))
        return TIOFileType::ioXBM;
    if (StartsWith(d, "\xD7\xCD\xC6\x9A", 4) || StartsWith(d, "\1\0\x09\0", 4))
        return TIOFileType::ioWMF;
    if (StartsWith(d, "\1\0\0\0", 4) && StartsWith(d, " EMF", 4, 40))
        return TIOFileType::ioEMF;
    {
        // Test functions run with this lock held, so they must not register or look up formats,
        // nor call FindBufferFormat.
        QMutexLocker lock(&formatsMutex);
        for (const auto &[t, info] : ExtraFormats())
            if (info.Test && info.Test(d))
                return t;
    }
    // The TGA mark stands at the end, in the last 18 bytes of a 26-byte footer. With the 18-byte
    // header that makes at least 44 bytes, which also keeps the position from going negative.
    if (d.size() >= 44 && StartsWith(d, "TRUEVISION-XFILE.\0", 18, d.size() - 18))
        return TIOFileType::ioTGA;
    if (d.size() >= 1024 && codec::IsRawBuffer(d))
        return TIOFileType::ioRAW;
    return TIOFileType::ioUnknown;
}

TIOFileType TImageIO::FindFileFormat(const QString &fileName)
{
    const TResult<QByteArray> data = ReadFileBytes(fileName);
    return data ? FindBufferFormat(data.Value()) : TIOFileType::ioUnknown;
}

// False for ioPDF, although SaveToFile accepts a .pdf name, because PDF goes through the page
// writer and not through WriteByType.
bool TImageIO::CanWrite(TIOFileType fileType)
{
    return HasFact(fileType, FactWritable);
}

bool TImageIO::LoadsByContent(TIOFileType fileType)
{
    return HasFact(fileType, FactLoadByContent);
}

bool TImageIO::SavesByContent(TIOFileType fileType)
{
    return HasFact(fileType, FactSaveByContent);
}

namespace {

// The picture by the reader of that file type; a null picture when only the facts are asked for (the
// readers of other formats always read the picture).
TResult<QImage> ReadByType(const QByteArray &data, TIOFileType fileType, TIOParams &params,
                           codec::TReadPart part)
{
    switch (fileType) {
    case TIOFileType::ioJPEG:
        return codec::ReadJPEG(data, params, part);
    case TIOFileType::ioPNG:
        return codec::ReadPNG(data, params, part);
    case TIOFileType::ioTIFF:
        return codec::ReadTIFF(data, params, part);
    case TIOFileType::ioGIF:
        return codec::ReadGIF(data, params, part);
    case TIOFileType::ioJP2:
    case TIOFileType::ioJ2K:
        return codec::ReadJ2K(data, fileType == TIOFileType::ioJ2K, params, part);
    case TIOFileType::ioRAW:
        return codec::ReadRAW(data, params, part);
    case TIOFileType::ioPCX:
        return codec::ReadPCX(data, params, part);
    case TIOFileType::ioTGA:
        return codec::ReadTGA(data, params, part);
    case TIOFileType::ioSVG:
        return codec::ReadSVG(data, params, part);
    case TIOFileType::ioWMF:
    case TIOFileType::ioEMF:
        return TFailure{QStringLiteral("Windows metafiles cannot be read on this system")};
    default:
        break;
    }
    if (const char *qt = QtFormat(fileType))
        return codec::ReadQt(data, qt, params, part);
    // The lookup releases its lock before returning, so Read runs without it, unlike Test.
    const TIOFileFormatInfo *info = IEFileFormatGet(fileType);
    if (!info || !info->Read)
        return TFailure{QStringLiteral("no reader for this file type")};
    QImage picture;
    QString error;
    bool ok = false;
    // A registered reader may throw; a standard exception becomes an ordinary failed load with its
    // text as the reason.
    try {
        ok = info->Read(data, picture, params, error);
    } catch (const std::exception &e) {
        ok = false;
        error = QString::fromLocal8Bit(e.what());
    }
    if (!ok)
        return TFailure{error};
    // A registered reader's result is checked after the fact. A null picture has width 0, so a
    // reader that claims success without a picture fails here too.
    if (!IOSizeAllowed(picture.width(), picture.height()))
        return TFailure{QStringLiteral("picture too large or empty")};
    return picture;
}

} // namespace

bool TImageIO::Decode(const QByteArray &data, TIOFileType fileType, bool paramsOnly)
{
    // The reset has to come before the reader, which fills the same Params. Setting FileType first
    // would lose it to the reset.
    Params.ResetFileFacts();
    Params.FileType = fileType;
    TResult<QImage> read =
        ReadByType(data, fileType, Params, paramsOnly ? codec::TReadPart::Facts : codec::TReadPart::Picture);
    if (!read)
        return Fail(read.Error().isEmpty() ? QStringLiteral("cannot read the picture") : read.Error());
    // The bitmap is left untouched, and Width and Height are whatever the reader stored, since the
    // lines that set them below are not reached.
    if (paramsOnly)
        return true;
    QImage picture = std::move(read).Value();
    // Camera raw pictures come out of LibRaw already upright.
    if (Params.EnableAdjustOrientation && fileType != TIOFileType::ioRAW) {
        const int orientation = ShownOrientation(
            Params.EXIF_HasEXIF ? Params.EXIF_Orientation : Params.TIFF_Orientation, picture.size());
        // 1 needs no turn, and values outside 1 to 8 are not orientations, so the picture stays as
        // stored.
        if (orientation > 1 && orientation <= 8) {
            picture = ApplyOrientation(picture, orientation);
            // The picture is upright now: saving it must not turn it a second time.
            Params.EXIF_Orientation = 1;
            Params.TIFF_Orientation = 1;
        }
    }
    // The bitmap is replaced only here, so a failed load keeps the earlier picture although its
    // facts are already reset. The size is taken after the turn: 4000 x 3000 with orientation 6 is
    // reported as 3000 x 4000.
    Bitmap() = codec::ToFrameFormat(picture);
    Params.Width = Bitmap().width();
    Params.Height = Bitmap().height();
    return true;
}

bool TImageIO::LoadFromBuffer(const QByteArray &data, TIOFileType fileType)
{
    FAborting = false;
    FLastError.clear();
    return Decode(data, fileType, false);
}

bool TImageIO::LoadFromFileFormat(const QString &fileName, TIOFileType fileType)
{
    FAborting = false;
    FLastError.clear();
    const TResult<QByteArray> read = ReadFileBytes(fileName);
    if (!read)
        return Fail(read.Error());
    const QByteArray &data = read.Value();
    return Decode(data, fileType, false);
}

TResult<TIOFileType> TImageIO::LoadFromFile(const QString &fileName, bool detectOnFailure)
{
    FAborting = false;
    FLastError.clear();
    // Reads FLastError when called, so after a second attempt the caller gets that attempt's
    // reason and not the first one's.
    const auto failed = [this] {
        return TFailure{FLastError.isEmpty() ? QStringLiteral("the picture could not be decoded")
                                             : FLastError};
    };
    const TResult<QByteArray> read = ReadFileBytes(fileName);
    if (!read) {
        Fail(read.Error());
        return failed();
    }
    const QByteArray &data = read.Value();
    const TIOFileType byExt = FileTypeFromExtension(fileName);
    if (byExt != TIOFileType::ioUnknown && Decode(data, byExt, false))
        return byExt;
    if (byExt == TIOFileType::ioUnknown)
        Fail(QStringLiteral("unknown file extension"));
    if (!detectOnFailure)
        return failed();
    const TIOFileType byContent = FindBufferFormat(data);
    // When the content names the same type as the extension, a second decode would only repeat the
    // failure.
    if (byContent == TIOFileType::ioUnknown || byContent == byExt)
        return failed();
    FAborting = false;
    if (Decode(data, byContent, false))
        return byContent;
    return failed();
}

bool TImageIO::LoadFromFileAuto(const QString &fileName)
{
    FAborting = false;
    FLastError.clear();
    const TResult<QByteArray> read = ReadFileBytes(fileName);
    if (!read)
        return Fail(read.Error());
    const QByteArray &data = read.Value();
    const TIOFileType type = FindBufferFormat(data);
    if (type == TIOFileType::ioUnknown)
        return Fail(QStringLiteral("unknown file format"));
    return Decode(data, type, false);
}

bool TImageIO::ParamsFromFileFormat(const QString &fileName, TIOFileType fileType)
{
    FAborting = false;
    FLastError.clear();
    const TResult<QByteArray> read = ReadFileBytes(fileName);
    if (!read)
        return Fail(read.Error());
    const QByteArray &data = read.Value();
    return Decode(data, fileType, true);
}

bool TImageIO::ParamsFromFile(const QString &fileName)
{
    FAborting = false;
    FLastError.clear();
    const TResult<QByteArray> read = ReadFileBytes(fileName);
    if (!read)
        return Fail(read.Error());
    const QByteArray &data = read.Value();
    TIOFileType type = FileTypeFromExtension(fileName);
    // Content is consulted only for an unknown extension. Unlike LoadFromFile with detection, a
    // failure of the extension's reader is final here.
    if (type == TIOFileType::ioUnknown)
        type = FindBufferFormat(data);
    if (type == TIOFileType::ioUnknown)
        return Fail(QStringLiteral("unknown file format"));
    return Decode(data, type, true);
}

namespace {

// The picture written by the writer of that file type.
TResult<QByteArray> WriteByType(const QImage &image, TIOFileType fileType, TIOParams &params)
{
    switch (fileType) {
    case TIOFileType::ioJPEG:
        return codec::WriteJPEG(image, params);
    case TIOFileType::ioPNG:
        return codec::WritePNG(image, params);
    case TIOFileType::ioTIFF:
        return codec::WriteTIFF(image, params);
    case TIOFileType::ioGIF:
        return codec::WriteGIF(image, params);
    case TIOFileType::ioJP2:
    case TIOFileType::ioJ2K:
        return codec::WriteJ2K(image, fileType == TIOFileType::ioJ2K, params);
    case TIOFileType::ioPCX:
        return codec::WritePCX(image);
    case TIOFileType::ioTGA:
        return codec::WriteTGA(image);
    default:
        break;
    }
    if (const char *qt = QtFormat(fileType); qt && TImageIO::CanWrite(fileType))
        return codec::WriteQt(image, qt);
    // Registered formats and ioUnknown end here as well, since neither has a Qt name.
    return TFailure{QStringLiteral("this file type cannot be written")};
}

} // namespace

bool TImageIO::Encode(QByteArray &out, TIOFileType fileType)
{
    const QImage &image = Bitmap();
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return Fail(QStringLiteral("no picture to save"));
    TResult<QByteArray> written = WriteByType(image, fileType, Params);
    if (!written)
        return Fail(written.Error());
    // Assigned only on success, so a failed save leaves the caller's buffer as it was.
    out = std::move(written).Value();
    return true;
}

bool TImageIO::SaveToBuffer(QByteArray &data, TIOFileType fileType)
{
    FAborting = false;
    FLastError.clear();
    return Encode(data, fileType);
}

bool TImageIO::SaveToFileFormat(const QString &fileName, TIOFileType fileType)
{
    FAborting = false;
    FLastError.clear();
    QByteArray data;
    // Encoding finishes in memory before the file is opened, so a picture that cannot be encoded
    // leaves an existing target unchanged.
    if (!Encode(data, fileType))
        return false;
    QString error;
    if (!WriteFileAtomic(fileName, data, error))
        return Fail(error);
    return true;
}

bool TImageIO::SaveToFile(const QString &fileName)
{
    const TIOFileType type = FileTypeFromExtension(fileName);
    if (type == TIOFileType::ioPDF) {
        // A one-page PDF of the picture.
        return CreatePDFFile(fileName) && SaveToPDF() && ClosePDFFile();
    }
    // An unknown extension is not caught earlier; WriteByType refuses it and no file is written.
    return SaveToFileFormat(fileName, type);
}

bool TImageIO::CreatePDFFile(const QString &fileName)
{
    // Of the three PDF steps only this one clears the error state, so the failure of a page can
    // still be read after ClosePDFFile.
    FAborting = false;
    FLastError.clear();
    FPdf = std::make_unique<codec::PdfWriter>();
    QString error;
    if (!FPdf->Open(fileName, error)) {
        FPdf.reset();
        return Fail(error);
    }
    return true;
}

bool TImageIO::SaveToPDF()
{
    if (!FPdf)
        return Fail(QStringLiteral("no PDF file open"));
    if (Bitmap().isNull())
        return Fail(QStringLiteral("no picture to save"));
    QString error;
    return FPdf->AddPage(Bitmap(), Params, error) || Fail(error);
}

bool TImageIO::ClosePDFFile()
{
    if (!FPdf)
        return Fail(QStringLiteral("no PDF file open"));
    QString error;
    const bool ok = FPdf->Close(Params, error);
    // The writer is released whether or not Close succeeded, so a second call fails with "no PDF
    // file open" until CreatePDFFile runs again.
    FPdf.reset();
    return ok || Fail(error);
}

} // namespace vtl
