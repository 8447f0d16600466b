// Board pieces, each 40 x 40 units (the game draws them at 1/1.1 of a 40-unit cell).
// Floor pieces sit 10 units lower than the other pieces of their cell, so a floor tile
// shows its walkable face in its upper 29 units and a darker front lip below; boxes,
// walls and the player stand on that face and rise about 11 units above it.

#include "assets/tools/artgen/BoardArt.h"

#include "assets/tools/artgen/ArtPiece.h"
#include "assets/tools/artgen/Palette.h"

namespace artgen {

namespace {

using namespace palette;

constexpr double kCell = 40.0;
constexpr double kPieceInk = 2.0;

// ---- floor ---------------------------------------------------------------------------

struct FloorLook {
    Tone tone;
    const char* name;
};

Svg floorBase(const Tone& tone) {
    Svg svg(kCell, kCell);
    svg.path(roundedRect(0.5, 3, 39, 36.5, 5, 5, 6, 6), fill(tone.dark));
    std::string face = svg.linear(0, 0, 0, 30, {{0, tone.light}, {1, tone.base}});
    svg.path(roundedRect(0.5, 0.5, 39, 30, 5, 5, 4, 4), fill(face));
    svg.path(PathData().M(5, 2.6).H(35).str(), line(kWhite, 1.4, 0.45));
    return svg;
}

Svg sandstoneFloor() {
    Tone tone = {"#FDF0D6", "#F6E0B6", "#CDA873"};
    Svg svg = floorBase(tone);
    // A few soft speckles, placed by hand so the tiles repeat calmly.
    const double dots[][3] = {{9, 9, 1.3}, {27, 7, 0.9}, {31, 20, 1.4}, {15, 22, 1.0}, {22, 14, 0.8}, {6, 25, 0.9}};
    for (const auto& d : dots) svg.circle(d[0], d[1], d[2], fill(tone.dark, 0.45));
    svg.circle(33, 11, 1.0, fill(kWhite, 0.6));
    svg.circle(12, 16, 0.8, fill(kWhite, 0.6));
    return svg;
}

// Pale cool flagstones: far lighter than the wooden and teal crates and the slate walls,
// and of the opposite hue to the wood, so a crate reads at a glance on this floor too.
Svg flagstoneFloor() {
    Tone tone = {"#F4F6FB", "#DEE3EE", "#9AA2BC"};
    Svg svg = floorBase(tone);
    const char* joint = "#A9B1C9";
    // One course joint across the face, the slabs above and below it offset.
    svg.path(PathData().M(1, 15.5).H(39).str(), line(joint, 1.2));
    svg.path(PathData().M(23, 1).V(15.5).M(11, 15.5).V(30).M(31, 15.5).V(30).str(), line(joint, 1.2));
    svg.path(PathData().M(3, 17.3).H(9.5).M(12.5, 17.3).H(29.5).M(32.5, 17.3).H(37).str(), line(kWhite, 1.0, 0.8));
    const double dots[][3] = {{7, 8, 1.0}, {30, 9, 1.2}, {18, 23, 0.9}, {35, 24, 0.8}};
    for (const auto& d : dots) svg.circle(d[0], d[1], d[2], fill(joint, 0.6));
    return svg;
}

Svg mintTileFloor() {
    Tone tone = {"#DDF5E8", "#BFE6D2", "#86BFA4"};
    Svg svg = floorBase(tone);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            double x = 3 + col * 17.5, y = 2.5 + row * 13.5;
            svg.rect(x, y, 16.5, 12.5, 2.5, fill(row == col ? kWhite : tone.light, row == col ? 0.55 : 0.9));
        }
    svg.circle(20, 15.5, 1.6, fill(tone.dark, 0.7));
    return svg;
}

// ---- walls ---------------------------------------------------------------------------

// A slate block: lit top face over a bricked front face. The two looks shift the brick
// joints by half a brick, so alternating walls along a line read as a laid wall.
Svg wall(bool shifted) {
    const Tone& t = kSlate;
    Svg svg(kCell, kCell);
    svg.rect(1, 1, 38, 38, 5, outlined(t.dark, kInk, kPieceInk));
    std::string top = svg.linear(0, 1, 0, 24, {{0, t.light}, {1, t.base}});
    svg.path(roundedRect(2, 2, 36, 21, 4, 4, 1, 1), fill(top));
    svg.rect(6, 5.5, 28, 14, 3, line(kWhite, 1.1, 0.35));
    svg.path(PathData().M(2, 23).H(38).str(), line(kInk, 1.2));
    // Two courses of bricks on the front face.
    const char* joint = "#39426A";
    svg.path(PathData().M(2.5, 30.5).H(37.5).str(), line(joint, 1.2));
    double upper[2][2] = {{20, -1}, {12, 28}};
    double lower[2][2] = {{11, 29}, {20, -1}};
    const auto& a = upper[shifted ? 1 : 0];
    const auto& b = lower[shifted ? 1 : 0];
    for (double x : a)
        if (x > 0) svg.path(PathData().M(x, 23.5).V(30.5).str(), line(joint, 1.2));
    for (double x : b)
        if (x > 0) svg.path(PathData().M(x, 30.5).V(38).str(), line(joint, 1.2));
    svg.path(PathData().M(4, 25.5).H(36).str(), line(t.light, 0.9, 0.5));
    svg.path(PathData().M(4, 32.6).H(36).str(), line(t.light, 0.9, 0.4));
    if (shifted) {
        svg.circle(31, 9, 1.6, fill(kWhite, 0.25));
        svg.circle(10, 15, 1.1, fill(kInk, 0.15));
    } else {
        svg.circle(10, 9, 1.4, fill(kWhite, 0.25));
        svg.circle(29, 15, 1.2, fill(kInk, 0.15));
    }
    return svg;
}

// ---- target and boxes ------------------------------------------------------------------

// The marks a target shows: corner brackets round the cell and a pad ring on the ground,
// low enough to circle the player's feet rather than cross the face. The on-target box
// paints the same marks at the same places, so the board looks the same whether the
// target is drawn over or under the box (the drawing order depends on the push).
void targetMarks(Svg& svg) {
    const double a = 3.0, b = 37.0, len = 9.0;
    PathData brackets;
    brackets.M(a, a + len).V(a).H(a + len);
    brackets.M(b - len, a).H(b).V(a + len);
    brackets.M(b, b - len).V(b).H(b - len);
    brackets.M(a + len, b).H(a).V(b - len);
    svg.path(brackets, line(kInk, 5.6));
    svg.path(brackets, line(kYellow.base, 3.0));
    svg.ellipse(20, 30, 10.5, 5.2, line(kInk, 5.2));
    svg.ellipse(20, 30, 10.5, 5.2, line(kYellow.base, 2.6));
}

Svg target() {
    Svg svg(kCell, kCell);
    svg.ellipse(20, 30, 10.5, 5.2, fill(kYellow.light, 0.35));
    targetMarks(svg);
    return svg;
}

void crateBody(Svg& svg, const Tone& t) {
    svg.rect(2, 2.5, 36, 35.5, 4.5, outlined(t.base, kInk, kPieceInk));
    std::string top = svg.linear(0, 2, 0, 12, {{0, t.light}, {1, t.base}});
    svg.path(roundedRect(3, 3.5, 34, 8.5, 3.5, 3.5, 0, 0), fill(top));
    svg.path(PathData().M(3, 7.8).H(37).str(), line(t.dark, 0.9, 0.6));
    svg.path(PathData().M(2.5, 12).H(37.5).str(), line(kInk, 1.3));
    std::string panel = svg.linear(0, 15, 0, 35, {{0, t.light}, {1, t.base}});
    svg.rect(6.5, 15.5, 27, 19, 2, outlined(panel, t.dark, 1.2));
    for (double x : {4.6, 35.4})
        for (double y : {14.6, 35.6}) svg.circle(x, y, 0.9, fill(t.dark));
}

void drawNormalCrate(Svg& svg) {
    crateBody(svg, kWood);
    PathData brace;
    brace.M(9, 18).L(31, 32).M(31, 18).L(9, 32);
    svg.path(brace, line(kInk, 5.4));
    svg.path(brace, line(kWood.dark, 3.4));
    svg.path(PathData().M(9, 17.4).L(31, 31.4).str(), line(kWood.light, 0.9, 0.5));
}

void drawTickedCrate(Svg& svg) {
    crateBody(svg, kTeal);
    svg.ellipse(20, 30, 10.5, 5.2, fill(kTeal.dark, 0.5));
    targetMarks(svg);
    PathData check;
    check.M(14.8, 19.4).L(18.6, 23.2).L(25.4, 15.6);
    svg.path(check, line(kInk, 5.6));
    svg.path(check, line(kWhite, 3.2));
}

Svg box() {
    Svg svg(kCell, kCell);
    drawNormalCrate(svg);
    return svg;
}

Svg boxOnTarget() {
    Svg svg(kCell, kCell);
    drawTickedCrate(svg);
    return svg;
}

}  // namespace

