// The program's one door to image files: loading at a wanted size, saving in a chosen format,
// conversion, and the facts read from files, with the program's own rules over the imaging platform.
// Failures become a false result and a message to OnErrorLog.
#pragma once

#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "platform/Graphics.h"
#include "platform/ImageIO.h"
#include "platform/SysUtils.h"
#include "platform/Types.h"
#include "render/ImageViewBackground.h"
#include "utility/FileRoutine.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QPainter;

namespace vtl {

class EIEFunctionError : public Exception
{
public:
    using Exception::Exception;
};

// How a bitmap is resampled: with progress shown, made 24-bit or 256 colours, at the resampling quality.
struct TResampleOptions
{
    bool ShowProgress = false;
    bool To24Bit = false;
    bool To256Colors = false;
    int Quality = 1;
};

// How ConvertImageFile changes a picture: fitted into MaxSize (none: the size stays) when larger, or
// always with AlwaysResize (enlarging too); saved at Quality; a failure warns the user with ShowWarning.
struct TImageConversion
{
    bool AlwaysResize = false;
    QSize MaxSize{};
    bool ShowWarning = false;
    bool ShowProgress = false;
    int Quality = 90;
    bool FalseExtAllowed = false; // the picture may be of another type than its extension says
};

// The facts read from an image file.
struct TImageProperties
{
    TIOFileType FileType = TIOFileType::ioUnknown;
    QString FileTypeName;
    int32_t Width = 0;
    int32_t Height = 0;
    int16_t BitsPerPixel = 0;
    QString ColorDepthName;
    int16_t JPEGScale = 1;
    uint8_t Orientation = 0; // 0 upright, 1 needs turning by 270 degrees, 2 by 90 degrees
};

class TIEFunctions;
using TNotifyProgress = std::function<void(TIEFunctions *Sender, int per)>;
using TNotifyIOEvent = std::function<void(TImageIO *Sender)>;
using TNotifyErrorLog = std::function<void(TIEFunctions *Sender, const QString &sError)>;

// File-type tests by extension (IsVideoFile, IsMovieFile, IsCameraRawFile and IsMetafile are in
// FileRoutine).
bool IsJPEGFile(const QString &FileName, bool AlsoX);
bool IsAVIFile(const QString &FileName);
QString GetImageFileExtensions(bool WithIcons, bool WithPlugins);
QString GetReadOnlyImageExtensions();
// The open dialogs' picture filter ("Name|*.a;*.b|..."): every readable picture type, then (unless
// withAllFiles is false) all files.
QString PictureOpenFilter(bool withAllFiles = true);
QString GetColorDepthName(int Bits);
// True when the picture is at least 2 x 2.
bool IsIOImageValid(const TImageIO &IO);

// Turning and flipping a picture.
struct TImageTransform
{
    bool Rotate = false;
    int Angle = 0; // degrees clockwise
    TColor Background = 0xFFFFFF;
    bool FlipVertical = false;
    bool FlipHorizontal = false;
    bool HighQuality = false;
    bool AllowLossless = true; // JPEG files by right angles without re-encoding
    int Quality = 0;           // JPEG quality of a re-encode; 0 keeps the component's
};

// How LoadThumbnail loads and decorates a thumbnail.
struct TThumbnailOptions
{
    int MaxW = 0;
    int MaxH = 0;
    bool ShowProgress = false;
    TColor Background = 0xFFFFFF;
    bool Shadow = false;
    int ShadowWidth = 0;
    TColor ShadowColour = clNone; // clNone: a soft shadow
    bool FrameLine = false;
    TColor FrameColour = 0;
    bool AllowEnlarge = false;
    int Quality = 1;
    bool AutoOrient = true;
};

// Where a stamp sits on the bitmap: a corner or the middle of the top or bottom edge, at
// (StampLeft, StampTop), or there and as wide as the bitmap.
enum class TStampPosition : int
{
    TopLeft = 0,
    TopCentre = 1,
    TopRight = 2,
    BottomLeft = 3,
    BottomCentre = 4,
    BottomRight = 5,
    At = 6,
    AtFullWidth = 7
};

// Which part of a resized picture a cut to the wanted size keeps, or no cut at all.
enum class TCropPosition : int
{
    BottomRight = 0,
    Centre = 1,
    TopLeft = 2,
    None = 3
};

// A text or picture stamp.
struct TStampOptions
{
    TStampPosition PositionType = TStampPosition::TopLeft;
    TColor BackColour = 0xFFFFFF;
    bool Transparent = false;
    QString FontName = QStringLiteral("Arial");
    int FontSize = 10;
    TColor FontColour = 0;
    TFontStyles FontStyle;
    int Margin = 0;
    int StampLeft = 0;
    int StampTop = 0;
    QString Text;
    QString ImageFile;
};

// What the image-view helpers and the motion effects need of an image view, without the widget.
struct TImageViewState
{
    QImage Picture;
    QSize ClientSize;
    TImageViewBackground Background; // what the view shows around its picture
    bool HasSelection = false;
    TRect Selection;
    int UpdateLocks = 0;

