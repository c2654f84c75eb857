/*
 * Turns preview actions, context menu clicks, media keys and mouse gestures into calls on the
 * preview, the full-screen view and the session. The class keeps no run state of its own: the
 * paused, loop and set-timing flags live in the preview's state, the running, hide-all and
 * full-screen flags in the session's, and the checked state of the preview action in the host.
 * Switching the preview action ends in a posted message, so the flags for the run are settled
 * before it goes out. A media key passes from MediaKey through AppCommandOfKey to AppCommand,
 * which shares its handlers with the clicks and gestures.
 */
#include "editor/PreviewCommands.h"

#include "editor/FullScreen.h"
#include "editor/MainSession.h"
#include "editor/Preview.h"
#include "editor/SettingsDisplay.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "output/MediaFacts.h"
#include "platform/Dialogs.h"
#include "utility/Rounding.h"
#include "utility/Routine.h"
#include "utility/ThumbnailLayout.h"

#include <Qt>
#include <stdexcept>

namespace vtl {

// Zero means that the key is no app command, and MediaKey tests for it. A code without a case in
// AppCommand still counts as a command: Key_VolumeDown gives 9, AppCommand(9) returns 0, and
// MediaKey reports the key as consumed with that result.
int AppCommandOfKey(int key)
{
    switch (key) {
    case Qt::Key_Back:
        return APPCOMMAND_BROWSER_BACKWARD;
    case Qt::Key_Forward:
        return APPCOMMAND_BROWSER_FORWARD;
    case Qt::Key_Refresh:
        return 3;
    case Qt::Key_Stop:
        return APPCOMMAND_BROWSER_STOP;
    case Qt::Key_Search:
        return 5;
    case Qt::Key_Favorites:
        return 6;
    case Qt::Key_HomePage:
        return APPCOMMAND_BROWSER_HOME;
    case Qt::Key_VolumeMute:
        return 8;
    case Qt::Key_VolumeDown:
        return 9;
    case Qt::Key_VolumeUp:
        return APPCOMMAND_VOLUME_UP;
    case Qt::Key_MediaNext:
        return APPCOMMAND_MEDIA_NEXTTRACK;
    case Qt::Key_MediaPrevious:
        return APPCOMMAND_MEDIA_PREVIOUSTRACK;
    case Qt::Key_MediaStop:
        return APPCOMMAND_MEDIA_STOP;
    // The play key of most keyboards is a play/pause key; X11 reports it as play.
    case Qt::Key_MediaTogglePlayPause:
    case Qt::Key_MediaPlay:
        return APPCOMMAND_MEDIA_PLAY_PAUSE;
    case Qt::Key_LaunchMail:
        return 15;
    case Qt::Key_LaunchMedia:
        return 16;
    case Qt::Key_Launch0:
        return 17;
    case Qt::Key_Launch1:
        return 18;
    case Qt::Key_BassDown:
        return 19;
    case Qt::Key_BassBoost:
        return 20;
    case Qt::Key_BassUp:
        return 21;
    case Qt::Key_TrebleDown:
        return 22;
    case Qt::Key_TrebleUp:
        return 23;
    case Qt::Key_MicMute:
        return 24;
    case Qt::Key_MediaPause:
        return 47;
    case Qt::Key_MediaRecord:
        return 48;
    case Qt::Key_AudioForward:
        return 49;
    case Qt::Key_AudioRewind:
        return 50;
    case Qt::Key_ChannelUp:
        return 51;
    case Qt::Key_ChannelDown:
        return 52;
    default:
        return 0;
    }
}

// Both arms of the conditional are lvalues of the same type, so FView refers to the caller's host
// itself and its overrides are reached. For a null view it refers to this object's own
// FDefaultView, and calls need no null check.
TPreviewCommands::TPreviewCommands(TMainSession &session, TMainPreview &preview, TMainFullScreen &fullScreen,
                                   TPreviewCommandsHost *view)
    : FSession(session)
    , FPreview(preview)
    , FFullScreen(fullScreen)
    , FView(view ? *view : FDefaultView)
{}

TPreviewCommands::~TPreviewCommands() = default;

void TPreviewCommands::Log(const QString &routine, const QString &text)
{
    FSession.AddToSlideshowLog(routine, text);
}

// ---- Preview actions ----

void TPreviewCommands::actPreviewSSExecute(TPreviewSender sender)
{
    // The checked state is toggled only further down, so running and checked together mean that
    // this call switches the run off. Example: PreviewSS during a checked run leaves the
    // set-timing and loop flags alone, unchecks the action and posts 0.
    TPreviewState &preview = FPreview.State();
    const bool running = FSession.State().FPreviewRunning;
    // A call that switches a running preview off (or comes without a sender, from a stop) leaves the
    // mode of the run alone: a set-timing run still offers its recorded times when it ends.
    const bool stopping = sender == TPreviewSender::None || (running && FView.PreviewActionChecked());
    // Each of the four preview actions resets the random order, also when it switches a run off.
    // The loop label and a stop without a sender leave the setting as it is.
    if (sender != TPreviewSender::None && sender != TPreviewSender::LoopLabel)
        AppSettings().ViewerDefaults.RandomPlayOrder = false;
    if (!stopping) {
        // Set before the questions and taken back on both early returns. These come before the
        // checked state is toggled and the message posted, so a refused or cancelled set-timing
        // run never starts.
        preview.FSetTimingMode = sender == TPreviewSender::PreviewAndSetTiming;
        if (preview.FSetTimingMode) {
            if (FSession.HasVideos()) {
                FSession.View().Ask(SetTimingRefusedText, TMsgDlgType::mtInformation, mbOK);
                preview.FSetTimingMode = false;
                return;
            }
            if (FSession.View().Ask(SetTimingIntroText, TMsgDlgType::mtInformation, mbOK | mbCancel) !=
                mrOk) {
                preview.FSetTimingMode = false;
                return;
            }
        }
    }
    // A reference, so the assignments change the session's setting directly. PreviewSS and
    // LoopLabel outside set-timing mode match neither branch and keep the stored choice.
    // Set-timing forces the start at the first frame, since ApplyRecordedTimes gives entry i to
    // frame i.
    bool &fromStart = FSession.Settings().FSlideshowAlwaysFromStart;
    if (sender == TPreviewSender::PreviewAll || (sender != TPreviewSender::None && preview.FSetTimingMode))
        fromStart = true;
    else if (sender == TPreviewSender::PreviewFromHere)
        fromStart = false;
    // Without a sender the checked state is not toggled, and the message below carries it as
    // found.
    if (sender != TPreviewSender::None)
        FView.SetPreviewActionChecked(!FView.PreviewActionChecked());
    FSession.View().CheckImageChanges();
    // The recorded times are offered when the slideshow completes, so a set-timing run must not
    // loop. In other runs the loop label turns looping on even if the project's LoopSlideshow is
    // off.
    if (!stopping) {
        if (preview.FSetTimingMode)
            preview.FLoopPreview = false;
        else
            preview.FLoopPreview = sender == TPreviewSender::LoopLabel || FSession.Project().LoopSlideshow;
    }
    // Posted last, with 1 for a checked action and 0 for an unchecked one, so the handler finds
    // the mode, start and loop flags already set.
    FSession.StartUp().PostMessage(TMainMessage::ActivateSlideshow, FView.PreviewActionChecked() ? 1 : 0);
}

void TPreviewCommands::RecordTimingKey()
{
    FPreview.RecordTimingKey();
}

// Entries are stored one by one, and the first bad one ends the loop without undoing the earlier
// ones. With "5", "x", "7", frame 0 gets 5 while frames 1 and 2 keep their times. The project is
// therefore marked as changed after an error too.
void TPreviewCommands::ApplyRecordedTimes(const QStringList &times)
{
    try {
        const int count = FSession.GetFrameCount();
        for (int i = 0; i < times.size(); ++i) {
            bool ok = false;
            const int seconds = times[i].toInt(&ok);
            // More entries than frames is an error like text that is no number: three entries for
            // two frames fail at i = 2, after the first two are stored. Fewer entries simply leave
            // the remaining frames alone.
            if (!ok || i >= count)
                throw std::runtime_error("not a display time");
            FSession.FrameRecords().SetDisplayTime(FSession.GetFrameKey(i), seconds);
        }
    } catch (const std::exception &) {
        FSession.View().Ask(RecordedTimesErrorText, TMsgDlgType::mtError, mbOK);
    }
    // The new times are the project's: saved like any other change, and the grid shows them at once.
    FSession.Files().SetProjectHasChanged(true);
    FSession.Details().UpdateSlideshowDetails();
    FSession.View().RepaintThumbGrid();
}

// Collects the file and display time of each frame, has StretchSlideshowToMatchAudio fit them to
// the music, and puts the result into the session's lists.
bool TPreviewCommands::CalculateStretchedTimes(bool silent)
{
    // These are references to the session's own lists. Clearing them and the length text first
    // means that each false return below leaves no result of an earlier stretch behind.
    QStringList &times = FSession.StretchedTimes();
    QStringList &music = FSession.StretchedMusic();
    times.clear();
    music.clear();
    FSession.Details().SetStretchedLengthText(QString());

    QStringList files;
    QStringList displayTimes;
    // Starting as already asked is what keeps a silent call from asking. Otherwise the question
    // comes once, at the first missing file; after a yes, the short-circuit skips the file check
    // for the remaining frames.
    bool asked = silent;
    const int count = FSession.GetFrameCount();
    for (int i = 0; i < count; ++i) {
        const QString file = FSession.GetFrameFilename(i);
        if (!asked && !TMainSession::FrameFileExists(file)) {
            asked = true;
            const QString question = MissingFilesPreviewQuestion + QStringLiteral("\r\n\r\n(Use the \"") +
                                     CheckProjectFilesCaption + QStringLiteral("\" function to locate them)");
            if (FSession.View().Ask(question, TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
                return false;
        }
        // Both lists get one entry per frame, missing files included, so the same index means the
        // same frame in each. The times are rounded to whole numbers before they become text.
        files << file;
        displayTimes << QString::number(
            Round(FSession.StartTimes().GetFrameDisplayTime(file, false, i, false)));
    }

    TStretchResult stretched;
    // The result goes into a local first, so a failed stretch does not reach the session's lists.
    const bool ok = StretchSlideshowToMatchAudio(
        {.FrameFiles = files,
         .OriginalTimes = displayTimes,
         .DefaultDelay = GetDefaultDisplayTime(FSession.Project()),
         .SlideshowLength = static_cast<float>(FSession.StartTimes().GetSlideshowLength(false)),
         .MusicFiles = FSession.MusicList(),
         .Ask = !silent,
         .AllowCancel = false},
        stretched, FSession.View());
    if (!ok)
        return false;
    times = stretched.NewTimes;
    music = stretched.UsedMusicFiles;
    FSession.Details().SetStretchedLengthText(FormatDuration(stretched.NewLength, TDurationForm::Short));
    return true;
}

bool TPreviewCommands::UsingStretchedTimes() const
{
    return FSession.StartTimes().UsingStretchedTimes();
}

// ---- Pause ----

void TPreviewCommands::SetPaused(bool paused, bool alsoMusic)
{
    FPreview.SetPaused(paused, alsoMusic);
}

// The pause button and the play/pause command both come through here, so their pause includes the
// music.
void TPreviewCommands::Pause(bool paused)
{
    SetPaused(paused, true);
}

void TPreviewCommands::RestartPreviewTiming()
{
    FPreview.RestartPreviewTiming();
}

// Each player's state is asked first, so only a playing one is paused and only a paused one
// resumes; a stopped player is not started. alsoMusic matters only when pausing: on resuming,
// paused music plays again whatever its value.
void TPreviewCommands::PauseMediaPlayers(bool paused, bool alsoMusic)
{
    if (paused) {
        if (FView.IsVideoPlaying())
            FView.PauseVideo();
        if (alsoMusic && FView.IsMusicPlaying())
            FView.PauseMusic();
        return;
    }
    if (FView.IsVideoPaused())
        FView.PlayVideo();
    if (FView.IsMusicPaused())
        FView.PlayMusic();
}

// ---- The preview's context menu ----

TSlideshowMenuState TPreviewCommands::popSlideshowPopup()
{
    const TMainSessionState &shared = FSession.State();
    const int current = FSession.GetCurrentFrameIndex();
    const int count = FSession.GetFrameCount();
    const bool running = shared.FPreviewRunning;
    const bool previewOn = FView.PreviewActionChecked();
    // Items not set below keep the struct's defaults: visible, enabled and unchecked.
    TSlideshowMenuState menu;
    menu.PreviousFrame.Enabled = current > 0;
    // With 5 frames and index 4, 5 != 5 is false and the item is disabled. An index of -1 with no
    // frames gives 0 != 0, so it is disabled then too.
    menu.NextFrame.Enabled = count != current + 1;
    // The braces fill Visible, Enabled and Checked in that order. The chapter items are hidden
    // during a run, and their enabled state follows the frame items, not whether a chapter exists.
    menu.PreviousChapter = {!running, menu.PreviousFrame.Enabled, false};
    menu.NextChapter = {!running, menu.NextFrame.Enabled, false};
    menu.RestartSlideshow.Visible = false;
    menu.RandomPlayOrder = {previewOn, true, FPreview.IsRandomPlayOrder()};
    menu.PauseSlideshow = {running && !AppSettings().AccuratePreviewTiming, true, FPreview.State().FPaused};
    menu.LoopSlideshow = {previewOn, true, FPreview.State().FLoopPreview};
    menu.MuteAudio.Checked = FView.GetMute();
    menu.SlideshowMenu.Visible = false;
    menu.ExitCaption = running ? ExitPreviewCaption : ExitImageViewCaption;
    // The index is checked before the file name is fetched. An index outside the frames gives an
    // empty name, which hides the image items below just as a video or a title page does.
    const QString file = current >= 0 && current < count ? FSession.GetFrameFilename(current) : QString();
    const bool image = !file.isEmpty() && !IsSupportedVideoFile(file) && !IsTitlePageFile(file);
    menu.Zoom.Visible = image;
    menu.Print.Visible = image;
    menu.SaveImage.Visible = image;
    menu.WebSite.Visible = false;
    return menu;
}

// Changes the current run only: the next start sets the flag again from its sender and the
// project.
void TPreviewCommands::pitLoopSlideshowClick()
{
    FPreview.State().FLoopPreview = !FPreview.State().FLoopPreview;
}

// Unlike the loop click, this changes a program setting. It is flipped before the preview is told,
// so the new order is already in place when the preview reacts.
void TPreviewCommands::pitRandomPlayOrderClick()
{
    AppSettings().ViewerDefaults.RandomPlayOrder = !AppSettings().ViewerDefaults.RandomPlayOrder;
    FPreview.RandomOrderSwitched();
}

void TPreviewCommands::tbiTipOfDayClick()
{
    FSession.Dialogs().ShowTipOfTheDay(FSession);
}

// The click restarts the preview's timing before it steps, whereas the media keys and gestures
// call NextFrame directly.
void TPreviewCommands::tbpNextFrameClick()
{
    RestartPreviewTiming();
    FPreview.NextFrame(false);
}

void TPreviewCommands::tbpPreviousFrameClick()
{
    RestartPreviewTiming();
    FPreview.PreviousFrame(false);
}

void TPreviewCommands::tbpPauseSlideshowClick()
{
    Pause(!FPreview.State().FPaused);
}

void TPreviewCommands::tbpEndSlideshowClick()
{
    FFullScreen.ResetButtonClicked(false);
}

void TPreviewCommands::tbiMuteAudioClick()
{
    FView.ToggleMuteAudio();
}

// ---- Navigation ----

void TPreviewCommands::GoToFrameAndShow(int index)
{
    // Out-of-range indexes are dropped before anything changes, which lets imgFirstFrameClick pass
    // 0 even for an empty project.
    if (index < 0 || index >= FSession.GetFrameCount())
        return;
    FPreview.FrameChosenByHand();
    FSession.SelectFrame(index);
    if (!FSession.State().FFullScreen)
        FSession.View().RepaintThumbGrid();
    FSession.View().ShowCurrentFrame(true, false);
}

// Outside full screen this only shows the current frame again. In full screen a start of 0 or less
// counts as no earlier chapter, and the jump is ten frames back: from frame 25, a start of 18 goes
// to 18, while a start of 0 goes to GoToFrame(15).
void TPreviewCommands::imgPreviousChapterClick()
{
    TMainSessionState &shared = FSession.State();
    if (shared.FFullScreen && FSession.GetFrameCount() > 0) {
        RestartPreviewTiming();
        const int current = FSession.GetCurrentFrameIndex();
        const int start = FPreview.FindPreviousChapterStart(current);
        if (start <= 0)
            (void)FSession.GoToFrame(current - 10);
        else
            shared.FFullScreenIndex = start;
    }
    FSession.View().ShowCurrentFrame(true, false);
}

void TPreviewCommands::imgNextChapterClick()
{
    TMainSessionState &shared = FSession.State();
    const int count = FSession.GetFrameCount();
    if (shared.FFullScreen && count > 0) {
        RestartPreviewTiming();
        const int current = FSession.GetCurrentFrameIndex();
        const int start = FPreview.FindNextChapterStart(current);
        // A start at the last frame or beyond counts as no further chapter. With 40 frames and the
        // current index 12, a start of 20 is taken, but 39 leads to GoToFrame(22).
        if (start < count - 1)
            shared.FFullScreenIndex = start;
        else
            (void)FSession.GoToFrame(current + 10);
    }
    FSession.View().ShowCurrentFrame(true, false);
}

void TPreviewCommands::imgFirstFrameClick()
{
    RestartPreviewTiming();
    GoToFrameAndShow(0);
}

// The stop commands of AppCommand land here as well, so a remote's stop key toggles hide-all when
// no preview runs. The message carries the wanted state: 0 if everything is hidden now, else 1.
void TPreviewCommands::ImageDblClick()
{
    const QString routine = QStringLiteral("ImageDblClick");
    Log(routine, QStringLiteral("Start"));
    FSession.View().CheckImageChanges();
    if (FSession.State().FPreviewRunning)
        FPreview.StopSlideshow(false);
    else
        FSession.StartUp().PostMessage(TMainMessage::HideAll, FSession.State().FHideAll ? 0 : 1);
    Log(routine, QStringLiteral("End"));
}

bool TPreviewCommands::IsPreviewOrGridFocused()
{
    return FFullScreen.IsPreviewOrGridFocused();
}

// Full screen has a single selected frame, held in the session's state; outside it the frame
// list's own selection counts.
bool TPreviewCommands::IsFrameSelected(int index) const
{
    const TMainSessionState &shared = FSession.State();
    if (shared.FFullScreen)
        return index == shared.FFullScreenIndex;
    return FSession.FrameList().Selected(index);
}

// ---- Keys and gestures ----

int TPreviewCommands::AppCommand(int command)
{
    // Returns 1 for a command with a case here and 0 for others. It does not check for full screen
    // itself; MediaKey does that before calling.
    switch (command) {
    case APPCOMMAND_BROWSER_BACKWARD:
    case APPCOMMAND_MEDIA_PREVIOUSTRACK:
        FPreview.PreviousFrame(false);
        return 1;
    case APPCOMMAND_BROWSER_FORWARD:
    case APPCOMMAND_MEDIA_NEXTTRACK:
        FPreview.NextFrame(false);
        return 1;
    case APPCOMMAND_BROWSER_STOP:
    case APPCOMMAND_MEDIA_STOP:
        Log(QStringLiteral("WndProc"), QStringLiteral("APPCOMMAND_MEDIA_STOP"));
        Log(QStringLiteral("WndProc"), QStringLiteral("Calling ImageDblClick"));
        ImageDblClick();
        return 1;
    case APPCOMMAND_BROWSER_HOME:
        imgFirstFrameClick();
        return 1;
    case APPCOMMAND_MEDIA_PLAY_PAUSE:
        // The frame's video takes precedence over the run: playing, it is paused; paused, it plays
        // on. Only if it is neither does the command toggle the pause of a running preview. The
        // result is 1 even when there was nothing to toggle.
        if (FView.IsVideoPlaying())
            FView.PauseVideo();
        else if (FView.IsVideoPaused())
            FView.PlayVideo();
        else if (FSession.State().FPreviewRunning)
            Pause(!FPreview.State().FPaused);
        return 1;
    default:
        return 0;
    }
}

// Outside full screen each key goes on to its usual handling. result is written only when the
// return value is true, so callers must not read it after false.
bool TPreviewCommands::MediaKey(int key, int &result)
{
    if (!FSession.State().FFullScreen)
        return false;
    const int command = AppCommandOfKey(key);
    if (command == 0)
        return false;
    result = AppCommand(command);
    return true;
}

void TPreviewCommands::MouseGesturesMouseGestureCustomInterpretation(const QString &gesture)
{
    // The switch has no default, so a compiler that warns about unhandled enumerators points here
    // when a gesture command is added.
    switch (MouseGestureCommand(gesture)) {
    case TGestureCommand::None:
        return;
    case TGestureCommand::NextFrame:
        FPreview.NextFrame(false);
        return;
    case TGestureCommand::PreviousFrame:
        FPreview.PreviousFrame(false);
        return;
    case TGestureCommand::Zoom100:
        FFullScreen.ZoomClick(100);
        return;
    case TGestureCommand::ZoomToFit:
        // A zoom value of 0 asks for the fit to the view, not for a percentage.
        FFullScreen.ZoomClick(0);
        return;
    case TGestureCommand::NextChapter:
        imgNextChapterClick();
        return;
    case TGestureCommand::PreviousChapter:
        imgPreviousChapterClick();
        return;
    case TGestureCommand::FirstFrame:
        imgFirstFrameClick();
        return;
    case TGestureCommand::CustomZoom:
        FFullScreen.ZoomClick(CustomZoomTag);
        return;
    case TGestureCommand::ToggleMute:
        tbiMuteAudioClick();
        return;
    case TGestureCommand::RotateLeft:
        // Actions are found by name, so this text must match the name in the window's action
        // table.
        FView.ExecuteAction(QStringLiteral("actRotateLeft"));
        return;
    case TGestureCommand::RotateRight:
        FView.ExecuteAction(QStringLiteral("actRotateRight"));
        return;
    case TGestureCommand::Remove:
        FView.ExecuteAction(QStringLiteral("actRemove"));
        return;
    }
}

// ---- View commands ----

void TPreviewCommands::actFullScreenExecute()
{
    FFullScreen.actFullScreenExecute();
}

// Also serves a double click in the thumbnail grid. FSkipFrameInfo is cleared even for an empty
// project, but hide-all is only toggled when there are frames.
void TPreviewCommands::actViewFrameExecute()
{
    FSession.View().CheckImageChanges();
    FSession.State().FSkipFrameInfo = false;
    if (FSession.GetFrameCount() > 0)
        FSession.StartUp().PostMessage(TMainMessage::HideAll, FSession.State().FHideAll ? 0 : 1);
}

void TPreviewCommands::actGotoFrameExecute()
{
    if (!FSession.checkifhasitems(false))
        return;
    const int index = FView.SelectGotoFrame(FSession.GetCurrentFrameIndex());
    // A cancelled dialog gives -1. GoToFrameAndShow would drop it too, but checking here keeps the
    // preview's timing from being restarted for nothing.
    if (index < 0 || index >= FSession.GetFrameCount())
        return;
    RestartPreviewTiming();
    GoToFrameAndShow(index);
}

} // namespace vtl
