#include "render/widgets/ImageView.h"

#include "platform/ImageCodecs.h"
#include "render/FitGeometry.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cstring>

namespace vtl {

namespace {

// A selection smaller than this either way is a click, not a rectangle to zoom to.
constexpr int MinSelectionSide = 4;

QRectF ToQRectF(const TRect &r)
{
    return QRectF(r.Left, r.Top, r.Width(), r.Height());
}

// A frame of the view, its pixels not yet set, in memory kept or made ahead when there is some.
QImage NewFrame(QSize size)
{
    QImage frame = codec::NewFramePicture(size.width(), size.height(), false);
    return frame.isNull() ? QImage(size, QImage::Format_RGB32) : frame;
}

// Makes picture a frame of size to be drawn over whole, keeping its memory when it already has that
// shape (RenderPicture covers every pixel).
void ReuseFrameBuffer(QImage &picture, QSize size)
{
    if (picture.size() != size || picture.format() != QImage::Format_RGB32)
        picture = NewFrame(size);
}

// Makes target a copy of source with pixels of its own, in its present memory when it has the same
// shape: sharing source would cost a fresh frame-sized block at the next write into either.
void CopyFramePixels(QImage &target, const QImage &source)
{
    if (source.format() == QImage::Format_RGB32 && !source.isNull())
        ReuseFrameBuffer(target, source.size());
    if (target.size() == source.size() && target.format() == source.format() && !source.isNull())
        std::memcpy(target.bits(), source.constBits(), size_t(source.sizeInBytes()));
    else
        target = source.copy();
}

} // namespace

// Pictures made from the view's state, kept while what they depend on stays the same.
struct TImageView::TCache
{
    QImage Scaled; // the picture at its display size
    qint64 ScaledKey = 0;
    QSize ScaledSize;
    TResampleFilter ScaledFilter = rfNone;

    QImage Background;
    TImageViewBackground BackgroundLook;
    qint64 BackgroundPictureKey = 0;
};

TImageView::TImageView(QWidget *Parent, std::unique_ptr<TIETransitionClock> Clock)
    : QAbstractScrollArea(Parent)
    , FEngine(std::make_unique<TIETransitionEffects>(this, std::move(Clock)))
    , FCache(std::make_unique<TCache>())
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every pixel is painted by the view itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
    FEngine->OnTransitionStop = [this] {
        // A motion that ran to its end leaves its last picture on the screen (one stopped early has the
        // view repaint itself).
        FFrameIsState = FEngine->Transition == iettPanZoom && FShowingFrame;
        emit transitionStopped();
    };
    FState.ClientSize = viewport()->size();
    FLayout.Client = FState.ClientSize;
}

TImageView::~TImageView()
{
    // The engine calls back into the view while it stops: it goes first.
    FEngine->OnTransitionStop = nullptr;
    FEngine.reset();
}

// ---- Picture ----