    // Fills target with the view's background: its colour, gradient, tiled texture, or source blurred.
    void PaintBackground(QImage &target, const QImage &source) const;
};

// A zero rectangle removes the selection, any other selects it.
void SelectViewRect(TImageViewState &View, const TRect &Rect);
// The selection, or a zero rectangle without one.
TRect GetViewSelectionRect(const TImageViewState &View);
QSize GetViewImageSize(const TImageViewState &View);
QSize GetIOImageSize(const TImageIO &IO);
void UnlockViewUpdates(TImageViewState &View);
// The extension ("." and letters) of filter FilterIndex (from 1) of a "text|pattern|..." filter; empty
// when its pattern does not start with "*".
QString GetSaveDialogFilterExt(const QString &Filter, int FilterIndex);
// The chosen name of a save dialog with the selected filter's extension.
QString ApplySaveDialogFilterExt(const QString &FileName, const QString &Filter, int FilterIndex);
// Sizes the bitmap to W x H and fills it.
void FillBitmap(QImage &Bitmap, int W, int H, TColor Colour);
TColor RGBToColor(int R, int G, int B);
// 2 for high quality, else 1.
int GetResizeQuality(bool HighQuality);
// Where a Size-long piece starts in the range Lo..Hi: at Lo for Align 0, ending at Hi for 2, else centred
// (the difference halved, truncated).
int AlignInRange(int Align, int Lo, int Hi, int Size);
// Enlarges the canvas to W x H with the picture placed left/top (0), centred (1) or right/bottom (2);
// the new area opaque in Fill.
void EnlargeBitmapCanvas(QImage &Bitmap, int W, int H, int HAlign, int VAlign, TColor Fill = 0);

// How pictures are read, saved and printed.
struct TIEFunctionsOptions
{
    QString FalseExtensionformats;  // extensions whose files are read by content when their type is wrong
    bool MaintainFileDates = false; // converted and resized files keep their source's date
    bool ForceJPEGRGBColorSpace = false;
    QString SupportedOLETypes = QStringLiteral("*.AVI;");
    bool PrinterOutputInChunks = false;
    int PrinterOutputDPI = 1;
    bool AutoSetBestRawDisplay = true;
};

class TIEFunctions : public QObject
{
public:
    explicit TIEFunctions(QObject *Owner = nullptr);
    ~TIEFunctions() override;

    // Events.
    TNotifyProgress OnProgress;
    TNotifyIOEvent OnProgressEnd;
    TNotifyErrorLog OnErrorLog;
    // Where the warnings the user should see go (none: the program's log).
    TQuestionHost *Questions = nullptr;

    TIEFunctionsOptions Options;

    // The owned image input object (its parameters carry over between loads).
    TImageIO &IO() { return FIO; }

    // Loading.
    [[nodiscard]] bool LoadIOEx(TImageIO &IO, const QString &FileName, int PageIndex, QString &ErrorText,
                                bool FalseExtAllowed, bool AutoOrient);
    [[nodiscard]] bool LoadIO(TImageIO &IO, const QString &FileName, int PageIndex, bool FalseExtAllowed,
                              bool AutoOrient);
    // Raises EIEFunctionError on failure.
    void LoadIOSizedEx(TImageIO &IO, const QString &FileName, bool AutoOrient, bool Fast, int &JPEGScale,
                       int TargetW, int TargetH);
    void LoadIOSized(TImageIO &IO, const QString &FileName, bool AutoOrient, bool Fast, int TargetW,
                     int TargetH);
    [[nodiscard]] bool LoadBitmapIO(QImage &Bitmap, const QString &FileName, int PageIndex,
                                    bool ShowProgress);
    [[nodiscard]] bool LoadBitmapSized(QImage &Bitmap, const QString &FileName, bool ShowProgress,
                                       bool FalseExtAllowed, int &JPEGScale, int TargetW, int TargetH);
    [[nodiscard]] bool LoadBitmap(QImage &Bitmap, const QString &FileName, bool UseComponent,
                                  bool FalseExtAllowed, int TargetW, int TargetH);
    [[nodiscard]] bool LoadJPEGSized(QImage &Bitmap, const QString &FileName, bool ShowProgress,
                                     bool FalseExtAllowed, int &JPEGScale, int TargetW, int TargetH);
    [[nodiscard]] bool LoadRawSized(TImageIO &IO, const QString &FileName, int TargetW, int TargetH);
    [[nodiscard]] bool LoadJPEGSizedIO(TImageIO &IO, const QString &FileName, int &JPEGScale, int TargetW,
                                       int TargetH, int PageIndex = 0);
    [[nodiscard]] bool LoadByContent(TImageIO &IO, const QString &FileName, bool Sized = false,
                                     int TargetW = 0, int TargetH = 0);
    void SetBestRawOptions(TImageIO &IO);

