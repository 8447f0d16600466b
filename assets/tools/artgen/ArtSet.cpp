/*
 * Runs each topic's function on one set; call order decides piece order.
 */
#include "assets/tools/artgen/ArtPiece.h"

namespace artgen {

ArtSet buildAllArt() {
    ArtSet set;
    addBackgroundArt(set);
    addBoardArt(set);
    addPlayerArt(set);
    addUiArt(set);
    addShopArt(set);
    addLogoArt(set);
    return set;
}

}  // namespace artgen
