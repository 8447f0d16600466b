#include "puzzle/core/LevelResult.h"

#include <algorithm>

namespace puzzle {
namespace {

// Unlocks the level after this one when it is the highest unlocked one.
void unlockNextAfter(std::int32_t& unlocked, int level, int levelCount) {
    if (level + 1 != unlocked) return;
    unlocked = std::min(unlocked + 1, levelCount);
}

}  // namespace

LevelResult recordLevelResult(std::span<std::int32_t> bests, std::int32_t& unlocked, int level, int steps,
                              bool solved) {
    LevelResult result;
    const int levelCount = static_cast<int>(bests.size());
    if (level < 0 || level >= levelCount) return result;
    std::int32_t& best = bests[static_cast<std::size_t>(level)];
    result.bestBefore = best;
    if (!solved) {
        if (best == 0) unlockNextAfter(unlocked, level, levelCount);
        result.reward = kRewardSkip;
        return result;
    }
    if (best == 0) {
        best = steps;
        unlockNextAfter(unlocked, level, levelCount);
        result.newBest = true;
        result.reward = kRewardFirstClear;
    } else if (steps >= best) {
        result.reward = kRewardReplay;
    } else {
        result.reward = std::min(kRewardNewBestBase + kRewardNewBestPerStep * (best - steps), kRewardNewBestMax);
        best = steps;
        result.newBest = true;
    }
    return result;
}

}  // namespace puzzle
