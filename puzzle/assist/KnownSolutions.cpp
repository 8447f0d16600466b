#include "puzzle/assist/KnownSolutions.h"

#include <cctype>

#include "puzzle/assist/Paths.h"
#include "puzzle/core/Reach.h"

namespace assist {

namespace {

bool isPush(char move) { return std::isupper(static_cast<unsigned char>(move)) != 0; }

std::string boxKey(const std::vector<Cell>& boxes) { return std::string(boxes.begin(), boxes.end()); }

bool won(const Level& position) {
    for (Cell target : position.targets())
        if (!position.hasBox(target)) return false;
    return true;
}

}  // namespace

std::optional<KnownSolutions::Entry> KnownSolutions::index(const KnownSolution& solution) {
    Entry entry{solution, {}, false};
    Level position = solution.start;
    for (std::size_t i = 0; i < solution.moves.size(); ++i) {
        entry.passages[boxKey(position.boxes)].push_back({position.player, i});
        if (!playMoves(position, solution.moves.substr(i, 1))) return std::nullopt;
    }
    if (solution.moves.empty() || !won(position)) return std::nullopt;
    return entry;
}

bool KnownSolutions::setStored(const KnownSolution& solution) {
    std::erase_if(solutions_, [](const Entry& e) { return e.stored; });
    auto entry = index(solution);
    if (!entry) return false;
    entry->stored = true;
    solutions_.insert(solutions_.begin(), std::move(*entry));
    return true;
}

bool KnownSolutions::learn(const KnownSolution& solution) {
    auto entry = index(solution);
    if (!entry) return false;
    std::size_t learnt = 0;
    for (const Entry& e : solutions_) learnt += e.stored ? 0 : 1;
    if (learnt >= kLearntKept) {
        for (auto it = solutions_.begin(); it != solutions_.end(); ++it) {
            if (it->stored) continue;
            solutions_.erase(it);
            break;
        }
    }
    solutions_.push_back(std::move(*entry));
    return true;
}

void KnownSolutions::forgetLearnt() {
    std::erase_if(solutions_, [](const Entry& e) { return !e.stored; });
}

void KnownSolutions::clear() { solutions_.clear(); }

std::optional<SolutionRest> KnownSolutions::restAt(const Level& position) const {
    std::optional<SolutionRest> best;
    const std::string key = boxKey(position.boxes);
    for (const Entry& entry : solutions_) {
        const auto found = entry.passages.find(key);
        if (found == entry.passages.end() || entry.solution.start.ground != position.ground) continue;
        for (const Passage& passage : found->second) {
            if (passage.player != position.player) continue;
            SolutionRest rest{entry.solution.moves.substr(passage.move), entry.solution.shortest};
            const bool better = !best || (rest.shortest && !best->shortest) ||
                                (rest.shortest == best->shortest && rest.moves.size() < best->moves.size());
            if (better) best = std::move(rest);
        }
    }
    return best;
}

std::optional<SolutionRest> KnownSolutions::restFromBoxes(const Level& position) const {
    if (auto exact = restAt(position)) return exact;
    std::optional<SolutionRest> best;
    puzzle::BoxMap map{};
    for (Cell box : position.boxes) map[box] = 1;
    puzzle::Distances reach;
    bool reachComputed = false;
    const std::string key = boxKey(position.boxes);
    for (const Entry& entry : solutions_) {
        const auto found = entry.passages.find(key);
        if (found == entry.passages.end() || entry.solution.start.ground != position.ground) continue;
        for (const Passage& passage : found->second) {
            // The player stands where the next push starts.
            if (!isPush(entry.solution.moves[passage.move])) continue;
            if (!reachComputed) {
                puzzle::walkDistances(position, map, position.player, reach);
                reachComputed = true;
            }
            if (reach[passage.player] < 0) continue;
            const std::size_t length =
                static_cast<std::size_t>(reach[passage.player]) + entry.solution.moves.size() - passage.move;
            if (best && best->moves.size() <= length) continue;
            best = SolutionRest{puzzle::walkMoves(position, map, position.player, passage.player) +
                                    entry.solution.moves.substr(passage.move),
                                false};
        }
    }
    return best;
}

std::vector<KnownSolution> KnownSolutions::all() const {
    std::vector<KnownSolution> out;
    out.reserve(solutions_.size());
    for (const Entry& entry : solutions_) out.push_back(entry.solution);
    return out;
}

}  // namespace assist
