#pragma once
// A small rounded lettering style built from thick strokes with round ends, so that
// words become plain SVG paths (the game's rasteriser cannot draw text).

#include <string>

#include "assets/tools/artgen/Svg.h"

namespace artgen {

struct Lettering {
    double capHeight = 100.0;    // height of capitals and ascenders, canvas units
    double weight = 20.0;        // stroke width at capHeight 100
    double spacing = 8.0;        // extra advance between letters at capHeight 100
};

// Width of the word in canvas units when set at the lettering's size.
double wordWidth(const std::string& word, const Lettering& lettering);

// Draws the word with its baseline at y, starting at x: an outline pass in `ink`
// (`outline` units wider on each side) under a pass in `colour`. `lift` offsets a
// darker duplicate downward for a soft 3-D edge (0 = none).
void drawWord(Svg& svg, const std::string& word, double x, double baseline, const Lettering& lettering,
              const std::string& colour, const std::string& ink, double outline, const std::string& liftColour,
              double lift);

}  // namespace artgen
