// The program's one door to image files: loading at a wanted size, saving in a chosen format,
// conversion, and the facts read from files, with the program's own rules over the imaging platform.
// Failures become a false result and a message to OnErrorLog.
#pragma once

#include "platform/Exception.h"
#include "platform/ImageIO.h"
#include "platform/SysUtils.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace vtl {

class EIEFunctionError : public Exception
{
public:
    using Exception::Exception;
};

// The facts read from an image file.
struct TImageProperties
{
    int32_t FileType = 0;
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

// File-type tests by extension.
bool IsVideoFile(const QString &FileName);
bool IsMovieFile(const QString &FileName);
bool IsCameraRawFile(const QString &FileName);
bool IsMetafile(const QString &FileName);
bool IsJPEGFile(const QString &FileName, bool AlsoX);
bool IsAVIFile(const QString &FileName);
QString GetImageFileExtensions(bool WithIcons, bool WithPlugins);
QString GetReadOnlyImageExtensions();
QString GetColorDepthName(int Bits);
// True when the picture is at least 2 x 2.
bool IsIOImageValid(const TImageIO &IO);

class TIEFunctions : public QObject
{
public:
    explicit TIEFunctions(QObject *Owner = nullptr);
    ~TIEFunctions() override;

    // Events.
    TNotifyProgress OnProgress;
    TNotifyIOEvent OnProgressEnd;
    TNotifyErrorLog OnErrorLog;

    // Properties.
    const QString &GetFalseExtensionformats() const { return FFalseExtensionformats; }
    void SetFalseExtensionformats(const QString &v) { FFalseExtensionformats = v; }
    bool GetMaintainFileDates() const { return FMaintainFileDates; }
    void SetMaintainFileDates(bool v) { FMaintainFileDates = v; }
    bool GetForceJPEGRGBColorSpace() const { return FForceJPEGRGBColorSpace; }
    void SetForceJPEGRGBColorSpace(bool v) { FForceJPEGRGBColorSpace = v; }
    const QString &GetSupportedOLETypes() const { return FSupportedOLETypes; }
    void SetSupportedOLETypes(const QString &v) { FSupportedOLETypes = v; }
    bool GetPrinterOutputInChunks() const { return FPrinterOutputInChunks; }
    void SetPrinterOutputInChunks(bool v) { FPrinterOutputInChunks = v; }
    int GetPrinterOutputDPI() const { return FPrinterOutputDPI; }
    void SetPrinterOutputDPI(int v) { FPrinterOutputDPI = v; }
    bool GetAutoSetBestRawDisplay() const { return FAutoSetBestRawDisplay; }
    void SetAutoSetBestRawDisplay(bool v) { FAutoSetBestRawDisplay = v; }

    // The owned image input object (its parameters carry over between loads).
    TImageIO &IO() { return FIO; }

    // Loading.
    bool LoadIOEx(TImageIO &IO, const QString &FileName, int PageIndex, QString &ErrorText,
                  bool FalseExtAllowed, bool AutoOrient);
    bool LoadIO(TImageIO &IO, const QString &FileName, int PageIndex, bool FalseExtAllowed, bool AutoOrient);
    // Raises EIEFunctionError on failure.
    bool LoadIOSizedEx(TImageIO &IO, const QString &FileName, bool AutoOrient, bool Fast, int &JPEGScale,
                       int TargetW, int TargetH);
    bool LoadIOSized(TImageIO &IO, const QString &FileName, bool AutoOrient, bool Fast, int TargetW,
                     int TargetH);
    bool LoadBitmapIO(QImage &Bitmap, const QString &FileName, int PageIndex, bool ShowProgress);
    bool LoadBitmapSized(QImage &Bitmap, const QString &FileName, bool ShowProgress, bool FalseExtAllowed,
                         int &JPEGScale, int TargetW, int TargetH);
    bool LoadBitmap(QImage &Bitmap, const QString &FileName, bool UseComponent, bool FalseExtAllowed,
                    int TargetW, int TargetH);
    bool LoadJPEGSized(QImage &Bitmap, const QString &FileName, bool ShowProgress, bool FalseExtAllowed,
                       int &JPEGScale, int TargetW, int TargetH);
    bool LoadRawSized(TImageIO &IO, const QString &FileName, int TargetW, int TargetH);
    bool LoadJPEGSizedIO(TImageIO &IO, const QString &FileName, int &JPEGScale, int TargetW, int TargetH,
                         int PageIndex = 0);
    bool LoadByContent(TImageIO &IO, const QString &FileName, bool Sized = false, int TargetW = 0,
                       int TargetH = 0);
    void SetBestRawOptions(TImageIO &IO);

