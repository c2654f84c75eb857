#include "editor/Preview.h"

#include "editor/MainMusic.h"
#include "editor/MainSession.h"
#include "editor/PreviewOverlay.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "model/ProgramRole.h"
#include "model/ProjectCaches.h"
#include "output/FrameTransition.h"
#include "output/MMDisplayCore.h"
#include "output/PCSlideshowOutput.h"
#include "pages/PageServices.h"
#include "platform/Dialogs.h"
#include "render/MotionEffectGlobals.h"
#include "render/MotionEffects.h"
#include "render/TransitionClock.h"
#include "render/TransitionEffects.h"
#include "utility/FileRoutine.h"
#include "utility/Rounding.h"
#include "utility/StoredCodes.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <random>
#include <stdexcept>

namespace vtl {

namespace {

// A load that fails; caught where the frame is shown.
class ELoadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

const QString LoadErrorText = QStringLiteral("Load Error");

// Kind 48 is the reveal effect; 0 none.
constexpr std::uint8_t RevealKind = PanZoomKindReveal;

// The over-sampling a frame's picture is loaded with: room for its motion effect or display rectangle.
double PictureScale(TVtlFrameRecords &records, const QString &frameKey, const TVtlProject &project,
                    bool effects, bool cropping)
{
    if (!effects && !cropping)
        return 1.0;
    const TFrameMotionEffect own = records.GetMotionEffect(frameKey);
    return GetMotionEffectScale(own.GetEffectID(), own.StartRect, own.EndRect, effects,
                                records.GetDisplayRect(frameKey), project.AutoCropPercent);
}

} // namespace

struct TMainPreview::TPrivate
{
    TPrivate(TMainSession &session, TPreviewHost &view, TIETransitionClock &clock, TPreviewWindowHost *hooks)
        : Session(session)
        , View(view)
        , Clock(clock)
        , Hooks(hooks ? *hooks : DefaultHooks)
    {}

    TMainSession &Session;
    TPreviewHost &View;
    TIETransitionClock &Clock;
    TPreviewWindowHost DefaultHooks;
    TPreviewWindowHost &Hooks;
    TPreviewState State;
    std::mt19937 Random{std::random_device{}()};

    bool TimerEnabled = false;
    int TimerInterval = 1000;
    // The PanZoom message was posted and not yet handled: the effect, not the idle chain, moves on.
    bool EffectPending = false;
    // Counts the steps by hand during a run: a LoadNextImage message posted for an earlier frame carries an
    // older count and is dropped.
    int StepCount = 0;
    // A request to show a frame came while one was loading: it is shown once that load is over.
    bool ShowAfterLoad = false;
    // The loader was asked to abort: no error is shown for it.
    bool LoadAborted = false;
    // The picture a reveal effect ends on (the rendered page of a title page).
    QString RevealTargetFile;
    // The media panel's error for the video being loaded.
    QString VideoError;
    // The rest of the frame's load, run when the picture view answers (empty when no load waits).
    TPreviewHost::TPictureLoaded PendingLoad;

