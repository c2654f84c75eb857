/*
 * Loads, saves, resizes and converts picture files, and reports a file's type, size, colour depth,
 * orientation, date and caption. The work runs through a TImageIO: either the long-lived FIO, to
 * which TAttach lends the caller's QImage for one operation, or a temporary one whose file facts
 * are then copied into FIO. Those facts matter later, because a save through FIO writes them out
 * again. Failures are mostly thrown inside a method, caught at its end, passed to ErrorLog and
 * returned as false. FQuiet is shared by loading, saving and resizing, so a method that sets it
 * has to clear it on each way out.
 */
#include "render/IEFunctions.h"

#include "platform/Dialogs.h"
#include "platform/ImageOrientation.h"
#include "platform/ImageProc.h"
#include "render/ExtraFormats.h"
#include "render/FitGeometry.h"
#include "utility/FileRoutine.h"
#include "utility/ImageRoutine.h"
#include "utility/Routine.h"

#include <QDebug>
#include <QFileInfo>
#include <QRegularExpression>

namespace vtl {

namespace {

// Gives only the part after the last dot, so "a.tar.JPG" yields "jpg". A name without a dot yields
// an empty string, which matches none of the extensions tested here.
QString Ext(const QString &FileName)
{
    return QFileInfo(FileName).suffix().toLower();
}

// "YYYY:MM:DD HH:MM:SS" as a date-time; 0 when it is not one.
TDateTime ExifDateToDateTime(const QString &text)
{
    // Anchored at the start only: text after the seconds, such as a fraction or a time zone, is
    // accepted and ignored.
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4}):(\\d{2}):(\\d{2})[ T](\\d{2}):(\\d{2}):(\\d{2})"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return 0;
    TDateTime date = 0, time = 0;
    // The pattern proves only that these are digits. A month of 13 matches it, so a refusal by
    // either encoder has to give 0 as well.
    if (!TryEncodeDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), date) ||
        !TryEncodeTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), 0, time))
        return 0;
    return date + time;
}

// Keeps the owned IO's attachment for one operation.
class TAttach
{
public:
    // The earlier attachment is read in the initialiser list, before the body replaces it. The IO
    // holds a plain pointer, so the bitmap has to outlive this object.
    TAttach(TImageIO &io, QImage *bitmap)
        : FIO(io)
        , FPrevious(io.AttachedBitmapPtr())
    {
        io.AttachedBitmap(bitmap);
    }
    // Runs on early returns and exceptions too, so that the IO does not keep pointing at a
    // caller's bitmap after the operation has ended.
    ~TAttach() { FIO.AttachedBitmap(FPrevious); }
    // A copy would put the earlier attachment back a second time, possibly in the middle of
    // another operation.
    TAttach(const TAttach &) = delete;
    TAttach &operator=(const TAttach &) = delete;

private:
    TImageIO &FIO;
    QImage *FPrevious;
};

} // namespace

// Judges by the name alone, without opening the file. AlsoX admits the three spellings with a
// leading x as well; LoadIOSizedEx leaves them out, so there such files take the general loader.
bool IsJPEGFile(const QString &FileName, bool AlsoX)
{
    const QString e = Ext(FileName);
    if (e == QLatin1String("jpg") || e == QLatin1String("jpeg") || e == QLatin1String("jpe"))
        return true;
    return AlsoX && (e == QLatin1String("xjpg") || e == QLatin1String("xjpeg") || e == QLatin1String("xjp"));
}

bool IsAVIFile(const QString &FileName)
{
    return Ext(FileName) == QLatin1String("avi");
}

// The general plug-in library is never loaded, so its formats are never listed.
QString PictureOpenFilter(bool withAllFiles)
{
    // Linux names are case-sensitive: each type is offered in both cases.
    QStringList patterns;
    // The list ends in a semicolon, and SkipEmptyParts drops the empty pattern this would give.
    // "*.JPG" becomes "*.jpg" and "*.JPG"; mixed forms such as "*.Jpg" are not made.
    for (const QString &pattern : GetImageFileExtensions(false, false).split(u';', Qt::SkipEmptyParts))
        patterns << pattern.toLower() << pattern.toUpper();
    patterns.removeDuplicates();
    // Titles and their patterns alternate, separated by bars; within one entry the patterns are
    // separated by semicolons.
    const QString pictures = QStringLiteral("All Supported Pictures|") + patterns.join(u';');
    return withAllFiles ? pictures + QStringLiteral("|All Files|*.*") : pictures;
}

QString GetImageFileExtensions(bool WithIcons, bool WithPlugins)
{
    Q_UNUSED(WithPlugins);
    // The closing semicolon has to stay, since the icon pattern is appended straight after it.
    QString list = QStringLiteral("*.BMP;*.CUR;*.DIB;*.DCM;*.DICOM;*.EMF;*.GIF;*.ICB;*.J2K;*.J2C;*.JP2;*.JPC;"
                                  "*.JPE;*.JPEG;*.JPG;*.PBM;*.PGM;"
                                  "*.PPM;*.PXM;*.PCX;*.PIX;*.PNG;*.RLE;*.TARGA;*.TGA;*.TIF;*.TIFF;*.FAX;*."
                                  "G3N;*.G3F;*.VDA;*.VST;*.WIN;*.WMF;"
                                  "*.XIF;*.PSD;*.DCX;*.ARW;*.CRW;*.CR2;*.DNG;*.NEF;*.RAW;*.PEF;*.RAF;*.X3F;*."
                                  "BAY;*.ORF;*.MRW;*.SRF;*.DCR;"
                                  "*.CEL;*.PIC;*.PDD;*.PSP;*.PSPIMAGE;*.EPS;*.SVG;*.SVGZ;");
    if (WithIcons)
        list += QStringLiteral("*.ICO;");
    return list;
}

