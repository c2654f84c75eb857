/*
 * Holds one constant table in which each slideshow format has its row, its frame size rule and,
 * for some, the wizard's texts; the lookups by format search that table by numeric code. Frame
 * sizes come from the size rule, the TV standard and whether the size is the stored one or the one
 * in square pixels. The project output formats have no table of their own: their sizes are
 * borrowed from the VCD, SVCD and DVD entries, and the player's role overrides them with one fixed
 * frame. Nothing here changes at run time, but the player role and the output settings are asked
 * anew on each call, so a size kept by a caller can go stale when a setting changes.
 */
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

// The role is tested first, so in the player the setting is not consulted.
// GetSlideshowFormatFrameSize asks this only for sizes in square pixels; the encoded DVD size does
// not depend on it.
bool AdjustDVDResolution()
{
    return IsPlayerRole() || OutputServices().AdjustDVDResolutionForTVPixels();
}

namespace {

// The player shows every project on a computer screen: its project formats are all the screen's.
const QSize PlayerFrameSize(1024, 768);

using F = TSlideshowFormat;
using K = TSlideshowFormatKind;
using FK = TOutputFileKind;
using A = TOutputAction;

// What a format's frames and video are sized by: the Video CD, Super Video CD or DVD frame of the TV
// standard, full HD, the chosen YouTube size, the custom size, or nothing (files of pictures).
enum class TFrameSizeRule
{
    VCD,
    SVCD,
    // XVCD and XSVCD take this rule too, although they are Video CD discs.
    DVD,
    HD,
    // Only the YouTube MPEG-2 file has this rule. The YouTube item of the wizard's list is Custom,
    // so CustomVideoSizeFor gives back the caller's custom size for it.
    YouTube,
    Custom,
    // GetSlideshowFormatName also uses this value to tell real discs from the other DiscOrOther
    // formats.
    None,
};

// The texts of the formats the burn wizard's list offers.
constexpr TSlideshowFormatTexts VCDTexts = {
    "VCD Format",
    "VCD Format",
    "Offers the widest compatibility with DVD players when using CD disks, however the quality is low",
    "Fair (equivalent to SD TV)",
    "Very Good (94% of players)",
    "Fair",
    "CD-R and CD-RW"};
constexpr TSlideshowFormatTexts SVCDTexts = {
    "SVCD Format",
    "SVCD Format",
    "Offers better output quality than VCD but lower compatibility with DVD players",
    "Good",
    "Good (74% of players)",
    "Fair",
    "CD-R and CD-RW"};
constexpr TSlideshowFormatTexts XVCDTexts = {
    "XVCD Format",
    "XVCD Format",
    "Offers DVD output quality on CD disks, however DVD player compatiblity is lower than VCD format",
    "Excellent (equivalent to DVD disks)",
    "Good (77% of players)",
    "Fair",
    "CD-R and CD-RW"};
constexpr TSlideshowFormatTexts XSVCDTexts = {
    "XSVCD Format",
    "XSVCD Format",
    "Offers DVD output quality on CD disks.  It is similar to XVCD format, but has better compression and "
    "lower compatibility with DVD players",
    "Excellent (equivalent to DVD disks)",
    "Good (67% of players)",
    "Fair",
    "CD-R and CD-RW"};
constexpr TSlideshowFormatTexts DVDTexts = {
    "DVD Format (for DVD players)",
    "DVD Movie Format",
    "Offers the best quality on DVD players.  The disc will play in all players that support writable "
    "discs.  Will also play on computers with DVD player software",
    "Excellent",
    "Excellent",
    "Very Good",
    "All DVD discs (CDs also possible)"};
constexpr TSlideshowFormatTexts PCTexts = {
    "PC Format (for computers)",
    "PC Format (Images and Video Files)",
    "Primarily for playback of disks on computers.  It offers the highest quality output by displaying "
    "your original files.",
    "Excellent",
    "Low",
    "Excellent",
    "All CD and DVD discs"};
// Shared by the DVD + PC disc and its DVD video, so a change of wording shows for both.
constexpr TSlideshowFormatTexts DVDPCTexts = {
    "Combined DVD and PC Format",
    "Combined DVD Movie and PC Format",
    "Mixed format that provides the highest compatiblity and quality on both DVD players and computers "
    "(however it uses more disk space)",
    "Excellent",
    "Excellent",
    "Excellent",
    "All DVD discs (CDs may also work)"};
constexpr TSlideshowFormatTexts YouTubeTexts = {
    "YouTube Video File (and Facebook)", "YouTube Format", nullptr, "Good", "-", "Excellent", "-"};
constexpr TSlideshowFormatTexts OtherVideoFileTexts = {
    "Other Video File",
    "MPEG (or AVI, WMV) Format",
    "Output a video file for playback on computers (PC's and Mac's), uploading to web sites or sharing "
    "via email",
    "Excellent",
    "Fair",
    "Excellent",
    "All CD and DVD discs"};
constexpr TSlideshowFormatTexts PDFTexts = {
    "Adobe Acrobat (PDF) File",
    "Adobe Acrobat (PDF) Format",
    "Export your slideshow to the widely supported PDF file that can be emailed and printed",
    "Excellent",
    "-",
    "Excellent",
    "All CD and DVD discs"};
constexpr TSlideshowFormatTexts ImagesTexts = {"Images and Video Files",
                                               "Images",
                                               "Export your slideshow as images and video files",
                                               "Excellent",
                                               "-",
                                               "Excellent",
                                               "All CD and DVD discs"};

// Joins the public row to what only this file needs. SlideshowFormatRow hands out references to
// Row, which stay valid for the whole run because the table is constant and static.
struct TFormatEntry
{
    TSlideshowFormatRow Row;
    // Read together with Row.Kind: a video file with the HD, YouTube or Custom rule takes the
    // caller's custom size in GetSlideshowFormatFrameSize, and only CustomVideoSizeFor turns HD
    // and YouTube into pixels.
    TFrameSizeRule Size;
    const TSlideshowFormatTexts *Texts = nullptr; // none for a format the list does not offer
};

// The codes have gaps (9 is unused, then 28 is followed by 99), so an entry's position is not its
// code and the table must be searched. Names are not unique: "VCD-MPEG" and "DVD + PC" each stand
// twice, so a name cannot be used to find a format. A new format needs an entry here, or the
// lookups treat it as unknown.
constexpr TFormatEntry Formats[] = {
    {{F::VCD, "VCD", K::DiscOrOther, FK::MPEG, 172, A::BurnVCD, A::SaveVideo},
     TFrameSizeRule::VCD,
     &VCDTexts},
    {{F::SVCD, "SVCD", K::DiscOrOther, FK::MPEG, 345, A::BurnVCD, A::SaveVideo},
     TFrameSizeRule::SVCD,
     &SVCDTexts},
    {{F::XVCD, "XVCD", K::DiscOrOther, FK::MPEG, 774, A::BurnVCD, A::SaveVideo},
     TFrameSizeRule::DVD,
     &XVCDTexts},
    {{F::XSVCD, "XSVCD", K::DiscOrOther, FK::MPEG, 774, A::BurnVCD, A::SaveVideo},
     TFrameSizeRule::DVD,
     &XSVCDTexts},
    {{F::DVD, "DVD", K::DiscOrOther, FK::MPEG, 774, A::BurnDVD, A::SaveDVD}, TFrameSizeRule::DVD, &DVDTexts},
    {{F::PC, "PC", K::DiscOrOther, FK::MPEG, 0, A::BurnPC, A::SavePC}, TFrameSizeRule::None, &PCTexts},
    {{F::DVDPC, "DVD + PC", K::DiscOrOther, FK::MPEG, 0, A::BurnDVDPC, A::SaveDVDPC},
     TFrameSizeRule::DVD,
     &DVDPCTexts},
    {{F::YouTube, "YouTube", K::MPEGVideoFile, FK::MPEG, 320, A::BurnVideo, A::SaveVideo},
     TFrameSizeRule::Custom,
     &YouTubeTexts},
    {{F::OtherVideoFile, "VCD-MPEG", K::MPEGVideoFile, FK::MPEG, 774, A::BurnVideo, A::SaveVideo},
     TFrameSizeRule::Custom,
     &OtherVideoFileTexts},
    {{F::VCDMPEG, "VCD-MPEG", K::MPEGVideoFile, FK::MPEG, 172, A::BurnVideo, A::SaveVideo},
     TFrameSizeRule::VCD},
    {{F::SVCDMPEG, "SVCD-MPEG", K::MPEGVideoFile, FK::MPEG, 345, A::BurnVideo, A::SaveVideo},
     TFrameSizeRule::SVCD},
    {{F::DVDMPEG, "DVD-MPEG", K::MPEGVideoFile, FK::MPEG, 774, A::BurnVideo, A::SaveVideo},
     TFrameSizeRule::DVD},
    {{F::BlurayMPEG4, "Bluray-MPEG-4", K::MPEGVideoFile, FK::MP4, 1420, A::BurnVideo, A::SaveVideo},
     TFrameSizeRule::HD},
    {{F::YouTubeMPEG2, "YouTube-MPEG-2", K::MPEGVideoFile, FK::MPEG, 320, A::BurnVideo, A::SaveVideo},
     TFrameSizeRule::YouTube},
    {{F::MPEG1, "MPEG-1", K::OtherVideoFile, FK::MPEG, 774, A::BurnVideo, A::SaveVideo},
     TFrameSizeRule::Custom},
    {{F::MPEG2, "MPEG-2", K::OtherVideoFile, FK::MPEG, 774, A::BurnVideo, A::SaveVideo},
     TFrameSizeRule::Custom},
    {{F::MPEG4, "MPEG-4", K::OtherVideoFile, FK::MP4, 1420, A::BurnVideo, A::SaveVideo},
     TFrameSizeRule::Custom},
    {{F::AVIDivX, "AVI-DIVX", K::OtherVideoFile, FK::AVI, 114, A::BurnVideo, A::SaveVideo},
     TFrameSizeRule::Custom},
    {{F::AVIXviD, "AVI-XVID", K::OtherVideoFile, FK::AVI, 104, A::BurnVideo, A::SaveVideo},
     TFrameSizeRule::Custom},
    {{F::AVICinepak, "AVI-CVID", K::OtherVideoFile, FK::AVI, 774, A::BurnVideo, A::SaveVideo},
     TFrameSizeRule::Custom},
    {{F::AVIIndeo, "AVI-IV32", K::OtherVideoFile, FK::AVI, 774, A::BurnVideo, A::SaveVideo},
     TFrameSizeRule::Custom},
    {{F::AVIMicrosoft, "AVI-MSVC", K::OtherVideoFile, FK::AVI, 774, A::BurnVideo, A::SaveVideo},
     TFrameSizeRule::Custom},
    {{F::AVIRLE, "AVI-MRLE", K::OtherVideoFile, FK::AVI, 774, A::BurnVideo, A::SaveVideo},
     TFrameSizeRule::Custom},
    {{F::AVIUncompressed, "AVI-DIB", K::OtherVideoFile, FK::AVI, 774, A::BurnVideo, A::SaveVideo},
     TFrameSizeRule::Custom},
    {{F::WMV7, "WMV 7", K::OtherVideoFile, FK::WMV, 90, A::BurnVideo, A::SaveVideo}, TFrameSizeRule::Custom},
    {{F::WMV8, "WMV 8", K::OtherVideoFile, FK::WMV, 90, A::BurnVideo, A::SaveVideo}, TFrameSizeRule::Custom},
    {{F::WMV9, "WMV 9", K::OtherVideoFile, FK::WMV, 90, A::BurnVideo, A::SaveVideo}, TFrameSizeRule::Custom},
    {{F::WMV9Advanced, "WMV 9 (VC-1)", K::OtherVideoFile, FK::WMV, 90, A::BurnVideo, A::SaveVideo},
     TFrameSizeRule::Custom},
    {{F::DVDPCVideo, "DVD + PC", K::MPEGVideoFile, FK::MPEG, 0, A::BurnDVDPC, A::SaveDVDPC},
     TFrameSizeRule::DVD,
     &DVDPCTexts},
    {{F::PDF, "Adobe PDF", K::DiscOrOther, FK::PDF, 0, A::BurnPDF, A::SavePDF},
     TFrameSizeRule::None,
     &PDFTexts},
    {{F::Images, "Images", K::DiscOrOther, FK::Images, 0, A::BurnImages, A::SaveImages},
     TFrameSizeRule::None,
     &ImagesTexts},
    {{F::HDMPEG, "HD-MPEG", K::MPEGVideoFile, FK::MPEG, 1420, A::BurnVideo, A::SaveVideo},
     TFrameSizeRule::HD},
};

// The common lookup. It gives null for None (-1) and for gaps such as 9, and each caller chooses
// what that means: a fallback value, null, or the exception of FormatEntry.
const TFormatEntry *FindFormat(int code)
{
    for (const TFormatEntry &entry : Formats)
        if (SlideshowFormatCode(entry.Row.Format) == code)
            return &entry;
    return nullptr;
}

// The entry of a format; raises Exception "Unknown format: " + its number for a value outside the
// table.
const TFormatEntry &FormatEntry(TSlideshowFormat format)
{
    const TFormatEntry *entry = FindFormat(SlideshowFormatCode(format));
    if (!entry)
        throw Exception("Unknown format: " + QString::number(SlideshowFormatCode(format)));
    return *entry;
}

// The stored DVD frame, whose pixels are not square: 720x480 is 1.5 and 720x576 is 1.25, neither
// of them 4:3. Widescreen has no say here, since the stored frame is the same for both shapes.
QSize EncodedDVDSize(bool pal)
{
    return pal ? QSize(720, 576) : QSize(720, 480);
}

} // namespace

