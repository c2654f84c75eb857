// Plain image routines: load a picture only as large as the caller needs (camera raw half size or from
// its embedded thumbnail, JPEG at a reduced decoding scale), save in the format of the file name,
// decorated thumbnails, PDF files from pictures, and the hourglass cursor. Every routine catches its
// own failures and answers false.
#pragma once

#include "platform/Graphics.h"
#include "platform/ImageIO.h"
#include "platform/ImageProc.h"
#include "utility/SystemRoutine.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

namespace vtl {

[[nodiscard]] bool LoadImageEx(TImageIO &IO, const QString &FileName, int W, bool ByExtension, int PageIndex,
                               bool AutoOrient, int H);
[[nodiscard]] bool LoadImageQ(TImageIO &IO, const QString &FileName, int W, bool AutoOrient, int H);
// JPEG at the reduction that still covers W x H; Scale receives the reduction used (1, 2, 4, 8).
[[nodiscard]] bool LoadImageAtSize(TImageIO &IO, const QString &FileName, int W, bool AutoOrient, int &Scale,
                                   int H);
// Camera raw: half size up to 1800 x 1400, the embedded thumbnail up to 150 x 100.
[[nodiscard]] bool LoadRawAtSize(TImageIO &IO, const QString &FileName, int W, int H);
[[nodiscard]] bool SaveIOQ(TImageIO &IO, const QString &FileName, int Quality);

[[nodiscard]] bool LoadImageFileToBitmap(QImage &Bitmap, const QString &FileName, int W, bool AutoOrient,
                                         int H);
[[nodiscard]] bool LoadBitmapFromFile(QImage &Bitmap, const QString &FileName);
[[nodiscard]] bool SaveBitmapToImageFile(const QImage &Bitmap, const QString &FileName, int Quality);
// The bytes SaveBitmapToImageFile writes for FileName (the type by its extension; never a PDF), made in
// memory. Touches nothing but its arguments: safe on a worker thread.
[[nodiscard]] bool EncodeBitmapForImageFile(const QImage &Bitmap, const QString &FileName, int Quality,
                                            QByteArray &Data);

// Resamples to W x H with the filter of Quality; nothing when the size is already W x H.
void ResizeBitmapQ(QImage &Bitmap, int W, int H, int Quality);
void ConvertBitmapTo24Bit(QImage &Bitmap);
// 1: rfFastLinear, 2: rfLanczos3, anything else rfNone.
TResampleFilter QualityToResampleFilter(int Quality);

// How a thumbnail is made: the box it is fitted into, its frame line and its shadow.
struct TThumbnailStyle
{
    int W = 0;
    int H = 0;
    TColor BackColour = clWhite; // beside the shadow
    TColor ShadowColour = clBlack;
    int ShadowOffset = 0;
    int SoftRadius = 0; // a soft shadow's blur; 0 a hard one
    bool Shadow = false;
    TColor FrameColour = clBlack;
    bool FrameLine = false;
    int Quality = 1;           // the resampling filter (QualityToResampleFilter)
    bool AlwaysResize = false; // a picture smaller than the box grows to it too
    bool AutoOrient = true;    // a loaded picture is turned as its EXIF orientation says
};

// Fits the bitmap into the style's box, draws the frame line and adds the shadow.
void DecorateThumbnail(QImage &Bitmap, const TThumbnailStyle &Style);
// How far the style's shadow reaches beyond the picture, right and down (0 without a shadow).
[[nodiscard]] int ThumbnailShadowRoom(const TThumbnailStyle &Style);
// Takes Room off a thumbnail box of W x H for its shadow. A box too small for it keeps its size and
// gets no shadow: false then (a box without any size changes nothing and answers true).
[[nodiscard]] bool TakeShadowRoom(int &W, int &H, int Room);
// Soft shadow of Radius offset by Offset; direction 0 right and down, 1 and 3 mirror the horizontal
// offset, 2 and 3 the vertical one.
void AddSoftShadow(QImage &Bitmap, int Radius, int Offset, TColor ShadowColour, int Direction,
                   TColor BackColour);
// Grows the bitmap by Offset to the right and down for a hard drop shadow in ShadowColour, offset by
// Offset from the picture; the corners the shadow leaves free in BackColour.
void AddHardShadow(QImage &Bitmap, int Offset, TColor ShadowColour, TColor BackColour);
[[nodiscard]] bool LoadImageForThumbnail(QImage &Bitmap, const QString &FileName,
                                         const TThumbnailStyle &Style);
[[nodiscard]] bool CreateThumbnailFile(const QString &Source, const QString &Target,
                                       const TThumbnailStyle &Style, int SaveQuality);

// What a PDF made from pictures is like. PaperSize 0 to 12 (A0, A1, A2, A3, A4, A5, A6, B5, US Letter,
// US Legal, US Ledger, US Tabloid, and Auto: each page the size of its picture); another value keeps
// the IO's paper size. Compression: the PDF compression of every page.
// SkipUnknown leaves out the files of no picture format without trying to load them.
struct TPDFDocumentOptions
{
    QString Author{};
    QString Title{};
    TIOPDFCompression Compression = TIOPDFCompression::ioPDF_Uncompressed;
    int PaperSize = -1;
    bool SkipUnknown = false;
};

// One page a picture; a file that does not load is left out, and named in leftOut when given.
[[nodiscard]] bool CreatePDFFromImages(TImageIO &IO, const QString &PDFFile, const QStringList &Files,
                                       const TPDFDocumentOptions &Options, QStringList *leftOut = nullptr);

// Shows the hourglass cursor until the last reference is released (HourglassHandler of SystemRoutine).
std::shared_ptr<HourglassHandler> CreateImageHourglass();

QSize GetIOImageSizeQ(const TImageIO &IO);
// True unless both sides of the picture exceed 2 pixels.
bool IsIOImageTooSmall(const TImageIO &IO);

} // namespace vtl
