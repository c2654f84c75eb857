// Output format tables: one row per slideshow format (name, kind, file kind, rate and actions), their
// frame sizes (encoded and in square pixels), the five project output formats and size estimates.
#pragma once

#include "utility/StoredCodes.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>

namespace vtl {

// The slideshow formats: the items of the wizard's format list and the video file formats of "Other
// Video File". The settings store the numbers.
enum class TSlideshowFormat : int
{
    None = -1, // no format chosen (a heading of the list)
    VCD = 0,
    SVCD = 1,
    XVCD = 2,
    XSVCD = 3,
    DVD = 4,
    PC = 5,
    DVDPC = 6,
    YouTube = 7,
    OtherVideoFile = 8, // the list item; the video file format is one of the formats below
    VCDMPEG = 10,
    SVCDMPEG = 11,
    DVDMPEG = 12,
    BlurayMPEG4 = 13,
    YouTubeMPEG2 = 14,
    MPEG1 = 15,
    MPEG2 = 16,
    MPEG4 = 17,
    AVIDivX = 18,
    AVIXviD = 19,
    AVICinepak = 20,
    AVIIndeo = 21,
    AVIMicrosoft = 22,
    AVIRLE = 23,
    AVIUncompressed = 24,
    WMV7 = 25,
    WMV8 = 26,
    WMV9 = 27,
    WMV9Advanced = 28,
    DVDPCVideo = 99, // the DVD video of a DVD + PC disc
    PDF = 100,
    Images = 101,
    HDMPEG = 199,
};

[[nodiscard]] constexpr int SlideshowFormatCode(TSlideshowFormat format)
{
    return static_cast<int>(format);
}

// Whether a stored number names a format.
[[nodiscard]] bool IsSlideshowFormatCode(int code);
// The format a stored number names; a number none names gives the fallback.
[[nodiscard]] TSlideshowFormat SlideshowFormatFromCode(int code, TSlideshowFormat fallback);

// What a slideshow format makes.
enum class TSlideshowFormatKind : int
{
    DiscOrOther = 0, // disc, PC slideshow, PDF or images
    MPEGVideoFile = 1,
    OtherVideoFile = 2,
};

// The kind of file an output format writes.
enum class TOutputFileKind : int
{
    MPEG = 1,
    AVI = 2,
    MP4 = 3,
    WMV = 13,
    Images = 998,
    PDF = 999
};

// Output actions of a job.
enum class TOutputAction : int
{
    BurnVCD = 0,
    BurnVideo = 1,
    SaveVideo = 3,
    BurnPC = 4,
    SavePC = 5,
    BurnDVD = 6,
    SaveDVD = 7,
    BurnDVDPC = 8,
    SaveDVDPC = 9,
    SaveVideoPC = 20,
    BurnPDF = 30,
    SavePDF = 31,
    BurnImages = 32,
    SaveImages = 33,
};

// A DVD is authored: the burning and saving of DVD and DVD + PC discs.
[[nodiscard]] constexpr bool MakesDVDVideo(TOutputAction action)
{
    return action == TOutputAction::BurnDVD || action == TOutputAction::SaveDVD ||
           action == TOutputAction::BurnDVDPC || action == TOutputAction::SaveDVDPC;
}

// What a format is: its name, what it makes, the file it writes, the kilobytes a second of its video
// (0: no estimate) and what a job of it does when it burns and when it saves.
struct TSlideshowFormatRow
{
    TSlideshowFormat Format;
    const char *Name;
    TSlideshowFormatKind Kind;
    TOutputFileKind FileKind;
    int RateKBPerSecond;
    TOutputAction Burn;
    TOutputAction Save;
};
// What the burn wizard's format list and information panel say of a format; Notes is null where the
// panel builds its own.
struct TSlideshowFormatTexts
{
    const char *DisplayName;
    const char *Title;
    const char *Notes;
    const char *Quality;
    const char *Players;
    const char *PC;
    const char *Disks;
};
// The texts of a format the list offers (a DVD + PC video has those of DVD + PC); null for any other.
[[nodiscard]] const TSlideshowFormatTexts *SlideshowFormatTexts(TSlideshowFormat format);
// The kind of file a format writes (MPEG without a format).
[[nodiscard]] TOutputFileKind GetOutputFileKind(TSlideshowFormat format);
// The row of a format; raises Exception "Unknown format: " + its number for None.
[[nodiscard]] const TSlideshowFormatRow &SlideshowFormatRow(TSlideshowFormat format);

// DVD-class frames are composed for the TV set's pixels (AdjustDVDResolutionForTVPixels; the player
// always does).
[[nodiscard]] bool AdjustDVDResolution();

// Frame size of a slideshow format for a TV format:
// Encoded the size written to the file, else the size in square pixels (DVD-class formats at 720x540
// with AdjustDVDResolutionForTVPixels, which the player always has on). Video file formats take
// CustomSize; PC, PDF and images leave Size as it was.
void GetSlideshowFormatFrameSize(TSlideshowFormat Format, TTVFormat TVFormat, bool Encoded, QSize &Size,
                                 const QSize &CustomSize);
void GetSlideshowFormatDisplaySize(TSlideshowFormat Format, TTVFormat TVFormat, const QSize &CustomSize,
                                   QSize &Size);
void GetSlideshowFormatEncodedSize(TSlideshowFormat Format, bool IsPAL, const QSize &CustomSize, QSize &Size);
TSlideshowFormatKind GetSlideshowFormatKind(TSlideshowFormat Format);
// The format a video file of the format is written in. No encoder here writes the Intel Indeo and RLE
// codecs of AVI files: those formats (kept by older settings and multi-slideshow records) are written
// as AVI (DivX) and AVI (Uncompressed), the lossy and the lossless AVI nearest to them; the wizard
// does not offer them. Every other format is itself.
[[nodiscard]] TSlideshowFormat WritableVideoFileFormat(TSlideshowFormat Format);

// Kilobytes of Seconds of video of the format (without a format, of the DVD); raises Exception "Cannot
// estimate size" for formats without a rate (PC, DVD + PC, PDF, images).
int64_t EstimateVideoSize(TSlideshowFormat Format, float Seconds);
int64_t EstimateVCDSizeMB(float Seconds);
int64_t EstimateSVCDSizeMB(float Seconds);
int64_t EstimateDVDSizeMB(float Seconds);

// The project output formats (TOutputFormat). In the player the frame sizes (and so the aspect ratios)
// of every format and of the DVD display are 1024x768.
// "VCD", "SVCD", "DVD", "Widescreen DVD" or "Screen"; no format gives Default.
QString GetOutputFormatName(TOutputFormat Format, const QString &Default);
// The name of a slideshow format; widescreen puts "Widescreen " before the disc formats' names.
QString GetSlideshowFormatName(TSlideshowFormat Format, bool Widescreen);
// The menu caption of a format ("Computer Screen (4:3)" for the screen); "None" for no format.
QString GetOutputFormatCaption(TOutputFormat Format);
// Without a format (or for a number none has) the frame of the DVD.
void GetOutputFormatFrameSize(TOutputFormat Format, bool IsPAL, QSize &Size);
float GetOutputFormatAspectRatio(TOutputFormat Format, bool IsPAL);
// Where a frame of the output format the shows are made for (the "OptimizeOutputForFormat" setting with
// the burn defaults' TV standard) stands when shown in box: the largest rectangle of its proportions,
// centred. A video's picture fills its frame; a view of another shape shows the same picture there.
[[nodiscard]] QRect GetOutputFrameArea(const QRect &box);
// The format whose frame a design takes: the DVD's when there is none.
[[nodiscard]] constexpr TOutputFormat FormatOrDVD(TOutputFormat format)
{
    return format == TOutputFormat::None ? TOutputFormat::DVD : format;
}
// The DVD frame of a TV format: the frame of the DVD or widescreen DVD output format (widescreen
// keeps the 720-pixel storage width).
QSize GetTVFormatFrameSize(TTVFormat format);
void GetDVDDisplaySize(TTVFormat TVFormat, QSize &Size);
float GetDVDDisplayAspectRatio(TTVFormat TVFormat);
bool IsScreenOutputFormat(TOutputFormat Format);
// PC slideshow, PDF and image output: files rather than a video.
bool IsFileOutputFormat(TSlideshowFormat format);
// A DVD with a PC slideshow beside it.
bool IsDVDPCFormat(TSlideshowFormat format);
// The DVD disc formats: DVD, and DVD with a PC slideshow.
bool IsDVDDiscFormat(TSlideshowFormat format);
// The formats that make DVD video: the DVD discs, their video and the DVD MPEG file.
bool IsDVDVideoFormat(TSlideshowFormat format);
// The Video CD discs: VCD, SVCD, XVCD and XSVCD.
bool IsVideoCDFormat(TSlideshowFormat format);
// The formats of the video file list (VCD MPEG to WMV 9 (VC-1)).
bool IsVideoFileFormat(TSlideshowFormat format);
// The video files whose frame size the user chooses (MPEG-1 to WMV 9 (VC-1)).
bool HasCustomVideoSize(TSlideshowFormat format);

// The size in brackets of a YouTube size item; 720p for any other index.
QSize GetYouTubeVideoSize(int index);
// The video size of a format: the VCD or SVCD size of the TV standard, DVD size, 1920x1080 for Blu-ray
// and HD, the YouTube size for the YouTube MPEG-2 file; other formats keep the custom size.
QSize CustomVideoSizeFor(TSlideshowFormat format, bool pal, QSize youTubeSize, QSize customSize);

} // namespace vtl