bool IsSlideshowFormatCode(int code)
{
    return FindFormat(code) != nullptr;
}

// The check comes before the cast, because a cast of an unlisted number such as 9 would give a
// value for which SlideshowFormatRow raises. The fallback itself is not checked, so it may be
// None.
TSlideshowFormat SlideshowFormatFromCode(int code, TSlideshowFormat fallback)
{
    return IsSlideshowFormatCode(code) ? static_cast<TSlideshowFormat>(code) : fallback;
}

// Null has two meanings here: the format is not in the table, or it is there without texts. It
// does not raise, unlike SlideshowFormatRow.
const TSlideshowFormatTexts *SlideshowFormatTexts(TSlideshowFormat format)
{
    const TFormatEntry *entry = FindFormat(SlideshowFormatCode(format));
    return entry ? entry->Texts : nullptr;
}

const TSlideshowFormatRow &SlideshowFormatRow(TSlideshowFormat format)
{
    return FormatEntry(format).Row;
}

// Falls back to MPEG for an unknown format, whereas GetSlideshowFormatKind raises for the same
// value.
TOutputFileKind GetOutputFileKind(TSlideshowFormat format)
{
    const TFormatEntry *entry = FindFormat(SlideshowFormatCode(format));
    return entry ? entry->Row.FileKind : TOutputFileKind::MPEG;
}

