// The main window's media panels with a scripted player: buttons and slider follow the panel, the
// play button, track ends and load errors by preview state, the panel's background, the mute button,
// and the window's music field and background player.
#include "MainWindowTestSupport.h"

#include "../output/FakeMediaDevice.h"
#include "editor/MainMusic.h"
#include "editor/MainSession.h"
#include "editor/widgets/MainMediaPanel.h"
#include "editor/widgets/MainWindow.h"
#include "output/widgets/MMDisplay2.h"
#include "platform/Dialogs.h"
#include "utility/Mixer.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>
#include <QToolButton>

namespace vtl::test {
namespace {

// Message boxes answered with OK; their texts are kept.
class ScriptedMessagesScope
{
public:
    // Declared before FScope, so it exists before the handler can write to it and is destroyed
    // only after FScope is gone.
    QStringList Texts;

private:
    TScopedMessageHandler FScope{[this](const TMessageRequest &request) {
        Texts << request.Text;
        return mrOk;
    }};
};

// Stands in for the window as the session's host: it notes each request to show a frame and draws
// nothing. Questions go on to ShowMessageRequest.
class FrameRecordingView : public TMainSessionHost
{
public:
    int AskUser(const TMessageRequest &request) override { return ShowMessageRequest(request); }
    void ShowCurrentFrame(bool load, bool autoplay) override { Shown << QList<bool>{load, autoplay}; }
    // One {load, autoplay} pair for each call, in call order.
    QList<QList<bool>> Shown;
};

// Builds a session and a media panel on bare widgets, without the main window. The hooks write
// what the panel asks of its owner into Events and CaptionRects, which the tests compare.
class MediaPanelTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        TMainSessionParts parts;
        parts.View = &view;
        // The session comes before the panel, which is constructed from a reference to it.
        session = std::make_unique<TMainSession>(parts);
        TMediaPanelHooks hooks;
        hooks.VideoEnded = [this] { Events << "VideoEnded"; };
        hooks.SlideshowTimer = [this] { Events << "SlideshowTimer"; };
        // The bool is formatted as a number, so switching the mode off is recorded as "HideAll 0".
        hooks.EnableHideAllMode = [this](bool on) { Events << QStringLiteral("HideAll %1").arg(on); };
        // Read at the moment of the call, so a test can set the wallpaper after the panel has been
        // built.
        hooks.Wallpaper = [this] { return wallpaper; };
        hooks.DrawCaptionLayer = [this](QPainter &, const QRect &rect) { CaptionRects << rect; };
        panel = std::make_unique<TMainMediaPanel>(*session, &preview, &functions, &window, hooks);
        panel->MMPanel->resize(320, 240);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the panel goes while the session and the widgets it was given
        // still exist.
        panel.reset();
        session.reset();
        MainWindowFixture::TearDown();
    }
    // The device made last. The tests call this after PlayFile and ask again each time, since a
    // clip that is played again may have a new device.
    TFakeMediaDevice &Device() { return *script.Last; }

    // Shared by the test and the devices made by the factory below: the test sets lengths and
    // failures here and reads the recorded calls back.
    TFakeMediaDevice::TScript script;
    TScopedMediaDeviceFactory factory{[this] { return std::make_unique<TFakeMediaDevice>(script); }};
    FrameRecordingView view;
    // Declared before its two child widgets, so they are destroyed first and detach themselves. In
    // the other order the window would delete members it did not allocate.
    QWidget window;
    QWidget preview{&window};
    QWidget functions{&window};
    std::unique_ptr<TMainSession> session;
    std::unique_ptr<TMainMediaPanel> panel;
    QStringList Events;
    QList<QRect> CaptionRects;
    QImage wallpaper;
};

