#pragma once
// Row access to bitmaps for the GIF code. TDIBReader hands out the rows of an
// existing bitmap in a chosen pixel format (converting the caller's bitmap in
// place); TDIBWriter builds a new 8- or 24-bit bitmap row by row and hands it
// to the target bitmap in one piece at Finish().
#include <cstdint>
#include <vector>

#include "platform/bitmap.h"
#include "formats/colour/palette_entry.h"

namespace vexlo {

class TDIB {
 public:
  virtual ~TDIB() = default;
  TDIB(const TDIB&) = delete;
  TDIB& operator=(const TDIB&) = delete;
  // Row Row of the picture, 0 = top.
  virtual uint8_t* RowAddress(int row) = 0;
  PixelFormat Format() const { return PixelFormat_; }

 protected:
  TDIB(Bitmap& bitmap, PixelFormat pf) : Bitmap_(bitmap), PixelFormat_(pf) {}
  Bitmap& Bitmap_;
  PixelFormat PixelFormat_;
};

class TDIBReader : public TDIB {
 public:
  TDIBReader(Bitmap& bitmap, PixelFormat pf);
  uint8_t* RowAddress(int row) override { return Bitmap_.ScanLine(row); }
};

class TDIBWriter : public TDIB {
 public:
  // pf must be 8 or 24 bits ("Unsupported PixelFormat"); width and height
  // must be positive ("Invalid image dimensions"). For 8 bits the colour table
  // is the palette's first entries (at most 256), then zero entries up to 256.
  TDIBWriter(Bitmap& bitmap, PixelFormat pf, int width, int height, const ColorPalette& palette);
  // A row outside 0..Height-1 raises "Scan line index out of range".
  uint8_t* RowAddress(int row) override;
  // Hands the DIB to the bitmap (once; later calls do nothing).
  void Finish();
  int ColorsImportant() const { return ClrImportant_; }

 private:
  void EnsureDIB();
  int Width_, Height_;
  ColorPalette Palette_;
  int ClrImportant_ = 0;
  Bitmap Dib_;
  bool Built_ = false;
  bool Finished_ = false;
};

// Colour-table entries (blue, green, red, 0) from palette entries.
std::vector<RGBQuad> PaletteToRGBQuads(const ColorPalette& palette);
ColorPalette RGBQuadsToPalette(const std::vector<RGBQuad>& quads, uint8_t flags = 0);

}  // namespace vexlo
