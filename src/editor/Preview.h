// Preview playback of the main window: the slideshow timer, the loading of a frame into the preview
// with its transition, the hand-over to the frame's motion or reveal effect, the timing rule that lets
// a late preview catch up, random order, looping, the final fade and the idle steps that arm the timer.
//
// The preview drives the picture through TPreviewHost (the window implements it with its image view)
// and reaches music, stretching, tool bars and the like through TPreviewWindowHost. Time comes from a
// transition clock: the window gives it the event-loop clock, tests a manual one.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include "editor/MainMessage.h"
#include "model/ProjectTypes.h"
#include "render/TransitionEffects.h"

namespace vtl {

class TMainSession;
class TIETransitionClock;

// A transition into the picture the view shows now.
struct TPreviewTransition
{
    int Type = 0; // engine type, 1 is the cross fade
    int DurationMs = 0;
    TTransitionLook Look; // the alternative look and the word transitions' word, font and style
};

// What the preview asks of the picture view.
class TPreviewHost
{
public:
    virtual ~TPreviewHost() = default;

    // Loads the picture at the view's size times scale (the over-sampling of a motion effect) and shows
    // it, under the paint lock when one is taken. False with a message when it cannot be loaded or the
    // load was aborted through TMainPreview::LoadProgress.
    [[nodiscard]] virtual bool LoadPicture(const QString &file, const TCurrentMotionEffectRecord &effect,
                                           double scale, QString &error) = 0;
    // LoadPicture's answer for a load that ends later.
    using TPictureLoaded = std::function<void(bool loaded, const QString &error)>;
    // Loads and shows the picture as LoadPicture does, away from the event loop where the view can, so
    // that the window goes on answering meanwhile: done gets LoadPicture's answer, later through the
    // event loop, or before this returns. A later request or DropPicture drops a load that has not
    // answered yet: its done is never called.
    virtual void LoadPictureQueued(const QString &file, const TCurrentMotionEffectRecord &effect,
                                   double scale, TPictureLoaded done)
    {
        QString error;
        const bool loaded = LoadPicture(file, effect, scale, error);
        done(loaded, error);
    }
    virtual void DropPicture() {}
    // Starts loading, away from the event loop, the picture LoadPicture is expected to ask for next, so
    // that a load of the same file at the same size finds it ready. A later request replaces it.
    virtual void LoadPictureAhead(const QString &file, double scale) { (void)file, (void)scale; }
    // Keeps what the view shows as the start of the next transition and holds back painting.
    virtual void PrepareTransition() {}
    // Runs a transition from the prepared picture; false when nothing runs (no stop event comes then).
    [[nodiscard]] virtual bool StartTransition(const TPreviewTransition &transition) = 0;
    // The view shows where the frame's motion effect will start, so that the transition into the frame
    // ends on the motion's first picture; StartMotion then runs from there.
    virtual void ShowMotionStart(const TCurrentMotionEffectRecord &effect, const TRect &displayRect,
                                 int autoCropPercent)
    {
        (void)effect, (void)displayRect, (void)autoCropPercent;
    }
    // Runs the frame's motion effect over the shown picture; false when nothing runs.
    [[nodiscard]] virtual bool StartMotion(const TCurrentMotionEffectRecord &effect, const TRect &displayRect,
                                           int autoCropPercent, int durationMs) = 0;
    // Loads startImage as the outgoing picture and file as the target, and runs the reveal transition;
    // false when nothing runs.
    [[nodiscard]] virtual bool StartReveal(int transitionType, const QString &startImage, const QString &file,
                                           int durationMs) = 0;
    virtual void StopTransition() {}
    // Holds the running transition or motion where it stands, or lets it go on.
    virtual void PauseTransition(bool paused) { (void)paused; }
    virtual bool TransitionRunning() const { return false; }
    // The size pictures are loaded and pages rendered at.
    virtual QSize ViewSize() const { return {}; }
    // The view shows the frame's display rectangle (thousandths of the picture; empty fits).
    virtual void ShowDisplayRect(const TRect &rect, int autoCropPercent)
    {
        (void)rect, (void)autoCropPercent;
    }
    // No picture: the view shows the background colour only.
    virtual void ClearView(TColor background) { (void)background; }
    virtual void LockPaint() {}
    virtual void UnlockPaint() {}
    virtual void ReleasePaintLocks() {}
    // High quality (Lanczos-3) or fast scaling of the shown picture.
    virtual void SetHighQuality(bool high) { (void)high; }
    // The frame label above the preview and its hint.
    virtual void SetFrameLabel(const QString &text, const QString &hint) { (void)text, (void)hint; }
    // The texts drawn over the preview changed (TMainPreview::TimingSlipText, FrameTimingText).
    virtual void OverlayTextsChanged() {}
    // A video frame: shown in the media panel, playing when play is set; false when it cannot be opened.
    [[nodiscard]] virtual bool ShowVideo(const QString &file, bool play)
    {
        (void)file, (void)play;
        return false;
    }
    virtual void HideMediaPanel() {}
    // The mouse cursor over the preview while a run plays.
    virtual void SetCursorHidden(bool hidden) { (void)hidden; }
    virtual void Beep() {}
};

// What the preview hands to the rest of the window. Each default is what a run without a window
// does.
class TPreviewWindowHost
{
public:
    virtual ~TPreviewWindowHost() = default;
    // The background music from the given position in the show (seconds), and its end.
    virtual void PlayBackgroundMusic(double fromSeconds) { (void)fromSeconds; }
    virtual void StopBackgroundMusic() {}
    // The display times stretched to the music; false refuses the preview.
    [[nodiscard]] virtual bool CalculateStretchedTimes() { return true; }
    // Media players pause or go on with the preview.
    virtual void PauseMedia(bool paused) { (void)paused; }
    // The same, the background music only when alsoMusic is set (resuming resumes both).
    virtual void PauseMediaPlayers(bool paused, bool alsoMusic)
    {
        (void)alsoMusic;
        PauseMedia(paused);
    }
    // The preview action's checked state follows the run.
    virtual void SetPreviewActionChecked(bool checked) { (void)checked; }
    // Tool bars and panels hidden while the preview runs.
    virtual void EnableHideAllMode(bool on) { (void)on; }
    // The display times recorded in set-timing mode, accepted by the user.
    virtual void ApplyRecordedTimes(const QStringList &times) { (void)times; }
    // The run stopped: action states and the frame controls follow.
    virtual void PreviewStateChanged() {}
    // Whether the window decides itself what follows the end of a run (the player asks whether to
    // replay, moves on or closes): the run then holds at its end, its last picture still shown in the
    // view it played in, until the window starts it again or stops it. Otherwise the run replays when it
    // loops, else stops.
    [[nodiscard]] virtual bool HoldsRunEnd() const { return false; }
    // A frame starts loading: the caption drawn over the preview goes.
    virtual void FrameLoadStarted() {}
    // A frame is shown: the frame panel and the caption drawn over the preview follow it.
    virtual void FrameInfoUpdated() {}
    // A picture frame that carries a reveal effect: its transparency picture, fitted to the view's
    // size, becomes the transparent transitions' overlay. False when there is none.
    [[nodiscard]] virtual bool LoadRevealTransparency(const QString &frameFile, QSize viewSize)
    {
        (void)frameFile, (void)viewSize;
        return false;
    }
};

// The preview's state (the preview fields of the main window).
struct TPreviewState
{
    bool FPaused = false;
    // Preview time: the clock's milliseconds at which the show would have started, valid while
    // FSlideshowTimeRunning is set (a 64-bit monotonic clock never wraps, so 0 is a time like any other).
    std::int64_t FSlideshowStartTick = 0;
    bool FSlideshowTimeRunning = false;
    int FPreviewStartIndex = 0;
    int FTransitionStage =
        0; // 0 nothing, 1 transition ended, 2 effect ends: next frame, 3 effect ends: timer
    // A transition between frames runs (the fade-out too); the caption is left out of its pictures.
    bool FTransitionRunning = false;
    bool FFirstPreviewFrame = false;
    bool FAllowTransition = true;
    bool FVideoPlaying = false;
    // The music was stopped while the videos play their own sound; it starts again at the next picture.
    bool FStartMusicAfterVideos = false;
    bool FFinalFadeRunning = false;
    // The run reached its end and holds there for the window's decision (TPreviewWindowHost::HoldsRunEnd).
    bool FHeldAtEnd = false;
    bool FLoopPreview = false;
    bool FSetTimingMode = false;
    QStringList FNewDisplayTimes;
    // Set-timing mode: the clock's milliseconds at the start of the run, and the seconds already handed
    // out to recorded frames (the fade-in counts as handed out).
    std::int64_t FTimingStartTick = 0;
    double FTimingRecordedSeconds = 0;
    QStringList FRandomOrder;
    TCurrentMotionEffectRecord FCurrentMotionEffect;
    QString FTimingSlipText;
    QString FFrameTimingText;
};

// The header over the preview for the frame at index (0-based) showing the file: "Frame 2: photo.jpg".
[[nodiscard]] QString FrameLabelText(int index, const QString &fileName);

class TMainPreview
{
public:
    // Nothing is owned; view, hooks and clock outlive the preview. Null hooks do nothing.
    TMainPreview(TMainSession &session, TPreviewHost &view, TIETransitionClock &clock,
                 TPreviewWindowHost *hooks = nullptr);
    ~TMainPreview();
    TMainPreview(const TMainPreview &) = delete;
    TMainPreview &operator=(const TMainPreview &) = delete;