    // Pictures of non-image files: a video frame through the media layer's hook.
    bool LoadShellThumbnail(QImage &Bitmap, const QString &FileName, int W, int H);
    bool IsSupportedOLEFile(const QString &FileName) const;
    bool LoadOLEFile(QImage &Bitmap, const QString &FileName);
    bool LoadAVIFrame(QImage &Bitmap, const QString &FileName, int Frame);
    bool LoadNonImageFile(QImage &Bitmap, const QString &FileName);

    // Saving.
    bool SaveIO(TImageIO &IO, const QString &FileName, bool ForceJPEG, int Quality, bool ResetOrientation);
    bool SaveByContent(TImageIO &IO, const QString &FileName);
    bool SaveBitmapEx(QImage &Bitmap, const QString &FileName, bool ShowProgress, bool To256Colors,
                      bool ForceJPEG, int Quality, bool ResetOrientation);
    bool SaveBitmap(QImage &Bitmap, const QString &FileName, bool ShowProgress, int Quality,
                    bool ResetOrientation);
    bool SaveBitmapAsJPEG(QImage &Bitmap, const QString &FileName, bool UseComponent, int Quality,
                          bool ResetOrientation);
    void CheckReadOnlyFile(const QString &FileName);

    // Conversion and resizing.
    bool ConvertImageFile(const QString &Source, const QString &Target, bool AlwaysResize, int MaxHeight,
                          int MaxWidth, bool ShowWarning, bool ShowProgress, int Quality,
                          bool FalseExtAllowed);
    bool ResizeBitmap(QImage &Bitmap, int W, int H, bool ShowProgress, bool To24Bit, bool To256Colors,
                      int Quality);
    bool ResizeBitmapToFit(QImage &Bitmap, int MaxW, int MaxH, bool ShowProgress, bool To24Bit,
                           bool To256Colors, int Quality, bool AllowEnlarge);

    // File facts.
    bool GetImageProperties(const QString &FileName, TImageProperties &Props);
    QSize GetImageSize(const QString &FileName);
    TDateTime GetImageDate(const QString &FileName, bool UseFileDate);
    int GetJPEGOrientationEx(const QString &FileName, bool CheckSize);
    int GetJPEGOrientation(const QString &FileName, bool CheckSize);
    bool SetJPEGOrientation(const QString &FileName, int Orientation);
    bool GetIPTCCaption(const QString &FileName, QString &Caption, QStringList *Lines = nullptr);
    static QString GetFileTypeName(int FileType);

    // Outside plug-in libraries are never loaded: their formats come from our own readers.
    void RegisterPlugins(const QString &Folder);

private:
    void ErrorLog(const QString &text);
    void EndProgress(TImageIO &IO, bool ShowProgress);
    bool Fill(TImageIO &IO, const QString &FileName, int type, bool Sized, int TargetW, int TargetH);

    TImageIO FIO;
    bool FQuiet = false;
    QString FFalseExtensionformats;
    bool FMaintainFileDates = false;
    bool FForceJPEGRGBColorSpace = false;
    QString FSupportedOLETypes = QStringLiteral("*.AVI;");
    bool FPrinterOutputInChunks = false;
    int FPrinterOutputDPI = 1;
    bool FAutoSetBestRawDisplay = true;
};

} // namespace vtl