TSlideshowFormatKind GetSlideshowFormatKind(TSlideshowFormat format)
{
    return SlideshowFormatRow(format).Kind;
}

// Works in two steps: a base size from the custom size or the size rule, then the widening for
// widescreen. The size parameter is left untouched by the first step for formats without a frame,
// so callers must give it a value beforehand.
void GetSlideshowFormatFrameSize(TSlideshowFormat format, TTVFormat tvFormat, bool encoded, QSize &size,
                                 const QSize &customSize)
{
    const bool pal = IsPALFormat(tvFormat);
    const TFormatEntry &entry = FormatEntry(format);
    // Video files are written at their own size; Video CD and DVD video files (the DVD's own MPEG, the
    // DVD video of a DVD + PC disc: the titles of a disc of several shows) are composed for the 4:3 set
    // (square pixels) as the disc itself is, and scaled to it.
    const bool tvSetSize = entry.Size == TFrameSizeRule::VCD || entry.Size == TFrameSizeRule::SVCD ||
                           entry.Size == TFrameSizeRule::DVD;
    // A DVD MPEG file shows both ways: encoded it takes customSize, in square pixels it goes on to
    // the switch and is sized like the disc. An HD MPEG file takes customSize both times. Discs
    // never read customSize, which is why callers below can pass an empty QSize for them.
    if (entry.Row.Kind != TSlideshowFormatKind::DiscOrOther && (encoded || !tvSetSize)) {
        size = customSize;
    } else {
        switch (entry.Size) {
        case TFrameSizeRule::VCD:
            // Only the width differs between the two sizes: PAL stores 352x288 and shows it as
            // 384x288, NTSC stores 352x240 and shows it as 320x240, both 4:3.
            if (encoded)
                size = pal ? QSize(352, 288) : QSize(352, 240);
            else
                size = pal ? QSize(384, 288) : QSize(320, 240);
            break;
        case TFrameSizeRule::SVCD:
            // The stored width is 480 for both standards; in square pixels the same lines become
            // 768x576 or 640x480.
            if (encoded)
                size = pal ? QSize(480, 576) : QSize(480, 480);
            else
                size = pal ? QSize(768, 576) : QSize(640, 480);
            break;
        case TFrameSizeRule::DVD:
            // 720x540 is 4:3 at the stored width, the same for PAL and NTSC. Without the
            // adjustment the stored size also serves as the display size, so its proportions are
            // 1.25 or 1.5 rather than 4:3.
            if (!encoded && AdjustDVDResolution())
                size = QSize(720, 540);
            else
                size = EncodedDVDSize(pal);
            break;
        default:
            break; // PC, PDF and images have no frame size of their own
        }
    }
    // Keeps the height and derives the width: 720x540 becomes 960x540, and 720x480 becomes 853x480
    // (853.33 rounded). It follows both branches, so a custom size is widened too. An encoded size
    // must not be, as a widescreen frame is stored with the same pixel counts.
    if (!encoded && IsWidescreenFormat(tvFormat))
        size.setWidth(int(Round(size.height() / 9.0 * 16.0)));
}

