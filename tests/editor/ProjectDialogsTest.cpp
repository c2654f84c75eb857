// The paths into the project options and the start-up dialog: the page opened and remembered, what is
// refreshed, narration on request, and the transitions field of a project of videos only.
#include "SessionTestSupport.h"

#include "editor/ProjectDialogs.h"

namespace vtl::test {
namespace {

// Runs TProjectDialogs against scripted dialogs and checks what it asks of its host. A test first
// sets the host's result fields, then calls an entry point, then reads back the collected requests
// and counters. Each fake dialog is built by the host from the fields as they stand at that moment
// and is handed over by unique_ptr. It may therefore be gone when the checks run, which is why the
// requests are kept in the host's list.
class FakeOptions : public TProjectOptionsDialog
{
public:
    FakeOptions(QList<TProjectOptionsRequest> &requests, int result, int leaveOn)
        : FRequests(requests)
        , FResult(result)
        , FLeaveOn(leaveOn)
    {}
    int ShowModal(const TProjectOptionsRequest &request) override
    {
        FRequests << request;
        // Page 0 counts as a page to leave on; only a negative value means staying. Opened on
        // poGeneral with FLeaveOn poMusic, the dialog ends on poMusic; with -1 it ends on
        // request.Page.
        FPage = FLeaveOn >= 0 ? FLeaveOn : request.Page;
        return FResult;
    }
    int ActivePage() const override { return FPage; }

private:
    QList<TProjectOptionsRequest> &FRequests;
    int FResult;
    int FLeaveOn;
    int FPage = 0;
};

class FakeStartUp : public TStartUpDialog
{
public:
    FakeStartUp(int result, QString project)
        : FResult(result)
        , FProject(std::move(project))
    {}
    int ShowModal() override { return FResult; }
    QString ChosenProject() const override { return FProject; }

private:
    int FResult;
    QString FProject;
};

// Requests is passed to the options dialog by reference and the other fields by value, so the host
// must outlive its dialogs, and changing Result or LeaveOn affects only dialogs created later.
class FakeDialogsHost : public TProjectDialogsHost
{
public:
    std::unique_ptr<TProjectOptionsDialog> CreateProjectOptions() override
    {
        return std::make_unique<FakeOptions>(Requests, Result, LeaveOn);
    }
    std::unique_ptr<TStartUpDialog> CreateStartUpDialog() override
    {
        // Counts dialogs created, whether or not they are then shown.
        ++StartUps;
        return std::make_unique<FakeStartUp>(StartUpResult, StartUpProject);
    }
    void UpdatePreviewCaption() override { ++CaptionUpdates; }
    void StartPreview() override { ++PreviewStarts; }
    void FreeAddImagesDialog() override { ++AddImagesFreed; }

