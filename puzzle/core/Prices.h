#pragma once
// What gold buys: the shop's skins, each by its number, and a level skip. The game's shop and
// puzzle screen show and take these prices; the game server checks a purchase against them.

#include <array>
#include <cstdint>
#include <optional>

namespace puzzle {

inline constexpr std::array<std::int32_t, 3> kSkinPrices{1000, 1000, 1000};
inline constexpr int kSkinCount = static_cast<int>(kSkinPrices.size());
inline constexpr std::int32_t kSkipPrice = 100;

// The price of skin `skin`, or nothing for a number the shop does not sell.
constexpr std::optional<std::int32_t> skinPrice(int skin) {
    if (skin < 0 || skin >= kSkinCount) return std::nullopt;
    return kSkinPrices[static_cast<std::size_t>(skin)];
}

}  // namespace puzzle