// Not a subset of GetImageFileExtensions: "*.CUT" and "*.TTF", for example, are only in this list.
QString GetReadOnlyImageExtensions()
{
    return QStringLiteral(
        "*.EMF;*.WMF;*.CUR;*.XIF;*.ARW;*.CRW;*.CR2;*.DNG;*.NEF;*.RAW;*.PEF;*.RAF;*.X3F;*.BAY;*.ORF;"
        "*.MRW;*.SRF;*.DCR;*.CEL;*.PIC;*.PDD;*.PSP;*.PSPIMAGE;*.EPS;*.CUT;*.MAT;*.PIX;*.PWP;*.RLA;"
        "*.TTF;");
}

// Bits is the total for one pixel, not for one channel. Depths without a case of their own are
// written as a number, so 24 gives "24 bit color".
QString GetColorDepthName(int Bits)
{
    switch (Bits) {
    case 1:
        return QStringLiteral("Monochrome");
    case 2:
        return QStringLiteral("4 colors");
    case 3:
        return QStringLiteral("8 colors");
    case 4:
        return QStringLiteral("16 colors");
    case 5:
        return QStringLiteral("32 colors");
    case 6:
        return QStringLiteral("64 colors");
    case 7:
        return QStringLiteral("128 colors");
    case 8:
        return QStringLiteral("256 colors");
    case 16:
        return QStringLiteral("65,536 colors");
    default:
        return QStringLiteral("%1 bit color").arg(Bits);
    }
}

// A picture less than 2 pixels wide or high counts as a failed load: 1 x 500 is refused just as a
// null image is.
bool IsIOImageValid(const TImageIO &IO)
{
    const QImage &image = IO.Bitmap();
    return !image.isNull() && image.width() >= 2 && image.height() >= 2;
}

TIEFunctions::TIEFunctions(QObject *Owner)
    : QObject(Owner)
{
    RegisterExtraFormats();
    RegisterPlugins(QString());
}

TIEFunctions::~TIEFunctions() = default;

// Types without a case here give "Unknown" even when they can be loaded, as SVG can.
QString TIEFunctions::GetFileTypeName(TIOFileType FileType)
{
    switch (FileType) {
    case TIOFileType::ioTIFF:
        return QStringLiteral("TIFF Image");
    case TIOFileType::ioGIF:
        return QStringLiteral("Compuserve GIF");
    case TIOFileType::ioJPEG:
        return QStringLiteral("JPEG Image");
    case TIOFileType::ioPCX:
        return QStringLiteral("PCX Image");
    case TIOFileType::ioBMP:
        return QStringLiteral("Windows Bitmap");
    case TIOFileType::ioICO:
        return QStringLiteral("Icon Resource");
    case TIOFileType::ioCUR:
        return QStringLiteral("Windows Cursor");
    case TIOFileType::ioPNG:
        return QStringLiteral("PNG Image");
    case TIOFileType::ioWMF:
        return QStringLiteral("Windows Metafile");
    case TIOFileType::ioEMF:
        return QStringLiteral("Enhanced Windows Metafile");
    default:
        return QStringLiteral("Unknown");
    }
}

// Without a Questions object the text goes to the log instead, so callers need not check whether
// there is anyone to ask.
void TIEFunctions::Warn(const QString &text, TMsgDlgType type)
{
    if (Questions)
        Questions->Ask(text, type, mbOK);
    else
        qInfo().noquote() << text;
}

// Called mostly from catch blocks of methods that promise to return false. An exception leaving
// this method would break that promise, hence the catch-all.
void TIEFunctions::ErrorLog(const QString &text)
{
    if (!OnErrorLog)
        return;
    try {
        OnErrorLog(this, text);
    } catch (...) {
        // A failing handler must not turn a reported failure into a crash.
    }
}

// Ends what setting FQuiet began. The flag is cleared even when no progress was shown; otherwise
// the next operation would start out quiet.
void TIEFunctions::EndProgress(TImageIO &IO, bool ShowProgress)
{
    if (ShowProgress && !FQuiet && OnProgressEnd)
        OnProgressEnd(&IO);
    FQuiet = false;
}

// Does nothing, whatever the folder; the constructor calls it with an empty name.
void TIEFunctions::RegisterPlugins(const QString &Folder)
{
    Q_UNUSED(Folder);
}

// Overwrites the raw settings in IO.Params, and they stay there after the load. Callers therefore
// ask Options.AutoSetBestRawDisplay first, so that settings chosen by hand survive when it is off.
void TIEFunctions::SetBestRawOptions(TImageIO &IO)
{
    TIOParams &p = IO.Params;
    p.RAW_Gamma = 0.6;
    p.RAW_Bright = 1.0;
    p.RAW_RedScale = 1.0;
    p.RAW_BlueScale = 1.0;
    p.RAW_QuickInterpolate = true;
    p.RAW_UseAutoWB = true;
    p.RAW_UseCameraWB = false;
    p.RAW_FourColorRGB = false;
    p.RAW_AutoAdjustColors = false;
}

