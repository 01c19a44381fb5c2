#pragma once
// Dither engines: walk the pixels of each row (serpentine, the first row left
// to right), correct each colour by the error left by its neighbours, map it
// through a colour lookup and spread the new error. The caller feeds the pixel
// at Column() while 0 <= Column() < RowWidth() and calls EndRow() after the row.
// The engine never owns the lookup. All arithmetic is 32-bit signed with
// division truncating toward zero.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "formats/colour/color_lookup.h"

namespace vexlo {

// Nearest colour only (method 0).
class TDitherEngine {
 public:
  TDitherEngine(int rowWidth, TColorLookup* lookup);
  virtual ~TDitherEngine() = default;
  TDitherEngine(const TDitherEngine&) = delete;
  TDitherEngine& operator=(const TDitherEngine&) = delete;

  virtual uint8_t DitherPixel(int R, int G, int B, uint8_t& outR, uint8_t& outG, uint8_t& outB);
  virtual void EndRow();

  int Step() const { return Step_; }
  int Column() const { return Column_; }
  int RowWidth() const { return RowWidth_; }

 protected:
  void AdvanceColumn() { Column_ += Step_; }

  int Step_ = 1;
  int Column_ = 0;
  TColorLookup* Lookup_;
  int RowWidth_;
};

// Floyd-Steinberg (method 1) over one error row per channel and three running
// sums. Its error placement is its own (not the textbook one) and deterministic.
class TFloydSteinbergDitherer : public TDitherEngine {
 public:
  TFloydSteinbergDitherer(int rowWidth, TColorLookup* lookup);
  uint8_t DitherPixel(int R, int G, int B, uint8_t& outR, uint8_t& outG, uint8_t& outB) override;
  void EndRow() override;

  // Error cells of a channel (0 red, 1 green, 2 blue), RowWidth + 2 of them.
  const std::vector<int32_t>& ErrRow(int channel) const { return ErrRow_[channel]; }

 private:
  std::array<std::vector<int32_t>, 3> ErrRow_;
  std::array<int, 3> ErrCell_{};  // index into ErrRow_
  std::array<int32_t, 3> Carry_{};
  std::array<int32_t, 3> Below_{};
  std::array<int32_t, 3> BelowBehind_{};
};

// One weight of an error-spreading kernel: row 0 is the current row; the
// column offset is multiplied by the walking direction.
struct DitherWeight {
  int row;
  int offset;
  int weight;
};

// Engines with several error rows per channel; each row has RowWidth + 2 x pad
// cells and column x sits at cell x + pad in either direction.
class TKernelDitherer : public TDitherEngine {
 public:
  TKernelDitherer(int rowWidth, TColorLookup* lookup, int rows, int pad);
  uint8_t DitherPixel(int R, int G, int B, uint8_t& outR, uint8_t& outG, uint8_t& outB) override;
  void EndRow() override;

 protected:
  // Adds the weighted error e of one channel to its rows.
  virtual void Spread(int channel, int32_t e) = 0;
  void SpreadKernel(int channel, int32_t e, const DitherWeight* kernel, size_t count);
  int32_t& CellAt(int channel, int row, int offset);

  int Divisor_ = 1;

 private:
  int Rows_;
  int Pad_;
  std::array<std::vector<std::vector<int32_t>>, 3> ErrRows_;
};

// The 5 x 3 kernels (Stucki, Sierra, Jarvis-Judice-Ninke).
class T5by3Ditherer : public TKernelDitherer {
 public:
  T5by3Ditherer(int rowWidth, TColorLookup* lookup) : TKernelDitherer(rowWidth, lookup, 3, 2) {}
};

class TStuckiDitherer : public T5by3Ditherer {
 public:
  TStuckiDitherer(int rowWidth, TColorLookup* lookup);
 protected:
  void Spread(int channel, int32_t e) override;
};

class TSierraDitherer : public T5by3Ditherer {
 public:
  TSierraDitherer(int rowWidth, TColorLookup* lookup);
 protected:
  void Spread(int channel, int32_t e) override;
};

class TJaJuNiDitherer : public T5by3Ditherer {
 public:
  TJaJuNiDitherer(int rowWidth, TColorLookup* lookup);
 protected:
  void Spread(int channel, int32_t e) override;
};

class TSteveArcheDitherer : public TKernelDitherer {
 public:
  TSteveArcheDitherer(int rowWidth, TColorLookup* lookup);
 protected:
  void Spread(int channel, int32_t e) override;
};

class TBurkesDitherer : public TKernelDitherer {
 public:
  TBurkesDitherer(int rowWidth, TColorLookup* lookup);
 protected:
  void Spread(int channel, int32_t e) override;
};

// The engine of a DitherMethod (0..6); null above 6.
std::unique_ptr<TDitherEngine> MakeDitherEngine(int ditherMethod, int rowWidth, TColorLookup* lookup);

}  // namespace vexlo
