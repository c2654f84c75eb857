// The main window's media panels: the panel inside the preview that plays video frames (MMPanel) with
// its play and stop buttons and position slider, and the hidden panel that plays the background music
// (MMBackground). The window hands in where they go and what the preview does on their events.
#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <functional>

class QImage;
class QPainter;
class QSlider;
class QToolButton;
class QWidget;

namespace vtl {

class TMainSession;
class TMMDisplay2;

// What the media panels ask of the window's preview.
struct TMediaPanelHooks
{
    // A video frame ended: the preview no longer plays a video.
    std::function<void()> VideoEnded;
    // The slideshow timer's handler: on to the next frame.
    std::function<void()> SlideshowTimer;
    // Hide-all mode of the full-screen view on or off.
    std::function<void(bool)> EnableHideAllMode;
    // The preview's wallpaper picture; null when it has none.
    std::function<QImage()> Wallpaper;
    // Draws the preview's caption layer into the rectangle.
    std::function<void(QPainter &, const QRect &)> DrawCaptionLayer;
    // The panel could not open the file; the text is the panel's error.
    std::function<void(const QString &file, const QString &text)> VideoLoadError;
    // A video ended while no run plays (the player steps on); unset: a full-screen view leaves hide-all mode.
    std::function<void()> StillVideoEnded;
};

class TMainMediaPanel : public QObject
{
public:
    // MMPanel goes into previewView, the buttons and the slider into videoFunctions, the hidden
    // background player into backgroundParent. The widgets belong to their parents.
    TMainMediaPanel(TMainSession &session, QWidget *previewView, QWidget *videoFunctions,
                    QWidget *backgroundParent, TMediaPanelHooks hooks);
    ~TMainMediaPanel() override;
    TMainMediaPanel(const TMainMediaPanel &) = delete;
    TMainMediaPanel &operator=(const TMainMediaPanel &) = delete;

    TMMDisplay2 *MMPanel = nullptr;
    TMMDisplay2 *MMBackground = nullptr;
    QToolButton *btnMMplay = nullptr;
    QToolButton *btnMMstop = nullptr;
    QSlider *trkmm = nullptr;

    // What the panels do on their events from now on.
    void SetHooks(TMediaPanelHooks hooks) { FHooks = std::move(hooks); }
    const TMediaPanelHooks &Hooks() const { return FHooks; }

    // Set while the window itself writes the media controls, so that their change events do nothing.
    bool MediaUpdateGuard() const { return FGuard; }

    // ---- Event handlers ----
    void MMPanelPositionChanged();
    void MMPanelStatusChanged();
    void btnMMplayClick();
    void btnMMstopClick();
    void trkmmChange();
    void MMPanelTrackEnded();
    void MMPanelLoadError(const QString &text);
    void MMPanelDrawBackground(QPainter &canvas, int width, int height);
    void MMPanelDrawOverlay(QPainter &canvas, int width, int height);
    // Master mute on or off; without a sound server the user is told that volume control is missing.
    void tbiMuteAudioClick();

    // The master mute; false when it cannot be read.
    static bool GetMute();
    static void SetMute(bool on);
    // Raises when the mute cannot be set.
    static void ToggleMuteAudio();

    // The window's hand-overs, set after it is made.
    TMediaPanelHooks &Hooks() { return FHooks; }

private:
    TMainSession &FSession;
    TMediaPanelHooks FHooks;
    bool FGuard = false;
};

} // namespace vtl
