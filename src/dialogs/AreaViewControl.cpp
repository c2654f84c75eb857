/*
 * Lets the user draw, move and resize a rectangular selection over a picture view, and paints it
 * with a dimmed surrounding and grips. Press() records the grip, the start point and the original
 * selection; Move() derives the new rectangle from those three and stores it in the view's state;
 * Release() ends the drag. Hit testing and painting work in client pixels, while the drag itself
 * is calculated in picture pixels. FChanging is called for each rectangle applied during a drag,
 * and FChanged once when the drag ends.
 */
#include "dialogs/AreaViewControl.h"

#include "render/widgets/ImageView.h"
#include "utility/Rounding.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace vtl {

namespace {

// How far from an edge of the box (client pixels, either side) a press still takes hold of it.
constexpr double GripMargin = 6;
// The side of the squares drawn at the grips.
constexpr double GripSide = 5;
// The smallest side of an area, in picture pixels.
constexpr int MinAreaSide = 2;

// A grip is a set of edge bits, so a corner counts as holding both of its edges.
[[nodiscard]] bool HasEdge(TAreaGrip grip, TAreaGrip edge)
{
    return (static_cast<std::uint8_t>(grip) & static_cast<std::uint8_t>(edge)) != 0;
}

[[nodiscard]] TAreaGrip operator|(TAreaGrip a, TAreaGrip b)
{
    return static_cast<TAreaGrip>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}

// How far a side moved for its size (0 when it kept it).
[[nodiscard]] double RelativeChange(double now, double before)
{
    // Growing from 100 to 150 gives 0.5. A side that started at zero has no ratio, so its new
    // length is used instead.
    return before > 0 ? std::abs(now / before - 1) : std::abs(now);
}

} // namespace

// Finds the nearest vertical and horizontal edge separately and joins those within the margin, so
// being near both gives a corner. For a box from 0 to 100 each way and a margin of 6, (97, 50)
// takes Right and (97, 4) takes the top right corner. In a box narrower than the margin the nearer
// edge wins, and a tie goes to left or top.
TAreaGrip HitAreaGrip(const QRectF &box, QPointF pos, double margin)
{
    if (box.isEmpty() || !box.adjusted(-margin, -margin, margin, margin).contains(pos))
        return TAreaGrip::None;
    const double toLeft = std::abs(pos.x() - box.left());
    const double toRight = std::abs(pos.x() - box.right());
    const double toTop = std::abs(pos.y() - box.top());
    const double toBottom = std::abs(pos.y() - box.bottom());
    TAreaGrip grip = TAreaGrip::None;
    if (std::min(toLeft, toRight) <= margin)
        grip = grip | (toLeft <= toRight ? TAreaGrip::Left : TAreaGrip::Right);
    if (std::min(toTop, toBottom) <= margin)
        grip = grip | (toTop <= toBottom ? TAreaGrip::Top : TAreaGrip::Bottom);
    if (grip != TAreaGrip::None)
        return grip;
    return box.contains(pos) ? TAreaGrip::Inside : TAreaGrip::None;
}

