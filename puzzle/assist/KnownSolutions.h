#pragma once
// Solutions known for the level being played (the stored one of a catalogue level, and those
// learnt from hints and dead-end checks), with every position they pass through: a position
// on one of them is alive, and the rest of it from there is a hint at once.

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "puzzle/core/Level.h"

namespace assist {

using puzzle::Cell;
using puzzle::Level;

struct KnownSolution {
    Level start;
    std::string moves;      // u d l r walk, U D L R push; they win the level from start
    bool shortest = false;  // proven to have the fewest moves from start
};

// The rest of a known solution from a position.
struct SolutionRest {
    std::string moves;      // from the position to the win
    bool shortest = false;  // proven to have the fewest moves from the position
};

class KnownSolutions {
public:
    static constexpr std::size_t kLearntKept = 4;

    // The level's own solution, kept until replaced. False, and nothing kept, when the
    // moves do not win the level from start.
    bool setStored(const KnownSolution& solution);
    // A solution found while playing; the oldest learnt one goes when too many are kept.
    bool learn(const KnownSolution& solution);
    void forgetLearnt();
    void clear();

    // The rest of a known solution that passes through exactly this position, the shortest
    // proven one first.
    std::optional<SolutionRest> restAt(const Level& position) const;
    // The rest of a known solution that passes through these boxes with the player anywhere
    // in the player's area: a walk to the cell of its next push, then the rest of it.
    std::optional<SolutionRest> restFromBoxes(const Level& position) const;
    bool alive(const Level& position) const { return restFromBoxes(position).has_value(); }

    // Every kept solution, the stored one first.
    std::vector<KnownSolution> all() const;
    bool empty() const { return solutions_.empty(); }

private:
    struct Passage {
        Cell player;
        std::size_t move;  // index of the next move
    };
    struct Entry {
        KnownSolution solution;
        // The position before every move, by its boxes.
        std::unordered_map<std::string, std::vector<Passage>> passages;
        bool stored = false;
    };

    static std::optional<Entry> index(const KnownSolution& solution);

    std::vector<Entry> solutions_;
};

}  // namespace assist
