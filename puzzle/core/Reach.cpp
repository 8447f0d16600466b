#include "puzzle/core/Reach.h"

#include <algorithm>

namespace puzzle {

Cell walkDistances(const Level& level, const BoxMap& boxes, Cell from, Distances& distance) {
    distance.fill(-1);
    std::array<Cell, kCells> queue;
    int head = 0, tail = 0;
    queue[tail++] = from;
    distance[from] = 0;
    Cell smallest = from;
    while (head < tail) {
        const Cell cell = queue[head++];
        smallest = std::min(smallest, cell);
        for (Direction d : kDirections) {
            const Cell next = cell + offset(d);
            if (distance[next] >= 0 || !level.walkable(next) || boxes[next]) continue;
            distance[next] = static_cast<std::int16_t>(distance[cell] + 1);
            queue[tail++] = next;
        }
    }
    return smallest;
}

std::string walkMoves(const Level& level, const BoxMap& boxes, Cell from, Cell to) {
    std::string moves;
    appendWalk(level, boxes, from, to, moves);
    return moves;
}

bool appendWalk(const Level& level, const BoxMap& boxes, Cell from, Cell to, std::string& moves) {
    if (from == to) return true;
    if (!level.walkable(to) || boxes[to]) return false;
    Distances distance;
    walkDistances(level, boxes, to, distance);  // distances to the goal, then walk downhill
    if (distance[from] < 0) return false;
    Cell cell = from;
    while (cell != to && distance[cell] > 0) {
        for (Direction d : kDirections) {
            const Cell next = cell + offset(d);
            if (distance[next] >= 0 && distance[next] == distance[cell] - 1) {
                moves += walkLetter(d);
                cell = next;
                break;
            }
        }
    }
    return true;
}

}  // namespace puzzle
