/*
 * Runs the project's modal windows and carries out what has to follow them. The click handlers
 * funnel into ShowSlideshowProperties with their page; it fills a request, runs a dialog made by
 * the host and, unless the result is Cancel, refreshes the session's view before it starts the
 * preview or redraws the frame. The start-up path hands a chosen file to the session's loader or
 * goes on to the new project prompt.
 */
#include "editor/ProjectDialogs.h"

#include "editor/MainSession.h"
#include "model/Globals.h"
#include "platform/Dialogs.h"

namespace vtl {

TProjectDialogs::TProjectDialogs(TMainSession &session, TProjectDialogsHost &host)
    : FSession(session)
    , FHost(host)
{}

void TProjectDialogs::ShowSlideshowProperties(int page, bool pageOnly, bool showVideoSound)
{
    TProjectOptionsRequest request;
    // A page of -1 gives FLastPage, which stays 0 until a dialog closes with something other than
    // Cancel.
    request.Page = page < 0 ? FLastPage : page;
    request.PageOnly = pageOnly;
    request.VideoSoundVisible = showVideoSound && FSession.HasVideos();
    int result = mrCancel;
    int shownPage = request.Page;
    {
        // The dialog dies with this block, before the refreshes and a possible preview, so its
        // result and page are copied out first.
        const std::unique_ptr<TProjectOptionsDialog> dialog = FHost.CreateProjectOptions();
        if (!dialog)
            return;
        result = dialog->ShowModal(request);
        shownPage = dialog->ActivePage();
    }
    if (result == mrCancel) {
        FSession.Details().UpdateMainCaption();
        return;
    }
    FSession.Files().SetSlideshowTimesHaveChanged();
    FSession.View().UpdateBGMusicDisplay();
    FSession.View().UpdateDisplayToMatchCurrentProjectSettings();
    FHost.UpdatePreviewCaption();
    FLastPage = shownPage;
    FSession.Details().UpdateMainCaption();
    if (result == mrRecordNarration) {
        FSession.State().FRecordNarration = true;
        FHost.StartPreview();
        return;
    }
    // The preview shows the frame on the new background, with the new logo and captions.
    FSession.View().ShowCurrentFrame(true, false);
}

void TProjectDialogs::btnMotionEffectsClick()
{
    ShowSlideshowProperties(poImageMotion, false, true);
}

void TProjectDialogs::lblTransitionClick()
{
    // This only informs; the transitions page still opens afterwards.
    if (FSession.HasVideos() && !FSession.HasImages())
        FSession.View().Ask(
            QStringLiteral("Transitions are only available for image files.  Your slideshow does not "
                           "contain any images"),
            TMsgDlgType::mtInformation, mbOK);
    ShowSlideshowProperties(poTransitions, false, true);
}

void TProjectDialogs::btnBGMusicClick()
{
    ShowSlideshowProperties(poMusic, false, true);
}

void TProjectDialogs::btnFrameCaptionsClick()
{
    ShowSlideshowProperties(poFrameCaptions, false, true);
}

void TProjectDialogs::ShowStartUpDialog()
{
    const std::unique_ptr<TStartUpDialog> dialog = FHost.CreateStartUpDialog();
    // A host without a dialog ends here just like a cancelled one.
    if (!dialog || dialog->ShowModal() != mrOk)
        return;
    const QString project = dialog->ChosenProject();
    if (!project.isEmpty()) {
        FSession.Files().LoadProjectFile(project, false, false);
        return;
    }
    FSession.AddToSlideshowLog(QStringLiteral("WMGetStarted"), QStringLiteral("Create New"));
    FSession.Files().PromptToCreateNewProject();
    if (AppSettings().AdvancedOptions.FixInvalidWindowHandleError)
        FHost.FreeAddImagesDialog();
}

} // namespace vtl
