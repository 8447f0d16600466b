// Shop art: the two tab buttons (open and closed), the skin cards in their three states
// (for sale, owned, worn) and the gold-pack cards. Prices, pack amounts and countdowns
// are text labels of the game, so every card keeps a plate free for them.

#include <string>

#include "assets/tools/artgen/ArtPiece.h"
#include "assets/tools/artgen/Icons.h"
#include "assets/tools/artgen/Palette.h"
#include "assets/tools/artgen/PlayerArt.h"
#include "assets/tools/artgen/UiShapes.h"

namespace artgen {

namespace {

using namespace palette;

// Shared canvas of the skin cards, the pack cards and the veil. The window, plate and pictures
// stand at fixed numbers that suit it, such as the plate's 22 + 196 + 22 = 240, so a new size
// means moving those too.
constexpr double kCardW = 240, kCardH = 300;

// Draws from the bottom coin up, so that each coin covers the back of the one under it. baseY is
// the centre of the lowest face and each further coin rises by 0.3 rx: 6 coins with rx 30 from 168
// end at 168 - 5 * 9 = 123. count must be at least 1, because the ring and the glint on top are
// drawn without a check.
void coinStack(Svg& svg, double cx, double baseY, int count, double rx) {
    const double ry = rx * 0.36, step = rx * 0.3;
    for (int i = 0; i < count; ++i) {
        double y = baseY - i * step;
        // The darker ellipse, a little lower, is the coin's edge; it goes first so that the bright
        // face leaves just its lower rim showing.
        svg.ellipse(cx, y + step * 0.55, rx, ry, outlined(kYellow.dark, kInk, 3));
        svg.ellipse(cx, y, rx, ry, outlined(kYellow.base, kInk, 3));
    }
    double top = baseY - (count - 1) * step;
    svg.ellipse(cx, top, rx * 0.62, ry * 0.6, line(kYellow.dark, 2.5));
    svg.ellipse(cx - rx * 0.35, top - ry * 0.35, rx * 0.18, ry * 0.22, fill(kWhite, 0.7));
}

void sparkle(Svg& svg, double cx, double cy, double r) {
    PathData p;
    // All four curves take the centre as control point, which pulls the sides inward into a
    // four-pointed star.
    p.M(cx, cy - r).Q(cx, cy, cx + r, cy).Q(cx, cy, cx, cy + r).Q(cx, cy, cx - r, cy).Q(cx, cy, cx, cy - r).Z();
    svg.path(p, fill(kWhite, 0.9));
}

// Both states end at y 85, but the open tab starts at 3 and the closed one at 10, so the open one
// stands taller on the same lower edge. Any icon other than Shirt gives a coin stack, which is how
// the gold tab turns IconKind::Star into coins.
Svg tab(IconKind icon, bool open) {
    Svg svg(280, 88);
    if (open) {
        rectButtonBase(svg, 3, 3, 274, 82, 26, kOrange);
        svg.circle(46, 39, 27, outlined(kWhite, kInk, 3));
    } else {
        svg.rect(3, 10, 274, 75, 26, outlined(kGrey.dark, kInk, 3.5));
        svg.rect(3, 10, 274, 75, 26, fill(kShadow, 0.15));
        svg.circle(46, 47, 27, outlined(kGrey.light, kInk, 3));
    }
    double cy = open ? 39 : 47;
    if (icon == IconKind::Shirt)
        drawIcon(svg, IconKind::Shirt, 46, cy, 38, open ? kBlue.base : kGrey.base, kInk, 2.5);
    else
        coinStack(svg, 46, cy + 8, 3, 15);
    return svg;
}

void cardBody(Svg& svg, const Tone& tone, bool highlighted) {
    svg.rect(6, 12, kCardW - 12, kCardH - 14, 26, fill(kShadow, 0.3));
    if (highlighted) svg.rect(2, 2, kCardW - 4, kCardH - 10, 30, outlined(kYellow.base, kInk, 4));
    // The highlighted face is inset by 10 within a frame that starts at 2, which leaves a yellow
    // band about 8 wide around it.
    double inset = highlighted ? 10 : 4;
    std::string body = svg.linear(0, inset, 0, kCardH - 10, {{0, tone.light}, {1, tone.base}});
    svg.rect(inset, inset, kCardW - 2 * inset, kCardH - 10 - 2 * inset + (highlighted ? 0 : 0), 24,
             outlined(body, kInk, 4));
    // The glow lies at y 100, above the window's middle at 114, and its outer stop is translucent,
    // so the card's face tints the edges.
    std::string window = svg.radial(120, 100, 90, {{0, kWhite, 0.95}, {1, tone.light, 0.6}});
    svg.rect(24, 24, 192, 180, 20, outlined(window, tone.dark, 3));
}

void plate(Svg& svg, const std::string& colour) {
    svg.rect(22, 216, 196, 58, 20, outlined(colour, kInk, 3.5));
}

Svg skinCard(int skin, int state) {
    Svg svg(kCardW, kCardH);
    cardBody(svg, state == 2 ? kYellow : kBlue, state == 2);
    // Scaled by 4, the 40 x 40 portrait covers 40..200 by 28..188, inside the window. The group
    // must close before the plate, or the plate would be scaled as well.
    svg.open("translate(40 28) scale(4)");
    drawPlayerPortrait(svg, skin);
    svg.close();
    if (state == 0) {
        plate(svg, "#2A2950");
        coin(svg, 52, 244, 19);
    } else if (state == 1) {
        plate(svg, kGreen.dark);
        svg.circle(52, 244, 17, outlined(kWhite, kInk, 3.5));
    } else {
        plate(svg, kGreen.base);
        svg.circle(52, 244, 17, outlined(kGreen.light, kInk, 3.5));
        drawIcon(svg, IconKind::Check, 52, 243, 30, kWhite, kInk, 2.5);
        svg.circle(206, 34, 22, outlined(kGreen.base, kInk, 3.5));
        drawIcon(svg, IconKind::Check, 206, 33, 32, kWhite, kInk, 2.5);
    }
    return svg;
}

Svg packCard(int pack) {
    Svg svg(kCardW, kCardH);
    cardBody(svg, kYellow, false);
    if (pack == 0) {
        coinStack(svg, 120, 160, 4, 34);
    } else if (pack == 1) {
        coinStack(svg, 88, 168, 4, 30);
        coinStack(svg, 152, 168, 6, 30);
    } else {
        coinStack(svg, 70, 176, 4, 27);
        coinStack(svg, 170, 176, 5, 27);
        // Drawn last and 10 lower, so the tallest stack stands in front of the other two.
        coinStack(svg, 120, 186, 8, 30);
        sparkle(svg, 196, 60, 12);
    }
    sparkle(svg, 48, 54, 10);
    sparkle(svg, 188, 96, 7);
    plate(svg, "#2A2950");
    return svg;
}

Svg packLocked() {
    Svg svg(kCardW, kCardH);
    // The same box as the face of a card that is not highlighted, so the veil fits over it, and
    // translucent so that the card below still shows.
    svg.rect(4, 4, kCardW - 8, kCardH - 18, 24, fill(kShadow, 0.6));
    padlock(svg, 120, 112, 96, kGrey);
    svg.rect(22, 216, 196, 58, 20, outlined(kWhite, kInk, 3.5));
    // A small calendar leaf: the pack opens after more login days.
    svg.rect(38, 226, 30, 38, 6, outlined(kWhite, kInk, 3));
    svg.path(roundedRect(38, 226, 30, 11, 6, 6, 0, 0), fill(kRed.base));
    // The outline is drawn again because the red band has covered the inner half of its upper
    // part.
    svg.rect(38, 226, 30, 38, 6, line(kInk, 3));
    return svg;
}

}  // namespace

void addShopArt(ArtSet& set) {
    set.add("shop/tab_skins_open.svg", "skins tab button while its tab is open (spriteBtnP[0]); label room at the right",
            tab(IconKind::Shirt, true));
    set.add("shop/tab_skins_closed.svg", "skins tab button while the gold tab is open (spriteBtnP[1])",
            tab(IconKind::Shirt, false));
    set.add("shop/tab_gold_open.svg", "gold tab button while its tab is open (spriteBtnG[0])", tab(IconKind::Star, true));
    set.add("shop/tab_gold_closed.svg", "gold tab button while the skins tab is open (spriteBtnG[1])",
            tab(IconKind::Star, false));
    const char* names[3] = {"crate worker", "fox", "robot"};
    for (int skin = 0; skin < 3; ++skin) {
        std::string base = "shop/skin" + std::to_string(skin);
        set.add(base + "_sale.svg",
                std::string("skin ") + std::to_string(skin) + " (" + names[skin] +
                    ") for sale, state 0: coin on the plate, price label at the right of it",
                skinCard(skin, 0));
        set.add(base + "_owned.svg",
                std::string("skin ") + std::to_string(skin) + " owned, state 1: empty ring (tap to wear), label room",
                skinCard(skin, 1));
        set.add(base + "_worn.svg",
                std::string("skin ") + std::to_string(skin) + " worn, state 2: gold frame and ticks", skinCard(skin, 2));
    }
    set.add("shop/pack_0.svg", "gold pack 0 (1000 gold): one coin stack; amount label on the plate", packCard(0));
    set.add("shop/pack_1.svg", "gold pack 1 (2500 gold): two stacks; amount label on the plate", packCard(1));
    set.add("shop/pack_2.svg", "gold pack 2 (4500 gold): three stacks; amount label on the plate", packCard(2));
    set.add("shop/pack_locked.svg",
            "veil over a gold pack that opens after more login days; countdown label right of the calendar",
            packLocked());
}

}  // namespace artgen