TEST_F(MediaPanelTest, ButtonsAndSliderFollowThePanel)
{
    TMMDisplay2 &mm = *panel->MMPanel;
    // Requested by hand, so that the check below can show that starting a file clears it.
    session->StartUp().RequestMediaStatusCheck();
    mm.PlayFile("/videos/clip.mp4");
    EXPECT_FALSE(session->StartUp().IsMediaStatusCheckPending());
    struct Step
    {
        const char *Name;
        std::function<void()> Act;
        int Status;
        bool PlayDown;
        bool StopDown;
    };
    // The steps build on one another: the first looks at what PlayFile left, and Pause toggles,
    // taking the status from 2 to 3 and back to 2.
    const Step steps[] = {
        {"playing", [] {}, 2, true, false},
        {"paused", [&] { mm.Pause(); }, 3, false, false},
        {"playing again", [&] { mm.Pause(); }, 2, true, false},
        {"stopped, which ends the track", [&] { mm.Stop(); }, 0, false, true},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.Name);
        s.Act();
        ASSERT_EQ(mm.GetStatus(), s.Status);
        EXPECT_EQ(panel->btnMMplay->isChecked(), s.PlayDown);
        EXPECT_EQ(panel->btnMMstop->isChecked(), s.StopDown);
        // The slider stays enabled during a pause; only the stopped state disables it.
        EXPECT_EQ(panel->trkmm->isEnabled(), !s.StopDown);
    }
}

TEST_F(MediaPanelTest, SliderShowsThePositionAndSeeksWhenMoved)
{
    script.Length = 20000;
    TMMDisplay2 &mm = *panel->MMPanel;
    mm.PlayFile("/videos/clip.mp4");
    Device().SetPosition(5000);
    // The panel takes over the device's position on a tick. Calling it directly spares the test
    // from waiting for a timer.
    mm.TimerTick();
    EXPECT_EQ(panel->trkmm->maximum(), 20000);
    EXPECT_EQ(panel->trkmm->tickInterval(), 1000);
    EXPECT_EQ(panel->trkmm->pageStep(), 1000);
    EXPECT_EQ(panel->trkmm->value(), 5000);
    EXPECT_TRUE(script.Calls.filter("Seek 5000").isEmpty()); // written under the guard: no seek

    // Set from outside the panel's own update, as by a user's drag, so this change has to reach
    // the device as a seek.
    panel->trkmm->setValue(8000);
    EXPECT_EQ(script.Calls.filter("Seek").last(), "Seek 8000");
    // While a frame is loading, a slider change must not move the clip, so 9000 never appears
    // among the calls.
    session->State().FLoadingFrame = true;
    panel->trkmm->setValue(9000);
    EXPECT_TRUE(script.Calls.filter("Seek 9000").isEmpty());
}

// Stop, from playing or from a pause, and the clip's end leave the slider at the start, where the
// play button starts the clip again; the next play moves it on from there.
TEST_F(MediaPanelTest, SliderShowsTheStartOnceTheClipStopped)
{
    struct Case
    {
        const char *Name;
        std::function<void(TMMDisplay2 &)> End;
    };
    const Case cases[] = {
        {"stop button", [this](TMMDisplay2 &) { panel->btnMMstop->click(); }},
        {"stop button while paused",
         [this](TMMDisplay2 &mm) {
             mm.Pause();
             panel->btnMMstop->click();
         }},
        {"clip's end",
         [this](TMMDisplay2 &mm) {
             // A position equal to the length counts as the end, which the next tick notices.
             Device().SetPosition(script.Length);
             mm.TimerTick();
         }},
    };
    script.Length = 20000;
    TMMDisplay2 &mm = *panel->MMPanel;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        mm.PlayFile("/videos/clip.mp4");
        // Well away from zero, so that a slider left where it was cannot pass for one that
        // returned to the start.
        Device().SetPosition(18400);
        mm.TimerTick();
        ASSERT_EQ(panel->trkmm->value(), 18400);
        c.End(mm);
        ASSERT_EQ(mm.GetStatus(), 0);
        EXPECT_EQ(mm.LastPosition, 0);
        EXPECT_EQ(panel->trkmm->value(), panel->trkmm->minimum());
        EXPECT_FALSE(panel->trkmm->isEnabled());

        // No file name is given: the display still knows the clip after the stop. The full range
        // must come back too, hence the second check of the maximum.
        mm.Play();
        ASSERT_EQ(mm.GetStatus(), 2);
        Device().SetPosition(1000);
        mm.TimerTick();
        EXPECT_EQ(panel->trkmm->maximum(), 20000);
        EXPECT_EQ(panel->trkmm->value(), 1000);
        // Closes the clip so that the next case opens it afresh.
        mm.Close();
    }
}

