/*
 * Reads the source as 24-bit rows and builds the method's palette from them. It then dithers the
 * rows through a colour lookup into an 8-bit bitmap written with that palette. Each early return
 * hands back the result as it stands at that point, which is an empty bitmap.
 */
#include "formats/gif/reduce_to_palette.h"

#include <vector>

#include "formats/colour/palette_reduction.h"
#include "formats/gif/dib_access.h"

namespace vexlo {

std::unique_ptr<Bitmap> ReduceToPalette(Bitmap& source, int paletteMethod, int ditherMethod,
                                        int quantizeBits, const ColorPalette& custom) {
  auto result = std::make_unique<Bitmap>();
  if (paletteMethod == 0) {
    *result = source;
    result->SetPixelFormat(PixelFormat::pf24bit);
    return result;
  }
  // Set before any of the exits below, so every early return gives a 1-bit empty bitmap for
  // sources over 500000 pixels, for example 1000 x 600.
  if (int64_t{source.Width()} * source.Height() > 500000) result->SetPixelFormat(PixelFormat::pf1bit);
  TDIBReader reader(source, PixelFormat::pf24bit);
  const int width = source.Width(), height = source.Height();
  std::vector<const uint8_t*> rows(height > 0 ? height : 0);
  for (int y = 0; y < height; ++y) rows[y] = reader.RowAddress(y);

  const ColorPalette palette =
      MakeReductionPalette(paletteMethod, quantizeBits, rows.data(), width, height, custom);
  if (paletteMethod > 9) return result;
  auto lookup = MakeReductionLookup(paletteMethod, palette);
  if (lookup->LookupSize() == 0) return result;
  auto engine = MakeDitherEngine(ditherMethod, width, lookup.get());
  if (!engine) return result;

  TDIBWriter writer(*result, PixelFormat::pf8bit, width, height, palette);
  std::vector<uint8_t*> out(height);
  for (int y = 0; y < height; ++y) out[y] = writer.RowAddress(y);
  DitherRows(*engine, rows.data(), out.data(), height);
  writer.Finish();
  return result;
}

}  // namespace vexlo