// The last two parameters stand in the opposite order to GetSlideshowFormatFrameSize: here the
// result comes last.
void GetSlideshowFormatDisplaySize(TSlideshowFormat format, TTVFormat tvFormat, const QSize &customSize,
                                   QSize &size)
{
    GetSlideshowFormatFrameSize(format, tvFormat, false, size, customSize);
}

// Widescreen can be passed as false because an encoded size does not depend on it.
void GetSlideshowFormatEncodedSize(TSlideshowFormat format, bool isPAL, const QSize &customSize, QSize &size)
{
    GetSlideshowFormatFrameSize(format, TVFormatOf(isPAL, false), true, size, customSize);
}

// An unknown format is estimated at the DVD rate, but a listed format with rate 0 raises. A minute
// of DVD gives 774 * 60 = 46440 KB. The product is taken in double, so long shows do not overflow
// an int.
int64_t EstimateVideoSize(TSlideshowFormat format, float seconds)
{
    const TFormatEntry *entry = FindFormat(SlideshowFormatCode(format));
    const int rate = (entry ? entry->Row : SlideshowFormatRow(TSlideshowFormat::DVD)).RateKBPerSecond;
    if (rate <= 0)
        throw Exception("Cannot estimate size");
    return Round(double(rate) * double(seconds));
}