TEST_F(MediaPanelTest, PlayButtonPlaysTheOpenFileOrShowsTheFrame)
{
    session->Files().AppendFrame("/shows/a.jpg");
    session->Files().AppendFrame("/videos/clip.mp4");
    session->SelectFrame(1);
    // A closed panel and a video frame selected: the frame is shown and played.
    panel->btnMMplay->click();
    // The recording view does not open the clip itself, so the panel is still closed after this.
    EXPECT_EQ(view.Shown, QList<QList<bool>>({{true, true}}));
    EXPECT_TRUE(session->StartUp().IsMediaStatusCheckPending());

    panel->MMPanel->PlayFile("/videos/clip.mp4");
    panel->btnMMstop->click();
    EXPECT_EQ(script.Calls.mid(script.Calls.size() - 2), QStringList({"Stop", "Close"}));
    // Starting a file clears the pending check, as the first test shows, so finding it set here
    // means that stopping requested it again.
    EXPECT_TRUE(session->StartUp().IsMediaStatusCheckPending());
    // The stopped panel's file is the current frame's: it plays again in the panel.
    panel->btnMMplay->click();
    EXPECT_EQ(script.Calls.last(), "Play");
    // Still the one request from the first click: the second went straight to the panel.
    EXPECT_EQ(view.Shown.size(), 1);
}

TEST_F(MediaPanelTest, TrackEndAndLoadErrorByPreviewState)
{
    struct Case
    {
        const char *Name;
        bool Running;
        bool FullScreen;
        QStringList Events;
        bool ErrorShown;
    };
    const Case cases[] = {
        {"preview runs", true, false, {"VideoEnded", "SlideshowTimer"}, false},
        {"full screen", false, true, {"VideoEnded", "HideAll 0"}, false},
        {"editing", false, false, {"VideoEnded"}, true},
    };
    script.FailingFiles << "/videos/bad.mp4";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // The panel and its event list serve all the cases, so what the previous one recorded has
        // to go.
        Events.clear();
        ScriptedMessagesScope messages;
        // Both flags are written for each case, so none inherits a mode from the one before.
        session->State().FPreviewRunning = c.Running;
        session->State().FFullScreen = c.FullScreen;
        panel->MMPanel->PlayFile("/videos/clip.mp4");
        Device().SetPosition(script.Length);
        panel->MMPanel->TimerTick(); // the position reached the end
        EXPECT_EQ(Events, c.Events);
        panel->MMPanel->PlayFile("/videos/bad.mp4");
        // Only the editing case shows a message; in a running preview or full screen the failed
        // load stays silent.
        EXPECT_EQ(messages.Texts.size(), c.ErrorShown ? 1 : 0);
        if (c.ErrorShown) {
            EXPECT_TRUE(messages.Texts.first().startsWith("Error Loading /videos/bad.mp4:\r\n\r\n"));
        }
    }
}

// A clip that ends in the main window leaves its frame, not its name, size and length, over the panel.
TEST_F(MediaPanelTest, AnEndedClipLeavesNoFactsOverThePanel)
{
    script.VideoSize = {320, 240};
    panel->MMPanel->PlayFile("/videos/clip.mp4");
    Device().SetPosition(script.Length);
    panel->MMPanel->TimerTick();
    EXPECT_EQ(Events, QStringList{"VideoEnded"});
    EXPECT_FALSE(panel->MMPanel->CaptionVisible()) << panel->MMPanel->CaptionText().toStdString();
}

