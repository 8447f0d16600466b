// The logo: the word "Crateline" as rounded stroke lettering beside a tumbling crate,
// and the crate mark alone.

#include "assets/tools/artgen/ArtPiece.h"
#include "assets/tools/artgen/BoardArt.h"
#include "assets/tools/artgen/Palette.h"
#include "assets/tools/artgen/StrokeFont.h"

namespace artgen {

namespace {

using namespace palette;

void sparkle(Svg& svg, double cx, double cy, double r) {
    PathData p;
    p.M(cx, cy - r).Q(cx, cy, cx + r, cy).Q(cx, cy, cx, cy + r).Q(cx, cy, cx - r, cy).Q(cx, cy, cx, cy - r).Z();
    svg.path(p, outlined(kYellow.light, kInk, 2.5));
}

void crateMark(Svg& svg, double cx, double cy, double size, double angle) {
    svg.ellipse(cx, cy + size * 0.52, size * 0.42, size * 0.07, fill(kShadow, 0.3));
    svg.open("translate(" + num(cx) + " " + num(cy) + ") rotate(" + num(angle) + ") scale(" + num(size / 40) +
             ") translate(-20 -20)");
    drawCrate(svg, false);
    svg.close();
}

Svg logo() {
    Svg svg(900, 280);
    crateMark(svg, 130, 134, 190, -9);
    sparkle(svg, 222, 44, 16);
    sparkle(svg, 40, 218, 10);
    // Sized so that the word fills the 610 units right of the crate.
    Lettering lettering;
    lettering.weight = 19;
    lettering.spacing = 8;
    lettering.capHeight = 100.0 * 610.0 / wordWidth("Crateline", lettering);
    drawWord(svg, "Crateline", 262, 140 + lettering.capHeight / 2, lettering, kWhite, kInk, 7, kOrange.base, 12);
    return svg;
}

Svg logoMark() {
    Svg svg(200, 200);
    crateMark(svg, 100, 96, 150, -8);
    sparkle(svg, 170, 30, 13);
    return svg;
}

}  // namespace

void addLogoArt(ArtSet& set) {
    set.add("logo/logo.svg", "game logo: the word Crateline (as paths) beside a crate; logo scene and main menu", logo());
    set.add("logo/logo_mark.svg", "crate mark alone (icon, loading screen)", logoMark());
}

}  // namespace artgen
