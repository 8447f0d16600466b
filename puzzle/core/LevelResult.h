#pragma once
// What ending a level records and pays: the best step count, the next level unlocked and the
// gold reward. The result screen applies it to the save data; the game server applies it to an
// account's progress when it has replayed a win.

#include <cstdint>
#include <span>

namespace puzzle {

inline constexpr int kRewardFirstClear = 200;
inline constexpr int kRewardReplay = 50;
inline constexpr int kRewardNewBestBase = 100;
inline constexpr int kRewardNewBestPerStep = 5;
inline constexpr int kRewardNewBestMax = 300;
inline constexpr int kRewardSkip = 10;

struct LevelResult {
    int reward = 0;
    bool newBest = false;          // the best count changed (a first clear or a better one)
    std::int32_t bestBefore = 0;   // the level's best before this result, 0 = never solved
};

// Records a solved level (steps > 0) or a skipped one (solved false) in bests (one entry a
// level, 0 = never solved) and unlocked (the number of playable levels, at most bests.size()).
// A level beyond the table records nothing and pays nothing.
LevelResult recordLevelResult(std::span<std::int32_t> bests, std::int32_t& unlocked, int level, int steps,
                              bool solved);

}  // namespace puzzle
