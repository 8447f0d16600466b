// The player character in three skins. Each skin has the three facings the board
// animates ("daiji" front, "daiji_hou" back, "daiji_ce" side, facing right; the game
// mirrors it for left) and four frames per facing: a small step cycle whose passing
// frames lift the body, which at a slow frame rate reads as breathing.

#include <string>

#include "assets/tools/artgen/PlayerArt.h"

#include "assets/tools/artgen/ArtPiece.h"
#include "assets/tools/artgen/Palette.h"

namespace artgen {

namespace {

using namespace palette;

// Outline width of the main body parts; small details such as buttons, ear discs and the screen
// use thinner ink so that they don't fill up.
constexpr double kInkWidth = 1.8;

// Front and Back share the feet, arm and body code, while Side has its own set of functions.
enum class Facing { Front, Back, Side };

// One frame of the walk. Each view reads just the fields it needs: the lifts have no effect from
// the side and the stride none from the front or back, while bob and armSwing serve both.
struct Pose {
    double bob;        // body and head offset, negative = up
    double leftLift;   // front/back views: how far each foot is raised
    double rightLift;
    double stride;     // side view: the near foot's forward offset (the far foot mirrors it)
    // Moves the arms up and down in the front and back views, and forward and back in the side
    // view.
    double armSwing;   // arm offset along the walk
};

// The frames run in order and loop. Frames 0 and 2 are the two steps, with lifts swapped and
// stride and swing negated; 1 and 3 are the passing frames, with both feet down and the body
// raised. The stride thus goes 3.5, 0.8, -3.5, -0.8, and the small values keep the passing frames
// from being identical.
const Pose kFrames[4] = {
    {0.0, 1.6, 0.0, 3.5, 1.2},
    {-0.9, 0.0, 0.0, 0.8, 0.4},
    {0.0, 0.0, 1.6, -3.5, -1.2},
    {-0.7, 0.0, 0.0, -0.8, -0.4},
};

// Holds just the colours. The shapes that set the characters apart are chosen by id in the drawing
// functions.
struct Skin {
    Tone outfit;
    Tone head;         // skin tone, fox fur or robot casing
    const char* shoe;
};

// The index is the skin id that the drawing code tests, so the rows can't be reordered alone. A
// further row would also need its own branches: an unhandled id falls through to the robot's body
// and the worker's head.
const Skin kSkins[3] = {
    {palette::kBlue, palette::kSkin, "#5A3B2E"},     // 0: crate worker with a hard hat
    {palette::kGreen, palette::kOrange, "#3B2F4A"},  // 1: fox in a green hoodie
    {palette::kPurple, palette::kGrey, "#5D6280"},   // 2: little robot
};

std::string offset(double dx, double dy) { return "translate(" + num(dx) + " " + num(dy) + ")"; }

// Drawn outside the bob group, so it stays on the ground while the body rises. Its lower edge is
// at y 39.8, just inside the 40-unit canvas.
void shadow(Svg& svg) { svg.ellipse(20, 37.6, 11, 2.2, fill(kShadow, 0.28)); }

// ---- front and back ----------------------------------------------------------------

void feetFrontBack(Svg& svg, const Skin& skin, const Pose& pose) {
    // Left and right are as seen on screen. The lift is subtracted because y grows downward: in
    // frame 0 this foot is at 34.4 and the other at 36. The feet take no bob, so a foot that isn't
    // lifted stays planted.
    svg.ellipse(14.5, 36 - pose.leftLift, 4.2, 2.6, outlined(skin.shoe, kInk, kInkWidth));
    svg.ellipse(25.5, 36 - pose.rightLift, 4.2, 2.6, outlined(skin.shoe, kInk, kInkWidth));
}

void armsFrontBack(Svg& svg, const Tone& tone, const Pose& pose) {
    // The arms move in opposite directions: with a swing of 1.2 this one drops to 28.7 and the
    // other rises to 26.3.
    svg.ellipse(9.6, 27.5 + pose.armSwing, 2.9, 4.2, outlined(tone.base, kInk, kInkWidth));
    svg.ellipse(30.4, 27.5 - pose.armSwing, 2.9, 4.2, outlined(tone.base, kInk, kInkWidth));
}

// The torso is the same for front and back; the costume details on it differ. Any facing other
// than Front gets the back details.
void bodyFrontBack(Svg& svg, const Skin& skin, int id, Facing facing) {
    // The light fades out by 45 percent of the height, about y 27, and the rest is flat base
    // colour.
    std::string cloth = svg.linear(0, 21, 0, 35, {{0, skin.outfit.light}, {0.45, skin.outfit.base}, {1, skin.outfit.base}});
    svg.rect(10.5, 20.5, 19, 15, 6.5, outlined(cloth, kInk, kInkWidth));
    if (id == 0) {
        if (facing == Facing::Front) {
            // Overall bib with two buttons.
            svg.path(roundedRect(14.5, 23, 11, 7.5, 2, 2, 2, 2), fill(skin.outfit.dark, 0.55));
            // The buttons come after the bib so that they sit on its two upper corners.
            svg.circle(15.6, 23.4, 1.1, outlined(kYellow.base, kInk, 0.8));
            svg.circle(24.4, 23.4, 1.1, outlined(kYellow.base, kInk, 0.8));
        } else {
            // Seen from behind, the overall shows crossed straps and a pocket instead of the bib.
            PathData straps;
            straps.M(13.5, 21.5).L(26.5, 29).M(26.5, 21.5).L(13.5, 29);
            svg.path(straps, line(skin.outfit.dark, 2.2));
            svg.rect(16.5, 29.2, 7, 4, 1.5, fill(skin.outfit.dark, 0.6));
        }
    } else if (id == 1) {
        if (facing == Facing::Front) {
            svg.ellipse(20, 29, 5.4, 4.6, fill(kCream));
            svg.path(PathData().M(14, 21.2).Q(20, 25, 26, 21.2).str(), line(skin.outfit.dark, 1.6));
        } else {
            // The hood hanging down the back. The path is left open: the fill closes it by itself,
            // but no ink line is drawn across the top at the neck.
            svg.path(PathData().M(13.5, 21.3).Q(20, 29, 26.5, 21.3).str(), outlined(skin.outfit.dark, kInk, 1.0));
        }
    } else {
        if (facing == Facing::Front) {
            svg.rect(14.5, 23.5, 11, 7.5, 2, outlined(skin.outfit.dark, kInk, 1.0));
            svg.circle(20, 27.2, 1.9, fill(kRed.light));
            svg.circle(20, 27.2, 0.9, fill(kWhite));
        } else {
            // Three vent slots take the place of the chest panel and its light.
            for (double y : {24.5, 27.2, 29.9}) svg.path(PathData().M(15.5, y).H(24.5).str(), line(skin.outfit.dark, 1.3));
        }
    }
}

void foxTail(Svg& svg, double x, double y, double angle) {
    // The tail is drawn around the origin, so it turns about its own middle before being moved to
    // (x, y). The cream tip is at the upper end; a positive angle leans it to the right and a
    // negative one to the left. The caller decides by its drawing order whether the tail is behind
    // or in front of the body.
    svg.open("translate(" + num(x) + " " + num(y) + ") rotate(" + num(angle) + ")");
    svg.ellipse(0, 0, 3.6, 6.6, outlined(kOrange.base, kInk, kInkWidth));
    svg.ellipse(0, -4.4, 2.3, 2.4, fill(kCream));
    svg.close();
}

// Also used for the back of the head, as the hat looks the same from both sides. It must be drawn
// after the head, since it covers the crown.
void hardHatFront(Svg& svg) {
    std::string dome = svg.linear(0, 3, 0, 12, {{0, kYellow.light}, {1, kYellow.base}});
    // The ends are 20.8 apart, exactly twice the x radius of 10.4, so the arc is a full half
    // ellipse with its top at y 2.6.
    svg.path(PathData().M(9.6, 11.6).A(10.4, 9, 0, false, true, 30.4, 11.6).Z().str(), outlined(dome, kInk, kInkWidth));
    svg.path(PathData().M(20, 3.2).V(11).str(), line(kYellow.dark, 2.0));
    // The brim comes last and hides the flat base of the dome at y 11.6 and the lower end of the
    // ridge.
    svg.rect(7.4, 10.6, 25.2, 3.4, 1.7, outlined(kYellow.base, kInk, kInkWidth));
}

// Paints from back to front. The robot shares nothing with the round heads and returns early; the
// fox and the worker share the face, eyes and cheeks and differ in what goes before and after.
void headFront(Svg& svg, const Skin& skin, int id) {
    if (id == 2) {
        std::string casing = svg.linear(0, 4, 0, 24, {{0, skin.head.light}, {1, skin.head.base}});
        // The antenna comes before the casing, whose outline then covers the foot of the rod.
        svg.path(PathData().M(20, 4).V(1.6).str(), line(kInk, 1.4));
        svg.circle(20, 1.9, 1.6, outlined(kRed.base, kInk, 0.9));
        svg.rect(9.3, 4.2, 21.4, 18.6, 6, outlined(casing, kInk, kInkWidth));
        svg.rect(12.3, 8.2, 15.4, 10.4, 3.5, outlined("#25405A", kInk, 1.0));
        svg.ellipse(16.6, 12.6, 1.6, 2.1, fill(kTeal.light));
        svg.ellipse(23.4, 12.6, 1.6, 2.1, fill(kTeal.light));
        svg.path(PathData().M(17.8, 15.8).Q(20, 17.2, 22.2, 15.8).str(), line(kTeal.light, 1.0));
        svg.circle(8.6, 13.5, 1.7, outlined(skin.head.dark, kInk, 1.0));
        svg.circle(31.4, 13.5, 1.7, outlined(skin.head.dark, kInk, 1.0));
        return;
    }
    if (id == 1) {
        // Ears behind the head.
        for (int side : {-1, 1}) {
            // side mirrors the ear about x 20. For -1 the centre is 13.2 and the tip is at x 12.6;
            // for 1 they are 26.8 and 27.4.
            double cx = 20 + side * 6.8;
            std::string ear = roundedPolygon({{cx - side * 3.8, 8.2}, {cx + side * 0.6, 0.9}, {cx + side * 4.2, 7.6}}, 1.2);
            svg.path(ear, outlined(kOrange.base, kInk, kInkWidth));
            svg.path(roundedPolygon({{cx - side * 1.8, 6.8}, {cx + side * 0.5, 3.0}, {cx + side * 2.4, 6.8}}, 0.8),
                     fill(kOrange.dark));
        }
    }
    // The gradient's centre is up and to the left of the head's, so the light seems to fall from
    // there.
    std::string face = svg.radial(17, 10, 13, {{0, skin.head.light}, {1, skin.head.base}});
    svg.circle(20, 13.8, 10.4, outlined(face, kInk, kInkWidth));
    // The muzzle has to go on before the eyes, cheeks, nose and mouth, which overlap it or lie
    // close to it.
    if (id == 1) svg.ellipse(20, 17.2, 7.2, 5.0, fill(kCream));
    svg.ellipse(16.2, 14.2, 1.5, 2.0, fill(kInk));
    svg.ellipse(23.8, 14.2, 1.5, 2.0, fill(kInk));
    svg.circle(16.7, 13.4, 0.6, fill(kWhite));
    svg.circle(24.3, 13.4, 0.6, fill(kWhite));
    svg.ellipse(13.3, 17.8, 1.8, 1.1, fill(kCheek, 0.75));
    svg.ellipse(26.7, 17.8, 1.8, 1.1, fill(kCheek, 0.75));
    if (id == 1) {
        svg.ellipse(20, 16.6, 1.5, 1.1, fill(kInk));
        svg.path(PathData().M(18.2, 18.6).Q(20, 20.2, 21.8, 18.6).str(), line(kInk, 1.0));
    } else {
        svg.path(PathData().M(18, 18.4).Q(20, 20.4, 22, 18.4).str(), line(kInk, 1.1));
        hardHatFront(svg);
    }
}

void headBack(Svg& svg, const Skin& skin, int id) {
    if (id == 2) {
        svg.path(PathData().M(20, 4).V(1.6).str(), line(kInk, 1.4));
        svg.circle(20, 1.9, 1.6, outlined(kRed.base, kInk, 0.9));
        std::string casing = svg.linear(0, 4, 0, 24, {{0, skin.head.light}, {1, skin.head.base}});
        svg.rect(9.3, 4.2, 21.4, 18.6, 6, outlined(casing, kInk, kInkWidth));
        svg.rect(14, 9, 12, 8.5, 2.5, line(skin.head.dark, 1.2));
        for (double x : {16.5, 20.0, 23.5}) svg.path(PathData().M(x, 11).V(15.5).str(), line(skin.head.dark, 1.1));
        svg.circle(8.6, 13.5, 1.7, outlined(skin.head.dark, kInk, 1.0));
        svg.circle(31.4, 13.5, 1.7, outlined(skin.head.dark, kInk, 1.0));
        return;
    }
    if (id == 1) {
        // The same outer ears as in the front view, without the darker inner part, which can't be
        // seen from behind.
        for (int side : {-1, 1}) {
            double cx = 20 + side * 6.8;
            svg.path(roundedPolygon({{cx - side * 3.8, 8.2}, {cx + side * 0.6, 0.9}, {cx + side * 4.2, 7.6}}, 1.2),
                     outlined(kOrange.base, kInk, kInkWidth));
        }
        std::string fur = svg.radial(20, 9, 13, {{0, skin.head.light}, {1, skin.head.base}});
        svg.circle(20, 13.8, 10.4, outlined(fur, kInk, kInkWidth));
        svg.ellipse(20, 21.6, 4.5, 1.6, fill(kCream, 0.9));
        return;
    }
    svg.circle(20, 13.8, 10.4, outlined(skin.head.base, kInk, kInkWidth));
    // The hair is drawn twice: a closed shape for the fill, then the same curve left open for the
    // ink, so no outline crosses the head at the top. The hat's brim covers that edge.
    svg.path(PathData().M(10.2, 14).Q(11, 22.5, 20, 24).Q(29, 22.5, 29.8, 14).Z().str(), fill("#7E553C"));
    svg.path(PathData().M(10.2, 14).Q(11, 22.5, 20, 24).Q(29, 22.5, 29.8, 14).str(), line(kInk, kInkWidth));
    hardHatFront(svg);
}

// ---- side (facing right) -------------------------------------------------------------

void footSide(Svg& svg, const Skin& skin, double x, bool far) {
    // The shoe reaches 3.6 units behind x and 4.6 ahead of it, so the toe points right. The far
    // foot has one dark colour for every skin, which sets it back in depth.
    svg.path(roundedRect(x - 3.6, 33.6, 8.2, 4.6, 2.3, 2.3, 2.3, 2.3),
             outlined(far ? "#2A2236" : skin.shoe, kInk, kInkWidth));
}

// Narrower than the front torso, 15 units against 19, with the pocket, belly or panel moved to the
// right, where the chest is.
void bodySide(Svg& svg, const Skin& skin, int id) {
    std::string cloth = svg.linear(0, 21, 0, 35, {{0, skin.outfit.light}, {0.45, skin.outfit.base}, {1, skin.outfit.base}});
    svg.rect(12.5, 20.5, 15, 15, 6, outlined(cloth, kInk, kInkWidth));
    if (id == 0) {
        svg.path(PathData().M(18, 21.5).V(29).str(), line(skin.outfit.dark, 2.0));
        svg.rect(20.5, 24, 6, 6, 1.8, fill(skin.outfit.dark, 0.5));
    } else if (id == 1) {
        svg.ellipse(25, 29, 2.4, 4.2, fill(kCream));
    } else {
        svg.rect(21.2, 24, 5.5, 6.5, 1.6, outlined(skin.outfit.dark, kInk, 0.9));
        svg.circle(24, 27.2, 1.2, fill(kRed.light));
    }
}

void armSide(Svg& svg, const Tone& tone, double swing) {
    // The swing is widened by half for this view: 1.2 moves the arm 1.8 units, from 19.5 to 21.3.
    svg.ellipse(19.5 + swing * 1.5, 27.8, 2.8, 4.3, outlined(tone.base, kInk, kInkWidth));
}

void headSide(Svg& svg, const Skin& skin, int id) {
    if (id == 2) {
        svg.path(PathData().M(19, 4).V(1.6).str(), line(kInk, 1.4));
        svg.circle(19, 1.9, 1.6, outlined(kRed.base, kInk, 0.9));
        std::string casing = svg.linear(0, 4, 0, 24, {{0, skin.head.light}, {1, skin.head.base}});
        svg.rect(9.8, 4.2, 20.4, 18.6, 6, outlined(casing, kInk, kInkWidth));
        // The screen reaches x 31, past the casing's edge at 30.2, so it stands out as the front
        // of the face.
        svg.path(roundedRect(23.5, 8.2, 7.5, 10.4, 2.5, 3.5, 3.5, 2.5), outlined("#25405A", kInk, 1.0));
        svg.ellipse(27.4, 12.6, 1.4, 2.0, fill(kTeal.light));
        svg.circle(15.5, 13.5, 2.4, outlined(skin.head.dark, kInk, 1.0));
        return;
    }
    if (id == 1) {
        std::string ear = roundedPolygon({{14, 7.6}, {17.2, 0.9}, {21.6, 6.4}}, 1.2);
        svg.path(ear, outlined(kOrange.base, kInk, kInkWidth));
        std::string fur = svg.radial(22, 10, 13, {{0, skin.head.light}, {1, skin.head.base}});
        svg.circle(19.5, 13.8, 10.2, outlined(fur, kInk, kInkWidth));
        // The snout is painted over the head and sticks out beyond its right edge at x 29.7; the
        // nose then sits on its end.
        svg.path(PathData().M(23.5, 13.2).Q(30, 12.6, 31.8, 15.6).Q(32.6, 19.6, 27.5, 20.6).Q(24, 21.2, 22, 19.5).Z().str(),
                 outlined(kCream, kInk, 1.4));
        svg.ellipse(31.6, 15.6, 1.5, 1.2, fill(kInk));
        svg.ellipse(24.6, 12.6, 1.4, 1.9, fill(kInk));
        svg.circle(25, 11.8, 0.55, fill(kWhite));
        svg.ellipse(22, 17.6, 1.6, 1.0, fill(kCheek, 0.75));
        return;
    }
    svg.circle(19.5, 13.8, 10.2, outlined(skin.head.base, kInk, kInkWidth));
    svg.path(PathData().M(9.5, 13).Q(9.8, 21.5, 16, 23.2).Q(14, 16, 17.5, 12).Z().str(), fill("#6B4532"));
    svg.ellipse(25, 16.2, 1.4, 1.8, fill(kInk));
    svg.circle(25.4, 15.5, 0.55, fill(kWhite));
    svg.ellipse(23.6, 19.6, 1.7, 1.0, fill(kCheek, 0.75));
    svg.path(PathData().M(26.8, 20).Q(28, 20.6, 28.8, 19.6).str(), line(kInk, 1.0));
    std::string dome = svg.linear(0, 3, 0, 12, {{0, kYellow.light}, {1, kYellow.base}});
    // The front hat can't be reused here, because the dome follows the slightly smaller side head
    // and the brim isn't symmetric.
    svg.path(PathData().M(9.4, 11.6).A(10.2, 9, 0, false, true, 29.8, 11.6).Z().str(), outlined(dome, kInk, kInkWidth));
    svg.path(PathData().M(19.6, 3.2).V(11).str(), line(kYellow.dark, 2.0));
    // The brim runs from x 8.6 to 34 while the dome ends at 29.8, so it forms a peak over the face
    // but hardly shows at the back.
    svg.path(roundedRect(8.6, 10.6, 25.4, 3.4, 1.7, 1.7, 1.7, 1.7), outlined(kYellow.base, kInk, kInkWidth));
}

// ---- frames ------------------------------------------------------------------------

void drawFrame(Svg& svg, int id, Facing facing, const Pose& pose) {
    const Skin& skin = kSkins[id];
    // The robot's arms match its casing; the other two wear sleeves in the outfit colour.
    const Tone& armTone = id == 2 ? skin.head : skin.outfit;
    shadow(svg);
    if (facing == Facing::Side) {
        // The far limbs go first and mirror the near ones: in frame 0 the far foot is at x 15.5
        // and the near one at 22.5.
        footSide(svg, skin, 19 - pose.stride, true);
        svg.open(offset(0, pose.bob));
        if (id == 1) foxTail(svg, 9.5, 28.5, -55);
        armSide(svg, armTone, -pose.armSwing);
        bodySide(svg, skin, id);
        svg.close();
        // The near foot must cover the body but not bob with it, so the group is closed around it
        // and opened again with the same offset. Different offsets would pull the head away from
        // the body.
        footSide(svg, skin, 19 + pose.stride, false);
        svg.open(offset(0, pose.bob));
        armSide(svg, armTone, pose.armSwing);
        headSide(svg, skin, id);
        svg.close();
        return;
    }
    feetFrontBack(svg, skin, pose);
    svg.open(offset(0, pose.bob));
    // From the front the tail is behind the body, so it is drawn before the arms and torso; from
    // the back it comes after them and hangs over the hoodie.
    if (id == 1 && facing == Facing::Front) foxTail(svg, 30.5, 28, 35);
    armsFrontBack(svg, armTone, pose);
    bodyFrontBack(svg, skin, id, facing);
    if (id == 1 && facing == Facing::Back) foxTail(svg, 26, 29.5, 32);
    // Side has already returned, so what is left here is Front or Back.
    if (facing == Facing::Front)
        headFront(svg, skin, id);
    else
        headBack(svg, skin, id);
    svg.close();
}

Svg frame(int id, Facing facing, const Pose& pose) {
    Svg svg(40, 40);
    drawFrame(svg, id, facing, pose);
    return svg;
}

// These names become part of the file names as well as the descriptions, so changing one renames
// the art files.
const char* stateName(Facing facing) {
    switch (facing) {
    case Facing::Front: return "daiji";
    case Facing::Back: return "daiji_hou";
    case Facing::Side: return "daiji_ce";
    }
    return "";
}

// Used in the description text alone, so the wording can change without affecting file names.
const char* facingWords(Facing facing) {
    switch (facing) {
    case Facing::Front: return "facing the viewer (moving down)";
    case Facing::Back: return "seen from behind (moving up)";
    case Facing::Side: return "side view facing right (mirrored by the game for left)";
    }
    return "";
}

// Indexed by skin id, so the order and length must match kSkins.
const char* kSkinNames[3] = {"crate worker", "fox", "robot"};

}  // namespace

// Uses the passing frame with both feet on the ground, as it looks most like standing still. Skin
// numbers wrap round, so 4 gives the fox; skin must not be negative, because the remainder would
// then be negative too and index before the array. The figure is drawn at the origin at its
// 40-unit size, shadow included.
void drawPlayerPortrait(Svg& svg, int skin) { drawFrame(svg, skin % 3, Facing::Front, kFrames[1]); }

// Adds 3 skins x 3 facings x 4 frames, 36 pieces in all.
void addPlayerArt(ArtSet& set) {
    for (int id = 0; id < 3; ++id)
        for (Facing facing : {Facing::Front, Facing::Back, Facing::Side})
            for (int f = 0; f < 4; ++f) {
                // Gives names such as player/skin1_daiji_ce_0.svg, unique because skin, state and
                // frame are all part of them.
                std::string name = "player/skin" + std::to_string(id) + "_" + stateName(facing) + "_" +
                                   std::to_string(f) + ".svg";
                // The frame number counts from 0, so the last one reads "frame 3 of 4".
                std::string purpose = std::string("skin ") + std::to_string(id) + " (" + kSkinNames[id] + "), state \"" +
                                      stateName(facing) + "\" " + facingWords(facing) + ", frame " +
                                      std::to_string(f) + " of 4";
                set.add(name, purpose, frame(id, facing, kFrames[f]));
            }
}

}  // namespace artgen