// The delta is the whole distance since the drag began, applied to the original box. Each held
// edge stops minSide short of the opposite one, so the box cannot turn over. An aspect of zero or
// less leaves both sides free.
QRectF ResizeArea(const QRectF &original, TAreaGrip grip, QPointF delta, double aspect, double minSide)
{
    double left = original.left();
    double top = original.top();
    double right = original.right();
    double bottom = original.bottom();
    if (HasEdge(grip, TAreaGrip::Left))
        left = std::min(left + delta.x(), right - minSide);
    if (HasEdge(grip, TAreaGrip::Right))
        right = std::max(right + delta.x(), left + minSide);
    if (HasEdge(grip, TAreaGrip::Top))
        top = std::min(top + delta.y(), bottom - minSide);
    if (HasEdge(grip, TAreaGrip::Bottom))
        bottom = std::max(bottom + delta.y(), top + minSide);
    if (aspect <= 0)
        return {QPointF(left, top), QPointF(right, bottom)};
    const bool horizontal = HasEdge(grip, TAreaGrip::Left) || HasEdge(grip, TAreaGrip::Right);
    const bool vertical = HasEdge(grip, TAreaGrip::Top) || HasEdge(grip, TAreaGrip::Bottom);
    double width = right - left;
    double height = bottom - top;
    // At a corner the side moved furthest for its size leads; the other follows the aspect.
    const bool widthLeads = horizontal && (!vertical || RelativeChange(width, original.width()) >=
                                                            RelativeChange(height, original.height()));
    // With an aspect of 2, dragging the bottom right corner of a 100x50 box by (50, 10) gives
    // 150x60. The width changed by 0.5 and the height by 0.2, so the width leads and the height
    // becomes 75.
    if (widthLeads)
        height = width / aspect;
    else
        width = height * aspect;
    if (width < minSide) {
        width = minSide;
        height = width / aspect;
    }
    // Raising the height can only widen the box again, so both sides meet the minimum afterwards.
    // With an aspect of 4 and a minimum of 2, a width of 1 becomes 2x0.5 and then 8x2.
    if (height < minSide) {
        height = minSide;
        width = height * aspect;
    }
    // The opposite edge stays; a direction with no edge held keeps its middle.
    const double x = HasEdge(grip, TAreaGrip::Left)    ? right - width
                     : HasEdge(grip, TAreaGrip::Right) ? left
                                                       : original.center().x() - width / 2;
    const double y = HasEdge(grip, TAreaGrip::Top)      ? bottom - height
                     : HasEdge(grip, TAreaGrip::Bottom) ? top
                                                        : original.center().y() - height / 2;
    return {x, y, width, height};
}

// The view is the QObject parent and so deletes this object along with itself.
TAreaViewControl::TAreaViewControl(TImageView *view, std::function<void()> changing,
                                   std::function<void()> changed)
    : QObject(view)
    , FView(view)
    , FChanging(std::move(changing))
    , FChanged(std::move(changed))
{
    view->SetMouseInteraction({});
    view->SetOverlay([this](QPainter &painter, const QRect &) { Paint(painter); });
    connect(view, &TImageView::mousePressed, this,
            [this](QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers) { Press(pos, button); });
    connect(view, &TImageView::mouseMoved, this, [this](QPoint pos, Qt::MouseButtons) {
        if (FDragging)
            Move(pos);
        else
            ShowGripCursor(pos);
    });
    connect(view, &TImageView::mouseReleased, this,
            [this](QPoint, Qt::MouseButton, Qt::KeyboardModifiers) { Release(); });
}

QPointF TAreaViewControl::ToPicture(QPoint pos) const
{
    return ImageViewClientToPicture(FView->Layout(), QPointF(pos));
}

// Returns a null rectangle when nothing is selected. Paint() then draws nothing, and HitAreaGrip()
// reports no grip.
QRectF TAreaViewControl::ClientBox() const
{
    const TImageViewState &state = FView->State();
    if (!state.HasSelection)
        return {};
    const TRect &s = state.Selection;
    const QPointF a = ImageViewPictureToClient(FView->Layout(), QPointF(s.Left, s.Top));
    const QPointF b = ImageViewPictureToClient(FView->Layout(), QPointF(s.Right, s.Bottom));
    return QRectF(a, b).normalized();
}

void TAreaViewControl::Paint(QPainter &painter) const
{
    const QRectF box = ClientBox();
    if (box.isNull())
        return;
    QPainterPath outside;
    outside.addRect(QRectF(FView->viewport()->rect()));
    QPainterPath inside;
    inside.addRect(box);
    // Subtracting the box from the viewport leaves the selection itself undimmed.
    painter.fillPath(outside.subtracted(inside), QColor(0, 0, 0, 110));
    painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
    painter.drawRect(box);
    // The grips: the corners and the middles of the edges.
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    // Three positions each way make nine points; leaving out the centre gives the eight grips.
    for (const double x : {box.left(), box.center().x(), box.right()})
        for (const double y : {box.top(), box.center().y(), box.bottom()})
            if (QPointF(x, y) != box.center())
                painter.drawRect(QRectF(x - GripSide / 2, y - GripSide / 2, GripSide, GripSide));
}