// Rounded twice, to kilobytes and then to megabytes: an hour is 172 * 3600 = 619200 KB, which
// gives 605 MB.
int64_t EstimateVCDSizeMB(float seconds)
{
    return Round(double(EstimateVideoSize(TSlideshowFormat::VCD, seconds)) / 1024.0);
}

int64_t EstimateSVCDSizeMB(float seconds)
{
    return Round(double(EstimateVideoSize(TSlideshowFormat::SVCD, seconds)) / 1024.0);
}

// An hour is 774 * 3600 = 2786400 KB, which gives 2721 MB.
int64_t EstimateDVDSizeMB(float seconds)
{
    return Round(double(EstimateVideoSize(TSlideshowFormat::DVD, seconds)) / 1024.0);
}

// None and any number without a case both reach the last return and give defaultName.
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

// Neither replacement is itself replaced, so applying this twice gives the same result as once.
TSlideshowFormat WritableVideoFileFormat(TSlideshowFormat format)
{
    switch (format) {
    case TSlideshowFormat::AVIIndeo:
        return TSlideshowFormat::AVIDivX;
    case TSlideshowFormat::AVIRLE:
        return TSlideshowFormat::AVIUncompressed;
    default:
        return format;
    }
}

QString GetSlideshowFormatName(TSlideshowFormat format, bool widescreen)
{
    const TFormatEntry *entry = FindFormat(SlideshowFormatCode(format));
    if (!entry)
        return QStringLiteral("Unknown");
    const QString name = QString::fromLatin1(entry->Row.Name);
    // The size rule keeps PC, PDF and images out, which share the kind of the discs. The DVD video
    // of a DVD + PC disc counts as a video file, so it has to be named separately below; a DVD
    // MPEG file stays without the prefix.
    const bool disc =
        entry->Row.Kind == TSlideshowFormatKind::DiscOrOther && entry->Size != TFrameSizeRule::None;
    return widescreen && (disc || format == TSlideshowFormat::DVDPCVideo)
               ? QStringLiteral("Widescreen ") + name
               : name;
}

