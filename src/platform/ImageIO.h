// Image input and output of the imaging platform: reads and writes picture files into QImage through
// libjpeg-turbo, libpng, OpenJPEG, libtiff, giflib, LibRaw, exiv2 (EXIF and IPTC) and Qt's own readers,
// with the load and save parameters that callers set (decoding scale, orientation, raw options...).
//
// Every reader checks the picture's size against IOMaxPixels and IOMaxDimension before it allocates,
// and turns a corrupt, truncated or hostile file into an aborted load: nothing ends the process.
// Files are written to a temporary file beside the target and renamed over it (QSaveFile).
#pragma once

#include "platform/OutsideFile.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

namespace vtl {

// Largest picture any reader accepts: 2^28 pixels and 65535 pixels a side.
constexpr int64_t IOMaxPixels = int64_t(1) << 28;
constexpr int IOMaxDimension = 65535;

// True when a picture of w x h pixels is within the readers' limits.
bool IOSizeAllowed(int64_t w, int64_t h);

// The platform's file type numbers. 1 to 10 are the classic types; the rest is our own numbering.
enum class TIOFileType : int
{
    ioUnknown = 0,
    ioTIFF = 1,
    ioGIF = 2,
    ioJPEG = 3,
    ioPCX = 4,
    ioBMP = 5,
    ioICO = 6,
    ioCUR = 7,
    ioPNG = 8,
    ioWMF = 9,
    ioEMF = 10,
    ioTGA = 11,
    ioPXM = 12, // PBM, PGM, PPM
    ioJP2 = 13, // JPEG 2000 file
    ioJ2K = 14, // JPEG 2000 code stream
    ioXBM = 19,
    ioXPM = 20,
    ioSVG = 21, // read only, without the files it names; drawn at the size wanted
    ioRAW = 24, // camera raw (LibRaw)
    ioPDF = 30, // written only
    ioExtraFirst = 10001,
};

// Compression of the pictures in a PDF file. Other values compress without loss through Flate.
enum class TIOPDFCompression : int
{
    ioPDF_Uncompressed = 0,
    ioPDF_LZW = 4,
    ioPDF_JPEG = 5,
};

// Load and save parameters of an image input object, and the facts a read fills in.
struct TIOParams
{
    // Before a load with JPEG_Scale 0: the wanted size. After a load or a parameter read: the picture's size.
    int Width = 0;
    int Height = 0;
    TIOFileType FileType = TIOFileType::ioUnknown;
    int BitsPerSample = 8;
    int SamplesPerPixel = 3;
    int DpiX = 96;
    int DpiY = 96;
    int ImageIndex = 0; // page or frame to read
    int ImageCount = 1;

    // JPEG: 0 chooses the reduction that still covers Width x Height; 1, 2, 4, 8 decode at 1/n.
    int JPEG_Scale = 1;
    int JPEG_ScaleUsed = 1;
    int JPEG_DCTMethod = 0; // 0 accurate, 1 fast
    int JPEG_Quality = 80;
    int JPEG_WarningCode = 0;
    int JPEG_WarningTot = 0;

    // Turn the picture upright by its orientation tag while loading.
    bool EnableAdjustOrientation = false;

    // Camera raw.
    bool RAW_HalfSize = false;
    bool RAW_GetExifThumbnail = false;
    double RAW_Gamma = 0.45;
    double RAW_Bright = 1.0;
    double RAW_RedScale = 1.0;
    double RAW_BlueScale = 1.0;
    bool RAW_QuickInterpolate = false;
    bool RAW_UseAutoWB = false;
    bool RAW_UseCameraWB = true;
    bool RAW_FourColorRGB = false;
    bool RAW_AutoAdjustColors = false;

    // EXIF, as read from the file; EXIF_Orientation and TIFF_Orientation are written on save.
    bool EXIF_HasEXIF = false;
    int EXIF_Orientation = 1;
    int TIFF_Orientation = 1;
    QString EXIF_DateTimeOriginal; // "YYYY:MM:DD HH:MM:SS"
    QString EXIF_Make;
    QString EXIF_Model;
    int EXIF_ExifImageWidth = 0;
    int EXIF_ExifImageHeight = 0;
    // Every EXIF field read, by exiv2 key ("Exif.Image.Artist" -> text).
    QMap<QString, QString> EXIF_Tags;
    // IPTC fields by record and dataset ("2:120" -> caption); repeated fields joined with "\n".
    QMap<QString, QString> IPTC_Fields;

