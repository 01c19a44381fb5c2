#pragma once
// Colour values as the picture classes pass them: 0x00BBGGRR (red in the low byte).
#include <cstdint>

namespace vexlo {

using Color = uint32_t;

constexpr Color MakeColor(uint8_t red, uint8_t green, uint8_t blue) {
  return Color(red) | Color(green) << 8 | Color(blue) << 16;
}
constexpr uint8_t ColorRed(Color c) { return uint8_t(c); }
constexpr uint8_t ColorGreen(Color c) { return uint8_t(c >> 8); }
constexpr uint8_t ColorBlue(Color c) { return uint8_t(c >> 16); }

inline constexpr Color kColorBlack = 0x000000;
inline constexpr Color kColorWhite = 0xFFFFFF;

}  // namespace vexlo
