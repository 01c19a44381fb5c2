#pragma once
// Colour lookups: map an (R, G, B) colour to a palette index and report the
// colour of the chosen entry. Channels are 0..255.
#include <array>
#include <cstdint>
#include <memory>

#include "formats/colour/palette_entry.h"

namespace vexlo {

class TColorLookup {
 public:
  explicit TColorLookup(int lookupSize) : LookupSize_(lookupSize) {}
  virtual ~TColorLookup() = default;
  TColorLookup(const TColorLookup&) = delete;
  TColorLookup& operator=(const TColorLookup&) = delete;

  // Number of entries the lookup can return; 0 means it returns nothing useful.
  int LookupSize() const { return LookupSize_; }

  // Returns the index of the entry chosen for (R, G, B) and its colour.
  virtual uint8_t MapColor(int R, int G, int B, uint8_t& outR, uint8_t& outG, uint8_t& outB) = 0;

 protected:
  int LookupSize_;
};

// Any palette of up to 256 entries. A 5-5-5 cell table caches the answer of
// each cell: the first entry that falls in a cell owns it; other cells are
// filled by an L1 nearest search the first time a colour lands in them.
class TFastColorLookup : public TColorLookup {
 public:
  explicit TFastColorLookup(const ColorPalette& palette);
  uint8_t MapColor(int R, int G, int B, uint8_t& outR, uint8_t& outG, uint8_t& outB) override;

  static int CellOf(int R, int G, int B) { return (R >> 3) | ((G >> 3) << 5) | ((B >> 3) << 10); }
  int16_t Cell(int index) const { return cells_[index]; }

 private:
  std::array<PaletteEntry, 256> entries_{};  // zero-filled beyond LookupSize
  std::unique_ptr<int16_t[]> cells_;
};

// The 216-colour web palette: index 36r + 6g + b, channel 51 x digit.
class TNetscapeColorLookup : public TColorLookup {
 public:
  TNetscapeColorLookup() : TColorLookup(216) {}
  uint8_t MapColor(int R, int G, int B, uint8_t& outR, uint8_t& outG, uint8_t& outB) override;
};

// 256 greys, index = (29B + 150G + 77R) shr 8.
class TGrayScaleLookup : public TColorLookup {
 public:
  TGrayScaleLookup() : TColorLookup(256) {}
  uint8_t MapColor(int R, int G, int B, uint8_t& outR, uint8_t& outG, uint8_t& outB) override;
};

// Black (0) and white (1), split at a weighted sum of 32512.
class TMonochromeLookup : public TColorLookup {
 public:
  TMonochromeLookup() : TColorLookup(2) {}
  uint8_t MapColor(int R, int G, int B, uint8_t& outR, uint8_t& outG, uint8_t& outB) override;
};

int WebColorIndex(int R, int G, int B);
int GrayIndex(int R, int G, int B);
int MonoIndex(int R, int G, int B);

}  // namespace vexlo
