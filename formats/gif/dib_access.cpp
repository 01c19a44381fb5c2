/*
 * Gives the GIF code row pointers into bitmaps. The reader puts the bitmap into the requested
 * format once and then returns its scan lines. The writer checks its arguments up front, allocates
 * its own DIB and colour table at the first RowAddress, and moves that DIB into the target bitmap
 * in Finish. Two helpers convert between palette entries and colour-table quads.
 */
#include "formats/gif/dib_access.h"

#include <utility>

#include "formats/gif/gif_exception.h"
#include "platform/pixel_cap.h"

namespace vexlo {

TDIBReader::TDIBReader(Bitmap& bitmap, PixelFormat pf) : TDIB(bitmap, pf) {
  // The bitmap is converted only when its format differs.
  if (bitmap.GetPixelFormat() != pf) bitmap.SetPixelFormat(pf);
}

TDIBWriter::TDIBWriter(Bitmap& bitmap, PixelFormat pf, int width, int height,
                       const ColorPalette& palette)
    : TDIB(bitmap, pf), Width_(width), Height_(height), Palette_(palette) {
  if (pf != PixelFormat::pf8bit && pf != PixelFormat::pf24bit) RaiseGIFError("Unsupported PixelFormat");
  if (width <= 0 || height <= 0) RaiseGIFError("Invalid image dimensions");
}

void TDIBWriter::EnsureDIB() {
  if (Built_) return;
  // The size limit is checked before anything is allocated.
  CheckPixelCap(Width_, Height_);
  try {
    Dib_ = Bitmap(Width_, Height_, PixelFormat_);
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory("Failed to allocate memory for GIF DIB");
  }
  if (PixelFormat_ == PixelFormat::pf8bit) {
    std::vector<RGBQuad> table = PaletteToRGBQuads(Palette_);
    // ClrImportant_ keeps the real count before the table is padded with zero entries. For
    // example, a 16-entry palette gives 16 and a 256-entry table.
    if (table.size() > 256) table.resize(256);
    ClrImportant_ = static_cast<int>(table.size());
    table.resize(256);
    static_cast<Graphic&>(Dib_).SetPalette(table);
  }
  Built_ = true;
}

uint8_t* TDIBWriter::RowAddress(int row) {
  EnsureDIB();
  if (row < 0 || row >= Height_) throw EInvalidGraphicOperation("Scan line index out of range");
  return Dib_.ScanLine(row);
}

void TDIBWriter::Finish() {
  // Finish before any RowAddress leaves the bitmap untouched.
  if (Finished_ || !Built_) return;
  Finished_ = true;
  Bitmap_ = std::move(Dib_);  // the pixels handed over, not copied
  Dib_.Clear();
}

std::vector<RGBQuad> PaletteToRGBQuads(const ColorPalette& palette) {
  std::vector<RGBQuad> quads;
  quads.reserve(palette.size());
  for (const PaletteEntry& e : palette) quads.push_back(MakeQuad(e.peRed, e.peGreen, e.peBlue));
  return quads;
}

ColorPalette RGBQuadsToPalette(const std::vector<RGBQuad>& quads, uint8_t flags) {
  ColorPalette palette;
  palette.reserve(quads.size());
  // The same flags value goes on every entry.
  for (const RGBQuad& q : quads) palette.push_back({q.Red, q.Green, q.Blue, flags});
  return palette;
}

}  // namespace vexlo