void TAreaViewControl::Press(QPoint pos, Qt::MouseButton button)
{
    if (button != Qt::LeftButton || FView->IsEmpty())
        return;
    // Tested in client pixels, so the grips are equally easy to catch at any zoom. Without a
    // selection the result is None, and Move() then draws a new box.
    FGrip = HitAreaGrip(ClientBox(), QPointF(pos), GripMargin);
    FStart = ToPicture(pos);
    FOriginal = FView->State().Selection;
    FDragging = true;
}

// Works from FStart and FOriginal each time and not from the last rectangle, so rounding errors do
// not add up during a long drag.
void TAreaViewControl::Move(QPoint pos)
{
    const QPointF p = ToPicture(pos);
    TRect r;
    if (FGrip == TAreaGrip::Inside) {
        const int dx = static_cast<int>(Round(p.x() - FStart.x()));
        const int dy = static_cast<int>(Round(p.y() - FStart.y()));
        // All four edges shift by the same whole numbers, which keeps the size exact.
        r = MakeRect(FOriginal.Left + dx, FOriginal.Top + dy, FOriginal.Right + dx, FOriginal.Bottom + dy);
    } else if (FGrip != TAreaGrip::None) {
        const QRectF original(QPointF(FOriginal.Left, FOriginal.Top),
                              QPointF(FOriginal.Right, FOriginal.Bottom));
        const QRectF box = ResizeArea(original, FGrip, p - FStart, Aspect, MinAreaSide);
        r = MakeRect(static_cast<int>(Round(box.left())), static_cast<int>(Round(box.top())),
                     static_cast<int>(Round(box.right())), static_cast<int>(Round(box.bottom())));
    } else {
        double w = std::abs(p.x() - FStart.x());
        double h = std::abs(p.y() - FStart.y());
        // With a fixed aspect the height follows the width, and the pointer's vertical position
        // only decides whether the box goes up or down. From (100, 100) to (60, 90) with an aspect
        // of 2, the box is 40x20 with its top left at (60, 80).
        if (Aspect > 0)
            h = w / Aspect;
        const double left = p.x() < FStart.x() ? FStart.x() - w : FStart.x();
        const double top = p.y() < FStart.y() ? FStart.y() - h : FStart.y();
        r = MakeRect(static_cast<int>(Round(left)), static_cast<int>(Round(top)),
                     static_cast<int>(Round(left + w)), static_cast<int>(Round(top + h)));
        // A click or a tiny movement is not applied, so it does not replace the existing
        // selection.
        if (r.Width() < MinAreaSide || r.Height() < MinAreaSide)
            return;
    }
    // The state is written before the callback, so FChanging already finds the new selection
    // there.
    SelectViewRect(FView->State(), r);
    FView->OverlayChanged();
    FChanging();
}

void TAreaViewControl::Release()
{
    if (!FDragging)
        return;
    // Cleared before the callback, so mouse movement handled from there on only updates the
    // cursor.
    FDragging = false;
    FChanged();
}

// Uses the same hit test and margin as Press(), so the cursor announces the grip a press would
// take.
void TAreaViewControl::ShowGripCursor(QPoint pos)
{
    const TAreaGrip grip =
        FView->IsEmpty() ? TAreaGrip::None : HitAreaGrip(ClientBox(), QPointF(pos), GripMargin);
    QWidget *viewport = FView->viewport();
    switch (grip) {
    case TAreaGrip::TopLeft:
    case TAreaGrip::BottomRight:
        viewport->setCursor(Qt::SizeFDiagCursor);
        break;
    case TAreaGrip::TopRight:
    case TAreaGrip::BottomLeft:
        viewport->setCursor(Qt::SizeBDiagCursor);
        break;
    case TAreaGrip::Left:
    case TAreaGrip::Right:
        viewport->setCursor(Qt::SizeHorCursor);
        break;
    case TAreaGrip::Top:
    case TAreaGrip::Bottom:
        viewport->setCursor(Qt::SizeVerCursor);
        break;
    case TAreaGrip::Inside:
        viewport->setCursor(Qt::SizeAllCursor);
        break;
    case TAreaGrip::None:
        viewport->unsetCursor();
        break;
    }
}

} // namespace vtl
