#pragma once
// Button icons: white glyphs with an ink outline, drawn in a 100 x 100 design box.

#include <string>
#include <vector>

#include "assets/tools/artgen/Svg.h"

namespace artgen {

enum class IconKind {
    Pause, Play, Undo, Restart, Skip, ArrowUp, ArrowDown, ArrowLeft, ArrowRight, SoundOn, SoundOff,
    Shop, Exit, ChevronLeft, ChevronRight, Back, Menu, NextLevel, Check, Cross, Refresh, Copy, Info,
    User, Mail, Key, Lock, Shirt, Footsteps, Flag, Star, Hint,
};

struct IconMark {
    std::string d;      // path data in the 100-unit box
    bool filled;        // filled shape, or a stroke of `width`
    double width = 0.0;
};

std::vector<IconMark> iconMarks(IconKind kind);

// Draws the icon centred on (cx, cy), `size` units across, in `colour` with an ink
// outline `outline` units wide (in canvas units).
void drawIcon(Svg& svg, IconKind kind, double cx, double cy, double size, const std::string& colour,
              const std::string& ink, double outline);

}  // namespace artgen
