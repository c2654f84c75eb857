/*
 * Joins the media panel that plays video frames to the main window and its preview run. The
 * constructor hangs callbacks and event filters on the window's parts and the destructor takes
 * them off again, so this object has to go while those parts still exist. Playback reaches
 * LoadVideo and ShowMediaPanel through the callbacks on the preview's picture view. Size and state
 * changes of the window arrive in eventFilter and go on to the resize rule, which sees the window
 * through TWindowResizeView.
 */
#include "editor/widgets/VideoPreviewWindow.h"
#include "editor/widgets/PreviewCommandsWindow.h"

#include "editor/FormResize.h"
#include "editor/MainMusic.h"
#include "editor/MainSession.h"
#include "editor/Preview.h"
#include "editor/widgets/FullScreenWindow.h"
#include "editor/widgets/MainWindow.h"
#include "editor/widgets/MediaPanelWindow.h"
#include "editor/widgets/NarrationRecorderWindow.h"
#include "editor/widgets/PreviewWindow.h"
#include "model/Globals.h"
#include "output/MediaFacts.h"
#include "output/widgets/MMDisplay2.h"
#include "render/widgets/ImageView.h"
#include "utility/Rounding.h"

#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <QSplitter>
#include <QWidget>

namespace vtl {

namespace {

// The window as the resize rule sees it.
class TWindowResizeView : public TFormResizeView
{
public:
    explicit TWindowResizeView(TfrmMain &window)
        : FWindow(window)
    {}

