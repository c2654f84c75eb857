// An area drawn over a view of the "Frame Properties" dialog: the view's selection (pixels of its
// picture) shaded around and dragged with the mouse. A new one is drawn from where the button went
// down, an existing one is moved when grabbed inside and resized when grabbed at an edge or a corner
// (its grips).
#pragma once

#include "platform/Types.h"

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <cstdint>
#include <functional>

class QPainter;

namespace vtl {

class TImageView;

// What a press on an area view takes hold of: the edges of the box that follow the mouse (a corner
// is two), the whole box, or nothing (a new box is drawn).
enum class TAreaGrip : std::uint8_t
{
    None = 0,
    Left = 1,
    Top = 2,
    Right = 4,
    Bottom = 8,
    TopLeft = Top | Left,
    TopRight = Top | Right,
    BottomLeft = Bottom | Left,
    BottomRight = Bottom | Right,
    Inside = 16
};

// The grip under a client position of a box in client pixels: within margin of an edge (inside or
// outside the box) that edge, near two edges the corner, further in the box itself.
[[nodiscard]] TAreaGrip HitAreaGrip(const QRectF &box, QPointF pos, double margin);

// The box when the grip's edges of original are moved by delta (picture pixels): an edge never passes
// the opposite one (the box keeps at least minSide), and with aspect > 0 (width over height) the box
// keeps that aspect, anchored at the opposite corner or, for one edge, at the middle of the other
// direction.
[[nodiscard]] QRectF ResizeArea(const QRectF &original, TAreaGrip grip, QPointF delta, double aspect,
                                double minSide);

class TAreaViewControl : public QObject
{
public:
    // Changing is called while the area is dragged, Changed once the drag has finished.
    TAreaViewControl(TImageView *view, std::function<void()> changing, std::function<void()> changed);
    // Width over height the selection keeps; 0 leaves it free.
    double Aspect = 0;

private:
    [[nodiscard]] QPointF ToPicture(QPoint pos) const;
    // The selection's box in client pixels; empty when there is none.
    [[nodiscard]] QRectF ClientBox() const;
    void Paint(QPainter &painter) const;
    void Press(QPoint pos, Qt::MouseButton button);
    void Move(QPoint pos);
    void Release();
    // The mouse pointer that tells what a press at pos would take hold of.
    void ShowGripCursor(QPoint pos);

    TImageView *FView;
    std::function<void()> FChanging;
    std::function<void()> FChanged;
    bool FDragging = false;
    TAreaGrip FGrip = TAreaGrip::None;
    QPointF FStart;
    TRect FOriginal;
};

} // namespace vtl