void TImageView::SetImage(const QImage &Image)
{
    if (Image.isNull()) {
        FState.Picture = QImage();
    } else if (Image.hasAlphaChannel()) {
        FState.Picture = Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else {
        FState.Picture = Image.convertToFormat(QImage::Format_RGB32);
    }
    ImageChanged();
}

void TImageView::Clear()
{
    SetImage(QImage());
}

void TImageView::ImageChanged()
{
    FLayout.Picture = FState.Picture.size();
    LayoutChanged(false);
}

// ---- Zoom and scrolling ----

void TImageView::Fit()
{
    FLayout.Fit = true;
    FLayout.Scroll = {0, 0};
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LayoutChanged(true);
}

void TImageView::SetZoom(double Percent)
{
    if (!(Percent >= 1)) {
        Fit();
        return;
    }
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FLayout.Client = viewport()->size();
    ZoomImageViewAt(FLayout, Percent, QPointF(FLayout.Client.width() / 2.0, FLayout.Client.height() / 2.0));
    LayoutChanged(true);
}

void TImageView::ZoomIn()
{
    SetZoom(GetNextZoomLevel(true, Zoom(),
                             ImageViewFitZoom(FLayout.Picture, FLayout.Client, FLayout.FitEnlarge)));
}

void TImageView::ZoomOut()
{
    SetZoom(GetNextZoomLevel(false, Zoom(),
                             ImageViewFitZoom(FLayout.Picture, FLayout.Client, FLayout.FitEnlarge)));
}

bool TImageView::SetCustomZoom(const QString &Text)
{
    int zoom = 0;
    if (!ParseCustomZoom(Text, zoom)) {
        QApplication::beep();
        return false;
    }
    SetZoom(zoom);
    return true;
}

void TImageView::ZoomToRect(const TRect &PictureRect)
{
    FLayout.Client = viewport()->size();
    ZoomImageViewToRect(FLayout, ToQRectF(PictureRect));
    LayoutChanged(true);
}

void TImageView::SetScroll(QPoint Scroll)
{
    FLayout.Scroll = Scroll;
    LayoutChanged(false);
}

void TImageView::SetFitEnlarge(bool Enlarge)
{
    FLayout.FitEnlarge = Enlarge;
    LayoutChanged(true);
}

void TImageView::SetMouseInteraction(TImageViewMouseModes Modes)
{
    FMouse = Modes;
    FDrag = TDrag::None;
}

void TImageView::SetZoomFilter(TResampleFilter Filter)
{
    if (FFilter == Filter)
        return;
    FFilter = Filter;
    Invalidate();
}

void TImageView::LayoutChanged(bool ZoomMoved)
{
    const double before = Zoom();
    FLayout.Picture = FState.Picture.size();
    FLayout.Client = viewport()->size();
    FState.ClientSize = FLayout.Client;
    ClampImageViewScroll(FLayout);
    SyncScrollBars();
    Invalidate();
    if (ZoomMoved || Zoom() != before)
        emit zoomChanged(Zoom());
}

void TImageView::SyncScrollBars()
{
    FSyncingBars = true;
    const QPoint m = ImageViewMaxScroll(FLayout);
    horizontalScrollBar()->setRange(0, m.x());
    horizontalScrollBar()->setPageStep(std::max(1, FLayout.Client.width()));
    horizontalScrollBar()->setValue(FLayout.Scroll.x());
    verticalScrollBar()->setRange(0, m.y());
    verticalScrollBar()->setPageStep(std::max(1, FLayout.Client.height()));
    verticalScrollBar()->setValue(FLayout.Scroll.y());
    FSyncingBars = false;
}

void TImageView::scrollContentsBy(int Dx, int Dy)
{
    (void)Dx;
    (void)Dy;
    if (FSyncingBars)
        return;
    FLayout.Scroll = {horizontalScrollBar()->value(), verticalScrollBar()->value()};
    ClampImageViewScroll(FLayout);
    Invalidate();
}

void TImageView::resizeEvent(QResizeEvent *Event)
{
    QAbstractScrollArea::resizeEvent(Event);
    LayoutChanged(false);
}

// ---- Background and overlay ----

void TImageView::SetBackground(const TImageViewBackground &Background)
{
    if (FBackground == Background)
        return;
    FBackground = Background;
    FState.Background = Background;
    Invalidate();
}

void TImageView::SetBackgroundColor(const QColor &Colour)
{
    TImageViewBackground b = FBackground;
    b.Colour = Colour;
    SetBackground(b);
}

void TImageView::SetOverlay(TOverlayPainter Painter)
{
    FOverlay = std::move(Painter);
    Invalidate();
}

void TImageView::SetScreenOverlay(TOverlayPainter Painter)
{
    FScreenOverlay = std::move(Painter);
    viewport()->update();
}

void TImageView::OverlayChanged()
{
    // The overlay is drawn over every frame and over the display when it is made: the incoming picture
    // of a running transition holds none, so it stays the display the run ends on.
    const bool endsOnState = FRunEndsOnState;
    Invalidate();
    FRunEndsOnState = endsOnState;
}

// ---- Paint lock ----

void TImageView::LockUpdate()
{
    ++FState.UpdateLocks;
}

void TImageView::UnlockUpdate(bool Repaint)
{
    if (FState.UpdateLocks > 0)
        --FState.UpdateLocks;
    // A motion's last picture on the screen is already what a repaint would draw.
    if (FState.UpdateLocks == 0 && Repaint && !FFrameIsState) {
        FShowingFrame = false;
        viewport()->update();
    }
}

void TImageView::ReleaseUpdateLocks(bool Repaint)
{
    FState.UpdateLocks = 0;
    if (Repaint && !FFrameIsState) {
        FShowingFrame = false;
        viewport()->update();
    }
}

void TImageView::Update()
{
    if (FState.UpdateLocks > 0)
        return;
    if (FRunEndsOnState && FEngine->ToBitmap().size() == viewport()->size()) {
        // The incoming picture of the transition that ends here is the view's state as drawn (nothing
        // changed since the run began): it becomes the display instead of drawing the state again.
        CopyFramePixels(FDisplay, FEngine->ToBitmap());
        DrawCanvas(FDisplay, FDisplay.rect());
        FDirty = false;
    }
    FRunEndsOnState = false;
    FShowingFrame = false;
    viewport()->repaint();
}

void TImageView::SettleDisplay()
{
    if (FState.UpdateLocks > 0 || !(FDirty || FShowingFrame))
        return;
    FShowingFrame = false;
    RebuildDisplay();
}

void TImageView::Invalidate()
{
    FDirty = true;
    FFrameIsState = false;
    FRunEndsOnState = false;
    if (FState.UpdateLocks > 0)
        return;
    FShowingFrame = false;
    viewport()->update();
}

// ---- Drawing ----

const QImage &TImageView::BackgroundImage(QSize Size)
{
    TCache &c = *FCache;
    const bool blurred = FBackground.Style == TImageViewBackgroundStyle::BlurredImage;
    const qint64 pictureKey = blurred ? FState.Picture.cacheKey() : 0;
    if (c.Background.size() != Size || !(c.BackgroundLook == FBackground) ||
        c.BackgroundPictureKey != pictureKey) {
        c.Background = QImage(Size, QImage::Format_RGB32);
        PaintImageViewBackground(c.Background, FBackground, FState.Picture);
        c.BackgroundLook = FBackground;
        c.BackgroundPictureKey = pictureKey;
    }
    return c.Background;
}

void TImageView::RenderPicture(QImage &Target)
{
    TImageViewLayout layout = FLayout;
    layout.Client = Target.size();
    const QRect dest = ImageViewPictureRect(layout);
    QPainter p(&Target);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    if (IsEmpty() || !dest.contains(Target.rect()) || FState.Picture.hasAlphaChannel())
        p.drawImage(0, 0, BackgroundImage(Target.size()));
    if (IsEmpty())
        return;
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const bool shrinking = dest.width() <= FState.Picture.width() && dest.height() <= FState.Picture.height();
    // A picture that reaches past the view (a motion's start, a zoom) and shrinks by less than half is
    // drawn straight, only where it shows: scaling all of it first costs several times more.
    const bool scaleWhole = Target.rect().contains(dest) || dest.width() * 2 < FState.Picture.width() ||
                            dest.height() * 2 < FState.Picture.height();
    if (shrinking && scaleWhole) {
        // Shrinking: the whole picture once at its display size, kept for the next paints.
        TCache &c = *FCache;
        if (c.ScaledKey != FState.Picture.cacheKey() || c.ScaledSize != dest.size() ||
            c.ScaledFilter != FFilter) {
            c.Scaled = ResampleImage(FState.Picture, dest.width(), dest.height(), FFilter);
            c.ScaledKey = FState.Picture.cacheKey();
            c.ScaledSize = dest.size();
            c.ScaledFilter = FFilter;
        }
        p.drawImage(dest.topLeft(), c.Scaled);
    } else {
        // Enlarging, or a picture reaching past the view: only the part on the view is scaled.
        p.setRenderHint(QPainter::SmoothPixmapTransform, FFilter != rfNone);
        p.drawImage(QRectF(dest), FState.Picture, QRectF(FState.Picture.rect()));
    }
}

void TImageView::RebuildDisplay()
{
    const QSize size = viewport()->size();
    ReuseFrameBuffer(FDisplay, size);
    if (!size.isEmpty()) {
        RenderPicture(FDisplay);
        DrawCanvas(FDisplay, FDisplay.rect());
    }
    FDirty = false;
}

QImage TImageView::CurrentScreen()
{
    const QSize size = viewport()->size();
    if (FShowingFrame && FFrame.size() == size)
        return FFrame;
    if (FState.UpdateLocks == 0 && (FDirty || FDisplay.size() != size))
        RebuildDisplay();
    if (FDisplay.size() == size)
        return FDisplay;
    // Locked before anything of this size was shown: the background is what such a view shows.
    return BackgroundImage(size);
}

QImage TImageView::ShownImage()
{
    QImage shown = CurrentScreen();
    if (FScreenOverlay && !shown.isNull()) {
        QPainter p(&shown);
        FScreenOverlay(p, QRect(QPoint(0, 0), viewport()->size()));
    }
    return shown;
}

void TImageView::paintEvent(QPaintEvent *Event)
{
    (void)Event;
    const QImage shown = CurrentScreen();
    QPainter p(viewport());
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, shown);
    const QRect all = viewport()->rect();
    if (!QRect(QPoint(0, 0), shown.size()).contains(all)) {
        // A frame of an earlier size: the rest in the background colour.
        const QRegion rest = QRegion(all).subtracted(QRect(QPoint(0, 0), shown.size()));
        for (const QRect &r : rest)
            p.fillRect(r, FBackground.Colour);
    }
    if (FScreenOverlay) {
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        FScreenOverlay(p, all);
    }
    if (FDrag == TDrag::Select && !FSelection.isEmpty()) {
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setPen(QPen(Qt::white, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(FSelection.adjusted(0, 0, -1, -1));
    }
}

// ---- Transitions ----

void TImageView::PrepareTransition()
{
    const QSize size = viewport()->size();
    if (size.isEmpty())
        return;
    FEngine->SetSize(size.width(), size.height());
    // The display and the frame on the screen get memory made ahead while the run goes on: the first
    // touch of fresh memory at its end would hold the next frame back.
    const int newFrames = int(FDisplay.size() != size) + int(FFrame.size() != size);
    if (newFrames > 0)
        codec::PrepareFramePictures(size.width(), size.height(), newFrames);
    QImage &from = FEngine->FromBitmap();
    if ((FLastRunTransparent || FFrameIsState) && FShowingFrame && FFrame.size() == size) {
        // A transparent slide left its overlay on the screen only, and a motion's last picture is what
        // the view would draw: the next run starts from the screen.
        if (FFrame.format() == QImage::Format_RGB32)
            CopyFramePixels(from, FFrame);
        else
            from = FFrame.convertToFormat(QImage::Format_RGB32);
    } else {
        // The view's present picture as it would paint it, even under the paint lock.
        ReuseFrameBuffer(from, size);
        RenderPicture(from);
        DrawCanvas(from, from.rect());
    }
    FTransitionPrepared = true;
}

bool TImageView::RunTransition(TIETransitionType Type, int DurationMs)
{
    const QSize size = viewport()->size();
    // The engine keeps its pictures between runs: only a start picture made for this run counts.
    const bool prepared = FTransitionPrepared && !size.isEmpty() && FEngine->Width() == size.width() &&
                          FEngine->Height() == size.height() && FEngine->FromBitmap().size() == size;
    FTransitionPrepared = false;
    // Pan and zoom needs its rectangles: PlayMotionEffect runs it.
    if (Type == iettNone || Type == iettPanZoom || !prepared) {
        Invalidate();
        return false;
    }
    FFrameIsState = false;
    FEngine->Transition = Type;
    FEngine->Duration = std::max(1, DurationMs);
    FEngine->BackgroundColor = FBackground.Colour;
    QImage &to = FEngine->ToBitmap();
    ReuseFrameBuffer(to, size);
    RenderPicture(to);
    FRunEndsOnState = true;
    FEngine->SetTargetBitmap(&FState.Picture);
    FLastRunTransparent = IsTransparentTransition(Type);
    FEngine->Start(true);
    if (!FEngine->Running()) {
        Invalidate();
        return false;
    }
    return true;
}

bool TImageView::PlayMotionEffect(TMotionEffectRun Run)
{
    const QSize size = viewport()->size();
    if (Run.Effect.Kind == PanZoomKindNone || size.isEmpty() || IsEmpty())
        return false;
    FEngine->Stop();
    FTransitionPrepared = false;
    FFrameIsState = false;
    FRunEndsOnState = false;
    WorkOutMotionRects(Run, size);
    FEngine->BackgroundColor = FBackground.Colour;
    const TRect end = Run.EndRect;
    FLastRunTransparent = false;
    if (!PlayMotionEffectEx(FState, *FEngine, QString(), std::move(Run)))
        return false;
    // Once the run is over the view itself shows the end rectangle.
    ZoomImageViewToRect(FLayout, ToQRectF(end));
    LayoutChanged(true);
    return FEngine->Running();
}

void TImageView::WorkOutMotionRects(TMotionEffectRun &Run, QSize Size)
{
    FState.ClientSize = Size;
    if (!Run.RectsGiven) {
        // The picture may be padded to the view's shape here.
        GetMotionEffectRects(&FState, Size.width(), Size.height(), nullptr, Run.Effect, Run.StartRect,
                             Run.EndRect);
        Run.RectsGiven = true;
    }
    FLayout.Picture = FState.Picture.size();
}

bool TImageView::PrepareMotionEffect(TMotionEffectRun &Run)
{
    const QSize size = viewport()->size();
    if (Run.Effect.Kind == PanZoomKindNone || size.isEmpty() || IsEmpty())
        return false;
    WorkOutMotionRects(Run, size);
    ZoomImageViewToRect(FLayout, ToQRectF(Run.StartRect));
    LayoutChanged(true);
    return true;
}

void TImageView::StopTransition()
{
    FTransitionPrepared = false;
    FEngine->Stop();
}

void TImageView::PauseTransition(bool paused)
{
    FEngine->SetPaused(paused);
}

bool TImageView::TransitionRunning() const
{
    return FEngine->Running();
}

void TImageView::PaintFrame(const QImage &Frame)
{
    CopyFramePixels(FFrame, Frame);
    FShowingFrame = true;
    viewport()->repaint();
}

void TImageView::DrawCanvas(QImage &Frame, const QRect &Rect)
{
    if (!FOverlay)
        return;
    QPainter p(&Frame);
    FOverlay(p, Rect);
}

bool TImageView::PaintBackground(QImage &Picture)
{
    if (Picture.isNull())
        return true;
    const QImage &bg = BackgroundImage(Picture.size());
    QPainter p(&Picture);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, bg);
    return true;
}

// ---- Mouse ----

void TImageView::mousePressEvent(QMouseEvent *Event)
{
    const QPoint pos = Event->position().toPoint();
    emit mousePressed(pos, Event->button(), Event->modifiers());
    FDrag = TDrag::None;
    const bool shift = Event->modifiers().testFlag(Qt::ShiftModifier);
    const bool canScroll = FMouse.testFlag(TImageViewMouse::MovingScroll);
    if (Event->button() == Qt::LeftButton && FMouse.testFlag(TImageViewMouse::SelectZoom) &&
        !(shift && canScroll)) {
        FDrag = TDrag::Select;
    } else if (canScroll && (Event->button() == Qt::MiddleButton || Event->button() == Qt::LeftButton)) {
        FDrag = TDrag::Scroll;
    }
    FDragStart = FDragLast = pos;
    FSelection = QRect();
}

void TImageView::mouseMoveEvent(QMouseEvent *Event)
{
    const QPoint pos = Event->position().toPoint();
    emit mouseMoved(pos, Event->buttons());
    if (FDrag == TDrag::Select) {
        FSelection = QRect(FDragStart, pos).normalized();
        viewport()->update();
    } else if (FDrag == TDrag::Scroll) {
        FLayout.Scroll -= pos - FDragLast;
        LayoutChanged(false);
    }
    FDragLast = pos;
}

void TImageView::mouseReleaseEvent(QMouseEvent *Event)
{
    const QPoint pos = Event->position().toPoint();
    const TDrag drag = FDrag;
    FDrag = TDrag::None;
    if (drag == TDrag::Select) {
        const QRect sel = QRect(FDragStart, pos).normalized();
        FSelection = QRect();
        if (sel.width() >= MinSelectionSide && sel.height() >= MinSelectionSide && !IsEmpty()) {
            ZoomImageViewToRect(FLayout, ImageViewSelectionToPicture(FLayout, sel));
            LayoutChanged(true);
        } else {
            viewport()->update();
        }
    }
    emit mouseReleased(pos, Event->button(), Event->modifiers());
}

void TImageView::mouseDoubleClickEvent(QMouseEvent *Event)
{
    (void)Event;
    emit doubleClicked();
}

} // namespace vtl
