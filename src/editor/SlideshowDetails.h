// The slideshow details panel's texts, the duration texts and the main window's caption, worked out
// without the window.
#pragma once

#include "output/OutputFormats.h"
#include "platform/ProgramTexts.h"

#include <QString>

namespace vtl {

// The texts and colours of the details panel after a refresh.
struct TSlideshowDetails
{
    QString FileCountLabel; // "Image Count:" or "File Count:"
    QString FileCountText;
    QString TimeText; // also the new-project wizard's duration label
    QString SizeDVDText;
    bool SizeDVDRed = false;
    QString SizeVCDText;
    bool SizeVCDRed = false;
    int ImageCount = 0;
    int VideoCount = 0;
    int LengthSeconds = 0;
    int SizeAsDVD = 0; // MB

    bool operator==(const TSlideshowDetails &) const = default;
};

// The facts a details refresh starts from.
struct TSlideshowDetailsInput
{
    int ImageCount = 0;
    int VideoCount = 0;
    double LengthSeconds = 0;
    TMusicPlaybackMode MusicPlayback = TMusicPlaybackMode::PlayOnce;
    QString StretchedLengthText; // the length after stretching, when known
    bool ShowEstimatedVCDSize = true;
    TSlideshowFormat VCDFormat = TSlideshowFormat::DVD; // the burn defaults' format
};

// The DVD size is shown red from this many MB up; the VCD size above VCDSizeLimitMB when the burn
// defaults' format is VCD.
constexpr int DVDSizeLimitMB = 4484;
constexpr int VCDSizeLimitMB = 650;

[[nodiscard]] TSlideshowDetails MakeSlideshowDetails(const TSlideshowDetailsInput &input);
// The panel's texts for given DVD and VCD (or SVCD) sizes in MB and the formats' red marks.
void SetDetailsSizes(TSlideshowDetails &details, int dvdMB, int vcdMB, bool showVCD,
                     TSlideshowFormat vcdFormat);

// "%d:%.2d" of minutes and seconds.
[[nodiscard]] QString FormatMinSec(int seconds);

inline const QString MainCaptionBase = ProgramTitle();

// The main window's caption: text when given, else base + " - " and the project's name, else base
// ("DVD Vantelo" in the authoring program).
[[nodiscard]] QString MakeMainCaption(const QString &text, const QString &projectFile, const QString &title,
                                      const QString &base = MainCaptionBase);
inline const QString ApplicationTitle = QStringLiteral("DVD Vantelo, Photo Slideshow Disk Creation Software");

} // namespace vtl
