/*
 * Maps colours to palette indices four ways: an arbitrary palette searched by L1 distance with a
 * per-cell cache, the 216-colour web cube, 256 weighted greys, and black or white. In
 * TFastColorLookup every colour in a 5-5-5 cell gets the cell's stored index, taken from the first
 * palette entry inside the cell or else from the nearest-entry search for the first colour that
 * landed there. The other three lookups compute the index directly from the channels.
 */
#include "formats/colour/color_lookup.h"

#include <algorithm>
#include <cstdlib>

namespace vexlo {

TFastColorLookup::TFastColorLookup(const ColorPalette& palette)
    : TColorLookup(static_cast<int>(std::min<size_t>(palette.size(), 256))),
      cells_(new int16_t[32768]) {
  std::copy_n(palette.begin(), LookupSize_, entries_.begin());
  std::fill_n(cells_.get(), 32768, int16_t{-1});
  for (int i = 0; i < LookupSize_; ++i) {
    const PaletteEntry& e = entries_[i];
    int16_t& cell = cells_[CellOf(e.peRed, e.peGreen, e.peBlue)];
    // Only the first entry to land in a cell claims it, so duplicate colours map to the lowest
    // index.
    if (cell == -1) cell = static_cast<int16_t>(i);
  }
}

uint8_t TFastColorLookup::MapColor(int R, int G, int B, uint8_t& outR, uint8_t& outG,
                                   uint8_t& outB) {
  int16_t& cell = cells_[CellOf(R, G, B)];
  int index = cell;
  if (index == -1) {
    // 0x30000 exceeds the largest L1 distance, 3 x 255 = 765. With LookupSize 0 the loop never
    // runs, and index 0 returns the zero-filled entry, black.
    int best = 0x30000;
    index = 0;
    for (int i = 0; i < LookupSize_; ++i) {
      const PaletteEntry& e = entries_[i];
      const int d = std::abs(e.peRed - R) + std::abs(e.peGreen - G) + std::abs(e.peBlue - B);
      if (d < best) {
        best = d;
        index = i;
      }
    }
    cell = static_cast<int16_t>(index);
  }
  const PaletteEntry& e = entries_[index];
  outR = e.peRed;
  outG = e.peGreen;
  outB = e.peBlue;
  return static_cast<uint8_t>(index);
}

int WebColorIndex(int R, int G, int B) {
  // (R + 3) / 51 gives digits 0 to 5, stepping at 48, 99, 150, 201 and 252; for example (255, 0,
  // 48) gives 36 x 5 + 0 + 1 = 181.
  return 36 * ((R + 3) / 51) + 6 * ((G + 3) / 51) + (B + 3) / 51;
}

// The weights sum to 256, so white (255, 255, 255) gives 255.
int GrayIndex(int R, int G, int B) { return (29 * B + 150 * G + 77 * R) >> 8; }

// 32512 is 127 x 256, so grey 127 gives 0 and grey 128 gives 1.
int MonoIndex(int R, int G, int B) { return 29 * B + 150 * G + 77 * R <= 32512 ? 0 : 1; }

uint8_t TNetscapeColorLookup::MapColor(int R, int G, int B, uint8_t& outR, uint8_t& outG,
                                       uint8_t& outB) {
  const int r = (R + 3) / 51, g = (G + 3) / 51, b = (B + 3) / 51;
  outR = static_cast<uint8_t>(51 * r);
  outG = static_cast<uint8_t>(51 * g);
  outB = static_cast<uint8_t>(51 * b);
  return static_cast<uint8_t>(36 * r + 6 * g + b);
}

uint8_t TGrayScaleLookup::MapColor(int R, int G, int B, uint8_t& outR, uint8_t& outG,
                                   uint8_t& outB) {
  const uint8_t L = static_cast<uint8_t>(GrayIndex(R, G, B));
  outR = outG = outB = L;
  return L;
}

uint8_t TMonochromeLookup::MapColor(int R, int G, int B, uint8_t& outR, uint8_t& outG,
                                    uint8_t& outB) {
  const int index = MonoIndex(R, G, B);
  outR = outG = outB = index ? 255 : 0;
  return static_cast<uint8_t>(index);
}

}  // namespace vexlo
