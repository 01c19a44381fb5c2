#pragma once
// Reduction of a bitmap of any pixel format to an 8-bit paletted bitmap.
#include <memory>

#include "formats/colour/palette_entry.h"
#include "platform/bitmap.h"

namespace vexlo {

// Returns a new bitmap. The source is switched to 24 bits per pixel in place.
// PaletteMethod 0 gives a 24-bit copy; 1..9 an 8-bit bitmap whose colour table
// is the palette of the method (Custom for 9) dithered by DitherMethod 0..6.
// A method above 9, a DitherMethod above 6 or an empty palette give an empty
// bitmap (1 bit per pixel when the source has more than 500000 pixels). A
// source of width or height 0 raises "Invalid image dimensions".
std::unique_ptr<Bitmap> ReduceToPalette(Bitmap& source, int paletteMethod, int ditherMethod,
                                        int quantizeBits, const ColorPalette& custom = {});

}  // namespace vexlo
