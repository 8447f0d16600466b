/*
 * Turns an icon kind into shapes in a 100-unit design box and paints them on a canvas at a given
 * place, size and colour. iconMarks holds the geometry, with small helpers for points on a circle,
 * arrowheads, turned triangles and ellipses. drawIcon fetches those marks, opens one scaled group
 * and walks the list three times: ink silhouettes, then colour, then thin ink details. The filled
 * flag and the width of a mark decide which passes draw it, so the geometry knows nothing of
 * colours or outlines. No state is kept between calls.
 */
#include "assets/tools/artgen/Icons.h"

#include <cmath>
#include <numbers>

namespace artgen {

namespace {

// The width of 0 is not read for a filled mark, because drawIcon tests the filled flag first.
IconMark filledMark(const std::string& d) { return {d, true, 0.0}; }
// A width of 0 has its own meaning here: drawIcon leaves such a stroke out of the outline and
// colour passes and draws it last as a thin ink line.
IconMark strokeMark(const std::string& d, double width) { return {d, false, width}; }

// Point on a circle, angle in degrees, measured clockwise on screen from the +x axis.
std::pair<double, double> onCircle(double cx, double cy, double r, double degrees) {
    // Screen y grows downward, so a growing angle turns clockwise: 90 gives the bottom point (cx,
    // cy + r) and -90 the top one.
    double a = degrees * std::numbers::pi / 180.0;
    return {cx + r * std::cos(a), cy + r * std::sin(a)};
}

// An arrowhead whose tip is at (x, y), pointing along `degrees`.
std::string arrowHead(double x, double y, double degrees, double length, double halfWidth) {
    double a = degrees * std::numbers::pi / 180.0;
    double dx = std::cos(a), dy = std::sin(a);
    // Steps back from the tip by length to the middle of the base; the two base corners then lie
    // halfWidth to either side, at right angles to the direction. For tip (14, 38), 180 degrees,
    // length 26 and half width 17, the middle is (40, 38) and the corners are (40, 21) and (40,
    // 55).
    double bx = x - dx * length, by = y - dy * length;
    return roundedPolygon({{x, y}, {bx - dy * halfWidth, by + dx * halfWidth}, {bx + dy * halfWidth, by - dx * halfWidth}},
                          3.0);
}

std::vector<IconMark> dpadArrow(double degrees) {
    // A chunky rounded triangle pointing right, turned to the direction.
    std::vector<std::pair<double, double>> pts = {{80, 50}, {30, 20}, {30, 80}};
    double a = degrees * std::numbers::pi / 180.0;
    for (auto& [x, y] : pts) {
        // Rotates about the box centre (50, 50), so the four directions share one pivot. With 90
        // degrees the tip (80, 50) has the offset (30, 0) and lands on (50, 80), pointing down. x
        // and y are references into pts, so both new values must be computed before either is
        // stored.
        double dx = x - 50, dy = y - 50;
        double nx = 50 + dx * std::cos(a) - dy * std::sin(a);
        double ny = 50 + dx * std::sin(a) + dy * std::cos(a);
        x = nx;
        y = ny;
    }
    return {filledMark(roundedPolygon(pts, 7))};
}

// A closed ellipse as path data (two half arcs).
std::string ellipsePath(double cx, double cy, double rx, double ry) {
    // Two arcs are needed because an SVG arc that ends where it starts draws nothing. The first
    // runs over the top from left to right, the second returns along the bottom.
    return PathData().M(cx - rx, cy).A(rx, ry, 0, false, true, cx + rx, cy).A(rx, ry, 0, false, true, cx - rx, cy).Z().str();
}

// Keeps to x 14 to 50, leaving the right half free for the sound waves or the cross, and gives
// both sound icons the same speaker in the same place.
std::vector<IconMark> speaker() {
    return {filledMark(roundedPolygon({{14, 38}, {30, 38}, {50, 20}, {50, 80}, {30, 62}, {14, 62}}, 4))};
}

}  // namespace

std::vector<IconMark> iconMarks(IconKind kind) {
    switch (kind) {
    case IconKind::Pause:
        return {filledMark(roundedRect(26, 22, 17, 56, 6, 6, 6, 6)), filledMark(roundedRect(57, 22, 17, 56, 6, 6, 6, 6))};
    case IconKind::Play:
        return {filledMark(roundedPolygon({{32, 20}, {80, 50}, {32, 80}}, 8))};
    case IconKind::Undo:
        // The half circle has radius 20 because it joins the lines at y 38 and y 78. The upper
        // line starts at x 34, 6 units inside the arrowhead, whose base is at x 40, so no gap
        // shows between them.
        return {strokeMark(PathData().M(34, 38).H(58).A(20, 20, 0, false, true, 58, 78).H(40).str(), 12),
                filledMark(arrowHead(14, 38, 180, 26, 17))};
    case IconKind::Restart: {
        // A clockwise arrow round a circle, its head at the top right.
        auto [sx, sy] = onCircle(50, 54, 29, -58);
        auto [ex, ey] = onCircle(50, 54, 29, -4);
        // The clockwise direction of travel on a circle is the angle plus 90, here 32 degrees.
        double tangent = -58 + 90;
        double a = tangent * std::numbers::pi / 180.0;
        // The arc leaves the head end and goes counter-clockwise the long way round, 306 of 360
        // degrees, hence the large-arc flag true and the sweep flag false. The tip sits 16 units
        // ahead of the arc's end and the head is 26 long, so its base overlaps the stroke by about
        // 10 units.
        return {strokeMark(PathData().M(sx, sy).A(29, 29, 0, true, false, ex, ey).str(), 11),
                filledMark(arrowHead(sx + 16 * std::cos(a), sy + 16 * std::sin(a), tangent, 26, 17))};
    }
    case IconKind::Skip:
        return {filledMark(roundedPolygon({{14, 24}, {46, 50}, {14, 76}}, 5)),
                filledMark(roundedPolygon({{42, 24}, {74, 50}, {42, 76}}, 5)),
                filledMark(roundedRect(74, 24, 12, 52, 5, 5, 5, 5))};
    case IconKind::ArrowRight: return dpadArrow(0);
    case IconKind::ArrowDown: return dpadArrow(90);
    case IconKind::ArrowLeft: return dpadArrow(180);
    case IconKind::ArrowUp: return dpadArrow(270);
    case IconKind::SoundOn: {
        auto marks = speaker();
        // Both waves bulge to the right. A radius must be at least half the distance between the
        // arc's ends, 14 here and 26 for the outer wave, or SVG enlarges it.
        marks.push_back(strokeMark(PathData().M(62, 36).A(17, 17, 0, false, true, 62, 64).str(), 8));
        marks.push_back(strokeMark(PathData().M(72, 24).A(30, 30, 0, false, true, 72, 76).str(), 8));
        return marks;
    }
    case IconKind::SoundOff: {
        auto marks = speaker();
        marks.push_back(strokeMark(PathData().M(62, 38).L(84, 62).M(84, 38).L(62, 62).str(), 10));
        return marks;
    }
    case IconKind::Shop:
        return {strokeMark(PathData().M(10, 22).H(24).L(34, 62).H(76).str(), 9),
                filledMark(roundedPolygon({{24, 30}, {88, 30}, {80, 58}, {32, 58}}, 5)),
                filledMark(ellipsePath(40, 77, 8, 8)), filledMark(ellipsePath(70, 77, 8, 8))};
    case IconKind::Exit:
        // The shaft stops at x 70, past the head's base at x 64, so the two join. Back and
        // NextLevel use the same 6-unit overlap.
        return {strokeMark(PathData().M(48, 20).H(24).V(80).H(48).str(), 10),
                strokeMark(PathData().M(42, 50).H(70).str(), 11), filledMark(arrowHead(88, 50, 0, 24, 17))};
    case IconKind::ChevronLeft:
        return {strokeMark(PathData().M(62, 20).L(34, 50).L(62, 80).str(), 16)};
    case IconKind::ChevronRight:
        return {strokeMark(PathData().M(38, 20).L(66, 50).L(38, 80).str(), 16)};
    case IconKind::Back:
        return {strokeMark(PathData().M(82, 50).H(40).str(), 13), filledMark(arrowHead(14, 50, 180, 32, 22))};
    case IconKind::NextLevel:
        return {strokeMark(PathData().M(18, 50).H(60).str(), 13), filledMark(arrowHead(86, 50, 0, 32, 22))};
    case IconKind::Menu:
        return {filledMark(roundedRect(20, 20, 26, 26, 7, 7, 7, 7)), filledMark(roundedRect(54, 20, 26, 26, 7, 7, 7, 7)),
                filledMark(roundedRect(20, 54, 26, 26, 7, 7, 7, 7)), filledMark(roundedRect(54, 54, 26, 26, 7, 7, 7, 7))};
    case IconKind::Check:
        return {strokeMark(PathData().M(22, 52).L(42, 72).L(78, 30).str(), 15)};
    case IconKind::Cross:
        return {strokeMark(PathData().M(28, 28).L(72, 72).M(72, 28).L(28, 72).str(), 15)};
    case IconKind::Refresh: {
        // Two arcs of 130 degrees, the second being the first turned half round the centre. Each
        // is under 180 degrees, so the large-arc flag stays false. The heads point along the arc's
        // direction at its end: 330 + 90 is 60 after a full turn, and 150 + 90 is 240.
        auto [a1x, a1y] = onCircle(50, 50, 27, 200);
        auto [a2x, a2y] = onCircle(50, 50, 27, 330);
        auto [b1x, b1y] = onCircle(50, 50, 27, 20);
        auto [b2x, b2y] = onCircle(50, 50, 27, 150);
        return {strokeMark(PathData().M(a1x, a1y).A(27, 27, 0, false, true, a2x, a2y).str(), 10),
                strokeMark(PathData().M(b1x, b1y).A(27, 27, 0, false, true, b2x, b2y).str(), 10),
                filledMark(arrowHead(a2x + 8, a2y + 12, 60, 22, 15)),
                filledMark(arrowHead(b2x - 8, b2y - 12, 240, 22, 15))};
    }
    case IconKind::Copy:
        return {strokeMark(roundedRect(18, 16, 40, 48, 7, 7, 7, 7), 8), filledMark(roundedRect(38, 34, 44, 52, 8, 8, 8, 8))};
    case IconKind::Hint:
        // A light bulb: the glass, its collar and the cap.
        return {filledMark(PathData().M(36, 62).Q(22, 50, 24, 38).Q(28, 14, 50, 14).Q(72, 14, 76, 38)
                               .Q(78, 50, 64, 62).Z().str()),
                filledMark(roundedRect(36, 66, 28, 9, 3, 3, 3, 3)), filledMark(roundedRect(41, 78, 18, 8, 4, 4, 4, 4))};
    case IconKind::Info:
        return {filledMark(ellipsePath(50, 23, 10, 10)),
                filledMark(roundedRect(41, 38, 18, 46, 7, 7, 7, 7))};
    case IconKind::User:
        return {filledMark(ellipsePath(50, 32, 17, 17)),
                filledMark(PathData().M(18, 86).Q(18, 56, 50, 56).Q(82, 56, 82, 86).Z().str())};
    case IconKind::Mail:
        // The flap has width 0, so it appears as an ink line on the coloured envelope instead of a
        // coloured stroke that would vanish into it.
        return {filledMark(roundedRect(14, 26, 72, 50, 8, 8, 8, 8)),
                strokeMark(PathData().M(22, 34).L(50, 54).L(78, 34).str(), 0.0)};
    case IconKind::Key:
        return {strokeMark(ellipsePath(30, 50, 15, 15), 11),
                strokeMark(PathData().M(45, 50).H(84).M(72, 50).V(66).M(84, 50).V(63).str(), 11)};
    case IconKind::Lock:
        // The shackle's legs are 32 apart, twice the arc radius of 16, and reach y 46, 2 units
        // below the top of the body, which closes the joint.
        return {strokeMark(PathData().M(34, 46).V(34).A(16, 16, 0, false, true, 66, 34).V(46).str(), 10),
                filledMark(roundedRect(20, 44, 60, 42, 9, 9, 9, 9))};
    case IconKind::Shirt:
        return {filledMark(roundedPolygon({{36, 16}, {50, 24}, {64, 16}, {88, 30}, {78, 48}, {70, 44}, {70, 86},
                                           {30, 86}, {30, 44}, {22, 48}, {12, 30}},
                                          5))};
    case IconKind::Footsteps:
        return {filledMark(ellipsePath(34, 46, 11, 15)), filledMark(ellipsePath(34, 76, 8, 7)),
                filledMark(ellipsePath(66, 26, 11, 15)), filledMark(ellipsePath(66, 56, 8, 7))};
    case IconKind::Flag:
        return {strokeMark(PathData().M(26, 16).V(86).str(), 9),
                filledMark(PathData().M(30, 18).Q(50, 10, 62, 20).Q(74, 28, 84, 22).V(58).Q(74, 64, 62, 56).Q(50, 46, 30, 54).Z().str())};
    case IconKind::Star: {
        std::vector<std::pair<double, double>> pts;
        // Even points lie on the outer radius and odd ones on the inner, 36 degrees apart from the
        // top. The centre is at y 54 because a five-pointed star reaches 42 units up but only
        // about 34 down, so this one spans y 12 to 88 and looks centred.
        for (int i = 0; i < 10; ++i) pts.push_back(onCircle(50, 54, i % 2 == 0 ? 42 : 19, -90 + 36 * i));
        return {filledMark(roundedPolygon(pts, 4))};
    }
    }
    // Each enumerator returns above, so this is reached only with a value outside the enum;
    // drawIcon then writes an empty group.
    return {};
}

void drawIcon(Svg& svg, IconKind kind, double cx, double cy, double size, const std::string& colour,
              const std::string& ink, double outline) {
    // size must not be 0, since the outline is divided by this scale below.
    const double s = size / 100.0;
    // The group's scale shrinks or grows stroke widths too, so the outline is divided by it first.
    // With size 50 and outline 3, s is 0.5 and o is 6, which comes out as 3 on the canvas.
    const double o = outline / s;  // outline in design units
    svg.open("translate(" + num(cx - size / 2) + " " + num(cy - size / 2) + ") scale(" + num(s) + ")");
    const std::vector<IconMark> marks = iconMarks(kind);
    // A stroke is centred on its path, so 2 * o of extra width shows as o on either side. The ink
    // for the whole list goes down before any colour, so where marks overlap, such as a shaft and
    // its arrowhead, the colour pass covers the inner ink and they read as one shape.
    for (const IconMark& m : marks) {
        if (m.filled)
            svg.path(m.d, outlined(ink, ink, 2 * o));
        else if (m.width > 0)
            svg.path(m.d, line(ink, m.width + 2 * o));
    }
    for (const IconMark& m : marks) {
        if (m.filled)
            svg.path(m.d, fill(colour));
        else if (m.width > 0)
            svg.path(m.d, line(colour, m.width));
    }
    // Strokes of width 0 are details drawn in ink on top of the glyph (the envelope's flap).
    for (const IconMark& m : marks)
        if (!m.filled && m.width == 0.0) svg.path(m.d, line(ink, o * 0.9));
    svg.close();
}

}  // namespace artgen