    TPreviewState &State();
    const TPreviewState &State() const;
    // Draws random orders from this seed from now on (tests).
    void SetRandomSeed(std::uint32_t seed);

    // ---- Runs ----
    void ActivateSlideshow(bool running, bool force);
    void StopSlideshow(bool returnToStart);
    // Stops the run before a dialog or key command and cancels a frame being loaded.
    void Keypreparation();
    // The timer handler; firstFrame when the run starts (no advance).
    void tmrSlideshowTimer(bool firstFrame);
    // True when the end was reached.
    bool AdvanceFrame(int step, bool showNow);
    void StopOrReplaySlideshow();
    void Replay();
    void PerformFinalFadeOut();
    void EnableSlideshowTimer();
    // Milliseconds until the next frame.
    int GetFrameInterval();
    bool IsRandomPlayOrder() const;
    void BuildRandomOrder(int current);
    bool PreviewShowsEffects() const;
    // The frame's crop (its display rectangle) is shown: with effects, with "ShowCroppingInPreview", and
    // always in the player, which shows the show as it plays. Otherwise the whole picture is shown.
    bool PreviewShowsCropping() const;

    // ---- The slideshow timer ----
    bool TimerEnabled() const;
    int TimerInterval() const;
    void SetTimerEnabled(bool enabled);

