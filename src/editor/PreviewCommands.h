// The commands that start and steer the preview from the main window: the four preview actions with
// "Preview and Set Timing", the display times stretched to the music before a preview, pause, the
// preview's context menu (its item states and clicks), the remote-control and media keys in full
// screen, the mouse gestures on the preview, and the view-frame, full-screen and go-to-frame actions.
//
// The run itself is TMainPreview's, the layouts TMainFullScreen's; this class works on both and on the
// session. What only the window has (the preview action's checked state, the media players, the mute,
// the action table, the go-to-frame dialog) it asks through TPreviewCommandsHost.
#pragma once

#include "editor/MouseGestures.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace vtl {

class TMainSession;
class TMainPreview;
class TMainFullScreen;

// Who asked for a preview: one of the four preview actions, the loop label, or nobody (a stop).
enum class TPreviewSender : std::uint8_t
{
    None,
    PreviewSS,           // the preview's on/off switch
    PreviewAll,          // from the first frame
    PreviewFromHere,     // from the current frame
    PreviewAndSetTiming, // the space bar sets each frame's display time
    LoopLabel,           // loops the run
};

// What the commands ask of the window. The defaults are what a run without a window does.
class TPreviewCommandsHost
{
public:
    virtual ~TPreviewCommandsHost() = default;

    // The preview action's checked state: the preview's on/off switch.
    virtual bool PreviewActionChecked() { return false; }
    virtual void SetPreviewActionChecked(bool checked) { (void)checked; }
    // The video of the shown frame.
    virtual bool IsVideoPlaying() { return false; }
    virtual bool IsVideoPaused() { return false; }
    virtual void PlayVideo() {}
    virtual void PauseVideo() {}
    // The background music.
    virtual bool IsMusicPlaying() { return false; }
    virtual bool IsMusicPaused() { return false; }
    virtual void PlayMusic() {}
    virtual void PauseMusic() {}
    // The master mute (false when it cannot be read); switching it tells the user when it cannot.
    virtual bool GetMute() { return false; }
    virtual void ToggleMuteAudio() {}
    // Runs an action of the window's action table by its name ("actRotateLeft", "actRemove" ...).
    virtual void ExecuteAction(const QString &name) { (void)name; }
    // The go-to-frame dialog from the current index: the chosen index, or -1.
    virtual int SelectGotoFrame(int current)
    {
        (void)current;
        return -1;
    }
};

// One item of the preview's context menu.
struct TSlideshowMenuItem
{
    bool Visible = true;
    bool Enabled = true;
    bool Checked = false;
};

// The preview's context menu as it opens. Items driven by actions of the table (go to frame, print,
// about) only say whether they are shown.
struct TSlideshowMenuState
{
    TSlideshowMenuItem PreviousFrame;
    TSlideshowMenuItem NextFrame;
    TSlideshowMenuItem PreviousChapter;
    TSlideshowMenuItem NextChapter;
    TSlideshowMenuItem RestartSlideshow;
    TSlideshowMenuItem GotoFrame;
    TSlideshowMenuItem RandomPlayOrder;
    TSlideshowMenuItem PauseSlideshow;
    TSlideshowMenuItem LoopSlideshow;
    TSlideshowMenuItem MuteAudio;
    TSlideshowMenuItem SlideshowMenu;
    TSlideshowMenuItem ExitSlideshow;
    QString ExitCaption;
    TSlideshowMenuItem Zoom;
    TSlideshowMenuItem Print;
    TSlideshowMenuItem SaveImage;
    TSlideshowMenuItem WebSite;
    TSlideshowMenuItem About;
};

// The app commands of remote controls and media keys (the numbers of the system's WM_APPCOMMAND).
enum : int
{
    APPCOMMAND_BROWSER_BACKWARD = 1,
    APPCOMMAND_BROWSER_FORWARD = 2,
    APPCOMMAND_BROWSER_STOP = 4,
    APPCOMMAND_BROWSER_HOME = 7,
    APPCOMMAND_VOLUME_UP = 10,
    APPCOMMAND_MEDIA_NEXTTRACK = 11,
    APPCOMMAND_MEDIA_PREVIOUSTRACK = 12,
    APPCOMMAND_MEDIA_STOP = 13,
    APPCOMMAND_MEDIA_PLAY_PAUSE = 14,
};

