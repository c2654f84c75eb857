// The image view: a widget that shows one picture over its background, zoomed to fit or by a
// percentage with scroll bars, zoomed further by a rectangle selected with the mouse and scrolled by
// dragging. It hosts the transition engine's timed runs (transitions between two pictures and motion
// effects over one), showing each frame the engine hands over on its clock, and it holds back its own
// repaints while its paint lock is taken. An overlay callback paints captions and the like over the
// picture and over every transition frame.
#pragma once

#include "platform/ImageProc.h"
#include "render/IEFunctions.h"
#include "render/ImageViewBackground.h"
#include "render/ImageViewLayout.h"
#include "render/MotionEffects.h"
#include "render/TransitionEffects.h"

#include <QAbstractScrollArea>
#include <QFlags>
#include <QImage>
#include <functional>
#include <memory>

namespace vtl {

enum class TImageViewMouse : uint8_t
{
    None = 0,
    SelectZoom = 1,   // a rectangle dragged with the left button is zoomed to
    MovingScroll = 2, // dragging scrolls (the middle button, or the left one with Shift or alone)
};
Q_DECLARE_FLAGS(TImageViewMouseModes, TImageViewMouse)
Q_DECLARE_OPERATORS_FOR_FLAGS(TImageViewMouseModes)

class TImageView : public QAbstractScrollArea, public TIETransitionOwner
{
    Q_OBJECT

public:
    // Paints over the picture (and over every transition frame); Rect is the view's drawing area.
    using TOverlayPainter = std::function<void(QPainter &Painter, const QRect &Rect)>;

    // Without a clock the engine ticks on the event loop's timer.
    explicit TImageView(QWidget *Parent = nullptr, std::unique_ptr<TIETransitionClock> Clock = nullptr);
    ~TImageView() override;

    // ---- Picture ----
    void SetImage(const QImage &Image);
    const QImage &Image() const { return FState.Picture; }
    // No picture: the view shows its background only.
    void Clear();
    bool IsEmpty() const { return FState.Picture.isNull(); }
    // The view as the motion-effect routines see it. A caller that changes the picture through it calls
    // ImageChanged afterwards.
    TImageViewState &State() { return FState; }
    void ImageChanged();

    // ---- Zoom and scrolling ----
    void Fit();
    bool IsFit() const { return FLayout.Fit; }
    // Below 1 fits; else clamped to MinImageViewZoom..MaxImageViewZoom, about the view's centre.
    void SetZoom(double Percent);
    double Zoom() const { return ImageViewZoom(FLayout); }
    // The next zoom step up or down (the fit zoom is a step where the steps pass it).
    void ZoomIn();
    void ZoomOut();
    // A custom zoom typed by the user: a whole number or nothing changes (false, with a beep).
    [[nodiscard]] bool SetCustomZoom(const QString &Text);
    // Shows a rectangle of the picture (pixels) as large as the view allows; an empty one fits.
    void ZoomToRect(const TRect &PictureRect);
    void SetScroll(QPoint Scroll);
    QPoint Scroll() const { return FLayout.Scroll; }
    const TImageViewLayout &Layout() const { return FLayout; }
    void SetFitEnlarge(bool Enlarge);
    void SetMouseInteraction(TImageViewMouseModes Modes);
    TImageViewMouseModes MouseInteraction() const { return FMouse; }
    // The filter that scales the picture down for display.
    void SetZoomFilter(TResampleFilter Filter);
    TResampleFilter ZoomFilter() const { return FFilter; }

    // ---- Background ----
    void SetBackground(const TImageViewBackground &Background);
    const TImageViewBackground &Background() const { return FBackground; }
    // Keeps the style but changes the colour.
    void SetBackgroundColor(const QColor &Colour);

    // ---- Overlay ----
    void SetOverlay(TOverlayPainter Painter);
    const TOverlayPainter &Overlay() const { return FOverlay; }
    // Paints over what the view shows, never into its pictures: what stands still while a transition
    // moves the pictures under it (a logo) is drawn there once.
    void SetScreenOverlay(TOverlayPainter Painter);
    // Repaints after what the overlay draws has changed.
    void OverlayChanged();