    // ---- Showing a frame ----
    void ShowCurrentFrame(bool load, bool autoplay);
    void ClearCurrentFile();
    // The frame label follows the shown frame's place after frames moved.
    void RefreshFrameInfo();
    // Shows the current frame once with its motion effect, whether or not the preview shows effects.
    void ShowCurrentFrameWithEffects();
    // The loader's progress; false asks the loader to abort (a new request came during the load).
    [[nodiscard]] bool LoadProgress(int percent);

    // ---- Events of the view and the window ----
    // The view reports that a transition or an effect has ended.
    void TransitionStopped();
    // A private message the window hands over (hide-all, activate slideshow, pan-zoom, load next image);
    // false when it is not the preview's.
    bool HandleMessage(TMainMessage message, int word);
    // The video of the shown frame has ended.
    void VideoEnded();
    // The media panel could not open file: when it is the shown frame's video, the text shows in the
    // frame label and a run goes on after the frame's time, as for a picture that cannot be loaded.
    void VideoLoadError(const QString &file, const QString &text);
    // The idle chain's preview steps: arming the timer, the end of the final fade.
    void PreviewIdle();

    // ---- Pause and navigation ----
    void SetPaused(bool paused);
    // Pausing pauses the background music only with alsoMusic; resuming resumes whatever was paused.
    void SetPaused(bool paused, bool alsoMusic);
    // Set-timing mode: the space bar gives the frame shown its display time and moves on.
    void RecordTimingKey();
    // The next frame computes its timing afresh (start tick cleared) unless set-timing mode is on.
    void RestartPreviewTiming();
    // Steps by hand; during a run the frame stepped to gets its full time.
    void PreviousFrame(bool bigStep);
    void NextFrame(bool bigStep);
    // Random play order was switched on or off during the show: when on, a new order is drawn from the
    // current frame, and the show goes on to the next frame. A current frame still on its way is let come
    // first: it begins the new order.
    void RandomOrderSwitched();
    // A frame is about to be chosen by hand (restart, first, last, go to frame): during a run what was
    // timed for the frame left behind is dropped and the timing restarts, so that the chosen frame gets
    // its whole display time.
    void FrameChosenByHand();
    // Frame index starts a chapter: its file is in the chapter list (in the player, by file name).
    [[nodiscard]] bool IsChapterStart(int index) const;
    int FindPreviousChapterStart(int index);
    int FindNextChapterStart(int index);