// The app command a Qt key stands for; 0 for keys that are none.
[[nodiscard]] int AppCommandOfKey(int key);

inline const QString SetTimingRefusedText = QStringLiteral(
    "Adjustment of timing during preview is not available for slideshows containing video files.");
inline const QString SetTimingIntroText = QStringLiteral(
    "Your slideshow will now be displayed. Use the SPACE BAR to set the display time for the current frame "
    "and advance to the next one. At the completion of the slideshow you will be able to confirm your new "
    "frame times.");
inline const QString MissingFilesPreviewQuestion = QStringLiteral(
    "Some of the files in your project cannot be located.  Are you sure you want to preview it?");
inline const QString CheckProjectFilesCaption = QStringLiteral("Check Project Files");
inline const QString RecordedTimesErrorText =
    QStringLiteral("Error encountered updating your slideshow intervals.");
inline const QString ExitPreviewCaption = QStringLiteral("Exit Slideshow Preview");
inline const QString ExitImageViewCaption = QStringLiteral("Exit Image View");

class TPreviewCommands
{
public:
    // Nothing is owned; all outlive the commands. A null view does what a window without it does.
    TPreviewCommands(TMainSession &session, TMainPreview &preview, TMainFullScreen &fullScreen,
                     TPreviewCommandsHost *view = nullptr);
    ~TPreviewCommands();
    TPreviewCommands(const TPreviewCommands &) = delete;
    TPreviewCommands &operator=(const TPreviewCommands &) = delete;

    // ---- Preview actions ----
    void actPreviewSSExecute(TPreviewSender sender);
    // The space bar in set-timing mode.
    void RecordTimingKey();
    // Recorded display times, entry i for frame i.
    void ApplyRecordedTimes(const QStringList &times);
    // The display times stretched to the music (silent: no questions); false refuses the preview.
    [[nodiscard]] bool CalculateStretchedTimes(bool silent);
    bool UsingStretchedTimes() const;

    // ---- Pause ----
    void SetPaused(bool paused, bool alsoMusic);
    void Pause(bool paused);
    void RestartPreviewTiming();
    // The media players follow a pause of the preview.
    void PauseMediaPlayers(bool paused, bool alsoMusic);

    // ---- The preview's context menu ----
    [[nodiscard]] TSlideshowMenuState popSlideshowPopup();
    void pitLoopSlideshowClick();
    void pitRandomPlayOrderClick();
    void tbiMultishowMenuClick() {}
    void tbiTipOfDayClick();
    void tbpNextFrameClick();
    void tbpPreviousFrameClick();
    void tbpPauseSlideshowClick();
    void tbpEndSlideshowClick();
    void tbiMuteAudioClick();

    // ---- Navigation ----
    void GoToFrameAndShow(int index);
    void imgPreviousChapterClick();
    void imgNextChapterClick();
    void imgFirstFrameClick();
    // A double click on the preview: stops the run, else hide-all on or off.
    void ImageDblClick();
    bool IsPreviewOrGridFocused();
    bool IsFrameSelected(int index) const;

    // ---- Keys and gestures ----
    // An app command (remote control or media key) in full screen: carried out; the message's result.
    int AppCommand(int command);
    // A key press: true when it is an app command arriving in full screen (consumed, with its result);
    // false lets it go on.
    bool MediaKey(int key, int &result);
    void MouseGesturesMouseGestureCustomInterpretation(const QString &gesture);

    // ---- View commands ----
    void actFullScreenExecute();
    void actViewFrameExecute();
    void ThumbGridDblClick() { actViewFrameExecute(); }
    void actGotoFrameExecute();

private:
    void Log(const QString &routine, const QString &text);

    TMainSession &FSession;
    TMainPreview &FPreview;
    TMainFullScreen &FFullScreen;
    TPreviewCommandsHost FDefaultView;
    TPreviewCommandsHost &FView;
};

} // namespace vtl
