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
    int ImageCount() const { return FImageCount; }
    int VideoCount() const { return FVideoCount; }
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
    static QString FormatDuration(double seconds, bool longForm);
    static QString FormatMinSec(int seconds);

private:
    TMainSession &FSession;
    TSlideshowDetails FDetails;
    QString FMainCaption;
    QString FCaptionBase = MainCaptionBase;
    QString FStretchedLengthText;
    int FImageCount = 0;
    int FVideoCount = 0;
};

} // namespace vtl