    // Pictures of non-image files: a video frame through the media layer's hook.
    [[nodiscard]] bool LoadShellThumbnail(QImage &Bitmap, const QString &FileName, int W, int H);
    bool IsSupportedOLEFile(const QString &FileName) const;
    [[nodiscard]] bool LoadOLEFile(QImage &Bitmap, const QString &FileName);
    [[nodiscard]] bool LoadAVIFrame(QImage &Bitmap, const QString &FileName, int Frame);
    [[nodiscard]] bool LoadNonImageFile(QImage &Bitmap, const QString &FileName);

    // Saving.
    [[nodiscard]] bool SaveIO(TImageIO &IO, const QString &FileName, bool ForceJPEG, int Quality,
                              bool ResetOrientation);
    [[nodiscard]] bool SaveByContent(TImageIO &IO, const QString &FileName);
    struct TSaveOptions
    {
        bool ShowProgress = false;
        bool To256Colors = false;
        bool ForceJPEG = false;
        int Quality = 0;
        bool ResetOrientation = false;
    };
    [[nodiscard]] bool SaveBitmapEx(QImage &Bitmap, const QString &FileName, const TSaveOptions &Options);
    // The picture encoded into Data as SaveBitmapEx would write it to FileName (its type by the name, a
    // mislabelled file's by its content); nothing is written. False, logged, when it cannot be encoded.
    [[nodiscard]] bool EncodeBitmap(QImage &Bitmap, const QString &FileName, const TSaveOptions &Options,
                                    QByteArray &Data);
    [[nodiscard]] bool SaveBitmap(QImage &Bitmap, const QString &FileName, bool ShowProgress, int Quality,
                                  bool ResetOrientation);
    [[nodiscard]] bool SaveBitmapAsJPEG(QImage &Bitmap, const QString &FileName, bool UseComponent,
                                        int Quality, bool ResetOrientation);
    void CheckReadOnlyFile(const QString &FileName);
    // The quality and orientation of a save set in IO's parameters.
    static void SetSaveParams(TImageIO &IO, int Quality, bool ResetOrientation);
    // The picture in the form it is saved in (256 colours, or 24-bit when it has no alpha channel).
    [[nodiscard]] bool PrepareForSaving(QImage &Bitmap, const TSaveOptions &Options);

    // Conversion and resizing.
    [[nodiscard]] bool ConvertImageFile(const QString &Source, const QString &Target,
                                        const TImageConversion &Conversion);
    // Resampled to W x H (-1 on one side keeps the aspect ratio).
    bool ResizeBitmap(QImage &Bitmap, int W, int H, const TResampleOptions &Resample);
    bool ResizeBitmapToFit(QImage &Bitmap, QSize Max, const TResampleOptions &Resample, bool AllowEnlarge);

    // File facts.
    bool GetImageProperties(const QString &FileName, TImageProperties &Props);
    QSize GetImageSize(const QString &FileName);
    TDateTime GetImageDate(const QString &FileName, bool UseFileDate);
    int GetJPEGOrientationEx(const QString &FileName, bool CheckSize);
    int GetJPEGOrientation(const QString &FileName, bool CheckSize);
    bool SetJPEGOrientation(const QString &FileName, int Orientation);
    bool GetIPTCCaption(const QString &FileName, QString &Caption, QStringList *Lines = nullptr);
    static QString GetFileTypeName(TIOFileType FileType);

