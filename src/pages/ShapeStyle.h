// A shape's style as the shape dialog and the default for new shapes keep it.
#pragma once

#include "model/ProjectTypes.h"
#include "render/Shape.h"

namespace vtl {

// The style of a shape: outline from a solid pen, fill from a solid brush (else black 1 and no
// gradient, yellow and red).
TShapeStyle ReadShapeStyle(const TQShape &shape);
void ApplyShapeStyle(TQShape &shape, const TShapeStyle &style);
// A style that draws something: a line shape always does (its outline is forced on).
bool ShapeStyleDrawsSomething(const TShapeStyle &style);

} // namespace vtl
