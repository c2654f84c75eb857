// An area drawn over a view of the "Frame Properties" dialog: the view's selection (pixels of its
// picture) shaded around and dragged with the mouse, a new one drawn from where the button went down,
// an existing one moved when grabbed inside.
#pragma once

#include "platform/Types.h"

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <functional>

class QPainter;

namespace vtl {

class TImageView;

class TAreaViewControl : public QObject
{
public:
    // Changing is called while the area is dragged, Changed once the drag has finished.
    TAreaViewControl(TImageView *view, std::function<void()> changing, std::function<void()> changed);
    // Width over height the selection keeps; 0 leaves it free.
    double Aspect = 0;

private:
    [[nodiscard]] QPointF ToPicture(QPoint pos) const;
    void Paint(QPainter &painter) const;
    void Press(QPoint pos, Qt::MouseButton button);
    void Move(QPoint pos);
    void Release();

    TImageView *FView;
    std::function<void()> FChanging;
    std::function<void()> FChanged;
    bool FDragging = false;
    bool FMoving = false;
    QPointF FStart;
    TRect FOriginal;
};

} // namespace vtl