// Loads at full size, first in the ordinary way and then, for names matching
// Options.FalseExtensionformats, by what the file contains. A failure is returned as false, with
// its message in ErrorText and in the log.
bool TIEFunctions::LoadIOEx(TImageIO &IO, const QString &FileName, int PageIndex, QString &ErrorText,
                            bool FalseExtAllowed, bool AutoOrient)
{
    try {
        if (IsCameraRawFile(FileName) && Options.AutoSetBestRawDisplay)
            SetBestRawOptions(IO);
        // The IO may have been used for a reduced load before: LoadJPEGSizedIO leaves JPEG_Scale
        // at 0 and LoadRawSized may leave half size or the thumbnail switched on. Without these
        // resets a full load could come out small.
        IO.Params.JPEG_Scale = 1;
        IO.Params.EnableAdjustOrientation = AutoOrient;
        IO.Params.RAW_HalfSize = false;
        IO.Params.RAW_GetExifThumbnail = false;
        // Pages count from 0, and a negative index means the first page.
        IO.Params.ImageIndex = PageIndex > 0 ? PageIndex : 0;
        const bool loaded = IO.LoadFromFile(FileName).Ok();
        // Success reported by the loader is not enough: the load must not have been aborted and
        // must have left a picture of at least 2 x 2 pixels.
        if (!loaded || IO.Aborting() || !IsIOImageValid(IO)) {
            if (FalseExtAllowed && FileMatchesExtList(FileName, Options.FalseExtensionformats)) {
                // LoadByContent catches and logs its own failure, so the log gets the exact cause
                // first and then "Load Error". ErrorText holds only the latter.
                if (!LoadByContent(IO, FileName))
                    throw EError(QStringLiteral("Load Error"));
            } else {
                throw EIEFunctionError(QStringLiteral("Unknown Extension"));
            }
        }
        return true;
    } catch (const Exception &e) {
        ErrorText = e.Message();
        ErrorLog(ErrorText);
        return false;
    }
}

// The message is dropped here, but LoadIOEx has already logged it.
bool TIEFunctions::LoadIO(TImageIO &IO, const QString &FileName, int PageIndex, bool FalseExtAllowed,
                          bool AutoOrient)
{
    QString error;
    return LoadIOEx(IO, FileName, PageIndex, error, FalseExtAllowed, AutoOrient);
}

// Throws on failure instead of returning false, so the caller needs a catch. Fast lets raw and
// JPEG files be read reduced to the target; other files are read at full size. JPEGScale stays 1
// unless the JPEG path changes it. There is no second try by content.
void TIEFunctions::LoadIOSizedEx(TImageIO &IO, const QString &FileName, bool AutoOrient, bool Fast,
                                 int &JPEGScale, int TargetW, int TargetH)
{
    JPEGScale = 1;
    IO.Params.EnableAdjustOrientation = AutoOrient;
    if (Fast && IsCameraRawFile(FileName)) {
        if (!LoadRawSized(IO, FileName, TargetW, TargetH))
            throw EIEFunctionError(QStringLiteral("Error Raw loading ") + FileName);
        return;
    }
    if (Fast && IsJPEGFile(FileName, false)) {
        if (!LoadJPEGSizedIO(IO, FileName, JPEGScale, TargetW, TargetH))
            throw EIEFunctionError(QStringLiteral("Error 1 loading ") + FileName);
        return;
    }
    // Clears what an earlier reduced load may have left in the same IO.
    IO.Params.JPEG_Scale = 1;
    IO.Params.RAW_HalfSize = false;
    IO.Params.RAW_GetExifThumbnail = false;
    if (!IO.LoadFromFile(FileName) || IO.Aborting() || !IsIOImageValid(IO))
        throw EIEFunctionError(QStringLiteral("Error 2 loading ") + FileName);
}

void TIEFunctions::LoadIOSized(TImageIO &IO, const QString &FileName, bool AutoOrient, bool Fast, int TargetW,
                               int TargetH)
{
    int scale = 1;
    LoadIOSizedEx(IO, FileName, AutoOrient, Fast, scale, TargetW, TargetH);
}

// Sizes are only a hint for choosing a faster way of reading: the result is not scaled to TargetW
// x TargetH here.
bool TIEFunctions::LoadRawSized(TImageIO &IO, const QString &FileName, int TargetW, int TargetH)
{
    try {
        if (Options.AutoSetBestRawDisplay)
            SetBestRawOptions(IO);
        // Both sides have to be within the limits. A target of 1024 x 768 is read at half size,
        // while 1920 x 1080 is read in full because 1920 is over 1800. A target of 120 x 90 passes
        // both this test and the next, so it sets both flags.
        IO.Params.RAW_HalfSize = TargetW <= 1800 && TargetH <= 1400;
        IO.Params.RAW_GetExifThumbnail = TargetW <= 150 && TargetH <= 100;
        const bool loaded = IO.LoadFromFileRAW(FileName);
        return loaded && !IO.Aborting() && IsIOImageValid(IO);
    } catch (const Exception &e) {
        ErrorLog(e.Message());
        return false;
    }
}

