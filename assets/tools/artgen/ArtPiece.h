#pragma once
// One generated art file: where it goes under assets/art, its size in canvas units,
// what it is for, and its SVG text.

#include <string>
#include <vector>

#include "assets/tools/artgen/Svg.h"

namespace artgen {

struct ArtPiece {
    std::string path;     // relative to assets/art, e.g. "board/box.svg"
    double width = 0.0;   // canvas units
    double height = 0.0;
    std::string purpose;
    std::string svg;
};

class ArtSet {
public:
    void add(const std::string& path, const std::string& purpose, const Svg& svg) {
        pieces_.push_back({path, svg.width(), svg.height(), purpose, svg.text()});
    }
    const std::vector<ArtPiece>& pieces() const { return pieces_; }

private:
    std::vector<ArtPiece> pieces_;
};

// Each topic adds its pieces.
void addBoardArt(ArtSet& set);
void addPlayerArt(ArtSet& set);
void addUiArt(ArtSet& set);
void addShopArt(ArtSet& set);
void addLogoArt(ArtSet& set);
void addBackgroundArt(ArtSet& set);

// The whole set, in a fixed order.
ArtSet buildAllArt();

}  // namespace artgen
