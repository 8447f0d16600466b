/*
 * Turns words into stroked SVG paths, letter by letter, from a small built-in table of
 * centre-lines. drawWord paints the same word in two or four passes over one another; each pass
 * looks up its letters, places each in a scaled group and moves a pen to the right. wordWidth adds
 * up the same advances, so a caller can measure a word first and then centre it.
 */
#include "assets/tools/artgen/StrokeFont.h"

#include <vector>

namespace artgen {

namespace {

struct Dot {
    double x, y;
};

// Glyph outlines as stroke centre-lines in a 100-unit box: capitals and ascenders
// from y 0 to the baseline at y 100, lower case from y 40. `advance` is the width of
// the centre-lines; the stroke weight and the letter spacing are added when setting.
struct Glyph {
    char letter;
    double advance;
    const char* strokes;
    std::vector<Dot> dots;
};

// Built on first use and kept until the program ends, so the pointers that find hands out stay
// valid. A letter missing here is skipped without a gap by both drawing and measuring, so new
// wording may need new rows.
const std::vector<Glyph>& glyphs() {
    static const std::vector<Glyph> table = {
        {'C', 72, "M72.3 16.3 A44 44 0 1 0 72.3 83.7", {}},
        {'r', 34, "M0 42 V100 M0 66 Q4 40 34 44", {}},
        {'a', 54, "M0 72 A27 27 0 1 1 54 72 A27 27 0 1 1 0 72 M54 45 V100", {}},
        {'t', 30, "M12 10 V84 Q12 100 30 99 M0 44 H30", {}},
        {'e', 54, "M0 72 H54 A27 27 0 1 0 38.4 96.5", {}},
        {'l', 16, "M0 0 V82 Q0 100 16 99", {}},
        {'i', 0, "M0 44 V100", {{0, 14}}},
        {'n', 52, "M0 42 V100 M0 66 Q0 42 26 42 Q52 42 52 66 V100", {}},
        {'N', 60, "M0 100 V0 L60 100 V0", {}},
        {'E', 54, "M54 0 H0 V100 H54 M0 50 H44", {}},
        {'W', 80, "M0 0 L18 100 L40 32 L62 100 L80 0", {}},
        {'B', 58, "M0 100 V0 H28 Q54 0 54 25 Q54 50 28 50 H0 M28 50 H32 Q58 50 58 75 Q58 100 32 100 H0", {}},
        {'S', 56, "M54 16 Q46 0 28 0 Q2 0 2 25 Q2 46 28 50 Q56 54 56 76 Q56 100 28 100 Q8 100 0 84", {}},
        {'T', 60, "M0 0 H60 M30 0 V100", {}},
        {'!', 0, "M0 0 V62", {{0, 96}}},
        {' ', 10, "", {}},
    };
    return table;
}

const Glyph* find(char letter) {
    for (const Glyph& g : glyphs())
        if (g.letter == letter) return &g;
    return nullptr;
}

double scaleOf(const Lettering& lettering) { return lettering.capHeight / 100.0; }

void drawPass(Svg& svg, const std::string& word, double x, double top, const Lettering& lettering,
              const std::string& colour, double extra) {
    const double s = scaleOf(lettering);
    // A stroke spreads half its weight to each side of the centre-line, so starting half a weight
    // in puts the left edge of the first letter at x, outline not counted.
    double pen = x + lettering.weight * s / 2.0;
    for (char c : word) {
        const Glyph* g = find(c);
        if (!g) continue;
        svg.open("translate(" + num(pen) + " " + num(top) + ") scale(" + num(s) + ")");
        // extra is in canvas units but the group scales by s, hence the division: with s 0.3, an
        // extra of 5 becomes 16.67 here and 5 again on the canvas.
        if (g->strokes[0] != '\0') svg.path(g->strokes, line(colour, lettering.weight + extra / s));
        for (const Dot& d : g->dots) svg.circle(d.x, d.y, (lettering.weight + extra / s) / 2.0 + 2.0, fill(colour));
        svg.close();
        pen += (g->advance + lettering.weight + lettering.spacing) * s;
    }
}

}  // namespace

double wordWidth(const std::string& word, const Lettering& lettering) {
    const double s = scaleOf(lettering);
    double width = 0.0;
    for (char c : word) {
        const Glyph* g = find(c);
        if (g) width += (g->advance + lettering.weight + lettering.spacing) * s;
    }
    // Takes off the spacing counted after the last letter.
    return width > 0.0 ? width - lettering.spacing * s : 0.0;
}

void drawWord(Svg& svg, const std::string& word, double x, double baseline, const Lettering& lettering,
              const std::string& colour, const std::string& ink, double outline, const std::string& liftColour,
              double lift) {
    const double top = baseline - lettering.capHeight;
    // Layers go from back to front, the face last. The outline is doubled because a stroke grows
    // equally on both sides.
    if (lift > 0.0) drawPass(svg, word, x, top + lift, lettering, ink, 2.0 * outline);
    drawPass(svg, word, x, top, lettering, ink, 2.0 * outline);
    if (lift > 0.0) drawPass(svg, word, x, top + lift * 0.5, lettering, liftColour, 0.0);
    drawPass(svg, word, x, top, lettering, colour, 0.0);
}

}  // namespace artgen
