#include "tools/levels/CatalogueAssembler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "tools/levels/FixedLevels.h"
#include "tools/levels/RoomShape.h"
#include "puzzle/core/Solver.h"

namespace leveltool {

namespace {

constexpr int kLevelCount = 100;
constexpr double kNearDuplicate = 0.75;
// Keeps the proof of the whole catalogue within a minute on one core.
constexpr std::uint64_t kMaxSolverStates = 800'000;

bool isFixed(int number) {
    for (const FixedLevel& fixed : fixedLevels())
        if (fixed.number == number) return true;
    return false;
}

}  // namespace

CurveTarget curveTarget(int number) {
    CurveTarget target;
    // The first levels sit around the fixed ones (level 2: 3 boxes, 85 moves; level 4: 5 boxes,
    // 33 moves): short, few boxes, each teaching one thing.
    struct Early {
        int number, boxes, moves;
    };
    static const Early kEarly[] = {{3, 2, 36}, {5, 3, 44}, {6, 3, 52}, {7, 4, 56}, {8, 3, 64}, {9, 4, 72}, {10, 4, 80}};
    bool early = false;
    for (const Early& e : kEarly)
        if (e.number == number) {
            target.boxes = e.boxes;
            target.moves = e.moves;
            early = true;
        }
    if (!early) {
        const double t = (number - 11) / 89.0;
        target.boxes = static_cast<int>(std::lround(3.3 + 4.9 * t));
        target.moves = static_cast<int>(std::lround(84 + 101 * t));
    }
    static const int kBoxOnTarget[] = {7, 13, 19, 25, 31, 37, 43, 49, 55, 61, 67, 73, 79, 86, 93};
    static const int kPlayerOnTarget[] = {16, 52, 88};
    // About three moves in ten are pushes: enough walking to plan, not a walk with a few pushes.
    target.pushes = std::max(1, static_cast<int>(std::lround(0.3 * target.moves)));
    target.boxOnTarget = std::find(std::begin(kBoxOnTarget), std::end(kBoxOnTarget), number) != std::end(kBoxOnTarget);
    target.playerOnTarget =
        std::find(std::begin(kPlayerOnTarget), std::end(kPlayerOnTarget), number) != std::end(kPlayerOnTarget);
    return target;
}

std::string metricsComment(const SolutionMetrics& m, std::uint64_t states, const std::string& origin) {
    char text[256];
    std::snprintf(text, sizeof text,
                  " %s | boxes %d, moves %d, pushes %d, box lines %d, box changes %d, turns %d, room used %d%%, "
                  "solver states %llu",
                  origin.c_str(), m.boxes, m.moves, m.pushes, m.boxLines, m.boxChanges, m.directionChanges,
                  static_cast<int>(std::lround(m.coverage * 100)), static_cast<unsigned long long>(states));
    return text;
}

AssembledCatalogue assembleCatalogue(const std::vector<Candidate>& pool, std::uint64_t seed) {
    AssembledCatalogue result;
    std::vector<CatalogueEntry> entries(kLevelCount);
    std::vector<std::unique_ptr<RoomShape>> taken;

    for (const FixedLevel& fixed : fixedLevels()) {
        CatalogueEntry& entry = entries[fixed.number - 1];
        entry.number = fixed.number;
        if (auto fault = parseGrid(fixed.grid, entry.level)) {
            result.error = "fixed level " + std::to_string(fixed.number) + ": " + fault->message;
            return result;
        }
        const SolveResult solved = solveLevel(entry.level);
        if (solved.status != SolveStatus::Optimal) {
            result.error = "fixed level " + std::to_string(fixed.number) + " is not solved optimally";
            return result;
        }
        entry.solution = solved.moves;
        entry.comments.push_back(
            metricsComment(measureSolution(entry.level, solved.moves), solved.statesStored, "fixed level"));
        taken.push_back(std::make_unique<RoomShape>(entry.level));
    }

    std::vector<RoomShape> shapes;
    shapes.reserve(pool.size());
    for (const Candidate& candidate : pool) shapes.emplace_back(candidate.level);
    std::vector<bool> used(pool.size(), false);

    for (int number = 1; number <= kLevelCount; ++number) {
        if (isFixed(number)) continue;
        const CurveTarget target = curveTarget(number);
        int best = -1;
        double bestCost = 0;
        // Widen the window step by step until some candidate fits.
        for (int widen = 0; widen < 6 && best < 0; ++widen) {
            const double spread = 0.12 + 0.08 * widen;
            const int boxSpread = 1 + widen / 2;
            const bool strict = widen < 4;
            for (std::size_t i = 0; i < pool.size(); ++i) {
                if (used[i]) continue;
                const SolutionMetrics& m = pool[i].metrics;
                if (std::abs(m.boxes - target.boxes) > boxSpread) continue;
                if (number >= 85 && m.boxes < 6) continue;
                if (m.moves < target.moves * (1 - spread) || m.moves > target.moves * (1 + spread)) continue;
                if (pool[i].solverStates > kMaxSolverStates) continue;
                if (strict && target.boxOnTarget && m.startBoxesOnTargetsMoved == 0) continue;
                if (strict && target.playerOnTarget && !m.playerOnTarget) continue;
                const double turns = static_cast<double>(m.boxChanges + m.directionChanges) / std::max(1, m.pushes);
                const double cost = std::abs(m.moves - target.moves) / static_cast<double>(target.moves) +
                                    0.5 * std::abs(m.pushes - target.pushes) / static_cast<double>(target.pushes) +
                                    0.25 * std::abs(m.boxes - target.boxes) - 0.35 * turns - 0.2 * m.coverage +
                                    0.15 * std::log10(static_cast<double>(std::max<std::uint64_t>(pool[i].solverStates, 10)));
                if (best >= 0 && cost >= bestCost) continue;
                bool alike = false;
                for (const auto& shape : taken)
                    if (shape->similarity(shapes[i]) >= kNearDuplicate) {
                        alike = true;
                        break;
                    }
                if (alike) continue;
                best = static_cast<int>(i);
                bestCost = cost;
            }
            if (best >= 0 && widen > 0)
                result.warnings.push_back("Level " + std::to_string(number) + ": window widened " +
                                          std::to_string(widen) + " time(s)");
        }
        if (best < 0) {
            result.error = "no candidate fits Level " + std::to_string(number) + " (" +
                           std::to_string(target.boxes) + " boxes, " + std::to_string(target.moves) + " moves)";
            return result;
        }
        used[best] = true;
        taken.push_back(std::make_unique<RoomShape>(pool[best].level));
        CatalogueEntry& entry = entries[number - 1];
        entry.number = number;
        entry.level = pool[best].level;
        entry.solution = pool[best].solution;
        entry.comments.push_back(metricsComment(pool[best].metrics, pool[best].solverStates,
                                                "seed " + std::to_string(seed) + ", task " +
                                                    std::to_string(pool[best].task)));
    }
    result.entries = std::move(entries);
    result.ok = true;
    return result;
}

}  // namespace leveltool
