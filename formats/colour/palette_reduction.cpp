/*
 * Makes the palette, the lookup and the pixel walk for a palette reduction. MakeReductionPalette
 * chooses a fixed palette, an octree palette or the custom one by method number.
 * MakeReductionLookup chooses a matching lookup over that palette. DitherRows lets a dither engine
 * map 24-bit rows to one index byte per pixel.
 */
#include "formats/colour/palette_reduction.h"

#include <algorithm>
#include <array>

#include "formats/colour/fixed_palettes.h"
#include "formats/colour/octree_quantizer.h"

namespace vexlo {

ColorPalette BuildOctreePalette(const uint8_t* const* rows, int width, int height, int colorCount,
                                int depthBits, bool withStaticColors) {
  // The count is clamped to 1..256.
  colorCount = std::clamp(colorCount, 1, 256);
  ColorPalette palette(colorCount);
  int limit = colorCount;
  int first = 0;
  if (withStaticColors) {
    const ColorPalette statics = StaticColorPalette();
    // With statics the palette is 256 entries long: statics 0..9 at the front, statics 10..19 at
    // 246..255, and 236 octree slots starting at 10.
    palette.assign(256, PaletteEntry{});
    std::copy(statics.begin(), statics.begin() + 10, palette.begin());
    std::copy(statics.begin() + 10, statics.end(), palette.begin() + 246);
    limit = 236;
    first = 10;
  }
  std::array<QuadEntry, 256> table{};
  {
    // The scope frees the tree before the copy.
    TColorQuantizer quantizer(limit, depthBits);
    quantizer.QuantizeRows(rows, width, height);
    quantizer.OctreeColorTable(table.data());
  }
  // Slots past the last leaf take the zeroed table entries and stay black with flags 0.
  for (int i = 0; i < limit; ++i)
    palette[first + i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, table[i].rgbReserved};
  return palette;
}

ColorPalette MakeReductionPalette(int paletteMethod, int quantizeBits, const uint8_t* const* rows,
                                  int width, int height, const ColorPalette& custom) {
  switch (paletteMethod) {
    case 1: return StaticColorPalette();
    case 2: return HalftonePalette();
    case 3: return FourGrayPalette();
    case 4: return BlackWhitePalette();
    case 5: return GrayPalette256();
    case 6: return WebPalette216();
    case 7:
      // For example, quantizeBits 4 gives 1 << 4 = 16 colours. The tree depth is always 8.
      return BuildOctreePalette(rows, width, height, 1 << std::clamp(quantizeBits, 1, 8), 8, false);
    case 8: return BuildOctreePalette(rows, width, height, 256, 8, true);
    case 9: return custom;
    // An empty palette means no palette.
    default: return {};
  }
}

std::unique_ptr<TColorLookup> MakeReductionLookup(int paletteMethod, const ColorPalette& palette) {
  switch (paletteMethod) {
    case 4: return std::make_unique<TMonochromeLookup>();
    case 5: return std::make_unique<TGrayScaleLookup>();
    case 6: return std::make_unique<TNetscapeColorLookup>();
    // This also covers methods whose palette is empty.
    default: return std::make_unique<TFastColorLookup>(palette);
  }
}

void DitherRows(TDitherEngine& engine, const uint8_t* const* source, uint8_t* const* dest,
                int height) {
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = source[y];
    uint8_t* dst = dest[y];
    uint8_t r, g, b;
    // The engine owns the column, so each DitherPixel call must move it, and the row ends once it
    // leaves 0..RowWidth()-1. The r, g, b outputs are not used here.
    while (engine.Column() >= 0 && engine.Column() < engine.RowWidth()) {
      const int x = engine.Column();
      const uint8_t* p = src + 3 * static_cast<size_t>(x);
      dst[x] = engine.DitherPixel(p[2], p[1], p[0], r, g, b);
    }
    engine.EndRow();
  }
}

}  // namespace vexlo
