#pragma once
// TPNGObject: the PNG picture class. It holds a picture as the ordered list of its chunks; the
// header chunk (first in the list) owns the pixels. Assign a bitmap and save to write a PNG file.

#include <array>
#include <cstdint>
#include <memory>

#include "formats/png/png_list.h"
#include "formats/png/row_fetchers.h"
#include "formats/png/row_filters.h"
#include "platform/color.h"
#include "platform/graphic.h"

namespace vexlo {

class Bitmap;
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
  // Reading PNG files is not built yet: raises EInvalidGraphicOperation, the picture unchanged.
  void LoadFromStream(Stream& stream) override;

  // A TPNGObject is copied with CopyFromPng; a Bitmap is encoded with AssignFromBitmap (with its
  // transparency); any other graphic goes to Graphic::Assign.
  void Assign(const Graphic& source) override;
  // A TPNGObject gets CopyFromPng; a Bitmap gets the pixels and colour table of the DIB at its
  // depth, and the key colour when AlphaKind is 1 (not the alpha plane). Others: Graphic::AssignTo.
  void AssignTo(Graphic& dest) const override;
  // Opaque and key-colour pictures are stretched to dest (key-colour pixels not drawn); nothing
  // is drawn without a header.
  void Draw(Bitmap& target, const Rect& dest) override;
  bool Transparent() const override { return AlphaKind() != 0; }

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

  // 0 opaque, 1 one key colour, 2 partial transparency.
  int AlphaKind() const;
  // The key colour of the first tRNS chunk, 0 without one.
  Color KeyColor() const;

  uint32_t IdatLimit() const { return idatLimit_; }
  // Below 65535 stores 65535; above the PNG chunk limit 2^31-1 stores 2^31-1.
  void SetIdatLimit(uint32_t value);

  // Called when the header rebuilds its buffers (cached palettes are out of date).
  void ImageBuffersChanged() {}

  ToneCurve LoadCurve{};
  ToneCurve SaveCurve{};
  RowFilterSet FilterSet = kFilterSub;
  uint8_t DeflateLevel = 7;
  uint8_t InterlaceKind = 0;
  TPNGList Chunks;

 private:
  uint32_t idatLimit_ = 65535;
};

}  // namespace vexlo
