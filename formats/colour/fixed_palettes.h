#pragma once
// The fixed palettes of the palette reduction. Each call returns a new palette.
#include "formats/colour/palette_entry.h"

namespace vexlo {

// 216 entries, index 36r + 6g + b, channel 51 x digit, flags 0.
ColorPalette WebPalette216();
// 256 greys (i, i, i), flags PC_NOCOLLAPSE.
ColorPalette GrayPalette256();
// Black and white, flags PC_NOCOLLAPSE.
ColorPalette BlackWhitePalette();
// Greys 0, 128, 192, 255, flags PC_NOCOLLAPSE.
ColorPalette FourGrayPalette();
// The 20 static colours of a default system palette (static_colors.inc).
ColorPalette StaticColorPalette();
// A fixed 256-entry halftone palette: static colours 0..9, the 216-colour web
// cube, 20 greys between its grey steps, static colours 10..19.
ColorPalette HalftonePalette();

}  // namespace vexlo
