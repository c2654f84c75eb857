#include "editor/SessionDetails.h"

#include "editor/MainSession.h"
#include "model/Globals.h"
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
    FrameStartTimesCache().Clear();
    int videos = 0;
    const int count = FSession.GetFrameCount();
    for (int i = 0; i < count; ++i) {
        if (FSession.IsFrameVideo(i))
            ++videos;
    }
    FImageCount = count - videos;
    FVideoCount = videos;
    FSession.View().ShowNoFramesHint(FSession.StartUp().IsStartupFileHandled() && count == 0 &&
                                     !FSession.View().IsFullScreen() &&
                                     !FSession.View().IsNewProjectWizardShowing());

    TSlideshowDetailsInput input;
    input.ImageCount = FImageCount;
    input.VideoCount = FVideoCount;
    input.LengthSeconds = FSession.StartTimes().GetSlideshowLength(true);
    input.MusicPlayback = FSession.Project().MusicPlayback;
    input.StretchedLengthText = FStretchedLengthText;
    input.ShowEstimatedVCDSize = AppSettings().ShowEstimatedVCDSize;
    input.VCDFormat = SlideshowFormatFromCode(AppSettings().BurnDefaults.VCDFormat, TSlideshowFormat::DVD);
    FDetails = MakeSlideshowDetails(input);
    FSession.Project().SlideshowLength = FDetails.LengthSeconds;
    if (FDetails.LengthSeconds > 0)
        FSession.Project().SlideshowSizeAsDVD = FDetails.SizeAsDVD;
    FSession.View().ShowSlideshowDetails(FDetails);
}

void TSessionDetails::UpdateMainCaption(const QString &text)
{
    const QString caption =
        MakeMainCaption(text, FSession.Files().ProjectFileName(), FSession.Project().Title, FCaptionBase);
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
    UpdateSlideshowDetails();
}

QString TSessionDetails::FormatDuration(double seconds, bool longForm)
{
    return FormatDurationText(seconds, longForm);
}

QString TSessionDetails::FormatMinSec(int seconds)
{
    return vtl::FormatMinSec(seconds);
}

} // namespace vtl