// Only the DVD and the screen have captions of their own; the others reuse their plain name.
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

// The player's frame is settled first, before format and TV standard are looked at. The VCD, SVCD
// and DVD entries used below are discs, so the empty custom size passed for them is not read.
void GetOutputFormatFrameSize(TOutputFormat format, bool isPAL, QSize &size)
{
    if (IsPlayerRole()) {
        size = PlayerFrameSize;
        return;
    }
    const TTVFormat tv = TVFormatOf(isPAL, false);
    switch (format) {
    case TOutputFormat::VCD:
        GetSlideshowFormatDisplaySize(TSlideshowFormat::VCD, tv, QSize(), size);
        break;
    case TOutputFormat::SVCD:
        GetSlideshowFormatDisplaySize(TSlideshowFormat::SVCD, tv, QSize(), size);
        break;
    // Needs its own TV format with widescreen set, since tv is always the 4:3 one; the widening
    // itself happens in GetSlideshowFormatFrameSize.
    case TOutputFormat::WidescreenDVD:
        GetSlideshowFormatDisplaySize(TSlideshowFormat::DVD, TVFormatOf(isPAL, true), QSize(), size);
        break;
    case TOutputFormat::Screen:
        size = QSize(1024, 768);
        break;
    default:
        GetSlideshowFormatDisplaySize(TSlideshowFormat::DVD, tv, QSize(), size);
        break;
    }
}

// Every branch of GetOutputFormatFrameSize sets a real size, so the height is not zero here. The
// ratio follows the DVD adjustment: an NTSC DVD gives 720 / 540 = 1.333 with it and 720 / 480 =
// 1.5 without.
float GetOutputFormatAspectRatio(TOutputFormat format, bool isPAL)
{
    QSize size;
    GetOutputFormatFrameSize(format, isPAL, size);
    return float(size.width()) / float(size.height());
}

QRect GetOutputFrameArea(const QRect &box)
{
    const double aspect =
        GetOutputFormatAspectRatio(AppSettings().OptimizeOutputForFormat, BurnDefaultsArePAL());
    // Guards the division below; an empty box comes back unchanged.
    if (aspect <= 0 || box.isEmpty())
        return box;
    TRect fit;
    // Only the proportions of the first two arguments matter, so a nominal width of 1000 is used:
    // 4:3 gives 1000x750.
    GetFitRect(1000, static_cast<int>(std::nearbyint(1000 / aspect)), box.size(), box.topLeft(),
               TFitOptions(), fit);
    // Built from a width and height because QRect's own right and bottom edges are inclusive, one
    // less than left + width and top + height.
    return QRect(fit.Left, fit.Top, fit.Right - fit.Left, fit.Bottom - fit.Top);
}

// Goes through the display size, so the result is in square pixels: outside the player a
// widescreen format gives 960x540 with the DVD adjustment, and 853x480 for NTSC without it.
QSize GetTVFormatFrameSize(TTVFormat format)
{
    QSize size;
    GetOutputFormatFrameSize(IsWidescreenFormat(format) ? TOutputFormat::WidescreenDVD : TOutputFormat::DVD,
                             IsPALFormat(format), size);
    return size;
}

