#pragma once
// The shared shapes of the interface: raised buttons with a darker lip, dialog panels,
// coins and padlocks. Everything is drawn in canvas units.

#include <string>

#include "assets/tools/artgen/Palette.h"
#include "assets/tools/artgen/Svg.h"

namespace artgen {

constexpr double kUiInk = 3.5;  // outline width of interface shapes

// A round raised button filling a size x size box, its face centred 4 units above the
// box centre so that the lip shows below.
void roundButtonBase(Svg& svg, double size, const Tone& tone);
// A rounded rectangle button (d-pad keys, text frames, level buttons).
void rectButtonBase(Svg& svg, double x, double y, double w, double h, double radius, const Tone& tone);
// A dialog panel filling the document, with a coloured header band `header` units tall
// (0 = no band).
void panelBase(Svg& svg, const Tone& headerTone, double header);
void coin(Svg& svg, double cx, double cy, double r);
void padlock(Svg& svg, double cx, double cy, double height, const Tone& tone);

}  // namespace artgen
