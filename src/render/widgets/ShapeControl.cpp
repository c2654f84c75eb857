/*
 * Ties a shape to a widget: paint and mouse events go to the shape, whose callbacks repaint the
 * widget or move it to the bounds a drag gives.
 */
#include "render/widgets/ShapeControl.h"

#include <QMouseEvent>
#include <QPainter>

namespace vtl {

TQShapeControl::TQShapeControl(QWidget *Parent)
    : QWidget(Parent)
{
    resize(65, 65);
    FShape.SetBounds(geometry());
    FShape.OnRepaint = [this] { update(); };
    // Bounds the widget already has are skipped, so handing its own geometry to the shape moves
    // nothing.
    FShape.OnBoundsChanged = [this](const QRect &bounds) {
        if (geometry() != bounds)
            setGeometry(bounds);
    };
}

void TQShapeControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    FShape.DrawShape(painter, width(), height());
}

void TQShapeControl::mousePressEvent(QMouseEvent *Event)
{
    // The drag starts from where the widget is now, however it was placed.
    FShape.SetBounds(geometry());
    FShape.MouseDown(Event->button(), Event->position().toPoint());
    QWidget::mousePressEvent(Event);
}

void TQShapeControl::mouseMoveEvent(QMouseEvent *Event)
{
    FShape.MouseMove(Event->position().toPoint());
    QWidget::mouseMoveEvent(Event);
}

void TQShapeControl::mouseReleaseEvent(QMouseEvent *Event)
{
    FShape.MouseUp(Event->button());
    QWidget::mouseReleaseEvent(Event);
}

} // namespace vtl
