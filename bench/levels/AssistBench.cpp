// The player's help over the catalogue's positions: every position right after a push along
// the 100 solutions (and each start) gets a dead-end check, and the start and every fourth of
// those positions a hint, each on a fresh advisor, so that nothing is reused. Counters: the
// longest single hint and check in milliseconds and in states, and where they were.
//
//   crateline_assist_bench [levels.txt]

#include <cctype>
#include <chrono>
#include <vector>

#include "bench/levels/CatalogueBench.h"
#include "puzzle/assist/Advisor.h"
#include "puzzle/assist/Paths.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Position {
    int level;
    int push;  // pushes made so far
    leveltool::Level board;
};

// Replays each stored solution from its level's start and keeps a copy of the board after every
// push. Upper-case letters are pushes, lower-case ones plain steps. The last move is left out, so
// the finished board is not among the positions: "rRdL" yields the start and the board after R.
// Writing the bound as i + 1 also keeps an empty solution from wrapping the unsigned size.
std::vector<Position> positionsOf(const std::vector<leveltool::CatalogueEntry>& entries) {
    std::vector<Position> positions;
    for (const auto& entry : entries) {
        leveltool::Level board = entry.level;
        int pushes = 0;
        positions.push_back({entry.number, 0, board});
        for (std::size_t i = 0; i + 1 < entry.solution.size(); ++i) {
            // Plain steps are played too, since they put the player where the next push begins.
            assist::playMoves(board, entry.solution.substr(i, 1));
            if (std::isupper(static_cast<unsigned char>(entry.solution[i])))
                positions.push_back({entry.number, ++pushes, board});
        }
    }
    return positions;
}

// Keeps the slowest run seen. `states` belongs to that same run, so it need not be the largest
// state count of all.
struct Longest {
    double ms = 0;
    double states = 0;
    int level = 0;
    int push = 0;
    void take(double elapsed, double stored, const Position& at) {
        // On equal times the earlier position stays.
        if (elapsed <= ms) return;
        ms = elapsed;
        states = stored;
        level = at.level;
        push = at.push;
    }
};

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void longestCheck(benchmark::State& state, const std::vector<Position>& positions) {
    Longest longest;
    int dead = 0;
    for (auto _ : state) {
        for (const Position& position : positions) {
            assist::Advisor advisor;
            // The clock starts once the advisor exists, so building it is not part of the figure,
            // while both the request and the work are.
            const auto start = Clock::now();
            advisor.checkDeadEnd(position.board);
            advisor.work([] { return false; });
            longest.take(msSince(start), static_cast<double>(advisor.lastCheckStates()), position);
            // Each position lies on a solution that passed validation, so it can still be solved
            // and a dead verdict is a false alarm.
            dead += advisor.deadEnd().dead() ? 1 : 0;
        }
    }
    state.counters["positions"] = static_cast<double>(positions.size());
    state.counters["false_alarms"] = dead;
    state.counters["longest_ms"] = longest.ms;
    state.counters["longest_states"] = longest.states;
    state.counters["at_level"] = longest.level;
    state.counters["at_push"] = longest.push;
}

void longestHint(benchmark::State& state, const std::vector<Position>& positions) {
    Longest longest;
    int hints = 0, missing = 0;
    for (auto _ : state) {
        for (const Position& position : positions) {
            // Pushes 0, 4, 8 and so on are taken, so each level's start is always included.
            if (position.push % 4 != 0) continue;
            assist::Advisor advisor;
            const auto start = Clock::now();
            advisor.askHint(position.board);
            advisor.work([] { return false; });
            longest.take(msSince(start), static_cast<double>(advisor.lastHintStates()), position);
            ++hints;
            // Anything other than a ready hint counts as missing, whatever the reason.
            missing += advisor.hintStatus() == assist::HintStatus::Ready ? 0 : 1;
        }
    }
    state.counters["hints"] = hints;
    state.counters["missing"] = missing;
    state.counters["longest_ms"] = longest.ms;
    state.counters["longest_states"] = longest.states;
    state.counters["at_level"] = longest.level;
    state.counters["at_push"] = longest.push;
}

}  // namespace

int main(int argc, char** argv) {
    // This comes first because it removes the benchmark flags from argv, leaving the catalogue
    // path as argument 1.
    benchmark::Initialize(&argc, argv);
    std::vector<leveltool::CatalogueEntry> entries;
    if (!levelbench::loadCatalogue(argc, argv, entries)) return 1;
    // The registered lambdas hold a reference to this vector, so it has to live until
    // runBenchmarks returns.
    const std::vector<Position> positions = positionsOf(entries);
    levelbench::registerOnce("Assist/deadEndCheck", [&positions](benchmark::State& s) { longestCheck(s, positions); },
                             benchmark::kSecond);
    levelbench::registerOnce("Assist/hint", [&positions](benchmark::State& s) { longestHint(s, positions); },
                             benchmark::kSecond);
    return levelbench::runBenchmarks();
}
