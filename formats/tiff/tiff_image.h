#pragma once
// TIFF pictures, read through libtiff: the first image of the file, any compression and layout
// libtiff reads (strips or tiles, interleaved or in planes; bilevel, grey at 1 to 16 bits per
// sample, palette at 1 to 8, RGB and CMYK at 8 and 16, YCbCr, CIELab; with alpha, associated or
// not; CMYK's extra samples that are no alpha dropped), as 8-bit B, G, R premultiplied by alpha,
// turned upright by the Orientation tag (tiff_decoder.h). Read only.
#include <cstdint>
#include <memory>

#include "platform/bitmap.h"
#include "platform/graphic.h"

namespace vexlo {

class TTIFFImage : public Graphic {
 public:
  // The largest file read (it is read whole into memory), and the largest block libtiff may
  // allocate at once while decoding.
  static constexpr int64_t kMaxFileBytes = int64_t{256} << 20;
  static constexpr int64_t kMaxSingleAllocation = int64_t{256} << 20;

  const char* ClassName() const override { return "TIFFImage"; }
  std::unique_ptr<Graphic> NewInstance() const override;

  int Width() const override { return pixels_.Width(); }
  int Height() const override { return pixels_.Height(); }
  bool Empty() const override { return pixels_.Empty(); }

  // Reads from the stream's position to its end. Anything libtiff refuses, a picture above
  // kMaxImagePixels, strips that cannot hold the data, or a file above kMaxFileBytes throws
  // EInvalidGraphic and leaves the picture as it was; libtiff's messages are not shown anywhere.
  // Besides the file, the picture and one strip's worth are held while reading.
  void LoadFromStream(Stream& stream) override;
  // EInvalidGraphicOperation: TIFF files are not written.
  void SaveToStream(Stream& stream) override;
  // A Bitmap gets the pixels at 32 bits (colours premultiplied by the fourth byte, the alpha).
  void AssignTo(Graphic& dest) const override;
  // Stretched to dest; pixels with alpha are blended over the target.
  void Draw(Bitmap& target, const Rect& dest) override;

  // 32 bits per pixel: blue, green, red premultiplied by alpha, alpha.
  const Bitmap& Pixels() const { return pixels_; }
  bool HasAlpha() const { return has_alpha_; }

 private:
  Bitmap pixels_{0, 0, PixelFormat::pf32bit};
  bool has_alpha_ = false;
};

// Registers "tif" and "tiff" ("TIFF Image") with the picture registry.
void RegisterTIFFFormat();
void UnregisterTIFFFormat();

}  // namespace vexlo
