// The standard drawing routines of the named transitions that the engine does not draw itself: the
// rectangle, region, shape, word, random, pacman, twist and overlay families.
#pragma once

#include "render/TransitionEffects.h"

namespace vtl {

// The standard routine of type; nullptr for the types the engine draws itself, 0, 260 and beyond.
TIETransitionRoutine StandardTransitionRoutine(int type);

} // namespace vtl
