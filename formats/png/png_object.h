#pragma once
// TPNGObject: the PNG picture class. It holds a picture as the ordered list of its chunks; the
// header chunk (first in the list) owns the pixels. Load a PNG file, or assign a bitmap and save
// to write one; draw it, read its pixels or hand it to a bitmap.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "formats/png/png_list.h"
#include "formats/png/row_fetchers.h"
#include "formats/png/row_filters.h"
#include "formats/png/zlib_buffer.h"
#include "platform/color.h"
#include "platform/graphic.h"

namespace vexlo {

class Bitmap;
class Clipboard;
class TChunkIHDR;

inline constexpr uint8_t kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

class TPNGObject : public Graphic {
 public:
  TPNGObject();
  ~TPNGObject() override;

  const char* ClassName() const override { return "TPNGObject"; }
  std::unique_ptr<Graphic> NewInstance() const override;

  // The header's width and height, 0 without a header.
  int Width() const override;
  int Height() const override;
  // Always raise EPngError: a PNG is resized by assigning a bitmap.
  void SetWidth(int width) override;
  void SetHeight(int height) override;
  bool Empty() const override { return Chunks.Count() == 0; }

  // The signature, then every chunk in list order; an empty picture writes the signature alone.
  void SaveToStream(Stream& stream) override;
  // Replaces the picture by the PNG file at the stream's position: the signature
  // (EPNGInvalidFileHeader), then chunk after chunk up to IEND. The first must be IHDR
  // (EPNGIHDRNotFirst); cHRM, a second IHDR and the IDAT chunks after the first are skipped (the
  // first IDAT chunk reads all image data); an unknown critical chunk raises
  // EPNGUnknownCriticalChunk, an unknown ancillary one is kept with its data. A file that ends
  // before IEND raises EPngUnexpectedEnd, one without image data EPNGNoImageData. On an error the
  // chunks read so far stay. Nothing after IEND is read.
  void LoadFromStream(Stream& stream) override;

  // A TPNGObject is copied with CopyFromPng; a Bitmap is encoded with AssignFromBitmap (with its
  // transparency); any other graphic goes to Graphic::Assign.
  void Assign(const Graphic& source) override;
  // A TPNGObject gets CopyFromPng; a Bitmap gets the pixels and colour table of the DIB at its
  // depth, and the key colour when AlphaKind is 1 (not the alpha plane). Others, and a picture
  // without pixels: Graphic::AssignTo.
  void AssignTo(Graphic& dest) const override;
  // By AlphaKind: 0 stretched to dest; 1 stretched with the pixels of KeyColor left out
  // (DrawKeyed); 2 blended at the picture's own size at dest's top-left corner, whatever dest's
  // size (DrawWithAlpha). Nothing is drawn without pixels. The target is 24 or 32 bits.
  void Draw(Bitmap& target, const Rect& dest) override;
  // Stretched to dest; where the picture's colour equals key the target stays.
  void DrawKeyed(Bitmap& target, const Rect& dest, Color key) const;
  // Each colour component of the target pixels under the picture (own size, top-left at dest's,
  // clipped to the target) becomes (a x s + (255 - a) x d + 255) shr 8, s the picture's, d the
  // target's, a the alpha plane's byte (palette pictures: the tRNS alpha of the pixel's index).
  // A palette index beyond the PLTE entries raises EPngError (no such palette entry) and leaves
  // the target unchanged. The fourth byte of a 32-bit target is kept.
  void DrawWithAlpha(Bitmap& target, const Rect& dest) const;
  bool Transparent() const override { return AlphaKind() != 0; }

  // Row y (0 = top) of the alpha plane, Width bytes, for colour types 4 and 6; and of the DIB.
  // nullptr for other colour types, rows outside the picture or no pixels. A row never written
  // reads as zeros; the writable forms give it memory of its own first.
  uint8_t* AlphaRow(int y);
  const uint8_t* AlphaRow(int y) const;
  uint8_t* PixelRow(int y);
  const uint8_t* PixelRow(int y) const;

  // Grey and palette pictures: the 256 entries of the colour table; others: none.
  std::vector<RGBQuad> GetPalette() const override;
  // The colour of pixel (x, y); 0 outside the picture. Grey, grey with alpha and palette
  // pictures answer the colour table entry of the pixel's index.
  Color ReadPixel(int x, int y) const;
  // Stores colour at (x, y); nothing outside the picture. Grey, grey with alpha and palette
  // pictures store the index of the nearest colour table entry the DIB's depth can hold. The
  // alpha plane is not touched.
  void WritePixel(int x, int y, Color color);

  // The picture drawn onto a 24-bit bitmap of its size (black under transparent parts), put on
  // the clipboard as a DIB; an empty picture puts nothing.
  void SaveToClipboard(Clipboard& clipboard) override;
  // The clipboard's DIB assigned as an opaque bitmap (EInvalidGraphic without one).
  void LoadFromClipboard(Clipboard& clipboard) override;

  // Builds IHDR, [PLTE], [tRNS], IDAT, IEND from the bitmap: below 16 bits per pixel a palette
  // picture of the bitmap's depth, else 8-bit RGB. A bitmap without pixels raises EPngError and
  // leaves the chunks unchanged; a key colour found in no palette entry makes no tRNS.
  void AssignFromBitmap(const Bitmap& bitmap, bool transparent, Color key);

  // Options and chunks of source (curves reset to identity).
  void CopyFromPng(const TPNGObject& source);
  // Curves to identity, every chunk freed.
  void DropChunks();
  void ResetCurves();

  // The first chunk when it is the header; else raises EPNGHeaderNotPresent.
  TChunkIHDR& HeaderChunk() const;
  bool HasHeader() const;

  // By colour type and the first tRNS chunk: grey and RGB 0 without tRNS, 1 with one (0 when its
  // sample is one no pixel can hold); palette 0 without tRNS, 1 when SingleKey is 1, else 2; grey
  // and RGB with alpha 2.
  int AlphaKind() const;
  // The colour the key pixels show on screen: the tRNS sample of a grey or RGB picture as the
  // DIB holds it (16-bit samples by their high byte, grey through the grey ramp, colours through
  // LoadCurve), or the colour of the first palette entry with alpha 0 within the tRNS data and
  // the PLTE entries. 0 without tRNS or such an entry.
  Color KeyColor() const;

  uint32_t IdatLimit() const { return idatLimit_; }
  // Below 65535 stores 65535; above the PNG chunk limit 2^31-1 stores 2^31-1.
  void SetIdatLimit(uint32_t value);

  // Called when the header rebuilds its buffers (cached palettes are out of date).
  void ImageBuffersChanged() {}

  // The bytes the compressed texts of this picture may still inflate to: kMaxInflatedText in all
  // since the chunks were last dropped (every load starts afresh).
  size_t TextInflateBudget() const { return textInflateBudget_; }
  void SpendTextInflate(size_t bytes) { textInflateBudget_ -= std::min(bytes, textInflateBudget_); }

  ToneCurve LoadCurve{};
  ToneCurve SaveCurve{};
  RowFilterSet FilterSet = kFilterSub;
  uint8_t DeflateLevel = 7;
  uint8_t InterlaceKind = 0;
  TPNGList Chunks;

 private:
  uint32_t idatLimit_ = 65535;
  size_t textInflateBudget_ = kMaxInflatedText;
};

}  // namespace vexlo
