#pragma once
// Packs rectangles into one fixed-size page in rows ("shelves"): each new rectangle goes on
// the first shelf it fits on, or opens a new shelf below the last one.

#include <vector>

namespace platform {

class ShelfPacker {
public:
    ShelfPacker(int width, int height, int padding);

    // Top-left of the placed rectangle; false when the page has no room.
    bool place(int width, int height, int& x, int& y);

private:
    struct Shelf {
        int y, height, usedWidth;
    };
    int width_, height_, padding_;
    int nextShelfY_ = 0;
    std::vector<Shelf> shelves_;
};

}  // namespace platform