    void Log(const QString &routine, const QString &text) { Session.AddToSlideshowLog(routine, text); }
    TMainSessionState &Shared() { return Session.State(); }
};

TMainPreview::TMainPreview(TMainSession &session, TPreviewHost &view, TIETransitionClock &clock,
                           TPreviewWindowHost *hooks)
    : d(std::make_unique<TPrivate>(session, view, clock, hooks))
{}

TMainPreview::~TMainPreview()
{
    if (d->PendingLoad)
        d->View.DropPicture();
    d->Clock.StopTicks();
}

TPreviewState &TMainPreview::State()
{
    return d->State;
}

const TPreviewState &TMainPreview::State() const
{
    return d->State;
}

void TMainPreview::SetRandomSeed(std::uint32_t seed)
{
    d->Random.seed(seed);
}

const QString &TMainPreview::TimingSlipText() const
{
    return d->State.FTimingSlipText;
}

const QString &TMainPreview::FrameTimingText() const
{
    return d->State.FFrameTimingText;
}

QString TMainPreview::TitlePageShowFile()
{
    return ProgramTempFolder().FilePath(TitlePageShowFileName);
}

// ---- The slideshow timer ----

bool TMainPreview::TimerEnabled() const
{
    return d->TimerEnabled;
}

int TMainPreview::TimerInterval() const
{
    return d->TimerInterval;
}

void TMainPreview::SetTimerEnabled(bool enabled)
{
    d->TimerEnabled = enabled;
    if (!enabled) {
        d->Clock.StopTicks();
        return;
    }
    d->Clock.StartTicks(std::max(d->TimerInterval, 1), [this] { tmrSlideshowTimer(false); });
}

// ---- Runs ----

bool TMainPreview::PreviewShowsEffects() const
{
    return d->Shared().FPreviewRunning || d->Session.Settings().FShowMotionEffectInPreview;
}

bool TMainPreview::PreviewShowsCropping() const
{
    return PreviewShowsEffects() || d->Session.Settings().FShowCroppingInPreview || IsPlayerRole();
}

bool TMainPreview::IsRandomPlayOrder() const
{
    return AppSettings().ViewerDefaults.RandomPlayOrder && !d->State.FSetTimingMode;
}

void TMainPreview::BuildRandomOrder(int current)
{
    QStringList &order = d->State.FRandomOrder;
    order.clear();
    const int count = d->Session.GetFrameCount();
    for (int i = 0; i < count; ++i) {
        if (i == current)
            continue;
        std::uniform_int_distribution<int> pick(0, static_cast<int>(order.size()));
        order.insert(pick(d->Random), QString::number(i));
    }
}

void TMainPreview::ActivateSlideshow(bool running, bool force)
{
    TMainSessionState &shared = d->Shared();
    TPreviewState &s = d->State;
    const QString routine = QStringLiteral("ActivateSlideshow");
    if (!force && running == shared.FPreviewRunning)
        return;
    d->Log(routine,
           QStringLiteral("Activate: ") + (running ? QStringLiteral("True") : QStringLiteral("False")));
    d->Session.StretchedTimes().clear();
    d->Session.StretchedMusic().clear();

    if (running && d->Session.GetFrameCount() == 0) {
        d->Hooks.SetPreviewActionChecked(false);
        return;
    }
    if (running && !shared.FRecordNarration && !s.FSetTimingMode) {
        const TMainSettings &settings = d->Session.Settings();
        constexpr std::size_t cancelTip = CancelPreviewTipNumber;
        if (settings.TipEnabled[cancelTip] && !settings.TipShown[cancelTip])
            d->Session.ShowUsageTip(CancelPreviewTipNumber, CancelPreviewTip,
                                    QStringLiteral("Canceling Preview"));
        else if (settings.FSlideshowAlwaysFromStart &&
                 std::uniform_int_distribution<int>(0, 9)(d->Random) == 0)
            d->Session.ShowUsageTip(4, PreviewFromHereTip,
                                    QStringLiteral("Previewing from Current Position"));
    }
    const TVtlProject &project = d->Session.Project();
    // The video soundtracks are in use only when the project asks for them and has videos.
    bool videoSoundtrack = false;
    for (int i = 0; project.UseVideoSoundTrack && !videoSoundtrack && i < d->Session.GetFrameCount(); ++i)
        videoSoundtrack = d->Session.IsFrameVideo(i);
    if (running && project.MusicPlayback == TMusicPlaybackMode::Stretch &&
        !d->Session.MusicList().isEmpty() && !videoSoundtrack && !shared.FRecordNarration &&
        !IsRandomPlayOrder()) {
        if (!d->Hooks.CalculateStretchedTimes()) {
            d->Hooks.SetPreviewActionChecked(false);
            return;
        }
    }

    FrameStartTimesCache().Clear();
    shared.FPreviewRunning = running;
    s.FHeldAtEnd = false;
    d->Log(routine,
           QStringLiteral("Running=") + (running ? QStringLiteral("True") : QStringLiteral("False")));
    s.FTransitionStage = 0;
    d->EffectPending = false;
    // A run starts on its own first frame: a picture still being read for the frame shown is dropped.
    if (running)
        AbortPictureLoad();
    if (!shared.FLoadingFrame)
        d->View.ClearView(project.Background.BGColor);
    d->Hooks.EnableHideAllMode(running);

    double startOffset = 0;
    if (running) {
        s.FPaused = false;
        s.FFinalFadeRunning = false;
        s.FPreviewStartIndex = d->Session.GetCurrentFrameIndex();
        if (d->Session.Settings().FSlideshowAlwaysFromStart || shared.FRecordNarration) {
            d->Session.SelectFrame(0);
        } else if (d->Session.GetCurrentFrameIndex() > 0) {
            startOffset = d->Session.StartTimes().GetFrameStartTime(d->Session.GetCurrentFrameIndex(),
                                                                    TStartTimeKind::FullyShown, true);
        } else if (d->Session.GetCurrentFrameIndex() < 0) {
            d->Session.SelectFrame(0);
        }
        if (IsRandomPlayOrder())
            BuildRandomOrder(d->Session.GetCurrentFrameIndex());

        d->View.SetHighQuality(AppSettings().AdvancedOptions.SlideshowPreviewQuality == 2);
        s.FStartMusicAfterVideos = false;
        d->Hooks.PlayBackgroundMusic(startOffset);
        s.FFirstPreviewFrame = d->Session.GetCurrentFrameIndex() == 0;
        s.FAllowTransition = true;
        s.FCurrentMotionEffect = TCurrentMotionEffectRecord();
        d->Log(routine, QStringLiteral("Position=%1").arg(d->Session.GetCurrentFrameIndex()));
        if (shared.FRecordNarration && !d->Session.Music().StartNarrationRecording()) {
            // Without its recording the run does not start.
            ActivateSlideshow(false, true);
            d->Hooks.SetPreviewActionChecked(false);
            return;
        }
        s.FNewDisplayTimes.clear();
        s.FTimingStartTick = d->Clock.NowMs();
        s.FTimingRecordedSeconds = d->Session.StartTimes().GetFadeInDuration();
        s.FSlideshowStartTick = d->Clock.NowMs() - Round(startOffset * 1000);
        s.FSlideshowTimeRunning = true;
        d->Log(routine, QStringLiteral("SlideshowStartTime: %1").arg(s.FSlideshowStartTick));
        if (!shared.FLoadingFrame)
            tmrSlideshowTimer(true);
        return;
    }

    if (s.FSlideshowTimeRunning) {
        const double elapsed = static_cast<double>(d->Clock.NowMs() - s.FSlideshowStartTick) / 1000.0;
        d->Log(routine, QStringLiteral("Slideshow Time: %1").arg(elapsed, 0, 'f', 1));
        d->Log(routine, QStringLiteral("Expected Time : %1")
                            .arg(d->Session.StartTimes().GetSlideshowLength(true), 0, 'f', 1));
    }
    s.FSlideshowTimeRunning = false;
    SetTimerEnabled(false);
    if (shared.FRecordNarration || d->Session.Music().IsRecordingNarration())
        (void)d->Session.Music().StopNarrationRecording();
    s.FFinalFadeRunning = false;
    s.FRandomOrder.clear();
    d->Hooks.StopBackgroundMusic();
    d->View.SetHighQuality(true);
    d->View.SetCursorHidden(false);
    if (shared.FLoadingFrame) {
        shared.FCancelLoad = true;
        shared.FSkipFrameInfo = true;
    }
    if (s.FSetTimingMode && !s.FNewDisplayTimes.isEmpty()) {
        if (d->Session.View().Ask(RecordedTimesQuestion.arg(s.FNewDisplayTimes.size()),
                                  TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes)
            d->Hooks.ApplyRecordedTimes(s.FNewDisplayTimes);
        s.FNewDisplayTimes.clear();
    } else if (project.MusicPlayback == TMusicPlaybackMode::Stretch) {
        d->Session.Details().UpdateSlideshowDetails();
    }
    s.FSetTimingMode = false;
    d->Hooks.PreviewStateChanged();
}

void TMainPreview::StopSlideshow(bool returnToStart)
{
    if (!d->Shared().FPreviewRunning)
        return;
    d->Log(QStringLiteral("StopSlideshow"), QStringLiteral("Stop"));
    if (returnToStart)
        d->Session.GoToFrame(d->State.FPreviewStartIndex);
    d->Hooks.SetPreviewActionChecked(false);
    d->Session.StartUp().PostMessage(TMainMessage::ActivateSlideshow, 0);
}

void TMainPreview::Keypreparation()
{
    d->Log(QStringLiteral("KeyPreparation"), QStringLiteral("Stop Slideshow"));
    StopSlideshow(false);
    if (d->Shared().FLoadingFrame)
        d->Shared().FCancelLoad = true;
    AbortPictureLoad();
}

void TMainPreview::tmrSlideshowTimer(bool firstFrame)
{
    TPreviewState &s = d->State;
    SetTimerEnabled(false);
    if (s.FHeldAtEnd)
        return;
    if (s.FPaused) {
        d->TimerInterval = 1000;
        SetTimerEnabled(true);
        return;
    }
    if (!d->Shared().FPreviewRunning)
        return;
    const bool atEnd = firstFrame ? false : AdvanceFrame(1, false);
    if (!atEnd) {
        ShowCurrentFrame(true, true);
        return;
    }
    if (FadesOut(d->Session.Project().GetSlideshowFade())) {
        PerformFinalFadeOut();
        // A fade that runs ends the show from the idle chain once it is over.
        if (d->View.TransitionRunning())
            return;
    }
    s.FFinalFadeRunning = false;
    StopOrReplaySlideshow();
}

bool TMainPreview::AdvanceFrame(int step, bool showNow)
{
    TMainSessionState &shared = d->Shared();
    if (shared.FFullScreenIndex < 0)
        shared.FFullScreenIndex = 0;
    const bool random = IsRandomPlayOrder();
    d->Log(QStringLiteral("AdvanceFrame"),
           QStringLiteral("RandomPlayOrder: ") + (random ? QStringLiteral("True") : QStringLiteral("False")));
    bool atEnd = false;
    if (random && shared.FPreviewRunning) {
        if (d->State.FRandomOrder.isEmpty()) {
            atEnd = true;
        } else {
            const int next = d->State.FRandomOrder.takeFirst().toInt();
            d->Session.GoToFrame(next);
        }
    } else if (d->Session.GetFrameCount() < 2) {
        atEnd = true;
    } else {
        atEnd = d->Session.GoToFrame(d->Session.GetCurrentFrameIndex() + step);
    }
    if (showNow && !atEnd)
        ShowCurrentFrame(true, false);
    return atEnd;
}

void TMainPreview::StopOrReplaySlideshow()
{
    if (d->Hooks.HoldsRunEnd()) {
        d->Log(QStringLiteral("StopOrReplaySlideshow"), QStringLiteral("Held at the end"));
        d->State.FHeldAtEnd = true;
        return;
    }
    const bool loop = d->State.FLoopPreview;
    d->Log(QStringLiteral("StopOrReplaySlideshow"), QStringLiteral("Action: %1").arg(loop ? 1 : 2));
    if (loop)
        Replay();
    else
        StopSlideshow(true);
}

void TMainPreview::Replay()
{
    d->Session.GoToFrame(0);
    ActivateSlideshow(true, true);
}

void TMainPreview::PerformFinalFadeOut()
{
    TMainSessionState &shared = d->Shared();
    const QString routine = QStringLiteral("PerformFinalFadeOut");
    d->Log(routine, QStringLiteral("Start"));
    shared.FLoadingFrame = true;
    const TVtlProject &project = d->Session.Project();
    d->View.PrepareTransition();
    d->View.ClearView(project.Background.BGColor);
    TPreviewTransition fade;
    fade.Type = 1;
    fade.DurationMs = project.FadeInOutDuration * 1000;
    if (d->View.StartTransition(fade)) {
        d->State.FTransitionRunning = true;
        d->State.FFinalFadeRunning = true;
    } else {
        d->View.ReleasePaintLocks();
    }
    shared.FLoadingFrame = false;
    d->Log(routine, QStringLiteral("End"));
}

int TMainPreview::GetFrameInterval()
{
    TPreviewState &s = d->State;
    const QString routine = QStringLiteral("EnableSlideshowTimer");
    s.FTimingSlipText.clear();
    const int index = d->Session.GetCurrentFrameIndex();
    const double displayTime =
        d->Session.StartTimes().GetFrameDisplayTime(d->Session.GetFrameFilename(index), false, index, true);
    const std::int64_t nominal = Round(displayTime * 1000);
    d->Log(routine, QStringLiteral("Image Delay: %1").arg(nominal));
    const int maxSpeedUp = AppSettings().AccuratePreviewTiming ? 80 : 30;
    d->Log(routine, QStringLiteral("MaxSpeedUp: %1").arg(maxSpeedUp));
    if (!s.FSlideshowTimeRunning || IsRandomPlayOrder())
        return static_cast<int>(std::clamp<std::int64_t>(nominal, 0, INT32_MAX));

    const double target =
        d->Session.StartTimes().GetNextFrameStartTime(index, TStartTimeKind::TransitionStart, true);
    const std::int64_t nextStart = s.FSlideshowStartTick + Round(target * 1000);
    d->Log(routine, QStringLiteral("NextFrameStart: %1").arg(nextStart));
    const std::int64_t now = d->Clock.NowMs();
    const std::int64_t remaining = nextStart - now;
    const std::int64_t minimum = Round(static_cast<double>(nominal) * (100 - maxSpeedUp) / 100.0);
    const double elapsed = static_cast<double>(now - s.FSlideshowStartTick) / 1000.0;
    std::int64_t interval = 0;
    if (remaining < minimum) {
        interval = minimum;
        d->Log(routine, QStringLiteral("Interval was: %1").arg(remaining));
        d->Log(routine, QStringLiteral("PROGRESS - File #%1: %2 s - %3 s - %4 s OVER")
                            .arg(index + 1)
                            .arg(elapsed, 0, 'f', 1)
                            .arg(target, 0, 'f', 1)
                            .arg(static_cast<double>(interval) / 1000.0, 0, 'f', 1));
        if (AppSettings().AccuratePreviewTiming)
            s.FTimingSlipText =
                TimingSlipFormat.arg(static_cast<double>(minimum - remaining) / 1000.0, 0, 'f', 1);
    } else {
        interval = remaining;
        std::int64_t percent = nominal > 0 ? remaining * 100 / nominal : 100;
        if (percent > 0 && percent < 100)
            percent = std::clamp<std::int64_t>(percent, 1, 99);
        d->Log(routine, QStringLiteral("PROGRESS - File #%1: %2 s - %3 s - %4 s (%5%)")
                            .arg(index + 1)
                            .arg(elapsed, 0, 'f', 1)
                            .arg(target, 0, 'f', 1)
                            .arg(static_cast<double>(remaining) / 1000.0, 0, 'f', 1)
                            .arg(percent));
    }
    d->Log(routine, QStringLiteral("Interval now: %1").arg(interval));
    d->View.OverlayTextsChanged();
    return static_cast<int>(std::clamp<std::int64_t>(interval, 0, INT32_MAX));
}

void TMainPreview::EnableSlideshowTimer()
{
    d->TimerInterval = GetFrameInterval();
    if (d->Shared().FPreviewRunning)
        SetTimerEnabled(true);
}

// ---- Showing a frame ----

namespace {

// Shows the frame label for a frame that could not be shown.
void ShowLoadErrorOn(TPreviewHost &view, TColor background, const QString &text)
{
    view.ClearView(background);
    view.SetFrameLabel(text, QStringLiteral("No Image\r\n") + text);
}

} // namespace

void TMainPreview::ShowCurrentFrame(bool load, bool autoplay)
{
    TMainSessionState &shared = d->Shared();
    TPreviewState &s = d->State;
    if (d->Session.GetFrameCount() == 0)
        return;
    if (shared.FLoadingFrame) {
        if (d->PendingLoad) {
            // A picture still being read is not waited for: it is dropped and this request served now.
            AbortPictureLoad();
            ShowCurrentFrame(load, autoplay);
            return;
        }
        shared.FCancelLoad = true;
        d->ShowAfterLoad = load;
        return;
    }
    const TVtlProject &project = d->Session.Project();
    const int index = std::max(d->Session.GetCurrentFrameIndex(), 0);
    const QString file = d->Session.GetFrameFilename(index);
    shared.FCurrentFile = file;

    auto noFrame = [&] {
        d->View.Beep();
        shared.FCurrentFile.clear();
        shared.FLoadingFrame = false;
    };
    if (file.isEmpty()) {
        noFrame();
        return;
    }
    if (!TMainSession::FrameFileExists(file)) {
        const QString shownName =
            IsTitlePageFile(file) && QFileInfo::exists(file) ? TMainSession::GetFrameSourceImage(file) : file;
        ShowLoadErrorOn(d->View, project.Background.BGColor, CannotFindFileText + shownName);
        noFrame();
        return;
    }

    shared.FLoadingFrame = true;
    shared.FCancelLoad = false; // left from a load that ended before it was seen
    s.FVideoPlaying = false;
    d->Hooks.FrameLoadStarted();
    shared.FPreviewEmpty = false;
    try {
        if (!load) {
            d->View.ClearView(project.Background.BGColor);
            shared.FPreviewEmpty = true;
        } else if (IsTitlePageFile(file)) {
            const QString showFile = TitlePageShowFile();
            TPCSlideshowHost &host = PCSlideshowHost();
            const TMotionEffectId effectID = d->Session.FrameRecords().GetEffectID(
                d->Session.GetFrameKeyFor(d->Session.GetCurrentFrameIndex(), file));
            const bool reveal = PreviewShowsEffects() &&
                                MotionEffectToPanZoomType(effectID, project.MotionEffects) == RevealKind;
            // The page's own preview picture, at the page's shape, when it is there; a reveal plays
            // from the rendered page and its first picture. A preview is not made here: one a change of
            // the page's photo removed is made again by the code that changed it.
            if (const QString preview = GetPagePreviewFileName(file);
                !reveal && QFileInfo(preview).isFile() && QImageReader(preview).canRead()) {
                loadimagefile(preview, true, [this, file] { FinishShowFrame(file, TFrameLoadEnd::Shown); });
                return;
            }
            // Else the page is rendered at its own proportions in the view's size into the private
            // temporary folder.
            QFile::remove(showFile);
            QFile::remove(host.GetInitialImageFileName(showFile));
            // The show file's name serves every page: an earlier page's mask never passes for this one.
            QFile::remove(host.GetTransparencyFileName(showFile));
            if (!host.CreateTitlePageImage(
                    file, showFile,
                    {.WithInitial = reveal,
                     .Direct = false,
                     .Background = project.Background,
                     .VertMargin = 0,
                     .HorzMargin = 0,
                     .Quality = AppSettings().AdvancedOptions.SlideshowPreviewQuality != 0 ? 1 : 0,
                     .Size = PagePictureSize(file, d->View.ViewSize())}))
                throw ELoadError(LoadErrorText.toStdString());
            loadimagefile(showFile, true, [this, file, showFile, reveal] {
                if (!reveal) {
                    QFile::remove(showFile);
                    QFile::remove(PCSlideshowHost().GetInitialImageFileName(showFile));
                }
                FinishShowFrame(file, TFrameLoadEnd::Shown);
            });
            return;
        } else if (IsSupportedVideoFile(file)) {
            // The videos play their own sound: the music waits for the next picture.
            if (project.UseVideoSoundTrack) {
                d->Hooks.StopBackgroundMusic();
                s.FStartMusicAfterVideos = true;
            }
            s.FVideoPlaying = true;
            s.FAllowTransition = false;
            const bool play = autoplay || shared.FPreviewRunning || shared.FFullScreen;
            d->View.ClearView(project.Background.BGColor);
            d->VideoError.clear();
            if (!d->View.ShowVideo(file, play)) {
                s.FVideoPlaying = false;
                throw ELoadError(LoadErrorText.toStdString());
            }
            if (!play)
                s.FVideoPlaying = false;
        } else {
            loadimagefile(file, false, [this, file] { FinishShowFrame(file, TFrameLoadEnd::Shown); });
            return;
        }
    } catch (const std::exception &) {
        ShowLoadErrorOn(d->View, project.Background.BGColor,
                        QStringLiteral("Error encountered loading file, ") + file);
        FinishShowFrame(file, TFrameLoadEnd::Failed);
        return;
    }
    FinishShowFrame(file, load ? TFrameLoadEnd::Shown : TFrameLoadEnd::Cleared);
}

void TMainPreview::FinishShowFrame(const QString &file, TFrameLoadEnd load)
{
    TMainSessionState &shared = d->Shared();
    const TVtlProject &project = d->Session.Project();
    try {
        // After a failure its error shows in place of the frame's details.
        if (load != TFrameLoadEnd::Failed) {
            if (shared.FSkipFrameInfo)
                shared.FSkipFrameInfo = false;
            else if (!d->VideoError.isEmpty())
                ShowLoadErrorOn(d->View, project.Background.BGColor, d->VideoError);
            else if (!shared.FPreviewEmpty || load == TFrameLoadEnd::Cleared)
                UpdateFrameInfo();
            d->VideoError.clear();
        }
    } catch (const std::exception &) {
        ShowLoadErrorOn(d->View, project.Background.BGColor,
                        QStringLiteral("Error encountered loading file, ") + file);
    }
    shared.FLoadingFrame = false;
    d->Session.View().SetLoadGauge(false, 0);
    d->View.SetCursorHidden(shared.FPreviewRunning);
    d->Hooks.PreviewStateChanged();
    if (d->ShowAfterLoad) {
        // A request that came during the load: the frame now current is shown.
        d->ShowAfterLoad = false;
        shared.FCancelLoad = false;
        ShowCurrentFrame(true, false);
    }
}

void TMainPreview::RefreshFrameInfo()
{
    const TMainSessionState &shared = d->Shared();
    if (shared.FLoadingFrame || shared.FPreviewRunning || shared.FCurrentFile.isEmpty())
        return;
    QString file;
    if (d->Session.GetCurrentFrameFile(file) && file == shared.FCurrentFile)
        ShowFrameLabel();
}

void TMainPreview::ShowCurrentFrameWithEffects()
{
    bool &effects = d->Session.Settings().FShowMotionEffectInPreview;
    const bool shown = effects;
    effects = true;
    ShowCurrentFrame(true, false);
    effects = shown;
}

void TMainPreview::ClearCurrentFile()
{
    AbortPictureLoad();
    TMainSessionState &shared = d->Shared();
    shared.FCurrentFile.clear();
    d->View.SetFrameLabel(QStringLiteral("Current Frame:"), QStringLiteral("No Image"));
    d->Hooks.PreviewStateChanged();
    if (!shared.FPreviewRunning)
        d->View.ClearView(d->Session.Project().Background.BGColor);
}

bool TMainPreview::LoadProgress(int percent)
{
    // The drawing workaround modes 1 and 4 leave loads alone.
    if (FlashFixKeepsLoads(FlashFixMode()))
        return true;
    TMainSessionState &shared = d->Shared();
    // The picture is read on a worker: the window answers meanwhile, and a click on another frame
    // drops the load.
    if (!shared.FCancelLoad) {
        if (!shared.FPreviewRunning)
            d->Session.View().SetLoadGauge(true, percent);
        return true;
    }
    shared.FCancelLoad = false;
    d->LoadAborted = true;
    if (percent < 50)
        shared.FPreviewEmpty = true;
    return false;
}

// ---- Loading a picture ----

void TMainPreview::loadimagefile(const QString &file, bool isPage, std::function<void()> then)
{
    TMainSessionState &shared = d->Shared();
    TPreviewState &s = d->State;
    const QString routine = QStringLiteral("loadimagefile");
    const TVtlProject &project = d->Session.Project();
    TVtlFrameRecords &records = d->Session.FrameRecords();
    const QString frameFile = shared.FCurrentFile;
    const int index = std::max(d->Session.GetCurrentFrameIndex(), 0);
    const QString frameKey = d->Session.GetFrameKeyFor(index, frameFile);
    d->Log(routine, QStringLiteral("start"));
    shared.FZoom = 0;
    if (shared.FPreviewRunning && s.FStartMusicAfterVideos && !d->Session.MusicList().isEmpty() &&
        !d->Session.Music().MMBackground().IsPlaying()) {
        d->Log(routine, QStringLiteral("Start music after videos"));
        d->Hooks.PlayBackgroundMusic(
            d->Session.StartTimes().GetFrameStartTime(index, TStartTimeKind::FullyShown, true));
    }
    s.FStartMusicAfterVideos = false;
    s.FCurrentMotionEffect = TCurrentMotionEffectRecord();
    d->RevealTargetFile.clear();
    d->View.HideMediaPanel();

    // The transition into the frame.
    TPreviewTransition transition;
    if (s.FFirstPreviewFrame) {
        d->View.ClearView(project.Background.BGColor);
        transition.Type = FadesIn(project.GetSlideshowFade()) ? 1 : 0;
        transition.DurationMs = project.FadeInOutDuration * 1000;
    } else {
        // The transition into the frame, by the rule the start times and the renderer follow.
        const TTransitionInto into =
            GetTransitionInto(index > 0 ? d->Session.GetFrameKey(index - 1) : QString(), frameKey, &records,
                              project, &d->Random);
        transition.Type = into.Runs() ? TransitionIdToType(into.Effect, project.Transitions) : 0;
        transition.Look = GetTransitionLook(into, project);
        transition.DurationMs = into.Seconds * 1000;
    }
    const bool runTransition = shared.FPreviewRunning && s.FAllowTransition && transition.Type != 0;
    s.FAllowTransition = true;
    s.FFirstPreviewFrame = false;
    if (runTransition)
        d->View.PrepareTransition();

    d->Log(routine, QStringLiteral("LoadImage (%1): %2").arg(index + 1).arg(QFileInfo(file).fileName()));
    d->View.LockPaint();
    // A load that fails or is aborted shows the view empty, or its error.
    auto failed = [this] {
        d->View.ReleasePaintLocks();
        d->State.FCurrentMotionEffect = TCurrentMotionEffectRecord();
        d->State.FTransitionStage = 0;
        d->Shared().FPreviewEmpty = true;
        const TColor background = d->Session.Project().Background.BGColor;
        if (d->LoadAborted)
            d->View.ClearView(background);
        else
            ShowLoadErrorOn(d->View, background, LoadErrorText);
    };
    auto ended = [this] {
        d->LoadAborted = false;
        d->Shared().FLoadingFrame = false;
    };
    TCurrentMotionEffectRecord effect;
    TRect displayRect;
    QString loadFile = file;
    double scale = 1.0;
    bool cropping = false;
    try {
        const bool effects = PreviewShowsEffects();
        const TFrameMotionEffect own = records.GetMotionEffect(frameKey);
        displayRect = records.GetDisplayRect(frameKey);
        if (effects) {
            const TMotionEffectParams params = MotionEffectToPanZoomParams(
                own.GetEffectID(), own.StartRect, own.EndRect, own.PercentStationary, project.MotionEffects);
            effect.Kind = params.Kind;
            effect.CustomStartRect = params.CustomStartRect;
            effect.CustomEndRect = params.CustomEndRect;
            effect.PercentStationary = params.PercentStationary;
            effect.RevealTransition = params.RevealTransition;
            effect.RectsGiven = params.Kind == PanZoomKindCustom;
        }
        if (effect.Kind == RevealKind) {
            const QString initial = PCSlideshowHost().GetInitialImageFileName(file);
            // The player also plays the pictures a PC slideshow made of pages: the first picture
            // lies beside them.
            if ((isPage || IsPlayerRole()) && QFileInfo::exists(initial)) {
                loadFile = initial;
                effect.RevealImageFile = initial;
                d->RevealTargetFile = file;
            } else {
                // A reveal counts only for a page whose first picture exists.
                effect.Kind = 0;
            }
        }
        cropping = PreviewShowsCropping();
        scale = PictureScale(records, frameKey, project, effects, cropping);
    } catch (const std::exception &) {
        failed();
        ended();
        then();
        return;
    }

    // The rest runs once the view has read the picture; the window answers meanwhile.
    d->PendingLoad = [this, effect, displayRect, cropping, transition, runTransition, index, routine, failed,
                      ended, then = std::move(then)](bool loaded, const QString &error) {
        TPreviewState &s = d->State;
        const TVtlProject &project = d->Session.Project();
        try {
            // A load the window no longer wants (a dialog, a stop, another frame) is dropped.
            const bool wanted = LoadProgress(loaded ? 100 : 0);
            if (!loaded || !wanted) {
                if (!d->LoadAborted)
                    d->Log(QStringLiteral("_LoadImageIntoIE"), QStringLiteral("Error: ") + error);
                throw ELoadError(LoadErrorText.toStdString());
            }
            LoadNextPictureAhead();
            s.FCurrentMotionEffect = effect;
            const bool motion = effect.Kind != 0 && effect.Kind != RevealKind;
            if (!motion && cropping)
                d->View.ShowDisplayRect(displayRect, project.AutoCropPercent);
            else if (!motion)
                d->View.ShowDisplayRect(TRect(), 0); // the zoom, which the load set to fit: the whole picture
            else
                d->View.ShowMotionStart(effect, displayRect, project.AutoCropPercent);
            if (AppSettings().AdvancedOptions.ShowFrameTimingAndSelectionRects) {
                const double start =
                    d->Session.StartTimes().GetFrameStartTime(index, TStartTimeKind::FullyShown, true);
                s.FFrameTimingText = QStringLiteral("Frame #%1 starts at %2")
                                         .arg(index + 1)
                                         .arg(TSessionDetails::FormatMinSec(static_cast<int>(Round(start))));
                d->View.OverlayTextsChanged();
            }
            if (!motion)
                d->View.UnlockPaint();
            s.FTransitionStage = 1;
            bool started = false;
            if (runTransition) {
                d->Log(routine, QStringLiteral("RunTransition: %1").arg(transition.Type));
                started = d->View.StartTransition(transition);
                s.FTransitionRunning = started;
            }
            d->Log(routine, QStringLiteral("Loaded (%1)").arg(index + 1));
            if (!started)
                TransitionStopped();
        } catch (const std::exception &) {
            failed();
        }
        ended();
        then();
    };
    d->View.LoadPictureQueued(loadFile, effect, scale,
                              [this](bool loaded, const QString &error) { PictureLoaded(loaded, error); });
}

void TMainPreview::PictureLoaded(bool loaded, const QString &error)
{
    if (!d->PendingLoad)
        return;
    const TPreviewHost::TPictureLoaded pending = std::move(d->PendingLoad);
    d->PendingLoad = nullptr;
    pending(loaded, error);
}

void TMainPreview::AbortPictureLoad()
{
    if (!d->PendingLoad)
        return;
    d->Shared().FCancelLoad = true;
    d->View.DropPicture();
    PictureLoaded(false, QString());
}

void TMainPreview::LoadNextPictureAhead()
{
    if (!d->Shared().FPreviewRunning)
        return;
    // The frame AdvanceFrame moves to.
    int next = -1;
    if (IsRandomPlayOrder()) {
        if (!d->State.FRandomOrder.isEmpty())
            next = d->State.FRandomOrder.first().toInt();
    } else {
        next = std::max(d->Session.GetCurrentFrameIndex(), 0) + 1;
    }
    if (next < 0 || next >= d->Session.GetFrameCount())
        return;
    const QString file = d->Session.GetFrameFilename(next);
    // Title pages are rendered when they are shown and videos play in the media panel.
    if (file.isEmpty() || IsTitlePageFile(file) || IsSupportedVideoFile(file) ||
        !TMainSession::FrameFileExists(file))
        return;
    d->View.LoadPictureAhead(file, PictureScale(d->Session.FrameRecords(), d->Session.GetFrameKey(next),
                                                d->Session.Project(), PreviewShowsEffects(),
                                                PreviewShowsCropping()));
}

void TMainPreview::UpdateFrameInfo()
{
    TMainSessionState &shared = d->Shared();
    d->Session.Details().UpdateMainCaption();
    if (shared.FCurrentFile.isEmpty())
        return;
    ShowFrameLabel();
    d->Hooks.FrameInfoUpdated();
}

QString FrameLabelText(int index, const QString &fileName)
{
    return QStringLiteral("Frame %1: %2").arg(index + 1).arg(QFileInfo(fileName).fileName());
}

void TMainPreview::ShowFrameLabel()
{
    const TMainSessionState &shared = d->Shared();
    const int index = std::max(d->Session.GetCurrentFrameIndex(), 0);
    const QFileInfo info(shared.FCurrentFile);
    const double start = d->Session.StartTimes().GetFrameStartTime(index, TStartTimeKind::FullyShown, true);
    const QString text = FrameLabelText(index, shared.FCurrentFile);
    const QString hint = info.fileName() + QStringLiteral("\r\n") + info.absolutePath() +
                         QStringLiteral("\r\nStarts at ") +
                         TSessionDetails::FormatMinSec(static_cast<int>(Round(start)));
    d->View.SetFrameLabel(text, hint);
}

// ---- Events ----

void TMainPreview::TransitionStopped()
{
    TPreviewState &s = d->State;
    const QString routine = QStringLiteral("ieImageTransitionStop");
    s.FTransitionRunning = false;
    switch (s.FTransitionStage) {
    case 1:
        s.FTransitionStage = 0;
        // The view may have changed size since the frame was loaded (a window going full screen): the
        // next picture is then asked for again at the size it will be shown at.
        LoadNextPictureAhead();
        // The frame's effect was taken when its load began, and only when effects were shown then (a
        // Ctrl+click on "Motion Effect:" shows them for that one load): it plays.
        if (s.FCurrentMotionEffect.Kind != 0) {
            d->Log(routine, QStringLiteral("WM_PAN_ZOOM"));
            d->EffectPending = true;
            d->Session.StartUp().PostMessage(TMainMessage::PanZoom);
            return;
        }
        d->Log(routine, QStringLiteral("_atsPanZoom - ResetLockPaint"));
        d->View.ReleasePaintLocks();
        break;
    case 2:
        d->Log(routine, QStringLiteral("WM_LOAD_NEXT_IMAGE"));
        s.FTransitionStage = 0;
        d->View.ReleasePaintLocks();
        if (d->Shared().FPreviewRunning)
            d->Session.StartUp().PostMessage(TMainMessage::LoadNextImage, d->StepCount);
        break;
    case 3:
        d->Log(routine, QStringLiteral("Enable Timer"));
        d->View.ReleasePaintLocks();
        s.FTransitionStage = 0;
        if (d->Shared().FPreviewRunning)
            SetTimerEnabled(true);
        break;
    default:
        d->Log(routine, QStringLiteral("ResetLockPaint"));
        d->View.ReleasePaintLocks();
        break;
    }
}

void TMainPreview::WMPanZoom()
{
    TPreviewState &s = d->State;
    d->EffectPending = false;
    const TCurrentMotionEffectRecord effect = s.FCurrentMotionEffect;
    d->Log(QStringLiteral("WMPanZoom"), QStringLiteral("Show Motion Effect: %1").arg(effect.Kind));
    if (effect.Kind == 0)
        return;
    // The effect's end moves the run on; the timer waits for it.
    SetTimerEnabled(false);
    const int duration = GetFrameInterval();
    bool started = false;
    if (effect.Kind == RevealKind) {
        const int stationary =
            static_cast<int>(Round(duration * static_cast<double>(effect.PercentStationary)));
        if (stationary > 9) {
            d->TimerInterval = stationary;
            s.FTransitionStage = 3;
        } else {
            s.FTransitionStage = 2;
        }
        const QString target = d->RevealTargetFile.isEmpty() ? d->Shared().FCurrentFile : d->RevealTargetFile;
        const int type = RevealTransitionType(effect.RevealTransition);
        if (IsTransparentTransition(type) && !PrepareRevealOverlay(target)) {
            d->Log(QStringLiteral("_RunRevealEffect"), QStringLiteral("Error: no transparency picture"));
            // Another page's objects must not come in: the whole page does.
            WorkBitmap() = QImage(1, 1, QImage::Format_RGB32);
        }
        started =
            d->View.StartReveal(type, effect.RevealImageFile, target, std::max(duration - stationary, 10));
    } else {
        const QString frameFile = d->Shared().FCurrentFile;
        s.FTransitionStage = 2;
        const QString frameKey = d->Session.GetFrameKeyFor(d->Session.GetCurrentFrameIndex(), frameFile);
        started = d->View.StartMotion(effect, d->Session.FrameRecords().GetDisplayRect(frameKey),
                                      d->Session.Project().AutoCropPercent, duration);
    }
    // The frame's own effect is no transition between frames: its caption stays over it.
    if (!started)
        TransitionStopped();
    else if (s.FPaused)
        // A show paused meanwhile holds the motion at its start.
        d->View.PauseTransition(true);
}

bool TMainPreview::PrepareRevealOverlay(const QString &target)
{
    const QString frameFile = d->Shared().FCurrentFile;
    // A picture with a reveal (the player's page of a PC slideshow) brings its transparency picture.
    if (!IsTitlePageFile(frameFile))
        return d->Hooks.LoadRevealTransparency(frameFile, d->View.ViewSize());
    // A page's transparency picture is made at the size the page is shown at, so that its objects
    // land where the page has them.
    TPCSlideshowHost &host = PCSlideshowHost();
    const QSize shown = QImageReader(target).size();
    return shown.isValid() &&
           host.EnsurePageTransparencyImage(frameFile, shown, host.GetTransparencyFileName(target));
}

bool TMainPreview::HandleMessage(TMainMessage message, int word)
{
    switch (message) {
    case TMainMessage::HideAll:
        d->Hooks.EnableHideAllMode(word != 0);
        return true;
    case TMainMessage::ActivateSlideshow:
        ActivateSlideshow(word != 0, false);
        return true;
    case TMainMessage::PanZoom:
        // Dropped when a step by hand took the frame it was posted for away.
        if (d->EffectPending)
            WMPanZoom();
        return true;
    case TMainMessage::LoadNextImage:
        if (word == d->StepCount)
            tmrSlideshowTimer(false);
        return true;
    default:
        return false;
    }
}

void TMainPreview::VideoEnded()
{
    if (!d->State.FVideoPlaying)
        return;
    d->State.FVideoPlaying = false;
    if (d->Shared().FPreviewRunning)
        tmrSlideshowTimer(false);
}

void TMainPreview::VideoLoadError(const QString &file, const QString &text)
{
    TMainSessionState &shared = d->Shared();
    if (file.isEmpty() || file != shared.FCurrentFile || !IsSupportedVideoFile(file))
        return; // a report of a clip no longer shown
    d->Log(QStringLiteral("LoadVideo"), QStringLiteral("Error: ") + text);
    d->State.FVideoPlaying = false;
    if (shared.FLoadingFrame) {
        // Shown once the frame's load is over, in place of the frame's details.
        d->VideoError = text;
        return;
    }
    ShowLoadErrorOn(d->View, d->Session.Project().Background.BGColor, text);
}

void TMainPreview::PreviewIdle()
{
    TMainSessionState &shared = d->Shared();
    TPreviewState &s = d->State;
    if (d->View.TransitionRunning() || !shared.FPreviewRunning || shared.FLoadingFrame || s.FHeldAtEnd)
        return;
    // A narration run waits only while its recorder has not started.
    const bool waitingForRecorder = shared.FRecordNarration && !d->Session.Music().IsRecordingNarration();
    if (!s.FVideoPlaying && !s.FFinalFadeRunning && !s.FSetTimingMode && !d->TimerEnabled &&
        !d->EffectPending && s.FTransitionStage == 0 && !waitingForRecorder) {
        EnableSlideshowTimer();
        return;
    }
    if (s.FFinalFadeRunning) {
        s.FFinalFadeRunning = false;
        StopOrReplaySlideshow();
    }
}

// ---- Pause and navigation ----

void TMainPreview::RestartPreviewTiming()
{
    if (!d->State.FSetTimingMode)
        d->State.FSlideshowTimeRunning = false;
}

void TMainPreview::SetPaused(bool paused)
{
    SetPaused(paused, true);
}

void TMainPreview::SetPaused(bool paused, bool alsoMusic)
{
    TPreviewState &s = d->State;
    if (s.FPaused == paused)
        return;
    RestartPreviewTiming();
    s.FPaused = paused;
    // The picture stops moving at once, and moves on from there.
    d->View.PauseTransition(paused);
    d->Hooks.PauseMediaPlayers(paused, alsoMusic);
    if (paused) {
        AppSettings().AccuratePreviewTiming = false;
        return;
    }
    if (d->TimerEnabled)
        tmrSlideshowTimer(false);
}

void TMainPreview::RecordTimingKey()
{
    TPreviewState &s = d->State;
    const double elapsed = static_cast<double>(d->Clock.NowMs() - s.FTimingStartTick) / 1000.0;
    const std::int64_t seconds = std::max<std::int64_t>(Round(elapsed - s.FTimingRecordedSeconds), 1);
    // Frames skipped since the last press get the same time.
    const int index = std::max(d->Session.GetCurrentFrameIndex(), 0);
    while (s.FNewDisplayTimes.size() <= index)
        s.FNewDisplayTimes << QString::number(seconds);
    s.FTimingRecordedSeconds += static_cast<double>(seconds);
    tmrSlideshowTimer(false);
}

void TMainPreview::ForgetFrameTiming()
{
    if (!d->Shared().FPreviewRunning)
        return;
    // What was timed for the frame left behind (its timer, its transition or motion effect and the
    // messages they posted) never moves the run on past the frame stepped to; that frame gets its own.
    SetTimerEnabled(false);
    d->EffectPending = false;
    ++d->StepCount;
    d->State.FTransitionStage = 0;
    if (d->View.TransitionRunning())
        d->View.StopTransition();
}

void TMainPreview::RandomOrderSwitched()
{
    if (IsRandomPlayOrder())
        BuildRandomOrder(d->Session.GetCurrentFrameIndex());
    // A step now would drop the frame being loaded, which the new order leaves out: it would never show.
    if (d->Shared().FPreviewRunning && d->Shared().FLoadingFrame)
        return;
    NextFrame(false);
}

void TMainPreview::FrameChosenByHand()
{
    ForgetFrameTiming();
    RestartPreviewTiming();
}

void TMainPreview::PreviousFrame(bool bigStep)
{
    ForgetFrameTiming();
    if (d->Shared().FFullScreen)
        RestartPreviewTiming();
    AdvanceFrame(bigStep ? -10 : -1, false);
    ShowCurrentFrame(true, false);
}

void TMainPreview::NextFrame(bool bigStep)
{
    ForgetFrameTiming();
    if (d->Shared().FFullScreen)
        RestartPreviewTiming();
    if (IsRandomPlayOrder() && d->Shared().FPreviewRunning)
        bigStep = false;
    AdvanceFrame(bigStep ? 10 : 1, false);
    ShowCurrentFrame(true, false);
}

bool TMainPreview::IsChapterStart(int index) const
{
    const QStringList &chapters = d->Session.ChapterList();
    const QString file = d->Session.GetFrameFilename(index);
    if (chapters.contains(file))
        return true;
    if (!IsPlayerRole())
        return false;
    // The player matches marks by file name (the folder, written with either slash, left out on both
    // sides): a project copied to another folder or disc keeps its chapters.
    const QString name = ExtractFileName(file);
    return !name.isEmpty() && std::any_of(chapters.cbegin(), chapters.cend(), [&](const QString &chapter) {
        return ExtractFileName(chapter) == name;
    });
}

int TMainPreview::FindPreviousChapterStart(int index)
{
    for (int i = index - 1; i >= 0; --i) {
        if (IsChapterStart(i))
            return i;
    }
    return 0;
}

int TMainPreview::FindNextChapterStart(int index)
{
    const int count = d->Session.GetFrameCount();
    for (int i = index + 1; i < count; ++i) {
        if (IsChapterStart(i))
            return i;
    }
    return count - 1;
}

} // namespace vtl
