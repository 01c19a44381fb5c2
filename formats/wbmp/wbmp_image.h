#pragma once
// TWBMPImage: the picture class of wireless bitmaps (WBMP type 0), black and white at 1 bit
// per pixel. The file lives in WBMPFile; Bitmap is built from it on first need, or holds a
// picture assigned from a bitmap.
//
// Saving converts Bitmap to 1 bit per pixel in place: a pixel is white when its weighted
// sum 29 blue + 150 green + 77 red exceeds 32512 (MonoIndex), else black; bits past the
// width of a row are written as 0. A picture without Bitmap saves WBMPFile as held.
#include <memory>
#include <string>

#include "formats/wbmp/wbmp_file.h"
#include "platform/bitmap.h"
#include "platform/graphic.h"

namespace vexlo {

inline constexpr char kWBMPClipboardName[] = "Wireless Bitmap";

class TWBMPImage : public Graphic {
 public:
  TWBMPImage() = default;

  const char* ClassName() const override { return "TWBMPImage"; }
  std::unique_ptr<Graphic> NewInstance() const override { return std::make_unique<TWBMPImage>(); }

  int Width() const override;
  int Height() const override;
  // EInvalidGraphicOperation "Invalid operation: Change size.".
  void SetWidth(int width) override;
  void SetHeight(int height) override;
  bool Empty() const override;
  std::vector<RGBQuad> GetPalette() const override;

  // Reads the whole file (see TWBMPFile); a failed load leaves the picture as it was.
  void LoadFromStream(Stream& stream) override;
  void SaveToStream(Stream& stream) override;

  // Another TWBMPImage: its file (any bitmap built here is dropped); a Bitmap: a copy of it.
  // Anything else: the base class's error.
  void Assign(const Graphic& source) override;
  // A Bitmap destination takes the picture (built first); others: the base class's error.
  void AssignTo(Graphic& dest) const override;
  void Draw(Bitmap& target, const Rect& dest) override;

  // Puts the picture as a DIB and as "Wireless Bitmap" (nothing when empty);
  // EInvalidGraphicOperation "Could not save to the clipboard" when the clipboard refuses it.
  void SaveToClipboard(Clipboard& clipboard) override;
  // "Wireless Bitmap" data, else a DIB; else EInvalidGraphicOperation "Unknown clipboard format".
  void LoadFromClipboard(Clipboard& clipboard) override;

  TWBMPFile& WBMPFile() { return File_; }
  const TWBMPFile& WBMPFile() const { return File_; }
  // The bitmap, built from the file when there is none yet.
  Bitmap& GetBitmap() const;
  bool HasBitmap() const { return Bitmap_ != nullptr; }

 private:
  // A 1-bit black-and-white bitmap from the file's rows; rows missing at the end stay black.
  void RebuildWBMPBitmap() const;
  void ConvertBitmapToMono();

  TWBMPFile File_;
  mutable std::unique_ptr<Bitmap> Bitmap_;
};

// Registers "WBMP" ("Wireless Bitmap") with the picture registry and the "Wireless Bitmap"
// clipboard format with the default clipboard.
void RegisterWBMPFormat();
void UnregisterWBMPFormat();

}  // namespace vexlo
