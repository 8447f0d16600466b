#pragma once
// The player character, for use outside the board pieces (shop cards, logo).

#include "assets/tools/artgen/Svg.h"

namespace artgen {

// Draws skin 0..2 facing the viewer in a 40 x 40 box at the origin; callers scale
// and place it with a group transform.
void drawPlayerPortrait(Svg& svg, int skin);

}  // namespace artgen
