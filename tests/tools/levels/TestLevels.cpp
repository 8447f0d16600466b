#include "TestLevels.h"

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <unordered_map>

namespace leveltool::testing {

Level levelFromPicture(const std::vector<std::string>& picture) {
    std::array<std::string, kLines> lines;
    for (std::size_t i = 0; i < picture.size() && i + 1 < kLines; ++i) lines[i + 1] = picture[i];
    Level level;
    if (auto fault = parseGrid(lines, level)) throw std::runtime_error("bad picture: " + fault->message);
    return level;
}

std::string gridPicture(const Level& level) {
    std::string picture;
    for (const std::string& line : gridText(level)) picture += line + "\n";
    return picture;
}

void placeRandomly(Level& level, Random& random, int targets, int boxes, bool distinctTargets) {
    std::vector<Cell> cells;
    for (Cell c = 0; c < kCells; ++c)
        if (level.walkable(c)) cells.push_back(c);
    const int count = static_cast<int>(cells.size());
    if (distinctTargets) {
        while (static_cast<int>(level.targets().size()) < std::min(targets, count))
            level.ground[cells[random.below(count)]] = Ground::Target;
    } else {
        for (int i = 0; i < targets; ++i) level.ground[cells[random.below(count)]] = Ground::Target;
    }
    while (static_cast<int>(level.boxes.size()) < std::min(boxes, count)) {
        const Cell c = cells[random.below(count)];
        if (level.hasBox(c)) continue;
        level.boxes.push_back(c);
        std::sort(level.boxes.begin(), level.boxes.end());
    }
    level.player = cells[random.below(count)];
}

int bruteForceMoves(const Level& level, std::size_t maxStates) {
    // A state is the player cell followed by the sorted box cells.
    auto encode = [](Cell player, const std::vector<Cell>& boxes) {
        std::string key(1, static_cast<char>(player));
        for (Cell box : boxes) key += static_cast<char>(box);
        return key;
    };
    const std::vector<Cell> targets = level.targets();
    std::unordered_map<std::string, int> seen;
    std::deque<std::string> queue;
    const std::string start = encode(level.player, level.boxes);
    seen[start] = 0;
    queue.push_back(start);
    while (!queue.empty()) {
        const std::string state = queue.front();
        queue.pop_front();
        const int moves = seen[state];
        const Cell player = static_cast<unsigned char>(state[0]);
        std::vector<Cell> boxes;
        for (std::size_t i = 1; i < state.size(); ++i) boxes.push_back(static_cast<unsigned char>(state[i]));
        auto hasBox = [&boxes](Cell c) { return std::find(boxes.begin(), boxes.end(), c) != boxes.end(); };
        for (Direction d : kDirections) {
            const Cell next = player + offset(d);
            if (!level.walkable(next)) continue;
            std::vector<Cell> after = boxes;
            bool pushed = false;
            if (hasBox(next)) {
                const Cell beyond = next + offset(d);
                if (!level.walkable(beyond) || hasBox(beyond)) continue;
                *std::find(after.begin(), after.end(), next) = beyond;
                std::sort(after.begin(), after.end());
                pushed = true;
            }
            if (pushed && level.isTarget(next + offset(d))) {
                const bool allCovered = std::all_of(targets.begin(), targets.end(), [&after](Cell t) {
                    return std::find(after.begin(), after.end(), t) != after.end();
                });
                if (allCovered) return moves + 1;
            }
            const std::string key = encode(next, after);
            if (seen.count(key)) continue;
            if (seen.size() >= maxStates) return -2;
            seen[key] = moves + 1;
            queue.push_back(key);
        }
    }
    return -1;
}

}  // namespace leveltool::testing
