#pragma once
// TQXPSDGraphic: the merged image of a layered picture file (PSD, and PDD read the same
// way) as a bitmap. Layers, masks and image resources are skipped.
//
// Bitmap formats: bitmap mode 1 bit (0 is white); grey, duotone and indexed 8 bits with
// their palette; 16-bit grey becomes 8 bits (v x 255 div 65535); RGB, multichannel, CMYK
// and Lab 24 bits (B, G, R), with a fourth channel of RGB as alpha (32 bits).
// Files this reader refuses raise EInvalidGraphic "Cannot load image. Invalid or unexpected
// PSD or PDD image format.": a wrong signature, a version other than 1, compression other
// than raw or PackBits, a depth other than 1, 8 or 16 (1 only for bitmap, grey and duotone,
// 8 only for indexed), too few channels for the colour mode. Sizes above kMaxImagePixels
// raise EInvalidGraphic; data shorter than the header and row counts promise, EReadError.
// Other colour modes (5, 6, above 9) give a blank bitmap of the picture's size.
#include <memory>

#include "formats/psd/qx_graphic.h"
#include "platform/rect.h"

namespace vexlo {

class TQXPSDGraphic : public TQXGraphic {
 public:
  const char* ClassName() const override { return "TQXPSDGraphic"; }
  std::unique_ptr<Graphic> NewInstance() const override { return std::make_unique<TQXPSDGraphic>(); }

  // Progress: "Preparing..." while the header and palette are read, then "Transfering..."
  // with each row. A failed load leaves an empty bitmap.
  void LoadFromStream(Stream& stream) override;
  // More than 26 bytes left, "8BPS" in any case and version 1; the position is kept.
  bool CanLoadStream(Stream& stream) override;
  // Reads the header and skips to the merged image data; false when the signature is not
  // exactly "8BPS".
  bool ReadImageInfo(Stream& stream, int index) override;

  int64_t BasePosition = 0;
  Rect ProgressRect;

 private:
  void ReadPixels(Stream& stream);
  uint16_t version_ = 0;
  uint16_t compression_word_ = 0;
  int mode_ = 0;
};

// Registers "psd" and "pdd" ("Photoshop images") with the picture registry.
void RegisterPSDFormat();
void UnregisterPSDFormat();

}  // namespace vexlo
