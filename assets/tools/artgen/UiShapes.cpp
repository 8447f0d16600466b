/*
 * Draws the raised interface shapes into a caller's Svg by painting from back to front. Each shape
 * lays down its dark lip or shadow first, then the gradient face that covers most of it, then the
 * highlights, so the order of calls is the stacking order. Svg.linear gives back a string that
 * serves as the fill of the next shape, and its equal x values make every gradient run vertically.
 */
#include "assets/tools/artgen/UiShapes.h"

#include <algorithm>

#include "assets/tools/artgen/Icons.h"

namespace artgen {

using namespace palette;

void roundButtonBase(Svg& svg, double size, const Tone& tone) {
    // The radius leaves room for the lip and half the outline: at size 100, r is 45.5 and cy 47,
    // so the lip ends at 52 + 45.5 + 1.75 = 99.25.
    const double r = size / 2 - 4.5, cx = size / 2, cy = size / 2 - 3;
    svg.circle(cx, cy + 5, r, outlined(tone.dark, kInk, kUiInk));
    std::string face = svg.linear(0, cy - r, 0, cy + r, {{0, tone.light}, {0.55, tone.base}, {1, tone.base}});
    svg.circle(cx, cy, r, outlined(face, kInk, kUiInk));
    svg.ellipse(cx, cy - r * 0.55, r * 0.58, r * 0.2, fill(kWhite, 0.35));
}

void rectButtonBase(Svg& svg, double x, double y, double w, double h, double radius, const Tone& tone) {
    // Face and lip are both h - lip tall and offset by lip, so together they span exactly h: at h
    // = 80 the face covers y to y + 73 and the lip shows for the last 7.
    const double lip = h > 70 ? 7 : 5;
    svg.rect(x, y + lip, w, h - lip, radius, outlined(tone.dark, kInk, kUiInk));
    std::string face = svg.linear(0, y, 0, y + h - lip, {{0, tone.light}, {0.6, tone.base}, {1, tone.base}});
    svg.rect(x, y, w, h - lip, radius, outlined(face, kInk, kUiInk));
    double inset = std::min(radius, 14.0);
    svg.path(PathData().M(x + inset, y + 6).H(x + w - inset).str(), line(kWhite, 3, 0.4));
}

void panelBase(Svg& svg, const Tone& headerTone, double header) {
    const double w = svg.width(), h = svg.height();
    const double r = 30;
    svg.rect(8, 14, w - 16, h - 18, r, fill(kShadow, 0.3));
    std::string body = svg.linear(0, 0, 0, h, {{0, kCream}, {1, kCreamShade}});
    svg.rect(4, 4, w - 8, h - 16, r, outlined(body, kInk, 5));
    if (header > 0) {
        std::string band = svg.linear(0, 4, 0, 4 + header, {{0, headerTone.light}, {1, headerTone.base}});
        // Starts 6.5 in, at the inner edge of the 5-wide outline centred on 4, and ends at 4 +
        // header, where the ink line covers the seam.
        svg.path(roundedRect(6.5, 6.5, w - 13, header - 2.5, r - 2.5, r - 2.5, 0, 0), fill(band));
        svg.path(PathData().M(6.5, 4 + header).H(w - 6.5).str(), line(kInk, 4));
        svg.path(PathData().M(30, 16).H(w - 30).str(), line(kWhite, 4, 0.35));
    }
    // The header terms cancel at the bottom edge, which stays at h - 24 for any header.
    svg.rect(16, 4 + header + 12, w - 32, h - 16 - header - 24, r - 12, line(kCreamShade, 3));
}

void coin(Svg& svg, double cx, double cy, double r) {
    svg.circle(cx, cy + r * 0.12, r, outlined(kYellow.dark, kInk, r * 0.14));
    std::string face = svg.linear(0, cy - r, 0, cy + r, {{0, kYellow.light}, {1, kYellow.base}});
    svg.circle(cx, cy, r, outlined(face, kInk, r * 0.14));
    svg.circle(cx, cy, r * 0.66, line(kYellow.dark, r * 0.1));
    // An embossed crate mark.
    double s = r * 0.5;
    svg.rect(cx - s / 2, cy - s / 2, s, s, s * 0.18, outlined(kYellow.light, kYellow.dark, r * 0.08));
    svg.path(PathData().M(cx - s / 2, cy - s / 2).L(cx + s / 2, cy + s / 2).str(), line(kYellow.dark, r * 0.08));
    svg.ellipse(cx - r * 0.35, cy - r * 0.5, r * 0.22, r * 0.1, fill(kWhite, 0.7));
}

void padlock(Svg& svg, double cx, double cy, double height, const Tone& tone) {
    const double s = height / 100.0;
    // Maps the 100-unit design box so that its point (50, 50) lands on (cx, cy); the group must be
    // closed below or later shapes would inherit the transform.
    svg.open("translate(" + num(cx - 50 * s) + " " + num(cy - 50 * s) + ") scale(" + num(s) + ")");
    svg.path(PathData().M(30, 46).V(30).A(20, 20, 0, false, true, 70, 30).V(46).str(), line(kInk, 20));
    // The same path at half the width leaves 5 units of ink on either side.
    svg.path(PathData().M(30, 46).V(30).A(20, 20, 0, false, true, 70, 30).V(46).str(), line(kGrey.light, 10));
    std::string body = svg.linear(0, 42, 0, 96, {{0, tone.light}, {1, tone.base}});
    // Starts at 42, above the shackle's ends at 46, to hide them.
    svg.rect(14, 42, 72, 54, 12, outlined(body, kInk, 6));
    svg.circle(50, 64, 7, fill(kInk));
    svg.path(PathData().M(50, 66).V(80).str(), line(kInk, 7));
    svg.path(PathData().M(24, 52).H(76).str(), line(kWhite, 4, 0.45));
    svg.close();
}

}  // namespace artgen
