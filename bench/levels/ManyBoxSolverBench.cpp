// The solver on public human-made levels and on the catalogue's large levels, by box count:
// for each count, how many levels it solves within the time limit, how many it proves
// move-optimal, and the time. The public levels are the Microban collection of Debian's
// cavepacker-data package (its levels that fit the 16 x 16 grid), read from
// /usr/share/games/cavepacker/maps or the folder given with --maps; the large levels are the
// catalogue's levels of 15 boxes and more, solved from nothing (their stored solution unused);
// the goal-room levels are made here from fixed seeds: a storage room of boxes above a goal
// room behind a one-cell door, targets on about seven in ten of the room's cells (rooms that no
// order of pushes can fill are left out), the room 4 x 3, 5 x 3 or 5 x 4 cells; and four such
// levels kept from a longer random search for rooms that the search for any solution without
// their packing order did not solve in 200,000 states a direction.
//
//   crateline_many_box_bench [--maps DIR] [--seconds S] [--benchmark_filter=Microban]

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/levels/CatalogueBench.h"
#include "puzzle/core/GoalRoom.h"
#include "puzzle/core/Random.h"
#include "puzzle/core/Solver.h"
#include "tools/levels/SokFile.h"
#include "tools/levels/Validator.h"

namespace {

using namespace leveltool;

struct NamedLevel {
    std::string name;
    Level level;
};

std::vector<NamedLevel> microbanLevels(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.rfind("microban", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".sok")
                names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    std::vector<NamedLevel> levels;
    for (const std::string& name : names) {
        std::string text, error;
        if (!readTextFile(folder + "/" + name, text, error)) continue;
        if (auto level = readSokLevel(text, error)) levels.push_back({name, *level});
    }
    return levels;
}

// Twenty levels of a goal room `width` x `height` behind a door below a storage room of boxes.
std::vector<NamedLevel> goalRoomLevels(int width, int height, std::uint64_t seed) {
    constexpr int kStorageWidth = 12;
    Random random(seed);
    std::vector<NamedLevel> levels;
    for (int attempt = 0; levels.size() < 20 && attempt < 2000; ++attempt) {
        std::array<std::string, kLines> lines;
        const int doorLine = 7, bottom = doorLine + height + 1;
        for (int line = 1; line <= bottom; ++line) lines[line] = std::string(kStorageWidth + 2, kWallChar);
        for (int line = 2; line < doorLine; ++line)
            for (int row = 1; row <= kStorageWidth; ++row) lines[line][row] = kFloorChar;
        const int left = random.between(1, kStorageWidth - width + 1);
        int targets = 0;
        for (int line = doorLine + 1; line < bottom; ++line)
            for (int row = left; row < left + width; ++row) {
                const bool target = random.chance(70);
                lines[line][row] = target ? kTargetChar : kFloorChar;
                targets += target ? 1 : 0;
            }
        lines[doorLine][random.between(left, left + width - 1)] = kFloorChar;
        // Boxes in the storage room away from its walls, the player in its corner.
        std::vector<std::pair<int, int>> free;
        for (int line = 3; line < doorLine - 1; ++line)
            for (int row = 2; row < kStorageWidth; ++row) free.push_back({line, row});
        if (targets < 4 || targets > static_cast<int>(free.size())) continue;
        for (int i = 0; i < targets; ++i) {
            const int pick = random.below(static_cast<int>(free.size()) - i) + i;
            std::swap(free[static_cast<std::size_t>(i)], free[static_cast<std::size_t>(pick)]);
            lines[free[static_cast<std::size_t>(i)].first][free[static_cast<std::size_t>(i)].second] = kBoxChar;
        }
        lines[2][1] = kPlayerChar;
        Level level;
        if (parseGrid(lines, level) || checkConditions(level) || !GoalRooms(level).enabled()) continue;
        levels.push_back({"room " + std::to_string(width) + "x" + std::to_string(height) + " #" +
                              std::to_string(levels.size() + 1),
                          level});
    }
    return levels;
}

NamedLevel pictured(const std::string& name, const std::vector<std::string>& picture) {
    std::array<std::string, kLines> lines;
    for (std::size_t i = 0; i < picture.size(); ++i) lines[i + 1] = picture[i];
    Level level;
    parseGrid(lines, level);
    return {name, level};
}

std::vector<NamedLevel> keptGoalRoomLevels() {
    return {
        pictured("kept room 1", {"##############", "#@-----------#", "#-----$----$-#", "#--$-----$-$-#", "#-----$-$-$--#",
                                 "#------------#", "##########-###", "########.-..##", "########.-..##", "########.--.##",
                                 "##############"}),
        pictured("kept room 2", {"################", "#@-------------#", "#-------$-$--$-#", "#---$--$---$$$-#",
                                 "#--------------#", "#--------------#", "##-#############", "#..-.###########",
                                 "#-...###########", "#--..###########", "################"}),
        pictured("kept room 3", {"################", "#@-------------#", "#-$-$-----$----#", "#-----$-$---$--#",
                                 "#-----------$$-#", "#--------------#", "#####-##########", "####..-.########",
                                 "####..-.########", "####-.#.########", "################"}),
        pictured("kept room 4", {"################", "#@-------------#", "#-------$$--$--#", "#-$------$-----#",
                                 "#-$$-$--$-$--$-#", "#--------------#", "#####-##########", "##....-#########",
                                 "##....##########", "##.----#########", "##-#..-#########", "################"}),
    };
}

// Levels grouped by box count; groups above 20 boxes are joined by tens.
std::string groupOf(std::size_t boxes) {
    if (boxes <= 20) return std::to_string(boxes);
    const std::size_t low = (boxes - 1) / 10 * 10 + 1;
    return std::to_string(low) + "-" + std::to_string(low + 9);
}

void solveGroup(benchmark::State& state, const std::vector<const NamedLevel*>& levels, double seconds) {
    int solved = 0, optimal = 0;
    double longest = 0, moves = 0, wall = 0, cpu = 0;
    for (auto _ : state) {
        solved = optimal = 0;
        longest = moves = wall = cpu = 0;
        for (const NamedLevel* named : levels) {
            SolverOptions options;
            options.maxSeconds = seconds;
            options.maxMemoryBytes = std::size_t(1) << 30;
            const SolveResult result = solveLevel(named->level, options);
            solved += result.solved() ? 1 : 0;
            optimal += result.status == SolveStatus::Optimal ? 1 : 0;
            if (result.solved()) moves += result.moveCount();
            longest = std::max(longest, result.seconds);
            wall += result.seconds;
            cpu += result.cpuSeconds;
            if (!result.solved()) std::fprintf(stderr, "not solved: %s (%s)\n", named->name.c_str(), result.message.c_str());
        }
    }
    state.counters["levels"] = static_cast<double>(levels.size());
    state.counters["solved"] = solved;
    state.counters["optimal"] = optimal;
    state.counters["longest_s"] = longest;
    state.counters["wall_s"] = wall;
    state.counters["cpu_s"] = cpu;  // below wall_s when the machine is shared
    state.counters["mean_moves"] = solved ? moves / solved : 0;
}

void registerGroups(const std::string& prefix, const std::vector<NamedLevel>& levels, double seconds) {
    std::map<std::size_t, std::vector<const NamedLevel*>> bySize;
    for (const NamedLevel& level : levels) bySize[level.level.boxes.size()].push_back(&level);
    std::map<std::string, std::vector<const NamedLevel*>> groups;
    std::vector<std::string> order;
    for (const auto& [boxes, members] : bySize) {
        const std::string group = groupOf(boxes);
        if (groups.find(group) == groups.end()) order.push_back(group);
        auto& list = groups[group];
        list.insert(list.end(), members.begin(), members.end());
    }
    for (const std::string& group : order) {
        const auto members = groups[group];
        levelbench::registerOnce(prefix + "/boxes:" + group,
                                 [members, seconds](benchmark::State& state) { solveGroup(state, members, seconds); },
                                 benchmark::kSecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::string maps = "/usr/share/games/cavepacker/maps";
    double seconds = 10;
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--maps") == 0 && i + 1 < argc) maps = argv[++i];
        else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) seconds = std::atof(argv[++i]);
        else rest.push_back(argv[i]);
    }
    static std::vector<NamedLevel> microban = microbanLevels(maps);
    if (microban.empty()) std::fprintf(stderr, "no Microban levels in %s (install cavepacker-data)\n", maps.c_str());
    registerGroups("Microban", microban, seconds);

    int restCount = static_cast<int>(rest.size());
    std::vector<CatalogueEntry> entries;
    static std::vector<NamedLevel> large;
    if (levelbench::loadCatalogue(restCount, rest.data(), entries))
        for (const CatalogueEntry& entry : entries)
            if (entry.level.boxes.size() >= 15) large.push_back({"Level " + std::to_string(entry.number), entry.level});
    registerGroups("Catalogue", large, seconds);

    static std::vector<NamedLevel> rooms;
    for (const auto& [width, height] : {std::pair{4, 3}, std::pair{5, 3}, std::pair{5, 4}}) {
        const std::vector<NamedLevel> made = goalRoomLevels(width, height, 2027u + static_cast<std::uint64_t>(width * 10 + height));
        rooms.insert(rooms.end(), made.begin(), made.end());
    }
    registerGroups("GoalRooms", rooms, seconds);
    static std::vector<NamedLevel> kept = keptGoalRoomLevels();
    registerGroups("GoalRoomsKept", kept, seconds);
    return levelbench::runBenchmarks();
}
