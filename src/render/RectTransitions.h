// The transitions that move, copy or stretch rectangles of the pictures: expands, wipes, build-ups,
// unrolls, slides, shrinks, quarters, and the pushes and squeezes that move the outgoing picture.
#pragma once

#include "render/TransitionEffects.h"

namespace vtl {

// True for the types drawn here (31 to 76 and 151 to 158).
bool IsRectTransition(int type);
// Draws the frame of type on frame.Canvas.
void DrawRectTransition(int type, const TIETransitionFrame &frame);

} // namespace vtl
