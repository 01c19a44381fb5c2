#pragma once
// The GIF header (signature, version, logical screen descriptor, global
// colour table) and the trailer.
#include <cstdint>

#include "formats/gif/gif_color_map.h"
#include "formats/gif/gif_item.h"

namespace vexlo {

class TGIFHeader;

class TGIFGlobalColorMap : public TGIFColorMap {
 public:
  explicit TGIFGlobalColorMap(TGIFHeader* header) : Header_(header) {}
  bool UseSort() override;

 protected:
  void Warn(int severity, const std::string& message) override;
  void CountIndexUse(ColorUses& uses) override;
  void RemapIndices(const IndexMap& map) override;
  void TableChanged() override;

 private:
  TGIFHeader* Header_;
};

#pragma pack(push, 1)
struct TLogicalScreenDescriptor {
  uint16_t Width = 0, Height = 0;
  uint8_t Packed = 0, BackgroundIndex = 0, AspectRatio = 0;
};
#pragma pack(pop)
static_assert(sizeof(TLogicalScreenDescriptor) == 7);

class TGIFHeader : public TGIFItem {
 public:
  explicit TGIFHeader(TGIFPicture* owner) : TGIFItem(owner), GlobalTable_(this) {}

  GIFVersion ItemVersion() const override;
  void SaveToStream(Stream& stream) override;
  void LoadFromStream(Stream& stream) override;
  void Assign(const TGIFHeader& source);
  void Assign(const TGIFColorMap& table);
  // Recomputes the packed byte from the tables (the screen rule).
  void PrepareScreenDescriptor();

  TLogicalScreenDescriptor& ScreenDescriptor() { return ScreenDescriptor_; }
  const TLogicalScreenDescriptor& ScreenDescriptor() const { return ScreenDescriptor_; }
  TGIFGlobalColorMap& GlobalTable() { return GlobalTable_; }
  const TGIFGlobalColorMap& GlobalTable() const { return GlobalTable_; }

 private:
  TLogicalScreenDescriptor ScreenDescriptor_;
  TGIFGlobalColorMap GlobalTable_;
};

class TGIFTrailer : public TGIFItem {
 public:
  using TGIFItem::TGIFItem;
  void SaveToStream(Stream& stream) override;
  // Warns "Invalid Image trailer" when the byte read is not 0x3B.
  void LoadFromStream(Stream& stream) override;
};

}  // namespace vexlo
