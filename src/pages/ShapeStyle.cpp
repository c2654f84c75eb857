/*
 * Copies pen, brush and gradient settings between a TQShape and the plain TShapeStyle, limiting
 * the numbers on the way back into the shape.
 */
#include "pages/ShapeStyle.h"

namespace vtl {

TShapeStyle ReadShapeStyle(const TQShape &shape)
{
    TShapeStyle s;
    s.ShapeType = shape.Shape();
    s.Framed = shape.Pen().Style != Qt::NoPen;
    s.FrameColor = s.Framed ? shape.Pen().Color : clBlack;
    s.FrameWidth = s.Framed ? shape.Pen().Width : 1;
    s.Filled = shape.Brush().Style != Qt::NoBrush;
    s.Gradient = s.Filled ? shape.GradientStyle() : 0;
    s.FillColor1 = s.Filled ? shape.Brush().Color : clYellow;
    s.FillColor2 = s.Filled ? shape.GradientColor() : clRed;
    return s;
}

void ApplyShapeStyle(TQShape &shape, const TShapeStyle &style)
{
    // Numbers are brought into range before they are cast or used: a type of 90 becomes 74, a
    // frame width of 0 becomes 1.
    const auto type = static_cast<TQShapeType>(std::clamp(style.ShapeType, 0, 74));
    shape.SetShape(type);
    // A line shape gets a solid pen even when Framed is false, so ReadShapeStyle later reports it
    // as framed.
    const bool framed = style.Framed || TQShape::IsLineShape(type);
    shape.SetPen(TQShapePen{style.FrameColor, std::clamp(style.FrameWidth, 1, 100),
                            framed ? Qt::SolidLine : Qt::NoPen});
    shape.SetBrush(TQShapeBrush{style.FillColor1, style.Filled ? Qt::SolidPattern : Qt::NoBrush});
    shape.SetGradientStyle(
        static_cast<TQShapeGradientStyle>(style.Filled ? std::clamp(style.Gradient, 0, 15) : 0));
    shape.SetGradientColor(style.FillColor2);
}

bool ShapeStyleDrawsSomething(const TShapeStyle &style)
{
    return style.Framed || style.Filled || TQShape::IsLineShape(static_cast<TQShapeType>(style.ShapeType));
}

} // namespace vtl