    // The texts drawn over the preview.
    const QString &TimingSlipText() const;
    const QString &FrameTimingText() const;
    // The file name the title pages are rendered to.
    static QString TitlePageShowFile();

private:
    // A step by hand during a run: the timing of the frame left behind is dropped.
    void ForgetFrameTiming();
    // Loads the picture of the frame shown and runs its transition; then runs once the load is over,
    // whichever way it ended.
    void loadimagefile(const QString &file, bool isPage, std::function<void()> then);
    // How a frame's load ended: shown (or shown with its error), failed outright, or the view cleared
    // without loading.
    enum class TFrameLoadEnd
    {
        Shown,
        Failed,
        Cleared
    };
    // The part of ShowCurrentFrame that follows the frame's load.
    void FinishShowFrame(const QString &file, TFrameLoadEnd load);
    // The picture view answered the load of the frame's picture.
    void PictureLoaded(bool loaded, const QString &error);
    // A picture load still waiting for the view ends now as aborted (the frame changed or is left).
    void AbortPictureLoad();
    // The objects a transparent reveal into target slides in: the transitions' overlay. False when
    // it could not be made.
    [[nodiscard]] bool PrepareRevealOverlay(const QString &target);
    // Asks the view to load the picture of the frame a running show moves to next.
    void LoadNextPictureAhead();
    void UpdateFrameInfo();
    // The frame label names the shown frame at its place.
    void ShowFrameLabel();
    void WMPanZoom();

    struct TPrivate;
    std::unique_ptr<TPrivate> d;
};

inline const QString TitlePageShowFileName = QStringLiteral("_kv_show.bmp");
inline const QString CannotFindFileText = QStringLiteral("Cannot find file: ");
// The usage tip on cancelling the preview; the frame list's heading shows while it is enabled.
inline constexpr int CancelPreviewTipNumber = 6;
inline const QString CancelPreviewTip =
    QStringLiteral("You can cancel the preview at any time by clicking the \"Esc\" key");
inline const QString PreviewFromHereTip = QStringLiteral(
    "To preview the slideshow from the current position select View > Preview from this frame");
inline const QString TimingSlipFormat = QStringLiteral(" - Preview timing has slipped by %1 sec!");
inline const QString RecordedTimesQuestion =
    QStringLiteral("You have set new display times for %1 frames. Do you want to uses these new times?");

} // namespace vtl
