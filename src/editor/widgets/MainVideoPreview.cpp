#include "editor/widgets/MainVideoPreview.h"
#include "editor/widgets/MainPreviewCommands.h"

#include "editor/FormResize.h"
#include "editor/MainMusic.h"
#include "editor/MainSession.h"
#include "editor/Preview.h"
#include "editor/SettingsDisplay.h"
#include "editor/widgets/FullScreenWindow.h"
#include "editor/widgets/MainMediaPanel.h"
#include "editor/widgets/PreviewImageView.h"
#include "editor/widgets/WindowNarrationRecorder.h"
#include "model/Globals.h"
#include "output/MediaFacts.h"
#include "output/widgets/MMDisplay2.h"
#include "render/widgets/ImageView.h"
#include "utility/Rounding.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <QSplitter>
#include <QWidget>
#include <algorithm>

namespace vtl {

// Types the private part holds: a named namespace, not the anonymous one, since a member of a class
// with external linkage must not use a type of the anonymous namespace where sources are compiled
// together (unity build); inline, so the code names them unqualified.
inline namespace main_video_preview {

// The window as the resize rule sees it.
class TWindowResizeView : public TFormResizeHost
{
public:
    explicit TWindowResizeView(const TVideoPreviewWidgets &widgets)
        : FWidgets(widgets)
    {}

    bool ResizeEnabled() override { return FWidgets.FullScreen->Logic().ResizeEnabled(); }
    int WindowWidth() override { return FWidgets.Window->width(); }
    int PreviewSideWidth() override { return FWidgets.ImagePanel->width(); }
    void SetPreviewSideWidth(int width) override
    {
        const QList<int> sizes = FWidgets.splVert->sizes();
        int total = 0;
        for (const int size : sizes)
            total += size;
        FWidgets.splVert->setSizes({std::max(1, total - width), width});
    }
    bool IsWindowNormal() override
    {
        return (FWidgets.Window->windowState() &
                (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) == 0;
    }
    QSize WindowSize() override { return FWidgets.Window->size(); }
    QSize ScreenSize() override
    {
        const QScreen *screen = FWidgets.Window->screen();
        return screen ? screen->size() : QSize();
    }
    void SetWindowBounds(const QRect &bounds) override { FWidgets.Window->setGeometry(bounds); }
    int WindowState() override { return static_cast<int>(FWidgets.Window->windowState().toInt()); }
    void ApplyZoom() override { FWidgets.FullScreen->Logic().UpdateDisplaySizeOfImage(); }

private:
    TVideoPreviewWidgets FWidgets;
};

} // namespace main_video_preview

namespace {

// What the length label shows for a clip without a length.
QString InvalidLengthText()
{
    return QStringLiteral("Invalid File");
}

} // namespace

struct TMainVideoPreview::TPrivate
{
    explicit TPrivate(const TVideoPreviewWidgets &widgets)
        : ResizeView(widgets)
        , Resize(*widgets.Session, ResizeView)
    {}
    TWindowResizeView ResizeView;
    TMainFormResize Resize;
    // The shown clip, whose length is read off the window's thread.
    QString LengthFile;
    // The track bar's width as made: it grows no longer with the panel.
    int LongestTrack = 0;
};

TMainVideoPreview::TMainVideoPreview(const TVideoPreviewWidgets &widgets)
    : d(std::make_unique<TPrivate>(widgets))
    , FWidgets(widgets)
{
    TMainSession &session = *widgets.Session;
    TMainMediaPanel &media = *widgets.MediaPanel;
    TMainPreview &preview = *widgets.Preview;
    TFullScreenWindow &fullScreen = *widgets.FullScreen;
    TMainPreviewCommands &commands = *widgets.PreviewCommands;
    QWidget *window = widgets.Window;
    TMMDisplay2 &panel = *media.MMPanel;
    TImageView &view = *widgets.ieImage;
    panel.SetShrinkToFit(true);
    panel.SetCenter(true);

    lblVideoLength = new QLabel(widgets.pnlVideoFunctions);
    lblVideoLength->setObjectName(QStringLiteral("lblVideoLength"));
    d->LongestTrack = media.trkmm->width();
    PlaceVideoLength();
    widgets.pnlVideoFunctions->installEventFilter(this);

    // The shown clip's length once it arrives.
    connect(&MediaFacts(), &TMediaFactsHome::FactsKnown, this, [this](const QString &file) {
        if (file == d->LengthFile)
            ShowLength(MediaFacts().VideoLength(file).value_or(-1.0f));
    });

    TPreviewImageView &previewView = *widgets.PreviewView;
    previewView.OnShowVideo = [this](const QString &file, bool play) { return LoadVideo(file, play); };
    previewView.OnHideMediaPanel = [this] { ShowMediaPanel(false); };

    TMediaPanelHooks hooks;
    hooks.VideoEnded = [&preview] { preview.State().FVideoPlaying = false; };
    // Only the end of the shown frame's video moves a run on.
    hooks.SlideshowTimer = [&preview, &session, &panel] {
        if (panel.FileName == session.State().FCurrentFile)
            preview.tmrSlideshowTimer(false);
    };
    hooks.EnableHideAllMode = [&fullScreen](bool on) { fullScreen.Logic().EnableHideAllMode(on); };
    hooks.Wallpaper = [&view] {
        const TImageViewBackground &background = view.Background();
        return background.Style == TImageViewBackgroundStyle::Wallpaper ? background.Wallpaper : QImage();
    };
    hooks.DrawCaptionLayer = [&view](QPainter &painter, const QRect &rect) {
        if (view.Overlay())
            view.Overlay()(painter, rect);
    };
    hooks.VideoLoadError = [&preview](const QString &file, const QString &text) {
        preview.VideoLoadError(file, text);
    };
    media.SetHooks(std::move(hooks));

    // A double click on the playing clip acts as one on the preview.
    panel.OnDblClick = [&commands] { commands.Commands().ImageDblClick(); };
    view.installEventFilter(this);
    window->installEventFilter(this);

    // Narration is recorded from the computer's sound input by a hidden recorder.
    session.Music().SetNarrationRecorderFactory([window]() -> std::unique_ptr<TNarrationRecorder> {
        return std::make_unique<TWindowNarrationRecorder>(window);
    });
}

TMainVideoPreview::~TMainVideoPreview()
{
    FWidgets.Window->removeEventFilter(this);
    FWidgets.ieImage->removeEventFilter(this);
    FWidgets.Session->Music().SetNarrationRecorderFactory(nullptr);
    TMainMediaPanel &media = *FWidgets.MediaPanel;
    media.MMPanel->OnDblClick = nullptr;
    media.SetHooks(TMediaPanelHooks());
    FWidgets.PreviewView->OnShowVideo = nullptr;
    FWidgets.PreviewView->OnHideMediaPanel = nullptr;
}

void TMainVideoPreview::ShowMediaPanel(bool show)
{
    TMMDisplay2 &panel = *FWidgets.MediaPanel->MMPanel;
    if (show)
        panel.setGeometry(FWidgets.ieImage->rect());
    const bool shown = !panel.isHidden();
    if (show != shown || FFirstMediaShow) {
        FFirstMediaShow = false;
        if (!show && shown)
            panel.Close();
        panel.setVisible(show);
        if (show)
            panel.raise();
    }
    // The frame panels follow the panel and the run.
    const TMainSessionState &state = FWidgets.Session->State();
    const bool running = state.FPreviewRunning;
    const bool images = !show && !running;
    const bool videos = show && !running;
    const bool caption =
        ShowsFrameCaptionPanel(FWidgets.Session->Project().FrameCaptions.GetCaptionType()) && !running;
    if (FWidgets.pnlImageFunctions->isHidden() == images ||
        FWidgets.pnlVideoFunctions->isHidden() == videos || FWidgets.IsFrameCaptionPanelShown() != caption) {
        FWidgets.pnlImageFunctions->setVisible(images);
        FWidgets.pnlVideoFunctions->setVisible(videos);
        FWidgets.ShowFrameCaptionPanel(caption);
        if (!state.FFullScreen)
            FWidgets.LayoutImagePanel();
        // Images on show follow the panel; hidden ones (the editing layout, a run) stay hidden.
        FWidgets.FullScreen->PositionOverlayButtons(true);
    }
}

bool TMainVideoPreview::LoadVideo(const QString &file, bool play)
{
    TMainMediaPanel &media = *FWidgets.MediaPanel;
    TMMDisplay2 &panel = *media.MMPanel;
    ShowMediaPanel(true);
    media.trkmm->setValue(0);
    panel.Loop = false;
    // The window never reads the clip itself: its file may sit on a mount that does not answer.
    d->LengthFile = file;
    if (const std::optional<float> length = MediaFacts().VideoLength(file))
        ShowLength(*length);
    else
        lblVideoLength->clear();
    // Small sizes stretch the video to the panel; larger ones are its zoom.
    panel.SetStretchToFit(AppSettings().VideoDisplaySize < 10);
    panel.DefaultZoom = AppSettings().VideoDisplaySize < 10 ? 100 : AppSettings().VideoDisplaySize;
    if (play) {
        panel.PlayFile(file);
    } else {
        // The play button plays it.
        panel.SetFileToPlay(file);
    }
    return true;
}

void TMainVideoPreview::ShowLength(float length)
{
    lblVideoLength->setText(length > 0 ? TSessionDetails::FormatMinSec(static_cast<int>(Round(length)))
                                       : InvalidLengthText());
}

void TMainVideoPreview::PlaceVideoLength()
{
    // The track bar is at most as long as it was made; the length gets the room its longest text needs.
    constexpr int Gap = 8;
    constexpr int MinimumTrackWidth = 60;
    QSlider &track = *FWidgets.MediaPanel->trkmm;
    const QFontMetrics metrics = lblVideoLength->fontMetrics();
    const int width = std::max(metrics.horizontalAdvance(InvalidLengthText()),
                               metrics.horizontalAdvance(QStringLiteral("000:00"))) +
                      4;
    const int room = FWidgets.pnlVideoFunctions->width() - track.x() - Gap - width;
    track.resize(std::clamp(room, MinimumTrackWidth, d->LongestTrack), track.height());
    lblVideoLength->setGeometry(track.geometry().right() + 1 + Gap, track.y(), width, track.height());
}

void TMainVideoPreview::FormResize()
{
    d->Resize.FormResize();
}

bool TMainVideoPreview::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == FWidgets.pnlVideoFunctions && type == QEvent::Resize) {
        PlaceVideoLength();
    } else if (watched == FWidgets.ieImage && type == QEvent::Resize) {
        // The media panel fills the preview wherever the preview goes.
        FWidgets.MediaPanel->MMPanel->setGeometry(FWidgets.ieImage->rect());
    } else if (watched == FWidgets.Window && (type == QEvent::Resize || type == QEvent::WindowStateChange)) {
        FormResize();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vtl
