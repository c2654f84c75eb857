// Output format tables: frame sizes of the slideshow format codes (encoded and in square pixels),
// the five project output formats, the kind of a format code and size estimates.
#pragma once

#include "utility/StoredCodes.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>

namespace vtl {

// The slideshow format codes: the items of the wizard's format list and the video file formats of
// "Other Video File". The settings store these numbers.
enum TSlideshowFormat : int
{
    sfVCD = 0,
    sfSVCD = 1,
    sfXVCD = 2,
    sfXSVCD = 3,
    sfDVD = 4,
    sfPC = 5,
    sfDVDPC = 6,
    sfYouTube = 7,
    sfOtherVideoFile = 8, // the list item; the video file format is one of the codes below
    sfVCDMPEG = 10,
    sfSVCDMPEG = 11,
    sfDVDMPEG = 12,
    sfBlurayMPEG4 = 13,
    sfYouTubeMPEG2 = 14,
    sfMPEG1 = 15,
    sfMPEG2 = 16,
    sfMPEG4 = 17,
    sfAVIDivX = 18,
    sfAVIXviD = 19,
    sfAVICinepak = 20,
    sfAVIIndeo = 21,
    sfAVIMicrosoft = 22,
    sfAVIRLE = 23,
    sfAVIUncompressed = 24,
    sfWMV7 = 25,
    sfWMV8 = 26,
    sfWMV9 = 27,
    sfWMV9Advanced = 28,
    sfDVDPCVideo = 99, // the DVD video of a DVD + PC disc
    sfPDF = 100,
    sfImages = 101,
    sfHDMPEG = 199,
};

// What a slideshow format code makes.
enum class TSlideshowFormatKind : int
{
    DiscOrOther = 0, // disc, PC slideshow, PDF or images
    MPEGVideoFile = 1,
    OtherVideoFile = 2,
};

// Frame size of a slideshow format code for a TV format:
// Encoded the size written to the file, else the size in square pixels (DVD-class codes at 720x540
// with AdjustDVDResolutionForTVPixels, which the player always has on). Video file codes take
// CustomSize; codes 5, 100 and 101 leave Size as it was. Raises Exception "Unknown format: " + code
// for a code outside the format list.
void GetSlideshowFormatFrameSize(int Code, TTVFormat TVFormat, bool Encoded, QSize &Size,
                                 const QSize &CustomSize);
void GetSlideshowFormatDisplaySize(int Code, TTVFormat TVFormat, const QSize &CustomSize, QSize &Size);
void GetSlideshowFormatEncodedSize(int Code, bool IsPAL, const QSize &CustomSize, QSize &Size);
TSlideshowFormatKind GetSlideshowFormatKind(int Code);
// The format a video file of the code is written in. No encoder here writes the Intel Indeo and RLE
// codecs of AVI files: those codes (kept by older settings and multi-slideshow records) are written
// as AVI (DivX) and AVI (Uncompressed), the lossy and the lossless AVI nearest to them; the wizard
// does not offer them. Every other code is itself.
[[nodiscard]] int WritableVideoFileFormat(int Code);

// Kilobytes of Seconds of video of the code; raises Exception "Cannot estimate size" for codes
// without a rate (PC, DVD + PC, PDF, images).
int64_t EstimateVideoSize(int Code, float Seconds);
int64_t EstimateVCDSizeMB(float Seconds);
int64_t EstimateSVCDSizeMB(float Seconds);
int64_t EstimateDVDSizeMB(float Seconds);

// The project output formats (TOutputFormat). In the player the frame sizes (and so the aspect ratios)
// of every format and of the DVD display are 1024x768.
// "VCD", "SVCD", "DVD", "Widescreen DVD" or "Screen"; no format gives Default.
QString GetOutputFormatName(TOutputFormat Format, const QString &Default);
// The name of a slideshow format code ("Unknown" for a code without one); widescreen puts
// "Widescreen " before the disc formats' names.
QString GetSlideshowFormatName(int Code, bool Widescreen);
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
bool IsFileOutputFormat(int format);
// A DVD with a PC slideshow beside it.
bool IsDVDPCFormat(int format);
// The DVD disc formats: DVD, and DVD with a PC slideshow.
bool IsDVDDiscFormat(int format);
// The formats that make DVD video: the DVD discs, their video and the DVD MPEG file.
bool IsDVDVideoFormat(int format);
// The codes of the video file list (sfVCDMPEG to sfWMV9Advanced).
bool IsVideoFileFormatCode(int format);
// The video files whose frame size the user chooses (sfMPEG1 to sfWMV9Advanced).
bool HasCustomVideoSize(int format);

// The size in brackets of a YouTube size item; 720p for any other index.
QSize GetYouTubeVideoSize(int index);
// The video size of a format: the VCD or SVCD size of the TV standard, DVD size, 1920x1080 for Blu-ray
// and HD, the YouTube size for 14; other formats keep the custom size.
QSize CustomVideoSizeFor(int format, bool pal, QSize youTubeSize, QSize customSize);

} // namespace vtl
