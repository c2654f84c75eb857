// The slideshow details of the open project (frame counts, length, estimated sizes) shown in the
// details panel, and the window's caption.
#pragma once

#include <QString>

#include "editor/SlideshowDetails.h"

namespace vtl {

class TMainSession;

class TSessionDetails
{
public:
    explicit TSessionDetails(TMainSession &session);

    // Counts the images and videos, works out the length and sizes, and shows them.
    void UpdateSlideshowDetails();
    const TSlideshowDetails &SlideshowDetails() const { return FDetails; }
    // The image and video frames: as the last update counted them, or counted now while an update is
    // pending, for the frames changed since (a clip just added is a video at once).
    [[nodiscard]] int ImageCount() const { return CurrentCounts().Images; }
    [[nodiscard]] int VideoCount() const { return CurrentCounts().Videos; }
    // The length of the show stretched to its music, as the preview worked it out; empty when unknown.
    void SetStretchedLengthText(const QString &text) { FStretchedLengthText = text; }
    const QString &StretchedLengthText() const { return FStretchedLengthText; }
    void UpdateMainCaption(const QString &text = QString());
    // The program's name that starts the caption (the player shows its own).
    void SetCaptionBase(const QString &base) { FCaptionBase = base; }
    const QString &MainCaption() const { return FMainCaption; }
    void RestoreApplicationTitle();
    // Double click on a size label.
    void ToggleEstimatedVCDSize();
    static QString FormatMinSec(int seconds);

private:
    struct TFrameCounts
    {
        int Images = 0;
        int Videos = 0;
    };
    [[nodiscard]] TFrameCounts CountFrames() const;
    [[nodiscard]] TFrameCounts CurrentCounts() const;

    TMainSession &FSession;
    TSlideshowDetails FDetails;
    QString FMainCaption;
    QString FCaptionBase = MainCaptionBase;
    QString FStretchedLengthText;
    TFrameCounts FCounts;
};

} // namespace vtl
