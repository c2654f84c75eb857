// The readers and writers behind TImageIO, one source file per library. Each reader works on the
// whole file in memory and fills the parameters with the file's facts; asked for the picture too, it
// returns it, otherwise a null picture. A writer returns the file's bytes. On any failure the result
// holds an error text (for logs) instead; none of them ends the process.
#pragma once

#include "platform/ImageIO.h"
#include "platform/Result.h"

#include <memory>

namespace vtl::codec {

// What a reader is asked for: the file's facts (size, depth, page count) into the parameters only, or
// the picture as well.
enum class TReadPart
{
    Facts,
    Picture
};

[[nodiscard]] TResult<QImage> ReadJPEG(const QByteArray &data, TIOParams &p, TReadPart part);
[[nodiscard]] TResult<QByteArray> WriteJPEG(const QImage &image, TIOParams &p);
enum class TJpegDownsize
{
    Done,
    NotSuited, // a picture the stream does not take (CMYK, turned, not larger than the limit)
    Failed     // the file could not be read; error says why
};
// A JPEG file's picture fitted inside limit x limit (area averaging) and written as a JPEG with the
// settings of write, row by row as it is decoded, never holding the whole picture: the same size the
// picture decoded at the same reduction and fitted would have. autoOrient: a file whose orientation
// turns the picture is not taken.
[[nodiscard]] TJpegDownsize DownsizeJPEG(const QByteArray &data, int limit, bool autoOrient, TIOParams &write,
                                         QByteArray &out, QString &error);

[[nodiscard]] TResult<QImage> ReadPNG(const QByteArray &data, TIOParams &p, TReadPart part);
[[nodiscard]] TResult<QByteArray> WritePNG(const QImage &image, TIOParams &p);

[[nodiscard]] TResult<QImage> ReadJ2K(const QByteArray &data, bool codestream, TIOParams &p, TReadPart part);
[[nodiscard]] TResult<QByteArray> WriteJ2K(const QImage &image, bool codestream, TIOParams &p);

[[nodiscard]] TResult<QImage> ReadTIFF(const QByteArray &data, TIOParams &p, TReadPart part);
[[nodiscard]] TResult<QByteArray> WriteTIFF(const QImage &image, TIOParams &p);

[[nodiscard]] TResult<QImage> ReadGIF(const QByteArray &data, TIOParams &p, TReadPart part);
[[nodiscard]] TResult<QByteArray> WriteGIF(const QImage &image, TIOParams &p);

[[nodiscard]] TResult<QImage> ReadRAW(const QByteArray &data, TIOParams &p, TReadPart part);
bool IsRawBuffer(const QByteArray &data);

// Qt's built-in readers and writers (BMP, ICO, CUR, PBM/PGM/PPM, XBM, XPM), after our own checks.
[[nodiscard]] TResult<QImage> ReadQt(const QByteArray &data, const char *format, TIOParams &p,
                                     TReadPart part);
[[nodiscard]] TResult<QByteArray> WriteQt(const QImage &image, const char *format);

// SVG through Qt's reader, handed a copy of the document without references to anything outside it.
// A large picture wanted smaller is drawn straight at the whole reduction that still covers the wanted
// size (WantedReduction, JPEG_ScaleUsed).
[[nodiscard]] TResult<QImage> ReadSVG(const QByteArray &data, TIOParams &p, TReadPart part);
// The document (plain or gzip-compressed) without what names anything outside it: href attributes that
// neither point inside the document ("#id") nor carry a picture that our readers read ("data:"), the
// document type and processing instructions. Fails when the document cannot be read.
[[nodiscard]] TResult<QByteArray> SvgWithoutOutsideReferences(const QByteArray &data);

[[nodiscard]] TResult<QImage> ReadPCX(const QByteArray &data, TIOParams &p, TReadPart part);
[[nodiscard]] TResult<QByteArray> WritePCX(const QImage &image);
[[nodiscard]] TResult<QImage> ReadTGA(const QByteArray &data, TIOParams &p, TReadPart part);
[[nodiscard]] TResult<QByteArray> WriteTGA(const QImage &image);

// EXIF and IPTC through exiv2: fills the EXIF_ and IPTC_ fields when the buffer holds them.
void ReadMetadata(const QByteArray &data, TIOParams &p);
// The EXIF block ("Exif\0\0" + TIFF data) for the parameters' EXIF fields; empty without EXIF.
QByteArray BuildExifBlock(const TIOParams &p);

// The picture as Format_RGB32 or, when it has an alpha channel, Format_ARGB32.
QImage ToFrameFormat(const QImage &image);

// Pictures above this many pixels (64 MB at 32 bits) are large: the readers that can reduce while they
// read (PNG, SVG) do so for them; smaller ones are read whole.
constexpr qint64 LargePicturePixels = qint64(1) << 24;
// The whole reduction 1/n (n from 1 to 256) at which a large picture of w x h still covers the size
// the parameters want (JPEG_Scale 0 with a wanted width and height); 1 when they want none or the
// picture is not large.
[[nodiscard]] int WantedReduction(const TIOParams &p, int w, int h);

// A PDF file of pictures written page by page through a temporary file that replaces the target when it
// is closed. Pages take the picture's compression, paper size and JPEG quality from the parameters;
// the document information takes their title and author.
class PdfWriter
{
public:
    PdfWriter();
    ~PdfWriter();
    PdfWriter(const PdfWriter &) = delete;
    PdfWriter &operator=(const PdfWriter &) = delete;

    [[nodiscard]] bool Open(const QString &fileName, QString &error);
    [[nodiscard]] bool AddPage(const QImage &picture, const TIOParams &p, QString &error);
    [[nodiscard]] bool Close(const TIOParams &p, QString &error);

private:
    struct State;
    void Write(const QByteArray &bytes);
    int NewObject();
    void WriteObject(int number, const QByteArray &dictionary, const QByteArray *stream = nullptr);
    std::unique_ptr<State> S;
};

// A new Format_RGB32 picture of that size, its pixels not yet set; null when the size is beyond the
// limits or memory is short. The memory of big pictures is kept for the next one when they are freed.
// faultIn: the memory is certain to be written whole, so it is made present at once (faster than page
// by page); without it, pages the picture never writes cost nothing.
QImage NewFramePicture(int width, int height, bool faultIn = true);
// Makes memory for count more pictures of width x height (at most 8 waiting) on a worker thread and
// keeps it for NewFramePicture: the first touch of fresh memory is slow (tens of milliseconds for a
// full-screen frame), and a window about to show frames of that size must not pay for it between two
// frames. Each picture of that size made next takes the place of one asked for, ready or not. Asking
// for another size drops what was made for the last one. Small pictures need nothing.
void PrepareFramePictures(int width, int height, int count);
// How many pictures of that size PrepareFramePictures has made and NewFramePicture not yet taken.
[[nodiscard]] int PreparedFramePictures(int width, int height);

} // namespace vtl::codec
