#include "tools/levels/RoomShape.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace leveltool {

RoomShape::RoomShape(const Level& level) {
    std::vector<std::pair<int, int>> cells;
    for (Cell cell = 0; cell < kCells; ++cell)
        if (level.walkable(cell)) cells.push_back({lineOf(cell), rowOf(cell)});
    cells_ = static_cast<int>(cells.size());
    for (int v = 0; v < 8; ++v) {
        std::vector<std::pair<int, int>> moved;
        for (auto [line, row] : cells) {
            int a = (v & 1) ? -line : line;
            int b = (v & 2) ? -row : row;
            if (v & 4) std::swap(a, b);
            moved.push_back({a, b});
        }
        int minA = 1 << 20, minB = 1 << 20;
        for (auto [a, b] : moved) {
            minA = std::min(minA, a);
            minB = std::min(minB, b);
        }
        for (auto [a, b] : moved) variants_[v][a - minA] |= 1u << (b - minB + 4);
    }
}

double RoomShape::similarity(const RoomShape& other) const {
    if (cells_ == 0 || other.cells_ == 0) return 0;
    int best = 0;
    const Bits& mine = variants_[0];
    for (const Bits& theirs : other.variants_)
        for (int shiftLines = -2; shiftLines <= 2; ++shiftLines)
            for (int shiftRows = -2; shiftRows <= 2; ++shiftRows) {
                int common = 0;
                for (int line = 0; line < kLines; ++line) {
                    const int from = line - shiftLines;
                    if (from < 0 || from >= kLines) continue;
                    const std::uint32_t shifted =
                        shiftRows >= 0 ? theirs[from] << shiftRows : theirs[from] >> -shiftRows;
                    common += std::popcount(mine[line] & shifted);
                }
                best = std::max(best, common);
            }
    return static_cast<double>(best) / (cells_ + other.cells_ - best);
}

}  // namespace leveltool
