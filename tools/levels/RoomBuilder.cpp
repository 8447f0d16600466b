#include "tools/levels/RoomBuilder.h"

#include <algorithm>
#include <array>
#include <vector>

namespace leveltool {

namespace {

using Pattern = std::array<const char*, 3>;

struct Template {
    Pattern pattern;
    std::array<int, 4> weight;  // per style
};

// '.' floor, '#' wall.
const Template kTemplates[] = {
    {{"...", "...", "..."}, {3, 1, 2, 6}},
    {{"#..", "...", "..."}, {4, 2, 3, 5}},
    {{"##.", "#..", "..."}, {4, 3, 2, 3}},
    {{"...", ".#.", "..."}, {4, 1, 7, 3}},
    {{"#.#", "...", "#.#"}, {3, 3, 6, 1}},
    {{"###", "...", "..."}, {4, 3, 2, 4}},
    {{"#.#", "#.#", "#.#"}, {2, 6, 1, 0}},
    {{"##.", "...", ".##"}, {3, 5, 2, 1}},
    {{"#..", "#..", "###"}, {3, 3, 2, 2}},
    {{"...", "#.#", "..."}, {3, 2, 5, 2}},
    {{"..#", "...", "#.."}, {3, 3, 4, 2}},
    {{"###", "#..", "#.."}, {3, 4, 2, 2}},
    {{".#.", "...", ".#."}, {3, 2, 6, 1}},
    {{"...", "..#", ".##"}, {3, 2, 2, 3}},
    {{"#.#", "...", "..."}, {3, 2, 4, 3}},
    {{"###", "###", "###"}, {2, 3, 1, 1}},
    {{"##.", "##.", "..."}, {3, 4, 2, 2}},
    {{"#..", "...", "..#"}, {3, 2, 4, 3}},
};

constexpr int kMaxLines = 12;
constexpr int kMaxRows = 14;
constexpr int kFirstLine = 2;  // line 0 is air, line 1 is the top wall at most
constexpr int kFirstRow = 1;

using Interior = std::array<std::array<bool, kMaxRows>, kMaxLines>;  // true = floor

const Template& pickTemplate(int style, Random& random) {
    int total = 0;
    for (const Template& t : kTemplates) total += t.weight[style];
    int pick = random.below(total);
    for (const Template& t : kTemplates) {
        pick -= t.weight[style];
        if (pick < 0) return t;
    }
    return kTemplates[0];
}

// Cell (i, j) of a 3 x 3 pattern after `turns` quarter turns and an optional mirror.
bool patternFloor(const Pattern& pattern, int turns, bool mirror, int i, int j) {
    if (mirror) j = 2 - j;
    for (int t = 0; t < turns; ++t) {
        const int ni = j, nj = 2 - i;
        i = ni;
        j = nj;
    }
    return pattern[i][j] == '.';
}

int countFloor(const Interior& floor, int lines, int rows) {
    int count = 0;
    for (int i = 0; i < lines; ++i)
        for (int j = 0; j < rows; ++j) count += floor[i][j] ? 1 : 0;
    return count;
}

bool isFloor(const Interior& floor, int lines, int rows, int i, int j) {
    return i >= 0 && j >= 0 && i < lines && j < rows && floor[i][j];
}

void keepLargestArea(Interior& floor, int lines, int rows) {
    std::array<std::array<int, kMaxRows>, kMaxLines> area{};
    int bestArea = 0, bestSize = 0, next = 0;
    for (int i = 0; i < lines; ++i)
        for (int j = 0; j < rows; ++j) {
            if (!floor[i][j] || area[i][j]) continue;
            ++next;
            std::vector<std::pair<int, int>> stack = {{i, j}};
            area[i][j] = next;
            int size = 0;
            while (!stack.empty()) {
                auto [a, b] = stack.back();
                stack.pop_back();
                ++size;
                const int around[4][2] = {{a + 1, b}, {a - 1, b}, {a, b + 1}, {a, b - 1}};
                for (const auto& n : around)
                    if (isFloor(floor, lines, rows, n[0], n[1]) && !area[n[0]][n[1]]) {
                        area[n[0]][n[1]] = next;
                        stack.push_back({n[0], n[1]});
                    }
            }
            if (size > bestSize) {
                bestSize = size;
                bestArea = next;
            }
        }
    for (int i = 0; i < lines; ++i)
        for (int j = 0; j < rows; ++j) floor[i][j] = floor[i][j] && area[i][j] == bestArea;
}

void wallUpDeadEnds(Interior& floor, int lines, int rows) {
    bool changed = true;
    while (changed) {
        changed = false;
        for (int i = 0; i < lines; ++i)
            for (int j = 0; j < rows; ++j) {
                if (!floor[i][j]) continue;
                const int open = isFloor(floor, lines, rows, i + 1, j) + isFloor(floor, lines, rows, i - 1, j) +
                                 isFloor(floor, lines, rows, i, j + 1) + isFloor(floor, lines, rows, i, j - 1);
                if (open <= 1) {
                    floor[i][j] = false;
                    changed = true;
                }
            }
    }
}

bool hasOpenBlock(const Interior& floor, int lines, int rows, int height, int width) {
    for (int i = 0; i + height <= lines; ++i)
        for (int j = 0; j + width <= rows; ++j) {
            bool open = true;
            for (int a = 0; a < height && open; ++a)
                for (int b = 0; b < width && open; ++b) open = floor[i + a][j + b];
            if (open) return true;
        }
    return false;
}

}  // namespace

std::optional<Level> buildRoom(const RoomPlan& plan, Random& random) {
    const int lines = std::clamp(plan.lines, 3, kMaxLines);
    const int rows = std::clamp(plan.rows, 3, kMaxRows);
    const int style = std::clamp(plan.style, 0, 3);
    Interior floor{};
    for (int bi = 0; bi * 3 < lines; ++bi)
        for (int bj = 0; bj * 3 < rows; ++bj) {
            const Template& t = pickTemplate(style, random);
            const int turns = random.below(4);
            const bool mirror = random.chance(50);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    const int a = bi * 3 + i, b = bj * 3 + j;
                    if (a < lines && b < rows) floor[a][b] = patternFloor(t.pattern, turns, mirror, i, j);
                }
        }
    keepLargestArea(floor, lines, rows);
    wallUpDeadEnds(floor, lines, rows);
    keepLargestArea(floor, lines, rows);
    const int count = countFloor(floor, lines, rows);
    if (count < plan.minFloor || count > plan.maxFloor) return std::nullopt;
    const int openBlock = plan.openBlock > 0 ? plan.openBlock : style == 3 ? 4 : 3;
    if (hasOpenBlock(floor, lines, rows, openBlock, openBlock + 1) ||
        hasOpenBlock(floor, lines, rows, openBlock + 1, openBlock))
        return std::nullopt;

