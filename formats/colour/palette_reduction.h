#pragma once
// The palette-making and pixel-walking steps of a palette reduction, over
// plain 24-bit rows (bytes blue, green, red; row pointers top row first).
#include <cstdint>
#include <memory>

#include "formats/colour/color_lookup.h"
#include "formats/colour/dither_engine.h"
#include "formats/colour/palette_entry.h"

namespace vexlo {

// Octree palette of ColorCount entries (2..256) over the rows. With static
// colours the palette has 256 entries: static colours 0..9, 236 octree colours,
// static colours 10..19. Entries past the last leaf are black.
ColorPalette BuildOctreePalette(const uint8_t* const* rows, int width, int height, int colorCount,
                                int depthBits, bool withStaticColors);

// The palette of a PaletteMethod 1..9 (method 9 copies custom); an empty
// palette for other methods. QuantizeBits is clamped to 1..8.
ColorPalette MakeReductionPalette(int paletteMethod, int quantizeBits, const uint8_t* const* rows,
                                  int width, int height, const ColorPalette& custom);

// The lookup of a PaletteMethod over its palette.
std::unique_ptr<TColorLookup> MakeReductionLookup(int paletteMethod, const ColorPalette& palette);

// Walks the rows with the engine (serpentine), writing one index per pixel.
void DitherRows(TDitherEngine& engine, const uint8_t* const* source, uint8_t* const* dest,
                int height);

}  // namespace vexlo
