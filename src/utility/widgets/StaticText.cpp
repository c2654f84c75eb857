/*
 * Draws one line of text centred on a filled background and keeps the widget as large as the text
 * plus its spacings. Each setter goes through Set in the header, which calls AdjustSize and asks
 * for a repaint; a font change reaches AdjustSize through changeEvent. Mouse events go to the base
 * class first and are then passed on as signals. CanvasLine is a separate helper.
 */
#include "utility/widgets/StaticText.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vtl {

void CanvasLine(QPainter &painter, int x1, int y1, int x2, int y2)
{
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    // Equal points draw nothing; going on would divide by 0 below.
    if (steps == 0)
        return;
    // The last pixel before the end point, along the line.
    const int ex = x1 + static_cast<int>(std::lround(double(dx) * (steps - 1) / steps));
    // From (0, 0) to (4, 2) there are 4 steps: ex = lround(4 * 3 / 4) = 3 and ey = lround(2 * 3 /
    // 4) = 2, so the line ends at (3, 2).
    const int ey = y1 + static_cast<int>(std::lround(double(dy) * (steps - 1) / steps));
    painter.drawLine(x1, y1, ex, ey);
}

TQStaticText::TQStaticText(QWidget *parent)
    : QWidget(parent)
{
    AdjustSize();
}

QSize TQStaticText::ContentSize() const
{
    const QSize extent = QFontMetrics(font()).size(Qt::TextSingleLine, FCaption);
    return {FSpacingLeft + extent.width() + FSpacingRight, FSpacingTop + extent.height() + FSpacingBottom};
}

QSize TQStaticText::sizeHint() const
{
    return FAutoSize ? ContentSize() : size();
}

void TQStaticText::AdjustSize()
{
    if (!FAutoSize)
        return;
    resize(ContentSize());
    updateGeometry();
}

void TQStaticText::paintEvent(QPaintEvent *)
{
    if (!parentWidget())
        return;
    QPainter p(this);
    p.fillRect(rect(), ColorToQColor(FColor));
    const int innerW = width() - FSpacingLeft - FSpacingRight;
    const int innerH = height() - FSpacingTop - FSpacingBottom;
    const QSize text = QFontMetrics(font()).size(Qt::TextSingleLine, FCaption);
    p.setFont(font());
    p.setPen(isEnabled() ? palette().color(QPalette::WindowText)
                         : palette().color(QPalette::Disabled, QPalette::WindowText));
    p.drawText(QRect(FSpacingLeft + (innerW - text.width()) / 2, FSpacingTop + (innerH - text.height()) / 2,
                     text.width(), text.height()),
               Qt::TextSingleLine, FCaption);
}

void TQStaticText::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // A release after the pointer was dragged off the widget is no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT OnClick();
}

void TQStaticText::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    Q_EMIT OnMouseEnter();
}

void TQStaticText::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    Q_EMIT OnMouseLeave();
}

void TQStaticText::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        AdjustSize();
    QWidget::changeEvent(event);
}

} // namespace vtl