bool TIEFunctions::LoadJPEGSizedIO(TImageIO &IO, const QString &FileName, int &JPEGScale, int TargetW,
                                   int TargetH, int PageIndex)
{
    try {
        // Scale 0 goes with a wanted size in Width and Height and leaves the reduction to the
        // loader; scale 1 asks for the full picture. If either side is zero or negative, the full
        // picture is read.
        if (TargetW > 0 && TargetH > 0) {
            IO.Params.JPEG_Scale = 0;
            IO.Params.Width = TargetW;
            IO.Params.Height = TargetH;
        } else {
            IO.Params.JPEG_Scale = 1;
        }
        IO.Params.ImageIndex = PageIndex;
        if (!IO.LoadFromFileJpeg(FileName) || IO.Aborting() || !IsIOImageValid(IO))
            throw EError(QStringLiteral("Invalid loaded image"));
        // The reduction really used is known only after the load. When the load fails, JPEGScale
        // keeps the value the caller gave it.
        JPEGScale = IO.Params.JPEG_ScaleUsed;
        return true;
    } catch (const Exception &e) {
        ErrorLog(e.Message());
        return false;
    }
}

// Loads in the given format whatever the extension says. Sized matters for JPEG alone, and the
// scale used is not handed back. The general path does not check the picture's size, so
// LoadByContent does that afterwards.
bool TIEFunctions::Fill(TImageIO &IO, const QString &FileName, TIOFileType type, bool Sized, int TargetW,
                        int TargetH)
{
    if (type == TIOFileType::ioJPEG && Sized) {
        int scale = 1;
        return LoadJPEGSizedIO(IO, FileName, scale, TargetW, TargetH);
    }
    if (type == TIOFileType::ioJPEG)
        IO.Params.JPEG_Scale = 1;
    const bool loaded = IO.LoadFromFileFormat(FileName, type);
    return loaded && !IO.Aborting();
}

bool TIEFunctions::LoadByContent(TImageIO &IO, const QString &FileName, bool Sized, int TargetW, int TargetH)
{
    try {
        const TIOFileType type = TImageIO::FindFileFormat(FileName);
        // Formats found by IEFileFormatGet are accepted even where TImageIO itself does not load
        // the type by content.
        const bool extra = IEFileFormatGet(type) != nullptr;
        if (!TImageIO::LoadsByContent(type) && !extra)
            throw EIEFunctionError(QStringLiteral("Unknown image type"));
        if (!Fill(IO, FileName, type, Sized, TargetW, TargetH) || !IsIOImageValid(IO))
            throw EIEFunctionError(QStringLiteral("Invalid Image"));
        return true;
    } catch (const Exception &e) {
        ErrorLog(e.Message());
        return false;
    }
}

// Full-size load through FIO. The orientation setting passed to LoadIOEx is FIO's own, so writing
// it back there changes nothing.
bool TIEFunctions::LoadBitmapIO(QImage &Bitmap, const QString &FileName, int PageIndex, bool ShowProgress)
{
    FQuiet = !ShowProgress;
    // Declared outside the try block, so the attachment lasts through the catch block and is
    // undone on both ways out.
    TAttach attach(FIO, &Bitmap);
    try {
        QString error;
        if (!LoadIOEx(FIO, FileName, PageIndex, error, true, FIO.Params.EnableAdjustOrientation))
            throw EError(QStringLiteral("Error loading ") + FileName);
        Bitmap = ConvertTo24Bit(Bitmap);
        EndProgress(FIO, ShowProgress);
        return true;
    } catch (const Exception &e) {
        ErrorLog(e.Message());
        // EndProgress was skipped by the exception, so the flag has to be cleared here.
        FQuiet = false;
        return false;
    }
}

// Picks the reader by extension: raw, JPEG, then PNG and SVG can be read reduced, the rest goes to
// LoadBitmapIO. Reduced reading needs both target sides above 1, so -1 and -1 give the full size.
// A failed reduced read returns false and does not fall back to the full one.
bool TIEFunctions::LoadBitmapSized(QImage &Bitmap, const QString &FileName, bool ShowProgress,
                                   bool FalseExtAllowed, int &JPEGScale, int TargetW, int TargetH)
{
    Q_UNUSED(FalseExtAllowed);
    JPEGScale = 1;
    try {
        if (IsCameraRawFile(FileName) && TargetW > 1 && TargetH > 1) {
            TAttach attach(FIO, &Bitmap);
            return LoadRawSized(FIO, FileName, TargetW, TargetH);
        }
        if (IsJPEGFile(FileName, true) && TargetW > 1 && TargetH > 1) {
            TImageIO io(&Bitmap);
            io.Params.EnableAdjustOrientation = FIO.Params.EnableAdjustOrientation;
            // The component's facts are those of the file its bitmaps came from last: a later save
            // through the component writes this file's EXIF, no other's.
            FIO.Params.ResetFileFacts();
            if (!LoadJPEGSizedIO(io, FileName, JPEGScale, TargetW, TargetH))
                return false;
            // Reached only after a successful load. After a failure the facts stay reset, so a
            // later save cannot write those of the previous file.
            FIO.Params.TakeFileFacts(io.Params);
            return true;
        }
        // Big PNG and SVG pictures are reduced while they are read, as JPEGs are.
        const TIOFileType type = TImageIO::FileTypeFromExtension(FileName);
        if ((type == TIOFileType::ioPNG || type == TIOFileType::ioSVG) && TargetW > 1 && TargetH > 1) {
            TImageIO io(&Bitmap);
            FIO.Params.ResetFileFacts();
            if (!LoadImageEx(io, FileName, TargetW, false, -1, FIO.Params.EnableAdjustOrientation, TargetH))
                return false;
            // The reduction of a PNG or SVG is reported in the same field as that of a JPEG.
            JPEGScale = io.Params.JPEG_ScaleUsed;
            FIO.Params.TakeFileFacts(io.Params);
            Bitmap = ConvertTo24Bit(Bitmap);
            return true;
        }
        return LoadBitmapIO(Bitmap, FileName, 0, ShowProgress);
    } catch (const Exception &e) {
        ErrorLog(e.Message());
        return false;
    }
}