    // Outside plug-in libraries are never loaded: their formats come from our own readers.
    void RegisterPlugins(const QString &Folder);

private:
    void ErrorLog(const QString &text);
    // The warning to the user through the host.
    void Warn(const QString &text, TMsgDlgType type);
    void EndProgress(TImageIO &IO, bool ShowProgress);
    bool Fill(TImageIO &IO, const QString &FileName, TIOFileType type, bool Sized, int TargetW, int TargetH);

    TImageIO FIO;
    bool FQuiet = false;

public:
    // ---- Bitmap operations ----

    // Resized to cover W x H (enlarging when Always or when it is smaller), then cut to W x H keeping
    // the part PositionType names. A zero size leaves the bitmap as it is.
    bool ResizeAndCrop(QImage &Bitmap, QSize Size, const TResampleOptions &Resample, bool Always,
                       TCropPosition PositionType);
    // ResizeAndCrop of the file's picture into Target, saved at SaveQuality (JPEG; 0 keeps the writer's).
    bool ResizeImageFile(const QString &Source, const QString &Target, QSize Size, TCropPosition PositionType,
                         const TResampleOptions &Resample, bool Always, bool FalseExtAllowed,
                         int SaveQuality = 0);

    // Turns (Angle degrees clockwise, corners in Background) and flips the bitmap.
    [[nodiscard]] bool TransformBitmap(QImage &Bitmap, const TImageTransform &Transform);
    // Turns and flips an image file into Target: JPEG files by right angles without re-encoding when
    // Transform.AllowLossless (falling back to a re-encode where that would cut edge pixels).
    [[nodiscard]] bool TransformImageFile(const QString &Source, const QString &Target,
                                          const TImageTransform &Transform);
    // Lossless JPEG rotation by a multiple of 90 degrees clockwise, EXIF orientation set to 1. Target
    // is replaced only by a whole new file; the source is never removed. Imperfect is set (and false
    // returned) when the turn would cut partial blocks at the edges.
    [[nodiscard]] bool RotateJPEGLossless(const QString &Source, const QString &Target, int Angle,
                                          bool *Imperfect = nullptr);
    // Turns a file upright by its EXIF orientation (3, 6, 8); an empty Target means Source. Raises
    // EError "Rotate Error" or "Copy Error".
    [[nodiscard]] bool RotateImageFileByOrientation(const QString &Source, int Orientation,
                                                    const QString &Target);
    bool ConvertMonoBitmapTo24Bit(QImage &Bitmap);

    // Borders, backgrounds and frames.
    void FillBitmapBackground(QImage &Bitmap, bool UseColour, const QString &TextureFile, TColor Colour2,
                              TColor Colour1);
    // The same with the texture already loaded.
    static void FillBitmapBackground(QImage &Bitmap, bool UseColour, const QImage &Texture, TColor Colour2,
                                     TColor Colour1);
    // Raises EError "Invalid Source Bitmap" for an empty tile.
    void TileBitmap(QImage &Dest, const QImage &Tile);
    // The same on a canvas: the tile repeated from Dest's top-left corner across and down Dest.
    void TileBitmap(QPainter &Canvas, const QRect &Dest, const QImage &Tile);
    bool TileFile(QImage &Dest, const QString &FileName);
    void AddBorder(QImage &Bitmap, int BorderX, bool FrameLines, const QString &TextureFile, TColor Colour,
                   int BorderY);
    // Frames the bitmap with the edges of a frame picture EdgeWidth deep (below 1: read from the file
    // name, "Oak - 40.jpg" gives 40).
    bool AddFrameImage(QImage &Bitmap, const QString &FrameFile, int EdgeWidth);

    // Thumbnails.
    [[nodiscard]] bool LoadThumbnail(QImage &Bitmap, const QString &FileName,
                                     const TThumbnailOptions &Options);

    // Stamps and drawing.
    void DrawStamp(QImage &Bitmap, const TStampOptions &Stamp);
    void DrawTextStamp(QImage &Bitmap, TStampOptions Stamp);
    // Text cut with "..." to fit the bitmap's width in font.
    QString FitTextToBitmapWidth(const QImage &Bitmap, const QString &Text, const QFont &Font);
    // Draws Bitmap at (Left, Top) clipped to MaxRight and MaxBottom; Bitmap is cut to the drawn size.
    static void DrawBitmapOnCanvas(QImage &Bitmap, QPainter &Canvas, bool Transparent, int Top, int Left,
                                   int MaxBottom, int MaxRight);
};

} // namespace vtl
