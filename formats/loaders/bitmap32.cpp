/*
 * Implements the 32-bit picture as a packed vector of 0xAARRGGBB pixels. The picture is replaced
 * whole: each method builds a new TBitmap32 and then moves it in, so a failed size check,
 * conversion or read leaves the old picture. Bitmaps are copied pixel by pixel, while graphics are
 * drawn a band of rows at a time onto a 24-bit bitmap and turned into opaque pixels. LoadFromFile
 * picks the graphic class by extension from the picture registry and then assigns it as Assign
 * does.
 */
#include "formats/loaders/bitmap32.h"

#include <algorithm>
#include <memory>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "platform/graphic.h"
#include "platform/picture_registry.h"
#include "platform/pixel_cap.h"

namespace vexlo {

void TBitmap32::SetSize(int width, int height) {
  // The cap check comes before anything changes, so a rejected size keeps the old pixels and size.
  // Both sizes are cast to size_t before they are multiplied, so the product cannot overflow int.
  CheckPixelCap(width, height);
  std::vector<Color32> bits(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  // The zeroed buffer is swapped in only after its allocation succeeded.
  bits_.swap(bits);
  width_ = width;
  height_ = height;
}

void TBitmap32::Clear(Color32 colour) { std::fill(bits_.begin(), bits_.end(), colour); }

Color32* TBitmap32::ScanLine(int y) {
  // The non-const overload reuses the const one's range check. The const_cast is sound because
  // this object is non-const here.
  return const_cast<Color32*>(static_cast<const TBitmap32*>(this)->ScanLine(y));
}

const Color32* TBitmap32::ScanLine(int y) const {
  if (y < 0 || y >= height_) throw EInvalidGraphicOperation("Scan line index out of range");
  // Rows have no padding, so row y starts at y × width; for example, width 10 and y 3 give element
  // 30.
  return bits_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
}

int TBitmap32::CheckColumn(int x) const {
  if (x < 0 || x >= width_) throw EInvalidGraphicOperation("Pixel index out of range");
  return x;
}

void TBitmap32::AssignBitmap(const Bitmap& bitmap) {
  const PixelFormat pf = bitmap.GetPixelFormat();
  if (pf != PixelFormat::pf24bit && pf != PixelFormat::pf32bit)
    throw EInvalidGraphicOperation("A 32-bit picture takes 24- or 32-bit bitmaps");
  TBitmap32 result(bitmap.Width(), bitmap.Height());
  // A 32-bit source steps 4 bytes per pixel and a 24-bit one steps 3; 24-bit pixels get alpha
  // 0xFF.
  const int step = pf == PixelFormat::pf32bit ? 4 : 3;
  for (int y = 0; y < result.height_; ++y) {
    const uint8_t* in = bitmap.ScanLine(y);
    Color32* out = result.ScanLine(y);
    for (int x = 0; x < result.width_; ++x, in += step) {
      const Color32 alpha = step == 4 ? in[3] : 0xFF;
      // Source bytes come in the order B, G, R (and A), and are packed as 0xAARRGGBB.
      out[x] = alpha << 24 | Color32{in[2]} << 16 | Color32{in[1]} << 8 | in[0];
    }
  }
  *this = std::move(result);
}

void TBitmap32::Assign(const Graphic& graphic) {
  AssignDrawn(graphic.Width(), graphic.Height(), kColorWhite,
              [&graphic](Bitmap& band, const Rect& place) { const_cast<Graphic&>(graphic).Draw(band, place); });
}

void TBitmap32::AssignDrawn(int width, int height, Color background,
                            const std::function<void(Bitmap& band, const Rect& place)>& draw) {
  TBitmap32 result(width, height);
  if (!result.Empty()) {
    // A band of rows at a time: the picture drawn moved up by the band's top, so that besides
    // what the drawing reads and the result only the band is held.
    const int rows = static_cast<int>(std::clamp<int64_t>(kAssignBandBytes / (int64_t{width} * 3), 1, height));
    Bitmap band(width, rows, PixelFormat::pf24bit);
    for (int top = 0; top < height; top += rows) {
      // The band is refilled on each pass, or the previous band's drawing would show through.
      FillRect(band, Bounds(0, 0, width, rows), background);
      // The whole picture's rectangle moves up by top, so picture row top lands on band row 0.
      draw(band, Bounds(0, -top, width, height));
      // The last band may be partly unused. With height 700 and 349 rows, bands start at 0, 349
      // and 698, and the last one copies 2 rows.
      for (int y = 0; y < rows && top + y < height; ++y) {
        const uint8_t* in = band.ScanLine(y);
        Color32* out = result.ScanLine(top + y);
        // Color32Of makes each drawn pixel opaque.
        for (int x = 0; x < width; ++x, in += 3) out[x] = Color32Of(MakeColor(in[2], in[1], in[0]));
      }
    }
  }
  *this = std::move(result);
}

Bitmap TBitmap32::ToBitmap() const {
  Bitmap result(width_, height_, PixelFormat::pf32bit);
  for (int y = 0; y < height_; ++y) {
    const Color32* in = ScanLine(y);
    uint8_t* out = result.ScanLine(y);
    // Unpacks each 0xAARRGGBB pixel back into B, G, R, A bytes.
    for (int x = 0; x < width_; ++x, out += 4) {
      out[0] = static_cast<uint8_t>(in[x]);
      out[1] = static_cast<uint8_t>(in[x] >> 8);
      out[2] = static_cast<uint8_t>(in[x] >> 16);
      out[3] = static_cast<uint8_t>(in[x] >> 24);
    }
  }
  return result;
}

void TBitmap32::LoadFromFile(const std::string& fileName) {
  const std::string extension = FileExtension(fileName);
  std::unique_ptr<Graphic> graphic = PictureRegistry::Instance().Create(extension);
  // Create returns null for an extension with no registered class.
  if (graphic == nullptr) throw EInvalidGraphic("Unknown picture file extension (." + extension + ")");
  graphic->LoadFromFile(fileName);
  // Assign runs only after LoadFromFile returned, so a read error leaves this picture unchanged.
  Assign(*graphic);
}

}  // namespace vexlo