bool TIEFunctions::LoadBitmap(QImage &Bitmap, const QString &FileName, bool UseComponent,
                              bool FalseExtAllowed, int TargetW, int TargetH)
{
    if (UseComponent) {
        int scale = 1;
        return LoadBitmapSized(Bitmap, FileName, false, FalseExtAllowed, scale, TargetW, TargetH);
    }
    // This path reads the picture without FIO and copies no facts back. The reset keeps a later
    // save through FIO from writing the EXIF of an earlier file into this picture.
    FIO.Params.ResetFileFacts();
    return LoadImageFileToBitmap(Bitmap, FileName, TargetW, FIO.Params.EnableAdjustOrientation, TargetH);
}

bool TIEFunctions::LoadJPEGSized(QImage &Bitmap, const QString &FileName, bool ShowProgress,
                                 bool FalseExtAllowed, int &JPEGScale, int TargetW, int TargetH)
{
    Q_UNUSED(ShowProgress);
    Q_UNUSED(FalseExtAllowed);
    TImageIO io(&Bitmap);
    // The facts are cleared before the load and filled only after it succeeds, as in
    // LoadBitmapSized.
    FIO.Params.ResetFileFacts();
    if (!LoadImageAtSize(io, FileName, TargetW, FIO.Params.EnableAdjustOrientation, JPEGScale, TargetH))
        return false;
    FIO.Params.TakeFileFacts(io.Params);
    return true;
}

// The thumbnail is frame 0 of a video, asked for at W x H. Bitmap is replaced only when the frame
// is at least 2 x 2 pixels.
bool TIEFunctions::LoadShellThumbnail(QImage &Bitmap, const QString &FileName, int W, int H)
{
    const QImage frame = GrabVideoFrame(FileName, 0, QSize(W, H));
    if (frame.isNull() || frame.width() < 2 || frame.height() < 2)
        return false;
    Bitmap = ConvertTo24Bit(frame);
    return true;
}

bool TIEFunctions::IsSupportedOLEFile(const QString &FileName) const
{
    return FileMatchesExtList(FileName, Options.SupportedOLETypes);
}

// An AVI file gives its frame 5, asked for without a size; other files go to LoadNonImageFile.
bool TIEFunctions::LoadOLEFile(QImage &Bitmap, const QString &FileName)
{
    if (IsAVIFile(FileName))
        return LoadAVIFrame(Bitmap, FileName, 5);
    return LoadNonImageFile(Bitmap, FileName);
}

bool TIEFunctions::LoadAVIFrame(QImage &Bitmap, const QString &FileName, int Frame)
{
    const QImage frame = GrabVideoFrame(FileName, Frame, QSize());
    if (frame.isNull() || frame.width() < 2 || frame.height() < 2)
        return false;
    Bitmap = ConvertTo24Bit(frame);
    return true;
}

bool TIEFunctions::LoadNonImageFile(QImage &Bitmap, const QString &FileName)
{
    Q_UNUSED(Bitmap);
    Q_UNUSED(FileName);
    return false;
}

// The tests run from left to right, so the attribute is cleared only on an existing read-only
// file, and the warning appears only when clearing fails. The save is still tried after the
// warning and reports its own result.
void TIEFunctions::CheckReadOnlyFile(const QString &FileName)
{
    if (SafeFileExists(FileName) && IsFileReadOnly(FileName) && !ClearReadOnlyAttr(FileName))
        Warn(QStringLiteral("An error was encountered resetting the read-only tag on the file, %1.  ")
                 .arg(FileName),
             TMsgDlgType::mtWarning);
}

// The format is taken from the file already at FileName, so PNG data under a .jpg name is replaced
// by PNG data again. A type that cannot be written this way throws; SaveIO catches it.
bool TIEFunctions::SaveByContent(TImageIO &IO, const QString &FileName)
{
    const TIOFileType type = TImageIO::FindFileFormat(FileName);
    if (!TImageIO::SavesByContent(type))
        throw EIEFunctionError(QStringLiteral("Save Unknown Extension Error"));
    return IO.SaveToFileFormat(FileName, type);
}

// The values stay in IO.Params after the save. A Quality of 0 or less keeps the current one, which
// for FIO is whatever was set last.
void TIEFunctions::SetSaveParams(TImageIO &IO, int Quality, bool ResetOrientation)
{
    if (Quality > 0)
        IO.Params.JPEG_Quality = Quality;
    // Orientation 1 means the pixels are stored upright. Both tags are set because a picture can
    // carry either; an old value left on pixels already turned would make viewers turn them again.
    if (ResetOrientation) {
        IO.Params.EXIF_Orientation = 1;
        IO.Params.TIFF_Orientation = 1;
    }
}

