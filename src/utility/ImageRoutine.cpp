/*
 * Loads, resizes, decorates and saves pictures through a TImageIO supplied by the caller or made
 * around a QImage. A thumbnail's path runs through all of it: CreateThumbnailFile loads the source
 * at reduced size, fits, frames and shadows it in DecorateThumbnail, then encodes it in memory and
 * writes the bytes in one atomic step. The loaders steer the decoder by setting IO.Params before
 * each read, and those settings stay in the IO afterwards, so a reused IO carries them into its
 * next load. PDF documents take a separate route, adding one loaded picture after another to a
 * file held open by the IO.
 */
#include "utility/ImageRoutine.h"

#include "platform/Exception.h"

#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>

namespace vtl {

namespace {

// Goes by the name alone, so a JPEG under another extension does not take the JPEG shortcut in
// LoadImageEx but the general load.
bool IsExt(const QString &fileName, TIOFileType type)
{
    return TImageIO::FileTypeFromExtension(fileName) == type;
}

bool IsBmpName(const QString &fileName)
{
    return QFileInfo(fileName).suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0;
}

// Paper sizes in points, by paper size code: A0 to A6, B5, US Letter, Legal, Ledger and Tabloid; the
// last, "Auto", makes every page the size of its picture.
struct Paper
{
    double w, h;
};
// The position in the table is the paper code that CreatePDFFromImages receives, so reordering the
// rows changes what existing codes mean. Code 4 gives 595.28 x 841.89, which is A4; at 72 points
// to the inch, Letter's 8.5 x 11 inches become 612 x 792.
constexpr Paper PaperSizes[] = {
    {2383.94, 3370.39},
    {1683.78, 2383.94},
    {1190.55, 1683.78},
    {841.89, 1190.55},
    {595.28, 841.89},
    {419.53, 595.28},
    {297.64, 419.53},
    {498.90, 708.66},
    {612, 792},
    {612, 1008},
    {1224, 792},
    {792, 1224},
    {0, 0},
};

} // namespace

// Chooses the cheapest way to read the file. With both W and H positive, raw and JPEG names go to
// their own size-aware loaders, where ByExtension and PageIndex play no part; everything else, or
// a call without a wanted size, falls through to the general load. Whatever is thrown on the way
// ends as false.
bool LoadImageEx(TImageIO &IO, const QString &FileName, int W, bool ByExtension, int PageIndex,
                 bool AutoOrient, int H)
{
    try {
        if (W > 0 && H > 0 && IsExt(FileName, TIOFileType::ioRAW))
            return LoadRawAtSize(IO, FileName, W, H);
        if (W > 0 && H > 0 && IsExt(FileName, TIOFileType::ioJPEG)) {
            int scale = 1;
            return LoadImageAtSize(IO, FileName, W, AutoOrient, scale, H);
        }
        // Other types that reduce while they are read (PNG, SVG) take the wanted size too.
        IO.Params.JPEG_Scale = W > 0 && H > 0 ? 0 : 1;
        IO.Params.Width = W;
        IO.Params.Height = H;
        IO.Params.JPEG_DCTMethod = 0;
        IO.Params.EnableAdjustOrientation = AutoOrient;
        // LoadRawAtSize may have left both raw flags on in this IO, and a full-size load must not
        // inherit them.
        IO.Params.RAW_HalfSize = false;
        IO.Params.RAW_GetExifThumbnail = false;
        // -1 leaves the image index of the IO as the caller set it.
        if (PageIndex != -1)
            IO.Params.ImageIndex = PageIndex;
        const bool loaded = IO.LoadFromFile(FileName, !ByExtension).Ok();
        // A load that was aborted or left a picture of 2 pixels or less on a side counts as
        // failed, even if the read itself reported success.
        return loaded && !IO.Aborting() && !IsIOImageTooSmall(IO);
    } catch (...) {
        return false;
    }
}

bool LoadImageQ(TImageIO &IO, const QString &FileName, int W, bool AutoOrient, int H)
{
    return LoadImageEx(IO, FileName, W, true, -1, AutoOrient, H);
}

// Scale is set to 1 at once, so it holds a usable value after a failure too; only a successful
// load replaces it with the reduction used.
bool LoadImageAtSize(TImageIO &IO, const QString &FileName, int W, bool AutoOrient, int &Scale, int H)
{
    Scale = 1;
    try {
        if (W > 0 && H > 0) {
            IO.Params.Width = W;
            IO.Params.Height = H;
            // With JPEG_Scale 0 the reader picks the reduction itself from Width and Height, and
            // reports it in JPEG_ScaleUsed; 1 reads at full size.
            IO.Params.JPEG_Scale = 0;
            // A box of 160 x 120 adds up to 280 and takes method 1; 1920 x 1080 adds up to 3000
            // and takes method 0.
            IO.Params.JPEG_DCTMethod = W + H < 500 ? 1 : 0;
        } else {
            IO.Params.JPEG_Scale = 1;
            IO.Params.JPEG_DCTMethod = 0;
        }
        IO.Params.EnableAdjustOrientation = AutoOrient;
        if (!IO.LoadFromFileJpeg(FileName) || IO.Aborting() || IsIOImageTooSmall(IO))
            throw Exception(QStringLiteral("Load Error"));
        Scale = IO.Params.JPEG_ScaleUsed;
        return true;
    } catch (...) {
        return false;
    }
}

bool LoadRawAtSize(TImageIO &IO, const QString &FileName, int W, int H)
{
    try {
        // The two limits nest: 140 x 90 sets both flags, 1600 x 1200 only the half size, and 1900
        // x 1200 neither, because both sides must be within a limit.
        IO.Params.RAW_HalfSize = W <= 1800 && H <= 1400;
        IO.Params.RAW_GetExifThumbnail = W <= 150 && H <= 100;
        const bool loaded = IO.LoadFromFileRAW(FileName);
        return loaded && !IO.Aborting() && !IsIOImageTooSmall(IO);
    } catch (const Exception &) {
        return false;
    }
}

// A Quality of 0 or less keeps the JPEG quality already set in the IO.
bool SaveIOQ(TImageIO &IO, const QString &FileName, int Quality)
{
    try {
        if (Quality > 0)
            IO.Params.JPEG_Quality = Quality;
        const bool saved = IO.SaveToFile(FileName);
        return saved && !IO.Aborting();
    } catch (...) {
        return false;
    }
}

// A bitmap file is read as it is, without regard to W, H or AutoOrient. Other pictures go through
// LoadImageQ and, where the bitmap held a picture before the call, are flattened onto its old
// corner colour.
bool LoadImageFileToBitmap(QImage &Bitmap, const QString &FileName, int W, bool AutoOrient, int H)
{
    try {
        if (IsBmpName(FileName)) {
            TImageIO io(&Bitmap);
            return io.LoadFromFileFormat(FileName, TIOFileType::ioBMP);
        }
        // Transparent parts of the picture take the colour the bitmap held at (0, 0).
        const bool hasBackground = !Bitmap.isNull() && Bitmap.width() > 0 && Bitmap.height() > 0;
        // Must be read before the load, which replaces the bitmap's contents. With an empty
        // bitmap, white is only a placeholder, since the flattening below is then skipped.
        const QColor background = hasBackground ? QColor::fromRgb(Bitmap.pixel(0, 0)) : QColor(Qt::white);
        TImageIO io(&Bitmap);
        if (!LoadImageQ(io, FileName, W, AutoOrient, H))
            return false;
        if (hasBackground && Bitmap.hasAlphaChannel()) {
            QImage flat(Bitmap.size(), QImage::Format_RGB32);
            flat.fill(background);
            QPainter p(&flat);
            p.drawImage(0, 0, Bitmap);
            // The painter has to let go of the image before it is handed to Bitmap.
            p.end();
            Bitmap = flat;
        }
        return true;
    } catch (...) {
        return false;
    }
}

// The size of -1 x -1 switches off every reduction, so the picture arrives at full size and
// unturned.
bool LoadBitmapFromFile(QImage &Bitmap, const QString &FileName)
{
    return LoadImageFileToBitmap(Bitmap, FileName, -1, false, -1);
}

// PDF is saved by the IO straight to the file, because EncodeBitmapForImageFile refuses it. Every
// other type is encoded completely first, so a failed encoding never touches an existing target
// file.
bool SaveBitmapToImageFile(const QImage &Bitmap, const QString &FileName, int Quality)
{
    try {
        if (!IsBmpName(FileName) && IsExt(FileName, TIOFileType::ioPDF)) {
            QImage picture = ConvertTo24Bit(Bitmap);
            TImageIO io(&picture);
            return SaveIOQ(io, FileName, Quality);
        }
        QByteArray data;
        QString error;
        return EncodeBitmapForImageFile(Bitmap, FileName, Quality, data) &&
               WriteFileAtomic(FileName, data, error);
    } catch (...) {
        return false;
    }
}

bool EncodeBitmapForImageFile(const QImage &Bitmap, const QString &FileName, int Quality, QByteArray &Data)
{
    try {
        const bool bmp = IsBmpName(FileName);
        const TIOFileType type = bmp ? TIOFileType::ioBMP : TImageIO::FileTypeFromExtension(FileName);
        if (type == TIOFileType::ioPDF)
            return false;
        // TImageIO wants a bitmap it may change, hence the copy of the const source. BMP keeps the
        // pixel format of the picture; the other types are brought to 24 bit.
        QImage picture = bmp ? Bitmap : ConvertTo24Bit(Bitmap);
        TImageIO io(&picture);
        if (!bmp && Quality > 0)
            io.Params.JPEG_Quality = Quality;
        return io.SaveToBuffer(Data, type) && !io.Aborting();
    } catch (...) {
        return false;
    }
}
void ResizeBitmapQ(QImage &Bitmap, int W, int H, int Quality)
{
    if (Bitmap.width() == W && Bitmap.height() == H)
        return;
    Bitmap = ResampleImage(Bitmap, W, H, QualityToResampleFilter(Quality));
}

void ConvertBitmapTo24Bit(QImage &Bitmap)
{
    Bitmap = ConvertTo24Bit(Bitmap);
}

TResampleFilter QualityToResampleFilter(int Quality)
{
    switch (Quality) {
    case 1:
        return rfFastLinear;
    case 2:
        return rfLanczos3;
    default:
        return rfNone;
    }
}

// Turns the single Offset into a signed pair: an Offset of 5 gives (5, 5) for direction 0, (-5, 5)
// for 1, (5, -5) for 2 and (-5, -5) for 3.
void AddSoftShadow(QImage &Bitmap, int Radius, int Offset, TColor ShadowColour, int Direction,
                   TColor BackColour)
{
    const int ox = (Direction == 1 || Direction == 3) ? -Offset : Offset;
    const int oy = (Direction == 2 || Direction == 3) ? -Offset : Offset;
    Bitmap = AddSoftShadowImage(Bitmap, Radius, ox, oy, ColorToQColor(ShadowColour), 100,
                                ColorToQColor(BackColour));
}

// Must agree with what DecorateThumbnail draws afterwards: AddHardShadow grows the picture by
// exactly ShadowOffset, while a soft shadow needs the margin its blur spreads over.
int ThumbnailShadowRoom(const TThumbnailStyle &Style)
{
    if (!Style.Shadow)
        return 0;
    return Style.SoftRadius > 0 ? SoftShadowMargin(Style.ShadowOffset, Style.SoftRadius) : Style.ShadowOffset;
}

// With a Room of 6, a box of 160 x 120 becomes 154 x 114; a box of 6 x 120 stays whole and answers
// false, as each side must be larger than Room.
bool TakeShadowRoom(int &W, int &H, int Room)
{
    // A box with no room beside the shadow gets the picture alone, fitted to the whole box: never
    // the picture at full size.
    if (W > Room && H > Room) {
        W -= Room;
        H -= Room;
        return true;
    }
    return !(W > 0 && H > 0);
}

// The order matters: the shadow's room comes off the box first, the picture is fitted to what is
// left, and the frame is drawn after resizing so that its line is not scaled. The shadow comes
// last, since it grows the bitmap and would otherwise be framed along with the picture.
void DecorateThumbnail(QImage &Bitmap, const TThumbnailStyle &Style)
{
    int W = Style.W, H = Style.H;
    bool Shadow = Style.Shadow;
    const int ShadowOffset = Style.ShadowOffset, SoftRadius = Style.SoftRadius;
    if (Shadow)
        Shadow = TakeShadowRoom(W, H, ThumbnailShadowRoom(Style));
    if (Shadow || Style.FrameLine || Bitmap.format() != QImage::Format_RGB32)
        ConvertBitmapTo24Bit(Bitmap);
    const QSize target = IOFitSize(Bitmap.width(), Bitmap.height(), W, H, true);
    // Without AlwaysResize only a shrinking target counts: a picture 100 wide with a target of 154
    // stays at 100.
    if (target.width() > 0 && target.height() > 0 && (Style.AlwaysResize || target.width() < Bitmap.width()))
        ResizeBitmapQ(Bitmap, target.width(), target.height(), Style.Quality);
    if (Style.FrameLine && !Bitmap.isNull()) {
        QPainter p(&Bitmap);
        p.setPen(ColorToQColor(Style.FrameColour));
        // QPainter draws an outline one pixel beyond the given width and height, so the 1 taken
        // off keeps the right and bottom lines inside the picture.
        p.drawRect(0, 0, Bitmap.width() - 1, Bitmap.height() - 1);
    }
    if (Shadow && SoftRadius > 0) {
        AddSoftShadow(Bitmap, SoftRadius, ShadowOffset, Style.ShadowColour, 0, Style.BackColour);
    } else if (Shadow) {
        AddHardShadow(Bitmap, ShadowOffset, Style.ShadowColour, Style.BackColour);
    }
}

// Paints an L of shadow along the right and bottom edges, then clears its two ends. A picture of
// 100 x 80 with Offset 4 becomes 104 x 84, with 4 x 4 corners of BackColour at top right and
// bottom left.
void AddHardShadow(QImage &Bitmap, int Offset, TColor ShadowColour, TColor BackColour)
{
    if (Offset <= 0 || Bitmap.isNull())
        return;
    const int w = Bitmap.width(), h = Bitmap.height(), s = Offset;
    QImage grown(w + s, h + s, QImage::Format_RGB32);
    QPainter p(&grown);
    p.drawImage(0, 0, Bitmap);
    p.fillRect(w, 0, s, h + s, ColorToQColor(ShadowColour));
    p.fillRect(0, h, w + s, s, ColorToQColor(ShadowColour));
    // These corners lie inside the strips just painted, so they have to be filled after them.
    p.fillRect(w, 0, s, s, ColorToQColor(BackColour));
    p.fillRect(0, h, s, s, ColorToQColor(BackColour));
    p.end();
    Bitmap = grown;
}

bool LoadImageForThumbnail(QImage &Bitmap, const QString &FileName, const TThumbnailStyle &Style)
{
    try {
        if (!LoadImageFileToBitmap(Bitmap, FileName, Style.W, Style.AutoOrient, Style.H))
            return false;
        DecorateThumbnail(Bitmap, Style);
        return true;
    } catch (...) {
        return false;
    }
}

// Both exceptions serve only to reach the handler below, which turns them into false. The
// hourglass lives until the function returns, by whichever way.
bool CreateThumbnailFile(const QString &Source, const QString &Target, const TThumbnailStyle &Style,
                         int SaveQuality)
{
    const auto hourglass = CreateImageHourglass();
    try {
        QImage bitmap;
        if (!LoadImageForThumbnail(bitmap, Source, Style))
            throw Exception(QStringLiteral("Thumb creation error"));
        if (!SaveBitmapToImageFile(bitmap, Target, SaveQuality))
            throw Exception(QStringLiteral("Save Error"));
        return true;
    } catch (...) {
        return false;
    }
}

// Opens the document, adds a page for each file that loads, and closes it; the answer is then that
// of the closing, so files left out do not make it false. Files skipped by SkipUnknown are not
// named in leftOut, only those whose load failed.
bool CreatePDFFromImages(TImageIO &IO, const QString &PDFFile, const QStringList &Files,
                         const TPDFDocumentOptions &Options, QStringList *leftOut)
{
    if (leftOut)
        leftOut->clear();
    try {
        const int paper = Options.PaperSize;
        if (paper >= 0 && paper < int(std::size(PaperSizes))) {
            IO.Params.PDF_PaperWidth = PaperSizes[paper].w;
            IO.Params.PDF_PaperHeight = PaperSizes[paper].h;
        }
        IO.Params.PDF_Title = Options.Title;
        IO.Params.PDF_Author = Options.Author;
        if (!IO.CreatePDFFile(PDFFile))
            return false;
        for (const QString &file : Files) {
            if (Options.SkipUnknown && TImageIO::FindFileFormat(file) == TIOFileType::ioUnknown)
                continue;
            if (!IO.LoadFromFile(file)) {
                if (leftOut)
                    leftOut->append(file);
                continue;
            }
            IO.Params.PDF_Compression = Options.Compression;
            // A page that cannot be added makes the document incomplete: closed, but not a success.
            if (!IO.SaveToPDF()) {
                (void)IO.ClosePDFFile();
                return false;
            }
        }
        return IO.ClosePDFFile();
    } catch (...) {
        return false;
    }
}

std::shared_ptr<HourglassHandler> CreateImageHourglass()
{
    return CreateHourglass();
}

QSize GetIOImageSizeQ(const TImageIO &IO)
{
    const QImage &image = IO.Bitmap();
    return image.isNull() ? QSize(0, 0) : image.size();
}

// An IO without a picture has size 0 x 0 and is too small as well, which lets the loaders use this
// as their check for an empty result. 3 x 3 is the smallest size that passes.
bool IsIOImageTooSmall(const TImageIO &IO)
{
    const QSize size = GetIOImageSizeQ(IO);
    return !(size.width() > 2 && size.height() > 2);
}

} // namespace vtl
