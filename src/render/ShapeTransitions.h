// The transitions that show the incoming picture through shapes (circles, hearts, stars, explosions,
// crosses, lightning bolts, diamonds, the word), random layouts (boxes, puzzle pieces, scattered
// shapes), behind a pacman eating the outgoing picture, by twisting pictures into parallelograms, and
// the overlay slides that move a transparent picture in over the outgoing one.
#pragma once

#include "render/TransitionEffects.h"

namespace vtl {

// True for the types drawn here.
bool IsShapeTransition(int type);
// Draws the frame of type on frame.Canvas.
void DrawShapeTransition(int type, const TIETransitionFrame &frame);

// The pacman mouth phase (0 to 3) of a frame: in a timed run it advances on the engine's clock every
// 100 ms; in offline frames it follows the progress, so a video does not depend on rendering speed.
int PacmanMouthPhase(const TIETransitionFrame &frame);

} // namespace vtl
