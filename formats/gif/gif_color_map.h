#pragma once
// A GIF colour table: up to 256 RGB triplets, grown in steps (16, then
// multiples of 32), with a flag telling whether it is sorted by use.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/colour/palette_entry.h"
#include "platform/bitmap.h"
#include "platform/color.h"

namespace vexlo {

class Stream;

struct ColorUse {
  int32_t Count = 0;
  int32_t Index = 0;
};
using ColorUses = std::array<ColorUse, 256>;
using IndexMap = std::array<uint8_t, 256>;

class TGIFColorMap {
 public:
  TGIFColorMap() = default;
  virtual ~TGIFColorMap() = default;
  TGIFColorMap(const TGIFColorMap&) = delete;
  TGIFColorMap& operator=(const TGIFColorMap&) = delete;

  int EntryCount() const { return EntryCount_; }
  int EntryCapacity() const { return EntryCapacity_; }
  bool Sorted() const { return Sorted_; }
  void SetSorted(bool value) { Sorted_ = value; }
  const uint8_t* Data() const { return Entries_.data(); }

  void ClearColors();
  void SetColorCapacity(int n);
  // Reads n triplets ("Premature end of data" when short); Sorted stays false.
  void ReadColorTable(Stream& stream, int n);
  // The entries, then black triplets up to 2^TableBits.
  void WriteColorTable(Stream& stream) const;
  // 0 when empty, else the smallest b >= 1 with 2^b >= EntryCount.
  int TableBits() const;

  // Sorted: the first equal entry from the bottom; else the last one. -1 when none.
  int FindColorIndex(Color c) const;
  int AddColorChecked(Color c);  // "Color table overflow" beyond 256
  int AddColorOnce(Color c);
  void RemoveColor(int index);   // "Invalid color index"
  Color ColorAt(int index);      // warns and uses entry 0 for a bad index
  void ColorsFromPalette(const ColorPalette& palette);
  void ColorsFromRGBQuads(const RGBQuad* quads, int n);
  void ColorsFromDIB(const Bitmap& bitmap);
  // Entries with PC_NOCOLLAPSE; empty for an empty table.
  ColorPalette MakePalette() const;
  void Assign(const TGIFColorMap& source);
  // Swaps the first and third byte of every entry (B,G,R <-> R,G,B).
  void SwapRedBlue();

  // Sorts the entries by decreasing use, drops unused ones and remaps the
  // indices of the pixels that use the table. False when nothing was done.
  bool SortByUse();
  virtual bool UseSort() { return SortByUse(); }

 protected:
  virtual void Warn(int severity, const std::string& message) = 0;
  // Adds 1 to Uses[i].Count for every pixel index i below EntryCount.
  virtual void CountIndexUse(ColorUses& uses) = 0;
  virtual void RemapIndices(const IndexMap& map) = 0;
  virtual void TableChanged() = 0;

 private:
  std::vector<uint8_t> Entries_;
  int EntryCount_ = 0;
  int EntryCapacity_ = 0;
  bool Sorted_ = false;
};

// Decreasing use count, comparing counts only.
void SortUseCounts(ColorUses& uses, int left, int right);

}  // namespace vexlo
