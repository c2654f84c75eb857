#include "dialogs/AreaViewControl.h"

#include "render/widgets/ImageView.h"
#include "utility/Rounding.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace vtl {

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
    connect(view, &TImageView::mouseMoved, this, [this](QPoint pos, Qt::MouseButtons) { Move(pos); });
    connect(view, &TImageView::mouseReleased, this,
            [this](QPoint, Qt::MouseButton, Qt::KeyboardModifiers) { Release(); });
}

QPointF TAreaViewControl::ToPicture(QPoint pos) const
{
    return ImageViewClientToPicture(FView->Layout(), QPointF(pos));
}

void TAreaViewControl::Paint(QPainter &painter) const
{
    const TImageViewState &state = FView->State();
    if (!state.HasSelection)
        return;
    const TRect &s = state.Selection;
    const QPointF a = ImageViewPictureToClient(FView->Layout(), QPointF(s.Left, s.Top));
    const QPointF b = ImageViewPictureToClient(FView->Layout(), QPointF(s.Right, s.Bottom));
    const QRectF box = QRectF(a, b).normalized();
    QPainterPath outside;
    outside.addRect(QRectF(FView->viewport()->rect()));
    QPainterPath inside;
    inside.addRect(box);
    painter.fillPath(outside.subtracted(inside), QColor(0, 0, 0, 110));
    painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
    painter.drawRect(box);
}

void TAreaViewControl::Press(QPoint pos, Qt::MouseButton button)
{
    if (button != Qt::LeftButton || FView->IsEmpty())
        return;
    const QPointF p = ToPicture(pos);
    const TImageViewState &state = FView->State();
    const TRect &s = state.Selection;
    FMoving =
        state.HasSelection && p.x() >= s.Left && p.x() <= s.Right && p.y() >= s.Top && p.y() <= s.Bottom;
    FStart = p;
    FOriginal = s;
    FDragging = true;
}

void TAreaViewControl::Move(QPoint pos)
{
    if (!FDragging)
        return;
    const QPointF p = ToPicture(pos);
    TRect r;
    if (FMoving) {
        const int dx = static_cast<int>(Round(p.x() - FStart.x()));
        const int dy = static_cast<int>(Round(p.y() - FStart.y()));
        r = MakeRect(FOriginal.Left + dx, FOriginal.Top + dy, FOriginal.Right + dx, FOriginal.Bottom + dy);
    } else {
        double w = std::abs(p.x() - FStart.x());
        double h = std::abs(p.y() - FStart.y());
        if (Aspect > 0)
            h = w / Aspect;
        const double left = p.x() < FStart.x() ? FStart.x() - w : FStart.x();
        const double top = p.y() < FStart.y() ? FStart.y() - h : FStart.y();
        r = MakeRect(static_cast<int>(Round(left)), static_cast<int>(Round(top)),
                     static_cast<int>(Round(left + w)), static_cast<int>(Round(top + h)));
        if (r.Width() < 2 || r.Height() < 2)
            return;
    }
    SelectViewRect(FView->State(), r);
    FView->OverlayChanged();
    FChanging();
}

void TAreaViewControl::Release()
{
    if (!FDragging)
        return;
    FDragging = false;
    FChanged();
}

} // namespace vtl
