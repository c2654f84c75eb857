/*
 * Drives the shape control with made-up mouse events and paints it into an image, with no window
 * shown. Positions are in the control's own coordinates, so a drag counts from its press. Each
 * drag starts from the geometry the last one left.
 */
#include "render/widgets/ShapeControl.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace vtl {
namespace {

// Delivery is synchronous, so the geometry can be checked as soon as this returns.
void Send(QWidget &widget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), widget.mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

TEST(QShapeControl, DragsMoveAndSizeTheWidget)
{
    QWidget page;
    page.resize(400, 300);
    TQShapeControl control(&page);
    control.setGeometry(50, 40, 60, 30);
    control.Shape().SetActiveMouse(true);

    control.Shape().SetMouseMode(mmMoveObject);
    Send(control, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    Send(control, QEvent::MouseMove, {30, 5}, Qt::NoButton, Qt::LeftButton);
    Send(control, QEvent::MouseButtonRelease, {30, 5}, Qt::LeftButton, Qt::NoButton);
    // The drag of (20, -5) takes (50, 40) to (70, 35); the release must not shift it again.
    EXPECT_EQ(control.geometry(), QRect(70, 35, 60, 30));

    control.Shape().SetMouseMode(mmSizeObject);
    Send(control, QEvent::MouseButtonPress, {59, 29}, Qt::LeftButton, Qt::LeftButton);
    Send(control, QEvent::MouseMove, {-50, -50}, Qt::NoButton, Qt::LeftButton);
    Send(control, QEvent::MouseButtonRelease, {-50, -50}, Qt::LeftButton, Qt::NoButton);
    // 60 - 109 and 30 - 79 are negative, so the size stops at 1 x 1.
    EXPECT_EQ(control.geometry(), QRect(70, 35, 1, 1));

    Send(control, QEvent::MouseButtonPress, {0, 0}, Qt::LeftButton, Qt::LeftButton);
    Send(control, QEvent::MouseMove, {79, 39}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(control.geometry(), QRect(70, 35, 80, 40));
}

TEST(QShapeControl, PaintsItsShape)
{
    TQShapeControl control;
    control.setAutoFillBackground(false);
    control.Shape().SetBrush({clRed, Qt::SolidPattern});
    control.Shape().SetShape(jstCircle);
    control.resize(80, 40);
    QImage image(80, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Without DrawWindowBackground the white fill stays wherever the shape does not paint.
    control.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixel(40, 20), qRgb(255, 0, 0));
    // The circle spans x 20 to 60; an ellipse filling the box would cover this pixel.
    EXPECT_EQ(image.pixel(5, 20), qRgb(255, 255, 255)); // a circle, not the whole box
}

} // namespace
} // namespace vtl
