/*
 * Explores breadth first the positions reached by pulling boxes away from their targets. A
 * position is stored as its sorted box cells plus one cell standing for the player's area, so
 * positions that differ only by walking count as one. The state table serves as both visited set
 * and queue: new keys go to the end and the main loop reads them by index. The depth vector grows
 * in step with it, and the final loop collects results from the end.
 */
#include "tools/levels/ReversePlay.h"

#include <algorithm>

#include "puzzle/core/Reach.h"
#include "puzzle/core/StateTable.h"

namespace leveltool {

ReversePlayResult pullFromSolved(const Level& solved, std::uint32_t maxStates, int keep) {
    ReversePlayResult result;
    const std::vector<Cell> targets = solved.targets();
    const int k = static_cast<int>(targets.size());
    StateTable table(k + 1);
    const Zobrist zobrist;
    std::vector<std::uint16_t> depth;

    std::vector<std::uint8_t> key(k + 1);
    for (int i = 0; i < k; ++i) key[i] = static_cast<std::uint8_t>(targets[i]);
    BoxMap map{};
    for (Cell t : targets) map[t] = 1;
    Distances reach;
    std::vector<bool> seen(kCells, false);
    for (Cell cell = 0; cell < kCells; ++cell) {
        // With boxes on the targets the floor may fall into separate areas. The player could have
        // finished in any of them, so each becomes a start at depth 0.
        if (!solved.walkable(cell) || map[cell] || seen[cell]) continue;
        const Cell area = walkDistances(solved, map, cell, reach);
        for (Cell c = 0; c < kCells; ++c)
            if (reach[c] >= 0) seen[c] = true;
        key[k] = static_cast<std::uint8_t>(area);
        // Depth is extended only for a new key, which keeps depth[index] matched to the table
        // entry of the same index.
        if (table.insert(key.data(), zobrist.hash(key.data(), k, area)).inserted) depth.push_back(0);
    }

    std::vector<std::uint8_t> current(k + 1), next(k + 1);
    for (std::uint32_t index = 0; index < table.size(); ++index) {
        // Tested once per expanded position, so the table can end somewhat above maxStates.
        if (table.size() >= maxStates) break;
        std::copy_n(table.key(index), k + 1, current.begin());
        map.fill(0);
        for (int i = 0; i < k; ++i) map[current[i]] = 1;
        walkDistances(solved, map, current[k], reach);
        for (int i = 0; i < k; ++i) {
            const Cell box = current[i];
            for (Direction d : kDirections) {
                // The player stands next to the box on side d and steps further away.
                const Cell stand = box + offset(d);
                const Cell step = stand + offset(d);
                // For a box on 100 and direction Right, the player stands on 101 and steps to 102,
                // and the box follows to 101. Played forwards, this is a push to the left from
                // 102.
                if (reach[stand] < 0 || !solved.walkable(step) || map[step]) continue;
                map[box] = 0;
                map[stand] = 1;
                Distances after;
                // The map must show the box in its new place here, since the move can open or
                // close a passage. It is restored right after for the next direction.
                const Cell area = walkDistances(solved, map, step, after);
                map[stand] = 0;
                map[box] = 1;
                // New box list: box i moves to `stand`, kept sorted.
                int w = 0;
                bool placed = false;
                for (int j = 0; j < k; ++j) {
                    if (j == i) continue;
                    // Pulling 17 down to 33 in {17, 18, 40} gives {18, 33, 40}. Without a fixed
                    // order the same boxes would be stored under several keys.
                    if (!placed && stand < current[j]) {
                        next[w++] = static_cast<std::uint8_t>(stand);
                        placed = true;
                    }
                    next[w++] = current[j];
                }
                if (!placed) next[w++] = static_cast<std::uint8_t>(stand);
                next[k] = static_cast<std::uint8_t>(area);
                if (table.insert(next.data(), zobrist.hash(next.data(), k, area)).inserted)
                    depth.push_back(static_cast<std::uint16_t>(depth[index] + 1));
            }
        }
    }
    result.states = table.size();
    result.complete = table.size() < maxStates;
    // Layers are stored in order, so the deepest positions are at the end.
    for (std::uint32_t index = table.size(); index-- > 0 && static_cast<int>(result.deepest.size()) < keep;) {
        // The last entry has the greatest depth, even when the search stopped early.
        if (result.deepest.empty()) result.maxDepth = depth[index];
        PulledPosition position;
        const std::uint8_t* stored = table.key(index);
        position.boxes.assign(stored, stored + k);
        position.area = stored[k];
        position.pushes = depth[index];
        result.deepest.push_back(position);
    }
    return result;
}

}  // namespace leveltool
