// The shape object on a page form: a widget that paints its shape and hands mouse presses, moves and
// releases to the shape's drag behaviour, following the bounds the drag gives.
#pragma once

#include "render/Shape.h"

#include <QWidget>

namespace vtl {

class TQShapeControl : public QWidget
{
public:
    explicit TQShapeControl(QWidget *Parent = nullptr);

    TQShape &Shape() { return FShape; }
    const TQShape &Shape() const { return FShape; }

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;

private:
    TQShape FShape;
};

} // namespace vtl
