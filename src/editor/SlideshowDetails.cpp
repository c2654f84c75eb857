/*
 * Works out the details panel's texts and the window caption from plain values, without touching a
 * window. MakeSlideshowDetails first brings the length into a whole, non-negative number of
 * seconds, then derives the time text and the size estimates from it, and SetDetailsSizes words
 * the sizes and sets their red marks.
 */
#include "editor/SlideshowDetails.h"

#include "model/ProjectTypes.h"
#include "output/OutputFormats.h"
#include "platform/SysUtils.h"
#include "utility/Rounding.h"
#include "utility/Routine.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <climits>
#include <cmath>

namespace vtl {

QString FormatMinSec(int seconds)
{
    // Minutes are not carried into hours: 125 seconds give "2:05" and 3725 give "62:05".
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void SetDetailsSizes(TSlideshowDetails &details, int dvdMB, int vcdMB, bool showVCD,
                     TSlideshowFormat vcdFormat)
{
    details.SizeAsDVD = dvdMB;
    details.SizeDVDText = MegabytesToText(dvdMB) + QStringLiteral(" MB (DVD Format)");
    // The limit itself is already red here, while a VCD of exactly 650 MB is not: it turns red
    // from 651.
    details.SizeDVDRed = dvdMB >= DVDSizeLimitMB;
    details.SizeVCDText = MegabytesToText(vcdMB) + (showVCD ? QStringLiteral(" MB (VCD Format)")
                                                            : QStringLiteral(" MB (SVCD Format)"));
    details.SizeVCDRed = vcdMB > VCDSizeLimitMB && vcdFormat == TSlideshowFormat::VCD;
}

TSlideshowDetails MakeSlideshowDetails(const TSlideshowDetailsInput &input)
{
    TSlideshowDetails details;
    details.ImageCount = input.ImageCount;
    details.VideoCount = input.VideoCount;
    const int count = input.ImageCount + input.VideoCount;
    const QLocale locale;
    if (input.VideoCount > 0) {
        details.FileCountLabel = QStringLiteral("File Count:");
        // With 12 images and 1 video this reads "13  (1 Video)"; from two videos on, the word
        // takes an "s".
        details.FileCountText = locale.toString(count) + QStringLiteral("  (") +
                                QString::number(input.VideoCount) + QStringLiteral(" Video") +
                                (input.VideoCount > 1 ? QStringLiteral("s") : QString()) +
                                QStringLiteral(")");
    } else {
        details.FileCountLabel = QStringLiteral("Image Count:");
        details.FileCountText = locale.toString(count);
    }
    // However long the stored times make the show, its length is no negative number.
    const int length = static_cast<int>(std::clamp<std::int64_t>(
        std::isfinite(input.LengthSeconds) ? Round(std::min(input.LengthSeconds, double(INT_MAX))) : 0, 0,
        INT_MAX));
    // An infinite or NaN length has become 0 here, a negative one 0 too, and one too large
    // INT_MAX. The upper limit is applied before rounding, so the rounded value fits.
    details.LengthSeconds = length;
    // An empty show returns early with fixed texts; the red marks and SizeAsDVD keep their
    // defaults, false and 0.
    if (length <= 0) {
        details.TimeText = QStringLiteral("0 Sec.");
        details.SizeDVDText = QStringLiteral("0 MB (DVD Format)");
        details.SizeVCDText = input.ShowEstimatedVCDSize ? QStringLiteral("0 MB (VCD Format)")
                                                         : QStringLiteral("0 MB (SVCD Format)");
        return details;
    }
    details.TimeText = FormatDuration(length, TDurationForm::Short);
    if (input.MusicPlayback == TMusicPlaybackMode::Stretch) {
        details.TimeText =
            input.StretchedLengthText.isEmpty()
                ? QStringLiteral("%1 (Auto-stretch enabled)").arg(details.TimeText)
                : QStringLiteral("%1 (Stretches to %2)").arg(details.TimeText, input.StretchedLengthText);
    }
    const auto seconds = static_cast<float>(length);
    // Limits the estimate before the cast, because converting a double outside int's range is
    // undefined.
    const auto megabytes = [](double mb) { return static_cast<int>(std::clamp(mb, 0.0, double(INT_MAX))); };
    const int dvd = megabytes(EstimateDVDSizeMB(seconds));
    const int vcd =
        megabytes(input.ShowEstimatedVCDSize ? EstimateVCDSizeMB(seconds) : EstimateSVCDSizeMB(seconds));
    SetDetailsSizes(details, dvd, vcd, input.ShowEstimatedVCDSize, input.VCDFormat);
    return details;
}

QString MakeMainCaption(const QString &text, const QString &projectFile, const QString &title,
                        const QString &base)
{
    if (!text.isEmpty())
        return text;
    // For a project file "trip.abc", the title "trip" gives "trip", "Summer" gives "Summer
    // (trip.abc)", and no title gives "trip.abc". Without a project file the title is ignored and
    // the base stands alone.
    QString name;
    if (!projectFile.isEmpty()) {
        const QFileInfo info(projectFile);
        if (title.isEmpty())
            name = info.fileName();
        else if (title == info.completeBaseName())
            name = title;
        else
            name = title + QStringLiteral(" (") + info.fileName() + QStringLiteral(")");
    }
    return name.isEmpty() ? base : base + QStringLiteral(" - ") + name;
}

} // namespace vtl