    bool ResizeEnabled() override { return FWindow.FullScreen().Logic().ResizeEnabled(); }
    int WindowWidth() override { return FWindow.width(); }
    int PreviewSideWidth() override { return FWindow.ImagePanel->width(); }
    void SetPreviewSideWidth(int width) override
    {
        // The preview side is the second pane, and the first one takes what is left of the total:
        // with panes of 700 and 500, a width of 400 gives 800 and 400. A width beyond the total
        // leaves the first pane 1 rather than a negative size.
        const QList<int> sizes = FWindow.splVert->sizes();
        int total = 0;
        for (const int size : sizes)
            total += size;
        FWindow.splVert->setSizes({std::max(1, total - width), width});
    }
    bool IsWindowNormal() override
    {
        // Tests just these three flags, because the state can also carry the active flag, which
        // says nothing about the window's size.
        return (FWindow.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) ==
               0;
    }
    QSize WindowSize() override { return FWindow.size(); }
    QSize ScreenSize() override
    {
        // Without a screen the result is an invalid QSize, whose sides are -1.
        const QScreen *screen = FWindow.screen();
        return screen ? screen->size() : QSize();
    }
    void SetWindowBounds(const QRect &bounds) override { FWindow.setGeometry(bounds); }
    int WindowState() override { return static_cast<int>(FWindow.windowState().toInt()); }
    void ApplyZoom() override { FWindow.FullScreen().Logic().UpdateDisplaySizeOfImage(); }

private:
    TfrmMain &FWindow;
};

} // namespace

struct TMainVideoPreview::TPrivate
{
    explicit TPrivate(TfrmMain &window)
        : ResizeView(window)
        , Resize(window.Session(), ResizeView)
    {}
    // The order of these two members matters: Resize is constructed with a reference to
    // ResizeView, and members are built in the order of their declaration.
    TWindowResizeView ResizeView;
    TMainFormResize Resize;
};

TMainVideoPreview::TMainVideoPreview(TfrmMain &window)
    : d(std::make_unique<TPrivate>(window))
    , FWindow(window)
{
    TMainSession &session = window.Session();
    TMainMediaPanel &media = window.MediaPanel();
    TMMDisplay2 &panel = *media.MMPanel;
    TImageView &view = *window.ieImage;
    panel.SetShrinkToFit(true);
    panel.SetCenter(true);

    // The label is a child of the video panel, which deletes it; the destructor here leaves it
    // alone.
    lblVideoLength = new QLabel(window.pnlVideoFunctions);
    lblVideoLength->setObjectName(QStringLiteral("lblVideoLength"));
    // Placed once, just right of the position slider. QRect's right edge is left + width - 1, so a
    // slider at 10 with width 200 ends at 209 and the label starts at 217.
    lblVideoLength->setGeometry(media.trkmm->geometry().right() + 8, media.trkmm->y(), 120,
                                media.trkmm->height());

    TPreviewImageView &previewView = window.PreviewView();
    // These two callbacks hold this object, so the destructor has to clear them before it is gone.
    previewView.OnShowVideo = [this](const QString &file, bool play) { return LoadVideo(file, play); };
    previewView.OnHideMediaPanel = [this] { ShowMediaPanel(false); };

    TMediaPanelHooks hooks;
    hooks.VideoEnded = [&window] { window.Preview().State().FVideoPlaying = false; };
    // Only the end of the shown frame's video moves a run on.
    hooks.SlideshowTimer = [&window, &session, &panel] {
        if (panel.FileName == session.State().FCurrentFile)
            window.Preview().tmrSlideshowTimer(false);
    };
    hooks.EnableHideAllMode = [&window](bool on) { window.FullScreen().Logic().EnableHideAllMode(on); };
    // A null image tells the panel that the view's background is not a wallpaper.
    hooks.Wallpaper = [&view] {
        const TImageViewBackground &background = view.Background();
        return background.Style == TImageViewBackgroundStyle::Wallpaper ? background.Wallpaper : QImage();
    };
    // The overlay is looked up at each drawing, so one that is set or removed later is followed
    // without renewing the hooks.
    hooks.DrawCaptionLayer = [&view](QPainter &painter, const QRect &rect) {
        if (view.Overlay())
            view.Overlay()(painter, rect);
    };
    hooks.VideoLoadError = [&window](const QString &file, const QString &text) {
        window.Preview().VideoLoadError(file, text);
    };
    media.SetHooks(std::move(hooks));

    // A double click on the playing clip acts as one on the preview.
    panel.OnDblClick = [&window] { window.PreviewCommands().Commands().ImageDblClick(); };
    view.installEventFilter(this);
    window.installEventFilter(this);

    // Narration is recorded from the computer's sound input by a hidden recorder.
    session.Music().SetNarrationRecorderFactory([&window]() -> std::unique_ptr<TNarrationRecorder> {
        return std::make_unique<TWindowNarrationRecorder>(&window);
    });
}

// Undoes the constructor's wiring. It reaches through the window to the image view, the session's
// music, the media panel and the picture view's adapter, so all of them must still be alive here.
TMainVideoPreview::~TMainVideoPreview()
{
    FWindow.removeEventFilter(this);
    FWindow.ieImage->removeEventFilter(this);
    FWindow.Session().Music().SetNarrationRecorderFactory(nullptr);
    TMainMediaPanel &media = FWindow.MediaPanel();
    media.MMPanel->OnDblClick = nullptr;
    media.SetHooks(TMediaPanelHooks());
    FWindow.PreviewView().OnShowVideo = nullptr;
    FWindow.PreviewView().OnHideMediaPanel = nullptr;
}

void TMainVideoPreview::ShowMediaPanel(bool show)
{
    TMMDisplay2 &panel = *FWindow.MediaPanel().MMPanel;
    if (show)
        panel.setGeometry(FWindow.ieImage->rect());
    // isHidden gives the panel's own setting, while isVisible would also be false whenever the
    // main window itself is not shown.
    const bool shown = !panel.isHidden();
    // The first call goes through even when the state seems to match, so the panel is set
    // explicitly once. Later calls that change nothing neither close nor raise it, though a show
    // call has already fitted it to the view.
    if (show != shown || FFirstMediaShow) {
        FFirstMediaShow = false;
        if (!show && shown)
            panel.Close();
        panel.setVisible(show);
        if (show)
            panel.raise();
    }
    // The frame panels follow the panel and the run.
    const TMainSessionState &state = FWindow.Session().State();
    // During a run all three panels are hidden. Otherwise the picture or the video controls show,
    // depending on the frame, and the caption panel joins them when the caption type is 4.
    const bool running = state.FPreviewRunning;
    const bool images = !show && !running;
    const bool videos = show && !running;
    const bool caption = FWindow.Session().Project().FrameCaptions.CaptionType == 4 && !running;
    // isHidden equal to the wanted visibility means a mismatch: a panel that is hidden (true) but
    // wanted (true) needs a change. With no mismatch the layout is skipped, which spares it on
    // frame changes of the same kind.
    if (FWindow.pnlImageFunctions->isHidden() == images || FWindow.pnlVideoFunctions->isHidden() == videos ||
        FWindow.IsFrameCaptionPanelShown() != caption) {
        FWindow.pnlImageFunctions->setVisible(images);
        FWindow.pnlVideoFunctions->setVisible(videos);
        FWindow.ShowFrameCaptionPanel(caption);
        // In full screen the image panel is not laid out from here, but the overlay buttons are
        // still placed anew.
        if (!state.FFullScreen)
            FWindow.LayoutImagePanel();
        FWindow.FullScreen().PositionOverlayButtons(false);
    }
}

bool TMainVideoPreview::LoadVideo(const QString &file, bool play)
{
    TMainMediaPanel &media = FWindow.MediaPanel();
    TMMDisplay2 &panel = *media.MMPanel;
    ShowMediaPanel(true);
    media.trkmm->setValue(0);
    panel.Loop = false;
    const float length = GetMediaVideoLength(file, true);
    // A length of zero or less marks the file as invalid in the label alone; loading goes on and
    // the method still returns true.
    lblVideoLength->setText(length > 0 ? TSessionDetails::FormatMinSec(static_cast<int>(Round(length)))
                                       : QStringLiteral("Invalid File"));
    // Small sizes stretch the video to the panel; larger ones are its zoom.
    panel.SetStretchToFit(VideoDisplaySize < 10);
    // A size of 5 stretches the video and leaves the zoom at 100, while a size of 150 turns
    // stretching off and zooms to 150. Both are set before PlayFile so that they are in place when
    // the clip starts.
    panel.DefaultZoom = VideoDisplaySize < 10 ? 100 : VideoDisplaySize;
    if (play) {
        panel.PlayFile(file);
    } else {
        // The play button plays it.
        panel.Close();
        // The name is kept although nothing plays yet; the slideshow hook also compares it with
        // the current file when a video ends.
        panel.FileName = file;
    }
    return true;
}

void TMainVideoPreview::FormResize()
{
    d->Resize.FormResize();
}

// Watches without consuming: the base class returns false, so the view and the window still handle
// their own events. The panel is resized even while hidden.
bool TMainVideoPreview::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == FWindow.ieImage && type == QEvent::Resize) {
        // The media panel fills the preview wherever the preview goes.
        FWindow.MediaPanel().MMPanel->setGeometry(FWindow.ieImage->rect());
    } else if (watched == &FWindow && (type == QEvent::Resize || type == QEvent::WindowStateChange)) {
        FormResize();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vtl