bool TIEFunctions::SaveIO(TImageIO &IO, const QString &FileName, bool ForceJPEG, int Quality,
                          bool ResetOrientation)
{
    try {
        SetSaveParams(IO, Quality, ResetOrientation);
        CheckReadOnlyFile(FileName);
        bool saved;
        // ForceJPEG wins over the name. Next come names whose extension may be false, which keep
        // the format of the file being replaced, and the extension decides for the rest.
        if (ForceJPEG)
            saved = IO.SaveToFileJpeg(FileName);
        else if (FileMatchesExtList(FileName, Options.FalseExtensionformats))
            saved = SaveByContent(IO, FileName);
        else
            saved = IO.SaveToFile(FileName);
        if (!saved || IO.Aborting()) {
            if (IsJPEGFile(FileName, true) || ForceJPEG)
                throw EIEFunctionError(
                    QStringLiteral("Error #%1 saving to %2").arg(IO.Params.JPEG_WarningCode).arg(FileName));
            throw EIEFunctionError(QStringLiteral("Error saving to ") + FileName);
        }
        // A save reported as successful still fails here when the file is empty or absent, since
        // QFileInfo gives size 0 for both.
        if (QFileInfo(FileName).size() <= 0)
            throw EIEFunctionError(QStringLiteral("Null file created when saving to ") + FileName);
        return true;
    } catch (const Exception &e) {
        ErrorLog(e.Message());
        return false;
    }
}

// Changes the caller's bitmap in place. Pictures with an alpha channel are left alone unless 256
// colours are asked for, because the 24-bit conversion is meant for opaque ones: ARGB32 with alpha
// stays, 8-bit grey is converted.
bool TIEFunctions::PrepareForSaving(QImage &Bitmap, const TSaveOptions &Options)
{
    if (Options.To256Colors) {
        const QImage reduced = Bitmap.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
        if (reduced.isNull())
            return false;
        Bitmap = reduced;
    } else if (Bitmap.format() != QImage::Format_RGB32 && !Bitmap.hasAlphaChannel()) {
        Bitmap = ConvertTo24Bit(Bitmap);
    }
    return true;
}

// Encodes into Data what a save under FileName would hold, without writing the file. FileName is
// still needed for its extension and, where that may be false, for the format of the file there.
bool TIEFunctions::EncodeBitmap(QImage &Bitmap, const QString &FileName, const TSaveOptions &Options,
                                QByteArray &Data)
{
    try {
        if (!PrepareForSaving(Bitmap, Options))
            return false;
        TIOFileType type = TImageIO::FileTypeFromExtension(FileName);
        // The parameter Options hides the member of the same name, hence this->Options for the
        // extension list below. As in SaveBitmapEx, a bmp name is taken at its word and not
        // checked by content.
        if (Options.ForceJPEG)
            type = TIOFileType::ioJPEG;
        else if (Ext(FileName) != QLatin1String("bmp") &&
                 FileMatchesExtList(FileName, this->Options.FalseExtensionformats)) {
            type = TImageIO::FindFileFormat(FileName);
            if (!TImageIO::SavesByContent(type))
                throw EIEFunctionError(QStringLiteral("Save Unknown Extension Error"));
        }
        TAttach attach(FIO, &Bitmap);
        SetSaveParams(FIO, Options.Quality, Options.ResetOrientation);
        // Emptied first so that bytes left by the caller cannot pass the isEmpty test below. PDF
        // is refused before any encoding starts.
        Data.clear();
        if (type == TIOFileType::ioPDF || !FIO.SaveToBuffer(Data, type) || Data.isEmpty())
            throw EIEFunctionError(QStringLiteral("Error saving to ") + FileName);
        return true;
    } catch (const Exception &e) {
        ErrorLog(e.Message());
        return false;
    }
}

// Bitmap may come back with fewer colours or in another format, since PrepareForSaving works on it
// in place.
bool TIEFunctions::SaveBitmapEx(QImage &Bitmap, const QString &FileName, const TSaveOptions &Options)
{
    FQuiet = !Options.ShowProgress;
    try {
        if (!PrepareForSaving(Bitmap, Options)) {
            FQuiet = false;
            return false;
        }
        bool ok = false;
        // BMP is written through a temporary IO, so FIO's parameters and file facts play no part,
        // and neither do the quality, the orientation reset or the read-only check of SaveIO.
        if (!Options.ForceJPEG && Ext(FileName) == QLatin1String("bmp")) {
            TImageIO io(&Bitmap);
            ok = io.SaveToFileFormat(FileName, TIOFileType::ioBMP);
            if (!ok)
                ErrorLog(QStringLiteral("Error saving to ") + FileName);
        } else {
            TAttach attach(FIO, &Bitmap);
            // SaveIO logs its own failures, which is why only the BMP branch logs one here.
            ok = SaveIO(FIO, FileName, Options.ForceJPEG, Options.Quality, Options.ResetOrientation);
        }
        EndProgress(FIO, Options.ShowProgress);
        return ok;
    } catch (const Exception &e) {
        ErrorLog(e.Message());
        FQuiet = false;
        return false;
    }
}

bool TIEFunctions::SaveBitmap(QImage &Bitmap, const QString &FileName, bool ShowProgress, int Quality,
                              bool ResetOrientation)
{
    return SaveBitmapEx(
        Bitmap, FileName,
        {.ShowProgress = ShowProgress, .Quality = Quality, .ResetOrientation = ResetOrientation});
}

// With UseComponent the save goes through FIO, with its file facts, and may change Bitmap. Without
// it a converted copy is written through a temporary IO, so neither Bitmap nor FIO is touched.
bool TIEFunctions::SaveBitmapAsJPEG(QImage &Bitmap, const QString &FileName, bool UseComponent, int Quality,
                                    bool ResetOrientation)
{
    if (UseComponent)
        return SaveBitmapEx(Bitmap, FileName,
                            {.ShowProgress = true,
                             .ForceJPEG = true,
                             .Quality = Quality,
                             .ResetOrientation = ResetOrientation});
    try {
        QImage picture = ConvertTo24Bit(Bitmap);
        TImageIO io(&picture);
        if (Quality > 0)
            io.Params.JPEG_Quality = Quality;
        if (ResetOrientation)
            io.Params.EXIF_Orientation = 1;
        return io.SaveToFileJpeg(FileName);
    } catch (const Exception &e) {
        ErrorLog(e.Message());
        return false;
    }
}