    // Centre the room in the grid.
    int top = lines, bottom = -1, left = rows, right = -1;
    for (int i = 0; i < lines; ++i)
        for (int j = 0; j < rows; ++j)
            if (floor[i][j]) {
                top = std::min(top, i);
                bottom = std::max(bottom, i);
                left = std::min(left, j);
                right = std::max(right, j);
            }
    const int height = bottom - top + 1, width = right - left + 1;
    const int lineShift = kFirstLine + (kMaxLines - height) / 2 - top;
    const int rowShift = kFirstRow + (kMaxRows - width) / 2 - left;

    Level level;
    for (int i = top; i <= bottom; ++i)
        for (int j = left; j <= right; ++j)
            if (floor[i][j]) level.ground[cellAt(i + lineShift, j + rowShift)] = Ground::Floor;
    for (Cell cell = 0; cell < kCells; ++cell) {
        if (level.ground[cell] != Ground::Air) continue;
        const int line = lineOf(cell), row = rowOf(cell);
        bool nearFloor = false;
        for (int a = -1; a <= 1; ++a)
            for (int b = -1; b <= 1; ++b) {
                const int l = line + a, r = row + b;
                if (l >= 0 && r >= 0 && l < kLines && r < kRows && level.ground[cellAt(l, r)] == Ground::Floor)
                    nearFloor = true;
            }
        if (nearFloor) level.ground[cell] = Ground::Wall;
    }
    return level;
}

}  // namespace leveltool
