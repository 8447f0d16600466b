// Backgrounds, 1280 x 720. The two board backgrounds (day meadow and dusk) frame the
// 16 x 16 board with a dark play mat, so the gaps between the tiles read as grout and
// shadow; the menu background has the same scenery without the mat.

#include <cmath>
#include <numbers>

#include "assets/tools/artgen/ArtPiece.h"
#include "assets/tools/artgen/BoardArt.h"
#include "assets/tools/artgen/Palette.h"

namespace artgen {

namespace {

using namespace palette;

constexpr double kW = 1280, kH = 720;

struct Scenery {
    const char* skyTop;
    const char* skyBottom;
    const char* farHill;
    const char* nearHill;
    const char* hillLight;
    const char* mat;
    const char* matEdge;
    bool night;
};

const Scenery kDay = {"#7FCBF0", "#D4F3E6", "#8FD39A", "#5DB86E", "#A8E6A0", "#29475A", "#3E6478", false};
const Scenery kDusk = {"#2E2F6E", "#F39C8A", "#6D4F9E", "#4B3A80", "#8C6CC0", "#211F45", "#3A3670", true};

void cloud(Svg& svg, double cx, double cy, double s, double opacity) {
    svg.open("translate(" + num(cx) + " " + num(cy) + ") scale(" + num(s) + ")", opacity);
    svg.path(PathData().M(-60, 20).Q(-64, -6, -36, -8).Q(-30, -36, 0, -32).Q(24, -50, 44, -22).Q(72, -22, 66, 8)
                 .Q(70, 20, 56, 20).Z().str(),
             fill(kWhite));
    svg.path(PathData().M(-52, 20).H(56).str(), line("#CFE6F5", 6, 0.7));
    svg.close();
}

void star(Svg& svg, double cx, double cy, double r, double opacity) {
    PathData p;
    p.M(cx, cy - r).Q(cx, cy, cx + r, cy).Q(cx, cy, cx, cy + r).Q(cx, cy, cx - r, cy).Q(cx, cy, cx, cy - r).Z();
    svg.path(p, fill(kWhite, opacity));
}

void hills(Svg& svg, const Scenery& sc) {
    svg.path(PathData().M(0, 560).Q(160, 470, 330, 540).Q(520, 610, 700, 520).Q(900, 430, 1060, 520).Q(1180, 580, 1280, 520)
                 .V(720).H(0).Z().str(),
             fill(sc.farHill));
    svg.path(PathData().M(0, 630).Q(200, 560, 420, 640).Q(640, 700, 860, 620).Q(1080, 550, 1280, 620).V(720).H(0).Z().str(),
             fill(sc.nearHill));
    svg.path(PathData().M(60, 606).Q(200, 566, 340, 612).str(), line(sc.hillLight, 8, 0.6));
    svg.path(PathData().M(940, 596).Q(1080, 556, 1220, 598).str(), line(sc.hillLight, 8, 0.6));
}

// Rounded bushes and a pair of crates on the hills, left and right of the board.
void props(Svg& svg, const Scenery& sc) {
    for (double x : {70.0, 1190.0}) {
        svg.circle(x, 640, 46, fill(sc.nearHill));
        svg.circle(x + 40, 652, 34, fill(sc.nearHill));
        svg.circle(x - 10, 626, 28, fill(sc.hillLight, 0.5));
    }
    auto crate = [&](double x, double y, double size, double angle) {
        svg.open("translate(" + num(x) + " " + num(y) + ") rotate(" + num(angle) + ") scale(" + num(size / 40) +
                 ") translate(-20 -20)", sc.night ? 0.8 : 1.0);
        drawCrate(svg, false);
        svg.close();
    };
    crate(170, 640, 96, -6);
    crate(236, 652, 70, 8);
    crate(200, 572, 64, 3);
    crate(1080, 648, 90, 5);
}

// The play mat, 684 x 680, its top left corner at (x, y), with its drop shadow.
void mat(Svg& svg, const Scenery& sc, double x, double y) {
    svg.rect(x + 2, y + 14, 680, 676, 40, fill(kShadow, 0.3));
    std::string body = svg.radial(x + 342, y + 344, 420, {{0, sc.matEdge}, {1, sc.mat}});
    svg.rect(x, y, 684, 680, 40, outlined(body, kInk, 5));
    svg.rect(x + 14, y + 14, 656, 652, 30, line(kWhite, 3, 0.08));
}

// The mat alone, for layouts that place it apart from the scenery (a portrait screen); the
// mat's own centre lies 5 units above the picture's centre.
Svg matPiece(const Scenery& sc) {
    Svg svg(692, 698);
    mat(svg, sc, 4, 4);
    return svg;
}

void drawScene(Svg& svg, const Scenery& sc, bool withMat) {
    std::string sky = svg.linear(0, 0, 0, kH, {{0, sc.skyTop}, {1, sc.skyBottom}});
    svg.rect(0, 0, kW, kH, 0, fill(sky));
    if (sc.night) {
        const double stars[][3] = {{90, 80, 6}, {210, 150, 4}, {150, 300, 5}, {60, 420, 3}, {250, 40, 3},
                                   {1030, 90, 5}, {1180, 60, 6}, {1120, 220, 4}, {1230, 330, 3}, {1010, 380, 4},
                                   {560, 30, 3}, {760, 50, 4}};
        for (const auto& s : stars) star(svg, s[0], s[1], s[2] * 2, 0.85);
        std::string glow = svg.radial(1150, 150, 120, {{0, "#FFF1C2", 0.45}, {1, "#FFF1C2", 0}});
        svg.circle(1150, 150, 120, fill(glow));
        svg.circle(1150, 150, 44, fill("#FFF1C2"));
        svg.circle(1136, 138, 9, fill("#F2DFA6"));
        svg.circle(1164, 166, 6, fill("#F2DFA6"));
        svg.circle(1162, 132, 4, fill("#F2DFA6"));
    } else {
        std::string sun = svg.radial(160, 120, 160, {{0, "#FFF6C8", 0.95}, {0.35, "#FFE58A", 0.6}, {1, "#FFE58A", 0}});
        svg.circle(160, 120, 160, fill(sun));
        svg.circle(160, 120, 46, fill("#FFE27A"));
        cloud(svg, 1110, 140, 1.3, 0.9);
        cloud(svg, 190, 300, 0.9, 0.75);
        cloud(svg, 1180, 360, 0.8, 0.6);
    }
    hills(svg, sc);
    props(svg, sc);
    // The board spans x 320..960 and y 50..698 (the floor of the last line sits lower).
    if (withMat) mat(svg, sc, 298, 26);
}

Svg scene(const Scenery& sc, bool withMat) {
    Svg svg(kW, kH);
    drawScene(svg, sc, withMat);
    return svg;
}

// The scenery for an upright 720 x 1280 screen: the landscape scene scaled to the height and
// centred, drawn at its own size so that it needs no stretching on screen.
Svg uprightScene(const Scenery& sc) {
    constexpr double width = 720, height = 1280;
    const double scale = height / kH;
    Svg svg(width, height);
    svg.open("translate(" + num((width - kW * scale) / 2) + " 0) scale(" + num(scale) + ")");
    drawScene(svg, sc, false);
    svg.close();
    return svg;
}

}  // namespace

void addBackgroundArt(ArtSet& set) {
    set.add("backgrounds/background_0.svg", "board background 0, day meadow (spriteMapBack[0], even levels)",
            scene(kDay, true));
    set.add("backgrounds/background_1.svg", "board background 1, dusk (spriteMapBack[1], odd levels)", scene(kDusk, true));
    set.add("portrait/scenery_0.svg", "day meadow for upright screens, 720 x 1280 (menus; puzzle screen, even levels)",
            uprightScene(kDay));
    set.add("portrait/scenery_1.svg", "dusk for upright screens, 720 x 1280 (puzzle screen, odd levels)",
            uprightScene(kDusk));
    set.add("ui/board_mat_0.svg", "play mat alone, day (portrait puzzle screen, even levels)", matPiece(kDay));
    set.add("ui/board_mat_1.svg", "play mat alone, dusk (portrait puzzle screen, odd levels)", matPiece(kDusk));
    set.add("backgrounds/menu.svg", "menu, login, level selection and shop backdrop (day meadow without the board mat)",
            scene(kDay, false));
}

}  // namespace artgen
