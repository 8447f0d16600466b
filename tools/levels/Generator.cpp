/*
 * Searches for levels worth keeping, one independent task at a time. generateCandidate builds a
 * room with pickRoom, adds targets with placeTargets, pulls the boxes away from the solved
 * position and has the solver prove the shortest solution. The metrics of that solution then pass
 * through dullness as a filter and solutionQuality as a ranking. generatePool spreads the tasks
 * over threads that share little more than a task counter, and returns the results in task order.
 */
#include "tools/levels/Generator.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

#include "puzzle/core/Deadlocks.h"
#include "puzzle/core/Random.h"
#include "puzzle/core/Reach.h"
#include "tools/levels/ReversePlay.h"
#include "tools/levels/RoomBuilder.h"
#include "puzzle/core/Solver.h"

namespace leveltool {

namespace {

// Box counts and how often each is tried: more tasks for the larger levels, which fail more.
int pickBoxCount(Random& random) {
    // The weights add up to 100, so each one reads as a percentage. A pick of 12 loses 0, 0, 5 and
    // then 8, turns negative at index 3 and gives three boxes. The zeros rule out 0 and 1 box.
    static const int kWeights[] = {0, 0, 5, 8, 10, 12, 15, 17, 18, 10, 5};  // index = boxes
    int total = 0;
    for (int w : kWeights) total += w;
    int pick = random.below(total);
    for (int boxes = 0; boxes <= 10; ++boxes) {
        pick -= kWeights[boxes];
        if (pick < 0) return boxes;
    }
    return 4;
}

std::optional<Level> pickRoom(int boxes, int style, Random& random) {
    RoomPlan plan;
    plan.style = style;
    // The floor limits grow with the box count. Four boxes give 17 to 32 floor cells.
    plan.minFloor = std::max(12, 2 * boxes + 9);
    plan.maxFloor = std::min(56, 3 * boxes + 20);
    for (int attempt = 0; attempt < 200; ++attempt) {
        plan.lines = random.between(4, 10);
        plan.rows = random.between(4, 12);
        const int area = plan.lines * plan.rows;
        // Drops outlines that are unlikely to hold that much floor before a room is built. For
        // four boxes the area must lie between 25 and 80, so 4 x 4 is refused and 6 x 8 passes.
        if (area < plan.minFloor * 3 / 2 || area > plan.maxFloor * 5 / 2) continue;
        if (auto room = buildRoom(plan, random)) return room;
    }
    return std::nullopt;
}

std::vector<Cell> walkableCells(const Level& level) {
    std::vector<Cell> cells;
    for (Cell cell = 0; cell < kCells; ++cell)
        if (level.walkable(cell)) cells.push_back(cell);
    return cells;
}

// Targets either scattered over the room or grown as one cluster.
bool placeTargets(Level& room, int count, Random& random) {
    std::vector<Cell> cells = walkableCells(room);
    // The four spare cells leave space for the player and for moving boxes. They also guarantee
    // that the scattered branch below finds enough distinct cells and ends.
    if (static_cast<int>(cells.size()) < count + 4) return false;
    std::vector<Cell> chosen;
    if (random.chance(50)) {
        std::vector<Cell> frontier = {cells[random.below(static_cast<int>(cells.size()))]};
        while (static_cast<int>(chosen.size()) < count && !frontier.empty()) {
            const int pick = random.below(static_cast<int>(frontier.size()));
            const Cell cell = frontier[pick];
            frontier.erase(frontier.begin() + pick);
            // A cell can enter the frontier from several neighbours before it is chosen, so
            // duplicates are dropped here.
            if (std::find(chosen.begin(), chosen.end(), cell) != chosen.end()) continue;
            chosen.push_back(cell);
            for (Direction d : kDirections) {
                const Cell next = cell + offset(d);
                if (room.walkable(next) && std::find(chosen.begin(), chosen.end(), next) == chosen.end())
                    frontier.push_back(next);
            }
        }
    } else {
        while (static_cast<int>(chosen.size()) < count) {
            const Cell cell = cells[random.below(static_cast<int>(cells.size()))];
            if (std::find(chosen.begin(), chosen.end(), cell) == chosen.end()) chosen.push_back(cell);
        }
    }
    // The cluster runs out of frontier when its connected part of the room has fewer cells than
    // count. The room is still unchanged at this point.
    if (static_cast<int>(chosen.size()) < count) return false;
    for (Cell cell : chosen) room.ground[cell] = Ground::Target;
    return true;
}

}  // namespace

// A weighted sum used to compare candidates. With 20 pushes, 8 box lines, 4 box changes, 10
// direction changes, 100 moves and coverage 0.8 it gives 20 + 12 + 8 + 10 + 10 + 16 = 76.
double solutionQuality(const SolutionMetrics& m) {
    return m.pushes + 1.5 * m.boxLines + 2.0 * m.boxChanges + 1.0 * m.directionChanges + 0.1 * m.moves +
           20.0 * m.coverage;
}

// The first rule that applies gives the reason. Most limits scale with the boxes: three boxes need
// at least 5 box lines, 3 box changes and 3 direction changes.
std::string dullness(const SolutionMetrics& m) {
    if (m.moves < 12) return "too short";
    if (m.boxesMoved < m.boxes) return "a box never moves";
    if (m.coverage < 0.6) return "the solution leaves much of the room unused";
    if (m.boxes >= 2 && m.boxLines < m.boxes + 2) return "boxes go straight to their targets";
    if (m.boxes >= 3 && m.boxChanges < m.boxes) return "boxes are solved one after another";
    if (m.directionChanges < m.boxes) return "too few turns";
    return {};
}

bool generateCandidate(std::uint64_t seed, int task, const GeneratorOptions& options, Candidate& out) {
    // The random stream depends only on seed and task. Adding, removing or reordering draws below
    // changes the levels that an existing seed produces.
    Random random(Random::mix(seed, static_cast<std::uint64_t>(task)));
    const int boxes = pickBoxCount(random);
    const int style = random.below(4);
    // Some levels keep a box on a target that has to be moved away and back.
    const int allowedOnTargets = random.chance(25) ? 1 : 0;
    SolverOptions solverOptions;
    solverOptions.maxStates = options.solverStates;
    // Only proven optimal results are kept below, so a fallback solution would be wasted work.
    solverOptions.findAnyOnGiveUp = false;
    bool found = false;
    int solverRuns = 0;
    std::optional<Level> room;
    // Both found and the solver limit are tested between placements, not inside one. A placement
    // that succeeds therefore still tries its other positions and keeps the best, and the limit of
    // 9 runs with default options can be passed slightly.
    for (int attempt = 0; attempt < options.attempts && !found && solverRuns < options.candidatesPerRoom * 3;
         ++attempt) {
        // A room serves four target placements before a new one is drawn. If no room was found,
        // those four attempts are skipped.
        if (attempt % 4 == 0) room = pickRoom(boxes, style, random);
        if (!room) continue;
        Level targets = *room;
        if (!placeTargets(targets, boxes, random)) continue;
        const ReversePlayResult pulled = pullFromSolved(targets, options.pullStates, 400);
        // Placements whose boxes cannot be pulled far give trivial levels. Two boxes need a depth
        // of at least 6 pulls, one box at least 3.
        if (pulled.deepest.empty() || pulled.maxDepth < std::max(3, boxes * 3)) continue;

        // Prefer the deepest positions that leave no more boxes on targets than allowed.
        std::vector<const PulledPosition*> usable;
        for (const PulledPosition& position : pulled.deepest) {
            int onTargets = 0;
            for (Cell box : position.boxes) onTargets += targets.isTarget(box) ? 1 : 0;
            if (onTargets <= allowedOnTargets && position.pushes + 2 >= pulled.maxDepth) usable.push_back(&position);
        }
        if (usable.empty()) continue;
        for (int c = 0; c < options.candidatesPerRoom && c < static_cast<int>(usable.size()); ++c) {
            // The usable list runs from deepest to shallowest, so the first try takes the deepest
            // position and later tries are random, possibly repeating one.
            const PulledPosition& position = *usable[c == 0 ? 0 : random.below(static_cast<int>(usable.size()))];
            Level level = targets;
            level.boxes = position.boxes;
            BoxMap map{};
            for (Cell box : level.boxes) map[box] = 1;
            Distances reach;
            // The player may start anywhere in the area the pull ended in, because walking within
            // it changes no box. A start outside it could make the position unsolvable.
            walkDistances(level, map, position.area, reach);
            std::vector<Cell> area, freeTargets;
            for (Cell cell = 0; cell < kCells; ++cell) {
                if (reach[cell] < 0) continue;
                area.push_back(cell);
                if (level.isTarget(cell)) freeTargets.push_back(cell);
            }
            if (!freeTargets.empty() && random.chance(12))
                level.player = freeTargets[random.below(static_cast<int>(freeTargets.size()))];
            else
                level.player = area[random.below(static_cast<int>(area.size()))];
            if (checkConditions(level)) continue;

            ++solverRuns;
            const SolveResult result = solveLevel(level, solverOptions);
            if (result.status != SolveStatus::Optimal) continue;
            const SolutionMetrics metrics = measureSolution(level, result.moves);
            if (!dullness(metrics).empty()) continue;
            const double quality = solutionQuality(metrics);
            // Replaces the earlier find only when strictly better, so a tie keeps the first.
            if (found && quality <= out.quality) continue;
            out.task = task;
            out.level = level;
            out.solution = result.moves;
            out.metrics = metrics;
            out.solverStates = result.statesStored;
            out.style = style;
            out.quality = quality;
            found = true;
        }
    }
    return found;
}

std::vector<Candidate> generatePool(const GeneratorOptions& options, const std::function<void(int, int)>& progress) {
    std::vector<std::optional<Candidate>> results(options.tasks);
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::mutex progressMutex;
    auto worker = [&] {
        while (true) {
            const int i = next.fetch_add(1);
            if (i >= options.tasks) return;
            Candidate candidate;
            // Each index is handed out once, so a worker writes only its own slot and needs no
            // lock.
            if (generateCandidate(options.seed, options.firstTask + i, options, candidate))
                results[i] = std::move(candidate);
            // The count is taken before the lock, so two threads can report their numbers in
            // swapped order.
            const int finished = done.fetch_add(1) + 1;
            if (progress) {
                std::lock_guard<std::mutex> lock(progressMutex);
                progress(finished, options.tasks);
            }
        }
    };
    std::vector<std::thread> threads;
    // The calling thread works too, so only threads - 1 are started, and a value of 1 or less runs
    // everything on the caller.
    for (int t = 1; t < std::max(1, options.threads); ++t) threads.emplace_back(worker);
    worker();
    for (std::thread& thread : threads) thread.join();
    std::vector<Candidate> pool;
    for (auto& result : results)
        if (result) pool.push_back(std::move(*result));
    return pool;
}

}  // namespace leveltool