bool TIEFunctions::ResizeBitmap(QImage &Bitmap, int W, int H, const TResampleOptions &Resample)
{
    // Comes before everything else, so a picture already at the wanted size is not converted to 24
    // bits or 256 colours either.
    if (Bitmap.width() == W && Bitmap.height() == H)
        return true;
    if (W == 0 || H == 0)
        return false;
    FQuiet = !Resample.ShowProgress;
    try {
        if (Resample.To24Bit || Bitmap.format() != QImage::Format_RGB32)
            Bitmap = ConvertTo24Bit(Bitmap);
        // -1 keeps the aspect ratio on that side.
        if (W < 0 && H > 0)
            W = std::max(1, static_cast<int>(int64_t(Bitmap.width()) * H / std::max(1, Bitmap.height())));
        // For 4000 x 3000 with W = 800 and H = -1 this gives 3000 * 800 / 4000 = 600. The product
        // is taken in 64 bits, since 50000 * 50000 is already too large for an int, and the lower
        // limit of 1 keeps a very thin picture from rounding to nothing. If W was derived above, H
        // is positive and this step is skipped.
        if (H < 0 && W > 0)
            H = std::max(1, static_cast<int>(int64_t(Bitmap.height()) * W / std::max(1, Bitmap.width())));
        // Filtering is used only when both sides are over 4 pixels. If the filtered resize yields
        // nothing, it is tried once more without a filter.
        const TResampleFilter filter = (W > 4 && H > 4) ? QualityToResampleFilter(Resample.Quality) : rfNone;
        QImage result = ResampleImage(Bitmap, W, H, filter);
        if (result.isNull() && filter != rfNone)
            result = ResampleImage(Bitmap, W, H, rfNone);
        if (result.isNull()) {
            FQuiet = false;
            return false;
        }
        // Colours are reduced after resampling. On failure Bitmap keeps its size, though it may
        // already have been converted to 24 bits.
        Bitmap = Resample.To256Colors ? result.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither)
                                      : result;
        FQuiet = false;
        return true;
    } catch (...) {
        // Unlike the load and save methods, this one catches everything and logs nothing; the
        // caller learns of the failure only from the result.
        FQuiet = false;
        return false;
    }
}

bool TIEFunctions::ResizeBitmapToFit(QImage &Bitmap, QSize Max, const TResampleOptions &Resample,
                                     bool AllowEnlarge)
{
    const QSize target = GetFitSize(Bitmap.width(), Bitmap.height(), Max.width(), Max.height(), true, false);
    // With enlarging off, a picture smaller than the target on both sides is left as it is and
    // counts as success: 800 x 600 stays for a target of 1600 x 1200.
    if (!AllowEnlarge && Bitmap.width() < target.width() && Bitmap.height() < target.height())
        return true;
    return ResizeBitmap(Bitmap, target.width(), target.height(), Resample);
}

// Loads Source, fits it into MaxSize if asked, and saves it under Target, whose name decides the
// format. The names are compared as text, and equal ones return true without touching the file.
bool TIEFunctions::ConvertImageFile(const QString &Source, const QString &Target,
                                    const TImageConversion &Conversion)
{
    if (Source == Target)
        return true;
    const QSize max = Conversion.MaxSize;
    try {
        QImage bitmap;
        // Targets of -1 load the full size, so that the reduction is left to ResizeBitmapToFit
        // below.
        if (!LoadBitmap(bitmap, Source, true, Conversion.FalseExtAllowed, -1, -1))
            throw EIEFunctionError(QStringLiteral("Non-JPEG file load error"));
        // A MaxSize with a zero or negative side switches resizing off, even with AlwaysResize.
        // Otherwise one side over the limit is enough, and AlwaysResize also allows smaller
        // pictures to be enlarged.
        if (max.height() > 0 && max.width() > 0 &&
            (Conversion.AlwaysResize || bitmap.width() > max.width() || bitmap.height() > max.height()))
            ResizeBitmapToFit(bitmap, max,
                              {.ShowProgress = Conversion.ShowProgress,
                               .To24Bit = false,
                               .To256Colors = false,
                               .Quality = 2},
                              Conversion.AlwaysResize);
        if (!SaveBitmap(bitmap, Target, Conversion.ShowProgress, Conversion.Quality, false))
            throw EIEFunctionError(QStringLiteral("Error saving to ") + Target);
        return true;
    } catch (const Exception &e) {
        ErrorLog(e.Message());
        // The log gets the error in any case; the message to the user is sent only on request.
        if (Conversion.ShowWarning)
            Warn(QStringLiteral("An error was encountered while converting the image, %1!").arg(Source),
                 TMsgDlgType::mtWarning);
        return false;
    }
}

