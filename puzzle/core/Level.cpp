#include "puzzle/core/Level.h"

#include <algorithm>

#include "puzzle/core/TileType.h"

namespace puzzle {

bool Level::hasBox(Cell cell) const { return std::binary_search(boxes.begin(), boxes.end(), cell); }

std::vector<Cell> Level::targets() const {
    std::vector<Cell> result;
    for (Cell cell = 0; cell < kCells; ++cell)
        if (ground[cell] == Ground::Target) result.push_back(cell);
    return result;
}

int Level::boxesOnTargets() const {
    return static_cast<int>(std::count_if(boxes.begin(), boxes.end(), [this](Cell c) { return isTarget(c); }));
}

int Level::targetCount() const {
    return static_cast<int>(std::count(ground.begin(), ground.end(), Ground::Target));
}

std::string MovePlan::letter() const {
    return std::string(1, push() ? pushLetter(direction) : walkLetter(direction));
}

MovePlan Level::plan(Direction d) const {
    MovePlan plan;
    plan.direction = d;
    plan.from = player;
    if (player < 0) return plan;
    const Cell next = neighbour(player, d);
    if (freeCell(next)) {
        plan.outcome = MoveOutcome::Walk;
        plan.to = next;
    } else if (next >= 0 && hasBox(next)) {
        const Cell beyond = neighbour(next, d);
        plan.outcome = freeCell(beyond) ? MoveOutcome::Push : MoveOutcome::BoxBlocked;
        if (plan.push()) {
            plan.to = plan.boxFrom = next;
            plan.boxTo = beyond;
        }
    }
    return plan;
}

Level Level::after(const MovePlan& move) const {
    Level next = *this;
    if (!move.moves()) return next;
    if (move.push()) {
        *std::find(next.boxes.begin(), next.boxes.end(), move.boxFrom) = move.boxTo;
        std::sort(next.boxes.begin(), next.boxes.end());
    }
    next.player = move.to;
    return next;
}

std::optional<Level> Level::execute(std::string_view move) const {
    MoveLetter letter{};
    if (move.size() != 1 || !parseMoveLetter(move[0], letter)) return std::nullopt;
    const MovePlan planned = plan(letter.direction);
    if (!planned.moves() || planned.push() != letter.push) return std::nullopt;
    return after(planned);
}

bool Level::wonBy(const MovePlan& move) const {
    return move.push() && isTarget(move.boxTo) && boxesOnTargets() == targetCount();
}

int Level::walkableCount() const {
    int count = 0;
    for (Cell cell = 0; cell < kCells; ++cell) count += walkable(cell) ? 1 : 0;
    return count;
}

std::optional<GridFault> parseGrid(const std::array<std::string, kLines>& lines, Level& out) {
    Level level;
    for (int line = 0; line < kLines; ++line) {
        const std::string& text = lines[line];
        if (text.size() > static_cast<std::size_t>(kRows))
            return GridFault{line, kRows, "the grid line has " + std::to_string(text.size()) +
                                              " characters; at most 16 are allowed"};
        for (int row = 0; row < static_cast<int>(text.size()); ++row) {
            const Cell cell = cellAt(line, row);
            const char c = text[row];
            bool player = false;
            switch (c) {
                case kAirChar: level.ground[cell] = Ground::Air; break;
                case kFloorChar: level.ground[cell] = Ground::Floor; break;
                case kWallChar: level.ground[cell] = Ground::Wall; break;
                case kTargetChar: level.ground[cell] = Ground::Target; break;
                case kBoxChar: level.ground[cell] = Ground::Floor; level.boxes.push_back(cell); break;
                case kBoxOnTargetChar: level.ground[cell] = Ground::Target; level.boxes.push_back(cell); break;
                case kPlayerChar: level.ground[cell] = Ground::Floor; player = true; break;
                case kPlayerOnTargetChar: level.ground[cell] = Ground::Target; player = true; break;
                default: {
                    std::string shown = (c >= 32 && c < 127) ? std::string("'") + c + "'"
                                                             : "code " + std::to_string(static_cast<unsigned char>(c));
                    return GridFault{line, row, "unknown cell character " + shown +
                                                    " (allowed: space - # . $ * @ +)"};
                }
            }
            if (player) {
                if (level.player >= 0)
                    return GridFault{line, row, "a second player; a level has exactly one"};
                level.player = cell;
            }
        }
    }
    if (level.player < 0) return GridFault{-1, -1, "no player (@ or +) in the grid"};
    out = std::move(level);
    return std::nullopt;
}

std::optional<GridFault> checkConditions(const Level& level) {
    for (int line : {0, kLines - 1})
        for (int row = 0; row < kRows; ++row)
            if (level.ground[cellAt(line, row)] != Ground::Air)
                return GridFault{line, row, "line " + std::to_string(line) + " must be air throughout"};
    for (Cell cell = 0; cell < kCells; ++cell) {
        if (!level.walkable(cell)) continue;
        const int line = lineOf(cell), row = rowOf(cell);
        const int neighbours[4][2] = {{line - 1, row}, {line + 1, row}, {line, row - 1}, {line, row + 1}};
        for (const auto& n : neighbours) {
            const bool inside = n[0] >= 0 && n[0] < kLines && n[1] >= 0 && n[1] < kRows;
            if (!inside)
                return GridFault{line, row, "a walkable cell on the edge of the grid; it must be closed by walls"};
            if (level.ground[cellAt(n[0], n[1])] == Ground::Air)
                return GridFault{line, row, "a walkable cell next to air at line " + std::to_string(n[0]) +
                                                ", row " + std::to_string(n[1]) + "; it must be closed by walls"};
        }
    }
    if (level.boxes.empty()) return GridFault{-1, -1, "no box; a level has at least one"};
    const int targets = static_cast<int>(level.targets().size());
    if (targets > static_cast<int>(level.boxes.size()))
        return GridFault{-1, -1, std::to_string(targets) + " targets but only " + std::to_string(level.boxes.size()) +
                                   " boxes; a level has no more targets than boxes"};
    if (targets == 0) return GridFault{-1, -1, "no target; a level has at least one"};
    return std::nullopt;
}

char cellChar(const Level& level, Cell cell) {
    const bool target = level.ground[cell] == Ground::Target;
    if (cell == level.player) return target ? kPlayerOnTargetChar : kPlayerChar;
    if (level.hasBox(cell)) return target ? kBoxOnTargetChar : kBoxChar;
    switch (level.ground[cell]) {
        case Ground::Air: return kAirChar;
        case Ground::Floor: return kFloorChar;
        case Ground::Wall: return kWallChar;
        case Ground::Target: return kTargetChar;
    }
    return kAirChar;
}

std::array<std::string, kLines> gridText(const Level& level) {
    std::array<std::string, kLines> lines;
    for (int line = 0; line < kLines; ++line) {
        std::string text;
        for (int row = 0; row < kRows; ++row) text += cellChar(level, cellAt(line, row));
        while (!text.empty() && text.back() == kAirChar) text.pop_back();
        lines[line] = text;
    }
    return lines;
}

std::int32_t tileCodeAt(const Level& level, Cell cell) {
    std::int32_t code = 0;
    switch (level.ground[cell]) {
        case Ground::Air: return tileCode(TileType::AIR);
        case Ground::Floor: code = tileCode(TileType::NULL_); break;
        case Ground::Wall: return tileCode(TileType::WALL);
        case Ground::Target: code = tileCode(TileType::TARGET); break;
    }
    if (level.hasBox(cell)) code += tileCode(TileType::BOX);
    else if (cell == level.player) code += tileCode(TileType::PLAYER);
    return code;
}

std::array<std::int32_t, kCells> tileCodes(const Level& level) {
    std::array<std::int32_t, kCells> codes{};
    for (Cell cell = 0; cell < kCells; ++cell) codes[cell] = tileCodeAt(level, cell);
    return codes;
}

Level levelOfTiles(const TileGrid& grid) {
    Level level;
    for (Cell cell = 0; cell < kCells; ++cell) {
        const std::int32_t code = grid[lineOf(cell)][rowOf(cell)];
        if (code == tileCode(TileType::AIR)) level.ground[cell] = Ground::Air;
        else if (code == tileCode(TileType::WALL)) level.ground[cell] = Ground::Wall;
        else if (code >= tileCode(TileType::TARGET)) level.ground[cell] = Ground::Target;
        else level.ground[cell] = Ground::Floor;
        if (code == tileCode(TileType::BOX) || code == tileCode(TileType::BOX_TARGET)) level.boxes.push_back(cell);
        if (code == tileCode(TileType::PLAYER) || code == tileCode(TileType::PLAYER_TARGET)) level.player = cell;
    }
    return level;  // boxes come in cell order, which is sorted
}

TileGrid tileGrid(const Level& level) {
    const std::array<std::int32_t, kCells> codes = tileCodes(level);
    TileGrid grid{};
    for (Cell cell = 0; cell < kCells; ++cell) grid[lineOf(cell)][rowOf(cell)] = codes[cell];
    return grid;
}

}  // namespace puzzle
