#pragma once
// The one palette of the game's art. Every colour comes in a light, base and dark step:
// light for the lit top of a shape, base for its face, dark for its lower lip.

#include <string>

namespace artgen {

struct Tone {
    const char* light;
    const char* base;
    const char* dark;
};

namespace palette {

inline constexpr const char* kInk = "#2B2A4C";      // outlines and icon strokes
inline constexpr const char* kWhite = "#FFFFFF";
inline constexpr const char* kCream = "#FFF7E8";     // panel bodies
inline constexpr const char* kCreamShade = "#F1E3C8";
inline constexpr const char* kShadow = "#1C1B33";    // drop shadows, used with opacity
inline constexpr const char* kCheek = "#FF9AA2";

inline constexpr Tone kGreen = {"#8EE08A", "#4CC25A", "#2E8F45"};
inline constexpr Tone kBlue = {"#8CC8FF", "#4A98F0", "#2C68C0"};
inline constexpr Tone kOrange = {"#FFC27A", "#FF9838", "#D86A1E"};
inline constexpr Tone kRed = {"#FF9C94", "#F0605A", "#C03A3E"};
inline constexpr Tone kYellow = {"#FFE58A", "#FFC93C", "#E0960E"};
inline constexpr Tone kPurple = {"#C3A8FF", "#8E6BEA", "#6244C2"};
inline constexpr Tone kGrey = {"#E2E4EE", "#B5B9CC", "#8489A3"};
inline constexpr Tone kTeal = {"#8AF0D2", "#34C9A2", "#1E9479"};

inline constexpr Tone kWood = {"#F6C886", "#E59E55", "#B06A31"};
inline constexpr Tone kSlate = {"#A3B1D6", "#6E7CA6", "#4C5780"};
inline constexpr Tone kSkin = {"#FFE1C7", "#FFCBA4", "#E9A77F"};

}  // namespace palette
}  // namespace artgen
