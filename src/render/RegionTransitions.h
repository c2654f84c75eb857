// The transitions that show the incoming picture through a region growing with the progress: curved
// wipes, bars and crisscrosses, shreds, speckles, blinds, grids of small shapes, polygon wipes,
// zigzags, sweeps and rotations.
#pragma once

#include "render/TransitionEffects.h"

namespace vtl {

// True for the types drawn here.
bool IsRegionTransition(int type);
// Draws the frame of type on frame.Canvas.
void DrawRegionTransition(int type, const TIETransitionFrame &frame);

} // namespace vtl
