// The window side of full screen: switches a main window between its editing layout and the preview
// alone over the whole screen, places the overlay buttons on the preview, applies the zoom to the image
// view, sets the view's background from a slideshow background and sees the window's keys first (the
// form's key preview), handing them to the key map. The logic lives in TMainFullScreen; this class
// holds the widgets it works on.
#pragma once

#include "editor/FullScreen.h"
#include "model/ProjectTypes.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

class QMenu;
class QSplitter;
class QToolButton;

namespace vtl {

class TImageView;
class TMainSession;
class TQThumbnailGrid;

// The window's parts that the switch shows, hides and moves. Only Window and Preview are needed.
struct TFullScreenWidgets
{
    QWidget *Window = nullptr;
    QWidget *Preview = nullptr;     // the preview control
    TImageView *View = nullptr;     // the preview when it is an image view (zoom and background)
    QWidget *LeftSide = nullptr;    // the frame grid's side
    QWidget *PreviewSide = nullptr; // the preview's side
    QSplitter *Splitter = nullptr;  // between the two sides
    QWidget *SlideshowPanel = nullptr;
    QWidget *FrameLabel = nullptr;
    QWidget *Bevel = nullptr;
    QWidget *Ribbon = nullptr; // menu bar or tool bar hidden in hide-all mode
    QWidget *MediaPanel = nullptr;
    TQThumbnailGrid *Grid = nullptr;
};

// The window's own services; unset ones do the plain thing (the window fills in the system's beep and
// Qt's input box) or nothing.
struct TFullScreenWindowOptions
{
    std::function<bool(const QString &caption, const QString &prompt, QString &value)> InputQuery;
    std::function<void()> Beep;
    std::function<void(bool on)> KeepAwake;
    std::function<void()> StopMediaPanel;
    std::function<void()> RefreshActions;
    // The key commands that the window's other parts carry out (frame steps, actions, dialogs).
    std::function<void(const TKeyAction &action)> KeyCommand;
    // The print image: the window's printing of the slideshow.
    std::function<void()> Print;
    // Places the preview after the layout switch, for windows that place their controls themselves:
    // full screen (in viewRect, or filling its side when empty) or back in the editing layout.
    std::function<void(bool fullScreen, const QRect &viewRect)> PlacePreview;
};

class TFullScreenWindow : public QObject, public TFullScreenHost
{
    Q_OBJECT
public:
    TFullScreenWindow(TMainSession &session, const TFullScreenWidgets &widgets,
                      TFullScreenWindowOptions options = {}, QObject *parent = nullptr);
    ~TFullScreenWindow() override;

    TMainFullScreen &Logic() { return *FLogic; }

    // The view's background from a slideshow background: the blurred picture for "BLURRED_IMAGE", else a
    // texture file tiled (loaded once per file name, at most 2250 x 3000 pixels; a file that cannot be
    // loaded leaves the texture shown before), else a gradient or one colour.
    void SetViewBackground(const TVtlBackground &background);
    // The zoom items of the preview's menu ("10%" ... "200%", "Custom...", "Zoom to Fit"); opening the
    // menu checks the item of the present zoom.
    QMenu *CreateZoomMenu(QWidget *parent);

    // Where the overlay images go: the video panel while it shows, else the preview.
    QWidget *OverlayParent();
    // Replaces the placing of the overlay images (a window with buttons of its own places them all).
    std::function<void(bool onlyIfVisible)> OnArrangeOverlayButtons;

    // The overlay images on the preview, right to left: the steps, then after a gap the links of the
    // slideshow (shown when the show names an address) and printing (when the show allows it).
    QToolButton *imgCloseFS = nullptr;
    QToolButton *imgNextChapter = nullptr;
    QToolButton *imgNextFrame = nullptr;
    QToolButton *imgPreviousFrame = nullptr;
    QToolButton *imgPreviousChapter = nullptr;
    QToolButton *imgEmailLink = nullptr;
    QToolButton *imgWebPageLink = nullptr;
    QToolButton *imgPrint = nullptr;

    // All eight, right to left.
    [[nodiscard]] std::array<QToolButton *, 8> OverlayButtons() const;
    // The previous and next images can be used only where there is a frame to step to.
    void UpdateStepButtons();

    // ---- TFullScreenHost ----
    int LockPaint() override;
    int UnlockPaint() override;
    void HoldGridRepaint(bool hold) override;
    void ClearPreview() override;
    void UpdateToolbars(bool ribbonVisible) override;
    int GridTopRow() override;
    void SetGridTopRow(int row) override;
    void FocusGridOnCurrent() override;
    bool IsGridOrPreviewFocused() override;
    bool IsWindowMaximized() override;
    QRect WindowBounds() override;
    void SetWindowBounds(const QRect &bounds) override;
    QRect ScreenRect() override;
    void SetFullScreenWindow(bool on) override;
    void ShowFullScreenLayout(const QRect &viewRect) override;
    int PreviewSideWidth() override;
    void ShowEditingLayout(int imagePanelWidth) override;
    void SetKeepAwake(bool on) override;
    bool IsMediaPanelVisible() override;
    void SetMediaPanelVisible(bool visible) override;
    void StopMediaPanel() override;
    void PositionOverlayButtons(bool onlyIfVisible) override;
    void RefreshActions() override;
    double ViewZoom() override;
    double NextZoomStep(bool zoomIn) override;
    void ApplyZoom(int zoom) override;
    bool InputQuery(const QString &caption, const QString &prompt, QString &value) override;
    void Beep() override;
    void RunKeyCommand(const TKeyAction &action) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> d;
    std::unique_ptr<TMainFullScreen> FLogic;
};

} // namespace vtl
