/*
 * Keeps the figures and the caption shown for the open project. UpdateSlideshowDetails recounts
 * the frames, measures the show, stores the results in the project and passes them to the view.
 * Between updates the counts come from FCounts, unless an update is pending; then they are counted
 * afresh.
 */
#include "editor/SessionDetails.h"

#include "editor/GridTexts.h"
#include "editor/MainSession.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "model/ProjectCaches.h"
#include "model/SettingsValues.h"
#include "output/OutputFormats.h"

namespace vtl {

TSessionDetails::TSessionDetails(TMainSession &session)
    : FSession(session)
{}

void TSessionDetails::UpdateSlideshowDetails()
{
    FSession.StartUp().DetailsUpdated();
    // Cleared before the length is asked for below, so that no start time cached for earlier
    // frames can enter it.
    FrameStartTimesCache().Clear();
    FCounts = CountFrames();
    const int count = FCounts.Images + FCounts.Videos;
    FSession.View().ShowNoFramesHint(FSession.StartUp().IsStartupFileHandled() && count == 0 &&
                                     !FSession.State().FFullScreen &&
                                     !FSession.Files().IsNewProjectWizardShowing());

    TSlideshowDetailsInput input;
    input.ImageCount = FCounts.Images;
    input.VideoCount = FCounts.Videos;
    input.LengthSeconds = FSession.StartTimes().GetSlideshowLength(true);
    input.MusicPlayback = FSession.Project().MusicPlayback;
    input.StretchedLengthText = FStretchedLengthText;
    input.ShowEstimatedVCDSize = AppSettings().ShowEstimatedVCDSize;
    input.VCDFormat = SlideshowFormatFromCode(AppSettings().BurnDefaults.VCDFormat, TSlideshowFormat::DVD);
    FDetails = MakeSlideshowDetails(input);
    FSession.Project().SlideshowLength = FDetails.LengthSeconds;
    // A show of length 0 leaves the DVD size already in the project as it was.
    if (FDetails.LengthSeconds > 0)
        FSession.Project().SlideshowSizeAsDVD = FDetails.SizeAsDVD;
    FSession.View().ShowSlideshowDetails(FDetails);
    // Cells that show the frames' times and start times are drawn again with the new ones.
    if (ModeShowsFrameTexts(FSession.Settings().ThumbGrid.DisplayMode))
        FSession.View().RepaintThumbGrid();
}

TSessionDetails::TFrameCounts TSessionDetails::CountFrames() const
{
    TFrameCounts counts;
    const int count = FSession.GetFrameCount();
    for (int i = 0; i < count; ++i) {
        if (FSession.IsFrameVideo(i))
            ++counts.Videos;
    }
    // A frame that is not a video counts as an image: 10 frames with 3 videos give 7 images.
    counts.Images = count - counts.Videos;
    return counts;
}

TSessionDetails::TFrameCounts TSessionDetails::CurrentCounts() const
{
    return FSession.StartUp().IsDetailsUpdatePending() ? CountFrames() : FCounts;
}

void TSessionDetails::UpdateMainCaption(const QString &text)
{
    const QString caption =
        MakeMainCaption(text, FSession.Files().ProjectFileName(), FSession.Project().Title, FCaptionBase);
    // Compared with the caption last set here, so repeated calls with the same text do not touch
    // the window.
    if (caption != FMainCaption) {
        FMainCaption = caption;
        FSession.View().SetMainCaption(caption);
    }
}

void TSessionDetails::RestoreApplicationTitle()
{
    FSession.View().SetApplicationTitle(ApplicationTitle);
}

void TSessionDetails::ToggleEstimatedVCDSize()
{
    AppSettings().ShowEstimatedVCDSize = !AppSettings().ShowEstimatedVCDSize;
    // The setting is an input of the details, so they are built again to show the change.
    UpdateSlideshowDetails();
}

QString TSessionDetails::FormatMinSec(int seconds)
{
    // The vtl:: picks the free function; without it the method would call itself without end.
    return vtl::FormatMinSec(seconds);
}

} // namespace vtl
