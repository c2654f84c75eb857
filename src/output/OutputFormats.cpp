#include "output/OutputFormats.h"

#include "model/Globals.h"
#include "model/ProgramRole.h"
#include "model/ProjectTypes.h"
#include "output/OutputServicesHost.h"
#include "platform/Exception.h"
#include "render/FitGeometry.h"
#include "utility/Rounding.h"

#include <cmath>

namespace vtl {

namespace {

// The player shows every project on a computer screen: its project formats are all the screen's.
const QSize PlayerFrameSize(1024, 768);

// The player always composes DVD frames for the TV set's pixels (its settings record the switch on).
bool AdjustDVDResolution()
{
    return IsPlayerRole() || OutputServices().AdjustDVDResolutionForTVPixels;
}

} // namespace

TSlideshowFormatKind GetSlideshowFormatKind(int code)
{
    if ((code >= sfVCD && code <= sfDVDPC) || code == sfPDF || code == sfImages)
        return TSlideshowFormatKind::DiscOrOther;
    if (code == sfYouTube || code == sfOtherVideoFile || (code >= sfVCDMPEG && code <= sfYouTubeMPEG2) ||
        code == sfDVDPCVideo || code == sfHDMPEG)
        return TSlideshowFormatKind::MPEGVideoFile;
    if (code >= sfMPEG1 && code <= sfWMV9Advanced)
        return TSlideshowFormatKind::OtherVideoFile;
    throw Exception("Unknown format: " + QString::number(code));
}

void GetSlideshowFormatFrameSize(int code, TTVFormat tvFormat, bool encoded, QSize &size,
                                 const QSize &customSize)
{
    const bool pal = IsPALFormat(tvFormat);
    // Video CDs are composed for the 4:3 set (square pixels) and scaled to their encoded size.
    if (code == sfSVCDMPEG && !encoded) {
        size = pal ? QSize(768, 576) : QSize(640, 480);
    } else if (code == sfVCDMPEG && !encoded) {
        size = pal ? QSize(384, 288) : QSize(320, 240);
    } else if (GetSlideshowFormatKind(code) != TSlideshowFormatKind::DiscOrOther) {
        size = customSize;
    } else {
        switch (code) {
        case sfVCD:
            if (encoded)
                size = pal ? QSize(352, 288) : QSize(352, 240);
            else
                size = pal ? QSize(384, 288) : QSize(320, 240);
            break;
        case sfSVCD:
            if (encoded)
                size = pal ? QSize(480, 576) : QSize(480, 480);
            else
                size = pal ? QSize(768, 576) : QSize(640, 480);
            break;
        case sfXVCD:
        case sfXSVCD:
        case sfDVD:
        case sfDVDPC:
            if (!encoded && AdjustDVDResolution())
                size = QSize(720, 540);
            else
                size = pal ? QSize(720, 576) : QSize(720, 480);
            break;
        default:
            break; // PC, PDF and images have no frame size of their own
        }
    }
    if (!encoded && IsWidescreenFormat(tvFormat))
        size.setWidth(int(Round(size.height() / 9.0 * 16.0)));
}

void GetSlideshowFormatDisplaySize(int code, TTVFormat tvFormat, const QSize &customSize, QSize &size)
{
    GetSlideshowFormatFrameSize(code, tvFormat, false, size, customSize);
}

void GetSlideshowFormatEncodedSize(int code, bool isPAL, const QSize &customSize, QSize &size)
{
    GetSlideshowFormatFrameSize(code, TVFormatOf(isPAL, false), true, size, customSize);
}

int64_t EstimateVideoSize(int code, float seconds)
{
    int rate = 774; // kilobytes per second
    switch (code) {
    case sfVCD:
    case sfVCDMPEG:
        rate = 172;
        break;
    case sfSVCD:
    case sfSVCDMPEG:
        rate = 345;
        break;
    case sfYouTube:
    case sfYouTubeMPEG2:
        rate = 320;
        break;
    case sfBlurayMPEG4:
    case sfMPEG4:
    case sfHDMPEG:
        rate = 1420;
        break;
    case sfAVIDivX:
        rate = 114;
        break;
    case sfAVIXviD:
        rate = 104;
        break;
    case sfWMV7:
    case sfWMV8:
    case sfWMV9:
    case sfWMV9Advanced:
        rate = 90;
        break;
    case sfPC:
    case sfDVDPC:
    case sfDVDPCVideo:
    case sfPDF:
    case sfImages:
        throw Exception("Cannot estimate size");
    default:
        break;
    }
    return Round(double(rate) * double(seconds));
}

int64_t EstimateVCDSizeMB(float seconds)
{
    return Round(double(EstimateVideoSize(0, seconds)) / 1024.0);
}

int64_t EstimateSVCDSizeMB(float seconds)
{
    return Round(double(EstimateVideoSize(1, seconds)) / 1024.0);
}

int64_t EstimateDVDSizeMB(float seconds)
{
    return Round(double(EstimateVideoSize(4, seconds)) / 1024.0);
}

QString GetOutputFormatName(TOutputFormat format, const QString &defaultName)
{
    switch (format) {
    case TOutputFormat::VCD:
        return QStringLiteral("VCD");
    case TOutputFormat::SVCD:
        return QStringLiteral("SVCD");
    case TOutputFormat::DVD:
        return QStringLiteral("DVD");
    case TOutputFormat::WidescreenDVD:
        return QStringLiteral("Widescreen DVD");
    case TOutputFormat::Screen:
        return QStringLiteral("Screen");
    case TOutputFormat::None:
        break;
    }
    return defaultName;
}

int WritableVideoFileFormat(int code)
{
    switch (code) {
    case sfAVIIndeo:
        return sfAVIDivX;
    case sfAVIRLE:
        return sfAVIUncompressed;
    default:
        return code;
    }
}

QString GetSlideshowFormatName(int code, bool widescreen)
{
    static const char *const discs[] = {"VCD", "SVCD", "XVCD", "XSVCD", "DVD", "PC", "DVD + PC", "YouTube"};
    static const char *const files[] = {
        "VCD-MPEG", "SVCD-MPEG", "DVD-MPEG", "Bluray-MPEG-4", "YouTube-MPEG-2", "MPEG-1",   "MPEG-2",
        "MPEG-4",   "AVI-DIVX",  "AVI-XVID", "AVI-CVID",      "AVI-IV32",       "AVI-MSVC", "AVI-MRLE",
        "AVI-DIB",  "WMV 7",     "WMV 8",    "WMV 9",         "WMV 9 (VC-1)"};
    QString name;
    if (code >= sfVCD && code <= sfYouTube)
        name = QString::fromLatin1(discs[code]);
    else if (code == sfOtherVideoFile)
        name = QStringLiteral("VCD-MPEG");
    else if (code >= sfVCDMPEG && code <= sfWMV9Advanced)
        name = QString::fromLatin1(files[code - 10]);
    else if (code == sfDVDPCVideo)
        name = QStringLiteral("DVD + PC");
    else if (code == sfPDF)
        name = QStringLiteral("Adobe PDF");
    else if (code == sfImages)
        name = QStringLiteral("Images");
    else if (code == sfHDMPEG)
        name = QStringLiteral("HD-MPEG");
    else
        return QStringLiteral("Unknown");
    const bool disc = (code >= sfVCD && code <= sfDVD) || code == sfDVDPC || code == sfDVDPCVideo;
    return widescreen && disc ? QStringLiteral("Widescreen ") + name : name;
}

QString GetOutputFormatCaption(TOutputFormat format)
{
    switch (format) {
    case TOutputFormat::DVD:
        return QStringLiteral("DVD (or XVCD/XSVCD)");
    case TOutputFormat::Screen:
        return QStringLiteral("Computer Screen (4:3)");
    default:
        return GetOutputFormatName(format, QStringLiteral("None"));
    }
}

void GetOutputFormatFrameSize(TOutputFormat format, bool isPAL, QSize &size)
{
    if (IsPlayerRole()) {
        size = PlayerFrameSize;
        return;
    }
    const TTVFormat tv = TVFormatOf(isPAL, false);
    switch (format) {
    case TOutputFormat::VCD:
        GetSlideshowFormatDisplaySize(sfVCD, tv, QSize(), size);
        break;
    case TOutputFormat::SVCD:
        GetSlideshowFormatDisplaySize(sfSVCD, tv, QSize(), size);
        break;
    case TOutputFormat::WidescreenDVD:
        GetSlideshowFormatDisplaySize(sfDVD, TVFormatOf(isPAL, true), QSize(), size);
        break;
    case TOutputFormat::Screen:
        size = QSize(1024, 768);
        break;
    default:
        GetSlideshowFormatDisplaySize(sfDVD, tv, QSize(), size);
        break;
    }
}

float GetOutputFormatAspectRatio(TOutputFormat format, bool isPAL)
{
    QSize size;
    GetOutputFormatFrameSize(format, isPAL, size);
    return float(size.width()) / float(size.height());
}

QRect GetOutputFrameArea(const QRect &box)
{
    const double aspect = GetOutputFormatAspectRatio(OptimizeOutputForFormat, BurnDefaultsArePAL());
    if (aspect <= 0 || box.isEmpty())
        return box;
    TRect fit;
    GetFitRect(1000, static_cast<int>(std::nearbyint(1000 / aspect)), box.size(), box.topLeft(),
               TFitOptions(), fit);
    return QRect(fit.Left, fit.Top, fit.Right - fit.Left, fit.Bottom - fit.Top);
}

QSize GetTVFormatFrameSize(TTVFormat format)
{
    QSize size;
    GetOutputFormatFrameSize(IsWidescreenFormat(format) ? TOutputFormat::WidescreenDVD : TOutputFormat::DVD,
                             IsPALFormat(format), size);
    return size;
}

void GetDVDDisplaySize(TTVFormat tvFormat, QSize &size)
{
    if (IsPlayerRole()) {
        size = PlayerFrameSize;
        return;
    }
    GetSlideshowFormatDisplaySize(4, tvFormat, QSize(), size);
}

float GetDVDDisplayAspectRatio(TTVFormat tvFormat)
{
    QSize size;
    GetDVDDisplaySize(tvFormat, size);
    return float(size.width()) / float(size.height());
}

bool IsScreenOutputFormat(TOutputFormat format)
{
    return format == TOutputFormat::Screen;
}

bool IsFileOutputFormat(int format)
{
    return format == sfPC || format == sfPDF || format == sfImages;
}

bool IsDVDPCFormat(int format)
{
    return format == sfDVDPC || format == sfDVDPCVideo;
}

bool IsDVDDiscFormat(int format)
{
    return format == sfDVD || format == sfDVDPC;
}

bool IsDVDVideoFormat(int format)
{
    return IsDVDDiscFormat(format) || format == sfDVDMPEG || format == sfDVDPCVideo;
}

bool IsVideoFileFormatCode(int format)
{
    return format >= sfVCDMPEG && format <= sfWMV9Advanced;
}

bool HasCustomVideoSize(int format)
{
    return format >= sfMPEG1 && format <= sfWMV9Advanced;
}

QSize GetYouTubeVideoSize(int index)
{
    switch (index) {
    case 0:
        return {426, 240};
    case 1:
        return {640, 360};
    case 2:
        return {854, 480};
    case 4:
        return {1920, 1080};
    case 5:
        return {2560, 1440};
    default:
        return {1280, 720};
    }
}

QSize CustomVideoSizeFor(int format, bool pal, QSize youTubeSize, QSize customSize)
{
    QSize size = customSize;
    switch (format) {
    case sfVCDMPEG:
        GetSlideshowFormatEncodedSize(0, pal, customSize, size);
        break;
    case sfSVCDMPEG:
        GetSlideshowFormatEncodedSize(1, pal, customSize, size);
        break;
    case sfDVDMPEG:
    case sfDVDPCVideo:
        size = pal ? QSize(720, 576) : QSize(720, 480);
        break;
    case sfBlurayMPEG4:
    case sfHDMPEG:
        size = QSize(1920, 1080);
        break;
    case sfYouTubeMPEG2:
        size = youTubeSize;
        break;
    default:
        break;
    }
    return size;
}

} // namespace vtl
