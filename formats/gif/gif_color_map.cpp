/*
 * Keeps the colours of a GIF colour table as packed red, green, blue triplets in Entries_.
 * EntryCount_ counts the used entries and EntryCapacity_ the allocated ones, which never exceed
 * 256. Every method that edits the entries calls TableChanged, except SwapRedBlue. Sorted_ is set
 * by SortByUse and cleared by additions and removals, and it decides which duplicate
 * FindColorIndex returns. SortByUse reorders the entries by use count and has the pixel indices
 * remapped to match.
 */
#include "formats/gif/gif_color_map.h"

#include <algorithm>
#include <cstring>

#include "formats/colour/dib_arithmetic.h"
#include "formats/gif/gif_exception.h"
#include "platform/stream.h"

namespace vexlo {

void TGIFColorMap::ClearColors() {
  Entries_.clear();
  Entries_.shrink_to_fit();
  EntryCount_ = 0;
  EntryCapacity_ = 0;
  Sorted_ = false;
}

void TGIFColorMap::SetColorCapacity(int n) {
  if (n < EntryCapacity_) return;
  // The capacity never shrinks. It becomes 16 for up to 16 entries, otherwise the next multiple of
  // 32, capped at 256. For example, 33 gives 64 and 250 gives 256. The resize keeps the existing
  // bytes.
  EntryCapacity_ = n <= 16 ? 16 : std::min(256, (n + 31) / 32 * 32);
  Entries_.resize(static_cast<size_t>(EntryCapacity_) * 3, 0);
}

void TGIFColorMap::ReadColorTable(Stream& stream, int n) {
  ClearColors();
  // n is clamped to 0..256, and exactly n triplets are read.
  n = std::clamp(n, 0, 256);
  SetColorCapacity(n);
  ReadExact(stream, Entries_.data(), int64_t{n} * 3);
  EntryCount_ = n;
}

void TGIFColorMap::WriteColorTable(Stream& stream) const {
  if (EntryCount_ == 0) return;
  stream.WriteBuffer(Entries_.data(), int64_t{EntryCount_} * 3);
  // Black triplets pad the table to 1 << TableBits() entries. For example, if TableBits() is 3 for
  // 5 entries, three black triplets follow.
  const int pad = (1 << TableBits()) - EntryCount_;
  if (pad > 0) {
    const std::vector<uint8_t> black(static_cast<size_t>(pad) * 3, 0);
    stream.WriteBuffer(black.data(), static_cast<int64_t>(black.size()));
  }
}

int TGIFColorMap::TableBits() const { return ColorCountToBits(EntryCount_); }

int TGIFColorMap::FindColorIndex(Color c) const {
  const uint8_t r = ColorRed(c), g = ColorGreen(c), b = ColorBlue(c);
  auto matches = [&](int i) {
    const uint8_t* e = &Entries_[static_cast<size_t>(i) * 3];
    return e[0] == r && e[1] == g && e[2] == b;
  };
  // A sorted table returns the first, most used, match; an unsorted one returns the last.
  if (Sorted_) {
    for (int i = 0; i < EntryCount_; ++i)
      if (matches(i)) return i;
  } else {
    for (int i = EntryCount_ - 1; i >= 0; --i)
      if (matches(i)) return i;
  }
  return -1;
}

int TGIFColorMap::AddColorChecked(Color c) {
  // The 257th colour raises an error; below that the capacity grows as needed.
  if (EntryCount_ >= 256) RaiseGIFError("Color table overflow");
  if (EntryCount_ >= EntryCapacity_) SetColorCapacity(EntryCount_ + 1);
  uint8_t* e = &Entries_[static_cast<size_t>(EntryCount_) * 3];
  e[0] = ColorRed(c);
  e[1] = ColorGreen(c);
  e[2] = ColorBlue(c);
  const int index = EntryCount_++;
  Sorted_ = false;
  TableChanged();
  return index;
}

int TGIFColorMap::AddColorOnce(Color c) {
  const int index = FindColorIndex(c);
  // A colour already in the table returns its existing index and adds nothing.
  return index >= 0 ? index : AddColorChecked(c);
}

void TGIFColorMap::RemoveColor(int index) {
  if (index < 0 || index >= EntryCount_) RaiseGIFError("Invalid color index");
  // Later entries shift down by one. Pixel indices are not remapped here.
  std::memmove(&Entries_[static_cast<size_t>(index) * 3], &Entries_[static_cast<size_t>(index + 1) * 3],
               static_cast<size_t>(EntryCount_ - index - 1) * 3);
  --EntryCount_;
  Sorted_ = false;
  TableChanged();
}

Color TGIFColorMap::ColorAt(int index) {
  if (index < 0 || index >= EntryCount_) {
    // An index out of range warns and falls back to entry 0, unless the table is empty.
    Warn(1, "Invalid color index");
    if (EntryCount_ == 0) RaiseGIFError("Color table is empty");
    index = 0;
  }
  const uint8_t* e = &Entries_[static_cast<size_t>(index) * 3];
  return MakeColor(e[0], e[1], e[2]);
}

void TGIFColorMap::ColorsFromPalette(const ColorPalette& palette) {
  ClearColors();
  // A palette longer than 256 is cut off. An empty one leaves the map cleared, without a
  // TableChanged call.
  const int n = static_cast<int>(std::min<size_t>(palette.size(), 256));
  if (n == 0) return;
  SetColorCapacity(n);
  for (int i = 0; i < n; ++i) {
    Entries_[3 * i] = palette[i].peRed;
    Entries_[3 * i + 1] = palette[i].peGreen;
    Entries_[3 * i + 2] = palette[i].peBlue;
  }
  EntryCount_ = n;
  TableChanged();
}

void TGIFColorMap::ColorsFromRGBQuads(const RGBQuad* quads, int n) {
  ClearColors();
  n = std::clamp(n, 0, 256);
  if (n == 0) return;
  SetColorCapacity(n);
  for (int i = 0; i < n; ++i) {
    Entries_[3 * i] = quads[i].Red;
    Entries_[3 * i + 1] = quads[i].Green;
    Entries_[3 * i + 2] = quads[i].Blue;
  }
  EntryCount_ = n;
  TableChanged();
}

void TGIFColorMap::ColorsFromDIB(const Bitmap& bitmap) {
  const std::vector<RGBQuad>& table = bitmap.Palette();
  ColorsFromRGBQuads(table.data(), static_cast<int>(table.size()));
  TableChanged();
}

ColorPalette TGIFColorMap::MakePalette() const {
  ColorPalette palette;
  for (int i = 0; i < EntryCount_; ++i)
    palette.push_back({Entries_[3 * i], Entries_[3 * i + 1], Entries_[3 * i + 2], PC_NOCOLLAPSE});
  return palette;
}

void TGIFColorMap::Assign(const TGIFColorMap& source) {
  if (&source == this) return;
  ClearColors();
  EntryCapacity_ = source.EntryCapacity_;
  EntryCount_ = source.EntryCount_;
  Sorted_ = source.Sorted_;
  // The buffer gets the source capacity zero-filled, then only the used triplets are copied.
  Entries_.assign(static_cast<size_t>(EntryCapacity_) * 3, 0);
  std::copy_n(source.Entries_.begin(), static_cast<size_t>(EntryCount_) * 3, Entries_.begin());
  TableChanged();
}

void TGIFColorMap::SwapRedBlue() {
  // The entries are swapped in place; neither Sorted_ nor TableChanged is touched.
  for (int i = 0; i < EntryCount_; ++i) std::swap(Entries_[3 * i], Entries_[3 * i + 2]);
}

// Quicksorts uses[left..right] by Count in descending order. It recurses into the left part and
// loops on the right part. Equal counts come out in no set order.
void SortUseCounts(ColorUses& uses, int left, int right) {
  int L = left;
  int i;
  do {
    i = L;
    int j = right;
    const int32_t pivot = uses[(L + right) >> 1].Count;
    do {
      while (uses[i].Count > pivot) ++i;
      while (uses[j].Count < pivot) --j;
      if (i <= j) {
        std::swap(uses[i], uses[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (L < j) SortUseCounts(uses, L, j);
    L = i;
  } while (i < right);
}

bool TGIFColorMap::SortByUse() {
  if (EntryCount_ <= 1) return false;
  Sorted_ = true;
  // All 256 indices start with count 0, but only the first EntryCount_ are sorted.
  ColorUses uses{};
  for (int i = 0; i < 256; ++i) uses[i] = {0, i};
  CountIndexUse(uses);
  SortUseCounts(uses, 0, EntryCount_ - 1);
  bool identity = true;
  for (int i = 0; i < EntryCount_; ++i)
    if (uses[i].Index != i) identity = false;
  // An order that already follows use needs no remapping.
  if (identity) return true;
  // Indices at or beyond the table keep their value.
  IndexMap map;
  for (int i = 0; i < 256; ++i) map[i] = static_cast<uint8_t>(i);
  // map sends each old index to its new position. For example, sorted uses (50,2), (30,0), (10,1)
  // give map[2]=0, map[0]=1 and map[1]=2.
  for (int i = 0; i < EntryCount_; ++i) map[uses[i].Index] = static_cast<uint8_t>(i);
  RemapIndices(map);
  std::vector<uint8_t> moved(Entries_.size(), 0);
  for (int k = 0; k < EntryCount_; ++k)
    std::memcpy(&moved[static_cast<size_t>(map[k]) * 3], &Entries_[static_cast<size_t>(k) * 3], 3);
  Entries_ = std::move(moved);
  // The counts are descending, so the first zero count marks the end of the used colours, and the
  // rest are dropped.
  for (int i = 0; i < EntryCount_; ++i)
    if (uses[i].Count == 0) {
      EntryCount_ = i;
      break;
    }
  TableChanged();
  return true;
}

}  // namespace vexlo
