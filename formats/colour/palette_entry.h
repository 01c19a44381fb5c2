#pragma once
// A logical palette: the colours a lookup or a colour table is built from.
// An empty palette stands for "no palette".
#include <cstdint>
#include <vector>

namespace vexlo {

// Red, green, blue and flags, the order of a logical palette entry.
struct PaletteEntry {
  uint8_t peRed = 0;
  uint8_t peGreen = 0;
  uint8_t peBlue = 0;
  uint8_t peFlags = 0;
  friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

using ColorPalette = std::vector<PaletteEntry>;

// Palette flag that keeps an entry from being collapsed onto a system colour.
inline constexpr uint8_t PC_NOCOLLAPSE = 4;

}  // namespace vexlo