void drawCrate(Svg& svg, bool onTarget) {
    if (onTarget)
        drawTickedCrate(svg);
    else
        drawNormalCrate(svg);
}

void addBoardArt(ArtSet& set) {
    set.add("board/floor_0.svg", "floor look 0, sandstone (RectColor sprites[0], levels 1, 4, 7, ...)", sandstoneFloor());
    set.add("board/floor_1.svg", "floor look 1, pale cool flagstones (RectColor sprites[1], levels 2, 5, 8, ...)",
            flagstoneFloor());
    set.add("board/floor_2.svg", "floor look 2, mint tiles (RectColor sprites[2], levels 3, 6, 9, ...)", mintTileFloor());
    set.add("board/wall_0.svg", "wall look 0, slate block (Wall sprites[0], even rows)", wall(false));
    set.add("board/wall_1.svg", "wall look 1, slate block with shifted bricks (Wall sprites[1], odd rows)", wall(true));
    set.add("board/target.svg", "target cell marker: gold corner brackets and ring", target());
    set.add("board/box.svg", "box, normal look: wooden crate with an X brace (Box normalSprite)", box());
    set.add("board/box_on_target.svg",
            "box on a target: teal crate, gold corners and a ticked ring (Box onTargetSprite)", boxOnTarget());
}

}  // namespace artgen