    // PDF writing. The compression of the pages that follow; a paper width or height of 0 or less makes
    // every page the size of its picture.
    QString PDF_Title;
    QString PDF_Author;
    TIOPDFCompression PDF_Compression = TIOPDFCompression::ioPDF_Uncompressed;
    double PDF_PaperWidth = 595;  // points
    double PDF_PaperHeight = 842; // points

    QString IPTC_Caption() const { return IPTC_Fields.value(QStringLiteral("2:120")); }
    // Back to the defaults, keeping what a caller set for the next load.
    void ResetFileFacts();
    // The facts of the file another object read (what ResetFileFacts resets), keeping our own settings.
    void TakeFileFacts(const TIOParams &from);
};

class TImageIO;
namespace codec {
class PdfWriter;
}

// An extra file format registered with the platform: a content test and a reader (no writer).
struct TIOFileFormatInfo
{
    TIOFileType FileType = TIOFileType::ioUnknown;
    QString Description;
    QString Extensions; // "psd;pdd"
    std::function<bool(const QByteArray &data)> Test;
    // Fills image and the size and depth fields of params; returns false (with error) when it cannot.
    std::function<bool(const QByteArray &data, QImage &image, TIOParams &params, QString &error)> Read;
};

// Registers an extra format; a second registration of the same type number replaces the first.
void IEFileFormatAdd(const TIOFileFormatInfo &info);
const TIOFileFormatInfo *IEFileFormatGet(TIOFileType fileType);

// An image input object: loads into its bitmap (its own, or one attached by the caller) and saves it.
class TImageIO
{
public:
    TImageIO();
    explicit TImageIO(QImage *attached);
    ~TImageIO();
    TImageIO(const TImageIO &) = delete;
    TImageIO &operator=(const TImageIO &) = delete;

    TIOParams Params;

    // The picture: the attached bitmap when there is one.
    QImage &Bitmap() { return FAttached ? *FAttached : FOwn; }
    const QImage &Bitmap() const { return FAttached ? *FAttached : FOwn; }
    void AttachedBitmap(QImage *target) { FAttached = target; }
    QImage *AttachedBitmapPtr() const { return FAttached; }

    // True when the last load or save failed; LastError() says why (for logs, not for users).
    bool Aborting() const { return FAborting; }
    const QString &LastError() const { return FLastError; }

    // Loads by the file's extension; with detectOnFailure the content decides when that fails. Gives
    // the format whose reader decoded the picture, or the reason none did (also kept as LastError()).
    [[nodiscard]] TResult<TIOFileType> LoadFromFile(const QString &fileName, bool detectOnFailure = false);
    // Loads by the format found in the file's content.
    [[nodiscard]] bool LoadFromFileAuto(const QString &fileName);
    // Loads with the reader of one format.
    [[nodiscard]] bool LoadFromFileFormat(const QString &fileName, TIOFileType fileType);
    [[nodiscard]] bool LoadFromFileJpeg(const QString &fileName)
    {
        return LoadFromFileFormat(fileName, TIOFileType::ioJPEG);
    }
    [[nodiscard]] bool LoadFromFileRAW(const QString &fileName)
    {
        return LoadFromFileFormat(fileName, TIOFileType::ioRAW);
    }
    [[nodiscard]] bool LoadFromBuffer(const QByteArray &data, TIOFileType fileType);

    // Reads the parameters only (size, depth, EXIF, IPTC), not the pixels; by extension, or by content
    // when the extension names no format.
    bool ParamsFromFile(const QString &fileName);
    bool ParamsFromFileFormat(const QString &fileName, TIOFileType fileType);

    // Saves by the file's extension / in one format. Never writes in place: temporary file and rename.
    [[nodiscard]] bool SaveToFile(const QString &fileName);
    [[nodiscard]] bool SaveToFileFormat(const QString &fileName, TIOFileType fileType);
    [[nodiscard]] bool SaveToFileJpeg(const QString &fileName)
    {
        return SaveToFileFormat(fileName, TIOFileType::ioJPEG);
    }
    [[nodiscard]] bool SaveToBuffer(QByteArray &data, TIOFileType fileType);