    QList<TProjectOptionsRequest> Requests;
    int Result = mrOk;
    int LeaveOn = -1; // the page the user leaves the dialog on; -1: the page it opened on
    int CaptionUpdates = 0;
    int PreviewStarts = 0;
    int StartUps = 0;
    int StartUpResult = mrCancel;
    QString StartUpProject;
    int AddImagesFreed = 0;
};

class ProjectDialogsTest : public OneSessionTest
{
protected:
    FakeDialogsHost host;
};

TEST_F(ProjectDialogsTest, PropertiesRememberThePageLeftWithOK)
{
    TProjectDialogs dialogs(*session, host);
    // OK on page 3 is remembered; page -1 then opens it.
    host.LeaveOn = poMusic;
    dialogs.ShowSlideshowProperties(poGeneral, false, false);
    EXPECT_EQ(dialogs.LastProjectOptionsPage(), poMusic);
    host.LeaveOn = -1;
    // With LeaveOn back at -1 the fake adds no page of its own, so the second request shows the
    // page that TProjectDialogs remembered.
    dialogs.ShowSlideshowProperties(-1, false, false);
    ASSERT_EQ(host.Requests.size(), 2);
    EXPECT_EQ(host.Requests[1].Page, poMusic);

    // Cancel keeps the remembered page and refreshes nothing but the caption.
    host.Result = mrCancel;
    // Leaving on a page other than the remembered one makes a wrongly stored page visible after
    // Cancel.
    host.LeaveOn = poFrameCaptions;
    // The OK calls above may have raised this counter already, so Cancel is measured against a
    // snapshot.
    const int captions = host.CaptionUpdates;
    dialogs.ShowSlideshowProperties(-1, false, false);
    EXPECT_EQ(dialogs.LastProjectOptionsPage(), poMusic);
    EXPECT_EQ(host.CaptionUpdates, captions);
    EXPECT_EQ(host.PreviewStarts, 0);
}

TEST_F(ProjectDialogsTest, SettingsPanelButtonsOpenTheirPage)
{
    TProjectDialogs dialogs(*session, host);
    // The picture keeps the message about missing images away; the clip makes the video sound
    // panel visible.
    session->Files().AppendFrame(Touch(QStringLiteral("a.jpg")));
    session->Files().AppendFrame(Touch(QStringLiteral("clip.mp4")));
    session->Details().UpdateSlideshowDetails();
    ScriptedMessages messages;
    dialogs.btnMotionEffectsClick();
    dialogs.lblTransitionClick();
    dialogs.btnBGMusicClick();
    dialogs.btnFrameCaptionsClick();
    ASSERT_EQ(host.Requests.size(), 4);
    // Same order as the four clicks above, since requests are matched by position.
    const int pages[] = {poImageMotion, poTransitions, poMusic, poFrameCaptions};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(host.Requests[i].Page, pages[i]);
        EXPECT_FALSE(host.Requests[i].PageOnly);
        // The video sound panel shows: the project has a video.
        EXPECT_TRUE(host.Requests[i].VideoSoundVisible);
    }
    EXPECT_TRUE(messages.Texts.isEmpty());
}

TEST_F(ProjectDialogsTest, TransitionsOfAVideoOnlyProjectInformFirst)
{
    TProjectDialogs dialogs(*session, host);
    session->Files().AppendFrame(Touch(QStringLiteral("clip.mp4")));
    session->Details().UpdateSlideshowDetails();
    ScriptedMessages messages;
    dialogs.lblTransitionClick();
    EXPECT_EQ(messages.Count(QStringLiteral("Transitions are only available for image files.  Your slideshow "
                                            "does not contain any images")),
              1);
    // The message only informs: the options still open on the transitions page.
    ASSERT_EQ(host.Requests.size(), 1);
    EXPECT_EQ(host.Requests[0].Page, poTransitions);
}

TEST_F(ProjectDialogsTest, NarrationResultStartsThePreviewInNarrationMode)
{
    TProjectDialogs dialogs(*session, host);
    host.Result = mrRecordNarration;
    dialogs.ShowSlideshowProperties(poMusic, true, true);
    ASSERT_EQ(host.Requests.size(), 1);
    EXPECT_TRUE(host.Requests[0].PageOnly);
    EXPECT_FALSE(host.Requests[0].VideoSoundVisible); // no videos
    EXPECT_TRUE(session->State().FRecordNarration);
    EXPECT_EQ(host.PreviewStarts, 1);
    EXPECT_EQ(host.CaptionUpdates, 1);
}

TEST_F(ProjectDialogsTest, WithoutADialogNothingIsShownOrRefreshed)
{
    // The base host is used as it stands, without the fake dialogs.
    TProjectDialogsHost plain;
    TProjectDialogs dialogs(*session, plain);
    ScriptedMessages messages;
    // A copy taken before the call, so the whole project can be compared afterwards.
    const TVtlProject before = session->Project();
    dialogs.ShowSlideshowProperties(-1, false, true);
    EXPECT_TRUE(messages.Texts.isEmpty());
    EXPECT_EQ(session->Project(), before);
}

TEST_F(ProjectDialogsTest, StartUpDialogOpensTheChosenProjectOrStartsANewOne)
{
    TProjectDialogs dialogs(*session, host);
    // Cancel: nothing opened, nothing made.
    dialogs.ShowStartUpDialog();
    EXPECT_EQ(host.StartUps, 1);
    EXPECT_TRUE(session->Files().ProjectFileName().isEmpty());

    // OK with a project: it is opened.
    auto writer = MakeSession();
    writer->Files().AppendFrame(Touch(QStringLiteral("pics/a.jpg")));
    Dialogs.SaveAnswer = path(QStringLiteral("chosen.vtl"));
    {
        // Scripted messages cover the save only and end with this block, before the start-up
        // dialog runs.
        ScriptedMessages messages;
        ASSERT_TRUE(writer->Files().SaveProject(true, false));
    }
    host.StartUpResult = mrOk;
    host.StartUpProject = path(QStringLiteral("chosen.vtl"));
    dialogs.ShowStartUpDialog();
    EXPECT_EQ(session->Files().ProjectFileName(), path(QStringLiteral("chosen.vtl")));
    EXPECT_EQ(session->GetFrameCount(), 1);
    EXPECT_EQ(host.AddImagesFreed, 0);

    // OK without one: a new project through the new-project wizard; the kept add-images dialog is
    // freed while the window-handle fix is on.
    host.StartUpProject.clear();
    // The order matters because AddImagesFreed is not reset: it stays 0 in the pass without the
    // fix and becomes 1 in the next. With true first, the second pass would find 1 where 0 is
    // expected.
    for (bool fix : {false, true}) {
        AppSettings().AdvancedOptions.FixInvalidWindowHandleError = fix;
        dialogs.ShowStartUpDialog();
        EXPECT_EQ(host.AddImagesFreed, fix ? 1 : 0);
        // In the first pass chosen.vtl is still open from above, so the empty name and zero frames
        // show that it was replaced.
        EXPECT_TRUE(session->Files().ProjectFileName().isEmpty());
        EXPECT_EQ(session->GetFrameCount(), 0);
    }
}

TEST_F(ProjectDialogsTest, AMultiSlideshowProjectChosenAtStartUpOpensTheMultiSlideshowWizard)
{
    TProjectDialogs dialogs(*session, host);
    host.StartUpResult = mrOk;
    host.StartUpProject = Touch(QStringLiteral("Trip.zvt"));
    dialogs.ShowStartUpDialog();
    EXPECT_EQ(Dialogs.Multishows, QStringList{host.StartUpProject});
    // The chosen file goes to the wizard and does not become this session's own project.
    EXPECT_TRUE(session->Files().ProjectFileName().isEmpty());
}

} // namespace
} // namespace vtl::test