bool TIEFunctions::GetImageProperties(const QString &FileName, TImageProperties &Props)
{
    // Reset before reading, so after a failure the caller sees default values and not those of
    // another file.
    Props = TImageProperties();
    TImageIO io;
    io.Params.JPEG_Scale = 1;
    if (!io.ParamsFromFile(FileName)) {
        ErrorLog(io.LastError());
        return false;
    }
    const TIOParams &p = io.Params;
    Props.FileType = p.FileType;
    Props.FileTypeName = GetFileTypeName(p.FileType);
    // A JPEG's size is multiplied by the scale it was read at to get back to the full size: 1000
    // pixels at scale 4 stand for 4000. Other formats use a factor of 1.
    Props.JPEGScale = static_cast<int16_t>(p.FileType == TIOFileType::ioJPEG ? p.JPEG_ScaleUsed : 1);
    Props.Width = p.Width * Props.JPEGScale;
    Props.Height = p.Height * Props.JPEGScale;
    // Three samples of 8 bits give 24. Three of 5 bits give 15, which is reported as 16 and so
    // named "65,536 colors".
    int bits = p.BitsPerSample * p.SamplesPerPixel;
    if (bits == 15)
        bits = 16;
    Props.BitsPerPixel = static_cast<int16_t>(bits);
    Props.ColorDepthName = GetColorDepthName(bits);
    // Props.Orientation has its own numbering: EXIF 6 becomes 2, EXIF 8 becomes 1, and the others
    // become 0, including the half turn (3) and the mirrored ones.
    if (p.EXIF_HasEXIF)
        Props.Orientation = p.EXIF_Orientation == 6 ? 2 : p.EXIF_Orientation == 8 ? 1 : 0;
    return true;
}

// The result of the call can be ignored because the properties are reset first: an unreadable file
// gives the default size.
QSize TIEFunctions::GetImageSize(const QString &FileName)
{
    TImageProperties props;
    GetImageProperties(FileName, props);
    return {props.Width, props.Height};
}

TDateTime TIEFunctions::GetImageDate(const QString &FileName, bool UseFileDate)
{
    TDateTime result = 0;
    if (IsJPEGFile(FileName, true)) {
        TImageIO io;
        if (io.ParamsFromFileFormat(FileName, TIOFileType::ioJPEG) && io.Params.EXIF_HasEXIF)
            result = ExifDateToDateTime(io.Params.EXIF_DateTimeOriginal);
    }
    // Less than 1 covers the 0 that stands for no date, whether the file is no JPEG, has no EXIF
    // or holds an unreadable date. Without UseFileDate that value is returned as it is.
    if (result < 1 && UseFileDate)
        result = GetFileDate(FileName, true);
    return result;
}

// Returns 0 for a file that is no JPEG, cannot be read or has no EXIF; otherwise the tag's value,
// which CheckSize may replace by 1.
int TIEFunctions::GetJPEGOrientationEx(const QString &FileName, bool CheckSize)
{
    if (!IsJPEGFile(FileName, true))
        return 0;
    TImageIO io;
    if (!io.ParamsFromFileFormat(FileName, TIOFileType::ioJPEG) || !io.Params.EXIF_HasEXIF)
        return 0;
    const TIOParams &p = io.Params;
    int orientation = p.EXIF_Orientation;
    // A tag can outlive the turn it asked for. If EXIF records 4000 x 3000 but the picture is 3000
    // x 4000, the pixels were changed after the tag was written, so 6 is reported as 1 and the
    // picture is not turned twice.
    if (CheckSize && orientation != 1) {
        // A missing EXIF picture size says nothing about an earlier turn.
        const bool sizeKnown = p.EXIF_ExifImageWidth > 0 && p.EXIF_ExifImageHeight > 0;
        if (ShownOrientation(orientation, QSize(p.Width, p.Height)) == 1 ||
            (sizeKnown && (p.EXIF_ExifImageWidth != p.Width || p.EXIF_ExifImageHeight != p.Height)))
            orientation = 1;
    }
    return orientation;
}

// Narrows the answer for callers that only rotate: the mirrored orientations 2, 4, 5 and 7 become
// 1, while 3, 6 and 8 pass through. A result of 0 means no JPEG or no EXIF.
int TIEFunctions::GetJPEGOrientation(const QString &FileName, bool CheckSize)
{
    if (!IsJPEGFile(FileName, true))
        return 0;
    // 9 lies outside the EXIF range of 1 to 8, so a missing file can be told from one without
    // EXIF.
    if (!SafeFileExists(FileName))
        return 9;
    const int orientation = GetJPEGOrientationEx(FileName, CheckSize);
    if (orientation == 2 || orientation == 4 || orientation == 5 || orientation == 7)
        return 1;
    return orientation;
}

// Orientation is handed to JpegWriteOrientation as given; when that fails, its message goes to the
// log.
bool TIEFunctions::SetJPEGOrientation(const QString &FileName, int Orientation)
{
    if (!IsJPEGFile(FileName, true))
        return false;
    QString error;
    if (!JpegWriteOrientation(FileName, Orientation, error)) {
        ErrorLog(error);
        return false;
    }
    return true;
}

// True means the file could be read, not that it has a caption: Caption may be empty. Both outputs
// are cleared first, so a failure leaves nothing from an earlier call.
bool TIEFunctions::GetIPTCCaption(const QString &FileName, QString &Caption, QStringList *Lines)
{
    Caption.clear();
    if (Lines)
        Lines->clear();
    TImageIO io;
    if (!io.ParamsFromFile(FileName))
        return false;
    Caption = io.Params.IPTC_Caption();
    // Splitting an empty string would give one empty line, so Lines stays empty when there is no
    // caption.
    if (Lines && !Caption.isEmpty())
        Lines->append(Caption.split(QLatin1Char('\n')));
    return true;
}

} // namespace vtl