    // ---- Paint lock (a counter; the engine takes it while it runs) ----
    void LockUpdate() override;
    // Releases one lock; the last one repaints when asked to.
    void UnlockUpdate(bool Repaint) override;
    // Releases every lock.
    void ReleaseUpdateLocks(bool Repaint);
    int UpdateLockCount() const { return FState.UpdateLocks; }
    // Repaints from the view's own state now, unless the paint lock is taken.
    void Update() override;
    // Makes the picture kept for the screen the view's own state now, unless the paint lock is taken:
    // a view covered by another widget gets no paint, and what it shows when it comes out from under it
    // while its painting is locked must not be a picture from before the cover.
    void SettleDisplay();

    // ---- Transitions and motion effects ----
    TIETransitionEffects &Engine() { return *FEngine; }
    // Sizes the engine to the view and takes the view's present picture (as it paints it, also under the
    // paint lock) as the outgoing picture of the next run; after a transparent slide, the screen instead.
    void PrepareTransition();
    // Runs Type from the prepared picture to the view's present picture. False when nothing runs (no
    // type, no size, or no prepared picture): the view then shows its picture and no stop signal comes.
    [[nodiscard]] bool RunTransition(TIETransitionType Type, int DurationMs);
    // Runs a motion effect over the view's picture (rectangles computed unless given; the picture may be
    // padded to the view's shape) and leaves the view showing the end rectangle. False for kind 0 or a
    // view without size.
    [[nodiscard]] bool PlayMotionEffect(TMotionEffectRun Run);
    // Works out Run's rectangles unless given (the picture may be padded to the view's shape) and shows
    // the start rectangle, which is the first picture of the run: a transition into the view then ends
    // where the motion begins. Run comes back with its rectangles given. False as PlayMotionEffect.
    [[nodiscard]] bool PrepareMotionEffect(TMotionEffectRun &Run);
    void StopTransition();
    bool TransitionRunning() const;
    // Holds a running transition or motion where it stands, or lets it go on.
    void PauseTransition(bool paused);
    // What the view shows now, at its size (with the screen overlay).
    QImage ShownImage();

    // The engine's needs of its view.
    void PaintFrame(const QImage &Frame) override;
    void DrawCanvas(QImage &Frame, const QRect &Rect) override;
    bool PaintBackground(QImage &Picture) override;

signals:
    void transitionStopped();
    void zoomChanged(double Zoom);
    void mousePressed(QPoint Pos, Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers);
    void mouseMoved(QPoint Pos, Qt::MouseButtons Buttons);
    void mouseReleased(QPoint Pos, Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers);
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void scrollContentsBy(int Dx, int Dy) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;

private:
    struct TCache;

    void LayoutChanged(bool ZoomMoved);
    // Run's rectangles for a view of Size, worked out unless given.
    void WorkOutMotionRects(TMotionEffectRun &Run, QSize Size);
    void SyncScrollBars();
    void Invalidate();
    void RenderPicture(QImage &Target);
    const QImage &BackgroundImage(QSize Size);
    void RebuildDisplay();
    QImage CurrentScreen();

    TImageViewState FState;
    TImageViewLayout FLayout;
    TImageViewBackground FBackground;
    TOverlayPainter FOverlay;
    TOverlayPainter FScreenOverlay;
    TImageViewMouseModes FMouse;
    TResampleFilter FFilter = rfFastLinear;
    std::unique_ptr<TIETransitionEffects> FEngine;
    std::unique_ptr<TCache> FCache;

    QImage FDisplay;            // background, picture and overlay as last painted from the view's state
    bool FDirty = true;         // the state changed since FDisplay was made
    QImage FFrame;              // the last frame the engine handed over
    bool FShowingFrame = false; // the view shows FFrame, not its own state
    bool FLastRunTransparent = false;
    bool FTransitionPrepared = false; // PrepareTransition made the start picture of the next run
    bool FFrameIsState = false;       // FFrame is a motion's last picture: the view's state as drawn
    bool FRunEndsOnState = false;     // the engine's incoming picture is the state as drawn, bar overlay
    bool FSyncingBars = false;

    // Mouse dragging.
    enum class TDrag : uint8_t
    {
        None,
        Select,
        Scroll
    };
    TDrag FDrag = TDrag::None;
    QPoint FDragStart;
    QPoint FDragLast;
    QRect FSelection;
};

} // namespace vtl
