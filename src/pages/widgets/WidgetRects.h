// A widget's geometry as the designer's rectangles: left, top, right and bottom in its parent.
#pragma once

#include "platform/Types.h"

#include <QWidget>

namespace vtl {

[[nodiscard]] inline TRect WidgetRect(const QWidget *W)
{
    const QRect g = W->geometry();
    return {g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
}

[[nodiscard]] inline TRect OffsetRect(const TRect &R, int Dx, int Dy)
{
    return {R.Left + Dx, R.Top + Dy, R.Right + Dx, R.Bottom + Dy};
}

} // namespace vtl
