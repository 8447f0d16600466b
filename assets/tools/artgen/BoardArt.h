#pragma once
// The crate of the board, for use in other art (logo, backgrounds).

#include "assets/tools/artgen/Svg.h"

namespace artgen {

// Draws the crate in a 40 x 40 box at the origin; callers place it with a transform.
void drawCrate(Svg& svg, bool onTarget);

}  // namespace artgen