    // PDF output: pages are added with SaveToPDF, the file is written by ClosePDFFile.
    [[nodiscard]] bool CreatePDFFile(const QString &fileName);
    [[nodiscard]] bool SaveToPDF();
    bool ClosePDFFile();

    // Format tests.
    static TIOFileType
    FindFileFormat(const QString &fileName); // by content; TIOFileType::ioUnknown when unknown
    static TIOFileType FindBufferFormat(const QByteArray &data); // by content
    static TIOFileType
    FileTypeFromExtension(const QString &fileName); // by extension; TIOFileType::ioUnknown when unknown
    static bool IsKnownFormat(const QString &fileName)
    {
        return FileTypeFromExtension(fileName) != TIOFileType::ioUnknown;
    }
    static bool CanWrite(TIOFileType fileType);
    // The built-in types the content-detected load and save of the imaging functions take.
    static bool LoadsByContent(TIOFileType fileType);
    static bool SavesByContent(TIOFileType fileType);

private:
    bool Fail(const QString &error);
    bool Decode(const QByteArray &data, TIOFileType fileType, bool paramsOnly);
    bool Encode(QByteArray &out, TIOFileType fileType);

    QImage FOwn;
    QImage *FAttached = nullptr;
    bool FAborting = false;
    QString FLastError;
    std::unique_ptr<codec::PdfWriter> FPdf;
};

// Lossless JPEG transform (libturbojpeg): rotation by 90, 180 or 270 degrees clockwise, written to target
// through a temporary file. False with error on failure. A picture whose partial edge blocks the turn
// would have to cut away is refused (imperfect set when given), never trimmed.
bool JpegLosslessRotate(const QString &source, const QString &target, int angle, QString &error,
                        bool *imperfect = nullptr);

// Writes EXIF orientation into a JPEG file without re-encoding its picture (temporary file and rename).
bool JpegWriteOrientation(const QString &fileName, int orientation, QString &error);

// Copies the EXIF and IPTC data of a picture file's content (source) into the JPEG or PNG file target,
// written from it after editing: orientation 1, the pixel size pictureSize, no thumbnail. True when
// there was nothing to copy or target is of another type; false with error when target cannot be
// rewritten.
[[nodiscard]] bool CopyPictureMetadata(const QByteArray &source, const QString &target, QSize pictureSize,
                                       QString &error);
// The same for a JPEG or PNG file's content in memory (target is replaced by the content with the
// blocks); an invalid pictureSize takes the size target's own header gives.
[[nodiscard]] bool CarryPictureMetadata(const QByteArray &source, QByteArray &target, QSize pictureSize,
                                        QString &error);

// Applies an EXIF orientation (1..8) to a picture: the picture as it should be shown.
QImage ApplyOrientation(const QImage &image, int orientation);

// The EXIF thumbnail (JPEG data) of a picture file's content and the picture's EXIF orientation;
// empty when there is none.
QByteArray ReadExifThumbnail(const QByteArray &data, int &orientation);

// Reads a whole picture file (ReadOutsideFile: only a regular file, at most maxBytes), or says why it
// cannot.
[[nodiscard]] TResult<QByteArray> ReadFileBytes(const QString &fileName,
                                                qint64 maxBytes = MaxPictureFileBytes);
// A picture file read by the program's own readers (by its extension, else by its content), turned
// upright by its orientation tag; null when it cannot be read. Never Qt's readers on a file name: they
// open what the file names (an SVG's pictures) unchecked.
[[nodiscard]] QImage ReadPictureFile(const QString &fileName);
// The size of a picture file as stored, and its orientation tag (1 without one); invalid when the
// program's readers cannot read it.
[[nodiscard]] QSize PictureFileSize(const QString &fileName, int *orientation = nullptr);
// Writes data through a temporary file in the same folder that is renamed over fileName.
[[nodiscard]] bool WriteFileAtomic(const QString &fileName, const QByteArray &data, QString &error);

// The frame of a video file for thumbnails, read by the media conversion library and fitted into maxSize
// (0: no limit); a null image when it cannot. Tests may set their own grabber; nullptr restores it.
using TVideoFrameGrabber = std::function<QImage(const QString &fileName, int frameIndex, QSize maxSize)>;
void SetVideoFrameGrabber(TVideoFrameGrabber grabber);
QImage GrabVideoFrame(const QString &fileName, int frameIndex, QSize maxSize);

} // namespace vtl
