#pragma once
// The 32-bit picture the crop and resize tools work on: Width x Height pixels of 0xAARRGGBB
// (alpha in the top byte), rows from the top, no padding.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/rect.h"

namespace vexlo {

class Bitmap;
class Graphic;

using Color32 = uint32_t;

// A colour value (0x00BBGGRR) as an opaque 32-bit pixel; the top byte of the value is dropped.
constexpr Color32 Color32Of(Color c) {
  return 0xFF000000u | Color32{ColorRed(c)} << 16 | Color32{ColorGreen(c)} << 8 | Color32{ColorBlue(c)};
}

class TBitmap32 {
 public:
  TBitmap32() = default;
  TBitmap32(int width, int height) { SetSize(width, height); }

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  // New size with every pixel 0. Negative sizes or more than kMaxImagePixels throw
  // EInvalidGraphic and leave the picture as it was.
  void SetSize(int width, int height);
  // Every pixel := colour.
  void Clear(Color32 colour);

  // Row y (0 = top); y outside the picture throws EInvalidGraphicOperation.
  Color32* ScanLine(int y);
  const Color32* ScanLine(int y) const;
  Color32 Pixel(int x, int y) const { return ScanLine(y)[CheckColumn(x)]; }
  void SetPixel(int x, int y, Color32 c) { ScanLine(y)[CheckColumn(x)] = c; }
  const std::vector<Color32>& Bits() const { return bits_; }

  // A 24- or 32-bit bitmap's pixels; the fourth byte of a 32-bit one becomes the alpha.
  void AssignBitmap(const Bitmap& bitmap);
  // Any graphic drawn at its own size onto opaque white, a band of rows at a time (at most
  // kAssignBandBytes of 24-bit rows, or one row): only the graphic, the result and the band are
  // held. The graphic's Draw must keep to the target's bounds (the platform's drawing does).
  static constexpr int64_t kAssignBandBytes = int64_t{1} << 20;
  void Assign(const Graphic& graphic);
  // A picture of Width x Height drawn by Draw over opaque Background, in the same bands: Draw
  // gets a 24-bit band and the rectangle the whole picture occupies on it (moved up by the
  // band's top), and must keep to the band's bounds. Opaque.
  void AssignDrawn(int width, int height, Color background,
                   const std::function<void(Bitmap& band, const Rect& place)>& draw);
  // The pixels as a 32-bit bitmap: blue, green, red, alpha.
  Bitmap ToBitmap() const;

  // Reads the file with the picture class registered for its extension and takes the
  // picture as Assign does. An unknown extension throws EInvalidGraphic; the reader's errors
  // pass through. The picture is changed only when the file was read.
  void LoadFromFile(const std::string& fileName);

 private:
  int CheckColumn(int x) const;

  int width_ = 0;
  int height_ = 0;
  std::vector<Color32> bits_;
};

}  // namespace vexlo