// Hands the TV format on whole, so widescreen widens the frame here as well. The player answers
// first and ignores it.
void GetDVDDisplaySize(TTVFormat tvFormat, QSize &size)
{
    if (IsPlayerRole()) {
        size = PlayerFrameSize;
        return;
    }
    GetSlideshowFormatDisplaySize(TSlideshowFormat::DVD, tvFormat, QSize(), size);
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

// These are the same three formats that have TFrameSizeRule::None in the table; a new one of that
// sort has to be added in both places.
bool IsFileOutputFormat(TSlideshowFormat format)
{
    return format == TSlideshowFormat::PC || format == TSlideshowFormat::PDF ||
           format == TSlideshowFormat::Images;
}

bool IsDVDPCFormat(TSlideshowFormat format)
{
    return format == TSlideshowFormat::DVDPC || format == TSlideshowFormat::DVDPCVideo;
}

// Leaves out the DVD video of a DVD + PC disc, which IsDVDPCFormat and IsDVDVideoFormat do accept.
bool IsDVDDiscFormat(TSlideshowFormat format)
{
    return format == TSlideshowFormat::DVD || format == TSlideshowFormat::DVDPC;
}

bool IsDVDVideoFormat(TSlideshowFormat format)
{
    return IsDVDDiscFormat(format) || format == TSlideshowFormat::DVDMPEG ||
           format == TSlideshowFormat::DVDPCVideo;
}

// Relies on the codes 0 to 3 being these four discs; None is -1 and falls below the range.
bool IsVideoCDFormat(TSlideshowFormat format)
{
    return format >= TSlideshowFormat::VCD && format <= TSlideshowFormat::XSVCD;
}

// A range of codes, 10 to 28. The DVD + PC video (99) and HD MPEG (199) lie outside it although
// their kind is a video file, so this is not the same test as GetSlideshowFormatKind.
bool IsVideoFileFormat(TSlideshowFormat format)
{
    return format >= TSlideshowFormat::VCDMPEG && format <= TSlideshowFormat::WMV9Advanced;
}

// The upper part of the IsVideoFileFormat range, from code 15 on. The list items YouTube (7) and
// OtherVideoFile (8) have the Custom size rule too but are not included.
bool HasCustomVideoSize(TSlideshowFormat format)
{
    return format >= TSlideshowFormat::MPEG1 && format <= TSlideshowFormat::WMV9Advanced;
}

// Index 3 has no case because the default is its size. All widths are even: 480 lines at 16:9
// would be 853.33 wide and stand as 854.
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

// Supplies the fixed sizes of video files, which GetSlideshowFormatFrameSize does not know when
// encoded, since it then returns the custom size it was given. Discs and unknown formats keep
// customSize.
QSize CustomVideoSizeFor(TSlideshowFormat format, bool pal, QSize youTubeSize, QSize customSize)
{
    const TFormatEntry *entry = FindFormat(SlideshowFormatCode(format));
    if (!entry || entry->Row.Kind == TSlideshowFormatKind::DiscOrOther)
        return customSize;
    QSize size = customSize;
    switch (entry->Size) {
    case TFrameSizeRule::VCD:
    case TFrameSizeRule::SVCD:
        // Asks for the disc format instead of the file's own: with the VCD MPEG format the call
        // would just return customSize, while VCD reaches the table's size, 352x288 for PAL.
        GetSlideshowFormatEncodedSize(entry->Size == TFrameSizeRule::VCD ? TSlideshowFormat::VCD
                                                                         : TSlideshowFormat::SVCD,
                                      pal, customSize, size);
        break;
    case TFrameSizeRule::DVD:
        size = EncodedDVDSize(pal);
        break;
    case TFrameSizeRule::HD:
        size = QSize(1920, 1080);
        break;
    case TFrameSizeRule::YouTube:
        size = youTubeSize;
        break;
    default:
        break;
    }
    return size;
}

} // namespace vtl
