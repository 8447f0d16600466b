#include "platform/sdl/ShelfPacker.h"

namespace platform {

ShelfPacker::ShelfPacker(int width, int height, int padding)
    : width_(width), height_(height), padding_(padding) {}

bool ShelfPacker::place(int width, int height, int& x, int& y) {
    int paddedWidth = width + padding_;
    int paddedHeight = height + padding_;
    if (width <= 0 || height <= 0 || paddedWidth > width_ || paddedHeight > height_) return false;
    // Shelves much taller than the rectangle waste space; accept up to 1.5 times its height.
    for (Shelf& shelf : shelves_) {
        if (paddedHeight <= shelf.height && shelf.height * 2 <= paddedHeight * 3 &&
            shelf.usedWidth + paddedWidth <= width_) {
            x = shelf.usedWidth;
            y = shelf.y;
            shelf.usedWidth += paddedWidth;
            return true;
        }
    }
    if (nextShelfY_ + paddedHeight > height_) {
        // No room for a new shelf: try any shelf that is tall enough.
        for (Shelf& shelf : shelves_) {
            if (paddedHeight <= shelf.height && shelf.usedWidth + paddedWidth <= width_) {
                x = shelf.usedWidth;
                y = shelf.y;
                shelf.usedWidth += paddedWidth;
                return true;
            }
        }
        return false;
    }
    shelves_.push_back({nextShelfY_, paddedHeight, paddedWidth});
    x = 0;
    y = nextShelfY_;
    nextShelfY_ += paddedHeight;
    return true;
}

}  // namespace platform