TEST_F(MediaPanelTest, BackgroundTilesTheWallpaperAndTheOverlayDrawsCaptionsWhenShown)
{
    wallpaper = QImage(3, 2, QImage::Format_RGB32);
    wallpaper.fill(Qt::red);
    // One blue pixel marks the origin of each 3 by 2 tile, which makes the tiling visible in
    // single pixels.
    wallpaper.setPixel(0, 0, qRgb(0, 0, 255));
    QImage canvas(8, 5, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        // The inner block ends this painter before the pixels are read and before a second painter
        // opens on the same image.
        QPainter painter(&canvas);
        panel->MMPanelDrawBackground(painter, canvas.width(), canvas.height());
    }
    // Tiles start at x 0, 3 and 6 and at y 0, 2 and 4, so each of these points is a tile's blue
    // corner.
    for (const QPoint corner : {QPoint(0, 0), QPoint(3, 0), QPoint(6, 2), QPoint(3, 4)})
        EXPECT_EQ(canvas.pixel(corner), qRgb(0, 0, 255)) << corner.x() << "," << corner.y();
    // 7 mod 3 is 1 and 4 mod 2 is 0, so this is tile pixel (1, 0), which is red. The partial tiles
    // at the edges are painted as well.
    EXPECT_EQ(canvas.pixel(7, 4), qRgb(255, 0, 0));
    EXPECT_TRUE(CaptionRects.isEmpty()); // neither full screen nor playing

    // Captions go over the clip, never under it with the background.
    QPainter painter(&canvas);
    panel->MMPanelDrawOverlay(painter, 8, 5);
    EXPECT_TRUE(CaptionRects.isEmpty());
    session->State().FFullScreen = true;
    panel->MMPanelDrawBackground(painter, 8, 5);
    EXPECT_TRUE(CaptionRects.isEmpty());
    panel->MMPanelDrawOverlay(painter, 8, 5);
    // For a panel of 8 by 5 the hook receives a rectangle 7 wide and 4 high, one less each way.
    // The single entry also shows that the background call added none.
    EXPECT_EQ(CaptionRects, QList<QRect>({QRect(0, 0, 7, 4)}));
}

class FakeMixer : public Tmixer
{
public:
    bool GetMute() override { return Muted; }
    int GetVolume() override { return 0; }
    void SetVolume(int) override {}
    void SetMute(bool on) override { Muted = on; }
    bool Available() override { return true; }
    bool Muted = false;
};

TEST_F(MediaPanelTest, MuteButtonTogglesTheMasterMute)
{
    auto mixer = std::make_unique<FakeMixer>();
    // Taken before the move, because the mixer's ownership passes on in the next line. It must not
    // be used once another mixer is set.
    FakeMixer *fake = mixer.get();
    SetAudioMixer(std::move(mixer));
    panel->tbiMuteAudioClick();
    EXPECT_TRUE(fake->Muted);
    panel->tbiMuteAudioClick();
    EXPECT_FALSE(fake->Muted);

    // Without a sound server the user is told.
    SetAudioMixer(nullptr);
    // With no mixer set, a real one may answer. The test then stops here, as a click would toggle
    // the machine's own mute.
    if (GetAudioMixer().Available())
        GTEST_SKIP() << "a sound server answers";
    ScriptedMessagesScope messages;
    panel->tbiMuteAudioClick();
    EXPECT_EQ(messages.Texts, QStringList({"Volume control is not available."}));
}

class MainWindowMusicTest : public MainWindowFixture
{};

TEST_F(MainWindowMusicTest, WindowShowsTheMusicAndPlaysItThroughItsHiddenPlayer)
{
    TfrmMain window{TMainWindowOptions()};
    TMainSession &s = window.Session();
    // Compares addresses: the session's music must use the very player the window's panel owns,
    // not a second one.
    EXPECT_EQ(&s.Music().MMBackground(), window.MediaPanel().MMBackground);
    EXPECT_TRUE(window.MediaPanel().MMBackground->isHidden());
    // The silence entry counts as a track, so this list reads "2 Tracks". The list is changed
    // directly, so the display has to be updated by hand.
    s.MusicList() = {"/music/song.mp3", "Silence~5"};
    window.UpdateBGMusicDisplay();
    EXPECT_EQ(Named<QLineEdit>(window, "edtBGMusicList")->text(), "2 Tracks");
    // An empty list has a wording of its own, "None" rather than a count of zero.
    s.MusicList() = {};
    window.UpdateBGMusicDisplay();
    EXPECT_EQ(Named<QLineEdit>(window, "edtBGMusicList")->text(), "None");
}

} // namespace
} // namespace vtl::test
