#pragma once
// Decodes the first image of a TIFF file that libtiff has opened into a 32-bit bitmap: blue,
// green and red premultiplied by alpha, then alpha; turned upright by its Orientation tag (all
// eight, the transposed ones with width and height swapped).
//
// Strips (or rows of tiles) are decoded one at a time straight into the bitmap, so besides the
// bitmap only one strip's worth of memory is held; the bitmap's pages take memory as rows are
// written. Before the bitmap is allocated, every strip or tile must lie inside the file with at
// least one byte, and uncompressed ones must hold all their bytes. A picture whose strip, tile
// or scan line would take a buffer above TTIFFImage::kMaxSingleAllocation is refused first.
//
// Most layouts go through libtiff's RGBA interface (8 bits per sample out, palette, bilevel,
// grey, RGB, YCbCr, CIELab, 8-bit CMYK, alpha premultiplied). Grey with alpha (8 and 16 bits,
// associated or not), 16-bit CMYK and CMYK with extra samples (8 and 16 bits) are read from the
// samples themselves: libtiff's interface premultiplies neither grey's alpha nor keeps it at 16
// bits, reads CMYK at 8 bits only and drops its alpha. CMYK converts through the colour manager.
// Its first extra sample is alpha when ExtraSamples says so (associated inks are divided by it
// before, and the colours premultiplied after). Other extra samples (of no stated meaning, after
// the first, or all of them when there is no ExtraSamples tag) are dropped: with no alpha among
// them the picture is opaque.
#include <tiffio.h>

#include <cstdint>

#include "platform/bitmap.h"

namespace vexlo {

struct TiffPicture {
  Bitmap Pixels{0, 0, PixelFormat::pf32bit};
  bool HasAlpha = false;  // some pixel is not opaque
};

// Throws EInvalidGraphic for anything it cannot read (its messages are not shown), and for
// pictures above kMaxImagePixels before anything is allocated.
TiffPicture DecodeTiff(TIFF* tif, uint64_t fileSize);

}  // namespace vexlo
