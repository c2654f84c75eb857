/*
 * Builds two media players, one in the preview for video frames and one hidden for background
 * music, and keeps the play button, stop button and slider in step with the first. Position and
 * status changes from the player are written to the controls, while track ends, load errors and
 * painting go on to the window's hooks, each skipped when unset. Clicks and slider moves travel
 * the other way, to the player. FGuard separates the two directions: it is set while the controls
 * are being written, so such a write is not taken for a user's seek.
 */
#include "editor/widgets/MainMediaPanel.h"

#include "editor/MainMusic.h"
#include "editor/MainSession.h"
#include "output/widgets/MMDisplay2.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "utility/Mixer.h"
#include "utility/widgets/MessageBoxes.h"

#include <QImage>
#include <QPainter>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <limits>

namespace vtl {

namespace {

// Fits 64-bit lengths and positions into the slider's int range: -1 becomes 0, and 3000000000
// becomes 2147483647.
int ClampToInt(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
}

// Sets the flag for one scope.
class TGuard
{
public:
    explicit TGuard(bool &flag)
        : FFlag(flag)
        , FWas(flag)
    {
        // FWas took the old value in the initializer list, before this line overwrites it.
        FFlag = true;
    }
    // Puts back the earlier value and not plain false, so an inner guard that ends does not lift
    // an outer one.
    ~TGuard() { FFlag = FWas; }
    TGuard(const TGuard &) = delete;
    TGuard &operator=(const TGuard &) = delete;

private:
    bool &FFlag;
    bool FWas;
};

} // namespace

TMainMediaPanel::TMainMediaPanel(TMainSession &session, QWidget *previewView, QWidget *videoFunctions,
                                 QWidget *backgroundParent, TMediaPanelHooks hooks)
    : FSession(session)
    , FHooks(std::move(hooks))
{
    MMPanel = new TMMDisplay2(previewView);
    MMPanel->setObjectName(QStringLiteral("MMPanel"));
    MMPanel->hide();
    // An ended clip leaves its last frame: the window shows the clip's facts elsewhere.
    MMPanel->DisplayVideoText = false;
    MMPanel->OnPositionChanged = [this](const QString &) { MMPanelPositionChanged(); };
    MMPanel->OnStatusChanged = [this] { MMPanelStatusChanged(); };
    MMPanel->OnTrackEnded = [this] { MMPanelTrackEnded(); };
    MMPanel->OnLoadError = [this](const QString &text) { MMPanelLoadError(text); };
    MMPanel->OnDrawBackground = [this](QPainter &canvas, int width, int height) {
        MMPanelDrawBackground(canvas, width, height);
    };
    MMPanel->OnDrawOverlay = [this](QPainter &canvas, int width, int height) {
        MMPanelDrawOverlay(canvas, width, height);
    };

    MMBackground = new TMMDisplay2(backgroundParent);
    MMBackground->setObjectName(QStringLiteral("MMBackground"));
    MMBackground->hide();
    MMBackground->ShowCaption = false;
    MMBackground->WaitForMP3Stop = true;
    // From here the session's music plays through this panel; the destructor withdraws it.
    FSession.Music().SetBackgroundPlayer(MMBackground);

    btnMMplay = new QToolButton(videoFunctions);
    btnMMplay->setObjectName(QStringLiteral("btnMMplay"));
    btnMMplay->setCheckable(true);
    btnMMplay->setIcon(btnMMplay->style()->standardIcon(QStyle::SP_MediaPlay));
    btnMMplay->setToolTip(QStringLiteral("Play"));
    btnMMplay->setGeometry(0, 4, 24, 24);
    btnMMstop = new QToolButton(videoFunctions);
    btnMMstop->setObjectName(QStringLiteral("btnMMstop"));
    btnMMstop->setCheckable(true);
    btnMMstop->setChecked(true);
    btnMMstop->setIcon(btnMMstop->style()->standardIcon(QStyle::SP_MediaStop));
    btnMMstop->setToolTip(QStringLiteral("Stop"));
    btnMMstop->setGeometry(26, 4, 24, 24);
    trkmm = new QSlider(Qt::Horizontal, videoFunctions);
    trkmm->setObjectName(QStringLiteral("trkmm"));
    trkmm->setTickPosition(QSlider::TicksBelow);
    trkmm->setEnabled(false);
    trkmm->setGeometry(56, 4, 300, 24);

    // The buttons use clicked, which setChecked does not emit, so status updates never run these
    // two handlers. The slider's valueChanged does fire on writes from code, which is why
    // trkmmChange tests FGuard.
    connect(btnMMplay, &QToolButton::clicked, this, [this] { btnMMplayClick(); });
    connect(btnMMstop, &QToolButton::clicked, this, [this] { btnMMstopClick(); });
    connect(trkmm, &QSlider::valueChanged, this, [this] { trkmmChange(); });
}

TMainMediaPanel::~TMainMediaPanel()
{
    // Stopping needs the player, so it comes before the pointer is withdrawn. The player widget
    // itself is left to its parent.
    FSession.Music().StopBackgroundMusic();
    FSession.Music().SetBackgroundPlayer(nullptr);
}

void TMainMediaPanel::MMPanelPositionChanged()
{
    const TGuard guard(FGuard);
    const int length = ClampToInt(MMPanel->GetLength());
    // The maximum is set before the value. With an old maximum of 100, writing position 500 of a
    // new clip first would cut it to 100.
    trkmm->setMaximum(length);
    // Ticks and page steps divide the clip into twenty parts: a length of 60000 gives 3000.
    trkmm->setTickInterval(length / 20);
    trkmm->setPageStep(length / 20);
    trkmm->setValue(ClampToInt(MMPanel->LastPosition));
}

void TMainMediaPanel::MMPanelStatusChanged()
{
    FSession.StartUp().MediaStatusChecked();
    const TGuard guard(FGuard);
    const int status = MMPanel->GetStatus();
    // Status 2 lights play and anything below 2 lights stop. A status above 2 lights neither, yet
    // leaves the slider usable.
    btnMMplay->setChecked(status == 2);
    btnMMstop->setChecked(status < 2);
    trkmm->setEnabled(!btnMMstop->isChecked());
}

void TMainMediaPanel::btnMMplayClick()
{
    if (FGuard)
        return;
    QString current;
    // GetCurrentFrameFile fills current before the comparison reads it. An idle panel that holds
    // some other file is not played; the current frame is shown afresh instead.
    if (MMPanel->GetStatus() != 0 || (FSession.GetCurrentFrameFile(current) && MMPanel->FileName == current))
        MMPanel->Play();
    else
        FSession.View().ShowCurrentFrame(true, true);
    // A click flips the checkable button whether or not the player starts, so the status is
    // checked again afterwards.
    FSession.StartUp().RequestMediaStatusCheck();
}

void TMainMediaPanel::btnMMstopClick()
{
    if (!FGuard)
        MMPanel->Stop();
    FSession.StartUp().RequestMediaStatusCheck();
}

void TMainMediaPanel::trkmmChange()
{
    // Leaves out changes written by MMPanelPositionChanged and any that come while a frame is
    // loading.
    if (FGuard || FSession.State().FLoadingFrame)
        return;
    try {
        MMPanel->SetPosition(trkmm->value());
    } catch (const Exception &) {
        // a silence has no position to seek to
    }
}

void TMainMediaPanel::MMPanelTrackEnded()
{
    if (FHooks.VideoEnded)
        FHooks.VideoEnded();
    const TMainSessionState &state = FSession.State();
    // At most one follow-up runs. A slideshow run comes first, and a set StillVideoEnded keeps the
    // full-screen branch from being reached.
    if (state.FPreviewRunning) {
        if (FHooks.SlideshowTimer)
            FHooks.SlideshowTimer();
    } else if (FHooks.StillVideoEnded) {
        FHooks.StillVideoEnded();
    } else if (state.FFullScreen) {
        if (FHooks.EnableHideAllMode)
            FHooks.EnableHideAllMode(false);
    }
}

void TMainMediaPanel::MMPanelLoadError(const QString &text)
{
    if (FHooks.VideoLoadError)
        FHooks.VideoLoadError(MMPanel->FileName, text);
    const TMainSessionState &state = FSession.State();
    // During a run or in full screen the error goes only to the hook, as a message box would hold
    // up the show until someone answered it.
    if (!state.FPreviewRunning && !state.FFullScreen)
        MessageDlg(text, TMsgDlgType::mtError, mbOK);
}

void TMainMediaPanel::MMPanelDrawBackground(QPainter &canvas, int width, int height)
{
    const QImage wallpaper = FHooks.Wallpaper ? FHooks.Wallpaper() : QImage();
    // A null picture has size 0 and would keep the loops below from ever advancing. A 200x100
    // wallpaper on a 500x250 area is drawn three across and three down, the last ones reaching
    // past the edge.
    if (!wallpaper.isNull() && wallpaper.width() > 1) {
        for (int y = 0; y < height; y += wallpaper.height())
            for (int x = 0; x < width; x += wallpaper.width())
                canvas.drawImage(x, y, wallpaper);
    }
}

void TMainMediaPanel::MMPanelDrawOverlay(QPainter &canvas, int width, int height)
{
    // The caption stands over the clip.
    if ((FSession.State().FFullScreen || MMPanel->IsPlaying()) && FHooks.DrawCaptionLayer)
        FHooks.DrawCaptionLayer(canvas, QRect(0, 0, width - 1, height - 1));
}

void TMainMediaPanel::tbiMuteAudioClick()
{
    try {
        ToggleMuteAudio();
    } catch (const Exception &e) {
        MessageDlg(e.Message(), TMsgDlgType::mtError, mbOK);
    }
}

// An unreadable mute counts as off, so ToggleMuteAudio then tries to switch it on, and an
// Exception from that attempt becomes the message in tbiMuteAudioClick.
bool TMainMediaPanel::GetMute()
{
    try {
        return GetAudioMixer().GetMute();
    } catch (const std::exception &) {
        return false;
    }
}

void TMainMediaPanel::SetMute(bool on)
{
    GetAudioMixer().SetMute(on);
}

void TMainMediaPanel::ToggleMuteAudio()
{
    SetMute(!GetMute());
}

} // namespace vtl
